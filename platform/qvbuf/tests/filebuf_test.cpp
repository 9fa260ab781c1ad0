// File buffers: the typed encoding read against hand-written bytes, reads
// that run out failing cleanly, and the file's own reads, writes and seeks.
#include <gtest/gtest.h>
#include <qvbuf/qvbuf.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Little-endian words and longs; a string is its length with the terminator
// as a word, then its bytes.
const unsigned char kBytes[] = {
    0x7F,                                  // byte
    0x34, 0x12,                            // word 0x1234
    0x78, 0x56, 0x34, 0x12,                // long 0x12345678
    0x04, 0x00, 'a', 'b', 'c', 0x00,       // "abc"
    0x01, 0x00, 0x00,                      // ""
    0xFE, 0xFF,                            // word 0xFFFE
    0xAA, 0xBB, 0xCC,                      // three raw bytes
};

// The reads follow the layout of kBytes, and each starts where the one before stopped: offsets 0,
// 1, 3, 7, 13, 16 and 18, with 21 bytes in all. Dropping or swapping one shifts the values read
// after it.
TEST(BufferTest, ReadsTheEncodingFromMemory)
{
    Buffer buffer(kBytes, sizeof kBytes);
    uint8_t b = 0;
    uint16_t w = 0;
    uint32_t l = 0;
    ASSERT_TRUE(buffer.read_byte(b));
    EXPECT_EQ(b, 0x7F);
    ASSERT_TRUE(buffer.read_word(w));
    EXPECT_EQ(w, 0x1234);
    ASSERT_TRUE(buffer.read_long(l));
    EXPECT_EQ(l, 0x12345678u);
    char* abc = buffer.read_string();
    ASSERT_NE(abc, nullptr);
    EXPECT_STREQ(abc, "abc");
    // Allocated by the library, released here by this module's free.
    std::free(abc);
    char* empty = buffer.read_string();
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    std::free(empty);
    ASSERT_TRUE(buffer.read_word(w));
    EXPECT_EQ(w, 0xFFFE);
    unsigned char raw[3] = {};
    ASSERT_TRUE(buffer.read(raw, sizeof raw));
    EXPECT_EQ(raw[0], 0xAA);
    EXPECT_EQ(raw[2], 0xCC);
    // Reading up to exactly the end is no failure; only the next byte asked for sets the failed
    // state.
    EXPECT_EQ(buffer.position(), sizeof kBytes);
    EXPECT_FALSE(buffer.failed());
    EXPECT_FALSE(buffer.read_byte(b));
    EXPECT_TRUE(buffer.failed());
}

// Every cut of the bytes reads what fits and then fails, never reading past
// the end; after the first failure nothing more is read.
TEST(BufferTest, ATruncatedBufferFailsCleanlyAtEveryLength)
{
    // The cut runs from 0 to 20 of the 21 bytes, so at least the last raw byte is missing and the
    // chain of reads has to break somewhere.
    for (size_t cut = 0; cut < sizeof kBytes; ++cut) {
        SCOPED_TRACE(cut);
        std::vector<unsigned char> bytes(kBytes, kBytes + cut);
        Buffer buffer(bytes.data(), bytes.size());
        uint8_t b;
        uint16_t w;
        uint32_t l;
        unsigned char raw[3];
        // The && stops at the first read that fails. At cut 5, byte and word take three bytes and
        // the long finds two where it needs four.
        bool ok = buffer.read_byte(b) && buffer.read_word(w) && buffer.read_long(l);
        // A string that was not reached stays null, and free accepts null, so both can be freed
        // below whatever the cut.
        char* s1 = ok ? buffer.read_string() : nullptr;
        char* s2 = s1 != nullptr ? buffer.read_string() : nullptr;
        ok = s2 != nullptr && buffer.read_word(w) && buffer.read(raw, sizeof raw);
        std::free(s1);
        std::free(s2);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(buffer.failed());
        EXPECT_LE(buffer.position(), cut);
        // Failure sticks: at cut 5 two bytes were still unread when the long failed, yet a single
        // byte is refused now.
        EXPECT_FALSE(buffer.read_byte(b));
    }
}

