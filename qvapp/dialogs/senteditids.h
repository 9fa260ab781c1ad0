// Control ids of the voice sentence editor and its file chooser, shared by
// their templates and code.
#pragma once

// The sentence editor ("VS_VS2").
#define IDC_VS2_LIST 400
#define IDC_VS2_COMMENT 401
#define IDC_VS2_TYPE 402
#define IDC_VS2_DATABASE 403
#define IDC_VS2_DATABASE_LABEL 404
#define IDC_VS2_SETUP 405
#define IDC_VS2_PROMPT 406
#define IDC_VS2_PICK 407
#define IDC_VS2_NEXT 408
#define IDC_VS2_FILES 409
#define IDC_VS2_RECORD 410
#define IDC_VS2_INSERT 411
#define IDC_VS2_REPLACE 412
#define IDC_VS2_DELETE 413
#define IDC_VS2_GENERATE 414
#define IDC_VS2_TYPE_LABEL 420
#define IDC_VS2_PROMPT_LABEL 421

// The files of a prompt folder with their descriptions ("DIALOG_VIEWDESC").
#define IDC_VIEWDESC_LIST 400
#define IDC_VIEWDESC_TEXT 401
#define IDC_VIEWDESC_RECORD 415
