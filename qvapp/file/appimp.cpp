// Imported libraries and header programs of a program: the libraries it
// calls, and the constants and structure types it takes from headers.
#include <owl/module.h>
#include <qvafx.h>
#include <qvflthnd.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "file/disk.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/state.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

namespace {

// These values mark where a symbol (IsConst) or a structure type (FromHeader) came from. An import
// writes 1, so once ImportAllHeaders has read every header, a mark still at 2 means that no header
// brought the item again. A mark of 0 is the program's own, which an import refuses to replace.
enum { HEADER_THIS_SESSION = 1, HEADER_EARLIER_SESSION = 2, MAX_KEPT_MEMBERS = 101, SENTENCE_TYPE = 35 };

// A line for a batch log (both flags set), else an error box.
void Report(std::ostream* log, const std::string& text)
{
    if (log != nullptr)
        WriteErrorLine(*log, text.c_str());
    else
        ShowModelText(text.c_str(), MB_OK | MB_ICONHAND);
}

// Puts the name in place of the first "%s" by plain text replacement, not by printf, so any other
// percent sign in a text loaded from the dialog module stays as it is. A text without "%s" comes
// back unchanged. The name must not be null.
std::string Filled(const char* format, const char* name)
{
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// The names are copied into strings of their own, so a caller can add or delete symbols of the
// same tree while it goes through the list.
std::vector<std::string> NamesOf(Symbol* root)
{
    std::vector<const char*> names;
    CollectSymbolNames(root, names);
    return std::vector<std::string>(names.begin(), names.end());
}

// Every tree of constants a header can bring: data types 0-63 but voice
// sentences, then each user structure type's variables.
template <typename F>
void ForEachConstantTree(TProgram* pProgram, F&& action)
{
    for (int type = 0; type < SYMBOL_TREE_COUNT; ++type) {
        if (type != SENTENCE_TYPE)
            action(*pProgram->GetTypeRoot(type));
    }
    // The link to the next type is read after the action has run, so an action must not delete the
    // structure type whose tree it is given. Types below the first user number are passed over.
    for (StructType* p = pProgram->GetStructList()->First; p != nullptr; p = p->NextDef) {
        if (p->TypeNum >= TYPE_FIRST_USER_STRUCT)
            action(p->root);
    }
}

// What a header program offers: its live symbols, but for the system
// variables every program has (protected, of no page, not imported).
bool IsHeaderConstant(const Symbol* p)
{
    // All three members must be 0 for a symbol to count as a system variable. One with CanDelete 0
    // and Scope 0 but IsConst 1 is still offered.
    return !p->Deleted && !(p->CanDelete == 0 && p->Scope == 0 && p->IsConst == 0);
}

// Looks a name up whatever its type, because an imported name can also clash with a symbol of a
// different type.
Symbol* FindLiveAnyType(const char* name, TProgram* pProgram)
{
    return FindSymbolOfTypes(name, AllTypesFilter(), pProgram);
}

// The program's own symbols carry no header mark.
bool FromHeader(const Symbol* p)
{
    return p->IsConst == HEADER_THIS_SESSION || p->IsConst == HEADER_EARLIER_SESSION;
}

// Size in bytes of the whole value. An element of 4 bytes with ArraySize 10 gives 40, while
// ArraySize 0 or 1 means a single value and gives 4. The program passed must be the one that holds
// the symbol, since structure type numbers differ between programs.
int ValueSize(const Symbol* p, TProgram* pProgram)
{
    const int size = GetSymbolValueSize(p, pProgram);
    return p->ArraySize > 1 ? size * p->ArraySize : size;
}

// Copies a structure definition into the target under its name, with the
// types of its members as the target knows them.
StructType* CopyStructure(const StructType* pFrom, TProgram* pTarget)
{
    StructType* pNew = NewStructureType(pFrom->Name, 0, pFrom->MembersAreInvisible, pTarget, HEADER_THIS_SESSION);
    if (pNew == nullptr)
        return nullptr;
    int position = 0;
    for (const StructMember* m = pFrom->FstMem; m != nullptr; m = m->Next) {
        StructMember* pMember = NewStructMember(m->Name, m->Type, m->Size, pNew);
        if (pMember == nullptr)
            break;
        // The rising position puts each member behind the one before, so the copy keeps the order
        // of the source.
        InsertMemberAt(position++, &pNew->FstMem, pMember);
    }
    // Nothing in the target refers to the new type yet. ImportHeaderConstants raises the count for
    // constants of this type, and a count of 0 is what lets a later import replace the whole
    // definition.
    pNew->RefCnt = 0;
    return pNew;
}

// The name must match in case and the type must be equal. A different size alone does not make it
// another member.
bool HasMember(const StructType* pStruct, const char* name, int type)
{
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        if (std::strcmp(m->Name, name) == 0 && m->Type == type)
            return true;
    }
    return false;
}

}  // namespace

