// Typed records, the tagged-section text, the module's record stream and the
// report of load and save problems.
#include "qvvlstyp.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "qvcheck.h"

namespace {

struct Tags {
    const char* begin;
    const char* end;
};

// The tag lines written for each kind. Kinds 7, 15 and 16 have tags that only
// serve as end lines; nothing writes them.
const Tags s_writtenTags[] = {
    {"{Segments}", "{EndofSegments}"},
    {"{Gotos}", "{EndofGotos}"},
    {"{GotoBlocks}", "{EndofGotoBlocks}"},
    {"{PowerBlocks}", "{EndofPowerBlocks}"},
    {"{Pages}", "{EndofPages}"},
    {"{Program}", "{EndofProgram}"},
    {"{Symbols}", "{EndofSymbols}"},
    {"{SymbolsPointers}", "{EndofSymbolPointers}"},
    {"{PowerBlocks}", "{EndofPowerBlocks}"},
    {nullptr, nullptr},
    {"{FileHeader}", "{EndofFileHeader}"},
    {"{VERSION}", "{EndofVersion}"},
    {nullptr, nullptr},
    {"{Structures}", "{EndofStructures}"},
    {"{Members}", "{LastMember}"},
    {"{VoiceSegment}", "{EndOfVoiceSegment}"},
    {"{VoiceSegItem}", "{EndOfVoiceSegItem}"},
    {nullptr, nullptr},
    {"{DLLs}", "{EndOfDLLs}"},
    {"{CustomPowerblocks}", "{EndOfCustomPowerblocks}"},
    {"{DiskDefaults}", "{EndofDiskDefaults}"},
    {"{VerifyTables}", "{EndofVerifyTables}"},
    {"{TextNotes}", "{EndOfTextNotes}"},
    {"{CommentSection}", "{EndOfCommentSection}"},
};
const int kTaggedKinds = sizeof s_writtenTags / sizeof s_writtenTags[0];

const Tags* WrittenTags(SectionKind kind)
{
    if (kind < 0 || kind >= kTaggedKinds || s_writtenTags[kind].begin == nullptr)
        return nullptr;
    return &s_writtenTags[kind];
}

// The stream of the module's own files (OpenRecordStream), and the current one.
std::fstream s_ownStream;
std::iostream* s_pCurrentStream = nullptr;

// Writes a line built whole, and a newline, in one call; 1, or 0 when the
// stream has failed. What comes out is WriteRecordLine's: the line up to any
// NUL in it.
int WriteLineText(std::string& line)
{
    QV_CHECK(s_pCurrentStream != nullptr);
    const size_t end = std::strlen(line.c_str());
    line.resize(end);
    line += '\n';
    s_pCurrentStream->write(line.data(), static_cast<std::streamsize>(line.size()));
    return s_pCurrentStream->fail() ? 0 : 1;
}

LoadSaveErrorReport s_report;

}  // namespace

delimiter GetDelimiter(SectionKind kind)
{
    switch (kind) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 8:
    case 10: case 11: case 13: case 18: case 19: case 22:
        return {",", "[", "]"};
    case 7: case 9: case 14: case 16: case 17:
        return {",", "<", ">"};
    case 12: case 15: case 21:
        return {",", "(", ")"};
    default:
        return {"", "", ""};
    }
}

int WriteSectionTag(SectionKind kind, int end)
{
    const Tags* tags = WrittenTags(kind);
    if (tags == nullptr)
        return 0;
    WriteRecordLine(end ? tags->end : tags->begin);
    return 1;
}

const char* SectionTag(SectionKind kind, int end)
{
    // 9, 11 and 12 end at an empty line; 17 (written without tags) ends at
    // the end tag of the voice segment items it was modelled on.
    switch (kind) {
    case SECTION_CONSTANT:
    case SECTION_VERSION:
    case SECTION_BLOCK_TABLE:
        return "";
    case SECTION_CATALOGUE_VALUE:
        kind = SECTION_VOICE_SEG_ITEM;
        break;
    }
    const Tags* tags = WrittenTags(kind);
    if (tags == nullptr)
        return "";
    return end ? tags->end : tags->begin;
}

