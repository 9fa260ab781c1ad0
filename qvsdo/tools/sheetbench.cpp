// Timing of the block property sheets, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/sheetbench.exe
// Opens and closes each current block type's sheet over its real block of
// the model library, then the Menu's sheet, whose three item pickers list
// the voice items of an application holding 3,000 of them. A thread timer
// presses Cancel once each sheet is up and idle; a message box would be
// cancelled too and is counted.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "benchtools.h"
#include "blockrecord/qvsoftpbv.h"
#include "definitions/qvsoftobj.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "toolblock.h"
#include "toolservices.h"
#include "zelapi.h"

namespace {

using benchtools::Seconds;

// The voice and fax lists are fields of the application record; the three lists below are fields
// of the server record.
const WORD kVoiceList = 25251, kFaxList = 25252;
const WORD kPrompts = 25351, kResPermLists = 25352, kLanguages = 25353;

// The session: an active application and the server's lists; the block
// records' reference calls are counted only.
class BenchServices : public ToolServices {
public:
    void ShowHelp(WORD) override {}
    // Answers with a place, not with rows: rValue is pointed at the record and field that hold the
    // list. Codes 2302 and 2303 lead to the application, the others to the server.
    BOOL GetListData(WORD wListCode, QvFieldValue& rValue) override
    {
        const bool bApp = wListCode == 2302 || wListCode == 2303;
        rValue.SetSoftRec(bApp ? app : server);
        switch (wListCode) {
            case 2302:
                rValue.SetFieldID(kVoiceList);
                return TRUE;
            case 2303:
                rValue.SetFieldID(kFaxList);
                return TRUE;
            case 2311:
                rValue.SetFieldID(kPrompts);
                return TRUE;
            case 2312:
                rValue.SetFieldID(kResPermLists);
                return TRUE;
            case 2313:
                rValue.SetFieldID(kLanguages);
                return TRUE;
        }
        // For an unknown code rValue already names the server record, so the result alone tells
        // whether there is a list.
        return FALSE;
    }
    QvSoftRec* GetActiveUserApp() override { return app; }
    void AddVoiceItemRef(int) override { ++refs; }
    void ReleaseVoiceItemRef(int) override { ++refs; }
    void AddFaxItemRef(int) override { ++refs; }
    void ReleaseFaxItemRef(int) override { ++refs; }
    void AddResPermList(long) override { ++refs; }
    void RemoveResPermList(long) override { ++refs; }
    void UpdateResPermUsed() override {}
    QvSoftRec* GetServerRec(int) override { return server; }
    void ReleaseServerRec() override {}
    // Gives a row index, or -1 when the id is not found. Ids 5 and 4 match the single rows that
    // main puts in the two server lists, hence index 0.
    int FindResPermList(long lListId) override { return lListId == 5 ? 0 : -1; }
    int FindLanguage(long lLanguageId) override { return lLanguageId == 4 ? 0 : -1; }
    void VerifyLanguageBlocks() override {}

    // Both records belong to main, which must set these pointers before the first sheet opens.
    QvSoftRec* app = nullptr;
    QvSoftRec* server = nullptr;
    // Additions and releases both count up, so this is a number of calls and not a balance.
    long refs = 0;
};

// Makes one list row from texts and gives up ownership of it to the caller. A wField2 of 0 means
// the row has a single text, and text2 is then not read. VerifyAndApply comes last so that it
// covers both fields.
QvSoftRec* Row(WORD wDef, WORD wField1, const char* text1, WORD wField2, const char* text2)
{
    QvSoftRec* p = QvSoftRec::CreateRecord(wDef, FALSE).release();
    QvFieldValue(wField1, p).AssignText(text1);
    if (wField2 != 0)
        QvFieldValue(wField2, p).AssignText(text2);
    p->VerifyAndApply();
    return p;
}

// Opens and closes the block's sheet kRuns times; the milliseconds a run.
double TimeSheet(ToolBlock& block, WORD wDef, int nRuns)
{
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    for (int i = 0; i < nRuns; ++i) {
        // Has to be armed before the sheet opens, because the edit call returns only once the
        // sheet is closed. It serves one window, so each run arms it again.
        benchtools::CancelNextDialog();
        QvSoftRecPBV record(wDef, &block, block.handle, block.type);
        record.EditInPropertySheet();
    }
    ::QueryPerformanceCounter(&t1);
    // Seconds to milliseconds, shared among the runs: 0.25 s over 10 runs gives 25 ms.
    return Seconds(t0, t1) * 1000 / nRuns;
}

}  // namespace

