// Block statements of the generated source: each block's text as written
// into its page function, by block type and case; the textual forms of field
// values; completion codes; and passwords, which never appear in clear.
#include "build/codeblock.h"

#include <qbss/qbssseam.h>
#include <qvedit/fieldrow.h>
#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocktest.h"
#include "build/codegen.h"
#include "model/custom.h"
#include "model/errors.h"
#include "model/palette.h"
#include "qvlink.h"
#include "zelapi.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;

// Tests share one routine: make a block, fill its fields as a user would type them, and compare
// the statements written for it. m_gen lasts for the whole test, so numbering and other generation
// state carry over from one Code call to the next. A test whose expected text holds such a number
// depends on the order of its calls.
class BlockCodeTest : public modeltest::BlockTest {
protected:
    // The base set-up comes first because the blocks and pages here are made in the program it
    // provides. The build flags are cleared before m_gen is constructed, since the generation is
    // handed their values at that moment and a later change would not be part of those arguments.
    void SetUp() override
    {
        BlockTest::SetUp();
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        m_gen = std::make_unique<SourceGeneration>(m_pProgram, GetBuildFlags(), GetStubFlag());
        m_gen->ResetBlockStatementState("app");
        ResetTargetVersion();
        // The second argument picks the kind of page: 1 gives one that FindSymbol returns as
        // TYPE_PAGE, as looked up next, and 2 gives the TYPE_VERIFY_PAGE used by the verification
        // page test.
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        m_main = FindSymbol("Main", TYPE_PAGE, m_pProgram);
        ASSERT_NE(m_main, nullptr);
        // Next is the common target for exits in these tests, so a connected exit shows up as
        // "goto UserApp$Next". Its type, 126, writes a plain exit_program and needs no fields of
        // its own.
        m_next = MakeBlock("Next", 126);
    }
    // Some tests switch the block definitions with UpdateBlockDefinitions, and the build flags are
    // set through a free function outside the fixture. Both are put back here, or the next test's
    // tables and statements could depend on which test ran before it.
    void TearDown() override
    {
        ResetTargetVersion();
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        BlockTest::TearDown();
    }

    // Makes the block through the API call, then looks it up by name to get at its data. The
    // expected texts rely on values this route fills in, such as the 5099 passed by type 393
    // although its row sets no such value. Callers test the result for null before using it.
    PowerBlockData* Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        EXPECT_NE(ZelCreatePowerBlock(type, name, &error, second), 0u) << name << " " << error;
        return m_pProgram->FindPowerBlock(name, true);
    }

    // Sets fields by index as typed; check boxes and radio groups take numbers.
    void Set(PowerBlockData* b, std::vector<std::pair<int, const char*>> values)
    {
        // The control is bound anew on each call, after a test has put its own table on the block,
        // so the indexes count in the table the block has now. A leading apostrophe in a value
        // marks a constant: "'5" is the number five, while "x" or "Next" names a variable or a
        // block.
        EntryControl c = Bind(b);
        // Values go in one after another in the order listed. A refused value fails the test with
        // its block, index and text, so a wrong index is seen here and not as a puzzling
        // difference in the generated code.
        for (const auto& v : values)
            EXPECT_EQ(SetEntryText(&c, v.first, v.second), 1) << b->Name << " field " << v.first << " " << v.second;
    }

    // The block's own copy of its table, to change for this block alone.
    VerifyField* OwnTable(PowerBlockData* b)
    {
        EntryControl c = Bind(b);
        EXPECT_EQ(MakeOwnVerifyTable(&c), 1);
        // The pointer is the block's own table, not a copy for the caller: changes through it show
        // in the next Code call, and it must not be freed by the test.
        return b->Tab;
    }

    // A table of the test's own, owned by the block as an own table is.
    void GiveTable(PowerBlockData* b, std::vector<VerifyField> fields)
    {
        // A value-initialized entry has an empty name, which is what ends a table for the code
        // that walks it, as PageExitNames does. Without it a walk would run past the last field.
        fields.push_back(VerifyField{});
        // The entries are copied as raw bytes into malloc memory, so the vector may go once this
        // returns. The former Tab pointer is simply overwritten; a block that already has a table
        // of its own needs FreeOwnVerifyTable first, as FieldValuesAsText does between its rows.
        b->Tab = static_cast<VerifyField*>(std::malloc(fields.size() * sizeof(VerifyField)));
        std::memcpy(b->Tab, fields.data(), fields.size() * sizeof(VerifyField));
    }

    void ClearGenerationFailure() { m_gen->ClearFailure(); }
    const char* GenerationFailureText() const { return m_gen->FailureText(); }

    // What WriteBlockCode writes for the block; its result in *pResult.
    std::string Code(PowerBlockData* b, Symbol* page = nullptr, int* pResult = nullptr)
    {
        // The failure text belongs to the generation, not to one call. Clearing it first means
        // that what GenerationFailureText returns afterwards comes from this block; the text stays
        // readable until the next Code call.
        ClearGenerationFailure();
        // tmpfile opens in binary update mode, so "\n" is stored as one byte and the expected
        // texts can be compared byte for byte. The file disappears when it is closed.
        FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            return std::string();
        SourceWriter out(file);
        const int result = WriteBlockCode(b, page != nullptr ? page : m_main, out, *m_gen);
        // A caller that passes pResult expects to judge the result itself, usually because a
        // failure is wanted. Without pResult a non-zero result fails the test and shows the
        // generator's message.
        if (pResult != nullptr)
            *pResult = result;
        else
            EXPECT_EQ(result, 0) << GenerationFailureText();
        std::string text;
        // A stream opened for update needs a repositioning call between writing and reading;
        // rewind does that and also goes back to the first byte.
        std::rewind(file);
        // The character is held in an int so that a byte of 0xFF stays distinct from EOF and does
        // not end the read early.
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }

    // A variable of a type, scope 3.
    Symbol* Variable(const char* name, int type, int size = 1)
    {
        // The record is filled in and given its structure flag before it is added, because the
        // node is made from it. The returned symbol is the one in the program's table, not this
        // local. The size matters for text types, so the date tests pass 15 where numbers use the
        // default of 1.
        Symbol record;
        InitSymbol(&record, name, size, type, 1, 0, 3, 0, 0);
        SetSymbolStructFlag(&record, type);
        Symbol* s = AddSymbolNode(&record, type, 1, m_pProgram, nullptr);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }

    Symbol* m_main = nullptr;
    PowerBlockData* m_next = nullptr;
    std::unique_ptr<SourceGeneration> m_gen;  // the generation the block statements belong to
};

// The Call Transfer block as the build writes it, byte for byte. The block's
// own table makes the extension a number and two exits optional, so that the
// text is that of the worked example; the companion below is the block as
// users get it. Its jumps carry the label prefix.
TEST_F(BlockCodeTest, TheCallTransferExample)
{
    MakeBlock("Menu1", 126);
    PowerBlockData* b = Create(394, "Attendant");
    ASSERT_NE(b, nullptr);
    VerifyField* table = OwnTable(b);
    ASSERT_NE(table, nullptr);
    // Scalar type 3 makes the extension a 32-bit number, so "'4000" comes out as 4000. Over the
    // real table, in the next test, the same input comes out as "4000" in quotes.
    table[1].ScalarType = 3;
    // Fields 3 and 5 are the failed and busy exits, which this test leaves unconnected. With
    // blanks allowed their two lines are left out; otherwise they would be written as jumps to the
    // !VALUE! mark.
    table[3].CanFieldBeBlank = 1;
    table[5].CanFieldBeBlank = 1;
    Set(b, {{1, "'4000"}, {0, "12"}, {4, "2"}, {2, "Menu1"}});
    // The order of the text follows the run: label, block name, call, post-call label, event
    // check, one test per connected completion. A completion that matches none of them falls
    // through to the last two lines, which go to ERROR$$ when HandleErr is 0 and to EVENT$$
    // otherwise.
    EXPECT_EQ(Code(b),
              "UserApp$Attendant:\n"
              "    __PBNAME__ := \"UserApp$Attendant\"\n"
              "    OSTRA_vB_CALLEXT(4000,__MISAFID__,12,1)\n"
              "UserApp$Attendant_$:\n"
              "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
              "    if(Done = D_XFR_SUCCESS) goto UserApp$Menu1\n"
              "    if(Done = D_XFR_END) goto UserApp$End\n"
              "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
              "    goto UserApp$EVENT$$\n"
              "\n");
}

// The same block over its real table, as users get it: the extension is a
// text field, so "'4000" is passed quoted, and the failed and busy exits must
// be connected.
TEST_F(BlockCodeTest, TheCallTransferOverItsRealTable)
{
    MakeBlock("Menu1", 126);
    MakeBlock("Retry", 126);
    PowerBlockData* b = Create(394, "Attendant");
    ASSERT_NE(b, nullptr);
    // The two exits left blank in the example above are both led to Retry here, which gives the
    // D_XFR_FAILED and D_XFR_BUSY lines. They stand between the success and end tests, since the
    // order comes from the block type and not from the order in which the fields were set.
    Set(b, {{1, "'4000"}, {0, "12"}, {4, "2"}, {2, "Menu1"}, {3, "Retry"}, {5, "Retry"}});
    EXPECT_EQ(Code(b),
              "UserApp$Attendant:\n"
              "    __PBNAME__ := \"UserApp$Attendant\"\n"
              "    OSTRA_vB_CALLEXT(\"4000\",__MISAFID__,12,1)\n"
              "UserApp$Attendant_$:\n"
              "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
              "    if(Done = D_XFR_SUCCESS) goto UserApp$Menu1\n"
              "    if(Done = D_XFR_FAILED) goto UserApp$Retry\n"
              "    if(Done = D_XFR_BUSY) goto UserApp$Retry\n"
              "    if(Done = D_XFR_END) goto UserApp$End\n"
              "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
              "    goto UserApp$EVENT$$\n"
              "\n");
}

