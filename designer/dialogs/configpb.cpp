// The block description dialog.
#include "dialogs/configpb.h"

#include <cstdio>
#include <string>

#include "canvas/updcodes.h"
#include "objects/objstr.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

namespace {

// Group numbers above this are never listed.
constexpr int kListedGroups = 4;

// The visible set as the block shows it: its connectors, where it has one
// per output, are what its displays and its design file follow.
OutputBits VisibleOutputs(PowerBlock& block)
{
    OutputBits visible = block.shownOutputs;
    const PowerBlockInfo* pInfo = block.GetInfo();
    Array& connectors = block.GetGotoBlocks();
    // Connector i stands for Exits[i] only when the counts agree; with a different count the
    // block's own set is the answer.
    if (pInfo == nullptr || connectors.getItemsInContainer() != pInfo->ExitCount)
        return visible;
    // Connectors go by index, the set by the exit's Number.
    for (int i = 0; i < pInfo->ExitCount; ++i)
        visible.Set(pInfo->Exits[i].Number, static_cast<GotoBlock&>(connectors[i]).shown != 0);
    return visible;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TConfigurePBDialog, TBaseDialog)
    EV_LBN_DBLCLK(IDC_CONFIGUREPB_LIST, ToggleLine),
    EV_BN_CLICKED(IDC_CONFIGUREPB_SHOW, CmShow),
    EV_BN_CLICKED(IDC_CONFIGUREPB_HIDE, CmHide),
    EV_BN_CLICKED(IDC_CONFIGUREPB_COLLAPSE, CmCollapse),
    EV_BN_CLICKED(IDC_CONFIGUREPB_EXPAND, CmExpand),
END_RESPONSE_TABLE;

// The buttons and the double click change m_states and the list, not the block; TransferData
// carries the states between the two. A null block leaves m_pInfo null, so no output can be
// selected.
TConfigurePBDialog::TConfigurePBDialog(TWindow* parent, PowerBlock* pBlock)
    : TBaseDialog(parent, IDD_CONFIGUREPB),
      m_pBlock(pBlock),
      m_pInfo(pBlock != nullptr ? pBlock->GetInfo() : nullptr),
      m_pList(new TListBox(this, IDC_CONFIGUREPB_LIST)),
      m_pDescription(new TEdit(this, IDC_CONFIGUREPB_DESCRIPTION, CONFIGUREPB_DESCRIPTION_LIMIT))
{
    m_pDescription->DisableTransfer();
    SetHelpTopic("Block description");
}

// Opening reads the block into m_states before the lines are made from them. Closing with OK
// writes the states and the description first and only then broadcasts, so the displays made by
// the add show the new settings.
void TConfigurePBDialog::TransferData(TTransferDirection direction)
{
    if (m_pBlock == nullptr)
        return;
    if (direction == tdSetData) {
        ReadStates();
        FillLines();
        const char* pText = m_pBlock->GetDescription();
        m_pDescription->SetText(pText != nullptr ? pText : "");
        return;
    }
    if (direction != tdGetData)
        return;
    ApplyStates();
    char text[CONFIGUREPB_DESCRIPTION_LIMIT] = {};
    m_pDescription->GetText(text, sizeof text);
    m_pBlock->SetDescription(text);
    // Every page window shows the block again, with its own goto lines.
    if (Program* pProgram = m_pBlock->getProgram()) {
        pProgram->Shell().Get<UpdateServices>().BroadcastUpdate(m_pBlock, UPDATE_REMOVE, 2);
        pProgram->Shell().Get<UpdateServices>().BroadcastUpdate(m_pBlock, UPDATE_ADD, 2);
        // The description and the outputs are saved with the program.
        pProgram->SetModified();
    }
}

// Finds the first exit that carries the class flag and this class number. Members have the number
// without the flag, so the flag tells the group's own output from them.
int TConfigurePBDialog::GroupOutputOf(int nGroup) const
{
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i)
        if ((m_pInfo->Exits[i].Flags & ZEL_EXIT_CLASS) != 0 && m_pInfo->Exits[i].Class == nGroup)
            return i;
    return -1;
}

// Turns the definition and the block's sets into one state per output, up to the size of m_states.
// Excluded outputs are settled first, then group outputs; what remains is a plain output or a
// group's member.
void TConfigurePBDialog::ReadStates()
{
    for (int& state : m_states)
        state = 0;
    if (m_pInfo == nullptr)
        return;
    const OutputBits visible = VisibleOutputs(*m_pBlock);
    for (int i = 0; i < m_pInfo->ExitCount && i < ZEL_MAX_EXITS; ++i) {
        const PowerBlockExit& e = m_pInfo->Exits[i];
        int& state = m_states[i];
        if ((e.Flags & ZEL_EXIT_HIDDEN) != 0) {
            state = OUTPUT_EXCLUDED;
        } else if ((e.Flags & ZEL_EXIT_CLASS) != 0) {
            // An expanded group has no view of its own, so its visible bit is not read.
            if (m_pBlock->expandedGroups.Test(e.Number))
                state = OUTPUT_GROUP;
            else
                state = OUTPUT_GROUP | OUTPUT_COLLAPSED | (visible.Test(e.Number) ? 0 : OUTPUT_HIDDEN);
        } else {
            // A member of a collapsed group counts as shown.
            const int group = e.Class > 0 ? GroupOutputOf(e.Class) : -1;
            // ApplyStates clears the members' bits while their group is collapsed. Read as hidden,
            // they would all appear as Hide once the group is expanded.
            if (group >= 0 && !m_pBlock->expandedGroups.Test(m_pInfo->Exits[group].Number))
                state = 0;
            else
                state = visible.Test(e.Number) ? 0 : OUTPUT_HIDDEN;
        }
    }
}

