// The media conversion library: what it takes and what it writes, the
// formats it refuses by reason, and damaged input of every length.
#include <gtest/gtest.h>
#include <qbxcd/qbxcd.h>
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "mediafiles.h"

namespace {

using namespace mediafiles;

// Gives each test a temporary directory with two fixed paths, one for the input and one for the
// block file. The converters take paths, not buffers, so the Convert helpers write the bytes to
// disk first; a test then looks at the result code, at BlockExists and at the bytes from Block.
class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps test processes that run at the same time out of each other's files.
        // Tests within one process reuse the same directory name, one after the other.
        m_dir = std::string(temp) + "qbxcd_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_dir.c_str(), nullptr);
        m_in = m_dir + "input";
        m_out = m_dir + "block";
    }
    void TearDown() override
    {
        DeleteFileA(m_in.c_str());
        DeleteFileA(m_out.c_str());
        // RemoveDirectoryA takes an empty directory only, so both files have to be deleted before
        // it.
        RemoveDirectoryA(m_dir.c_str());
    }

    void Write(const std::string& bytes)
    {
        FILE* f = std::fopen(m_in.c_str(), "wb");
        // ASSERT_NE leaves Write alone, not the test that called it: the converter still runs
        // afterwards, on whatever is at the input path.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A missing block file reads as an empty string, just like an empty one; BlockExists tells the
    // two apart.
    std::string Block() const
    {
        std::string s;
        FILE* f = std::fopen(m_out.c_str(), "rb");
        if (f == nullptr)
            return s;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
        return s;
    }
    bool BlockExists() const { return GetFileAttributesA(m_out.c_str()) != INVALID_FILE_ATTRIBUTES; }

    int ConvertWav(const std::string& bytes, int encoding = QBXCD_ENCODING_MULAW, double level = -18.0)
    {
        Write(bytes);
        // Removes the block of an earlier conversion in the same test. Without this, BlockExists
        // after a refused input would still find the file of the case before it.
        DeleteFileA(m_out.c_str());
        return QBxcdWavToVoiceblk(m_in.c_str(), m_out.c_str(), encoding, level, 1);
    }
    int ConvertTiff(const std::string& bytes)
    {
        Write(bytes);
        // As in ConvertWav, a block found afterwards must come from this call.
        DeleteFileA(m_out.c_str());
        return QBxcdTiff2Faxblk(m_in.c_str(), m_out.c_str(), 1);
    }

    std::string m_dir, m_in, m_out;
};

// Expands one G.711 mu-law byte. The code is stored complemented: after inversion the low four
// bits are the step, the next three the segment and the top bit the sign, with a bias of 0x84
// added before the shift and taken off after it. Byte 0x80 inverts to 0x7F: (15 * 8 + 132) << 7 is
// 32256, less 132 gives 32124. Byte 0x00 gives -32124.
int16_t MuLawToLinear(uint8_t u)
{
    u = static_cast<uint8_t>(~u);
    const int magnitude = ((((u & 0x0F) << 3) + 0x84) << (u >> 4 & 7)) - 0x84;
    return static_cast<int16_t>(u & 0x80 ? -magnitude : magnitude);
}

// Decodes the samples behind the 32-byte block header. The encoding word at offset 6 sets the
// stride: two bytes a sample for 1 (PCM16), one byte for the other encoding, which is taken as
// mu-law.
std::vector<int16_t> VoiceSamples(const std::string& block)
{
    std::vector<int16_t> v;
    const uint32_t encoding = GetLe16(block, 6);
    for (size_t at = 32; at < block.size(); at += encoding == 1 ? 2 : 1)
        v.push_back(encoding == 1 ? static_cast<int16_t>(GetLe16(block, at))
                                  : MuLawToLinear(static_cast<uint8_t>(block[at])));
    return v;
}

// Encodes by trying all 256 codes and keeping the one whose decoded value lies nearest, so no
// second formula has to agree with MuLawToLinear. The strict comparison keeps the lowest code on a
// tie: 0x7F and 0xFF both decode to 0, and 0 becomes 0x7F.
std::string MuLawBytes(const std::vector<int16_t>& samples)
{
    // Each byte read back through the same table, so the input is exact.
    std::string s;
    for (int16_t v : samples) {
        int best = 0;
        for (int u = 0; u < 256; ++u)
            if (std::abs(MuLawToLinear(static_cast<uint8_t>(u)) - v) <
                std::abs(MuLawToLinear(static_cast<uint8_t>(best)) - v))
                best = u;
        s.push_back(static_cast<char>(best));
    }
    return s;
}

