// A block's output connectors and groups, its gotos brought in line with
// the model, and where its definition comes from.
#include <cstring>
#include <new>

#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

namespace {

// Turns the exits of a block's definition into connector objects and keeps the drawn gotos in step
// with the model's connections. RefreshInfo settles the definition, while ResetOutputVisibility,
// ExpandGroup and CollapseGroup record in shownOutputs and expandedGroups which outputs appear.
// BuildGotoBlocks reads both definition and shownOutputs, so it has to run again before a change
// in either reaches the connectors. UpdateGotos compares gotos with the model, replaces them
// through RemoveGoto and Connect, and can expand a group whose members went different ways. The
// last functions carry a page's new name to the blocks that link to it.
bool IsGroupOutput(const PowerBlockExit& e)
{
    return (e.Flags & ZEL_EXIT_CLASS) != 0;
}

// Class 0 means no group, so nGroup 0 matches nothing. With nGroup 3, an exit of Class 3 is a
// member unless it is hidden or is the group's own output.
bool IsMember(const PowerBlockExit& e, int nGroup)
{
    return nGroup != 0 && e.Class == nGroup && (e.Flags & (ZEL_EXIT_CLASS | ZEL_EXIT_HIDDEN)) == 0;
}

// A block's connector room (its connectors and the array's pointers to
// them) by its number of connectors: rooms of one size come from one pool,
// the rarer large ones from the heap.
constexpr int kPooledRooms = 16;

// For 3 connectors this is three GotoBlock objects plus three times the array's room for one
// entry. BuildGotoBlocks relies on that split when it places the array's part behind the objects.
size_t RoomSize(int nConnectors)
{
    return (sizeof(GotoBlock) + Array::roomSize(1)) * static_cast<size_t>(nConnectors);
}

// The slot is the count less one: 1 connector uses pools[0] and 16 use pools[15]. Counts of 0 or
// 17 give null, which sends the caller to the heap.
FixedPool* RoomPool(int nConnectors)
{
    if (nConnectors < 1 || nConnectors > kPooledRooms)
        return nullptr;
    // Never destroyed, like the pools of the pooled classes.
    static FixedPool* pools[kPooledRooms] = {};
    // A reference, so that a pool made below is stored in its slot and found by the next call.
    FixedPool*& pool = pools[nConnectors - 1];
    if (pool == nullptr)
        pool = new (std::nothrow) FixedPool(RoomSize(nConnectors), 16);
    return pool;
}

// Does not throw when the heap is exhausted; BuildGotoBlocks tests the result for null.
void* NewRoom(int nConnectors)
{
    FixedPool* pool = RoomPool(nConnectors);
    return pool != nullptr ? pool->TryAllocate() : ::operator new(RoomSize(nConnectors), std::nothrow);
}

// nConnectors must be the count the room was made with, because the count alone selects where the
// memory goes back to.
void FreeRoom(void* pRoom, int nConnectors)
{
    if (FixedPool* pool = RoomPool(nConnectors))
        pool->Free(pRoom);
    else
        ::operator delete(pRoom);
}

}  // namespace

// Goes back to the collapsed state: ungrouped outputs and group outputs are shown, members are
// not. With Done in Class 0, a group output of Class 3 and two members of Class 3, Done and the
// group output are set. Existing connectors keep their own shown value.
void PowerBlock::ResetOutputVisibility()
{
    shownOutputs.Clear();
    expandedGroups.Clear();
    if (m_pInfo == nullptr)
        return;
    for (int i = 0; i < m_pInfo->ExitCount; ++i) {
        const PowerBlockExit& e = m_pInfo->Exits[i];
        if ((e.Flags & ZEL_EXIT_HIDDEN) == 0 && (IsGroupOutput(e) || e.Class == 0))
            shownOutputs.Set(e.Number, true);
    }
}

