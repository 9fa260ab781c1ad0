// Voice and fax items end to end: qvlink.dll loaded as the designer loads
// it, against the program's own server. Records are made and deleted, WAV
// and TIFF files imported, recordings made through the voice player and
// items copied between applications; the store and the daemon's log are
// checked after each call, and the temporary folder after each import.
#include <winsock2.h>
#include <windows.h>

#include <qbxcd/qbxcd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame.h"
#include "linkserver.h"
#include "loadedlink.h"
#include "mediafiles.h"
#include "qvlink.h"
#include "testserver.h"

namespace {

// The session's context id, which is its password token too: the voice
// player resumes the session by it.
const char kContext[] = "link-item-7201";
// This id is also the tail of kContext. The recording test searches the logs for the whole of
// kContext, so the UserID=7201 that the log does hold is no match.
const char kUser[] = "7201";

using linkserver::Exists;
using linkserver::ReadFile;
using linkserver::WriteFile;

// The exports of the loaded library.
struct Link : linkserver::LoadedLink {
    // The pointer types come from the declarations in qvlink.h, so a changed signature there shows
    // up as a compile error here. They stay null until Load resolves them.
    decltype(QvManipulateItem)* manipulate = nullptr;
    decltype(QvRecordVoiceItem)* record = nullptr;
    decltype(QvImportVoiceItem)* importVoice = nullptr;
    decltype(QvImportFaxItem)* importFax = nullptr;
    decltype(QvCutCopyPasteItem)* paste = nullptr;

    // False when the library does not load or when one of the five exports is missing, so no test
    // goes on to call through a null pointer.
    bool Load()
    {
        if (!LoadModule())
            return false;
        Resolve(&manipulate, "QvManipulateItem");
        Resolve(&record, "QvRecordVoiceItem");
        Resolve(&importVoice, "QvImportVoiceItem");
        Resolve(&importFax, "QvImportFaxItem");
        Resolve(&paste, "QvCutCopyPasteItem");
        return manipulate && record && importVoice && importFax && paste;
    }
    // A session with a server. The offline test does not use this: it calls init itself with a
    // null server and 0 where 3 is passed here.
    int Start() { return init(0, 1, 0, kContext, linkserver::kServer, 0, kUser, 3, 0, kContext, "2", 636, 0); }
};

QvItemRecord Item(int16_t id, int16_t mediaType)
{
    QvItemRecord item;
    // The record goes to the library by pointer, so the fields not set below must hold zeros and
    // not whatever was on the stack.
    std::memset(&item, 0, sizeof(item));
    item.itemId = id;
    item.mediaType = mediaType;
    std::strcpy(item.name, "Item");
    return item;
}

// The names in a folder, in the order the system lists them.
std::string Listing(const std::string& folder)
{
    // The folder must end in a backslash, as the pattern is made by appending "*" to it. A folder
    // that is missing or holds no files gives an empty string, and each name found is followed by
    // a newline, so two listings can be compared as text.
    std::string names;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (std::strcmp(d.cFileName, ".") != 0 && std::strcmp(d.cFileName, "..") != 0)
                names += std::string(d.cFileName) + "\n";
        while (FindNextFileA(h, &d));
        FindClose(h);
    }
    return names;
}

