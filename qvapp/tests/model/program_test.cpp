// The program object, the module state after start-up, system variables,
// notifications, fax-document editors and handles.
#include <gtest/gtest.h>

#include <owl/module.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/cutpaste.h"
#include "model/compiler.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/sysvar.h"
#include "modeltest.h"
#include "qvflthnd.h"
#include "qvtest/dialogdriver.h"

namespace {

using qvtest::DialogDriver;

// Restores the dialog module name and the current program after a test that
// constructs programs itself.
struct StateGuard {
    // Both values are captured when the guard is constructed, so it has to be declared before the
    // test changes the module name or creates a program. Locals are destroyed in reverse order, so
    // a program declared after the guard is gone before the destructor below runs, and the
    // restored current program is the final state.
    TProgram* pCurrent = GetCurrentProgram();
    const char* pszDialogModule = g_Model.pszDialogModule;
    ~StateGuard()
    {
        g_Model.pszDialogModule = pszDialogModule;
        SetCurrentProgram(pCurrent);
    }
};

// This holds only while tests that ran earlier in the same process have put the current program
// back. Deleting the current program leaves null as the current one, which is why tests that
// construct programs themselves hold a StateGuard.
TEST(ModelStartTest, ClipboardProgramIsTheFirstCurrentProgram)
{
    ASSERT_NE(g_Model.pClipboard, nullptr);
    TProgram* clip = g_Model.pClipboard->GetClipProgram();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(GetCurrentProgram(), clip);
    EXPECT_EQ(clip->m_nSerial, 1u);
    EXPECT_EQ(clip->m_bPageCheck, 0);
    EXPECT_EQ(clip->m_bOnMain, 1);
    EXPECT_EQ(g_Model.pClipboard->m_nClipType, CLIP_EMPTY);
    // It holds only what is copied into it.
    EXPECT_EQ(FindSymbol("Error", 2, clip), nullptr);
    // Inside the entry routine the dialog module is only looked for.
    EXPECT_EQ(clip->m_pDialogModule, nullptr);
    ASSERT_NE(g_Model.pModelModule, nullptr);
    EXPECT_STREQ(g_Model.pModelModule->GetName(), "zelDLL");
    // GetModuleHandleA(nullptr) gives the module of the running executable, so the model's module
    // object wraps the test program itself here, whatever its name says.
    EXPECT_EQ(g_Model.pModelModule->GetHandle(), GetModuleHandleA(nullptr));
    ASSERT_NE(g_Model.pFaultHandler, nullptr);
    EXPECT_EQ(GetFaultHandler(), g_Model.pFaultHandler);
    EXPECT_EQ(g_Model.nDisplayNames, 1);
}

TEST(ProgramTest, SerialsRiseAndTheNewestIsCurrent)
{
    StateGuard guard;
    g_Model.pszDialogModule = "bwcc.dll";
    // The counter holds the number the next program will take, so it is read before the first
    // construction. The tests compare against it because the absolute value depends on how many
    // programs were made earlier.
    unsigned next = g_Model.nProgramSerial;
    TProgram* first = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    TProgram* second = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    EXPECT_EQ(first->m_nSerial, next);
    EXPECT_EQ(second->m_nSerial, next + 1);
    EXPECT_EQ(GetCurrentProgram(), second);
    // The active list is the address of a field inside the current program. It therefore has to
    // move together with the current program, and would point into freed memory if it outlived it.
    EXPECT_EQ(g_Model.ppActiveCustomList, &second->m_pCustomNames);
    delete first;  // not current: the current program stays
    EXPECT_EQ(GetCurrentProgram(), second);
    EXPECT_EQ(g_Model.ppActiveCustomList, &second->m_pCustomNames);
    delete second;  // current: none is left, never a freed one
    EXPECT_EQ(GetCurrentProgram(), nullptr);
    EXPECT_EQ(g_Model.ppActiveCustomList, nullptr);
}

TEST(ProgramTest, NewProgramState)
{
    StateGuard guard;
    g_Model.pszDialogModule = "bwcc.dll";
    // The request count runs on through the whole process, so only the difference made by this one
    // constructor is checked.
    int requests = CompilerInitRequests();
    TProgram program(nullptr, nullptr, g_Model.pModelModule);
    EXPECT_EQ(program.m_nBlockCount, 0);
    EXPECT_EQ(program.m_fFileVersion, 0.0);
    EXPECT_EQ(program.m_pCurrentPage, nullptr);
    EXPECT_EQ(program.m_pszCurrentPage, nullptr);
    EXPECT_EQ(program.m_bOnMain, 1);
    EXPECT_EQ(program.m_bPageCheck, 1);
    EXPECT_EQ(program.m_nPastePageMode, 0);
    EXPECT_EQ(program.m_nPageLocalMode, 1);
    EXPECT_EQ(program.m_bTearDown, 0);
    EXPECT_EQ(program.m_pModelModule, g_Model.pModelModule);
    // Numbers from 100 upwards go to structures defined in the program: the first new one gets
    // 100, the next 101. The preset records tested below use smaller numbers, for example 61 for
    // CurMailbox.
    EXPECT_EQ(program.GetStructList()->NextStructNum, 100);
    EXPECT_EQ(CompilerInitRequests(), requests + 1);
    EXPECT_EQ(ProgramOfHandle(program.GetHandle()), &program);
    // The stored text begins with an apostrophe and has no closing one, and the comparison is
    // exact. The order must match the index in m_VoicePaths, and the list needs at least
    // VOICE_PATH_COUNT entries because the loop takes its limit from that constant.
    const char* paths[] = {"'\\ZEL\\PRMT\\", "'\\ZEL\\UVOICE\\", "'\\ZEL\\VOICE\\SYS.IDX", "'\\ZEL\\VOICE\\"};
    for (int i = 0; i < VOICE_PATH_COUNT; ++i) {
        SCOPED_TRACE(i);
        const SymbolRef& ref = program.m_VoicePaths[i];
        // A SymbolPtr of zero marks the reference as a constant rather than a variable. ConstPtr
        // is then a handle, not an address, and must be resolved as a Buffer before the text can
        // be read.
        EXPECT_EQ(ref.SymbolPtr, 0u);
        EXPECT_EQ(ref.ConstType, TYPE_STRING);
        const char* text = static_cast<const char*>(ResolveHandle(ref.ConstPtr, ZelHandleKind::Buffer));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, paths[i]);
    }
}

