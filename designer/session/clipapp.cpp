// The session's clip application: what a copy carries from one application
// to another besides the blocks themselves (imported applications, used
// restriction/permission lists, voice and fax items), the five clip flags,
// and the paste of the imports and lists into the active application.
#include <cstdlib>
#include <string>

#include "editor/clipprog.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "records/qvfield.h"
#include "session/itemrec.h"
#include "session/qvwinapp.h"
#include "session/resperm.h"
#include "session/userapp.h"

namespace {

enum { CLIP_BLOCKS = 0, CLIP_VOICE = 1, CLIP_FAX = 2, CLIP_IMPORTS = 3, CLIP_LISTS = 4 };

QvObArray& ArrayOf(QvUserApp& rApp, WORD wFieldId)
{
    auto* pArray = static_cast<QvObArray*>(rApp.GetFieldData(wFieldId));
    QV_CHECK(pArray != nullptr);
    return *pArray;
}

template <class Record>
Record* At(QvObArray& rArray, int nIndex)
{
    return dynamic_cast<Record*>(static_cast<QvSoftRec*>(rArray.GetAt(nIndex)));
}

// An item of the clip's list of that kind by ID (not 0) or else by name.
bool ListHolds(QvUserApp& rClip, bool bFax, int nId, const char* lpszName)
{
    if (nId == 0 && (lpszName == nullptr || lpszName[0] == '\0'))
        return false;
    QvObArray& items = rClip.ItemList(bFax);
    for (int i = 0; i < items.GetSize(); ++i) {
        QvServerItem* pItem = At<QvServerItem>(items, i);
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
    ClearClipFlags();
    if (auto* pClip = dynamic_cast<ClipboardProgram*>(m_shell.GetClipboardProgram()))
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
static QvUserApp& ClipAppFor(std::unique_ptr<QvUserApp>& rClip, UIShellServices& rShell, QvUserApp* pActive)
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
    const std::string library(lpszLibrary != nullptr ? lpszLibrary : "");
    const size_t dot = library.rfind('.');
    const long nId = dot != std::string::npos ? std::atol(library.c_str() + dot + 1) : 0;
    const std::string name = library.substr(0, dot);
    if (rClip.FindImport(nId) >= 0)
        return -1;
    TakeActiveId(rClip, pActive);
    auto* pImport = new QvUserApp(&m_shell, "");
    pImport->SetIdentity(name.c_str(), nId, 0);
    ArrayOf(rClip, UA_IMPORTS).Add(pImport);
    return 0;
}

int QvWinApp::PasteImportedApps()
{
    QvUserApp* pActive = GetActiveUserApp();
    if (!m_clip[CLIP_IMPORTS] || m_pClipUserApp == nullptr || pActive == nullptr)
        return -1;
    QvObArray& imports = ArrayOf(*m_pClipUserApp, UA_IMPORTS);
    for (int i = 0; i < imports.GetSize(); ++i) {
        QvUserApp* pImport = At<QvUserApp>(imports, i);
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
    ArrayOf(rClip, UA_RESPERM_LISTS).Add(pCopy);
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
    QvObArray& uses = ArrayOf(*m_pClipUserApp, UA_RESPERM_LISTS);
    for (int i = 0; i < uses.GetSize(); ++i)
        if (QvResPermItem* pUse = At<QvResPermItem>(uses, i))
            pActive->AddResPermUse(pUse->GetListId());
    pActive->VerifyAndApply();
    pActive->SendResPermUses(0, *this);
    UpdateCommands();
    return 0;
}
