// The older binary design file and the model-only file: neither is ever
// written; a save writes the text layout.
#include "file/olderfile.h"

#include <qvbuf/qvbuf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "file/filestr.h"
#include "file/fileutil.h"
#include "objects/filestate.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "zelapi.h"

namespace {

const char kBinaryHeaderText[] = "Tamberix graphical editor program file.\n\n\x1a";
const size_t kBinaryHeaderSize = 92;

// A whole-load failure of the older forms that the load reports itself.
void ReportOlderFailure(DesignFileState& state, const std::string& text)
{
    ReportLoadFailure(state.program->Shell(), state.log, text, MB_ICONERROR);
}

// The report mode of a load: with a log stream nobody is there to answer,
// and the first problem stops the load.
int16_t LogReportMode(const DesignFileState& state)
{
    return state.log != nullptr ? REPORT_STOP : REPORT_ASK;
}

// A block placed at the page's edge: a line in the log, or in the load and
// save log without a question.
void ReportPlaceClamped(DesignFileState& state, const std::string& name, long x, long y)
{
    char line[200];
    std::snprintf(line, sizeof line, "PowerBlock %s: its place %ld, %ld lies beyond the page and is moved to its edge.",
                  name.c_str(), x, y);
    if (state.log != nullptr) {
        *state.log << line << "\n";
    } else {
        int16_t quiet = REPORT_GO_ON;
        ReportLoadSaveError(&quiet, line, 3);
    }
}

template <class T>
int ReadBinaryObject(DesignFileState& state, int code, bool& silent)
{
    std::unique_ptr<T> pObject(new (std::nothrow) T());
    if (pObject == nullptr) {
        ReportOlderFailure(state, DesignFileText(IDS_FILE_NOMEM_TYPE, code));
        silent = true;
        return 0;
    }
    state.adopted = false;
    const int result = pObject->readBinary(state);
    if (state.adopted)
        pObject.release();
    return result;
}

// The reason a designer record gave, with its place.
bool FailAtRecord(DesignFileState& state, long number, int code)
{
    state.reason = (state.reason.empty() ? std::string("the record is cut short") : state.reason) +
                   " (designer record " + std::to_string(number) + ", class " + std::to_string(code) + ")";
    return false;
}

// The designer's records after the model part; false when the load fails.
bool ReadBinaryRecords(DesignFileState& state, bool& silent)
{
    Buffer& in = *state.binary;
    uint16_t code = 0;
    if (!in.read_word(code))
        return state.Fail("the file ends before its designer records");
    if (code != ID_PROGRAM)
        return state.Fail("the designer records do not begin with the program's (class " + std::to_string(code) + ")");
    if (state.program->readBinary(state) == 0)
        return FailAtRecord(state, 1, code);
    for (long number = 2;; ++number) {
        if (!in.read_word(code))
            return state.Fail("the file ends before the end of its designer records");
        int result = 0;
        switch (code) {
        case 0xFFFF: {
            uint32_t stored = 0;
            if (!in.read_long(stored))
                return state.Fail("the file ends before its id counter");
            const long counter = static_cast<int32_t>(stored);
            // One near the top of a long would run past it in the session.
            if (counter < 0 || counter > kDesignIDLimit)
                return state.Fail("the id counter " + std::to_string(counter) + " is out of range");
            state.program->SetIDCounter(std::max(counter, state.highestID));
            return true;
        }
        case ID_PAGE:
            result = ReadBinaryObject<Page>(state, code, silent);
            break;
        case ID_POWERBLOCK:
            result = ReadBinaryObject<PowerBlock>(state, code, silent);
            break;
        case ID_GOTO:
            result = ReadBinaryObject<Goto>(state, code, silent);
            break;
        case ID_SEGMENT:
            result = ReadBinaryObject<Segment>(state, code, silent);
            break;
        case ID_GOTOBLOCK:
            result = ReadBinaryObject<GotoBlock>(state, code, silent);
            break;
        default:
            ReportOlderFailure(state, DesignFileText(IDS_FILE_UNKNOWN_RECORD));
            silent = true;
            return false;
        }
        if (result == 0)
            return FailAtRecord(state, number, code);
    }
}

// A program of one "Main" page built from the model part alone.
bool ReadModelOnlyFile(DesignFileState& state, FileBuffer& file, bool& silent)
{
    Program& program = *state.program;
    if (!file.seek(0))
        return state.Fail("the file cannot be read");
    program.Activate();
    if (ZelReadProgram(file.file(), nullptr, LogReportMode(state), state.log) != 0)
        return state.Fail(state.log != nullptr ? "the file is neither a design file nor a program file that can be "
                                                 "read (the program's reason is logged above)"
                                               : "the file is neither a design file nor a program file that can be "
                                                 "read (the program's reason is in zellslog.txt)");
    program.LoadImportedApplications();
    program.UpdatePaletteGroups();
    // The model part of a design file holds its main page "Main" already:
    // the page binds to it rather than making a second one.
    const ZelHandleType hMain = ZelFindPage("Main");
    auto* pPage = hMain != 0 ? new (std::nothrow) Page() : new (std::nothrow) Page(&program, "Main", 0, 0);
    if (pPage == nullptr)
        return state.Fail("out of memory");
    if (hMain != 0) {
        pPage->SetName("Main");
        pPage->SetKind(0);
        pPage->SetOwner(&program);
        pPage->SetHandle(hMain);
    }
    program.AddPage(pPage);
    if (pPage->GetHandle() == 0)
        return state.Fail("the model does not take the page Main");

    // The model's names of its blocks, by handle; then its blocks in its
    // own order, with their places in its grid.
    std::vector<ZelHandleType> symbols(static_cast<size_t>(std::max(ZelGetNumPBs(), 0)) + 1);
    symbols.resize(static_cast<size_t>(ZelGetAllPBSymbols(symbols.data(), static_cast<int>(symbols.size()))));
    // By block handle in a hash: a large file's blocks each look theirs up.
    std::unordered_map<ZelHandleType, std::string> names;
    names.reserve(symbols.size());
    for (ZelHandleType hSymbol : symbols) {
        const char* name = ZelGetSymbolName(hSymbol);
        if (name != nullptr)
            names.emplace(ZelFindPowerBlock(name, 1, 0), name);
    }
    std::vector<ZelBlockIterRecord> records;
    while (const ZelBlockIterRecord* pRecord = ZelGetPowerBlockInfo(program.GetHandle()))
        records.push_back(*pRecord);
    std::vector<std::string> customNames;
    for (const ZelBlockIterRecord& record : records)
        customNames.push_back(record.Comment != nullptr ? record.Comment : "");

    pPage->Activate();
    for (size_t i = 0; i < records.size(); ++i) {
        const ZelBlockIterRecord& record = records[i];
        auto named = names.find(record.Block);
        const std::string name = named != names.end() ? named->second : std::string();
        int nType = record.FuncType;
        PowerBlockIcon* pIcon = nullptr;
        if (nType == PBT_CUSTOM && program.GetCustomGroup() != nullptr)
            pIcon = program.GetCustomGroup()->FindPowerBlockIcon(customNames[i].c_str());
        if (pIcon == nullptr)
            pIcon = state.icons.ByType(nType);
        int error = 0;
        // The model's grid place may lie beyond the page: the block comes to
        // its edge, and the log says so.
        const long x = record.X * 256L + 50, y = record.Y * 112L + 50;
        const long placedX = std::max(0L, std::min(x, kDesignCoordLimit));
        const long placedY = std::max(0L, std::min(y, kDesignCoordLimit));
        if (placedX != x || placedY != y)
            ReportPlaceClamped(state, name, x, y);
        auto* pBlock = new (std::nothrow) PowerBlock(pPage, name.c_str(), pIcon->GetInfo(), pIcon,
                                                     static_cast<int>(placedX), static_cast<int>(placedY), &error,
                                                     record.Block, 0, nullptr);
        if (pBlock == nullptr) {
            ReportOlderFailure(state, DesignFileText(IDS_FILE_NOMEM_BLOCK));
            return state.Fail("out of memory");
        }
        pPage->AddPowerBlock(pBlock);
        // A type no palette holds (the End Block of a page) takes the model's
        // definition, as in a load of the text layout, rather than turning
        // "Obsoleted" over a block the model knows.
        if (record.FuncType >= 0 && pBlock->GetType() != record.FuncType)
            pBlock->TakeModelDefinition(state, record.FuncType);
        if (pBlock->GetType() == PBT_OBSOLETE)
            ZelTurnObsoletePBPink(record.Block);
    }
    ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) {
        if (!ZelUsesDefaultPowerBlockInfo(block.GetHandle()))
            block.RefreshInfo(true);
        block.UpdateGotos(false, true, false);
    });
    (void)silent;
    state.modelOnly = true;
    return true;
}

}  // namespace

