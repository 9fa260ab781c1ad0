// The structure-type catalogue: its rows against the golden listing, the
// class each type and revision reads with, flat images and field offsets,
// value lines written and read, and typed values through the value writer
// and reader, older layouts and bad input included.
#include "catalogue/qvvlsvar.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/lsmsgids.h"
#include "file/disk.h"
#include "file/typedval.h"
#include "model/page.h"
#include "qvtest/dialogdriver.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// One line of the golden listing.
struct GoldenRow {
    // The line is kept whole next to its parsed cells: the table test compares the text, and the
    // others work from the numbers. types stays empty for a class that the listing gives no type
    // code.
    std::string line;
    std::string name;
    std::vector<int> types;
    int revFrom = 0, revTo = 0;  // 0, 0: no revision reads with it
    int count = 0, size = 0;
};

std::vector<std::string> SplitBars(const std::string& line)
{
    std::vector<std::string> cells;
    size_t from = 0;
    for (;;) {
        // Only a bar with a space on both sides separates cells, and the search goes on three
        // characters further. The text after the last bar, or the whole line if there is none,
        // becomes the final cell, so the result holds at least one.
        const size_t at = line.find(" | ", from);
        cells.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return cells;
        from = at + 3;
    }
}

// Parses the listing into rows in file order, which matters because the table test pairs row i
// with layout i. Problems are reported with EXPECT, since gtest's ASSERT macros cannot be used in
// a function that returns a value.
std::vector<GoldenRow> GoldenRows()
{
    std::vector<GoldenRow> rows;
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/catalogue_golden.txt");
    EXPECT_TRUE(in.good()) << "no golden listing in " << QV_TEST_DATA_DIR;
    for (std::string line; std::getline(in, line);) {
        // A carriage return left at the end would stay in row.line and make each comparison with a
        // generated line fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> cells = SplitBars(line);
        EXPECT_EQ(cells.size(), 6u) << line;
        // A line with the wrong number of cells has been reported already and is dropped, because
        // the parsing below indexes cells 1 to 4.
        if (cells.size() != 6)
            continue;
        GoldenRow row;
        row.line = line;
        row.name = cells[0];
        // The word "none" leaves the list empty; otherwise the cell holds codes with commas
        // between them, so "5,6" would give two entries.
        if (cells[1] != "none") {
            std::istringstream codes(cells[1]);
            for (std::string code; std::getline(codes, code, ',');)
                row.types.push_back(std::stoi(code));
        }
        if (cells[2] != "none") {
            // The range is written as first, dash, last, so "3-12" would give revFrom 3 and revTo
            // 12, both inclusive.
            const size_t dash = cells[2].find('-');
            row.revFrom = std::stoi(cells[2].substr(0, dash));
            row.revTo = std::stoi(cells[2].substr(dash + 1));
        }
        row.count = std::stoi(cells[3]);
        row.size = std::stoi(cells[4]);
        rows.push_back(row);
    }
    return rows;
}

const char* ClassName(uint32_t fieldType)
{
    switch (fieldType) {
    case FIELD_UCHAR: return "UCHAR";
    case FIELD_SHORT: return "SHORT";
    case FIELD_LONG: return "LONG";  // the catalogue has no BOOL fields
    case FIELD_STRING: return "STRING";
    case FIELD_FLOAT: return "FLOAT";
    case FIELD_DOUBLE: return "DOUBLE";
    default: return "?";
    }
}

// The row as the golden listing writes it: the row's own columns, and the
// fields of the record made from it.
std::string ListingOf(const CatalogueLayout& layout)
{
    std::ostringstream s;
    s << layout.className << " | ";
    // A negative code marks an unused place in types. The first place decides between "none" and a
    // number, and the second adds its number only when it is used.
    if (layout.types[0] < 0)
        s << "none";
    else
        s << layout.types[0];
    if (layout.types[1] >= 0)
        s << "," << layout.types[1];
    s << " | ";
    if (layout.revFrom == 0)
        s << "none";
    else
        s << static_cast<int>(layout.revFrom) << "-" << static_cast<int>(layout.revTo);
    s << " | " << layout.count << " | " << layout.size << " |";
    // The field part is taken from a record built from the layout and not from the row, so the
    // comparison with the golden line also covers the way the record makes its fields, with their
    // names, classes and lengths.
    Qvvls_Variable record(layout);
    for (int i = 0; i < record.GetFieldCount(); ++i) {
        const AbstrField* f = record.GetField(i);
        s << " " << f->Name() << ":" << ClassName(f->ElementDescr.dwType) << "[" << f->Length() << "]";
    }
    return s.str();
}

// A number field's value by name (UCHAR, SHORT or LONG).
long Number(const AbstrRecord& record, const char* name)
{
    const AbstrField* f = record.FindField(name);
    EXPECT_NE(f, nullptr) << name;
    if (f == nullptr)
        return -999999;
    switch (f->ElementDescr.dwType) {
    case FIELD_UCHAR: return f->Value()[0];
    case FIELD_SHORT: {
        int16_t v;
        // Value() is a plain byte pointer with no promised alignment, so the number is copied out
        // and not read through a cast pointer.
        std::memcpy(&v, f->Value(), 2);
        return v;
    }
    case FIELD_LONG: {
        int32_t v;
        std::memcpy(&v, f->Value(), 4);
        return v;
    }
    default: ADD_FAILURE() << name << " is no whole number"; return -999999;
    }
}

