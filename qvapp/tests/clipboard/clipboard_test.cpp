// The model clipboard between two programs, driven through the exports as
// the designer drives it: blocks, pages, variables and sentences copied from
// one program and pasted into the other, the names they take, and the
// reference counts on both sides.
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <qvedit/qvedit.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "buttonclick.h"
#include "callersentence.h"
#include "clipboard/cutpaste.h"
#include "dialogs/conflicts.h"
#include "dialogs/dlgsvc.h"
#include "file/disk.h"
#include "file/invariants.h"
#include "model/alloc.h"
#include "model/custom.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/state.h"
#include "model/vsent.h"
#include "modeltest.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// Fixture with two programs that share the one model clipboard of g_Model. The exports take no
// program argument, so a test chooses source and target with Use, copies while m_a is current and
// pastes while m_b is. Several tests delete and remake m_b (one also m_a) in their loops, and
// TearDown deletes whatever the members point to at the end, so a test must never leave a deleted
// program in them.
class ClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Read before the two constructors run, because the tests count on a new program becoming
        // the current one; read later, this would hold one of the test's own programs and TearDown
        // would select it after deleting it.
        m_pWasCurrent = GetCurrentProgram();
        m_pszWasDialogModule = g_Model.pszDialogModule;
        g_Model.pszDialogModule = "bwcc.dll";
        // The target is made first and the source last, and Use(m_a) below settles which is
        // current, so a test body starts out in the program it copies from.
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        m_a = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_TRUE(m_a->IsValid());
        ASSERT_TRUE(m_b->IsValid());
        ZelEmptyClipboard();
        Use(m_a);
    }
    void TearDown() override
    {
        // The clipboard belongs to g_Model and not to the test, so whatever a test left in it
        // would still be there when the next one starts.
        ZelEmptyClipboard();
        ZelSetupPasteSuperVerBlock(0);
        delete m_a;
        delete m_b;
        g_Model.pszDialogModule = m_pszWasDialogModule;
        // Comes after the deletes and replaces the selection made by the last Use or constructor,
        // which was one of the test's own programs.
        SetCurrentProgram(m_pWasCurrent);
    }

    static TZelClipboard* Clip() { return g_Model.pClipboard; }
    // The clipboard keeps its copies as symbols and blocks of a program of its own, which is why
    // Find, Refs and FindSymbol can be pointed at it just as at m_a or m_b.
    static TProgram* ClipProgram() { return g_Model.pClipboard->GetClipProgram(); }

    // Needed before every change of side: creating, copying, pasting, deleting and conflict checks
    // through the exports apply to the current program, while the helpers that take a TProgram
    // pointer do not depend on it.
    void Use(TProgram* p) { SetCurrentProgram(p); }

    // Makes the page of that name current in the current program.
    void OnPage(const char* name)
    {
        // Looks for the page first, so that a test can return to a page by calling this again;
        // handle 0 means there is none yet. The ASSERT leaves this helper and not the test that
        // called it, as it does in the other void helpers here.
        ZelHandleType h = ZelFindPage(name);
        if (h == 0)
            h = ZelCreatePage(name, 1, 0);
        ASSERT_NE(h, 0u) << name;
        ZelActivatePage(h);
    }

    // Makes a block on the current page. The second name is what the block refers to, where its
    // type has such a thing: the imported page "Orders.17" for type 409, the custom name "Billing"
    // for -100, the page "Sub" for -101. A failure is recorded and 0 returned, and the test goes
    // on.
    ZelHandleType Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_NE(h, 0u) << name;
        return h;
    }

    // The live symbol of that name in the program, on any page.
    static Symbol* Find(TProgram* p, const char* name)
    {
        // Holds the page check off until the function returns, so that a name such as "Sub$New1"
        // is found whichever page is current, and for a program that is not the current one.
        TProgram::DisableSymbolPageCheck off(p);
        return FindSymbolOfTypes(name, AllTypesFilter(), p);
    }
    static int Refs(TProgram* p, const char* name)
    {
        // A missing symbol gives -1 and not 0, so a test that expects a symbol with no references
        // cannot pass because the symbol is gone.
        Symbol* s = Find(p, name);
        return s != nullptr ? s->RefCnt : -1;
    }
    static ZelHandleType BlockHandle(TProgram* p, const char* name)
    {
        // Goes from the name to the symbol, to its block, to a handle in p. Tests compare the
        // result with handles the exports return, such as that of ZelGetGotoConnection, so the
        // same block has to give the same handle both ways. No block gives 0.
        PowerBlockData* b = BlockOfSymbol(Find(p, name));
        return b != nullptr ? MakeHandle(b, ZelHandleKind::BlockData, p) : 0;
    }

    // A new copy of blocks of the current program (clip type 1).
    void CopyBlocks(const std::vector<const char*>& names)
    {
        // The clipboard is emptied and its type set once, before the first block, because each
        // ZelCopyPowerblocks adds to what is there. A name may carry a page, as "Other$Menu2"
        // does, to copy from a page that is not current. The first block that fails ends the
        // copying.
        ZelEmptyClipboard();
        ZelSetClipType(CLIP_POWERBLOCKS);
        for (const char* name : names)
            ASSERT_EQ(ZelCopyPowerblocks(name), 0) << name;
    }

    // The names of the current conflicts, in the clipboard's order.
    static std::vector<std::string> Conflicts()
    {
        // Filled with pointers to the clipboard's own items. The list must not own them, or its
        // destructor would delete them from under the clipboard; that is what the OwnsElements
        // check guards. The conflicts are those with the current program, so the target has to be
        // current when this is called.
        TIListImp<TClipInfo> list;
        const int n = ZelGetAllNameConflicts(&list);
        std::vector<std::string> names;
        for (TIListIteratorImp<TClipInfo> i(list); i; ++i)
            names.push_back(i.Current()->Name);
        EXPECT_EQ(n, static_cast<int>(names.size()));
        EXPECT_FALSE(list.OwnsElements()) << "the items are the clipboard's";
        return names;
    }

    // The program's save.
    static std::string SaveText(TProgram* p)
    {
        std::stringstream stream;
        // The record code is given the address of a local stream, so SetRecordStream(nullptr) has
        // to follow before the function returns, or it would be left pointing at a destroyed
        // object.
        EXPECT_EQ(WriteProgramModel(p, qvtest::DesignFile(), &stream, REPORT_STOP), 0);
        SetRecordStream(nullptr);
        return stream.str();
    }

    TProgram* m_a = nullptr;  // copied from
    TProgram* m_b = nullptr;  // pasted into

private:
    TProgram* m_pWasCurrent = nullptr;
    const char* m_pszWasDialogModule = nullptr;
};

