/*
 * Picks two usable block types from the palette and writes scene text with them: block lines
 * first, then the goto lines that name those blocks. FindSceneTypes has to run first, since the
 * page functions take their type numbers and output labels from its result without checking ok.
 * Positions come from plain arithmetic on the block's index, and a name is a prefix with that
 * index, so a goto line can name its target by number. Where targets are drawn at random the seed
 * is fixed, which makes the text depend on the types alone.
 */
#include "scenegen.h"

#include <algorithm>
#include <cstdio>

#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "zelapi.h"

namespace {

// Whether the type's first n outputs are plain ones, shown by default.
bool PlainOutputs(const PowerBlockInfo* pInfo, int n)
{
    // The count is compared before the loop, so the loop cannot run past the exits the type has.
    // Types of 0 or less are turned down because 0 stands for "none found" in SceneTypes.
    if (pInfo == nullptr || pInfo->BlockType <= 0 || pInfo->ExitCount < n)
        return false;
    for (int i = 0; i < n; ++i) {
        const PowerBlockExit& e = pInfo->Exits[i];
        if ((e.Flags & (ZEL_EXIT_HIDDEN | ZEL_EXIT_CLASS)) != 0 || e.Class != 0 || e.Label == nullptr)
            return false;
    }
    return true;
}

// A small linear congruential generator: the same pages on every run.
struct SceneRandom {
    unsigned long state;
    long Next(long n)
    {
        // The mask keeps 31 bits, so the sequence is the same whether unsigned long has 32 or 64.
        // The low bits of such a generator repeat quickly, hence the shift before the remainder. n
        // must be above 0. From state 7 the next state is 1282168116, shifted 5008469, so Next(4)
        // gives 1.
        state = (state * 1103515245ul + 12345ul) & 0x7FFFFFFFul;
        return static_cast<long>((state >> 8) % static_cast<unsigned long>(n));
    }
};

std::string Name(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

}  // namespace

// The first type that fits wins in both searches, in palette order. A single output is judged from
// the type's description alone, while the three outputs are judged on a real block, as only that
// tells what a new block shows.
SceneTypes FindSceneTypes(Icons& palette, Page& page)
{
    SceneTypes types;
    ForEachIn<GroupIcon>(palette.GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            PowerBlockInfo* pInfo = icon.GetInfo();
            if (types.single == 0 && pInfo != nullptr && pInfo->ExitCount == 1 && PlainOutputs(pInfo, 1)) {
                types.single = pInfo->BlockType;
                types.singleOutput = pInfo->Exits[0].Label;
            }
            if (types.multi != 0 || pInfo == nullptr || pInfo->BlockType <= 0 || pInfo->ExitCount < 3)
                return;
            page.Activate();
            int error = 0;
            // The trial block lives on the stack and is gone at the end of this call, before the
            // next icon is looked at. If it got no handle the loop below collects nothing, n stays
            // 0 and the type is passed over.
            PowerBlock trial(&page, "SceneTrial", pInfo, &icon, 0, 0, &error, 0, 0, nullptr);
            std::string shown[3];
            int n = 0;
            for (int i = 0; i < pInfo->ExitCount && n < 3 && trial.GetHandle() != 0; ++i)
                if (pInfo->Exits[i].Label != nullptr &&
                    (pInfo->Exits[i].Flags & ZEL_EXIT_CLASS) == 0 && trial.IsOptionalOutputShown(pInfo->Exits[i].Label))
                    shown[n++] = pInfo->Exits[i].Label;
            // Only a full set of three is taken over, so multi and its labels are set together or
            // not at all.
            if (n == 3) {
                types.multi = pInfo->BlockType;
                for (int i = 0; i < 3; ++i)
                    types.multiOutputs[i] = shown[i];
            }
        });
    });
    types.ok = types.single != 0 && types.multi != 0;
    return types;
}

std::string SceneBlock(int type, const char* name, long x, long y)
{
    // The line has to fit 200 characters. A longer name would be cut, and with it the closing
    // quote and the newline. Type 5, "A", 40 and 190 give: block 5 40 190 * "A".
    char line[200];
    std::snprintf(line, sizeof line, "block %d %ld %ld * \"%s\"\n", type, x, y, name);
    return line;
}

std::string SceneGoto(const char* from, const std::string& output, const char* target)
{
    return "goto \"" + std::string(from) + "\" \"" + output + "\" \"" + target + "\"\n";
}

