// The palette icons and the block definitions they carry.
#include "objects/icons.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "objects/objstr.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

// Wraps tables of block definitions in icon objects that a palette can show and search. A palette
// table yields the groups, and a group's entry yields the icons of its filled items; a lookup runs
// from the palette through its groups to an icon, which leads back to the definition. The icons
// keep plain pointers to the entries and their names, so the tables must outlive them. The
// remaining code helps to place a block: it finds a free name by probing the current model program
// and rounds a position down to the grid.
Icon::Icon(const char* pName, const char* pLabel, const char* pBitmapName)
    : m_pName(pName), m_pLabel(pLabel), m_pBitmapName(pBitmapName)
{
}

BitmapObject* Icon::GetBitmap(Bitmaps& bitmaps)
{
    // The first bitmap found is kept, and later calls ignore their argument. A lookup that gave
    // null is not remembered, so the next call tries again.
    if (m_pBitmap == nullptr && m_pBitmapName != nullptr)
        m_pBitmap = bitmaps.Get(m_pBitmapName);
    return m_pBitmap;
}

// The definition is read before the body runs, so pInfo must not be null.
PowerBlockIcon::PowerBlockIcon(PowerBlockInfo* pInfo) : Icon(pInfo->Name, pInfo->Label, pInfo->Bitmap), m_pInfo(pInfo)
{
}

int PowerBlockIcon::isA() const
{
    return ID_POWERBLOCKICON;
}

namespace {

// The prefixes of automatic block names by type; "Block" for the others.
const struct {
    int type;
    const char* prefix;
} kAutoNames[] = {
    {393, "Announcement"}, {394, "Call_Transfer"}, {395, "Day_Control"}, {397, "Expr_Vce_Msg"},
    {398, "Fax_Send"},     {399, "FIM"},           {402, "Menu"},        {403, "Lang_Select"},
    {404, "MultimediaMsg"}, {405, "Thru_Dial"},    {406, "Time_Control"}, {407, "VIM"},
    {410, "Date_Control"}, {411, "Pwd_Check"},     {412, "Expr_Fax_Msg"}, {413, "Fax_Select"},
    {414, "SA_Msg"},       {415, "Custom_Cmds"},   {409, "ImportedPB"},
};

}  // namespace

int PowerBlockIcon::MakeAutoName(char* pBuffer, const char* pPageOffMain) const
{
    const char* prefix = "Block";
    for (const auto& row : kAutoNames)
        if (row.type == m_pInfo->BlockType)
            prefix = row.prefix;
    const int nPrefix = static_cast<int>(std::strlen(prefix));
    // Numbers are tried from 1 upwards and the loop ends only at a free name, so gaps left by
    // deleted blocks are filled first.
    for (unsigned n = 1;; ++n) {
        char digits[12];
        const int nDigits = std::snprintf(digits, sizeof digits, "%u", n);
        // A name never passes 15 characters: the prefix gives way to the digits.
        const int nKeep = nPrefix + nDigits >= 16 ? 15 - nDigits : nPrefix;
        // With "Call_Transfer" (13 characters), 99 still fits whole, but 100 would make 16, so 12
        // characters are kept and the name becomes "Call_Transfe100".
        std::snprintf(pBuffer, 20, "%.*s%s", nKeep, prefix, digits);
        if (pPageOffMain == nullptr) {
            if (ZelFindPowerBlock(pBuffer, 0, 0) == 0)
                return 0;
            continue;
        }
        // The page name serves the probe only; the buffer keeps the bare block name for the
        // caller.
        const std::string qualified = std::string(pPageOffMain) + "$" + pBuffer;
        if (ZelFindPowerBlock(qualified.c_str(), 0, 0) == 0)
            return 0;
    }
}

GroupIcon::GroupIcon(IconInfoTable* pEntry) : Icon(pEntry->Name, pEntry->Title, pEntry->Bitmap), m_pEntry(pEntry)
{
    int n = 0;
    // A null name ends the items early; a full table has no such end mark, so the bound must be
    // tested first.
    while (n < ZEL_GROUP_ITEMS && pEntry->Items[n].Name != nullptr)
        ++n;
    // The list meets its newest element first: made backwards, walked in
    // table order.
    for (int i = n - 1; i >= 0; --i) {
        PowerBlockIcon* pIcon = new (std::nothrow) PowerBlockIcon(&pEntry->Items[i]);
        if (pIcon == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_BLOCKICON, nullptr, MB_OK | MB_ICONEXCLAMATION);
            // Icons made so far stay in the group. As the loop runs backwards, the ones left out
            // are the first of the table.
            break;
        }
        m_icons.add(*pIcon);
    }
}

