// Variables as the designer drives them through the model interface: adding
// and deleting them with the refusals mapped to interface codes, references,
// the information record, values given as text, symbols listed by type, and
// the variable picker's filters and result.
#include <gtest/gtest.h>

#include <qvtest/dialogdriver.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/varpick.h"
#include "modeltest.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

class VariablesTest : public modeltest::ProgramTest {
protected:
    // The dialogs that the model registers at load are there again for the
    // tests after this one, whatever stand-ins a test put in their place.
    void TearDown() override
    {
        g_VariableDialogs = m_registeredDialogs;
        ProgramTest::TearDown();
    }
    Symbol* Find(const char* name) { return FindSymbolOfTypes(name, AllTypesFilter(), m_pProgram); }

    const VariableDialogs m_registeredDialogs = g_VariableDialogs;
};

TEST_F(VariablesTest, AddVariableMapsRefusalsToInterfaceCodes)
{
    ASSERT_EQ(ZelAddVariable("Taken", 3, 1, 3, 1, 0), 0);
    StructType* pStruct = NewStructureType("MyRecord", 0, 0, m_pProgram, 0);
    ASSERT_NE(pStruct, nullptr);
    struct Case {
        const char* name;
        int type;
        int expected;
    } cases[] = {
        {"Counter", 3, 0},
        {"Taken", 3, -5},        // another symbol has it
        {"MyRecord", 3, -5},     // a structure type's name
        {"bMail", 3, -5},        // a built-in structure's name
        {"__hidden", 3, -7},     // two underscores: reserved
        {"integer", 3, -7},      // a word of the run-time language
        {"9lives", 3, -6},       // not a name
        {"", 3, -6},
        {"ThisNameIsLongerThanThirtyChars", 3, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZelAddVariable(c.name, c.type, 1, 3, 1, 0), c.expected);
    }
    Symbol* p = Find("Counter");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Type, 3);
    EXPECT_EQ(p->Scope, 3);
    EXPECT_EQ(p->CanDelete, 1);

    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelAddVariable("Other", 3, 1, 3, 1, 0), -3);
    SetCurrentProgram(m_pProgram);
}

TEST_F(VariablesTest, AddingAStructureVariableCountsItsTypeUntilDeleted)
{
    StructType* pStruct = NewStructureType("Rec", 0, 0, m_pProgram, 0);
    ASSERT_NE(pStruct, nullptr);
    ASSERT_EQ(ZelAddVariable("r1", pStruct->TypeNum, 1, 3, 1, 0), 0);
    EXPECT_EQ(pStruct->RefCnt, 1);
    EXPECT_EQ(DeleteStructureType("Rec", m_pProgram), ZEL_E_STRUCT_HAS_VARIABLES);
    EXPECT_EQ(ZelDeleteVariable("r1", 0), 0);
    EXPECT_EQ(pStruct->RefCnt, 0);
}

// Deletion is refused while a block or sentence refers to the variable, and
// for system variables unless forced; afterwards the name is free again.
TEST_F(VariablesTest, DeleteVariableIsRefusedWhileReferenced)
{
    ASSERT_EQ(ZelAddVariable("Amount", 3, 1, 3, 1, 0), 0);
    ZelReferenceVariable("Amount", 1);
    EXPECT_EQ(Find("Amount")->RefCnt, 1);
    EXPECT_EQ(ZelDeleteVariable("Amount", 0), -4);
    EXPECT_EQ(ZelDeleteVariable("Amount", 1), -4);  // force does not override use
    ZelReferenceVariable("Amount", 0);
    EXPECT_EQ(Find("Amount")->RefCnt, 0);
    ZelReferenceVariable("Amount", 0);  // never below 0
    EXPECT_EQ(Find("Amount")->RefCnt, 0);
    EXPECT_EQ(ZelDeleteVariable("Amount", 0), 0);
    EXPECT_EQ(Find("Amount"), nullptr);
    EXPECT_EQ(ZelDeleteVariable("Amount", 0), -9);
    EXPECT_EQ(ZelIsNameInUse("Amount"), 0);
    EXPECT_EQ(ZelAddVariable("Amount", 2, 1, 3, 1, 0), 0);
}

