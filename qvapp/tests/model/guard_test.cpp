// Exceptions at the library's boundary: they become the model's
// out-of-memory or internal-error text, shown in its stop box.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "basedlg.h"
#include "modeltest.h"
#include "qvtest/dialogdriver.h"
#include "qvx.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A model dialog whose set-up throws what the test gives.
class ThrowingDialog : public TBaseDialog {
public:
    ThrowingDialog(void (*raise)()) : TBaseDialog(nullptr, "MODEL_ONLY"), m_raise(raise) {}
    void SetupWindow() override
    {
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
    const Case cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, "Out of memory"},
        {"QvXMem", [] { throw QvXMem(0, "guard_test", 1); }, "Out of memory"},
        {"other", [] { throw std::runtime_error("x"); }, "Internal Error #1, contact the technical support staff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        ThrowingDialog dialog(c.raise);
        EXPECT_EQ(dialog.Execute(), IDCANCEL);
        ASSERT_EQ(driver.Records().size(), 1u);
        const BoxRecord& box = driver.Records()[0];
        EXPECT_EQ(box.caption, "Flowsmith");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONHAND));
    }
}

}  // namespace
