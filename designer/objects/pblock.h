// A PowerBlock on a page, twin of a model block, with its output connectors
// (GotoBlock) and the goto lines that leave it.
#pragma once

#include <owl/array.h>
#include <owl/list.h>
#include <owl/pool.h>

#include <cstdint>

#include "blockrecord/qvsoftpbv.h"
#include "objects/inlinetext.h"
#include "objects/uiobject.h"
#include "zelapi.h"

class Goto;
class PowerBlockIcon;

// One output connector of a block; final, so that a block frees its
// connectors without a virtual call each. Those a block makes share its
// connector room; those read from a design file come from a pool.
class GotoBlock final : public ProgramObject {
public:
    OWL_POOLED_CLASS_NEW(GotoBlock)
    GotoBlock(ProgramObject* pBlock, const char* pOutputName);
    GotoBlock();  // empty, for the design-file reader
    ~GotoBlock() override;
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;
    int readBinary(DesignFileState& state) override;

    const char* GetOutputName() const { return m_outputName.Get(); }
    void SetOutputName(const char* pName) { m_outputName.Set(pName); }

    long offset = 0;  // kept only for the design file
    long shown = 0;   // 1 when the connector and its goto are drawn

private:
    InlineText m_outputName;
};

// A 40-bit set indexed by an output's bit number (1-based).
struct OutputBits {
    uint8_t bits[5] = {};
    bool Test(int nBit) const { return nBit >= 1 && nBit <= 40 && (bits[(nBit - 1) / 8] >> ((nBit - 1) % 8)) & 1; }
    void Set(int nBit, bool bOn)
    {
        if (nBit < 1 || nBit > 40)
            return;
        const uint8_t mask = static_cast<uint8_t>(1u << ((nBit - 1) % 8));
        bits[(nBit - 1) / 8] = static_cast<uint8_t>(bOn ? bits[(nBit - 1) / 8] | mask : bits[(nBit - 1) / 8] & ~mask);
    }
    void Clear() { *this = OutputBits(); }
};

// Block flags.
enum {
    PBF_PRIVATE_INFO = 1,  // the definition is a private copy the block frees
    PBF_BREAKPOINT = 2,
    PBF_CURRENT = 4,
};

// Block types with a meaning of their own here.
enum {
    PBT_CUSTOM = -100,
    PBT_PAGE_LINK = -101,
    PBT_BEGIN = 142,
    PBT_VERIFY_END = 181,
    PBT_OBSOLETE = 289,
    PBT_CALL_TRANSFER = 394,
    PBT_END = 396,
    PBT_CONTINUE = 401,
    PBT_ROTARY = 408,
    PBT_IMPORTED = 409,
};

// The bitmap of a type that no palette group holds, for the definition of
// its own that such a block takes (the model's catalogue names it there
// and nowhere the designer can ask); null for any other type.
inline const char* OwnDefinitionBitmap(int nType)
{
    return nType == PBT_VERIFY_END ? "ENDPAGE" : nullptr;
}

// The property record that edits a block of the type.
WORD GetPowerBlockTypeID(int nType);

// Final and pooled: a program makes and frees its blocks by the thousand.
class PowerBlock final : public ProgramObject, public QvDesignerBlock {
public:
    OWL_POOLED_CLASS_NEW(PowerBlock)
    // See the constructor's steps in pblock.cpp; the caller tests
    // GetHandle(): 0 means the model did not create the block.
    PowerBlock(Page* pPage, const char* pName, PowerBlockInfo* pInfo, PowerBlockIcon* pIcon, int x, int y,
               int* pModelError, ZelHandleType hExisting, int nClipboardCopy, Array* pConnectorsToCopy);
    PowerBlock();  // empty, for the design-file reader
    ~PowerBlock() override;
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;
    int readBinary(DesignFileState& state) override;

    // QvDesignerBlock
    char* GetNotes() override;
    void SetDescription(const char* lpszText) override;
    const char* GetExitLabel(int nExit) override;
    BOOL IsOutputShown(int nExit) override;

    void MoveTo(int x, int y);
    int Rename(const char* pName, int* pFailureKind);
    bool EditProperties(bool* pChanged);
    void MarkGotosForReroute();
    void AddGoto(Goto* pGoto);
    Goto* FindGoto(const char* pOutputName) const;
    void RemoveGoto(Goto* pGoto);
    bool IsFinished() const;
    bool CanDelete() const;
    void SetCustomName(const char* pText);
    // Reports the finished state to the model through a block record.
    int UpdateFinished();
    // The property record of the block's type, its definition kept loaded.
    WORD RecordID() const;
    // The model's type and its definition: the palette's, or a private one
    // the model fills for a type no palette holds.
    void TakeModelDefinition(DesignFileState& state, int nModelType);

