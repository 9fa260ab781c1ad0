// The print recording for the shell's tests: a scope in which every print
// job of the process goes into an enhanced metafile made on the test
// prefix's printer (so measures are the printer's), and after which the
// printer library is as it was; the recorded job and call log read back.
#pragma once

#include <qvbuf/qvbuf.h>

#include <string>
#include <vector>

#include "printpages.h"

// What every print command says without a printer: the printer set-up
// dialog's own words.
constexpr char kNoPrinterBox[] =
    "Before you can perform printer-related tasks such as page setup or printing a document, you need to install a "
    "printer. Please install one and retry.";

class PrintRecording {
public:
    explicit PrintRecording(int nMode = QVBUF_RECORD_EMF, const char* pPath = nullptr)
    {
        qvbuf_record_print(nMode, pPath);
    }
    ~PrintRecording()
    {
        qvbuf_fail_new_page(0);
        qvbuf_use_printer(nullptr);
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
    }
    PrintRecording(const PrintRecording&) = delete;
    PrintRecording& operator=(const PrintRecording&) = delete;

    // A machine without a printer, until the scope ends.
    void NoPrinter() { qvbuf_use_printer(""); }
    // new_page refuses from its n-th call of a job on.
    void RefuseNewPageFrom(int n) { qvbuf_fail_new_page(n); }
    // Starts the log and the metafile afresh.
    void Restart(int nMode = QVBUF_RECORD_EMF) { qvbuf_record_print(nMode, nullptr); }

    // The last job that ended, sheet by sheet; its metafile (null before).
    qvprint::Job Job() const { return qvprint::ReadJob(qvbuf_recorded_metafile()); }
    HENHMETAFILE Metafile() const { return qvbuf_recorded_metafile(); }
    // The calls so far, one a line.
    std::vector<std::string> Log() const { return qvprint::Log(); }
};
