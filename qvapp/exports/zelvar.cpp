// The exports of variables, symbols and voice sentences: picking, adding,
// deleting, referencing and describing variables, giving them values, listing
// symbols by type, renaming voice and fax items, and reading and building the
// components of voice sentences.
#include "zelapi.h"

#include <owl/window.h>

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/guard.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/state.h"
#include "model/varpick.h"
#include "model/vsent.h"
#include "record/qvvlsfld.h"

// Handles, names and plain C records come in from the caller, are resolved or parsed into model
// symbols, and go back out as codes, handles or filled records. Exports that call into the model
// wrap their whole body in a function-level try, so a failure ends as an ordinary return value
// instead of an exception crossing the C boundary. Helpers in the unnamed namespace do the shared
// work: resolving handles, working out offsets, copying callers' voice chains and keeping page
// parameter tables in step with symbols. A parameter's page is looked up before its symbol is
// deleted or renamed, and the table is changed only once that has succeeded.
static_assert(offsetof(ZelVariableInfo, Text) == 4, "text after the first four bytes");

namespace {

// A string holds 2 to 1000 characters, as the variable dialogs take it; a
// variable of any other type is one element of its type's own size. 0, or
// the model code of the refusal.
int VariableShapeRefusal(int type, int size, TProgram* pProgram)
{
    // The type is tested before the size, so an unknown type with a bad size is reported as an
    // unknown type.
    if (LocateSymbolTree(type, pProgram) == nullptr)
        return ZEL_E_NO_DATA_TYPE;
    // For strings the size is a length: 2 and 1000 pass, 1 and 1001 do not. For other types it has
    // to be exactly 1, so an integer given its byte size of 4 is refused.
    if (type == TYPE_STRING)
        return size >= 2 && size <= 1000 ? 0 : ZEL_E_SIZE_RANGE;
    return size == 1 ? 0 : ZEL_E_OUT_OF_RANGE;
}

// A restriction/permission list's value: its id and the count kept with it.
const int RES_PERM_VALUE_SIZE = 8;
// An item's or variable's name added without the name check.
const int ADDED_NAME_LIMIT = 30;

// One record and one text buffer serve both ZelGetVariableInfo exports. What a caller receives
// points here and is overwritten by the next description, so it has to be copied out if it is to
// be kept.
ZelVariableInfo s_info;
char s_infoText[REF_TEXT_LIMIT * 2];

// The cast fits only because the same kind is asked of ResolveHandle; a new helper of this sort
// must keep the two in step. Callers check for null before using the result.
Symbol* SymbolOf(ZelHandleType h) { return static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol)); }
SymbolRef* RefOf(ZelHandleType h) { return static_cast<SymbolRef*>(ResolveHandle(h, ZelHandleKind::SymbolRef)); }

// A reference parsed from a text, whose parts go when it goes.
struct ParsedRef {
    // Zeroed first, because the outcome of the parse is not kept: users of ParsedRef look at
    // ref.SymbolPtr to learn whether a symbol was found.
    SymbolRef ref = {};
    ParsedRef(const char* text, TProgram* pProgram) { ParseSymbolRef(text, &ref, AllTypesFilter(), nullptr, pProgram); }
    ~ParsedRef() { ReleaseSymbolRefParts(&ref); }
    // A copy would hold the same parts, and both destructors would release them.
    ParsedRef(const ParsedRef&) = delete;
    ParsedRef& operator=(const ParsedRef&) = delete;
};

// The element a constant index names (1 for none or a variable index); 0
// when the index lies outside the array.
int ElementOf(const SymbolRef* pRef, const Symbol* pSymbol)
{
    const SymbolRef* pIndex = RefOf(pRef->ArrayIndex);
    if (pIndex == nullptr || pIndex->SymbolPtr != 0)
        return 1;
    const void* p = ResolveHandle(pIndex->ConstPtr, ZelHandleKind::Buffer);
    if (p == nullptr)
        return 1;
    double n = 0;
    // The constant sits in an untyped buffer, so its bytes are copied into a variable of the
    // matching type. All four numeric types end up as a double, which lets one range check serve
    // them.
    switch (pIndex->ConstType) {
    case TYPE_SMALLINTEGER: { int16_t v; std::memcpy(&v, p, 2); n = v; break; }
    case TYPE_INTEGER: { int32_t v; std::memcpy(&v, p, 4); n = v; break; }
    case TYPE_SMALLNUMBER: { float v; std::memcpy(&v, p, 4); n = v; break; }
    case TYPE_NUMBER: std::memcpy(&n, p, 8); break;
    default: return 1;
    }
    // An ArraySize of 0 counts as one element. With 5 elements, index 5 is accepted, while 0, 0.5,
    // 5.5 and 6 give 0. The check comes before the cut to an integer, so 2.9 names element 2.
    if (n < 1 || n > (pSymbol->ArraySize > 0 ? pSymbol->ArraySize : 1))
        return 0;
    return static_cast<int>(n);
}

// Bytes from the start of the symbol's value to what the reference names
// (element, then member); -1 when the element or member does not exist.
int OffsetOf(const SymbolRef* pRef, const Symbol* pSymbol, const char* text, TProgram* pProgram)
{
    // The text must be the one FormatSymbolRef made for this same reference, since the member is
    // found by the name after its first dot. Example: element 3 of a structure of 8 bytes, with a
    // member 4 bytes in, gives (3 - 1) * 8 + 4 = 20.
    int element = ElementOf(pRef, pSymbol);
    if (element == 0)
        return -1;
    int offset = (element - 1) * GetSymbolValueSize(pSymbol, pProgram);
    if (pRef->StructMemNum == 0)
        return offset;
    const char* dot = std::strchr(text, '.');
    int member = dot != nullptr ? GetMemberOffset(FindStructTypeById(pSymbol->Type, pProgram), dot + 1, nullptr,
                                                  pProgram)
                                : -1;
    return member < 0 ? -1 : offset + member;
}

