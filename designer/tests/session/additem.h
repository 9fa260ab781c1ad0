// What the item editor's Add does: a new record with the proposed ID in a
// layer over the application's list, then the application record applied.
#pragma once

#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "session/itemrec.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"

// The number of list entries the commit refused; -1 when no record could be
// made. An ID of 0 keeps the proposed one.
inline int AddApplicationItem(QvWinApp& rSession, QvUserApp& rApp, bool bFax, const char* lpszName, int nId = 0,
                              const char* lpszDescription = "", const char* lpszConfirm = "")
{
    const QvItemFields& f = bFax ? kFaxItemFields : kVoiceItemFields;
    QvSoftRec* pNew = bFax ? rSession.CreateFaxItemRecord() : rSession.CreateVoiceItemRecord();
    if (pNew == nullptr)
        return -1;
    QvFieldValue(f.wName, pNew).AssignText(lpszName);
    if (nId != 0)
        QvFieldValue(f.wId, pNew).AssignInt32(nId);
    QvFieldValue(f.wDescription, pNew).AssignText(lpszDescription);
    if (bFax)
        QvFieldValue(f.wConfirm, pNew).AssignText(lpszConfirm);
    {
        QvFieldValue items(bFax ? UA_FAX_ITEMS : UA_VOICE_ITEMS, &rApp);
        QvRecArray work(&items.AsRecArray());
        work.Add(pNew);
        items.AssignRecArray(work);
    }
    const int nBefore = rApp.ItemList(bFax).GetSize();
    rApp.VerifyAndApply();
    return nBefore + 1 - rApp.ItemList(bFax).GetSize();
}