// BuildGotoBlocks puts the connectors of the room first in the array, in
// order; any added one by one after them are on the heap.
void PowerBlock::FreeGotoBlocks()
{
    const int nConnectors = m_connectors.getItemsInContainer();
    auto* pRoom = static_cast<GotoBlock*>(m_pConnectorRoom);
    // These were made by placement new inside the room, so they are destroyed in place; deleting
    // one would hand the heap an address it never gave out.
    for (int i = 0; i < m_nConnectorRoom; ++i)
        pRoom[i].~GotoBlock();
    for (int i = m_nConnectorRoom; i < nConnectors; ++i)
        delete static_cast<GotoBlock*>(&m_connectors[i]);
    // The objects are gone by now, so the array drops its pointers without deleting what they
    // point to.
    if (nConnectors > 0)
        m_connectors.flush(0);
    // The array's entries lie inside the room, so it must let go of that memory before the room is
    // freed.
    m_connectors.useRoom(nullptr, 0);
    if (m_pConnectorRoom != nullptr)
        FreeRoom(m_pConnectorRoom, m_nConnectorRoom);
    // Pointer and count are cleared together, which lets a second call, or the destructor after
    // it, find nothing to free.
    m_pConnectorRoom = nullptr;
    m_nConnectorRoom = 0;
}

// The connectors and the array's pointers to them share one heap block.
void PowerBlock::BuildGotoBlocks()
{
    // The old room is released with its old count before m_nConnectorRoom takes the new one.
    FreeGotoBlocks();
    const int nExits = m_pInfo != nullptr ? m_pInfo->ExitCount : 0;
    if (nExits > 0) {
        // Offset of the array's part: with 3 exits the objects fill the first three times
        // sizeof(GotoBlock) bytes and the pointers start right behind them.
        const size_t connectors = sizeof(GotoBlock) * static_cast<size_t>(nExits);
        m_pConnectorRoom = NewRoom(nExits);
        if (m_pConnectorRoom == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_GOTO, nullptr, MB_OK | MB_ICONEXCLAMATION);
        } else {
            // Set only once the room exists. After a failed allocation it stays 0, so the loop
            // below makes nothing and the block simply has no connectors.
            m_nConnectorRoom = nExits;
            m_connectors.useRoom(static_cast<char*>(m_pConnectorRoom) + connectors, nExits);
        }
    }
    for (int i = 0; i < m_nConnectorRoom; ++i) {
        const PowerBlockExit& e = m_pInfo->Exits[i];
        GotoBlock* pConnector = new (static_cast<GotoBlock*>(m_pConnectorRoom) + i) GotoBlock(this, e.Label);
        // The output labelled Rotary is shown even when shownOutputs does not hold its number.
        pConnector->shown =
            shownOutputs.Test(e.Number) || (e.Label != nullptr && std::strcmp(e.Label, "Rotary") == 0) ? 1 : 0;
        // Added in exit order, so connector i belongs to exit i. IsOutputShown, OutputsChanged and
        // CopyOutputVisibility depend on this.
        AddGotoBlock(pConnector);
    }
    MarkGotosForReroute();
}

void PowerBlock::AddGotoBlock(GotoBlock* pConnector)
{
    m_connectors.add(*pConnector);
}

// The result points into the current definition, so it must not be kept across a call that
// replaces the definition. A null name, an unlabelled exit or a block without definition gives no
// match.
PowerBlockExit* PowerBlock::FindOutput(const char* pOutputName) const
{
    for (int i = 0; m_pInfo != nullptr && pOutputName != nullptr && i < m_pInfo->ExitCount; ++i)
        if (m_pInfo->Exits[i].Label != nullptr && std::strcmp(m_pInfo->Exits[i].Label, pOutputName) == 0)
            return &m_pInfo->Exits[i];
    return nullptr;
}

// Searches the connectors by the name each one took when it was built, not the definition, so it
// can differ from FindOutput until BuildGotoBlocks runs again.
GotoBlock* PowerBlock::FindGotoBlock(const char* pOutputName) const
{
    for (int i = 0; pOutputName != nullptr && i < m_connectors.getItemsInContainer(); ++i) {
        GotoBlock& c = static_cast<GotoBlock&>(m_connectors[i]);
        if (std::strcmp(c.GetOutputName(), pOutputName) == 0)
            return &c;
    }
    return nullptr;
}

