// The designer's "LOAD AND SAVE ERROR" dialog: its template and control ids.
#pragma once

#define IDD_DESIGNER_LS_MSG "OSTRA_LS_MSG"

#define IDC_DLS_HELP 9
#define IDC_DLS_FRAME 416
#define IDC_DLS_NO_WARNINGS 441  // "Do not display further warnings"
#define IDC_DLS_MESSAGE 501
