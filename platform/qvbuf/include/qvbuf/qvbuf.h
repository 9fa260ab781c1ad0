// The buffer library: the template engine that expands the generated source's
// event handlers, and the file buffers through which design files are read
// and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#ifdef QVBUF_BUILD
#define QVBUF_API __declspec(dllexport)
#else
#define QVBUF_API __declspec(dllimport)
#endif

// ---- Templates ----
//
// A template is text with two constructs:
//   "&<KEY>"            replaced by what the key callback writes for KEY;
//   "+<&<KEY>...>+"     a section: its text (from behind the key reference to
//                       just before the next ">+") stays when the callback
//                       answers 0 for KEY and is dropped when it answers -1.
// Sections do not nest; keys inside a kept section are expanded, those inside
// a dropped one are never asked for. Any other "+<", "&" or ">+" is text.
//
// The callback gets (argument, key, flag, out, out size). The flag says what
// the key is asked for: QVBUF_KEY_SECTION when the key opens a section (answer
// 0 keep, -1 drop), QVBUF_KEY_TEXT when it is substituted (write at most out
// size - 1 characters and a terminator, answer the length of the whole text,
// as snprintf does: a length of out size or more is an overflow). Any other answer,
// such as -2 for a key the callback does not know, makes the expansion fail.
enum { QVBUF_KEY_SECTION = 0, QVBUF_KEY_TEXT = 1 };

// Keys are at most this many characters.
enum { QVBUF_KEY_LIMIT = 63 };

typedef int(__cdecl* QvTemplateKeyProc)(void* argument, const char* key, int flag, char* out, int outSize);

extern "C" {

// Expands the template into the buffer, terminator included. Non-zero on
// success; 0 when a key is refused, a construct is not closed or the text
// with its terminator does not fit (the buffer then holds an empty text).
QVBUF_API int __cdecl instantiate_template(const char* text, char* out, int outSize, QvTemplateKeyProc keyProc,
                                           void* argument);
}

// ---- Files ----
//
// The binary encoding of every typed value this library reads or writes is
// its own: little-endian words (16 bits) and longs (32 bits); a string is a
// word holding its length including the terminating zero, then that many
// bytes, the last one zero. Strings come back in a block of the C runtime's
// heap (malloc), which the caller releases with free.

// A file opened by path and C mode ("rb", "w+b", ...). Its FILE stays open
// until close or destruction; it is handed to readers that work on a FILE.
class QVBUF_API FileBuffer {
public:
    FileBuffer();
    FileBuffer(const char* path, const char* mode);
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Closes what was open and opens the path; false when it cannot be opened.
    bool open(const char* path, const char* mode);
    // False when closing reported a failure (data not written).
    bool close();
    bool is_open() const { return m_file != nullptr; }
    FILE* file() const { return m_file; }

    // Non-zero when the position is now the offset from the start.
    int seek(long offset);
    // Non-zero when all n bytes were moved; 0 on failure or when not open.
    int read(void* data, size_t n);
    int write(const void* data, size_t n);

    // The typed writes of the encoding above; non-zero on success. A string
    // longer than 65,534 characters cannot be written.
    int write_byte(uint8_t value);
    int write_word(uint16_t value);
    int write_long(uint32_t value);
    int write_string(const char* text);

private:
    FILE* m_file;
};

// Typed reads over bytes in memory or over an open file (from its current
// position). Every read returns false, and reads nothing more, once the
// bytes run out or a string is malformed; failed() then says so.
class QVBUF_API Buffer {
public:
    Buffer(const void* data, size_t size);
    explicit Buffer(FileBuffer& file);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    bool read_byte(uint8_t& value);
    bool read_word(uint16_t& value);
    bool read_long(uint32_t& value);
    // A newly allocated text (malloc; release it with free), or null.
    char* read_string();
    // Raw read of n bytes.
    bool read(void* data, size_t n);

    bool failed() const { return m_failed; }
    // Bytes consumed so far.
    size_t position() const { return m_position; }

private:
    const unsigned char* m_data;  // bytes in memory, or null when reading a file
    size_t m_size;
    FILE* m_file;
    size_t m_position;
    bool m_failed;
};

