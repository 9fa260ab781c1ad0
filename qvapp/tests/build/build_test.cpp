// The build driver with the compiler library: the files of a build, the
// modes, the notifications around a build, and a compile error reported
// where it lies, with the editor opened or focused at the faulty line.
#include <qvcpl/qvcpl.h>
#include <qvedit/qvedit.h>
#include <qvtest/dialogdriver.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "build/buildfiles.h"
#include "build/codeblock.h"
#include "build/codegen.h"
#include "model/custom.h"
#include "model/errors.h"
#include "model/state.h"
#include "qvvif.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

char* HeapText(const char* text)
{
    char* p = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(p, text);
    return p;
}

// The registry value and the environment variable that name the include
// folders, set for a test and put back afterwards.
class IncludeFolders {
public:
    IncludeFolders()
    {
        char module[MAX_PATH];
        GetModuleFileNameA(nullptr, module, sizeof module);
        m_folder = module;
        m_folder = m_folder.substr(0, m_folder.find_last_of('\\') + 1) + "include\\";
        m_hadValue = GetIncludeDir(m_saved) != FALSE;
        SetIncludeDir(m_folder);
        m_hadEnv = GetEnvironmentVariableA("PELLOR_INCLUDE", m_env, sizeof m_env) > 0;
        SetEnvironmentVariableA("PELLOR_INCLUDE", m_folder.c_str());
    }
    ~IncludeFolders()
    {
        if (m_hadValue)
            SetIncludeDir(m_saved);
        else if (HKEY key; RegOpenKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, KEY_SET_VALUE, &key) == 0) {
            RegDeleteValueA(key, "IncludeDir");
            RegCloseKey(key);
        }
        SetEnvironmentVariableA("PELLOR_INCLUDE", m_hadEnv ? m_env : nullptr);
    }
    static void SetIncludeDir(const std::string& value)
    {
        HKEY key;
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            0);
        RegSetValueExA(key, "IncludeDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    char m_saved[MAX_PATH] = "";
    bool m_hadValue = false;
    char m_env[MAX_PATH] = "";
    bool m_hadEnv = false;
};

class BuildTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        char folder[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
        m_folder = std::string(folder) + "qvbuild" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_program = m_folder + "\\app.ed";
        m_designer = std::make_unique<modeltest::MessageSink>();
        m_pProgram->m_hWnd = m_designer->Handle();
        m_savedNotify = g_Model.nNotifyMessage;
        g_Model.nNotifyMessage = 2026;
        _appErrorExists = _clbFailure = 0;
    }
    void TearDown() override
    {
        CloseEditors();
        for (const char* name : {"app.tsl", "app.run", "app.rll"})
            DeleteFileA((m_folder + "\\" + name).c_str());
        RemoveDirectoryA(m_folder.c_str());
        g_Model.nNotifyMessage = m_savedNotify;
        m_pProgram->m_hWnd = nullptr;
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        BlockTest::TearDown();
        m_designer.reset();
    }

    void CloseEditors()
    {
        if (m_pProgram->m_bDllEditorOpen)
            SendMessageA(static_cast<HWND>(m_pProgram->m_pDllEditor), WM_CLOSE, 0, 0);
        if (m_pProgram->m_bCustomEditorOpen)
            SendMessageA(static_cast<HWND>(g_Model.pCustomBlockEditor), WM_CLOSE, 0, 0);
    }

    ZelHandleType Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_NE(h, 0u) << name;
        return h;
    }

    void MakeFlowPage(const char* page)
    {
        ASSERT_NE(ZelCreatePage(page, 1, 0), 0u);
        const bool main = std::strcmp(page, "Main") == 0;
        ZelHandleType begin = Create(142, "Begin");
        Create(396, "End");
        Create(401, "Continue");
        ASSERT_EQ(ZelCreateGoto(begin, main ? "End" : (std::string(page) + "$End").c_str(), 0), 0);
    }

    // A block calling a custom PowerBlock of that text, going on to End.
    void MakeCustomCall(const char* custom, const char* text, const char* block = "Calc")
    {
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, custom, m_pProgram, nullptr), 0);
        SetCustomText(custom, text);
        Create(-100, block, custom);
        PowerBlockData* calc = m_pProgram->FindPowerBlock(block, true);
        ASSERT_NE(calc, nullptr);
        ASSERT_EQ(ConnectExit("End", 0, calc, m_pProgram), 0);
        StartWith(block);
    }
    void SetCustomText(const char* custom, const char* text)
    {
        CustomBlockName* entry = FindCustomBlockName(m_pProgram->m_pCustomNames, custom);
        ASSERT_NE(entry, nullptr);
        std::free(entry->Text);
        entry->Text = HeapText(text);
    }
    void StartWith(const char* block)
    {
        PowerBlockData* begin = m_pProgram->FindPowerBlock("Begin", true);
        ASSERT_NE(begin, nullptr);
        ASSERT_EQ(ConnectExit(block, 0, begin, m_pProgram), 0);
    }

    // The 1-based line of an editor's caret.
    static int CaretLine(void* editor)
    {
        HWND edit = FindWindowExA(static_cast<HWND>(editor), nullptr, "Edit", nullptr);
        EXPECT_NE(edit, nullptr);
        return static_cast<int>(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) + 1;
    }

    std::vector<WPARAM> Notifications() const
    {
        std::vector<WPARAM> codes;
        for (const auto& m : m_designer->Messages())
            if (m.msg == 2026)
                codes.push_back(m.wParam);
        return codes;
    }

    IncludeFolders m_includes;
    std::string m_folder, m_program;
    std::unique_ptr<modeltest::MessageSink> m_designer;
    UINT m_savedNotify = 0;
};

