// The designer's program and its model twin.
#include "objects/program.h"

#include <owl/listimp.h>

#include <cstring>
#include <new>

#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

// The model program is made last, once the imported-application entry and template are filled. A
// handle of 0 counts as no model program: the destructor then removes nothing and
// ModelProgramScope leaves the current program alone.
Program::Program(ShellServices& shell, const char* pPath, int nKind)
    : ProgramObject(nullptr), m_shell(shell), m_pPath(DupText(pPath))
{
    m_importedEntry.Name = "Imported Applications";
    m_importedEntry.Code = "Imported Applications";
    m_importedEntry.Title = "Imported Applications";
    m_importedEntry.Bitmap = "RLL";
    m_importedTemplate.Name = ZelGetPowerBlockName(PBT_IMPORTED);
    m_importedTemplate.Label = m_importedTemplate.Name;
    m_importedTemplate.Bitmap = "RLL";
    m_importedTemplate.BlockType = PBT_IMPORTED;
    m_hProgram = ZelAddProgram(shell.Get<HelperShellServices>().GetFrameWindow(), nKind);
}

Program::~Program()
{
    // First: the pages and blocks destroyed below then skip their model
    // calls, since the model program goes as a whole.
    SetID(-1);
    m_pages.flush();
    if (m_hProgram != 0)
        ZelRemoveProgram(m_hProgram);
    delete m_pCustomGroup;
    delete m_pSuperBlockGroup;
    delete m_pVerifyBlockGroup;
    // Icons of these groups point into m_importedInfos, which is still whole here. The retired
    // icons go after this body, and before the definitions too, because m_retiredIcons is declared
    // after m_importedInfos.
    m_imported.flush();
    delete[] m_pPath;
}

int Program::isA() const
{
    return ID_PROGRAM;
}

Program* Program::getProgram() const
{
    return const_cast<Program*>(this);
}

Page* Program::getPage() const
{
    return nullptr;
}

void Program::SetModified()
{
    // Marked already: the titles and the command states show it, and a
    // command that changes hundreds of objects must not recompute them for
    // each one.
    if (m_modified != 0)
        return;
    // Set before the updates, so that a SetModified reached from them returns at once.
    m_modified = 1;
    if (UpdateServices* pUpdates = m_shell.Find<UpdateServices>())
        pUpdates->UpdateWindowTitles();
    UpdateCommandStates(m_shell);
}

void Program::ClearModified()
{
    // There is no early return as in SetModified: titles and command states are refreshed even if
    // the flag was 0 already.
    m_modified = 0;
    if (UpdateServices* pUpdates = m_shell.Find<UpdateServices>())
        pUpdates->UpdateWindowTitles();
    UpdateCommandStates(m_shell);
}

void Program::Activate()
{
    ZelActivateProgram(m_hProgram);
}

ModelProgramScope::ModelProgramScope(const Program* pProgram)
{
    if (pProgram == nullptr || pProgram->GetHandle() == 0)
        return;
    m_hBefore = ZelGetActiveProgram();
    // When the program is current already, m_bSwitched stays false and the destructor does
    // nothing. Of two nested scopes for one program, only the outer one restores the program
    // before.
    if (m_hBefore == pProgram->GetHandle())
        return;
    ZelActivateProgram(pProgram->GetHandle());
    m_bSwitched = true;
}

ModelProgramScope::~ModelProgramScope()
{
    if (m_bSwitched)
        ZelActivateProgram(m_hBefore);
}

// Scope 0 wants every page complete, 1 every page but the one named "Main", and 2 fails on any
// page not named "Main", without testing completeness. With an incomplete Main and one complete
// other page, 0 gives false, 1 true and 2 false. A program without pages gives true, as does any
// other scope.
bool Program::IsComplete(int nScope) const
{
    for (ListIterator it(m_pages); it;) {
        const Page& page = static_cast<Page&>(it++);
        const bool bMain = std::strcmp(page.GetName(), "Main") == 0;
        switch (nScope) {
        case 0:
            if (!page.IsComplete())
                return false;
            break;
        case 1:
            if (!bMain && !page.IsComplete())
                return false;
            break;
        case 2:
            if (!bMain)
                return false;
            break;
        default:
            return true;
        }
    }
    return true;
}

Page* Program::FindPage(const char* pName) const
{
    for (ListIterator it(m_pages); it;) {
        Page& page = static_cast<Page&>(it++);
        if (pName != nullptr && std::strcmp(page.GetName(), pName) == 0)
            return &page;
    }
    return nullptr;
}

// Goes by the page's kind, 0, whereas IsComplete knows the main page by its name.
Page* Program::GetMainPage() const
{
    for (ListIterator it(m_pages); it;) {
        Page& page = static_cast<Page&>(it++);
        if (page.GetKind() == 0)
            return &page;
    }
    return nullptr;
}

