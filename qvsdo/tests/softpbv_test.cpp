// The block-data record over blocks of the real model library: every block
// record finds its members, reads and writes them in the block's data, lists
// the exits, keeps the session's references and decides whether the block
// is finished.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "definitions/qvsdodef.h"
#include "pbvfixture.h"
#include "qvx.h"
#include "reader/qvstmt.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "softfixture.h"
#include "zelapi.h"

#include <commctrl.h>
#include <qvtest/designfile.h>
#include <qvtest/screenshot.h>

namespace {

using namespace pbvtest;
using qvtest::BoxRecord;

// Each record over a block of its type: every member it names is found,
// the item and list fields are told apart, and the exits are listed in order.
TEST_F(PbvTest, EveryRecordFindsItsMembersOverItsBlock)
{
    // Types missing from this table must report no field of either kind: wantVoice and wantLists
    // start empty for each type and are filled only when a row matches. The vectors are compared
    // whole, so the order of the numbers counts too. A new block type with such fields needs a row
    // here.
    const struct {
        int type;
        std::vector<WORD> voice, lists;
    } expected[] = {
        {393, {28011}, {}}, {394, {28051}, {}}, {402, {28001, 28004, 28007}, {}}, {405, {28021}, {28026}},
        {411, {28145}, {}}, {413, {28031}, {}},
    };
    int n = 0;
    for (const auto& t : kTypes) {
        SCOPED_TRACE(t.type);
        // The running number gives each block its own name in the one program that holds them.
        TestBlock& b = Block(t.type, ("B" + std::to_string(n++)).c_str());
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        r->PrepareField(0xFFFF);
        QvSection* pData = r->GetDef()->GetDataSection();
        // The entries are expected one for one with the statements of the data section that carry
        // option 0x0010, the option that names a member. This is an assertion because the loop
        // below indexes by the count.
        ASSERT_EQ(r->GetNbOffsets(), pData->CountWithStyle(QV_LIST_BODY, 0x0010));
        for (int i = 0; i < r->GetNbOffsets(); ++i) {
            // An entry packs the field number in its low word and the member's offset in its high
            // word. For example, 0x00046D6B would be field 28011 at offset 4.
            const WORD wField = LOWORD(r->GetOffsetEntry(i));
            SCOPED_TRACE(wField);
            QvStatement* pField = pData->FindByParam(QV_LIST_BODY, 0, wField, FALSE);
            ASSERT_NE(pField, nullptr);
            CString member;
            // The statement holds a string resource number, not the member's name itself, so the
            // name is loaded before the model library can be asked for its offset.
            member.LoadString(pField->GetOptParamByStyle(0x0010));
            // The high word is unsigned, hence the cast: an offset of -1 is kept as 0xFFFF and
            // would otherwise compare as 65535. The equality would also hold if both sides were
            // the same negative number, so the next check asks for 0 or more as well.
            EXPECT_EQ(static_cast<short>(HIWORD(r->GetOffsetEntry(i))), ZelSDOGetSymbolOffset(t.type, member));
            EXPECT_GE(static_cast<short>(HIWORD(r->GetOffsetEntry(i))), 0);
        }
        std::vector<WORD> voice, lists, wantVoice, wantLists;
        for (int i = 0; i < r->GetNbVoiceFaxFields(); ++i)
            voice.push_back(r->GetVoiceFaxField(i));
        for (int i = 0; i < r->GetNbResPermFields(); ++i)
            lists.push_back(r->GetResPermField(i));
        for (const auto& e : expected)
            if (e.type == t.type)
                wantVoice = e.voice, wantLists = e.lists;
        EXPECT_EQ(voice, wantVoice);
        EXPECT_EQ(lists, wantLists);

        // One output row per exit, in exit order.
        if (t.def == 23022 || t.def == 23023)
            continue;  // End and Continue blocks have neither notes nor outputs
        QvRecArray& rows = QvFieldValue(28115, r.get()).AsRecArray();
        int nExits = 0;
        // The exits are counted by asking for names from index 0 until the library returns null.
        while (ZelSDOGetOutputDataName(t.type, nExits, b.handle) != nullptr)
            ++nExits;
        // The row count must be right before the loop fetches rows by exit number. No goto has
        // been created in this test, so each row is expected to read "<not connected>".
        ASSERT_EQ(rows.GetSize(), nExits);
        for (int i = 0; i < nExits; ++i) {
            EXPECT_STREQ(QvFieldValue(28111, rows.GetAt(i)).AsText(), ZelSDOGetOutputDataName(t.type, i, b.handle));
            EXPECT_STREQ(QvFieldValue(28112, rows.GetAt(i)).AsText(), "<not connected>");
        }
    }
}

// Rows follow the exit numbers, so what is done to exits 1 and 2 below must show in rows 1 and 2
// and leave row 0 as it was.
TEST_F(PbvTest, OutputRowsShowNameConnectionAndVisibility)
{
    TestBlock& transfer = Block(394, "Transfer");
    Block(408, "Target");
    // The last argument is the exit's index. Index 1 is "Failed", which is why the second row is
    // the one that names "Target"; 0 is the library's answer for success.
    ASSERT_EQ(ZelCreateGoto(transfer.handle, "Target", 1), 0);
    transfer.hidden[2] = true;
    std::unique_ptr<QvSoftRecPBV> r(Record(transfer));
    QvRecArray& rows = QvFieldValue(28115, r.get()).AsRecArray();
    ASSERT_EQ(rows.GetSize(), 3);
    const struct {
        const char* name;
        const char* connection;
        short visible;
    } want[] = {{"Success", "<not connected>", 1}, {"Failed", "Target", 1}, {"Busy", "<not connected>", 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(QvFieldValue(28111, rows.GetAt(i)).AsText(), want[i].name);
        EXPECT_STREQ(QvFieldValue(28112, rows.GetAt(i)).AsText(), want[i].connection);
        EXPECT_EQ(QvFieldValue(28114, rows.GetAt(i)).AsInt16(), want[i].visible);
    }
    // An exit whose enabling box is off does not show.
    TestBlock& announcement = Block(393, "Hello");
    std::unique_ptr<QvSoftRecPBV> a(Record(announcement));
    // Row 1 is checked on a block whose fields have not been touched, so it is the block's initial
    // values that keep this exit from showing.
    EXPECT_EQ(QvFieldValue(28114, QvFieldValue(28115, a.get()).AsRecArray().GetAt(1)).AsInt16(), 0);
}

// Values are written through one record and read back through another, so a value that stayed in
// the first record and never reached the block would be noticed.
TEST_F(PbvTest, AppliedValuesLandInTheirMembers)
{
    TestBlock& hello = Block(393, "Hello");
    TestBlock& transfer = Block(394, "Transfer");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(hello));
        QvFieldValue(28011, r.get()).AssignInt16(12);  // CHAR
        QvFieldValue(28013, r.get()).AssignInt16(1);   // INT16
        QvFieldValue(28018, r.get()).AssignInt32(7);   // INT32
        // Tests that go through VerifyAndApply mark the record modified first. Those that write a
        // single field with ApplyField do without the mark and without the verification.
        r->SetModified();
        ASSERT_EQ(r->VerifyAndApply(), 1);
        EXPECT_TRUE(Texts().empty());
    }
    // The model shows a constant entry with its quote; an item's number is
    // read back through the record.
    EXPECT_EQ(Entry(hello, "Accept menu keys (1-9)"), "1");
    EXPECT_EQ(Entry(hello, "Number of repetitions"), "'7");
    std::unique_ptr<QvSoftRecPBV> again(Record(hello));
    EXPECT_EQ(QvFieldValue(28011, again.get()).AsInt16(), 12);
    EXPECT_EQ(QvFieldValue(28013, again.get()).AsInt16(), 1);
    EXPECT_EQ(QvFieldValue(28018, again.get()).AsInt32(), 7);

