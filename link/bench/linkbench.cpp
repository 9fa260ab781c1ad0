// Loopback figures of the server link: a session's start and end, the
// import of a 60-second recording and a 10-page fax (conversion and send), the
// open and close of an application whose design file is 2 MB, the copy of 100
// voice and 100 fax items between two open applications; then, with 10, 200,
// 2,000 and 4,000 applications on the server in turn, the application list at
// page sizes 100 and 1,000 and the open, complete save, export and close of
// one with a 2 MB design file and a 200 KB run file, with a table of their
// medians at the end.
// Runs against the server CTest starts for it, only when QV_BENCH=1
// (QV_BENCH=1 ctest -R link_bench -V).
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <qbxcd/qbxcd.h>

#include "application.h"
#include "appprofile.h"
#include "caos.h"
#include "ldapclient.h"
#include "mediafiles.h"
#include "qvlink.h"
#include "qvregkey.h"
#include "session.h"
#include "testserver.h"

namespace {

// The registry subkey that Mapping writes and the server name that the sessions are started with;
// the two must agree for a session to find its settings.
const char kServer[] = "linkbench";
const int kCustomer = 9;
// The server starts with the first size (the fixture) and grows to each.
const int kSizes[] = {10, 200, 2000, 4000};

// Performance counter ticks divided by the ticks in a second: at a frequency of 10,000,000, a
// difference of 25,000 ticks is 0.0025 s. Both operands are made double first, since an integer
// division would drop the fraction.
double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// Writes the connection settings of the test server under kServer in the registry. It runs before
// a session is started, and again whenever the page size is to change, since that is the one value
// that differs between calls.
void Mapping(const qvserver_test::TestServer& s, DWORD pageSize)
{
    HKEY key;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                    (std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + kServer).c_str(), 0, nullptr,
                    0, KEY_WRITE, nullptr, &key, nullptr);
    auto str = [&](const char* name, const std::string& v) {
        // The size of a REG_SZ value counts its terminator, hence the + 1.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
    };
    auto num = [&](const char* name, DWORD v) {
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    };
    str("LdapUri", "ldap://127.0.0.1:" + std::to_string(s.LdapPort()) + "/");
    num("DaemonPort", static_cast<DWORD>(std::atoi(s.Setting("filestore_port").c_str())));
    str("Suffix", s.Setting("suffix"));
    str("ReaderDn", s.Setting("reader_dn"));
    // The password itself stays out of the registry; only the path of its file is written, in the
    // form that Windows calls accept.
    str("ReaderPasswordFile", qvserver_test::TestServer::WindowsPath(s.Setting("reader_password_file")));
    num("PageSize", pageSize);
    RegCloseKey(key);
}

// Starts a session for the measurements that use the server's own context id. Zero means that it
// started, and the caller then ends it with QvTermFlowsmith.
int Start(const std::string& context)
{
    return QvInitFlowsmith(0, kCustomer, 0, "", kServer, 0, "7001", 0, 0, context.c_str(), "2", 636, 0);
}

// A program folder of the process's own, which "ProgDir" names while it is
// measured; the session's files in it are removed before it is dropped.
std::string UseProgramFolder(const char* prefix)
{
    // The process id keeps two runs from sharing a folder: prefix "qvlinkbench" in process 1234
    // gives a folder "qvlinkbench1234" under the temporary path. The closing backslash lets
    // callers append a file name directly. Callers set the folder up before they start their
    // session.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, folder.c_str(),
                    static_cast<DWORD>(folder.size() + 1));
    return folder;
}

// RemoveDirectoryA removes only an empty folder, so callers end the session and delete their files
// in it before they come here.
void DropProgramFolder(const std::string& folder)
{
    RemoveDirectoryA(folder.c_str());
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir");
}

