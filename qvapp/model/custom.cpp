// The custom PowerBlock names of a program.
#include "model/custom.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "model/define.h"
#include "model/errors.h"

void InitCustomBlockNameList(CustomBlockName** ppHead) { *ppHead = nullptr; }

int AddCustomBlockName(CustomBlockName** ppHead, const char* name, TProgram* pProgram, const NameLookups* pLookups)
{
    // Checked as a symbol name too, so that no symbol ever shares it.
    int err = CheckNewSymbolName(name, CUSTOM_NAME_SIZE - 1, '_', pProgram, pLookups);
    // Nothing is allocated or linked until the name has passed.
    if (err != 0)
        return err;
    // The parentheses zero the entry, so it starts with no text and no uses.
    CustomBlockName* p = new (std::nothrow) CustomBlockName();
    if (p == nullptr)
        return ZEL_E_NO_MEMORY;
    // The check was given a limit one below the field size, which leaves room for the terminator.
    lstrcpynA(p->Name, name, CUSTOM_NAME_SIZE);
    p->Next = *ppHead;
    *ppHead = p;
    return 0;
}

CustomBlockName* FindCustomBlockName(CustomBlockName* pHead, const char* name)
{
    for (CustomBlockName* p = pHead; p != nullptr; p = p->Next) {
        if (std::strcmp(p->Name, name) == 0)
            return p;
    }
    return nullptr;
}

int RemoveCustomBlockName(CustomBlockName** ppHead, const char* name)
{
    // The loop walks the pointers that lead to the entries, so the head is unlinked in the same
    // way as an entry further on.
    for (CustomBlockName** link = ppHead; *link != nullptr; link = &(*link)->Next) {
        CustomBlockName* p = *link;
        if (std::strcmp(p->Name, name) != 0)
            continue;
        if (p->UseCount != 0)
            return ZEL_E_CUSTOM_IN_USE;
        *link = p->Next;
        // The text comes from the C heap and the entry from new, so each is released its own way.
        std::free(p->Text);
        delete p;
        return 0;
    }
    return -1;
}

int UseCustomBlockName(CustomBlockName* pHead, const char* name)
{
    CustomBlockName* p = FindCustomBlockName(pHead, name);
    if (p == nullptr)
        return -1;
    // Each use needs its own release, since RemoveCustomBlockName refuses while the count is not
    // 0.
    ++p->UseCount;
    return 0;
}

int ReleaseCustomBlockName(CustomBlockName* pHead, const char* name)
{
    CustomBlockName* p = FindCustomBlockName(pHead, name);
    if (p == nullptr)
        return -1;
    // The count stops at 0; a release too many still answers 0.
    if (p->UseCount > 0)
        --p->UseCount;
    return 0;
}

void FreeCustomBlockNames(CustomBlockName** ppHead)
{
    // Use counts are not looked at here: entries in use go too. The head ends up null, ready for
    // new names.
    while (*ppHead != nullptr) {
        CustomBlockName* p = *ppHead;
        *ppHead = p->Next;
        std::free(p->Text);
        delete p;
    }
}
