// The designer's clipboard between two programs of the real model: copies of
// blocks, gotos, notes and pages, pasted at a point, under the names the
// model and the user agreed to, and the page editor's paste placement.
#include <owl/listimp.h>
#include <qvtest/designfile.h>
#include <qvtest/importhook.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pageend.h"
#include "editfixture.h"
#include "editor/clipprog.h"
#include "editor/editorshell.h"
#include "dialogs/conflictids.h"
#include "session/conflict.h"
#include "objects/icons.h"
#include "objects/textnote.h"
#include "records/qvfield.h"
#include "uirsrc.h"

namespace {

// The paste's conflicts as the session's resolver holds them, with the
// test's answer and choices.
class TestResolver : public QvConflictResolver {
public:
    // The conflicts are read once, here, so a resolver has to be made after the copy and while the
    // target program is the active one.
    TestResolver(int answer, std::function<void(TClipInfo&)> choose) : m_answer(answer), m_choose(std::move(choose))
    {
        ZelGetAllNameConflicts(&m_list);
    }
    int GetCount() const override { return m_list.GetItemsInContainer(); }
    TClipInfo* GetAt(int nIndex) const override
    {
        // The list has no access by index, so this counts its way along it; an index past the end
        // gives null.
        int i = 0;
        for (TIListIteratorImp<TClipInfo> it(m_list); it; ++it, ++i)
            if (i == nIndex)
                return it.Current();
        return nullptr;
    }
    // Runs the test's choice on each conflict, changing the items in place, and then gives the
    // fixed answer whatever was chosen. An empty choice leaves the items as the model made them.
    int Resolve() override
    {
        ++resolved;
        for (TIListIteratorImp<TClipInfo> it(m_list); it; ++it)
            if (m_choose)
                m_choose(*it.Current());
        return m_answer;
    }
    // Shared by all resolvers, because the services make them during a paste and the test has no
    // hold on them. SetUp sets it back to zero.
    static int resolved;

private:
    TIListImp<TClipInfo> m_list;
    int m_answer;
    std::function<void(TClipInfo&)> m_choose;
};
int TestResolver::resolved = 0;

// The clip application's part of the session, recorded.
class TestClipServices : public ClipServices {
public:
    int CopyImportedApp(const char* lpszLibrary) override
    {
        copied.push_back(lpszLibrary);
        return 0;
    }
    // Answers -1 when no library was copied and 0 otherwise. The hook runs first, so a test can do
    // the import that the session would do at this moment.
    int PasteImportedApps() override
    {
        ++pastes;
        if (onPasteImports)
            onPasteImports();
        return copied.empty() ? -1 : 0;
    }
    int PasteResPermLists() override { return -1; }
    // The items' paste and its resolver, as the scripted item services
    // answer them.
    QvConflictResolver* MakeConflictResolver() override { return items->MakeConflictResolver(); }
    int PasteVoiceItems(QvConflictResolver* pResolver) override { return items->PasteVoiceItems(pResolver); }
    int PasteFaxItems(QvConflictResolver* pResolver) override { return items->PasteFaxItems(pResolver); }
    // Not owned. SetUp has to set it before a paste, since the three forwarding methods use it
    // without a check.
    QvItemServices* items = nullptr;
    std::vector<std::string> copied;
    int pastes = 0;
    std::function<void()> onPasteImports;
};

// The session's answers when nothing is clipped from another application.
class NoItemsContext : public QvConflictContext {
public:
    bool IsItemIdInUse(int, int) override { return false; }
    bool FindClipItem(int, int, const char*) override { return false; }
    bool IsClipFromActiveApp() override { return false; }
};

// The model part of the current program as a save writes it.
std::string ModelText()
{
    char folder[MAX_PATH], path[MAX_PATH];
    ::GetTempPathA(sizeof folder, folder);
    // With 0 as its number GetTempFileNameA creates the file, so the path is there to be opened
    // and has to be deleted at the end.
    if (::GetTempFileNameA(folder, "qvc", 0, path) == 0)
        return "";
    std::string text;
    {
        // The inner block closes the stream before the file is deleted. Binary mode keeps line
        // ends as they were written, which a byte for byte comparison needs.
        std::fstream stream(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
        EXPECT_EQ(ZelWriteProgram(qvtest::DesignFile(), &stream, 3), 0);
        // The same stream wrote the text and stands at its end, so it has to go back to the start
        // before it is read.
        stream.seekg(0);
        std::stringstream all;
        all << stream.rdbuf();
        text = all.str();
    }
    ::DeleteFileA(path);
    return text;
}

// The first broken invariant of the current program, or "".
std::string InvariantFault()
{
    char fault[512] = {};
    return ZelCheckProgramInvariants(fault, sizeof fault) == 0 ? "" : fault;
}

// The target is the program, page and editor that EditTest opens; the source is a second program
// in the same frame, with the clipboard program between them. Add, Chain and Note fill the source,
// Copy fills the clipboard, and a paste goes one of two ways. The helper PasteAt calls the
// clipboard directly, while editor->PasteAt also brings in the resolver, the item paste and the
// imports. The model works on the active program, so direct model calls need the right Activate
// before them.
class ClipTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // An ASSERT that fails in the base's SetUp returns only from that function, so the failure
        // has to be looked for here before the frame is used.
        if (HasFatalFailure())
            return;
        clipServices.items = &services;
        frame->Set<ClipServices>(&clipServices);
        TestResolver::resolved = 0;
        // Without clipped items the session answers -1.
        services.paste = [this](WORD, QvConflictResolver*) { return itemPasteAnswer; };
        // Both lambdas read the fixture's fields when they are called, so a test can set
        // itemPasteAnswer, resolverAnswer and choose after SetUp. A resolver made for each paste
        // sees the conflicts of that moment.
        services.makeResolver = [this] { return new TestResolver(resolverAnswer, choose); };
        source = std::make_unique<Program>(*frame, "Source", 0);
        sourceMain = new Page(source.get(), "Main", 0, 0);
        source->AddPage(sourceMain);
        ASSERT_EQ(sourceMain->AddDefaultBlocks(), 1);
        clip = std::make_unique<ClipboardProgram>(*frame);
        frame->clipboardProgram = clip.get();
        // The ids differ so that the rule against pasting an import block into its own application
        // does not apply by default. The import test sets the target to 12 to meet it.
        program->properties.appID = 13;
        source->properties.appID = 12;
    }
    void TearDown() override
    {
        // The frame lets go of the clipboard before it is destroyed, and of the services before
        // the fixture's member goes. The programs were built on the frame, so they go before the
        // base takes it down. The null check covers a SetUp that stopped early.
        frame->clipboardProgram = nullptr;
        if (clip != nullptr)
            clip->Empty();
        clip.reset();
        source.reset();
        frame->Set<ClipServices>(nullptr);
        EditTest::TearDown();
    }

