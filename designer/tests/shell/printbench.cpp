// Measures Print Flow of a page of 300 blocks and 400 goto lines into the
// print recording (an enhanced metafile on the test prefix's printer),
// beside one repaint of the page window and a paint of the whole page on the
// screen, in the same run. Run by hand: printbench [rounds]. It needs the
// tests' printer as the prefix's default printer; without one it says so
// and ends with 2.
#include <windows.h>
#include <winspool.h>

#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchtime.h"
#include "densepage.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/page.h"
#include "objects/program.h"
#include "printrecord.h"
#include "shell/printflow.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

using benchtime::Timed;

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    // Without a printer every print command only says so: nothing to time.
    char printer[256] = {};
    DWORD size = sizeof printer;
    if (!::GetDefaultPrinterA(printer, &size)) {
        // The installer beside this program, by its path outside Wine: a
        // set-up is run again in every copy of the prefix, from any folder.
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, sizeof self);
        std::string tool(self);
        tool = tool.substr(0, tool.find_last_of('\\') + 1) + "qvbuf_testprinter.exe";
        if (tool.size() > 2 && tool[1] == ':')
            tool = tool.substr(2);
        std::replace(tool.begin(), tool.end(), '\\', '/');
        const char* prefix = std::getenv("WINEPREFIX");
        std::printf("designer_printbench: this Wine prefix has no default printer. Install the tests' printer "
                    "first:\n  scripts/wine-run --prefix %s --setup %s\n(a CTest run installs it too, as its "
                    "entry wine_printer)\n",
                    prefix != nullptr ? prefix : "build/x86_64/wine", tool.c_str());
        return 2;
    }
    DensePageRun rig;
    if (rig.gotos < 0) {
        std::printf("designer_printbench: the palette has no block type with two exits\n");
        return 1;
    }
    UIMDIFrame& frame = rig.Frame();
    EditChild& editor = *rig.editor;
    Page& page = *editor.GetPage();
    ShellRun& run = rig.run;
    const int gotos = rig.gotos;
    rig.run.app->SetOption(UIOPT_PRINT_FRAME, true);
    // The page window as large as the screen allows, as a user works.
    ::MoveWindow(frame.GetHandle(), 0, 0, 1280, 1024, TRUE);
    ::ShowWindow(frame.GetPageWindows().at(0)->GetHandle(), SW_MAXIMIZE);
    editor.Rebuild();
    run.Pump();
    PrintRecording recording;
    const HWND hEditor = editor.GetHandle();
    RECT client = {};
    ::GetClientRect(hEditor, &client);
    double repaint = 1e9;
    double whole = 1e9;
    double print = 1e9;
    double command = 1e9;
    size_t sheets = 0;
    for (int r = 0; r < rounds; ++r) {
        repaint = std::min(repaint, Timed([&] {
            ::InvalidateRect(hEditor, nullptr, TRUE);
            ::UpdateWindow(hEditor);
        }));
        // Every display of the page drawn on the window's context.
        whole = std::min(whole, Timed([&] {
            HDC hDC = editor.GetDrawingDC();
            editor.PaintDisplays(hDC, editor.GetExtent());
            editor.ReleaseDrawingDC(hDC);
        }));
        recording.Restart();
        print = std::min(print, Timed([&] {
            PrintPage(frame.GetHandle(), run.app->Services(), *editor.GetProgram(), page);
        }));
        sheets = recording.Job().sheets.size();
        editor.Rebuild();
        recording.Restart();
        command = std::min(command, Timed([&] { ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_PRINT_FLOW, 0); }));
    }
    if (sheets == 0) {
        std::printf("designer_printbench: Print Flow printed no sheet on \"%s\"\n", printer);
        for (const auto& box : rig.driver.Records())
            std::printf("  it showed \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
        return 1;
    }
    std::printf("300 blocks, %d gotos, %zu sheets, best of %d rounds\n", gotos, sheets, rounds);
    std::printf("repaint of the %ld x %ld window %8.2f ms; the whole page on the screen %8.2f ms\n", client.right,
                client.bottom, repaint * 1e3, whole * 1e3);
    std::printf("PrintPage %8.2f ms, %6.2f ms a sheet: %.2f x the repaint, %.2f x the whole page\n", print * 1e3,
                print * 1e3 / sheets, print / sheets / repaint, print / sheets / whole);
    std::printf("Print Flow (with the page window built again) %8.2f ms, %6.2f ms a sheet\n", command * 1e3,
                command * 1e3 / sheets);
    return 0;
}
