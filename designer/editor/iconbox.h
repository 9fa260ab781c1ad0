// The main frame's tool strip: a row of bitmap buttons built from the tool
// bar table, whose enabled states its QvToolBar keeps in line with the
// command table, and whose hover texts go to the status line.
#pragma once

#include <owl/control.h>
#include <owl/window.h>
#include <windows.h>

#include <memory>

#include "qvtoolbr.h"

class ShellServices;

// One entry of the tool bar table.
struct ToolBarEntry {
    WORD type;  // TBE_BUTTON or TBE_GAP
    WORD command;
    WORD width;
    WORD height;
};
enum : WORD { TBE_BUTTON = 266, TBE_GAP = 267 };

// The tool bar table: its header, then its entries.
struct ToolBarTable {
    WORD barHeight;
    WORD spacing;
    WORD buttonY;
    WORD count;
    const ToolBarEntry* entries;
};
// The designer's table: 15 buttons in six runs.
const ToolBarTable& GetToolBarTable();

// One tool bar button: a window of the class "BITBUTTON" showing one image
// of bitmap 1001.
class BitButton : public TControl {
public:
    BitButton(TWindow* pParent, int id, const char* title, int x, int y, int w, int h, int imageIndex);
    const char* GetClassName() override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    BitButtonCreate m_create;
};

class IconBoxChild : public TWindow {
public:
    IconBoxChild(TWindow* pFrame, const ToolBarTable& table, ShellServices& shell);
    ~IconBoxChild() override;

    void Show(bool visible);
    // Takes the bar's height off the top of the free rectangle.
    void Layout(RECT& free);
    bool IsVisible() const { return (m_flags & 1) != 0; }
    QvToolBar& GetToolBar() { return *m_pToolBar; }
    // The strip's lines: with the "divider" pen along the bottom (at the
    // height) and the top, and a white line under the top one.
    void DrawDividers(HDC hDC, int width, int height);

protected:
    void GetWindowClass(WNDCLASSA& wndClass) override;
    const char* GetClassName() override;
    void Paint(HDC hDC, bool erase, RECT& rect) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

private:
    const ToolBarTable& m_table;
    ShellServices& m_shell;
    WORD m_flags = 1;
    std::unique_ptr<QvToolBar> m_pToolBar;
};
