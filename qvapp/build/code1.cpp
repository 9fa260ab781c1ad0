// Builds: the driver as far as this library has its parts. The source is
// generated; the compiler library is not part of this version, so a build
// that asks for a compile says so after the source is written.
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <qvedit/qvedit.h>

#include "app.h"
#include "codegen.h"
#include "errors.h"
#include "notify.h"
#include "state.h"

namespace {

// The source (".tsl") path of a program file path: the same folder and base
// name; empty when the path has no extension, which names no build files.
std::string SourcePathOf(const char* path)
{
    const std::string text = path != nullptr ? path : "";
    const size_t slash = text.find_last_of("\\/:");
    const size_t dot = text.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == text.size())
        return std::string();
    return text.substr(0, dot) + ".tsl";
}

}  // namespace

int TProgram::Build(const char* path, long customerId, long applicationId, int library, int mode, std::ostream* log,
                    int trace, int reserved, int stub)
{
    (void)reserved;  // accepted and ignored
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES | (trace != 0 ? BUILD_FLAG_TRACE : 0), stub);
    const std::string source = SourcePathOf(path);
    if (source.empty()) {
        const std::string text = std::string("The program file \"") + (path != nullptr ? path : "") +
                                 "\" has no extension, so no source file can be named for the build.";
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
        const int result = GenerateProgramSource(source.c_str(), customerId, applicationId, library, log, this);
        if (result != 0) {
            ReportModelText(GenerationFailureText(), MB_ICONEXCLAMATION, log);
            NotifyBusyEnd(this);
            return 1;
        }
    }
    if (mode != 1) {
        NotifyBusyEnd(this);
        ReportNotAvailable(library ? "Compiling a library" : "Compiling a program", log);
        return 1;
    }
    NotifyBusyEnd(this);
    return 0;
}
