// The print state: the printer and its device contexts, kept library-wide
// until cleanup, the one job of the process with its sheets, and the
// recording that tests choose.
#include "qvbuf/qvbuf.h"

#include <commdlg.h>
#include <winspool.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The printer as the library keeps it between states.
struct Printer {
    HDC defaultDc = nullptr;   // the default printer (modes 0 and 1)
    HDC chosenDc = nullptr;    // the printer chosen in setup (modes 1 and 2)
    HGLOBAL devMode = nullptr; // setup's choice
    HGLOBAL devNames = nullptr;
    bool override = false;     // the test's printer instead of the default
    std::string overrideName;
};

// The one job of the process.
struct Job {
    bool open = false;
    bool sheetOpen = false;
    bool firstPending = false; // begun, but its first sheet not started yet
    HDC printerDc = nullptr;   // the printer the job goes to
    HDC dc = nullptr;          // what the job draws on: the printer's, or the metafile's
    int newPageCalls = 0;
    const PrintState* owner = nullptr;
};

struct Recording {
    int mode = QVBUF_RECORD_OFF;
    std::string path;
    std::string log;
    HENHMETAFILE metafile = nullptr;
    int failNewPage = 0;
};

Printer s_printer;
Job s_job;
Recording s_rec;

void Log(const char* format, ...)
{
    if (s_rec.mode == QVBUF_RECORD_OFF)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    s_rec.log += line;
    s_rec.log += '\n';
}

const char* DcText(HDC dc)
{
    return dc != nullptr ? "dc" : "null";
}

// The name of the printer to use, or false when there is none.
bool PrinterName(std::string& name)
{
    if (s_printer.override) {
        name = s_printer.overrideName;
        return !name.empty();
    }
    char buffer[512];
    DWORD size = sizeof buffer;
    if (!GetDefaultPrinterA(buffer, &size))
        return false;
    name = buffer;
    return !name.empty();
}

// Whether the printer prints to the port "FILE:", which asks for a file.
bool PrintsToFilePort()
{
    std::string name;
    if (!PrinterName(name))
        return false;
    HANDLE printer = nullptr;
    if (!OpenPrinterA(&name[0], &printer, nullptr))
        return false;
    bool file = false;
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    if (needed > 0) {
        std::string info(needed, '\0');
        if (GetPrinterA(printer, 2, reinterpret_cast<BYTE*>(&info[0]), needed, &needed)) {
            const auto* pInfo = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
            file = pInfo->pPortName != nullptr && lstrcmpiA(pInfo->pPortName, "FILE:") == 0;
        }
    }
    ClosePrinter(printer);
    return file;
}

// Asks where a job to the port "FILE:" goes. False when the user cancelled:
// the job is not started, for the spooler, asked itself and cancelled, would
// write a file named after the port.
bool AskOutputFile(HWND owner, std::string& path)
{
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "Printer files (*.prn)\0*.prn\0All files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Print to File";
    ofn.lpstrDefExt = "prn";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn) || file[0] == '\0')
        return false;
    path = file;
    return true;
}

HDC DefaultDc()
{
    if (s_printer.defaultDc == nullptr) {
        std::string name;
        if (PrinterName(name))
            s_printer.defaultDc = CreateDCA("WINSPOOL", name.c_str(), nullptr, nullptr);
    }
    return s_printer.defaultDc;
}

// The printer of setup's choice, made again from what the dialog returned.
HDC ChosenDc(bool again)
{
    if (again && s_printer.chosenDc != nullptr && s_printer.chosenDc != s_job.printerDc) {
        DeleteDC(s_printer.chosenDc);
        s_printer.chosenDc = nullptr;
    }
    if (s_printer.chosenDc == nullptr && s_printer.devNames != nullptr) {
        const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(s_printer.devNames));
        const DEVMODEA* mode =
            s_printer.devMode != nullptr ? static_cast<const DEVMODEA*>(GlobalLock(s_printer.devMode)) : nullptr;
        if (names != nullptr) {
            const char* base = reinterpret_cast<const char*>(names);
            s_printer.chosenDc = CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, nullptr, mode);
            GlobalUnlock(s_printer.devNames);
        }
        if (mode != nullptr)
            GlobalUnlock(s_printer.devMode);
    }
    return s_printer.chosenDc;
}

