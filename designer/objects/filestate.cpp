// The id map and icon table of a design-file load, and the questions its
// records ask.
#include "objects/filestate.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <string>

#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "zelapi.h"

// Answers what a design file's records ask while they are read or written: which object an id
// names, which icon a block type has, what type the model gives a block, and whether a doubtful
// record lets the operation go on. Ids from 0 up to kDenseIDs sit by position in an array and the
// others in a hash map, and Find, Add, Remove and Flush all follow that split. Refuse puts its
// question through Ask, which works on the one report mode of the operation, and keeps the reason
// when the answer is to stop.
ProgramObject* IDIndex::Find(long id) const
{
    if (id >= 0 && id < kDenseIDs)
        return static_cast<size_t>(id) < m_dense.size() ? m_dense[static_cast<size_t>(id)] : nullptr;
    auto it = m_ids.find(id);
    return it != m_ids.end() ? it->second : nullptr;
}

ProgramObject* IDIndex::FindOf(long id, int nClass) const
{
    ProgramObject* pObject = Find(id);
    return pObject != nullptr && pObject->isA() == nClass ? pObject : nullptr;
}

int IDIndex::Add(long id, ProgramObject* pObject)
{
    if (id < 0 || id >= kDenseIDs)
        return m_ids.emplace(id, pObject).second ? 1 : 0;
    const size_t at = static_cast<size_t>(id);
    // Growing by more than the id needs keeps rising ids from resizing on each call: id 5 on an
    // empty array makes 1024 places, and id 3000 then makes 3072. The outer max guarantees the
    // place for this id.
    if (at >= m_dense.size())
        m_dense.resize(std::max(at + 1, std::min(2 * m_dense.size() + 1024, static_cast<size_t>(kDenseIDs))));
    if (m_dense[at] != nullptr)
        return 0;
    m_dense[at] = pObject;
    ++m_nDense;
    return 1;
}

void IDIndex::Remove(long id)
{
    if (id < 0 || id >= kDenseIDs) {
        m_ids.erase(id);
    } else if (static_cast<size_t>(id) < m_dense.size() && m_dense[static_cast<size_t>(id)] != nullptr) {
        m_dense[static_cast<size_t>(id)] = nullptr;
        --m_nDense;
    }
}

void IDIndex::Flush()
{
    m_ids.clear();
    // Swapping with a temporary gives the array's memory back; clear() would keep its capacity.
    std::vector<ProgramObject*>().swap(m_dense);
    m_nDense = 0;
}

bool PowerBlockIconTable::Build(ShellServices& shell)
{
    const int nTypes = ZelMaxPowerBlockType();
    try {
        m_icons.assign(nTypes > 0 ? static_cast<size_t>(nTypes) : 0u, nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Later icons overwrite earlier ones, so for a type held by both palettes the old palette's
    // icon is the one that stays.
    for (Icons* pPalette : {&shell.Get<BlockPaletteServices>().GetBlockPalette(),
                            &shell.Get<BlockPaletteServices>().GetOldBlockPalette()}) {
        ForEachIn<GroupIcon>(pPalette->GetGroups(), [&](GroupIcon& group) {
            ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
                // An icon without a definition gets -1 and fails the range test below, so it takes
                // no place.
                const int nType = icon.GetInfo() != nullptr ? icon.GetInfo()->BlockType : -1;
                if (nType >= 0 && nType < nTypes)
                    m_icons[static_cast<size_t>(nType)] = &icon;
            });
        });
    }
    return true;
}

PowerBlockIcon* PowerBlockIconTable::ByType(int& nType) const
{
    // Before Build the table is empty, so any type ends at the obsoleted icon.
    if (nType >= 0 && static_cast<size_t>(nType) < m_icons.size()) {
        PowerBlockIcon* pIcon = m_icons[static_cast<size_t>(nType)];
        if (pIcon != nullptr && pIcon->GetInfo() != nullptr)
            return pIcon;
    }
    nType = 289;
    return &ObsoletedIcon();
}

int DesignFileState::ModelBlockType(unsigned hBlock)
{
    // An empty map means the model has not been walked yet. Once filled it is not refreshed, so
    // blocks added to the model later are answered with -1.
    if (modelTypes.empty() && program != nullptr) {
        modelTypes.reserve(static_cast<size_t>(std::max(ZelGetNumPBs(), 0)));
        // The walk starts afresh for a program other than the last one's.
        while (const ZelBlockIterRecord* pRecord = ZelGetPowerBlockInfo(program->GetHandle()))
            modelTypes[pRecord->Block] = pRecord->FuncType;
    }
    auto it = modelTypes.find(hBlock);
    return it != modelTypes.end() ? it->second : -1;
}

int DesignFileState::Ask(const char* text, int number)
{
    // Copied first because the call gets a pointer to the mode and can change it; the log test
    // below concerns the mode the question was asked under.
    const int16_t mode = reportMode;
    const int goOn = ReportLoadSaveError(&reportMode, text, static_cast<int16_t>(number));
    // A save with a log stream asks nobody: its log gets the question and
    // the answer the mode gave, as the batch answers its warnings.
    if (saving && log != nullptr && mode != REPORT_ASK) {
        std::string line(text != nullptr ? text : "");
        // Keeps the question on one log line: "\r\nBlock 7" becomes "Block 7", and a text of
        // blanks alone becomes empty.
        for (char& c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        const size_t first = line.find_first_not_of(' ');
        line.erase(0, first == std::string::npos ? line.size() : first);
        *log << "WARNING: " << line << "\nPROGRAM RESPONSE TO WARNING: " << (goOn ? "Continue" : "Abort") << "\n";
        log->flush();
    }
    return goOn;
}

int DesignFileState::Refuse(const std::string& why, const char* name, const char* text, int number)
{
    const int go = Ask(name, text, number);
    if (go == 0)
        Fail(why);
    return go;
}

std::string DesignFileState::NewIDProblem(long id, const char* what) const
{
    if (id <= 0 || id > kDesignIDLimit)
        return std::string("the ") + what + "'s id " + std::to_string(id) + " is out of range";
    if (ids.Find(id) != nullptr)
        return std::string("the ") + what + "'s id " + std::to_string(id) + " is used by another record";
    return std::string();
}

int DesignFileState::Ask(const char* name, const char* text, int number)
{
    // A null name counts as empty, but the text is appended as it stands and must not be null.
    const std::string message = std::string(name != nullptr ? name : "") + text;
    return Ask(message.c_str(), number);
}

int DesignFileState::Inconsistent()
{
    if (log == nullptr) {
        UIMessageBoxRes(IDS_OBJ_FILE_INCONSISTENT, nullptr, MB_OK | MB_ICONERROR);
        return 0;
    }
    char text[128] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), IDS_OBJ_FILE_INCONSISTENT, text, sizeof text);
    *log << "ERROR: " << text << "\n";
    log->flush();
    // The batch error is set through the program's shell, so without a program the log line is the
    // only trace.
    if (program != nullptr)
        program->Shell().Get<BatchErrorServices>().SetBatchError();
    return 0;
}
