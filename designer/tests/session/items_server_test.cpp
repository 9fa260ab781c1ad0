// An application's voice and fax items end to end: defined through the
// application record and the real item dialogs, kept on the server as
// multimedia records and in the program as symbols, saved and reopened;
// every refusal leaves both as they were, with its message.
#include "itemfixture.h"
#include "blockrecord/qvsoftpbv.h"
#include "editor/editchild.h"
#include "objects/icons.h"

using namespace itemtest;

namespace {

TEST_F(ItemServerTest, ItemsAddedEditedAndDeletedFollowTheServerAndComeBackAfterAReopen)
{
    QvUserApp* pApp = Open("Voices|2001|1");
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(Listed(*pApp, false), "");
    EXPECT_EQ(session->GetFreeVoiceItemId(), 1);

    ASSERT_EQ(AddItem(*pApp, false, "Welcome", 0, "Hello there"), 0) << ::testing::PrintToString(boxes);
    ASSERT_EQ(AddItem(*pApp, false, "Menu"), 0);
    ASSERT_EQ(AddItem(*pApp, false, "Later", 5, std::string(150, 'd').c_str()), 0);
    EXPECT_EQ(session->GetFreeVoiceItemId(), 3) << "IDs 1, 2, 5 give 3";
    EXPECT_EQ(Listed(*pApp, false), "1 Welcome (Hello there);2 Menu ();5 Later (" + std::string(150, 'd') + ");");
    for (int id : {1, 2, 5})
        EXPECT_TRUE(Stored(*pApp, id)) << id;
    EXPECT_NE(ZelFindSymbol("Welcome"), 0u);
    EXPECT_TRUE(pApp->IsModified());
    // The local design file holds the new symbols at once.
    EXPECT_NE(Read(Local("Voices")).find("Later"), std::string::npos);

    // A voice and a fax item may share an ID; the fax item's records are
    // N + 10000 and N + 20000.
    ASSERT_EQ(AddItem(*pApp, true, "Brochure", 0, "The brochure", "Sent"), 0);
    EXPECT_EQ(Listed(*pApp, true), "1 Brochure (The brochure) [Sent];");
    EXPECT_TRUE(Stored(*pApp, 10001));
    EXPECT_TRUE(Stored(*pApp, 20001));
    const ZelHandleType hFax = ZelFindSymbol("Brochure");
    ASSERT_EQ(ZelGetVoiceSegmentCount(hFax), 2);
    ZelVoiceSegmentInfo second{};
    ASSERT_EQ(ZelGetVoiceSegment(hFax, 1, &second), 0);
    EXPECT_EQ(second.Media, ITEM_MEDIA_FAX);

    // Edit: the symbol follows the rename, the description is stored.
    EditItem(*pApp, false, 1, [](QvSoftRec& r) {
        QvFieldValue(VI_NAME, &r).AssignText("Greeting");
        QvFieldValue(VI_DESCRIPTION, &r).AssignText("Good day");
    });
    EXPECT_EQ(ZelFindSymbol("Welcome"), 0u);
    EXPECT_NE(ZelFindSymbol("Greeting"), 0u);
    // Delete: the record and the symbol go, from the local design file too.
    EditItem(*pApp, false, 5, nullptr);
    EXPECT_EQ(ZelFindSymbol("Later"), 0u);
    EXPECT_FALSE(Stored(*pApp, 5));
    EXPECT_EQ(Read(Local("Voices")).find("Later"), std::string::npos);
    EXPECT_EQ(Listed(*pApp, false), "1 Greeting (Good day);2 Menu ();");
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

    ASSERT_TRUE(session->FileSave());
    ASSERT_TRUE(CloseWindow());
    pApp = Open("Voices|2001|1");
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(Listed(*pApp, false), "1 Greeting (Good day);2 Menu ();");
    EXPECT_EQ(Listed(*pApp, true), "1 Brochure (The brochure) [Sent];");
}

TEST_F(ItemServerTest, ARefusedCallLeavesTheProgramAndTheServerAsTheyWereWithItsMessage)
{
    QvUserApp* pApp = Open("Refusals|2002|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Kept", 4), 0);
    ASSERT_TRUE(session->FileSave());
    // A recording the voice player cannot make: 8032, the program unmodified.
    SetEnvironmentVariableA("QV_QVPLAYER_FAULT", "fail");
    boxes.clear();
    EXPECT_EQ(session->RecordVoiceItem(pApp->FindItem(false, 4)), 1);
    SetEnvironmentVariableA("QV_QVPLAYER_FAULT", nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"The system could not record the voice item on the server.\nPlease "
                                              "check the connection to the server and try again."});
    EXPECT_FALSE(pApp->IsModified());

    const std::string kDiskFull = "Server disk is full. Server will not perform any operation";
    const std::string kAddFailed =
        "The system could not add the voice item on the server.\nPlease check the connection to the server and try "
        "again.";
    const struct {
        const char* name;
        std::vector<std::string> control;  // armed before the call
        bool bDelete;
        std::string message;
    } kCases[] = {
        {"disk full", {"ARM", "WRITE", "1", "code", "60657"}, false, kDiskFull},
        {"database full", {"ARM", "WRITE", "1", "code", "60656"}, false,
         "Database space is full.Server will not perform any operation"},
        {"multimedia full", {"ARM", "WRITE", "1", "code", "60658"}, false,
         "MISA space is full.Server will not perform any operation"},
        {"directory stopped", {"STOPDIR"}, false, kAddFailed},
        {"a refused delete", {"ARM", "WRITE", "1", "code", "60657"}, true, kDiskFull},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        ASSERT_TRUE(sessionserver::Control(c.control));
        if (c.bDelete) {
            EditItem(*pApp, false, 4, nullptr);
            EXPECT_NE(ZelFindSymbol("Kept"), 0u) << "the item is kept";
            EXPECT_TRUE(Stored(*pApp, 4));
            EXPECT_EQ(Listed(*pApp, false), "4 Kept ();");
        } else {
            EXPECT_EQ(AddItem(*pApp, false, "Refused", 7), 1);
            EXPECT_EQ(ZelFindSymbol("Refused"), 0u) << "no symbol is left";
            EXPECT_FALSE(Stored(*pApp, 7));
            EXPECT_EQ(Listed(*pApp, false), "4 Kept ();");
        }
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_FALSE(pApp->IsModified());
        sessionserver::Control({"RELEASE"});
        if (c.control.front() == "STOPDIR") {
            ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
        }
    }

}

