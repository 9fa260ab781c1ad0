/*
 * Checks how record, dialog and property sheet definitions are loaded from resources, looked up
 * and released. Record definitions come from a shared cache and are counted per user, while
 * dialogs and sheets are loaded through LoadDef. The fixture registers scripted services around
 * each test, and each definition obtained has to be released by its user, who deletes it when the
 * count reaches 0. Definitions with sections missing, repeated or out of order are expected to
 * stop the program.
 */
#include <gtest/gtest.h>
#include <qvtest/appservices.h>

#include <windows.h>

#include "definitions/qvsdodef.h"
#include "definitions/qvsoftobj.h"
#include "qvx.h"
#include "reader/sdtokens.h"
#include "sdtestid.h"

namespace {

using ProgramServices = qvtest::ScriptedServices;

class QvSoftDefTest : public testing::Test {
protected:
    void SetUp() override { m_services.Register(); }
    void TearDown() override { m_services.Unregister(); }

    // The users' side of the release protocol.
    static void Drop(QvSoftObjDef* pDef)
    {
        // Release only lowers the count and reports what is left; the object does not delete
        // itself, so the last user has to.
        if (pDef->Release() == 0)
            delete pDef;
    }

    ProgramServices m_services;
};

TEST_F(QvSoftDefTest, RecordDefinitionsAreSharedThroughTheCache)
{
    // Counts are compared with this starting value, so definitions cached elsewhere in the process
    // do not matter.
    const int nBefore = QvSoftRecDef::GetCache().GetCount();
    QvSoftRecDef* a = QvSoftRecDef::GetDef(SDT_RECDEF);
    QvSoftRecDef* b = QvSoftRecDef::GetDef(SDT_RECDEF);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore + 1);
    Drop(a);
    // One user is left, so the entry must survive the first release; the second one removes it.
    EXPECT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore + 1);
    Drop(b);
    EXPECT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore);
    void* p = nullptr;
    EXPECT_FALSE(QvSoftRecDef::GetCache().Lookup(SDT_RECDEF, p));

    QvSoftRecDef* c = QvSoftRecDef::GetDef(SDT_RECDEF);
    // After the last release a new request starts again at one user instead of finding an old
    // entry.
    EXPECT_EQ(c->GetRefCount(), 1);
    EXPECT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore + 1);
    Drop(c);
}

TEST_F(QvSoftDefTest, RecordDefinitionWithoutVerificationLoadsAndAnswers)
{
    QvSoftRecDef* d = QvSoftRecDef::GetDef(SDT_RECDEF);
    EXPECT_EQ(d->GetSoftDlgID(), 16004);
    EXPECT_EQ(d->GetSoftDlgHelpID(), 12);
    EXPECT_EQ(d->GetPropSheetID(), 19001);
    EXPECT_EQ(d->GetFieldType(25000), 3);
    EXPECT_EQ(d->GetFieldType(25001), 1);
    // A section kind the definition does not contain is answered with null, so callers have to
    // check before using it.
    EXPECT_EQ(d->GetSections(SD_VERIFICATION), nullptr);
    ASSERT_NE(d->GetDataSection(), nullptr);
    EXPECT_EQ(d->GetDataSection()->GetNbStatements(QV_LIST_BODY), 2);
    Drop(d);
}

TEST_F(QvSoftDefTest, MissingDefinitionRaisesAndCachesNothing)
{
    const int nBefore = QvSoftRecDef::GetCache().GetCount();
    try {
        QvSoftRecDef::GetDef(SDT_MISSING);
        FAIL() << "no exception";
    } catch (const QvException& x) {
        EXPECT_EQ(x.m_nDescr, 1553u);
    }
    // The failed load must not leave an entry behind, or a later request would find a definition
    // that was never read.
    EXPECT_EQ(QvSoftRecDef::GetCache().GetCount(), nBefore);
    EXPECT_THROW(QvSoftDlgDef::LoadDef(SDT_MISSING), QvException);
    EXPECT_THROW(QvSoftPropSheetDef::LoadDef(SDT_MISSING), QvException);
}

