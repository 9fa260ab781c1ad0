// The delay and error-delay editors.
#include "forms/delayforms.h"

#include <bwcc/bwcc.h>
#include <qvedit/fieldrow.h>

#include <cstdio>
#include <cstring>

#include "dialogs/formfld.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;

// A prompt: a voice sentence's text of up to 49 characters.
constexpr Field Prompt(const char* name, int offset)
{
    // 49 characters and the terminator fill the record's 50-byte prompt.
    return Field(name, 3, 3, 6, offset).Accepts(Type(35)).Size(49).Choices(1).MayBeBlank();
}

// The offsets are those of DelayRecord: Prompt begins at 48 and each entry takes 50 bytes, so the
// 4th is at 48 + 3 * 50 = 198. Row i must stay prompt i, because the form uses one index for the
// row, the edit and the pick button.
const VerifyField kDelayTable[] = {
    Prompt("1st ", 48),  Prompt("2nd ", 98),  Prompt("3rd ", 148), Prompt("4th ", 198),
    Prompt("5th ", 248), Prompt("6th ", 298), VerifyField{},
};

// ErrDelayRecord has no Timeout array, so every prompt lies 24 bytes earlier than in kDelayTable;
// the 6th is at 24 + 5 * 50 = 274.
const VerifyField kErrDelayTable[] = {
    Prompt("1st ", 24),  Prompt("2nd ", 74),  Prompt("3rd ", 124), Prompt("4th ", 174),
    Prompt("5th ", 224), Prompt("6th ", 274), VerifyField{},
};

}  // namespace

// Accepts 0 to 999, leading zeros included: "042" gives 42. On false *pValue is left untouched.
bool ReadDelayNumber(const char* text, int* pValue)
{
    const size_t length = std::strlen(text);
    if (length < 1 || length > 3)
        return false;
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // "120" builds up as 1, 12, 120; with three digits at most the sum cannot overflow.
        value = value * 10 + (text[i] - '0');
    }
    *pValue = value;
    return true;
}

// ---- TDelayForm ----

DEFINE_RESPONSE_TABLE1(TDelayForm, TGenericForm)
    EV_COMMAND_RANGE(IDC_DELAY_PICK, IDC_DELAY_PICK + TDelayForm::PROMPTS - 1, PickClicked),
END_RESPONSE_TABLE;

    TDelayForm::TDelayForm(TProgram* program, TWindow* parent, const char* name, const VerifyField* pTemplate,
                           char (*prompts)[PROMPT_SIZE], int numbers)
        : TFixedForm(program, parent, name, pTemplate), m_prompts(prompts), m_numbers(numbers)
    {
        // A control that cannot be made ends the constructor early. The remaining pointers keep
        // their null initializers, which is why the other methods test each one before use.
        for (int i = 0; i < PROMPTS; ++i) {
            m_pPrompts[i] = MakeEdit(i, IDC_DELAY_PROMPT + i);
            if (m_pPrompts[i] == nullptr)
                return;
        }
        // No pointers to the buttons are kept; their clicks arrive through the command range in
        // the response table.
        for (int i = 0; i < PROMPTS; ++i) {
            if (Make<TButton>(IDC_DELAY_PICK + i) == nullptr)
                return;
        }
        // m_numbers must not exceed 7, the size of m_pNumbers and of the values array in CanClose.
        for (int i = 0; i < m_numbers; ++i) {
            m_pNumbers[i] = Make<TEdit>(IDC_DELAY_NUMBER + i);
            if (m_pNumbers[i] == nullptr)
                return;
        }
}

void TDelayForm::SetupWindow()
{
    TFixedForm::SetupWindow();
    // Without a record there is nothing to show, and ShowNumbers would go through a null record
    // pointer.
    if (m_prompts == nullptr)
        return;
    for (int i = 0; i < PROMPTS; ++i) {
        // A prompt that fills its field has no end of its own.
        char text[PROMPT_SIZE + 1] = "";
        std::memcpy(text, m_prompts[i], PROMPT_SIZE);
        // The copy takes all 50 bytes, so the last one is overwritten to end the text; at most 49
        // characters are shown.
        text[PROMPT_SIZE - 1] = '\0';
        if (m_pPrompts[i] != nullptr)
            m_pPrompts[i]->SetText(text);
    }
    ShowNumbers();
}

void TDelayForm::ShowNumber(int i, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    if (i >= 0 && i < m_numbers && m_pNumbers[i] != nullptr)
        m_pNumbers[i]->SetText(text);
}