TEST_F(ClipboardTest, BlocksTakeThePageTheyArePastedOn)
{
    // Menu2 is made first, and on another page, so that Sub is current when the copying starts:
    // Menu1 then counts as copied from the current page (FromOtherPage 0) and Menu2 as copied from
    // elsewhere (1).
    OnPage("Other");
    Create(408, "Menu2");
    OnPage("Sub");
    Create(408, "Menu1");
    CopyBlocks({"Menu1", "Other$Menu2"});
    // The clipboard keeps blocks without their page.
    ASSERT_NE(FindSymbol("Menu1", TYPE_POWERBLOCK, ClipProgram()), nullptr);
    ASSERT_NE(FindSymbol("Menu2", TYPE_POWERBLOCK, ClipProgram()), nullptr);
    EXPECT_EQ(FindSymbol("Sub$Menu1", TYPE_POWERBLOCK, ClipProgram()), nullptr);
    ASSERT_NE(Clip()->FindItem("Menu1"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Menu1")->FromOtherPage, 0);
    EXPECT_EQ(Clip()->FindItem("Menu1")->Kind, CLIP_KIND_BLOCK);
    EXPECT_EQ(Clip()->FindItem("Menu1")->Dependent, 0);
    ASSERT_NE(Clip()->FindItem("Menu2"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Menu2")->FromOtherPage, 1) << "copied from page Other while Sub was current";

    // Names on Main carry no page, names on another page have the page and "$" in front. The page
    // a block was copied from plays no part: Menu1 comes from Sub and becomes "Other$Menu1" on
    // Other and "Menu1" on Main.
    const struct {
        const char* page;
        const char* menu1;
        const char* menu2;
    } rows[] = {
        {"Other", "Other$Menu1", "Other$Menu2"},
        {"Main", "Menu1", "Menu2"},
    };
    Use(m_b);
    // Both rows paste into the same m_b without emptying it. The full names differ between the
    // pages, so the second paste meets no taken name, and two pastes of two blocks make the four
    // counted at the end.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        OnPage(row.page);
        // Starts as "x" so that a call which leaves the buffer alone is told apart from one that
        // writes a name.
        char name[64] = "x";
        EXPECT_EQ(ZelWhatIsNewName("Menu1", name, sizeof name), 0);
        EXPECT_STREQ(name, row.menu1);
        ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
        for (const char* pasted : {row.menu1, row.menu2}) {
            Symbol* s = Find(m_b, pasted);
            ASSERT_NE(s, nullptr) << pasted;
            PowerBlockData* b = BlockOfSymbol(s);
            ASSERT_NE(b, nullptr) << pasted;
            EXPECT_STREQ(b->Name, pasted);
            EXPECT_EQ(b->FuncType, 408);
        }
    }
    EXPECT_EQ(m_b->m_nBlockCount, 4);
}

// The clipboard's hidden program lives as long as the library: emptied, it
// keeps no memory of the blocks it held, and a paste keeps working after.
TEST_F(ClipboardTest, AnEmptiedClipboardKeepsNoBlockImages)
{
    Create(408, "Menu1");
    Create(393, "Hello");
    CopyBlocks({"Menu1", "Hello"});
    // One image for each of the two copied blocks. LiveImages counts the images in use and
    // KeptBytes the storage held for them, and both have to reach zero: storage held back after
    // the images are gone would show in the second alone.
    EXPECT_EQ(ClipProgram()->m_BlockImages.LiveImages(), 2u);
    EXPECT_GE(ClipProgram()->m_BlockImages.KeptBytes(), 2 * sizeof(PowerBlockData));
    ZelEmptyClipboard();
    EXPECT_EQ(ClipProgram()->m_BlockImages.LiveImages(), 0u);
    EXPECT_EQ(ClipProgram()->m_BlockImages.KeptBytes(), 0u);
    CopyBlocks({"Hello"});
    Use(m_b);
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    PowerBlockData* b = BlockOfSymbol(Find(m_b, "Hello"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->FuncType, 393);
}

// A name written into a caller's buffer never runs past its size.
TEST_F(ClipboardTest, NewNamesAreBoundedByTheBuffer)
{
    OnPage("Sub");
    Create(408, "Menu1");
    CopyBlocks({"Menu1"});
    Use(m_b);
    OnPage("Elsewhere");
    char name[8];
    // The fill makes a stray write visible. The full new name would be "Elsewhere$Menu1"; a size
    // of 6 leaves room for "Elsew" and its terminator in bytes 0 to 5, so byte 6 must still be
    // 'x'. A shortened name is no error: the export returns 0.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(ZelWhatIsNewName("Menu1", name, 6), 0);
    EXPECT_STREQ(name, "Elsew");
    EXPECT_EQ(name[6], 'x') << "nothing written past the size given";
}

// An equal variable and a different one behave alike: the name is taken, so
// the paste's block refers to the program's own variable (one more
// reference) and nothing of the copy's variable is written over it.
TEST_F(ClipboardTest, VariablesOfTakenNamesAreReused)
{
    // The source's Count holds '42. The first row gives the target an equal value, the second a
    // different one, and in both the expected value is the target's own after the paste.
    const struct {
        const char* value;
        const char* expected;
    } rows[] = {
        {"'42", "'42"},
        {"'7", "'7"},
    };
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    // The two exports report success in opposite ways: ZelAddVariable returns 0, ZelSetupVariable
    // returns 1.
    ASSERT_EQ(ZelSetupVariable("Count", "'42"), 1);
    ZelHandleType hello = Create(393, "Hello");
    ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Count"), 0);
    ASSERT_EQ(Refs(m_a, "Count"), 1);
    CopyBlocks({"Hello"});
    EXPECT_EQ(Refs(m_a, "Count"), 1) << "copying leaves the source's counts alone";
    EXPECT_EQ(Refs(ClipProgram(), "Count"), 1) << "the clipboard's block refers to its own copy";
    ASSERT_NE(Clip()->FindItem("Count"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Count")->Dependent, 1);

    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // No Use follows the construction, yet the calls below are expected to land in m_b: the
        // test relies on a new program becoming the current one. The other loops that remake m_b
        // this way rely on it too. Replacing it for every row also gives Count a reference count
        // that starts from 0.
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        ASSERT_EQ(ZelSetupVariable("Count", row.value), 1);
        // The name is reported although the user has chosen nothing, and even when the values are
        // equal. The paste that follows without a choice is still not refused; it falls back on
        // the program's own variable.
        EXPECT_EQ(Conflicts(), std::vector<std::string>{"Count"});
        ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
        // The new target's Count started without references, so this 1 is the pasted Hello's
        // field. A second Count brought by the paste, or a reference counted twice, would show
        // here.
        EXPECT_EQ(Refs(m_b, "Count"), 1);
        ZelHandleType pasted = BlockHandle(m_b, "Hello");
        char text[64];
        ASSERT_NE(ZelGetPowerBlockEntry(pasted, "Number of repetitions", text, sizeof text), nullptr);
        EXPECT_STREQ(text, "Count");
        Symbol* count = Find(m_b, "Count");
        ASSERT_NE(count, nullptr);
        char value[32];
        FormatConstant(value, sizeof value, count->Variable, 3);
        EXPECT_STREQ(value, row.expected);
    }
}

// An application is never pasted into itself.
TEST_F(ClipboardTest, ImportedApplicationBlockSkippedInItsOwnApplication)
{
    Symbol* page = nullptr;
    // The page is marked as imported, and its name ends in the number of the application it comes
    // from, here 17. The Imp block made next refers to it, which is the one reference checked
    // below.
    ASSERT_EQ(m_a->AddSymbol(page, "Orders.17", TYPE_PAGE, 1, 0, 1, 0, false, PAGE_IMPORTED), 0);
    Create(409, "Imp", "Orders.17");
    EXPECT_EQ(page->RefCnt, 1);
    Create(408, "Menu1");
    CopyBlocks({"Imp", "Menu1"});
    // The second argument of ZelPastePowerblocks is the number of the application pasted into.
    // With 17 it matches the number in "Orders.17", so Imp is left out; with 18 it does not, and
    // Imp is pasted. Menu1 arrives both times, and leaving a block out still returns 0.
    const struct {
        long application;
        bool pasted;
    } rows[] = {{17, false}, {18, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.application);
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_EQ(ZelPastePowerblocks(0, row.application), 0);
        EXPECT_EQ(Find(m_b, "Imp") != nullptr, row.pasted);
        EXPECT_NE(Find(m_b, "Menu1"), nullptr);
    }
}

// A pasted exit leads to the pasted block when that block came too, and
// stays open otherwise.
TEST_F(ClipboardTest, PastedExitsBindToPastedBlocks)
{
    ZelHandleType attendant = Create(394, "Attendant");
    Create(408, "Menu1");
    ASSERT_EQ(ZelCreateGoto(attendant, "Menu1", 1), 0);
    // Both orders are tried because the exit can be met before the block it leads to exists in the
    // target, or after. With Attendant copied alone there is nothing to lead to, and the
    // connection is expected to be 0.
    const struct {
        std::vector<const char*> copied;
        bool bound;
    } rows[] = {
        {{"Attendant", "Menu1"}, true},
        {{"Menu1", "Attendant"}, true},
        {{"Attendant"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.copied.size());
        // The previous row ended with its new m_b as the current program, so the source has to be
        // selected again before copying.
        Use(m_a);
        CopyBlocks(row.copied);
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
        ZelHandleType pasted = BlockHandle(m_b, "Attendant");
        ASSERT_NE(pasted, 0u);
        ZelHandleType to = ZelGetGotoConnection(pasted, 1);
        if (row.bound) {
            EXPECT_EQ(to, BlockHandle(m_b, "Menu1"));
            EXPECT_EQ(Refs(m_b, "Menu1"), 1) << "a connection counts, as one made by hand does";
        } else {
            EXPECT_EQ(to, 0u);
        }
    }
}

// Counts after a copy, a paste and the deletion of everything pasted are
// the counts there were before: every pasted reference counted once, every
// released one given back.
TEST_F(ClipboardTest, ReferenceCountsComeBackAfterDeletingWhatWasPasted)
{
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    // Count gets two users in the source: the sentence speaks it as an item, and Hello reads it as
    // its number of repetitions. Attendant uses the sentence and leads to Menu1, so one copy
    // carries references between blocks, from block to sentence and from sentence to variable.
    modeltest::CallerSentence caller;
    caller.Segment(3, 3, "welcome");
    caller.Item("Count", true);
    ZelHandleType greeting = 0;
    // The caller's components are freed right after this, while the sentence is still copied and
    // compared further down, so the symbol has to hold components of its own.
    ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, caller.First()));
    caller.Free();
    ZelHandleType attendant = Create(394, "Attendant");
    ZelHandleType hello = Create(393, "Hello");
    Create(408, "Menu1");
    ASSERT_EQ(ZelSetPowerBlockEntry(attendant, "Prompt to play before transfer", "Greeting"), 0);
    ASSERT_EQ(ZelCreateGoto(attendant, "Menu1", 1), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Count"), 0);
    const int countInA = Refs(m_a, "Count"), greetingInA = Refs(m_a, "Greeting"), menuInA = Refs(m_a, "Menu1");
    EXPECT_EQ(countInA, 2);

    CopyBlocks({"Attendant", "Hello", "Menu1"});
    EXPECT_EQ(Refs(m_a, "Count"), countInA);
    EXPECT_EQ(Refs(m_a, "Greeting"), greetingInA);
    EXPECT_EQ(Refs(m_a, "Menu1"), menuInA);
    // The source's counts have not moved, while the clipboard's program has a full set of its own.
    // Emptying the clipboard can therefore release its references without touching m_a.
    EXPECT_EQ(Refs(ClipProgram(), "Count"), 2) << "the sentence's item and the block's field";
    EXPECT_EQ(Refs(ClipProgram(), "Greeting"), 1);
    EXPECT_EQ(Refs(ClipProgram(), "Menu1"), 1);
    ASSERT_NE(Clip()->FindItem("Greeting"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Greeting")->Kind, CLIP_KIND_SENTENCE);

    Use(m_b);
    // The target already has a Count, so the paste reuses it instead of bringing the copy's. The
    // checks work with the difference from countInB: plus 2 after the paste, one from the pasted
    // sentence and one from the pasted Hello.
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    const int countInB = Refs(m_b, "Count");
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    EXPECT_EQ(Refs(m_b, "Count"), countInB + 2);
    EXPECT_EQ(Refs(m_b, "Greeting"), 1);
    EXPECT_EQ(Refs(m_b, "Menu1"), 1);
    Symbol* sentence = Find(m_b, "Greeting");
    ASSERT_NE(sentence, nullptr);
    ASSERT_EQ(CountVoiceComponents(sentence), 1);
    EXPECT_STREQ(VoiceComponentComment(FirstVoiceComponent(sentence)), "welcome");
    EXPECT_EQ(FirstVoiceComponent(sentence)->Media, 3) << "a component keeps its media";
    EXPECT_EQ(Clip()->FindItem("Greeting")->SentenceMedia, 3);
    // A sentence symbol carries its number in Scope. The item keeps number and media beside the
    // name because a conflict can arise from those two alone, as
    // SentenceOfTheSameNumberAndMediaConflicts shows.
    EXPECT_EQ(Clip()->FindItem("Greeting")->SentenceNumber, Find(m_a, "Greeting")->Scope);
    EXPECT_EQ(SentenceDiffers(Find(m_a, "Greeting"), m_a, sentence, m_b), 0);

    // A used sentence stays.
    ZelDeleteSymbol("Greeting", TYPE_VOICE_SENTENCE);
    // Attendant still refers to the sentence (count 1), so the deletion leaves it in place. The
    // same call further down succeeds, once the blocks are gone and the count is 0.
    EXPECT_NE(Find(m_b, "Greeting"), nullptr);

    for (const char* name : {"Attendant", "Hello", "Menu1"})
        EXPECT_EQ(ZelDeletePowerBlock(BlockHandle(m_b, name), 0), 0) << name;
    EXPECT_EQ(Refs(m_b, "Greeting"), 0);
    ZelDeleteSymbol("Greeting", TYPE_VOICE_SENTENCE);
    EXPECT_EQ(Find(m_b, "Greeting"), nullptr);
    // Count comes back in two steps: deleting Hello gives back one reference and deleting the
    // sentence the other. Checked before the sentence was deleted, it would still be one too high.
    EXPECT_EQ(Refs(m_b, "Count"), countInB);
    EXPECT_EQ(m_b->m_nBlockCount, 0);
}

// The page's parameter, as the variable dialogs make one.
void AddParameter(TProgram* p, const char* page, const char* name)
{
    TProgram::DisableSymbolPageCheck off(p);
    // A parameter exists twice: as a variable symbol under its full name, "P$a", and as an entry
    // under its plain name, "a", in the page's own table. Both are needed; CountsOf counts the
    // table's entries and Find looks for the symbol.
    const std::string full = std::string(page) + "$" + name;
    Symbol record;
    InitSymbol(&record, full.c_str(), 1, 3, 1, 0, 2, 0, 0);
    ASSERT_NE(AddSymbolNode(&record, 3, 1, p, nullptr), nullptr);
    PageParmEdit edit{};
    InitPageParmEdit(&edit, FindSymbol(page, TYPE_PAGE, p));
    ASSERT_EQ(AddPageParameter(&edit, name, 3, 0, 0, p), 0);
}

// Copies page P of the current program as the designer does: the page into
// the clipboard's program, its blocks, then its parameters.
void CopyPage(const char* page, const std::vector<const char*>& blocks)
{
    // The steps depend on their order: the page has to be in the clipboard's program before blocks
    // are copied on to it, and the page's own entry comes last, so a parameter that a block
    // already brought is not added again. The block names are plain ones, so that page must be
    // current in the source.
    ZelEmptyClipboard();
    ZelSetClipType(CLIP_PAGE);
    ZelPageToCopy(page, 0);
    // The last argument is 1 here, to make the page in the clipboard's program; OnPage passes 0 to
    // make one in the current program.
    ASSERT_NE(ZelCreatePage(page, 1, 1), 0u);
    for (const char* name : blocks)
        ASSERT_EQ(ZelCopyPowerblocks(name), 0) << name;
    ASSERT_EQ(ZelAddSymToClipboard(page), 0);
}

// What a page declares about itself, as CountsOf reads it. Both fields are -1 when the page has no
// table to read, which keeps a missing page apart from an empty one with {0, 0}.
struct PageCounts {
    int parameters;
    int exits;
};

PageCounts CountsOf(TProgram* p, const char* page)
{
    TProgram::DisableSymbolPageCheck off(p);
    PageParmEdit edit{};
    InitPageParmEdit(&edit, FindSymbol(page, TYPE_PAGE, p));
    // Checked before counting, because the count functions work on the table that InitPageParmEdit
    // found for the page.
    if (edit.table == nullptr)
        return {-1, -1};
    return {CountPageParameters(&edit), CountPageExits(&edit)};
}

TEST_F(ClipboardTest, PagePastedUnderTheNameChosen)
{
    OnPage("P");
    AddParameter(m_a, "P", "a");
    ZelHandleType b = Create(393, "b");
    // The block uses the parameter by its full name, so copying the block brings P$a along before
    // the page's parameters are copied. That is how the same parameter could come to be added
    // twice.
    ASSERT_EQ(ZelSetPowerBlockEntry(b, "Number of repetitions", "P$a"), 0);
    Create(181, "E");
    CopyPage("P", {"b", "E"});
    for (const char* name : {"P$a", "P$b", "P$E"}) {
        ASSERT_NE(Clip()->FindItem(name), nullptr) << name;
        EXPECT_EQ(Clip()->FindItem(name)->PageLocal, 1) << name;
    }
    ASSERT_NE(Clip()->FindItem("P"), nullptr);
    EXPECT_EQ(Clip()->FindItem("P")->Kind, CLIP_KIND_PAGE);
    EXPECT_EQ(Clip()->FindItem("P")->Dependent, 1);
    // The four are P, P$a, P$b and P$E.
    EXPECT_EQ(Clip()->GetItemCount(), 4) << "a parameter the block uses is copied once";

    // Leaving out P$b alone keeps the parameter it used, so the counts stay {1, 1}: the parameter
    // belongs to the page and the exit comes from E. Leaving out the page leaves out everything on
    // it; Q is still made below and is expected to stay empty, hence {0, 0} and not {-1, -1}.
    const struct {
        const char* what;
        const char* pageName;  // "" for "Don't Copy" on the page
        const char* skipped;   // an item marked "Don't Copy"
        std::vector<const char*> pasted;
        std::vector<const char*> absent;
        PageCounts counts;
    } rows[] = {
        {"renamed", "Q", nullptr, {"Q$a", "Q$b", "Q$E"}, {"P$b"}, {1, 1}},
        {"one block not copied", "Q", "P$b", {"Q$a", "Q$E"}, {"Q$b", "P$b"}, {1, 1}},
        {"page not copied", "", nullptr, {}, {"Q$a", "Q$b", "Q$E", "P$a", "P$b"}, {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        // Gives the target a page P of its own, which is what makes the copied page a conflict.
        OnPage("P");
        EXPECT_EQ(Conflicts(), std::vector<std::string>{"P"}) << "the page being copied is taken";
        // This is the clipboard's own item, edited in place as the dialog would. The clipboard is
        // filled once, before the loop, so the rows work on the same items, and a new row should
        // set every choice it depends on.
        TClipInfo* page = Clip()->FindItem("P");
        if (row.pageName[0] != '\0') {
            std::strcpy(page->NewName, row.pageName);
        } else {
            page->DontCopy = 1;
        }
        // The choice is so far on the page's item alone; this call carries it to P$a, P$b and P$E.
        // The mark on a single skipped item has to come after it, since a page that is copied
        // takes its locals' marks away again.
        Clip()->ApplyPageRename(page);
        if (row.skipped != nullptr)
            Clip()->FindItem(row.skipped)->DontCopy = 1;
        char name[64];
        ZelWhatIsNewName("P$b", name, sizeof name);
        // An item that stays behind has an empty new name, whether it was marked itself or its
        // page was. Otherwise the page part is exchanged and the rest kept: "P$b" becomes "Q$b".
        EXPECT_STREQ(name, row.skipped != nullptr || row.pageName[0] == '\0' ? "" : "Q$b");
        EXPECT_EQ(ZelIsSuperBeingPasted("P"), row.pageName[0] != '\0' ? 1 : 0);
        // The paste does not make the page for itself; without Q in the target it would be
        // refused, as APagesNamesWithoutThePageAreNotPasted shows.
        OnPage("Q");
        ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
        for (const char* pasted : row.pasted)
            EXPECT_NE(Find(m_b, pasted), nullptr) << pasted;
        for (const char* absent : row.absent)
            EXPECT_EQ(Find(m_b, absent), nullptr) << absent;
        const PageCounts counts = CountsOf(m_b, "Q");
        EXPECT_EQ(counts.parameters, row.counts.parameters);
        EXPECT_EQ(counts.exits, row.counts.exits);
        // True in the rows where E was pasted. The block's comment holds the exit name without a
        // page, so it stays "E" although the symbol is now "Q$E".
        if (PowerBlockData* end = BlockOfSymbol(Find(m_b, "Q$E"))) {
            EXPECT_STREQ(GetBlockComment(end), "E") << "an End Block is named by its exit";
        }
    }
}

// A choice on a page goes to the page's entry and its page-local items: not
// copied takes them out, a new name brings them back.
TEST_F(ClipboardTest, PageChoiceCarriesToItsLocals)
{
    OnPage("P");
    AddParameter(m_a, "P", "a");
    Create(408, "b");
    CopyPage("P", {"b"});
    TClipInfo* page = Clip()->FindItem("P");
    ASSERT_NE(page, nullptr);
    // Setting the field changes the page's item and nothing else; ApplyPageRename then brings P$a,
    // P$b and the page's entry into line with it.
    page->DontCopy = 1;
    Clip()->ApplyPageRename(page);
    EXPECT_EQ(Clip()->FindItem("P$a")->DontCopy, 1);
    EXPECT_EQ(Clip()->FindItem("P$b")->DontCopy, 1);
    // FindPage gives the clipboard's entry for the page, which has a NewName apart from the
    // item's. While the page is not copied the entry holds the page's own name, and it follows the
    // item once a new name is chosen.
    EXPECT_STREQ(Clip()->FindPage("P")->NewName, "P");
    page->DontCopy = 0;
    std::strcpy(page->NewName, "Q");
    Clip()->ApplyPageRename(page);
    EXPECT_EQ(Clip()->FindItem("P$a")->DontCopy, 0);
    EXPECT_EQ(Clip()->FindItem("P$b")->DontCopy, 0);
    EXPECT_STREQ(Clip()->FindPage("P")->NewName, "Q");
}

// A page that comes along with what was copied and exists alike in the
// target, with every name of its own, is used as it is; one the paste would
// add to asks, as does the page being copied.
TEST_F(ClipboardTest, IdenticalPageIsUsedAsItIs)
{
    OnPage("S");
    AddParameter(m_a, "S", "x");
    // In the first row the target's page matches and is used silently. In the second it lacks x,
    // so the paste would have to add to it, and S is reported. In the third it matches, but S is
    // itself the page being copied, which is reported however alike the two are.
    const struct {
        const char* pageBeingCopied;
        bool targetHasX;
        std::vector<std::string> conflicts;
        int useExisting;
    } rows[] = {
        {"Other", true, {}, 1},
        {"Other", false, {"S"}, 0},
        {"S", true, {"S"}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.pageBeingCopied) + (row.targetHasX ? ", the target's page alike" : ""));
        Use(m_a);
        CopyPage("S", {});
        // CopyPage has just named S as the page being copied. This replaces that name and has to
        // come after it, so that in the first two rows S counts as a page that merely came along.
        ZelPageToCopy(row.pageBeingCopied, 0);
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        OnPage("S");
        if (row.targetHasX)
            AddParameter(m_b, "S", "x");
        EXPECT_EQ(Conflicts(), row.conflicts);
        EXPECT_EQ(Clip()->FindItem("S")->UseExisting, row.useExisting);
        EXPECT_EQ(Clip()->FindItem("S$x")->UseExisting, 0);
        // A page used as it is does not count as being pasted, so this is the reverse of
        // UseExisting.
        EXPECT_EQ(ZelIsSuperBeingPasted("S"), row.useExisting ? 0 : 1);
    }
}

// A structure of the program's own; a member left out before the others
// makes the member numbers differ from another program's.
StructType* MakeCaller(TProgram* p, bool skipNumber)
{
    StructType* st = NewStructureType("Caller", 0, 0, p, 0);
    EXPECT_NE(st, nullptr);
    if (skipNumber) {
        // The removed member keeps its number used up. Without it Name and Number get 1 and 2;
        // with Gone made and removed first they get 2 and 3, although the two definitions look the
        // same. StructureMembersFoundByName relies on exactly this shift.
        InsertMemberAt(0, &st->FstMem, NewStructMember("Gone", 3, 1, st));
        RemoveMemberAt(0, &st->FstMem);
    }
    InsertMemberAt(0, &st->FstMem, NewStructMember("Name", 6, 20, st));
    InsertMemberAt(1, &st->FstMem, NewStructMember("Number", 3, 1, st));
    return st;
}

// Structure variables and their members keep their meaning in another
// program, whose own definition may number the members otherwise.
TEST_F(ClipboardTest, StructureMembersFoundByName)
{
    StructType* inA = MakeCaller(m_a, false);
    // A variable of a structure type carries that structure's TypeNum, which has a meaning only
    // inside its own program. The paste therefore has to find the type by name and give the
    // variable the target's number.
    ASSERT_EQ(ZelAddVariable("Who", inA->TypeNum, 1, 3, 1, 0), 0);
    ZelHandleType hello = Create(393, "Hello");
    ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Who.Number"), 0);
    // The field "Who.Number" counts as a reference to the member as well as to the variable, so
    // both counts have to follow the block when it is pasted and later deleted.
    ASSERT_EQ(FindMemberByNumber(inA->TypeNum, FindMemberNumber(inA->TypeNum, "Number", m_a), m_a)->RefCnt, 1);
    CopyBlocks({"Hello"});
    ASSERT_NE(Clip()->FindItem("Caller"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Caller")->Kind, CLIP_KIND_STRUCTURE);
    EXPECT_EQ(Clip()->FindItem("Caller")->Dependent, 1);
    StructType* inClip = FindStructTypeByName("Caller", ClipProgram());
    ASSERT_NE(inClip, nullptr);
    EXPECT_EQ(StructDefDiffers(inA, inClip, true), 0);
    EXPECT_EQ(inClip->RefCnt, 1) << "the one variable of the type";

    const struct {
        const char* what;
        bool own;  // B has an equal definition of its own, numbered otherwise
    } rows[] = {{"made by the paste", false}, {"the program's own", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        if (row.own)
            MakeCaller(m_b, true);
        EXPECT_TRUE(Conflicts().empty()) << "an equal definition is no conflict";
        ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
        StructType* inB = FindStructTypeByName("Caller", m_b);
        ASSERT_NE(inB, nullptr);
        Symbol* who = Find(m_b, "Who");
        ASSERT_NE(who, nullptr);
        EXPECT_EQ(who->Type, inB->TypeNum);
        EXPECT_EQ(inB->RefCnt, 1);
        const int number = FindMemberNumber(inB->TypeNum, "Number", m_b);
        // Number is 2 where the paste made the definition and 3 in the target's own, where Gone
        // used up 1. A member number taken over unchanged from the source would point at Name in
        // the second case.
        EXPECT_EQ(number, row.own ? 3 : 2);
        EXPECT_EQ(FindMemberByNumber(inB->TypeNum, number, m_b)->RefCnt, 1);
        char text[32];
        ASSERT_NE(ZelGetPowerBlockEntry(BlockHandle(m_b, "Hello"), "Number of repetitions", text, sizeof text),
                  nullptr);
        EXPECT_STREQ(text, "Who.Number");
        // Deleting the one block that reads Who.Number has to give back both references, the
        // member's and the variable's, in the target's own numbering.
        EXPECT_EQ(ZelDeletePowerBlock(BlockHandle(m_b, "Hello"), 0), 0);
        EXPECT_EQ(FindMemberByNumber(inB->TypeNum, number, m_b)->RefCnt, 0);
        EXPECT_EQ(who->RefCnt, 0);
    }
}

// The model dialogs copy one variable (clip type 4); it pastes with its
// value and its structure.
TEST_F(ClipboardTest, OneVariableWithItsValue)
{
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    ASSERT_EQ(ZelSetupVariable("Count", "'42"), 1);
    ZelEmptyClipboard();
    ZelSetClipType(CLIP_VARIABLE);
    ASSERT_EQ(ZelAddSymToClipboard("Count"), 0);
    EXPECT_EQ(Refs(ClipProgram(), "Count"), 0) << "the copy itself is no reference";
    EXPECT_EQ(Clip()->GetItemCount(), 1);
    // A name the program does not have is answered with 1, against 0 for a copied one.
    EXPECT_EQ(ZelAddSymToClipboard("Nobody"), 1);
    Use(m_b);
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    Symbol* count = Find(m_b, "Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(SymbolDiffers(Find(m_a, "Count"), m_a, count, m_b, true), 0);
    EXPECT_EQ(count->RefCnt, 0);
}

// A paste that fails part-way takes back what it pasted, and says which
// item it could not paste.
TEST_F(ClipboardTest, FailedPasteNamesTheItemAndPastesNothing)
{
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(Create(393, "Hello"), "Number of repetitions", "Count"), 0);
    Create(408, "Menu1");
    // Hello stands before Menu1, so Hello and its variable Count are reached before the paste
    // fails at Menu1. That is what gives it something to take back.
    CopyBlocks({"Hello", "Menu1"});
    // The clipboard's block is gone from under its item.
    Find(ClipProgram(), "Menu1")->Deleted = 1;
    Use(m_b);
    // The saved text is the measure of "nothing pasted": it also shows leftovers that a search for
    // Hello or Count by name would miss.
    const std::string before = SaveText(m_b);
    DialogDriver driver;
    driver.Answer(IDOK);
    EXPECT_EQ(ZelPastePowerblocks(0, 0), 1);
    EXPECT_EQ(Find(m_b, "Hello"), nullptr);
    EXPECT_EQ(Find(m_b, "Count"), nullptr);
    EXPECT_EQ(SaveText(m_b), before);
    EXPECT_EQ(ProgramInvariantFault(m_b), "");
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "The clipboard item \"Menu1\" could not be pasted. Nothing was pasted.");
}

// Memory that runs out at any step of a copy or a paste: the exports end
// cleanly (saying so), and what the clipboard and the target hold goes
// again with them, leaving no registration behind and the source's counts
// as they were.
TEST_F(ClipboardTest, CopyAndPasteAtEveryAllocation)
{
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    modeltest::CallerSentence caller;
    caller.Segment(3, 0, "welcome");
    caller.Item("Count", true);
    ZelHandleType greeting = 0;
    ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, caller.First()));
    caller.Free();
    ZelHandleType attendant = Create(394, "Attendant");
    ZelHandleType hello = Create(393, "Hello");
    Create(408, "Menu1");
    ASSERT_EQ(ZelSetPowerBlockEntry(attendant, "Prompt to play before transfer", "Greeting"), 0);
    ASSERT_EQ(ZelCreateGoto(attendant, "Menu1", 1), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Count"), 0);
    // Taken while m_b is an empty program and the clipboard holds nothing. Each round ends in that
    // same state, so a higher count then means a handle was left registered.
    const size_t handles = LiveHandleCount();
    DialogDriver driver;
    unsigned steps = 0;
    size_t said = 0;
    // Round n makes the n-th allocation of the copy and paste fail. The loop ends by itself: once
    // n is larger than the number of allocations made, nothing fails, and that round has been a
    // complete run.
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        steps = n;
        Use(m_a);
        ZelEmptyClipboard();
        // Set after the clipboard is emptied, so that the counting starts with the copy itself.
        FailNthAllocation(n);
        ZelSetClipType(CLIP_POWERBLOCKS);
        // The results are not checked here, since the copy may be the part that fails; the paste
        // then works with whatever the clipboard holds.
        for (const char* name : {"Attendant", "Hello", "Menu1"})
            ZelCopyPowerblocks(name);
        Use(m_b);
        ZelPastePowerblocks(0, 0);
        // Read before the plan is switched off, and the plan is switched off before the checks, so
        // that an allocation made by the checks themselves cannot be the one that fails.
        const bool failed = PlannedAllocationFailed();
        FailNthAllocation(0);
        // A step that failed either did no harm or was said.
        const bool whole = Refs(m_b, "Count") == 2 && Refs(m_b, "Greeting") == 1 && Refs(m_b, "Menu1") == 1 &&
                           BlockOfSymbol(Find(m_b, "Hello")) != nullptr &&
                           ZelGetGotoConnection(BlockHandle(m_b, "Attendant"), 1) == BlockHandle(m_b, "Menu1");
        // A failed allocation may pass in silence if everything still arrived with the right
        // counts and connection. If anything is missing, the driver must have recorded more boxes
        // than the total in said, which grows from round to round.
        if (failed && !whole) {
            EXPECT_GT(driver.Records().size(), said) << "a failure that changed the outcome is said";
        }
        said = driver.Records().size();
        ZelEmptyClipboard();
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        EXPECT_EQ(LiveHandleCount(), handles);
        EXPECT_EQ(Refs(m_a, "Count"), 2);
        EXPECT_EQ(Refs(m_a, "Greeting"), 1);
        EXPECT_EQ(Refs(m_a, "Menu1"), 1);
        // Stops at the first round that goes wrong as well, because the rounds after it would
        // repeat the same failure many times over.
        if (!failed || HasFailure())
            break;
        ASSERT_LT(n, 100000u) << "the copy never ends";
    }
    // Guards the test itself: if the planned failure were never reached, the loop would end after
    // its first round and the checks above would have tried nothing.
    EXPECT_GT(steps, 50u) << "a copy and a paste of three blocks allocate";
    EXPECT_FALSE(driver.Records().empty()) << "failures are said";
}

// A page's own names land on their page: where the target has no page of
// that name, the paste is refused before it pastes anything.
TEST_F(ClipboardTest, APagesNamesWithoutThePageAreNotPasted)
{
    OnPage("P");
    AddParameter(m_a, "P", "a");
    ASSERT_EQ(ZelSetPowerBlockEntry(Create(393, "b"), "Number of repetitions", "P$a"), 0);
    CopyPage("P", {"b"});
    Use(m_b);
    const std::string before = SaveText(m_b);
    DialogDriver driver;
    // The target has no page P, so the very first name cannot be placed. The box names both the
    // page and the item, and the saved text shows that no part of the copy went in.
    EXPECT_NE(ZelPastePowerblocks(0, 0), 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Nothing was pasted: the application has no page P for P$b.");
    EXPECT_EQ(Find(m_b, "P$b"), nullptr);
    EXPECT_EQ(SaveText(m_b), before);
    EXPECT_EQ(ProgramInvariantFault(m_b), "");
}

// What a paste made saves and reads back as it is.
TEST_F(ClipboardTest, PastedProgramSavesAndReadsBack)
{
    OnPage("P");
    AddParameter(m_a, "P", "a");
    ZelHandleType b = Create(393, "b");
    ASSERT_EQ(ZelSetPowerBlockEntry(b, "Number of repetitions", "P$a"), 0);
    ZelHandleType attendant = Create(394, "Attendant");
    Create(181, "E");
    // The exit leads to an End Block on the same page, so the test also shows that a connection
    // between two names of one page survives the paste and the reading back.
    ASSERT_EQ(ZelCreateGoto(attendant, "P$E", 1), 0);
    CopyPage("P", {"b", "Attendant", "E"});
    Use(m_b);
    OnPage("P");
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    ASSERT_NE(Find(m_b, "P$Attendant"), nullptr);
    EXPECT_EQ(ZelGetGotoConnection(BlockHandle(m_b, "P$Attendant"), 1), BlockHandle(m_b, "P$E"));

    // The lines of the saved text in order: a tree read back is shaped by
    // the order of its reading.
    auto save = [](TProgram* p) {
        std::stringstream stream;
        EXPECT_EQ(WriteProgramModel(p, qvtest::DesignFile(), &stream, REPORT_STOP), 0);
        SetRecordStream(nullptr);
        std::vector<std::string> lines;
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        // Sorting takes the order of the records out of the comparison, so that two programs with
        // the same records compare equal. A record that is missing, doubled or altered still
        // shows.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // The text is kept here in the order it was written, because this is what gets read back; the
    // sorted lines from save serve for the comparison alone.
    std::stringstream text;
    ASSERT_EQ(WriteProgramModel(m_b, qvtest::DesignFile(), &text, REPORT_STOP), 0);
    SetRecordStream(nullptr);
    const std::vector<std::string> written = save(m_b);
    EXPECT_NE(std::find(written.begin(), written.end(), "[P$Attendant,394,0,0,0,0,0,0,0,,0,0,0,0,]"), written.end());
    TProgram* reread = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    std::stringstream stream(text.str());
    std::ostringstream log;
    EXPECT_EQ(ReadProgramInto(reread, qvtest::DesignFile(), &stream, REPORT_STOP, &log), 0);
    SetRecordStream(nullptr);
    // An empty log matters as well as the result 0: a complaint made while reading would appear
    // here even if the read went through.
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(save(reread), written);
    EXPECT_EQ(CountsOf(reread, "P").parameters, 1);
    EXPECT_EQ(CountsOf(reread, "P").exits, 1);
    EXPECT_EQ(Refs(reread, "P$a"), Refs(m_b, "P$a"));
    // The construction made reread the current program, so m_b is selected again straight after
    // the delete.
    delete reread;
    Use(m_b);
}

// A structure whose member is of another structure of the program's own
// brings that one along, and the member names it by the target's number.
TEST_F(ClipboardTest, NestedStructuresComeAlong)
{
    StructType* inner = NewStructureType("Inner", 0, 0, m_a, 0);
    InsertMemberAt(0, &inner->FstMem, NewStructMember("x", 3, 1, inner));
    StructType* outer = NewStructureType("Outer", 0, 0, m_a, 0);
    // The member's type is Inner's number in m_a. Copied as it stands, it would mean some other
    // structure, or none, in a program that numbers its structures differently.
    InsertMemberAt(0, &outer->FstMem, NewStructMember("in", inner->TypeNum, 1, outer));
    InsertMemberAt(1, &outer->FstMem, NewStructMember("y", 3, 1, outer));
    ASSERT_EQ(ZelAddVariable("V", outer->TypeNum, 1, 3, 1, 0), 0);
    ZelEmptyClipboard();
    ZelSetClipType(CLIP_VARIABLE);
    ASSERT_EQ(ZelAddSymToClipboard("V"), 0);
    for (const char* name : {"Inner", "Outer"}) {
        ASSERT_NE(Clip()->FindItem(name), nullptr) << name;
        EXPECT_EQ(Clip()->FindItem(name)->Kind, CLIP_KIND_STRUCTURE);
    }
    Use(m_b);
    // The target numbers its structures otherwise.
    NewStructureType("Unrelated", 0, 0, m_b, 0);
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    StructType* innerB = FindStructTypeByName("Inner", m_b);
    StructType* outerB = FindStructTypeByName("Outer", m_b);
    ASSERT_NE(innerB, nullptr);
    ASSERT_NE(outerB, nullptr);
    // Checks the premise of the next line: if both programs gave Inner the same number, a member
    // type copied without translation would pass unnoticed.
    EXPECT_NE(innerB->TypeNum, inner->TypeNum);
    EXPECT_EQ(outerB->FstMem->Type, innerB->TypeNum);
    EXPECT_EQ(Find(m_b, "V")->Type, outerB->TypeNum);
    EXPECT_EQ(GetStructureSize(outerB, m_b), GetStructureSize(outer, m_a));
}

// The structure editor's copy (clip type 5): definitions whose names are free.
TEST_F(ClipboardTest, StructureDefinitionsPasteUnderFreeNames)
{
    StructType* inA = MakeCaller(m_a, false);
    ZelEmptyClipboard();
    ZelSetClipType(CLIP_STRUCTURE);
    ASSERT_EQ(Clip()->CopyStructureDefinition(inA, m_a, nullptr, 0), 0);
    ASSERT_NE(Clip()->FindItem("Caller"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Caller")->Dependent, 0);
    // In the last row the name is taken by a plain variable and not by a structure, which is
    // enough to keep the definition out. A definition left out for either reason is no failure,
    // and the paste still returns 0.
    const struct {
        const char* what;
        const char* taken;  // a variable of the name in the target
        bool dontCopy;
        bool pasted;
    } rows[] = {
        {"free", nullptr, false, true},
        {"not copied", nullptr, true, false},
        {"name taken", "Caller", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        if (row.taken != nullptr) {
            ASSERT_EQ(ZelAddVariable(row.taken, 3, 1, 3, 1, 0), 0);
        }
        // Written in every row, 0 included, because the clipboard is filled once and the mark set
        // for "not copied" would otherwise carry over into the next row.
        Clip()->FindItem("Caller")->DontCopy = row.dontCopy ? 1 : 0;
        EXPECT_EQ(Clip()->PasteStructureDefinitions(m_b), 0);
        StructType* inB = FindStructTypeByName("Caller", m_b);
        EXPECT_EQ(inB != nullptr, row.pasted);
        if (inB != nullptr) {
            EXPECT_EQ(StructDefDiffers(inA, inB, true), 0);
            EXPECT_EQ(inB->RefCnt, 0);
        }
    }
}

// A voice sentence of another name is a conflict when it has the copied
// sentence's number and media.
TEST_F(ClipboardTest, SentenceOfTheSameNumberAndMediaConflicts)
{
    // Adds the sentence to whichever program is current: first to m_a for the copy, later to the
    // m_b just constructed.
    auto addSentence = [](const char* name, int number, int media) {
        modeltest::CallerSentence sentence;
        sentence.Segment(0, media, "text");
        ZelHandleType h = 0;
        EXPECT_TRUE(ZelAddSymbol(h, name, TYPE_VOICE_SENTENCE, 1, number, 1, 0, sentence.First()));
        sentence.Free();
    };
    addSentence("Greeting", 7, 0);
    ZelEmptyClipboard();
    ZelSetClipType(CLIP_SENTENCE);
    ASSERT_EQ(ZelAddSymToClipboard("Greeting"), 0);
    ASSERT_NE(Clip()->FindItem("Greeting"), nullptr);
    EXPECT_EQ(Clip()->FindItem("Greeting")->SentenceNumber, 7);
    EXPECT_EQ(Clip()->FindItem("Greeting")->SentenceMedia, 0);
    // Copied is Greeting with number 7 and media 0. The target's Welcome conflicts with 7/0, but
    // not with 8/0 or 7/3, so number and media must both match. The conflict is listed under the
    // copied sentence's name, not under Welcome.
    const struct {
        int number;
        int media;
        std::vector<std::string> conflicts;
    } rows[] = {{7, 0, {"Greeting"}}, {8, 0, {}}, {7, 3, {}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.number) + "/" + std::to_string(row.media));
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        addSentence("Welcome", row.number, row.media);
        EXPECT_EQ(Conflicts(), row.conflicts);
    }
}

// A call takes along what it calls: a custom PowerBlock's name and text, the
// name of the page it calls (which the target need not have).
TEST_F(ClipboardTest, CallsCarryWhatTheyCall)
{
    ASSERT_EQ(AddCustomBlockName(&m_a->m_pCustomNames, "Billing", m_a, nullptr), 0);
    // Takes the head of the list as the entry just added and gives it a text. The copy and the
    // paste are both expected to carry this text along with the name.
    m_a->m_pCustomNames->Text = static_cast<char*>(std::malloc(16));
    std::strcpy(m_a->m_pCustomNames->Text, "Bill(1)");
    OnPage("Sub");
    OnPage("Main");
    Create(-100, "Bill", "Billing");
    Create(-101, "CallSub", "Sub");
    CopyBlocks({"Bill", "CallSub"});
    CustomBlockName* inClip = FindCustomBlockName(ClipProgram()->m_pCustomNames, "Billing");
    ASSERT_NE(inClip, nullptr);
    EXPECT_EQ(inClip->UseCount, 1);
    ASSERT_NE(inClip->Text, nullptr);
    EXPECT_STREQ(inClip->Text, "Bill(1)");

    Use(m_b);
    // Deleting the calling blocks leaves the Billing entry in the target with a use count of 0.
    // The second round therefore finds an entry where the first made one, and the count has to
    // come out as 1 both times.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            // Pasted again into a program whose entry stayed.
            ZelDeletePowerBlock(BlockHandle(m_b, "Bill"), 0);
            ZelDeletePowerBlock(BlockHandle(m_b, "CallSub"), 0);
        }
        ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
        CustomBlockName* inB = FindCustomBlockName(m_b->m_pCustomNames, "Billing");
        ASSERT_NE(inB, nullptr);
        EXPECT_EQ(inB->UseCount, 1) << "the entry is used once, made or found";
        ASSERT_NE(inB->Text, nullptr);
        EXPECT_STREQ(inB->Text, "Bill(1)");
        PowerBlockData* call = BlockOfSymbol(Find(m_b, "CallSub"));
        ASSERT_NE(call, nullptr);
        // The target has no page Sub, and the call is pasted all the same: it keeps the name of
        // the page it calls as its comment.
        EXPECT_STREQ(GetBlockComment(call), "Sub");
    }
    EXPECT_EQ(ZelDeletePowerBlock(BlockHandle(m_b, "Bill"), 0), 0);
    EXPECT_EQ(FindCustomBlockName(m_b->m_pCustomNames, "Billing")->UseCount, 0);
    EXPECT_EQ(ZelDeletePowerBlock(BlockHandle(m_b, "CallSub"), 0), 0);
    EXPECT_EQ(m_b->m_nBlockCount, 0);
}

// ---- The conflict dialog, driven as a user would ----

std::string LineText(HWND hDlg, int index)
{
    HWND list = GetDlgItem(hDlg, 300);
    const int length = static_cast<int>(SendMessageA(list, LB_GETTEXTLEN, index, 0));
    if (length < 0)
        return "<none>";
    // One character longer than the text, since LB_GETTEXT also writes a terminating zero; the
    // resize below takes that character off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

int SelectedLine(HWND hDlg) { return static_cast<int>(SendDlgItemMessageA(hDlg, 300, LB_GETCURSEL, 0, 0)); }

void Rename(HWND hDlg, const char* name)
{
    // The name has to be in the edit field before the button is pressed, because the dialog
    // applies it to the selected line at the click. A refused name raises a message box from
    // inside this call.
    SetDlgItemTextA(hDlg, 103, name);
    ClickButton(hDlg, 301);
}

bool Enabled(HWND hDlg, int id) { return IsWindowEnabled(GetDlgItem(hDlg, id)) != FALSE; }

// The form in which the dialogs show an object, its name followed by its type's name in
// parentheses. Building it from GetTypeName keeps the type names out of the expected texts.
std::string Column(const char* name, int type) { return std::string(name) + "(" + GetTypeName(type) + ")"; }

// Starts each dialog test with a filled clipboard and m_b current, where both copied names are
// taken. The target's Hello is of type 408 and the copied one of type 393, so a test can tell by
// FuncType which of the two it has found.
class ConflictDialogTest : public ClipboardTest {
protected:
    // A: Hello reading Count; B: a block Hello and a variable Count of its own.
    void SetUp() override
    {
        ClipboardTest::SetUp();
        ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        ZelHandleType hello = Create(393, "Hello");
        ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Count"), 0);
        CopyBlocks({"Hello"});
        Use(m_b);
        ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        Create(408, "Hello");
    }
};

TEST_F(ConflictDialogTest, EveryConflictResolvedBeforeDone)
{
    DialogDriver driver;
    std::vector<std::string> lines;
    // The callback also runs for the message boxes that the clicks below raise while the dialog is
    // still open. Returning 0 for any other caption leaves those to the driver, so the checks run
    // once, for the dialog itself.
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
        if (box.caption != "Name Conflicts")
            return 0;
        lines = {LineText(hDlg, 0), LineText(hDlg, 1)};
        EXPECT_EQ(SelectedLine(hDlg), 0);
        EXPECT_TRUE(Enabled(hDlg, 302)) << "what the user copied may stay behind";
        EXPECT_FALSE(Enabled(hDlg, 303)) << "a block of its own name is no object to use instead";
        EXPECT_EQ(DialogDriver::WindowText(GetDlgItem(hDlg, 103)), "Hello");
        // Done with conflicts still open raises the warning and leaves the dialog up, so the steps
        // after it go on in the same window.
        ClickButton(hDlg, IDOK);
        // Two names that must be refused: "Count" is taken in the target, and the next one has 31
        // characters. Both give the same error box, and the line stays as it was.
        Rename(hDlg, "Count");
        Rename(hDlg, "Name_of_thirty_one_characters_x");
        EXPECT_EQ(LineText(hDlg, 0), lines[0]) << "a refused name changes nothing";
        Rename(hDlg, "Hello2");
        EXPECT_EQ(LineText(hDlg, 0), Column("Hello", 34) + "\t" + Column("Hello", 34) + "\tRename object to Hello2");
        EXPECT_EQ(SelectedLine(hDlg), 1) << "the next line is selected";
        // The selection has moved to Count, which came along because Hello uses it. It cannot be
        // left behind, but the target has a variable of that name, so the button for using the
        // existing one is enabled.
        EXPECT_FALSE(Enabled(hDlg, 302)) << "what a copy depends on comes along";
        EXPECT_TRUE(Enabled(hDlg, 303));
        ClickButton(hDlg, 303);
        EXPECT_EQ(LineText(hDlg, 1), Column("Count", 3) + "\t" + Column("Count", 3) + "\tUse Existing Symbol");
        return IDOK;
    });
    EXPECT_EQ(ZelResolveNameConflicts(), 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Column("Hello", 34) + "\t" + Column("Hello", 34) + "\tUnresolved Conflict");
    EXPECT_EQ(lines[1], Column("Count", 3) + "\t" + Column("Count", 3) + "\tUnresolved Conflict");
    // The warning and the two refusals stand before the dialog's own record, which is added last
    // although its window opened first.
    ASSERT_EQ(driver.Records().size(), 4u);
    EXPECT_EQ(driver.Records()[0].text, "There are still unresolved conflicts.");
    EXPECT_EQ(driver.Records()[0].caption, "Warning!");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    for (int i : {1, 2}) {
        EXPECT_EQ(driver.Records()[i].text, "Name is in use or invalid!");
        EXPECT_EQ(driver.Records()[i].caption, "Error");
        EXPECT_EQ(driver.Records()[i].icon, static_cast<UINT>(MB_ICONHAND));
    }
    EXPECT_EQ(driver.Records()[3].caption, "Name Conflicts");

    const int countBefore = Refs(m_b, "Count");
    // Carries out the choices made in the dialog: the copied block arrives as Hello2, and its
    // field refers to the target's own Count, which gains one reference.
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    EXPECT_EQ(BlockOfSymbol(Find(m_b, "Hello"))->FuncType, 408) << "the program's own block stays";
    ZelHandleType pasted = BlockHandle(m_b, "Hello2");
    char text[32];
    ASSERT_NE(ZelGetPowerBlockEntry(pasted, "Number of repetitions", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "Count");
    EXPECT_EQ(Refs(m_b, "Count"), countBefore + 1);
}

TEST_F(ConflictDialogTest, CancelKeepsTheChoicesMadeAndSaysSo)
{
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        // The selected line is Hello, so this marks it as not copied. Cancel does not undo the
        // mark; it just makes the export return 1 instead of 0.
        ClickButton(hDlg, 302);
        return IDCANCEL;
    });
    EXPECT_EQ(ZelResolveNameConflicts(), 1);
    EXPECT_EQ(Clip()->FindItem("Hello")->DontCopy, 1);
    char name[32] = "x";
    ZelWhatIsNewName("Hello", name, sizeof name);
    EXPECT_STREQ(name, "") << "an item not copied has no name";
}

// Off Main, a new name is given on the current page.
TEST_F(ConflictDialogTest, NewNameOnTheCurrentPage)
{
    OnPage("Sub");
    // The target's Hello on Main would not stand in the way here, because a block pasted while Sub
    // is current would be called "Sub$Hello". This second one creates the conflict.
    Create(408, "Hello");
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        Rename(hDlg, "New1");
        EXPECT_EQ(LineText(hDlg, 0), Column("Hello", 34) + "\t" + Column("Sub$Hello", 34) +
                                         "\tRename object to Sub$New1");
        // The rename has moved the selection to Count, which has to be settled too before IDOK can
        // close the dialog.
        ClickButton(hDlg, 303);
        return IDOK;
    });
    EXPECT_EQ(ZelResolveNameConflicts(), 0);
    EXPECT_STREQ(Clip()->FindItem("Hello")->NewName, "Sub$New1");
    ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
    EXPECT_NE(BlockOfSymbol(Find(m_b, "Sub$New1")), nullptr);
}

// A page pasted beside a page of its name, renamed in the dialog with Main
// or another page current: a name is refused when the page's own name or
// one of the page's own names (its blocks' and parameters', page name and
// "$" in front) would no longer fit, at the limit it is taken, and the
// paste that follows brings the page whole; a name past the limit given
// to the page some other way makes the paste refuse before it adds
// anything.
TEST_F(ClipboardTest, APageRenamedInTheDialogKeepsItsNamesWhole)
{
    const std::string longBlock = "Abcdefghijklmnopqrstuvwxyz1";  // "Sub$" and 27: 31
    // Two limits are at work. A full name holds at most 31 characters: "Subx$" and 27 make 32 and
    // are refused, "Sua$" and 27 make 31 and are taken. A page's own name holds at most 15:
    // "Pagename_fifteen" has 16 and is refused even with short blocks, "Pagename_fiftee" has 15
    // and is taken.
    const struct {
        const char* what;
        std::vector<const char*> blocks;
        std::vector<std::pair<std::string, std::string>> refused;  // a name, what its box says
        const char* taken;
    } rows[] = {
        {"a block of 27 characters",
         {"Menu1", "Failed", longBlock.c_str()},
         {{"Pagename_fifte", PageLocalNameTooLongText("Pagename_fifte", ("Pagename_fifte$" + longBlock).c_str())},
          {"Subx", PageLocalNameTooLongText("Subx", ("Subx$" + longBlock).c_str())},
          {"Pagename_fifteen", PAGE_NAME_TOO_LONG_TEXT}},
         "Sua"},
        {"short names", {"Menu1", "Failed"}, {{"Pagename_fifteen", PAGE_NAME_TOO_LONG_TEXT}}, "Pagename_fiftee"},
    };
    for (const auto& row : rows) {
        for (const char* current : {"Main", "Other"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + current + " current");
            ZelEmptyClipboard();
            delete m_a;
            m_a = new TProgram(nullptr, nullptr, g_Model.pModelModule);
            Use(m_a);
            OnPage("Sub");
            AddParameter(m_a, "Sub", "a");
            Create(408, "Menu1");
            Create(181, "Failed");
            // The row with the long block is the one that lists three; the other two blocks are
            // made for both rows above.
            if (row.blocks.size() > 2)
                Create(408, longBlock.c_str());
            CopyPage("Sub", row.blocks);
            delete m_b;
            m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
            Use(m_b);
            // The target gets its own Sub, which makes the conflict, and then the page that is to
            // be current while the dialog runs and the paste is made.
            OnPage("Sub");
            OnPage("Other");
            OnPage(current);
            const int blocksBefore = m_b->m_nBlockCount;

            DialogDriver driver;
            std::string line;
            driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
                if (box.caption != "Name Conflicts")
                    return 0;
                // A refused name leaves the line selected and unresolved, so the names can be
                // tried one after another on the same line, with the one to be taken at the end.
                for (const auto& refused : row.refused)
                    Rename(hDlg, refused.first.c_str());
                Rename(hDlg, row.taken);
                line = LineText(hDlg, 0);
                // Done would keep a dialog with a conflict left open.
                return line.find("Unresolved Conflict") == std::string::npos ? IDOK : IDCANCEL;
            });
            EXPECT_EQ(ZelResolveNameConflicts(), 0);
            std::vector<std::string> said;
            // The dialog's own record is left out, so that what remains is one box for each
            // refused name, in the order they were tried.
            for (const auto& box : driver.Records()) {
                if (box.caption != "Name Conflicts")
                    said.push_back(box.text);
            }
            std::vector<std::string> expected;
            for (const auto& refused : row.refused)
                expected.push_back(refused.second);
            // A name taken that should have been refused leaves nothing to
            // paste as the row means.
            ASSERT_EQ(said, expected);
            EXPECT_EQ(line, Column("Sub", TYPE_PAGE) + "\t" + Column("Sub", TYPE_PAGE) + "\tRename object to " +
                                row.taken);
            char name[32] = "";
            ZelWhatIsNewName("Sub", name, sizeof name);
            EXPECT_STREQ(name, row.taken);

            // As the designer pastes: the page made first, then the model's
            // paste with the paste's page current again.
            ASSERT_NE(ZelCreatePage(row.taken, 1, 0), 0u);
            OnPage(current);
            ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
            for (const char* block : row.blocks) {
                const std::string pasted = std::string(row.taken) + "$" + block;
                EXPECT_NE(BlockOfSymbol(Find(m_b, pasted.c_str())), nullptr) << pasted;
            }
            EXPECT_NE(Find(m_b, (std::string(row.taken) + "$a").c_str()), nullptr);
            const PageCounts counts = CountsOf(m_b, row.taken);
            EXPECT_EQ(counts.parameters, 1);
            EXPECT_EQ(counts.exits, 1);
            EXPECT_EQ(m_b->m_nBlockCount, blocksBefore + static_cast<int>(row.blocks.size()));
            EXPECT_NE(ZelFindPage("Sub"), 0u) << "the program's own page stays";
        }
    }

    // The name past the limit given to the page item without the dialog
    // (as a caller of the exports may): the paste adds nothing and says why.
    for (const char* current : {"Main", "Other"}) {
        SCOPED_TRACE(std::string("past the dialog, ") + current + " current");
        ZelEmptyClipboard();
        delete m_a;
        m_a = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        Use(m_a);
        OnPage("Sub");
        AddParameter(m_a, "Sub", "a");
        Create(408, "Menu1");
        Create(181, "Failed");
        Create(408, longBlock.c_str());
        CopyPage("Sub", {"Menu1", "Failed", longBlock.c_str()});
        delete m_b;
        m_b = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        Use(m_b);
        OnPage("Sub");
        OnPage("Other");
        OnPage(current);
        EXPECT_EQ(Conflicts(), std::vector<std::string>{"Sub"});
        TClipInfo* page = Clip()->FindItem("Sub");
        ASSERT_NE(page, nullptr);
        // This name has 14 characters and is fine for a page by itself, but with "$" and the block
        // of 27 it comes to 42. Writing it into the item goes round the check the dialog makes, so
        // the paste has to make its own.
        std::strcpy(page->NewName, "Pagename_fifte");
        Clip()->ApplyPageRename(page);
        ASSERT_NE(ZelCreatePage("Pagename_fifte", 1, 0), 0u);
        OnPage(current);
        const int blocksBefore = m_b->m_nBlockCount;
        DialogDriver driver;
        EXPECT_EQ(ZelPastePowerblocks(0, 0), 1);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text,
                  PageLocalNameTooLongText("Pagename_fifte", ("Pagename_fifte$" + longBlock).c_str()));
        // Symbols with the page's prefix may still be found here, but each must be marked as
        // deleted. The empty parameter and exit counts below show that the page itself was left as
        // it was made.
        std::vector<Symbol*> own;
        CollectSymbolsWithPrefix(own, "Pagename_fifte$", m_b);
        for (const Symbol* p : own)
            EXPECT_NE(p->Deleted, 0) << p->Name;
        EXPECT_EQ(m_b->m_nBlockCount, blocksBefore);
        const PageCounts counts = CountsOf(m_b, "Pagename_fifte");
        EXPECT_EQ(counts.parameters, 0);
        EXPECT_EQ(counts.exits, 0);
    }
}

// The single-name form: the caller's buffer gets the name chosen, and the
// export empties it when the name stays what it was.
TEST_F(ConflictDialogTest, OneNameGivesTheCallerTheNameChosen)
{
    const struct {
        int button;
        const char* newName;
        const char* result;
    } rows[] = {
        {302, nullptr, ""},
        {301, "Verify2", "Verify2"},
    };
    // Made with 2 as its second argument, where OnPage passes 1; the dialog then shows it under
    // the type name of TYPE_VERIFY_PAGE.
    ASSERT_NE(ZelCreatePage("Verify", 2, 0), 0u);
    OnPage("Main");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        DialogDriver driver;
        std::string line;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            line = LineText(hDlg, 0);
            EXPECT_TRUE(Enabled(hDlg, 302));
            if (row.newName != nullptr)
                SetDlgItemTextA(hDlg, 103, row.newName);
            ClickButton(hDlg, row.button);
            return IDOK;
        });
        // Starts with other text so that a buffer the export never wrote to would show. The result
        // 1 means there was a conflict, whatever the user chose; without one, as for "Nobody"
        // below, it is 0 and the buffer is emptied.
        char buffer[16] = "untouched";
        EXPECT_EQ(ZelCheckSuperVerBlockForConf("Verify", buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, row.result);
        // The first column is the bare name with no type behind it, because this form is given
        // just a name and no clipboard item.
        EXPECT_EQ(line, "Verify\t" + Column("Verify", TYPE_VERIFY_PAGE) + "\tUnresolved Conflict");
        ASSERT_EQ(driver.Records().size(), 1u);
    }
    // The dialog itself gives the caller's own name back; the export above
    // turned that into an empty name.
    {
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            ClickButton(hDlg, 302);
            return IDOK;
        });
        char buffer[16] = "Verify";
        EXPECT_EQ(RunNameConflictsDialog(nullptr, m_b, 1, buffer, sizeof buffer), IDOK);
        EXPECT_STREQ(buffer, "Verify");
    }
    char buffer[16] = "untouched";
    EXPECT_EQ(ZelCheckSuperVerBlockForConf("Nobody", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ConflictDialogTest, ClipboardContentsListsEveryItem)
{
    DialogDriver driver;
    std::vector<std::string> lines;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
        EXPECT_EQ(box.caption, "Clipboard Contents");
        lines = {LineText(hDlg, 0), LineText(hDlg, 1), LineText(hDlg, 2)};
        return IDOK;
    });
    EXPECT_EQ(ZelDisplayClipboard(), IDOK);
    EXPECT_EQ(lines, (std::vector<std::string>{Column("Hello", 34) + "\tNot Dependent\t0",
                                               Column("Count", 3) + "\tDependent\t1", "<none>"}));
}

TEST_F(ConflictDialogTest, HelpOnTheNameConflictsTopic)
{
    // The dialog is constructed and never run, which is enough to read its help topic. The check
    // above zero matters because two lookups that both failed could otherwise agree with each
    // other.
    TNameConflicts dialog(nullptr, m_b, g_Model.pModelModule, 0, nullptr, 0);
    EXPECT_GT(dialog.HelpContext, 0);
    EXPECT_EQ(dialog.HelpContext, FindHelpID("Name Conflicts"));
}

TEST_F(ConflictDialogTest, DialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
        if (box.caption == "Name Conflicts") {
            // Renames one of the two conflicts before the picture is taken, so that it shows a
            // settled line beside an open one. The driver then answers IDCANCEL, and nothing is
            // pasted in this test.
            Rename(hDlg, "Hello2");
            EXPECT_FALSE(qvtest::SaveScreenshot("name_conflicts", hDlg).empty());
        } else if (box.caption == "Clipboard Contents") {
            EXPECT_FALSE(qvtest::SaveScreenshot("clipboard_contents", hDlg).empty());
        }
        return IDCANCEL;
    });
    ZelResolveNameConflicts();
    ZelDisplayClipboard();
}

}  // namespace
