// The views of a page's voice sentences and their segments, filled from the
// model: a sentence of a SuperBlock page is named "<page>$<name>", one of
// "Main" has no "$".
#include <cstring>
#include <string>
#include <vector>

#include "objects/page.h"
#include "qvcheck.h"
#include "records/qvfield.h"
#include "session/itemrec.h"

namespace {

// Presents voice sentences as a tree of records that is filled on demand. A page's record holds
// only its name until its sentence list is asked for, and a sentence's record holds name and scope
// until its segments are. GetFieldData calls PrepareField, which builds the list once and leaves
// it unchanged afterwards, so later model changes do not show in it. Segments are read whole when
// they are made.
enum { UF_NAME = 25200, UF_SENTENCES = 25201, VS_NAME = 25150, VS_SCOPE = 25151, VS_SEGMENTS = 25152 };
enum { SG_TYPE = 25050, SG_FILE = 25051, SG_DESCRIPTION = 25052 };
enum { IDS_SEGMENT_TYPE_BASE = 60000, IDS_SCOPE_BASE = 60100 };

// A string-table text; empty for an id the table lacks.
CString TableText(UINT nId)
{
    CString text;
    if (!text.LoadString(nId))
        text = "";
    return text;
}

// The values assigned are the record's own at once: a view is never verified.
void StoreAll(QvSoftRecMem& rRecord, std::initializer_list<WORD> fields)
{
    // The fields are applied before the changes are discarded, since the other order would throw
    // the new values away. The qualified call bypasses any override in the record's class.
    for (WORD wField : fields)
        rRecord.QvSoftRecMem::ApplyField(wField);
    rRecord.DiscardChanges();
}

}  // namespace

QvUserFunc::QvUserFunc(Page& rPage) : QvSoftRecDataLink(22003)
{
    QvFieldValue(UF_NAME, this).AssignText(rPage.GetName());
    StoreAll(*this, {UF_NAME});
}

void QvUserFunc::PrepareField(WORD wFieldId)
{
    QvSoftRecMem::PrepareField(wFieldId);
    if (wFieldId != UF_SENTENCES || m_bBuilt)
        return;
    // Set before the filling, so a further request for the field cannot add the sentences twice.
    m_bBuilt = true;
    auto* pList = static_cast<QvObArray*>(QvSoftRecMem::GetFieldData(UF_SENTENCES));
    const CString page = QvFieldValue(UF_NAME, this).AsText();
    const int nCount = ZelGetTreeSize(35);
    // One element more than needed, so that data() points at real storage even when the count is
    // 0.
    std::vector<ZelHandleType> symbols(static_cast<size_t>(nCount > 0 ? nCount : 0) + 1);
    const int nFetched = ZelGetATypeOfSymbols(symbols.data(), 35, nCount);
    QV_CHECK(nFetched==nCount);
    for (int i = 0; i < nFetched; ++i) {
        const std::string name = ZelGetSymbolName(symbols[static_cast<size_t>(i)]);
        const size_t dollar = name.find('$');
        // A symbol "Intro$Greeting" belongs to page "Intro", and plain "Greeting" to "Main".
        const std::string owner = dollar == std::string::npos ? "Main" : name.substr(0, dollar);
        if (owner == static_cast<const char*>(page))
            pList->Add(new QvSentence(symbols[static_cast<size_t>(i)]));
    }
}

// Prepares the field first, so a caller never gets the list before it is filled.
void* QvUserFunc::GetFieldData(WORD wFieldId)
{
    PrepareField(wFieldId);
    return QvSoftRecMem::GetFieldData(wFieldId);
}

QvSentence::QvSentence(ZelHandleType hSentence) : QvSoftRecDataLink(22002), m_hSentence(hSentence)
{
    const std::string name = ZelGetSymbolName(hSentence);
    const size_t dollar = name.find('$');
    // Only the first "$" separates: "Intro$A$B" is shown as "A$B".
    QvFieldValue(VS_NAME, this).AssignText(dollar == std::string::npos ? name.c_str() : name.c_str() + dollar + 1);
    ZelSymbolState state{};
    // A failed state query gives -1, which falls outside 0 to 2 and so shows an empty scope. Scope
    // 2 reads text 60102.
    const int nScope = ZelGetSymbolState(hSentence, &state) == 0 ? state.Number : -1;
    QvFieldValue(VS_SCOPE, this).AssignText(nScope >= 0 && nScope <= 2 ? TableText(IDS_SCOPE_BASE + nScope) : CString(""));
    StoreAll(*this, {VS_NAME, VS_SCOPE});
}

void QvSentence::PrepareField(WORD wFieldId)
{
    QvSoftRecMem::PrepareField(wFieldId);
    if (wFieldId != VS_SEGMENTS || m_bBuilt)
        return;
    // As with the sentence list, marked first so that the segments are added once only.
    m_bBuilt = true;
    auto* pList = static_cast<QvObArray*>(QvSoftRecMem::GetFieldData(VS_SEGMENTS));
    const int nCount = ZelGetVoiceSegmentCount(m_hSentence);
    for (int i = 0; i < nCount; ++i)
        pList->Add(new QvSegment(m_hSentence, i));
}

void* QvSentence::GetFieldData(WORD wFieldId)
{
    PrepareField(wFieldId);
    return QvSoftRecMem::GetFieldData(wFieldId);
}

QvSegment::QvSegment(ZelHandleType hSentence, int nIndex) : QvSoftRecDataLink(22001)
{
    ZelVoiceSegmentInfo info{};
    // Cleared again on failure, so nothing half filled is shown.
    if (ZelGetVoiceSegment(hSentence, nIndex, &info) != 0)
        info = ZelVoiceSegmentInfo{};
    // Type codes without a name (1, 17-31, ...) show an empty text.
    QvFieldValue(SG_TYPE, this).AssignText(TableText(IDS_SEGMENT_TYPE_BASE + info.Type));
    CString file(info.FirstItemText != nullptr ? info.FirstItemText : "");
    // When the item is a variable, its text replaces the literal one, and is empty if the variable
    // or its text is missing.
    if (info.FirstItemVar != 0) {
        const ZelVariableInfo* pVar = ZelGetVariableInfo(info.FirstItemRef);
        file = pVar != nullptr && pVar->Text != nullptr ? pVar->Text : "";
    }
    QvFieldValue(SG_FILE, this).AssignText(file);
    QvFieldValue(SG_DESCRIPTION, this).AssignText(info.Comment != nullptr ? info.Comment : "");
    StoreAll(*this, {SG_TYPE, SG_FILE, SG_DESCRIPTION});
}