    PowerBlock* Add(Program& owner, Page* pPage, int type, const char* name, int x, int y)
    {
        // AddBlock is given a page but no program, and the model works on the active one, so the
        // owner is made active first.
        owner.Activate();
        return AddBlock(type, name, x, y, pPage);
    }
    QvTextUI* Note(Page* pPage, long left, long top, const char* text)
    {
        const FontObject* pDefault = frame->GetFonts().Find("default_textnotes");
        // The size is fixed at 120 by 40, and the test of notes alone relies on that width. The
        // note gets a font object of its own, copied from the default one, or null when the fonts
        // have no such entry.
        auto* pNote = new QvTextUI(pPage, left, left + 120, top, top + 40,
                                   pDefault != nullptr ? new FontObject("", *pDefault) : nullptr);
        pNote->GetTextBase().SetText(text);
        pPage->AddTextNote(pNote);
        return pNote;
    }
    // An End block of a SuperBlock or Verification Block page.
    PowerBlock* AddEnd(Program& owner, Page* pPage, const char* name, int x, int y)
    {
        PowerBlock* pBlock = AddPageEndBlock(owner, pPage, name, x, y);
        EXPECT_NE(pBlock->GetHandle(), 0u) << name;
        return pBlock;
    }
    // Kind 1 makes a SuperBlock page and kind 2 a Verification Block page. AddBeginBlocks reports
    // success with 1, unlike Copy and PasteAt, where 0 is success.
    Page* AddPage(Program& owner, const char* name, int kind)
    {
        owner.Activate();
        auto* pPage = new Page(&owner, name, kind, 0);
        owner.AddPage(pPage);
        EXPECT_EQ(pPage->AddBeginBlocks(kind), 1);
        return pPage;
    }
    // A link on the page to a SuperBlock page of the program.
    PowerBlock* AddLink(Program& owner, Page* pPage, const char* linked, const char* name, int x, int y)
    {
        // The groups are made afresh first, so that a page added a moment ago has its icon in the
        // SuperBlock group. That icon's info is the definition the link is built from.
        owner.UpdatePaletteGroups();
        EXPECT_NE(owner.GetSuperBlockGroup(), nullptr);
        // ASSERT cannot be used in a function that returns a value, so each expectation is
        // followed by a return of null, which the callers check.
        if (owner.GetSuperBlockGroup() == nullptr)
            return nullptr;
        PowerBlockIcon* pIcon = owner.GetSuperBlockGroup()->FindPowerBlockIcon(linked);
        EXPECT_NE(pIcon, nullptr) << linked;
        if (pIcon == nullptr)
            return nullptr;
        owner.Activate();
        pPage->Activate();
        int error = 0;
        auto* pLink = new PowerBlock(pPage, name, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
        EXPECT_NE(pLink->GetHandle(), 0u);
        pPage->AddPowerBlock(pLink);
        return pLink;
    }
    // The first output of the block's definition.
    static const char* FirstOutput(const PowerBlock& block) { return block.GetInfo()->Exits[0].Label; }
    struct BlockAt {
        int type;
        const char* name;
        int x, y;
    };
    // Blocks on the source's main page, each connected to the next by its
    // first output.
    std::vector<PowerBlock*> Chain(std::initializer_list<BlockAt> blocks)
    {
        std::vector<PowerBlock*> made;
        for (const BlockAt& at : blocks) {
            made.push_back(Add(*source, sourceMain, at.type, at.name, at.x, at.y));
            // Starts with the second block and connects the one before it to the new one: three
            // blocks get two lines, and the last block has none going out.
            if (made.size() > 1) {
                PowerBlock* pFrom = made[made.size() - 2];
                EXPECT_NE(pFrom->Connect(made.back(), FirstOutput(*pFrom), false), nullptr);
            }
        }
        return made;
    }
    // Copies the objects from the page, as the frame's copy command does.
    int Copy(Page* pPage, std::initializer_list<UIObject*> objects)
    {
        List selection;
        // The list only refers to the objects. If it owned them, its end would take them off the
        // page's hands.
        selection.ownsElements(false);
        for (UIObject* pObject : objects)
            selection.add(*pObject);
        clip->Empty();
        // Tells whether a block is among the objects. Notes alone skip the block copy and leave
        // the result at 0, and the note copy is told which of the two cases it is in.
        bool bBlocks = false;
        for (UIObject* pObject : objects)
            bBlocks = bBlocks || pObject->isA() == ID_POWERBLOCK;
        int result = 0;
        if (bBlocks)
            result = clip->CopyPowerBlocks(selection, pPage);
        // Notes are copied even after the block copy has failed; the result carries only the error
        // of the blocks.
        clip->CopyTextNotes(selection, pPage, bBlocks);
        return result;
    }
    int PasteAt(Page* pPage, long x, long y)
    {
        // The point has to be set before the paste, which places the blocks by it. Notes follow
        // only when the blocks went in, so a refused paste adds none.
        clip->SetPastePoint(x, y);
        const int result = clip->Paste(pPage, nullptr, 0);
        if (result == 0)
            clip->PasteTextNotes(pPage, nullptr);
        return result;
    }
    // What the frame's handling of the model's block notifications does.
    void MirrorModelGotos(Page* pPage)
    {
        // The helper PasteAt leaves the landing page's lines to the frame, so tests that look at
        // Goto objects there call this first to bring them in from the model.
        ForEachIn<PowerBlock>(pPage->GetBlocks(), [](PowerBlock& block) { block.UpdateGotos(false, false, false); });
    }
    // The count includes the blocks a page is made with: an untouched main page has 4.
    static int CountBlocks(const Page* pPage) { return const_cast<Page*>(pPage)->GetBlocks().getItemsInContainer(); }

    TestClipServices clipServices;
    std::unique_ptr<Program> source;
    Page* sourceMain = nullptr;
    std::unique_ptr<ClipboardProgram> clip;
    // -1 means there were no items and the paste goes on; 1 stops the paste before any block.
    int itemPasteAnswer = -1;
    // The resolver's answer: 1 goes on with the choices made, 2 cancels the paste.
    int resolverAnswer = 1;
    std::function<void(TClipInfo&)> choose;
};

TEST_F(ClipTest, BlocksAndNotesArriveMovedByThePastePointLessTheCorner)
{
    const std::vector<PowerBlock*> chain =
        Chain({{393, "Hello", 100, 60}, {408, "Menu1", 220, 40}, {393, "Bye", 160, 140}});
    PowerBlock *a = chain[0], *b = chain[1], *c = chain[2];
    QvTextUI* note = Note(sourceMain, 130, 50, "Greets the caller");
    ASSERT_EQ(Copy(sourceMain, {a, b, c, note}), 0);
    EXPECT_FALSE(clip->IsEmpty());
    // The corner is taken from two blocks: x from Hello at 100 and y from Menu1 at 40. The note at
    // 130, 50 lies inside it and does not move it.
    EXPECT_EQ(clip->GetMinX(), 100);
    EXPECT_EQ(clip->GetMinY(), 40);
    // The last argument picks where the model looks: 1 is its clipboard, 0 the active program.
    EXPECT_NE(ZelFindPowerBlock("End", 1, 1), 0u) << "the main page's End block went along into the model clipboard";

    ASSERT_EQ(PasteAt(page, 300, 200), 0);
    MirrorModelGotos(page);
    // The paste point 300, 200 less the corner 100, 40 moves everything by 200 and 160. Hello goes
    // from 100, 60 to 300, 220, Menu1 from 220, 40 to 420, 200, and Bye from 160, 140 to 360, 300.
    // The note moves alike, from 130, 50 to 330, 210.
    const struct {
        const char* name;
        int x, y;
        const char* target;
    } rows[] = {{"Hello", 300, 220, "Menu1"}, {"Menu1", 420, 200, "Bye"}, {"Bye", 360, 300, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PowerBlock* pasted = page->FindPowerBlock(row.name);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->GetX(), row.x);
        EXPECT_EQ(pasted->GetY(), row.y);
        EXPECT_NE(pasted->GetHandle(), source->FindPowerBlock(row.name)->GetHandle());
        EXPECT_FALSE(pasted->IsClipboardCopy());
        if (row.target != nullptr) {
            Goto* line = pasted->FindGoto(FirstOutput(*pasted));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->GetTarget(), page->FindPowerBlock(row.target));
        }
    }
    ASSERT_EQ(page->GetTextNotes().getItemsInContainer(), 1);
    auto& pastedNote = static_cast<QvTextUI&>(*page->GetTextNotes().peekHead());
    long left = 0, right = 0, top = 0, bottom = 0;
    pastedNote.GetRect(left, right, top, bottom);
    EXPECT_EQ(left, 330);
    EXPECT_EQ(top, 210);
    EXPECT_STREQ(pastedNote.GetTextBase().GetText(), "Greets the caller");
    // These are pointers: the pasted note must have a font object of its own, not share that of
    // the source's note.
    EXPECT_NE(pastedNote.GetFontObject(), note->GetFontObject());
    EXPECT_EQ(page->FindPowerBlock("End")->GetX(), program->GetMainPage()->FindPowerBlock("End")->GetX())
        << "the target's own End block stays as it was";
    EXPECT_FALSE(clip->IsEmpty()) << "a paste leaves the clipboard filled";
}

