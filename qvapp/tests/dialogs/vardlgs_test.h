// Helpers of the variable and structure dialog tests: a program with a
// structure type, and the driving of dialogs by messages.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <qvvif.h>

#include <string>
#include <vector>

#include "model/dttype.h"
#include "modeltest.h"
#include "qvtest/dialogdriver.h"

namespace vardlgtest {

// The variable picker's caption.
inline constexpr char PICKER[] = "Select Next Block";

// Sends the command of a button, visible or hidden, as its click does.
inline void Press(HWND hDlg, int id)
{
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

inline std::vector<std::string> Lines(HWND hDlg, int listId)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(hDlg, listId);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

inline std::string SelectedText(HWND hDlg, int listId)
{
    HWND list = GetDlgItem(hDlg, listId);
    const int index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    if (index < 0)
        return "<none>";
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Selects the first line beginning with the text, as a click does; false
// when there is none.
inline bool Select(HWND hDlg, int listId, const std::string& prefix)
{
    HWND list = GetDlgItem(hDlg, listId);
    const int index = static_cast<int>(SendMessageA(list, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>(prefix.c_str())));
    if (index < 0)
        return false;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    return true;
}

inline void DoubleClick(HWND hDlg, int listId)
{
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, listId)));
}

inline void SetText(HWND hDlg, int id, const char* text) { SetDlgItemTextA(hDlg, id, text); }
inline std::string Text(HWND hDlg, int id) { return qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, id)); }
inline bool Enabled(HWND hDlg, int id) { return IsWindowEnabled(GetDlgItem(hDlg, id)) != FALSE; }
inline bool Shown(HWND hDlg, int id) { return IsWindowVisible(GetDlgItem(hDlg, id)) != FALSE; }
// A modal dialog that ended is hidden before its loop returns.
inline bool Ended(HWND hDlg) { return IsWindowVisible(hDlg) == FALSE; }

// Sets the machine's program folder, or removes it given null (tests that
// do so hold the settings lock).
inline void SetProgDir(const std::string* value)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (value != nullptr)
        RegSetValueExA(key, "ProgDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                       static_cast<DWORD>(value->size() + 1));
    else
        RegDeleteValueA(key, "ProgDir");
    RegCloseKey(key);
}

// The texts of the message boxes a driver answered (dialogs with a caption
// other than the empty one and "Error" are left out).
inline std::vector<std::string> BoxTexts(const qvtest::DialogDriver& driver)
{
    std::vector<std::string> texts;
    for (const qvtest::BoxRecord& r : driver.Records()) {
        if (r.caption.empty() || r.caption == "Error" || r.caption == "Flowsmith")
            texts.push_back(r.text);
    }
    return texts;
}

class VarDialogTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Without the system variables, the lists hold only the test's own.
        if (!m_bSystemVariables) {
            delete m_pProgram;
            m_pProgram = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        }
        SetCurrentProgram(m_pProgram);
    }

    bool m_bSystemVariables = false;

    // A fresh program whose dialogs load from "qvdlg.dll", as the designer's
    // do: the dialog module is taken when the program is made.
    void UseDialogModule()
    {
        g_Model.pszDialogModule = "qvdlg.dll";
        delete m_pProgram;
        m_pProgram = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        ASSERT_NE(m_pProgram->m_pDialogModule, nullptr);
        SetCurrentProgram(m_pProgram);
    }

    // A user structure "Rec" of the given members (name, type), one string member of 10.
    StructType* MakeStruct(const char* name, const std::vector<std::pair<const char*, int>>& members)
    {
        StructType* s = NewStructureType(name, 0, 0, m_pProgram, 0);
        EXPECT_NE(s, nullptr);
        uint64_t masks = 0;
        int position = 0;
        for (const auto& m : members) {
            StructMember* p = NewStructMember(m.first, m.second, m.second == 6 ? 10 : 1, s);
            InsertMemberAt(position++, &s->FstMem, p);
            AddTypeToMask(&masks, m.second, m_pProgram);
        }
        s->Allowed1 = static_cast<uint32_t>(masks);
        s->Allowed2 = static_cast<uint32_t>(masks >> 32);
        return s;
    }

    // A variable of any type (user structures too), with an element count.
    Symbol* Var(const char* name, int type, int count = 0, int size = 1, int scope = 0)
    {
        Symbol record;
        InitSymbol(&record, name, size, type, 1, 0, scope, count, 0);
        SetSymbolStructFlag(&record, type);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        return AddSymbolNode(&record, type, 1, m_pProgram, nullptr);
    }

    Symbol* Find(const char* name, int type)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        return FindSymbol(name, type, m_pProgram);
    }
};

}  // namespace vardlgtest
