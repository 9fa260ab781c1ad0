// The working state of one design-file load or save as the objects' record
// slots see it: the stream, the report mode, the file's version, the id map
// of a load and the block-type icon table. The file layer owns it for the
// length of one call and hands it to every record.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "record/qvvlstyp.h"

class Buffer;
class PowerBlockIcon;
class Program;
class ProgramObject;
class ShellServices;

// The id map of one load: the first object registered under an id keeps it.
// A hash of ids: a load looks up every block's page, every connector's and
// goto's blocks and every segment's goto, tens of thousands of look-ups.
class IDIndex {
public:
    IDIndex() = default;
    IDIndex(const IDIndex&) = delete;
    IDIndex& operator=(const IDIndex&) = delete;

    ProgramObject* Find(long id) const;
    // The object of that id when it is of the class code; else null.
    ProgramObject* FindOf(long id, int nClass) const;
    // 0 when the id is already present.
    int Add(long id, ProgramObject* pObject);
    // Forgets the id (an object dropped after it was registered).
    void Remove(long id);
    // Forgets every entry, never the objects.
    void Flush();
    int Count() const { return static_cast<int>(m_ids.size()) + m_nDense; }

private:
    // Ids are handed out from a counter, so most are small: those below the
    // bound are found by place in an array (grown as they come), the rest
    // in the map. Objects not owned.
    static const long kDenseIDs = 1L << 18;
    std::vector<ProgramObject*> m_dense;
    int m_nDense = 0;  // of m_dense, the places held
    std::unordered_map<long, ProgramObject*> m_ids;
};

// Palette icons by block type: the palette of current blocks, then the
// palette of older blocks, each icon at its definition's type.
class PowerBlockIconTable {
public:
    // False when the table cannot be allocated.
    bool Build(ShellServices& shell);
    // The type's icon; an unknown type becomes 289 with the "Obsoleted" icon.
    PowerBlockIcon* ByType(int& nType) const;

private:
    std::vector<PowerBlockIcon*> m_icons;  // not owned
};

// Where a load or save is and what it reads or writes with.
struct DesignFileState {
    RecordStream* stream = nullptr;
    int16_t reportMode = REPORT_ASK;
    double version = 9.01;        // of the file read or written
    bool writeZoom = true;        // "V9.01" is written
    std::ofstream* log = nullptr;  // the caller's log stream, or none
    bool saving = false;          // a save: its questions go to the log stream
    Program* program = nullptr;
    IDIndex ids;
    PowerBlockIconTable icons;
    Buffer* binary = nullptr;     // the older binary layout's reader
    long highestID = 0;           // of every id read
    bool adopted = false;         // the object read now belongs to its owner
    bool modelOnly = false;       // read from a file that holds only a model part
    std::unordered_map<unsigned, int> modelTypes;  // by model block handle, filled on first use
    // A reader's record and a writer's line by section kind, looked up for
    // every record of a file.
    static constexpr int kSectionKinds = SECTION_COMMENT + 1;
    std::array<std::unique_ptr<AbstrRecord>, kSectionKinds> records;
    std::array<std::unique_ptr<RecordLine>, kSectionKinds> lines;
    // The model pages and blocks a record has bound: each is bound once.
    std::unordered_set<unsigned> boundPages;
    std::unordered_set<unsigned> boundBlocks;
    // Gotos a save left out after its question, whose segments go too.
    std::unordered_set<const ProgramObject*> unwrittenGotos;
    // Why a load failed and where: the first reason given stays.
    std::string reason;
    // The file is sound but of a newer designer: its refusal says so, not
    // that the file is damaged.
    bool newerFile = false;
    SectionKind section = -1;  // of the record being read; -1 outside the sections
    int recordNumber = 0;      // 1 for a section's first line

    // ReportLoadSaveError with the operation's mode: 1 go on, 0 stop.
    int Ask(const char* text, int number);
    // The same with the object's name put before the text.
    int Ask(const char* name, const char* text, int number);
    // A binary record that names an object the file lacks: the box "Input
    // file is inconsistant and can not be read.", or with a log stream its
    // "ERROR: " line; 0, which stops the load.
    int Inconsistent();
    // Asks as Ask does; when the answer stops the load, the reason is kept.
    int Refuse(const std::string& why, const char* name, const char* text, int number);
    // Keeps the reason (unless one is kept already); false.
    bool Fail(const std::string& why)
    {
        if (reason.empty())
            reason = why;
        return false;
    }
    // What is wrong with the id of a new record (registered already, not
    // positive, above the bound); empty when nothing.
    std::string NewIDProblem(long id, const char* what) const;
    // The model's type of the block, from one walk over the model program's
    // blocks; -1 for a block the model does not hold.
    int ModelBlockType(unsigned hBlock);
    void NoteID(long id)
    {
        if (id > highestID)
            highestID = id;
    }
};

// Limits of the values a record carries into indexes, sizes and
// coordinates; a value beyond them makes the record malformed.
// The page's extent in model units: what a page editor reaches with a
// character cell of 4 pixels or more (its canvas is 14750 x 14250 units), and
// what a word of the older binary layout holds. No conversion to canvas
// units or pixels overflows, and no note spans more of the page grid than the
// page has.
const long kDesignCoordLimit = 32767;
inline bool IsDesignCoord(long v)
{
    return v >= -kDesignCoordLimit && v <= kDesignCoordLimit;
}
inline long ClampDesignCoord(long v)
{
    return v < -kDesignCoordLimit ? -kDesignCoordLimit : v > kDesignCoordLimit ? kDesignCoordLimit : v;
}
// Ids and the id counter a file may hold: a session hands out ids above the
// counter, which must not run past a 32-bit long.
const long kDesignIDLimit = 1L << 30;

// A stored block type of a file of the version in the current catalogue's
// numbering.
int ShiftStoredBlockType(int nType, double version);