PowerBlock* Program::FindPowerBlock(const char* pName) const
{
    for (ListIterator it(m_pages); it;)
        if (PowerBlock* pBlock = static_cast<Page&>(it++).FindPowerBlock(pName))
            return pBlock;
    return nullptr;
}

PowerBlock* Program::FindPowerBlockByHandle(ZelHandleType hBlock) const
{
    for (ListIterator it(m_pages); it;)
        if (PowerBlock* pBlock = static_cast<Page&>(it++).FindPowerBlockByHandle(hBlock))
            return pBlock;
    return nullptr;
}

GroupIcon* Program::FindImportedApplication(const char* pName) const
{
    for (ListIterator it(m_imported); it;) {
        GroupIcon& group = static_cast<GroupIcon&>(it++);
        // Compares the names of the groups, not those of the icons in them; a null on either side
        // matches nothing.
        if (pName != nullptr && group.GetName() != nullptr && std::strcmp(group.GetName(), pName) == 0)
            return &group;
    }
    return nullptr;
}

void Program::ForEachPage(void (*pFunc)(Page*, void*), void* pData)
{
    for (ListIterator it(m_pages); it;)
        pFunc(&static_cast<Page&>(it++), pData);
}

void Program::AddPage(Page* pPage)
{
    m_pages.add(*pPage);
    SetModified();
}

void Program::RemovePage(Page* pPage)
{
    // Detached without deletion first, so the page is no longer found through the list while its
    // destructor runs. The caller's pointer is dead afterwards.
    m_pages.detach(*pPage, 0);
    delete pPage;
    SetModified();
}

void Program::SetComment(const char* pText)
{
    SetEditedText(m_comment, pText);
}

void Program::SetFileName(const char* pPath)
{
    // The old path is freed before the new one is copied, so pPath must not be the result of
    // GetFileName(). A null path is stored as null and read back as "".
    delete[] m_pPath;
    m_pPath = DupText(pPath);
}

void Program::HoldRecordDefinition(WORD wDefId)
{
    // One reference per definition is enough to keep it loaded, so a repeated id adds nothing.
    for (const auto& pDef : m_recordDefs)
        if (pDef->GetResId() == wDefId)
            return;
    m_recordDefs.emplace_back(QvSoftRecDef::GetDef(wDefId));
}

const char* Program::KeepText(const char* pText)
{
    // Null becomes an empty text, so the result is never null. Growth of the vector moves only the
    // owning pointers, so texts handed out earlier stay where they are.
    m_keptTexts.emplace_back(DupText(pText != nullptr ? pText : ""));
    return m_keptTexts.back().get();
}

PowerBlockInfo* Program::KeepInfo(const PowerBlockInfo& info)
{
    m_keptInfos.emplace_back(new PowerBlockInfo(info));
    return m_keptInfos.back().get();
}

void Program::RefreshBlocksOfType(int nType)
{
    for (ListIterator it(m_pages); it;) {
        Page& page = static_cast<Page&>(it++);
        if (page.PeekID() != -1)
            page.RefreshBlocksOfType(nType);
    }
}

void Program::RetireIcons(GroupIcon& group)
{
    List& icons = group.GetIcons();
    // The head is taken afresh each time because the loop empties the list it walks. Detaching
    // with 0 keeps the icon alive for the blocks that still show it.
    while (Object* pIcon = icons.peekHead()) {
        icons.detach(*pIcon, 0);
        m_retiredIcons.add(*pIcon);
    }
}

// Rebuilds the whole group from the model's current list instead of adding or removing one name.
// Definitions of earlier refills stay in m_importedInfos, since retired icons and blocks may point
// at them.
void Program::RefillImportedGroup(GroupIcon& group)
{
    RetireIcons(group);
    TIListImp<char> names;
    names.OwnsElements(false);  // the model's texts
    ZelGetRLList(m_hProgram, &names);
    PowerBlockIcon* pOffered = m_shell.Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(PBT_IMPORTED);
    const bool bOwn = pOffered == nullptr;
    for (TIListIteratorImp<char> it(names); it; it++) {
        auto pEntry = std::make_unique<ImportedInfo>();
        pEntry->name = it.Current();
        pEntry->info = bOwn ? m_importedTemplate : *pOffered->GetInfo();
        // The definition's name points into the entry's own string, and the icon points at the
        // entry's definition. Both need a fixed address, which is why each entry is a heap object
        // and the vector holds only its pointer.
        pEntry->info.Name = pEntry->name.c_str();
        pEntry->awaitingExits = bOwn && !m_importedExitsKnown;
        group.GetIcons().add(*new PowerBlockIcon(&pEntry->info));
        m_importedInfos.push_back(std::move(pEntry));
    }
}

