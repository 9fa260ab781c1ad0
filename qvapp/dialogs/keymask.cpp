// Key masks, the key editors' working copies and the key map.
#include "dialogs/keymask.h"

#include <bwcc/bwcc.h>
#include <qvdlg/qvdlgids.h>

#include <memory>
#include <new>

#include "model/errors.h"

namespace {

// Edits sets of telephone keys kept as bit masks, where bit n stands for the n-th name in this
// table. A TKeyMaskForm holds several masks and shows them as text; mask 0 is derived and holds
// the keys no other mask uses. Editing a mask opens a TKboardParm, which writes the checked boxes
// back through a pointer, and MyGroupBox asks before a key used elsewhere is taken. Afterwards
// ReconcileKeyMasks takes the keys from the other masks, so that no key is in two of them.
const char* const kKeyNames[KEY_MASK_KEYS] = {"1",   "2",   "3",   "4",   "5",   "6",   "7",    "8",    "9",   "*",
                                              "0",   "#",   "A",   "B",   "C",   "D",   "SK1",  "SK2",  "SK3", "SK4",
                                              "SK5", "SK6", "SK7", "SK8", "SK9", "SK10", "SK11", "SK12"};

const char kKeyUsedCaption[] = "Key Already Used";
const char kDigitsQuestion[] =
    "    Some of these keys are used by another mask.\n    Do you want to set new mask and disable old ?";
const char kGroupQuestion[] =
    "Some of these keys are used by another mask.\n Do you want to set this mask and disable old ?";
const char kKeyQuestion[] = "This key is used by another mask.\n Do you want to set this mask and disable old ?";

// One past the last key answers false, so FormatKeyMask may look ahead from the last key and a
// range ends there.
bool KeyBit(uint32_t mask, int key) { return key < KEY_MASK_KEYS && (mask & (1u << key)) != 0; }

// The first key of each group's boxes and how many it has.
struct KeyGroup {
    // The dialog id of the group's own check box; bits holds the keys that box stands for.
    int boxId;
    uint32_t bits;
};
// SelectionChanged walks this table from the top, so its order is the order in which the questions
// appear.
const KeyGroup kGroups[] = {
    {IDC_KEYS_DIGITS, KEY_GROUP_DIGITS},
    {IDC_KEYS_LETTERS, KEY_GROUP_LETTERS},
    {IDC_KEYS_SOFT, KEY_GROUP_SOFT},
};

}  // namespace

std::string FormatKeyMask(uint32_t mask)
{
    // Walks the keys once. listing means the previous key was written, range that a dash is
    // waiting for its last key. Keys 1, 2 and 3 give 1-3, while 1 and 2 alone give 1,2.
    std::string text;
    bool listing = false, range = false;
    for (int j = 0; j < KEY_MASK_KEYS; ++j) {
        // The keys *, 0 and # are written singly, so any run is broken off before each of them.
        if (j >= 9 && j <= 11)
            listing = range = false;
        const bool here = KeyBit(mask, j);
        const bool next = KeyBit(mask, j + 1);
        if (!listing) {
            if (here) {
                if (!text.empty())
                    text += ',';
                text += kKeyNames[j];
                listing = true;
            }
            continue;
        }
        if (range) {
            // A running range is closed at 9 and at D even when the next key is set, because the
            // next key belongs to another group.
            if (here && next && j != 8 && j != 15)
                continue;
            text += kKeyNames[j];
            listing = range = false;
            continue;
        }
        // Key 12 is A. Without this test an A that follows # would turn into a dash and start a
        // range from #.
        if (here && next && j != 8 && j != 12) {
            text += '-';
            range = true;
            continue;
        }
        listing = range = false;
        if (here) {
            text += ',';
            text += kKeyNames[j];
            listing = true;
        }
    }
    return text;
}

// ---- The key editors' working copies ----

DEFINE_RESPONSE_TABLE1(TKeyMaskForm, TGenericForm)
    EV_COMMAND_RANGE(402, 401 + TKeyMaskForm::MAX_EDITABLE, CmEditMask),
END_RESPONSE_TABLE;

    TKeyMaskForm::TKeyMaskForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, const int* textIds,
                               int editableCount)
        : TGenericForm(program, parent, name), m_pRecord(pRecord), m_editable(editableCount)
    {
        // One more id than there are editable masks: textIds[0] is the field for the unused keys.
        for (int n = 0; n <= m_editable; ++n)
            m_textIds[n] = textIds[n];
}

void TKeyMaskForm::ShowMasks()
{
    if (HWindow == nullptr)
        return;
    for (int n = 0; n <= m_editable; ++n) {
        ::SetDlgItemTextA(HWindow, m_textIds[n], "");
        ::SetDlgItemTextA(HWindow, m_textIds[n], FormatKeyMask(m_masks[n]).c_str());
    }
}

void TKeyMaskForm::CmEditMask(UINT id)
{
    // Command 402 edits mask 1. The response table covers the largest form, so numbers beyond this
    // form's count are dropped here.
    const int n = static_cast<int>(id) - 401;
    if (n >= 1 && n <= m_editable)
        EditKeyMask(*this, n);
}

uint32_t OtherMasksUnion(const TKeyMaskForm& editor, int n)
{
    uint32_t keys = 0;
    // Starts at 1, because mask 0 lists the free keys and these are not in use.
    for (int m = 1; m <= editor.EditableCount(); ++m) {
        if (m != n)
            keys |= editor.Mask(m);
    }
    return keys;
}