// Gives an empty string for a variable that is unset, empty or too long for the buffer. TearDown
// takes empty to mean unset.
std::string EnvValue(const char* name)
{
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // On success the call returns the length without the terminator; when the buffer is too small
    // it returns the size needed. A value of 300 characters returns 301, which is not below 260,
    // so the unfilled buffer is not read.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// Each test opens the two applications in a session of its own, with a
// temporary folder of its own, so that the folder's listing is the imports'
// alone; both are closed again at its end.
class ItemTest : public ServerTest {
protected:
    // The order matters: the server is checked, then the temporary folder is redirected, and only
    // then is the library loaded and started. A fatal failure here skips the test's body, but
    // TearDown still runs and has to cope with whatever part was set up.
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_TRUE(m_server.Ok()) << m_server.Error();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps test programs that run at the same time out of each other's folder.
        // The closing backslash is needed by Listing and by the comparison with GetTempPathA's
        // answer below.
        m_temp = std::string(temp) + "qvitemtmp" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_temp.c_str(), nullptr);
        // The old values are read before they are overwritten, so that TearDown can put them back.
        m_oldTmp = EnvValue("TMP");
        m_oldTemp = EnvValue("TEMP");
        // GetTempPathA looks at TMP before TEMP. Both are set, so code that reads either one finds
        // the same folder.
        SetEnvironmentVariableA("TMP", m_temp.c_str());
        SetEnvironmentVariableA("TEMP", m_temp.c_str());
        char seen[MAX_PATH];
        GetTempPathA(MAX_PATH, seen);
        ASSERT_EQ(std::string(seen), m_temp) << "the imports' temporary folder is the test's";

        ASSERT_TRUE(m_link.Load()) << GetLastError();
        ASSERT_EQ(m_link.Start(), QV_OK);
        // An assertion that fails inside Open returns from Open alone, so the second call is still
        // made. The failure is fatal all the same and keeps the test's body from running.
        Open(4201, "Items", &m_source);
        Open(4202, "Target", &m_target);
    }
    // The session ends first: the applications are closed while the server still runs, and the
    // logs printed below are then whole.
    void TearDown() override
    {
        EndSession();
        // The environment belongs to the whole process, so a recording or a fault left set would
        // reach the tests that follow.
        SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", nullptr);
        SetEnvironmentVariableA("QV_QVPLAYER_FAULT", nullptr);
        // A null value deletes the variable, which restores one that was unset before.
        SetEnvironmentVariableA("TMP", m_oldTmp.empty() ? nullptr : m_oldTmp.c_str());
        SetEnvironmentVariableA("TEMP", m_oldTemp.empty() ? nullptr : m_oldTemp.c_str());
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((m_temp + "*").c_str(), &d);
        if (h != INVALID_HANDLE_VALUE) {
            // The search also returns "." and ".."; DeleteFileA fails on a directory, and its
            // result is not looked at.
            do
                DeleteFileA((m_temp + d.cFileName).c_str());
            while (FindNextFileA(h, &d));
            FindClose(h);
        }
        // A folder can be removed only when it is empty and no search handle is open on it, hence
        // after the deletions and FindClose.
        RemoveDirectoryA(m_temp.c_str());
        if (HasFailure())
            printf("LOG[%s]\nDAEMON[%s]\n", LogText().c_str(), DaemonLog().c_str());
        ServerTest::TearDown();
    }

    // Opens an application of customer 1 and hands back the path of its multimedia file, relative
    // to the store, which the helpers below use to find its records. If the open fails, *pMisa is
    // left as it was.
    void Open(int32_t applicationId, const char* name, std::string* pMisa)
    {
        QvAppRequest request;
        std::memset(&request, 0, sizeof(request));
        request.customerId = 1;
        request.applicationId = applicationId;
        std::strcpy(request.name, name);
        request.volumeId = 1;
        QvAppRecord record;
        ASSERT_EQ(m_link.open(&request, &record), QV_OK) << name;
        *pMisa = record.misaFilePath;
        ASSERT_FALSE(pMisa->empty());
        // An id is listed only after a successful open, because EndSession expects QV_OK from the
        // close of each id listed.
        m_opened.push_back(applicationId);
    }
    // Closes what is open and ends the session; the logs are whole then.
    void EndSession()
    {
        if (m_link.module == nullptr)
            return;
        // EXPECT and not ASSERT, so that one failed close does not keep the others from being
        // closed or the library from being unloaded.
        for (int32_t id : m_opened)
            EXPECT_EQ(m_link.close(1, id), QV_OK) << id;
        // Cleared so that a second call closes nothing twice: TearDown calls this again after a
        // test that has ended its session itself.
        m_opened.clear();
        m_link.Unload();
    }

    // The store keeps each record as a file named R and its id, in the folder that the misa path
    // names. Record 20023 is the file R20023.
    static std::string Record(const std::string& misa, int id)
    {
        return ReadFile(linkserver::StorePath() + misa + "\\R" + std::to_string(id));
    }
    // Tests for the file and not for its content, since a record may be there and empty, as the
    // confirmation is after operation 25.
    static bool Stored(const std::string& misa, int id)
    {
        return Exists(linkserver::StorePath() + misa + "\\R" + std::to_string(id));
    }
    // The kind lies in a file beside the record, R12.kind for R12. The tests expect "2" for a fax
    // record and "1" for a voice record.
    static std::string Kind(const std::string& misa, int id)
    {
        return ReadFile(linkserver::StorePath() + misa + "\\R" + std::to_string(id) + ".kind");
    }
    // Reads the whole log on each call. A test that wants one call's part takes the size before it
    // and looks from that offset on.
    std::string DaemonLog() const
    {
        return ReadFile(qvserver_test::TestServer::WindowsPath(m_server.Setting("dir")) + "\\filestore.log");
    }
    // The record command the daemon was sent for a record of the file.
    static std::string Command(const char* kind, const std::string& misa, int id, int type)
    {
        // The log holds the path with its backslashes doubled, so \mmfs\c1 has to be looked for as
        // \\mmfs\\c1.
        std::string escaped;
        for (char c : misa)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // The type is that of the record and not of the item: fax item 12 has the pages as record
        // 10012 of type 15 and the confirmation as record 20012 of type 14.
        return std::string("WRITE ") + kind + " mmfsfileid=" + escaped + "+mmfsrecid=" + std::to_string(id) +
               "+mmfsrectype=" + std::to_string(type);
    }
    // A file of the program folder holding these bytes.
    std::string Local(const std::string& name, const std::string& bytes) const
    {
        // A second call with the same name replaces the file, which lets the rows of a table share
        // one import file.
        const std::string path = m_dir + name;
        WriteFile(path, bytes);
        return path;
    }
    // What the converter makes of a WAV file, made apart from the imports.
    std::string VoiceBlock(const std::string& wav) const
    {
        // Runs the converter directly. The imports' records are compared with this byte for byte,
        // so the encoding, level and block version given here have to agree with what the imports
        // use.
        const std::string block = m_dir + "expected.blk";
        EXPECT_EQ(QBxcdWavToVoiceblk(Local("expected.wav", wav).c_str(), block.c_str(), QBXCD_ENCODING_MULAW, -18.0,
                                     QBXCD_BLOCK_VERSION),
                  0);
        return ReadFile(block);
    }
    std::string FaxBlock(const std::string& tiff) const
    {
        // Shares expected.blk with VoiceBlock. Both return the bytes and not the path, so a later
        // conversion cannot change an earlier result.
        const std::string block = m_dir + "expected.blk";
        EXPECT_EQ(QBxcdTiff2Faxblk(Local("expected.tif", tiff).c_str(), block.c_str(), QBXCD_BLOCK_VERSION), 0);
        return ReadFile(block);
    }

    // Declared before m_link, so it is destroyed after it and the server outlives the library's
    // object.
    qvserver_test::TestServer m_server;
    Link m_link;
    std::string m_temp, m_oldTmp, m_oldTemp;
    // The multimedia file paths of applications 4201 and 4202, as Open returned them.
    std::string m_source, m_target;
    std::vector<int32_t> m_opened;
};

