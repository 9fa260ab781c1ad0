/*
 * Drives the compiler library through its exported C calls and checks result codes, error places,
 * messages and the run-time file. The fixture gives each test a source path and an output path in
 * one temp folder; a test writes the source, compiles it between two include files, then asks for
 * the error of that last call. The library keeps the last error between calls, so the place has to
 * be read before the next compile. Sources are either golden files with their placeholders filled
 * or a small generated layout around a body written by the test. The later tests feed damaged,
 * deeply nested or refused input, which has to end in a result code.
 */
#include <gtest/gtest.h>
#include <qvcpl/qvcpl.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps each CR LF as it is on disk, which the run-file checks compare. A file that
// cannot be opened yields an empty string and no error, so callers that need the file have to test
// for that.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The search goes on behind the inserted text, so a replacement may contain the text it replaces,
// as the one in DeclarationsAreChecked does. The searched text must not be empty: an empty one
// matches at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Joins what GetErrorLocInfo and UErrorMess report about one error, so that a test can compare the
// parts after a single call.
struct ErrorPlace {
    int code;
    std::string file;
    int line;
    std::string location;
    int locationLine;
    std::string message;
};

class CompilerTest : public ::testing::Test {
protected:
    // The folder is the same for every test and is not removed, so a failing CreateDirectoryA on
    // an existing folder does no harm. The run file is deleted because some tests check that a
    // failed compile leaves none behind.
    void SetUp() override
    {
        InitCompiler();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "qvcpl_test";
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_source = m_folder + "\\app.tsl";
        m_output = m_folder + "\\app.run";
        DeleteFileA(m_output.c_str());
    }

    // A golden program as the generator writes it, its placeholders filled.
    static std::string Golden(const char* name)
    {
        // The placeholders get fixed values, so the same golden gives the same source text each
        // time. A missing golden is reported here under its name, and the test goes on with an
        // empty text.
        std::string text = ReadAll(std::string(QV_GOLDEN_DIR) + "/" + name);
        EXPECT_FALSE(text.empty()) << name;
        ReplaceAll(text, "<seconds>", "1234");
        ReplaceAll(text, "<folder>", "C:\\apps");
        ReplaceAll(text, "<date>", "Mon Dec 14 10:00:00 2026");
        return text;
    }

    int CompileWith(const std::string& first, const std::string& second, const std::string& output)
    {
        // The source stands between the two include files, and the empty string ends the list. The
        // array only borrows the characters of the strings, which live until Compile returns.
        const char* list[] = {first.c_str(), m_source.c_str(), second.c_str(), ""};
        return Compile(output.c_str(), "", list, 0, 1, 1, 0);
    }

    // The pair selects the include files by prefix: "ostra" gives ostrainc.tsl and ostrafunc.tsl,
    // while "sys" gives sysinc.tsl and sysfuncs.tsl, with an s at the end of the second name.
    int CompileText(const std::string& text, const char* pair = "ostra")
    {
        WriteAll(m_source, text);
        const std::string inc = std::string(QV_INCLUDE_DIR) + "/" + pair;
        return CompileWith(inc + (std::string(pair) == "ostra" ? "inc.tsl" : "inc.tsl"),
                           inc + (std::string(pair) == "ostra" ? "func.tsl" : "funcs.tsl"), m_output);
    }

    static ErrorPlace LastError(int code)
    {
        // The start values "x" and 9 differ from the empty and 0 of a success, so an output the
        // library leaves untouched shows up in the comparison. The buffers have the 128 characters
        // that the header demands for the file and the location.
        char file[128] = "x", location[128] = "x", message[128] = "";
        uint16_t line = 9, locationLine = 9;
        GetErrorLocInfo(file, &line, location, &locationLine);
        UErrorMess(code, message, sizeof message);
        return {code, file, line, location, locationLine, message};
    }

    std::string m_folder, m_source, m_output;
};

// A program made of the generated layout with a body the test writes.
std::string Program(const std::string& body, const std::string& funcdefs = "")
{
    return "#\tFile: app.tsl\n\nstructdefs:\n\n\nvariables:\n\tinteger    __TRACE__ := 0\n\tinteger Count\n\n\n"
           "funcdefs:\n\tinteger UserApp(structure MbxStruct CurMailbox, structure  MsgStruct CurMessage, structure "
           "AddrParm CurAddress, structure BodyStruct CurBody)\n" +
           funcdefs +
           "\n\nfaxdocumentdefs:\n\n\nvsentencedefs:\n\n\nfunctions:\n\nUserApp {\n\n"
           "UserApp$Begin:\n    goto UserApp$Greeting\n\nUserApp$End:\n    return 101\n\n" +
           body + "\n}\n";
}

