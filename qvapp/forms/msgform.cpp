// The message and older voice-menu forms.
#include "forms/msgform.h"

#include <bwcc/bwcc.h>
#include <qvedit/fieldrow.h>

#include <cstring>

#include "dialogs/formfld.h"
#include "forms/formfactory.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "model/pbdef.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;

// Exit rows accept the first type and voice sentence rows the second; the parameter rows pass
// their own numbers, 12 and 13.
enum { TYPE_BLOCK = 34, TYPE_SENTENCE = 35 };

constexpr Field Entry(const char* name, int offset, int type)
{
    return Field(name, 3, 2, 3, offset).Accepts(Type(type));
}
// An exit is an entry of block type that may also hold a name not yet in use, and it carries the
// label of its exit.
constexpr Field Exit(const char* name, int offset, const char* label)
{
    return Entry(name, offset, TYPE_BLOCK).NewNameOk().Exit(label);
}

// The row numbers 0 to 3 are used directly by the constructor and the Pick methods, so a row moved
// here must be moved there as well. The entries lie 18 bytes apart in the block's data.
const VerifyField kMsgTable[] = {
    Entry("Main Voice Sentence", 4, TYPE_SENTENCE),
    Entry("Message Parameters", 22, 13),
    Exit("Goto on End of Message", 40, "End of File"),
    Exit("Goto on User Terminates", 58, "User Terminates"),
    VerifyField{},
};

// The row number has to be the row's real position in kMenuTable, since the offset is derived from
// it: row 7 gives 112 and row 18 gives 112 + 18 * 11 = 310, just before "Goto on No Answer" at
// 328. Each key may be blank; CanClose looks at whether at least one is filled in.
constexpr Field KeyExit(const char* name, int row, const char* label)
{
    return Exit(name, 112 + 18 * (row - TMenuForm::FIRST_KEY_ROW), label).MayBeBlank();
}

// Positions matter: row 0 is the check box, 1 the parameters, 2 to 6 the sentences, 7 to 18 the
// keys, 19 and 20 the last exits. MenuEditId, PickClicked and the constructor rely on this
// division.
const VerifyField kMenuTable[] = {
    Field("Log Menu Selection", 1, 1, 2, 2).Base(1),
    Entry("Menu Parameters", 4, 12),
    Entry("Main Voice Sentence", 22, TYPE_SENTENCE),
    Entry("No Answer Voice Sentence", 40, TYPE_SENTENCE).MayBeBlank(),
    Entry("Last No Answer Voice Sentence", 58, TYPE_SENTENCE).MayBeBlank(),
    Entry("Wrong Answer Voice Sentence", 76, TYPE_SENTENCE).MayBeBlank(),
    Entry("Last Wrong Answer Voice Sentence", 94, TYPE_SENTENCE).MayBeBlank(),
    KeyExit("Goto on 1", 7, "1"),
    KeyExit("Goto on 2", 8, "2"),
    KeyExit("Goto on 3", 9, "3"),
    KeyExit("Goto on 4", 10, "4"),
    KeyExit("Goto on 5", 11, "5"),
    KeyExit("Goto on 6", 12, "6"),
    KeyExit("Goto on 7", 13, "7"),
    KeyExit("Goto on 8", 14, "8"),
    KeyExit("Goto on 9", 15, "9"),
    KeyExit("Goto on 0", 16, "0"),
    KeyExit("Goto on *", 17, "*"),
    KeyExit("Goto on #", 18, "#"),
    Exit("Goto on No Answer", 328, "No Answer"),
    Exit("Goto on Wrong Answer", 346, "Wrong Answer"),
    VerifyField{},
};

// The edit and pick button of each menu row; the check box row has none.
int MenuEditId(int row)
{
    // These edits have every second id, because the id just below each one belongs to its pick
    // button. Row 3 gives IDC_MENU_PARMS + 4, with its button at + 3.
    if (row >= 1 && row <= 6)
        return IDC_MENU_PARMS + 2 * (row - 1);
    if (row >= TMenuForm::FIRST_KEY_ROW && row < TMenuForm::FIRST_KEY_ROW + TMenuForm::KEY_ROWS)
        return IDC_MENU_KEY + row - TMenuForm::FIRST_KEY_ROW;
    if (row == 19)
        return IDC_MENU_NOANSWER;
    if (row == 20)
        return IDC_MENU_WRONG;
    return 0;
}

