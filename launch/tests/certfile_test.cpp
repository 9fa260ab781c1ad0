// The certificate files without a server: the server-name rule, reading
// PEM, DER and what is no certificate, the install helper's exit codes,
// and the two questions as the user sees them.
#include "certfile/certfile.h"

#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include <fstream>
#include <iterator>

#include "connection/certquestion.h"
#include "qvtest/childstart.h"

namespace {

// Turns the fixtures' slash path into a Windows path on drive Z: with the fixtures in "/f",
// "expired.cer" becomes "Z:\f\expired.cer".
std::string Fixture(const char* name)
{
    std::string path = std::string("Z:") + LAUNCHTEST_FIXTURES + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The process id keeps test runs at the same time apart. The result of CreateDirectoryA is
// ignored, so a folder left by an earlier run is used again.
std::string TempFolder(const char* what)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + what + "-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Binary mode matters here and in Bytes: text mode would translate line ends and change a
// certificate's bytes.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CertificateFiles, ServerNamesThatMayNameAFolderAndAnArgument)
{
    // The name becomes both a folder and a script argument. Windows drops dots and spaces at the
    // end of a folder name, ".." climbs out of the folder, and characters such as "&", "%" and the
    // quote have a meaning to the command interpreter.
    const struct {
        const char* name;
        bool usable;
    } rows[] = {
        {"vx1", true},
        {"vx1.example.com", true},
        {"Main Office_2-b", true},
        {"127.0.0.1", true},
        {"", false},
        {"..", false},
        {"a..b", false},
        {".hidden", false},
        {"dot.", false},
        {" lead", false},
        {"trail ", false},
        {"..\\evil", false},
        {"a/b", false},
        {"a&b", false},
        {"50%", false},
        {"q\"uote", false},
        {"semi;colon", false},
        {"x:y", false},
        {"caf\xe9", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(certfile::IsUsableServerName(row.name), row.usable);
    }
    // The limit is inclusive: 64 characters pass and 65 do not.
    EXPECT_TRUE(certfile::IsUsableServerName(std::string(64, 'a')));
    EXPECT_FALSE(certfile::IsUsableServerName(std::string(65, 'a')));
    // A separator is added only where the folder lacks one, so both spellings give the same path.
    EXPECT_EQ(certfile::JoinPath("C:\\data\\", "vx1"), "C:\\data\\vx1");
    EXPECT_EQ(certfile::JoinPath("C:\\data", "vx1"), "C:\\data\\vx1");
}

TEST(CertificateFiles, PemDerAndWhatIsNoCertificate)
{
    certfile::Certificate pem, der;
    std::string why;
    ASSERT_TRUE(certfile::ReadCertificate(Fixture("replaced.cer"), &pem, &why)) << why;
    EXPECT_EQ(pem.subject, "CN=127.0.0.1");
    EXPECT_TRUE(pem.timeValid);
    // Two hex digits for each of the 32 SHA-256 bytes and a colon between neighbours: 32 * 3 - 1 =
    // 95 characters.
    EXPECT_EQ(pem.fingerprint.size(), 32u * 3 - 1);
    const std::string folder = TempFolder("vxcertfile");
    // The decoded bytes of the PEM file are stored as a DER file; equal fingerprints show that
    // both forms lead to the same certificate.
    WriteBytes(folder + "\\der.cer", pem.der);
    ASSERT_TRUE(certfile::ReadCertificate(folder + "\\der.cer", &der, &why)) << why;
    EXPECT_EQ(der.fingerprint, pem.fingerprint);
    certfile::Certificate expired;
    ASSERT_TRUE(certfile::ReadCertificate(Fixture("expired.cer"), &expired, &why));
    EXPECT_FALSE(expired.timeValid);
    EXPECT_EQ(expired.validTo, "2020-02-01 00:00 UTC");
    // Every cut of the certificate is refused with a reason.
    for (size_t n = 0; n < pem.der.size(); n += 97) {
        SCOPED_TRACE(n);
        WriteBytes(folder + "\\cut.cer", pem.der.substr(0, n));
        certfile::Certificate cut;
        // Emptied each time, so that the reason for the previous cut cannot satisfy the check
        // below.
        why.clear();
        EXPECT_FALSE(certfile::ReadCertificate(folder + "\\cut.cer", &cut, &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(certfile::ReadCertificate(folder + "\\missing.cer", &der, &why));
    DWORD error = 0;
    // The target exists already, so this covers replacing a file; the next call covers a folder
    // that does not exist.
    ASSERT_TRUE(certfile::WriteFileAtomically(folder + "\\der.cer", "new", &error));
    EXPECT_EQ(Bytes(folder + "\\der.cer"), "new");
    EXPECT_FALSE(certfile::WriteFileAtomically(folder + "\\no\\such\\file", "x", &error));
    EXPECT_NE(error, 0u);
    DeleteFileA((folder + "\\der.cer").c_str());
    DeleteFileA((folder + "\\cut.cer").c_str());
    RemoveDirectoryA(folder.c_str());
}

// Runs the helper that lies beside the test program, with the given folder as its working
// directory, and waits for it to end. 999 means that it could not be started or its code not read,
// which differs from both codes in the table.
DWORD RunHelper(const std::string& arguments, const std::string& folder)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path = exe;
    path = path.substr(0, path.rfind('\\')) + "\\qvinstallcer.exe";
    // The program's path is quoted because no separate application name is passed; a space in it
    // would otherwise split it.
    std::string line = "\"" + path + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!qvtest::StartProcess("the certificate helper", nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                              nullptr, folder.c_str(), &si, &pi))
        return 999;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 999;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(CertificateFiles, TheInstallHelperExitsNonZeroOnAnyFailure)
{
    const std::string bin = TempFolder("vxinstall");
    const std::string source = TempFolder("vxinstall-src");
    // The helper is given a folder and looks there for this file name.
    CopyFileA(Fixture("replaced.cer").c_str(), (source + "\\Voxhaven.cer").c_str(), FALSE);
    WriteBytes(bin + "\\garbage.cer", "no certificate");
    const struct {
        // The "." in the arguments is the working directory, which RunHelper sets to bin, so the
        // certificate must land in bin\certdb. In the last row the source folder is bin itself,
        // which holds garbage.cer but no Voxhaven.cer.
        const char* what;
        std::string arguments;
        DWORD code;
    } rows[] = {
        {"a certificate", "\"vx1\" . \"" + source + "\"", 0},
        {"too few arguments", "\"vx1\" .", 1},
        {"an unusable name", "\"..\\vx1\" . \"" + source + "\"", 1},
        {"no certificate there", "\"vx1\" . \"" + bin + "\"", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(RunHelper(row.arguments, bin), row.code);
    }
    // Read after all rows have run, so it also shows that the later failures left the installed
    // certificate alone.
    certfile::Certificate installed, fixture;
    std::string why;
    ASSERT_TRUE(certfile::ReadCertificate(bin + "\\certdb\\vx1.cer", &installed, &why)) << why;
    ASSERT_TRUE(certfile::ReadCertificate(Fixture("replaced.cer"), &fixture, &why));
    EXPECT_EQ(installed.der, fixture.der);
    // RemoveDirectoryA removes only empty folders, so the files go first and certdb before bin.
    DeleteFileA((bin + "\\certdb\\vx1.cer").c_str());
    RemoveDirectoryA((bin + "\\certdb").c_str());
    DeleteFileA((bin + "\\garbage.cer").c_str());
    RemoveDirectoryA(bin.c_str());
    DeleteFileA((source + "\\Voxhaven.cer").c_str());
    RemoveDirectoryA(source.c_str());
}

TEST(CertificateFiles, QuestionsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    certfile::Certificate installed, fetched;
    std::string why;
    ASSERT_TRUE(certfile::ReadCertificate(Fixture("replaced.cer"), &installed, &why));
    ASSERT_TRUE(certfile::ReadCertificate(Fixture("replaced.cer"), &fetched, &why));
    // Both certificates come from the same file; a made-up fingerprint makes the two values in the
    // second box differ.
    fetched.fingerprint =
        "0F:1E:2D:3C:4B:5A:69:78:87:96:A5:B4:C3:D2:E1:F0:0F:1E:2D:3C:4B:5A:69:78:87:96:A5:B4:C3:D2:E1:F0";
    qvtest::DialogDriver driver;
    const char* shot = "certificate_first_use";
    // The handler holds shot by reference, so assigning it before the second question changes the
    // name of the next picture. It answers No to both.
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        EXPECT_FALSE(qvtest::SaveScreenshot(shot, hDlg).empty());
        return IDNO;
    });
    // A null installed certificate selects the first-use question; passing one selects the
    // question about a change.
    EXPECT_EQ(AskToInstallCertificate("Main Office", fetched, nullptr), IDNO);
    shot = "certificate_changed";
    EXPECT_EQ(AskToInstallCertificate("Main Office", fetched, &installed), IDNO);
}

}  // namespace
