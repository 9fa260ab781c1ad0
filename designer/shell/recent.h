// The list of past programs at the end of the File menu: ten slots of
// entries ("name|id|volume", newest first) kept in the options file, and
// the menu items that show the first of them, commands 4211-4220.
#pragma once

#include <windows.h>

#include <functional>

class RecentList {
public:
    static constexpr int kSlots = 10;
    static constexpr int kSlotSize = 128;
    // Item N (1-10) has the command kCommandBase + N.
    static constexpr int kCommandBase = 4210;

    RecentList();

    // [Flowsmith Past Programs Opened]: the largest number (clamped to 0-10)
    // and the ten slots; Save writes them all back.
    void Load();
    void Save() const;

    // Appends the items of the slots to the File menu after a separator, up
    // to the largest number and the first empty slot.
    void Build(HMENU hFileMenu);
    // Puts the entry at the top: a shown one moves there, a new one pushes
    // every slot down (the tenth is dropped) and may add an item.
    void Add(HMENU hFileMenu, const char* lpszEntry);
    // Slot n (1-10) becomes slot 1, the ones above it move down.
    void MoveToTop(HMENU hFileMenu, int n);
    // Takes a shown entry out: the ones below move up and the last item
    // leaves the menu. False when no shown slot holds it.
    bool Remove(HMENU hFileMenu, const char* lpszEntry);
    // Command 4210 + n: opens entry n by the given call (the session's
    // FileOpen: 0 opened, 1 failed, -1 cancelled); an opened entry goes to
    // the top, one that fails to open leaves the list, a cancelled one stays
    // where it is. False when not opened or not shown.
    bool Choose(HMENU hFileMenu, int n, const std::function<int(const char*)>& open);

    // Slot n (1-10), "" when empty or out of range.
    const char* Entry(int n) const;
    int GetCount() const { return m_nCount; }
    int GetLargest() const { return m_nLargest; }
    // The largest number as the file would give it (clamped).
    void SetLargest(int nLargest);

    // Item n's text: "&n " (for 10 "1&0 ") and the entry's name, the part
    // before the first "|".
    static void ItemText(int n, const char* lpszEntry, char* text, int size);

private:
    void SetSlot(int n, const char* lpszEntry);
    void UpdateItem(HMENU hFileMenu, int n) const;
    void AppendItem(HMENU hFileMenu, int n);

    int m_nLargest = kSlots;
    int m_nCount = 0;                      // items shown in the menu
    bool m_bSeparator = false;             // the File menu has the list's separator
    char m_slots[kSlots][kSlotSize] = {};  // slot 1 is m_slots[0]
};

// The File menu of the frame's menu bar: the first pop-up, or the second
// while a maximized page window puts its system menu in front of it.
HMENU RecentFileMenu(HWND hFrame, HWND hMDIClient);