    // The size counts the terminating zero, so a member of size n keeps n - 1 characters. The
    // assertion leaves room for at least the two characters of "51".
    const int nSize = ZelSDOGetSymbolSize(394, "Extension number for transfer");
    ASSERT_GT(nSize, 2);
    const std::string longText(nSize + 10, '7');
    // The order matters. "51" is written over "4000", so a write that left the old tail behind
    // would read back as "5100". The last text is ten characters longer than the member: with a
    // size of 31, 41 characters would go in and 30 come back.
    for (const std::string& text : {std::string("4000"), std::string("51"), longText}) {
        SCOPED_TRACE(text);
        std::unique_ptr<QvSoftRecPBV> r(Record(transfer));
        QvFieldValue(28053, r.get()).AssignText(text.c_str());
        r->SetModified();
        ASSERT_EQ(r->VerifyAndApply(), 1);
        // Read back through the model and through a new record.
        const std::string want = text.substr(0, nSize - 1);
        EXPECT_EQ(Entry(transfer, "Extension number for transfer"), "'" + want);
        std::unique_ptr<QvSoftRecPBV> again(Record(transfer));
        EXPECT_STREQ(QvFieldValue(28053, again.get()).AsText(), want.c_str());
    }
}

// What the records write is the block's data: a save and a reload give it
// back.
TEST_F(PbvTest, AppliedValuesSurviveASaveAndAReload)
{
    // Rows of one block must stay next to each other, because the loop below gathers a run of
    // equal types into one record. Splitting a type over two places would ask for the same block
    // name twice.
    const struct {
        int type;
        const char* name;
        WORD field;
        const char* text;
    } values[] = {
        {393, "Hello", 28011, "12"},     {393, "Hello", 28013, "1"},    {393, "Hello", 28018, "7"},
        {394, "Transfer", 28053, "4000"}, {394, "Transfer", 28051, "3"}, {405, "Thru", 28026, "5"},
        {405, "Thru", 28024, "6"},        {406, "TimeCtl", 28081, "9:05"},  {406, "TimeCtl", 28082, "17:30"},
        {410, "DateCtl", 28091, "12/24"}, {410, "DateCtl", 28092, "12/31"},    {411, "Pwd", 28130, "secret1"}, {411, "Pwd", 28131, "secret1"}, {411, "Pwd", 28146, "2"},
        {397, "Express", 28062, "4000"},
    };
    // Each block's values go in together, as its sheet would apply them.
    for (size_t i = 0; i < sizeof values / sizeof values[0];) {
        TestBlock& b = Block(values[i].type, values[i].name);
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        size_t j = i;
        // j runs to the first row of another type, and i then jumps there. The first group is rows
        // 0 to 2 for "Hello", the next rows 3 and 4 for "Transfer", and the last is row 14 alone.
        for (; j < sizeof values / sizeof values[0] && values[j].type == values[i].type; ++j)
            QvFieldValue(values[j].field, r.get()).AssignText(values[j].text);
        r->SetModified();
        ASSERT_EQ(r->VerifyAndApply(), 1) << values[i].name;
        i = j;
    }

    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // With 0 as its number, the call picks an unused name and creates the file empty. The stream
    // below then opens that same file and fills it.
    GetTempFileNameA(folder, "qvp", 0, path);
    {
        // The braces close the stream, so that the data is written out before the file is read.
        // Binary mode keeps line-end translation from altering bytes on the way out, and the
        // reader below opens the file in the same mode.
        std::fstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
        ASSERT_EQ(ZelWriteProgram(qvtest::DesignFile(), &out, 0), 0);
    }
    // The file is read with a second program added beside the first, which still holds the
    // original blocks under the same names.
    ZelHandleType second = ZelAddProgram(m_hWnd, 0);
    ASSERT_NE(second, 0u);
    {
        std::fstream in(path, std::ios::in | std::ios::binary);
        std::ofstream log;
        ASSERT_EQ(ZelReadProgram(qvtest::DesignFile(), &in, 0, &log), 0);
    }
    // Both streams are closed by now, which Windows needs before it removes the file.
    DeleteFileA(path);
    for (const auto& v : values) {
        SCOPED_TRACE(std::string(v.name) + " " + std::to_string(v.field));
        const ZelHandleType h = ZelFindPowerBlock(v.name, 1, 0);
        ASSERT_NE(h, 0u);
        // A lookup that landed on an original block would find the right values without the file
        // having played a part. The handle must therefore differ from that of each block made
        // above.
        for (TestBlock* p : m_blocks)
            EXPECT_NE(p->handle, h) << "a block of the program read";
        // The block found is wrapped by its handle and type, so a record can be laid over data
        // that came from the file.
        TestBlock reread(h, v.type);
        std::unique_ptr<QvSoftRecPBV> r(Record(reread));
        EXPECT_STREQ(QvFieldValue(v.field, r.get()).AsText(), v.text);
    }
    ZelRemoveProgram(second);
}