TEST_F(ItemServerTest, ItemRecordsCheckTheirIdAndCommitAsTheirModeSays)
{
    QvUserApp* pApp = Open("Records|2003|1");
    ASSERT_NE(pApp, nullptr);
    const struct {
        int id;
        int verified;
    } kIds[] = {{0, 0}, {1, 1}, {3000, 1}, {3001, 0}};
    for (const auto& c : kIds) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        QvVoiceItem item(*session);
        QvFieldValue(VI_ID, &item).AssignInt32(c.id);
        EXPECT_EQ(item.VerifyAndApply(), c.verified);
        EXPECT_EQ(boxes, c.verified ? std::vector<std::string>{}
                                    : std::vector<std::string>{"The field 'ID' must be between 1 and 3000."});
    }

    // The server's item record keeps 30 characters of a name and 100 of a
    // description; the model keeps the whole text.
    const qvl::QvItemRecord cut = MakeItemRecord(7, 14, std::string(40, 'n').c_str(), std::string(150, 'd').c_str());
    EXPECT_EQ(std::string(cut.name), std::string(30, 'n'));
    EXPECT_EQ(std::string(cut.description), std::string(100, 'd'));

    // A connected record (a copy from another application) touches neither
    // the model nor the server; one in paste mode makes the symbol only.
    QvVoiceItem connected(*session);
    QvFieldValue(VI_NAME, &connected).AssignText("Copied");
    QvFieldValue(VI_ID, &connected).AssignInt32(8);
    QvFieldValue(VI_CONNECTED, &connected).AssignText("Yes");
    EXPECT_EQ(connected.CommitAdd(), 1);
    EXPECT_EQ(ZelFindSymbol("Copied"), 0u);
    QvVoiceItem pasted(*session);
    QvFieldValue(VI_NAME, &pasted).AssignText("Pasted");
    QvFieldValue(VI_ID, &pasted).AssignInt32(9);
    QvFieldValue(VI_PASTE_MODE, &pasted).AssignText("Yes");
    EXPECT_EQ(pasted.CommitAdd(), 1);
    EXPECT_NE(ZelFindSymbol("Pasted"), 0u);
    EXPECT_FALSE(Stored(*pApp, 9));

    // A fax symbol of one segment gets its confirmation segment.
    ZelVoiceSegmentRecord segment = {};
    segment.Media = ITEM_MEDIA_FAX;
    segment.Comment = "Old fax";
    ZelHandleType hOld = 0;
    ASSERT_TRUE(ZelAddSymbol(hOld, "OldFax", 35, 1, 6, 1, 0, &segment));
    QvFaxItem old(*session, hOld);
    ASSERT_EQ(ZelGetVoiceSegmentCount(hOld), 2);
    ZelVoiceSegmentInfo second{};
    ASSERT_EQ(ZelGetVoiceSegment(hOld, 1, &second), 0);
    EXPECT_EQ(second.Media, ITEM_MEDIA_FAX);
    EXPECT_EQ(QvFieldValue(FI_ID, &old).AsInt32(), 6);
    EXPECT_EQ(QvFieldValue(FI_DESCRIPTION, &old).AsText(), CString("Old fax"));
    EXPECT_EQ(QvFieldValue(FI_CONFIRM_DESCRIPTION, &old).AsText(), CString(""));

    // References: "In use" counts the blocks, and never goes below 0.
    ASSERT_EQ(AddItem(*pApp, false, "Shared", 4), 0);
    QvServerItem* pShared = pApp->FindItem(false, 4);
    ASSERT_NE(pShared, nullptr);
    session->AddVoiceItemRef(4);
    session->AddVoiceItemRef(4);
    EXPECT_EQ(QvFieldValue(VI_IN_USE, pShared).AsText(), CString("Yes"));
    session->ReleaseVoiceItemRef(4);
    session->ReleaseVoiceItemRef(4);
    EXPECT_EQ(QvFieldValue(VI_IN_USE, pShared).AsText(), CString("No"));
    session->ReleaseVoiceItemRef(4);
    ZelSymbolState state{};
    ASSERT_EQ(ZelGetSymbolState(pShared->GetSymbol(), &state), 0);
    EXPECT_EQ(state.RefCnt, 0);
}

TEST_F(ItemServerTest, ImportsRecordingsAndClearsReachTheServerAndMarkTheProgram)
{
    QvUserApp* pApp = Open("Imports|2004|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Prompt", 21), 0);
    ASSERT_EQ(AddItem(*pApp, true, "Form", 22, "The form", "Thanks"), 0);
    QvSoftRec* pVoice = pApp->FindItem(false, 21);
    QvSoftRec* pFax = pApp->FindItem(true, 22);
    const std::string pcm16 = mediafiles::WavPcm16(mediafiles::Sine(4000, 3000));
    const std::string g4 = mediafiles::Tiff({mediafiles::FaxPage(40)});
    const std::string kWavRefused = "The format of the selected .wav file is not supported.";
    const struct {
        const char* name;
        int (QvWinApp::*value)(QvSoftRec*);
        bool bFax;
        std::string file;  // empty: the chooser is cancelled
        int result;
        std::vector<std::string> boxes;
        int record;  // the server's record that gets the content
    } kCases[] = {
        {"a voice item's WAV", &QvWinApp::ImportVoiceItem, false, pcm16, 0, {}, 21},
        {"a WAV the converter refuses", &QvWinApp::ImportVoiceItem, false,
         mediafiles::Wav(mediafiles::WavFormat{1, 2, 44100, 16}, std::string(400, '\x01')), 1, {kWavRefused}, 0},
        {"a fax document's TIFF", &QvWinApp::ImportFaxItem, true, g4, 0, {}, 10022},
        {"a TIFF the converter refuses", &QvWinApp::ImportFaxItem, true,
         mediafiles::Tiff({mediafiles::FaxPage(8, 5)}), 1, {"The tiff format of the selected fax is not supported."}, 0},
        {"a confirmation voice's WAV", &QvWinApp::ImportFaxConfirmationVoice, true, pcm16, 0, {}, 20022},
        {"the chooser cancelled", &QvWinApp::ImportVoiceItem, false, "", -1, {}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        pApp->GetProgram()->ClearModified();
        boxes.clear();
        choosers.clear();
        chooserPath = c.file.empty() ? std::string() : TempFile(c.bFax ? "items_import.tif" : "items_import.wav", c.file);
        const std::vector<std::string> temporary = TempListing();
        EXPECT_EQ((session.get()->*c.value)(c.bFax ? pFax : pVoice), c.result);
        EXPECT_EQ(TempListing(), temporary) << "no converted file stays behind";
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(choosers, std::vector<std::string>{c.bFax && c.value == &QvWinApp::ImportFaxItem ? "Import fax item"
                                                                                                   : "Import voice item"});
        EXPECT_EQ(pApp->IsModified(), c.result == 0);
        if (c.record != 0) {
            const std::string path = sessionserver::StorePath() +
                                     static_cast<const char*>(pApp->GetText(UA_MISA_PATH)) + "\\R" +
                                     std::to_string(c.record);
            EXPECT_FALSE(Read(path).empty()) << path;
        }
    }

    // The confirmation voice recorded, then cleared: without "Confirm PB
    // Deletes" at once, with it after the question (No keeps it).
    SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", TempFile("items_recording.wav", pcm16).c_str());
    boxes.clear();
    EXPECT_EQ(session->RecordFaxConfirmationVoice(pFax), 0);
    EXPECT_EQ(session->DeleteFaxConfirmationVoice(pFax), 0);
    frame->options |= 0x80;
    driver.Answer(IDNO);
    EXPECT_EQ(session->DeleteFaxConfirmationVoice(pFax), 1);
    driver.Answer(IDYES);
    EXPECT_EQ(session->DeleteFaxConfirmationVoice(pFax), 0);
    frame->options &= ~0x80u;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Are you sure you want to delete the selected item?",
                                               "Are you sure you want to delete the selected item?"}));

    // The spoken name from a properties sheet's copy of the record: item
    // 9999 made once, the application and the copy name it.
    ASSERT_FALSE(pApp->IsSpokenNameRecorded());
    std::unique_ptr<QvSoftRec> sheet(QvSoftRec::CreateRecord(22004, FALSE));
    sheet->Assign(*pApp);
    boxes.clear();
    EXPECT_EQ(session->RecordSpokenName(sheet.get()), 0);
    EXPECT_TRUE(pApp->IsSpokenNameRecorded());
    const CString spoken = pApp->GetText(UA_MISA_PATH) + "\\_R9999";
    EXPECT_EQ(pApp->GetText(UA_SPOKEN_NAME), spoken);
    EXPECT_EQ(QvFieldValue(UA_SPOKEN_RECORDED, sheet.get()).AsText(), CString("Yes"));
    EXPECT_EQ(QvFieldValue(UA_SPOKEN_NAME, sheet.get()).AsText(), spoken);
    EXPECT_EQ(session->RecordSpokenName(sheet.get()), 0);
    chooserPath = TempFile("items_spoken.wav", pcm16);
    EXPECT_EQ(session->ImportSpokenName(sheet.get()), 0);
    EXPECT_TRUE(Stored(*pApp, 9999));
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    SetEnvironmentVariableA("QV_QVPLAYER_RECORDING", nullptr);
}

