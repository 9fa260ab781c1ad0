// The session's clip application: what a copy carries from one application
// to another besides the blocks themselves (imported applications, used
// restriction/permission lists, voice and fax items), the five clip flags,
// and the paste of the imports and lists into the active application.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "editor/clipprog.h"
#include "editor/editorshell.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "records/qvfield.h"
#include "reader/qvsdoid.h"
#include "records/qvrecarr.h"
#include "session/conflict.h"
#include "session/itemrec.h"
#include "session/linkapi.h"
#include "session/sessstr.h"
#include "session/storedarray.h"
#include "session/svrrec.h"
#include "session/qvwinapp.h"
#include "session/resperm.h"
#include "session/userapp.h"

namespace {

enum { CLIP_BLOCKS = 0, CLIP_VOICE = 1, CLIP_FAX = 2, CLIP_IMPORTS = 3, CLIP_LISTS = 4 };

// An item of the clip's list of that kind by ID (not 0) or else by name.
bool ListHolds(QvUserApp& rClip, bool bFax, int nId, const char* lpszName)
{
    if (nId == 0 && (lpszName == nullptr || lpszName[0] == '\0'))
        return false;
    QvObArray& items = rClip.ItemList(bFax);
    for (int i = 0; i < items.GetSize(); ++i) {
        QvServerItem* pItem = RecordAt<QvServerItem>(items, i);
        if (pItem == nullptr)
            continue;
        if (nId != 0 ? pItem->GetItemId() == nId : pItem->GetItemName().Compare(lpszName) == 0)
            return true;
    }
    return false;
}

}  // namespace

void QvWinApp::ClearClipFlags()
{
    for (bool& flag : m_clip)
        flag = false;
}

void QvWinApp::ClearClip()
{
    m_pClipUserApp.reset();
    m_clipRenumberings.clear();
    ClearClipFlags();
    if (auto* pClip = dynamic_cast<ClipboardProgram*>(m_shell.Get<ProgramWindowServices>().GetClipboardProgram()))
        pClip->Empty();
}

void QvWinApp::SetBlockClip()
{
    ClearClip();
    m_clip[CLIP_BLOCKS] = true;
    UpdateCommands();
}

bool QvWinApp::IsClipFromActiveApp()
{
    const bool bClipped =
        m_clip[CLIP_BLOCKS] || m_clip[CLIP_VOICE] || m_clip[CLIP_FAX] || m_clip[CLIP_IMPORTS];
    QvUserApp* pActive = GetActiveUserApp();
    if (!bClipped || m_pClipUserApp == nullptr || pActive == nullptr)
        return false;
    if (m_bOffline)
        return m_pClipUserApp->GetText(UA_NAME).Compare(pActive->GetText(UA_NAME)) == 0;
    return m_pClipUserApp->GetInt(UA_ID) == pActive->GetInt(UA_ID);
}

bool QvWinApp::FindClipItem(int nMedia, int nId, const char* lpszName)
{
    QV_CHECK(nMedia == -1 || nMedia == ITEM_MEDIA_VOICE || nMedia == ITEM_MEDIA_FAX);
    if (m_pClipUserApp == nullptr)
        return false;
    if (nMedia == -1)
        return ListHolds(*m_pClipUserApp, false, 0, lpszName) || ListHolds(*m_pClipUserApp, true, 0, lpszName);
    return ListHolds(*m_pClipUserApp, nMedia == ITEM_MEDIA_FAX, nId, lpszName);
}

// The clip application, made on first use with the active application's
// name; its "ID" becomes the active application's.
static QvUserApp& ClipAppFor(std::unique_ptr<QvUserApp>& rClip, ShellServices& rShell, QvUserApp* pActive)
{
    if (rClip == nullptr)
        rClip = std::make_unique<QvUserApp>(&rShell, pActive != nullptr ? pActive->GetText(UA_NAME) : "");
    return *rClip;
}

static void TakeActiveId(QvUserApp& rClip, QvUserApp* pActive)
{
    rClip.SetIdentity(rClip.GetText(UA_NAME), pActive != nullptr ? pActive->GetInt(UA_ID) : 0,
                      rClip.GetInt(UA_VOLUME));
}