namespace {

// A library's name is compared without case wherever it is met: a file
// may hold it in any case, and the user's pages are named in theirs.
Symbol* FindLibrary(const char* name, TProgram* pProgram)
{
    Symbol* pFound = nullptr;
    // The walk does not stop at a match, so the test for null is what keeps the first one found.
    ForEachSymbolNode(pProgram->m_pLibraryRoot, [&](Symbol* p) {
        if (pFound == nullptr && !p->Deleted && lstrcmpiA(p->Name, name) == 0)
            pFound = p;
    });
    return pFound;
}

// The live pages of either kind whose names equal the name without case.
Symbol* FindPageWithoutCase(const char* name, TProgram* pProgram)
{
    Symbol* pFound = nullptr;
    // Ordinary pages are searched first, so one of them is returned ahead of a verify page of the
    // same name.
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE}) {
        ForEachSymbolNode(*pProgram->GetTypeRoot(type), [&](Symbol* p) {
            if (pFound == nullptr && !p->Deleted && lstrcmpiA(p->Name, name) == 0)
                pFound = p;
        });
    }
    return pFound;
}

// A library's own pages: its hidden page of its name, and the pages named
// with its name and a "." before their own; never Main or a page the user
// made of its name in another case.
bool IsLibraryPage(const Symbol* p, const char* library)
{
    const size_t n = std::strlen(library);
    // For library "ABC", "abc.Start" belongs to it because the character after the first 3 is a
    // dot, while "ABCD.Start" does not. Equal first n characters also mean that index n is still
    // within the name or at its terminator.
    if (_strnicmp(p->Name, library, n) == 0 && p->Name[n] == '.')
        return true;
    // Without the dot only a hidden page counts, which is how a visible page of the user's with
    // the same letters is told apart.
    return p->Invisible && std::strcmp(p->Name, "Main") != 0 && lstrcmpiA(p->Name, library) == 0;
}

}  // namespace