// Everything a program registered goes with it.
TEST(ProgramTest, DestroyingAProgramReleasesItsHandles)
{
    StateGuard guard;
    g_Model.pszDialogModule = "bwcc.dll";
    size_t before = LiveHandleCount();
    TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    // The handle is copied out now because the program object can no longer be asked for it after
    // the delete.
    ZelHandleType hProgram = program->GetHandle();
    // HandleOfSymbol registers a symbol when it is asked for its handle, so walking every tree
    // gives each system variable an entry. With 47 variables and the program's own handle at least
    // 48 entries are added, hence the comparison with more than 47 below.
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        ForEachSymbolNode(*program->GetTypeRoot(t), [&](Symbol* p) { HandleOfSymbol(p, program); });
    EXPECT_GT(LiveHandleCount(), before + 47);
    delete program;
    EXPECT_EQ(LiveHandleCount(), before);
    EXPECT_EQ(ProgramOfHandle(hProgram), nullptr);
}

TEST(ProgramTest, CurrentPageIsMainOnlyByExactName)
{
    StateGuard guard;
    g_Model.pszDialogModule = "bwcc.dll";
    TProgram program(nullptr, nullptr, g_Model.pModelModule);
    // These symbols live on the stack and are in none of the program's trees. They are destroyed
    // before the program, so the closing SetCurrentPage(nullptr) also makes sure that the program
    // holds no pointer to them when its destructor runs.
    Symbol main, lower;
    InitSymbol(&main, "Main", 1, TYPE_PAGE, 0, 0, 0, 0, 0);
    InitSymbol(&lower, "main", 1, TYPE_PAGE, 0, 0, 0, 0, 0);
    program.SetCurrentPage(&main);
    EXPECT_EQ(program.m_bOnMain, 1);
    EXPECT_STREQ(program.m_pszCurrentPage, "Main");
    program.SetCurrentPage(&lower);
    EXPECT_EQ(program.m_bOnMain, 0);
    program.SetCurrentPage(nullptr);
    // No page at all counts as not being on Main once it has been set explicitly, whereas a newly
    // made program has no page either but starts with m_bOnMain at 1.
    EXPECT_EQ(program.m_bOnMain, 0);
    EXPECT_EQ(program.m_pszCurrentPage, nullptr);
}

