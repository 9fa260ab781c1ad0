// CString core: blocks, sharing, assignment, concatenation, buffers, case and
// code-page conversion.
#include "qvafx.h"

#include <cstring>
#include <new>

namespace {
// The text must directly follow the header, as in the allocated blocks, because data() is used to
// reach the characters from the header.
struct NilBlock {
    CStringData data;
    char text[4];
};
// Every empty string without a block of its own points here. The negative reference count keeps
// the block out of the sharing paths, and the releasing code compares addresses so as not to
// delete it.
NilBlock s_nil = {{-1, 0, 0}, {0, 0, 0, 0}};

int SafeStrlen(const char* lpsz) { return lpsz ? static_cast<int>(std::strlen(lpsz)) : 0; }
}  // namespace

CStringData* const afxDataNil = &s_nil.data;

void CString::Init() { m_pchData = afxDataNil->data(); }

CString::CString() { Init(); }

// Copying normally shares the source's block and raises its count. A negative count marks a block
// that must not be shared, either the empty block or a locked buffer, so then the characters up to
// the first NUL are copied instead.
CString::CString(const CString& stringSrc)
{
    QV_CHECK(stringSrc.GetData()->nRefs != 0);
    if (stringSrc.GetData()->nRefs >= 0) {
        QV_CHECK(stringSrc.GetData() != afxDataNil);
        m_pchData = stringSrc.m_pchData;
        InterlockedIncrement(&GetData()->nRefs);
    } else {
        Init();
        *this = stringSrc.m_pchData;
    }
}

CString::CString(char ch, int nRepeat)
{
    Init();
    if (nRepeat >= 1) {
        AllocBuffer(nRepeat);
        std::memset(m_pchData, ch, nRepeat);
    }
}

CString::CString(const char* lpch, int nLength)
{
    Init();
    if (nLength != 0) {
        AllocBuffer(nLength);
        std::memcpy(m_pchData, lpch, nLength);
    }
}

CString::CString(const char* lpsz)
{
    Init();
    // A pointer value below 0x10000 is no address but a string resource number packed into a
    // pointer, so the text is loaded from the resources.
    if (lpsz != nullptr && reinterpret_cast<ULONG_PTR>(lpsz) < 0x10000) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpsz)));
    } else {
        int nLen = SafeStrlen(lpsz);
        if (nLen != 0) {
            AllocBuffer(nLen);
            std::memcpy(m_pchData, lpsz, nLen);
        }
    }
}

CString::CString(const wchar_t* lpsz)
{
    Init();
    *this = lpsz;
}

CString::~CString()
{
    if (GetData() != afxDataNil) {
        QV_CHECK(GetData()->nRefs != 0);
        // The test is <= 0 and not == 0 because a locked block counts down from -1 to -2 and has
        // to be deleted as well.
        if (InterlockedDecrement(&GetData()->nRefs) <= 0)
            delete[] reinterpret_cast<BYTE*>(GetData());
    }
}

// A new block of exactly nLen characters (the empty block for 0).
void CString::AllocBuffer(int nLen)
{
    // The block held so far is neither released nor read here. A caller must have released it
    // already, or keep its pointer and release it afterwards, or it leaks.
    QV_CHECK(nLen >= 0);
    QV_CHECK(nLen <= 2147483647L - 1);
    if (nLen == 0) {
        Init();
        return;
    }
    // Header, characters and terminator share one allocation: 5 characters take the header plus 6
    // bytes.
    auto* pData = reinterpret_cast<CStringData*>(new BYTE[sizeof(CStringData) + nLen + 1]);
    pData->nRefs = 1;
    pData->data()[nLen] = '\0';
    pData->nDataLength = nLen;
    pData->nAllocLength = nLen;
    m_pchData = pData->data();
}

void CString::Release()
{
    if (GetData() != afxDataNil) {
        QV_CHECK(GetData()->nRefs != 0);
        if (InterlockedDecrement(&GetData()->nRefs) <= 0)
            delete[] reinterpret_cast<BYTE*>(GetData());
        Init();
    }
}

