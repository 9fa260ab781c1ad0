// The Save Application dialog "SAVEAS": its template and control ids.
#pragma once

#define IDD_SAVEAS "SAVEAS"
#define IDC_SAVEAS_NAME 100
#define IDC_SAVEAS_LIST 101
#define IDC_SAVEAS_DESCRIPTION 102
#define IDC_SAVEAS_HELP 9
// A program's name holds 8 characters, its description 79.
#define SAVEAS_NAME_LIMIT 8
#define SAVEAS_DESCRIPTION_LIMIT 79
// The list's description column, in dialog units from the list's left.
#define SAVEAS_TAB_STOP 76
