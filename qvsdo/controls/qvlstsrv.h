// QvListServices: the session's lists that the soft controls show (list
// sources 2301-2316): the server's applications, languages, lists and the
// active application's items.
#pragma once

#include <windows.h>

class QvFieldValue;

class QvListServices {
public:
    virtual ~QvListServices() = default;
    // Points rValue at the RECORDSET field that holds the list of the list
    // source code; the records stay the session's. FALSE when the list
    // cannot be had (the user has been told).
    virtual BOOL GetListData(WORD wListCode, QvFieldValue& rValue) = 0;
    // Drops the server application list of the list source (2305-2310) and
    // fetches it again; 2314 has none.
    virtual void RefreshListData(WORD wListCode) = 0;
    // Fetches the pending further data of a server application list; the
    // payload comes with the raw notification that announced it.
    virtual void PumpListData(WORD wListCode, void* pPayload) = 0;
};
