// Voice-sentence data: building, walking, searching and freeing the chain of
// components and their items. Every record and comment is a block of the C
// heap registered in the handle table under its program; freeing releases
// the registration and every reference the record holds.
#include "model/vsent.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/state.h"

namespace {

// The chain walks below stop at null, so they rely on the zero link of a last record resolving to
// null.
template <class T>
T* Resolve(ZelHandleType h)
{
    return static_cast<T*>(ResolveHandle(h, ZelHandleKind::Buffer));
}

// A zero-filled block registered under the program; null without memory or
// without a handle.
void* NewRecord(size_t size, TProgram* pProgram)
{
    QvCPtr<void> owner(ModelCalloc(1, size));
    // Read before AdoptHandle, because the registered block has to outlive owner, which goes away
    // on return.
    void* p = owner.get();
    if (p == nullptr || AdoptHandle(owner, ZelHandleKind::Buffer, pProgram) == 0)
        return nullptr;
    return p;
}

void FreeRecord(void* p)
{
    if (p == nullptr)
        return;
    // The registration goes first, while the address still belongs to this block; after free the
    // heap may give the same address to a new record.
    ReleaseHandle(p);
    std::free(p);
}

// Parses the text into a fresh reference and takes a reference on what it
// names; false, with the slot empty, when it names nothing.
bool TakeReference(SymbolRef* pRef, const char* text, const SymbolTypeFilter& filter, TProgram* pProgram)
{
    // Parsed into a local, so the caller's slot is written only on success.
    SymbolRef ref = {};
    ParseSymbolRef(text, &ref, filter, nullptr, pProgram);
    if (ref.SymbolPtr == 0) {
        // A parse that found no symbol may still have filled other parts of the reference, so
        // these are released too.
        ReleaseSymbolRefParts(&ref);
        return false;
    }
    AdjustSymbolRefCount(&ref, 1, pProgram);
    *pRef = ref;
    return true;
}

void FreeItems(VoiceItem* pItem, TProgram* pProgram)
{
    while (pItem != nullptr) {
        // The link lives in the record about to be freed, so it is read first.
        VoiceItem* pNext = NextVoiceItem(pItem);
        // The flag tells whether the slot holds a reference; only then is there a count to give
        // back.
        if (pItem->ItemVar)
            DropSymbolRef(&pItem->Item.Ref, pProgram);
        if (pItem->OffVar)
            DropSymbolRef(&pItem->Off.Ref, pProgram);
        if (pItem->LenVar)
            DropSymbolRef(&pItem->Len.Ref, pProgram);
        FreeRecord(pItem);
        pItem = pNext;
    }
}

// A lower-cased copy of at most 511 characters.
void LowerCopy(char* buffer, const char* text)
{
    // The length passed includes the terminator, so the buffer needs VOICE_COMMENT_LIMIT + 1
    // bytes. Null text becomes an empty string.
    lstrcpynA(buffer, text != nullptr ? text : "", VOICE_COMMENT_LIMIT + 1);
    CharLowerA(buffer);
}

}  // namespace

// Undoes TakeReference for a slot inside a record; the record itself stays allocated. The count is
// lowered first, while the slot still names its symbol, and the slot ends up zeroed, ready for
// reuse.
void DropSymbolRef(SymbolRef* pRef, TProgram* pProgram)
{
    AdjustSymbolRefCount(pRef, 0, pProgram);
    ReleaseSymbolRefParts(pRef);
    ReleaseHandle(pRef);
    std::memset(pRef, 0, sizeof *pRef);
}

// The head of the chain is a raw pointer in the symbol's Variable, while all later links are
// handles. A null symbol or one of another type reads as an empty chain.
VoiceComponent* FirstVoiceComponent(const Symbol* pSentence)
{
    if (pSentence == nullptr || pSentence->Type != TYPE_VOICE_SENTENCE)
        return nullptr;
    return static_cast<VoiceComponent*>(pSentence->Variable);
}

VoiceComponent* NextVoiceComponent(const VoiceComponent* pComponent)
{
    return Resolve<VoiceComponent>(pComponent->Next);
}

VoiceComponent* VoiceComponentAt(const Symbol* pSentence, int index)
{
    if (index < 0)
        return nullptr;
    VoiceComponent* p = FirstVoiceComponent(pSentence);
    // An index past the end gives null: with two components and index 2, the first step reaches
    // the second component, the next step reaches null and the loop stops.
    for (; p != nullptr && index > 0; --index)
        p = NextVoiceComponent(p);
    return p;
}

int CountVoiceComponents(const Symbol* pSentence)
{
    int n = 0;
    for (VoiceComponent* p = FirstVoiceComponent(pSentence); p != nullptr; p = NextVoiceComponent(p))
        ++n;
    return n;
}

