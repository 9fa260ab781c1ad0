// The multimedia file entry of an application version: copying it to
// another application or version asks the server to copy the stored sound
// and fax data; deleting it asks the server to remove them.
#pragma once

#include <cstdint>
#include <string>

class QvAppMMFSFile {
public:
    // Copies the source version's file (named by its file id) into the
    // target's. 0, or 60 when refused or when a value cannot be sent.
    static int Modify(const char* lpszSourceFileId, const char* lpszTargetFileId, int32_t sourceApplicationId,
                      int32_t sourceVersion, int32_t targetApplicationId, int32_t targetVersion);
    // 0, or 60 when refused.
    static int Delete(const char* lpszFileId);
    // "mmfsfileid=F,appprofid=A,appvernum=V,<suffix>", the file id escaped;
    // empty when the name would be over 1023 characters.
    static std::string MakeDN(const char* lpszFileId, int32_t applicationId, int32_t version);
};
