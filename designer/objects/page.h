// A page of a program, twin of a model page: main page (kind 0), SuperBlock
// page (1) or Verification Block page (2). It owns its blocks and notes.
#pragma once

#include <owl/list.h>

#include "objects/inlinetext.h"
#include "objects/uiobject.h"
#include "qvafx.h"
#include "zelapi.h"

class PowerBlock;
class QvTextUI;

class Page : public ProgramObject {
public:
    Page(Program* pProgram, const char* pName, int nKind, int nClipboard);
    Page();  // empty, for the design-file reader
    ~Page() override;
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;
    int readBinary(DesignFileState& state) override;

    void Activate();
    bool IsComplete() const;
    int AddDefaultBlocks();
    int AddBeginBlocks(int nKind);
    void AddPowerBlock(PowerBlock* pBlock);
    void AddTextNote(QvTextUI* pNote);
    void DeletePowerBlock(PowerBlock* pBlock);
    void DeleteTextNote(QvTextUI* pNote);
    void MarkGotosForReroute(PowerBlock* pBlock);
    PowerBlock* FindPowerBlock(const char* pName) const;
    PowerBlock* FindPowerBlockByHandle(ZelHandleType hBlock) const;
    void ForEachPowerBlock(void (*pFunc)(PowerBlock*, void*), void* pData);
    void RefreshBlocksOfType(int nType);
    // Marks the program modified when the text changes.
    void SetComment(const char* pText);

    const char* GetName() const { return m_name.Get(); }
    void SetName(const char* pName) { m_name.Set(pName); }
    const CString& GetComment() const { return m_comment; }
    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = nKind; }
    ZelHandleType GetHandle() const { return m_hPage; }
    void SetHandle(ZelHandleType h) { m_hPage = h; }
    List& GetBlocks() { return m_blocks; }
    const List& GetBlocks() const { return m_blocks; }
    List& GetTextNotes() { return m_notes; }
    // The name the model knows a block of this page by: "page$block" off
    // the main page.
    CString ModelNameOf(const PowerBlock& block) const;

private:
    // A block of the palette's icon of the type at the snapped position,
    // added; 0 with the message shown when it cannot be made.
    PowerBlock* AddNewBlock(int nType, const char* pName, int x, int y);

    List m_blocks;  // owning
    List m_notes;   // owning
    CString m_comment;
    ZelHandleType m_hPage = 0;
    int m_nKind = 0;
    int m_nClipboard = 0;
    InlineText m_name;
};
