// The record stream's file in text mode, converted a piece at a time.
#include "record/textfile.h"

#include <algorithm>
#include <cstring>

namespace {

// The file's bytes move in pieces of this size: a design file of thousands
// of blocks is read in a few calls.
const size_t kPiece = 256 * 1024;
const char kEndOfText = '\x1a';  // Ctrl+Z, where a text-mode read ends

const size_t kOnes = ~size_t{0} / 255;  // a 1 in every byte of a word

// A word with the byte in each of its bytes.
size_t Spread(char c) { return kOnes * static_cast<unsigned char>(c); }

// A mark in the top bit of the first byte of the word that is the spread
// byte's (later marks may be wrong); 0 when none is.
size_t ByteMarks(size_t word, size_t spread)
{
    const size_t x = word ^ spread;
    return (x - kOnes) & ~x & (kOnes * 0x80);
}

// The place in its word of the first byte marked (the words are read
// little-endian).
size_t FirstMarked(size_t marks)
{
    return static_cast<size_t>(__builtin_ctzll(static_cast<unsigned long long>(marks))) / 8;
}

size_t LoadWord(const char* p)
{
    size_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The text is scanned and copied a word at a time, since the C library's
// memchr here goes a byte at a time and its memcpy costs a call for each
// line's few bytes.

// The first c in [p, end), or null.
const char* FindByte(const char* p, const char* end, char c)
{
    const size_t spread = Spread(c);
    for (; static_cast<size_t>(end - p) >= sizeof(size_t); p += sizeof(size_t)) {
        if (const size_t marks = ByteMarks(LoadWord(p), spread))
            return p + FirstMarked(marks);
    }
    for (; p < end; ++p) {
        if (*p == c)
            return p;
    }
    return nullptr;
}

}  // namespace

TextFileBuf::~TextFileBuf() { Close(); }

bool TextFileBuf::Open(const char* path, std::ios_base::openmode mode)
{
    const bool in = (mode & std::ios_base::in) != 0;
    const bool out = (mode & std::ios_base::out) != 0;
    if (IsOpen() || path == nullptr || in == out)
        return false;
    // The C library's sharing and creation, as its text-mode files had.
    m_file = CreateFileA(path, in ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         in ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_error = m_file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    m_writing = out;
    m_failed = false;
    m_atEnd = false;
    m_heldCR = false;
    // A line end written becomes two bytes; a piece read gives at most its
    // bytes and a CR held from the piece before. Both convert a word at a
    // time and may store a word beyond the end of what they give.
    m_text.resize(kPiece + 1 + sizeof(size_t));
    m_bytes.resize(out ? 2 * kPiece + sizeof(size_t) : kPiece);
    setg(nullptr, nullptr, nullptr);
    if (out)
        setp(m_text.data(), m_text.data() + kPiece);
    else
        setp(nullptr, nullptr);
    return true;
}

bool TextFileBuf::Close()
{
    if (!IsOpen())
        return true;
    bool ok = !m_writing || WritePending();
    if (!CloseHandle(m_file)) {
        if (m_error == ERROR_SUCCESS)
            m_error = GetLastError();
        ok = false;
    }
    m_file = INVALID_HANDLE_VALUE;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    std::vector<char>().swap(m_text);
    std::vector<char>().swap(m_bytes);
    return ok && !m_failed;
}

bool TextFileBuf::WriteText(const char* p, const char* end)
{
    char* const first = m_bytes.data();
    char* to = first;
    const size_t lineEnds = Spread('\n');
    // Each word is stored whole and the place after its first line end
    // taken back: the bytes beyond are written again from there. The room
    // holds two bytes for each of the text's and a word more.
    while (static_cast<size_t>(end - p) >= sizeof(size_t)) {
        const size_t word = LoadWord(p);
        std::memcpy(to, &word, sizeof word);
        const size_t marks = ByteMarks(word, lineEnds);
        if (marks == 0) {
            p += sizeof word;
            to += sizeof word;
            continue;
        }
        const size_t at = FirstMarked(marks);
        to[at] = '\r';
        to[at + 1] = '\n';
        to += at + 2;
        p += at + 1;
    }
    for (; p < end; ++p) {
        if (*p == '\n')
            *to++ = '\r';
        *to++ = *p;
    }
    for (const char* from = first; from < to && !m_failed;) {
        DWORD written = 0;
        if (!WriteFile(m_file, from, static_cast<DWORD>(to - from), &written, nullptr) || written == 0) {
            const DWORD error = GetLastError();
            m_failed = true;
            if (m_error == ERROR_SUCCESS)
                m_error = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
        }
        from += written;
    }
    return !m_failed;
}

bool TextFileBuf::WritePending()
{
    const bool ok = WriteText(pbase(), pptr());
    setp(m_text.data(), m_text.data() + kPiece);
    return ok;
}

std::streamsize TextFileBuf::xsputn(const char* s, std::streamsize n)
{
    // A large piece (the record stream's) goes from the caller's text
    // straight to the file's bytes.
    if (n < static_cast<std::streamsize>(kPiece / 4) || !IsOpen() || !m_writing)
        return std::streambuf::xsputn(s, n);
    if (!WritePending())
        return 0;
    for (std::streamsize done = 0; done < n;) {
        const std::streamsize part = std::min<std::streamsize>(n - done, static_cast<std::streamsize>(kPiece));
        if (!WriteText(s + done, s + done + part))
            return done;
        done += part;
    }
    return n;
}

TextFileBuf::int_type TextFileBuf::overflow(int_type c)
{
    if (!IsOpen() || !m_writing || !WritePending())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int TextFileBuf::sync()
{
    if (!IsOpen() || !m_writing)
        return 0;
    return WritePending() ? 0 : -1;
}

TextFileBuf::int_type TextFileBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!IsOpen() || m_writing)
        return traits_type::eof();
    while (!m_atEnd || m_heldCR) {
        DWORD got = 0;
        if (!m_atEnd && !ReadFile(m_file, m_bytes.data(), static_cast<DWORD>(m_bytes.size()), &got, nullptr)) {
            m_failed = true;
            got = 0;
        }
        const char* p = m_bytes.data();
        const char* end = p + got;
        if (got == 0)
            m_atEnd = true;
        if (const char* eot = FindByte(p, end, kEndOfText)) {
            end = eot;
            m_atEnd = true;
        }
        char* const first = m_text.data();
        char* to = first;
        if (m_heldCR) {
            m_heldCR = false;
            if (p < end && *p == '\n') {
                *to++ = '\n';
                ++p;
            } else {
                *to++ = '\r';
            }
        }
        const size_t returns = Spread('\r');
        // As the write: each word stored whole, the place taken back to its
        // first CR, which is decided on its own. The room holds the piece,
        // a held CR and a word more.
        while (p < end) {
            if (static_cast<size_t>(end - p) >= sizeof(size_t)) {
                const size_t word = LoadWord(p);
                std::memcpy(to, &word, sizeof word);
                const size_t marks = ByteMarks(word, returns);
                if (marks == 0) {
                    p += sizeof word;
                    to += sizeof word;
                    continue;
                }
                const size_t at = FirstMarked(marks);
                p += at;
                to += at;
            }
            const char c = *p++;
            if (c != '\r') {
                *to++ = c;
            } else if (p == end) {
                // Its meaning is the next piece's first byte.
                if (m_atEnd)
                    *to++ = '\r';
                else
                    m_heldCR = true;
            } else if (*p == '\n') {
                *to++ = '\n';
                ++p;
            } else {
                *to++ = '\r';
            }
        }
        if (to > first) {
            setg(first, first, to);
            return traits_type::to_int_type(*first);
        }
    }
    return traits_type::eof();
}

int TextFileBuf::ReadLine(std::string& line)
{
    line.clear();
    for (;;) {
        if (gptr() == egptr() && traits_type::eq_int_type(underflow(), traits_type::eof()))
            return line.empty() ? kNoLine : kLastLine;
        char* const p = gptr();
        char* const end = egptr();
        if (const char* lf = FindByte(p, end, '\n')) {
            line.append(p, static_cast<size_t>(lf - p));
            gbump(static_cast<int>(lf + 1 - p));
            return kLine;
        }
        line.append(p, static_cast<size_t>(end - p));
        gbump(static_cast<int>(end - p));
    }
}

int TextFileBuf::ReadLineInPlace(char*& data, size_t& size, std::string& spill)
{
    if (gptr() == egptr() && traits_type::eq_int_type(underflow(), traits_type::eof())) {
        spill.clear();
        data = &spill[0];
        size = 0;
        return kNoLine;
    }
    char* const p = gptr();
    if (const char* lf = FindByte(p, egptr(), '\n')) {
        data = p;
        size = static_cast<size_t>(lf - p);
        gbump(static_cast<int>(lf + 1 - p));
        return kLine;
    }
    const int got = ReadLine(spill);
    data = &spill[0];
    size = spill.size();
    return got;
}

RecordFileStream::RecordFileStream() : std::fstream() {}

void RecordFileStream::open(const char* path, std::ios_base::openmode mode)
{
    close();
    const bool in = (mode & std::ios_base::in) != 0;
    const bool out = (mode & std::ios_base::out) != 0;
    if (in != out) {
        if (m_text.Open(path, mode))
            std::ios::rdbuf(&m_text);  // also clears the state
        else
            setstate(std::ios_base::failbit);
        return;
    }
    std::ios::rdbuf(std::fstream::rdbuf());
    std::fstream::open(path, mode);
}

bool RecordFileStream::is_open() const { return m_text.IsOpen() || std::fstream::is_open(); }

void RecordFileStream::close()
{
    if (m_text.IsOpen()) {
        if (!m_text.Close())
            setstate(std::ios_base::failbit);
    } else if (std::fstream::is_open()) {
        std::fstream::close();
    }
}