TEST_F(ConverterTest, SupportedRecordingsBecomeVoiceBlocksAtTheLevel)
{
    // A sine's RMS is its amplitude over the square root of 2: 1036 gives about 733, or -33 dB
    // against 32768. The needed 15 dB brings the peak to about 5800, so neither clipping nor the
    // 24 dB limit interferes.
    const std::vector<int16_t> quiet = Sine(800, 1036.0);  // RMS -33 dBFS: raised by 15 dB
    std::string pcm8;
    // 8-bit WAV samples are unsigned with silence at 128. The division truncates toward zero, so
    // 1036 becomes 132 and -1036 becomes 124.
    for (int16_t v : quiet)
        pcm8.push_back(static_cast<char>(128 + v / 256));
    const struct {
        const char* name;
        std::string wav;
        uint32_t tag, bits;
    } kCases[] = {
        {"8 kHz mono 16-bit", WavPcm16(quiet), 1, 16},
        {"8 kHz mono 8-bit", Wav(WavFormat{1, 1, 8000, 8}, pcm8), 1, 8},
        {"mu-law", Wav(WavFormat{7, 1, 8000, 8}, MuLawBytes(quiet)), 7, 8},
        {"A-law", Wav(WavFormat{6, 1, 8000, 8}, std::string(800, '\xD5')), 6, 8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ConvertWav(c.wav), QBXCD_OK);
        const std::string b = Block();
        // One mu-law byte a sample, whatever the input's own sample size was.
        ASSERT_EQ(b.size(), 32u + 800);
        EXPECT_EQ(b.substr(0, 4), "QVVB");
        EXPECT_EQ(GetLe16(b, 4), 1u);
        EXPECT_EQ(GetLe16(b, 6), 2u) << "mu-law";
        EXPECT_EQ(GetLe32(b, 8), 8000u);
        EXPECT_EQ(GetLe32(b, 12), 800u) << "samples";
        // The level is stored as a signed number of tenths of a dB. GetLe16 returns 65356 for
        // -180, so the cast is needed to get the sign back.
        EXPECT_EQ(static_cast<int16_t>(GetLe16(b, 16)), -180);
        // Offsets 18 and 20 describe the source recording, not the block: they keep the WAV's
        // format tag and bits even though the block is mu-law in all four cases.
        EXPECT_EQ(GetLe16(b, 18), c.tag);
        EXPECT_EQ(GetLe16(b, 20), c.bits);
        EXPECT_EQ(GetLe32(b, 24), 800u);
        // The A-law case repeats 0xD5, the smallest positive A-law value, about -72 dB. A gain
        // held to 24 dB leaves it far below the level, so its loudness is not compared.
        if (c.tag != 6) {
            EXPECT_NEAR(RmsDb(VoiceSamples(b)), -18.0, 0.6);
        }
    }
}

TEST_F(ConverterTest, TheGainNeitherClipsNorRaisesSilenceOrHissBeyond24Db)
{
    // The numbers behind the cases: 32000 throughout is -0.2 dB and comes down by 17.8 dB. Two
    // peaks of 8000 in 400 samples are about -35.3 dB; reaching -18 would take a factor of 7.3 and
    // push them to some 58000, so the gain stops at 32767 / 8000 = 4.1 and the result is about -23
    // dB. The hiss would need more than 50 dB but gets 24.08, a factor of 16.
    const struct {
        const char* name;
        std::vector<int16_t> input;
        double expectDb;  // RMS of the output
    } kCases[] = {
        // A full-scale square wave is lowered to the level.
        {"loud", std::vector<int16_t>(400, 32000), -18.0},
        // A sine whose peak would clip at the level is raised only to full scale.
        {"peaky", [] { auto v = std::vector<int16_t>(400, 0); v[10] = 8000; v[11] = -8000; return v; }(),
         RmsDb([] { auto v = std::vector<int16_t>(400, 0); v[10] = 32767; v[11] = -32767; return v; }())},
        // Hiss at -70 dBFS is raised by 24 dB only.
        {"hiss", Sine(400, 10.36), RmsDb(Sine(400, 10.36)) + 24.08},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // PCM16 output avoids the rounding of mu-law, which lets the comparison below use a
        // tolerance of 0.2 dB instead of 0.6.
        ASSERT_EQ(ConvertWav(WavPcm16(c.input), QBXCD_ENCODING_PCM16), QBXCD_OK);
        const std::vector<int16_t> out = VoiceSamples(Block());
        ASSERT_EQ(out.size(), c.input.size());
        EXPECT_NEAR(RmsDb(out), c.expectDb, 0.2);
    }
    // Silence stands outside the table because its RMS is 0 and has no finite value in dB; its
    // samples are compared one by one instead.
    ASSERT_EQ(ConvertWav(WavPcm16(std::vector<int16_t>(100, 0)), QBXCD_ENCODING_PCM16), QBXCD_OK);
    for (int16_t s : VoiceSamples(Block()))
        ASSERT_EQ(s, 0) << "silence stays silence";
}

