// The configuration and file-transfer clients against the program's server.
#include "vxtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vxtest {
namespace {

// Runs the file-transfer and configuration clients against a live server, using files in the
// temporary folder as the local side. The fixture connects one transfer object before each test,
// and its Send and Receive helpers pass the session's context id with each call. Tests then
// compare the returned HRESULT, the COM error text and the bytes left on disk. In that text a "#"
// marks a code that came from the server, while failures found on the client's side carry none.
// The configuration test walks a single object through its states, from unconnected to a failed
// reconnect.
std::string TempPath(const std::string& name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA ends the folder with a backslash, so the name is appended directly.
    return std::string(folder) + name;
}

void WriteTestFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps newline bytes as they are, and trunc drops whatever an earlier row or run
    // left in the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A missing file and an empty one both come back as an empty string.
    s << in.rdbuf();
    return s.str();
}

// Files whose names start with the prefix in the temporary folder.
int CountFiles(const std::string& pattern) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern.c_str(), &d);
    // No match is reported through this handle value and counts as zero files.
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    // FindFirstFileA has already delivered the first match, so it is counted before the next one
    // is asked for.
    do
        ++n;
    while (FindNextFileA(h, &d));
    FindClose(h);
    return n;
}

struct FileTransferTest : ::testing::Test {
    void SetUp() override {
        ft = Create<IVxFileTransfer>(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer);
        ASSERT_NE(ft, nullptr);
        ASSERT_EQ(S_OK, Connect(kServer, ContextId()));
    }
    // Runs even when an assertion in SetUp failed, so the pointer may still be null here.
    void TearDown() override {
        if (ft)
            ft->Release();
    }
    // Also called by tests on the already connected object, to try another server or context id.
    HRESULT Connect(const std::string& server, const std::string& context) {
        Bstr c(context), code("32"), s1("vxfilexfer"), s2("_VXAOSFile_"), srv(server);
        return ft->Connect(c, code, s1, s2, srv);
    }
    HRESULT Send(const std::string& local, const std::string& serverPath) {
        Bstr c(ContextId()), u("7001"), l(local), s(serverPath);
        return ft->SendFile(c, u, l, s);
    }
    // ReceiveFile takes the server path before the local one, the reverse of SendFile.
    HRESULT Receive(const std::string& serverPath, const std::string& local) {
        Bstr c(ContextId()), u("7001"), l(local), s(serverPath);
        return ft->ReceiveFile(c, u, s, l);
    }
    IVxFileTransfer* ft = nullptr;
};

TEST_F(FileTransferTest, FilesRoundTrip) {
    std::string big(5 * 1024 * 1024, '\0');
    // Gives a byte pattern that repeats every 2048 bytes: index 1 gives 7919 >> 3 = 989, stored as
    // 0xDD. Only bits 3 to 10 of the product count, so a wrapping 32-bit size_t yields the same
    // bytes.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    struct Row {
        const char* what;
        std::string bytes;
    } rows[] = {{"0 B", ""}, {"1 B", "x"}, {"5 MB", big}};
    const std::string local = TempPath("vxft-send.bin"), back = TempPath("vxft-back.bin");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteTestFile(local, row.bytes);
        // The older copy is longer than the 0 B and 1 B rows, so a receive that did not cut off
        // the old content would show in the comparison.
        WriteTestFile(back, "an older copy");
        EXPECT_EQ(S_OK, Send(local, "\\tests\\ft\\file.bin"));
        EXPECT_EQ(S_OK, Receive("\\tests\\ft\\file.bin", back));
        // Compared as a bool, so a mismatch does not print 5 MB of data.
        EXPECT_TRUE(ReadTestFile(back) == row.bytes);
    }
    EXPECT_EQ(CountFiles(TempPath("vxr*.tmp")), 0);
    DeleteFileA(local.c_str());
    DeleteFileA(back.c_str());
}

TEST_F(FileTransferTest, FailuresLeaveTheDaemonsCodeAndText) {
    const std::string local = TempPath("vxft-fail.bin");
    WriteTestFile(local, "kept");
    struct Row {
        const char* what;
        std::function<HRESULT()> call;
        std::string description;
    } rows[] = {
        {"a missing server file", [&] { return Receive("\\tests\\ft\\missing.bin", local); }, "1#NotFound: no such file"},
        {"an escaping path", [&] { return Receive("\\..\\server.conf", local); }, "1#PathDotPart: the server path is refused"},
        {"a missing local file", [&] { return Send(TempPath("vxft-none.bin"), "\\tests\\ft\\x.bin"); },
         "the local file " + TempPath("vxft-none.bin") + " cannot be read"},
    };
    // The two receives aim at a file holding "kept" and must not touch it. The send fails on the
    // client's side, so its text has no code before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_LT(row.call(), 0);
        EXPECT_EQ(ComErrorText(), row.description);
        EXPECT_EQ(ReadTestFile(local), "kept");
    }
    DeleteFileA(local.c_str());
}