// A session whose user holds locks in the mailbox's name.
int StartAsOwner()
{
    // The same call as in Start, but for another user and with a fixed context text in place of
    // the server's secret.
    return QvInitFlowsmith(0, kCustomer, 0, "", kServer, 0, "7101", 0, 0, "link-open-7101", "2", 636, 0);
}

QvAppRequest Request(int32_t applicationId, const char* name)
{
    // Zeroing first leaves every field not set below at zero and terminates the name. The copy has
    // no bound, so a name must be shorter than its array; the short "Bench <n>" names are.
    QvAppRequest request = {};
    request.customerId = kCustomer;
    request.applicationId = applicationId;
    std::strcpy(request.name, name);
    request.volumeId = 1;
    return request;
}

// A 60-second recording and a 10-page fax converted and sent as records, as
// an import does; each step timed on its own.
int Imports()
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string wav = std::string(folder) + "linkbench.wav", tiff = std::string(folder) + "linkbench.tif";
    const std::string block = std::string(folder) + "linkbench.blk";
    // 8,000 samples a second for 60 seconds makes 480,000 samples.
    std::ofstream(wav, std::ios::binary) << mediafiles::WavPcm16(mediafiles::Sine(60 * 8000, 3000));
    // Fax pages of about 40 KB each, the size of a page of text.
    std::vector<mediafiles::TiffPage> pages(10, mediafiles::FaxPage(2200));
    // Each page is filled with a letter of its own, 'a' for the first to 'j' for the tenth, so no
    // two pages hold the same data.
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i].strips = {std::string(40000, static_cast<char>('a' + i))};
    std::ofstream(tiff, std::ios::binary) << mediafiles::Tiff(pages);
    // The server takes an application's records only from its lock holder.
    QvAppProfileRec profile;
    // Open takes the lock that the sends below depend on. The session is not started here: main
    // does that before the call and ends it afterwards.
    std::string current, next;
    if (QvApplication::Open(&profile, kCustomer, 10001, 1, &current, &next, "127.0.0.1", "designer") != QV_OK) {
        std::fprintf(stderr, "linkbench: the imports' application cannot be locked\n");
        return 1;
    }
    int failed = 0;
    // Three rounds show how far the figures scatter. The converted file has the same path for both
    // imports, so each send has to follow its own conversion before the next one replaces the
    // file.
    for (int round = 0; round < 3 && failed == 0; ++round) {
        const struct {
            const char* what;
            bool fax;
            int32_t mediaType, id;
        } kImports[] = {{"60-second WAV", false, 14, 12}, {"10-page TIFF", true, 15, 10012}};
        // The two media take different converters and record numbers: the fax record lies 10,000
        // above the voice record, the same spacing that CopyItems uses.
        for (const auto& im : kImports) {
            LARGE_INTEGER t0 = Now();
            int rc = im.fax ? QBxcdTiff2Faxblk(tiff.c_str(), block.c_str(), QBXCD_BLOCK_VERSION)
                            : QBxcdWavToVoiceblk(wav.c_str(), block.c_str(), QBXCD_ENCODING_MULAW, -18.0,
                                                 QBXCD_BLOCK_VERSION);
            // Taken before the result is looked at, so that conversion and send are separate
            // intervals that share this one reading.
            LARGE_INTEGER t1 = Now();
            if (rc == 0)
                rc = CAOS::GetInstance()->SendMMFSRecord(block.c_str(), "\\mmfs\\c9\\a10001\\v50100",
                                                         im.mediaType, im.id);
            LARGE_INTEGER t2 = Now();
            // The break leaves only the inner loop; the failed flag is what ends the rounds.
            // Neither returns, so the lock and the temporary files are still cleared up below.
            if (rc != 0) {
                std::fprintf(stderr, "linkbench: the %s import gave %d\n", im.what, rc);
                failed = 1;
                break;
            }
            std::printf("linkbench: %s: conversion %.3f s, send %.3f s\n", im.what, Seconds(t0, t1),
                        Seconds(t1, t2));
        }
    }
    // Reached after a failed import as well, because the application would otherwise stay locked.
    // A close that fails makes the whole step fail.
    if (QvApplication::Close(&profile, kCustomer, 10001) != QV_OK)
        failed = 1;
    DeleteFileA(wav.c_str());
    DeleteFileA(tiff.c_str());
    DeleteFileA(block.c_str());
    return failed;
}

