// The clipboard program's life and its copies: blocks (with the page's End
// block, the pages and libraries their links need and the items they name),
// gotos between copied blocks, text notes and whole pages.
#include <owl/listimp.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/editorshell.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "uirsrc.h"

namespace {

// The part of a model name after its page, "page$block".
const char* ShortName(const char* pName)
{
    // "Main$Play" gives "Play". The result points into the argument and lives no longer than it
    // does.
    const char* p = std::strrchr(pName, '$');
    return p != nullptr ? p + 1 : pName;
}

// The name a page link's definition names: its custom name, else the
// definition's.
const char* LinkedName(const PowerBlock& block)
{
    // An empty custom name counts as none. With no name anywhere the result is "", not null, so a
    // std::string can be built from it.
    if (block.GetCustomName() != nullptr && block.GetCustomName()[0] != '\0')
        return block.GetCustomName();
    return block.GetInfo() != nullptr && block.GetInfo()->Name != nullptr ? block.GetInfo()->Name : "";
}

// A library's name with its extension made ".RLL".
std::string LibraryName(const char* pName)
{
    std::string name = pName;
    const size_t dot = name.rfind('.');
    // A dot counts as the start of an extension only after the last slash: "tools.dll" becomes
    // "tools.RLL", but "lib.v2\tools" becomes "lib.v2\tools.RLL".
    const size_t slash = name.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name + ".RLL";
}

}  // namespace

bool ImportsLibrary(const Program& program, const char* pLibrary)
{
    bool bFound = false;
    // The lambda cannot end the walk early; once a group matches, the flag spares the others the
    // search.
    ForEachIn<GroupIcon>(program.GetImportedGroups(),
                         [&](GroupIcon& group) { bFound = bFound || group.FindPowerBlockIcon(pLibrary) != nullptr; });
    return bFound;
}

ClipboardProgram::ClipboardProgram(ShellServices& shell) : Program(shell, "Clipboard", 1)
{
    // The clipboard page has no model page: its blocks are the model
    // clipboard's, which keeps them without a page.
    m_pClipPage = new Page();
    m_pClipPage->SetOwner(this);
    m_pClipPage->SetName("Clipboard");
    m_pClipPage->SetKind(0);
    // The clipboard page stands in the same list as the copied pages, so loops over GetPages()
    // tell it apart by comparing with m_pClipPage.
    GetPages().add(*m_pClipPage);
}

ClipboardProgram::~ClipboardProgram()
{
    // The copies never delete model objects; the model clipboard's program
    // is the model library's.
    SetID(-1);
    // The page leaves the list undeleted, so that the list holds no pointer to it when it is
    // deleted here.
    GetPages().detach(*m_pClipPage, 0);
    delete m_pClipPage;
    m_pClipPage = nullptr;
}

int ClipboardProgram::isA() const
{
    return ID_CLIPBOARDPROGRAM;
}

bool ClipboardProgram::IsEmpty() const
{
    // Empty leaves -1 as the source. Copied pages are not asked about, since they only accompany
    // what lies on the clipboard page.
    return m_sourceID == -1 || (m_pClipPage->GetBlocks().isEmpty() && m_pClipPage->GetTextNotes().isEmpty());
}

bool ClipboardProgram::ChangesPaletteGroups() const
{
    // The clipboard page itself is one of the pages, so a count above 1 means that at least one
    // page was copied.
    if (GetPages().getItemsInContainer() > 1 || !GetImportedGroups().isEmpty())
        return true;
    bool bChanges = false;
    ForEachIn<PowerBlock>(m_pClipPage->GetBlocks(), [&](PowerBlock& block) {
        bChanges = bChanges || block.GetType() < -99 || block.GetType() == PBT_IMPORTED;
    });
    return bChanges;
}