// The rows cover 393 to 415 except 394, 396, 401 and 409. Type 394 has the two tests above and 409
// a test of its own further down.
TEST_F(BlockCodeTest, EveryTypeOfTheCurrentSet)
{
    struct Row {
        int type;
        std::vector<std::pair<int, const char*>> values;
        const char* expected;
    };
    // Fields a row does not set keep what Create gave them. In the 406 row, times typed at fields
    // 0 and 5 form one range: "'9:00" and "'17:30" become 1,9,0,17,30, a used flag and then hour
    // and minute of both ends. Fields 2 and 7 give the third group, 1,12,15,13,5, and unused
    // ranges are five zeros, 25 arguments in all. Type 413 passes its voice item 33 twice, as
    // 20033 and 10033.
    const std::vector<Row> rows = {
        {393,
         {{0, "5"}, {1, "'3"}, {3, "Next"}, {4, "Next"}, {5, "1"}},
         "UserApp$B393:\n"
         "    __PBNAME__ := \"UserApp$B393\"\n"
         "    OSTRA_vB_ANNOUNCE(__MISAFID__,5,1,0,0,0,0,0,3,1,5099)\n"
         "UserApp$B393_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_ANN_DONE) goto UserApp$Next\n"
         "    if(Done = D_ANN_MENUKEY) goto UserApp$Next\n"
         "    if(Done = D_ANN_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {395,
         {{0, "Next"}, {1, "Next"}, {2, "Next"}, {3, "Next"}, {4, "Next"}, {5, "Next"}, {6, "Next"}},
         "UserApp$B395:\n"
         "    __PBNAME__ := \"UserApp$B395\"\n"
         "    OSTRA_vB_DAYSWITCH(0)\n"
         "UserApp$B395_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_DYC_MONDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_TUESDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_WEDNESDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_THURSDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_FRIDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_SATURDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_SUNDAY) goto UserApp$Next\n"
         "    if(Done = D_DYC_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {397,
         {{0, "'1234"}, {1, "Next"}},
         "UserApp$B397:\n"
         "    __PBNAME__ := \"UserApp$B397\"\n"
         "    OSTRA_vS_EXPRSMSG(0,1234)\n"
         "UserApp$B397_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_EXP_DONE) goto UserApp$Next\n"
         "    if(Done = D_EXP_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {398,
         {{0, "Next"}, {1, "Next"}},
         "UserApp$B398:\n"
         "    __PBNAME__ := \"UserApp$B398\"\n"
         "    OSTRA_vB_FAX()\n"
         "UserApp$B398_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_FSN_SENT) goto UserApp$Next\n"
         "    if(Done = D_FSN_NONESELECTED) goto UserApp$Next\n"
         "    if(Done = D_FSN_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {399,
         {{0, "Next"}},
         "UserApp$B399:\n"
         "    __PBNAME__ := \"UserApp$B399\"\n"
         "    OSTRA_vS_FIM()\n"
         "UserApp$B399_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_FIM_DONE) goto UserApp$Next\n"
         "    if(Done = D_FIM_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {400,
         {{1, "Next"}},
         "UserApp$B400:\n"
         "    __PBNAME__ := \"UserApp$B400\"\n"
         "    OSTRA_vS_RA()\n"
         "UserApp$B400_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    goto UserApp$Next\n"
         "\n"},
        {402,
         {{0, "Next"}, {1, "Next"}, {12, "Next"}, {13, "Next"}},
         "UserApp$B402:\n"
         "    __PBNAME__ := \"UserApp$B402\"\n"
         "    OSTRA_vB_MENU(__MISAFID__,0,1,__MISAFID__,0,1,__MISAFID__,1,3,3,\n"
         "        1,1,0,0,0,0,0,0,0,0,0,0,0,0)\n"
         "UserApp$B402_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_MENUCHOICE1) goto UserApp$Next\n"
         "    if(Done = D_MENUCHOICE2) goto UserApp$Next\n"
         "    if(Done = D_MENUTIMEOUT) goto UserApp$Next\n"
         "    if(Done = D_MENUINVALID) goto UserApp$Next\n"
         "    if(Done = D_MENUROTARY) goto UserApp$Rotary\n"
         "    if(Done = D_MENUEND) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {403,
         {{0, "Next"}},
         "UserApp$B403:\n"
         "    __PBNAME__ := \"UserApp$B403\"\n"
         "    OSTRA_vB_SETLANG(-1)\n"
         "UserApp$B403_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_STL_DONE) goto UserApp$Next\n"
         "    if(Done = D_STL_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {404,
         {{0, "Next"}},
         "UserApp$B404:\n"
         "    __PBNAME__ := \"UserApp$B404\"\n"
         "    OSTRA_vS_SUBSCRMBX()\n"
         "UserApp$B404_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_IVF_DONE) goto UserApp$Next\n"
         "    if(Done = D_IVF_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {405,
         {{3, "Next"}, {4, "Next"}, {5, "Next"}, {6, "Next"}, {10, "Next"}},
         "UserApp$B405:\n"
         "    __PBNAME__ := \"UserApp$B405\"\n"
         "    OSTRA_vB_THRUDIAL(4,0,__MISAFID__,0,\"\",0,0)\n"
         "UserApp$B405_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_TDL_SUCCESS) goto UserApp$Next\n"
         "    if(Done = D_TDL_ATTENDANT) goto UserApp$Next\n"
         "    if(Done = D_TDL_CANCEL) goto UserApp$Next\n"
         "    if(Done = D_TDL_NORESPONSE) goto UserApp$Next\n"
         "    if(Done = D_TDL_ROTARY) goto UserApp$Next\n"
         "    if(Done = D_TDL_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {406,
         {{0, "'9:00"}, {5, "'17:30"}, {2, "'12:15"}, {7, "'13:05"}, {10, "Next"}, {11, "Next"}},
         "UserApp$B406:\n"
         "    __PBNAME__ := \"UserApp$B406\"\n"
         "    OSTRA_vB_TIMESWITCH(1,9,0,17,30,0,0,0,0,0,1,12,15,13,5,0,0,0,0,0,\n"
         "        0,0,0,0,0)\n"
         "UserApp$B406_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_TMC_INSIDE) goto UserApp$Next\n"
         "    if(Done = D_TMC_OUTSIDE) goto UserApp$Next\n"
         "    if(Done = D_TMC_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {407,
         {{0, "Next"}},
         "UserApp$B407:\n"
         "    __PBNAME__ := \"UserApp$B407\"\n"
         "    OSTRA_vS_VPM()\n"
         "UserApp$B407_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_VIM_DONE) goto UserApp$Next\n"
         "    if(Done = D_VIM_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {408,
         {{0, "Next"}},
         "UserApp$B408:\n"
         "    __PBNAME__ := \"UserApp$B408\"\n"
         "    OSTRA_vB_ROTARY()\n"
         "UserApp$B408_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_ROT_DONE) goto UserApp$Next\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {410,
         {{0, "'12/24"}, {5, "'12/26"}, {10, "Next"}, {11, "Next"}},
         "UserApp$B410:\n"
         "    __PBNAME__ := \"UserApp$B410\"\n"
         "    OSTRA_vB_DATECONTROL(1,12,24,12,26,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
         "        0,0,0,0,0)\n"
         "UserApp$B410_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_DTC_INSIDE) goto UserApp$Next\n"
         "    if(Done = D_DTC_OUTSIDE) goto UserApp$Next\n"
         "    if(Done = D_DTC_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {411,
         {{11, "Next"}, {22, "Next"}, {23, "Next"}, {24, "Next"}, {25, "Next"}, {26, "Next"}},
         "UserApp$B411:\n"
         "    __PBNAME__ := \"UserApp$B411\"\n"
         "    OSTRA_vB_CHECKPASSWORD(3,1,0,0,0,0,0,0,0,0,0,__MISAFID__,1)\n"
         "UserApp$B411_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_PWD_PASSWORD1) goto UserApp$Next\n"
         "    if(Done = D_PWD_MAXINVALID) goto UserApp$Next\n"
         "    if(Done = D_PWD_MAXSESINVALID) goto UserApp$Next\n"
         "    if(Done = D_PWD_CANCEL) goto UserApp$Next\n"
         "    if(Done = D_PWD_NORESPONSE) goto UserApp$Next\n"
         "    if(Done = D_PWD_ROTARY) goto UserApp$Next\n"
         "    if(Done = D_PWD_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {412,
         {{0, "'77"}, {1, "Next"}},
         "UserApp$B412:\n"
         "    __PBNAME__ := \"UserApp$B412\"\n"
         "    OSTRA_vS_FAXAUTOATTEND(0,77)\n"
         "UserApp$B412_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_FXA_DONE) goto UserApp$Next\n"
         "    if(Done = D_FXA_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {413,
         {{0, "33"}, {1, "Next"}, {3, "Next"}, {4, "Next"}, {5, "Next"}, {6, "Next"}},
         "UserApp$B413:\n"
         "    __PBNAME__ := \"UserApp$B413\"\n"
         "    OSTRA_vB_FAXSELECT(1,__MISAFID__,20033,__MISAFID__,10033)\n"
         "UserApp$B413_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_FSL_ATTENDANT) goto UserApp$Next\n"
         "    if(Done = D_FSL_DONE) goto UserApp$Next\n"
         "    if(Done = D_FSL_MAXSELECT) goto UserApp$Next\n"
         "    if(Done = D_FSL_NORESPONSE) goto UserApp$Next\n"
         "    if(Done = D_FSL_ROTARY) goto UserApp$Next\n"
         "    if(Done = D_FSL_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {414,
         {{0, "Next"}, {1, "1"}},
         "UserApp$B414:\n"
         "    __PBNAME__ := \"UserApp$B414\"\n"
         "    OSTRA_vS_SRMESSAGING(1)\n"
         "UserApp$B414_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_SRM_DONE) goto UserApp$Next\n"
         "    if(Done = D_SRM_END) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {415,
         {},
         "UserApp$B415:\n"
         "    __PBNAME__ := \"UserApp$B415\"\n"
         "    OSTRA_vS_SRTRAINING()\n"
         "UserApp$B415_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_SRT_DONE) goto UserApp$End\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // The type number is part of the block's name, so it also appears in the labels of the
        // expected text and keeps the names of the rows apart.
        const std::string name = "B" + std::to_string(row.type);
        PowerBlockData* b = Create(row.type, name.c_str());
        ASSERT_NE(b, nullptr);
        Set(b, row.values);
        EXPECT_EQ(Code(b), row.expected);
    }
}

// The line of a call breaks before an argument, after its ",", once the line
// has passed 67 characters; the next line begins with eight blanks.
TEST_F(BlockCodeTest, ALongCallContinuesBeforeAnArgument)
{
    PowerBlockData* b = Create(406, "Hours");
    ASSERT_NE(b, nullptr);
    Set(b, {{0, "'9:00"}, {5, "'17:30"}, {10, "Next"}, {11, "Next"}});
    const std::string code = Code(b);
    // With one range set the call has 25 arguments, of which 21 stand on this line. It is spelled
    // out in full, so a change in the number of arguments or in the limit moves the break and the
    // search below fails.
    const std::string first = "    OSTRA_vB_TIMESWITCH(1,9,0,17,30,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n";
    const size_t at = code.find(first);
    ASSERT_NE(at, std::string::npos) << code;
    // Without its line end the text is 68 characters long, which is past 67. Taking away the last
    // "0," leaves 66, so the argument before it had not yet reached the limit. A line of exactly
    // 67 does not break either: the 406 row above passes through 67 and goes on to 69.
    EXPECT_GT(first.size() - 1, 67u);
    EXPECT_LE(first.size() - 3, 67u) << "the break comes at the first argument past the limit";
    // The 17 characters are eight blanks, the four arguments left over, the closing bracket and
    // the line end.
    EXPECT_EQ(code.compare(at + first.size(), 17, "        0,0,0,0)\n"), 0) << code;
}

// The Rotary completions jump to "Rotary" whatever their exit field holds
// for a 5.06 server; from 6.07 on the field decides. The Custom Commands
// completion always ends the session.
TEST_F(BlockCodeTest, RotaryAndEndCompletionsByTarget)
{
    // The definitions are switched before the block is made, so that the block gets the fields of
    // that set. The exits are left unset, which shows that the jump to Rotary does not come from a
    // field.
    UpdateBlockDefinitions("1.06");
    PowerBlockData* old = Create(411, "Old");
    ASSERT_NE(old, nullptr);
    const std::string oldCode = Code(old);
    EXPECT_NE(oldCode.find("    if(Done = D_PWD_ROTARY) goto UserApp$Rotary\n"), std::string::npos) << oldCode;

    // The switch back happens inside the same test, so both behaviours are seen in one program and
    // with one generation.
    UpdateBlockDefinitions("8.03");
    PowerBlockData* now = Create(411, "Now");
    ASSERT_NE(now, nullptr);
    // Field 26 is the Rotary exit of the current definition. It is the one connected exit here, so
    // a jump to Next on D_PWD_ROTARY can come from no other field.
    Set(now, {{26, "Next"}});
    const std::string nowCode = Code(now);
    EXPECT_NE(nowCode.find("    if(Done = D_PWD_ROTARY) goto UserApp$Next\n"), std::string::npos) << nowCode;

    PowerBlockData* commands = Create(415, "Commands");
    ASSERT_NE(commands, nullptr);
    // The exit is connected on purpose. D_SRT_DONE must still go to End, and the last check makes
    // sure the name Next appears nowhere in the block's text.
    Set(commands, {{0, "Next"}});
    const std::string code = Code(commands);
    EXPECT_NE(code.find("    if(Done = D_SRT_DONE) goto UserApp$End\n"), std::string::npos) << code;
    EXPECT_EQ(code.find("UserApp$Next"), std::string::npos) << code;
}

// The 5.06 Menu has no fields 21 to 23: its two replay switches pass 0 and its
// Rotary completion goes to "Rotary".
TEST_F(BlockCodeTest, TheOldMenuPassesItsMissingSwitchesAsZero)
{
    UpdateBlockDefinitions("1.06");
    PowerBlockData* b = Create(402, "Menu");
    ASSERT_NE(b, nullptr);
    // A count of 21 means the fields run from 0 to 20, so an argument that asks for field 21 or
    // above finds no entry. It is then passed as 0 and nothing is read past the table.
    EXPECT_EQ(CountVerifyFields(GetBlockVerifyTable(402, b, m_pProgram)), 21);
    Set(b, {{0, "Next"}, {13, "Next"}});
    const std::string code = Code(b);
    EXPECT_NE(code.find(",0,0)\n"), std::string::npos) << code;
    EXPECT_NE(code.find("    if(Done = D_MENUROTARY) goto UserApp$Rotary\n"), std::string::npos) << code;
}

// A string constant is written bare in an exit field and in double quotes in
// any other field.
TEST_F(BlockCodeTest, AStringConstantIsQuotedUnlessItIsAnExit)
{
    PowerBlockData* b = Create(394, "Transfer");
    ASSERT_NE(b, nullptr);
    // Fields 1 and up are looked at twice with the same stored value: first as an ordinary text
    // field, then, after the change of the table, as an exit. The value itself is not entered
    // again.
    Set(b, {{1, "'4000"}});
    EXPECT_NE(Code(b).find("    OSTRA_vB_CALLEXT(\"4000\","), std::string::npos);
    VerifyField* table = OwnTable(b);
    ASSERT_NE(table, nullptr);
    // A goto string on the entry is what makes the generator treat the field as an exit. The
    // pointer is stored as it is, so it needs a text that outlives the table, which a literal
    // does.
    table[1].GotoStrs = "Extension";
    EXPECT_NE(Code(b).find("    OSTRA_vB_CALLEXT(4000,"), std::string::npos);
}

TEST_F(BlockCodeTest, FieldValuesAsText)
{
    PowerBlockData* b = MakeBlock("Values", 27);
    ASSERT_NE(b, nullptr);
    struct Row {
        const char* what;
        VerifyField entry;
        const char* text;  // set as typed; null leaves the field empty
        // With quote set, a numeric constant keeps the apostrophe it is typed with, "'12", and a
        // string gets double quotes. Without it the number is bare, 12.
        bool quote;
        const char* value;
    } rows[] = {
        {"16-bit constant, quoted", Field("A", 3, 3, 2, 80).Accepts(Types(1, 5)), "'12", true, "'12"},
        {"16-bit constant", Field("A", 3, 3, 2, 80).Accepts(Types(1, 5)), "'12", false, "12"},
        {"32-bit constant", Field("A", 3, 3, 3, 80).Accepts(Types(1, 5)), "'-7", true, "'-7"},
        {"number", Field("A", 3, 3, 5, 80).Accepts(Types(1, 5)), "'2.5", true, "'2.500000"},
        {"string", Field("A", 3, 3, 6, 80).Accepts(Type(6)).Size(20), "'abc", true, "\"abc\""},
        {"voice item kept as typed", Field("A", 3, 2, 35, 80).Accepts(Type(35)), "0012", false, "0012"},
        {"empty", Field("A", 3, 3, 3, 80).Accepts(Types(1, 5)), nullptr, false, "!VALUE!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SymbolRef* slot = FieldSlot(b, row.entry);
        ASSERT_NE(slot, nullptr);
        // The entries all lie at offset 80, so each row uses the same slot of the block with
        // another type. Emptying it first keeps a value of the previous row from being read as
        // this row's, and it is all the "empty" row needs.
        EmptySlot(slot, true, m_pProgram);
        if (row.text != nullptr) {
            // The entry goes into a table of one field, so the value is entered at index 0. The
            // row without a text skips this and formats the emptied slot straight from its entry.
            GiveTable(b, {row.entry});
            EntryControl c = Bind(b);
            EXPECT_EQ(SetEntryText(&c, 0, row.text), 1);
        }
        // A field of the 5 type is written with six decimals, so "'2.5" becomes "'2.500000". An
        // empty field that may not be blank becomes the mark !VALUE!, which the compiler reports
        // as an error, so a missing value does not slip into a program unnoticed.
        EXPECT_EQ(FormatFieldValue(b, row.entry, row.quote, m_pProgram), row.value);
        // The next row hangs a new table on the same block, and GiveTable overwrites the pointer
        // without freeing it.
        FreeOwnVerifyTable(b);
    }
    EmptySlot(FieldSlot(b, rows[0].entry), true, m_pProgram);
}

TEST_F(BlockCodeTest, CompletionCodeNames)
{
    // The codes run from 0 to 166, and a number outside that range gives null, not an empty text.
    // Inside it some entries have no name: 39 is a blank and 80 is empty. A caller has to allow
    // for both, and the exit test below shows code 80 written as the number itself, "if(Done =
    // 80)".
    EXPECT_STREQ(CompletionCodeName(0), "D_COMPLETED");
    EXPECT_STREQ(CompletionCodeName(39), " ");
    EXPECT_STREQ(CompletionCodeName(80), "");
    EXPECT_STREQ(CompletionCodeName(94), "D_MENUCHOICE0");
    EXPECT_STREQ(CompletionCodeName(121), "D_XFR_SUCCESS");
    EXPECT_STREQ(CompletionCodeName(155), "D_PWD_ROTARY");
    EXPECT_STREQ(CompletionCodeName(166), "D_SRT_DONE");
    EXPECT_EQ(CompletionCodeName(167), nullptr);
    EXPECT_EQ(CompletionCodeName(-1), nullptr);
}

// A password is passed as the double of its 8 encrypted bytes, which reads
// back to the same bytes; its text never appears.
TEST_F(BlockCodeTest, APasswordIsNeverWrittenInClear)
{
    PowerBlockData* b = Create(411, "Pin");
    ASSERT_NE(b, nullptr);
    Set(b, {{1, "'secret"}});
    const std::string code = Code(b);
    EXPECT_EQ(code.find("secret"), std::string::npos) << code;
    // The password is the third argument. A block without one has 0 in this place, as the 411 row
    // of the table above shows.
    const std::string call = "    OSTRA_vB_CHECKPASSWORD(3,1,";
    const size_t at = code.find(call);
    ASSERT_NE(at, std::string::npos) << code;
    // Cuts out the text between the end of the known prefix and the next comma, which is the one
    // argument that carries the password.
    const std::string text = code.substr(at + call.size(), code.find(',', at + call.size()) - at - call.size());
    EXPECT_NE(text.find("e"), std::string::npos) << text;
    // The text must turn back into the same 64 bits, so the comparison is on bytes and not on
    // nearly equal values. That takes up to 17 significant digits; a shorter form could round to a
    // neighbouring double and change the last encrypted bytes.
    const double value = std::strtod(text.c_str(), nullptr);
    unsigned char expected[8] = {};
    ASSERT_EQ(QvEncryptString("secret", expected), QV_OK);
    EXPECT_EQ(std::memcmp(&value, expected, 8), 0) << text;

    // A password that cannot be encrypted stops the build naming its block.
    QBss_SetFault(QBSS_FAULT_FAIL);
    // The result is taken through pResult because a failure is what is wanted here; without it
    // Code would report the non-zero result as a test failure.
    int result = 0;
    Code(b, nullptr, &result);
    // The fault is lifted straight after the call and before the checks, so that it cannot reach a
    // later encryption, even one in another test.
    QBss_SetFault(QBSS_FAULT_NONE);
    EXPECT_EQ(result, ZEL_E_FIRST);
    EXPECT_STREQ(GenerationFailureText(),
                 "A password of Pin could not be encrypted (server link result 58), so it "
                 "cannot be written into the generated program.");
}

// A text the source cannot hold stops the build naming the block.
TEST_F(BlockCodeTest, AFieldTextWithAQuoteIsRefused)
{
    PowerBlockData* b = Create(394, "Transfer");
    ASSERT_NE(b, nullptr);
    // The apostrophe makes the rest a text constant, say "4000", with its double quotes. A field's
    // text is written between double quotes in the source, so the inner ones would end it too
    // early. The field accepts the text, and it is refused only when the block is written.
    Set(b, {{1, "'say \"4000\""}});
    int result = 0;
    Code(b, nullptr, &result);
    EXPECT_EQ(result, ZEL_E_FIRST);
    EXPECT_STREQ(GenerationFailureText(),
                 "A field of Transfer holds a double quote or a line break, which the "
                 "generated program cannot hold. Change the field and build again.");
}

TEST_F(BlockCodeTest, AssignByTheTargetsType)
{
    // The two cases differ in the type of the target, field 0. A small integer takes a plain
    // assignment, and the value follows its type: "'5" is written 5 and not 5.000000. Type 42 is a
    // record, which is copied by a call.
    Variable("x", TYPE_SMALLINTEGER);
    Variable("pp", 42);
    Variable("qq", 42);
    PowerBlockData* number = MakeBlock("Number", 27);
    Set(number, {{0, "x"}, {1, "'5"}, {2, "Next"}});
    EXPECT_EQ(Code(number),
              "UserApp$Number:\n"
              "    __PBNAME__ := \"UserApp$Number\"\n"
              "    x := 5\n"
              "    goto UserApp$Next\n"
              "\n");
    PowerBlockData* record = MakeBlock("Record", 27);
    Set(record, {{0, "pp"}, {1, "qq"}, {2, "Next"}});
    // The copy names its source first, so the fields appear in reverse: field 0, the target pp, is
    // the second argument.
    EXPECT_EQ(Code(record),
              "UserApp$Record:\n"
              "    __PBNAME__ := \"UserApp$Record\"\n"
              "    UVarCopy(qq, pp)\n"
              "    goto UserApp$Next\n"
              "\n");
}

TEST_F(BlockCodeTest, SubtractingTwoDatesGivesTheirDifference)
{
    // A length of 15 leaves room for a date of 14 digits, such as the 20030718103909 used further
    // down, and its terminator.
    Variable("d1", TYPE_DATESTRING, 15);
    Variable("d2", TYPE_DATESTRING, 15);
    Variable("days", TYPE_SMALLINTEGER);
    PowerBlockData* b = MakeBlock("Age", 138);
    // Type 138 chooses its statement by the types of its operands. Two dates give USubDate2 with a
    // number as the result; a date and a number give USubDate with a date as the result, which the
    // table of older types checks.
    Set(b, {{0, "d1"}, {1, "d2"}, {2, "days"}, {3, "Next"}});
    EXPECT_EQ(Code(b),
              "UserApp$Age:\n"
              "    __PBNAME__ := \"UserApp$Age\"\n"
              "    USubDate2(days,d1,d2)\n"
              "    goto UserApp$Next\n"
              "\n");
}

// The templates of types a build refuses, against a small table of the test's.
TEST_F(BlockCodeTest, AMultiCompareWithoutItsValueWritesOnlyItsLastJump)
{
    PowerBlockData* b = MakeBlock("Choose", 261);
    std::vector<VerifyField> fields;
    for (int i = 0; i < 32; ++i) {
        const std::string name = "F" + std::to_string(i);
        // Field 0 is the value compared and field 1 the jump taken when nothing matches. Fields 2
        // to 16 are the fifteen values to compare with and 17 to 31 their fifteen exits, so field
        // 2 belongs to exit 17.
        const bool exit = i == 1 || i >= 17;
        Field f = Field(name.c_str(), 3, 2, 3, 80 + 18 * i).Accepts(exit ? Type(34) : Types(1, 5)).NewNameOk();
        fields.push_back(exit ? f.Exit("Goto") : f);
    }
    GiveTable(b, fields);
    Variable("n", TYPE_INTEGER);
    Set(b, {{1, "Next"}, {2, "n"}, {17, "Next"}});
    std::string out;
    // The generator is called directly because WriteBlockCode refuses this type. The text
    // therefore starts without the label and the __PBNAME__ line. Field 0 is still empty, so the
    // pair of fields 2 and 17 writes no comparison, although both of them are set.
    EXPECT_EQ(GenerateBlockStatements(b, m_main, out, 0, *m_gen), 0);
    EXPECT_EQ(out, "    goto UserApp$Next\n\n\n");
    Set(b, {{0, "n"}});
    // The text is cleared between the calls so that each expectation is about one run alone.
    out.clear();
    EXPECT_EQ(GenerateBlockStatements(b, m_main, out, 0, *m_gen), 0);
    EXPECT_EQ(out, "    if(n = n) goto UserApp$Next\n    goto UserApp$Next\n\n\n");
    out.clear();
    // A result of 1 says there is no second pass for this type. Type 46, in the table of refused
    // types below, does have one and returns 0 for it.
    EXPECT_EQ(GenerateBlockStatements(b, m_main, out, 1, *m_gen), 1) << "nothing in the second pass";
    // A build meets the type only to refuse it.
    EXPECT_FALSE(IsGeneratedBlockType(261));
    int result = 0;
    Code(b, nullptr, &result);
    EXPECT_EQ(result, ZEL_E_CANNOT_CONVERT);
}

TEST_F(BlockCodeTest, EndBlocksOfAVerificationPageReturnByName)
{
    // The 2 makes a verification page, so its symbol is looked up under TYPE_VERIFY_PAGE; a search
    // for TYPE_PAGE is for the pages made with 1.
    ASSERT_NE(ZelCreatePage("Page2", 2, 0), 0u);
    Symbol* page = FindSymbol("Page2", TYPE_VERIFY_PAGE, m_pProgram);
    ASSERT_NE(page, nullptr);
    struct Row {
        const char* name;
        int code;
    } rows[] = {{"Page2$Success", 100}, {"Page2$Failure", 101}, {"Page2$Retry", 102}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PowerBlockData* b = MakeBlock(row.name, 181);
        // The page is passed to Code because it decides the return value: on this kind of page
        // Success, Failure and Retry stand for 100, 101 and 102 whatever exits the page has. Error
        // is set to 0 first, so the caller does not take an old error for one of this call.
        EXPECT_EQ(Code(b, page), std::string("UserApp$") + row.name + ":\n    __PBNAME__ := \"UserApp$" + row.name +
                                     "\"\n    Error := 0\n    return " + std::to_string(row.code) + "\n\n");
    }
}

// Off a Verification Block page an End Block returns by the page exit it is
// named after; one named after none stops the build.
TEST_F(BlockCodeTest, EndBlocksOfASuperBlockPageReturnByExit)
{
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    Symbol* page = FindSymbol("Sub", TYPE_PAGE, m_pProgram);
    ASSERT_NE(page, nullptr);
    PageParmEdit edit;
    InitPageParmEdit(&edit, page);
    // A parameter type of -1 makes an exit and not a value. Exits return in the order they were
    // added, counted from 100, so Found is 100 and Missing is 101.
    ASSERT_EQ(AddPageParameter(&edit, "Found", -1, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Missing", -1, 0, 0, m_pProgram), 0);
    PowerBlockData* missing = MakeBlock("Sub$Missing", 181);
    EXPECT_NE(Code(missing, page).find("    Error := 0\n    return 101\n\n"), std::string::npos);
    // The part of the name after "Sub$" has to match an exit of the page. Other matches neither
    // Found nor Missing, so there is no number to return and the build stops with the block's name
    // in the message.
    PowerBlockData* other = MakeBlock("Sub$Other", 181);
    int result = 0;
    Code(other, page, &result);
    EXPECT_EQ(result, ZEL_E_FIRST);
    EXPECT_STREQ(GenerationFailureText(),
                 "The End Block Sub$Other is named after no exit of its page, so the page "
                 "cannot return through it. Rename the block after an exit of the page and "
                 "build again.");
}

TEST_F(BlockCodeTest, ASuperBlockCallWithoutParameters)
{
    ASSERT_NE(ZelCreatePage("Page2", 1, 0), 0u);
    PowerBlockData* b = MakeBlock("Call2", SUPERBLOCK_TYPE, "Page2");
    // The two blanks before the closing bracket are the place of the parameter list, one on either
    // side of it; with parameters the list stands between them. The page has no exits either, so
    // no completion is compared after the event check.
    EXPECT_EQ(Code(b),
              "UserApp$Call2:\n"
              "    __PBNAME__ := \"UserApp$Call2\"\n"
              "    Done := Page2(CurMailbox,CurMessage,CurAddress,CurBody  )\n"
              "UserApp$Call2_$:\n"
              "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
              "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
              "    goto UserApp$EVENT$$\n"
              "\n");
    // A call of a page that is gone stops the build naming the block.
    PowerBlockData* lost = MakeBlock("Lost", SUPERBLOCK_TYPE, "Nowhere");
    // The block's second name points to a page that does not exist, so there is no parameter list
    // or exit to form the call from. Writing the block fails, where a removed custom PowerBlock,
    // in the next test, does not.
    int result = 0;
    Code(lost, nullptr, &result);
    EXPECT_EQ(result, ZEL_E_CANNOT_CONVERT);
    EXPECT_STREQ(GenerationFailureText(),
                 "PowerBlock Lost can not be automatically converted to this version of the product.");
}

TEST_F(BlockCodeTest, CustomPowerBlockCalls)
{
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Mine", m_pProgram, nullptr), 0);
    CustomBlockName* mine = FindCustomBlockName(m_pProgram->m_pCustomNames, "Mine");
    ASSERT_NE(mine, nullptr);
    // The text is held in malloc memory by the list entry. The 32 bytes are enough for the 18
    // characters copied next and their terminator.
    mine->Text = static_cast<char*>(std::malloc(32));
    std::strcpy(mine->Text, "X := 1\r\n    Y := 2");
    PowerBlockData* call = MakeBlock("Call", CUSTOM_BLOCK_TYPE, "Mine");
    Set(call, {{0, "Next"}});
    // The generator indents the first line by four blanks and drops the carriage returns. Later
    // lines keep the indent they were typed with, which is why Y := 2 brings its own blanks in the
    // text above.
    EXPECT_EQ(Code(call),
              "UserApp$Call:\n"
              "    __PBNAME__ := \"UserApp$Call\"\n"
              "    X := 1\n"
              "    Y := 2\n"
              "    goto UserApp$Next\n"
              "\n");
    // The call of a custom PowerBlock removed from the list still jumps on.
    PowerBlockData* gone = MakeBlock("Gone", CUSTOM_BLOCK_TYPE, "Removed");
    // The exit is an ordinary field of the calling block, so it can still be set and written when
    // the text is gone. An empty line stands where the text would be.
    Set(gone, {{0, "Next"}});
    EXPECT_EQ(Code(gone),
              "UserApp$Gone:\n"
              "    __PBNAME__ := \"UserApp$Gone\"\n"
              "\n"
              "    goto UserApp$Next\n"
              "\n");
}

TEST_F(BlockCodeTest, AnImportedApplicationCallsItsManager)
{
    PowerBlockData* b = MakeBlock("Orders", 409, "LIB.Orders");
    Set(b, {{1, "Next"}});
    // Unlike the other calls this one gets no post-call label and no event check. The two values
    // the manager can return are compared directly, and the end value leads to End without a field
    // being set for it.
    EXPECT_EQ(Code(b),
              "UserApp$Orders:\n"
              "    __PBNAME__ := \"UserApp$Orders\"\n"
              "    Done := $$_Orders.AppManager(CurMailbox,CurMessage,CurAddress,CurBody)\n"
              "    if(Done = D_OSTRA_CONTINUE) goto UserApp$Next\n"
              "    if(Done = D_OSTRA_END) goto UserApp$End\n"
              "\n");
}

// The older types a build writes, each by its template.
TEST_F(BlockCodeTest, TheOlderTypesByTemplate)
{
    for (const char* name : {"a", "b", "c"})
        Variable(name, TYPE_INTEGER);
    Variable("ds", TYPE_DATESTRING, 15);
    Variable("ds2", TYPE_DATESTRING, 15);
    struct Row {
        const char* what;
        int type;
        std::vector<std::pair<int, const char*>> values;
        const char* expected;
    };
    // Several types appear twice because the operands choose the template. Type 26 compares
    // numbers with operators but dates through SStringNumComp and Done; type 137 adds with "+" or,
    // for a date, with UAddDate. A constant in a general number field has six decimals, as in
    // 2.000000. Type 135 clears its record and then writes the members that are set, so the fields
    // left empty give no line.
    const std::vector<Row> rows = {
        {"compare numbers",
         26,
         {{0, "a"}, {1, "b"}, {2, "Next"}, {3, "Next"}, {4, "Next"}},
         "    if(a > b) goto UserApp$Next\n"
         "    if(a < b) goto UserApp$Next\n"
         "    if(a = b) goto UserApp$Next\n"
         "\n"},
        {"compare dates",
         26,
         {{0, "ds"}, {1, "'20030718103909"}, {2, "Next"}, {3, "Next"}, {4, "Next"}},
         "    SStringNumComp(ds, \"20030718103909\")\n"
         "    if(Done = D_GREATER) goto UserApp$Next\n"
         "    if(Done = D_LESS) goto UserApp$Next\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"call",
         103,
         {{0, "Next"}, {1, "Next"}},
         "    gosub  UserApp$Next\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"return a value",
         104,
         {{0, "'7"}},
         "    return 7.000000\n"
         "\n"},
        {"return",
         104,
         {},
         "    return \n"
         "\n"},
        {"end the program",
         126,
         {},
         "    exit_program\n"
         "\n"},
        {"channel parameters",
         135,
         {{0, "'5"}, {1, "'100"}, {11, "'3"}, {16, "'70000"}, {19, "a"}, {21, "Next"}},
         "    UClearVariable(__ScrapCP__)\n"
         "    __ScrapCP__.DtmfDetect := 5\n"
         "    __ScrapCP__.DtmfDelay := 100\n"
         "    __ScrapCP__.Spike := 3\n"
         "    __ScrapCP__.DtmfStart := 70000\n"
         "    __ScrapCP__.Gain := a\n"
         "\n"
         "    VChannelParms(__ScrapCP__)\n"
         "    if((Error != 0) & (HandleErr != 0)) goto UserApp$ERROR$$\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"add",
         137,
         {{0, "a"}, {1, "b"}, {2, "c"}, {3, "Next"}},
         "    c := a + (b)\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"add days to a date",
         137,
         {{0, "ds"}, {1, "a"}, {2, "ds2"}, {3, "Next"}},
         "    UAddDate(ds2,ds,a)\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"subtract a date from days",
         138,
         {{0, "a"}, {1, "ds"}, {2, "ds2"}, {3, "Next"}},
         "    USubDate(ds2,ds,a)\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"multiply",
         139,
         {{0, "a"}, {1, "'2"}, {2, "c"}, {3, "Next"}},
         "    c := a * (2.000000)\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"divide",
         140,
         {{0, "a"}, {1, "b"}, {2, "c"}, {3, "Next"}},
         "    c := a / (b)\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"count",
         141,
         {{0, "a"}, {1, "'10"}, {2, "Next"}, {3, "Next"}},
         "    a := a + 1\n"
         "    if(a < 10.000000) goto UserApp$Next\n"
         "    a := 0\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"handle an event",
         143,
         {{0, "Next"}, {2, "Next"}, {10, "Next"}, {11, "Next"}},
         "    if(EventLabel = Next) goto UserApp$Next\n"
         "    if(EventLabel = Next) goto UserApp$Next\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"end error handling",
         144,
         {{0, "Next"}},
         "    HandleErr := 1\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"begin error handling",
         246,
         {{0, "Next"}},
         "    HandleErr := 0\n"
         "    goto UserApp$Next\n"
         "\n"},
        {"return from an event",
         247,
         {},
         "    Error := SaveErr\n"
         "    LastEvent := SaveEvent\n"
         "    __PBNAME__ := __LASTPBNAME__\n"
         "    TSuspendEventPollingOnce()\n"
         "    return SaveDone\n"
         "\n"
         "\n"},
    };
    // Names are counted up, not built from the type, because a type can occur in more than one
    // row.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "B" + std::to_string(++n);
        PowerBlockData* b = MakeBlock(name.c_str(), row.type);
        ASSERT_NE(b, nullptr);
        Set(b, row.values);
        const std::string code = Code(b);
        const std::string labels = "UserApp$" + name + ":\n    __PBNAME__ := \"UserApp$" + name + "\"\n";
        // Type 144 writes one more line between the label and the block name, which resets
        // __LASTPBNAME__. The head is put together from the label, that line and the second line
        // of the usual head, cut out after its first line end.
        const std::string head = row.type == 144 ? "UserApp$" + name + ":\n    __LASTPBNAME__ := \"\" \n" +
                                                       labels.substr(labels.find('\n') + 1)
                                                 : labels;
        // This must stop the row when it fails. The next line cuts the code at the length of the
        // head, and substr throws when the text is shorter than that.
        ASSERT_EQ(code.compare(0, head.size(), head), 0) << code;
        EXPECT_EQ(code.substr(head.size()), row.expected);
    }
}

// A table of the test's for the types whose tables the model does not hold:
// slot fields that take a number, a text, a date or a sentence, the listed
// ones exits.
std::vector<VerifyField> TestTable(int count, std::vector<int> exits)
{
    std::vector<VerifyField> fields;
    for (int i = 0; i < count; ++i) {
        const std::string name = "F" + std::to_string(i);
        // Slots are 18 bytes apart from offset 80 on, so field 2 lies at 116 and field 4 at 152.
        // The tests below use these numbers when they replace an entry or write to the data
        // directly, so a change of the spacing has to be made there too.
        Field f = Field(name.c_str(), 3, 2, 3, 80 + 18 * i).NewNameOk();
        const bool exit = std::find(exits.begin(), exits.end(), i) != exits.end();
        // An exit accepts type 34, a block, and nothing else. The other fields take the wider
        // list, so one table serves for rows with numbers, texts, dates and sentences.
        fields.push_back(exit ? f.Accepts(Type(34)).Exit("Goto")
                              : f.Accepts(Types(1, 6) | Type(19) | Type(20) | Type(35) | Type(46)));
    }
    return fields;
}

// The templates of the types a build refuses, each against a small table.
TEST_F(BlockCodeTest, TemplatesOfTheTypesABuildRefuses)
{
    for (const char* name : {"a", "b", "c"})
        Variable(name, TYPE_INTEGER);
    Variable("ds", TYPE_DATESTRING, 15);
    const std::string eventCheck =
        "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n";
    struct Row {
        const char* what;
        int type;
        // A row builds its table when it is run, which lets it start from TestTable and then
        // replace single entries.
        std::function<void(std::vector<VerifyField>&)> table;
        std::vector<std::pair<int, const char*>> values;
        // Writes past the entry control into the block's data. The toggle row, for example, sets
        // byte 116, which is 80 + 18 * 2 and so field 2: 2 there gives the toggle, and a row that
        // leaves it untouched gives "a := 1".
        std::function<void(PowerBlockData*)> data;  // words set directly
        int pass;
        std::string expected;
    };
    auto none = [](PowerBlockData*) {};
    const std::vector<Row> rows = {
        {"parameters by name",
         147,
         [](std::vector<VerifyField>& t) {
             t = TestTable(17, {8});
             // Fields 9 to 16 become texts that hold the names for values 0 to 7, at the offsets
             // they already had. Value 0 goes with name 9 and so on. The pair of fields 1 and 10
             // is skipped because its name is NONE_SELECTED, which leaves the single call
             // (DtmfDelay, a).
             for (int i = 9; i < 17; ++i)
                 t[i] = Field(t[i].Name, 3, 3, 6, t[i].FieldOffset).Accepts(Type(6)).Size(20);
         },
         {{0, "a"}, {9, "'DtmfDelay"}, {1, "b"}, {10, "'NONE_SELECTED"}, {8, "Next"}},
         none,
         0,
         std::string("    ") + GetBlockTypeCodeName(147) + "(DtmfDelay, a)\n    goto UserApp$Next\n\n"},
        {"an event handler",
         215,
         [](std::vector<VerifyField>& t) {
             t = TestTable(5, {});
             // The offset is that of field 4 in the regular spacing, 80 + 18 * 4. The row does not
             // set the field, so the default, Tone, is the text that is written.
             t[3] = Field("F3", 1, 1, 2, 0).Base(1);
             t[4] = Field("F4", 5, 1, 6, 152).Choices(5).Default("Tone");
         },
         {{0, "a"}, {3, "1"}},
         none,
         0,
         "    Error := TOnEvent(SysInfo, \"Tone\",a,1,no_value)\nUserApp$T_$:\n" + eventCheck + "\n"},
        {"toggle a boolean",
         282,
         [](std::vector<VerifyField>& t) { t = TestTable(3, {1}); },
         {{0, "a"}, {1, "Next"}},
         [](PowerBlockData* b) { b->Data[116] = 2; },
         0,
         "    if (a != 0)  a := 0\n    else  a := 1\n    goto UserApp$Next\n\n"},
        {"set a boolean",
         282,
         [](std::vector<VerifyField>& t) { t = TestTable(3, {1}); },
         {{0, "a"}, {1, "Next"}},
         none,
         0,
         "    a := 1\n    goto UserApp$Next\n\n"},
        {"test a boolean",
         283,
         [](std::vector<VerifyField>& t) {
             t = TestTable(3, {1, 2});
         },
         {{0, "a"}, {1, "Next"}, {2, "Next"}},
         none,
         0,
         "    if (a != 0)  goto UserApp$Next\n    goto UserApp$Next\n\n"},
        {"make a date",
         284,
         [](std::vector<VerifyField>& t) { t = TestTable(8, {7}); },
         {{0, "ds"}, {1, "a"}, {2, "b"}, {3, "c"}, {4, "a"}, {5, "b"}, {6, "c"}, {7, "Next"}},
         none,
         0,
         "    UMakeDate(ds,a,b,c,a,b,c)\n    goto UserApp$Next\n\n"},
        {"split a span",
         285,
         [](std::vector<VerifyField>& t) {
             t = TestTable(9, {8});
             // Field 3 is left empty in this row. Because it may be blank it is passed as
             // NotDefined; without this line it would be a missing value.
             t[3].CanFieldBeBlank = 1;
         },
         {{0, "a"}, {5, "b"}, {6, "c"}, {7, "a"}, {8, "Next"}},
         none,
         0,
         "    USplitDateDelta(a,NotDefined,b,c,a)\n    goto UserApp$Next\n\n"},
        {"continue a document",
         291,
         [](std::vector<VerifyField>& t) {
             t = TestTable(3, {1});
             // The choice is stored as a word at 980, beyond the slots of the small table. The row
             // puts 3 there directly and that number is passed as the first argument.
             t[2] = Field("F2", 2, 1, 2, 980).Choices(-4);
         },
         {{0, "a"}, {1, "Next"}},
         [](PowerBlockData* b) { b->Data[980] = 3; },
         0,
         "\tXContinueDocument( 3, a)\n    goto UserApp$Next\n\n"},
        {"assign a sentence",
         391,
         [](std::vector<VerifyField>& t) { t = TestTable(3, {2}); },
         {{0, "a"}, {1, "b"}, {2, "Next"}},
         none,
         0,
         "    a := b\n    _T_a := _T_b\n    goto UserApp$Next\n\n"},
        {"a mail record's first pass",
         46,
         [](std::vector<VerifyField>& t) { t = TestTable(8, {7}); },
         {{0, "a"}, {7, "Next"}},
         none,
         0,
         "    bMMailAssign()\nUserApp$T_$:\n" + eventCheck + "\n"},
        {"a mail record's second pass",
         46,
         [](std::vector<VerifyField>& t) { t = TestTable(8, {7}); },
         {{0, "a"}, {7, "Next"}},
         none,
         1,
         std::string("    ") + GetBlockTypeCodeName(46) + "(a)\n" + eventCheck + "    goto UserApp$Next\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The index in the name keeps the blocks of the rows apart while they are made, because
        // the program holds them all until the test ends. The loop variable has to stay a
        // reference: the subtraction works on its address inside the vector.
        PowerBlockData* b = MakeBlock((std::string("T") + std::to_string(&row - rows.data())).c_str(), row.type);
        ASSERT_NE(b, nullptr);
        std::strcpy(b->Name, "T");  // one name for the expected post-call label
        std::vector<VerifyField> table;
        row.table(table);
        // The table must be on the block before Set, which finds its fields by index in it. The
        // words written directly come last, so entering the other values cannot replace them.
        GiveTable(b, table);
        Set(b, row.values);
        row.data(b);
        std::string out;
        // As these types are refused by WriteBlockCode, the statements are asked for directly and
        // carry no label or block name in front. The pass comes from the row: type 46 writes its
        // assignments and post-call label in pass 0 and its call in pass 1.
        EXPECT_EQ(GenerateBlockStatements(b, m_main, out, row.pass, *m_gen), 0);
        EXPECT_EQ(out, row.expected);
    }
}

TEST_F(BlockCodeTest, AMailboxRangeSetsItsKeysFirst)
{
    Variable("a", TYPE_INTEGER);
    PowerBlockData* b = MakeBlock("Range", 49);
    std::vector<VerifyField> table = TestTable(13, {});
    table[1] = Field("F1", 3, 3, 3, 98).Accepts(Types(1, 5));
    table[6] = Field("F6", 3, 3, 6, 188).Accepts(Type(6)).Size(20);
    GiveTable(b, table);
    // Fields 1 to 6 describe the lower end of the range and 7 onwards the upper end, in the same
    // order. So 1 and 7 both set MBState, the first in the Min record and the second in the Max
    // record. Fields left empty write no line.
    Set(b, {{1, "'3"}, {6, "'Owner"}, {7, "a"}});
    std::string out;
    EXPECT_EQ(MailboxRangeKeys(b, out, *m_gen), 0);
    EXPECT_EQ(out,
              "    __ScrapMBMin1__.MBState := 3\n"
              "    __ScrapMBMin1__.OwnerID := \"Owner\"\n"
              "    __ScrapMBMax1__.MBState := a\n"
              "\n");
}

// The data type of a field's value; a member that is gone is reported and
// reads as a string.
TEST_F(BlockCodeTest, TheDataTypeOfAFieldsValue)
{
    Variable("x", TYPE_SMALLINTEGER);
    Variable("pp", 42);
    PowerBlockData* b = MakeBlock("Assign", 27);
    // The constant has no symbol to take a type from, so asking for field 1 alone gives the type
    // of its entry. AdjustVerifyTable, checked last in this group, gives the field the type of the
    // target x, and this is why an assignment to a small integer writes 5 without decimals.
    Set(b, {{0, "x"}, {1, "'5"}});
    const VerifyField* table = GetBlockVerifyTable(27, b, m_pProgram);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(FieldDataType(b, table[0], m_pProgram), TYPE_SMALLINTEGER);
    EXPECT_EQ(FieldDataType(b, table[1], m_pProgram), TYPE_STRING) << "a constant: the entry's type";
    EXPECT_EQ(FieldDataType(b, table[2], m_pProgram), 0) << "empty";
    EXPECT_EQ(AdjustVerifyTable(table, 27, b, m_pProgram)[1].ScalarType, TYPE_SMALLINTEGER)
        << "the value takes the target's type";

    Set(b, {{0, "pp"}});
    SymbolRef* slot = FieldSlot(b, table[0]);
    ASSERT_NE(slot, nullptr);
    // A record variable is referred to together with the number of one of its members. 99 is a
    // member the record does not have, as when a definition has changed after the field was filled
    // in.
    slot->StructMemNum = 99;
    qvtest::DialogDriver driver;
    // The lookup shows a message box, which waits for a button. The answer is prepared beforehand,
    // because the call below does not return until the box is closed.
    driver.Answer(IDOK);
    EXPECT_EQ(FieldDataType(b, table[0], m_pProgram), TYPE_STRING);
    // The text is message 8052 of the designer's string table, which this
    // test program does not hold; the box is the fault handler's.
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(driver.Records()[0].buttons, std::vector<int>{IDOK});
    // The reference is made whole again before the test ends, so that later work on the block does
    // not come upon the missing member and open a box with nobody to answer it.
    slot->StructMemNum = 0;
}

// A name kept for a block not made yet leads to that block's label; one the
// source cannot hold stops the build naming the block.
TEST_F(BlockCodeTest, AnExitToABlockNotMadeYet)
{
    PowerBlockData* b = Create(399, "Items");
    ASSERT_NE(b, nullptr);
    // No block named Later exists at this point. The field keeps the name as text, and the label
    // is formed from that name, so the jump is right as soon as such a block is made.
    Set(b, {{0, "Later"}});
    EXPECT_NE(Code(b).find("    if(Done = D_FIM_DONE) goto UserApp$Later\n"), std::string::npos);
    const VerifyField* table = GetBlockVerifyTable(399, b, m_pProgram);
    SymbolRef* slot = FieldSlot(b, table[0]);
    // The name with a quote is put into the slot directly and not typed through the entry control,
    // so the generator's own check of a kept name is what is tested. The slot is emptied first to
    // drop the name it holds.
    EmptySlot(slot, true, m_pProgram);
    ASSERT_TRUE(KeepSlotText(slot, "La\"ter", m_pProgram));
    int result = 0;
    Code(b, nullptr, &result);
    EXPECT_EQ(result, ZEL_E_FIRST);
    EXPECT_STREQ(GenerationFailureText(),
                 "A field of Items holds a double quote or a line break, which the "
                 "generated program cannot hold. Change the field and build again.");
}

// Every argument kind and exit kind of the generic call, against a table of
// the test's.
TEST_F(BlockCodeTest, ArgumentsAndExitsByKind)
{
    Variable("n", TYPE_INTEGER);
    PowerBlockData* b = MakeBlock("Kinds", 27);
    const uint64_t any = Types(1, 6) | Type(19) | Type(20) | Type(34) | Type(35);
    // The table has one field for each way a value can be stored: slots from 80 to 278, 18 bytes
    // apart, and 16-bit words from 980 to 990. Several fields stay empty on purpose, and how they
    // may be blank decides whether they are written as no_value, an empty text, nothing, or the
    // !VALUE! mark.
    std::vector<VerifyField> t = {
        Field("Number", 3, 3, 3, 80).Accepts(any),                                          // 0
        Field("Time", 3, 3, 6, 98).Accepts(any).Size(20),                                   // 1
        Field("Switch", 1, 1, 2, 980).Base(1),                                              // 2
        Field("Choice", 2, 1, 2, 982).Choices(3).Base(1),                                   // 3
        Field("Unset", 3, 3, 3, 116).Accepts(any),                                          // 4
        Field("Blank", 3, 3, 3, 134).Accepts(any).MayBeBlank(),                             // 5
        Field("Blank text", 3, 3, 6, 152).Accepts(any).MayBeBlank(),                        // 6
        Field("Date", 3, 3, 6, 170).Accepts(any).Size(20),                                  // 7
        Field("Reference", 3, 2, 3, 188).Accepts(any),                                      // 8
        Field("List", 5, 1, 6, 206).Choices(5).Default("Fine"),                             // 9
        Field("Bit 0", 1, 1, 2, 984).Base(1),                                               // 10
        Field("Bit 1", 1, 1, 2, 986).Base(1),                                               // 11
        Field("Bit 2", 1, 1, 2, 988).Base(1),                                               // 12
        Field("Bit 3", 1, 1, 2, 990).Base(1),                                               // 13
        Field("Goto", 3, 2, 3, 224).Accepts(Type(34)).Exit("Goto"),                         // 14
        Field("Optional", 3, 2, 3, 242).Accepts(Type(34)).OptionalExit().Exit("Optional"),  // 15
        Field("May stay", 3, 2, 3, 260).Accepts(Type(34)).MayBeBlank().Exit("May stay"),    // 16
        Field("Open", 3, 2, 3, 278).Accepts(Type(34)).Exit("Open"),                         // 17
    };
    GiveTable(b, t);
    Set(b, {{0, "'12"}, {1, "'9:30"}, {2, "1"}, {7, "'12/25"}, {8, "n"}, {14, "Next"}});
    auto word = [&](int offset, int16_t value) { std::memcpy(b->Data + offset, &value, 2); };
    // Offset 982 is the word of the choice, field 3. 984 and 988 are the first and third of the
    // four switches, so kind -283 adds 1 and 4 and gives 0x5, while the other two remain 0.
    word(982, 2);
    word(984, 1);
    word(988, 1);

    struct Row {
        int kind;
        int field;
        // Kind 0 writes the value as it is, and the negative kinds derive something from it. Voice
        // item 12 stays 12 with -300 but becomes 10012 with -301 and 20012 with -302. The time
        // 9:30 splits into 9 and 30 with -311 and -312, and the date 12/25 into 12 and 25 with
        // -313 and -314. A field with no value gives 0, and so does index 40, which lies past the
        // table.
        const char* text;
    } arguments[] = {
        {0, 0, "12"},
        {0, 1, "\"9:30\""},
        {0, 4, "!VALUE!"},
        {0, 5, "no_value"},
        {0, 6, "\"\""},
        {-270, 2, "1"},
        {-270, 4, "0"},
        {-270, 40, "0"},
        {-284, 3, "2"},
        {-292, 3, "3"},
        {-303, 3, "5102"},
        {-282, 3, "300"},
        {-285, 3, "FILEMODE_A"},
        {-273, 3, "V_DB"},
        {-272, 2, "R_APPEND"},
        {-272, 4, "R_CREATE"},
        {-300, 0, "12"},
        {-301, 0, "10012"},
        {-302, 0, "20012"},
        {-300, 4, "\"\""},
        {-300, 1, "0"},
        {-309, 0, "1"},
        {-310, 4, "0"},
        {-310, 6, "0"},
        {-311, 1, "9"},
        {-312, 1, "30"},
        {-313, 7, "12"},
        {-314, 7, "25"},
        {-311, 4, "0"},
        {-314, 4, "0"},
        {-304, 0, "CurAddress"},
        {-305, 0, "CurMailbox"},
        {-306, 0, "CurMessage"},
        {-307, 0, "CurBody"},
        {-299, 0, "__MISAFID__"},
        {-290, 0, "_SysFaxHandle"},
        {-275, 0, "__MenuResult__"},
        {-297, 8, "_T_n"},
        {-297, 4, "_NULLTEMPSTRUCT"},
        {-296, 0, "\"_F1\\cust\\cust1\\flowsmith\\app\\_R12\""},
        {-296, 4, "\"\""},
        {-295, 8, "\"integer\""},
        {-295, 0, "no_value"},
        {-294, 0, "no_value"},
        {-293, 9, "\"Fine\""},
        {-291, 5, "no_value,no_value"},
        {-291, 8, "n, datadef n"},
        {-289, 8, "n, datadef n"},
        {-283, 10, "0x5"},
        {-287, 10, "0x1002A"},  // field 14 holds a reference: its slot word is set
        {-276, 0, "1,1,1,1,0,0,0,1,1,0,1,1"},
        {-298, 0, "no_value, no_value, no_value, no_value, no_value, no_value"},
        {-280, 0, "__ScrapMBMin0__"},
        {-281, 0, "__ScrapMBMax0__"},
        {-279, 0, "__ScrapMail0__"},
        {-271, 0, "__ScrapMail1__"},
        {-279, 0, "__ScrapMail1__"},
        {-400, 0, ""},
    };
    // The rows are run in order on one generation, and this matters for the scratch mail records.
    // Kind -279 names record 0, -271 then moves on to record 1, and the second -279 also gives
    // record 1. Sorting the rows or running one alone would change these texts.
    for (const Row& row : arguments) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.field));
        EXPECT_EQ(ArgumentText(b, row.kind, row.field, *m_gen), row.text);
    }
    Set(b, {{9, "Other"}});
    EXPECT_EQ(ArgumentText(b, -293, 9, *m_gen), "\"Other\"") << "a choice not in the list is its text";

    // A kind from 0 up is a completion code, tested against Done. Code 121 shows the unconnected
    // cases: an optional or blank exit writes nothing, a required one jumps to !VALUE!. Code 124
    // goes to End although field 14 leads to Next, 80 has no name and is written as a number, -100
    // is a jump without a condition, and -1 writes nothing.
    const Row exits[] = {
        {121, 14, "    if(Done = D_XFR_SUCCESS) goto UserApp$Next\n"},
        {121, 15, ""},
        {121, 16, ""},
        {121, 17, "    if(Done = D_XFR_SUCCESS) goto UserApp$!VALUE!\n"},
        {124, 14, "    if(Done = D_XFR_END) goto UserApp$End\n"},
        {80, 14, "    if(Done = 80) goto UserApp$Next\n"},
        {-100, 14, "    goto UserApp$Next\n"},
        {-278, 0, "    if (HandleErr = 0) goto UserApp$ERROR$$\n    goto UserApp$EVENT$$\n"},
        {-288, 8, "    n := !VALUE!\n"},
        {-1, 14, ""},
    };
    for (const Row& row : exits) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.field));
        EXPECT_EQ(ExitText(b, row.kind, row.field, *m_gen), row.text);
    }
    // An optional or blank-able exit that is connected is written.
    Set(b, {{15, "Next"}, {16, "Next"}});
    // These two gave an empty text in the rows above. Being allowed to stay blank leaves out a
    // line only while nothing is connected.
    EXPECT_EQ(ExitText(b, 121, 15, *m_gen), "    if(Done = D_XFR_SUCCESS) goto UserApp$Next\n");
    EXPECT_EQ(ExitText(b, 121, 16, *m_gen), "    if(Done = D_XFR_SUCCESS) goto UserApp$Next\n");
}

