// An application's way through the server end to end: opened from the
// server into a page window, edited, saved back as a new version and
// closed, with the server's refusals and a stopped directory.
#include "openfixture.h"
#include "records/qvrecarr.h"
#include "session/itemrec.h"

#include <qvtest/importhook.h>
#include <commctrl.h>

#include "routesbyline.h"
#include "zelapi.h"
#include "qvtest/childstart.h"

namespace {

using namespace openserver;

TEST_F(OpenServerTest, OpenSaveCloseAndReopenGiveTheNextVersion)
{
    ASSERT_EQ(session->FileOpen("Sales|1234|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_EQ(frame->windows.size(), 1u);
    EXPECT_TRUE(Exists(Local("Sales")));
    EXPECT_FALSE(pApp->IsModified()) << Trace();
    const long version = pApp->GetInt(UA_VERSION);
    EXPECT_GE(version, 50100);
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Sales"));
    // The program carries the server's record.
    EXPECT_EQ(pApp->GetProgram()->properties.appID, 1234);
    const int blocks = BlockCount();
    EXPECT_GT(blocks, 0);

    pApp->MarkModified();
    boxes.clear();
    EXPECT_TRUE(session->FileSave());
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
    const long saved = pApp->GetInt(UA_VERSION);

    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_FALSE(Exists(Local("Sales")));

    // The lock is given back: a reopen works and shows the saved version.
    ASSERT_EQ(session->FileOpen("Sales|1234|1"), 0);
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetInt(UA_VERSION), saved);
    EXPECT_EQ(BlockCount(), blocks);
}

// The sample from the server into its page window, edited in the page
// editor, saved incomplete and then complete, closed for a second designer
// and opened again.
TEST_F(OpenServerTest, TheSampleIsOpenedEditedSavedClosedAndReopened)
{
    ASSERT_EQ(session->FileOpen("Sample|2100|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const long opened = pApp->GetInt(UA_VERSION);
    EXPECT_EQ(BlockCount(), 9);
    EXPECT_TRUE(pApp->IsComplete());
    EXPECT_FALSE(pApp->IsModified());

    // Locked by us: the second designer is told it is being updated.
    std::string second = Second({"open", "Sample|2100|1"});
    EXPECT_NE(second.find("box|The application could not be opened because it is currently being updated by another "
                          "administrator. Please try again later.\n"),
              std::string::npos)
        << second;
    EXPECT_NE(second.find("open 1\n"), std::string::npos) << second;

    // A block from the palette whose output is not connected yet.
    EditChild* pEditor = ActiveEditor();
    ASSERT_NE(pEditor, nullptr);
    PowerBlock* pAgain = DropRotary(*pEditor, "Again", POINT{520, 260});
    ASSERT_NE(pAgain, nullptr) << Trace();
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_FALSE(pApp->IsComplete());
    // The save sends the design to the working version's file.
    const std::string working = StoreFile(static_cast<const char*>(pApp->GetText(UA_ED_PATH)));
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Incomplete applications cannot be put into service."})) << Trace();
    EXPECT_FALSE(Exists(Local("Sample", ".run")));
    const long incomplete = pApp->GetInt(UA_VERSION);
    EXPECT_GT(incomplete, opened);
    // The server's new version holds the design.
    EXPECT_NE(Read(working).find("[Again,408,"), std::string::npos) << working;

    // Its output to itself, by mouse: complete, with the loop reported.
    Array& connectors = pAgain->GetGotoBlocks();
    ASSERT_GT(connectors.getItemsInContainer(), 0);
    ASSERT_TRUE(ClickOn(*pEditor, static_cast<GotoBlock*>(&connectors[0]), ID_GOTOBLOCKOBJECT));
    ASSERT_TRUE(ClickOn(*pEditor, pAgain, ID_POWERBLOCKOBJECT));
    ASSERT_NE(pAgain->FindGoto("Done"), nullptr);
    EXPECT_EQ(pAgain->FindGoto("Done")->GetTarget(), pAgain);
    EXPECT_TRUE(pApp->IsComplete());
    const std::string run = StoreFile(static_cast<const char*>(pApp->GetText(UA_RUN_PATH)));
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    bool bLoop = false;
    for (const std::string& box : boxes)
        bLoop = bLoop || box.find("MAJOR Warning: The block 'Again' has created a loop with its only output") !=
                             std::string::npos;
    EXPECT_TRUE(bLoop) << Trace();
    EXPECT_TRUE(Exists(Local("Sample", ".run")));
    const long complete = pApp->GetInt(UA_VERSION);
    EXPECT_GT(complete, incomplete);
    EXPECT_EQ(Read(run), Read(Local("Sample", ".run"))) << run;
    EXPECT_FALSE(pApp->IsModified());

    // Closed: nothing local, and the lock is given back.
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_FALSE(Exists(Local("Sample")));
    EXPECT_FALSE(Exists(Local("Sample", ".run")));
    second = Second({"open", "Sample|2100|1", "blocks", "close"});
    EXPECT_NE(second.find("open 0\nblocks 10 version " + std::to_string(complete) + " modified 0\nclose 0\n"),
              std::string::npos)
        << second;

    // Ours again: the saved design.
    ASSERT_EQ(session->FileOpen("Sample|2100|1"), 0) << Trace();
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetInt(UA_VERSION), complete);
    EXPECT_EQ(BlockCount(), 10);
    EXPECT_TRUE(pApp->IsComplete());
}

// Each refusal of an open (mode 0) or a new application (mode 1) gives its
// message and result and writes nothing local: from the fixtures, locks
// left by killed designers and faults armed in the server.
TEST_F(OpenServerTest, OpenAndNewRefusalsGiveTheirMessages)
{
    // Another user's lock, and one of our own from a designer that died.
    const std::string second = Second({"open", "Locked|1720|1", "wait"});
    ASSERT_NE(second.find("open 0\nready\n"), std::string::npos) << second;
    KilledAfterLocalSaves({"Own|1721|1"});
    ASSERT_EQ(session->FileOpen("Orders|1300|1"), 0) << Trace();
    const char kOwnLock[] =
        "Application is locked. If opened, it can no longer be recovered from another copy. Do you want to open "
        "this application?";
    const struct {
        const char* what;
        int mode;
        const char* name;
        long id;
        std::vector<std::string> arm;
        std::deque<int> answers;
        int result;
        std::vector<std::string> boxes;
    } kRows[] = {
        {"27", 0, "Locked", 1720, {}, {}, 1,
         {"The application could not be opened because it is currently being\nupdated by another administrator.\n"
          "Please try again later."}},
        {"28", 0, "Orders", 1300, {}, {}, -1, {"The requested application is already open in the workspace."}},
        {"29", 0, "Own", 1721, {}, {IDNO}, 1, {kOwnLock}},
        {"33", 0, "Nowhere", 4321, {}, {}, 1,
         {"The system could not load the application from the server.\nPlease check the connection to the server "
          "and try again."}},
        {"62", 0, "Spare", 1400, {"ARM", "LOCK", "0", "code", "60657"}, {}, 1,
         {"Server disk is full. Server will not perform any operation"}},
        {"63", 0, "Spare", 1400, {"ARM", "LOCK", "0", "code", "60656"}, {}, 1,
         {"Database space is full.Server will not perform any operation"}},
        {"64", 0, "Spare", 1400, {"ARM", "LOCK", "0", "code", "60658"}, {}, 1,
         {"MISA space is full.Server will not perform any operation"}},
        {"new 28", 1, "Orders", 1300, {}, {}, 1,
         {"The application could not be created because the specified\napplication name and ID are currently in "
          "use."}},
        {"101", 1, "Spare", 1400, {}, {}, 1,
         {"The application could not be created because the specified\napplication name and ID are currently in "
          "use."}},
        {"102", 1, "Other", 1400, {}, {}, 1,
         {"The application could not be created because the specified\napplication ID is currently in use."}},
        {"103", 1, "Spare", 2998, {}, {}, 1,
         {"The application could not be created because the specified\napplication name is currently in use."}},
        {"72", 1, "Limit", 2997, {"ARM", "WRITE", "1", "code", "3"}, {}, 1,
         {"The application could not be created because the maximum application \nlimit has been reached for this "
          "server."}},
        {"new 62", 1, "Full", 2996, {"ARM", "WRITE", "1", "code", "60657"}, {}, 1,
         {"Server disk is full. Server will not perform any operation"}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        if (!row.arm.empty()) {
            ASSERT_TRUE(sessionserver::Control(row.arm));
        }
        const bool bLocal = Exists(Local(row.name));
        const std::string local = Read(Local(row.name));
        QvUserApp app(frame, "");
        app.SetIdentity(row.name, row.id, 1);
        boxes.clear();
        answers = row.answers;
        EXPECT_EQ(app.Open(row.mode, *session), row.result) << Trace();
        if (!row.arm.empty())
            sessionserver::Control({"RELEASE"});
        std::vector<std::string> expected = row.boxes;
        EXPECT_EQ(boxes, expected) << Trace();
        EXPECT_EQ(Exists(Local(row.name)), bLocal);
        EXPECT_EQ(Read(Local(row.name)), local);
        EXPECT_EQ(session->GetUserAppCount(), 1);
        EXPECT_EQ(frame->windows.size(), 1u);
    }
}

// The description of an application restored from a backup is emptied and
// sent before the local save, so the design file never carries it.
TEST_F(OpenServerTest, ARestoredDescriptionIsEmptiedBeforeTheSave)
{
    const char kRestored[] = "This application is newly restored. Administrator must reopen and resave.";
    ASSERT_EQ(session->FileOpen("Restored|1730|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    QvFieldValue(UA_DESCRIPTION, pApp).AssignText(kRestored);
    pApp->SetModified();
    ASSERT_EQ(pApp->VerifyAndApply(), 1);
    ASSERT_EQ(pApp->GetText(UA_DESCRIPTION), CString(kRestored));
    pApp->MarkModified();
    const long version = pApp->GetInt(UA_VERSION);
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_EQ(pApp->GetText(UA_DESCRIPTION), CString(""));
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
    EXPECT_EQ(Read(Local("Restored")).find("newly restored"), std::string::npos);
}

const char kSaveFailed[] =
    "The system could not save the application on the server.\nPlease check the connection to the server and try "
    "again.";

// The .run file's send cut off: the save fails with 8040 and keeps the work
// (design file, build, modified mark); the same Save then goes through.
TEST_F(OpenServerTest, ADroppedSendOfTheRunFileFailsTheSaveAndKeepsTheWork)
{
    ASSERT_EQ(session->FileOpen("Dropped|1740|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    ASSERT_TRUE(pApp->IsComplete());
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    // The design file goes first, the .run file second.
    ASSERT_TRUE(sessionserver::Control({"ARM", "SEND", "2", "drop", "0"}));
    boxes.clear();
    EXPECT_FALSE(session->FileSave()) << Trace();
    sessionserver::Control({"RELEASE"});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), kSaveFailed) << Trace();
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(pApp->GetInt(UA_VERSION), version);
    EXPECT_TRUE(Exists(Local("Dropped")));
    EXPECT_TRUE(Exists(Local("Dropped", ".run")));

    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
}

// The sample's design file keeps the voice items its blocks play and its
// server holds: the open lists them, each in use, and the blocks' items are
// among them.
TEST_F(OpenServerTest, TheSamplesVoiceItemsAreListedAtOpen)
{
    ASSERT_EQ(session->FileOpen("Voiced|1743|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    std::vector<std::string> items;
    QvRecArray& rItems = QvFieldValue(UA_VOICE_ITEMS, pApp).AsRecArray();
    for (int i = 0; i < rItems.GetSize(); ++i) {
        QvSoftRec* pItem = rItems.PeekAt(i);
        items.push_back(std::string(QvFieldValue(kVoiceItemFields.wName, pItem).AsText()) + " " +
                        std::to_string(QvFieldValue(kVoiceItemFields.wId, pItem).AsInt32()) + " " +
                        std::string(QvFieldValue(kVoiceItemFields.wInUse, pItem).AsText()));
    }
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"Greeting 1 Yes", "MenuPrompt 2 Yes", "OpeningHours 4 Yes",
                                               "ThankYou 3 Yes"}));
    EXPECT_EQ(QvFieldValue(UA_FAX_ITEMS, pApp).AsRecArray().GetSize(), 0);
    // Listing the items changed nothing: the close asks nothing.
    EXPECT_FALSE(pApp->IsModified()) << Trace();
    boxes.clear();
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(boxes.empty()) << Trace();
}

// A complete application whose build fails: the model's message, and
// nothing goes to the server.
TEST_F(OpenServerTest, AFailedBuildSendsNothing)
{
    ASSERT_EQ(session->FileOpen("Unbuilt|1741|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    // No include files where the build looks for them.
    const std::string empty = sessionserver::ProgramFolder() + "noinclude\\";
    CreateDirectoryA(empty.c_str(), nullptr);
    char includes[MAX_PATH] = {};
    DWORD size = sizeof includes;
    ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", RRF_RT_REG_SZ, nullptr, includes, &size),
              ERROR_SUCCESS);
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, empty.c_str(),
                    static_cast<DWORD>(empty.size() + 1));
    const std::string log = Read(std::string("Z:") + std::getenv("QV_SERVER_DIR") + "/filestore.log");
    boxes.clear();
    const bool saved = session->FileSave();
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, includes,
                    static_cast<DWORD>(std::strlen(includes) + 1));
    EXPECT_FALSE(saved);
    bool bModel = false;
    for (const std::string& box : boxes) {
        bModel = bModel || box == "Error @ 0 in the .TSL file: Cannot open source file " + empty + "ostrainc.tsl";
        EXPECT_EQ(box.find("could not save"), std::string::npos) << box;
    }
    EXPECT_TRUE(bModel) << Trace();
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(pApp->GetInt(UA_VERSION), version);
    const std::string after = Read(std::string("Z:") + std::getenv("QV_SERVER_DIR") + "/filestore.log");
    EXPECT_EQ(after.substr(log.size()).find("SEND"), std::string::npos) << after.substr(log.size());
}

// An exported complete application: the build's .run file is copied over
// its .rll file before the save.
TEST_F(OpenServerTest, AnExportedApplicationsRunFileIsCopiedOverItsRll)
{
    ASSERT_EQ(session->FileOpen("Exported|1742|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    pApp->SetExported(true);
    pApp->MarkModified();
    EXPECT_TRUE(pApp->SaveLocal(1, *session)) << Trace();
    ASSERT_TRUE(Exists(Local("Exported", ".rll")));
    EXPECT_FALSE(Read(Local("Exported", ".run")).empty());
    EXPECT_EQ(Read(Local("Exported", ".rll")), Read(Local("Exported", ".run")));
    pApp->SetExported(false);
}

// The server down at an open: 8041 and nothing left; once it is back the
// same open goes through.
TEST_F(OpenServerTest, AnOpenWhileTheServerIsDownGives8041AndLeavesNothing)
{
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    boxes.clear();
    const int result = session->FileOpen("Spare|1400|1");
    ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The system could not load the application from the server.\nPlease "
                                               "check the connection to the server and try again."}));
    EXPECT_FALSE(Exists(Local("Spare")));
    EXPECT_TRUE(frame->windows.empty());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_EQ(session->FileOpen("Spare|1400|1"), 0) << Trace();
}

TEST_F(OpenServerTest, AnApplicationAlreadyOpenGives8114)
{
    ASSERT_EQ(session->FileOpen("Orders|1300|1"), 0);
    boxes.clear();
    QvUserApp second(frame, "");
    second.SetIdentity("Orders", 1300, 1);
    EXPECT_EQ(second.Open(0, *session), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The requested application is already open in the workspace.");
}

TEST_F(OpenServerTest, AFailedSaveKeepsTheWorkOnDiskAndTheProgramModified)
{
    ASSERT_EQ(session->FileOpen("Spare|1400|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    boxes.clear();
    EXPECT_FALSE(session->FileSave());
    ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "The system could not save the application on the server.\nPlease check the connection "
                            "to the server and try again.");
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_TRUE(Exists(Local("Spare")));
    EXPECT_EQ(pApp->GetInt(UA_VERSION), version);

    // The directory is back: the same session's Save goes through.
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    for (const std::string& box : boxes)
        EXPECT_EQ(box.find("could not save"), std::string::npos) << box;
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
}


TEST_F(OpenServerTest, ALocalCopyLeftByACrashIsRecoveredAndSavedToTheServer)
{
    ASSERT_EQ(session->FileOpen("Orders|1300|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    const long version = pApp->GetInt(UA_VERSION);
    pApp->MarkModified();
    ASSERT_EQ(pApp->Save(0, *session), 0);
    Crash();
    ASSERT_TRUE(Exists(Local("Orders")));

    // No keeps the file for the next start.
    boxes.clear();
    answers = {IDNO};
    session->RecoverApplications();
    EXPECT_EQ(boxes, (std::vector<std::string>{"A recovery version of the application 'Orders' was found.\nDo you "
                                               "wish to restore the application now?"}));
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_TRUE(Exists(Local("Orders")));

    boxes.clear();
    answers = {IDYES};
    session->RecoverApplications();
    EXPECT_EQ(boxes.size(), 1u) << Trace();
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(pApp->GetInt(UA_ID), 1300);
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_GT(pApp->GetInt(UA_VERSION), version);
    boxes.clear();
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0) << Trace();
    EXPECT_FALSE(Exists(Local("Orders")));
}

// The server's name of the application of that ID, "" when it has none.
std::string ServerNameOf(long nId)
{
    QvAppListEntry* pEntries = nullptr;
    std::string name;
    if (QvFilesToPump(&pEntries) == 0 && pEntries != nullptr)
        for (const QvAppListEntry* p = pEntries; p->customerId != 0 && p->applicationId != 0; ++p)
            if (p->applicationId == nId)
                name = p->name;
    if (pEntries != nullptr)
        QvFreeAllocatedMemory(pEntries);
    return name;
}

// A recovered copy is the application its record's ID names, under that
// application's name: "Copy.ed" made from "Original" is asked about with
// both names, opened and saved as "Original", which keeps its name on the
// server and opens again afterwards; while "Original" has local files of
// its own, the copy is left as it is and said so.
TEST_F(OpenServerTest, ARecoveredCopyIsTheApplicationItsRecordNames)
{
    KilledAfterLocalSaves({"Original|1760|1"});
    ASSERT_TRUE(CopyFileA(Local("Original").c_str(), Local("Copy").c_str(), FALSE));
    const char kQuestion[] = "A recovery version of the application 'Original' was found in the file 'Copy.ed'.\nDo "
                             "you wish to restore the application now?";

    // Its own files are there: the copy is not taken.
    driver.OnDialog([this](HWND, const qvtest::BoxRecord& record) -> int {
        const std::string text = BoxText(record);
        boxes.push_back(text);
        if (record.buttons.size() == 1)
            return record.buttons.front();
        return text.find("'Copy.ed'") != std::string::npos ? IDYES : IDNO;
    });
    boxes.clear();
    session->RecoverApplications();
    ASSERT_EQ(boxes.size(), 3u) << Trace();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), kQuestion), boxes.end()) << Trace();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(),
                        "The recovery version 'Copy.ed' of the application 'Original' was not restored: the "
                        "application's own local files are already in the program folder.\nIt is left as it is and "
                        "offered again at the next start."),
              boxes.end())
        << Trace();
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_TRUE(Exists(Local("Copy")));
    EXPECT_TRUE(Exists(Local("Original")));
    SetUpBoxes();

    // The copy alone, as the user renamed it.
    ASSERT_TRUE(DeleteFileA(Local("Original").c_str()));
    DeleteFileA(Local("Original", ".BAK").c_str());
    answers = {IDYES};
    boxes.clear();
    session->RecoverApplications();
    ASSERT_EQ(boxes.size(), 1u) << Trace();
    EXPECT_EQ(boxes[0], kQuestion);
    ASSERT_EQ(session->GetUserAppCount(), 1) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Original"));
    EXPECT_EQ(pApp->GetInt(UA_ID), 1760);
    EXPECT_EQ(BlocksNamed("Added"), 1);
    EXPECT_STREQ(pApp->GetProgram()->GetFileName(), Local("Original").c_str());
    EXPECT_FALSE(Exists(Local("Copy")));
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_EQ(boxes, std::vector<std::string>{"Incomplete applications cannot be put into service."});
    EXPECT_EQ(ServerNameOf(1760), "Original");
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0) << Trace();
    EXPECT_FALSE(Exists(Local("Original")));
    EXPECT_FALSE(Exists(Local("Copy")));
    // The application opens again under its name, with the recovered work.
    boxes.clear();
    ASSERT_EQ(session->FileOpen("Original|1760|1"), 0) << Trace();
    EXPECT_TRUE(boxes.empty()) << Trace();
    ASSERT_NE(session->GetActiveUserApp(), nullptr);
    EXPECT_EQ(session->GetActiveUserApp()->GetText(UA_NAME), CString("Original"));
    EXPECT_EQ(BlocksNamed("Added"), 1);
}

