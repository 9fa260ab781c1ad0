// Block statements of the generated source: each block's text as written
// into its page function, by block type and case; the textual forms of field
// values; completion codes; and passwords, which never appear in clear.
#include <qvedit/fieldrow.h>
#include <qvtest/dialogdriver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "blocktest.h"
#include "codeblock.h"
#include "codegen.h"
#include "custom.h"
#include "errors.h"
#include "palette.h"
#include "qvlink.h"
#include "zelapi.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;

class BlockCodeTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        ResetBlockStatementState("app");
        ResetTargetVersion();
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        m_main = FindSymbol("Main", TYPE_PAGE, m_pProgram);
        ASSERT_NE(m_main, nullptr);
        m_next = MakeBlock("Next", 126);
    }
    void TearDown() override
    {
        ResetTargetVersion();
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        BlockTest::TearDown();
    }

    PowerBlockData* Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        EXPECT_NE(ZelCreatePowerBlock(type, name, &error, second), 0u) << name << " " << error;
        return m_pProgram->FindPowerBlock(name, true);
    }

    // Sets fields by index as typed; check boxes and radio groups take numbers.
    void Set(PowerBlockData* b, std::vector<std::pair<int, const char*>> values)
    {
        EntryControl c = Bind(b);
        for (const auto& v : values)
            EXPECT_EQ(SetEntryText(&c, v.first, v.second), 1) << b->Name << " field " << v.first << " " << v.second;
    }

    // The block's own copy of its table, to change for this block alone.
    VerifyField* OwnTable(PowerBlockData* b)
    {
        EntryControl c = Bind(b);
        EXPECT_EQ(MakeOwnVerifyTable(&c), 1);
        return b->Tab;
    }

    // A table of the test's own, owned by the block as an own table is.
    void GiveTable(PowerBlockData* b, std::vector<VerifyField> fields)
    {
        fields.push_back(VerifyField{});
        b->Tab = static_cast<VerifyField*>(std::malloc(fields.size() * sizeof(VerifyField)));
        std::memcpy(b->Tab, fields.data(), fields.size() * sizeof(VerifyField));
    }

    // What WriteBlockCode writes for the block; its result in *pResult.
    std::string Code(PowerBlockData* b, Symbol* page = nullptr, int* pResult = nullptr)
    {
        FILE* file = std::tmpfile();
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            return std::string();
        SourceWriter out(file);
        const int result = WriteBlockCode(b, page != nullptr ? page : m_main, out, m_pProgram);
        if (pResult != nullptr)
            *pResult = result;
        else
            EXPECT_EQ(result, 0) << GenerationFailureText();
        std::string text;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(file);
        return text;
    }

    // A variable of a type, scope 3.
    Symbol* Variable(const char* name, int type, int size = 1)
    {
        Symbol record;
        InitSymbol(&record, name, size, type, 1, 0, 3, 0, 0);
        SetSymbolStructFlag(&record, type);
        Symbol* s = AddSymbolNode(&record, type, 1, m_pProgram);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }

    Symbol* m_main = nullptr;
    PowerBlockData* m_next = nullptr;
};

// The Call Transfer block as the build writes it, byte for byte.
TEST_F(BlockCodeTest, TheCallTransferExample)
{
    MakeBlock("Menu1", 126);
    PowerBlockData* b = Create(394, "Attendant");
    ASSERT_NE(b, nullptr);
    VerifyField* table = OwnTable(b);
    ASSERT_NE(table, nullptr);
    table[1].ScalarType = 3;
    table[3].CanFieldBeBlank = 1;
    table[5].CanFieldBeBlank = 1;
    Set(b, {{1, "'4000"}, {0, "12"}, {4, "2"}, {2, "Menu1"}});
    EXPECT_EQ(Code(b), "UserApp$Attendant:\n"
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

TEST_F(BlockCodeTest, EveryTypeOfTheCurrentSet)
{
    struct Row {
        int type;
        std::vector<std::pair<int, const char*>> values;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {393, {{0, "5"}, {1, "'3"}, {3, "Next"}, {4, "Next"}, {5, "1"}},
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
        {395, {{0, "Next"}, {1, "Next"}, {2, "Next"}, {3, "Next"}, {4, "Next"}, {5, "Next"}, {6, "Next"}},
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
        {397, {{0, "'1234"}, {1, "Next"}},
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
        {398, {{0, "Next"}, {1, "Next"}},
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
        {399, {{0, "Next"}},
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
        {400, {{1, "Next"}},
         "UserApp$B400:\n"
         "    __PBNAME__ := \"UserApp$B400\"\n"
         "    OSTRA_vS_RA()\n"
         "UserApp$B400_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    goto UserApp$Next\n"
         "\n"},
        {402, {{0, "Next"}, {1, "Next"}, {12, "Next"}, {13, "Next"}},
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
        {403, {{0, "Next"}},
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
        {404, {{0, "Next"}},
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
        {405, {{3, "Next"}, {4, "Next"}, {5, "Next"}, {6, "Next"}, {10, "Next"}},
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
        {406, {{0, "'9:00"}, {5, "'17:30"}, {2, "'12:15"}, {7, "'13:05"}, {10, "Next"}, {11, "Next"}},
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
        {407, {{0, "Next"}},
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
        {408, {{0, "Next"}},
         "UserApp$B408:\n"
         "    __PBNAME__ := \"UserApp$B408\"\n"
         "    OSTRA_vB_ROTARY()\n"
         "UserApp$B408_$:\n"
         "    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto UserApp$EVENT$$\n"
         "    if(Done = D_ROT_DONE) goto UserApp$Next\n"
         "    if (HandleErr = 0) goto UserApp$ERROR$$\n"
         "    goto UserApp$EVENT$$\n"
         "\n"},
        {410, {{0, "'12/24"}, {5, "'12/26"}, {10, "Next"}, {11, "Next"}},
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
        {411, {{11, "Next"}, {22, "Next"}, {23, "Next"}, {24, "Next"}, {25, "Next"}, {26, "Next"}},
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
        {412, {{0, "'77"}, {1, "Next"}},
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
        {413, {{0, "33"}, {1, "Next"}, {3, "Next"}, {4, "Next"}, {5, "Next"}, {6, "Next"}},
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
        {414, {{0, "Next"}, {1, "1"}},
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
        {415, {},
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
        const std::string name = "B" + std::to_string(row.type);
        PowerBlockData* b = Create(row.type, name.c_str());
        ASSERT_NE(b, nullptr);
        Set(b, row.values);
        EXPECT_EQ(Code(b), row.expected);
    }
}

}  // namespace