TEST_F(ItemServerTest, WithoutAnApplicationEachServiceSaysWhatToSelect)
{
    const std::string kSelect = "Select an application window before attempting to ";
    QvVoiceItem voice(*session);
    QvFaxItem fax(*session);
    const struct {
        const char* name;
        std::function<int()> call;
        int result;
        std::string message;
    } kCases[] = {
        {"new voice item", [&] { return session->CreateVoiceItemRecord() == nullptr ? -1 : 0; }, -1,
         "add voice items."},
        {"new fax item", [&] { return session->CreateFaxItemRecord() == nullptr ? -1 : 0; }, -1, "add fax items."},
        {"voice add", [&] { return session->AddVoiceItem("A", 1, ""); }, -1, "add voice items."},
        {"voice delete", [&] { return session->DeleteVoiceItem("A", 1, ""); }, -1, "delete voice items."},
        {"fax add", [&] { return session->AddFaxItem("A", 1, ""); }, -1, "add fax items."},
        {"fax delete", [&] { return session->DeleteFaxItem("A", 1, ""); }, -1, "delete fax items."},
        {"32007", [&] { return session->DeleteFaxConfirmationVoice(&fax); }, -1, "delete fax items."},
        {"32000", [&] { return session->RecordVoiceItem(&voice); }, -1, "record a voice item."},
        {"32003", [&] { return session->RecordFaxConfirmationVoice(&fax); }, -1, "record a voice item."},
        {"32005", [&] { return session->RecordSpokenName(nullptr); }, -1, "record a voice item."},
        {"32001", [&] { return session->ImportVoiceItem(&voice); }, -1, "import a voice item."},
        {"32004", [&] { return session->ImportFaxConfirmationVoice(&fax); }, -1, "import a voice item."},
        {"32006", [&] { return session->ImportSpokenName(nullptr); }, -1, "import a voice item."},
        {"32002", [&] { return session->ImportFaxItem(&fax); }, -1, "import a fax item."},
        {"4145", [&] { return session->DefineVoiceItems(); }, -1, "define voice items."},
        {"4146", [&] { return session->DefineFaxItems(); }, -1, "define fax items."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(boxes, std::vector<std::string>{kSelect + c.message});
    }
}

TEST_F(ItemServerTest, NamesAndIdsAreCheckedAgainstTheProgramAndTheItemsOfTheKind)
{
    QvUserApp* pApp = Open("Checks|2005|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Hello", 11), 0);
    ASSERT_EQ(AddItem(*pApp, true, "Flyer", 12), 0);
    const char* block = nullptr;
    ForEachIn<PowerBlock>(pApp->GetProgram()->GetMainPage()->GetBlocks(),
                          [&](PowerBlock& b) { block = block != nullptr ? block : b.GetName(); });
    ASSERT_NE(block, nullptr);
    const struct {
        const char* name;
        bool bFax;
        int id;
        BOOL nameFree, idFree;
    } kCases[] = {
        {"Fresh", false, 12, TRUE, TRUE},  // a voice and a fax item may share an ID
        {"Fresh", false, 11, TRUE, FALSE},
        {"Fresh", true, 11, TRUE, TRUE},
        {"Fresh", true, 12, TRUE, FALSE},
        {"Flyer", false, 13, FALSE, TRUE},  // names are shared with every symbol
        {"Hello", true, 13, FALSE, TRUE},
        {block, false, 13, FALSE, TRUE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + (c.bFax ? " fax " : " voice ") + std::to_string(c.id));
        BOOL nameFree = -1, idFree = -1;
        const int result = c.bFax ? session->IsFaxItemFree(c.name, c.id, nameFree, idFree)
                                  : session->IsVoiceItemFree(c.name, c.id, nameFree, idFree);
        EXPECT_EQ(nameFree, c.nameFree);
        EXPECT_EQ(idFree, c.idFree);
        EXPECT_EQ(result, c.nameFree && c.idFree ? 1 : 0);
    }
    // The spoken name is no listed item: 9999 is never proposed.
    EXPECT_FALSE(session->IsVoiceItemIdInUse(9999));
    EXPECT_EQ(session->GetFreeFaxItemId(), 1);

    // A page's voice sentences as views: a sentence of "Main" by its whole
    // name, one of a SuperBlock page by the part after "$"; segment types
    // by name (1 has none); the views refuse commits.
    ZelVoiceItemRecord file = {};
    lstrcpynA(file.Item, "hello.vox", sizeof file.Item);
    ZelVoiceSegmentRecord segments[2] = {};
    segments[0].Next = &segments[1];
    segments[0].Items = &file;
    segments[0].Comment = "The greeting";
    segments[1].Type = 1;
    ZelHandleType hMain = 0, hSub = 0;
    ASSERT_TRUE(ZelAddSymbol(hMain, "Opening", 35, 1, 0, 1, 0, segments));
    ASSERT_TRUE(ZelAddSymbol(hSub, "Sub$Closing", 35, 1, 1, 1, 0, segments));
    QvUserFunc main(*pApp->GetProgram()->GetMainPage());
    QvRecArray& rSentences = QvFieldValue(25201, &main).AsRecArray();
    std::vector<std::string> names;
    QvSoftRec* pOpening = nullptr;
    for (int i = 0; i < rSentences.GetSize(); ++i) {
        const std::string name = static_cast<const char*>(QvFieldValue(25150, rSentences.PeekAt(i)).AsText());
        names.push_back(name);
        if (name == "Opening")
            pOpening = rSentences.PeekAt(i);
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "Closing"), 0) << "a page's sentence is not Main's";
    ASSERT_NE(pOpening, nullptr);
    EXPECT_EQ(QvFieldValue(25151, pOpening).AsText(), CString("Global"));
    QvSentence closing(hSub);
    EXPECT_EQ(QvFieldValue(25150, &closing).AsText(), CString("Closing"));
    EXPECT_EQ(QvFieldValue(25151, &closing).AsText(), CString("Local"));
    QvRecArray& rSegments = QvFieldValue(25152, pOpening).AsRecArray();
    ASSERT_EQ(rSegments.GetSize(), 2);
    EXPECT_EQ(QvFieldValue(25050, rSegments.PeekAt(0)).AsText(), CString("Recording"));
    EXPECT_EQ(QvFieldValue(25051, rSegments.PeekAt(0)).AsText(), CString("hello.vox"));
    EXPECT_EQ(QvFieldValue(25052, rSegments.PeekAt(0)).AsText(), CString("The greeting"));
    EXPECT_EQ(QvFieldValue(25050, rSegments.PeekAt(1)).AsText(), CString(""));
    EXPECT_EQ(main.CommitAdd(), 0);
    EXPECT_EQ(closing.CommitRemove(), 0);
}

