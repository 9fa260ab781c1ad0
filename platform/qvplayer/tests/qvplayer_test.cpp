// The voice player's stand-in against a server of the program's own: the
// settings' recording arrives as the item's record, failures write nothing
// and leave no temporary file, its switches fail or throw, and the password
// token is in no trace.
#include <gtest/gtest.h>
#include <qbxcd/qbxcd.h>
#include <qvplayer/qvplayer.h>
#include <winsock2.h>
#include <windows.h>
#include <objbase.h>
#include <voxhaven/vxcom.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "mediafiles.h"
#include "storeclient.h"
#include "testserver.h"

namespace {

// The tests call the player's exported function in this process and judge it by its result, by the
// record file in the server's store and by the trace line. A global environment starts one server
// for the whole run and writes the registry mapping that leads kServer to it. The fixture then
// gives each test its own temporary folder and trace, and the server's context id as the usual
// token. Records are not deleted between tests, so each test needs item numbers that no other one
// uses, or its checks for an absent record would fail.
const char kServer[] = "qvplayer-test-server";
// Begins with a single backslash once the escapes are read, so it can be appended directly to the
// store's folder.
const char kMisa[] = "\\mmfs\\c1\\a4100\\v50100";

// Null until Environment::SetUp has run; the fixture checks it before each test.
qvserver_test::TestServer* g_server = nullptr;

// The size counts the terminating null, as a REG_SZ value requires.
void SetString(HKEY key, const char* name, const std::string& value)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        // The main thread joins the multithreaded apartment here, which the launcher test needs to
        // create components itself. The player's own CoInitializeEx on this thread then only adds
        // a reference and takes it back.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        g_server = new qvserver_test::TestServer;
        ASSERT_TRUE(g_server->Ok()) << g_server->Error();
        // The mapping that leads the test's server address to its server.
        HKEY key;
        const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + kServer;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        SetString(key, "LdapUri", "ldap://127.0.0.1:" + std::to_string(g_server->LdapPort()) + "/");
        // Settings arrive as text, but the port is stored as a DWORD, so it is converted first.
        const DWORD port = static_cast<DWORD>(std::atoi(g_server->Setting("filestore_port").c_str()));
        RegSetValueExA(key, "DaemonPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port);
        SetString(key, "Suffix", g_server->Setting("suffix"));
        SetString(key, "ReaderDn", g_server->Setting("reader_dn"));
        // The registry receives the path of the password file, not the password.
        SetString(key, "ReaderPasswordFile",
                  qvserver_test::TestServer::WindowsPath(g_server->Setting("reader_password_file")));
        RegCloseKey(key);
    }
    void TearDown() override { CoUninitialize(); }
};

// Initializing this constant registers the environment before main can start the tests; googletest
// then owns and deletes the object.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

