// The palette window: the block palette's group pane and block pane, bound
// to the designer's palette groups and to the active program's own groups,
// and the source of the groups the palette manager shows as tabs.
#pragma once

#include "editor/mdichild.h"

class GroupIcon;
class GroupPaletteChild;
class Icons;
class List;
class PowerBlockPaletteChild;
class Program;

class PaletteMDI : public UIMDIChild {
public:
    PaletteMDI(TMDIClient& client, const WindowLayout& layout, Icons& palette, const char* title,
               ShellServices& shell);
    // The frame forgets its palette window.
    ~PaletteMDI() override;

    // Binds the window to the program's own groups (none: unbound).
    void SetProgram(Program* pProgram);
    // Shows the group in the block pane; the three program-group names and
    // an imported library's group show the program's group of that kind.
    void SelectGroup(GroupIcon* pGroup);
    // The shown groups as the palette manager's tabs, the first selected.
    void FillPaletteManager();
    // The tabs again with the tab that was chosen (after another page
    // window's activation).
    void ReloadPaletteManager(int tab);
    void RefillPaletteManager();
    // The palette manager's list laid out again for icons of a new size.
    void RefitPaletteManager();

    GroupPaletteChild* GetGroupPane() const { return m_pGroupPane; }
    PowerBlockPaletteChild* GetBlockPane() const { return m_pBlockPane; }
    // The shown-group markers: custom (0 or 1), page group (0, 1
    // SuperBlocks, 2 Verification Blocks), imported application (0 or 3).
    int GetCustomMarker() const { return m_customShown; }
    int GetPageGroupMarker() const { return m_pageGroupShown; }
    int GetImportedMarker() const { return m_importedShown; }

protected:
    ChildWindow* MakePane(const PaneLayout& entry) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void Show(GroupIcon* pGroup);
    // The tabs of the shown groups; the first becomes current when asked.
    void AddTabs(HWND hTabs, bool takeFirstAsCurrent);

    Icons& m_palette;
    GroupPaletteChild* m_pGroupPane = nullptr;
    PowerBlockPaletteChild* m_pBlockPane = nullptr;
    GroupIcon* m_pCustomGroup = nullptr;
    GroupIcon* m_pSuperBlockGroup = nullptr;
    GroupIcon* m_pVerifyBlockGroup = nullptr;
    List* m_pImportedGroups = nullptr;  // the program's
    int m_customShown = 0;
    int m_pageGroupShown = 0;
    int m_importedShown = 0;
};
