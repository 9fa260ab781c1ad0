// Printing a flow, offline with new local programs, into the print recording
// on the test prefix's printer: the tiles that hold something, their header
// lines and frame, the notes' fonts and the program's modified mark after
// printing, a refused sheet, no printer told in a box, the print pane's
// answers, Print Flow and Print Setup from the frame, and a sheet rendered
// from the metafile.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "canvas/statline.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "printrecord.h"
#include "shell/options.h"
#include "shell/printflow.h"
#include "shell/printing.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "densepage.h"
#include "placeblock.h"
#include "routesbyline.h"
#include "shelltest.h"
#include "uirsrc.h"

namespace printflow_test {

// An ordinary block type with outputs.
constexpr int kPlain = 393;

// What a sheet of the metafile holds beyond its texts: the clip rectangles
// set on it and the filled rectangles (a frame is four).
struct SheetRecords {
    std::vector<RECT> clips;
    std::vector<RECT> fills;
};

int CALLBACK CollectRecords(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p)
{
    auto& sheets = *reinterpret_cast<std::vector<SheetRecords>*>(p);
    if (r->iType == EMR_GDICOMMENT) {
        const auto* c = reinterpret_cast<const EMRGDICOMMENT*>(r);
        if (std::string(reinterpret_cast<const char*>(c->Data), c->cbData) == "qvbuf:page-begin")
            sheets.emplace_back();
    } else if (!sheets.empty() && r->iType == EMR_INTERSECTCLIPRECT) {
        const RECTL& c = reinterpret_cast<const EMRINTERSECTCLIPRECT*>(r)->rclClip;
        sheets.back().clips.push_back(RECT{c.left, c.top, c.right, c.bottom});
    } else if (!sheets.empty() && r->iType == EMR_BITBLT) {
        const auto* b = reinterpret_cast<const EMRBITBLT*>(r);
        sheets.back().fills.push_back(RECT{b->xDest, b->yDest, b->xDest + b->cxDest, b->yDest + b->cyDest});
    }
    return 1;
}

std::vector<SheetRecords> Records(HENHMETAFILE metafile)
{
    std::vector<SheetRecords> sheets;
    if (metafile != nullptr)
        ::EnumEnhMetaFile(nullptr, metafile, CollectRecords, &sheets, nullptr);
    return sheets;
}

// Plays the records up to the end of the first sheet.
int CALLBACK PlayFirstSheet(HDC hDC, HANDLETABLE* pTable, const ENHMETARECORD* r, int nObjects, LPARAM)
{
    if (r->iType == EMR_GDICOMMENT) {
        const auto* c = reinterpret_cast<const EMRGDICOMMENT*>(r);
        if (std::string(reinterpret_cast<const char*>(c->Data), c->cbData) == "qvbuf:page-end")
            return 0;
    }
    ::PlayEnhMetaFileRecord(hDC, pTable, r, nObjects);
    return 1;
}

// The header line of a sheet: its one text with "     Page ".
std::string Header(const qvprint::Sheet& sheet)
{
    for (const qvprint::Text& t : sheet.texts)
        if (t.text.find("     Page ") != std::string::npos)
            return t.text;
    return {};
}

bool Holds(const qvprint::Sheet& sheet, const std::string& text)
{
    const std::vector<std::string> texts = qvprint::Texts(sheet);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class PrintFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        window = Frame().GetPageWindows()[0];
        editor = window->FindPane<EditChild>();
        ASSERT_NE(editor, nullptr);
        program = window->GetProgram();
        run.Pump();
        // A sheet's drawing area in the page's model units, as the page grid
        // measures it; the tests place blocks in the middle of tiles.
        GetPrintPageSize(nullptr, editor, columns, rows, 0);
        ASSERT_GT(columns, 100);
        ASSERT_GT(rows, 100);
        const HDC hPrinter = GetDefaultPrinterDC(nullptr);
        ASSERT_NE(hPrinter, nullptr);
        area = {GetDeviceCaps(hPrinter, LOGPIXELSX) / 2, GetDeviceCaps(hPrinter, LOGPIXELSY) / 2, 0, 0};
        recording.Restart();
    }
    void TearDown() override
    {
        if (program != nullptr)
            program->ClearModified();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    void Command(UINT id) { ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0); }

