// QvWnd: the designer's own layer of plain Win32 windows beside OWL. A QvWnd
// owns at most one window; the windows of the classes the layer registers
// share one procedure (QvWndProc), which finds the object through a small
// window table and calls its virtual operations.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "qvobject.h"

class QvDC;
class QvWnd;

// The block palette's messages to its contents window.
enum : UINT {
    QVWM_PALETTE_ADDITEM = 1225,
    QVWM_PALETTE_CLEARITEMS = 1226,
    QVWM_PALETTE_ADDTAB = 1227,
    QVWM_PALETTE_SELECTTAB = 1228,
    QVWM_PALETTE_CLEARALL = 1233,
};

LRESULT CALLBACK QvWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class QvWndImpl {
public:
    explicit QvWndImpl(QvWnd* pWnd) : m_pWnd(pWnd) {}
    QvWndImpl(const QvWndImpl&) = delete;
    QvWndImpl& operator=(const QvWndImpl&) = delete;

    // Calls the operation of the object that answers the message.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    // The window table: a window is connected from its first message to
    // WM_NCDESTROY. A connection is refused while all pairs are in use.
    static constexpr int kTableSize = 10;
    static QvWnd* Lookup(HWND hWnd);
    static int ConnectedCount();

    QvWnd* m_pWnd;
    QvDC* m_pDC = nullptr;

    // The object whose window is being created and not yet connected.
    static QvWnd* m_pNextWndToConnect;
    static QvWnd* m_pDesktopWindow;
    // The module of the parent of the last Create: every window and control
    // of the layer is created with it.
    static HINSTANCE m_hInstance;
};

class QvWnd : public QvObject {
public:
    QvWnd();
    // The window must be gone first.
    ~QvWnd() override;

    // Creates the window; a window of a class of this layer is connected
    // during its creation. After a failure m_hWnd is null.
    BOOL Create(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                int height, HWND hWndParent, HMENU hMenuOrId, void* param);

    virtual BOOL Destroy();
    virtual void OnClose();
    virtual LRESULT OnCreate(LPCREATESTRUCTA pCreate);
    // Never called by the window procedure.
    virtual void OnReserved(int);
    virtual void OnLButtonDown(UINT keys, int x, int y);
    virtual void OnLButtonDblClk(UINT keys, int x, int y);
    virtual void OnLButtonUp(UINT keys, int x, int y);
    virtual void OnMouseMove(UINT keys, int x, int y);
    virtual LRESULT OnNcHitTest(int x, int y);
    virtual void OnPaint();
    virtual void OnSize(UINT type, int cx, int cy);
    // Only the windows that own the controls or take the palette's messages
    // answer these; the base versions are program errors.
    virtual void OnBeginDrag(NMLISTVIEW* pNotify);
    virtual void OnTabSelChange();
    virtual void OnPaletteAddItem(LPARAM lParam);
    virtual void OnPaletteClearItems();
    virtual void OnPaletteAddTab(WPARAM wParam, LPARAM lParam);
    virtual void OnPaletteSelectTab(WPARAM wParam);
    virtual void OnPaletteClearAll();

    void GetWindowRect(RECT* pRect) const;
    void GetClientRect(RECT* pRect) const;
    BOOL LockWindowUpdate();
    static BOOL UnlockWindowUpdate();
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    // The z-order is never changed through this (SWP_NOZORDER required).
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags);
    void ScreenToClient(POINT* pPoint) const;
    void ClientToScreen(POINT* pPoint) const;
    void ScreenToClient(RECT* pRect) const;
    void SetParent(QvWnd* pNewParent);
    void InvalidateRect(BOOL erase);

    // The window's cached DC object: the same one until it is released.
    QvDC* GetDC();
    QvDC* GetDCEx(DWORD flags);
    int ReleaseDC(QvDC* pDC);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The shared wrapper of the desktop window, kept for the process's life.
    static QvWnd* GetDesktopWindow();

    HWND GetSafeHwnd() const { return m_hWnd; }

    HWND m_hWnd = nullptr;
    QvWndImpl* m_pImpl;

protected:
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
};
