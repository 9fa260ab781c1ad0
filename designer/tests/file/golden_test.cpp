// The text this version writes, against files kept beside the tests: one
// for a server that takes "V9.01" files and one for an older server.
#include <gmock/gmock.h>

#include "filefixture.h"
#include "objects/textnote.h"
#include "uirsrc.h"

TEST_F(FileTest, TheWrittenTextMatchesTheGoldenFiles)
{
    struct Row {
        const char* server;
        const char* golden;
    } rows[] = {
        {"", "golden_v901.ed"},
        {"2.0", "golden_v901.ed"},
        {"1.06", "golden_v900.ed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server);
        serverVersion = row.server;
        NewProgram();
        Page* pMain = program->GetMainPage();
        PowerBlock* pHello = AddBlock(*pMain, 393, "Hello", 204, 119);
        pHello->SetDescription("Greets, then\r\nhands over");
        auto* pNote = new QvTextUI(pMain, 10, 210, 300, 340, new FontObject("", "Arial", -13, 700, TRUE));
        pNote->GetTextBase().SetText("A note");
        pMain->AddTextNote(pNote);
        program->zoom = 80;
        ASSERT_EQ(Save(PathOf("golden.ed")), 1);
        const std::string expected = ReadFileBytes(std::string(QV_TEST_DATA_DIR "/") + row.golden);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(ReadFileBytes(PathOf("golden.ed")), expected);
    }
}
