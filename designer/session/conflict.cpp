// The paste-conflict resolution: the rules that find a free name and ID, the
// run over the conflicting entries and the two conflict dialogs.
#include "session/conflict.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/conflictids.h"
#include "qvcheck.h"
#include "qvflthnd.h"
#include "reader/qvsdoid.h"
#include "objects/uishell.h"
#include "session/qvwinapp.h"
#include "session/svrrec.h"

namespace {

// The symbol type that IsIdenticalItem requires before it reads a symbol's number and segments as
// those of an item.
enum { VOICE_SENTENCE_TYPE = 35 };
// The message CheckOk shows for a refused block name; items have messages of their own, one for
// voice and one for fax.
enum { BLOCK_NAME_TAKEN = 8124 };
// The new-name rule counts with at most nine trailing digits and stops
// where a counter would no longer fit the model's numbers.
constexpr size_t kCounterDigits = 9;
constexpr unsigned long long kLastCounter = 2147483646ULL;
// ProposeName counts the digits it strips and the letters it cuts together. It gives up once the
// sum has passed this number, so a long name is not cut down to an unrecognisable stub.
constexpr size_t kMostLost = 28;
// What OK reads of the typed name.
constexpr int kTypedNameSize = 140;

// The plain range test holds for negative char values too, which std::isdigit may not be given.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// ---- TConflictResolveObj ----

TConflictResolveObj::TConflictResolveObj(const TIListImp<TClipInfo>& rList, QvConflictContext& rContext, HWND hOwner,
                                         std::unique_ptr<TIListImp<TClipInfo>> pOwnList)
    : m_pOwnList(std::move(pOwnList)), m_context(rContext), m_hOwner(hOwner)
{
    // Items pasted back into the application they came from need nothing.
    bool bFromActive = false;
    // The context is asked once, at the first item entry, and not at all when the list holds
    // nothing but other entries.
    bool bAsked = false;
    for (TIListIteratorImp<TClipInfo> it(rList); it; ++it) {
        TClipInfo* pEntry = it.Current();
        // The answers are reset before the filter below, so an entry that is left out also carries
        // no decision. A new ID of -1 means that none was chosen.
        pEntry->UseExisting = 0;
        EntryNewId(*pEntry) = -1;
        if (IsItemEntry(*pEntry)) {
            // The block flag that shares this byte is the model's.
            EntryReplace(*pEntry) = 0;
            if (!bAsked) {
                bFromActive = m_context.IsClipFromActiveApp();
                bAsked = true;
            }
            // The entry stays in the list but not in the array, so Resolve, GetAt and the "n of m"
            // in the dialog titles pass over it.
            if (bFromActive)
                continue;
        }
        m_pClipInfoArray.push_back(pEntry);
    }
}

// The index counts the entries the constructor kept, not those of the list. The pointer still
// belongs to the list, which must live as long as this object.
TClipInfo* TConflictResolveObj::GetAt(int nIndex) const
{
    QV_CHECK(nIndex >= 0 && nIndex < GetCount());
    return m_pClipInfoArray[static_cast<size_t>(nIndex)];
}

// Gives the full name the current entry would have after the paste if lpszName were its new name.
// It depends on m_nCurrent, which Resolve sets; with no valid current entry the name comes back
// unchanged.
std::string TConflictResolveObj::LandingName(const char* lpszName)
{
    if (m_nCurrent < 0 || m_nCurrent >= GetCount())
        return lpszName;
    // The model answers for the entry it holds, with the name as its new
    // name for the moment.
    TClipInfo& rEntry = *m_pClipInfoArray[static_cast<size_t>(m_nCurrent)];
    // The entry may already hold a proposal, and a mere question must not change it. The whole
    // buffer is therefore saved here and put back after the model's answer.
    char saved[sizeof rEntry.NewName];
    std::memcpy(saved, rEntry.NewName, sizeof saved);
    lstrcpynA(rEntry.NewName, lpszName, sizeof rEntry.NewName);
    char landing[sizeof rEntry.NewName] = {};
    ZelWhatIsNewName(rEntry.Name, landing, sizeof landing);
    std::memcpy(rEntry.NewName, saved, sizeof saved);
    // An entry the model's clipboard does not hold lands under the name as
    // it is.
    const char* pDollar = std::strrchr(landing, '$');
    // The model's answer counts only if its part after the last '$' is the name asked about. For
    // "Menu2", an answer of "Page1$Menu2" is taken, while "Menu" is dropped and "Menu2" itself
    // returned.
    return std::strcmp(pDollar != nullptr ? pDollar + 1 : landing, lpszName) == 0 ? landing : lpszName;
}

// A name is free if neither the model nor an earlier entry's new name has it. With bClipCheck the
// clipped voice and fax items must not have it either; proposals ask for that. The test of an
// entry's own name must not, because a clipped item would find itself.
bool TConflictResolveObj::IsNameFree(const char* lpszName, bool bClipCheck)
{
    // A block of Main is out of sight of the other pages' look-ups, yet it
    // holds its name on every page.
    const std::string landing = LandingName(lpszName);
    if (ZelFindSymbol(landing.c_str()) != 0 || ZelFindPowerBlock(landing.c_str(), 1, 0) != 0)
        return false;
    // Entries before the current one are decided, but their new names are not in the model yet.
    // Without this loop two entries of one paste could be given the same name. An empty new name
    // matches nothing here.
    for (int i = 0; i < m_nCurrent && i < GetCount(); ++i)
        if (std::strcmp(m_pClipInfoArray[static_cast<size_t>(i)]->NewName, lpszName) == 0)
            return false;
    return !(bClipCheck && m_context.FindClipItem(-1, 0, lpszName));
}

// Follows the same pattern as IsNameFree, but per medium: a voice item and a fax item may both
// have ID 12.
bool TConflictResolveObj::IsIdFree(int nMedia, int nId, bool bClipCheck)
{
    // Only items carry IDs.
    if (nMedia != CONFLICT_MEDIA_VOICE && nMedia != CONFLICT_MEDIA_FAX)
        return true;
    if (m_context.IsItemIdInUse(nMedia, nId))
        return false;
    for (int i = 0; i < m_nCurrent && i < GetCount(); ++i) {
        TClipInfo& rBefore = *m_pClipInfoArray[static_cast<size_t>(i)];
        if (rBefore.SentenceMedia == nMedia && EntryNewId(rBefore) == nId)
            return false;
    }
    return !(bClipCheck && m_context.FindClipItem(nMedia, nId, nullptr));
}

// Stricter than the test for proposals in what it asks of the model, yet it leaves the clip out of
// account, so a typed name may equal that of a clipped item.
bool TConflictResolveObj::IsTypedNameFree(const TClipInfo& rEntry, const char* lpszName)
{
    // A typed name is the entry's own part: the model gives it its page.
    if (lpszName == nullptr || lpszName[0] == '\0' || std::strchr(lpszName, '$') != nullptr ||
        (IsPageEntry(rEntry) && std::strlen(lpszName) > CONFLICT_PAGE_NAME_LIMIT))
        return false;
    if (!IsNameFree(lpszName, false) || ZelIsNameInUse(lpszName) != 0)
        return false;
    // The model may know the name only in its page form, so that form is asked about too when it
    // differs from the typed one.
    const std::string landing = LandingName(lpszName);
    if (landing != lpszName && ZelIsNameInUse(landing.c_str()) != 0)
        return false;
    // Reserved block names are refused for block entries alone; items and entries of another kind
    // skip this test.
    return !(rEntry.Kind == CONFLICT_KIND_BLOCK && !IsItemEntry(rEntry) && ZelItsAReservedPB(lpszName));
}

// Both ends of the range are allowed. As with typed names, the clip is not consulted.
bool TConflictResolveObj::IsTypedIdFree(const TClipInfo& rEntry, int nId)
{
    return nId >= CONFLICT_FIRST_ID && nId <= CONFLICT_LAST_ID && IsIdFree(rEntry.SentenceMedia, nId, false);
}

// Counts up from the number at the end of the name until a free one turns up: "Menu9" tries
// "Menu10", then "Menu11"; "Menu" starts at "Menu1"; "Menu007" goes on with "Menu8", as leading
// zeros are lost. If nothing is found, NewName stays empty.
void TConflictResolveObj::ProposeName(TClipInfo& rEntry)
{
    rEntry.NewName[0] = '\0';
    const std::string name = rEntry.Name;
    size_t nDigits = 0;
    while (nDigits < name.size() && IsDigit(name[name.size() - 1 - nDigits]))
        ++nDigits;
    // Digits beyond the last nine stay in the base: "A1234567890" splits into "A1" and 234567890,
    // so the first candidate is "A1234567891". Nine digits plus one always fit the counter.
    const size_t nUsed = nDigits < kCounterDigits ? nDigits : kCounterDigits;
    unsigned long long counter = 1;
    if (nUsed > 0)
        counter = std::strtoull(name.substr(name.size() - nUsed).c_str(), nullptr, 10) + 1;
    std::string base = name.substr(0, name.size() - nUsed);
    size_t lost = nUsed;
    const size_t nLimit = IsPageEntry(rEntry) ? CONFLICT_PAGE_NAME_LIMIT : CONFLICT_NAME_LIMIT;
    for (; counter <= kLastCounter; ++counter) {
        std::string candidate = base + std::to_string(counter);
        // The number is kept whole and the base gives way, one character at a time. The shortened
        // base serves the later counters too, so it shrinks again only when the counter gains a
        // digit.
        while (candidate.size() > nLimit) {
            if (lost > kMostLost || base.empty())
                return;
            base.pop_back();
            ++lost;
            candidate = base + std::to_string(counter);
        }
        if (IsNameFree(candidate.c_str(), true)) {
            lstrcpynA(rEntry.NewName, candidate.c_str(), sizeof rEntry.NewName);
            return;
        }
    }
}

// Takes the lowest free ID of the entry's medium, clipped items included. The new ID stays -1 when
// the whole range is taken.
void TConflictResolveObj::ProposeId(TClipInfo& rEntry)
{
    EntryNewId(rEntry) = -1;
    for (int nId = CONFLICT_FIRST_ID; nId <= CONFLICT_LAST_ID; ++nId) {
        if (IsIdFree(rEntry.SentenceMedia, nId, true)) {
            EntryNewId(rEntry) = nId;
            return;
        }
    }
}

// Tells whether the application already holds this very item: same name, same number, same medium.
// If "Greeting" is voice item 12 on both sides it is identical; if the application's has number
// 13, it is an ordinary conflict and no Skip or Replace is offered.
bool TConflictResolveObj::IsIdenticalItem(const TClipInfo& rEntry)
{
    if (!IsItemEntry(rEntry))
        return false;
    const ZelHandleType hSymbol = ZelFindSymbol(rEntry.Name);
    ZelSymbolState state = {};
    if (hSymbol == 0 || ZelGetSymbolState(hSymbol, &state) != 0 || state.Type != VOICE_SENTENCE_TYPE)
        return false;
    // The medium is read from segment 0, so there must be at least one.
    if (ZelGetVoiceSegmentCount(hSymbol) <= 0)
        return false;
    ZelVoiceSegmentInfo segment = {};
    ZelGetVoiceSegment(hSymbol, 0, &segment);
    return segment.Media == rEntry.SentenceMedia && state.Number == rEntry.SentenceNumber;
}

// Returns 1 when all entries are settled and 2 as soon as a dialog is cancelled. Entries settled
// before the cancel keep their answers, so a caller has to look at the result before it uses them.
int TConflictResolveObj::Resolve()
{
    // Carries the "all" answers from one entry to the next. Ordinary conflicts and identical items
    // have separate flags, so "Change All" in one kind of dialog does not silence the other.
    Run run;
    for (int i = 0; i < GetCount(); ++i) {
        // Must be set before any name or ID test: it marks which entry the model is asked about
        // and which entries count as decided.
        m_nCurrent = i;
        TClipInfo& rEntry = *m_pClipInfoArray[static_cast<size_t>(i)];
        // A block called "End" is not copied and needs no answer. The comparison is exact, case
        // included, and an item of that name goes the normal way.
        if (rEntry.Kind == CONFLICT_KIND_BLOCK && !IsItemEntry(rEntry) && std::strcmp(rEntry.Name, "End") == 0) {
            rEntry.DontCopy = 1;
            continue;
        }
        const int nResult = IsIdenticalItem(rEntry) ? ResolveIdentical(rEntry, run) : ResolveConflict(rEntry, run);
        if (nResult == IDCANCEL)
            return 2;
    }
    return 1;
}

int TConflictResolveObj::ResolveConflict(TClipInfo& rEntry, Run& rRun)
{
    // Name and ID are judged separately, so an item whose name is taken but whose ID is free gets
    // a new name and keeps its number.
    if (!IsNameFree(rEntry.Name, false))
        ProposeName(rEntry);
    if (IsItemEntry(rEntry) && !IsIdFree(rEntry.SentenceMedia, rEntry.SentenceNumber, false))
        ProposeId(rEntry);
    // The proposals made above stand as the answer, which is why they come before this test.
    if (rRun.bChangeAll)
        return IDOK;
    // Declared before the dialog so that it outlives it as its parent.
    TWindow owner(m_hOwner);
    TResolveConflictDlg dialog(m_hOwner != nullptr ? &owner : nullptr, *this, rEntry, false, rRun.bChangeAll,
                               rRun.remembered);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

int TConflictResolveObj::ResolveIdentical(TClipInfo& rEntry, Run& rRun)
{
    if (rRun.bAll) {
        switch (rRun.remembered) {
        case QvConflictChoice::Skip: rEntry.UseExisting = 1; break;
        case QvConflictChoice::Replace: EntryReplace(rEntry) = 1; break;
        default:
            // Change cannot reuse an earlier answer as Skip and Replace can: each item needs a
            // name and ID of its own, found against those already given out.
            ProposeName(rEntry);
            ProposeId(rEntry);
            break;
        }
        return IDOK;
    }
    // No test is needed first, since an identical item has both its name and its ID taken. If the
    // user picks Skip or Replace, CheckOk clears these proposals again.
    ProposeName(rEntry);
    ProposeId(rEntry);
    TWindow owner(m_hOwner);
    TResolveConflictDlg dialog(m_hOwner != nullptr ? &owner : nullptr, *this, rEntry, true, rRun.bAll,
                               rRun.remembered);
    return dialog.Execute() == IDOK ? IDOK : IDCANCEL;
}

TConflictResolveObj* MakeConflictResolverFor(QvConflictContext& rContext, HWND hOwner)
{
    auto pList = std::make_unique<TIListImp<TClipInfo>>();
    ZelGetAllNameConflicts(pList.get());
    // The reference is taken before the call because the same call moves pList away, and the order
    // in which arguments are evaluated is not fixed. The list itself stays where it is, so the
    // reference remains good while the resolver owns it.
    const TIListImp<TClipInfo>& rList = *pList;
    return new TConflictResolveObj(rList, rContext, hOwner, std::move(pList));
}

// ---- TResolveConflictDlg ----

DEFINE_RESPONSE_TABLE1(TResolveConflictDlg, TBaseDialog)
    EV_BN_CLICKED(IDC_CONFLICT_DEFAULT, CmDefaultName),
    EV_BN_CLICKED(IDC_CONFLICT_NEW, CmNewName),
    EV_BN_CLICKED(IDC_CONFLICT_SKIP, CmSkip),
    EV_BN_CLICKED(IDC_CONFLICT_REPLACE, CmReplace),
    EV_BN_CLICKED(IDC_CONFLICT_CHANGE, CmChange),
    EV_COMMAND(IDC_CONFLICT_ALL, CmAll),
END_RESPONSE_TABLE;

// The entry, rAll and rRemembered are references into the resolver's run. What the user chooses is
// written straight there and is still known when the next dialog opens.
TResolveConflictDlg::TResolveConflictDlg(TWindow* pParent, TConflictResolveObj& rResolver, TClipInfo& rEntry,
                                         bool bIdentical, bool& rAll, QvConflictChoice& rRemembered)
    : TBaseDialog(pParent, bIdentical ? IDD_CONFLICT2 : IDD_CONFLICT1),
      m_resolver(rResolver),
      m_entry(rEntry),
      m_bIdentical(bIdentical),
      m_rAll(rAll),
      m_rRemembered(rRemembered)
{
    if (m_bIdentical)
        SetHelpTopic("Idential Item Conflict");
    else
        SetHelpTopic(IsItemEntry(rEntry) ? "Item Conflict" : "Block Conflict");
}

bool TResolveConflictDlg::EvInitDialog(HWND hWndFocus)
{
    const bool result = TBaseDialog::EvInitDialog(hWndFocus);
    // Centred on the desktop.
    RECT rect;
    if (::GetWindowRect(HWindow, &rect)) {
        const int w = rect.right - rect.left;
        const int h = rect.bottom - rect.top;
        ::SetWindowPos(HWindow, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                       (::GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    const bool bItem = IsItemEntry(m_entry);
    const bool bFax = m_entry.SentenceMedia == CONFLICT_MEDIA_FAX;
    char text[400];
    // The count covers all entries in the array, also those settled without a dialog, so the
    // number may jump from 1 to 3.
    const int nNumber = m_resolver.GetCurrentIndex() + 1;
    const int nCount = m_resolver.GetCount();
    if (bItem)
        std::snprintf(text, sizeof text, bFax ? "Fax item conflict (%d of %d)" : "Voice item conflict (%d of %d)",
                      nNumber, nCount);
    else
        std::snprintf(text, sizeof text, "Block Name conflict (%d of %d)", nNumber, nCount);
    ::SetWindowTextA(HWindow, text);
    if (bItem)
        std::snprintf(text, sizeof text,
                      bFax ? "The application already contains a fax item called '%s' or with ID '%d'"
                           : "The application already contains a voice item called '%s' or with ID '%d'",
                      m_entry.Name, static_cast<int>(m_entry.SentenceNumber));
    else
        std::snprintf(text, sizeof text, "The application already contains a block called '%s'", m_entry.Name);
    ::SetDlgItemTextA(HWindow, IDC_CONFLICT_MESSAGE, text);
    if (!m_bIdentical)
        ::SetDlgItemTextA(HWindow, IDC_CONFLICT_QUESTION,
                          bItem ? "Would you like to change the name and/or ID of the item being pasted?"
                                : "Would you like to change the name of the block being pasted?");
    // Page entries get the same limit here; their own limit is checked in IsTypedNameFree when OK
    // is pressed.
    for (int nId : {IDC_CONFLICT_PROPOSED_NAME, IDC_CONFLICT_NEW_NAME})
        ::SendDlgItemMessageA(HWindow, nId, EM_LIMITTEXT, CONFLICT_NAME_LIMIT, 0);
    for (int nId : {IDC_CONFLICT_PROPOSED_ID, IDC_CONFLICT_NEW_ID})
        ::SendDlgItemMessageA(HWindow, nId, EM_LIMITTEXT, CONFLICT_ID_LIMIT, 0);

    ::CheckRadioButton(HWindow, IDC_CONFLICT_DEFAULT, IDC_CONFLICT_NEW, IDC_CONFLICT_DEFAULT);
    Enable(IDC_CONFLICT_NEW_NAME, false);
    ::SetDlgItemTextA(HWindow, IDC_CONFLICT_PROPOSED_NAME, m_entry.NewName[0] != '\0' ? m_entry.NewName : m_entry.Name);
    // Blocks have no ID, and the identical-item choices below never apply to them, so the set-up
    // ends here.
    if (!bItem) {
        for (int nId : {IDC_CONFLICT_PROPOSED_ID_LABEL, IDC_CONFLICT_PROPOSED_ID, IDC_CONFLICT_NEW_ID_LABEL,
                        IDC_CONFLICT_NEW_ID})
            ::ShowWindow(::GetDlgItem(HWindow, nId), SW_HIDE);
        return result;
    }
    // Without a proposed ID the item keeps its number, and that is what is shown.
    const int nShownId = EntryNewId(m_entry) != -1 ? EntryNewId(m_entry) : m_entry.SentenceNumber;
    ::SetDlgItemInt(HWindow, IDC_CONFLICT_PROPOSED_ID, static_cast<UINT>(nShownId), TRUE);
    if (!m_bIdentical) {
        Enable(IDC_CONFLICT_NEW_ID, false);
        SetAllText("Change All", true);
        return result;
    }
    // The identical-item dialog opens with the choice its run remembers,
    // since that is what OK will do.
    switch (m_rRemembered) {
    case QvConflictChoice::Skip:
        CmSkip();
        break;
    case QvConflictChoice::Replace:
        CmReplace();
        break;
    default:
        ::CheckRadioButton(HWindow, IDC_CONFLICT_SKIP, IDC_CONFLICT_CHANGE, IDC_CONFLICT_CHANGE);
        // The entry's two flags need no change here, as the constructor of the resolver cleared
        // them.
        for (int nId : {IDC_CONFLICT_DEFAULT, IDC_CONFLICT_NEW, IDC_CONFLICT_PROPOSED_NAME,
                        IDC_CONFLICT_PROPOSED_ID_LABEL, IDC_CONFLICT_PROPOSED_ID, IDC_CONFLICT_NEW_ID_LABEL})
            Enable(nId, true);
        Enable(IDC_CONFLICT_NEW_NAME, false);
        Enable(IDC_CONFLICT_NEW_ID, false);
        SetAllText("Change All", true);
        break;
    }
    return result;
}

void TResolveConflictDlg::Enable(int nId, bool bEnable)
{
    ::EnableWindow(::GetDlgItem(HWindow, nId), bEnable ? TRUE : FALSE);
}

void TResolveConflictDlg::SetAllText(const char* lpszText, bool bEnable)
{
    ::SetDlgItemTextA(HWindow, IDC_CONFLICT_ALL, lpszText);
    Enable(IDC_CONFLICT_ALL, bEnable);
}

// The radio buttons of a pair or trio are not neighbours in the tab order,
// so each click checks its own and clears the others itself.
void TResolveConflictDlg::CmDefaultName()
{
    ::CheckRadioButton(HWindow, IDC_CONFLICT_DEFAULT, IDC_CONFLICT_NEW, IDC_CONFLICT_DEFAULT);
    Enable(IDC_CONFLICT_NEW_NAME, false);
    Enable(IDC_CONFLICT_NEW_ID, false);
    Enable(IDC_CONFLICT_ALL, true);
}

void TResolveConflictDlg::CmNewName()
{
    ::CheckRadioButton(HWindow, IDC_CONFLICT_DEFAULT, IDC_CONFLICT_NEW, IDC_CONFLICT_NEW);
    Enable(IDC_CONFLICT_NEW_NAME, true);
    Enable(IDC_CONFLICT_NEW_ID, true);
    ::SetFocus(::GetDlgItem(HWindow, IDC_CONFLICT_NEW_NAME));
    // A typed name can serve just one entry, so there is nothing to apply to all.
    Enable(IDC_CONFLICT_ALL, false);
}

void TResolveConflictDlg::ChoiceDisables()
{
    for (int nId : {IDC_CONFLICT_DEFAULT, IDC_CONFLICT_NEW, IDC_CONFLICT_PROPOSED_NAME, IDC_CONFLICT_NEW_NAME,
                    IDC_CONFLICT_PROPOSED_ID, IDC_CONFLICT_NEW_ID, IDC_CONFLICT_PROPOSED_ID_LABEL,
                    IDC_CONFLICT_NEW_ID_LABEL})
        Enable(nId, false);
}

void TResolveConflictDlg::CmSkip()
{
    ::CheckRadioButton(HWindow, IDC_CONFLICT_SKIP, IDC_CONFLICT_CHANGE, IDC_CONFLICT_SKIP);
    ChoiceDisables();
    SetAllText("Skip All", true);
    m_rRemembered = QvConflictChoice::Skip;
    // The decision goes into the entry at the click, not at OK. The two flags exclude each other,
    // so CmSkip, CmReplace and CmChange each set both.
    m_entry.UseExisting = 1;
    EntryReplace(m_entry) = 0;
}

void TResolveConflictDlg::CmReplace()
{
    ::CheckRadioButton(HWindow, IDC_CONFLICT_SKIP, IDC_CONFLICT_CHANGE, IDC_CONFLICT_REPLACE);
    ChoiceDisables();
    SetAllText("Replace All", true);
    m_rRemembered = QvConflictChoice::Replace;
    EntryReplace(m_entry) = 1;
    m_entry.UseExisting = 0;
}

void TResolveConflictDlg::CmChange()
{
    ::CheckRadioButton(HWindow, IDC_CONFLICT_SKIP, IDC_CONFLICT_CHANGE, IDC_CONFLICT_CHANGE);
    for (int nId : {IDC_CONFLICT_DEFAULT, IDC_CONFLICT_NEW, IDC_CONFLICT_PROPOSED_NAME, IDC_CONFLICT_NEW_NAME,
                    IDC_CONFLICT_PROPOSED_ID, IDC_CONFLICT_NEW_ID, IDC_CONFLICT_PROPOSED_ID_LABEL,
                    IDC_CONFLICT_NEW_ID_LABEL})
        Enable(nId, true);
    SetAllText("Change All", true);
    // Everything was enabled above; the handler of the checked button now turns off what does not
    // fit it, such as the edit fields under the default name or the "all" button under a new one.
    if (::IsDlgButtonChecked(HWindow, IDC_CONFLICT_NEW) == BST_CHECKED)
        CmNewName();
    else
        CmDefaultName();
    m_rRemembered = QvConflictChoice::Change;
    EntryReplace(m_entry) = 0;
    m_entry.UseExisting = 0;
}

// Puts the user back in the refused field with its text selected, so that typing replaces it. The
// dialog stays open because CheckOk returns false afterwards.
void TResolveConflictDlg::Refuse(UINT nMessage, int nEdit)
{
    SessionMessage(nMessage, QV_SEV_EXCLAMATION, QV_BTN_OK);
    const HWND hEdit = ::GetDlgItem(HWindow, nEdit);
    ::SetFocus(hEdit);
    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
}

// Brings the entry to its final state and returns true, or shows why not and returns false. CmOk
// and CmAll both go through it before they close the dialog.
bool TResolveConflictDlg::CheckOk()
{
    // A skipped or replacing item keeps its own name and ID.
    if (m_bIdentical && (::IsDlgButtonChecked(HWindow, IDC_CONFLICT_SKIP) == BST_CHECKED ||
                         ::IsDlgButtonChecked(HWindow, IDC_CONFLICT_REPLACE) == BST_CHECKED)) {
        // Proposals left in place would count as given out in IsNameFree and IsIdFree and block
        // them for later entries.
        m_entry.NewName[0] = '\0';
        EntryNewId(m_entry) = -1;
        return true;
    }
    // The proposal is in the entry already, so nothing has to be read or checked.
    if (::IsDlgButtonChecked(HWindow, IDC_CONFLICT_DEFAULT) == BST_CHECKED)
        return true;
    const bool bItem = IsItemEntry(m_entry);
    const bool bFax = m_entry.SentenceMedia == CONFLICT_MEDIA_FAX;
    char name[kTypedNameSize] = {};
    ::GetDlgItemTextA(HWindow, IDC_CONFLICT_NEW_NAME, name, sizeof name);
    if (!m_resolver.IsTypedNameFree(m_entry, name)) {
        Refuse(!bItem ? BLOCK_NAME_TAKEN : bFax ? IDS_SDO_FAXNAMETAKEN : IDS_SDO_VOICENAMETAKEN,
               IDC_CONFLICT_NEW_NAME);
        return false;
    }
    if (!bItem) {
        lstrcpynA(m_entry.NewName, name, sizeof m_entry.NewName);
        return true;
    }
    char idText[CONFLICT_ID_LIMIT + 1] = {};
    ::GetDlgItemTextA(HWindow, IDC_CONFLICT_NEW_ID, idText, sizeof idText);
    char* pEnd = nullptr;
    const long nId = std::strtol(idText, &pEnd, 10);
    // The whole text must be a number: an empty field stops at idText, and "12a" stops at the 'a';
    // both are refused like an ID that is taken.
    if (pEnd == idText || *pEnd != '\0' || !m_resolver.IsTypedIdFree(m_entry, static_cast<int>(nId))) {
        Refuse(bFax ? IDS_SDO_FAXIDTAKEN : IDS_SDO_VOICEIDTAKEN, IDC_CONFLICT_NEW_ID);
        return false;
    }
    // Name and ID are stored together once both have passed. A refused ID thus leaves the proposal
    // intact, and the user can still go back to it.
    lstrcpynA(m_entry.NewName, name, sizeof m_entry.NewName);
    EntryNewId(m_entry) = static_cast<int>(nId);
    return true;
}

void TResolveConflictDlg::CmOk()
{
    if (CheckOk())
        TBaseDialog::CmOk();
}

void TResolveConflictDlg::CmAll()
{
    if (!CheckOk())
        return;
    // Set after the check, so a refused entry does not switch the rest of the run to automatic.
    // The flag belongs to the kind of conflict this dialog was opened for.
    m_rAll = true;
    TBaseDialog::CmOk();
}

// ---- the session's part ----

QvConflictResolver* QvWinApp::MakeConflictResolver()
{
    // The session itself is the context that answers the resolver's questions about the clip and
    // the IDs in use. The resolver is created with new and handed to the caller.
    return MakeConflictResolverFor(*this, m_shell.Get<HelperShellServices>().GetFrameWindow());
}

bool QvWinApp::IsItemIdInUse(int nMedia, int nId)
{
    // Whatever is not fax is looked up as voice; IsIdFree lets no other medium through to here.
    return nMedia == CONFLICT_MEDIA_FAX ? IsFaxItemIdInUse(nId) : IsVoiceItemIdInUse(nId);
}
