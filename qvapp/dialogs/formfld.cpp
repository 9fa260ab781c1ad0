// The field-table helpers of the table-driven forms.
#include "dialogs/formfld.h"

#include <bwcc/bwcc.h>
#include <owl/window.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/state.h"
#include "model/symbol.h"

namespace {

// Moves values between a record and a form's controls, driven by a table of VerifyField rows that
// ends at a row with an empty Name. Loading formats the record's fields into the controls; on the
// way back ReadEntry supplies the texts that the checks judge and the store converts. The store
// does not look at the results of ParseConstant, so the checks have to pass before it runs. It
// works in two passes: PreparedRow records first collect the buffers and references, then the
// commit pass hands them over to the slots in the record.
enum { TEXT_SIZE = 1024, LIST_TEXT_SIZE = 48 };
enum { ELEMENT_CHECK = 1, ELEMENT_RADIO = 2, ELEMENT_ENTRY = 3, ELEMENT_LIST = 5 };

HWND ControlOf(const VerifyField& row)
{
    // Not for radio rows: their ControlPtr is an array of FormRadioButton, so reading it as a
    // TWindow would yield a meaningless handle.
    const TWindow* p = reinterpret_cast<const TWindow*>(row.ControlPtr);
    return p != nullptr ? p->HWindow : nullptr;
}

const FormRadioButton* ButtonsOf(const VerifyField& row)
{
    return reinterpret_cast<const FormRadioButton*>(row.ControlPtr);
}

HWND ButtonOf(const VerifyField& row, int i)
{
    // The index must be below the row's NumRadioInArray, as nothing here checks it. A missing
    // array or button gives null, which callers treat as not checked.
    const FormRadioButton* p = ButtonsOf(row);
    return p != nullptr && p[i].pControl != nullptr ? p[i].pControl->HWindow : nullptr;
}

// Entries of other representations have no storage these helpers know.
bool IsEntry(const VerifyField& row)
{
    // Representation 1 keeps the value itself at FieldOffset. 2 and 3 keep a SymbolRef slot there:
    // 2 for a variable or the text of a name, 3 for a constant stored with its type.
    return row.UIElement == ELEMENT_ENTRY && row.FieldRepresentation >= 1 && row.FieldRepresentation <= 3;
}

bool IsComboBox(HWND h)
{
    // The class name decides between the CB_ and LB_ messages, since a list row may be bound to
    // either kind of control.
    char name[32] = "";
    GetClassNameA(h, name, sizeof name);
    return lstrcmpiA(name, "ComboBox") == 0;
}

// Line 0 of the entry with the apostrophe put in front of a constant.
void ReadEntry(const VerifyField& row, char* text)
{
    // The caller's text buffer must hold TEXT_SIZE characters. Without a control the length stays
    // 0 and the text comes out empty.
    char line[TEXT_SIZE];
    int length = 0;
    if (HWND h = ControlOf(row)) {
        *reinterpret_cast<WORD*>(line) = static_cast<WORD>(sizeof line - 1);
        // EM_GETLINE takes the buffer size from the first word of the buffer and adds no
        // terminator, so the returned count is needed to end the string.
        length = static_cast<int>(SendMessageA(h, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)));
    }
    // A full line of 1023 characters is cut to 1022, which leaves room for the apostrophe and the
    // terminator: 1 + 1022 + 1 = 1024.
    if (length < 0 || length >= TEXT_SIZE - 1)
        length = length < 0 ? 0 : TEXT_SIZE - 2;
    line[length] = '\0';
    // With representation 1 or 3 a typed 5 becomes '5, so the later steps take it as a constant.
    // Representation 2 stays as typed and is taken as a name unless the user began it with a quote
    // mark.
    if (line[0] != '\0' && (row.FieldRepresentation == 1 || row.FieldRepresentation == 3)) {
        text[0] = '\'';
        lstrcpynA(text + 1, line, TEXT_SIZE - 1);
    } else {
        lstrcpynA(text, line, TEXT_SIZE);
    }
}

bool IsConstantText(const char* text) { return text[0] == '\'' || text[0] == '"'; }

SymbolTypeFilter FilterOf(const VerifyField& row)
{
    return SymbolTypeFilter{row.Allowed1, row.Allowed2, row.AddStructs, row.StructNum};
}

