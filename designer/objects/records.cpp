// The design-file records of the designer's objects: each class writes its
// own record line and reads one back, binding the object to its owner by id
// and to its model twin by name.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "objects/filestate.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

// A record's field as the reader builds it: kind L LONG, B BOOL, U UCHAR,
// S STRING of the width.
struct DesignFieldSpec {
    // Also the field's name in the record; the readers in this file address fields by their
    // position in the table, not by this name.
    const char* name;
    char kind;
    // Used for the string kind alone; the tables give 0 for the number kinds, where the field
    // class sets its own size.
    int width;
};

// Adds the fields in table order, so a spec's position in its table is the index the readers later
// pass to Long, Text or RecordByte. A count smaller than the table leaves off its last fields,
// which is how records of older files are described without a second table.
void BuildDesignRecord(AbstrRecord& record, const DesignFieldSpec* specs, int count)
{
    for (int i = 0; i < count; ++i) {
        const DesignFieldSpec& f = specs[i];
        switch (f.kind) {
        case 'L':
            record.AddField(std::make_unique<LONG_Field>(f.name));
            break;
        case 'B':
            record.AddField(std::make_unique<BOOL_Field>(f.name));
            break;
        case 'U':
            record.AddField(std::make_unique<UCHAR_Field>(f.name));
            break;
        // S and any letter not listed above become a string field, the one kind that needs the
        // width.
        default:
            record.AddField(std::make_unique<STRING_Field>(f.name, f.width));
            break;
        }
    }
}

// For the U kind, whose value is the first byte of the field. Programs and blocks use it where a
// full byte of 0 to 255 must come back unchanged.
uint8_t RecordByte(const AbstrRecord& record, int index)
{
    return record.GetField(index)->Value()[0];
}

// The text a record keeps, terminated within the field.
std::string RecordText(const AbstrRecord& record, int index)
{
    return record.Text(index);
}

// Reads the next line into the record: RECORD_END_OF_STREAM, _MALFORMED,
// _READ or _END_LINE.
int ReadDesignRecord(DesignFileState& state, AbstrRecord& record, SectionKind kind)
{
    return record.ReadText(*state.stream, kind);
}

// The load's record of the section, built on first use and read into again
// for every line: its fields are made once per load, not once per line.
AbstrRecord& SectionRecord(DesignFileState& state, SectionKind kind, const DesignFieldSpec* specs, int count)
{
    std::unique_ptr<AbstrRecord>& pRecord = state.records.at(static_cast<size_t>(kind));
    // Compares the field count but not the specs themselves, so a section must be asked for with
    // the same table throughout a load. The reference returned stays good for later lines, but its
    // contents are replaced by the next read, so what must outlive that read has to be copied out.
    if (pRecord == nullptr || pRecord->GetFieldCount() != count) {
        pRecord = std::make_unique<AbstrRecord>();
        BuildDesignRecord(*pRecord, specs, count);
    }
    return *pRecord;
}

// The save's line of the section, made once and begun afresh for every
// record: a line of its own per record cost a heap block each.
RecordLine& SectionLine(DesignFileState& state, SectionKind kind)
{
    // One line object per section is shared by its writers: a writer has to finish with Write
    // before the next record of the same section begins, because Start takes the line back to its
    // beginning.
    std::unique_ptr<RecordLine>& pLine = state.lines.at(static_cast<size_t>(kind));
    if (pLine == nullptr)
        pLine = std::make_unique<RecordLine>(kind);
    else
        pLine->Start();
    return *pLine;
}

// A BOOL field's text: its low 16 bits, signed.
long long BoolText(long value)
{
    // Dropping the upper half and reading the rest as signed turns 65535 into -1 and 65536 into 0,
    // while 0 and 1 stay as they are.
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

// Bytes 0 to 3 of a bit set as the little-endian number of a LONG field.
int32_t LowBitBytes(const OutputBits& set)
{
    // Runs from byte 3 down so that byte 0 ends up lowest: the bytes 1, 2, 0, 0 give 2 * 256 + 1 =
    // 513. The fifth byte does not fit and travels in a field of its own.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | set.bits[i];
    // With the top bit of byte 3 set the number is written as negative; SetLowBitBytes goes back
    // through unsigned, so the bits survive the trip.
    return static_cast<int32_t>(v);
}

// The reverse of LowBitBytes, with the fifth byte from its separate field. The number 513 gives
// back the bytes 1, 2, 0, 0, and -1 sets four bytes of 255.
void SetLowBitBytes(OutputBits& set, int32_t value, uint8_t fifth)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        set.bits[i] = static_cast<uint8_t>(v & 0xFF);
        v >>= 8;
    }
    set.bits[4] = fifth;
}

// ---- the program record ----

const DesignFieldSpec kProgramFields[] = {
    {"ID", 'L', 0},
    {"custID", 'L', 0},
    {"appID", 'L', 0},
    {"mediaType", 'L', 0},
    {"description", 'S', 256},
    {"name", 'S', 61},
    {"spokenAppNameRecorded", 'B', 0},
    {"spokenAppName", 'S', 31},
    {"verfFaxNumber", 'S', 21},
    {"verificationFaxNumModifiable", 'B', 0},
    {"verificationContactID", 'S', 31},
    {"telsetMaintPsswdNeeded", 'B', 0},
    {"telsetMaintPsswd1", 'U', 0},
    {"telsetMaintPsswd2", 'U', 0},
    {"telsetMaintPsswd3", 'U', 0},
    {"telsetMaintPsswd4", 'U', 0},
    {"telsetMaintPsswd5", 'U', 0},
    {"telsetMaintPsswd6", 'U', 0},
    {"telsetMaintPsswd7", 'U', 0},
    {"telsetMaintPsswd8", 'U', 0},
    {"monitorThruDial", 'B', 0},
    {"expansionDigits", 'S', 17},
    {"enforceDial", 'B', 0},
    {"importable", 'B', 0},
    {"compiledOK", 'B', 0},
    {"confirmationPromptModifiableByTelset", 'B', 0},
    {"lockingPC", 'S', 31},
    {"lockingUserID", 'S', 40},
    {"modificationNum", 'L', 0},
    {"Visible", 'B', 0},
    {"VersionNum", 'L', 0},
    {"PreviousVersionNum", 'L', 0},
    {"VolumeID", 'L', 0},
    {"RUNFilePath", 'S', 101},
    {"RLLFilePath", 'S', 101},
    {"MISAFilePath", 'S', 101},
    {"EDFilePath", 'S', 101},
    {"ZoomLevel", 'L', 0},
};

