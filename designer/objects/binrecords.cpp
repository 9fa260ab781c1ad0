// The records of the older binary design file: each class reads its own,
// binds by id as the text records do, and stops the load at the first
// record it cannot bind (the file is inconsistent).
#include <qvbuf/qvbuf.h>

#include <cstdlib>
#include <string>

#include "objects/filestate.h"
#include "objects/goto.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvmsgbox.h"

namespace {

// A text read as the buffer library stores it; false on a short read.
bool ReadBinaryText(Buffer& buffer, std::string& text)
{
    // The string from read_string is a heap block that the caller owns, hence the copy into text
    // and the free; null means the read failed, and text is then left as it was.
    char* p = buffer.read_string();
    if (p == nullptr)
        return false;
    text = p;
    std::free(p);
    return true;
}

bool ReadBinaryShort(Buffer& buffer, int& value)
{
    uint16_t w = 0;
    if (!buffer.read_word(w))
        return false;
    // The word is taken as signed: 0xFFFF comes out as -1, not 65535. Block types below zero and
    // negative coordinates depend on this.
    value = static_cast<int16_t>(w);
    return true;
}

bool ReadBinaryLong(Buffer& buffer, long& value)
{
    uint32_t l = 0;
    if (!buffer.read_long(l))
        return false;
    // Signed in the same way, so 0xFFFFFFFF arrives as -1 and a range test such as the one on the
    // id counter can refuse it.
    value = static_cast<int32_t>(l);
    return true;
}

// A set of shown outputs or expanded groups: a byte count and the bytes,
// at most five of which are kept.
bool ReadBinaryBits(Buffer& buffer, OutputBits& set, int fixedCount)
{
    // A negative fixedCount means the file gives the count itself in a leading byte; otherwise
    // exactly fixedCount bytes follow with no count before them.
    int count = fixedCount;
    if (count < 0) {
        uint8_t n = 0;
        if (!buffer.read_byte(n))
            return false;
        count = n;
    }
    set.Clear();
    for (int i = 0; i < count; ++i) {
        uint8_t b = 0;
        if (!buffer.read_byte(b))
            return false;
        // Bytes past the fifth are still read, though dropped, so that the next field starts at
        // the right place: with a count of 7, bits[0] to bits[4] are filled and two bytes are
        // passed over.
        if (i < 5)
            set.bits[i] = b;
    }
    return true;
}

// The file is inconsistent for the reason: the load stops.
int InconsistentBecause(DesignFileState& state, const std::string& why)
{
    state.Fail(why);
    return state.Inconsistent();
}

// An id taken twice makes the file inconsistent; one out of range is read
// no further.
int IDRefused(DesignFileState& state, long id, const std::string& why)
{
    return id > 0 && id <= kDesignIDLimit ? InconsistentBecause(state, why) : (state.Fail(why), 0);
}

}  // namespace

int Program::readBinary(DesignFileState& state)
{
    long counter = 0;
    if (state.binary == nullptr || !ReadBinaryLong(*state.binary, counter))
        return state.Fail("the program record is cut short");
    // Zero and kDesignIDLimit itself are both accepted.
    if (counter < 0 || counter > kDesignIDLimit)
        return state.Fail("the id counter " + std::to_string(counter) + " is out of range");
    SetIDCounter(counter);
    return 1;
}

