/* Ids of the test program's own definitions. */
#ifndef SDTESTID_H
#define SDTESTID_H

/* The tests pass these ids as WORD, so a new one has to stay within 16 bits, that is at most
   65535. */
#define SDT_THREEWORDS      30001
#define SDT_ZEROWORD        30002
#define SDT_DATALINKS       30010
#define SDT_CONDS           30011
#define SDT_CONTROLS        30012
#define SDT_FIELDS          30013
#define SDT_NOTIFS          30014
#define SDT_BEEP            30020
#define SDT_FIELDINREFS     30021
#define SDT_OPENSECTION     30022
#define SDT_GROUPNOBLOCK    30023
#define SDT_ZEROFIELDID     30024
#define SDT_LINKNOPARAM     30025
#define SDT_RECDEF          30030
#define SDT_DLGDEF          30031
#define SDT_SHEETDEF        30032
#define SDT_TWOREFERENCES   30033
#define SDT_DATAFIRST       30034
#define SDT_CONDREC         30035
#define SDT_CONDTABLE       30040
#define SDT_CURSOR          30041
#define SDT_RESERVEDREC     30042
#define SDT_SILENTREC       30043
#define SDT_KIND3REC        30044
#define SDT_RANGETEXTREC    30045
#define SDT_OUTPUTSREC      30046
#define SDT_DUMPREC         30047
#define SDT_CHARREC         30048
#define SDT_TWOMSGREC       30049
#define SDT_TIMEREC         30050
#define SDT_SOFTREC         30060
#define SDT_ROWREC          30061
#define SDT_SOFTDLG         30062
#define SDT_TESTSHEET       30063
#define SDT_PAGE1           30064
#define SDT_PAGE2           30065
#define SDT_LISTREC         30066
#define SDT_WRONGCOMBO      30067
#define SDT_BUTTONDLG       30068
#define SDT_WRONGLINK       30069
#define SDT_DLGTEMPLATE     30070
#define SDT_PAGE1TEMPLATE   30071
#define SDT_PAGE2TEMPLATE   30072
#define SDT_COMBOTEMPLATE   30073
#define SDT_BUTTONTEMPLATE  30074
#define SDT_ICON            30080
/* The list is not sorted by value: 30130 to 30132 stand before 30100. Search the whole header
   before taking a number that looks free. */
#define SDT_CAPTION2        30130
#define SDT_RENAMED         30131
#define SDT_SECOND          30132
#define SDT_NOTESTEXT       30100
#define SDT_TEXT_B          30110
#define SDT_TEXT_D          30111
#define SDT_KIND3MSG        30120

/* Test fields; a field id is also the string id of its name. */
#define SDT_F_INT16         30200
/* As the field ids double as string ids, a text such as SDT_TEXT_B must not take a number from
   this run. */
#define SDT_F_INT32         30201
#define SDT_F_TEXT          30202
#define SDT_F_BOOL          30203
#define SDT_F_TEXT2         30204
#define SDT_F_INT16B        30205
#define SDT_F_MAXRESP       30207
#define SDT_F_RECSET        30208
#define SDT_F_TIME          30209
#define SDT_F_DATE          30210
#define SDT_F_NAME          30211
#define SDT_F_VISIBLE       30212
#define SDT_F_KEY           30213
#define SDT_F_FLAG          30214
#define SDT_F_LINKED        30215
#define SDT_F_INDEX         30216
#define SDT_F_KEYSEL        30217
#define SDT_F_ID            30218
#define SDT_F_PROMPTS       30219
#define SDT_F_LANGS         30220
/* This value lies outside the 302xx run, so the next number after SDT_F_LANGS is 30221, not 28116. */
#define SDT_F_OUTPUTS       28115
/* Nothing else in this header has this value; keep new ids off it. */
#define SDT_MISSING         39999

/* Controls of the soft dialog and its pages */
#define SDT_C_NAME          101
/* GetDlgItem looks among the children of one window, so an id must be unique within its own dialog
   or page. The ids also stay clear of IDOK, IDCANCEL and IDHELP, and of the definition ids,
   because GetCtrl accepts the dialog's own id too. */
#define SDT_C_DATE          102
#define SDT_C_ID            103
#define SDT_C_FLAG          104
#define SDT_C_LINKED        105
#define SDT_C_INDEX         106
#define SDT_C_KEY           107
#define SDT_C_ROWS          108
#define SDT_C_STATIC        110
#define SDT_C_RENAME        111
#define SDT_C_RECORD        112
/* This button and SDT_C_IMAGES are looked up in the SDT_BUTTONDLG dialog, not in SDT_SOFTDLG. */
#define SDT_C_ICONBTN       120
#define SDT_C_IMAGES        121
/* Page 1 uses 2xx and page 2 uses 3xx, so a lookup in the wrong page finds nothing instead of a
   similar control. */
#define SDT_C_P1NAME        201
#define SDT_C_P1DATE        202
#define SDT_C_P1INDEX       203
#define SDT_C_P2NAME        301
#define SDT_C_P2KEY         302
#define SDT_C_P2DATE        303

/* Help ids of the dialog and the pages */
#define SDT_H_DIALOG        400
/* The three help ids differ, so a recorded id tells which window asked for help. */
#define SDT_H_PAGE1         501
#define SDT_H_PAGE2         502

#endif