TEST_F(FileTransferTest, AReceiveDroppedPartWayLeavesTheLocalFileIntact) {
    const std::string local = TempPath("vxft-drop.bin"), source = TempPath("vxft-source.bin");
    // 307200 bytes, well above the 100000 given when the drop is armed, so the transfer breaks off
    // before its end.
    WriteTestFile(source, std::string(300 * 1024, 'd'));
    ASSERT_EQ(S_OK, Send(source, "\\tests\\ft\\drop.bin"));
    WriteTestFile(local, "the old design");
    ASSERT_TRUE(Control({"ARM", "RECEIVE", "0", "drop", "100000"}));
    EXPECT_LT(Receive("\\tests\\ft\\drop.bin", local), 0);
    const std::string text = ComErrorText();
    // The connection is lost, so the text is the client's own and has no server code.
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    EXPECT_NE(text.find("is unchanged"), std::string::npos) << text;
    EXPECT_EQ(ReadTestFile(local), "the old design");
    EXPECT_EQ(CountFiles(TempPath("vxr*.tmp")), 0);
    DeleteFileA(local.c_str());
    DeleteFileA(source.c_str());
}

TEST_F(FileTransferTest, WithoutTheDaemonCallsFailPlainly) {
    // This runs on the object SetUp connected. The failed attempt also ends that earlier
    // connection, which the receive below depends on.
    EXPECT_LT(Connect(kDeadServer, ContextId()), 0);
    const std::string text = ComErrorText();
    EXPECT_EQ(text.find('#'), std::string::npos) << text;
    EXPECT_NE(text.find("does not answer"), std::string::npos) << text;
    const std::string local = TempPath("vxft-dead.bin");
    WriteTestFile(local, "kept");
    EXPECT_LT(Receive("\\tests\\ft\\file.bin", local), 0);  // not connected any more
    EXPECT_EQ(ReadTestFile(local), "kept");
    DeleteFileA(local.c_str());
}

TEST_F(FileTransferTest, AnUnknownContextIsRefusedByTheServer) {
    EXPECT_LT(Connect(kServer, "no-such-session"), 0);
    EXPECT_EQ(ComErrorText(), "1#UnknownContext: the context id is not known");
    // A star in the id must be taken literally and refused just like an id nobody holds.
    EXPECT_LT(Connect(kServer, "a*b"), 0);
    EXPECT_EQ(ComErrorText(), "1#UnknownContext: the context id is not known");
}

TEST_F(FileTransferTest, SendRecordWritesTheRecord) {
    // The record path below belongs to application 2100, whose lock is held during the test.
    HeldLock held(2100);
    const std::string local = TempPath("vxft-record.bin");
    WriteTestFile(local, "voice");
    Bstr c(ContextId()), u("7001"), l(local), misa("\\mmfs\\c1\\a2100\\v50100"), bad("\\mmfs\\..\\x");
    EXPECT_EQ(S_OK, ft->SendRecord(c, u, l, misa, 12, 1, 2));
    // The path with ".." is refused with a server code, as the "#" in the text shows.
    EXPECT_LT(ft->SendRecord(c, u, l, bad, 12, 1, 2), 0);
    EXPECT_NE(ComErrorText().find('#'), std::string::npos);
    DeleteFileA(local.c_str());
}

TEST(ConfigWizard, CallsAndFailures) {
    IVxConfigWizard* cw = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    ASSERT_NE(cw, nullptr);
    Bstr empty(""), code("32"), server(kServer), dead(kDeadServer), ctx(ContextId()), user("7001");
    // A recognisable start value, to prove below that a failed call leaves the output alone.
    long id = 5;
    EXPECT_LT(cw->GetUnusedAppID(ctx, user, 1, &id), 0);
    EXPECT_EQ(ComErrorText(), "Connect comes first");
    EXPECT_EQ(id, 5);

    // Before a login: the suffix only.
    ASSERT_EQ(S_OK, cw->Connect(empty, code, server));
    Bstr suffix;
    EXPECT_EQ(S_OK, cw->GetLdapSuffix(suffix.Out()));
    EXPECT_EQ(suffix.Text(), Server().Setting("suffix"));
    // A connection made with an empty context is enough for the suffix but not for this call.
    EXPECT_LT(cw->StartVersionManager(empty, user, 0, 0), 0);
    EXPECT_NE(ComErrorText().find("#NotConnected"), std::string::npos);

    // Connects the same object again, this time with a session, without releasing it first.
    ASSERT_EQ(S_OK, cw->Connect(ctx, code, server));
    EXPECT_EQ(S_OK, cw->GetUnusedAppID(ctx, user, 1, &id));
    EXPECT_GE(id, 1000);
    EXPECT_EQ(S_OK, cw->StartVersionManager(ctx, user, 0, 0));
    EXPECT_EQ(S_OK, cw->CleanUpDeleted(ctx, user, 0));
    // The id passed with the call is checked in its own right, even though the object was
    // connected with a good one.
    Bstr stranger("no-such-session");
    EXPECT_LT(cw->CleanUpDeleted(stranger, user, 0), 0);
    EXPECT_EQ(ComErrorText(), "1#UnknownContext: the context id is not known");

    EXPECT_LT(cw->Connect(ctx, code, dead), 0);
    EXPECT_EQ(ComErrorText().find('#'), std::string::npos);
    cw->Release();
}

}  // namespace
}  // namespace vxtest
