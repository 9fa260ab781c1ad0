// The custom PowerBlock names of a program: named source texts that blocks of
// type -100 call, each with a use count so that a name in use stays.
#pragma once

#include <cstdint>

class NameLookups;
class TProgram;

enum { CUSTOM_NAME_SIZE = 16 };  // at most 15 characters

#pragma pack(push, 1)
struct CustomBlockName {
    char Name[CUSTOM_NAME_SIZE];
    int16_t UseCount;  // blocks that call it
    char* Text;        // the source text, owned (C heap: the editor library may replace it); null when none
    CustomBlockName* Next;
};
#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(CustomBlockName) == 26, "custom PowerBlock entry is 26 bytes");
#endif

void InitCustomBlockNameList(CustomBlockName** ppHead);
// 0, -102, or an error of the name check (limit 15, "_"), which asks the
// lookups first when given.
int AddCustomBlockName(CustomBlockName** ppHead, const char* name, TProgram* pProgram,
                       const NameLookups* pLookups);
// The entry of that name (exact, case-sensitive), or null.
CustomBlockName* FindCustomBlockName(CustomBlockName* pHead, const char* name);
// 0; -1 not there; -170 in use.
int RemoveCustomBlockName(CustomBlockName** ppHead, const char* name);
// Raise or lower the use count; -1 when not found.
int UseCustomBlockName(CustomBlockName* pHead, const char* name);
int ReleaseCustomBlockName(CustomBlockName* pHead, const char* name);
void FreeCustomBlockNames(CustomBlockName** ppHead);
