// The printer set-up dialog answered as a user answers it (a paper picked
// from its list, an orientation clicked, OK), a job's PostScript output read
// back (its paper, orientation, sheets and ends), and a printer on a port
// that names a file.
#pragma once

#include <dlgs.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <sstream>
#include <string>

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
// as a run puts its printer on its printout; removed with the scope.
class FilePortPrinter {
public:
    explicit FilePortPrinter(const std::string& port)
        : m_name("Flowsmith Test Port " + std::to_string(GetCurrentProcessId())), m_port(port)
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
    ~FilePortPrinter()
    {
        PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE printer = nullptr;
        if (m_added && OpenPrinterA(&m_name[0], &printer, &access)) {
            DeletePrinter(printer);
            ClosePrinter(printer);
        }
    }
    FilePortPrinter(const FilePortPrinter&) = delete;
    FilePortPrinter& operator=(const FilePortPrinter&) = delete;
    bool Added() const { return m_added; }
    const char* Name() const { return m_name.c_str(); }

private:
    std::string m_name;
    std::string m_port;
    bool m_added = false;
};

}  // namespace qvprint
