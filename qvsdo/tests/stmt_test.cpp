/*
 * Loads small section definitions from the test program's resources and checks the statements
 * built from them: their fixed and optional words, style bits, nested lists and branches.
 * ReadSection does the loading and also checks that the reader stops exactly at the section's end.
 * The tests hold the returned section in p for as long as they use the plain pointers taken from
 * it. Two tests build statements through the setters instead, and the death tests expect broken
 * definitions and misuse to end the process with a given condition text.
 */
#include <gtest/gtest.h>

#include <memory>

#include <windows.h>

#include "reader/qvresnav.h"
#include "reader/qvstmt.h"
#include "reader/sdtokens.h"
#include "sdtestid.h"

namespace {

// Reads the one section of a test resource.
std::unique_ptr<QvSection> ReadSection(UINT nId)
{
    // A null module name yields the running executable, so the resources must be linked into the
    // test program itself.
    QvResNav nav(nId, ::GetModuleHandleA(nullptr));
    // The first token picks the kind of section, so it is looked up before Read moves the
    // navigator on.
    std::unique_ptr<QvSection> p(QvCreateSection(nav.GetCurrentToken()));
    p->Read(nav);
    // Reading must leave the navigator on the closing word with only a 0 behind it. A statement
    // that takes one word too many or too few shows up here, even if its own test looks at other
    // words.
    EXPECT_EQ(nav.GetCurrentToken(), SD_END);
    EXPECT_EQ(nav.Next(), 0);
    return p;
}

TEST(QvStatementTest, DataLinkReadsItsParamsOnlyWhenABlockFollows)
{
    auto p = ReadSection(SDT_DATALINKS);
    ASSERT_EQ(p->GetNbStatements(QV_LIST_HEADER), 1);
    EXPECT_EQ(p->GetStatement(QV_LIST_HEADER, 0)->GetType(), SD_SRVERSION);
    ASSERT_EQ(p->GetNbStatements(QV_LIST_BODY), 2);
    auto* withBlock = static_cast<QvDataLinkStatement*>(p->GetStatement(QV_LIST_BODY, 0));
    // ASSERT rather than EXPECT, because the next line takes the statement at index 1.
    ASSERT_EQ(withBlock->GetNbStatements(QV_LIST_BODY), 2);
    QvStatement* param = withBlock->GetStatement(QV_LIST_BODY, 1);
    EXPECT_EQ(param->GetParam(0), 25255);
    // Optional words are numbered from 0 again, after the fixed ones.
    EXPECT_EQ(param->GetOptParam(0), 25257);
    EXPECT_EQ(param->GetOptParam(1), 1600);
    // The last statement of its section: the section's closing word is no block.
    auto* noBlock = static_cast<QvDataLinkStatement*>(p->GetStatement(QV_LIST_BODY, 1));
    EXPECT_EQ(noBlock->GetParam(0), 501);
    EXPECT_EQ(noBlock->GetNbStatements(QV_LIST_BODY), 0);
}

TEST(QvStatementTest, CondBranchesFollowTheirMarkers)
{
    auto p = ReadSection(SDT_CONDS);
    EXPECT_EQ(p->GetNbStatements(QV_LIST_HEADER), 2);
    EXPECT_EQ(p->FindByType(QV_LIST_HEADER, SD_SRSTYLE)->GetParam(0), SD_STOPFIRST);
    ASSERT_EQ(p->GetNbStatements(QV_LIST_BODY), 2);

    // One statement after the COND's words is its TRUE branch.
    auto* single = static_cast<QvCondStatement*>(p->GetStatement(QV_LIST_BODY, 0));
    EXPECT_EQ(single->GetOptParam(0), 0);
    // FindBranch takes 1 for TRUE and 0 for FALSE and gives null for a branch with no statements,
    // so it is checked before it is followed.
    ASSERT_NE(single->FindBranch(1), nullptr);
    EXPECT_EQ(single->FindBranch(1)->GetNbStatements(QV_LIST_BODY), 1);
    EXPECT_EQ(single->FindBranch(1)->GetStatement(QV_LIST_BODY, 0)->GetParam(1), 8000);
    EXPECT_EQ(single->FindBranch(0), nullptr);

    // A block opening with the FALSE marker leaves TRUE empty.
    auto* block = static_cast<QvCondStatement*>(p->GetStatement(QV_LIST_BODY, 1));
    EXPECT_EQ(block->FindBranch(1), nullptr);
    QvSection* no = block->FindBranch(0);
    ASSERT_NE(no, nullptr);
    ASSERT_EQ(no->GetNbStatements(QV_LIST_BODY), 2);
    // A branch names the enclosing section as its owner, not the COND it hangs on. The same holds
    // for a COND nested in a branch, so every level here leads straight to p.
    EXPECT_EQ(no->GetOwner(), p.get());

    // Markers repeat and alternate.
    auto* nested = static_cast<QvCondStatement*>(no->GetStatement(QV_LIST_BODY, 1));
    EXPECT_EQ(nested->GetOwner(), p.get());
    EXPECT_EQ(nested->GetOptParam(1), 9);
    QvSection* yes = nested->FindBranch(1);
    ASSERT_NE(yes, nullptr);
    // Statements under repeated TRUE markers gather in one branch in reading order: 8003, then
    // 8005. The FALSE branch keeps its own single statement.
    ASSERT_EQ(yes->GetNbStatements(QV_LIST_BODY), 2);
    EXPECT_EQ(yes->GetStatement(QV_LIST_BODY, 0)->GetOptParamByStyle(0x0100), 8003);
    EXPECT_EQ(yes->GetStatement(QV_LIST_BODY, 1)->GetParam(1), 8005);
    EXPECT_EQ(nested->FindBranch(0)->GetNbStatements(QV_LIST_BODY), 1);
}

TEST(QvStatementTest, ControlsCountTheirOptionalWordsByKind)
{
    auto p = ReadSection(SDT_CONTROLS);
    ASSERT_EQ(p->GetNbStatements(QV_LIST_BODY), 5);
    // Sub-control ids 2 and 1 are data, not block words.
    auto* group = static_cast<QvGroupCtrlStatement*>(p->GetStatement(QV_LIST_BODY, 0));
    ASSERT_EQ(group->GetNbStatements(QV_LIST_BODY), 2);
    EXPECT_EQ(group->GetStatement(QV_LIST_BODY, 0)->GetParam(0), 2);
    EXPECT_EQ(group->GetStatement(QV_LIST_BODY, 1)->GetParam(0), 1);

    struct Case {
        int index;
        // Both combos leave four words once the optional ones are taken off, 7 - 3 and 6 - 2: the
        // token and three fixed words.
        int words;      // token, fixed and optional words
        WORD byStyle;   // style bit asked for, 0: none
        WORD expected;
    } cases[] = {
        {1, 7, 0x0004, 25002},  // combo with key field: three optional words
        {2, 6, 0, 0},           // combo without: two
        {3, 5, 0x0001, 40},     // edit with its text limit
        {4, 6, 0x0004, 122},    // application-file combo with its bitmap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QvStatement* s = p->GetStatement(QV_LIST_BODY, c.index);
        EXPECT_EQ(s->GetNbWords(), c.words);
        // The row with style 0 has no optional word to look up, so only its word count is checked.
        if (c.byStyle) {
            EXPECT_EQ(s->GetOptParamByStyle(c.byStyle), c.expected);
        }
    }
}

// The order is not numeric: field 25002 shows 0x0002, 0x0010, 0x0004, 0x0008. A position counts
// only the words present, so 0x0010 stands at 1 in field 25002 but at 0 in 25000 and 25003, which
// have no 0x0002 word before it.
TEST(QvStatementTest, FieldOptionalWordsComeInStyleBitOrder)
{
    auto p = ReadSection(SDT_FIELDS);
    struct Case {
        WORD field;
        WORD bit;
        int position;
        WORD value;
    } cases[] = {
        {25000, 0x0010, 0, 1600},  // 0x8015: the 0x0010 word first
        {25000, 0x0004, 1, 22001}, // then 0x0004, though it is the lower bit
        {25002, 0x0002, 0, 11},
        {25002, 0x0010, 1, 12},
        {25002, 0x0004, 2, 13},
        {25002, 0x0008, 3, 14},
        {25003, 0x0010, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        SCOPED_TRACE(c.bit);
        QvStatement* s = p->FindByParam(QV_LIST_BODY, 0, c.field, TRUE);
        EXPECT_EQ(s->GetOptPosByStyle(c.bit), c.position);
        EXPECT_EQ(s->GetOptParamByStyle(c.bit), c.value);
    }
    // Four words are the token and three fixed words, so this field has no optional ones.
    EXPECT_EQ(p->FindByParam(QV_LIST_BODY, 0, 25001, TRUE)->GetNbWords(), 4);
    // With FALSE as last argument, a value that is not found gives null.
    EXPECT_EQ(p->FindByParam(QV_LIST_BODY, 0, 9999, FALSE), nullptr);
    // Only the low 16 bits of the value searched for count.
    EXPECT_EQ(p->FindByParam(QV_LIST_BODY, 0, 0x10000L + 25001, FALSE)->GetParam(0), 25001);
    // The three are 25000, 25002 and 25003; 25001 is the fourth field, counted only by type.
    EXPECT_EQ(p->CountWithStyle(QV_LIST_BODY, 0x0010), 3);
    EXPECT_EQ(p->CountOfType(QV_LIST_BODY, SD_FIELD), 4);
    // A list the section has no statements for counts as 0.
    EXPECT_EQ(p->GetNbStatements(QV_LIST_1), 0);
}

// Equality must work between a statement read from a resource and one filled in by hand, so that a
// key can be built for a lookup. A difference in the second parameter alone, 1026 against 1025,
// makes the two unequal.
TEST(QvStatementTest, AHandBuiltNotifKeyMatchesTheSectionsKey)
{
    auto p = ReadSection(SDT_NOTIFS);
    QvStatement* notif = p->FindByType(QV_LIST_HEADER, SD_NOTIF);

    QvNotifStatement key;
    key.SetType(SD_NOTIF);
    key.SetParam(0, 14501);
    key.SetParam(1, 1025);
    EXPECT_TRUE(key.IsEqual(*notif));
    QvNotifStatement other;
    other.SetType(SD_NOTIF);
    other.SetParam(0, 14501);
    other.SetParam(1, 1026);
    EXPECT_FALSE(other.IsEqual(*notif));

    // The extension stands in the body list; a reaction with code 1127 has its text.
    EXPECT_EQ(p->GetNbStatements(QV_LIST_BODY), 3);
    EXPECT_EQ(p->GetStatement(QV_LIST_BODY, 0)->GetOptParam(0), 77);
    EXPECT_EQ(p->GetStatement(QV_LIST_BODY, 1)->GetType(), SD_EXTENSION);
    EXPECT_EQ(p->GetStatement(QV_LIST_BODY, 2)->GetNbWords(), 4);
}

TEST(QvStatementTest, SettersInsertInOrder)
{
    QvFieldStatement f;
    f.SetType(SD_FIELD);
    f.SetParam(0, 25000);
    f.SetParam(1, 3);
    // The style goes in before the optional words because their places follow from its bits. In
    // 0x8015, 0x0010 comes first and 0x0004 second, while 0x8000 and 0x0001 bring no word, which
    // makes six words in all.
    f.SetStyle(0x8015);
    f.SetOptParamByStyle(0x0010, 1600);
    f.SetOptParamByStyle(0x0004, 22001);
    const WORD expected[] = {SD_FIELD, 25000, 3, 0x8015, 1600, 22001};
    ASSERT_EQ(f.GetNbWords(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.GetWord(i), expected[i]);
    }
    // HasStyle needs all bits of the mask: 0x8015 contains both bits of 0x8004, but of 0x8002 it
    // has only 0x8000.
    EXPECT_TRUE(f.HasStyle(0x8004));
    EXPECT_FALSE(f.HasStyle(0x8002));
    EXPECT_EQ(f.GetStyleBits(0x0014), 0x0014);
}

using QvStatementDeathTest = testing::Test;

// EXPECT_DEATH runs each read in a child process, so one stop does not keep the later rows from
// running.
TEST_F(QvStatementDeathTest, BrokenDefinitionsStop)
{
    struct Case {
        UINT id;
        // A regular expression looked for in the child's error output, hence the escaped bars and
        // brackets. It quotes the source text of the failed condition, so rewording that condition
        // means changing the row too.
        const char* condition;
    } cases[] = {
        {SDT_BEEP, "wToken==0x3103\\|\\|wToken==0x3001"},
        {SDT_FIELDINREFS, "wToken==0x3201\\|\\|wToken==0x3209"},
        {SDT_OPENSECTION, "GetCurrentToken\\(\\)==0x0002"},
        {SDT_GROUPNOBLOCK, "\\(0\\)"},
        {SDT_ZEROFIELDID, "GetParam\\(0\\)!=0"},
        {SDT_LINKNOPARAM, "GetNbStatements\\(QV_LIST_BODY\\)>0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_DEATH(ReadSection(c.id), c.condition);
    }
}

TEST_F(QvStatementDeathTest, MisusedListsAndLookupsStop)
{
    QvDataSection s;
    std::unique_ptr<QvStatement> help = QvCreateStatement(SD_DLGHELP);
    help->SetType(SD_DLGHELP);
    help->SetParam(0, 12);
    // The move hands the statement to the section and leaves help null. It also gives the section
    // a body list, which the next check relies on: extensions may be added only while there is
    // none.
    s.AddStatement(QV_LIST_BODY, std::move(help));
    EXPECT_DEATH(s.AddStatement(QV_LIST_EXTENSIONS, QvCreateStatement(SD_DLGHELP)), "List\\(QV_LIST_BODY\\)==nullptr");
    // A type that is not in the list stops the program here, unlike FindByParam with FALSE, which
    // gives null.
    EXPECT_DEATH(s.FindByType(QV_LIST_BODY, SD_FIELD), "\\(0\\)");
    EXPECT_DEATH(QvCreateStatement(0x1003), "\\(0\\)");
    EXPECT_DEATH(QvCreateSection(0x1005), "\\(0\\)");
    EXPECT_DEATH(QvCreateStatement(SD_MSGBEEP), "\\(0\\)");
    QvFieldStatement f;
    f.SetType(SD_FIELD);
    f.SetParam(0, 25000);
    f.SetParam(1, 1);
    f.SetStyle(0x8000);
    // Bit 0x0001 brings no optional word, so it has no position to ask for.
    EXPECT_DEATH(f.GetOptPosByStyle(0x0001), "wBit==0x0002");
}

}  // namespace