// A design file whose record names an application the server does not have
// (none, ID 0, or one deleted since): said so, opened as a local program of
// which nothing goes to the server, saved locally only, put on the server
// by Save As; a close whose No would discard it says so.
TEST_F(OpenServerTest, ACopyOfAnApplicationTheServerLacksIsALocalProgram)
{
    std::string design = Read(std::string(QV_SAMPLES_DIR) + "/default.ed");
    const size_t record = design.find("{Program}");
    ASSERT_NE(record, std::string::npos);
    const size_t fields = design.find("[1,0,0,", record);
    ASSERT_NE(fields, std::string::npos);
    struct Row {
        const char* name;
        const char* id;
        const char* target;
        const char* targetId;
    };
    for (const Row& row : {Row{"Ghost", "0", "Haunted", "1765"}, Row{"Deleted", "1769", "Revived", "1766"}}) {
        SCOPED_TRACE(row.name);
        {
            std::string text = design;
            text.replace(fields, 7, std::string("[1,1,") + row.id + ",");
            std::ofstream out(Local(row.name), std::ios::binary);
            out << text;
        }
        qvtest::CountedImport<decltype(QvFileOpenOnRecovery)> recovery("qvlink.dll", "QvFileOpenOnRecovery");
        qvtest::CountedImport<decltype(QvGetDataFromFS)> imports("qvlink.dll", "QvGetDataFromFS");
        qvtest::CountedImport<decltype(QvGetResPermDataFromFS)> lists("qvlink.dll", "QvGetResPermDataFromFS");
        qvtest::CountedImport<decltype(QvFileSave)> saves("qvlink.dll", "QvFileSave");
        qvtest::CountedImport<decltype(QvFileClose)> closes("qvlink.dll", "QvFileClose");
        answers = {IDYES};
        boxes.clear();
        session->RecoverApplications();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], std::string("A recovery version '") + row.name +
                                ".ed' was found of an application that is not on the server (ID " + row.id +
                                ").\nDo you wish to restore it now?  It opens as a local program; Save As puts it "
                                "on the server.");
        QvUserApp* pApp = session->GetActiveUserApp();
        ASSERT_NE(pApp, nullptr) << Trace();
        EXPECT_TRUE(pApp->IsLocalOnly());
        EXPECT_TRUE(pApp->IsModified());
        // Save keeps the work locally and says why it goes no further.
        boxes.clear();
        EXPECT_TRUE(session->FileSave());
        EXPECT_EQ(boxes, std::vector<std::string>{std::string("The application '") + row.name +
                                                  "' is not on the server: its changes were saved in its local "
                                                  "file only.\nUse Save As to put it on the server."});
        EXPECT_TRUE(Exists(Local(row.name)));
        EXPECT_EQ(recovery.Calls() + imports.Calls() + lists.Calls() + saves.Calls() + closes.Calls(), 0);

        // Its close asks with the warning; a Cancel keeps it open.
        pApp->MarkModified();
        boxes.clear();
        answers = {IDCANCEL};
        EXPECT_FALSE(CloseWindow());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], std::string("Save changes to ") + row.name +
                                "?\nNot on the server: No discards its only copy.");
        EXPECT_EQ(closes.Calls(), 0);

        // Save As makes it on the server under the new name.
        driver.OnDialog([&](HWND h, const qvtest::BoxRecord& box) -> int {
            if (GetDlgItem(h, 2009) != nullptr)
                return TypeNew(h, row.target, row.targetId);
            boxes.push_back(BoxText(box));
            return box.buttons.empty() ? IDOK : box.buttons.front();
        });
        boxes.clear();
        EXPECT_EQ(session->FileSaveAs(), 0) << Trace();
        EXPECT_FALSE(pApp->IsLocalOnly()) << Trace();
        EXPECT_FALSE(pApp->IsModified()) << Trace();
        EXPECT_EQ(pApp->GetText(UA_NAME), CString(row.target));
        EXPECT_EQ(ServerNameOf(std::atol(row.targetId)), row.target);
        EXPECT_FALSE(Exists(Local(row.name)));
        EXPECT_EQ(recovery.Calls(), 0);
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(session->GetUserAppCount(), 0) << Trace();
        EXPECT_FALSE(Exists(Local(row.target)));
        SetUpBoxes();
    }
}

