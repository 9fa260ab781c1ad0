// The key record editors.
#include "dialogs/keyparms.h"

#include <bwcc/bwcc.h>
#include <qvdlg/qvdlgids.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "dialogs/basedlg.h"
#include "dialogs/formfld.h"
#include "dialogs/setuptab.h"
#include "model/errors.h"
#include "model/symbol.h"

namespace {

// Edits packed key records in place through dialogs built on TKeyParmForm. RunKeyParmEditor picks
// a form by the row's editor name and hands it the symbol's value. SetupWindow then copies masks,
// flags and numbers from the record to the controls, and CanClose copies them back on OK. The
// tables here drive both directions: a text, flag or edit id and the record offset at the same
// index belong together, so an entry must be added or moved in both arrays. Index 0 of the mask
// tables is the complement.
const int kEntryTexts[] = {IDC_EK_IGNORE, IDC_EK_ACCEPT,    IDC_EK_TERM,      IDC_EK_TERMSAVE,
                           IDC_EK_ABORT,  IDC_EK_DECIMAL,   IDC_EK_FIRSTABORT, IDC_EK_TERMAPPEND};
// The last mask lies at 34, not 28, because three 16-bit flags occupy bytes 28 to 33 of the
// record.
const int kEntryOffsets[] = {0, 4, 8, 12, 16, 20, 24, 34};
const int kEntryFlags[] = {IDC_EK_CLRTYPEAHEAD, IDC_EK_VERIFYONEACH, IDC_EK_ASSUMESILENCE};
const int kEntryFlagOffsets[] = {28, 30, 32};

const int kPlayTexts[] = {IDC_PK_IGNORE,     IDC_PK_SKIPFORWL,  IDC_PK_SKIPBACKL, IDC_PK_SPEEDUP,
                          IDC_PK_SPEEDDOWN,  IDC_PK_VOLUMEUP,   IDC_PK_VOLUMEDOWN, IDC_PK_PAUSE,
                          IDC_PK_RESUME,     IDC_PK_TERMPLAYBACK, IDC_PK_TERMSAVE};
// Offsets follow the order of kPlayTexts, not of the record. Offset 4 is left out on purpose, so
// KeySkipTop is neither loaded nor stored.
const int kPlayOffsets[] = {0, 8, 12, 34, 38, 42, 46, 50, 54, 24, 28};

const int kRecordTexts[] = {IDC_RV_IGNORE, IDC_RV_TERMINATE, IDC_RV_TERMSAVE};
const int kRecordOffsets[] = {0, 4, 8};
const int kRecordFlags[] = {IDC_RV_CLEARTYPEAHEAD, IDC_RV_ALLOWINTPROMPT, IDC_RV_PLAYTONE, IDC_RV_PLAYWARNTONE,
                            IDC_RV_TERMONSILENCE,  IDC_RV_DISCARDSHORT,   IDC_RV_IGNOREFERRORS};
// Offsets 20, 26 and 32 appear here and in kSwitchFlagOffsets: this table loads and stores the
// check boxes, the other one sets the state of the edits.
const int kRecordFlagOffsets[] = {12, 14, 18, 20, 26, 32, 38};
// The flags that switch a number on, with its edit.
const int kSwitchFlags[] = {IDC_RV_PLAYWARNTONE, IDC_RV_TERMONSILENCE, IDC_RV_DISCARDSHORT};
// The index is the one Flip takes: 0 warning tone, 1 silence, 2 short recordings. Keep the three
// switch arrays and the click handlers in TRecordSmall in step.
const int kSwitchFlagOffsets[] = {20, 26, 32};
const int kSwitchEdits[] = {IDC_RV_WARNTONELENGTH, IDC_RV_SILENCETIMEOUT, IDC_RV_MINRECLENGTH};
const int kPositionRadios[] = {IDC_RV_POSITION0, IDC_RV_POSITION1, IDC_RV_POSITION2};
enum { RECORD_POSITION_OFFSET = 16 };
enum { PLAY_ENABLESEMI_OFFSET = 16, PLAY_SEMITIMEOUT_OFFSET = 20, PLAY_CLEARTYPEAHEAD_OFFSET = 32 };

// Copies bytes instead of casting the pointer, because packed fields can be misaligned:
// KeySpeedUp, for example, is a 32-bit value at offset 34. T must have exactly the width of the
// field.
template <class T>
T ReadAt(const void* pRecord, int offset)
{
    T v;
    std::memcpy(&v, static_cast<const char*>(pRecord) + offset, sizeof v);
    return v;
}

template <class T>
void WriteAt(void* pRecord, int offset, T v)
{
    std::memcpy(static_cast<char*>(pRecord) + offset, &v, sizeof v);
}

void OutOfMemory(HWND hOwner) { BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP); }

}  // namespace

