// Programs and pages through the model's exports: creating, finding,
// renaming and removing pages, page types, and what reading, writing and
// building answer while those parts are missing.
#include <owl/window.h>
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "blocktest.h"
#include "clipboard/cutpaste.h"
#include "model/handles.h"
#include "zelapi.h"

namespace {

using modeltest::MessageSink;
using qvtest::DialogDriver;

// The fixture gives the program a window that records messages, so tests can check which page
// operations are announced. The base class's SetUp comes first because m_pProgram is used right
// after it, and TearDown undoes the steps before the base class cleans up.
class PageExportTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        m_was = g_Model.nNotifyMessage;
        g_Model.nNotifyMessage = WM_USER + 25;
        m_sink.WatchNotification(WM_USER + 25);
        m_pProgram->m_hWnd = m_sink.Handle();
    }
    void TearDown() override
    {
        // The sink is a member and is destroyed only after TearDown. Detaching it first keeps the
        // base class's cleanup from sending it messages and leaves no handle of a dead window in
        // the program.
        m_pProgram->m_hWnd = nullptr;
        g_Model.nNotifyMessage = m_was;
        BlockTest::TearDown();
    }
    Symbol* PageSymbol(ZelHandleType h) { return static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol)); }
    // The count covers everything since the start of the test and is not reset by reading it, so
    // each expectation has to include the earlier announcements.
    int PagesChanged()
    {
        int n = 0;
        for (const auto& m : m_sink.Messages())
            n += m.wParam == ZEL_NOTIFY_PAGES_CHANGED ? 1 : 0;
        return n;
    }

    MessageSink m_sink;
    UINT m_was = 0;
};

TEST_F(PageExportTest, CreatingPages)
{
    ZelHandleType main = ZelCreatePage("Main", 1, 0);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(PageSymbol(main)->Invisible, 1);
    EXPECT_EQ(PagesChanged(), 0) << "the hidden Main page is announced to nobody";

    ZelHandleType sub = ZelCreatePage("Sub", 1, 0);
    ASSERT_NE(sub, 0u);
    EXPECT_EQ(PageSymbol(sub)->Invisible, 0);
    EXPECT_EQ(PagesChanged(), 1);
    // Creating a page also makes it the current one, so blocks created next go onto it. Other
    // tests rely on this or activate a different page explicitly.
    EXPECT_EQ(m_pProgram->m_pCurrentPage, PageSymbol(sub));
    EXPECT_EQ(ZelGetPageType(m_pProgram->GetHandle(), "Sub"), 0);
    EXPECT_EQ(ZelSetPageType(m_pProgram->GetHandle(), "Sub", 1), 1);
    EXPECT_EQ(ZelGetPageType(m_pProgram->GetHandle(), "Sub"), 1);
    // An unknown page gives -1, because 0 is already the type of an ordinary new page.
    EXPECT_EQ(ZelGetPageType(m_pProgram->GetHandle(), "Nowhere"), -1);

    // A kind that is not supported is refused with a zero handle, and no half-made page may remain
    // under the name.
    EXPECT_EQ(ZelCreatePage("Odd", 3, 0), 0u);
    EXPECT_EQ(ZelFindPage("Odd"), 0u);

    // A Verification Block page is found only when no page has its name.
    ZelHandleType check = ZelCreatePage("Check", 2, 0);
    ASSERT_NE(check, 0u);
    EXPECT_EQ(ZelFindPage("Check"), check);
    EXPECT_EQ(ZelFindPage("Sub"), sub);

    for (const char* name : {"P1", "P2"})
        ASSERT_NE(ZelCreatePage(name, 1, 0), 0u);
    const char* names[8] = {};
    // The second argument is the capacity of the array, and the result is the number of names
    // delivered, not the number there are: four pages exist, but two are reported. The page Check,
    // created with kind 2, is not among the four.
    EXPECT_EQ(ZelGetAllPageNames(names, 2), 2);
    EXPECT_EQ(ZelGetAllPageNames(names, 8), 4) << "Main, Sub, P1 and P2";
}

