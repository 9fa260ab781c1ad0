// A PowerBlock and its model twin: construction, destruction, renaming,
// property editing, gotos and which blocks may be deleted.
#include "objects/pblock.h"

#include <cstring>
#include <memory>
#include <new>

#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

// Ties a block on the page to its twin in the model for as long as it lives. The constructor
// builds the connectors, creates or adopts the model block and counts the items it uses; the
// destructor undoes this in an order that keeps the model block until its references are released.
// Property edits go through a record made from RecordID, after which UpdateGotos brings the gotos
// in line. Connect and DeleteGoto treat a group output and its members as one, while RemoveGoto
// takes off a single goto.
char* DupText(const char* pText)
{
    if (pText == nullptr)
        return nullptr;
    const size_t n = std::strlen(pText) + 1;
    char* pCopy = new char[n];
    std::memcpy(pCopy, pText, n);
    return pCopy;
}

namespace {

// Replaces a text, in place when the old one is long enough.
void ReplaceText(char*& pText, const char* pNew)
{
    // The test uses the length of the present text, not the size of its buffer. Transfer becomes
    // End in place, but Rotary after that gets a new buffer, since 3 is less than 6. pNew must not
    // point into the old text.
    if (pNew != nullptr && pText != nullptr && std::strlen(pText) >= std::strlen(pNew)) {
        std::strcpy(pText, pNew);
        return;
    }
    delete[] pText;
    pText = DupText(pNew);
}

// The property records by block type, searched in order up to the row of
// type 289, which every type not listed gets.
const struct {
    int type;
    WORD record;
} kPropertyRecords[] = {
    {393, 23002}, {394, 23007}, {395, 23012}, {396, 23022}, {397, 23009}, {398, 23016}, {399, 23017},
    {400, 23019}, {401, 23023}, {402, 23001}, {403, 23005}, {404, 23020}, {405, 23003}, {406, 23006},
    {407, 23018}, {408, 23014}, {142, 23013}, {409, 23015}, {410, 23008}, {411, 23010}, {412, 23011},
    {413, 23004}, {414, 23021}, {415, 23025}, {289, 23026},
};

}  // namespace

// The PBT_OBSOLETE row matches whatever reaches it, so it has to stay last; a row behind it would
// never be found. Type 142 stops at its own row and gets 23013.
WORD GetPowerBlockTypeID(int nType)
{
    for (const auto& row : kPropertyRecords)
        if (row.type == nType || row.type == PBT_OBSOLETE)
            return row.record;
    return 23026;
}

// ---- GotoBlock ----

GotoBlock::GotoBlock(ProgramObject* pBlock, const char* pOutputName) : ProgramObject(pBlock), m_outputName(pOutputName)
{
}

GotoBlock::GotoBlock() : ProgramObject(nullptr) {}

GotoBlock::~GotoBlock() = default;

int GotoBlock::isA() const
{
    return ID_GOTOBLOCK;
}

// Goes through the owner, so a connector made without one has no program.
Program* GotoBlock::getProgram() const
{
    return GetOwner() ? static_cast<ProgramObject*>(GetOwner())->getProgram() : nullptr;
}

Page* GotoBlock::getPage() const
{
    return GetOwner() ? static_cast<ProgramObject*>(GetOwner())->getPage() : nullptr;
}

// ---- PowerBlock ----

