/*
 * Prints every collected block of a program with a header, its field lines and the names of the
 * blocks that refer to it. PrintPowerBlockReport starts the job, gathers the blocks in name order
 * and hands them one by one to PrintBlock, which moves a shared y down the page. Report holds the
 * fonts and page measures, and its Check starts a new page when y has gone too far. When no page
 * starts, false passes back up and the loop stops, but the job is still ended.
 */
#include "print/pbreport.h"

#include <owl/window.h>
#include <qvbuf/qvbuf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/app.h"
#include "model/cvtype.h"
#include "model/dttype.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"
#include "print/printpb.h"

namespace {

// Drawing and measuring must use the same stops, or the widths found while wrapping would not
// match the printed text.
const int kTabStops[3] = {800, 1400, 1700};
// REFERENCE_LINE counts characters and is tested after a name is added, so a printed line can run
// past 60.
enum { SQL_BLOCK_TYPE = 286, VALUE_TEXT_SIZE = 2048, REFERENCE_LINE = 60 };

bool IsEntryRow(const VerifyField& row)
{
    return row.UIElement != UI_CHECK_BOX && row.UIElement != UI_RADIO_GROUP && row.UIElement != 4;
}

// Fonts, the context and the page of one report.
class Report {
public:
    // The bold font is selected while the metrics are read, so h and w hold for bold text and are
    // used for the other two fonts as well.
    Report(PrintState& job, HDC dc) : m_job(job), m_dc(dc)
    {
        m_bold = CreateDefaultHeightFont(dc, FW_BOLD, false, false);
        m_normal = CreateDefaultHeightFont(dc, FW_NORMAL, false, false);
        m_light = CreateDefaultHeightFont(dc, FW_EXTRALIGHT, true, false);
        m_old = SelectObject(dc, m_bold);
        TEXTMETRICA tm = {};
        GetTextMetricsA(dc, &tm);
        h = tm.tmHeight + tm.tmExternalLeading;
        w = tm.tmAveCharWidth;
        // Two lines are kept free at the foot, so a line that starts exactly at bottom still has
        // room.
        bottom = GetDeviceCaps(dc, VERTRES) - 2 * h;
        right = GetDeviceCaps(dc, HORZRES);
    }
    ~Report()
    {
        // The old font goes back first: a GDI font must not be deleted while it is selected in a
        // context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bold);
        DeleteObject(m_normal);
        DeleteObject(m_light);
    }
    // A copy would delete the same three fonts a second time.
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void Bold() { SelectObject(m_dc, m_bold); }
    void Normal() { SelectObject(m_dc, m_normal); }
    void Light() { SelectObject(m_dc, m_light); }