    // A page of the program with nothing on it.
    Page* EmptyPage(const char* name)
    {
        program->Activate();
        auto* pPage = new Page(program, name, 0, 0);
        program->AddPage(pPage);
        return pPage;
    }
    PowerBlock* Block(Page* pPage, const char* name, long x, long y) { return PlaceBlock(run, pPage, kPlain, name, x, y); }
    // A block in the middle of the tile of column c and row r (from 1).
    PowerBlock* BlockInTile(Page* pPage, const char* name, int c, int r)
    {
        return Block(pPage, name, (2 * c - 1) * columns / 2, (2 * r - 1) * rows / 2);
    }
    QvTextUI* Note(Page* pPage, long left, long top, const char* text, const char* face, int height)
    {
        auto* pNote = new QvTextUI(pPage, left, left + 400, top, top + 40, new FontObject("", face, height, 400, FALSE));
        pNote->GetTextBase().SetText(text);
        pPage->AddTextNote(pNote);
        Frame().BroadcastUpdate(pNote, 4, 0);
        return pNote;
    }
    void Print(Page* pPage) { PrintPage(Frame().GetHandle(), run.app->Services(), *program, *pPage); }
    std::vector<std::string> Headers()
    {
        std::vector<std::string> headers;
        for (const qvprint::Sheet& sheet : recording.Job().sheets)
            headers.push_back(Header(sheet));
        return headers;
    }
    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> log = recording.Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    PrintRecording recording;
    EditMDI* window = nullptr;
    EditChild* editor = nullptr;
    Program* program = nullptr;
    int columns = 0;
    int rows = 0;
    RECT area = {};
};

TEST_F(PrintFlow, AnEmptyPageBeginsAndEndsTheJobWithoutASheet)
{
    Print(EmptyPage("Empty"));
    EXPECT_TRUE(Logged("begin_job Application flow = 1"));
    EXPECT_TRUE(Logged("end_job"));
    EXPECT_FALSE(Logged("new_page = 1"));
    EXPECT_TRUE(recording.Job().sheets.empty());
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(PrintFlow, OnlyTilesThatHoldSomethingPrintAndTheirLabelsKeepTheGaps)
{
    Page* pPage = EmptyPage("Tiles");
    BlockInTile(pPage, "First", 1, 1);
    BlockInTile(pPage, "Third", 3, 1);
    BlockInTile(pPage, "Middle", 2, 2);
    Print(pPage);
    const qvprint::Job job = recording.Job();
    ASSERT_EQ(job.sheets.size(), 3u);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Untitled (Tiles)     Page A-1", "Untitled (Tiles)     Page A-3",
                                                   "Untitled (Tiles)     Page B-2"}));
    const char* names[] = {"First", "Third", "Middle"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(job.sheets[i].ended);
        EXPECT_TRUE(Holds(job.sheets[i], names[i])) << names[i];
        for (const char* other : names) {
            if (other != names[i]) {
                EXPECT_FALSE(Holds(job.sheets[i], other)) << other << " on " << names[i];
            }
        }
    }
    EXPECT_EQ(job.outside, 0);
}

TEST_F(PrintFlow, AnObjectAcrossATileBorderIsOnBothSheetsClippedToTheDrawingArea)
{
    Page* pPage = EmptyPage("Border");
    Block(pPage, "Across", columns - 16, rows / 2);
    Print(pPage);
    const qvprint::Job job = recording.Job();
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Untitled (Border)     Page A-1", "Untitled (Border)     Page A-2"}));
    const std::vector<SheetRecords> records = Records(recording.Metafile());
    ASSERT_EQ(records.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Holds(job.sheets[i], "Across"));
        // Everything of the tile is drawn under the clip to the drawing area.
        ASSERT_FALSE(records[i].clips.empty());
        EXPECT_EQ(records[i].clips[0].left, area.left);
        EXPECT_EQ(records[i].clips[0].top, area.top);
    }
    // The name starts left of the drawing area on the second sheet.
    for (const qvprint::Text& t : job.sheets[1].texts) {
        if (t.text == "Across") {
            EXPECT_LT(t.x, area.left);
        }
    }
}

