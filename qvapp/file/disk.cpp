// The model part of a program file: the version record with its checks, the
// layout switches, and the two drivers over the sections.
#include "file/disk.h"

#include <bwcc/bwcc.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <unordered_map>
#include <string>

#include "catalogue/qvvlsvar.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/symindex.h"
#include "model/palette.h"
#include "model/prompts.h"
#include "model/sysvar.h"
#include "record/qvvlsfld.h"
#include "record/qvvlstyp.h"

namespace {

const float CURRENT_VERSION = 8.03f;

// The report number of a read that failed (it goes to the log only).
const int16_t AT_READ_FAILED = 99;

int WriteVersionRecord(RecordStream& stream)
{
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Version", 9));
    char tag[16];
    const float target = GetTargetVersion();
    if (target != CURRENT_VERSION)
        GetVersionTag(target, tag);
    else
        std::strcpy(tag, "ZELV8.03");
    record.GetField(0)->SetValue(tag);
    if (!WriteSectionTag(stream, SECTION_VERSION, 0) || !record.WriteText(stream, SECTION_VERSION) ||
        !WriteSectionTag(stream, SECTION_VERSION, 1))
        return ZEL_E_WRITE_FILE;
    return 0;
}

// Lines before "{VERSION}" are the designer's header, or sections this
// library keeps beyond the specified layout.
int ReadVersionRecord(int* pRefused, ModelFileContext& context)
{
    *pRefused = 0;
    char buffer[64] = {};
    CString line;
    for (;;) {
        if (!ReadRecordLine(context.stream, line))
            return context.Fail(ReadReason::NoVersion, ZEL_E_BAD_FILE);
        if (std::strcmp(line, "{VERSION}") == 0)
            break;
        const int extension = ReadExtensionSection(context, line);
        if (extension < 0 || extension == LOAD_STOPPED)
            return extension;
    }
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Version", 9));
    const int read = record.ReadText(context.stream, SECTION_VERSION);
    if (read == RECORD_END_OF_STREAM)
        return context.Fail(ReadReason::NoVersion, ZEL_E_BAD_FILE);
    if (read == RECORD_MALFORMED) {
        context.Fail(ReadReason::UnreadableVersion, 0);
        if (!context.Ask("Invalid file header found.\n Continue Loading?", 11))
            return LOAD_STOPPED;
        // Going on without a version: the file counts as refused, since
        // nothing says the readers can take it.
        *pRefused = 1;
        return 0;
    }
    std::memcpy(buffer, record.GetField(0)->Value(), 9);
    ReadRecordLine(context.stream, line);  // "{EndofVersion}", not looked at

    const double version = VersionOf(buffer);
    context.pProgram->m_fFileVersion = version;
    SetLayoutSwitches(context, version);
    if (std::strncmp(buffer, "ZELV", 4) != 0) {
        *pRefused = 1;
        context.Fail(ReadReason::AnotherMagic, 0);
    } else {
        char mine[6] = {}, current[6] = "8.03";
        std::memcpy(mine, buffer + 4, 5);
        *pRefused = std::atof(mine) > std::atof(current) ? 1 : 0;
        if (*pRefused)
            context.Fail(ReadReason::NewerVersion, 0);
    }
    return 0;
}

}  // namespace

ModelFileContext::ModelFileContext(TProgram* pProgram_, int reportMode_, std::iostream* pStream, bool writing)
    : pProgram(pProgram_), stream(pStream, writing), reportMode(REPORT_ASK), switches(),
      structLayoutRevision(NEWEST_LAYOUT_REVISION),
      symbolNames(pProgram_ != nullptr ? pProgram_->m_readNames : ownSymbolNames)
{
    Reset(reportMode_);
}