// Sixteen choices pick which of six words each adds its bit to.
TEST_F(BlockCodeTest, TheSixWordsOfChoices)
{
    PowerBlockData* b = MakeBlock("Words", 27);
    std::vector<VerifyField> t;
    for (int i = 0; i < 29; ++i) {
        const std::string name = "W" + std::to_string(i);
        // The choices are words two bytes apart from offset 900, so field 13 is at 926 and field
        // 28 at 956. Fields 0 to 12 fill up the table so that the sixteen that count have the
        // indexes the generator reads.
        t.push_back(Field(name.c_str(), 2, 1, 2, 900 + 2 * i).Choices(6).Base(1));
    }
    GiveTable(b, t);
    for (int i = 13; i < 29; ++i) {
        // The value of a choice picks the word, counted from 0, and its index picks the bit. Field
        // 13 with 0 gives the first word 0x2, field 14 with 2 gives the third word 0x4, and field
        // 28 with 5 gives the sixth word 0x1. A word that received a bit also carries 0x10000,
        // while an untouched word is a plain 0.
        const int16_t value = i == 13 ? 0 : i == 14 ? 2 : i == 28 ? 5 : 10;  // words 1, 3, 6; 11 is none
        std::memcpy(b->Data + 900 + 2 * i, &value, 2);
    }
    EXPECT_EQ(ArgumentText(b, -286, 0, *m_gen), "0x10002,0,0x10004,0,0,0x10001");
}

