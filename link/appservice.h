// The service entry of an application among the server's application
// services.
#pragma once

#include <mfc/afx.h>

#include <cstdint>
#include <string>

class CAttrValList;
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
    // Adds the entry named by its ids: 0, 36 when the directory refuses it,
    // 60 when a value cannot be sent.
    static int Add(const QvAppService& service);
    // Writes the entry named by the given one's ids afresh from the profile;
    // on success the given entry takes the written values. 0; 45, or 62, 63
    // or 64 when the directory is out of room; 60 when a value cannot be sent.
    static int Update(QvAppService* pService, const QvAppProfileRec& profile);
    // 0; 42, or 62, 63 or 64 when the directory is out of room.
    static int Delete(const QvAppService& service);
    // The values that an add or update writes; the ids travel in the name.
    static void CreateAttrValList(const QvAppService& service, CAttrValList* pList);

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
