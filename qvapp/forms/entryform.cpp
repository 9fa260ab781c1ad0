// The digit-entry form.
#include "forms/entryform.h"

#include <bwcc/bwcc.h>
#include <qvedit/fieldrow.h>

#include <cstring>

#include "forms/formfactory.h"
#include "model/app.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "model/pbdef.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;

// The offset is the field's place in the block's data, which the load in SetupWindow and the store
// in CanClose reach through the row. It must change together with that layout.
constexpr Field Number(const char* name, int type, int offset)
{
    return Field(name, 3, 3, type, offset).Accepts(Types(1, 5));
}
constexpr Field Entry(const char* name, int offset, uint64_t types)
{
    return Field(name, 3, 2, 3, offset).Accepts(types);
}
constexpr Field Exit(const char* name, int offset, const char* label, int flags)
{
    return Entry(name, offset, Type(34)).NewNameOk().Exit(label).Flags(flags);
}

// These numbers index kEntryTable, kIds and m_pEdits alike, so a row put in or taken out means
// renumbering here and in both tables.
enum { ROW_FROM = 2, ROW_TO = 3, ROW_DB = 16, ROW_USER = 17, FIRST_SENTENCE_ROW = 7, LAST_SENTENCE_ROW = 11 };

// ROWS counts the 18 named rows. The empty row at the end is where TFixedForm stops copying, so it
// has to stay last.
const VerifyField kEntryTable[] = {
    Number("Number Of Digits", 2, 4).InRange(1, 33),
    Field("Verification", 2, 1, 2, 2).Choices(4).Base(0).Default("1").Names("None|Range|Database|User Function"),
    Number("Verify Range Min Val", 3, 22).InRange(0, 2764472319.0).MayBeBlank(),
    Number("Verify Range Max Val", 3, 40).InRange(0, 2764472319.0).MayBeBlank(),
    Field("Digits Entered (String)", 3, 2, 6, 58).Accepts(Type(6) | Type(20)).Size(16),
    Field("Digits Entered (Number)", 3, 2, 5, 76).Accepts(Types(1, 5)).MayBeBlank(),
    Entry("Entry Parameters", 94, Type(14)),
    Entry("Main Voice Sentence", 112, Type(35)),
    Entry("No Answer Voice Sentence", 130, Type(35)).MayBeBlank(),
    Entry("Last No Answer Voice Sentence", 148, Type(35)).MayBeBlank(),
    Entry("Wrong Answer Voice Sentence", 166, Type(35)).MayBeBlank(),
    Entry("Last Wrong Answer Voice Sentence", 184, Type(35)).MayBeBlank(),
    Exit("Goto on Valid Digs", 202, "Valid", 0),
    Exit("Goto on Wrong Answer", 220, "Wrong Answer", 1),
    Exit("Goto on Abort", 238, "Abort", 0),
    Exit("Goto on No Ans", 256, "No Answer", 1),
    Entry("Verify DB", 274, Type(7)).MayBeBlank(),
    Entry("Verify User PBs", 292, Type(34)).MayBeBlank(),
    VerifyField{},
};

// Edit and pick button of each entry row (the radio row has none).
const struct {
    // Edit first, then pick button. In rows 8 to 11 the pick button has the higher id (edit 419,
    // pick 420), in the other edit rows the lower one (edit 402, pick 401).
    int edit, pick;
} kIds[TEntryForm::ROWS] = {
    {402, 401}, {0, 0},     {408, 407}, {410, 409}, {412, 411}, {414, 413}, {416, 415}, {418, 417}, {419, 420},
    {421, 422}, {423, 424}, {425, 426}, {428, 427}, {430, 429}, {432, 431}, {434, 433}, {436, 435}, {438, 437},
};

const char* const kModeNames[TEntryForm::MODES] = {"None", "Range", "Database", "User Function"};

}  // namespace

// The range also takes in the ids of edits and radio buttons; PickClicked ignores an id that is no
// row's pick button.
DEFINE_RESPONSE_TABLE1(TEntryForm, TGenericForm)
    EV_COMMAND_RANGE(401, 437, PickClicked),