TEST_F(ConverterTest, OtherWavFormatsAreRefusedAsUnsupported)
{
    // 400 bytes do not divide into 24-bit samples (133 * 3 + 1), yet that case expects the
    // unsupported code: the format has to be judged before the length of the data.
    const std::string data(400, '\x10');
    const struct {
        const char* name;
        WavFormat format;
    } kCases[] = {
        {"44.1 kHz stereo 16-bit", {1, 2, 44100, 16}},
        {"8 kHz stereo", {1, 2, 8000, 16}},
        {"16 kHz mono", {1, 1, 16000, 16}},
        {"24-bit", {1, 1, 8000, 24}},
        {"ADPCM", {2, 1, 8000, 4}},
        {"extensible", {0xFFFE, 1, 8000, 16}},
        {"16-bit mu-law", {7, 1, 8000, 16}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertWav(Wav(c.format, data)), QBXCD_WAV_UNSUPPORTED);
        EXPECT_FALSE(BlockExists());
    }
}

TEST_F(ConverterTest, DamagedOrForeignWavFilesGiveTheirOwnCodes)
{
    // A 44-byte header and 100 bytes of samples. The offsets used below are 4 for the RIFF length,
    // 8 for the form, 12 for the format chunk's name, 32 for the block alignment, 36 for the data
    // chunk's name and 40 for its length.
    const std::string good = WavPcm16(Sine(50, 3000));
    // Overwrites bytes in a copy without changing its length, so all other offsets and lengths
    // stay right and the case has a single fault.
    auto with = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    // A format chunk that states 14 bytes: the bits per sample that follow
    // it belong to the next chunk and are not read.
    std::string shortFormat = good.substr(0, 16);
    Le32(shortFormat, 14);
    // Takes bytes 20 to 33, the tag through the block alignment, leaves out the two bytes of bits
    // per sample and goes on with the data chunk at 36.
    shortFormat += good.substr(20, 14) + good.substr(36);
    std::string riff, big;
    // The file is now 142 bytes long, so the RIFF length becomes 134. With the old value the case
    // would also count as truncated and prove nothing about the format chunk.
    Le32(riff, static_cast<uint32_t>(shortFormat.size() - 8));
    shortFormat.replace(4, 4, riff);
    Le32(big, 0x7FFFFFF0);
    // An input too short to show its form, such as 11 bytes or none, counts as damaged; the
    // not-RIFF code is for files whose bytes are there and say something else.
    const struct {
        const char* name;
        std::string bytes;
        int code;
    } kCases[] = {
        {"not RIFF", "This is a text file, not a recording.", QBXCD_WAV_NOT_RIFF},
        {"RIFF but not WAVE", with(8, "AVI "), QBXCD_WAV_NOT_RIFF},
        {"truncated", good.substr(0, good.size() - 1), QBXCD_WAV_DAMAGED},
        {"header only", good.substr(0, 11), QBXCD_WAV_DAMAGED},
        {"RIFF length beyond the file", with(4, big), QBXCD_WAV_DAMAGED},
        {"data length beyond the form", with(40, big), QBXCD_WAV_DAMAGED},
        {"format chunk of 14 bytes", shortFormat, QBXCD_WAV_DAMAGED},
        {"no format chunk", with(12, "junk"), QBXCD_WAV_DAMAGED},
        {"no data chunk", with(36, "note"), QBXCD_WAV_DAMAGED},
        {"block alignment contradicts the format", with(32, std::string("\x04\x00", 2)), QBXCD_WAV_DAMAGED},
        {"no samples", WavPcm16({}), QBXCD_WAV_DAMAGED},
        {"half a sample", Wav(WavFormat{}, std::string(3, '\x01')), QBXCD_WAV_DAMAGED},
        {"empty file", "", QBXCD_WAV_DAMAGED},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertWav(c.bytes), c.code);
        EXPECT_FALSE(BlockExists());
    }
}

