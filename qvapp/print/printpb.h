// Printing block settings into a job the designer owns: the code-to-text
// lists and print kind the designer hands over before each block, and the
// block's labels and values in two columns with page breaks, frames and
// page-number footers.
#pragma once

#include <windows.h>

class PrintState;
class TProgram;
struct ComboStruct;
struct VerifyField;

// Whether the row holds a password or its confirmation: print shows what is
// set there as kPasswordMask, never in clear.
bool IsPasswordRow(const VerifyField& row);
extern const char kPasswordMask[];

// The print kinds the designer sets for the next block.
enum {
    PRINT_KIND_OTHER = 0,
    PRINT_KIND_LANGUAGE_SELECT = 1,
    PRINT_KIND_THRU_DIAL = 2,
    PRINT_KIND_ANNOUNCEMENT = 3,
    PRINT_KIND_MENU = 4,
    PRINT_KIND_PASSWORD_CHECK = 5,
    PRINT_KIND_CALL_TRANSFER = 6,
    PRINT_KIND_FAX_SELECT = 7,
};

// The metrics of one ZelPrintAppPB call, in device units.
struct PrintPageMetrics {
    int charWidth;   // average character width
    int lineHeight;  // h: the font's height plus external leading
    int height;      // vertical resolution
    int width;       // horizontal resolution
    int page;        // the number the next footer shows
};

// Prints the text at column x from y, wrapping at blanks and line breaks and
// breaking pages (frame, footer, end_page, new_page). With advance, y ends
// below the text. False once no new page could be started: the rest of the
// text is dropped.
bool PrintTextLine(HDC dc, PrintState* pJob, PrintPageMetrics& m, const char* text, int x, int& y, HFONT font,
                   bool advance);
// The frame and the "Page n" footer of the current page; counts the page.
void PrintPageFrame(HDC dc, PrintPageMetrics& m);

// A "Helv" font of the device's default height, with that height given
// explicitly: the PostScript driver scales a font of height 0 to nothing.
HFONT CreateDefaultHeightFont(HDC dc, int weight, bool italic, bool underline);

// The lists and print kind for the next block the designer prints.
void SetupPrintComboStrings(int mode, ComboStruct* pLanguages, ComboStruct* pSystemPrompts,
                            ComboStruct* pRestrictionLists, ComboStruct* pPrompts, ComboStruct* pFaxItems);
// Prints a block's settings described by the text into the designer's job,
// from line *pLine of page *pPage, with the lists set up for it; both move on.
void PrintPowerBlockInfo(TProgram* pProgram, const char* text, HDC hdc, void* pPrintState, int* pLine, int* pPage);