// The rows run in order on one store, and each starts from the records the row before it left.
// "voice 25", for instance, expects 10012 and 20012 from the fax rows, so a row cannot be moved or
// dropped without changing those after it.
TEST_F(ItemTest, ItemOperationsMakeAndRemoveTheRecordsOfEachMedia)
{
    // Item 12 is added first, so that later rows find its records.
    const struct {
        const char* name;
        int16_t id, media;
        // As the rows show, 21 adds the item's records and 23 deletes them. 25 deletes and adds
        // again the confirmation of a fax item, and is refused with 60 for a voice item.
        int operation;
        int32_t applicationId;
        int result;
        std::vector<int> present;  // records of the source's file afterwards
        std::vector<int> absent;
        std::vector<std::string> sent;  // record commands, in order
    } kCases[] = {
        {"voice 21", 12, 14, 21, 4201, 0, {12}, {10012, 20012}, {Command("add", m_source, 12, 14)}},
        {"fax 21",
         12,
         15,
         21,
         4201,
         0,
         {12, 10012, 20012},
         {},
         {Command("add", m_source, 10012, 15), Command("add", m_source, 20012, 14)}},
        {"fax 25 replaces the confirmation alone",
         12,
         15,
         25,
         4201,
         0,
         {12, 10012, 20012},
         {},
         {Command("delete", m_source, 20012, 14), Command("add", m_source, 20012, 14)}},
        {"voice 25", 12, 14, 25, 4201, 60, {12, 10012, 20012}, {}, {}},
        {"voice 23", 12, 14, 23, 4201, 0, {10012, 20012}, {12}, {Command("delete", m_source, 12, 14)}},
        {"fax 23",
         12,
         15,
         23,
         4201,
         0,
         {},
         {10012, 20012},
         {Command("delete", m_source, 10012, 15), Command("delete", m_source, 20012, 14)}},
        {"media 13", 12, 13, 21, 4201, 30, {}, {12, 10012, 20012}, {}},
        {"not open", 12, 14, 21, 4203, 48, {}, {12}, {}},
        {"the spoken name", 9999, 14, 21, 4201, 0, {9999}, {}, {Command("add", m_source, 9999, 14)}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fax item's records are given content, so that a replacement
        // shows.
        const bool replacing = c.media == 15 && c.operation == 25;
        if (replacing) {
            // Written straight into the store, past the daemon, so these bytes do not appear in
            // its log as commands. The row before has left both records in place.
            WriteFile(linkserver::StorePath() + m_source + "\\R10012", "the pages");
            WriteFile(linkserver::StorePath() + m_source + "\\R20012", "recorded earlier");
        }
        // Marks the end of the log before the call, so that the commands of earlier rows are not
        // taken for this row's.
        const size_t before = DaemonLog().size();
        const QvItemRecord item = Item(c.id, c.media);
        EXPECT_EQ(m_link.manipulate(1, c.applicationId, c.operation, &item), c.result);
        // A fax item's pages are a fax record, every other record voice.
        for (int id : c.present) {
            EXPECT_TRUE(Stored(m_source, id)) << id;
            // 10012 lies between 10000 and 20000 and is expected to be "2"; 12, 9999 and 20012 lie
            // outside and are "1".
            EXPECT_EQ(Kind(m_source, id), id > 10000 && id < 20000 ? "2" : "1") << id;
        }
        for (int id : c.absent)
            EXPECT_FALSE(Stored(m_source, id)) << id;
        const std::string during = DaemonLog().substr(before);
        size_t at = 0;
        // Each search starts where the last command was found, which checks the order as well as
        // the presence. A command that is missing sets the position to npos, and the ones after it
        // then fail too.
        for (const std::string& command : c.sent) {
            at = during.find(command, at);
            EXPECT_NE(at, std::string::npos) << command << "\n" << during;
        }
        if (c.sent.empty()) {
            EXPECT_EQ(during.find("WRITE"), std::string::npos) << "nothing is sent\n" << during;
        }
        if (replacing) {
            // Operation 25 must leave the pages' bytes alone and empty only the confirmation,
            // which shows that the record was deleted and added, not merely kept.
            EXPECT_EQ(Record(m_source, 10012), "the pages");
            EXPECT_EQ(Record(m_source, 20012), "") << "made afresh";
            EXPECT_EQ(Kind(m_source, 20012), "1");
        }
    }
    EXPECT_EQ(Kind(m_source, 9999), "1");
    EXPECT_FALSE(Stored(m_target, 12)) << "only the named application's file changes";
}

TEST_F(ItemTest, TheSecondRecordOfAFaxItemRefusedGives60AndTheFirstStays)
{
    // The directory stops once the fax's record is made.
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "stopdir", "0"}));
    // A fax item needs two records, 10014 and 20014. The first write goes through, and the second
    // finds the directory stopped.
    const QvItemRecord item = Item(14, 15);
    const int result = m_link.manipulate(1, 4201, 21, &item);
    // The result is kept and the directory started again before the checks, so the close in
    // TearDown does not meet a stopped directory.
    ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
    EXPECT_EQ(result, QV_ERR_EXCEPTION);
    // The add is not undone when its second half fails: the pages' record stays, without a
    // confirmation beside it.
    EXPECT_TRUE(Stored(m_source, 10014));
    EXPECT_EQ(Kind(m_source, 10014), "2");
    EXPECT_FALSE(Stored(m_source, 20014));
}

