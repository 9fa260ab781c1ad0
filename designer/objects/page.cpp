// A page of a program and its model twin, with the default blocks of a new
// program and of a new page.
#include "objects/page.h"

#include <cstring>
#include <memory>
#include <new>

#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

// Holds the blocks and notes of one page and creates and removes the matching page in the model.
// AddNewBlock is the common path for starting blocks: it finds or makes a definition, constructs
// the block, which registers itself with the model, and adds it to the page. AddDefaultBlocks and
// AddBeginBlocks call it with positions taken from the options. The searches and the reroute and
// refresh passes walk the same block list. Deleting a block first removes the gotos that lead to
// it, so that no goto keeps a dead target.
Page::Page(Program* pProgram, const char* pName, int nKind, int nClipboard)
    : ProgramObject(pProgram), m_nKind(nKind), m_nClipboard(nClipboard), m_name(pName)
{
    const int nModelKind = nKind == 0 || nKind == 1 ? 1 : nKind == 2 ? 2 : 0;
    m_hPage = ZelCreatePage(pName, nModelKind, nClipboard);
}

// The model handle stays 0 until SetHandle gives one, and the destructor removes no model page
// while it is 0.
Page::Page() : ProgramObject(nullptr) {}

// The blocks go first, as their destructors delete their own model blocks and still reach the
// program through this page. The model page follows, unless the program's ID is already -1.
Page::~Page()
{
    SetID(-1);
    m_blocks.flush();
    m_notes.flush();
    Program* pProgram = getProgram();
    if (m_hPage != 0 && (pProgram == nullptr || pProgram->PeekID() != -1))
        ZelRemovePage(m_hPage, m_nClipboard);
}

int Page::isA() const
{
    return ID_PAGE;
}

Program* Page::getProgram() const
{
    return static_cast<Program*>(GetOwner());
}

Page* Page::getPage() const
{
    return const_cast<Page*>(this);
}

void Page::Activate()
{
    ZelActivatePage(m_hPage);
}

// Stops at the first unfinished block. An empty page is complete.
bool Page::IsComplete() const
{
    ModelProgramScope asked(getProgram());
    for (ListIterator it(m_blocks); it;)
        if (!ZelIsPowerBlockFinished(static_cast<PowerBlock&>(it++).GetHandle()))
            return false;
    return true;
}

