// The clipboard program's paste: after the model has pasted its copies, the
// designer's blocks, copied pages, gotos of pasted pages and text notes are
// made again in the target program, moved to the paste point.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/editstr.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/textnote.h"
#include "qvflthnd.h"

namespace {

struct ModelName {
    char text[128] = {};
};

// The name the item takes in the paste; empty when the model does not
// paste it.
ModelName NewNameOf(const char* pName)
{
    ModelName name;
    ZelWhatIsNewName(pName, name.text, sizeof name.text);
    return name;
}

const char* AfterPage(const char* pName)
{
    const char* p = std::strrchr(pName, '$');
    return p != nullptr ? p + 1 : pName;
}

// The application number an imported-application block names: the digits
// after the last "." of its custom name; -1 for none.
long ImportedApplicationID(const PowerBlock& block)
{
    const char* pName = block.GetCustomName();
    const char* pDot = pName != nullptr ? std::strrchr(pName, '.') : nullptr;
    if (pDot == nullptr || pDot[1] < '0' || pDot[1] > '9')
        return -1;
    return std::atol(pDot + 1);
}

void ReportOwnImport(long nAppID)
{
    QvFaultHandlerObj* pHandler = GetFaultHandler();
    if (pHandler == nullptr)
        return;
    const std::string id = std::to_string(nAppID);
    QvArgList message(IDS_CLIP_IMPORT_OWN_APP, id.c_str());
    pHandler->ReportFault(IDS_CLIP_IMPORT_OWN_APP, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &message, nullptr, 0,
                          __FILE__, __LINE__);
}

// The record of the first pasted block of a kind (record definition and
// block type), whose field table the others of the kind take.
struct BlockKind {
    WORD wDefId = 0;
    int nType = 0;
    std::unique_ptr<QvSoftRecPBV> pRecord;
};

// The session counts the items the block names. Only the first block of a
// kind asks the string table and the model where its fields are; a kind
// without item fields names no items.
void AddItemRefs(PowerBlock& block, std::vector<BlockKind>& kinds)
{
    const WORD wDefId = block.RecordID();
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const BlockKind& known) {
        return known.wDefId == wDefId && known.nType == block.GetType();
    });
    if (kind == kinds.end()) {
        auto pRecord = std::make_unique<QvSoftRecPBV>(wDefId, &block, block.GetHandle(), block.GetType());
        pRecord->AddItemRefs();
        kinds.push_back(BlockKind{wDefId, block.GetType(), std::move(pRecord)});
        return;
    }
    if (kind->pRecord->GetNbVoiceFaxFields() == 0)
        return;
    QvSoftRecPBV record(wDefId, &block, block.GetHandle(), block.GetType());
    record.PrepareLike(*kind->pRecord);
    record.AddItemRefs();
}

}  // namespace

ClipboardProgram::BlockHandles ClipboardProgram::HandlesOf(const Program& program)
{
    BlockHandles handles;
    ForEachIn<Page>(program.GetPages(), [&](Page& page) {
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) { handles.insert(block.GetHandle()); });
    });
    return handles;
}

PowerBlock* ClipboardProgram::PasteBlock(PowerBlock& clip, Page& target, Program& into, const char* pModelName, int x,
                                         int y, bool bAllShown, BlockHandles& known)
{
    const ZelHandleType hBlock = ZelFindPowerBlock(pModelName, 1, 0);
    // A name the model did not paste may still name a block the program had
    // before: that block has its designer twin already.
    if (hBlock == 0 || known.count(hBlock) != 0)
        return nullptr;
    known.insert(hBlock);
    // Page links and custom blocks never free a definition: the program
    // keeps theirs; any other block owns its copy.
    const bool bShared = clip.GetType() < -99;
    std::unique_ptr<PowerBlockInfo> pOwn;
    PowerBlockInfo* pInfo = nullptr;
    if (bShared) {
        pInfo = into.KeepInfo(*clip.GetInfo());
    } else {
        pOwn.reset(new PowerBlockInfo(*clip.GetInfo()));
        pInfo = pOwn.get();
    }
    if (ZelGetPowerBlockInfo(hBlock, pInfo) == nullptr)
        pInfo->ExitCount = 0;
    const PowerBlockInfo model = *pInfo;
    auto* pBlock = new PowerBlock(&target, AfterPage(pModelName), pInfo, clip.GetIcon(), x, y, nullptr, hBlock, 0,
                                  bAllShown ? nullptr : &clip.GetGotoBlocks());
    if (pOwn != nullptr) {
        pBlock->SetFlags(pBlock->GetFlags() | PBF_PRIVATE_INFO);
        pOwn.release();
    }
    pBlock->SetDescription(clip.GetDescription());
    std::memcpy(pInfo->Exits, clip.GetInfo()->Exits, sizeof pInfo->Exits);
    // The clipboard's texts go when it is emptied; the block stays.
    AnchorLabels(*pInfo, model, &into);
    pBlock->shownOutputs = clip.shownOutputs;
    pBlock->expandedGroups = clip.expandedGroups;
    if (clip.GetType() == PBT_PAGE_LINK && clip.GetCustomName() != nullptr) {
        LinkPastedPage(*pBlock, clip, into);
    } else if (clip.GetCustomName() != nullptr) {
        pBlock->SetCustomName(clip.GetCustomName());
        pInfo->Name = into.KeepText(clip.GetCustomName());
    }
    return pBlock;
}