TEST_F(ItemTest, ADirectoryStoppedBeforeARecordAddGives60AndTheLogSaysWhy)
{
    ASSERT_TRUE(linkserver::Control({"STOPDIR"}));
    const QvItemRecord item = Item(15, 14);
    const int result = m_link.manipulate(1, 4201, 21, &item);
    // Started again ahead of the checks, because the ASSERT_NE below can end the test.
    ASSERT_TRUE(linkserver::Control({"STARTDIR"}));
    EXPECT_EQ(result, QV_ERR_EXCEPTION);
    EXPECT_FALSE(Stored(m_source, 15));
    const std::string log = LogText();
    const size_t context = log.find("QvAppMMFSRecord::New, ItemID = 15");
    ASSERT_NE(context, std::string::npos) << log;
    // The search begins at the context line, so the reason must follow it; the same words earlier
    // in the log would not count.
    EXPECT_NE(log.find("the directory does not answer", context), std::string::npos) << log;
}

TEST_F(ItemTest, ImportedWavFilesAreStoredOrRefusedByReasonLeavingNoTemporaryFile)
{
    const std::string pcm16 = mediafiles::WavPcm16(mediafiles::Sine(4000, 3000));
    // Format tag 7 is mu-law in a WAV header. At 8000 samples a second and one byte a sample, 1600
    // bytes are a fifth of a second.
    const std::string mulaw = mediafiles::Wav(mediafiles::WavFormat{7, 1, 8000, 8}, std::string(1600, '\x9F'));
    // The refusals differ by cause: 71 for a readable file in a format that is not taken, 57 for
    // one that cannot be read as a WAV file or is not there, and 30 for an item that is neither
    // voice nor fax.
    const struct {
        const char* name;
        std::string wav;
        int16_t id, media;
        int result;
        int record;  // the record it lands in
        const char* kind;
    } kCases[] = {
        {"8 kHz mono 16-bit", pcm16, 21, 14, 0, 21, "1"},
        {"mu-law", mulaw, 22, 14, 0, 22, "1"},
        {"a fax item's confirmation", pcm16, 23, 15, 0, 20023, "1"},
        {"the spoken name", pcm16, 9999, 14, 0, 9999, "1"},
        {"44.1 kHz stereo", mediafiles::Wav(mediafiles::WavFormat{1, 2, 44100, 16}, std::string(400, '\x01')), 24, 14,
         71, 24, ""},
        {"truncated", pcm16.substr(0, pcm16.size() / 2), 25, 14, 57, 25, ""},
        {"not RIFF", "This is not a recording at all.", 26, 14, 57, 26, ""},
        {"a file that is not there", "", 27, 14, 57, 27, ""},
        {"media 13", pcm16, 28, 13, 30, 28, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string before = Listing(m_temp);
        // Empty content stands for the row whose file does not exist; each other row overwrites
        // import.wav.
        const std::string path = c.wav.empty() ? m_dir + "missing.wav" : Local("import.wav", c.wav);
        const QvItemRecord item = Item(c.id, c.media);
        EXPECT_EQ(m_link.importVoice(1, 4201, &item, path.c_str()), c.result);
        EXPECT_EQ(Listing(m_temp), before) << "the temporary folder is as it was";
        if (c.result == QV_OK) {
            // EXPECT_TRUE on a comparison, not EXPECT_EQ, keeps a failure from printing two binary
            // blocks.
            EXPECT_TRUE(Record(m_source, c.record) == VoiceBlock(c.wav)) << "the converted file, whole";
            EXPECT_EQ(Kind(m_source, c.record), c.kind);
        } else {
            EXPECT_FALSE(Stored(m_source, c.record));
        }
    }
    EXPECT_FALSE(Stored(m_source, 23)) << "a confirmation lands at +20000 only";
    // This line gives the item's own id, 23, although the record written is 20023.
    EXPECT_NE(LogText().find("QvFlowsmithApp::importItem, itemID=23, mediaType=15, MMFSPath=" + m_source +
                             ", fileToImport=" + m_dir + "import.wav.\n"),
              std::string::npos);
}

TEST_F(ItemTest, ImportedTiffFilesAreStoredAsTheFaxRecordOrRefusedByReason)
{
    const std::string g4 = mediafiles::Tiff({mediafiles::FaxPage(40), mediafiles::FaxPage(40)});
    // The second argument of FaxPage is the TIFF compression: 3 is Group 3 and 5 is LZW. LZW gives
    // 71, a file cut short 57, and a good file for a voice item 30.
    const struct {
        const char* name;
        std::string tiff;
        int16_t id, media;
        int result;
    } kCases[] = {
        {"G4", g4, 31, 15, 0},
        {"G3", mediafiles::Tiff({mediafiles::FaxPage(8, 3)}), 32, 15, 0},
        {"LZW", mediafiles::Tiff({mediafiles::FaxPage(8, 5)}), 33, 15, 71},
        {"truncated", g4.substr(0, g4.size() - 10), 34, 15, 57},
        {"a voice item", g4, 35, 14, 30},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string before = Listing(m_temp);
        const std::string path = Local("import.tif", c.tiff);
        const QvItemRecord item = Item(c.id, c.media);
        EXPECT_EQ(m_link.importFax(1, 4201, &item, path.c_str()), c.result);
        EXPECT_EQ(Listing(m_temp), before) << "the temporary folder is as it was";
        if (c.result == QV_OK) {
            // The pages land at the item's id plus 10000, so item 31 is stored as record 10031.
            EXPECT_TRUE(Record(m_source, c.id + 10000) == FaxBlock(c.tiff)) << "the converted file, whole";
            EXPECT_EQ(Kind(m_source, c.id + 10000), "2");
        } else {
            EXPECT_FALSE(Stored(m_source, c.id + 10000));
        }
        // A fax import makes the pages' record alone. Neither the plain id nor the confirmation at
        // +20000 may appear, whatever the result.
        EXPECT_FALSE(Stored(m_source, c.id));
        EXPECT_FALSE(Stored(m_source, c.id + 20000));
    }
}

TEST_F(ItemTest, ASendDroppedPartWayGives60AndLeavesTheRecordAsItWasAndNoTemporaryFile)
{
    const std::string first = mediafiles::WavPcm16(mediafiles::Sine(4000, 3000));
    const QvItemRecord item = Item(36, 14);
    // Puts a whole record in place first, so that the dropped sends below have something they
    // could damage.
    ASSERT_EQ(m_link.importVoice(1, 4201, &item, Local("first.wav", first).c_str()), QV_OK);
    const std::string stored = Record(m_source, 36);
    // The listing of the record's folder would show a partly written file under another name,
    // which reading record 36 alone would miss.
    const std::string storeBefore = Listing(linkserver::StorePath() + m_source + "\\");
    const std::string tempBefore = Listing(m_temp);

    // After the server said it was ready, with some of the bytes sent.
    const size_t ready = filestore::EncodeFrame({"0", "", "ready"}).size();
    // The two drop points are 0 bytes, before the ready answer, and the full length of that
    // answer's frame, just after it.
    for (size_t drop : {size_t{0}, ready}) {
        SCOPED_TRACE(drop);
        ASSERT_TRUE(linkserver::Control({"ARM", "SENDRECORD", "0", "drop", std::to_string(drop)}));
        // A different length and tone from the first recording, so that even a partly replaced
        // record would not equal the stored one.
        const std::string second = mediafiles::WavPcm16(mediafiles::Sine(8000, 1000, 300.0));
        EXPECT_EQ(m_link.importVoice(1, 4201, &item, Local("second.wav", second).c_str()), QV_ERR_EXCEPTION);
        EXPECT_TRUE(Record(m_source, 36) == stored) << "the old record stays whole";
        EXPECT_EQ(Kind(m_source, 36), "1");
        EXPECT_EQ(Listing(linkserver::StorePath() + m_source + "\\"), storeBefore) << "no partial record";
        EXPECT_EQ(Listing(m_temp), tempBefore) << "the temporary file is removed";
    }
    EXPECT_NE(LogText().find("Module: CAOS::SendMMFSRecord Code: "), std::string::npos) << "the log says why";
}

TEST_F(ItemTest, RecordingsArriveThroughTheVoicePlayerAndTheTokenIsInNoLog)
{
    const std::string wav = mediafiles::WavPcm16(mediafiles::Sine(4000, 2000));
    // The player takes its recording from the file this variable names, which makes the expected
    // record known: the same bytes passed through VoiceBlock.
    SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", Local("recording.wav", wav).c_str());
    StartTrace();
    const std::string expected = VoiceBlock(wav);
    const struct {
        const char* name;
        int16_t id, media;
        int record;
    } kCases[] = {
        {"a voice item", 41, 14, 41},
        {"a fax item's confirmation", 42, 15, 20042},
        {"the spoken name", 9999, 14, 9999},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QvItemRecord item = Item(c.id, c.media);
        ASSERT_EQ(m_link.record(1, 4201, &item), QV_OK);
        EXPECT_TRUE(Record(m_source, c.record) == expected) << "the recording, whole";
        EXPECT_EQ(Kind(m_source, c.record), "1");
    }
    // The recording for fax item 42 belongs at 20042 and must not appear under the plain id as
    // well.
    EXPECT_FALSE(Stored(m_source, 42));
    const QvItemRecord item = Item(43, 14);
    EXPECT_EQ(m_link.record(1, 4203, &item), QV_ERR_NOT_OPEN);
    // Here the log names the record and not the item: 42 + 20000 = 20042, whereas the import's
    // line gives the item's id.
    EXPECT_NE(LogText().find("QvFlowsmithApp::recordVoice, itemID=20042, mediaType=15, MMFSPath=" + m_source +
                             ", UserID=7201, ServerIP=" + linkserver::kServer + ".\n"),
              std::string::npos)
        << LogText();

    // Ends the session before the logs are read, so that what is written while closing is searched
    // for the token too.
    EndSession();
    const std::string logs[] = {LogText(), Trace(), DaemonLog()};
    for (const std::string& log : logs) {
        // An empty log would pass the search below without proving anything.
        EXPECT_FALSE(log.empty());
        EXPECT_EQ(log.find(kContext), std::string::npos) << log;
    }
}

TEST_F(ItemTest, APlayerThatThrowsGives60WithItsLineAndAFailureIsPassedOn)
{
    SetEnvironmentVariableA("QV_QVPLAYER_RECORDING",
                            Local("recording.wav", mediafiles::WavPcm16(mediafiles::Sine(800, 2000))).c_str());
    // Both faults give 60, so only the log can tell them apart. "throw" runs first and writes its
    // line; "fail" must not add a second one.
    const struct {
        const char* fault;
        int result;
    } kCases[] = {{"throw", 60}, {"fail", 60}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fault);
        SetEnvironmentVariableA("QV_QVPLAYER_FAULT", c.fault);
        const QvItemRecord item = Item(44, 14);
        EXPECT_EQ(m_link.record(1, 4201, &item), c.result);
        EXPECT_FALSE(Stored(m_source, 44));
    }
    const std::string log = LogText();
    const size_t line = log.find("QvfsdPlayer_RecordVoice threw an exception.\n");
    EXPECT_NE(line, std::string::npos) << log;
    EXPECT_EQ(log.find("QvfsdPlayer_RecordVoice threw an exception.\n", line + 1), std::string::npos)
        << "a failure is no throw";
}

