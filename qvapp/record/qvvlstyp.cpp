// Typed records, the tagged-section text, the module's record stream and the
// report of load and save problems.
#include "record/qvvlstyp.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "qvcheck.h"
#include "record/textfile.h"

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

// The stream of the module's own files (OpenRecordStream), the current one,
// and the stream object of the running batch (RecordWriteBatch), which the
// batch owns.
RecordFileStream s_ownStream;
std::iostream* s_pCurrentStream = nullptr;
RecordStream* s_pBatch = nullptr;

const size_t kPendingPiece = 64 * 1024;

// The running batch's stream object when the current stream is its stream.
RecordStream* BatchOfCurrent()
{
    return s_pBatch != nullptr && s_pBatch->Target() == s_pCurrentStream ? s_pBatch : nullptr;
}

// Runs the work on the stream object the module's line functions use: the
// running batch's for its stream, else one over the current stream for the
// one call.
template <typename Work>
auto OnCurrent(Work&& work) -> decltype(work(std::declval<RecordStream&>()))
{
    QV_CHECK(s_pCurrentStream != nullptr);
    if (RecordStream* batch = BatchOfCurrent())
        return work(*batch);
    RecordStream direct(s_pCurrentStream);
    return work(direct);
}

LoadSaveErrorReport s_report;

// Whether the line holds the text from `at` on (to the text's end, wherever
// the line ends): compared character by character, since a delimiter or tag is
// a few characters and a call into the run-time library for each line costs
// more.
bool LineHoldsAt(const char* line, size_t size, size_t at, const char* text)
{
    for (size_t k = 0; text[k] != '\0'; ++k) {
        if (at + k >= size || line[at + k] != text[k])
            return false;
    }
    return true;
}

// Whether the line is the text, no more and no less.
bool LineIsText(const char* line, size_t size, const char* text)
{
    for (size_t k = 0; k < size; ++k) {
        if (text[k] == '\0' || line[k] != text[k])
            return false;
    }
    return text[size] == '\0';
}

// The first place at or after `from` where the line holds the text of that
// length (not empty), or npos.
size_t FindInLine(const char* line, size_t size, size_t from, const char* text, size_t length)
{
    for (size_t k = from; k + length <= size; ++k) {
        if (line[k] == text[0] && std::memcmp(line + k, text, length) == 0)
            return k;
    }
    return std::string::npos;
}

// The length of such a text, for those longer than a character.
size_t DelimiterLength(const char* text)
{
    return text[0] == '\0' ? 0 : text[1] == '\0' ? 1 : std::strlen(text);
}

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

int WriteSectionTag(RecordStream& stream, SectionKind kind, int end)
{
    const Tags* tags = WrittenTags(kind);
    if (tags == nullptr)
        return 0;
    WriteRecordLine(stream, end ? tags->end : tags->begin);
    return 1;
}

int WriteSectionTag(SectionKind kind, int end)
{
    if (WrittenTags(kind) == nullptr)
        return 0;
    return OnCurrent([&](RecordStream& stream) { return WriteSectionTag(stream, kind, end); });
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
        if (m_nNear < NEAR_FIELDS)
            m_near[m_nNear++] = copy;
    }
}

AbstrRecord::~AbstrRecord() { AbstrRecord::Clear(); }