TEST_F(ConverterTest, WrongArgumentsAndMissingFilesAreRefused)
{
    // The input is a good recording, so the codes below come from the arguments. The TIFF calls
    // get the same WAV file and still expect the argument code, which means the arguments are
    // checked before the content.
    Write(WavPcm16(Sine(10, 1000)));
    const double nan = std::nan("");
    EXPECT_EQ(QBxcdWavToVoiceblk(nullptr, m_out.c_str(), 2, -18.0, 1), QBXCD_WAV_ARGUMENT);
    EXPECT_EQ(QBxcdWavToVoiceblk(m_in.c_str(), "", 2, -18.0, 1), QBXCD_WAV_ARGUMENT);
    EXPECT_EQ(QBxcdWavToVoiceblk(m_in.c_str(), m_out.c_str(), 5, -18.0, 1), QBXCD_WAV_ARGUMENT);
    // NaN compares false with both ends of the range, so a check of the form "below -60 or above
    // 0" would let it through.
    EXPECT_EQ(QBxcdWavToVoiceblk(m_in.c_str(), m_out.c_str(), 2, nan, 1), QBXCD_WAV_ARGUMENT);
    EXPECT_EQ(QBxcdWavToVoiceblk(m_in.c_str(), m_out.c_str(), 2, 3.0, 1), QBXCD_WAV_ARGUMENT);
    EXPECT_EQ(QBxcdWavToVoiceblk(m_in.c_str(), m_out.c_str(), 2, -18.0, 2), QBXCD_WAV_ARGUMENT);
    EXPECT_EQ(QBxcdTiff2Faxblk(m_in.c_str(), m_out.c_str(), 0), QBXCD_TIFF_ARGUMENT);
    EXPECT_EQ(QBxcdTiff2Faxblk(m_in.c_str(), nullptr, 1), QBXCD_TIFF_ARGUMENT);
    EXPECT_FALSE(BlockExists());
    const std::string missing = m_dir + "missing.wav";
    EXPECT_EQ(QBxcdWavToVoiceblk(missing.c_str(), m_out.c_str(), 2, -18.0, 1), QBXCD_WAV_UNREADABLE);
    EXPECT_EQ(QBxcdTiff2Faxblk(missing.c_str(), m_out.c_str(), 1), QBXCD_TIFF_UNREADABLE);
    // The input and the arguments are good here; the conversion fails when the block file is to be
    // created in a directory that does not exist.
    const std::string folder = m_dir + "no such folder\\block";
    EXPECT_EQ(QBxcdWavToVoiceblk(m_in.c_str(), folder.c_str(), 2, -18.0, 1), QBXCD_WAV_WRITE);
}

// The fax block's pages as read back.
struct FaxPageOut {
    // Filled by position in FaxPages and in the expected tables, so the order of the members
    // matters. coding is the CCITT group (3 or 4), fill the bit order, options the Group 3 or 4
    // option bits, and data the strips joined together.
    uint32_t width, rows, coding, fill, options, xdpi, ydpi, strips;
    std::string data;
};

// Walks the fax block: a 16-byte header, then for each page a 32-byte record, four bytes for each
// strip and the coded data. One page of 8 rows has 4 data bytes, so its block takes 16 + 32 + 4 +
// 4 = 56 bytes.
std::vector<FaxPageOut> FaxPages(const std::string& b)
{
    std::vector<FaxPageOut> pages;
    EXPECT_EQ(b.substr(0, 4), "QVFB");
    EXPECT_EQ(GetLe16(b, 4), 1u);
    EXPECT_EQ(GetLe32(b, 8), b.size());
    size_t at = 16;
    // The size test stops the walk when the header promises more pages than the block holds; the
    // caller's comparison of page counts then fails.
    for (uint32_t i = 0; i < GetLe16(b, 6) && at + 32 <= b.size(); ++i) {
        FaxPageOut p{GetLe32(b, at),     GetLe32(b, at + 4),  GetLe16(b, at + 8),  GetLe16(b, at + 10),
                     GetLe32(b, at + 12), GetLe16(b, at + 16), GetLe16(b, at + 18), GetLe32(b, at + 24), ""};
        const uint32_t bytes = GetLe32(b, at + 28);
        // The strip table varies in length, so the data can be found only after the strip count
        // has been read.
        at += 32 + 4 * p.strips;
        p.data = b.substr(at, bytes);
        at += bytes;
        pages.push_back(p);
    }
    // Ending exactly at the block's size shows that the page lengths add up and that nothing
    // follows the last page.
    EXPECT_EQ(at, b.size());
    return pages;
}

