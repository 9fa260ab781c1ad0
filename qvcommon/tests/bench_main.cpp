// Timing of the designer's drawing helpers, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/qvcommon_bench.exe
#include <windows.h>

#include <cstdio>

#include "qvnfc.h"
#include "qvobjblk.h"

namespace {

// Divides counter ticks by ticks per second: 5,000,000 ticks at 10,000,000 a second give 0.5.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

// A million 24-byte records, emptied every 10,000 as the router does after
// each routing.
void BenchObjectBlock()
{
    // kRecords must be a multiple of kRound. Here 100 full rounds leave no record of the second
    // loop unfreed.
    const int kRecords = 1000000, kRound = 10000;
    LARGE_INTEGER t0, t1, t2;
    // Volatile, so that the compiler must keep the writes and reads of the records.
    volatile BYTE sink = 0;

    ::QueryPerformanceCounter(&t0);
    OBJECT_BLOCK* chain = new OBJECT_BLOCK;
    for (int i = 0; i < kRecords; ++i) {
        BYTE* r = static_cast<BYTE*>(chain->Allocate(24));
        r[0] = BYTE(i);
        sink = sink + r[0];
        if ((i + 1) % kRound == 0)
            chain->Reset();
    }
    delete chain;
    ::QueryPerformanceCounter(&t1);

    BYTE* held[kRound];
    for (int i = 0; i < kRecords; ++i) {
        BYTE* r = new BYTE[24];
        r[0] = BYTE(i);
        sink = sink + r[0];
        held[i % kRound] = r;
        // At the end of a round, as at i = 9999, the last slot has just been filled, so each
        // pointer in held is valid and is freed once.
        if ((i + 1) % kRound == 0)
            for (BYTE* h : held)
                delete[] h;
    }
    ::QueryPerformanceCounter(&t2);
    std::printf("OBJECT_BLOCK: 1,000,000 records of 24 bytes, Reset every 10,000: %.1f ms\n",
                Seconds(t0, t1) * 1000);
    std::printf("new/delete:   1,000,000 records of 24 bytes, freed every 10,000:  %.1f ms\n",
                Seconds(t1, t2) * 1000);
}

// The disabled look of a 16 x 15 palette image, made again and again.
void BenchDisabledLook()
{
    const int kRounds = 2000;
    // Wraps a DC it did not make, so the screen DC is released by hand after the loop.
    QvDC screen(::GetDC(nullptr));
    QvBitmapColor source;
    source.Create(&screen, 16, 15, RGB(192, 192, 192));
    HDC hMem = ::CreateCompatibleDC(nullptr);
    // The bitmap is selected out again before CreateFrom uses it, as GDI lets a bitmap be in one
    // memory DC at a time.
    HGDIOBJ old = ::SelectObject(hMem, source.m_hObject);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            ::SetPixel(hMem, x, y, (x + y) % 3 ? RGB(0, 0, 128) : RGB(192, 192, 192));
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);

    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    for (int i = 0; i < kRounds; ++i) {
        // Declared inside the loop so that making and deleting the bitmap counts in the time.
        QvBitmapColor look;
        look.Create(&screen, 16, 15, QvBitmapColor::kNoMask);
        look.CreateFrom(&source, QVBM_COPY | QVBM_DISABLED | QVBM_HILITE_DOWN | QVBM_HILITE_RIGHT, nullptr, nullptr);
    }
    ::QueryPerformanceCounter(&t1);
    ::ReleaseDC(nullptr, screen.m_hDC);
    // A total of 0.1 s over 2000 rounds prints as 50.0 us.
    std::printf("disabled look of a 16 x 15 image: %.1f us each (%d rounds)\n",
                Seconds(t0, t1) * 1e6 / kRounds, kRounds);
}

}  // namespace

int main()
{
    BenchObjectBlock();
    BenchDisabledLook();
    return 0;
}
