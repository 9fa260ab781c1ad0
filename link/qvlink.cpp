// The server interface: the exports of qvlink.dll and the frame they share.
#include "qvlink.h"

#include <mfc/afxwin.h>
#include <qbss/qbss.h>
#include <windows.h>

#include "cldap.h"
#include "linklog.h"
#include "session.h"

namespace {

// The unit named in the exception line of the log.
const char kUnitPath[] = ".\\src\\qvlink";

// A failed export reports the most recent directory failure when it was the
// server running out of room, in this order of precedence. Offline no
// directory request is made, so no kept error applies.
int MapDirectoryErrors(int result)
{
    if (g_Session.offline)
        return result;
    static const struct {
        int32_t code;
        int result;
    } kMapping[] = {
        {LDAP_ERR_DISK_FULL, QV_ERR_DISK_FULL},
        {LDAP_ERR_DATABASE_FULL, QV_ERR_DATABASE_FULL},
        {LDAP_ERR_MULTIMEDIA_FULL, QV_ERR_MULTIMEDIA_FULL},
    };
    DirectoryErrorRecord record;
    for (const auto& m : kMapping)
        if (CLDAP::GetInstance()->IsLastError(m.code, &record))
            return m.result;
    return result;
}

// The frame of every export that maps directory errors: it runs in the
// library's own framework state, so that message boxes and resources are the
// library's; no exception leaves the library; it is logged and becomes 60.
template <class Body>
int MappedExport(Body body)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        int result = body();
        return result == QV_OK ? result : MapDirectoryErrors(result);
    } catch (...) {
        LogMessage(LOG_ERRORS, "Exception occurred @ File: %s, line %d\n", kUnitPath, __LINE__);
        return QV_ERR_EXCEPTION;
    }
}

}  // namespace

extern "C" {

// Offline too: the password library is local, and callers store or print the
// buffer, so "success" with nothing written would hand them garbage.
int __cdecl QvEncryptString(const char* lpszPassword, unsigned char* lpEncrypted)
{
    return MappedExport([&] { return QBss_PwdEncrypt(lpszPassword, lpEncrypted) == QBSS_OK ? QV_OK : QV_ERR_ENCRYPT; });
}
}
