// The print state: the printer and its device contexts, kept library-wide
// until cleanup, the one job of the process with its sheets, and the
// recording that tests choose.
#include <commdlg.h>
#include <winspool.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvbuf/qvbuf.h"

namespace {

// A printer as a job or a measure finds it: setup's choice while it is
// installed, else the system's default at that moment. The context draws on
// that printer, the port is where its jobs go.
struct Target {
    std::string name;
    std::string port;
    bool chosen = false;  // setup's choice, with its paper and orientation
    HDC dc = nullptr;
};

// What resolving the printer gave.
enum Resolution { READY, NO_PRINTER, CANCELLED };

// The printer as the library keeps it between states.
struct Printer {
    HGLOBAL devMode = nullptr;  // setup's choice
    HGLOBAL devNames = nullptr;
    bool override = false;  // the test's printer instead of the default
    std::string overrideName;
    Target current;  // the printer last found, whose context measures use
    // Contexts of printers found before, handed out to callers who may
    // still hold them: kept until cleanup.
    std::vector<HDC> retired;
};

// The printer a state found for its job before the job began (the page is
// laid out on it first): the job goes to it, and measures taken meanwhile
// are taken on it, whatever the system's printers do in between.
struct Pending {
    const PrintState* state = nullptr;
    Target target;
    Resolution resolution = NO_PRINTER;
};

// The one job of the process.
struct Job {
    bool open = false;
    bool sheetOpen = false;
    bool firstPending = false;  // begun, but its first sheet not started yet
    bool ownsPrinter = false;   // its printer was let go while it ran: deleted with the job
    HDC printerDc = nullptr;    // the printer the job goes to
    HDC dc = nullptr;           // what the job draws on: the printer's, or the metafile's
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
Pending s_pending;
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

// Tells the user why a job does not print, over the state's window.
void Tell(HWND owner, const std::string& text)
{
    MessageBoxA(owner, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
}

// The port of an installed printer; false when no printer has that name.
// The printers are listed: a printer removed while the process runs still
// opens.
bool InstalledPort(const std::string& name, std::string& port)
{
    if (name.empty())
        return false;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    EnumPrintersA(flags, nullptr, 5, nullptr, 0, &needed, &count);
    if (needed == 0)
        return false;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 5, buffer.data(), needed, &needed, &count))
        return false;
    const auto* infos = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (infos[i].pPrinterName != nullptr && lstrcmpiA(infos[i].pPrinterName, name.c_str()) == 0) {
            port = infos[i].pPortName != nullptr ? infos[i].pPortName : "";
            return true;
        }
    }
    return false;
}

// The system's default printer now (or the test's), or false.
bool DefaultName(std::string& name)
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

// A context on setup's choice, with its paper and orientation.
HDC MakeChosenDc()
{
    HDC dc = nullptr;
    const DEVNAMES* names = static_cast<const DEVNAMES*>(GlobalLock(s_printer.devNames));
    const DEVMODEA* mode =
        s_printer.devMode != nullptr ? static_cast<const DEVMODEA*>(GlobalLock(s_printer.devMode)) : nullptr;
    if (names != nullptr) {
        const char* base = reinterpret_cast<const char*>(names);
        dc = CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, nullptr, mode);
        GlobalUnlock(s_printer.devNames);
    }
    if (mode != nullptr)
        GlobalUnlock(s_printer.devMode);
    return dc;
}

void Retire(HDC dc)
{
    if (dc != nullptr)
        s_printer.retired.push_back(dc);
}