// A design file whose record carries the ID, as a copy of that
// application's local file would: the default design with the ID put in.
void WriteDesignWithId(const std::string& path, const char* id)
{
    std::string design = Read(std::string(QV_SAMPLES_DIR) + "/default.ed");
    const size_t record = design.find("{Program}");
    const size_t fields = design.find("[1,0,0,", record);
    ASSERT_NE(fields, std::string::npos);
    design.replace(fields, 7, std::string("[1,1,") + id + ",");
    std::ofstream out(path, std::ios::binary);
    out << design;
}

// Properties, Export and Undo Export on a local program (a recovered copy
// of an application the server does not have): the properties are kept
// with the program, which a close then asks to save, and the two server
// commands say that the program is not on the server; nothing is asked of
// the server and its entries stay as they were.
TEST_F(OpenServerTest, ALocalProgramsPropertiesStayLocalAndItsExportSaysItIsNotOnTheServer)
{
    WriteDesignWithId(Local("Loner"), "1768");
    answers = {IDYES};
    session->RecoverApplications();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    ASSERT_TRUE(pApp->IsLocalOnly());
    pApp->GetProgram()->ClearModified();
    const auto serverEntries = [] {
        return sessionserver::Stored("(objectclass=APPPROFILE)", {"appprofid", "appvernum", "importable"});
    };
    const auto before = serverEntries();
    ASSERT_FALSE(before.empty());
    qvtest::CountedImport<decltype(QvFileProperties)> properties("qvlink.dll", "QvFileProperties");
    qvtest::CountedImport<decltype(QvFileSave)> saves("qvlink.dll", "QvFileSave");

    // The sheet's General page gets a description; OK.
    driver.OnDialog([this](HWND h, const qvtest::BoxRecord& record) -> int {
        if (PropSheet_GetTabControl(h) != nullptr) {
            ::SendMessageA(h, PSM_SETCURSEL, 0, 0);
            ::SetWindowTextA(::GetDlgItem(PropSheet_GetCurrentPageHwnd(h), 2003), "Kept with the program");
            return IDOK;
        }
        boxes.push_back(BoxText(record));
        return record.buttons.empty() ? IDOK : record.buttons.front();
    });
    boxes.clear();
    EXPECT_EQ(session->FileProperties(), 0);
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_EQ(pApp->GetText(UA_DESCRIPTION), CString("Kept with the program"));
    EXPECT_TRUE(pApp->IsModified()) << "the local file takes the properties at the next save";

    const struct {
        int (QvWinApp::*command)();
        const char* box;
    } rows[] = {
        {&QvWinApp::FileExport,
         "The application 'Loner' is not on the server and cannot be exported there.\nUse Save As to put it on the "
         "server first."},
        {&QvWinApp::FileUndoExport,
         "The application 'Loner' is not on the server: there is no export to undo there.\nUse Save As to put it "
         "on the server first."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.box);
        boxes.clear();
        EXPECT_EQ((session.get()->*row.command)(), -1);
        EXPECT_EQ(boxes, std::vector<std::string>{row.box});
        EXPECT_FALSE(pApp->IsExported());
        EXPECT_EQ(BlocksNamed("Continue"), 0);
    }
    EXPECT_EQ(properties.Calls() + saves.Calls(), 0);
    EXPECT_EQ(serverEntries(), before);
    SetUpBoxes();
}

