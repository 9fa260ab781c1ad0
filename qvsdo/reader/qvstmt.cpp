/*
 * Reads the word stream of a soft definition into a tree of statements and sections, and refuses
 * tokens that do not belong where they stand. A block reads its header up to SD_BEGIN and its body
 * up to SD_END: a token passes the block's check, the factory makes the object, a list takes it
 * over, and the object then reads its own words. All of them share one QvResNav, and a Read ends
 * with the last word it took as the current token, so the caller's Next gives the token that
 * follows. A COND keeps its statements in branch holders that obey the surrounding section.
 */
#include "reader/qvstmt.h"

#include <memory>
#include <new>

#include "qvcheck.h"
#include "qvx.h"
#include "reader/qvresnav.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"


// ---------------------------------------------------------------- QvStatement

QvStatement::QvStatement(int nFixed) : m_pParams(SdoMake<QvWordArray>(IDS_SDO_NEWWORDARRAY, __LINE__)), m_nFixed(nFixed)
{
}

QvStatement::~QvStatement() = default;

void QvStatement::Validate()
{
    QV_CHECK(0);
}

int QvStatement::GetNbOptParams()
{
    QV_CHECK(0);
    return 0;
}

int QvStatement::GetOptPosByStyle(WORD)
{
    QV_CHECK(0);
    return 0;
}

// The reader must stand on the statement's token. A REACTION, for example, has three fixed words;
// when the second is 1127 one optional word follows and five words are stored, otherwise four.
void QvStatement::Read(QvResNav& rNav)
{
    m_pParams->Add(rNav.GetCurrentToken());
    for (int i = 0; i < m_nFixed; ++i)
        m_pParams->Add(rNav.Next());
    // Asked after the fixed words are stored, because the overrides look at GetParam and the style
    // word to find the count.
    int nOpt = GetNbOptParams();
    for (int i = 0; i < nOpt; ++i)
        m_pParams->Add(rNav.Next());
}

// Refuses a zero first fixed word. The overrides of GetNbOptParams that call this make the check
// part of Read, right after the fixed words.
void QvStatement::CheckFirstParam() const
{
    QV_CHECK(GetParam(0)!=0);
}

WORD QvStatement::GetType() const
{
    return m_pParams->GetAt(0);
}

// Fixed words count from 0 and sit one place later in the array, behind the token. In a FIELD with
// three fixed words, GetParam(2) is word 3 and GetOptParam(0) is word 4.
WORD QvStatement::GetParam(int i) const
{
    QV_CHECK(i>=0&&i<m_nFixed);
    return m_pParams->GetAt(i + 1);
}

// The style word is the last fixed word. A statement with no fixed words has none: the index
// becomes -1 and GetParam's check refuses it.
WORD QvStatement::GetStyle() const
{
    return GetParam(m_nFixed - 1);
}

// The caller must know from the kind or the style bits that the optional word is there; the check
// covers the lower bound.
WORD QvStatement::GetOptParam(int i) const
{
    QV_CHECK(i>=0);
    return m_pParams->GetAt(m_nFixed + 1 + i);
}

WORD QvStatement::GetOptParamByStyle(WORD wBit)
{
    return GetOptParam(GetOptPosByStyle(wBit));
}

void QvStatement::SetType(WORD w)
{
    m_pParams->InsertAt(0, w);
}

// This inserts and does not overwrite: a second call for the same index pushes the earlier word
// and all behind it up one place.
void QvStatement::SetParam(int i, WORD w)
{
    QV_CHECK(i>=0&&i<m_nFixed);
    m_pParams->InsertAt(i + 1, w);
}

void QvStatement::SetStyle(WORD w)
{
    SetParam(m_nFixed - 1, w);
}

void QvStatement::SetOptParam(int i, WORD w)
{
    QV_CHECK(i>=0);
    m_pParams->InsertAt(m_nFixed + 1 + i, w);
}

