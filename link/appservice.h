// The service entry of an application among the server's application
// services.
#pragma once

#include <mfc/afx.h>

#include <cstdint>
#include <string>

class QvAppProfileRec;

class QvAppService : public CObject {
public:
    QvAppService() = default;
    ~QvAppService() override;

    // From a profile: ids, name, description, media type + 1, and the
    // run-time file path as the parameter; the rest keeps its values.
    void SetFromProfile(const QvAppProfileRec& profile);
    void Assign(const QvAppService& other);
    static std::string MakeDN(int32_t applicationId, int32_t serviceId);
    // 0 found; 65 no entry; 60 reading the line failed; 44 a failed search,
    // or 62, 63 or 64 when the directory is out of room.
    static int Search(int32_t customerId, int32_t applicationId, int32_t serviceId, QvAppService* pService);

    int32_t m_applicationId = 0;
    int32_t m_serviceId = 3;
    int32_t m_customerId = 0;
    std::string m_name;
    int32_t m_mediaType = 0;
    int32_t m_paramLength = 0;
    unsigned char m_param[255] = {};
    int32_t m_hidden = 0;
    int32_t m_customBuilt = 1;
    std::string m_serviceIdText = "Ombrix";
    std::string m_description;
};