// AbstrRecord

AbstrRecord::AbstrRecord(const AbstrRecord& other)
{
    for (int i = 0; i < other.GetFieldCount(); ++i) {
        AbstrField* copy = other.GetField(i)->Clone();
        QV_CHECK(copy != nullptr);
        m_fields.Add(copy);
    }
}

AbstrRecord::~AbstrRecord() { AbstrRecord::Clear(); }

void AbstrRecord::AddField(std::unique_ptr<AbstrField> field)
{
    QV_CHECK(field != nullptr);
    // Owned by the array only once it holds it: a failed Add frees the field.
    m_fields.Add(field.get());
    field.release();
}

uint32_t AbstrRecord::Size() const
{
    uint32_t size = 0;
    for (int i = 0; i < GetFieldCount(); ++i)
        size += GetField(i)->Length();
    return size;
}

void AbstrRecord::ToBuffer(void* buffer) const
{
    uint8_t* p = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < GetFieldCount(); ++i) {
        GetField(i)->CopyTo(p);
        p += GetField(i)->Length();
    }
}

void AbstrRecord::FromBuffer(const void* buffer)
{
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    for (int i = 0; i < GetFieldCount(); ++i) {
        GetField(i)->CopyFrom(p);
        p += GetField(i)->Length();
    }
}

int AbstrRecord::WriteText(SectionKind kind)
{
    delimiter d = GetDelimiter(kind);
    if (*d.separator == '\0')
        return 0;
    return WriteTextDelimited(d.prefix, d.separator, d.suffix);
}

int AbstrRecord::WriteTextDelimited(const char* prefix, const char* separator, const char* suffix)
{
    // Every line is built in the one buffer, which stops growing after the
    // longest line.
    static std::string s_line;
    s_line.assign(prefix != nullptr ? prefix : "");
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i) {
        GetField(i)->AppendText(s_line);
        s_line += separator;
    }
    s_line += suffix != nullptr ? suffix : "";
    return WriteLineText(s_line);
}

int WriteNumbersText(SectionKind kind, int count, const int16_t* values)
{
    const delimiter d = GetDelimiter(kind);
    if (*d.separator == '\0')
        return 0;
    static std::string s_line;
    s_line.assign(d.prefix);
    for (int i = 0; i < count; ++i) {
        char digits[8];
        char* p = digits + sizeof digits;
        const int value = values[i];
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            *--p = '-';
        s_line.append(p, digits + sizeof digits);
        s_line += d.separator;
    }
    s_line += d.suffix;
    return WriteLineText(s_line);
}

RecordLine::RecordLine(SectionKind kind) : m_delimiter(GetDelimiter(kind))
{
    m_line.reserve(256);
    m_line.assign(m_delimiter.prefix);
}

void RecordLine::Start() { m_line.assign(m_delimiter.prefix); }

void RecordLine::Number(long long value)
{
    char digits[24];
    char* p = digits + sizeof digits;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    m_line.append(p, static_cast<size_t>(digits + sizeof digits - p));
    m_line += m_delimiter.separator;
}

void RecordLine::Text(const char* text, int fieldLength)
{
    // As the field keeps it: at most its length less one.
    const char* value = text != nullptr ? text : "";
    size_t length = 0;
    while (static_cast<int>(length) < fieldLength - 1 && value[length] != '\0')
        ++length;
    bool plain = length == 0 || value[length - 1] != '~';
    for (size_t i = 0; plain && i < length; ++i)
        plain = value[i] != ',' && value[i] != '\r' && value[i] != '\n';
    if (plain) {
        m_line.append(value, length);
    } else {
        const CString escaped = EscapeFieldText(std::string(value, length).c_str());
        m_line.append(static_cast<const char*>(escaped), escaped.GetLength());
    }
    m_line += m_delimiter.separator;
}

int RecordLine::Write()
{
    if (*m_delimiter.separator == '\0')
        return 0;
    m_line += m_delimiter.suffix;
    const int written = WriteLineText(m_line);
    m_line.assign(m_delimiter.prefix);
    return written;
}