std::string Text(const AbstrRecord& record, const char* name)
{
    const AbstrField* f = record.FindField(name);
    EXPECT_NE(f, nullptr) << name;
    // The class is checked before the downcast below, which is valid only for a STRING_Field. The
    // text returned instead is one that no test expects.
    if (f == nullptr || f->ElementDescr.dwType != FIELD_STRING)
        return "<no text field>";
    return static_cast<const STRING_Field*>(f)->Text();
}

const CatalogueLayout& Layout(const char* name)
{
    const CatalogueLayout* p = FindCatalogueLayoutByName(name);
    EXPECT_NE(p, nullptr) << name;
    // The function returns a reference, so an unknown name has to yield some layout. Row 0 keeps
    // the test running after the failure has been recorded.
    return p != nullptr ? *p : CatalogueLayoutAt(0);
}

// Separators of a value line that end a field (not the escaped "~,").
int FieldSeparators(const std::string& line)
{
    int n = 0;
    // In "<a~,b,0,,>" the first comma follows a tilde and is passed over, and the other three
    // count, one for each of the three fields.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',' && (i == 0 || line[i - 1] != '~'))
            ++n;
    return n;
}

// The record stream and the current directory belong to the whole process, so the fixture
// remembers both, gives each test a folder of its own and puts them back afterwards. The helpers
// point the record stream at a local string stream for one line at a time.
class CatalogueTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_pWasStream = GetRecordStream();
        // The load and save log goes to a folder of the test's own.
        char temp[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, m_was);
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_folder = std::string(temp) + "qvcat" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_folder.c_str(), nullptr);
        // Without this change of directory the log would be written wherever the tests were
        // started, so a test does not go on if it fails.
        ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
    }
    void TearDown() override
    {
        // The order counts: the process has to leave the folder before Windows will remove it, and
        // RemoveDirectoryA only removes an empty folder, so the log is deleted first.
        SetRecordStream(m_pWasStream);
        SetCurrentDirectoryA(m_was);
        DeleteFileA((m_folder + "zellslog.txt").c_str());
        RemoveDirectoryA(m_folder.c_str());
    }

    static std::string Written(AbstrRecord& record)
    {
        std::stringstream out;
        SetRecordStream(&out);
        EXPECT_EQ(WriteStructValueLine(&record), 1);
        // The string stream dies with this function, so the global pointer to it is cleared before
        // the return.
        SetRecordStream(nullptr);
        return out.str();
    }

    static int ReadLine(AbstrRecord& record, const std::string& text)
    {
        std::stringstream in(text);
        SetRecordStream(&in);
        // The result is held until the stream has been detached, because the global pointer must
        // not outlive the local stream.
        const int result = ReadStructValueLine(&record);
        SetRecordStream(nullptr);
        return result;
    }

    // The texts that the load and save dialog showed, each answered with the
    // button.
    static void Record(DialogDriver& driver, std::vector<std::string>& shown, int button)
    {
        // The handler keeps a reference to shown, so the caller's vector must exist for as long as
        // dialogs can appear. The value returned is the button that the dialog is answered with.
        driver.OnDialog([&shown, button](HWND hDlg, const BoxRecord&) {
            shown.push_back(DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_MESSAGE)));
            return button;
        });
    }

    std::iostream* m_pWasStream = nullptr;
    char m_was[MAX_PATH] = {};
    std::string m_folder;
};

TEST_F(CatalogueTest, TheTableMatchesTheGoldenListing)
{
    const std::vector<GoldenRow> golden = GoldenRows();
    // Both sizes are asserted because the loop below uses one index for both lists.
    ASSERT_EQ(golden.size(), 83u);
    ASSERT_EQ(CatalogueLayoutCount(), 83);
    std::string listing;
    for (int i = 0; i < CatalogueLayoutCount(); ++i) {
        const std::string line = ListingOf(CatalogueLayoutAt(i));
        listing += line + "\n";
        SCOPED_TRACE(golden[i].name);
        EXPECT_EQ(line, golden[i].line);
    }
    // On a mismatch the whole generated listing is printed in the format of the golden file, so
    // that the two can be compared line by line.
    if (HasFailure())
        std::cout << "The catalogue's own listing:\n" << listing;
    // Adds up the field counts of the golden file itself, so a row altered there by mistake shows
    // up even if the table was altered in the same way.
    int fields = 0;
    for (const GoldenRow& row : golden)
        fields += row.count;
    EXPECT_EQ(fields, 1046);
}

TEST_F(CatalogueTest, EveryClassIsReachedByItsName)
{
    for (const GoldenRow& row : GoldenRows()) {
        const CatalogueLayout* p = FindCatalogueLayoutByName(row.name.c_str());
        ASSERT_NE(p, nullptr) << row.name;
        EXPECT_EQ(p->className, row.name);
    }
    // The look-up wants the exact name: no prefix, other case, trailing space or near miss will
    // do. Qvvls_Variable is the record class that all layouts share, and it is not a row.
    for (const char* name : {"", "Qvvls_", "qvvls_menu", "Qvvls_Menu ", "Qvvls_AddrType6", "Qvvls_Variable"})
        EXPECT_EQ(FindCatalogueLayoutByName(name), nullptr) << name;
    EXPECT_EQ(FindCatalogueLayoutByName(nullptr), nullptr);
}

