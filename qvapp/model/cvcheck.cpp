// Dates and times, numbers written as text, and the character-class checks of
// field texts.
#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "model/cvtype.h"
#include "model/errors.h"

namespace {

// Skips one apostrophe only: of "''5" the text "'5" remains.
const char* SkipApostrophe(const char* text)
{
    return *text == '\'' ? text + 1 : text;
}

// Fixed ASCII ranges, so neither the locale nor a negative char changes the answer.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The value of n digits, or -1 when one of them is not a digit.
int DigitsValue(const char* text, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i) {
        // The terminator is no digit either, so a text shorter than n ends here and is not read
        // past its end.
        if (!IsDigit(text[i]))
            return -1;
        // Nine digits always fit an int; a caller with more has to split them, as
        // CheckDateTimeText does.
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Where the standard decimal conversion stops: sign, digits, point, exponent.
// Texts such as "inf", "nan" or "0x10", which the C library also reads, are
// no numbers here.
const char* EndOfNumber(const char* text)
{
    const char* p = text;
    // These are the blanks that strtod skips as well, so both start at the same character.
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (IsDigit(*p))
        ++p;
    bool any = p != digits;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (IsDigit(*p))
            ++p;
        any = any || p != fraction;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are numbers, "." and
    // "-" are not. Returning the start of the text means that no number was found.
    if (!any)
        return text;
    // The exponent counts only when digits follow it. "12e+3" is read to its end, while "12e"
    // stops at the "e", which WholeNumber then refuses as a leftover.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q))
                ++q;
            p = q;
        }
    }
    return p;
}

// The whole text as a number; an empty text is 0. A number too large for a
// double reads as infinite, which the range checks refuse.
bool WholeNumber(const char* text, double* pValue)
{
    if (*text == '\0') {
        *pValue = 0;
        return true;
    }
    const char* end = EndOfNumber(text);
    // Blanks before the number pass, but anything after it is refused, even a blank: " 12" is a
    // number and "12 " is not.
    if (end == text || *end != '\0')
        return false;
    *pValue = std::strtod(text, nullptr);
    return true;
}

}  // namespace

// ---- Dates and times ----

int CheckDateTimeText(const char* text, bool notBefore1980)
{
    // The length is tested before any fixed position is read. Fourteen digits would overflow an
    // int, so they are checked as two halves of seven.
    if (text == nullptr || std::strlen(text) != 14 || DigitsValue(text, 7) < 0 || DigitsValue(text + 7, 7) < 0)
        return ZEL_E_DATE_FORMAT;
    // Both texts are 14 digits with the year first, so their text order is their order in time:
    // "19791231235959" sorts before the limit.
    if (notBefore1980 && std::strcmp(text, "19800101000000") < 0)
        return ZEL_E_BEFORE_1980;
    // In "20240315093000" the month is 03, the day 15, the hour 09, the minute 30 and the second
    // 00.
    int month = DigitsValue(text + 4, 2), day = DigitsValue(text + 6, 2), hour = DigitsValue(text + 8, 2);
    int minute = DigitsValue(text + 10, 2), second = DigitsValue(text + 12, 2);
    if (month < 1 || month > 12)
        return ZEL_E_MONTH;
    if (day < 1 || day > 31)
        return ZEL_E_DAY;
    if (hour > 23)
        return ZEL_E_HOUR;
    if (minute > 59)
        return ZEL_E_MINUTE;
    if (second > 59)
        return ZEL_E_SECOND;
    return 0;
}

// The date number counts seconds from 1970 in 32 bits; a later moment would
// wrap to a date in 1901, so it is refused.
int DateTimeTextToTime(const char* text, int32_t* pTime)
{
    int err = CheckDateTimeText(text, true);
    if (err != 0)
        return err;
    struct tm t = {};
    // A tm counts years from 1900 and months from 0, so "202403" becomes 124 and 2.
    t.tm_year = DigitsValue(text, 4) - 1900;
    t.tm_mon = DigitsValue(text + 4, 2) - 1;
    t.tm_mday = DigitsValue(text + 6, 2);
    t.tm_hour = DigitsValue(text + 8, 2);
    t.tm_min = DigitsValue(text + 10, 2);
    t.tm_sec = DigitsValue(text + 12, 2);
    // With -1 the C library decides whether daylight saving time applies to this local time.
    t.tm_isdst = -1;
    __time64_t value = _mktime64(&t);
    // _mktime64 answers -1 when it cannot convert; dates before 1980 were refused above. *pTime is
    // written only on success.
    if (value < 0 || value > INT32_MAX)
        return ZEL_E_OUT_OF_RANGE;
    *pTime = static_cast<int32_t>(value);
    return 0;
}

