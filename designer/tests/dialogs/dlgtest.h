// What the dialog tests share: reading and selecting a list box's lines,
// typing into a field, and the message boxes a dialog showed.
#pragma once

#include <qvtest/dialogdriver.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dlgtest {

// The list box's lines, in list order.
std::vector<std::string> Lines(HWND hList);
// Selects the line of exactly this text (the test fails when there is none).
void SelectLine(HWND hList, const std::string& text);
// Puts the caret on the line, selects it and sends the dialog the list's
// double click, as a double click on that line does.
void DoubleClickLine(HWND hDlg, int listId, const std::string& text);
// One step a test takes on an open dialog.
using Action = std::function<void(HWND hDlg)>;
Action Click(int buttonId);
Action SelectIn(int listId, std::vector<std::string> lines);
Action DoubleClickIn(int listId, std::string line);

// Replaces the field's text key by key.
void Type(HWND hEdit, const std::string& text);
// The texts of the records that are not of the dialog with this caption.
std::vector<std::string> BoxTexts(const std::vector<qvtest::BoxRecord>& records, const std::string& dialogCaption);

}  // namespace dlgtest
