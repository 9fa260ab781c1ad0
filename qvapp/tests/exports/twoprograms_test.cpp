// Two programs open side by side: a block form, a dialog's paste, a read and
// an import of the program behind edit that program alone while the other is
// current, and only the edited program's window is told.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "clipboard/cutpaste.h"
#include "dialogs/genform.h"
#include "dialogs/sentdlg.h"
#include "dialogs/sentids.h"
#include "dialogs/vardlgs_test.h"
#include "file/disk.h"
#include "forms/endpageids.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/prompts.h"
#include "model/vsent.h"
#include "modeltest.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;
using Lines_t = std::vector<std::string>;

enum { WM_TEST_NOTIFY = 2025, WM_BLOCK_MODIFIED = 2029, END_BLOCK_TYPE = 181 };

// Programs A and B made alike through the exports, each with a page "Sub"
// whose exits are its End Blocks "Done" and "Failed"; B is current.
class TwoProgramsTest : public testing::Test {
protected:
    struct Side {
        modeltest::MessageSink sink;
        ZelHandleType handle = 0;
        TProgram* program = nullptr;
    };

    void SetUp() override
    {
        m_pWasCurrent = GetCurrentProgram();
        m_pszWasDialogModule = g_Model.pszDialogModule;
        m_nWasNotify = g_Model.nNotifyMessage;
        g_Model.pszDialogModule = "qvdlg.dll";
        g_Model.nNotifyMessage = WM_TEST_NOTIFY;
        ZelEmptyClipboard();
        for (Side* side : {&m_a, &m_b}) {
            side->sink.WatchNotification(WM_TEST_NOTIFY);
            side->handle = ZelAddProgram(side->sink.Handle(), 0);
            ASSERT_NE(side->handle, 0u);
            side->program = ProgramOfHandle(side->handle);
            ASSERT_EQ(ZelActivateProgram(side->handle), 0);
            ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
            ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
            ZelActivatePage(ZelFindPage("Sub"));
            int error = 0;
            for (const char* name : {"Done", "Failed"})
                ASSERT_NE(ZelCreatePowerBlock(END_BLOCK_TYPE, name, &error, nullptr), 0u) << name;
        }
        ASSERT_EQ(ZelActivateProgram(m_b.handle), 0);
        m_a.sink.Clear();
        m_b.sink.Clear();
    }

    void TearDown() override
    {
        ZelEmptyClipboard();
        for (Side* side : {&m_a, &m_b}) {
            if (side->handle != 0)
                ZelRemoveProgram(side->handle);
        }
        g_Model.nNotifyMessage = m_nWasNotify;
        g_Model.pszDialogModule = m_pszWasDialogModule;
        SetCurrentProgram(m_pWasCurrent);
    }

    static Lines_t Exits(TProgram* pProgram, const char* page)
    {
        Lines_t names;
        const VerifyField* table = FindPageParameterTable(page, pProgram);
        for (int i = 0; table != nullptr && table[i].Name[0] != '\0'; ++i)
            names.push_back(table[i].Name);
        return names;
    }

    static Symbol* Find(TProgram* pProgram, const char* name, int type)
    {
        TProgram::DisableSymbolPageCheck off(pProgram);
        return FindSymbol(name, type, pProgram);
    }

    static Symbol* AddSentence(TProgram* pProgram, const char* name, const char* comment)
    {
        Symbol record;
        InitSymbol(&record, name, 1, TYPE_VOICE_SENTENCE, 1, 0, 0, 0, 0);
        TProgram::DisableSymbolPageCheck off(pProgram);
        Symbol* p = AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 1, pProgram, nullptr);
        EXPECT_NE(p, nullptr);
        VoiceComponent* c = NewVoiceComponent(0, 0, pProgram);
        SetVoiceComponentComment(c, comment, pProgram);
        AppendVoiceComponent(p, c);
        return p;
    }

    static Symbol* AddVariable(TProgram* pProgram, const char* name)
    {
        Symbol record;
        InitSymbol(&record, name, 1, 3, 1, 0, 3, 0, 0);
        SetSymbolStructFlag(&record, 3);
        TProgram::DisableSymbolPageCheck off(pProgram);
        return AddSymbolNode(&record, 3, 1, pProgram, nullptr);
    }

    static int Count(const Side& side, UINT msg, WPARAM wParam)
    {
        int n = 0;
        for (const auto& m : side.sink.Messages())
            n += m.msg == msg && m.wParam == wParam ? 1 : 0;
        return n;
    }

    Side m_a, m_b;