GroupIcon::~GroupIcon() = default;

int GroupIcon::isA() const
{
    return ID_GROUPICON;
}

bool GroupIcon::isMovable() const
{
    return false;
}

bool GroupIcon::isShown() const
{
    // This governs display only: the type search in Icons does not ask it, so blocks of a hidden
    // system group are still found.
    return m_pEntry->SystemGroup == 0;
}

PowerBlockIcon* GroupIcon::FindPowerBlockIcon(int nType) const
{
    // The cast below is unchecked, so the list must hold nothing but PowerBlockIcon objects.
    for (ListIterator it(m_icons); it;) {
        auto& icon = static_cast<PowerBlockIcon&>(it++);
        if (icon.GetInfo()->BlockType == nType)
            return &icon;
    }
    return nullptr;
}

PowerBlockIcon* GroupIcon::FindPowerBlockIcon(const char* pName) const
{
    for (ListIterator it(m_icons); it;) {
        auto& icon = static_cast<PowerBlockIcon&>(it++);
        const char* name = icon.GetInfo()->Name;
        // A null on either side matches nothing, not even another null.
        if (name != nullptr && pName != nullptr && std::strcmp(name, pName) == 0)
            return &icon;
    }
    return nullptr;
}

Icons::Icons(IconInfoTable** ppTable) : m_ppTable(ppTable)
{
    // A null table gives an empty palette.
    for (int i = 0; ppTable != nullptr && ppTable[i] != nullptr; ++i) {
        GroupIcon* pGroup = new (std::nothrow) GroupIcon(ppTable[i]);
        if (pGroup == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_GROUPICON, nullptr, MB_OK | MB_ICONEXCLAMATION);
            break;
        }
        // Added in table order, the groups are walked newest first: entries 0, 1, 2 are met as 2,
        // 1, 0. A type present in two groups is therefore found in the later one.
        m_groups.add(*pGroup);
    }
}

// Members are destroyed in reverse order of declaration, so without the explicit flush
// m_ownEntries would go first and leave the groups pointing at freed entries.
Icons::~Icons()
{
    // The groups refer to the entries this list owns.
    m_groups.flush();
}

void Icons::AddProgramGroups()
{
    for (const char* pName : {"Custom", "SuperBlocks", "Verification Blocks"}) {
        // The empty parentheses zero the remaining fields: the item scan in GroupIcon stops at
        // once, and a SystemGroup of 0 keeps the group shown.
        auto pEntry = std::unique_ptr<IconInfoTable>(new (std::nothrow) IconInfoTable());
        if (pEntry != nullptr) {
            pEntry->Name = pName;
            pEntry->Title = pName;
            pEntry->Code = pName;
            pEntry->Bitmap = "OSTRA_BLOCKFOLDER";
        }
        GroupIcon* pGroup = pEntry != nullptr ? new (std::nothrow) GroupIcon(pEntry.get()) : nullptr;
        if (pGroup == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_GROUPICON, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Moving the pointer hands over ownership without moving the entry itself, so the address
        // the group holds stays good when the vector grows.
        m_ownEntries.push_back(std::move(pEntry));
        m_groups.add(*pGroup);
    }
}

PowerBlockIcon* Icons::FindPowerBlockIcon(int nType) const
{
    for (ListIterator it(m_groups); it;)
        if (PowerBlockIcon* pIcon = static_cast<GroupIcon&>(it++).FindPowerBlockIcon(nType))
            return pIcon;
    return nullptr;
}

PowerBlockIcon& ObsoletedIcon()
{
    // Constant for the process: nothing a program does changes it.
    static PowerBlockInfo s_info = {"Obsoleted", "Obseleted", "OBSOLETED", 0, 289, {}};
    // The icon's constructor reads s_info, so the definition has to stand before it. Callers share
    // this one object and must not delete it.
    static PowerBlockIcon s_icon(&s_info);
    return s_icon;
}

void SnapToGrid(int nGridUnit, int& x, int& y)
{
    // A unit of 1 would make half 0 and the remainder below a division by zero.
    if (nGridUnit <= 1)
        return;
    const int half = nGridUnit / 2;
    // The second remainder makes the offset positive for negative positions too, so rounding goes
    // down and not towards zero: with unit 16, x = -5 has offset 11 and becomes -16. With half =
    // 8, y = 13 becomes 8.
    x -= ((x % nGridUnit) + nGridUnit) % nGridUnit;
    y -= ((y % half) + half) % half;
}
