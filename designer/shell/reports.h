// The printed reports of a program: its SuperBlocks with their comments and
// return vectors, every block with its settings, and the active
// application's voice and fax items. One small engine prints them: "Helv"
// fonts, a left column and a value column, a framed sheet with a centred
// "Page " footer, and a text printer that breaks lines and sheets itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "zelapi.h"

class PrintState;
class Program;
class QvListServices;
class QvSoftRec;

// ---- what the reports read of the session ----

// One voice or fax item of the application (the confirmation description is
// the fax items').
struct ReportItem {
    std::string name;
    long id = 0;
    std::string description;
    std::string confirmation;
};

// The active application as the reports print it.
struct ReportApplication {
    std::string name;
    long id = 0;
    std::vector<ReportItem> voiceItems;
    std::vector<ReportItem> faxItems;
};

// The application record's name, id and items; false for no record.
bool ReadReportApplication(QvSoftRec* pApplication, ReportApplication& rOut);

// One entry of a lookup table before it is handed over.
struct ReportListEntry {
    int value;
    std::string text;
};

// The five lookup tables' entries in ZelSetupComboString's order.
enum { REPORT_LANGUAGES, REPORT_SYSTEM_PROMPTS, REPORT_RESPERM_LISTS, REPORT_VOICE_ITEMS, REPORT_FAX_ITEMS,
       REPORT_TABLE_COUNT };
struct ReportLists {
    std::vector<ReportListEntry> tables[REPORT_TABLE_COUNT];
};

// The session's lists 2313, 2311, 2312, 2302 and 2303. Offline the server's
// three are left empty: there is no server to ask them of.
ReportLists ReadReportLists(QvListServices& rLists, bool bOffline);

// ---- the engine ----

// The five fonts' cell heights.
struct ReportFontSizes {
    int title, heading, subHeading, body, comment;
};
// The fixed sizes, or with bScaled the sizes fitted to the page height
// (VERTRES) when it is not about 75 lines of the fixed body font.
ReportFontSizes ReportFontSizesFor(int nPageHeight, bool bScaled);

// The mode that ZelSetupComboString is given for a block type's display
// name: 1-7 for the types whose settings name list entries, else 0.
int ReportModeOfType(const char* lpszDisplayName);

// The model library's part of the block report; a test may record in its
// place.
struct ReportModel {
    void(__cdecl* setup)(int, ComboStruct*, ComboStruct*, ComboStruct*, ComboStruct*, ComboStruct*);
    void(__cdecl* print)(const char*, HDC, void*, int*, int*);
};
ReportModel DefaultReportModel();

enum ReportFont { RF_TITLE, RF_HEADING, RF_SUBHEADING, RF_BODY, RF_COMMENT, RF_COUNT };

// One report being printed: the print state, the printer context, the
// fonts, the metrics and the page number. Everything is released when it
// goes, on every path.
class ReportJob {
public:
    // The job started as the report starts it: the SuperBlock report asks
    // the job first and the printer after; the other two make the printer's
    // context first and go on only when there is a printer.
    enum Kind { SUPERBLOCK, BLOCKS, VOICE_FAX };
    ReportJob(HWND hOwner, Kind kind);
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    // False when the report prints nothing: no printer, a refused job or
    // first sheet. Also false once a later sheet was refused, here or in
    // the model library's block settings: the report ends where it is.
    bool Printing() const;
    // Printing() at the report's start; when there is no printer a box says
    // so first.
    bool PrintingOrTell() const;

    // One text from x on at y; y moves to the text's bottom when bAdvance is
    // set. Breaks lines inside the column and sheets at the bottom margin.
    void PrintReportText(const std::string& text, int x, int& y, ReportFont font, bool bAdvance);
    // The frame and the "Page n" footer of the sheet; the number goes on.
    void PrintReportFooter();
    // Blanks put into every word wider than the column from x on.
    void BreakLongWords(std::string& rText, int x, int y);
    // The footer, the sheet ended and the next begun at the top; false (and
    // the report over) when the printer refused it.
    bool NextSheet(int& y);

    HDC Context() const { return m_hdc; }
    PrintState& State() { return *m_pState; }
    int LineHeight() const { return m_nLine; }
    int CharWidth() const { return m_nChar; }
    int Top() const { return 4 * m_nLine; }
    // The value column: that many average characters right of the text
    // margin.
    int Column(int nChars) const { return Top() + nChars * m_nChar; }
    int& PageNumber() { return m_nPage; }
    const ReportFontSizes& Sizes() const { return m_sizes; }

private:
    // The text's box from (x, y) to the right margin, measured with word
    // breaks; its bottom.
    int Measure(const std::string& text, int x, int y);
    void Draw(const std::string& text, int x, int y, int bottom);
    // Ends the report where it is after a refused sheet.
    void Stop();

    PrintState* m_pState;
    HDC m_hdc = nullptr;
    HFONT m_fonts[RF_COUNT] = {};
    HGDIOBJ m_hOldFont = nullptr;
    ReportFontSizes m_sizes = {};
    bool m_bPrinting = false;
    bool m_bNoPrinter = false;
    bool m_bSheetOpen = false;
    int m_nChar = 0;
    int m_nLine = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPage = 1;
};

// The five lookup tables handed to the model library while one page's
// blocks print; each absent when its list is empty.
class ReportLookupTables {
public:
    void BuildReportLookupTables(const ReportLists& lists);
    void FreeReportLookupTables();
    // The table of REPORT_LANGUAGES..REPORT_FAX_ITEMS, or null.
    ComboStruct* Table(int nIndex);

private:
    std::vector<ComboStruct> m_tables[REPORT_TABLE_COUNT];
    std::vector<std::string> m_texts[REPORT_TABLE_COUNT];
};

// ---- the three reports ----

// The product family's name in the SuperBlock report's title.
const char* ReportProductName();

void PrintSuperBlockReport(HWND hOwner, Program& rProgram);
// pApplication null: the title without the application.
void PrintBlockReport(HWND hOwner, Program& rProgram, const ReportApplication* pApplication,
                      const ReportLists& lists, const ReportModel& model = DefaultReportModel());
// pApplication null: both sections print their titles alone and say there
// are no items.
void PrintVoiceFaxReport(HWND hOwner, const ReportApplication* pApplication);