TEST_F(BuildTest, TheFilesOfABuild)
{
    BuildFileSet set;
    const std::string program = "C:\\apps\\shop.ed";
    ASSERT_EQ(TProgram::GetProgramBuildFiles(set, program.c_str()), 0);
    EXPECT_EQ(std::string(set.Files[0]), m_includes.Folder() + "ostrainc.tsl");
    EXPECT_STREQ(set.Files[1], "C:\\apps\\shop.tsl");
    EXPECT_EQ(std::string(set.Files[2]), m_includes.Folder() + "ostrafunc.tsl");
    EXPECT_STREQ(set.Files[3], "");
    EXPECT_STREQ(set.Output, "C:\\apps\\shop.run");

    struct Case {
        const char* env;  // null: not set
        int stub;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"D:\\pellor\\", 0, "D:\\pellor\\sysinc.tsl", "D:\\pellor\\sysfuncs.tsl"},
        {"D:\\pellor", 0, "D:\\pellor\\sysinc.tsl", "D:\\pellor\\sysfuncs.tsl"},
        {"D:\\pellor\\", 1, "D:\\pellor\\sysincst.tsl", "D:\\pellor\\sysfunst.tsl"},
        {nullptr, 0, "\\zel\\include\\sysinc.tsl", "\\zel\\include\\sysfuncs.tsl"},
        {nullptr, 1, "\\zel\\include\\sysincst.tsl", "\\zel\\include\\sysfunst.tsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env != nullptr ? c.env : "(not set)");
        SCOPED_TRACE(c.stub);
        SetEnvironmentVariableA("PELLOR_INCLUDE", c.env);
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, c.stub);
        ASSERT_EQ(TProgram::GetLibraryBuildFiles(set, program.c_str()), 0);
        EXPECT_STREQ(set.Files[0], c.first);
        EXPECT_STREQ(set.Files[2], c.second);
        EXPECT_STREQ(set.Output, "C:\\apps\\shop.rll");
    }
    // No extension, and names that do not fit, name no files.
    EXPECT_EQ(TProgram::GetProgramBuildFiles(set, "C:\\apps.d\\shop"), 1);
    EXPECT_STREQ(set.Files[1], "");
    EXPECT_EQ(TProgram::GetProgramBuildFiles(set, ("C:\\" + std::string(300, 'a') + ".ed").c_str()), 1);
    EXPECT_EQ(TProgram::GetLibraryBuildFiles(set, nullptr), 1);
}