int CheckRange(const VerifyField& row, const char* text)
{
    // The mark in front is no part of the value, so '40000 is judged as 40000.
    const char* body = IsConstantText(text) ? text + 1 : text;
    // A listed SpecialRange replaces the numeric bounds altogether; MinValRange and MaxValRange
    // count just for the remaining codes.
    switch (row.SpecialRange) {
    case 1: return CheckMonthDayYearText(body);
    case 2: return CheckMonthDayText(body);
    case 3: return CheckAlnumText(body);
    case 4: return CheckLettersText(body);
    case 5: return CheckDigitsText(body);
    case 8: return CheckWeekdayText(body);
    case 9: return CheckDayOfMonthText(body);
    case 10: return CheckYearText(body);
    case 11: return CheckPathText(body, false);
    default: break;
    }
    // Relies on the numeric types lying together between TYPE_CHARACTER and TYPE_NUMBER; a type
    // outside that span has no bounds to check.
    if (row.ScalarType < TYPE_CHARACTER || row.ScalarType > TYPE_NUMBER)
        return 0;
    double value = 0;
    const int err = ParseNumberOfType(body, &value, TYPE_NUMBER);
    if (err != 0)
        return err;
    // Both bounds are inclusive: with a MaxValRange of 32767, 32767 passes and 40000 is refused.
    if (value < row.MinValRange || value > row.MaxValRange)
        return ZEL_E_CHAR_RANGE;
    return 0;
}

int CheckConstant(const VerifyField& row, const char* text)
{
    // The null destination and the false flag make this a trial parse; the store calls the same
    // function again with a real destination.
    int err = ParseConstant(text, nullptr, row.ScalarType, row.StrSize, false);
    if (err == 0 && row.NeedItBeInRange)
        err = CheckRange(row, text);
    return err;
}

int CheckReference(const VerifyField& row, const char* text, int* pMissing, TProgram* pProgram)
{
    // Tries the text as an existing variable that fits the row's filter. If that fails, it asks
    // whether the text could at least be a name, which separates a malformed entry from one that
    // names nothing usable.
    SymbolRef ref{};
    ParseSymbolRef(text, &ref, FilterOf(row), nullptr, pProgram);
    if (ref.SymbolPtr != 0) {
        const Symbol* p = SlotSymbol(&ref);
        // Worked out before the release below, because it reads the index held in ref. An array of
        // more than one element named without an index counts as the whole array, which needs a
        // WholeArray of 1 or more.
        const bool wholeArray = p != nullptr && p->ArraySize > 1 && ref.ArrayIndex == 0;
        ReleaseSymbolRefParts(&ref);
        return wholeArray && row.WholeArray < 1 ? ZEL_E_ARRAY_INDEX : 0;
    }
    ReleaseSymbolRefParts(&ref);
    const int err = CheckNewSymbolName(text, 30, '_', pProgram, nullptr);
    // A name already in use is let through here: it exists but did not parse under this row's
    // filter, so it is handled like an unknown name.
    if (err != 0 && err != ZEL_E_NAME_IN_USE)
        return err;
    // ZEL_E_BLOCK_NOT_YET is the one refusal VerifyFormFields lets the user override, so the
    // missing flag is raised even though the user may still answer No.
    if (row.CanFieldBeWrong) {
        *pMissing = 1;
        return ZEL_E_BLOCK_NOT_YET;
    }
    return ZEL_E_NO_SUCH_VARIABLE;
}

// ---- Storing ----

// A buffer whose handle is made; given back unless kept.
struct PreparedBuffer {
    // Handle and pointer are set together or both empty. There is no destructor, so the struct may
    // be copied freely, and assigning an empty one forgets the memory without freeing it; the
    // commit pass uses this to hand a buffer over.
    ZelHandleType handle = 0;
    void* pBuffer = nullptr;