TKeyParmForm::TKeyParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, const int* textIds,
                           const int* maskOffsets, int editableCount, bool readOnly)
    : TKeyMaskForm(program, parent, name, pRecord, textIds, editableCount),
      m_bReadOnly(readOnly),
      m_offsets(maskOffsets)
{
}

// Nothing is written for a read-only, absent or incomplete form, yet the dialog may still close.
// TEntryKParm has no numeric rows and replaces this method, so the rows are present by the time
// they are stored here.
bool TKeyParmForm::CanClose()
{
    if (m_bReadOnly || m_pRecord == nullptr || !m_bComplete)
        return true;
    // The rows are checked first, so that a refusal leaves the record as it
    // was, also when the user then cancels.
    if (!RowsPass())
        return false;
    // A failed store has told the user and left the record as it was.
    if (StoreFormFields(Rows(), m_pRecord, Program()) != 0)
        return true;
    // Masks and flags follow only after the rows were stored, so a failed row store does not leave
    // a half-updated record.
    StoreMasks();
    StoreFlags();
    return true;
}

void TKeyParmForm::LoadMasks()
{
    // The loop includes n = 0, the complement, hence the <=: seven editable masks mean eight
    // reads. The offset table must have EditableCount() + 1 entries.
    for (int n = 0; n <= EditableCount(); ++n)
        MaskRef(n) = ReadAt<uint32_t>(m_pRecord, m_offsets[n]);
    ShowMasks();
}

void TKeyParmForm::StoreMasks()
{
    for (int n = 0; n <= EditableCount(); ++n)
        WriteAt<uint32_t>(m_pRecord, m_offsets[n], Mask(n));
}

// Called from constructors, before the dialog has a window, so an error message is owned by the
// parent's window instead. A failure also clears m_bComplete, which keeps RunKeyParmEditor from
// running the form.
bool TKeyParmForm::AddRow(const char* name, int editId, int offset)
{
    VerifyField f{};
    lstrcpynA(f.Name, name, sizeof f.Name);
    f.UIElement = 3;
    f.FieldRepresentation = 1;
    f.ScalarType = 3;
    f.FieldOffset = static_cast<int16_t>(offset);
    f.MinValRange = 0;
    f.MaxValRange = kIntMax;
    f.NeedItBeInRange = 1;
    // The edit is created as a child of this form, which deletes it with its other children.
    TEdit* pEdit = new (std::nothrow) TEdit(this, editId);
    if (pEdit == nullptr) {
        OutOfMemory(Parent != nullptr ? Parent->HWindow : nullptr);
        m_bComplete = false;
        return false;
    }
    f.ControlPtr = reinterpret_cast<uintptr_t>(pEdit);
    try {
        // The vector ends with a zeroed entry that closes the table. It is added before the first
        // row, which is why HasRows asks for more than one element.
        if (m_rows.empty())
            m_rows.push_back(VerifyField{});
        // New rows go in front of the closing entry, so after three calls the vector holds rows 0
        // to 2 and the zeroed entry at 3.
        m_rows.insert(m_rows.end() - 1, f);
    } catch (const std::bad_alloc&) {
        OutOfMemory(Parent != nullptr ? Parent->HWindow : nullptr);
        m_bComplete = false;
        return false;
    }
    // An insert can move the vector's storage, so the base class pointer is set again after each
    // successful row.
    pFieldTable = m_rows.data();
    return true;
}

bool TKeyParmForm::RowsPass()
{
    if (!HasRows())
        return true;
    // The call needs both variables, but their results are not used here; the return value alone
    // decides.
    int missing = 0, complete = 1;
    return VerifyFormFields(Rows(), &missing, &complete, HWindow, Program());
}

