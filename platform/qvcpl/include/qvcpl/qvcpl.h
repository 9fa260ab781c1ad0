// The compiler library: checks the generated source of a program or library
// together with its include files, and writes the run-time file.
#pragma once

#include <cstdint>

#ifdef QVCPL_BUILD
#define QVCPL_API __declspec(dllexport)
#else
#define QVCPL_API __declspec(dllimport)
#endif

// Result codes of Compile; UErrorMess gives their texts.
enum {
    QVCPL_OK = 0,
    QVCPL_E_OPEN = 1,       // a source or include file cannot be read
    QVCPL_E_WRITE = 2,      // the run-time file cannot be written
    QVCPL_E_SYNTAX = 3,     // a line that is no statement or declaration
    QVCPL_E_NAME = 4,       // a name declared nowhere
    QVCPL_E_LABEL = 5,      // a goto to a label the body does not have
    QVCPL_E_DUPLICATE = 6,  // a name or label declared twice
    QVCPL_E_TYPE = 7,       // an unknown type or structure, or a bad size
    QVCPL_E_VALUE = 8,      // the mark of a value the generator could not form
    QVCPL_E_STRING = 9,     // a text without its closing quote
    QVCPL_E_PAREN = 10,     // parentheses or brackets that do not pair
    QVCPL_E_BRACE = 11,     // braces that do not pair
    QVCPL_E_ARGUMENT = 12,  // an empty argument
    QVCPL_E_SECTION = 13,   // a section out of order, or a missing one
    QVCPL_E_CHAR = 14,      // a character the language does not have
    QVCPL_E_LIMIT = 15,     // a name, nesting or file too large
    QVCPL_E_ARGS = 16,      // a bad file list or output path
};

extern "C" {

// Forgets the last error.
QVCPL_API void __cdecl InitCompiler(void);

// Checks the files of the list (read in order, ended by an empty name or a
// null; each name under 256 characters) as one unit and, when they are
// clean, writes the run-time file at outputPath (whole: a file that was there
// is replaced only by a complete one). An output of "NUL" checks without
// writing; a list whose first name is empty compiles nothing and succeeds.
// The options text and the four numbers are accepted and not used.
// Returns 0 or one of the codes above; the place of the error is then given
// by GetErrorLocInfo.
QVCPL_API int __cdecl Compile(const char* outputPath, const char* options, const char* const* sources, int a, int b,
                              int c, int d);

// The place of the last error: the file holding it (128 characters with the
// end mark), its 1-based line in that file, the location (the last label at
// column 0 before it without its "UserApp$", a block's post-call label
// "<block>_$" not counting; "functions:" before the first label of a body;
// or the section header with its colon when no label follows the header in
// that section) and the line counted from the location's line (which is
// line 0). All empty or 0 when the last compile succeeded. Any pointer may be
// null.
QVCPL_API void __cdecl GetErrorLocInfo(char* fileName, uint16_t* line, char* location, uint16_t* locationLine);

// The message of a result code into text (size characters with the end
// mark): for the code of the last error, the text naming what was wrong.
QVCPL_API void __cdecl UErrorMess(int code, char* text, int size);
}
