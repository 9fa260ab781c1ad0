// The SuperBlock, block-details and voice/fax item reports, and what they
// read of the session.
#include <cstring>

#include "controls/qvlstsrv.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "session/itemrec.h"
#include "session/qvwinapp.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "shell/reports.h"

namespace {

// The block type of a SuperBlock's return vector.
constexpr int kReturnVectorType = 181;

// Gives a copy of the field's text that the caller can append to, with a null text turned into an
// empty string.
std::string TextOf(QvSoftRec* pRecord, WORD wField)
{
    const char* p = QvFieldValue(wField, pRecord).AsText();
    return p != nullptr ? p : "";
}

// Null and empty both read "None". Otherwise the caller's own pointer comes back, so it lasts only
// as long as the block's text does.
const char* OrNone(const char* p)
{
    return p != nullptr && *p != '\0' ? p : "None";
}

// The placeholder stands without quotes, so it can't be taken for a description that was typed in.
std::string Quoted(const std::string& text)
{
    return text.empty() ? std::string("<no description>") : "\"" + text + "\"";
}

// " (name/id)" of the item report's titles; empty without an application.
std::string ApplicationSuffix(const ReportApplication* pApplication)
{
    if (pApplication == nullptr)
        return std::string();
    return " (" + pApplication->name + "/" + std::to_string(pApplication->id) + ")";
}

// Points into the argument and copies nothing: "C:\flows\main" gives "main", a path without a
// backslash comes back whole, and one that ends in a backslash gives an empty text. The path must
// not be null.
std::string FileNamePart(const char* lpszPath)
{
    const char* p = std::strrchr(lpszPath, '\\');
    return p != nullptr ? p + 1 : lpszPath;
}

}  // namespace

// ---- the session's data ----

bool ReadReportApplication(QvSoftRec* pApplication, ReportApplication& rOut)
{
    // Cleared before the null check, so a reused record keeps no items of an earlier call and a
    // false return leaves it empty.
    rOut = ReportApplication();
    if (pApplication == nullptr)
        return false;
    rOut.name = TextOf(pApplication, UA_NAME);
    rOut.id = QvFieldValue(UA_ID, pApplication).AsInt32();
    // The same loop reads both kinds. Only the field table, the source array and the target vector
    // change with bFax.
    for (bool bFax : {false, true}) {
        const QvItemFields& f = bFax ? kFaxItemFields : kVoiceItemFields;
        QvRecArray& items = QvFieldValue(bFax ? UA_FAX_ITEMS : UA_VOICE_ITEMS, pApplication).AsRecArray();
        std::vector<ReportItem>& into = bFax ? rOut.faxItems : rOut.voiceItems;
        for (int i = 0; i < items.GetSize(); ++i) {
            QvSoftRec* pItem = items.GetAt(i);
            if (pItem == nullptr)
                continue;
            ReportItem item;
            item.name = TextOf(pItem, f.wName);
            item.id = QvFieldValue(f.wId, pItem).AsInt16();
            item.description = TextOf(pItem, f.wDescription);
            // A voice item's confirmation stays empty, and the item report prints that row for fax
            // items only.
            if (bFax)
                item.confirmation = TextOf(pItem, f.wConfirm);
            into.push_back(item);
        }
    }
    return true;
}