// How many of the program record's fields a file of the version holds.
int ProgramFieldCount(double version)
{
    // The counts cut kProgramFields at fixed places: 1 keeps the ID, 29 ends with modificationNum,
    // 37 ends with EDFilePath and 38 adds ZoomLevel. A field inserted in the middle of the table
    // would move these cuts and misread older files.
    if (version < 7.0)
        return 1;
    if (version < 8.02)
        return 29;
    if (version < 9.01)
        return 37;
    return 38;
}

// The members of the application record in field order (after the id), as
// pointers a reader and the writer share.
struct PropertyField {
    // The same letters as in DesignFieldSpec. They also fix the type behind data: L and B are
    // accessed as long, U as unsigned char, and the rest as a char array of the width.
    char kind;
    void* data;
    int width;
};

// Fills exactly 36 slots, one for each of the fields 1 to 36, so slot i belongs to field i + 1.
// The order, kinds and widths have to match kProgramFields, since nothing compares the two at run
// time. The pointers lead into p and are good only as long as it is.
void ListProperties(ApplicationProperties& p, PropertyField (&out)[36])
{
    int n = 0;
    // Takes the next slot without testing for room, so a new add call also needs a larger array
    // here, in both callers and in the loop limit of Program::readRecord.
    auto add = [&](char kind, void* data, int width) { out[n++] = {kind, data, width}; };
    add('L', &p.custID, 0);
    add('L', &p.appID, 0);
    add('L', &p.mediaType, 0);
    add('S', p.description, 256);
    add('S', p.name, 61);
    add('B', &p.spokenAppNameRecorded, 0);
    add('S', p.spokenAppName, 31);
    add('S', p.verfFaxNumber, 21);
    add('B', &p.verificationFaxNumModifiable, 0);
    add('S', p.verificationContactID, 31);
    add('B', &p.telsetMaintPsswdNeeded, 0);
    // Eight separate members rather than one array, so each gives its own address and its own U
    // field.
    for (char* c : {&p.telsetMaintPsswd1, &p.telsetMaintPsswd2, &p.telsetMaintPsswd3, &p.telsetMaintPsswd4,
                    &p.telsetMaintPsswd5, &p.telsetMaintPsswd6, &p.telsetMaintPsswd7, &p.telsetMaintPsswd8})
        add('U', c, 0);
    add('B', &p.monitorThruDial, 0);
    add('S', p.expansionDigits, 17);
    add('B', &p.enforceDial, 0);
    add('B', &p.importable, 0);
    add('B', &p.compiledOK, 0);
    add('B', &p.confirmationPromptModifiableByTelset, 0);
    add('S', p.lockingPC, 31);
    add('S', p.lockingUserID, 40);
    add('L', &p.modificationNum, 0);
    add('B', &p.Visible, 0);
    add('L', &p.VersionNum, 0);
    add('L', &p.PreviousVersionNum, 0);
    add('L', &p.VolumeID, 0);
    add('S', p.RUNFilePath, 101);
    add('S', p.RLLFilePath, 101);
    add('S', p.MISAFilePath, 101);
    add('S', p.EDFilePath, 101);
}

const DesignFieldSpec kPageFields[] = {{"ID", 'L', 0}, {"Name", 'S', 16}, {"TYPE", 'L', 0}};

// PowerBlock::readRecord picks these by number: 3 and 4 are the place, 6 with 7 and 8 with 9 are
// the two bit sets split into four bytes and one, 10 is the page's id, 11 the type and 12 the
// custom name. A new field in between would shift those numbers.
const DesignFieldSpec kBlockFields[] = {
    {"ID", 'L', 0},        {"Name", 'S', 31},          {"Description", 'S', 512}, {"X", 'L', 0},
    {"Y", 'L', 0},         {"Flags", 'L', 0},          {"VisibleFlags4", 'L', 0}, {"VisibleFlags5", 'U', 0},
    {"ExpandedFlags4", 'L', 0}, {"ExpandedFlags5", 'U', 0}, {"Owner", 'L', 0},    {"Type", 'L', 0},
    {"CustomType", 'S', 256},
};

const DesignFieldSpec kConnectorFields[] = {{"GotoBit", 'L', 0}, {"Offset", 'L', 0}, {"Owner", 'L', 0}};

// Positions 4 and 5 hold block ids, so the blocks must have been read and registered before a goto
// can be bound.
const DesignFieldSpec kGotoFields[] = {{"ID", 'L', 0},    {"GotoBit", 'L', 0}, {"Color", 'L', 0},
                                       {"Flags", 'L', 0}, {"StartPB", 'L', 0}, {"EndPB", 'L', 0}};

const DesignFieldSpec kSegmentFields[] = {
    {"From_X", 'L', 0}, {"From_Y", 'L', 0}, {"To_X", 'L', 0}, {"To_Y", 'L', 0}, {"GotoID", 'L', 0}};

// FontItalic stands last so that files older than version 9.0 can be read by leaving off one
// field.
const DesignFieldSpec kNoteFields[] = {
    {"Owner", 'L', 0},      {"Left", 'L', 0},         {"Right", 'L', 0},       {"Top", 'L', 0},
    {"Bottom", 'L', 0},     {"FontName", 'S', 128},   {"FontSize", 'L', 0},    {"FontWeight", 'L', 0},
    {"Text", 'S', 2048},    {"FontItalic", 'L', 0},
};

// Takes the length from the array's type, so passing a plain pointer does not compile instead of
// giving a wrong count.
template <size_t N>
constexpr int CountOf(const DesignFieldSpec (&)[N])
{
    return static_cast<int>(N);
}

const char kBlockDropped[] = ". Could not load this PowerBlock.  It may be dropped.\n Continue Loading?";
const char kConnectLoad[] = "Could not connect two blocks properly. \n Continue Loading?";
const char kConnectSave[] = "\nInvalid connection found between two blocks.\n Continue Saving?";

// A page link whose page neither the program nor an imported application
// has: its definition is "Obsoleted", which says nothing of the page.
bool CallsMissingPage(const PowerBlock& block)
{
    // Compares the icon's address, so the answer holds only once the block has been given its
    // icon; PowerBlock::BindRead asks after that step.
    return block.GetType() == PBT_PAGE_LINK && block.GetIcon() == &ObsoletedIcon();
}