TEST_F(ClipTest, TheSameContentPastesTwiceUnderTheNamesChosen)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    PowerBlock* b = Add(*source, sourceMain, 408, "Menu1", 200, 60);
    ASSERT_NE(a->Connect(b, FirstOutput(*a), false), nullptr);
    ASSERT_EQ(Copy(sourceMain, {a, b}), 0);
    // The user renames what is taken; the End block stays the target's own.
    choose = [](TClipInfo& item) {
        if (std::strcmp(item.Name, "End") == 0)
            item.DontCopy = 1;
        else
            std::snprintf(item.NewName, sizeof item.NewName, "%s2", item.Name);
    };
    // In the first round Hello and Menu1 are free and keep their names, and only End is in
    // conflict. In the second both are taken, so the choice above makes them Hello2 and Menu12.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(editor->PasteAt({400, 300}, 1), 0);
        MirrorModelGotos(page);
    }
    EXPECT_EQ(TestResolver::resolved, 2) << "both pastes ask, the first for the End block";
    for (const char* name : {"Hello", "Menu1", "Hello2", "Menu12"})
        EXPECT_NE(page->FindPowerBlock(name), nullptr) << name;
    PowerBlock* hello2 = page->FindPowerBlock("Hello2");
    ASSERT_NE(hello2, nullptr);
    ASSERT_NE(hello2->FindGoto(FirstOutput(*hello2)), nullptr);
    // The line of the second pair has to lead to the renamed block, not back to the Menu1 of the
    // first round.
    EXPECT_EQ(hello2->FindGoto(FirstOutput(*hello2))->GetTarget(), page->FindPowerBlock("Menu12"));
    // The 4 blocks the page started with, and two more from each of the two rounds.
    EXPECT_EQ(CountBlocks(page), 4 + 4);
    EXPECT_TRUE(editor->IsSelected(page->FindPowerBlock("Menu12"))) << "the pasted blocks are selected";
}

TEST_F(ClipTest, ARefusedPasteLeavesNoNewPageAndACancelledOnePastesNothing)
{
    AddPage(*source, "Sub", 1);
    PowerBlock* link = AddLink(*source, sourceMain, "Sub", "ToSub", 100, 100);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(Copy(sourceMain, {link}), 0);
    ASSERT_NE(clip->FindPage("Sub"), nullptr) << "a link takes its page along";
    const int pagesBefore = program->GetPages().getItemsInContainer();
    {
        qvtest::CountedImport<decltype(ZelPastePowerblocks)> pastes("qvmodel.dll", "ZelPastePowerblocks");
        // The first call of the model's paste is made to answer 1, and that answer has to come
        // back as the result. The import is replaced only within this block, so the second half
        // runs against the real function.
        pastes.FailCall(1, static_cast<short>(1));
        EXPECT_EQ(PasteAt(page, 300, 300), 1);
        EXPECT_EQ(pastes.Calls(), 1);
    }
    // The link's page belongs to the paste: when the model refuses the blocks, the page must not
    // stay behind in the program.
    EXPECT_EQ(program->GetPages().getItemsInContainer(), pagesBefore);
    EXPECT_EQ(program->FindPage("Sub"), nullptr);
    EXPECT_EQ(page->FindPowerBlock("ToSub"), nullptr);

    // The second half goes through the editor, because the helper PasteAt asks no resolver and so
    // could not be cancelled.
    resolverAnswer = 2;
    choose = nullptr;
    EXPECT_EQ(editor->PasteAt({300, 300}, 1), 1) << "cancelled";
    EXPECT_EQ(page->FindPowerBlock("ToSub"), nullptr);
    EXPECT_EQ(program->FindPage("Sub"), nullptr);
}

TEST_F(ClipTest, AModelErrorEndsTheCopyAndKeepsWhatWasCopied)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    PowerBlock* b = Add(*source, sourceMain, 408, "Menu1", 200, 60);
    {
        qvtest::CountedImport<decltype(ZelCopyPowerblocks)> copies("qvmodel.dll", "ZelCopyPowerblocks");
        // The second call fails with 1, so exactly one of the two blocks has reached the clipboard
        // when the copy ends.
        copies.FailCall(2, 1);
        EXPECT_EQ(Copy(sourceMain, {a, b}), 1);
        EXPECT_EQ(copies.Calls(), 2) << "the copy ends at the error";
    }
    EXPECT_EQ(clip->GetClipboardPage()->GetBlocks().getItemsInContainer(), 1);
    EXPECT_FALSE(clip->IsEmpty());
    ASSERT_EQ(PasteAt(page, 300, 300), 0);
    // Which of the two was copied first depends on the order of the selection, so the test adds up
    // the two comparisons and asks for one block, whichever it is.
    EXPECT_EQ((page->FindPowerBlock("Hello") != nullptr) + (page->FindPowerBlock("Menu1") != nullptr), 1);
}

