// The program and page exports: programs of open applications, their files
// and builds, and the pages blocks stand on.
#include <bwcc/bwcc.h>
#include <owl/module.h>
#include <owl/window.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <ios>
#include <set>
#include <string>
#include <vector>

#include "clipboard/cutpaste.h"
#include "file/disk.h"
#include "file/invariants.h"
#include "model/app.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/guard.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/prompts.h"
#include "model/state.h"
#include "model/sysvar.h"
#include "model/symtree.h"
#include "exports/exporttarget.h"
#include "zelapi.h"

namespace {

Symbol* PageOf(ZelHandleType hPage)
{
    Symbol* p = static_cast<Symbol*>(ResolveHandle(hPage, ZelHandleKind::Symbol));
    return p != nullptr && (p->Type == TYPE_PAGE || p->Type == TYPE_VERIFY_PAGE) ? p : nullptr;
}

void DeleteProgram(TProgram* pProgram)
{
    // A window object the program was given for a plain window is its own
    // and goes with it; the designer's own window objects are never read
    // here, since they may be gone already.
    delete pProgram;
}

// "Old$rest" becomes "New$rest"; false when the name is not on the old page.
bool Requalified(const char* name, const char* oldPage, const char* newPage, std::string* pResult)
{
    const size_t n = std::strlen(oldPage);
    if (std::strncmp(name, oldPage, n) != 0 || name[n] != '$')
        return false;
    *pResult = std::string(newPage) + (name + n);
    return true;
}

}  // namespace

extern "C" {

ZelHandleType __cdecl ZelAddProgram(HWND hWindow, int clipboard)
try {
    if (clipboard) {
        TProgram* pClip = ExportTarget(1);
        return pClip != nullptr ? pClip->GetHandle() : 0;
    }
    // For a window that is none of this process's window objects (a plain
    // Win32 window) a new alias object is made, which is the program's alone:
    // whose it is is settled here, while the window is known to be alive.
    TWindow* pWindow = g_Model.pModelModule != nullptr ? g_Model.pModelModule->GetParentObject(hWindow) : nullptr;
    const bool bAlias = pWindow != nullptr && pWindow->IsAlias();
    g_Model.hDesignerWindow = hWindow;
    TProgram* pProgram = new (std::nothrow) TProgram(pWindow, hWindow, g_Model.pModelModule, true, bAlias);
    // A program without its structure list or handle could not get its memory.
    if (pProgram == nullptr) {
        if (bAlias)
            delete pWindow;
        ShowModelMessage(ZEL_E_NO_MEMORY);
        return 0;
    }
    if (!pProgram->IsValid()) {
        DeleteProgram(pProgram);
        ShowModelMessage(ZEL_E_NO_MEMORY);
        return 0;
    }
    ResetPromptNumbers();
    return pProgram->GetHandle();
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelRemoveProgram(ZelHandleType hProgram)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    if (pProgram != nullptr && (g_Model.pClipboard == nullptr || pProgram != g_Model.pClipboard->GetClipProgram()))
        DeleteProgram(pProgram);
    return RESULT_OK;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelActivateProgram(ZelHandleType hProgram)
try {
    SetCurrentProgram(hProgram != 0 ? ProgramOfHandle(hProgram) : nullptr);
    return RESULT_OK;
} catch (...) {
    return ExportFailed(0);
}

ZelHandleType __cdecl ZelGetActiveProgram(void)
try {
    TProgram* pProgram = GetCurrentProgram();
    return pProgram != nullptr ? pProgram->GetHandle() : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelReadProgram(FILE* pFile, std::fstream* pStream, short reportMode, std::ofstream* pLog)
{
    TProgram* pProgram = nullptr;
    try {
        pProgram = GetCurrentProgram();
        return ReadProgramInto(pProgram, pFile, pStream, reportMode, pLog);
    } catch (...) {
        // As any failed read: nothing half read stays behind.
        try {
            if (pProgram != nullptr)
                ClearProgram(pProgram);
        } catch (...) {
        }
        return ExportFailed(RESULT_FILE_FAILED, pLog);
    }
}

int __cdecl ZelWriteProgram(FILE* pFile, std::fstream* pStream, short reportMode)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    if (pFile != nullptr && pStream == nullptr) {
        ReportNotAvailable("Writing a program file in the older binary layout");
        return RESULT_FILE_FAILED;
    }
    int result;
    try {
        result = WriteProgramModel(pProgram, pFile, pStream, reportMode);
        // A full disk shows only when the stream's buffer goes out: the
        // save counts as made once the lines have reached the file.
        if (result == 0 && pStream->flush().fail())
            result = ZEL_E_WRITE_FILE;
    } catch (const std::ios_base::failure&) {
        // A stream that throws on failure fails the same way.
        result = ZEL_E_WRITE_FILE;
    }
    if (result == 0 || result == LOAD_STOPPED)
        return result;
    ReportFileError(pProgram, result, nullptr);
    return RESULT_FILE_FAILED;
} catch (...) {
    return ExportFailed(RESULT_FILE_FAILED);
}

int __cdecl ZelBuildProgram(const char* path, long customerId, long applicationId, int mode, std::ofstream* pLog,
                            int trace, int reserved, int stub)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NOT_DONE;
    return pProgram->Build(path, customerId, applicationId, 0, mode, pLog, trace, reserved, stub);
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE, pLog);
}