TEST_F(PrintFlow, RowsAreLetteredFromAToZAndThe27thIsAAgain)
{
    Page* pPage = EmptyPage("Rows");
    BlockInTile(pPage, "Second", 1, 2);
    BlockInTile(pPage, "TwentySixth", 1, 26);
    BlockInTile(pPage, "TwentySeventh", 1, 27);
    Print(pPage);
    EXPECT_EQ(Headers(), (std::vector<std::string>{"Untitled (Rows)     Page B-1", "Untitled (Rows)     Page Z-1",
                                                   "Untitled (Rows)     Page A-1"}));
}

TEST_F(PrintFlow, ObjectsAtNegativeCoordinatesNeverPrint)
{
    Page* pPage = EmptyPage("Negative");
    Block(pPage, "Left", -2 * columns, rows / 2);
    Block(pPage, "Above", columns / 2, -2 * rows);
    Print(pPage);
    EXPECT_TRUE(recording.Job().sheets.empty());

    BlockInTile(pPage, "Inside", 1, 1);
    recording.Restart();
    Print(pPage);
    const qvprint::Job job = recording.Job();
    ASSERT_EQ(job.sheets.size(), 1u);
    EXPECT_EQ(Header(job.sheets[0]), "Untitled (Negative)     Page A-1");
    EXPECT_TRUE(Holds(job.sheets[0], "Inside"));
    EXPECT_FALSE(Holds(job.sheets[0], "Left"));
    EXPECT_FALSE(Holds(job.sheets[0], "Above"));
}

TEST_F(PrintFlow, TheHeaderNamesTheProgramsFileAndAPathTooLongIsCut)
{
    Page* pPage = EmptyPage("Named");
    BlockInTile(pPage, "One", 1, 1);
    const std::string longPath = "C:\\" + std::string(400, 'd') + "\\app.ed";
    const struct {
        const char* path;
        std::string header;
    } cases[] = {
        {"C:\\APPS\\SALES.ED", "C:\\APPS\\SALES.ED (Named)     Page A-1"},
        {"", "Untitled (Named)     Page A-1"},
        {longPath.c_str(), longPath.substr(0, 260) + " (Named)     Page A-1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.header.substr(0, 40));
        program->SetFileName(row.path);
        recording.Restart();
        Print(pPage);
        const qvprint::Job job = recording.Job();
        ASSERT_EQ(job.sheets.size(), 1u);
        EXPECT_EQ(Header(job.sheets[0]), row.header);
    }
}

TEST_F(PrintFlow, TheFrameIsDrawnOnlyWithPrintFrameOnAndTheHeaderEitherWay)
{
    Page* pPage = EmptyPage("Frame");
    BlockInTile(pPage, "Framed", 1, 1);
    // A frame's left edge: a fill one unit wide at the drawing area's corner.
    auto framed = [&] {
        const std::vector<SheetRecords> records = Records(recording.Metafile());
        EXPECT_EQ(records.size(), 1u);
        for (const RECT& f : records.empty() ? std::vector<RECT>{} : records[0].fills)
            if (f.left == area.left && f.top == area.top && f.right - f.left == 1)
                return true;
        return false;
    };
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        run.app->SetOption(UIOPT_PRINT_FRAME, on);
        recording.Restart();
        Print(pPage);
        EXPECT_EQ(framed(), on);
        ASSERT_EQ(recording.Job().sheets.size(), 1u);
        EXPECT_EQ(Header(recording.Job().sheets[0]), "Untitled (Frame)     Page A-1");
    }
}