// A list that is skipped or can't be read leaves its entries empty. BuildReportLookupTables then
// makes no table for it and Table() returns null, which is what the block report passes on.
ReportLists ReadReportLists(QvListServices& rLists, bool bOffline)
{
    // Each list's code, and the fields of its value and text (no value
    // field: 0).
    static const struct {
        int table;
        WORD code, value, text;
        // server marks the rows passed over offline; shortValue marks a value field read as 16
        // bits instead of 32.
        bool server, shortValue;
    } kLists[] = {
        {REPORT_LANGUAGES, LS_LANGUAGES, 25374, 25376, true, false},
        {REPORT_SYSTEM_PROMPTS, LS_PROMPTS, 0, 25370, true, false},
        {REPORT_RESPERM_LISTS, LS_RESPERM_LISTS, 25371, 25372, true, false},
        {REPORT_VOICE_ITEMS, LS_VOICE_ITEMS, VI_ID, VI_NAME, false, true},
        {REPORT_FAX_ITEMS, LS_FAX_ITEMS, FI_ID, FI_NAME, false, true},
    };
    ReportLists lists;
    for (const auto& l : kLists) {
        if (l.server && bOffline)
            continue;
        QvFieldValue value;
        // One list that fails doesn't stop the others from being read.
        if (!rLists.GetListData(l.code, value) || value.GetSoftRec() == nullptr)
            continue;
        QvRecArray& records = value.AsRecArray();
        for (int i = 0; i < records.GetSize(); ++i) {
            QvSoftRec* pRecord = records.GetAt(i);
            if (pRecord == nullptr)
                continue;
            // Stays 0 for a list without a value field, so each system prompt entry has the value
            // 0 and differs only by its text and place.
            int n = 0;
            if (l.value != 0)
                n = l.shortValue ? QvFieldValue(l.value, pRecord).AsInt16()
                                 : static_cast<int>(QvFieldValue(l.value, pRecord).AsInt32());
            lists.tables[l.table].push_back(ReportListEntry{n, TextOf(pRecord, l.text)});
        }
    }
    return lists;
}

const char* ReportProductName()
{
    return ZelGetProductName();
}

// ---- the reports ----

void PrintSuperBlockReport(HWND hOwner, Program& rProgram)
{
    ReportJob job(hOwner, ReportJob::SUPERBLOCK);
    if (!job.PrintingOrTell())
        return;
    // The left margin equals the top one, four line heights, which lies inside the frame drawn two
    // line heights from the edge.
    const int x1 = job.Top();
    // With a line height of 80 and an average character width of 40, this is 320 + 20 * 40 = 1120.
    const int x2 = job.Column(20);
    const int L = job.LineHeight();
    int y = job.Top();
    job.PrintReportText(std::string(ReportProductName()) + " SuperBlock Report", x1, y, RF_TITLE, true);
    job.PrintReportText("\"" + FileNamePart(rProgram.GetFileName()) + "\"", x1, y, RF_TITLE, true);
    y += 2 * L;
    // y is captured by reference, so each page goes on where the last one ended. No check for a
    // refused sheet is needed here, because PrintReportText does nothing once the job has stopped.
    ForEachIn<Page>(rProgram.GetPages(), [&](Page& page) {
        job.PrintReportText(page.GetName(), x1, y, RF_HEADING, true);
        y += L;
        const char* comment = page.GetComment();
        job.PrintReportText(comment != nullptr && *comment != '\0' ? comment : "No SuperBlock comments", x1, y,
                            RF_COMMENT, true);
        y += L;
        job.PrintReportText("Return Vectors", x1, y, RF_SUBHEADING, true);
        bool bAny = false;
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
            if (block.GetType() != kReturnVectorType)
                return;
            bAny = true;
            // Without the advance, y stays on this line for the description beside it. If the name
            // had to move to a new sheet, y has moved with it and the description follows.
            job.PrintReportText(block.GetName(), x1, y, RF_BODY, false);
            const char* description = block.GetDescription();
            // An empty text still moves y down one line, so the next name isn't printed over this
            // one.
            job.PrintReportText(description != nullptr ? description : "", x2, y, RF_COMMENT, true);
        });
        if (!bAny)
            job.PrintReportText("None", x1, y, RF_BODY, true);
        // The gap may carry y past the bottom margin; the next text then no longer fits and starts
        // a new sheet.
        y += 2 * L;
    });
}

