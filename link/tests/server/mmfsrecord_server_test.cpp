// The multimedia record entries against the stand-in server: records made,
// deleted and copied in the store with their kinds, names with the file id
// escaped, and refusals that send nothing.
#include "mmfsrecord.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "caos.h"
#include "cldap.h"
#include "linklog.h"
#include "linkserver.h"
#include "frame.h"
#include "mediafiles.h"

#include <qbxcd/qbxcd.h>

namespace {

// Server paths; StoreFile puts the store's root folder in front, so both begin with a backslash
// and end without one.
const char kMisa[] = "\\mmfs\\c5\\a3100\\v50100";
const char kOtherMisa[] = "\\mmfs\\c5\\a3101\\v50100";

class MMFSRecordServerTest : public LoggedServerTest {
protected:
    static std::string StoreFile(const std::string& misa, const std::string& name)
    {
        return linkserver::StorePath() + misa + "\\" + name;
    }
    static bool Exists(const std::string& misa, int id)
    {
        // Record 12 of a file is stored as "R12" in the file's folder, with its kind beside it in
        // "R12.kind".
        return GetFileAttributesA(StoreFile(misa, "R" + std::to_string(id)).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    static std::string Read(const std::string& misa, const std::string& name)
    {
        // Opened as binary so that blocks compare byte for byte. A missing file gives an empty
        // string, so an empty kind means that the record has no kind file.
        std::ifstream in(StoreFile(misa, name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static std::string Kind(const std::string& misa, int id) { return Read(misa, "R" + std::to_string(id) + ".kind"); }
};

TEST_F(MMFSRecordServerTest, ItemOperationsMakeAndRemoveTheRecordsOfTheirKind)
{
    // The steps share one store and build on each other: the delete needs the record 12 of the
    // first row, and the replace must find 20012 as the third row left it. A fax item uses two
    // records, 10000 and 20000 above its number: item 12 has its pages in 10012 and its
    // confirmation, a voice record, in 20012. Id 40000 shows that ids stay unsigned on their way
    // to the store; in a signed 16-bit number it would become -25536.
    const struct {
        const char* name;
        int operation;
        uint16_t id, type;
        int result;
        bool exists;
        const char* kind;
    } kSteps[] = {
        {"voice item 12 added", QV_ITEM_ADD, 12, QV_RECORD_VOICE, 0, true, "1"},
        {"fax item 12: the fax", QV_ITEM_ADD, 10012, QV_RECORD_FAX, 0, true, "2"},
        {"fax item 12: its confirmation", QV_ITEM_ADD, 20012, QV_RECORD_VOICE, 0, true, "1"},
        {"the spoken name", QV_ITEM_ADD, 9999, QV_RECORD_VOICE, 0, true, "1"},
        {"an id above 32767", QV_ITEM_ADD, 40000, QV_RECORD_VOICE, 0, true, "1"},
        {"voice item 12 deleted", QV_ITEM_DELETE, 12, QV_RECORD_VOICE, 0, false, ""},
        {"replace is no record operation", QV_ITEM_REPLACE, 20012, QV_RECORD_VOICE, QV_ERR_EXCEPTION, true, "1"},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(QvAppMMFSRecord::Apply(s.operation, s.id, s.type, kMisa), s.result);
        EXPECT_EQ(Exists(kMisa, s.id), s.exists);
        EXPECT_EQ(Kind(kMisa, s.id), s.kind);
    }
    // The log is compared by its exact text, spacing included. The one refused step is the
    // replace, so the 25 in its message is the value of QV_ITEM_REPLACE.
    const std::string log = LogText();
    EXPECT_NE(log.find("QvAppMMFSRecord::New - Successfully added, ItemID = 40000, MediaType = 14, MMFSFID: "
                       "\\mmfs\\c5\\a3100\\v50100\n"),
              std::string::npos);
    EXPECT_NE(log.find("QvAppMMFSRecord::Delete - Successfully deleted, ItemID =12, MediaType: 14, MMFS FID: "
                       "\\mmfs\\c5\\a3100\\v50100\n"),
              std::string::npos);
    EXPECT_NE(log.find("QvAppMMFSRecord::Apply, operation 25 is no record operation"), std::string::npos);
}

TEST_F(MMFSRecordServerTest, ModifyCopiesARecordWithItsKindIntoAnotherFile)
{
    // Copying from 10007 to 10033 changes both the file and the id. The kind is not passed to
    // Modify, so the "2" found at the target must come from the source record.
    ASSERT_EQ(QvAppMMFSRecord::New(10007, QV_RECORD_FAX, kMisa), 0);
    ASSERT_EQ(QvAppMMFSRecord::Modify(0, kMisa, kOtherMisa, 10007, 10033), 0);
    EXPECT_TRUE(Exists(kOtherMisa, 10033));
    EXPECT_EQ(Kind(kOtherMisa, 10033), "2");
    EXPECT_TRUE(Exists(kMisa, 10007)) << "a copy keeps its source";
    EXPECT_NE(LogText().find("QvAppMMFSRecord::Modify - Successful -> Operation: 0, SourceMISA: "
                             "\\mmfs\\c5\\a3100\\v50100, SourceItemID: 10007, TargetMISA: \\mmfs\\c5\\a3101\\v50100, "
                             "TargetItemID: 10033\n"),
              std::string::npos);
    // A source that does not exist is refused by the server.
    EXPECT_EQ(QvAppMMFSRecord::Modify(0, kMisa, kOtherMisa, 10008, 10034), QV_ERR_EXCEPTION);
    EXPECT_FALSE(Exists(kOtherMisa, 10034));
    EXPECT_NE(LogText().find("QvAppMMFSRecord::Modify"), std::string::npos);
}

TEST_F(MMFSRecordServerTest, TheFileIdIsEscapedInTheRecordsName)
{
    // The suffix is narrowed unit by unit, which keeps it intact as long as it is plain ASCII.
    const std::wstring suffix = CLDAP::GetInstance()->GetSuffix();
    const std::string tail = "," + std::string(suffix.begin(), suffix.end());
    // The expected names are C++ literals, so four backslashes stand for two: each backslash of
    // the file id is doubled. Comma, plus and equals signs are escaped because they separate the
    // parts of a directory name, and a leading # and a trailing space because they have a meaning
    // at those places. 65535 is the highest id that 16 bits hold.
    const struct {
        const char* fileId;
        uint16_t id, type;
        std::string dn;
    } kCases[] = {
        {"\\mmfs\\c5\\a3100\\v50100", 12, 14, "mmfsfileid=\\\\mmfs\\\\c5\\\\a3100\\\\v50100+mmfsrecid=12+mmfsrectype=14"},
        {"a,b+c=d", 65535, 15, "mmfsfileid=a\\,b\\+c\\=d+mmfsrecid=65535+mmfsrectype=15"},
        {"#x ", 1, 0, "mmfsfileid=\\#x\\ +mmfsrecid=1+mmfsrectype=0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fileId);
        EXPECT_EQ(QvAppMMFSRecord::MakeDN(c.fileId, c.id, c.type), c.dn + tail);
    }
    // An empty, null or overlong file id gives an empty name instead of a cut one, so a caller can
    // tell that there is nothing to send.
    EXPECT_EQ(QvAppMMFSRecord::MakeDN("", 1, 14), "");
    EXPECT_EQ(QvAppMMFSRecord::MakeDN(nullptr, 1, 14), "");
    EXPECT_EQ(QvAppMMFSRecord::MakeDN(std::string(1100, 'x').c_str(), 1, 14), "");
}

TEST_F(MMFSRecordServerTest, RefusedTextsAndNamesSendNothing)
{
    StartTrace();
    // The text holds the separators of an attribute list. Passed on as it is, it would end the
    // file id early and add an attribute mmfsoperationtype with the value 9.
    const std::string injected = "\\mmfs~{attrib}~mmfsoperationtype~{value}~9";
    const std::string longId(1100, 'x');
    // The five calls cover the separators in the source and in the target, then an overlong, a
    // null and an empty file id. The trace was started before them, so that an empty trace proves
    // that none of them was sent.
    EXPECT_EQ(QvAppMMFSRecord::Modify(0, injected.c_str(), kOtherMisa, 1, 2), QV_ERR_EXCEPTION);
    EXPECT_EQ(QvAppMMFSRecord::Modify(0, kMisa, injected.c_str(), 1, 2), QV_ERR_EXCEPTION);
    EXPECT_EQ(QvAppMMFSRecord::New(1, QV_RECORD_VOICE, longId.c_str()), QV_ERR_EXCEPTION);
    EXPECT_EQ(QvAppMMFSRecord::Delete(1, QV_RECORD_VOICE, nullptr), QV_ERR_EXCEPTION);
    EXPECT_EQ(QvAppMMFSRecord::Modify(0, kMisa, "", 1, 2), QV_ERR_EXCEPTION);
    EXPECT_EQ(Trace(), "") << "nothing reached the bean";
    const std::string log = LogText();
    // The refusal names the attribute, never the value.
    EXPECT_NE(log.find("refused the value of attribute: mmfsfileid\n"), std::string::npos);
    EXPECT_NE(log.find("refused the value of attribute: destmmfsfileid\n"), std::string::npos);
}

TEST_F(MMFSRecordServerTest, ARefusedRecordKeepsWhatWasMadeAndLogsTheServersCode)
{
    ASSERT_EQ(QvAppMMFSRecord::New(10021, QV_RECORD_FAX, kMisa), 0);
    // Armed after the fax record is made, so the refusal meets the second record. This is the
    // state of a fax item whose pages are stored and whose confirmation is not.
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "60658"}));
    EXPECT_EQ(QvAppMMFSRecord::New(20021, QV_RECORD_VOICE, kMisa), QV_ERR_EXCEPTION);
    EXPECT_FALSE(Exists(kMisa, 20021));
    EXPECT_TRUE(Exists(kMisa, 10021));
    EXPECT_EQ(Kind(kMisa, 10021), "2");
    DirectoryErrorRecord record;
    // The client must still hold the server's code after New has returned its general error,
    // because the caller chooses its message by that code.
    EXPECT_EQ(CLDAP::GetInstance()->IsLastError(60658, &record), 1) << "kept for the space mapping";
    EXPECT_NE(LogText().find("60658"), std::string::npos);
}

TEST_F(MMFSRecordServerTest, ADirectoryStoppedBeforeARecordAddGives60AndTheLogSaysWhy)
{
    ASSERT_TRUE(linkserver::Control({"STOPDIR"}));
    // The result is kept and checked later, so that no failed check can leave the test while the
    // directory is still stopped; the tests after it would fail as well.
    const int result = QvAppMMFSRecord::New(13, QV_RECORD_VOICE, kMisa);
    ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
    EXPECT_EQ(result, QV_ERR_EXCEPTION);
    EXPECT_FALSE(Exists(kMisa, 13));
    const std::string log = LogText();
    const size_t context = log.find("QvAppMMFSRecord::New");
    ASSERT_NE(context, std::string::npos);
    // The search starts at the line of New, so the reason must be logged with or after it; an
    // earlier message of the same text does not count.
    EXPECT_NE(log.find("the directory does not answer", context), std::string::npos) << log;
    EXPECT_EQ(log.find("Successfully added"), std::string::npos);
    EXPECT_EQ(QvAppMMFSRecord::New(13, QV_RECORD_VOICE, kMisa), 0) << "the directory is back";
}

// Blocks made by the converters arrive whole as records of their kind; a
// send that the server drops part-way leaves the old record as it was.
TEST_F(MMFSRecordServerTest, ConvertedBlocksArriveAsRecordsOfTheirKindOrNotAtAll)
{
    const std::wstring context = linkserver::Wide(linkserver::ContextId());
    // The fixture's login covers the directory client only; the administration client, which sends
    // the records, needs an Init of its own.
    ASSERT_EQ(CAOS::GetInstance()->Init(linkserver::kServerW, context.c_str(), L"designer"), 0);
    const std::string wav = m_dir + "prompt.wav", tiff = m_dir + "page.tif";
    const std::string voice = m_dir + "voice.blk", fax = m_dir + "fax.blk";
    // The stream is a temporary and closes at the end of the statement, so the whole file is on
    // disk before the converter opens it.
    std::ofstream(wav, std::ios::binary) << mediafiles::WavPcm16(mediafiles::Sine(8000, 3000));
    std::ofstream(tiff, std::ios::binary) << mediafiles::Tiff({mediafiles::FaxPage(40), mediafiles::FaxPage(40)});
    ASSERT_EQ(QBxcdWavToVoiceblk(wav.c_str(), voice.c_str(), QBXCD_ENCODING_MULAW, -18.0, 1), 0);
    ASSERT_EQ(QBxcdTiff2Faxblk(tiff.c_str(), fax.c_str(), 1), 0);
    auto local = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const struct {
        const char* name;
        std::string block;
        int32_t mediaType, id;
        const char* kind;
    } kCases[] = {
        {"a voice item", voice, 14, 12, "1"},
        {"a fax item's confirmation from a WAV", voice, 14, 20012, "1"},
        {"a fax item's pages", fax, 15, 10012, "2"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CAOS::GetInstance()->SendMMFSRecord(c.block.c_str(), kMisa, c.mediaType, c.id), 0);
        // Compared inside EXPECT_TRUE so that a failure does not print two binary blocks.
        EXPECT_TRUE(Read(kMisa, "R" + std::to_string(c.id)) == local(c.block));
        EXPECT_EQ(Kind(kMisa, c.id), c.kind);
    }
    // Dropped after the bytes arrived, before the record is put in place.
    const size_t ready = filestore::EncodeFrame({"0", "", "ready"}).size();
    ASSERT_TRUE(linkserver::Control({"ARM", "SENDRECORD", "0", "drop", std::to_string(ready)}));
    // The fax goes to id 12, where the first case left a voice record. If the drop had let it
    // through, R12 would hold the fax block and its kind would be "2".
    EXPECT_EQ(CAOS::GetInstance()->SendMMFSRecord(fax.c_str(), kMisa, 15, 12), QV_ERR_EXCEPTION);
    EXPECT_TRUE(Read(kMisa, "R12") == local(voice)) << "the old record stays whole";
    EXPECT_EQ(Kind(kMisa, 12), "1");
    EXPECT_NE(LogText().find("Module: CAOS::SendMMFSRecord Code: "), std::string::npos) << "the log says why";
}

}  // namespace