TEST_F(PrintFlow, NotesPrintWithPrinterFontsAndGetTheirOwnBack)
{
    Page* pPage = EmptyPage("Notes");
    QvTextUI* pArial = Note(pPage, columns / 4, rows / 4, "Arial note", "Arial", -13);
    QvTextUI* pCourier = Note(pPage, columns / 4, rows / 2, "Courier note", "Courier New", -20);
    QvTextUI* pBlank = Note(pPage, columns / 2, rows / 2, "   ", "Arial", -13);
    struct Before {
        QvTextUI* note;
        HFONT font;
        FontObject* object;
    };
    std::vector<Before> before;
    for (QvTextUI* pNote : {pArial, pCourier, pBlank})
        before.push_back({pNote, pNote->GetTextBase().GetFont(), pNote->GetFontObject()});
    Print(pPage);
    const qvprint::Job job = recording.Job();
    ASSERT_EQ(job.sheets.size(), 1u);
    EXPECT_TRUE(Holds(job.sheets[0], "Arial note"));
    EXPECT_TRUE(Holds(job.sheets[0], "Courier note"));
    for (const Before& b : before) {
        EXPECT_EQ(b.note->GetTextBase().GetFont(), b.font);
        EXPECT_EQ(b.note->GetFontObject(), b.object);
    }
}

TEST_F(PrintFlow, ARefusedSheetEndsThePrintingAfterTheSheetsPrintedAndTheNotesGetTheirFonts)
{
    Page* pPage = EmptyPage("Refused");
    BlockInTile(pPage, "One", 1, 1);
    BlockInTile(pPage, "Two", 2, 1);
    QvTextUI* pNote = Note(pPage, columns / 4, rows / 4, "Kept", "Arial", -13);
    const HFONT hFont = pNote->GetTextBase().GetFont();
    recording.RefuseNewPageFrom(2);
    Print(pPage);
    EXPECT_TRUE(Logged("new_page = 0"));
    EXPECT_TRUE(Logged("end_job"));
    const qvprint::Job job = recording.Job();
    ASSERT_EQ(job.sheets.size(), 1u);
    EXPECT_EQ(Header(job.sheets[0]), "Untitled (Refused)     Page A-1");
    EXPECT_EQ(pNote->GetTextBase().GetFont(), hFont);
}

TEST_F(PrintFlow, ThePrintPaneAnswersAsAPrintingCanvasAndDrawsWithThePrinterFont)
{
    const PaneLayout* pEntry = FindLayoutEntry(PANE_PAGE_CANVAS);
    ASSERT_NE(pEntry, nullptr);
    Page* pPage = EmptyPage("Pane");
    PrintJob job(Frame().GetHandle());
    PrintEdit pane(*pEntry, program, pPage, run.app->Services(), job);
    ASSERT_TRUE(pane.Create());
    EXPECT_FALSE(::IsWindowVisible(pane.GetHandle()));
    EXPECT_EQ(pane.SendMessage(UM_QUERYDC), 28);
    FontObject* pPaneFont = pane.GetFont();
    ASSERT_NE(pPaneFont, nullptr);
    EXPECT_EQ(pPaneFont, run.app->GetFonts().Find(pEntry->font));
    pane.PrintPages();
    // The printer font stays the pane's until it goes; it is the pane font
    // at the printer's resolution.
    FontObject* pPrinterFont = pane.GetFont();
    ASSERT_NE(pPrinterFont, pPaneFont);
    EXPECT_STREQ(pPrinterFont->GetTypeface(), pPaneFont->GetTypeface());
    EXPECT_GT(pPrinterFont->GetCharHeight(), 2 * pPaneFont->GetCharHeight());
    EXPECT_GT(pane.DrawingWidth(), 0);
    EXPECT_GT(pane.DrawingHeight(), 0);
}

