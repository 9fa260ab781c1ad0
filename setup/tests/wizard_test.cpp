// The system wizard's sheet: a new system as a wizard, a stored one in
// tabs, the order of the pages' checks and the caller's callback, help, and
// the pages' picture.
#include <winhelp/helplog.h>
#include <qvtest/helprecorder.h>

#include <qvtest/screenshot.h>

#include "wizardtest.h"

namespace {

using wizardtest::Box;
using wizardtest::Sheet;
using wizardtest::WizardRun;

// Shared with the wizard through the callback's void pointer. The answer is what the callback
// returns: 1 lets OK or Finish close the sheet, 0 keeps it open. One name is added for each call,
// so the vector's length is also the number of calls.
struct CallbackLog {
    int answer = 1;
    std::vector<std::string> names;  // the name of the system each call saw
};

// The user pointer must be a CallbackLog, because the cast cannot check it. The name is copied
// into a std::string, so the log stays valid after the wizard's system is gone.
int RecordingCallback(void* pUser, CSystemInfo* pSystem) {
    auto* log = static_cast<CallbackLog*>(pUser);
    log->names.push_back(static_cast<LPCSTR>(pSystem->m_strName));
    return log->answer;
}

// Built on CSystemInfo's own inequality operator, so it compares exactly the values that this
// operator compares.
bool SameSystem(const CSystemInfo& a, const CSystemInfo& b) {
    return !(a != b);
}

}  // namespace

// The host finds the wizard by its class name and creates it without knowing the constructor, so
// this covers the lookup, the creation and the type of the object. CreateObject hands ownership to
// the caller, which is why the object is deleted here.
TEST(SystemWizard, CreatedByItsRunTimeClass) {
    CRuntimeClass* runtime = CRuntimeClass::FromName("CSystemWizard");
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime, RUNTIME_CLASS(CSystemWizard));
    // 0xFFFF is the schema number MFC gives a class that is not declared serializable.
    EXPECT_EQ(runtime->m_wSchema, 0xFFFFu);
    EXPECT_EQ(CSystemWizard::_GetBaseClass(), RUNTIME_CLASS(CObject));
    CObject* object = runtime->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CSystemWizard)));
    EXPECT_EQ(object->GetRuntimeClass(), runtime);
    delete object;
}

