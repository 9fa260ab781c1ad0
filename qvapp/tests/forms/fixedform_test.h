// The fixture of the fixed-layout forms' tests: a program with the variables
// the forms' rows name, a block whose slots are given back after each test,
// and the running of a form whose handler acts on it by messages.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blocktest.h"
#include "dialogs/vardlgs_test.h"
#include "model/pbdata.h"
#include "model/state.h"

namespace fixedformtest {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

class FixedFormTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        UseDialogModule();
        m_block.reset(new PowerBlockData{});
    }
    void TearDown() override
    {
        EmptySlots();
        VarDialogTest::TearDown();
    }

    // Every form's slots lie at 4 + 18 k.
    void EmptySlots()
    {
        for (int offset = 4; offset + 18 <= BLOCK_DATA_SIZE; offset += 18)
            EmptySlot(SlotAt(m_block.get(), offset), true, m_pProgram);
    }

    // Runs a form; onForm acts on the dialog of that caption and returns the
    // button to press (-1: it ended already), others answer the rest.
    template <class Form>
    int Run(Form& form, const std::string& caption, const std::function<int(HWND)>& onForm,
            const std::function<int(HWND, const BoxRecord&)>& onOther = nullptr)
    {
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == caption)
                return onForm(hDlg);
            return onOther ? onOther(hDlg, box) : 0;
        });
        EXPECT_TRUE(form.Complete());
        return form.Execute();
    }

    // Sets the texts of several edits.
    static void Fill(HWND hDlg, const std::vector<std::pair<int, const char*>>& texts)
    {
        for (const auto& t : texts)
            SetText(hDlg, t.first, t.second);
    }

    // The symbol a slot refers to, or null.
    Symbol* At(int offset) { return SlotSymbol(SlotAt(m_block.get(), offset)); }
    int16_t Word(int offset)
    {
        int16_t v;
        std::memcpy(&v, m_block->Data + offset, 2);
        return v;
    }

    modeltest::BareBlock m_block;
    DialogDriver m_driver;
};

}  // namespace fixedformtest