class OfflineItemTest : public ItemServerTest {
public:
    OfflineItemTest() { launchLine.clear(); }
};

TEST_F(OfflineItemTest, OfflineAnItemReachesTheModelOnly)
{
    ASSERT_TRUE(session->IsOffline());
    ASSERT_TRUE(CopyFileA(QV_SAMPLES_DIR "/default.ed", Local("Offline").c_str(), FALSE));
    const std::string log = sessionserver::ProgramFolder() + "FlowsmithLog.txt";
    const size_t before = Read(log).size();
    QvUserApp* pApp = Open("Offline|1234|1");
    ASSERT_NE(pApp, nullptr) << ::testing::PrintToString(boxes);
    // The local design file, which offline is the application, follows
    // each change at once, as online.
    ASSERT_EQ(AddItem(*pApp, false, "OnlyLocal", 1, "Only here"), 0);
    EXPECT_NE(ZelFindSymbol("OnlyLocal"), 0u);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_NE(Read(Local("Offline")).find("OnlyLocal"), std::string::npos);
    EditItem(*pApp, false, 1, nullptr);
    EXPECT_EQ(ZelFindSymbol("OnlyLocal"), 0u);
    EXPECT_EQ(Read(Local("Offline")).find("OnlyLocal"), std::string::npos);
    EXPECT_EQ(Read(log).substr(std::min(before, Read(log).size())).find("MMFSRecord"), std::string::npos);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

    // A recording or an import has no server to go to: each says so, shows
    // no file chooser and changes nothing, the spoken name included.
    ASSERT_EQ(AddItem(*pApp, false, "Spoken", 2), 0);
    ASSERT_EQ(AddItem(*pApp, true, "Paper", 3), 0);
    QvSoftRec* pVoice = pApp->FindItem(false, 2);
    QvSoftRec* pFax = pApp->FindItem(true, 3);
    chooserPath = TempFile("items_offline.wav", mediafiles::WavPcm16(mediafiles::Sine(4000, 3000)));
    const std::string kOffline = "Recordings and imported files are kept on the server.\nThey cannot be recorded or "
                                 "imported while Flowsmith works offline.";
    const struct {
        const char* name;
        int (QvWinApp::*value)(QvSoftRec*);
        QvSoftRec* pRecord;
    } kCases[] = {
        {"32000", &QvWinApp::RecordVoiceItem, pVoice},
        {"32001", &QvWinApp::ImportVoiceItem, pVoice},
        {"32002", &QvWinApp::ImportFaxItem, pFax},
        {"32003", &QvWinApp::RecordFaxConfirmationVoice, pFax},
        {"32004", &QvWinApp::ImportFaxConfirmationVoice, pFax},
        {"32005", &QvWinApp::RecordSpokenName, nullptr},
        {"32006", &QvWinApp::ImportSpokenName, nullptr},
    };
    const size_t mark = Read(log).size();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        pApp->GetProgram()->ClearModified();
        boxes.clear();
        choosers.clear();
        EXPECT_EQ((session.get()->*c.value)(c.pRecord), 1);
        EXPECT_EQ(boxes, std::vector<std::string>{kOffline});
        EXPECT_TRUE(choosers.empty()) << ::testing::PrintToString(choosers);
        EXPECT_FALSE(pApp->IsModified());
        EXPECT_FALSE(pApp->IsSpokenNameRecorded());
    }
    EXPECT_EQ(Read(log).substr(std::min(mark, Read(log).size())).find("Item"), std::string::npos)
        << "the link was asked nothing";
}

// Drives the item editor of a Define command: the first time it shows, the
// button is pressed; once what that opened is gone, the editor is closed.
int PressInEditor(HWND h, int nButton, const std::function<bool()>& done)
{
    PostMessageA(h, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, nButton)));
    WhenIdle(
        h, [h, done] { return done() && IsWindowEnabled(h) && GetActiveWindow() == h; },
        [h] {
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        });
    return -1;
}

