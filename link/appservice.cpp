// The APPSERVICE entry.
#include "appservice.h"

#include <cstring>

#include "appprofile.h"
#include "cldap.h"
#include "ldapreq.h"
#include "linklog.h"
#include "qvlink.h"

namespace {

// Search asks for this many attributes and parses a returned line only when it holds at least as
// many values. An attribute added to Search means changing this count, the list of names and the
// parse chain together.
const int kServiceValues = 10;

// Turns the directory's last error into a return code. The rows are tried in order and the first
// match wins; where none matches, the caller's own code comes back. A failed delete therefore
// returns 42 unless one of the three out-of-room errors was the cause. It must be called before
// another directory request replaces the last error.
int SpaceError(int otherwise)
{
    static const struct {
        int32_t code;
        int result;
    } kSpace[] = {
        {LDAP_ERR_DISK_FULL, QV_ERR_DISK_FULL},
        {LDAP_ERR_DATABASE_FULL, QV_ERR_DATABASE_FULL},
        {LDAP_ERR_MULTIMEDIA_FULL, QV_ERR_MULTIMEDIA_FULL},
    };
    DirectoryErrorRecord record;
    for (const auto& s : kSpace)
        if (CLDAP::GetInstance()->IsLastError(s.code, &record))
            return s.result;
    return otherwise;
}

}  // namespace

QvAppService::~QvAppService() = default;

// Sets only what a profile knows. The service id, the hidden and custom-built flags and the
// service id text keep what they held, which for a new object are the defaults of the class.
void QvAppService::SetFromProfile(const QvAppProfileRec& profile)
{
    m_applicationId = profile.m_applicationId;
    m_customerId = profile.m_customerId;
    m_name = profile.m_name;
    m_mediaType = profile.m_mediaType + 1;
    m_description = profile.m_description;
    size_t length = strnlen(profile.m_runFilePath, sizeof(profile.m_runFilePath));
    // A path that fills the whole array leaves no room for a terminator, so readers of m_param
    // must bound their scan by the array size or use m_paramLength.
    if (length > sizeof(m_param))
        length = sizeof(m_param);
    // Clearing first keeps the tail of a longer, earlier path from following a shorter new one;
    // CreateAttrValList finds the end by the first zero byte.
    std::memset(m_param, 0, sizeof(m_param));
    std::memcpy(m_param, profile.m_runFilePath, length);
    m_paramLength = static_cast<int32_t>(length);
}

void QvAppService::Assign(const QvAppService& o)
{
    // Besides saving work, this keeps memcpy from being given the same array as source and target,
    // which the language leaves undefined.
    if (&o == this)
        return;
    m_applicationId = o.m_applicationId;
    m_serviceId = o.m_serviceId;
    m_customerId = o.m_customerId;
    m_name = o.m_name;
    m_mediaType = o.m_mediaType;
    m_paramLength = o.m_paramLength;
    std::memcpy(m_param, o.m_param, sizeof(m_param));
    m_hidden = o.m_hidden;
    m_customBuilt = o.m_customBuilt;
    m_serviceIdText = o.m_serviceIdText;
    m_description = o.m_description;
}

// Both ids go into the entry's name, so Add, Update and Delete reach the same entry only when
// given the same pair. An empty result means that no name could be made, and each of the three
// then returns before sending.
std::string QvAppService::MakeDN(int32_t applicationId, int32_t serviceId)
{
    return MakeEntryDn({{"appid", applicationId}, {"sysserviceid", serviceId}}, CLDAP::GetInstance()->GetSuffix());
}

void QvAppService::CreateAttrValList(const QvAppService& service, CAttrValList* pList)
{
    // The parameter ends at its first zero byte or at the end of the array; m_paramLength is not
    // consulted here.
    size_t length = strnlen(reinterpret_cast<const char*>(service.m_param), sizeof(service.m_param));
    // Two hex digits a byte and a terminator: a full parameter of 255 bytes needs 511 characters.
    char param[2 * sizeof(service.m_param) + 1];
    HexEncode(service.m_param, param, static_cast<int>(length));
    pList->Add("customerid", service.m_customerId, false);
    pList->Add("appname", service.m_name, false);
    pList->Add("mediatype", service.m_mediaType, false);
    pList->Add("appparam", param, false);
    pList->Add("apphidden", service.m_hidden, false);
    pList->Add("custombuiltapp", service.m_customBuilt, false);
    pList->Add("appserviceidstr", service.m_serviceIdText, false);
    pList->Add("appdescr", service.m_description, true);
    LogMessage(LOG_DETAILS, "QvAppService::CreateAttrValList succeeded!\n");
}

