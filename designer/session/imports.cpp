// An application's imported applications and used restriction/permission
// lists: rebuilt from the model program at open and sent to the server, the
// list uses counted as Thru-Dial blocks take and release them, and the
// blocks checked against the lists and languages the server offers.
#include <owl/listimp.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "qvlocnam.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "session/qvwinapp.h"
#include "session/resperm.h"
#include "session/sessstr.h"
#include "session/storedarray.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

const int kLanguageSelectType = 403;
const int kThruDialType = 405;
const WORD kThruDialList = 28026;
const WORD kSystemLanguage = 28121;
const short kResPermSymbolType = 21;
// A server record made for a check tells none of its fetches' failures:
// the check tells the one it needs, once.
const int kSilentFilter = 2300;
const int kMostNamedBlocks = 10;

// The names of the program's blocks of a type whose field the check
// refuses, each on a line: at most ten, then "<more blocks>".
template <class Refuses>
std::string RefusedBlocks(Program& rProgram, int nType, WORD wFieldId, Refuses refuses)
{
    std::string text;
    int nNamed = 0;
    for (ListIterator pages(rProgram.GetPages()); pages;) {
        auto& page = static_cast<Page&>(pages++);
        for (ListIterator blocks(page.GetBlocks()); blocks;) {
            auto& block = static_cast<PowerBlock&>(blocks++);
            if (block.GetType() != nType)
                continue;
            QvSoftRecPBV record(block.RecordID(), &block, block.GetHandle(), block.GetType());
            QvFieldValue value(wFieldId, &record);
            if (!refuses(value))
                continue;
            if (nNamed == kMostNamedBlocks) {
                text += QvArgList(IDS_MORE_BLOCKS).GetText();
                return text;
            }
            text += block.GetName();
            text += "\n";
            ++nNamed;
        }
    }
    return text;
}

// The used lists changed in a layer over their field: stored back and the
// record applied, which commits the change to the records and their list
// symbols. A change that answers other than 0 is dropped with that answer.
// Quiet: the counts followed a block's own bookkeeping (a sheet's release
// and retake, the check against the server), which marks nothing.
template <class Change>
int ChangeUses(QvUserApp& rApp, bool bQuiet, Change change)
{
    {
        QvRecArray edit(&QvFieldValue(UA_RESPERM_LISTS, &rApp).AsRecArray());
        if (const int nResult = change(edit))
            return nResult;
        QvFieldValue(UA_RESPERM_LISTS, &rApp).AssignRecArray(edit);
    }
    if (bQuiet)
        rApp.ApplyCountedUses();
    else
        rApp.VerifyAndApply();
    return 0;
}

// A server result other than 0 told: the space codes' own messages, else
// the operation's.
int TellResult(int nResult, UINT nOtherwise)
{
    if (nResult != 0) {
        const UINT nSpace = SpaceMessage(nResult);
        SessionMessage(nSpace != 0 ? nSpace : nOtherwise, QV_SEV_EXCLAMATION, QV_BTN_OK);
    }
    return nResult;
}

// The palette window shows a program's import group as it was when it was
// bound: bound to none and again, it shows the group as it is now.
// The program's imported groups changed through the shell, which has the
// palette let go of the old ones first.
void RemakeGroups(ShellServices* pShell, Program* pProgram, const std::function<void()>& remake)
{
    if (pShell != nullptr)
        RemakePaletteGroups(*pShell, pProgram, remake);
    else
        remake();
}

