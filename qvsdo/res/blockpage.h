/* The size of a block property page in dialog units, shared by the pages'
   templates so that every sheet keeps one size. */
#ifndef BLOCKPAGE_H
#define BLOCKPAGE_H

#define BLOCKPAGE_CX        280
#define BLOCKPAGE_CY        160
#define BLOCKPAGE_STYLE     DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION

/* An item picker on one row at y: its label, the item list, the item's ID
   (shown, not edited) and the button that edits the item, the last three
   at the page's right edge. The list takes what is left, which must show
   "<default system prompt>" whole when that is the choice. */
#define BPAGE_PICKER(label, labelid, combo, idlabel, idshow, idtext, edit, y) \
    LTEXT label, labelid, 7, (y) + 2, 86, 8, WS_GROUP \
    CONTROL "", combo, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 94, y, BLOCKPAGE_CX - 180, 90 \
    LTEXT "ID", idlabel, BLOCKPAGE_CX - 82, (y) + 2, 10, 8 \
    CONTROL idtext, idshow, "Edit", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, BLOCKPAGE_CX - 70, y, 24, 12 \
    PUSHBUTTON "Edit...", edit, BLOCKPAGE_CX - 42, (y) - 1, 35, 14

/* A count: label, edit and its up-down, which follows the edit and takes it
   as its buddy. */
#define BPAGE_COUNT(label, labelid, editid, spin, spinid, x, y) \
    LTEXT label, labelid, 7, (y) + 2, (x) - 9, 8, WS_GROUP \
    EDITTEXT editid, x, y, 30, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP \
    CONTROL spin, spinid, "msctls_updown32", UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS, \
        (x) + 30, y, 10, 12

#define BPAGE_RADIO1(text, id, x, y, w) CONTROL text, id, "Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, x, y, w, 10
#define BPAGE_RADIO(text, id, x, y, w)  CONTROL text, id, "Button", BS_AUTORADIOBUTTON, x, y, w, 10
#define BPAGE_CHECK(text, id, x, y, w)  CONTROL text, id, "Button", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, x, y, w, 10
#define BPAGE_LIST(id, x, y, w)         CONTROL "", id, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, x, y, w, 90

#endif
