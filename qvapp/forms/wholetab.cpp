// The whole-table block form.
#include "forms/wholetab.h"

#include <owl/control.h>

#include <cstdlib>
#include <new>

#include "model/pbdata.h"

TWholeTab::TWholeTab(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                     const VerifyField* pTable, int tableSize, int entryCount, int checkCount, char* caption,
                     int firstExitOffset, TModule* module)
    : TGenForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, caption, firstExitOffset,
               module)
{
}

// Makes the radio buttons from the table rows, lets the base create their windows, then checks the
// button that matches the stored index.
void TWholeTab::SetupWindow()
{
    // The buttons are made before the base set-up binds the children.
    m_groups.clear();
    int id = FIRST_RADIO;
    // A complete form is sure to have the end row that stops this loop; after a failed copy the
    // table is empty.
    if (m_bComplete) {
        for (const VerifyField* p = Table(); p->Name[0] != '\0'; ++p) {
            if (p->UIElement != 2)
                continue;
            Group group{static_cast<size_t>(p - Table()), {}};
            // The count may be negative in the table; its size alone gives the number of buttons,
            // so -3 makes three.
            const int choices = std::abs(static_cast<int>(p->NumRadioInArray));
            // The null placeholder keeps a button's position equal to its choice index. Ids run on
            // across groups: groups of 3 and 2 get 701 to 703, then 704 and 705.
            for (int i = 0; i < choices; ++i) {
                // A button that could not be made stays null and unchecked.
                group.buttons.push_back(new (std::nothrow) TRadioButton(this, id));
                ++id;
            }
            m_groups.push_back(std::move(group));
        }
    }
    TGenForm::SetupWindow();
    if (m_pBlock == nullptr)
        return;
    for (const Group& g : m_groups) {
        const int16_t* pWord = FieldWord(m_pBlock, Table()[g.row]);
        // With no field word, -1 matches no position and the whole group stays unchecked.
        const int stored = pWord != nullptr ? *pWord : -1;
        for (size_t i = 0; i < g.buttons.size(); ++i) {
            if (g.buttons[i] != nullptr && g.buttons[i]->HWindow != nullptr)
                g.buttons[i]->SetCheck(static_cast<int>(i) == stored ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Writes the chosen indexes only after the base has verified and stored the other fields, so a
// refused close changes no group word here.
bool TWholeTab::CanClose()
{
    if (!TGenForm::CanClose())
        return false;
    if (m_pBlock == nullptr)
        return true;
    for (const Group& g : m_groups) {
        int16_t* pWord = FieldWord(m_pBlock, Table()[g.row]);
        // The first checked button decides. A group with none checked keeps the word it had.
        for (size_t i = 0; i < g.buttons.size() && pWord != nullptr; ++i) {
            TRadioButton* pButton = g.buttons[i];
            if (pButton != nullptr && pButton->HWindow != nullptr && pButton->GetCheck() == BST_CHECKED) {
                *pWord = static_cast<int16_t>(i);
                break;
            }
        }
    }
    return true;
}
