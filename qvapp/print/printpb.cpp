/*
 * Prints the settings of one block in two columns, names and values, over as many framed and
 * numbered pages as needed. SetupPrintComboStrings first stores the kind of block and its code
 * lists in s_settings; PrintPowerBlockInfo then finds the block, turns each row into text by that
 * kind and lets PrintText break it over pages. The kind is reset after each block, so the set-up
 * must come before each one. Line and page number travel between calls through the caller's
 * variables. The fonts and the password mask also serve other printouts.
 */
#include "print/printpb.h"

#include <qvbuf/qvbuf.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "model/app.h"
#include "model/define.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "zelapi.h"

namespace {

// What ZelSetupComboString gave for the next block: borrowed, never freed.
struct PrintSettings {
    int kind = PRINT_KIND_OTHER;
    ComboStruct* languages = nullptr;
    ComboStruct* systemPrompts = nullptr;
    ComboStruct* restrictionLists = nullptr;
    ComboStruct* prompts = nullptr;
    ComboStruct* faxItems = nullptr;
};

// One set is shared by all calls, so two blocks cannot be printed at once. The list pointers
// outlast a block, but the lookups do not read them while the kind is PRINT_KIND_OTHER.
PrintSettings s_settings;

// Ends a list; the entry that carries it is not counted or matched.
const int16_t kComboEnd = 0x7FFF;

// The text of the entry with the code: the first match, or with last the
// last one; null when none.
const char* ComboText(const ComboStruct* list, int code, bool last)
{
    const char* found = nullptr;
    for (; list != nullptr && list->Value != kComboEnd; ++list) {
        if (list->Value == code) {
            // An entry without text gives "", so that null means only that the code is absent.
            found = list->Text != nullptr ? list->Text : "";
            if (!last)
                break;
        }
    }
    return found;
}

int ComboCount(const ComboStruct* list)
{
    int n = 0;
    for (; list != nullptr && list->Value != kComboEnd; ++list)
        ++n;
    return n;
}

// The n-th (1-based) of the "|"-separated names, or "" when there are fewer.
std::string NthName(const char* names, int n)
{
    if (names == nullptr || n < 1)
        return std::string();
    const char* p = names;
    // Each round passes one bar: for "A|B|C" and n = 2, p moves from "A" to "B" and the next bar
    // ends the name.
    for (int i = 1; i < n; ++i) {
        p = std::strchr(p, '|');
        if (p == nullptr)
            return std::string();
        ++p;
    }
    const char* end = std::strchr(p, '|');
    return end != nullptr ? std::string(p, end) : std::string(p);
}

// Tells whether a row holds a prompt code. The answer depends on the kind as well as the name, so
// a row with the same name in another kind prints its stored text.
bool IsPromptRow(const char* name, int kind)
{
    auto is = [name](const char* s) { return std::strcmp(name, s) == 0; };
    switch (kind) {
    case PRINT_KIND_THRU_DIAL:
        return is("Thru-Dial greeting");
    case PRINT_KIND_ANNOUNCEMENT:
        return is("Custom voice file");
    case PRINT_KIND_MENU:
        return is("Menu choices") || is("No response") || is("Invalid choice");
    case PRINT_KIND_PASSWORD_CHECK:
        return is("Password Voice Item");
    case PRINT_KIND_CALL_TRANSFER:
        return is("Prompt to play before transfer");
    default:
        return false;
    }
}

// The value text of an entry or list row.
std::string EntryValueText(const VerifyField& row, const char* stored)
{
    // A leading quote is dropped, so "'12" becomes "12"; atoi would otherwise read 0 from it.
    std::string value = stored[0] == '\'' ? stored + 1 : stored;
    const int kind = s_settings.kind;
    if (kind == PRINT_KIND_THRU_DIAL && std::strcmp(row.Name, "Restriction/permission list") == 0 &&
        s_settings.restrictionLists != nullptr) {
        // atoi also gives 0 for empty or non-numeric text, which therefore reads "None Selected"
        // too. A code missing from the list is printed as the number.
        const int code = std::atoi(value.c_str());
        if (code == 0) {
            value = "None Selected";
        } else if (const char* text = ComboText(s_settings.restrictionLists, code, true)) {
            value = text;
        }
    }
    if (kind == PRINT_KIND_FAX_SELECT && std::strcmp(row.Name, "Fax Item") == 0) {
        const int code = std::atoi(value.c_str());
        if (s_settings.faxItems == nullptr || code == 0)
            return "No fax selected";
        const char* text = ComboText(s_settings.faxItems, code, true);
        return text != nullptr ? std::string(text) : value;
    }
    if (IsPromptRow(row.Name, kind)) {
        const int code = std::atoi(value.c_str());
        // 0 and 5000 are settled before the list is looked at, so they print properly even when no
        // list was given.
        if (code == 0)
            return "None Selected";
        if (code == 5000)
            return "Default Prompt";
        if (s_settings.prompts == nullptr)
            return std::string();
        const char* text = ComboText(s_settings.prompts, code, true);
        return text != nullptr ? std::string(text) : value;
    }
    return value;
}

std::string RadioValueText(const VerifyField& row, int value)
{
    const int n = std::abs(value);
    switch (s_settings.kind) {
    case PRINT_KIND_LANGUAGE_SELECT: {
        // The buttons count from 1 and the language codes from 0: button 1 looks up code 0. No
        // button gives -1 here.
        const char* text = ComboText(s_settings.languages, n - 1, false);
        return text != nullptr ? std::string(text) : std::string("No language selected");
    }
    case PRINT_KIND_ANNOUNCEMENT:
        if (std::strcmp(row.Name, "Prompt Type Selected") == 0)
            return value == 1 ? "Custom voice file" : value == 2 ? "System prompt" : "";
        if (std::strcmp(row.Name, "System prompt") == 0) {
            // The button is a position in the list and not a code, so it is checked against the
            // number of entries before it is used as an index.
            if (s_settings.systemPrompts != nullptr && n >= 1 && n <= ComboCount(s_settings.systemPrompts)) {
                const char* text = s_settings.systemPrompts[n - 1].Text;
                return text != nullptr ? text : "";
            }
        }
        return std::string();
    default:
        if (n > 0 && n <= std::abs(static_cast<int>(row.NumRadioInArray)) && row.RadioNames != nullptr)
            return NthName(row.RadioNames, n);
        return std::string();
    }
}

// The value of row i as the block-settings printout shows it.
std::string ValueText(EntryControl& control, int i)
{
    const VerifyField& row = control.table[i];
    switch (row.UIElement) {
    case UI_CHECK_BOX:
    case UI_RADIO_GROUP: {
        int number = 0;
        if (GetEntryValue(&control, i, &number) == nullptr)
            return "????????";
        if (row.UIElement == UI_CHECK_BOX)
            return number != 0 ? "Enabled" : "Disabled";
        return RadioValueText(row, number);
    }
    case 4:
        return "????????";
    default: {
        char stored[2048] = {};
        GetEntryValue(&control, i, nullptr, stored, sizeof stored);
        if (IsPasswordRow(row)) {
            // Masked whatever the kind; the password read does not stay in memory.
            const bool empty = stored[0] == '\0' || (stored[0] == '\'' && stored[1] == '\0');
            SecureZeroMemory(stored, sizeof stored);
            return empty ? std::string() : std::string(kPasswordMask);
        }
        return EntryValueText(row, stored);
    }
    }
}

// Selects a font into a context for a scope.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(m_dc, m_old); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// DT_NOPREFIX prints an ampersand as it stands instead of underlining the next character.
const UINT kDrawFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// The bottom of the text drawn word-wrapped from (x, y).
int MeasuredBottom(HDC dc, const PrintPageMetrics& m, const std::string& text, int x, int y)
{
    // This rectangle and the flags must stay the same as in Draw; otherwise text could wrap
    // differently from how it was measured. DT_CALCRECT draws nothing and only sets the bottom.
    RECT r = {x, y, m.width - 4 * m.lineHeight, m.height};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, kDrawFlags | DT_CALCRECT);
    return r.bottom;
}