TEST_F(ConverterTest, BilevelCcittPagesBecomeFaxBlocksWithTheirCodedData)
{
    TiffPage g3 = FaxPage(6, 3);
    g3.fields[266] = {3, {2}};
    g3.fields[292] = {4, {1}};  // two-dimensional coding
    g3.fields[296] = {3, {3}};  // resolution per centimetre
    // Block resolutions are per inch: 80 per centimetre is 203.2 and becomes 203, while 77.165 is
    // 195.999 and becomes 196, so the value has to be rounded, not cut off.
    g3.fields[282] = {5, {80, 1}};
    g3.fields[283] = {5, {77165, 1000}};
    TiffPage twoStrips = FaxPage(8);
    // Four rows a strip make two strips of the 8 rows. The block reports both strips and holds
    // their bytes one after the other.
    twoStrips.fields[278] = {4, {4}};
    twoStrips.strips = {G4White(4), G4White(4)};
    // The Group 3 case expects its bytes unchanged although the bit order is 2: the order is
    // recorded in the block and the data is not reversed.
    const struct {
        const char* name;
        std::string tiff;
        std::vector<FaxPageOut> pages;
    } kCases[] = {
        {"one G4 page", Tiff({FaxPage(8)}), {{1728, 8, 4, 1, 0, 204, 196, 1, G4White(8)}}},
        {"G3 big-endian, bit order 2, per centimetre", Tiff({g3}, true), {{1728, 6, 3, 2, 1, 203, 196, 1, G4White(6)}}},
        {"three pages", Tiff({FaxPage(2), FaxPage(3), FaxPage(4)}),
         {{1728, 2, 4, 1, 0, 204, 196, 1, G4White(2)},
          {1728, 3, 4, 1, 0, 204, 196, 1, G4White(3)},
          {1728, 4, 4, 1, 0, 204, 196, 1, G4White(4)}}},
        {"two strips", Tiff({twoStrips}), {{1728, 8, 4, 1, 0, 204, 196, 2, G4White(4) + G4White(4)}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ConvertTiff(c.tiff), QBXCD_OK);
        const std::vector<FaxPageOut> pages = FaxPages(Block());
        // Has to be an ASSERT, since the loop indexes both vectors with the same i.
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].width, c.pages[i].width);
            EXPECT_EQ(pages[i].rows, c.pages[i].rows);
            EXPECT_EQ(pages[i].coding, c.pages[i].coding);
            EXPECT_EQ(pages[i].fill, c.pages[i].fill);
            EXPECT_EQ(pages[i].options, c.pages[i].options);
            EXPECT_EQ(pages[i].xdpi, c.pages[i].xdpi);
            EXPECT_EQ(pages[i].ydpi, c.pages[i].ydpi);
            EXPECT_EQ(pages[i].strips, c.pages[i].strips);
            EXPECT_EQ(pages[i].data, c.pages[i].data);
        }
    }
}

