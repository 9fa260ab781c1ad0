// The designer's session services as the tests of the soft framework script
// them: the test program is the designer's module, and each answer is a
// member a test may set; what a test leaves unset answers as the sessionless
// services do (a box that says it is not available).
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qvtest/moduleservices.h"
#include "sessionless/qvsessionless.h"

namespace qvtest {

class ScriptedServices : public ScriptedModuleServices, public QvSessionlessServices {
public:
    // Registers every service of this object, or takes them back.
    void Register()
    {
        ScriptedModuleServices::Register();
        QvSessionlessServices::Register();
    }
    void Unregister()
    {
        ScriptedModuleServices::Unregister();
        QvSessionlessServices::Unregister();
    }

    bool IsOffline() override { return offline; }
    int GetMinPasswordLength() override { return minPasswordLength; }
    int RecordVoiceItem(QvSoftRec* pRecord) override { return Virtual(32000, pRecord); }
    int ImportVoiceItem(QvSoftRec* pRecord) override { return Virtual(32001, pRecord); }
    int ImportFaxItem(QvSoftRec* pRecord) override { return Virtual(32002, pRecord); }
    int RecordFaxConfirmationVoice(QvSoftRec* pRecord) override { return Virtual(32003, pRecord); }
    int ImportFaxConfirmationVoice(QvSoftRec* pRecord) override { return Virtual(32004, pRecord); }
    int RecordSpokenName(QvSoftRec* pRecord) override { return Virtual(32005, pRecord); }
    int ImportSpokenName(QvSoftRec* pRecord) override { return Virtual(32006, pRecord); }
    int DeleteFaxConfirmationVoice(QvSoftRec* pRecord) override { return Virtual(32007, pRecord); }
    // Without a maker the sessionless answer (a box) stands.
    QvSoftRecDataLink* MakeUserApp(const char* lpszName) override
    {
        return makeRecord ? makeRecord(22004) : QvSessionlessServices::MakeUserApp(lpszName);
    }
    QvSoftRecDataLink* MakeVoiceItem() override
    {
        return makeRecord ? makeRecord(22801) : QvSessionlessServices::MakeVoiceItem();
    }
    QvSoftRecDataLink* MakeFaxItem() override { return makeRecord ? makeRecord(22802) : QvSessionlessServices::MakeFaxItem(); }
    QvSoftRecDataLink* MakeResPermItem() override
    {
        return makeRecord ? makeRecord(22807) : QvSessionlessServices::MakeResPermItem();
    }
    void ShowHelp(WORD wHelpId) override { helpIds.push_back(wHelpId); }
    void AttachView(HWND hWnd) override
    {
        viewCalls.push_back("attach");
        QvSessionlessServices::AttachView(hWnd);
    }
    void DetachView(HWND hWnd) override
    {
        viewCalls.push_back("detach");
        QvSessionlessServices::DetachView(hWnd);
    }
    // Without a list source the sessionless answer (a box) stands.
    BOOL GetListData(WORD wListCode, QvFieldValue& rValue) override
    {
        listCodes.push_back(wListCode);
        return listData ? listData(wListCode, rValue) : QvSessionlessServices::GetListData(wListCode, rValue);
    }
    // The chooser's server lists: recorded; the hooks may change the lists.
    void RefreshListData(WORD wListCode) override
    {
        refreshCodes.push_back(wListCode);
        if (refreshList)
            refreshList(wListCode);
    }
    void PumpListData(WORD wListCode, void* pPayload) override
    {
        pumpCalls.push_back({wListCode, pPayload});
        if (pumpList)
            pumpList(wListCode, pPayload);
    }
    // The item services: scripted by the hooks; without them the
    // sessionless answer (a box) stands.
    QvSoftRec* GetActiveUserApp() override
    {
        return activeApp != nullptr ? activeApp : QvSessionlessServices::GetActiveUserApp();
    }
    QvSoftRec* CreateVoiceItemRecord() override
    {
        return createItem ? createItem(22801) : QvSessionlessServices::CreateVoiceItemRecord();
    }
    QvSoftRec* CreateFaxItemRecord() override
    {
        return createItem ? createItem(22802) : QvSessionlessServices::CreateFaxItemRecord();
    }
    int IsVoiceItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) override
    {
        return itemFree ? itemFree(22801, lpszName, nId, rNameFree, rIdFree)
                        : QvSessionlessServices::IsVoiceItemFree(lpszName, nId, rNameFree, rIdFree);
    }
    int IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) override
    {
        return itemRecordFree ? itemRecordFree(22801, pItem, rNameFree, rIdFree)
                              : QvSessionlessServices::IsVoiceItemRecordFree(pItem, rNameFree, rIdFree);
    }
    int IsFaxItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) override
    {
        return itemFree ? itemFree(22802, lpszName, nId, rNameFree, rIdFree)
                        : QvSessionlessServices::IsFaxItemFree(lpszName, nId, rNameFree, rIdFree);
    }
    int IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) override
    {
        return itemRecordFree ? itemRecordFree(22802, pItem, rNameFree, rIdFree)
                              : QvSessionlessServices::IsFaxItemRecordFree(pItem, rNameFree, rIdFree);
    }
    int CopyVoiceItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) override
    {
        copies.push_back({pItem, bFirst, bResetInUse});
        voiceClipEmpty = false;
        clipFromActiveApp = true;
        return 0;
    }
    int CopyFaxItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) override
    {
        copies.push_back({pItem, bFirst, bResetInUse});
        faxClipEmpty = false;
        clipFromActiveApp = true;
        return 0;
    }
    int PasteVoiceItems(QvConflictResolver* pResolver) override
    {
        return paste ? paste(22801, pResolver) : QvSessionlessServices::PasteVoiceItems(pResolver);
    }
    int PasteFaxItems(QvConflictResolver* pResolver) override
    {
        return paste ? paste(22802, pResolver) : QvSessionlessServices::PasteFaxItems(pResolver);
    }
    int CountItemUses(BOOL bFax, int nId) override
    {
        const auto it = itemUses.find(std::make_pair(bFax != FALSE, nId));
        return it != itemUses.end() ? it->second : 0;
    }
    bool IsBlockClipEmpty() override { return blockClipEmpty; }
    bool IsVoiceClipEmpty() override { return voiceClipEmpty; }
    bool IsFaxClipEmpty() override { return faxClipEmpty; }
    bool IsClipFromActiveApp() override { return clipFromActiveApp; }
    QvConflictResolver* MakeConflictResolver() override
    {
        return makeResolver ? makeResolver() : QvSessionlessServices::MakeConflictResolver();
    }

    // The block records' calls, each logged as its name and argument.
    void AddVoiceItemRef(int nId) override { Log("AddVoiceItemRef", nId); }
    void ReleaseVoiceItemRef(int nId) override { Log("ReleaseVoiceItemRef", nId); }
    void AddFaxItemRef(int nId) override { Log("AddFaxItemRef", nId); }
    void ReleaseFaxItemRef(int nId) override { Log("ReleaseFaxItemRef", nId); }
    void AddResPermList(long lListId) override { Log("AddResPermList", lListId); }
    void RemoveResPermList(long lListId) override { Log("RemoveResPermList", lListId); }
    void UpdateResPermUsed() override { blockCalls.push_back("UpdateResPermUsed"); }
    int CopyVoiceItemById(int nId, int, int) override { return Log("CopyVoiceItemById", nId), 0; }
    int CopyFaxItemById(int nId, int, int) override { return Log("CopyFaxItemById", nId), 0; }
    int CopyResPermListById(long lListId, int) override { return Log("CopyResPermListById", lListId), 0; }
    QvSoftRec* GetServerRec(int) override { return serverRec; }
    void ReleaseServerRec() override { blockCalls.push_back("ReleaseServerRec"); }
    int FindResPermList(long lListId) override { return Find(serverLists, lListId); }
    int FindLanguage(long lLanguageId) override { return Find(serverLanguages, lLanguageId); }
    void VerifyLanguageBlocks() override { blockCalls.push_back("VerifyLanguageBlocks"); }

    bool offline = true;
    int minPasswordLength = 0;
    int virtualAnswer = 0;                    // what every virtual value answers
    std::vector<int> virtualCalls;            // the codes asked for, in order
    std::vector<QvSoftRec*> virtualRecords;   // the record given with each
    // The data-linked record for a definition id (22004, 22801, 22802, 22807).
    std::function<QvSoftRecDataLink*(WORD)> makeRecord;
    std::vector<WORD> helpIds;            // the help asked for, in order
    std::vector<const char*> viewCalls;   // "attach" and "detach", in order
    std::vector<WORD> listCodes;          // the list sources asked for
    // Points the value at the list's RECORDSET field; answers TRUE.
    std::function<BOOL(WORD, QvFieldValue&)> listData;
    std::vector<WORD> refreshCodes;                  // RefreshListData calls
    std::vector<std::pair<WORD, void*>> pumpCalls;   // PumpListData calls
    std::function<void(WORD)> refreshList;
    std::function<void(WORD, void*)> pumpList;
    QvSoftRec* activeApp = nullptr;
    std::function<QvSoftRec*(WORD)> createItem;  // by definition id
    std::function<int(WORD, const char*, int, BOOL&, BOOL&)> itemFree;
    std::function<int(WORD, QvSoftRec*, BOOL&, BOOL&)> itemRecordFree;
    struct Copy {
        QvSoftRec* item;
        BOOL first;
        BOOL resetInUse;
    };
    std::vector<Copy> copies;  // copies into the clip, in order
    std::function<int(WORD, QvConflictResolver*)> paste;
    std::function<QvConflictResolver*()> makeResolver;
    bool blockClipEmpty = true;
    bool voiceClipEmpty = true;
    bool faxClipEmpty = true;
    bool clipFromActiveApp = false;
    std::map<std::pair<bool, int>, int> itemUses;  // {fax, ID}: the fields that play it

    std::vector<std::string> blockCalls;  // e.g. "AddVoiceItemRef 5", in order
    QvSoftRec* serverRec = nullptr;       // null: no server record
    std::vector<long> serverLists;        // the list ids the server record holds
    std::vector<long> serverLanguages;    // its language ids

private:
    void Log(const char* what, long n) { blockCalls.push_back(std::string(what) + " " + std::to_string(n)); }
    static int Find(const std::vector<long>& ids, long n)
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == n)
                return static_cast<int>(i);
        return -1;
    }
    int Virtual(int nCode, QvSoftRec* pRecord)
    {
        virtualCalls.push_back(nCode);
        virtualRecords.push_back(pRecord);
        return virtualAnswer;
    }
};

}  // namespace qvtest