PowerBlockInfo* ClipboardProgram::KeepInfo(const PowerBlock& block)
{
    // A custom block whose definition its program no longer offers has
    // none: its copy takes the type's bare one.
    PowerBlockInfo bare = {};
    bare.Name = ZelGetPowerBlockName(block.GetType());
    bare.Label = bare.Name;
    bare.BlockType = static_cast<int16_t>(block.GetType());
    // This copy is shallow: its name and labels still point at the source's texts until
    // AnchorLabels and MirrorBlock replace them. The returned pointer stays good while the vector
    // grows, and until Empty clears it.
    m_infos.emplace_back(new PowerBlockInfo(block.GetInfo() != nullptr ? *block.GetInfo() : bare));
    return m_infos.back().get();
}

const char* ClipboardProgram::KeepClipText(const char* pText)
{
    // Null is kept as an empty text. The pointer stays valid until Empty, so whatever outlives the
    // clipboard's contents must not hold it.
    m_texts.emplace_back(DupText(pText != nullptr ? pText : ""));
    return m_texts.back().get();
}

// Moves each exit label of info to a text that will last: an equal label of the model's definition
// if there is one, else a copy kept by pOwner or, without an owner, by the clipboard. A model with
// ExitCount 0 therefore gets every label copied.
void ClipboardProgram::AnchorLabels(PowerBlockInfo& info, const PowerBlockInfo& model, Program* pOwner)
{
    const int nMax = ZEL_MAX_EXITS;
    const int nCount = info.ExitCount < nMax ? info.ExitCount : nMax;
    for (int i = 0; i < ZEL_MAX_EXITS; ++i) {
        const char* pLabel = info.Exits[i].Label;
        // Slots past the count may hold stale pointers and are cleared: with 3 exits, slots 3 and
        // up become null. A null label within the count stays null.
        if (i >= nCount || pLabel == nullptr) {
            if (i >= nCount)
                info.Exits[i].Label = nullptr;
            continue;
        }
        const char* pSame = nullptr;
        for (int j = 0; j < model.ExitCount && j < nMax && pSame == nullptr; ++j)
            if (model.Exits[j].Label != nullptr && std::strcmp(model.Exits[j].Label, pLabel) == 0)
                pSame = model.Exits[j].Label;
        if (pSame == nullptr)
            pSame = pOwner != nullptr ? pOwner->KeepText(pLabel) : KeepClipText(pLabel);
        info.Exits[i].Label = pSame;
    }
}

void ClipboardProgram::TakeCorner(long x, long y)
{
    // The first point is taken whole, since a minimum starting at 0 would beat every positive
    // coordinate. Items at (40,90) and (70,20) give the corner (40,20); a paste at (100,100) then
    // shifts by (60,80), to (100,170) and (130,100).
    if (!m_cornerSet) {
        m_minX = x;
        m_minY = y;
        m_cornerSet = true;
        return;
    }
    if (x < m_minX)
        m_minX = x;
    if (y < m_minY)
        m_minY = y;
}

void ClipboardProgram::ImportLibrary(const char* pName, Program& source)
{
    // The name is brought to its ".RLL" form before the test, so "tools" and "tools.dll" count as
    // one library and are imported once.
    const std::string library = LibraryName(pName);
    if (ImportsLibrary(*this, library.c_str()))
        return;
    // The model imports into its current program only through the handle
    // given, but the library's page is made current; the source goes back.
    const char* pPage = ZelImportRLL(GetHandle(), library.c_str(), nullptr);
    source.Activate();
    // Only a library the model accepted is recorded. Paste walks these groups to import the same
    // libraries into the target program.
    if (pPage != nullptr)
        AddImportedApplication(library.c_str());
}

// A name that is a page of the source program is copied as a page; any other name is taken for a
// library. Only a failed page copy gives a nonzero result, as a failed import is not reported.
int ClipboardProgram::TakePageLink(PowerBlock& block, Program& source, Page* pCommandPage)
{
    const char* pLinked = LinkedName(block);
    if (Page* pLinkedPage = source.FindPage(pLinked)) {
        // A page already copied is not copied again, which also ends the recursion when two pages
        // link to each other.
        if (FindPage(pLinked) != nullptr)
            return 0;
        return CopyPage(pLinkedPage, pCommandPage);
    }
    ImportLibrary(pLinked, source);
    return 0;
}