// Opens and closes the first application, whose stored design file is made
// 2 MB, with a program folder of its own.
int OpenAndClose(const qvserver_test::TestServer& server)
{
    const std::string store = qvserver_test::TestServer::WindowsPath(server.Setting("store"));
    {
        // The file is written straight into the server's store, in an inner block so that the
        // stream is flushed and closed before a session asks for it. A line is 1,023 characters
        // and a newline, and 2,048 such lines make 2,097,152 bytes, the size checked after each
        // open.
        std::ofstream design(store + "\\apps\\c9\\a10001\\v50100\\app.ed", std::ios::binary | std::ios::trunc);
        std::string line(1023, 'x');
        line += '\n';
        for (int i = 0; i < 2048; ++i)
            design << line;
    }
    const std::string folder = UseProgramFolder("qvlinkbench");
    int result = StartAsOwner();
    const QvAppRequest request = Request(10001, "Bench 1");
    // A session that did not start leaves result nonzero, so no round runs and control falls
    // through to the clean-up.
    for (int round = 0; result == 0 && round < 5; ++round) {
        QvAppRecord record;
        LARGE_INTEGER t0 = Now();
        result = QvFileOpen(&request, &record);
        LARGE_INTEGER t1 = Now();
        WIN32_FILE_ATTRIBUTE_DATA fetched = {};
        // A quick open that fetched only part of the file would give a meaningless figure, so the
        // local copy must exist and have its full size. It is named after the application, with
        // the extension .ED.
        if (result == 0 && (!GetFileAttributesExA((folder + "Bench 1.ED").c_str(), GetFileExInfoStandard, &fetched) ||
                            fetched.nFileSizeLow != 2048u * 1024u)) {
            std::fprintf(stderr, "linkbench: the design file was not fetched whole\n");
            result = 1;
        }
        // The close is tried only after a good open; -1 marks it as not run in the message.
        int closed = result == 0 ? QvFileClose(kCustomer, 10001) : -1;
        LARGE_INTEGER t2 = Now();
        if (result != 0 || closed != 0) {
            std::fprintf(stderr, "linkbench: open gave %d, close %d\n", result, closed);
            result = 1;
            break;
        }
        // The close's unlock asks the server to clean up after deleted
        // applications, which walks all 2,000 of them.
        std::printf("linkbench: open of a 2 MB design file %.3f s; close %.3f s\n", Seconds(t0, t1), Seconds(t1, t2));
    }
    // The session ends before its files are deleted, and the folder goes last because it has to be
    // empty.
    QvTermFlowsmith();
    DeleteFileA((folder + "Bench 1.ED").c_str());
    DropProgramFolder(folder);
    return result;
}