// Without the dialog module the program says so and works on.
TEST(ProgramTest, MissingDialogModuleIsReportedAndLeftNull)
{
    StateGuard guard;
    modeltest::MessageSink designer;
    g_Model.pszDialogModule = "qvdlg-absent.dll";
    DialogDriver driver;
    // The message box opens inside the constructor, so the answer has to be queued before the
    // program is created.
    driver.Answer(IDOK);
    TProgram program(nullptr, designer.Handle(), g_Model.pModelModule);
    EXPECT_EQ(program.m_pDialogModule, nullptr);
    // This is an assertion because the lines below index the first record. The rfind that follows
    // starts at position 0 and can match nowhere else, which makes it a test of the beginning of
    // the text.
    ASSERT_EQ(driver.Records().size(), 1u);
    // The system's reason follows: the file is not there (126).
    EXPECT_EQ(driver.Records()[0].text.rfind("Unable to load application dialog module\n\n", 0), 0u)
        << driver.Records()[0].text;
    // The wording of a system message depends on the Windows language, so only the error number in
    // brackets is looked for.
    EXPECT_NE(driver.Records()[0].text.find("(126)"), std::string::npos) << driver.Records()[0].text;
    EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_TRUE(program.IsValid());
    // Finding a system variable shows that the constructor went on to fill the symbol trees after
    // the failed load.
    EXPECT_NE(FindSymbol("Error", 2, &program), nullptr);
}

TEST(ProgramTest, LoadedDialogModuleIsWrapped)
{
    StateGuard guard;
    g_Model.pszDialogModule = "bwcc.dll";
    DialogDriver driver;
    TProgram program(nullptr, nullptr, g_Model.pModelModule);
    ASSERT_NE(program.m_pDialogModule, nullptr);
    // The wrapper is called "qvdlg.dll" although bwcc.dll was loaded. The name therefore does not
    // tell which file is behind it; the handle comparison on the next line does.
    EXPECT_STREQ(program.m_pDialogModule->GetName(), "qvdlg.dll");
    EXPECT_EQ(program.m_pDialogModule->GetHandle(), GetModuleHandleA("bwcc.dll"));
    EXPECT_TRUE(driver.Records().empty());
}

class SystemVariableTest : public modeltest::ProgramTest {};

TEST_F(SystemVariableTest, EveryProgramHoldsTheFortySeven)
{
    int count = 0;
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        ForEachSymbolNode(*m_pProgram->GetTypeRoot(t), [&](Symbol*) { ++count; });
    EXPECT_EQ(count, 47);
    // The constructor has already created the variables, so this second call meets every name in
    // place. It must report success and add nothing, which the recount shows.
    EXPECT_EQ(CreateSystemVariables(m_pProgram), 0);
    int again = 0;
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        ForEachSymbolNode(*m_pProgram->GetTypeRoot(t), [&](Symbol*) { ++again; });
    EXPECT_EQ(again, 47);

    // A row reads as name, type, size, two flags and whether a value exists. For strings the size
    // includes the terminating zero: _PR_DATABASE9 with size 48 holds at most 47 characters, the
    // limit at which the directory test below expects its text to be cut.
    struct Row {
        const char* name;
        int type, size, notInCode, invisible;
        bool hasValue;
    } rows[] = {
        {"Error", 2, 1, 1, 0, false},          {"Time", 19, 1, 1, 0, false},
        {"TermKey", 6, 2, 1, 0, false},        {"VRSpellString", 6, 64, 1, 0, false},
        {"CurBody", 59, 1, 0, 0, true},        {"CurAddress", 55, 1, 0, 0, true},
        {"DefOEntryParm", 11, 1, 0, 0, false}, {"DefOMenuParm", 25, 1, 0, 0, false},
        {"DefKMenuParm", 23, 1, 0, 0, false},  {"KeyPressed", 53, 1, 1, 0, false},
        {"_PR_DATABASE9", 6, 48, 0, 1, true},  {"TTSError", 2, 1, 1, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Symbol* p = FindSymbol(row.name, row.type, m_pProgram);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Size, row.size);
        EXPECT_EQ(p->NotInCode, row.notInCode);
        EXPECT_EQ(p->Invisible, row.invisible);
        EXPECT_EQ(p->CanDelete, 0);
        EXPECT_EQ(p->Scope, 0);
        // A variable without preset data has a null Variable, so code that reads a value must
        // check for that first. CurBody owns a record here, while DefOEntryParm has none.
        EXPECT_EQ(p->Variable != nullptr, row.hasValue);
    }
    // The flag cannot be derived from the type number: 53 is no structure, although 50 and 54 on
    // either side of it are.
    EXPECT_EQ(FindSymbol("CurBody", 59, m_pProgram)->IsStructType, 1);
    EXPECT_EQ(FindSymbol("KeyPressed", 53, m_pProgram)->IsStructType, 0);
}

