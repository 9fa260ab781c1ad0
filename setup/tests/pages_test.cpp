// The wizard's pages: the connection and the server's address, the name
// and the SSL settings, each driven through a stored system's tabbed sheet.
#include <winsock2.h>

#include <qvtest/importhook.h>

#include "wizardtest.h"

#include <string>

namespace {

using wizardtest::Box;
using wizardtest::Sheet;
using wizardtest::WizardRun;

bool IsDotted(const std::string& text) {
    return !text.empty() && inet_addr(text.c_str()) != INADDR_NONE;
}

// Points one import of qvsetup.dll at a replacement for the object's life.
class SetupImportPatch {
public:
    // FindImportEntry's result is the slot through which qvsetup.dll calls the function. With a
    // null slot both constructor and destructor do nothing.
    SetupImportPatch(const char* dll, const char* function, void* replacement)
        : m_entry(qvtest::FindImportEntry(GetModuleHandleA("qvsetup.dll"), dll, function)), m_original(nullptr) {
        if (m_entry)
            m_original = Swap(replacement);
    }
    ~SetupImportPatch() {
        if (m_entry)
            Swap(m_original);
    }
    // To be asserted after construction: an inactive patch changes nothing, and the test would run
    // against the real function.
    bool Active() const { return m_entry != nullptr; }

private:
    // Puts a value in the import slot and hands back the one it replaced, which is how the
    // destructor restores the original. The slot is made writable for the write alone.
    void* Swap(void* value) {
        DWORD old = 0;
        VirtualProtect(m_entry, sizeof(void*), PAGE_READWRITE, &old);
        void* previous = *m_entry;
        *m_entry = value;
        // VirtualProtect fails without a place for the previous protection, so old is passed again
        // although its new value is not used.
        VirtualProtect(m_entry, sizeof(void*), old, &old);
        return previous;
    }
    void** m_entry;
    void* m_original;
};

// WSAStartup returns its error code directly, unlike the look-up functions, which leave theirs to
// WSAGetLastError.
int WSAAPI SocketsNotReady(WORD, LPWSADATA) {
    return WSASYSNOTREADY;
}

// Fails as gethostbyaddr does: a null result, with the reason left as the thread's last socket
// error.
hostent* WSAAPI NoHostForAddress(const char*, int, int) {
    WSASetLastError(WSANO_DATA);
    return nullptr;
}

// What the wizard posts from a thread other than the sheet's: a look-up's
// answer to its page, which is then in the sheet's queue.
DWORD g_sheetThread = 0;
// Owned by the test that installs PostNoted, which sets it before the sheet runs and clears it
// before closing the handle.
HANDLE g_postedFromAnotherThread = nullptr;

BOOL WINAPI PostNoted(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is posted before the event is set. Whoever sees the event can therefore rely on
    // the message having been queued already, which DispatchUntil's last loop needs.
    const BOOL posted = PostMessageA(hWnd, message, wParam, lParam);
    // The sheet's own posts do not count, or the event could be set before any look-up had
    // answered.
    if (GetCurrentThreadId() != g_sheetThread)
        SetEvent(g_postedFromAnotherThread);
    return posted;
}

// Dispatches the sheet thread's messages until the event is set, then those
// already in the queue; false when it was not set within a minute (only a
// hang takes that long).
bool DispatchUntil(HANDLE event) {
    // Elapsed time is taken as an unsigned difference, which stays right when the tick count wraps
    // round to 0.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // The queue is emptied before each wait, because MsgWaitForMultipleObjects wakes for new
        // input and not for messages that an earlier call has already seen.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const DWORD waited = GetTickCount() - start;
        // The event is looked at before the time limit, so an answer that arrives in the last
        // moment still counts.
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0)
            break;
        if (waited >= 60000)
            return false;
        // Wakes for the event or for any message, and waits no longer than what is left of the
        // minute: after 10000 ms at most 50000 more.
        MsgWaitForMultipleObjects(1, &event, FALSE, 60000 - waited, QS_ALLINPUT);
    }
    MSG msg;
    // The answer may have been posted after the loop above last found the queue empty. This second
    // pass handles it before the caller reads the page.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace

// The ids are written as numbers, so that renumbering a string in resource.h without its text, or
// the reverse, fails here.
TEST(WizardMessages, TextsAreTheSystemsOwn) {
    const struct {
        UINT id;
        const char* text;
    } rows[] = {
        {20001, "Please enter a valid name or IP address of the server."},
        {20002, "Cannot initialize socket services. Please contact support."},
        {20003, "Unable to resolve IP address of this server from DNS. Please check the name or enter a valid IP "
                "address."},
        {20005, "Please enter a valid system name."},
        {20006, "The system name contains invalid characters. Please enter a valid system name. The following "
                "characters are not allowed in the system name: \\ / : * ? \" < > |"},
        {20011, "Invalid Dial-Up connection. Please select a valid Dial-Up connection."},
        {20012, "Invalid IP address. Please enter IP address of the server when using Dial-Up connection. "},
        {20014, "Unable to resolve the name of this server from DNS."},
        {20016, "The SSL port cannot be left blank."},
        {20017, "The SSL port must be between 0 and 65535"},
        {20018, "The name '%s' cannot be used for a certificate folder."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(wizardtest::Message(row.id), row.text);
    }
}

// Each row chooses the connection on the first page, types an address on the second and presses
// OK. A LAN name that does not resolve is warned about yet stored as typed, while dial-up refuses
// whatever is not a usable dotted address.
TEST(AddressPage, ConnectionAndAddressDecideWhatIsStored) {
    wizardtest::PhonebookEntry entry("Wizard line");
    const struct {
        const char* name;
        bool dialup;
        const char* address;
        bool verify;               // press "Verify address" first
        std::vector<Box> boxes;    // shown, in order
        bool accepted;
        const char* stored;        // null: a dotted 127.x address
    } rows[] = {
        {"LAN, a name that resolves", false, "localhost", false, {}, true, nullptr},
        {"LAN, a name that does not resolve", false, "nohost.invalid", false,
         {wizardtest::Warning(IDS_NAME_UNRESOLVED)}, true, "nohost.invalid"},
        {"LAN, a dotted address", false, "127.0.0.1", true, {}, true, "127.0.0.1"},
        {"LAN, no address", false, "", false, {wizardtest::Warning(IDS_ENTER_ADDRESS)}, false, nullptr},
        {"dial-up, a name", true, "localhost", false, {wizardtest::Warning(IDS_DIALUP_NEEDS_IP)}, false, nullptr},
        {"dial-up, a dotted address", true, "10.1.2.3", false, {}, true, "10.1.2.3"},
        {"dial-up, the all-ones address", true, "255.255.255.255", false,
         {wizardtest::Warning(IDS_DIALUP_NEEDS_IP)}, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSystemInfo stored = wizardtest::StoredSystem();
        // The LAN rows get the entry too: they expect it to be shown in the disabled list and to
        // be kept in the saved system.
        stored.m_strPhonebookEntry = entry.Name().c_str();
        CSystemInfo system = stored;
        WizardRun run;
        const int result = run.Edit(system, [&](Sheet& sheet) {
            sheet.Click(row.dialup ? IDC_DIALUP : IDC_LAN);
            EXPECT_EQ(sheet.Enabled(IDC_ENTRIES), row.dialup);
            EXPECT_EQ(sheet.Text(IDC_ENTRIES), entry.Name());
            sheet.Show(1);
            sheet.Type(IDC_ADDRESS, row.address);
            // Verifying needs a LAN connection and some text in the address field.
            EXPECT_EQ(sheet.Enabled(IDC_VERIFY_ADDRESS), !row.dialup && *row.address);
            if (row.verify) {
                sheet.Click(IDC_VERIFY_ADDRESS);
                // The button is disabled while a look-up runs, so its being enabled again marks
                // the answer.
                EXPECT_TRUE(sheet.AwaitEnabled(IDC_VERIFY_ADDRESS)) << "the look-up never answered";
                const std::string resolved = sheet.Text(IDC_RESOLVED);
                EXPECT_FALSE(resolved.empty());
                EXPECT_FALSE(IsDotted(resolved)) << resolved;
            }
            sheet.Press(IDOK);
            // A refusal leaves the sheet open on the address page with the focus in the field. The
            // driver then has to cancel, so that Edit can return.
            if (!row.accepted) {
                EXPECT_EQ(sheet.ActiveIndex(), 1);
                EXPECT_EQ(GetFocus(), GetDlgItem(sheet.Page(), IDC_ADDRESS));
                sheet.Press(IDCANCEL);
            }
        });
        EXPECT_EQ(run.boxes, row.boxes);
        EXPECT_EQ(result, row.accepted ? 1 : 0);
        if (!row.accepted) {
            // Cancelling after a refusal must leave the caller's system equal to the copy taken
            // before.
            EXPECT_FALSE(system != stored);
            continue;
        }
        const std::string address = static_cast<LPCSTR>(system.m_strServerAddress);
        // The name "localhost" is stored as its address. The row does not fix which one, so
        // anything in 127.x passes.
        if (row.stored)
            EXPECT_EQ(address, row.stored);
        else
            EXPECT_TRUE(IsDotted(address) && address.rfind("127.", 0) == 0) << address;
        // The stored connection type is 1 for LAN and 2 for dial-up.
        EXPECT_EQ(system.m_nConnectionType, row.dialup ? 2 : 1);
        EXPECT_STREQ(system.m_strPhonebookEntry, entry.Name().c_str());
    }
}

// Makes one socket function fail at a time. The typed address is dotted, so that the look-up goes
// through gethostbyaddr, the function the second row replaces.
TEST(AddressPage, SocketFailuresShowTheirMessages) {
    const struct {
        const char* function;
        void* replacement;
        UINT message;
    } rows[] = {{"WSAStartup", reinterpret_cast<void*>(&SocketsNotReady), IDS_NO_SOCKETS},
                {"gethostbyaddr", reinterpret_cast<void*>(&NoHostForAddress), IDS_ADDRESS_UNRESOLVED}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.function);
        // Declared inside the loop, so the real function is back before the next row. It also
        // stands before the run, and is therefore destroyed after it.
        SetupImportPatch patch("ws2_32.dll", row.function, row.replacement);
        ASSERT_TRUE(patch.Active());
        CSystemInfo system = wizardtest::StoredSystem();
        WizardRun run;
        run.Edit(system, [&](Sheet& sheet) {
            sheet.Show(1);
            sheet.Type(IDC_ADDRESS, "127.0.0.1");
            sheet.Click(IDC_VERIFY_ADDRESS);
            EXPECT_TRUE(sheet.AwaitEnabled(IDC_VERIFY_ADDRESS)) << "the look-up never answered";
            // A failure is told in a message box alone; the result field stays blank.
            EXPECT_EQ(sheet.Text(IDC_RESOLVED), "");
            sheet.Press(IDCANCEL);
        });
        EXPECT_EQ(run.boxes, std::vector<Box>{wizardtest::Warning(row.message)});
    }
}

// A name server that is slow to answer (held back 3 s here): "Verify
// address" returns at once, the page answers and takes what the user types
// meanwhile, and the answer shows when it comes; a look-up whose address was
// changed meanwhile shows nothing once its answer, which its thread posts to
// the page (seen through qvsetup.dll's import of PostMessageA), is handled.
TEST(AddressPage, VerifyAddressDoesNotHoldThePageWhileTheNameServerIsWaitedFor) {
    constexpr DWORD kDelayMs = 3000;
    // The variable holds for the whole process, so it is set before the sheet opens and removed
    // after it closes, or look-ups in later tests would be held back as well.
    SetEnvironmentVariableA("QV_SETUP_LOOKUP_DELAY_MS", std::to_string(kDelayMs).c_str());
    // A manual-reset event: it stays set however often DispatchUntil looks at it, until ResetEvent
    // is called.
    const HANDLE posted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(posted, nullptr);
    // Both globals are filled in before the patch goes in, since PostNoted reads them from its
    // first call on.
    g_sheetThread = GetCurrentThreadId();
    g_postedFromAnotherThread = posted;
    SetupImportPatch noted("user32.dll", "PostMessageA", reinterpret_cast<void*>(&PostNoted));
    ASSERT_TRUE(noted.Active());
    CSystemInfo system = wizardtest::StoredSystem();
    WizardRun run;
    DWORD clickTook = 0;
    bool answered = false, typedKept = false;
    std::string resolved, stale;
    run.Edit(system, [&](Sheet& sheet) {
        sheet.Click(IDC_LAN);
        sheet.Show(1);
        sheet.Type(IDC_ADDRESS, "localhost");
        const DWORD start = GetTickCount();
        sheet.Click(IDC_VERIFY_ADDRESS);
        // The click is timed against the delay itself: one that waited for the name server would
        // take at least 3000 ms, which leaves a slow machine plenty of room.
        clickTook = GetTickCount() - start;
        // Typing is taken while the name server is waited for.
        answered = sheet.Text(IDC_RESOLVED).empty() && !sheet.Enabled(IDC_VERIFY_ADDRESS);
        // Typed into another field than the address, because a changed address would drop the
        // running look-up.
        sheet.Type(IDC_CONTACT, "Typed meanwhile");
        EXPECT_TRUE(sheet.AwaitEnabled(IDC_VERIFY_ADDRESS)) << "the look-up never answered";
        resolved = sheet.Text(IDC_RESOLVED);
        typedKept = sheet.Text(IDC_CONTACT) == "Typed meanwhile";
        // A changed address drops the answer of the look-up made before:
        // the text is read once that answer has come and been handled.
        ResetEvent(posted);
        // The first look-up has already set the event, so it was reset before this click; the next
        // signal can then come from the second look-up.
        sheet.Click(IDC_VERIFY_ADDRESS);
        sheet.Type(IDC_ADDRESS, "127.0.0.1");
        // An enabled button is no proof here that the old answer has come, since the changed
        // address frees it as well. The posted event is therefore waited for next.
        EXPECT_TRUE(sheet.AwaitEnabled(IDC_VERIFY_ADDRESS));
        EXPECT_TRUE(DispatchUntil(posted)) << "the dropped look-up never answered";
        stale = sheet.Text(IDC_RESOLVED);
        sheet.Press(IDCANCEL);
    });
    SetEnvironmentVariableA("QV_SETUP_LOOKUP_DELAY_MS", nullptr);
    // The patch stays in place until the test returns. A post made after this line finds a null
    // handle instead of a closed one.
    g_postedFromAnotherThread = nullptr;
    CloseHandle(posted);
    // The checks wait until the sheet is closed and the variable and the event are cleaned up, so
    // that a failure cannot skip the cleaning.
    EXPECT_LT(clickTook, kDelayMs) << "the click waited for the name server";
    EXPECT_TRUE(answered) << "the look-up was over when the click returned";
    EXPECT_TRUE(IsDotted(resolved) && resolved.rfind("127.", 0) == 0) << resolved;
    EXPECT_TRUE(typedKept);
    EXPECT_EQ(stale, "");
    EXPECT_TRUE(run.boxes.empty());
}

// The entry exists when the sheet opens, so the page lists and selects it. It is removed behind
// the page's back, and OK has to notice that by asking the phonebook again.
TEST(ConnectionPage, EntryDeletedAfterItWasChosenIsRefusedAtSave) {
    wizardtest::PhonebookEntry entry("Vanishing line");
    CSystemInfo stored = wizardtest::StoredSystem();
    stored.m_nConnectionType = 2;
    stored.m_strPhonebookEntry = entry.Name().c_str();
    CSystemInfo system = stored;
    WizardRun run;
    const int result = run.Edit(system, [&](Sheet& sheet) {
        EXPECT_TRUE(sheet.Checked(IDC_DIALUP));
        EXPECT_EQ(sheet.Text(IDC_ENTRIES), entry.Name());
        EXPECT_TRUE(sheet.Enabled(IDC_ENTRY_PROPERTIES));
        entry.Remove();
        sheet.Press(IDOK);
        // The refusal leaves the connection page in front, where another entry can be chosen.
        EXPECT_EQ(sheet.ActiveIndex(), 0);
        sheet.Press(IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    // The text carries the entry's unique name, so it is built here and not read from the string
    // table.
    const Box gone{"The phonebook entry '" + entry.Name() + "' does not exist.", MB_ICONASTERISK};
    EXPECT_EQ(run.boxes, std::vector<Box>{gone});
    EXPECT_FALSE(system != stored);
}

// The list of entries is empty in both rows, but that matters for dial-up alone: a LAN system
// saves without a word about it.
TEST(ConnectionPage, WithoutDialupNetworking) {
    const std::string absent = "Dial-up networking is not installed on this computer.";
    const struct {
        const char* name;
        int type;
        std::vector<Box> boxes;
        bool accepted;
    } rows[] = {
        {"LAN chosen: nothing to say", 1, {}, true},
        {"dial-up chosen", 2, {Box{absent, MB_ICONHAND}, wizardtest::Information(IDS_BAD_ENTRY)}, false},
    };
    // Set for the whole process; the checks below are EXPECTs, which let the test go on to the
    // line that removes it.
    SetEnvironmentVariableA("QV_RAS_ABSENT", "1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSystemInfo system = wizardtest::StoredSystem();
        system.m_nConnectionType = row.type;
        // A dotted address needs no name server, so the connection type is what decides the
        // outcome.
        system.m_strServerAddress = "127.0.0.1";
        WizardRun run;
        const int result = run.Edit(system, [&](Sheet& sheet) {
            EXPECT_EQ(SendDlgItemMessageA(sheet.Page(), IDC_ENTRIES, CB_GETCOUNT, 0, 0), 0);
            sheet.Press(IDOK);
            if (!row.accepted) {
                EXPECT_EQ(sheet.ActiveIndex(), 0);
                sheet.Press(IDCANCEL);
            }
        });
        EXPECT_EQ(result, row.accepted ? 1 : 0);
        EXPECT_EQ(run.boxes, row.boxes);
    }
    SetEnvironmentVariableA("QV_RAS_ABSENT", nullptr);
}

TEST(ConnectionPage, PropertiesWithoutAnEntrySaysSo) {
    SetEnvironmentVariableA("QV_RAS_ABSENT", "1");
    CSystemInfo system = wizardtest::StoredSystem();
    system.m_nConnectionType = 2;
    WizardRun run;
    run.Edit(system, [&](Sheet& sheet) {
        // The button is disabled without an entry; its command still arrives
        // from the keyboard's mnemonic.
        SendMessageA(sheet.Page(), WM_COMMAND, MAKEWPARAM(IDC_ENTRY_PROPERTIES, BN_CLICKED), 0);
        // The focus goes to the list, where the choice has to be made.
        EXPECT_EQ(GetFocus(), GetDlgItem(sheet.Page(), IDC_ENTRIES));
        sheet.Press(IDCANCEL);
    });
    SetEnvironmentVariableA("QV_RAS_ABSENT", nullptr);
    const Box absent{"Dial-up networking is not installed on this computer.", MB_ICONHAND};
    // Two boxes in this order: first why there are no entries, then the request to select a valid
    // one.
    EXPECT_EQ(run.boxes, (std::vector<Box>{absent, wizardtest::Information(IDS_BAD_ENTRY)}));
}

// With SSL the name also names the certificate's folder: the folder's
// rule's refusal of a name.
namespace {
Box CertificateRefusal(const std::string& name) {
    // The string resource has %s where the name goes. The icon and buttons come from the common
    // warning, and the text is replaced by the finished sentence.
    Box box = wizardtest::Warning(IDS_NAME_CERTIFICATE);
    box.text = "The name '" + name + "' cannot be used for a certificate folder.";
    return box;
}
}  // namespace

// The rows follow the order of the checks in CPage3::Save: blank, forbidden characters, then the
// certificate folder's rule. Each name meets one box at most, so "a/b" at level 1 is refused for
// its slash and the folder's rule is not reached.
TEST(NamePage, NameRules) {
    auto certificateRefusal = CertificateRefusal;
    struct Row {
        std::string name;
        int level;  // the stored system's; -1: page 4 shown and set to Never
        std::vector<Box> boxes;
    };
    std::vector<Row> rows = {
        {"", 1, {wizardtest::Warning(IDS_ENTER_NAME)}},
        {"   ", 0, {}},
        {"   ", 1, {certificateRefusal("   ")}},
        {"10.0.0.1", 1, {}},
        {"Lab floor.west_2-b", 2, {}},
    };
    // These names are good enough for a system but not for a certificate folder, so levels 1 and 2
    // refuse them and level 0 takes them. The -1 rows show that the level that counts is the one
    // on the screen.
    for (const char* name : {"Sales (HQ)", "R&D", "M\xfcnchen", "50%", "trailing ", ".hidden", "a..b"}) {
        rows.push_back({name, 0, {}});
        rows.push_back({name, 1, {certificateRefusal(name)}});
        rows.push_back({name, 2, {certificateRefusal(name)}});
        rows.push_back({name, -1, {}});
    }
    for (char c : std::string("\\/:*?\"<>|"))
        for (int level : {0, 1})
            rows.push_back({std::string("a") + c + "b", level, {wizardtest::Warning(IDS_NAME_CHARACTERS)}});
    // Three spaces are not an empty name: level 0 saves them, and at level 1 the folder's rule
    // refuses them.
    for (const Row& row : rows) {
        SCOPED_TRACE("name \"" + row.name + "\" level " + std::to_string(row.level));
        CSystemInfo stored = wizardtest::StoredSystem();
        // The -1 rows start from level 1, which would refuse the name. It passes only if the click
        // on Never is seen before anything is saved.
        stored.m_nSSLLevel = row.level < 0 ? 1 : row.level;
        CSystemInfo system = stored;
        WizardRun run;
        const int result = run.Edit(system, [&](Sheet& sheet) {
            if (row.level < 0) {
                // The SSL page has to be shown before its button can be clicked; the name page is
                // opened afterwards, so that OK is pressed there.
                sheet.Show(3);
                sheet.Click(IDC_SSL_NEVER);
            }
            sheet.Show(2);
            sheet.Type(IDC_SYSTEM_NAME, row.name.c_str());
            sheet.Type(IDC_COMMENTS, "Line one\r\nLine two");
            sheet.Press(IDOK);
            if (!row.boxes.empty()) {
                EXPECT_EQ(sheet.ActiveIndex(), 2);
                // Each of the three refusals in Save puts the focus in the name field, whichever
                // rule was broken.
                EXPECT_EQ(GetFocus(), GetDlgItem(sheet.Page(), IDC_SYSTEM_NAME));
                sheet.Press(IDCANCEL);
            }
        });
        EXPECT_EQ(run.boxes, row.boxes);
        EXPECT_EQ(result, row.boxes.empty() ? 1 : 0);
        if (row.boxes.empty()) {
            // Names are saved as typed, without trimming: "trailing " keeps its space at level 0.
            EXPECT_EQ(std::string(system.m_strName), row.name);
            EXPECT_STREQ(system.m_strComments, "Line one\r\nLine two");
            EXPECT_EQ(system.m_nSSLLevel, row.level < 0 ? 0 : row.level);
        }
    }
}

// A stored name meets the certificate folder's rule whichever page set the
// level: the SSL tab alone cannot save a level the name does not suit.
TEST(NamePage, TheLevelIsCheckedAgainstTheStoredNameWhenOnlyTheSslTabChanged) {
    // The name page is not opened by the driver, so CPage3::Save takes its short path and asks
    // SuitsLevel alone. A refusal makes the sheet show that page, and m_bFocusName carries the
    // wish for the focus until OnSetActive can fulfil it.
    struct Row {
        std::string name;
        int stored;        // the stored system's level
        int chosen;        // on the SSL tab; -1: the tab is not opened
        bool refused;
    };
    std::vector<Row> rows = {
        {"Lab floor.west_2-b", 0, 2, false},
        {"R&D", 2, 0, false},
        {"R&D", 0, 1, true},
        {"Sales (HQ)", 2, -1, true},  // stored before the rule
    };
    for (const char* name : {"R&D", "Sales (HQ)", "M\xfcnchen"})
        rows.push_back({name, 0, 2, true});
    // Indexed by the level, so chosen 2 clicks IDC_SSL_LOGIN.
    const int radios[] = {IDC_SSL_NEVER, IDC_SSL_SESSION, IDC_SSL_LOGIN};
    for (const Row& row : rows) {
        SCOPED_TRACE("name \"" + row.name + "\" stored " + std::to_string(row.stored) + " chosen " +
                     std::to_string(row.chosen));
        CSystemInfo stored = wizardtest::StoredSystem();
        stored.m_strName = row.name.c_str();
        stored.m_nSSLLevel = row.stored;
        CSystemInfo system = stored;
        WizardRun run;
        const int result = run.Edit(system, [&](Sheet& sheet) {
            if (row.chosen >= 0) {
                sheet.Show(3);
                sheet.Click(radios[row.chosen]);
                // A valid port, so that the SSL page has no reason of its own to refuse.
                sheet.Type(IDC_SSL_PORT, "636");
            }
            sheet.Press(IDOK);
            if (row.refused) {
                EXPECT_EQ(sheet.ActiveIndex(), 2);
                EXPECT_EQ(GetFocus(), GetDlgItem(sheet.Page(), IDC_SYSTEM_NAME));
                // The page shown for the refusal has to hold the stored name, ready to be
                // corrected.
                EXPECT_EQ(sheet.Text(IDC_SYSTEM_NAME), row.name);
                sheet.Press(IDCANCEL);
            }
        });
        EXPECT_EQ(run.boxes, row.refused ? std::vector<Box>{CertificateRefusal(row.name)} : std::vector<Box>{});
        EXPECT_EQ(result, row.refused ? 0 : 1);
        EXPECT_EQ(std::string(system.m_strName), row.name);
        // A refused row keeps its old level. The row with chosen -1 is a refused one, so -1 is not
        // compared with a level.
        EXPECT_EQ(system.m_nSSLLevel, row.refused ? row.stored : row.chosen);
    }
}

// After the refusal the name typed on the page that was shown for it is
// saved with the level.
TEST(NamePage, ARefusedStoredNameCanBeMendedOnThePageShownForIt) {
    CSystemInfo stored = wizardtest::StoredSystem();
    stored.m_strName = "R&D";
    stored.m_nSSLLevel = 0;
    CSystemInfo system = stored;
    WizardRun run;
    const int result = run.Edit(system, [&](Sheet& sheet) {
        sheet.Show(3);
        sheet.Click(IDC_SSL_LOGIN);
        sheet.Press(IDOK);
        // The typing below needs the name page's field, so the driver stops here if another page
        // is in front.
        ASSERT_EQ(sheet.ActiveIndex(), 2);
        sheet.Type(IDC_SYSTEM_NAME, "R and D");
        sheet.Press(IDOK);
    });
    EXPECT_EQ(result, 1);
    // One box in all: the second OK has to pass without any.
    EXPECT_EQ(run.boxes, std::vector<Box>{CertificateRefusal("R&D")});
    EXPECT_STREQ(system.m_strName, "R and D");
    // The level chosen before the refusal is still there for the second OK, though the SSL page
    // was not opened again.
    EXPECT_EQ(system.m_nSSLLevel, 2);
}

// With Never the port is neither checked nor kept, so "abc" is accepted and 0 stored. With the
// other levels the text has to be digits alone: " 636" is refused although a plain conversion
// would skip the space.
TEST(SslPage, LevelAndPortRules) {
    const struct {
        int level;  // radio id
        const char* port;
        UINT message;  // 0: accepted
        int storedPort;
    } rows[] = {
        {IDC_SSL_NEVER, "", 0, 0},
        {IDC_SSL_NEVER, "abc", 0, 0},
        {IDC_SSL_SESSION, "1", 0, 1},
        {IDC_SSL_LOGIN, "636", 0, 636},
        {IDC_SSL_SESSION, "65535", 0, 65535},
        {IDC_SSL_SESSION, "", IDS_PORT_BLANK, 0},
        {IDC_SSL_SESSION, "0", IDS_PORT_RANGE, 0},
        {IDC_SSL_LOGIN, "65536", IDS_PORT_RANGE, 0},
        {IDC_SSL_SESSION, "abc", IDS_PORT_RANGE, 0},
        {IDC_SSL_LOGIN, "12a", IDS_PORT_RANGE, 0},
        {IDC_SSL_SESSION, " 636", IDS_PORT_RANGE, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + " port \"" + row.port + "\"");
        const CSystemInfo stored = wizardtest::StoredSystem();
        CSystemInfo system = stored;
        WizardRun run;
        const int result = run.Edit(system, [&](Sheet& sheet) {
            sheet.Show(3);
            sheet.Click(row.level);
            // The click itself has to switch the port field, before OK is pressed.
            EXPECT_EQ(sheet.Enabled(IDC_SSL_PORT), row.level != IDC_SSL_NEVER);
            sheet.Type(IDC_SSL_PORT, row.port);
            sheet.Press(IDOK);
            if (row.message) {
                EXPECT_EQ(sheet.ActiveIndex(), 3);
                EXPECT_EQ(GetFocus(), GetDlgItem(sheet.Page(), IDC_SSL_PORT));
                EXPECT_EQ(sheet.Text(IDC_SSL_PORT), row.port);  // kept as written
                sheet.Press(IDCANCEL);
            }
        });
        if (row.message) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(run.boxes, std::vector<Box>{wizardtest::Warning(row.message)});
            // The level was changed on the page as well, and it must not reach the caller's system
            // when the port is refused.
            EXPECT_FALSE(system != stored);
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(run.boxes, std::vector<Box>{});
        // The three radio ids follow one another, so the distance from the first is the level:
        // 20224 - 20222 = 2 for IDC_SSL_LOGIN.
        EXPECT_EQ(system.m_nSSLLevel, row.level - IDC_SSL_NEVER);
        EXPECT_EQ(system.m_nSSLPort, row.storedPort);
    }
}

// The stand-in's entry dialog: its name field.
constexpr int kEntryDialogName = 1001;

// The entry dialog opens twice: for a new entry, with an empty name that the handler fills in, and
// for the properties of the chosen one. The wizard's list and its choice are checked between the
// two.
TEST(ConnectionPage, NewAndPropertiesGoThroughThePhonebookAndFillTheList) {
    wizardtest::PhonebookEntry existing("Kept line");
    const std::string made = wizardtest::UniqueName("Made line");
    CSystemInfo system = wizardtest::StoredSystem();
    system.m_nConnectionType = 2;
    system.m_strServerAddress = "10.0.0.1";
    system.m_strPhonebookEntry = existing.Name().c_str();
    std::vector<std::string> entryDialogs;  // the name each entry dialog showed
    WizardRun run;
    // Called for a dialog that is not the wizard's sheet; the value returned is the button that
    // closes it.
    run.onOtherDialog = [&](HWND hDlg, const qvtest::BoxRecord& record) {
        EXPECT_EQ(record.caption, "Dial-Up Networking Entry");
        // The name is noted before it is changed, so the list holds what the wizard passed in: ""
        // first, then the existing entry's name.
        entryDialogs.push_back(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, kEntryDialogName)));
        if (entryDialogs.size() == 1)
            SetDlgItemTextA(hDlg, kEntryDialogName, made.c_str());
        return IDOK;
    };
    const int result = run.Edit(system, [&](Sheet& sheet) {
        sheet.Click(IDC_NEW_ENTRY);
        HWND list = GetDlgItem(sheet.Page(), IDC_ENTRIES);
        // The search starts at -1, which covers the whole list, and gives a negative value when
        // the name is missing.
        EXPECT_GE(SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(made.c_str())), 0);
        // The page's entry stays chosen after the list is filled again.
        EXPECT_EQ(sheet.Text(IDC_ENTRIES), existing.Name());
        // The properties belong to the entry that is chosen, so the dialog's recorded name also
        // shows that the new entry did not take over the choice.
        sheet.Click(IDC_ENTRY_PROPERTIES);
        sheet.Press(IDOK);
    });
    // The entry was made through the dialog and has no PhonebookEntry object to remove it, so its
    // key is deleted here.
    RegDeleteKeyA(HKEY_CURRENT_USER, ("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Phonebook\\" + made).c_str());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(run.boxes, std::vector<Box>{});
    EXPECT_EQ(entryDialogs, (std::vector<std::string>{"", existing.Name()}));
    EXPECT_STREQ(system.m_strPhonebookEntry, existing.Name().c_str());
}

// In the wizard, Next asks the page first and stays on it when it refuses.
TEST(WizardNext, ARefusingPageKeepsTheWizardOnIt) {
    // A null address stands for a refusal on the first page, with dial-up networking absent. The
    // other rows pass that page and are refused on the address page.
    const struct {
        const char* name;
        bool dialup;
        const char* address;
        std::vector<Box> boxes;
    } rows[] = {
        {"dial-up without networking", true, nullptr, {wizardtest::Information(IDS_BAD_ENTRY)}},
        {"dial-up with a name", true, "localhost", {wizardtest::Warning(IDS_DIALUP_NEEDS_IP)}},
        {"no address", false, "", {wizardtest::Warning(IDS_ENTER_ADDRESS)}},
    };
    wizardtest::PhonebookEntry entry("Wizard next line");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A null value removes the variable, so the rows with an address run with dial-up
        // networking present.
        SetEnvironmentVariableA("QV_RAS_ABSENT", row.address ? nullptr : "1");
        CSystemInfo system;
        // The name stays blank, so the system still counts as empty and Edit opens the wizard with
        // its Next button. The entry lets the dial-up row with an address pass the first page.
        system.m_strPhonebookEntry = entry.Name().c_str();
        WizardRun run;
        const int result = run.Edit(system, [&](Sheet& sheet) {
            if (row.dialup)
                sheet.Click(IDC_DIALUP);
            sheet.Press(wizardtest::kNext);
            if (!row.address) {
                EXPECT_EQ(sheet.ActiveIndex(), 0);
            } else {
                // The first Next has to succeed here, since the address field exists on the second
                // page alone.
                ASSERT_EQ(sheet.ActiveIndex(), 1);
                sheet.Type(IDC_ADDRESS, row.address);
                sheet.Press(wizardtest::kNext);
                EXPECT_EQ(sheet.ActiveIndex(), 1);
            }
            sheet.Press(IDCANCEL);
        });
        SetEnvironmentVariableA("QV_RAS_ABSENT", nullptr);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(run.boxes, row.boxes);
        // The system was new and has to remain so: nothing typed before Cancel may have reached
        // it.
        EXPECT_TRUE(system.IsEmpty());
    }
}
