// The directory client's kept error list.
#include "cldap.h"

#include <windows.h>

CLDAP* CLDAP::s_pInstance = nullptr;

CLDAP* CLDAP::GetInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new CLDAP;
    return s_pInstance;
}

void CLDAP::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

int CLDAP::IsLastError(int32_t code, DirectoryErrorRecord* pRecord) const
{
    if (pRecord == nullptr)
        return 0;
    for (const DirectoryErrorRecord& kept : m_LastErrors) {
        if (kept.code == code) {
            *pRecord = kept;
            return 1;
        }
    }
    return 0;
}

void CLDAP::ClearLastErrors()
{
    m_LastErrors.clear();
}

void CLDAP::KeepLastError(int32_t code, int32_t level, const char* attribute, const char* text1, const char* text2)
{
    DirectoryErrorRecord record = {};
    record.code = code;
    record.level = level;
    lstrcpynA(record.attribute, attribute ? attribute : "", sizeof(record.attribute));
    lstrcpynA(record.text1, text1 ? text1 : "", sizeof(record.text1));
    lstrcpynA(record.text2, text2 ? text2 : "", sizeof(record.text2));
    m_LastErrors.push_back(record);
}
