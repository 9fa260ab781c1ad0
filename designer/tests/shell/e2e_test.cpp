// A whole design session of the real designer, driven from outside as a
// person does it, against a server of the program's own that holds the
// sample application: the launch line of the integrated mode through the
// run helper, File > Open, a new voice item recorded with Record voice...
// (the voice player's stand-in sound, as in ./run.sh), two blocks dragged
// from the palette and named,
// joined into the flow and given their fields in their sheets, Ctrl+S,
// File > Close and Exit; then what the server keeps is read back, and the
// stored design file built by the designer's batch build.
#include <gtest/gtest.h>
#include <qvtest/childstart.h>
#include <qvtest/desktopdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>
// After <windows.h>, which they need.
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "serverenv.h"
#include "shell/uiapp.h"
#include "shelltest.h"

namespace {

const char kSystem[] = "e2e";
// The announcement's Parameters page: "Play system prompt" and the prompts.
const int kSystemPromptChoice = 302;
const int kSystemPromptList = 309;
// The same page's voice item picker, the ID it shows and its button.
const int kVoiceItemList = 305;
const int kVoiceItemId = 306;
const int kVoiceItemButton = 307;
// The voice item's dialogs: its name, and the content's Record voice...
const int kItemName = 2002;
const int kRecordVoice = 2010;
// The sample's voice items by name, as its design file keeps them and its
// server holds them (samples/sample.apps).
const std::vector<std::string> kSampleItems = {"Greeting", "MenuPrompt", "OpeningHours", "ThankYou"};
const char kApplication[] = "Sample";
const char kProfile[] = "(&(objectclass=APPPROFILE)(customerid=1)(appprofid=2100)(visible=1))";
const char kEntry[] = "(&(objectclass=APPLICATION)(customerid=1)(appid=2100))";
// The sample's first version (samples/sample.apps).
const long kFirstVersion = 50100;

// The run's two secrets in a file of the test's own while the designer
// starts (the run helper puts them into its pipe): as ./run.sh makes them,
// the server's session's context id is its password token too.
class SecretsFile {
public:
    SecretsFile() : path(TempPath("e2e_run.secrets"))
    {
        std::ofstream out(path, std::ios::binary);
        out << sessionserver::ContextId() << "\n" << sessionserver::ContextId() << "\n";
    }
    ~SecretsFile() { ::DeleteFileA(path.c_str()); }
    const std::string path;
};

// The local files of the program folder (the link's log aside).
std::vector<std::string> LocalFiles()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((sessionserver::ProgramFolder() + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            std::string(fd.cFileName).find(".log") == std::string::npos &&
            std::string(fd.cFileName) != "FlowsmithLog.txt")
            names.push_back(fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return names;
}

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The sample's current version on the server, 0 when it cannot be read.
long CurrentVersion()
{
    const auto rows = sessionserver::Stored(kProfile, {"appvernum"});
    long newest = 0;
    for (const auto& row : rows)
        newest = std::max(newest, std::atol(row[0].c_str()));
    return newest;
}

// A message box's caption and text.
std::string BoxText(HWND box)
{
    HWND text = qvtest::DesktopDriver::FindChild(box, "Static", 0xFFFF);
    return "\"" + qvtest::DesktopDriver::Text(box) +
           "\": " + (text != nullptr ? qvtest::DesktopDriver::Text(text) : "");
}

// The page editor's scale: model units to pixels at zoom 100 follow the
// average width and the height of the blocks' label font, as the editor
// computes them.
struct Scale {
    long sx = 8 * 1024, sy = 8 * 1024;
    long X(long x) const { return (x * sx + 4096) / 8192; }
    long Y(long y) const { return (y * sy + 4096) / 8192; }
};

Scale EditorScale()
{
    Scale scale;
    HDC hDC = ::GetDC(nullptr);
    HFONT font = ::CreateFontA(-11, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "arial");
    HGDIOBJ old = ::SelectObject(hDC, font);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hDC, &tm);
    SIZE extent = {};
    ::GetTextExtentPoint32A(hDC, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent);
    ::SelectObject(hDC, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, hDC);
    scale.sx = (extent.cx / 52) * 1024;
    scale.sy = (tm.tmHeight - tm.tmInternalLeading) * 1024;
    return scale;
}

class DesignSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qvtest::ScreenshotDir().empty())
            GTEST_SKIP() << "the session is driven on a display";
        for (const std::string& name : LocalFiles())
            ::DeleteFileA((sessionserver::ProgramFolder() + name).c_str());
    }

    // A block's icon on the screen, at its model position in the editor.
    RECT IconAt(long x, long y) const
    {
        POINT corner = {static_cast<LONG>(scale.X(x)), static_cast<LONG>(scale.Y(y))};
        ::ClientToScreen(editor, &corner);
        const LONG side = static_cast<LONG>(scale.X(53));
        return RECT{corner.x, corner.y, corner.x + side, corner.y + side};
    }
    // A point on the single output connector of a block whose icon is
    // there: half a branch length right of the icon, on its middle.
    POINT ConnectorOf(const RECT& icon) const
    {
        return POINT{icon.right + static_cast<LONG>(scale.X(12)) + 6, (icon.top + icon.bottom) / 2};
    }

    // Drags the palette's entry onto the editor at a point of its client
    // area and names the new block; its icon on the screen.
    bool DropBlock(const std::string& entry, POINT client, const std::string& name, RECT* pIcon)
    {
        HWND palette = d.FindChild(frame, "SysListView32");
        if (palette == nullptr)
            return d.Fail("no palette list");
        const std::vector<qvtest::ListViewItem> items = d.ListViewItems(palette);
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const qvtest::ListViewItem& item) { return item.text == entry; });
        if (it == items.end())
            return d.Fail("no palette entry \"" + entry + "\"");
        POINT to = client;
        ::ClientToScreen(editor, &to);
        // A drag that the list did not take (it was still being filled
        // for the program) is made again, as a person would.
        const std::string caption = "Add " + entry + " Block";
        HWND dialog = nullptr;
        for (int attempt = 0; attempt < 3 && dialog == nullptr; ++attempt) {
            if (attempt > 0)
                qvtest::RecordRetry("the drag of \"" + entry + "\" showed no \"" + caption + "\" within 5 s (drag " +
                                    std::to_string(attempt) + " of 3); it is made again");
            d.Drag(qvtest::DesktopDriver::Centre(it->icon), to);
            d.Poll([&] { return (dialog = d.FindWindowOf("#32770", caption)) != nullptr; }, 5000);
        }
        if (dialog == nullptr)
            return d.Fail("no dialog \"" + caption + "\" after three drags");
        HWND edit = d.FindChild(dialog, "Edit", 101);
        if (edit != nullptr)
            d.Click(qvtest::DesktopDriver::Centre(edit));
        if (edit == nullptr || !d.SetText(edit, name))
            return d.Fail("the name could not be typed");
        if (!d.Press(dialog, IDOK))
            return false;
        // A new block is unfinished: its icon, about centred on the point
        // it was dropped at, has the unfinished frame.
        const LONG reach = static_cast<LONG>(scale.X(53));
        const RECT around = {to.x - reach, to.y - reach, to.x + reach, to.y + reach};
        return d.WaitUntil(
            [&] {
                if (!qvtest::DesktopDriver::FindColour(around, RGB(255, 0, 255), pIcon) ||
                    pIcon->bottom - pIcon->top < reach / 2)
                    return false;
                // The connector beside it is drawn in the colour too.
                pIcon->right = pIcon->left + (pIcon->bottom - pIcon->top);
                return true;
            },
            "the new block " + name + " on the page");
    }

    // Selects the block's output by its connector, sees it selected, and
    // clicks the target, which joins them and clears the selection; a
    // click that did not take is made again, as a person would.
    bool Connect(const RECT& from, const RECT& to, const std::string& what)
    {
        const POINT at = ConnectorOf(from);
        // A selected connector is drawn sunken: its upper edge in the
        // shadow's colour.
        const RECT upper = {at.x - 4, at.y - 9, at.x + 14, at.y - 2};
        const auto selected = [&] {
            RECT edge = {};
            return qvtest::DesktopDriver::FindColour(upper, ::GetSysColor(COLOR_BTNSHADOW), &edge) &&
                   edge.right - edge.left >= 8;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0)
                qvtest::RecordRetry("the line " + what + " was not drawn within 5 s of its clicks (try " +
                                    std::to_string(attempt) + " of 3); its clicks are made again");
            d.Click(at);
            if (!d.Poll(selected, 5000))
                continue;
            d.Click(qvtest::DesktopDriver::Centre(to));
            if (d.Poll([&] { return !selected(); }, 5000))
                return true;
        }
        return d.Fail("the line " + what + " could not be drawn");
    }

    // Opens the block's sheet with a double click and shows its Parameters
    // page; false when either did not show.
    bool OpenParameters(const RECT& icon, const std::string& name, HWND& sheet, HWND& page)
    {
        // A double click that the editor took as two clicks is made again.
        sheet = nullptr;
        const auto shown = [&] {
            sheet = d.FindWindowOf("#32770", "");
            return sheet != nullptr && ::GetDlgItem(sheet, IDOK) != nullptr;
        };
        for (int attempt = 0; attempt < 3 && sheet == nullptr; ++attempt) {
            if (attempt > 0)
                qvtest::RecordRetry("the double click on " + name + " showed no sheet within 5 s (double click " +
                                    std::to_string(attempt) + " of 3); it is made again");
            d.Click(qvtest::DesktopDriver::Centre(icon), false, true);
            d.Poll(shown, 5000);
        }
        if (sheet == nullptr)
            return d.Fail("no sheet of " + name + " after three double clicks");
        HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
        const int pages = tabs != nullptr ? static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
        page = nullptr;
        for (int i = 0; i < pages && page == nullptr; ++i) {
            ::SendMessageA(sheet, PSM_SETCURSEL, i, 0);
            d.Settle();
            page = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (page != nullptr && ::GetDlgItem(page, kSystemPromptList) == nullptr)
                page = nullptr;
        }
        if (page == nullptr)
            return d.Fail("no Parameters page in the sheet of " + name);
        return true;
    }

    // The block's sheet shows the voice item it plays, by name and ID, and
    // its picker lists the application's items; the sheet is left with
    // Cancel.
    bool SeeVoiceItem(const RECT& icon, const std::string& name, const std::string& item, const std::string& id)
    {
        HWND sheet = nullptr, page = nullptr;
        if (!OpenParameters(icon, name, sheet, page))
            return false;
        HWND picker = ::GetDlgItem(page, kVoiceItemList);
        if (picker == nullptr)
            return d.Fail("no voice item picker in the sheet of " + name);
        // The items after the special entries ("<none>", "<new voice item>").
        std::vector<std::string> entries;
        for (const std::string& entry : qvtest::DesktopDriver::ComboItems(picker))
            if (entry.empty() || entry[0] != '<')
                entries.push_back(entry);
        const std::string shown = qvtest::DesktopDriver::Text(picker);
        const std::string shownId = qvtest::DesktopDriver::Text(::GetDlgItem(page, kVoiceItemId));
        d.Screenshot("item_" + name);
        if (!d.Press(sheet, IDCANCEL, [&] { return !::IsWindow(sheet); }))
            return false;
        std::string listed;
        for (const std::string& entry : entries)
            listed += "\"" + entry + "\" ";
        if (entries != kSampleItems)
            return d.Fail("the picker of " + name + " lists " + listed);
        if (shown != item || shownId != id)
            return d.Fail("the sheet of " + name + " shows \"" + shown + "\" with ID \"" + shownId + "\", not \"" +
                          item + "\" with ID " + id);
        return true;
    }

    // A new voice item from the block's picker, recorded with "Record
    // voice..." as the designer's run starts the voice player (no recording
    // named: the player's stand-in sound); the sheet is left with Cancel,
    // which keeps the item. False when a step did not go or a box showed.
    bool RecordNewItem(const RECT& icon, const std::string& name, const std::string& item,
                       const std::function<bool()>& recorded)
    {
        HWND sheet = nullptr, page = nullptr;
        if (!OpenParameters(icon, name, sheet, page))
            return false;
        HWND picker = ::GetDlgItem(page, kVoiceItemList);
        const std::vector<std::string> entries = qvtest::DesktopDriver::ComboItems(picker);
        const auto at = std::find(entries.begin(), entries.end(), "<new voice item>");
        if (at == entries.end())
            return d.Fail("no <new voice item> in the picker of " + name);
        ::SendMessageA(picker, CB_SETCURSEL, static_cast<WPARAM>(at - entries.begin()), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(kVoiceItemList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(picker));
        // A dialog over the sheet: the new item's, then its content's.
        const auto over = [&](HWND below, HWND& found) {
            HWND h = d.FindWindowOf("#32770", "");
            found = h != nullptr && h != below && h != sheet ? h : nullptr;
            return found != nullptr;
        };
        HWND added = nullptr, content = nullptr, box = nullptr;
        if (!d.Press(page, kVoiceItemButton, [&] { return over(sheet, added); }))
            return false;
        if (!d.SetText(::GetDlgItem(added, kItemName), item) ||
            !d.Press(added, IDOK, [&] { return over(added, content) && ::GetDlgItem(content, kRecordVoice); }))
            return d.Fail("the new item's dialog did not lead to its content: " + d.Failure());
        d.Screenshot("record_" + item, content);
        if (!d.Press(content, kRecordVoice, [&] { return recorded() || over(content, box); }))
            return false;
        if (over(content, box))
            return d.Fail("Record voice... gave a box: " + BoxText(box));
        if (!d.Press(content, IDOK) || !d.Press(sheet, IDCANCEL, [&] { return !::IsWindow(sheet); }))
            return false;
        return true;
    }

    // Opens the block's sheet with a double click, has it play a system
    // prompt on its Parameters page and presses OK.
    bool FillSheet(const RECT& icon, const std::string& name)
    {
        HWND sheet = nullptr, page = nullptr;
        if (!OpenParameters(icon, name, sheet, page))
            return false;
        // "Play system prompt", and a prompt below the list's first taken
        // with the keys once the list has dropped down (Press clicks again
        // when a busy display did not carry a click to its control).
        HWND choice = ::GetDlgItem(page, kSystemPromptChoice);
        HWND prompts = ::GetDlgItem(page, kSystemPromptList);
        if (!d.Press(page, kSystemPromptChoice,
                     [&] { return ::SendMessageA(choice, BM_GETCHECK, 0, 0) == BST_CHECKED; }))
            return false;
        if (!d.Poll([&] { return ::IsWindowEnabled(prompts) && ::SendMessageA(prompts, CB_GETCOUNT, 0, 0) >= 2; },
                    qvtest::kDesktopDeadlineMs))
            return d.Fail("no system prompts to choose in the sheet of " + name + ": its list is " +
                          (::IsWindowEnabled(prompts) ? "enabled" : "disabled") + " with " +
                          std::to_string(::SendMessageA(prompts, CB_GETCOUNT, 0, 0)) + " entries");
        if (!d.Press(page, kSystemPromptList, [&] { return ::SendMessageA(prompts, CB_GETDROPPEDSTATE, 0, 0) != 0; }))
            return false;
        d.Keys({VK_HOME});
        d.Keys({VK_DOWN});
        d.Keys({VK_RETURN});
        if (!d.WaitUntil([&] { return ::SendMessageA(prompts, CB_GETCURSEL, 0, 0) > 0; },
                         "the prompt chosen in the sheet of " + name))
            return false;
        // A box over the sheet is a refusal.
        HWND box = nullptr;
        if (!d.Press(sheet, IDOK, [&] {
                box = d.FindWindowOf("#32770", "");
                return !::IsWindow(sheet) || (box != nullptr && box != sheet);
            }))
            return false;
        if (::IsWindow(sheet))
            return d.Fail("the sheet of " + name + " refused: " + BoxText(box));
        return true;
    }

    OptionsFileScope options;
    qvtest::DesktopDriver d{"e2e_session"};
    Scale scale = EditorScale();
    HWND frame = nullptr;
    HWND editor = nullptr;
};