const ZelVariableInfo* DescribeRef(SymbolRef* pRef, TProgram* pProgram)
{
    // Cleared before anything is looked up, so nothing from an earlier description remains. Text
    // is then pointed at the shared buffer, which means later edits of that buffer show through
    // the record.
    s_info = ZelVariableInfo{};
    s_infoText[0] = '\0';
    s_info.Text = s_infoText;
    Symbol* pSymbol = SymbolOf(pRef->SymbolPtr);
    if (pSymbol != nullptr) {
        // The text is formatted before the offset is worked out because OffsetOf reads the member
        // name from it.
        FormatSymbolRef(s_infoText, sizeof s_infoText, pRef, pProgram);
        int size = 0;
        s_info.Type = static_cast<int16_t>(GetSymbolRefType(pRef, &size, pProgram));
        s_info.Size = static_cast<int16_t>(size);
        int offset = OffsetOf(pRef, pSymbol, s_infoText, pProgram);
        if (offset < 0)
            return nullptr;
        // A symbol that has not been given a value yet is still described; Value and ValueOffset
        // then stay 0. ValueOffset counts from the start of the whole value, as the handle stands
        // for the block and not for the element.
        if (pSymbol->Variable != nullptr) {
            // A value the model already hands out (a block's data) keeps
            // its one handle.
            const ZelHandleType known = FindHandle(pSymbol->Variable);
            s_info.Value = known != 0 ? known : MakeHandle(pSymbol->Variable, ZelHandleKind::Buffer, pProgram);
            s_info.ValueOffset = static_cast<uint32_t>(offset);
        }
        s_info.RefCnt = pSymbol->RefCnt;
        return &s_info;
    }
    // Reached when the reference names no symbol that resolves, so it is described as a constant.
    // With neither a symbol nor a constant there is nothing to describe, and the result is null.
    const void* pConst = ResolveHandle(pRef->ConstPtr, ZelHandleKind::Buffer);
    if (pConst == nullptr)
        return nullptr;
    // A constant without a type, or one that cannot be formatted, is taken as text. lstrcpynA cuts
    // it to the buffer and terminates it.
    if (pRef->ConstType == 0 || FormatConstant(s_infoText, sizeof s_infoText, pConst, pRef->ConstType) < 0)
        lstrcpynA(s_infoText, static_cast<const char*>(pConst), sizeof s_infoText);
    s_info.Type = pRef->ConstType;
    // -1 in both Size and RefCnt marks a constant, which has no declared size and no count of its
    // own.
    s_info.Size = -1;
    s_info.RefCnt = -1;
    return &s_info;
}

int DeleteMapped(Symbol* pSymbol, int force, TProgram* pProgram)
{
    // A symbol already marked deleted can still be reached through its handle, so it is reported
    // as not found instead of being deleted twice.
    if (pSymbol == nullptr || pSymbol->Deleted)
        return RESULT_NOT_FOUND;
    // Blocks and pages go only with what releases their records and what
    // stands on them.
    if (pSymbol->Type == TYPE_POWERBLOCK || pSymbol->Type == TYPE_PAGE || pSymbol->Type == TYPE_VERIFY_PAGE)
        return RESULT_PROTECTED;
    // Asked while the symbol is still live. After a successful deletion the entry to remove is
    // named by what follows the first '$' of the symbol's name, so "P1$RATE" takes RATE out of the
    // table of its page. The name is read after DeleteSymbol, which therefore has to leave the
    // node readable. A refused deletion leaves the table alone.
    Symbol* pPage = PageOfParameter(pSymbol, pProgram);
    switch (pProgram->DeleteSymbol(pSymbol, force != 0, false)) {
    case 0:
        if (pPage != nullptr)
            RemoveParameterSymbol(pPage, std::strchr(pSymbol->Name, '$') + 1, pProgram);
        return RESULT_OK;
    case ZEL_E_CANT_DELETE: return RESULT_PROTECTED;
    case ZEL_E_IN_USE: return RESULT_REFERENCED;
    default: return RESULT_NOT_FOUND;
    }
}

// Live symbols of a type 0..63, children before their node.
void ForEachLive(short type, const std::function<void(Symbol*)>& f)
{
    TProgram* pProgram = GetCurrentProgram();
    // The range is checked here because the type comes straight from an export's caller and is
    // then used to pick a root.
    if (pProgram == nullptr || type < 0 || type >= SYMBOL_TREE_COUNT)
        return;
    ForEachSymbolNode(*pProgram->GetTypeRoot(type), [&](Symbol* p) {
        if (!p->Deleted)
            f(p);
    });
}

// The live restriction/permission list symbol of a handle, or null.
Symbol* ResPermListOf(ZelHandleType h)
{
    // Deleted symbols and those of another type count as no symbol, so the two exports that use
    // this never read a foreign value as an id and a count.
    Symbol* p = SymbolOf(h);
    return p != nullptr && !p->Deleted && p->Type == TYPE_RES_PERM_LIST ? p : nullptr;
}

// The live voice sentence of a handle, or null.
Symbol* SentenceOf(ZelHandleType h)
{
    Symbol* p = SymbolOf(h);
    return p != nullptr && p->Type == TYPE_VOICE_SENTENCE && !p->Deleted ? p : nullptr;
}