// Returns null after showing a message when memory runs out or the model gives no handle; the page
// is then unchanged.
PowerBlock* Page::AddNewBlock(int nType, const char* pName, int x, int y)
{
    ShellServices& shell = getProgram()->Shell();
    PowerBlockIcon* pIcon = shell.Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(nType);
    // The end blocks of a Verification Block page stand in no palette
    // group: such a block takes a private definition of its type, which the
    // model fills once the block exists.
    std::unique_ptr<PowerBlockInfo> pPrivate;
    if (pIcon == nullptr) {
        pPrivate.reset(new (std::nothrow) PowerBlockInfo());
        if (pPrivate == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_DEFAULTS, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        pPrivate->Name = ZelGetPowerBlockName(nType);
        pPrivate->Label = pPrivate->Name;
        // Set before the block is constructed, because the constructor takes the block's type from
        // the definition.
        pPrivate->BlockType = static_cast<int16_t>(nType);
        pPrivate->Bitmap = OwnDefinitionBitmap(nType);
    }
    PowerBlockInfo* pInfo = pIcon != nullptr ? pIcon->GetInfo() : pPrivate.get();
    SnapToGrid(shell.Get<OptionServices>().GetGridUnit(), x, y);
    int nError = 0;
    PowerBlock* pBlock = new (std::nothrow) PowerBlock(this, pName, pInfo, pIcon, x, y, &nError, 0, 0, nullptr);
    if (pBlock == nullptr) {
        UIMessageBoxRes(IDS_OBJ_NOMEM_DEFAULTS, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // From here the block owns the definition. The flag makes its destructor free it, so flag and
    // release belong together, and both must come before the handle test, which may delete the
    // block.
    if (pPrivate != nullptr) {
        pBlock->SetFlags(pBlock->GetFlags() | PBF_PRIVATE_INFO);
        pPrivate.release();
    }
    if (pBlock->GetHandle() == 0) {
        delete pBlock;
        UIMessageBoxRes(IDS_OBJ_REGISTER_DEFAULTS, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (pIcon == nullptr) {
        // The model can fill the definition only now that the block has a handle. The connectors
        // built by the constructor came from the unfilled one, so they are built again and set to
        // shown.
        pBlock->RefreshInfo(true);
        pBlock->BuildGotoBlocks();
        for (int i = 0; i < pBlock->GetGotoBlocks().getItemsInContainer(); ++i)
            static_cast<GotoBlock&>(pBlock->GetGotoBlocks()[i]).shown = 1;
    }
    AddPowerBlock(pBlock);
    return pBlock;
}

// Returns 1 when the four blocks and the goto exist, and 0 at the first failure; blocks added
// before it stay on the page.
int Page::AddDefaultBlocks()
{
    OptionServices& options = getProgram()->Shell().Get<OptionServices>();
    PowerBlock* pBegin = AddNewBlock(PBT_BEGIN, "Begin", options.GetDefaultPosition("Start X", 50),
                                     options.GetDefaultPosition("Start Y", 50));
    if (pBegin == nullptr)
        return 0;
    if (AddNewBlock(PBT_END, "End", options.GetDefaultPosition("End X", 50),
                    options.GetDefaultPosition("End Y", 500)) == nullptr)
        return 0;
    PowerBlock* pAttendant = AddNewBlock(PBT_CALL_TRANSFER, "Attendant", options.GetDefaultPosition("Attendant X", 200),
                                         options.GetDefaultPosition("Attendant Y", 420));
    if (pAttendant == nullptr)
        return 0;
    PowerBlock* pRotary = AddNewBlock(PBT_ROTARY, "Rotary", options.GetDefaultPosition("Rotary X", 50),
                                      options.GetDefaultPosition("Rotary Y", 420));
    if (pRotary == nullptr)
        return 0;
    if (pRotary->Connect(pAttendant, "Done", false) == nullptr) {
        UIMessageBoxRes(IDS_OBJ_DEFAULT_GOTO, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Draws the connections the model already holds for this block and marks them as defaults. It
    // comes last because UpdateGotos finds a target only among blocks already added to the page.
    pAttendant->UpdateGotos(false, false, true);
    return 1;
}

// A page of kind 2 gets Begin and two end blocks, the number CanDelete keeps on such a page; the
// other kinds get Begin alone.
int Page::AddBeginBlocks(int nKind)
{
    OptionServices& options = getProgram()->Shell().Get<OptionServices>();
    if (AddNewBlock(PBT_BEGIN, "Begin", options.GetDefaultPosition("Begin X", 50),
                    options.GetDefaultPosition("Begin Y", 50)) == nullptr)
        return 0;
    if (nKind != 2)
        return 1;
    if (AddNewBlock(PBT_VERIFY_END, "Success", options.GetDefaultPosition("Success X", 500),
                    options.GetDefaultPosition("Success Y", 50)) == nullptr)
        return 0;
    if (AddNewBlock(PBT_VERIFY_END, "Failure", options.GetDefaultPosition("Failure X", 500),
                    options.GetDefaultPosition("Failure Y", 150)) == nullptr)
        return 0;
    return 1;
}

void Page::AddPowerBlock(PowerBlock* pBlock)
{
    m_blocks.add(*pBlock);
    SetModified();
}

void Page::AddTextNote(QvTextUI* pNote)
{
    m_notes.add(*pNote);
    SetModified();
}

// A goto from the block to itself is removed by the same loop. The block leaves the list before it
// is deleted, since detach with 0 does not delete it.
void Page::DeletePowerBlock(PowerBlock* pBlock)
{
    for (ListIterator it(m_blocks); it;) {
        PowerBlock& from = static_cast<PowerBlock&>(it++);
        for (ListIterator gotos(from.GetGotos()); gotos;) {
            Goto& line = static_cast<Goto&>(gotos++);
            if (line.GetTarget() == pBlock)
                from.RemoveGoto(&line);
        }
    }
    m_blocks.detach(*pBlock, 0);
    delete pBlock;
    SetModified();
}

void Page::DeleteTextNote(QvTextUI* pNote)
{
    m_notes.detach(*pNote, 0);
    delete pNote;
    SetModified();
}

// Covers both directions: the block's own gotos, then those of the page's blocks that end at it.
void Page::MarkGotosForReroute(PowerBlock* pBlock)
{
    pBlock->MarkGotosForReroute();
    for (ListIterator it(m_blocks); it;)
        for (ListIterator gotos(static_cast<PowerBlock&>(it++).GetGotos()); gotos;) {
            Goto& line = static_cast<Goto&>(gotos++);
            if (line.GetTarget() == pBlock)
                line.MarkForReroute();
        }
}

PowerBlock* Page::FindPowerBlock(const char* pName) const
{
    for (ListIterator it(m_blocks); it;) {
        PowerBlock& block = static_cast<PowerBlock&>(it++);
        if (pName != nullptr && std::strcmp(block.GetName(), pName) == 0)
            return &block;
    }
    return nullptr;
}

PowerBlock* Page::FindPowerBlockByHandle(ZelHandleType hBlock) const
{
    for (ListIterator it(m_blocks); it;) {
        PowerBlock& block = static_cast<PowerBlock&>(it++);
        if (block.GetHandle() == hBlock)
            return &block;
    }
    return nullptr;
}

// The iterator has advanced before pFunc runs, so the block passed may be taken off the page, but
// not the one after it.
void Page::ForEachPowerBlock(void (*pFunc)(PowerBlock*, void*), void* pData)
{
    for (ListIterator it(m_blocks); it;)
        pFunc(&static_cast<PowerBlock&>(it++), pData);
}

// Keeps the shown outputs as they are, and passes over blocks with ID -1, the value their
// destructor sets.
void Page::RefreshBlocksOfType(int nType)
{
    for (ListIterator it(m_blocks); it;) {
        PowerBlock& block = static_cast<PowerBlock&>(it++);
        if (block.GetType() == nType && block.PeekID() != -1)
            block.RefreshInfo(false);
    }
}

void Page::SetComment(const char* pText)
{
    SetEditedText(m_comment, pText);
}

CString Page::ModelNameOf(const PowerBlock& block) const
{
    if (m_nKind == 0)
        return CString(block.GetName());
    // "page$block" made in one buffer: a load binds every block by it.
    const char* pPage = GetName();
    const char* pBlock = block.GetName();
    const size_t nPage = std::strlen(pPage);
    const size_t nBlock = std::strlen(pBlock);
    CString name;
    // For page Menu and block Begin the length is 4 + 1 + 5 = 10, giving Menu$Begin.
    // GetBufferSetLength fixes the length, so the copies need no terminator of their own.
    char* p = name.GetBufferSetLength(static_cast<int>(nPage + 1 + nBlock));
    std::memcpy(p, pPage, nPage);
    p[nPage] = '$';
    std::memcpy(p + nPage + 1, pBlock, nBlock);
    return name;
}