void ModelFileContext::Reset(int reportMode_)
{
    reportMode = static_cast<int16_t>(reportMode_);
    switches = LayoutSwitchesOf(8.03);
    structLayoutRevision = NEWEST_LAYOUT_REVISION;
    BuildFieldValueRecord(fieldValueRecord);
    blockRecord.Clear();
    pageTypes.clear();
    values.clear();
    structures.clear();
    endBlockExits.clear();
    claimedExits.clear();
    symbolNames.Clear();
    otherNames.Clear();
    std::fill(std::begin(otherNameStarts), std::end(otherNameStarts), 0);
    sortKeys.Clear();
    letThroughName.clear();
    looseNameRead = false;
    looseOtherName = false;
    reason = ReadReason::None;
}

namespace {

// Imported libraries and headers have names of their own: a library's name
// is its page's too.
bool InSharedNameSpace(int type)
{
    return type != TYPE_LIBRARY && type != TYPE_HEADER;
}

// What a character of a name is to the checks of a read: 1 a character
// lstrcmpA tells apart from every other and never passes over, and which
// its sort key gives one weight, so that two names of such characters are
// one name only when their bytes are (letters, digits and "_"; and each
// other character that the platform's comparison is found, once, to treat
// so); 3 such a character above 127; 2 a "$"; 0 anything else (a ligature,
// a soft hyphen), whose names are compared by their sort keys, which
// lstrcmpA's order is (or, without them, looked for in the trees).
struct NameCharacterKinds {
    enum { OTHER = 0, APART = 1, DOLLAR = 2, APART_ABOVE_127 = 3 };
    uint8_t kind[256] = {};
    // The character of each weight (primary, diacritic, case) of a
    // character that counts as plain.
    std::unordered_map<uint32_t, char> ofWeights;
    bool decodes = true;  // every plain character has its weights here

    NameCharacterKinds()
    {
        struct Weights {
            bool single = false;  // one primary weight, nothing of the last levels
            uint8_t primary[2] = {};
            uint8_t diacritic = 2;
            uint8_t caseWeight = 2;
        } weights[256];
        for (int c = 1; c < 256; ++c) {
            const char one[2] = {static_cast<char>(c), '\0'};
            std::string key;
            if (!SortKey(one, &key))
                continue;
            Sections parts;
            if (!Split(key, &parts) || parts.primary.size() != 2 || parts.diacritic.size() > 1 ||
                parts.caseWeights.size() > 1)
                continue;
            Weights& w = weights[c];
            w.single = true;
            w.primary[0] = static_cast<uint8_t>(parts.primary[0]);
            w.primary[1] = static_cast<uint8_t>(parts.primary[1]);
            if (!parts.diacritic.empty())
                w.diacritic = static_cast<uint8_t>(parts.diacritic[0]);
            if (!parts.caseWeights.empty())
                w.caseWeight = static_cast<uint8_t>(parts.caseWeights[0]);
        }
        for (int c = 0; c < 256; ++c) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            kind[c] = plain ? APART : c == '$' ? DOLLAR : OTHER;
        }
        // A name of punctuation (an escaped separator, say) or of accented
        // letters would otherwise be looked for in every tree as it is
        // read. The sort key only picks the candidates; lstrcmpA decides.
        for (int c = 0x20; c < 0x100; ++c) {
            if (kind[c] != OTHER || c == 0x7F || !weights[c].single)
                continue;
            const std::string one(1, static_cast<char>(c));
            bool apart = lstrcmpA(one.c_str(), "") != 0 && lstrcmpA(("a" + one).c_str(), "a") != 0 &&
                         lstrcmpA((one + "a").c_str(), "a") != 0 && lstrcmpA(("a" + one + "b").c_str(), "ab") != 0;
            for (int d = 1; apart && d < 256; ++d) {
                // A different primary weight orders the two apart.
                if (d == c || (weights[d].single && std::memcmp(weights[d].primary, weights[c].primary, 2) != 0))
                    continue;
                apart = lstrcmpA(("x" + one).c_str(), (std::string("x") + static_cast<char>(d)).c_str()) != 0;
            }
            if (apart)
                kind[c] = c < 0x80 ? APART : APART_ABOVE_127;
        }
        for (int c = 1; c < 256; ++c) {
            if (kind[c] == OTHER)
                continue;
            const Weights& w = weights[c];
            if (!w.single) {
                // A letter of no single weight would need the trees: never
                // met in the platform's tables, it stops the decoding.
                decodes = false;
                continue;
            }
            const uint32_t code = uint32_t{w.primary[0]} << 24 | uint32_t{w.primary[1]} << 16 |
                                  uint32_t{w.diacritic} << 8 | w.caseWeight;
            if (!ofWeights.emplace(code, static_cast<char>(c)).second)
                decodes = false;
        }
    }

