// The clipboard exports: how the designer drives the model clipboard, step by
// step, for copying and pasting blocks and pages.
#include <owl/listimp.h>
#include <owl/window.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clipboard/cutpaste.h"
#include "dialogs/dlgsvc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/guard.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/state.h"
#include "zelapi.h"

namespace {

// Null while the model has no clipboard, so the exports that use it test for that before they
// touch a member.
TZelClipboard* Clipboard()
{
    return g_Model.pClipboard;
}

// A name with a page, or any name while the program is on Main, stands as
// given; others are qualified by the current page.
std::string FullName(const char* name, TProgram* pProgram)
{
    // On page Menu the name Start becomes Menu$Start, while Menu2$Start stays as it is. Name and
    // program are used untested, so callers rule out null first.
    if (std::strchr(name, '$') != nullptr || pProgram->m_bOnMain || pProgram->m_pszCurrentPage == nullptr)
        return name;
    return std::string(pProgram->m_pszCurrentPage) + "$" + name;
}

// A copy that failed says which object it could not copy.
void ReportClipFailure(const char* format, const char* name)
{
    // The 160 characters beyond the name leave room for the sentence around it, and snprintf cuts
    // what still doesn't fit. The format has to hold exactly one %s.
    char text[CLIP_NAME_SIZE + 160];
    std::snprintf(text, sizeof text, format, name);
    ShowModelText(text, MB_OK | MB_ICONEXCLAMATION);
}

// Needs the full name: with the page check off, the page in the name and not the current page
// decides which block is found. Gives null when there is no such symbol.
PowerBlockData* FindBlockAnywhere(const std::string& name, TProgram* pProgram)
{
    TProgram::DisableSymbolPageCheck off(pProgram);
    return BlockOfSymbol(FindSymbol(name.c_str(), TYPE_POWERBLOCK, pProgram));
}

}  // namespace

