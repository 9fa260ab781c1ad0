// Screenshots: the display read back through GDI and written as a PNG file
// (stored, uncompressed deflate blocks: no outside library needed).
#include "qvtest/screenshot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace qvtest {

namespace {

// The table is built on the first call; entry 1 marks it as built, since entry 0 stays zero even
// then. The inversions at both ends let a caller pass an earlier result as crc to continue over
// more data.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG wants its numbers: 0x01020304 goes out as 01 02 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers type and data but not the length, hence
// the start taken after the length. The type must have four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(&out[start], out.size() - start));
}

// rgb: rows of width*3 bytes, top row first.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgb.begin() + static_cast<size_t>(y) * width * 3,
                   rgb.begin() + static_cast<size_t>(y + 1) * width * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 over the unpacked bytes, filter bytes included. Both sums stay below 65521, so each
    // fits one half of the final 32-bit value.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes: a 900 by 700 picture gives 700 * 2701 = 1890700
    // raw bytes, so 28 full blocks and a last one of 55720. The test for pos == 0 gives empty
    // input its one final block.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length goes low byte first, then its complement: 55720 is written as A8 D9 57 26.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (last)
            break;
    }
    // Unlike the block lengths, the checksum ends the zlib stream with its high byte first.
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace

std::string ScreenshotDir()
{
    char dir[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA("QV_SCREENSHOT_DIR", dir, sizeof dir);
    // For a value too long for the buffer, n is the size needed, so that counts as unset too.
    return (n > 0 && n < sizeof dir) ? dir : "";
}

// Gives one 0xRRGGBB value per pixel, row by row from the top; empty when the rectangle has no
// area or the bitmap cannot be made.
std::vector<unsigned long> ScreenPixels(const RECT& screen)
{
    const int w = screen.right - screen.left;
    const int h = screen.bottom - screen.top;
    std::vector<unsigned long> pixels;
    if (w <= 0 || h <= 0)
        return pixels;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    if (HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, nullptr, 0)) {
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        ::BitBlt(hMem, 0, 0, w, h, hScreen, screen.left, screen.top, SRCCOPY);
        ::GdiFlush();
        // Batched GDI drawing must be flushed before the bitmap's memory is read directly. Rows of
        // 32-bit pixels have no padding, so one index runs through them all.
        const auto* pRow = static_cast<const DWORD*>(pBits);
        pixels.resize(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = pRow[i] & 0xFFFFFF;
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
    }
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    return pixels;
}

std::string SaveScreenshot(const std::string& name, HWND hWnd)
{
    std::string dir = ScreenshotDir();
    if (dir.empty())
        return "";
    return SaveScreenshotAs(dir + "\\" + name + ".png", hWnd);
}

// Returns the path once the file is completely written, else an empty string. A window is cut out
// of the screen by its rectangle, so whatever covers it is in the picture too.
std::string SaveScreenshotAs(const std::string& path, HWND hWnd)
{
    // What was just painted reaches the display when the thread waits.
    if (hWnd != nullptr)
        RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int i = 0; i < 4; ++i)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, 0);
    RECT rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (hWnd != nullptr)
        GetWindowRect(hWnd, &rc);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return "";

    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (const unsigned long pixel : ScreenPixels(rc)) {
        rgb.push_back(static_cast<uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<uint8_t>(pixel));
    }
    if (rgb.empty())
        return "";

    std::vector<uint8_t> png = EncodePng(width, height, rgb);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return "";
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The close comes first in the condition so that it happens even after a short write; buffered
    // data may also fail only here.
    ok = std::fclose(f) == 0 && ok;
    return ok ? path : "";
}

}  // namespace qvtest