TEST_F(ItemServerTest, TheItemEditorRefusesATakenNameOrIdAndShowsTheDialogAgain)
{
    QvUserApp* pApp = Open("Editor|2006|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Hello", 11), 0);
    ASSERT_EQ(AddItem(*pApp, true, "Flyer", 12), 0);
    const std::string before = Listed(*pApp, false);

    // Add: a used name, then a free name with a used ID, then Cancel.
    const struct {
        const char* name;
        const char* id;
    } kAttempts[] = {{"Flyer", "3"}, {"Fresh", "11"}};
    size_t attempt = 0;
    onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
        if (GetDlgItem(h, 101) != nullptr)
            return PressInEditor(h, 103, [&] { return attempt > 2; });
        if (attempt >= 2) {
            ++attempt;
            return IDCANCEL;
        }
        SetDlgItemTextA(h, 2001, kAttempts[attempt].id);
        SetDlgItemTextA(h, 2002, kAttempts[attempt].name);
        ++attempt;
        return IDOK;
    };
    EXPECT_EQ(session->DefineVoiceItems(), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The specified name is either invalid or currently in use.",
                                               "The specified voice item ID is either invalid or currently in use."}));
    EXPECT_EQ(Listed(*pApp, false), before);
    EXPECT_EQ(ZelFindSymbol("Fresh"), 0u);

    // Edit: a name another symbol has is refused with 8047; Cancel keeps
    // the item.
    boxes.clear();
    attempt = 0;
    onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
        if (GetDlgItem(h, 101) != nullptr) {
            ListView_SetItemState(GetDlgItem(h, 101), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return PressInEditor(h, 104, [&] { return attempt > 1; });
        }
        if (attempt++ > 0)
            return IDCANCEL;
        SetDlgItemTextA(h, 2002, "Flyer");
        return IDOK;
    };
    EXPECT_EQ(session->DefineVoiceItems(), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{"The specified voice item name is either invalid or currently in use."});
    EXPECT_EQ(Listed(*pApp, false), before);
    EXPECT_NE(ZelFindSymbol("Hello"), 0u);

    // A commit the server refuses keeps the dialog, with what was typed.
    boxes.clear();
    std::vector<std::string> shownNames;
    onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
        if (GetDlgItem(h, 101) != nullptr)
            return PressInEditor(h, 103, [&] { return shownNames.size() > 1; });
        char text[64] = {};
        GetDlgItemTextA(h, 2002, text, sizeof text);
        shownNames.push_back(text);
        if (shownNames.size() > 1)
            return IDCANCEL;
        SetDlgItemTextA(h, 2002, "Held");
        return IDOK;
    };
    ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
    EXPECT_EQ(session->DefineVoiceItems(), 0);
    EXPECT_EQ(shownNames, (std::vector<std::string>{"", "Held"}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Server disk is full. Server will not perform any operation"});
    EXPECT_EQ(ZelFindSymbol("Held"), 0u);
    EXPECT_EQ(Listed(*pApp, false), before);
    sessionserver::Control({"RELEASE"});

    // Delete, after the question: the server's record and the symbol go.
    ASSERT_TRUE(Stored(*pApp, 11));
    boxes.clear();
    bool pressed = false;
    onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
        ListView_SetItemState(GetDlgItem(h, 101), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        pressed = true;
        return PressInEditor(h, 105, [&] { return !boxes.empty(); });
    };
    driver.Answer(IDYES);
    EXPECT_EQ(session->DefineVoiceItems(), 0);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(boxes, std::vector<std::string>{"Delete the selected items? They are removed from the application at once."});
    EXPECT_EQ(Listed(*pApp, false), "");
    EXPECT_EQ(ZelFindSymbol("Hello"), 0u);
    EXPECT_FALSE(Stored(*pApp, 11));
}

TEST_F(ItemServerTest, ABlockSheetShowsAnItemInUseByTheOtherBlocksOnly)
{
    QvUserApp* pApp = Open("Refs|2008|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Shared", 4), 0);
    Page* pMain = pApp->GetProgram()->GetMainPage();
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(393);  // Announcement
    ASSERT_NE(pIcon, nullptr);
    PowerBlock* blocks[2] = {};
    for (int i = 0; i < 2; ++i) {
        int error = 0;
        blocks[i] = new PowerBlock(pMain, i == 0 ? "SayA" : "SayB", pIcon->GetInfo(), pIcon, 100, 100 + 80 * i, &error,
                                   0, 0, nullptr);
        pMain->AddPowerBlock(blocks[i]);
    }
    // A block's voice item field (28011) names the item and holds its
    // reference.
    const auto refer = [](PowerBlock* pBlock, int nId) {
        QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), 393);
        record.ReleaseItemRefs();
        QvFieldValue(28011, &record).AssignInt16(static_cast<short>(nId));
        record.SetModified();
        record.VerifyAndApply();
        record.AddItemRefs();
    };
    refer(blocks[0], 4);
    refer(blocks[1], 4);
    QvServerItem* pItem = pApp->FindItem(false, 4);
    ASSERT_NE(pItem, nullptr);
    const auto count = [&] {
        ZelSymbolState state{};
        ZelGetSymbolState(pItem->GetSymbol(), &state);
        return static_cast<int>(state.RefCnt);
    };
    ASSERT_EQ(count(), 2);

    std::vector<std::string> shown;
    onWindow = [&](HWND, const qvtest::BoxRecord& record) -> int {
        if (!record.text.empty())
            return 0;
        shown.push_back(static_cast<const char*>(QvFieldValue(VI_IN_USE, pItem).AsText()));
        return IDCANCEL;
    };
    blocks[0]->EditProperties(nullptr);
    refer(blocks[1], 0);
    EXPECT_EQ(count(), 1);
    blocks[0]->EditProperties(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Yes", "No"})) << "while its own sheet is open, a block's use is not counted";
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(QvFieldValue(VI_IN_USE, pItem).AsText(), CString("Yes"));
}

// A control of a property sheet's pages by its id and window class.
struct ControlSearch {
    int nId;
    const char* lpszClass;
    HWND hFound;
};

BOOL CALLBACK MatchControl(HWND h, LPARAM l)
{
    auto* p = reinterpret_cast<ControlSearch*>(l);
    if (GetDlgCtrlID(h) != p->nId || lstrcmpiA(qvtest::DialogDriver::ClassName(h).c_str(), p->lpszClass) != 0)
        return TRUE;
    p->hFound = h;
    return FALSE;
}

