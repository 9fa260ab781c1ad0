// The design file with a log stream, as a batch reads and writes it: nobody
// is asked, the questions and boxes are lines of the log, and the answer is
// the one the log's report mode gives.
#include <gmock/gmock.h>
#include <qvtest/importhook.h>

#include <fstream>
#include <sstream>

#include "binaryfile.h"
#include "filefixture.h"
#include "objects/goto.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

using ::testing::IsEmpty;

namespace {

std::string LoggedText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the load hands the model with its model part: the report mode and
// whether a log stream came along.
struct ModelReadCall {
    short mode;
    bool log;
};
std::vector<ModelReadCall> g_modelReads;
decltype(&ZelReadProgram) g_realReadProgram = nullptr;

int __cdecl RecordedReadProgram(FILE* pFile, std::fstream* pStream, short reportMode, std::ofstream* pLog)
{
    g_modelReads.push_back({reportMode, pLog != nullptr});
    return g_realReadProgram(pFile, pStream, reportMode, pLog);
}

}  // namespace

class LogModeTest : public FileTest {
protected:
    // Loads the file with a log stream (or without); the log's text.
    std::unique_ptr<Program> LoadLogged(const std::string& path, std::string& logged)
    {
        std::unique_ptr<Program> loaded;
        {
            std::ofstream log(PathOf("load.log"));
            loaded = Load(path, &log);
        }
        logged = LoggedText(PathOf("load.log"));
        return loaded;
    }
};

// A goto that lost its target cannot be written: with a log the save's
// question is a warning line answered Abort, the save fails, and the file on
// the path and its backup stay as they were, with nothing of the new file
// left.
TEST_F(LogModeTest, ASaveWithALogAnswersItsQuestionInTheLog)
{
    WriteFileBytes(PathOf("whole.ed"), ReadFileBytes(QV_TEST_DATA_DIR "/golden_v901.ed"));
    std::string logged;
    program = LoadLogged(PathOf("whole.ed"), logged);
    ASSERT_NE(program, nullptr) << logged;
    PowerBlock* pAttendant = program->FindPowerBlock("Attendant");
    ASSERT_NE(pAttendant, nullptr);
    ASSERT_FALSE(pAttendant->GetGotos().isEmpty());
    auto* pGoto = static_cast<Goto*>(pAttendant->GetGotos().peekHead());
    pGoto->SetTarget(nullptr);

    WriteFileBytes(PathOf("app.ed"), "the old file");
    WriteFileBytes(PathOf("app.BAK"), "the old backup");
    {
        std::ofstream log(PathOf("save.log"));
        EXPECT_EQ(Save(PathOf("app.ed"), &log), 0);
    }
    EXPECT_THAT(Texts(), IsEmpty());
    EXPECT_EQ(LoggedText(PathOf("save.log")),
              "WARNING: Attendant Invalid connection found between two blocks.  Continue Saving?\n"
              "PROGRAM RESPONSE TO WARNING: Abort\n"
              "Error writing to file.  Program save is not complete: a question in {Gotos} was answered Abort; " +
                  PathOf("app.ed") + " is as it was.\n");
    EXPECT_EQ(ReadFileBytes(PathOf("app.ed")), "the old file");
    EXPECT_EQ(ReadFileBytes(PathOf("app.BAK")), "the old backup");
    EXPECT_FALSE(FileExists(PathOf("app.new")));
    EXPECT_FALSE(FileExists(PathOf("app.nbk")));
}

// Both older forms hand the model their log stream and the log's report
// mode, which stops at the first problem instead of asking.
TEST_F(LogModeTest, TheOlderFormsReadTheirModelPartInTheLogsMode)
{
    BinaryRecords r;
    r.Word(356).Long(3).Word(357).Long(3).Text("Main").Word(0).Word(357).Long(1).Text("Sub").Word(1);
    AddBinaryBlock(r, 2.04, 2, "Alpha", 0, 0, 181);
    r.Word(0xFFFF).Long(4);
    const std::string model = WithMainPage(ReadFileBytes(QV_TEST_DATA_DIR "/model_V2.04.bin"));
    const struct {
        const char* form;
        std::string bytes;
    } rows[] = {
        {"binary", BinaryHeader("V2.04") + model + r.Bytes()},
        {"model-only", model},
    };
    qvtest::ImportRedirect redirect("qvmodel.dll", "ZelReadProgram", reinterpret_cast<void*>(&RecordedReadProgram));
    g_realReadProgram = reinterpret_cast<decltype(&ZelReadProgram)>(redirect.Original());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        WriteFileBytes(PathOf("older.ed"), row.bytes);
        g_modelReads.clear();
        std::string logged;
        EXPECT_NE(LoadLogged(PathOf("older.ed"), logged), nullptr) << logged;
        ASSERT_EQ(g_modelReads.size(), 1u);
        EXPECT_EQ(g_modelReads[0].mode, REPORT_STOP);
        EXPECT_TRUE(g_modelReads[0].log);
        // Without a log the user is there to be asked.
        g_modelReads.clear();
        EXPECT_NE(Load(PathOf("older.ed")), nullptr);
        ASSERT_EQ(g_modelReads.size(), 1u);
        EXPECT_EQ(g_modelReads[0].mode, REPORT_ASK);
        EXPECT_FALSE(g_modelReads[0].log);
    }
    EXPECT_THAT(Texts(), IsEmpty());
}

// A binary record that names an object the file lacks: with a log its box
// is a line of the log, followed by the load's own.
TEST_F(LogModeTest, AnInconsistentBinaryFileIsALogLine)
{
    BinaryRecords r;
    r.Word(356).Long(3).Word(357).Long(3).Text("Main").Word(0).Word(357).Long(1).Text("Sub").Word(1);
    AddBinaryBlock(r, 2.04, 2, "Alpha", 0, 0, 181);
    r.Word(359).Long(9).Word(5).Word(0).Word(0).Long(2).Long(77);
    WriteFileBytes(PathOf("older.ed"), BinaryHeader("V2.04") +
                                           WithMainPage(ReadFileBytes(QV_TEST_DATA_DIR "/model_V2.04.bin")) + r.Bytes());
    shell->batchErrors = 0;
    std::string logged;
    EXPECT_EQ(LoadLogged(PathOf("older.ed"), logged), nullptr);
    EXPECT_THAT(Texts(), IsEmpty());
    EXPECT_EQ(logged,
              "ERROR: Input file is inconsistant and can not be read.\n"
              "ERROR: Error reading file or unexpected end of file: the goto's target block 77 is not in the file "
              "(designer record 5, class 359).\n");
    EXPECT_GE(shell->batchErrors, 1);
}