// A refusal of the server's space is that call's alone: each later call that
// fails for another reason reports its own code, not the kept refusal's.
TEST_F(ItemTest, AfterARefusedWriteEachLaterFailureGivesItsOwnCode)
{
    // A good recording is supplied, so the fault set by the first row is the one thing that makes
    // the player fail.
    SetEnvironmentVariableA("QV_QVPLAYER_RECORDING",
                            Local("recording.wav", mediafiles::WavPcm16(mediafiles::Sine(800, 2000))).c_str());
    // Two ids keep the refused writes (81) apart from the later calls (82), so each can be checked
    // for a stray record.
    const QvItemRecord refused = Item(81, 14), voice = Item(82, 14);
    const std::string bad = Local("bad.wav", "This is not a recording at all.");
    const struct {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. All share one
        // signature, and a row leaves unnamed the arguments it does not use.
        int (*call)(Link&, const QvItemRecord&, const std::string&);
        int result;
    } kCases[] = {
        {"the voice player fails",
         [](Link& l, const QvItemRecord& i, const std::string&) {
             SetEnvironmentVariableA("QV_QVPLAYER_FAULT", "fail");
             const int r = l.record(1, 4201, &i);
             // Cleared inside the row, before the result is returned, so that the fault does not
             // last beyond this one call.
             SetEnvironmentVariableA("QV_QVPLAYER_FAULT", nullptr);
             return r;
         },
         QV_ERR_EXCEPTION},
        {"an application that is not open",
         [](Link& l, const QvItemRecord& i, const std::string&) { return l.manipulate(1, 4299, 21, &i); },
         QV_ERR_NOT_OPEN},
        {"a WAV file that cannot be read",
         [](Link& l, const QvItemRecord& i, const std::string& f) { return l.importVoice(1, 4201, &i, f.c_str()); },
         57},
        {"a copy into an application that is not open",
         [](Link& l, const QvItemRecord& i, const std::string&) { return l.paste(0, 1, 4201, &i, 1, 4299, &i); },
         QV_ERR_NOT_OPEN},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Armed afresh for each row, as the fault covers one write and the refused add uses it up.
        // The server's code 60657 reaches the caller as QV_ERR_DISK_FULL.
        ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
        ASSERT_EQ(m_link.manipulate(1, 4201, 21, &refused), QV_ERR_DISK_FULL);
        EXPECT_FALSE(Stored(m_source, 81));
        EXPECT_EQ(c.call(m_link, voice, bad), c.result);
        EXPECT_FALSE(Stored(m_source, 82));
    }
    // And a success after a refusal is one.
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
    ASSERT_EQ(m_link.manipulate(1, 4201, 21, &refused), QV_ERR_DISK_FULL);
    // The same add as the refused one, under the other id: the kept refusal must not turn a good
    // write into an error.
    EXPECT_EQ(m_link.manipulate(1, 4201, 21, &voice), QV_OK);
    EXPECT_TRUE(Stored(m_source, 82));
}