// The way back from DateTimeTextToTime, in local time too. The buffer must hold DATE_TEXT_SIZE
// characters.
void TimeToDateTimeText(int32_t time, char* buffer)
{
    __time64_t value = time;
    struct tm* t = value >= 0 ? _localtime64(&value) : nullptr;
    if (t == nullptr) {
        // This text stands for "no date". Its day is 00, so CheckDateTimeText refuses it if it is
        // ever read back.
        std::strcpy(buffer, "19000100000000");
        return;
    }
    // The remainder keeps the year at four digits, so the text is always 14 characters long.
    std::snprintf(buffer, DATE_TEXT_SIZE, "%04d%02d%02d%02d%02d%02d", (t->tm_year + 1900) % 10000, t->tm_mon + 1,
                  t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec);
}

// ---- Field checks ----

namespace {

// Not empty; after one leading apostrophe, every character of the class.
int CheckClass(const char* text, bool (*inClass)(char))
{
    // This test comes before the apostrophe is skipped, so that a null text is never read.
    if (text == nullptr || *text == '\0')
        return ZEL_E_OUT_OF_RANGE;
    for (const char* p = SkipApostrophe(text); *p != '\0'; ++p) {
        if (!inClass(*p))
            return ZEL_E_OUT_OF_RANGE;
    }
    return 0;
}

bool IsAlnum(char c) { return IsDigit(c) || IsLetter(c); }

bool HasOneOf(const char* text, const char* set)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (std::strchr(set, *p) != nullptr)
            return true;
    }
    return false;
}

// One component of an 8.3 path: at most 8 characters, a point and 1-3 more.
int CheckPathComponent(const char* text, size_t length)
{
    int points = 0;
    size_t point = 0;
    for (size_t i = 0; i < length; ++i) {
        // The backslash is not in this set because CheckPathText has already split the path there.
        if (std::strchr("\"*+,/:;<=>?[]|", text[i]) != nullptr)
            return ZEL_E_BAD_PATH;
        if (text[i] == '.') {
            ++points;
            point = i;
        }
    }
    if (points > 1)
        return ZEL_E_BAD_PATH;
    // Without a point the whole component is the base name.
    if (points == 0)
        return length > 8 ? ZEL_E_BAD_PATH : 0;
    // The point's position is also the length of the base: in "REPORT.TXT" it is 6, which leaves
    // 10 - 6 - 1 = 3 characters after it.
    size_t after = length - point - 1;
    if (point > 8 || after < 1 || after > 3)
        return ZEL_E_BAD_PATH;
    return 0;
}

}  // namespace

int CheckDigitsText(const char* text) { return CheckClass(text, IsDigit); }
int CheckLettersText(const char* text) { return CheckClass(text, IsLetter); }
int CheckAlnumText(const char* text) { return CheckClass(text, IsAlnum); }

int CheckMonthDayText(const char* text)
{
    // Unlike the class checks above, this one needs a text that is not null.
    text = SkipApostrophe(text);
    if (std::strlen(text) != 4)
        return ZEL_E_OUT_OF_RANGE;
    int month = DigitsValue(text, 2), day = DigitsValue(text + 2, 2);
    // A part that is not all digits came back as -1 and fails the lower limits, so it needs no
    // test of its own.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 ? 0 : ZEL_E_OUT_OF_RANGE;
}

int CheckMonthDayYearText(const char* text)
{
    text = SkipApostrophe(text);
    if (std::strlen(text) != 6)
        return ZEL_E_OUT_OF_RANGE;
    int month = DigitsValue(text, 2), day = DigitsValue(text + 2, 2), year = DigitsValue(text + 4, 2);
    // Any two digits make a year; the test for 0 only catches characters that are not digits.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0 ? 0 : ZEL_E_OUT_OF_RANGE;
}

