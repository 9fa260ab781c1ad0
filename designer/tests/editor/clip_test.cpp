// The designer's clipboard between two programs of the real model: copies of
// blocks, gotos, notes and pages, pasted at a point, under the names the
// model and the user agreed to, and the page editor's paste placement.
#include <owl/listimp.h>
#include <qvtest/importhook.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "editfixture.h"
#include "editor/clipprog.h"
#include "objects/icons.h"
#include "objects/textnote.h"
#include "uirsrc.h"

namespace {

// The paste's conflicts as the session's resolver holds them, with the
// test's answer and choices.
class TestResolver : public QvConflictResolver {
public:
    TestResolver(int answer, std::function<void(TClipInfo&)> choose) : m_answer(answer), m_choose(std::move(choose))
    {
        ZelGetAllNameConflicts(&m_list);
    }
    int GetCount() const override { return m_list.GetItemsInContainer(); }
    TClipInfo* GetAt(int nIndex) const override
    {
        int i = 0;
        for (TIListIteratorImp<TClipInfo> it(m_list); it; ++it, ++i)
            if (i == nIndex)
                return it.Current();
        return nullptr;
    }
    int Resolve() override
    {
        ++resolved;
        for (TIListIteratorImp<TClipInfo> it(m_list); it; ++it)
            if (m_choose)
                m_choose(*it.Current());
        return m_answer;
    }
    static int resolved;

private:
    TIListImp<TClipInfo> m_list;
    int m_answer;
    std::function<void(TClipInfo&)> m_choose;
};
int TestResolver::resolved = 0;

// The clip application's part of the session, recorded.
class TestClipServices : public QvClipServices {
public:
    int CopyImportedApp(const char* lpszLibrary) override
    {
        copied.push_back(lpszLibrary);
        return 0;
    }
    int PasteImportedApps() override
    {
        ++pastes;
        if (onPasteImports)
            onPasteImports();
        return copied.empty() ? -1 : 0;
    }
    int PasteResPermLists() override { return -1; }
    std::vector<std::string> copied;
    int pastes = 0;
    std::function<void()> onPasteImports;
};

class ClipTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        if (HasFatalFailure())
            return;
        QvServices::Set<QvClipServices>(&clipServices);
        TestResolver::resolved = 0;
        // Without clipped items the session answers -1.
        services.paste = [this](WORD, QvConflictResolver*) { return itemPasteAnswer; };
        services.makeResolver = [this] { return new TestResolver(resolverAnswer, choose); };
        source = std::make_unique<Program>(*frame, "Source", 0);
        sourceMain = new Page(source.get(), "Main", 0, 0);
        source->AddPage(sourceMain);
        ASSERT_EQ(sourceMain->AddDefaultBlocks(), 1);
        clip = std::make_unique<ClipboardProgram>(*frame);
        frame->clipboardProgram = clip.get();
        program->properties.appID = 13;
        source->properties.appID = 12;
    }
    void TearDown() override
    {
        frame->clipboardProgram = nullptr;
        if (clip != nullptr)
            clip->Empty();
        clip.reset();
        source.reset();
        QvServices::Set<QvClipServices>(nullptr);
        EditTest::TearDown();
    }

    PowerBlock* Add(Program& owner, Page* pPage, int type, const char* name, int x, int y)
    {
        owner.Activate();
        return AddBlock(type, name, x, y, pPage);
    }
    QvTextUI* Note(Page* pPage, long left, long top, const char* text)
    {
        const FontObject* pDefault = frame->GetFonts().Find("default_textnotes");
        auto* pNote = new QvTextUI(pPage, left, left + 120, top, top + 40,
                                   pDefault != nullptr ? new FontObject("", *pDefault) : nullptr);
        pNote->GetTextBase().SetText(text);
        pPage->AddTextNote(pNote);
        return pNote;
    }
    // The first output of the block's definition.
    static const char* FirstOutput(const PowerBlock& block) { return block.GetInfo()->Exits[0].Label; }
    // Copies the objects from the page, as the frame's copy command does.
    int Copy(Page* pPage, std::initializer_list<UIObject*> objects)
    {
        List selection;
        selection.ownsElements(false);
        for (UIObject* pObject : objects)
            selection.add(*pObject);
        clip->Empty();
        bool bBlocks = false;
        for (UIObject* pObject : objects)
            bBlocks = bBlocks || pObject->isA() == ID_POWERBLOCK;
        int result = 0;
        if (bBlocks)
            result = clip->CopyPowerBlocks(selection, pPage);
        clip->CopyTextNotes(selection, pPage, bBlocks);
        return result;
    }
    int PasteAt(Page* pPage, long x, long y)
    {
        clip->SetPastePoint(x, y);
        const int result = clip->Paste(pPage, nullptr, 0);
        if (result == 0)
            clip->PasteTextNotes(pPage, nullptr);
        return result;
    }
    // What the frame's handling of the model's block notifications does.
    void MirrorModelGotos(Page* pPage)
    {
        ForEachIn<PowerBlock>(pPage->GetBlocks(), [](PowerBlock& block) { block.UpdateGotos(false, false, false); });
    }
    static int CountBlocks(const Page* pPage) { return const_cast<Page*>(pPage)->GetBlocks().getItemsInContainer(); }

    TestClipServices clipServices;
    std::unique_ptr<Program> source;
    Page* sourceMain = nullptr;
    std::unique_ptr<ClipboardProgram> clip;
    int itemPasteAnswer = -1;
    int resolverAnswer = 1;
    std::function<void(TClipInfo&)> choose;
};

