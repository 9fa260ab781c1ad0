/* Ids of the test definitions of the group controls: the voice and fax item
   picker, radio buttons and a plain group. */
#ifndef ITEMTESTID_H
#define ITEMTESTID_H

#define ITM_PICKREC         30300
#define ITM_PICK_ALL        30301
#define ITM_PICK_DEFNEW     30302
#define ITM_PICK_NONENEW    30303
#define ITM_PICK_NEW        30304
#define ITM_PICK_FAX        30305
#define ITM_PICK_DISABLE    30306
#define ITM_PICKTEMPLATE    30310
#define ITM_RADIO           30307
#define ITM_RADIOTEMPLATE   30311
#define ITM_S_SECOND        30312

#define ITM_F_ITEM          30320
#define ITM_F_FLAG          30321
#define ITM_F_CHOICE        30322

#define ITM_C_GROUP         200
#define ITM_C_COMBO         201
#define ITM_C_ID            202
#define ITM_C_BUTTON        203
#define ITM_C_LABEL         204
#define ITM_C_DISABLE       205
#define ITM_C_RADIOS        300
#define ITM_C_RADIO1        301
#define ITM_C_RADIO2        302
#define ITM_C_RADIO3        303
#define ITM_C_STATUS        304
#define ITM_C_EDITS         310
#define ITM_C_EDIT1         311
#define ITM_C_EDIT2         312
#define ITM_C_LOCK          320

#endif