// Each pasted block counts the items it names, however many blocks of its
// kind the paste holds.
TEST_F(ClipTest, EachPastedBlockCountsTheItemsItNames)
{
    // Writes an item number into one field of the block's record and applies that field, so that
    // the block names the item as if the user had entered it.
    const auto setItem = [](PowerBlock* pBlock, WORD wField, short nItem) {
        QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
        QvFieldValue(wField, &record).AssignInt16(nItem);
        record.ApplyField(wField);
    };
    PowerBlock* hello = Add(*source, sourceMain, 393, "Hello", 100, 60);
    PowerBlock* menu1 = Add(*source, sourceMain, 402, "Menu1", 200, 60);
    PowerBlock* menu2 = Add(*source, sourceMain, 402, "Menu2", 300, 60);
    PowerBlock* menu3 = Add(*source, sourceMain, 402, "Menu3", 400, 60);
    PowerBlock* plain = Add(*source, sourceMain, 408, "Plain", 500, 60);
    source->Activate();
    setItem(hello, 28011, 5);
    setItem(menu1, 28001, 3);
    setItem(menu1, 28004, 4);
    setItem(menu3, 28007, 9);
    // Takes the AddVoiceItemRef calls out of the log, sorted because blocks may be pasted in
    // another order than they are listed here, and empties the log for the next use.
    const auto added = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : services.blockCalls)
            if (call.rfind("AddVoiceItemRef", 0) == 0)
                calls.push_back(call);
        std::sort(calls.begin(), calls.end());
        services.blockCalls.clear();
        return calls;
    };
    // What each block counts alone, a record of its own asking afresh.
    services.blockCalls.clear();
    // The expected calls come from asking each block through a fresh record. Menu2 and Plain were
    // given no item and stand among the others to show that they add nothing of their neighbours'.
    for (PowerBlock* pBlock : {hello, menu1, menu2, menu3, plain}) {
        QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
        record.AddItemRefs();
    }
    const std::vector<std::string> want = added();
    // Items 3 and 4 come from Menu1, 5 from Hello and 9 from Menu3. Checking them here keeps the
    // comparison at the end from passing with two empty lists.
    for (const char* item : {"AddVoiceItemRef 3", "AddVoiceItemRef 4", "AddVoiceItemRef 5", "AddVoiceItemRef 9"})
        EXPECT_EQ(std::count(want.begin(), want.end(), item), 1) << item;

    ASSERT_EQ(Copy(sourceMain, {hello, menu1, menu2, menu3, plain}), 0);
    // Drops whatever the copy itself has logged, so that only the calls of the paste are compared.
    services.blockCalls.clear();
    choose = [](TClipInfo& item) { item.DontCopy = std::strcmp(item.Name, "End") == 0 ? 1 : 0; };
    ASSERT_EQ(editor->PasteAt({300, 300}, 1), 0);
    EXPECT_EQ(added(), want);
}

TEST_F(ClipTest, AStoppedItemPastePastesNoBlock)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    // The item paste answers 1, which the editor's paste hands back. The checks below show that it
    // comes before the blocks, the imports and the lists, none of which may have been touched.
    itemPasteAnswer = 1;
    choose = [](TClipInfo& item) { item.DontCopy = 1; };
    EXPECT_EQ(editor->PasteAt({300, 300}, 1), 1);
    EXPECT_EQ(page->FindPowerBlock("Hello"), nullptr);
    EXPECT_EQ(ZelFindPowerBlock("Hello", 1, 0), 0u) << "nor did the model paste it";
    EXPECT_EQ(clipServices.pastes, 0) << "nor were imports and lists taken over";
}

TEST_F(ClipTest, EmptyingTouchesNoOpenProgram)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    ASSERT_EQ(PasteAt(page, 300, 300), 0);
    // Both programs now have a block named Hello, so the handles are kept to tell them apart; the
    // lookups below find the one of whichever program is active.
    const ZelHandleType hSource = a->GetHandle();
    const ZelHandleType hPasted = page->FindPowerBlock("Hello")->GetHandle();
    clip->Empty();
    EXPECT_TRUE(clip->IsEmpty());
    EXPECT_EQ(clip->GetClipboardPage()->GetBlocks().getItemsInContainer(), 0);
    EXPECT_EQ(source->FindPowerBlock("Hello"), a);
    source->Activate();
    EXPECT_EQ(ZelFindPowerBlock("Hello", 1, 0), hSource);
    program->Activate();
    EXPECT_EQ(ZelFindPowerBlock("Hello", 1, 0), hPasted);
}

TEST_F(ClipTest, AnImportBlockIsNotPastedIntoItsOwnApplication)
{
    source->Activate();
    // The library has to be made known twice: to the model, and then to the program, whose
    // imported group supplies the icon for the block.
    ASSERT_NE(ZelImportRLL(source->GetHandle(), "ORDERS.12", nullptr), nullptr);
    source->AddImportedApplication("ORDERS.12");
    auto* group = static_cast<GroupIcon*>(source->GetImportedGroups().peekHead());
    ASSERT_NE(group, nullptr);
    PowerBlockIcon* icon = group->FindPowerBlockIcon("ORDERS.12");
    ASSERT_NE(icon, nullptr);
    source->Activate();
    sourceMain->Activate();
    int error = 0;
    auto* imp = new PowerBlock(sourceMain, "Imp", icon->GetInfo(), icon, 100, 100, &error, 0, 0, nullptr);
    ASSERT_NE(imp->GetHandle(), 0u);
    sourceMain->AddPowerBlock(imp);
    ASSERT_EQ(Copy(sourceMain, {imp}), 0);
    // Copying an import block also reports its library to the session, which has to bring it into
    // the target later.
    EXPECT_EQ(clipServices.copied, std::vector<std::string>{"ORDERS.12"});

    // The target now has the source's id. The paste still succeeds with 0, but leaves the block
    // out and says so in one message box.
    program->properties.appID = 12;
    ASSERT_EQ(PasteAt(page, 300, 300), 0);
    EXPECT_EQ(page->FindPowerBlock("Imp"), nullptr);
    ASSERT_EQ(CountBoxes(), 1);
    EXPECT_NE(driver.Records()[0].text.find("AppID = 12 cannot be pasted"), std::string::npos)
        << driver.Records()[0].text;

    program->properties.appID = 13;
    // Does the session's part during the paste: the library is imported into the target's model
    // and added to the program. The pasted block takes its definition and its icon from there.
    clipServices.onPasteImports = [this] {
        ZelImportRLL(program->GetHandle(), "ORDERS.12", nullptr);
        program->AddImportedApplication("ORDERS.12");
    };
    ASSERT_EQ(editor->PasteAt({300, 300}, 1), 0);
    EXPECT_EQ(clipServices.pastes, 1);
    PowerBlock* pasted = page->FindPowerBlock("Imp");
    ASSERT_NE(pasted, nullptr);
    EXPECT_STREQ(pasted->GetCustomName(), "ORDERS.12");
    ASSERT_NE(pasted->GetInfo(), nullptr);
    EXPECT_STREQ(pasted->GetInfo()->Name, "ORDERS.12");
    EXPECT_EQ(pasted->GetInfo()->ExitCount, imp->GetInfo()->ExitCount);
    EXPECT_TRUE(ImportsLibrary(*program, "ORDERS.12"));
    // Shown with its library's icon at once (the palette's groups are made
    // again after a paste; the icons they had stay alive).
    ASSERT_NE(pasted->GetIcon(), nullptr);
    ASSERT_NE(pasted->GetIcon()->GetInfo(), nullptr);
    EXPECT_STREQ(pasted->GetIcon()->GetInfo()->Name, "ORDERS.12");
    // Still the one box of the first half: with the other id nothing was refused.
    EXPECT_EQ(CountBoxes(), 1);
}