TEST_F(PrintFlow, PrintFlowLeavesTheModifiedMarkAsItWasAndShowsThePageAgain)
{
    PowerBlock* pBlock = Block(window->GetPage(), "Shown", columns / 2, rows / 2);
    // A line, which printing and showing the page again lay out anew.
    PowerBlock* pNext = Block(window->GetPage(), "Next", columns / 2 + 300, rows / 2 + 100);
    Goto* pLine = pBlock->Connect(pNext, pBlock->GetInfo()->Exits[0].Label, false);
    ASSERT_NE(pLine, nullptr);
    Frame().BroadcastUpdate(pLine, UPDATE_ADD, 0);
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        if (modified)
            program->SetModified();
        else
            program->ClearModified();
        recording.Restart();
        Command(CM_PRINT_FLOW);
        EXPECT_EQ(program->IsModified(), modified);
        ASSERT_EQ(recording.Job().sheets.size(), 1u);
        EXPECT_TRUE(Holds(recording.Job().sheets[0], "Shown"));
        // The page window shows the page again, measured on the printer as
        // chosen again.
        EXPECT_NE(editor->FindDisplay(pBlock, ID_POWERBLOCKOBJECT), nullptr);
        EXPECT_EQ(editor->GetFirstRebuild(), 0);
    }
    EXPECT_TRUE(driver.Records().empty());
}

// A page of six blocks whose lines bend round each other.
void BuildSixBlockPage(ShellRun& run, Page* pPage)
{
    PowerBlock* blocks[6];
    const long at[6][2] = {{300, 150}, {700, 120}, {1100, 180}, {320, 460}, {720, 430}, {1080, 500}};
    for (int i = 0; i < 6; ++i)
        blocks[i] = PlaceBlock(run, pPage, kPlain, ("Six" + std::to_string(i)).c_str(), at[i][0], at[i][1]);
    const int links[][3] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 4}, {3, 0, 1}, {4, 0, 2}, {2, 0, 3}, {5, 0, 0}, {4, 1, 5}};
    for (const auto& link : links) {
        PowerBlock* pFrom = blocks[link[0]];
        Goto* pLine = pFrom->Connect(blocks[link[2]], pFrom->GetInfo()->Exits[link[1]].Label, false);
        ASSERT_NE(pLine, nullptr);
        run.Frame()->BroadcastUpdate(pLine, UPDATE_ADD, 0);
    }
}

// Clicks each line of the page in the window where a segment of it is the
// first thing found; the lines that show no such point (under others) are
// counted. Each click must select its line.
int ClickEveryLine(ShellRun& run, EditMDI* pWindow, Page* pPage)
{
    EditChild* pEditor = pWindow->FindPane<EditChild>();
    run.Frame()->ActivatePageWindow(pWindow);
    run.Pump();
    int hidden = 0;
    ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
            // A line from an output not shown has no segments.
            if (line.Segments().Count() == 0)
                return;
            POINT at = {-1, -1};
            for (ListIterator it(line.GetDisplays()); it && at.x < 0;) {
                auto& display = static_cast<DisplayObject&>(it++);
                if (display.GetCanvas() != pEditor || display.isA() != ID_LINESEGMENTOBJECT)
                    continue;
                // Along the segment's middle, a point where nothing lies over it.
                const RECT& r = display.GetRect();
                const bool across = r.right - r.left >= r.bottom - r.top;
                const long length = across ? r.right - r.left : r.bottom - r.top;
                for (long d = 1; d < length && at.x < 0; d += 2) {
                    const POINT p = across ? POINT{r.left + d, r.top + (r.bottom - r.top) / 2}
                                           : POINT{r.left + (r.right - r.left) / 2, r.top + d};
                    DisplayObject* pHit = pEditor->HitTest(p.x, p.y);
                    if (pHit != nullptr && pHit->refersTo(&line))
                        at = p;
                }
            }
            if (at.x < 0) {
                ++hidden;
                return;
            }
            pEditor->SetScrollPosition(std::max(0L, (at.x - 100) / pEditor->GetScrollUnit(true)), true);
            pEditor->SetScrollPosition(std::max(0L, (at.y - 100) / pEditor->GetScrollUnit(false)), false);
            const POINT device = pEditor->CanvasToDevice(at);
            const LPARAM where = MAKELPARAM(device.x, device.y);
            ::PostMessageA(pEditor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, where);
            ::PostMessageA(pEditor->GetHandle(), WM_LBUTTONUP, 0, where);
            run.Pump();
            EXPECT_TRUE(pEditor->IsSelected(&line)) << block.GetName() << "/" << line.GetOutputName();
        });
    });
    pEditor->SetScrollPosition(0, true);
    pEditor->SetScrollPosition(0, false);
    return hidden;
}

