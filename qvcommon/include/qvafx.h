// CString: the reference-counted, copy-on-write text of qvmodel and qvdesk.
// Each module links its own copy and has its own shared empty block; a string
// never crosses from one module to the other.
#pragma once

#include <windows.h>

#include <cstdarg>

#include "qvcheck.h"

// Header of a string's data block; the characters follow it in the same
// allocation.
struct CStringData {
    LONG nRefs;        // sharers (1 or more); -1 for a locked block and the empty block
    int nDataLength;   // characters in the text
    int nAllocLength;  // capacity, the terminator not counted

    // The characters start right behind the header, 12 bytes after its address; CString::GetData
    // makes the same step backwards, so the two must change together.
    char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(CStringData) == 12, "string block header is three 32-bit values");

// The module's shared empty block: never freed, counted or written.
extern CStringData* const afxDataNil;

// The object holds a single pointer, to the first character and not to the block, so reading the
// text needs no step over the header. Length, capacity and sharer count are found by stepping back
// from that pointer, which is why it must point just behind a CStringData header and can never be
// null, not even for an empty string.
class CString {
public:
    CString();
    CString(const CString& stringSrc);
    // No constructor takes a lone character: CString('a') does not compile, CString('a', 1) does.
    CString(char ch, int nRepeat);
    CString(const char* lpch, int nLength);
    CString(const char* lpsz);  // a non-null value below 0x10000 is a string id
    CString(const wchar_t* lpsz);
    ~CString();

    const CString& operator=(const CString& stringSrc);
    const CString& operator=(const char* lpsz);
    const CString& operator=(char ch);
    const CString& operator=(const wchar_t* lpsz);

    const CString& operator+=(const CString& string);
    const CString& operator+=(const char* lpsz);
    const CString& operator+=(char ch);
    friend CString operator+(const CString& string1, const CString& string2);
    friend CString operator+(const CString& string, const char* lpsz);
    friend CString operator+(const char* lpsz, const CString& string);
    friend CString operator+(const CString& string, char ch);
    friend CString operator+(char ch, const CString& string);

    // Null counts as the empty text. lstrcmpA orders by the user's locale, not by byte values, so
    // the order of two texts can differ between machines; it also stops at the first zero
    // character, whatever length the header gives.
    int Compare(const char* lpsz) const { return lstrcmpA(m_pchData, lpsz ? lpsz : ""); }
    int CompareNoCase(const char* lpsz) const { return lstrcmpiA(m_pchData, lpsz ? lpsz : ""); }

    // Read from the header, not counted, so characters written straight into the buffer do not
    // change it until the header is updated.
    int GetLength() const { return GetData()->nDataLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    // Hands out the string's own characters, not a copy: the pointer must not be kept once the
    // string is changed or destroyed.
    operator const char*() const { return m_pchData; }
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* lpszCharSet) const;
    CString SpanExcluding(const char* lpszCharSet) const;

    int Find(char ch) const;
    int Find(const char* lpszSub) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* lpszCharSet) const;

    void Format(const char* lpszFormat, ...);
    // An int variable selects this overload, since it converts to UINT but not to a pointer; a
    // literal 0 fits both overloads and is ambiguous.
    void Format(UINT nFormatID, ...);
    void FormatV(const char* lpszFormat, va_list argList);
    // windows.h defines FormatMessage and LoadString as macros, so the members really carry an A
    // or W suffix. Units that declare, define and call them must agree on UNICODE, or the names
    // will not match.
    void FormatMessage(const char* lpszFormat, ...);
    void FormatMessage(UINT nFormatID, ...);
    BOOL LoadString(UINT nID);

    void TrimLeft();
    void TrimRight();
    void MakeUpper();
    void MakeLower();
    void MakeReverse();
    void AnsiToOem();
    void OemToAnsi();

    char* GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    char* GetBufferSetLength(int nNewLength);
    void FreeExtra();
    char* LockBuffer();
    void UnlockBuffer();
    void Empty();

    // Const, yet it gives a writable header: a string received as const can still have its sharer
    // count changed when it is copied.
    CStringData* GetData() const
    {
        QV_CHECK(m_pchData != 0);
        // With the characters at 0x100C the header is at 0x1000. Stepping back from null would
        // give a wild address, hence the check before it.
        return reinterpret_cast<CStringData*>(m_pchData) - 1;
    }

private:
    void Init();
    void AllocBuffer(int nLen);
    void Release();
    static void Release(CStringData* pData);
    void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex) const;
    void AssignCopy(int nSrcLen, const char* lpszSrcData);
    void ConcatCopy(int nSrc1Len, const char* lpszSrc1Data, int nSrc2Len, const char* lpszSrc2Data);
    void ConcatInPlace(int nSrcLen, const char* lpszSrcData);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int nLen);
    // Takes the argument list by pointer, the form in which the Win32 FormatMessage expects it.
    void FormatMessageV(const char* lpszFormat, va_list* pArgs);

    char* m_pchData;
};

inline bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
// A null s2 equals an empty string, because Compare reads null as "".
inline bool operator==(const CString& s1, const char* s2) { return s1.Compare(s2) == 0; }
inline bool operator==(const char* s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const CString& s1, const char* s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const char* s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, const char* s2) { return s1.Compare(s2) < 0; }
// Only the right operand has a Compare, so the operands are swapped and the test is turned round:
// for "a" < CString("b"), comparing "b" with "a" gives a positive result, so the answer is true.
inline bool operator<(const char* s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool operator>(const CString& s1, const char* s2) { return s1.Compare(s2) > 0; }
inline bool operator>(const char* s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(const CString& s1, const char* s2) { return s1.Compare(s2) <= 0; }
// Swapped as well, but equality must survive the turn: <= becomes >= 0, not > 0.
inline bool operator<=(const char* s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(const CString& s1, const char* s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(const char* s1, const CString& s2) { return s2.Compare(s1) <= 0; }

// Helpers over texts and runs of strings.
BOOL ExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep);
UINT HashString(const char* lpsz);
void ConstructStrings(CString* pElements, int nCount);
void DestroyStrings(CString* pElements, int nCount);
void CopyStrings(CString* pDest, const CString* pSrc, int nCount);
int ConvertWideToAnsi(char* mbstr, const wchar_t* wcstr, int count);
int ConvertAnsiToWide(wchar_t* wcstr, const char* mbstr, int count);
wchar_t* AnsiToWide(wchar_t* lpw, const char* lpa, int nChars);
char* WideToAnsi(char* lpa, const wchar_t* lpw, int nChars);