int QvWinApp::CopyImportedApp(const char* lpszLibrary)
{
    m_clip[CLIP_IMPORTS] = true;
    QvUserApp* pActive = GetActiveUserApp();
    QvUserApp& rClip = ClipAppFor(m_pClipUserApp, m_shell, pActive);
    std::string name;
    long nId = 0;
    QvUserApp::SplitLibraryName(lpszLibrary, name, nId);
    if (rClip.FindImport(nId) >= 0)
        return -1;
    TakeActiveId(rClip, pActive);
    auto* pImport = new QvUserApp(&m_shell, "");
    pImport->SetIdentity(name.c_str(), nId, 0);
    StoredArray(rClip, UA_IMPORTS).Add(pImport);
    return 0;
}

int QvWinApp::PasteImportedApps()
{
    QvUserApp* pActive = GetActiveUserApp();
    if (!m_clip[CLIP_IMPORTS] || m_pClipUserApp == nullptr || pActive == nullptr)
        return -1;
    QvObArray& imports = StoredArray(*m_pClipUserApp, UA_IMPORTS);
    for (int i = 0; i < imports.GetSize(); ++i) {
        QvUserApp* pImport = RecordAt<QvUserApp>(imports, i);
        if (pImport == nullptr)
            continue;
        const long nId = pImport->GetInt(UA_ID);
        if (nId == pActive->GetInt(UA_ID) || pActive->FindImport(nId) >= 0)
            continue;
        QvUserApp copy(&m_shell, "");
        copy.SetIdentity(pImport->GetText(UA_NAME), nId, pImport->GetInt(UA_VOLUME));
        pActive->AddImport(copy);
    }
    UpdateCommands();
    return 0;
}

int QvWinApp::CopyResPermList(QvSoftRec& rRecord, int nReset)
{
    if (nReset == 1)
        ClearClip();
    QvUserApp* pActive = GetActiveUserApp();
    if (pActive == nullptr)
        return -1;
    m_clip[CLIP_LISTS] = true;
    QvUserApp& rClip = ClipAppFor(m_pClipUserApp, m_shell, pActive);
    TakeActiveId(rClip, pActive);
    // Only the copy is marked "Connected": the active application's own
    // record still owns its list symbol.
    auto* pCopy = new QvResPermItem;
    QvFieldValue(RP_NAME, pCopy).AssignText(QvFieldValue(RP_NAME, &rRecord).AsText());
    QvFieldValue(RP_LIST_ID, pCopy).AssignInt32(QvFieldValue(RP_LIST_ID, &rRecord).AsInt32());
    QvFieldValue(RP_COUNT, pCopy).AssignInt32(QvFieldValue(RP_COUNT, &rRecord).AsInt32());
    QvFieldValue(RP_CONNECTED, pCopy).AssignText("Yes");
    pCopy->VerifyAndApply();
    StoredArray(rClip, UA_RESPERM_LISTS).Add(pCopy);
    return 0;
}

int QvWinApp::CopyResPermListById(long lListId, int nFlag)
{
    QvUserApp* pActive = GetActiveUserApp();
    QvResPermItem* pUse = pActive != nullptr ? pActive->FindResPermUse(lListId) : nullptr;
    return pUse != nullptr ? CopyResPermList(*pUse, nFlag) : 0;
}

int QvWinApp::PasteResPermLists()
{
    QvUserApp* pActive = GetActiveUserApp();
    if (!m_clip[CLIP_LISTS] || m_pClipUserApp == nullptr || pActive == nullptr)
        return -1;
    QvObArray& uses = StoredArray(*m_pClipUserApp, UA_RESPERM_LISTS);
    for (int i = 0; i < uses.GetSize(); ++i)
        if (QvResPermItem* pUse = RecordAt<QvResPermItem>(uses, i))
            pActive->AddResPermUse(pUse->GetListId());
    pActive->VerifyAndApply();
    pActive->SendResPermUses(0, *this);
    UpdateCommands();
    return 0;
}

// ---- items ----