// A longer page name was cut to 31 characters, and the page was then not
// found under the name it was given.
TEST_F(PageExportTest, APageNameOfMoreThanFifteenCharactersIsRefusedNotCut)
{
    DialogDriver driver;
    // The lengths 15 and 16 lie on either side of the limit, and 40 is also beyond the 31
    // characters at which names used to be cut.
    const std::string fifteen(15, 'p'), sixteen(16, 'q'), long40(40, 'r');
    const struct {
        const std::string* name;
        int kind;
        bool made;
    } rows[] = {{&fifteen, 1, true}, {&sixteen, 1, false}, {&sixteen, 2, false}, {&long40, 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(*row.name + " kind " + std::to_string(row.kind));
        driver.Clear();
        // An answer is queued only where a message is expected. The records were cleared just
        // before, so index 0 below is this row's message.
        if (!row.made)
            driver.Answer(IDOK);
        const ZelHandleType page = ZelCreatePage(row.name->c_str(), row.kind, 0);
        EXPECT_EQ(page != 0, row.made);
        // One comparison serves both outcomes: for a page that was made the lookup returns its
        // handle, and for a refused one both sides are zero.
        EXPECT_EQ(ZelFindPage(row.name->c_str()), page);
        if (!row.made) {
            ASSERT_EQ(driver.Records().size(), 1u);
            EXPECT_EQ(driver.Records()[0].text, "The page name is too long; <= 15");
            EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
            EXPECT_EQ(ZelFindPage(row.name->substr(0, 15).c_str()), 0u) << "nothing cut";
        }
    }
    ZelHandleType none = 0;
    EXPECT_FALSE(ZelAddSymbol(none, sixteen.c_str(), TYPE_PAGE, 1, 0, 0, 0, nullptr));
    // A page symbol can also be added without ZelCreatePage, so the limit has to hold on these
    // routes too. This one answers with the code -6, the one above with false.
    EXPECT_EQ(ZelAddVariable(sixteen.c_str(), TYPE_PAGE, 1, 0, 0, 0), -6);
    EXPECT_EQ(ZelFindPage(sixteen.c_str()), 0u);

    // A rename to a longer name leaves the page as it was.
    const ZelHandleType page = ZelFindPage(fifteen.c_str());
    driver.Clear();
    driver.Answer(IDOK);
    ZelRenamePage(page, sixteen.c_str(), 1, 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "The page name is too long; <= 15");
    EXPECT_EQ(ZelFindPage(fifteen.c_str()), page);
    EXPECT_EQ(ZelFindPage(sixteen.c_str()), 0u);
    // The same handle with an acceptable name shows that the refused rename did not damage the
    // page, and that a handle survives a rename.
    ZelRenamePage(page, "Short", 1, 0);
    EXPECT_EQ(ZelFindPage("Short"), page);
}

TEST_F(PageExportTest, RenamingAPageTakesItsBlocksVariablesAndCalls)
{
    ZelHandleType a = ZelCreatePage("A", 1, 0);
    int error = 0;
    ZelHandleType menu = ZelCreatePowerBlock(408, "Menu1", &error, nullptr);
    ASSERT_NE(menu, 0u);
    Symbol* x = Add("A$x");
    ASSERT_NE(x, nullptr);
    ZelHandleType main = ZelCreatePage("Main", 1, 0);
    // Main is activated so that the calling block lands on another page than the one it calls. It
    // also means that the page being renamed is not the current one, which the last check needs.
    ZelActivatePage(main);
    ZelHandleType call = ZelCreatePowerBlock(SUPERBLOCK_TYPE, "CallA", &error, "A");
    ASSERT_NE(call, 0u);

    ZelRenamePage(a, "B", 1, 0);
    EXPECT_STREQ(PageSymbol(a)->Name, "B");
    // Blocks are looked up again through their handles after the rename, so the test does not rely
    // on data addresses obtained before it.
    auto block = [](ZelHandleType h) { return static_cast<PowerBlockData*>(ResolveHandle(h, ZelHandleKind::BlockData)); };
    EXPECT_STREQ(block(menu)->Name, "B$Menu1");
    EXPECT_STREQ(x->Name, "B$x");
    // The calling block keeps the name of the called page as its comment text. If the rename
    // missed it, the block would still refer to A, which no longer exists.
    EXPECT_STREQ(GetBlockComment(block(call)), "B");
    // The lookup below uses a full name with its page, B, while Main is current, so the page check
    // is switched off for it.
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    EXPECT_NE(FindSymbol("B$Menu1", TYPE_POWERBLOCK, m_pProgram), nullptr);
    EXPECT_EQ(m_pProgram->m_pCurrentPage, PageSymbol(main)) << "the current page is as it was";
}

TEST_F(PageExportTest, APageStillCalledIsNotRemoved)
{
    ZelHandleType app = ZelCreatePage("LIB.App", 1, 0);
    ZelHandleType main = ZelCreatePage("Main", 1, 0);
    ZelActivatePage(main);
    int error = 0;
    ZelHandleType imported = ZelCreatePowerBlock(409, "App", &error, "LIB.App");
    ASSERT_NE(imported, 0u);
    EXPECT_EQ(ZelPageInUse(app), 1);
    // The call's result is not examined; that it refused is seen from the page's state, with
    // Deleted still 0 and its table still present.
    ZelRemovePage(app, 0);
    EXPECT_EQ(PageSymbol(app)->Deleted, 0);
    EXPECT_NE(GetPageTable(PageSymbol(app)), nullptr) << "its record is kept";

    // Removing the only block that calls the page ends the use, and the count drops from 1 to 0.
    ZelDeletePowerBlock(imported, 0);
    EXPECT_EQ(ZelPageInUse(app), 0);
    ZelHandleType sub = ZelCreatePage("Sub", 1, 0);
    Symbol* local = Add("Sub$y");
    ZelRemovePage(sub, 0);
    EXPECT_EQ(ZelFindPage("Sub"), 0u);
    // The variable goes with its page through the prefix "Sub$". Its node is marked as deleted and
    // not freed, so the pointer can still be read here.
    EXPECT_EQ(local->Deleted, 1);
}

// Files before 2.0 keep voice sentences in a form the prompt databases take
// over; a file without sentences is read whole with nothing to say.
TEST_F(PageExportTest, AFileOfEachVersionIsReadWhole)
{
    const char* body = "{VERSION}\n[%s,]\n{EndofVersion}\n{Symbols}\n{EndofSymbols}\n{PowerBlocks}\n{EndofPowerBlocks}\n";
    const struct {
        const char* tag;
        int result;
    } rows[] = {{"ZELV1.50", 0}, {"ZELV2.0A", 0}, {"ZELV8.03", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        char text[256];
        std::snprintf(text, sizeof text, body, row.tag);
        const std::string logPath = "programs_test_old.log";
        {
            // The trunc flag is needed to create the file: a stream opened for both reading and
            // writing fails if the file does not exist.
            std::fstream stream(logPath + ".in", std::ios::in | std::ios::out | std::ios::trunc);
            stream << text;
            // Reading and writing share one file position, which stands at the end after the
            // write. Without this step the reader would find nothing.
            stream.seekg(0);
            std::ofstream log(logPath);
            FILE* file = qvtest::DesignFile();
            // Both flags are global and stay set after a failure, so they are cleared before each
            // read to keep one row from influencing the next.
            _appErrorExists = _clbFailure = 0;
            EXPECT_EQ(ZelReadProgram(file, &stream, 0, &log), row.result);
        }
        // The braces above have closed both streams by now. That flushes the log before it is
        // read, and Windows would not remove files that are still open.
        std::ifstream in(logPath);
        std::stringstream logged;
        logged << in.rdbuf();
        in.close();
        EXPECT_EQ(logged.str(), "");
        std::remove(logPath.c_str());
        std::remove((logPath + ".in").c_str());
        EXPECT_NE(FindSymbol("_PR_SYSTEM", TYPE_STRING, m_pProgram), nullptr) << "the program is usable";
    }
    _appErrorExists = _clbFailure = 0;
}

TEST_F(PageExportTest, FilesAndBuildsReportThatTheyCannotBeDone)
{
    const std::string logPath = "programs_test.log";
    {
        std::ofstream log(logPath);
        _appErrorExists = _clbFailure = 0;
        EXPECT_EQ(ZelBuildProgram("C:\\app", 1, 2, 0, &log, 0, 0, 0), 1);
        EXPECT_EQ(_appErrorExists, 1);
        EXPECT_EQ(ZelBuildLibrary("C:\\lib", 0, &log, 0, 0, 0), 1);
        std::fstream stream;
        EXPECT_EQ(ZelReadProgram(nullptr, &stream, 0, &log), -10);
        // Without a stream the older binary layout is read: a file with
        // nothing left in it is a cut one.
        FILE* file = qvtest::DesignFile();
        // Standing at the end leaves no bytes to read, although the file itself is valid. The
        // result is the same -10 as for no file at all, so only the logged text tells the two
        // cases apart.
        std::fseek(file, 0, SEEK_END);
        EXPECT_EQ(ZelReadProgram(file, nullptr, 0, &log), -10);
    }
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    // Each failed build writes one line and each failed read writes two, the specific reason first
    // and the general one after it. Two builds and two reads make the six lines in the order of
    // the calls.
    EXPECT_EQ(text.str(),
              "ERROR: The program file \"C:\\app\" has no extension, so no source file can be named for the build.\n"
              "ERROR: The program file \"C:\\lib\" has no extension, so no source file can be named for the build.\n"
              "ERROR: The program could not be read: There is no file to read.\n"
              "ERROR: The (.ED) file is corrupt or invalid\n"
              "ERROR: The program could not be read: The file is cut short.\n"
              "ERROR: The (.ED) file is corrupt or invalid\n");
    in.close();
    std::remove(logPath.c_str());

    // From here on no log is passed, so the same kinds of failure appear as message boxes and are
    // picked up by the driver.
    DialogDriver driver;
    EXPECT_EQ(ZelWriteProgram(nullptr, nullptr, 0), -10);
    FILE* file = qvtest::DesignFile();
    EXPECT_EQ(ZelWriteProgram(file, nullptr, 0), -10);
    EXPECT_EQ(ZelBuildProgram("C:\\app", 1, 2, 0, nullptr, 0, 0, 0), 1);
    ASSERT_EQ(driver.Records().size(), 3u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(driver.Records()[1].text,
              "Writing a program file in the older binary layout is not available in this version.");
    EXPECT_EQ(driver.Records()[2].text,
              "The program file \"C:\\app\" has no extension, so no source file can be named for the build.");
    EXPECT_EQ(driver.Records()[1].icon, static_cast<UINT>(MB_ICONINFORMATION));
    // The icon grades the failures: a missing file is an error, a layout that is not available is
    // information, and a build that cannot start is a warning.
    EXPECT_EQ(driver.Records()[2].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    _appErrorExists = _clbFailure = 0;

    TProgram* was = GetCurrentProgram();
    // With no current program the answer is -3 even though the file is missing as well, so this
    // check comes before the one that gives -10.
    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelReadProgram(nullptr, nullptr, 0, nullptr), -3);
    EXPECT_EQ(ZelWriteProgram(nullptr, nullptr, 0), -3);
    EXPECT_EQ(ZelBuildLibrary("C:\\lib", 0, nullptr, 0, 0, 0), 1);
    SetCurrentProgram(was);
}

TEST(ProgramExportTest, ProgramsComeAndGo)
{
    TProgram* was = GetCurrentProgram();
    const char* wasModule = g_Model.pszDialogModule;
    g_Model.pszDialogModule = "bwcc.dll";
    MessageSink sink;
    ZelHandleType first = ZelAddProgram(sink.Handle(), 0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetCurrentProgram(), ProgramOfHandle(first));
    ZelHandleType second = ZelAddProgram(sink.Handle(), 0);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ZelActivateProgram(first), 0);
    EXPECT_EQ(GetCurrentProgram(), ProgramOfHandle(first));
    EXPECT_EQ(ZelRemoveProgram(first), 0);
    // Removing the current program does not make another one current, even though the second still
    // exists. A caller has to activate one before using calls that work on the current program.
    EXPECT_EQ(GetCurrentProgram(), nullptr);
    EXPECT_EQ(ProgramOfHandle(first), nullptr);
    EXPECT_EQ(ZelRemoveProgram(second), 0);
    ZelHandleType clip = ZelAddProgram(nullptr, 1);
    // With the second argument 1 no program is made; the caller gets the handle of the clipboard's
    // existing one. Removing it reports success but has no effect.
    EXPECT_EQ(ProgramOfHandle(clip), g_Model.pClipboard->GetClipProgram());
    EXPECT_EQ(ZelRemoveProgram(clip), 0);
    EXPECT_NE(ProgramOfHandle(clip), nullptr) << "the clipboard's program stays";
    g_Model.pszDialogModule = wasModule;
    SetCurrentProgram(was);
}

// A program added for a plain Win32 window kept, after its removal, the
// window object made for that window.
TEST(ProgramExportTest, AProgramOfAPlainWindowLeavesNothingBehind)
{
    TProgram* was = GetCurrentProgram();
    const char* wasModule = g_Model.pszDialogModule;
    g_Model.pszDialogModule = "bwcc.dll";
    MessageSink sink;
    ASSERT_EQ(TWindow::GetWindowPtr(sink.Handle()), nullptr) << "no window object of this process";
    // An ASSERT inside the lambda leaves only the lambda, not the test, so a failure in one round
    // does not stop the rounds after it.
    auto addAndRemove = [&] {
        ZelHandleType h = ZelAddProgram(sink.Handle(), 0);
        ASSERT_NE(h, 0u);
        TProgram* p = ProgramOfHandle(h);
        ASSERT_NE(p->DialogParent(), nullptr);
        EXPECT_EQ(p->DialogParent()->GetHandle(), sink.Handle());
        EXPECT_EQ(ZelRemoveProgram(h), 0);
    };
    // These first rounds let one-time allocations happen before the measurement, so that they are
    // not taken for growth per program.
    for (int i = 0; i < 20; ++i)
        addAndRemove();
    // The handle table keeps one entry for every program ever made (a
    // program's handle never names another), in one large block: only the
    // smaller blocks are counted.
    const size_t below = 4096;
    const size_t handles = LiveHandleCount();
    const size_t bytes = modeltest::HeapBytesInUse(below);
    const int rounds = 1000;
    for (int i = 0; i < rounds; ++i)
        addAndRemove();
    EXPECT_EQ(LiveHandleCount(), handles);
    // The difference is taken in signed numbers, because memory use may also fall and an unsigned
    // subtraction would then wrap to a huge value.
    const long long grown = static_cast<long long>(modeltest::HeapBytesInUse(below)) - static_cast<long long>(bytes);
    // The limit is 8 bytes a program, 8000 for the 1000 rounds. It tolerates a little noise, but a
    // window object left behind in every round would go far beyond it.
    EXPECT_LT(grown, 8LL * rounds) << "bytes left behind by " << rounds << " programs";
    EXPECT_TRUE(IsWindow(sink.Handle())) << "the window itself stays";
    g_Model.pszDialogModule = wasModule;
    SetCurrentProgram(was);
}

// The designer's window object may go before the programs it was given to
// (a frame deleted with its page windows still open): removing a program
// then reads nothing of that object. The object lives on a page of its own
// that is made unreadable once it is destroyed, so that any read of it
// stops the program here rather than passing on memory that still holds
// its old contents.
TEST(ProgramExportTest, RemovingAProgramReadsNoWindowObjectOfTheDesignersThatIsGone)
{
    TProgram* was = GetCurrentProgram();
    const char* wasModule = g_Model.pszDialogModule;
    g_Model.pszDialogModule = "bwcc.dll";
    // The size is rounded up to whole pages, since protection applies to pages: an object of 100
    // bytes takes 4096, one of 4097 takes 8192. Nothing else shares them, so locking the memory
    // later affects this object alone.
    const SIZE_T size = (sizeof(TWindow) + 4095) / 4096 * 4096;
    void* pPage = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(pPage, nullptr);
    auto* pWindow = new (pPage) TWindow(static_cast<TWindow*>(nullptr), "designer");
    ASSERT_TRUE(pWindow->Create());
    const HWND hWindow = pWindow->GetHandle();
    // The window already has an object of this process, so the program is expected to use that one
    // and not to make its own, unlike in the test with a plain window.
    ASSERT_EQ(TWindow::GetWindowPtr(hWindow), pWindow);
    const ZelHandleType h = ZelAddProgram(hWindow, 0);
    ASSERT_NE(h, 0u);
    TProgram* pProgram = ProgramOfHandle(h);
    ASSERT_NE(pProgram, nullptr);
    EXPECT_EQ(pProgram->DialogParent(), pWindow) << "the dialogs open over the designer's window";
    // The object was built with placement new, so its destructor is called directly and the memory
    // stays reserved. A delete would hand the page back and there would be nothing left to
    // protect.
    pWindow->~TWindow();
    EXPECT_FALSE(IsWindow(hWindow));
    DWORD oldProtection = 0;
    ASSERT_TRUE(::VirtualProtect(pPage, size, PAGE_NOACCESS, &oldProtection));
    // The program has to notice that the window is gone without touching the old object, since the
    // page can no longer be read. The removal that follows runs under the same condition.
    EXPECT_EQ(pProgram->DialogParent(), nullptr) << "no parent once the window is gone";
    EXPECT_EQ(ZelRemoveProgram(h), 0);
    EXPECT_EQ(ProgramOfHandle(h), nullptr);
    ::VirtualFree(pPage, 0, MEM_RELEASE);
    g_Model.pszDialogModule = wasModule;
    SetCurrentProgram(was);
}

}  // namespace