HWND SheetControl(HWND hSheet, int nId, const char* lpszClass)
{
    ControlSearch search{nId, lpszClass, nullptr};
    EnumChildWindows(hSheet, MatchControl, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// A click of a sheet's button, as its page gets it.
void Click(HWND hButton, bool bPost)
{
    const WPARAM w = MAKEWPARAM(GetDlgCtrlID(hButton), BN_CLICKED);
    if (bPost)
        PostMessageA(GetParent(hButton), WM_COMMAND, w, reinterpret_cast<LPARAM>(hButton));
    else
        SendMessageA(GetParent(hButton), WM_COMMAND, w, reinterpret_cast<LPARAM>(hButton));
}

// The selected entry's text of a combo box.
std::string Selected(HWND hCombo)
{
    const LRESULT n = SendMessageA(hCombo, CB_GETCURSEL, 0, 0);
    char text[128] = {};
    if (n != CB_ERR)
        SendMessageA(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
    return text;
}

// Chooses the combo box's entry of that text, as its page is told of it.
void ChooseEntry(HWND hCombo, const char* lpszText)
{
    const LRESULT n = SendMessageA(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(lpszText));
    SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(n), 0);
    SendMessageA(GetParent(hCombo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hCombo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hCombo));
}

// A new block of the type on the main page.
PowerBlock* NewBlock(QvUserApp& rApp, SessionFrame& rFrame, int nType, const char* lpszName)
{
    Page* pMain = rApp.GetProgram()->GetMainPage();
    PowerBlockIcon* pIcon = rFrame.GetBlockPalette().FindPowerBlockIcon(nType);
    if (pIcon == nullptr)
        return nullptr;
    int error = 0;
    auto* pBlock = new PowerBlock(pMain, lpszName, pIcon->GetInfo(), pIcon, 100, 100, &error, 0, 0, nullptr);
    pMain->AddPowerBlock(pBlock);
    return pBlock;
}

// The picker's New in an announcement's sheet: the add dialog proposes the
// lowest free ID, the item is made on the server and in the program, the
// content dialog follows, and the block takes the new item.
TEST_F(ItemServerTest, TheNewEntryOfABlockSheetsPickerMakesTheItemAndTheBlockTakesIt)
{
    QvUserApp* pApp = Open("Picker|2009|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Alpha", 1), 0);
    ASSERT_EQ(AddItem(*pApp, false, "Beta", 2), 0);
    PowerBlock* pBlock = NewBlock(*pApp, *frame, 393, "Say");  // Announcement
    ASSERT_NE(pBlock, nullptr);

    std::string before, button, proposed, after, shownId;
    std::vector<std::string> dialogs;
    onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
        // The item dialogs show static texts too: they are told by their
        // controls before any box is, the content dialog (which shows the
        // ID as well) first.
        if (GetDlgItem(h, 2010) != nullptr) {
            dialogs.push_back("content");
            return IDOK;
        }
        if (GetDlgItem(h, 2001) != nullptr) {
            // A refused add brings its dialog back: once is all it gets.
            if (std::count(dialogs.begin(), dialogs.end(), "add") != 0) {
                ADD_FAILURE() << "the add dialog came back";
                return IDCANCEL;
            }
            dialogs.push_back("add");
            char text[16] = {};
            GetDlgItemTextA(h, 2001, text, sizeof text);
            proposed = text;
            SetDlgItemTextA(h, 2002, "Fresh");
            return IDOK;
        }
        if (!record.text.empty())
            return 0;
        HWND hCombo = SheetControl(h, 305, "ComboBox");
        HWND hButton = SheetControl(h, 307, "Button");
        HWND hCustom = SheetControl(h, 301, "Button");
        if (hCombo == nullptr || hButton == nullptr || hCustom == nullptr) {
            ADD_FAILURE() << "no item picker in the sheet";
            return IDCANCEL;
        }
        dialogs.push_back("sheet");
        Click(hCustom, false);
        ChooseEntry(hCombo, "<new voice item>");
        before = Selected(hCombo);
        button = qvtest::DialogDriver::WindowText(hButton);
        Click(hButton, true);
        // Once the add and content dialogs are gone, the sheet is read and
        // closed with OK.
        WhenIdle(
            h, [&, h] { return dialogs.size() >= 3 && IsWindowEnabled(h) && GetActiveWindow() == h; },
            [&, h, hCombo] {
                after = Selected(hCombo);
                shownId = qvtest::DialogDriver::WindowText(SheetControl(h, 306, "Edit"));
                PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            });
        return -1;
    };
    bool changed = false;
    pBlock->EditProperties(&changed);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"sheet", "add", "content"}));
    EXPECT_EQ(before, "<new voice item>");
    EXPECT_EQ(button, "&New...");
    EXPECT_EQ(proposed, "3");
    EXPECT_EQ(after, "Fresh");
    EXPECT_EQ(shownId, "3");
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);

    EXPECT_EQ(Listed(*pApp, false), "1 Alpha ();2 Beta ();3 Fresh ();");
    EXPECT_TRUE(Stored(*pApp, 3));
    EXPECT_NE(ZelFindSymbol("Fresh"), 0u);
    QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), 393);
    EXPECT_EQ(QvFieldValue(28011, &record).AsInt32(), 3);
    EXPECT_EQ(QvFieldValue(VI_IN_USE, pApp->FindItem(false, 3)).AsText(), CString("Yes"));
}

// A new block's sheet shows the new-item entry for its empty item where
// that is its picker's only special entry. OK on the sheet as it opened (the
// picker enabled) keeps it open with 8086 (voice) or 8087 (fax); the item
// then picked, OK closes it and the block plays the item. A new Menu asks
// for its no-response prompt, as its retries after no response are on.
TEST_F(ItemServerTest, ASheetLeftOnTheNewEntryStaysOpenWithItsMessage)
{
    QvUserApp* pApp = Open("Left|2021|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Prompt", 4), 0);
    ASSERT_EQ(AddItem(*pApp, true, "Form", 2), 0);
    const struct {
        const char* name;
        const char* block;
        int type;
        int combo, custom;  // custom: the radio button that enables the picker, 0 without
        WORD field;
        const char* item;
        int id;
        std::string message;
    } kCases[] = {
        {"announcement", "Speak", 393, 305, 301, 28011, "Prompt", 4, "A voice item cannot be left as '<new voice item>'"},
        {"fax select", "Send", 413, 301, 0, 28031, "Form", 2, "A fax item cannot be left as '<new fax item>'"},
        {"menu", "Ask", 402, 310, 0, 28004, "Prompt", 4, "A voice item cannot be left as '<new voice item>'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PowerBlock* pBlock = NewBlock(*pApp, *frame, c.type, c.block);
        ASSERT_NE(pBlock, nullptr);
        boxes.clear();
        std::string initial = "(no sheet)";
        bool openAfterBox = false;
        bool closedByOk = false;
        std::string picked;
        onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
            if (!record.text.empty())
                return 0;
            HWND hCombo = SheetControl(h, c.combo, "ComboBox");
            if (hCombo == nullptr) {
                ADD_FAILURE() << "no item picker in the sheet";
                return IDCANCEL;
            }
            if (c.custom != 0)
                Click(SheetControl(h, c.custom, "Button"), false);
            initial = Selected(hCombo);
            if (c.type == 402)
                qvtest::SaveScreenshot("session_menu_sheet_new", h);
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // After the message the sheet is still there: the item is
            // picked and OK pressed again.
            WhenIdle(
                h, [&, h] { return !boxes.empty() && IsWindowEnabled(h) && GetActiveWindow() == h; },
                [&, h, hCombo] {
                    openAfterBox = IsWindowVisible(h) != FALSE;
                    ChooseEntry(hCombo, c.item);
                    picked = Selected(hCombo);
                    closedByOk = true;
                    PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                });
            return -1;
        };
        bool changed = false;
        pBlock->EditProperties(&changed);
        EXPECT_EQ(initial, c.type == 413 ? "<new fax item>" : "<new voice item>");
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_TRUE(openAfterBox) << "the sheet stays open";
        EXPECT_TRUE(closedByOk);
        EXPECT_EQ(picked, c.item);
        QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), static_cast<WORD>(c.type));
        EXPECT_EQ(QvFieldValue(c.field, &record).AsInt32(), c.id);
    }
    EXPECT_EQ(Listed(*pApp, false), "4 Prompt ();");
    EXPECT_EQ(Listed(*pApp, true), "2 Form () [];");
}