// Two things must hold: the model reports the output as applicable for this block, and its
// connector exists and is shown.
bool PowerBlock::IsOptionalOutputShown(const char* pOutputName) const
{
    QV_CHECK(m_pInfo != nullptr);
    int applicable = 0;
    {
        // The inner braces end the program scope as soon as the model has answered.
        ModelProgramScope asked(getProgram());
        applicable = ZelSDOIsOutputOptionalApplicable(m_nType, m_hBlock, pOutputName);
    }
    if ((applicable & 0x1000) == 0)
        return false;
    GotoBlock* pConnector = FindGotoBlock(pOutputName);
    return pConnector != nullptr && pConnector->shown != 0;
}

int PowerBlock::CountShownOptionalOutputs() const
{
    int n = 0;
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i)
        if (IsOptionalOutputShown(m_pInfo->Exits[i].Label))
            ++n;
    return n;
}

// Compares by position, so a mere change of order counts: connectors A, B against exits B, A give
// true. An exit without label is compared as an empty name.
bool PowerBlock::OutputsChanged() const
{
    const int nOutputs = m_pInfo != nullptr ? m_pInfo->ExitCount : 0;
    if (nOutputs != m_connectors.getItemsInContainer())
        return true;
    for (int i = 0; i < nOutputs; ++i) {
        const char* label = m_pInfo->Exits[i].Label ? m_pInfo->Exits[i].Label : "";
        if (std::strcmp(static_cast<GotoBlock&>(m_connectors[i]).GetOutputName(), label) != 0)
            return true;
    }
    return false;
}

// Copies by index and stops at the shortest of the three lists. With 4 outputs and 3 source
// connectors, the fourth keeps the value it has.
void PowerBlock::CopyOutputVisibility(Array& connectors)
{
    const int nOutputs = m_pInfo != nullptr ? m_pInfo->ExitCount : 0;
    for (int i = 0; i < nOutputs && i < connectors.getItemsInContainer() && i < m_connectors.getItemsInContainer();
         ++i)
        static_cast<GotoBlock&>(m_connectors[i]).shown = static_cast<GotoBlock&>(connectors[i]).shown;
}

PowerBlockExit* PowerBlock::GroupOutput(int nGroup) const
{
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i)
        if (IsGroupOutput(m_pInfo->Exits[i]) && m_pInfo->Exits[i].Class == nGroup)
            return &m_pInfo->Exits[i];
    return nullptr;
}

// Swaps the group output for its members in shownOutputs. If the definition has no output for the
// group, the members are still set.
void PowerBlock::ExpandGroup(int nGroup)
{
    if (PowerBlockExit* pGroup = GroupOutput(nGroup)) {
        expandedGroups.Set(pGroup->Number, true);
        shownOutputs.Set(pGroup->Number, false);
    }
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i)
        if (IsMember(m_pInfo->Exits[i], nGroup))
            shownOutputs.Set(m_pInfo->Exits[i].Number, true);
    MarkGotosForReroute();
}

// A member without goto counts as leading to null, so members that are all unconnected agree,
// while one connected and one unconnected do not. A group without members agrees on null. On
// false, *ppTarget is left untouched.
bool PowerBlock::GetGroupTarget(int nGroup, PowerBlock** ppTarget) const
{
    bool bFirst = true;
    PowerBlock* pExpected = nullptr;
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i) {
        const PowerBlockExit& e = m_pInfo->Exits[i];
        if (!IsMember(e, nGroup))
            continue;
        Goto* pGoto = FindGoto(e.Label);
        PowerBlock* pTarget = pGoto != nullptr ? pGoto->GetTarget() : nullptr;
        // The flag is needed because null is a valid first target and cannot also mean that
        // nothing was seen yet.
        if (bFirst) {
            pExpected = pTarget;
            bFirst = false;
        } else if (pTarget != pExpected) {
            return false;
        }
    }
    if (ppTarget != nullptr)
        *ppTarget = pExpected;
    return true;
}