// The position may depend on which style bits are set, so the token and the fixed words, style
// included, must be in place first.
void QvStatement::SetOptParamByStyle(WORD wBit, WORD w)
{
    SetOptParam(GetOptPosByStyle(wBit), w);
}

// Compares a prefix, so the order of the two matters: words 1, 2 equal words 1, 2, 3, but not the
// other way round. Statements inside a block or a COND branch are not compared.
BOOL QvStatement::IsEqual(const QvStatement& rOther) const
{
    int n = m_pParams->GetSize();
    if (rOther.m_pParams->GetSize() < n)
        return FALSE;
    for (int i = 0; i < n; ++i)
        if (m_pParams->GetAt(i) != rOther.m_pParams->GetAt(i))
            return FALSE;
    return TRUE;
}

// ------------------------------------------------------- QvMultiLineStatement

QvMultiLineStatement::QvMultiLineStatement(int nFixed, bool bHasFirstLine)
    : QvStatement(nFixed), m_bHasFirstLine(bHasFirstLine)
{
}

QvMultiLineStatement::~QvMultiLineStatement() = default;

void QvMultiLineStatement::Validate()
{
    QV_CHECK(0);
}

// List types 1 to 5 map to slots 0 to 4. A slot stays null until AddStatement first puts something
// in it.
QvStatementArray* QvMultiLineStatement::List(int nListType) const
{
    QV_CHECK(nListType>=1&&nListType<=5);
    return m_pLists[nListType - 1].get();
}

// The returned pointer is borrowed from the list. Extensions and body statements exclude each
// other: once one of these lists exists, adding to the other fails the check.
QvStatement* QvMultiLineStatement::AddStatement(int nListType, std::unique_ptr<QvStatement> pStatement)
{
    QV_CHECK(pStatement!=nullptr);
    if (nListType == QV_LIST_EXTENSIONS)
        QV_CHECK(List(QV_LIST_BODY)==nullptr);
    if (nListType == QV_LIST_BODY)
        QV_CHECK(List(QV_LIST_EXTENSIONS)==nullptr);
    std::unique_ptr<QvStatementArray>& rList = m_pLists[nListType - 1];
    if (!rList)
        rList = SdoMake<QvStatementArray>(IDS_SDO_NEWSTATEMENTARRAY, __LINE__);
    // Growing the array can run out of memory too. Turning that into QvXMem gives callers the same
    // exception as a failed SdoMake; Adopt has by then deleted the statement.
    try {
        return rList->Adopt(std::move(pStatement));
    } catch (const std::bad_alloc&) {
        throw QvXMem(IDS_SDO_NEWSTATEMENTARRAY, __FILE__, __LINE__);
    }
}

void QvMultiLineStatement::Read(QvResNav& rNav)
{
    // Sections skip this step because their constructor has already stored the token. ReadHeader
    // begins with Next, so for them the reader must still stand on the section token.
    if (m_bHasFirstLine)
        QvStatement::Read(rNav);
    ReadHeader(rNav);
    // The header loop also stops at word 0, the end of the resource; this check tells that apart
    // from a proper opening word.
    QV_CHECK(rNav.GetCurrentToken()==SD_BEGIN);
    ReadBody(rNav);
}

void QvMultiLineStatement::ReadHeader(QvResNav& rNav)
{
    for (WORD w = rNav.Next(); w != 0 && w != SD_BEGIN; w = rNav.Next()) {
        CheckHeaderToken(w);
        AddNew(w, QV_LIST_HEADER, rNav);
    }
}

// Validate runs at the closing word, and AddNew calls it again on a nested block once Read
// returns. An override must therefore give the same answer when run twice.
void QvMultiLineStatement::ReadBody(QvResNav& rNav)
{
    for (WORD w = rNav.Next(); w != 0; w = rNav.Next()) {
        if (w == SD_END) {
            Validate();
            return;
        }
        CheckBodyToken(w);
        AddNew(w, QV_LIST_BODY, rNav);
    }
    // The resource ended inside the block.
    QV_CHECK(rNav.GetCurrentToken()==SD_END);
}

