// The End Block's form and its factory.
#include "forms/endpage.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstring>
#include <new>

#include "forms/formfactory.h"
#include "model/app.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/state.h"

namespace {

// The part of a block's name after its page; the whole name off any page.
const char* OwnName(const char* fullName)
{
    // Splits at the first '$': "Main$Next" gives "Next", and a name without one comes back whole.
    // The result points into the name passed in, so it lasts no longer than that name.
    const char* dollar = std::strchr(fullName, '$');
    return dollar != nullptr ? dollar + 1 : fullName;
}

void ShowStop(HWND hOwner, int code)
{
    BWCCMessageBox(hOwner, GetModelMessage(code), "", MB_OK | MB_ICONSTOP);
}

}  // namespace

TEndPageDialog::TEndPageDialog(TProgram* program, TWindow* parent, PowerBlockData* pBlock)
    : TBaseDialog(program, parent, "DIALOG_END_PAGE"), m_pBlock(pBlock), m_openingLabel()
{
    m_pEdit = new (std::nothrow) TEdit(this, IDC_ENDPAGE_NAME, LABEL_SIZE);
    if (m_pEdit == nullptr)
        ShowStop(parent != nullptr ? parent->HWindow : nullptr, ZEL_E_NO_MEMORY);
    // A block without a second name stands for the exit of its own name,
    // which is the name without its page.
    const char* second = pBlock != nullptr ? GetBlockComment(pBlock) : nullptr;
    const char* label = second != nullptr ? second : pBlock != nullptr ? OwnName(pBlock->Name) : "";
    // Cut to 54 characters and the terminator, the size CanClose reads the edit with, so that the
    // two texts compare like for like.
    lstrcpynA(m_openingLabel, label, sizeof m_openingLabel);
}

void TEndPageDialog::TransferData(TTransferDirection direction)
{
    TBaseDialog::TransferData(direction);
    // Runs after the base has set its own data. A block without a second name shows an empty edit
    // here, although m_openingLabel already holds its own name.
    if (direction == tdSetData && m_pEdit != nullptr && m_pEdit->HWindow != nullptr) {
        const char* second = m_pBlock != nullptr ? GetBlockComment(m_pBlock) : nullptr;
        m_pEdit->SetText(second != nullptr ? second : "");
    }
}

bool TEndPageDialog::CanClose()
{
    if (m_pBlock == nullptr || m_pEdit == nullptr)
        return true;
    char text[LABEL_SIZE] = "";
    m_pEdit->GetText(text, sizeof text);
    // An emptied edit stands for the block's own name: "Main$Next" gives "Next". If the form
    // opened on that same label, the comparison below finds no change and renames nothing.
    if (text[0] == '\0')
        lstrcpynA(text, OwnName(m_pBlock->Name), sizeof text);
    if (std::strcmp(text, m_openingLabel) != 0) {
        // The exit belongs to the page the block stands on, which need not
        // be the page the designer shows.
        TProgram* pProgram = Program();
        char pageName[SYMBOL_NAME_SIZE];
        Symbol* pPage = nullptr;
        if (pProgram != nullptr && PagePartOfName(m_pBlock->Name, pageName) != nullptr) {
            // The guard lives for the two lookups alone and is gone before the rename starts.
            TProgram::DisableSymbolPageCheck off(pProgram);
            pPage = FindSymbol(pageName, TYPE_PAGE, pProgram);
            if (pPage == nullptr)
                pPage = FindSymbol(pageName, TYPE_VERIFY_PAGE, pProgram);
        }
        if (pPage == nullptr) {
            ShowStop(HWindow, ZEL_E_INTERNAL2);
            return false;
        }
        PageParmEdit edit{};
        InitPageParmEdit(&edit, pPage);
        // The rename comes before the block's second name is stored, so a refused rename keeps the
        // dialog open with the old second name still in the block.
        const int code =
            edit.table != nullptr ? RenamePageParameter(&edit, m_openingLabel, text, pProgram) : ZEL_E_INTERNAL2;
        if (code != 0) {
            ShowStop(HWindow, code);
            return false;
        }
    }
    // Reached for an unchanged label too, so leaving the edit empty stores the block's own name as
    // its second name.
    if (!SetBlockComment(m_pBlock, text, 0, Program())) {
        ShowStop(HWindow, ZEL_E_NO_MEMORY);
        return false;
    }
    return true;
}

TDialog* CreateEndPageDialog(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef*)
{
    if (pBlock == nullptr)
        return nullptr;
    return new (std::nothrow) TEndPageDialog(pProgram, pProgram != nullptr ? pProgram->DialogParent() : nullptr, pBlock);
}

namespace {

// Its constructor runs at program start-up and hooks the factory to block type 181.
struct EndPageRegistration {
    EndPageRegistration() { AttachFormFactory(181, CreateEndPageDialog); }
} s_endPageRegistration;

}  // namespace
