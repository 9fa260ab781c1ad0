/*
 * Drives an open dialog by sending window messages straight to its controls, with no mouse or
 * keyboard. The Action makers only store what to do; the work happens when the action is called
 * with the dialog's handle, and lines are looked up by text at that moment. Messages are sent, not
 * posted, so the dialog has handled a step before the next begins.
 */
#include "dlgtest.h"

#include <gtest/gtest.h>

namespace dlgtest {

std::vector<std::string> Lines(HWND hList)
{
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // One more than the length, for the terminating zero that LB_GETTEXT writes. The reported
        // length may exceed the real one, so the line is cut at the first zero.
        std::string line(static_cast<size_t>(SendMessageA(hList, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
        line.resize(line.find('\0'));
        lines.push_back(line);
    }
    return lines;
}

namespace {

int LineIndex(HWND hList, const std::string& text)
{
    // Starting at -1 searches the whole list; the match ignores case and the first one wins. A
    // miss fails the test but still returns a negative index, which callers must check.
    const int index =
        static_cast<int>(SendMessageA(hList, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text.c_str())));
    EXPECT_GE(index, 0) << "no line \"" << text << "\"";
    return index;
}

}  // namespace

void SelectLine(HWND hList, const std::string& text)
{
    const int index = LineIndex(hList, text);
    if (index < 0)
        return;
    // LB_SETSEL works only on multiple-selection lists and LB_SETCURSEL only on single ones. The
    // former adds to the selection, so SelectIn can mark several lines.
    if ((GetWindowLongA(hList, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0)
        SendMessageA(hList, LB_SETSEL, TRUE, index);
    else
        SendMessageA(hList, LB_SETCURSEL, index, 0);
}

void DoubleClickLine(HWND hDlg, int listId, const std::string& text)
{
    HWND hList = GetDlgItem(hDlg, listId);
    const int index = LineIndex(hList, text);
    if (index < 0)
        return;
    // In a multiple-selection list only the caret moves; lines selected earlier stay selected.
    if ((GetWindowLongA(hList, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0)
        SendMessageA(hList, LB_SETCARETINDEX, index, FALSE);
    else
        SendMessageA(hList, LB_SETCURSEL, index, 0);
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), reinterpret_cast<LPARAM>(hList));
}

Action Click(int buttonId)
{
    return [buttonId](HWND hDlg) { SendMessageA(GetDlgItem(hDlg, buttonId), BM_CLICK, 0, 0); };
}

Action SelectIn(int listId, std::vector<std::string> lines)
{
    return [listId, lines](HWND hDlg) {
        for (const std::string& line : lines)
            SelectLine(GetDlgItem(hDlg, listId), line);
    };
}

Action DoubleClickIn(int listId, std::string line)
{
    return [listId, line](HWND hDlg) { DoubleClickLine(hDlg, listId, line); };
}

void Type(HWND hEdit, const std::string& text)
{
    SetWindowTextA(hEdit, "");
    // Sent as characters so the field's own key handling and limits apply. The cast stops
    // characters above 127 from being sign-extended.
    for (char c : text)
        SendMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(c), 0);
}

std::vector<std::string> BoxTexts(const std::vector<qvtest::BoxRecord>& records, const std::string& dialogCaption)
{
    std::vector<std::string> texts;
    for (const auto& record : records)
        if (record.caption != dialogCaption)
            texts.push_back(record.text);
    return texts;
}

}  // namespace dlgtest