PowerBlock* ClipboardProgram::MirrorBlock(PowerBlock& block, Page& onto, const char* pModelName, bool bTakeCustomName)
{
    // The model must have copied the block before this call: without its clipboard copy there is
    // nothing to mirror and the result is null.
    const ZelHandleType hCopy = ZelFindPowerBlock(pModelName, 1, 1);
    if (hCopy == 0)
        return nullptr;
    PowerBlockInfo* pInfo = KeepInfo(block);
    // The source block may go before the copy is pasted.
    PowerBlockInfo model = *pInfo;
    // When the model gives no definition, a count of 0 makes AnchorLabels copy the labels instead
    // of looking for them in the model's.
    if (ZelGetPowerBlockInfo(hCopy, &model) == nullptr)
        model.ExitCount = 0;
    AnchorLabels(*pInfo, model, nullptr);
    // A definition of a group of the source program goes with that program:
    // the copy keeps only an icon of the palette, which lives as long as the
    // designer.
    PowerBlockIcon* pIcon = Shell().Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(block.GetType());
    if (pIcon != block.GetIcon())
        pIcon = nullptr;
    auto* pCopy = new PowerBlock(&onto, ShortName(pModelName), pInfo, pIcon, block.GetX(), block.GetY(), nullptr, hCopy,
                                 1, &block.GetGotoBlocks());
    pCopy->SetDescription(block.GetDescription());
    pCopy->shownOutputs = block.shownOutputs;
    pCopy->expandedGroups = block.expandedGroups;
    if (bTakeCustomName && block.GetCustomName() != nullptr) {
        pCopy->SetCustomName(block.GetCustomName());
        // The kept definition's name still pointed at a text of the source, so it moves to one the
        // clipboard holds.
        pInfo->Name = KeepClipText(block.GetCustomName());
    }
    onto.GetBlocks().add(*pCopy);
    return pCopy;
}

// Works in three passes: the linked pages and libraries, then the blocks, then the gotos, which
// need both of their ends mirrored. The first failure returns at once with a nonzero result.
int ClipboardProgram::CopyPowerBlocks(const List& selection, Page* pSource)
{
    Program& source = *pSource->getProgram();
    m_sourceID = source.GetID();
    source.Activate();
    pSource->Activate();
    // The selection's blocks and, for the time of the copy, the page's End
    // block, so that gotos into it can be pasted.
    std::vector<PowerBlock*> blocks;
    PowerBlock* pEnd = pSource->FindPowerBlock("End");
    bool bEndSelected = false;
    ForEachIn<UIObject>(selection, [&](UIObject& object) {
        if (object.isA() != ID_POWERBLOCK)
            return;
        blocks.push_back(static_cast<PowerBlock*>(&object));
        bEndSelected = bEndSelected || blocks.back() == pEnd;
    });
    // End is added only when the selection lacks it, so it is never copied twice.
    if (pEnd != nullptr && !bEndSelected)
        blocks.push_back(pEnd);

    for (PowerBlock* pBlock : blocks)
        if (pBlock->GetType() == PBT_PAGE_LINK)
            if (const int nError = TakePageLink(*pBlock, source, pSource))
                return nError;

    ClipServices& session = Shell().Get<ClipServices>();
    for (PowerBlock* pBlock : blocks) {
        // The End block taken along does not move the paste: what the user
        // chose keeps its place at the point clicked.
        if (pBlock != pEnd || bEndSelected)
            TakeCorner(pBlock->GetX(), pBlock->GetY());
        if (pBlock->GetType() == PBT_VERIFY_END)
            m_endBlock = 1;
        const CString modelName = pSource->ModelNameOf(*pBlock);
        char verifyPage[128] = {};
        // The model can name a further page the block depends on. That page is copied too, unless
        // the source program has no page of that name.
        if (ZelCheckForSuperVerInCopy(modelName, verifyPage, sizeof verifyPage) != 0)
            if (Page* pVerify = source.FindPage(verifyPage))
                if (const int nError = CopyPage(pVerify, pSource))
                    return nError;
        // Copying a page or importing a library can change what is current, so the block's own
        // page is made current again before the model copies from it.
        pSource->Activate();
        ZelSetClipType(1);
        if (ZelCopyPowerblocks(modelName) != 0)
            return 1;
        // This has to follow the model's copy, which MirrorBlock looks up by name.
        MirrorBlock(*pBlock, *m_pClipPage, pBlock->GetName(), true);
        // A block without a model handle has no record to read items or permissions from.
        if (pBlock->GetHandle() != 0) {
            QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
            record.CopyItemsToClip();
            record.CopyPermissionsToClip();
        }
        if (pBlock->GetType() == PBT_IMPORTED && pBlock->GetCustomName() != nullptr)
            session.CopyImportedApp(pBlock->GetCustomName());
    }
    return CopyGotos(pSource);
}

