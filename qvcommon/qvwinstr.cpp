// Texts of the string table. Shared code loads them from the executable's
// table, so the model library's texts by id are the designer's.
#include "qvafx.h"

BOOL CString::LoadString(UINT nID)
{
    HINSTANCE hInst = GetModuleHandleA(nullptr);
    if (FindResourceA(hInst, MAKEINTRESOURCEA((nID >> 4) + 1), MAKEINTRESOURCEA(6)) == nullptr) {
        Empty();
        return FALSE;
    }
    // Most texts fit the local buffer; longer ones are loaded again into a
    // buffer that grows by 256 until the text has room to spare.
    char szTemp[256];
    int nLen = ::LoadStringA(hInst, nID, szTemp, 256);
    if (256 - nLen > 2) {
        *this = szTemp;
        return nLen > 0;
    }
    int nSize = 256;
    do {
        nSize += 256;
        nLen = ::LoadStringA(hInst, nID, GetBuffer(nSize - 1), nSize);
    } while (nSize - nLen <= 2);
    ReleaseBuffer();
    return nLen > 0;
}