void Draw(HDC dc, const PrintPageMetrics& m, const std::string& text, int x, int y)
{
    RECT r = {x, y, m.width - 4 * m.lineHeight, m.height};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, kDrawFlags);
}

// Ends the page with its frame and footer and starts the next at 4h; false
// when no new page starts.
bool NextPage(HDC dc, PrintState* pJob, PrintPageMetrics& m, int& y)
{
    y = 4 * m.lineHeight;
    // The frame belongs to the page just filled, so it is drawn before that page ends. It also
    // raises the page number for the next one.
    PrintPageFrame(dc, m);
    if (pJob == nullptr)
        return false;
    pJob->end_page();
    return pJob->new_page() != 0;
}

// Where a text of this separator is cut: the last line feed or blank.
size_t LastSeparator(const std::string& text, char separator)
{
    return text.rfind(separator);
}

bool PrintText(HDC dc, PrintState* pJob, PrintPageMetrics& m, const std::string& text, int x, int& y, bool advance)
{
    // Prints a text, going on to further pages by calling itself with the rest. With advance false
    // y stays put, which lets a label and its value share a line; a page break moves y in either
    // case. False means that no new page started.
    const int h = m.lineHeight;
    const int limit = m.height - 4 * h;
    if (text.empty()) {
        if (advance)
            y = MeasuredBottom(dc, m, "X", x, y);
        return true;
    }
    // With a width of 4800, a line height of 50 and a character width of 20, this is (4800 - 400)
    // / 20 - 10 = 210 characters.
    const int pieceLength = m.charWidth > 0 ? (m.width - 8 * h) / m.charWidth - 10 : 0;
    // Word wrapping needs a blank or line feed. A longer text without either is cut into pieces of
    // this length, each on a line of its own.
    if (text.find_first_of("\n ") == std::string::npos && pieceLength > 0 &&
        text.size() > static_cast<size_t>(pieceLength)) {
        if (!PrintText(dc, pJob, m, text.substr(0, static_cast<size_t>(pieceLength)), x, y, true))
            return false;
        return PrintText(dc, pJob, m, text.substr(static_cast<size_t>(pieceLength)), x, y, advance);
    }
    const int bottom = MeasuredBottom(dc, m, text, x, y);
    if (bottom <= limit) {
        Draw(dc, m, text, x, y);
        if (advance)
            y = bottom;
        return true;
    }
    char separator = '\n';
    size_t at = LastSeparator(text, '\n');
    if (at == std::string::npos) {
        // A text without line breaks moves on whole when fewer than ten lines are left. The test
        // on y prevents endless recursion: a new page starts at 4h, so the move is not repeated
        // there.
        if (limit - y < 10 * h && y > 4 * h) {
            if (!NextPage(dc, pJob, m, y))
                return false;
            return PrintText(dc, pJob, m, text, x, y, advance);
        }
        separator = ' ';
        at = LastSeparator(text, ' ');
    }
    if (at == std::string::npos) {
        // Nothing to cut at: on a page of its own when it is not there yet,
        // else as much of it as the page holds.
        if (y > 4 * h) {
            if (!NextPage(dc, pJob, m, y))
                return false;
            return PrintText(dc, pJob, m, text, x, y, advance);
        }
        Draw(dc, m, text, x, y);
        // With y at the limit, the next text no longer fits and opens a new page.
        if (advance)
            y = limit;
        return true;
    }
    // A line break is cut with the carriage return before it; the tail keeps
    // the line feed.
    std::string head, tail;
    if (separator == ' ') {
        head = text.substr(0, at);
        tail = text.substr(at + 1);
    } else {
        // For "ab\r\ncd" the line feed is at 3: the head is "ab" and the tail "\ncd".
        head = text.substr(0, at > 0 ? at - 1 : 0);
        tail = text.substr(at);
    }
    // The last part of the head moves to the front of the tail until the head fits. With blanks,
    // head "a b" and tail "c" become "a" and "b c".
    while (MeasuredBottom(dc, m, head, x, y) > limit) {
        size_t cut = LastSeparator(head, separator);
        if (cut == std::string::npos) {
            // What is left of the head cannot be divided, so it goes through PrintText by itself,
            // which may give it a fresh page; the tail follows below it.
            if (!PrintText(dc, pJob, m, head, x, y, true))
                return false;
            return PrintText(dc, pJob, m, tail, x, y, advance);
        }
        if (separator == ' ') {
            tail = head.substr(cut + 1) + " " + tail;
            head.resize(cut);
        } else {
            // The carriage return cut off earlier is put back before the tail's line feed. Head
            // "a\r\nb" with tail "\nc" becomes "a" and "\nb\r\nc".
            tail = head.substr(cut) + "\r" + tail;
            head.resize(cut > 0 ? cut - 1 : 0);
        }
    }
    Draw(dc, m, head, x, y);
    if (!NextPage(dc, pJob, m, y))
        return false;
    return PrintText(dc, pJob, m, tail, x, y, advance);
}

}  // namespace

