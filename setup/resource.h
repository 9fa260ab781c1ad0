// Resource ids of the connection wizard qvsetup.dll.
#pragma once

// Page templates, and the bitmap drawn at each page's picture.
#define IDD_PAGE1 20129
#define IDD_PAGE2 20130
#define IDD_PAGE3 20131
#define IDD_PAGE4 20012
#define IDB_WIZARD 20130

// Page 1: the connection.
#define IDC_LAN 20200
#define IDC_DIALUP 20202
#define IDC_ENTRIES 20215
#define IDC_NEW_ENTRY 20206
#define IDC_ENTRY_PROPERTIES 20207
#define IDC_DIALUP_USER 20220
#define IDC_DIALUP_PASSWORD 20221

// Page 2: the server's address and the contact.
#define IDC_ADDRESS 20209
#define IDC_VERIFY_ADDRESS 20217
#define IDC_RESOLVED 20204
#define IDC_CONTACT 20212
#define IDC_LOCATION 20214

// Page 3: the name and comments.
#define IDC_SYSTEM_NAME 20203
#define IDC_COMMENTS 20201

// Page 4: SSL.
#define IDC_SSL_NEVER 20222
#define IDC_SSL_SESSION 20223
#define IDC_SSL_LOGIN 20224
#define IDC_SSL_PORT 20225

// The pages' pictures.
#define IDC_PICTURE_1 20218
#define IDC_PICTURE_2 20219
#define IDC_PICTURE_3 20220

// Messages.
#define IDS_ENTER_ADDRESS 20001
#define IDS_NO_SOCKETS 20002
#define IDS_NAME_UNRESOLVED 20003
#define IDS_ENTER_NAME 20005
#define IDS_NAME_CHARACTERS 20006
#define IDS_BAD_ENTRY 20011
#define IDS_DIALUP_NEEDS_IP 20012
#define IDS_ADDRESS_UNRESOLVED 20014
#define IDS_PORT_BLANK 20016
#define IDS_PORT_RANGE 20017
#define IDS_NAME_CERTIFICATE 20018

// Help topics of the pages in the help file.
#define IDH_PAGE1 20001
#define IDH_PAGE2 20002
#define IDH_PAGE3 20003
#define IDH_PAGE4 20001
