// QvResPermItem: the record 22807 of one restriction/permission list an
// application uses, bound to the model program's list symbol (type 21),
// whose data block {list id, count}, number and reference count it keeps in
// step with its fields.
#pragma once

#include <windows.h>

#include "records/qvsoftrec.h"
#include "zelapi.h"

enum {
    RP_LIST_ID = 25378,
    RP_COUNT = 25379,
    RP_NAME = 25380,
    RP_CONNECTED = 25381,
};

class QvResPermItem : public QvSoftRecDataLink {
public:
    // An unbound record: no name, list id, count 0, not connected.
    QvResPermItem();
    // The record of a list symbol of the current program, applied.
    explicit QvResPermItem(ZelHandleType hSymbol);
    ~QvResPermItem() override;

    void ApplyField(WORD wFieldId) override;
    // A record not "Connected" makes its list symbol (count 1); 1 done, 0
    // out of memory or refused by the model.
    int CommitAdd() override;
    // A record not "Connected" deletes its list symbol; 1.
    int CommitRemove() override;

    ZelHandleType GetSymbol() const { return m_hItemSym; }
    long GetListId();
    long GetCount();
    bool IsConnected();

private:
    ZelHandleType m_hItemSym = 0;
};

// "RP" and the list id.
CString ResPermName(long nListId);