// Mode 0 writes the source and compiles it; 1 only writes it; 2 only
// compiles what is there. Busy begin and end bracket every build.
TEST_F(BuildTest, ModesWriteAndCompile)
{
    MakeFlowPage("Main");
    const std::string source = m_folder + "\\app.tsl", output = m_folder + "\\app.run";
    std::ostringstream log;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 5, 6, 0, 1, &log, 0, 0, 0), 0);
    EXPECT_TRUE(Exists(source));
    EXPECT_FALSE(Exists(output)) << "mode 1 compiles nothing";
    // Mode 2 compiles the file as it is, even one written by hand.
    std::string text = ReadAll(source);
    const size_t at = text.find("\tinteger    __AppID__ := 6");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "\tinteger Handmade\n");
    std::ofstream(source, std::ios::binary) << text;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 5, 6, 0, 2, &log, 0, 0, 0), 0) << log.str();
    EXPECT_EQ(ReadAll(source), text) << "mode 2 writes no source";
    EXPECT_NE(ReadAll(output).find("\r\nHandmade\r\n"), std::string::npos);
    DeleteFileA(output.c_str());
    EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 5, 6, 0, nullptr, 1, 0, 0), 0);
    EXPECT_EQ(ReadAll(source).find("Handmade"), std::string::npos);
    EXPECT_EQ(ReadAll(output).rfind("Flowsmith run-time file 1\r\nkind: program\r\n", 0), 0u);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(Notifications(), (std::vector<WPARAM>{ZEL_NOTIFY_BUSY_BEGIN, ZEL_NOTIFY_BUSY_END, ZEL_NOTIFY_BUSY_BEGIN,
                                                    ZEL_NOTIFY_BUSY_END, ZEL_NOTIFY_BUSY_BEGIN, ZEL_NOTIFY_BUSY_END}));
}

// A library builds to an .rll with the library include files, stubs too;
// the reserved flag changes nothing.
TEST_F(BuildTest, ALibraryBuildsToAnRll)
{
    MakeFlowPage("Main");
    MakeFlowPage("Sub");
    const std::string rll = m_folder + "\\app.rll";
    for (int stub : {0, 1}) {
        SCOPED_TRACE(stub);
        DeleteFileA(rll.c_str());
        EXPECT_EQ(ZelBuildLibrary(m_program.c_str(), 0, nullptr, 0, 1, stub), 0);
        EXPECT_EQ(ReadAll(rll).rfind("Flowsmith run-time file 1\r\nkind: library\r\n", 0), 0u);
    }
    // The stub pair is what a stub build reads: without it the build fails naming it.
    SetEnvironmentVariableA("PELLOR_INCLUDE", m_folder.c_str());
    std::ostringstream log;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 0, 0, 1, 0, &log, 0, 0, 1), 1);
    EXPECT_EQ(log.str(), "ERROR: Error @ 0 in the .TSL file: Cannot open source file " + m_folder + "\\sysincst.tsl\n");
}