// The page a link calls is named where the load reports, once for the block
// (its gotos then lead from outputs that no definition gives).
void ReportMissingPage(DesignFileState& state, PowerBlock& block, const char* page)
{
    // With a log the load writes there and sets the shell's batch error instead of opening a
    // message box that would wait for somebody to answer.
    if (state.log != nullptr) {
        *state.log << "ERROR: PowerBlock " << block.GetName() << " calls the page " << page
                   << ", which the program does not have.\n";
        block.getProgram()->Shell().Get<BatchErrorServices>().SetBatchError();
    } else {
        UIMessageBox("PowerBlock %s calls the page %s, which the program does not have.", nullptr,
                     MB_OK | MB_ICONEXCLAMATION, block.GetName(), page);
    }
}

// A goto's or connector's bit number: 0 (no output) to 40.
bool IsOutputBit(long bit)
{
    return bit >= 0 && bit <= 40;
}

// The first (or, with last, the last) definition output of the bit number.
PowerBlockExit* OutputOfBit(const PowerBlock& block, long bit, bool last)
{
    // A block without a definition yields null, and the search stops at ZEL_MAX_EXITS even if
    // ExitCount is larger. Where two outputs share a number the choice matters: gotos ask for the
    // first, connectors for the last.
    PowerBlockInfo* pInfo = block.GetInfo();
    PowerBlockExit* pFound = nullptr;
    for (int i = 0; pInfo != nullptr && i < pInfo->ExitCount && i < ZEL_MAX_EXITS; ++i) {
        if (pInfo->Exits[i].Number == bit) {
            pFound = &pInfo->Exits[i];
            if (!last)
                break;
        }
    }
    return pFound;
}

}  // namespace

// ---- Program ----

int Program::writeRecord(DesignFileState& state)
{
    RecordLine line(SECTION_PROGRAM);
    line.Number(GetID());
    PropertyField fields[36];
    ListProperties(properties, fields);
    // Writes the 36 properties whatever the version, so together with the ID the record has 37
    // fields, or 38 with the zoom.
    for (const PropertyField& f : fields) {
        switch (f.kind) {
        case 'L':
            line.Number(*static_cast<long*>(f.data));
            break;
        case 'B':
            line.Number(BoolText(*static_cast<long*>(f.data)));
            break;
        case 'U':
            // Read as unsigned so that a byte such as 200 is written as 200 and not as -56.
            line.Number(*static_cast<unsigned char*>(f.data));
            break;
        default:
            line.Text(static_cast<const char*>(f.data), f.width);
            break;
        }
    }
    // The reader expects this field from version 9.01 on, so the flag has to agree with the
    // version the file is marked with.
    if (state.writeZoom)
        line.Number(zoom);
    return line.Write(*state.stream);
}

int Program::readRecord(DesignFileState& state)
{
    AbstrRecord record;
    // The version decides how the line is split into fields, so state.version must be known before
    // this record is read.
    const int nFields = ProgramFieldCount(state.version);
    BuildDesignRecord(record, kProgramFields, nFields);
    const int read = ReadDesignRecord(state, record, SECTION_PROGRAM);
    if (read == RECORD_END_OF_STREAM)
        return 0;
    // The ID must lie from 1 to kDesignIDLimit. Unlike the other sections, an end line is not a
    // normal end here: it counts as malformed, because the program record has to be present.
    if (read != RECORD_READ || record.Long(0) <= 0 || record.Long(0) > kDesignIDLimit)
        return state.Refuse("the program record is malformed", "", "Invalid file header found.\n Continue Loading?", 5);
    const long id = record.Long(0);
    SetID(id);
    state.NoteID(id);
    state.ids.Add(id, this);
    // A file before version 7.0 holds the ID alone; the properties and the zoom keep the values
    // they had.
    if (nFields == 1)
        return 1;
    PropertyField fields[36];
    ListProperties(properties, fields);
    // Field i goes to slot i - 1. A version 8.0 record has 29 fields, so the loop fills slots 0 to
    // 27 and leaves the later properties alone. The limit of 36 keeps the zoom, field 37, from
    // reaching past the array.
    for (int i = 1; i < nFields && i <= 36; ++i) {
        const PropertyField& f = fields[i - 1];
        switch (f.kind) {
        // Both kinds are stored in a long, so a BOOL written as -1 comes back as -1.
        case 'L':
        case 'B':
            *static_cast<long*>(f.data) = record.Long(i);
            break;
        case 'U':
            *static_cast<unsigned char*>(f.data) = RecordByte(record, i);
            break;
        default: {
            const std::string text = RecordText(record, i);
            // Clearing the full width first removes what a longer earlier text left behind and
            // supplies the terminator, as the copy stops at width - 1: a width of 61 takes at most
            // 60 characters.
            std::memset(f.data, 0, static_cast<size_t>(f.width));
            std::memcpy(f.data, text.c_str(), std::min(text.size(), static_cast<size_t>(f.width - 1)));
            break;
        }
        }
    }
    // The pane's zoom snapping keeps what a window shows within its steps.
    if (nFields == 38)
        zoom = std::max(35L, std::min(100L, static_cast<long>(record.Long(37))));
    return 1;
}

// ---- Page ----

int Page::writeRecord(DesignFileState& state)
{
    // The line goes out before the model is asked for the page. When the question below is
    // answered by going on, the record is already in the file.
    RecordLine& line = SectionLine(state, SECTION_PAGES);
    line.Number(GetID());
    line.Text(GetName(), 16);
    line.Number(m_nKind);
    if (!line.Write(*state.stream))
        return 0;
    // The model is searched by name, and the handle is renewed only on a hit; after a miss m_hPage
    // keeps its old value.
    const ZelHandleType hPage = ZelFindPage(GetName());
    if (hPage == 0)
        return state.Ask(GetName(), "Save Error.\nContinue?", 4);
    m_hPage = hPage;
    return 1;
}