// Reads the whole record before it changes anything, so a short record or a bad kind leaves the
// page and the id table untouched. Only then is the id registered, the page given to the program
// and its name looked up in the model part.
int Page::readBinary(DesignFileState& state)
{
    Buffer& in = *state.binary;
    long id = 0;
    std::string name;
    int kind = 0;
    if (!ReadBinaryLong(in, id) || !ReadBinaryText(in, name) || !ReadBinaryShort(in, kind))
        return state.Fail("the page record is cut short");
    if (kind < 0 || kind > 2)
        return state.Fail("the page " + name + " has the unknown kind " + std::to_string(kind));
    const std::string idProblem = state.NewIDProblem(id, "page");
    if (!idProblem.empty())
        return IDRefused(state, id, idProblem);
    state.NoteID(id);
    SetID(id);
    state.ids.Add(id, this);
    SetName(name.c_str());
    m_nKind = kind;
    SetOwner(state.program);
    state.program->AddPage(this);
    // Set as soon as the program holds the page, since the two checks below can still fail with
    // the page already in the program's list.
    state.adopted = true;
    const ZelHandleType hPage = ZelFindPage(GetName());
    if (hPage == 0)
        return InconsistentBecause(state, "the model part has no page " + name);
    // insert answers false in second when the handle is already in the set, which means an earlier
    // page record was bound to the same model page.
    if (!state.boundPages.insert(hPage).second)
        return InconsistentBecause(state, "the page " + name + " is in the file twice");
    m_hPage = hPage;
    return 1;
}

int PowerBlock::readBinary(DesignFileState& state)
{
    Buffer& in = *state.binary;
    long id = 0;
    std::string name;
    std::string description;
    int x = 0, y = 0, flags = 0, type = 0;
    long page = 0;
    if (!ReadBinaryLong(in, id) || !ReadBinaryText(in, name) || !ReadBinaryText(in, description) ||
        !ReadBinaryShort(in, x) || !ReadBinaryShort(in, y) || !ReadBinaryShort(in, flags))
        return state.Fail("the block record is cut short");
    const double v = state.version;
    // Three layouts by version: after 2.02 both sets carry their own count, at exactly 2.02 both
    // are four bytes long, and before that only the shown outputs are there, four bytes, and
    // expandedGroups is not read.
    const bool ok = v > 2.02   ? ReadBinaryBits(in, shownOutputs, -1) && ReadBinaryBits(in, expandedGroups, -1)
                    : v >= 2.02 ? ReadBinaryBits(in, shownOutputs, 4) && ReadBinaryBits(in, expandedGroups, 4)
                               : ReadBinaryBits(in, shownOutputs, 4);
    if (!ok || !ReadBinaryLong(in, page) || !ReadBinaryShort(in, type))
        return state.Fail("the block record of " + name + " is cut short");
    std::string custom;
    // The extra text is in the record only for these types: -100 has one, -99 has not. Reading it
    // for another type would take bytes of the next record.
    if ((type == PBT_IMPORTED || type < -99) && !ReadBinaryText(in, custom))
        return state.Fail("the block record of " + name + " is cut short");
    const std::string idProblem = state.NewIDProblem(id, "block");
    if (!idProblem.empty())
        return IDRefused(state, id, idProblem);
    state.NoteID(id);
    SetID(id);
    SetName(name.c_str());
    if (!description.empty())
        SetDescription(description.c_str());
    // A negative coordinate is moved to the edge at 0 rather than refused.
    m_x = x < 0 ? 0 : x;
    m_y = y < 0 ? 0 : y;
    // The short was sign-extended, so the mask takes off the upper bits: 0x8001 is read as -32767
    // and becomes 0x8001 again. The three flags cleared here are not taken over from the file.
    m_flags = static_cast<unsigned long>(flags & 0xFFFF) &
              ~static_cast<unsigned long>(PBF_BREAKPOINT | PBF_CURRENT | PBF_PRIVATE_INFO);
    return BindRead(state, page, type, custom.c_str(), true);
}

