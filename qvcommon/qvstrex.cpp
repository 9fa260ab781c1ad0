// CString extraction, search, formatting and trimming; helpers over runs of
// strings and texts.
#include "qvafx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace {

bool IsWhite(char c)
{
    // The default locale's white space; characters above 127 never are.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number and moves p past its digits. Without digits the result is 0 and p stays
// put, which the caller takes as no width or precision given.
int ReadNumber(const char*& p)
{
    int n = std::atoi(p);
    while (IsDigit(*p))
        ++p;
    return n;
}

// These bits lie above the range of a character code, so a size prefix can be combined with the
// conversion letter into one switch value.
const int kForceAnsi = 0x10000;
const int kForceWide = 0x20000;

int NarrowLength(const char* s) { return s ? static_cast<int>(std::strlen(s)) : 0; }
int WideLength(const wchar_t* s) { return s ? static_cast<int>(std::wcslen(s)) : 0; }
int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

// The length that FormatV reserves before formatting: a walk of the format
// that sizes each conversion from its argument, width and precision.
int EstimateFormatLength(const char* lpszFormat, va_list argList)
{
    int nMaxLen = 0;
    for (const char* p = lpszFormat; *p != '\0'; ++p) {
        // Ordinary characters and the pair %% count 1 each. The increment inside the condition
        // also moves p to the first character after a single %.
        if (*p != '%' || *(++p) == '%') {
            nMaxLen += 1;
            continue;
        }
        int nItemLen = 0;
        int nWidth = 0;
        for (; *p != '\0'; ++p) {
            if (*p == '#')
                nMaxLen += 2;  // room for a 0x prefix
            else if (*p == '*')
                nWidth = va_arg(argList, int);
            else if (*p == '-' || *p == '+' || *p == '0' || *p == ' ')
                ;
            else
                break;
        }
        // A width taken from the argument list by * is kept; otherwise any digits are read here.
        if (nWidth == 0)
            nWidth = ReadNumber(p);
        QV_CHECK(nWidth >= 0);

        int nPrecision = 0;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                nPrecision = va_arg(argList, int);
                ++p;
            } else {
                nPrecision = ReadNumber(p);
            }
            QV_CHECK(nPrecision >= 0);
        }

        int nModifier = 0;
        switch (*p) {
        case 'h': nModifier = kForceAnsi; ++p; break;
        case 'l': nModifier = kForceWide; ++p; break;
        case 'F': case 'N': case 'L': ++p; break;
        }

        // Text conversions are sized from their argument: h forces narrow text, l forces wide
        // text, and a bare S means wide. Each branch must take exactly one argument of the right
        // type, or the sizes of all later conversions would be read from the wrong place.
        switch (*p | nModifier) {
        case 'c': case 'C':
        case 'c' | kForceAnsi: case 'C' | kForceAnsi:
        case 'c' | kForceWide: case 'C' | kForceWide:
            nItemLen = 2;
            (void)va_arg(argList, int);
            break;
        case 's':
        case 's' | kForceAnsi: case 'S' | kForceAnsi:
            nItemLen = Max(1, NarrowLength(va_arg(argList, const char*)));
            break;
        case 'S':
        case 's' | kForceWide: case 'S' | kForceWide:
            nItemLen = Max(1, WideLength(va_arg(argList, const wchar_t*)));
            break;
        }

        // Precision cuts the text before the width pads it. For "abcd", %.2s counts 2 and %10.2s
        // counts 10.
        if (nItemLen != 0) {
            if (nPrecision != 0)
                nItemLen = Min(nItemLen, nPrecision);
            nItemLen = Max(nItemLen, nWidth);
        } else {
            switch (*p) {
            case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
                (void)va_arg(argList, int);
                // 32 is a floor for numbers: %5d reserves 32, while %40d reserves 40.
                nItemLen = Max(32, nWidth + nPrecision);
                break;
            case 'e': case 'f': case 'g': case 'G':
                (void)va_arg(argList, double);
                nItemLen = Max(128, nWidth + nPrecision);
                break;
            case 'p':
                (void)va_arg(argList, void*);
                nItemLen = Max(32, nWidth + nPrecision);
                break;
            // This conversion prints nothing, so its argument is skipped and no length is added.
            case 'n':
                (void)va_arg(argList, int*);
                break;
            default:
                QV_CHECK(0);
            }
        }
        nMaxLen += nItemLen;
    }
    return nMaxLen;
}

}  // namespace

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetData()->nDataLength - nFirst); }

// Out-of-range requests are clipped. On a text of 5, Mid(2, 10) returns the 3 characters from
// index 2. Mid(7, 1) first gets a count of -2, which the last test turns into 0.
CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetData()->nDataLength;
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    // The sum is taken in 64 bits, since a very large nCount would overflow an int.
    if (static_cast<long long>(nFirst) + nCount > nLen)
        nCount = nLen - nFirst;
    if (nFirst > nLen)
        nCount = 0;
    CString dest;
    AllocCopy(dest, nCount, nFirst);
    return dest;
}

