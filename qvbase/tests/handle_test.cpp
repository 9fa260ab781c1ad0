// The owners of C heap blocks, C files and Windows handles, and the text of a
// Windows error.
#include "qvhandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Asks the system about the handle's value; the call fails once the handle is closed, and the
// flags themselves are not used.
bool IsOpen(HANDLE h)
{
    DWORD flags;
    return GetHandleInformation(h, &flags) != FALSE;
}

// GetTempPathA ends its path with a backslash, so the name follows directly. The process number
// keeps two runs at the same time from using one file.
std::string TempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name + std::to_string(GetCurrentProcessId());
}

TEST(HandleTest, KernelHandleIsClosedWhenItsOwnerGoes)
{
    // The raw value is kept beside the owner, so that the system can still be asked about it after
    // the owner is gone.
    HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        QvKernelHandle event(raw);
        EXPECT_TRUE(event);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));
}

TEST(HandleTest, MovedAndReleasedHandlesAreClosedOnceByTheirLastOwner)
{
    HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    QvKernelHandle first(raw);
    QvKernelHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    // After release the owner holds null and its destructor closes nothing, which leaves the one
    // close to the test.
    HANDLE released = second.release();
    EXPECT_FALSE(second);
    EXPECT_TRUE(IsOpen(released));
    CloseHandle(released);
}

TEST(HandleTest, FileAndSearchHandlesTreatInvalidHandleValueAsEmpty)
{
    std::string path = TempFile("qvhandle");
    {
        // A share mode of 0 is what makes the second open fail and return INVALID_HANDLE_VALUE,
        // the value this owner takes as empty.
        QvFileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        // Open exclusively: a second open is refused while the owner lives.
        QvFileHandle second(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(second);
    }
    // Opening the same file now succeeds because the block's end closed the first handle.
    QvFileHandle again(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(again);
    // Closed before the end of the test, since a file opened without sharing can't be deleted.
    again.reset();
    WIN32_FIND_DATAA fd;
    QvFindHandle found(FindFirstFileA(path.c_str(), &fd));
    EXPECT_TRUE(found);
    QvFindHandle none(FindFirstFileA((path + ".none").c_str(), &fd));
    EXPECT_FALSE(none);
    DeleteFileA(path.c_str());
}

TEST(HandleTest, RegistryKeyTakenThroughAnArgument)
{
    QvRegKey key;
    // The function writes through the address that put() returns, straight into the owner, which
    // then closes the key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
    EXPECT_TRUE(key);
}

TEST(HandleTest, GdiObjectIsDeleted)
{
    HGDIOBJ raw = CreateSolidBrush(RGB(1, 2, 3));
    {
        QvGdiObject brush(raw);
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    }
    // GetObjectType gives 0 for a value that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(HandleTest, CBlockAndFileAreFreedAndClosed)
{
    // Six bytes hold the five letters of "hello" and the terminator.
    QvCPtr<char> text(static_cast<char*>(std::malloc(6)));
    ASSERT_NE(text, nullptr);
    std::strcpy(text.get(), "hello");
    EXPECT_STREQ(text.get(), "hello");

    std::string path = TempFile("qvfile");
    {
        QvFile file(std::fopen(path.c_str(), "w"));
        ASSERT_NE(file, nullptr);
        std::fputs("text", file.get());
    }
    // Closed, so the text reached the disk.
    QvFile in(std::fopen(path.c_str(), "r"));
    ASSERT_NE(in, nullptr);
    char line[8] = "";
    EXPECT_NE(std::fgets(line, sizeof line, in.get()), nullptr);
    EXPECT_STREQ(line, "text");
    // The file is closed first so that the deletion below can succeed.
    in.reset();
    DeleteFileA(path.c_str());
}

TEST(HandleTest, ErrorTextNamesTheSystemsTextAndTheNumber)
{
    std::string text = QvLastErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_NE(text.find("(2)"), std::string::npos) << text;
    // The suffix " (2)" alone is 4 characters, so a longer result shows that some text stands
    // before the number.
    EXPECT_GT(text.size(), 4u) << text;
    EXPECT_NE(text.back(), '\n');
    // 0x2FFFFFFF is 805306367, a code without a system text, so the fallback form is returned.
    EXPECT_EQ(QvLastErrorText(0x2FFFFFFF), "Error 805306367");
    // The default argument is evaluated at the call, so the last error must be set directly before
    // it.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_NE(QvLastErrorText().find("(5)"), std::string::npos);
}

}  // namespace
