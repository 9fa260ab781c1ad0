// The program diagnostics over real programs: loops of a block to itself,
// blocks no goto line reaches, by "Diag Level", with the boxes' texts
// compared whole. Which outputs apply is answered through the import table.
#include <gtest/gtest.h>
#include <qvtest/importhook.h>
#include <qvtest/sessionservices.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editorfixture.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "qvservice.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

// The tests draw small block programs in a real editor window, run the diagnostics at a chosen
// level, and compare the boxes that come up with texts built by the helpers below. This pointer
// leads the plain C callback to the running test's notApplicable set. The fixture sets it in SetUp
// and clears it in TearDown, so it does not outlive the set it points to.
std::set<std::string>* g_notApplicable = nullptr;

// Answers by label alone: 0 for a label in the set, 0x1000 for one outside it. The condition
// groups as (pointer set && label found), so with no set installed each output applies. A null
// label is looked up as the empty string, because std::string cannot be built from null.
int __cdecl Applicability(int, ZelHandleType, const char* pszLabel)
{
    return g_notApplicable != nullptr && g_notApplicable->count(pszLabel != nullptr ? pszLabel : "") ? 0 : 0x1000;
}

const char kWarning[] = "\nWARNING\tWARNING\tWARNING\tWARNING\tWARNING\n\n";
const char kDescription[] =
    "Description:\nWhen building applications, each output of a block should proceed to a new block.\nCreating loops "
    "in an application can cause serious problems for the system and should be avoided.\nSystem problems may include "
    "system slow down, high CPU usage or ring-no-answer.\n\nDetails:\n";
const char kDisable[] = "\n\nTo disable program diagnostics, select Options->Program Diagnostics->None\n\n";
const char kUnreachable[] =
    "Description:  This analysis has determined that some blocks in your application\nare unreachable.  This could "
    "indicate that a connection to a block has been\ndeleted or that an unused block is present in an "
    "application.\n\nThe following blocks are unreachable in this application:\n\n";

std::string Major(const std::string& block)
{
    return "MAJOR Warning: The block '" + block + "' has created a loop with its only output\n";
}

std::string Minor(const std::string& block, const std::string& output)
{
    return "MINOR Warning: The block '" + block + "' has created a loop with output '" + output + "'\n";
}

// The expected wording is plural even for one block: MajorSummary(1) gives "1 Major Warnings". The
// closing blank line belongs to the last summary line, so a summary that also counts minor
// warnings has to be spelled out instead.
std::string MajorSummary(int n)
{
    return "Summary:\n" + std::to_string(n) +
           " Major Warnings  (A block has created infinite loop with its only output).\n\n";
}

class DiagnosticsTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it supplies the frame that the session, the program
        // and the page are built on.
        EditorTest::SetUp();
        sessionShell.RegisterIn(*frame);
        // Set before any diagnostics run; the set starts empty, so at first each output applies.
        g_notApplicable = &notApplicable;
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        program = new Program(*frame, "C:\\apps\\Diag.ed", 0);
        page = new Page(program, "Main", 0, 0);
        program->AddPage(page);
        window = frame->OpenPage(program, page);
        ASSERT_NE(window, nullptr);
        app = std::make_unique<QvUserApp>(frame, "Diag");
        app->SetProgram(program);
        // Records each box in the order shown and answers it with 0, so a run goes on without a
        // user and the tests can check count, order, caption, icon and text.
        driver.OnDialog([this](HWND, const qvtest::BoxRecord& r) {
            boxes.push_back(r);
            return 0;
        });
    }
    void TearDown() override
    {
        // The pointer goes first, then the session, which was built on the frame, before the base
        // fixture tears down.
        g_notApplicable = nullptr;
        session.reset();
        EditorTest::TearDown();
    }

    // A block of the first palette type with at least that many outputs,
    // whose first two are plain outputs (no class), and not a Menu.
    PowerBlock* Add(const char* name, int outputs, int type = 0)
    {
        PowerBlockIcon* pFound = nullptr;
        ForEachIn<GroupIcon>(frame->GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
            ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
                PowerBlockInfo* p = icon.GetInfo();
                // The lambda cannot stop ForEachIn, so once a block type is found the remaining
                // icons are passed over, which keeps the first match.
                if (pFound != nullptr || p == nullptr || p->BlockType <= 0)
                    return;
                // A given type decides alone, and that is the way to get a 402 block. Otherwise
                // 402 is left out, and outputs == 1 asks for exactly one exit while a larger
                // number is a minimum: Add("Choice", 2) also takes a type with three exits.
                if (type != 0 ? p->BlockType != type
                              : (p->BlockType == 402 || (outputs == 1 ? p->ExitCount != 1 : p->ExitCount < outputs)))
                    return;
                for (int i = 0; i < outputs && i < p->ExitCount; ++i)
                    if (p->Exits[i].Flags & ZEL_EXIT_CLASS)
                        return;
                pFound = &icon;
            });
        });
        EXPECT_NE(pFound, nullptr) << name;
        if (pFound == nullptr)
            return nullptr;
        page->Activate();
        int error = 0;
        auto* pBlock = new PowerBlock(page, name, pFound->GetInfo(), pFound, 100, 100, &error, 0, 0, nullptr);
        EXPECT_NE(pBlock->GetHandle(), 0u) << name;
        page->AddPowerBlock(pBlock);
        return pBlock;
    }
    static std::string Output(PowerBlock* pBlock, int n) { return pBlock->GetInfo()->Exits[n].Label; }
    // Outputs are joined by label, so the index is first turned into the label the block type
    // gives that exit.
    void Connect(PowerBlock* pFrom, int output, PowerBlock* pTo)
    {
        ASSERT_NE(pFrom->Connect(pTo, Output(pFrom, output).c_str(), false), nullptr);
    }
    void Run(int level)
    {
        sessionShell.diagLevel = level;
        // Cleared on each run, so a test that runs twice sees the boxes of the latest run alone.
        // The result is expected to be 1 whether or not a box appeared.
        boxes.clear();
        EXPECT_EQ(session->RunDiagnostics(*app), 1);
    }
    std::string LoopText(const std::string& summary, const std::string& details)
    {
        return kWarning + summary + kDescription + details + kDisable;
    }

    // Members are built before SetUp runs, so the redirect is created while g_notApplicable is
    // still null; hence the null check in the callback.
    qvtest::ImportRedirect applicability{"qvmodel.dll", "ZelSDOIsOutputOptionalApplicable",
                                         reinterpret_cast<void*>(&Applicability)};
    // The diagnostics level the session reads, which this test sets.
    qvtest::RecordingSessionPart sessionShell;
    std::set<std::string> notApplicable;
    std::unique_ptr<QvWinApp> session;
    std::unique_ptr<QvUserApp> app;
    Program* program = nullptr;
    Page* page = nullptr;
    EditMDI* window = nullptr;
    std::vector<qvtest::BoxRecord> boxes;
};

