// The menus that show the command states: the wrapper of a Win32 menu, the
// frame's menu bar, the right-click menus of a block and of a page window,
// and a block's Hide/Show Outputs menu.
#pragma once

#include <windows.h>

#include "qvcmdint.h"

class PowerBlock;

// The ids of the Hide/Show Outputs entries: output n is 4300 + n (n below
// 40), so that no entry collides with "&Show all", "&Hide all" or another
// command; 4096 is only the grayed "(No block selected)".
enum {
    CM_OUTPUTS_NONE_SELECTED = 4096,
    CM_OUTPUTS_SHOW_ALL = 4124,
    CM_OUTPUTS_HIDE_ALL = 4125,
    CM_OUTPUT_FIRST = 4300,
    CM_OUTPUT_LAST = 4339,
};

class QvMenu {
public:
    QvMenu() = default;
    ~QvMenu();
    QvMenu(const QvMenu&) = delete;
    QvMenu& operator=(const QvMenu&) = delete;

    void CreatePopup();
    void Attach(HMENU hMenu);
    HMENU Detach();
    void Append(UINT nFlags, UINT_PTR nId, const char* lpszText);
    void EnableItem(UINT nId, UINT nFlags);
    void CheckItem(UINT nId, UINT nFlags);
    // Shows the popup at the screen point and returns when it closes.
    void TrackPopup(UINT nFlags, int x, int y, HWND hOwner);
    HMENU GetHandle() const { return m_hMenu; }

protected:
    // Grays the item unless its command is enabled; checks it exactly when
    // the command is checked. Whether the item looked otherwise before.
    bool ApplyState(WORD id);

    HMENU m_hMenu = nullptr;
};

class QvMainMenu : public QvCmdInterface, public QvMenu {
public:
    // The 35 commands of the table that have a menu item, in update order.
    static const WORD s_menuIds[35];
    void Update() override;
    // Whether the last update changed an item: redrawing the menu bar lays
    // the whole frame out again, which a refresh on every click must not.
    bool Changed() const { return m_bChanged; }

private:
    bool m_bChanged = false;
};

class QvGotoMenu : public QvMenu {
public:
    explicit QvGotoMenu(PowerBlock* pBlock);
    virtual ~QvGotoMenu() = default;
    // One entry per optional output that applies, "(No outputs)" for a
    // block without outputs, then "&Show all" and "&Hide all".
    void Build();

private:
    PowerBlock* m_pBlock;
};

class QvPBCtxtMenu : public QvMenu, public QvCmdInterface {
public:
    explicit QvPBCtxtMenu(PowerBlock* pBlock);
    ~QvPBCtxtMenu() override;
    void Build();
    void Update() override;

private:
    PowerBlock* m_pBlock;
    QvGotoMenu* m_pGotoMenu = nullptr;
};

class QvUserAppCtxtMenu : public QvMenu, public QvCmdInterface {
public:
    void Build();
    void Update() override;
};
