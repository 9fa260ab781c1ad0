// The model dialogs' base: where templates come from, FAKE, the Help button.
#include <gtest/gtest.h>

#include <owl/module.h>

#include <fstream>

#include "dialogs/basedlg.h"
#include "model/state.h"
#include "modeltest.h"
#include "qvtest/dialogdriver.h"
#include "winhelp/helplog.h"
#include "qvtest/helprecorder.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A program whose dialog module is the real qvdlg.dll.
class BaseDialogTest : public modeltest::ProgramTest {
protected:
    // The order matters: the base setup builds a program before the dialog module's name is set,
    // so that program is thrown away and a new one built that picks up qvdlg.dll.
    void SetUp() override
    {
        // The test's own reference keeps the library mapped until TearDown releases it.
        m_hQvdlg = LoadLibraryA("qvdlg.dll");
        ASSERT_NE(m_hQvdlg, nullptr);
        ProgramTest::SetUp();
        g_Model.pszDialogModule = "qvdlg.dll";
        delete m_pProgram;
        m_pProgram = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_NE(m_pProgram->m_pDialogModule, nullptr);
    }
    void TearDown() override
    {
        // The base teardown goes first, so the library is still loaded while it runs.
        ProgramTest::TearDown();
        FreeLibrary(m_hQvdlg);
    }

    // The caption the dialog shows when it runs, or "" when nothing is shown.
    std::string CaptionWhenRun(TBaseDialog& dialog)
    {
        DialogDriver driver;
        // Cancel is the answer expected back from Execute, whichever template runs.
        driver.Answer(IDCANCEL);
        int result = dialog.Execute();
        EXPECT_EQ(result, IDCANCEL);
        return driver.Records().empty() ? "" : driver.Records()[0].caption;
    }

    HMODULE m_hQvdlg = nullptr;
};

// DIALOG_VRECPARMS exists in both modules, so it shows the search order: with no module given the
// library's copy wins, and with one given the copy in qvdlg.dll does.
TEST_F(BaseDialogTest, TemplatesComeFromTheLibraryThenQvdlg)
{
    HMODULE hQvdlg = m_pProgram->m_pDialogModule->GetHandle();
    // Wraps the handle of qvdlg.dll, so a hit through the caller's module is told from the default
    // search by its handle.
    TModule other("other", hQvdlg);
    struct Case {
        const char* name;
        TModule* given;
        HINSTANCE module;
        // Null where the test does not fix the caption; it must then only be non-empty.
        const char* caption;  // of the template that runs
    };
    const Case cases[] = {
        {"MODEL_ONLY", nullptr, g_Model.pModelModule->GetHandle(), "Model template"},
        {"DIALOG_VRECPARMS", nullptr, g_Model.pModelModule->GetHandle(), "The model's copy"},
        {"QR_ADL_RESADR_PARM", nullptr, hQvdlg, nullptr},
        // A module the caller names is searched first, and runs what it holds.
        {"DIALOG_VRECPARMS", &other, hQvdlg, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This driver is in place before the constructor runs, as that is where a missing template
        // would raise its message.
        DialogDriver boxes;
        TBaseDialog dialog(m_pProgram, nullptr, c.name, c.given);
        EXPECT_TRUE(boxes.Records().empty()) << "found: no message";
        EXPECT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.GetModule()->GetHandle(), c.module);
        std::string caption = CaptionWhenRun(dialog);
        EXPECT_FALSE(caption.empty());
        if (c.caption) {
            EXPECT_EQ(caption, c.caption);
        }
    }
}

// The message comes from the constructor, so it is recorded before Execute is called. Execute then
// returns IDCANCEL without adding a second record.
TEST_F(BaseDialogTest, MissingTemplateSaysSoAndRunsAsCancel)
{
    DialogDriver driver;
    TBaseDialog dialog(m_pProgram, nullptr, "NO_SUCH_DIALOG");
    ASSERT_EQ(driver.Records().size(), 1u);
    const BoxRecord& box = driver.Records()[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, "Unable to load dialog.");
    EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_FALSE(dialog.HasTemplate());
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(driver.Records().size(), 1u) << "nothing is shown";
}

// The name is matched without regard to case, and gives a dialog with no template and, unlike an
// unknown name, no message.
TEST_F(BaseDialogTest, FakeLooksNothingUp)
{
    DialogDriver driver;
    for (const char* name : {"FAKE", "fake", "Fake"}) {
        TBaseDialog holder(m_pProgram, nullptr, name);
        EXPECT_FALSE(holder.HasTemplate());
    }
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(BaseDialogTest, ClassRecordIsPrivateToTheLibrary)
{
    TBaseDialog dialog(m_pProgram, nullptr, "MODEL_ONLY");
    WNDCLASSA wc = {};
    // The flag is set beforehand, so the check proves that GetWindowClass clears it and does not
    // merely leave it unset.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    dialog.GetWindowClass(wc);
    EXPECT_EQ(wc.style & CS_GLOBALCLASS, 0u);
}

// The Help button asks for the dialog's context, or the contents without one.
TEST_F(BaseDialogTest, HelpButtonAsksForTheDialogsContext)
{
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    lstrcatA(logPath, "qvmodel_help.log");
    // A log left by an earlier run would add its requests to the two counted below.
    DeleteFileA(logPath);
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);

    TBaseDialog withContext(m_pProgram, nullptr, "MODEL_ONLY");
    SetDialogHelpId(&withContext, "Select Variable");
    EXPECT_GT(withContext.HelpContext, 0);
    // An unknown topic leaves the context at 0, the case in which Help must open the contents.
    TBaseDialog without(m_pProgram, nullptr, "MODEL_ONLY");
    SetDialogHelpId(&without, "No such topic");
    EXPECT_EQ(without.HelpContext, 0);
    for (TBaseDialog* dialog : {&withContext, &without}) {
        ASSERT_TRUE(qvtest::StartHelpRecorder());
        DialogDriver driver;
        driver.OnDialog([](HWND hDlg, const BoxRecord&) {
            // Control 9 is the Help button. Pressing it does not end the dialog; the IDCANCEL
            // returned next does.
            SendDlgItemMessageA(hDlg, 9, BM_CLICK, 0, 0);
            return IDCANCEL;
        });
        dialog->Execute();
    }
    std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
    // One request for each dialog, in loop order: the one with a context comes first.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].window, "proc4");
    EXPECT_EQ(requests[0].command, "HELP_CONTEXT");
    EXPECT_EQ(requests[0].data, std::to_string(withContext.HelpContext));
    EXPECT_EQ(requests[1].command, "HELP_CONTENTS");
    // A null value removes the variable, so later tests in this process do not inherit the log
    // path.
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    DeleteFileA(logPath);
}

}  // namespace
