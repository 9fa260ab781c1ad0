// Control ids of the parameter-record editors (parmforms.rc and the dialog
// resource module's templates of the same editors).
#pragma once

// Menu parameters.
#define IDC_MENUPARM_NOANSWERS 471
#define IDC_MENUPARM_TIMEBETWEEN 472
#define IDC_MENUPARM_WRONGANSWERS 474
#define IDC_MENUPARM_WRONGRESETS 475
#define IDC_MENUPARM_TOSSTYPEAHEAD 476
#define IDC_MENUPARM_IGNOREFILEERROR 477
#define IDC_MENUPARM_INTERRUPTMAIN 478
#define IDC_MENUPARM_INTERRUPTERRORS 479
#define IDC_MENUPARM_NOREPPROMPT 480

// Tone entry parameters: radio rows of sixteen ids each from these firsts.
#define IDC_TONEPARM_ACCEPT 401
#define IDC_TONEPARM_IGNORE 417
#define IDC_TONEPARM_TERMINATE 433
#define IDC_TONEPARM_TERMKEEP 449
#define IDC_TONEPARM_TOSSTYPEAHEAD 465

// File and mail playing parameters: radio rows of twelve ids each.
#define IDC_FILEPARM_TOP 401
#define IDC_FILEPARM_IGNORE 417
#define IDC_FILEPARM_SKIPFWDKEYS 433
#define IDC_FILEPARM_SKIPBKWDKEYS 449
#define IDC_FILEPARM_TERMINATE 467
#define IDC_FILEPARM_TERMALL 483
#define IDC_FILEPARM_TOSSTYPEAHEAD 484
#define IDC_FILEPARM_SKIPFWD 571
#define IDC_FILEPARM_SKIPBKWD 572

// Multiple message playing parameters: grid rows of twelve ids from 601,
// twelve apart; the fetch orders 733-739.
#define IDC_MULPARM_FIRSTKEY 601
#define IDC_MULPARM_IGNORE 721
#define IDC_MULPARM_FIRSTORDER 733
#define IDC_MULPARM_TOSSTYPEAHEAD 484
#define IDC_MULPARM_CIRCULAR 485
#define IDC_MULPARM_PLAYNUMBER 571

// Recording parameters: radio rows of twelve ids each; the terminating keys
// are the boxes 486-497.
#define IDC_RECPARM_ACCEPT 401
#define IDC_RECPARM_LISTEN 417
#define IDC_RECPARM_RERECORD 433
#define IDC_RECPARM_APPEND 449
#define IDC_RECPARM_IGNORE 467
#define IDC_RECPARM_ABORT 501
#define IDC_RECPARM_TERMINATE 486
#define IDC_RECPARM_TOSSTYPEAHEAD 484
#define IDC_RECPARM_TONEBEFORE 485
#define IDC_RECPARM_KEEPBYTES 571
#define IDC_RECPARM_PLAYMENU 572
