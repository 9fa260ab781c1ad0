// The designer's clipboard: a program bound to the model clipboard's hidden
// program that holds designer copies of copied blocks, gotos, text notes and
// pages (with their places and visibility), and pastes them into a page after
// the model has pasted its own copies.
#pragma once

#include <owl/list.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "objects/program.h"

class EditChild;
class Page;
class PowerBlock;
class QvTextUI;

// Whether the program imports the library (an icon of its
// imported-application group).
bool ImportsLibrary(const Program& program, const char* pLibrary);

// The program's class code.
enum { ID_CLIPBOARDPROGRAM = 356 };

class ClipboardProgram : public Program {
public:
    explicit ClipboardProgram(ShellServices& shell);
    ~ClipboardProgram() override;
    int isA() const override;

    // 0 done, else the model's error; what was copied before an error stays.
    int CopyPowerBlocks(const List& selection, Page* pSource);
    int CopyTextNotes(const List& selection, Page* pSource, bool bBlocksCopied);
    int CopyPage(Page* pPage, Page* pCommandPage);
    int CopyGotos(Page* pSource);
    // Mode 0 blocks, 1 a page; 0 done, else the model's error.
    int Paste(Page* pTarget, EditChild* pCanvas, int nMode);
    // The blocks, text notes and comment of the clipboard page of that name
    // onto the page; false when the clipboard holds no such page.
    bool PastePage(Page* pPage, const char* pClipPageName, Page* pTarget, std::vector<PowerBlock*>& pasted);
    int PasteTextNotes(Page* pTarget, EditChild* pCanvas);
    int Empty();

    // Empty for the frame's paste command: nothing copied, or neither
    // blocks nor notes on the clipboard page.
    bool IsEmpty() const;
    bool HoldsEndBlock() const { return m_endBlock != 0; }
    // Whether a paste can change the target program's palette groups: it
    // brings pages, libraries, page links, custom or imported blocks.
    bool ChangesPaletteGroups() const;
    void SetPastePoint(long x, long y)
    {
        m_pasteX = x;
        m_pasteY = y;
    }
    long GetSourceID() const { return m_sourceID; }
    Page* GetClipboardPage() const { return m_pClipPage; }
    Page* GetCopiedPage() const { return m_pCopiedPage; }
    void SetCopiedPage(Page* pPage) { m_pCopiedPage = pPage; }
    long GetClipKind() const { return m_clipKind; }
    void SetClipKind(long nKind) { m_clipKind = nKind; }
    long GetMinX() const { return m_minX; }
    long GetMinY() const { return m_minY; }

private:
    // A page link's page copied, or its library imported into the clipboard.
    int TakePageLink(PowerBlock& block, Program& source, Page* pCommandPage);
    void ImportLibrary(const char* pName, Program& source);
    // The model's copy of a block in the model clipboard, mirrored on the
    // page; null when the model holds none under that name.
    PowerBlock* MirrorBlock(PowerBlock& block, Page& onto, const char* pModelName, bool bTakeCustomName);
    // A copy of the block's definition that the clipboard owns until it
    // is emptied.
    PowerBlockInfo* KeepInfo(const PowerBlock& block);
    // A copy of the text that the clipboard owns until it is emptied.
    const char* KeepClipText(const char* pText);
    // A copied definition's exit labels may be another block's texts: each
    // takes the same text of the model's definition of the block, else a
    // copy kept by the owner (the clipboard when none); entries past the
    // count lose theirs.
    void AnchorLabels(PowerBlockInfo& info, const PowerBlockInfo& model, Program* pOwner);
    // A copy of the note joins the page without marking it modified.
    void CopyNoteOnto(QvTextUI& note, Page& onto, long dx, long dy, EditChild* pCanvas);
    void TakeCorner(long x, long y);
    // The model handles of the program's blocks.
    using BlockHandles = std::unordered_set<ZelHandleType>;
    static BlockHandles HandlesOf(const Program& program);
    // A block pasted onto the target from a clipboard block; null skipped.
    // `known` holds the handles of the program's blocks and takes the new
    // block's.
    PowerBlock* PasteBlock(PowerBlock& clip, Page& target, Program& into, const char* pModelName, int x, int y,
                           bool bAllShown, BlockHandles& known);
    // The pasted page link points at the linked page's new name.
    void LinkPastedPage(PowerBlock& pasted, PowerBlock& clip, Program& into);

    long m_sourceID = -1;
    Page* m_pClipPage = nullptr;    // in the page list; destroyed first
    Page* m_pCopiedPage = nullptr;  // not owned
    long m_pasteX = 0;
    long m_pasteY = 0;
    long m_minY = 0;
    long m_minX = 0;
    bool m_cornerSet = false;
    int16_t m_endBlock = 0;
    long m_clipKind = 0;
    std::vector<std::unique_ptr<PowerBlockInfo>> m_infos;
    std::vector<std::unique_ptr<char[]>> m_texts;
};