// Each type's revisions 1-15 are served by exactly one row, the one the
// listing gives, from the first revision of its range to the last.
TEST_F(CatalogueTest, TheClassOfEachTypeAndRevision)
{
    const std::vector<GoldenRow> golden = GoldenRows();
    std::vector<int> types;
    for (const GoldenRow& row : golden) {
        SCOPED_TRACE(row.name);
        for (int t : row.types) {
            if (std::find(types.begin(), types.end(), t) == types.end())
                types.push_back(t);
            // The loop runs one revision past both ends, so the edges of the ranges are tested
            // from outside as well.
            for (int r = 0; r <= NEWEST_LAYOUT_REVISION + 1; ++r) {
                const CatalogueLayout* p = FindCatalogueLayout(t, r);
                // A class without revisions must not be returned for any revision of its types; it
                // can be reached by name only.
                const bool mine = row.revFrom != 0 && r >= row.revFrom && r <= row.revTo;
                EXPECT_EQ(p != nullptr && p->className == row.name, mine) << "type " << t << " revision " << r;
            }
        }
    }
    EXPECT_EQ(types.size(), 53u);
    for (int t : types) {
        SCOPED_TRACE(testing::Message() << "type " << t);
        for (int r = 1; r <= NEWEST_LAYOUT_REVISION; ++r) {
            // Counts the golden rows that claim this type and revision. Zero would be a gap
            // between two ranges and two an overlap; a look-up result alone would not reveal the
            // latter.
            int serving = 0;
            for (const GoldenRow& row : golden)
                if (std::find(row.types.begin(), row.types.end(), t) != row.types.end() && row.revFrom != 0 &&
                    r >= row.revFrom && r <= row.revTo)
                    ++serving;
            EXPECT_EQ(serving, 1) << "revision " << r;
            EXPECT_NE(FindCatalogueLayout(t, r), nullptr) << "revision " << r;
        }
        // The lookup itself knows only 1-15; the value reader maps the rest.
        EXPECT_EQ(FindCatalogueLayout(t, 0), nullptr);
        EXPECT_EQ(FindCatalogueLayout(t, NEWEST_LAYOUT_REVISION + 1), nullptr);
        // Left out, the revision stands for the newest one.
        EXPECT_EQ(FindCatalogueLayout(t), FindCatalogueLayout(t, NEWEST_LAYOUT_REVISION));
    }
    // Types that have no layout; the unused second type of a row is none.
    for (int t : {-1, -2, 0, 7, 30, 32, 52, 64, 100})
        EXPECT_EQ(FindCatalogueLayout(t), nullptr) << t;
}

// For every row: the default record's flat image is all zeros and of the
// row's size; the record made from a flat value has the same fields and
// gives back every byte of its numbers and the text of its strings.
TEST_F(CatalogueTest, FlatImagesOfEveryRow)
{
    for (const GoldenRow& row : GoldenRows()) {
        SCOPED_TRACE(row.name);
        const CatalogueLayout& layout = Layout(row.name.c_str());
        Qvvls_Variable blank(layout);
        ASSERT_EQ(blank.Size(), static_cast<uint32_t>(row.size));
        ASSERT_EQ(blank.GetFieldCount(), row.count);
        // The eight bytes added beyond the layout's size are a guard. They keep 0xA5 only if
        // ToBuffer writes no more than Size() bytes, and the same fill shows that the zeros inside
        // the image were really written.
        std::vector<uint8_t> image(static_cast<size_t>(row.size) + 8, 0xA5);
        blank.ToBuffer(image.data());
        for (int i = 0; i < row.size; ++i)
            ASSERT_EQ(image[i], 0) << "byte " << i;
        for (size_t i = static_cast<size_t>(row.size); i < image.size(); ++i)
            ASSERT_EQ(image[i], 0xA5) << "written past the image at " << i;

        // No zero byte anywhere: each string is cut to its length minus one.
        std::vector<uint8_t> flat(static_cast<size_t>(row.size));
        // Gives the values 1 to 251 over and over: byte 0 is 1, byte 250 is 251 and byte 251 is 1
        // again. As the period is no power of two, a field read from a place shifted by, say, 256
        // bytes still shows up as different.
        for (size_t i = 0; i < flat.size(); ++i)
            flat[i] = static_cast<uint8_t>(i % 251 + 1);
        Qvvls_Variable filled(layout, flat.data());
        ASSERT_EQ(filled.GetFieldCount(), blank.GetFieldCount());
        for (int i = 0; i < blank.GetFieldCount(); ++i) {
            EXPECT_STREQ(filled.GetField(i)->Name(), blank.GetField(i)->Name());
            EXPECT_EQ(filled.GetField(i)->ElementDescr.dwType, blank.GetField(i)->ElementDescr.dwType);
            EXPECT_EQ(filled.GetField(i)->Length(), blank.GetField(i)->Length());
        }
        std::vector<uint8_t> back(flat.size());
        filled.ToBuffer(back.data());
        // Walks the image field by field on the rule that fields are packed in order with no
        // padding. If the lengths do not add up to the layout's size, the check after the loop
        // fails.
        size_t offset = 0;
        for (int i = 0; i < filled.GetFieldCount(); ++i) {
            const AbstrField* f = filled.GetField(i);
            const size_t end = offset + f->Length();
            for (size_t b = offset; b < end; ++b) {
                // A string field gives up its last byte to the terminator, so a text that fills
                // the field loses its final character. Number fields must return each byte
                // unchanged.
                const bool lastOfText = f->ElementDescr.dwType == FIELD_STRING && b + 1 == end;
                ASSERT_EQ(back[b], lastOfText ? 0 : flat[b]) << f->Name() << " byte " << b;
            }
            offset = end;
        }
        EXPECT_EQ(offset, flat.size());
    }
}