// The mask has a fixed length, so the printout does not reveal how long the password is.
const char kPasswordMask[] = "******";

bool IsPasswordRow(const VerifyField& row)
{
    // Part of the name is enough for a match, so rows with words before or after these still
    // count; case matters.
    return std::strstr(row.Name, "Password Entry") != nullptr || std::strstr(row.Name, "Confirmation Entry") != nullptr;
}

bool PrintTextLine(HDC dc, PrintState* pJob, PrintPageMetrics& m, const char* text, int x, int& y, HFONT font,
                   bool advance)
{
    // Without a context nothing is drawn and y stays, yet the result is true, so a caller does not
    // take it for a failed page.
    if (dc == nullptr)
        return true;
    SelectedFont selected(dc, font);
    return PrintText(dc, pJob, m, text != nullptr ? text : "", x, y, advance);
}

void PrintPageFrame(HDC dc, PrintPageMetrics& m)
{
    const int h = m.lineHeight;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The frame lies two line heights inside the page and the footer starts three above its lower
    // edge, so the number stands just within the frame. Body text ends at four and does not reach
    // it.
    RECT frame = {2 * h, 2 * h, m.width - 2 * h, m.height - 2 * h};
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    char footer[32];
    wsprintfA(footer, "Page %d", m.page);
    RECT band = {0, m.height - 3 * h, m.width, m.height};
    DrawTextA(dc, footer, -1, &band, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    // Raised only after the footer is written, so m.page is the number of the page still to be
    // finished.
    ++m.page;
}

void SetupPrintComboStrings(int mode, ComboStruct* pLanguages, ComboStruct* pSystemPrompts,
                            ComboStruct* pRestrictionLists, ComboStruct* pPrompts, ComboStruct* pFaxItems)
{
    // The pointers are stored as given, so the lists must stay valid until the block has been
    // printed.
    s_settings.kind = mode;
    s_settings.languages = pLanguages;
    s_settings.systemPrompts = pSystemPrompts;
    s_settings.restrictionLists = pRestrictionLists;
    s_settings.prompts = pPrompts;
    s_settings.faxItems = pFaxItems;
}

void PrintPowerBlockInfo(TProgram* pProgram, const char* text, HDC hdc, void* pPrintState, int* pLine, int* pPage)
{
    if (hdc == nullptr || pLine == nullptr || pPage == nullptr) {
        // A call without a context or counters prints nothing but still drops the kind, so it
        // cannot affect a later block.
        s_settings.kind = PRINT_KIND_OTHER;
        return;
    }
    PrintState* pJob = static_cast<PrintState*>(pPrintState);
    const int vertical = GetDeviceCaps(hdc, VERTRES);
    // A height of 6150 gives 6150 / 82 = 75, inside the range, and so a font height of 82. A
    // height of 3000 gives 36, outside it, and so 3000 / 75 = 40.
    const int fontHeight = vertical / 82 >= 74 && vertical / 82 <= 76 ? 82 : vertical / 75;
    HFONT font = CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    TEXTMETRICA tm = {};
    // The font must already be selected here, since line height, character width and both columns
    // follow from these metrics.
    GetTextMetricsA(hdc, &tm);
    PrintPageMetrics m = {tm.tmAveCharWidth, tm.tmHeight + tm.tmExternalLeading, vertical,
                          GetDeviceCaps(hdc, HORZRES), *pPage};
    const int h = m.lineHeight;
    const int labelX = 4 * h;
    // Values start 35 average characters to the right of the labels.
    const int valueX = 35 * m.charWidth + 4 * h;
    int y = *pLine;

    Symbol* pSymbol = nullptr;
    if (pProgram != nullptr && text != nullptr) {
        // A qualified name is found as written, whatever page is current.
        TProgram::DisableSymbolPageCheck off(pProgram);
        pSymbol = FindSymbol(text, TYPE_POWERBLOCK, pProgram);
    }
    PowerBlockData* pBlock = BlockOfSymbol(pSymbol);
    if (pBlock == nullptr) {
        PrintTextLine(hdc, pJob, m, "Unknown", labelX, y, font, false);
    } else {
        EntryControl control;
        InitEntryControl(&control, pBlock, 0, nullptr, 0, pProgram);
        int i = 0;
        for (; control.table != nullptr && control.table[i].Name[0] != '\0'; ++i) {
            // Without a new page the job is over: the rows left are dropped.
            if (!PrintTextLine(hdc, pJob, m, control.table[i].Name, labelX, y, font, false))
                break;
            const std::string value = ValueText(control, i);
            if (!PrintTextLine(hdc, pJob, m, value.c_str(), valueX, y, font, true))
                break;
        }
        if (i == 0)
            PrintTextLine(hdc, pJob, m, "None", labelX, y, font, true);
    }
    // Without this reset, a next block printed without a set-up would have its codes read by this
    // block's kind.
    s_settings.kind = PRINT_KIND_OTHER;
    *pLine = y;
    *pPage = m.page;
    // The caller's font is selected again before the new one is deleted, because a selected font
    // must not be deleted.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
}

HFONT CreateDefaultHeightFont(HDC dc, int weight, bool italic, bool underline)
{
    // Height 0 asks GDI for its default height. The probe shows what that is on this device, and
    // the font returned is made with that height stated outright. The caller owns the font and
    // must delete it.
    HFONT probe = CreateFontA(0, 0, 0, 0, weight, italic, underline, FALSE, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                              "Helv");
    HGDIOBJ old = SelectObject(dc, probe);
    TEXTMETRICA tm = {};
    const bool measured = GetTextMetricsA(dc, &tm) && tm.tmHeight > 0;
    // The probe leaves the context before it is either deleted or, when it could not be measured,
    // returned as the result.
    SelectObject(dc, old);
    if (!measured)
        return probe;
    DeleteObject(probe);
    return CreateFontA(tm.tmHeight, 0, 0, 0, weight, italic, underline, FALSE, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                       "Helv");
}