// Does not check the token itself; the caller must have put it to the header or body rule before.
void QvMultiLineStatement::AddNew(WORD wToken, int nListType, QvResNav& rNav)
{
    std::unique_ptr<QvStatement> pNew = QvCreateStatement(wToken);
    // The owner has to be set before Read, since the COND needs it to check and file its branch
    // statements. A COND inside a branch gets the holder's owner, so at any depth the rule is that
    // of the enclosing section.
    if (wToken == SD_COND)
        static_cast<QvCondStatement*>(pNew.get())->SetOwner(m_pOwner);
    // An extension goes to the body list even when it is met in the header.
    int nList = (wToken != SD_EXTENSION && nListType == QV_LIST_HEADER) ? QV_LIST_HEADER : QV_LIST_BODY;
    // The list owns the statement before it is read, so an exception during the read leaves it to
    // be deleted with the tree.
    QvStatement* p = AddStatement(nList, std::move(pNew));
    p->Read(rNav);
    p->Validate();
}

void QvMultiLineStatement::CheckHeaderToken(WORD)
{
    QV_CHECK(0);
}

void QvMultiLineStatement::CheckBodyToken(WORD)
{
    QV_CHECK(0);
}

int QvMultiLineStatement::GetNbStatements(int nListType) const
{
    QvStatementArray* pList = List(nListType);
    return pList ? pList->GetSize() : 0;
}

QvStatement* QvMultiLineStatement::GetStatement(int nListType, int i) const
{
    QvStatementArray* pList = List(nListType);
    QV_CHECK(pList!=nullptr);
    return pList->GetStatement(i);
}

// Returns the first match in list order. The search stays in this list and does not enter COND
// branches; finding nothing fails the check.
QvStatement* QvMultiLineStatement::FindByType(int nListType, WORD wToken) const
{
    for (int i = 0; i < GetNbStatements(nListType); ++i)
        if (GetStatement(nListType, i)->GetType() == wToken)
            return GetStatement(nListType, i);
    QV_CHECK(0);
    return nullptr;
}

QvStatement* QvMultiLineStatement::FindByParam(int nListType, int i, long nValue, BOOL bRequired) const
{
    for (int n = 0; n < GetNbStatements(nListType); ++n) {
        QvStatement* p = GetStatement(nListType, n);
        // Both sides are cut to a signed 16-bit value, so -1 finds a stored 0xFFFF. Each statement
        // looked at must have more than i fixed words, or GetParam refuses the index.
        if (static_cast<short>(p->GetParam(i)) == static_cast<short>(nValue))
            return p;
    }
    if (bRequired)
        QV_CHECK(0);
    return nullptr;
}

// HasStyle is true when one of the given bits is set, so a mask of several bits still counts a
// statement once.
int QvMultiLineStatement::CountWithStyle(int nListType, WORD wBit) const
{
    int nCount = 0;
    for (int i = 0; i < GetNbStatements(nListType); ++i)
        if (GetStatement(nListType, i)->HasStyle(wBit))
            ++nCount;
    return nCount;
}

int QvMultiLineStatement::CountOfType(int nListType, WORD wToken) const
{
    int nCount = 0;
    for (int i = 0; i < GetNbStatements(nListType); ++i)
        if (GetStatement(nListType, i)->GetType() == wToken)
            ++nCount;
    return nCount;
}

void QvModMultiLineStatement::Read(QvResNav& rNav)
{
    QvStatement::Read(rNav);
    // The block is optional. Peek leaves the reader on the statement's last word, so that without
    // a block the caller's Next still gets the following token.
    if (rNav.Peek() != SD_BEGIN)
        return;
    rNav.Next();
    ReadBody(rNav);
}

