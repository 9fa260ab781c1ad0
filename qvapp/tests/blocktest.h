// Blocks and pages for the model's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/sscntrl.h"
#include "modeltest.h"

namespace modeltest {

// A block made outside any program, for forms driven directly. The model may
// give it a handle while a form works on it; the handle goes with the block,
// or a later object at the same address would find it taken.
struct BareBlockDelete {
    void operator()(PowerBlockData* pBlock) const
    {
        ReleaseHandle(pBlock);
        delete pBlock;
    }
};
using BareBlock = std::unique_ptr<PowerBlockData, BareBlockDelete>;

class BlockTest : public ProgramTest {
protected:
    // The names of a page's exit table, in order.
    std::vector<std::string> PageExitNames(const char* page)
    {
        std::vector<std::string> names;
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        const VerifyField* t = GetPageTable(FindSymbol(page, TYPE_PAGE, m_pProgram));
        for (int i = 0; t != nullptr && t[i].Name[0] != '\0'; ++i)
            names.push_back(t[i].Name);
        return names;
    }
    // A block symbol with a new instance of the type; its second name for
    // calls. Not counted, no defaults.
    PowerBlockData* MakeBlock(const char* name, int type, const char* second = nullptr)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* s = AddBlockSymbol(name, m_pProgram);
        EXPECT_NE(s, nullptr) << name;
        if (s == nullptr)
            return nullptr;
        PowerBlockData* b = AttachBlockData(s, type, m_pProgram);
        if (second != nullptr) {
            EXPECT_TRUE(SetBlockComment(b, second, BLOCK_COMMENT_SIZE, m_pProgram));
        }
        ++m_pProgram->m_nBlockCount;
        return b;
    }

    Symbol* MakePage(const char* name, int type = TYPE_PAGE)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* page = Add(name, type, 0, 0);
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(CreatePageRecord(page, PAGE_ORDINARY, m_pProgram));
        return page;
    }

    EntryControl Bind(PowerBlockData* b, const VerifyField* table = nullptr, int recheck = 0)
    {
        EntryControl c;
        InitEntryControl(&c, b, 1, table, recheck, m_pProgram);
        return c;
    }

    std::string Text(EntryControl& c, int i)
    {
        char text[200];
        EXPECT_TRUE(GetEntryText(&c, i, text, sizeof text));
        return text;
    }

    int Number(EntryControl& c, int i)
    {
        int n = -12345;
        EXPECT_NE(GetEntryValue(&c, i, &n), nullptr);
        return n;
    }
};

}  // namespace modeltest

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first count lines, each ended by "\n".
inline std::string Join(const std::vector<std::string>& lines, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

// The 16-bit word of a block's data at the offset, and its setter.
inline int16_t Word(PowerBlockData* pBlock, int offset)
{
    int16_t v = 0;
    std::memcpy(&v, pBlock->Data + offset, sizeof v);
    return v;
}
inline void SetWord(PowerBlockData* pBlock, int offset, int16_t v) { std::memcpy(pBlock->Data + offset, &v, sizeof v); }