// ---- Printing ----
//
// A print state is made on the caller's stack for one job or one query. The
// printer and its device contexts belong to the library: they stay valid
// after the state that handed them out is gone, until cleanup(0); callers
// never delete them. Without a printer there is no device context, the
// second word is 1 and every call does nothing, silently.
//
// The printer: the one chosen in setup while it is installed, else the
// system's default at that moment. A job finds it once, at make_printer_dc
// or else at begin_job, and draws on it, writes its port and prints on its
// paper; a chosen printer that is gone is said in a box first (OK prints on
// the default, Cancel prints nothing: the second word 3). A job whose file
// cannot be written (its folder missing, read-only, held open) says so in a
// box and does not start.
//
// Sheets: begin_job starts the document; the first sheet starts when the
// caller asks for the job's device context or calls new_page. new_page ends
// the open sheet (if any) and starts the next; end_page ends the open sheet;
// end_job ends the open sheet and the document. A job whose first sheet never
// started prints nothing.
#include <windows.h>

class QVBUF_API PrintState {
public:
    explicit PrintState(HWND owner);
    ~PrintState();
    PrintState(const PrintState&) = delete;
    PrintState& operator=(const PrintState&) = delete;

    // The device context of the printer the state's job goes to, or null;
    // sets the second word.
    HDC make_printer_dc(int flags);
    // Non-zero when the job has started (another job of the process first
    // ends).
    int begin_job(const char* title);
    // 0 the job's printer; 1 the current printer, for measuring; 2 the
    // printer as chosen again after setup. Null without a printer. Jobs and
    // measures go to the printer, paper and orientation chosen in setup, or
    // to the default printer while nothing was chosen.
    HDC get_printer_dc(int mode);
    // Non-zero when a new sheet started; 0 ends the caller's printing and
    // sets the second word to 1.
    int new_page();
    void end_page();
    void end_job();
    // The printer set-up dialog over the owner; non-zero when a printer was
    // chosen.
    int setup();
    // Releases the printer and its device contexts (at the designer's close).
    void cleanup(int flags);

    // The first word: non-zero while this state's job is open.
    int m_job;
    // The second word: 0 printer ready, 1 no printer or the printing
    // cancelled, 2 the job refused (said in a box, but a Print to File
    // cancelled), 3 the user chose not to print on the default printer in
    // place of a chosen one that is gone.
    int m_status;

private:
    HWND m_owner;
};

// ---- The print recording (test seam) ----
//
// Chosen by a test's set-up, never by the product. While recording, every
// PrintState call is logged as a line ("begin_job ZEL Printing PB Info",
// "new_page 1", ...), and a job goes either
//   QVBUF_RECORD_EMF  into one enhanced metafile whose device context (made on
//                     the printer's, so measures are the printer's) the job
//                     hands out; a sheet's start and end are the comments
//                     "qvbuf:page-begin" and "qvbuf:page-end";
//   QVBUF_RECORD_PS   to the printer, with its output written to the file
//                     named by path.
enum { QVBUF_RECORD_OFF = 0, QVBUF_RECORD_EMF = 1, QVBUF_RECORD_PS = 2 };

extern "C" {
// Starts a recording (the log and the last metafile are emptied). path: the
// PostScript output file for QVBUF_RECORD_PS; for QVBUF_RECORD_EMF the file
// the metafile is kept in as well, or null.
QVBUF_API void __cdecl qvbuf_record_print(int mode, const char* path);
// The log so far, one call a line ("\n"); the length of the whole log
// (copied as far as it fits, always terminated).
QVBUF_API int __cdecl qvbuf_print_log(char* out, int size);
// The metafile of the last recorded job that ended (null before); owned by
// the library until the next recording.
QVBUF_API HENHMETAFILE __cdecl qvbuf_recorded_metafile(void);
// The printer the library uses instead of the default: null the default, ""
// none (as on a machine without a printer). Releases the cached contexts.
QVBUF_API void __cdecl qvbuf_use_printer(const char* name);
// new_page refuses from its n-th call of the job on (counting from 1); 0
// never.
QVBUF_API void __cdecl qvbuf_fail_new_page(int n);
}