// Print Flow prints the routes the model holds, as the page windows show
// them: on the six-block page and the 300-block page, laid out with Smart
// Routing on and off, every line keeps its segments, the modified mark
// stays as it was, and every line of the page's other window can still be
// clicked. The print is made with the other routing than the one that laid
// the lines out, so that a print that routed them again would show other
// segments; at the end they are routed again to show that it would.
TEST_F(PrintFlow, PrintFlowKeepsEveryRouteAndEveryWindowsLines)
{
    int n = 0;
    for (const bool dense : {false, true})
        for (const bool smart : {true, false}) {
            SCOPED_TRACE(std::string(dense ? "300 blocks" : "six blocks") + (smart ? ", smart" : ", simple"));
            run.app->SetOption(UIOPT_SMART_ROUTING, smart);
            Page* pPage = EmptyPage(("Kept" + std::to_string(n++)).c_str());
            EditMDI* first = Frame().OpenPageWindow(program, pPage);
            EditMDI* second = Frame().OpenPageWindow(program, pPage);
            ASSERT_TRUE(first != nullptr && second != nullptr);
            if (dense)
                ASSERT_EQ(BuildDensePage(*run.app, *pPage), 400);
            else
                BuildSixBlockPage(run, pPage);
            if (dense)
                for (EditMDI* pWindow : {first, second})
                    pWindow->FindPane<EditChild>()->Rebuild();
            run.Pump();
            const std::string before = RoutesByLine(*pPage);
            run.app->SetOption(UIOPT_SMART_ROUTING, !smart);
            for (const bool modified : {false, true}) {
                if (modified)
                    program->SetModified();
                else
                    program->ClearModified();
                Frame().ActivatePageWindow(first);
                run.Pump();
                recording.Restart();
                Command(CM_PRINT_FLOW);
                run.Pump();
                ASSERT_FALSE(recording.Job().sheets.empty());
                EXPECT_EQ(RoutesByLine(*pPage), before);
                EXPECT_EQ(program->IsModified(), modified);
            }
            EXPECT_LE(ClickEveryLine(run, second, pPage), dense ? 8 : 0);
            // Routed again, as a print that did not keep them would, the
            // lines take other segments: the comparison above can fail.
            ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) {
                ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) { line.MarkForReroute(); });
            });
            first->FindPane<EditChild>()->Rebuild();
            run.Pump();
            EXPECT_NE(RoutesByLine(*pPage), before) << "a route made again is the same as the one kept";
            program->ClearModified();
            for (EditMDI* pWindow : {first, second})
                ::SendMessageA(pWindow->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            run.Pump();
        }
}

// A line marked for routing is routed by the print, and every window of the
// page shows its new segments: a click on it in the other window selects it.
TEST_F(PrintFlow, ALineThePrintRoutesIsShownAnewInEveryWindow)
{
    Page* pPage = window->GetPage();
    BuildSixBlockPage(run, pPage);
    EditMDI* second = Frame().OpenPageWindow(program, pPage);
    ASSERT_NE(second, nullptr);
    run.Pump();
    std::vector<Goto*> lines;
    ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) { lines.push_back(&line); });
    });
    ASSERT_FALSE(lines.empty());
    for (Goto* pLine : lines)
        pLine->MarkForReroute();
    Frame().ActivatePageWindow(window);
    run.Pump();
    Command(CM_PRINT_FLOW);
    run.Pump();
    for (Goto* pLine : lines) {
        EXPECT_FALSE(pLine->NeedsRouting());
        for (EditChild* pEditor : {editor, second->FindPane<EditChild>()})
            for (int i = 0; i < pLine->Segments().Count(); ++i)
                EXPECT_NE(pEditor->FindDisplay(static_cast<Segment*>(&pLine->Segments()[i]), ID_LINESEGMENTOBJECT), nullptr);
    }
    EXPECT_EQ(ClickEveryLine(run, second, pPage), 0);
    ::SendMessageA(second->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    run.Pump();
}