int main()
{
    BenchServices services;
    services.Register();
    std::unique_ptr<QvSoftRec> app(QvSoftRec::CreateRecord(22004, FALSE));
    std::unique_ptr<QvSoftRec> server(QvSoftRec::CreateRecord(22803, FALSE));
    services.app = app.get();
    services.server = server.get();
    auto* pVoice = static_cast<QvObArray*>(app->GetFieldData(kVoiceList));
    // Voice item 1, fax item 1 and list 5 are the ids that the blocks are given further down, so
    // their sheets refer to rows that exist.
    pVoice->Add(Row(22801, 25300, "Welcome", 25301, "1"));
    static_cast<QvObArray*>(app->GetFieldData(kFaxList))->Add(Row(22802, 25320, "Price list", 25321, "1"));
    static_cast<QvObArray*>(server->GetFieldData(kPrompts))->Add(Row(22804, 25370, "Please hold", 0, nullptr));
    static_cast<QvObArray*>(server->GetFieldData(kResPermLists))->Add(Row(22805, 25371, "5", 25372, "Staff"));
    static_cast<QvObArray*>(server->GetFieldData(kLanguages))->Add(Row(22806, 25374, "4", 25376, "English"));

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "SheetBench";
    ::RegisterClassA(&wc);
    HWND hWnd =
        ::CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ZelHandleType program = ZelAddProgram(hWnd, 0);
    ZelCreatePage("LIB.App", 1, 0);
    ZelCreatePage("Main", 1, 0);

    const int kRuns = 10;
    ToolBlock* pMenu = nullptr;
    // One slot for each row of the type table. The blocks live until main returns, which keeps
    // pMenu valid for the later Menu runs.
    std::unique_ptr<ToolBlock> blocks[sizeof kToolBlockTypes / sizeof kToolBlockTypes[0]];
    double total = 0;
    for (size_t i = 0; i < sizeof kToolBlockTypes / sizeof kToolBlockTypes[0]; ++i) {
        const auto& t = kToolBlockTypes[i];
        int error = 0;
        const std::string name = "B" + std::to_string(t.type);
        // Type 409 alone is created with a page name, that of the LIB.App page made above.
        const ZelHandleType h = ZelCreatePowerBlock(t.type, name.c_str(), &error, t.type == 409 ? "LIB.App" : nullptr);
        if (h == 0) {
            std::printf("block of type %d refused (%d)\n", t.type, error);
            return 1;
        }
        blocks[i].reset(new ToolBlock(h, t.type));
        {
            // A block in use names an item and a list.
            QvSoftRecPBV record(t.def, blocks[i].get(), h, t.type);
            record.PrepareField(0);
            // The value 1 suits voice and fax fields alike, since each list holds an item with
            // that id.
            for (int n = 0; n < record.GetNbVoiceFaxFields(); ++n) {
                QvFieldValue(record.GetVoiceFaxField(n), &record).AssignInt16(1);
                record.ApplyField(record.GetVoiceFaxField(n));
            }
            for (int n = 0; n < record.GetNbResPermFields(); ++n) {
                QvFieldValue(record.GetResPermField(n), &record).AssignInt32(5);
                record.ApplyField(record.GetResPermField(n));
            }
        }
        // Type 402 is the Menu, whose record definition 23001 is passed to TimeSheet in the last
        // part.
        if (t.type == 402)
            pMenu = blocks[i].get();
        const double ms = TimeSheet(*blocks[i], t.def, kRuns);
        total += ms;
        std::printf("%-32s sheet opened and closed: %6.1f ms a run (%d runs)\n", t.name, ms, kRuns);
    }
    std::printf("all 24 sheets: %.0f ms\n", total);

    // The first pass finds the one item already there and adds nothing. The second fills the list
    // up to 3,000, taking name and id from the size: with one item present, the next is "Voice
    // item 2" with id 2.
    for (int nItems : {1, 3000}) {
        while (pVoice->GetSize() < nItems) {
            const std::string name = "Voice item " + std::to_string(pVoice->GetSize() + 1);
            const std::string id = std::to_string(pVoice->GetSize() + 1);
            pVoice->Add(Row(22801, 25300, name.c_str(), 25301, id.c_str()));
        }
        std::printf("Menu sheet, three pickers over %d voice items: %.1f ms a run (%d runs)\n", nItems,
                    TimeSheet(*pMenu, 23001, kRuns), kRuns);
    }
    // 24 block sheets and 2 Menu passes of 10 runs each make 260 cancelled windows. Any other
    // count is reported but leaves the exit code at 0.
    const int nExpected = (24 + 2) * kRuns;
    if (benchtools::g_nCancelled != nExpected)
        std::printf("%d windows cancelled, %d expected: a message box was shown\n", benchtools::g_nCancelled,
                    nExpected);
    // The program was added with this window, so it is removed while the window still exists.
    ZelRemoveProgram(program);
    ::DestroyWindow(hWnd);
    services.Unregister();
    return 0;
}