int __cdecl ZelBuildLibrary(const char* path, int mode, std::ofstream* pLog, int trace, int reserved, int stub)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NOT_DONE;
    return pProgram->Build(path, 0, 0, 1, mode, pLog, trace, reserved, stub);
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE, pLog);
}

int __cdecl ZelCheckProgramInvariants(char* buffer, int size)
try {
    const std::string fault = ProgramInvariantFault(GetCurrentProgram());
    if (buffer != nullptr && size > 0)
        lstrcpynA(buffer, fault.c_str(), size);
    return fault.empty() ? 0 : 1;
} catch (...) {
    return ExportFailed(1);
}

ZelHandleType __cdecl ZelCreatePage(const char* name, int kind, int clipboard)
try {
    if (clipboard && g_Model.pClipboard != nullptr)
        g_Model.pClipboard->AddPageToCopy(name);
    TProgram* pProgram = ExportTarget(clipboard);
    if (pProgram == nullptr || name == nullptr || (kind != 1 && kind != 2))
        return 0;
    const int type = kind == 1 ? TYPE_PAGE : TYPE_VERIFY_PAGE;
    // A new page of the user's takes what a renamed page may be named (a
    // page named after an imported application also its "."): a copy of a
    // page that is there already keeps its name.
    if (!clipboard) {
        if (const int code = CheckNewPageName(name, kind == 1 ? '.' : '_', false, pProgram)) {
            ShowModelMessage(code);
            return 0;
        }
    }
    const int invisible = type == TYPE_PAGE && std::strcmp(name, "Main") == 0 ? 1 : 0;
    Symbol* pPage = nullptr;
    // Adding a visible page announces it.
    if (pProgram->AddSymbol(pPage, name, type, 1, 0, invisible, 0, true, PAGE_ORDINARY) != 0 || pPage == nullptr)
        return 0;
    if (!clipboard)
        pProgram->SetCurrentPage(pPage);
    return HandleOfSymbol(pPage, pProgram);
} catch (...) {
    return ExportFailed(0);
}