TEST_F(VariablesTest, SystemVariablesAreProtectedUnlessForced)
{
    Symbol* pSystem = Find("CallState");
    ASSERT_NE(pSystem, nullptr);
    ASSERT_EQ(pSystem->CanDelete, 0);
    EXPECT_EQ(ZelDeleteVariable("CallState", 0), -8);
    EXPECT_EQ(Find("CallState"), pSystem);
    EXPECT_EQ(ZelDeleteVariable("CallState", 1), 0);
    EXPECT_EQ(Find("CallState"), nullptr);
}

// A block's or a page's symbol is not a variable: deleting it here, even
// forced, would free a block or page record without what releases it
// (its references, its calls, its blocks), so it is refused as protected.
TEST_F(VariablesTest, DeleteVariableRefusesBlocksAndPages)
{
    Symbol* pBlockSymbol = AddBlockSymbol("Menu1", m_pProgram);
    ASSERT_NE(pBlockSymbol, nullptr);
    PowerBlockData* pBlock = AttachBlockData(pBlockSymbol, 0, m_pProgram);
    ASSERT_NE(pBlock, nullptr);
    const ZelHandleType hBlock = MakeHandle(pBlock, ZelHandleKind::BlockData, m_pProgram);
    ZelHandleType hPage = ZelCreatePage("Sub", 1, 0);
    ASSERT_NE(hPage, 0u);
    GoToPage("Main");
    Symbol* pPage = static_cast<Symbol*>(ResolveHandle(hPage, ZelHandleKind::Symbol));
    ASSERT_NE(pPage, nullptr);
    void* pPageRecord = pPage->Variable;
    ASSERT_NE(pPageRecord, nullptr);

    for (Symbol* pSymbol : {pBlockSymbol, pPage}) {
        SCOPED_TRACE(pSymbol->Name);
        SymbolRef ref = {};
        ref.SymbolPtr = HandleOfSymbol(pSymbol, m_pProgram);
        const ZelHandleType hRef = MakeHandle(&ref, ZelHandleKind::SymbolRef, nullptr);
        for (int force : {0, 1}) {
            EXPECT_EQ(ZelDeleteVariable(pSymbol->Name, force), -8);
            EXPECT_EQ(ZelDeleteVariable(hRef, force), -8);
        }
        ReleaseHandle(&ref);
        EXPECT_EQ(pSymbol->Deleted, 0);
    }
    EXPECT_EQ(pBlockSymbol->Variable, pBlock);
    EXPECT_EQ(ResolveHandle(hBlock, ZelHandleKind::BlockData), pBlock);
    EXPECT_EQ(pPage->Variable, pPageRecord);
    EXPECT_EQ(ZelFindPage("Sub"), hPage);
}

TEST_F(VariablesTest, ReferenceByNameMinusOneCountsTheSymbolItself)
{
    ASSERT_EQ(ZelAddVariable("Lib", 3, 1, 3, 1, 0), 0);
    ZelReferenceVariable("Lib", -1);
    ZelReferenceVariable("Lib", -1);
    EXPECT_EQ(Find("Lib")->RefCnt, 2);
    ZelReferenceVariable("NoSuchName", -1);  // nothing to count
}

// A structure member's reference counts on the member as well.
TEST_F(VariablesTest, ReferenceToAMemberCountsTheMember)
{
    StructType* pStruct = NewStructureType("Pair", 0, 0, m_pProgram, 0);
    StructMember* pFirst = NewStructMember("first", 2, 1, pStruct);
    StructMember* pSecond = NewStructMember("second", 3, 1, pStruct);
    InsertMemberAt(0, &pStruct->FstMem, pFirst);
    InsertMemberAt(1, &pStruct->FstMem, pSecond);
    ASSERT_EQ(ZelAddVariable("p", pStruct->TypeNum, 1, 3, 1, 0), 0);
    ZelReferenceVariable("p.second", 1);
    EXPECT_EQ(Find("p")->RefCnt, 1);
    EXPECT_EQ(pSecond->RefCnt, 1);
    EXPECT_EQ(pFirst->RefCnt, 0);
    EXPECT_EQ(ZelDeleteVariable("p", 0), -4);
}