// Walks the pages in order with Next, goes back once from the last page, and ends with Finish. The
// script runs inside run.Edit while the sheet is modal, so its checks see the live windows, and
// the checks after the call see what was written to the system.
TEST(SystemWizard, NewSystemRunsAsAWizardThroughTheFourPages) {
    CSystemInfo system;
    ASSERT_TRUE(system.IsEmpty());
    const std::string name = wizardtest::UniqueName("New");
    CallbackLog log;
    WizardRun run;
    const int result = run.Edit(
        system,
        [&](Sheet& sheet) {
            // The wizard keeps its title on every page, also going back.
            EXPECT_EQ(sheet.Title(), "[New system]");
            EXPECT_EQ(sheet.ActiveIndex(), 0);
            EXPECT_TRUE(sheet.Checked(IDC_LAN));
            // The list of entries is disabled as long as the LAN choice, preset for a new system,
            // is checked.
            EXPECT_FALSE(sheet.Enabled(IDC_ENTRIES));
            EXPECT_FALSE(sheet.Usable(wizardtest::kBack));
            EXPECT_TRUE(sheet.Usable(wizardtest::kNext));
            EXPECT_FALSE(sheet.Usable(wizardtest::kFinish));
            sheet.Press(wizardtest::kNext);

            ASSERT_EQ(sheet.ActiveIndex(), 1);
            EXPECT_EQ(sheet.Title(), "[New system]");
            EXPECT_TRUE(sheet.Usable(wizardtest::kBack));
            EXPECT_TRUE(sheet.Usable(wizardtest::kNext));
            EXPECT_FALSE(sheet.Usable(wizardtest::kFinish));
            // The button depends on the address field: disabled while the field is empty, enabled
            // once a text is in it.
            EXPECT_FALSE(sheet.Enabled(IDC_VERIFY_ADDRESS));
            sheet.Type(IDC_ADDRESS, "127.0.0.1");
            EXPECT_TRUE(sheet.Enabled(IDC_VERIFY_ADDRESS));
            sheet.Type(IDC_CONTACT, "Ada");
            sheet.Type(IDC_LOCATION, "Lab");
            sheet.Press(wizardtest::kNext);

            ASSERT_EQ(sheet.ActiveIndex(), 2);
            EXPECT_EQ(sheet.Title(), "[New system]");
            EXPECT_TRUE(sheet.Usable(wizardtest::kBack));
            EXPECT_TRUE(sheet.Usable(wizardtest::kNext));
            EXPECT_EQ(sheet.Text(IDC_SYSTEM_NAME), "127.0.0.1");  // the address offered as the name
            // Replaces the offered address, so that the name and the address differ in the checks
            // below and a mix-up of the two fields would show.
            sheet.Type(IDC_SYSTEM_NAME, name.c_str());
            sheet.Press(wizardtest::kNext);

            ASSERT_EQ(sheet.ActiveIndex(), 3);
            EXPECT_EQ(sheet.Title(), "[New system]");
            EXPECT_TRUE(sheet.Usable(wizardtest::kBack));
            EXPECT_FALSE(sheet.Usable(wizardtest::kNext));
            EXPECT_TRUE(sheet.Usable(wizardtest::kFinish));
            // Back and Next again without typing: the name given on the third page has to survive
            // the return, as the callback's log and the stored name confirm after Finish.
            sheet.Press(wizardtest::kBack);
            ASSERT_EQ(sheet.ActiveIndex(), 2);
            EXPECT_EQ(sheet.Title(), "[New system]");
            sheet.Press(wizardtest::kNext);
            ASSERT_EQ(sheet.ActiveIndex(), 3);
            // A new system starts with SSL for the login and password changes.
            EXPECT_TRUE(sheet.Checked(IDC_SSL_LOGIN));
            EXPECT_EQ(sheet.Text(IDC_SSL_PORT), "636");
            EXPECT_TRUE(sheet.Enabled(IDC_SSL_PORT));
            sheet.Press(wizardtest::kFinish);
        },
        &RecordingCallback, &log);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run.boxes, std::vector<Box>{});
    // Exactly one entry means that the callback ran once, at Finish, and not at the Next presses;
    // the entry also shows that it was given the typed name and not the address.
    EXPECT_EQ(log.names, std::vector<std::string>{name});
    EXPECT_STREQ(system.m_strName, name.c_str());
    EXPECT_STREQ(system.m_strServerAddress, "127.0.0.1");
    EXPECT_EQ(system.m_nConnectionType, 1);
    EXPECT_STREQ(system.m_strContactName, "Ada");
    EXPECT_STREQ(system.m_strLocation, "Lab");
    // Nothing was typed on the SSL page, so level 2 and port 636 are the new system's starting
    // values carried through the page unchanged.
    EXPECT_EQ(system.m_nSSLLevel, 2);
    EXPECT_EQ(system.m_nSSLPort, 636);
}