// The values the run-time system expects in its default records, at the
// offsets of their members.
TEST_F(SystemVariableTest, PresetValues)
{
    // The value is copied with memcpy because members are not always aligned. DefToneParm has
    // 32-bit values at offsets 2 and 10, and DefRecVoiceParm has one at 22, none of them a
    // multiple of four.
    auto i32 = [&](const char* name, int type, int offset) {
        int32_t v;
        std::memcpy(&v, static_cast<char*>(FindSymbol(name, type, m_pProgram)->Variable) + offset, 4);
        return v;
    };
    // Members of 16 bits need their own reader, since a 32-bit read would take in the two bytes of
    // whatever follows.
    auto i16 = [&](const char* name, int type, int offset) {
        int16_t v;
        std::memcpy(&v, static_cast<char*>(FindSymbol(name, type, m_pProgram)->Variable) + offset, 2);
        return v;
    };
    EXPECT_EQ(i16("CurBody", 59, 12), 1);
    EXPECT_EQ(i32("DefPlayParm", 42, 0), 10000);
    EXPECT_EQ(i32("DefPlayParm", 42, 12), 2000);
    EXPECT_EQ(i32("DefPlayKParm", 57, 0), -1);
    EXPECT_EQ(i16("DefPlayKParm", 57, 32), 1);
    EXPECT_EQ(i32("DefKEntryParm", 9, 0), -1);
    EXPECT_EQ(i16("DefAddrFParm", 56, 28), 1);
    // The two masks are complements: 2048 is bit 11 alone, and -2049 is every bit except bit 11.
    // Together they cover all 32 bits and share none, so a change to one normally calls for a
    // change to the other.
    EXPECT_EQ(i32("DefToneParm", 54, 2), -2049);
    EXPECT_EQ(i32("DefToneParm", 54, 10), 2048);
    EXPECT_EQ(i32("DefRecVoiceParm", 50, 28), 60000);
    EXPECT_EQ(i32("DefRecVoiceParm", 50, 22), 2000);
    EXPECT_EQ(i32("DefSEntryParm", 10, 0), 0);
}

// Each preset by its member's name, at the member's offset and width; every
// other byte of the record is zero.
TEST_F(SystemVariableTest, PresetMembersAndNothingElse)
{
    // An empty preset list is a real check as well: the record must exist and consist of zero
    // bytes only. A new preset in the model has to be entered here, or the final count of its row
    // fails.
    const struct {
        const char* variable;
        int type;
        std::vector<std::pair<const char*, int32_t>> presets;
    } rows[] = {
        {"CurBody", 59, {{"Level", 1}}},
        {"DefPlayParm", 42,
         {{"SkipForward", 10000}, {"SkipBackward", 10000}, {"SkipForwS", 2000}, {"SkipBackS", 2000}}},
        {"DefPlayKParm", 57, {{"KeyIgnore", -1}, {"ClearTypeAhead", 1}}},
        {"DefKEntryParm", 9, {{"IgnoreKeys", -1}}},
        {"DefSEntryParm", 10, {}},
        {"DefSMenuParm", 24, {}},
        {"DefPlaySParm", 58, {}},
        {"CurMessage", 60, {}},
        {"CurMailbox", 61, {}},
        {"CurAddress", 55, {}},
        {"DefFaxSessInfo", 26, {}},
        {"DefSRResult", 27, {}},
        {"DefAddrFParm", 56, {{"AllowLocal", 1}, {"AllowAMIS", 1}, {"AllowEntNtwk", 1}, {"AllowDigNtwk", 1},
                               {"Loopback", 1}, {"AllowPhone", 1}, {"AllowLocBroad", 1}, {"AllowCustDist", 1},
                               {"AllowPersDist", 1}, {"AllowSystem", 1}, {"PhoneOnNet", 1}, {"AllowNtwkBroad", 1},
                               {"AllowUnknown", 1}, {"NWLocatBroad", 1}, {"LocLocatBroad", 1}}},
        {"DefToneParm", 54, {{"Accept", -2049}, {"TermMask", 2048}}},
        {"DefRecVoiceParm", 50, {{"IgnoreKeys", -1}, {"ClearTypeAhead", 1}, {"AllowIntPrompt", 1}, {"PlayTone", 1},
                                  {"PlayWarnTone", 1}, {"WarnToneLength", 2000}, {"TermOnSilence", 1},
                                  {"TrmSilenceTime", 60000}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.variable);
        Symbol* p = FindSymbol(row.variable, row.type, m_pProgram);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->Variable, nullptr);
        // The test works on a copy, because the bytes of each checked member are blanked further
        // down and the program's own record must stay as it is.
        std::vector<unsigned char> bytes(static_cast<unsigned char*>(p->Variable),
                                         static_cast<unsigned char*>(p->Variable) + TypeByteSize(row.type));
        const StructType* s = FindStructTypeById(row.type, m_pProgram);
        for (const auto& preset : row.presets) {
            SCOPED_TRACE(preset.first);
            StructMember* m = nullptr;
            // The call also delivers the member's description through m. The offset is asserted to
            // be non-negative before m is used, so a misspelt member name ends the test instead of
            // dereferencing null.
            int offset = GetMemberOffset(s, preset.first, &m, m_pProgram);
            ASSERT_GE(offset, 0);
            int width = ScalarTypeSize(m->Type);
            int32_t value = 0;
            if (width == 2) {
                // Going through a signed 16-bit variable keeps the sign when the value is widened:
                // the bytes FF FF become -1, not 65535.
                int16_t w;
                std::memcpy(&w, &bytes[offset], 2);
                value = w;
            } else {
                ASSERT_EQ(width, 4);
                std::memcpy(&value, &bytes[offset], 4);
            }
            EXPECT_EQ(value, preset.second);
            // Blanking the member just verified leaves only unexpected values for the count below.
            // In CurBody the 1 at offset 12 is cleared this way, after which the whole record has
            // to be zero.
            std::fill(bytes.begin() + offset, bytes.begin() + offset + width, 0);
        }
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()));
    }
}