TEST_F(VariablesTest, VariableInfoOfNamesElementsAndMembers)
{
    ASSERT_EQ(ZelAddVariable("a", 2, 1, 3, 1, 0), 0);
    Symbol* a = Find("a");
    a->ArraySize = 5;
    ASSERT_EQ(ZelSetupVariable("a[3]", "'7"), 1);  // gives the array its value (5 × 2 bytes)
    const ZelVariableInfo* pInfo = ZelGetVariableInfo("a[3]", 0);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_STREQ(pInfo->Text, "a[3]");
    EXPECT_EQ(pInfo->Type, 2);
    EXPECT_EQ(pInfo->RefCnt, 0);
    EXPECT_EQ(ResolveHandle(pInfo->Value, ZelHandleKind::Buffer), a->Variable);
    EXPECT_EQ(pInfo->ValueOffset, 4u);  // two elements of 2 bytes on
    int16_t third;
    std::memcpy(&third, static_cast<char*>(a->Variable) + 4, 2);
    EXPECT_EQ(third, 7);

    EXPECT_EQ(ZelGetVariableInfo("a[6]", 0), nullptr);  // past the array
    EXPECT_EQ(ZelGetVariableInfo("a[0]", 0), nullptr);
    EXPECT_EQ(ZelGetVariableInfo("nothing", 0), nullptr);

    // A variable without a value yet has no value handle.
    ASSERT_EQ(ZelAddVariable("fresh", 3, 1, 3, 1, 0), 0);
    pInfo = ZelGetVariableInfo("fresh", 0);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->Value, 0u);
    EXPECT_EQ(pInfo->ValueOffset, 0u);

    StructType* pStruct = NewStructureType("Pair", 0, 0, m_pProgram, 0);
    InsertMemberAt(0, &pStruct->FstMem, NewStructMember("first", 2, 1, pStruct));
    InsertMemberAt(1, &pStruct->FstMem, NewStructMember("second", 3, 1, pStruct));
    ASSERT_EQ(ZelAddVariable("p", pStruct->TypeNum, 1, 3, 1, 0), 0);
    ASSERT_EQ(ZelSetupVariable("p.second", "'70000"), 1);
    pInfo = ZelGetVariableInfo("p.second", 0);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_STREQ(pInfo->Text, "p.second");
    EXPECT_EQ(pInfo->Type, 3);
    EXPECT_EQ(pInfo->ValueOffset, 2u);
    int32_t second;
    std::memcpy(&second, static_cast<char*>(Find("p")->Variable) + 2, 4);
    EXPECT_EQ(second, 70000);
}

TEST_F(VariablesTest, VariableInfoStripsThePageOfAPageParameter)
{
    GoToPage("Sub");
    ASSERT_EQ(ZelAddVariable("Sub$x", 3, 1, 2, 1, 0), 0);
    ASSERT_EQ(ZelAddVariable("Sub$y", 3, 1, 1, 1, 0), 0);
    const ZelVariableInfo* pInfo = ZelGetVariableInfo("Sub$x", 1);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_STREQ(pInfo->Text, "x");
    EXPECT_STREQ(ZelGetVariableInfo("Sub$x", 0)->Text, "Sub$x");
    EXPECT_STREQ(ZelGetVariableInfo("Sub$y", 1)->Text, "Sub$y");  // page-local, not a parameter
}

// A reference that holds only a constant is described by the constant.
TEST_F(VariablesTest, VariableInfoOfAConstantReference)
{
    SymbolRef* pRef = new SymbolRef();
    void* pConst = std::calloc(1, 8);
    int16_t v = 12;
    std::memcpy(pConst, &v, 2);
    pRef->ConstPtr = MakeHandle(pConst, ZelHandleKind::Buffer, m_pProgram);
    pRef->ConstType = 2;
    ZelHandleType h = MakeHandle(pRef, ZelHandleKind::SymbolRef, m_pProgram);
    const ZelVariableInfo* pInfo = ZelGetVariableInfo(h);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_STREQ(pInfo->Text, "'12");
    EXPECT_EQ(pInfo->Type, 2);
    EXPECT_EQ(pInfo->Size, -1);
    EXPECT_EQ(pInfo->Value, 0u);
    EXPECT_EQ(pInfo->RefCnt, -1);
    ReleaseSymbolRefParts(pRef);
    pRef->ConstType = 0;
    EXPECT_EQ(ZelGetVariableInfo(h), nullptr);  // neither a symbol nor a constant
    ReleaseHandle(pRef);
    delete pRef;
}