private:
    TProgram* m_pWasCurrent = nullptr;
    const char* m_pszWasDialogModule = nullptr;
    UINT m_nWasNotify = 0;
};

// The End Block's form renames the exit of its block's page: of A's page,
// though B has a page of the same name with the same exit and is current.
TEST_F(TwoProgramsTest, ABlockFormOfTheProgramBehindEditsThatProgram)
{
    PowerBlockData* pBlockA = m_a.program->FindPowerBlock("Sub$Done", true);
    PowerBlockData* pBlockB = m_b.program->FindPowerBlock("Sub$Done", true);
    ASSERT_NE(pBlockA, nullptr);
    ASSERT_NE(pBlockB, nullptr);
    const std::string secondOfB = GetBlockComment(pBlockB) != nullptr ? GetBlockComment(pBlockB) : "";
    DialogDriver driver;
    int forms = 0;
    Lines_t others;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (GetDlgItem(hDlg, IDC_ENDPAGE_NAME) == nullptr) {
            others.push_back(box.caption + ": " + box.text);
            return 0;
        }
        ++forms;
        vardlgtest::SetText(hDlg, IDC_ENDPAGE_NAME, "Finished");
        vardlgtest::Press(hDlg, IDOK);
        return -1;
    });
    EXPECT_TRUE(m_a.program->ModifyPowerBlock(pBlockA));
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(others, Lines_t{});
    EXPECT_EQ(GetCurrentProgram(), m_b.program);

    EXPECT_EQ(Exits(m_a.program, "Sub"), (Lines_t{"Failed", "Finished"}));
    ASSERT_NE(GetBlockComment(pBlockA), nullptr);
    EXPECT_STREQ(GetBlockComment(pBlockA), "Finished");
    EXPECT_EQ(Exits(m_b.program, "Sub"), (Lines_t{"Done", "Failed"}));
    EXPECT_EQ(GetBlockComment(pBlockB) != nullptr ? GetBlockComment(pBlockB) : "", secondOfB);

    // A's window hears of its changed page and of the form's OK; B's of nothing.
    EXPECT_EQ(Count(m_a, WM_TEST_NOTIFY, ZEL_NOTIFY_PAGES_CHANGED), 1);
    EXPECT_EQ(Count(m_a, WM_BLOCK_MODIFIED, 0), 1);
    EXPECT_TRUE(m_b.sink.Messages().empty());
}

// The voice sentence list of A pastes into A: B, which is current and
// already holds a sentence of the pasted name, is neither asked about nor
// touched.
TEST_F(TwoProgramsTest, APasteInADialogOfTheProgramBehindGoesIntoThatProgram)
{
    Symbol* pOriginal = AddSentence(m_b.program, "Greeting", "hello");
    TZelClipboard* pClip = g_Model.pClipboard;
    pClip->m_nClipType = CLIP_SENTENCE;
    ASSERT_EQ(pClip->CopySymbol(pOriginal, pOriginal->Name, m_b.program, nullptr, 0), 0);

    TGenericForm form(m_a.program, nullptr, "FAKE");
    DialogDriver driver;
    Lines_t lines, others;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (GetDlgItem(hDlg, IDC_VS1_LIST) == nullptr || GetDlgItem(hDlg, IDC_VS1_PASTE) == nullptr) {
            others.push_back(box.caption + ": " + box.text);
            return 0;
        }
        vardlgtest::Press(hDlg, IDC_VS1_PASTE);
        lines = vardlgtest::Lines(hDlg, IDC_VS1_LIST);
        return IDCANCEL;
    });
    TSent dialog(m_a.program, nullptr, "VS_VS1", &form);
    dialog.Execute();
    EXPECT_EQ(others, Lines_t{}) << "no name conflict: A has no Greeting";
    EXPECT_EQ(lines, Lines_t{"Greeting"});
    EXPECT_EQ(GetCurrentProgram(), m_b.program);

    Symbol* pPasted = Find(m_a.program, "Greeting", TYPE_VOICE_SENTENCE);
    ASSERT_NE(pPasted, nullptr);
    EXPECT_NE(pPasted, pOriginal);
    EXPECT_EQ(Find(m_b.program, "Greeting", TYPE_VOICE_SENTENCE), pOriginal);
    EXPECT_EQ(Find(m_b.program, "Greeting2", TYPE_VOICE_SENTENCE), nullptr);
    EXPECT_TRUE(m_b.sink.Messages().empty());
}