    static bool SortKey(const char* name, std::string* pKey)
    {
        char key[512];
        const int n = LCMapStringA(GetThreadLocale(), LCMAP_SORTKEY, name, -1, key, sizeof key);
        if (n <= 0)
            return false;
        pKey->assign(key, static_cast<size_t>(n - 1));
        return true;
    }

    // A sort key's levels: primary weights, diacritic, case, each ended by
    // 1; one more level and the special weights, which a plain name leaves
    // empty.
    struct Sections {
        std::string primary, diacritic, caseWeights;
    };
    static bool Split(const std::string& key, Sections* pParts)
    {
        size_t ends[4] = {};
        size_t found = 0;
        for (size_t i = 0; i < key.size() && found < 4; ++i) {
            if (key[i] == 1)
                ends[found++] = i;
        }
        if (found < 4 || ends[3] != ends[2] + 1 || ends[3] + 1 != key.size())
            return false;
        pParts->primary = key.substr(0, ends[0]);
        pParts->diacritic = key.substr(ends[0] + 1, ends[1] - ends[0] - 1);
        pParts->caseWeights = key.substr(ends[1] + 1, ends[2] - ends[1] - 1);
        return true;
    }

    // The one name of plain characters whose sort key is the key, or "":
    // each primary weight with its diacritic and case weight (2 where the
    // key leaves them out at its end) is one plain character.
    std::string PlainNameOf(const std::string& key) const
    {
        Sections parts;
        if (!Split(key, &parts) || parts.primary.size() % 2 != 0)
            return std::string();
        const size_t n = parts.primary.size() / 2;
        if (parts.diacritic.size() > n || parts.caseWeights.size() > n)
            return std::string();
        std::string name;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t d = i < parts.diacritic.size() ? static_cast<uint8_t>(parts.diacritic[i]) : 2;
            const uint32_t c = i < parts.caseWeights.size() ? static_cast<uint8_t>(parts.caseWeights[i]) : 2;
            const uint32_t code = uint32_t{static_cast<uint8_t>(parts.primary[2 * i])} << 24 |
                                  uint32_t{static_cast<uint8_t>(parts.primary[2 * i + 1])} << 16 | d << 8 | c;
            const auto found = ofWeights.find(code);
            if (found == ofWeights.end())
                return std::string();
            name += found->second;
        }
        // Taken only when the comparison's key says so.
        std::string again;
        return SortKey(name.c_str(), &again) && again == key ? name : std::string();
    }
};

const NameCharacterKinds& TheNameCharacterKinds()
{
    static const NameCharacterKinds s_kinds;
    return s_kinds;
}

// Whether the name holds a character whose names the trees answer for.
bool HasOtherCharacters(const char* name, size_t size)
{
    const NameCharacterKinds& kinds = TheNameCharacterKinds();
    for (size_t i = 0; i < size && name[i] != '\0'; ++i) {
        if (kinds.kind[static_cast<unsigned char>(name[i])] == NameCharacterKinds::OTHER)
            return true;
    }
    return false;
}

