// Control ids of the voice sentence dialogs, shared by their templates and
// code.
#pragma once

// The sentence list ("VS_VS1").
#define IDC_VS1_LIST 400
#define IDC_VS1_COMMENTS 402
#define IDC_VS1_RENAME 403
#define IDC_VS1_COPY 404
#define IDC_VS1_DELETE 405
#define IDC_VS1_EDIT 406
#define IDC_VS1_ADD 407
#define IDC_VS1_SEARCH 409
#define IDC_VS1_SEARCH_TEXT 410
#define IDC_VS1_PASTE 142

// The name of a new or renamed sentence ("DIALOG_SENTNAME").
#define IDC_SENTNAME_GLOBAL 190
#define IDC_SENTNAME_PARAMETER 191
#define IDC_SENTNAME_LOCAL 192
#define IDC_SENTNAME_NAME 246