int GotoBlock::readBinary(DesignFileState& state)
{
    Buffer& in = *state.binary;
    const double v = state.version;
    int bit = 0;
    int connectorOffset = 0;
    long block = 0;
    // Up to version 2.0 the record starts with a name where later ones have the output bit; the
    // name is read only to get past it, and bit stays 0.
    if (v <= 2.0) {
        std::string name;
        if (!ReadBinaryText(in, name) || !ReadBinaryShort(in, connectorOffset) || !ReadBinaryLong(in, block))
            return state.Fail("the connector record is cut short");
    } else if (!ReadBinaryShort(in, bit) || !ReadBinaryShort(in, connectorOffset) || !ReadBinaryLong(in, block)) {
        return state.Fail("the connector record is cut short");
    }
    // Connectors of the oldest files stand apart: the pass after the load
    // builds them anew from the definitions.
    if (v < 2.02)
        return 1;
    // The block is found by its id, so the block records must have been read before the
    // connectors.
    auto* pBlock = static_cast<PowerBlock*>(state.ids.FindOf(block, ID_POWERBLOCK));
    if (pBlock == nullptr || bit < 0 || bit > 40)
        return InconsistentBecause(state, pBlock == nullptr
                                              ? "the connector's block " + std::to_string(block) + " is not in the file"
                                              : "a connector has the output bit " + std::to_string(bit));
    offset = connectorOffset;
    SetOwner(pBlock);
    pBlock->AddGotoBlock(this);
    state.adopted = true;
    const char* pName = "";
    // The name is the label of the exit whose Number equals the bit, not of the exit at that
    // index. Without block info or a matching exit it stays empty.
    for (int i = 0; pBlock->GetInfo() != nullptr && i < pBlock->GetInfo()->ExitCount; ++i)
        if (pBlock->GetInfo()->Exits[i].Number == bit)
            pName = pBlock->GetInfo()->Exits[i].Label;
    SetOutputName(pName);
    // Whether the connector is shown is not in its own record; it follows from the block's set of
    // shown outputs.
    shown = pBlock->shownOutputs.Test(bit) ? 1 : 0;
    return 1;
}

int Goto::readBinary(DesignFileState& state)
{
    Buffer& in = *state.binary;
    long id = 0, from = 0, to = 0;
    int bit = 0, colour = 0, flags = 0;
    if (!ReadBinaryLong(in, id) || !ReadBinaryShort(in, bit) || !ReadBinaryShort(in, colour) ||
        !ReadBinaryShort(in, flags) || !ReadBinaryLong(in, from) || !ReadBinaryLong(in, to))
        return state.Fail("the goto record is cut short");
    const std::string idProblem = state.NewIDProblem(id, "goto");
    if (!idProblem.empty())
        return IDRefused(state, id, idProblem);
    state.NoteID(id);
    SetID(id);
    color = colour;
    m_flags = static_cast<unsigned long>(flags & 0xFFFF);
    // Before 2.02 the stored bits lie four lower, so a stored 0 becomes 4. The range test comes
    // after the shift: a stored 36 gives 40 and passes, 37 gives 41 and is refused.
    if (state.version < 2.02) {
        bit += 4;
        MarkForReroute();
    }
    if (bit < 0 || bit > 40)
        return InconsistentBecause(state, "a goto has the output bit " + std::to_string(bit));
    // The two ends are still plain ids here; BindRead gets them with the corrected bit, and its
    // result is the result of the record.
    return BindRead(state, bit, from, to, true);
}

int Segment::readBinary(DesignFileState& state)
{
    Buffer& in = *state.binary;
    int fx = 0, fy = 0, tx = 0, ty = 0;
    long owner = 0;
    if (!ReadBinaryShort(in, fx) || !ReadBinaryShort(in, fy) || !ReadBinaryShort(in, tx) || !ReadBinaryShort(in, ty) ||
        !ReadBinaryLong(in, owner))
        return state.Fail("the segment record is cut short");
    // A segment has no id of its own, only that of its goto, which must already be in the id
    // table.
    auto* pGoto = static_cast<Goto*>(state.ids.FindOf(owner, ID_GOTO));
    if (pGoto == nullptr)
        return InconsistentBecause(state, "the segment's goto " + std::to_string(owner) + " is not in the file");
    // Tested before this segment joins the list, as it would otherwise be compared with itself.
    // Two segments of one goto may not have the same four coordinates.
    if (pGoto->HasSegment(fx, fy, tx, ty))
        return InconsistentBecause(state, "a segment of the goto " + std::to_string(owner) + " is in the file twice");
    From_X = fx;
    From_Y = fy;
    To_X = tx;
    To_Y = ty;
    SetOwner(pGoto);
    pGoto->Segments().add(*this);
    state.adopted = true;
    return 1;
}