void AbstrRecord::AddField(std::unique_ptr<AbstrField> field)
{
    QV_CHECK(field != nullptr);
    // Owned by the array only once it holds it: a failed Add frees the field.
    m_fields.Add(field.get());
    if (m_nNear < NEAR_FIELDS && m_nNear == m_fields.GetSize() - 1)
        m_near[m_nNear++] = field.get();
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

int AbstrRecord::WriteText(RecordStream& stream, SectionKind kind)
{
    delimiter d = GetDelimiter(kind);
    if (*d.separator == '\0')
        return 0;
    return WriteTextDelimited(stream, d.prefix, d.separator, d.suffix);
}

int AbstrRecord::WriteTextDelimited(const char* prefix, const char* separator, const char* suffix)
{
    return OnCurrent([&](RecordStream& stream) { return WriteTextDelimited(stream, prefix, separator, suffix); });
}

void AbstrRecord::FormatTextDelimited(std::string& line, const char* prefix, const char* separator,
                                      const char* suffix) const
{
    line.assign(prefix != nullptr ? prefix : "");
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i) {
        GetField(i)->AppendText(line);
        line += separator;
    }
    line += suffix != nullptr ? suffix : "";
    // What goes out is the line up to any NUL in it.
    const size_t nul = line.find('\0');
    if (nul != std::string::npos)
        line.resize(nul);
}

int AbstrRecord::WriteTextDelimited(RecordStream& stream, const char* prefix, const char* separator,
                                    const char* suffix)
{
    // Every line is built in the stream's one buffer, which stops growing
    // after the longest line.
    std::string& line = stream.LineBuffer();
    FormatTextDelimited(line, prefix, separator, suffix);
    return stream.WriteLine(line.data(), line.size());
}

void LineText::Grow(size_t more)
{
    size_t capacity = m_capacity < 128 ? 256 : m_capacity * 2;
    if (capacity - m_size < more)
        capacity = m_size + more;
    char* data = new char[capacity];
    if (m_size != 0)
        std::memcpy(data, m_data, m_size);
    delete[] m_data;
    m_data = data;
    m_capacity = capacity;
}

int WriteNumbersText(SectionKind kind, int count, const int16_t* values)
{
    if (*GetDelimiter(kind).separator == '\0')
        return 0;
    return OnCurrent([&](RecordStream& stream) { return stream.WriteNumbers(kind, count, values); });
}

RecordLine::RecordLine(SectionKind kind)
    : m_delimiter(GetDelimiter(kind)), m_prefixLength(std::strlen(m_delimiter.prefix)),
      m_separator(m_delimiter.separator[0])
{
    m_line.Append(m_delimiter.prefix, m_prefixLength);
}

// The line only grows from its prefix between starts: cutting it back to
// the prefix begins it afresh.
void RecordLine::Start()
{
    m_line.Truncate(m_prefixLength);
}

void RecordLine::Number(long long value)
{
    m_line.AppendNumber(value);
    if (m_separator != '\0')
        m_line.Append(m_separator);
}

void RecordLine::Text(const char* text, int fieldLength)
{
    // As the field keeps it: at most its length less one.
    const char* value = text != nullptr ? text : "";
    size_t length = 0;
    bool plain = true;
    for (; static_cast<int>(length) < fieldLength - 1 && value[length] != '\0'; ++length) {
        const char c = value[length];
        if (c == ',' || c == '\r' || c == '\n')
            plain = false;
    }
    if (length != 0 && value[length - 1] == '~')
        plain = false;
    if (plain) {
        m_line.Append(value, length);
    } else {
        const CString escaped = EscapeFieldText(std::string(value, length).c_str());
        m_line.Append(static_cast<const char*>(escaped), static_cast<size_t>(escaped.GetLength()));
    }
    if (m_separator != '\0')
        m_line.Append(m_separator);
}

int RecordLine::Write(RecordStream& stream)
{
    if (m_separator == '\0')
        return 0;
    for (const char* c = m_delimiter.suffix; *c != '\0'; ++c)
        m_line.Append(*c);
    // Nothing appended holds a NUL: the line goes out whole.
    const int written = stream.WriteLine(m_line.Data(), m_line.Size());
    Start();
    return written;
}

int RecordLine::Write()
{
    if (m_separator == '\0')
        return 0;
    return OnCurrent([&](RecordStream& stream) { return Write(stream); });
}

int AbstrRecord::ReadText(SectionKind kind)
{
    delimiter d = GetDelimiter(kind);
    return ReadTextDelimited(d.prefix, d.separator, d.suffix, SectionTag(kind, 1));
}