// Asks, before a job, whether it goes to the default printer since the one
// chosen in setup is gone; false when the user cancelled it.
bool AcceptDefault(HWND owner, const std::string& chosen, const std::string& fallback)
{
    const std::string text = "The printer chosen in Print Setup, \"" + chosen +
                             "\", is no longer installed.\n\nChoose OK to print on the default printer, \"" + fallback +
                             "\", on its own paper, or Cancel to print nothing and choose a printer in "
                             "Print Setup.";
    return MessageBoxA(owner, text.c_str(), "Print", MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// Finds the printer: setup's choice while it is installed, else the default
// now; a job (ask set) whose chosen printer is gone is printed on the
// default only when the user says so. The library's current printer
// follows, its context made anew when the printer differs.
Resolution Resolve(HWND owner, bool ask, Target& out)
{
    out = Target();
    // A machine without a printer has no choice either.
    if (s_printer.override && s_printer.overrideName.empty())
        return NO_PRINTER;
    Target want;
    std::string gone;
    std::string chosen;
    if (ChosenName(chosen)) {
        if (InstalledPort(chosen, want.port)) {
            want.name = chosen;
            want.chosen = true;
        } else {
            gone = chosen;
        }
    }
    if (!want.chosen) {
        if (!DefaultName(want.name) || !InstalledPort(want.name, want.port))
            return NO_PRINTER;
        if (!gone.empty() && ask && !AcceptDefault(owner, gone, want.name)) {
            Log("printer %s gone: cancelled", gone.c_str());
            return CANCELLED;
        }
        if (!gone.empty())
            Log("printer %s gone: %s", gone.c_str(), ask ? "the default accepted" : "measured on the default");
    }
    Target& current = s_printer.current;
    if (current.dc == nullptr || current.chosen != want.chosen ||
        lstrcmpiA(current.name.c_str(), want.name.c_str()) != 0 || current.port != want.port) {
        Retire(current.dc);
        want.dc = want.chosen ? MakeChosenDc() : CreateDCA("WINSPOOL", want.name.c_str(), nullptr, nullptr);
        current = want;
    }
    out = current;
    return out.dc != nullptr ? READY : NO_PRINTER;
}

// The context measures take without a job: the printer a job being laid
// out found, else the current one.
HDC MeasureDc()
{
    if (s_pending.state != nullptr && s_pending.target.dc != nullptr)
        return s_pending.target.dc;
    Target target;
    Resolve(nullptr, false, target);
    return target.dc;
}

// Makes the next printer found take a context of its own, where this one
// can no longer serve.
void ForgetCurrent(HDC dc)
{
    if (s_printer.current.dc != dc)
        return;
    Retire(dc);
    s_printer.current = Target();
}

// Lets go of every context but the open job's, which then goes with the job.
void ReleaseDcs()
{
    Retire(s_printer.current.dc);
    s_printer.current = Target();
    for (HDC dc : s_printer.retired) {
        if (dc == s_job.printerDc && s_job.open)
            s_job.ownsPrinter = true;
        else
            DeleteDC(dc);
    }
    s_printer.retired.clear();
    s_pending = Pending();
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

// Why a job cannot write the file it replaces, or empty when it can: the
// file's folder is missing, or the file is a folder or read-only.
std::string OutputRefusal(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = path.substr(0, slash + (path[slash - 1] == ':' ? 1 : 0));
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return "its folder does not exist";
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::string();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "it is a folder";
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return "it is read-only";
    return std::string();
}

// Empties the file a job that just started writes to: the spooler writes a
// job over what the file held, so a shorter job would keep the tail of a
// longer one. False when the file is there and cannot be emptied.
bool EmptyOutputFile(const std::string& path)
{
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// What the user is told of a job refused because of its file.
std::string OutputText(const Target& printer, const std::string& path, const std::string& why)
{
    return "The printer \"" + printer.name + "\" prints to the file \"" + path + "\", which cannot be written: " + why +
           ".\n\nNothing was printed.";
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
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn) || file[0] == '\0')
        return false;
    path = file;
    return true;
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
    if (s_job.ownsPrinter)
        DeleteDC(s_job.printerDc);
    s_job = Job();
}

}  // namespace

PrintState::PrintState(HWND owner) : m_job(0), m_status(0), m_owner(owner)
{
    // A state made where an ended one was has found no printer yet.
    if (s_pending.state == this)
        s_pending = Pending();
    Log("PrintState");
}

PrintState::~PrintState()
{
    if (m_job != 0 && s_job.open && s_job.owner == this)
        EndJob();
    if (s_pending.state == this)
        s_pending = Pending();
    Log("~PrintState");
}

namespace {

int StatusOf(Resolution resolution)
{
    return resolution == READY ? 0 : resolution == CANCELLED ? 3 : 1;
}

}  // namespace

HDC PrintState::make_printer_dc(int flags)
{
    // The job about to be laid out finds its printer here, once.
    Target target;
    const Resolution resolution = Resolve(m_owner, true, target);
    s_pending.state = this;
    s_pending.target = target;
    s_pending.resolution = resolution;
    m_status = StatusOf(resolution);
    Log("make_printer_dc %d = %s", flags, DcText(target.dc));
    return target.dc;
}

int PrintState::begin_job(const char* title)
{
    if (s_job.open)
        EndJob();
    const std::string name = title != nullptr ? title : "";
    // The printer this state found before, else the one found now: the job
    // draws on it, writes its port and prints on its paper.
    if (s_pending.state != this) {
        s_pending.state = this;
        s_pending.resolution = Resolve(m_owner, true, s_pending.target);
    }
    const Target target = s_pending.target;
    HDC printer = s_pending.resolution == READY ? target.dc : nullptr;
    int started = 0;
    if (printer == nullptr) {
        m_status = StatusOf(s_pending.resolution == READY ? NO_PRINTER : s_pending.resolution);
        Log("begin_job %s = 0", name.c_str());
        return 0;
    }
    if (s_rec.mode == QVBUF_RECORD_EMF) {
        // The metafile's description: the program, a zero, the title, two zeros.
        std::string description("Flowsmith");
        description += '\0';
        description += name;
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
        info.lpszDocName = name.c_str();
        // The file the job replaces: the recording's, the one asked for at
        // the port "FILE:", or the printer's port when that names a file.
        std::string output;
        bool cancelled = false;
        if (s_rec.mode == QVBUF_RECORD_PS && !s_rec.path.empty()) {
            output = s_rec.path;
            info.lpszOutput = output.c_str();
        } else if (lstrcmpiA(target.port.c_str(), "FILE:") == 0) {
            cancelled = !AskOutputFile(m_owner, output);
            info.lpszOutput = output.c_str();
        } else if (PortIsFile(target.port)) {
            output = target.port;
        }
        const std::string refusal = output.empty() ? std::string() : OutputRefusal(output);
        if (cancelled) {
            Log("begin_job %s: no output file", name.c_str());
        } else if (!refusal.empty()) {
            Log("begin_job %s: %s", name.c_str(), refusal.c_str());
            Tell(m_owner, OutputText(target, output, refusal));
        } else if (StartDocA(printer, &info) > 0) {
            if (output.empty() || EmptyOutputFile(output)) {
                s_job.dc = printer;
                started = 1;
            } else {
                // Better no printout than one that ends in an older job.
                AbortDoc(printer);
                // A context whose document was aborted starts none again.
                ForgetCurrent(printer);
                Log("begin_job %s: the output file cannot be replaced", name.c_str());
                Tell(m_owner, OutputText(target, output, "another program may hold it open"));
            }
        } else {
            Log("begin_job %s: the printer refused the job", name.c_str());
            ForgetCurrent(printer);
            Tell(m_owner, "The printer \"" + target.name + "\" did not start the job.\n\nNothing was printed.");
        }
    }
    if (started) {
        s_job.open = true;
        s_job.firstPending = true;
        s_job.printerDc = printer;
        s_job.owner = this;
        m_job = 1;
        m_status = 0;
    } else {
        m_status = 2;
    }
    Log("begin_job %s = %d", name.c_str(), started);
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
    } else if (mode == 0) {
        dc = MeasureDc();
    } else {
        // The current printer, as setup last chose it or as the system's
        // printers are now.
        Target target;
        Resolve(m_owner, false, target);
        dc = target.dc;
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
    // A next job of this state finds its printer again.
    if (s_pending.state == this)
        s_pending = Pending();
    Log("end_job");
}

int PrintState::setup()
{
    // A choice whose printer is gone opens the dialog on the default, as a
    // first choice does.
    std::string chosen, port;
    const bool gone = ChosenName(chosen) && !InstalledPort(chosen, port);
    PRINTDLGA dlg = {};
    dlg.lStructSize = sizeof dlg;
    dlg.hwndOwner = m_owner;
    dlg.hDevMode = gone ? nullptr : s_printer.devMode;
    dlg.hDevNames = gone ? nullptr : s_printer.devNames;
    dlg.Flags = PD_PRINTSETUP;
    const bool ok = PrintDlgA(&dlg) != 0;
    if (ok || !gone) {
        // The dialog may have replaced the handles it was given.
        if (gone) {
            if (s_printer.devMode != nullptr)
                GlobalFree(s_printer.devMode);
            if (s_printer.devNames != nullptr)
                GlobalFree(s_printer.devNames);
        }
        s_printer.devMode = dlg.hDevMode;
        s_printer.devNames = dlg.hDevNames;
    } else {
        // Cancelled over a gone choice: the choice stays, and is said at the
        // next job.
        if (dlg.hDevMode != nullptr)
            GlobalFree(dlg.hDevMode);
        if (dlg.hDevNames != nullptr)
            GlobalFree(dlg.hDevNames);
    }
    int chosenNow = 0;
    if (ok) {
        // The chosen paper and orientation take a context of their own.
        Retire(s_printer.current.dc);
        s_printer.current = Target();
        Target target;
        chosenNow = Resolve(m_owner, false, target) == READY && target.chosen ? 1 : 0;
    }
    m_status = chosenNow ? 0 : 1;
    Log("setup = %d", chosenNow);
    return chosenNow;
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