TEST_F(ClipTest, ALinkedPageArrivesUnderTheNameChosenWithItsLinesAndLinks)
{
    Page* sub = AddPage(*source, "Sub", 1);
    PowerBlock* work = Add(*source, sub, 393, "Work", 200, 100);
    PowerBlock* end = AddEnd(*source, sub, "End", 400, 100);
    ASSERT_NE(work->Connect(end, FirstOutput(*work), false), nullptr);
    QvTextUI* subNote = Note(sub, 200, 200, "Does the work");
    (void)subNote;
    sub->SetComment("The work page");
    PowerBlock* link = AddLink(*source, sourceMain, "Sub", "ToSub", 100, 100);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(Copy(sourceMain, {link}), 0);
    ASSERT_NE(clip->FindPage("Sub"), nullptr);
    EXPECT_FALSE(clip->HoldsEndBlock()) << "the page's End block came with its page, not as a block";

    // A page alike would be used as it is: this one is of another kind.
    AddPage(*program, "Sub", 2);
    // Only the page gets a new name; whatever else is in conflict is left out. The End block
    // inside the pasted page is not affected by that, as the checks below show.
    choose = [](TClipInfo& item) {
        if (std::strcmp(item.Name, "Sub") == 0)
            std::strcpy(item.NewName, "Sub2");
        else
            item.DontCopy = 1;
    };
    ASSERT_EQ(editor->PasteAt({300, 300}, 1), 0);
    Page* pasted = program->FindPage("Sub2");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetKind(), 1);
    EXPECT_STREQ(pasted->GetComment(), "The work page");
    EXPECT_EQ(pasted->GetTextNotes().getItemsInContainer(), 1);
    PowerBlock* pastedWork = pasted->FindPowerBlock("Work");
    PowerBlock* pastedEnd = pasted->FindPowerBlock("End");
    ASSERT_NE(pastedWork, nullptr);
    ASSERT_NE(pastedEnd, nullptr);
    EXPECT_EQ(pastedWork->GetX(), 200) << "a pasted page keeps its places";
    // MirrorModelGotos is not called here: a page that comes along with a link has to have its
    // lines from the paste itself.
    ASSERT_NE(pastedWork->FindGoto(FirstOutput(*pastedWork)), nullptr);
    EXPECT_EQ(pastedWork->FindGoto(FirstOutput(*pastedWork))->GetTarget(), pastedEnd);
    // The line has to exist in the model too, not only as a Goto object on the page.
    EXPECT_EQ(ZelGetGotoConnection(pastedWork->GetHandle(), 0), pastedEnd->GetHandle());
    EXPECT_EQ(program->FindPage("Sub")->FindPowerBlock("Work"), nullptr) << "the page of that name is left alone";
    PowerBlock* pastedLink = page->FindPowerBlock("ToSub");
    ASSERT_NE(pastedLink, nullptr);
    // The link has to follow its page to the new name, both in its own setting and in its
    // definition, or it would call the target's other Sub.
    EXPECT_STREQ(pastedLink->GetCustomName(), "Sub2");
    EXPECT_STREQ(pastedLink->GetInfo()->Name, "Sub2");
    ASSERT_NE(program->GetSuperBlockGroup(), nullptr);
    PowerBlockIcon* pIcon = program->GetSuperBlockGroup()->FindPowerBlockIcon("Sub2");
    EXPECT_NE(pIcon, nullptr) << "the pasted page joins the palette's groups";
    EXPECT_EQ(pastedLink->GetIcon(), pIcon);
}

TEST_F(ClipTest, ThePageCommandsCopyAndPasteAWholePage)
{
    Page* sub = AddPage(*source, "Sub", 1);
    PowerBlock* work = Add(*source, sub, 393, "Work", 200, 100);
    PowerBlock* end = AddEnd(*source, sub, "End", 400, 100);
    ASSERT_NE(work->Connect(end, FirstOutput(*work), false), nullptr);
    // The frame's page copy.
    clip->Empty();
    // The steps follow the frame's command in its order: the kind, the page, which page was
    // copied, the lines, and last the name for the model.
    clip->SetClipKind(2);
    ASSERT_EQ(clip->CopyPage(sub, sourceMain), 0);
    clip->SetCopiedPage(clip->FindPage("Sub"));
    ASSERT_EQ(clip->CopyGotos(sourceMain), 0);
    ZelPageToCopy("Sub", 0);
    Page* copied = clip->FindPage("Sub");
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->FindPowerBlock("Work"), nullptr);
    ASSERT_EQ(copied->FindPowerBlock("Work")->GetGotos().getItemsInContainer(), 1);
    EXPECT_TRUE(copied->FindPowerBlock("Work")->IsClipboardCopy());

    // The page being copied always asks, even over a page alike.
    AddPage(*program, "Sub", 1);
    program->Activate();
    page->Activate();
    // The paste is called directly here, so the test makes the resolver itself. It does so after
    // activating the target, because the constructor reads the conflicts.
    TestResolver resolver(1, [](TClipInfo& item) {
        if (std::strcmp(item.Name, "Sub") == 0)
            std::strcpy(item.NewName, "Sub3");
    });
    // The page is the only conflict; the blocks on it are not listed one by one.
    ASSERT_EQ(resolver.GetCount(), 1);
    ASSERT_EQ(resolver.Resolve(), 1);
    // The setting is on only around the paste. The result is kept and checked afterwards, so that
    // a failing ASSERT cannot leave the test with the setting still on.
    ZelSetupPasteSuperVerBlock(1);
    const int result = clip->Paste(page, nullptr, 1);
    ZelSetupPasteSuperVerBlock(0);
    ASSERT_EQ(result, 0);
    Page* pasted = program->FindPage("Sub3");
    ASSERT_NE(pasted, nullptr);
    PowerBlock* pastedWork = pasted->FindPowerBlock("Work");
    ASSERT_NE(pastedWork, nullptr);
    ASSERT_NE(pastedWork->FindGoto(FirstOutput(*pastedWork)), nullptr);
    EXPECT_EQ(pastedWork->FindGoto(FirstOutput(*pastedWork))->GetTarget(), pasted->FindPowerBlock("End"));
    // The line must be known to the model, not merely drawn between the two blocks.
    EXPECT_FALSE(pastedWork->FindGoto(FirstOutput(*pastedWork))->TestFlags(GF_NO_MODEL));
    EXPECT_EQ(CountBlocks(page), 4) << "nothing lands on the page of the command";
}

