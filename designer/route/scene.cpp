// Scene files: reading a page's blocks and lines from text and writing
// them back.
#include "route/scene.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>
#include <vector>

#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"

namespace {

// Reads the words of one line: plain words, and names in double quotes.
class SceneLine {
public:
    explicit SceneLine(const std::string& line) : m_line(line) {}

    // A word runs up to the next white space, so a quote inside it is kept as part of it. When a
    // quoted name comes next, the result is false and m_at stays on the quote, so Name can still
    // take it.
    bool Word(std::string& word)
    {
        Skip();
        word.clear();
        if (m_at >= m_line.size() || m_line[m_at] == '"')
            return false;
        while (m_at < m_line.size() && !std::isspace(static_cast<unsigned char>(m_line[m_at])))
            word += m_line[m_at++];
        return true;
    }
    bool Number(long& value)
    {
        std::string word;
        if (!Word(word))
            return false;
        // strtol stops at the first character it cannot use, so end must stand on the terminator:
        // "12" passes, "12a" does not. A number too large for a long comes back as the largest or
        // smallest long, which the range test refuses. The value is written even when the result
        // is false.
        char* end = nullptr;
        value = std::strtol(word.c_str(), &end, 10);
        // Within what a design file may hold.
        return end != nullptr && *end == '\0' && value >= -1000000 && value <= 1000000;
    }
    bool Name(std::string& name)
    {
        Skip();
        name.clear();
        if (m_at >= m_line.size() || m_line[m_at] != '"')
            return false;
        // With the opening quote at 5 and the closing one at 9, the name is the 3 characters from
        // 6 on. A pair of quotes with nothing between them gives an empty name and still counts as
        // read; a missing closing quote leaves the position where it was.
        const size_t close = m_line.find('"', m_at + 1);
        if (close == std::string::npos)
            return false;
        name = m_line.substr(m_at + 1, close - m_at - 1);
        m_at = close + 1;
        return true;
    }
    bool AtEnd()
    {
        Skip();
        return m_at >= m_line.size();
    }

private:
    void Skip()
    {
        // The cast is needed because isspace is undefined for negative values, which a plain char
        // may hold for bytes above 127.
        while (m_at < m_line.size() && std::isspace(static_cast<unsigned char>(m_line[m_at])))
            ++m_at;
    }
    // A reference, not a copy: the string must outlive the reader and stay unchanged while it is
    // read.
    const std::string& m_line;
    size_t m_at = 0;
};

// The connectors' shown digits of a block.
bool SetShown(PowerBlock& block, const std::string& digits)
{
    Array& connectors = block.GetGotoBlocks();
    const int n = connectors.getItemsInContainer();
    // The star leaves the connectors as the block's constructor set them.
    if (digits == "*")
        return true;
    if (digits == "-")
        return n == 0;
    if (static_cast<int>(digits.size()) != n)
        return false;
    // Digit i belongs to connector i and to exit i of the definition. Digits take effect as they
    // are read, so with "01x" the first two connectors are already set when the x is refused.
    for (int i = 0; i < n; ++i) {
        if (digits[i] != '0' && digits[i] != '1')
            return false;
        static_cast<GotoBlock&>(connectors[i]).shown = digits[i] == '1' ? 1 : 0;
        const PowerBlockInfo* pInfo = block.GetInfo();
        // The flag is kept twice, in the connector and in the block's set of shown outputs; the
        // set is keyed by the exit's number, not by its position.
        if (pInfo != nullptr && i < pInfo->ExitCount)
            block.shownOutputs.Set(pInfo->Exits[i].Number, digits[i] == '1');
    }
    return true;
}

// The result is false in every case, so a caller can report and leave in one statement.
bool Fail(std::string& error, int lineNumber, const char* reason)
{
    error = "line " + std::to_string(lineNumber) + ": " + reason;
    return false;
}

bool LoadBlock(SceneLine& words, Page& page, int lineNumber, std::string& error)
{
    long type = 0, x = 0, y = 0;
    std::string shown, name;
    // The reads run left to right and stop at the first that fails; AtEnd comes last, so extra
    // text after the name is refused too.
    if (!words.Number(type) || !words.Number(x) || !words.Number(y) || !words.Word(shown) || !words.Name(name) ||
        !words.AtEnd())
        return Fail(error, lineNumber, "expected: block <type> <x> <y> <shown> \"<name>\"");
    // Goto lines refer to blocks by name alone, so a second block of the same name would make them
    // ambiguous.
    if (page.FindPowerBlock(name.c_str()) != nullptr)
        return Fail(error, lineNumber, "a block of that name is on the page already");
    Program* pProgram = page.getProgram();
    PowerBlockIcon* pIcon =
        pProgram != nullptr
            ? pProgram->Shell().Get<BlockPaletteServices>().GetBlockPalette().FindPowerBlockIcon(static_cast<int>(type))
            : nullptr;
    if (pIcon == nullptr)
        return Fail(error, lineNumber, "no palette entry of that block type");
    page.Activate();
    int modelError = 0;
    auto* pBlock = new (std::nothrow) PowerBlock(&page, name.c_str(), pIcon->GetInfo(), pIcon, static_cast<int>(x),
                                                 static_cast<int>(y), &modelError, 0, 0, nullptr);
    if (pBlock == nullptr)
        return Fail(error, lineNumber, "out of memory");
    // The block is not on the page yet, so it has to be deleted here.
    if (pBlock->GetHandle() == 0 || modelError != 0) {
        delete pBlock;
        return Fail(error, lineNumber, "the model refused the block");
    }
    page.AddPowerBlock(pBlock);
    // The page already holds the block at this point; a bad digit string ends the load but leaves
    // the block there.
    if (!SetShown(*pBlock, shown))
        return Fail(error, lineNumber, "one 0 or 1 per output connector expected");
    return true;
}

bool LoadGoto(SceneLine& words, Page& page, int lineNumber, std::string& error)
{
    std::string from, output, target;
    if (!words.Name(from) || !words.Name(output) || !words.Name(target) || !words.AtEnd())
        return Fail(error, lineNumber, "expected: goto \"<from block>\" \"<output>\" \"<target block>\"");
    // Both ends are looked up on the page as it is now, so a goto line has to come after the block
    // lines it names.
    PowerBlock* pFrom = page.FindPowerBlock(from.c_str());
    PowerBlock* pTarget = page.FindPowerBlock(target.c_str());
    if (pFrom == nullptr || pTarget == nullptr)
        return Fail(error, lineNumber, "no block of that name on the page");
    if (pFrom->FindOutput(output.c_str()) == nullptr)
        return Fail(error, lineNumber, "the block has no output of that name");
    // An output that already has a line is settled in one of three ways: the same target counts as
    // done, a line that may be deleted makes room for the new one, and any other stops the load.
    if (Goto* pExisting = pFrom->FindGoto(output.c_str())) {
        // A default line of the block is taken as the scene's.
        if (pExisting->GetTarget() == pTarget)
            return true;
        if (!pFrom->CanDeleteGoto(pExisting))
            return Fail(error, lineNumber, "the output holds a default goto to another block");
        pFrom->DeleteGoto(pExisting);
    }
    Goto* pGoto = pFrom->Connect(pTarget, output.c_str(), false);
    if (pGoto == nullptr)
        return Fail(error, lineNumber, "the goto could not be made");
    return true;
}

// Oldest first: the page's lists hold the newest first.
template <class T>
std::vector<T*> Oldest(const List& list)
{
    // A list holding C, B, A comes out as A, B, C. The vector holds pointers only; the items stay
    // with their list.
    std::vector<T*> items;
    ForEachIn<T>(list, [&](T& item) { items.push_back(&item); });
    std::reverse(items.begin(), items.end());
    return items;
}

}  // namespace