// A SuperBlock call passes each parameter that holds a value, a sentence
// variable with its template structure; the page's returns are compared as
// its exits, never as the Rotary or End completions of the block set.
TEST_F(BlockCodeTest, ASuperBlockCallWithParametersAndExits)
{
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    Symbol* sub = FindSymbol("Sub", TYPE_PAGE, m_pProgram);
    ASSERT_NE(sub, nullptr);
    PageParmEdit edit;
    InitPageParmEdit(&edit, sub);
    // The parameters become the fields of the calling block in the order they are added: the three
    // values are fields 0 to 2 and the six exits fields 3 to 8. The calling block must be filled
    // by these numbers.
    ASSERT_EQ(AddPageParameter(&edit, "Count", 3, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Prompt", TYPE_VSENTENCE_VAR, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Spare", 3, 0, 0, m_pProgram), 0);
    for (const char* exit : {"E1", "E2", "E3", "E4", "E5", "E6"})
        ASSERT_EQ(AddPageParameter(&edit, exit, -1, 0, 0, m_pProgram), 0);
    GoToPage("Main");
    Variable("n", TYPE_INTEGER);
    Variable("Greeting", TYPE_VSENTENCE_VAR);
    PowerBlockData* b = MakeBlock("CallSub", SUPERBLOCK_TYPE, "Sub");
    // Spare, field 2, is left empty and so has no place in the call. Greeting is a sentence
    // variable and is passed twice, as itself and as _T_Greeting. The exits at 4, 5 and 7 stay
    // unconnected and lead to the !VALUE! mark.
    Set(b, {{0, "n"}, {1, "Greeting"}, {3, "Next"}, {6, "Next"}, {8, "Next"}});
    // Under these definitions a Rotary completion of a built-in block jumps to Rotary whatever its
    // field holds. Switching to them here makes the test show that the exits of a called page are
    // not treated that way.
    UpdateBlockDefinitions("1.06");
    const std::string code = Code(b);
    EXPECT_NE(code.find("    Done := Sub(CurMailbox,CurMessage,CurAddress,CurBody , n, Greeting, _T_Greeting )\n"),
              std::string::npos)
        << code;
    // The values a page returns are numbers that also have completion names, so the exits are
    // compared under the D_TDL names although no such block is involved. The three connected exits
    // come out as SUCCESS, ROTARY and END, and all three must follow their fields to Next.
    EXPECT_NE(code.find("    if(Done = D_TDL_SUCCESS) goto UserApp$Next\n"), std::string::npos) << code;
    EXPECT_NE(code.find("    if(Done = D_TDL_ROTARY) goto UserApp$Next\n"), std::string::npos) << code;
    EXPECT_NE(code.find("    if(Done = D_TDL_END) goto UserApp$Next\n"), std::string::npos) << code;
    EXPECT_EQ(code.find("UserApp$Rotary"), std::string::npos) << code;
    EXPECT_NE(code.find("    if(Done = D_TDL_CANCEL) goto UserApp$!VALUE!\n"), std::string::npos) << code;
}