PowerBlock::PowerBlock(Page* pPage, const char* pName, PowerBlockInfo* pInfo, PowerBlockIcon* pIcon, int x, int y,
                       int* pModelError, ZelHandleType hExisting, int nClipboardCopy, Array* pConnectorsToCopy)
    : ProgramObject(pPage),
      m_nType(pInfo->BlockType),
      m_pInfo(pInfo),
      m_pIcon(pIcon),
      m_x(x),
      m_y(y),
      m_connectors(-1, 0, 5),
      m_nClipboardCopy(static_cast<int16_t>(nClipboardCopy)),
      m_name(pName)
{
    // FreeGotoBlocks destroys the connectors itself. Those in the room are parts of one
    // allocation, which the array could not delete singly.
    m_connectors.ownsElements(false);
    // The block keeps its own copy of the definition's name, because RefreshInfo later finds the
    // definition by it.
    if (m_nType < -99 || m_nType == PBT_IMPORTED)
        m_pCustomName = DupText(pInfo->Name);
    if (m_nClipboardCopy == 0)
        ResetOutputVisibility();
    // Must follow ResetOutputVisibility, as the connectors take their shown state from it.
    BuildGotoBlocks();
    if (hExisting != 0) {
        m_hBlock = hExisting;
    } else {
        int nError = 0;
        m_hBlock = ZelCreatePowerBlock(m_nType, pName, &nError, pInfo->Name);
        if (pModelError != nullptr)
            *pModelError = nError;
        // The block stays half made with handle 0, and the creator has to test GetHandle and
        // delete it.
        if (m_hBlock == 0)
            return;
        UpdateFinished();
        // A new block plays what its defaults name from the start, as its
        // deletion and its sheet release it: an item a default meets is
        // counted now.
        Program* pProgram = pPage != nullptr ? pPage->getProgram() : nullptr;
        // The same conditions guard the release in the destructor: clipboard copies are not
        // counted, nor are blocks of a program whose ID is -1.
        if (m_nClipboardCopy == 0 && pProgram != nullptr && pProgram->PeekID() != -1) {
            ModelProgramScope asked(pProgram);
            QvSoftRecPBV record(RecordID(), this, m_hBlock, m_nType);
            record.AddItemRefs();
        }
        if (m_nType == PBT_IMPORTED && pPage != nullptr && pPage->getProgram() != nullptr &&
            pPage->getProgram()->TakeImportedExits(m_hBlock, *pInfo)) {
            if (m_nClipboardCopy == 0)
                ResetOutputVisibility();
            // The exits may have been replaced while the block was registered, so the connectors
            // are made again from the definition.
            BuildGotoBlocks();
        }
    }
    // Without connectors to copy from, every connector ends up shown, whatever BuildGotoBlocks
    // chose.
    if (pConnectorsToCopy != nullptr) {
        CopyOutputVisibility(*pConnectorsToCopy);
    } else {
        for (int i = 0; i < m_connectors.getItemsInContainer(); ++i)
            static_cast<GotoBlock&>(m_connectors[i]).shown = 1;
    }
}

PowerBlock::PowerBlock() : ProgramObject(nullptr), m_connectors(-1, 0, 5)
{
    m_connectors.ownsElements(false);
}

PowerBlock::~PowerBlock()
{
    Program* pProgram = getProgram();
    // Sent while the block still exists, so that the frame window can drop it as the current
    // block.
    if ((m_flags & PBF_CURRENT) != 0 && pProgram != nullptr)
        ::SendMessageA(pProgram->Shell().Get<HelperShellServices>().GetFrameWindow(), UM_FORGETCURRENTBLOCK,
                       static_cast<WPARAM>(-1), 0);
    SetID(-1);
    // Worked out once, so that the release of references and the deletion in the model below go by
    // the same answer.
    const bool bModel = m_hBlock != 0 && pProgram != nullptr && pProgram->PeekID() != -1 && m_nClipboardCopy == 0;
    if (bModel) {
        // Needs the model block, so it comes before ZelDeletePowerBlock.
        QvSoftRecPBV record(RecordID(), this, m_hBlock, m_nType);
        record.ReleaseItemRefs();
        record.ReleasePermissionRefs();
    }
    m_gotos.flush();
    if (bModel)
        ZelDeletePowerBlock(m_hBlock, 0);
    delete[] m_pDescription;
    delete[] m_pCustomName;
    // Frees the definition only if this block owns it; a definition shared through an icon is left
    // alone.
    FreePrivateInfo();
    FreeGotoBlocks();
}

int PowerBlock::isA() const
{
    return ID_POWERBLOCK;
}

Program* PowerBlock::getProgram() const
{
    Page* pPage = getPage();
    return pPage != nullptr ? pPage->getProgram() : nullptr;
}

Page* PowerBlock::getPage() const
{
    return static_cast<Page*>(GetOwner());
}