// Without a printer every print command says so in a box, as the printer
// set-up dialog does, and leaves the page and the program as they were.
TEST_F(PrintFlow, WithoutAPrinterEveryPrintCommandSaysSoInABoxAndThePageIsShownAgain)
{
    PowerBlock* pBlock = Block(window->GetPage(), "Shown", columns / 2, rows / 2);
    QvTextUI* pNote = Note(window->GetPage(), columns / 4, rows / 4, "Kept", "Arial", -13);
    const HFONT hFont = pNote->GetTextBase().GetFont();
    program->ClearModified();
    recording.NoPrinter();
    // Ctrl+P, which needs an application open:
    // ReportsServer.CtrlPPrintsTheOpenPageAndWithoutAPrinterSaysSoInABox.
    const struct {
        const char* way;
        UINT id;
    } ways[] = {
        {"File > Print Flow", CM_PRINT_FLOW},
        {"File > Print Block Details", CM_PRINT_BLOCKS},
        {"File > Print SuperBlock Report", CM_PRINT_SUPERBLOCKS},
        {"File > Print Voice/Fax Items", CM_PRINT_ITEMS},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        driver.Clear();
        recording.Restart();
        ::PostMessageA(Frame().GetHandle(), WM_COMMAND, way.id, 0);
        run.Pump();
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, kNoPrinterBox);
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONASTERISK));
        for (const std::string& line : recording.Log())
            EXPECT_EQ(line.find(" = 1"), std::string::npos) << line;
        EXPECT_EQ(recording.Metafile(), nullptr);
        EXPECT_EQ(pNote->GetTextBase().GetFont(), hFont);
        EXPECT_FALSE(program->IsModified());
        EXPECT_NE(editor->FindDisplay(pBlock, ID_POWERBLOCKOBJECT), nullptr);
    }
}

TEST_F(PrintFlow, PrintSetupMeasuresThePrintedPageAgainOnThePrinterChosenAgain)
{
    run.app->SetOption(UIOPT_PRINT_GRID, true);
    for (UINT id : {static_cast<UINT>(CM_PRINT_SETUP), static_cast<UINT>(CM_PRINT_FLOW)}) {
        SCOPED_TRACE(id);
        Frame().PrintPageCache() = {1, 1};
        if (id == CM_PRINT_SETUP)
            driver.Answer(IDCANCEL);
        recording.Restart();
        Command(id);
        EXPECT_TRUE(Logged("get_printer_dc 2 = dc"));
        EXPECT_GT(Frame().PrintPageCache().cx, 1);
        EXPECT_GT(Frame().PrintPageCache().cy, 1);
        EXPECT_EQ(editor->GetFirstRebuild(), 0);
    }
    // The set-up dialog was shown once, and nothing else.
    ASSERT_EQ(driver.Records().size(), 1u);
}

TEST_F(PrintFlow, PrintSetupLeavesTheModifiedMarkAsItWas)
{
    // A block with outputs and a line: showing the page again lays its
    // lines out anew.
    PowerBlock* pBlock = Block(window->GetPage(), "Shown", columns / 2, rows / 2);
    PowerBlock* pNext = Block(window->GetPage(), "Next", columns / 2 + 300, rows / 2 + 100);
    Goto* pLine = pBlock->Connect(pNext, pBlock->GetInfo()->Exits[0].Label, false);
    ASSERT_NE(pLine, nullptr);
    Frame().BroadcastUpdate(pLine, UPDATE_ADD, 0);
    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        if (modified)
            program->SetModified();
        else
            program->ClearModified();
        driver.Answer(IDCANCEL);
        Command(CM_PRINT_SETUP);
        EXPECT_EQ(program->IsModified(), modified);
    }
}

