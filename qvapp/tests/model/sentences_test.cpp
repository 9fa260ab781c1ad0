// Voice sentences: components with their items and comments built through
// the model interface, the search in comments, the voice-sentence picker,
// renames of voice and fax items, and freeing every record with the sentence
// or the program.
#include <gtest/gtest.h>

#include <qvtest/dialogdriver.h>

#include <cstring>
#include <string>

#include "callersentence.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/varpick.h"
#include "model/vsent.h"
#include "modeltest.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

class SentencesTest : public modeltest::ProgramTest {
protected:
    // The dialogs that the model registers at load are there again for the
    // tests after this one, whatever stand-ins a test put in their place.
    void TearDown() override
    {
        g_VariableDialogs = m_registeredDialogs;
        ProgramTest::TearDown();
    }
    // A voice item: a sentence symbol numbered by its id, no components yet.
    ZelHandleType Sentence(const char* name, int id = 1000)
    {
        ZelHandleType h = 0;
        EXPECT_TRUE(ZelAddSymbol(h, name, TYPE_VOICE_SENTENCE, 1, id, 1, 0, nullptr));
        return h;
    }
    Symbol* SymbolOf(ZelHandleType h) { return static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol)); }
    Symbol* Find(const char* name) { return FindSymbolOfTypes(name, AllTypesFilter(), m_pProgram); }

    const VariableDialogs m_registeredDialogs = g_VariableDialogs;
};

TEST_F(SentencesTest, ComponentsKeepTheirOrderItemsAndComments)
{
    ASSERT_EQ(ZelAddVariable("Caller", 6, 20, 3, 1, 0), 0);
    modeltest::CallerSentence caller;
    caller.Segment(0, 0, "Welcome text");
    caller.Item("hello.vox");
    caller.Item("Caller", true);
    caller.Segment(7, 0);
    caller.Item("Caller", true);
    ZelHandleType h = 0;
    ASSERT_TRUE(ZelAddSymbol(h, "Greeting", TYPE_VOICE_SENTENCE, 1, 1000, 1, 0, caller.First()));
    caller.Free();
    EXPECT_EQ(ZelGetVoiceSegmentCount(h), 2);
    EXPECT_EQ(ZelAddVoiceSegment(h, 1, 3, ""), 2);
    EXPECT_EQ(ZelGetVoiceSegmentCount(h), 3);
    EXPECT_EQ(Find("Caller")->RefCnt, 2);  // each variable item counts

    ZelVoiceSegmentInfo info;
    ASSERT_EQ(ZelGetVoiceSegment(h, 0, &info), 0);
    EXPECT_EQ(info.Type, 0);
    EXPECT_EQ(info.Media, 0);
    EXPECT_EQ(info.ItemCount, 2);
    EXPECT_EQ(info.FirstItemVar, 0);
    EXPECT_STREQ(info.Comment, "Welcome text");
    EXPECT_STREQ(info.FirstItemText, "hello.vox");

    ASSERT_EQ(ZelGetVoiceSegment(h, 1, &info), 0);
    EXPECT_EQ(info.Type, 7);
    EXPECT_STREQ(info.Comment, "");
    EXPECT_EQ(info.FirstItemVar, 1);
    const ZelVariableInfo* pVar = ZelGetVariableInfo(info.FirstItemRef);
    ASSERT_NE(pVar, nullptr);
    EXPECT_STREQ(pVar->Text, "Caller");

    ASSERT_EQ(ZelGetVoiceSegment(h, 2, &info), 0);
    EXPECT_EQ(info.Media, 3);
    EXPECT_EQ(info.ItemCount, 0);
    EXPECT_EQ(ZelGetVoiceSegment(h, 3, &info), -9);

    EXPECT_EQ(ZelSetVoiceSegmentComment(h, 2, "Confirmation"), 0);
    EXPECT_EQ(ZelSetVoiceSegmentComment(h, 0, nullptr), 0);
    ASSERT_EQ(ZelGetVoiceSegment(h, 2, &info), 0);
    EXPECT_STREQ(info.Comment, "Confirmation");
    ASSERT_EQ(ZelGetVoiceSegment(h, 0, &info), 0);
    EXPECT_STREQ(info.Comment, "");
    EXPECT_EQ(VoiceComponentComment(VoiceComponentAt(SymbolOf(h), 0)), nullptr);

    // The variable stays while the sentence uses it.
    EXPECT_EQ(ZelDeleteVariable("Caller", 0), -4);
}