// A file that cannot be opened reads as empty, so a match with non-empty content also shows that
// the file is there.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Answers empty for an unset variable, which TearDown takes as the sign to remove the variable
// again.
std::string EnvValue(const char* name)
{
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// The names in the temporary folder.
std::string TempListing()
{
    char folder[MAX_PATH];
    // GetTempPathA looks at TMP first, so inside the fixture this lists the test's own folder. The
    // path ends in a backslash, and the search pattern needs only the star.
    GetTempPathA(MAX_PATH, folder);
    std::string names;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((std::string(folder) + "*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        // FindFirstFileA has already delivered the first entry, so it must be added before the
        // next one is asked for.
        do
            names += std::string(d.cFileName) + "\n";
        while (FindNextFileA(h, &d));
        FindClose(h);
    }
    return names;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(g_server, nullptr);
        ASSERT_TRUE(g_server->Ok());
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        // Built from the temporary folder in force before the redirection below; the process id
        // keeps parallel test programs apart.
        m_dir = std::string(folder) + "qvplayer_" + std::to_string(GetCurrentProcessId()) + "\\";
        // Saved before TMP and TEMP are overwritten, so TearDown can put them back.
        m_oldTmp = EnvValue("TMP");
        m_oldTemp = EnvValue("TEMP");
        CreateDirectoryA(m_dir.c_str(), nullptr);
        // A temporary folder of the test's own: the prefix's is shared with
        // the test programs that run beside this one.
        m_temp = m_dir + "temp\\";
        CreateDirectoryA(m_temp.c_str(), nullptr);
        SetEnvironmentVariableA("TMP", m_temp.c_str());
        SetEnvironmentVariableA("TEMP", m_temp.c_str());
        m_trace = m_dir + "trace.txt";
        SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", m_trace.c_str());
        // Used by Record whenever a test gives no token.
        m_context = g_server->Secret("context_id_file");
    }
    // Setting a variable to null removes it, so no switch or recording leaks into the next test.
    // RemoveDirectoryA takes only empty folders, which fixes the order: the inner folder, then the
    // named files, then the outer folder. A test that creates another file in m_dir must add its
    // name to the list.
    void TearDown() override
    {
        SetEnvironmentVariableA("QV_VOXHAVEN_TRACE", nullptr);
        SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", nullptr);
        SetEnvironmentVariableA("QV_QVPLAYER_FAULT", nullptr);
        SetEnvironmentVariableA("TMP", m_oldTmp.empty() ? nullptr : m_oldTmp.c_str());
        SetEnvironmentVariableA("TEMP", m_oldTemp.empty() ? nullptr : m_oldTemp.c_str());
        RemoveDirectoryA(m_temp.c_str());
        for (const char* name : {"trace.txt", "recording.wav", "expected.blk"})
            DeleteFileA((m_dir + name).c_str());
        RemoveDirectoryA(m_dir.c_str());
    }

    // Writes beside the temporary folder, not in it, so the recording never shows up in
    // TempListing. Each call replaces the previous file, which is closed before the player can
    // open it.
    void UseRecording(const std::string& bytes)
    {
        const std::string path = m_dir + "recording.wav";
        std::ofstream(path, std::ios::binary) << bytes;
        SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", path.c_str());
    }
    // A null token stands for the session's context id; an empty one is passed on as empty.
    int Record(int16_t id, int16_t media, const char* token = nullptr, const char* server = kServer,
               const char* misa = kMisa)
    {
        return QvfsdPlayer_RecordVoice(id, media, misa, server, "7001", token != nullptr ? token : m_context.c_str(),
                                       "designer@example.org");
    }
    // Reads straight from the store's folder: item 12 is the file R12 below kMisa, and the suffix
    // ".kind" reads the small file beside it.
    static std::string Stored(int id, const char* suffix = "")
    {
        return ReadFile(qvserver_test::TestServer::WindowsPath(g_server->Setting("store")) + kMisa + "\\R" +
                        std::to_string(id) + suffix);
    }
    // Asks for the file itself, because Stored answers the same for a missing record and an empty
    // one.
    static bool Exists(int id)
    {
        return GetFileAttributesA((qvserver_test::TestServer::WindowsPath(g_server->Setting("store")) + kMisa +
                                   "\\R" + std::to_string(id))
                                      .c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::string m_dir, m_temp, m_oldTmp, m_oldTemp, m_trace, m_context;
};

TEST_F(PlayerTest, TheRecordingArrivesAsTheItemsVoiceRecord)
{
    const std::string wav = mediafiles::WavPcm16(mediafiles::Sine(4000, 2000));
    UseRecording(wav);
    const std::string expected = m_dir + "expected.blk";
    // The arguments must stay equal to those the player passes to the converter, or the byte
    // comparison below fails although the player works.
    ASSERT_EQ(QBxcdWavToVoiceblk((m_dir + "recording.wav").c_str(), expected.c_str(), QBXCD_ENCODING_MULAW, -18.0,
                                 QBXCD_BLOCK_VERSION),
              0);
    // Taken before the first call, so a block or sound file left by any of the calls below would
    // show as a difference.
    const std::string before = TempListing();
    const struct {
        const char* name;
        // The second id is item 12 with the 20000 for a confirmation already added; it still fits
        // in an int16_t.
        int16_t id, media;
    } kCases[] = {
        {"a voice item", 12, 14},
        {"a fax item's confirmation", 20012, 15},
        {"the spoken name", 9999, 14},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Record(c.id, c.media), 0);
        // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps binary data out of a failure
        // message.
        EXPECT_TRUE(Stored(c.id) == ReadFile(expected)) << "the converted recording, whole";
        EXPECT_EQ(Stored(c.id, ".kind"), "1") << "a recording is voice";
    }
    // A session that names no recording (./run.sh starts the designer so)
    // records the stand-in sound: a second of voice.
    SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", nullptr);
    ASSERT_EQ(Record(13, 14), 0);
    // Mu-law takes one byte per sample, so a second at 8000 samples needs at least 8000 bytes.
    EXPECT_GE(Stored(13).size(), 8000u);
    // Rules out that the earlier recording was sent again after its setting was removed.
    EXPECT_FALSE(Stored(13) == ReadFile(expected));
    EXPECT_EQ(Stored(13, ".kind"), "1");
    EXPECT_EQ(TempListing(), before) << "no temporary block or sound stays";
}

TEST_F(PlayerTest, AFailedRecordingWritesNothingAndSaysWhy)
{
    // Each case breaks one thing and leaves the rest valid, so the expected code and reason can
    // come only from that. The first two fail in the converter, the next three in the transfer,
    // and the last before anything is converted. For the unknown server only an opening bracket is
    // expected: some reason must be given, but its wording is left open.
    const struct {
        const char* name;
        std::string recording;  // empty: none named
        const char* token;
        const char* server;
        const char* misa;
        int result;
        const char* why;
    } kCases[] = {
        {"44.1 kHz stereo", mediafiles::Wav({1, 2, 44100, 16}, std::string(400, '\x01')), nullptr, kServer, kMisa, 71,
         "the recording is refused, 43875"},
        {"a damaged recording", "RIFF and nothing more", nullptr, kServer, kMisa, 57, "the recording is refused"},
        {"a token that opens no session", mediafiles::WavPcm16(mediafiles::Sine(80, 2000)), "no-such-session",
         kServer, kMisa, 60, "UnknownContext"},
        {"an unknown server", mediafiles::WavPcm16(mediafiles::Sine(80, 2000)), nullptr, "qvplayer-nowhere", kMisa,
         60, "("},
        {"a path outside the store", mediafiles::WavPcm16(mediafiles::Sine(80, 2000)), nullptr, kServer,
         "\\mmfs\\..\\..\\x", 60, "Path"},
        {"no multimedia file", mediafiles::WavPcm16(mediafiles::Sine(80, 2000)), nullptr, kServer, "", 60,
         "no multimedia file, server or token"},
    };
    const std::string before = TempListing();
    // Raised before each call, so the six cases use items 31 to 36.
    int16_t id = 30;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.recording.empty())
            SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", nullptr);
        else
            UseRecording(c.recording);
        // Each case starts with an empty trace; otherwise a line from an earlier case could
        // satisfy the searches below.
        DeleteFileA(m_trace.c_str());
        EXPECT_EQ(Record(++id, 14, c.token, c.server, c.misa), c.result);
        EXPECT_FALSE(Exists(id));
        const std::string trace = ReadFile(m_trace);
        // The bracket after the code matters: the player adds one only when it has a reason, as in
        // " -> 71 (".
        EXPECT_NE(trace.find(" -> " + std::to_string(c.result) + " ("), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.why), std::string::npos) << trace;
    }
    DeleteFileA((m_dir + "recording.wav").c_str());
    EXPECT_EQ(TempListing(), before) << "no temporary block stays";
}

