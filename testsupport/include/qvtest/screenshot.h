// Screenshots of what the tests draw. They exist only when the test runs on
// the Xvfb display (scripts/wine-run --x11), which sets QV_SCREENSHOT_DIR.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qvtest {

// The screen's pixels in the rectangle (screen coordinates), row by row,
// 0x00RRGGBB each; what the display shows, drawings beside the windows too.
// Empty for an empty rectangle.
std::vector<unsigned long> ScreenPixels(const RECT& screen);

// The folder that receives screenshots; empty when nothing is drawn.
std::string ScreenshotDir();

// Saves the display, or only the area of hWnd, as <dir>\<name>.png; returns
// the path written, or an empty string when there is no display.
std::string SaveScreenshot(const std::string& name, HWND hWnd = nullptr);

// The same into the file at path, whatever QV_SCREENSHOT_DIR says (the run
// helper's screenshot of the designer); empty when nothing could be saved.
std::string SaveScreenshotAs(const std::string& path, HWND hWnd = nullptr);

}  // namespace qvtest