// Copies 100 voice items and then 100 fax items (two records each) from one
// open application into another, as the designer's paste does; each item's
// record holds a 5-second recording.
int CopyItems()
{
    const std::string folder = UseProgramFolder("qvlinkcopy");
    const std::string wav = folder + "item.wav", block = folder + "item.blk";
    std::ofstream(wav, std::ios::binary) << mediafiles::WavPcm16(mediafiles::Sine(5 * 8000, 3000));
    // One conversion serves the whole test: the same block file is sent for every record, so the
    // copies are all of equal size.
    int result = QBxcdWavToVoiceblk(wav.c_str(), block.c_str(), QBXCD_ENCODING_MULAW, -18.0, QBXCD_BLOCK_VERSION);
    if (result == 0)
        result = StartAsOwner();
    // QvFileOpen fills these in. The source's misaFilePath then tells where its records are to be
    // sent.
    QvAppRecord source = {}, target = {};
    const struct {
        int32_t id;
        const char* name;
        QvAppRecord* record;
    } kApps[] = {{10002, "Bench 2", &source}, {10003, "Bench 3", &target}};
    // Counts the applications that were opened, in table order. Since a failure stops further
    // opens, the first "opened" rows are exactly those that need closing at the end.
    int opened = 0;
    for (const auto& app : kApps) {
        const QvAppRequest request = Request(app.id, app.name);
        if (result == 0 && (result = QvFileOpen(&request, app.record)) == 0)
            ++opened;
    }
    // Three records are sent for each item number: item 7 gets records 7, 10007 and 20007, the
    // middle one with media type 15 and the others with 14. That makes 300 sends, which are not
    // timed. The innermost test of result stops the remaining offsets of an item once a send
    // fails.
    const int kItems = 100;
    for (int16_t id = 1; result == 0 && id <= kItems; ++id)
        for (int32_t offset : {0, 10000, 20000})
            if (result == 0)
                result = CAOS::GetInstance()->SendMMFSRecord(block.c_str(), source.misaFilePath,
                                                             offset == 10000 ? 15 : 14, id + offset);
    // Each round pastes to item numbers that the target has not yet been given for that medium:
    // item 1 goes to 1, 101 and 201, and item 100 ends at 300. No copy therefore lands on an
    // earlier one.
    for (int round = 0; result == 0 && round < 3; ++round) {
        for (int16_t media : {int16_t{14}, int16_t{15}}) {
            LARGE_INTEGER t0 = Now();
            for (int16_t id = 1; result == 0 && id <= kItems; ++id) {
                QvItemRecord from = {}, to = {};
                from.itemId = id;
                from.mediaType = media;
                to.itemId = static_cast<int16_t>(round * kItems + id);
                to.mediaType = media;
                result = QvCutCopyPasteItem(0, kCustomer, 10002, &from, kCustomer, 10003, &to);
            }
            // The clock spans the whole batch and not each copy, which keeps the timer calls out
            // of the figure; 0.5 s for 100 items prints as 5.0 ms an item.
            const double s = Seconds(t0, Now());
            // The break ends the loop over the media, and the nonzero result then ends the rounds,
            // so a partly copied batch prints no figure.
            if (result != 0) {
                std::fprintf(stderr, "linkbench: a copy gave %d\n", result);
                break;
            }
            std::printf("linkbench: %d %s items copied between two applications in %.3f s (%.1f ms an item)\n", kItems,
                        media == 14 ? "voice" : "fax", s, 1000.0 * s / kItems);
        }
    }
    // Runs after failures too, closing just those applications that were opened while the session
    // is still there to do it.
    for (int i = 0; i < opened; ++i)
        QvFileClose(kCustomer, kApps[i].id);
    QvTermFlowsmith();
    DeleteFileA(wav.c_str());
    DeleteFileA(block.c_str());
    for (const auto& app : kApps)
        DeleteFileA((folder + app.name + ".ED").c_str());
    DropProgramFolder(folder);
    return result;
}

// Creates the file or replaces its contents, in blocks of 1,024 bytes with the last one cut to
// fit: a size of 1,500 is written as 1,024 and then 476 bytes. The stream closes on return, so the
// save that follows finds the data complete.
void WriteBytes(const std::string& path, size_t size, char fill)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line(1023, fill);
    line += '\n';
    for (size_t written = 0; written < size; written += line.size())
        out << line.substr(0, size - written < line.size() ? size - written : line.size());
}

// The seconds of each step for one number of applications. SaveRounds adds to all four together at
// the end of a good round, so they keep the same length and the same index means the same round.
struct Timings {
    std::vector<double> open, save, exported, close;
};

