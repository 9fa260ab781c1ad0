// The speech, play, flag and voice-recognition entry editors.
#include "dialogs/speechparm.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstring>
#include <memory>
#include <new>

#include "dialogs/formfld.h"
#include "dialogs/setuptab.h"
#include "dialogs/speechparmids.h"
#include "model/errors.h"
#include "model/symbol.h"

namespace {

// Edits speech, play, flag and voice-recognition records through forms laid over the symbol's
// value block. Tables of ParmFieldRow tie ordinary fields to controls and record offsets, and
// TParmForm works from them. What a table cannot express, such as a radio pair or packed flag
// bits, is shown by an overridden SetupWindow and written back by StoreExtras. RunSpeechEditor
// matches the row's editor name, gives the symbol its block, then builds, captions and runs the
// form. Row offsets, the constants below and the valueBytes in setuptab.cpp describe the same
// layouts and must change together.
const ParmFieldRow kPlayRows[] = {
    {"Forward", IDC_SP_EDIT1, 3, 3, 0, 0, 1000000.0},
    {"Backward", IDC_SP_EDIT2, 3, 3, 4, 0, kIntMax},
    {"Forward", IDC_SP_EDIT3, 3, 3, 8, 0, kIntMax},
    {"Backward", IDC_SP_EDIT4, 3, 3, 12, 0, kIntMax},
    {"Ignore File Errors", IDC_SP_CHECK1, 1, 2, 16, 0, 0},
};

// The command rows are numbered 606, 607, 605, 608, 609 in record order.
const ParmFieldRow kPlaySRows[] = {
    {"Confidence Th", IDC_SP_EDIT1, 3, 3, 0, 0, kIntMax},
    {"Minimum Conf", IDC_SP_EDIT2, 3, 3, 4, 0, kIntMax},
    {"Vocabulary ID", IDC_SP_EDIT3, 3, 2, 8, 0, kIntMax},
    {"Subvocabulary", IDC_SP_EDIT4, 3, 2, 10, 0, kIntMax},
    {"Command to ", IDC_SP_EDIT6, 3, 2, 14, 0, kIntMax},
    {"Command to  ", IDC_SP_EDIT7, 3, 2, 16, 0, kIntMax},
    {"Command to ", IDC_SP_EDIT5, 3, 2, 18, 0, kIntMax},
    {"Command to ", IDC_SP_EDIT8, 3, 2, 20, 0, kIntMax},
    {"Command to ", IDC_SP_EDIT9, 3, 2, 22, 0, kIntMax},
};
// The 16-bit word left free between offsets 10 and 14 in kPlaySRows; the continuous/discrete radio
// pair uses it.
enum { PLAYS_CHOICE_OFFSET = 12 };

// Shared by TEntrySParm and TMenuSParm, whose records agree in their first 16 bytes. A field added
// here changes both.
const ParmFieldRow kSpeechEntryRows[] = {
    {"Confidence Th", IDC_SP_EDIT1, 3, 3, 0, 0, kIntMax},
    {"Minimum Conf", IDC_SP_EDIT2, 3, 3, 4, 0, kIntMax},
    {"Vocabulary ID", IDC_SP_EDIT3, 3, 2, 8, 0, kIntMax},
    {"Subvocabulary", IDC_SP_EDIT4, 3, 2, 10, 0, kIntMax},
    {"Enable Cut Through", IDC_SP_CHECK1, 1, 2, 12, 0, 0},
    {"Beep Before", IDC_SP_CHECK2, 1, 2, 14, 0, 0},
};
// The word just after the shared rows. It exists in the 18-byte menu record; the 16-byte entry
// record ends before it, which is why TEntrySParm passes -1.
enum { MENUS_CHOICE_OFFSET = 16 };

// Bits 0 to 4 belong to the check boxes from IDC_SP_CHECK1 upward, so those five ids must stay
// consecutive.
enum { FLAG_BITS = 5 };

// The voice-recognition entry rows, and their initial values as constant
// texts, row by row.
const ParmFieldRow kVRecRows[] = {
    {"No Ans Repeat", IDC_SP_EDIT1, 3, 2, 0, -1, kSmallMax},
    {"Time To Wait (msecs)", IDC_SP_EDIT2, 3, 3, 4, -1, kIntMax},
    {"Wrong Ans Repeat", IDC_SP_EDIT3, 3, 2, 2, -1, kSmallMax},
    {"Wrong Ans Resets No Ans", IDC_SP_CHECK1, 1, 2, 8, 0, 0},
    {"Ignore File Errors", IDC_SP_CHECK2, 1, 2, 10, 0, 0},
    {"Dont Repeat Main Prompt", IDC_SP_CHECK3, 1, 2, 12, 0, 0},
};
// Matched to kVRecRows by position, not by offset: '4000 stands second because the waiting time is
// the second row, though it lies third in the record, at offset 4.
const char* const kVRecInits[] = {"'3", "'4000", "'3", "'1", "'1", "'0"};
// The constructor of TVRecParmForm indexes both tables with one counter, so a row without its
// value would read past the end.
static_assert(sizeof kVRecInits / sizeof kVRecInits[0] == sizeof kVRecRows / sizeof kVRecRows[0],
              "an initial value for every voice-recognition row");

int32_t ReadLong(const void* pRecord, int offset)
{
    int32_t v;
    // Records arrive as untyped bytes, so fields are copied in and out with memcpy, which needs no
    // alignment and no structure type.
    std::memcpy(&v, static_cast<const char*>(pRecord) + offset, sizeof v);
    return v;
}

void WriteLong(void* pRecord, int offset, int32_t v) { std::memcpy(static_cast<char*>(pRecord) + offset, &v, sizeof v); }

int16_t ReadWord(const void* pRecord, int offset)
{
    int16_t v;
    std::memcpy(&v, static_cast<const char*>(pRecord) + offset, sizeof v);
    return v;
}

void WriteWord(void* pRecord, int offset, int16_t v) { std::memcpy(static_cast<char*>(pRecord) + offset, &v, sizeof v); }

template <size_t N>
constexpr size_t Count(const ParmFieldRow (&)[N])
{
    // Takes the array by reference, so the count always follows the table; passing a mere pointer
    // does not compile.
    return N;
}

}  // namespace