extern "C" {

int __cdecl ZelSetClipType(int clipType)
try {
    TZelClipboard* pClip = Clipboard();
    if (pClip == nullptr)
        return CLIP_EMPTY;
    const int before = pClip->m_nClipType;
    pClip->m_nClipType = static_cast<int16_t>(clipType);
    // The former type goes back to the caller, who can use it to restore the type later.
    return before;
} catch (...) {
    return ExportFailed(CLIP_EMPTY);
}

// Here 0 asks for blocks and 1 for a page; other values give 0. The answer rests on the
// clipboard's type alone and not on whether it holds any items.
int __cdecl ZelCanIPaste(int what)
try {
    TZelClipboard* pClip = Clipboard();
    if (pClip == nullptr)
        return 0;
    if (what == 0)
        return pClip->m_nClipType == CLIP_POWERBLOCKS ? 1 : 0;
    if (what == 1)
        return pClip->m_nClipType == CLIP_PAGE ? 1 : 0;
    return 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelEmptyClipboard(void)
try {
    return Clipboard() != nullptr ? Clipboard()->Empty() : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelCopyPowerblocks(const char* name)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (pClip == nullptr || pProgram == nullptr || name == nullptr || pClip->GetClipProgram() == nullptr)
        return RESULT_NOT_DONE;
    // Copied names may belong to any page. Unlike the scoped switch used on the current program,
    // this one isn't turned back on here.
    pClip->GetClipProgram()->m_bPageCheck = 0;
    pClip->m_nSourceSerial = pProgram->m_nSerial;
    const std::string full = FullName(name, pProgram);
    Symbol* pSymbol = nullptr;
    {
        TProgram::DisableSymbolPageCheck off(pProgram);
        pSymbol = FindSymbol(full.c_str(), TYPE_POWERBLOCK, pProgram);
    }
    if (pSymbol == nullptr)
        return RESULT_NOT_DONE;
    const char* page = pProgram->m_pszCurrentPage;
    pClip->m_bFromOtherPage = std::strchr(name, '$') != nullptr &&
                              (page == nullptr || std::strncmp(name, page, std::strlen(page)) != 0);
    const int result = pClip->CopySymbol(pSymbol, full.c_str(), pProgram, nullptr, 0);
    pClip->m_bFromOtherPage = false;
    // Done before the result is judged, so that the clipboard's program is also fixed up after a
    // copy that failed.
    pClip->FixupSymbolPointers(pClip->GetClipProgram());
    if (result != 0) {
        ReportClipFailure("The PowerBlock \"%s\" could not be copied to the clipboard.", full.c_str());
        return RESULT_NOT_DONE;
    }
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE);
}

// Works in two ways. If the clipboard's program already has a page of this name, the page's
// parameters are copied from the current program and the page is listed as an item. Any other name
// is parsed as a variable reference and that variable is copied. A page therefore has to be in the
// clipboard's program before this call, or its name is taken for a variable.
int __cdecl ZelAddSymToClipboard(const char* name)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (pClip == nullptr || pProgram == nullptr || name == nullptr || pClip->GetClipProgram() == nullptr)
        return RESULT_NOT_DONE;
    TProgram* pClipProgram = pClip->GetClipProgram();
    Symbol* pPage = FindSymbol(name, TYPE_PAGE, pClipProgram);
    if (pPage == nullptr)
        pPage = FindSymbol(name, TYPE_VERIFY_PAGE, pClipProgram);
    if (pPage != nullptr) {
        // A page brings its parameters along.
        std::vector<Symbol*> locals;
        // With the '$' in the prefix, page Menu doesn't collect the symbols of a page Menu2.
        const std::string prefix = std::string(name) + "$";
        CollectSymbolsWithPrefix(locals, prefix.c_str(), pProgram);
        int result = RESULT_OK;
        for (Symbol* p : locals) {
            if (p->Deleted || p->Scope != 2)
                continue;
            char newName[CLIP_NAME_SIZE];
            pClip->GetNewName(p->Name, newName, sizeof newName, pClipProgram);
            if (pClip->CopySymbol(p, newName, pProgram, pClipProgram, 1) != 0) {
                ReportClipFailure("The variable \"%s\" could not be copied to the clipboard.", p->Name);
                // One failure doesn't end the loop: the other parameters are still copied and the
                // page is still listed, and the result tells that something is missing.
                result = RESULT_NOT_DONE;
            }
        }
        // Keeps the page listed once, however often it is added.
        if (pClip->FindItem(name) == nullptr)
            pClip->AddItem(name, CLIP_KIND_PAGE, 1);
        return result;
    }
    SymbolRef ref{};
    ParseSymbolRef(name, &ref, AllTypesFilter(), nullptr, pProgram);
    if (ref.SymbolPtr == 0) {
        // The parse may have built parts of the reference even though it found no symbol, so they
        // are released on this path too.
        ReleaseSymbolRefParts(&ref);
        return RESULT_NOT_DONE;
    }
    // The copy is what counts: the reference made for it goes again.
    SymbolRef copy{};
    const int result = pClip->CopyVariableReference(&copy, &ref, pProgram, 1);
    // Both references are let go before the result is looked at, so a failed copy releases them as
    // well.
    EmptySlot(&copy, true, pClipProgram);
    ReleaseSymbolRefParts(&ref);
    if (result != 0) {
        ReportClipFailure("\"%s\" could not be copied to the clipboard.", name);
        return RESULT_NOT_DONE;
    }
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE);
}

int __cdecl ZelPageToCopy(const char* name, short flag)
try {
    TZelClipboard* pClip = Clipboard();
    if (pClip == nullptr || name == nullptr)
        return 0;
    // A nonzero flag adds to the pages to copy, while zero replaces the single page name, cut to
    // the size of its field.
    if (flag != 0)
        pClip->AddPageToCopy(name);
    else
        lstrcpynA(pClip->m_szPageName, name, sizeof pClip->m_szPageName);
    return 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelCheckForSuperVerInCopy(const char* name, char* buffer, int size)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    if (pClip == nullptr || pProgram == nullptr || name == nullptr || buffer == nullptr || size <= 0)
        return 0;
    // The name is qualified by the current page first, since the search itself doesn't look at
    // that page.
    PowerBlockData* pBlock = FindBlockAnywhere(FullName(name, pProgram), pProgram);
    return pBlock != nullptr && pClip->GetCalledPageName(pBlock, buffer, size, pProgram) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelCheckSuperVerBlockForConf(const char* name, char* buffer, int size)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    if (pClip == nullptr || pProgram == nullptr || name == nullptr || buffer == nullptr || size <= 0)
        return 0;
    if (pClip->AddConflictIfExists(nullptr, pProgram, name) == 0)
        return 0;
    // The caller's text may be the buffer itself: the name is kept apart.
    const std::string given = name;
    lstrcpynA(buffer, given.c_str(), size);
    // The buffer goes in with the present name and comes back with the one chosen. A result of 1
    // with an empty buffer thus means a conflict whose name was kept, and 0 means that there was
    // no conflict.
    RunNameConflictsDialog(pProgram->DialogParent(), pProgram, 1, buffer, size);
    // The name was kept (no new one came back): nothing to rename.
    if (given == buffer)
        buffer[0] = '\0';
    return 1;
} catch (...) {
    return ExportFailed(0);
}