// Notes travel by another way than the parameters: the record reads them from the designer's side
// of the block and, on apply, hands the new text back there.
TEST_F(PbvTest, NotesGoToTheDesignerBlock)
{
    TestBlock& b = Block(408, "Dial");
    std::snprintf(b.notes, sizeof b.notes, "%s", "old");
    std::unique_ptr<QvSoftRecPBV> r(Record(b));
    EXPECT_STREQ(QvFieldValue(28116, r.get()).AsText(), "old");
    QvFieldValue(28116, r.get()).AssignText("new notes");
    r->SetModified();
    ASSERT_EQ(r->VerifyAndApply(), 1);
    // Comparing the whole list also proves that the text was handed over exactly once.
    EXPECT_EQ(b.descriptions, std::vector<std::string>{"new notes"});
}

// The cases lie on both sides of each limit: 0 and 6 are refused, 1 and 5 pass. The last case has
// a good count but prompt 0, which is refused without a box.
TEST_F(PbvTest, MenuRetriesLieBetween1And5)
{
    const char kRange[] = "The field 'Number of no response retries' must be between 1 and 5.";
    const struct {
        long retries;
        short prompt;
        const char* message;  // null: passes; "" refused without a message
    } cases[] = {{0, 5, kRange}, {6, 5, kRange}, {1, 5, nullptr}, {5, 5, nullptr}, {3, 0, ""}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.retries) + " prompt " + std::to_string(c.prompt));
        // The driver keeps its records from case to case, so they are cleared to let Texts() show
        // the boxes of this case alone.
        driver.Clear();
        TestBlock& b = Block(402, ("Menu" + std::to_string(n++)).c_str());
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        // This field and 28007 get the same values in each case, and the passing cases show these
        // to be acceptable. The outcome thus depends on the retries and the prompt alone.
        QvFieldValue(28002, r.get()).AssignInt16(1);
        QvFieldValue(28003, r.get()).AssignInt32(c.retries);
        QvFieldValue(28004, r.get()).AssignInt16(c.prompt);
        QvFieldValue(28007, r.get()).AssignInt16(5);
        r->SetModified();
        // The pointer is tested, not the text: "" is not null, so {3, 0, ""} expects 0 here and
        // then no box in the check that follows.
        EXPECT_EQ(r->VerifyAndApply(), c.message ? 0 : 1);
        if (c.message && *c.message)
            EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(Texts().empty());
    }
}