TEST(SystemWizard, StoredSystemOpensInTabsAndOkOnTheFirstTabKeepsTheOtherValues) {
    // The page stores the list's entry: the stored one must be in the list.
    wizardtest::PhonebookEntry entry("Office line");
    CSystemInfo stored = wizardtest::StoredSystem();
    stored.m_strPhonebookEntry = entry.Name().c_str();
    CSystemInfo system = stored;
    WizardRun run;
    const int result = run.Edit(system, [&](Sheet& sheet) {
        EXPECT_EQ(sheet.Title(), static_cast<LPCSTR>(stored.m_strName));
        EXPECT_TRUE(sheet.Usable(IDOK));
        EXPECT_TRUE(sheet.Usable(IDCANCEL));
        EXPECT_TRUE(sheet.Usable(IDHELP));
        EXPECT_FALSE(sheet.Usable(wizardtest::kNext));
        EXPECT_EQ(sheet.ActiveIndex(), 0);
        // The script never shows the other three tabs, so their values must come through OK
        // without the user having visited them.
        sheet.Type(IDC_DIALUP_USER, "changed");
        sheet.Press(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run.boxes, std::vector<Box>{});
    // The expected system is the stored one with the single edit applied, so a value lost or
    // altered on another page fails the comparison.
    CSystemInfo expected = stored;
    expected.m_strDialupUserName = "changed";
    EXPECT_TRUE(SameSystem(system, expected));
}

// In tabs the title stays the system's name on every tab, the tabs carry
// the pages' captions, and OK stays the button that Enter presses.
TEST(SystemWizard, StoredSystemKeepsItsNameAsTitleAndOkAsDefaultButtonOnEveryTab) {
    const CSystemInfo stored = wizardtest::StoredSystem();
    CSystemInfo system = stored;
    WizardRun run;
    const int result = run.Edit(system, [&](Sheet& sheet) {
        // The tab control belongs to the sheet and not to a page, so one handle serves for the
        // whole loop.
        HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet.Handle(), PSM_GETTABCONTROL, 0, 0));
        ASSERT_NE(tabs, nullptr);
        const char* captions[] = {"Connection", "Address/Contact", "Name/Comments", "SSL"};
        ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE(captions[page]);
            sheet.Show(page);
            EXPECT_EQ(sheet.Title(), static_cast<LPCSTR>(stored.m_strName));
            // Cleared for each tab: if the query failed, the label would stay empty and could not
            // pass with the text of the tab before.
            char label[64] = "";
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = label;
            item.cchTextMax = sizeof label;
            SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
            EXPECT_STREQ(label, captions[page]);
            // The reply packs two values: the high word says whether there is a default button,
            // the low word holds its id. Both are checked, since the id means nothing without the
            // flag.
            const LRESULT def = SendMessageA(sheet.Handle(), DM_GETDEFID, 0, 0);
            EXPECT_EQ(HIWORD(def), DC_HASDEFID);
            EXPECT_EQ(LOWORD(def), IDOK);
        }
        sheet.Press(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.boxes, std::vector<Box>{});
}

// Two pages hold a bad value at once: an empty name at index 2 and the port "abc" at index 3.
// Pressing OK from the first tab must stop at the lower index, so one box appears, the third page
// becomes active with the focus in its name field, and the port is not reported.
TEST(SystemWizard, RefusalOnPage3WithPage4AlsoRefusingActivatesPage3Only) {
    const CSystemInfo stored = wizardtest::StoredSystem();
    CSystemInfo system = stored;
    WizardRun run;
    CallbackLog log;
    const int result = run.Edit(
        system,
        [&](Sheet& sheet) {
            sheet.Show(2);
            sheet.Type(IDC_SYSTEM_NAME, "");
            sheet.Show(3);
            sheet.Type(IDC_SSL_PORT, "abc");
            sheet.Show(0);
            sheet.Press(IDOK);
            EXPECT_EQ(sheet.ActiveIndex(), 2);
            EXPECT_EQ(GetFocus(), GetDlgItem(sheet.Page(), IDC_SYSTEM_NAME));
            sheet.Press(IDCANCEL);
        },
        &RecordingCallback, &log);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.boxes, std::vector<Box>{wizardtest::Warning(IDS_ENTER_NAME)});
    // The pages' checks come before the caller's callback, so a refusal by a page means that the
    // callback is not called at all.
    EXPECT_TRUE(log.names.empty());
    EXPECT_TRUE(SameSystem(system, stored));
}

TEST(SystemWizard, RefusingCallbackKeepsTheSheetOpenAndTheCallersSystem) {
    const CSystemInfo stored = wizardtest::StoredSystem();
    CSystemInfo system = stored;
    CallbackLog log;
    // Zero is the refusing answer; the default of 1 would let OK close the sheet.
    log.answer = 0;
    WizardRun run;
    const int result = run.Edit(
        system,
        [&](Sheet& sheet) {
            sheet.Show(2);
            sheet.Type(IDC_SYSTEM_NAME, "Renamed");
            sheet.Press(IDOK);
            EXPECT_EQ(sheet.ActiveIndex(), 2);
            EXPECT_TRUE(IsWindowVisible(sheet.Handle()));
            // The refusal leaves the sheet running, so the script has to end it. Cancel is also
            // what makes the result 0.
            sheet.Press(IDCANCEL);
        },
        &RecordingCallback, &log);
    EXPECT_EQ(result, 0);
    // The callback already saw the new name, while the caller's system still equals the stored one
    // afterwards: the edit reaches the caller only when it is accepted.
    EXPECT_EQ(log.names, std::vector<std::string>{"Renamed"});
    EXPECT_TRUE(SameSystem(system, stored));
}