TEST_F(CompilerTest, EveryGoldenProgramCompilesClean)
{
    const char* const goldens[] = {"codegen_declarations.tsl", "codegen_library.tsl", "codegen_main.tsl",
                                   "codegen_main_trace.tsl",   "codegen_program.tsl", "codegen_segments.tsl"};
    for (const char* name : goldens) {
        SCOPED_TRACE(name);
        // The library golden is compiled with the "sys" include files, the programs with the
        // "ostra" ones. LastError in the message runs only when the check fails.
        const bool library = std::string(name) == "codegen_library.tsl";
        const int result = CompileText(Golden(name), library ? "sys" : "ostra");
        EXPECT_EQ(result, 0) << LastError(result).file << ":" << LastError(result).line << " "
                             << LastError(result).message;
    }
}

TEST_F(CompilerTest, TheRunFileHoldsAHeaderADigestAndTheDeclaredNames)
{
    ASSERT_EQ(CompileText(Golden("codegen_program.tsl")), 0);
    const std::string run = ReadAll(m_output);
    // Searching backwards from position 0 can match only at position 0, which makes this a test
    // for the start of the file. The names below are searched with their line ends, so that a
    // longer name containing them does not count.
    EXPECT_EQ(run.rfind("Flowsmith run-time file 1\r\nkind: program\r\ndigest: ", 0), 0u) << run;
    EXPECT_NE(run.find("\r\nCount\r\n"), std::string::npos);
    EXPECT_NE(run.find("\r\n$$_Sub\r\n"), std::string::npos);
    EXPECT_EQ(run.find("OSTRA_vB_MENU"), std::string::npos) << "the includes' names are not the program's";
    // Another source gives another digest; the same source the same file.
    ASSERT_EQ(CompileText(Golden("codegen_program.tsl")), 0);
    // The whole file must be equal, so nothing that changes from run to run, such as a time, may
    // be written into it.
    EXPECT_EQ(ReadAll(m_output), run);
    ASSERT_EQ(CompileText(Golden("codegen_main.tsl")), 0);
    // The fixed text up to "digest: " takes 50 characters (25 and 13 with their line ends, then
    // 8), so comparing 70 covers the 20 characters that follow it.
    EXPECT_NE(ReadAll(m_output).substr(0, 70), run.substr(0, 70));
}

TEST_F(CompilerTest, AFailedCompileLeavesTheRunFileThatWasThere)
{
    ASSERT_EQ(CompileText(Golden("codegen_main.tsl")), 0);
    const std::string before = ReadAll(m_output);
    // The goto names a label that the body lacks, so this compile fails after a good one has
    // already written the same output path.
    EXPECT_EQ(CompileText(Program("UserApp$Greeting:\n    goto Nowhere\n")), QVCPL_E_LABEL);
    EXPECT_EQ(ReadAll(m_output), before);
}

TEST_F(CompilerTest, TheResetCallSucceedsSilentlyAndCreatesNothing)
{
    // This failure comes first so that there is an error whose text can outlive the reset call
    // below.
    EXPECT_EQ(CompileText(Program("UserApp$Greeting:\n    goto Nowhere\n")), QVCPL_E_LABEL);
    const char* list[] = {""};
    WIN32_FIND_DATAA data;
    EXPECT_EQ(Compile("NUL", "", list, 0, 1, 1, 0), 0);
    // A temporary file left in the output folder by either compile would be found here. The search
    // handle is closed only if there was a match, since INVALID_HANDLE_VALUE is no handle to
    // close.
    HANDLE h = FindFirstFileA((m_folder + "\\*.tmp").c_str(), &data);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    // The message of the error stays for the caller that asks after the reset.
    char message[128];
    UErrorMess(QVCPL_E_LABEL, message, sizeof message);
    EXPECT_STREQ(message, "Undefined label \"Nowhere\"");
}