TEST(BufferTest, MalformedStringsAreRefused)
{
    // The length word counts the terminator, so 1 is the smallest valid value and 0 is malformed.
    // In the second row three bytes are there, but the last is 'c' instead of zero; in the third,
    // 0x7FFF promises 32767 bytes where two follow.
    struct Row {
        const char* what;
        std::vector<unsigned char> bytes;
    } rows[] = {
        {"length 0", {0x00, 0x00}},
        {"no terminator", {0x03, 0x00, 'a', 'b', 'c'}},
        {"length past the end", {0xFF, 0x7F, 'a', 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Buffer buffer(row.bytes.data(), row.bytes.size());
        EXPECT_EQ(buffer.read_string(), nullptr);
        EXPECT_TRUE(buffer.failed());
    }
}

// Gives the tests one file path in the temporary folder and deletes the file after each of them.
// The process id in the name keeps test runs going at the same time apart.
class FileBufferTest : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
        m_path = std::string(folder) + "qvbuf_test_" + std::to_string(GetCurrentProcessId()) + ".bin";
    }
    void TearDown() override { DeleteFileA(m_path.c_str()); }
    std::string m_path;
};

TEST_F(FileBufferTest, WritesTheEncodingThatBufferReads)
{
    {
        FileBuffer file(m_path.c_str(), "w+b");
        ASSERT_TRUE(file.is_open());
        ASSERT_NE(file.file(), nullptr);
        EXPECT_NE(file.write_byte(0x7F), 0);
        EXPECT_NE(file.write_word(0x1234), 0);
        EXPECT_NE(file.write_long(0x12345678), 0);
        EXPECT_NE(file.write_string("abc"), 0);
        EXPECT_NE(file.write_string(""), 0);
        EXPECT_NE(file.write_word(0xFFFE), 0);
        EXPECT_NE(file.write("\xAA\xBB\xCC", 3), 0);
        EXPECT_TRUE(file.close());
    }
    FileBuffer file(m_path.c_str(), "rb");
    ASSERT_TRUE(file.is_open());
    std::vector<unsigned char> bytes(sizeof kBytes + 1);
    // A read that gets only part of what it asked for answers 0, the same as one that gets
    // nothing. The seek after it is needed because the failed read may have moved the file
    // position.
    EXPECT_EQ(file.read(bytes.data(), bytes.size()), 0);  // one more than there is
    ASSERT_NE(file.seek(0), 0);
    ASSERT_NE(file.read(bytes.data(), sizeof kBytes), 0);
    EXPECT_EQ(std::memcmp(bytes.data(), kBytes, sizeof kBytes), 0);

    // Typed reads straight from the file, from a position reached by seek.
    ASSERT_NE(file.seek(7), 0);
    // Offset 7 is where "abc" begins, behind 1 + 2 + 4 bytes. The buffer takes up the file at its
    // current position, not at its start.
    Buffer buffer(file);
    char* abc = buffer.read_string();
    ASSERT_NE(abc, nullptr);
    EXPECT_STREQ(abc, "abc");
    std::free(abc);
    char* empty = buffer.read_string();
    ASSERT_NE(empty, nullptr);
    std::free(empty);
    uint16_t w = 0;
    ASSERT_TRUE(buffer.read_word(w));
    EXPECT_EQ(w, 0xFFFE);
    unsigned char raw[4];
    // Only the three raw bytes are left, so asking for four fails just as it does from memory.
    EXPECT_FALSE(buffer.read(raw, sizeof raw));
    EXPECT_TRUE(buffer.failed());
}

TEST_F(FileBufferTest, FailuresAnswerZero)
{
    FileBuffer none;
    EXPECT_FALSE(none.is_open());
    EXPECT_EQ(none.file(), nullptr);
    char c;
    EXPECT_EQ(none.read(&c, 1), 0);
    EXPECT_EQ(none.write(&c, 1), 0);
    EXPECT_EQ(none.seek(0), 0);
    EXPECT_FALSE(none.open((m_path + "\\no\\such\\folder.bin").c_str(), "rb"));
    // A buffer over a file that was never opened has failed before its first read.
    Buffer buffer(none);
    EXPECT_TRUE(buffer.failed());
    EXPECT_EQ(buffer.read_string(), nullptr);

    FileBuffer file(m_path.c_str(), "w+b");
    ASSERT_TRUE(file.is_open());
    EXPECT_EQ(file.seek(-1), 0);
    // With its terminator this string is 0x10000 bytes long, one more than the length word can
    // hold.
    const std::string tooLong(0xFFFF, 'x');
    EXPECT_EQ(file.write_string(tooLong.c_str()), 0);
    EXPECT_EQ(file.write_string(nullptr), 0);
}

}  // namespace