TEST(SystemVariableZelTest, PromptDirectoriesFollowTheVoiceRoot)
{
    StateGuard guard;
    g_Model.pszDialogModule = "bwcc.dll";
    struct Row {
        const char* zel;  // null: unset
        const char* system;
        const char* user;
        const char* prompts;
    } rows[] = {
        {nullptr, "\\ZEL\\VOICE\\", "\\ZEL\\UVOICE\\", "\\ZEL\\PRMT\\"},
        {"R", "R\\VOICE\\", "R\\UVOICE\\", "R\\PRMT\\"},
        {"", "\\VOICE\\", "\\UVOICE\\", "\\PRMT\\"},
        {"D:\\a-very-long-voice-root-folder-name-for-tests",
         "D:\\a-very-long-voice-root-folder-name-for-tests",  // cut to 47 characters
         "D:\\a-very-long-voice-root-folder-name-for-tests", "D:\\a-very-long-voice-root-folder-name-for-tests"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zel ? row.zel : "(unset)");
        SetEnvironmentVariableA("ZEL", row.zel);
        TProgram program(nullptr, nullptr, g_Model.pModelModule);
        auto text = [&](const char* name) {
            return std::string(static_cast<const char*>(FindSymbol(name, 6, &program)->Variable));
        };
        EXPECT_EQ(text("_PR_SYSTEM"), row.system);
        EXPECT_EQ(text("_PR_USER"), row.user);
        EXPECT_EQ(text("_PR_DATABASE1"), row.prompts);
        EXPECT_EQ(text("_PR_DATABASE9"), row.prompts);
        // The long root in the last row is exactly 47 characters, so it fills the variable
        // completely and none of the added directory names survives. All its directories are then
        // the same text.
        EXPECT_LE(text("_PR_USER").size(), 47u);
    }
    // A root longer than a path is still the root, cut with the rest.
    std::string longRoot = "E:" + std::string(300, 'r');
    // This root has 302 characters, more than the 260 of MAX_PATH. What remains is "E:" followed
    // by 45 letters, not the default root.
    SetEnvironmentVariableA("ZEL", longRoot.c_str());
    {
        TProgram program(nullptr, nullptr, g_Model.pModelModule);
        EXPECT_EQ(std::string(static_cast<const char*>(FindSymbol("_PR_SYSTEM", 6, &program)->Variable)),
                  longRoot.substr(0, 47));
    }
    // The environment belongs to the whole process, so the variable is removed again; programs
    // made by later tests would otherwise take their directories from the long root.
    SetEnvironmentVariableA("ZEL", nullptr);
}