int MenuRowOfPick(int id)
{
    // The search runs the id rule backwards, starting at 1 because row 0 has no pick button. Key
    // rows have a separate run of button ids: IDC_MENU_KEY_PICK + 3 leads to row 10, "Goto on 4".
    // For the other rows the button is the edit's id less one.
    for (int row = 1; row < TMenuForm::ROWS; ++row) {
        const int edit = MenuEditId(row);
        const int pick = row >= TMenuForm::FIRST_KEY_ROW && row < TMenuForm::FIRST_KEY_ROW + TMenuForm::KEY_ROWS
                             ? IDC_MENU_KEY_PICK + row - TMenuForm::FIRST_KEY_ROW
                             : edit - 1;
        if (pick == id)
            return row;
    }
    // The response table forwards a whole range of ids, so one that is no pick button can arrive
    // here and must be told apart from a row.
    return -1;
}

}  // namespace

// ---- TMsgForm ----

DEFINE_RESPONSE_TABLE1(TMsgForm, TGenericForm)
    EV_COMMAND(IDC_MSG_PARMS_PICK, PickParms),
    EV_COMMAND(IDC_MSG_TERMINATES_PICK, PickTerminates),
    EV_COMMAND(IDC_MSG_SENTENCE_PICK, PickSentence),
    EV_COMMAND(IDC_MSG_END_PICK, PickEnd),
END_RESPONSE_TABLE;

    TMsgForm::TMsgForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock)
        : TFixedForm(program, parent, name, kMsgTable), m_pBlock(pBlock)
    {
        if (!m_bComplete)
            return;
        // Pick button and edit, in the order rows 1, 0, 3, 2.
        const struct {
            int row, pick, edit;
        } order[] = {{1, IDC_MSG_PARMS_PICK, IDC_MSG_PARMS},
                     {0, IDC_MSG_SENTENCE_PICK, IDC_MSG_SENTENCE},
                     {3, IDC_MSG_TERMINATES_PICK, IDC_MSG_TERMINATES},
                     {2, IDC_MSG_END_PICK, IDC_MSG_END}};
        // The edits are created in this order but kept under their table row, so m_pEdits[0] is
        // the main sentence although it is made second.
        for (const auto& o : order) {
            if (Make<TButton>(o.pick) == nullptr)
                return;
            m_pEdits[o.row] = MakeEdit(o.row, o.edit);
            if (m_pEdits[o.row] == nullptr)
                return;
        }
}

void TMsgForm::SetupWindow()
{
    TFixedForm::SetupWindow();
    if (m_pBlock != nullptr && Table() != nullptr)
        LoadFormFields(Table(), m_pBlock->Data, Program());
}

bool TMsgForm::CanClose()
{
    if (m_pBlock == nullptr || Table() == nullptr)
        return true;
    int missing = 0, complete = 1;
    if (!VerifyFormFields(Table(), &missing, &complete, HWindow, Program()))
        return false;
    // A store that ran out of memory has told the user and written nothing;
    // the form stays open rather than end as if the block had changed.
    if (StoreFormFields(Table(), m_pBlock->Data, Program()) != 0)
        return false;
    // Both flags are written only after a successful store, so they describe the data now in the
    // block. Missing fields do not by themselves keep the form open here; they leave Finished at
    // 0.
    m_pBlock->JustGotosLeft = static_cast<int16_t>(complete);
    m_pBlock->Finished = static_cast<int16_t>(missing == 0 ? 1 : 0);
    return true;
}

void TMsgForm::PickParms() { PickVariable(1, m_pEdits[1]); }
// The class name is needed: this method hides the base class method of the same name, which takes
// a row and an edit.
void TMsgForm::PickSentence() { TFixedForm::PickSentence(0, m_pEdits[0]); }
void TMsgForm::PickTerminates() { PickVariable(3, m_pEdits[3]); }
void TMsgForm::PickEnd() { PickVariable(2, m_pEdits[2]); }

// ---- TMenuForm ----

DEFINE_RESPONSE_TABLE1(TMenuForm, TGenericForm)
    EV_COMMAND_RANGE(IDC_MENU_PARMS_PICK, IDC_MENU_KEY_PICK + TMenuForm::KEY_ROWS - 1, PickClicked),
    EV_COMMAND(IDCANCEL, CmMenuCancel),
