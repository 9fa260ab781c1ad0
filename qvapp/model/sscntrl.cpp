// The entry control: a block's fields read, set and checked through the table
// that governs it, the change tables, completeness and exits.
#include "model/sscntrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/page.h"
#include "model/state.h"
#include "record/qvvlsfld.h"

namespace {

// Reads, sets and checks a block's fields through a table of descriptor rows that say how a field
// is shown and what it accepts. A control ties a block to its table and must be initialised first.
// Setting a field stores the value, notes exits whose target is not there yet, runs the field's
// change table, and rechecks the block if asked. A change table may set further fields or give the
// block its own copy of the table. Waiting exits are filled later, when their name is resolved.
// Tables end at a row with an empty name, so an index is proved by walking up to it.
bool ValidIndex(const EntryControl* pControl, int i)
{
    if (pControl->table == nullptr || i < 0)
        return false;
    for (int n = 0; n <= i; ++n) {
        if (pControl->table[n].Name[0] == '\0')
            return false;
    }
    return true;
}

bool IsQuoted(const char* text)
{
    return text[0] == '\'' || text[0] == '"';
}

SymbolTypeFilter FilterOf(const VerifyField& d)
{
    return SymbolTypeFilter{d.Allowed1, d.Allowed2, d.AddStructs, d.StructNum};
}

// The second mask takes the types from 32 up, so a type's bit there is its number less 32; the
// first mask stays empty.
SymbolTypeFilter BlocksOnly()
{
    return SymbolTypeFilter{0, 1u << (TYPE_POWERBLOCK - 32), 0, 0};
}

// Gives the size that storing and checking a constant both use, so that a text is checked against
// the same room it is stored in. Strings take their declared size; other types get at least 8
// bytes, so a 2-byte type still gets 8.
int ConstantBufferSize(const VerifyField& d)
{
    if (d.ScalarType == TYPE_STRING)
        return d.StrSize;
    int size = d.ScalarType == TYPE_DATESTRING ? DATE_TEXT_SIZE : TypeByteSize(d.ScalarType);
    return size < 8 ? 8 : size;
}

// Turns a choice counted from 1 into the stored word; RadioFromStored is the inverse. With a
// negative NumRadioInArray choice 3 is stored as 2. Otherwise the base is taken off too: with base
// -1 choice 1 is stored as 1.
int16_t RadioToStored(const VerifyField& d, int choice)
{
    if (d.NumRadioInArray < 0)
        return static_cast<int16_t>(choice - 1);
    return static_cast<int16_t>(choice - 1 - d.RadioCheckBase);
}

int RadioFromStored(const VerifyField& d, int16_t stored)
{
    // A negative word reads as the first choice. Choice 0, which a text without digits gives, is
    // stored as -1 and so comes back as 1.
    if (d.NumRadioInArray < 0)
        return stored < 0 ? 1 : stored + 1;
    return stored + 1 + d.RadioCheckBase;
}

// Stores a reference text: the symbol it names (one more reference), else the
// text kept for later. The previous content is given back first.
bool StoreReference(SymbolRef* pSlot, const char* text, const SymbolTypeFilter& filter, TProgram* pProgram)
{
    // The text is needed again after the slot is emptied, so the caller must not pass the slot's
    // own kept text.
    SymbolRef parsed{};
    ParseSymbolRef(text, &parsed, filter, nullptr, pProgram);
    EmptySlot(pSlot, true, pProgram);
    if (parsed.SymbolPtr != 0) {
        *pSlot = parsed;
        AdjustSymbolRefCount(pSlot, 1, pProgram);
        return true;
    }
    // A parse that found no symbol may still hold parts, which would leak if they were not
    // released here.
    ReleaseSymbolRefParts(&parsed);
    // An empty text is a success that leaves the slot empty. Any other text fails only if it
    // cannot be kept, and by then the old content is gone.
    return text[0] == '\0' || KeepSlotText(pSlot, text, pProgram);
}

// Converts the text into a new value buffer first, so that a refused text
// leaves the slot as it was.
bool StoreConstant(SymbolRef* pSlot, const VerifyField& d, const char* text, TProgram* pProgram)
{
    const int size = ConstantBufferSize(d);
    // At least one byte is asked for, because an allocation of zero bytes may return null and
    // would look like a lack of memory.
    QvCPtr<void> buffer(ModelCalloc(size > 0 ? size : 1, 1));
    if (buffer == nullptr)
        return false;
    if (ParseConstant(text, buffer.get(), d.ScalarType, size, true) != 0)
        return false;
    // From here on the old value is gone, so nothing that can refuse the text may be moved below
    // this line.
    EmptySlot(pSlot, true, pProgram);
    return SetSlotConstant(pSlot, std::move(buffer), d.ScalarType, pProgram);
}

// Steps shared by setting an entry and applying its default; the filter is
// the one references are looked up with.
bool SetEntryField(SymbolRef* pSlot, const VerifyField& d, const char* text, const SymbolTypeFilter& filter,
                   TProgram* pProgram)
{
    // A quote decides for fields that take either form: 'abc' goes on to be stored as a constant,
    // while abc is looked up as a symbol.
    if (d.FieldRepresentation == REPR_REFERENCE_OR_TEXT ||
        (d.FieldRepresentation == REPR_REFERENCE_OR_CONSTANT && !IsQuoted(text)))
        return StoreReference(pSlot, text, filter, pProgram);
    if (d.FieldRepresentation == REPR_REFERENCE_OR_CONSTANT || d.FieldRepresentation == REPR_CONSTANT)
        return StoreConstant(pSlot, d, text, pProgram);
    return false;
}

// Reuses the slot's buffer when there is one, so a buffer put in a list slot must hold
// LIST_VALUE_SIZE bytes. Longer texts are cut to fit with their terminator.
bool SetListField(SymbolRef* pSlot, const char* text, TProgram* pProgram)
{
    char* buffer = static_cast<char*>(SlotConstant(pSlot));
    if (buffer == nullptr) {
        QvCPtr<void> fresh(ModelCalloc(LIST_VALUE_SIZE, 1));
        // The plain pointer is taken before ownership moves to the slot; the copy at the end
        // writes through it.
        buffer = static_cast<char*>(fresh.get());
        if (buffer == nullptr || !SetSlotConstant(pSlot, std::move(fresh), 0, pProgram))
            return false;
    }
    lstrcpynA(buffer, text, LIST_VALUE_SIZE);
    return true;
}

// The text of a slot field by its kind.
void SlotText(const VerifyField& d, SymbolRef* pSlot, char* text, int size, TProgram* pProgram)
{
    // Set first, so that the early returns below leave an empty text and not what the caller's
    // buffer held.
    text[0] = '\0';
    // List fields come first because their text is a constant of type 0 and needs no formatting.
    if (d.UIElement == UI_LIST_FIELD) {
        if (const char* value = static_cast<const char*>(SlotConstant(pSlot)))
            lstrcpynA(text, value, size);
        return;
    }
    if (pSlot->SymbolPtr != 0) {
        FormatSymbolRef(text, size, pSlot, pProgram);
        return;
    }
    const void* value = SlotConstant(pSlot);
    if (value == nullptr)
        return;
    if (pSlot->ConstType == 0) {
        // A name that named nothing yet reads back as typed, in every
        // representation, so that it can be set again unchanged.
        lstrcpynA(text, static_cast<const char*>(value), size);
        return;
    }
    if (FormatConstant(text, size, value, pSlot->ConstType) == 0 || d.FieldRepresentation != REPR_REFERENCE_OR_TEXT)
        return;
    // A sheet keeps a reference-or-text field's value in the field's own
    // type, a voice item's number as its text: read no further than that
    // type holds.
    const int held = GetDataTypeSize(pSlot->ConstType, pProgram);
    // The count given to lstrcpynA includes the terminator, hence the one added: a type of 8 bytes
    // gives 9, so at most 8 characters are read. An unknown size, or one that does not fit the
    // caller's buffer, falls back to that buffer's size.
    lstrcpynA(text, static_cast<const char*>(value), held > 0 && held < size ? held + 1 : size);
}

// A constant is enough here, whereas an exit in CheckBlockComplete needs a symbol.
bool SlotHasValue(const SymbolRef* pSlot)
{
    return pSlot->SymbolPtr != 0 || pSlot->ConstPtr != 0;
}

TProgram* ProgramOf(const EntryControl* pControl)
{
    return pControl->program;
}

ZelHandleType BlockHandle(PowerBlockData* pBlock, TProgram* pProgram)
{
    return MakeHandle(pBlock, ZelHandleKind::BlockData, pProgram);
}

// The result of the check is dropped; what remains of it is the JustGotosLeft mark it may write in
// the block.
void Recheck(PowerBlockData* pBlock, TProgram* pProgram)
{
    UpdateBlockFieldStates(pBlock);
    CheckBlockComplete(pBlock, pProgram);
}

void ShowRefusal(HWND hWindow, int code, const VerifyField& d, const char* text)
{
    ShowEntryRefusal(hWindow, code, d.Name, text);
}

bool AskNewName(HWND hWindow, const VerifyField& d, const char* text)
{
    std::string message = std::string(GetModelMessage(ZEL_E_BLOCK_NOT_YET)) + "\n Field: " + d.Name +
                          " PowerBlock: " + text;
    return MessageBoxA(hWindow, message.c_str(), "", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Returns 0 in each case, so a check can report and fail in one statement. Without a window the
// refusal is silent.
int Refuse(HWND hWindow, int code, const VerifyField& d, const char* text)
{
    if (hWindow != nullptr)
        ShowRefusal(hWindow, code, d, text);
    return 0;
}

// Label buffers that change tables give exits of a block's own table are
// registered, so that the release of the table frees exactly those.
char* OwnLabelBuffer(VerifyField& t, TProgram* pProgram)
{
    char* label = const_cast<char*>(t.GotoStrs);
    // A registered label is already the row's own buffer and can be written again. An unregistered
    // one may belong to a shared table, so it is copied, not written.
    if (label != nullptr && FindHandle(label) != 0)
        return label;
    QvCPtr<char> owner(static_cast<char*>(ModelCalloc(EXIT_LABEL_SIZE, 1)));
    char* buffer = owner.get();
    // If the buffer cannot be registered, the row keeps its old label; FreeOwnVerifyTable finds
    // the buffers it must free by their registration.
    if (buffer == nullptr || AdoptHandle(owner, ZelHandleKind::Buffer, pProgram) == 0)
        return nullptr;
    if (label != nullptr)
        lstrcpynA(buffer, label, EXIT_LABEL_SIZE);
    t.GotoStrs = buffer;
    return buffer;
}

// An action's descriptor changes go to the block's own table; a changed exit
// tells the designer when the control notifies.
class EntryTarget final : public GrayTarget {
public:
    EntryTarget(EntryControl* pControl, int target) : m_pControl(pControl), m_target(target) {}

    // Writes into the block's own table, which must therefore exist before this object is used;
    // ApplyChangeAction makes sure of it.
    char* LabelBuffer() override { return OwnLabelBuffer(m_pControl->block->Tab[m_target], ProgramOf(m_pControl)); }

    void ExitsChanged() override
    {
        TProgram* pProgram = ProgramOf(m_pControl);
        if (m_pControl->notify)
            NotifyBlockFieldsChanged(pProgram, BlockHandle(m_pControl->block, pProgram));
        // Set even when notices are off, so the owner of the control can still see that exits
        // changed. InitEntryControl sets it back to 0.
        m_pControl->changed = 1;
    }

private:
    EntryControl* m_pControl;
    int m_target;
};

int ApplyChangeAction(EntryControl* pControl, int i, const GrayTabAction& action)
{
    const int target = action.Target;
    if (!ValidIndex(pControl, target))
        return 0;
    // For these kinds the action also carries a value for the target; a null value or "^" leaves
    // the target's value alone.
    if ((action.Kind == 1 || action.Kind == 2 || action.Kind == 3 || action.Kind == 5) &&
        action.Value != nullptr && std::strcmp(action.Value, "^") != 0) {
        // Setting the target runs the target's own change table in turn, so one change can spread
        // over several fields. Tables must not be written so that they keep firing each other in a
        // ring.
        if (!SetEntryText(pControl, target, action.Value))
            return 0;
    }
    if (!GrayActionChangesDescriptor(action))
        return 1;
    // The control may now point at a different table than the one the target was first checked
    // against, so the index is checked once more.
    if (!MakeOwnVerifyTable(pControl) || !ValidIndex(pControl, target))
        return 0;
    // The field that fired reads as text whatever its kind.
    char text[REF_TEXT_LIMIT + 1] = "";
    GetEntryText(pControl, i, text, sizeof text);
    EntryTarget site(pControl, target);
    const GrayApplied applied = ApplyGrayProperties(pControl->block->Tab[target], action,
                                                    GrayFiring{&pControl->table[i], text}, ProgramOf(pControl), site);
    return applied.noMemory ? 0 : 1;
}

bool NumberMatches(const GrayTabCondition& row, int value)
{
    // A row without a value equals nothing, so it matches only as CHANGE_DIFFERENT. The value is
    // read with atoi, which takes a text without digits as 0.
    const bool equal = row.Value != nullptr && std::atoi(row.Value) == value;
    return row.Op != CHANGE_DIFFERENT ? equal : !equal;
}

}  // namespace

// With no table given, the one that governs the block is used. The control owns neither block nor
// table, so both must outlive it.
void InitEntryControl(EntryControl* pControl, PowerBlockData* pBlock, int notify, const VerifyField* pTable,
                      int recheck, TProgram* pProgram)
{
    pControl->block = pBlock;
    pControl->program = pProgram;
    pControl->table = pTable != nullptr ? pTable : GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    pControl->notify = notify;
    pControl->recheck = recheck;
    pControl->changed = 0;
}

// The -1 for an unknown name can be passed straight on: ValidIndex refuses negative indexes, so
// the ByName functions need no test of their own.
int FindEntryIndex(const EntryControl* pControl, const char* name)
{
    return pControl->table != nullptr && name != nullptr ? FindEntryIndex(pControl->table, name) : -1;
}

int SetEntryValue(EntryControl* pControl, int i, const EntryValue& value)
{
    if (!ValidIndex(pControl, i))
        return 0;
    const VerifyField& d = pControl->table[i];
    TProgram* pProgram = ProgramOf(pControl);
    PowerBlockData* pBlock = pControl->block;
    if (d.UIElement == UI_CHECK_BOX || d.UIElement == UI_RADIO_GROUP) {
        // Check boxes and radio groups live in a 16-bit word of the block, the other kinds in a
        // symbol slot.
        int16_t* word = FieldWord(pBlock, d);
        if (word == nullptr)
            return 0;
        *word = d.UIElement == UI_CHECK_BOX ? static_cast<int16_t>(value.number != 0 ? d.RadioCheckBase : 0)
                                 : RadioToStored(d, value.number);
    } else {
        SymbolRef* pSlot = FieldSlot(pBlock, d);
        if (pSlot == nullptr || value.text == nullptr)
            return 0;
        // Looks names up among all types, not through the field's own filter. Whether the type
        // suits the field is judged by VerifyEntryValue, which a caller must run separately.
        const bool done = d.UIElement == UI_LIST_FIELD ? SetListField(pSlot, value.text, pProgram)
                                           : SetEntryField(pSlot, d, value.text, AllTypesFilter(), pProgram);
        if (!done)
            return 0;
        // An exit that still keeps its text named no symbol. Noting it lets ResolveGotosByName
        // find the block later without a walk over the whole tree.
        if (d.GotoStrs != nullptr && SlotKeptText(pSlot) != nullptr)
            NoteWaitingGotos(pBlock, pProgram);
    }
    // Runs after the value is stored, since the table reads the field back to choose its row. A
    // failure in the table neither undoes the value nor changes the result.
    if (d.GrayTab != nullptr)
        RunFieldChangeTable(pControl, i);
    // Comes last, so that the check sees the fields the change table has set as well.
    if (pControl->recheck)
        Recheck(pBlock, pProgram);
    return 1;
}

int SetEntryValueByName(EntryControl* pControl, const char* name, const EntryValue& value)
{
    return SetEntryValue(pControl, FindEntryIndex(pControl, name), value);
}

int SetEntryText(EntryControl* pControl, int i, const char* text)
{
    if (!ValidIndex(pControl, i) || text == nullptr)
        return 0;
    const VerifyField& d = pControl->table[i];
    // These kinds take a number, so "1" switches a check box on, and a text without digits counts
    // as 0 and switches it off.
    if (d.UIElement == UI_CHECK_BOX || d.UIElement == UI_RADIO_GROUP)
        return SetEntryValue(pControl, i, EntryValue{std::atoi(text), nullptr});
    return SetEntryValue(pControl, i, EntryValue{0, text});
}

// Returns 0 for a text that can be set and an error code otherwise. Unlike VerifyEntryValue it
// looks up no symbol and shows no message.
int EntryTextRefusal(EntryControl* pControl, int i, const char* text)
{
    if (!ValidIndex(pControl, i))
        return ZEL_E_MEMBER_NOT_FOUND;
    if (text == nullptr)
        return ZEL_E_NOT_SYMBOL_OR_CONSTANT;
    const VerifyField& d = pControl->table[i];
    if (d.UIElement == 1 || d.UIElement == 2)
        return 0;
    if (IsUnkeptFieldText(text))
        return ZEL_E_TEXT_TAIL;
    if (d.UIElement == 5)
        return 0;
    if (d.FieldRepresentation == 2 || (d.FieldRepresentation == 3 && !IsQuoted(text)))
        return 0;
    // With no buffer the parser only checks. The size is the one StoreConstant would allocate, so
    // a text too long for the field is judged against the same limit.
    if (d.FieldRepresentation == 3 || d.FieldRepresentation == 1)
        return ParseConstant(text, nullptr, d.ScalarType, ConstantBufferSize(d), false);
    return ZEL_E_NOT_SYMBOL_OR_CONSTANT;
}

// Returns the field's storage itself: an int16_t for check boxes and radio groups, a SymbolRef for
// the others, so the caller must know the kind before casting. Only the output that fits the kind
// is written; the other keeps its old content.
void* GetEntryValue(EntryControl* pControl, int i, int* pNumber, char* text, int size)
{
    if (!ValidIndex(pControl, i))
        return nullptr;
    const VerifyField& d = pControl->table[i];
    if (d.UIElement == UI_CHECK_BOX || d.UIElement == UI_RADIO_GROUP) {
        int16_t* word = FieldWord(pControl->block, d);
        // A check box yields its stored word, not 1: with a base of 4 a ticked box reads as 4.
        // Given back to SetEntryText, any non-zero number ticks it again.
        if (word != nullptr && pNumber != nullptr)
            *pNumber = d.UIElement == UI_CHECK_BOX ? *word : RadioFromStored(d, *word);
        return word;
    }
    SymbolRef* pSlot = FieldSlot(pControl->block, d);
    if (pSlot != nullptr && text != nullptr && size > 0)
        SlotText(d, pSlot, text, size, ProgramOf(pControl));
    return pSlot;
}

void* GetEntryValueByName(EntryControl* pControl, const char* name, int* pNumber, char* text, int size)
{
    return GetEntryValue(pControl, FindEntryIndex(pControl, name), pNumber, text, size);
}

// Gives every kind of field as text, numbers in decimal. The text is emptied on failure too,
// except when the size leaves no room for a terminator.
bool GetEntryText(EntryControl* pControl, int i, char* text, int size)
{
    if (size <= 0)
        return false;
    text[0] = '\0';
    if (!ValidIndex(pControl, i))
        return false;
    const VerifyField& d = pControl->table[i];
    if (d.UIElement == UI_CHECK_BOX || d.UIElement == UI_RADIO_GROUP) {
        int number = 0;
        if (GetEntryValue(pControl, i, &number) == nullptr)
            return false;
        std::snprintf(text, size, "%d", number);
        return true;
    }
    return GetEntryValue(pControl, i, nullptr, text, size) != nullptr;
}

// Returns 1 if the text may be set and 0 if it is refused. It stores nothing, and a null text
// passes.
int VerifyEntryValue(EntryControl* pControl, int i, const char* text, HWND hWindow)
{
    if (!ValidIndex(pControl, i))
        return 0;
    if (text == nullptr)
        return 1;
    const VerifyField& d = pControl->table[i];
    TProgram* pProgram = ProgramOf(pControl);
    if (d.UIElement != UI_CHECK_BOX && d.UIElement != UI_RADIO_GROUP && IsUnkeptFieldText(text))
        return Refuse(hWindow, ZEL_E_TEXT_TAIL, d, text);
    // Quoted text can only be a constant, so it is refused where the field takes none. A constant
    // field is parsed even when the text is empty.
    if (IsQuoted(text) || d.FieldRepresentation == REPR_CONSTANT) {
        if (d.FieldRepresentation != REPR_CONSTANT && d.FieldRepresentation != REPR_REFERENCE_OR_CONSTANT)
            return Refuse(hWindow, ZEL_E_NOT_SYMBOL, d, text);
        const int code = ParseConstant(text, nullptr, d.ScalarType, ConstantBufferSize(d), false);
        return code == 0 ? 1 : Refuse(hWindow, code, d, text);
    }
    // A blank reference is accepted here; whether the field may stay blank is decided by
    // CheckBlockComplete.
    if (text[0] == '\0')
        return 1;
    SymbolRef parsed{};
    // The look-up is only a probe: no reference is counted, and the parts it made are released at
    // once.
    ParseSymbolRef(text, &parsed, FilterOf(d), nullptr, pProgram);
    const bool found = parsed.SymbolPtr != 0;
    ReleaseSymbolRefParts(&parsed);
    if (found)
        return 1;
    const int code = CheckNewSymbolName(text, 30, '_', pProgram, nullptr);
    // Either the name is free and could be created, or it exists but did not pass the field's
    // filter. Both are refused unless the field may be wrong for now; then the user is asked, and
    // without a window the answer is no.
    if (code == 0 || code == ZEL_E_NAME_IN_USE) {
        if (!d.CanFieldBeWrong)
            return Refuse(hWindow, ZEL_E_NO_SUCH_VARIABLE, d, text);
        return hWindow != nullptr && AskNewName(hWindow, d, text) ? 1 : 0;
    }
    return Refuse(hWindow, code, d, text);
}

int VerifyEntryByName(EntryControl* pControl, const char* name, const char* text, HWND hWindow)
{
    return VerifyEntryValue(pControl, FindEntryIndex(pControl, name), text, hWindow);
}

void ShowEntryRefusal(HWND hWindow, int code, const char* fieldName, const char* text)
{
    // Null texts become empty ones, because adding a null pointer to a std::string is undefined.
    std::string message = std::string(GetModelMessage(code)) + "\n Field: " + (fieldName != nullptr ? fieldName : "") +
                          " Value: " + (text != nullptr ? text : "");
    MessageBoxA(hWindow, message.c_str(), "", MB_OK | MB_ICONSTOP);
}

// Writes the defaults straight into the block. Change tables are not run and completeness is not
// checked, so a caller that needs them runs ExecuteChangeTables afterwards.
int ApplyFieldDefaults(EntryControl* pControl)
{
    if (pControl->table == nullptr)
        return 1;
    TProgram* pProgram = ProgramOf(pControl);
    for (int i = 0; pControl->table[i].Name[0] != '\0'; ++i) {
        const VerifyField& d = pControl->table[i];
        if (d.InitValue == nullptr)
            continue;
        if (d.UIElement == UI_CHECK_BOX || d.UIElement == UI_RADIO_GROUP) {
            int16_t* word = FieldWord(pControl->block, d);
            if (word == nullptr)
                continue;
            // A radio default does not go through RadioToStored. When NumRadioInArray is not
            // negative, the number is stored as it stands: "2" stores 2.
            const int number = std::atoi(d.InitValue);
            if (d.UIElement == UI_CHECK_BOX)
                *word = static_cast<int16_t>(number != 0 ? d.RadioCheckBase : 0);
            else
                *word = static_cast<int16_t>(d.NumRadioInArray < 0 ? number - d.RadioCheckBase : number);
            continue;
        }
        SymbolRef* pSlot = FieldSlot(pControl->block, d);
        if (pSlot == nullptr)
            continue;
        const bool done = d.UIElement == UI_LIST_FIELD ? SetListField(pSlot, d.InitValue, pProgram)
                                                       : SetEntryField(pSlot, d, d.InitValue, FilterOf(d), pProgram);
        // A quoted default that cannot be stored is passed over and the loop goes on, except in
        // list and reference-or-text fields. Other failures end the run, and defaults already
        // applied stay.
        if (!done &&
            (d.UIElement == UI_LIST_FIELD || d.FieldRepresentation == REPR_REFERENCE_OR_TEXT || !IsQuoted(d.InitValue)))
            return 0;  // only memory can make these fail
        if (d.GotoStrs != nullptr && SlotKeptText(pSlot) != nullptr)
            NoteWaitingGotos(pControl->block, pProgram);
    }
    return 1;
}

int ExecuteChangeTables(EntryControl* pControl)
{
    const int recheck = pControl->recheck;
    // Switched off for the loop, so that the block is checked once at the end and not after each
    // field. The caller's setting is put back on the failure paths too.
    pControl->recheck = 0;
    int result = 1;
    if (pControl->table == nullptr) {
        result = 0;
    } else {
        for (int i = 0; pControl->table[i].Name[0] != '\0'; ++i) {
            // The loop reads the table through the control on each pass, because this call may
            // have replaced it by the block's own copy.
            if (!RunFieldChangeTable(pControl, i)) {
                result = 0;
                break;
            }
        }
        if (result && recheck)
            Recheck(pControl->block, ProgramOf(pControl));
    }
    pControl->recheck = recheck;
    return result;
}

// Fires at most one row, the first that matches. Returns 1 if the actions succeeded or there was
// nothing to do, and 0 for a bad index or a failed action.
int RunFieldChangeTable(EntryControl* pControl, int i)
{
    if (!ValidIndex(pControl, i))
        return 0;
    const auto* rows = static_cast<const GrayTabCondition*>(pControl->table[i].GrayTab);
    if (rows == nullptr)
        return 1;
    const VerifyField& d = pControl->table[i];
    const GrayTabCondition* fired = nullptr;
    if (d.UIElement == UI_CHECK_BOX || d.UIElement == UI_RADIO_GROUP) {
        int value = 0;
        GetEntryValue(pControl, i, &value);
        for (const GrayTabCondition* row = rows; row->Op != CHANGE_END && fired == nullptr; ++row) {
            if (NumberMatches(*row, value))
                fired = row;
        }
    } else if (d.UIElement == UI_LIST_FIELD) {
        char text[LIST_VALUE_SIZE];
        GetEntryText(pControl, i, text, sizeof text);
        const GrayTabCondition* row = rows;
        // CHANGE_OTHERWISE ends the scan, so it belongs last in a list field's rows: those after
        // it are not reached.
        for (; row->Op != CHANGE_END && row->Op != CHANGE_OTHERWISE; ++row) {
            const bool equal = row->Value != nullptr && std::strcmp(text, row->Value) == 0;
            if (row->Op != CHANGE_DIFFERENT ? equal : !equal) {
                fired = row;
                break;
            }
        }
        if (fired == nullptr && row->Op == CHANGE_OTHERWISE)
            fired = row;
    } else {
        char text[REF_TEXT_LIMIT + 1];
        GetEntryText(pControl, i, text, sizeof text);
        // For the remaining kinds the rows test only whether the field is blank: a row with value
        // "1" fires on an empty field, one with "0" on a filled field.
        const int empty = text[0] == '\0' ? 1 : 0;
        for (const GrayTabCondition* row = rows; row->Op != CHANGE_END && fired == nullptr; ++row) {
            if (NumberMatches(*row, empty))
                fired = row;
        }
    }
    if (fired == nullptr)
        return 1;
    // An action may replace the control's table by the block's own copy;
    // the rows stay those of the table that fired.
    for (const GrayTabAction* action = fired->Actions; action != nullptr && action->Target != -1; ++action) {
        // Stops at the first action that fails. What earlier actions changed stays, and the
        // recheck below is skipped.
        if (!ApplyChangeAction(pControl, i, *action))
            return 0;
    }
    if (pControl->recheck)
        Recheck(pControl->block, ProgramOf(pControl));
    return 1;
}

int MakeOwnVerifyTable(EntryControl* pControl)
{
    // The block's own table governs it; the shared tables are never written.
    if (pControl->block->Tab != nullptr) {
        pControl->table = pControl->block->Tab;
        return 1;
    }
    if (pControl->table == nullptr)
        return 0;
    // The count leaves out the closing row, so one more is allocated and copied; without it a walk
    // over the copy would run past its end.
    const int n = CountVerifyFields(pControl->table);
    VerifyField* copy = static_cast<VerifyField*>(ModelMalloc((n + 1) * sizeof(VerifyField)));
    if (copy == nullptr)
        return 0;
    // Copies the rows but not what they point to: change tables and labels are still shared with
    // the source table.
    std::memcpy(copy, pControl->table, (n + 1) * sizeof(VerifyField));
    // A page's exits are labelled by their own names: the copy's by its own.
    for (int i = 0; i < n; ++i) {
        // Compares addresses, not texts: only a label that is the row's own name is moved over to
        // the copy.
        if (pControl->table[i].GotoStrs == pControl->table[i].Name)
            copy[i].GotoStrs = copy[i].Name;
    }
    pControl->block->Tab = copy;
    pControl->table = copy;
    return 1;
}

char* OwnExitLabelBuffer(VerifyField& row, TProgram* pProgram)
{
    return OwnLabelBuffer(row, pProgram);
}

// A control that still points at this table must be initialised again before further use.
void FreeOwnVerifyTable(PowerBlockData* pBlock)
{
    if (pBlock->Tab == nullptr)
        return;
    for (int i = 0; pBlock->Tab[i].Name[0] != '\0'; ++i) {
        const char* label = pBlock->Tab[i].GotoStrs;
        // Only registered labels are freed. The rest are shared with the source table or are the
        // row's own name.
        if (label != nullptr && FindHandle(label) != 0) {
            // The handle goes first, so that it cannot lead to memory already freed.
            ReleaseHandle(label);
            std::free(const_cast<char*>(label));
        }
    }
    std::free(pBlock->Tab);
    pBlock->Tab = nullptr;
}

void UpdateBlockFieldStates(PowerBlockData*) {}

// Returns 1 while something is missing, or when the block has no table, and 0 once the required
// exits all lead somewhere. Only blocks of type 3 have JustGotosLeft worked out here; for the
// others the value already in the block is used.
int CheckBlockComplete(PowerBlockData* pBlock, TProgram* pProgram)
{
    UpdateBlockFieldStates(pBlock);
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    // Declared outside the branch because the exit loop at the end may still read it through
    // table.
    VerifyField record[32];
    if (pBlock->FuncType == 3 && GetTypeVerifyTable(3) != nullptr) {
        // The record block: its menu and message settings are needed only
        // when their switch is on.
        const VerifyField* typeTable = GetTypeVerifyTable(3);
        const int n = CountVerifyFields(typeTable);
        // Leaves room for the closing row: 31 fields and their end fill the 32 places.
        if (n < 32) {
            // The rows are adjusted for this one block, so a copy is changed and the shared type
            // table stays as it is.
            std::memcpy(record, typeTable, (n + 1) * sizeof(VerifyField));
            EntryControl control;
            InitEntryControl(&control, pBlock, 0, record, 0, pProgram);
            int supervised = 0;
            GetEntryValueByName(&control, "Menu Supervision", &supervised);
            char sentence[REF_TEXT_LIMIT + 1] = "";
            SymbolRef* pSentence =
                static_cast<SymbolRef*>(GetEntryValueByName(&control, "Msg Voice Sentence", nullptr));
            const bool refers = pSentence != nullptr && pSentence->SymbolPtr != 0;
            (void)sentence;
            for (const char* name : {"File Parameters", "Menu Parameters", "Menu Voice Sent", "Max No Answer",
                                     "Max Wrong Answer", "Max Menu Answered"}) {
                const int k = FindEntryIndex(record, name);
                if (k >= 0)
                    record[k].CanFieldBeBlank = supervised ? 0 : 1;
            }
            const int message = FindEntryIndex(record, "Message Parameters");
            if (message >= 0)
                record[message].CanFieldBeBlank = refers ? 0 : 1;
            // Assumes that only exits are left to fill; the loop takes it back at the first
            // required entry field without a value.
            pBlock->JustGotosLeft = 1;
            for (int k = 0; k < n; ++k) {
                const VerifyField& d = record[k];
                if (d.UIElement != UI_ENTRY_FIELD || d.GotoStrs != nullptr || d.CanFieldBeBlank)
                    continue;
                SymbolRef* pSlot = FieldSlot(pBlock, d);
                if (pSlot == nullptr || !SlotHasValue(pSlot)) {
                    pBlock->JustGotosLeft = 0;
                    break;
                }
            }
            table = record;
        }
    }
    if (pBlock->JustGotosLeft == 0 || table == nullptr)
        return 1;
    for (int k = 0; table[k].Name[0] != '\0'; ++k) {
        const VerifyField& d = table[k];
        if (d.GotoStrs == nullptr || d.CanFieldBeBlank)
            continue;
        SymbolRef* pSlot = FieldSlot(pBlock, d);
        // A kept name is not enough: an exit whose target does not exist yet counts as missing.
        if (pSlot == nullptr || pSlot->SymbolPtr == 0)
            return 1;
    }
    return 0;
}

// Returns -1 only if the block has no such exit. A null, empty or unknown name leaves the exit
// empty and still returns 0; unlike SetEntryValue, this does not keep the name for later.
int ConnectExit(const char* name, int n, PowerBlockData* pBlock, TProgram* pProgram)
{
    const VerifyField* exit = GetExitField(GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), n);
    SymbolRef* pSlot = exit != nullptr ? FieldSlot(pBlock, *exit) : nullptr;
    if (pSlot == nullptr)
        return -1;
    // The target it led to before gives its reference back.
    EmptySlot(pSlot, true, pProgram);
    SymbolRef parsed{};
    ParseSymbolRef(name != nullptr ? name : "", &parsed, BlocksOnly(), nullptr, pProgram);
    if (parsed.SymbolPtr != 0) {
        *pSlot = parsed;
        AdjustSymbolRefCount(pSlot, 1, pProgram);
    } else {
        ReleaseSymbolRefParts(&parsed);
    }
    return 0;
}

void DisconnectExit(PowerBlockData* pBlock, int n, TProgram* pProgram)
{
    // The mask has one bit for each of the first 16 exits: clearing exit 3 turns 0x000F into
    // 0x0007. Later exits have no bit, so the shift is kept within range.
    if (n >= 0 && n < 16)
        pBlock->LineMask = static_cast<uint16_t>(pBlock->LineMask & ~(1u << n));
    const VerifyField* exit = GetExitField(GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), n);
    SymbolRef* pSlot = exit != nullptr ? FieldSlot(pBlock, *exit) : nullptr;
    if (pSlot == nullptr)
        return;
    // Read before the slot is emptied, since the target's type decides whether a reference is
    // given back.
    Symbol* pTarget = SlotSymbol(pSlot);
    EmptySlot(pSlot, pTarget != nullptr && pTarget->Type == TYPE_POWERBLOCK, pProgram);
}