TEST_F(QvSoftDefTest, DialogDefinitionLookups)
{
    QvSoftDlgDef* d = QvSoftDlgDef::LoadDef(SDT_DLGDEF);
    EXPECT_EQ(d->GetRefCount(), 1);
    EXPECT_EQ(d->GetID(), SDT_DLGDEF);
    EXPECT_EQ(d->GetDialogResID(), 12004);
    EXPECT_EQ(d->GetGroupID(102), 100);
    EXPECT_EQ(d->GetGroupID(100), 0);  // the group's own id is no member
    EXPECT_EQ(d->GetGroupID(200), 0);
    ASSERT_NE(d->FindCtrlStatement(200), nullptr);
    EXPECT_EQ(d->FindCtrlStatement(200)->GetOptParamByStyle(0x0001), 40);
    EXPECT_EQ(d->FindCtrlStatement(100)->GetType(), SD_GROUPCTRL);
    EXPECT_EQ(d->FindCtrlStatement(300), nullptr);
    ASSERT_NE(d->GetDlgDataLinkSection(), nullptr);

    // Of two sections with the same key, the first is found.
    QvNotifStatement key;
    key.SetType(SD_NOTIF);
    key.SetParam(0, 100);
    key.SetParam(1, 1025);
    QvSection* s = d->FindSection(SD_NOTIFICATION, key);
    ASSERT_NE(s, nullptr);
    // The key matches two sections; comparing with section 0 shows which one is returned.
    EXPECT_EQ(s, d->GetSections(SD_NOTIFICATION)->GetSection(0));
    EXPECT_EQ(s->GetStatement(QV_LIST_BODY, 0)->GetParam(1), 1100);
    QvNotifStatement other;
    other.SetType(SD_NOTIF);
    other.SetParam(0, 100);
    other.SetParam(1, 1026);
    // The key differs from the first only in its second parameter, 1026 instead of 1025, so both
    // parameters take part in the match.
    EXPECT_EQ(d->FindSection(SD_NOTIFICATION, other), nullptr);
    Drop(d);
}

TEST_F(QvSoftDefTest, PropertySheetDefinitionListsItsPages)
{
    QvSoftPropSheetDef* d = QvSoftPropSheetDef::LoadDef(SDT_SHEETDEF);
    QvWordArray pages;
    // An assertion that ends the test, so the two elements are only read if they exist.
    ASSERT_EQ(d->GetPages(pages), 2);
    EXPECT_EQ(pages.GetAt(0), 16004);
    EXPECT_EQ(pages.GetAt(1), 16005);
    Drop(d);
}

TEST(QvSoftObjTest, StyleIgnoresBitFifteen)
{
    // Without bit 15 the values are 0x0015 and 0x0004, which share a bit. 0x0002 shares none,
    // although both full values have bit 15 set, and bit 15 alone never matches.
    EXPECT_TRUE(QvSoftObj::IsStyle(0x8015, 0x8004));
    EXPECT_FALSE(QvSoftObj::IsStyle(0x8015, 0x8002));
    EXPECT_FALSE(QvSoftObj::IsStyle(0x8000, 0x8000));
}

using QvSoftDefDeathTest = QvSoftDefTest;

TEST_F(QvSoftDefDeathTest, BrokenDefinitionsStop)
{
    // A definition of one zero word has no sections, so each kind stops on the sections it
    // requires.
    EXPECT_DEATH(QvSoftRecDef::GetDef(SDT_ZEROWORD), "m_bReferencesDone==1&&m_bDataDone==1");
    EXPECT_DEATH(QvSoftDlgDef::LoadDef(SDT_ZEROWORD), "m_bReferencesDone==1&&m_bSoftControlDone==1");
    EXPECT_DEATH(QvSoftPropSheetDef::LoadDef(SDT_ZEROWORD), "m_bReferencesDone==1");
    EXPECT_DEATH(QvSoftRecDef::GetDef(SDT_TWOREFERENCES), "m_bReferencesDone==0");
    EXPECT_DEATH(QvSoftRecDef::GetDef(SDT_DATAFIRST), "\\(m_bReferencesDone==1\\)");
    // A record definition read as a property sheet stops at a section the sheet does not accept.
    EXPECT_DEATH(QvSoftPropSheetDef::LoadDef(SDT_RECDEF), "wSectionToken==0x1001");
}

TEST(QvSoftObjDeathTest, InstanceWithoutSessionStops)
{
    // Set outside the death statement, so the services stay unregistered in this process until a
    // later test registers its own.
    QvServices::Set<QvModuleServices>(nullptr);
    EXPECT_DEATH(QvSoftObj::GetInstance(), "pService!=nullptr");
}

}  // namespace