// A renamed copy of an application that another user holds: the recovery
// question names the file, the application and the user who holds it, No
// leaves the copy as it was, and after Yes the save that the lock refuses
// says so rather than blaming the connection.
TEST_F(OpenServerTest, ARenamedCopyOfAnApplicationAnotherUserHoldsIsRecoveredKnowingOfTheLock)
{
    const std::string second = Second({"open", "Held|1780|1", "wait"});
    ASSERT_NE(second.find("open 0\nready\n"), std::string::npos) << second;
    WriteDesignWithId(Local("HeldCopy"), "1780");
    const std::string copy = Read(Local("HeldCopy"));
    const char kQuestion[] =
        "A recovery version of the application 'Held' was found in the file 'HeldCopy.ed'.\nThe application is "
        "locked on the server by user 7302: it cannot be saved there until that user closes it.\nDo you wish to "
        "restore the application now?";

    boxes.clear();
    answers = {IDNO};
    session->RecoverApplications();
    EXPECT_EQ(boxes, std::vector<std::string>{kQuestion});
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_EQ(Read(Local("HeldCopy")), copy) << "nothing renamed before the user agreed";
    EXPECT_FALSE(Exists(Local("Held")));

    boxes.clear();
    answers = {IDYES};
    session->RecoverApplications();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], kQuestion);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Held"));
    boxes.clear();
    EXPECT_FALSE(session->FileSave());
    ASSERT_FALSE(boxes.empty()) << Trace();
    EXPECT_EQ(boxes.back(),
              "The application 'Held' was not saved on the server: it is locked there by user 7302.\nIts changes "
              "are kept in its local file.")
        << Trace();
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_TRUE(Exists(Local("Held")));
    EXPECT_EQ(sessionserver::Stored("(&(objectclass=APPLICATION)(appid=1780))", {"lockinguser"}),
              std::vector<std::vector<std::string>>{{"7302"}});
}

