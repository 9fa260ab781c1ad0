// The listing of the current program's prompt databases and voice sentences
// with their components and comments.
#include "print/vsprint.h"

#include <qvbuf/qvbuf.h>

#include <cstring>
#include <string>

#include "model/app.h"
#include "model/define.h"
#include "model/state.h"
#include "model/vsent.h"
#include "model/vsentcomp.h"
#include "print/printpb.h"

namespace {

// Measured from x = 0, the origin Line passes. A component line opens with a tab, so its text
// starts at 200, the same column as kCommentX.
const int kSentenceTabs[6] = {200, 600, 1000, 1200, 1400, 1600};
const int kCommentX = 200;

// The fonts, measures and position of one voice-sentence listing.
class SentenceListing {
public:
    SentenceListing(PrintState& job, HDC dc) : m_job(job), m_dc(dc)
    {
        m_heading = CreateDefaultHeightFont(dc, FW_BOLD, false, true);
        m_body = CreateDefaultHeightFont(dc, FW_NORMAL, false, false);
        m_comment = CreateDefaultHeightFont(dc, FW_EXTRALIGHT, true, false);
        // The heading font stays selected, so the first titles print in it without a call to
        // Heading(). Its metrics set the line step for the body and comment text too.
        m_old = SelectObject(dc, m_heading);
        TEXTMETRICA tm = {};
        GetTextMetricsA(dc, &tm);
        L = tm.tmHeight + tm.tmExternalLeading;
        // Two lines stay free at the top and bottom: with VERTRES 3000 and L 50, text starts at y
        // = 100 and the last line may start at 2900.
        lowest = GetDeviceCaps(dc, VERTRES) - 2 * L;
        right = GetDeviceCaps(dc, HORZRES) - 2 * tm.tmAveCharWidth;
        y = 2 * L;
    }
    ~SentenceListing()
    {
        // GDI does not delete a font while it is selected into a DC, so the earlier font goes back
        // first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_heading);
        DeleteObject(m_body);
        DeleteObject(m_comment);
    }
    SentenceListing(const SentenceListing&) = delete;
    SentenceListing& operator=(const SentenceListing&) = delete;

    void Heading() { SelectObject(m_dc, m_heading); }
    void Body() { SelectObject(m_dc, m_body); }

    // The line at y after the page-break rule; false when no page starts.
    bool Line(const std::string& text)
    {
        // The check comes before drawing, so a caller may push y past the page end and the break
        // happens only if another line follows. Drawing leaves y alone; callers add the spacing.
        if (y > lowest) {
            y = 2 * L;
            if (m_job.new_page() == 0)
                return false;
        }
        TabbedTextOutA(m_dc, 0, y, text.c_str(), static_cast<int>(text.size()), 6, kSentenceTabs, 0);
        return true;
    }

    // "<comment>" word-wrapped from x = 200; on the next page when it does
    // not end above the lowest line here.
    bool Comment(const char* comment)
    {
        const std::string text = std::string("<") + comment + ">";
        SelectObject(m_dc, m_comment);
        const UINT flags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
        RECT r = {kCommentX, y, right, lowest};
        // DT_CALCRECT draws nothing; it sets r.bottom to where the wrapped text would end.
        DrawTextA(m_dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
        if (r.bottom > lowest) {
            y = 2 * L;
            if (m_job.new_page() == 0)
                return false;
            // The measuring call changed the rectangle, so it is built afresh from the new y
            // before measuring again.
            r = {kCommentX, y, right, lowest};
            DrawTextA(m_dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
        }
        DrawTextA(m_dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
        // Unlike Line, this moves y itself, by the measured height.
        y += r.bottom - r.top;
        Body();
        return true;
    }

    int L = 0;
    int lowest = 0;
    int right = 0;
    int y = 0;

private:
    PrintState& m_job;
    HDC m_dc;
    HFONT m_heading, m_body, m_comment;
    HGDIOBJ m_old;
};

// The sentences of the tree in name order; false once no page starts.
bool PrintSentences(SentenceListing& out, Symbol* pNode, TProgram* pProgram)
{
    if (pNode == nullptr)
        return true;
    // In-order walk: left subtree, this node, right subtree. A false result unwinds the whole
    // recursion, so nothing more is printed.
    if (!PrintSentences(out, pNode->left, pProgram))
        return false;
    // A deleted symbol is treated like a sentence without components: not even its name prints,
    // but both its subtrees are still visited.
    const VoiceComponent* c = pNode->Deleted ? nullptr : FirstVoiceComponent(pNode);
    if (c != nullptr) {
        if (!out.Line(pNode->Name))
            return false;
        out.y += out.L;
        for (; c != nullptr; c = NextVoiceComponent(c)) {
            char line[512];
            // The tab takes the first byte, so the formatter gets one byte less than the buffer
            // holds.
            line[0] = '\t';
            FormatComponentLine(c, line + 1, sizeof line - 1, pProgram);
            if (!out.Line(line))
                return false;
            out.y += out.L;
            const char* comment = VoiceComponentComment(c);
            if (comment != nullptr && !out.Comment(comment))
                return false;
        }
        out.y += out.L;
    }
    return PrintSentences(out, pNode->right, pProgram);
}

bool PrintListing(SentenceListing& out, TProgram* pProgram)
{
    if (!out.Line("Printout of Voice Sentences"))
        return false;
    out.y += 4 * out.L;
    if (!out.Line("Prompt Databases"))
        return false;
    out.y += 2 * out.L;
    out.Body();
    // The list ends at the first empty name or at the last row, whichever comes first.
    for (int i = 0; i < PROMPT_DATABASE_ROWS && PromptDatabaseVariables[i][0] != '\0'; ++i) {
        const Symbol* p = FindSymbol(PromptDatabaseVariables[i], TYPE_STRING, pProgram);
        if (p == nullptr)
            continue;
        std::string line = std::string(p->Name) + "    \t";
        if (p->Variable != nullptr) {
            const char* value = static_cast<const char*>(p->Variable);
            const size_t size = static_cast<size_t>(p->Size > 0 ? p->Size : 1);
            // The search is bounded by the symbol's size, so a value that fills its storage
            // without a terminator is taken whole: "ABCD" in 4 bytes gives 4 characters. A size of
            // 0 or less counts as 1.
            const void* end = std::memchr(value, '\0', size);
            line.append(value, end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - value) : size);
        }
        if (line.size() > 127)
            line.resize(127);
        if (!out.Line(line))
            return false;
        out.y += out.L;
    }
    out.Heading();
    out.y += 4 * out.L;
    if (!out.Line("Voice Sentences"))
        return false;
    out.y += 2 * out.L;
    out.Body();
    return PrintSentences(out, *pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), pProgram);
}

}  // namespace

void PrintVoiceSentences(TProgram* pProgram)
{
    if (pProgram == nullptr)
        return;
    PrintState job(pProgram->GetWindowHandle());
    if (!job.begin_job("ZEL Printing Voice Sentences"))
        return;
    HDC dc = job.get_printer_dc(0);
    if (dc != nullptr) {
        // The inner scope makes the listing restore the DC and delete its fonts before end_job. A
        // listing cut short by a failed page still ends the job.
        SentenceListing out(job, dc);
        PrintListing(out, pProgram);
    }
    job.end_job();
}
