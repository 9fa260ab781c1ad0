/* Ids of the test program's own definitions. */
#ifndef SDTESTID_H
#define SDTESTID_H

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
#define SDT_NOTESTEXT       30100
#define SDT_MISSING         39999

#endif