int CheckWeekdayText(const char* text)
{
    static const char* const s_days[] = {"1",   "2",   "3",   "4",   "5",   "6",   "7",
                                         "SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT",
                                         "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    text = SkipApostrophe(text);
    size_t length = std::strlen(text);
    // Keeps the copy inside its buffer. The longest accepted name, "WEDNESDAY", has 9 characters,
    // so no valid text is lost.
    if (length >= 32)
        return ZEL_E_OUT_OF_RANGE;
    char upper[32];
    // The loop runs up to and including the terminator, which strcmp needs. Raising the case lets
    // "Mon" match "MON".
    for (size_t i = 0; i <= length; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    for (const char* day : s_days) {
        if (std::strcmp(upper, day) == 0)
            return 0;
    }
    return ZEL_E_OUT_OF_RANGE;
}

int CheckDayOfMonthText(const char* text)
{
    text = SkipApostrophe(text);
    int length = static_cast<int>(std::strlen(text));
    // One or two digits, so "5" and "05" both pass.
    if (length < 1 || length > 2)
        return ZEL_E_OUT_OF_RANGE;
    int day = DigitsValue(text, length);
    return day >= 1 && day <= 31 ? 0 : ZEL_E_OUT_OF_RANGE;
}

int CheckYearText(const char* text)
{
    text = SkipApostrophe(text);
    size_t length = std::strlen(text);
    if (length == 2)
        return 0;
    if (length != 4)
        return ZEL_E_OUT_OF_RANGE;
    int year = DigitsValue(text, 4);
    return year >= 1900 && year <= 2100 ? 0 : ZEL_E_OUT_OF_RANGE;
}

int CheckFileNameText(const char* text)
{
    // A bare name: the backslash and the colon are refused, so no drive or directory can precede
    // it. A point is allowed.
    if (text == nullptr || *text == '\0' || HasOneOf(text, "\"*+,/:;<=>?\\|"))
        return ZEL_E_BAD_PROMPT;
    return 0;
}

// "." and ".." are accepted as components, and the components after them are
// checked like any other.
int CheckPathText(const char* text, bool directory)
{
    size_t length = std::strlen(text);
    // An empty path is accepted; the tests below can then rely on at least one character.
    if (length == 0)
        return 0;
    if (length > 47)
        return ZEL_E_PATH_TOO_LONG;
    // The final backslash tells the two kinds apart: "C:\DATA\" is a directory, "C:\DATA\A.TXT" a
    // file.
    bool endsWithSlash = text[length - 1] == '\\';
    if (directory && !endsWithSlash)
        return ZEL_E_DIRECTORY_END;
    if (!directory && endsWithSlash)
        return ZEL_E_FULL_FILESPEC;
    const char* p = text;
    // For a text of one character this reads the terminator.
    if (text[1] == ':') {
        if (!IsLetter(text[0]))
            return ZEL_E_BAD_DRIVE;
        p += 2;
    }
    // One backslash at the root is stepped over here, or the loop would take it for an empty
    // component.
    if (*p == '\\')
        ++p;
    while (*p != '\0') {
        const char* end = std::strchr(p, '\\');
        size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == 0)
            return ZEL_E_BAD_PATH;  // an empty component before the end
        // Twelve is the longest 8.3 name: 8 + 1 + 3.
        if (n > 12)
            return ZEL_E_PATH_TOO_LONG;
        // CheckPathComponent would refuse both: "." has nothing after its point and ".." has two
        // points.
        bool dots = (n == 1 && p[0] == '.') || (n == 2 && p[0] == '.' && p[1] == '.');
        if (!dots) {
            int err = CheckPathComponent(p, n);
            if (err != 0)
                return err;
        }
        if (end == nullptr)
            break;
        // After a final backslash this lands on the terminator, so a directory's end is not taken
        // for an empty component.
        p = end + 1;
    }
    return 0;
}

// A character constant: a double quote and exactly one character, or an
// apostrophe and a number from -128 to 127.
int CheckCharConstant(const char* text)
{
    // There is no closing quote: "A with its opening quote is the whole constant, two characters
    // long.
    if (*text == '"')
        return std::strlen(text) == 2 ? 0 : ZEL_E_NOT_SYMBOL_OR_CONSTANT;
    double value;
    if (!WholeNumber(SkipApostrophe(text), &value))
        return ZEL_E_NUMBER_FORMAT;
    return value >= -128 && value <= 127 ? 0 : ZEL_E_CHAR_RANGE;
}

int TextToReal(const char* text, double* pValue)
{
    // There is no range check here: "1e999" succeeds with an infinite value. On an error *pValue
    // keeps its old contents.
    return WholeNumber(text, pValue) ? 0 : ZEL_E_NUMBER_FORMAT;
}

bool IsNumberInRange(const char* text, double low, double high)
{
    double value;
    // Both limits belong to the range.
    return WholeNumber(text, &value) && value >= low && value <= high;
}

bool IsWholeNumberInRange(const char* text, double low, double high)
{
    double value;
    if (!WholeNumber(text, &value) || value < low || value > high)
        return false;
    // The 32-bit limits are tested before the cast, because casting a double outside them is
    // undefined. The cast drops the fraction, so "3.5" gives 3 and fails, while "3.0" and "3e2"
    // pass.
    return value >= INT32_MIN && value <= INT32_MAX && value == static_cast<double>(static_cast<int32_t>(value));
}

bool ParseNumberText(const char* text, double* pValue)
{
    text = SkipApostrophe(text);
    const char* end = EndOfNumber(text);
    *pValue = end != text ? std::strtod(text, nullptr) : 0;
    // A number too large for a double counts as 0, so callers never receive an infinite value.
    if (!std::isfinite(*pValue))
        *pValue = 0;
    // More lenient than WholeNumber: text after a number other than 0 is ignored. "12 kg" gives 12
    // and true, "0 kg" and "abc" give 0 and false, and an empty text gives 0 and true.
    return *pValue != 0 || *end == '\0';
}

bool IsBlankText(const char* text)
{
    // An empty text is blank too. The cast matters because isspace is undefined for negative
    // values.
    for (const char* p = text; *p != '\0'; ++p) {
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// ---- Voice-sentence components ----

namespace {

// A name's position is its type number, which the cases of CheckSentenceComponentValue rely on:
// "FileDigits" is 7, "IndexDigits" 22 and "FullFileVoice" 32. A name put in the middle would shift
// the later ones.
const char* const s_componentTypes[] = {
    "FileVoice",    "IndexVoice",    "FileNumber",     "FileNumber1",    "FileNumber2",    "FileNumber3",
    "FileNumber4",  "FileDigits",    "FileLetters",    "FileInteger",    "FileCount",      "FileMoney",
    "FileWeekDay",  "FileMonth",     "FileYear",       "FileDayOfMonth", "FileTime",       "IndexNumber",
    "IndexNumber1", "IndexNumber2",  "IndexNumber3",   "IndexNumber4",   "IndexDigits",    "IndexLetters",
    "IndexInteger", "IndexCount",    "IndexMoney",     "IndexWeekDay",   "IndexMonth",     "IndexYear",
    "IndexDayOfMonth", "IndexTime",  "FullFileVoice",
};
// Stops the build when the table no longer matches the 33 that the search below loops over.
static_assert(sizeof s_componentTypes / sizeof s_componentTypes[0] == 33, "33 component types");

}  // namespace

int FindSentenceComponentType(const char* name)
{
    for (int i = 0; i < 33; ++i) {
        // The spelling must match exactly, upper and lower case included.
        if (std::strcmp(s_componentTypes[i], name) == 0)
            return i;
    }
    return -1;
}

int CheckSentenceComponentValue(const char* text, int componentType)
{
    double value;
    switch (componentType) {
    case 0: return CheckFileNameText(text);
    case 1: return IsWholeNumberInRange(text, 1, 9999) ? 0 : ZEL_E_INDEX_RANGE;
    case 2: case 3: case 4: case 5: case 6: case 11:
    case 17: case 18: case 19: case 20: case 21: case 26:
        // These types have no limits of their own, so the infinite value of a number too large has
        // to be refused here.
        return WholeNumber(text, &value) && std::isfinite(value) ? 0 : ZEL_E_OUT_OF_RANGE;
    case 7: case 22: return CheckDigitsText(text) == 0 ? 0 : ZEL_E_NOT_DIGITS;
    // The Letters types accept digits as well, so "A1" passes.
    case 8: case 23: return CheckAlnumText(text) == 0 ? 0 : ZEL_E_NOT_ALNUM;
    case 9: case 10: case 24: case 25:
        return IsWholeNumberInRange(text, INT32_MIN, INT32_MAX) ? 0 : ZEL_E_OUT_OF_RANGE;
    case 12: case 13: case 14: case 15: case 16:
    case 27: case 28: case 29: case 30: case 31:
        // Each of these types takes the full 14-digit date and time, even for a weekday or a year
        // alone. Dates before 1980 are allowed, and a leading apostrophe is not.
        return CheckDateTimeText(text, false);
    }
    // Type 32 and numbers outside the table, such as the -1 of a failed search, are accepted
    // without a look at the text.
    return 0;
}