HDC CurrentDc()
{
    HDC dc = ChosenDc(false);
    return dc != nullptr ? dc : DefaultDc();
}

void ReleaseDcs()
{
    // The open job's printer stays until the job ends.
    if (s_printer.defaultDc != nullptr && s_printer.defaultDc != s_job.printerDc)
        DeleteDC(s_printer.defaultDc);
    if (s_printer.chosenDc != nullptr && s_printer.chosenDc != s_job.printerDc)
        DeleteDC(s_printer.chosenDc);
    s_printer.defaultDc = nullptr;
    s_printer.chosenDc = nullptr;
}

void Comment(const char* text)
{
    GdiComment(s_job.dc, static_cast<UINT>(std::strlen(text)), reinterpret_cast<const BYTE*>(text));
}

bool StartSheet()
{
    bool ok;
    if (s_rec.mode == QVBUF_RECORD_EMF) {
        Comment("qvbuf:page-begin");
        ok = true;
    } else {
        ok = StartPage(s_job.dc) > 0;
    }
    s_job.sheetOpen = ok;
    s_job.firstPending = false;
    return ok;
}

void EndSheet()
{
    if (!s_job.sheetOpen)
        return;
    if (s_rec.mode == QVBUF_RECORD_EMF)
        Comment("qvbuf:page-end");
    else
        EndPage(s_job.dc);
    s_job.sheetOpen = false;
}

void EndJob()
{
    if (!s_job.open)
        return;
    EndSheet();
    if (s_job.dc != s_job.printerDc) {
        HENHMETAFILE metafile = CloseEnhMetaFile(s_job.dc);
        if (s_rec.metafile != nullptr)
            DeleteEnhMetaFile(s_rec.metafile);
        s_rec.metafile = metafile;
    } else {
        EndDoc(s_job.dc);
    }
    // A printer released by cleanup or a change of printer while the job ran.
    if (s_job.printerDc != s_printer.defaultDc && s_job.printerDc != s_printer.chosenDc)
        DeleteDC(s_job.printerDc);
    s_job = Job();
}

}  // namespace

PrintState::PrintState(HWND owner) : m_job(0), m_status(0), m_owner(owner)
{
    Log("PrintState");
}

PrintState::~PrintState()
{
    if (m_job != 0 && s_job.open && s_job.owner == this)
        EndJob();
    Log("~PrintState");
}

HDC PrintState::make_printer_dc(int flags)
{
    HDC dc = DefaultDc();
    m_status = dc != nullptr ? 0 : 1;
    Log("make_printer_dc %d = %s", flags, DcText(dc));
    return dc;
}

int PrintState::begin_job(const char* title)
{
    if (s_job.open)
        EndJob();
    HDC printer = DefaultDc();
    int started = 0;
    if (printer == nullptr) {
        m_status = 1;
    } else if (s_rec.mode == QVBUF_RECORD_EMF) {
        // The metafile's description: the program, a zero, the title, two zeros.
        std::string description("Flowsmith");
        description += '\0';
        description += title != nullptr ? title : "";
        description += '\0';
        HDC dc = CreateEnhMetaFileA(printer, s_rec.path.empty() ? nullptr : s_rec.path.c_str(), nullptr,
                                    description.c_str());
        if (dc != nullptr) {
            s_job.dc = dc;
            started = 1;
        }
    } else {
        DOCINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszDocName = title != nullptr ? title : "";
        std::string output;
        bool cancelled = false;
        if (s_rec.mode == QVBUF_RECORD_PS && !s_rec.path.empty()) {
            info.lpszOutput = s_rec.path.c_str();
        } else if (PrintsToFilePort()) {
            cancelled = !AskOutputFile(m_owner, output);
            info.lpszOutput = output.c_str();
        }
        if (cancelled) {
            Log("begin_job %s: no output file", title != nullptr ? title : "");
        } else if (StartDocA(printer, &info) > 0) {
            s_job.dc = printer;
            started = 1;
        }
    }
    if (started) {
        s_job.open = true;
        s_job.firstPending = true;
        s_job.printerDc = printer;
        s_job.owner = this;
        m_job = 1;
        m_status = 0;
    } else if (printer != nullptr) {
        m_status = 2;
    }
    Log("begin_job %s = %d", title != nullptr ? title : "", started);
    return started;
}