bool LoadScene(const std::string& text, Page& page, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // getline splits at the line feed only, so text with Windows line ends still carries the
        // carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        SceneLine words(line);
        std::string keyword;
        // AtEnd is asked first: once it is false the line holds something other than white space,
        // so the search for the first character finds a position and the index is valid.
        if (words.AtEnd() || line[line.find_first_not_of(" \t")] == '#')
            continue;
        // The result needs no test: a line that starts with a quote leaves the keyword empty and
        // ends in the last branch below.
        words.Word(keyword);
        if (keyword == "block") {
            if (!LoadBlock(words, page, lineNumber, error))
                return false;
        } else if (keyword == "goto") {
            if (!LoadGoto(words, page, lineNumber, error))
                return false;
        } else {
            return Fail(error, lineNumber, "a line starts with block, goto or #");
        }
    }
    return true;
}

std::string DumpScene(Page& page)
{
    // The heading starts with #, so LoadScene skips it when the dump is read back.
    std::string text = "# scene of page \"" + std::string(page.GetName()) + "\"\n";
    const std::vector<PowerBlock*> blocks = Oldest<PowerBlock>(page.GetBlocks());
    char line[400];
    for (PowerBlock* pBlock : blocks) {
        std::string shown;
        Array& connectors = pBlock->GetGotoBlocks();
        for (int i = 0; i < connectors.getItemsInContainer(); ++i)
            shown += static_cast<GotoBlock&>(connectors[i]).shown != 0 ? '1' : '0';
        // A block without connectors still needs something in this place, or the name would follow
        // where LoadBlock expects a word; SetShown takes the dash for exactly this case.
        if (shown.empty())
            shown = "-";
        std::snprintf(line, sizeof line, "block %d %d %d %s \"%s\"\n", pBlock->GetType(), pBlock->GetX(),
                      pBlock->GetY(), shown.c_str(), pBlock->GetName());
        text += line;
    }
    // Lines are written in a second pass, after all the blocks, because a line may lead to a block
    // that comes later in the list and LoadGoto needs both ends on the page.
    for (PowerBlock* pBlock : blocks) {
        for (Goto* pGoto : Oldest<Goto>(pBlock->GetGotos())) {
            // A line without a target has no form in a scene, which names the target block, so it
            // is left out.
            if (pGoto->GetTarget() == nullptr)
                continue;
            std::snprintf(line, sizeof line, "goto \"%s\" \"%s\" \"%s\"\n", pBlock->GetName(), pGoto->GetOutputName(),
                          pGoto->GetTarget()->GetName());
            text += line;
        }
    }
    return text;
}
