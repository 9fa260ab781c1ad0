// Conditions against a record's pending values, and the walk over the
// statements they lead to.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "definitions/qvsdodef.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "records/qvsoftrec.h"
#include "sdtestid.h"
#include "softfixture.h"

namespace {

using CondTest = SoftRecordTest;

// Statement i of the definition's first VERIFICATION section.
QvCondStatement& Cond(QvSoftRec& rRec, int i)
{
    // The index counts the statements of the section's body list, so the callers' numbers depend
    // on the order in which the test definition lists its conditions.
    QvSection* pSection = rRec.GetDef()->GetFirstSection(SD_VERIFICATION);
    QvStatement* p = pSection->GetStatement(QV_LIST_BODY, i);
    // An ASSERT cannot be used in a function that returns a value, so a wrong type is reported
    // here but the cast below still takes place.
    EXPECT_EQ(p->GetType(), SD_COND);
    return static_cast<QvCondStatement&>(*p);
}

TEST_F(CondTest, ConditionsEvaluateByTheFieldsType)
{
    // The enumerators serve as statement indexes, from Int32Eq at 0 to NotGreater at 12, and have
    // to stay in the order of the conditions in SDT_CONDTABLE.
    enum { Int32Eq, Int16Eq, RangeIn, RangeEx, Blank, NotBlank, BoolEq, GreaterOrEqual, TextByField, Int16GtByField,
           PwdLen, TextRange, NotGreater };
    // The operand 0xFFFF takes the width of the field: 65535 for an INT32, -1 for an INT16. The
    // NOT greater row depends on this: 40000 is not greater than 65535, which gives 1, whereas
    // against -1 it would be greater and give 0. RANGE-IN accepts its bounds 1 and 3000, RANGE-EX
    // refuses both, and 0x0300 acts as "greater or equal", since 9 fails while 10 and 11 pass.
    const struct {
        const char* name;
        int cond;
        // Fills the pending values before the condition is evaluated; an empty function leaves the
        // fresh record's empty values in place.
        std::function<void(QvSoftRec&)> set;
        int expected;
    } cases[] = {
        {"INT32 operand 0xFFFF is 65535", Int32Eq, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT32, &r).AssignInt32(65535); }, 1},
        {"INT32 operand 0xFFFF is not -1", Int32Eq, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT32, &r).AssignInt32(-1); }, 0},
        {"INT32 NOT greater than 65535", NotGreater, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT32, &r).AssignInt32(40000); }, 1},
        {"INT16 operand 0xFFFF is -1", Int16Eq, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(-1); }, 1},
        {"RANGE-IN 0", RangeIn, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(0); }, 0},
        {"RANGE-IN 1", RangeIn, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(1); }, 1},
        {"RANGE-IN 3000", RangeIn, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(3000); }, 1},
        {"RANGE-IN 3001", RangeIn, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(3001); }, 0},
        {"RANGE-EX 1", RangeEx, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(1); }, 0},
        {"RANGE-EX 2", RangeEx, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(2); }, 1},
        {"RANGE-EX 3000", RangeEx, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(3000); }, 0},
        {"BLANK 0x8040 on empty text", Blank, [](QvSoftRec&) {}, 1},
        {"BLANK 0x8040 on text", Blank, [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("x"); }, 0},
        {"BLANK 0x8041 on empty text", NotBlank, [](QvSoftRec&) {}, 0},
        {"BLANK 0x8041 on text", NotBlank, [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("x"); }, 1},
        {"EQ 0 on an unchecked BOOL", BoolEq, [](QvSoftRec&) {}, 1},
        {"EQ 0 on a checked BOOL", BoolEq, [](QvSoftRec& r) { QvFieldValue(SDT_F_BOOL, &r).AssignInt32(1); }, 0},
        {"0x0300 with 9", GreaterOrEqual, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT32, &r).AssignInt32(9); }, 0},
        {"0x0300 with 10", GreaterOrEqual, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT32, &r).AssignInt32(10); }, 1},
        {"0x0300 with 11", GreaterOrEqual, [](QvSoftRec& r) { QvFieldValue(SDT_F_INT32, &r).AssignInt32(11); }, 1},
        {"BYFIELD equal texts", TextByField,
         [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("Main"); QvFieldValue(SDT_F_TEXT2, &r).AssignText("Main"); }, 1},
        {"BYFIELD texts differing in case", TextByField,
         [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("Main"); QvFieldValue(SDT_F_TEXT2, &r).AssignText("main"); }, 0},
        {"BYFIELD greater", Int16GtByField,
         [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(5); QvFieldValue(SDT_F_INT16B, &r).AssignInt16(4); }, 1},
        {"BYFIELD not greater", Int16GtByField,
         [](QvSoftRec& r) { QvFieldValue(SDT_F_INT16, &r).AssignInt16(4); QvFieldValue(SDT_F_INT16B, &r).AssignInt16(4); }, 0},
        {"PWDLEN offline never fires", PwdLen, [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("ab"); }, 0},
        {"text range b..d holds c", TextRange, [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("c"); }, 1},
        {"text range b..d holds b", TextRange, [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("b"); }, 1},
        {"text range b..d lacks e", TextRange, [](QvSoftRec& r) { QvFieldValue(SDT_F_TEXT, &r).AssignText("e"); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case keeps values set by an earlier one out. Nothing is applied,
        // so the conditions have to read the pending values.
        QvSoftRecMem rec(SDT_CONDTABLE);
        c.set(rec);
        EXPECT_EQ(Cond(rec, c.cond).Evaluate(&rec), c.expected);
    }
}