void CString::Release(CStringData* pData)
{
    if (pData != afxDataNil) {
        QV_CHECK(pData->nRefs != 0);
        if (InterlockedDecrement(&pData->nRefs) <= 0)
            delete[] reinterpret_cast<BYTE*>(pData);
    }
}

// To be called before the characters are changed in place, so that other strings sharing the block
// keep their text. A block with a count of 1, a locked one and the empty block are left as they
// are.
void CString::CopyBeforeWrite()
{
    if (GetData()->nRefs > 1) {
        CStringData* pData = GetData();
        Release();
        AllocBuffer(pData->nDataLength);
        std::memcpy(m_pchData, pData->data(), pData->nDataLength + 1);
    }
    QV_CHECK(GetData()->nRefs <= 1);
}

// Makes room for a complete replacement of the text. When a new block is needed the old characters
// are lost, so code that still wants them uses GetBuffer or ConcatInPlace.
void CString::AllocBeforeWrite(int nLen)
{
    if (GetData()->nRefs > 1 || nLen > GetData()->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
    QV_CHECK(GetData()->nRefs <= 1);
}

void CString::AssignCopy(int nSrcLen, const char* lpszSrcData)
{
    AllocBeforeWrite(nSrcLen);
    // Only a zero length can leave the empty block here, and that block is shared by unrelated
    // strings, so it must not be written to.
    if (GetData() == afxDataNil)
        return;
    // The regions may overlap, as when a string is assigned a tail of its own text.
    std::memmove(m_pchData, lpszSrcData, nSrcLen);
    GetData()->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

const CString& CString::operator=(const CString& stringSrc)
{
    if (m_pchData != stringSrc.m_pchData) {
        // Sharing is ruled out if either side has a negative count. A locked target is then
        // overwritten in its own buffer as long as the text fits, and a locked or empty source is
        // copied by length.
        if ((GetData()->nRefs < 0 && GetData() != afxDataNil) || stringSrc.GetData()->nRefs < 0) {
            AssignCopy(stringSrc.GetData()->nDataLength, stringSrc.m_pchData);
        } else {
            Release();
            QV_CHECK(stringSrc.GetData() != afxDataNil);
            m_pchData = stringSrc.m_pchData;
            InterlockedIncrement(&GetData()->nRefs);
        }
    }
    return *this;
}

const CString& CString::operator=(const char* lpsz)
{
    QV_CHECK(lpsz == nullptr || reinterpret_cast<ULONG_PTR>(lpsz) >= 0x10000);
    AssignCopy(SafeStrlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator=(char ch)
{
    AssignCopy(1, &ch);
    return *this;
}

const CString& CString::operator=(const wchar_t* lpsz)
{
    int nSrcLen = lpsz ? static_cast<int>(wcslen(lpsz)) : 0;
    if (nSrcLen == 0) {
        AssignCopy(0, "");
        return *this;
    }
    // Twice the wide length leaves room for double-byte code pages.
    AllocBeforeWrite(nSrcLen * 2);
    // Passing nSrcLen + 1 converts the terminator too, so the result ends in a NUL. For 3 wide
    // characters the buffer offers 6 bytes plus 1 for the terminator. A failed conversion leaves
    // an empty text.
    int n = WideCharToMultiByte(CP_ACP, 0, lpsz, nSrcLen + 1, m_pchData, nSrcLen * 2 + 1, nullptr, nullptr);
    if (n <= 0)
        m_pchData[0] = '\0';
    ReleaseBuffer();
    return *this;
}

// Meant for a string that has just been constructed: m_pchData is replaced without a release, so a
// block already held would leak.
void CString::ConcatCopy(int nSrc1Len, const char* lpszSrc1Data, int nSrc2Len, const char* lpszSrc2Data)
{
    // Added in 64 bits, so that the limit check sees the true sum and not one that has wrapped.
    long long nNewLen = static_cast<long long>(nSrc1Len) + nSrc2Len;
    QV_CHECK(nNewLen <= 2147483647L - 1);
    if (nNewLen == 0) {
        Init();
        return;
    }
    AllocBuffer(static_cast<int>(nNewLen));
    std::memcpy(m_pchData, lpszSrc1Data, nSrc1Len);
    std::memcpy(m_pchData + nSrc1Len, lpszSrc2Data, nSrc2Len);
}

CString operator+(const CString& string1, const CString& string2)
{
    CString s;
    s.ConcatCopy(string1.GetData()->nDataLength, string1.m_pchData, string2.GetData()->nDataLength,
                 string2.m_pchData);
    return s;
}

CString operator+(const CString& string, const char* lpsz)
{
    CString s;
    s.ConcatCopy(string.GetData()->nDataLength, string.m_pchData, SafeStrlen(lpsz), lpsz);
    return s;
}

CString operator+(const char* lpsz, const CString& string)
{
    CString s;
    s.ConcatCopy(SafeStrlen(lpsz), lpsz, string.GetData()->nDataLength, string.m_pchData);
    return s;
}

CString operator+(const CString& string, char ch)
{
    CString s;
    s.ConcatCopy(string.GetData()->nDataLength, string.m_pchData, 1, &ch);
    return s;
}

CString operator+(char ch, const CString& string)
{
    CString s;
    s.ConcatCopy(1, &ch, string.GetData()->nDataLength, string.m_pchData);
    return s;
}

void CString::ConcatInPlace(int nSrcLen, const char* lpszSrcData)
{
    if (nSrcLen == 0)
        return;
    if (GetData()->nRefs > 1 || GetData()->nDataLength + static_cast<long long>(nSrcLen) > GetData()->nAllocLength) {
        // Texts built by appending in a row grow by half again each time, so
        // that n appends copy the text a bounded number of times.
        CStringData* pOldData = GetData();
        const int nOldLen = pOldData->nDataLength;
        const long long nNewLen = nOldLen + static_cast<long long>(nSrcLen);
        QV_CHECK(nNewLen <= 2147483647L - 1);
        // With 10 characters, appending 3 gives a capacity of 15, while appending 8 gives 18,
        // because half again would be too small.
        long long nCapacity = nOldLen + static_cast<long long>(nOldLen / 2);
        if (nCapacity < nNewLen)
            nCapacity = nNewLen;
        if (nCapacity > 2147483647L - 1)
            nCapacity = 2147483647L - 1;
        AllocBuffer(static_cast<int>(nCapacity));
        std::memcpy(m_pchData, pOldData->data(), nOldLen);
        std::memcpy(m_pchData + nOldLen, lpszSrcData, nSrcLen);
        GetData()->nDataLength = static_cast<int>(nNewLen);
        m_pchData[nNewLen] = '\0';
        // The old block goes last, since the appended text may lie inside it, as in s += s.
        Release(pOldData);
    } else {
        std::memmove(m_pchData + GetData()->nDataLength, lpszSrcData, nSrcLen);
        GetData()->nDataLength += nSrcLen;
        QV_CHECK(GetData()->nDataLength <= GetData()->nAllocLength);
        m_pchData[GetData()->nDataLength] = '\0';
    }
}

const CString& CString::operator+=(const char* lpsz)
{
    ConcatInPlace(SafeStrlen(lpsz), lpsz);
    return *this;
}

const CString& CString::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CString& CString::operator+=(const CString& string)
{
    ConcatInPlace(string.GetData()->nDataLength, string.m_pchData);
    return *this;
}

char CString::GetAt(int nIndex) const
{
    QV_CHECK(nIndex >= 0);
    QV_CHECK(nIndex < GetData()->nDataLength);
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch)
{
    QV_CHECK(nIndex >= 0);
    QV_CHECK(nIndex < GetData()->nDataLength);
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

// Gives a writable buffer that no other string shares, with room for nMinBufLength characters and
// a terminator, and keeps the present text. Writing through the pointer does not update
// nDataLength, so ReleaseBuffer has to follow before the string is used again.
char* CString::GetBuffer(int nMinBufLength)
{
    QV_CHECK(nMinBufLength >= 0);
    if (GetData()->nRefs > 1 || nMinBufLength > GetData()->nAllocLength) {
        CStringData* pOldData = GetData();
        int nOldLen = pOldData->nDataLength;
        if (nMinBufLength < nOldLen)
            nMinBufLength = nOldLen;
        AllocBuffer(nMinBufLength);
        std::memcpy(m_pchData, pOldData->data(), nOldLen + 1);
        // AllocBuffer has set the length to the full capacity, so the real text length is put
        // back.
        if (GetData() != afxDataNil)
            GetData()->nDataLength = nOldLen;
        Release(pOldData);
    }
    QV_CHECK(GetData()->nRefs <= 1);
    return m_pchData;
}

// A length of -1 measures the text up to its first NUL, so a text with embedded NULs needs its
// length passed explicitly.
void CString::ReleaseBuffer(int nNewLength)
{
    CopyBeforeWrite();
    if (nNewLength == -1)
        nNewLength = SafeStrlen(m_pchData);
    QV_CHECK(nNewLength <= GetData()->nAllocLength);
    if (GetData() == afxDataNil)
        return;
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

// Characters beyond the old text are not initialised; the caller is expected to fill them.
char* CString::GetBufferSetLength(int nNewLength)
{
    QV_CHECK(nNewLength >= 0);
    GetBuffer(nNewLength);
    if (GetData() != afxDataNil) {
        GetData()->nDataLength = nNewLength;
        m_pchData[nNewLength] = '\0';
    }
    return m_pchData;
}

// Moves the text to a block of its exact length, for instance from a capacity of 15 down to 10
// after appending. AllocBuffer has already placed the terminator, so only the characters are
// copied.
void CString::FreeExtra()
{
    QV_CHECK(GetData()->nDataLength <= GetData()->nAllocLength);
    if (GetData()->nDataLength != GetData()->nAllocLength) {
        CStringData* pOldData = GetData();
        AllocBuffer(pOldData->nDataLength);
        std::memcpy(m_pchData, pOldData->data(), pOldData->nDataLength);
        QV_CHECK(m_pchData[GetData()->nDataLength] == '\0');
        Release(pOldData);
    }
}

// GetBuffer(0) first gives the string a block of its own; the count of -1 then makes later copies
// duplicate the text instead of sharing the block, so the returned pointer stays private to this
// string. An empty string is not marked, since its block already carries -1.
char* CString::LockBuffer()
{
    char* lpsz = GetBuffer(0);
    if (GetData() != afxDataNil)
        GetData()->nRefs = -1;
    return lpsz;
}

void CString::UnlockBuffer()
{
    QV_CHECK(GetData()->nRefs == -1);
    if (GetData() != afxDataNil)
        GetData()->nRefs = 1;
}

void CString::Empty()
{
    // A locked string keeps its buffer and only loses its text, so a pointer from LockBuffer
    // remains usable.
    if (GetData()->nRefs < 0 && GetData() != afxDataNil) {
        GetData()->nDataLength = 0;
        m_pchData[0] = '\0';
    } else {
        Release();
    }
    QV_CHECK(GetData()->nDataLength == 0);
}

void CString::MakeUpper()
{
    CopyBeforeWrite();
    // The guard, here and in the conversions below, keeps the shared empty block from being
    // written to.
    if (GetData() != afxDataNil)
        CharUpperA(m_pchData);
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    if (GetData() != afxDataNil)
        CharLowerA(m_pchData);
}

void CString::MakeReverse()
{
    CopyBeforeWrite();
    if (GetData() != afxDataNil)
        _strrev(m_pchData);
}

void CString::AnsiToOem()
{
    CopyBeforeWrite();
    if (GetData() != afxDataNil)
        ::CharToOemA(m_pchData, m_pchData);
}

void CString::OemToAnsi()
{
    CopyBeforeWrite();
    if (GetData() != afxDataNil)
        ::OemToCharA(m_pchData, m_pchData);
}
