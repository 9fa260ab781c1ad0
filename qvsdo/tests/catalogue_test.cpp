// The application and server records verify as their definitions say,
// checked on memory records of those definitions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definitions/qvsdodef.h"
#include "qvx.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "softfixture.h"

namespace {

using CatalogueRecordTest = SoftRecordTest;

// The same wording is expected from both item definitions, and the whole message list is compared,
// so an extra message would fail a case as well.
const char kItemIdRange[] = "The field 'ID' must be between 1 and 3000.";

TEST_F(CatalogueRecordTest, ItemIdsLieBetween1And3000)
{
    // Both definitions must keep the same range although their ID fields differ: 25301 belongs to
    // 22801 and 25321 to 22802.
    for (WORD wDef : {22801, 22802}) {
        const WORD wIdField = wDef == 22801 ? 25301 : 25321;
        const struct {
            short id;
            bool passes;
        } cases[] = {{0, false}, {1, true}, {3000, true}, {3001, false}, {-5, false}};
        // Both bounds count as inside the range: 1 and 3000 pass while their neighbours 0 and 3001
        // fail. The -5 shows that a negative ID is refused too.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(wDef) + " ID " + std::to_string(c.id));
            // Texts() gathers what the driver has seen, so a message left from the case before
            // would spoil the comparison.
            driver.Clear();
            QvSoftRecMem item(wDef);
            QvFieldValue(wIdField, &item).AssignInt16(c.id);
            // VerifyAndApply answers 1 when the values were accepted and 0 when a check refused
            // them.
            EXPECT_EQ(item.VerifyAndApply(), c.passes ? 1 : 0);
            if (c.passes)
                EXPECT_TRUE(Texts().empty());
            else
                EXPECT_EQ(Texts(), std::vector<std::string>{kItemIdRange});
        }
    }
}

TEST_F(CatalogueRecordTest, TheTelsetPasswordMustMatchAndBeLongEnough)
{
    const char kMismatch[] = "The password entered does not match the confirmation for 'Telset maintenance password'.";
    // The box shows the text's line break as CR LF.
    const char kTooShort[] = "The password in field 'Telset maintenance password' is less than the minimum accepted "
                             "length.  \r\nPlease refer to Security Administration for the correct value.";
    // The second row breaks both rules yet expects the mismatch message alone, so the comparison
    // comes before the length check and ends the verification. The last two rows show what
    // switches the checks off: the length does not count offline, and without the tick even
    // differing texts pass.
    const struct {
        const char* name;
        bool online;
        long ticked;
        const char* password;
        const char* confirmation;
        const char* message;  // null: passes
    } cases[] = {
        {"differing confirmation", true, 1, "abcdefgh", "abcdefgx", kMismatch},
        {"differing and short", true, 1, "abc", "abd", kMismatch},
        {"equal and short online", true, 1, "abcdefg", "abcdefg", kTooShort},
        {"equal and long enough online", true, 1, "abcdefgh", "abcdefgh", nullptr},
        {"equal and short offline", false, 1, "abc", "abc", nullptr},
        {"differing but not ticked", true, 0, "abc", "xyz", nullptr},
    };
    // With a minimum of 8, the seven letters of "abcdefg" are too short and the eight of
    // "abcdefgh" are just enough.
    services.minPasswordLength = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Clear();
        // The offline state has to be set before VerifyAndApply, because the length check depends
        // on it.
        services.offline = !c.online;
        QvSoftRecMem app(22004);
        QvFieldValue(25267, &app).AssignInt32(c.ticked);
        QvFieldValue(25268, &app).AssignText(c.password);
        QvFieldValue(25269, &app).AssignText(c.confirmation);
        EXPECT_EQ(app.VerifyAndApply(), c.message ? 0 : 1);
        if (c.message)
            EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(Texts().empty());
    }
}

TEST_F(CatalogueRecordTest, TheAutoSaveIntervalLiesBetween1And60)
{
    const struct {
        long minutes;
        bool passes;
    } cases[] = {{0, false}, {1, true}, {60, true}, {61, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        driver.Clear();
        QvSoftRecMem options(22809);
        // This field stays at 1 in all four cases, so the range is shown for that setting only.
        QvFieldValue(25402, &options).AssignInt32(1);
        QvFieldValue(25403, &options).AssignInt32(c.minutes);
        EXPECT_EQ(options.VerifyAndApply(), c.passes ? 1 : 0);
        if (c.passes) {
            EXPECT_TRUE(Texts().empty());
            // GetFieldData reaches the stored value, while QvFieldValue works on the pending one,
            // so this proves that the apply carried the number over.
            EXPECT_EQ(*static_cast<long*>(options.GetFieldData(25403)), c.minutes);
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{"The save interval must be between 1 and 60 minutes."});
        }
    }
}

