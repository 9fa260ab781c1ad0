// Dialog metrics shared by every template of the module, in dialog units:
// margins, row pitch, control heights and the button row at the bottom
// right. Templates place their rows with these so that all dialogs line up.
#pragma once

#define DLG_MARGIN 7
#define DLG_GROUP_INSET 7   // left inset of controls inside a group box
#define DLG_GROUP_TOP 13    // first row below a group box's title
#define DLG_ROW 16          // pitch of label/edit rows
#define DLG_CHECK_ROW 13    // pitch of check-box and radio rows
#define DLG_EDIT_H 12
#define DLG_LABEL_H 8
#define DLG_CHECK_H 10
#define DLG_PICK_W 16       // "..." buttons beside an edit

#define DLG_BTN_W 50
#define DLG_BTN_H 14
#define DLG_BTN_GAP 4

// The button row of a dialog w wide and h high: Help rightmost, then Cancel,
// then the default button; a divider above it.
#define DLG_BTN_Y(h) ((h) - DLG_MARGIN - DLG_BTN_H)
#define DLG_BTN3_X(w) ((w) - DLG_MARGIN - DLG_BTN_W)
#define DLG_BTN2_X(w) (DLG_BTN3_X(w) - DLG_BTN_GAP - DLG_BTN_W)
#define DLG_BTN1_X(w) (DLG_BTN2_X(w) - DLG_BTN_GAP - DLG_BTN_W)
#define DLG_DIVIDER_Y(h) (DLG_BTN_Y(h) - 9)

#define DLG_STYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
#define DLG_FONT FONT 8, "MS Sans Serif"

#define DLG_DIVIDER(w, h) \
    CONTROL "", -1, "BorShade", BSS_HDIP | WS_CHILD | WS_VISIBLE, DLG_MARGIN, DLG_DIVIDER_Y(h), (w) - 2 * DLG_MARGIN, 4

// "Done" (the default), "Cancel" and "Help", as the model's forms have them.
#define DLG_DONE_CANCEL_HELP(w, h) \
    DLG_DIVIDER(w, h) \
    CONTROL "Done", IDOK, "BorBtn", BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, \
        DLG_BTN1_X(w), DLG_BTN_Y(h), DLG_BTN_W, DLG_BTN_H \
    CONTROL "Cancel", IDCANCEL, "BorBtn", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, \
        DLG_BTN2_X(w), DLG_BTN_Y(h), DLG_BTN_W, DLG_BTN_H \
    CONTROL "Help", IDHELP, "BorBtn", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, \
        DLG_BTN3_X(w), DLG_BTN_Y(h), DLG_BTN_W, DLG_BTN_H

// "OK" (the default) and "Cancel" at the right.
#define DLG_OK_CANCEL(w, h) \
    DLG_DIVIDER(w, h) \
    CONTROL "OK", IDOK, "BorBtn", BS_DEFPUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, \
        DLG_BTN2_X(w), DLG_BTN_Y(h), DLG_BTN_W, DLG_BTN_H \
    CONTROL "Cancel", IDCANCEL, "BorBtn", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, \
        DLG_BTN3_X(w), DLG_BTN_Y(h), DLG_BTN_W, DLG_BTN_H

// Row pieces: a label whose text sits level with an edit at row y, the edit,
// a read-only edit for texts the code shows, a "..." button, a check box and
// a radio button.
#define DLG_LABEL(text, id, x, y, w) \
    CONTROL text, id, "BorStatic", SS_LEFT | WS_CHILD | WS_VISIBLE | WS_GROUP, x, (y) + 2, w, DLG_LABEL_H
#define DLG_EDIT(id, x, y, w) \
    CONTROL "", id, "Edit", ES_LEFT | ES_AUTOHSCROLL | WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, DLG_EDIT_H, \
        WS_EX_CLIENTEDGE
#define DLG_SHOW(id, x, y, w) \
    CONTROL "", id, "Edit", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, \
        DLG_EDIT_H, WS_EX_CLIENTEDGE
#define DLG_PICK(id, x, y) \
    CONTROL "...", id, "BorBtn", BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, DLG_PICK_W, DLG_EDIT_H
#define DLG_CHECK(text, id, x, y, w) \
    CONTROL text, id, "BorCheck", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, DLG_CHECK_H
#define DLG_RADIO(text, id, x, y, w, more) \
    CONTROL text, id, "BorRadio", BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE | more, x, y, w, DLG_CHECK_H
