// Typed records and the tagged-section text of the program file and the
// design file: records of typed fields with their flat byte form and their
// one-line text form, the delimiters and tags of each section kind, the one
// current record stream of the module, and the report of load and save
// problems ("zellslog.txt" and the "LOAD AND SAVE ERROR" dialog).
//
// The engine is linked into the model library and into the designer; each
// module has its own current stream and its own report counter.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>

#include <owl/vectimp.h>

#include <memory>
#include <string>
#include <utility>

#include "qvafx.h"
#include "record/qvvlsfld.h"

// Section kinds: each selects the tag lines of a section and the delimiters
// of its record lines.
typedef int SectionKind;
enum : SectionKind {
    SECTION_SEGMENTS = 0,
    SECTION_GOTOS = 1,
    SECTION_GOTO_BLOCKS = 2,
    SECTION_DESIGNER_BLOCKS = 3,  // the designer's block section
    SECTION_PAGES = 4,
    SECTION_PROGRAM = 5,
    SECTION_SYMBOLS = 6,
    SECTION_SYMBOL_POINTERS = 7,  // field value lines inside the model's sections
    SECTION_POWER_BLOCKS = 8,     // the model part's block section, same tags as 3
    SECTION_CONSTANT = 9,         // constant value lines; ends at an empty line
    SECTION_FILE_HEADER = 10,
    SECTION_VERSION = 11,
    SECTION_BLOCK_TABLE = 12,     // raw runs of 16-bit values; ends at an empty line
    SECTION_STRUCTURES = 13,
    SECTION_MEMBERS = 14,
    SECTION_VOICE_SEGMENT = 15,
    SECTION_VOICE_SEG_ITEM = 16,
    SECTION_CATALOGUE_VALUE = 17,  // value lines of the structure-type catalogue
    SECTION_DLLS = 18,
    SECTION_CUSTOM_POWERBLOCKS = 19,
    SECTION_DISK_DEFAULTS = 20,
    SECTION_VERIFY_TABLES = 21,
    SECTION_TEXT_NOTES = 22,
    SECTION_COMMENT = 23,
};

// What a record line is made of; three empty strings for a kind whose
// sections hold no record lines.
struct delimiter {
    const char* separator;
    const char* prefix;
    const char* suffix;
};

delimiter GetDelimiter(SectionKind kind);

class RecordStream;
class TextFileBuf;

// Writes the begin (end = 0) or end tag line of the kind; 0, writing
// nothing, for a kind without tags.
int WriteSectionTag(SectionKind kind, int end);
int WriteSectionTag(RecordStream& stream, SectionKind kind, int end);
// The begin or end tag of the kind as a line read is compared with; "" for
// a kind without one.
const char* SectionTag(SectionKind kind, int end);

// Results of reading a record line.
enum {
    // The stream has no more lines: a read loop must stop here (the program
    // file code gives up with its "corrupt file" code).
    RECORD_END_OF_STREAM = -1,
    RECORD_MALFORMED = 0,
    RECORD_READ = 1,
    RECORD_END_LINE = 2,  // the line is the section's end line
};

// An array of object pointers over the container library's vector array.
// It never deletes what it holds.
template <class T>
class MFCArray {
public:
    MFCArray() : m_array(8, 0, 8) { m_array.OwnsElements(false); }
    MFCArray(const MFCArray&) = delete;
    MFCArray& operator=(const MFCArray&) = delete;

    int GetSize() const { return m_array.GetItemsInContainer(); }
    T* GetAt(int nIndex) const { return m_array[nIndex]; }
    T* operator[](int nIndex) const { return m_array[nIndex]; }
    void Add(T* p) { m_array.Add(p); }
    void RemoveAll() { m_array.Flush(); }

private:
    TIVectorArray<T> m_array;
};

class AbstrRecord {
public:
    AbstrRecord() = default;
    // Clones every field of the other record.
    AbstrRecord(const AbstrRecord& other);
    virtual ~AbstrRecord();