// An error in the DLL prototype text: the program has one declaration line
// per page ahead of it, so line 5 of "funcdefs:" is line 4 of the text with
// Main alone, and line 7 is with two SuperBlock pages. The line reported is
// the user's: the generated line less the page declarations really written
// ahead of the text, not merely one less, which holds for Main alone.
TEST_F(BuildTest, ADllPrototypeErrorOpensTheEditorAtItsLine)
{
    // The second round adds two SuperBlock pages to the first's Main.
    const char* pages[][2] = {{"Main", nullptr}, {"First", "Second"}};
    for (const auto& set : pages) {
        SCOPED_TRACE(set[1] != nullptr ? "two SuperBlock pages" : "Main alone");
        for (const char* page : set)
            if (page != nullptr)
                MakeFlowPage(page);
        std::free(m_pProgram->m_pDllProto);
        m_pProgram->m_pDllProto =
            HeapText("integer F(integer a)\r\ninteger G(integer b)\r\ninteger H(integer c)\r\nint K(void\r\n");
        DialogDriver driver;
        EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 1, 2, 0, nullptr, 0, 0, 0), 1);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "Error on Line 4 of DLL Proto Defn: Parameters are not closed. Edit Now?");
        EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
        EXPECT_EQ(driver.Records()[0].buttons, std::vector<int>{IDOK});
        ASSERT_EQ(m_pProgram->m_bDllEditorOpen, 1);
        EXPECT_EQ(CaretLine(m_pProgram->m_pDllEditor), 4);
        // Built again with the editor open: it is focused, still one editor.
        void* editor = m_pProgram->m_pDllEditor;
        CGotoLine(editor, 1);
        EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 1, 2, 0, nullptr, 0, 0, 0), 1);
        EXPECT_EQ(m_pProgram->m_pDllEditor, editor);
        EXPECT_EQ(CaretLine(editor), 4);
        // The foreground is shared with the programs running beside this
        // one; this thread's active window is the editor's own.
        EXPECT_EQ(GetActiveWindow(), static_cast<HWND>(editor));
        CloseEditors();
    }
}

// An error in a custom PowerBlock's text is reported at its own line,
// whatever the block-name and trace lines ahead of it, for the name "ERROR"
// too, and the editor opens on it at that line. A block named "ERROR" gets
// no count of its own: only the lines the generator really writes ahead of
// the text are taken off, as for every other block.
TEST_F(BuildTest, ACustomPowerBlockErrorLandsOnItsLine)
{
    MakeFlowPage("Main");
    Add("Count");
    const char* bad = "Count := 1\r\nCount := Count + 1\r\nOTrace(\"a\")\r\nOTrace(\"b\")\r\nOTrace(1,,2)\r\n";
    MakeCustomCall("ERROR", "OTrace(\"fine\")", "CalcError");
    MakeCustomCall("Check", bad, "CalcCheck");
    struct Case {
        const char* name;
        int trace;
    };
    const Case cases[] = {{"Check", 1}, {"Check", 0}, {"ERROR", 1}, {"ERROR", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.trace);
        if (std::strcmp(c.name, "ERROR") == 0) {
            SetCustomText("Check", "OTrace(\"fine\")");
            SetCustomText("ERROR", bad);
        }
        DialogDriver driver;
        EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 1, 2, 0, nullptr, c.trace, 0, 0), 1);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text,
                  std::string("Error on line 5 of Custom PowerBlock \"") + c.name + "\": Empty argument");
        ASSERT_EQ(m_pProgram->m_bCustomEditorOpen, 1);
        EXPECT_EQ(g_Model.pEditedCustomBlock, FindCustomBlockName(m_pProgram->m_pCustomNames, c.name));
        EXPECT_EQ(CaretLine(g_Model.pCustomBlockEditor), 5);
        char caption[64];
        GetWindowTextA(static_cast<HWND>(g_Model.pCustomBlockEditor), caption, sizeof caption);
        EXPECT_EQ(std::string(caption), std::string("Custom PowerBlock / ") + c.name);
        CloseEditors();
        if (c.trace == 1 && std::strcmp(c.name, "Check") == 0) {
            // What the compiler said: line 7 of the block's label.
            BuildFileSet set;
            ASSERT_EQ(TProgram::GetProgramBuildFiles(set, m_program.c_str()), 0);
            const char* list[] = {set.Files[0], set.Files[1], set.Files[2], ""};
            ASSERT_EQ(Compile("NUL", "", list, 0, 1, 1, 0), QVCPL_E_ARGUMENT);
            char file[128], location[128];
            uint16_t line = 0, locationLine = 0;
            GetErrorLocInfo(file, &line, location, &locationLine);
            EXPECT_STREQ(location, "CalcCheck");
            EXPECT_EQ(locationLine, 7);
        }
    }
}