// Like the readers of the other sections, this returns 1 for a record taken, 2 at the section's
// end line, 0 at the end of the stream, and otherwise what Refuse answers. The checks on kind and
// id come first, so a record that fails them has not yet changed the page or the program.
int Page::readRecord(DesignFileState& state)
{
    AbstrRecord& record = SectionRecord(state, SECTION_PAGES, kPageFields, CountOf(kPageFields));
    const int read = ReadDesignRecord(state, record, SECTION_PAGES);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_END_OF_STREAM)
        return 0;
    // Fetched early, but it counts only when the read succeeded: the test below looks at the
    // status first. The kinds accepted are 0, 1 and 2.
    const long nKind = record.Long(2);
    if (read != RECORD_READ || nKind < 0 || nKind > 2)
        return state.Refuse("the page record is malformed", "", "Load Error.\nContinue?", 4);
    const long id = record.Long(0);
    // An empty text means the id can be used. The question has to come before NoteID and ids.Add,
    // which enter this very id.
    const std::string idProblem = state.NewIDProblem(id, "page");
    if (!idProblem.empty())
        return state.Refuse(idProblem, "", "Load Error.\nContinue?", 4);
    state.NoteID(id);
    SetID(id);
    state.ids.Add(id, this);
    SetName(record.Text(1));
    m_nKind = static_cast<int>(nKind);
    SetOwner(state.program);
    state.program->AddPage(this);
    // Set as soon as the program holds the page, and not taken back when the page is removed again
    // below.
    state.adopted = true;
    // The search goes by name, so SetName must have run. A handle of 0 is not entered in
    // boundPages, and an insert that adds nothing shows that an earlier page already holds the
    // handle.
    m_hPage = ZelFindPage(GetName());
    // A page record twice would give one model page two designer pages.
    const bool bTwice = m_hPage != 0 && !state.boundPages.insert(m_hPage).second;
    if (m_hPage == 0 || bTwice) {
        // Copied because the messages need the name after RemovePage, when the page should no
        // longer be touched.
        const std::string name = GetName();
        m_hPage = 0;  // the model page stays with the page that holds it
        // Without this, a later block or note naming the id would still find the page that has
        // just been taken out of the program.
        state.ids.Remove(id);
        state.program->RemovePage(this);
        return state.Refuse(bTwice ? "the page " + name + " is in the file twice"
                                   : "the model part has no page " + name,
                            name.c_str(), " Load Error.\nContinue?", 4);
    }
    return 1;
}

// ---- PowerBlock ----

int PowerBlock::writeRecord(DesignFileState& state)
{
    // The shown set follows the connectors, output by output.
    for (int i = 0; m_pInfo != nullptr && i < m_pInfo->ExitCount; ++i) {
        // Output i is paired with connector i by position. With five outputs and three connectors,
        // outputs 3 and 4 have no partner and are marked as not shown.
        const bool bShown =
            i < m_connectors.getItemsInContainer() && static_cast<GotoBlock&>(m_connectors[i]).shown != 0;
        // The bit is the output's number, not its position, because GotoBlock::readRecord tests
        // the set by the number it finds in the connector's record.
        shownOutputs.Set(m_pInfo->Exits[i].Number, bShown);
    }
    // An owner that is not a page counts as none: the record then gets the owner id 0, and the
    // model search below is skipped and ends in the question.
    Page* pPage = GetOwner() != nullptr && GetOwner()->isA() == ID_PAGE ? static_cast<Page*>(GetOwner()) : nullptr;
    RecordLine& line = SectionLine(state, SECTION_DESIGNER_BLOCKS);
    line.Number(GetID());
    line.Text(GetName(), 31);
    line.Text(m_pDescription != nullptr ? m_pDescription : "", 512);
    // What a file may place is bounded: a place beyond it (a page edited at
    // a tiny font) is written at the edge, so that the file loads again.
    line.Number(ClampDesignCoord(m_x));
    line.Number(ClampDesignCoord(m_y));
    // Whether the block holds its own copy of its definition is this
    // session's affair (a load clears the bit): the file does not depend on it.
    line.Number(static_cast<int32_t>(m_flags & ~static_cast<unsigned long>(PBF_PRIVATE_INFO)));
    // A set takes two fields, four bytes as one number and then the fifth byte, in the order
    // readRecord joins them again.
    line.Number(LowBitBytes(shownOutputs));
    line.Number(shownOutputs.bits[4]);
    line.Number(LowBitBytes(expandedGroups));
    line.Number(expandedGroups.bits[4]);
    line.Number(pPage != nullptr ? pPage->GetID() : 0);
    line.Number(m_nType);
    // The custom name goes out for types below -99 and for imported blocks, the same two cases in
    // which BindRead sets it. Other types write an empty text, so the record has the same fields
    // in each case.
    const bool bNamed = m_nType < -99 || m_nType == PBT_IMPORTED;
    line.Text(bNamed && m_pCustomName != nullptr ? m_pCustomName : "", 256);
    if (!line.Write(*state.stream))
        return 0;
    // The page supplies the name under which the model knows the block, which is why a block
    // without a page cannot be looked up.
    const ZelHandleType hBlock = pPage != nullptr ? ZelFindPowerBlock(pPage->ModelNameOf(*this), 1, 0) : 0;
    if (hBlock == 0)
        return state.Ask(GetName(), ". This PowerBlock was found to be invalid.\n Continue Saving?", 3);
    m_hBlock = hBlock;
    return 1;
}

int PowerBlock::readRecord(DesignFileState& state)
{
    AbstrRecord& record = SectionRecord(state, SECTION_DESIGNER_BLOCKS, kBlockFields, CountOf(kBlockFields));
    const int read = ReadDesignRecord(state, record, SECTION_DESIGNER_BLOCKS);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_END_OF_STREAM)
        return 0;
    if (read != RECORD_READ)
        return state.Refuse("the block record is malformed", "", kBlockDropped, 3);
    // Tested before the id is noted, so a block refused for its place does not use up its id.
    if (!IsDesignCoord(record.Long(3)) || !IsDesignCoord(record.Long(4)))
        return state.Refuse("the block " + std::string(record.Text(1)) + " lies outside the page", "", kBlockDropped,
                            3);
    const long id = record.Long(0);
    const std::string idProblem = state.NewIDProblem(id, "block");
    if (!idProblem.empty())
        return state.Refuse(idProblem, "", kBlockDropped, 3);
    state.NoteID(id);
    SetID(id);
    SetName(record.Text(1));
    // An empty text leaves the description as it is instead of setting an empty one.
    if (*record.Text(2) != '\0')
        SetDescription(record.Text(2));
    // A negative place that passes the range test is moved to the edge, so -12 becomes 0.
    m_x = std::max(0, static_cast<int>(record.Long(3)));
    m_y = std::max(0, static_cast<int>(record.Long(4)));
    // The private-definition mark describes a copy this block does not yet
    // hold; it is set again when the block takes one.
    m_flags = static_cast<unsigned long>(record.Long(5)) &
              ~static_cast<unsigned long>(PBF_BREAKPOINT | PBF_CURRENT | PBF_PRIVATE_INFO);
    SetLowBitBytes(shownOutputs, record.Long(6), RecordByte(record, 7));
    SetLowBitBytes(expandedGroups, record.Long(8), RecordByte(record, 9));
    const std::string custom = RecordText(record, 12);
    // The rest is shared with the binary load. The block is not found by its id until BindRead
    // registers it, so a refusal in there leaves no entry behind.
    return BindRead(state, record.Long(10), static_cast<int>(record.Long(11)), custom.c_str(), false);
}

