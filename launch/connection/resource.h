// Ids of the launcher's resources that the connection uses: its strings,
// the password change dialog and the program's icon.
#pragma once

#define IDS_DATA_KEY 1
#define IDS_ERROR_FORMAT 21210
#define IDS_NOT_CONNECTED 21211

#define IDI_LAUNCHER 128

// The password change dialog.
#define IDD_PWDCHG 134
#define IDC_PWD_CURRENT 1003
#define IDC_PWD_NEW 1004
#define IDC_PWD_REPEAT 1005