// What is typed into an open editor before a build is what is compiled, and
// the error in it moves the caret of that same editor.
TEST_F(BuildTest, AnEditTypedIntoAnOpenEditorIsCompiled)
{
    MakeFlowPage("Main");
    MakeCustomCall("Check", "OTrace(\"fine\")\r\n");
    ASSERT_EQ(ZelOpenCustomPB("Check"), 1);
    void* editor = g_Model.pCustomBlockEditor;
    HWND edit = FindWindowExA(static_cast<HWND>(editor), nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "OTrace(\"fine\")\r\nOTrace(\"still\")\r\ngoto Nowhere");
    DialogDriver driver;
    EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 1, 2, 0, nullptr, 1, 0, 0), 1);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Error on line 3 of Custom PowerBlock \"Check\": Undefined label \"Nowhere\"");
    EXPECT_EQ(g_Model.pCustomBlockEditor, editor) << "the open editor is used";
    EXPECT_EQ(CaretLine(editor), 3);
    // Corrected in the editor, the build goes through.
    SetWindowTextA(edit, "OTrace(\"fine\")\r\ngoto UserApp$End");
    EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 1, 2, 0, nullptr, 1, 0, 0), 0);
    EXPECT_EQ(driver.Records().size(), 1u);
    EXPECT_TRUE(Exists(m_folder + "\\app.run"));
}

// With a log stream a failure is one "ERROR: " line and both flags, and no
// box; an error outside the user's texts names the source line.
TEST_F(BuildTest, WithALogAFailureIsOneLineAndBothFlags)
{
    MakeFlowPage("Main");
    MakeCustomCall("Check", "OTrace(1,,2)");
    std::free(m_pProgram->m_pDllProto);
    m_pProgram->m_pDllProto = HeapText("int K(void");
    const std::string logPath = m_folder + "\\build.log";
    {
        std::ofstream log(logPath, std::ios::binary);
        EXPECT_EQ(ZelBuildProgram(m_program.c_str(), 1, 2, 0, &log, 0, 0, 0), 1);
    }
    EXPECT_EQ(ReadAll(logPath), "ERROR: Error on Line 1 of DLL Proto Defn: Parameters are not closed. Edit Now?\n");
    EXPECT_EQ(_appErrorExists, 1);
    EXPECT_EQ(_clbFailure, 1);
    EXPECT_EQ(m_pProgram->m_bDllEditorOpen, 0) << "a batch build opens no editor";
    DeleteFileA(logPath.c_str());

    // The custom PowerBlock's error: logged, and its editor opened all the same.
    std::free(m_pProgram->m_pDllProto);
    m_pProgram->m_pDllProto = nullptr;
    _appErrorExists = _clbFailure = 0;
    std::ostringstream log;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 0, &log, 1, 0, 0), 1);
    EXPECT_EQ(log.str(), "ERROR: Error on line 1 of Custom PowerBlock \"Check\": Empty argument\n");
    EXPECT_EQ(_appErrorExists, 1);
    EXPECT_EQ(m_pProgram->m_bCustomEditorOpen, 1);
    CloseEditors();

    // Elsewhere in the source: the line of the .tsl file. A hand-written
    // source compiled in mode 2 shows it.
    SetCustomText("Check", "OTrace(\"fine\")");
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 1, &log, 0, 0, 0), 0);
    const std::string source = m_folder + "\\app.tsl";
    std::string text = ReadAll(source);
    text.insert(text.find("UserApp$End:"), "UserApp$Extra:\n    goto Nowhere\n\n");
    std::ofstream(source, std::ios::binary) << text;
    int line = 1;
    for (size_t i = 0; i < text.find("    goto Nowhere"); ++i)
        line += text[i] == '\n';
    std::ostringstream second;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 2, &second, 0, 0, 0), 1);
    EXPECT_EQ(second.str(),
              "ERROR: Error @ " + std::to_string(line) + " in the .TSL file: Undefined label \"Nowhere\"\n");
    // Busy end comes before the report, and the status line is cleared.
    const std::vector<WPARAM> codes = Notifications();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<WPARAM>(codes.end() - 3, codes.end()),
              (std::vector<WPARAM>{ZEL_NOTIFY_BUSY_BEGIN, ZEL_NOTIFY_BUSY_END, ZEL_NOTIFY_STATUS_TEXT}));
}

