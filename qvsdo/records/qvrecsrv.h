// QvRecordServices: what the soft records ask of the designer's session: the
// data-linked records of the record factory, the session's state that a
// verification reads, and the dialogs and sheets that edit a record.
#pragma once

#include <windows.h>

class QvSoftRec;
class QvSoftRecDataLink;

class QvRecordServices {
public:
    virtual ~QvRecordServices() = default;
    // Whether the designer runs without a server session.
    virtual bool IsOffline() = 0;
    // The server's minimum telset password length; 0 when the query fails.
    virtual int GetMinPasswordLength() = 0;
    // The data-linked records (application, voice item and fax item without
    // a symbol, restriction/permission list), owned by the caller; null when
    // none could be made.
    virtual QvSoftRecDataLink* MakeUserApp(const char* lpszName) = 0;
    virtual QvSoftRecDataLink* MakeVoiceItem() = 0;
    virtual QvSoftRecDataLink* MakeFaxItem() = 0;
    virtual QvSoftRecDataLink* MakeResPermItem() = 0;
    // QvSoftRec::EditInDialog and EditInPropertySheet: the framework's soft
    // dialog and sheet run them (QvEditInDialog, QvEditInPropertySheet).
    virtual int EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId) = 0;
    virtual int EditInPropertySheet(QvSoftRec& rRecord) = 0;
};