TEST_F(ClipTest, BlocksAndNotesArriveMovedByThePastePointLessTheCorner)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    PowerBlock* b = Add(*source, sourceMain, 408, "Menu1", 220, 40);
    PowerBlock* c = Add(*source, sourceMain, 393, "Bye", 160, 140);
    ASSERT_NE(a->Connect(b, FirstOutput(*a), false), nullptr);
    ASSERT_NE(b->Connect(c, FirstOutput(*b), false), nullptr);
    QvTextUI* note = Note(sourceMain, 130, 50, "Greets the caller");
    ASSERT_EQ(Copy(sourceMain, {a, b, c, note}), 0);
    EXPECT_FALSE(clip->IsEmpty());
    EXPECT_EQ(clip->GetMinX(), 100);
    EXPECT_EQ(clip->GetMinY(), 40);
    EXPECT_NE(ZelFindPowerBlock("End", 1, 1), 0u) << "the main page's End block went along into the model clipboard";

    ASSERT_EQ(PasteAt(page, 300, 200), 0);
    MirrorModelGotos(page);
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
    EXPECT_EQ(hello2->FindGoto(FirstOutput(*hello2))->GetTarget(), page->FindPowerBlock("Menu12"));
    EXPECT_EQ(CountBlocks(page), 4 + 4);
    EXPECT_TRUE(editor->IsSelected(page->FindPowerBlock("Menu12"))) << "the pasted blocks are selected";
}

TEST_F(ClipTest, ARefusedPasteLeavesNoNewPageAndACancelledOnePastesNothing)
{
    source->Activate();
    auto* sub = new Page(source.get(), "Sub", 1, 0);
    source->AddPage(sub);
    ASSERT_EQ(sub->AddBeginBlocks(1), 1);
    PowerBlockIcon* pLinkIcon = nullptr;
    source->UpdatePaletteGroups();
    ASSERT_NE(source->GetSuperBlockGroup(), nullptr);
    pLinkIcon = source->GetSuperBlockGroup()->FindPowerBlockIcon("Sub");
    ASSERT_NE(pLinkIcon, nullptr);
    source->Activate();
    sourceMain->Activate();
    int error = 0;
    auto* link = new PowerBlock(sourceMain, "ToSub", pLinkIcon->GetInfo(), pLinkIcon, 100, 100, &error, 0, 0, nullptr);
    ASSERT_NE(link->GetHandle(), 0u);
    sourceMain->AddPowerBlock(link);
    ASSERT_EQ(Copy(sourceMain, {link}), 0);
    ASSERT_NE(clip->FindPage("Sub"), nullptr) << "a link takes its page along";
    const int pagesBefore = program->GetPages().getItemsInContainer();
    {
        qvtest::CountedImport<decltype(ZelPastePowerblocks)> pastes("qvmodel.dll", "ZelPastePowerblocks");
        pastes.FailCall(1, static_cast<short>(1));
        EXPECT_EQ(PasteAt(page, 300, 300), 1);
        EXPECT_EQ(pastes.Calls(), 1);
    }
    EXPECT_EQ(program->GetPages().getItemsInContainer(), pagesBefore);
    EXPECT_EQ(program->FindPage("Sub"), nullptr);
    EXPECT_EQ(page->FindPowerBlock("ToSub"), nullptr);

    resolverAnswer = 2;
    choose = nullptr;
    EXPECT_EQ(editor->PasteAt({300, 300}, 1), 1) << "cancelled";
    EXPECT_EQ(page->FindPowerBlock("ToSub"), nullptr);
    EXPECT_EQ(program->FindPage("Sub"), nullptr);
}

TEST_F(ClipTest, AStoppedItemPastePastesNoBlock)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    itemPasteAnswer = 1;
    choose = [](TClipInfo& item) { item.DontCopy = 1; };
    EXPECT_EQ(editor->PasteAt({300, 300}, 1), 1);
    EXPECT_EQ(page->FindPowerBlock("Hello"), nullptr);
    EXPECT_EQ(ZelFindPowerBlock("Hello", 1, 0), 0u) << "nor did the model paste it";
}

TEST_F(ClipTest, EmptyingTouchesNoOpenProgram)
{
    PowerBlock* a = Add(*source, sourceMain, 393, "Hello", 100, 60);
    ASSERT_EQ(Copy(sourceMain, {a}), 0);
    ASSERT_EQ(PasteAt(page, 300, 300), 0);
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
    EXPECT_EQ(clipServices.copied, std::vector<std::string>{"ORDERS.12"});

    program->properties.appID = 12;
    ASSERT_EQ(PasteAt(page, 300, 300), 0);
    EXPECT_EQ(page->FindPowerBlock("Imp"), nullptr);
    ASSERT_EQ(CountBoxes(), 1);
    EXPECT_NE(driver.Records()[0].text.find("AppID = 12 cannot be pasted"), std::string::npos)
        << driver.Records()[0].text;

    program->properties.appID = 13;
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
    EXPECT_EQ(CountBoxes(), 1);
}

}  // namespace