    // The record owns the field from now on.
    virtual void AddField(std::unique_ptr<AbstrField> field);
    // The same for a field of a known class, which stays reachable through
    // the pointer returned for as long as the record keeps it.
    template <class F>
    F* AddField(std::unique_ptr<F> field)
    {
        F* p = field.get();
        AddField(std::unique_ptr<AbstrField>(std::move(field)));
        return p;
    }
    // Bytes of the flat form: the fields' lengths added up. Wider than the
    // fields' 16 bits so that a large record cannot wrap to a short count.
    virtual uint32_t Size() const;
    virtual void ToBuffer(void* buffer) const;
    virtual void FromBuffer(const void* buffer);
    // 1 written; 0 when the kind has no delimiter (or the stream failed).
    virtual int WriteText(SectionKind kind);
    // A RECORD_* result. Fields before a malformed spot keep what they read.
    virtual int ReadText(SectionKind kind);
    virtual int WriteTextDelimited(const char* prefix, const char* separator, const char* suffix);
    virtual int ReadTextDelimited(const char* prefix, const char* separator, const char* suffix,
                                  const char* endLine);
    // The same on the stream of a write or read (the ones above work on the
    // module's current record stream).
    int WriteText(RecordStream& stream, SectionKind kind);
    int ReadText(RecordStream& stream, SectionKind kind);
    int WriteTextDelimited(RecordStream& stream, const char* prefix, const char* separator, const char* suffix);
    int ReadTextDelimited(RecordStream& stream, const char* prefix, const char* separator, const char* suffix,
                          const char* endLine);
    // The line WriteTextDelimited writes, built in the text (up to a NUL
    // that a field's text may hold, which the written line ends at).
    void FormatTextDelimited(std::string& line, const char* prefix, const char* separator,
                             const char* suffix) const;
    // The same for a line already read (without its line end); the line is
    // worked on in place and given back as it was.
    int ParseTextDelimited(std::string& line, const char* prefix, const char* separator, const char* suffix,
                           const char* endLine);
    int ParseTextDelimited(char* line, size_t size, const char* prefix, const char* separator, const char* suffix,
                           const char* endLine);
    // Deletes every field.
    virtual void Clear();
    // "name = text ;" per field on the standard output.
    virtual void Dump();
    virtual void Trace();

    // Field by field when both have as many fields; otherwise says so in a
    // box and changes nothing.
    AbstrRecord& operator=(const AbstrRecord& other);
    bool operator==(const AbstrRecord& other) const;
    bool operator!=(const AbstrRecord& other) const { return !(*this == other); }

    AbstrField* FindField(const char* name) const;
    int GetFieldCount() const { return m_fields.GetSize(); }
    AbstrField* GetField(int nIndex) const
    {
        return nIndex >= 0 && nIndex < m_nNear ? m_near[nIndex] : m_fields[nIndex];
    }

    // A field's value by position, for fields of the matching kind (SHORT,
    // LONG, STRING); STRING values are always terminated within their field.
    int16_t Short(int nIndex) const;
    int32_t Long(int nIndex) const;
    const char* Text(int nIndex) const;
    void SetShort(int nIndex, int value);
    void SetLong(int nIndex, int32_t value);
    // A null text sets the empty text.
    void SetText(int nIndex, const char* text);

private:
    // The first fields' pointers again, beside the array: a line's fields are
    // reached without a call into the container library's DLL for each.
    static const int NEAR_FIELDS = 16;
    AbstrField* m_near[NEAR_FIELDS] = {};
    int m_nNear = 0;  // of m_near, the fields held
    MFCArray<AbstrField> m_fields;
};

// A text being built, with appends inlined where they are used: the C++
// library's own string appends are calls into its DLL, which cost more than
// the few characters of a field. It grows geometrically (std::bad_alloc when
// it cannot) and never shrinks.
class LineText {
public:
    LineText() = default;
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;
    ~LineText() { delete[] m_data; }