int AbstrRecord::ReadText(RecordStream& stream, SectionKind kind)
{
    delimiter d = GetDelimiter(kind);
    return ReadTextDelimited(stream, d.prefix, d.separator, d.suffix, SectionTag(kind, 1));
}

int AbstrRecord::ReadTextDelimited(const char* prefix, const char* separator, const char* suffix, const char* endLine)
{
    return OnCurrent(
        [&](RecordStream& stream) { return ReadTextDelimited(stream, prefix, separator, suffix, endLine); });
}

int AbstrRecord::ReadTextDelimited(RecordStream& stream, const char* prefix, const char* separator,
                                   const char* suffix, const char* endLine)
{
    // The line is worked on as a whole, with its length, so that nothing in
    // it (a missing separator, a NUL, any length) can lead outside it. It
    // is read where the stream holds it, not copied.
    char* line = nullptr;
    size_t size = 0;
    if (!stream.ReadLineInPlace(line, size))
        return RECORD_END_OF_STREAM;
    return ParseTextDelimited(line, size, prefix, separator, suffix, endLine);
}

int AbstrRecord::ParseTextDelimited(std::string& line, const char* prefix, const char* separator, const char* suffix,
                                    const char* endLine)
{
    return ParseTextDelimited(&line[0], line.size(), prefix, separator, suffix, endLine);
}

int AbstrRecord::ParseTextDelimited(char* data, size_t size, const char* prefix, const char* separator,
                                    const char* suffix, const char* endLine)
{
    // The scans below are written out rather than made through the string's
    // own searches, which are calls into the C++ library's DLL for every
    // field of every line.
    const char* end = endLine ? endLine : "";
    if (LineIsText(data, size, end))
        return RECORD_END_LINE;
    if (separator == nullptr || *separator == '\0')
        return RECORD_MALFORMED;
    const size_t sepLength = DelimiterLength(separator);
    const char* const text = prefix ? prefix : "";
    const size_t prefixLength = DelimiterLength(text);
    size_t pos = 0;
    // The prefix where it first stands: most lines begin with it.
    if (prefixLength != 0 && !LineHoldsAt(data, size, 0, text))
        pos = FindInLine(data, size, 0, text, prefixLength);
    if (pos == std::string::npos)
        return RECORD_MALFORMED;
    pos += prefixLength;
    const char sep = separator[0];
    // The first separator at or after `from`, or npos.
    auto findSeparator = [&](size_t from) {
        if (sepLength != 1)
            return FindInLine(data, size, from, separator, sepLength);
        for (size_t k = from; k < size; ++k) {
            if (data[k] == sep)
                return k;
        }
        return std::string::npos;
    };
    // Only a field with an escaped separator is copied here.
    std::string field;
    const int count = GetFieldCount();
    for (int i = 0; i < count; ++i) {
        size_t at = findSeparator(pos);
        if (at != std::string::npos && !(at > pos && data[at - 1] == '~')) {
            // No escaped separator: the field is read where it stands, ended
            // at its separator for the moment.
            const char kept = data[at];
            data[at] = '\0';
            GetField(i)->FromString(data + pos);
            data[at] = kept;
            pos = at + sepLength;
            continue;
        }
        field.clear();
        // A separator right after a "~" belongs to the text: "~," stands for
        // ",". The text is copied by runs, never moved in place.
        while (at != std::string::npos && at > pos && data[at - 1] == '~') {
            field.append(data + pos, at - 1 - pos);
            field.append(separator, sepLength);
            pos = at + sepLength;
            at = findSeparator(pos);
        }
        if (at == std::string::npos)
            return RECORD_MALFORMED;
        field.append(data + pos, at - pos);
        GetField(i)->FromString(field.c_str());
        pos = at + sepLength;
    }
    // The suffix ends the line: anything after it (a second record run on,
    // a field too many) makes the line malformed rather than lost.
    const char* const close = suffix ? suffix : "";
    if (!LineHoldsAt(data, size, pos, close) || pos + std::strlen(close) != size)
        return RECORD_MALFORMED;
    return RECORD_READ;
}