// Never returns null: a block without description hands out its m_emptyNotes buffer instead.
char* PowerBlock::GetNotes()
{
    return m_pDescription != nullptr ? m_pDescription : m_emptyNotes;
}

void PowerBlock::SetDescription(const char* lpszText)
{
    ReplaceText(m_pDescription, lpszText);
}

void PowerBlock::SetCustomName(const char* pText)
{
    ReplaceText(m_pCustomName, pText);
}

// An index outside 0 to ExitCount - 1, or a block without definition, gives null.
const char* PowerBlock::GetExitLabel(int nExit)
{
    if (m_pInfo == nullptr || nExit < 0 || nExit >= m_pInfo->ExitCount)
        return nullptr;
    return m_pInfo->Exits[nExit].Label;
}

BOOL PowerBlock::IsOutputShown(int nExit)
{
    if (nExit < 0 || nExit >= m_connectors.getItemsInContainer())
        return FALSE;
    return static_cast<GotoBlock&>(m_connectors[nExit]).shown != 0;
}

// Also has the program hold the definition of that record. This happens before a record is
// constructed, as the call stands in the constructor's arguments.
WORD PowerBlock::RecordID() const
{
    const WORD wDefId = GetPowerBlockTypeID(m_nType);
    if (Program* pProgram = getProgram())
        pProgram->HoldRecordDefinition(wDefId);
    return wDefId;
}

int PowerBlock::UpdateFinished()
{
    ModelProgramScope asked(getProgram());
    QvSoftRecPBV record(RecordID(), this, m_hBlock, m_nType);
    return record.UpdateFinished();
}

// Goes through the page, because gotos arriving from other blocks must be routed anew too.
void PowerBlock::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    if (Page* pPage = getPage())
        pPage->MarkGotosForReroute(this);
    SetModified();
}

// The model decides first. A nonzero answer leaves the block's name as it was and returns 0, so
// both sides keep the same name.
int PowerBlock::Rename(const char* pName, int* pFailureKind)
{
    if (ZelRenamePowerBlock(m_hBlock, pName, pFailureKind) != 0)
        return 0;
    SetName(pName);
    SetModified();
    return 1;
}

bool PowerBlock::EditProperties(bool* pChanged)
{
    bool bConfirmed = false;
    {
        // The braces end the record before the gotos are compared with what the sheet left in the
        // model.
        QvSoftRecPBV record(RecordID(), this, m_hBlock, m_nType);
        if (record.EditInPropertySheet() == 1) {
            bConfirmed = true;
            SetModified();
            record.UpdateFinished();
        }
    }
    // The displays of a goto go before the goto does, and those of the
    // gotos made for the model come after them.
    const bool bSync = bConfirmed || UpdateGotos(true, true, false);
    UpdateServices* pUpdates = getProgram()->Shell().Find<UpdateServices>();
    if (bSync && pUpdates != nullptr)
        pUpdates->BroadcastUpdate(this, 3, 2);
    const bool bChanged = UpdateGotos(false, true, false);
    if (bSync && pUpdates != nullptr)
        pUpdates->BroadcastUpdate(this, 4, 2);
    if (pChanged != nullptr)
        *pChanged = bChanged;
    return bChanged;
}

void PowerBlock::MarkGotosForReroute()
{
    for (ListIterator it(m_gotos); it;)
        static_cast<Goto&>(it++).MarkForReroute();
}

void PowerBlock::AddGoto(Goto* pGoto)
{
    m_gotos.add(*pGoto);
}

Goto* PowerBlock::FindGoto(const char* pOutputName) const
{
    for (ListIterator it(m_gotos); it;) {
        Goto& line = static_cast<Goto&>(it++);
        if (pOutputName != nullptr && std::strcmp(line.GetOutputName(), pOutputName) == 0)
            return &line;
    }
    return nullptr;
}

// The goto is deleted on return, so a caller walking the list must have moved its iterator on. The
// finished state is worked out after the goto has gone, and not for a block without model handle.
void PowerBlock::RemoveGoto(Goto* pGoto)
{
    m_gotos.detach(*pGoto, 0);
    delete pGoto;
    if (m_hBlock != 0)
        UpdateFinished();
    SetModified();
}