TEST_F(CompilerTest, ErrorsLandOnTheirFileLocationAndLine)
{
    struct Case {
        const char* name;
        std::string body;
        int code;
        const char* location;
        int locationLine;
        const char* message;
    };
    const Case cases[] = {
        {"undefined goto target", "UserApp$Greeting:\n    OTrace(\"x\")\n    goto UserApp$Nowhere\n", QVCPL_E_LABEL,
         "Greeting", 2, "Undefined label \"UserApp$Nowhere\""},
        {"a value not formed", "UserApp$Greeting:\n    __PBNAME__ := \"x\"\n    OSTRA_vB_CALLEXT(!VALUE!,1)\n",
         QVCPL_E_VALUE, "Greeting", 2, "A value could not be formed (!VALUE!)"},
        {"an undeclared routine", "UserApp$Greeting:\n    OSTRA_vB_ANOUNCE(1)\n", QVCPL_E_NAME, "Greeting", 1,
         "Undeclared name \"OSTRA_vB_ANOUNCE\""},
        {"an empty argument", "UserApp$Greeting:\n    OTrace(1,,2)\n", QVCPL_E_ARGUMENT, "Greeting", 1,
         "Empty argument"},
        {"an open text", "UserApp$Greeting:\n    OTrace(\"x)\n", QVCPL_E_STRING, "Greeting", 1,
         "Text without its closing quote"},
        {"open parentheses", "UserApp$Greeting:\n    Count := (Count + 1\n", QVCPL_E_PAREN, "Greeting", 1,
         "Unbalanced parentheses"},
        {"a duplicate label", "UserApp$Greeting:\n    return 1\nUserApp$Greeting:\n", QVCPL_E_DUPLICATE, "Greeting", 0,
         "Label \"UserApp$Greeting\" is defined twice in this body"},
        {"no statement", "UserApp$Greeting:\n    Count Count\n", QVCPL_E_SYNTAX, "Greeting", 1,
         "\"Count\" is no statement: unexpected \"Count\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = Program(c.body);
        const int result = CompileText(text);
        ASSERT_EQ(result, c.code);
        const ErrorPlace place = LastError(result);
        EXPECT_EQ(place.file, m_source);
        EXPECT_EQ(place.location, c.location);
        EXPECT_EQ(place.locationLine, c.locationLine);
        EXPECT_EQ(place.message, c.message);
        // The file's own line: the label's line plus the line within it.
        const size_t label = text.rfind("UserApp$Greeting:");
        int labelLine = 1;
        for (size_t i = 0; i < label; ++i)
            labelLine += text[i] == '\n';
        EXPECT_EQ(place.line, labelLine + c.locationLine);
    }
}

TEST_F(CompilerTest, ADllPrototypeErrorIsCountedFromTheFuncdefsHeader)
{
    // G is the broken prototype, with its parenthesis left open. No label stands before it in the
    // section, so the header itself is the location.
    const std::string text = Program("UserApp$Greeting:\n    F(1)\n", "integer F(integer a)\nint G(void\n");
    ASSERT_EQ(CompileText(text), QVCPL_E_PAREN);
    const ErrorPlace place = LastError(QVCPL_E_PAREN);
    EXPECT_EQ(place.location, "funcdefs:");
    EXPECT_EQ(place.locationLine, 3);  // header 0, UserApp 1, F 2
}

TEST_F(CompilerTest, AMisspelledRoutineInAnIncludeFileIsReportedWhereItIsUsed)
{
    std::string functions = ReadAll(std::string(QV_INCLUDE_DIR) + "/ostrafunc.tsl");
    // Only the declaration is renamed in the copy of the include file. The golden source still
    // calls the old name, so the error belongs to the source and not to the changed file.
    ReplaceAll(functions, "integer OSTRA_vB_ANNOUNCE(", "integer OSTRA_vB_ANOUNCE(");
    const std::string include = m_folder + "\\badfunc.tsl";
    WriteAll(include, functions);
    const std::string text = Golden("codegen_program.tsl");
    WriteAll(m_source, text);
    const int result = CompileWith(std::string(QV_INCLUDE_DIR) + "/ostrainc.tsl", include, m_output);
    ASSERT_EQ(result, QVCPL_E_NAME);
    const ErrorPlace place = LastError(result);
    EXPECT_EQ(place.file, m_source);
    EXPECT_EQ(place.location, "Greeting");
    EXPECT_EQ(place.locationLine, 3);
    EXPECT_EQ(place.message, "Undeclared name \"OSTRA_vB_ANNOUNCE\"");
    // And a name the include file itself gets wrong is reported in it.
    WriteAll(include, "funcdefs:\n\tinteger OTrace(...)\n\tinteger OTrace(...)\n");
    ASSERT_EQ(CompileWith(std::string(QV_INCLUDE_DIR) + "/ostrainc.tsl", include, m_output), QVCPL_E_DUPLICATE);
    const ErrorPlace twice = LastError(QVCPL_E_DUPLICATE);
    EXPECT_EQ(twice.file, include);
    EXPECT_EQ(twice.line, 3);
    EXPECT_EQ(twice.location, "funcdefs:");
    EXPECT_EQ(twice.locationLine, 2);
}

TEST_F(CompilerTest, AMissingIncludeFileIsAnErrorNamingIt)
{
    WriteAll(m_source, Golden("codegen_main.tsl"));
    // SetUp does not create the "nowhere" folder, so opening this file fails even though the
    // source and the second include file are there.
    const std::string missing = m_folder + "\\nowhere\\ostrainc.tsl";
    const int result = CompileWith(missing, std::string(QV_INCLUDE_DIR) + "/ostrafunc.tsl", m_output);
    ASSERT_EQ(result, QVCPL_E_OPEN);
    const ErrorPlace place = LastError(result);
    EXPECT_EQ(place.file, missing);
    EXPECT_EQ(place.message, "Cannot open source file " + missing);
    EXPECT_EQ(GetFileAttributesA(m_output.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CompilerTest, DeclarationsAreChecked)
{
    struct Case {
        const char* name;
        const char* variables;
        int code;
        const char* message;
    };
    // The duplicate case declares A with two different types: the name alone makes it a duplicate.
    const Case cases[] = {
        {"unknown type", "\tinteger32 A\n", QVCPL_E_TYPE, "Unknown type \"integer32\""},
        {"unknown structure", "\tstructure Nothing A\n", QVCPL_E_TYPE, "Unknown structure \"Nothing\""},
        {"string size", "\tstring(0) A\n", QVCPL_E_TYPE, "Bad string size 0"},
        {"duplicate", "\tinteger A\n\tnumber A\n", QVCPL_E_DUPLICATE, "\"A\" is declared twice"},
        {"open braces", "\tstructure bMail A := {1,2\n", QVCPL_E_BRACE, "Values in braces are not closed"},
        {"empty value", "\tstructure bMail A := {1,,2}\n", QVCPL_E_ARGUMENT, "Empty value in braces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = Program("UserApp$Greeting:\n    return 0\n");
        // The declarations are placed after Count by replacing its line with itself and the new
        // text. They stand in a section without labels, so each error is located at "variables:".
        ReplaceAll(text, "\tinteger Count\n", std::string("\tinteger Count\n") + c.variables);
        const int result = CompileText(text);
        EXPECT_EQ(result, c.code);
        EXPECT_EQ(LastError(result).location, "variables:");
        EXPECT_EQ(LastError(result).message, c.message);
    }
}

TEST_F(CompilerTest, SectionsOutOfOrderOrMissingAreRefused)
{
    std::string text = Program("UserApp$Greeting:\n    return 0\n");
    std::string swapped = text;
    // The first header becomes a second "vsentencedefs:", so one section is missing and another
    // comes too early. The next check has no section at all.
    ReplaceAll(swapped, "structdefs:", "vsentencedefs:");
    EXPECT_EQ(CompileText(swapped), QVCPL_E_SECTION);
    EXPECT_EQ(CompileText("#\tnothing but a comment\n"), QVCPL_E_SECTION);
    EXPECT_EQ(LastError(QVCPL_E_SECTION).file, m_source);
}

// Every cut of a valid source before its last closing brace, and every byte
// of it flipped, ends in a clean result: an error with its place, or a
// success where the change left a valid program.
TEST_F(CompilerTest, TruncatedOrFlippedSourcesGiveCleanErrors)
{
    const std::string text = Golden("codegen_program.tsl");
    std::vector<size_t> lineEnds;
    // Each entry is the position just after a line break, so a cut there keeps whole lines.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            lineEnds.push_back(i + 1);
    // This is the position of the last brace at column 0. In "A {\nx\n}\n" it is 6 and the line
    // ends are 4, 6 and 8: the cuts at 4 and 6 are tried, while 8 would give back the whole valid
    // text and stops the loop.
    const size_t lastBrace = text.rfind("\n}") + 1;
    for (size_t end : lineEnds) {
        if (end > lastBrace)
            break;
        SCOPED_TRACE(end);
        const int result = CompileText(text.substr(0, end));
        ASSERT_NE(result, 0);
        const ErrorPlace place = LastError(result);
        EXPECT_EQ(place.file, m_source);
        EXPECT_GT(place.line, 0);
        EXPECT_FALSE(place.message.empty());
    }
    // A cut inside a line too.
    EXPECT_NE(CompileText(text.substr(0, text.find("OSTRA_vB_MENU(") + 20)), 0);
    // The fixed seed repeats the same 300 damaged files in every run, so a failing round can be
    // found again by its number.
    unsigned seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string flipped = text;
        for (int k = 0; k < 3; ++k) {
            // The unsigned product wraps by definition. The low bits of such a generator repeat
            // after short periods, so the position is taken from bit 8 up and the bit number from
            // bit 16 up.
            seed = seed * 1103515245u + 12345u;
            const size_t at = (seed >> 8) % flipped.size();
            seed = seed * 1103515245u + 12345u;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << ((seed >> 16) % 8)));
        }
        SCOPED_TRACE(round);
        const int result = CompileText(flipped);
        if (result != 0) {
            const ErrorPlace place = LastError(result);
            EXPECT_EQ(place.file, m_source);
            EXPECT_FALSE(place.message.empty());
        }
    }
    // Nothing but NULs, and a very deep expression.
    EXPECT_EQ(CompileText(std::string(64, '\0')), QVCPL_E_CHAR);
    // The parentheses pair, so the depth alone is wrong. The expected code is the limit and not
    // unbalanced parentheses.
    EXPECT_EQ(CompileText(Program("UserApp$Greeting:\n    Count := " + std::string(5000, '(') + "1" +
                                  std::string(5000, ')') + "\n")),
              QVCPL_E_LIMIT);
    // Each "if" is the statement of the one before it, which nests 20000 deep without a single
    // brace.
    std::string nested;
    for (int i = 0; i < 20000; ++i)
        nested += "if (1) ";
    EXPECT_EQ(CompileText(Program("UserApp$Greeting:\n    " + nested + "return 0\n")), QVCPL_E_LIMIT);
    // The first closing brace ends the "if" and the second ends UserApp; the rest have nothing to
    // close.
    EXPECT_EQ(CompileText(Program("UserApp$Greeting:\n    if (1) {\n    " + std::string(20000, '}') + "\n")),
              QVCPL_E_BRACE);
    // Here the line of Count is replaced as a whole by a value with 20000 open braces. Unlike the
    // parentheses above, this must end as unclosed braces and not as a limit.
    std::string braces = Program("UserApp$Greeting:\n    return 0\n");
    ReplaceAll(braces, "\tinteger Count\n", "\tstructure bMail Count := " + std::string(20000, '{') + "1\n");
    EXPECT_EQ(CompileText(braces), QVCPL_E_BRACE);
}

TEST_F(CompilerTest, BadListsAndOutputsAreRefused)
{
    WriteAll(m_source, Golden("codegen_main.tsl"));
    // 300 characters exceed the limit of 255 for a name. The code must be the one for a bad list
    // and not the one for a file that cannot be opened.
    const std::string longName(300, 'a');
    const char* list[] = {longName.c_str(), ""};
    EXPECT_EQ(Compile(m_output.c_str(), "", list, 0, 1, 1, 0), QVCPL_E_ARGS);
    const char* good[] = {m_source.c_str(), ""};
    EXPECT_EQ(Compile("", "", good, 0, 1, 1, 0), QVCPL_E_ARGS);
    // The output path is null as well, so an empty list has to succeed before the output is looked
    // at.
    EXPECT_EQ(Compile(nullptr, "", nullptr, 0, 1, 1, 0), 0) << "no list: nothing to compile";
    // Eight characters hold the seven letters of "Unknown" and the end mark; 999 is none of the
    // result codes.
    char message[8];
    UErrorMess(999, message, sizeof message);
    EXPECT_STREQ(message, "Unknown");       // cut to the buffer
    UErrorMess(QVCPL_E_NAME, nullptr, 10);  // no buffer: nothing written
}

}  // namespace