int AbstrRecord::ReadText(SectionKind kind)
{
    delimiter d = GetDelimiter(kind);
    return ReadTextDelimited(d.prefix, d.separator, d.suffix, SectionTag(kind, 1));
}

namespace {

// The next line of the current stream without its line end; false at the end.
bool ReadLineText(std::string& text)
{
    QV_CHECK(s_pCurrentStream != nullptr);
    if (!std::getline(*s_pCurrentStream, text))
        return false;
    // A file written with CR LF and opened without text mode still gives
    // lines without their line end.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return true;
}

}  // namespace

int AbstrRecord::ReadTextDelimited(const char* prefix, const char* separator, const char* suffix, const char* endLine)
{
    // The line is worked on as a whole, with its length, so that nothing in
    // it (a missing separator, a NUL, any length) can lead outside it. The
    // buffers are kept from line to line.
    static std::string line;
    if (!ReadLineText(line))
        return RECORD_END_OF_STREAM;
    return ParseTextDelimited(line, prefix, separator, suffix, endLine);
}

int AbstrRecord::ParseTextDelimited(std::string& line, const char* prefix, const char* separator, const char* suffix,
                                    const char* endLine)
{
    static std::string field;
    if (line == (endLine ? endLine : ""))
        return RECORD_END_LINE;
    if (separator == nullptr || *separator == '\0')
        return RECORD_MALFORMED;
    const size_t sepLength = std::strlen(separator);
    size_t pos = line.find(prefix ? prefix : "");
    if (pos == std::string::npos)
        return RECORD_MALFORMED;
    pos += std::strlen(prefix ? prefix : "");
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i) {
        size_t at = line.find(separator, pos, sepLength);
        if (at != std::string::npos && !(at > pos && line[at - 1] == '~')) {
            // No escaped separator: the field is read where it stands, ended
            // at its separator for the moment.
            const char kept = line[at];
            line[at] = '\0';
            GetField(i)->FromString(line.c_str() + pos);
            line[at] = kept;
            pos = at + sepLength;
            continue;
        }
        field.clear();
        // A separator right after a "~" belongs to the text: "~," stands for
        // ",". The text is copied by runs, never moved in place.
        while (at != std::string::npos && at > pos && line[at - 1] == '~') {
            field.append(line, pos, at - 1 - pos);
            field.append(separator, sepLength);
            pos = at + sepLength;
            at = line.find(separator, pos, sepLength);
        }
        if (at == std::string::npos)
            return RECORD_MALFORMED;
        field.append(line, pos, at - pos);
        GetField(i)->FromString(field.c_str());
        pos = at + sepLength;
    }
    // What follows the suffix is ignored.
    const size_t suffixLength = std::strlen(suffix ? suffix : "");
    if (pos + suffixLength > line.size() || line.compare(pos, suffixLength, suffix ? suffix : "") != 0)
        return RECORD_MALFORMED;
    return RECORD_READ;
}

void AbstrRecord::Clear()
{
    for (int i = 0; i < GetFieldCount(); ++i)
        delete GetField(i);
    m_fields.RemoveAll();
}

void AbstrRecord::Dump()
{
    for (int i = 0; i < GetFieldCount(); ++i)
        std::cout << GetField(i)->Name() << " = " << static_cast<const char*>(GetField(i)->ToString()) << " ;\n";
}

void AbstrRecord::Trace()
{
    for (int i = 0; i < GetFieldCount(); ++i)
        (void)GetField(i);
}

AbstrRecord& AbstrRecord::operator=(const AbstrRecord& other)
{
    if (this == &other)
        return *this;
    if (GetFieldCount() != other.GetFieldCount()) {
        MessageBoxA(nullptr, "Cannot copy record. Size is not the same!", "ERROR", MB_OK);
        return *this;
    }
    for (int i = 0; i < GetFieldCount(); ++i)
        *GetField(i) = *other.GetField(i);
    return *this;
}

bool AbstrRecord::operator==(const AbstrRecord& other) const
{
    if (GetFieldCount() != other.GetFieldCount())
        return false;
    for (int i = 0; i < GetFieldCount(); ++i)
        if (*GetField(i) != *other.GetField(i))
            return false;
    return true;
}

