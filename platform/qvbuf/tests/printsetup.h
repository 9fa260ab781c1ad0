// The printer set-up dialog answered as a user answers it (a paper picked
// from its list, an orientation clicked, OK), a job's PostScript output read
// back (its paper, orientation, sheets and ends), a printer on a port that
// names a file, and the prefix's printers put back as a test found them.
#pragma once

#include <dlgs.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvprint {

struct Setup {
    const char* paper;  // as the dialog's paper list names it: "A4", "A3", "A5"
    bool landscape;
    const char* printer = nullptr;  // another printer than the one shown first
};

// A handler for the printer set-up dialog: picks the printer when one is
// named, the paper, clicks the orientation and presses OK. A paper the list does not hold leaves the
// dialog with Cancel, which the caller's expectations then meet.
inline qvtest::DialogDriver::Handler ChooseInSetup(Setup setup)
{
    return [setup](HWND hDlg, const qvtest::BoxRecord&) -> int {
        if (setup.printer != nullptr) {
            HWND printers = GetDlgItem(hDlg, cmb1);
            const LRESULT at = SendMessageA(printers, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(setup.printer));
            if (printers == nullptr || at == CB_ERR)
                return IDCANCEL;
            SendMessageA(printers, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(printers));
        }
        HWND paper = GetDlgItem(hDlg, cmb2);
        const LRESULT at = SendMessageA(paper, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(setup.paper));
        if (paper == nullptr || at == CB_ERR)
            return IDCANCEL;
        SendMessageA(paper, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(cmb2, CBN_SELCHANGE), reinterpret_cast<LPARAM>(paper));
        SendMessageA(GetDlgItem(hDlg, setup.landscape ? rad2 : rad1), BM_CLICK, 0, 0);
        return IDOK;
    };
}

// What a PostScript job says of itself.
struct PostScript {
    std::string paper;        // "*PageSize" feature: "A4", "A3", ...
    std::string orientation;  // "%%Orientation:": "Portrait" or "Landscape"
    std::string title;        // "%%Title:"
    int sheets = 0;           // "%%Page:" comments
    int ends = 0;             // "%%EOF" lines: one for a file that holds one job
    size_t size = 0;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline PostScript ReadPostScript(const std::string& path)
{
    PostScript ps;
    const std::string text = ReadFile(path);
    ps.size = text.size();
    std::istringstream in(text);
    std::string line;
    const auto after = [&line](const char* head, std::string& out) {
        const std::string h(head);
        if (line.compare(0, h.size(), h) != 0)
            return false;
        if (out.empty())
            out = line.substr(h.size());
        return true;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string ignored;
        if (after("%%Page: ", ignored))
            ++ps.sheets;
        else if (line == "%%EOF")
            ++ps.ends;
        else if (!after("%%Orientation: ", ps.orientation) && !after("%%Title: ", ps.title))
            after("%%BeginFeature: *PageSize ", ps.paper);
    }
    return ps;
}

// A second printer of the test printer's driver on a port that names a file,
// as a run puts its printer on its printout; removed with the scope. A word
// tells apart several of one test.
class FilePortPrinter {
public:
    explicit FilePortPrinter(const std::string& port, const std::string& word = std::string())
        : m_name("Flowsmith Test Port " + (word.empty() ? std::string() : word + " ") +
                 std::to_string(GetCurrentProcessId())),
          m_port(port)
    {
        char processor[] = "WinPrint", datatype[] = "RAW", driver[] = "Flowsmith Test PostScript Driver";
        PRINTER_INFO_2A info = {};
        info.pPrinterName = &m_name[0];
        info.pPortName = &m_port[0];
        info.pDriverName = driver;
        info.pPrintProcessor = processor;
        info.pDatatype = datatype;
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        m_added = printer != nullptr;
        if (printer != nullptr)
            ClosePrinter(printer);
    }
    ~FilePortPrinter() { Remove(); }
    FilePortPrinter(const FilePortPrinter&) = delete;
    FilePortPrinter& operator=(const FilePortPrinter&) = delete;
    bool Added() const { return m_added; }
    const char* Name() const { return m_name.c_str(); }
    // The system's default printer from now on.
    bool MakeDefault() const { return SetDefaultPrinterA(m_name.c_str()) != 0; }
    // Removed now, as a user removes a printer (nothing when it is gone).
    void Remove()
    {
        PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE printer = nullptr;
        if (m_added && OpenPrinterA(&m_name[0], &printer, &access)) {
            DeletePrinter(printer);
            ClosePrinter(printer);
        }
        m_added = false;
    }

private:
    std::string m_name;
    std::string m_port;
    bool m_added = false;
};

// The prefix's printers as a scope found them: the printers there then and
// the default, put back when it ends, whatever the test removed or made the
// default meanwhile.
class PrintersKept {
public:
    PrintersKept()
    {
        char name[512];
        DWORD size = sizeof name;
        if (GetDefaultPrinterA(name, &size))
            m_default = name;
        DWORD needed = 0, count = 0;
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed > 0 ? needed : 1);
        if (needed == 0 || !EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count))
            return;
        const auto* infos = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            const auto text = [](const char* p) { return std::string(p != nullptr ? p : ""); };
            std::vector<BYTE> mode;
            if (const DEVMODEA* dm = infos[i].pDevMode) {
                const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
                mode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
            }
            m_kept.push_back({text(infos[i].pPrinterName), text(infos[i].pPortName), text(infos[i].pDriverName),
                              text(infos[i].pPrintProcessor), text(infos[i].pDatatype), infos[i].Attributes,
                              std::move(mode)});
        }
    }
    ~PrintersKept()
    {
        const std::vector<std::string> installed = Installed();
        for (Kept& kept : m_kept) {
            if (std::find(installed.begin(), installed.end(), kept.name) != installed.end())
                continue;
            PRINTER_INFO_2A info = {};
            info.pPrinterName = &kept.name[0];
            info.pPortName = &kept.port[0];
            info.pDriverName = &kept.driver[0];
            info.pPrintProcessor = &kept.processor[0];
            info.pDatatype = &kept.datatype[0];
            info.Attributes = kept.attributes;
            // Its paper and orientation as they were: the printer's own.
            info.pDevMode = kept.mode.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(kept.mode.data());
            if (HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info)))
                ClosePrinter(added);
        }
        if (!m_default.empty())
            SetDefaultPrinterA(m_default.c_str());
    }
    PrintersKept(const PrintersKept&) = delete;
    PrintersKept& operator=(const PrintersKept&) = delete;

    // The names of the prefix's printers.
    static std::vector<std::string> Installed()
    {
        std::vector<std::string> names;
        DWORD needed = 0, count = 0;
        EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed > 0 ? needed : 1);
        if (needed > 0 && EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) {
            const auto* infos = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
            for (DWORD i = 0; i < count; ++i)
                names.emplace_back(infos[i].pPrinterName);
        }
        return names;
    }
    // Removes every printer of the prefix; true when none is left.
    static bool RemoveAll()
    {
        for (std::string& name : Installed()) {
            PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            HANDLE printer = nullptr;
            if (OpenPrinterA(&name[0], &printer, &access)) {
                DeletePrinter(printer);
                ClosePrinter(printer);
            }
        }
        return Installed().empty();
    }

private:
    struct Kept {
        std::string name, port, driver, processor, datatype;
        DWORD attributes;
        std::vector<BYTE> mode;  // the default DEVMODE
    };
    std::string m_default;
    std::vector<Kept> m_kept;
};

}  // namespace qvprint
