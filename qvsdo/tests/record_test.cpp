// Soft records: the field cache, verification with its messages, apply and
// discard, the record factory, virtual values and the diagnostic dump.
#include <gtest/gtest.h>

#include <owl/diag.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "definitions/qvsdodef.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "sdtestid.h"
#include "softfixture.h"

namespace {

using RecordTest = SoftRecordTest;

// A record over storage of its own: a CHAR cell for the INT16 field, a BOOL
// cell and a STRING cell.
class CellRecord : public QvSoftRec {
public:
    // The INT16 field starts as the text "12", so reading it as a number has to go through a
    // conversion.
    CellRecord() : QvSoftRec(SDT_CHARREC) { std::strcpy(chars, "12"); }

    void* GetFieldData(WORD wFieldId) override
    {
        // Counted before the switch, so each call adds one, even for an id the record does not
        // have.
        ++reads;
        switch (wFieldId) {
        case SDT_F_INT16: return chars;
        case SDT_F_BOOL: return &flag;
        case SDT_F_TEXT: return &text;
        }
        // ADD_FAILURE marks the running test as failed but does not end it, so the caller still
        // receives the null pointer.
        ADD_FAILURE() << "no field " << wFieldId;
        return nullptr;
    }

    char chars[8] = {};
    // 5 instead of 1 lets a test tell the stored number from a mere truth value: AsInt32 must give
    // 5 while AsText gives "Yes".
    long flag = 5;
    CString text;
    int reads = 0;  // storage cells asked for

protected:
    // The size includes the terminating zero, so the 8 bytes hold at most seven characters.
    int GetCharCellSize(WORD) override { return sizeof chars; }
};

// The types of the views an entry holds, in the order they were made.
std::vector<int> Views(QvSoftRec& rRec, WORD wFieldId)
{
    std::vector<int> types;
    QvVirtualField* pField = rRec.GetVirtualField(wFieldId);
    // Position 0 ends the walk, so an entry without values gives an empty list. GetNextValue moves
    // nPos on and reports the view's type; the value it returns is not needed here.
    for (int nPos = pField->GetStartPosition(); nPos != 0;) {
        int nType = 0;
        pField->GetNextValue(nPos, nType);
        types.push_back(nType);
    }
    return types;
}

TEST_F(RecordTest, AFieldStoredAsTextIsEditedAsANumberUntilApplied)
{
    CellRecord rec;
    QvFieldValue level(SDT_F_INT16, &rec);
    EXPECT_STREQ(level.AsText(), "12");
    level.AssignText("40");
    EXPECT_EQ(level.AsInt16(), 40);
    // The assignment lives only in the field cache: the handle already answers 40 while the cell
    // still holds "12". VerifyAndApply is what carries it over, converted back to text.
    EXPECT_STREQ(rec.chars, "12");
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_STREQ(rec.chars, "40");
    // Applying must also empty the cache. If the entry stayed, the change made directly in the
    // cell below would go unseen and the last read would still give 40.
    EXPECT_EQ(rec.GetFieldCache().GetCount(), 0);
    // Reads come from storage again.
    std::strcpy(rec.chars, "77");
    EXPECT_EQ(level.AsInt16(), 77);
}

TEST_F(RecordTest, StorageIsReadOnceAndOnlyWhenNeeded)
{
    CellRecord rec;
    QvFieldValue level(SDT_F_INT16, &rec);
    // Building a handle must not touch storage; the first read does.
    EXPECT_EQ(rec.reads, 0);
    level.AsInt16();
    level.AsText();
    level.AsInt32();
    // The three reads ask for three types but share one fetch: the first fills the cache and the
    // other two are served from it.
    EXPECT_EQ(rec.reads, 1);
    QvFieldValue(SDT_F_TEXT, &rec).AssignText("new");
    // Assigning to a field that was never read does not fetch its old value first.
    EXPECT_EQ(rec.reads, 1);
    rec.DiscardChanges();
    level.AsText();
    // The discard dropped the cached value, so this read has to go back to the cell and the count
    // moves from 1 to 2.
    EXPECT_EQ(rec.reads, 2);
}

TEST_F(RecordTest, ATextLongerThanItsCellIsCut)
{
    CellRecord rec;
    QvFieldValue(SDT_F_INT16, &rec).AssignText("1234567890");
    // Ten characters do not fit the 8-byte cell, yet this is no refusal: apply returns 1 and keeps
    // the first seven plus the terminator.
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_STREQ(rec.chars, "1234567");
}

TEST_F(RecordTest, ABoolReadAsANumberReadsItsBoolView)
{
    CellRecord rec;
    EXPECT_EQ(QvFieldValue(SDT_F_BOOL, &rec).AsInt32(), 5);
    // A number was asked for, but the entry must hold just the BOOL view, with no extra INT32 one.
    // This is checked before AsText, so that only the numeric read can have shaped the list.
    EXPECT_EQ(Views(rec, SDT_F_BOOL), std::vector<int>{QVSOFTTYPE_BOOL});
    EXPECT_STREQ(QvFieldValue(SDT_F_BOOL, &rec).AsText(), "Yes");
}

TEST_F(RecordTest, AnAssignmentUpdatesEveryView)
{
    CellRecord rec;
    QvFieldValue level(SDT_F_INT16, &rec);
    // These two reads create the TEXT and INT16 views, in that order, so that the assignment has
    // both to bring up to date.
    level.AsText();
    level.AsInt16();
    // The value comes in as an INT32, a type neither view has. Both must be converted to 7, and
    // the list below shows that no third view appears.
    level.AssignInt32(7);
    EXPECT_STREQ(level.AsText(), "7");
    EXPECT_EQ(level.AsInt16(), 7);
    EXPECT_EQ(Views(rec, SDT_F_INT16), (std::vector<int>{QVSOFTTYPE_TEXT, QVSOFTTYPE_INT16}));
    EXPECT_TRUE(rec.GetVirtualField(SDT_F_INT16)->IsModified());
    EXPECT_TRUE(rec.IsModified());
}

TEST_F(RecordTest, AssignValueMarksOnlyTheTarget)
{
    CellRecord source, target;
    // Set directly in the member, so the source record has a stored value but nothing in its cache
    // when the copy starts.
    source.text = "from storage";
    QvFieldValue(SDT_F_TEXT, &target).AssignValue(QvFieldValue(SDT_F_TEXT, &source));
    EXPECT_STREQ(QvFieldValue(SDT_F_TEXT, &target).AsText(), "from storage");
    EXPECT_TRUE(target.IsModified());
    EXPECT_TRUE(target.GetVirtualField(SDT_F_TEXT)->IsModified());
    EXPECT_FALSE(source.IsModified());
    // Copying reads the source without leaving a view behind in its entry, so the source cannot
    // look edited or hold a stale value later.
    EXPECT_FALSE(source.GetVirtualField(SDT_F_TEXT)->HasValues());
}

TEST_F(RecordTest, TextsCompareAsTheSystemOrdersThem)
{
    CellRecord apple, banana;
    apple.text = "apple";
    banana.text = "Banana";
    // A plain byte comparison would put "Banana" first, since 'B' is 0x42 and 'a' is 0x61. The
    // expected order ignores that case difference, and both directions are checked so that a
    // constant answer cannot pass.
    EXPECT_TRUE(QvFieldValue(SDT_F_TEXT, &apple).IsLess(QvFieldValue(SDT_F_TEXT, &banana)));
    EXPECT_FALSE(QvFieldValue(SDT_F_TEXT, &banana).IsLess(QvFieldValue(SDT_F_TEXT, &apple)));
}

TEST_F(RecordTest, DiscardedChangesNeverReachStorage)
{
    CellRecord rec;
    QvFieldValue(SDT_F_TEXT, &rec).AssignText("typed");
    rec.DiscardChanges();
    EXPECT_EQ(rec.GetFieldCache().GetCount(), 0);
    EXPECT_STREQ(QvFieldValue(SDT_F_TEXT, &rec).AsText(), "");
    // With the cache emptied there is nothing to write, and apply still reports 1; the cell must
    // not receive the discarded text.
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_STREQ(rec.text, "");
}

TEST_F(RecordTest, ARecordOnlyReadAppliesNothingAndEvaluatesNoCondition)
{
    // Its only condition is of the reserved kind, which would stop the test.
    QvSoftRecMem rec(SDT_RESERVEDREC);
    EXPECT_EQ(QvFieldValue(SDT_F_INT16, &rec).AsInt16(), 0);
    // The read left a value but no modification, so apply has nothing to verify and returns 1.
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(RecordTest, ASilentMessageRefusesWithoutABox)
{
    QvSoftRecMem rec(SDT_SILENTREC);
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(0);
    // The value 0 breaks the record's condition. The result 0 is the only sign of it, because no
    // message text was recorded.
    EXPECT_EQ(rec.VerifyAndApply(), 0);
    EXPECT_TRUE(Texts().empty());
    // The refusal keeps the user's input.
    EXPECT_TRUE(rec.GetVirtualField(SDT_F_INT16)->IsModified());
}

TEST_F(RecordTest, ARefusedRecordKeepsItsInputAndStorage)
{
    QvSoftRecMem rec(SDT_KIND3REC);
    QvFieldValue(SDT_F_MAXRESP, &rec).AssignInt16(12);
    EXPECT_EQ(rec.VerifyAndApply(), 0);
    EXPECT_EQ(QvFieldValue(SDT_F_MAXRESP, &rec).AsInt16(), 12);
    // The refused 12 is visible through the handle, while storage keeps its initial 0. The cast
    // relies on this field being stored as a short.
    EXPECT_EQ(*static_cast<short*>(rec.GetFieldData(SDT_F_MAXRESP)), 0);
    // A refused record can be corrected in place: 13 replaces 12 without a discard, and the next
    // apply writes it.
    QvFieldValue(SDT_F_MAXRESP, &rec).AssignInt16(13);
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_EQ(*static_cast<short*>(rec.GetFieldData(SDT_F_MAXRESP)), 13);
}

TEST_F(RecordTest, TheOutputsListIsNeverWrittenBack)
{
    QvSoftRecMem rec(SDT_OUTPUTSREC);
    QvFieldValue(SDT_F_OUTPUTS, &rec).AssignInt16(7);
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(8);
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    // Apply returns 1 although the 7 was dropped: this read comes from storage again and finds 0.
    // The second field shows that the rest of the record is still written.
    EXPECT_EQ(QvFieldValue(SDT_F_OUTPUTS, &rec).AsInt16(), 0);
    EXPECT_EQ(QvFieldValue(SDT_F_INT16, &rec).AsInt16(), 8);
}

TEST_F(RecordTest, MessagesNameTheFieldAndItsValue)
{
    QvSoftRecMem rec(SDT_KIND3REC);
    QvFieldValue(SDT_F_MAXRESP, &rec).AssignInt16(12);
    // FALSE asks for messages to be shown; TRUE, further down, only gives the result.
    EXPECT_EQ(rec.Verify(FALSE), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Field Max no responses holds 12."});
    // An assertion that ends the test, because the next line indexes the first element.
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    // Silent verification shows nothing.
    EXPECT_EQ(rec.Verify(TRUE), 0);
    EXPECT_EQ(driver.Records().size(), 1u);
}

TEST_F(RecordTest, WithoutAStopStyleEveryMessageIsShown)
{
    QvSoftRecMem rec(SDT_TWOMSGREC);
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(0);
    // Neither message stops the record, so both conditions are reported in order and apply still
    // returns 1.
    EXPECT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Field Level holds .", "Field 0 holds ."}));
}

TEST_F(RecordTest, GeneratedMessagesDescribeTheCondition)
{
    {
        QvSoftRecMem rec(SDT_RANGETEXTREC);
        QvFieldValue(SDT_F_INT16, &rec).AssignInt16(0);
        EXPECT_EQ(rec.Verify(FALSE), 0);
    }
    {
        // A fresh record with 5 gets past the first condition, so the text "a" is what fails here.
        // The recorded messages are not cleared between the two blocks, so the final list holds
        // one from each.
        QvSoftRecMem rec(SDT_RANGETEXTREC);
        QvFieldValue(SDT_F_INT16, &rec).AssignInt16(5);
        QvFieldValue(SDT_F_TEXT, &rec).AssignText("a");
        EXPECT_EQ(rec.Verify(FALSE), 0);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "The value for \"Level\" should not be in the range (inclusive) [1, 3000]",
                           "The value for \"Label\" should be less than or equal to b",
                       }));
}

TEST_F(RecordTest, TheFactoryMakesMemoryRecordsAndAsksTheSessionForLinkedOnes)
{
    // release() takes the record out of its smart pointer, which makes this test responsible for
    // the delete below.
    QvSoftRec* pMem = QvSoftRec::CreateRecord(22801, FALSE).release();
    EXPECT_NE(dynamic_cast<QvSoftRecMem*>(pMem), nullptr);
    EXPECT_EQ(pMem->GetID(), 22801);
    delete pMem;

    std::vector<WORD> asked;
    // Answering null while noting the id shows that each linked request reaches the session, and
    // that the factory passes the null on instead of making a memory record.
    services.makeRecord = [&](WORD wId) -> QvSoftRecDataLink* {
        asked.push_back(wId);
        return nullptr;
    };
    for (WORD wId : {22004, 22801, 22802, 22807})
        EXPECT_EQ(QvSoftRec::CreateRecord(wId, TRUE), nullptr);
    EXPECT_EQ(asked, (std::vector<WORD>{22004, 22801, 22802, 22807}));
}

TEST_F(RecordTest, VirtualValuesStoreTheSessionsAnswer)
{
    QvSoftRecMem rec(22801);
    const struct {
        WORD id;
        int answer;
        short expected;  // the result, which starts at 99
    } cases[] = {
        {32000, 0, 0}, {32000, -1, -1}, {32001, -1, 99}, {32001, 1, 1}, {32002, -1, -1}, {32003, -1, -1},
        {32004, -1, 99}, {32005, -1, -1}, {32006, -1, 99}, {32007, -1, 99}, {32007, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        services.virtualAnswer = c.answer;
        // Reset for each case, so a 99 afterwards means that the result was not written. With the
        // answer -1, for instance, 32000 stores -1 but 32001 leaves 99.
        short nResult = 99;
        // The session's answer is returned in each case, also where the result is left alone.
        EXPECT_EQ(QvSoftObj::GetVirtualValue(c.id, &rec, &nResult), c.answer);
        EXPECT_EQ(nResult, c.expected);
        EXPECT_EQ(services.virtualCalls.back(), c.id);
        EXPECT_EQ(services.virtualRecords.back(), &rec);
    }
    services.virtualAnswer = -1;
    // A caller that wants only the answer may pass a null result pointer.
    EXPECT_EQ(QvSoftObj::GetVirtualValue(32005, &rec, nullptr), -1);
}

TEST(QvSoftObjTest, TypeNamesArePaddedForTheDump)
{
    // Type names are filled with blanks to 11 characters, the length of "MONTHANDDAY", which keeps
    // the dump's columns aligned. The storage names below are not padded.
    EXPECT_STREQ(QvSoftObj::GetTypeName(QVSOFTTYPE_INT16), "INT16      ");
    EXPECT_STREQ(QvSoftObj::GetTypeName(QVSOFTTYPE_MONTHANDDAY), "MONTHANDDAY");
    EXPECT_STREQ(QvSoftObj::GetMemRepName(QVMEMREP_MEMSTRINGTABLEID), "MEMSTRINGTABLEID");
    EXPECT_STREQ(QvSoftObj::GetMemRepName(QVMEMREP_OBARRAY), "OBARRAY");
}

// Trace recorder for the dump tests: the context is the address of the vector given to
// OwlSetTraceRecorder, and each text is copied into it.
void Record(void* context, const char*, const char* text)
{
    static_cast<std::vector<std::string>*>(context)->push_back(text);
}

TEST_F(RecordTest, TheDumpListsEveryFieldAndItsViews)
{
    QvSoftRecMem rec(SDT_DUMPREC);
    // The assignment makes the INT16 view and AsText adds the TEXT view, which fixes their numbers
    // 00 and 01 in the dump.
    QvFieldValue(SDT_F_INT16, &rec).AssignInt16(42);
    QvFieldValue(SDT_F_INT16, &rec).AsText();
    QvFieldValue(SDT_F_RECSET, &rec).AsRecArray();
    QvFieldValue(SDT_F_BOOL, &rec);  // a handle alone makes no entry
    // Asking for the virtual field makes an entry without values, which the dump reports
    // differently from a field with no entry.
    rec.GetVirtualField(SDT_F_TEXT);
    std::vector<std::string> lines;
    OwlSetTraceRecorder(Record, &lines);
    rec.DumpToTrace();
    // The recorder holds the address of a local vector, so it has to be removed before the test
    // returns.
    OwlSetTraceRecorder(nullptr, nullptr);
    // The comparison is exact, including blanks and line ends, so any change to the dump's wording
    // or to the order of its lines has to be repeated here.
    const std::vector<std::string> expected = {
        "*********************************************************\n",
        "SoftRec ID:   30047\n",
        "   Name: 'Dump test'\n",
        "*********************************************************\n",
        "=========\n",
        "VirtualField's FieldID (IDF_X_X_...):   30200\n",
        "   Field Name: 'Level'\n",
        "   NativeType (QVSOFTTYPE):             INT16      \n",
        "   Mem representation (QV_FLDS_MEM...): INT16\n",
        "       #    Type     Value (conv to text)\n",
        "      00  INT16         \"42\"\n",
        "      01  TEXT          \"42\"\n",
        "=========\n",
        "VirtualField's FieldID (IDF_X_X_...):   30202\n",
        "   Field Name: 'Label'\n",
        "   NativeType (QVSOFTTYPE):             TEXT       \n",
        "   Mem representation (QV_FLDS_MEM...): STRING\n",
        "      No Value im map\n",
        "=========\n",
        "VirtualField's FieldID (IDF_X_X_...):   30208\n",
        "   Field Name: 'Rows'\n",
        "   NativeType (QVSOFTTYPE):             RECORDSET  \n",
        "   Mem representation (QV_FLDS_MEM...): OBARRAY\n",
        "       #    Type     Value (conv to text)\n",
        "      00  RECORDSET     \"<<RecordSet: cannot display>>\"\n",
        "=========\n",
        "No VirtualField for FieldID: '30203'\n",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(RecordTest, TheDumpMasksPasswords)
{
    QvSoftRecMem rec(22004);
    QvFieldValue(25268, &rec).AssignText("secret1");
    QvFieldValue(25269, &rec).AssignText("secret2");
    // An ordinary text as a counterpart: it must stay readable, which shows that masking depends
    // on the field and not on the TEXT type.
    QvFieldValue(25256, &rec).AssignText("Main");
    std::vector<std::string> lines;
    OwlSetTraceRecorder(Record, &lines);
    rec.DumpToTrace();
    OwlSetTraceRecorder(nullptr, nullptr);
    EXPECT_EQ(lines[2], "   Name: 'File properties'\n");
    int nMasked = 0;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        if (line == "      00  TEXT          \"******\"\n")
            ++nMasked;
    }
    // Counting the masked lines proves that both passwords were printed as asterisks; the search
    // for "secret" alone would also pass if they were left out.
    EXPECT_EQ(nMasked, 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      00  TEXT          \"Main\"\n"), lines.end());
}

using RecordDeathTest = SoftRecordTest;

TEST_F(RecordDeathTest, AnotherDefinitionCannotBeAssigned)
{
    QvSoftRecMem voice(22801), fax(22802);
    // The expected message is a regular expression, so its parentheses are escaped. The assignment
    // runs in a child process, and its abort does not end the test program.
    EXPECT_DEATH(voice.Assign(fax), "GetID\\(\\)==rSoftRec.GetID\\(\\)");
}

}  // namespace

namespace {

TEST_F(RecordTest, TimesAndDatesAreCheckedAndStoredInTheirForm)
{
    QvSoftRecMem rec(SDT_TIMEREC);
    const struct {
        WORD field;
        const char* text;
        BOOL valid;
        const char* stored;  // the text after the check
    } cases[] = {
        {SDT_F_TIME, "930", TRUE, "9:30"},
        {SDT_F_DATE, "12/25", TRUE, "12/25"},
        {SDT_F_DATE, "13/1", FALSE, "13/1"},
        {SDT_F_TEXT, "9:5", TRUE, "9:5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so the count below is 0 for an accepted text and 1 for a refused
        // one.
        driver.Clear();
        CString text(c.text);
        // ValidateText may rewrite its argument, which is why each case works on its own copy:
        // "930" in the time field comes back as "9:30". In the plain text field "9:5" is left as
        // it is.
        EXPECT_EQ(QvFieldValue(c.field, &rec).ValidateText(text, FALSE), c.valid);
        EXPECT_STREQ(text, c.stored);
        EXPECT_EQ(driver.Records().size(), c.valid ? 0u : 1u);
    }
    CString silent("13/1");
    // The same date is refused as above, but TRUE asks for the result without a message.
    EXPECT_FALSE(QvFieldValue(SDT_F_DATE, &rec).ValidateText(silent, TRUE));

    // Their values are read through their text.
    QvFieldValue(SDT_F_TIME, &rec).AssignText("7:45");
    ASSERT_EQ(rec.VerifyAndApply(), 1);
    EXPECT_STREQ(*static_cast<CString*>(rec.GetFieldData(SDT_F_TIME)), "7:45");
    // Storage holds the text "7:45"; GetTime has to derive hour 7 and minute 45 from it.
    QvTime& time = rec.GetVirtualField(SDT_F_TIME)->GetTime();
    EXPECT_EQ(time.GetHour(), 7);
    EXPECT_EQ(time.GetMinute(), 45);
}

}  // namespace