// Copies a goto only when its target was copied onto the same clipboard page, matched by name.
// With only A selected, its line to B is dropped, while its line to End survives because End was
// taken along.
int ClipboardProgram::CopyGotos(Page* pSource)
{
    Program& source = *pSource->getProgram();
    ForEachIn<Page>(GetPages(), [&](Page& clipPage) {
        Page* pFrom = source.FindPage(clipPage.GetName());
        // The clipboard page's blocks come from pSource, even if the source program happens to
        // have a page of the same name.
        if (pFrom == nullptr || &clipPage == m_pClipPage)
            pFrom = pSource;
        ForEachIn<PowerBlock>(clipPage.GetBlocks(), [&](PowerBlock& copy) {
            // A copy that already has gotos is passed over, so another run adds no duplicates.
            if (copy.GetType() == PBT_PAGE_LINK || !copy.GetGotos().isEmpty())
                return;
            PowerBlock* pOriginal = pFrom->FindPowerBlock(copy.GetName());
            if (pOriginal == nullptr)
                return;
            ForEachIn<Goto>(pOriginal->GetGotos(), [&](Goto& line) {
                if (line.GetTarget() == nullptr)
                    return;
                PowerBlock* pTarget = clipPage.FindPowerBlock(line.GetTarget()->GetName());
                if (pTarget == nullptr)
                    return;
                auto* pLine = new Goto(line);
                // The duplicated goto would still refer to the source's blocks; owner and target
                // are set to the copies.
                pLine->SetOwner(&copy);
                pLine->SetTarget(pTarget);
                pLine->ClearFlags(GF_MANUAL | GF_DEFAULT);
                // Marks a line with no goto in the model behind it. Paste clears the flag on its
                // own copies, which stand for gotos the model has pasted.
                pLine->SetFlags(GF_NO_MODEL | GF_REROUTE);
                copy.AddGoto(pLine);
            });
        });
    });
    return 0;
}

// Serves copying and pasting alike: copies pass offsets of 0 and no canvas, while PasteTextNotes
// passes the shift to the paste point and a canvas on which the new note is selected.
void ClipboardProgram::CopyNoteOnto(QvTextUI& note, Page& onto, long dx, long dy, EditChild* pCanvas)
{
    long left = 0, right = 0, top = 0, bottom = 0;
    note.GetRect(left, right, top, bottom);
    // The copy gets a font object of its own; a note without one passes null.
    FontObject* pFont = nullptr;
    if (note.GetFontObject() != nullptr)
        pFont = new FontObject(note.GetFontObject()->GetName(), *note.GetFontObject());
    auto* pCopy = new QvTextUI(&onto, left + dx, right + dx, top + dy, bottom + dy, pFont);
    pCopy->GetTextBase().SetText(note.GetTextBase().GetText());
    onto.GetTextNotes().add(*pCopy);
    if (pCanvas != nullptr)
        pCanvas->SelectPasted(pCopy);
}

int ClipboardProgram::CopyTextNotes(const List& selection, Page* pSource, bool bBlocksCopied)
{
    // After a block copy the source and the clip type are already set, so they are set here only
    // for a copy of notes alone.
    if (!bBlocksCopied) {
        m_sourceID = pSource->getProgram()->GetID();
        ZelSetClipType(1);
    }
    ForEachIn<UIObject>(selection, [&](UIObject& object) {
        if (object.isA() != ID_TEXTNOTE)
            return;
        auto& note = static_cast<QvTextUI&>(object);
        long left = 0, right = 0, top = 0, bottom = 0;
        note.GetRect(left, right, top, bottom);
        // Notes and blocks share one corner, so a mixed selection keeps its layout when pasted.
        TakeCorner(left, top);
        CopyNoteOnto(note, *m_pClipPage, 0, 0, nullptr);
    });
    return 0;
}

