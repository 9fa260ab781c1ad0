// References and typed constants: text to SymbolRef and binary value, and
// back to text.
#include "model/cvtype.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "model/alloc.h"
#include "model/app.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/state.h"

namespace {

// An index constant is converted in place: its buffer holds the digits and
// then the widest number.
const size_t MIN_CONST_BUFFER = 8;

// The buffer needs limit + 1 bytes: a longer text is cut to limit characters and the terminator
// follows them. With limit 140, ParseSymbolRef passes 141 bytes.
void CopyCut(char* buffer, const char* text, size_t limit)
{
    size_t n = std::strlen(text);
    if (n > limit)
        n = limit;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

SymbolRef* IndexOf(const SymbolRef* pRef)
{
    return static_cast<SymbolRef*>(ResolveHandle(pRef->ArrayIndex, ZelHandleKind::SymbolRef));
}

void* ConstOf(const SymbolRef* pRef)
{
    return ResolveHandle(pRef->ConstPtr, ZelHandleKind::Buffer);
}

// The value of an index constant of a numeric type, as a double.
bool ConstantNumber(const void* p, int type, double* pValue)
{
    // A type not listed here, 0 included, returns false and leaves *pValue as it was, so both
    // callers set their double to 0 first.
    switch (type) {
    case TYPE_CHARACTER: *pValue = *static_cast<const int8_t*>(p); return true;
    case TYPE_SMALLINTEGER:
    case TYPE_BOOLEAN: {
        int16_t v;
        std::memcpy(&v, p, 2);
        *pValue = v;
        return true;
    }
    case TYPE_INTEGER:
    case TYPE_RES_PERM_LIST: {
        int32_t v;
        std::memcpy(&v, p, 4);
        *pValue = v;
        return true;
    }
    case TYPE_SMALLNUMBER: {
        float v;
        std::memcpy(&v, p, 4);
        *pValue = v;
        return true;
    }
    case TYPE_NUMBER: std::memcpy(pValue, p, 8); return true;
    }
    return false;
}

// The index reference of "[index]": a numeric variable, or digits kept as a
// constant of the narrowest type that holds them. Null when it is neither.
SymbolRef* ParseIndex(const char* text, TProgram* pProgram)
{
    // The unique_ptr frees the record on each null return below; release() hands it to the caller,
    // who then owns it and its parts.
    std::unique_ptr<SymbolRef> index(new (std::nothrow) SymbolRef());
    if (index == nullptr)
        return nullptr;
    // Character to *NUMBER variables only; no structure variable is a number.
    const SymbolTypeFilter numeric = {0x3Eu, 0, 0, 0};
    // The text between the brackets goes through the same parser as the outer reference. A failed
    // parse leaves no index or constant in the record, so it can still be filled as a constant
    // below.
    ParseSymbolRef(text, index.get(), numeric, nullptr, pProgram);
    if (index->SymbolPtr != 0)
        return index.release();
    if (CheckDigitsText(text) != 0)
        return nullptr;
    size_t size = std::strlen(text) + 1;
    // At least 8 bytes, since the whole of scratch is copied over the digits later: "12" needs 3
    // bytes as text but gets 8.
    QvCPtr<char> constant(static_cast<char*>(ModelCalloc(size > MIN_CONST_BUFFER ? size : MIN_CONST_BUFFER, 1)));
    if (constant == nullptr)
        return nullptr;
    std::strcpy(constant.get(), text);
    char scratch[MIN_CONST_BUFFER] = {};
    int type = GuessNumberType(constant.get(), scratch);
    // From here the buffer holds a binary value and no longer text; ConstType alone tells how to
    // read it. "12" becomes a 2-byte integer, "40000" is past 32767 and becomes a 4-byte one.
    std::memcpy(constant.get(), scratch, MIN_CONST_BUFFER);
    index->ConstPtr = AdoptHandle(constant, ZelHandleKind::Buffer, pProgram);
    if (index->ConstPtr == 0)
        return nullptr;
    // With no type found ConstType stays 0, which ConstantNumber does not know.
    if (type != 0)
        index->ConstType = static_cast<int16_t>(type);
    return index.release();
}

// A null structure gives null, so the result of FindStructTypeById can be passed in unchecked. The
// comparison is case-sensitive.
StructMember* MemberByName(const StructType* pStruct, const char* name)
{
    for (StructMember* m = pStruct != nullptr ? pStruct->FstMem : nullptr; m != nullptr; m = m->Next) {
        if (lstrcmpA(m->Name, name) == 0)
            return m;
    }
    return nullptr;
}

// Only an array takes an index: a symbol without elements to count has no
// text for one either (FormatSymbolRef writes none), so an index on it would
// be lost on the next save.
bool IsArraySymbol(const Symbol* pSymbol)
{
    return pSymbol->ArraySize != 0;
}

// A reference that names nothing: no symbol, members or index of its own.
void Unresolved(SymbolRef* pRef)
{
    // The out type of ParseSymbolRef is not touched here: a caller that has already set it puts it
    // back to -1 itself.
    ReleaseSymbolRefParts(pRef);
    pRef->SymbolPtr = 0;
    pRef->StructMemNum = 0;
    pRef->Struct2MemNum = 0;
}

void Append(char* buffer, int size, const char* text)
{
    // The buffer must already be terminated. What does not fit is cut: with size 8 and 5
    // characters used, two more and the terminator go in; with 7 used, nothing is added.
    size_t used = std::strlen(buffer);
    if (used + 1 < static_cast<size_t>(size))
        lstrcpynA(buffer + used, text, size - static_cast<int>(used));
}

}  // namespace

// Works inward first: the index's own parts go before the index record, and each handle is
// released before its memory, so that none is left registered for a freed block. Clearing the
// fields makes a second call do nothing. SymbolPtr and the member numbers stay; Unresolved clears
// those.
void ReleaseSymbolRefParts(SymbolRef* pRef)
{
    if (SymbolRef* pIndex = IndexOf(pRef)) {
        ReleaseSymbolRefParts(pIndex);
        ReleaseHandle(pIndex);
        delete pIndex;
    }
    if (void* pConst = ConstOf(pRef)) {
        ReleaseHandle(pConst);
        std::free(pConst);
    }
    pRef->ArrayIndex = 0;
    pRef->ConstPtr = 0;
    pRef->ConstType = 0;
}

// Cuts the text into base, index, first and second member, builds the index, then looks up the
// base in one of two ways: as a structure when a member is named, else through the filter. The
// index is attached before the lookup, so each later failure must pass through Unresolved or the
// index record would leak.
void ParseSymbolRef(const char* text, SymbolRef* pRef, const SymbolTypeFilter& filter, int* pType,
                    TProgram* pProgram)
{
    int ignored;
    int& type = pType != nullptr ? *pType : ignored;
    type = -1;
    pRef->StructMemNum = 0;
    pRef->Struct2MemNum = 0;
    pRef->ConstPtr = 0;
    pRef->ConstType = 0;
    pRef->ArrayIndex = 0;
    pRef->SymbolPtr = 0;
    if (text == nullptr)
        return;

    char copy[REF_TEXT_LIMIT + 1];
    CopyCut(copy, text, REF_TEXT_LIMIT);
    // Each piece is cut from copy and has a buffer as large as copy, so the strcpy calls below
    // cannot run past one.
    char base[REF_TEXT_LIMIT + 1] = "", index[REF_TEXT_LIMIT + 1] = "";
    char first[REF_TEXT_LIMIT + 1] = "", second[REF_TEXT_LIMIT + 1] = "";
    bool hasIndex = false;
    char* open = std::strchr(copy, '[');
    // The first "]" after the first "[" ends the index, so an index cannot itself carry an index.
    // Without a "]" the bracket is left in the base name: "a[1" is looked up as it stands.
    char* close = open != nullptr ? std::strchr(open + 1, ']') : nullptr;
    if (close != nullptr) {
        hasIndex = true;
        *open = '\0';
        *close = '\0';
        std::strcpy(base, copy);
        std::strcpy(index, open + 1);
        // What follows "]" is ".member" or ".member.member"; anything else
        // names no member of the base.
        const char* rest = close + 1;
        if (*rest == '.')
            ++rest;
        std::strcpy(first, rest);
        // "a[2].x.y" gives base "a", index "2", first "x" and second "y". Further dots stay in the
        // second name.
        if (char* dot = std::strchr(first, '.')) {
            *dot = '\0';
            std::strcpy(second, dot + 1);
        }
    } else {
        char third[REF_TEXT_LIMIT + 1];
        SplitDottedName(copy, base, first, third);
        std::strcpy(second, third);
    }
    // Nothing is owned yet, so a plain return is enough here; after the index is attached it no
    // longer is.
    if (base[0] == '\0' || std::strlen(base) > REF_NAME_LIMIT)
        return;

    if (hasIndex) {
        SymbolRef* pIndex = ParseIndex(index, pProgram);
        if (pIndex == nullptr)
            return;
        pRef->ArrayIndex = MakeHandle(pIndex, ZelHandleKind::SymbolRef, pProgram);
        // The index never got into pRef, so Unresolved could not reach it: its parts and the
        // record are freed by hand.
        if (pRef->ArrayIndex == 0) {
            ReleaseSymbolRefParts(pIndex);
            delete pIndex;
            return;
        }
    }

    Symbol* pSymbol = nullptr;
    // With a member named, the base is searched among all types and the filter is not applied, to
    // the base or to the member. A caller that needs a certain type must look at the out type.
    if (first[0] != '\0') {
        if (std::strlen(first) > REF_NAME_LIMIT || std::strlen(second) > REF_NAME_LIMIT) {
            Unresolved(pRef);
            return;
        }
        pSymbol = FindSymbolOfTypes(base, AllTypesFilter(), pProgram);
        if (pSymbol == nullptr || !pSymbol->IsStructType || (hasIndex && !IsArraySymbol(pSymbol))) {
            Unresolved(pRef);
            return;
        }
        StructMember* pMember = MemberByName(FindStructTypeById(pSymbol->Type, pProgram), first);
        if (pMember == nullptr) {
            Unresolved(pRef);
            return;
        }
        // The reference is filled only once the first member is found, and the out type becomes
        // the member's, not the structure's.
        pRef->SymbolPtr = HandleOfSymbol(pSymbol, pProgram);
        pRef->StructMemNum = pMember->ElemNum;
        type = pMember->Type;
        if (second[0] == '\0')
            return;
        const StructType* pInner = FindStructTypeById(pMember->Type, pProgram);
        if (pInner == nullptr || !IsStructuredType(pMember->Type))
            return;  // a second member after a plain member is ignored
        StructMember* pMember2 = MemberByName(pInner, second);
        if (pMember2 == nullptr) {
            // The type was already set to that of the first member, and Unresolved leaves it
            // alone.
            type = -1;
            Unresolved(pRef);
            return;
        }
        pRef->Struct2MemNum = pMember2->ElemNum;
        type = pMember2->Type;
        return;
    }

    pSymbol = FindSymbolOfTypes(base, filter, pProgram);
    if (pSymbol == nullptr || (hasIndex && !IsArraySymbol(pSymbol))) {
        Unresolved(pRef);
        return;
    }
    pRef->SymbolPtr = HandleOfSymbol(pSymbol, pProgram);
    type = pSymbol->Type;

    // A constant index must name an element: 1 to the array's size.
    SymbolRef* pIndex = IndexOf(pRef);
    // An index without a symbol is a constant and can be checked now; a variable's value cannot.
    // With ArraySize 10, "1" and "10" pass while "0" and "11" undo the whole reference, the type
    // set just above included.
    if (pIndex != nullptr && pIndex->SymbolPtr == 0) {
        double value = 0;
        void* pConst = ConstOf(pIndex);
        bool known = pConst != nullptr && ConstantNumber(pConst, pIndex->ConstType, &value);
        if (!known || value < 1 || value > pSymbol->ArraySize) {
            type = -1;
            Unresolved(pRef);
        }
    }
}

// The reverse of ParseSymbolRef: the symbol's name, then the index, then up to two member names,
// each cut to the room left. The reference is not const because a handle that no longer resolves
// is cleared in it.
void FormatSymbolRef(char* buffer, int size, SymbolRef* pRef, TProgram* pProgram)
{
    if (size <= 0)
        return;
    buffer[0] = '\0';
    if (pRef->SymbolPtr == 0)
        return;
    Symbol* pSymbol = static_cast<Symbol*>(ResolveHandle(pRef->SymbolPtr, ZelHandleKind::Symbol));
    if (pSymbol == nullptr || pSymbol->Name[0] == '\0') {
        pRef->SymbolPtr = 0;
        return;
    }
    lstrcpynA(buffer, pSymbol->Name, size);

    SymbolRef* pIndex = IndexOf(pRef);
    if (pSymbol->ArraySize != 0 && pIndex != nullptr) {
        // Room for the 140 characters of an inner reference, the two brackets and the terminator.
        char text[REF_TEXT_LIMIT + 3] = "";
        if (pIndex->SymbolPtr != 0) {
            char inner[REF_TEXT_LIMIT + 1];
            FormatSymbolRef(inner, sizeof inner, pIndex, pProgram);
            std::snprintf(text, sizeof text, "[%s]", inner);
        } else if (const void* p = ConstOf(pIndex)) {
            double value = 0;
            ConstantNumber(p, pIndex->ConstType, &value);
            // A constant of a type not listed adds no text at all, brackets included.
            switch (pIndex->ConstType) {
            case TYPE_SMALLINTEGER: std::snprintf(text, sizeof text, "[%d]", static_cast<int>(value)); break;
            case TYPE_INTEGER:
            case TYPE_RES_PERM_LIST: std::snprintf(text, sizeof text, "[%ld]", static_cast<long>(value)); break;
            case TYPE_SMALLNUMBER:
            case TYPE_NUMBER: std::snprintf(text, sizeof text, "[%g]", value); break;
            }
        }
        Append(buffer, size, text);
    }

    if (pRef->StructMemNum == 0)
        return;
    const StructMember* pMember = FindMemberByNumber(pSymbol->Type, pRef->StructMemNum, pProgram);
    // The text then ends after the base and its index.
    if (pMember == nullptr)
        return;
    Append(buffer, size, ".");
    Append(buffer, size, pMember->Name);
    if (IsStructuredType(pMember->Type) && pRef->Struct2MemNum >= 1) {
        const StructMember* pMember2 = FindMemberByNumber(pMember->Type, pRef->Struct2MemNum, pProgram);
        if (pMember2 != nullptr) {
            Append(buffer, size, ".");
            Append(buffer, size, pMember2->Name);
        }
    }
}

// Follows the reference from symbol to member to inner member and reports the last one reached.
// The array index plays no part in it.
int GetSymbolRefType(const SymbolRef* pRef, int* pSize, TProgram* pProgram)
{
    int ignored;
    int& size = pSize != nullptr ? *pSize : ignored;
    const Symbol* pSymbol = static_cast<Symbol*>(ResolveHandle(pRef->SymbolPtr, ZelHandleKind::Symbol));
    // Without a symbol the reference is taken as a constant, the way ParseIndex leaves one;
    // ConstType is 0 when there is none.
    if (pSymbol == nullptr) {
        size = 1;
        return pRef->ConstType;
    }
    if (pRef->StructMemNum == 0) {
        size = pSymbol->Size;
        return pSymbol->Type;
    }
    const StructMember* pMember = FindMemberByNumber(pSymbol->Type, pRef->StructMemNum, pProgram);
    // *pSize is not written on this path or the next -1, so a caller must test the result before
    // reading it.
    if (pMember == nullptr)
        return -1;
    if (pRef->Struct2MemNum != 0) {
        pMember = FindMemberByNumber(pMember->Type, pRef->Struct2MemNum, pProgram);
        if (pMember == nullptr)
            return -1;
    }
    size = pMember->Size;
    return pMember->Type;
}

StructType* FindStructTypeOfRef(const char* text, TProgram* pProgram)
{
    // Everything after the "@" is looked up as one name; an index or a member is not split off.
    if (text == nullptr || text[0] != '@')
        return nullptr;
    const Symbol* pSymbol = FindSymbolOfTypes(text + 1, AllTypesFilter(), pProgram);
    return pSymbol != nullptr ? FindStructTypeById(pSymbol->Type, pProgram) : nullptr;
}

// "a.b.c.d" gives "a", "b" and "c.d" with 3 returned, since the last part is not searched for
// dots; "a." gives "a" and an empty part with 2. The outputs are emptied before the text is read,
// so none of them may overlap it.
int SplitDottedName(const char* text, char* first, char* second, char* third)
{
    first[0] = second[0] = third[0] = '\0';
    if (text == nullptr || text[0] == '\0')
        return 0;
    char copy[REF_TEXT_LIMIT];
    CopyCut(copy, text, REF_TEXT_LIMIT - 1);
    char* parts[3] = {first, second, third};
    char* p = copy;
    int count = 0;
    while (count < 3) {
        char* dot = count < 2 ? std::strchr(p, '.') : nullptr;
        if (dot != nullptr)
            *dot = '\0';
        std::strcpy(parts[count++], p);
        if (dot == nullptr)
            break;
        p = dot + 1;
    }
    return count;
}

// ---- Constants ----

int ParseNumberOfType(const char* text, void* pValue, int type)
{
    double value;
    // Every type goes through a double, which holds each 32-bit integer exactly. pValue is written
    // only when the result is 0.
    if (TextToReal(text, &value) != 0)
        return ZEL_E_NUMBER_FORMAT;
    // Caught here because *NUMBER below stores its double without a range check, and a NaN would
    // pass the comparisons with low and high.
    if (!std::isfinite(value))
        return (type >= TYPE_CHARACTER && type <= TYPE_NUMBER) || type == TYPE_RES_PERM_LIST || type == TYPE_BOOLEAN
                   ? ZEL_E_OUT_OF_RANGE
                   : ZEL_E_NO_CONSTANTS;
    double low, high;
    switch (type) {
    case TYPE_CHARACTER: low = -128, high = 127; break;
    case TYPE_SMALLINTEGER:
    case TYPE_BOOLEAN: low = -32768, high = 32767; break;
    case TYPE_INTEGER:
    case TYPE_RES_PERM_LIST: low = -2147483648.0, high = 2147483647.0; break;
    case TYPE_SMALLNUMBER: {
        // Only a value that survives the trip through float is taken: "0.5" does, "0.1" does not
        // and is left for TYPE_NUMBER when GuessNumberType asks.
        float f = static_cast<float>(value);
        if (!std::isfinite(f) || static_cast<double>(f) != value)
            return ZEL_E_OUT_OF_RANGE;
        std::memcpy(pValue, &f, 4);
        return 0;
    }
    case TYPE_NUMBER: std::memcpy(pValue, &value, 8); return 0;
    default: return ZEL_E_NO_CONSTANTS;
    }
    // The range comes before the casts below, as converting a double outside the integer's range
    // is undefined. It also decides the error: for a small integer "40000.5" is out of range,
    // "1.5" a format error.
    if (value < low || value > high)
        return ZEL_E_OUT_OF_RANGE;
    if (value != std::trunc(value))
        return ZEL_E_NUMBER_FORMAT;
    switch (type) {
    case TYPE_CHARACTER: *static_cast<int8_t*>(pValue) = static_cast<int8_t>(value); break;
    case TYPE_SMALLINTEGER:
    case TYPE_BOOLEAN: {
        int16_t v = static_cast<int16_t>(value);
        std::memcpy(pValue, &v, 2);
        break;
    }
    // Only the two 4-byte types are left here; the others have returned or have their own case.
    default: {
        int32_t v = static_cast<int32_t>(value);
        std::memcpy(pValue, &v, 4);
        break;
    }
    }
    return 0;
}

// Picks the check by type; number types share ParseNumberOfType. With store false pValue is never
// touched, as numbers then go to scratch, so a text can be checked without a target.
int ParseConstant(const char* text, void* pValue, int type, int size, bool store)
{
    if (text == nullptr)
        return ZEL_E_NUMBER_FORMAT;
    // The leading "'" is the mark FormatConstant writes, so its texts read back; a text without it
    // is taken the same way.
    const char* body = text[0] == '\'' ? text + 1 : text;
    char scratch[8];
    switch (type) {
    case TYPE_CHARACTER: {
        int err = CheckCharConstant(text);
        if (err != 0)
            return err;
        // After a double quote the next character is the value itself; otherwise the body is a
        // number from -128 to 127.
        if (text[0] == '"') {
            if (store)
                *static_cast<char*>(pValue) = text[1];
            return 0;
        }
        return ParseNumberOfType(body, store ? pValue : scratch, TYPE_CHARACTER);
    }
    case TYPE_STRING:
        // One byte is kept for the terminator: size 5 takes four characters. The length is checked
        // even when nothing is stored.
        if (static_cast<int>(std::strlen(body)) > size - 1)
            return ZEL_E_STRING_TOO_LONG;
        if (store)
            CopyStringValue(static_cast<char*>(pValue), body, size);
        return 0;
    case TYPE_DATENUMBER: {
        int32_t time = 0;
        int err = DateTimeTextToTime(body, &time);
        if (err == 0 && store)
            std::memcpy(pValue, &time, 4);
        return err;
    }
    case TYPE_DATESTRING: {
        int err = CheckDateTimeText(body, false);
        // The size argument is not used for a date string: the target needs DATE_TEXT_SIZE bytes.
        if (err == 0 && store)
            CopyStringValue(static_cast<char*>(pValue), body, DATE_TEXT_SIZE);
        return err;
    }
    }
    // A type that has no constants also ends here, and ParseNumberOfType refuses it.
    return ParseNumberOfType(body, store ? pValue : scratch, type);
}

int GuessNumberType(const char* text, void* pValue)
{
    // The order makes the choice: "100" stops at the small integer, "100000" at the integer, "0.5"
    // at the small number and "0.1" at the number. With the real types first, whole numbers would
    // never become integers.
    for (int type : {TYPE_SMALLINTEGER, TYPE_INTEGER, TYPE_SMALLNUMBER, TYPE_NUMBER}) {
        if (ParseConstant(text, pValue, type, 0, true) == 0)
            return type;
    }
    // Numbers have been taken above, so what remains for this test is a character after a double
    // quote.
    if (CheckCharConstant(text) == 0 && ParseConstant(text, pValue, TYPE_CHARACTER, 0, true) == 0)
        return TYPE_CHARACTER;
    return 0;
}

// The result is 0 even when snprintf cuts the text to size. A type without constants leaves the
// buffer unwritten.
int FormatConstant(char* buffer, int size, const void* pValue, int type)
{
    switch (type) {
    // A character is written as its number, so "A" comes out as "'65", which ParseConstant reads
    // back to the same byte.
    case TYPE_CHARACTER: std::snprintf(buffer, size, "'%d", *static_cast<const int8_t*>(pValue)); return 0;
    case TYPE_SMALLINTEGER:
    case TYPE_BOOLEAN: {
        int16_t v;
        std::memcpy(&v, pValue, 2);
        std::snprintf(buffer, size, "'%d", v);
        return 0;
    }
    case TYPE_INTEGER:
    case TYPE_RES_PERM_LIST: {
        int32_t v;
        std::memcpy(&v, pValue, 4);
        std::snprintf(buffer, size, "'%ld", static_cast<long>(v));
        return 0;
    }
    case TYPE_SMALLNUMBER: {
        float v;
        std::memcpy(&v, pValue, 4);
        std::snprintf(buffer, size, "'%f", v);
        return 0;
    }
    case TYPE_NUMBER: {
        double v;
        std::memcpy(&v, pValue, 8);
        std::snprintf(buffer, size, "'%lf", v);
        return 0;
    }
    case TYPE_STRING:
    case TYPE_DATESTRING: std::snprintf(buffer, size, "'%s", static_cast<const char*>(pValue)); return 0;
    case TYPE_DATENUMBER: {
        int32_t v;
        std::memcpy(&v, pValue, 4);
        // A date number of 0 is not converted but shown as the first moment of 1980.
        char text[DATE_TEXT_SIZE] = "19800101000000";
        if (v != 0)
            TimeToDateTimeText(v, text);
        std::snprintf(buffer, size, "'%s", text);
        return 0;
    }
    }
    return -1;
}

void ClearTypedValue(void* pValue, int type, TProgram* pProgram)
{
    if (type == TYPE_CHARACTER || type == TYPE_STRING || type == TYPE_DATESTRING)
        *static_cast<char*>(pValue) = '\0';
    std::memset(pValue, 0, GetDataTypeSize(type, pProgram));
}

void CopyStringValue(char* buffer, const char* text, int size)
{
    // With no room nothing is written, not even a terminator.
    if (size <= 0)
        return;
    lstrcpynA(buffer, text, size);
}
