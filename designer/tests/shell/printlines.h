// A recorded sheet read as lines: the texts drawn at one height, left to
// right, joined by " | ".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "printpages.h"

inline std::vector<std::string> SheetLines(const qvprint::Sheet& sheet)
{
    std::vector<qvprint::Text> texts = sheet.texts;
    std::stable_sort(texts.begin(), texts.end(), [](const qvprint::Text& a, const qvprint::Text& b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
    std::vector<std::string> lines;
    int lastY = -1;
    for (const qvprint::Text& t : texts) {
        if (!lines.empty() && t.y == lastY)
            lines.back() += " | " + t.text;
        else
            lines.push_back(t.text);
        lastY = t.y;
    }
    return lines;
}