// No to the close's warning discards the only copy, as it said; a close
// after Save keeps the file for the next start.
TEST_F(OpenServerTest, ALocalProgramsFileGoesOnlyWhenItsChangesAreDeclined)
{
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(CopyFileA((std::string(QV_SAMPLES_DIR) + "/default.ed").c_str(), Local("Stray").c_str(), FALSE));
        answers = {IDYES};
        session->RecoverApplications();
        ASSERT_NE(session->GetActiveUserApp(), nullptr) << Trace();
        answers = {answer};
        boxes.clear();
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(session->GetUserAppCount(), 0);
        EXPECT_EQ(Exists(Local("Stray")), answer == IDYES) << Trace();
        DeleteFileA(Local("Stray").c_str());
        DeleteFileA(Local("Stray", ".BAK").c_str());
    }
}

// Another application's files, whose name is this one's and more after a
// dot, are that application's own: New takes the shorter name, and a close
// leaves them.
TEST_F(OpenServerTest, ADottedNameIsAWholeNameForTheLocalFiles)
{
    const char* const others[] = {".ed", ".BAK", ".run"};
    for (const char* ext : others) {
        std::ofstream other(Local("Dotted.EU", ext), std::ios::binary);
        other << "other";
    }
    int rounds = 0;
    driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (GetDlgItem(h, 2009) != nullptr)
            return ++rounds > 1 ? IDCANCEL : TypeNew(h, "Dotted", "2003");
        boxes.push_back(record.text);
        return IDOK;
    });
    boxes.clear();
    EXPECT_EQ(session->FileNew(), 0) << Trace();
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(boxes.empty()) << Trace();
    ASSERT_NE(session->GetActiveUserApp(), nullptr);
    EXPECT_TRUE(Exists(Local("Dotted")));
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_FALSE(Exists(Local("Dotted")));
    for (const char* ext : others) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(Read(Local("Dotted.EU", ext)), "other");
        DeleteFileA(Local("Dotted.EU", ext).c_str());
    }
}

TEST_F(OpenServerTest, ACopyLeftByACrashIsAskedAboutBeforeAnOpenFromTheServer)
{
    struct Row {
        int answer;
        int result;
        bool modified;
    };
    for (const Row& row : {Row{IDCANCEL, -1, false}, Row{IDYES, 0, true}}) {
        ASSERT_EQ(session->FileOpen("Spare|1400|1"), 0);
        session->GetActiveUserApp()->MarkModified();
        ASSERT_EQ(session->GetActiveUserApp()->Save(0, *session), 0);
        Crash();
        boxes.clear();
        answers = {row.answer};
        EXPECT_EQ(session->FileOpen("Spare|1400|1"), row.result) << row.answer;
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].rfind("A local copy of the application 'Spare' from an earlier session", 0), 0u);
        QvUserApp* pApp = session->GetActiveUserApp();
        if (row.result == -1) {
            EXPECT_EQ(pApp, nullptr);
            EXPECT_TRUE(Exists(Local("Spare")));
            // The lock of the crashed session is still ours: give it back.
            EXPECT_EQ(QvFileClose(1, 1400), 0);
            DeleteFileA(Local("Spare").c_str());
            continue;
        }
        ASSERT_NE(pApp, nullptr) << Trace();
        EXPECT_EQ(pApp->IsModified(), row.modified) << row.answer;
        pApp->GetProgram()->ClearModified();
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(session->GetUserAppCount(), 0);
    }
}

// A designer really killed: at the next start each copy it left is offered
// for recovery; the one refused stays for the start after.
TEST_F(OpenServerTest, CopiesLeftByAKilledDesignerAreOfferedEachInTurn)
{
    KilledAfterLocalSaves({"CrashA|1700|1", "CrashB|1701|1"});
    ASSERT_TRUE(Exists(Local("CrashA")));
    ASSERT_TRUE(Exists(Local("CrashB")));
    driver.OnDialog([this](HWND, const qvtest::BoxRecord& record) -> int {
        boxes.push_back(record.text);
        return record.text.find("'CrashA'") != std::string::npos ? IDNO : IDYES;
    });
    session->RecoverApplications();
    ASSERT_EQ(boxes.size(), 2u) << Trace();
    for (const char* name : {"CrashA", "CrashB"}) {
        const std::string question = std::string("A recovery version of the application '") + name +
                                     "' was found.\r\nDo you wish to restore the application now?";
        EXPECT_TRUE(boxes[0] == question || boxes[1] == question) << name;
    }
    ASSERT_EQ(session->GetUserAppCount(), 1);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("CrashB"));
    EXPECT_EQ(pApp->GetInt(UA_ID), 1701);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(BlocksNamed("Added"), 1);
    EXPECT_TRUE(Exists(Local("CrashA")));

    // Its Save puts the edit on the server: a fresh designer sees it.
    const std::string working = StoreFile(static_cast<const char*>(pApp->GetText(UA_ED_PATH)));
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_NE(Read(working).find("[Added,393,"), std::string::npos) << working;
    EXPECT_TRUE(CloseWindow());
    EXPECT_FALSE(Exists(Local("CrashB")));
    const std::string second = Second({"open", "CrashB|1701|1", "blocks", "close"});
    EXPECT_NE(second.find("open 0\nblocks 5 "), std::string::npos) << second;
}

