// The clipboard exports: how the designer drives the model clipboard, step by
// step, for copying and pasting blocks and pages.
#include <owl/listimp.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "app.h"
#include "cutpaste.h"
#include "define.h"
#include "dlgsvc.h"
#include "guard.h"
#include "handles.h"
#include "pbdata.h"
#include "state.h"
#include "zelapi.h"

namespace {

TZelClipboard* Clipboard()
{
    return g_Model.pClipboard;
}

// A name with a page, or any name while the program is on Main, stands as
// given; others are qualified by the current page.
std::string FullName(const char* name, TProgram* pProgram)
{
    if (std::strchr(name, '$') != nullptr || pProgram->m_bOnMain || pProgram->m_pszCurrentPage == nullptr)
        return name;
    return std::string(pProgram->m_pszCurrentPage) + "$" + name;
}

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
    return before;
} catch (...) {
    return ExportFailed(CLIP_EMPTY);
}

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
    const bool fromOtherPage = std::strchr(name, '$') != nullptr &&
                               (page == nullptr || std::strncmp(name, page, std::strlen(page)) != 0);
    if (pClip->CopySymbol(pSymbol, fromOtherPage) != 0)
        return RESULT_NOT_DONE;
    pClip->FixupSymbolPointers(pClip->GetClipProgram());
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE);
}

int __cdecl ZelAddSymToClipboard(const char* name)
try {
    TZelClipboard* pClip = Clipboard();
    TProgram* pProgram = GetCurrentProgram();
    if (pClip == nullptr || pProgram == nullptr || name == nullptr)
        return RESULT_NOT_DONE;
    return pClip->CopyVariableReference(name);
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE);
}

int __cdecl ZelPageToCopy(const char* name, short flag)
try {
    TZelClipboard* pClip = Clipboard();
    if (pClip == nullptr || name == nullptr)
        return 0;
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
    PowerBlockData* pBlock = FindBlockAnywhere(FullName(name, pProgram), pProgram);
    return pBlock != nullptr && pClip->GetCalledPageName(pBlock, buffer, size, pProgram) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelCheckSuperVerBlockForConf(const char* name, char* buffer, int size)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    if (pProgram == nullptr || name == nullptr || buffer == nullptr || size <= 0)
        return 0;
    if (FindSymbolOfTypes(name, AllTypesFilter(), pProgram) == nullptr)
        return 0;
    lstrcpynA(buffer, name, size);
    RunNameConflictsDialog(pProgram->m_pWindow, pProgram, 1, name);
    // The name was kept (no new one came back): nothing to rename.
    if (std::strcmp(buffer, name) == 0)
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
    if (pClip->CollectNameConflicts(nullptr, pProgram) == 0)
        return 0;
    TProgram::DisableSymbolPageCheck off(pProgram);
    return RunNameConflictsDialog(pProgram->m_pWindow, pProgram, 0, nullptr) != IDOK ? 1 : 0;
} catch (...) {
    return ExportFailed(RESULT_NOT_DONE);
}

int __cdecl ZelWhatIsNewName(const char* name, char* buffer, int size)
try {
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (Clipboard() != nullptr && name != nullptr)
        Clipboard()->GetNewName(name, buffer, size);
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
    if (pClip == nullptr || pProgram == nullptr)
        return RESULT_NOT_DONE;
    TProgram::DisableSymbolPageCheck off(pProgram);
    pClip->GetClipProgram()->m_bPageCheck = 0;
    const int result = pClip->Paste(pProgram, applicationId);
    if (result == 0) {
        pClip->PasteParameters(0, parameterMode);
        pClip->FixupSymbolPointers(pProgram);
    }
    return static_cast<short>(result);
} catch (...) {
    return ExportFailed<short>(1);
}

int __cdecl ZelUpdateParmsAfterPaste(int useClipProgram)
try {
    return Clipboard() != nullptr ? Clipboard()->PasteParameters(useClipProgram, 0) : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelDisplayClipboard(void)
try {
    return RunModelDialog(GetCurrentProgram(), "DIALOG_CLIPBOARD");
} catch (...) {
    return ExportFailed(0);
}

}  // extern "C"