// The sentence and its component at the index for the component exports.
int FindComponent(ZelHandleType hSentence, int index, VoiceComponent** ppComponent)
{
    // The missing program is told apart from a missing sentence or index, and is reported first.
    if (GetCurrentProgram() == nullptr)
        return RESULT_NO_PROGRAM;
    *ppComponent = VoiceComponentAt(SentenceOf(hSentence), index);
    // Callers test the result as a truth value and go on only when it is 0, so RESULT_OK has to
    // stay 0 and the component is non-null whenever they continue.
    return *ppComponent != nullptr ? RESULT_OK : RESULT_NOT_FOUND;
}

// A caller's fixed 128-byte text field as a terminated text, whether or not
// the caller ended it.
struct FieldText {
    char text[VOICE_TEXT_SIZE + 1];
    explicit FieldText(const char (&field)[VOICE_TEXT_SIZE])
    {
        // Exactly the field's 128 bytes are copied, never up to a terminator, because a full field
        // may have none. The extra byte in text holds the terminator for that case.
        std::memcpy(text, field, sizeof field);
        text[VOICE_TEXT_SIZE] = '\0';
    }
};

// The model's own items for a caller's item list, linked to the component;
// false when an item is refused or memory runs out.
bool CopyItems(VoiceComponent* pComponent, const ZelVoiceItemRecord* pRecord, TProgram* pProgram)
{
    for (; pRecord != nullptr; pRecord = pRecord->Next) {
        VoiceItem* pItem = NewVoiceItem(pProgram);
        if (pItem == nullptr)
            return false;
        // Linked before it is filled, so an item whose text or variable is refused already belongs
        // to the component and is freed with the chain by CopySegments.
        AppendVoiceItem(pComponent, pItem);
        const FieldText item(pRecord->Item);
        if (pRecord->ItemVar ? !SetVoiceItemVariable(pItem, item.text, pProgram)
                             : !SetVoiceItemText(pItem, item.text, pProgram))
            return false;
    }
    return true;
}

// Whether a text of the caller's chain could not be saved as it is: a
// comment, a path text or an item text that ends in "~,".
bool HoldsUnkeptText(const ZelVoiceSegmentRecord* pRecord)
{
    for (; pRecord != nullptr; pRecord = pRecord->Next) {
        // A path or item that names a variable is skipped: its field holds a reference, not text
        // to be saved as it stands.
        if (IsUnkeptFieldText(pRecord->Comment) ||
            (!pRecord->PathVar && IsUnkeptFieldText(FieldText(pRecord->Path).text)))
            return true;
        for (const ZelVoiceItemRecord* pItem = pRecord->Items; pItem != nullptr; pItem = pItem->Next) {
            if (!pItem->ItemVar && IsUnkeptFieldText(FieldText(pItem->Item).text))
                return true;
        }
    }
    return false;
}

// The model's own chain for a caller's segment records: every record, item
// and text copied, nothing of the caller's kept. Null when a segment is
// refused or memory runs out; what was copied so far is freed again.
VoiceComponent* CopySegments(const ZelVoiceSegmentRecord* pRecord, TProgram* pProgram)
{
    VoiceComponent* pFirst = nullptr;
    VoiceComponent* pLast = nullptr;
    for (; pRecord != nullptr; pRecord = pRecord->Next) {
        VoiceComponent* pComponent = NewVoiceComponent(pRecord->Type, pRecord->Media, pProgram);
        if (pComponent == nullptr)
            break;
        // The component joins the chain before its path, comment and items are set, so that
        // freeing from pFirst also reaches a half-filled last segment. Next holds a handle, not a
        // pointer, which is why the component is looked up with FindHandle.
        if (pLast == nullptr)
            pFirst = pComponent;
        else
            pLast->Next = FindHandle(pComponent);
        pLast = pComponent;
        const FieldText path(pRecord->Path);
        const bool pathSet = pRecord->PathVar ? SetVoiceComponentPathVariable(pComponent, path.text, pProgram)
                                              : SetVoiceComponentPath(pComponent, path.text, pProgram);
        if (!pathSet || !SetVoiceComponentComment(pComponent, pRecord->Comment, pProgram) ||
            !CopyItems(pComponent, pRecord->Items, pProgram))
            break;
    }
    // The loop runs out of records only when every segment was copied; each failure breaks off
    // with pRecord still set. An empty list also gives null, so a caller that reads null as
    // failure must pass at least one record, as ZelAddSymbol does.
    if (pRecord == nullptr)
        return pFirst;
    FreeVoiceComponents(pFirst, pProgram);
    return nullptr;
}

// A copy of the caller's data for a new symbol's value; false when the type
// has no known size for it or memory runs out.
bool CopyValue(Symbol* pSymbol, const void* data, TProgram* pProgram)
{
    // No data is not a failure: the symbol is simply left without a value.
    if (data == nullptr)
        return true;
    // A sentence's value is a linked chain that a flat copy cannot reproduce. ZelAddSymbol copies
    // it through CopySegments and passes null here instead.
    if (pSymbol->Type == TYPE_VOICE_SENTENCE)
        return false;
    // A restriction/permission list has a fixed value of two 32-bit numbers, the layout
    // ZelGetResPermSymbol reads back. For other types the caller's data must hold at least
    // GetSymbolValueSize bytes, as that many are read.
    int size = pSymbol->Type == TYPE_RES_PERM_LIST ? RES_PERM_VALUE_SIZE : GetSymbolValueSize(pSymbol, pProgram);
    if (size <= 0)
        return false;
    void* pValue = ModelMalloc(static_cast<size_t>(size));
    if (pValue == nullptr)
        return false;
    std::memcpy(pValue, data, static_cast<size_t>(size));
    pSymbol->Variable = pValue;
    return true;
}

