// Measures Print Flow of a page of 300 blocks and 400 goto lines into the
// print recording (an enhanced metafile on the test prefix's printer),
// beside one repaint of the page window and a paint of the whole page on the
// screen, in the same run. Run by hand: printbench [rounds].
#include <windows.h>

#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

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
    OptionsFileScope options;
    // Any box is answered, so that nothing waits for a person.
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    // The simple routes, as the editor's own measuring program has them.
    run.app->SetOption(UIOPT_SMART_ROUTING, false);
    run.app->SetOption(UIOPT_PRINT_FRAME, true);
    frame.NewLocalProgram();
    EditChild& editor = *frame.GetPageWindows().at(0)->FindPane<EditChild>();
    Page& page = *editor.GetPage();
    const int gotos = BuildDensePage(*run.app, page);
    if (gotos < 0)
        return 1;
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
            editor.PaintDisplays(hDC, RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
            editor.ReleaseDrawingDC(hDC);
        }));
        recording.Restart();
        print = std::min(print, Timed([&] {
            PrintPage(frame.GetHandle(), *run.app, *editor.GetProgram(), page, &editor);
        }));
        sheets = recording.Job().sheets.size();
        editor.Rebuild();
        recording.Restart();
        command = std::min(command, Timed([&] { ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_PRINT_FLOW, 0); }));
    }
    if (sheets == 0)
        return 1;
    std::printf("300 blocks, %d gotos, %zu sheets, best of %d rounds\n", gotos, sheets, rounds);
    std::printf("repaint of the %ld x %ld window %8.2f ms; the whole page on the screen %8.2f ms\n", client.right,
                client.bottom, repaint * 1e3, whole * 1e3);
    std::printf("PrintPage %8.2f ms, %6.2f ms a sheet: %.2f x the repaint, %.2f x the whole page\n", print * 1e3,
                print * 1e3 / sheets, print / sheets / repaint, print / sheets / whole);
    std::printf("Print Flow (with the page window built again) %8.2f ms, %6.2f ms a sheet\n", command * 1e3,
                command * 1e3 / sheets);
    editor.GetProgram()->ClearModified();
    driver.Answer(IDNO);
    run.Exit();
    return 0;
}