void TConfigurePBDialog::AddLine(int nIndex, const char* pView)
{
    const char* pName = m_pInfo->Exits[nIndex].Label;
    char line[128];
    std::snprintf(line, sizeof line, "%s\t%s", pName != nullptr ? pName : "", pView);
    // The position comes from the list box; the item data keeps the definition's index, by which
    // SelectedOutputs and ToggleLine find the output again.
    const int at = m_pList->AddString(line);
    if (at >= 0)
        m_pList->SetItemData(at, nIndex);
}

void TConfigurePBDialog::FillLines()
{
    m_pList->SetRedraw(false);
    const int tab = CONFIGUREPB_TAB_STOP;
    m_pList->SetTabStops(1, &tab);
    // Each button refills the list, so the scroll position is put back afterwards. The selection
    // is not: clearing the list drops it.
    const int top = static_cast<int>(::SendMessageA(m_pList->GetHandle(), LB_GETTOPINDEX, 0, 0));
    m_pList->ClearList();
    const int nOutputs = m_pInfo != nullptr ? m_pInfo->ExitCount : 0;
    auto view = [this](int i) { return (m_states[i] & OUTPUT_HIDDEN) != 0 ? "Hide" : "Show"; };
    for (int i = 0; i < nOutputs; ++i)
        if ((m_states[i] & (OUTPUT_GROUP | OUTPUT_EXCLUDED)) == 0 && m_pInfo->Exits[i].Class == 0)
            AddLine(i, view(i));
    // Exits A (class 0), G (the group output of 1) and M (a member of 1) give the lines A, G while
    // G is collapsed and A, G, M when it is expanded.
    for (int g = 1; g <= kListedGroups; ++g) {
        for (int i = 0; i < nOutputs; ++i) {
            const int state = m_states[i];
            if ((state & OUTPUT_GROUP) == 0 || (state & OUTPUT_EXCLUDED) != 0 || m_pInfo->Exits[i].Class != g)
                continue;
            // The group's own line stands in every state, ahead of its members.
            const bool collapsed = (state & OUTPUT_COLLAPSED) != 0;
            AddLine(i, !collapsed                       ? "Expanded"
                       : (state & OUTPUT_HIDDEN) != 0 ? "Collapsed, hidden"
                                                        : "Collapsed");
            if (collapsed)
                continue;
            for (int m = 0; m < nOutputs; ++m)
                if (m_pInfo->Exits[m].Class == g && (m_states[m] & (OUTPUT_GROUP | OUTPUT_EXCLUDED)) == 0)
                    AddLine(m, view(m));
        }
    }
    ::SendMessageA(m_pList->GetHandle(), LB_SETTOPINDEX, top, 0);
    m_pList->SetRedraw(true);
    ::InvalidateRect(m_pList->GetHandle(), nullptr, TRUE);
}

void TConfigurePBDialog::ApplyStates()
{
    if (m_pInfo == nullptr)
        return;
    PowerBlock& block = *m_pBlock;
    // Outputs the dialog does not list keep what the block shows of them.
    block.shownOutputs = VisibleOutputs(block);
    for (int i = 0; i < m_pInfo->ExitCount && i < ZEL_MAX_EXITS; ++i) {
        const PowerBlockExit& e = m_pInfo->Exits[i];
        const int state = m_states[i];
        if ((state & OUTPUT_EXCLUDED) != 0)
            continue;
        if ((state & OUTPUT_GROUP) != 0) {
            if ((state & OUTPUT_COLLAPSED) != 0) {
                // The hidden bit is written after the collapse, so it stands whatever the collapse
                // does to the set.
                block.CollapseGroup(e.Class);
                if ((state & OUTPUT_HIDDEN) != 0)
                    block.shownOutputs.Set(e.Number, false);
            } else {
                block.ExpandGroup(e.Class);
            }
            continue;
        }
        const int group = e.Class > 0 ? GroupOutputOf(e.Class) : -1;
        // A collapsed group stands for its members, so their bits go off whatever their own state
        // says; with the group expanded the member's hidden bit decides.
        if (group >= 0 && (m_states[group] & OUTPUT_COLLAPSED) != 0)
            block.shownOutputs.Set(e.Number, false);
        else
            block.shownOutputs.Set(e.Number, (state & OUTPUT_HIDDEN) == 0);
    }
    // The connectors follow, so that the displays and the file show it.
    Array& connectors = block.GetGotoBlocks();
    // VisibleOutputs prefers the connectors, so without this copy the next opening would read the
    // old view.
    for (int i = 0; i < m_pInfo->ExitCount && i < connectors.getItemsInContainer(); ++i)
        static_cast<GotoBlock&>(connectors[i]).shown = block.shownOutputs.Test(m_pInfo->Exits[i].Number) ? 1 : 0;
}

