// The record stream's file: the bytes of a text-mode file of the C library
// (a line end written as CR LF; read, CR LF as LF, a lone CR kept and
// Ctrl+Z the end of the file), converted in large pieces rather than a byte
// at a time.
#pragma once

#include <windows.h>

#include <fstream>
#include <ios>
#include <streambuf>
#include <string>
#include <vector>

// A buffer that reads or writes one file in text mode, never both.
class TextFileBuf : public std::streambuf {
public:
    TextFileBuf() = default;
    ~TextFileBuf() override;
    TextFileBuf(const TextFileBuf&) = delete;
    TextFileBuf& operator=(const TextFileBuf&) = delete;

    // Opens the file to read (in) or to write anew (out); false when it
    // cannot be opened or the mode is neither or both.
    bool Open(const char* path, std::ios_base::openmode mode);
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    // Writes what waits and closes; false when a write or the close failed.
    bool Close();
    // What the system said of the first failure since the last open (of
    // the open itself when it failed); ERROR_SUCCESS when nothing failed.
    DWORD Error() const { return m_error; }

    // The next line of a file being read, without its LF, as getline takes
    // it: kNoLine at the end with nothing read (line empty), kLastLine for a
    // last line without a line end.
    enum { kNoLine, kLine, kLastLine };
    int ReadLine(std::string& line);
    // The same, the line left where it stands in the buffer when it lies
    // there whole (else copied into spill): data and size are good until
    // the next read, and the line may be written on in place.
    int ReadLineInPlace(char*& data, size_t& size, std::string& spill);

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    // Writes the text, at most a piece, with its line ends as CR LF.
    bool WriteText(const char* p, const char* end);
    // Writes the put area's text and empties it.
    bool WritePending();

    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_writing = false;
    bool m_failed = false;
    DWORD m_error = ERROR_SUCCESS;
    bool m_atEnd = false;     // the file or its Ctrl+Z was reached
    bool m_heldCR = false;    // a CR read last, its meaning waiting on the next byte
    std::vector<char> m_text;   // the get or put area
    std::vector<char> m_bytes;  // the file's bytes on their way
};

// The record stream's own file: an fstream, as the model's exports take,
// whose text goes through a TextFileBuf. A read and write stream falls back
// on the fstream's own file.
class RecordFileStream : public std::fstream {
public:
    RecordFileStream();
    void open(const char* path, std::ios_base::openmode mode);
    bool is_open() const;
    void close();
    // The text file's failure as the system said it (TextFileBuf::Error).
    DWORD Error() const { return m_text.Error(); }

private:
    TextFileBuf m_text;
};
