// Measures one zoom step of the frame (Zoom Out or Zoom In, the palette's
// drag images made again, and the repaint at the new zoom) on a page of 300
// blocks and 400 goto lines, beside the page editor's Rebuild and repaint
// at that zoom alone, in the same run. Run by hand: viewbench [rounds].
#include <windows.h>

#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "benchtime.h"
#include "densepage.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/page.h"
#include "objects/program.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

using benchtime::Timed;

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    DensePageRun rig;
    if (rig.gotos < 0)
        return 1;
    UIMDIFrame& frame = rig.Frame();
    EditChild& editor = *rig.editor;
    ShellRun& run = rig.run;
    const int gotos = rig.gotos;
    editor.Rebuild();
    run.Pump();
    std::printf("300 blocks, %d gotos, best of %d rounds\n", gotos, rounds);
    const HWND hEditor = editor.GetHandle();
    auto repaint = [hEditor] {
        ::InvalidateRect(hEditor, nullptr, TRUE);
        ::UpdateWindow(hEditor);
    };
    // Between 100 and 89, and between 37 and 35.
    for (const int start : {100, 37}) {
        editor.SetZoom(start, start == 100 ? 11 : 2);
        repaint();
        double step = 1e9;
        double rebuild = 1e9;
        for (int r = 0; r < rounds; ++r)
            for (UINT id : {CM_ZOOM_OUT, CM_ZOOM_IN}) {
                const int before = editor.GetZoom();
                step = std::min(step, Timed([&] {
                    ::SendMessageA(frame.GetHandle(), WM_COMMAND, id, 0);
                    ::UpdateWindow(hEditor);
                }));
                // A step the frame refused would time nothing.
                if (editor.GetZoom() == before) {
                    std::printf("the zoom stayed at %d\n", before);
                    return 1;
                }
                rebuild = std::min(rebuild, Timed([&] {
                    editor.Rebuild();
                    repaint();
                }));
            }
        std::printf("around zoom %3d: step %8.2f ms, rebuild %8.2f ms, step / rebuild %.2f\n", start, step * 1e3,
                    rebuild * 1e3, step / rebuild);
    }
    return 0;
}
