// The print state: the printer and its device contexts, kept library-wide
// until cleanup, the one job of the process with its sheets, and the
// recording that tests choose.
#include "qvbuf/qvbuf.h"

#include <commdlg.h>
#include <winspool.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The printer as the library keeps it between states.
struct Printer {
    HDC defaultDc = nullptr;   // the default printer, while setup chose none
    HDC chosenDc = nullptr;    // the printer chosen in setup: every job's and measure's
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

// The name of the printer setup chose, or false when nothing was chosen.
bool ChosenName(std::string& name)
{
    if (s_printer.devNames == nullptr)
        return false;
    const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(s_printer.devNames));
    if (names == nullptr)
        return false;
    name = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
    GlobalUnlock(s_printer.devNames);
    return !name.empty();
}

// The name of the printer the next job goes to: setup's choice, else the
// default.
bool JobPrinterName(std::string& name)
{
    if (s_printer.override && s_printer.overrideName.empty())
        return false;
    return ChosenName(name) || PrinterName(name);
}

// The port of the printer the next job goes to, or empty.
std::string JobPrinterPort()
{
    std::string name;
    if (!JobPrinterName(name))
        return std::string();
    HANDLE printer = nullptr;
    if (!OpenPrinterA(&name[0], &printer, nullptr))
        return std::string();
    std::string port;
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    if (needed > 0) {
        std::string info(needed, '\0');
        if (GetPrinterA(printer, 2, reinterpret_cast<BYTE*>(&info[0]), needed, &needed)) {
            const auto* pInfo = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
            if (pInfo->pPortName != nullptr)
                port = pInfo->pPortName;
        }
    }
    ClosePrinter(printer);
    return port;
}

// Whether a port names a file (C:\folder\out.ps, \\server\share\out.ps)
// rather than a device, a pipe or the spooler's "FILE:", which asks.
bool PortIsFile(const std::string& port)
{
    const bool drive = port.size() > 2 && std::isalpha(static_cast<unsigned char>(port[0])) && port[1] == ':' &&
                       (port[2] == '\\' || port[2] == '/');
    const bool share = port.size() > 2 && port[0] == '\\' && port[1] == '\\';
    return drive || share;
}

// Empties the file a job that just started writes to: the spooler writes a
// job over what the file held, so a shorter job would keep the tail of a
// longer one. False when the file is there and cannot be emptied.
bool EmptyOutputFile(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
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
    // A machine without a printer has no choice either.
    if (s_printer.override && s_printer.overrideName.empty())
        return nullptr;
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

// The printer every job goes to and is measured on: the one chosen in
// setup, with its paper and orientation, else the default.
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
    HDC dc = CurrentDc();
    m_status = dc != nullptr ? 0 : 1;
    Log("make_printer_dc %d = %s", flags, DcText(dc));
    return dc;
}

int PrintState::begin_job(const char* title)
{
    if (s_job.open)
        EndJob();
    HDC printer = CurrentDc();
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
        // The file the job replaces: the recording's, the one asked for at
        // the port "FILE:", or the printer's port when that names a file.
        std::string output;
        bool cancelled = false;
        if (s_rec.mode == QVBUF_RECORD_PS && !s_rec.path.empty()) {
            output = s_rec.path;
            info.lpszOutput = output.c_str();
        } else {
            const std::string port = JobPrinterPort();
            if (lstrcmpiA(port.c_str(), "FILE:") == 0) {
                cancelled = !AskOutputFile(m_owner, output);
                info.lpszOutput = output.c_str();
            } else if (PortIsFile(port)) {
                output = port;
            }
        }
        if (cancelled) {
            Log("begin_job %s: no output file", title != nullptr ? title : "");
        } else if (StartDocA(printer, &info) > 0) {
            if (output.empty() || EmptyOutputFile(output)) {
                s_job.dc = printer;
                started = 1;
            } else {
                // Better no printout than one that ends in an older job.
                AbortDoc(printer);
                Log("begin_job %s: the output file cannot be replaced", title != nullptr ? title : "");
            }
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
    } else {
        dc = CurrentDc();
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