CString CString::Left(int nCount) const
{
    nCount = Max(0, Min(nCount, GetData()->nDataLength));
    CString dest;
    AllocCopy(dest, nCount, 0);
    return dest;
}

CString CString::Right(int nCount) const
{
    nCount = Max(0, Min(nCount, GetData()->nDataLength));
    CString dest;
    // Right(2) on a text of 5 copies from index 3.
    AllocCopy(dest, nCount, GetData()->nDataLength - nCount);
    return dest;
}

CString CString::SpanIncluding(const char* lpszCharSet) const
{
    return Left(static_cast<int>(std::strspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

CString CString::SpanExcluding(const char* lpszCharSet) const
{
    return Left(static_cast<int>(std::strcspn(m_pchData, lpszCharSet ? lpszCharSet : "")));
}

// A non-empty piece always gets a block of its own, even the whole text.
void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex) const
{
    // dest must be a different string from this one, because its block is released before the
    // characters are read. The callers pass a fresh local string.
    if (nCopyLen <= 0) {
        dest.Release();
        return;
    }
    dest.Release();
    dest.AllocBuffer(nCopyLen);
    std::memcpy(dest.m_pchData, m_pchData + nCopyIndex, nCopyLen);
}

// Returns a byte index, or -1 if there is none. Searching for '\0' finds the terminator, and the
// searches here stop at the first NUL in the text.
int CString::Find(char ch) const
{
    const char* p = std::strchr(m_pchData, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::Find(const char* lpszSub) const
{
    const char* p = std::strstr(m_pchData, lpszSub ? lpszSub : "");
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const
{
    const char* p = std::strrchr(m_pchData, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::FindOneOf(const char* lpszCharSet) const
{
    const char* p = std::strpbrk(m_pchData, lpszCharSet ? lpszCharSet : "");
    return p ? static_cast<int>(p - m_pchData) : -1;
}

void CString::FormatV(const char* lpszFormat, va_list argList)
{
    // Formatting reads the arguments three times, to estimate, to measure and to write. Reading
    // uses up a va_list, so each pass works on a fresh copy and the caller's list is left unread.
    va_list argCopy;
    va_copy(argCopy, argList);
    int nMaxLen = EstimateFormatLength(lpszFormat, argCopy);
    va_end(argCopy);

    // Where the estimate falls short (a null text, a wide floating value) the
    // buffer grows to the formatted length before anything is written.
    va_copy(argCopy, argList);
    int nNeeded = std::vsnprintf(nullptr, 0, lpszFormat, argCopy);
    va_end(argCopy);
    QV_CHECK(nNeeded >= 0);
    if (nNeeded > nMaxLen)
        nMaxLen = nNeeded;

    // The larger of the two lengths is reserved, so the block may exceed the text: %5d prints 5
    // characters for a small number but has room for 32. FreeExtra gives the surplus back.
    GetBuffer(nMaxLen);
    va_copy(argCopy, argList);
    int nWritten = std::vsnprintf(m_pchData, static_cast<size_t>(GetAllocLength()) + 1, lpszFormat, argCopy);
    va_end(argCopy);
    QV_CHECK(nWritten <= GetAllocLength());
    ReleaseBuffer();
}

void CString::Format(const char* lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatV(lpszFormat, argList);
    va_end(argList);
}

void CString::Format(UINT nFormatID, ...)
{
    CString strFormat;
    QV_CHECK(strFormat.LoadStringA(nFormatID) != 0);
    va_list argList;
    va_start(argList, nFormatID);
    FormatV(strFormat, argList);
    va_end(argList);
}

void CString::FormatMessageV(const char* lpszFormat, va_list* pArgs)
{
    char* lpszTemp = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the result and stores its address
    // through the buffer argument, hence the cast of the pointer's own address. That memory has to
    // be released with LocalFree, after the text has been copied into this string.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, lpszFormat, 0, 0,
                               reinterpret_cast<char*>(&lpszTemp), 0, pArgs);
    // A length of 0 stands for failure as well as for an empty message; either way the string ends
    // up empty.
    if (n == 0 || lpszTemp == nullptr) {
        Empty();
        return;
    }
    *this = lpszTemp;
    LocalFree(lpszTemp);
}

void CString::FormatMessage(const char* lpszFormat, ...)
{
    va_list argList;
    va_start(argList, lpszFormat);
    FormatMessageV(lpszFormat, &argList);
    va_end(argList);
}

void CString::FormatMessage(UINT nFormatID, ...)
{
    CString strFormat;
    QV_CHECK(strFormat.LoadStringA(nFormatID) != 0);
    va_list argList;
    va_start(argList, nFormatID);
    FormatMessageV(strFormat, &argList);
    va_end(argList);
}

// One forward pass remembers where the current run of white space began and forgets it at the next
// other character. For "a b  " the run at index 1 is dropped at b, the one at index 3 survives,
// and the length becomes 3.
void CString::TrimRight()
{
    CopyBeforeWrite();
    char* lpszLast = nullptr;
    for (char* p = m_pchData; *p != '\0'; ++p) {
        if (IsWhite(*p)) {
            if (lpszLast == nullptr)
                lpszLast = p;
        } else {
            lpszLast = nullptr;
        }
    }
    if (lpszLast != nullptr) {
        *lpszLast = '\0';
        GetData()->nDataLength = static_cast<int>(lpszLast - m_pchData);
    }
}

void CString::TrimLeft()
{
    CopyBeforeWrite();
    const char* p = m_pchData;
    while (IsWhite(*p))
        ++p;
    if (p != m_pchData) {
        int nDataLength = GetData()->nDataLength - static_cast<int>(p - m_pchData);
        // The extra byte carries the terminator along. For "  ab" this moves 3 bytes and leaves a
        // length of 2.
        std::memmove(m_pchData, p, nDataLength + 1);
        GetData()->nDataLength = nDataLength;
    }
}

// Fetches the field with zero-based index iSubString: index 1 of "a,b,c" is "b". Two separators in
// a row enclose an empty field, which still returns TRUE. A missing field empties rString, but a
// null source leaves it untouched.
BOOL ExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep)
{
    if (lpszFullString == nullptr)
        return FALSE;
    while (iSubString--) {
        lpszFullString = std::strchr(lpszFullString, chSep);
        if (lpszFullString == nullptr) {
            rString.Empty();
            return FALSE;
        }
        ++lpszFullString;
    }
    const char* lpchEnd = std::strchr(lpszFullString, chSep);
    int nLen = lpchEnd ? static_cast<int>(lpchEnd - lpszFullString) : static_cast<int>(std::strlen(lpszFullString));
    // The field is copied to a temporary first, so lpszFullString may point into rString's own
    // text.
    rString = CString(lpszFullString, nLen);
    return TRUE;
}

// Multiplies by 33 and adds each byte, wrapping at the width of UINT: "ab" gives 97 * 33 + 98 =
// 3299. Bytes above 127 are added as negative numbers, whatever the signedness of char, so results
// do not depend on compiler settings.
UINT HashString(const char* lpsz)
{
    UINT nHash = 0;
    while (*lpsz)
        nHash = nHash * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*lpsz++)));
    return nHash;
}

// Works on raw memory. Elements that already hold a string must go through DestroyStrings first,
// or their blocks leak.
void ConstructStrings(CString* pElements, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        new (&pElements[i]) CString();
}

// Ends the strings but leaves the memory they stand in to the caller.
void DestroyStrings(CString* pElements, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pElements[i].~CString();
}

// The targets must already be constructed, since assignment releases what they hold. Copying runs
// upwards, so overlapping runs come out right only when pDest lies below pSrc.
void CopyStrings(CString* pDest, const CString* pSrc, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pDest[i] = pSrc[i];
}

// count is in bytes and the result includes the terminator, so "abc" returns 4. A null mbstr with
// a count of 0 asks for the size needed.
int ConvertWideToAnsi(char* mbstr, const wchar_t* wcstr, int count)
{
    // With a count of 0 the system call would report the needed size without writing, and the
    // terminator below would then land outside the buffer.
    if (count == 0 && mbstr != nullptr)
        return 0;
    int result = WideCharToMultiByte(CP_ACP, 0, wcstr, -1, mbstr, count, nullptr, nullptr);
    QV_CHECK(mbstr == nullptr || result <= count);
    if (result > 0 && mbstr != nullptr)
        mbstr[result - 1] = '\0';
    return result;
}

// The mirror of ConvertWideToAnsi, with count and result in wide characters.
int ConvertAnsiToWide(wchar_t* wcstr, const char* mbstr, int count)
{
    if (count == 0 && wcstr != nullptr)
        return 0;
    int result = MultiByteToWideChar(CP_ACP, 0, mbstr, -1, wcstr, count);
    QV_CHECK(wcstr == nullptr || result <= count);
    if (result > 0 && wcstr != nullptr)
        wcstr[result - 1] = L'\0';
    return result;
}

// Converts into the caller's buffer, whose size nChars counts in wide characters, and returns that
// buffer. A null source gives null and leaves the buffer alone.
wchar_t* AnsiToWide(wchar_t* lpw, const char* lpa, int nChars)
{
    if (lpa == nullptr)
        return nullptr;
    QV_CHECK(lpw != nullptr);
    lpw[0] = L'\0';
    QV_CHECK(MultiByteToWideChar(CP_ACP, 0, lpa, -1, lpw, nChars) != 0);
    return lpw;
}

// Here nChars counts bytes, and double-byte code pages may need two for one wide character.
char* WideToAnsi(char* lpa, const wchar_t* lpw, int nChars)
{
    if (lpw == nullptr)
        return nullptr;
    QV_CHECK(lpa != nullptr);
    lpa[0] = '\0';
    QV_CHECK(WideCharToMultiByte(CP_ACP, 0, lpw, -1, lpa, nChars, nullptr, nullptr) != 0);
    return lpa;
}