// Stored types of older files in the current catalogue's numbering; each
// step sees the result of the one before.
int ShiftStoredBlockType(int nType, double version)
{
    // A type 362 from version 7.0 passes through each step: 362 + 11 = 373, + 18 = 391, + 1 = 392,
    // + 1 = 393. A type of 361 or less never changes. Because each limit is in the numbering the
    // earlier steps produce, the steps cannot be reordered.
    if (version < 7.01 && nType > 361)
        nType += 11;
    if (version < 8.01 && nType > 372)
        nType += 18;
    if (version < 8.03 && nType > 390)
        nType += 1;
    if (version < 8.04 && nType > 391)
        nType += 1;
    return nType;
}

// Places the block on its page, settles its type and definition, finds its model twin, registers
// the id and last lets the model correct the type. The order matters: the twin is searched through
// the page, and the corrections need the handle. A binary load reports failures through Fail and
// Inconsistent, where a text load asks through Refuse.
int PowerBlock::BindRead(DesignFileState& state, long nOwner, int nType, const char* pCustom, bool bBinary)
{
    auto* pPage = static_cast<Page*>(state.ids.FindOf(nOwner, ID_PAGE));
    if (pPage == nullptr) {
        const std::string why = "the page " + std::to_string(nOwner) + " of the block " + GetName() + " is not in the file";
        if (bBinary) {
            state.Fail(why);
            return state.Inconsistent();
        }
        return state.Refuse(why, GetName(), kBlockDropped, 3);
    }
    SetOwner(pPage);
    pPage->AddPowerBlock(this);
    state.adopted = true;

    // The two formats count versions and types differently, so each has its own shift. In a binary
    // file up to version 2.03 a type 336 becomes 337; in a text file 336 stays 336.
    if (!bBinary)
        nType = ShiftStoredBlockType(nType, state.version);
    else if (nType >= 336 && state.version <= 2.03)
        nType += 1;
    // Kept because ByType may change the variable it is given. The message below has to name the
    // file's type after the shift, not what the palette made of it.
    const int nStoredType = nType;
    if (nType < -99) {
        m_nType = nType;
        SetCustomName(pCustom);
        RefreshInfo(false);
    } else if (nType == PBT_IMPORTED) {
        // The library's icon in the program's group defines the block; the
        // palette need not offer the type.
        int nOffered = nType;
        // ByType gets a copy, so the block stays PBT_IMPORTED even if the lookup changes the
        // number.
        PowerBlockIcon* pIcon = state.icons.ByType(nOffered);
        m_nType = nType;
        SetInfo(pIcon->GetInfo(), pIcon);
        SetCustomName(pCustom);
        RefreshInfo(false);
    } else {
        // Here the changed number is wanted: m_nType takes whatever type ByType leaves, so that
        // type and icon agree.
        PowerBlockIcon* pIcon = state.icons.ByType(nType);
        m_nType = nType;
        SetInfo(pIcon->GetInfo(), pIcon);
    }

    const ZelHandleType hBlock = ZelFindPowerBlock(pPage->ModelNameOf(*this), 1, 0);
    // A block record twice would give one model block two designer blocks.
    const bool bTwice = hBlock != 0 && !state.boundBlocks.insert(hBlock).second;
    if (hBlock == 0 || bTwice) {
        const std::string name = GetName();
        const std::string why =
            bTwice ? "the block " + name + " is in the file twice" : "the model part has no block " + name;
        // The name and the reason are already copied, so nothing is read from the block after this
        // call. The id needs no removal, as it is registered only further down.
        pPage->DeletePowerBlock(this);
        if (bBinary) {
            state.Fail(why);
            return state.Inconsistent();
        }
        return state.Refuse(why, name.c_str(), kBlockDropped, 3);
    }
    m_hBlock = hBlock;
    // Registered only after the model twin is found, so connectors and gotos cannot be bound to a
    // block that was refused.
    state.ids.Add(PeekID(), this);
    if (CallsMissingPage(*this))
        ReportMissingPage(state, *this, pCustom != nullptr ? pCustom : "");
    // The model's data decides what the block does: a stored type that
    // old-file shifts left different from the model's follows the model, and
    // a type no palette holds (the end blocks of a Verification Block page)
    // takes its definition from the model instead of turning "Obsoleted".
    const int nModelType = m_nType >= -99 && m_nType != PBT_IMPORTED ? state.ModelBlockType(hBlock) : -1;
    // The message compares with the stored type, the step after it with m_nType. If the file and
    // the model both say 400 but the palette turned it into another type, there is no message, yet
    // the definition is still taken from the model. A value of -1 skips both.
    if (nModelType >= 0 && nModelType != nStoredType) {
        char line[160];
        std::snprintf(line, sizeof line, "PowerBlock %s: the file's type %d follows the model's type %d.", GetName(),
                      nStoredType, nModelType);
        if (state.log != nullptr) {
            *state.log << line << "\n";
        } else {
            int16_t quiet = REPORT_GO_ON;
            ReportLoadSaveError(&quiet, line, 3);
        }
    }
    // When no model definition is needed the private mark is cleared, as the block then uses a
    // definition it does not own. TakeModelDefinition sets the mark itself where it makes a copy.
    if (nModelType >= 0 && nModelType != m_nType)
        TakeModelDefinition(state, nModelType);
    else
        m_flags &= ~static_cast<unsigned long>(PBF_PRIVATE_INFO);
    if (m_nType == PBT_IMPORTED) {
        // A library the group does not list: the block keeps the model's
        // definition of the type.
        if (m_pIcon == &ObsoletedIcon())
            TakeModelDefinition(state, PBT_IMPORTED);
        else if (Program* pProgram = pPage->getProgram())
            pProgram->TakeImportedExits(hBlock, *m_pInfo);
    }
    // Asked this late because TakeModelDefinition may have replaced an obsolete type with the
    // model's.
    if (m_nType == PBT_OBSOLETE)
        ZelTurnObsoletePBPink(hBlock);
    // Types below -99 are left out because they had their RefreshInfo when the type was set above.
    if (m_nType >= -99 && !ZelUsesDefaultPowerBlockInfo(hBlock))
        RefreshInfo(false);
    return 1;
}