// Returns 0 and changes nothing when the members lead to different targets, since one group goto
// could not stand for them.
int PowerBlock::CollapseGroup(int nGroup)
{
    PowerBlock* pTarget = nullptr;
    if (!GetGroupTarget(nGroup, &pTarget))
        return 0;
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i)
        if (IsMember(m_pInfo->Exits[i], nGroup))
            shownOutputs.Set(m_pInfo->Exits[i].Number, false);
    PowerBlockExit* pGroup = GroupOutput(nGroup);
    if (pGroup != nullptr) {
        expandedGroups.Set(pGroup->Number, false);
        shownOutputs.Set(pGroup->Number, true);
        Goto* pGoto = FindGoto(pGroup->Label);
        if (pTarget != nullptr && pGoto != nullptr) {
            // The group already has a goto, so it is only led to the members' common target.
            pGoto->SetTarget(pTarget);
        } else if (pTarget != nullptr) {
            // A group output has no model goto: nothing to create there.
            Goto* pNew = new (std::nothrow) Goto(pGroup, this, pTarget, false);
            if (pNew == nullptr)
                UIMessageBoxRes(IDS_OBJ_NOMEM_GOTO, nullptr, MB_OK | MB_ICONEXCLAMATION);
            else
                AddGoto(pNew);
        } else if (pGoto != nullptr) {
            // The members lead nowhere, so a goto left on the group output is dropped as well.
            m_gotos.detach(*pGoto, 0);
            delete pGoto;
        }
    }
    MarkGotosForReroute();
    return 1;
}

// With bCheckOnly it returns true at the first difference and changes nothing, so a caller can ask
// before acting. Otherwise it works through three steps, whose order matters: the groups are
// judged last, on the member gotos the first two have settled.
bool PowerBlock::UpdateGotos(bool bCheckOnly, bool bExpandGroups, bool bMarkDefaults)
{
    bool bChanged = false;
    // 1. Gotos of outputs the definition no longer has.
    for (ListIterator it(m_gotos); it;) {
        // The iterator moves on before the goto is looked at, because RemoveGoto deletes it.
        Goto& line = static_cast<Goto&>(it++);
        if (FindOutput(line.GetOutputName()) != nullptr)
            continue;
        if (bCheckOnly)
            return true;
        // Without target the goto deletes no model goto: the model keeps
        // what it has.
        line.SetTarget(nullptr);
        RemoveGoto(&line);
        bChanged = true;
    }
    // 2. Each model exit against the designer's goto of that output.
    Page* pPage = getPage();
    // Counts the exits that are not group outputs, since group outputs have no number in the
    // model. For exits A, group G, B the model is asked for 0 at A and 1 at B; hidden exits count
    // too.
    int nExit = 0;
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i) {
        const PowerBlockExit& e = m_pInfo->Exits[i];
        if (IsGroupOutput(e))
            continue;
        const ZelHandleType hModelTarget = ZelGetGotoConnection(m_hBlock, nExit++);
        Goto* pGoto = FindGoto(e.Label);
        // A goto the model no longer has is caught here as well: the model's target is then 0,
        // which differs from the handle of the drawn one.
        if (pGoto != nullptr && (pGoto->GetTarget() == nullptr || pGoto->GetTarget()->GetHandle() != hModelTarget)) {
            if (bCheckOnly)
                return true;
            pGoto->SetTarget(nullptr);
            RemoveGoto(pGoto);
            // Cleared so that the code below can connect the output anew to the model's target.
            pGoto = nullptr;
            bChanged = true;
        }
        if (hModelTarget == 0 || pGoto != nullptr)
            continue;
        // Targets are looked up on this page only; one that is not found here gets no goto.
        PowerBlock* pTarget = pPage != nullptr ? pPage->FindPowerBlockByHandle(hModelTarget) : nullptr;
        if (pTarget == nullptr)
            continue;
        if (bCheckOnly)
            return true;
        pGoto = Connect(pTarget, e.Label, true);
        if (pGoto != nullptr && bMarkDefaults) {
            pGoto->SetFlags(GF_LABELLED);
            // The label cannot be null here: Connect returns a goto only after FindOutput has
            // matched the label.
            if (std::strcmp(e.Label, "Rotary") != 0)
                pGoto->SetFlags(GF_DEFAULT);
        }
        bChanged = true;
    }
    // 3. Collapsed groups whose members disagree with the group's goto.
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i) {
        const PowerBlockExit& g = m_pInfo->Exits[i];
        if (!IsGroupOutput(g) || expandedGroups.Test(g.Number))
            continue;
        Goto* pGroupGoto = FindGoto(g.Label);
        PowerBlock* pGroupTarget = pGroupGoto != nullptr ? pGroupGoto->GetTarget() : nullptr;
        bool bAgree = true;
        for (int m = 0; m < m_pInfo->ExitCount && bAgree; ++m) {
            if (!IsMember(m_pInfo->Exits[m], g.Class))
                continue;
            Goto* pMember = FindGoto(m_pInfo->Exits[m].Label);
            // Agreement means that neither has a goto, or that both have one with the same target.
            // If the group leads to B and one member has no goto, the group disagrees.
            bAgree = (pMember == nullptr && pGroupGoto == nullptr) ||
                     (pMember != nullptr && pGroupGoto != nullptr && pMember->GetTarget() == pGroupTarget);
        }
        if (bAgree)
            continue;
        if (bCheckOnly)
            return true;
        // Expanding puts the group into expandedGroups, so the next call passes over it. Without
        // expansion the group stays as it is and is reported again.
        if (bExpandGroups)
            ExpandGroup(g.Class);
        else
            MarkGotosForReroute();
        bChanged = true;
    }
    if (bChanged)
        SetModified();
    return bChanged;
}