// Maps a missing block's name to the blocks with an exit that waits for it. Handles are kept
// instead of pointers, so a block that is gone by then is dropped when its handle no longer
// resolves.
struct WaitingGotoIndex {
    std::unordered_map<std::string, std::vector<ZelHandleType>> blocks;
};

namespace {

// Records one block as waiting for the name; false when memory ran out.
bool RecordWaiting(TProgram* pProgram, const char* name, PowerBlockData* pBlock)
{
    // The index, its map and the list may each run out of memory; that becomes a false result,
    // which callers answer by setting m_bWaitingGotosLost.
    try {
        const ZelHandleType handle = BlockHandle(pBlock, pProgram);
        if (handle == 0)
            return false;
        if (pProgram->m_pWaitingGotos == nullptr)
            pProgram->m_pWaitingGotos = new WaitingGotoIndex;
        std::vector<ZelHandleType>& waiting = pProgram->m_pWaitingGotos->blocks[name];
        // A block set again in a row is recorded once; other repeats are
        // dropped when the name comes.
        if (waiting.empty() || waiting.back() != handle)
            waiting.push_back(handle);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Resolves the block's exits that keep `name`; records those that keep another
// name (the walk over every block rebuilds the records this way).
void ResolveBlockGotos(PowerBlockData* pBlock, const char* name, TProgram* pProgram, bool record)
{
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    bool changed = false;
    for (int k = 0; table != nullptr && table[k].Name[0] != '\0'; ++k) {
        if (table[k].GotoStrs == nullptr)
            continue;
        SymbolRef* pSlot = FieldSlot(pBlock, table[k]);
        const char* kept = pSlot != nullptr ? SlotKeptText(pSlot) : nullptr;
        if (kept == nullptr)
            continue;
        // Compared again even for recorded blocks, because the exit may have been set to something
        // else since. Such an old record then does nothing.
        if (std::strcmp(kept, name) != 0) {
            if (record && kept[0] != '\0' && !RecordWaiting(pProgram, kept, pBlock))
                pProgram->m_bWaitingGotosLost = 1;
            continue;
        }
        // Kept text holds no counted reference, so none is given back. The name is parsed after
        // this and must not be the slot's own text.
        EmptySlot(pSlot, false, pProgram);
        SymbolRef parsed{};
        ParseSymbolRef(name, &parsed, BlocksOnly(), nullptr, pProgram);
        if (parsed.SymbolPtr != 0) {
            *pSlot = parsed;
            AdjustSymbolRefCount(pSlot, 1, pProgram);
        } else {
            ReleaseSymbolRefParts(&parsed);
        }
        changed = true;
    }
    // One notice is sent for the block, however many of its exits were resolved.
    if (changed)
        NotifyBlockChanged(pProgram, BlockHandle(pBlock, pProgram));
}

}  // namespace

// Records all of the block's exits that keep a name, not just the one that was set. Once a record
// has been lost it does nothing, since the next resolve looks at every block anyway.
void NoteWaitingGotos(PowerBlockData* pBlock, TProgram* pProgram)
{
    if (pProgram == nullptr || pBlock == nullptr || pProgram->m_bWaitingGotosLost)
        return;
    const VerifyField* table = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    for (int k = 0; table != nullptr && table[k].Name[0] != '\0'; ++k) {
        if (table[k].GotoStrs == nullptr)
            continue;
        SymbolRef* pSlot = FieldSlot(pBlock, table[k]);
        const char* kept = pSlot != nullptr ? SlotKeptText(pSlot) : nullptr;
        if (kept != nullptr && kept[0] != '\0' && !RecordWaiting(pProgram, kept, pBlock)) {
            pProgram->m_bWaitingGotosLost = 1;
            return;
        }
    }
}

// Drops the records only; the exits still keep their names. The lost mark is cleared too, so
// unless the blocks are walked again, those exits are no longer found by name.
void ForgetWaitingGotos(TProgram* pProgram)
{
    delete pProgram->m_pWaitingGotos;
    pProgram->m_pWaitingGotos = nullptr;
    pProgram->m_bWaitingGotosLost = 0;
}

// Call this once the named block exists, as the exits are resolved by looking the name up again.
void ResolveGotosByName(Symbol* root, const char* name, TProgram* pProgram)
{
    if (pProgram->m_bWaitingGotosLost) {
        // Some waiting exit went unrecorded: every block is looked at, and
        // the records are made again on the way.
        ForgetWaitingGotos(pProgram);
        // If recording fails again during this walk, the lost mark is set anew and the next call
        // walks every block once more.
        ForEachSymbolNode(root, [&](Symbol* p) {
            if (PowerBlockData* pBlock = p->Deleted ? nullptr : BlockOfSymbol(p))
                ResolveBlockGotos(pBlock, name, pProgram, true);
        });
        return;
    }
    if (pProgram->m_pWaitingGotos == nullptr)
        return;
    auto found = pProgram->m_pWaitingGotos->blocks.find(name);
    if (found == pProgram->m_pWaitingGotos->blocks.end())
        return;
    // The list is taken out of the index before any block is touched, so the work below does not
    // depend on an entry that may change.
    std::vector<ZelHandleType> handles = std::move(found->second);
    pProgram->m_pWaitingGotos->blocks.erase(found);
    std::sort(handles.begin(), handles.end());
    // Removes the repeats that RecordWaiting lets through: 7, 3, 7 is sorted to 3, 7, 7 and cut to
    // 3, 7.
    handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
    // In the order of the block tree, as a walk over every block would go.
    std::vector<PowerBlockData*> waiting;
    for (ZelHandleType handle : handles) {
        if (auto* pBlock = static_cast<PowerBlockData*>(ResolveHandle(handle, ZelHandleKind::BlockData)))
            waiting.push_back(pBlock);
    }
    std::sort(waiting.begin(), waiting.end(),
              [](const PowerBlockData* a, const PowerBlockData* b) { return lstrcmpA(a->Name, b->Name) < 0; });
    // Nothing is recorded on this path, because the other names a block waits for are still in the
    // index.
    for (PowerBlockData* pBlock : waiting)
        ResolveBlockGotos(pBlock, name, pProgram, false);
}