int QvWinApp::CopyItemToClip(QvSoftRec* pItem, bool bFax, BOOL bFirst, BOOL bResetInUse)
{
    if (pItem == nullptr)
        return -1;
    if (bFirst)
        ClearClip();
    m_clip[bFax ? CLIP_FAX : CLIP_VOICE] = true;
    QvUserApp* pActive = GetActiveUserApp();
    QvUserApp& rClip = ClipAppFor(m_pClipUserApp, m_shell, pActive);
    TakeActiveId(rClip, pActive);
    const QvItemFields& f = bFax ? kFaxItemFields : kVoiceItemFields;
    // An item that two fields or two copied blocks name is clipped once.
    if (ListHolds(rClip, bFax, QvFieldValue(f.wId, pItem).AsInt32(), nullptr))
        return 0;
    QvServerItem* pCopy = bFax ? static_cast<QvServerItem*>(new QvFaxItem(*this)) : new QvVoiceItem(*this);
    pCopy->Assign(*pItem);
    // The copy is "Connected": it never makes a symbol or a server item.
    QvFieldValue(f.wConnected, pCopy).AssignText("Yes");
    if (bResetInUse && QvFieldValue(f.wInUse, pCopy).AsText().Compare("No") != 0)
        QvFieldValue(f.wInUse, pCopy).AssignText("No");
    pCopy->VerifyAndApply();
    rClip.ItemList(bFax).Add(pCopy);
    // The model's conflict check then sees the item's name at a paste.
    ZelAddSymToClipboard(pCopy->GetItemName());
    return 0;
}

int QvWinApp::CopyVoiceItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse)
{
    return CopyItemToClip(pItem, false, bFirst, bResetInUse);
}

int QvWinApp::CopyFaxItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse)
{
    return CopyItemToClip(pItem, true, bFirst, bResetInUse);
}

int QvWinApp::CopyVoiceItemById(int nId, int nFirst, int nResetInUse)
{
    QvUserApp* pActive = GetActiveUserApp();
    QvServerItem* pItem = pActive != nullptr ? pActive->FindItem(false, nId) : nullptr;
    return pItem != nullptr ? CopyItemToClip(pItem, false, nFirst, nResetInUse) : 0;
}

int QvWinApp::CopyFaxItemById(int nId, int nFirst, int nResetInUse)
{
    QvUserApp* pActive = GetActiveUserApp();
    QvServerItem* pItem = pActive != nullptr ? pActive->FindItem(true, nId) : nullptr;
    return pItem != nullptr ? CopyItemToClip(pItem, true, nFirst, nResetInUse) : 0;
}

// Every block of the clipboard program that names the old item ID names the
// new one: the pasted blocks then carry the item's pasted ID.
static void RenumberClipBlocks(ShellServices& rShell, bool bFax, int nOld, int nNew)
{
    Program* pClip = rShell.Get<ProgramWindowServices>().GetClipboardProgram();
    if (pClip == nullptr)
        return;
    pClip->Activate();
    for (ListIterator pages(pClip->GetPages()); pages;) {
        auto& page = static_cast<Page&>(pages++);
        for (ListIterator blocks(page.GetBlocks()); blocks;) {
            auto& block = static_cast<PowerBlock&>(blocks++);
            if (block.GetHandle() == 0)
                continue;
            QvSoftRecPBV record(block.RecordID(), &block, block.GetHandle(), block.GetType());
            if (bFax)
                record.ReplaceFaxItemID(static_cast<short>(nOld), static_cast<short>(nNew));
            else
                record.ReplaceVoiceItemID(static_cast<short>(nOld), static_cast<short>(nNew));
        }
    }
}

void QvWinApp::RestoreClipBlocks(bool bFax)
{
    bool bRestored = false;
    for (auto it = m_clipRenumberings.rbegin(); it != m_clipRenumberings.rend(); ++it) {
        if (it->bFax != bFax)
            continue;
        RenumberClipBlocks(m_shell, bFax, it->nNew, it->nOld);
        bRestored = true;
    }
    m_clipRenumberings.erase(std::remove_if(m_clipRenumberings.begin(), m_clipRenumberings.end(),
                                            [bFax](const ClipRenumbering& r) { return r.bFax == bFax; }),
                             m_clipRenumberings.end());
    QvUserApp* pActive = GetActiveUserApp();
    if (bRestored && pActive != nullptr && pActive->GetProgram() != nullptr)
        pActive->GetProgram()->Activate();
}