AbstrField* AbstrRecord::FindField(const char* name) const
{
    for (int i = 0; i < GetFieldCount(); ++i)
        if (name != nullptr && std::strcmp(GetField(i)->Name(), name) == 0)
            return GetField(i);
    return nullptr;
}

int16_t AbstrRecord::Short(int nIndex) const
{
    int16_t value;
    std::memcpy(&value, GetField(nIndex)->Value(), sizeof value);
    return value;
}

int32_t AbstrRecord::Long(int nIndex) const
{
    int32_t value;
    std::memcpy(&value, GetField(nIndex)->Value(), sizeof value);
    return value;
}

const char* AbstrRecord::Text(int nIndex) const
{
    return reinterpret_cast<const char*>(GetField(nIndex)->Value());
}

void AbstrRecord::SetShort(int nIndex, int value)
{
    const int16_t v = static_cast<int16_t>(value);
    GetField(nIndex)->SetValue(&v);
}

void AbstrRecord::SetLong(int nIndex, int32_t value)
{
    GetField(nIndex)->SetValue(&value);
}

void AbstrRecord::SetText(int nIndex, const char* text)
{
    GetField(nIndex)->SetValue(text != nullptr ? text : "");
}

// The record stream

std::iostream* GetRecordStream() { return s_pCurrentStream; }

std::iostream* OpenRecordStream(int mode, const char* path)
{
    std::ios_base::openmode openMode = {};
    if (mode & RECORD_STREAM_READ)
        openMode |= std::ios_base::in;
    if (mode & RECORD_STREAM_WRITE)
        openMode |= std::ios_base::out;
    if (path == nullptr || openMode == std::ios_base::openmode{})
        return nullptr;
    if (s_ownStream.is_open())
        s_ownStream.close();
    s_ownStream.clear();
    s_ownStream.open(path, openMode);
    if (!s_ownStream.is_open())
        return nullptr;
    s_pCurrentStream = &s_ownStream;
    return s_pCurrentStream;
}

int SetRecordStream(std::iostream* stream)
{
    s_pCurrentStream = stream;
    return 0;
}

void CloseRecordStream(std::iostream* stream)
{
    if (auto* file = dynamic_cast<std::fstream*>(stream))
        file->close();
}

int WriteRecordLine(const char* line)
{
    QV_CHECK(s_pCurrentStream != nullptr);
    *s_pCurrentStream << (line ? line : "") << '\n';
    return s_pCurrentStream->fail() ? 0 : 1;
}

int ReadRecordLine(std::string& line)
{
    if (!ReadLineText(line)) {
        line.clear();
        return 0;
    }
    return 1;
}

int ReadRecordLine(CString& line)
{
    std::string text;
    if (!ReadLineText(text)) {
        line.Empty();
        return 0;
    }
    line = CString(text.data(), static_cast<int>(text.size()));
    return 1;
}

// The report of load and save problems

const char LOAD_SAVE_LOG[] = "zellslog.txt";

int LoadSaveErrorReport::Report(int16_t* mode, const char* message, int16_t number)
{
    QV_CHECK(mode != nullptr);
    if (message == nullptr)
        message = "";
    if (m_nReports < LOAD_SAVE_LOG_LIMIT) {
        ++m_nReports;
        char date[16];
        char time[16];
        _strdate(date);
        _strtime(time);
        // Built to its full length: a long message is logged whole.
        CString entry;
        entry.Format("%s %s %d %s\n", date, time, static_cast<int>(number), message);
        if (FILE* log = std::fopen(LOAD_SAVE_LOG, "a")) {
            std::fputs(entry, log);
            std::fclose(log);
        }
    }
    if (*mode == REPORT_GO_ON)
        return 1;
    CString text("Load and Save Error!!\n\n");
    text += message;
    if (*mode == REPORT_STOP)
        return 0;
    return RunLoadSaveDialog(text, mode) == 1 ? 1 : 0;
}

int ReportLoadSaveError(int16_t* mode, const char* message, int16_t number)
{
    return s_report.Report(mode, message, number);
}