TEST_F(ConverterTest, OtherTiffFilesAreRefusedByReason)
{
    // Builds a file from a good page with one field added or replaced, so the expected code can
    // have no other cause.
    auto page = [](uint16_t tag, TiffField field) {
        TiffPage p = FaxPage(8);
        p.fields[tag] = field;
        return Tiff({p});
    };
    TiffPage tiled = FaxPage(8);
    // The page keeps its strips; the tile width field alone has to bring the refusal.
    tiled.fields[322] = {3, {256}};
    std::string bigTiff = Tiff({FaxPage(8)});
    // Turns the version 42 in the header into 43, the mark of BigTIFF. The rest keeps the classic
    // layout, so the refusal has to come from the version.
    bigTiff[2] = 43;
    const struct {
        const char* name;
        std::string tiff;
        int code;
    } kCases[] = {
        {"LZW", page(259, {3, {5}}), QBXCD_TIFF_COMPRESSION},
        {"uncompressed", page(259, {3, {1}}), QBXCD_TIFF_COMPRESSION},
        {"8 bits a sample", page(258, {3, {8}}), QBXCD_TIFF_BITS},
        {"three samples", page(277, {3, {3}}), QBXCD_TIFF_SAMPLES},
        {"RGB", page(262, {3, {2}}), QBXCD_TIFF_PHOTOMETRIC},
        {"tiled", Tiff({tiled}), QBXCD_TIFF_TILED},
        {"separate planes", page(284, {3, {2}}), QBXCD_TIFF_PLANAR},
        {"bit order 3", page(266, {3, {3}}), QBXCD_TIFF_FILL_ORDER},
        {"5000 pixels wide", page(256, {4, {5000}}), QBXCD_TIFF_WIDTH},
        {"no rows", page(257, {3, {0}}), QBXCD_TIFF_ROWS},
        {"uncompressed mode", page(293, {4, {2}}), QBXCD_TIFF_UNCOMPRESSED},
        {"251 pages", Tiff(std::vector<TiffPage>(251, FaxPage(1))), QBXCD_TIFF_PAGES},
        {"BigTIFF", bigTiff, QBXCD_TIFF_BIGTIFF},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertTiff(c.tiff), c.code);
        EXPECT_FALSE(BlockExists());
    }
}

TEST_F(ConverterTest, DamagedTiffFilesAreNotTakenForUnsupportedOnes)
{
    const std::string good = Tiff({FaxPage(8)});
    std::string farIfd = good, loop = Tiff({FaxPage(2), FaxPage(2)});
    // Makes the first directory's offset 0x00FFFFF0, almost 16 MiB into a file of a few hundred
    // bytes.
    farIfd.replace(4, 4, std::string("\xF0\xFF\xFF\x00", 4));
    // The second page's next link pointing back at the first page.
    const uint32_t first = GetLe32(loop, 4);
    // A directory is a two-byte count, 12 bytes for each entry and then the link to the next one.
    // These pages have 12 entries, so the link stands 2 + 144 = 146 bytes after the directory's
    // start.
    const uint32_t second = GetLe32(loop, first + 2 + 12 * GetLe16(loop, first));
    std::string back;
    Le32(back, first);
    loop.replace(second + 2 + 12 * GetLe16(loop, second), 4, back);
    TiffPage noWidth = FaxPage(8);
    noWidth.fields.erase(256);
    TiffPage noStrips = FaxPage(8);
    // Tiff fills in fields 273 and 279 from the strips, so without strips both fields are absent
    // from the file.
    noStrips.strips.clear();
    TiffPage zeroDen = FaxPage(8);
    zeroDen.fields[282] = {5, {204, 0}};
    TiffPage stripBeyond = FaxPage(8);
    stripBeyond.fields[278] = {4, {4}};  // rows in two strips, one given
    // The wrong magic reads as 0x012B: its low byte is BigTIFF's 43, so both bytes have to be
    // compared. The truncated file loses the end of its vertical resolution, which is stored last.
    const struct {
        const char* name;
        std::string tiff;
        int code;
    } kCases[] = {
        {"not a TIFF", "GIF89a and the rest of a picture", QBXCD_TIFF_NOT_TIFF},
        {"wrong magic", std::string("II\x2B\x01\x08\x00\x00\x00", 8), QBXCD_TIFF_NOT_TIFF},
        {"truncated", good.substr(0, good.size() - 3), QBXCD_TIFF_DAMAGED},
        {"directory beyond the end", farIfd, QBXCD_TIFF_DAMAGED},
        {"pages in a loop", loop, QBXCD_TIFF_DAMAGED},
        {"no width", Tiff({noWidth}), QBXCD_TIFF_DAMAGED},
        {"no strips", Tiff({noStrips}), QBXCD_TIFF_DAMAGED},
        {"resolution over zero", Tiff({zeroDen}), QBXCD_TIFF_DAMAGED},
        {"strips that do not cover the rows", Tiff({stripBeyond}), QBXCD_TIFF_DAMAGED},
        {"header only", good.substr(0, 8), QBXCD_TIFF_DAMAGED},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertTiff(c.tiff), c.code);
        EXPECT_FALSE(BlockExists());
    }
}

