// QvItemServices: what the voice and fax item group controls ask of the
// designer's session: the active application's items, their names and IDs,
// and the clip they are copied into and pasted from. QvConflictResolver: the
// session's resolution of a paste's name conflicts.
#pragma once

#include <windows.h>

class QvSoftRec;
struct TClipInfo;

// The choices of a paste whose names conflict with the current program's:
// made by the session, asked by the item editors.
class QvConflictResolver {
public:
    virtual ~QvConflictResolver() = default;
    // The entries that conflict.
    virtual int GetCount() const = 0;
    // The entry at nIndex, 0 <= nIndex < GetCount().
    virtual TClipInfo* GetAt(int nIndex) const = 0;
    // Asks the user about every entry: 1 done, 2 cancelled.
    virtual int Resolve() = 0;
};

class QvItemServices {
public:
    virtual ~QvItemServices() = default;
    // The record of the application in the active page window (definition
    // 22004); null when none is active. It tells nothing: a service that
    // needs an application shows its own message.
    virtual QvSoftRec* GetActiveUserApp() = 0;
    // A new item record (22801, 22802) with the lowest ID the active
    // application's items do not use; owned by the caller, null when none
    // could be made.
    virtual QvSoftRec* CreateVoiceItemRecord() = 0;
    virtual QvSoftRec* CreateFaxItemRecord() = 0;
    // 1 when both are free: the name as a model symbol, the ID among the
    // active application's items; the flags say which is.
    virtual int IsVoiceItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) = 0;
    virtual int IsVoiceItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) = 0;
    virtual int IsFaxItemFree(const char* lpszName, int nId, BOOL& rNameFree, BOOL& rIdFree) = 0;
    virtual int IsFaxItemRecordFree(QvSoftRec* pItem, BOOL& rNameFree, BOOL& rIdFree) = 0;
    // Copies an item into the clip application; bFirst empties the clip
    // first, bResetInUse stores the copy as not in use.
    virtual int CopyVoiceItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) = 0;
    virtual int CopyFaxItem(QvSoftRec* pItem, BOOL bFirst, BOOL bResetInUse) = 0;
    // Pastes the clipped items into the active application as the
    // resolver's choices say; -1 when no such items are clipped.
    virtual int PasteVoiceItems(QvConflictResolver* pResolver) = 0;
    virtual int PasteFaxItems(QvConflictResolver* pResolver) = 0;
    // How many item fields of the active application's blocks play the
    // item, read from the blocks (0 without an application).
    virtual int CountItemUses(BOOL bFax, int nId) = 0;
    // What the clip holds.
    virtual bool IsBlockClipEmpty() = 0;
    virtual bool IsVoiceClipEmpty() = 0;
    virtual bool IsFaxClipEmpty() = 0;
    virtual bool IsClipFromActiveApp() = 0;
    // The resolver of a paste over the name conflicts between the clip and
    // the current program; owned by the caller, null when none could be made.
    virtual QvConflictResolver* MakeConflictResolver() = 0;
};