    bool Make(size_t size, TProgram* pProgram)
    {
        QvCPtr<void> block(ModelCalloc(1, size));
        if (block == nullptr)
            return false;
        // The address is taken before AdoptHandle gets hold of the block. When no handle can be
        // made it is cleared again, so that Drop finds nothing to free.
        pBuffer = block.get();
        handle = AdoptHandle(block, ZelHandleKind::Buffer, pProgram);
        if (handle == 0)
            pBuffer = nullptr;
        return handle != 0;
    }
    void Drop()
    {
        // The handle goes first, while its memory still exists. Both members are then cleared, so
        // a second Drop does nothing.
        if (pBuffer != nullptr) {
            ReleaseHandle(pBuffer);
            std::free(pBuffer);
        }
        pBuffer = nullptr;
        handle = 0;
    }
};

// What one row will write, worked out before anything is written so that a
// failing allocation leaves the data area as it was.
struct PreparedRow {
    VerifyField* pRow = nullptr;
    // CLEAR is an empty entry, CONSTANT a value, REFERENCE a variable that was found, and TEXT a
    // name that did not resolve. The kind also tells DropPrepared whether ref still holds parts to
    // release.
    enum Kind { NONE, CLEAR, CONSTANT, REFERENCE, TEXT, LIST } kind = NONE;
    PreparedBuffer buffer;
    SymbolRef ref{};
};

void DropPrepared(std::vector<PreparedRow>& rows)
{
    // The way back for a failed first pass. Rows of kind TEXT have already released their ref in
    // PrepareEntry, so just REFERENCE rows do it here.
    for (PreparedRow& p : rows) {
        p.buffer.Drop();
        if (p.kind == PreparedRow::REFERENCE)
            ReleaseSymbolRefParts(&p.ref);
    }
}

bool PrepareEntry(PreparedRow& p, TProgram* pProgram)
{
    const VerifyField& row = *p.pRow;
    char text[TEXT_SIZE];
    // False comes back from here for one reason, a buffer that could not be made; a text that does
    // not resolve is kept as TEXT instead.
    ReadEntry(row, text);
    if (text[0] == '\0') {
        p.kind = PreparedRow::CLEAR;
        return true;
    }
    // The value goes straight into the record, so there is no buffer to get. CommitEntry reads the
    // control once more for it.
    if (row.FieldRepresentation == 1) {
        p.kind = PreparedRow::CONSTANT;
        return true;
    }
    if (IsConstantText(text)) {
        p.kind = PreparedRow::CONSTANT;
        const int size = row.ScalarType == TYPE_STRING ? row.StrSize : GetDataTypeSize(row.ScalarType, pProgram);
        // A size of 0 or less still gets one byte, so that the slot has a buffer to point to.
        if (!p.buffer.Make(size > 0 ? static_cast<size_t>(size) : 1, pProgram))
            return false;
        ParseConstant(text, p.buffer.pBuffer, row.ScalarType, row.StrSize, true);
        return true;
    }
    p.kind = PreparedRow::REFERENCE;
    ParseSymbolRef(text, &p.ref, FilterOf(row), nullptr, pProgram);
    if (p.ref.SymbolPtr != 0)
        return true;
    // Released before the kind changes to TEXT, because from then on DropPrepared no longer looks
    // at ref.
    ReleaseSymbolRefParts(&p.ref);
    p.kind = PreparedRow::TEXT;
    const size_t length = std::strlen(text);
    // The terminator is stored too: a five-letter name takes 6 bytes.
    if (!p.buffer.Make(length + 1, pProgram))
        return false;
    std::memcpy(p.buffer.pBuffer, text, length + 1);
    return true;
}

