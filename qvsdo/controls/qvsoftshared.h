// What the soft controls share: a window's text, the records of a list
// source, and a control's notification posted to its dialog.
#pragma once

#include <windows.h>

#include "qvafx.h"

class QvRecArray;
class QvSoftIntrfc;

CString SoftWindowText(HWND hWnd);
// The list of a list source, fetched from the session; null when it has none.
QvRecArray* SoftListOf(WORD wListCode);
// Posts the control's notification with the code to the dialog.
void PostSoftNotification(QvSoftIntrfc* pDlg, WORD wCtrlId, WORD wCode);
// Widens a combo box's drop-down list to its longest entry, never below
// the control's own width, so that every entry shows whole.
void FitDroppedWidthToItems(HWND hCombo);