void TKeyParmForm::Check(int id, bool on) { ::CheckDlgButton(HWindow, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool TKeyParmForm::Checked(int id) const { return ::IsDlgButtonChecked(HWindow, id) == BST_CHECKED; }

void TKeyParmForm::Enable(int id, bool on) { ::EnableWindow(::GetDlgItem(HWindow, id), on ? TRUE : FALSE); }

// ---- Keyboard digit entry ----

TEntryKParm::TEntryKParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
    : TKeyParmForm(program, parent, name, pRecord, kEntryTexts, kEntryOffsets, 7)
{
}

// The base class runs first because the loading below needs the controls to exist. Without a
// record the controls keep their initial state.
void TEntryKParm::SetupWindow()
{
    TKeyParmForm::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    LoadMasks();
    for (int i = 0; i < 3; ++i)
        Check(kEntryFlags[i], ReadAt<int16_t>(m_pRecord, kEntryFlagOffsets[i]) != 0);
}

// There are no numbers to validate, so masks and flags are written at once and OK is not refused.
bool TEntryKParm::CanClose()
{
    if (m_pRecord == nullptr)
        return true;
    StoreMasks();
    for (int i = 0; i < 3; ++i)
        WriteAt<int16_t>(m_pRecord, kEntryFlagOffsets[i], Checked(kEntryFlags[i]) ? 1 : 0);
    return true;
}

// ---- Key play ----

DEFINE_RESPONSE_TABLE1(TPlayKParm, TKeyParmForm)
    EV_BN_CLICKED(IDC_PK_ENABLESEMI, SemiIntClicked),
END_RESPONSE_TABLE;

    TPlayKParm::TPlayKParm(TProgram* program, TWindow* parent, const char* name, void* pRecord)
        : TKeyParmForm(program, parent, name, pRecord, kPlayTexts, kPlayOffsets, 10)
    {
        AddRow("SemiIntTimeout", IDC_PK_SEMITIMEOUT, PLAY_SEMITIMEOUT_OFFSET);
}

void TPlayKParm::SetupWindow()
{
    TKeyParmForm::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    LoadMasks();
    Check(IDC_PK_CLEARTYPEAHEAD, ReadAt<int16_t>(m_pRecord, PLAY_CLEARTYPEAHEAD_OFFSET) != 0);
    Check(IDC_PK_ENABLESEMI, ReadAt<int32_t>(m_pRecord, PLAY_ENABLESEMI_OFFSET) != 0);
    // The timeout is shown by hand: zero or a negative value leaves the edit empty instead of
    // showing a number. The longest value, 2147483647, fits the buffer with its terminator.
    const int32_t timeout = ReadAt<int32_t>(m_pRecord, PLAY_SEMITIMEOUT_OFFSET);
    char text[16] = "";
    if (timeout > 0)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(timeout));
    ::SetDlgItemTextA(HWindow, IDC_PK_SEMITIMEOUT, text);
    // Uses the check box set just above, so this line must stay after it. SemiIntClicked keeps the
    // edit in step afterwards.
    Enable(IDC_PK_SEMITIMEOUT, Checked(IDC_PK_ENABLESEMI));
}

void TPlayKParm::SemiIntClicked() { Enable(IDC_PK_SEMITIMEOUT, Checked(IDC_PK_ENABLESEMI)); }

void TPlayKParm::StoreFlags()
{
    // The widths differ and matter: a 32-bit write at offset 32 would run into KeySpeedUp at 34.
    // The timeout is not written here, since its row stores it.
    WriteAt<int16_t>(m_pRecord, PLAY_CLEARTYPEAHEAD_OFFSET, Checked(IDC_PK_CLEARTYPEAHEAD) ? 1 : 0);
    WriteAt<int32_t>(m_pRecord, PLAY_ENABLESEMI_OFFSET, Checked(IDC_PK_ENABLESEMI) ? 1 : 0);
}

// ---- Record voice ----

DEFINE_RESPONSE_TABLE1(TRecordSmall, TKeyParmForm)
    EV_BN_CLICKED(IDC_RV_PLAYWARNTONE, WarnToneClicked),
    EV_BN_CLICKED(IDC_RV_TERMONSILENCE, SilenceClicked),
    EV_BN_CLICKED(IDC_RV_DISCARDSHORT, DiscardClicked),
END_RESPONSE_TABLE;

    TRecordSmall::TRecordSmall(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
        : TKeyParmForm(program, parent, name, pRecord, kRecordTexts, kRecordOffsets, 2, readOnly)
    {
        // The chain stops at the first failure, so the user gets one memory message rather than
        // three. Each number starts two bytes after its 16-bit switch: 20 and 22, 26 and 28, 32
        // and 34.
        if (AddRow("Warning Tone Lag ", IDC_RV_WARNTONELENGTH, 22) &&
            AddRow("Silence Timeout", IDC_RV_SILENCETIMEOUT, 28))
            AddRow("Minimum Recording Length", IDC_RV_MINRECLENGTH, 34);
}

void TRecordSmall::SetupWindow()
{
    TKeyParmForm::SetupWindow();
    // Done before the record test, so OK is disabled for a read-only form even without a record.
    if (m_bReadOnly)
        Enable(IDOK, false);
    if (m_pRecord == nullptr)
        return;
    if (m_bComplete)
        LoadFormFields(Rows(), m_pRecord, Program());
    LoadMasks();
    // A position outside 0 to 2 is shown as 0: a stored 5 checks the first radio button, and OK
    // then writes 0.
    const int16_t position = ReadAt<int16_t>(m_pRecord, RECORD_POSITION_OFFSET);
    for (int i = 0; i < 3; ++i)
        Check(kPositionRadios[i], i == (position == 1 || position == 2 ? position : 0));
    for (int i = 0; i < 7; ++i)
        Check(kRecordFlags[i], ReadAt<int16_t>(m_pRecord, kRecordFlagOffsets[i]) != 0);
    // Must run after LoadFormFields, because the edit of a switched-off number is overwritten with
    // "0" and disabled.
    for (int i = 0; i < 3; ++i) {
        m_on[i] = ReadAt<int16_t>(m_pRecord, kSwitchFlagOffsets[i]) != 0;
        if (!m_on[i]) {
            ::SetDlgItemTextA(HWindow, kSwitchEdits[i], "0");
            Enable(kSwitchEdits[i], false);
        }
    }
}

// The state comes from m_on, not from the button, and is then forced on the check box. Switching
// off discards the typed number; switching on again leaves "0" for the user to change.
void TRecordSmall::Flip(int index)
{
    m_on[index] = !m_on[index];
    Check(kSwitchFlags[index], m_on[index]);
    if (!m_on[index])
        ::SetDlgItemTextA(HWindow, kSwitchEdits[index], "0");
    Enable(kSwitchEdits[index], m_on[index]);
}

void TRecordSmall::StoreFlags()
{
    for (int i = 0; i < 7; ++i)
        WriteAt<int16_t>(m_pRecord, kRecordFlagOffsets[i], Checked(kRecordFlags[i]) ? 1 : 0);
    // If no radio button is checked, the record keeps its old position.
    for (int i = 0; i < 3; ++i) {
        if (Checked(kPositionRadios[i])) {
            WriteAt<int16_t>(m_pRecord, RECORD_POSITION_OFFSET, static_cast<int16_t>(i));
            break;
        }
    }
}

// ---- Setup ----

int RunKeyParmEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name)
{
    // 0 means that the row is not for these editors; failures further down return IDCANCEL so that
    // the two cases stay distinct.
    if (row.editor == nullptr || pSymbol == nullptr)
        return 0;
    const bool entry = std::strcmp(row.editor, "TEntryKParm") == 0;
    const bool play = std::strcmp(row.editor, "TPlayKParm") == 0;
    const bool record = std::strcmp(row.editor, "TRecordSmall") == 0;
    if (!entry && !play && !record)
        return 0;
    HWND hOwner = pParent != nullptr ? pParent->HWindow : nullptr;
    // Must come before the forms are made, as they take the pointer in pSymbol->Variable when
    // constructed.
    if (!GiveSetupValue(pSymbol, row)) {
        OutOfMemory(hOwner);
        return IDCANCEL;
    }
    std::unique_ptr<TKeyParmForm> form;
    if (entry)
        form.reset(new (std::nothrow) TEntryKParm(pProgram, pParent, row.templateName, pSymbol->Variable));
    else if (play)
        form.reset(new (std::nothrow) TPlayKParm(pProgram, pParent, row.templateName, pSymbol->Variable));
    else
        form.reset(new (std::nothrow) TRecordSmall(pProgram, pParent, row.templateName, pSymbol->Variable,
                                                   row.readOnlyForConst && pSymbol->IsConst == 1));
    if (form == nullptr) {
        OutOfMemory(hOwner);
        return IDCANCEL;
    }
    // AddRow has already told the user, so the form is dropped without another message.
    if (!form->Complete())
        return IDCANCEL;
    PrepareSetupEditor(form.get(), row, name);
    return form->Execute();
}