// The minimum is 8. The mismatch case uses two entries of 8 characters, so length cannot be the
// reason for its refusal. Seven characters are refused and eight pass, which puts the limit itself
// on the accepted side. Offline, three characters pass because the length is not held against the
// minimum.
TEST_F(PbvTest, PasswordCheckEntriesMustMatchAndBeLongEnoughOnline)
{
    const char kMismatch[] = "The password entered does not match the confirmation for 'Password Entry 1'.";
    // The text is compared exactly, including the two spaces and the line break after the first
    // sentence.
    const char kTooShort[] = "The password in field 'Password Entry 1' is less than the minimum accepted "
                             "length.  \r\nPlease refer to Security Administration for the correct value.";
    const struct {
        bool online;
        const char* entry;
        const char* confirmation;
        const char* message;
    } cases[] = {
        {true, "abcdefgh", "abcdefgx", kMismatch}, {true, "abcdefg", "abcdefg", kTooShort},
        {true, "abcdefgh", "abcdefgh", nullptr},   {false, "abc", "abc", nullptr},
    };
    services.minPasswordLength = 8;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + "/" + c.confirmation + (c.online ? " online" : " offline"));
        driver.Clear();
        services.offline = !c.online;
        TestBlock& b = Block(411, ("Pwd" + std::to_string(n++)).c_str());
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        QvFieldValue(28132, r.get()).AssignInt16(1);
        QvFieldValue(28130, r.get()).AssignText(c.entry);
        QvFieldValue(28131, r.get()).AssignText(c.confirmation);
        r->SetModified();
        EXPECT_EQ(r->VerifyAndApply(), c.message ? 0 : 1);
        if (c.message)
            EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(Texts().empty());
    }
}

// Each stage uses a new record, so the answer comes from the block as it stands after the gotos
// and values set so far.
TEST_F(PbvTest, ABlockIsFinishedWhenItVerifiesAndItsRequiredExitsAreConnected)
{
    Block(408, "Target");
    TestBlock& dial = Block(408, "Dial");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(dial));
        EXPECT_EQ(r->UpdateFinished(), 0) << "its one exit is not connected";
    }
    ASSERT_EQ(ZelCreateGoto(dial.handle, "Target", 0), 0);
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(dial));
        EXPECT_EQ(r->UpdateFinished(), 1);
    }

    // Exits that may stay unconnected do not count.
    TestBlock& transfer = Block(394, "Transfer");
    // Only exit 0 is connected. Exits 1 and 2 still count at this point, so the block is not
    // finished yet.
    ASSERT_EQ(ZelCreateGoto(transfer.handle, "Target", 0), 0);
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(transfer));
        EXPECT_EQ(r->UpdateFinished(), 0);
    }
    for (int nExit : {1, 2}) {
        ASSERT_NE(ZelSDOGetOutputDataRequired(394, nExit, transfer.handle), nullptr);
        // A value of 1 lets the exit stay unconnected, as the result below shows: once exits 1 and
        // 2 are set so, the connection of exit 0 is enough.
        ZelSDOSetOutputDataRequired(394, nExit, transfer.handle, 1);
    }
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(transfer));
        EXPECT_EQ(r->UpdateFinished(), 1);
    }

    // Exits whose enabling box is off do not count; the record's own
    // conditions do, without a message.
    TestBlock& hello = Block(393, "Hello");
    ASSERT_EQ(ZelCreateGoto(hello.handle, "Target", 0), 0);
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(hello));
        // The exits are in order here, and the missing voice item alone holds the block back.
        // Setting 28011 to 4 is the one change before the answer turns to 1.
        EXPECT_EQ(r->UpdateFinished(), 0) << "no voice item chosen";
        QvFieldValue(28011, r.get()).AssignInt16(4);
        r->SetModified();
        ASSERT_EQ(r->VerifyAndApply(), 1);
    }
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(hello));
        EXPECT_EQ(r->UpdateFinished(), 1);
    }
    // This covers the whole test: the refusals above must have been silent, since asking whether a
    // block is finished is not the user's doing.
    EXPECT_TRUE(Texts().empty());
}