VoiceItem* FirstVoiceItem(const VoiceComponent* pComponent) { return Resolve<VoiceItem>(pComponent->FirstItem); }

VoiceItem* NextVoiceItem(const VoiceItem* pItem) { return Resolve<VoiceItem>(pItem->Next); }

int CountVoiceItems(const VoiceComponent* pComponent)
{
    int n = 0;
    for (VoiceItem* p = FirstVoiceItem(pComponent); p != nullptr; p = NextVoiceItem(p))
        ++n;
    return n;
}

const char* VoiceComponentComment(const VoiceComponent* pComponent)
{
    return Resolve<const char>(pComponent->Comment);
}

// The new component belongs to no sentence until AppendVoiceComponent links it; until then the
// caller must free it.
VoiceComponent* NewVoiceComponent(int type, int media, TProgram* pProgram)
{
    auto* p = static_cast<VoiceComponent*>(NewRecord(sizeof(VoiceComponent), pProgram));
    if (p != nullptr) {
        p->Type = static_cast<int16_t>(type);
        p->Media = static_cast<int16_t>(media);
    }
    return p;
}

// pFrom is a shortcut for repeated appends: any component already in this chain, from which the
// walk to the end starts. The symbol must be a voice sentence, since any other type looks empty
// here and would have its Variable replaced. The component must be a registered record, because
// its link is stored as a handle.
void AppendVoiceComponent(Symbol* pSentence, VoiceComponent* pComponent, VoiceComponent* pFrom)
{
    VoiceComponent* pLast = pFrom != nullptr ? pFrom : FirstVoiceComponent(pSentence);
    if (pLast == nullptr) {
        pSentence->Variable = pComponent;
        return;
    }
    while (VoiceComponent* pNext = NextVoiceComponent(pLast))
        pLast = pNext;
    pLast->Next = FindHandle(pComponent);
}

bool SetVoiceComponentComment(VoiceComponent* pComponent, const char* text, TProgram* pProgram)
{
    char* pCopy = nullptr;
    if (text != nullptr && text[0] != '\0') {
        // The copy is made before the old comment is freed, so running out of memory leaves the
        // old comment in place. Null or empty text just removes the comment.
        pCopy = static_cast<char*>(NewRecord(std::strlen(text) + 1, pProgram));
        if (pCopy == nullptr)
            return false;
        std::strcpy(pCopy, text);
    }
    FreeRecord(Resolve<char>(pComponent->Comment));
    pComponent->Comment = pCopy != nullptr ? FindHandle(pCopy) : 0;
    return true;
}

bool SetVoiceComponentPath(VoiceComponent* pComponent, const char* text, TProgram* pProgram)
{
    // The longest accepted text is VOICE_TEXT_SIZE - 1 characters, leaving room for the
    // terminator. A refused text changes nothing.
    if (text == nullptr || std::strlen(text) >= VOICE_TEXT_SIZE)
        return false;
    if (pComponent->PathVar)
        DropSymbolRef(&pComponent->Path.Ref, pProgram);
    // The slot is cleared before the copy, so text must not point into this component's own Path.
    std::memset(&pComponent->Path, 0, sizeof pComponent->Path);
    std::strcpy(pComponent->Path.Text, text);
    pComponent->PathVar = 0;
    return true;
}

bool SetVoiceComponentPathVariable(VoiceComponent* pComponent, const char* text, TProgram* pProgram)
{
    // One bit per type number: only string variables can serve as a path.
    const SymbolTypeFilter strings = {1u << TYPE_STRING, 0, 0, 0};
    SymbolRef ref = {};
    // The new reference is taken before the old one is dropped. A failure thus keeps the old path,
    // and naming the same variable again never lets its count dip in between.
    if (!TakeReference(&ref, text, strings, pProgram))
        return false;
    if (pComponent->PathVar)
        DropSymbolRef(&pComponent->Path.Ref, pProgram);
    std::memset(&pComponent->Path, 0, sizeof pComponent->Path);
    // Ownership of the reference passes to the slot with this plain copy, so the local one is not
    // released.
    pComponent->Path.Ref = ref;
    pComponent->PathVar = 1;
    return true;
}

// All flags start at zero, so a fresh item counts as holding empty text and no references.
VoiceItem* NewVoiceItem(TProgram* pProgram)
{
    return static_cast<VoiceItem*>(NewRecord(sizeof(VoiceItem), pProgram));
}

