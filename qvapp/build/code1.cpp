// Builds: the driver. It names the build's files, takes the text of open
// editors into the program, writes the source, has the compiler library turn
// it into the run-time file, and reports a compile error where it lies: in
// the DLL prototype text, in a custom PowerBlock's text, or elsewhere in the
// source, opening the editor at the faulty line.
#include <qvcpl/qvcpl.h>
#include <qvedit/qvedit.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "build/buildfiles.h"
#include "build/codegen.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/notify.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/state.h"
#include "qvvif.h"

namespace {

bool CopyName(char* out, const std::string& text)
{
    if (text.size() >= BUILD_NAME_SIZE) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

void FocusEditor(void* editor)
{
    HWND hWnd = static_cast<HWND>(editor);
    if (IsWindow(hWnd)) {
        SetForegroundWindow(hWnd);
        SetFocus(hWnd);
    }
}

// Lines of a stored text: its line ends are LF or CR LF, a lone CR too.
int LineCount(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    int lines = 1;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n' || (*p == '\r' && p[1] != '\n'))
            ++lines;
    }
    return lines;
}

// How many declaration lines the generator wrote after "funcdefs:" before the
// program's DLL prototype text: one for each page. Read from the source that
// was compiled, so that a compile-only build of an older source counts right.
int PageDeclarationLines(const char* sourcePath)
{
    std::ifstream in(sourcePath, std::ios::binary);
    std::string line;
    bool inFuncdefs = false;
    int count = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!inFuncdefs) {
            inFuncdefs = line == "funcdefs:";
            continue;
        }
        if (line.compare(0, 17, "\tinteger UserApp(") == 0 || line.compare(0, 11, "\timport $$_") == 0)
            ++count;
        else
            break;
    }
    return count;
}

}  // namespace

bool HasExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size();
}

bool BuildSourceAndOutput(const char* path, const char* outputExtension, BuildFileSet& set)
{
    const std::string text = path != nullptr ? path : "";
    set.Files[1][0] = '\0';
    set.Output[0] = '\0';
    if (!HasExtension(text))
        return false;
    const std::string stem = text.substr(0, text.find_last_of('.'));
    return CopyName(set.Files[1], stem + ".tsl") && CopyName(set.Output, stem + outputExtension);
}

int TProgram::GetProgramBuildFiles(BuildFileSet& set, const char* path)
{
    std::memset(&set, 0, sizeof set);
    // The registry value carries its trailing backslash; without it the
    // include files are looked for where the compiler runs, and it names the
    // one it cannot open.
    char folder[MAX_PATH] = "";
    GetIncludeDir(folder);
    const bool includes = CopyName(set.Files[0], std::string(folder) + "ostrainc.tsl") &&
                          CopyName(set.Files[2], std::string(folder) + "ostrafunc.tsl");
    return includes && BuildSourceAndOutput(path, ".run", set) ? 0 : 1;
}

int TProgram::GetLibraryBuildFiles(BuildFileSet& set, const char* path)
{
    std::memset(&set, 0, sizeof set);
    std::string folder = "\\zel\\include";
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("PELLOR_INCLUDE", value, sizeof value);
    if (n > 0 && n < sizeof value) {
        folder = value;
        if (folder.back() == '\\')
            folder.pop_back();
    }
    const bool stub = GetStubFlag() != 0;
    const bool includes = CopyName(set.Files[0], folder + (stub ? "\\sysincst.tsl" : "\\sysinc.tsl")) &&
                          CopyName(set.Files[2], folder + (stub ? "\\sysfunst.tsl" : "\\sysfuncs.tsl"));
    return includes && BuildSourceAndOutput(path, ".rll", set) ? 0 : 1;
}