// A Thru-Dial list that the server no longer offers becomes -2 in the block.
TEST_F(PbvTest, AThruDialListTheServerDoesNotOfferBecomesMinus2)
{
    // The services are given the address of this record, so it must live as long as records here
    // may consult it.
    QvSoftRecMem server(22803);
    services.serverRec = &server;
    // Only list 5 is on offer, so of the two lists tried below 5 must stay and 7 must be replaced.
    services.serverLists = {5};
    int n = 0;
    for (long list : {5L, 7L}) {
        SCOPED_TRACE(list);
        TestBlock& b = Block(405, ("Thru" + std::to_string(n++)).c_str());
        {
            std::unique_ptr<QvSoftRecPBV> r(Record(b));
            QvFieldValue(28026, r.get()).AssignInt32(list);
            r->SetModified();
            ASSERT_EQ(r->VerifyAndApply(), 1);
        }
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        // The replacement does not wait for a finished block: the answer is 0 because of the
        // exits, yet the entry checked next already holds -2 for list 7.
        EXPECT_EQ(r->UpdateFinished(), 0) << "exits unconnected";
        EXPECT_EQ(Entry(b, "Restriction/permission list"), list == 5 ? "'5" : "'-2");
    }
    // Without a server record nothing is rewritten.
    services.serverRec = nullptr;
    // List 7 is the value that was replaced above. Here it must come through UpdateFinished
    // unchanged, since there is no server to compare it with.
    TestBlock& b = Block(405, "Offline");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        QvFieldValue(28026, r.get()).AssignInt32(7);
        r->SetModified();
        ASSERT_EQ(r->VerifyAndApply(), 1);
        r->UpdateFinished();
    }
    EXPECT_EQ(Entry(b, "Restriction/permission list"), "'7");
}

// So does a system prompting language the server no longer has; "none"
// (-1) stays.
TEST_F(PbvTest, ALanguageTheServerDoesNotHaveBecomesMinus2)
{
    QvSoftRecMem server(22803);
    services.serverRec = &server;
    services.serverLanguages = {1, 4};
    // Language 4 is on the server and stays, 3 is not and becomes -2. The server does not list -1
    // either, but it is left alone.
    const struct {
        short language, after;
    } cases[] = {{4, 4}, {3, -2}, {-1, -1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TestBlock& b = Block(403, ("Lang" + std::to_string(n++)).c_str());
        {
            std::unique_ptr<QvSoftRecPBV> r(Record(b));
            QvFieldValue(28121, r.get()).AssignInt16(c.language);
            r->SetModified();
            r->VerifyAndApply();
        }
        {
            std::unique_ptr<QvSoftRecPBV> r(Record(b));
            EXPECT_EQ(r->UpdateFinished(), 0);
        }
        EXPECT_EQ(ItemId(b, 28121), c.after);
    }
}

// Both blocks start with the same number, 12, so a match on the number alone would change the
// wrong one. The kind of field has to decide, although a fax field is listed by GetVoiceFaxField
// just like a voice field.
TEST_F(PbvTest, ItemIdsAreReplacedOnlyInFieldsOfTheirKind)
{
    TestBlock& fax = Block(413, "Fax");
    TestBlock& hello = Block(393, "Hello");
    for (TestBlock* b : {&fax, &hello}) {
        std::unique_ptr<QvSoftRecPBV> r(Record(*b));
        QvFieldValue(b == &fax ? 28031 : 28011, r.get()).AssignInt16(12);
        r->SetModified();
        ASSERT_EQ(r->VerifyAndApply(), 1);
    }
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(fax));
        r->ReplaceVoiceItemID(12, 13);
    }
    EXPECT_EQ(ItemId(fax, 28031), 12);
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(fax));
        r->ReplaceFaxItemID(12, 14);
    }
    EXPECT_EQ(ItemId(fax, 28031), 14);
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(hello));
        // The call of the wrong kind comes first on purpose. Had it changed 12 to 14, the voice
        // call would find no 12 to replace and the check below would see 14 instead of 13.
        r->ReplaceFaxItemID(12, 14);
        r->ReplaceVoiceItemID(12, 13);
    }
    EXPECT_EQ(ItemId(hello, 28011), 13);

    // A block that would not verify is renumbered all the same, silently.
    TestBlock& menu = Block(402, "Menu");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(menu));
        QvFieldValue(28004, r.get()).AssignInt16(12);
        // A retry count of 0 lies outside 1 to 5, so VerifyAndApply would refuse this block.
        // ApplyField is used because it puts the single values into the block all the same.
        QvFieldValue(28003, r.get()).AssignInt32(0);
        r->ApplyField(28004);
        r->ApplyField(28003);
    }
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(menu));
        // No apply call follows, so the replacement has to reach the block without one.
        r->ReplaceVoiceItemID(12, 13);
    }
    EXPECT_EQ(ItemId(menu, 28004), 13);
    EXPECT_TRUE(Texts().empty());
}