bool Program::TakeImportedExits(ZelHandleType hBlock, const PowerBlockInfo& info)
{
    bool bWaiting = false;
    // The definition is recognised by its address, not by its name, so a copy of it would not
    // count as waiting.
    for (const auto& pEntry : m_importedInfos)
        bWaiting = bWaiting || (&pEntry->info == &info && pEntry->awaitingExits);
    // The model is asked only when this definition still waits and the block exists. On success
    // the call has filled m_importedTemplate, from which the exits are shared out below.
    if (!bWaiting || hBlock == 0 || ZelGetPowerBlockInfo(hBlock, &m_importedTemplate) == nullptr)
        return false;
    // The model gives every new block of the type its own table, whose
    // exit texts may go with the block: the definitions keep copies.
    for (int i = 0; i < m_importedTemplate.ExitCount; ++i)
        m_importedTemplate.Exits[i].Label = KeepText(m_importedTemplate.Exits[i].Label);
    // From here on, refills copy a template that has its exits, and their entries no longer wait.
    m_importedExitsKnown = true;
    // All waiting entries are served, not just the one asked about. With three applications
    // waiting, the first block fills all three, and a later block of the second gets false because
    // its definition is already complete. Only the exits are copied, so each entry keeps its own
    // name.
    for (const auto& pEntry : m_importedInfos) {
        if (!pEntry->awaitingExits)
            continue;
        pEntry->info.ExitCount = m_importedTemplate.ExitCount;
        std::memcpy(pEntry->info.Exits, m_importedTemplate.Exits, sizeof pEntry->info.Exits);
        pEntry->awaitingExits = false;
    }
    return true;
}

// The name is only tested for null. The icons come from the model's list, so the model must know
// the application before this call.
void Program::AddImportedApplication(const char* pName)
{
    if (pName == nullptr)
        return;
    if (m_imported.isEmpty()) {
        GroupIcon* pGroup = new (std::nothrow) GroupIcon(&m_importedEntry);
        if (pGroup == nullptr) {
            UIMessageBoxRes(IDS_OBJ_NOMEM_GROUP, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The group is added only when the list is empty, so m_imported holds one group at most
        // and its head is that group.
        m_imported.add(*pGroup);
    }
    RefillImportedGroup(*static_cast<GroupIcon*>(m_imported.peekHead()));
}

void Program::RemoveImportedApplication()
{
    if (m_imported.isEmpty())
        return;
    GroupIcon* pGroup = static_cast<GroupIcon*>(m_imported.peekHead());
    // The model must have dropped the application already, since the refill shows whatever it
    // still lists. A group left without icons is deleted; the old icons are retired by then and
    // survive it.
    RefillImportedGroup(*pGroup);
    if (pGroup->GetIcons().isEmpty())
        m_imported.detach(*pGroup, 1);
}

void UpdateCommandStates(ShellServices& shell)
{
    if (CommandStateServices* pCommands = shell.Find<CommandStateServices>())
        pCommands->UpdateCommands();
}

void RemakePaletteGroups(ShellServices& shell, Program* pProgram, const std::function<void()>& remake)
{
    if (PaletteGroupServices* pGroups = shell.Find<PaletteGroupServices>())
        pGroups->RemakePaletteGroups(pProgram, remake);
    else
        remake();
}

void Program::LoadImportedApplications()
{
    // Must come before the flush: the groups are destroyed there, while blocks may still use their
    // icons.
    for (ListIterator it(m_imported); it;)
        RetireIcons(static_cast<GroupIcon&>(it++));
    m_imported.flush();
    TIListImp<char> names;
    names.OwnsElements(false);  // the model's texts
    ZelGetRLList(m_hProgram, &names);
    for (TIListIteratorImp<char> it(names); it; it++)
        AddImportedApplication(it.Current());
    RefreshBlocksOfType(PBT_PAGE_LINK);
}

void Program::UpdatePaletteGroups()
{
    // The model keeps the tables; a group of ours is rebuilt over each.
    auto rebuild = [](GroupIcon*& pGroup, IconInfoTable* pTable) {
        // The group is taken by reference, so the member itself is replaced. A null table leaves
        // it null.
        delete pGroup;
        pGroup = pTable != nullptr ? new GroupIcon(pTable) : nullptr;
    };
    rebuild(m_pCustomGroup, ZelGetCustomPowerBlocks(m_hProgram));
    rebuild(m_pSuperBlockGroup, ZelGetPagePowerBlocks(m_hProgram, 1));
    rebuild(m_pVerifyBlockGroup, ZelGetPagePowerBlocks(m_hProgram, 2));
    // Runs after the SuperBlock and Verification Block groups are rebuilt, because it ends by
    // refreshing the page links, which then meet the new groups.
    LoadImportedApplications();
    RefreshBlocksOfType(PBT_CUSTOM);
}
