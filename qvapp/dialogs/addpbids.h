// Control ids of the custom PowerBlock list, shared by its template and code.
#pragma once

#define IDC_ADDPB_NAME 151
#define IDC_ADDPB_LIST 186
#define IDC_ADDPB_SETUP 136
#define IDC_ADDPB_ADD 137
#define IDC_ADDPB_DELETE 138
#define IDC_ADDPB_HELP 9