// A chain with an item the model cannot take makes no symbol, and whatever
// of it was copied already is given back.
TEST_F(SentencesTest, AChainWithABadItemMakesNoSentence)
{
    ASSERT_EQ(ZelAddVariable("Caller", 6, 20, 3, 1, 0), 0);
    ASSERT_NE(ZelFindSymbol("Caller"), 0u);  // a symbol's handle lives as long as its node
    const size_t before = LiveHandleCount();
    struct Case {
        const char* what;
        const char* text;
        bool isVariable;
    } cases[] = {
        {"a name that names nothing", "Nobody", true},
        {"a text past 127 characters", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modeltest::CallerSentence caller;
        caller.Segment(0, 0, "first");
        caller.Item("Caller", true);
        caller.Segment(1, 0, "second");
        ZelVoiceItemRecord* pBad = caller.Item("x", c.isVariable);
        if (c.text != nullptr)
            std::strcpy(pBad->Item, c.text);
        else
            std::memset(pBad->Item, 'x', sizeof pBad->Item);  // no room left for the end
        ZelHandleType h = 0;
        EXPECT_FALSE(ZelAddSymbol(h, "Broken", TYPE_VOICE_SENTENCE, 1, 1000, 1, 0, caller.First()));
        caller.Free();
        EXPECT_EQ(ZelFindSymbol("Broken"), 0u);
        EXPECT_EQ(Find("Caller")->RefCnt, 0);
        EXPECT_EQ(LiveHandleCount(), before);
    }
}

TEST_F(SentencesTest, ComponentExportsRefuseWhatIsNoSentence)
{
    ASSERT_EQ(ZelAddVariable("Plain", 3, 1, 3, 1, 0), 0);
    ZelHandleType plain = ZelFindSymbol("Plain");
    ZelVoiceSegmentInfo info;
    EXPECT_EQ(ZelAddVoiceSegment(plain, 0, 0, "x"), -9);
    EXPECT_EQ(ZelAddVoiceSegment(0, 0, 0, "x"), -9);
    EXPECT_EQ(ZelGetVoiceSegmentCount(plain), -9);
    EXPECT_EQ(ZelGetVoiceSegment(plain, 0, &info), -9);
    ZelHandleType h = Sentence("Gone");
    ASSERT_TRUE(ZelDeleteSymbol("Gone", TYPE_VOICE_SENTENCE));
    EXPECT_EQ(ZelAddVoiceSegment(h, 0, 0, "x"), -9);  // a deleted sentence is no sentence

    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelAddVoiceSegment(h, 0, 0, "x"), -3);
    EXPECT_EQ(ZelGetVoiceSegmentCount(h), -3);
    SetCurrentProgram(m_pProgram);
}

// The search looks in the comments, case aside, as the sentence dialog's
// Search does.
TEST_F(SentencesTest, TextIsFoundInAComponentComment)
{
    modeltest::CallerSentence caller;
    caller.Segment(0, 0, "first part");
    caller.Item("goodbye.vox");
    caller.Segment(0, 0, "say hello world");
    ZelHandleType h = 0;
    ASSERT_TRUE(ZelAddSymbol(h, "Intro", TYPE_VOICE_SENTENCE, 1, 1000, 1, 0, caller.First()));
    caller.Free();
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"HELLO", 1},
        {"say hello world", 1},
        {"First", 1},
        {"goodbye", 0},  // an item's text is not searched
        {"hello  world", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZelIsTextInVSentence(h, c.text), c.expected);
    }
    // Only the first 511 characters of a comment count.
    ZelHandleType longer = Sentence("Long");
    std::string comment(511, 'a');
    comment += "needle";
    ZelAddVoiceSegment(longer, 0, 0, comment.c_str());
    EXPECT_EQ(ZelIsTextInVSentence(longer, "needle"), 0);
    EXPECT_EQ(ZelIsTextInVSentence(longer, "aaaa"), 1);
    EXPECT_EQ(ZelIsTextInVSentence(ZelFindSymbol("CallState"), "x"), 0);
}

