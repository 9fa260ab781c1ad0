// The save's backup and its failures, and the load's messages: what the
// user sees, and which files are left.
#include <gmock/gmock.h>

#include <windows.h>

#include <fstream>
#include <sstream>

#include "filefixture.h"
#include "qvhandle.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Runs saves and loads against files prepared on disk and checks the result, the exact messages
// and which files remain. A save writes app.new, gives the old file the second name app.nbk, and
// ends with the new file in place and the old one as app.BAK. The tests block one of these steps
// with a folder, an attribute or an open handle. Messages go to a box, or to a log when one is
// passed, and the busy count must be back at zero afterwards.
const char kOpenError[] = "Error opening selected file: ";
const char kReadError[] = "Error reading file or unexpected end of file";
const char kWriteError[] = "Error writing to file.  Program save is not complete: ";
const char kProtected[] =
    "A backup copy of the current program cannot be made because the existing backup is write protected: ";
const char kNoBackup[] = "A backup copy of the current program cannot be made: ";

// A log as text, its line ends read back as "\n".
std::string ReadLog(const std::string& path)
{
    // A file that can't be opened gives an empty string, so a missing log shows up as a failed
    // comparison.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(FileTest, TheFirstSaveMakesNoBackupAndTheNextKeepsThePreviousFile)
{
    NewProgram();
    const std::string path = PathOf("app.ed");
    ASSERT_FALSE(FileExists(path));
    ASSERT_FALSE(FileExists(PathOf("app.BAK")));
    ASSERT_EQ(Save(path), 1);
    EXPECT_FALSE(FileExists(PathOf("app.BAK")));
    const std::string firstBytes = ReadFileBytes(path);
    // The added block makes the second file differ from the first, so the backup can be told from
    // the file just written.
    AddBlock(*program->GetMainPage(), 393, "Second", 300, 300);
    ASSERT_EQ(Save(path), 1);
    EXPECT_EQ(ReadFileBytes(PathOf("app.BAK")), firstBytes);
    EXPECT_NE(ReadFileBytes(path), firstBytes);
    EXPECT_FALSE(FileExists(PathOf("app.new")));
    EXPECT_FALSE(FileExists(PathOf("app.nbk")));
    EXPECT_THAT(Texts(), IsEmpty());
    EXPECT_EQ(shell->busy.Get(), 0);
}

TEST_F(FileTest, NamesThatAKilledSaveLeftForTheOldFileEndAsItsBackup)
{
    // A save killed after it named the old file again leaves that name as
    // "<name>.nbk", or already as the backup, beside the file itself.
    for (const char* leftName : {"app.nbk", "app.BAK"}) {
        SCOPED_TRACE(leftName);
        NewProgram();
        driver.Clear();
        const std::string path = PathOf("app.ed");
        // The first pass leaves a backup, and CreateHardLinkA fails when the new name already
        // exists.
        DeleteFileA(PathOf("app.BAK").c_str());
        WriteFileBytes(path, "old file");
        // The link makes both names lead to the same data, as after a killed save. The new save
        // must not write through it, or the old content would be lost under both names.
        ASSERT_TRUE(CreateHardLinkA(PathOf(leftName).c_str(), path.c_str(), nullptr));
        ASSERT_EQ(Save(path), 1);
        EXPECT_THAT(Texts(), IsEmpty());
        EXPECT_EQ(ReadFileBytes(PathOf("app.BAK")), "old file");
        // rfind from position 0 tests for a beginning: 0 means the file starts with the header, so
        // it is the new one.
        EXPECT_EQ(ReadFileBytes(path).rfind("{FileHeader}", 0), 0u);
        EXPECT_FALSE(FileExists(PathOf("app.nbk")));
        EXPECT_FALSE(FileExists(PathOf("app.new")));
    }
}

// A backup that cannot be replaced warns with its own reason and names the
// backup; the save still lands. A read-only backup is write protected; one
// that another program holds open is not, and the system's word says why.
TEST_F(FileTest, ABackupThatCannotBeReplacedWarnsWithItsReasonAndTheSaveLands)
{
    const std::string path = PathOf("app.ed");
    const std::string backup = PathOf("app.BAK");
    const struct {
        const char* name;
        bool readOnly;
        std::string said;
    } rows[] = {
        {"read-only", true, kProtected + backup + "."},
        {"held open by another program", false, kNoBackup + backup + " could not be replaced: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NewProgram();
        driver.Clear();
        // The row before may have left the backup read-only, and it couldn't be written again
        // then. On the first pass there is no file and the call changes nothing.
        SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteFileBytes(path, "old file");
        WriteFileBytes(backup, "older file");
        HANDLE hHeld = INVALID_HANDLE_VALUE;
        // The handle shares reading but not deletion, so the backup can't be replaced while it is
        // open. Its attributes stay normal, which is what sets this case apart from write
        // protection.
        if (row.readOnly)
            SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_READONLY);
        else
            hHeld = CreateFileA(backup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(Save(path), 1);
        // Closed before the first ASSERT, because a failing one leaves the test at once and the
        // file would stay locked.
        if (hHeld != INVALID_HANDLE_VALUE)
            CloseHandle(hHeld);
        ASSERT_EQ(Texts().size(), 1u);
        if (row.readOnly) {
            EXPECT_EQ(Texts()[0], row.said);
        } else {
            EXPECT_THAT(Texts()[0], StartsWith(row.said));
            // More than two characters must follow the known beginning, so a bare full stop
            // doesn't pass as the system's reason.
            EXPECT_GT(Texts()[0].size(), row.said.size() + 2) << "the system's word";
        }
        EXPECT_EQ(ReadFileBytes(backup), "older file");
        EXPECT_EQ(ReadFileBytes(path).rfind("{FileHeader}", 0), 0u);
        EXPECT_FALSE(FileExists(PathOf("app.nbk")));
        EXPECT_FALSE(FileExists(PathOf("app.new")));
    }
    SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Each failure names its file and what the system said of it, never the
// backup's write protection for a backup that is not protected.
TEST_F(FileTest, AFailedSaveChangesNeitherTheFileNorItsBackup)
{
    const std::string path = PathOf("app.ed");
    // A row with arrange puts an obstacle in the folder; one without it has the design file opened
    // with no sharing at all. The folder stops the save at its first step, with one message. The
    // open file lets app.new be written, then stops both the second name and the final move, which
    // gives two messages in that order.
    struct Row {
        const char* name;
        void (*arrange)(FileTest&);
        std::vector<std::string> texts;  // each text's beginning; the system's word follows
    } rows[] = {
        {"a folder where the new file goes",
         [](FileTest& t) { CreateDirectoryA(t.PathOf("app.new").c_str(), nullptr); },
         {kOpenError + PathOf("app.new") + " cannot be created: "}},
        {"the design file held open without sharing", nullptr,
         {kNoBackup + PathOf("app.nbk") + " could not be made from " + path + ": ",
          kWriteError + PathOf("app.new") + " could not be moved over " + path + ": "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NewProgram();
        driver.Clear();
        WriteFileBytes(path, "old file");
        WriteFileBytes(PathOf("app.BAK"), "older file");
        HANDLE hHeld = INVALID_HANDLE_VALUE;
        if (row.arrange != nullptr)
            row.arrange(*this);
        else
            hHeld = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(Save(path), 0);
        if (hHeld != INVALID_HANDLE_VALUE)
            CloseHandle(hHeld);
        ASSERT_EQ(Texts().size(), row.texts.size());
        for (size_t i = 0; i < row.texts.size(); ++i) {
            EXPECT_THAT(Texts()[i], StartsWith(row.texts[i]));
            EXPECT_GT(Texts()[i].size(), row.texts[i].size() + 2) << "the system's word";
        }
        // The handle is closed by now, since a file opened without sharing couldn't be read here.
        EXPECT_EQ(ReadFileBytes(path), "old file");
        EXPECT_EQ(ReadFileBytes(PathOf("app.BAK")), "older file");
        EXPECT_FALSE(FileExists(PathOf("app.nbk")));
        // Removes the folder the first row made, so the next row can create app.new. It doesn't
        // remove a file, so a left-over app.new still fails the check below.
        RemoveDirectoryA(PathOf("app.new").c_str());
        EXPECT_FALSE(FileExists(PathOf("app.new")));
        EXPECT_EQ(shell->busy.Get(), 0);
    }
}

TEST_F(FileTest, NamesTheFileCannotHoldRefuseTheSaveBeforeAnythingIsWritten)
{
    // The names are one character over their limits: 31 for a block against 30, and 16 for a page
    // against 15. "Main" and "Short" stand for the part a row leaves alone.
    struct Row {
        const char* page;
        const char* block;
        const char* text;
    } rows[] = {
        {"Main", "ABlockNameOfThirtyOneCharacters",
         "The name ABlockNameOfThirtyOneCharacters is longer than 30 characters and cannot be saved. Rename it, "
         "then save again."},
        {"APageOfSixteenCh", "Short",
         "The name APageOfSixteenCh is longer than 15 characters and cannot be saved. Rename it, then save again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        NewProgram();
        driver.Clear();
        Page* pPage = program->GetMainPage();
        if (std::string(row.page) != "Main") {
            pPage = NewPage(*program, "Long", 1);
            pPage->SetName(row.page);  // as a name the model took before a limit held
        }
        AddBlock(*pPage, 393, "Short", 300, 300);
        if (std::string(row.block) != "Short") {
            PowerBlock* pBlock = AddBlock(*pPage, 393, "Temp", 400, 300);
            pBlock->SetName(row.block);  // as a name the model took before a limit held
        }
        EXPECT_EQ(Save(PathOf("app.ed")), 0);
        // The box cuts what it shows; the whole text goes to a log.
        ASSERT_EQ(Texts().size(), 1u);
        // The expected text is cut to the length the box shows before the two are compared.
        EXPECT_EQ(Texts()[0], std::string(row.text).substr(0, Texts()[0].size()));
        EXPECT_FALSE(FileExists(PathOf("app.ed")));
        EXPECT_FALSE(FileExists(PathOf("app.new")));
        std::ofstream log(PathOf("save.log"));
        EXPECT_EQ(Save(PathOf("app.ed"), &log), 0);
        // Closing writes out the buffered line before the log is read.
        log.close();
        EXPECT_EQ(ReadLog(PathOf("save.log")), std::string("ERROR: ") + row.text + "\n");
    }
}

TEST_F(FileTest, ThePathOfATemporaryFileIsRefused)
{
    NewProgram();
    // The endings of the save's own files are refused in either case of letters. Saving to
    // app.bak, for example, would make the design file and its backup one and the same.
    for (const char* name : {"app.new", "app.NBK", "app.bak"}) {
        SCOPED_TRACE(name);
        driver.Clear();
        EXPECT_EQ(Save(PathOf(name)), 0);
        EXPECT_THAT(Texts(),
                    ElementsAre(kWriteError + PathOf(name) + " is a name the save keeps for its own files."));
        EXPECT_FALSE(FileExists(PathOf(name)));
    }
}

TEST_F(FileTest, LoadFailuresTellTheUserOrTheLog)
{
    WriteFileBytes(PathOf("short.ed"), "{FileHeader}\r\n[Quorvane Flowsmith Graphical Editor File,9.01,]\r\n");
    // The header is complete, but its version lacks the leading "V" that a written file has, so
    // the load fails on the version itself.
    WriteFileBytes(PathOf("nover.ed"), "{FileHeader}\r\n[Quorvane Flowsmith Graphical Editor File,9.01,]\r\n"
                                       "{EndofFileHeader}\r\n");
    // The system's words come from the same function and error code, so the test doesn't depend on
    // the language of Windows.
    const std::string missing = kOpenError + PathOf("missing.ed") + " cannot be opened: " +
                                QvLastErrorText(ERROR_FILE_NOT_FOUND) + ".";
    struct Row {
        const char* file;
        std::string box;
        std::string logLine;
    } rows[] = {
        {"missing.ed", missing, "ERROR: " + missing + "\n"},
        {"nover.ed", "Error reading file or unexpected end of file: the version \"9.01\" is not a version number ({FileHeader}).",
         "ERROR: Error reading file or unexpected end of file: the version \"9.01\" is not a version number "
         "({FileHeader}).\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        driver.Clear();
        EXPECT_EQ(Load(PathOf(row.file)), nullptr);
        EXPECT_THAT(Texts(), ElementsAre(row.box));
        driver.Clear();
        // Reset here because the load before it was made without a log; the count of 1 below then
        // belongs to the logged load.
        shell->batchErrors = 0;
        {
            std::ofstream log(PathOf("load.log"));
            EXPECT_EQ(Load(PathOf(row.file), &log), nullptr);
        }
        EXPECT_THAT(Texts(), IsEmpty());
        EXPECT_EQ(ReadLog(PathOf("load.log")), row.logLine);
        EXPECT_EQ(shell->batchErrors, 1);
        EXPECT_EQ(shell->busy.Get(), 0);
    }
}