void EditKeyMask(TKeyMaskForm& editor, int n)
{
    // Taken before the dialog opens; the dialog compares with this fixed set while the user
    // clicks.
    const uint32_t used = OtherMasksUnion(editor, n);
    std::unique_ptr<TKboardParm> pMap(
        new (std::nothrow) TKboardParm(editor.Program(), &editor, "QR_VCE_KEYMAP_PARM", &editor.MaskRef(n), used));
    if (pMap == nullptr) {
        BWCCMessageBox(editor.HWindow, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        return;
    }
    pMap->Execute();
    // The dialog holds a pointer into the editor's masks, so it is gone before they are
    // rearranged.
    pMap.reset();
    ReconcileKeyMasks(editor, n);
}

void ReconcileKeyMasks(TKeyMaskForm& editor, int n)
{
    // The mask just edited wins. If mask 1 is 0x3 and mask 2 was set to 0x6, mask 1 drops to 0x1,
    // the union is 0x7 and mask 0 gets the rest.
    const uint32_t kept = editor.Mask(n);
    uint32_t all = 0;
    for (int m = 0; m <= editor.EditableCount(); ++m) {
        if (m != n)
            editor.MaskRef(m) &= ~kept;
        if (m != 0)
            all |= editor.Mask(m);
    }
    // The bits above the last key are set here too; FormatKeyMask does not look at them.
    editor.MaskRef(0) = ~all;
    editor.ShowMasks();
}

// ---- The key map ----

MyGroupBox::MyGroupBox(TWindow* parent, int id, uint32_t usedKeys) : TGroupBox(parent, id), m_used(usedKeys) {}

bool MyGroupBox::Checked(int id) const
{
    return Parent != nullptr && ::IsDlgButtonChecked(Parent->HWindow, id) == BST_CHECKED;
}

void MyGroupBox::SetChecked(int id, bool on)
{
    if (Parent != nullptr)
        ::CheckDlgButton(Parent->HWindow, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void MyGroupBox::HandleGroup(int groupId, uint32_t bits, const char* question)
{
    // Unchecking a group box leaves its keys as they are.
    if (!Checked(groupId))
        return;
    if ((m_used & bits) != 0 &&
        BWCCMessageBox(Parent->HWindow, question, kKeyUsedCaption, MB_YESNO) != IDYES) {
        // After No just the group box is cleared, and the boxes of its keys stay unchanged.
        SetChecked(groupId, false);
        return;
    }
    for (int key = 0; key < KEY_MASK_KEYS; ++key) {
        if ((bits & (1u << key)) != 0)
            SetChecked(IDC_KEY_FIRST + key, true);
    }
}

void MyGroupBox::SelectionChanged(int controlId)
{
    if (Parent == nullptr)
        return;
    if (controlId >= IDC_KEYS_DIGITS && controlId <= IDC_KEYS_SOFT) {
        // A group's click also runs the groups after it.
        for (const KeyGroup& g : kGroups) {
            // Later groups matter only if their boxes are checked; one with used keys then asks
            // its question again.
            if (g.boxId >= controlId)
                HandleGroup(g.boxId, g.bits, g.boxId == IDC_KEYS_DIGITS ? kDigitsQuestion : kGroupQuestion);
        }
        return;
    }
    const int key = controlId - IDC_KEY_FIRST;
    if (key < 0 || key >= KEY_MASK_KEYS || !Checked(controlId) || (m_used & (1u << key)) == 0)
        return;
    // Yes leaves the key checked. The other mask loses it later, in ReconcileKeyMasks.
    if (BWCCMessageBox(Parent->HWindow, kKeyQuestion, kKeyUsedCaption, MB_YESNO) != IDYES)
        SetChecked(controlId, false);
}

TKboardParm::TKboardParm(TProgram* program, TWindow* parent, const char* name, uint32_t* pMask, uint32_t usedKeys)
    : TGenericForm(program, parent, name),
      m_pMask(pMask),
      m_pGroup(new (std::nothrow) MyGroupBox(this, IDC_GROUP, usedKeys))
{
    // The boxes belong to the dialog, which deletes its children.
    for (int id = IDC_KEY_FIRST; id <= IDC_KEYS_SOFT; ++id)
        new (std::nothrow) TCheckBox(this, id, m_pGroup);
}

void TKboardParm::SetupWindow()
{
    TGenericForm::SetupWindow();
    for (int key = 0; key < KEY_MASK_KEYS; ++key)
        ::CheckDlgButton(HWindow, IDC_KEY_FIRST + key, KeyBit(*m_pMask, key) ? BST_CHECKED : BST_UNCHECKED);
    // Group boxes start cleared even when all their keys are set, because CanClose would add the
    // whole group for a checked one.
    for (const KeyGroup& g : kGroups)
        ::CheckDlgButton(HWindow, g.boxId, BST_UNCHECKED);
}

bool TKboardParm::CanClose()
{
    // Built from the boxes alone, so earlier bits do not survive. Keys 1 and 3 checked give 0x5.
    uint32_t mask = 0;
    for (int key = 0; key < KEY_MASK_KEYS; ++key) {
        if (::IsDlgButtonChecked(HWindow, IDC_KEY_FIRST + key) == BST_CHECKED)
            mask |= 1u << key;
    }
    // A checked group box gives its whole group, even keys cleared after it.
    for (const KeyGroup& g : kGroups) {
        if (::IsDlgButtonChecked(HWindow, g.boxId) == BST_CHECKED)
            mask |= g.bits;
    }
    *m_pMask = mask;
    return true;
}