// A record prepared like another of its definition and block type finds the
// same fields and reads its own block; one of another type finds its own.
TEST_F(PbvTest, ARecordPreparedLikeAnotherReadsItsOwnBlock)
{
    TestBlock& first = Block(402, "Menu1");
    TestBlock& second = Block(402, "Menu2");
    TestBlock& fax = Block(413, "Fax");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(second));
        QvFieldValue(28004, r.get()).AssignInt16(7);
        r->ApplyField(28004);
    }
    // This record is prepared on its own and serves as the measure for the one prepared from
    // another record.
    std::unique_ptr<QvSoftRecPBV> alone(Record(second));
    alone->PrepareField(0xFFFF);
    std::unique_ptr<QvSoftRecPBV> a(Record(first));
    std::unique_ptr<QvSoftRecPBV> b(Record(second));
    // The two records share definition and block type but not the block, so the field offsets may
    // be carried over while the data must remain that of the second block.
    b->PrepareLike(*a);
    ASSERT_EQ(b->GetNbOffsets(), alone->GetNbOffsets());
    for (int i = 0; i < b->GetNbOffsets(); ++i)
        EXPECT_EQ(b->GetOffsetEntry(i), alone->GetOffsetEntry(i)) << i;
    ASSERT_EQ(b->GetNbVoiceFaxFields(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b->GetVoiceFaxField(i), alone->GetVoiceFaxField(i)) << i;
    // The second block holds 7 and the first still 0, so a record that had taken over the other's
    // data would read 0 here.
    EXPECT_EQ(QvFieldValue(28004, b.get()).AsInt16(), 7);
    EXPECT_EQ(QvFieldValue(28004, a.get()).AsInt16(), 0);
    EXPECT_EQ(QvFieldValue(28115, b.get()).AsRecArray().GetSize(),
              QvFieldValue(28115, alone.get()).AsRecArray().GetSize());

    std::unique_ptr<QvSoftRecPBV> f(Record(fax));
    // The types differ, so nothing of the Menu record may be carried over: that would give three
    // fields, 28001, 28004 and 28007, instead of the fax block's one.
    f->PrepareLike(*a);
    ASSERT_EQ(f->GetNbVoiceFaxFields(), 1);
    EXPECT_EQ(f->GetVoiceFaxField(0), 28031);
}

