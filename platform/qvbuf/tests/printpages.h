// Reads a recorded print job back: the sheets of the metafile (split at the
// library's page comments), each with the texts drawn on it (position, text,
// font) and the rectangles filled on it, and the call log as lines.
#pragma once

#include <qvbuf/qvbuf.h>
#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qvprint {

// Replays an enhanced metafile record by record and rebuilds what was drawn, sheet by sheet, as
// plain data that a test can compare. ReadJob passes a State through EnumEnhMetaFile to Record,
// which opens and closes sheets at the page comments and files texts and fills under the open
// sheet or counts them as outside. A text takes its weight and style from the font selected last,
// so the result depends on the order of the records.
struct Text {
    int x;
    int y;
    std::string text;
    int weight;
    bool italic;
    bool underline;
};

struct Fill {
    int x, y, cx, cy;
};

struct Sheet {
    std::vector<Text> texts;
    std::vector<Fill> fills;
    bool ended = false;
};

struct Job {
    std::vector<Sheet> sheets;
    int outside = 0;  // drawings outside any sheet
};

// The length comes from n, so w needs no terminator. Units from 256 up become '?', while U+00E9
// becomes the byte 0xE9.
inline std::string Narrow(const WCHAR* w, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += w[i] < 256 ? static_cast<char>(w[i]) : '?';
    return s;
}

namespace detail {

struct State {
    Job job;
    bool inSheet = false;
    std::map<DWORD, LOGFONTW> fonts;
    LOGFONTW current = {};
};

inline int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p)
{
    State& s = *reinterpret_cast<State*>(p);
    switch (r->iType) {
    case EMR_GDICOMMENT: {
        const EMRGDICOMMENT* c = reinterpret_cast<const EMRGDICOMMENT*>(r);
        // The comment's data has no terminator, hence the length; the comparisons below are exact.
        std::string text(reinterpret_cast<const char*>(c->Data), c->cbData);
        if (text == "qvbuf:page-begin") {
            s.job.sheets.emplace_back();
            s.inSheet = true;
        } else if (text == "qvbuf:page-end") {
            if (!s.job.sheets.empty())
                s.job.sheets.back().ended = true;
            s.inSheet = false;
        }
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const EMREXTCREATEFONTINDIRECTW* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(r);
        s.fonts[f->ihFont] = f->elfw.elfLogFont;
        break;
    }
    case EMR_SELECTOBJECT: {
        const EMRSELECTOBJECT* o = reinterpret_cast<const EMRSELECTOBJECT*>(r);
        auto it = s.fonts.find(o->ihObject);
        // A handle that no font record created, such as a stock object's, leaves the current font
        // as it is.
        if (it != s.fonts.end())
            s.current = it->second;
        break;
    }
    case EMR_EXTTEXTOUTW: {
        const EMREXTTEXTOUTW* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
        // offString counts bytes from the start of the record, so the step is made on a BYTE
        // pointer.
        const WCHAR* w = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + t->emrtext.offString);
        Text text{static_cast<int>(t->emrtext.ptlReference.x), static_cast<int>(t->emrtext.ptlReference.y),
                  Narrow(w, static_cast<int>(t->emrtext.nChars)), static_cast<int>(s.current.lfWeight),
                  s.current.lfItalic != 0, s.current.lfUnderline != 0};
        if (s.inSheet)
            s.job.sheets.back().texts.push_back(text);
        else
            ++s.job.outside;
        break;
    }
    case EMR_BITBLT: {
        const EMRBITBLT* b = reinterpret_cast<const EMRBITBLT*>(r);
        if (s.inSheet)
            s.job.sheets.back().fills.push_back(
                Fill{static_cast<int>(b->xDest), static_cast<int>(b->yDest), static_cast<int>(b->cxDest),
                     static_cast<int>(b->cyDest)});
        else
            ++s.job.outside;
        break;
    }
    default:
        break;
    }
    // A nonzero result lets the enumeration go on; 0 would end it at this record.
    return 1;
}

}  // namespace detail

inline Job ReadJob(HENHMETAFILE metafile)
{
    detail::State s;
    if (metafile != nullptr)
        EnumEnhMetaFile(nullptr, metafile, detail::Record, &s, nullptr);
    return s.job;
}

inline std::vector<std::string> Log()
{
    // The call without a buffer gives the length; the extra byte is room for the terminator, cut
    // off again below.
    std::string all(static_cast<size_t>(qvbuf_print_log(nullptr, 0)) + 1, '\0');
    qvbuf_print_log(&all[0], static_cast<int>(all.size()));
    all.resize(all.size() - 1);
    std::vector<std::string> lines;
    std::istringstream in(all);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The texts of a sheet in drawing order.
inline std::vector<std::string> Texts(const Sheet& sheet)
{
    std::vector<std::string> out;
    for (const Text& t : sheet.texts)
        out.push_back(t.text);
    return out;
}

}  // namespace qvprint