TEST_F(PrintFlow, WithoutAPageWindowPrintFlowSaysSoInTheStatusLine)
{
    window->CloseWindow();
    run.Pump();
    ASSERT_TRUE(Frame().GetPageWindows().empty());
    program = nullptr;
    Frame().GetStatusLine()->SetText(3, "", false);
    Command(CM_PRINT_FLOW);
    EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "Select window containing a program before executing this command.");
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_FALSE(Logged("begin_job Application flow = 1"));
}

// A sheet as the printer gets it: played at the printer's size into a
// bitmap, shown in a window at a quarter of that, averaged so that lines of
// one printer unit stay visible.
TEST_F(PrintFlow, ScreenshotOfAFlowSheetWithItsHeaderAndFrame)
{
    Page* pPage = window->GetPage();
    run.app->SetOption(UIOPT_PRINT_FRAME, true);
    PowerBlock* a = Block(pPage, "Greeting", columns / 6, rows / 5);
    PowerBlock* b = Block(pPage, "Menu", columns / 2, rows / 3);
    PowerBlock* c = Block(pPage, "Goodbye", columns / 3, 2 * rows / 3);
    ASSERT_NE(a->Connect(b, a->GetInfo()->Exits[0].Label, false), nullptr);
    ASSERT_NE(b->Connect(c, b->GetInfo()->Exits[0].Label, false), nullptr);
    Note(pPage, columns / 2, rows / 8, "Printed with its header and frame", "Arial", -13);
    program->SetFileName("C:\\APPS\\SALES.ED");
    Command(CM_PRINT_FLOW);
    const HENHMETAFILE hMetafile = recording.Metafile();
    ASSERT_NE(hMetafile, nullptr);
    ASSERT_GE(recording.Job().sheets.size(), 1u);
    // The recording's bounds and the printer's page are in printer units.
    ENHMETAHEADER header = {};
    ::GetEnhMetaFileHeader(hMetafile, sizeof header, &header);
    const HDC hPrinter = GetDefaultPrinterDC(nullptr);
    const int pageWidth = GetDeviceCaps(hPrinter, HORZRES);
    const int pageHeight = GetDeviceCaps(hPrinter, VERTRES);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pageWidth;
    info.bmiHeader.biHeight = -pageHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(hBitmap, nullptr);
    HDC hSheet = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hSheet, hBitmap);
    const RECT page = {0, 0, pageWidth, pageHeight};
    ::FillRect(hSheet, &page, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    const RECT target = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                         header.rclBounds.bottom + 1};
    // The enumeration stops at the end of the sheet.
    ::EnumEnhMetaFile(hSheet, hMetafile, PlayFirstSheet, nullptr, &target);
    ::GdiFlush();
    // Each shown pixel the darkest of its four by four, so that lines of one
    // printer unit stay.
    const int w = pageWidth / 4;
    const int h = pageHeight / 4;
    std::vector<DWORD> shown(static_cast<size_t>(w) * h);
    const auto* pSheet = static_cast<const BYTE*>(pBits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE darkest[3] = {255, 255, 255};
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const BYTE* p = pSheet + (static_cast<size_t>(4 * y + dy) * pageWidth + 4 * x + dx) * 4;
                    for (int k = 0; k < 3; ++k)
                        darkest[k] = std::min(darkest[k], p[k]);
                }
            shown[static_cast<size_t>(y) * w + x] = darkest[0] | darkest[1] << 8 | darkest[2] << 16;
        }
    ::SelectObject(hSheet, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hSheet);
    HWND hWnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(hWnd, nullptr);
    run.Pump();
    HDC hDC = ::GetDC(hWnd);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    ::SetDIBitsToDevice(hDC, 0, 0, w, h, 0, 0, 0, h, shown.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(hWnd, hDC);
    qvtest::SaveScreenshot("print_flow_sheet", hWnd);
    ::DestroyWindow(hWnd);
}

}  // namespace printflow_test