bool ReadOlderDesignFile(DesignFileState& state, FileBuffer& file, bool& silent)
{
    silent = false;
    char header[kBinaryHeaderSize + 1] = {};
    if (!file.seek(0) || !file.read(header, kBinaryHeaderSize))
        return state.Fail("the file is shorter than a binary header and is not the text layout");
    if (std::strcmp(header, kBinaryHeaderText) != 0)
        return ReadModelOnlyFile(state, file, silent);

    const char* v = static_cast<const char*>(std::memchr(header + 80, 'V', kBinaryHeaderSize - 80));
    state.version = v != nullptr ? std::strtod(v + 1, nullptr) : 0.0;
    Program& program = *state.program;
    program.Activate();
    // The file stands after the header, where the model part begins.
    if (ZelReadProgram(file.file(), nullptr, LogReportMode(state), state.log) != 0)
        return state.Fail(state.log != nullptr ? "the model part could not be read (its reason is logged above)"
                                               : "the model part could not be read (its reason is in zellslog.txt)");
    program.LoadImportedApplications();
    program.UpdatePaletteGroups();
    Buffer reader(file);
    state.binary = &reader;
    state.reportMode = LogReportMode(state);
    const bool ok = ReadBinaryRecords(state, silent);
    state.binary = nullptr;
    return ok;
}
