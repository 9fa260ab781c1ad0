// Every line of a page as "block/output>target: segments", one a line in
// the order of those names: two builds of a page compare as text.
#pragma once

#include <map>
#include <string>

#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"

// Each line's segments as text, keyed by "block/output>target".
inline std::map<std::string, std::string> RoutesByLineMap(Page& page)
{
    std::map<std::string, std::string> lines;
    ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
            std::string text;
            for (int i = 0; i < line.Segments().Count(); ++i) {
                const auto& s = static_cast<Segment&>(line.Segments()[i]);
                text += " " + std::to_string(s.From_X) + "," + std::to_string(s.From_Y) + "-" +
                        std::to_string(s.To_X) + "," + std::to_string(s.To_Y);
            }
            lines[std::string(block.GetName()) + "/" + line.GetOutputName() + ">" +
                  (line.GetTarget() != nullptr ? line.GetTarget()->GetName() : "")] = text;
        });
    });
    return lines;
}

inline std::string RoutesByLine(Page& page)
{
    std::string text;
    for (const auto& line : RoutesByLineMap(page))
        text += line.first + ":" + line.second + "\n";
    return text;
}