END_RESPONSE_TABLE;

    // Leaves as soon as something could not be made. The base has then cleared m_bComplete, which
    // makes Execute return Cancel and ReadyForm drop the form.
    TEntryForm::TEntryForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock)
        : TFixedForm(program, parent, name, kEntryTable), m_pBlock(pBlock)
    {
        if (!m_bComplete)
            return;
        for (int i = 0; i < MODES; ++i)
            lstrcpynA(m_modes[i].Name, kModeNames[i], sizeof m_modes[i].Name);
        // The radio row points at the array of four name and button pairs instead of at one
        // control, so the array has to live as long as the table copy does.
        Table()[MODE_ROW].ControlPtr = reinterpret_cast<uintptr_t>(m_modes);
        m_pEdits[0] = MakeEdit(0, kIds[0].edit);
        if (m_pEdits[0] == nullptr)
            return;
        for (int i = 0; i < MODES; ++i) {
            m_modes[i].pControl = Make<TRadioButton>(IDC_ENTRY_NONE + i);
            if (m_modes[i].pControl == nullptr)
                return;
        }
        for (int row = 2; row < ROWS; ++row) {
            m_pEdits[row] = MakeEdit(row, kIds[row].edit);
            if (m_pEdits[row] == nullptr)
                return;
        }
}

// The base set-up comes first because the fields are loaded into controls that need their windows
// by then.
void TEntryForm::SetupWindow()
{
    TFixedForm::SetupWindow();
    if (m_pBlock != nullptr && Table() != nullptr)
        LoadFormFields(Table(), m_pBlock->Data, Program());
}

void TEntryForm::PickClicked(UINT id)
{
    for (int row = 0; row < ROWS; ++row) {
        if (kIds[row].pick == 0 || kIds[row].pick != static_cast<int>(id))
            continue;
        // The sentence rows offer voice sentences and their variables only.
        const bool ordinary = row < FIRST_SENTENCE_ROW || row > LAST_SENTENCE_ROW;
        PickForControl(&Table()[row], m_pEdits[row], ordinary);
        return;
    }
}

void TEntryForm::Empty(int id)
{
    if (HWindow != nullptr)
        ::SetDlgItemTextA(HWindow, id, "");
}

// Fits the blank rules to the checked mode, then verifies, then stores. A refusal at either of the
// last two steps keeps the form open.
bool TEntryForm::CanClose()
{
    if (m_pBlock == nullptr || Table() == nullptr)
        return true;
    VerifyField* t = Table();
    // The flags stay in the form's table after a refused Done, so all four go back to optional
    // before the mode now checked makes its own rows required. With Range checked, rows 2 and 3
    // must be filled and rows 16 and 17 are emptied.
    for (int row : {ROW_FROM, ROW_TO, ROW_DB, ROW_USER})
        t[row].CanFieldBeBlank = 1;
    if (Checked(IDC_ENTRY_RANGE)) {
        t[ROW_FROM].CanFieldBeBlank = t[ROW_TO].CanFieldBeBlank = 0;
    } else {
        Empty(IDC_ENTRY_FROM);
        Empty(IDC_ENTRY_TO);
    }
    if (Checked(IDC_ENTRY_DATABASE))
        t[ROW_DB].CanFieldBeBlank = 0;
    else
        Empty(IDC_ENTRY_DB);
    if (Checked(IDC_ENTRY_USER))
        t[ROW_USER].CanFieldBeBlank = 0;
    else
        Empty(IDC_ENTRY_USER_PB);
    int missing = 0, complete = 1;
    // A false result refuses the close before anything is written to the block. Missing values
    // that are let through are reported in the first flag and decide Finished below.
    if (!VerifyFormFields(t, &missing, &complete, HWindow, Program()))
        return false;
    // A store that ran out of memory has told the user and written nothing.
    if (StoreFormFields(t, m_pBlock->Data, Program()) != 0)
        return false;
    m_pBlock->Finished = static_cast<int16_t>(missing == 0 ? 1 : 0);
    m_pBlock->JustGotosLeft = static_cast<int16_t>(complete);
    return true;
}

// The type's own template name wins; "DIALOG_ENTRY" serves when the entry or its name is null.
// ReadyForm turns a form that is null or incomplete into a null result.
TDialog* CreateEntryForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    TWindow* pParent = pProgram != nullptr ? pProgram->DialogParent() : nullptr;
    const char* name = pEntry != nullptr && pEntry->DialogName != nullptr ? pEntry->DialogName : "DIALOG_ENTRY";
    return ReadyForm(pParent, new (std::nothrow) TEntryForm(pProgram, pParent, name, pBlock));
}

namespace {

struct EntryFormRegistration {
    EntryFormRegistration() { AttachFormFactory(2, CreateEntryForm); }
} s_entryFormRegistration;

}  // namespace