// The old private definition must be freed before m_pInfo changes, or the new definition would be
// the one deleted.
void PowerBlock::SetInfo(PowerBlockInfo* pInfo, PowerBlockIcon* pIcon)
{
    FreePrivateInfo();
    m_pInfo = pInfo;
    m_pIcon = pIcon;
}

// m_pInfo still holds the old address afterwards, so a caller must replace it at once or be
// destroying the block.
void PowerBlock::FreePrivateInfo()
{
    if ((m_flags & PBF_PRIVATE_INFO) != 0 && m_nType >= -99)
        delete m_pInfo;
    m_flags &= ~static_cast<unsigned long>(PBF_PRIVATE_INFO);
}

// Links, custom and imported blocks look up a shared definition by custom name; the other types
// have the model fill a private copy. bResetVisibility matters only for the latter.
void PowerBlock::RefreshInfo(bool bResetVisibility)
{
    Program* pProgram = getProgram();
    const char* pCustom = m_pCustomName != nullptr ? m_pCustomName : "";
    if (m_nType == PBT_PAGE_LINK) {
        PowerBlockIcon* pIcon = nullptr;
        // The first match wins: SuperBlocks, then Verification Blocks, then the imported groups in
        // list order.
        for (GroupIcon* pGroup : {pProgram->GetSuperBlockGroup(), pProgram->GetVerifyBlockGroup()})
            if (pIcon == nullptr && pGroup != nullptr)
                pIcon = pGroup->FindPowerBlockIcon(pCustom);
        for (ListIterator it(pProgram->GetImportedGroups()); it && pIcon == nullptr;)
            pIcon = static_cast<GroupIcon&>(it++).FindPowerBlockIcon(pCustom);
        if (pIcon == nullptr)
            pIcon = &ObsoletedIcon();
        SetInfo(pIcon->GetInfo(), pIcon);
    } else if (m_nType == PBT_CUSTOM) {
        GroupIcon* pGroup = pProgram->GetCustomGroup();
        PowerBlockIcon* pIcon = pGroup != nullptr ? pGroup->FindPowerBlockIcon(pCustom) : nullptr;
        // An unknown custom name leaves the block without definition, which is why the loops over
        // exits test m_pInfo.
        SetInfo(pIcon != nullptr ? pIcon->GetInfo() : nullptr, pIcon);
    } else if (m_nType == PBT_IMPORTED) {
        if (!pProgram->GetImportedGroups().isEmpty()) {
            auto* pGroup = static_cast<GroupIcon*>(pProgram->GetImportedGroups().peekHead());
            // If the first imported group lacks the name, the block keeps the definition it has.
            if (PowerBlockIcon* pIcon = pGroup->FindPowerBlockIcon(pCustom))
                SetInfo(pIcon->GetInfo(), pIcon);
        }
    } else {
        // The model writes into the definition below. Without this copy, the other users of a
        // shared one would change too.
        if ((m_flags & PBF_PRIVATE_INFO) == 0 && m_pInfo != nullptr) {
            PowerBlockInfo* pCopy = new (std::nothrow) PowerBlockInfo(*m_pInfo);
            if (pCopy == nullptr) {
                UIMessageBoxRes(IDS_OBJ_NOMEM_INFO, nullptr, MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            m_pInfo = pCopy;
            m_flags |= PBF_PRIVATE_INFO;
        }
        if (m_pInfo != nullptr)
            ZelGetPowerBlockInfo(m_hBlock, m_pInfo);
        if (bResetVisibility)
            ResetOutputVisibility();
    }
}

// ---- renaming a page's links ----

NamePair::NamePair(const char* pOldName, const char* pNewName)
{
    ::lstrcpynA(oldName, pOldName != nullptr ? pOldName : "", sizeof oldName);
    ::lstrcpynA(newName, pNewName != nullptr ? pNewName : "", sizeof newName);
}

// pNamePair must point to a NamePair, as RenamePageLink casts it back unchecked.
void RenamePageLinksOnPage(Page* pPage, void* pNamePair)
{
    pPage->ForEachPowerBlock(RenamePageLink, pNamePair);
}

// Only page links name pages: a block of another kind whose custom or type
// name happens to equal the page's is left alone, and so is every block
// that does not link to the renamed page.
void RenamePageLink(PowerBlock* pBlock, void* pNamePair)
{
    const NamePair& names = *static_cast<const NamePair*>(pNamePair);
    if (pBlock->GetType() != PBT_PAGE_LINK)
        return;
    bool bLinked = false;
    // The custom name must change before RefreshInfo runs, because that is what the link's
    // definition is looked up by.
    if (pBlock->GetCustomName() != nullptr && std::strcmp(pBlock->GetCustomName(), names.oldName) == 0) {
        pBlock->SetCustomName(names.newName);
        bLinked = true;
    }
    Program* pProgram = pBlock->getProgram();
    PowerBlockInfo* pInfo = pBlock->GetInfo();
    if (pInfo != nullptr && pInfo->Name != nullptr && std::strcmp(pInfo->Name, names.oldName) == 0) {
        // Only the renamed page's own definition in this program's groups
        // takes the new name; a definition shared beyond it (the one of
        // links whose page is missing) stays as it is.
        PowerBlockIcon* pPageIcon = nullptr;
        for (GroupIcon* pGroup : {pProgram->GetSuperBlockGroup(), pProgram->GetVerifyBlockGroup()})
            if (pPageIcon == nullptr && pGroup != nullptr)
                pPageIcon = pGroup->FindPowerBlockIcon(names.oldName);
        // An equal name is not enough; the icon found must hold the very definition this link
        // uses.
        if (pPageIcon != nullptr && pPageIcon->GetInfo() == pInfo) {
            // The definition stores a pointer, so it gets the text from KeepText and not the
            // buffer inside the caller's NamePair.
            pInfo->Name = pProgram->KeepText(names.newName);
            bLinked = true;
        }
    }
    if (!bLinked)
        return;
    pBlock->RefreshInfo(true);
    if (UpdateServices* pUpdates = pProgram->Shell().Find<UpdateServices>())
        pUpdates->BroadcastUpdate(pBlock, 2, 0);
}
