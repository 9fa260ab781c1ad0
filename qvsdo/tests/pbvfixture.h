// What the tests of block records and their sheets share: the block types
// the designer offers with their records, the designer's block as a record
// sees it, and a program with the pages blocks are made on.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "records/qvfield.h"
#include "softfixture.h"
#include "zelapi.h"

namespace pbvtest {

// The block types the designer offers and the record of each.
const struct {
    int type;
    WORD def;
} kTypes[] = {
    {393, 23002}, {394, 23007}, {395, 23012}, {396, 23022}, {397, 23009}, {398, 23016},
    {399, 23017}, {400, 23019}, {401, 23023}, {402, 23001}, {403, 23005}, {404, 23020},
    {405, 23003}, {406, 23006}, {407, 23018}, {408, 23014}, {142, 23013}, {409, 23015},
    {410, 23008}, {411, 23010}, {412, 23011}, {413, 23004}, {414, 23021}, {415, 23025},
};

inline WORD DefOf(int type)
{
    for (const auto& t : kTypes)
        if (t.type == type)
            return t.def;
    return 23026;
}

// The designer's block as the record sees it.
class TestBlock : public QvDesignerBlock {
public:
    TestBlock(ZelHandleType h, int type) : handle(h), type(type) {}
    char* GetNotes() override { return notes; }
    void SetDescription(const char* text) override
    {
        descriptions.push_back(text);
        std::snprintf(notes, sizeof notes, "%s", text);
    }
    const char* GetExitLabel(int n) override { return ZelSDOGetOutputDataName(type, n, handle); }
    BOOL IsOutputShown(int n) override { return n < 32 ? !hidden[n] : TRUE; }

    ZelHandleType handle;
    int type;
    char notes[256] = "";
    bool hidden[32] = {};
    std::vector<std::string> descriptions;
};

class PbvTest : public SoftRecordTest {
protected:
    void SetUp() override
    {
        SoftRecordTest::SetUp();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PbvTestDesigner";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA(wc.lpszClassName, "Designer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               wc.hInstance, nullptr);
        m_program = ZelAddProgram(m_hWnd, 0);
        ASSERT_NE(m_program, 0u);
        // An imported application's block needs its library's page.
        ASSERT_NE(ZelCreatePage("LIB.App", 1, 0), 0u);
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    }
    void TearDown() override
    {
        for (TestBlock* p : m_blocks)
            delete p;
        ZelRemoveProgram(m_program);
        DestroyWindow(m_hWnd);
        SoftRecordTest::TearDown();
    }

    TestBlock& Block(int type, const char* name)
    {
        int error = -1;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, type == 409 ? "LIB.App" : nullptr);
        EXPECT_EQ(error, 0) << name;
        EXPECT_NE(h, 0u) << name;
        m_blocks.push_back(new TestBlock(h, type));
        return *m_blocks.back();
    }
    static QvSoftRecPBV* Record(TestBlock& b) { return new QvSoftRecPBV(DefOf(b.type), &b, b.handle, b.type); }

    static std::string Entry(TestBlock& b, const char* member)
    {
        char text[256] = "";
        ZelGetPowerBlockEntry(b.handle, member, text, sizeof text);
        return text;
    }

    static short ItemId(TestBlock& b, WORD wField)
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        return QvFieldValue(wField, r.get()).AsInt16();
    }

    HWND m_hWnd = nullptr;
    ZelHandleType m_program = 0;
    std::vector<TestBlock*> m_blocks;
};

}  // namespace pbvtest