// Takes a copy, so sorting leaves the caller's order of rounds alone. Five values give the third
// smallest; an even number gives the upper of the middle two, and an empty vector gives 0.0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Opens the second application, saves it complete (design and run file),
// exports it (the run file again, as the library) and closes it, five times.
int SaveRounds(Timings* timings)
{
    // Sets up its own folder and session, so main must have ended any other session before the
    // call.
    const std::string folder = UseProgramFolder("qvlinkbench");
    int result = StartAsOwner();
    const QvAppRequest request = Request(10002, "Bench 2");
    for (int round = 0; result == 0 && round < 5; ++round) {
        QvAppRecord record;
        // The readings bracket the calls to the library only. Writing the three files falls
        // between t1 and t2, an interval that is not reported.
        LARGE_INTEGER t0 = Now();
        int opened = QvFileOpen(&request, &record);
        LARGE_INTEGER t1 = Now();
        // The designer writes its files before it saves.
        WriteBytes(folder + "Bench 2.ED", 2048u * 1024u, 'e');
        // The run file goes with the complete save and the library with the export; both are 200
        // KB, so the two steps can be compared.
        WriteBytes(folder + "Bench 2.RUN", 200u * 1024u, 'r');
        WriteBytes(folder + "Bench 2.RLL", 200u * 1024u, 'l');
        LARGE_INTEGER t2 = Now();
        // Save, export and close each run only if the step before succeeded; otherwise they stand
        // as -1 in the message. Save and export are the same call and differ in their fourth
        // argument, 11 or 12.
        int saved = opened == 0 ? QvFileSave(kCustomer, 10002, 1, 11, &record) : -1;
        LARGE_INTEGER t3 = Now();
        int exported = saved == 0 ? QvFileSave(kCustomer, 10002, 1, 12, &record) : -1;
        LARGE_INTEGER t4 = Now();
        int closed = exported == 0 ? QvFileClose(kCustomer, 10002) : -1;
        LARGE_INTEGER t5 = Now();
        if (opened != 0 || saved != 0 || exported != 0 || closed != 0) {
            std::fprintf(stderr, "linkbench: open gave %d, save %d, export %d, close %d\n", opened, saved, exported,
                         closed);
            result = 1;
            break;
        }
        std::printf("linkbench: 2 MB design, 200 KB run file: open %.3f s; complete save %.3f s; export %.3f s; "
                    "close %.3f s\n",
                    Seconds(t0, t1), Seconds(t2, t3), Seconds(t3, t4), Seconds(t4, t5));
        // Only a round in which all four calls succeeded is recorded, so the medians hold no time
        // of a failed step.
        timings->open.push_back(Seconds(t0, t1));
        timings->save.push_back(Seconds(t2, t3));
        timings->exported.push_back(Seconds(t3, t4));
        timings->close.push_back(Seconds(t4, t5));
    }
    QvTermFlowsmith();
    for (const char* extension : {".ED", ".RUN", ".RLL"})
        DeleteFileA((folder + "Bench 2" + extension).c_str());
    DropProgramFolder(folder);
    return result;
}

