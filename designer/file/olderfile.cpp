// The older binary design file and the model-only file: neither is ever
// written; a save writes the text layout.
#include "file/olderfile.h"

#include <qvbuf/qvbuf.h>

#include <algorithm>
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

// The designer's records after the model part; false when the load fails.
bool ReadBinaryRecords(DesignFileState& state, bool& silent)
{
    Buffer& in = *state.binary;
    uint16_t code = 0;
    if (!in.read_word(code) || code != ID_PROGRAM || state.program->readBinary(state) == 0)
        return false;
    for (;;) {
        if (!in.read_word(code))
            return false;
        int result = 0;
        switch (code) {
        case 0xFFFF: {
            uint32_t counter = 0;
            if (!in.read_long(counter))
                return false;
            state.program->SetIDCounter(std::max(static_cast<long>(static_cast<int32_t>(counter)), state.highestID));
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
            return false;
    }
}

// A program of one "Main" page built from the model part alone.
bool ReadModelOnlyFile(DesignFileState& state, FileBuffer& file, bool& silent)
{
    Program& program = *state.program;
    if (!file.seek(0))
        return false;
    program.Activate();
    if (ZelReadProgram(file.file(), nullptr, LogReportMode(state), state.log) != 0)
        return false;
    program.LoadImportedApplications();
    program.UpdatePaletteGroups();
    auto* pPage = new (std::nothrow) Page(&program, "Main", 0, 0);
    if (pPage == nullptr)
        return false;
    program.AddPage(pPage);
    if (pPage->GetHandle() == 0)
        return false;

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
        auto* pBlock = new (std::nothrow) PowerBlock(pPage, name.c_str(), pIcon->GetInfo(), pIcon,
                                                     record.X * 256 + 50, record.Y * 112 + 50, &error, record.Block,
                                                     0, nullptr);
        if (pBlock == nullptr) {
            ReportOlderFailure(state, DesignFileText(IDS_FILE_NOMEM_BLOCK));
            return false;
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
        return false;
    if (std::strcmp(header, kBinaryHeaderText) != 0)
        return ReadModelOnlyFile(state, file, silent);

    const char* v = static_cast<const char*>(std::memchr(header + 80, 'V', kBinaryHeaderSize - 80));
    state.version = v != nullptr ? std::strtod(v + 1, nullptr) : 0.0;
    Program& program = *state.program;
    program.Activate();
    // The file stands after the header, where the model part begins.
    if (ZelReadProgram(file.file(), nullptr, LogReportMode(state), state.log) != 0)
        return false;
    program.LoadImportedApplications();
    program.UpdatePaletteGroups();
    Buffer reader(file);
    state.binary = &reader;
    state.reportMode = LogReportMode(state);
    const bool ok = ReadBinaryRecords(state, silent);
    state.binary = nullptr;
    return ok;
}
