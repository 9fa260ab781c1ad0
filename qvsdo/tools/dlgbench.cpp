// Timing of soft dialogs and sheets, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/dlgbench.exe
// Opens and closes the tests' two-page sheet, its definitions loaded afresh
// each time, then the tests' soft dialog whose prompt combo box lists 3,000
// records. A thread timer presses Cancel once each window is up and idle.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "benchtools.h"
#include "definitions/qvsoftobj.h"
#include "dialogs/qvsoftdlg.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "sdtestid.h"
#include "toolservices.h"

namespace {

using benchtools::Seconds;

class BenchServices : public ToolServices {
public:
    void ShowHelp(WORD) override {}
    // The dialog's name edit asks for this one on every change.
    int ImportVoiceItem(QvSoftRec*) override { return 0; }
    BOOL GetListData(WORD wListCode, QvFieldValue& rValue) override
    {
        rValue.SetSoftRec(lists);
        rValue.SetFieldID(wListCode == 2311 ? SDT_F_PROMPTS : SDT_F_LANGS);
        return TRUE;
    }
    QvSoftRec* lists = nullptr;
};

QvSoftRec* Row(const char* name, long key)
{
    QvSoftRec* p = QvSoftRec::CreateRecord(SDT_ROWREC, FALSE).release();
    QvFieldValue(SDT_F_NAME, p).AssignText(name);
    QvFieldValue(SDT_F_KEY, p).AssignInt32(key);
    p->VerifyAndApply();
    return p;
}

}  // namespace

int main()
{
    BenchServices services;
    services.Register();
    std::unique_ptr<QvSoftRec> lists(QvSoftRec::CreateRecord(SDT_LISTREC, FALSE));
    services.lists = lists.get();
    static_cast<QvObArray*>(lists->GetFieldData(SDT_F_LANGS))->Add(Row("English", 7));
    auto* pPrompts = static_cast<QvObArray*>(lists->GetFieldData(SDT_F_PROMPTS));
    pPrompts->Add(Row("Welcome", 1));
    std::unique_ptr<QvSoftRec> rec(QvSoftRec::CreateRecord(SDT_SOFTREC, FALSE));

    const int kRuns = 20;
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    for (int i = 0; i < kRuns; ++i) {
        benchtools::CancelNextDialog();
        rec->EditInPropertySheet();
    }
    ::QueryPerformanceCounter(&t1);
    std::printf("test sheet opened and closed: %.1f ms a run (%d runs)\n", Seconds(t0, t1) * 1000 / kRuns, kRuns);

    for (int nRows : {1, 3000}) {
        while (pPrompts->GetSize() < nRows) {
            char name[32];
            std::snprintf(name, sizeof name, "Prompt %d", pPrompts->GetSize() + 1);
            pPrompts->Add(Row(name, pPrompts->GetSize() + 1));
        }
        ::QueryPerformanceCounter(&t0);
        for (int i = 0; i < kRuns; ++i) {
            benchtools::CancelNextDialog();
            QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
            dlg.Run(1);
        }
        ::QueryPerformanceCounter(&t1);
        std::printf("test dialog with a combo box of %d records opened and closed: %.1f ms a run (%d runs)\n", nRows,
                    Seconds(t0, t1) * 1000 / kRuns, kRuns);
    }
    services.Unregister();
    return 0;
}