// Saved applications "Bench <n>" of the benchmark's customer up to count, made
// as the fixtures make them, written by the directory's writer.
int Grow(const qvserver_test::TestServer& server, int from, int count)
{
    // Writes to the directory directly, not through the library, which leaves the library's own
    // save path out of the setup. It needs no session, only the writer's credentials from the
    // server's settings.
    qvserver_test::LdapClient writer(server.Setting("ldap_host"), server.LdapPort());
    if (writer.Bind(server.Setting("writer_dn"), server.Secret("writer_password_file")) != LDAP_SUCCESS)
        return 1;
    const std::string suffix = server.Setting("suffix");
    // Numbering continues after those present: growing from 10 to 200 adds "Bench 11" to "Bench
    // 200" with ids 10011 to 10200. When from equals count, as on the first call, nothing is
    // added.
    for (int n = from + 1; n <= count; ++n) {
        const std::string a = std::to_string(10000 + n), c = std::to_string(kCustomer), name = "Bench " + std::to_string(n);
        const std::string folder = "\\apps\\c" + c + "\\a" + a + "\\v50100";
        // An application is two entries that share its id, customer, name and version: this one
        // and the profile below. The paths in both are built from the same folder text, so they
        // stay consistent.
        qvserver_test::Entry app = {{"objectClass", {"APPLICATION"}}, {"appid", {a}}, {"customerid", {c}},
                                    {"appname", {name}}, {"volumeid", {"1"}}, {"appvernum", {"50100"}},
                                    {"currentedfilepath", {folder + "\\app.ed"}}};
        qvserver_test::Entry profile = {{"objectClass", {"APPPROFILE"}}, {"appprofid", {a}}, {"customerid", {c}},
                                        {"appvernum", {"50100"}}, {"appname", {name}}, {"volumeid", {"1"}},
                                        {"runfilepath", {folder + "\\app.run"}}, {"rllfilepath", {folder + "\\app.rll"}},
                                        {"misafilepath", {"\\mmfs\\c" + c + "\\a" + a + "\\v50100"}},
                                        {"visible", {"1"}}, {"lockingdatetime", {"-1"}}, {"apppreviousvernum", {"65535"}},
                                        {"modnum", {"0"}}};
        for (const char* flag : {"appmediatype", "importable", "compiledok", "spokennamerecorded", "verffaxnummodifiable",
                                 "updatepsswdneeded", "mntadnthrudial", "comfprmtmodifiable"})
            profile[flag] = {"0"};
        // The profile is added only once the application entry is in. If the first add fails, its
        // code is carried over, so the one test below covers both.
        const ULONG rc = writer.Add("appid=" + a + "+customerid=" + c + "," + suffix, app);
        const ULONG prc = rc == LDAP_SUCCESS ? writer.Add("appprofid=" + a + "+customerid=" + c + "+appvernum=50100," + suffix, profile) : rc;
        if (prc != LDAP_SUCCESS) {
            std::fprintf(stderr, "linkbench: application %s cannot be added (%lu)\n", a.c_str(), static_cast<unsigned long>(prc));
            return 1;
        }
    }
    return 0;
}

// Measures the application list once for each page size. A new session is started every time,
// after Mapping has stored the size that it is to use.
int ListRounds(const qvserver_test::TestServer& server, const std::string& context, int applications)
{
    for (DWORD pageSize : {100u, 1000u}) {
        Mapping(server, pageSize);
        if (Start(context) != 0)
            return 1;
        QvAppListEntry* apps = nullptr;
        LARGE_INTEGER t0 = Now();
        int result = QvFilesToDisplay(&apps, 1, kCustomer, 0);
        double s = Seconds(t0, Now());
        int count = 0;
        // The array ends with an entry whose customer and application ids are both zero; one zero
        // id alone does not end it. A null array counts as empty.
        for (const QvAppListEntry* e = apps; e && (e->customerId != 0 || e->applicationId != 0); ++e)
            ++count;
        // The library allocated the list, so the library frees it, after the counting and before
        // the session ends.
        QvFreeAllocatedMemory(apps);
        QvTermFlowsmith();
        // Comparing the count with the number known to be on the server catches a list cut short
        // at a page boundary, which would otherwise look fast. The session has already been ended,
        // so returning here leaves none open.
        if (result != 0 || count != applications) {
            std::fprintf(stderr, "linkbench: the list gave %d with %d applications\n", result, count);
            return 1;
        }
        std::printf("linkbench: page size %lu: %d applications in %.3f s\n", static_cast<unsigned long>(pageSize), count,
                    s);
    }
    // Puts back the page size of 100, so that the open and save rounds that follow run with the
    // same setting at every number of applications.
    Mapping(server, 100);
    return 0;
}

}  // namespace

