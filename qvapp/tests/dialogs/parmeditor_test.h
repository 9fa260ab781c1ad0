// The fixture of the parameter-record editors' tests: their templates come
// from the dialog resource module, and an editor opens from the variable
// picker's Setup as the user opens it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "genform.h"
#include "state.h"
#include "vardlgids.h"
#include "vardlgs_test.h"
#include "varpickdlg.h"

namespace vardlgtest {

class ParmEditorTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        g_Model.pszDialogModule = "qvdlg.dll";
        delete m_pProgram;
        m_pProgram = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        ASSERT_NE(m_pProgram->m_pDialogModule, nullptr);
        SetCurrentProgram(m_pProgram);
    }

    // Runs the picker over variables of one type, selects the named one and
    // presses Setup; the handler acts on the editor whose caption begins
    // with the prefix and returns the button to press.
    void SetupFromPicker(int type, const char* name, const char* captionPrefix, qvtest::DialogDriver& driver,
                         const std::function<int(HWND, const qvtest::BoxRecord&)>& handler)
    {
        TGenericForm form(nullptr, "FAKE");
        form.Allowed1 = type < 32 ? 1u << type : 0;
        form.Allowed2 = type < 32 ? 0 : 1u << (type - 32);
        form.AddStructs = 0;
        form.WholeArray = -1;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
            if (box.caption == "Select Next Block") {
                EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, name));
                Press(hDlg, IDC_VAR_SETUP);
                return IDCANCEL;
            }
            if (box.caption.rfind(captionPrefix, 0) == 0)
                return handler(hDlg, box);
            return 0;
        });
        TVarPick picker(nullptr, "DIALOG_VAR", &form, 1, 0);
        picker.Execute();
    }
};

}  // namespace vardlgtest