// An older program's own VRIndex stays, as the run-time system's variable.
TEST_F(SystemVariableTest, ExistingRunTimeNamesAreAdopted)
{
    // The fixture's program already holds the system variables. Clearing removes them, which frees
    // the names VRIndex and DefMail for symbols added by hand.
    ClearProgram(m_pProgram);
    m_pProgram->m_bPageCheck = 1;
    Symbol* own = Add("VRIndex", 2, 1, 3);
    own->NotInCode = 0;
    Symbol* mail = Add("DefMail", 44, 0, 3);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(CreateSystemVariables(m_pProgram), 0);
    // Comparing pointers shows that the symbol was adopted in place and not replaced by a new one
    // of the same name. Only NotInCode changes, from 0 to 1, while the scope stays 3.
    EXPECT_EQ(FindSymbol("VRIndex", 2, m_pProgram), own);
    EXPECT_EQ(own->NotInCode, 1);
    EXPECT_EQ(own->Scope, 3);
    // DefMail has the opposite fate: it is no longer found after the call, so the pointer in mail
    // must not be used from here on.
    EXPECT_EQ(FindSymbol("DefMail", 44, m_pProgram), nullptr);
}

class ClearProgramTest : public modeltest::ProgramTest {};

TEST_F(ClearProgramTest, EmptiesEverythingAndRenumbersStructures)
{
    StructType* s = NewStructureType("Gone", 0, 0, m_pProgram, 0);
    EXPECT_EQ(s->TypeNum, 100);
    EXPECT_EQ(NewStructureType("Gone2", 0, 0, m_pProgram, 0)->TypeNum, 101);
    // The variable has the type of the structure made above, so the clear has to deal with a
    // symbol and a type that depend on each other.
    Symbol* v = Add("Holder", 100);
    ZelHandleType hv = HandleOfSymbol(v, m_pProgram);
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Cb", m_pProgram, nullptr), 0);
    // The block is handed over to the program, and the test does not free it itself. ClearProgram
    // has to leave the pointer null.
    m_pProgram->m_pDllProto = static_cast<char*>(std::malloc(8));
    Symbol* page = GoToPage("Sub1");
    ASSERT_NE(page, nullptr);

    EXPECT_EQ(ClearProgram(m_pProgram), 0);
    // The trees are completely empty afterwards, system variables included. Whoever goes on using
    // the program has to call CreateSystemVariables again, as the test of adopted names does.
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        EXPECT_EQ(*m_pProgram->GetTypeRoot(t), nullptr) << t;
    EXPECT_EQ(m_pProgram->m_pCustomNames, nullptr);
    EXPECT_EQ(m_pProgram->m_pDllProto, nullptr);
    EXPECT_EQ(m_pProgram->m_pCurrentPage, nullptr);
    // Only the built-in structure types are left, "bMail" first.
    ASSERT_NE(m_pProgram->GetStructList()->First, nullptr);
    EXPECT_STREQ(m_pProgram->GetStructList()->First->Name, "bMail");
    EXPECT_EQ(ResolveHandle(hv, ZelHandleKind::Symbol), nullptr);
    EXPECT_EQ(NewStructureType("Again", 0, 0, m_pProgram, 0)->TypeNum, 100);
}

// A handle of a freed symbol resolves to nothing; its index is not handed
// out again before the program has been cleared.
TEST_F(ClearProgramTest, HandlesOfFreedSymbolsResolveToNothing)
{
    Symbol* a = Add("A1");
    Symbol* b = Add("B1");
    ZelHandleType ha = HandleOfSymbol(a, m_pProgram);
    ZelHandleType hb = HandleOfSymbol(b, m_pProgram);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(ha, hb);
    // Asking again returns the existing handle and does not register a second one, so handles can
    // be compared to tell whether two symbols are the same.
    EXPECT_EQ(HandleOfSymbol(a, m_pProgram), ha);
    EXPECT_EQ(ResolveHandle(ha, ZelHandleKind::Program), nullptr);  // wrong kind
    // The order matters: a has to give up the name A1 before b can take it, and b's move then
    // leaves the deleted node B1 that the rest of the test needs.
    ASSERT_EQ(RenameSymbol(a, "B2", m_pProgram), 0);
    ASSERT_EQ(RenameSymbol(b, "A1", m_pProgram), 0);
    // b left the tombstone "B1"; a renamed onto it takes its place and frees it.
    Symbol* bTomb = FindSymbolNode(*LocateSymbolTree(3, m_pProgram), "B1", lstrcmpA);
    ASSERT_NE(bTomb, nullptr);
    ASSERT_EQ(bTomb->Deleted, 1);
    // The deleted node is still allocated at this point and can be given a handle. This must
    // happen before the next rename, which frees the node.
    ZelHandleType hTomb = HandleOfSymbol(bTomb, m_pProgram);
    ASSERT_EQ(RenameSymbol(a, "B1", m_pProgram), 0);
    EXPECT_EQ(ResolveHandle(hTomb, ZelHandleKind::Symbol), nullptr);
    Symbol* c = Add("C1");
    // The new symbol may well be placed in the memory of the freed one. If it also got the old
    // index, a handle kept from before would silently name C1.
    EXPECT_NE(HandleOfSymbol(c, m_pProgram), hTomb);  // not reused before the clear
    // A handle follows the symbol and not its name: a has been called A1, B2 and B1 by now and
    // still answers to its first handle.
    EXPECT_EQ(ResolveHandle(ha, ZelHandleKind::Symbol), a);
    EXPECT_EQ(ResolveHandle(hb, ZelHandleKind::Symbol), b);
}