// Where a field lies in a flat value: its bytes, and only its, fill it.
TEST_F(CatalogueTest, FieldOffsetsOfTheLargeLayouts)
{
    // Each row names one field and the first and last byte it occupies, both inclusive:
    // CharDisplay from 58 to 73 is 16 bytes long.
    struct Row {
        const char* layout;
        const char* field;
        int first, last;
        int count, size;  // of the whole layout
    } rows[] = {
        {"Qvvls_EntryType", "CharDisplay", 58, 73, 24, 139},
        {"Qvvls_EntryType", "MessagePrefix", 74, 138, 24, 139},
        {"Qvvls_MsgStType9", "MsgSubject", 45, 557, 42, 699},
        {"Qvvls_MsgStType9", "MsgID", 622, 629, 42, 699},
        {"Qvvls_MsgStType9", "AutoDelTime", 695, 698, 42, 699},
        {"Qvvls_AddrType5", "Mailbox", 4, 260, 16, 1519},
        {"Qvvls_AddrType5", "Location", 261, 773, 16, 1519},
        {"Qvvls_AddrType5", "CustID", 1515, 1518, 16, 1519},
        {"Qvvls_CallType3", "CalledDNType", 396, 399, 9, 400},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.layout << "." << row.field);
        const CatalogueLayout& layout = Layout(row.layout);
        Qvvls_Variable blank(layout);
        EXPECT_EQ(blank.GetFieldCount(), row.count);
        EXPECT_EQ(blank.Size(), static_cast<uint32_t>(row.size));

        std::vector<uint8_t> flat(static_cast<size_t>(row.size), 0);
        // Only the bytes of the field under test are set. A layout that is off by a single byte
        // therefore leaves the field short or lets a Q appear in its neighbour.
        for (int b = row.first; b <= row.last; ++b)
            flat[b] = 'Q';
        Qvvls_Variable filled(layout, flat.data());
        bool found = false;
        for (int i = 0; i < filled.GetFieldCount(); ++i) {
            const AbstrField* f = filled.GetField(i);
            const bool mine = std::strcmp(f->Name(), row.field) == 0;
            found = found || mine;
            if (mine) {
                ASSERT_EQ(f->Length(), row.last - row.first + 1);
                if (f->ElementDescr.dwType == FIELD_STRING) {
                    // The expected text is one shorter than the field because of the terminator:
                    // the 16 bytes of CharDisplay hold 15 letters.
                    EXPECT_EQ(static_cast<const STRING_Field*>(f)->Text(), std::string(f->Length() - 1u, 'Q'));
                } else {
                    for (int b = 0; b < f->Length(); ++b)
                        EXPECT_EQ(f->Value()[b], 'Q');
                }
            } else {
                for (int b = 0; b < f->Length(); ++b)
                    ASSERT_EQ(f->Value()[b], 0) << "the bytes reached " << f->Name();
            }
        }
        // Makes sure that the loop met the named field at all, for the checks on its length and
        // contents run only then.
        EXPECT_TRUE(found);
    }
}

TEST_F(CatalogueTest, ASixteenCharacterDisplayWithoutItsEndKeepsFifteen)
{
    const CatalogueLayout& layout = Layout("Qvvls_EntryType");
    std::vector<uint8_t> flat(139, 0);
    // Sixteen letters fill bytes 58 to 73 completely, with no zero before the next field starts at
    // 74. The reader must stop at the field's end and drop the P, not run on into "xyz".
    std::memcpy(&flat[58], "ABCDEFGHIJKLMNOP", 16);
    std::memcpy(&flat[74], "xyz", 3);
    Qvvls_Variable record(layout, flat.data());
    EXPECT_EQ(Text(record, "CharDisplay"), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Text(record, "MessagePrefix"), "xyz");
    const std::string line = Written(record);
    EXPECT_NE(line.find(",ABCDEFGHIJKLMNO,xyz,>\n"), std::string::npos) << line;
    // The 0xEE fill proves that the zero at byte 73 is written by ToBuffer and was not there
    // already.
    std::vector<uint8_t> back(139, 0xEE);
    record.ToBuffer(back.data());
    EXPECT_EQ(back[73], 0);
    EXPECT_EQ(back[74], 'x');
}

