// What every fixed-layout form shares: a form that ran out of memory while
// it was made says so once and does not run, and a block type's factory
// gives none.
#include <functional>
#include <new>

#include "fixedform_test.h"
#include "forms/delayforms.h"
#include "forms/entryform.h"
#include "forms/mailforms.h"
#include "forms/msgform.h"
#include "model/alloc.h"
#include "model/pbdef.h"

namespace {

using namespace fixedformtest;

// Each test makes a form again and again, failing its first allocation, then its second and so on,
// until one making gets through with none failed. In this way each allocation made on the way is
// failed once.
class FixedFormMemoryTest : public FixedFormTest {};

TEST_F(FixedFormMemoryTest, FormThatRanOutOfMemoryIsNotRun)
{
    // The forms are given the addresses of these records, so the records are declared outside the
    // loops and outlive the forms.
    DelayRecord delay{};
    ErrDelayRecord error{};
    PlaybackKeyRecord keys{};
    ReadMailRecord mail{};
    PowerBlockData* pBlock = m_block.get();
    // The forms are made with the non-throwing new, so when the object itself cannot be had the
    // result is a null pointer and no exception leaves the lambda.
    const struct {
        const char* form;
        std::function<TFixedForm*()> make;
    } cases[] = {
        {"message", [&] { return new (std::nothrow) TMsgForm(m_pProgram, nullptr, "DIALOG_MSG", pBlock); }},
        {"menu", [&] { return new (std::nothrow) TMenuForm(m_pProgram, nullptr, "DIALOG_MENUFORM", pBlock); }},
        {"entry", [&] { return new (std::nothrow) TEntryForm(m_pProgram, nullptr, "DIALOG_ENTRY", pBlock); }},
        {"delay",
         [&] {
             return new (std::nothrow) TDelaySequence(m_pProgram, nullptr, "DIALOG_DELAYSEQUENCE", &delay);
         }},
        {"error delay",
         [&] {
             return new (std::nothrow)
                 TErrDelaySequence(m_pProgram, nullptr, "DIALOG_ERRDELAYSEQUENCE", &error);
         }},
        {"playback keys",
         [&] {
             return new (std::nothrow) TRMailForm(m_pProgram, nullptr, "DIALOG_RMAILPARMS", &keys, false);
         }},
        {"read mail",
         [&] {
             return new (std::nothrow) TRAMailForm(m_pProgram, nullptr, "DIALOG_RAMAILPARM", &mail, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        unsigned failures = 0;
        for (unsigned n = 1; n < 400; ++n) {
            SCOPED_TRACE(n);
            m_driver.Clear();
            m_driver.OnDialog([](HWND, const BoxRecord& box) { return box.caption.empty() ? IDOK : IDCANCEL; });
            // Armed after the driver is set up, directly before the form is made, so that the
            // count is meant for the form's allocations.
            FailNthAllocation(n);
            std::unique_ptr<TFixedForm> form(c.make());
            // Asked before the plan is cancelled with 0 on the next line.
            const bool failed = PlannedAllocationFailed();
            FailNthAllocation(0);
            if (!failed) {
                EXPECT_TRUE(form->Complete());
                break;
            }
            // The form object itself was not had: nothing was said.
            if (form == nullptr) {
                EXPECT_TRUE(m_driver.Records().empty());
                continue;
            }
            ++failures;
            EXPECT_FALSE(form->Complete());
            // Execute must return at once without opening the dialog and without a second message:
            // the one box recorded comes from the making and the running together.
            EXPECT_EQ(form->Execute(), IDCANCEL);
            EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{"Out of memory"});
        }
        // Guards against an empty pass: if no planned failure ever struck a form's parts, the loop
        // would end at n = 1 with nothing tested.
        EXPECT_GT(failures, 0u);
    }
}

TEST_F(FixedFormMemoryTest, FactoryGivesNoFormThatRanOutOfMemory)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        for (unsigned n = 1; n < 400; ++n) {
            SCOPED_TRACE(n);
            m_driver.Clear();
            m_driver.OnDialog([](HWND, const BoxRecord& box) { return box.caption.empty() ? IDOK : IDCANCEL; });
            FailNthAllocation(n);
            std::unique_ptr<TDialog> form(BlockTypeTable[type].FormFactory(m_pProgram, m_block.get(),
                                                                           &BlockTypeTable[type]));
            const bool failed = PlannedAllocationFailed();
            FailNthAllocation(0);
            if (!failed) {
                EXPECT_NE(form, nullptr);
                break;
            }
            // The factory hands out no half-made form. Unlike in the test above, the message is
            // expected at each failing n, even where the form object itself was not had.
            EXPECT_EQ(form, nullptr);
            EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{"Out of memory"});
        }
    }
}

}  // namespace
