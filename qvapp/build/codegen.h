// The source generator: writes the current program as one source text of the
// run-time language (the ".tsl" file the compiler library turns into a run-time
// file). codegen.cpp writes the file's layout and declarations, codepage.cpp
// the page functions, their event handling and each block's label lines.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

// printf into a string, for the generator's statements and lines.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

class TProgram;
struct PowerBlockData;
struct StructType;
struct Symbol;

// Bits of the build flags: trace calls, and the block-name lines.
enum { BUILD_FLAG_TRACE = 1, BUILD_FLAG_BLOCK_NAMES = 4 };

// Room the event handler of one page is expanded into.
enum { STATEMENT_BUFFER_SIZE = 16384 };

// Global segments are cut before they pass this many bytes.
enum { GLOBAL_SEGMENT_LIMIT = 59999 };

// The build options word and the stub flag of the library: set at the start
// of every build and by the build options dialog, kept afterwards. A build
// hands its own copy to its generation.
void SetBuildFlags(int buildFlags, int stubFlag);
int GetBuildFlags();
int GetStubFlag();

// One generation of a program's source, made by the build driver and passed
// down to every writer: the program, the flags the build started with, the
// scratch counters of the block statements and the failure it ends with.
class SourceGeneration {
public:
    SourceGeneration(TProgram* pProgram, int buildFlags, int stubFlag)
        : m_pProgram(pProgram), m_buildFlags(buildFlags), m_stubFlag(stubFlag)
    {
    }
    TProgram* Program() const { return m_pProgram; }
    int BuildFlags() const { return m_buildFlags; }
    int StubFlag() const { return m_stubFlag; }
    bool Traces() const { return (m_buildFlags & BUILD_FLAG_TRACE) != 0; }

    // Records the failure the generation returns: the code's message, or the
    // text that explains it; the first one is kept, later ones follow from it.
    int Failed(int code, const std::string& text = std::string());
    // What the generation failed with; "" while it has not failed.
    const char* FailureText() const { return m_failureText.c_str(); }
    void ClearFailure() { m_failureText.clear(); }

    // Scratch counters and the source's base name for the block statements;
    // the scratch declarations and the statements count in the same order.
    void ResetBlockStatementState(const std::string& sourceBaseName)
    {
        mailCounter = mbMinCounter = mbMaxCounter = 0;
        baseName = sourceBaseName;
    }
    int mailCounter = 0;
    int mbMinCounter = 0;
    int mbMaxCounter = 0;
    std::string baseName;

private:
    TProgram* m_pProgram;
    int m_buildFlags;
    int m_stubFlag;
    std::string m_failureText;
};

// Writes the source file of the generation's program. 0, or a model code:
// -156 the file could not be created or a write failed (the file is closed,
// what was written stays), -157 an event handler could not be expanded, -188
// a block whose statements cannot be generated, -100 a value the run-time
// language cannot hold. The text that explains the failure is the
// generation's FailureText(). The page check is off for the whole generation
// and is restored afterwards.
int GenerateProgramSource(const char* sourcePath, long customerId, long applicationId, int library,
                          std::ostream* log, SourceGeneration& gen);

// Global segments keep one counter for as long as the library is loaded;
// this puts it back to the state of a fresh load.
void ResetGlobalSegmentCounter();

// ---- Pieces of the generation ----

// The declared type of a variable (member false) or a structure member.
std::string GetTypeDeclName(int type, int size, bool member, TProgram* pProgram);
// The value layout of a parameter-record type, or null.
const char* GetTypeLayout(int type);
// The text of an initial value into out: false when a text in it holds a
// double quote or a line break, which the run-time language cannot hold.
// Bytes past valueSize read as zero.
bool FormatInitialValue(StructType* pStruct, int type, const void* value, size_t valueSize, std::string& out,
                        const char* layout, bool braces, TProgram* pProgram);

// Writes straight to the source file and remembers the first failure.
class SourceWriter {
public:
    explicit SourceWriter(FILE* file) : m_file(file) {}
    // False once any write failed.
    bool Put(const std::string& text);
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Failed() const { return m_failed; }

private:
    FILE* m_file;
    bool m_failed = false;
};

// The code's model message with the name in place of its "%s".
std::string ModelMessageNaming(int code, const char* name);

// The event dispatcher template of every page function, and its key callback,
// whose argument is an EventTemplateArgument.
extern const char EVENT_TEMPLATE[];
struct EventTemplateArgument {
    const char* prefix;  // the page's label prefix
    bool trace;          // the build traces its blocks
};
int __cdecl EventTemplateKey(void* argument, const char* key, int flag, char* out, int outSize);
// The dispatcher of the page with that prefix into the buffer; 0 or -157.
int ExpandEventHandler(char* buffer, int size, const char* prefix, SourceGeneration& gen);

// "UserApp$" for the page Main, else the page's name and "$".
std::string PagePrefix(const char* pageName);

// The functions of a page tree, in name order; 0 or the first failure.
int WritePageFunctions(Symbol* root, SourceWriter& out, int library, SourceGeneration& gen);
// The blocks of each page by page name, in name order.
typedef std::unordered_map<std::string, std::vector<Symbol*>> PageBlocks;
int WriteUserAppFunction(Symbol* pPage, SourceWriter& out, SourceGeneration& gen, const PageBlocks* pBlocks = nullptr);
// A block's label lines and statements; 0 or a failure code.
int WriteBlockCode(PowerBlockData* pBlock, Symbol* pPage, SourceWriter& out, SourceGeneration& gen);
