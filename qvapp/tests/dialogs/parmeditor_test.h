// The fixture of the parameter-record editors' tests: their templates come
// from the dialog resource module, and an editor opens from the variable
// picker's Setup as the user opens it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/genform.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/state.h"
#include "vardlgs_test.h"

namespace vardlgtest {

class ParmEditorTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        UseDialogModule();
    }

    // Runs the picker over variables of one type, selects the named one and
    // presses Setup; the handler acts on the editor whose caption begins
    // with the prefix and returns the button to press.
    void SetupFromPicker(int type, const char* name, const char* captionPrefix, qvtest::DialogDriver& driver,
                         const std::function<int(HWND, const qvtest::BoxRecord&)>& handler)
    {
        TGenericForm form(m_pProgram, nullptr, "FAKE");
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
        TVarPick picker(m_pProgram, nullptr, "DIALOG_VAR", &form, 1, 0);
        picker.Execute();
    }

    // Runs the picker under a main window over every variable, opens the
    // member chooser of the structure variable and presses Setup on the
    // member; the handler acts on the editor whose caption begins with the
    // prefix. inChooser runs in the chooser before the member is selected,
    // afterSetup once Setup has returned. No box may be shown.
    void SetupFromMemberChooser(const std::string& variable, const char* member, const char* captionPrefix,
                                const std::function<int(HWND, const qvtest::BoxRecord&)>& handler,
                                const std::function<void(HWND)>& inChooser = nullptr,
                                const std::function<void()>& afterSetup = nullptr)
    {
        HWND hMain = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        m_pProgram->m_hWnd = hMain;
        {
            std::unique_ptr<TWindow> main(new TWindow(hMain));
            TGenericForm form(m_pProgram, nullptr, "FAKE");
            form.Allowed1 = 0xFFFFFFFFu;
            form.Allowed2 = 0xFFFFFFFFu;
            form.AddStructs = -1;
            form.WholeArray = 2;
            qvtest::DialogDriver driver;
            driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
                if (box.caption == "Select Next Block") {
                    EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "@" + variable));
                    DoubleClick(hDlg, IDC_VAR_LIST);
                    return IDCANCEL;
                }
                if (box.caption == "Choose StructMember / " + variable) {
                    if (inChooser)
                        inChooser(hDlg);
                    EXPECT_TRUE(Select(hDlg, IDC_MEM_LIST, member));
                    Press(hDlg, IDC_VAR_SETUP);
                    if (afterSetup)
                        afterSetup();
                    return IDCANCEL;
                }
                if (box.caption.rfind(captionPrefix, 0) == 0)
                    return handler(hDlg, box);
                return 0;
            });
            TVarPick picker(m_pProgram, main.get(), "DIALOG_VAR", &form, 1, 0);
            picker.Execute();
            EXPECT_TRUE(BoxTexts(driver).empty());
        }
        m_pProgram->m_hWnd = nullptr;
        DestroyWindow(hMain);
    }
};

}  // namespace vardlgtest