// A value that the protocol cannot carry stops the write before anything is
// sent; the list itself names the attribute in the log, never the value.
int QvAppService::Add(const QvAppService& service)
{
    LogMessage(LOG_OPERATIONS, "QvAppService::Add, AppID=%d, Service=%d\n", service.m_applicationId,
               service.m_serviceId);
    CAttrValList values;
    CreateAttrValList(service, &values);
    std::string dn = MakeDN(service.m_applicationId, service.m_serviceId);
    if (values.IsRefused() || dn.empty()) {
        LogMessage(LOG_ERRORS, "QvAppService::Add, the entry cannot be sent, AppID=%d.\n", service.m_applicationId);
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    std::string returned;
    // Unlike Update, Delete and Search, a failed add is not passed through SpaceError, so a full
    // directory gives this same code.
    if (FAILED(ldap->Add(dn, values.GetText(), &returned))) {
        ldap->LogLastError("QvAppService::Add");
        return QV_ERR_NO_BEAN;
    }
    LogMessage(LOG_DETAILS, "QvAppService::Add successful, \tDN: %s\n", dn.c_str());
    return QV_OK;
}

int QvAppService::Update(QvAppService* pService, const QvAppProfileRec& profile)
{
    LogMessage(LOG_OPERATIONS, "QvAppService::Update\n");
    if (pService == nullptr)
        return QV_ERR_EXCEPTION;
    // The new values are gathered in a separate object, so a value that cannot be sent or a failed
    // modify leaves the caller's entry as it was.
    QvAppService fresh;
    fresh.SetFromProfile(profile);
    CAttrValList values;
    CreateAttrValList(fresh, &values);
    // The entry to modify is named by the ids that pService holds on entry, so the name has to be
    // made before Assign overwrites them.
    std::string dn = MakeDN(pService->m_applicationId, pService->m_serviceId);
    if (values.IsRefused() || dn.empty()) {
        LogMessage(LOG_ERRORS, "QvAppService::Update, the entry cannot be sent, AppID=%d.\n",
                   pService->m_applicationId);
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Modify(dn, values.GetText()))) {
        ldap->LogLastError("QvAppService::Update");
        return SpaceError(45);
    }
    LogMessage(LOG_DETAILS, "QvAppService::Update OK, \n\tModifyDN:%s\n", dn.c_str());
    pService->Assign(fresh);
    return QV_OK;
}

int QvAppService::Delete(const QvAppService& service)
{
    LogMessage(LOG_OPERATIONS, "QvAppService::Delete, AppID=%d, Service=%d\n", service.m_applicationId,
               service.m_serviceId);
    // Only the two ids matter for a delete; the other members of the service are not read.
    std::string dn = MakeDN(service.m_applicationId, service.m_serviceId);
    if (dn.empty())
        return QV_ERR_EXCEPTION;
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Delete(dn))) {
        ldap->LogLastError(nullptr);
        return SpaceError(42);
    }
    LogMessage(LOG_OPERATIONS, "QvAppService::Delete, DN:%s, rc=%d\n", dn.c_str(), QV_OK);
    return QV_OK;
}

int QvAppService::Search(int32_t customerId, int32_t applicationId, int32_t serviceId, QvAppService* pService)
{
    LogMessage(LOG_OPERATIONS, "QvAppService::Search, CustID=%d, AppID=%d, Service=%d\n", customerId, applicationId,
               serviceId);
    CLDAP* ldap = CLDAP::GetInstance();
    CAttrList attributes;
    // The order of these names is the order in which the parse chain below takes the values off
    // the line, with apphidden last in both.
    attributes.Add(kServiceValues, "appid", "sysserviceid", "customerid", "appname", "mediatype", "appparam",
                   "custombuiltapp", "appserviceidstr", "appdescr", "apphidden");
    CLdapFilter filter("APPSERVICE");
    filter.AddCondition("appid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("sysserviceid", serviceId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    int result = QV_OK;
    std::string line;
    bool got = false;
    if (FAILED(ldap->Search(filter.GetText(), attributes.GetBuffer()))) {
        ldap->LogLastError("QvAppService::Search");
        result = SpaceError(44);
    } else if (FAILED(ldap->GetNext(&line, &got))) {
        // Three outcomes are kept apart here: a failed search, a line that could not be read, and
        // a search that worked but matched no entry. Only the first line is fetched.
        result = QV_ERR_EXCEPTION;
    } else if (!got) {
        result = 65;
    } else {
        LogMessage(LOG_DETAILS, "QvAppService::Search, Returned attributes = %s\n", line.c_str());
        // An attribute that the entry lacks comes as an empty value, the
        // last one too: count the separators and close the line.
        size_t separators = 0;
        for (size_t at = line.find(LDAP_SEP_VALUE); at != std::string::npos;
             at = line.find(LDAP_SEP_VALUE, at + std::strlen(LDAP_SEP_VALUE)))
            ++separators;
        std::string rest = line + LDAP_SEP_VALUE;
        QvAppService fresh;
        std::string param;
        // Ten values have nine separators between them, hence the + 1. Each parse takes the next
        // value off the front of rest, so the calls cannot be reordered. The values land in fresh,
        // and pService changes only after the whole chain has succeeded; it may be null, and then
        // nothing is parsed.
        if (separators + 1 >= kServiceValues && pService != nullptr && CLDAP::ParseInt(rest, &fresh.m_applicationId) &&
            CLDAP::ParseInt(rest, &fresh.m_serviceId) && CLDAP::ParseInt(rest, &fresh.m_customerId) &&
            CLDAP::ParseString(rest, &fresh.m_name) && CLDAP::ParseInt(rest, &fresh.m_mediaType) &&
            CLDAP::ParseString(rest, &param) && CLDAP::ParseInt(rest, &fresh.m_customBuilt) &&
            CLDAP::ParseString(rest, &fresh.m_serviceIdText) && CLDAP::ParseString(rest, &fresh.m_description) &&
            CLDAP::ParseInt(rest, &fresh.m_hidden)) {
            // Reading does not take the parameter over.
            fresh.m_paramLength = pService->m_paramLength;
            std::memcpy(fresh.m_param, pService->m_param, sizeof(fresh.m_param));
            pService->Assign(fresh);
        }
    }
    LogMessage(LOG_OPERATIONS, "QvAppService::Search, rc=%d\n", result);
    return result;
}
