// Save As, Export, Undo Export, Properties, Delete and Locks end to end
// against a server of the program's own: the commands' dialogs, the
// property sheet and the link's questions answered as a user does.
#include <windows.h>
#include <commctrl.h>
#include <functional>
#include <map>
#include <prsht.h>

#include "openfixture.h"
#include "qvvif.h"
#include "records/qvrecarr.h"
#include "session/itemrec.h"
#include "qvtest/importhook.h"
#include "qvtest/screenshot.h"

namespace {

using namespace openserver;

// The local files of a name in the program folder.
int LocalFileCount(const std::string& name)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((sessionserver::ProgramFolder() + name + ".*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do {
        ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

class CommandServerTest : public OpenServerTest {
protected:
    // Soft dialogs and the property sheet are answered by the actions in
    // turn (Cancel when none is left); every message box is recorded and a
    // question answered from `answers` (its first button when none is
    // left).
    void SetUp() override
    {
        OpenServerTest::SetUp();
        if (HasFatalFailure())
            return;
        driver.OnDialog([this](HWND h, const qvtest::BoxRecord& record) -> int {
            if (GetDlgItem(h, 2009) != nullptr || PropSheet_GetTabControl(h) != nullptr) {
                ++rounds;
                if (rounds > 20)
                    return IDCANCEL;
                if (actions.empty())
                    return IDCANCEL;
                auto action = actions.front();
                actions.pop_front();
                return action(h);
            }
            std::string text;
            for (char c : record.text)
                if (c != '\r')
                    text += c;
            boxes.push_back(text);
            if (onBox)
                onBox(text);
            // A box with one button is only read: the answers are for
            // questions.
            if (record.buttons.size() == 1)
                return record.buttons.front();
            if (answers.empty())
                return record.buttons.empty() ? IDOK : record.buttons.front();
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    // Opens the application of the fixtures and marks it edited.
    QvUserApp* OpenEdited(const char* entry)
    {
        EXPECT_EQ(session->FileOpen(entry), 0) << Trace();
        QvUserApp* pApp = session->GetActiveUserApp();
        if (pApp != nullptr)
            pApp->MarkModified();
        boxes.clear();
        return pApp;
    }
    // Whether the server lets this designer open the application, which it
    // then closes again.
    bool OpensAndCloses(const char* entry)
    {
        QvUserApp probe(frame, "");
        std::string text(entry);
        const size_t bar = text.find('|');
        probe.SetIdentity(text.substr(0, bar).c_str(), std::atol(text.c_str() + bar + 1), 1);
        QvAppRequest request;
        probe.FillRequest(request);
        QvAppRecord record{};
        if (QvFileOpen(&request, &record) != 0)
            return false;
        const bool closed = QvFileClose(1, record.applicationId) == 0;
        DeleteFileA(Local(request.name).c_str());
        return closed;
    }

    std::deque<std::function<int(HWND)>> actions;
    std::function<void(const std::string&)> onBox;
    int rounds = 0;
};

// ---------------------------------------------------------------------------
// Save As.

TEST_F(CommandServerTest, EachCommandWithoutAnApplicationSaysSoAndAnExportedIncompleteOneIsNotSavedAs)
{
    struct Row {
        int (QvWinApp::*command)();
        const char* box;
    };
    const Row rows[] = {
        {&QvWinApp::FileSaveAs, "Select an application window before attempting to save."},
        {&QvWinApp::FileProperties, "Select an application window before attempting to edit properties."},
        {&QvWinApp::FileExport, "Select an application window before attempting to export."},
        {&QvWinApp::FileUndoExport, "Select an application window before attempting to undo export."},
    };
    for (const Row& row : rows) {
        boxes.clear();
        EXPECT_EQ(((*session).*row.command)(), -1);
        EXPECT_EQ(boxes, std::vector<std::string>{row.box});
    }
    QvUserApp* pApp = OpenEdited("Taken|2102|1");
    ASSERT_NE(pApp, nullptr);
    pApp->SetExported(true);
    // Save and Save As refuse it alike: the same statement, the same icon.
    // Save answers whether it saved; Save As its code, -1 when refused.
    const std::function<bool()> commands[] = {[&] { return !session->FileSave(); },
                                              [&] { return session->FileSaveAs() == -1; }};
    for (const auto& refused : commands) {
        boxes.clear();
        driver.Clear();
        EXPECT_TRUE(refused());
        EXPECT_EQ(boxes, (std::vector<std::string>{"This application is exported.  It must be made complete before "
                                                   "it can be saved."}));
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(rounds, 0);
    EXPECT_TRUE(pApp->IsModified());
    pApp->SetExported(false);
}

TEST_F(CommandServerTest, SaveAsCopiesTheApplicationAndMovesOntoTheNewNameAndId)
{
    QvUserApp* pApp = OpenEdited("Source|2101|1");
    ASSERT_NE(pApp, nullptr);
    const int blocks = BlockCount();
    // Another application's local files, "Source.EU": not the old name's.
    for (const char* ext : {".ed", ".BAK", ".run"}) {
        std::ofstream other(Local("Source.EU", ext), std::ios::binary);
        other << "other";
    }
    actions = {[](HWND h) { return TypeNew(h, "Copied", "2201"); }};
    EXPECT_EQ(session->FileSaveAs(), 0) << Trace();
    EXPECT_EQ(session->GetActiveUserApp(), pApp);
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Copied"));
    EXPECT_EQ(pApp->GetInt(UA_ID), 2201);
    EXPECT_FALSE(pApp->IsModified()) << Trace();
    EXPECT_EQ(frame->recent, (std::vector<std::string>{"Copied|2201|1"}));
    EXPECT_EQ(LocalFileCount("Source"), 3);
    EXPECT_FALSE(Exists(Local("Source")));
    for (const char* ext : {".ed", ".BAK", ".run"}) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(Read(Local("Source.EU", ext)), "other");
        DeleteFileA(Local("Source.EU", ext).c_str());
    }
    EXPECT_TRUE(Exists(Local("Copied")));
    EXPECT_STREQ(pApp->GetProgram()->GetFileName(), Local("Copied").c_str());
    EXPECT_EQ(pApp->GetProgram()->properties.appID, 2201);
    // The old application is given back and still there.
    EXPECT_TRUE(OpensAndCloses("Source|2101"));
    // The copy is on the server with the program: closed and opened again.
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(session->GetUserAppCount(), 0);
    ASSERT_EQ(session->FileOpen("Copied|2201|1"), 0) << Trace();
    EXPECT_EQ(BlockCount(), blocks);
}

// The copy carries what the server keeps beside the design: the voice and
// fax items in its own multimedia file, the imported applications and the
// used restriction/permission lists under its new ID.
TEST_F(CommandServerTest, SaveAsCopiesTheItemsImportsAndListUses)
{
    QvUserApp* pApp = OpenEdited("Carrier|2128|1");
    ASSERT_NE(pApp, nullptr);
    struct Item {
        bool fax;
        const char* name;
        long record;  // the multimedia record the item is stored in
    };
    const Item items[] = {{false, "Welcome", 1}, {false, "Menu", 2}, {true, "Brochure", 10001}};
    for (const Item& item : items) {
        const QvItemFields& f = item.fax ? kFaxItemFields : kVoiceItemFields;
        QvSoftRec* pNew = item.fax ? session->CreateFaxItemRecord() : session->CreateVoiceItemRecord();
        ASSERT_NE(pNew, nullptr);
        QvFieldValue(f.wName, pNew).AssignText(item.name);
        {
            QvFieldValue list(item.fax ? UA_FAX_ITEMS : UA_VOICE_ITEMS, pApp);
            QvRecArray work(&list.AsRecArray());
            work.Add(pNew);
            list.AssignRecArray(work);
        }
        pApp->VerifyAndApply();
    }
    QvUserApp imported(frame, "");
    imported.SetIdentity("ImportedOne", 2121, 1);
    ASSERT_EQ(pApp->AddImport(imported), 0) << Trace();
    ASSERT_EQ(pApp->AddResPermUse(6), 0);
    session->UpdateResPermUsed();
    const std::string oldMisa(pApp->GetText(UA_MISA_PATH));
    auto stored = [&](long record) {
        return Exists(sessionserver::StorePath() + static_cast<const char*>(pApp->GetText(UA_MISA_PATH)) + "\\R" +
                      std::to_string(record));
    };
    for (const Item& item : items)
        ASSERT_TRUE(stored(item.record)) << item.name;
    ASSERT_TRUE(boxes.empty()) << Trace();

    actions = {[](HWND h) { return TypeNew(h, "Carried", "2228"); }};
    EXPECT_EQ(session->FileSaveAs(), 0) << Trace();
    ASSERT_EQ(pApp->GetInt(UA_ID), 2228);
    EXPECT_NE(std::string(pApp->GetText(UA_MISA_PATH)), oldMisa);
    for (const Item& item : items)
        EXPECT_TRUE(stored(item.record)) << item.name;
    auto entries = [](const char* kind, long id, const std::vector<std::string>& attributes) {
        const std::string key = std::string(kind) == "APPIMP" ? "appimpid" : "apprplid";
        return sessionserver::Newest(
            "(&(objectclass=" + std::string(kind) + ")(customerid=1)(" + key + "=" + std::to_string(id) + "))",
            attributes);
    };
    EXPECT_EQ(entries("APPIMP", 2228, {"impedappid"}), (std::vector<std::vector<std::string>>{{"2121"}}));
    EXPECT_EQ(entries("APPRPL", 2228, {"rplid", "count"}), (std::vector<std::vector<std::string>>{{"6", "1"}}));
    // The old application keeps its own saved state.
    EXPECT_TRUE(OpensAndCloses("Carrier|2128"));

    // Closed and opened again, the copy gives back its items, import and
    // list use.
    ASSERT_TRUE(CloseWindow());
    ASSERT_EQ(session->FileOpen("Carried|2228|1"), 0) << Trace();
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->ItemList(false).GetSize(), 2);
    EXPECT_EQ(pApp->ItemList(true).GetSize(), 1);
    EXPECT_EQ(pApp->FindImport(2121), 0);
    EXPECT_NE(pApp->FindResPermUse(6), nullptr);
    for (const Item& item : items)
        EXPECT_TRUE(stored(item.record)) << item.name;
}

TEST_F(CommandServerTest, SaveAsOntoAnOpenApplicationAsksAndOntoLocalFilesRefuses)
{
    ASSERT_NE(OpenEdited("Taken|2102|1"), nullptr);
    QvUserApp* pApp = OpenEdited("Source|2101|1");
    ASSERT_NE(pApp, nullptr);
    {
        std::ofstream kept(Local("Kept"), std::ios::binary);
        kept << "kept";
    }
    struct Row {
        const char* name;
        const char* id;
        int answer;  // to the question, 0 for a box with OK only
        const char* box;
    };
    const Row rows[] = {
        {"Other", "2102", IDOK, "This file is open for editing and cannot be overwritten."},
        {"Source", "2299", IDOK, "This file is open for editing and cannot be overwritten."},
        {"Kept", "2298", 0, "Local files of an application named 'Kept' are in the program folder"},
        {"a~{b", "2297", 0, "The field 'Name' cannot hold the characters ~{."},
        {"a/b", "2296", 0, "A filename cannot contain any of the following characters:"},
        {"CON", "2295", 0, "The name 'CON' cannot be used for an application."},
        {"Taken", "2294", IDCANCEL, "This file is open for editing and cannot be overwritten."},
    };
    for (const Row& row : rows)
        actions.push_back([row](HWND h) { return TypeNew(h, row.name, row.id); });
    for (const Row& row : rows)
        if (row.answer != 0)
            answers.push_back(row.answer);
    EXPECT_EQ(session->FileSaveAs(), -1);
    EXPECT_EQ(rounds, 7);
    ASSERT_EQ(boxes.size(), 7u) << Trace();
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].rfind(rows[i].box, 0), 0u) << boxes[i];
    EXPECT_EQ(Read(Local("Kept")), "kept");
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Source"));
    EXPECT_TRUE(frame->recent.empty()) << "no entry for a target refused before the save";
}

// Each refusal takes back the new identity and the files written under it,
// and leaves the work in the old name's local copy.
TEST_F(CommandServerTest, ARefusedSaveAsKeepsTheOldIdentityAndItsLocalCopy)
{
    QvUserApp* pApp = OpenEdited("Refuser|2103|1");
    ASSERT_NE(pApp, nullptr);
    // The work: a comment on the main page.
    pApp->GetProgram()->GetMainPage()->SetComment("work of this session");
    struct Row {
        const char* name;
        const char* id;
        const char* control;  // the daemon's fault, or none
        std::vector<int> linkAnswers;
        const char* box;
    };
    const Row rows[] = {
        {"Source", "2290", nullptr, {}, "The application could not be created because the specified\napplication name"},
        {"Elsewise", "2101", nullptr, {}, "The application could not be created because the specified\napplication ID"},
        {"ImportedOne", "2121", nullptr, {IDYES}, "Cannot save a non-exported application as an imported application."},
        {"AssignedOne", "2122", nullptr, {IDYES}, "This application is assigned to an SDN. Cannot make it incomplete!"},
        {"HeldOne", "2123", nullptr, {IDYES}, "The target application is locked by another PC."},
        {"Dropped", "2291", "drop", {}, "The system could not save the application on the server."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.control != nullptr) {
            ASSERT_TRUE(sessionserver::Control({"ARM", "SEND", "1", "drop", "0"}));
        }
        boxes.clear();
        actions = {[row](HWND h) { return TypeNew(h, row.name, row.id); }};
        answers.assign(row.linkAnswers.begin(), row.linkAnswers.end());
        EXPECT_EQ(session->FileSaveAs(), 0);
        ASSERT_FALSE(boxes.empty()) << Trace();
        EXPECT_EQ(boxes.back().rfind(row.box, 0), 0u) << boxes.back();
        EXPECT_EQ(pApp->GetText(UA_NAME), CString("Refuser"));
        EXPECT_EQ(pApp->GetInt(UA_ID), 2103);
        EXPECT_TRUE(pApp->IsModified());
        EXPECT_EQ(LocalFileCount(row.name), 0);
        EXPECT_STREQ(pApp->GetProgram()->GetFileName(), Local("Refuser").c_str());
        // The local copy holds the work.
        EXPECT_NE(Read(Local("Refuser")).find("work of this session"), std::string::npos);
    }
    // Still ours on the server under the old ids: a save goes through.
    boxes.clear();
    EXPECT_TRUE(session->FileSave()) << Trace();
    EXPECT_FALSE(pApp->IsModified());
}

// ---------------------------------------------------------------------------
// Export and Undo Export.

int g_fileSaves = 0;
decltype(&QvFileSave) g_realFileSave = nullptr;
int __cdecl CountingFileSave(int customer, int id, int complete, int operation, QvAppRecord* pRecord)
{
    ++g_fileSaves;
    return g_realFileSave(customer, id, complete, operation, pRecord);
}
int __cdecl FailingBuild(const char*, long, long, int, std::ofstream*, int, int, int)
{
    return 1;
}

class ExportServerTest : public CommandServerTest {
protected:
    // The build finds its include files beside the test program, in the
    // folder the installation names.
    void SetUp() override
    {
        CommandServerTest::SetUp();
        if (HasFatalFailure())
            return;
        g_realFileSave =
            reinterpret_cast<decltype(&QvFileSave)>(GetProcAddress(GetModuleHandleA("qvlink.dll"), "QvFileSave"));
        char self[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string folder(self);
        folder = folder.substr(0, folder.find_last_of('\\') + 1) + "include\\";
        ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, folder.c_str(),
                                  static_cast<DWORD>(folder.size() + 1)),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir");
        CommandServerTest::TearDown();
    }
    // Every exit of every block of the main page leads back to its block:
    // the application is complete.
    void MakeComplete()
    {
        std::string unfinished;
        ForEachIn<Page>(frame->GetActiveProgram()->GetPages(), [&](Page& page) {
            ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
                for (int i = 0; i < block.GetInfo()->ExitCount; ++i)
                    block.Connect(&block, block.GetInfo()->Exits[i].Label, false);
                block.UpdateFinished();
                if (!block.IsFinished())
                    unfinished += std::string(page.GetName()) + "/" + block.GetName() + " ";
            });
        });
        ASSERT_TRUE(session->GetActiveUserApp()->IsComplete()) << unfinished;
    }
    // The application opened for editing, made complete and exported, the
    // question answered Yes.
    void OpenExported(const char* entry, QvUserApp** ppApp)
    {
        *ppApp = nullptr;
        QvUserApp* pApp = OpenEdited(entry);
        ASSERT_NE(pApp, nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeComplete());
        answers = {IDYES};
        ASSERT_EQ(session->FileExport(), 0);
        ASSERT_TRUE(pApp->IsExported()) << Trace();
        *ppApp = pApp;
    }
    PowerBlock* ContinueOn(Page* pPage) { return pPage->FindPowerBlock("Continue"); }
    // The goto lines of the page that lead into the block, as "from/output".
    static std::vector<std::string> LinesInto(Page* pPage, const PowerBlock* pTarget)
    {
        std::vector<std::string> lines;
        ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& from) {
            ForEachIn<Goto>(from.GetGotos(), [&](Goto& line) {
                if (pTarget != nullptr && line.GetTarget() == pTarget)
                    lines.push_back(std::string(from.GetName()) + "/" + line.GetOutputName());
            });
        });
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The first output of every other block of the page leads into the
    // block; the rest lead back to their own block.
    void LeadInto(Page* pPage, PowerBlock* pTarget)
    {
        ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) {
            if (&block != pTarget && block.GetInfo()->ExitCount > 0)
                block.Connect(pTarget, block.GetInfo()->Exits[0].Label, false);
        });
        MakeComplete();
        boxes.clear();
    }
    // Exported and saved, with the "Continue" block where export puts it.
    void ExpectExported(QvUserApp& rApp, Page* pPage)
    {
        EXPECT_TRUE(rApp.IsExported());
        EXPECT_FALSE(rApp.IsModified()) << Trace();
        PowerBlock* pContinue = ContinueOn(pPage);
        ASSERT_NE(pContinue, nullptr);
        EXPECT_EQ(pContinue->GetX(), 476);
        EXPECT_EQ(pContinue->GetY(), 289);
        EXPECT_EQ(pContinue->GetType(), 401);
    }
    // A block of the type added to the page at the point; null when the
    // model made no twin.
    PowerBlock* AddBlock(Page* pPage, int nType, const char* lpszName, int x, int y)
    {
        PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(nType);
        if (pIcon == nullptr)
            return nullptr;
        int error = 0;
        auto* pBlock = new PowerBlock(pPage, lpszName, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
        if (pBlock->GetHandle() == 0) {
            delete pBlock;
            return nullptr;
        }
        pPage->AddPowerBlock(pBlock);
        return pBlock;
    }
    std::string Run(const char* name, const char* ext) { return Read(Local(name, ext)); }

    qvtest::ImportRedirect counting{"qvlink.dll", "QvFileSave", reinterpret_cast<void*>(&CountingFileSave)};
};

