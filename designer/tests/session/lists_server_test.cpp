// The session against a server of the program's own: the start that names
// the server's version, the server record's lists behind the list sources,
// and the messages of lists the directory does not deliver.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/sessionservices.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/program.h"
#include "qvservice.h"
#include "records/qvfield.h"
#include "serverenv.h"
#include "session/qvwinapp.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

// Runs a session against a live test server and checks the lists it delivers, the services it
// answers and the message boxes it raises. SetUp registers the session and starts it online, so a
// test begins with a connected session. Texts and Numbers ask the session for a list and read one
// field from its records, while the dialog driver collects the boxes that BoxTexts returns. Tests
// that change the server or the active application put that back before they end.
class SessionServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), shell);
        session->Register();
        session->StartSession(sessionserver::LaunchLine(sessionserver::kServer).c_str());
    }
    void TearDown() override
    {
        // The pointer is empty if SetUp failed before making the session. The order mirrors SetUp:
        // the session ends before it is unregistered.
        if (session) {
            session->EndSession();
            session->Unregister();
        }
    }

    // The texts of a list of the source, field by field.
    std::vector<std::string> Texts(WORD wListCode, WORD wField)
    {
        QvFieldValue value;
        EXPECT_TRUE(session->GetListData(wListCode, value));
        // GetListData does not hand over the list itself but a record and a field ID; that field's
        // data is the array. The casts are unchecked, so the list code must belong to an array of
        // QvSoftRec, and wField must be a field of those records.
        auto* pArray = static_cast<QvObArray*>(value.GetSoftRec()->GetFieldData(value.GetFieldID()));
        std::vector<std::string> texts;
        for (int i = 0; i < pArray->GetSize(); ++i)
            texts.push_back(static_cast<const char*>(
                QvFieldValue(wField, static_cast<QvSoftRec*>(pArray->GetAt(i))).AsText()));
        return texts;
    }
    std::vector<long> Numbers(WORD wListCode, WORD wField)
    {
        QvFieldValue value;
        EXPECT_TRUE(session->GetListData(wListCode, value));
        auto* pArray = static_cast<QvObArray*>(value.GetSoftRec()->GetFieldData(value.GetFieldID()));
        std::vector<long> numbers;
        for (int i = 0; i < pArray->GetSize(); ++i)
            numbers.push_back(QvFieldValue(wField, static_cast<QvSoftRec*>(pArray->GetAt(i))).AsInt32());
        return numbers;
    }
    // Gives the boxes recorded since the last driver.Clear(), so a test that compares them exactly
    // clears first.
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const qvtest::BoxRecord& r : driver.Records())
            texts.push_back(r.text);
        return texts;
    }

    qvtest::DialogDriver driver;
    qvtest::RecordingSessionServices shell;
    // Declared last so that it is destroyed first, while the shell it was made with still exists.
    std::unique_ptr<QvWinApp> session;
};

