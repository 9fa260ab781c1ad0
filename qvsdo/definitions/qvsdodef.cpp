/*
 * Loads soft definitions from module resources and answers questions about them. Load walks a
 * resource section by section: CheckSectionToken enforces the order, ReadSection hands the new
 * section to the subclass's AddSection and fills it, and Validate confirms the required ones at
 * the end. The getters then read parameters out of the stored sections. The module-wide cache
 * shares record definitions but does not own them: the holder that brings the count to 0 deletes
 * the definition, and its destructor takes the entry out.
 */
#include "definitions/qvsdodef.h"

#include <memory>

#include "definitions/qvsoftobj.h"
#include "qvcheck.h"
#include "reader/qvresnav.h"
#include "reader/qvsdoid.h"
#include "reader/qvsdonew.h"

namespace {

// The record definitions in use, by id; made before the program's code runs.
QvMapWordToOb g_RecDefCache(10);

}  // namespace

// --------------------------------------------------------------- QvSoftObjDef

QvSoftObjDef::~QvSoftObjDef()
{
    QV_CHECK(m_nRefCount==0);
}

void QvSoftObjDef::Validate()
{
    QV_CHECK(0);
}

QvSectionArray* QvSoftObjDef::GetSections(WORD) const
{
    QV_CHECK(0);
    return nullptr;
}

QvSection* QvSoftObjDef::AddSection(std::unique_ptr<QvSection>, WORD)
{
    QV_CHECK(0);
    return nullptr;
}

void QvSoftObjDef::CheckSectionToken(WORD)
{
    QV_CHECK(0);
}

void QvSoftObjDef::Load()
{
    QvResNav nav(m_wResId, QvSoftObj::GetInstance());
    for (WORD t = nav.GetCurrentToken(); t != 0; t = nav.Next()) {
        CheckSectionToken(t);
        ReadSection(t, nav);
        // Reading a section must leave the navigator exactly on its SD_END; if it stopped
        // elsewhere, Next would take a token from inside the section for the start of a new one.
        QV_CHECK(nav.GetCurrentToken()==SD_END);
    }
    Validate();
}

void QvSoftObjDef::ReadSection(WORD wSectionToken, QvResNav& rNav)
{
    // The array owns the section before it is read, so a Read that throws leaves nothing loose:
    // the half-read section goes with the definition.
    QvSection* pSection = AddSection(QvCreateSection(wSectionToken), wSectionToken);
    pSection->Read(rNav);
    pSection->Validate();
}

// The array exists only after the first section of its kind, so a null array means that the
// resource had none.
QvSection* QvSoftObjDef::AddTo(std::unique_ptr<QvSectionArray>& rArray, std::unique_ptr<QvSection> pSection)
{
    try {
        if (!rArray)
            rArray = SdoMake<QvSectionArray>(IDS_SDO_NEWSECTIONARRAY, __LINE__);
        return rArray->Adopt(std::move(pSection));
    } catch (const std::bad_alloc&) {
        throw QvXMem(IDS_SDO_NEWSECTIONARRAY, __FILE__, __LINE__);
    }
}

// Every header statement is compared, so one section can answer to several keys; of two sections
// that match the same key, the one earlier in the array wins.
QvSection* QvSoftObjDef::FindSection(WORD wSectionToken, const QvStatement& rKey) const
{
    QvSectionArray* pArray = GetSections(wSectionToken);
    for (int i = 0; pArray && i < pArray->GetSize(); ++i) {
        QvSection* p = pArray->GetSection(i);
        for (int n = 0; n < p->GetNbStatements(QV_LIST_HEADER); ++n)
            if (p->GetStatement(QV_LIST_HEADER, n)->IsEqual(rKey))
                return p;
    }
    return nullptr;
}

QvSection* QvSoftObjDef::GetFirstSection(WORD wSectionToken) const
{
    QvSectionArray* pArray = GetSections(wSectionToken);
    return (pArray && pArray->GetSize() > 0) ? pArray->GetSection(0) : nullptr;
}

// --------------------------------------------------------------- QvSoftRecDef

