// The framework's string. Its text is always terminated; the empty string
// has a buffer of its own, so operator LPCSTR never gives null.
#include <mfc/afx.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

// The null pointer lets Assign free the old buffer without a special case, since delete[] of null
// does nothing.
CString::CString() : m_pchData(nullptr), m_nLength(0) {
    Assign("", 0);
}

CString::CString(const CString& stringSrc) : m_pchData(nullptr), m_nLength(0) {
    Assign(stringSrc.m_pchData, stringSrc.m_nLength);
}

CString::CString(LPCSTR lpsz) : m_pchData(nullptr), m_nLength(0) {
    Assign(lpsz ? lpsz : "", lpsz ? static_cast<int>(std::strlen(lpsz)) : 0);
}

CString::~CString() {
    delete[] m_pchData;
}

const CString& CString::operator=(const CString& stringSrc) {
    if (this != &stringSrc)
        Assign(stringSrc.m_pchData, stringSrc.m_nLength);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz) {
    Assign(lpsz ? lpsz : "", lpsz ? static_cast<int>(std::strlen(lpsz)) : 0);
    return *this;
}

// The joined text is built in a new buffer before the old one is freed, so lpsz may point into
// this string's own text. Copying add + 1 bytes brings the terminator along: "Sales" and " Line"
// give 5 + 5 + 1 = 11 bytes.
const CString& CString::operator+=(LPCSTR lpsz) {
    if (!lpsz || !*lpsz)
        return *this;
    const int add = static_cast<int>(std::strlen(lpsz));
    char* data = new char[m_nLength + add + 1];
    std::memcpy(data, m_pchData, m_nLength);
    std::memcpy(data + m_nLength, lpsz, add + 1);
    delete[] m_pchData;
    m_pchData = data;
    m_nLength += add;
    return *this;
}

void CString::Empty() {
    Assign("", 0);
}

// The source may lie inside the old text, so the new buffer is filled first.
void CString::Assign(LPCSTR lpsz, int nLength) {
    char* data = new char[nLength + 1];
    std::memcpy(data, lpsz, nLength);
    data[nLength] = '\0';
    delete[] m_pchData;
    m_pchData = data;
    m_nLength = nLength;
}

void CString::Format(LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
    va_list count;
    va_copy(count, argList);
    // The first pass only measures, on a copy, because a va_list cannot be read twice; n leaves
    // out the terminator, hence the n + 1 below.
    const int n = std::vsnprintf(nullptr, 0, lpszFormat, count);
    va_end(count);
    // A formatting error leaves the string empty rather than with its old text.
    if (n < 0) {
        Empty();
        return;
    }
    char* data = new char[n + 1];
    std::vsnprintf(data, n + 1, lpszFormat, argList);
    // Freed only now because an argument may point into the old text.
    delete[] m_pchData;
    m_pchData = data;
    m_nLength = n;
}

bool operator==(const CString& s1, LPCSTR s2) {
    return std::strcmp(s1, s2 ? s2 : "") == 0;
}

bool operator==(const CString& s1, const CString& s2) {
    return s1.GetLength() == s2.GetLength() && std::strcmp(s1, s2) == 0;
}
