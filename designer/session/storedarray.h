// The record arrays an application record stores in its fields (imports,
// used lists, items), and their records by kind.
#pragma once

#include "qvcheck.h"
#include "qvobject.h"
#include "records/qvsoftrec.h"
#include "session/userapp.h"

inline QvObArray& StoredArray(QvUserApp& rApp, WORD wFieldId)
{
    auto* pArray = static_cast<QvObArray*>(rApp.GetFieldData(wFieldId));
    QV_CHECK(pArray != nullptr);
    return *pArray;
}

// The record at the index when it is of that kind, else null.
template <class Record>
Record* RecordAt(QvObArray& rArray, int nIndex)
{
    return dynamic_cast<Record*>(static_cast<QvSoftRec*>(rArray.GetAt(nIndex)));
}