void __cdecl ZelRenamePage(ZelHandleType hPage, const char* newName, int kind, int clipboard)
try {
    TProgram* pProgram = ExportTarget(clipboard);
    Symbol* pPage = PageOf(hPage);
    if (pProgram == nullptr || pPage == nullptr || newName == nullptr)
        return;
    if (!PageNameFits(newName)) {
        ShowModelText(PAGE_NAME_TOO_LONG_TEXT, MB_OK | ModelMessageIcon(ZEL_E_NAME_TOO_LONG));
        return;
    }
    const std::string oldName = pPage->Name;
    std::vector<Symbol*> locals;
    CollectSymbolsWithPrefix(locals, (oldName + "$").c_str(), pProgram);
    // The page's own names, each with the name it takes. They are renamed
    // as they are: a name an older file gave them, which the makers would
    // refuse now, stays with its page.
    std::vector<std::pair<Symbol*, std::string>> renames;
    std::string longest;
    for (Symbol* p : locals) {
        std::string renamed;
        if (p->Deleted || !Requalified(p->Name, oldName.c_str(), newName, &renamed))
            continue;
        renames.emplace_back(p, renamed);
        if (renamed.size() > longest.size())
            longest = renamed;
    }
    // One that would no longer fit its symbol or block record would be cut,
    // and lost at the next read.
    if (longest.size() >= SYMBOL_NAME_SIZE) {
        ShowModelText(PageLocalNameTooLongText(newName, longest.c_str()).c_str(),
                      MB_OK | ModelMessageIcon(ZEL_E_NAME_TOO_LONG));
        return;
    }
    // A refused name leaves the page, its blocks and its symbols as they
    // were, and says why; so does a name one of its own names would meet.
    int code = CheckSystemVariableName(newName, pPage->Type, pProgram);
    if (code == 0)
        code = CheckNewPageName(newName, '_', true, pProgram);
    for (size_t i = 0; code == 0 && i < renames.size(); ++i) {
        Symbol** ppRoot = LocateSymbolTree(renames[i].first->Type, pProgram);
        const Symbol* pTaken = ppRoot != nullptr ? FindSymbolNode(*ppRoot, renames[i].second.c_str(), lstrcmpA) : nullptr;
        if (pTaken != nullptr && !pTaken->Deleted)
            code = ZEL_E_NAME_IN_USE;
    }
    if (code != 0) {
        ShowModelMessage(code);
        return;
    }
    // Renamed whole or not at all: a step that fails (memory) takes back
    // the steps before it.
    std::vector<std::pair<Symbol*, std::string>> done;
    std::vector<PowerBlockData*> callers;
    const auto takeBack = [&](int failed) {
        for (PowerBlockData* pCaller : callers)
            SetBlockComment(pCaller, oldName.c_str(), BLOCK_COMMENT_SIZE, pProgram);
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            RenameSymbolNode(it->first, it->second.c_str(), pProgram);
            if (PowerBlockData* pBlock = BlockOfSymbol(it->first))
                lstrcpynA(pBlock->Name, it->first->Name, sizeof pBlock->Name);
        }
        ShowModelMessage(failed);
    };
    code = RenameSymbolNode(pPage, newName, pProgram);
    if (code != 0) {
        ShowModelMessage(code);
        return;
    }
    done.emplace_back(pPage, oldName);
    for (const auto& rename : renames) {
        const std::string was = rename.first->Name;
        code = RenameSymbolNode(rename.first, rename.second.c_str(), pProgram);
        if (code != 0) {
            takeBack(code);
            return;
        }
        done.emplace_back(rename.first, was);
        // A block's record carries its symbol's name.
        if (PowerBlockData* pBlock = rename.first->Type == TYPE_POWERBLOCK ? BlockOfSymbol(rename.first) : nullptr)
            lstrcpynA(pBlock->Name, rename.first->Name, sizeof pBlock->Name);
    }
    // Every call of the page names it by its new name.
    bool failed = false;
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        PowerBlockData* pBlock = p->Deleted || failed ? nullptr : BlockOfSymbol(p);
        const char* second = pBlock != nullptr ? GetBlockComment(pBlock) : nullptr;
        if (second == nullptr || oldName != second)
            return;
        if (!SetBlockComment(pBlock, newName, BLOCK_COMMENT_SIZE, pProgram)) {
            failed = true;
            return;
        }
        callers.push_back(pBlock);
    });
    if (failed) {
        takeBack(ZEL_E_NO_MEMORY);
        return;
    }
    // The current page's name is the page's own: a renamed current page
    // stays current under its new name.
    if (pProgram->m_pCurrentPage == pPage)
        pProgram->SetCurrentPage(pPage);
    NotifyPagesChanged(pProgram, kind);
} catch (...) {
    ExportFailed();
}