int QvWinApp::PasteItems(QvConflictResolver* pResolver, bool bFax)
{
    // The blocks of an earlier paste's renumbering name the clipped IDs
    // again: this paste decides its own.
    RestoreClipBlocks(bFax);
    if (!m_clip[bFax ? CLIP_FAX : CLIP_VOICE] || m_pClipUserApp == nullptr)
        return -1;
    // Pasted back where they came from, the items are there already.
    if (IsClipFromActiveApp())
        return 0;
    // Without an application in a page window there is nowhere to paste.
    QvUserApp* pActive = GetActiveUserApp();
    if (pActive == nullptr || pActive->GetProgram() == nullptr)
        return -1;
    pActive->GetProgram()->Activate();
    const QvItemFields& f = bFax ? kFaxItemFields : kVoiceItemFields;
    const int nMedia = bFax ? ITEM_MEDIA_FAX : ITEM_MEDIA_VOICE;
    const int nServerMedia = bFax ? MEDIA_FAX_RECORD : MEDIA_VOICE_RECORD;

    // The user's decisions first, for every clipped item.
    struct Planned {
        QvServerItem* pClipped;
        std::unique_ptr<QvServerItem> pNew;
        bool bReplace;
    };
    std::vector<Planned> plan;
    QvObArray& clipped = m_pClipUserApp->ItemList(bFax);
    for (int i = 0; i < clipped.GetSize(); ++i) {
        QvServerItem* pClipped = RecordAt<QvServerItem>(clipped, i);
        if (pClipped == nullptr)
            continue;
        std::unique_ptr<QvServerItem> pNew(bFax ? static_cast<QvServerItem*>(new QvFaxItem(*this))
                                                : new QvVoiceItem(*this));
        pNew->Assign(*pClipped);
        QvFieldValue(f.wPasteMode, pNew.get()).AssignText("Yes");
        QvFieldValue(f.wConnected, pNew.get()).AssignText("No");
        const int nOldId = pClipped->GetItemId();
        const CString oldName = pClipped->GetItemName();
        bool bSkip = false;
        bool bReplace = false;
        for (int n = 0; pResolver != nullptr && n < pResolver->GetCount(); ++n) {
            TClipInfo& rEntry = *pResolver->GetAt(n);
            if (rEntry.SentenceMedia != nMedia || oldName.Compare(rEntry.Name) != 0 ||
                rEntry.SentenceNumber != nOldId)
                continue;
            if (rEntry.UseExisting) {
                bSkip = true;
            } else if (EntryReplace(rEntry)) {
                bReplace = true;
            } else {
                if (rEntry.NewName[0] != '\0')
                    QvFieldValue(f.wName, pNew.get()).AssignText(rEntry.NewName);
                if (EntryNewId(rEntry) > 0) {
                    QvFieldValue(f.wId, pNew.get()).AssignInt32(EntryNewId(rEntry));
                    RenumberClipBlocks(m_shell, bFax, nOldId, EntryNewId(rEntry));
                    m_clipRenumberings.push_back({bFax, nOldId, EntryNewId(rEntry)});
                    pActive->GetProgram()->Activate();
                }
            }
            break;
        }
        if (bSkip)
            continue;
        pNew->VerifyAndApply();
        plan.push_back({pClipped, std::move(pNew), bReplace});
    }

    // The items added first, as an add can be taken back whole; the
    // replaced ones then, each remembered as it was.
    const size_t nFirst = m_pastedItems.size();
    const UINT nAddFailed = bFax ? IDS_ITEM_FAX_ADD_FAILED : IDS_ITEM_VOICE_ADD_FAILED;
    const auto stop = [&](UINT nMessage) {
        if (nMessage != 0)
            SessionMessage(nMessage, QV_SEV_EXCLAMATION, QV_BTN_OK);
        DropPastedItemsFrom(nFirst);
        return 1;
    };
    for (const bool bReplacing : {false, true}) {
        for (Planned& planned : plan) {
            if (planned.bReplace != bReplacing)
                continue;
            QvServerItem* pNew = planned.pNew.get();
            const QvItemRecordFields to = ItemRecordFieldsOf(*pNew);
            QvServerItem* pExisting = pActive->FindItem(bFax, to.nId);
            if (!bReplacing) {
                // An item the application holds under the same name and ID
                // is used as it is (a block may name it twice).
                if (pExisting != nullptr && pExisting->GetItemName().Compare(to.name) == 0)
                    continue;
                // The commit that follows the server's copy refuses a name
                // or an ID the target has already: asked first, the server
                // is never given a record the program would not take, nor
                // one written over.
                BOOL bNameFree = FALSE, bIdFree = FALSE;
                if (bFax)
                    IsFaxItemRecordFree(pNew, bNameFree, bIdFree);
                else
                    IsVoiceItemRecordFree(pNew, bNameFree, bIdFree);
                if (!bNameFree)
                    return stop(bFax ? IDS_SDO_FAXNAMETAKEN : IDS_SDO_VOICENAMETAKEN);
                if (!bIdFree)
                    return stop(bFax ? IDS_SDO_FAXIDTAKEN : IDS_SDO_VOICEIDTAKEN);
            }
            const QvItemRecordFields from = ItemRecordFieldsOf(*planned.pClipped);
            const qvl::QvItemRecord source = MakeItemRecord(from.nId, nServerMedia, from.name, from.description);
            const qvl::QvItemRecord target = MakeItemRecord(to.nId, nServerMedia, to.name, to.description);
            const int nResult = qvl::QvCutCopyPasteItem(0, 1, m_pClipUserApp->GetInt(UA_ID), &source, 1,
                                                       pActive->GetInt(UA_ID), &target);
            if (nResult != 0) {
                // A transfer cut after the server wrote the record leaves it
                // there without an item: it goes, unless the record is one
                // of the target's own items (a Replace writing over it).
                if (pExisting == nullptr)
                    qvl::QvManipulateItem(1, pActive->GetInt(UA_ID), ITEM_DELETE, &target);
                const UINT nSpace = SpaceMessage(nResult);
                return stop(nSpace != 0 ? nSpace : nAddFailed);
            }
            if (bReplacing && pExisting != nullptr) {
                std::shared_ptr<QvServerItem> pBefore(bFax ? static_cast<QvServerItem*>(new QvFaxItem(*this))
                                                           : new QvVoiceItem(*this));
                pBefore->Assign(*pExisting);
                pExisting->Assign(*pNew);
                // Refused, the record has told why.
                if (pExisting->VerifyAndApply() != 1) {
                    pExisting->DiscardChanges();
                    return stop(0);
                }
                m_pastedItems.push_back({bFax, to.nId, pBefore});
            } else {
                // Applied, the application commits the record: its symbol is
                // made, and in paste mode nothing more is sent.
                QvFieldValue items(bFax ? UA_FAX_ITEMS : UA_VOICE_ITEMS, pActive);
                QvRecArray work(&items.AsRecArray());
                work.Add(planned.pNew.release());
                items.AssignRecArray(work);
            }
            pActive->VerifyAndApply();
            // A commit refused (its message shown) leaves the program
            // without the item: the server's new record goes too.
            QvServerItem* pPasted = pActive->FindItem(bFax, to.nId);
            if (pPasted == nullptr || pPasted->GetItemName().Compare(to.name) != 0) {
                if (pExisting == nullptr)
                    qvl::QvManipulateItem(1, pActive->GetInt(UA_ID), ITEM_DELETE, &target);
                return stop(0);
            }
            if (pExisting == nullptr)
                m_pastedItems.push_back({bFax, to.nId, nullptr});
        }
    }
    return 0;
}