TEST_F(SessionServerTest, StartNamesTheServerAndItsVersion)
{
    EXPECT_FALSE(session->IsOffline());
    EXPECT_STREQ(session->GetServerText(), "Srv (Voxhaven Server Version 5.0)");
    EXPECT_STREQ(session->GetServerVersionText(), "5.0");
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(SessionServerTest, ServerListsOfTheFixtures)
{
    EXPECT_EQ(Texts(LS_LANGUAGES, 25376), (std::vector<std::string>{"English", "French", "German"}));
    EXPECT_EQ(Numbers(LS_VOLUMES, 25400), (std::vector<long>{1, 2, 11}));
    EXPECT_EQ(Texts(LS_RESPERM_LISTS, 25372), (std::vector<std::string>{"RPL 1", "RPL 2"}));
    const std::vector<std::string> prompts = Texts(LS_PROMPTS, 25370);
    ASSERT_EQ(prompts.size(), 17u);
    EXPECT_EQ(prompts.front(), "<beep>");
    EXPECT_EQ(prompts.back(), "Goodbye");
    QvServerRec* pRec = session->GetServerRec(-1);
    EXPECT_TRUE(pRec->HasLanguages() && pRec->HasVolumes() && pRec->HasResPermLists());
    // The Find calls take an ID and return a place counted from 0, or -1 when the ID is absent, so
    // 0 is a hit and must not be tested as false.
    EXPECT_EQ(pRec->FindLanguage(5), 1);
    EXPECT_EQ(pRec->FindLanguage(4), -1);
    EXPECT_EQ(pRec->FindResPermList(4), 1);
    EXPECT_EQ(pRec->FindResPermList(5), -1);
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(SessionServerTest, TheFrameworksServicesAnswerFromTheSession)
{
    QvBlockRecordServices& blocks = QvServices::Get<QvBlockRecordServices>();
    // The arguments 2 and -1 must lead to the same record object, not to two equal ones.
    EXPECT_EQ(blocks.GetServerRec(2), session->GetServerRec(-1));
    EXPECT_EQ(blocks.FindLanguage(7), 2);
    EXPECT_EQ(blocks.FindResPermList(6), 0);
    QvItemServices& items = QvServices::Get<QvItemServices>();
    EXPECT_EQ(items.GetActiveUserApp(), nullptr);
    EXPECT_TRUE(items.IsBlockClipEmpty());
    session->SetBlockClip();
    EXPECT_FALSE(items.IsBlockClipEmpty());
    EXPECT_TRUE(items.IsVoiceClipEmpty());
    EXPECT_FALSE(items.IsClipFromActiveApp());
    EXPECT_TRUE(driver.Records().empty()) << "no active application tells nothing";
}

TEST_F(SessionServerTest, ApplicationListsByFilter)
{
    session->RefreshListData(LS_APPS_OPEN);
    EXPECT_EQ(Texts(LS_APPS_OPEN, UA_NAME).size(), 12u);
    EXPECT_EQ(session->GetServerRec(-1)->GetFilter(), 1);

    // The Import dialog lists the exported applications but the active one.
    session->RefreshListData(LS_APPS_IMPORT);
    std::vector<std::string> exported = Texts(LS_APPS_IMPORT, UA_NAME);
    // Sorted so that the comparison does not depend on the order in which the server delivers the
    // entries.
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(exported, (std::vector<std::string>{"Export One", "Export Three", "Export Two"}));

    Program program(shell, "C:\\apps\\Export Two.ed", 0);
    // The session finds its active application through the shell's active program, so the shell
    // and the QvUserApp must both point to this Program.
    shell.activeProgram = &program;
    auto* pActive = new QvUserApp(&shell, "Export Two");
    QvFieldValue(UA_ID, pActive).AssignInt32(3102);
    // The assigned ID takes effect in the record through this call, so it comes before the
    // application is added.
    pActive->VerifyAndApply();
    pActive->SetProgram(&program);
    session->AddUserApp(pActive);
    EXPECT_EQ(session->GetActiveUserApp(), pActive);
    session->RefreshListData(LS_APPS_IMPORT);
    exported = Texts(LS_APPS_IMPORT, UA_NAME);
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(exported, (std::vector<std::string>{"Export One", "Export Three"}));
    // Program is a local that dies before TearDown ends the session, so the application is removed
    // and the shell's pointer cleared first.
    session->RemoveUserApp(pActive);
    shell.activeProgram = nullptr;

    // The pump inserts at its position.
    session->ReleaseServerRec();
    session->PumpListData(LS_APPS_OPEN, reinterpret_cast<void*>(static_cast<INT_PTR>(0)));
    session->PumpListData(LS_APPS_OPEN, reinterpret_cast<void*>(static_cast<INT_PTR>(3)));
    EXPECT_EQ(Texts(LS_APPS_OPEN, UA_NAME).size(), 24u);
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(SessionServerTest, ListsTheDirectoryDoesNotDeliverAreTold)
{
    // The record is released first so that no lists fetched while the directory was up can answer.
    session->ReleaseServerRec();
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    struct Row {
        int filter;
        std::vector<std::string> boxes;
    } rows[] = {
        {-1,
         {"List of Restriction/Permission not available on the server", "List of Languages not available on the server"}},
        {2, {"List of Volumes not available on the server"}},
        {2300, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filter);
        // The constructor itself fetches the lists and raises the boxes, so the clear has to come
        // before it. The filter decides what is tried: -1 the restriction lists and languages, 2
        // the volumes, 2300 none of these.
        driver.Clear();
        QvServerRec rec(row.filter);
        EXPECT_EQ(BoxTexts(), row.boxes);
        EXPECT_FALSE(rec.HasResPermLists());
        EXPECT_FALSE(rec.HasLanguages());
        EXPECT_FALSE(rec.HasVolumes());
        // The prompts stay complete with the directory stopped, so they do not depend on it.
        EXPECT_EQ(rec.Array(SR_PROMPTS).GetSize(), 17);
    }
    driver.Clear();
    {
        QvServerRec rec(1);
        // Drops whatever the constructor raised, leaving the message of FillApplications alone to
        // compare.
        driver.Clear();
        rec.FillApplications(0);
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"List of Applications not available on the server"}));
        EXPECT_FALSE(rec.HasApplications());
    }
    // The checks since the stop are EXPECTs, which do not leave the test when they fail, so the
    // directory is started again for the tests that follow.
    EXPECT_TRUE(sessionserver::Control({"STARTDIR"}));
}

}  // namespace