TEST_F(SentencesTest, PickVoiceSentenceGivesTheChoiceOrTheGivenOne)
{
    ZelHandleType given = Sentence("Given");
    ZelHandleType other = Sentence("Other", 1001);
    // Without the dialog it says so, and the answer is Cancel: the given
    // sentence.
    auto* const wasPick = g_VariableDialogs.RunSentencePick;
    g_VariableDialogs.RunSentencePick = nullptr;
    {
        DialogDriver driver;
        EXPECT_EQ(ZelPickVoiceSentence(nullptr, "Given"), given);
        EXPECT_EQ(ZelPickVoiceSentence(nullptr, ""), 0u);
        EXPECT_EQ(ZelPickVoiceSentence(nullptr, "Unknown"), 0u);
        ASSERT_EQ(driver.Records().size(), 3u);
        EXPECT_EQ(driver.Records()[0].text, "The voice sentence picker is not available in this version.");
    }

    static Symbol* s_offered;
    static Symbol* s_pick;
    g_VariableDialogs.RunSentencePick = [](TWindow*, VarPickCarrier* pCarrier) {
        s_offered = pCarrier->pSentence;
        if (s_pick != nullptr)
            pCarrier->pSentence = s_pick;
    };
    s_pick = SymbolOf(other);
    EXPECT_EQ(ZelPickVoiceSentence(nullptr, "Given"), other);
    EXPECT_EQ(s_offered, SymbolOf(given));
    s_pick = nullptr;
    EXPECT_EQ(ZelPickVoiceSentence(nullptr, "Given"), given);

    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelPickVoiceSentence(nullptr, "Given"), 0u);
    SetCurrentProgram(m_pProgram);
    g_VariableDialogs.RunSentencePick = wasPick;
}

// A rename keeps the item's scope, whichever page is current: a global item
// stays global, a page's own item stays on its page.
TEST_F(SentencesTest, RenameVoiceFaxItemKeepsItsScopeAndItsNode)
{
    ZelHandleType h = Sentence("Item1");
    Symbol* pItem = SymbolOf(h);
    EXPECT_EQ(ZelRenameVoiceFaxItem(h, "Welcome"), 0);
    EXPECT_STREQ(ZelGetSymbolName(h), "Welcome");
    EXPECT_EQ(ZelFindSymbol("Welcome"), h);
    EXPECT_EQ(ZelFindSymbol("Item1"), 0u);

    GoToPage("Sub");
    EXPECT_EQ(ZelRenameVoiceFaxItem(h, "Global"), 0);
    EXPECT_STREQ(pItem->Name, "Global");

    ZelHandleType hOwn = Sentence("Sub$Own", 1001);
    GoToPage("Main");
    EXPECT_EQ(ZelRenameVoiceFaxItem(hOwn, "Own2"), 0);
    EXPECT_STREQ(ZelGetSymbolName(hOwn), "Sub$Own2");
}

// Refusals show the model's message and give -1; -2 is kept for lack of
// memory alone.
TEST_F(SentencesTest, RenameVoiceFaxItemRefusalsAreShown)
{
    ZelHandleType h = Sentence("Item1");
    Sentence("Taken", 1001);
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"HUNGUP", ZEL_E_RESERVED_NAME},
        {"integer", ZEL_E_RESERVED_NAME},
        {"__x", ZEL_E_RESERVED_NAME},
        {"Taken", ZEL_E_NAME_IN_USE},
        {"ThisNameIsLongerThanThirtyChars", ZEL_E_NAME_TOO_LONG},
        {"bad-name", ZEL_E_INVALID_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        EXPECT_EQ(ZelRenameVoiceFaxItem(h, c.name), -1);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
        EXPECT_EQ(driver.Records()[0].text, GetModelMessage(c.code));
        EXPECT_STREQ(ZelGetSymbolName(h), "Item1");
    }
    // A page part makes the whole name of a page's own item too long as
    // well; a global item takes the name whichever page is current.
    GoToPage("APageNamedLong");
    ZelHandleType hOwn = Sentence("APageNamedLong$Own", 1002);
    {
        DialogDriver driver;
        EXPECT_EQ(ZelRenameVoiceFaxItem(hOwn, "SixteenCharsName"), -1);
        EXPECT_EQ(driver.Records().size(), 1u);
        EXPECT_STREQ(ZelGetSymbolName(hOwn), "APageNamedLong$Own");
    }
    {
        DialogDriver driver;
        EXPECT_EQ(ZelRenameVoiceFaxItem(h, "SixteenCharsName"), 0);
        EXPECT_TRUE(driver.Records().empty());
    }
    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelRenameVoiceFaxItem(h, "Other"), -3);
    SetCurrentProgram(m_pProgram);
}