TEST_F(DiagnosticsTest, SingleOutputLoopIsMajorAndNoneChecksNothing)
{
    PowerBlock* a = Add("Begin", 1);
    Connect(a, 0, a);
    // The same looped block gives no box at level 1 and one box at level 2, so the level alone
    // makes the difference.
    Run(1);
    EXPECT_TRUE(boxes.empty());
    Run(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Flowsmith Program Diagnostics - Powerblock Loop Analysis");
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[0].text, LoopText(MajorSummary(1), Major("Begin")));
}

TEST_F(DiagnosticsTest, LoopOnOneOfTwoApplicableOutputsIsMinor)
{
    PowerBlock* b = Add("Choice", 2);
    PowerBlock* c = Add("Begin", 1);
    Connect(c, 0, b);
    // Choice and Begin now form a loop of two blocks, which is not reported; just the output that
    // leads straight back to its own block counts. Both blocks are also reachable, so level 4 adds
    // no second box.
    Connect(b, 0, c);
    Connect(b, 1, b);
    Run(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoopText("Summary:\n1 Minor Warnings  (A block may have created an infinite loop with one "
                                      "of its outputs).\n\n",
                                      Minor("Choice", Output(b, 1))));
    // When the other output does not apply, the same line is the only one.
    notApplicable.insert(Output(b, 0));
    Run(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoopText(MajorSummary(1), Major("Choice")));
}

TEST_F(DiagnosticsTest, MenuBlocksAreNeverReported)
{
    PowerBlock* m = Add("Begin", 1, 402);
    ASSERT_NE(m, nullptr);
    Connect(m, 0, m);
    // The self-loop would be a major warning for another block type. Level 8 also covers
    // unreachable blocks, but the name Begin keeps this one off that list.
    Run(8);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DiagnosticsTest, UnreachableBlocksFromMediumOnAndBothBoxesInOrder)
{
    PowerBlock* begin = Add("Begin", 1);
    PowerBlock* rotary = Add("Rotary", 1);
    // Differs from Begin in case alone and is expected among the unreachable blocks, so the name
    // is matched exactly. Rotary has no connection either, yet is not listed.
    PowerBlock* lower = Add("begin", 1);
    PowerBlock* self = Add("Selfish", 1);
    PowerBlock* reached = Add("Reached", 1);
    Connect(begin, 0, reached);
    // A block's link to itself does not make it reachable, so Selfish shows up in both boxes.
    Connect(self, 0, self);
    (void)rotary;
    (void)lower;
    Run(2);
    ASSERT_EQ(boxes.size(), 1u) << "Low checks loops only";
    Run(4);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, LoopText(MajorSummary(1), Major("Selfish")));
    EXPECT_EQ(boxes[1].caption, "Flowsmith Program Diagnostics");
    EXPECT_EQ(boxes[1].icon, 0u);
    // The page's list holds the newest block first.
    EXPECT_EQ(boxes[1].text, std::string(kUnreachable) + "Selfish\nbegin\n");
}

TEST_F(DiagnosticsTest, SummaryCountsMajorAndMinor)
{
    PowerBlock* a = Add("A1", 1);
    PowerBlock* b = Add("A2", 1);
    PowerBlock* c = Add("A3", 1);
    for (PowerBlock* p : {a, b, c})
        Connect(p, 0, p);
    Run(2);
    ASSERT_EQ(boxes.size(), 1u);
    // Added as A1, A2, A3 and listed in reverse, since the details follow the page's list.
    EXPECT_EQ(boxes[0].text, LoopText(MajorSummary(3), Major("A3") + Major("A2") + Major("A1")));

    PowerBlock* d = Add("Two", 2);
    Connect(d, 0, a);
    Connect(d, 1, d);
    Run(2);
    ASSERT_EQ(boxes.size(), 1u);
    // Two is the newest block but comes last, because major lines precede minor ones. Its first
    // output leads to A1, so the loop on the second is minor, giving counts of 3 and 1.
    EXPECT_EQ(boxes[0].text,
              LoopText("Summary:\n3 Major Warnings  (A block has created infinite loop with its only output).\n1 Minor "
                       "Warnings  (A block may have created an infinite loop with one of its outputs).\n\n",
                       Major("A3") + Major("A2") + Major("A1") + Minor("Two", Output(d, 1))));
}

}  // namespace
