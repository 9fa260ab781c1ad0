// The palette icons: block types (PowerBlockIcon) in groups (GroupIcon) in
// a palette (Icons). They carry the block definitions blocks are made from.
#pragma once

#include <owl/list.h>

#include <memory>
#include <vector>

#include "objects/uiobject.h"
#include "zelapi.h"

class Bitmaps;
class BitmapObject;

class Icon : public UIObject {
public:
    const char* GetName() const { return m_pName; }
    const char* GetLabel() const { return m_pLabel; }
    const char* GetBitmapName() const { return m_pBitmapName; }
    // The named bitmap of the designer's table, loaded on first use.
    BitmapObject* GetBitmap(Bitmaps& bitmaps);

protected:
    Icon(const char* pName, const char* pLabel, const char* pBitmapName);

private:
    const char* m_pName;        // not owned
    const char* m_pLabel;       // not owned
    const char* m_pBitmapName;  // not owned
    BitmapObject* m_pBitmap = nullptr;
};

class PowerBlockIcon : public Icon {
public:
    explicit PowerBlockIcon(PowerBlockInfo* pInfo);
    int isA() const override;
    PowerBlockInfo* GetInfo() const { return m_pInfo; }
    // The first block name of this icon's type that the current model
    // program does not hold, into a buffer of 20 characters; 0. Off the
    // main page the model knows a block as "page$name", so a page's blocks
    // are probed under its name.
    int MakeAutoName(char* pBuffer, const char* pPageOffMain = nullptr) const;

private:
    PowerBlockInfo* m_pInfo;  // not owned
};

class GroupIcon : public Icon {
public:
    explicit GroupIcon(IconInfoTable* pEntry);
    ~GroupIcon() override;
    int isA() const override;
    bool isMovable() const override;
    bool isShown() const override;
    PowerBlockIcon* FindPowerBlockIcon(int nType) const;
    // The first icon whose definition has that name.
    PowerBlockIcon* FindPowerBlockIcon(const char* pName) const;
    List& GetIcons() { return m_icons; }

private:
    IconInfoTable* m_pEntry;  // not owned
    List m_icons;             // owning
};

class Icons {
public:
    // The groups of a palette table, ended by a null entry.
    explicit Icons(IconInfoTable** ppTable);
    ~Icons();
    Icons(const Icons&) = delete;
    Icons& operator=(const Icons&) = delete;
    PowerBlockIcon* FindPowerBlockIcon(int nType) const;
    List& GetGroups() { return m_groups; }
    // The block palette ends with three empty groups, "Custom",
    // "SuperBlocks" and "Verification Blocks": choosing one shows the
    // program's own group of that kind in the palette window.
    void AddProgramGroups();

private:
    IconInfoTable** m_ppTable;  // not owned
    List m_groups;              // owning
    std::vector<std::unique_ptr<IconInfoTable>> m_ownEntries;  // the program groups' entries
};

// The built-in definition of a page link whose page is nowhere: type 289,
// no outputs; made once and shared by every such block.
PowerBlockIcon& ObsoletedIcon();

// The placement grid: x down to a multiple of the unit, y down to a
// multiple of half of it.
void SnapToGrid(int nGridUnit, int& x, int& y);