TEST_F(ItemTest, ItemsAreCopiedIntoAnotherApplicationUnderTheTargetId)
{
    const std::string wav = mediafiles::WavPcm16(mediafiles::Sine(4000, 3000));
    const std::string tiff = mediafiles::Tiff({mediafiles::FaxPage(40)});
    const QvItemRecord voice = Item(51, 14), fax = Item(52, 15);
    ASSERT_EQ(m_link.importVoice(1, 4201, &voice, Local("voice.wav", wav).c_str()), QV_OK);
    ASSERT_EQ(m_link.importFax(1, 4201, &fax, Local("fax.tif", tiff).c_str()), QV_OK);
    // The fax item gets both its records, the pages at 10052 from the import above and the
    // confirmation at 20052 from this one.
    ASSERT_EQ(m_link.importVoice(1, 4201, &fax, Local("voice.wav", wav).c_str()), QV_OK);
    // The application that is not open holds a record in its current
    // version's file.
    const std::string shelved = "\\mmfs\\c1\\a4203\\v50100";
    WriteFile(linkserver::StorePath() + shelved + "\\R53", "shelved voice");
    WriteFile(linkserver::StorePath() + shelved + "\\R53.kind", "1");

    const struct {
        const char* name;
        int32_t sourceApplication;
        QvItemRecord source, target;
        int32_t targetApplication;
        int result;
        // A record keeps its offset and takes the target's id: fax item 52 copied to 62 takes
        // 10052 to 10062 and 20052 to 20062. The list is empty where nothing is to be compared
        // with the open source's file.
        std::vector<std::pair<int, int>> copied;  // source record, target record
    } kCases[] = {
        {"a voice item", 4201, voice, Item(61, 14), 4202, 0, {{51, 61}}},
        {"a fax item", 4201, fax, Item(62, 15), 4202, 0, {{10052, 10062}, {20052, 20062}}},
        {"a source that is not open", 4203, Item(53, 14), Item(63, 14), 4202, 0, {}},
        {"a source without a profile", 4299, voice, Item(64, 14), 4202, 48, {}},
        {"a target that is not open", 4201, voice, Item(65, 14), 4203, 48, {}},
        {"a media type without records", 4201, Item(51, 13), Item(66, 13), 4202, 0, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_link.paste(0, 1, c.sourceApplication, &c.source, 1, c.targetApplication, &c.target), c.result);
        for (const auto& pair : c.copied) {
            EXPECT_TRUE(Record(m_target, pair.second) == Record(m_source, pair.first)) << pair.second;
            // Without this, two records that both came back empty would pass as a true copy.
            EXPECT_FALSE(Record(m_target, pair.second).empty());
            EXPECT_EQ(Kind(m_target, pair.second), Kind(m_source, pair.first));
            EXPECT_TRUE(Stored(m_source, pair.first)) << "a copy keeps its source";
        }
        if (c.result != QV_OK) {
            EXPECT_FALSE(Stored(m_target, c.target.itemId));
        }
    }
    // The row for application 4203 has no pair in the table, because its source record is not in
    // m_source; its content is checked here instead.
    EXPECT_EQ(Record(m_target, 63), "shelved voice");
    EXPECT_EQ(Kind(m_target, 63), "1");
    // A media type that has no records is no error for a copy: the row gives 0, and nothing is
    // stored.
    EXPECT_FALSE(Stored(m_target, 66));
    // The source read for the copy was not opened.
    const QvItemRecord probe = Item(1, 14);
    EXPECT_EQ(m_link.manipulate(1, 4203, 21, &probe), QV_ERR_NOT_OPEN);
}