// One step of a block sheet's driving: a button clicked, an entry chosen
// in a picker, OK (refused or taken) or Cancel.
struct SheetStep {
    enum Kind { ClickButton, Choose, Ok, Cancel } kind;
    int control;
    const char* text;
};

SheetStep Clicked(int nControl) { return {SheetStep::ClickButton, nControl, nullptr}; }
SheetStep Chosen(int nCombo, const char* lpszEntry) { return {SheetStep::Choose, nCombo, lpszEntry}; }
const SheetStep kOk = {SheetStep::Ok, 0, nullptr};
const SheetStep kCancel = {SheetStep::Cancel, 0, nullptr};

// Sequences of the Menu, Announcement and Fax Select sheets, run through
// the sheets themselves (new blocks whose defaults meet an existing item,
// OK refused then taken, Cancel after a refusal, a picker changed several
// times, a sheet reopened and cancelled), and blocks copied, pasted and
// deleted: after each, every item's use count and "In use" are the fields
// of the blocks that play it.
TEST_F(ClipItemServerTest, AnItemsUseCountIsTheFieldsThatPlayItAfterEverySequence)
{
    QvUserApp* pApp = Open("Uses|2040|1");
    ASSERT_NE(pApp, nullptr);
    // A Menu's invalid-response prompt names ID 1 by default: made before
    // the item of that ID, it plays the item from the item's start.
    ASSERT_NE(NewBlock(*pApp, *frame, 402, "M0"), nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "ItemA", 1), 0);
    ASSERT_EQ(AddItem(*pApp, false, "ItemB", 2), 0);
    ASSERT_EQ(AddItem(*pApp, true, "FormA", 1), 0);
    EXPECT_EQ(UseCountMismatches(*pApp), "");
    Page& main = *pApp->GetProgram()->GetMainPage();
    const std::string kVoiceLeft = "A voice item cannot be left as '<new voice item>'";
    const std::string kFaxLeft = "A fax item cannot be left as '<new fax item>'";

    std::vector<SheetStep> steps;
    int sheets = 0;
    std::function<void(HWND, size_t)> drive = [&](HWND h, size_t from) {
        for (size_t i = from; i < steps.size(); ++i) {
            const SheetStep& step = steps[i];
            switch (step.kind) {
            case SheetStep::ClickButton:
                Click(SheetControl(h, step.control, "Button"), false);
                break;
            case SheetStep::Choose: {
                HWND hCombo = SheetControl(h, step.control, "ComboBox");
                ChooseEntry(hCombo, step.text);
                EXPECT_EQ(Selected(hCombo), step.text);
                break;
            }
            case SheetStep::Cancel:
                PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            case SheetStep::Ok: {
                const size_t seen = boxes.size();
                PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                // A refused OK answers with its box; the sheet comes back.
                if (i + 1 < steps.size())
                    WhenIdle(
                        h, [&, h, seen] { return boxes.size() > seen && IsWindowEnabled(h) && GetActiveWindow() == h; },
                        [&, h, i] { drive(h, i + 1); });
                return;
            }
            }
        }
    };
    onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
        // A pasted block's name is another's: the proposed name is taken.
        if (record.caption.find("conflict (") != std::string::npos)
            return IDOK;
        if (!record.text.empty())
            return 0;
        ++sheets;
        drive(h, 0);
        return -1;
    };
    const auto sheet = [&](PowerBlock* pBlock, std::vector<SheetStep> run) {
        ASSERT_NE(pBlock, nullptr);
        steps = std::move(run);
        sheets = 0;
        bool changed = false;
        pBlock->EditProperties(&changed);
        EXPECT_EQ(sheets, 1);
    };

    PowerBlock* pM1 = nullptr;
    PowerBlock* pA1 = nullptr;
    PowerBlock* pF1 = nullptr;
    PowerBlock* pM2 = nullptr;
    const struct {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> said;
    } kRows[] = {
        {"a new Menu's no-response prompt ItemA, its invalid-response prompt ItemA by default",
         [&] { sheet(pM1 = NewBlock(*pApp, *frame, 402, "M1"), {Chosen(310, "ItemA"), kOk}); }, {}},
        {"a new Announcement plays ItemA",
         [&] { sheet(pA1 = NewBlock(*pApp, *frame, 393, "A1"), {Clicked(301), Chosen(305, "ItemA"), kOk}); }, {}},
        {"a new Menu's OK refused, then every prompt ItemB",
         [&] {
             sheet(pM2 = NewBlock(*pApp, *frame, 402, "M2"),
                   {kOk, Chosen(301, "ItemB"), Chosen(310, "ItemB"), Chosen(319, "ItemB"), kOk});
         },
         {kVoiceLeft}},
        {"a new Menu's OK refused, then Cancel",
         [&] { sheet(NewBlock(*pApp, *frame, 402, "M3"), {kOk, kCancel}); }, {kVoiceLeft}},
        {"a new Fax Select's OK refused, then FormA",
         [&] { sheet(pF1 = NewBlock(*pApp, *frame, 413, "F1"), {kOk, Chosen(301, "FormA"), kOk}); }, {kFaxLeft}},
        {"an Announcement's item changed three times",
         [&] { sheet(pA1, {Chosen(305, "ItemB"), Chosen(305, "ItemA"), Chosen(305, "ItemB"), kOk}); }, {}},
        {"a Menu's sheet reopened, changed and cancelled",
         [&] { sheet(pM1, {Chosen(310, "ItemB"), Chosen(319, "ItemB"), kCancel}); }, {}},
        {"blocks copied and pasted",
         [&] {
             ASSERT_EQ(CopyBlocks(*clip, *session, main, {pM1, pA1, pF1}), 0);
             EditChild* pEditor = frame->windows.back()->FindPane<EditChild>();
             ASSERT_NE(pEditor, nullptr);
             EXPECT_EQ(pEditor->PasteAt({500, 300}, 1), 0);
         },
         {}},
        {"a block deleted", [&] { main.DeletePowerBlock(pM2); }, {}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        row.run();
        EXPECT_EQ(boxes, row.said);
        EXPECT_EQ(UseCountMismatches(*pApp), "");
    }
    // The rows played what they said: ItemA by M0 and M3 once, by M1 and
    // its copy twice each; ItemB by A1 and its copy; FormA by F1 and its
    // copy.
    EXPECT_EQ(pApp->CountItemUses(false, 1), 6);
    EXPECT_EQ(pApp->CountItemUses(false, 2), 2);
    EXPECT_EQ(pApp->CountItemUses(true, 1), 2);
}