    // Goto lines
    Goto* Connect(PowerBlock* pTarget, const char* pOutputName, bool bFromModel);
    bool CanDeleteGoto(const Goto* pGoto) const;
    void DeleteGoto(Goto* pGoto);

    // Outputs, definitions and groups
    bool UpdateGotos(bool bCheckOnly, bool bExpandGroups, bool bMarkDefaults);
    void ExpandGroup(int nGroup);
    int CollapseGroup(int nGroup);
    bool GetGroupTarget(int nGroup, PowerBlock** ppTarget) const;
    PowerBlockExit* FindOutput(const char* pOutputName) const;
    GotoBlock* FindGotoBlock(const char* pOutputName) const;
    void AddGotoBlock(GotoBlock* pConnector);
    bool IsOptionalOutputShown(const char* pOutputName) const;
    int CountShownOptionalOutputs() const;
    void ResetOutputVisibility();
    void BuildGotoBlocks();
    bool OutputsChanged() const;
    void CopyOutputVisibility(Array& connectors);
    void RefreshInfo(bool bResetVisibility);

    const char* GetName() const { return m_name.Get(); }
    void SetName(const char* pName) { m_name.Set(pName); }
    const char* GetDescription() const { return m_pDescription; }
    const char* GetCustomName() const { return m_pCustomName; }
    ZelHandleType GetHandle() const { return m_hBlock; }
    void SetHandle(ZelHandleType h) { m_hBlock = h; }
    int GetType() const { return m_nType; }
    PowerBlockInfo* GetInfo() const { return m_pInfo; }
    PowerBlockIcon* GetIcon() const { return m_pIcon; }
    // The picture only; the definition stays the block's.
    void SetIcon(PowerBlockIcon* pIcon) { m_pIcon = pIcon; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    List& GetGotos() { return m_gotos; }
    const List& GetGotos() const { return m_gotos; }
    Array& GetGotoBlocks() { return m_connectors; }
    unsigned long GetFlags() const { return m_flags; }
    void SetFlags(unsigned long f) { m_flags = f; }
    bool IsClipboardCopy() const { return m_nClipboardCopy != 0; }

    OutputBits shownOutputs;
    OutputBits expandedGroups;

private:
    // The steps of reading a block's record after its fields: its page, its
    // definition and its model twin; 1 go on, 0 stop.
    int BindRead(DesignFileState& state, long nOwner, int nType, const char* pCustom, bool bBinary);
    void SetInfo(PowerBlockInfo* pInfo, PowerBlockIcon* pIcon);
    void FreePrivateInfo();
    // Takes out and frees every connector: those in the block's connector
    // room are destroyed in place, those added one by one deleted.
    void FreeGotoBlocks();
    PowerBlockExit* GroupOutput(int nGroup) const;

    char* m_pDescription = nullptr;
    ZelHandleType m_hBlock = 0;
    int m_nType = 0;
    char* m_pCustomName = nullptr;
    PowerBlockInfo* m_pInfo = nullptr;
    PowerBlockIcon* m_pIcon = nullptr;
    int m_x = 0;
    int m_y = 0;
    List m_gotos;          // owning
    Array m_connectors;    // in definition order; FreeGotoBlocks frees them
    // The connectors BuildGotoBlocks makes and the array's room share one
    // heap block, so a block costs one allocation for all of them.
    void* m_pConnectorRoom = nullptr;
    int m_nConnectorRoom = 0;
    unsigned long m_flags = 0;
    int16_t m_nClipboardCopy = 0;
    InlineText m_name;
    char m_emptyNotes[1] = {};  // the notes of a block without description
};

// The old and new names of a renamed SuperBlock or Verification Block page,
// each in a buffer of 128 characters; an absent name gives an empty one.
struct NamePair {
    NamePair(const char* pOldName, const char* pNewName);
    char oldName[128];
    char newName[128];
};
// For Program::ForEachPage with a NamePair: RenamePageLink on every block.
void RenamePageLinksOnPage(Page* pPage, void* pNamePair);
// A page link to the old name is pointed at the new one, its definition
// refreshed and its display objects rebuilt.
void RenamePageLink(PowerBlock* pBlock, void* pNamePair);

// A heap copy of a text, or null for null.
char* DupText(const char* pText);