// A copy left by a killed designer, then an open of its application from
// the server: Yes recovers the copy, No takes the server's version once
// the link's question about our own lock is answered, Cancel opens nothing
// and keeps the copy.
TEST_F(OpenServerTest, AnOpenOverACopyLeftByAKilledDesignerAsksFirst)
{
    KilledAfterLocalSaves({"KeptYes|1710|1", "KeptNo|1711|1", "KeptCancel|1712|1"});
    const char kOwnLock[] =
        "Application is locked. If opened, it can no longer be recovered from another copy. Do you want to open "
        "this application?";
    const struct {
        const char* entry;
        const char* name;
        std::deque<int> answers;
        size_t questions;
        bool opened;
        bool modified;
        int added;
    } kRows[] = {
        {"KeptYes|1710|1", "KeptYes", {IDYES}, 1, true, true, 1},
        {"KeptNo|1711|1", "KeptNo", {IDNO, IDYES}, 2, true, false, 0},
        {"KeptCancel|1712|1", "KeptCancel", {IDCANCEL}, 1, false, false, 0},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::string copy = Read(Local(row.name));
        ASSERT_FALSE(copy.empty());
        boxes.clear();
        answers = row.answers;
        // Cancel opened nothing: -1, and the entry counts as not opened.
        EXPECT_EQ(session->FileOpen(row.entry), row.opened ? 0 : -1) << Trace();
        ASSERT_EQ(boxes.size(), row.questions) << Trace();
        EXPECT_EQ(boxes[0], std::string("A local copy of the application '") + row.name +
                                "' from an earlier session is in the program folder.\nYes: recover the local "
                                "copy.  No: replace it with the server's version.  Cancel: open nothing.")
            << boxes[0];
        if (row.questions > 1) {
            EXPECT_EQ(boxes[1], kOwnLock);
        }
        QvUserApp* pApp = session->GetActiveUserApp();
        if (!row.opened) {
            EXPECT_EQ(pApp, nullptr);
            EXPECT_EQ(Read(Local(row.name)), copy) << "the copy is kept as it was";
            continue;
        }
        ASSERT_NE(pApp, nullptr) << Trace();
        EXPECT_EQ(pApp->GetText(UA_NAME), CString(row.name));
        EXPECT_EQ(pApp->IsModified(), row.modified);
        EXPECT_EQ(BlocksNamed("Added"), row.added);
        pApp->GetProgram()->ClearModified();
        EXPECT_TRUE(CloseWindow());
        EXPECT_FALSE(Exists(Local(row.name)));
    }
    // The copy kept is still offered at the next start.
    boxes.clear();
    answers = {IDNO};
    session->RecoverApplications();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(OpenServerTest, ClosingASecondPageWindowKeepsTheApplicationOpenAndLocked)
{
    ASSERT_EQ(session->FileOpen("Second|1500|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    Program* pProgram = pApp->GetProgram();
    EditMDI* pSecond = frame->OpenPage(pProgram, pProgram->GetMainPage());
    ASSERT_NE(pSecond, nullptr);
    const HWND hSecond = pSecond->GetHandle();
    ::SendMessageA(hSecond, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hSecond));
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_EQ(session->GetActiveUserApp(), pApp);
    EXPECT_TRUE(Exists(Local("Second")));
    // Still ours on the server: a second open is refused as already open.
    QvUserApp other(frame, "");
    other.SetIdentity("Second", 1500, 1);
    boxes.clear();
    EXPECT_EQ(other.Open(0, *session), -1);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    EXPECT_FALSE(Exists(Local("Second")));
}

// A close sent to the window of an application that is not the active one
// closes that application, not the active one.
TEST_F(OpenServerTest, ClosingAnInactiveWindowClosesItsOwnApplication)
{
    ASSERT_EQ(session->FileOpen("Second|1500|1"), 0) << Trace();
    QvUserApp* pFirst = session->GetActiveUserApp();
    ASSERT_NE(pFirst, nullptr);
    const HWND hFirst = frame->windows.back()->GetHandle();
    ASSERT_EQ(session->FileOpen("Sales|1234|1"), 0) << Trace();
    QvUserApp* pActive = session->GetActiveUserApp();
    ASSERT_NE(pActive, pFirst) << Trace();
    pActive->MarkModified();
    boxes.clear();
    ::SendMessageA(hFirst, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hFirst));
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_FALSE(Exists(Local("Second")));
    EXPECT_TRUE(Exists(Local("Sales")));
    QvUserApp* pLeft = session->GetActiveUserApp();
    ASSERT_NE(pLeft, nullptr);
    EXPECT_EQ(pLeft->GetText(UA_NAME), CString("Sales"));
    EXPECT_TRUE(pLeft->IsModified());
    pLeft->GetProgram()->ClearModified();
    EXPECT_TRUE(CloseWindow());
}

TEST_F(OpenServerTest, ACloseTheServerRefusesKeepsALocalCopyForRecovery)
{
    ASSERT_EQ(session->FileOpen("Refused|1600|1"), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    boxes.clear();
    const bool closed = CloseWindow();
    ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Server could not unlock application. Local copy will be saved."}));
    EXPECT_TRUE(Exists(Local("Refused")));
    // The record stays without its program; no page window shows it.
    EXPECT_EQ(session->GetUserAppCount(), 1);
    EXPECT_EQ(session->GetActiveUserApp(), nullptr);
}


TEST_F(OpenServerTest, NewRefusesANameWithLocalFilesAndCreatesTheNextOne)
{
    // A copy kept for recovery under the name.
    {
        std::ofstream kept(Local("Kept"), std::ios::binary);
        kept << "kept";
    }
    std::vector<std::string> seen;
    int rounds = 0;
    driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (GetDlgItem(h, 2009) != nullptr) {
            if (++rounds > 5)
                return IDCANCEL;
            return rounds == 1 ? TypeNew(h, "Kept", "2001") : rounds == 2 ? TypeNew(h, "a/b", "2001")
                                                                          : TypeNew(h, "Fresh", "2001");
        }
        seen.push_back(BoxText(record));
        return IDOK;
    });
    EXPECT_EQ(session->FileNew(), 0) << Trace();
    EXPECT_EQ(rounds, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("Local files of an application named 'Kept' are in the program folder", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1].rfind("A filename cannot contain any of the following characters:", 0), 0u) << seen[1];
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetInt(UA_ID), 2001);
    EXPECT_EQ(frame->recent, (std::vector<std::string>{"Fresh|2001|1"}));
    EXPECT_TRUE(Exists(Local("Fresh")));
    EXPECT_EQ(Read(Local("Kept")), "kept");
}

// Offline, New copies the program folder's default design file.
TEST_F(OpenServerTest, AnOfflineNewIsTheDefaultDesignFile)
{
    session->EndSession();
    session->Unregister();
    session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
    session->Register();
    session->StartSession("");
    ASSERT_TRUE(session->IsOffline());
    int rounds = 0;
    driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (GetDlgItem(h, 2009) != nullptr)
            return ++rounds > 1 ? IDCANCEL : TypeNew(h, "Offline", "2002");
        boxes.push_back(record.text);
        return IDOK;
    });
    EXPECT_EQ(session->FileNew(), 0) << Trace();
    EXPECT_TRUE(boxes.empty()) << Trace();
    ASSERT_NE(session->GetActiveUserApp(), nullptr);
    EXPECT_EQ(BlockCount(), 4);
    for (const char* name : {"Begin", "End", "Attendant", "Rotary"})
        EXPECT_NE(frame->GetActiveProgram()->GetMainPage()->FindPowerBlock(name), nullptr) << name;
    EXPECT_TRUE(Exists(Local("Offline")));
    // Offline, a close keeps the local files.
    EXPECT_TRUE(CloseWindow());
    EXPECT_TRUE(Exists(Local("Offline")));
}