// Names no symbol may take, by their length and first byte: most names
// read are let through without a probe for them.
bool MayBeOtherName(const ModelFileContext& context, const char* name, size_t length)
{
    return length < 64 && (context.otherNameStarts[length] >> (static_cast<unsigned char>(name[0]) & 63) & 1) != 0;
}

// The names no symbol may take, as the exports refuse them: the
// structures' and custom PowerBlocks' whole, and those of the system
// variables for what is no variable.
bool FillOtherNames(ModelFileContext& context)
{
    TProgram* pProgram = context.pProgram;
    ReadNameTable& names = context.otherNames;
    const auto mark = [&context](const char* name, size_t n) {
        const size_t length = strnlen(name, n);
        if (length > 0 && length < 64)
            context.otherNameStarts[length] |= uint64_t{1} << (static_cast<unsigned char>(name[0]) & 63);
    };
    if (pProgram->GetStructList() != nullptr) {
        for (StructType* p = pProgram->GetStructList()->First; p != nullptr; p = p->NextDef) {
            context.looseOtherName = context.looseOtherName || HasOtherCharacters(p->Name, STRUCT_NAME_SIZE);
            mark(p->Name, STRUCT_NAME_SIZE);
            if (!names.AddCopy(p->Name, STRUCT_NAME_SIZE, ReadNameTable::STRUCTURE))
                return false;
        }
    }
    for (CustomBlockName* p = pProgram->m_pCustomNames; p != nullptr; p = p->Next) {
        context.looseOtherName = context.looseOtherName || HasOtherCharacters(p->Name, CUSTOM_NAME_SIZE);
        mark(p->Name, CUSTOM_NAME_SIZE);
        if (!names.AddCopy(p->Name, CUSTOM_NAME_SIZE, ReadNameTable::CUSTOM_BLOCK))
            return false;
    }
    for (int i = 0; SystemVariableName(i) != nullptr; ++i) {
        mark(SystemVariableName(i), SIZE_MAX);
        if (!names.Add(ReadNameTable::KeyOf(SystemVariableName(i)), ReadNameTable::SYSTEM_VARIABLE))
            return false;
    }
    return true;
}

}  // namespace

