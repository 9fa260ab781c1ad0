// Exceptions at the library's boundary: they become the model's
// out-of-memory or internal-error text, shown in its stop box.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "dialogs/basedlg.h"
#include "model/alloc.h"
#include "modeltest.h"
#include "qvtest/dialogdriver.h"
#include "qvx.h"
#include "zelapi.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A model dialog whose set-up throws what the test gives.
class ThrowingDialog : public TBaseDialog {
public:
    // The throwing step is a plain function pointer, so the lambdas in the case table must not
    // capture anything.
    ThrowingDialog(TProgram* pProgram, void (*raise)()) : TBaseDialog(pProgram, nullptr, "MODEL_ONLY"), m_raise(raise) {}
    void SetupWindow() override
    {
        // The base set-up runs first, so the exception leaves a dialog that is already set up and
        // not one half way through.
        TBaseDialog::SetupWindow();
        m_raise();
    }

private:
    void (*m_raise)();
};

class GuardTest : public modeltest::ProgramTest {};

TEST_F(GuardTest, ModelDialogThatThrowsShowsTheModelTextAndEnds)
{
    struct Case {
        const char* name;
        void (*raise)();
        const char* text;
    };
    // Both kinds of memory failure must end in the same text, while any other exception gets the
    // internal error; its own "x" must not reach the user.
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"QvXMem", [] { throw QvXMem(0, "guard_test", 1); }, "Out of memory"},
        {"other", [] { throw std::runtime_error("x"); }, "Internal Error #1, contact the technical support staff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        ThrowingDialog dialog(m_pProgram, c.raise);
        // The exception has to be caught inside Execute and turned into IDCANCEL. If it came
        // through, the test would fail before looking at the box.
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
        ASSERT_EQ(driver.Records().size(), 1u);
        const BoxRecord& box = driver.Records()[0];
        EXPECT_EQ(box.caption, "Flowsmith");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONHAND));
    }
}

// Exports whose first allocation fails answer their failure value and say
// why, or hand the code to their caller.
TEST_F(GuardTest, ExportsOutOfMemoryAnswerTheirFailureValue)
{
    // ZelAddVariable is the row without a box: it hands -2 to its caller. The other three answer 0
    // and show the text themselves.
    const struct {
        const char* name;
        long (*run)();
        long expected;
        size_t boxes;  // "Out of memory" boxes
    } rows[] = {
        {"ZelAddVariable", [] { return long{ZelAddVariable("Fresh", 3, 1, 3, 1, 0)}; }, -2, 0},
        {"ZelCreatePage", [] { return long(ZelCreatePage("Fresh", 1, 0)); }, 0, 1},
        {"ZelAddProgram", [] { return long(ZelAddProgram(nullptr, 0)); }, 0, 1},
        {"ZelCreatePowerBlock", [] { return long(ZelCreatePowerBlock(393, "Fresh", nullptr, nullptr)); }, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DialogDriver driver;
        // Armed after the driver is built and taken back before the checks, so that the planned
        // failure falls within row.run(). PlannedAllocationFailed is read before the plan is
        // reset.
        FailNthAllocation(1);
        const long result = row.run();
        const bool failed = PlannedAllocationFailed();
        FailNthAllocation(0);
        // Without this, a 0 that came from some other refusal would pass as an out-of-memory
        // answer.
        EXPECT_TRUE(failed);
        EXPECT_EQ(result, row.expected);
        // For a row with 0 boxes the loop below has nothing to visit, so this count is the whole
        // check.
        ASSERT_EQ(driver.Records().size(), row.boxes);
        for (const BoxRecord& box : driver.Records()) {
            EXPECT_EQ(box.text, "Out of memory");
            EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONHAND));
        }
    }
    EXPECT_EQ(ZelFindSymbol("Fresh"), 0u) << "nothing was half made";
}

}  // namespace