// A new page parameter takes its place in its page's table; when the page
// refuses it, the symbol goes again.
int JoinPageTable(Symbol* pSymbol, TProgram* pProgram)
{
    // Both adding exports pass every new symbol through here, whether or not it is a page
    // parameter, so a code other than 0 means that the symbol no longer stands and must not be
    // used.
    const int code = AddParameterSymbol(pSymbol, pProgram);
    if (code != 0)
        pProgram->DeleteSymbol(pSymbol, true, false);
    return code;
}

// A renamed page parameter keeps its entry in its page's table, renamed.
void FollowRename(Symbol* pSymbol, Symbol* pPage, const char* oldName, TProgram* pProgram)
{
    // A null page means the symbol is not a page parameter and has no entry to follow.
    if (pPage == nullptr)
        return;
    PageParmEdit edit{};
    InitPageParmEdit(&edit, pPage);
    // Entries are known by the part after the '$': renaming "P1$OLD" to "P1$NEW" changes entry OLD
    // to NEW. The symbol already carries its new name at this point, so a refusal is shown to the
    // user and not passed back.
    const int code =
        RenamePageParameter(&edit, std::strchr(oldName, '$') + 1, std::strchr(pSymbol->Name, '$') + 1, pProgram);
    if (code != 0)
        ShowModelMessage(code);
}

}  // namespace

extern "C" {

ZelHandleType __cdecl ZelSelectVariable(const char* text, int kind, LONG mask0, LONG mask1, HWND hWnd)
try {
    // The alias goes however the picker ends.
    std::unique_ptr<TWindow> window(hWnd != nullptr ? new TWindow(hWnd) : nullptr);
    TWindow* pWindow = window.get();
    SymbolTypeFilter filter = {};
    int16_t wholeArray = 0, minNumber = 0;
    // -1 and 16 are compared as whole values before the bits are looked at. With -1 the caller's
    // two masks are used unchanged; the mask arguments are ignored for every other kind.
    if (kind == -1) {
        filter = SymbolTypeFilter{static_cast<uint32_t>(mask0), static_cast<uint32_t>(mask1), -1, 0};
    } else if (kind == 16) {
        filter = SymbolTypeFilter{0xFFFFFFFEu, 0xFFFFF4F1u, -1, 0};
        wholeArray = 2;
        minNumber = -1;
    } else {
        // The bits add up. Kind 3 gives mask0 0x100040 | 0x3e = 0x10007E, and kind 7 adds 4 in
        // mask1. The first bit may assign instead of adding because the filter starts at zero.
        if (kind & 1)
            filter.mask0 = 0x100040;  // strings and date strings
        if (kind & 2)
            filter.mask0 |= 0x3e;     // character to *NUMBER
        if (kind & 8)
            filter.mask0 |= 0x180000; // date numbers and date strings
        filter.mask1 = (kind & 4) ? 4u : 0u;  // PowerBlocks
    }
    TProgram* pProgram = GetCurrentProgram();
    ZelHandleType h = 0;
    if (pProgram != nullptr)
        h = pProgram->SelectVariable(&filter, text, pWindow, wholeArray, minNumber);
    return h;
} catch (...) {
    return ExportFailed(0);
}

void __cdecl ZelDefineVariableCommand(void)
try {
    // Opened with no filter, no starting text and no parent window. Whatever is picked is dropped,
    // as the command has nobody to return it to.
    if (TProgram* pProgram = GetCurrentProgram())
        pProgram->SelectVariable(nullptr, nullptr, nullptr);
} catch (...) {
    ExportFailed();
}

int __cdecl ZelAddVariable(const char* name, int type, int size, int scope, int deletable, int invisible)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    // Refused as the variable dialogs refuse them: the size is kept in 16
    // bits and a value is allocated by it.
    if (const int refusal = VariableShapeRefusal(type, size, pProgram)) {
        ShowModelMessage(refusal);
        return RESULT_REFUSED;
    }
    Symbol* pSymbol = nullptr;
    // AddSymbol fills pSymbol through the reference, so the pointer is used only after code 0.
    // Joining the page table may still fail, and its code then goes through the same mapping
    // below.
    int code = pProgram->AddSymbol(pSymbol, name, type, size, deletable, invisible, scope, false);
    if (code == 0)
        code = JoinPageTable(pSymbol, pProgram);
    switch (code) {
    case 0: return RESULT_OK;
    case ZEL_E_STRUCT_EXISTS:
    case ZEL_E_NAME_IN_USE:
    case ZEL_E_CUSTOM_EXISTS: return RESULT_NAME_TAKEN;
    case ZEL_E_RESERVED_NAME: return RESULT_RESERVED;
    case ZEL_E_NO_MEMORY: return RESULT_NO_MEMORY;
    default: return RESULT_REFUSED;
    }
} catch (...) {
    return ExportCodeFailed(RESULT_NO_MEMORY, RESULT_REFUSED);
}