TEST_F(VariablesTest, SetupVariableConvertsByTypeAndKeepsTheValueOnFailure)
{
    struct Case {
        const char* name;
        int type;
        int size;
        const char* value;
        int expected;
    } cases[] = {
        {"i", 3, 1, "'42", 1},
        {"i2", 3, 1, "'forty", 0},
        {"c", 1, 1, "'300", 0},
        {"c2", 1, 1, "\"A", 1},
        {"n", 4, 1, "'0.5", 1},
        {"n2", 4, 1, "'0.1", 0},
        {"s", 6, 6, "'hello", 1},
        {"s2", 6, 5, "'hello", 0},
        {"d", 20, 1, "'19991231235959", 1},
        {"d2", 20, 1, "'19991231245959", 0},
        {"st", 8, 1, "'1", 0},  // a structure takes no constant
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ZelAddVariable(c.name, c.type, c.size, 3, 1, 0), 0);
        EXPECT_EQ(ZelSetupVariable(c.name, c.value), c.expected);
        Symbol* p = Find(c.name);
        EXPECT_EQ(p->Variable != nullptr, c.expected == 1);  // a failure makes no value
    }
    int32_t i;
    std::memcpy(&i, Find("i")->Variable, 4);
    EXPECT_EQ(i, 42);
    EXPECT_STREQ(static_cast<char*>(Find("s")->Variable), "hello");
    EXPECT_EQ(*static_cast<char*>(Find("c2")->Variable), 'A');

    // A bad value later leaves the earlier one.
    EXPECT_EQ(ZelSetupVariable("i", "'x"), 0);
    std::memcpy(&i, Find("i")->Variable, 4);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(ZelSetupVariable("unknown", "'1"), 0);
}

TEST_F(VariablesTest, TreeSizeAndListCountLiveSymbolsOfOneType)
{
    int before = ZelGetTreeSize(2);
    for (const char* name : {"m1", "m2", "m3", "m4"})
        ASSERT_EQ(ZelAddVariable(name, 2, 1, 3, 1, 0), 0);
    ASSERT_EQ(ZelDeleteVariable("m2", 0), 0);
    EXPECT_EQ(ZelGetTreeSize(2), before + 3);
    std::vector<ZelHandleType> all(static_cast<size_t>(before + 3) + 1, 0);
    EXPECT_EQ(ZelGetATypeOfSymbols(all.data(), 2, static_cast<int>(all.size())), before + 3);
    EXPECT_EQ(all.back(), 0u);
    for (int i = 0; i < before + 3; ++i)
        EXPECT_STRNE(ZelGetSymbolName(all[static_cast<size_t>(i)]), "m2");
    ZelHandleType two[2] = {};
    EXPECT_EQ(ZelGetATypeOfSymbols(two, 2, 2), 2);  // never past the capacity
    for (short type : {short(-1), short(64), short(100)}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ZelGetTreeSize(type), 0);
        EXPECT_EQ(ZelGetATypeOfSymbols(two, type, 2), 0);
    }
}

TEST_F(VariablesTest, AddSymbolCopiesTheDataOfAKnownSize)
{
    int32_t list[2] = {4711, 1};
    ZelHandleType h = 0;
    ASSERT_TRUE(ZelAddSymbol(h, "Callers", 21, 1, 4711, 1, 0, list));
    Symbol* p = static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Scope, 4711);
    ASSERT_NE(p->Variable, static_cast<void*>(list));
    EXPECT_EQ(std::memcmp(p->Variable, list, 8), 0);
    EXPECT_EQ(ZelFindSymbol("Callers"), h);
    EXPECT_STREQ(ZelGetSymbolName(h), "Callers");
    EXPECT_STREQ(ZelGetSymbolName(0), "");

    ZelHandleType none = 0;
    EXPECT_FALSE(ZelAddSymbol(none, "Callers", 21, 1, 1, 1, 0, nullptr));  // a live name is never replaced
    EXPECT_FALSE(ZelAddSymbol(none, "AnItemNameOfThirtyOneCharacters", 35, 1, 1, 1, 0, nullptr));
    EXPECT_FALSE(ZelAddSymbol(none, "", 35, 1, 1, 1, 0, nullptr));
    EXPECT_EQ(none, 0u);

    EXPECT_TRUE(ZelDeleteSymbol("Callers", 21));
    EXPECT_EQ(ZelFindSymbol("Callers"), 0u);
    EXPECT_TRUE(ZelDeleteSymbol("Callers", 21));  // nothing left to delete: still true
}