TPlayParm::TPlayParm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(program, parent, name, pRecord, readOnly, kPlayRows, Count(kPlayRows))
{
}

// These forms are never read-only: false goes to TParmForm, in line with their rows, which all
// have readOnlyForConst off. A negative choiceOffset means the record has no radio pair.
TSpeechParmForm::TSpeechParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord,
                                 const ParmFieldRow* pRows, size_t count, int choiceOffset)
    : TParmForm(program, parent, name, pRecord, false, pRows, count), m_nChoiceOffset(choiceOffset)
{
}

void TSpeechParmForm::SetupWindow()
{
    TParmForm::SetupWindow();
    if (m_pRecord == nullptr || m_nChoiceOffset < 0)
        return;
    // Any nonzero word shows as discrete. The base class call has to come first, as it sets up the
    // dialog's own controls.
    const bool discrete = ReadWord(m_pRecord, m_nChoiceOffset) != 0;
    ::CheckRadioButton(HWindow, IDC_SP_CONTINUOUS, IDC_SP_DISCRETE, discrete ? IDC_SP_DISCRETE : IDC_SP_CONTINUOUS);
}

void TSpeechParmForm::StoreExtras()
{
    if (m_nChoiceOffset < 0)
        return;
    const bool continuous = ::IsDlgButtonChecked(HWindow, IDC_SP_CONTINUOUS) == BST_CHECKED;
    // Only a marked "continuous" stores 0; everything else stores 1, so a word of 7 is shown as
    // discrete and comes back as 1.
    WriteWord(m_pRecord, m_nChoiceOffset, continuous ? 0 : 1);
}

TPlaySParm::TPlaySParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TSpeechParmForm(program, parent, name, pRecord, kPlaySRows, Count(kPlaySRows), PLAYS_CHOICE_OFFSET)
{
}

TEntrySParm::TEntrySParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TSpeechParmForm(program, parent, name, pRecord, kSpeechEntryRows, Count(kSpeechEntryRows), -1)
{
}

TMenuSParm::TMenuSParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TSpeechParmForm(program, parent, name, pRecord, kSpeechEntryRows, Count(kSpeechEntryRows), MENUS_CHOICE_OFFSET)
{
}

// No table rows are passed: the whole 4-byte record is one set of flags, handled by the two
// methods below. Types 11 and 25 both use this form.
TOtherParm::TOtherParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TParmForm(program, parent, name, pRecord, false, nullptr, 0)
{
}