int main()
{
    // Without the variable the program reports success and measures nothing, so an ordinary test
    // run passes quickly.
    const char* bench = std::getenv("QV_BENCH");
    if (!bench || std::string(bench) != "1") {
        std::printf("linkbench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    qvserver_test::TestServer server;
    if (!server.Ok()) {
        std::fprintf(stderr, "linkbench: %s\n", server.Error().c_str());
        return 1;
    }
    const std::string context = server.Secret("context_id_file");
    Mapping(server, 100);
    // A multithreaded apartment has no window, which would start Wine's
    // desktop process and hold CTest until the server stops.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    // Five bare sessions with no work in them. The middle interval is the clean-up request alone,
    // to be set against the end, which makes that request again.
    for (int round = 0; round < 5; ++round) {
        LARGE_INTEGER t0 = Now();
        int started = Start(context);
        LARGE_INTEGER t1 = Now();
        // The end's one server request, timed on its own.
        CAOS::GetInstance()->CleanUpDeleted();
        LARGE_INTEGER t2 = Now();
        QvTermFlowsmith();
        LARGE_INTEGER t3 = Now();
        // Tested after the session's end and the last reading, so a failed start still goes
        // through QvTermFlowsmith before the program gives up.
        if (started != 0) {
            std::fprintf(stderr, "linkbench: the session does not start (%d)\n", started);
            return 1;
        }
        std::printf("linkbench: start %.3f s; the clean-up request alone %.3f s; end %.3f s\n", Seconds(t0, t1),
                    Seconds(t1, t2), Seconds(t2, t3));
    }

    // Imports works inside a session started here, while OpenAndClose and CopyItems each start
    // their own. This one must therefore be ended before they are called.
    if (Start(context) != 0 || Imports() != 0)
        return 1;
    QvTermFlowsmith();

    Mapping(server, 100);
    if (OpenAndClose(server) != 0 || CopyItems() != 0)
        return 1;

    // One set of timings for each entry of kSizes, at the same index; the table at the end relies
    // on that pairing.
    Timings at[sizeof kSizes / sizeof kSizes[0]];
    // The fixture already holds this many, so the first pass adds nothing and measures the
    // starting state that later sizes are compared with.
    int size = kSizes[0];
    for (std::size_t i = 0; i < sizeof kSizes / sizeof kSizes[0]; ++i) {
        LARGE_INTEGER t0 = Now();
        if (Grow(server, size, kSizes[i]) != 0)
            return 1;
        if (kSizes[i] != size)
            std::printf("linkbench: %d applications added in %.1f s\n", kSizes[i] - size, Seconds(t0, Now()));
        // Updated before the measurements, because ListRounds takes it as the exact number of
        // applications that the list must return.
        size = kSizes[i];
        std::printf("linkbench: with %d applications on the server\n", size);
        // Any failure ends the program here, so the table below is printed only when every size
        // has its five rounds.
        if (ListRounds(server, context, size) != 0 || SaveRounds(&at[i]) != 0)
            return 1;
    }
    std::printf("linkbench: medians of five rounds (s), and each against its figure at %d applications:\n", kSizes[0]);
    std::printf("linkbench: %12s %14s %14s %14s %14s\n", "applications", "open", "complete save", "export", "close");
    for (std::size_t i = 0; i < sizeof kSizes / sizeof kSizes[0]; ++i) {
        // The figure in brackets is the median divided by that of the first size, so the first row
        // reads 1.00x throughout. An open of 0.030 s against 0.020 s at the smallest size prints
        // as 1.50x.
        const double o = Median(at[i].open), s = Median(at[i].save), e = Median(at[i].exported), c = Median(at[i].close);
        std::printf("linkbench: %12d %7.3f (%4.2fx) %7.3f (%4.2fx) %7.3f (%4.2fx) %7.3f (%4.2fx)\n", kSizes[i], o,
                    o / Median(at[0].open), s, s / Median(at[0].save), e, e / Median(at[0].exported), c,
                    c / Median(at[0].close));
    }
    CoUninitialize();
    return 0;
}
