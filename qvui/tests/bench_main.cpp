// Timing of the palette's image lists and the tool strip's painting, run by
// hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/qvui_bench.exe
#include <windows.h>

#include <cstdio>
#include <memory>

#include "qvimglst.h"
#include "qvmodsrv.h"
#include "qvservice.h"
#include "qvtoolbr.h"

namespace {

// Makes the program itself the module that window classes are registered under. It has to be set
// before anything asks QvServices for an instance.
class BenchServices : public QvModuleServices {
public:
    HINSTANCE GetInstance() override { return ::GetModuleHandleA(nullptr); }
    HINSTANCE GetQvbmpInstance() override { return nullptr; }
};

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

void BenchImageLists()
{
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    CreatePaletteImageLists();
    ::QueryPerformanceCounter(&t1);
    std::printf("CreatePaletteImageLists: %.1f ms\n", Seconds(t0, t1) * 1000);
    for (int zoom : {50, 150, 200}) {
        ::QueryPerformanceCounter(&t0);
        // The list is freed at the end of each round, after the second reading, so the time covers
        // the creation alone.
        std::unique_ptr<QvImageListEx> list(CreateResizedIconList(zoom));
        ::QueryPerformanceCounter(&t1);
        std::printf("zoom to %d px: %.1f ms\n", 40 * zoom / 100, Seconds(t0, t1) * 1000);
    }
}

void BenchButtons()
{
    RegisterBitButtonClass();
    HWND hStrip = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 31, nullptr, nullptr,
                                    nullptr, nullptr);
    HWND buttons[15];
    for (int i = 0; i < 15; ++i) {
        // The image takes all ten tenths of the width. The struct may be a local because WM_CREATE
        // copies its fields before CreateWindowExA returns.
        BitButtonCreate param = {i, nullptr, 10};
        buttons[i] = ::CreateWindowExA(0, BitButtonClassName, "", WS_CHILD | WS_VISIBLE, 8 + 23 * i, 5, 23, 22,
                                       hStrip, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)),
                                       ::GetModuleHandleA(nullptr), &param);
        // Picks 1, 3, 6, 8, 11 and 13, the six disabled buttons named in the printed line.
        if (i % 5 == 1 || i % 5 == 3)
            GetBitButtonData(buttons[i])->state |= BBST_DISABLED;
    }
    // UpdateWindow paints before it returns, so all the painting falls between the two readings;
    // the printed figure is the time for one round of 15.
    const int kRounds = 100;
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    for (int round = 0; round < kRounds; ++round)
        for (HWND h : buttons) {
            ::InvalidateRect(h, nullptr, TRUE);
            ::UpdateWindow(h);
        }
    ::QueryPerformanceCounter(&t1);
    std::printf("repaint 15 buttons, 6 disabled: %.2f ms\n", Seconds(t0, t1) * 1000 / kRounds);
    ::DestroyWindow(hStrip);
}

}  // namespace

int main()
{
    BenchServices services;
    QvServices::Set<QvModuleServices>(&services);
    BenchImageLists();
    BenchButtons();
    // The services object is a local of main, so the registration is taken back before it goes.
    QvServices::Set<QvModuleServices>(nullptr);
    return 0;
}