// The model's answer that the block's settings name a Verification Block
// page, for the block "Hello".
int __cdecl NamesVerifyPage(const char* name, char* buffer, int size)
{
    const bool bNames = std::strcmp(name, "Hello") == 0;
    ::lstrcpynA(buffer, bNames ? "Verify" : "", size);
    return bNames ? 1 : 0;
}

TEST_F(ClipTest, AVerificationPageTheSettingsNameIsCopiedFirst)
{
    AddPage(*source, "Verify", 2);
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    {
        // The replacement holds only while copying, which is when the model is asked for the page.
        qvtest::ImportRedirect check("qvmodel.dll", "ZelCheckForSuperVerInCopy",
                                     reinterpret_cast<void*>(&NamesVerifyPage));
        ASSERT_EQ(Copy(sourceMain, {a}), 0);
    }
    // No link was selected: the page is in the clipboard only because the settings of Hello name
    // it.
    Page* copied = clip->FindPage("Verify");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetKind(), 2);
    EXPECT_NE(copied->FindPowerBlock("Success"), nullptr);
    EXPECT_NE(ZelFindPowerBlock("Hello", 1, 1), 0u);
    // The Success block came with its page, so it does not count as an End block copied by itself,
    // which some pages refuse.
    EXPECT_FALSE(clip->HoldsEndBlock());
}

