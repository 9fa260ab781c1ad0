// The records of an application's voice and fax items (22801, 22802), each
// bound to its symbol of the application's program: a new record's commit
// makes the symbol and the item on the server, a removal deletes both, and a
// changed field is written through to the symbol. Also the read-only views of
// a page's voice sentences (22003, 22002, 22001).
#pragma once

#include <windows.h>

#include "records/qvsoftrec.h"
#include "zelapi.h"

// The fields of the voice item record 22801 and the fax item record 22802.
enum {
    VI_NAME = 25300,
    VI_ID = 25301,
    VI_DESCRIPTION = 25302,
    VI_IN_USE = 25303,
    VI_CONNECTED = 25304,
    VI_PASTE_MODE = 25305,
    FI_NAME = 25320,
    FI_ID = 25321,
    FI_DESCRIPTION = 25322,
    FI_CONFIRM_DESCRIPTION = 25323,
    FI_IN_USE = 25324,
    FI_CONNECTED = 25325,
    FI_PASTE_MODE = 25326,
};

// The type-35 symbols' media codes: the first segment's tells the kinds apart.
enum { ITEM_MEDIA_VOICE = 0, ITEM_MEDIA_FAX = 3 };
// The server's record types of an item, and the spoken name's item ID.
enum { MEDIA_VOICE_RECORD = 14, MEDIA_FAX_RECORD = 15, ITEM_SPOKEN_NAME_ID = 9999 };

// What an item record's commit asks of the session: the checks against the
// active application and the server's add and delete, each of which reports
// its own failure. 0 done, -1 failed.
class QvItemRecordSession {
public:
    virtual int IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) = 0;
    virtual int IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) = 0;
    virtual int AddVoiceItem(const char* lpszName, int nId, const char* lpszDescription) = 0;
    virtual int DeleteVoiceItem(const char* lpszName, int nId, const char* lpszDescription) = 0;
    virtual int AddFaxItem(const char* lpszName, int nId, const char* lpszDescription) = 0;
    virtual int DeleteFaxItem(const char* lpszName, int nId, const char* lpszDescription) = 0;
    // How many item fields of the active application's blocks play the
    // item: a new item's count starts there.
    virtual int CountItemUses(BOOL bFax, int nId) = 0;

protected:
    ~QvItemRecordSession() = default;
};

// The name, ID and description fields of one kind of item record.
struct QvItemFields {
    WORD wDefId, wName, wId, wDescription, wConfirm, wInUse, wConnected, wPasteMode;
    UINT nAddFailed, nDeleteFailed;
};
extern const QvItemFields kVoiceItemFields;
extern const QvItemFields kFaxItemFields;

// The common part of the two item records.
class QvServerItem : public QvSoftRecDataLink {
public:
    ~QvServerItem() override;

    void PrepareField(WORD wFieldId) override;
    void ApplyField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    int CommitAdd() override;
    int CommitRemove() override;

    // One block more (bMore) or less uses the item; "In use" follows.
    void AdjustRefCount(BOOL bMore);

    ZelHandleType GetSymbol() const { return m_hItemSym; }
    const QvItemFields& Fields() const { return m_fields; }
    int GetItemId();
    CString GetItemName();
    CString GetItemDescription();

protected:
    QvServerItem(const QvItemFields& fields, QvItemRecordSession& rSession, ZelHandleType hSymbol);

private:
    bool IsFax() const { return m_fields.wConfirm != 0; }
    bool IsYesField(WORD wFieldId);
    // The fields' cached values into storage without the verification: a
    // symbol's values are shown as the model holds them.
    void StoreUnchecked();
    int SymbolRefCount() const;

    const QvItemFields& m_fields;
    QvItemRecordSession& m_session;
    ZelHandleType m_hItemSym = 0;
    long m_bInUse = 0;
};

class QvVoiceItem : public QvServerItem {
public:
    // Bound to the sentence symbol, or (0) a new item's empty record.
    QvVoiceItem(QvItemRecordSession& rSession, ZelHandleType hSymbol = 0);
};

class QvFaxItem : public QvServerItem {
public:
    // A bound symbol with one segment gets its confirmation segment.
    QvFaxItem(QvItemRecordSession& rSession, ZelHandleType hSymbol = 0);
};

// The item record of the server interface from an item's record: the name
// cut to 30 and the description to 100 characters.
struct QvItemRecordFields {
    int nId;
    CString name;
    CString description;
};
QvItemRecordFields ItemRecordFieldsOf(QvSoftRec& rRecord);

class Page;

// The read-only views of a page's voice sentences: a function (22003) lists
// the sentences of its page, a sentence (22002) its segments (22001). Each is
// filled from the model when first prepared and never written back; their
// commits are refused.
class QvUserFunc : public QvSoftRecDataLink {
public:
    explicit QvUserFunc(Page& rPage);
    void PrepareField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    int CommitAdd() override { return 0; }
    int CommitRemove() override { return 0; }

private:
    bool m_bBuilt = false;
};

class QvSentence : public QvSoftRecDataLink {
public:
    explicit QvSentence(ZelHandleType hSentence);
    void PrepareField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    int CommitAdd() override { return 0; }
    int CommitRemove() override { return 0; }

private:
    ZelHandleType m_hSentence;
    bool m_bBuilt = false;
};

class QvSegment : public QvSoftRecDataLink {
public:
    // The segment of that index of the sentence.
    QvSegment(ZelHandleType hSentence, int nIndex);
    int CommitAdd() override { return 0; }
    int CommitRemove() override { return 0; }
};
