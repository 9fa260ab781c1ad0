// The library dialog "LIBRARY": its template and control ids.
#pragma once

#define IDD_LIBRARY "LIBRARY"
#define IDC_LIBRARY_LIST 101
#define IDC_LIBRARY_IMPORT 102
#define IDC_LIBRARY_REMOVE 103
#define IDC_LIBRARY_HELP 9
// A library's name holds 31 characters; a longer one is not listed, since
// a cut name would name another library.
#define LIBRARY_NAME_LIMIT 31
// A line is read up to this many characters.
#define LIBRARY_LINE_LIMIT 99
// The list's description column, in dialog units from the list's left.
#define LIBRARY_TAB_STOP 76