TEST_F(ItemTest, ACopyIntoAServerOutOfMultimediaSpaceGives64)
{
    const QvItemRecord voice = Item(71, 14);
    // The source record is made before the fault is armed, so that the refused write is the copy's
    // own.
    ASSERT_EQ(m_link.manipulate(1, 4201, 21, &voice), QV_OK);
    // 60658 is reported as QV_ERR_MULTIMEDIA_FULL, apart from 60657, which the calls report as
    // QV_ERR_DISK_FULL.
    ASSERT_TRUE(linkserver::Control({"ARM", "WRITE", "1", "code", "60658"}));
    const QvItemRecord target = Item(72, 14);
    EXPECT_EQ(m_link.paste(0, 1, 4201, &voice, 1, 4202, &target), QV_ERR_MULTIMEDIA_FULL);
    EXPECT_FALSE(Stored(m_target, 72));
}

TEST_F(ItemTest, ACallWithoutItsItemRecordGives60AndSendsNothing)
{
    const size_t before = DaemonLog().size();
    const QvItemRecord item = Item(82, 14);
    // The calls are made while the table is being built, so all six are done before the loop
    // checks the first. The log's size has to be taken ahead of this.
    const struct {
        const char* name;
        int result;
    } kCases[] = {
        {"QvManipulateItem", m_link.manipulate(1, 4201, 21, nullptr)},
        {"QvRecordVoiceItem", m_link.record(1, 4201, nullptr)},
        {"QvImportVoiceItem", m_link.importVoice(1, 4201, nullptr, "missing.wav")},
        {"QvImportFaxItem", m_link.importFax(1, 4201, nullptr, "missing.tif")},
        {"QvCutCopyPasteItem, no source item", m_link.paste(0, 1, 4201, nullptr, 1, 4202, &item)},
        {"QvCutCopyPasteItem, no target item", m_link.paste(0, 1, 4201, &item, 1, 4202, nullptr)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, QV_ERR_EXCEPTION);
    }
    EXPECT_EQ(DaemonLog().find("WRITE", before), std::string::npos);
    EXPECT_EQ(Listing(m_temp), "");
    EXPECT_NE(LogText().find("QvImportFaxItem, no item record\n"), std::string::npos);
}

