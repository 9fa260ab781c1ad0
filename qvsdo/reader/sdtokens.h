/* The words of the designer's soft definitions: block words, section and
   statement tokens, and the kind and style words the definitions use. Read
   by the C++ reader and by windres, so it holds #defines only. */
#ifndef SDTOKENS_H
#define SDTOKENS_H

/* Block words */
#define SD_BEGIN            0x0001
#define SD_END              0x0002
#define SD_TRUE             0x0003
#define SD_FALSE            0x0004

/* Sections */
#define SD_REFERENCES       0x1001
#define SD_DATA             0x1002
#define SD_VERIFICATION     0x1004
#define SD_DLGDATALINK      0x1006
#define SD_SOFTCONTROL      0x1007
#define SD_NOTIFICATION     0x1008

/* Statements */
#define SD_SRVERSION        0x2001
#define SD_SRSTYLE          0x2002
#define SD_NOTIF            0x2301
#define SD_COND             0x3001
#define SD_EXTENSION        0x3002
#define SD_REACTION         0x3102
#define SD_MSGBOX           0x3103
#define SD_MSGBEEP          0x3104
#define SD_SOFTDLG          0x3201
#define SD_DLGRES           0x3202
#define SD_FIELD            0x3203
#define SD_DATALINK         0x3204
#define SD_PLAINCTRL        0x3206
#define SD_GROUPCTRL        0x3207
#define SD_SUBCTRL          0x3208
#define SD_PROPSHEET        0x3209
#define SD_PARAM            0x320A
#define SD_DLGHELP          0x320B

/* Style words carry 0x8000 and the style bits in their low 12 bits */
#define SD_STYLE            0x8000
#define SD_STOPFIRST        0x2201

/* Field types */
#define SD_NONE             0
#define SD_INT16            1
#define SD_INT32            2
#define SD_TEXT             3
#define SD_BOOL             4
#define SD_MONTHANDDAY      5
#define SD_TIME             6
#define SD_RECORDSET        7

/* FIELD style bits: optional words, and the storage a field names */
#define SD_FIELD_WORD2      0x0002
#define SD_FIELD_ELEMENTS   0x0004
#define SD_FIELD_WORD8      0x0008
#define SD_FIELD_MEMBER     0x0010
#define SD_MEM_CHAR         0x0020
#define SD_MEM_STRINGID     0x0040
#define SD_MEM_INT16        0x0100
#define SD_MEM_BOOL         0x0200
#define SD_MEM_STRING       0x0400

/* Control kinds */
#define SD_BITMAPBUTTON     0x4001
#define SD_LISTVIEW         0x4003
#define SD_EDIT             0x4004
#define SD_COMBO            0x4006
#define SD_PLAINGROUP       0x4071
#define SD_RADIOGROUP       0x4072
#define SD_ITEMPICKER       0x4076
#define SD_ITEMLISTEDIT     0x4077
#define SD_UPDOWNEDIT       0x4078
#define SD_APPFILECOMBO     0x4079

/* Soft notification codes (NOTIF words) */
#define SDN_INITIALISED     1025
#define SDN_ENABLED         1026
#define SDN_DISABLED        1027
#define SDN_CLICKED         1028
#define SDN_CHECKED         1029
#define SDN_UNCHECKED       1030
#define SDN_ITEMCHANGED     1031
#define SDN_GETDISPINFO     1032
#define SDN_COLUMNCLICK     1033
#define SDN_DBLCLK          1034
#define SDN_SETFOCUS        1035
#define SDN_KILLFOCUS       1036
#define SDN_CHANGED         1037
#define SDN_RAW             1038

/* Reaction kinds */
#define SD_REACT_ENABLE     1125
#define SD_REACT_DISABLE    1126
#define SD_REACT_SETTEXT    1127
#define SD_REACT_SETFOCUS   1129

#endif
