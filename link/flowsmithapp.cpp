// The session's start and end.
#include "flowsmithapp.h"

#include <windows.h>

#include <string>

#include "caos.h"
#include "cldap.h"
#include "ldapreq.h"
#include "linklog.h"
#include "qvlink.h"
#include "session.h"

namespace {

const char* Shown(const char* lpszSecret)
{
    return lpszSecret != nullptr && lpszSecret[0] != '\0' ? "(set)" : "(none)";
}

std::wstring Wide(const char* lpszText)
{
    if (lpszText == nullptr)
        return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, lpszText, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, lpszText, -1, &wide[0], n);
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

int QvFlowsmithApp::initFlowsmith(int32_t /*unused1*/, int32_t customerId, int32_t stopFlag, const char* lpszServer,
                                  int32_t /*unused2*/, const char* lpszUserId, const char* lpszContextId,
                                  const char* lpszLocationId, const char* lpszPasswordToken, int32_t sslPort,
                                  int32_t sslLevel)
{
    const char* user = lpszUserId ? lpszUserId : "";
    const char* location = lpszLocationId ? lpszLocationId : "";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::initFlowsmith, CustID=%d, ServerIP=%s, UserID=%s, ContextID=%s.\n",
               customerId, lpszServer ? lpszServer : "", user, Shown(lpszContextId));

    g_Session.customerId = customerId;
    g_Session.userId = user;
    g_Session.passwordToken = lpszPasswordToken ? lpszPasswordToken : "";
    g_Session.server = lpszServer ? lpszServer : "";
    g_Session.locationId = location;
    g_Session.smtpAddress.clear();
    g_Session.sslPort = sslPort;
    g_Session.sslLevel = sslLevel;

    CLDAP* ldap = CLDAP::GetInstance();
    std::wstring server = Wide(lpszServer), wideUser = Wide(user), token = Wide(lpszPasswordToken),
                 wideLocation = Wide(location), context = Wide(lpszContextId);
    HRESULT hr = ldap->Init(server.c_str(), wideUser.c_str(), token.c_str(), wideLocation.c_str(), context.c_str());
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::initFlowsmith, Failed init of LDAP server, hr=%x.\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_START;
    }

    CLdapFilter filter("VOXHAVENUSER");
    filter.AddCondition("usermailboxnum", user, LDAP_OP_EQUAL);
    filter.AddCondition("locationid", location, LDAP_OP_EQUAL);
    if (filter.IsRefused()) {
        LogMessage(LOG_ERRORS, "CAOS::Init - the user or location cannot be sent.\n");
        return QV_ERR_START;
    }
    hr = ldap->Search(filter.GetText(), "userid,usersmtpmailadr");
    if (FAILED(hr)) {
        ldap->LogLastError("QvFlowsmithApp::initFlowsmith");
        LogMessage(LOG_ERRORS, "CAOS::Init - failed to query UUID for User: %s at location: %s, hr = %x.\n", user,
                   location, static_cast<unsigned>(hr));
        return QV_ERR_START;
    }
    std::string line;
    bool got = false;
    hr = ldap->GetNext(&line, &got);
    if (FAILED(hr) || !got) {
        LogMessage(LOG_ERRORS, "CAOS::Init - failed to GetNext UUID for User: %s at location: %s, hr = %x.\n", user,
                   location, static_cast<unsigned>(hr));
        return QV_ERR_START;
    }
    // Read the search to its end, so that the bean's next request starts
    // afresh; only the first line counts.
    for (std::string rest; SUCCEEDED(ldap->GetNext(&rest, &got)) && got;) {
    }
    std::string directoryId, smtp;
    if (!CLDAP::ParseString(line, &directoryId) || directoryId.empty()) {
        LogMessage(LOG_ERRORS, "CAOS::Init - failed to GetNext UUID for User: %s at location: %s, hr = %x.\n", user,
                   location, static_cast<unsigned>(E_FAIL));
        return QV_ERR_START;
    }
    CLDAP::ParseString(line, &smtp);
    g_Session.smtpAddress = smtp.empty() ? g_Session.userId : smtp;
    LogMessage(LOG_DETAILS, "CAOS::Init Retrieved UserID: %s and SMTPAddr = %s.\n", directoryId.c_str(),
               g_Session.smtpAddress.c_str());

    std::wstring wideDirectoryId = Wide(directoryId.c_str());
    int rc = CAOS::GetInstance()->Init(server.c_str(), ldap->GetContextID(), wideDirectoryId.c_str());
    if (rc != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::initFlowsmith, Failed init of AOS server, rc=%d.\n", rc);
        return QV_ERR_START;
    }
    rc = CAOS::GetInstance()->StartVersionManager();
    if (rc != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::initFlowsmith, Failed to start Version Manager, rc=%d.\n", rc);
        return QV_ERR_START;
    }
    return stopFlag != 0 ? QV_ERR_STOPPED : QV_OK;
}

int QvFlowsmithApp::termFlowsmith()
{
    CLDAP::DestroyInstance();
    CAOS::DestroyInstance();
    return QV_OK;
}

int QvFlowsmithApp::getUnusedID(int32_t* pId)
{
    return CAOS::GetInstance()->GetUnusedAppID(1, pId);
}
