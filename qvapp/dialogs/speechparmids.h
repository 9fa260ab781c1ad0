// Control ids of the speech, play, flag and voice-recognition entry editors,
// whose templates the dialog resource module holds.
#pragma once

// Numeric rows: edits 601 to 609.
#define IDC_SP_EDIT1 601
#define IDC_SP_EDIT2 602
#define IDC_SP_EDIT3 603
#define IDC_SP_EDIT4 604
#define IDC_SP_EDIT5 605
#define IDC_SP_EDIT6 606
#define IDC_SP_EDIT7 607
#define IDC_SP_EDIT8 608
#define IDC_SP_EDIT9 609
// Check boxes 441 to 445 (flags, or bits 0 to 4 of a flag word).
#define IDC_SP_CHECK1 441
#define IDC_SP_CHECK2 442
#define IDC_SP_CHECK3 443
#define IDC_SP_CHECK4 444
#define IDC_SP_CHECK5 445
// Continuous (value 0) or discrete (value 1) recognition, in group box 10.
#define IDC_SP_CONTINUOUS 701
#define IDC_SP_DISCRETE 702
