// The block-data record: the soft record of a PowerBlock's property sheet,
// whose fields are members of the block's data in the model library, reached
// through the model's ZelSDO exports. It also lists the block's exits, keeps
// the session's references to the items and lists the block names, and
// decides whether the block is completely configured.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "qvafx.h"
#include "reader/qvsdonew.h"
#include "records/qvsoftrec.h"
#include "zelapi.h"

// What a block record asks of the designer's block object, which owns it for
// one operation.
class QvDesignerBlock {
public:
    virtual ~QvDesignerBlock() = default;
    // The block's notes, a NUL-terminated text the block keeps; never null.
    virtual char* GetNotes() = 0;
    // Replaces the block's notes.
    virtual void SetDescription(const char* lpszText) = 0;
    // The label of exit n (from 0), from the block's palette entry; null
    // when it has no exit n.
    virtual const char* GetExitLabel(int nExit) = 0;
    // Whether the block shows the output of exit n.
    virtual BOOL IsOutputShown(int nExit) = 0;
};

// One row of the Outputs list while it is built.
struct QvOutputDataStruct {
    CString name;
    CString connection;
    short visible = 0;
};

class QvSoftRecPBV : public QvSoftRec {
public:
    enum { MAX_LIST_IDS = 20 };

    QvSoftRecPBV(WORD wDefId, QvDesignerBlock* pBlock, ZelHandleType hBlock, int nBlockType);
    ~QvSoftRecPBV() override;

    void PrepareField(WORD wFieldId) override;
    // Prepares the record with the field table another record of the same
    // definition and block type found, in place of asking the string table
    // and the model for each field again; prepares it afresh when the
    // other differs.
    void PrepareLike(QvSoftRecPBV& other);
    int EditInPropertySheet() override;
    void ApplyField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    // A text the model keeps in a cell of its own: the cell's size less its
    // terminating NUL.
    int GetTextLimit(WORD wFieldId) override;
    virtual int GetSymbolOffset(const char* lpszName);

    // 1 when the block is completely configured, else 0; the model is told.
    int UpdateFinished();
    void ReleaseItemRefs();
    void AddItemRefs();
    void ReleasePermissionRefs();
    void AddPermissionRefs();
    void CopyItemsToClip();
    // How many of the block's item fields name the item: fax items for a
    // Fax Select block, voice items for every other.
    int CountItemUses(BOOL bFax, int nId);
    void CopyPermissionsToClip();
    void ReplaceVoiceItemID(short nOld, short nNew);
    void ReplaceFaxItemID(short nOld, short nNew);
    // 1 when the block type has exit n, with its row filled; else 0.
    int GetOutputData(int nExit, QvOutputDataStruct& rRow);

    // What PrepareField found: {field id, offset << 16} per model-bound
    // field, and the fields naming items and restriction/permission lists.
    int GetNbOffsets() const { return m_nOffsets; }
    DWORD GetOffsetEntry(int i) const { return m_pOffsets[i]; }
    int GetNbVoiceFaxFields() const { return m_nVoiceFax; }
    WORD GetVoiceFaxField(int i) const { return m_pVoiceFaxSoftID[i]; }
    int GetNbResPermFields() const { return m_nResPerm; }
    WORD GetResPermField(int i) const { return m_pResPermSoftID[i]; }

protected:
    int GetCharCellSize(WORD wFieldId) override;

private:
    BOOL IsFaxSelect() const { return GetID() == 23004; }
    // The member name of a model-bound field.
    const char* MemberName(WORD wFieldId) const;
    int FieldOffset(WORD wFieldId) const;
    void* SymbolPtr(WORD wFieldId);
    void ReplaceItemID(short nOld, short nNew);
    // The model's number type (2 or 3) of a text field whose cell holds a
    // number; 0 for any other field.
    BYTE NumberCellType(WORD wFieldId);

    // What PrepareField learns of a model-bound field, so that each read
    // of the field asks neither the string table nor the model again.
    struct BoundField {
        WORD wFieldId = 0;
        const char* member = nullptr;  // the member's name in the block's data, kept by the definition
        BYTE bSymbolType = 0;          // the model's type of the member
        signed char nNumberType = -1;  // NumberCellType, once asked
    };
    // The field's entry once prepared (the entries stay writable).
    BoundField* FindBound(WORD wFieldId) const;

    QvDesignerBlock* m_pBlock;  // not owned
    ZelHandleType m_hBlock;
    int m_nBlockType;
    std::unique_ptr<WORD[]> m_pVoiceFaxSoftID;
    int m_nVoiceFax = 0;
    std::unique_ptr<WORD[]> m_pResPermSoftID;
    int m_nResPerm = 0;
    std::unique_ptr<DWORD[]> m_pOffsets;
    std::unique_ptr<BoundField[]> m_pBound;  // parallel to m_pOffsets
    int m_nOffsets = 0;
    // The rows of the outputs list, read through a record-set view; made on
    // first read when the definition has the list.
    QvObArray* Outputs();
    BOOL m_bHasOutputs = FALSE;
    std::unique_ptr<QvOwnedArray<QvSoftRecMem>> m_pOutputs;
    char* m_pNotes = nullptr;
    // Read in place of an entry field's value buffer while it has none: the
    // empty value of every representation.
    char m_EmptyCell[16] = {};
    // The texts of the number cells read as text, one per field.
    struct NumberText {
        char text[16];
    };
    std::map<WORD, NumberText> m_NumberText;
    // The member name of a field that is not model-bound, as last asked.
    mutable CString m_OtherMember;
};