void AbstrRecord::Clear()
{
    for (int i = 0; i < GetFieldCount(); ++i)
        delete GetField(i);
    m_fields.RemoveAll();
    m_nNear = 0;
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

// The stream object of a write or read

RecordStream::RecordStream(std::iostream* stream, bool batched) : m_stream(stream), m_batched(batched)
{
    // Room for a piece and the line that ends it, made once.
    if (m_batched && m_stream != nullptr)
        m_pending.Reserve(kPendingPiece + 4096);
}

RecordStream::~RecordStream()
{
    try {
        FlushPending();
    } catch (...) {
        // A stream that throws has failed: its writer has seen that.
    }
}

void RecordStream::FlushPending()
{
    if (m_pending.Empty())
        return;
    if (m_stream != nullptr)
        m_stream->write(m_pending.Data(), static_cast<std::streamsize>(m_pending.Size()));
    m_pending.Clear();
}

std::iostream* RecordStream::Stream()
{
    // Whoever gets the stream may write to it or look at its state.
    FlushPending();
    return m_stream;
}

bool RecordStream::Flush()
{
    FlushPending();
    return m_stream != nullptr && !m_stream->fail();
}

bool RecordStream::Failed() const { return m_stream == nullptr || m_stream->fail(); }

int RecordStream::EndPendingLine()
{
    m_pending.Append('\n');
    if (m_pending.Size() >= kPendingPiece)
        FlushPending();
    return Failed() ? 0 : 1;
}

int RecordStream::WriteLine(const char* text, size_t length)
{
    QV_CHECK(m_stream != nullptr);
    if (m_batched) {
        m_pending.Append(text, length);
        return EndPendingLine();
    }
    m_stream->write(text, static_cast<std::streamsize>(length));
    m_stream->put('\n');
    return Failed() ? 0 : 1;
}

int RecordStream::WriteNumbers(SectionKind kind, int count, const int16_t* values)
{
    const delimiter d = GetDelimiter(kind);
    if (*d.separator == '\0')
        return 0;
    QV_CHECK(m_stream != nullptr);
    // Batched, the line is built where it goes out.
    LineText& line = m_batched ? m_pending : m_numbers;
    const size_t start = line.Size();
    // Every kind with lines of fields has one-character delimiters.
    line.Append(d.prefix[0]);
    for (int i = 0; i < count; ++i) {
        line.AppendNumber(values[i]);
        line.Append(d.separator[0]);
    }
    line.Append(d.suffix[0]);
    if (m_batched)
        return EndPendingLine();
    const int written = WriteLine(line.Data() + start, line.Size() - start);
    line.Clear();
    return written;
}

bool RecordStream::ReadLine(std::string& line)
{
    char* data = nullptr;
    size_t size = 0;
    if (!ReadLineInPlace(data, size)) {
        line.clear();
        return false;
    }
    if (data != line.data())
        line.assign(data, size);
    else
        line.resize(size);
    return true;
}

bool RecordStream::ReadLineInPlace(char*& data, size_t& size)
{
    QV_CHECK(m_stream != nullptr);
    FlushPending();
    if (m_stream->rdbuf() != m_readBuf) {
        m_readBuf = m_stream->rdbuf();
        m_textBuf = dynamic_cast<TextFileBuf*>(m_readBuf);
    }
    if (m_textBuf != nullptr) {
        // As getline would: the state tells the end and a failure.
        int got = TextFileBuf::kNoLine;
        if (m_stream->good())
            got = m_textBuf->ReadLineInPlace(data, size, m_line);
        if (got == TextFileBuf::kNoLine) {
            m_stream->setstate(std::ios_base::eofbit | std::ios_base::failbit);
            return false;
        }
        if (got == TextFileBuf::kLastLine)
            m_stream->setstate(std::ios_base::eofbit);
    } else {
        if (!std::getline(*m_stream, m_line))
            return false;
        data = &m_line[0];
        size = m_line.size();
    }
    // A file written with CR LF and opened without text mode still gives
    // lines without their line end.
    if (size != 0 && data[size - 1] == '\r')
        --size;
    return true;
}

int RecordStream::Peek()
{
    QV_CHECK(m_stream != nullptr);
    FlushPending();
    return m_stream->peek();
}

// The record stream

RecordWriteBatch::RecordWriteBatch()
{
    if (s_pBatch == nullptr) {
        m_stream = std::make_unique<RecordStream>(s_pCurrentStream, true);
        s_pBatch = m_stream.get();
    }
}

RecordWriteBatch::~RecordWriteBatch()
{
    if (m_stream != nullptr && s_pBatch == m_stream.get())
        s_pBatch = nullptr;
}

bool RecordWriteBatch::Flush()
{
    return s_pBatch != nullptr && s_pBatch->Flush();
}

std::iostream* GetRecordStream()
{
    // Whoever gets the stream may write to it or look at its state.
    if (RecordStream* batch = BatchOfCurrent())
        return batch->Stream();
    return s_pCurrentStream;
}

std::iostream* OpenRecordStream(int mode, const char* path)
{
    std::ios_base::openmode openMode = {};
    if (mode & RECORD_STREAM_READ)
        openMode |= std::ios_base::in;
    if (mode & RECORD_STREAM_WRITE)
        openMode |= std::ios_base::out;
    if (path == nullptr || openMode == std::ios_base::openmode{})
        return nullptr;
    // One file at a time: closing a stream still in use would cut its read
    // or write short without a word.
    if (s_ownStream.is_open())
        return nullptr;
    s_ownStream.clear();
    s_ownStream.open(path, openMode);
    if (!s_ownStream.is_open())
        return nullptr;
    s_pCurrentStream = &s_ownStream;
    return s_pCurrentStream;
}

bool RecordStreamInUse()
{
    return s_ownStream.is_open();
}

unsigned long RecordStreamError()
{
    return s_ownStream.Error();
}

int SetRecordStream(std::iostream* stream)
{
    s_pCurrentStream = stream;
    return 0;
}

void CloseRecordStream(std::iostream* stream)
{
    if (stream != nullptr && s_pBatch != nullptr && s_pBatch->Target() == stream)
        s_pBatch->Flush();
    if (auto* own = dynamic_cast<RecordFileStream*>(stream))
        own->close();
    else if (auto* file = dynamic_cast<std::fstream*>(stream))
        file->close();
}

int WriteRecordLine(RecordStream& stream, const char* line)
{
    const char* text = line != nullptr ? line : "";
    return stream.WriteLine(text, std::strlen(text));
}

int WriteRecordLine(const char* line)
{
    return OnCurrent([&](RecordStream& stream) { return WriteRecordLine(stream, line); });
}

int ReadRecordLine(RecordStream& stream, std::string& line)
{
    if (!stream.ReadLine(line)) {
        line.clear();
        return 0;
    }
    return 1;
}

int ReadRecordLine(RecordStream& stream, CString& line)
{
    std::string& text = stream.LineBuffer();
    if (!stream.ReadLine(text)) {
        line.Empty();
        return 0;
    }
    line = CString(text.data(), static_cast<int>(text.size()));
    return 1;
}

int ReadRecordLine(std::string& line)
{
    return OnCurrent([&](RecordStream& stream) { return ReadRecordLine(stream, line); });
}

int ReadRecordLine(CString& line)
{
    return OnCurrent([&](RecordStream& stream) { return ReadRecordLine(stream, line); });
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