std::vector<int> TConfigurePBDialog::SelectedOutputs() const
{
    std::vector<int> outputs;
    // A list box without multiple selection answers with a negative count, which ends here like an
    // empty selection.
    const int count = m_pList->GetSelCount();
    if (count <= 0)
        return outputs;
    std::vector<int> lines(static_cast<size_t>(count));
    const int got = m_pList->GetSelIndexes(lines.data(), count);
    for (int k = 0; k < got; ++k) {
        const LPARAM index = m_pList->GetItemData(lines[static_cast<size_t>(k)]);
        // The index is tested against both the definition and m_states, because callers use it on
        // them without a test.
        if (index >= 0 && index < ZEL_MAX_EXITS && m_pInfo != nullptr && index < m_pInfo->ExitCount)
            outputs.push_back(static_cast<int>(index));
    }
    return outputs;
}

void TConfigurePBDialog::ToggleLine()
{
    const int caret = static_cast<int>(::SendMessageA(m_pList->GetHandle(), LB_GETCARETINDEX, 0, 0));
    if (caret < 0 || caret >= m_pList->GetCount())
        return;
    // The button methods act on the selection alone, so the caret's line must be in it.
    m_pList->SetSel(caret, true);
    const LPARAM index = m_pList->GetItemData(caret);
    if (index < 0 || index >= ZEL_MAX_EXITS)
        return;
    const int state = m_states[index];
    // Groups are tested before the hidden bit: a collapsed, hidden group, 1 + 4 + 2 = 7, goes to
    // CmExpand and not to CmShow.
    if ((state & OUTPUT_GROUP) != 0 && (state & OUTPUT_COLLAPSED) != 0)
        CmExpand();
    else if ((state & OUTPUT_GROUP) != 0)
        CmCollapse();
    else if ((state & OUTPUT_HIDDEN) != 0)
        CmShow();
    else
        CmHide();
}

void TConfigurePBDialog::CmShow()
{
    for (int i : SelectedOutputs())
        m_states[i] &= ~OUTPUT_HIDDEN;
    FillLines();
}

void TConfigurePBDialog::CmHide()
{
    bool refused = false;
    for (int i : SelectedOutputs()) {
        const int state = m_states[i];
        // An expanded group has no view to hide. The rest of the selection is still hidden, and
        // the message waits until after the loop so that it comes once.
        if ((state & OUTPUT_GROUP) != 0 && (state & OUTPUT_COLLAPSED) == 0)
            refused = true;
        else
            m_states[i] |= OUTPUT_HIDDEN;
    }
    if (refused)
        UIMessageBoxResWnd(this, IDS_OBJ_HIDE_EXPANDED, nullptr, MB_OK | MB_ICONHAND);
    FillLines();
}

void TConfigurePBDialog::CmCollapse()
{
    bool notGroup = false;
    bool apart = false;
    // A group collapses only if GetGroupTarget accepts its number; the other selected lines are
    // handled all the same, and each kind of refusal is reported once.
    for (int i : SelectedOutputs()) {
        if ((m_states[i] & OUTPUT_GROUP) == 0)
            notGroup = true;
        else if (m_pBlock->GetGroupTarget(m_pInfo->Exits[i].Class, nullptr))
            m_states[i] |= OUTPUT_COLLAPSED;
        else
            apart = true;
    }
    if (apart)
        UIMessageBoxResWnd(this, IDS_OBJ_COLLAPSE_REFUSED, nullptr, MB_OK | MB_ICONHAND);
    if (notGroup)
        UIMessageBoxResWnd(this, IDS_OBJ_COLLAPSE_NOT_GROUP, nullptr, MB_OK | MB_ICONHAND);
    FillLines();
}

void TConfigurePBDialog::CmExpand()
{
    bool notGroup = false;
    for (int i : SelectedOutputs()) {
        // The hidden bit stays: 7 becomes 3, and a later collapse gives 7 and the hidden view
        // again.
        if ((m_states[i] & OUTPUT_GROUP) != 0)
            m_states[i] &= ~OUTPUT_COLLAPSED;
        else
            notGroup = true;
    }
    if (notGroup)
        UIMessageBoxResWnd(this, IDS_OBJ_EXPAND_NOT_GROUP, nullptr, MB_OK | MB_ICONHAND);
    FillLines();
}