// Uses the palette's shared definition where the palette offers the type, and otherwise fills a
// private one from the model. Expects m_hBlock to be set already, since the private definition is
// read through that handle.
void PowerBlock::TakeModelDefinition(DesignFileState& state, int nModelType)
{
    int nType = nModelType;
    PowerBlockIcon* pIcon = state.icons.ByType(nType);
    // An unchanged number means that the palette has the type, so its icon and definition can be
    // used directly.
    if (nType == nModelType) {
        SetInfo(pIcon->GetInfo(), pIcon);
        m_nType = nType;
        return;
    }
    // If memory runs out, the block keeps the type and definition it had and the load goes on
    // after the message.
    auto* pPrivate = new (std::nothrow) PowerBlockInfo();
    if (pPrivate == nullptr) {
        UIMessageBoxRes(IDS_OBJ_NOMEM_INFO, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    pPrivate->Name = ZelGetPowerBlockName(nModelType);
    pPrivate->Label = pPrivate->Name;
    pPrivate->BlockType = static_cast<int16_t>(nModelType);
    pPrivate->Bitmap = OwnDefinitionBitmap(nModelType);
    // No icon goes with a private definition. The mark that follows records that this definition
    // belongs to the block alone, unlike one shared through an icon.
    SetInfo(pPrivate, nullptr);
    m_nType = nModelType;
    m_flags |= PBF_PRIVATE_INFO;
    ZelGetPowerBlockInfo(m_hBlock, pPrivate);
}

// ---- GotoBlock ----

int GotoBlock::writeRecord(DesignFileState& state)
{
    ProgramObject* pOwner = GetOwner();
    if (pOwner == nullptr || pOwner->isA() != ID_POWERBLOCK)
        return state.Ask("", kConnectSave, 2);
    auto* pBlock = static_cast<PowerBlock*>(pOwner);
    // The connector holds its output's label, while the file holds the number. Without a matching
    // output there is no number to write, so the question comes before the line is begun.
    PowerBlockExit* pOutput = pBlock->FindOutput(GetOutputName());
    if (pOutput == nullptr)
        return state.Ask(pBlock->GetName(), kConnectSave, 1);
    RecordLine& line = SectionLine(state, SECTION_GOTO_BLOCKS);
    line.Number(pOutput->Number);
    line.Number(offset);
    line.Number(pBlock->GetID());
    return line.Write(*state.stream);
}

int GotoBlock::readRecord(DesignFileState& state)
{
    AbstrRecord& record = SectionRecord(state, SECTION_GOTO_BLOCKS, kConnectorFields, CountOf(kConnectorFields));
    const int read = ReadDesignRecord(state, record, SECTION_GOTO_BLOCKS);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_END_OF_STREAM)
        return 0;
    const long nBit = record.Long(0);
    if (read != RECORD_READ || !IsOutputBit(nBit))
        return state.Refuse("the connector record is malformed", "", kConnectLoad, 2);
    auto* pBlock = static_cast<PowerBlock*>(state.ids.FindOf(record.Long(2), ID_POWERBLOCK));
    if (pBlock == nullptr)
        return state.Refuse("the connector's block " + std::to_string(record.Long(2)) + " is not in the file", "",
                            kConnectLoad, 2);
    offset = record.Long(1);
    SetOwner(pBlock);
    pBlock->AddGotoBlock(this);
    state.adopted = true;
    // Takes the last output with the number, where gotos take the first. If the definition has
    // none, the connector is kept with an empty output name.
    PowerBlockExit* pOutput = OutputOfBit(*pBlock, nBit, true);
    SetOutputName(pOutput != nullptr ? pOutput->Label : "");
    // The record has no shown field: the state comes from the bit set read with the block, so the
    // block must have been read first.
    shown = pBlock->shownOutputs.Test(static_cast<int>(nBit)) ? 1 : 0;
    return 1;
}

// ---- Goto ----

int Goto::writeRecord(DesignFileState& state)
{
    ProgramObject* pOwner = GetOwner();
    auto* pFrom = pOwner != nullptr && pOwner->isA() == ID_POWERBLOCK ? static_cast<PowerBlock*>(pOwner) : nullptr;
    if (pFrom == nullptr || m_pTarget == nullptr) {
        // Remembered so that Segment::writeRecord leaves out this goto's segments, which would
        // otherwise name an id missing from the file. This works only if the gotos are written
        // before the segments.
        state.unwrittenGotos.insert(this);
        return state.Ask(pFrom != nullptr ? pFrom->GetName() : "", kConnectSave, 1);
    }
    PowerBlockExit* pOutput = pFrom->FindOutput(GetOutputName());
    // An obsolete goto keeps the bit it was read with, so that it and its
    // segments load again as they were.
    if (pOutput == nullptr && m_obsoleteBit < 0) {
        state.unwrittenGotos.insert(this);
        return state.Ask(pFrom->GetName(), kConnectSave, 1);
    }
    RecordLine& line = SectionLine(state, SECTION_GOTOS);
    line.Number(GetID());
    // The current definition's number wins; the kept bit stands in when no output matches the
    // goto's name.
    line.Number(pOutput != nullptr ? pOutput->Number : m_obsoleteBit);
    line.Number(color);
    line.Number(static_cast<int32_t>(m_flags));
    line.Number(pFrom->GetID());
    line.Number(m_pTarget->GetID());
    return line.Write(*state.stream);
}

int Goto::readRecord(DesignFileState& state)
{
    AbstrRecord& record = SectionRecord(state, SECTION_GOTOS, kGotoFields, CountOf(kGotoFields));
    const int read = ReadDesignRecord(state, record, SECTION_GOTOS);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_END_OF_STREAM)
        return 0;
    if (read != RECORD_READ || !IsOutputBit(record.Long(1)))
        return state.Refuse("the goto record is malformed", "", kConnectLoad, 1);
    const long id = record.Long(0);
    const std::string idProblem = state.NewIDProblem(id, "goto");
    if (!idProblem.empty())
        return state.Refuse(idProblem, "", kConnectLoad, 1);
    state.NoteID(id);
    SetID(id);
    color = record.Long(2);
    m_flags = static_cast<unsigned long>(record.Long(3));
    return BindRead(state, static_cast<int>(record.Long(1)), record.Long(4), record.Long(5), false);
}

