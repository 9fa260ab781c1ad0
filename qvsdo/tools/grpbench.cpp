// Timing of the group controls, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/grpbench.exe
// Opens and closes the tests' picker dialog over 3,000 voice items, then the
// Open dialog (14512) over 2,000 applications. A thread timer presses Cancel
// once each window is up and idle.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "benchtools.h"
#include "definitions/qvsoftobj.h"
#include "dialogs/qvsoftdlg.h"
#include "itemtestid.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "toolservices.h"

namespace {

using benchtools::Seconds;

// Answers the dialogs' requests for list data by naming a record and the field in it that holds
// the list. Both pointers must be set before the first dialog opens.
class BenchServices : public ToolServices {
public:
    void ShowHelp(WORD) override {}
    void RefreshListData(WORD) override {}
    BOOL GetListData(WORD wListCode, QvFieldValue& rValue) override
    {
        // 2302 leads to the voice items. Of the other codes, 2316 leads to the one volume and the
        // rest to the applications.
        if (wListCode == 2302) {
            rValue.SetSoftRec(app);
            rValue.SetFieldID(25251);
        } else {
            rValue.SetSoftRec(server);
            rValue.SetFieldID(wListCode == 2316 ? 25287 : 25350);
        }
        return TRUE;
    }
    // Neither record is owned here; main holds both and keeps them until after Unregister.
    QvSoftRec* app = nullptr;
    QvSoftRec* server = nullptr;
};

// Times nRuns calls of open as one span and prints the average, so 10 runs taking 500 ms in all
// print 50.0. The span includes the wait for the timer's cancel.
template <typename F>
void Time(const char* what, int nRuns, F open)
{
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    for (int i = 0; i < nRuns; ++i) {
        // Has to come first, because open does not return until its dialog is closed.
        benchtools::CancelNextDialog();
        open();
    }
    ::QueryPerformanceCounter(&t1);
    std::printf("%s: %.1f ms a run (%d runs)\n", what, Seconds(t0, t1) * 1000 / nRuns, nRuns);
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
    auto* pItems = static_cast<QvObArray*>(app->GetFieldData(25251));
    for (int i = 0; i < 3000; ++i) {
        // release() takes the record out of its unique_ptr, so it is not deleted at the end of the
        // pass while the array still refers to it.
        QvSoftRec* p = QvSoftRec::CreateRecord(22801, FALSE).release();
        // 7919 and 3000 share no factor, so each number from 0 to 2999 turns up once: i = 1 gives
        // 1919 and i = 2 gives 838. The largest product, about 23.7 million, fits an int.
        char name[32];
        // Names out of ID order, so that the sort has work to do.
        std::snprintf(name, sizeof name, "Voice %04d", (i * 7919) % 3000);
        QvFieldValue(25300, p).AssignText(name);
        // IDs run from 1 to 3000, well within a short.
        QvFieldValue(25301, p).AssignInt16(static_cast<short>(i + 1));
        p->VerifyAndApply();
        pItems->Add(p);
    }
    auto* pApps = static_cast<QvObArray*>(server->GetFieldData(25350));
    for (int i = 0; i < 2000; ++i) {
        QvSoftRec* p = QvSoftRec::CreateRecord(22004, FALSE).release();
        char name[32];
        std::snprintf(name, sizeof name, "Application %04d", i);
        QvFieldValue(25256, p).AssignText(name);
        QvFieldValue(25255, p).AssignInt32(i + 1);
        QvFieldValue(25281, p).AssignInt32(1);
        p->VerifyAndApply();
        pApps->Add(p);
    }
    QvSoftRec* pVolume = QvSoftRec::CreateRecord(22808, FALSE).release();
    QvFieldValue(25400, pVolume).AssignInt32(1);
    pVolume->VerifyAndApply();
    static_cast<QvObArray*>(server->GetFieldData(25287))->Add(pVolume);

    std::unique_ptr<QvSoftRec> pick(QvSoftRec::CreateRecord(ITM_PICKREC, FALSE));
    // 1500 is one of the IDs given out above, in the middle of the range.
    QvFieldValue(ITM_F_ITEM, pick.get()).AssignInt16(1500);
    pick->VerifyAndApply();
    // The dialog is built inside the timed function, so each run also pays for constructing and
    // destroying it.
    Time("picker over 3,000 voice items opened and closed", 10, [&] {
        QvSoftDlg dlg(ITM_PICK_ALL, pick.get(), 0);
        dlg.Run(1);
    });
    // A record of the same type as server but separate from it, so the dialog does not work on the
    // record that supplies its list.
    std::unique_ptr<QvSoftRec> chosen(QvSoftRec::CreateRecord(22803, FALSE));
    Time("Open over 2,000 applications opened and closed", 10, [&] {
        QvSoftDlg dlg(14512, chosen.get(), 0);
        dlg.Run(1);
    });
    // Done while the records still exist: they are destroyed when main returns, before services,
    // which still points to them.
    services.Unregister();
    return 0;
}