void QvWinApp::DropPastedItemsFrom(size_t nFirst)
{
    QvUserApp* pActive = GetActiveUserApp();
    if (pActive == nullptr || pActive->GetProgram() == nullptr) {
        m_pastedItems.resize(std::min(nFirst, m_pastedItems.size()));
        return;
    }
    pActive->GetProgram()->Activate();
    while (m_pastedItems.size() > nFirst) {
        const PastedItem pasted = m_pastedItems.back();
        m_pastedItems.pop_back();
        QvServerItem* pItem = pActive->FindItem(pasted.bFax, pasted.nId);
        if (pItem == nullptr)
            continue;
        if (pasted.pBefore != nullptr) {
            // The record is the application's as before; the server keeps
            // the copied sound, which it cannot give back.
            pItem->Assign(*pasted.pBefore);
            if (pItem->VerifyAndApply() != 1)
                pItem->DiscardChanges();
            continue;
        }
        // Taken out of the list, the record deletes its symbol and the
        // server's item.
        QvFieldValue items(pasted.bFax ? UA_FAX_ITEMS : UA_VOICE_ITEMS, pActive);
        QvRecArray work(&items.AsRecArray());
        for (int i = 0; i < work.GetSize(); ++i) {
            if (QvFieldValue(pasted.bFax ? kFaxItemFields.wId : kVoiceItemFields.wId, work.PeekAt(i)).AsInt32() ==
                pasted.nId) {
                work.RemoveAt(i);
                break;
            }
        }
        items.AssignRecArray(work);
        pActive->VerifyAndApply();
    }
}

void QvWinApp::DropPastedItems()
{
    DropPastedItemsFrom(0);
}

void QvWinApp::KeepPastedItems()
{
    m_pastedItems.clear();
}

int QvWinApp::PasteVoiceItems(QvConflictResolver* pResolver)
{
    return PasteItems(pResolver, false);
}

int QvWinApp::PasteFaxItems(QvConflictResolver* pResolver)
{
    return PasteItems(pResolver, true);
}
