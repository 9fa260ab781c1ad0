// The reports' engine: the job and its fonts, the text printer that breaks
// lines and sheets, the footer, and the lookup tables the block report hands
// to the model library.
#include <qvbuf/qvbuf.h>

#include <cstring>
#include <vector>

#include "shell/printing.h"
#include "shell/reports.h"

namespace {

// The fixed sizes, and the body lines a sheet holds at them.
constexpr ReportFontSizes kFixedSizes = {121, 98, 82, 82, 82};
constexpr int kLinesPerSheet = 75;
// Fewer free lines than this: a paragraph moves whole to the next sheet.
constexpr int kMinLinesToSplit = 10;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
constexpr int16_t kTableEnd = 0x7FFF;

const char* JobTitle(ReportJob::Kind kind)
{
    switch (kind) {
    case ReportJob::SUPERBLOCK:
        return "Printing SuperBlocks";
    case ReportJob::BLOCKS:
        return "Printing Blocks";
    default:
        return "Printing Voice and Fax Script";
    }
}

HFONT MakeFont(int height, int weight, bool italic, bool underline)
{
    return ::CreateFontA(height, 0, 0, 0, weight, italic, underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Helv");
}

}  // namespace

ReportFontSizes ReportFontSizesFor(int nPageHeight, bool bScaled)
{
    const int n = nPageHeight / kFixedSizes.body;
    if (!bScaled || (n - kLinesPerSheet < 2 && kLinesPerSheet - n < 2))
        return kFixedSizes;
    const int body = nPageHeight / kLinesPerSheet;
    const int heading = static_cast<int>(body * 1.195122);
    const int title = static_cast<int>(heading * 1.2346939);
    return ReportFontSizes{title, heading, body, body, body};
}

int ReportModeOfType(const char* lpszDisplayName)
{
    static const char* const kModes[] = {"Language Select", "Thru-Dial",     "Announcement", "Menu",
                                         "Password Check",  "Call Transfer", "Fax Select"};
    if (lpszDisplayName != nullptr)
        for (int i = 0; i < 7; ++i)
            if (std::strcmp(lpszDisplayName, kModes[i]) == 0)
                return i + 1;
    return 0;
}

ReportModel DefaultReportModel()
{
    return ReportModel{ZelSetupComboString, ZelPrintAppPB};
}

// ---- the job ----

ReportJob::ReportJob(HWND hOwner, Kind kind) : m_pState(new PrintState(hOwner))
{
    PrintState& state = *m_pState;
    // The two scaled reports print only on a printer that is there; a user
    // who declined the default in place of a chosen printer that is gone
    // has been asked already.
    if (kind != SUPERBLOCK && (state.make_printer_dc(0) == nullptr || state.m_status == 1)) {
        m_bNoPrinter = state.m_status == 1;
        return;
    }
    if (state.begin_job(JobTitle(kind)) == 0) {
        m_bNoPrinter = state.m_status == 1;
        return;
    }
    // The job's context begins its first sheet.
    m_hdc = state.get_printer_dc(0);
    if (m_hdc == nullptr) {
        state.end_job();
        return;
    }
    m_bSheetOpen = true;
    m_sizes = ReportFontSizesFor(::GetDeviceCaps(m_hdc, VERTRES), kind != SUPERBLOCK);
    m_fonts[RF_TITLE] = MakeFont(m_sizes.title, FW_BOLD, false, false);
    m_fonts[RF_HEADING] = MakeFont(m_sizes.heading, FW_BOLD, false, true);
    // The item report has no sub-headings.
    if (kind != VOICE_FAX)
        m_fonts[RF_SUBHEADING] = MakeFont(m_sizes.subHeading, FW_NORMAL, false, true);
    m_fonts[RF_BODY] = MakeFont(m_sizes.body, FW_NORMAL, false, false);
    m_fonts[RF_COMMENT] = MakeFont(m_sizes.comment, FW_EXTRALIGHT, true, false);
    m_hOldFont = ::SelectObject(m_hdc, m_fonts[RF_BODY]);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(m_hdc, &tm);
    m_nChar = tm.tmAveCharWidth;
    m_nLine = tm.tmHeight + tm.tmExternalLeading;
    m_nWidth = ::GetDeviceCaps(m_hdc, HORZRES);
    m_nHeight = ::GetDeviceCaps(m_hdc, VERTRES);
    // A sheet too small for the margins prints nothing.
    m_bPrinting = m_nLine > 0 && m_nHeight > 8 * m_nLine && m_nWidth > 8 * m_nLine;
}

ReportJob::~ReportJob()
{
    if (m_hdc != nullptr) {
        if (Printing()) {
            PrintReportFooter();
            m_pState->end_page();
        }
        m_pState->end_job();
        ::SelectObject(m_hdc, m_hOldFont);
    }
    for (HFONT hFont : m_fonts)
        if (hFont != nullptr)
            ::DeleteObject(hFont);
    delete m_pState;
}

bool ReportJob::Printing() const
{
    // A sheet refused to the model library leaves the state cancelled.
    return m_bPrinting && m_pState->m_status != 1;
}

bool ReportJob::PrintingOrTell() const
{
    if (m_bNoPrinter)
        TellNoPrinter();
    return Printing();
}

void ReportJob::Stop()
{
    m_bPrinting = false;
}

bool ReportJob::NextSheet(int& y)
{
    if (!Printing())
        return false;
    y = Top();
    PrintReportFooter();
    m_pState->end_page();
    if (m_pState->new_page() == 0) {
        Stop();
        return false;
    }
    return true;
}

void ReportJob::PrintReportFooter()
{
    const int oldMode = ::SetBkMode(m_hdc, TRANSPARENT);
    const int margin = 2 * m_nLine;
    RECT frame = {margin, margin, m_nWidth - margin, m_nHeight - margin};
    ::FrameRect(m_hdc, &frame, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    char footer[32];
    wsprintfA(footer, "Page %d", m_nPage);
    HGDIOBJ hOld = ::SelectObject(m_hdc, m_fonts[RF_BODY]);
    RECT band = {0, m_nHeight - 3 * m_nLine, m_nWidth, m_nHeight};
    ::DrawTextA(m_hdc, footer, -1, &band, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(m_hdc, hOld);
    ::SetBkMode(m_hdc, oldMode);
    ++m_nPage;
}

int ReportJob::Measure(const std::string& text, int x, int y)
{
    RECT box = {x, y, m_nWidth - 4 * m_nLine, m_nHeight};
    ::DrawTextA(m_hdc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | kTextFormat);
    return box.bottom;
}

void ReportJob::Draw(const std::string& text, int x, int y, int bottom)
{
    if (text.empty())
        return;
    RECT box = {x, y, m_nWidth - 4 * m_nLine, bottom};
    ::DrawTextA(m_hdc, text.c_str(), static_cast<int>(text.size()), &box, kTextFormat);
}

void ReportJob::BreakLongWords(std::string& rText, int x, int y)
{
    const int column = m_nWidth - 4 * m_nLine - x;
    RECT box = {x, y, m_nWidth - 4 * m_nLine, m_nHeight};
    ::DrawTextA(m_hdc, rText.c_str(), static_cast<int>(rText.size()), &box, DT_CALCRECT | kTextFormat);
    if (box.right - box.left <= column || column <= 0)
        return;
    std::string result;
    result.reserve(rText.size() + rText.size() / 8);
    std::string word;
    for (char c : rText) {
        if (c == ' ' || c == '\n') {
            word.clear();
        } else {
            word += c;
            SIZE size = {};
            ::GetTextExtentPoint32A(m_hdc, word.c_str(), static_cast<int>(word.size()), &size);
            // The piece that no longer fits ends before this character,
            // which begins the next one.
            if (size.cx > column && word.size() > 1) {
                result += ' ';
                word.assign(1, c);
            }
        }
        result += c;
    }
    rText.swap(result);
}

void ReportJob::PrintReportText(const std::string& text, int x, int& y, ReportFont font, bool bAdvance)
{
    if (!Printing() || m_fonts[font] == nullptr)
        return;
    HGDIOBJ hOld = ::SelectObject(m_hdc, m_fonts[font]);
    const int limit = m_nHeight - 4 * m_nLine;
    if (text.empty()) {
        if (bAdvance)
            y = Measure("dummy", x, y);
        ::SelectObject(m_hdc, hOld);
        return;
    }
    std::string whole = text;
    BreakLongWords(whole, x, y);
    const int bottom = Measure(whole, x, y);
    if (bottom <= limit) {
        Draw(whole, x, y, bottom);
        if (bAdvance)
            y = bottom;
        ::SelectObject(m_hdc, hOld);
        return;
    }

    // It does not fit. A paragraph with little room left moves whole to
    // the next sheet; else it splits at its last line break that leaves a
    // head fitting on this sheet, or at its last such blank.
    if (whole.find('\n') == std::string::npos && m_nHeight - y - 4 * m_nLine < kMinLinesToSplit * m_nLine &&
        y > Top()) {
        if (NextSheet(y))
            PrintReportText(text, x, y, font, bAdvance);
        ::SelectObject(m_hdc, hOld);
        return;
    }
    for (char separator : {'\n', ' '}) {
        // The newline begins the tail; a blank is dropped between the two.
        auto split = [&whole, separator](size_t at, std::string& head, std::string& tail) {
            head = whole.substr(0, at);
            tail = whole.substr(separator == '\n' ? at : at + 1);
        };
        std::vector<size_t> at;
        for (size_t p = whole.find(separator); p != std::string::npos; p = whole.find(separator, p + 1))
            at.push_back(p);
        if (at.empty())
            continue;
        // The last separator whose head fits; a longer head never measures
        // shorter, so the search halves the candidates each time.
        int best = -1;
        for (int lo = 0, hi = static_cast<int>(at.size()) - 1; lo <= hi;) {
            const int mid = lo + (hi - lo) / 2;
            if (at[mid] == 0 || Measure(whole.substr(0, at[mid]), x, y) <= limit) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        std::string head, tail;
        if (best < 0) {
            // Not even the first part fits: each part goes on by itself.
            split(at[0], head, tail);
            PrintReportText(head, x, y, font, true);
            PrintReportText(tail, x, y, font, bAdvance);
            ::SelectObject(m_hdc, hOld);
            return;
        }
        split(at[best], head, tail);
        if (!head.empty()) {
            Draw(head, x, y, limit);
            if (NextSheet(y))
                PrintReportText(tail, x, y, font, bAdvance);
            ::SelectObject(m_hdc, hOld);
            return;
        }
    }
    if (y > Top()) {
        if (NextSheet(y))
            PrintReportText(whole, x, y, font, bAdvance);
    } else {
        // Nothing splits off on a sheet just begun: the text is drawn
        // clipped to the sheet, so that the report goes on.
        Draw(whole, x, y, limit);
        if (bAdvance)
            y = limit;
    }
    ::SelectObject(m_hdc, hOld);
}

// ---- the lookup tables ----

void ReportLookupTables::BuildReportLookupTables(const ReportLists& lists)
{
    FreeReportLookupTables();
    for (int i = 0; i < REPORT_TABLE_COUNT; ++i) {
        const std::vector<ReportListEntry>& entries = lists.tables[i];
        if (entries.empty())
            continue;
        // The texts are the table's own copies, made before any pointer to
        // them is taken.
        m_texts[i].reserve(entries.size());
        for (const ReportListEntry& e : entries)
            m_texts[i].push_back(e.text);
        m_tables[i].reserve(entries.size() + 1);
        for (size_t n = 0; n < entries.size(); ++n)
            m_tables[i].push_back(ComboStruct{static_cast<int16_t>(entries[n].value), m_texts[i][n].c_str()});
        m_tables[i].push_back(ComboStruct{kTableEnd, nullptr});
    }
}

void ReportLookupTables::FreeReportLookupTables()
{
    for (int i = 0; i < REPORT_TABLE_COUNT; ++i) {
        m_tables[i].clear();
        m_texts[i].clear();
    }
}

ComboStruct* ReportLookupTables::Table(int nIndex)
{
    if (nIndex < 0 || nIndex >= REPORT_TABLE_COUNT || m_tables[nIndex].empty())
        return nullptr;
    return m_tables[nIndex].data();
}