int __cdecl ZelSetupVariable(const char* name, const char* value)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr || value == nullptr)
        return 0;
    // Refused before anything is parsed or allocated, so the variable is untouched and the user
    // sees why.
    if (IsUnkeptFieldText(value)) {
        ShowModelMessage(ZEL_E_TEXT_TAIL);
        return 0;
    }
    ParsedRef parsed(name, pProgram);
    Symbol* pSymbol = SymbolOf(parsed.ref.SymbolPtr);
    if (pSymbol == nullptr)
        return 0;
    int size = 0;
    int type = GetSymbolRefType(&parsed.ref, &size, pProgram);
    // The width is that of the one element or member named, not of the whole variable. A string's
    // is its declared size, any other type's comes from the type alone.
    int width = type == TYPE_STRING ? size : GetDataTypeSize(type, pProgram);
    char text[REF_TEXT_LIMIT * 2];
    FormatSymbolRef(text, sizeof text, &parsed.ref, pProgram);
    int offset = OffsetOf(&parsed.ref, pSymbol, text, pProgram);
    if (type < 0 || width <= 0 || offset < 0)
        return 0;
    // Converted apart first: a bad value leaves the variable as it was.
    std::vector<char> converted(static_cast<size_t>(width) + 8);
    // The vector starts zeroed and the full width is copied later, so bytes that the conversion
    // leaves unwritten reach the variable as zeros.
    if (ParseConstant(value, converted.data(), type, width, true) != 0)
        return 0;
    bool made = false;
    // A first value needs room for the whole array, not just the element being set: 5 elements of
    // 8 bytes take 40 zeroed bytes. The other elements then read as zero.
    if (pSymbol->Variable == nullptr) {
        int elements = pSymbol->ArraySize > 1 ? pSymbol->ArraySize : 1;
        size_t total = static_cast<size_t>(GetSymbolValueSize(pSymbol, pProgram)) * elements;
        pSymbol->Variable = ModelCalloc(total > 0 ? total : 1, 1);
        if (pSymbol->Variable == nullptr)
            return 0;
        made = true;
    }
    // Measured against the block as it really is, since an existing value may be smaller than the
    // declaration says. In a block of 40 bytes a width of 8 fits at offset 32 but not at 36.
    // _msize needs the start of a heap block, so Variable must never point inside one.
    if (static_cast<size_t>(offset) + static_cast<size_t>(width) > _msize(pSymbol->Variable)) {
        // Only a block made by this call is freed, which returns the variable to having no value;
        // a value that was there before stays.
        if (made)
            FreeSymbolValue(pSymbol, pProgram);
        return 0;
    }
    std::memcpy(static_cast<char*>(pSymbol->Variable) + offset, converted.data(), static_cast<size_t>(width));
    return 1;
} catch (...) {
    return ExportFailed(0);
}

BOOL __cdecl ZelAddSymbol(ZelHandleType& hSymbol, const char* name, int type, int size, int scope, int deletable,
                          int invisible, const void* data)
try {
    TProgram* pProgram = GetCurrentProgram();
    // From 1 to 30 characters are accepted. hSymbol is written only on success, so on FALSE the
    // caller's handle keeps its old content.
    if (pProgram == nullptr || name == nullptr || name[0] == '\0' ||
        std::strlen(name) > static_cast<size_t>(ADDED_NAME_LIMIT))
        return FALSE;
    if ((type == TYPE_PAGE || type == TYPE_VERIFY_PAGE) && !PageNameFits(name))
        return FALSE;
    // A sentence's segments are the caller's to free; the model keeps its
    // own copy, made before the symbol so that a refused chain leaves none.
    VoiceComponent* pChain = nullptr;
    if (type == TYPE_VOICE_SENTENCE && data != nullptr) {
        if (HoldsUnkeptText(static_cast<const ZelVoiceSegmentRecord*>(data))) {
            ShowModelMessage(ZEL_E_TEXT_TAIL);
            return FALSE;
        }
        pChain = CopySegments(static_cast<const ZelVoiceSegmentRecord*>(data), pProgram);
        if (pChain == nullptr)
            return FALSE;
        // The chain now stands for the data. Clearing the pointer keeps CopyValue from refusing
        // the sentence.
        data = nullptr;
    }
    Symbol record;
    InitSymbol(&record, name, size, type, deletable, invisible, scope, 0, 0);
    SetSymbolStructFlag(&record, type);
    Symbol* pSymbol = AddSymbolNode(&record, type, 1, pProgram, nullptr);
    // The chain is not attached to any symbol yet, so it has to be freed here.
    if (pSymbol == nullptr) {
        FreeVoiceComponents(pChain, pProgram);
        return FALSE;
    }
    // From here the symbol owns the chain. CopyValue cannot fail for a sentence, as its data is
    // null by now.
    if (pChain != nullptr)
        pSymbol->Variable = pChain;
    if (!CopyValue(pSymbol, data, pProgram)) {
        // The node is already in the tree, so it is marked deleted and the live-symbol lookups
        // pass over it.
        pSymbol->Deleted = 1;
        return FALSE;
    }
    if (JoinPageTable(pSymbol, pProgram) != 0)
        return FALSE;
    hSymbol = HandleOfSymbol(pSymbol, pProgram);
    return TRUE;
} catch (...) {
    return ExportFailed(FALSE);
}

BOOL __cdecl ZelDeleteSymbol(const char* name, int type)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr)
        return TRUE;
    // A block or a page is more than its symbol's value: it goes only
    // through its own export, which lets go of everything naming it.
    if (type == TYPE_POWERBLOCK || type == TYPE_PAGE || type == TYPE_VERIFY_PAGE || type == TYPE_LIBRARY)
        return FALSE;
    // The page is found while the symbol can still be looked up by name. The table entry goes only
    // if the deletion itself returned 0. TRUE is also returned when there is no program, no name
    // or no such symbol, so FALSE tells only that the type has to be deleted another way.
    Symbol* pPage = PageOfParameter(FindSymbol(name, type, pProgram), pProgram);
    if (DeleteSymbolByName(name, type, pProgram) == 0 && pPage != nullptr)
        RemoveParameterSymbol(pPage, std::strchr(name, '$') + 1, pProgram);
    return TRUE;
} catch (...) {
    return ExportFailed(TRUE);
}

