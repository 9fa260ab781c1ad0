/*
 * Runs tables of typed dates and times through their validators and normalisers. Check takes one
 * row at a time: a refused text must show exactly one message with the expected wording and icon,
 * and an accepted one must show none, normalise to the given form and validate again in that form.
 * The fixture installs a fault handler for the length of each test, since the messages are shown
 * through it.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>

#include "qvafx.h"
#include "qvflthnd.h"
#include "qvtest/dialogdriver.h"
#include "values/qvtimeval.h"

namespace {

using qvtest::DialogDriver;

// A row with a message uses arg1 and arg2, the values put into that message; a row without one
// uses normalised.
struct Case {
    const char* text;
    UINT message;             // 0: valid
    const char* arg1;
    const char* arg2;
    const char* normalised;   // for valid texts
};

void Check(const Case& c, BOOL (*validate)(const CString&, BOOL), void (*normalise)(CString&))
{
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    DialogDriver driver;
    // The answer is queued before the call, because the validator does not return until its
    // message box is closed.
    if (c.message)
        driver.Answer(IDOK);
    const BOOL bValid = validate(c.text, FALSE);
    EXPECT_EQ(bValid, c.message == 0);
    if (c.message) {
        // ASSERT leaves Check at once if no message came, so that Records()[0] is not read from an
        // empty list.
        ASSERT_EQ(driver.Records().size(), 1u);
        // The expected text is built from the same message number and arguments, so the wording
        // itself is not repeated here. For 2/30 that is 8093 with 29 and 2.
        QvArgList expected(c.message, c.arg1, c.arg2);
        EXPECT_EQ(driver.Records()[0].text, expected.GetText());
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        return;
    }
    EXPECT_TRUE(driver.Records().empty());
    // The normaliser changes its argument in place, so it gets a copy. It is called only for texts
    // that passed validation.
    CString text(c.text);
    normalise(text);
    EXPECT_STREQ(static_cast<const char*>(text), c.normalised);
    // What is stored validates again.
    EXPECT_TRUE(validate(text, TRUE));
}

// The session's fault handler shows the messages.
class QvDateTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pOld = GetFaultHandler();
        SetFaultHandler(&m_handler);
    }
    // Puts the old handler back before m_handler is destroyed with the fixture.
    void TearDown() override { SetFaultHandler(m_pOld); }

    QvFaultHandlerObj m_handler;
    QvFaultHandlerObj* m_pOld = nullptr;
};

TEST_F(QvDateTimeTest, Dates)
{
    // There is no year, so 2/29 is accepted. Blanks after the day are allowed only at the end of
    // the text.
    const Case cases[] = {
        {"12/25", 0, "", "", "12/25"},
        {"1-5", 0, "", "", "1/5"},
        {"  3 . 7", 0, "", "", "3/7"},
        {"12/25 ", 0, "", "", "12/25"},
        {"2/29", 0, "", "", "2/29"},
        {"2/30", 8093, "29", "2", ""},
        {"4/31", 8093, "30", "4", ""},
        {"13/1", 8092, "", "", ""},
        {"/5", 8089, "", "", ""},
        {"123/4", 8089, "", "", ""},
        {"12", 8094, "", "", ""},
        {"12/", 8094, "", "", ""},
        {"Dec 25", 8088, "", "", ""},
        {"12/255", 8091, "", "", ""},
        // Characters after the day are refused, not dropped.
        {"1/2/3", 8090, "/", "", ""},
        {"1/2 3", 8090, " ", "", ""},
    };
    for (const Case& c : cases)
        Check(c, ValidateDate, NormaliseDate);
}

TEST_F(QvDateTimeTest, Times)
{
    // Without a separator the last two digits are the minutes: 245 is 2:45, and 999 fails because
    // 99 is no minute.
    const Case cases[] = {
        {"12:30", 0, "", "", "12:30"},
        {"1230", 0, "", "", "12:30"},
        {"930", 0, "", "", "9:30"},
        {"245", 0, "", "", "2:45"},
        {"0:00", 0, "", "", "0:00"},
        {"23:59", 0, "", "", "23:59"},
        {"12:30 ", 0, "", "", "12:30"},
        // Minutes are stored with two digits, so the stored text validates again.
        {"9 5", 0, "", "", "9:05"},
        {"24:00", 8123, "", "", ""},
        {"12:60", 8123, "", "", ""},
        {"999", 8123, "", "", ""},
        {"12:3", 8123, "", "", ""},
        {"9", 8123, "", "", ""},
        {"12:", 8123, "", "", ""},
        {":30", 8123, "", "", ""},
        {"12345", 8123, "", "", ""},
        {"", 8123, "", "", ""},
        {"9:30am", 8095, "", "", ""},
    };
    for (const Case& c : cases)
        Check(c, ValidateTime, NormaliseTime);
}

TEST_F(QvDateTimeTest, SilentValidatorsShowNothing)
{
    // No answer is queued, since TRUE as second argument must keep the validators from opening a
    // message box.
    DialogDriver driver;
    EXPECT_FALSE(ValidateDate("13/1", TRUE));
    EXPECT_FALSE(ValidateTime("9:30am", TRUE));
    EXPECT_TRUE(driver.Records().empty());
}

}  // namespace