QvSoftRecDef* QvSoftRecDef::GetDef(WORD wId)
{
    void* pFound = nullptr;
    QvSoftRecDef* pDef;
    // Two requests for id 7 give one object: the first loads it, caches it and returns with a
    // count of 1, the second finds it and raises the count to 2.
    if (g_RecDefCache.Lookup(wId, pFound)) {
        pDef = static_cast<QvSoftRecDef*>(pFound);
    } else {
        std::unique_ptr<QvSoftRecDef> pNew(SdoMake<QvSoftRecDef>(IDS_SDO_NEWSOFTRECDEF, __LINE__, wId));
        // Loading comes before the cache entry, so a resource that fails to load never leaves a
        // pointer in the cache; until release() the definition is freed by pNew on any throw.
        pNew->Load();
        try {
            g_RecDefCache.SetAt(wId, pNew.get());
        } catch (const std::bad_alloc&) {
            // The cache entry is part of making the definition.
            throw QvXMem(IDS_SDO_NEWSOFTRECDEF, __FILE__, __LINE__);
        }
        pDef = pNew.release();
    }
    pDef->AddRef();
    return pDef;
}

const QvMapWordToOb& QvSoftRecDef::GetCache()
{
    return g_RecDefCache;
}

QvSoftRecDef::~QvSoftRecDef()
{
    m_pReferences.reset();
    m_pData.reset();
    m_pVerification.reset();
    void* pFound = nullptr;
    // The cache holds plain pointers, so the entry must go with the object or the next GetDef
    // would hand out a dead one. The comparison with this spares another definition's entry under
    // the same id when this one was never cached.
    if (g_RecDefCache.Lookup(m_wResId, pFound) && pFound == this)
        g_RecDefCache.RemoveKey(m_wResId);
}

void QvSoftRecDef::Validate()
{
    QV_CHECK(m_bReferencesDone==1&&m_bDataDone==1);
}

QvSectionArray* QvSoftRecDef::GetSections(WORD wSectionToken) const
{
    switch (wSectionToken) {
    case SD_REFERENCES: return m_pReferences.get();
    case SD_DATA: return m_pData.get();
    case SD_VERIFICATION: return m_pVerification.get();
    }
    QV_CHECK(0);
    return nullptr;
}

QvSection* QvSoftRecDef::AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken)
{
    switch (wSectionToken) {
    case SD_REFERENCES: return AddTo(m_pReferences, std::move(pSection));
    case SD_DATA: return AddTo(m_pData, std::move(pSection));
    case SD_VERIFICATION: return AddTo(m_pVerification, std::move(pSection));
    }
    QV_CHECK(0);
    return nullptr;
}

// References come first and once, data needs them, and verification needs both; data and
// verification may occur again. A resource starting with SD_DATA fails here, as m_bReferencesDone
// is still 0.
void QvSoftRecDef::CheckSectionToken(WORD wSectionToken)
{
    switch (wSectionToken) {
    case SD_REFERENCES:
        QV_CHECK(m_bReferencesDone==0);
        m_bReferencesDone = TRUE;
        return;
    case SD_DATA:
        QV_CHECK(m_bReferencesDone==1);
        m_bDataDone = TRUE;
        return;
    case SD_VERIFICATION:
        QV_CHECK(m_bReferencesDone==1&&m_bDataDone==1);
        m_bVerificationDone = TRUE;
        return;
    }
    QV_CHECK(0);
}

WORD QvSoftRecDef::GetSoftDlgID() const
{
    // The SD_SOFTDLG statement of the first references section carries both numbers: parameter 0
    // is the dialog definition and parameter 1 its help id.
    QvSection* p = GetFirstSection(SD_REFERENCES);
    QV_CHECK(p!=nullptr);
    return p->FindByType(QV_LIST_BODY, SD_SOFTDLG)->GetParam(0);
}

WORD QvSoftRecDef::GetSoftDlgHelpID() const
{
    QvSection* p = GetFirstSection(SD_REFERENCES);
    QV_CHECK(p!=nullptr);
    return p->FindByType(QV_LIST_BODY, SD_SOFTDLG)->GetParam(1);
}

WORD QvSoftRecDef::GetPropSheetID() const
{
    QvSection* p = GetFirstSection(SD_REFERENCES);
    QV_CHECK(p!=nullptr);
    return p->FindByType(QV_LIST_BODY, SD_PROPSHEET)->GetParam(0);
}

QvSection* QvSoftRecDef::GetDataSection() const
{
    return GetFirstSection(SD_DATA);
}