void CommitEntry(PreparedRow& p, char* pData, TProgram* pProgram)
{
    const VerifyField& row = *p.pRow;
    char* pField = pData + row.FieldOffset;
    if (row.FieldRepresentation == 1) {
        if (p.kind == PreparedRow::CLEAR) {
            ClearTypedValue(pField, row.ScalarType, pProgram);
        } else {
            char text[TEXT_SIZE];
            // The control must still show what was checked, since PrepareEntry kept no copy of the
            // text for this representation.
            ReadEntry(row, text);
            ParseConstant(text, pField, row.ScalarType, row.StrSize, true);
        }
        return;
    }
    SymbolRef* pSlot = reinterpret_cast<SymbolRef*>(pField);
    // The new reference is taken before the old one goes, so that the same
    // reference stored again keeps its count.
    if (p.kind == PreparedRow::REFERENCE)
        AdjustSymbolRefCount(&p.ref, 1, pProgram);
    // The old content goes in every case. For CLEAR nothing follows, and the slot stays empty.
    EmptySlot(pSlot, true, pProgram);
    switch (p.kind) {
    case PreparedRow::CONSTANT:
        pSlot->ConstPtr = p.buffer.handle;
        // LoadFormFields later formats the constant by this type, so representation 3 has to
        // record it; for representation 2 it is 0 and the buffer is shown as plain text.
        pSlot->ConstType = static_cast<int16_t>(row.FieldRepresentation == 3 ? row.ScalarType : 0);
        break;
    case PreparedRow::TEXT: pSlot->ConstPtr = p.buffer.handle; break;
    case PreparedRow::REFERENCE:
        std::memcpy(pSlot, &p.ref, sizeof *pSlot);
        // The slot now owns the parts of the reference, so the copy here is emptied to keep them
        // from having two owners.
        p.ref = SymbolRef{};
        break;
    default: break;
    }
    // Forgets the buffer without freeing it, because its handle now sits in the slot.
    p.buffer = PreparedBuffer{};
    p.kind = PreparedRow::NONE;
}

