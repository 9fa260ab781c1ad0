// The reports of an application opened from a server of the program's own:
// its name and ID in the titles, its voice and fax items, and the server's
// lists behind the block report's lookup tables.
#include <gmock/gmock.h>
#include <qvbuf/qvbuf.h>
#include <qvtest/keys.h>

#include <algorithm>
#include <string>
#include <vector>

#include "additem.h"
#include "printlines.h"
#include "printrecord.h"
#include "shell/reports.h"
#include "shellserver.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ReportsServer : public ShellServer {
protected:
    void SetUp() override { qvbuf_record_print(QVBUF_RECORD_EMF, nullptr); }
    void TearDown() override { qvbuf_record_print(QVBUF_RECORD_OFF, nullptr); }

    static std::vector<std::string> Texts(const std::vector<ReportListEntry>& entries)
    {
        std::vector<std::string> texts;
        for (const ReportListEntry& e : entries)
            texts.push_back(e.text);
        return texts;
    }
};

TEST_F(ReportsServer, AnApplicationFromTheServerPrintsItsNameItemsAndLists)
{
    QvUserApp* pApp = Open("Reports");
    ASSERT_NE(pApp, nullptr) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_EQ(AddApplicationItem(Session(), *pApp, false, "Welcome", 3, "Hello there"), 0)
        << ::testing::PrintToString(boxes);
    ASSERT_EQ(AddApplicationItem(Session(), *pApp, true, "Brochure", 8, ""), 0) << ::testing::PrintToString(boxes);

    Command(CM_PRINT_ITEMS);
    qvprint::Job job = qvprint::ReadJob(qvbuf_recorded_metafile());
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_THAT(SheetLines(job.sheets[0]), ElementsAre("Flowsmith Voice Items (Reports/5400)", "Welcome/3",
                                                  "Voice Item Description: | \"Hello there\"", "Page 1"));
    EXPECT_THAT(SheetLines(job.sheets[1]),
                ElementsAre("Flowsmith Fax Items (Reports/5400)", "Brochure/8",
                            "Fax Item Description: | <no description>",
                            "Fax Confirmation Description: | <no description>", "Page 2"));

    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    Command(CM_PRINT_BLOCKS);
    job = qvprint::ReadJob(qvbuf_recorded_metafile());
    ASSERT_GE(job.sheets.size(), 1u);
    EXPECT_EQ(SheetLines(job.sheets[0])[0], "Flowsmith Block Report \"Reports\" (5400)");

    // The tables the block report hands over come from the server's lists
    // and the application's items.
    const ReportLists lists = ReadReportLists(Session(), false);
    EXPECT_EQ(Texts(lists.tables[REPORT_LANGUAGES]), (std::vector<std::string>{"English", "French", "German"}));
    EXPECT_EQ(Texts(lists.tables[REPORT_RESPERM_LISTS]), (std::vector<std::string>{"RPL 1", "RPL 2"}));
    EXPECT_EQ(lists.tables[REPORT_RESPERM_LISTS][1].value, 4);
    ASSERT_EQ(lists.tables[REPORT_SYSTEM_PROMPTS].size(), 17u);
    EXPECT_EQ(lists.tables[REPORT_SYSTEM_PROMPTS][0].text, "<beep>");
    EXPECT_EQ(lists.tables[REPORT_SYSTEM_PROMPTS][0].value, 0);
    ASSERT_EQ(lists.tables[REPORT_VOICE_ITEMS].size(), 1u);
    EXPECT_EQ(lists.tables[REPORT_VOICE_ITEMS][0].value, 3);
    EXPECT_EQ(lists.tables[REPORT_VOICE_ITEMS][0].text, "Welcome");
    ASSERT_EQ(lists.tables[REPORT_FAX_ITEMS].size(), 1u);
    EXPECT_EQ(lists.tables[REPORT_FAX_ITEMS][0].value, 8);
    Command(CM_FILE_CLOSE);
}

// The sample from the server, as a designer checks an application against
// its block report: every Announcement prints the voice item its sheet
// shows, on Main and on the SuperBlock page alike.
TEST_F(ReportsServer, BlockDetailsOfTheSamplePrintEveryAnnouncementsVoiceItem)
{
    ASSERT_NE(Open("Sample"), nullptr) << (boxes.empty() ? "" : boxes[0]);
    Command(CM_PRINT_BLOCKS);
    const qvprint::Job job = qvprint::ReadJob(qvbuf_recorded_metafile());
    std::vector<std::string> lines;
    for (const qvprint::Sheet& sheet : job.sheets)
        for (const std::string& line : SheetLines(sheet))
            lines.push_back(line);
    const struct {
        const char* block;
        const char* item;
    } announcements[] = {
        {"Welcome", "Greeting"}, {"Options", "MenuPrompt"},  {"Thanks", "ThankYou"},
        {"Goodbye", "OpeningHours"}, {"OpenHours", "OpeningHours"},
    };
    for (const auto& a : announcements) {
        SCOPED_TRACE(a.block);
        auto at = std::find(lines.begin(), lines.end(), a.block);
        ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
        at = std::find_if(at, lines.end(), [](const std::string& line) {
            return line.rfind("Custom voice file | ", 0) == 0 || line == "Custom voice file";
        });
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(*at, std::string("Custom voice file | ") + a.item);
    }
    Command(CM_FILE_CLOSE);
}

// Ctrl+P typed into the open application's page, through the frame's own
// message pump: the page printed, and without a printer a box that says so
// instead of nothing.
TEST_F(ReportsServer, CtrlPPrintsTheOpenPageAndWithoutAPrinterSaysSoInABox)
{
    ASSERT_NE(Open("Reports"), nullptr) << (boxes.empty() ? "" : boxes[0]);
    ASSERT_FALSE(Frame().GetPageWindows().empty());
    auto ctrlP = [&] {
        ::SetForegroundWindow(Frame().GetHandle());
        run->Pump();
        const HWND hTarget = ::GetFocus() != nullptr ? ::GetFocus() : Frame().GetHandle();
        qvtest::PressKey(hTarget, 'P', true, [&] { run->Pump(); });
    };
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "a printer" : "no printer");
        qvbuf_use_printer(installed ? nullptr : "");
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
        boxes.clear();
        ctrlP();
        if (installed) {
            EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
            EXPECT_THAT(qvprint::Log(), Contains("begin_job Application flow = 1"));
        } else {
            EXPECT_THAT(boxes, ElementsAre(kNoPrinterBox));
            EXPECT_EQ(qvbuf_recorded_metafile(), nullptr);
        }
    }
    qvbuf_use_printer(nullptr);
}

}  // namespace