std::string DenseScene(const SceneTypes& t)
{
    // 20 columns of 15 blocks; every third block has three outputs.
    std::string text = "# 300 blocks, 400 lines\n";
    const int columns = 20, rows = 15;
    for (int i = 0; i < columns * rows; ++i) {
        const int type = i % 3 == 0 ? t.multi : t.single;
        // Block 23 stands in column 3 of row 1, at 40 + 3 * 230 = 730 and 40 + 150 = 190.
        text += SceneBlock(type, Name("B", i).c_str(), 40 + (i % columns) * 230, 40 + (i / columns) * 150);
    }
    SceneRandom random{7};
    int lines = 0;
    // Three blocks in a row give 3 + 1 + 1 = 5 lines, so the limit of 400 is reached after 80 such
    // groups. B239 is the last block with a line of its own; the later ones can only be targets.
    for (int i = 0; i < columns * rows && lines < 400; ++i) {
        const int outputs = i % 3 == 0 ? 3 : 1;
        for (int k = 0; k < outputs && lines < 400; ++k) {
            // Mostly to a near block to the right or below, some far away.
            const int column = i % columns, row = i / columns;
            int target;
            if (random.Next(4) == 0) {
                target = static_cast<int>(random.Next(columns * rows));
            } else {
                // The limits keep the target on the grid. In the last column they can give the
                // block itself: from column 19, c is 19 again, and an unchanged row makes target
                // equal to i.
                const int c = std::min(columns - 1, column + 1 + static_cast<int>(random.Next(3)));
                const int r = std::min(rows - 1, std::max(0, row - 1 + static_cast<int>(random.Next(3))));
                target = r * columns + c;
            }
            // A line back to its own block is turned to the next block instead.
            if (target == i)
                target = (i + 1) % (columns * rows);
            const std::string& output = outputs == 1 ? t.singleOutput : t.multiOutputs[k];
            text += SceneGoto(Name("B", i).c_str(), output, Name("B", target).c_str());
            ++lines;
        }
    }
    return text;
}

std::string ChainScene(const SceneTypes& t)
{
    // A snake of 8 rows of 10 blocks, each block to the next.
    std::string text = "# a chain of 80 blocks\n";
    const int columns = 10, count = 80;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        // Odd rows run from right to left, so the step to a new row goes straight down. Block 9 is
        // in column 9 of row 0, and block 10 in column 10 - 1 - 0 = 9 of row 1.
        const int column = row % 2 == 0 ? i % columns : columns - 1 - i % columns;
        text += SceneBlock(t.single, Name("C", i).c_str(), 40 + column * 230, 40 + row * 160);
    }
    for (int i = 0; i + 1 < count; ++i)
        text += SceneGoto(Name("C", i).c_str(), t.singleOutput, Name("C", i + 1).c_str());
    return text;
}

std::string FanInScene(const SceneTypes& t)
{
    // 50 blocks in five columns left and right of one target.
    std::string text = "# 50 lines into one block\n";
    text += SceneBlock(t.single, "Target", 1100, 640);
    for (int i = 0; i < 50; ++i) {
        const int column = i % 5, row = i / 5;
        // The columns stand at x 40, 360 and 680 on the left and 1520 and 1840 on the right, which
        // leaves the middle free for the target at 1100.
        const long x = column < 3 ? 40 + column * 320 : 1520 + (column - 3) * 320;
        text += SceneBlock(t.single, Name("F", i).c_str(), x, 40 + row * 130);
    }
    for (int i = 0; i < 50; ++i)
        text += SceneGoto(Name("F", i).c_str(), t.singleOutput, "Target");
    return text;
}

std::string BackwardScene(const SceneTypes& t)
{
    // 6 rows of 10 blocks; three lines in four lead to a block to the left.
    std::string text = "# 60 blocks, lines mostly backwards\n";
    const int columns = 10, count = 60;
    for (int i = 0; i < count; ++i)
        text += SceneBlock(t.single, Name("K", i).c_str(), 40 + (i % columns) * 230, 40 + (i / columns) * 160);
    SceneRandom random{11};
    for (int i = 0; i < count; ++i) {
        const int column = i % columns, row = i / columns;
        int target;
        // A block in column 0 has nothing to its left and takes the other branch without drawing a
        // number. The test also keeps the argument of Next(column) above 0. Changing the order of
        // the draws changes every later target.
        if (column > 0 && random.Next(4) != 0) {
            const int r = std::min(5, std::max(0, row - 1 + static_cast<int>(random.Next(3))));
            target = r * columns + static_cast<int>(random.Next(column));
        } else {
            target = (i + 1) % count;
        }
        text += SceneGoto(Name("K", i).c_str(), t.singleOutput, Name("K", target).c_str());
    }
    return text;
}