// ------------------------------------------------------------------ sections

QvSection::QvSection(QvSection* pOwner) : QvMultiLineStatement(0, false)
{
    m_pOwner = pOwner;
}

QvSection::QvSection(WORD wToken, int) : QvMultiLineStatement(0, false)
{
    // Being its own owner makes AddNew hand this section to its COND statements as the source of
    // their body rule.
    m_pOwner = this;
    // Stored here because Read takes no first line for a section; GetType depends on it.
    m_pParams->Add(wToken);
}

void QvSection::CheckHeaderToken(WORD)
{
    QV_CHECK(0);
}

// Used by branch holders. An owner equal to this object would make the call below run into itself
// without end.
void QvSection::CheckBodyToken(WORD wToken)
{
    // A branch holder's statements obey the section that holds the COND.
    QV_CHECK(m_pOwner!=nullptr&&m_pOwner!=this);
    m_pOwner->CheckBodyToken(wToken);
}

QvReferencesSection::QvReferencesSection() : QvSection(SD_REFERENCES, 0) {}
void QvReferencesSection::CheckHeaderToken(WORD)
{
    QV_CHECK(0);
}
void QvReferencesSection::CheckBodyToken(WORD wToken)
{
    // Accepts SD_SOFTDLG, SD_PROPSHEET, SD_DLGRES and SD_DLGHELP.
    QV_CHECK(wToken==0x3201||wToken==0x3209||wToken==0x3202||wToken==0x320B);
}

QvDataSection::QvDataSection() : QvSection(SD_DATA, 0) {}
void QvDataSection::CheckHeaderToken(WORD wToken)
{
    QV_CHECK(wToken==0x2001);
}
void QvDataSection::CheckBodyToken(WORD wToken)
{
    QV_CHECK(wToken==0x3203);
}

QvVerificationSection::QvVerificationSection() : QvSection(SD_VERIFICATION, 0) {}
void QvVerificationSection::CheckHeaderToken(WORD wToken)
{
    QV_CHECK(wToken==0x2001||wToken==0x2002);
}
void QvVerificationSection::CheckBodyToken(WORD wToken)
{
    // Accepts SD_MSGBOX and SD_COND. This section and the notification section are the two whose
    // body may hold a COND.
    QV_CHECK(wToken==0x3103||wToken==0x3001);
}

QvDlgDataLinkSection::QvDlgDataLinkSection() : QvSection(SD_DLGDATALINK, 0) {}
void QvDlgDataLinkSection::CheckHeaderToken(WORD wToken)
{
    QV_CHECK(wToken==0x2001);
}
void QvDlgDataLinkSection::CheckBodyToken(WORD wToken)
{
    QV_CHECK(wToken==0x3204);
}

QvSoftControlSection::QvSoftControlSection() : QvSection(SD_SOFTCONTROL, 0) {}
void QvSoftControlSection::CheckHeaderToken(WORD wToken)
{
    QV_CHECK(wToken==0x2001||wToken==0x2301);
}
void QvSoftControlSection::CheckBodyToken(WORD wToken)
{
    QV_CHECK(wToken==0x3206||wToken==0x3207);
}

QvNotificationSection::QvNotificationSection() : QvSection(SD_NOTIFICATION, 0) {}
void QvNotificationSection::CheckHeaderToken(WORD wToken)
{
    QV_CHECK(wToken==0x2301);
}
void QvNotificationSection::CheckBodyToken(WORD wToken)
{
    // Accepts SD_REACTION, SD_COND and SD_EXTENSION; the branches of a COND in this section are
    // held to the same three.
    QV_CHECK(wToken==0x3102||wToken==0x3001||wToken==0x3002);
}

// --------------------------------------------------------- plain statements

QvSRVersionStatement::QvSRVersionStatement() : QvStatement(2) {}
int QvSRVersionStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}