void TDelayForm::PickClicked(UINT id)
{
    // The third button has the id IDC_DELAY_PICK + 2, which gives i = 2 and so the third table row
    // and the third edit.
    const int i = static_cast<int>(id) - IDC_DELAY_PICK;
    if (i >= 0 && i < PROMPTS && Table() != nullptr)
        PickForControl(&Table()[i], m_pPrompts[i], false);
}

bool TDelayForm::CanClose()
{
    // A form without a record or a table closes unchecked; this also keeps StoreNumbers from a
    // null record.
    if (m_prompts == nullptr || Table() == nullptr)
        return true;
    int missing = 0, complete = 1;
    // Returning false keeps the dialog open with the record unchanged.
    if (!VerifyFormFields(Table(), &missing, &complete, HWindow, Program()))
        return false;
    // Every number is read before anything is written, so that a refused
    // one leaves the record as it was.
    int values[7] = {};
    for (int i = 0; i < m_numbers; ++i) {
        char text[64] = "";
        if (m_pNumbers[i] != nullptr)
            m_pNumbers[i]->GetText(text, sizeof text);
        // The first refused number stops the loop, so the user sees one message and the focus goes
        // to that edit.
        if (!ReadDelayNumber(text, &values[i])) {
            BWCCMessageBox(HWindow, NumberMessage(i), "", MB_OK);
            if (m_pNumbers[i] != nullptr && m_pNumbers[i]->HWindow != nullptr)
                ::SetFocus(m_pNumbers[i]->HWindow);
            return false;
        }
    }
    // Reached only when the fields and all numbers have passed. From here on nothing can refuse,
    // so prompts and numbers are written together.
    for (int i = 0; i < PROMPTS; ++i) {
        char text[PROMPT_SIZE] = "";
        if (m_pPrompts[i] != nullptr)
            m_pPrompts[i]->GetText(text, sizeof text);
        // Copies at most 49 characters and always ends the text; bytes after the terminator keep
        // their old content.
        lstrcpynA(m_prompts[i], text, PROMPT_SIZE);
    }
    StoreNumbers(values);
    return true;
}

// ---- TDelaySequence ----

TDelaySequence::TDelaySequence(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TDelayForm(program, parent, name, kDelayTable,
                 pRecord != nullptr ? static_cast<DelayRecord*>(pRecord)->Prompt : nullptr, 7),
      m_pRecord(static_cast<DelayRecord*>(pRecord))
{
}

// Edits 0 to 5 are the timeouts and edit 6 is the repeat count. Only Repeat[0] is shown and
// stored; the other five entries are left alone.
void TDelaySequence::ShowNumbers()
{
    for (int i = 0; i < 6; ++i)
        ShowNumber(i, m_pRecord->Timeout[i]);
    ShowNumber(6, m_pRecord->Repeat[0]);
}

void TDelaySequence::StoreNumbers(const int* values)
{
    for (int i = 0; i < 6; ++i)
        m_pRecord->Timeout[i] = values[i];
    // The narrowing loses nothing, since ReadDelayNumber lets through no more than 999.
    m_pRecord->Repeat[0] = static_cast<int16_t>(values[6]);
}

const char* TDelaySequence::NumberMessage(int i) const
{
    static const char* const texts[] = {"Invalid Timeout1 Entry", "Invalid Timeout2 Entry", "Invalid Timeout3 Entry",
                                        "Invalid Timeout4 Entry", "Invalid Timeout5 Entry", "Invalid Timeout6 Entry",
                                        "Invalid Repeat1 Entry"};
    // An index outside the table gets the last text, the one for the repeat count.
    return texts[i >= 0 && i < 7 ? i : 6];
}

// ---- TErrDelaySequence ----

TErrDelaySequence::TErrDelaySequence(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TDelayForm(program, parent, name, kErrDelayTable,
                 pRecord != nullptr ? static_cast<ErrDelayRecord*>(pRecord)->Prompt : nullptr, 1),
      m_pRecord(static_cast<ErrDelayRecord*>(pRecord))
{
}

// The repeat count is this form's only number, so it sits at index 0 here and not at 6.
void TErrDelaySequence::ShowNumbers() { ShowNumber(0, m_pRecord->Repeat[0]); }

void TErrDelaySequence::StoreNumbers(const int* values) { m_pRecord->Repeat[0] = static_cast<int16_t>(values[0]); }

const char* TErrDelaySequence::NumberMessage(int) const { return "Invalid Repeat1 Entry"; }