void PrintBlockReport(HWND hOwner, Program& rProgram, const ReportApplication* pApplication,
                      const ReportLists& lists, const ReportModel& model)
{
    ReportJob job(hOwner, ReportJob::BLOCKS);
    if (!job.PrintingOrTell())
        return;
    const int x1 = job.Top();
    const int x2 = job.Column(35);
    const int L = job.LineHeight();
    int y = job.Top();
    std::string title = "Flowsmith Block Report";
    if (pApplication != nullptr)
        title += " \"" + pApplication->name + "\" (" + std::to_string(pApplication->id) + ")";
    job.PrintReportText(title, x1, y, RF_TITLE, true);
    y += 2 * L;
    ReportLookupTables tables;
    ForEachIn<Page>(rProgram.GetPages(), [&](Page& page) {
        // This return leaves only the current page. The check keeps the tables and the model
        // library idle after a refused sheet, which PrintReportText's own check would not do.
        if (!job.Printing())
            return;
        tables.BuildReportLookupTables(lists);
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
            if (!job.Printing())
                return;
            // Without block info the type row stays blank and ReportModeOfType gives 0.
            const char* typeName = block.GetInfo() != nullptr ? block.GetInfo()->Name : nullptr;
            job.PrintReportText(block.GetName(), x1, y, RF_HEADING, true);
            job.PrintReportText("Block Type", x1, y, RF_BODY, false);
            job.PrintReportText(typeName != nullptr ? typeName : "", x2, y, RF_BODY, true);
            job.PrintReportText("Completed?", x1, y, RF_BODY, false);
            job.PrintReportText(block.IsFinished() ? "Yes" : "No", x2, y, RF_BODY, true);
            job.PrintReportText("Comments", x1, y, RF_BODY, false);
            job.PrintReportText(OrNone(block.GetDescription()), x2, y, RF_COMMENT, true);
            job.PrintReportText("Block Fields", x1, y, RF_SUBHEADING, true);
            // The rows above may have asked for a sheet and been refused, so this is checked again
            // before the library draws.
            if (!job.Printing())
                return;
            const CString modelName = page.ModelNameOf(block);
            // A "Menu" block gives mode 4, a type not in the list 0. The five tables share one
            // type, so the compiler won't notice if two are swapped.
            model.setup(ReportModeOfType(typeName), tables.Table(REPORT_LANGUAGES),
                        tables.Table(REPORT_SYSTEM_PROMPTS), tables.Table(REPORT_RESPERM_LISTS),
                        tables.Table(REPORT_VOICE_ITEMS), tables.Table(REPORT_FAX_ITEMS));
            // The library draws on the job's own context and gets the addresses of y and the page
            // number, so whatever it changes there carries on into the next block and footer.
            model.print(modelName, job.Context(), &job.State(), &y, &job.PageNumber());
            y += L;
        });
        y += L;
        // The pointers given to setup end here; the next page builds new tables before its first
        // block.
        tables.FreeReportLookupTables();
    });
}

void PrintVoiceFaxReport(HWND hOwner, const ReportApplication* pApplication)
{
    ReportJob job(hOwner, ReportJob::VOICE_FAX);
    if (!job.PrintingOrTell())
        return;
    const int x1 = job.Top();
    const int x2 = job.Column(53);
    const int L = job.LineHeight();
    int y = job.Top();
    for (bool bFax : {false, true}) {
        // Fax items begin on their own sheet. NextSheet also returns false if the job stopped
        // during the voice items, which ends the report here.
        if (bFax && !job.NextSheet(y))
            return;
        job.PrintReportText(std::string(bFax ? "Flowsmith Fax Items" : "Flowsmith Voice Items") +
                                ApplicationSuffix(pApplication),
                            x1, y, RF_TITLE, true);
        y += 2 * L;
        // A lasting empty list, so the reference below has something to bind to without an
        // application and no items are copied.
        static const std::vector<ReportItem> kNone;
        const std::vector<ReportItem>& items =
            pApplication == nullptr ? kNone : bFax ? pApplication->faxItems : pApplication->voiceItems;
        if (items.empty()) {
            job.PrintReportText(bFax ? "No fax items" : "No voice items", x1, y, RF_COMMENT, true);
            y += 2 * L;
        }
        for (const ReportItem& item : items) {
            job.PrintReportText(item.name + "/" + std::to_string(item.id), x1, y, RF_HEADING, true);
            job.PrintReportText(bFax ? "Fax Item Description:" : "Voice Item Description:", x1, y, RF_BODY, false);
            job.PrintReportText(Quoted(item.description), x2, y, RF_COMMENT, true);
            if (bFax) {
                job.PrintReportText("Fax Confirmation Description:", x1, y, RF_BODY, false);
                job.PrintReportText(Quoted(item.confirmation), x2, y, RF_COMMENT, true);
            }
            y += 2 * L;
        }
    }
}