// As the model records a library's name.
std::string Upper(std::string text)
{
    if (!text.empty())
        ::CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

// ---------------------------------------------------------------- imports

std::string QvUserApp::MakeLibraryName(const char* lpszName, long nId)
{
    const std::string suffix = "." + std::to_string(nId);
    std::string name(lpszName != nullptr ? lpszName : "");
    if (name.size() + suffix.size() >= 32)
        name.resize(suffix.size() < 30 ? 30 - suffix.size() : 0);
    return name + suffix;
}

bool QvUserApp::SplitLibraryName(const char* lpszLibrary, std::string& rName, long& rId)
{
    // The name may hold dots of its own: the ID follows the last one, as the
    // program folder's export files split.
    const std::string library(lpszLibrary != nullptr ? lpszLibrary : "");
    std::string name(library.size() + 1, '\0');
    const bool bId = QvSplitLibraryName(library.c_str(), &name[0], name.size(), &rId) != 0;
    name.resize(std::strlen(name.c_str()));
    rName = name;
    return bId;
}

int QvUserApp::AddImport(QvUserApp& rImport)
{
    if (m_pProgram == nullptr)
        return 1;
    const long nId = rImport.GetInt(UA_ID);
    if (nId == GetInt(UA_ID)) {
        SessionMessage(IDS_IMPORT_OWN_ID, QV_SEV_EXCLAMATION, QV_BTN_OK, std::to_string(nId).c_str());
        return -1;
    }
    if (FindImport(nId) >= 0)
        return -1;
    const std::string library = MakeLibraryName(rImport.GetText(UA_NAME), nId);
    m_pProgram->Activate();
    // The model tells its own failure (8066).
    const char* lpszPage = ZelImportRLL(m_pProgram->GetHandle(), library.c_str(), nullptr);
    if (lpszPage == nullptr)
        return 1;
    const std::string page(lpszPage);
    auto* pRecord = new QvUserApp(m_pShell, "");
    pRecord->SetText(UA_NAME, rImport.GetText(UA_NAME), 0);
    pRecord->SetInt(UA_ID, nId);
    pRecord->SetInt(UA_VOLUME, rImport.GetInt(UA_VOLUME));
    pRecord->VerifyAndApply();
    QvObArray& imports = StoredArray(*this, UA_IMPORTS);
    imports.Add(pRecord);
    if (SendImports(0) != 0) {
        // Refused: neither the application nor the model keeps it.
        imports.RemoveAt(imports.GetSize() - 1);
        delete pRecord;
        ZelRemoveRLL(m_pProgram->GetHandle(), Upper(library).c_str());
        return 1;
    }
    m_pProgram->SetModified();
    Program* pProgram = m_pProgram;
    RemakeGroups(m_pShell, pProgram, [pProgram, &page] { pProgram->AddImportedApplication(page.c_str()); });
    return 0;
}

int QvUserApp::RemoveImport(QvUserApp& rImport)
{
    if (m_pProgram == nullptr)
        return 1;
    const long nId = rImport.GetInt(UA_ID);
    const int nIndex = FindImport(nId);
    // A choice that names no import (its name resolved to another ID) has
    // nothing to remove, and the user is told so.
    if (nIndex < 0) {
        const std::string choice = MakeLibraryName(rImport.GetText(UA_NAME), nId);
        SessionMessage(IDS_IMPORT_NOT_FOUND, QV_SEV_EXCLAMATION, QV_BTN_OK, choice.c_str());
        return 1;
    }
    QvObArray& imports = StoredArray(*this, UA_IMPORTS);
    QvUserApp* pRecord = RecordAt<QvUserApp>(imports, nIndex);
    const std::string library = Upper(MakeLibraryName(pRecord->GetText(UA_NAME), nId));
    m_pProgram->Activate();
    if (ZelRLLInUse(m_pProgram->GetHandle(), library.c_str()) == 1) {
        SessionMessage(IDS_IMPORT_IN_USE, QV_SEV_EXCLAMATION, QV_BTN_OK, library.c_str());
        return -1;
    }
    imports.RemoveAt(nIndex);
    if (SendImports(0) != 0) {
        imports.Add(pRecord);
        return 1;
    }
    delete pRecord;
    ZelRemoveRLL(m_pProgram->GetHandle(), library.c_str());
    Program* pProgram = m_pProgram;
    RemakeGroups(m_pShell, pProgram, [pProgram] { pProgram->RemoveImportedApplication(); });
    m_pProgram->SetModified();
    return 0;
}

int QvUserApp::FindImport(long nId)
{
    QvObArray& imports = StoredArray(*this, UA_IMPORTS);
    for (int i = 0; i < imports.GetSize(); ++i)
        if (QvUserApp* pImport = RecordAt<QvUserApp>(imports, i))
            if (pImport->GetInt(UA_ID) == nId)
                return i;
    return -1;
}

void QvUserApp::LoadImports(QvAppSession& rSession)
{
    QvObArray& imports = StoredArray(*this, UA_IMPORTS);
    DeleteRecords(imports);
    if (m_pProgram == nullptr)
        return;
    // Only what an application dialog or a refresh already fetched names
    // them: nothing is asked of the server here.
    QvServerRec* pServer = rSession.GetCachedServerRec();
    TIListImp<char> names;
    names.OwnsElements(false);  // the model's texts
    ZelGetRLList(m_pProgram->GetHandle(), &names);
    for (TIListIteratorImp<char> it(names); it; it++) {
        std::string name;
        long nId = 0;
        SplitLibraryName(it.Current(), name, nId);
        if (pServer != nullptr) {
            QvObArray& apps = pServer->Array(SR_APPLICATIONS);
            for (int i = 0; i < apps.GetSize(); ++i) {
                QvUserApp* pApp = RecordAt<QvUserApp>(apps, i);
                if (pApp != nullptr && pApp->GetInt(UA_ID) == nId) {
                    name = static_cast<const char*>(pApp->GetText(UA_NAME));
                    break;
                }
            }
        }
        auto* pImport = new QvUserApp(m_pShell, "");
        pImport->SetText(UA_NAME, name.c_str(), 0);
        pImport->SetInt(UA_ID, nId);
        pImport->VerifyAndApply();
        imports.Add(pImport);
    }
    VerifyAndApply();
}

QvImportEntry* QvUserApp::BuildImportArray()
{
    FreeImportArray();
    QvObArray& imports = StoredArray(*this, UA_IMPORTS);
    const int nSize = imports.GetSize();
    m_pAppArray = new (std::nothrow) QvImportEntry[nSize + 1]();
    if (m_pAppArray == nullptr)
        return nullptr;
    int n = 0;
    for (int i = 0; i < nSize; ++i)
        if (QvUserApp* pImport = RecordAt<QvUserApp>(imports, i))
            m_pAppArray[n++] = QvImportEntry{1, static_cast<int32_t>(pImport->GetInt(UA_ID)), 0};
    return m_pAppArray;
}

void QvUserApp::FreeImportArray()
{
    delete[] m_pAppArray;
    m_pAppArray = nullptr;
}

int QvUserApp::SendImports(int nMode)
{
    int nResult = 1;
    QvAppListRecord list = {1, static_cast<int32_t>(GetInt(UA_ID)), 0, 0};
    if (BuildImportArray() != nullptr)
        list.imports = QvRegisterArray(m_pAppArray);
    // Without its array the server would take an empty list: nothing goes.
    if (list.imports != 0) {
        nResult = nMode == 1 ? QvGetDataFromFS(&list) : QvFileImport(&list);
        QvReleaseArray(list.imports);
    }
    FreeImportArray();
    return TellResult(nResult, IDS_IMPORTS_FAILED);
}

// ------------------------------------------------------------- list uses

QvResPermItem* QvUserApp::FindResPermUse(long nListId)
{
    QvObArray& uses = StoredArray(*this, UA_RESPERM_LISTS);
    for (int i = 0; i < uses.GetSize(); ++i) {
        QvResPermItem* pUse = RecordAt<QvResPermItem>(uses, i);
        if (pUse != nullptr && pUse->GetListId() == nListId)
            return pUse;
    }
    return nullptr;
}

int QvUserApp::GetResPermUseCount()
{
    return StoredArray(*this, UA_RESPERM_LISTS).GetSize();
}

void QvUserApp::LoadResPermUses()
{
    QvObArray& uses = StoredArray(*this, UA_RESPERM_LISTS);
    DeleteRecords(uses);
    if (m_pProgram == nullptr)
        return;
    m_pProgram->Activate();
    const int nCount = ZelGetTreeSize(kResPermSymbolType);
    std::vector<ZelHandleType> symbols(static_cast<size_t>(nCount) + 1);
    const int nGot = ZelGetATypeOfSymbols(symbols.data(), kResPermSymbolType, nCount + 1);
    QV_CHECK(nGot == nCount);
    for (int i = 0; i < nGot; ++i) {
        ZelResPermInfo info{};
        if (ZelGetResPermSymbol(symbols[i], &info) != 0 || !info.HasData)
            break;
        if (info.NotInCode)
            continue;
        uses.Add(new QvResPermItem(symbols[i]));
    }
    VerifyAndApply();
}

void QvUserApp::ApplyCountedUses()
{
    struct Counting {
        bool& flag;
        explicit Counting(bool& f) : flag(f) { flag = true; }
        ~Counting() { flag = false; }
    } counting(m_bCountingUses);
    VerifyAndApply();
}

int QvUserApp::AddResPermUse(long nListId, bool bQuiet)
{
    if (nListId < 1)
        return 0;
    if (m_pProgram == nullptr)
        return 1;
    m_pProgram->Activate();
    return ChangeUses(*this, bQuiet, [&](QvRecArray& rEdit) {
        const int i = FindRecordByInt32(RP_LIST_ID, nListId, rEdit);
        if (i >= 0) {
            QvSoftRec* pUse = rEdit.GetAt(i);
            QvFieldValue count(RP_COUNT, pUse);
            count.AssignInt32(count.AsInt32() + 1);
            pUse->VerifyAndApply();
            return 0;
        }
        auto* pUse = new QvResPermItem;
        QvFieldValue(RP_NAME, pUse).AssignText(ResPermName(nListId));
        QvFieldValue(RP_LIST_ID, pUse).AssignInt32(nListId);
        QvFieldValue(RP_COUNT, pUse).AssignInt32(1);
        pUse->VerifyAndApply();
        rEdit.Add(pUse);
        return 0;
    });
}

int QvUserApp::RemoveResPermUse(long nListId, bool bForce, bool bQuiet)
{
    if (nListId < 1)
        return 0;
    if (m_pProgram == nullptr)
        return 1;
    m_pProgram->Activate();
    return ChangeUses(*this, bQuiet, [&](QvRecArray& rEdit) {
        const int i = FindRecordByInt32(RP_LIST_ID, nListId, rEdit);
        if (i < 0)
            return 1;
        QvSoftRec* pUse = rEdit.GetAt(i);
        QvFieldValue count(RP_COUNT, pUse);
        if (count.AsInt32() < 2 || bForce) {
            rEdit.RemoveAt(i);
        } else {
            count.AssignInt32(count.AsInt32() - 1);
            pUse->VerifyAndApply();
        }
        return 0;
    });
}

int QvUserApp::PrepareResPermUses(QvAppSession& rSession)
{
    if (m_pProgram == nullptr)
        return 1;
    // The server's lists afresh.
    rSession.ReleaseServerRec();
    QvServerRec* pServer = rSession.GetServerRec(kSilentFilter);
    // Without them every list would count as unknown: nothing is checked,
    // dropped or sent.
    if (!pServer->HasResPermLists()) {
        SessionMessage(IDS_NO_RESPERM_LIST, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return 1;
    }
    m_pProgram->Activate();
    const std::string text = RefusedBlocks(*m_pProgram, kThruDialType, kThruDialList, [&](QvFieldValue& value) {
        const long nListId = value.AsInt32();
        return nListId != 0 && pServer->FindResPermList(nListId) < 0;
    });
    if (!text.empty())
        SessionMessage(IDS_UNKNOWN_RESPERM, QV_SEV_EXCLAMATION, QV_BTN_OK, text.c_str());

    // The server never receives a list it does not have. Lists it has all
    // leave the program untouched: the open and the save send them without
    // marking it modified.
    ChangeUses(*this, true, [&](QvRecArray& rEdit) {
        int nDropped = 0;
        for (int i = rEdit.GetSize() - 1; i >= 0; --i)
            if (pServer->FindResPermList(QvFieldValue(RP_LIST_ID, rEdit.PeekAt(i)).AsInt32()) < 0) {
                rEdit.RemoveAt(i);
                ++nDropped;
            }
        return nDropped > 0 ? 0 : 1;
    });

    FreeResPermArray();
    QvObArray& uses = StoredArray(*this, UA_RESPERM_LISTS);
    const int nSize = uses.GetSize();
    m_pResPermArray = new (std::nothrow) QvResPermEntry[nSize + 1]();
    if (m_pResPermArray == nullptr) {
        SessionMessage(IDS_OUT_OF_MEMORY, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return 1;
    }
    int n = 0;
    for (int i = 0; i < nSize; ++i)
        if (QvResPermItem* pUse = RecordAt<QvResPermItem>(uses, i))
            m_pResPermArray[n++] =
                QvResPermEntry{static_cast<int32_t>(GetInt(UA_CUSTOMER)), static_cast<int32_t>(GetInt(UA_ID)),
                               static_cast<int32_t>(GetInt(UA_VERSION)), static_cast<int32_t>(pUse->GetListId()),
                               static_cast<int32_t>(pUse->GetCount())};
    return 0;
}

void QvUserApp::FreeResPermArray()
{
    delete[] m_pResPermArray;
    m_pResPermArray = nullptr;
}

int QvUserApp::SendResPermUses(int nMode, QvAppSession& rSession)
{
    int nResult = PrepareResPermUses(rSession);
    if (nResult != 0) {
        FreeResPermArray();
        return nResult;
    }
    const int32_t nId = static_cast<int32_t>(GetInt(UA_ID));
    if (nMode == 1) {
        nResult = QvGetResPermDataFromFS(1, nId, m_pResPermArray);
    } else {
        QvAppListRecord list = {1, nId, 0, QvRegisterArray(m_pResPermArray)};
        nResult = 1;
        if (list.permissions != 0) {
            nResult = QvResPermUsed(1, nId, &list);
            QvReleaseArray(list.permissions);
        }
    }
    FreeResPermArray();
    return TellResult(nResult, IDS_RESPERM_FAILED);
}

void QvUserApp::VerifyLanguageBlocks(QvAppSession& rSession)
{
    if (m_pProgram == nullptr)
        return;
    rSession.ReleaseServerRec();
    QvServerRec* pServer = rSession.GetServerRec(kSilentFilter);
    if (!pServer->HasLanguages()) {
        SessionMessage(IDS_NO_LANGUAGE_LIST, QV_SEV_EXCLAMATION, QV_BTN_OK);
        return;
    }
    m_pProgram->Activate();
    const std::string text =
        RefusedBlocks(*m_pProgram, kLanguageSelectType, kSystemLanguage, [&](QvFieldValue& value) {
            const short nLanguage = value.AsInt16();
            return nLanguage != -1 && pServer->FindLanguage(nLanguage) < 0;
        });
    if (!text.empty())
        SessionMessage(IDS_UNKNOWN_LANGUAGE, QV_SEV_EXCLAMATION, QV_BTN_OK, text.c_str());
}

// ------------------------------------------------- the session's services

int QvWinApp::FileImport()
{
    return ChangeImports(false);
}

int QvWinApp::FileRemoveImport()
{
    return ChangeImports(true);
}

int QvWinApp::ChangeImports(bool bRemove)
{
    QvUserApp* pApp = ActiveAppOrTell(bRemove ? IDS_SELECT_TO_REMOVE_IMPORT : IDS_SELECT_TO_IMPORT);
    if (pApp == nullptr)
        return -1;
    std::unique_ptr<QvServerRec> pChosen(new QvServerRec(-1));
    if (RunApplicationDialog(bRemove ? 14513 : 14510, bRemove ? 11111 : 11110, false, false, true, nullptr,
                             pChosen.get()) == 0)
        return -1;
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    // Each choice on its own: one refused reports itself and the rest go on.
    QvObArray& rChoices = pChosen->Array(SR_APPLICATIONS);
    for (int i = 0; i < rChoices.GetSize(); ++i) {
        auto* pChoice = static_cast<QvUserApp*>(rChoices.GetAt(i));
        QvUserApp choice(&m_shell, "");
        choice.SetIdentity(pChoice->GetText(UA_NAME), pChoice->GetInt(UA_ID), pChoice->GetInt(UA_VOLUME));
        if (bRemove)
            pApp->RemoveImport(choice);
        else
            pApp->AddImport(choice);
    }
    pChosen.reset();
    SetArrowCursor();
    UpdateCommands();
    return 0;
}

// The active application's work between the wait and the arrow cursor, the
// commands refreshed after. Only a block's record asks, around its sheet and
// at its deletion: a block of a local program has no application whose lists
// or languages it could use, so there is nothing to keep and nothing to tell
// (the import messages would name a command the user did not give).
template <class Work>
void QvWinApp::OnActiveApp(Work work)
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        return;
    BusyScope busy(m_shell.Get<HelperShellServices>().GetBusyCount());
    SetWaitCursor();
    work(*pApp);
    SetArrowCursor();
    UpdateCommands();
}

void QvWinApp::AddResPermList(long lListId)
{
    OnActiveApp([&](QvUserApp& rApp) { rApp.AddResPermUse(lListId, true); });
}

void QvWinApp::RemoveResPermList(long lListId)
{
    OnActiveApp([&](QvUserApp& rApp) { rApp.RemoveResPermUse(lListId, false, true); });
}

void QvWinApp::UpdateResPermUsed()
{
    OnActiveApp([&](QvUserApp& rApp) { rApp.SendResPermUses(0, *this); });
}

void QvWinApp::VerifyLanguageBlocks()
{
    OnActiveApp([&](QvUserApp& rApp) { rApp.VerifyLanguageBlocks(*this); });
}

QvSoftRecDataLink* QvWinApp::MakeResPermItem()
{
    return new QvResPermItem;
}