void ReadListText(const VerifyField& row, char* text)
{
    // The text stays empty when there is no control, nothing is selected, or the item is too long.
    text[0] = '\0';
    HWND h = ControlOf(row);
    if (h == nullptr)
        return;
    const bool combo = IsComboBox(h);
    const int index = static_cast<int>(SendMessageA(h, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
    if (index < 0)
        return;
    // The length is asked first because the message that fetches the item takes no buffer size. At
    // most 1023 characters and a terminator fit.
    const int length = static_cast<int>(SendMessageA(h, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0));
    if (length < 0 || length >= TEXT_SIZE)
        return;
    char item[TEXT_SIZE] = "";
    SendMessageA(h, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(item));
    // Longer items are cut to 47 characters, the room in the record's list buffer.
    lstrcpynA(text, item, LIST_TEXT_SIZE);
}

void StoreWord(char* pData, const VerifyField& row, int value)
{
    const int16_t v = static_cast<int16_t>(value);
    // Copied bytewise so that FieldOffset need not be aligned. Just the low 16 bits of the value
    // are kept.
    std::memcpy(pData + row.FieldOffset, &v, sizeof v);
}

int16_t ReadWord(const char* pData, const VerifyField& row)
{
    int16_t v;
    std::memcpy(&v, pData + row.FieldOffset, sizeof v);
    return v;
}

}  // namespace

int CheckFormEntries(VerifyField* pFirst, VerifyField** ppFailed, int* pMissing, int* pComplete, TProgram* pProgram)
{
    // A null start is accepted, and so is the end row, which VerifyFormFields passes when the last
    // entry was the one asked about.
    for (VerifyField* p = pFirst; p != nullptr && p->Name[0] != '\0'; ++p) {
        if (p->SkipMe || !IsEntry(*p))
            continue;
        char text[TEXT_SIZE];
        ReadEntry(*p, text);
        // A blank entry is not an error even where blanks are not allowed; it is reported through
        // the two flags.
        if (text[0] == '\0') {
            if (!p->CanFieldBeBlank) {
                *pMissing = 1;
                // A blank that could have held a name not yet known leaves the form complete,
                // though still marked as missing something.
                if (p->FieldRepresentation == 1 || !p->CanFieldBeWrong)
                    *pComplete = 0;
            }
            continue;
        }
        int err;
        if (p->FieldRepresentation == 1)
            err = CheckConstant(*p, text);
        else if (IsConstantText(text))
            err = p->FieldRepresentation == 2 ? ZEL_E_NOT_SYMBOL : CheckConstant(*p, text);
        else
            err = CheckReference(*p, text, pMissing, pProgram);
        if (err != 0) {
            if (ppFailed != nullptr)
                *ppFailed = p;
            return err;
        }
    }
    return 0;
}

bool VerifyFormFields(VerifyField* pTable, int* pMissing, int* pComplete, HWND hOwner, TProgram* pProgram)
{
    *pMissing = 0;
    *pComplete = 1;
    // The flags are set once, ahead of the loop: each pass begins further down the table, and what
    // earlier passes found must survive.
    VerifyField* pStart = pTable;
    for (;;) {
        VerifyField* pFailed = nullptr;
        const int err = CheckFormEntries(pStart, &pFailed, pMissing, pComplete, pProgram);
        if (err == 0 || pFailed == nullptr)
            return true;
        char text[TEXT_SIZE];
        ReadEntry(*pFailed, text);
        char message[TEXT_SIZE + 256];
        // With Yes the check resumes after this row, so the same name is not asked about twice,
        // while another unknown name further down brings its own question. No keeps the form open
        // and leaves the focus alone.
        if (err == ZEL_E_BLOCK_NOT_YET) {
            std::snprintf(message, sizeof message, "%s\n Field: %s PowerBlock: %s", GetModelMessage(err),
                          pFailed->Name, text);
            if (BWCCMessageBox(hOwner, message, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            pStart = pFailed + 1;
            continue;
        }
        std::snprintf(message, sizeof message, "%s\n Field: %s Value: %s", GetModelMessage(err), pFailed->Name, text);
        BWCCMessageBox(hOwner, message, "", MB_OK | MB_ICONSTOP);
        if (HWND h = ControlOf(*pFailed))
            SetFocus(h);
        return false;
    }
}

int StoreFormFields(VerifyField* pTable, void* pData, TProgram* pProgram)
{
    char* pArea = static_cast<char*>(pData);
    std::vector<PreparedRow> prepared;
    HWND hOwner = nullptr;
    bool failed = false;
    // The rows' buffers and records are had before anything is written.
    try {
        for (VerifyField* p = pTable; p->Name[0] != '\0' && !failed; ++p) {
            if (p->SkipMe)
                continue;
            // The first row with a window supplies the parent for the out-of-memory message. Radio
            // rows are passed over because ControlOf cannot read them.
            if (hOwner == nullptr && p->UIElement != ELEMENT_RADIO && ControlOf(*p) != nullptr)
                hOwner = GetParent(ControlOf(*p));
            if (IsEntry(*p) || p->UIElement == ELEMENT_LIST) {
                prepared.emplace_back();
                PreparedRow& row = prepared.back();
                row.pRow = p;
                if (p->UIElement == ELEMENT_LIST) {
                    row.kind = PreparedRow::LIST;
                    const SymbolRef* pSlot = reinterpret_cast<const SymbolRef*>(pArea + p->FieldOffset);
                    // A slot that already has a text buffer keeps it and is overwritten in place
                    // later; only an empty one needs new memory.
                    if (SlotConstant(pSlot) == nullptr && !row.buffer.Make(LIST_TEXT_SIZE, pProgram))
                        failed = true;
                } else if (!PrepareEntry(row, pProgram)) {
                    failed = true;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) {
        // Nothing has been written so far, so giving back what was collected leaves the record as
        // it was.
        DropPrepared(prepared);
        BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        return ZEL_E_NO_MEMORY;
    }
    // Both passes walk the table in the same order and skip the same rows, so one running position
    // is enough to find a row's prepared record.
    size_t next = 0;
    for (VerifyField* p = pTable; p->Name[0] != '\0'; ++p) {
        if (p->SkipMe)
            continue;
        if (p->UIElement == ELEMENT_CHECK) {
            HWND h = ControlOf(*p);
            const bool checked = h != nullptr && SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
            // A checked box stores the row's RadioCheckBase rather than a fixed 1; an unchecked
            // one stores 0.
            StoreWord(pArea, *p, checked ? p->RadioCheckBase : 0);
        } else if (p->UIElement == ELEMENT_RADIO && p->NumRadioInArray > 0) {
            int checked = -1;
            for (int i = 0; i < p->NumRadioInArray && checked < 0; ++i) {
                HWND h = ButtonOf(*p, i);
                if (h != nullptr && SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    checked = i;
            }
            // A value outside the group showed no button; it is not written
            // back as it was read but as the group's first choice.
            const int index = ReadWord(pArea, *p) - p->RadioCheckBase;
            // With base 1 and three buttons, a stored 7 gives index 6, so it becomes 1 when no
            // button is checked. A stored 2 gives index 1, lies inside the group and is left
            // alone.
            if (checked < 0 && (index < 0 || index >= p->NumRadioInArray))
                checked = 0;
            if (checked >= 0)
                StoreWord(pArea, *p, p->RadioCheckBase + checked);
        } else if (next < prepared.size() && prepared[next].pRow == p) {
            PreparedRow& row = prepared[next++];
            if (row.kind == PreparedRow::LIST) {
                SymbolRef* pSlot = reinterpret_cast<SymbolRef*>(pArea + p->FieldOffset);
                if (row.buffer.handle != 0) {
                    pSlot->ConstPtr = row.buffer.handle;
                    row.buffer = PreparedBuffer{};
                }
                char text[TEXT_SIZE];
                ReadListText(*p, text);
                // With nothing selected the text is empty, so the stored text is emptied as well.
                if (char* pText = static_cast<char*>(SlotConstant(pSlot)))
                    lstrcpynA(pText, text, LIST_TEXT_SIZE);
            } else {
                CommitEntry(row, pArea, pProgram);
            }
        }
    }
    return 0;
}

void LoadFormFields(VerifyField* pTable, const void* pData, TProgram* pProgram)
{
    const char* pArea = static_cast<const char*>(pData);
    for (VerifyField* p = pTable; p->Name[0] != '\0'; ++p) {
        if (p->SkipMe)
            continue;
        // Read before the kind of row is known, so FieldOffset must have two readable bytes for
        // each row that is not skipped.
        const int16_t word = ReadWord(pArea, *p);
        if (p->UIElement == ELEMENT_CHECK) {
            // Zero does not clear the box, so the control has to start out unchecked.
            if (word != 0) {
                if (HWND h = ControlOf(*p))
                    SendMessageA(h, BM_SETCHECK, BST_CHECKED, 0);
            }
        } else if (p->UIElement == ELEMENT_RADIO && p->NumRadioInArray > 0) {
            // With base 1 a stored 3 checks the third button. A value outside the group leaves
            // them all unchecked.
            const int index = word - p->RadioCheckBase;
            for (int i = 0; i < p->NumRadioInArray; ++i) {
                if (HWND h = ButtonOf(*p, i))
                    SendMessageA(h, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
            }
        } else if (p->UIElement == ELEMENT_LIST) {
            const SymbolRef* pSlot = reinterpret_cast<const SymbolRef*>(pArea + p->FieldOffset);
            const char* pText = static_cast<const char*>(SlotConstant(pSlot));
            HWND h = ControlOf(*p);
            // The search runs from the top and selects the first item that begins with the stored
            // text, ignoring case.
            if (pText != nullptr && h != nullptr)
                SendMessageA(h, IsComboBox(h) ? CB_SELECTSTRING : LB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(pText));
        } else if (IsEntry(*p)) {
            HWND h = ControlOf(*p);
            if (h == nullptr)
                continue;
            char text[TEXT_SIZE] = "";
            bool show = false;
            bool constant = false;
            if (p->FieldRepresentation == 1) {
                // When formatting fails, show stays false and the control keeps its present text.
                show = constant = FormatConstant(text, sizeof text, pArea + p->FieldOffset, p->ScalarType) == 0;
            } else {
                SymbolRef slot;
                std::memcpy(&slot, pArea + p->FieldOffset, sizeof slot);
                const void* pConst = SlotConstant(&slot);
                // An unresolved name is shown as it was stored. It does not count as a constant,
                // so a leading apostrophe would stay visible.
                if (p->FieldRepresentation == 2 && pConst != nullptr && slot.SymbolPtr == 0) {
                    lstrcpynA(text, static_cast<const char*>(pConst), sizeof text);
                    show = true;
                } else if (slot.SymbolPtr != 0) {
                    FormatSymbolRef(text, sizeof text, &slot, pProgram);
                    show = true;
                } else if (p->FieldRepresentation == 3 && pConst != nullptr) {
                    show = constant = FormatConstant(text, sizeof text, pConst, slot.ConstType) == 0;
                }
            }
            // Takes off the apostrophe that ReadEntry puts on, so '5 appears as 5 and does not
            // gather a second mark at the next store.
            if (show)
                SetWindowTextA(h, constant && text[0] == '\'' ? text + 1 : text);
        }
    }
}