// The launcher's callback: a name already stored is refused with the
// repository's own message.
TEST(SystemWizard, TheRepositorysCallbackRefusesATakenName) {
    const CSystemInfo taken = wizardtest::StoredSystem();
    {
        // Stores the taken name and lets this repository go out of scope. The callback gets a
        // different object, created after the write, so the refusal does not rest on what this one
        // holds in memory.
        CSystemsRepository repository(CSystemInfo::appLauncher);
        ASSERT_TRUE(repository.Set(taken));
        ASSERT_TRUE(repository.Write());
    }
    CSystemInfo system = wizardtest::StoredSystem();
    // StoredSystem returns the same name on every call within a process, so without this line the
    // edited system would already bear the taken name before the script types it.
    system.m_strName = wizardtest::UniqueName("Other").c_str();
    const CSystemInfo before = system;
    CSystemsRepository repository(CSystemInfo::appLauncher);
    WizardRun run;
    const int result = run.Edit(
        system,
        [&](Sheet& sheet) {
            sheet.Show(2);
            // Typed on the name page, so the pages' own checks have nothing to object to and the
            // decision falls to the repository's callback.
            sheet.Type(IDC_SYSTEM_NAME, taken.m_strName);
            sheet.Press(IDOK);
            EXPECT_TRUE(IsWindowVisible(sheet.Handle()));
            sheet.Press(IDCANCEL);
        },
        &CSystemsRepository::IsNotExist, &repository);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    // The text contains the name, so it is spelled out here instead of being taken from the
    // wizard's string table with Warning.
    EXPECT_EQ(run.boxes[0].text, "A system named '" + std::string(taken.m_strName) +
                                     "' already exists. Please enter another name.");
    EXPECT_TRUE(SameSystem(system, before));
    // The stored list outlives the test, so the entry is deleted and the list written back;
    // without the write the deletion would stay in memory.
    CSystemsRepository cleanup(CSystemInfo::appLauncher);
    cleanup.DeleteByName(taken.m_strName);
    cleanup.Write();
}

TEST(SystemWizard, HelpPathFollowsHelpDir) {
    const struct {
        const char* helpDir;  // null: no value
        const char* path;
    } rows[] = {{nullptr, "qvdesk.hlp"}, {"C:\\Flowsmith\\Help\\", "C:\\Flowsmith\\Help\\qvdesk.hlp"}};
    // Declared outside the loop, so the machine's own value is read before the first row changes
    // it and put back after the last.
    wizardtest::HelpDirSetting setting;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        // Set before the wizard of this row is created. Without a value the path is the bare file
        // name; with one, the file name follows the directory directly, and the backslash between
        // them is the one that ends the setting.
        setting.Set(row.helpDir);
        CSystemInfo system;
        WizardRun run;
        EXPECT_EQ(run.Edit(system, [](Sheet& sheet) { sheet.Press(IDCANCEL); }), 0);
        EXPECT_EQ(run.helpPath, row.path);
    }
}

TEST(SystemWizard, HelpOnEachPageAsksForItsTopicInTheProc4Window) {
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    // GetTempPath returns a path that ends in a backslash, so the file name can be appended as it
    // is.
    lstrcatA(logPath, "qvsetup_help.log");
    // Requests left from an earlier run would upset the count of four.
    DeleteFileA(logPath);
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);
    wizardtest::HelpDirSetting setting;
    setting.Set("C:\\Flowsmith\\Help\\");
    CSystemInfo system = wizardtest::StoredSystem();
    WizardRun run;
    run.Edit(system, [&](Sheet& sheet) {
        for (int page = 0; page < 4; ++page) {
            sheet.Show(page);
            // A failed assertion leaves only the script, not the test. WizardRun::Edit then
            // cancels the open sheet, and the cleanup below still runs.
            ASSERT_TRUE(qvtest::StartHelpRecorder());
            sheet.Press(IDHELP);
        }
        sheet.Press(IDCANCEL);
    });
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    const std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
    DeleteFileA(logPath);
    // In page order; the fourth page shares the topic of the first.
    const char* topics[] = {"20001", "20002", "20003", "20001"};
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(requests[i], (winhelp::HelpRequest{"C:\\Flowsmith\\Help\\qvdesk.hlp", "proc4", "HELP_CONTEXT", topics[i]}));
    }
    EXPECT_EQ(run.boxes, std::vector<Box>{});
}