int ClipboardProgram::CopyPage(Page* pPage, Page* pCommandPage)
{
    if (FindPage(pPage->GetName()) != nullptr)
        return 0;
    Program& source = *pCommandPage->getProgram();
    ZelPageToCopy(pPage->GetName(), 1);
    // The clipboard program is current only while the new page is made; the model calls that
    // follow need the source current again.
    Activate();
    auto* pCopy = new Page(this, pPage->GetName(), pPage->GetKind(), 1);
    pCopy->SetComment(pPage->GetComment());
    source.Activate();
    ZelSetClipType(2);
    ZelAddSymToClipboard(pPage->GetName());
    // A pointer to the source page moves to its copy.
    if (m_pCopiedPage == pPage)
        m_pCopiedPage = pCopy;
    // The page joins the list before its blocks are walked. A link back to it is then found by
    // FindPage and not followed again.
    GetPages().add(*pCopy);

    // The page's blocks in the order the page holds them.
    std::vector<PowerBlock*> blocks;
    // Collected first, because a return inside the lambda could not leave CopyPage when a block
    // fails.
    ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) { blocks.push_back(&block); });
    for (PowerBlock* pBlock : blocks) {
        if (pBlock->GetType() == PBT_PAGE_LINK)
            if (const int nError = TakePageLink(*pBlock, source, pCommandPage))
                return nError;
        const CString modelName = pPage->ModelNameOf(*pBlock);
        char verifyPage[128] = {};
        // The page link just handled may have left another program or page current; the same holds
        // after the nested copy below.
        source.Activate();
        if (ZelCheckForSuperVerInCopy(modelName, verifyPage, sizeof verifyPage) != 0)
            if (Page* pVerify = source.FindPage(verifyPage))
                if (const int nError = CopyPage(pVerify, pCommandPage))
                    return nError;
        source.Activate();
        if (ZelCopyPowerblocks(modelName) != 0)
            return 1;
        char newName[128] = {};
        ZelWhatIsNewName(modelName, newName, sizeof newName);
        // The copy is looked up under the name the model gave it; an empty answer means it kept
        // the old one. A block the model has no copy of gives null and is left out.
        if (PowerBlock* pMirror =
                MirrorBlock(*pBlock, *pCopy, newName[0] != '\0' ? newName : static_cast<const char*>(modelName), true))
            ZelGetPowerBlockInfo(pMirror->GetHandle(), pMirror->GetInfo());
    }
    // Notes keep their places on a copied page and do not touch the corner, which belongs to the
    // clipboard page alone.
    ForEachIn<QvTextUI>(pPage->GetTextNotes(), [&](QvTextUI& note) { CopyNoteOnto(note, *pCopy, 0, 0, nullptr); });
    source.Activate();
    return 0;
}

int ClipboardProgram::Empty()
{
    ZelEmptyClipboard();
    m_pClipPage->GetBlocks().flush();
    m_pClipPage->GetTextNotes().flush();
    // The pages are gathered first, as RemovePage would change the list during the walk.
    std::vector<Page*> pages;
    ForEachIn<Page>(GetPages(), [&](Page& page) {
        if (&page != m_pClipPage)
            pages.push_back(&page);
    });
    // The model clipboard was emptied as a whole: the pages' model twins
    // are gone with it.
    for (Page* pPage : pages) {
        pPage->SetHandle(0);
        RemovePage(pPage);
    }
    GetImportedGroups().flush();
    // Definitions and texts go only after the blocks, gotos and pages that point into them.
    m_infos.clear();
    m_texts.clear();
    m_sourceID = -1;
    m_endBlock = 0;
    // Without this the next copy would still take its minimum against the old corner, and its
    // paste would land off the point clicked.
    m_cornerSet = false;
    m_minX = m_minY = 0;
    m_pCopiedPage = nullptr;
    m_clipKind = 0;
    return 0;
}