void ClipboardProgram::LinkPastedPage(PowerBlock& pasted, PowerBlock& clip, Program& into)
{
    const ModelName linked = NewNameOf(clip.GetCustomName());
    if (linked.text[0] != '\0' && into.FindPage(linked.text) != nullptr) {
        pasted.SetCustomName(linked.text);
        pasted.GetInfo()->Name = into.KeepText(linked.text);
    } else {
        pasted.SetCustomName(clip.GetCustomName());
        pasted.GetInfo()->Name = into.KeepText(clip.GetInfo()->Name);
    }
    pasted.RefreshInfo(false);
}

int ClipboardProgram::Paste(Page* pTarget, EditChild* pCanvas, int nMode)
{
    Program& into = *pTarget->getProgram();
    into.Activate();
    pTarget->Activate();

    // 1. The copied pages the paste makes anew.
    std::vector<Page*> made;
    std::vector<Page*> clipPages;
    ForEachIn<Page>(GetPages(), [&](Page& page) {
        if (&page != m_pClipPage)
            clipPages.insert(clipPages.begin(), &page);
    });
    for (Page* pClipPage : clipPages) {
        const ModelName name = NewNameOf(pClipPage->GetName());
        if (name.text[0] == '\0' || into.FindPage(name.text) != nullptr ||
            ZelIsSuperBeingPasted(pClipPage->GetName()) == 0)
            continue;
        auto* pPage = new Page(&into, name.text, pClipPage->GetKind(), 0);
        if (pPage->GetHandle() == 0) {
            // The model has said why; without its page no block of it may
            // be pasted, and nothing is.
            delete pPage;
            for (Page* pMade : made)
                into.RemovePage(pMade);
            return 1;
        }
        into.AddPage(pPage);
        made.push_back(pPage);
    }

    // 2. The libraries the copied page links need.
    ForEachIn<GroupIcon>(GetImportedGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            const char* pName = icon.GetInfo()->Name;
            if (pName == nullptr || ImportsLibrary(into, pName))
                return;
            if (ZelImportRLL(into.GetHandle(), pName, nullptr) != nullptr)
                into.AddImportedApplication(pName);
        });
    });

    // 3. The model's paste.
    into.Activate();
    pTarget->Activate();
    const int nResult = ZelPastePowerblocks(nMode, into.properties.appID);
    if (nResult != 0) {
        for (Page* pPage : made)
            into.RemovePage(pPage);
        return nResult;
    }

    // 4. The copied pages' blocks.
    std::vector<PowerBlock*> pasted;
    for (Page* pClipPage : clipPages) {
        const ModelName name = NewNameOf(pClipPage->GetName());
        Page* pPage = name.text[0] != '\0' ? into.FindPage(name.text) : nullptr;
        if (pPage == nullptr || ZelIsSuperBeingPasted(pClipPage->GetName()) == 0)
            continue;
        PastePage(pPage, pClipPage->GetName(), pTarget, pasted);
    }
    into.Activate();
    pTarget->Activate();

    // 5. The clipboard page's blocks, moved to the paste point.
    BlockHandles known = HandlesOf(into);
    const long dx = m_pasteX - m_minX;
    const long dy = m_pasteY - m_minY;
    std::vector<PowerBlock*> clipBlocks;
    ForEachIn<PowerBlock>(m_pClipPage->GetBlocks(),
                          [&](PowerBlock& block) { clipBlocks.insert(clipBlocks.begin(), &block); });
    for (PowerBlock* pClip : clipBlocks) {
        const ModelName name = NewNameOf(pClip->GetName());
        if (name.text[0] == '\0')
            continue;
        if (pClip->GetType() == PBT_IMPORTED && ImportedApplicationID(*pClip) == into.properties.appID) {
            ReportOwnImport(into.properties.appID);
            continue;
        }
        PowerBlock* pBlock = PasteBlock(*pClip, *pTarget, into, name.text, static_cast<int>(pClip->GetX() + dx),
                                        static_cast<int>(pClip->GetY() + dy), false, known);
        if (pBlock == nullptr)
            continue;
        // One modification mark for the whole paste, below: each mark
        // refreshes the windows' titles and the commands.
        pTarget->GetBlocks().add(*pBlock);
        if (pCanvas != nullptr)
            pCanvas->SelectPasted(pBlock);
        pasted.push_back(pBlock);
    }

    if (!pasted.empty())
        into.SetModified();

    // 6. The references the pasted blocks make.
    std::vector<BlockKind> kinds;
    for (PowerBlock* pBlock : pasted) {
        if (pBlock->GetHandle() != 0)
            AddItemRefs(*pBlock, kinds);
        if (pBlock->GetType() == PBT_IMPORTED) {
            if (pBlock->GetCustomName() != nullptr)
                ZelReferenceVariable(pBlock->GetCustomName(), -1);
            // The copy kept no icon of its program's group: the block shows
            // its library's icon in this program's group, as a load does.
            if (pBlock->GetIcon() == nullptr && pBlock->GetCustomName() != nullptr &&
                !into.GetImportedGroups().isEmpty())
                pBlock->SetIcon(static_cast<GroupIcon*>(into.GetImportedGroups().peekHead())
                                    ->FindPowerBlockIcon(pBlock->GetCustomName()));
        } else if (pBlock->GetHandle() != 0) {
            ZelUpdatePBInfo(pBlock->GetHandle());
        }
    }
    // The model joined the pasted lines while the blocks were being made,
    // before their twins were on the page, so its notifications found no
    // target: the lines are brought in line now.
    for (PowerBlock* pBlock : pasted)
        if (pBlock->GetHandle() != 0)
            pBlock->UpdateGotos(false, false, false);

    // 7. The gotos of the pasted pages, which the model pasted with them.
    for (Page* pClipPage : clipPages) {
        if (ZelIsSuperBeingPasted(pClipPage->GetName()) == 0)
            continue;
        const ModelName pageName = NewNameOf(pClipPage->GetName());
        Page* pPage = pageName.text[0] != '\0' ? into.FindPage(pageName.text) : nullptr;
        if (pPage == nullptr)
            pPage = pTarget;
        ForEachIn<PowerBlock>(pClipPage->GetBlocks(), [&](PowerBlock& clip) {
            if (clip.GetType() == PBT_PAGE_LINK)
                return;
            const std::string qualified = std::string(pClipPage->GetName()) + "$" + clip.GetName();
            PowerBlock* pFrom = pPage->FindPowerBlock(AfterPage(NewNameOf(qualified.c_str()).text));
            if (pFrom == nullptr)
                return;
            ForEachIn<Goto>(clip.GetGotos(), [&](Goto& line) {
                if (line.GetTarget() == nullptr || pFrom->FindGoto(line.GetOutputName()) != nullptr)
                    return;
                const char* pTargetName = line.GetTarget()->GetName();
                std::string targetName = "End";
                if (std::strcmp(pTargetName, "End") != 0) {
                    const std::string target = std::string(pClipPage->GetName()) + "$" + pTargetName;
                    targetName = AfterPage(NewNameOf(target.c_str()).text);
                }
                PowerBlock* pTo = pPage->FindPowerBlock(targetName.c_str());
                if (pTo == nullptr)
                    return;
                auto* pLine = new Goto(line);
                pLine->SetOwner(pFrom);
                pLine->SetTarget(pTo);
                // The copy stands for the goto the model pasted.
                pLine->ClearFlags(GF_NO_MODEL);
                pLine->SetFlags(GF_REROUTE);
                pFrom->AddGoto(pLine);
            });
            pFrom->UpdateGotos(false, false, false);
        });
    }
    return 0;
}

