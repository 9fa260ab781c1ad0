/* String ids of the soft framework's texts; read by windres too. */
#ifndef QVSDOID_H
#define QVSDOID_H

#define IDS_SDO_NEWSTATEMENTARRAY   1512
#define IDS_SDO_NEWWORDARRAY        1513
#define IDS_SDO_NEWSECTIONARRAY     1514
#define IDS_SDO_NEWREFERENCES       1528
#define IDS_SDO_NEWDATA             1532
#define IDS_SDO_NEWVERIFICATION     1533
#define IDS_SDO_NEWSOFTCONTROL      1534
#define IDS_SDO_NEWDLGDATALINK      1535
#define IDS_SDO_NEWNOTIFICATION     1536
#define IDS_SDO_CANNOTLOADRES       1553

#endif