ReadReason SymbolNameRefusal(ModelFileContext& context, const char* name, int type)
{
    context.nameLetThrough = ReadNameTable::Key{};
    context.letThroughName.clear();
    if (!InSharedNameSpace(type))
        return ReadReason::None;
    if (context.otherNames.Empty() && !FillOtherNames(context))
        return ReadReason::OutOfMemory;
    // One pass over the name, as a file gives thousands: its hash, where its
    // own part after "$" begins, and whether its characters are all plain.
    uint32_t whole = ReadNameTable::HashStart();
    const char* dollar = nullptr;
    bool plain = true;
    bool above127 = false;
    const NameCharacterKinds& kinds = TheNameCharacterKinds();
    const char* c = name;
    for (; *c != '\0'; ++c) {
        whole = ReadNameTable::HashStep(whole, *c);
        const uint8_t kind = kinds.kind[static_cast<unsigned char>(*c)];
        if (kind != NameCharacterKinds::APART) {
            if (kind == NameCharacterKinds::DOLLAR && dollar == nullptr)
                dollar = c;
            else if (kind == NameCharacterKinds::APART_ABOVE_127)
                above127 = true;
            else if (kind != NameCharacterKinds::DOLLAR)
                plain = false;
        }
    }
    const ReadNameTable::Key key{name, static_cast<uint32_t>(c - name), ReadNameTable::HashEnd(whole)};
    const char* part = dollar != nullptr ? dollar + 1 : name;
    ReadNameTable::Holder other = ReadNameTable::FREE;
    if (*part != '\0' && MayBeOtherName(context, part, static_cast<size_t>(c - part)))
        other = context.otherNames.Find(dollar != nullptr ? ReadNameTable::KeyOf(part) : key);
    if (other == ReadNameTable::STRUCTURE)
        return ReadReason::StructureName;
    if (other == ReadNameTable::CUSTOM_BLOCK)
        return ReadReason::CustomPowerBlockName;
    // A page or a block of Main of a system variable's name keeps the
    // variable from being made, until a rename lets the next read make it:
    // the name stays the variable's. (Older files hold some of them as
    // variables of other types, which the run-time system takes over.)
    if (other == ReadNameTable::SYSTEM_VARIABLE && dollar == nullptr &&
        (type == TYPE_PAGE || type == TYPE_VERIFY_PAGE || type == TYPE_POWERBLOCK))
        return ReadReason::SystemVariableName;
    if (context.symbolNames.Find(key) != ReadNameTable::FREE)
        return ReadReason::DuplicateSymbol;
    TProgram* pProgram = context.pProgram;
    // A name of other characters is found by its sort key among those
    // read, and by the one plain name of that key (see NameCharacterKinds).
    std::string sortKey, plainName, plainPart;
    const bool keyed = !plain && kinds.decodes && NameCharacterKinds::SortKey(name, &sortKey);
    if (keyed) {
        plainName = kinds.PlainNameOf(sortKey);
        std::string partKey;
        if (dollar == nullptr)
            plainPart = plainName;
        else if (NameCharacterKinds::SortKey(part, &partKey))
            plainPart = kinds.PlainNameOf(partKey);
        if (!context.looseOtherName && !plainPart.empty() &&
            MayBeOtherName(context, plainPart.c_str(), plainPart.size())) {
            const ReadNameTable::Holder taken = context.otherNames.Find(ReadNameTable::KeyOf(plainPart.c_str()));
            if (taken == ReadNameTable::STRUCTURE)
                return ReadReason::StructureName;
            if (taken == ReadNameTable::CUSTOM_BLOCK)
                return ReadReason::CustomPowerBlockName;
        }
        if (context.sortKeys.Find(ReadNameTable::KeyOf(sortKey.c_str())) != ReadNameTable::FREE ||
            (!plainName.empty() &&
             context.symbolNames.Find(ReadNameTable::KeyOf(plainName.c_str())) != ReadNameTable::FREE))
            return ReadReason::DuplicateSymbol;
    }
    // Where that cannot answer (a structure or a custom PowerBlock named so,
    // a name read without its key), the lists and the trees answer.
    const bool loose = !plain && !keyed;
    if (loose || ((above127 || keyed) && context.looseOtherName)) {
        if (FindStructTypeByName(part, pProgram) != nullptr)
            return ReadReason::StructureName;
        if (FindCustomBlockName(pProgram->m_pCustomNames, part) != nullptr)
            return ReadReason::CustomPowerBlockName;
    }
    if (loose || ((above127 || keyed) && context.looseNameRead)) {
        TProgram::DisableSymbolPageCheck off(pProgram);
        if (FindSymbolOfTypes(name, AllTypesFilter(), pProgram) != nullptr)
            return ReadReason::DuplicateSymbol;
    }
    context.nameLetThrough = key;
    if (keyed) {
        context.letThroughName = name;
        context.letThroughKey = sortKey;
        context.letThroughPlain = plainName;
    }
    context.looseNameRead = context.looseNameRead || loose;
    return ReadReason::None;
}

bool NoteSymbolNameRead(ModelFileContext& context, const Symbol* pSymbol)
{
    if (!InSharedNameSpace(pSymbol->Type))
        return true;
    // The node holds the name let through, whose hash is known.
    ReadNameTable::Key key = context.nameLetThrough;
    if (key.name == nullptr || pSymbol->Name[key.length] != '\0')
        key = ReadNameTable::KeyOf(pSymbol->Name);
    key.name = pSymbol->Name;
    if (!context.symbolNames.Add(key, ReadNameTable::SYMBOL))
        return false;
    if (context.letThroughName.empty() || context.letThroughName != pSymbol->Name)
        return true;
    context.letThroughName.clear();
    if (!context.sortKeys.AddCopy(context.letThroughKey.c_str(), context.letThroughKey.size(), ReadNameTable::SYMBOL))
        return false;
    return context.letThroughPlain.empty() ||
           context.symbolNames.AddCopy(context.letThroughPlain.c_str(), context.letThroughPlain.size(),
                                       ReadNameTable::SYMBOL);
}