END_RESPONSE_TABLE;

    TMenuForm::TMenuForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock)
        : TFixedForm(program, parent, name, kMenuTable), m_pBlock(pBlock)
    {
        if (!m_bComplete)
            return;
        // Edits 402 and 404, the check box, the key exits, then the rest.
        int rows[ROWS] = {1, 2};
        // Two rows are already listed; the 12 keys and 6 others bring n to 20. The check box row
        // is not among them, so the last element of the array is unused.
        int n = 2;
        for (int r = FIRST_KEY_ROW; r < FIRST_KEY_ROW + KEY_ROWS; ++r)
            rows[n++] = r;
        for (int r : {3, 4, 5, 6, 19, 20})
            rows[n++] = r;
        for (int i = 0; i < n; ++i) {
            // The check box is made between the second edit and the first key exit. It does not go
            // through MakeEdit, so it is bound to row 0 by hand.
            if (i == 2) {
                TCheckBox* pBox = Make<TCheckBox>(IDC_MENU_LOG);
                if (pBox == nullptr)
                    return;
                Bind(0, pBox);
            }
            m_pEdits[rows[i]] = MakeEdit(rows[i], MenuEditId(rows[i]));
            if (m_pEdits[rows[i]] == nullptr)
                return;
        }
}

void TMenuForm::CmMenuCancel() { TGenericForm::CmCancel(); }

void TMenuForm::SetupWindow()
{
    TFixedForm::SetupWindow();
    if (m_pBlock != nullptr && Table() != nullptr)
        LoadFormFields(Table(), m_pBlock->Data, Program());
}

void TMenuForm::PickClicked(UINT id)
{
    const int row = MenuRowOfPick(static_cast<int>(id));
    if (row < 0)
        return;
    // Rows 2 to 6 hold voice sentences. The parameters and all the exits take the other picker.
    if (row >= 2 && row <= 6)
        PickSentence(row, m_pEdits[row]);
    else
        PickVariable(row, m_pEdits[row]);
}

bool TMenuForm::CanClose()
{
    if (m_pBlock == nullptr || Table() == nullptr)
        return true;
    int missing = 0, complete = 1;
    if (!VerifyFormFields(Table(), &missing, &complete, HWindow, Program()))
        return false;
    // Each key exit may be blank on its own, so the field check cannot tell that all twelve are.
    // The loop stops at the first one with text, and an edit without a window counts as blank.
    bool anyKey = false;
    for (int r = FIRST_KEY_ROW; r < FIRST_KEY_ROW + KEY_ROWS && !anyKey; ++r) {
        char text[128] = "";
        if (m_pEdits[r] != nullptr && m_pEdits[r]->HWindow != nullptr)
            m_pEdits[r]->GetText(text, sizeof text);
        anyKey = text[0] != '\0';
    }
    // A menu without any key exit is reported but still stored, and the form may close. Setting
    // missing makes Finished 0, even if the field check found nothing missing.
    if (!anyKey) {
        ShowModelMessage(ZEL_E_VMENU_WITHOUT_GOTO);
        missing = 1;
    }
    if (StoreFormFields(Table(), m_pBlock->Data, Program()) != 0)
        return false;
    m_pBlock->JustGotosLeft = static_cast<int16_t>(complete);
    m_pBlock->Finished = static_cast<int16_t>(missing == 0 ? 1 : 0);
    return true;
}

// ---- The factory ----

TDialog* CreateMsgForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    TWindow* pParent = pProgram != nullptr ? pProgram->DialogParent() : nullptr;
    // The default template is used both without an entry and for an entry that names none.
    const char* name = pEntry != nullptr && pEntry->DialogName != nullptr ? pEntry->DialogName : "DIALOG_MSG";
    return ReadyForm(pParent, new (std::nothrow) TMsgForm(pProgram, pParent, name, pBlock));
}

namespace {

// The constructor of the static object below attaches the factory during static initialization,
// before main. AttachFormFactory must therefore work that early, and this object file has to be
// linked in for type 1 to get its form.
struct MsgFormRegistration {
    MsgFormRegistration() { AttachFormFactory(1, CreateMsgForm); }
} s_msgFormRegistration;

}  // namespace
