// The columns of a report list view that cut their header or one of their
// texts: a header needs its text and the header's margins, an item its text
// and a few pixels beside it in its label's place (after the images of
// column 0).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

inline std::vector<std::string> CutColumns(HWND hList)
{
    std::vector<std::string> cut;
    HWND hHeader = ListView_GetHeader(hList);
    const int nColumns = Header_GetItemCount(hHeader);
    HDC dc = GetDC(hHeader);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hHeader, WM_GETFONT, 0, 0)));
    char text[260];
    for (int c = 0; c < nColumns; ++c) {
        HDITEMA header = {};
        header.mask = HDI_TEXT;
        header.pszText = text;
        header.cchTextMax = sizeof text;
        text[0] = '\0';
        SendMessageA(hHeader, HDM_GETITEMA, c, reinterpret_cast<LPARAM>(&header));
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        const int nWidth = ListView_GetColumnWidth(hList, c);
        if (nWidth < size.cx + 6 * GetSystemMetrics(SM_CXEDGE))
            cut.push_back("header " + std::string(text) + " (" + std::to_string(size.cx) + " in " +
                          std::to_string(nWidth) + ")");
        for (int i = 0; i < ListView_GetItemCount(hList); ++i) {
            LVITEMA item = {};
            item.iSubItem = c;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            text[0] = '\0';
            SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
            const int nText =
                static_cast<int>(SendMessageA(hList, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
            RECT label = {};
            label.top = c;
            label.left = LVIR_LABEL;
            SendMessageA(hList, LVM_GETSUBITEMRECT, i, reinterpret_cast<LPARAM>(&label));
            if (label.right - label.left < nText + 6)
                cut.push_back("item " + std::string(text) + " (" + std::to_string(nText) + " in " +
                              std::to_string(label.right - label.left) + ")");
        }
    }
    SelectObject(dc, old);
    ReleaseDC(hHeader, dc);
    return cut;
}

// The entries of a combo box whose text is wider than nWidth pixels in its
// font, each with its width.
inline std::vector<std::string> EntriesWiderThan(HWND hCombo, int nWidth)
{
    std::vector<std::string> cut;
    HDC dc = GetDC(hCombo);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hCombo, WM_GETFONT, 0, 0)));
    char text[260];
    for (int i = 0; i < static_cast<int>(SendMessageA(hCombo, CB_GETCOUNT, 0, 0)); ++i) {
        text[0] = '\0';
        if (SendMessageA(hCombo, CB_GETLBTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof text))
            continue;
        SendMessageA(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        if (size.cx > nWidth)
            cut.push_back(std::string(text) + " (" + std::to_string(size.cx) + " in " + std::to_string(nWidth) + ")");
    }
    SelectObject(dc, old);
    ReleaseDC(hCombo, dc);
    return cut;
}

// The entries of a drop-down combo box that its dropped list cuts: the
// dropped width less the list's frame, the items' margins and the scroll bar.
inline std::vector<std::string> CutComboEntries(HWND hCombo)
{
    return EntriesWiderThan(hCombo, static_cast<int>(SendMessageA(hCombo, CB_GETDROPPEDWIDTH, 0, 0)) -
                                        4 * GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXVSCROLL));
}

// The entries of a drop-down list combo box that its closed field would cut
// when chosen: the field's item rectangle less the margin the box draws
// its text with.
inline std::vector<std::string> CutClosedEntries(HWND hCombo)
{
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(hCombo, &info))
        return {"no combo box information"};
    return EntriesWiderThan(hCombo, info.rcItem.right - info.rcItem.left - 2 * GetSystemMetrics(SM_CXEDGE));
}
