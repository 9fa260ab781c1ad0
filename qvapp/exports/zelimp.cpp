// The exports of imported libraries and header programs.
#include <owl/listimp.h>

#include <fstream>
#include <vector>

#include "model/app.h"
#include "model/define.h"
#include "model/guard.h"
#include "zelapi.h"

namespace {

// Refills the caller's list from a symbol tree. The list gets the collected pointers themselves,
// not copies, so they are good only as long as the texts they point to.
void FillNames(Symbol* root, TIListImp<char>* pList)
{
    if (pList == nullptr)
        return;
    // Emptying first keeps a second call with the same list from doubling its entries; the 0 drops
    // them without deleting the texts.
    pList->Flush(0);  // the texts are not the list's
    std::vector<const char*> names;
    CollectSymbolNames(root, names);
    for (const char* name : names)
        pList->Add(const_cast<char*>(name));
}

}  // namespace

extern "C" {

// The log stream is accepted but not used, so a failure is reported without it, unlike in
// ZelImportAllRLLs. A handle of no program gives null.
const char* __cdecl ZelImportRLL(ZelHandleType hProgram, const char* name, std::ofstream*)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    return pProgram != nullptr ? pProgram->ImportRLL(name) : nullptr;
} catch (...) {
    return ExportFailed(nullptr);
}

// The log goes to the import and, after an exception, to ExportFailed as well.
int __cdecl ZelImportAllRLLs(ZelHandleType hProgram, std::ofstream* pLog)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    return pProgram != nullptr ? pProgram->ImportAllRLLs(pLog) : 0;
} catch (...) {
    return ExportFailed(0, pLog);
}

int __cdecl ZelRemoveRLL(ZelHandleType hProgram, const char* name)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    return pProgram != nullptr ? pProgram->RemoveRLL(name) : 0;
} catch (...) {
    return ExportFailed(0);
}

int __cdecl ZelRLLInUse(ZelHandleType hProgram, const char* name)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    return pProgram != nullptr ? pProgram->RLLInUse(name) : 0;
} catch (...) {
    return ExportFailed(0);
}

// A handle that resolves to no program leaves the list untouched, old entries included; it is
// emptied only once the program is known.
void __cdecl ZelGetRLList(ZelHandleType hProgram, TIListImp<char>* pList)
try {
    if (TProgram* pProgram = ProgramOfHandle(hProgram))
        FillNames(pProgram->m_pLibraryRoot, pList);
} catch (...) {
    ExportFailed();
}

// Works as ZelGetRLList does, but over the tree of headers.
void __cdecl ZelGetHeaderList(ZelHandleType hProgram, TIListImp<char>* pList)
try {
    if (TProgram* pProgram = ProgramOfHandle(hProgram))
        FillNames(pProgram->m_pHeaderRoot, pList);
} catch (...) {
    ExportFailed();
}

int __cdecl ZelImportHeader(ZelHandleType hProgram, ZelHandleType hScratch, const char* name, std::ofstream* pLog)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    TProgram* pScratch = ProgramOfHandle(hScratch);
    // The import is given a second program to work with, which must not be the target itself. If
    // either handle fails to resolve, or both name one program, the answer is 0 and nothing is
    // imported.
    if (pProgram == nullptr || pScratch == nullptr || pScratch == pProgram)
        return 0;
    return pProgram->ImportHeader(name, pScratch, pLog);
} catch (...) {
    return ExportFailed(0, pLog);
}

int __cdecl ZelImportAllHeaders(ZelHandleType hProgram, ZelHandleType hScratch, std::ofstream* pLog)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    TProgram* pScratch = ProgramOfHandle(hScratch);
    if (pProgram == nullptr || pScratch == nullptr || pScratch == pProgram)
        return 0;
    return pProgram->ImportAllHeaders(pScratch, pLog);
} catch (...) {
    return ExportFailed(0, pLog);
}

// Removing a header needs the scratch program too, under the same rule as the imports. Here bad
// handles and exceptions give RESULT_HEADER_NOT_FOUND, not 0, so a caller can't tell them from a
// header that isn't there.
int __cdecl ZelRemoveHeader(ZelHandleType hProgram, ZelHandleType hScratch, const char* name)
try {
    TProgram* pProgram = ProgramOfHandle(hProgram);
    TProgram* pScratch = ProgramOfHandle(hScratch);
    if (pProgram == nullptr || pScratch == nullptr || pScratch == pProgram)
        return RESULT_HEADER_NOT_FOUND;
    return pProgram->RemoveHeader(name, pScratch);
} catch (...) {
    return ExportFailed(RESULT_HEADER_NOT_FOUND);
}

}  // extern "C"