HDC PrintState::get_printer_dc(int mode)
{
    HDC dc;
    if (mode == 0 && s_job.open) {
        // The job's first sheet starts when its context is asked for.
        if (s_job.firstPending)
            StartSheet();
        dc = s_job.dc;
    } else if (mode == 2) {
        dc = ChosenDc(true);
        if (dc == nullptr)
            dc = DefaultDc();
    } else if (mode == 1) {
        dc = CurrentDc();
    } else {
        dc = DefaultDc();
    }
    m_status = dc != nullptr ? 0 : 1;
    Log("get_printer_dc %d = %s", mode, DcText(dc));
    return dc;
}

int PrintState::new_page()
{
    int started = 0;
    if (s_job.open) {
        ++s_job.newPageCalls;
        EndSheet();
        if (s_rec.failNewPage == 0 || s_job.newPageCalls < s_rec.failNewPage)
            started = StartSheet() ? 1 : 0;
    }
    // A refused sheet cancels the printing; whoever was handed this state
    // (the model library's block settings) leaves it so.
    if (started == 0)
        m_status = 1;
    Log("new_page = %d", started);
    return started;
}

void PrintState::end_page()
{
    EndSheet();
    Log("end_page");
}

void PrintState::end_job()
{
    EndJob();
    m_job = 0;
    Log("end_job");
}

int PrintState::setup()
{
    PRINTDLGA dlg = {};
    dlg.lStructSize = sizeof dlg;
    dlg.hwndOwner = m_owner;
    dlg.hDevMode = s_printer.devMode;
    dlg.hDevNames = s_printer.devNames;
    dlg.Flags = PD_PRINTSETUP;
    int chosen = 0;
    if (PrintDlgA(&dlg)) {
        s_printer.devMode = dlg.hDevMode;
        s_printer.devNames = dlg.hDevNames;
        chosen = ChosenDc(true) != nullptr ? 1 : 0;
    } else {
        // The dialog may have replaced the handles it was given.
        s_printer.devMode = dlg.hDevMode;
        s_printer.devNames = dlg.hDevNames;
    }
    m_status = chosen ? 0 : 1;
    Log("setup = %d", chosen);
    return chosen;
}

void PrintState::cleanup(int flags)
{
    ReleaseDcs();
    if (s_printer.devMode != nullptr)
        GlobalFree(s_printer.devMode);
    if (s_printer.devNames != nullptr)
        GlobalFree(s_printer.devNames);
    s_printer.devMode = nullptr;
    s_printer.devNames = nullptr;
    Log("cleanup %d", flags);
}

void __cdecl qvbuf_record_print(int mode, const char* path)
{
    s_rec.mode = mode;
    s_rec.path = path != nullptr ? path : "";
    s_rec.log.clear();
    s_rec.failNewPage = 0;
    if (s_rec.metafile != nullptr)
        DeleteEnhMetaFile(s_rec.metafile);
    s_rec.metafile = nullptr;
}

int __cdecl qvbuf_print_log(char* out, int size)
{
    if (out != nullptr && size > 0) {
        size_t n = s_rec.log.size() < static_cast<size_t>(size - 1) ? s_rec.log.size() : static_cast<size_t>(size - 1);
        std::memcpy(out, s_rec.log.data(), n);
        out[n] = 0;
    }
    return static_cast<int>(s_rec.log.size());
}

HENHMETAFILE __cdecl qvbuf_recorded_metafile(void)
{
    return s_rec.metafile;
}

void __cdecl qvbuf_use_printer(const char* name)
{
    ReleaseDcs();
    s_printer.override = name != nullptr;
    s_printer.overrideName = name != nullptr ? name : "";
}

void __cdecl qvbuf_fail_new_page(int n)
{
    s_rec.failNewPage = n;
}
