// QvEncryptString: the password library's form, online and offline, and the
// result codes of its failures.
#include <qbss/qbssseam.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "linklog.h"
#include "linktest.h"
#include "qvlink.h"

namespace {

using Bytes = std::array<unsigned char, 8>;

// Returns the 8 bytes made for the text. A failed call is reported but does not stop the test, and
// the buffer starts as zeros, so the result is defined either way.
Bytes Encrypt(const char* text)
{
    Bytes out{};
    EXPECT_EQ(QvEncryptString(text, out.data()), QV_OK) << text;
    return out;
}

using EncryptTest = LinkTest;
using EncryptLogTest = LogFolderTest;

TEST_F(EncryptTest, OnlineGivesThePasswordLibrarysFormOfEachText)
{
    std::set<Bytes> seen;
    for (const char* text : {"", "0", "1234", "12345678", "telset", "a password longer than eight"}) {
        SCOPED_TRACE(text);
        Bytes form = Encrypt(text);
        // The same text must give the same form each time. A form that varied between calls could
        // not be compared with a stored one.
        EXPECT_EQ(Encrypt(text), form);
        Bytes direct{};
        ASSERT_EQ(QBss_PwdEncrypt(text, direct.data()), QBSS_OK);
        EXPECT_EQ(form, direct) << "the link adds no algorithm of its own";
        EXPECT_TRUE(seen.insert(form).second) << "two texts gave the same form";
        // The text's first eight bytes, zero-filled after a shorter one.
        char plain[8] = {};
        std::memcpy(plain, text, std::min(std::strlen(text), sizeof(plain)));
        EXPECT_NE(std::memcmp(form.data(), plain, 8), 0);
    }
}

// Offline the form is made all the same: callers store it or print it into
// generated source, so an untouched buffer reported as success would be used.
TEST_F(EncryptTest, OfflineEncryptsAsOnline)
{
    Bytes online = Encrypt("telset");
    GoOffline();
    Bytes offline;
    // The fill makes a call that reports success without writing visible: the bytes would still be
    // 0xCC and differ from the online form.
    offline.fill(0xCC);
    EXPECT_EQ(QvEncryptString("telset", offline.data()), QV_OK);
    EXPECT_EQ(offline, online);
}

// The generator prints the form with "%.18e"; reading that text back gives
// the same 8 bytes.
TEST_F(EncryptTest, FormSurvivesThePrintedDouble)
{
    for (const char* text : {"", "1", "9999", "secret", "Tr0ub4dor&3"}) {
        SCOPED_TRACE(text);
        Bytes form = Encrypt(text);
        double value;
        std::memcpy(&value, form.data(), sizeof(value));
        // Printing keeps the bits only of ordinary numbers. A NaN, for one, would lose its payload
        // in the text, so the form must be a normal double.
        EXPECT_EQ(std::fpclassify(value), FP_NORMAL);
        char printed[64];
        std::snprintf(printed, sizeof(printed), "%.18e", value);
        double read = std::strtod(printed, nullptr);
        // "%.18e" prints 19 significant digits, and 17 are enough to restore any double. The bytes
        // are compared because equality of doubles is not equality of bits.
        EXPECT_EQ(std::memcmp(&read, form.data(), 8), 0) << printed;
    }
}

// One row of the failure table: the directory state, the error codes kept beforehand in their
// order, the fault set in the password library and the result expected from QvEncryptString.
struct FailureCase {
    const char* name;
    bool offline;
    std::vector<int> kept;
    int fault;
    int expected;
};

TEST_F(EncryptTest, FailuresGiveTheirCodesAndLeaveTheBuffer)
{
    // A library failure is refined by the kept errors in a fixed order of rank: 60657, then 60656,
    // then 60658. The order of keeping does not matter: {60658, 4, 60656} gives the database code
    // although 60658 was kept first. Exceptions and successes ignore the list, and so does an
    // offline failure.
    const FailureCase cases[] = {
        {"library failure", false, {}, QBSS_FAULT_FAIL, QV_ERR_ENCRYPT},
        {"unrelated kept errors", false, {4, 60775}, QBSS_FAULT_FAIL, QV_ERR_ENCRYPT},
        {"disk full", false, {60657}, QBSS_FAULT_FAIL, QV_ERR_DISK_FULL},
        {"database full", false, {60656}, QBSS_FAULT_FAIL, QV_ERR_DATABASE_FULL},
        {"multimedia space full", false, {60658}, QBSS_FAULT_FAIL, QV_ERR_MULTIMEDIA_FULL},
        {"disk full wins over database full", false, {60656, 60657}, QBSS_FAULT_FAIL, QV_ERR_DISK_FULL},
        {"database full wins over multimedia", false, {60658, 4, 60656}, QBSS_FAULT_FAIL, QV_ERR_DATABASE_FULL},
        {"success is never mapped", false, {60657}, QBSS_FAULT_NONE, QV_OK},
        {"offline failure", true, {}, QBSS_FAULT_FAIL, QV_ERR_ENCRYPT},
        {"offline keeps no directory error", true, {60657}, QBSS_FAULT_FAIL, QV_ERR_ENCRYPT},
        {"exception", false, {}, QBSS_FAULT_THROW, QV_ERR_EXCEPTION},
        {"exception is not mapped", false, {60657}, QBSS_FAULT_THROW, QV_ERR_EXCEPTION},
        {"offline exception", true, {}, QBSS_FAULT_THROW, QV_ERR_EXCEPTION},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets its side explicitly, because the row before it may have left the link
        // offline.
        if (c.offline)
            GoOffline();
        else
            GoOnline();
        KeepErrors(c.kept);
        QBss_SetFault(c.fault);
        Bytes out;
        out.fill(0xCC);
        EXPECT_EQ(QvEncryptString("secret", out.data()), c.expected);
        // Only failures must leave the 0xCC bytes alone; a success overwrites them with the form.
        if (c.expected != QV_OK) {
            Bytes untouched;
            untouched.fill(0xCC);
            EXPECT_EQ(out, untouched);
        }
        // Resetting the fault after each row keeps it from reaching the tests that follow.
        QBss_SetFault(QBSS_FAULT_NONE);
    }
}

TEST_F(EncryptTest, MissingTextOrBufferIsAFailure)
{
    Bytes out{};
    EXPECT_EQ(QvEncryptString(nullptr, out.data()), QV_ERR_ENCRYPT);
    EXPECT_EQ(QvEncryptString("secret", nullptr), QV_ERR_ENCRYPT);
    // The buffer passed along with the null text must still hold its zeros, so the missing text is
    // noticed before anything is written.
    EXPECT_EQ(out, Bytes{});
}

TEST_F(EncryptLogTest, ExceptionIsLoggedWithTheUnitAndLine)
{
    OpenLog(1, 0);
    QBss_SetFault(QBSS_FAULT_THROW);
    unsigned char out[8];
    EXPECT_EQ(QvEncryptString("secret", out), QV_ERR_EXCEPTION);
    std::string log = LogText();
    const std::string expected = "Exception occurred @ File: .\\src\\qvlink, line ";
    size_t at = log.find(expected);
    ASSERT_NE(at, std::string::npos) << log;
    // The number is read right behind the expected text. atoi gives 0 where there are no digits,
    // so a missing line number fails as well.
    EXPECT_GT(std::atoi(log.c_str() + at + expected.size()), 0);
    EXPECT_EQ(log.back(), '\n');
}

}  // namespace