bool PowerBlock::IsFinished() const
{
    ModelProgramScope asked(getProgram());
    return ZelIsPowerBlockFinished(m_hBlock) != 0;
}

// Begin, End, Continue and Rotary blocks are refused without a message.
bool PowerBlock::CanDelete() const
{
    switch (m_nType) {
    case PBT_BEGIN:
    case PBT_END:
    case PBT_CONTINUE:
    case PBT_ROTARY:
        return false;
    case PBT_VERIFY_END: {
        Page* pPage = getPage();
        if (pPage == nullptr || pPage->GetKind() != 2)
            return true;
        int nEnds = 0;
        for (ListIterator it(pPage->GetBlocks()); it;)
            if (static_cast<PowerBlock&>(it++).GetType() == PBT_VERIFY_END)
                ++nEnds;
        // The count includes this block. With 3 end blocks one may go and 2 remain; with 2 the
        // deletion is refused and the message shown.
        if (nEnds >= 3)
            return true;
        UIMessageBoxRes(IDS_OBJ_DELETE_END, nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    default:
        return true;
    }
}

// ---- goto lines ----

Goto* PowerBlock::Connect(PowerBlock* pTarget, const char* pOutputName, bool bFromModel)
{
    // An output has at most one goto, so a second one is refused here before anything is made.
    if (FindGoto(pOutputName) != nullptr) {
        UIMessageBoxRes(IDS_OBJ_GOTO_EXISTS, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    PowerBlockExit* pOutput = FindOutput(pOutputName);
    if (pOutput == nullptr)
        return nullptr;
    // Makes one goto and adds it; null with the message shown when it fails.
    auto make = [&](PowerBlockExit* pExit) -> Goto* {
        Goto* pGoto = new (std::nothrow) Goto(pExit, this, pTarget, bFromModel);
        if (pGoto == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_GOTO, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        // A new goto without target is how a refused connection shows itself, so it is deleted and
        // never enters the list.
        if (pGoto->GetTarget() == nullptr) {
            delete pGoto;
            UIMessageBoxRes(IDS_OBJ_GOTO_REFUSED, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return nullptr;
        }
        AddGoto(pGoto);
        return pGoto;
    };
    // A group output stands for its members, so each visible member is connected to the same
    // target first. If one fails, the group output gets no goto.
    if ((pOutput->Flags & ZEL_EXIT_CLASS) != 0) {
        for (int i = 0; i < m_pInfo->ExitCount; ++i) {
            PowerBlockExit& member = m_pInfo->Exits[i];
            if (member.Class == pOutput->Class && (member.Flags & (ZEL_EXIT_CLASS | ZEL_EXIT_HIDDEN)) == 0 &&
                make(&member) == nullptr)
                return nullptr;
        }
    }
    Goto* pGoto = make(pOutput);
    if (pGoto != nullptr)
        SetModified();
    return pGoto;
}

// UpdateGotos sets GF_DEFAULT on the gotos it draws when asked to mark defaults, as for the
// starting blocks of a program.
bool PowerBlock::CanDeleteGoto(const Goto* pGoto) const
{
    return !pGoto->TestFlags(GF_DEFAULT);
}

void PowerBlock::DeleteGoto(Goto* pGoto)
{
    // Looked up before anything is deleted, because the name is read from the goto itself.
    PowerBlockExit* pOutput = FindOutput(pGoto->GetOutputName());
    if (pOutput != nullptr && (pOutput->Flags & ZEL_EXIT_CLASS) != 0) {
        for (ListIterator it(m_gotos); it;) {
            Goto& line = static_cast<Goto&>(it++);
            PowerBlockExit* pExit = FindOutput(line.GetOutputName());
            // For a group output, the gotos of its members go with it. The chosen goto is passed
            // over here, as it is deleted once, after the loop.
            if (&line != pGoto && pExit != nullptr && pExit->Class == pOutput->Class &&
                (pExit->Flags & ZEL_EXIT_CLASS) == 0) {
                m_gotos.detach(line, 0);
                delete &line;
            }
        }
    }
    m_gotos.detach(*pGoto, 0);
    delete pGoto;
    SetModified();
}
