// What the wizard's tests share: the test program plays the host (an MFC
// program named "Flowsmith" that creates the wizard by its exports), drives
// the sheet with messages as a user would, and records every message box.
#pragma once

#include <mfc/afxdlgs.h>
#include <qvinfo/qvinfo.h>
#include <qvsetup/systemwizard.h>

#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>

#include <functional>
#include <string>
#include <vector>

#include "resource.h"

namespace wizardtest {

// The wizard's sheet buttons.
constexpr int kBack = 0x3023;
constexpr int kNext = 0x3024;
constexpr int kFinish = 0x3025;

struct Box {
    std::string text;
    UINT icon;
    bool operator==(const Box& o) const { return text == o.text && icon == o.icon; }
};
std::ostream& operator<<(std::ostream& os, const Box& box);

// A message of the wizard's string table, as its box shows it.
std::string Message(UINT id);
Box Warning(UINT id);
Box Information(UINT id);

// The sheet as the script sees it: its window and what a user does to it.
class Sheet {
public:
    explicit Sheet(HWND hSheet) : m_hSheet(hSheet) {}
    HWND Handle() const { return m_hSheet; }
    std::string Title() const;
    HWND Page() const;  // the active page
    int ActiveIndex() const;
    void Show(int index) const;  // a click on the page's tab
    // A button of the sheet (OK, Cancel, Help, Back, Next, Finish).
    void Press(int id);
    bool Usable(int id) const;  // visible and enabled
    // On the active page.
    void Click(int id) const;  // BM_CLICK: radios, buttons
    void Type(int id, const char* text) const;
    std::string Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;
    // Dispatches this thread's messages until the control is enabled; false
    // when it was not within a minute (only a hang takes that long).
    bool AwaitEnabled(int id) const;
    bool Closed() const { return m_bClosed; }

private:
    HWND m_hSheet;
    bool m_bClosed = false;
};

// Runs CSystemWizard::Edit with a script for the sheet; every other box is
// recorded and answered with its default button. A script that leaves the
// sheet open fails the test, and the sheet is cancelled.
class WizardRun {
public:
    using Script = std::function<void(Sheet&)>;
    int Edit(CSystemInfo& system, Script script, CSystemWizard::TAcceptCallback pfnAccept = nullptr,
             void* pUser = nullptr);
    std::vector<Box> boxes;
    std::string helpPath;
    // Another dialog than a message box (the phonebook's entry dialog):
    // called before it is recorded; answers as a DialogDriver handler.
    std::function<int(HWND, const qvtest::BoxRecord&)> onOtherDialog;
};

// A phonebook entry of the dial-up stand-in for the test's length.
class PhonebookEntry {
public:
    explicit PhonebookEntry(const std::string& base);
    ~PhonebookEntry();
    void Remove();
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// A stored system with every value set, its name unique to the process.
CSystemInfo StoredSystem();
// A name unique to the test process.
std::string UniqueName(const std::string& base);

// The "HelpDir" setting, put back as it was at the end.
class HelpDirSetting {
public:
    HelpDirSetting();
    ~HelpDirSetting();
    void Set(const char* value);  // null removes it

private:
    bool m_bHad;
    std::string m_previous;
};

}  // namespace wizardtest