TEST_F(VariablesTest, NameInUseAnswersWithTheModelCode)
{
    ASSERT_EQ(ZelAddVariable("Used", 3, 1, 3, 1, 0), 0);
    EXPECT_EQ(ZelIsNameInUse("Free"), 0);
    EXPECT_EQ(ZelIsNameInUse("Used"), ZEL_E_NAME_IN_USE);
    EXPECT_EQ(ZelIsNameInUse(""), ZEL_E_INVALID_NAME);
    EXPECT_EQ(ZelIsNameInUse("a-b"), ZEL_E_INVALID_NAME);
    EXPECT_EQ(ZelIsNameUsed("Used", 0), 0);
}

// The check once refused every name of 32 characters or more.
TEST_F(VariablesTest, NameInUseChecksNamesOfUpTo140Characters)
{
    const struct {
        size_t length;
        int expected;
    } rows[] = {{31, 0}, {32, 0}, {139, 0}, {140, 0}, {141, ZEL_E_NAME_TOO_LONG}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        EXPECT_EQ(ZelIsNameInUse(std::string(row.length, 'n').c_str()), row.expected);
    }
    // A page-local name still has to fit the name field whole.
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    EXPECT_EQ(ZelIsNameInUse(("Sub$" + std::string(27, 'n')).c_str()), 0);
    EXPECT_EQ(ZelIsNameInUse(("Sub$" + std::string(28, 'n')).c_str()), ZEL_E_NAME_TOO_LONG);
}

TEST_F(VariablesTest, ToggleBackTypesTwiceLeavesTheFlag)
{
    int before = g_bOfferOldTypes;
    ZelToggleBackTypes();
    EXPECT_NE(g_bOfferOldTypes, before);
    ZelToggleBackTypes();
    EXPECT_EQ(g_bOfferOldTypes, before);
}

// What the picker is handed and what it hands back, with a stand-in for the
// dialog; without one the picker answers as if cancelled.
struct PickerSpy {
    static VarPickCarrier seen;
    static int calls;
    static Symbol* choice;
    static int Run(TWindow*, VarPickCarrier* pCarrier, int)
    {
        ++calls;
        seen = *pCarrier;
        if (choice == nullptr)
            return IDCANCEL;
        pCarrier->pSymbol = choice;
        return 1;
    }
};
VarPickCarrier PickerSpy::seen;
int PickerSpy::calls;
Symbol* PickerSpy::choice;

// The spy stands in for the picker dialog while a test runs.
struct SpyInstalled {
    SpyInstalled() : saved(g_VariableDialogs.RunVarPick) { g_VariableDialogs.RunVarPick = &PickerSpy::Run; }
    ~SpyInstalled() { g_VariableDialogs.RunVarPick = saved; }
    int (*saved)(TWindow*, VarPickCarrier*, int);
};