// Only an item is renamed here: a block's or a page's name is also kept by
// its block record and by the names of what stands on the page, which this
// rename would leave behind; a deleted item is gone.
TEST_F(SentencesTest, RenameVoiceFaxItemRefusesBlocksPagesAndDeletedItems)
{
    Symbol* pBlockSymbol = AddBlockSymbol("Menu1", m_pProgram);
    ASSERT_NE(pBlockSymbol, nullptr);
    ASSERT_NE(AttachBlockData(pBlockSymbol, 0, m_pProgram), nullptr);
    ZelHandleType hPage = ZelCreatePage("Sub", 1, 0);
    ASSERT_NE(hPage, 0u);
    GoToPage("Main");
    ZelHandleType hGone = Sentence("Gone");
    ASSERT_TRUE(ZelDeleteSymbol("Gone", TYPE_VOICE_SENTENCE));

    struct Case {
        const char* what;
        ZelHandleType handle;
        const char* name;
    } cases[] = {
        {"block", HandleOfSymbol(pBlockSymbol, m_pProgram), "Menu1"},
        {"page", hPage, "Sub"},
        {"deleted item", hGone, "Gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogDriver driver;
        EXPECT_EQ(ZelRenameVoiceFaxItem(c.handle, "Renamed"), -1);
        EXPECT_EQ(driver.Records().size(), 1u);
        EXPECT_STREQ(ZelGetSymbolName(c.handle), c.name);
    }
    EXPECT_STREQ(static_cast<PowerBlockData*>(pBlockSymbol->Variable)->Name, "Menu1");
    EXPECT_EQ(ZelFindSymbol("Renamed"), 0u);
}

// Deleting a sentence frees its chain and gives back what its items held.
TEST_F(SentencesTest, DeletingASentenceFreesItsChain)
{
    ASSERT_EQ(ZelAddVariable("Path", 6, 40, 3, 1, 0), 0);
    ASSERT_NE(ZelFindSymbol("Path"), 0u);  // a symbol's handle lives as long as its node
    size_t before = LiveHandleCount();
    modeltest::CallerSentence caller;
    caller.Segment(0, 0, "one");
    caller.Item("Path", true);
    caller.Segment(1, 0, "two");
    caller.Item("12");
    ZelHandleType h = 0;
    ASSERT_TRUE(ZelAddSymbol(h, "Menu", TYPE_VOICE_SENTENCE, 1, 1000, 1, 0, caller.First()));
    caller.Free();
    ++before;  // the sentence's own handle stays with its node
    VoiceComponent* pFirst = VoiceComponentAt(SymbolOf(h), 0);
    ASSERT_TRUE(SetVoiceComponentPathVariable(pFirst, "Path", m_pProgram));
    EXPECT_EQ(Find("Path")->RefCnt, 2);
    EXPECT_GT(LiveHandleCount(), before);

    SymbolOf(h)->RefCnt = 1;
    EXPECT_EQ(DeleteVoiceSentence("Menu", m_pProgram), ZEL_E_IN_USE);
    SymbolOf(h)->RefCnt = 0;
    EXPECT_EQ(DeleteVoiceSentence("Nothing", m_pProgram), -147);
    EXPECT_EQ(DeleteVoiceSentence("Menu", m_pProgram), 0);
    EXPECT_EQ(SymbolOf(h)->Variable, nullptr);
    EXPECT_EQ(Find("Path")->RefCnt, 0);
    EXPECT_EQ(LiveHandleCount(), before);
    EXPECT_EQ(ZelDeleteVariable("Path", 0), 0);
}

TEST_F(SentencesTest, ClearingTheProgramFreesEverySentence)
{
    ClearProgram(m_pProgram);
    size_t before = LiveHandleCount();
    ASSERT_EQ(ZelAddVariable("Name", 6, 30, 3, 1, 0), 0);
    for (const char* name : {"s1", "s2", "s3"}) {
        modeltest::CallerSentence caller;
        for (int i = 0; i < 3; ++i) {
            caller.Segment(i, 0, "a comment");
            caller.Item("Name", true);
            caller.Item("text");
        }
        ZelHandleType h = 0;
        ASSERT_TRUE(ZelAddSymbol(h, name, TYPE_VOICE_SENTENCE, 1, 1000, 1, 0, caller.First()));
        caller.Free();
        ZelVoiceSegmentInfo info;
        ASSERT_EQ(ZelGetVoiceSegment(h, 0, &info), 0);
        ASSERT_NE(ZelGetVariableInfo(info.FirstItemRef), nullptr);
    }
    ASSERT_TRUE(ZelDeleteSymbol("s2", TYPE_VOICE_SENTENCE) != 0);
    ClearProgram(m_pProgram);
    EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