    const char* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    void Clear() { m_size = 0; }
    // Keeps the first count characters.
    void Truncate(size_t count)
    {
        if (count < m_size)
            m_size = count;
    }
    void Reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            Grow(capacity - m_size);
    }
    void Append(const char* text, size_t count)
    {
        if (count > m_capacity - m_size || m_data == nullptr)
            Grow(count);
        // A field's few characters are copied here: the C library's memcpy
        // is a call into its DLL for each.
        // Copies of a fixed size are made inline: two that overlap cover
        // the count.
        char* const to = m_data + m_size;
        if (count > 16) {
            std::memcpy(to, text, count);
        } else if (count >= 8) {
            std::memcpy(to, text, 8);
            std::memcpy(to + count - 8, text + count - 8, 8);
        } else if (count >= 4) {
            std::memcpy(to, text, 4);
            std::memcpy(to + count - 4, text + count - 4, 4);
        } else {
            for (size_t i = 0; i < count; ++i)
                to[i] = text[i];
        }
        m_size += count;
    }
    void Append(char c)
    {
        if (m_size == m_capacity)
            Grow(1);
        m_data[m_size++] = c;
    }
    // A number's decimal digits, with "-" before a negative one, written in
    // place two digits at a time: a save writes some hundred thousand.
    void AppendNumber(long long value)
    {
        if (value >= 0 && value < 10) {
            Append(static_cast<char>('0' + value));
            return;
        }
        // 20 digits and a sign at most.
        if (m_capacity - m_size < 21 || m_data == nullptr)
            Grow(21);
        unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        if (value < 0)
            m_data[m_size++] = '-';
        int digits = 1;
        for (unsigned long long bound = 10; digits < 20 && magnitude >= bound; bound *= 10)
            ++digits;
        char* p = m_data + m_size + digits;
        m_size += static_cast<size_t>(digits);
        static const char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        while (magnitude >= 100) {
            const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
            magnitude /= 100;
            *--p = kPairs[pair + 1];
            *--p = kPairs[pair];
        }
        if (magnitude >= 10) {
            *--p = kPairs[magnitude * 2 + 1];
            *--p = kPairs[magnitude * 2];
        } else {
            *--p = static_cast<char>('0' + magnitude);
        }
    }

private:
    // Room for at least more characters beyond the text.
    void Grow(size_t more);

    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// The stream object of one write or read: the text stream it works on, the
// lines of a batched write gathered for it, and the buffers that its lines
// are built and read in. Each write or read of a file makes its own and
// hands it down, so that nothing of one is left for the next and a second
// one (a line written and read back, a header read within a read) needs no
// stream of the module's swapped in and out.
//
// Batched, the lines go out in pieces of about 64 KB: a stream call per
// line costs more than the line's text. What waits goes out at Flush, before
// the stream is handed out (Stream) or read from here, and at the object's
// end. The text is the same as unbatched; a write that fails shows in the
// results of the lines written after the piece that failed, and in Flush.
class RecordStream {
public:
    explicit RecordStream(std::iostream* stream, bool batched = false);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // The text stream with every line written so far on it; null for none.
    std::iostream* Stream();
    // The text stream, as it was given.
    std::iostream* Target() const { return m_stream; }
    // Writes what waits; false when the stream has failed (or there is none).
    bool Flush();
    // True when the stream has failed, as far as the pieces written tell.
    bool Failed() const;

    // Writes the text and a newline; 1, or 0 when the stream has failed.
    int WriteLine(const char* text, size_t length);
    // Writes a line of the kind holding the numbers, as a record of that
    // many short fields would; 1, or 0 when the stream has failed or the
    // kind has no lines of fields.
    int WriteNumbers(SectionKind kind, int count, const int16_t* values);
    // The next line without its line end; false at the end of the stream.
    bool ReadLine(std::string& line);
    // The same, the line given where it stands (in the file's buffer or in
    // LineBuffer), good until the next read and open to be written on.
    bool ReadLineInPlace(char*& data, size_t& size);
    // The next character to be read, not taken; EOF at the end.
    int Peek();

    // Kept from line to line: a record's line is built and read in it.
    std::string& LineBuffer() { return m_line; }

private:
    // After a line was added to the gathered text.
    int EndPendingLine();
    void FlushPending();

    std::iostream* const m_stream;
    const bool m_batched;
    LineText m_pending;
    LineText m_numbers;
    std::string m_line;
    // The stream's buffer when last read, and it as the record file's own
    // (null when it is another), whose lines are taken without getline.
    std::streambuf* m_readBuf = nullptr;
    TextFileBuf* m_textBuf = nullptr;
};

// The record stream: one current text stream per module, which the header
// reader works on. Its line functions work on the stream object
// of the running batch when the current stream is that batch's, and on the
// current stream line by line otherwise.