// Works like AppendVoiceComponent, except that the first item is also linked by handle. pFrom,
// when given, must already be in this component's list.
void AppendVoiceItem(VoiceComponent* pComponent, VoiceItem* pItem, VoiceItem* pFrom)
{
    VoiceItem* pLast = pFrom != nullptr ? pFrom : FirstVoiceItem(pComponent);
    if (pLast == nullptr) {
        pComponent->FirstItem = FindHandle(pItem);
        return;
    }
    while (VoiceItem* pNext = NextVoiceItem(pLast))
        pLast = pNext;
    pLast->Next = FindHandle(pItem);
}

bool SetVoiceItemText(VoiceItem* pItem, const char* text, TProgram* pProgram)
{
    if (text == nullptr || std::strlen(text) >= VOICE_TEXT_SIZE)
        return false;
    if (pItem->ItemVar)
        DropSymbolRef(&pItem->Item.Ref, pProgram);
    std::memset(&pItem->Item, 0, sizeof pItem->Item);
    std::strcpy(pItem->Item.Text, text);
    pItem->ItemVar = 0;
    return true;
}

bool SetVoiceItemVariable(VoiceItem* pItem, const char* text, TProgram* pProgram)
{
    SymbolRef ref = {};
    // Unlike a path, an item may name a variable of any type. As there, the old content survives a
    // failure.
    if (!TakeReference(&ref, text, AllTypesFilter(), pProgram))
        return false;
    if (pItem->ItemVar)
        DropSymbolRef(&pItem->Item.Ref, pProgram);
    std::memset(&pItem->Item, 0, sizeof pItem->Item);
    pItem->Item.Ref = ref;
    pItem->ItemVar = 1;
    return true;
}

// Frees from pFirst to the end of the chain. Whatever linked to pFirst is not updated, so the
// caller must clear or replace that link.
void FreeVoiceComponents(VoiceComponent* pFirst, TProgram* pProgram)
{
    while (pFirst != nullptr) {
        VoiceComponent* pNext = NextVoiceComponent(pFirst);
        FreeItems(FirstVoiceItem(pFirst), pProgram);
        if (pFirst->PathVar)
            DropSymbolRef(&pFirst->Path.Ref, pProgram);
        FreeRecord(Resolve<char>(pFirst->Comment));
        FreeRecord(pFirst);
        pFirst = pNext;
    }
}

void FreeVoiceSentenceData(Symbol* pSentence, TProgram* pProgram)
{
    FreeVoiceComponents(FirstVoiceComponent(pSentence), pProgram);
    // With the head cleared, the sentence reads as empty and a second call finds nothing to free.
    pSentence->Variable = nullptr;
}

int DeleteVoiceSentence(const char* name, TProgram* pProgram)
{
    Symbol* pSentence = FindSymbol(name, TYPE_VOICE_SENTENCE, pProgram);
    if (pSentence == nullptr)
        return ZEL_E_NO_SUCH_VARIABLE;
    if (pSentence->RefCnt != 0)
        return ZEL_E_IN_USE;
    if (pSentence->CanDelete == 0)
        return ZEL_E_CANT_DELETE;
    // Only the flag marks the symbol as gone; its node stays in the tree. Freeing the chain also
    // gives back the counts it held on other variables, which may have kept those from being
    // deleted.
    pSentence->Deleted = 1;
    FreeVoiceSentenceData(pSentence, pProgram);
    return 0;
}

// Searches component comments only, ignoring case and anything beyond the copy limit. Empty or
// null text matches every sentence that has at least one component, since a missing comment
// compares as an empty string.
bool VoiceSentenceHasText(const Symbol* pSentence, const char* text)
{
    char wanted[VOICE_COMMENT_LIMIT + 1];
    LowerCopy(wanted, text);
    for (VoiceComponent* p = FirstVoiceComponent(pSentence); p != nullptr; p = NextVoiceComponent(p)) {
        char comment[VOICE_COMMENT_LIMIT + 1];
        LowerCopy(comment, VoiceComponentComment(p));
        if (std::strstr(comment, wanted) != nullptr)
            return true;
    }
    return false;
}

bool VoiceSentenceNames(const Symbol* pSentence, const Symbol* pTarget)
{
    // The flag is tested before the slot is read as a reference, because otherwise the slot may
    // hold plain text.
    auto names = [pTarget](int16_t isRef, const SymbolRef& ref) { return isRef != 0 && SlotSymbol(&ref) == pTarget; };
    for (VoiceComponent* c = FirstVoiceComponent(pSentence); c != nullptr; c = NextVoiceComponent(c)) {
        if (names(c->PathVar, c->Path.Ref))
            return true;
        for (VoiceItem* i = FirstVoiceItem(c); i != nullptr; i = NextVoiceItem(i)) {
            if (names(i->ItemVar, i->Item.Ref) || names(i->OffVar, i->Off.Ref) || names(i->LenVar, i->Len.Ref))
                return true;
        }
    }
    return false;
}
