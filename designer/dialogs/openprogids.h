// The Open Application dialog "OPEN": its template and control ids.
#pragma once

#define IDD_OPENPROG "OPEN"
#define IDC_OPENPROG_NAME 100
#define IDC_OPENPROG_LIST 101
#define IDC_OPENPROG_HELP 9
// The name field has no limit; only this many characters of it are read.
#define OPENPROG_NAME_LIMIT 8
// The list's description column, in dialog units from the list's left.
#define OPENPROG_TAB_STOP 76
