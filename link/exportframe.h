// The frame that every export of the server interface shares: the library's
// own framework state, the offline action, a catch-all that turns any
// exception into a logged 60, and the mapping of the directory's "server
// full" errors.
#pragma once

#include <mfc/afxwin.h>

#include "cldap.h"
#include "linklog.h"
#include "qvlink.h"
#include "session.h"

// The unit named in the exception line of the log.
#define QV_EXPORT_UNIT ".\\src\\qvlink"

// A failed export reports the most recent directory failure when it was the
// server running out of room, in this order of precedence. Offline no
// directory request is made, so no kept error applies.
int MapDirectoryErrors(int result);

enum class Mapping { None, DirectoryErrors };

// An export whose failure may be mapped starts with no directory failure
// kept, so that what it maps is its own and not an earlier call's.
inline void ForgetDirectoryErrors()
{
    CLDAP::GetInstance()->ClearLastErrors();
}

// The offline action of an export that offline does nothing and succeeds.
inline int OfflineOk()
{
    return QV_OK;
}

// Runs the offline action when the session is offline, else the body; no
// exception leaves. Line is the caller's, for the log.
template <class Offline, class Body>
int RunExport(Mapping mapping, int line, Offline offline, Body body)
{
    try {
        if (g_Session.offline)
            return offline();
        int result = body();
        return result != QV_OK && mapping == Mapping::DirectoryErrors ? MapDirectoryErrors(result) : result;
    } catch (...) {
        try {
            LogMessage(LOG_ERRORS, "Exception occurred @ File: %s, line %d\n", QV_EXPORT_UNIT, line);
        } catch (...) {
        }
        return QV_ERR_EXCEPTION;
    }
}

// The common frame, in the library's own framework state.
template <class Offline, class Body>
int FramedExport(Mapping mapping, int line, Offline offline, Body body)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunExport(mapping, line, offline, body);
}

// The export's frame where the body itself serves offline too (the directory
// client answers lists from built-in or local data).
template <class Body>
int MappedExport(int line, Body body)
{
    return FramedExport(Mapping::DirectoryErrors, line, body, body);
}
