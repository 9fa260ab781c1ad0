// The model clipboard's object and its hidden program.
#include "cutpaste.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "app.h"
#include "errors.h"
#include "page.h"
#include "pbdata.h"

TZelClipboard::TZelClipboard(TModule* pModule, TWindow* pWindow)
    : m_Filter(AllTypesFilter()), m_pClipProgram(nullptr), m_nSourceSerial(0), m_nClipType(CLIP_EMPTY), m_szPageName()
{
    // The hidden program holds only what is copied into it: no system variables.
    m_pClipProgram = new (std::nothrow) TProgram(pWindow, nullptr, pModule, false);
    if (m_pClipProgram != nullptr) {
        m_pClipProgram->m_bPageCheck = 0;
        m_pClipProgram->m_bOnMain = 1;
    }
}

TZelClipboard::~TZelClipboard() { delete m_pClipProgram; }

bool TZelClipboard::IsValid() const { return m_pClipProgram != nullptr && m_pClipProgram->IsValid(); }

int TZelClipboard::Empty()
{
    if (m_pClipProgram != nullptr) {
        ClearProgram(m_pClipProgram);
        m_pClipProgram->m_bPageCheck = 0;
        m_pClipProgram->m_bOnMain = 1;
    }
    m_nClipType = CLIP_EMPTY;
    m_szPageName[0] = '\0';
    m_PagesToCopy.clear();
    return 0;
}

int TZelClipboard::CopySymbol(Symbol*, bool)
{
    ReportNotAvailable("Copying PowerBlocks to the clipboard");
    return 1;
}

int TZelClipboard::CopyVariableReference(const char*)
{
    ReportNotAvailable("Copying variables to the clipboard");
    return 1;
}

void TZelClipboard::FixupSymbolPointers(TProgram*) {}

bool TZelClipboard::GetCalledPageName(PowerBlockData* pBlock, char* buffer, int size, TProgram* pProgram)
{
    if (size > 0)
        buffer[0] = '\0';
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i) {
        if (!IsSlotField(table[i]))
            continue;
        SymbolRef* pSlot = FieldSlot(pBlock, table[i]);
        Symbol* pTarget = pSlot != nullptr ? SlotSymbol(pSlot) : nullptr;
        if (pTarget != nullptr && pTarget->Type == TYPE_VERIFY_PAGE) {
            lstrcpynA(buffer, pTarget->Name, size);
            return true;
        }
    }
    return false;
}

void TZelClipboard::GetNewName(const char*, char* buffer, int size)
{
    // Nothing is held, so nothing will be pasted under any name.
    if (size > 0)
        buffer[0] = '\0';
}

bool TZelClipboard::IsPageSelected(const char*)
{
    return true;
}

int TZelClipboard::CollectNameConflicts(TIListImp<TClipInfo>*, TProgram*)
{
    return 0;
}

int TZelClipboard::Paste(TProgram*, long)
{
    ReportNotAvailable("Pasting from the clipboard");
    return 1;
}

int TZelClipboard::PasteParameters(int, int)
{
    return 0;
}
