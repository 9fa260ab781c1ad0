// Control ids of the message-parameter editor (msgparm.rc).
#pragma once

// Which keys stop a message: one radio group.
#define IDC_MSG_ALL 191
#define IDC_MSG_NONE 192
#define IDC_MSG_SELECTED 193
#define IDC_MSG_SAVEKEY 194
#define IDC_MSG_TOSSTYPEAHEAD 195
#define IDC_MSG_IGNOREFILEERROR 196
// The key boxes: "0" is 197, "1" to "9" are 198-206, "*" 207 and "#" 208.
#define IDC_MSG_KEY0 197
#define IDC_MSG_KEY1 198
#define IDC_MSG_STAR 207
#define IDC_MSG_HASH 208

// The address-type filter (the dialog module's "QR_ADL_RESADR_PARM"): every
// kind at once, then one box per kind in the record's order.
#define IDC_ADR_ALL 441
#define IDC_ADR_FIRST 442