TEST_F(PlayerTest, SwitchesMakeItFailOrThrowWithoutSending)
{
    // A recording that would succeed, so the failures below are due to the switch alone.
    UseRecording(mediafiles::WavPcm16(mediafiles::Sine(80, 2000)));
    SetEnvironmentVariableA("QV_QVPLAYER_FAULT", "fail");
    EXPECT_EQ(Record(40, 14), 60);
    EXPECT_FALSE(Exists(40));
    SetEnvironmentVariableA("QV_QVPLAYER_FAULT", "throw");
    EXPECT_THROW(Record(41, 14), std::runtime_error);
    EXPECT_FALSE(Exists(41));
    SetEnvironmentVariableA("QV_QVPLAYER_FAULT", nullptr);
    // The same recording goes through once the switch is gone, which also shows that the player
    // reads it on every call.
    EXPECT_EQ(Record(42, 14), 0);
    EXPECT_TRUE(Exists(42));
}

// A session made by a launcher's login with a password: the launcher hands
// its designer the token that the password encoder makes of the password,
// and the player, given that token, records for that session.
TEST_F(PlayerTest, ALaunchersLoginIsFoundByThePasswordTokenItsDesignerGets)
{
    const std::string password = g_server->Secret("password_admin_file");
    // Widens character by character, which is right only for plain ASCII text.
    auto wide = [](const std::string& s) { return std::wstring(s.begin(), s.end()); };
    IVxPwdEncoder* encoder = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VxPwdEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IVxPwdEncoder,
                                     reinterpret_cast<void**>(&encoder)));
    BSTR typed = SysAllocString(wide(password).c_str()), encoded = nullptr;
    ASSERT_EQ(S_OK, encoder->Encode(typed, &encoded));
    encoder->Release();
    // The BSTR's own length bounds the copy, and each wide character is narrowed to one char, the
    // form in which the player takes its token.
    const std::string token(encoded, encoded + SysStringLen(encoded));
    SysFreeString(typed);
    SysFreeString(encoded);
    // The login, as the launcher makes it through the directory component.
    IVxLDAPBean* bean = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VxLDAPBean, nullptr, CLSCTX_INPROC_SERVER, IID_IVxLDAPBean,
                                     reinterpret_cast<void**>(&bean)));
    BSTR server = SysAllocString(wide(kServer).c_str()), none = SysAllocString(L""),
         suffix = SysAllocString(wide(g_server->Setting("suffix")).c_str()), user = SysAllocString(L"7101"),
         location = SysAllocString(L"2"), secret = SysAllocString(wide(password).c_str()), context = nullptr;
    const HRESULT login = bean->Login(1, server, 389, 636, none, suffix, user, location, secret, none);
    // Freed before the result is asserted, because a failed assertion leaves the test at once.
    for (BSTR b : {server, none, suffix, user, location, secret})
        SysFreeString(b);
    ASSERT_EQ(S_OK, login);
    // The context id serves only the store client and the logout. The player is given the encoded
    // token instead, so its success shows that the session is found that way.
    ASSERT_EQ(S_OK, bean->GetContextID(&context));
    // The administrator's own application, whose lock its session holds.
    const std::string app = "appid=4190+customerid=1," + g_server->Setting("suffix");
    // This connection must name the session with CONNECT before its WRITE requests, so that the
    // lock is taken for the session the player will use.
    qvserver_test::StoreClient c(std::atoi(g_server->Setting("filestore_port").c_str()));
    ASSERT_EQ(0, c.Request({"CONNECT", std::string(context, context + SysStringLen(context)), "32"}).code);
    ASSERT_EQ(60775, c.Request({"WRITE", "add", app,
                                "volumeid~{value}~1~{attrib}~lockingpc~{value}~127.0.0.1~{attrib}~"
                                "lockinguser~{value}~7101~{attrib}~appname~{value}~Launched"})
                         .code);
    const char misa[] = "\\mmfs\\c1\\a4190\\v50100";
    EXPECT_EQ(QvfsdPlayer_RecordVoice(7, 14, misa, kServer, "7101", token.c_str(), ""), 0);
    EXPECT_NE(GetFileAttributesA((qvserver_test::TestServer::WindowsPath(g_server->Setting("store")) + misa + "\\R7")
                                     .c_str()),
              INVALID_FILE_ATTRIBUTES);
    // The lock goes only after the player has written, and before the logout ends the session that
    // holds it.
    EXPECT_EQ(0, c.Request({"WRITE", "delete", app, ""}).code);
    bean->Logout(context);
    SysFreeString(context);
    bean->Release();
}

TEST_F(PlayerTest, ThePasswordTokenIsInNoTrace)
{
    UseRecording(mediafiles::WavPcm16(mediafiles::Sine(80, 2000)));
    ASSERT_EQ(Record(50, 14), 0);
    // A refused call is traced as well, so the token must be kept out of that line too.
    EXPECT_EQ(Record(51, 14, "token-secret-4711"), 60);
    const std::string trace = ReadFile(m_trace);
    // Spells out the line from its start to the result, so a change to the order or names of the
    // player's trace fields must be made here as well. The token appears only as "(set)".
    EXPECT_NE(trace.find("QvfsdPlayer_RecordVoice item=50 media=14 misa=\\mmfs\\c1\\a4100\\v50100 server=" +
                         std::string(kServer) + " user=7001 token=(set) smtp=designer@example.org -> 0"),
              std::string::npos)
        << trace;
    // Searches the whole trace, so the token may not turn up in the reason text either.
    EXPECT_EQ(trace.find(m_context), std::string::npos) << "the token of the good call";
    EXPECT_EQ(trace.find("token-secret-4711"), std::string::npos) << "nor of the refused one";
}

}  // namespace
