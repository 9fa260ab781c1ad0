// The "LOAD AND SAVE ERROR" dialog: its template and control ids, shared by
// the code and the resource scripts.
#pragma once

#define IDD_LS_MSG "OSTRA_LS_MSG"

#define IDC_LS_HELP 9
#define IDC_LS_FRAME 416
#define IDC_LS_NO_WARNINGS 441  // "Do not display further warnings"
#define IDC_LS_MESSAGE 501