// Open modes of OpenRecordStream, in text mode.
enum { RECORD_STREAM_READ = 1, RECORD_STREAM_WRITE = 2 };

std::iostream* GetRecordStream();
// Opens the module's own stream on the path and makes it current; null, with
// the current stream unchanged, when the file cannot be opened or the own
// stream is still open on a file (RecordStreamInUse), which the caller
// reports: one file at a time, and the one in use is never cut short.
std::iostream* OpenRecordStream(int mode, const char* path);
// Whether the own stream is open on a file.
bool RecordStreamInUse();
// What the system said of the own stream's first failure since its last
// open (a failed open, write or close); ERROR_SUCCESS when nothing failed.
unsigned long RecordStreamError();
// Makes a stream current (null: none); returns 0.
int SetRecordStream(std::iostream* stream);
// Closes a file stream; the current stream stays what it was.
void CloseRecordStream(std::iostream* stream);
// While a batch is open, the lines written to the stream that was current
// when it began go through the batch's own batched stream object: out in
// large pieces at the batch's end, at Flush, and before that stream is
// handed out (GetRecordStream), read from or closed here. Batches nest; the
// outermost one chooses the stream and owns the object.
class RecordWriteBatch {
public:
    RecordWriteBatch();
    ~RecordWriteBatch();
    RecordWriteBatch(const RecordWriteBatch&) = delete;
    RecordWriteBatch& operator=(const RecordWriteBatch&) = delete;
    // Writes what waits; false when the batch's stream has failed.
    bool Flush();

private:
    std::unique_ptr<RecordStream> m_stream;  // the outermost batch's
};

// Writes the line and a newline; 1, or 0 when the stream has failed.
int WriteRecordLine(const char* line);
int WriteRecordLine(RecordStream& stream, const char* line);
// A line of numbers, as RecordStream::WriteNumbers.
int WriteNumbersText(SectionKind kind, int count, const int16_t* values);
// A record line of the kind built field by field straight from the values,
// with the text a record of such fields writes: Number for a SHORT or LONG
// field (the caller gives the value the field would hold), Text for a
// STRING field of that length. Write writes it: 1, or 0 as WriteText. Start
// begins a line afresh, whatever a line before left.
class RecordLine {
public:
    explicit RecordLine(SectionKind kind);
    RecordLine(const RecordLine&) = delete;
    RecordLine& operator=(const RecordLine&) = delete;
    void Start();
    void Number(long long value);
    void Text(const char* text, int fieldLength);
    int Write();
    int Write(RecordStream& stream);

private:
    delimiter m_delimiter;
    size_t m_prefixLength;
    char m_separator;  // every kind with lines of fields has a one-character separator
    LineText m_line;
};

// The next line without its line end; 0, with the line empty, at the end of
// the stream.
int ReadRecordLine(CString& line);
int ReadRecordLine(std::string& line);
int ReadRecordLine(RecordStream& stream, CString& line);
int ReadRecordLine(RecordStream& stream, std::string& line);

// Load and save problems.

// Report modes, owned by the caller; any other value asks.
enum : int16_t { REPORT_ASK = 0, REPORT_GO_ON = 1, REPORT_STOP = 3 };

extern const char LOAD_SAVE_LOG[];        // "zellslog.txt", in the current folder
const int LOAD_SAVE_LOG_LIMIT = 49;        // lines logged in the life of a module

// One report channel; the module has one (ReportLoadSaveError), and its
// counter never goes back.
class LoadSaveErrorReport {
public:
    // 1 go on, 0 stop.
    int Report(int16_t* mode, const char* message, int16_t number);
    // Reports logged so far.
    int Count() const { return m_nReports; }

private:
    int16_t m_nReports = 0;  // stops at the limit, so it never wraps round to log again
};

// Logs the problem while the module's counter allows, then by the mode goes
// on, stops or asks the user; 1 go on, 0 stop.
int ReportLoadSaveError(int16_t* mode, const char* message, int16_t number);

// Shows the module's "LOAD AND SAVE ERROR" dialog modally, without a parent,
// over the text; 1 when the user chose Continue. Each module that links the
// engine supplies it, since the dialog derives from that module's dialog base.
int RunLoadSaveDialog(const char* text, int16_t* mode);