ZelHandleType __cdecl ZelSetupPasteSuperVerBlock(int mode)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return 0;
    pProgram->m_nPastePageMode = mode;
    return pProgram->GetHandle();
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelGetAllNameConflicts(TIListImp<TClipInfo>* pList)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (pClip == nullptr || pProgram == nullptr)
        return 0;
    return pClip->CollectNameConflicts(pList, pProgram);
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelResolveNameConflicts(void)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (pClip == nullptr || pProgram == nullptr)
        return 0;
    {
        // This list only answers whether there is a conflict and is gone before the dialog runs.
        TIListImp<TClipInfo> conflicts;
        if (pClip->CollectNameConflicts(&conflicts, pProgram) == 0)
            return 0;
    }
    TProgram::DisableSymbolPageCheck off(pProgram);
    pClip->GetClipProgram()->m_bPageCheck = 0;
    // The result is 1 when the dialog was left without OK. 0 stands both for no conflict and for a
    // confirmed dialog.
    return RunNameConflictsDialog(pProgram->DialogParent(), pProgram, 0, nullptr, 0) != IDOK ? 1 : 0;
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE);
}

int __cdecl ZelWhatIsNewName(const char* name, char* buffer, int size)
try {
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    TProgram* pProgram = GetCurrentProgram();
    if (Clipboard() == nullptr || name == nullptr || pProgram == nullptr)
        return 0;
    const std::string given = name;
    TClipInfo* pItem = Clipboard()->GetNewName(given.c_str(), buffer, size, pProgram);
    // An item that is not to be copied shows as an empty name. The function returns 0 either way,
    // so the buffer alone carries the answer.
    if (pItem != nullptr && pItem->DontCopy)
        buffer[0] = '\0';
    return 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelIsSuperBeingPasted(const char* pageName)
try {
    return Clipboard() != nullptr && pageName != nullptr && Clipboard()->IsPageSelected(pageName) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

short __cdecl ZelPastePowerblocks(int parameterMode, long applicationId)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (pClip == nullptr || pProgram == nullptr || pClip->GetClipProgram() == nullptr)
        return RESULT_NOT_DONE;
    TProgram::DisableSymbolPageCheck off(pProgram);
    pClip->GetClipProgram()->m_bPageCheck = 0;
    const int result = pClip->Paste(pProgram, applicationId);
    // A paste that failed has taken back what it made: nothing is finished.
    if (result != 0) {
        if (pClip->FailedItem()[0] != '\0')
            ReportClipFailure("The clipboard item \"%s\" could not be pasted. Nothing was pasted.", pClip->FailedItem());
        return static_cast<short>(result);
    }
    // The order counts: the parameters come after the items, the pointers are fixed up once both
    // are in the program, and only then are the blocks checked again, so that they are judged with
    // their references in place.
    pClip->PasteParameters(pProgram, parameterMode);
    pClip->FixupSymbolPointers(pProgram);
    RecheckBlocksAfterPaste(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pProgram);
    return static_cast<short>(result);
} catch (...) {
    return ExportFailed<short>(1);
}

int __cdecl ZelUpdateParmsAfterPaste(int useClipProgram)
try {
    TZelClipboard* pClip = Clipboard();
    if (pClip == nullptr)
        return 0;
    // Only the value 1 picks the clipboard's program; any other value means the current one.
    return pClip->PasteParameters(useClipProgram == 1 ? pClip->GetClipProgram() : GetCurrentProgram(), 0);
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelDisplayClipboard(void)
try {
    TProgram* pProgram = GetCurrentProgram();
    // Without a program there is no dialog parent to ask for, so the designer's own window takes
    // its place.
    return RunClipContentsDialog(pProgram != nullptr ? pProgram->DialogParent()
                                                     : TWindow::GetWindowPtr(g_Model.hDesignerWindow));
} catch (...) {
    return ExportFailed(0);
}

}  // extern "C"