// Binds the goto to both blocks, registers it and then makes sure the model has the connection.
// The two blocks must have been bound before, as their model handles are compared below. Failures
// end in Fail for a binary load and in Refuse for a text one.
int Goto::BindRead(DesignFileState& state, int nBit, long nStart, long nEnd, bool bBinary)
{
    m_bReadUnjudged = true;
    auto* pFrom = static_cast<PowerBlock*>(state.ids.FindOf(nStart, ID_POWERBLOCK));
    if (pFrom == nullptr) {
        const std::string why = "the goto's block " + std::to_string(nStart) + " is not in the file";
        if (bBinary) {
            state.Fail(why);
            return state.Inconsistent();
        }
        return state.Refuse(why, "", kConnectLoad, 1);
    }
    SetOwner(pFrom);
    pFrom->AddGoto(this);
    state.adopted = true;
    auto* pTarget = static_cast<PowerBlock*>(state.ids.FindOf(nEnd, ID_POWERBLOCK));
    if (pTarget == nullptr) {
        const std::string why = "the goto's target block " + std::to_string(nEnd) + " is not in the file";
        // The start block took the goto before the target was looked up, so a missing target has
        // to undo that. The id is not yet registered at this point.
        pFrom->RemoveGoto(this);
        if (bBinary) {
            state.Fail(why);
            return state.Inconsistent();
        }
        return state.Refuse(why, "", kConnectLoad, 1);
    }
    m_pTarget = pTarget;
    // From here on the segments, which name their goto by id, can find it.
    state.ids.Add(PeekID(), this);
    PowerBlockExit* pOutput = OutputOfBit(*pFrom, nBit, false);
    if (pOutput == nullptr) {
        if (CallsMissingPage(*pFrom)) {
            // Its missing page was named when the block was read.
        } else if (state.log != nullptr) {
            *state.log << "ERROR: Unknown or obsolete goto encountered in PowerBlock " << pFrom->GetName() << "\n";
            pFrom->getProgram()->Shell().Get<BatchErrorServices>().SetBatchError();
        } else {
            UIMessageBox("Unknown or obsolete goto encountered in PowerBlock %s.", nullptr,
                         MB_OK | MB_ICONEXCLAMATION, pFrom->GetName());
        }
        // The goto still counts as loaded. If bit 7 has no output, 7 is kept here, and writeRecord
        // puts the 7 back as long as no output goes by this name.
        SetOutputName("Obsolete");
        m_obsoleteBit = nBit;
    } else {
        SetOutputName(pOutput->Label);
        // The model part read before holds most connections already; only
        // one it lacks is made again.
        int nExit = 0;
        // Counts the outputs before this one that have no ZEL_EXIT_CLASS bits, since the model's
        // connection is asked for by that count. If the first output is plain, the second has
        // class bits and the third is plain, the third gets index 1. The loop ends because pOutput
        // points into the same array.
        for (const PowerBlockExit* e = pFrom->GetInfo()->Exits; e != pOutput; ++e)
            if ((e->Flags & ZEL_EXIT_CLASS) == 0)
                ++nExit;
        const bool bHeld = (pOutput->Flags & ZEL_EXIT_CLASS) == 0 &&
                           ZelGetGotoConnection(pFrom->GetHandle(), nExit) == pTarget->GetHandle();
        // An output with class bits is not looked up, so for it bHeld is false whatever the model
        // contains.
        CreateInModel(pOutput, bHeld);
    }
    if (pFrom->GetType() == PBT_OBSOLETE)
        ZelTurnObsoletePBPink(pFrom->GetHandle());
    // Comes after the connection has been made, and only for a page link in a binary load.
    if (bBinary && pFrom->GetType() == PBT_PAGE_LINK)
        ZelVerifyPBEntries(pFrom->GetHandle());
    return 1;
}

// ---- Segment ----

int Segment::writeRecord(DesignFileState& state)
{
    ProgramObject* pOwner = GetOwner();
    if (pOwner == nullptr || pOwner->isA() != ID_GOTO)
        return state.Ask("Invalid connection found between two blocks.\n Continue Saving?", 0);
    // The goto was left out after its question: its segments go with it.
    if (state.unwrittenGotos.count(pOwner) != 0)
        return 1;
    RecordLine& line = SectionLine(state, SECTION_SEGMENTS);
    line.Number(ClampDesignCoord(From_X));
    line.Number(ClampDesignCoord(From_Y));
    line.Number(ClampDesignCoord(To_X));
    line.Number(ClampDesignCoord(To_Y));
    line.Number(pOwner->GetID());
    return line.Write(*state.stream);
}

int Segment::readRecord(DesignFileState& state)
{
    AbstrRecord& record = SectionRecord(state, SECTION_SEGMENTS, kSegmentFields, CountOf(kSegmentFields));
    const int read = ReadDesignRecord(state, record, SECTION_SEGMENTS);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_END_OF_STREAM)
        return 0;
    // Starts as false when the line could not be read, so the loop does not judge fields that were
    // never filled. The message below uses the read status to tell the two cases apart.
    bool bInRange = read == RECORD_READ;
    for (int i = 0; i < 4 && bInRange; ++i)
        bInRange = IsDesignCoord(record.Long(i));
    if (!bInRange)
        return state.Refuse(read == RECORD_READ ? "a segment lies outside the page" : "the segment record is malformed",
                            "", kConnectLoad, 0);
    auto* pGoto = static_cast<Goto*>(state.ids.FindOf(record.Long(4), ID_GOTO));
    if (pGoto == nullptr)
        return state.Refuse("the segment's goto " + std::to_string(record.Long(4)) + " is not in the file", "",
                            kConnectLoad, 0);
    // Asked before the segment is added, as it would otherwise find itself.
    if (pGoto->HasSegment(record.Long(0), record.Long(1), record.Long(2), record.Long(3)))
        return state.Refuse("a segment of the goto " + std::to_string(record.Long(4)) + " is in the file twice", "",
                            kConnectLoad, 0);
    From_X = record.Long(0);
    From_Y = record.Long(1);
    To_X = record.Long(2);
    To_Y = record.Long(3);
    SetOwner(pGoto);
    pGoto->Segments().add(*this);
    state.adopted = true;
    return 1;
}