// A program file read into A, and a library imported into it through the
// exports by A's handle, fill A; B stays current and as it was.
TEST_F(TwoProgramsTest, AReadAndAnImportIntoTheProgramBehindFillThatProgram)
{
    ASSERT_NE(AddVariable(m_a.program, "Total"), nullptr);
    AddSentence(m_a.program, "Welcome", "welcome");
    std::stringstream stream;
    const char* path = "twoprograms_test.tmp";
    FILE* file = std::fopen(path, "w+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(WriteProgramModel(m_a.program, file, &stream, REPORT_STOP), 0);
    ClearProgram(m_a.program);
    ASSERT_EQ(Find(m_a.program, "Total", 3), nullptr);
    stream.seekg(0);
    std::ostringstream log;
    EXPECT_EQ(ReadProgramInto(m_a.program, file, &stream, REPORT_STOP, &log), 0) << log.str();
    std::fclose(file);
    std::remove(path);
    SetRecordStream(nullptr);
    EXPECT_EQ(GetCurrentProgram(), m_b.program);
    EXPECT_NE(Find(m_a.program, "Total", 3), nullptr);
    EXPECT_NE(Find(m_a.program, "Welcome", TYPE_VOICE_SENTENCE), nullptr);
    EXPECT_EQ(Find(m_b.program, "Total", 3), nullptr);
    EXPECT_EQ(Find(m_b.program, "Welcome", TYPE_VOICE_SENTENCE), nullptr);

    const char* page = ZelImportRLL(m_a.handle, "mylib", nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page, "MYLIB");
    EXPECT_NE(Find(m_a.program, "MYLIB", TYPE_LIBRARY), nullptr);
    EXPECT_EQ(Find(m_b.program, "MYLIB", TYPE_LIBRARY), nullptr);
    EXPECT_EQ(GetCurrentProgram(), m_b.program);
    EXPECT_TRUE(m_b.sink.Messages().empty());
}

// The next prompt numbers are the process's, one per database, whichever
// program raised them: reading a program leaves them, adding one starts them
// all again at 999.
TEST_F(TwoProgramsTest, ReadingAProgramKeepsThePromptNumbersAndAddingOneStartsThemAgain)
{
    SetNextPromptNumber(1, 1500);
    SetNextPromptNumber(10, 1200);
    AddSentence(m_a.program, "Welcome", "welcome");
    std::stringstream stream;
    const char* path = "twoprograms_prompts.tmp";
    FILE* file = std::fopen(path, "w+b");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(WriteProgramModel(m_a.program, file, &stream, REPORT_STOP), 0);
    ClearProgram(m_a.program);
    stream.seekg(0);
    std::ostringstream log;
    EXPECT_EQ(ReadProgramInto(m_a.program, file, &stream, REPORT_STOP, &log), 0) << log.str();
    std::fclose(file);
    std::remove(path);
    SetRecordStream(nullptr);
    EXPECT_EQ(GetNextPromptNumber(1), 1500);
    EXPECT_EQ(GetNextPromptNumber(10), 1200);

    modeltest::MessageSink sink;
    const ZelHandleType third = ZelAddProgram(sink.Handle(), 0);
    ASSERT_NE(third, 0u);
    for (int database = 0; database < PROMPT_DATABASE_COUNT; ++database)
        EXPECT_EQ(GetNextPromptNumber(database), FIRST_PROMPT_NUMBER) << database;
    ZelRemoveProgram(third);
}

}  // namespace