class NotificationTest : public modeltest::ProgramTest {};

TEST_F(NotificationTest, NothingIsSentBeforeTheNumberIsSet)
{
    modeltest::MessageSink designer;
    m_pProgram->m_hWnd = designer.Handle();
    UINT saved = g_Model.nNotifyMessage;
    // Zero is the state before the designer has registered its message number. The window is valid
    // here, so the number alone is what holds the messages back.
    g_Model.nNotifyMessage = 0;
    NotifyBusyBegin(m_pProgram);
    NotifyBlockChanged(m_pProgram, 5);
    NotifyPagesChanged(m_pProgram, 1);
    EXPECT_TRUE(designer.Messages().empty());
    g_Model.nNotifyMessage = saved;
}

TEST_F(NotificationTest, CodesAndRecords)
{
    modeltest::MessageSink designer;
    m_pProgram->m_hWnd = designer.Handle();
    UINT saved = g_Model.nNotifyMessage;
    g_Model.nNotifyMessage = 2025;
    designer.WatchNotification(2025);
    ZelHandleType hp = m_pProgram->GetHandle();

    NotifyBlockChanged(m_pProgram, 77);
    NotifyBusyBegin(m_pProgram);
    NotifyBusyEnd(m_pProgram);
    NotifyStatusText(m_pProgram, "Building");
    NotifyPagesChanged(m_pProgram, 2);
    NotifyBlockFieldsChanged(m_pProgram, 78);
    NotifyShowPage(m_pProgram, "Sub1");
    NotifyBlockDone(m_pProgram);
    // The number is restored before the first assertion, because a failing ASSERT leaves the
    // function at once and would otherwise leave 2025 set for later tests.
    g_Model.nNotifyMessage = saved;

    const auto& m = designer.Messages();
    ASSERT_EQ(m.size(), 8u);
    // The record is rebuilt from the bytes kept by the sink. They are copied with memcpy since a
    // string's buffer is not an object of the record type.
    auto event = [](const modeltest::SinkMessage& msg) {
        ZelEventRecord r;
        std::memcpy(&r, msg.record.data(), sizeof r);
        return r;
    };
    EXPECT_EQ(m[0].msg, 2025u);
    EXPECT_EQ(m[0].wParam, 1u);
    EXPECT_EQ(event(m[0]).Program, hp);
    EXPECT_EQ(event(m[0]).Block, 77u);
    EXPECT_EQ(m[1].wParam, 3u);
    // Busy begin is told by its code alone; with lParam at zero there is no record, so a receiver
    // must look at the code before it follows lParam.
    EXPECT_EQ(m[1].lParam, 0);
    EXPECT_EQ(m[2].wParam, 4u);
    EXPECT_EQ(m[3].wParam, 5u);
    EXPECT_EQ(m[3].record, "Building");
    EXPECT_EQ(m[4].wParam, 6u);
    EXPECT_EQ(event(m[4]).Program, hp);
    EXPECT_EQ(event(m[4]).Block, 0u);
    EXPECT_EQ(event(m[4]).Value, 2);
    EXPECT_EQ(m[5].wParam, 8u);
    EXPECT_EQ(event(m[5]).Block, 78u);
    EXPECT_EQ(m[6].wParam, 10u);
    ZelPageRecord page;
    std::memcpy(&page, m[6].record.data(), sizeof page);
    EXPECT_EQ(page.Program, hp);
    EXPECT_STREQ(page.PageName, "Sub1");
    // The end of a block is not one of the codes under 2025. It arrives as a message of its own,
    // 2029, with wParam 0 and lParam 1.
    EXPECT_EQ(m[7].msg, 2029u);
    EXPECT_EQ(m[7].wParam, 0u);
    EXPECT_EQ(m[7].lParam, 1);
}