TEST_F(ClipTest, PastePlacementWithTheMouse)
{
    frame->options |= UIOPT_SNAP_TO_GRID;
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    const int before = CountBlocks(page);

    editor->BeginPaste();
    EXPECT_EQ(editor->GetMode(), MODE_PASTE);
    // A right press has to end the placement without pasting, and the next BeginPaste starts over
    // from there.
    RightPress({200, 200});
    EXPECT_EQ(editor->GetMode(), MODE_IDLE) << "a right press cancels";
    EXPECT_EQ(CountBlocks(page), before);

    editor->BeginPaste();
    // With the grid switched on, the block has to land on the snapped point rather than under the
    // mouse. The expected place is worked out by the editor's own steps: device to canvas, canvas
    // to grid, grid to model.
    const POINT click = {203, 157};
    Press(click);
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    PowerBlock* pasted = page->FindPowerBlock("Hello");
    ASSERT_NE(pasted, nullptr);
    const POINT snapped = editor->SnapToGrid(editor->DeviceToCanvas(click));
    EXPECT_EQ(pasted->GetX(), editor->CanvasToModelX(snapped.x));
    EXPECT_EQ(pasted->GetY(), editor->CanvasToModelY(snapped.y));
    // The placement must not keep the mouse captured once the click is done.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ClipTest, NotesAloneArriveAtThePoint)
{
    QvTextUI* note = Note(sourceMain, 400, 300, "Only a note");
    ASSERT_EQ(Copy(sourceMain, {note}), 0);
    EXPECT_FALSE(clip->IsEmpty());
    // The clipboard has to know its source program even when no block was copied.
    EXPECT_EQ(clip->GetSourceID(), source->GetID());
    const int blocks = CountBlocks(page);
    ASSERT_EQ(editor->PasteAt({120, 80}, 1), 0);
    EXPECT_EQ(CountBlocks(page), blocks);
    ASSERT_EQ(page->GetTextNotes().getItemsInContainer(), 1);
    long left = 0, right = 0, top = 0, bottom = 0;
    static_cast<QvTextUI&>(*page->GetTextNotes().peekHead()).GetRect(left, right, top, bottom);
    // The editor takes the point in canvas units, while the note holds model units. A single note
    // is its own corner, so its left and top land exactly on the converted point.
    EXPECT_EQ(left, editor->CanvasToModelX(120));
    EXPECT_EQ(top, editor->CanvasToModelY(80));
    // The width that Note() gave it: pasting moves a note without resizing it.
    EXPECT_EQ(right - left, 120);
}

TEST_F(ClipTest, APageWithoutAnEndBlockCopiesItsBlocksAlone)
{
    Page* sub = AddPage(*source, "Sub", 1);
    PowerBlock* work = Add(*source, sub, 393, "Work", 200, 100);
    ASSERT_EQ(Copy(sub, {work}), 0);
    EXPECT_NE(ZelFindPowerBlock("Work", 1, 1), 0u);
    // The first test finds the main page's End block in the model clipboard; this page was never
    // given one, so nothing may be added.
    EXPECT_EQ(ZelFindPowerBlock("End", 1, 1), 0u);
    EXPECT_EQ(clip->GetClipboardPage()->GetBlocks().getItemsInContainer(), 1);
    ASSERT_EQ(PasteAt(page, 500, 500), 0);
    ASSERT_NE(page->FindPowerBlock("Work"), nullptr);
    // The only block copied is its own corner, so its x becomes the paste point's: 500, not 200
    // plus 500.
    EXPECT_EQ(page->FindPowerBlock("Work")->GetX(), 500);
}

// A copy's definition names its exits by texts of the block it was made
// from: a pasted block's must be its own model block's.
TEST_F(ClipTest, APastedBlockOutlivesItsSourceAndTheClipboard)
{
    PowerBlock* a = Add(*source, sourceMain, 408, "Menu1", 100, 60);
    // Kept as strings, not as the pointers in the definition, because the source and its texts are
    // gone by the time they are compared.
    std::vector<std::string> labels;
    for (int i = 0; i < a->GetInfo()->ExitCount; ++i)
        labels.push_back(a->GetInfo()->Exits[i].Label);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    // The page goes with its program, so the pointer is cleared before the source is destroyed.
    // The paste below has only the clipboard to work from.
    sourceMain = nullptr;
    source.reset();
    ASSERT_EQ(PasteAt(page, 300, 300), 0);
    clip->Empty();
    PowerBlock* pasted = page->FindPowerBlock("Menu1");
    ASSERT_NE(pasted, nullptr);
    program->Activate();
    PowerBlockInfo model = *pasted->GetInfo();
    ASSERT_NE(ZelGetPowerBlockInfo(pasted->GetHandle(), &model), nullptr);
    ASSERT_EQ(pasted->GetInfo()->ExitCount, labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_STREQ(pasted->GetInfo()->Exits[i].Label, labels[i].c_str());
        // This compares addresses where the line above compares text: equal wording is not enough,
        // the label has to be the very one the model holds for the pasted block.
        EXPECT_EQ(pasted->GetInfo()->Exits[i].Label, model.Exits[i].Label) << "the pasted block's own text";
    }
}

TEST_F(ClipTest, TheClickedPageWindowTakesThePaste)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    Page* sub = AddPage(*program, "Sub", 1);
    LoggingEditChild* subEditor = OpenWindow(sub);
    ASSERT_NE(subEditor, nullptr);
    ::SendMessageA(subEditor->GetHandle(), WM_HSCROLL, SB_LINEDOWN, 0);
    ::SendMessageA(subEditor->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    // The placement starts in the main page's window, but the click falls where the window of Sub
    // lies over it. Sub was scrolled by a line each way, so a paste that left the scrolling out
    // would land in the wrong place.
    editor->BeginPaste();
    const POINT click = {300, 240};
    Press(click);
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(page->FindPowerBlock("Hello"), nullptr);
    PowerBlock* pasted = sub->FindPowerBlock("Hello");
    ASSERT_NE(pasted, nullptr) << "the page window on top of the point";
    POINT at = click;
    ::MapWindowPoints(editor->GetHandle(), subEditor->GetHandle(), &at, 1);
    // The click is given in the main editor's coordinates. It has to be mapped to the other window
    // first and then converted with that window's own scroll position.
    const POINT c = subEditor->DeviceToCanvas(at);
    EXPECT_EQ(pasted->GetX(), subEditor->CanvasToModelX(c.x));
    EXPECT_EQ(pasted->GetY(), subEditor->CanvasToModelY(c.y));
}

TEST_F(ClipTest, AnEndBlockIsRefusedOnMainAndOnVerificationPages)
{
    Page* verify = AddPage(*source, "Verify", 2);
    PowerBlock* success = verify->FindPowerBlock("Success");
    ASSERT_NE(success, nullptr);
    ASSERT_EQ(Copy(verify, {success}), 0);
    // Here the End block was selected itself, unlike the tests where it came along with a page.
    EXPECT_TRUE(clip->HoldsEndBlock());
    Page* targetVerify = AddPage(*program, "Check", 2);
    LoggingEditChild* verifyEditor = OpenWindow(targetVerify);
    ASSERT_NE(verifyEditor, nullptr);
    const struct {
        const char* what;
        EditChild* pane;
        Page* page;
        const char* message;
    } rows[] = {
        {"main", editor, page, "cannot be added to Main."},
        {"verification", verifyEditor, targetVerify, "cannot be added to verification blocks."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int before = CountBlocks(row.page);
        // Earlier boxes stay in the driver's records, so each row asks for exactly one more than
        // it found. The ASSERT on that count comes before the last record is read.
        const size_t boxes = driver.Records().size();
        // The click lands on the page window on top.
        ::SetWindowPos(::GetParent(row.pane->GetHandle()), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        row.pane->BeginPaste();
        row.pane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
        EXPECT_EQ(row.pane->GetMode(), MODE_IDLE);
        ASSERT_EQ(driver.Records().size(), boxes + 1);
        EXPECT_NE(driver.Records().back().text.find(row.message), std::string::npos) << driver.Records().back().text;
        EXPECT_EQ(CountBlocks(row.page), before);
    }
    // The refusal comes before the conflicts are shown, so the user is not asked about a block
    // that cannot be pasted.
    EXPECT_EQ(TestResolver::resolved, 0) << "refused before anything was asked";
}

TEST_F(ClipTest, APastedGroupWithItsLinesScreenshot)
{
    // Without a screenshot folder the test is skipped, not failed.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    const std::vector<PowerBlock*> chain =
        Chain({{393, "Greeting", 100, 60}, {408, "Main_Menu", 330, 180}, {393, "Goodbye", 100, 300}});
    PowerBlock *a = chain[0], *b = chain[1], *c = chain[2];
    QvTextUI* note = Note(sourceMain, 330, 60, "Pasted with its lines.");
    ASSERT_EQ(Copy(sourceMain, {a, b, c, note}), 0);
    ASSERT_EQ(editor->PasteAt({300, 120}, 1), 0);
    // The lines are brought in from the model before the rebuild; otherwise the picture would show
    // the blocks without them.
    MirrorModelGotos(page);
    editor->Rebuild();
    ::InvalidateRect(editor->GetHandle(), nullptr, TRUE);
    ::UpdateWindow(editor->GetHandle());
    EXPECT_FALSE(qvtest::SaveScreenshot("clip_pasted_group", frame->GetHandle()).empty());
}

}  // namespace

// A paste through the conflict dialog, onto Main or onto a SuperBlock page:
// of a block whose name the page has, or of a SuperBlock call whose page's
// name the target has as a block of Main, as a page of its own or not at
// all; answered with the proposal, a typed name or Cancel; the server
// stopping the item paste or not. A row is pasted whole, or leaves the
// program byte for byte as it was, unchanged in the title too; its
// invariants hold either way; the proposal is a free name whichever page is
// current.
TEST_F(ClipTest, APasteThroughTheConflictDialogIsWholeOrChangesNothing)
{
    enum class What { Block, PageTakenByBlock, PageTakenByPage, PageFree };
    enum class Answer { Proposal, Typed, Cancel };
    struct Row {
        bool onMain;
        What what;
        Answer answer;
        bool serverFails;
        bool pageRefused = false;  // the model refuses to make the pasted page
    };
    std::vector<Row> rows;
    // Each landing page gives 15 rows: three kinds of conflict with three answers, one free page,
    // four failures of the server and one refused page. That makes 30 in all.
    for (bool onMain : {true, false}) {
        for (What what : {What::Block, What::PageTakenByBlock, What::PageTakenByPage})
            for (Answer answer : {Answer::Proposal, Answer::Typed, Answer::Cancel})
                rows.push_back({onMain, what, answer, false});
        rows.push_back({onMain, What::PageFree, Answer::Proposal, false});
        for (What what : {What::Block, What::PageTakenByBlock, What::PageTakenByPage, What::PageFree})
            rows.push_back({onMain, what, Answer::Proposal, true});
        rows.push_back({onMain, What::PageFree, Answer::Proposal, false, true});
    }
    NoItemsContext context;
    // Puts the resolver with the real conflict dialog in place of TestResolver, so the answers
    // have to be given through its controls.
    services.makeResolver = [&] { return MakeConflictResolverFor(context, frame->GetHandle()); };
    bool serverFails = false;
    // Answers like a session without items until a row switches the failure on. Then it marks the
    // program as modified before stopping, so the paste has to take that mark back as well.
    services.paste = [&](WORD, QvConflictResolver*) {
        if (!serverFails)
            return -1;
        // Items added, then the server stops: the session takes them back.
        program->SetModified();
        return 1;
    };
    int index = 0;
    for (const Row& row : rows) {
        // Each row's names are its own: the rows share the target.
        const std::string own = std::string(1, static_cast<char>('a' + index / 26)) + static_cast<char>('a' + index % 26);
        ++index;
        const bool bBlock = row.what == What::Block;
        SCOPED_TRACE(std::string(row.onMain ? "Main" : "a SuperBlock page") + " current, " +
                     (bBlock                                ? "a block"
                      : row.what == What::PageTakenByBlock ? "a call of a page named as a block"
                      : row.what == What::PageTakenByPage  ? "a call of a page named as a page"
                                                           : "a call of a page of a free name") +
                     (row.answer == Answer::Proposal ? ", the proposal" : row.answer == Answer::Typed ? ", typed" : ", Cancel") +
                     (row.serverFails ? ", the server fails" : "") + (row.pageRefused ? ", the page refused" : "") +
                     " (" + own + ")");
        Page* landing = page;
        LoggingEditChild* pEditor = editor;
        if (!row.onMain) {
            landing = AddPage(*program, ("Pg" + own).c_str(), 1);
            pEditor = OpenWindow(landing);
            ASSERT_NE(pEditor, nullptr);
        }
        // The source's side and what the target has of its names.
        const std::string name = (bBlock ? "Greet" : "Hours") + own;
        UIObject* copied = nullptr;
        if (bBlock) {
            copied = Add(*source, sourceMain, 393, name.c_str(), 100, 60);
            // The target's block has the same name but lies elsewhere, so the conflict is in the
            // name alone.
            Add(*program, landing, 393, name.c_str(), 500, 400);
        } else {
            Page* sub = AddPage(*source, name.c_str(), 1);
            Add(*source, sub, 393, ("Work" + own).c_str(), 200, 100);
            copied = AddLink(*source, sourceMain, name.c_str(), ("Opening" + own).c_str(), 100, 60);
            // The block that takes the name is put on Main whichever page is current: a page's
            // name must also be free of blocks that the landing page does not show.
            if (row.what == What::PageTakenByBlock)
                Add(*program, page, 393, name.c_str(), 500, 400);
            else if (row.what == What::PageTakenByPage)
                AddPage(*program, name.c_str(), 1);
        }
        ASSERT_NE(copied, nullptr);
        ASSERT_EQ(Copy(sourceMain, {copied}), 0);
        // Building the row has changed the target. The mark is cleared and the text taken only
        // now, so that what differs later comes from the paste. The program is activated because
        // the text is that of the active one.
        program->ClearModified();
        program->Activate();
        const std::string before = ModelText();
        const int pagesBefore = program->GetPages().getItemsInContainer();
        const int blocksBefore = CountBlocks(landing);

        // The first free name, made by adding a digit: for "Greetaa" the dialog has to propose
        // "Greetaa1".
        const std::string proposal = name + "1";
        const std::string typed = (bBlock ? "Typed" : "Shop") + own;
        std::vector<std::string> proposed, boxes;
        driver.Clear();
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            // Windows without this caption are message boxes. They are answered with OK and kept,
            // as no row expects one.
            if (record.caption.find("conflict (") == std::string::npos) {
                boxes.push_back(record.text);
                return IDOK;
            }
            // Read before a control is touched, so that it is the dialog's own proposal even in
            // the rows that type a name or cancel.
            proposed.push_back(qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, IDC_CONFLICT_PROPOSED_NAME)));
            if (row.answer == Answer::Cancel)
                return IDCANCEL;
            if (row.answer == Answer::Typed) {
                // The choice of a new name is clicked before the text is filled in; OK then takes
                // the typed name in place of the proposal.
                SendMessageA(::GetDlgItem(hDlg, IDC_CONFLICT_NEW), BM_CLICK, 0, 0);
                ::SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_NAME, typed.c_str());
            }
            return IDOK;
        });
        serverFails = row.serverFails;
        int result = 0;
        {
            qvtest::CountedImport<decltype(ZelCreatePage)> creates("qvmodel.dll", "ZelCreatePage");
            // The first page the paste asks for is answered with 0, which stands for no page made.
            if (row.pageRefused)
                creates.FailCall(1, 0);
            result = pEditor->PasteAt({300, 300}, 1);
        }
        serverFails = false;
        // The handler refers to variables of this row, so it is taken out before they go.
        driver.OnDialog(nullptr);
        program->Activate();

        const bool asked = row.what != What::PageFree;
        EXPECT_EQ(proposed, asked ? std::vector<std::string>{proposal} : std::vector<std::string>{});
        // The text after the expectation is only evaluated when it fails, so front() is not
        // reached with an empty list.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(InvariantFault(), "");
        if (row.answer == Answer::Cancel || row.serverFails || row.pageRefused) {
            EXPECT_EQ(result, 1);
            const std::string after = ModelText();
            // Compared as a plain truth value, which keeps two whole programs out of the message
            // when they differ.
            EXPECT_TRUE(after == before) << "the program changed";
            EXPECT_EQ(program->GetPages().getItemsInContainer(), pagesBefore);
            EXPECT_EQ(CountBlocks(landing), blocksBefore);
            EXPECT_FALSE(program->IsModified()) << "the title shows no change";
            continue;
        }
        EXPECT_EQ(result, 0);
        // For "Hoursad" the proposal gives "Hoursad1" and typing gives "Shopad"; a name that was
        // free stays as it is.
        const std::string chosen = !asked ? name : row.answer == Answer::Typed ? typed : proposal;
        if (bBlock) {
            PowerBlock* pasted = landing->FindPowerBlock(chosen.c_str());
            // An expectation rather than an ASSERT, so that one failing row does not keep the
            // others from running.
            EXPECT_TRUE(pasted != nullptr && pasted->GetHandle() != 0) << chosen;
            continue;
        }
        Page* pastedPage = program->FindPage(chosen.c_str());
        EXPECT_TRUE(pastedPage != nullptr && pastedPage->FindPowerBlock(("Work" + own).c_str()) != nullptr) << chosen;
        // The model knows a block on such a page by the page's name, a dollar sign and its own:
        // "Hoursad1$Workad".
        EXPECT_NE(ZelFindPowerBlock((chosen + "$Work" + own).c_str(), 1, 0), 0u);
        PowerBlock* call = landing->FindPowerBlock(("Opening" + own).c_str());
        // The pasted call has to name the page under its chosen name, or it would lead to whatever
        // holds the old one.
        EXPECT_TRUE(call != nullptr && call->GetCustomName() != nullptr && chosen == call->GetCustomName());
        if (row.what == What::PageTakenByPage) {
            // The target's page of the old name must not have received the pasted block, neither
            // in the editor nor in the model.
            EXPECT_EQ(program->FindPage(name.c_str())->FindPowerBlock(("Work" + own).c_str()), nullptr);
            EXPECT_EQ(ZelFindPowerBlock((name + "$Work" + own).c_str(), 1, 0), 0u) << "the target's page is its own";
        }
    }
}