void __cdecl ZelRemovePage(ZelHandleType hPage, int clipboard)
try {
    TProgram* pProgram = GetCurrentProgram();
    Symbol* pPage = PageOf(hPage);
    if (clipboard || pProgram == nullptr || pPage == nullptr)
        return;
    // A page still called keeps its symbol and its record.
    if (pPage->RefCnt > 0)
        return;
    RemovePageWithItsSymbols(pPage, pProgram);
    if (pProgram->m_pCurrentPage == pPage)
        pProgram->SetCurrentPage(FindSymbol("Main", TYPE_PAGE, pProgram));
} catch (...) {
    ExportFailed();
}

void __cdecl ZelActivatePage(ZelHandleType hPage)
try {
    TProgram* pProgram = GetCurrentProgram();
    Symbol* pPage = PageOf(hPage);
    if (pProgram != nullptr && pPage != nullptr)
        pProgram->SetCurrentPage(pPage);
} catch (...) {
    ExportFailed();
}

int __cdecl ZelActivateMainPage(void* pDocument)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || pDocument == nullptr)
        return 0;
    const FaxDocument* pFax = static_cast<const FaxDocument*>(pDocument);
    TProgram* pOwner = ProgramOfHandle(pFax->Owner);
    char page[SYMBOL_NAME_SIZE] = "";
    PageOfFaxDocument(pFax, page);
    const char* current = pProgram->m_pszCurrentPage != nullptr ? pProgram->m_pszCurrentPage : "";
    if (pOwner != pProgram || std::strcmp(current, page) != 0)
        NotifyShowPage(pProgram, page, pOwner);
    return 0;
} catch (...) {
    return ExportFailed(0);
}

ZelHandleType __cdecl ZelFindPage(const char* name)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr)
        return 0;
    Symbol* pPage = FindSymbol(name, TYPE_PAGE, pProgram);
    if (pPage == nullptr)
        pPage = FindSymbol(name, TYPE_VERIFY_PAGE, pProgram);
    return pPage != nullptr ? HandleOfSymbol(pPage, pProgram) : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelPageInUse(ZelHandleType hPage)
try {
    Symbol* pPage = PageOf(hPage);
    return pPage != nullptr && pPage->RefCnt > 0 ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelGetPageType(ZelHandleType hProgram, const char* pageName)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    if (pProgram == nullptr || pageName == nullptr)
        return RESULT_FAILED;
    TProgram::DisableSymbolPageCheck off(pProgram);
    Symbol* pPage = FindSymbol(pageName, TYPE_PAGE, pProgram);
    const PageRecord* pRecord = pPage != nullptr ? static_cast<const PageRecord*>(pPage->Variable) : nullptr;
    return pRecord != nullptr ? pRecord->PageType : int{RESULT_FAILED};
} catch (...) {
    return ExportFailed(RESULT_FAILED);
}

int __cdecl ZelSetPageType(ZelHandleType hProgram, const char* pageName, int type)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    if (pProgram == nullptr || pageName == nullptr)
        return RESULT_FAILED;
    TProgram::DisableSymbolPageCheck off(pProgram);
    Symbol* pPage = FindSymbol(pageName, TYPE_PAGE, pProgram);
    PageRecord* pRecord = pPage != nullptr ? static_cast<PageRecord*>(pPage->Variable) : nullptr;
    if (pRecord == nullptr)
        return RESULT_FAILED;
    pRecord->PageType = static_cast<int16_t>(type);
    return type;
} catch (...) {
    return ExportFailed(RESULT_FAILED);
}

int __cdecl ZelGetAllPageNames(const char** pNames, short capacity)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || pNames == nullptr)
        return 0;
    int n = 0;
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_PAGE), [&](Symbol* p) {
        if (n < capacity && !p->Deleted)
            pNames[n++] = p->Name;
    });
    return n;
} catch (...) {
    return ExportFailed(0);
}

}  // extern "C"