TEST_F(CatalogueTest, ValueLinesWritten)
{
    // These helpers return a function and do not write at once, so building the table below writes
    // nothing. Each value is written inside its own row's trace, and the bytes are captured by
    // copy so that they last until then.
    auto fromFlat = [](const char* name, std::vector<uint8_t> flat) {
        return [name, flat] {
            Qvvls_Variable record(Layout(name), flat.data());
            return Written(record);
        };
    };
    auto blank = [](const char* name) {
        return [name] {
            Qvvls_Variable record(Layout(name));
            return Written(record);
        };
    };
    // Goes through WriteTypedValue and not straight to the record, so the type code and the size
    // take part. failed starts as true and must be cleared by the call.
    auto typed = [](int type, std::vector<uint8_t> value) {
        return [type, value] {
            std::stringstream out;
            SetRecordStream(&out);
            ModelFileContext context(nullptr, REPORT_STOP, &out);
            bool failed = true;
            EXPECT_EQ(WriteTypedValue(context, type, value.data(), static_cast<int>(value.size()), "v", &failed), 0);
            EXPECT_FALSE(failed);
            SetRecordStream(nullptr);
            return out.str();
        };
    };
    auto bytes = [](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return std::vector<uint8_t>(b, b + n);
    };
    // The bytes are little-endian: two 16-bit numbers, 1 and 2, followed by the 32-bit 0x0000012C,
    // which is 300.
    const uint8_t body[8] = {1, 0, 2, 0, 0x2C, 0x01, 0, 0};  // 1, 2, 300
    const int16_t minusOne = -1;
    const int32_t large = 100000;
    std::vector<uint8_t> stats(26, 0);
    stats[0] = 200;
    std::vector<uint8_t> list(36, 0);
    // Only three characters are set and the rest of the 36 bytes are zero, so the first text ends
    // after "a,b", the number is 0 and the last text is empty: "<a~,b,0,,>".
    std::memcpy(list.data(), "a,b", 3);
    const int16_t two = 2;
    const float half = 2.5f;
    // The first digit that is not zero stands in the seventh decimal place, so the six decimals of
    // a value line turn it into plain zero. Such small values do not survive being saved.
    const double small = 0.0000001;
    const PageRecord noTable = {0, 41};
    const PageRecord withTable = {1, 43};

    struct Row {
        const char* what;
        std::function<std::string()> write;
        const char* line;
    } rows[] = {
        {"Qvvls_MsgBdyType2 1, 2, 300", fromFlat("Qvvls_MsgBdyType2", bytes(body, 8)), "<1,2,300,>\n"},
        {"Qvvls_Char 65", fromFlat("Qvvls_Char", {65}), "<65,>\n"},
        {"Qvvls_SHORT -1", fromFlat("Qvvls_SHORT", bytes(&minusOne, 2)), "<-1,>\n"},
        {"Qvvls_LONG 100000", fromFlat("Qvvls_LONG", bytes(&large, 4)), "<100000,>\n"},
        {"a Boolean is not cut to 0 or 1", fromFlat("Qvvls_BOOLEAN", bytes(&two, 2)), "<2,>\n"},
        {"Qvvls_FLOAT 2.5", fromFlat("Qvvls_FLOAT", bytes(&half, 4)), "<2.500000d,>\n"},
        {"Qvvls_DOUBLE below six decimals", fromFlat("Qvvls_DOUBLE", bytes(&small, 8)), "<0.000000d,>\n"},
        {"a default Qvvls_Menu", blank("Qvvls_Menu"), "<0,0,0,0,0,0,0,0,0,0,0,>\n"},
        {"a default Qvvls_MsgBdyType", blank("Qvvls_MsgBdyType"), "<0,0,0,>\n"},
        {"Month 200 is unsigned", fromFlat("Qvvls_ApStatsType", stats), "<200,0,0,0,0,0,0,0,>\n"},
        {"the string abc", typed(TYPE_STRING, {'a', 'b', 'c', 0}), "<abc,>\n"},
        {"a string with a comma", typed(TYPE_STRING, {'a', ',', 'b', 0}), "<a~,b,>\n"},
        {"Qvvls_DL Owner a,b", fromFlat("Qvvls_DL", list), "<a~,b,0,,>\n"},
        {"a page without its table", typed(TYPE_PAGE, bytes(&noTable, 6)), "<0,41,>\n"},
        {"a page with its table", typed(TYPE_VERIFY_PAGE, bytes(&withTable, 6)), "<1,43,>\n"},
        {"a default Qvvls_PageType", blank("Qvvls_PageType"), "<0,0,>\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.write(), row.line);
    }
    // Every field ends in one separator, the last one included, so the number of separators equals
    // the number of fields. An escaped comma inside a text must not disturb that.
    EXPECT_EQ(FieldSeparators(fromFlat("Qvvls_DL", list)()), 3);
    EXPECT_EQ(FieldSeparators(blank("Qvvls_DelayType2")()), 42);
    EXPECT_EQ(FieldSeparators(blank("Qvvls_PathType")()), 10);
}

TEST_F(CatalogueTest, ValueLinesRead)
{
    struct Row {
        const char* line;
        int result;
        long index, type, size;  // the fields afterwards, from 7, 8, 9
    } rows[] = {
        {"<1,2,300,>", RECORD_READ, 1, 2, 300},
        {"NoMatch", RECORD_END_LINE, 7, 8, 9},
        {"<1,2,300>", RECORD_MALFORMED, 1, 2, 9},
        {"<1,2,>", RECORD_MALFORMED, 1, 2, 9},
        // Text after the suffix is damage, not a comment: the line is malformed.
        {"<1,2,300,>xyz", RECORD_MALFORMED, 1, 2, 300},
        {"<1,2,300,x", RECORD_MALFORMED, 1, 2, 300},
        {"before<1,2,300,>", RECORD_READ, 1, 2, 300},
        // A line without its "<" is malformed; nothing is read from it.
        {"1,2,300,>", RECORD_MALFORMED, 7, 8, 9},
        {"NoMatch ", RECORD_MALFORMED, 7, 8, 9},
        {"", RECORD_END_OF_STREAM, 7, 8, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        Qvvls_Variable record(Layout("Qvvls_MsgBdyType2"));
        // The fields start at 7, 8 and 9, so the values afterwards show how far the reader got.
        // With "<1,2,300>" the third value has no separator behind it and the size stays 9, while
        // "<1,2,300,x" stores all three before the missing suffix is noticed.
        record.SetShort(0, 7);
        record.SetShort(1, 8);
        record.SetLong(2, 9);
        // An empty row stands for a stream without content. Adding the newline there would offer
        // an empty line instead of the end of the stream.
        EXPECT_EQ(ReadLine(record, *row.line ? std::string(row.line) + "\n" : std::string()), row.result);
        EXPECT_EQ(Number(record, "BodyIndex"), row.index);
        EXPECT_EQ(Number(record, "BodyType"), row.type);
        EXPECT_EQ(Number(record, "BodySize"), row.size);
    }
}

TEST_F(CatalogueTest, AStringLineKeepsItsFirst255Characters)
{
    // The text is longer than the 255 characters that the layout holds. The excess is dropped
    // without an error: the line still counts as read and its suffix is still found.
    const std::string line = "<" + std::string(300, 's') + ",>\n";
    Qvvls_Variable record(Layout("Qvvls_STRING"));
    EXPECT_EQ(ReadLine(record, line), RECORD_READ);
    EXPECT_EQ(Text(record, "String"), std::string(255, 's'));

    // Through the value reader, into a buffer larger than the layout.
    std::vector<char> buffer(400, 'Z');
    std::stringstream in(line);
    SetRecordStream(&in);
    ModelFileContext context(nullptr, REPORT_STOP, &in);
    bool failed = true;
    // The reader is told of 300 bytes out of the 400. The byte at 299 must then be zero and the
    // one at 300 still Z, which puts the limit at the size passed in.
    EXPECT_EQ(ReadTypedValue(context, TYPE_STRING, buffer.data(), 300, "s", &failed), 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(std::string(buffer.data()), std::string(255, 's'));
    EXPECT_EQ(buffer[299], 0);
    EXPECT_EQ(buffer[300], 'Z');
}

// Never more than the caller's size minus one, and always terminated.
TEST_F(CatalogueTest, AStringReadIsBoundedByTheCallersSize)
{
    for (int size : {1, 2, 8, 255, 256}) {
        SCOPED_TRACE(size);
        std::vector<char> buffer(300, 'Z');
        std::stringstream in("<" + std::string(280, 'a') + ",>\n");
        SetRecordStream(&in);
        ModelFileContext context(nullptr, REPORT_STOP, &in);
        EXPECT_EQ(ReadTypedValue(context, TYPE_STRING, buffer.data(), size, "s"), 0);
        // Two limits apply and the smaller one wins: size 1 leaves room for the terminator only,
        // size 8 keeps seven letters, and at 256 the layout's own 255 is reached.
        EXPECT_EQ(std::string(buffer.data()), std::string(std::min(size - 1, 255), 'a'));
        EXPECT_EQ(buffer[size], 'Z') << "nothing past the caller's size";
    }
}

TEST_F(CatalogueTest, StringsComeBackAsTheyWereWritten)
{
    // A comma gets a tilde in front and a line break becomes ^Enter^, as either would otherwise
    // end the field or the line. For a text that ends in a tilde, the line has an escaped comma
    // between that tilde and the separator.
    struct Row {
        const char* text;
        const char* line;
    } rows[] = {
        {"abc", "<abc,>\n"},
        {"a,b", "<a~,b,>\n"},
        {"ends in ~", "<ends in ~~,,>\n"},
        {"x~,y", "<x~~,y,>\n"},
        {"two\r\nlines", "<two^Enter^lines,>\n"},
        {"", "<,>\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The size covers just the text and its terminator, so the value read back has no room for
        // a single extra character.
        const int size = static_cast<int>(std::strlen(row.text)) + 1;
        // One stream serves for both directions: the write moves only its put position, so the
        // read that follows starts at the beginning of the line.
        std::stringstream stream;
        SetRecordStream(&stream);
        ModelFileContext context(nullptr, REPORT_STOP, &stream);
        EXPECT_EQ(WriteTypedValue(context, TYPE_STRING, row.text, size, "s"), 0);
        EXPECT_EQ(stream.str(), row.line);
        std::vector<char> back(static_cast<size_t>(size), 'Z');
        EXPECT_EQ(ReadTypedValue(context, TYPE_STRING, back.data(), size, "s"), 0);
        EXPECT_STREQ(back.data(), row.text);
    }
}

// The value reader takes a revision it does not know as the newest.
TEST_F(CatalogueTest, RevisionsOutOfRangeReadAsTheNewest)
{
    // The line has seven values, which fits the newest layout of type 59. Revisions 0, 16 and -3
    // are taken as 15 and succeed, and so does 13, while 12 and 1 lead to layouts that the line is
    // too long for.
    struct Row {
        int revision;
        bool read;
    } rows[] = {{0, true}, {16, true}, {-3, true}, {15, true}, {13, true}, {12, false}, {1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.revision);
        std::stringstream in("<1,2,3,4,5,6,7,>\n");
        SetRecordStream(&in);
        // With REPORT_GO_ON the call returns 0 even for a line that does not fit, so the flag is
        // what tells the two outcomes apart.
        ModelFileContext context(nullptr, REPORT_GO_ON, &in);
        context.structLayoutRevision = row.revision;
        std::vector<uint8_t> buffer(22, 0xEE);
        bool failed = false;
        EXPECT_EQ(ReadTypedValue(context, 59, buffer.data(), 22, "Body", &failed), 0);
        EXPECT_EQ(failed, !row.read) << "an older layout has fewer fields than the line";
        if (row.read) {
            Qvvls_Variable body(Layout("Qvvls_MsgBdyType5"), buffer.data());
            EXPECT_EQ(Number(body, "BodyIndex"), 1);
            EXPECT_EQ(Number(body, "MediaBytesUsed"), 6);
            EXPECT_EQ(Number(body, "BodyLanguage"), 7);
        }
    }
}

// An older layout is carried over into the newest by field name: renamed and
// dropped fields are not, and fields the newest layout added are zero.
TEST_F(CatalogueTest, PlayKeysOfRevisionFour)
{
    // The nine values are the field positions of the older layout. Values 5 and 6 do not show up
    // in the newest record, and 7, 8 and 9 still reach TermPlayBack, TermAndSave and
    // ClearTypeAhead, which proves a match by name and not by position.
    std::stringstream in("<1,2,3,4,5,6,7,8,9,>\n");
    SetRecordStream(&in);
    ModelFileContext context(nullptr, REPORT_STOP, &in);
    context.structLayoutRevision = 4;
    // Filled with 0xEE so that the zeros expected in the added fields must have been written by
    // the reader.
    std::vector<uint8_t> buffer(58, 0xEE);
    bool failed = true;
    EXPECT_EQ(ReadTypedValue(context, 57, buffer.data(), 58, "Keys", &failed), 0);
    EXPECT_FALSE(failed);
    Qvvls_Variable keys(Layout("Qvvls_PlayKType2"), buffer.data());
    struct Row {
        const char* name;
        long value;
    } rows[] = {
        {"KeyIgnore", 1},      {"KeySkipTop", 2},     {"KeySkipForwL", 3},   {"KeySkipBackL", 4},
        {"EnableSemiInt", 0},  {"SemiIntTimeout", 0}, {"TermPlayBack", 7},   {"TermAndSave", 8},
        {"ClearTypeAhead", 9}, {"KeySpeedUp", 0},     {"KeySpeedDown", 0},   {"KeyVolumeUp", 0},
        {"KeyVolumeDown", 0},  {"KeyPause", 0},       {"KeyResume", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Number(keys, row.name), row.value) << row.name;
    // The newest layout does not have these two names, so no field could take over their values.
    EXPECT_EQ(keys.FindField("KeySkipForwS"), nullptr);
    EXPECT_EQ(keys.FindField("KeySkipBackS"), nullptr);
}

TEST_F(CatalogueTest, AnAddressOfRevisionOne)
{
    // The escaped comma belongs to the text, which makes "box~,7" the single value "box,7" and
    // gives the line ten values. The values "pdn" and "uid-9" are missing from the record expected
    // below.
    std::stringstream in("<5,box~,7,loc,pdn,first,last,title,uid-9,sn,3,>\n");
    SetRecordStream(&in);
    ModelFileContext context(nullptr, REPORT_STOP, &in);
    context.structLayoutRevision = 1;
    std::vector<uint8_t> buffer(1519, 0xEE);
    bool failed = true;
    EXPECT_EQ(ReadTypedValue(context, 55, buffer.data(), 1519, "Addr", &failed), 0);
    EXPECT_FALSE(failed);

    // What the newest layout holds afterwards, byte for byte.
    Qvvls_Variable expected(Layout("Qvvls_AddrType5"));
    // Numbers are set through FromString, which parses text, and texts through SetValue, which
    // takes them as they are.
    expected.FindField("AddressType")->FromString("5");
    for (auto nameText : {std::make_pair("Mailbox", "box,7"), std::make_pair("Location", "loc"),
                          std::make_pair("FirstName", "first"), std::make_pair("LastName", "last"),
                          std::make_pair("Title", "title"), std::make_pair("SNFile", "sn")})
        expected.FindField(nameText.first)->SetValue(nameText.second);
    expected.FindField("SNRecord")->FromString("3");
    std::vector<uint8_t> image(1519);
    expected.ToBuffer(image.data());
    // Comparing whole images also covers the bytes behind each text's end and the fields that are
    // not set, which must be zero and not the 0xEE put there before.
    EXPECT_EQ(buffer, image);
    Qvvls_Variable got(Layout("Qvvls_AddrType5"), buffer.data());
    EXPECT_EQ(Text(got, "UniqueUserID"), "") << "renamed, so not carried over";
    EXPECT_EQ(Text(got, "FaxStationID"), "");
    EXPECT_EQ(Number(got, "CustID"), 0);
}

// Refused types and size mismatches fail before any line is written or read,
// with the caller's text before the prompt.
TEST_F(CatalogueTest, BadValuesFailBeforeAnyLine)
{
    // Types 7, 30, 32 and 52 have no layout at all. Whether the dialog shows the caller's text
    // depends on the type and the direction: for 32 it is missing when writing and present when
    // reading, so neither case can be derived from the other.
    struct Row {
        bool writing;
        int type;
        int size;
        const char* shown;
    } rows[] = {
        {true, 12, 26, "Load and Save Error!!\n\nMenu1\nSave Error.\nContinue?"},
        {true, 17, 408, "Load and Save Error!!\n\nMenu1\nSave Error.\nContinue?"},
        {true, 7, 260, "Load and Save Error!!\n\nSave Error.\nContinue?"},
        {true, 32, 260, "Load and Save Error!!\n\nSave Error.\nContinue?"},
        {true, 52, 260, "Load and Save Error!!\n\nSave Error.\nContinue?"},
        {true, 30, 16, "Load and Save Error!!\n\nMenu1\nSave Error.\nContinue?"},
        {false, 12, 26, "Load and Save Error!!\n\nMenu1\nLoad Error.\nContinue?"},
        {false, 40, 356, "Load and Save Error!!\n\nMenu1\nLoad Error.\nContinue?"},
        {false, 7, 260, "Load and Save Error!!\n\nLoad Error.\nContinue?"},
        {false, 52, 260, "Load and Save Error!!\n\nLoad Error.\nContinue?"},
        {false, 32, 260, "Load and Save Error!!\n\nMenu1\nLoad Error.\nContinue?"},
    };
    for (const Row& row : rows) {
        // The button decides only the return value: OK gives 0 so that the caller goes on, Cancel
        // gives LOAD_STOPPED. The failed flag is set in both cases, so a result of 0 does not mean
        // that the value was transferred.
        for (int button : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << (row.writing ? "writing " : "reading ") << row.type << " of "
                                            << row.size << ", button " << button);
            const std::string line = "<0,0,0,0,0,0,0,0,0,0,0,>\n";
            std::stringstream stream(row.writing ? std::string() : line);
            SetRecordStream(&stream);
            DialogDriver driver;
            std::vector<std::string> shown;
            Record(driver, shown, button);
            ModelFileContext context(nullptr, REPORT_ASK, &stream);
            std::vector<uint8_t> value(static_cast<size_t>(row.size), 0xEE);
            bool failed = false;
            const int result =
                row.writing ? WriteTypedValue(context, row.type, value.data(), row.size, "Menu1", &failed)
                            : ReadTypedValue(context, row.type, value.data(), row.size, "Menu1", &failed);
            EXPECT_EQ(result, button == IDOK ? 0 : LOAD_STOPPED);
            EXPECT_TRUE(failed);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], row.shown);
            if (row.writing) {
                EXPECT_EQ(stream.str(), "");
            } else {
                CString next;
                EXPECT_TRUE(ReadRecordLine(next));
                // The refusal comes before the stream is touched, so the next read still gets this
                // very line. ReadRecordLine returns it without its newline, which is added back
                // for the comparison.
                EXPECT_EQ(std::string(next) + "\n", line) << "the line is still to be read";
                // A refused value leaves the caller's buffer as it was. That differs from a
                // malformed line, after which the buffer is overwritten all the same.
                EXPECT_EQ(value, std::vector<uint8_t>(static_cast<size_t>(row.size), 0xEE));
            }
        }
    }
}

// The newest layout through the value reader: the record reaches the buffer
// whatever the line gave, so a malformed line leaves the fields read so far
// and the end marker leaves zeros; only the malformed line is reported.
TEST_F(CatalogueTest, WhatTheValueReaderKeepsOfALine)
{
    struct Row {
        const char* line;
        bool reported;
        long index, type, size, language;
    } rows[] = {
        {"<1,2,3,4,5,6,7,>", false, 1, 2, 3, 7},
        {"<1,2,>", true, 1, 2, 0, 0},
        {"NoMatch", false, 0, 0, 0, 0},
        {"1,2,3,4,5,6,7,>", true, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::stringstream in(std::string(row.line) + "\n");
        SetRecordStream(&in);
        DialogDriver driver;
        std::vector<std::string> shown;
        // Answering OK lets the load go on, which is why the call returns 0 in each row and only
        // the flag and the dialog tell them apart.
        Record(driver, shown, IDOK);
        ModelFileContext context(nullptr, REPORT_ASK, &in);
        std::vector<uint8_t> buffer(22, 0xEE);
        // Starts as the opposite of what is expected, so the call has to set the flag on success
        // as well as on failure.
        bool failed = !row.reported;
        EXPECT_EQ(ReadTypedValue(context, 59, buffer.data(), 22, "Body", &failed), 0);
        EXPECT_EQ(failed, row.reported);
        // Asserted and not merely expected, since shown[0] is read next. It also proves that
        // neither a good line nor the end marker opens a dialog.
        ASSERT_EQ(shown.size(), row.reported ? 1u : 0u);
        if (row.reported) {
            EXPECT_EQ(shown[0], "Load and Save Error!!\n\nBody\nLoad Error.\nContinue?");
        }
        // The buffer held 0xEE before the call. For "<1,2,>" it now gives 1 and 2 followed by
        // zeros, so the record was copied over in full although the line ended early.
        Qvvls_Variable body(Layout("Qvvls_MsgBdyType5"), buffer.data());
        EXPECT_EQ(Number(body, "BodyIndex"), row.index);
        EXPECT_EQ(Number(body, "BodyType"), row.type);
        EXPECT_EQ(Number(body, "BodySize"), row.size);
        EXPECT_EQ(Number(body, "BodyLanguage"), row.language);
    }
}

}  // namespace
