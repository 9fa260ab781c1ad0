// QvRecordServices: what the soft records ask of the designer's session: the
// data-linked records of the record factory, and the session's state that a
// verification reads.
#pragma once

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
};