QvStyleStatement::QvStyleStatement() : QvStatement(1) {}
int QvStyleStatement::GetNbOptParams()
{
    return 0;
}

QvNotifStatement::QvNotifStatement() : QvStatement(2) {}
int QvNotifStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}

QvExtensionStatement::QvExtensionStatement() : QvStatement(2) {}
int QvExtensionStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}

QvReactionStatement::QvReactionStatement() : QvStatement(3) {}
int QvReactionStatement::GetNbOptParams()
{
    CheckFirstParam();
    // 1127 is SD_REACT_SETTEXT, the one reaction kind that brings an extra word.
    return GetParam(1) == 1127 ? 1 : 0;
}

QvSoftDlgStatement::QvSoftDlgStatement() : QvStatement(2) {}
int QvSoftDlgStatement::GetNbOptParams()
{
    return 0;
}

QvDlgResStatement::QvDlgResStatement() : QvStatement(1) {}
int QvDlgResStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}

QvSubCtrlStatement::QvSubCtrlStatement() : QvStatement(1) {}
int QvSubCtrlStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}

QvSoftPropSheetStatement::QvSoftPropSheetStatement() : QvStatement(1) {}
int QvSoftPropSheetStatement::GetNbOptParams()
{
    return 0;
}

QvParamStatement::QvParamStatement() : QvStatement(2) {}
int QvParamStatement::GetNbOptParams()
{
    CheckFirstParam();
    return HasStyle(0x0001) ? 2 : 0;
}

QvDlgHelpStatement::QvDlgHelpStatement() : QvStatement(1) {}
int QvDlgHelpStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}

// No definition may beep: the statement exists only to be refused.
QvMsgBeepStatement::QvMsgBeepStatement() : QvStatement(0)
{
    QV_CHECK(0);
}
int QvMsgBeepStatement::GetNbOptParams()
{
    return 0;
}

QvMsgBoxStatement::QvMsgBoxStatement() : QvStatement(3) {}
int QvMsgBoxStatement::GetNbOptParams()
{
    CheckFirstParam();
    // The two bits share one word: with both set the count is still 1.
    return (HasStyle(0x0001) || HasStyle(0x0002)) ? 1 : 0;
}
int QvMsgBoxStatement::GetOptPosByStyle(WORD wBit)
{
    QV_CHECK(wBit==0x0100);
    return 0;
}

QvFieldStatement::QvFieldStatement() : QvStatement(3) {}
int QvFieldStatement::GetNbOptParams()
{
    CheckFirstParam();
    return (HasStyle(0x0002) ? 1 : 0) + (HasStyle(0x0010) ? 1 : 0) + (HasStyle(0x0004) ? 1 : 0) +
           (HasStyle(0x0008) ? 1 : 0);
}
// Counts the set bits that come before wBit in the order. With style 0x001A the words belong to
// 0x0002, 0x0010 and 0x0008, so 0x0008 gives position 2. A bit that is not set still yields the
// place it would have, so test HasStyle before reading.
int QvFieldStatement::GetOptPosByStyle(WORD wBit)
{
    // The words come in the order 0x0002, 0x0010, 0x0004, 0x0008.
    static const WORD order[] = {0x0002, 0x0010, 0x0004, 0x0008};
    int nPos = 0;
    for (WORD w : order) {
        if (w == wBit)
            return nPos;
        if (HasStyle(w))
            ++nPos;
    }
    QV_CHECK(wBit==0x0002||wBit==0x0010||wBit==0x0004||wBit==0x0008);
    return 0;
}