// Each page on the display, its picture compared with the bitmap's pixels
// where its picture control lies.
TEST(SystemWizard, PagesScreenshot) {
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    const char* names[] = {"wizard_page1_connection", "wizard_page2_address", "wizard_page3_name", "wizard_page4_ssl"};
    // In page order; the fourth page uses the same control id as the first. The id is looked up on
    // the active page, so the two do not clash.
    const int pictures[] = {IDC_PICTURE_1, IDC_PICTURE_2, IDC_PICTURE_3, IDC_PICTURE_1};
    CSystemInfo system = wizardtest::StoredSystem();
    system.m_nConnectionType = 2;
    WizardRun run;
    run.Edit(system, [&](Sheet& sheet) {
        // The pixels are read from the screen itself, so a window lying over the sheet would be
        // compared in its place.
        SetForegroundWindow(sheet.Handle());
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE(names[page]);
            sheet.Show(page);
            // The script holds up the sheet's message loop, so the painting is forced to finish
            // here, before the picture is saved and the pixels are read.
            RedrawWindow(sheet.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            EXPECT_FALSE(qvtest::SaveScreenshot(names[page], sheet.Handle()).empty());

            // Loaded with the default colour mapping, which replaces the standard button greys
            // with the current system colours. The comparison therefore holds when the page shows
            // its bitmap mapped in the same way.
            HBITMAP mapped = CreateMappedBitmap(GetModuleHandleA("qvsetup.dll"), IDB_WIZARD, 0, nullptr, 0);
            ASSERT_NE(mapped, nullptr);
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(memory, mapped);
            RECT rect;
            // Screen coordinates, which fit the DC of the whole screen. The bitmap starts at 0,0,
            // so the control's corner is subtracted: with left at 200, the screen's x of 203 is
            // the bitmap's x of 3.
            GetWindowRect(GetDlgItem(sheet.Page(), pictures[page]), &rect);
            int differing = 0, compared = 0;
            for (int y = rect.top; y < rect.bottom; y += 3)
                for (int x = rect.left; x < rect.right; x += 3, ++compared)
                    if (GetPixel(screen, x, y) != GetPixel(memory, x - rect.left, y - rect.top))
                        ++differing;
            // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
            // first.
            SelectObject(memory, old);
            DeleteDC(memory);
            ReleaseDC(nullptr, screen);
            DeleteObject(mapped);
            // Guards against an empty or tiny control, for which zero differences would prove
            // nothing. Every third pixel is taken both ways: 100 by 100 pixels give 34 * 34 = 1156
            // samples and pass, 90 by 90 give 900 and fail.
            EXPECT_GT(compared, 1000);
            EXPECT_EQ(differing, 0);
        }
        sheet.Press(IDCANCEL);
    });
}

// The wizard of a new system on the display: its title on the first and the
// last page.
TEST(SystemWizard, NewSystemWizardScreenshot) {
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    CSystemInfo system;
    WizardRun run;
    run.Edit(system, [&](Sheet& sheet) {
        SetForegroundWindow(sheet.Handle());
        EXPECT_EQ(sheet.Title(), "[New system]");
        // RDW_FRAME adds the window's frame to the redraw, because the title bar is what this
        // picture is meant to show.
        RedrawWindow(sheet.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_FALSE(qvtest::SaveScreenshot("wizard_new_page1", sheet.Handle()).empty());
        // Moves through the pages by index instead of pressing Next, with no address or name typed
        // on the way.
        for (int page = 1; page < 4; ++page)
            sheet.Show(page);
        EXPECT_EQ(sheet.Title(), "[New system]");
        RedrawWindow(sheet.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_FALSE(qvtest::SaveScreenshot("wizard_new_page4", sheet.Handle()).empty());
        sheet.Press(IDCANCEL);
    });
}