namespace {

void ReportBuildText(const char* text, std::ostream* log)
{
    if (log != nullptr)
        WriteErrorLine(*log, text);
    else
        ShowModelText(text, MB_OK | MB_ICONEXCLAMATION);
}

// The error report of a failed compile. Lines of an editor are 1-based.
void ReportCompileError(TProgram* pProgram, int code, const char* sourcePath, int flags, std::ostream* log)
{
    NotifyBusyEnd(pProgram);
    NotifyStatusText(pProgram, nullptr);
    char file[128] = "", location[128] = "";
    uint16_t line = 0, locationLine = 0;
    GetErrorLocInfo(file, &line, location, &locationLine);
    // The compiler's own reset; it names no file and writes nothing.
    const char* none[] = {""};
    Compile("NUL", "", none, 0, 1, 1, 0);
    char message[128] = "";
    UErrorMess(code, message, sizeof message);
    char text[512];
    const int n = locationLine;

    if (std::strcmp(location, "funcdefs:") == 0) {
        // The generator writes one declaration per page ahead of the DLL text.
        const int dllLine = n - PageDeclarationLines(sourcePath);
        const int dllLines = LineCount(pProgram->m_pDllProto);
        if (dllLine >= 1 && dllLine <= dllLines) {
            std::snprintf(text, sizeof text, "Error on Line %d of DLL Proto Defn: %s. Edit Now?", dllLine, message);
            if (log != nullptr) {
                WriteErrorLine(*log, text);
                return;
            }
            ShowModelText(text, MB_OK | MB_ICONEXCLAMATION);
            if (pProgram->m_bDllEditorOpen && pProgram->m_pDllEditor != nullptr) {
                FocusEditor(pProgram->m_pDllEditor);
                CGotoLine(pProgram->m_pDllEditor, dllLine);
            } else {
                pProgram->OpenDllProtoEditor(dllLine);
            }
            return;
        }
    }

    Symbol* pSymbol = location[0] != '\0' ? FindSymbol(location, TYPE_POWERBLOCK, pProgram) : nullptr;
    PowerBlockData* pBlock = pSymbol != nullptr ? BlockOfSymbol(pSymbol) : nullptr;
    const char* second = pBlock != nullptr && pBlock->FuncType == CUSTOM_BLOCK_TYPE ? GetBlockComment(pBlock) : nullptr;
    CustomBlockName* pCustom =
        second != nullptr && second[0] != '\0' ? FindCustomBlockName(pProgram->m_pCustomNames, second) : nullptr;
    if (pCustom != nullptr) {
        // Ahead of the text the block's label, and the __PBNAME__ and trace
        // lines when their flags are set; the same for every name, "ERROR"
        // too, since the generator writes nothing else for it.
        int d = 0;
        if ((flags & BUILD_FLAG_BLOCK_NAMES) != 0)
            --d;
        if ((flags & BUILD_FLAG_TRACE) != 0)
            --d;
        const int customLine = n + d;
        if (customLine >= 1 && customLine <= LineCount(pCustom->Text)) {
            std::snprintf(text, sizeof text, "Error on line %d of Custom PowerBlock \"%s\": %s", customLine,
                          pCustom->Name, message);
            ReportBuildText(text, log);
            if (pProgram->m_bCustomEditorOpen && g_Model.pCustomBlockEditor != nullptr) {
                FocusEditor(g_Model.pCustomBlockEditor);
                if (g_Model.pEditedCustomBlock == pCustom)
                    CGotoLine(g_Model.pCustomBlockEditor, customLine);
            } else {
                g_Model.pEditedCustomBlock = pCustom;
                pProgram->OpenCustomBlockEditor(customLine);
            }
            return;
        }
    }
    std::snprintf(text, sizeof text, "Error @ %d in the .TSL file: %s", static_cast<int>(line), message);
    ReportBuildText(text, log);
}

}  // namespace

int TProgram::Build(const char* path, long customerId, long applicationId, int library, int mode, std::ostream* log,
                    int trace, int reserved, int stub)
{
    (void)reserved;  // accepted and ignored
    const int flags = BUILD_FLAG_BLOCK_NAMES | (trace != 0 ? BUILD_FLAG_TRACE : 0);
    SetBuildFlags(flags, stub);
    BuildFileSet set;
    const int named = library ? GetLibraryBuildFiles(set, path) : GetProgramBuildFiles(set, path);
    if (named != 0) {
        // A path without an extension names no source; a name that does not
        // fit is refused rather than cut to another file's name.
        const std::string shown = path != nullptr ? path : "";
        const std::string text =
            !HasExtension(shown)
                ? "The program file \"" + shown + "\" has no extension, so no source file can be named for the build."
                : "The build's file names do not fit in " + std::to_string(BUILD_NAME_SIZE - 1) + " characters.";
        ReportModelText(text.c_str(), MB_ICONEXCLAMATION, log);
        return 1;
    }
    // What is typed in an open editor is part of the program being built.
    if (m_bDllEditorOpen && m_pDllEditor != nullptr)
        CUpdateBuffer(m_pDllEditor);
    if (m_bCustomEditorOpen && g_Model.pCustomBlockEditor != nullptr)
        CUpdateBuffer(g_Model.pCustomBlockEditor);
    NotifyBusyBegin(this);
    if (mode != 2) {
        SourceGeneration gen(this, flags, stub);
        const int result = GenerateProgramSource(set.Files[1], customerId, applicationId, library, log, gen);
        if (result != 0) {
            NotifyBusyEnd(this);
            ReportModelText(gen.FailureText(), MB_ICONEXCLAMATION, log);
            return 1;
        }
    }
    if (mode != 1) {
        const char* list[] = {set.Files[0], set.Files[1], set.Files[2], set.Files[3]};
        const int code = Compile(set.Output, "", list, 0, 1, 1, 0);
        if (code != 0) {
            ReportCompileError(this, code, set.Files[1], flags, log);
            return 1;
        }
    }
    NotifyBusyEnd(this);
    return 0;
}
