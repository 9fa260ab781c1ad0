// The resolution of a paste's name and ID conflicts: each conflicting entry
// of the model clipboard asked about in a conflict dialog (or decided by an
// earlier "All"), with a free name and a free ID proposed, the decisions
// written back into the entries.
#pragma once

#include <windows.h>
#include <owl/listimp.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/qvitmsrv.h"
#include "dialogs/basedlg.h"
#include "zelapi.h"

// What a resolution asks of the session about the active application and
// the clip application.
class QvConflictContext {
public:
    virtual ~QvConflictContext() = default;
    // Whether the active application has an item of the media (0 voice,
    // 3 fax) with the ID.
    virtual bool IsItemIdInUse(int nMedia, int nId) = 0;
    // Whether the clip application holds the item: media 0 or 3 by ID (by
    // name when the ID is 0), media -1 both kinds by name.
    virtual bool FindClipItem(int nMedia, int nId, const char* lpszName) = 0;
    // Whether what is clipped came from the active application.
    virtual bool IsClipFromActiveApp() = 0;
};

enum { CONFLICT_MEDIA_VOICE = 0, CONFLICT_MEDIA_FAX = 3 };
enum { CONFLICT_KIND_BLOCK = 1, CONFLICT_KIND_PAGE = 2 };
// A page's name holds 15 characters.
enum { CONFLICT_PAGE_NAME_LIMIT = 15 };
enum { CONFLICT_FIRST_ID = 1, CONFLICT_LAST_ID = 3000 };

// The choice an identical-item dialog remembers for the rest of a run.
enum class QvConflictChoice { None, Skip, Replace, Change };

// The clipboard entries' fields under the names this resolution gives them.
inline int32_t& EntryNewId(TClipInfo& r) { return r.Reserved1; }
inline uint8_t& EntryReplace(TClipInfo& r) { return r.FromOtherPage; }
inline bool IsItemEntry(const TClipInfo& r)
{
    return r.SentenceMedia == CONFLICT_MEDIA_VOICE || r.SentenceMedia == CONFLICT_MEDIA_FAX;
}
inline bool IsPageEntry(const TClipInfo& r)
{
    return r.Kind == CONFLICT_KIND_PAGE && !IsItemEntry(r);
}

class TConflictResolveObj : public QvConflictResolver {
public:
    // Keeps the list's entries (which stay the list's) except items when
    // the clip came from the active application; clears their Use Existing
    // Symbol, Replace and new ID. hOwner owns the dialogs; pOwnList, when
    // given, is the list itself, kept for the object's life.
    TConflictResolveObj(const TIListImp<TClipInfo>& rList, QvConflictContext& rContext, HWND hOwner,
                        std::unique_ptr<TIListImp<TClipInfo>> pOwnList = nullptr);

    int GetCount() const override { return static_cast<int>(m_pClipInfoArray.size()); }
    TClipInfo* GetAt(int nIndex) const override;
    // 1 done, 2 cancelled (the entries decided before keep their decisions).
    int Resolve() override;

    // The rules, against the entries before the current one. A name is
    // looked for as the current entry would take it (a block pasted onto a
    // page other than Main has the page's name in front), on every page.
    bool IsNameFree(const char* lpszName, bool bClipCheck);
    bool IsIdFree(int nMedia, int nId, bool bClipCheck);
    // A name the user typed: free without the clipboard check and valid as
    // a new symbol (and, for blocks, not reserved).
    bool IsTypedNameFree(const TClipInfo& rEntry, const char* lpszName);
    bool IsTypedIdFree(const TClipInfo& rEntry, int nId);
    // The proposals: the entry's new name or ID set, or left empty (-1)
    // when none is free.
    void ProposeName(TClipInfo& rEntry);
    void ProposeId(TClipInfo& rEntry);
    // Whether the target holds the very item the entry names.
    static bool IsIdenticalItem(const TClipInfo& rEntry);

    void SetCurrentIndex(int nIndex) { m_nCurrent = nIndex; }
    int GetCurrentIndex() const { return m_nCurrent; }

private:
    struct Run {
        bool bChangeAll = false;
        bool bAll = false;
        QvConflictChoice remembered = QvConflictChoice::None;
    };
    int ResolveConflict(TClipInfo& rEntry, Run& rRun);
    // The name the current entry takes in the paste under that new name, as
    // the model gives it.
    std::string LandingName(const char* lpszName);
    int ResolveIdentical(TClipInfo& rEntry, Run& rRun);

    std::unique_ptr<TIListImp<TClipInfo>> m_pOwnList;
    std::vector<TClipInfo*> m_pClipInfoArray;  // the list's entries, not owned
    QvConflictContext& m_context;
    HWND m_hOwner;
    int m_nCurrent = 0;
};

// One conflict dialog over one entry: "DIALOG_CONFLICT1" for a name or ID in
// use, "DIALOG_CONFLICT2" for an item the target holds already. Ends with
// IDOK (1) when the entry is decided, IDCANCEL (2) when the paste is given
// up.
class TResolveConflictDlg : public TBaseDialog {
public:
    TResolveConflictDlg(TWindow* pParent, TConflictResolveObj& rResolver, TClipInfo& rEntry, bool bIdentical,
                        bool& rAll, QvConflictChoice& rRemembered);

    bool EvInitDialog(HWND hWndFocus) override;
    void CmOk() override;

private:
    void CmDefaultName();
    void CmNewName();
    void CmSkip();
    void CmReplace();
    void CmChange();
    void CmAll();
    // OK's checks; false leaves the dialog open with its message shown.
    bool CheckOk();
    void Enable(int nId, bool bEnable);
    void SetAllText(const char* lpszText, bool bEnable);
    void ChoiceDisables();
    // The message, the focus on the edit with its text selected.
    void Refuse(UINT nMessage, int nEdit);

    TConflictResolveObj& m_resolver;
    TClipInfo& m_entry;
    bool m_bIdentical;
    bool& m_rAll;
    QvConflictChoice& m_rRemembered;

    DECLARE_RESPONSE_TABLE(TResolveConflictDlg);
};

// The resolver of the model clipboard's conflicts with the current program.
TConflictResolveObj* MakeConflictResolverFor(QvConflictContext& rContext, HWND hOwner);
