// The application record: its defaults, the server record's fields both
// ways, the password placeholder, and the names a dialog's text holds.
#include <gtest/gtest.h>
#include <qvtest/sessionservices.h>

#include <cstring>

#include "qvobject.h"
#include "records/qvfield.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "samplerecord.h"

namespace {

QvAppRecord SampleRecord()
{
    return SampleAppRecord("Alpha", "alpha.vox");
}

// The name is the file's name without folder and extension: "C:\prog\Demo.ed" gives "Demo".
TEST(UserApp, DefaultsFromAPath)
{
    QvUserApp app(nullptr, "C:\\prog\\Demo.ed");
    EXPECT_STREQ(app.GetText(UA_NAME), "Demo");
    EXPECT_EQ(app.GetInt(UA_CUSTOMER), 1);
    EXPECT_EQ(app.GetInt(UA_ID), 0);
    EXPECT_EQ(app.GetInt(UA_VOLUME), 1);
    EXPECT_STREQ(app.GetText(UA_PASSWORD), kPasswordPlaceholder);
    EXPECT_STREQ(app.GetText(UA_PASSWORD_CONFIRM), kPasswordPlaceholder);
    EXPECT_STREQ(app.GetText(UA_EXPORTED), "No");
    // The placeholder has 18 characters and no digit, so a password made of digits, such as
    // "1234", can never equal it.
    EXPECT_EQ(std::strlen(kPasswordPlaceholder), 18u);
    for (const char* p = kPasswordPlaceholder; *p; ++p)
        EXPECT_FALSE(*p >= '0' && *p <= '9');
}

// Every field the server's record carries comes back as it went in; the
// lock time is the server link's and stays 0.
TEST(UserApp, AppRecordRoundTripKeepsEveryField)
{
    const QvAppRecord in = SampleRecord();
    QvUserApp app(nullptr, "");
    app.FromAppRecord(in);
    EXPECT_STREQ(app.GetText(UA_MONITOR_THRU_DIAL), "Yes");
    EXPECT_STREQ(app.GetText(UA_PASSWORD), kPasswordPlaceholder);
    QvAppRecord out;
    app.ToAppRecord(out);
    // The compare covers the whole structure, and the output record is not cleared beforehand, so
    // ToAppRecord has to fill all of it, not just the fields in use.
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

    // Each single field, set alone, lands at its own place.
    QvAppRecord zero;
    std::memset(&zero, 0, sizeof zero);
    zero.customerId = 1;
    const size_t kTextFields[] = {offsetof(QvAppRecord, description), offsetof(QvAppRecord, name),
                                  offsetof(QvAppRecord, spokenName), offsetof(QvAppRecord, verfFaxNumber),
                                  offsetof(QvAppRecord, verfContact), offsetof(QvAppRecord, expansionDigits),
                                  offsetof(QvAppRecord, lockingPc), offsetof(QvAppRecord, lockingUser),
                                  offsetof(QvAppRecord, runFilePath), offsetof(QvAppRecord, rllFilePath),
                                  offsetof(QvAppRecord, misaFilePath), offsetof(QvAppRecord, edFilePath)};
    // With a single field filled, a text that is dropped or written to another place shows as a
    // difference, and the trace gives the offset of the field at fault.
    for (size_t offset : kTextFields) {
        SCOPED_TRACE(offset);
        QvAppRecord one = zero;
        // Two bytes: the letter and its terminator.
        std::memcpy(reinterpret_cast<char*>(&one) + offset, "Z", 2);
        QvUserApp single(nullptr, "");
        single.FromAppRecord(one);
        QvAppRecord back;
        single.ToAppRecord(back);
        EXPECT_EQ(std::memcmp(&one, &back, sizeof one), 0);
    }
}

// The application gives this flag as text, "Yes" in the round trip above, while the record holds a
// number, so both values are sent through the conversion and back.
TEST(UserApp, MonitorThruDialKeepsTheServersValue)
{
    for (int value : {0, 1}) {
        SCOPED_TRACE(value);
        QvAppRecord in = SampleRecord();
        in.monitorThruDial = value;
        QvUserApp app(nullptr, "");
        app.FromAppRecord(in);
        QvAppRecord out;
        app.ToAppRecord(out);
        EXPECT_EQ(out.monitorThruDial, value);
    }
}

// Three states of one application, in order: untouched, with a new password applied, and with the
// password switched off. Each step builds on the fields the one before it left.
TEST(UserApp, PlaceholderKeepsTheStoredPassword)
{
    QvAppRecord in = SampleRecord();
    QvUserApp app(nullptr, "");
    app.FromAppRecord(in);
    // A password typed and confirmed replaces the stored bytes through the
    // password library; the placeholder keeps them.
    QvAppRecord out;
    app.ToAppRecord(out);
    EXPECT_EQ(std::memcmp(out.password, in.password, 8), 0);
    // Both fields get the same text, and ToAppRecord sees it after VerifyAndApply has accepted the
    // pair.
    QvFieldValue(UA_PASSWORD, &app).AssignText("1234");
    QvFieldValue(UA_PASSWORD_CONFIRM, &app).AssignText("1234");
    ASSERT_EQ(app.VerifyAndApply(), 1);
    app.ToAppRecord(out);
    unsigned char encrypted[8] = {};
    // The expected bytes come from the library itself, so the test holds no encrypted literal.
    ASSERT_EQ(QvEncryptString("1234", encrypted), 0);
    EXPECT_EQ(std::memcmp(out.password, encrypted, 8), 0);
    // Without the password flag the stored bytes stay whatever is typed.
    QvFieldValue(UA_PASSWORD_NEEDED, &app).AssignText("No");
    ASSERT_EQ(app.VerifyAndApply(), 1);
    app.ToAppRecord(out);
    // "1234" is still in the fields here, yet the first bytes come back: the application must keep
    // what FromAppRecord gave it apart from what was typed.
    EXPECT_EQ(std::memcmp(out.password, in.password, 8), 0);
}

TEST(UserApp, ListEntryGivesItsFields)
{
    QvAppListEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.customerId = 1;
    entry.applicationId = 2001;
    std::strcpy(entry.name, "Beta");
    std::strcpy(entry.description, "Desc");
    std::strcpy(entry.lockingUser, "7002");
    // In the order of struct tm: 5 seconds, 4 minutes, 3 hours, day 2, month 1 counted from 0
    // (February), year 126 after 1900 (2026), weekday 3 (Wednesday). The text takes the weekday as
    // given and does not work it out from the date.
    entry.lockingTime = {5, 4, 3, 2, 1, 126, 3, 0, 0};
    entry.volumeId = 2;
    entry.reserved = 9;
    QvUserApp app(entry);
    EXPECT_EQ(app.GetInt(UA_ID), 2001);
    EXPECT_STREQ(app.GetText(UA_NAME), "Beta");
    EXPECT_STREQ(app.GetText(UA_LOCKING_USER), "7002");
    EXPECT_STREQ(app.GetText(UA_LOCKING_TIME), "Wed Feb  2 03:04:05 2026\n");
    EXPECT_EQ(app.GetInt(UA_VOLUME), 2);
    // The entry's reserved number is what the application gives as its modification field.
    EXPECT_EQ(app.GetInt(UA_MODIFICATION), 9);
    // A name that fills its field without a terminator is cut, not overrun.
    std::memset(entry.name, 'N', sizeof entry.name);
    entry.lockingTime.tm_mon = 99;
    QvUserApp full(entry);
    EXPECT_EQ(full.GetText(UA_NAME).GetLength(), 61);
    EXPECT_STREQ(full.GetText(UA_LOCKING_TIME), "Wed ???  2 03:04:05 2026\n");
}

// Both limits, 1000 and 49999, belong to the range; each is tested with its neighbour outside, so
// a shift by one at either end fails.
TEST(UserApp, ApplicationIdRange)
{
    EXPECT_FALSE(IsValidApplicationID(999));
    EXPECT_TRUE(IsValidApplicationID(1000));
    EXPECT_TRUE(IsValidApplicationID(49999));
    EXPECT_FALSE(IsValidApplicationID(50000));
}

// Blanks around a name are dropped, and a text of blanks gives no name. In the fifth row the
// unquoted "two" between two quoted names counts as well, and in the last row a missing closing
// quote lets the name run to the end.
TEST(ApplicationNames, QuotedAndPlainTexts)
{
    struct Row {
        const char* text;
        std::vector<std::string> names;
    } rows[] = {
        {"\"alpha\" \"Beta\"", {"alpha", "Beta"}},
        {"  Gamma  ", {"Gamma"}},
        {"   ", {}},
        {"", {}},
        {"\"one\"two\" three \"", {"one", "two", "three"}},
        {"\"open end", {"open end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QvObArray names;
        QvWinApp::ParseApplicationNames(row.text, names);
        std::vector<std::string> got;
        for (int i = 0; i < names.GetSize(); ++i) {
            // The array holds plain object pointers, and the applications made by the parser are
            // the caller's to delete. The name is copied into a string first, because its text
            // belongs to the application.
            auto* pApp = static_cast<QvUserApp*>(names.GetAt(i));
            got.push_back(static_cast<const char*>(pApp->GetText(UA_NAME)));
            delete pApp;
        }
        EXPECT_EQ(got, row.names);
    }
}

}  // namespace
