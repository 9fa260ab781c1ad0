// The model part's version record, its checks and the layout switches.
#include <qvtest/designfile.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "file/disk.h"
#include "model/errors.h"
#include "modeltest.h"
#include "record/qvvlstyp.h"

namespace {

// Feeds short text model parts to ReadProgramModel and compares the result code and the version
// left in the program with what each text should give. The fixture's Read wraps a string in a
// stream, runs the reader and detaches the stream again, so each call starts from its own text.
// The remaining tests call the writer with a null file, and check the layout switches and version
// tags against tables without needing a program.
class VersionRecordTest : public modeltest::ProgramTest {
protected:
    // Reads a model part from the text; the result of the read.
    int Read(const std::string& text)
    {
        std::stringstream stream(text);
        // The reader rejects a null file before it looks at the stream, so a real one is passed
        // although the text comes from the stream.
        FILE* file = qvtest::DesignFile();
        const int result = ReadProgramModel(m_pProgram, file, &stream, REPORT_STOP);
        // The stream is a local, so the record stream is reset before it goes out of scope.
        SetRecordStream(nullptr);
        return result;
    }
};

TEST_F(VersionRecordTest, RefusedVersionsAndMagics)
{
    struct Row {
        const char* tag;
        // The letter counts: "2.0A" must give 2.001, where plain number parsing would stop at 2.0.
        double version;
        bool refused;
    } rows[] = {
        {"ZELV8.04", 8.04, true}, {"ZELV9.00", 9.0, true},   {"ABCD8.03", 8.03, true},
        {"ZELV8.03", 8.03, false}, {"ZELV6.07", 6.07, false}, {"ZELV5.06", 5.06, false},
        {"ZELV2.0A", 2.001, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        const int result = Read(std::string("{VERSION}\n[") + row.tag + ",]\n{EndofVersion}\n");
        // Checked for refused rows too: ABCD8.03 still leaves 8.03 in the program.
        EXPECT_DOUBLE_EQ(m_pProgram->m_fFileVersion, row.version);
        if (row.refused)
            EXPECT_EQ(result, ZEL_E_BAD_VERSION);
        else
            EXPECT_NE(result, ZEL_E_BAD_VERSION) << "accepted: the symbol section is read next";
    }
}

TEST_F(VersionRecordTest, HeaderLinesAreSkippedAndTheEndOfTheStreamStops)
{
    // The version is one that is refused, so ZEL_E_BAD_VERSION proves the record behind the header
    // was reached; running off the end gives ZEL_E_BAD_FILE.
    EXPECT_EQ(Read("{FileHeader}\nanything\n{EndofFileHeader}\n{VERSION}\n[ZELV9.99,]\n{EndofVersion}\n"),
              ZEL_E_BAD_VERSION);
    EXPECT_EQ(Read("no version here\n"), ZEL_E_BAD_FILE);
    EXPECT_EQ(Read(""), ZEL_E_BAD_FILE);
    EXPECT_EQ(Read("{VERSION}\n\n{EndofVersion}\n"), ZEL_E_BAD_VERSION) << "an empty record names no version";
}

TEST_F(VersionRecordTest, NullFiles)
{
    std::stringstream stream;
    EXPECT_EQ(WriteProgramModel(m_pProgram, nullptr, &stream, REPORT_STOP), ZEL_E_WRITE_FILE);
    EXPECT_TRUE(stream.str().empty()) << "nothing written";
    std::stringstream in("{VERSION}\n[ZELV8.03,]\n");
    EXPECT_EQ(ReadProgramModel(m_pProgram, nullptr, &in, REPORT_STOP), ZEL_E_BAD_FILE);
    // A stream that runs out gives the same error code, so only the unmoved position shows that
    // the null file was caught first.
    EXPECT_EQ(in.tellg(), 0) << "nothing read";
    SetRecordStream(nullptr);
}

TEST(LayoutSwitchTest, ByFileVersion)
{
    struct Row {
        double version;
        // Filled by position. Neighbouring rows bracket a change: from 2.01 to 2.02 the first
        // three go from 2 to 3.
        LayoutSwitches expected;
    } rows[] = {
        {1.4, {1, 1, 1, 1, 1, false}}, {1.5, {1, 1, 1, 1, 1, true}},   {2.0, {2, 1, 1, 2, 1, true}},
        {2.001, {2, 1, 1, 2, 1, true}}, {2.01, {2, 2, 2, 2, 1, true}},  {2.02, {3, 3, 3, 2, 1, true}},
        {2.5, {3, 3, 3, 3, 1, true}},  {3.07, {3, 3, 3, 4, 1, true}},  {3.1, {4, 3, 3, 4, 1, true}},
        {3.12, {4, 3, 3, 4, 2, true}}, {4.06, {4, 3, 3, 4, 2, true}},  {4.065, {4, 3, 3, 4, 3, true}},
        {4.07, {4, 3, 3, 4, 3, true}}, {8.03, {4, 3, 3, 4, 3, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        const LayoutSwitches s = LayoutSwitchesOf(row.version);
        EXPECT_EQ(s.SymbolRev, row.expected.SymbolRev);
        EXPECT_EQ(s.ValueRev, row.expected.ValueRev);
        EXPECT_EQ(s.PageTableRev, row.expected.PageTableRev);
        EXPECT_EQ(s.VoiceRev, row.expected.VoiceRev);
        EXPECT_EQ(s.BlockRev, row.expected.BlockRev);
        EXPECT_EQ(s.SkipWord, row.expected.SkipWord);
    }
}

TEST(VersionTagTest, ByTargetVersion)
{
    char tag[16];
    struct Row {
        // The tag is chosen, not printed from the number: 4.0 gives ZELV5.06, and 0 gives the same
        // tag as 8.03.
        float target;
        const char* tag;
    } rows[] = {{0.0f, "ZELV8.03"}, {5.06f, "ZELV5.06"}, {4.0f, "ZELV5.06"}, {6.07f, "ZELV6.07"}, {8.03f, "ZELV8.03"}};
    for (const Row& row : rows) {
        GetVersionTag(row.target, tag);
        EXPECT_STREQ(tag, row.tag) << row.target;
    }
}

}  // namespace
