// The value syntax: references to variables, array elements and structure
// members ("base[index].member.member"), typed constants ("'" and a number,
// a text or a date-time), date-time texts, and the character-class checks that
// a field's text must pass for its kind. Results are 0 or a model code.
#pragma once

#include <cstdint>

#include "model/symbol.h"

class TProgram;

enum {
    REF_TEXT_LIMIT = 140,  // a reference text is cut to this many characters
    REF_NAME_LIMIT = 86,   // a longer base or member name never forms a reference
    DATE_TEXT_SIZE = 15,   // "YYYYMMDDHHMMSS" and the terminator
};

// ---- References ----

// Fills the reference from the text; the out type is the type of what it
// designates, -1 when nothing. A text that names nothing leaves SymbolPtr 0
// and owns no index. The slot's previous index and constant are the
// caller's to release first (ReleaseSymbolRefParts).
void ParseSymbolRef(const char* text, SymbolRef* pRef, const SymbolTypeFilter& filter, int* pType,
                    TProgram* pProgram);
// Frees the index reference (with its own parts) and the constant buffer of
// a slot and clears them. Index records are the parser's; constant buffers
// are blocks of the C heap.
void ReleaseSymbolRefParts(SymbolRef* pRef);
// The reference's text in the buffer; empty when it names no symbol (a
// symbol that is gone also clears SymbolPtr).
void FormatSymbolRef(char* buffer, int size, SymbolRef* pRef, TProgram* pProgram);
// The type and size of what the reference designates; -1 when a structure
// type or member is missing.
int GetSymbolRefType(const SymbolRef* pRef, int* pSize, TProgram* pProgram);
// For "@" and a variable's name, the structure type of that variable.
struct StructType;
StructType* FindStructTypeOfRef(const char* text, TProgram* pProgram);
// Splits up to 139 characters at "." into up to three parts (each buffer holds
// REF_TEXT_LIMIT characters); the number of parts, 0 for an empty text.
int SplitDottedName(const char* text, char* first, char* second, char* third);

// ---- Constants ----

// Checks the text as a constant of the type and, with the store flag, writes
// its binary value. Strings and date strings take `size` bytes of buffer.
int ParseConstant(const char* text, void* pValue, int type, int size, bool store);
// The numeric types: 1, 2, 3, 4, 5, 21 and 53.
int ParseNumberOfType(const char* text, void* pValue, int type);
// 2, 3, 4 or 5, the first numeric type that takes the text (the value is
// stored in it; 8 bytes of room), else 1 for a character constant, else 0.
int GuessNumberType(const char* text, void* pValue);
// "'" and the value's text; -1 for a type without constants.
int FormatConstant(char* buffer, int size, const void* pValue, int type);
void ClearTypedValue(void* pValue, int type, TProgram* pProgram);
// Copies at most size-1 characters and always terminates.
void CopyStringValue(char* buffer, const char* text, int size);

// ---- Dates and times ----

// "YYYYMMDDHHMMSS": 0, or -192 to -197; with the flag -139 before 1980.
int CheckDateTimeText(const char* text, bool notBefore1980);
// The local moment of the text as the 4-byte date number; -135 when the
// moment lies past what that number can hold (2038-01-19).
int DateTimeTextToTime(const char* text, int32_t* pTime);
// "%04d%02d%02d%02d%02d%02d" of the local time; "19000100000000" when the
// time cannot be converted.
void TimeToDateTimeText(int32_t time, char* buffer);

// ---- Field checks ----

int CheckDigitsText(const char* text);
int CheckLettersText(const char* text);
int CheckAlnumText(const char* text);
int CheckMonthDayText(const char* text);
int CheckMonthDayYearText(const char* text);
int CheckWeekdayText(const char* text);
int CheckDayOfMonthText(const char* text);
int CheckYearText(const char* text);
int CheckFileNameText(const char* text);
// An 8.3 path of at most 47 characters; a directory ends with "\".
int CheckPathText(const char* text, bool directory);
int CheckCharConstant(const char* text);
// The number the whole text is; -134 when it is not one.
int TextToReal(const char* text, double* pValue);
bool IsNumberInRange(const char* text, double low, double high);
bool IsWholeNumberInRange(const char* text, double low, double high);
// Stores the number read from the start of the text; true when it is not 0
// or the whole text is a number.
bool ParseNumberText(const char* text, double* pValue);
bool IsBlankText(const char* text);

// The index of a voice-sentence component type name, -1 for none.
int FindSentenceComponentType(const char* name);
int CheckSentenceComponentValue(const char* text, int componentType);