TEST_F(ItemTest, OfflineEveryItemCallAnswers0AndSendsNothing)
{
    // SetUp has started a session with the server. It is ended and the library loaded again, so
    // that init can begin one without a server.
    EndSession();
    ASSERT_TRUE(m_link.Load());
    ASSERT_EQ(m_link.init(0, 1, 0, kContext, nullptr, 0, kUser, 0, 0, kContext, "2", 636, 0), QV_OK);
    const size_t before = DaemonLog().size();
    const QvItemRecord item = Item(81, 15);
    // 4201 is closed by now and the files named below do not exist. Online these calls would fail;
    // offline they answer 0 without looking at either.
    EXPECT_EQ(m_link.manipulate(1, 4201, 21, &item), QV_OK);
    EXPECT_EQ(m_link.record(1, 4201, &item), QV_OK);
    EXPECT_EQ(m_link.importVoice(1, 4201, &item, "missing.wav"), QV_OK);
    EXPECT_EQ(m_link.importFax(1, 4201, &item, "missing.tif"), QV_OK);
    EXPECT_EQ(m_link.paste(0, 1, 4201, &item, 1, 4202, &item), QV_OK);
    // The size is compared, not just the WRITE commands, so not even a read or a login may reach
    // the daemon.
    EXPECT_EQ(DaemonLog().size(), before);
    EXPECT_EQ(Listing(m_temp), "");
    m_link.Unload();
}

}  // namespace