// Block data is the user's: a long text is written whole, past the fixed
// buffers the statements were once formed in.
TEST_F(BlockCodeTest, LongTextsAreWrittenWhole)
{
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Long", m_pProgram, nullptr), 0);
    CustomBlockName* custom = FindCustomBlockName(m_pProgram->m_pCustomNames, "Long");
    ASSERT_NE(custom, nullptr);
    std::string text;
    // Each statement holds the length of the text before it, so the lines all differ. A piece that
    // is cut off, doubled or out of order therefore cannot match the expected text by accident.
    while (text.size() < 40000)
        text += "OTrace(\"" + std::to_string(text.size()) + "\")\r\n    ";
    text += "Done := 0";
    custom->Text = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(custom->Text, text.c_str(), text.size() + 1);
    PowerBlockData* call = MakeBlock("Call", CUSTOM_BLOCK_TYPE, "Long");
    Set(call, {{0, "Next"}});
    // The expected text is the user's without its carriage returns. The line feeds and the blanks
    // at the start of the later lines stay, and the generator adds four blanks in front of the
    // first line alone.
    std::string lines = text;
    for (size_t at; (at = lines.find('\r')) != std::string::npos;)
        lines.erase(at, 1);
    const std::string code = Code(call);
    EXPECT_NE(code.find("    " + lines + "\n    goto UserApp$Next\n\n"), std::string::npos);

    PowerBlockData* b = MakeBlock("Text", 27);
    GiveTable(b, {Field("Long", 3, 3, 6, 80).Accepts(Type(6)).Size(400)});
    const std::string value(300, 'x');
    // The pointer goes to a temporary string, which lives until the end of this statement and so
    // through the whole Set call. The 300 characters fit the size of 400 given to the field, and
    // the result is the same 300 between two quotes.
    Set(b, {{0, ("'" + value).c_str()}});
    EXPECT_EQ(ArgumentText(b, 0, 0, *m_gen), "\"" + value + "\"");
}

}  // namespace