// Define > Voice Items and Fax Items refuse to delete an item a block plays
// even when its count says otherwise: the item stays listed, in the program
// and on the server; an item no block plays goes.
TEST_F(ItemServerTest, AnItemABlockPlaysIsNotDeletedWhateverItsCountSays)
{
    QvUserApp* pApp = Open("Played|2041|1");
    ASSERT_NE(pApp, nullptr);
    const struct {
        const char* name;
        bool fax;
        int type;
        WORD field;
        const char* item;
        int id;
        int record;  // the item's record on the server
        int (QvWinApp::*define)();
        std::string refusal;
    } kCases[] = {
        {"voice", false, 393, 28011, "Spoken", 5, 5, &QvWinApp::DefineVoiceItems,
         "The voice item 'Spoken' is played by a block of the application and cannot be deleted."},
        {"fax", true, 413, 28031, "Sheet", 6, 10006, &QvWinApp::DefineFaxItems,
         "The fax item 'Sheet' is sent by a block of the application and cannot be deleted."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(AddItem(*pApp, c.fax, c.item, c.id), 0);
        PowerBlock* pBlock = NewBlock(*pApp, *frame, c.type, c.fax ? "Send" : "Say");
        ASSERT_NE(pBlock, nullptr);
        {
            QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), static_cast<WORD>(c.type));
            record.ReleaseItemRefs();
            QvFieldValue(c.field, &record).AssignInt16(static_cast<short>(c.id));
            record.SetModified();
            record.VerifyAndApply();
            record.AddItemRefs();
        }
        ASSERT_EQ(pApp->CountItemUses(c.fax, c.id), 1);
        QvServerItem* pItem = pApp->FindItem(c.fax, c.id);
        ASSERT_NE(pItem, nullptr);
        // The count gone wrong: the item is listed as unused.
        pItem->AdjustRefCount(FALSE);
        ASSERT_EQ(QvFieldValue(c.fax ? FI_IN_USE : VI_IN_USE, pItem).AsText(), CString("No"));

        const auto pressDelete = [&] {
            boxes.clear();
            onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
                ListView_SetItemState(GetDlgItem(h, 101), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                return PressInEditor(h, 105, [&] { return !boxes.empty(); });
            };
            driver.Answer(IDYES);
            EXPECT_EQ((session.get()->*c.define)(), 0);
        };
        pressDelete();
        EXPECT_EQ(boxes, std::vector<std::string>{c.refusal});
        EXPECT_NE(pApp->FindItem(c.fax, c.id), nullptr);
        EXPECT_NE(ZelFindSymbol(c.item), 0u);
        EXPECT_TRUE(Stored(*pApp, c.record));

        // Once the block is gone, the item goes after the question.
        pApp->GetProgram()->GetMainPage()->DeletePowerBlock(pBlock);
        pressDelete();
        EXPECT_EQ(boxes, std::vector<std::string>{"Delete the selected items? They are removed from the application at once."});
        EXPECT_EQ(pApp->FindItem(c.fax, c.id), nullptr);
        EXPECT_FALSE(Stored(*pApp, c.record));
    }
}

TEST_F(ItemServerTest, ItemDialogsScreenshot)
{
    QvUserApp* pApp = Open("Shots|2007|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_EQ(AddItem(*pApp, false, "Welcome", 1, "Hello there"), 0);
    ASSERT_EQ(AddItem(*pApp, false, "Menu", 2, "The main menu"), 0);
    ASSERT_EQ(AddItem(*pApp, false, "Later", 5), 0);
    ASSERT_EQ(AddItem(*pApp, true, "Brochure", 1, "The brochure", "Sent"), 0);

    // Define voice items: Add proposes ID 3; the new item's content dialog
    // follows; the list then shows four items.
    std::string proposed;
    std::vector<std::string> shots;
    int step = 0;
    onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
        char text[64] = {};
        if (GetDlgItem(h, 103) != nullptr && GetDlgItem(h, 101) != nullptr) {
            shots.push_back(qvtest::SaveScreenshot("session_define_voice_items", h));
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, 103)));
            // Once the add's dialogs are gone, the list is shot and closed.
            WhenIdle(
                h, [h, &step] { return step >= 2 && IsWindowEnabled(h) && GetActiveWindow() == h; },
                [h, &shots] {
                    shots.push_back(qvtest::SaveScreenshot("session_define_voice_items_added", h));
                    PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
                });
            return -1;
        }
        ++step;
        if (GetDlgItem(h, 2010) != nullptr) {
            shots.push_back(qvtest::SaveScreenshot("session_voice_item_content", h));
            return IDOK;
        }
        GetDlgItemTextA(h, 2001, text, sizeof text);
        proposed = text;
        SetDlgItemTextA(h, 2002, "Goodbye");
        // Typed: a multi-line edit tells no change of a text set whole.
        for (const char* p = "Said at the end"; *p != '\0'; ++p)
            SendDlgItemMessageA(h, 2003, WM_CHAR, static_cast<WPARAM>(*p), 0);
        shots.push_back(qvtest::SaveScreenshot("session_add_voice_item", h));
        return IDOK;
    };
    EXPECT_EQ(session->DefineVoiceItems(), 0);
    EXPECT_EQ(proposed, "3");
    EXPECT_EQ(Listed(*pApp, false), "1 Welcome (Hello there);2 Menu (The main menu);3 Goodbye (Said at the end);5 Later ();");
    EXPECT_TRUE(Stored(*pApp, 3));

    // Define fax items: Add proposes ID 2 beside fax item 1; the new item's
    // two records are N + 10000 and N + 20000.
    int faxDialogs = 0;
    onDialog = [&](HWND h, const qvtest::BoxRecord&) -> int {
        if (GetDlgItem(h, 101) != nullptr) {
            shots.push_back(qvtest::SaveScreenshot("session_define_fax_items", h));
            return PressInEditor(h, 103, [&] { return faxDialogs >= 2; });
        }
        ++faxDialogs;
        if (GetDlgItem(h, 2007) != nullptr) {
            shots.push_back(qvtest::SaveScreenshot("session_fax_item_content", h));
            return IDOK;
        }
        char text[64] = {};
        GetDlgItemTextA(h, 2001, text, sizeof text);
        proposed = text;
        SetDlgItemTextA(h, 2002, "Leaflet");
        for (const char* p = "The leaflet"; *p != '\0'; ++p)
            SendDlgItemMessageA(h, 2003, WM_CHAR, static_cast<WPARAM>(*p), 0);
        for (const char* p = "Your leaflet is on its way"; *p != '\0'; ++p)
            SendDlgItemMessageA(h, 2004, WM_CHAR, static_cast<WPARAM>(*p), 0);
        shots.push_back(qvtest::SaveScreenshot("session_add_fax_item", h));
        return IDOK;
    };
    EXPECT_EQ(session->DefineFaxItems(), 0);
    EXPECT_EQ(proposed, "2");
    EXPECT_EQ(Listed(*pApp, true), "1 Brochure (The brochure) [Sent];2 Leaflet (The leaflet) [Your leaflet is on its way];");
    EXPECT_TRUE(Stored(*pApp, 10002));
    EXPECT_TRUE(Stored(*pApp, 20002));
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    (void)shots;
}

}  // namespace
