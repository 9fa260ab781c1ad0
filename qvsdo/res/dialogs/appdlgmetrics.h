/* Dialog metrics shared by the templates of the application dialogs, in
   dialog units: margins, row pitch, control heights and the button column
   or row. Templates place their controls with these so that all the
   dialogs line up. Read by windres only. */
#ifndef APPDLGMETRICS_H
#define APPDLGMETRICS_H

#define ADLG_MARGIN     7
#define ADLG_ROW        16      /* pitch of label/edit rows */
#define ADLG_EDIT_H     12
#define ADLG_LABEL_H    8
#define ADLG_LABEL_DY   2       /* a label's text sits level with its edit */
#define ADLG_CHECK_H    10
#define ADLG_BTN_W      50
#define ADLG_BTN_H      14
#define ADLG_BTN_GAP    4

/* The button row of a dialog w wide and h high: Help rightmost, then
   Cancel, then OK. */
#define ADLG_BTN_Y(h)   ((h) - ADLG_MARGIN - ADLG_BTN_H)
#define ADLG_BTN3_X(w)  ((w) - ADLG_MARGIN - ADLG_BTN_W)
#define ADLG_BTN2_X(w)  (ADLG_BTN3_X(w) - ADLG_BTN_GAP - ADLG_BTN_W)
#define ADLG_BTN1_X(w)  (ADLG_BTN2_X(w) - ADLG_BTN_GAP - ADLG_BTN_W)

/* The column of buttons at the right of a dialog w wide; row n from the top. */
#define ADLG_COL_X(w)   ((w) - ADLG_MARGIN - ADLG_BTN_W)
#define ADLG_COL_Y(n)   (ADLG_MARGIN + (n) * (ADLG_BTN_H + ADLG_BTN_GAP))

#define ADLG_STYLE      DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
#define ADLG_PAGE_STYLE DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION
#define ADLG_FONT       FONT 8, "MS Sans Serif"

#define ADLG_OK_CANCEL_HELP(w, h) \
    DEFPUSHBUTTON "OK", IDOK, ADLG_BTN1_X(w), ADLG_BTN_Y(h), ADLG_BTN_W, ADLG_BTN_H, WS_GROUP \
    PUSHBUTTON "Cancel", IDCANCEL, ADLG_BTN2_X(w), ADLG_BTN_Y(h), ADLG_BTN_W, ADLG_BTN_H \
    PUSHBUTTON "&Help", IDHELP, ADLG_BTN3_X(w), ADLG_BTN_Y(h), ADLG_BTN_W, ADLG_BTN_H

/* Row pieces: a label level with an edit at row y, an edit, a read-only edit. */
#define ADLG_LABEL(text, id, x, y, w) LTEXT text, id, x, (y) + ADLG_LABEL_DY, w, ADLG_LABEL_H
#define ADLG_EDIT(id, x, y, w) EDITTEXT id, x, y, w, ADLG_EDIT_H, ES_AUTOHSCROLL
#define ADLG_SHOW(id, x, y, w) EDITTEXT id, x, y, w, ADLG_EDIT_H, ES_AUTOHSCROLL | ES_READONLY

/* The file dialogs over the server's application list: the list, the file
   name, the application ID and the volume, with a caption of its own. */
#define ADLG_FILE_W     320
#define ADLG_FILE_H     196
#define ADLG_FILE_BODY \
    CONTROL "ListView1", 2008, "SysListView32", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, \
        ADLG_MARGIN, ADLG_MARGIN, ADLG_FILE_W - 2 * ADLG_MARGIN, 114 \
    ADLG_LABEL("File &name", 101, ADLG_MARGIN, 128, 60) \
    ADLG_EDIT(102, 72, 128, ADLG_FILE_W - 72 - ADLG_MARGIN) \
    ADLG_LABEL("Application &ID", 103, ADLG_MARGIN, 128 + ADLG_ROW, 60) \
    ADLG_EDIT(2009, 72, 128 + ADLG_ROW, 40) \
    ADLG_LABEL("&Volume ID", 104, 130, 128 + ADLG_ROW, 44) \
    CONTROL "ComboBox1", 105, "ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 176, 128 + ADLG_ROW, 60, 80 \
    ADLG_OK_CANCEL_HELP(ADLG_FILE_W, ADLG_FILE_H)

#endif