bool ClipboardProgram::PastePage(Page* pPage, const char* pClipPageName, Page* pTarget,
                                 std::vector<PowerBlock*>& pasted)
{
    (void)pTarget;
    pPage->Activate();
    Page* pClipPage = FindPage(pClipPageName);
    if (pClipPage == nullptr || pClipPage == m_pClipPage)
        return false;
    Program& into = *pPage->getProgram();
    BlockHandles known = HandlesOf(into);
    std::vector<PowerBlock*> blocks;
    ForEachIn<PowerBlock>(pClipPage->GetBlocks(), [&](PowerBlock& block) { blocks.insert(blocks.begin(), &block); });
    for (PowerBlock* pClip : blocks) {
        // The model knows the copy by its old page's name.
        const std::string qualified = std::string(pClipPageName) + "$" + pClip->GetName();
        const ModelName name = NewNameOf(qualified.c_str());
        if (name.text[0] == '\0')
            continue;
        PowerBlock* pBlock = PasteBlock(*pClip, *pPage, into, name.text, pClip->GetX(), pClip->GetY(), true, known);
        if (pBlock == nullptr)
            continue;
        pPage->GetBlocks().add(*pBlock);
        pasted.push_back(pBlock);
    }
    pPage->SetComment(pClipPage->GetComment());
    ForEachIn<QvTextUI>(pClipPage->GetTextNotes(), [&](QvTextUI& note) { CopyNoteOnto(note, *pPage, 0, 0, nullptr); });
    pPage->SetModified();
    into.Activate();
    return true;
}

int ClipboardProgram::PasteTextNotes(Page* pTarget, EditChild* pCanvas)
{
    const long dx = m_pasteX - m_minX;
    const long dy = m_pasteY - m_minY;
    std::vector<QvTextUI*> notes;
    ForEachIn<QvTextUI>(m_pClipPage->GetTextNotes(), [&](QvTextUI& note) { notes.insert(notes.begin(), &note); });
    for (QvTextUI* pNote : notes)
        CopyNoteOnto(*pNote, *pTarget, dx, dy, pCanvas);
    if (!notes.empty())
        pTarget->SetModified();
    return 0;
}