// The codes a flipped byte may lead to. Unreadable, write, argument and size codes are left out,
// as the files are small and the paths and arguments good.
const std::set<int> kWavCodes = {QBXCD_OK,          QBXCD_WAV_NOT_RIFF,    QBXCD_WAV_DAMAGED,
                                 QBXCD_WAV_UNSUPPORTED};
std::set<int> TiffCodes()
{
    std::set<int> codes = {QBXCD_OK, QBXCD_TIFF_NOT_TIFF, QBXCD_TIFF_DAMAGED};
    // Relies on the unsupported codes running without a gap from 43828 to 43839; a new code
    // outside that range has to be added here.
    for (int c = QBXCD_TIFF_COMPRESSION; c <= QBXCD_TIFF_BIGTIFF; ++c)
        codes.insert(c);
    return codes;
}

// Each input is cut at every length and has each byte flipped; the input
// ends at an inaccessible page, so a read past it would crash the test.
TEST_F(ConverterTest, InputCutAtEveryLengthOrWithAFlippedByteGivesACleanCode)
{
    TiffPage twoStrips = FaxPage(8);
    twoStrips.fields[278] = {4, {4}};
    twoStrips.strips = {G4White(4), G4White(4)};
    // The second recording has 41 data bytes and so ends with a pad byte, which the RIFF length
    // counts; cutting off that byte alone must already be reported.
    const std::string wavs[] = {WavPcm16(Sine(40, 3000)), Wav(WavFormat{7, 1, 8000, 8}, std::string(41, '\x55'))};
    // Between them the two files cover both byte orders, Group 3 and Group 4, a second page and a
    // page of two strips.
    const std::string tiffs[] = {Tiff({FaxPage(4), twoStrips}), Tiff({FaxPage(3, 3)}, true)};
    const std::set<int> tiffCodes = TiffCodes();
    for (const std::string& wav : wavs) {
        for (size_t n = 0; n < wav.size(); ++n) {
            const int rc = ConvertWav(wav.substr(0, n));
            // Stricter than the flip test below: the RIFF length no longer fits a cut file, so
            // neither success nor an unsupported format is accepted.
            ASSERT_TRUE(rc == QBXCD_WAV_NOT_RIFF || rc == QBXCD_WAV_DAMAGED) << "cut at " << n << ": " << rc;
            ASSERT_FALSE(BlockExists()) << n;
        }
        for (size_t at = 0; at < wav.size(); ++at)
            for (int mask : {0xFF, 0x80, 0x01}) {
                // The masks invert the whole byte, its top bit or its lowest bit, which turns
                // lengths and offsets into both wildly wrong and barely wrong values.
                std::string flipped = wav;
                flipped[at] = static_cast<char>(flipped[at] ^ mask);
                const int rc = ConvertWav(flipped);
                ASSERT_TRUE(kWavCodes.count(rc)) << "byte " << at << " ^ " << mask << ": " << rc;
                // Some flips, such as those in the samples, still convert, so the rule checked is
                // that a block exists exactly when the code is success.
                ASSERT_EQ(BlockExists(), rc == QBXCD_OK) << at;
            }
    }
    for (const std::string& tiff : tiffs) {
        for (size_t n = 0; n < tiff.size(); ++n) {
            const int rc = ConvertTiff(tiff.substr(0, n));
            // Any refusal will do here, unlike for the WAV files, but success will not: the file's
            // last bytes are resolution values that its directory points to.
            ASSERT_TRUE(tiffCodes.count(rc) && rc != QBXCD_OK) << "cut at " << n << ": " << rc;
            ASSERT_FALSE(BlockExists()) << n;
        }
        for (size_t at = 0; at < tiff.size(); ++at)
            for (int mask : {0xFF, 0x80, 0x01}) {
                std::string flipped = tiff;
                flipped[at] = static_cast<char>(flipped[at] ^ mask);
                const int rc = ConvertTiff(flipped);
                ASSERT_TRUE(tiffCodes.count(rc)) << "byte " << at << " ^ " << mask << ": " << rc;
                ASSERT_EQ(BlockExists(), rc == QBXCD_OK) << at;
            }
    }
}

}  // namespace