WORD QvSoftRecDef::GetFieldType(WORD wFieldId) const
{
    QvSection* p = GetDataSection();
    QV_CHECK(p!=nullptr);
    return p->FindByParam(QV_LIST_BODY, 0, wFieldId, TRUE)->GetParam(1);
}

const std::vector<QvSoftRecDef::StyledField>& QvSoftRecDef::GetStyledFields(WORD wStyle) const
{
    // A style that no field has is kept too, as an empty list, so the section is walked once per
    // style. std::map never moves its entries, so references given out earlier survive the emplace
    // of another style.
    auto found = m_styledFields.find(wStyle);
    if (found != m_styledFields.end())
        return found->second;
    QvSection* pData = GetDataSection();
    QV_CHECK(pData!=nullptr);
    std::vector<StyledField> fields;
    fields.reserve(static_cast<size_t>(pData->CountWithStyle(QV_LIST_BODY, wStyle)));
    const int nStatements = pData->GetNbStatements(QV_LIST_BODY);
    for (int i = 0; i < nStatements; ++i) {
        QvStatement* pField = pData->GetStatement(QV_LIST_BODY, i);
        QV_CHECK(pField->GetType()==SD_FIELD);
        if (!pField->HasStyle(wStyle))
            continue;
        StyledField field;
        field.wFieldId = pField->GetParam(0);
        field.text.LoadString(pField->GetOptParamByStyle(wStyle));
        fields.push_back(field);
    }
    return m_styledFields.emplace(wStyle, std::move(fields)).first->second;
}

// --------------------------------------------------------------- QvSoftDlgDef

QvSoftDlgDef* QvSoftDlgDef::LoadDef(WORD wId)
{
    std::unique_ptr<QvSoftDlgDef> pDef(SdoMake<QvSoftDlgDef>(IDS_SDO_NEWSOFTDLGDEF, __LINE__, wId));
    pDef->Load();
    pDef->AddRef();
    return pDef.release();
}

QvSoftDlgDef::~QvSoftDlgDef()
{
    m_pReferences.reset();
    m_pDlgDataLink.reset();
    m_pNotification.reset();
    m_pSoftControl.reset();
}

void QvSoftDlgDef::Validate()
{
    // Data links and notifications are optional; lookups in them then give null.
    QV_CHECK(m_bReferencesDone==1&&m_bSoftControlDone==1);
}

QvSectionArray* QvSoftDlgDef::GetSections(WORD wSectionToken) const
{
    switch (wSectionToken) {
    case SD_REFERENCES: return m_pReferences.get();
    case SD_DLGDATALINK: return m_pDlgDataLink.get();
    case SD_NOTIFICATION: return m_pNotification.get();
    case SD_SOFTCONTROL: return m_pSoftControl.get();
    }
    QV_CHECK(0);
    return nullptr;
}

QvSection* QvSoftDlgDef::AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken)
{
    switch (wSectionToken) {
    case SD_REFERENCES: return AddTo(m_pReferences, std::move(pSection));
    case SD_DLGDATALINK: return AddTo(m_pDlgDataLink, std::move(pSection));
    case SD_NOTIFICATION: return AddTo(m_pNotification, std::move(pSection));
    case SD_SOFTCONTROL: return AddTo(m_pSoftControl, std::move(pSection));
    }
    QV_CHECK(0);
    return nullptr;
}

// References come first and once, then the controls; data links and notifications need both before
// them but may stand in either order. So references, controls, notifications, data links passes,
// while data links ahead of the controls fails.
void QvSoftDlgDef::CheckSectionToken(WORD wSectionToken)
{
    switch (wSectionToken) {
    case SD_REFERENCES:
        QV_CHECK(m_bReferencesDone==0);
        m_bReferencesDone = TRUE;
        return;
    case SD_SOFTCONTROL:
        QV_CHECK(m_bReferencesDone==1);
        m_bSoftControlDone = TRUE;
        return;
    case SD_DLGDATALINK:
        QV_CHECK(m_bReferencesDone==1&&m_bSoftControlDone==1);
        m_bDataLinksDone = TRUE;
        return;
    case SD_NOTIFICATION:
        QV_CHECK(m_bReferencesDone==1&&m_bSoftControlDone==1);
        m_bNotificationsDone = TRUE;
        return;
    }
    QV_CHECK(0);
}

