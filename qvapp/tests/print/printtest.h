// Printing tests: a program to print from, the print recording of the buffer
// library on the test printer, and the printed sheets read back as lines.
#pragma once

#include <qvbuf/qvbuf.h>
#include <qvedit/fieldrow.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../blocktest.h"
#include "printpages.h"

namespace printtest {

// A printed line: the texts drawn at one height, left to right, joined by
// " | ", and where the first of them starts.
struct Line {
    int x;
    int y;
    std::string text;
};

inline std::vector<Line> Lines(const qvprint::Sheet& sheet)
{
    std::vector<qvprint::Text> texts = sheet.texts;
    std::stable_sort(texts.begin(), texts.end(),
                     [](const qvprint::Text& a, const qvprint::Text& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    std::vector<Line> lines;
    for (const qvprint::Text& t : texts) {
        if (!lines.empty() && lines.back().y == t.y)
            lines.back().text += " | " + t.text;
        else
            lines.push_back(Line{t.x, t.y, t.text});
    }
    return lines;
}

inline std::vector<std::string> LineTexts(const qvprint::Sheet& sheet)
{
    std::vector<std::string> out;
    for (const Line& l : Lines(sheet))
        out.push_back(l.text);
    return out;
}

class PrintTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        SetCurrentProgram(m_pProgram);
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    }
    void TearDown() override
    {
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
        qvbuf_fail_new_page(0);
        BlockTest::TearDown();
    }

    // A block whose own table is a copy of the rows (ended by an empty row).
    PowerBlockData* MakeOwnBlock(const char* name, const VerifyField* rows, int type = 400)
    {
        PowerBlockData* b = MakeBlock(name, type);
        int n = 0;
        while (rows[n].Name[0] != '\0')
            ++n;
        b->Tab = static_cast<VerifyField*>(std::malloc(sizeof(VerifyField) * (n + 1)));
        std::memcpy(b->Tab, rows, sizeof(VerifyField) * (n + 1));
        return b;
    }

    qvprint::Job Recorded() { return qvprint::ReadJob(qvbuf_recorded_metafile()); }
};

}  // namespace printtest