    void Text(int x, int y, const std::string& text)
    {
        TextOutA(m_dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }
    void Tabbed(int x, int y, const std::string& text)
    {
        // The tab origin is 0, so columns are counted from the left edge of the page and not from
        // x.
        TabbedTextOutA(m_dc, x, y, text.c_str(), static_cast<int>(text.size()), 3, kTabStops, 0);
    }
    // A new page when y has passed the limit; false when none starts.
    bool Check(int& y, int limit)
    {
        if (y <= limit)
            return true;
        // y is reset even when no page starts, so the caller must go by the result and not by y.
        y = 2 * h;
        return m_job.new_page() != 0;
    }

    HDC dc() const { return m_dc; }
    PrintState& job() { return m_job; }

    int h = 0;
    int w = 0;
    int bottom = 0;
    int right = 0;

private:
    PrintState& m_job;
    HDC m_dc;
    HFONT m_bold, m_normal, m_light;
    HGDIOBJ m_old;
};

// Writes the text from (x, y) line by line (lines end at a carriage return
// and its line feed), each in pieces that fit between x and right, cut after
// the last blank of a piece that would end inside a word. A text that
// reaches the bottom goes on at the top of the next page. The position below
// the text; -1 when no new page could be started.
int PrintWrappedTabbedText(Report& r, int x, int y, const char* text)
{
    const int width = r.right - x;
    const char* line = text;
    while (*line != '\0') {
        const char* end = std::strchr(line, '\r');
        const size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        size_t at = 0;
        do {
            // A piece starts with at most 80 characters and loses one at a time until it fits. It
            // keeps at least one character, so a very narrow width cannot stall the loop. An empty
            // line gives n = 0 and prints once as a blank line.
            size_t n = length - at < 80 ? length - at : 80;
            while (n > 1 && static_cast<int>(LOWORD(GetTabbedTextExtentA(r.dc(), line + at, static_cast<int>(n), 3,
                                                                         kTabStops))) > width)
                --n;
            if (at + n < length && line[at + n] != ' ') {
                // The blank stays at the end of the piece. With "ab cd" and n = 4 the cut would
                // fall before "d"; the search goes back to i = 3, so "ab " is printed and "cd"
                // follows. A piece without a usable blank is cut inside the word.
                for (size_t i = n; i > 1; --i) {
                    if (line[at + i - 1] == ' ') {
                        n = i;
                        break;
                    }
                }
            }
            if (y >= r.bottom) {
                y = 2 * r.h;
                if (r.job().new_page() == 0)
                    return -1;
            }
            r.Tabbed(x, y, std::string(line + at, n));
            y += r.h;
            at += n;
        } while (at < length);
        if (end == nullptr)
            break;
        line = end + 1;
        if (*line != '\0')
            ++line;  // the line feed
    }
    return y;
}

// The value and kind columns of a field line.
void FieldTexts(EntryControl& control, int i, std::string& value, std::string& kind)
{
    const VerifyField& row = control.table[i];
    if (row.UIElement == UI_CHECK_BOX || row.UIElement == UI_RADIO_GROUP) {
        int number = 0;
        GetEntryValue(&control, i, &number);
        if (row.UIElement == UI_CHECK_BOX) {
            value = number != 0 ? "checked" : "unchecked";
            kind = "check box";
        } else {
            char name[128];
            // The sign is dropped only for the lookup. A number without a name is printed as
            // stored, sign included, and 0 gives an empty value.
            if (RadioChoiceName(row, std::abs(number), name, sizeof name))
                value = name;
            else
                value = number != 0 ? std::to_string(number) : std::string();
            kind = "radio button";
        }
        return;
    }
    if (!IsEntryRow(row)) {
        value = "?????";
        kind.clear();
        return;
    }
    char text[VALUE_TEXT_SIZE] = {};
    void* slot = GetEntryValue(&control, i, nullptr, text, sizeof text);
    if (IsPasswordRow(row)) {
        value = text[0] != '\0' ? kPasswordMask : "";
        // The password was read only to see whether there is one; SecureZeroMemory is used because
        // a plain memset before the end of a scope may be optimized away.
        SecureZeroMemory(text, sizeof text);
    } else {
        value = text;
    }
    kind.clear();
    if (value.empty() || slot == nullptr)
        return;
    int size = 0;
    // The slot is read as a symbol reference; a negative type or one without a name leaves the
    // kind column empty.
    const int type = GetSymbolRefType(static_cast<const SymbolRef*>(slot), &size, control.program);
    const char* name = type >= 0 ? GetTypeName(type) : nullptr;
    if (name != nullptr)
        kind = name;
}

std::string BlockHeader(const PowerBlockData* b)
{
    const char* type = nullptr;
    // The range is checked before the type is used for a name. Without a name the block's comment
    // stands in, then "User Defined", as in "Main [User Defined]".
    if (b->FuncType >= 0 && b->FuncType < BLOCK_TYPE_COUNT)
        type = GetBlockTypeDisplayName(b->FuncType);
    if (type == nullptr || type[0] == '\0') {
        const char* second = GetBlockComment(b);
        type = second != nullptr && second[0] != '\0' ? second : "User Defined";
    }
    return std::string(b->Name) + " [" + type + "]";
}

// One block: header, field lines, references. False once no page starts.
bool PrintBlock(Report& r, PowerBlockData* b, const std::vector<PowerBlockData*>& blocks, TProgram* pProgram, int& y)
{
    const int h = r.h;
    r.Bold();
    y += h;
    // Six more lines must fit below y, so that a header is not left alone at the foot of a page.
    if (!r.Check(y, r.bottom - 6 * h))
        return false;
    r.Text(0, y, BlockHeader(b));
    y += h + h / 2;

    r.Normal();
    EntryControl control;
    InitEntryControl(&control, b, 0, nullptr, 0, pProgram);
    for (int i = 0; control.table != nullptr && control.table[i].Name[0] != '\0'; ++i) {
        const VerifyField& row = control.table[i];
        if (b->FuncType == SQL_BLOCK_TYPE && std::strcmp(row.Name, "SQLStatement") == 0) {
            r.Text(0, y, std::string(row.Name) + " :");
            char text[VALUE_TEXT_SIZE] = {};
            GetEntryValue(&control, i, nullptr, text, sizeof text);
            // The statement is wrapped from 800, the first tab stop, so it lines up with the
            // values of the other rows.
            y = PrintWrappedTabbedText(r, 800, y, text);
            if (y < 0)
                return false;
            // The wrapped text returns the position below its last line; one line is taken back
            // because the step shared by both branches adds it again.
            y -= h;
        } else {
            std::string value, kind;
            FieldTexts(control, i, value, kind);
            char line[VALUE_TEXT_SIZE + 200];
            std::snprintf(line, sizeof line, "%s : \t%s \t%s", row.Name, value.c_str(), kind.c_str());
            r.Tabbed(0, y, line);
        }
        y += h;
        if (!r.Check(y, r.bottom))
            return false;
    }

    r.Light();
    r.Text(0, y, "REFERENCES: ");
    const int x = 20 * r.w;
    std::string names;
    for (PowerBlockData* other : blocks) {
        // The order of the arguments matters: the rows of other are searched for the name of b, so
        // the list shows who uses this block.
        if (!BlockRefersTo(b, other, pProgram))
            continue;
        if (!names.empty())
            names += ", ";
        names += other->Name;
        // With 58 characters collected, ", " and a five-letter name make 65, so the line is
        // printed and emptied. The next name then starts a line without a comma.
        if (names.size() > REFERENCE_LINE) {
            r.Text(x, y, names);
            names.clear();
            y += h;
            if (!r.Check(y, r.bottom))
                return false;
        }
    }
    if (!names.empty())
        r.Text(x, y, names);
    y += h;
    return r.Check(y, r.bottom);
}

}  // namespace

void CollectBlocks(Symbol* pNode, std::vector<PowerBlockData*>& blocks, size_t limit)
{
    if (pNode == nullptr || blocks.size() >= limit)
        return;
    // Left subtree, node, right subtree gives the name order. The limit is tested again at the
    // node because the left side may have filled the list.
    CollectBlocks(pNode->left, blocks, limit);
    PowerBlockData* b = BlockOfSymbol(pNode);
    if (!pNode->Deleted && b != nullptr && blocks.size() < limit)
        blocks.push_back(b);
    CollectBlocks(pNode->right, blocks, limit);
}

bool RadioChoiceName(const VerifyField& row, int n, char* name, int size)
{
    // NumRadioInArray may be negative, so its size alone is the count. On false the name buffer is
    // left untouched.
    if (row.UIElement != UI_RADIO_GROUP || n < 1 || n > std::abs(static_cast<int>(row.NumRadioInArray)) ||
        row.RadioNames == nullptr || size <= 0)
        return false;
    const char* p = row.RadioNames;
    for (int i = 1; i < n; ++i) {
        p = std::strchr(p, '|');
        if (p == nullptr)
            return false;
        ++p;
    }
    const char* end = std::strchr(p, '|');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    // The count given to lstrcpynA includes the terminator. For "Red|Green" and n = 2, p is at
    // "Green", length is 5 and 6 is passed; a smaller buffer gets a cut but terminated name.
    lstrcpynA(name, p, static_cast<int>(length + 1 < static_cast<size_t>(size) ? length + 1 : size));
    return true;
}

bool BlockRefersTo(PowerBlockData* a, PowerBlockData* b, TProgram* pProgram)
{
    EntryControl control;
    InitEntryControl(&control, b, 0, nullptr, 0, pProgram);
    for (int i = 0; control.table != nullptr && control.table[i].Name[0] != '\0'; ++i) {
        // Check boxes, radio groups and list fields are passed over; the other rows are compared
        // as whole text, with case counting.
        if (!IsEntryRow(control.table[i]) || control.table[i].UIElement == UI_LIST_FIELD)
            continue;
        char text[VALUE_TEXT_SIZE] = {};
        GetEntryValue(&control, i, nullptr, text, sizeof text);
        if (std::strcmp(text, a->Name) == 0)
            return true;
    }
    return false;
}

void PrintPowerBlockReport(TProgram* pProgram)
{
    if (pProgram == nullptr)
        return;
    PrintState job(g_Model.hDesignerWindow != nullptr && ::IsWindow(g_Model.hDesignerWindow) ? g_Model.hDesignerWindow
                                                                                          : nullptr);
    if (!job.begin_job("ZEL Printing PB Info"))
        return;
    HDC dc = job.get_printer_dc(0);
    if (dc != nullptr) {
        // Report lives in this inner scope so that its fonts are out of the context and deleted
        // before the job ends.
        Report r(job, dc);
        r.Text(0, 2 * r.h, "POWER BLOCK REPORT");
        int y = 4 * r.h;
        std::vector<PowerBlockData*> blocks;
        // The program's block count serves as the upper limit; a count of zero or less collects
        // nothing and leaves only the title.
        CollectBlocks(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), blocks,
                      static_cast<size_t>(pProgram->m_nBlockCount > 0 ? pProgram->m_nBlockCount : 0));
        for (PowerBlockData* b : blocks) {
            if (!PrintBlock(r, b, blocks, pProgram, y))
                break;
        }
    }
    job.end_job();
}