WORD QvSoftDlgDef::GetDialogResID() const
{
    QvSection* p = GetReferencesSection();
    QV_CHECK(p!=nullptr);
    return p->FindByType(QV_LIST_BODY, SD_DLGRES)->GetParam(0);
}

WORD QvSoftDlgDef::GetHelpID() const
{
    QvSection* p = GetReferencesSection();
    QV_CHECK(p!=nullptr);
    return p->FindByType(QV_LIST_BODY, SD_DLGHELP)->GetParam(0);
}

// Looks through the member list of each group statement, and the first group that lists the
// control wins. With group 100 listing 101 and 102, control 102 gives 100, and 100 itself gives 0
// unless some group lists it.
WORD QvSoftDlgDef::GetGroupID(WORD wCtrlId) const
{
    QvSection* p = GetSoftControlSection();
    if (!p)
        return 0;
    for (int i = 0; i < p->GetNbStatements(QV_LIST_BODY); ++i) {
        QvStatement* s = p->GetStatement(QV_LIST_BODY, i);
        if (s->GetType() != SD_GROUPCTRL)
            continue;
        auto* group = static_cast<QvGroupCtrlStatement*>(s);
        for (int n = 0; n < group->GetNbStatements(QV_LIST_BODY); ++n) {
            QvStatement* sub = group->GetStatement(QV_LIST_BODY, n);
            QV_CHECK(sub->GetType()==0x3208);
            if (sub->GetParam(0) == wCtrlId)
                return group->GetParam(0);
        }
    }
    return 0;
}

// Only the top level is searched, so a control that appears just as a group's member gives null,
// and MakeCtrl in the dialog then treats it as a plain control.
QvStatement* QvSoftDlgDef::FindCtrlStatement(WORD wCtrlId) const
{
    QvSection* p = GetSoftControlSection();
    if (!p)
        return nullptr;
    for (int i = 0; i < p->GetNbStatements(QV_LIST_BODY); ++i) {
        QvStatement* s = p->GetStatement(QV_LIST_BODY, i);
        QV_CHECK(s->GetType()==0x3206||s->GetType()==0x3207);
        if (s->GetParam(0) == wCtrlId)
            return s;
    }
    return nullptr;
}

// --------------------------------------------------------- QvSoftPropSheetDef

QvSoftPropSheetDef* QvSoftPropSheetDef::LoadDef(WORD wId)
{
    std::unique_ptr<QvSoftPropSheetDef> pDef(SdoMake<QvSoftPropSheetDef>(IDS_SDO_NEWPROPSHEETDEF, __LINE__, wId));
    pDef->Load();
    pDef->AddRef();
    return pDef.release();
}

QvSoftPropSheetDef::~QvSoftPropSheetDef()
{
    m_pReferences.reset();
}

void QvSoftPropSheetDef::Validate()
{
    QV_CHECK(m_bReferencesDone==1);
}

QvSectionArray* QvSoftPropSheetDef::GetSections(WORD wSectionToken) const
{
    // A property sheet has one kind of section. GetPages asks for it as SD_REFERENCES, so that
    // token has to equal the value checked here.
    QV_CHECK(wSectionToken==0x1001);
    return m_pReferences.get();
}

QvSection* QvSoftPropSheetDef::AddSection(std::unique_ptr<QvSection> pSection, WORD wSectionToken)
{
    QV_CHECK(wSectionToken==0x1001);
    return AddTo(m_pReferences, std::move(pSection));
}

void QvSoftPropSheetDef::CheckSectionToken(WORD wSectionToken)
{
    QV_CHECK(wSectionToken==0x1001);
    QV_CHECK(m_bReferencesDone==0);
    m_bReferencesDone = TRUE;
}

// Appends to rPages without emptying it, and counts just what this call added: with one entry
// already there and two SD_SOFTDLG statements, the array ends with three and the answer is 2.
// Statements of other types are passed over.
int QvSoftPropSheetDef::GetPages(QvWordArray& rPages) const
{
    QvSection* p = GetFirstSection(SD_REFERENCES);
    QV_CHECK(p!=nullptr);
    int nPages = 0;
    for (int i = 0; i < p->GetNbStatements(QV_LIST_BODY); ++i) {
        QvStatement* s = p->GetStatement(QV_LIST_BODY, i);
        if (s->GetType() == SD_SOFTDLG) {
            rPages.Add(s->GetParam(0));
            ++nPages;
        }
    }
    return nPages;
}
