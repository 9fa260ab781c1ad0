// The printing pair on the test prefix's PostScript printer and with no
// printer at all: the default printer's context, the printed page's size in
// eighths of the printer font, the printer chosen again, its release.
#include <gmock/gmock.h>
#include <qvbuf/qvbuf.h>

#include <owl/window.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "shell/printing.h"
#include "uirsrc.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override { qvbuf_record_print(QVBUF_RECORD_EMF, nullptr); }
    void TearDown() override
    {
        ReleasePrinter(nullptr);
        qvbuf_use_printer(nullptr);
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
    }

    static std::string Log()
    {
        std::string log(static_cast<size_t>(qvbuf_print_log(nullptr, 0)) + 1, '\0');
        qvbuf_print_log(&log[0], static_cast<int>(log.size()));
        log.resize(std::strlen(log.c_str()));
        return log;
    }
};

TEST_F(PrintingTest, TheDefaultPrinterContextIsKeptUntilThePrinterIsReleased)
{
    const HDC hFirst = GetDefaultPrinterDC(nullptr);
    ASSERT_NE(hFirst, nullptr) << "the test prefix's printer";
    EXPECT_EQ(GetDefaultPrinterDC(nullptr), hFirst);
    EXPECT_GT(GetDeviceCaps(hFirst, LOGPIXELSY), 0);
    // Measuring on it works like on any context.
    SIZE size = {};
    EXPECT_TRUE(GetTextExtentPoint32A(hFirst, "Block", 5, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_THAT(Log(), HasSubstr("get_printer_dc 0 = dc"));
    ReleasePrinter(nullptr);
    EXPECT_THAT(Log(), HasSubstr("cleanup 0"));
    EXPECT_NE(GetDefaultPrinterDC(nullptr), nullptr);
}

TEST_F(PrintingTest, ThePageSizeIsTheDrawingAreaInEighthsOfThePrinterFont)
{
    const FontObject paneFont("pane", "Arial", -11, 400, FALSE);
    int columns = -1, rows = -1;
    EXPECT_EQ(GetPrintPageSizeForFont(nullptr, &paneFont, columns, rows, 0), 0);
    const HDC hPrinter = GetDefaultPrinterDC(nullptr);
    ASSERT_NE(hPrinter, nullptr);
    const int dpiX = GetDeviceCaps(hPrinter, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(hPrinter, LOGPIXELSY);
    // The page less an inch each way (and a header line), in eighths of the
    // character: the pane's 11 pixels at the screen's 96 dpi are a font of
    // about a ninth of an inch, whose average character is about half as wide.
    const double widthInches = (GetDeviceCaps(hPrinter, HORZRES) - dpiX) / static_cast<double>(dpiX);
    const double heightInches = (GetDeviceCaps(hPrinter, VERTRES) - dpiY) / static_cast<double>(dpiY);
    const FontObject printerFont("", "Arial", -(paneFont.GetCharHeight() * dpiY / 96), 400, FALSE, hPrinter);
    const int w = printerFont.GetAveCharWidth();
    const int h = printerFont.GetCharHeight();
    EXPECT_GT(widthInches, 5.0);
    EXPECT_NEAR(columns, 8.0 * widthInches * dpiX / w, 1.0);
    EXPECT_NEAR(rows, 8.0 * (heightInches * dpiY - h) / h, 1.0);
    EXPECT_GT(columns, 300);
    EXPECT_GT(rows, 400);

    // A larger pane font gives fewer of its eighths on the same sheet.
    const FontObject largeFont("pane", "Arial", -22, 400, FALSE);
    int largeColumns = 0, largeRows = 0;
    GetPrintPageSizeForFont(nullptr, &largeFont, largeColumns, largeRows, 0);
    EXPECT_LT(largeColumns, columns * 2 / 3);
    EXPECT_LT(largeRows, rows * 2 / 3);
}

TEST_F(PrintingTest, TheReChooseFlagAsksForThePrinterChosenAgain)
{
    const FontObject paneFont("pane", "Arial", -11, 400, FALSE);
    struct Row {
        int flag;
        const char* call;
    } rows[] = {{0, "get_printer_dc 1 = dc"}, {2, "get_printer_dc 2 = dc"}, {1, "get_printer_dc 2 = dc"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flag);
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
        int columns = 0, rowsOut = 0;
        GetPrintPageSizeForFont(nullptr, &paneFont, columns, rowsOut, row.flag);
        EXPECT_EQ(Log(), "PrintState\n" + std::string(row.call) + "\n~PrintState\n");
        EXPECT_GT(columns, 0);
        EXPECT_GT(rowsOut, 0);
    }
}

TEST_F(PrintingTest, WithoutAPrinterThereIsNoContextAndThePageIsZeroByZero)
{
    qvbuf_use_printer("");
    EXPECT_EQ(GetDefaultPrinterDC(nullptr), nullptr);
    const FontObject paneFont("pane", "Arial", -11, 400, FALSE);
    for (int flag : {0, 2}) {
        int columns = -1, rows = -1;
        EXPECT_EQ(GetPrintPageSizeForFont(nullptr, &paneFont, columns, rows, flag), 0);
        EXPECT_EQ(columns, 0);
        EXPECT_EQ(rows, 0);
    }
    ReleasePrinter(nullptr);
    EXPECT_THAT(Log(), Not(HasSubstr("= dc")));
}

TEST_F(PrintingTest, APaneWithoutAFontMeasuresNothing)
{
    int columns = -1, rows = -1;
    EXPECT_EQ(GetPrintPageSizeForFont(nullptr, nullptr, columns, rows, 0), 0);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 0);
    TWindow notAPane(static_cast<TWindow*>(nullptr));
    columns = rows = -1;
    EXPECT_EQ(GetPrintPageSize(nullptr, &notAPane, columns, rows, 0), 0);
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 0);
}

}  // namespace
