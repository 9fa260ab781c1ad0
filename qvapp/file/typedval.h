// Typed values: one value of a data type as one value line of a file, through
// the layout that the structure-type catalogue gives the type.
#pragma once

#include <cstdint>
#include <string>

struct ModelFileContext;

// Writes the value of the type (a flat image of expectedSize bytes; a page's
// 6-byte record; a string's text within expectedSize bytes) as one line.
// Types 7, 32 and 52 are refused with the bare prompt; a type without a
// layout and a size mismatch write nothing and, like a failed write, are
// reported with the caller's text before the prompt; 0 written or continued, 9754
// when the user stopped (the context gives the report mode). *pFailed, when
// given, says whether no line was written.
int WriteTypedValue(ModelFileContext& context, int type, const void* value, int expectedSize, const char* message,
                    bool* pFailed = nullptr);
// Reads one value line of the type into the buffer of expectedSize bytes
// (strings: text of at most expectedSize - 1 characters, terminated). 0 read
// or continued, 9754 stopped; *pFailed says whether the buffer holds no value
// read from the line. The line is read in the layout of the context's
// structure layout revision: the newest (15) for every file that carries
// values, so the older layouts serve only older values.
int ReadTypedValue(ModelFileContext& context, int type, void* buffer, int expectedSize, const char* message,
                   bool* pFailed = nullptr);
// The same from a line already read (without its line end).
int ReadTypedValue(ModelFileContext& context, const std::string& line, int type, void* buffer, int expectedSize,
                   const char* message, bool* pFailed = nullptr);