// Returns the name of the library's page, or the library's own name if it is recorded but has no
// such page, or null when the import is refused or fails. A library already recorded is not added
// twice. The text returned belongs to the symbol, so it must not be used after that symbol is
// gone.
const char* TProgram::ImportRLL(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The caller's text stays as it was: the library is recorded upper-cased.
    char upper[REF_NAME_LIMIT + 1];
    // A name longer than REF_NAME_LIMIT is cut to fit, and the cut name is the one looked up and
    // recorded.
    lstrcpynA(upper, name, sizeof upper);
    CharUpperA(upper);
    if (Symbol* pLibrary = FindLibrary(upper, this)) {
        Symbol* pPage = FindSymbol(pLibrary->Name, TYPE_PAGE, this);
        return pPage != nullptr ? pPage->Name : pLibrary->Name;
    }
    // The library's page would stand beside the user's page of that name,
    // and a removal of the one could not tell it from the other.
    if (const Symbol* pPage = FindPageWithoutCase(upper, this)) {
        const std::string text = std::string("The application ") + upper + " can not be imported: the page " +
                                 pPage->Name + " has its name.";
        ShowModelText(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    auto fail = [&]() -> const char* {
        QvArgList message(8066, upper);
        if (QvFaultHandlerObj* pHandler = GetFaultHandler())
            pHandler->ReportFault(256, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &message, nullptr, 0, __FILE__,
                                  __LINE__);
        return nullptr;
    };
    Symbol* pLibrary = nullptr;
    if (AddSymbol(pLibrary, upper, TYPE_LIBRARY, 1, 1, 0, 0, false) != 0)
        return fail();
    Symbol* pPage = nullptr;
    if (AddSymbol(pPage, upper, TYPE_PAGE, 1, 1, 1, 0, false, PAGE_IMPORTED) != 0)
        return fail();
    return pPage->Name;
}

// Goes through the recorded libraries again. A failure ends the run with 0 only in a batch build
// that is not unconditional. Otherwise the loop goes on and the result is 1, even if some library
// failed.
int TProgram::ImportAllRLLs(std::ostream* log)
{
    for (const std::string& name : NamesOf(m_pLibraryRoot)) {
        if (ImportRLL(name.c_str()) == nullptr && log != nullptr && _UnconditionalBuild == 0) {
            _appErrorExists = 1;
            _clbFailure = 1;
            return 0;
        }
    }
    return 1;
}

// The result is 0 on each path, also when no such library is recorded. Pages are touched only
// after the library symbol itself has been deleted.
int TProgram::RemoveRLL(const char* name)
{
    Symbol* pLibrary = name != nullptr ? FindLibrary(name, this) : nullptr;
    if (pLibrary == nullptr)
        return 0;
    // The name is copied before the deletion because the page search below still needs it when the
    // symbol may no longer exist.
    const std::string library = pLibrary->Name;
    if (DeleteSymbol(pLibrary, false, false) != 0)
        return 0;
    // The library's own pages, and no page of the user's of its name in
    // another case, nor another library's whose name merely begins the same.
    std::vector<Symbol*> pages;
    for (int type : {TYPE_PAGE, TYPE_VERIFY_PAGE}) {
        // Pages are gathered first and removed afterwards, so the tree does not change while it is
        // being walked.
        ForEachSymbolNode(*GetTypeRoot(type), [&](Symbol* p) {
            if (!p->Deleted && IsLibraryPage(p, library.c_str()))
                pages.push_back(p);
        });
    }
    // Each page goes with the symbols of its own, as a removed page does;
    // one still called goes all the same, as the library does.
    for (Symbol* p : pages) {
        RemovePageWithItsSymbols(p, this);
        // The mark leaves the page in the tree as a tombstone, and its reference count can still
        // be seen by RLLInUse.
        p->Deleted = 1;
    }
    return 0;
}

int TProgram::RLLInUse(const char* name)
{
    if (name == nullptr)
        return 0;
    // Tombstones count: a page of the library deleted while in use.
    bool used = false;
    ForEachSymbolNode(*GetTypeRoot(TYPE_PAGE), [&](Symbol* p) {
        // The whole name must be equal, so references to a page such as "ABC.Start" do not count
        // as use of "ABC". IsLibraryPage then adds its demand that the page be hidden and not be
        // Main.
        if (p->RefCnt > 0 && lstrcmpiA(p->Name, name) == 0 && IsLibraryPage(p, name))
            used = true;
    });
    return used ? 1 : 0;
}

// Reads the header's program into this one, which is why the callers run it on a scratch program.
// Returns 0 when read, 1 when the file cannot be found or opened, and RESULT_FILE_FAILED when it
// opens but its contents cannot be read.
int TProgram::ReadHeaderFile(const char* name, std::ostream* log)
{
    std::string path = name != nullptr ? name : "";
    QvFile file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        // The name is tried as given first, then below the ZEL directory. With ZEL set to C:\ZEL,
        // HDR becomes C:\ZEL\UPROG\HDR. With ZEL unset it becomes \ZEL\UPROG\HDR. From here on the
        // path holds the second place, so a message names that one.
        const char* zel = std::getenv("ZEL");
        path = std::string(zel != nullptr ? zel : "\\ZEL") + "\\UPROG\\" + (name != nullptr ? name : "");
        file.reset(std::fopen(path.c_str(), "rb"));
    }
    // The dialog module's text 7, or the same text of our own when it has none.
    CString missing = "SERIOUS WARNING: Could not find include file: %s. Include file elements will become program "
                      "native!!!";
    if (m_pDialogModule != nullptr) {
        char text[512] = "";
        if (m_pDialogModule->LoadString(7, text, sizeof text) > 0)
            missing = text;
    }
    if (file == nullptr) {
        const std::string text = Filled(missing, path.c_str());
        if (log != nullptr)
            WriteErrorLine(*log, text.c_str());
        else
            MessageBoxA(m_hWnd, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    // The header is read through a record stream of its own; the one the
    // caller was using is current again however the read ends.
    struct HeaderStream {
        // Taken when the struct is built, so the struct has to be declared before OpenRecordStream
        // is called. Otherwise the header's own stream could be saved as the one to go back to.
        std::iostream* previous = GetRecordStream();
        std::iostream* stream = nullptr;
        ~HeaderStream()
        {
            if (stream != nullptr)
                CloseRecordStream(stream);
            SetRecordStream(previous);
        }
    } header;
    header.stream = OpenRecordStream(RECORD_STREAM_READ, path.c_str());
    if (header.stream == nullptr) {
        if (log != nullptr)
            WriteErrorLine(*log, static_cast<const char*>(missing));
        else
            MessageBoxA(m_hWnd, missing, "Error", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    // The header's description comes first; the program follows it. A file
    // without the end of that section has no program to read.
    CString line;
    bool found = false;
    // The marker must be the whole line, in this exact case. Reading stops just behind it, which
    // leaves the stream at the start of the program.
    while (!found && ReadRecordLine(line))
        found = std::strcmp(line, "{EndOfCommentSection}") == 0;
    const int result =
        found ? ReadProgramInto(this, file.get(), header.stream, REPORT_GO_ON, nullptr) : RESULT_FILE_FAILED;
    if (result != 0) {
        Report(log, "ERROR: Could not read include file " + path);
        return RESULT_FILE_FAILED;
    }
    return 0;
}

// Reads one header into the scratch program, copies its structures and constants into this one,
// and records the header's name. Returns 1 once the file was read, even if single items were
// refused, since those are only reported. Returns 0 when the file could not be read or an argument
// is null.
int TProgram::ImportHeader(const char* name, TProgram* pScratch, std::ostream* log)
{
    if (pScratch == nullptr || name == nullptr)
        return 0;
    pScratch->m_bPageCheck = 0;
    const int read = pScratch->ReadHeaderFile(name, log);
    if (read == 0) {
        // Structures go before constants because a constant of a structure type looks its type up
        // by name in the target. In the other order it would find none and be reported as a
        // conflict.
        for (StructType* p = pScratch->GetStructList()->First; p != nullptr; p = p->NextDef) {
            if (p->TypeNum >= TYPE_FIRST_USER_STRUCT)
                pScratch->ImportHeaderStructure(p, this, log);
        }
        ForEachConstantTree(pScratch, [&](Symbol* root) { pScratch->ImportHeaderConstants(root, this, log); });
    }
    // Cleared after a failed read too, so the next header starts from an empty program. What was
    // imported has been copied by now and does not depend on the scratch program.
    ClearProgram(pScratch);
    if (read != 0)
        return 0;
    Symbol* pHeader = nullptr;
    // A header already listed is not added again, so importing it a second time only refreshes
    // what it brings.
    if (FindSymbol(name, TYPE_HEADER, this) == nullptr)
        AddSymbol(pHeader, name, TYPE_HEADER, 1, 1, 0, 0, false);
    return 1;
}

// Runs on the scratch program, so "this" is the header and pTarget the user's program. A name that
// is free is added, one that came from a header is replaced, and one of the program's own is kept
// and reported. A refused constant does not stop the others.
void TProgram::ImportHeaderConstants(Symbol* root, TProgram* pTarget, std::ostream* log)
{
    std::vector<Symbol*> constants;
    ForEachSymbolNode(root, [&](Symbol* p) {
        if (IsHeaderConstant(p))
            constants.push_back(p);
    });
    for (Symbol* p : constants) {
        const std::string conflict =
            Filled("Couldn't import constant %s from header file due to conflict with existing symbol.", p->Name);
        int keptRefs = 0;
        Symbol* pSame = FindSymbol(p->Name, p->Type, pTarget);
        if (pSame != nullptr) {
            if (!FromHeader(pSame)) {
                Report(log, conflict);
                continue;
            }
            // The references outlive the replacement. A constant used 3 times has its count set to
            // 0 for the deletion, and the new copy then takes the 3 over. If the deletion fails,
            // the count is put back.
            keptRefs = pSame->RefCnt;
            pSame->CanDelete = 1;
            pSame->RefCnt = 0;
            if (pTarget->DeleteSymbol(pSame, true, false) != 0) {
                pSame->RefCnt = static_cast<int16_t>(keptRefs);
                Report(log, conflict);
                continue;
            }
        } else if (Symbol* pOther = FindLiveAnyType(p->Name, pTarget)) {
            if (!FromHeader(pOther)) {
                Report(log, conflict);
                continue;
            }
            // References to a symbol of another type cannot pass to the new constant, so here only
            // an unreferenced one gives way.
            if (pOther->RefCnt > 0) {
                Report(log, Filled("Couldn't import constant %s from header file due to conflict with another "
                                   "header import.",
                                   p->Name));
                continue;
            }
            pOther->CanDelete = 1;
            if (pTarget->DeleteSymbol(pOther, true, false) != 0) {
                Report(log, conflict);
                continue;
            }
        }
        int type = p->Type;
        // Structure types are numbered separately in each program, so the header's number is
        // turned into the target's by way of the structure's name.
        if (type >= TYPE_FIRST_USER_STRUCT) {
            StructType* pFrom = FindStructTypeById(type, this);
            StructType* pInTarget = pFrom != nullptr ? FindStructTypeByName(pFrom->Name, pTarget) : nullptr;
            if (pInTarget == nullptr) {
                Report(log, conflict);
                continue;
            }
            type = pInTarget->TypeNum;
            // The constant itself counts as a use of its type, so a later import will not replace
            // the definition as an unused one.
            ++pInTarget->RefCnt;
        }
        Symbol record;
        InitSymbol(&record, p->Name, p->Size, type, 0, p->Invisible, p->Scope, p->ArraySize, HEADER_THIS_SESSION);
        SetSymbolStructFlag(&record, type);
        record.RefCnt = static_cast<int16_t>(keptRefs);
        int error = 0;
        Symbol* pCopy = AddSymbolNode(&record, type, 0, pTarget, &error);
        if (pCopy == nullptr) {
            Report(log, conflict);
            continue;
        }
        pCopy->RefCnt = static_cast<int16_t>(keptRefs);
        if (p->Variable != nullptr) {
            // The size comes from the header's program, because p->Type is a number of that
            // program.
            const int size = ValueSize(p, this);
            void* value = size > 0 ? ModelCalloc(size, 1) : nullptr;
            if (value != nullptr) {
                // The value gets memory of its own, since the scratch program that holds the
                // source is cleared after the import.
                std::memcpy(value, p->Variable, size);
                pCopy->Variable = value;
            }
        }
    }
}

// Takes one structure of the header over into the target. A free name gets a copy, an unused
// definition from a header is replaced whole, and one in use is rebuilt in place so that
// references to it and its members still hold. A definition of the program's own is left alone and
// reported.
void TProgram::ImportHeaderStructure(StructType* pStruct, TProgram* pTarget, std::ostream* log)
{
    if (pStruct->FromHeader == 0)
        return;
    StructType* pExisting = FindStructTypeByName(pStruct->Name, pTarget);
    // The name must be free among symbols as well as structure types.
    if (pExisting == nullptr && FindLiveAnyType(pStruct->Name, pTarget) == nullptr) {
        if (CopyStructure(pStruct, pTarget) == nullptr)
            Report(log, GetModelMessage(ZEL_E_NO_MEMORY));
        return;
    }
    // A null here means that a symbol, not a structure, holds the name.
    if (pExisting == nullptr || pExisting->FromHeader == 0 || pExisting->TypeNum < TYPE_FIRST_USER_STRUCT) {
        Report(log, Filled("Couldn't import structure definition %s from header file due to conflict with existing "
                           "program native symbol.",
                           pStruct->Name));
        return;
    }
    if (pExisting->RefCnt == 0) {
        DeleteStructureType(pExisting->Name, pTarget);
        if (CopyStructure(pStruct, pTarget) == nullptr)
            Report(log, GetModelMessage(ZEL_E_NO_MEMORY));
        return;
    }
    // In use: members still referenced keep their numbers and counts; the
    // header's members make up the rest.
    std::vector<const StructMember*> referenced;
    for (const StructMember* m = pExisting->FstMem; m != nullptr; m = m->Next) {
        if (m->RefCnt > 0)
            referenced.push_back(m);
    }
    // Every check comes before the first change, so a refused import leaves the existing
    // definition as it was.
    for (const StructMember* m : referenced) {
        if (!HasMember(pStruct, m->Name, m->Type)) {
            Report(log, Filled("Couldn't import structure definition %s from header file. New structure does not "
                               "have members in use in existing program.",
                               pStruct->Name));
            return;
        }
    }
    // Exactly 101 referenced members still pass, and 102 are refused.
    if (referenced.size() > MAX_KEPT_MEMBERS) {
        Report(log, Filled("Couldn't import structure definition %s from header file. Too many members changed.",
                           pStruct->Name));
        return;
    }
    int highest = 0;
    for (const StructMember* m : referenced)
        highest = m->ElemNum > highest ? m->ElemNum : highest;
    struct Kept {
        int16_t number;
        int16_t refs;
    };
    // Names, numbers and counts are copied out because the loop below removes the members that the
    // referenced pointers lead to.
    std::vector<std::pair<std::string, Kept>> kept;
    for (const StructMember* m : referenced)
        kept.push_back({m->Name, Kept{m->ElemNum, m->RefCnt}});
    while (pExisting->FstMem != nullptr)
        RemoveMemberAt(0, &pExisting->FstMem);
    // Numbering goes on above the highest one kept. With kept members 2 and 5 the next number is
    // 6, so a new member cannot take a number that is still referenced. With no member referenced
    // it starts at 1.
    pExisting->NextStructMemNum = static_cast<int16_t>(highest + 1);
    int position = 0;
    for (const StructMember* m = pStruct->FstMem; m != nullptr; m = m->Next) {
        StructMember* pMember = NewStructMember(m->Name, m->Type, m->Size, pExisting);
        if (pMember == nullptr)
            break;
        for (const auto& k : kept) {
            // A member that was in use gets its old number and count back. Its place in the list
            // follows the header, so order and number may differ.
            if (k.first == m->Name) {
                pMember->ElemNum = k.second.number;
                pMember->RefCnt = k.second.refs;
            }
        }
        InsertMemberAt(position++, &pExisting->FstMem, pMember);
    }
    // Without the new mark the sweep in ImportAllHeaders would take this type for one that no
    // header brought.
    pExisting->FromHeader = HEADER_THIS_SESSION;
}

// Works in two stages: each recorded header is imported again, which renews the marks, then
// whatever still carries the earlier mark is swept. Unused leftovers are deleted, and those in use
// become the program's own or, in a batch build that is not unconditional, end the run with 0.
int TProgram::ImportAllHeaders(TProgram* pScratch, std::ostream* log)
{
    const std::vector<std::string> headers = NamesOf(m_pHeaderRoot);
    // With no headers recorded the sweep is skipped as well, so earlier marks stay as they are.
    if (headers.empty())
        return 1;
    for (const std::string& name : headers) {
        if (ImportHeader(name.c_str(), pScratch, log))
            continue;
        if (log != nullptr) {
            _appErrorExists = 1;
            _clbFailure = 1;
            if (_UnconditionalBuild == 0)
                return 0;
        } else {
            // Outside a batch build a header that cannot be read is dropped from the list and the
            // loop goes on. What it had brought then falls to the sweep below, unless another
            // header brings it.
            DeleteSymbolByName(name.c_str(), TYPE_HEADER, this);
        }
    }

    // Constants no header brought again.
    bool stopped = false;
    ForEachConstantTree(this, [&](Symbol* root) {
        std::vector<Symbol*> stale;
        // Gathered before anything is deleted, so that DeleteSymbol does not change the tree
        // during the walk.
        ForEachSymbolNode(root, [&](Symbol* p) {
            if (!p->Deleted && p->IsConst == HEADER_EARLIER_SESSION)
                stale.push_back(p);
        });
        for (Symbol* p : stale) {
            // A return leaves only the action for one tree, and ForEachConstantTree still calls it
            // for the rest. The flag makes those calls end before they change anything.
            if (stopped)
                return;
            if (p->RefCnt == 0) {
                p->CanDelete = 1;
                DeleteSymbol(p, true, false);
                continue;
            }
            if (log != nullptr && _UnconditionalBuild == 0) {
                *log << "ERROR: Constant " << p->Name << " could not be found in a header file.\n";
                _appErrorExists = 1;
                _clbFailure = 1;
                // Symbols deleted before this point stay deleted, as nothing is rolled back.
                stopped = true;
                return;
            }
            // From now on the constant counts as the program's own, so a header that brings the
            // name later is refused with a conflict.
            p->IsConst = 0;
            const std::string text = Filled("Constant %s is being converted to a program native symbol.  A match for "
                                            "it could not be found in any include file and it is needed in this "
                                            "program",
                                            p->Name);
            if (log != nullptr)
                *log << text << "\n";
            else
                ShowModelText(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        }
    });
    if (stopped)
        return 0;

    // Structure types no header brought again.
    std::vector<std::string> staleTypes;
    for (StructType* p = m_pStructs->First; p != nullptr; p = p->NextDef) {
        if (p->TypeNum >= TYPE_FIRST_USER_STRUCT && p->FromHeader == HEADER_EARLIER_SESSION)
            staleTypes.push_back(p->Name);
    }
    // Names are kept instead of pointers and looked up afresh, since each deletion changes the
    // list of types.
    for (const std::string& name : staleTypes) {
        StructType* p = FindStructTypeByName(name.c_str(), this);
        if (p == nullptr)
            continue;
        if (p->RefCnt == 0) {
            DeleteStructureType(name.c_str(), this);
            continue;
        }
        if (log != nullptr && _UnconditionalBuild == 0) {
            *log << "ERROR: Structure " << name << " could not be found in a header file.\n";
            _appErrorExists = 1;
            _clbFailure = 1;
            return 0;
        }
        p->FromHeader = 0;
        const std::string text = Filled("Structure %s is being converted to a program native symbol.  A match for it "
                                        "could not be found in any include file and it is needed in this program",
                                        name.c_str());
        if (log != nullptr)
            *log << text << "\n";
        else
            ShowModelText(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
    return 1;
}

// Reads the header again to learn which names it brings, then removes those that came from a
// header and finally the header's entry. If the file can no longer be read, nothing is removed and
// the result is RESULT_HEADER_NOT_FOUND.
int TProgram::RemoveHeader(const char* name, TProgram* pScratch)
{
    if (pScratch == nullptr || name == nullptr)
        return RESULT_HEADER_NOT_FOUND;
    pScratch->m_bPageCheck = 0;
    const int read = pScratch->ReadHeaderFile(name, nullptr);
    int result = RESULT_HEADER_NOT_FOUND;
    if (read == 0) {
        // Checked first: nothing is removed while any of it is in use.
        bool inUse = false;
        for (StructType* p = pScratch->GetStructList()->First; p != nullptr && !inUse; p = p->NextDef) {
            StructType* mine = p->TypeNum >= TYPE_FIRST_USER_STRUCT ? FindStructTypeByName(p->Name, this) : nullptr;
            // A structure of the program's own that merely shares the name has mark 0, so it
            // neither blocks the removal nor is removed.
            inUse = mine != nullptr && mine->FromHeader != 0 && mine->RefCnt > 0;
        }
        std::vector<std::pair<std::string, int>> constants;
        ForEachConstantTree(pScratch, [&](Symbol* root) {
            ForEachSymbolNode(root, [&](Symbol* p) {
                if (IsHeaderConstant(p))
                    constants.push_back({p->Name, p->Type});
            });
        });
        for (const auto& c : constants) {
            // Looked up by name alone, so a symbol from a header under this name counts even if
            // its type differs.
            Symbol* mine = FindLiveAnyType(c.first.c_str(), this);
            if (mine != nullptr && FromHeader(mine) && mine->RefCnt > 0)
                inUse = true;
        }
        if (inUse) {
            result = RESULT_HEADER_IN_USE;
        } else {
            for (StructType* p = pScratch->GetStructList()->First; p != nullptr; p = p->NextDef) {
                StructType* mine = p->TypeNum >= TYPE_FIRST_USER_STRUCT ? FindStructTypeByName(p->Name, this)
                                                                        : nullptr;
                if (mine != nullptr && mine->FromHeader != 0)
                    DeleteStructureType(mine->Name, this);
            }
            for (const auto& c : constants) {
                Symbol* mine = FindLiveAnyType(c.first.c_str(), this);
                if (mine != nullptr && FromHeader(mine)) {
                    mine->CanDelete = 1;
                    DeleteSymbol(mine, true, false);
                }
            }
            // The header's entry goes last, and RESULT_OK is given only if that deletion succeeds.
            result = DeleteSymbolByName(name, TYPE_HEADER, this) == 0 ? RESULT_OK : RESULT_HEADER_NOT_FOUND;
        }
    }
    // Reached after a failed read and after a refusal too, so the scratch program is left empty
    // for its next use.
    ClearProgram(pScratch);
    return result;
}