// A value the generator could not form (here the unconnected exits of a
// transfer) fails the compile at its block: the location is the block, not
// its post-call label, and the line is counted from the block's label.
TEST_F(BuildTest, AValueMarkIsReportedAtItsBlocksLine)
{
    MakeFlowPage("Main");
    Create(394, "Operator");
    StartWith("Operator");
    std::ostringstream log;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 0, &log, 0, 0, 0), 1);
    const std::string source = m_folder + "\\app.tsl";
    const std::string text = ReadAll(source);
    const size_t mark = text.find("goto UserApp$!VALUE!");
    ASSERT_NE(mark, std::string::npos);
    int line = 1;
    for (size_t i = 0; i < mark; ++i)
        line += text[i] == '\n';
    EXPECT_EQ(log.str(),
              "ERROR: Error @ " + std::to_string(line) + " in the .TSL file: A value could not be formed (!VALUE!)\n");
    BuildFileSet set;
    ASSERT_EQ(TProgram::GetProgramBuildFiles(set, m_program.c_str()), 0);
    const char* list[] = {set.Files[0], set.Files[1], set.Files[2], ""};
    ASSERT_EQ(Compile("NUL", "", list, 0, 1, 1, 0), QVCPL_E_VALUE);
    char file[128], location[128];
    uint16_t fileLine = 0, locationLine = 0;
    GetErrorLocInfo(file, &fileLine, location, &locationLine);
    EXPECT_EQ(std::string(file), source);
    EXPECT_EQ(fileLine, line);
    EXPECT_STREQ(location, "Operator");
    EXPECT_EQ(locationLine, 6);  // label, name, call, post-call label, event test, first exit, this exit
}

// The error in a custom PowerBlock's text takes no trace line into account
// that the build did not write.
TEST_F(BuildTest, AValueMarkInACustomTextIsItsLine)
{
    MakeFlowPage("Main");
    MakeCustomCall("Check", "OTrace(!VALUE!)");
    std::ostringstream log;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 0, &log, 0, 0, 0), 1);
    EXPECT_EQ(log.str(),
              "ERROR: Error on line 1 of Custom PowerBlock \"Check\": A value could not be formed (!VALUE!)\n");
    CloseEditors();
}

// Every block type the generator writes statements for uses only names the
// include files declare. The blocks are left unset, so the marks of their
// unset values are replaced before the compile; the imported application
// (409) names a library page this program does not have.
TEST_F(BuildTest, EveryGeneratedBlockTypeUsesDeclaredNames)
{
    MakeFlowPage("Main");
    int blocks = 0;
    for (int type = 1; type <= 415; ++type) {
        if (!IsGeneratedBlockType(type) || type == 142 || type == 181 || type == 396 || type == 401 || type == 409)
            continue;
        MakeBlock(("B" + std::to_string(type)).c_str(), type);
        ++blocks;
    }
    EXPECT_GE(blocks, 30);
    std::ostringstream log;
    ASSERT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 1, &log, 1, 0, 0), 0) << log.str();
    const std::string source = m_folder + "\\app.tsl";
    std::string text = ReadAll(source);
    for (size_t at; (at = text.find("UserApp$!VALUE!")) != std::string::npos;)
        text.replace(at, 15, "UserApp$End");
    for (size_t at; (at = text.find("!VALUE!")) != std::string::npos;)
        text.replace(at, 7, "Error");
    std::ofstream(source, std::ios::binary) << text;
    EXPECT_EQ(m_pProgram->Build(m_program.c_str(), 1, 2, 0, 2, &log, 1, 0, 0), 0) << log.str();
}

}  // namespace