TEST_F(VariablesTest, SelectVariableFiltersByKind)
{
    SpyInstalled spy;
    PickerSpy::choice = nullptr;
    modeltest::MessageSink owner;
    struct Case {
        int kind;
        LONG mask0, mask1;
        uint32_t want0, want1;
        int16_t wholeArray;
    } cases[] = {
        {1 | 2, 0, 0, 0x10007e, 0, 0},
        {8, 0, 0, 0x180000, 0, 0},
        {4, 0, 0, 0, 4, 0},
        {-1, 0x12, 0x34, 0x12, 0x34, 0},
        {16, 0, 0, 0xFFFFFFFEu, static_cast<uint32_t>(-2831), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PickerSpy::calls = 0;
        EXPECT_EQ(ZelSelectVariable(nullptr, c.kind, c.mask0, c.mask1, owner.Handle()), 0u);
        ASSERT_EQ(PickerSpy::calls, 1);
        EXPECT_EQ(PickerSpy::seen.Filter.mask0, c.want0);
        EXPECT_EQ(PickerSpy::seen.Filter.mask1, c.want1);
        EXPECT_EQ(PickerSpy::seen.WholeArray, c.wholeArray);
    }
}

TEST_F(VariablesTest, SelectVariableGivesTheChoiceAsAReference)
{
    modeltest::MessageSink owner;
    ASSERT_EQ(ZelAddVariable("Given", 3, 1, 3, 1, 0), 0);
    ASSERT_EQ(ZelAddVariable("Chosen", 6, 20, 3, 1, 0), 0);

    SpyInstalled spy;
    PickerSpy::choice = Find("Chosen");
    ZelHandleType h = ZelSelectVariable("Given", -1, -1, -1, owner.Handle());
    EXPECT_EQ(PickerSpy::seen.pSymbol, Find("Given"));  // the text's variable is offered first
    ASSERT_NE(h, 0u);
    const ZelVariableInfo* pInfo = ZelGetVariableInfo(h);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_STREQ(pInfo->Text, "Chosen");
    EXPECT_EQ(pInfo->Type, 6);
    EXPECT_EQ(pInfo->Size, 20);

    // The handed-out reference adds and removes references and deletes.
    ZelReferenceVariable(h, 1);
    EXPECT_EQ(Find("Chosen")->RefCnt, 1);
    EXPECT_EQ(ZelDeleteVariable(h, 0), -4);
    ZelReferenceVariable(h, 0);
    EXPECT_EQ(ZelDeleteVariable(h, 0), 0);
    EXPECT_EQ(ZelDeleteVariable(h, 0), -9);

    PickerSpy::choice = nullptr;
    EXPECT_EQ(ZelSelectVariable(nullptr, -1, -1, -1, owner.Handle()), 0u);

    SetCurrentProgram(nullptr);
    EXPECT_EQ(ZelSelectVariable(nullptr, -1, -1, -1, owner.Handle()), 0u);
    SetCurrentProgram(m_pProgram);
}

// Without a window the fax-item list runs over every type; nothing comes back.
TEST_F(VariablesTest, SelectVariableWithoutAWindowRunsTheItemList)
{
    static std::string s_dialog;
    static VarPickCarrier s_seen;
    g_VariableDialogs.RunItemList = [](TWindow*, const char* name, VarPickCarrier* pCarrier) {
        s_dialog = name;
        s_seen = *pCarrier;
    };
    ZelDefineVariableCommand();
    EXPECT_EQ(s_dialog, "OSTRA_FAX_FILE");
    EXPECT_TRUE(s_seen.AllTypes);
    EXPECT_EQ(s_seen.Filter.mask0, 0xFFFFFFFEu);
    EXPECT_EQ(s_seen.Filter.mask1, static_cast<uint32_t>(-2575));
    EXPECT_EQ(ZelSelectVariable(nullptr, -1, -1, -1, nullptr), 0u);
    EXPECT_EQ(ZelDefineVoiceSentenceCommand(), 0);
    EXPECT_EQ(s_dialog, "OSTRA_VOICE_FILE");
}

// Everything the variable exports hand out or make goes with the program.
TEST_F(VariablesTest, ClearingTheProgramGivesBackEveryHandle)
{
    ClearProgram(m_pProgram);
    size_t before = LiveHandleCount();
    ASSERT_EQ(ZelAddVariable("arr", 2, 1, 3, 1, 0), 0);
    Find("arr")->ArraySize = 4;
    ASSERT_EQ(ZelSetupVariable("arr[2]", "'5"), 1);
    ASSERT_NE(ZelGetVariableInfo("arr[2]", 0), nullptr);
    ASSERT_NE(ZelFindSymbol("arr"), 0u);
    ZelHandleType h = 0;
    ASSERT_TRUE(ZelAddSymbol(h, "List", 21, 1, 1, 1, 0, nullptr));
    ZelReferenceVariable("arr[1]", 1);
    ClearProgram(m_pProgram);
    EXPECT_EQ(LiveHandleCount(), before);
}

}  // namespace
