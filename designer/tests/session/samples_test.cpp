// The committed design files in samples/ are what the designer's objects
// and writer make: the program folder's default design file, made again
// and compared, its version line aside. QV_WRITE_SAMPLES=1 writes it anew.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editorfixture.h"
#include "file/designfile.h"
#include "objects/program.h"
#include "sessionframe.h"

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The version line names the writer's version; the rest must match.
std::string WithoutVersion(std::string text)
{
    const size_t at = text.find("V9.0");
    if (at != std::string::npos)
        text.replace(at, 5, "V9.xx");
    return text;
}

class SamplesTest : public EditorTest {};

TEST_F(SamplesTest, TheDefaultDesignFileIsWhatANewProgramSaves)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string made = std::string(temp) + "default" + std::to_string(GetCurrentProcessId()) + ".ed";
    Program* pProgram = MakeDefaultProgram(*frame, made.c_str());
    ASSERT_EQ(SaveProgramFile(made.c_str(), *pProgram, nullptr), 1);
    delete pProgram;
    const std::string committed = QV_SAMPLES_DIR "\\default.ed";
    const char* write = getenv("QV_WRITE_SAMPLES");
    if (write != nullptr && std::string(write) == "1") {
        ASSERT_TRUE(CopyFileA(made.c_str(), committed.c_str(), FALSE));
    }
    EXPECT_EQ(WithoutVersion(Read(made)), WithoutVersion(Read(committed)));
    DeleteFileA(made.c_str());
    DeleteFileA((made.substr(0, made.size() - 3) + ".BAK").c_str());
}

}  // namespace
