// Control ids of the fixed-layout forms, as their templates carry them.
#pragma once

// The message block's form: pick buttons and their edits.
#define IDC_MSG_PARMS_PICK 156
#define IDC_MSG_PARMS 157
#define IDC_MSG_SENTENCE_PICK 158
#define IDC_MSG_SENTENCE 159
#define IDC_MSG_TERMINATES_PICK 160
#define IDC_MSG_TERMINATES 161
#define IDC_MSG_END_PICK 162
#define IDC_MSG_END 163

// The older voice menu's form.
#define IDC_MENU_LOG 441
#define IDC_MENU_PARMS_PICK 401
#define IDC_MENU_PARMS 402
#define IDC_MENU_SENTENCE_PICK 403   // then 405, 407, 409, 411 over the four error sentences
#define IDC_MENU_SENTENCE 404        // then 406, 408, 410, 412
#define IDC_MENU_NOANSWER_PICK 413
#define IDC_MENU_NOANSWER 414
#define IDC_MENU_WRONG_PICK 415
#define IDC_MENU_WRONG 416
#define IDC_MENU_KEY_PICK 417        // 417-428: keys 1-9, 0, *, #
#define IDC_MENU_KEY 429             // 429-440

// The digit-entry form.
#define IDC_ENTRY_DIGITS_PICK 401
#define IDC_ENTRY_DIGITS 402
#define IDC_ENTRY_NONE 403
#define IDC_ENTRY_RANGE 404
#define IDC_ENTRY_DATABASE 405
#define IDC_ENTRY_USER 406
#define IDC_ENTRY_FROM 408
#define IDC_ENTRY_TO 410
#define IDC_ENTRY_DB 436
#define IDC_ENTRY_USER_PB 438

// The playback-key record form and the read-mail form.
#define IDC_RMAIL_GRID 401           // row r, key column c: 401 + 16 r + c
#define IDC_RMAIL_LARGE_BYTES 513
#define IDC_RMAIL_LARGE_MS 514
#define IDC_RMAIL_SMALL_BYTES 515
#define IDC_RMAIL_SMALL_MS 516
#define IDC_RMAIL_AMOUNT 545         // 545-548
#define IDC_RMAIL_ALL_KEYS 578
#define IDC_RMAIL_CLEAR 579
#define IDC_RMAIL_IGNORE_ERRORS 580
#define IDC_RAMAIL_LIMIT 545         // 545-548
#define IDC_RAMAIL_OPTION 578        // 578-582
#define IDC_RAMAIL_MENU 608
#define IDC_RAMAIL_PLAY 609

// The delay editors.
#define IDC_DELAY_PICK 401           // 401-406
#define IDC_DELAY_PROMPT 601         // 601-606
#define IDC_DELAY_NUMBER 607         // timeouts 607-612 and the repeat count 613; 607 alone in the error delay

// The build options.
#define IDC_BUILD_TRACE 441
#define IDC_BUILD_LOG 442
#define IDC_BUILD_STUBS 443
