// QvBlockRecordServices: what the block-data records ask of the designer's
// session: references to the active application's voice and fax items (ids
// 1..3000) and to its used restriction/permission lists, copies into the
// clip application, and the server's lists.
#pragma once

class QvSoftRec;

class QvBlockRecordServices {
public:
    virtual ~QvBlockRecordServices() = default;
    virtual void AddVoiceItemRef(int nId) = 0;
    virtual void ReleaseVoiceItemRef(int nId) = 0;
    virtual void AddFaxItemRef(int nId) = 0;
    virtual void ReleaseFaxItemRef(int nId) = 0;
    virtual void AddResPermList(long lListId) = 0;
    virtual void RemoveResPermList(long lListId) = 0;
    // Sends the used lists to the server.
    virtual void UpdateResPermUsed() = 0;
    virtual int CopyVoiceItemById(int nId, int nFirst, int nResetInUse) = 0;
    virtual int CopyFaxItemById(int nId, int nFirst, int nResetInUse) = 0;
    virtual int CopyResPermListById(long lListId, int nFlag) = 0;
    // The session's server record (22803), made on first use; null when
    // there is none. Releasing it makes the next use fetch the lists again.
    virtual QvSoftRec* GetServerRec(int nFilter) = 0;
    virtual void ReleaseServerRec() = 0;
    // The index of the list or language in the server record, or -1.
    virtual int FindResPermList(long lListId) = 0;
    virtual int FindLanguage(long lLanguageId) = 0;
    // Re-checks the active application's Language Select blocks against the
    // server's languages.
    virtual void VerifyLanguageBlocks() = 0;
};