QvPlainCtrlStatement::QvPlainCtrlStatement() : QvStatement(3) {}
int QvPlainCtrlStatement::GetNbOptParams()
{
    CheckFirstParam();
    switch (GetParam(1)) {
    case SD_LISTVIEW:
    case SD_EDIT:
        return HasStyle(0x0001) ? 1 : 0;
    case SD_COMBO:
        // A combo has two words regardless of style; bit 0x0004 adds a third, which is why
        // GetOptPosByStyle gives 2 for that bit.
        return HasStyle(0x0004) ? 3 : 2;
    default:
        return 1;
    }
}
int QvPlainCtrlStatement::GetOptPosByStyle(WORD wBit)
{
    QV_CHECK(wBit==0x0001||wBit==0x0004);
    return wBit == 0x0001 ? 0 : 2;
}

QvGroupCtrlStatement::QvGroupCtrlStatement() : QvMultiLineStatement(3, true) {}
int QvGroupCtrlStatement::GetNbOptParams()
{
    CheckFirstParam();
    switch (GetParam(1)) {
    case SD_UPDOWNEDIT:
        return 2;
    case SD_APPFILECOMBO:
        return HasStyle(0x0004) ? 2 : 1;
    default:
        return 0;
    }
}
int QvGroupCtrlStatement::GetOptPosByStyle(WORD wBit)
{
    QV_CHECK(wBit==0x0004);
    return 1;
}
// With every header token refused, SD_BEGIN must come straight after the statement's own words.
void QvGroupCtrlStatement::CheckHeaderToken(WORD)
{
    QV_CHECK(0);
}
void QvGroupCtrlStatement::CheckBodyToken(WORD wToken)
{
    QV_CHECK(wToken==0x3208);
}

QvDataLinkStatement::QvDataLinkStatement() : QvModMultiLineStatement(3) {}
void QvDataLinkStatement::Validate()
{
    // Also catches a statement with no block at all, because AddNew validates after Read whether
    // or not a block was found.
    if (HasStyle(0x0002))
        QV_CHECK(GetNbStatements(QV_LIST_BODY)>0);
}
int QvDataLinkStatement::GetNbOptParams()
{
    CheckFirstParam();
    return 0;
}
void QvDataLinkStatement::CheckHeaderToken(WORD)
{
    QV_CHECK(0);
}
void QvDataLinkStatement::CheckBodyToken(WORD wToken)
{
    QV_CHECK(wToken==0x320A);
}

// ------------------------------------------------------------------- COND

QvCondStatement::QvCondStatement() : QvStatement(2) {}

QvCondStatement::~QvCondStatement() = default;

int QvCondStatement::GetNbOptParams()
{
    CheckFirstParam();
    // The order decides when bits are combined: 0x0010 together with 0x0040 gives two words, not
    // none.
    if (HasStyle(0x0010) || HasStyle(0x0020))
        return 2;
    if (HasStyle(0x0040) || HasStyle(0x0800))
        return 0;
    return 1;
}

// Any result other than 1 selects the FALSE holder. A holder takes over m_pOwner when it is made,
// so SetOwner must come before the first call; a later change does not reach it.
QvSection* QvCondStatement::GetBranch(int nResult)
{
    std::unique_ptr<QvSection>& rHolder = nResult == ResultTrue ? m_pTrue : m_pFalse;
    if (!rHolder)
        rHolder = SdoMake<QvSection>(0, __LINE__, m_pOwner);
    return rHolder.get();
}

void QvCondStatement::ReadIntoBranch(WORD wToken, QvResNav& rNav)
{
    QV_CHECK(m_pOwner!=nullptr);
    // AddNew does no checking of its own, so the section's body rule is applied here.
    m_pOwner->CheckBodyToken(wToken);
    GetBranch(m_ResultDecision == ResultFalse ? ResultFalse : ResultTrue)->AddNew(wToken, QV_LIST_BODY, rNav);
}