// The version text from its fifth character on, as a number; "2.0A" is
// 2.001. A tag shorter than that has no version text.
double VersionOf(const char* tag)
{
    const char* text = std::strlen(tag) > 4 ? tag + 4 : "";
    if (std::strncmp(text, "2.0A", 4) == 0)
        return 2.001;
    return std::atof(text);
}

void SetLayoutSwitches(ModelFileContext& context, double v)
{
    context.switches = LayoutSwitchesOf(v);
    // Every value the file keeps beyond the specified layout is in the
    // newest layout of the structure-type catalogue.
    context.structLayoutRevision = NEWEST_LAYOUT_REVISION;
}

LayoutSwitches LayoutSwitchesOf(double v)
{
    LayoutSwitches s;
    if (v < 2.0) {
        s = {1, 1, 1, 1, 1, v >= 1.5};
    } else if (v <= 2.001) {
        s = {2, 1, 1, 2, 1, true};
    } else if (v <= 2.01) {
        s = {2, 2, 2, 2, 1, true};
    } else if (v <= 2.02) {
        s = {3, 3, 3, 2, 1, true};
    } else if (v <= 2.5) {
        s = {3, 3, 3, 3, 1, true};
    } else if (v < 3.08) {
        s = {3, 3, 3, 4, 1, true};
    } else if (v < 3.12) {
        s = {4, 3, 3, 4, 1, true};
    } else if (v < 4.03 || v == 4.03 || v == 4.04 || v == 4.05 || v == 4.06) {
        s = {4, 3, 3, 4, 2, true};
    } else {
        s = {4, 3, 3, 4, 3, true};
    }
    return s;
}

void GetVersionTag(float version, char* text)
{
    if (version == 0.0f)
        std::strcpy(text, "ZELV8.03");
    else if (version - 5.06f < 0.01f)
        std::strcpy(text, "ZELV5.06");
    else if (version - 6.07f < 0.01f)
        std::strcpy(text, "ZELV6.07");
    else
        std::strcpy(text, "ZELV8.03");
}

int WriteProgramModel(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode)
{
    SetRecordStream(pStream);
    if (pFile == nullptr || pStream == nullptr || pProgram == nullptr)
        return ZEL_E_WRITE_FILE;
    ModelFileContext context(pProgram, reportMode, pStream, true);
    int result = WriteExtensionSections(context);
    if (result == 0)
        result = WriteVersionRecord(context.stream);
    if (result == 0)
        result = WriteSymbolsSection(context);
    if (result == 0)
        result = WritePowerBlocksSection(context);
    if (!context.stream.Flush() && result == 0)
        result = ZEL_E_WRITE_FILE;
    return result;
}