void TOtherParm::SetupWindow()
{
    TParmForm::SetupWindow();
    const int32_t value = m_pRecord != nullptr ? ReadLong(m_pRecord, 0) : 0;
    // A value of 5 (binary 00101) checks the first and third boxes and clears the other three.
    for (int bit = 0; bit < FLAG_BITS; ++bit)
        ::CheckDlgButton(HWindow, IDC_SP_CHECK1 + bit, ((value >> bit) & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void TOtherParm::StoreExtras()
{
    // The number is built afresh from the boxes: first and third checked give 1 + 4 = 5. Bits
    // above the fifth are not carried over from the old value.
    int32_t value = 0;
    for (int bit = 0; bit < FLAG_BITS; ++bit) {
        if (::IsDlgButtonChecked(HWindow, IDC_SP_CHECK1 + bit) == BST_CHECKED)
            value |= 1 << bit;
    }
    WriteLong(m_pRecord, 0, value);
}

TMenuKParm::TMenuKParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TParmForm(program, parent, name, pRecord, false, nullptr, 0)
{
}

void TMenuKParm::SetupWindow()
{
    TParmForm::SetupWindow();
    // Only the exact value 1 checks the box; any other number shows it clear and is stored as 0 if
    // the box stays clear.
    const bool on = m_pRecord != nullptr && ReadLong(m_pRecord, 0) == 1;
    ::CheckDlgButton(HWindow, IDC_SP_CHECK1, on ? BST_CHECKED : BST_UNCHECKED);
}

void TMenuKParm::StoreExtras()
{
    // A full 32-bit number is written, which fills the 4-byte record.
    WriteLong(m_pRecord, 0, ::IsDlgButtonChecked(HWindow, IDC_SP_CHECK1) == BST_CHECKED ? 1 : 0);
}

// ---- The voice-recognition entry parameters ----

TVRecParmForm::TVRecParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly,
                             TModule* module)
    : TParmForm(program, parent, name, pRecord, readOnly, kVRecRows, sizeof kVRecRows / sizeof kVRecRows[0], nullptr,
                nullptr, module)
{
    // Here every row, the check boxes' too, is read as a constant.
    VerifyField* t = Table();
    // Table() ends at an entry with no name. The entries follow kVRecRows one for one, so i picks
    // the matching initial text.
    for (size_t i = 0; t[i].Name[0] != '\0'; ++i) {
        t[i].FieldRepresentation = 1;
        t[i].InitValue = kVRecInits[i];
    }
}

namespace {

enum SpeechEditor { PLAY, PLAYS, ENTRYS, MENUS, OTHER, MENUK, VREC };

// The names must equal the editor texts in kRows of setuptab.cpp letter for letter. An editor
// missing here is passed on to the next runner.
const struct {
    const char* editor;
    SpeechEditor kind;
} kSpeechEditors[] = {
    {"TPlayParm", PLAY},   {"TPlaySParm", PLAYS}, {"TEntrySParm", ENTRYS}, {"TMenuSParm", MENUS},
    {"TOtherParm", OTHER}, {"TMenuKParm", MENUK}, {"TVRecParmForm", VREC},
};

// A parameter-record editor made for the record; null without memory.
TParmForm* MakeParmForm(SpeechEditor kind, TProgram* pProgram, TWindow* pParent, const char* name, void* pRecord,
                        bool readOnly)
{
    // Only the play and voice-recognition forms take readOnly; the rows of the other five never
    // ask for it. A kind without a case ends in null, which the caller reports as lack of memory.
    switch (kind) {
        case PLAY:
            return new (std::nothrow) TPlayParm(pProgram, pParent, name, pRecord, readOnly);
        case PLAYS:
            return new (std::nothrow) TPlaySParm(pProgram, pParent, name, pRecord);
        case ENTRYS:
            return new (std::nothrow) TEntrySParm(pProgram, pParent, name, pRecord);
        case MENUS:
            return new (std::nothrow) TMenuSParm(pProgram, pParent, name, pRecord);
        case OTHER:
            return new (std::nothrow) TOtherParm(pProgram, pParent, name, pRecord);
        case MENUK:
            return new (std::nothrow) TMenuKParm(pProgram, pParent, name, pRecord);
        case VREC:
            return new (std::nothrow) TVRecParmForm(pProgram, pParent, name, pRecord, readOnly);
        default:
            return nullptr;
    }
}

}  // namespace

int RunSpeechEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name)
{
    if (row.editor == nullptr || pSymbol == nullptr)
        return 0;
    const SpeechEditor* pKind = nullptr;
    // The loop variable must stay a reference: pKind keeps the address of a table entry and is
    // used after the loop, where a copy would be gone.
    for (const auto& e : kSpeechEditors) {
        if (std::strcmp(row.editor, e.editor) == 0)
            pKind = &e.kind;
    }
    // Zero hands the row on to RunKeyParmEditor; beyond this point every failure answers IDCANCEL
    // so that the search stops.
    if (pKind == nullptr)
        return 0;
    HWND hOwner = pParent != nullptr ? pParent->HWindow : nullptr;
    auto outOfMemory = [&]() {
        BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        return IDCANCEL;
    };
    // Must run before MakeParmForm, which passes the block's address to the form. An existing
    // value is kept, so the initial values appear only the first time.
    if (!GiveSetupValue(pSymbol, row))
        return outOfMemory();
    const bool readOnly = row.readOnlyForConst && pSymbol->IsConst == 1;
    std::unique_ptr<TParmForm> form(
        MakeParmForm(*pKind, pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    if (form == nullptr)
        return outOfMemory();
    if (!form->Complete())
        return IDCANCEL;
    // Uses the row's caption and help word, so one class can serve several types, as TOtherParm
    // does.
    PrepareSetupEditor(form.get(), row, name);
    return form->Execute();
}