ZelHandleType __cdecl ZelFindSymbol(const char* name)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr)
        return 0;
    Symbol* pSymbol = FindSymbolOfTypes(name, AllTypesFilter(), pProgram);
    // Searched over the types of AllTypesFilter, so the name alone decides which symbol comes
    // back; 0 means that none was found.
    return pSymbol != nullptr ? HandleOfSymbol(pSymbol, pProgram) : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelIsNameInUse(const char* name)
try {
    // The model's own code is handed back as it is, not turned into one of the RESULT_ values that
    // other exports use.
    return CheckNewSymbolName(name, REF_TEXT_LIMIT, '_', GetCurrentProgram(), nullptr);
} catch (...) {
    return ReportCaughtException();
}

int __cdecl ZelIsNameUsed(const char*, int) { return 0; }

const char* __cdecl ZelGetSymbolName(ZelHandleType hSymbol)
try {
    // The result is the symbol's own name, not a copy, so it must not be kept across a rename or
    // deletion. A handle that does not resolve gives an empty text, never null.
    Symbol* pSymbol = SymbolOf(hSymbol);
    return pSymbol != nullptr ? pSymbol->Name : "";
} catch (...) {
    return ExportFailed("");
}

int __cdecl ZelGetATypeOfSymbols(ZelHandleType* handles, short type, int capacity)
try {
    int n = 0;
    if (handles == nullptr)
        return 0;
    // The walk goes on after the array is full but writes nothing more. With 7 live symbols and a
    // capacity of 5 the result is 5, so ZelGetTreeSize should be asked first for the number
    // needed.
    ForEachLive(type, [&](Symbol* p) {
        if (n < capacity)
            handles[n++] = HandleOfSymbol(p, GetCurrentProgram());
    });
    return n;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelGetTreeSize(short type)
try {
    int n = 0;
    ForEachLive(type, [&](Symbol*) { ++n; });
    return n;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelGetResPermSymbol(ZelHandleType hSymbol, ZelResPermInfo* info)
try {
    if (GetCurrentProgram() == nullptr)
        return RESULT_NO_PROGRAM;
    const Symbol* pSymbol = ResPermListOf(hSymbol);
    if (pSymbol == nullptr || info == nullptr)
        return RESULT_NOT_FOUND;
    *info = ZelResPermInfo{};
    // The value is two 32-bit numbers, the id first and the count second. A list without a value
    // leaves HasData at 0, which tells it apart from a list whose id and count are both 0.
    if (const auto* pValues = static_cast<const int32_t*>(pSymbol->Variable)) {
        info->ListId = pValues[0];
        info->Count = pValues[1];
        info->HasData = 1;
    }
    info->Number = pSymbol->Scope;
    info->RefCnt = pSymbol->RefCnt;
    info->NotInCode = pSymbol->NotInCode != 0 ? 1 : 0;
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

int __cdecl ZelSetResPermSymbol(ZelHandleType hSymbol, const ZelResPermInfo* info)
try {
    if (GetCurrentProgram() == nullptr)
        return RESULT_NO_PROGRAM;
    Symbol* pSymbol = ResPermListOf(hSymbol);
    if (pSymbol == nullptr || info == nullptr)
        return RESULT_NOT_FOUND;
    // Id and count are written only into a value that already exists; a list added without data
    // gets none here. Number and the reference count are set either way, a negative count becoming
    // 0.
    if (auto* pValues = static_cast<int32_t*>(pSymbol->Variable)) {
        pValues[0] = info->ListId;
        pValues[1] = info->Count;
    }
    pSymbol->Scope = info->Number;
    pSymbol->RefCnt = info->RefCnt > 0 ? info->RefCnt : 0;
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

int __cdecl ZelRenameVoiceFaxItem(ZelHandleType hSymbol, const char* newName)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    Symbol* pSymbol = SymbolOf(hSymbol);
    // Page and old name are both taken before the rename. The name is copied into a string because
    // the symbol's own text changes, and FollowRename needs the old one to find the entry.
    Symbol* pPage = PageOfParameter(pSymbol, pProgram);
    const std::string oldName = pSymbol != nullptr ? pSymbol->Name : "";
    // The item stays on its page, whichever is current: a parameter keeps
    // its entry, renamed.
    int err = pProgram->RenameVoiceFaxItem(pSymbol, newName);
    if (err == 0)
        FollowRename(pSymbol, pPage, oldName.c_str(), pProgram);
    return err == 0 ? RESULT_OK : err == ZEL_E_NO_MEMORY ? RESULT_NO_MEMORY : RESULT_FAILED;
} catch (...) {
    return ExportCodeFailed(RESULT_NO_MEMORY, RESULT_FAILED);
}

int __cdecl ZelIsTextInVSentence(ZelHandleType hSentence, const char* text)
try {
    // A handle that is not a live sentence and a null text both give 0, the same answer as a text
    // that is not there.
    Symbol* pSentence = SentenceOf(hSentence);
    return pSentence != nullptr && text != nullptr && VoiceSentenceHasText(pSentence, text) ? 1 : 0;
} catch (...) {
    return ExportFailed(0);
}

ZelHandleType __cdecl ZelPickVoiceSentence(TWindow* parent, const char* name)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return 0;
    // The carrier works both ways: it brings the named sentence to the picker as the starting
    // choice and carries the chosen one back. If the picker leaves it alone, or none is installed,
    // the handle of the named sentence is returned.
    VarPickCarrier carrier = {};
    carrier.pProgram = pProgram;
    if (name != nullptr && name[0] != '\0')
        carrier.pSentence = FindSymbol(name, TYPE_VOICE_SENTENCE, pProgram);
    if (g_VariableDialogs.RunSentencePick != nullptr)
        g_VariableDialogs.RunSentencePick(parent, &carrier);
    else
        ReportNotAvailable("The voice sentence picker");
    return carrier.pSentence != nullptr ? HandleOfSymbol(carrier.pSentence, pProgram) : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelDefineVoiceSentenceCommand(void)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return 0;
    // The carrier brings only the program to the list; nothing is read back from it, and the
    // result is 0 in every case.
    VarPickCarrier carrier = {};
    carrier.pProgram = pProgram;
    if (g_VariableDialogs.RunItemList != nullptr)
        g_VariableDialogs.RunItemList(pProgram->DialogParent(), "OSTRA_VOICE_FILE", &carrier);
    else
        ReportNotAvailable("The voice file list");
    return 0;
} catch (...) {
    return ExportFailed(0);
}

// A process-wide switch: any value other than 0 turns to 0, and 0 turns to 1.
void __cdecl ZelToggleBackTypes(void) { g_bOfferOldTypes = g_bOfferOldTypes ? 0 : 1; }

int __cdecl ZelAddVoiceSegment(ZelHandleType hSentence, int type, int media, const char* comment)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    Symbol* pSentence = SentenceOf(hSentence);
    if (pSentence == nullptr)
        return RESULT_NOT_FOUND;
    if (IsUnkeptFieldText(comment)) {
        ShowModelMessage(ZEL_E_TEXT_TAIL);
        return RESULT_NOT_FOUND;
    }
    VoiceComponent* pComponent = NewVoiceComponent(type, media, pProgram);
    if (pComponent == nullptr)
        return RESULT_NO_MEMORY;
    // The comment is set while the component is still loose, so on failure it can be freed without
    // the sentence ever having held it.
    if (!SetVoiceComponentComment(pComponent, comment, pProgram)) {
        FreeVoiceComponents(pComponent, pProgram);
        return RESULT_NO_MEMORY;
    }
    AppendVoiceComponent(pSentence, pComponent);
    // Success gives the zero-based index of the new last segment, not RESULT_OK: the third segment
    // returns 2.
    return CountVoiceComponents(pSentence) - 1;
} catch (...) {
    return ExportCodeFailed(RESULT_NO_MEMORY, RESULT_NOT_FOUND);
}

int __cdecl ZelSetVoiceSegmentComment(ZelHandleType hSentence, int index, const char* comment)
try {
    VoiceComponent* pComponent = nullptr;
    // The segment is looked up before the text is checked, so a wrong handle or index returns
    // without showing a message.
    if (int err = FindComponent(hSentence, index, &pComponent))
        return err;
    if (IsUnkeptFieldText(comment)) {
        ShowModelMessage(ZEL_E_TEXT_TAIL);
        return RESULT_NOT_FOUND;
    }
    return SetVoiceComponentComment(pComponent, comment, GetCurrentProgram()) ? RESULT_OK : RESULT_NO_MEMORY;
} catch (...) {
    return ExportCodeFailed(RESULT_NO_MEMORY, RESULT_NOT_FOUND);
}

int __cdecl ZelGetVoiceSegmentCount(ZelHandleType hSentence)
try {
    if (GetCurrentProgram() == nullptr)
        return RESULT_NO_PROGRAM;
    Symbol* pSentence = SentenceOf(hSentence);
    // A live sentence without segments gives 0; only a handle that is no live sentence gives
    // RESULT_NOT_FOUND.
    return pSentence != nullptr ? CountVoiceComponents(pSentence) : RESULT_NOT_FOUND;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

int __cdecl ZelGetVoiceSegment(ZelHandleType hSentence, int index, ZelVoiceSegmentInfo* info)
try {
    VoiceComponent* pComponent = nullptr;
    if (int err = FindComponent(hSentence, index, &pComponent))
        return err;
    if (info == nullptr)
        return RESULT_NOT_FOUND;
    *info = ZelVoiceSegmentInfo{};
    info->Type = pComponent->Type;
    info->Media = pComponent->Media;
    info->ItemCount = static_cast<int16_t>(CountVoiceItems(pComponent));
    // The texts are handed out as pointers, not copied into the record, so they are good only
    // while the segment stays unchanged. A missing comment becomes an empty text, so callers need
    // no null check.
    const char* comment = VoiceComponentComment(pComponent);
    info->Comment = comment != nullptr ? comment : "";
    info->FirstItemText = "";
    // Only the first item is described, and only one of its two forms is filled: a reference
    // handle for a variable, or the text. The handle stands for the reference inside the item
    // itself and so depends on that item staying in place.
    if (VoiceItem* pItem = FirstVoiceItem(pComponent)) {
        info->FirstItemVar = pItem->ItemVar;
        if (pItem->ItemVar)
            info->FirstItemRef = MakeHandle(&pItem->Item.Ref, ZelHandleKind::SymbolRef, GetCurrentProgram());
        else
            info->FirstItemText = pItem->Item.Text;
    }
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

// The live symbol of a handle for the state exports, given the program they
// found current: 0 and the symbol, or the export's code.
static int LiveSymbol(const TProgram* pProgram, ZelHandleType hSymbol, Symbol** ppSymbol)
{
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    Symbol* p = SymbolOf(hSymbol);
    // A deleted symbol may still resolve, so the flag is checked as well as the pointer.
    if (p == nullptr || p->Deleted)
        return RESULT_NOT_FOUND;
    *ppSymbol = p;
    return RESULT_OK;
}

int __cdecl ZelGetSymbolState(ZelHandleType hSymbol, ZelSymbolState* state)
try {
    Symbol* p = nullptr;
    if (int err = LiveSymbol(GetCurrentProgram(), hSymbol, &p))
        return err;
    // The record is written only after all checks have passed; on an error code it keeps what the
    // caller had in it.
    if (state == nullptr)
        return RESULT_NOT_FOUND;
    state->Type = p->Type;
    state->Number = p->Scope;
    state->RefCnt = p->RefCnt;
    state->NotInCode = p->NotInCode != 0 ? 1 : 0;
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

int __cdecl ZelSetSymbolNumber(ZelHandleType hSymbol, int number)
try {
    Symbol* p = nullptr;
    if (int err = LiveSymbol(GetCurrentProgram(), hSymbol, &p))
        return err;
    // Scope is the field that ZelGetSymbolState reports as Number, kept in 16 bits.
    p->Scope = static_cast<int16_t>(number);
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

int __cdecl ZelSetSymbolRefCount(ZelHandleType hSymbol, int refCnt)
try {
    Symbol* p = nullptr;
    if (int err = LiveSymbol(GetCurrentProgram(), hSymbol, &p))
        return err;
    // Held to 0..32767 before the cast: 40000 becomes 32767 where a bare cast would give -25536,
    // and -3 becomes 0.
    p->RefCnt = static_cast<int16_t>(refCnt > 0 ? (refCnt < 0x7FFF ? refCnt : 0x7FFF) : 0);
    return RESULT_OK;
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

}  // extern "C"

// This and the functions below stand outside the extern "C" block because they are overloaded, and
// C linkage allows only one function of a name. A reference that names no symbol goes on as null
// and comes back as RESULT_NOT_FOUND.
int __cdecl ZelDeleteVariable(ZelHandleType hRef, int force)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    const SymbolRef* pRef = RefOf(hRef);
    return DeleteMapped(pRef != nullptr ? SymbolOf(pRef->SymbolPtr) : nullptr, force, pProgram);
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

int __cdecl ZelDeleteVariable(const char* name, int force)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    // The text is parsed as a full reference, but only its symbol is used: an index or member in
    // it does not narrow the deletion, and the whole variable goes.
    ParsedRef parsed(name, pProgram);
    return DeleteMapped(SymbolOf(parsed.ref.SymbolPtr), force, pProgram);
} catch (...) {
    return ExportFailed(RESULT_NOT_FOUND);
}

void __cdecl ZelReferenceVariable(ZelHandleType hRef, int change)
try {
    const SymbolRef* pRef = RefOf(hRef);
    // Any change other than 0 is passed on as 1. That includes -1, which has a meaning of its own
    // only in the overload that takes a name.
    if (pRef != nullptr && pRef->SymbolPtr != 0)
        AdjustSymbolRefCount(pRef, change != 0 ? 1 : 0, GetCurrentProgram());
} catch (...) {
    ExportFailed();
}

void __cdecl ZelReferenceVariable(const char* name, int change)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr)
        return;
    // -1 raises the count of the symbol itself by one, going past AdjustSymbolRefCount. The name
    // is looked up as a plain symbol name here, not parsed as a reference with index or member.
    if (change == -1) {
        if (Symbol* pSymbol = FindSymbolOfTypes(name, AllTypesFilter(), pProgram))
            ++pSymbol->RefCnt;
        return;
    }
    ParsedRef parsed(name, pProgram);
    if (parsed.ref.SymbolPtr != 0)
        AdjustSymbolRefCount(&parsed.ref, change != 0 ? 1 : 0, pProgram);
} catch (...) {
    ExportFailed();
}

const ZelVariableInfo* __cdecl ZelGetVariableInfo(ZelHandleType hRef)
try {
    SymbolRef* pRef = RefOf(hRef);
    return pRef != nullptr ? DescribeRef(pRef, GetCurrentProgram()) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

const ZelVariableInfo* __cdecl ZelGetVariableInfo(const char* name, int strip)
try {
    TProgram* pProgram = GetCurrentProgram();
    if (pProgram == nullptr || name == nullptr)
        return nullptr;
    // The parsed reference ends with this call, yet the result may outlive it: the text lives in
    // the shared buffer, and the value handle stands for the symbol's own data.
    ParsedRef parsed(name, pProgram);
    Symbol* pSymbol = SymbolOf(parsed.ref.SymbolPtr);
    if (pSymbol == nullptr)
        return nullptr;
    const ZelVariableInfo* pInfo = DescribeRef(&parsed.ref, pProgram);
    // With strip set, a symbol of scope 2 loses everything up to the last '$', so "P1$RATE"
    // becomes "RATE". The text is shifted within its own buffer, hence memmove for the overlap and
    // one byte more for the terminator. The record's Text points at that buffer and needs no
    // update.
    if (pInfo != nullptr && strip && pSymbol->Scope == 2) {
        if (const char* dollar = std::strrchr(s_infoText, '$'))
            std::memmove(s_infoText, dollar + 1, std::strlen(dollar + 1) + 1);
    }
    return pInfo;
} catch (...) {
    return ExportFailed(nullptr);
}