TEST_F(CondTest, PasswordLengthIsMeasuredOnlineAgainstTheMinimum)
{
    // This has to equal the position of PwdLen in the enumeration of the test above, which is 10.
    enum { PwdLen = 10 };
    // The length only counts online; the offline row of the table above expects 0 even for the two
    // letters "ab".
    services.offline = false;
    // The condition is negated, so 1 means too short. Seven letters against 8 give NOT (7 >= 8),
    // which is 1; eight letters give 0. With a minimum of 0 even the empty text is long enough,
    // since 0 >= 0 holds.
    const struct {
        int minimum;
        const char* text;
        int expected;  // NOT of (length >= minimum)
    } cases[] = {{8, "abcdefg", 1}, {8, "abcdefgh", 0}, {8, "abcdefghi", 0}, {0, "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        services.minPasswordLength = c.minimum;
        QvSoftRecMem rec(SDT_CONDTABLE);
        QvFieldValue(SDT_F_TEXT, &rec).AssignText(c.text);
        EXPECT_EQ(Cond(rec, PwdLen).Evaluate(&rec), c.expected);
    }
}

// The message ids that the walk reaches, in order.
std::vector<int> Walk(QvSoftRec& rRec)
{
    QvSection* pSection = rRec.GetDef()->GetFirstSection(SD_VERIFICATION);
    std::vector<int> ids;
    std::unique_ptr<QvStatementPos> pPos;
    // The position belongs to the caller and is passed by reference. FindNext resets it to null
    // after the last statement, and that ends the loop.
    for (pSection->FindFirst(QV_LIST_BODY, &rRec, pPos, TRUE); pPos; pSection->FindNext(QV_LIST_BODY, &rRec, pPos))
        ids.push_back(pSection->GetStatementAt(QV_LIST_BODY, *pPos)->GetParam(1));
    return ids;
}

TEST_F(CondTest, TheWalkSkipsConditionsThatLeadToNothing)
{
    QvSoftRecMem rec(SDT_CURSOR);
    QvFieldValue(SDT_F_BOOL, &rec).AssignInt32(1);
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(5);
    // With the BOOL set the walk takes one branch, and with it clear, below, the other. Message
    // 8006 is reached both ways, so the walk returns from a branch to what follows it.
    EXPECT_EQ(Walk(rec), (std::vector<int>{8003, 8004, 8006}));

    QvFieldValue(SDT_F_BOOL, &rec).AssignInt32(0);
    // A second walk starts with a new position, so the conditions are evaluated again on the
    // changed record.
    EXPECT_EQ(Walk(rec), (std::vector<int>{8001, 8005, 8006}));
}

TEST_F(CondTest, TheWalkStaysInItsBranchAfterTheRecordChanged)
{
    QvSoftRecMem rec(SDT_CURSOR);
    QvFieldValue(SDT_F_BOOL, &rec).AssignInt32(1);
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(5);
    QvSection* pSection = rec.GetDef()->GetFirstSection(SD_VERIFICATION);
    std::unique_ptr<QvStatementPos> pPos;
    // This has to be an ASSERT, because the position is dereferenced on the next line.
    ASSERT_NE(pSection->FindFirst(QV_LIST_BODY, &rec, pPos, TRUE), nullptr);
    EXPECT_EQ(pSection->GetStatementAt(QV_LIST_BODY, *pPos)->GetParam(1), 8003);
    // The record now satisfies the other branch, which a fresh walk would enter and which leads to
    // 8005.
    QvFieldValue(SDT_F_BOOL, &rec).AssignInt32(0);
    // FindNext goes on from the stored position to 8004, so the condition that was already passed
    // is not asked again. A message handler may thus change the record without making the walk
    // jump.
    ASSERT_NE(pSection->FindNext(QV_LIST_BODY, &rec, pPos), nullptr);
    EXPECT_EQ(pSection->GetStatementAt(QV_LIST_BODY, *pPos)->GetParam(1), 8004);
    ASSERT_NE(pSection->FindNext(QV_LIST_BODY, &rec, pPos), nullptr);
    EXPECT_EQ(pSection->GetStatementAt(QV_LIST_BODY, *pPos)->GetParam(1), 8006);
    // After the last statement the call returns null and also clears the position, so a loop may
    // test either of them.
    EXPECT_EQ(pSection->FindNext(QV_LIST_BODY, &rec, pPos), nullptr);
    EXPECT_EQ(pPos, nullptr);
}

TEST_F(CondTest, AnEmptyListGivesNoPosition)
{
    QvSoftRecMem rec(SDT_CURSOR);
    // The extension list of this definition's data section is empty, so FindFirst must answer null
    // and leave the position unset.
    QvSection* pData = rec.GetDef()->GetDataSection();
    std::unique_ptr<QvStatementPos> pPos;
    EXPECT_EQ(pData->FindFirst(QV_LIST_EXTENSIONS, &rec, pPos, TRUE), nullptr);
    EXPECT_EQ(pPos, nullptr);
}

using CondDeathTest = SoftRecordTest;

// GoogleTest runs suites whose names end in DeathTest before the others, so the name should keep
// that ending.
TEST_F(CondDeathTest, TheReservedKindIsADefect)
{
    QvSoftRecMem rec(SDT_RESERVEDREC);
    // The statement runs in a child process, and the empty pattern accepts any output: the test
    // demands that the process dies, not what it says.
    EXPECT_DEATH(Cond(rec, 0).Evaluate(&rec), "");
}

}  // namespace
