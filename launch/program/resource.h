// Ids of the launcher program's own resources: the login dialog, the
// customer dialog, the banner and the strings of both.
#pragma once

#define IDB_BANNER 130

// The login dialog.
#define IDD_LOGIN 102
#define IDC_SYSTEM 1000
#define IDC_DELETE_SYSTEM 1001
#define IDC_BUILD_VERSION 1002
#define IDC_SECURITY 1005
#define IDC_USER_ID 21000
#define IDC_PASSWORD 21001
#define IDC_LOCATION 21002
#define IDC_ADD_SYSTEM 21011
#define IDC_LOGIN_HELP 51000
#define IDC_LOGIN_OK 51001
#define IDC_LOGIN_CANCEL 51002

// The customer dialog.
#define IDD_CUSTOMER 132
#define IDC_CUSTOMER 1001

#define IDS_ADD_SYSTEM 21212
#define IDS_EDIT_SYSTEM 21213
#define IDS_CONFIRM_DELETE 21215
// The tips of the login dialog's controls carry the controls' ids.
#define IDS_TIP_SYSTEM IDC_SYSTEM
#define IDS_TIP_USER_ID IDC_USER_ID
#define IDS_TIP_PASSWORD IDC_PASSWORD
#define IDS_TIP_LOCATION IDC_LOCATION
