// The program's invariants, checked on demand.
#include "file/invariants.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "file/disk.h"
#include "model/app.h"
#include "model/define.h"
#include "model/pbdata.h"
#include "model/state.h"
#include "record/qvvlstyp.h"

namespace {

// The open file the program file's exports take beside their stream: the
// text goes through the stream, the file only has to be open. Each check
// opens its own, removed when it is closed.
struct ScratchFile {
    // Stays null when no temporary name could be made or the file did not open; the destructor
    // then has nothing to close.
    FILE* file = nullptr;
    ScratchFile()
    {
        char folder[MAX_PATH], path[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // With 0 as its number, GetTempFileNameA creates the file itself, so the "w" mode reopens
        // an existing empty file. The "D" in the mode has the C runtime delete it on fclose.
        if (GetTempFileNameA(folder, "qvi", 0, path) != 0)
            file = std::fopen(path, "w+bD");
    }
    ~ScratchFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    // A copy would close the same FILE a second time.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
};

std::string Quoted(const char* name)
{
    return std::string("\"") + name + "\"";
}

// A page may be held under either of two symbol types, so both are looked up. The local object
// lasts until the function returns and so covers both lookups.
bool IsLivePage(const char* name, TProgram* pProgram)
{
    TProgram::DisableSymbolPageCheck off(pProgram);
    return FindSymbol(name, TYPE_PAGE, pProgram) != nullptr || FindSymbol(name, TYPE_VERIFY_PAGE, pProgram) != nullptr;
}

// Walks the PowerBlock symbols once, gathering the records they hold and how often each voice item
// is played, then compares these with the program's own counts. Returns the first fault met, or an
// empty string.
std::string BlockFault(TProgram* pProgram)
{
    std::string fault;
    std::set<const PowerBlockData*> records;
    std::map<const Symbol*, int> plays;
    ForEachSymbolInNameOrder(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* p) {
        // The walk is not broken off from inside the callback, so later symbols return at once and
        // the first fault is the one reported.
        if (!fault.empty())
            return;
        PowerBlockData* pBlock = BlockOfSymbol(p);
        if (p->Deleted) {
            if (pBlock != nullptr)
                fault = "the deleted PowerBlock symbol " + Quoted(p->Name) + " still holds a block record";
            return;
        }
        if (pBlock == nullptr) {
            fault = "the PowerBlock symbol " + Quoted(p->Name) + " has no block record";
            return;
        }
        // The comparison is limited to the record's name field, so a longer symbol name is
        // compared only in its first characters.
        if (std::strncmp(pBlock->Name, p->Name, sizeof pBlock->Name) != 0) {
            fault = "the PowerBlock symbol " + Quoted(p->Name) + " holds the block record " + Quoted(pBlock->Name);
            return;
        }
        // insert gives false when the pointer is already in the set, which means an earlier symbol
        // holds this same record.
        if (!records.insert(pBlock).second) {
            fault = "the block record " + Quoted(pBlock->Name) + " is held twice";
            return;
        }
        // "Menu$Ask" must have a live page "Menu"; a name without "$" has no page to look up.
        if (const char* dollar = std::strchr(p->Name, '$')) {
            const std::string page(p->Name, static_cast<size_t>(dollar - p->Name));
            if (!IsLivePage(page.c_str(), pProgram)) {
                fault = "the PowerBlock " + Quoted(p->Name) + " has no page " + Quoted(page.c_str());
                return;
            }
        }
        ForEachDistinctSlot(pBlock, pProgram, [&](SymbolRef* pSlot) {
            // A zero SymbolPtr is an empty slot and breaks no rule.
            if (!fault.empty() || pSlot->SymbolPtr == 0)
                return;
            const Symbol* pNamed = SlotSymbol(pSlot);
            if (pNamed == nullptr || pNamed->Deleted) {
                fault = "a field of " + Quoted(p->Name) + " names " +
                        (pNamed != nullptr ? "the deleted symbol " + Quoted(pNamed->Name) : std::string("nothing"));
                return;
            }
            if (pNamed->Type == TYPE_POWERBLOCK && BlockOfSymbol(pNamed) == nullptr)
                fault = "a goto of " + Quoted(p->Name) + " leads to " + Quoted(pNamed->Name) + ", which has no record";
            // Counts fields, not blocks: two slots naming the same item add 2. A new map entry
            // starts at 0.
            if (pNamed->Type == TYPE_VOICE_SENTENCE)
                ++plays[pNamed];
        });
    });
    if (!fault.empty())
        return fault;
    // A record made or kept without its symbol shows in the program's count.
    if (static_cast<size_t>(pProgram->m_nBlockCount) != records.size())
        return "the program counts " + std::to_string(pProgram->m_nBlockCount) + " blocks, and " +
               std::to_string(records.size()) + " symbols hold one";
    // Needs the finished play counts, so it runs only after the first walk went through without a
    // fault.
    ForEachSymbolInNameOrder(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), [&](Symbol* p) {
        if (!fault.empty() || p->Deleted)
            return;
        const auto found = plays.find(p);
        // An item that no field plays has no map entry and must have a RefCnt of 0.
        const int fields = found != plays.end() ? found->second : 0;
        if (p->RefCnt != fields)
            fault = "the voice item " + Quoted(p->Name) + " counts " + std::to_string(p->RefCnt) + " uses, and " +
                    std::to_string(fields) + " fields play it";
    });
    return fault;
}

