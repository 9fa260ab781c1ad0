/*
 * Keeps a fixed array of past program entries, reads and writes it through the options file, and
 * mirrors its first m_nCount slots as File menu items. Load fills the slots without touching a
 * menu, so Build has to follow it to append the items. After that, adding, moving and removing
 * change slots and item texts together, so that item n shows slot n under command kCommandBase +
 * n. Choosing an item runs the caller's open, whose result decides whether the entry goes to the
 * top, leaves the list or stays.
 */
#include "shell/recent.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/options.h"

namespace {

const char kSection[] = "Flowsmith Past Programs Opened";
const char kLargestKey[] = "Number of Past Programs Opened";

void SlotKey(int n, char* key, int size)
{
    std::snprintf(key, size, "Last Opened %d", n);
}

}  // namespace

RecentList::RecentList() = default;

void RecentList::Load()
{
    // A missing key counts as kSlots, so a first run allows the full list; a number out of range
    // is clamped.
    SetLargest(static_cast<int>(GetPrivateProfileIntA(kSection, kLargestKey, kSlots, kOptionsFileName)));
    for (int n = 1; n <= kSlots; ++n) {
        char key[32];
        SlotKey(n, key, sizeof key);
        GetPrivateProfileStringA(kSection, key, "", m_slots[n - 1], kSlotSize, kOptionsFileName);
    }
}

void RecentList::Save() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nLargest);
    WritePrivateProfileStringA(kSection, kLargestKey, text, kOptionsFileName);
    // Every slot, also those the menu does not show: a larger number next
    // time shows them again.
    for (int n = 1; n <= kSlots; ++n) {
        char key[32];
        SlotKey(n, key, sizeof key);
        WritePrivateProfileStringA(kSection, key, m_slots[n - 1], kOptionsFileName);
    }
}

void RecentList::SetLargest(int nLargest)
{
    m_nLargest = nLargest < 0 ? 0 : nLargest > kSlots ? kSlots : nLargest;
}

const char* RecentList::Entry(int n) const
{
    return n >= 1 && n <= kSlots ? m_slots[n - 1] : "";
}

// Entry "flow|12|7" as item 3 becomes "&3 flow". An entry without a bar is shown whole, and a name
// too long for the buffer is cut with room left for the terminator.
void RecentList::ItemText(int n, const char* lpszEntry, char* text, int size)
{
    // Item 10's accelerator is the digit 0.
    int prefix = n == 10 ? std::snprintf(text, size, "%d&%d ", 1, 0) : std::snprintf(text, size, "&%d ", n);
    if (prefix < 0 || prefix >= size)
        return;
    const char* bar = std::strchr(lpszEntry, '|');
    size_t name = bar != nullptr ? static_cast<size_t>(bar - lpszEntry) : std::strlen(lpszEntry);
    size_t room = static_cast<size_t>(size - prefix - 1);
    if (name > room)
        name = room;
    std::memcpy(text + prefix, lpszEntry, name);
    text[prefix + name] = '\0';
}

void RecentList::SetSlot(int n, const char* lpszEntry)
{
    // A longer entry is cut to the slot.
    lstrcpynA(m_slots[n - 1], lpszEntry, kSlotSize);
}

void RecentList::UpdateItem(HMENU hFileMenu, int n) const
{
    char text[kSlotSize + 8];
    ItemText(n, m_slots[n - 1], text, sizeof text);
    // The command is passed again as the new id, since ModifyMenuA replaces it along with the text
    // and later calls find the item by it.
    ModifyMenuA(hFileMenu, kCommandBase + n, MF_BYCOMMAND | MF_STRING, kCommandBase + n, text);
}

void RecentList::AppendItem(HMENU hFileMenu, int n)
{
    // One separator for the list's life: items removed after failed opens
    // and added again go below the same one.
    if (!m_bSeparator) {
        AppendMenuA(hFileMenu, MF_SEPARATOR, 0, nullptr);
        m_bSeparator = true;
    }
    char text[kSlotSize + 8];
    ItemText(n, m_slots[n - 1], text, sizeof text);
    AppendMenuA(hFileMenu, MF_STRING, kCommandBase + n, text);
}