TEST_F(NotificationTest, PagesChangedWithTheClipboardFlagGoesToTheClipboardProgram)
{
    modeltest::MessageSink designer, clipboardWindow;
    m_pProgram->m_hWnd = designer.Handle();
    TProgram* clip = g_Model.pClipboard->GetClipProgram();
    // The clipboard's program outlives the test, so its window handle is put back before the local
    // sink is destroyed.
    HWND savedClipWindow = clip->m_hWnd;
    clip->m_hWnd = clipboardWindow.Handle();
    UINT saved = g_Model.nNotifyMessage;
    g_Model.nNotifyMessage = 2025;
    clipboardWindow.WatchNotification(2025);
    NotifyPagesChanged(clip, 1);
    g_Model.nNotifyMessage = saved;
    clip->m_hWnd = savedClipWindow;
    EXPECT_TRUE(designer.Messages().empty());
    ASSERT_EQ(clipboardWindow.Messages().size(), 1u);
    ZelEventRecord r;
    std::memcpy(&r, clipboardWindow.Messages()[0].record.data(), sizeof r);
    EXPECT_EQ(r.Program, clip->GetHandle());
    EXPECT_EQ(r.Value, 1);
}

class FaxEditorTest : public modeltest::ProgramTest {};

TEST_F(FaxEditorTest, DocumentsEditorsAndTheirMessages)
{
    Symbol* doc = nullptr;
    {
        // The name already carries its page, Sub1, so the check is off while it is added. The
        // inner braces end the life of this object straight after the Add.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        doc = Add("Sub1$Cover", TYPE_FAX_DOCUMENT);
    }
    ASSERT_TRUE(m_pProgram->EditFaxDocument(doc));
    auto* record = static_cast<FaxDocument*>(doc->Variable);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Owner, m_pProgram->GetHandle());
    EXPECT_EQ(record->Value1, 0);
    EXPECT_EQ(record->Text1[0], '\0');
    // The buffer is filled beforehand so that the test can tell that a failed lookup leaves the
    // caller's text untouched.
    char page[SYMBOL_NAME_SIZE] = "unchanged";
    EXPECT_FALSE(PageOfFaxDocument(record, page));
    EXPECT_STREQ(page, "unchanged");

    // Another program's document and editor must not hear this program's close.
    FaxDocument foreign = {};
    // The value only has to differ from the handle of the fixture's program, which makes the
    // record belong to somebody else.
    foreign.Owner = 0xFFFF;
    modeltest::MessageSink editor, otherEditor;
    RegisterFaxEditor(record, editor.Handle(), doc);
    RegisterFaxEditor(&foreign, otherEditor.Handle(), doc);
    // The page is the part of the symbol's name before the dollar sign, so "Sub1$Cover" gives
    // "Sub1". It is known only from the registration on, which is why the same call failed above.
    EXPECT_TRUE(PageOfFaxDocument(record, page));
    EXPECT_STREQ(page, "Sub1");
    m_pProgram->CloseFaxEditors();
    // Closing reaches only editors whose record names this program as owner, while the idle
    // message reaches every registered editor. The first sink therefore gets 3331 and 3332, the
    // second only 3332.
    m_pProgram->IdleFaxEditors(42);
    ASSERT_EQ(editor.Messages().size(), 2u);
    EXPECT_EQ(editor.Messages()[0].msg, 3331u);
    EXPECT_EQ(editor.Messages()[1].msg, 3332u);
    EXPECT_EQ(editor.Messages()[1].lParam, 42);
    ASSERT_EQ(otherEditor.Messages().size(), 1u);
    EXPECT_EQ(otherEditor.Messages()[0].msg, 3332u);

    // An editor whose window is gone is dropped on the way.
    DestroyWindow(otherEditor.Handle());
    FaxDocument* stale = &foreign;
    EXPECT_FALSE(PageOfFaxDocument(stale, page));
    // The same document opened again keeps its record.
    EXPECT_TRUE(m_pProgram->EditFaxDocument(doc));
    // The record must keep its address, because a registered editor is looked up by the pointer to
    // it.
    EXPECT_EQ(doc->Variable, record);
}

}  // namespace