// Returns the writer's code, 0 for success; the text is handed over even when the code is not 0.
int SaveInto(TProgram* pProgram, std::string* pText)
{
    std::stringstream stream;
    // The temporary ScratchFile lives to the end of this statement, so its file stays open for the
    // whole write.
    int result = WriteProgramModel(pProgram, ScratchFile().file, &stream, REPORT_STOP);
    // Cleared while the local stream still exists, so that no record stream setting can point at
    // it after the return.
    SetRecordStream(nullptr);
    *pText = stream.str();
    return result;
}

std::string SaveFault(TProgram* pProgram)
{
    std::string once;
    if (const int code = SaveInto(pProgram, &once))
        return "the program does not save (" + std::to_string(code) + ")";
    // A program of its own takes the read: the program checked keeps its
    // objects and the handles given out for them.
    TProgram* pWasCurrent = GetCurrentProgram();
    // These two and the current program are kept here and put back after the trial read, whichever
    // way it ends.
    CustomBlockName* pEdited = g_Model.pEditedCustomBlock;
    void* pEditor = g_Model.pCustomBlockEditor;
    std::string fault;
    {
        // The inner scope destroys this program before the globals are restored, so changes made
        // by its destruction are undone as well.
        TProgram scratch(nullptr, nullptr, g_Model.pModelModule, false);
        std::stringstream stream(once);
        std::ostringstream log;
        const int read = ReadProgramInto(&scratch, ScratchFile().file, &stream, REPORT_STOP, &log);
        SetRecordStream(nullptr);
        std::string twice;
        if (read != 0) {
            fault = "the save does not read back: " + log.str();
        } else if (const int code = SaveInto(&scratch, &twice)) {
            fault = "the save read back does not save (" + std::to_string(code) + ")";
        } else if (twice != once) {
            std::istringstream a(once), b(twice);
            std::string la, lb;
            int line = 1;
            while (std::getline(a, la) && std::getline(b, lb) && la == lb)
                ++line;
            fault = "the save read back saves otherwise from line " + std::to_string(line) + ": " + la + " / " + lb;
        }
    }
    SetCurrentProgram(pWasCurrent);
    g_Model.pEditedCustomBlock = pEdited;
    g_Model.pCustomBlockEditor = pEditor;
    return fault;
}

}  // namespace

std::string ProgramInvariantFault(TProgram* pProgram)
{
    if (pProgram == nullptr)
        return "there is no program";
    std::string fault = BlockFault(pProgram);
    return fault.empty() ? SaveFault(pProgram) : fault;
}
