// The used-list record and its list symbol: the record's fields are written
// through to the symbol, and its commit makes or deletes the symbol.
#include "session/resperm.h"

#include <cstdio>

#include "qvcheck.h"
#include "records/qvfield.h"

namespace {

const int kResPermType = 21;

}  // namespace

CString ResPermName(long nListId)
{
    // The longest result is "RP-2147483648", 13 characters with its end, as a Windows long has 32
    // bits, so 24 bytes hold it.
    char name[24];
    std::snprintf(name, sizeof name, "RP%ld", nListId);
    return CString(name);
}

QvResPermItem::QvResPermItem() : QvSoftRecDataLink(22807)
{
    // The four fields are given values before VerifyAndApply, and m_hItemSym is still 0, so
    // ApplyField writes to no symbol here.
    QvFieldValue(RP_NAME, this).AssignText("");
    QvFieldValue(RP_LIST_ID, this).AssignInt32(0);
    QvFieldValue(RP_COUNT, this).AssignInt32(0);
    QvFieldValue(RP_CONNECTED, this).AssignText("No");
    VerifyAndApply();
}

QvResPermItem::QvResPermItem(ZelHandleType hSymbol) : QvSoftRecDataLink(22807)
{
    ZelResPermInfo info{};
    ZelGetResPermSymbol(hSymbol, &info);
    QvFieldValue(RP_NAME, this).AssignText(ZelGetSymbolName(hSymbol));
    QvFieldValue(RP_LIST_ID, this).AssignInt32(info.ListId);
    QvFieldValue(RP_COUNT, this).AssignInt32(info.Count);
    QvFieldValue(RP_CONNECTED, this).AssignText("No");
    // Applied before the symbol is bound: the values came from it.
    VerifyAndApply();
    m_hItemSym = hSymbol;
}

// Destroying the record does not delete its symbol; that takes CommitRemove.
QvResPermItem::~QvResPermItem() = default;

long QvResPermItem::GetListId()
{
    return QvFieldValue(RP_LIST_ID, this).AsInt32();
}

long QvResPermItem::GetCount()
{
    return QvFieldValue(RP_COUNT, this).AsInt32();
}

bool QvResPermItem::IsConnected()
{
    // Any text but an exact "No" counts as connected, the empty text included.
    return QvFieldValue(RP_CONNECTED, this).AsText().Compare("No") != 0;
}

void QvResPermItem::ApplyField(WORD wFieldId)
{
    QV_CHECK(wFieldId >= RP_LIST_ID && wFieldId <= RP_CONNECTED);
    QvSoftRecDataLink::ApplyField(wFieldId);
    // Without a symbol the change stays in the fields, where CommitAdd later finds the list id.
    if (m_hItemSym == 0)
        return;
    ZelResPermInfo info{};
    // The block is read, changed and written back whole, so the members not touched here keep
    // their values.
    if (ZelGetResPermSymbol(m_hItemSym, &info) != 0)
        return;
    switch (wFieldId) {
    case RP_LIST_ID:
        if (info.HasData) {
            info.ListId = GetListId();
            // Number takes the low 16 bits while ListId keeps the full value: 70000 is stored as
            // ListId 70000 and Number 4464.
            info.Number = static_cast<int16_t>(info.ListId);
        }
        break;
    case RP_COUNT:
        info.Count = GetCount();
        info.RefCnt = static_cast<int16_t>(info.Count);
        break;
    default:
        // The name follows the list id and is given when the symbol is made:
        // renaming a symbol in place would break the model's order of names.
        return;
    }
    ZelSetResPermSymbol(m_hItemSym, &info);
}

int QvResPermItem::CommitAdd()
{
    if (m_hItemSym != 0) {
        QV_CHECK(!"a used list bound twice");
        return 0;
    }
    // A connected record counts as committed without a symbol, so m_hItemSym stays 0.
    if (IsConnected())
        return 1;
    const long nListId = GetListId();
    // The block starts with a count of 1, whatever RP_COUNT holds.
    const int32_t data[2] = {static_cast<int32_t>(nListId), 1};
    ZelHandleType hSymbol = 0;
    const CString name = QvFieldValue(RP_NAME, this).AsText();
    if (!ZelAddSymbol(hSymbol, name, kResPermType, 1, static_cast<int>(static_cast<int16_t>(nListId)), 1, 0, data))
        return 0;
    // Bound after the add has succeeded, so a refused add leaves the record unbound and the commit
    // can be tried again.
    m_hItemSym = hSymbol;
    ZelResPermInfo info{};
    if (ZelGetResPermSymbol(hSymbol, &info) == 0) {
        info.RefCnt = 1;
        ZelSetResPermSymbol(hSymbol, &info);
    }
    return 1;
}

int QvResPermItem::CommitRemove()
{
    if (m_hItemSym == 0) {
        QV_CHECK(!"a used list without its symbol removed");
        return 0;
    }
    if (IsConnected())
        return 1;
    ZelResPermInfo info{};
    if (ZelGetResPermSymbol(m_hItemSym, &info) == 0) {
        info.RefCnt = 0;
        ZelSetResPermSymbol(m_hItemSym, &info);
    }
    // The symbol is deleted by name and type, and the name is read through the handle, so the
    // handle is cleared afterwards.
    ZelDeleteSymbol(ZelGetSymbolName(m_hItemSym), kResPermType);
    m_hItemSym = 0;
    return 1;
}
