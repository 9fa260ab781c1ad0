// QvSessionlessServices: the session services of the soft framework where no
// designer session runs: each says in a box (its text from the string table)
// that it is not available and answers nothing done; the session is offline
// with no minimum password length, the clip is empty, the server view only
// remembers its window, and records are edited in the framework's own soft
// dialogs and sheets. The definition tools run with it, and the tests'
// scripted session falls back to it. The designer's session implements the
// interfaces itself.
#pragma once

#include "blockrecord/qvpbvsrv.h"
#include "controls/qvitmsrv.h"
#include "controls/qvlstsrv.h"
#include "definitions/qvvalsrv.h"
#include "notifier/qvdlgsrv.h"
#include "records/qvrecsrv.h"

class QvSessionlessServices : public QvVirtualValueServices,
                              public QvRecordServices,
                              public QvDialogServices,
                              public QvListServices,
                              public QvItemServices,
                              public QvBlockRecordServices {
public:
    // Registers this object for each of the interfaces, or takes it back.
    void Register();
    void Unregister();

    int RecordVoiceItem(QvSoftRec* pRecord) override;
    int ImportVoiceItem(QvSoftRec* pRecord) override;
    int ImportFaxItem(QvSoftRec* pRecord) override;
    int RecordFaxConfirmationVoice(QvSoftRec* pRecord) override;
    int ImportFaxConfirmationVoice(QvSoftRec* pRecord) override;
    int RecordSpokenName(QvSoftRec* pRecord) override;
    int ImportSpokenName(QvSoftRec* pRecord) override;
    int DeleteFaxConfirmationVoice(QvSoftRec* pRecord) override;

    bool IsOffline() override;
    int GetMinPasswordLength() override;
    QvSoftRecDataLink* MakeUserApp(const char* lpszName) override;
    QvSoftRecDataLink* MakeVoiceItem() override;
    QvSoftRecDataLink* MakeFaxItem() override;
    QvSoftRecDataLink* MakeResPermItem() override;
    int EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId) override;
    int EditInPropertySheet(QvSoftRec& rRecord) override;

    void ShowHelp(WORD wHelpId) override;
    void AttachView(HWND hWnd) override;
    void DetachView(HWND hWnd) override;
    bool HasAttachedView() override;

    BOOL GetListData(WORD wListCode, QvFieldValue& rValue) override;
    void RefreshListData(WORD wListCode) override;
    void PumpListData(WORD wListCode, void* pPayload) override;

    QvSoftRec* GetActiveUserApp() override;
    QvSoftRec* CreateVoiceItemRecord() override;
    QvSoftRec* CreateFaxItemRecord() override;
    int IsVoiceItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) override;
    int IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) override;
    int IsFaxItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) override;
    int IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) override;
    int CopyVoiceItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) override;
    int CopyFaxItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) override;
    int PasteVoiceItems(QvConflictResolver* pResolver) override;
    int PasteFaxItems(QvConflictResolver* pResolver) override;
    int CountItemUses(BOOL bFax, int nId) override;
    bool IsBlockClipEmpty() override;
    bool IsVoiceClipEmpty() override;
    bool IsFaxClipEmpty() override;
    bool IsClipFromActiveApp() override;
    QvConflictResolver* MakeConflictResolver() override;

    void AddVoiceItemRef(int nId) override;
    void ReleaseVoiceItemRef(int nId) override;
    void AddFaxItemRef(int nId) override;
    void ReleaseFaxItemRef(int nId) override;
    void AddResPermList(long lListId) override;
    void RemoveResPermList(long lListId) override;
    void UpdateResPermUsed() override;
    int CopyVoiceItemById(int nId, int nFirst, int nResetInUse) override;
    int CopyFaxItemById(int nId, int nFirst, int nResetInUse) override;
    int CopyResPermListById(long lListId, int nFlag) override;
    QvSoftRec* GetServerRec(int nFilter) override;
    void ReleaseServerRec() override;
    int FindResPermList(long lListId) override;
    int FindLanguage(long lLanguageId) override;
    void VerifyLanguageBlocks() override;

private:
    void SetAll(QvSessionlessServices* pServices);

    HWND m_hAttachedView = nullptr;
};