void RecentList::Build(HMENU hFileMenu)
{
    // Counting on from m_nCount means a repeated call appends just the items not yet shown.
    while (m_nCount < m_nLargest && m_slots[m_nCount][0] != '\0') {
        ++m_nCount;
        AppendItem(hFileMenu, m_nCount);
    }
}

void RecentList::Add(HMENU hFileMenu, const char* lpszEntry)
{
    if (m_nLargest == 0)
        return;
    for (int n = 1; n <= m_nCount; ++n) {
        if (std::strcmp(m_slots[n - 1], lpszEntry) == 0) {
            MoveToTop(hFileMenu, n);
            return;
        }
    }
    // Kept before the slots move: the caller may pass a slot's own text.
    char entry[kSlotSize];
    lstrcpynA(entry, lpszEntry, kSlotSize);
    // Moves nine slots of 128 bytes down by one, over the tenth. The ranges overlap, which memcpy
    // does not allow.
    std::memmove(m_slots[1], m_slots[0], sizeof m_slots - sizeof m_slots[0]);
    SetSlot(1, entry);
    if (m_nCount < m_nLargest) {
        // Raised only after slot 1 is filled, as AppendItem reads the text of the slot it is
        // given; at the largest number the items stay and just their texts change.
        ++m_nCount;
        AppendItem(hFileMenu, m_nCount);
    }
    for (int n = 1; n <= m_nCount; ++n)
        UpdateItem(hFileMenu, n);
}

void RecentList::MoveToTop(HMENU hFileMenu, int n)
{
    // Slot 1 is already at the top, so it needs no work.
    if (n < 2 || n > kSlots)
        return;
    char kept[kSlotSize];
    std::memcpy(kept, m_slots[n - 1], kSlotSize);
    // Runs from the bottom up so that no slot is overwritten before it is copied: for n = 3, A B C
    // becomes A B B, then A A B, and the kept C goes into slot 1.
    for (int k = n; k >= 2; --k) {
        std::memcpy(m_slots[k - 1], m_slots[k - 2], kSlotSize);
        UpdateItem(hFileMenu, k);
    }
    std::memcpy(m_slots[0], kept, kSlotSize);
    UpdateItem(hFileMenu, 1);
}

bool RecentList::Remove(HMENU hFileMenu, const char* lpszEntry)
{
    int found = 0;
    for (int n = 1; n <= m_nCount && found == 0; ++n)
        if (std::strcmp(m_slots[n - 1], lpszEntry) == 0)
            found = n;
    if (found == 0)
        return false;
    for (int n = found; n < m_nCount; ++n) {
        std::memcpy(m_slots[n - 1], m_slots[n], kSlotSize);
        UpdateItem(hFileMenu, n);
    }
    m_slots[m_nCount - 1][0] = '\0';
    // The texts have moved up, so the surplus item is the last one, whichever entry was taken out;
    // the commands stay without a gap.
    DeleteMenu(hFileMenu, kCommandBase + m_nCount, MF_BYCOMMAND);
    --m_nCount;
    return true;
}

bool RecentList::Choose(HMENU hFileMenu, int n, const std::function<int(const char*)>& open)
{
    if (n < 1 || n > m_nCount)
        return false;
    // The open may change the list itself (the session adds what it opens).
    std::string entry = m_slots[n - 1];
    const int nResult = open(entry.c_str());
    if (nResult < 0)
        return false;
    if (nResult != 0) {
        // Looked up by text, not by n, because the open may have moved the slots.
        Remove(hFileMenu, entry.c_str());
        return false;
    }
    // If the open has already put the entry on top, this changes nothing.
    Add(hFileMenu, entry.c_str());
    return true;
}

HMENU RecentFileMenu(HWND hFrame, HWND hMDIClient)
{
    HMENU hBar = GetMenu(hFrame);
    if (hBar == nullptr)
        return nullptr;
    BOOL maximized = FALSE;
    HWND hActive =
        hMDIClient != nullptr
            ? reinterpret_cast<HWND>(SendMessageA(hMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)))
            : nullptr;
    return GetSubMenu(hBar, hActive != nullptr && maximized ? 1 : 0);
}