// ---- QvTextUI ----

int QvTextUI::writeRecord(DesignFileState& state)
{
    ProgramObject* pOwner = GetOwner();
    // The order left, right, top, bottom is that of GetRect, SetRect and the record's fields 1 to
    // 4.
    long left = 0, right = 0, top = 0, bottom = 0;
    GetRect(left, right, top, bottom);
    const FontObject* pFont = m_pFont;
    const long weight = pFont != nullptr ? pFont->GetWeight() : 0;
    const long italic = pFont != nullptr && pFont->IsItalic() ? 1 : 0;
    RecordLine& line = SectionLine(state, SECTION_TEXT_NOTES);
    line.Number(pOwner != nullptr ? pOwner->GetID() : 0);
    // Negative edges are written as 0 because readRecord refuses a note at a negative place.
    for (long edge : {left, right, top, bottom})
        line.Number(std::max(0L, ClampDesignCoord(edge)));
    line.Text(pFont != nullptr ? pFont->GetTypeface() : "", 128);
    line.Number(pFont != nullptr ? pFont->GetHeight() : 0);
    line.Number(weight);
    line.Text(m_pBase->GetText(), 2048);
    // Packs the italic flag into the low byte and the weight above it: an italic note of weight
    // 700 gives 700 * 256 + 1 = 179201. The remainder keeps the weight to 24 bits, so the product
    // stays within 32.
    line.Number(static_cast<int32_t>(static_cast<uint32_t>(italic) + 256u * (static_cast<uint32_t>(weight) % 16777216u)));
    return line.Write(*state.stream);
}

int QvTextUI::readRecord(DesignFileState& state)
{
    AbstrRecord record;
    // Decides both the number of fields and whether field 9 may be asked for; an older record ends
    // with the text and its note is read as not italic.
    const bool bItalicField = state.version >= 9.0;
    BuildDesignRecord(record, kNoteFields, CountOf(kNoteFields) - (bItalicField ? 0 : 1));
    const int read = ReadDesignRecord(state, record, SECTION_TEXT_NOTES);
    if (read == RECORD_END_LINE)
        return 2;
    if (read == RECORD_END_OF_STREAM)
        return 0;
    const long size = record.Long(6);
    long weight = record.Long(7);
    long italic = 0;
    if (read == RECORD_READ && bItalicField) {
        // Undoes the packing of writeRecord: 179201 gives 1 in the low byte and 179201 >> 8 = 700
        // as the weight. The lower 24 bits of the weight thus come from this field, and only the
        // top byte from the weight field itself.
        const uint32_t combined = static_cast<uint32_t>(record.Long(9));
        italic = static_cast<long>(combined & 0xFF);
        weight = static_cast<long>((static_cast<uint32_t>(weight) & 0xFF000000u) | (combined >> 8));
    }
    // A size may be negative, down to -1000, while a weight must lie from 0 to 1000. A weight
    // field with anything in its top byte therefore fails here.
    bool bValid = read == RECORD_READ && size >= -1000 && size <= 1000 && weight >= 0 && weight <= 1000;
    // A note lies on the page: the editor makes none at a negative place,
    // and its size is bounded by the page's, so is what the page grid holds.
    for (int i = 1; i <= 4 && bValid; ++i)
        bValid = record.Long(i) >= 0 && IsDesignCoord(record.Long(i));
    const char kNoteQuestion[] = "Error Loading Text Note.\n Continue?";
    if (!bValid)
        return state.Refuse(read != RECORD_READ ? "the text note record is malformed"
                                                : "a text note's font or place is out of range",
                            "", kNoteQuestion, 22);
    auto* pPage = static_cast<Page*>(state.ids.FindOf(record.Long(0), ID_PAGE));
    if (pPage == nullptr)
        return state.Refuse("the text note's page " + std::to_string(record.Long(0)) + " is not in the file", "",
                            kNoteQuestion, 22);
    const std::string typeface = RecordText(record, 5);
    // The same note twice on one page, one hiding the other, is a record
    // repeated, not something a user made.
    bool bTwice = false;
    // Counts as a repeat only if the four edges, typeface, size, weight, italic and text all
    // agree. Italic is compared as yes or no, so 1 and 2 are equal, and a note without a font
    // never matches. It runs before AddTextNote so that the note is not compared with itself.
    ForEachIn<QvTextUI>(pPage->GetTextNotes(), [&](QvTextUI& other) {
        long l = 0, r = 0, t = 0, b = 0;
        other.GetRect(l, r, t, b);
        const FontObject* pFont = other.GetFontObject();
        bTwice = bTwice || (l == record.Long(1) && r == record.Long(2) && t == record.Long(3) &&
                            b == record.Long(4) && pFont != nullptr && typeface == pFont->GetTypeface() &&
                            pFont->GetHeight() == size && pFont->GetWeight() == weight &&
                            (pFont->IsItalic() ? 1 : 0) == (italic != 0 ? 1 : 0) &&
                            std::strcmp(other.GetTextBase().GetText(), record.Text(8)) == 0);
    });
    if (bTwice)
        return state.Refuse("a text note is in the file twice", "", kNoteQuestion, 22);
    // Nothing below can refuse the record, so the note joins the page only after it has passed
    // each check.
    SetOwner(pPage);
    pPage->AddTextNote(this);
    state.adopted = true;
    SetRect(record.Long(1), record.Long(2), record.Long(3), record.Long(4));
    SetFontObject(new FontObject("", typeface.c_str(), static_cast<int>(size), static_cast<int>(weight),
                                 italic != 0 ? TRUE : FALSE));
    m_pBase->SetText(record.Text(8));
    return 1;
}
