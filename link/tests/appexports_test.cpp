// The exports on applications: offline answers, and online the answers for
// an application that is not open.
#include <cstring>
#include <string>

#include "linklog.h"
#include "linktest.h"
#include "qvlink.h"

namespace {

using AppExportsTest = LogFolderTest;

// The request also carries a customer and a volume, which must not show up in the answer: offline,
// id and name are all that the record takes over.
TEST_F(AppExportsTest, OfflineOpenClearsTheRecordAndKeepsTheIdAndName)
{
    GoOffline();
    QvAppRequest request{};
    request.customerId = 1;
    request.applicationId = 4711;
    std::strcpy(request.name, "Demo");
    request.volumeId = 3;
    QvAppRecord record;
    // A pattern other than zero, so that a byte the call fails to clear shows in the comparison.
    std::memset(&record, 0xCC, sizeof(record));
    EXPECT_EQ(QvFileOpen(&request, &record), QV_OK);
    QvAppRecord expected;
    // memset also zeroes padding bytes, which memcmp compares along with the fields.
    std::memset(&expected, 0, sizeof(expected));
    expected.applicationId = 4711;
    std::strcpy(expected.name, "Demo");
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof(record)), 0);
}

TEST_F(AppExportsTest, OfflineOpenCutsANameThatFillsTheRequest)
{
    GoOffline();
    QvAppRequest request;
    // Fills the numbers as well as the name, and leaves the name without a terminator, so the copy
    // has to stop by width: 60 characters, then its own terminator.
    std::memset(&request, 'n', sizeof(request));
    QvAppRecord record;
    EXPECT_EQ(QvFileOpen(&request, &record), QV_OK);
    EXPECT_EQ(std::string(record.name), std::string(60, 'n'));
    // The four bytes must be zero although the request holds nothing but 'n'.
    EXPECT_EQ(std::memcmp(&record.spokenNameRecorded, "\0\0\0\0", 4), 0);
}

// Nothing is open: the calls on an open application answer 48, or 0 with
// nothing written; offline every one answers 0.
TEST_F(AppExportsTest, CallsOnAnApplicationThatIsNotOpen)
{
    // Both arrays end with an entry of zeros.
    QvImportEntry imports[] = {{1, 301, 0}, {0, 0, 0}};
    QvResPermEntry permissions[] = {{1, 4711, 0, 9, 1}, {0, 0, 0, 0, 0}};
    // The record holds what QvRegisterArray returns for the arrays, which is given back with
    // QvReleaseArray at the end.
    QvAppListRecord list{1, 4711, QvRegisterArray(imports), QvRegisterArray(permissions)};
    QvAppRecord record{};
    record.customerId = 1;
    record.applicationId = 4711;
    const QvAppRecord before = record;
    // Lambdas without captures convert to one function pointer type, so exports with different
    // parameters share a table. Each picks the arguments it needs.
    const struct {
        const char* name;
        int (*call)(QvAppListRecord*, QvResPermEntry*, QvAppRecord*);
        int online;
    } kCases[] = {
        {"QvFileClose", [](QvAppListRecord*, QvResPermEntry*, QvAppRecord*) { return QvFileClose(1, 4711); }, 48},
        {"QvFileImport", [](QvAppListRecord* l, QvResPermEntry*, QvAppRecord*) { return QvFileImport(l); }, 48},
        {"QvGetDataFromFS", [](QvAppListRecord* l, QvResPermEntry*, QvAppRecord*) { return QvGetDataFromFS(l); }, 0},
        {"QvResPermUsed",
         [](QvAppListRecord* l, QvResPermEntry*, QvAppRecord*) { return QvResPermUsed(1, 4711, l); }, 48},
        {"QvGetResPermDataFromFS",
         [](QvAppListRecord*, QvResPermEntry* p, QvAppRecord*) { return QvGetResPermDataFromFS(1, 4711, p); }, 0},
        {"QvFileProperties", [](QvAppListRecord*, QvResPermEntry*, QvAppRecord* r) { return QvFileProperties(r); },
         48},
    };
    // Runs the table online first, then offline, where the expected answer is 0 whatever the
    // online column says.
    for (bool offline : {false, true}) {
        if (offline)
            GoOffline();
        else
            GoOnline();
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (offline ? " offline" : " online"));
            EXPECT_EQ(c.call(&list, permissions, &record), offline ? 0 : c.online);
            // Checked after each call, so a change to the record is reported under the name of the
            // export that made it.
            EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
        }
    }
    QvReleaseArray(list.imports);
    QvReleaseArray(list.permissions);
}

}  // namespace