TEST_F(ExportServerTest, ExportAddsTheContinueBlockAndUndoExportTakesItFromItsPage)
{
    QvUserApp* pApp = OpenEdited("Exporter|2104|1");
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(session->FileExport(), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"This application is incomplete.  It must be made complete before it "
                                               "can be exported."}));
    MakeComplete();
    Program* pProgram = pApp->GetProgram();
    Page* pMain = pProgram->GetMainPage();

    // A build that fails sends nothing and takes flag and block back.
    {
        g_fileSaves = 0;
        qvtest::ImportRedirect build("qvmodel.dll", "ZelBuildProgram", reinterpret_cast<void*>(&FailingBuild));
        boxes.clear();
        EXPECT_EQ(session->FileExport(), 0);
        EXPECT_EQ(g_fileSaves, 0);
        EXPECT_FALSE(pApp->IsExported());
        EXPECT_EQ(ContinueOn(pMain), nullptr);
        EXPECT_TRUE(pApp->IsModified());
        EXPECT_EQ(Run("Exporter", ".ed").find("Continue"), std::string::npos) << "the local copy saved again";
    }
    // The page shows the blocks' finished state again, as its painting does.
    ForEachIn<PowerBlock>(pMain->GetBlocks(), [](PowerBlock& block) { block.UpdateFinished(); });

    boxes.clear();
    EXPECT_EQ(session->FileExport(), 0) << Trace();
    ExpectExported(*pApp, pMain);
    EXPECT_FALSE(Run("Exporter", ".run").empty());
    EXPECT_EQ(Run("Exporter", ".rll"), Run("Exporter", ".run"));
    boxes.clear();
    EXPECT_EQ(session->FileExport(), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The application is already exported."}));

    // Undo Export from a page window of another page.
    auto* pSub = new Page(pProgram, "Sub", 1, 0);
    pProgram->AddPage(pSub);
    pSub->AddBeginBlocks(1);
    ASSERT_NE(frame->OpenPage(pProgram, pSub), nullptr);
    MakeComplete();
    ASSERT_EQ(frame->GetActiveProgram(), pProgram);

    // A dropped transfer puts flag and block back where they were.
    ASSERT_TRUE(sessionserver::Control({"ARM", "SEND", "1", "drop", "0"}));
    boxes.clear();
    EXPECT_EQ(session->FileUndoExport(), 0);
    ASSERT_FALSE(boxes.empty()) << Trace();
    EXPECT_EQ(boxes.back().rfind("The system could not undo the export of the application on the server.", 0), 0u)
        << boxes.back();
    EXPECT_TRUE(pApp->IsExported());
    ASSERT_NE(ContinueOn(pMain), nullptr);
    EXPECT_EQ(ContinueOn(pMain)->GetX(), 476);
    EXPECT_EQ(ContinueOn(pSub), nullptr);
    EXPECT_TRUE(pApp->IsModified());

    boxes.clear();
    EXPECT_EQ(session->FileUndoExport(), 0) << Trace();
    EXPECT_FALSE(pApp->IsExported());
    EXPECT_EQ(ContinueOn(pMain), nullptr);
    EXPECT_FALSE(pApp->IsModified()) << Trace();
    boxes.clear();
    EXPECT_EQ(session->FileUndoExport(), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The application is not exported."}));
}

// The diagnostics before the build only report: a block that nothing
// reaches is named in their box (the added "Continue" block never is), and
// the export goes on to the server.
TEST_F(ExportServerTest, ExportGoesOnAfterTheDiagnosticsNameAnUnreachableBlock)
{
    QvUserApp* pApp = OpenEdited("Diagnosed|2130|1");
    ASSERT_NE(pApp, nullptr);
    Page* pMain = pApp->GetProgram()->GetMainPage();
    ASSERT_NE(AddBlock(pMain, PBT_ROTARY, "Orphan", 200, 400), nullptr);
    MakeComplete();
    frame->diagLevel = 4;  // Medium: unreachable blocks are looked for
    g_fileSaves = 0;
    int savesAtTheBox = -1;
    onBox = [&](const std::string& text) {
        if (text.find("Orphan") != std::string::npos)
            savesAtTheBox = g_fileSaves;
    };

    boxes.clear();
    EXPECT_EQ(session->FileExport(), 0);
    EXPECT_EQ(savesAtTheBox, 0) << "the box comes before the server call";
    EXPECT_EQ(g_fileSaves, 1);
    onBox = nullptr;
    const std::string unreachable =
        "Description:  This analysis has determined that some blocks in your application\nare unreachable.  This could "
        "indicate that a connection to a block has been\ndeleted or that an unused block is present in an "
        "application.\n\nThe following blocks are unreachable in this application:\n\nOrphan\n";
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), unreachable), 1) << Trace();
    ExpectExported(*pApp, pMain);
    EXPECT_FALSE(Run("Diagnosed", ".run").empty());
    EXPECT_EQ(Run("Diagnosed", ".rll"), Run("Diagnosed", ".run"));
    // The server's profile of the newest version says exported.
    EXPECT_EQ(sessionserver::Newest("(&(objectclass=APPPROFILE)(customerid=1)(appprofid=2130))", {"importable"}),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(ExportServerTest, ARefusedExportTakesBackOnlyTheBlockItAdded)
{
    QvUserApp* pApp = OpenEdited("Dropper|2110|1");
    ASSERT_NE(pApp, nullptr);
    MakeComplete();
    Page* pMain = pApp->GetProgram()->GetMainPage();
    struct Row {
        const char* what;
        const char* action;
        const char* value;
        const char* box;
    };
    const Row rows[] = {
        {"dropped", "drop", "0", "The system could not export the application on the server."},
        {"disk full", "code", "60657", "Server disk is full."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(sessionserver::Control(
            {"ARM", std::string(row.action) == "drop" ? "SEND" : "WRITE", "1", row.action, row.value}));
        boxes.clear();
        EXPECT_EQ(session->FileExport(), 0);
        ASSERT_FALSE(boxes.empty()) << Trace();
        EXPECT_EQ(boxes.back().rfind(row.box, 0), 0u) << boxes.back();
        EXPECT_FALSE(pApp->IsExported());
        EXPECT_EQ(pMain->FindPowerBlock("Continue"), nullptr);
        EXPECT_TRUE(pApp->IsModified());
        EXPECT_EQ(Read(Local("Dropper")).find("Continue"), std::string::npos);
    }
}

int g_saveAsCalls = 0;
int __cdecl NoSaveAs(int, int, int, int, int, const char*, int, int, QvAppRecord*)
{
    ++g_saveAsCalls;
    return 0;
}

// A complete application whose build fails under the new name is not saved
// as: nothing goes to the server and the old name is back.
TEST_F(ExportServerTest, ASaveAsWhoseBuildFailsSendsNothing)
{
    QvUserApp* pApp = OpenEdited("Builder|2127|1");
    ASSERT_NE(pApp, nullptr);
    MakeComplete();
    g_saveAsCalls = 0;
    qvtest::ImportRedirect saveAs("qvlink.dll", "QvFileSaveAs", reinterpret_cast<void*>(&NoSaveAs));
    qvtest::ImportRedirect build("qvmodel.dll", "ZelBuildProgram", reinterpret_cast<void*>(&FailingBuild));
    actions = {[](HWND h) { return TypeNew(h, "Built", "2227"); }};
    EXPECT_EQ(session->FileSaveAs(), 0);
    EXPECT_EQ(g_saveAsCalls, 0);
    EXPECT_EQ(pApp->GetText(UA_NAME), CString("Builder"));
    EXPECT_EQ(pApp->GetInt(UA_ID), 2127);
    EXPECT_EQ(LocalFileCount("Built"), 0);
    EXPECT_TRUE(Exists(Local("Builder")));
    EXPECT_TRUE(pApp->IsModified());
}

// A refused undo export puts flag and block back and saves the local copy
// again; the link's own question answered No (59) shows nothing more.
TEST_F(ExportServerTest, ARefusedUndoExportKeepsTheExport)
{
    struct Row {
        const char* entry;
        bool incomplete;  // a page added whose Begin block leads nowhere
        const char* box;  // the last box, or none
    };
    const Row rows[] = {
        {"ExpAssigned|2124|1", true, "You cannot make an application that is exported and/or assigned incomplete."},
        {"ExpPlain|2126|1", true, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        QvUserApp* pApp = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenExported(row.entry, &pApp));
        Program* pProgram = pApp->GetProgram();
        if (row.incomplete) {
            auto* pSub = new Page(pProgram, "Sub", 1, 0);
            pProgram->AddPage(pSub);
            pSub->AddBeginBlocks(1);
        }
        boxes.clear();
        answers = {IDNO};
        EXPECT_EQ(session->FileUndoExport(), 0);
        std::string shown;
        for (const std::string& box : boxes)
            shown += "[" + box.substr(0, 100) + "] ";
        if (row.box != nullptr) {
            ASSERT_FALSE(boxes.empty()) << Trace();
            EXPECT_EQ(boxes.back(), row.box) << shown;
        } else {
            EXPECT_EQ(boxes.size(), 1u) << shown;
        }
        EXPECT_TRUE(pApp->IsExported());
        EXPECT_NE(pProgram->GetMainPage()->FindPowerBlock("Continue"), nullptr);
        EXPECT_TRUE(pApp->IsModified());
        EXPECT_NE(Read(Local(pApp->GetText(UA_NAME))).find("Continue"), std::string::npos);
        pProgram->ClearModified();
        ASSERT_TRUE(CloseWindow());
    }
}

// An exported application that another imports keeps its export: the
// server refuses the undo (23), and flag and block come back.
TEST_F(ExportServerTest, UndoExportOfAnImportedApplicationIsRefused)
{
    ASSERT_TRUE(sessionserver::Replace("appprofid=2129+customerid=1+appvernum=50100", "importable", "1"));
    QvUserApp* pApp = OpenEdited("ExpImported|2129|1");
    ASSERT_NE(pApp, nullptr);
    ASSERT_TRUE(pApp->IsExported());
    Program* pProgram = pApp->GetProgram();
    // The block an export would have added.
    Page* pMain = pProgram->GetMainPage();
    ASSERT_NE(AddBlock(pMain, PBT_CONTINUE, "Continue", 476, 289), nullptr);
    MakeComplete();

    boxes.clear();
    EXPECT_EQ(session->FileUndoExport(), 0);
    EXPECT_EQ(boxes.empty() ? std::string() : boxes.back(), "You cannot UndoExport on imported applications.")
        << Trace();
    EXPECT_TRUE(pApp->IsExported());
    ASSERT_NE(ContinueOn(pMain), nullptr);
    EXPECT_EQ(ContinueOn(pMain)->GetX(), 476);
    EXPECT_EQ(ContinueOn(pMain)->GetY(), 289);
    EXPECT_TRUE(pApp->IsModified());
    EXPECT_NE(Run("ExpImported", ".ed").find("Continue"), std::string::npos) << "the local copy saved again";
    pProgram->ClearModified();
}

// A refused or failed undo export gives the "Continue" block back with
// every line that led into it: the application stays complete, in the
// program, in the local copy and on the next save. Taking those lines makes
// the application incomplete, which the server refuses for an assigned one.
TEST_F(ExportServerTest, ARefusedUndoExportGivesBackTheLinesIntoContinue)
{
    const struct {
        const char* entry;
        bool drop;        // the transfer dropped by the link, else the server's refusal
        const char* box;  // how the last box begins
    } rows[] = {
        {"ExpLines|2131|1", true, "The system could not undo the export of the application on the server."},
        {"ExpLinesAssigned|2132|1", false,
         "You cannot make an application that is exported and/or assigned incomplete."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        QvUserApp* pApp = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenExported(row.entry, &pApp));
        Program* pProgram = pApp->GetProgram();
        Page* pMain = pProgram->GetMainPage();
        ASSERT_NE(ContinueOn(pMain), nullptr);
        // The flow ends in "Continue", as an importer's call returns through it.
        ForEachIn<PowerBlock>(pMain->GetBlocks(), [&](PowerBlock& block) {
            if (&block == ContinueOn(pMain) || block.GetInfo()->ExitCount == 0)
                return;
            if (Goto* pOwn = block.FindGoto(block.GetInfo()->Exits[0].Label))
                block.DeleteGoto(pOwn);
        });
        LeadInto(pMain, ContinueOn(pMain));
        const std::vector<std::string> lines = LinesInto(pMain, ContinueOn(pMain));
        ASSERT_GE(lines.size(), 2u);
        ASSERT_TRUE(session->FileSave()) << Trace();
        ASSERT_FALSE(pApp->IsModified()) << Trace();

        if (row.drop) {
            ASSERT_TRUE(sessionserver::Control({"ARM", "SEND", "1", "drop", "0"}));
        }
        boxes.clear();
        answers = {IDYES};
        EXPECT_EQ(session->FileUndoExport(), 0);
        ASSERT_FALSE(boxes.empty()) << Trace();
        EXPECT_EQ(boxes.back().rfind(row.box, 0), 0u) << boxes.back();
        EXPECT_TRUE(pApp->IsExported());
        ASSERT_NE(ContinueOn(pMain), nullptr);
        EXPECT_EQ(ContinueOn(pMain)->GetX(), 476);
        EXPECT_EQ(ContinueOn(pMain)->GetY(), 289);
        EXPECT_EQ(LinesInto(pMain, ContinueOn(pMain)), lines);
        EXPECT_TRUE(pApp->IsComplete());
        EXPECT_TRUE(pApp->IsModified());
        const std::string name(pApp->GetText(UA_NAME));
        EXPECT_NE(Run(name.c_str(), ".ed").find("Continue"), std::string::npos) << "the local copy saved again";

        // The exported application is saved as it stands, and opens again
        // from the server with its lines.
        boxes.clear();
        EXPECT_TRUE(session->FileSave()) << Trace();
        for (const std::string& box : boxes)
            EXPECT_EQ(box.find("must be made complete"), std::string::npos) << box;
        EXPECT_FALSE(pApp->IsModified());
        ASSERT_TRUE(CloseWindow());
        ASSERT_EQ(session->FileOpen(row.entry), 0) << Trace();
        Page* pReopened = frame->GetActiveProgram()->GetMainPage();
        EXPECT_EQ(LinesInto(pReopened, ContinueOn(pReopened)), lines);
        frame->GetActiveProgram()->ClearModified();
        ASSERT_TRUE(CloseWindow());
    }
}

// ---------------------------------------------------------------------------
// Properties.

const char kDescription100[] =
    "A description of exactly one hundred characters, which is the most the General page takes in. 123456";
static_assert(sizeof kDescription100 == 101, "100 characters");

void SetText(HWND hPage, int id, const char* text)
{
    SetWindowTextA(GetDlgItem(hPage, id), text);
}

int g_propertySends = 0;
decltype(&QvFileProperties) g_realFileProperties = nullptr;
int __cdecl CountingFileProperties(QvAppRecord* pRecord)
{
    ++g_propertySends;
    return g_realFileProperties(pRecord);
}

class PropertiesServerTest : public CommandServerTest {
protected:
    qvtest::ImportRedirect counting{"qvlink.dll", "QvFileProperties", reinterpret_cast<void*>(&CountingFileProperties)};
    // One run of the sheet: the pages' changes, then OK; a refusal box
    // cancels the sheet.
    void Sheet(std::function<void(HWND)> general, std::function<void(HWND)> security, int press = IDOK)
    {
        actions.push_back([=](HWND hSheet) {
            if (press != IDOK)
                return press;
            hLastSheet = hSheet;
            SendMessageA(hSheet, PSM_SETCURSEL, 0, 0);
            if (general)
                general(PropSheet_GetCurrentPageHwnd(hSheet));
            SendMessageA(hSheet, PSM_SETCURSEL, 1, 0);
            if (security)
                security(PropSheet_GetCurrentPageHwnd(hSheet));
            return IDOK;
        });
    }
    void SetUp() override
    {
        CommandServerTest::SetUp();
        if (HasFatalFailure())
            return;
        onBox = [this](const std::string& text) {
            if (text.find("password") != std::string::npos && hLastSheet != nullptr)
                PostMessageA(hLastSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        };
    }
    HWND hLastSheet = nullptr;
};

std::function<void(HWND)> Password(const char* password, const char* confirmation)
{
    return [=](HWND hPage) {
        if (SendMessageA(GetDlgItem(hPage, 101), BM_GETCHECK, 0, 0) != BST_CHECKED)
            SendMessageA(GetDlgItem(hPage, 101), BM_CLICK, 0, 0);
        SetText(hPage, 102, password);
        SetText(hPage, 104, confirmation);
    };
}

TEST_F(PropertiesServerTest, TheSheetChecksWhatIsTypedAndSendsWhatItAccepts)
{
    g_realFileProperties = reinterpret_cast<decltype(&QvFileProperties)>(
        GetProcAddress(GetModuleHandleA("qvlink.dll"), "QvFileProperties"));
    g_propertySends = 0;
    QvUserApp* pApp = OpenEdited("Sheet|2105|1");
    ASSERT_NE(pApp, nullptr);
    struct Row {
        const char* what;
        std::function<void(HWND)> general;
        std::function<void(HWND)> security;
        std::vector<std::string> boxes;
    };
    const Row rows[] = {
        {"three digits", nullptr, Password("123", "123"),
         {"The password in field 'Telset maintenance password' is less than the minimum accepted length.  \nPlease "
          "refer to Security Administration for the correct value."}},
        {"a differing confirmation", nullptr, Password("1234", "1235"),
         {"The password entered does not match the confirmation for 'Telset maintenance password'."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        Sheet(row.general, row.security);
        EXPECT_EQ(pApp->EditProperties(1), -1);
        EXPECT_EQ(boxes.size(), 1u) << Trace();
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].substr(0, 60), row.boxes[0].substr(0, 60));
        }
        EXPECT_TRUE(actions.empty());
    }

    // "~{" is refused before anything is sent, and the sheet comes again.
    boxes.clear();
    Sheet([](HWND h) { SetText(h, 2003, "a ~{ b"); }, nullptr);
    Sheet(nullptr, nullptr, IDCANCEL);
    EXPECT_EQ(session->FileProperties(), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The field 'Description' cannot hold the characters ~{."}));
    EXPECT_EQ(pApp->GetText(UA_DESCRIPTION), CString(""));

    // Cancel sends nothing and still refreshes "Complete".
    Sheet(nullptr, nullptr, IDCANCEL);
    EXPECT_EQ(pApp->EditProperties(1), -1);
    EXPECT_FALSE(pApp->IsYes(UA_COMPLETE));
    EXPECT_EQ(g_propertySends, 0) << "nothing sent before an OK the checks pass";

    boxes.clear();
    Sheet([](HWND h) { SetText(h, 2003, kDescription100); },
          [](HWND h) {
              Password("4321", "4321")(h);
              SetText(h, 106, "5551234");
              SetText(h, 107, "Ann");
          });
    EXPECT_EQ(pApp->EditProperties(1), 0) << Trace();
    EXPECT_EQ(g_propertySends, 1);
    EXPECT_TRUE(boxes.empty()) << Trace();
    unsigned char stored[8];
    std::memcpy(stored, pApp->GetStoredPassword(), sizeof stored);
    EXPECT_NE(std::string(reinterpret_cast<char*>(stored), 8), std::string(8, '\0'));

    // A cleared box sends the stored password as it was.
    Sheet(nullptr, [](HWND h) { SendMessageA(GetDlgItem(h, 101), BM_CLICK, 0, 0); });
    EXPECT_EQ(pApp->EditProperties(1), 0) << Trace();

    // The link keeps them for the next version: saved, closed and opened
    // again, the server's record holds them.
    boxes.clear();
    ASSERT_TRUE(session->FileSave()) << Trace();
    ASSERT_TRUE(CloseWindow());
    ASSERT_EQ(session->FileOpen("Sheet|2105|1"), 0) << Trace();
    pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetText(UA_DESCRIPTION), CString(kDescription100));
    EXPECT_EQ(pApp->GetText(UA_VERF_FAX), CString("5551234"));
    EXPECT_EQ(pApp->GetText(UA_VERF_CONTACT), CString("Ann"));
    EXPECT_FALSE(pApp->IsYes(UA_PASSWORD_NEEDED));
    EXPECT_EQ(std::memcmp(pApp->GetStoredPassword(), stored, sizeof stored), 0);
}

// ---------------------------------------------------------------------------
// Delete and Locks.

TEST_F(CommandServerTest, DeleteAsksStopsAtTheFirstRefusalAndRemovesWhatItDeletes)
{
    frame->options |= 0x80;
    // No to the first deletes neither.
    actions = {[](HWND h) { return TypeNew(h, "\"DelOne\" \"DelTwo\"", nullptr); }};
    answers = {IDNO};
    EXPECT_EQ(session->FileDelete(), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Are you sure you want to delete the application 'DelOne'?"}));
    EXPECT_TRUE(OpensAndCloses("DelOne|2106"));
    EXPECT_TRUE(OpensAndCloses("DelTwo|2107"));

    ASSERT_EQ(session->FileOpen("DelOpen|2108|1"), 0);
    struct Row {
        const char* name;
        const char* box;
    };
    const Row rows[] = {
        {"DelOpen", "The application 'DelOpen' cannot be deleted\nbecause it is opened for edit."},
        {"ImportedOne", "You cannot delete an application that is imported by another application."},
        {"AssignedOne", "You cannot delete an application that is assigned to an SDN."},
    };
    frame->options &= ~0x80u;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        actions = {[row](HWND h) { return TypeNew(h, (std::string("\"") + row.name + "\" \"DelTwo\"").c_str(), nullptr); }};
        EXPECT_EQ(session->FileDelete(), 1);
        ASSERT_EQ(boxes.size(), 1u) << Trace();
        EXPECT_EQ(boxes[0].rfind(row.box, 0), 0u) << boxes[0];
        EXPECT_TRUE(OpensAndCloses("DelTwo|2107")) << "the choices after a refusal are not tried";
    }

    boxes.clear();
    actions = {[](HWND h) { return TypeNew(h, "\"DelOne\" \"DelTwo\"", nullptr); }};
    EXPECT_EQ(session->FileDelete(), 0) << Trace();
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_FALSE(OpensAndCloses("DelOne|2106"));
    EXPECT_FALSE(OpensAndCloses("DelTwo|2107"));
}

// The second designer, a process of its own, opens an application and is
// killed: its lock stays, and Locks lists it with its user; a save as onto
// it is refused after the link's question.
TEST_F(CommandServerTest, LocksListsTheSecondDesignersLockWithItsUser)
{
    const std::string second = Second({"open", "Held|2109|1", "wait"});
    ASSERT_NE(second.find("open 0\n"), std::string::npos) << second;
    std::map<std::string, std::string> lockedBy;
    actions = {[&](HWND h) {
        HWND hList = GetDlgItem(h, 2008);
        const int items = ListView_GetItemCount(hList);
        for (int i = 0; i < items; ++i) {
            char name[128] = {}, user[64] = {};
            ListView_GetItemText(hList, i, 0, name, sizeof name);
            ListView_GetItemText(hList, i, 3, user, sizeof user);
            lockedBy[name] = user;
        }
        return IDOK;
    }};
    EXPECT_EQ(session->FileLocks(), 0);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(lockedBy["Held"], "7302");
    EXPECT_EQ(lockedBy["HeldOne"], "7302");
    EXPECT_EQ(lockedBy["Source"], "");

    QvUserApp* pApp = OpenEdited("Source|2101|1");
    ASSERT_NE(pApp, nullptr);
    actions = {[](HWND h) { return TypeNew(h, "Held", "2109"); }};
    answers = {IDYES};
    EXPECT_EQ(session->FileSaveAs(), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "The target application is locked by another PC.");
    EXPECT_EQ(pApp->GetInt(UA_ID), 2101);
}

}  // namespace

namespace {

using namespace openserver;

// The Save As dialog with its proposed ID, and the two pages of the
// properties sheet of an application with a description and a fax number.
TEST_F(PropertiesServerTest, SaveAsAndPropertiesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    QvUserApp* pApp = OpenEdited("Source|2101|1");
    ASSERT_NE(pApp, nullptr);
    auto shoot = [](HWND h, const char* name) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return qvtest::SaveScreenshot(name, h);
    };
    std::string saveAs, general, security;
    actions = {[&](HWND h) {
        saveAs = shoot(h, "session_saveas_dialog");
        return IDCANCEL;
    }};
    EXPECT_EQ(session->FileSaveAs(), -1);
    actions = {[&](HWND h) {
        SendMessageA(h, PSM_SETCURSEL, 0, 0);
        SetText(PropSheet_GetCurrentPageHwnd(h), 2003, "Orders taken by phone, weekdays");
        general = shoot(h, "session_properties_general");
        SendMessageA(h, PSM_SETCURSEL, 1, 0);
        HWND hPage = PropSheet_GetCurrentPageHwnd(h);
        SetText(hPage, 106, "5551234");
        SetText(hPage, 107, "Ann");
        SendMessageA(GetDlgItem(hPage, 101), BM_CLICK, 0, 0);
        SetText(hPage, 102, "4321");
        SetText(hPage, 104, "4321");
        security = shoot(h, "session_properties_security");
        return IDCANCEL;
    }};
    EXPECT_EQ(pApp->EditProperties(1), -1);
    EXPECT_FALSE(saveAs.empty());
    EXPECT_FALSE(general.empty());
    EXPECT_FALSE(security.empty());
}

}  // namespace