TEST_F(OpenServerTest, ABadRecentEntryNameIsRefusedBeforeAnyCall)
{
    boxes.clear();
    EXPECT_EQ(session->FileOpen("..\\x|5|1"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The name '..\\x' cannot be used for an application.", 0), 0u) << boxes[0];
    EXPECT_EQ(session->GetUserAppCount(), 0);
}

// Recent entries: all three parts, and a bare name, which is ID 1 and
// volume 0 (no application of the server: 8041).
TEST_F(OpenServerTest, RecentEntriesOpenByTheirParts)
{
    const struct {
        const char* entry;
        int result;
        long id;
        std::vector<std::string> boxes;
    } kRows[] = {
        {"Sales|1234|2", 0, 1234, {}},
        {"Sales", 1, 0,
         {"The system could not load the application from the server.\nPlease check the connection to the server "
          "and try again."}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.entry);
        boxes.clear();
        EXPECT_EQ(session->FileOpen(row.entry), row.result) << Trace();
        EXPECT_EQ(boxes, row.boxes);
        QvUserApp* pApp = session->GetActiveUserApp();
        if (row.result != 0) {
            EXPECT_EQ(pApp, nullptr);
            EXPECT_FALSE(Exists(Local("Sales")));
            continue;
        }
        ASSERT_NE(pApp, nullptr);
        EXPECT_EQ(pApp->GetText(UA_NAME), CString("Sales"));
        EXPECT_EQ(pApp->GetInt(UA_ID), row.id);
        EXPECT_TRUE(CloseWindow());
    }
}

TEST_F(OpenServerTest, AnUnknownApplicationGives8041AndLeavesNothing)
{
    boxes.clear();
    EXPECT_EQ(session->FileOpen("Nowhere|4321|1"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The system could not load the application from the server.\nPlease check the connection to "
                        "the server and try again.");
    EXPECT_FALSE(Exists(Local("Nowhere")));
    EXPECT_TRUE(frame->windows.empty());
}

// A new application's Menu block with three outputs connected by mouse,
// last output first, saved, closed and opened again: its lines come back
// on the routes they were saved with.
TEST_F(OpenServerTest, AReopenedApplicationShowsTheRoutesItWasSavedWith)
{
    driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (GetDlgItem(h, 2009) != nullptr)
            return TypeNew(h, "Routes", "2004");
        boxes.push_back(BoxText(record));
        return record.buttons.empty() ? IDOK : record.buttons.front();
    });
    ASSERT_EQ(session->FileNew(), 0) << Trace();
    // Opened as the designer's frame opens a page window: built at once.
    LayOutPageWindow(*frame, *frame->windows.back());
    EditChild* pEditor = ActiveEditor();
    ASSERT_NE(pEditor, nullptr);
    int menu = -1;
    for (int type = 0; type <= ZelMaxPowerBlockType() && menu < 0; ++type) {
        PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(type);
        if (pIcon != nullptr && pIcon->GetInfo() != nullptr && pIcon->GetInfo()->Name != nullptr &&
            std::strcmp(pIcon->GetInfo()->Name, "Menu") == 0)
            menu = type;
    }
    ASSERT_GE(menu, 0);
    PowerBlock* pMenu = DropBlock(*pEditor, menu, "Choose", POINT{330, 140});
    ASSERT_NE(pMenu, nullptr) << Trace();
    Page* pPage = pEditor->GetPage();
    const struct {
        const char* output;
        const char* target;
    } kConnections[] = {{"Rotary", "Rotary"}, {"Invalid", "Attendant"}, {"No response", "End"}};
    for (const auto& c : kConnections) {
        ASSERT_TRUE(ClickOn(*pEditor, pMenu->FindGotoBlock(c.output), ID_GOTOBLOCKOBJECT)) << c.output;
        ASSERT_TRUE(ClickOn(*pEditor, pPage->FindPowerBlock(c.target), ID_POWERBLOCKOBJECT)) << c.target;
        ASSERT_NE(pMenu->FindGoto(c.output), nullptr) << c.output;
    }
    const std::string saved = RoutesByLine(*pPage);
    ASSERT_TRUE(session->FileSave()) << Trace();
    ASSERT_TRUE(CloseWindow()) << Trace();

    ASSERT_EQ(session->FileOpen("Routes|2004|1"), 0) << Trace();
    LayOutPageWindow(*frame, *frame->windows.back());
    pEditor = ActiveEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(RoutesByLine(*pEditor->GetPage()), saved);
    EXPECT_FALSE(session->GetActiveUserApp()->IsModified());
}

// On the display: the question about a copy a killed designer left, and
// the sample reopened in its page window.
TEST_F(OpenServerTest, LeftCopyQuestionAndSampleWindowScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    KilledAfterLocalSaves({"Second|1500|1"});
    std::string question;
    driver.OnDialog([&](HWND h, const qvtest::BoxRecord& record) -> int {
        boxes.push_back(record.text);
        if (question.empty()) {
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            question = qvtest::SaveScreenshot("session_left_copy_question", h);
        }
        return IDYES;
    });
    EXPECT_EQ(session->FileOpen("Second|1500|1"), 0) << Trace();
    EXPECT_FALSE(question.empty());
    session->GetActiveUserApp()->GetProgram()->ClearModified();
    EXPECT_TRUE(CloseWindow());

    ASSERT_EQ(session->FileOpen("Sample|2100|1"), 0) << Trace();
    LayOutPageWindow(*frame, *frame->windows.back());
    EXPECT_FALSE(FrameScreenshot(*frame, "session_sample_page_window").empty());
}

// An auto-save tick, then a crash: the next start offers the ticked state.
TEST_F(OpenServerTest, RecoveryAfterAKilledDesignersTickOffersTheAutoSavedEdit)
{
    // The second designer opens, edits, ticks and is killed: only the
    // tick wrote the edit to its local copy.
    const std::string out = openhost::Run("7301", sessionserver::ProgramFolder(), sessionserver::ProgramFolder(),
                                          {"open", "Ticked|1750|1", "edit", "Ticked", "tick", "wait"});
    ASSERT_NE(out.find("open 0\nedit 1\ntick 0\nready\n"), std::string::npos) << out;
    ASSERT_TRUE(Exists(Local("Ticked")));

    boxes.clear();
    answers = {IDYES};
    session->RecoverApplications();
    EXPECT_EQ(boxes, (std::vector<std::string>{"A recovery version of the application 'Ticked' was found.\nDo you "
                                               "wish to restore the application now?"}));
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    EXPECT_EQ(pApp->GetInt(UA_ID), 1750);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_EQ(BlocksNamed("Ticked"), 1);
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_TRUE(CloseWindow());
    EXPECT_FALSE(Exists(Local("Ticked")));
}

// A tick on an application the server marked restored sends the emptied
// description first; when the server refuses it, the tick writes nothing
// and the message says why.
TEST_F(OpenServerTest, AnAutoSaveTickSendsARestoredDescriptionFirstAndSkipsTheSaveWhenItFails)
{
    const char restored[] = "This application is newly restored. Administrator must reopen and resave.";
    struct Row {
        const char* name;
        int answer;  // of QvFileProperties; 0: the server's own
        std::vector<std::string> boxes;
        int saves;
    };
    const Row rows[] = {
        {"sent", 0, {}, 1},
        {"refused", 60,
         {"The system could not update the application properties on the server.\nPlease check the connection to "
          "the server and try again."},
         0},
        {"disk full", 62, {"Server disk is full. Server will not perform any operation"}, 0},
    };
    ASSERT_EQ(session->FileOpen("Described|1731|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr) << Trace();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QvFieldValue(UA_DESCRIPTION, pApp).AssignText(restored);
        pApp->VerifyAndApply();
        pApp->MarkModified();
        boxes.clear();
        frame->pageCalls.clear();
        qvtest::CountedImport<decltype(QvFileProperties)> properties("qvlink.dll", "QvFileProperties");
        if (row.answer != 0)
            properties.FailCall(1, row.answer);
        EXPECT_EQ(session->AutoSave(), 0);
        EXPECT_EQ(properties.Calls(), 1);
        EXPECT_EQ(boxes, row.boxes);
        EXPECT_EQ(frame->pageCalls.size(), static_cast<size_t>(row.saves));
        EXPECT_TRUE(pApp->IsModified());
    }
}

// What runs inside the link's save, for the test that ticks there.
std::function<void()>* g_insideSave = nullptr;
int(__cdecl* g_realSave)(int, int, int, int, QvAppRecord*) = nullptr;

int __cdecl SaveWithInside(int customerId, int applicationId, int complete, int operation, QvAppRecord* pRecord)
{
    if (g_insideSave != nullptr)
        (*g_insideSave)();
    return g_realSave(customerId, applicationId, complete, operation, pRecord);
}

// A tick while Save or Export waits for the server writes nothing: the
// commands hold the busy count.
TEST_F(OpenServerTest, ATickInsideTheServerCallOfSaveOrExportWritesNothing)
{
    ASSERT_EQ(session->FileOpen("Busy|1751|1"), 0) << Trace();
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    ASSERT_TRUE(pApp->IsComplete());
    struct Row {
        const char* name;
        std::function<int()> command;
    };
    const Row rows[] = {
        {"save", [&] { return session->FileSave() ? 0 : 1; }},
        {"export", [&] { return session->FileExport(); }},
    };
    qvtest::ImportRedirect redirect("qvlink.dll", "QvFileSave", reinterpret_cast<void*>(&SaveWithInside));
    g_realSave = reinterpret_cast<decltype(g_realSave)>(redirect.Original());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pApp->MarkModified();
        int ticks = 0;
        size_t writes = 0;
        std::function<void()> inside = [&] {
            // The local save is done by now: a tick let through would find
            // the program modified and write it.
            pApp->MarkModified();
            const size_t before = frame->pageCalls.size();
            EXPECT_EQ(session->AutoSave(), 0);
            writes += frame->pageCalls.size() - before;
            ++ticks;
        };
        g_insideSave = &inside;
        boxes.clear();
        EXPECT_EQ(row.command(), 0) << Trace();
        g_insideSave = nullptr;
        EXPECT_EQ(ticks, 1);
        EXPECT_EQ(writes, 0u);
    }
    EXPECT_TRUE(pApp->IsExported());
}

// The fixture whose frame the system refuses to make, as a busy machine now
// and then does: its set-up fails at the frame, before the session is made.
class RefusedFrameTest : public OpenServerTest {
protected:
    void SetUp() override
    {
        const HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseTopLevel, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        OpenServerTest::SetUp();
        UnhookWindowsHookEx(hook);
    }
    static LRESULT CALLBACK RefuseTopLevel(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND && reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->hwndParent == nullptr)
            return 1;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

// Run only by the test below, in a process of its own.
TEST_F(RefusedFrameTest, DISABLED_TheSetUpFails)
{
    ADD_FAILURE() << "the test's body ran after its set-up failed";
}

// The program's next test after that: a set-up that failed left nothing
// that stops the next one.
TEST_F(OpenServerTest, DISABLED_TheNextSetUpStartsTheSession)
{
    ASSERT_NE(frame->GetHandle(), nullptr);
    EXPECT_FALSE(session->IsOffline());
    EXPECT_EQ(session->GetUserAppCount(), 0);
}

// A set-up that fails is reported as the test's failure, and its tear-down
// takes down only what the set-up made: the program runs its other tests
// and ends with its summary, where it crashed at the tear-down.
TEST(OpenServerFixture, ASetUpThatFailsIsReportedAndTheProgramRunsItsOtherTests)
{
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string outPath = std::string(temp) + "refusedframe" + std::to_string(GetCurrentProcessId()) + ".txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    std::string command = std::string("\"") + self +
                          "\" --gtest_also_run_disabled_tests"
                          " --gtest_filter=RefusedFrameTest.DISABLED_TheSetUpFails:"
                          "OpenServerTest.DISABLED_TheNextSetUpStartsTheSession";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
    // The child runs both tests whatever shard this entry is.
    const char* kSharding[] = {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};
    std::string kept[2];
    for (int i = 0; i < 2; ++i) {
        char value[64] = "";
        if (GetEnvironmentVariableA(kSharding[i], value, sizeof value) > 0)
            kept[i] = value;
        SetEnvironmentVariableA(kSharding[i], nullptr);
    }
    PROCESS_INFORMATION pi = {};
    const BOOL started = qvtest::StartProcess("the child whose frame is refused", self, &command[0], nullptr, nullptr,
                                              TRUE, 0, nullptr, nullptr, &si, &pi);
    const DWORD startError = GetLastError();
    for (int i = 0; i < 2; ++i)
        if (!kept[i].empty())
            SetEnvironmentVariableA(kSharding[i], kept[i].c_str());
    CloseHandle(out);
    ASSERT_TRUE(started) << "error " << startError;
    // Bounded by the program's end; the limit only stops a hang.
    const bool ended = WaitForSingleObject(pi.hProcess, 300000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(pi.hProcess, 99);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string text = Read(outPath);
    DeleteFileA(outPath.c_str());
    ASSERT_TRUE(ended) << text;
    EXPECT_EQ(code, 1u) << text;
    EXPECT_NE(text.find("ShowSessionFrame(services, frame)"), std::string::npos) << text;
    EXPECT_NE(text.find("[  FAILED  ] RefusedFrameTest.DISABLED_TheSetUpFails"), std::string::npos) << text;
    EXPECT_EQ(text.find("the test's body ran"), std::string::npos) << text;
    EXPECT_NE(text.find("[       OK ] OpenServerTest.DISABLED_TheNextSetUpStartsTheSession"), std::string::npos)
        << text;
    EXPECT_NE(text.find("2 tests from 2 test suites ran."), std::string::npos) << text;
}

}  // namespace