TEST_F(CatalogueRecordTest, AFreshMemoryRecordReadsEmptyValues)
{
    QvSoftRecMem app(22004);
    EXPECT_EQ(QvFieldValue(25255, &app).AsInt32(), 0);
    EXPECT_EQ(QvFieldValue(25267, &app).AsInt32(), 0);
    EXPECT_STREQ(QvFieldValue(25256, &app).AsText(), "");
    EXPECT_EQ(QvFieldValue(25277, &app).AsInt32(), 0);
    // Field 25277 is read as a number on one record and as text on another, so that neither
    // reading can influence the other.
    QvSoftRecMem other(22004);
    EXPECT_STREQ(QvFieldValue(25277, &other).AsText(), "");
    EXPECT_EQ(QvFieldValue(25251, &app).AsRecArray().GetSize(), 0);
    QvSoftRecMem item(22801);
    EXPECT_EQ(QvFieldValue(25301, &item).AsInt16(), 0);
}

// A record's values survive a copy into another record and an apply there.
TEST_F(CatalogueRecordTest, AssignCopiesEveryFieldIntoThePendingValues)
{
    QvSoftRecMem source(22801);
    QvFieldValue(25300, &source).AssignText("Welcome");
    QvFieldValue(25301, &source).AssignInt16(17);
    QvFieldValue(25303, &source).AssignInt32(1);
    ASSERT_EQ(source.VerifyAndApply(), 1);
    QvSoftRecMem copy(22801);
    copy.Assign(source);
    // Assign fills pending values only: the stored ID is still 0 here and becomes 17 with the
    // apply below.
    EXPECT_EQ(*static_cast<short*>(copy.GetFieldData(25301)), 0);
    ASSERT_EQ(copy.VerifyAndApply(), 1);
    EXPECT_STREQ(*static_cast<CString*>(copy.GetFieldData(25300)), "Welcome");
    EXPECT_EQ(*static_cast<short*>(copy.GetFieldData(25301)), 17);
    EXPECT_EQ(*static_cast<long*>(copy.GetFieldData(25303)), 1);
    // This field was not set in the source, so it has to arrive as 0.
    EXPECT_EQ(*static_cast<long*>(copy.GetFieldData(25304)), 0);

    // An application's lists are read through the copy, not copied.
    QvSoftRecMem app(22004);
    // This is the stored list itself, so the item added next is in the application without an
    // apply.
    auto* pItems = static_cast<QvObArray*>(app.GetFieldData(25251));
    // release() gives up the smart pointer's ownership; otherwise the item would be deleted at the
    // end of this statement while the list still pointed to it.
    pItems->Add(QvSoftRec::CreateRecord(22801, FALSE).release());
    QvSoftRecMem appCopy(22004);
    appCopy.Assign(app);
    // Comparing the addresses shows that the copy reads the source's own array. The source
    // therefore has to outlive the copy, which the order of the two declarations ensures.
    EXPECT_EQ(QvFieldValue(25251, &appCopy).AsRecArray().GetObArray(), pItems);
    EXPECT_EQ(QvFieldValue(25251, &appCopy).AsRecArray().GetSize(), 1);
    EXPECT_EQ(appCopy.VerifyAndApply(), 1);
}

}  // namespace

namespace {

// The application and the server lists name dialogs that do not exist; their
// callers always name the dialog they open.
TEST_F(CatalogueRecordTest, TheMissingOwnDialogsAreNamedButNeverRead)
{
    for (WORD wDef : {22004, 22803}) {
        SCOPED_TRACE(wDef);
        QvSoftRecDef* pDef = QvSoftRecDef::GetDef(wDef);
        // The dialog number is kept in a local because the definition may be deleted before it is
        // used again.
        const WORD wDlg = pDef->GetSoftDlgID();
        EXPECT_EQ(wDlg, wDef == 22004 ? 14004 : 14005);
        EXPECT_EQ(pDef->GetSoftDlgHelpID(), wDef == 22004 ? 23 : 34);
        // GetDef hands out a counted reference. When Release reports 0 this was the last one, and
        // deleting the definition is left to the caller.
        if (pDef->Release() == 0)
            delete pDef;
        try {
            // The load has to throw; the failure on the next line is reached only if it returns.
            QvSoftDlgDef::LoadDef(wDlg);
            ADD_FAILURE() << "dialog " << wDlg << " was read";
        } catch (const QvException& x) {
            EXPECT_EQ(x.m_nDescr, 1553u);
        }
    }
}

}  // namespace