namespace {

// The reader's sections in their order: 0 or the first failure.
int ReadModelSections(ModelFileContext& context, FILE* pFile, std::iostream* pStream)
{
    TProgram* pProgram = context.pProgram;
    if (pStream == nullptr)
        return ReadBinaryProgramModel(context, pFile);
    int refused = 0;
    int result = ReadVersionRecord(&refused, context);
    if (result != 0)
        return result;
    if (refused)
        return ZEL_E_BAD_VERSION;
    // The structure types stay as the sections before read them: the types
    // of the symbols and references are looked up by number from here on.
    struct StructIndexScope {
        TProgram* pProgram;
        ~StructIndexScope() { DropStructTypeIndex(pProgram); }
    } indexed{pProgram};
    IndexStructTypes(pProgram);
    result = ReadSymbolsSection(context);
    if (result == 0)
        result = ApplyExtensionsAfterSymbols(context);
    if (result == 0)
        result = ReadPowerBlocksSection(context);
    if (result == 0)
        result = ApplyExtensionsAfterBlocks(context);
    return result;
}

// A question's problem as one line: its lines joined, the question that
// ends it ("Continue Loading?") left out.
std::string StoppingProblem(const std::string& question)
{
    std::string text = question;
    const size_t last = text.rfind('\n');
    if (last != std::string::npos && text.compare(last + 1, 8, "Continue") == 0)
        text.erase(last);
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A failure without a reason of its own is named by its code.
ReadReason ReasonOfCode(int code)
{
    switch (code) {
    case ZEL_E_NO_MEMORY: return ReadReason::OutOfMemory;
    case LOAD_STOPPED: return ReadReason::Stopped;
    case READ_NO_PROGRAM: return ReadReason::NoProgram;
    case ZEL_E_BAD_VERSION: return ReadReason::UnreadableVersion;
    default: return ReadReason::EndOfStream;
    }
}

}  // namespace

const char* ReadReasonText(ReadReason reason)
{
    switch (reason) {
    case ReadReason::None: return "";
    case ReadReason::NoProgram: return "There is no program to read into.";
    case ReadReason::NoFile: return "There is no file to read.";
    case ReadReason::NoVersion: return "The file ends before its version record.";
    case ReadReason::UnreadableVersion: return "The version record cannot be read.";
    case ReadReason::AnotherMagic: return "The version record names another kind of file.";
    case ReadReason::NewerVersion: return "The file is of a newer version.";
    case ReadReason::EndOfStream: return "The file ends inside its symbols.";
    case ReadReason::CutShort: return "The file is cut short.";
    case ReadReason::TextWithoutEnd: return "A text runs past the end of its field.";
    case ReadReason::CountOutOfRange: return "A count is outside what its field may hold.";
    case ReadReason::DuplicateSymbol: return "A symbol's name is in the file twice.";
    case ReadReason::ControlInName: return "A name holds a control character.";
    case ReadReason::UnknownType: return "A symbol is of a type the program does not have.";
    case ReadReason::PageTableTooLong: return "A page table has more entries than a call has slots.";
    case ReadReason::PageTableWithoutEnd: return "A page table has no end entry.";
    case ReadReason::UnknownBlockType: return "A PowerBlock is of a type the catalogue does not hold.";
    case ReadReason::BlockWithoutSymbol: return "A PowerBlock has no symbol of its own.";
    case ReadReason::BlockOutOfPlace: return "A PowerBlock cannot stand where the file puts it.";
    case ReadReason::ChangeTablesFailed: return "A PowerBlock's field change tables failed.";
    case ReadReason::BlocksMissing: return "PowerBlock symbols have no PowerBlock.";
    case ReadReason::ValueOutOfRange: return "A value is outside the range its field takes.";
    case ReadReason::OutOfMemory: return "Memory ran out.";
    case ReadReason::Stopped: return "The load was stopped.";
    case ReadReason::EndInStructures: return "The file ends inside its structure types.";
    case ReadReason::EndInCustomBlocks: return "The file ends inside its custom PowerBlocks.";
    case ReadReason::EndInDlls: return "The file ends inside its DLL names.";
    case ReadReason::EndInPageTypes: return "The file ends inside its page types.";
    case ReadReason::EndInValues: return "The file ends inside its initial values.";
    case ReadReason::EndInBlocks: return "The file ends before or inside its PowerBlocks.";
    case ReadReason::EndInFieldValues: return "The file ends inside a PowerBlock's field values.";
    case ReadReason::SystemVariableName: return "A page or a PowerBlock has the name of a system variable.";
    case ReadReason::StructureName: return "A symbol has the name of a structure.";
    case ReadReason::CustomPowerBlockName: return "A symbol has the name of a custom PowerBlock.";
    }
    return "";
}

bool ModelFileContext::Ask(const char* text, int16_t number)
{
    if (ReportLoadSaveError(&reportMode, text, number) != 0)
        return true;
    if (stoppedAt.empty())
        stoppedAt = text != nullptr ? text : "";
    return false;
}

int ReadProgramModel(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode, ReadReason* pReason,
                     std::string* pLine)
{
    if (pStream != nullptr)
        SetRecordStream(pStream);
    ReadReason scratch = ReadReason::None;
    ReadReason& reason = pReason != nullptr ? *pReason : scratch;
    reason = ReadReason::None;
    if (pProgram == nullptr) {
        reason = ReadReason::NoProgram;
        return READ_NO_PROGRAM;
    }
    ModelFileContext context(pProgram, reportMode, pStream);
    int result = pFile != nullptr ? ReadModelSections(context, pFile, pStream)
                                  : context.Fail(ReadReason::NoFile, ZEL_E_BAD_FILE);
    if (result == 0) {
        // A reason kept on the way (a damaged version record answered
        // "continue") belongs to no failure.
        return 0;
    }
    reason = context.reason != ReadReason::None ? context.reason : ReasonOfCode(result);
    // Logged whatever the mode: the read is over, there is nothing to ask.
    int16_t logOnly = REPORT_GO_ON;
    const std::string line = std::string("The program could not be read: ") + ReadReasonText(reason);
    ReportLoadSaveError(&logOnly, line.c_str(), AT_READ_FAILED);
    if (pLine != nullptr) {
        *pLine = line;
        if (result == LOAD_STOPPED && !context.stoppedAt.empty())
            *pLine = "The program could not be read: " + StoppingProblem(context.stoppedAt);
    }
    return result;
}

void ReportFileError(TProgram* pProgram, int code, std::ostream* log)
{
    if (log != nullptr)
        WriteErrorLine(*log, GetModelMessage(code));
    else
        BWCCMessageBox(pProgram->GetWindowHandle(), GetModelMessage(code), "", MB_OK | MB_ICONHAND);
}

int ReadProgramInto(TProgram* pProgram, FILE* pFile, std::iostream* pStream, int reportMode, std::ostream* pLog)
{
    if (pProgram == nullptr)
        return RESULT_NO_PROGRAM;
    ClearProgram(pProgram);
    pProgram->m_bPageCheck = 0;
    // A read that fails leaves the program as empty as it found it: nothing
    // half read may be found or edited afterwards.
    const auto failed = [pProgram](int code) {
        ClearProgram(pProgram);
        pProgram->m_bPageCheck = 1;
        return code;
    };
    ReadReason reason = ReadReason::None;
    std::string why;
    const int result = ReadProgramModel(pProgram, pFile, pStream, reportMode, &reason, &why);
    // A batch's log carries the reason, not only the load and save log
    // (memory running out says no more than its code's message).
    if (result != 0 && pLog != nullptr && !why.empty() && reason != ReadReason::OutOfMemory)
        WriteErrorLine(*pLog, why.c_str());
    if (result == LOAD_STOPPED)
        return failed(LOAD_STOPPED);
    if (result != 0) {
        ReportFileError(pProgram, result, pLog);
        return failed(RESULT_FILE_FAILED);
    }
    pProgram->m_bPageCheck = 1;
    // The conversion below and every later use count on them.
    if (CreateSystemVariables(pProgram) == ZEL_E_NO_MEMORY) {
        ReportFileError(pProgram, ZEL_E_NO_MEMORY, pLog);
        return failed(RESULT_NO_MEMORY);
    }
    // Sentences of files before 2.0 name prompt folders and old component
    // kinds; they are taken over into the prompt databases.
    if (pProgram->m_fFileVersion < 2.0) {
        if (ConvertVoiceSentences(pProgram, pLog) != 0)
            return failed(RESULT_NO_MEMORY);
    }
    return RESULT_OK;
}