TEST_F(DesignSession, OpenDrawSaveAndCloseReachTheServerScreenshot)
{
    const long before = CurrentVersion();
    ASSERT_EQ(before, kFirstVersion);
    {
        SecretsFile secrets;
        ASSERT_TRUE(d.Start(
            {BinPath("qvrun.exe"), BinPath("qvdesk.exe"), secrets.path, kSystem, sessionserver::kServer, "7001"}))
            << d.Failure();
        // Logged in: the caption names the server and its version.
        frame = d.WaitForWindow("UIFRAME", std::string("Flowsmith - ") + kSystem + " (Voxhaven Server Version ");
        ASSERT_NE(frame, nullptr) << d.Failure();
    }
    // Ready once its palette lists the blocks.
    ASSERT_TRUE(d.WaitUntil(
        [&] {
            HWND palette = d.FindChild(frame, "SysListView32");
            return palette != nullptr && ::SendMessageA(palette, LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        "the palette's blocks"))
        << d.Failure();
    d.Settle();
    d.Screenshot("login");

    // File > Open: the sample is in the dialog's list; its name typed, OK.
    ASSERT_TRUE(d.OpenApplication(frame, kApplication)) << d.Failure();
    editor = d.FindChild(frame, "UIOBJECTCHILD");
    d.Settle();

    // The welcome plays the sample's first voice item: its sheet shows it,
    // and the picker offers the application's items.
    ASSERT_TRUE(SeeVoiceItem(IconAt(200, 50), "Welcome", "Greeting", "1")) << d.Failure();

    // Record voice... of a new item reaches the server: the item's record
    // in the opened version's multimedia folder (the sample's items are 1-4,
    // so the new one is 5).
    const auto recordings = [] {
        std::vector<std::string> found;
        const std::string apps = sessionserver::StorePath() + "\\mmfs\\c1\\a2100\\";
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA((apps + "v*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return found;
        do {
            WIN32_FILE_ATTRIBUTE_DATA data;
            const std::string record = apps + fd.cFileName + "\\R5";
            if (::GetFileAttributesExA(record.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow >= 8000)
                found.push_back(fd.cFileName);
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
        return found;
    };
    ASSERT_TRUE(recordings().empty());
    ASSERT_TRUE(RecordNewItem(IconAt(200, 50), "Welcome", "Recorded", [&] { return !recordings().empty(); }))
        << d.Failure();

    // Two announcements below the first row, joined between the welcome
    // and the opening hours.
    RECT notice = {}, reminder = {};
    ASSERT_TRUE(DropBlock("Announcement", POINT{180, 220}, "Notice", &notice)) << d.Failure();
    ASSERT_TRUE(DropBlock("Announcement", POINT{320, 220}, "Reminder", &reminder)) << d.Failure();
    const RECT welcome = IconAt(200, 50);
    const RECT opening = IconAt(350, 50);
    ASSERT_TRUE(Connect(welcome, notice, "from Welcome to Notice")) << d.Failure();
    ASSERT_TRUE(Connect(notice, reminder, "from Notice to Reminder")) << d.Failure();
    ASSERT_TRUE(Connect(reminder, opening, "from Reminder to Opening")) << d.Failure();
    ASSERT_TRUE(FillSheet(notice, "Notice")) << d.Failure();
    ASSERT_TRUE(FillSheet(reminder, "Reminder")) << d.Failure();
    d.Screenshot("edit");

    // Ctrl+S: a new version, built, on the server.
    ASSERT_TRUE(d.Activate(frame)) << d.Failure();
    d.Keys({VK_CONTROL, 'S'});
    ASSERT_TRUE(d.WaitUntil([&] { return CurrentVersion() > before || d.FindWindowOf("#32770", "") != nullptr; },
                            "the saved version on the server"))
        << d.Failure();
    HWND box = d.FindWindowOf("#32770", "");
    ASSERT_EQ(box, nullptr) << "a box after the save: " << BoxText(box);
    d.Settle();
    d.Screenshot("save");

    // File > Close, then Exit.
    d.Keys({VK_MENU, 'F'});
    d.Keys({'C'});
    ASSERT_TRUE(d.WaitUntil([&] { return d.FindChild(frame, "UIOBJECTCHILD") == nullptr; }, "the page window to close"))
        << d.Failure();
    d.Keys({VK_MENU, 'F'});
    d.Keys({'X'});
    EXPECT_EQ(d.WaitForExit(), 0u) << d.Failure();

    // One new version; the lock given back; nothing left locally; the
    // options written at the end.
    EXPECT_EQ(CurrentVersion(), before + 1);
    EXPECT_EQ(sessionserver::Stored(kEntry, {"lockinguser", "lockingpc"}),
              (std::vector<std::vector<std::string>>{{"", ""}}));
    EXPECT_EQ(LocalFiles(), std::vector<std::string>{});
    EXPECT_TRUE(FileExists(OptionsFileScope::Path()));
    const auto paths =
        sessionserver::Stored(std::string("(&(objectclass=APPPROFILE)(customerid=1)(appprofid=2100)(appvernum=") +
                                  std::to_string(before + 1) + "))",
                              {"runfilepath", "compiledok"});
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0][1], "1");
    // The recorded item went with the save: the saved version holds it.
    const std::vector<std::string> recorded = recordings();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "v" + std::to_string(before + 1)), recorded.end());
    ASSERT_FALSE(paths[0][0].empty());
    EXPECT_TRUE(FileExists(sessionserver::StorePath() + paths[0][0])) << paths[0][0];

    // The stored design file loads with the two blocks in the flow.
    const auto design = sessionserver::Stored(kEntry, {"currentedfilepath"});
    ASSERT_EQ(design.size(), 1u);
    const std::string copy = TempPath("e2e_stored.ed");
    ASSERT_TRUE(::CopyFileA((sessionserver::StorePath() + design[0][0]).c_str(), copy.c_str(), FALSE)) << design[0][0];
    ShellRun run("", false);
    std::unique_ptr<Program> program(LoadProgramFile(run.app->Services(), copy.c_str(), nullptr));
    ASSERT_NE(program, nullptr);
    const struct {
        const char* from;
        const char* to;
    } kFlow[] = {{"Welcome", "Notice"}, {"Notice", "Reminder"}, {"Reminder", "Opening"}};
    for (const auto& step : kFlow) {
        SCOPED_TRACE(step.from);
        PowerBlock* pFrom = program->GetMainPage()->FindPowerBlock(step.from);
        ASSERT_NE(pFrom, nullptr);
        Goto* pGoto = pFrom->FindGoto(pFrom->GetInfo()->Exits[0].Label);
        ASSERT_NE(pGoto, nullptr);
        ASSERT_NE(pGoto->GetTarget(), nullptr);
        EXPECT_STREQ(pGoto->GetTarget()->GetName(), step.to);
    }
    EXPECT_TRUE(program->IsComplete(0));
    program.reset();

    // The batch build of the stored design file writes its run file and
    // logs that it is complete.
    const std::string log = TempPath("e2e_build.log");
    const std::string built = copy.substr(0, copy.size() - 3) + ".run";
    ::DeleteFileA(log.c_str());
    ::DeleteFileA(built.c_str());
    DesignerProcess build("/build " + copy + " /output " + log);
    ASSERT_TRUE(build.Started());
    EXPECT_EQ(build.WaitForExit(), 0u);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Build of " + copy + " is complete.\n"), std::string::npos) << text;
    EXPECT_TRUE(FileExists(built));
    in.close();
    for (const std::string& path : {copy, built, log})
        ::DeleteFileA(path.c_str());
}

}  // namespace
