/* Resource ids of the soft framework's texts and bitmaps; read by windres too. */
#ifndef QVSDOID_H
#define QVSDOID_H

/* Plain macros, because the resource compiler understands the preprocessor's part of a header but
   no C++ declarations; an enum here would break its build. */
#define IDS_SDO_NEWSOFTRECDEF       1506
#define IDS_SDO_NEWSOFTDLGDEF       1507
#define IDS_SDO_NEWSOFTDLG          1508
/* The numbers have gaps (1508 is followed by 1512). A gap shows only that this list does not
   define the id, so check the resource script too before using one. */
#define IDS_SDO_NEWSTATEMENTARRAY   1512
#define IDS_SDO_NEWWORDARRAY        1513
#define IDS_SDO_NEWSECTIONARRAY     1514
#define IDS_SDO_NEWREFERENCES       1528
#define IDS_SDO_NEWDATA             1532
#define IDS_SDO_NEWVERIFICATION     1533
#define IDS_SDO_NEWSOFTCONTROL      1534
#define IDS_SDO_NEWDLGDATALINK      1535
#define IDS_SDO_NEWNOTIFICATION     1536
#define IDS_SDO_NEWPROPSHEETSTMT    1537
#define IDS_SDO_NEWPROPSHEETDEF     1538
#define IDS_SDO_VALUEFOR            1542
#define IDS_SDO_SHOULDBE            1543
#define IDS_SDO_SHOULDNOTBE         1544
#define IDS_SDO_LESSTHAN            1545
#define IDS_SDO_GREATERTHAN         1546
#define IDS_SDO_OREQUALTO           1547
#define IDS_SDO_EQUALTO             1548
#define IDS_SDO_BLANK               1549
#define IDS_SDO_RANGEINCLUSIVE      1550
#define IDS_SDO_RANGEEXCLUSIVE      1551
#define IDS_SDO_THEVALUEFOR         1552
/* QvResNav raises this id in three cases: the resource is not found, not loaded or not locked. The
   text is the same for all; the file and line given with the exception tell them apart. */
#define IDS_SDO_CANNOTLOADRES       1553

#define IDS_SDO_PWDMISMATCH         8054
#define IDS_SDO_FIELDBLANK          8055
#define IDS_SDO_ITEMIDRANGE         8056
#define IDS_SDO_VERIFYTEXT          8072
#define IDS_SDO_PWDTOOSHORT         8108
#define IDS_SDO_SAVEINTERVAL        8118

/* The order goes by subject, not by number: 8088 comes after 8118, so the last id of a group need
   not be its highest. */
#define IDS_SDO_DATEALPHA           8088
#define IDS_SDO_MONTHDIGITS         8089
#define IDS_SDO_DATESEPARATOR       8090
#define IDS_SDO_DAYDIGITS           8091
#define IDS_SDO_MONTHRANGE          8092
#define IDS_SDO_DAYRANGE            8093
#define IDS_SDO_DATEINCOMPLETE      8094
#define IDS_SDO_TIMEALPHA           8095
/* The neighbours 8122, 8125, 8127 and 8128 are taken by the item group controls below, so do not
   count on from here. */
#define IDS_SDO_TIMEFORMAT          8123
#define IDS_SDO_NOLINKEDROW         8126

/* The messages of the voice and fax item group controls */
#define IDS_SDO_VOICEIDTAKEN        8046
/* Voice and fax ids are two apart here (8047 and 8049) but one apart further down (8086 and 8087),
   so no fixed offset leads from one to the other. */
#define IDS_SDO_VOICENAMETAKEN      8047
#define IDS_SDO_FAXIDTAKEN          8048
#define IDS_SDO_FAXNAMETAKEN        8049
#define IDS_SDO_VOICELEFTNEW        8086
#define IDS_SDO_FAXLEFTNEW          8087
#define IDS_SDO_NAMETAKEN           8122
#define IDS_SDO_DELETEITEMS         8125
#define IDS_SDO_VOICEPLAYED         8127
#define IDS_SDO_FAXPLAYED           8128

/* The session's answers while a service of it is not built */
#define IDS_SDO_NA_RECORDVOICE          1554
/* This block runs without a gap from 1554 to 1585, directly after IDS_SDO_CANNOTLOADRES; an id
   added there by counting on from 1553 would collide with it. */
#define IDS_SDO_NA_IMPORTVOICE          1555
#define IDS_SDO_NA_IMPORTFAX            1556
#define IDS_SDO_NA_RECORDCONFIRM        1557
#define IDS_SDO_NA_IMPORTCONFIRM        1558
#define IDS_SDO_NA_RECORDSPOKEN         1559
#define IDS_SDO_NA_IMPORTSPOKEN         1560
#define IDS_SDO_NA_DELETECONFIRM        1561
#define IDS_SDO_NA_APPRECORD            1562
#define IDS_SDO_NA_VOICERECORD          1563
#define IDS_SDO_NA_FAXRECORD            1564
#define IDS_SDO_NA_LISTRECORD           1565
#define IDS_SDO_NA_HELP                 1566
#define IDS_SDO_NA_LISTS                1567
#define IDS_SDO_NA_REFRESHLIST          1568
#define IDS_SDO_NA_PUMPLIST             1569
#define IDS_SDO_NA_ACTIVEAPP            1570
#define IDS_SDO_NA_NEWVOICE             1571
#define IDS_SDO_NA_NEWFAX               1572
#define IDS_SDO_NA_ITEMCHECK            1573
#define IDS_SDO_NA_COPYVOICE            1574
#define IDS_SDO_NA_COPYFAX              1575
#define IDS_SDO_NA_PASTEVOICE           1576
#define IDS_SDO_NA_PASTEFAX             1577
#define IDS_SDO_NA_RESOLVER             1578
#define IDS_SDO_NA_VOICEREFS            1579
#define IDS_SDO_NA_FAXREFS              1580
#define IDS_SDO_NA_USEDLISTS            1581
#define IDS_SDO_NA_SENDLISTS            1582
#define IDS_SDO_NA_COPYLIST             1583
#define IDS_SDO_NA_SERVERLISTS          1584
#define IDS_SDO_NA_LANGUAGEBLOCKS       1585

/* The check-box states of the soft list views */
#define IDB_SDO_CHECKSTATES         123

#endif