TEST_F(PbvTest, ReferencesFollowTheItemsAndListsTheBlockNames)
{
    TestBlock& menu = Block(402, "Menu");
    TestBlock& fax = Block(413, "Fax");
    TestBlock& thru = Block(405, "Thru");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(menu));
        QvFieldValue(28001, r.get()).AssignInt16(3);
        QvFieldValue(28004, r.get()).AssignInt16(4);
        // A field of 0 names no item. The expected calls below therefore mention items 3 and 4 but
        // have none for this third field.
        QvFieldValue(28007, r.get()).AssignInt16(0);
        std::unique_ptr<QvSoftRecPBV> f(Record(fax));
        QvFieldValue(28031, f.get()).AssignInt16(3000);
        std::unique_ptr<QvSoftRecPBV> t(Record(thru));
        QvFieldValue(28026, t.get()).AssignInt32(9);
        for (QvSoftRecPBV* p : {r.get(), f.get(), t.get()}) {
            p->SetModified();
            ASSERT_EQ(p->VerifyAndApply(), 1);
        }
    }
    std::unique_ptr<QvSoftRecPBV> r(Record(menu));
    std::unique_ptr<QvSoftRecPBV> f(Record(fax));
    std::unique_ptr<QvSoftRecPBV> t(Record(thru));
    // The session logs its calls in order, so the order of these lines fixes the order of the
    // expected list. Release and add are both called to show that they name the same items.
    r->ReleaseItemRefs();
    r->AddItemRefs();
    r->CopyItemsToClip();
    f->AddItemRefs();
    f->CopyItemsToClip();
    t->ReleasePermissionRefs();
    t->AddPermissionRefs();
    t->CopyPermissionsToClip();
    const std::vector<std::string> want = {
        "ReleaseVoiceItemRef 3", "ReleaseVoiceItemRef 4", "AddVoiceItemRef 3",  "AddVoiceItemRef 4",
        "CopyVoiceItemById 3",   "CopyVoiceItemById 4",   "AddFaxItemRef 3000", "CopyFaxItemById 3000",
        "RemoveResPermList 9",   "AddResPermList 9",      "UpdateResPermUsed",  "CopyResPermListById 9",
    };
    EXPECT_EQ(services.blockCalls, want);

    // No list and a list gone from the server are never counted as used.
    for (long list : {0L, -2L}) {
        SCOPED_TRACE(list);
        // The log still holds the calls from above or from the previous pass, and the comparison
        // below is over the whole log.
        services.blockCalls.clear();
        {
            std::unique_ptr<QvSoftRecPBV> p(Record(thru));
            QvFieldValue(28026, p.get()).AssignInt32(list);
            p->ApplyField(28026);
        }
        std::unique_ptr<QvSoftRecPBV> p(Record(thru));
        p->ReleasePermissionRefs();
        p->AddPermissionRefs();
        p->CopyPermissionsToClip();
        // The usage update still comes once from the add step, even when there is no list to
        // release, add or copy.
        EXPECT_EQ(services.blockCalls, std::vector<std::string>{"UpdateResPermUsed"});
    }
}

// -------------------------------------------------------- the sheet

HWND Page(HWND hSheet) { return PropSheet_GetCurrentPageHwnd(hSheet); }

// Reads one cell of a list view. The row goes in the message's first parameter and the column in
// the structure. The buffer starts empty, so a cell that cannot be read gives "", and text beyond
// 127 characters is cut.
std::string ItemText(HWND hList, int item, int column)
{
    char text[128] = "";
    LVITEMA lvi = {};
    lvi.iSubItem = column;
    lvi.pszText = text;
    lvi.cchTextMax = sizeof text;
    SendMessageA(hList, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lvi));
    return text;
}

// A Rotary Dial block's sheet: its empty parameters and the Outputs/Notes
// page, which lists the exits and hands typed notes to the block on OK.
TEST_F(PbvTest, TheOutputsNotesPageShowsTheExitsAndEditsTheNotes)
{
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        services.blockCalls.clear();
        TestBlock& dial = Block(408, answer == IDOK ? "Dial" : "Dial2");
        std::snprintf(dial.notes, sizeof dial.notes, "%s", "Before");
        std::vector<std::string> seen;
        // The handler runs while EditInPropertySheet below is still waiting on the sheet. Its
        // return value is the button that closes the sheet, and the captured locals are checked
        // after the call returns.
        driver.OnDialog([&](HWND h, const BoxRecord&) {
            // This marker goes into the same log as the session calls, so the final comparison can
            // tell which of them came before the sheet and which after.
            services.blockCalls.push_back("sheet");
            // A property sheet creates a page when it is first shown, so the second page is
            // selected before its window and controls are asked for.
            SendMessageA(h, PSM_SETCURSEL, 1, 0);
            HWND page = Page(h);
            char caption[64] = "";
            TCITEMA tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = caption;
            tab.cchTextMax = sizeof caption;
            SendMessageA(PropSheet_GetTabControl(h), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&tab));
            seen.push_back(caption);
            HWND list = GetDlgItem(page, 301);
            const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            seen.push_back(std::to_string(rows));
            for (int i = 0; i < rows; ++i)
                seen.push_back(ItemText(list, i, 0) + "|" + ItemText(list, i, 1));
            // The old text is noted before the typing, to prove that the page was filled from the
            // block's notes.
            seen.push_back(qvtest::DialogDriver::WindowText(GetDlgItem(page, 304)));
            // Typed: a multi-line edit tells of a change only when typed into.
            SendDlgItemMessageA(page, 304, EM_SETSEL, 0, -1);
            // The selection set just before covers the whole text, so the new words replace
            // "Before" instead of being inserted into it.
            SendDlgItemMessageA(page, 304, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Typed notes"));
            return answer;
        });
        std::unique_ptr<QvSoftRecPBV> r(Record(dial));
        EXPECT_EQ(r->EditInPropertySheet(), answer);
        EXPECT_EQ(seen, (std::vector<std::string>{"Outputs/Notes", "1", "Done|<not connected>", "Before"}));
        if (answer == IDOK)
            EXPECT_EQ(dial.descriptions, std::vector<std::string>{"Typed notes"});
        else
            EXPECT_TRUE(dial.descriptions.empty());
        // The references are released before the sheet and added after it.
        EXPECT_EQ(services.blockCalls, (std::vector<std::string>{"sheet", "UpdateResPermUsed"}));
    }
}

