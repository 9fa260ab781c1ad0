// Key masks of the voice parameter records: one bit per telephone key, the
// text a mask shows as, the working copies a key editor keeps of its
// record's masks, and the key map that edits one of them. The masks of one
// record stay disjoint; the first, the complement, holds every key that no
// other mask has.
#pragma once

#include <cstdint>
#include <string>

#include <owl/control.h>

#include "dialogs/genform.h"

// Bit i of a mask is key i: "1"-"9", "*", "0", "#", "A"-"D", "SK1"-"SK12".
enum {
    KEY_MASK_KEYS = 28,
    KEY_MASK_TEXT_MAX = 57,  // the longest text a mask can have
};
enum : uint32_t {
    KEY_GROUP_DIGITS = 0xFFFu,      // 1-9, *, 0, #
    KEY_GROUP_LETTERS = 0xF000u,    // A-D
    KEY_GROUP_SOFT = 0xFFF0000u,    // SK1-SK12
};

// The keys of a mask as the editors show them: three or more neighbours as a
// range ("1-3"), others listed ("1,2"); "*", "0" and "#" never join a range.
std::string FormatKeyMask(uint32_t mask);

// What the three key editors share: a working copy of every mask (0 the
// complement, 1.. the editable ones), loaded at set-up and written to the
// record on OK only, and the display-only text edit of each. Button 401 + n
// edits mask n.
class TKeyMaskForm : public TGenericForm {
public:
    enum { MAX_EDITABLE = 10 };

    // textIds: the text edit of each mask, complement first.
    TKeyMaskForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, const int* textIds,
                 int editableCount);

    int EditableCount() const { return m_editable; }
    uint32_t Mask(int n) const { return m_masks[n]; }
    uint32_t& MaskRef(int n) { return m_masks[n]; }
    // Every text edit cleared and showing its mask again.
    void ShowMasks();

    bool Complete() const { return m_bComplete; }

protected:
    void CmEditMask(UINT id);

    void* m_pRecord;
    bool m_bComplete = true;

private:
    uint32_t m_masks[MAX_EDITABLE + 1] = {};
    int m_textIds[MAX_EDITABLE + 1] = {};
    int m_editable;

    DECLARE_RESPONSE_TABLE(TKeyMaskForm);
};

// The keys of every editable mask but n; the complement is never part of it.
uint32_t OtherMasksUnion(const TKeyMaskForm& editor, int n);
// Button of mask n: the key map over its working copy, then the masks made
// disjoint again, whether the key map ended with OK or Cancel.
void EditKeyMask(TKeyMaskForm& editor, int n);
// Mask n keeps its keys: the other masks lose them, and the complement is
// every key (and bits 28-31) that no editable mask holds.
void ReconcileKeyMasks(TKeyMaskForm& editor, int n);

// The group box of the key map: each click of one of its 31 check boxes
// asks before taking keys that another mask holds.
class MyGroupBox : public TGroupBox {
public:
    MyGroupBox(TWindow* parent, int id, uint32_t usedKeys);

    void SelectionChanged(int controlId) override;

private:
    bool Checked(int id) const;
    void SetChecked(int id, bool on);
    // The group of box groupId: nothing while it is unchecked, else all its
    // keys checked, after a question when another mask holds one of them.
    void HandleGroup(int groupId, uint32_t bits, const char* question);

    uint32_t m_used;
};

// The key map: a box per key and one per key group over one working mask;
// OK writes the mask, Cancel leaves it.
class TKboardParm : public TGenericForm {
public:
    TKboardParm(TProgram* program, TWindow* parent, const char* name, uint32_t* pMask, uint32_t usedKeys);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    uint32_t* m_pMask;
    MyGroupBox* m_pGroup;
};
