// A file put in place while it is read, and what a kill between the two
// renames of such a replacement leaves, set right at the next start.
#include "replace.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace filestore {
namespace {

class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "qv_replace_test_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(dir_.c_str(), nullptr);
        aside_ = dir_ + "\\aside";
        file_ = dir_ + "\\app.ed";
    }
    void TearDown() override {
        for (const std::string& f : Files(aside_))
            DeleteFileA((aside_ + "\\" + f).c_str());
        RemoveDirectoryA(aside_.c_str());
        for (const std::string& f : Files(dir_))
            DeleteFileA((dir_ + "\\" + f).c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &d);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(d.cFileName);
        } while (FindNextFileA(h, &d));
        FindClose(h);
        return names;
    }

    std::string dir_, aside_, file_;
};

TEST_F(ReplaceTest, ANewVersionTakesTheNameWhileTheOldIsReadToItsEnd) {
    FileReplacer files(aside_);
    Write(file_, "old version");
    HANDLE reader = files.OpenForReading(file_);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    Write(file_ + ".part", "new version");
    ASSERT_TRUE(files.Put(file_ + ".part", file_));
    EXPECT_EQ("new version", Read(file_));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((file_ + ".part").c_str()));
    char buf[32] = {};
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(reader, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ("old version", std::string(buf, n));
    CloseHandle(reader);
    EXPECT_TRUE(Files(aside_).empty()) << "the old version went with its last reader";
}

// A kill after the read version moved aside and before the new one took
// its name: the next start gives the old version back; a kill after the
// new one took it leaves the new one, and the folder is emptied either way.
TEST_F(ReplaceTest, AStartAfterAKillBetweenTheRenamesGivesTheOldVersionBack) {
    CreateDirectoryA(aside_.c_str(), nullptr);
    Write(aside_ + "\\1", "old version");
    Write(aside_ + "\\1.from", file_);
    const std::string other = dir_ + "\\app.run";
    Write(other, "new run");
    Write(aside_ + "\\2", "old run");
    Write(aside_ + "\\2.from", other);
    Write(aside_ + "\\3", "a version whose readers ended with the daemon");
    FileReplacer files(aside_);
    std::vector<std::string> restored;
    files.Recover(&restored);
    EXPECT_EQ(std::vector<std::string>{file_}, restored);
    EXPECT_EQ("old version", Read(file_));
    EXPECT_EQ("new run", Read(other));
    EXPECT_TRUE(Files(aside_).empty());
}

}  // namespace
}  // namespace filestore