// A Thru-Dial sheet reads the server's lists afresh, and its list is released
// before the sheet and counted again after it, even when the sheet cannot
// be shown.
TEST_F(PbvTest, AThruDialSheetDropsTheServerRecordAndBracketsItsList)
{
    TestBlock& thru = Block(405, "Thru");
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(thru));
        QvFieldValue(28026, r.get()).AssignInt32(5);
        // The list is put into the block ahead of time, so that there is one to release and count
        // again around the sheet.
        r->ApplyField(28026);
    }
    driver.OnDialog([&](HWND, const BoxRecord&) { return IDCANCEL; });
    std::unique_ptr<QvSoftRecPBV> r(Record(thru));
    EXPECT_EQ(r->EditInPropertySheet(), IDCANCEL);
    // The sheet is cancelled, yet the release of list 5 is still matched by an add. The server
    // record is dropped before either of them.
    EXPECT_EQ(services.blockCalls, (std::vector<std::string>{"ReleaseServerRec", "RemoveResPermList 5",
                                                             "AddResPermList 5", "UpdateResPermUsed"}));
}

// Every block type's sheet opens on its Parameters page, beside the
// Outputs/Notes page where the type has one, and Cancel closes it.
TEST_F(PbvTest, EverySheetOpensOnItsParametersPage)
{
    for (const auto& t : kTypes) {
        SCOPED_TRACE(t.type);
        TestBlock& b = Block(t.type, ("B" + std::to_string(t.type)).c_str());
        std::vector<std::string> tabs;
        // It starts as false and is set inside the handler, so a sheet that never opened fails the
        // check as well.
        bool bPage = false;
        driver.OnDialog([&](HWND h, const BoxRecord&) {
            HWND hTabs = PropSheet_GetTabControl(h);
            const int n = static_cast<int>(SendMessageA(hTabs, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char caption[64] = "";
                TCITEMA tab = {};
                tab.mask = TCIF_TEXT;
                tab.pszText = caption;
                tab.cchTextMax = sizeof caption;
                SendMessageA(hTabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&tab));
                tabs.push_back(caption);
            }
            bPage = Page(h) != nullptr;
            return IDCANCEL;
        });
        {
            std::unique_ptr<QvSoftRecPBV> r(Record(b));
            EXPECT_EQ(r->EditInPropertySheet(), IDCANCEL);
        }
        EXPECT_TRUE(bPage);
        // Block types without exits have no Outputs/Notes page.
        ASSERT_FALSE(tabs.empty());
        EXPECT_EQ(tabs[0], "Parameters");
        if (tabs.size() > 1) {
            EXPECT_EQ(tabs, (std::vector<std::string>{"Parameters", "Outputs/Notes"}));
        }
    }
}

// Makes a picture of the Outputs/Notes page with a connected exit and notes on it. It needs a
// folder to save to and is skipped without one.
TEST_F(PbvTest, Screenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Block(402, "MainMenu");
    TestBlock& dial = Block(408, "Dial");
    ASSERT_EQ(ZelCreateGoto(dial.handle, "MainMenu", 0), 0);
    std::snprintf(dial.notes, sizeof dial.notes, "%s", "Callers without a touch-tone phone dial here.");
    driver.OnDialog([&](HWND h, const BoxRecord&) {
        SendMessageA(h, PSM_SETCURSEL, 1, 0);
        // Painting is done at once here, since the capture that follows would otherwise come
        // before the newly selected page had been drawn.
        UpdateWindow(h);
        EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_outputsnotes", h).empty());
        return IDCANCEL;
    });
    std::unique_ptr<QvSoftRecPBV> r(Record(dial));
    r->EditInPropertySheet();
}

}  // namespace