// After its own words a COND takes either a single statement, which goes to the TRUE branch, or a
// block. In a block, SD_TRUE and SD_FALSE switch the branch for what follows, and statements
// before the first switch count as TRUE: BEGIN a FALSE b TRUE c END puts a and c in TRUE and b in
// FALSE.
void QvCondStatement::Read(QvResNav& rNav)
{
    QvStatement::Read(rNav);
    m_ResultDecision = ResultNone;
    WORD w = rNav.Next();
    if (w != SD_BEGIN) {
        m_ResultDecision = ResultTrue;
        ReadIntoBranch(w, rNav);
        return;
    }
    for (w = rNav.Next(); w != 0 && w != SD_END; w = rNav.Next()) {
        if (w == SD_TRUE)
            m_ResultDecision = ResultTrue;
        else if (w == SD_FALSE)
            m_ResultDecision = ResultFalse;
        else
            ReadIntoBranch(w, rNav);
    }
    // The loop also ends at word 0, when the resource stops inside the block.
    QV_CHECK(rNav.GetCurrentToken()==SD_END);
}

// -------------------------------------------------------------- factories

std::unique_ptr<QvStatement> QvCreateStatement(WORD wToken)
{
    // AddNew casts the object made for SD_COND to QvCondStatement, so that pairing must stay as it
    // is.
    switch (wToken) {
    case SD_SRVERSION: return SdoMake<QvSRVersionStatement>(0, __LINE__);
    case SD_SRSTYLE: return SdoMake<QvStyleStatement>(0, __LINE__);
    case SD_NOTIF: return SdoMake<QvNotifStatement>(0, __LINE__);
    case SD_COND: return SdoMake<QvCondStatement>(0, __LINE__);
    case SD_EXTENSION: return SdoMake<QvExtensionStatement>(0, __LINE__);
    case SD_REACTION: return SdoMake<QvReactionStatement>(0, __LINE__);
    case SD_MSGBOX: return SdoMake<QvMsgBoxStatement>(0, __LINE__);
    case SD_MSGBEEP: return SdoMake<QvMsgBeepStatement>(0, __LINE__);
    case SD_SOFTDLG: return SdoMake<QvSoftDlgStatement>(0, __LINE__);
    case SD_DLGRES: return SdoMake<QvDlgResStatement>(0, __LINE__);
    case SD_FIELD: return SdoMake<QvFieldStatement>(0, __LINE__);
    case SD_DATALINK: return SdoMake<QvDataLinkStatement>(0, __LINE__);
    case SD_PLAINCTRL: return SdoMake<QvPlainCtrlStatement>(0, __LINE__);
    case SD_GROUPCTRL: return SdoMake<QvGroupCtrlStatement>(0, __LINE__);
    case SD_SUBCTRL: return SdoMake<QvSubCtrlStatement>(0, __LINE__);
    case SD_PROPSHEET: return SdoMake<QvSoftPropSheetStatement>(0, __LINE__);
    case SD_PARAM: return SdoMake<QvParamStatement>(0, __LINE__);
    case SD_DLGHELP: return SdoMake<QvDlgHelpStatement>(0, __LINE__);
    }
    QV_CHECK(0);
    return nullptr;
}

std::unique_ptr<QvSection> QvCreateSection(WORD wToken)
{
    switch (wToken) {
    case SD_REFERENCES: return SdoMake<QvReferencesSection>(IDS_SDO_NEWREFERENCES, __LINE__);
    case SD_DATA: return SdoMake<QvDataSection>(IDS_SDO_NEWDATA, __LINE__);
    case SD_VERIFICATION: return SdoMake<QvVerificationSection>(IDS_SDO_NEWVERIFICATION, __LINE__);
    case SD_DLGDATALINK: return SdoMake<QvDlgDataLinkSection>(IDS_SDO_NEWDLGDATALINK, __LINE__);
    case SD_SOFTCONTROL: return SdoMake<QvSoftControlSection>(IDS_SDO_NEWSOFTCONTROL, __LINE__);
    case SD_NOTIFICATION: return SdoMake<QvNotificationSection>(IDS_SDO_NEWNOTIFICATION, __LINE__);
    }
    QV_CHECK(0);
    return nullptr;
}
