// The record engine: field classes and their two forms, records, the text of
// a record line with its escapes, the delimiters and tags of section kinds,
// and reading damaged lines.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "qvtest/dialogdriver.h"
#include "randomtext.h"
#include "record/qvvlsfld.h"
#include "record/qvvlstyp.h"

namespace {

using qvtest::DialogDriver;

// Makes a stream the module's current record stream for a scope.
class CurrentStream {
public:
    // The old stream is taken before the new one is set, so scopes can nest and each one puts back
    // what it found.
    explicit CurrentStream(std::iostream* stream) : m_previous(GetRecordStream()) { SetRecordStream(stream); }
    ~CurrentStream() { SetRecordStream(m_previous); }

private:
    // Not owned. It must still be alive when the scope ends, because the destructor makes it
    // current again.
    std::iostream* m_previous;
};

// What a record writes as kind, without the newline.
std::string LineOf(AbstrRecord& record, SectionKind kind, int* result = nullptr)
{
    // Declared before the scope object, so it is destroyed after it and the module does not point
    // at a dead stream while the scope lasts.
    std::stringstream stream;
    CurrentStream current(&stream);
    int written = record.WriteText(kind);
    if (result)
        *result = written;
    // A kind without delimiters writes nothing, not even a newline, so the text may be empty here
    // and back() needs the check that follows.
    std::string text = stream.str();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Reads one line into the record and gives the RECORD_ result. The newline is added here, so
// callers pass the line as LineOf returns it. The record's fields are changed, in part even when
// the line turns out malformed.
int ReadLine(AbstrRecord& record, SectionKind kind, const std::string& line)
{
    std::stringstream stream(line + "\n");
    CurrentStream current(&stream);
    return record.ReadText(kind);
}

// The flat form of a field, as CopyTo lays it out. The buffer is four bytes longer than the field
// and filled with 0x55, so a CopyTo that writes past Length() changes the tail and fails the
// check.
std::string Bytes(const AbstrField& field)
{
    std::vector<char> buffer(field.Length() + 4, '\x55');
    field.CopyTo(buffer.data());
    EXPECT_EQ(std::string(buffer.data() + field.Length(), 4), std::string(4, '\x55')) << "wrote past the field";
    // The length is given because the flat form may hold zero bytes, at which a plain C string
    // would end.
    return std::string(buffer.data(), field.Length());
}

std::string Text(const STRING_Field& field) { return field.Text(); }

TEST(FieldTest, EachClassHasItsTypeCodeAndLength)
{
    UCHAR_Field u("U");
    SHORT_Field s("S");
    LONG_Field l("L");
    BOOL_Field b("B");
    STRING_Field t("T", 9);
    FLOAT_Field f("F");
    DOUBLE_Field d("D");
    // LONG and BOOL share type code 3 and length 4, so the descriptor alone does not tell them
    // apart. A STRING has the length it is made with.
    struct Row {
        AbstrField* field;
        uint32_t type;
        uint16_t length;
    } rows[] = {{&u, 1, 1}, {&s, 2, 2}, {&l, 3, 4}, {&b, 3, 4}, {&t, 4, 9}, {&f, 6, 4}, {&d, 7, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field->Name());
        EXPECT_EQ(row.field->ElementDescr.dwType, row.type);
        EXPECT_EQ(row.field->Length(), row.length);
        // No value was given above, so this pins the starting state: all bytes zero, which for the
        // string means empty as well.
        EXPECT_EQ(Bytes(*row.field), std::string(row.length, '\0')) << "a new field is zero";
    }
}

TEST(FieldTest, NamesAreCutTo32Characters)
{
    // 40 characters go in and 32 stay. Index 32 holds the terminator, so szName needs room for 33.
    std::string longName(40, 'n');
    LONG_Field field(longName.c_str());
    EXPECT_EQ(std::string(field.Name()), std::string(32, 'n'));
    EXPECT_EQ(field.ElementDescr.szName[32], '\0');
}

// Text read by FromString, the text ToString gives back, and the flat bytes.
TEST(FieldTest, NumbersReadAndWrittenAsTheRunTimeLibraryDoes)
{
    // An empty bytes entry means the flat form is not compared. Bytes are given lowest first:
    // 70000 is 0x11170 and so 70 11 01 00. The explicit lengths in the std::string values keep
    // their zero bytes.
    struct Row {
        const char* cls;
        const char* read;
        const char* written;
        std::string bytes;
    } rows[] = {
        {"UCHAR", "200", "200", std::string("\xC8", 1)},
        {"UCHAR", "300", "44", std::string("\x2C", 1)},
        {"UCHAR", "-1", "255", std::string("\xFF", 1)},
        {"SHORT", "-2", "-2", std::string("\xFE\xFF", 2)},
        {"SHORT", "32768", "-32768", std::string("\x00\x80", 2)},
        {"SHORT", "65535", "-1", std::string("\xFF\xFF", 2)},
        {"SHORT", "65536", "0", std::string("\0\0", 2)},
        {"SHORT", "65537", "0", std::string("\0\0", 2)},
        {"SHORT", "-32769", "0", std::string("\0\0", 2)},
        {"SHORT", "-32768", "-32768", std::string("\x00\x80", 2)},
        {"SHORT", "no number", "0", std::string("\0\0", 2)},
        {"SHORT", "  +41 and more", "41", std::string("\x29\x00", 2)},
        {"LONG", "-2147483648", "-2147483648", std::string("\x00\x00\x00\x80", 4)},
        {"LONG", "99999999999", "2147483647", std::string("\xFF\xFF\xFF\x7F", 4)},
        {"LONG", "\t 70000x", "70000", std::string("\x70\x11\x01\x00", 4)},
        {"LONG", "", "0", std::string(4, '\0')},
        {"BOOL", "2", "1", std::string("\x01\0\0\0", 4)},
        {"BOOL", "65536", "0", std::string(4, '\0')},
        {"BOOL", "65537", "1", std::string("\x01\0\0\0", 4)},
        {"BOOL", "-1", "1", std::string("\x01\0\0\0", 4)},
        {"FLOAT", "2.5", "2.500000d", std::string("\x00\x00\x20\x40", 4)},
        {"FLOAT", "2.500000d", "2.500000d", std::string("\x00\x00\x20\x40", 4)},
        {"FLOAT", "0.0000001", "0.000000d", ""},
        {"FLOAT", "-1.5e2", "-150.000000d", ""},
        {"FLOAT", "inf", "0.000000d", std::string(4, '\0')},
        {"FLOAT", "0x10", "0.000000d", std::string(4, '\0')},
        {"DOUBLE", "-1.25d", "-1.250000d", std::string("\0\0\0\0\0\0\xF4\xBF", 8)},
        {"DOUBLE", ".5", "0.500000d", ""},
        {"DOUBLE", "1e", "1.000000d", ""},
        {"DOUBLE", "nan", "0.000000d", std::string(8, '\0')},
    };
    // The classes treat numbers too large for them differently. UCHAR keeps the low 8 bits, 300 -
    // 256 = 44. SHORT takes -32768 to 65535, the upper half wrapping to negative (65535 becomes
    // -1), and gives 0 beyond that, so 65537 is 0 and not 1. LONG stops at its largest value. BOOL
    // becomes 1 when the low 16 bits are not zero, so 65536 is 0 and 65537 is 1.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cls) + " \"" + row.read + "\"");
        std::unique_ptr<AbstrField> field;
        std::string cls = row.cls;
        if (cls == "UCHAR")
            field.reset(new UCHAR_Field("v"));
        else if (cls == "SHORT")
            field.reset(new SHORT_Field("v"));
        else if (cls == "LONG")
            field.reset(new LONG_Field("v"));
        else if (cls == "BOOL")
            field.reset(new BOOL_Field("v"));
        else if (cls == "FLOAT")
            field.reset(new FLOAT_Field("v"));
        else
            field.reset(new DOUBLE_Field("v"));
        field->FromString(row.read);
        // Floating point values are written with six decimals and a "d". The reader must stop at
        // that "d", as it does at other trailing text, for written values to read back. Words such
        // as "inf" and hexadecimal forms give 0.
        EXPECT_STREQ(field->ToString(), row.written);
        if (!row.bytes.empty()) {
            EXPECT_EQ(Bytes(*field), row.bytes);
        }
    }
}

// Text and memory differ for this class: the text "2" is stored as 1, while a 7 set from memory
// stays 7 and is written so. Code that compares written values must allow for both.
TEST(FieldTest, BoolWritesTheLow16BitsOfWhatMemoryHolds)
{
    // Not zero as a 32-bit number, but its low 16 bits are, so the field writes "0".
    int32_t raw = 0x10000;
    BOOL_Field field("b", &raw);
    EXPECT_STREQ(field.ToString(), "0");
    raw = 7;
    field.SetValue(&raw);
    EXPECT_STREQ(field.ToString(), "7");
}

TEST(FieldTest, ValuesComeFromMemoryAndGoBack)
{
    int16_t s = -300;
    double d = 3.25;
    SHORT_Field shortField("s", &s);
    DOUBLE_Field doubleField("d", &d);
    EXPECT_STREQ(shortField.ToString(), "-300");
    EXPECT_STREQ(doubleField.ToString(), "3.250000d");
    // Starts at a value other than 3.25, so a CopyTo that did nothing would be noticed.
    double back = 0;
    doubleField.CopyTo(&back);
    EXPECT_EQ(back, 3.25);
    int16_t other = 12;
    shortField.CopyFrom(&other);
    EXPECT_STREQ(shortField.ToString(), "12");
}

TEST(StringFieldTest, KeepsAtMostOneCharacterLessThanItsLength)
{
    // Of 16 bytes one is kept for the terminator, which leaves 15 characters, "a" to "o". The
    // constructor and FromString cut in the same way.
    STRING_Field field("Name", 16, "abcdefghijklmnopqrst");
    EXPECT_EQ(Text(field), "abcdefghijklmno");
    field.FromString("0123456789abcdefghij");
    EXPECT_EQ(Text(field), "0123456789abcde");
    // The text before it was longer. The byte check proves that none of its tail stays behind the
    // new terminator: 5 characters and 11 zeros make 16.
    field.CopyFrom("short");
    EXPECT_EQ(Bytes(field), std::string("short") + std::string(11, '\0')) << "zero-padded";

    // A source without a terminator is read no further than the field holds.
    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    STRING_Field small("s", 4);
    small.SetValue(unterminated);
    EXPECT_EQ(Text(small), "wxy");

    // With a length of 1 there is room for the terminator alone, so whatever is given the text
    // stays empty.
    STRING_Field one("one", 1, "anything");
    EXPECT_EQ(Text(one), "");
}

TEST(StringFieldTest, EscapesCommasAndLineBreaks)
{
    // A comma is written as "~,". A text ending in "~" needs more: "end~" and its separator would
    // be "end~,", which reads as an escaped comma. With "~," added the line holds "end~~,,", the
    // reader unescapes it to "end~,", drops that last comma and still finds the separator.
    struct Row {
        const char* value;
        const char* written;
        const char* readBack;
    } rows[] = {
        {"a,b", "a~,b", "a,b"},
        {"x~,y", "x~~,y", "x~,y"},
        {",", "~,", ","},
        {"one\r\ntwo", "one^Enter^two", "one\r\ntwo"},
        {"\r\n\r\n", "^Enter^^Enter^", "\r\n\r\n"},
        // A lone CR or LF is kept as a line break.
        {"cr\ronly", "cr^Enter^only", "cr\r\nonly"},
        {"lf\nonly", "lf^Enter^only", "lf\r\nonly"},
        {"\n\r", "^Enter^^Enter^", "\r\n\r\n"},
        // The text of the marker itself reads as a line break.
        {"say ^Enter^ here", "say ^Enter^ here", "say \r\n here"},
        // A last "~" gets "~," after it, which the reader takes off again.
        {"end~", "end~~,", "end~"},
        {"~", "~~,", "~"},
        {"a,~", "a~,~~,", "a,~"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        STRING_Field field("t", 64, row.value);
        AbstrRecord record;
        record.AddField(std::unique_ptr<AbstrField>(field.Clone()));
        // A number follows the text so that a wrong escape shows. If the separator were taken for
        // part of the text, this field would have nothing to read and the line would not be
        // RECORD_READ.
        record.AddField(std::make_unique<SHORT_Field>("after"));
        std::string line = LineOf(record, SECTION_SYMBOLS);
        EXPECT_EQ(line, std::string("[") + row.written + ",0,]");

        AbstrRecord reader;
        STRING_Field* text = reader.AddField(std::make_unique<STRING_Field>("t", 64));
        reader.AddField(std::make_unique<SHORT_Field>("after"));
        // An ASSERT, since after a failed read the text compared below would say nothing about the
        // escapes.
        ASSERT_EQ(ReadLine(reader, SECTION_SYMBOLS, line), RECORD_READ);
        EXPECT_EQ(Text(*text), row.readBack);
    }
}

TEST(StringFieldTest, FilesWithTheAppendedMarkerStillRead)
{
    // The line holds "~~,", then the separator and the suffix. The appended "~," is taken off and
    // the single "~" that belongs to the text stays.
    AbstrRecord record;
    STRING_Field* text = record.AddField(std::make_unique<STRING_Field>("t", 32));
    ASSERT_EQ(ReadLine(record, SECTION_SYMBOLS, "[C:\\VOICE\\~~,,]"), RECORD_READ);
    EXPECT_EQ(Text(*text), "C:\\VOICE\\~");
}

// The one form every text goes through: what a text reads back as after a
// line break became CR LF, and the marker text a line break.
std::string Normalised(const std::string& value)
{
    // The tests compare with this and not with the value itself, because the line format has one
    // spelling for all line breaks. It works from left to right in one pass, so "\n\r" gives two
    // breaks while "\r\n" gives one.
    std::string out;
    for (size_t i = 0; i < value.size();) {
        // The pair has to be tried before the single characters, or CR LF would count as two
        // breaks. Near the end of the text compare() takes just the characters that are left, so
        // it does not run past them.
        if (value.compare(i, 2, "\r\n") == 0) {
            out += "\r\n";
            i += 2;
        } else if (value[i] == '\r' || value[i] == '\n') {
            out += "\r\n";
            ++i;
        } else if (value.compare(i, 7, "^Enter^") == 0) {
            out += "\r\n";
            i += 7;
        } else {
            out += value[i++];
        }
    }
    return out;
}

TEST(StringFieldTest, EveryTextSurvivesALineRoundTrip)
{
    // Texts of the characters that matter to the line format; "^" appears
    // only as part of the marker, since a lone "^" next to a line break can
    // spell the marker.
    const std::vector<std::string> pieces = {"a", "Z", " ", ",", "~", "~,", "\r", "\n", "\r\n", "^Enter^",
                                             "[", "]", "<", ">", "(", ")", "{EndofSymbols}", "Enter", "~~"};
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(20240601);
    int checked = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string value;
        // At most 11 pieces of up to 14 characters make 154, and line breaks grow to two
        // characters at most, so the 512-byte fields cut nothing and a difference can be blamed on
        // the escapes.
        int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            value += pieces[random() % pieces.size()];
        // The one text the format cannot hold is refused where text is entered.
        if (value.size() >= 2 && value.compare(value.size() - 2, 2, "~,") == 0)
            continue;
        SCOPED_TRACE(testing::PrintToString(value));
        // The number changes with the round and stays below 3000, well inside a SHORT. It stands
        // before the texts, so it checks that the first separator was found.
        int16_t before = static_cast<int16_t>(round);
        AbstrRecord writer;
        writer.AddField(std::make_unique<SHORT_Field>("n", &before));
        writer.AddField(std::make_unique<STRING_Field>("t", 512, value.c_str()));
        // The same text twice: once followed by another field and once by the suffix, so an ending
        // that swallows its separator is caught in both places.
        writer.AddField(std::make_unique<STRING_Field>("u", 512, value.c_str()));
        std::string line = LineOf(writer, SECTION_GOTOS);
        // A raw CR or LF would split the record, and the reader would be handed half of it.
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "one line";

        AbstrRecord reader;
        SHORT_Field* n = reader.AddField(std::make_unique<SHORT_Field>("n"));
        STRING_Field* t = reader.AddField(std::make_unique<STRING_Field>("t", 512));
        STRING_Field* u = reader.AddField(std::make_unique<STRING_Field>("u", 512));
        ASSERT_EQ(ReadLine(reader, SECTION_GOTOS, line), RECORD_READ);
        EXPECT_EQ(Text(*t), Normalised(value));
        EXPECT_EQ(Text(*u), Normalised(value));
        EXPECT_STREQ(n->ToString(), std::to_string(round).c_str());
        ++checked;
    }
    // Guards the test itself. Rounds are skipped above, and this fails if so many were skipped
    // that little was tested.
    EXPECT_GT(checked, 2000);
}

// Arbitrary bytes: every text but one that ends in "~," reads back as it was
// (its line breaks, in whatever form, as CR LF). One that ends in "~," reads
// back without its comma, which is why it is refused where text is entered.
TEST(StringFieldTest, ArbitraryBytesSurviveALineRoundTrip)
{
    std::mt19937 random(4401);
    int kept = 0, unkept = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string value = modeltest::RandomFieldText(random);
        // Random texts seldom end in "~,", so one round in eight is given that ending: rounds 0, 8
        // and so on to 3992, 500 in all.
        if (round % 8 == 0)
            value += "~,";
        SCOPED_TRACE(testing::PrintToString(value));
        AbstrRecord writer;
        writer.AddField(std::make_unique<STRING_Field>("t", 512, value.c_str()));
        writer.AddField(std::make_unique<STRING_Field>("u", 512, value.c_str()));
        const std::string line = LineOf(writer, SECTION_SYMBOLS);
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "one line";

        AbstrRecord reader;
        STRING_Field* t = reader.AddField(std::make_unique<STRING_Field>("t", 512));
        STRING_Field* u = reader.AddField(std::make_unique<STRING_Field>("u", 512));
        ASSERT_EQ(ReadLine(reader, SECTION_SYMBOLS, line), RECORD_READ);
        // Such a text ends like one to which the writer added its marker. "x~," is written "x~~,",
        // unescaped to "x~," and then loses its comma, so the expected value drops its last
        // character too.
        if (IsUnkeptFieldText(value.c_str())) {
            ++unkept;
            value.pop_back();
        } else {
            ++kept;
        }
        EXPECT_EQ(Text(*t), Normalised(value));
        EXPECT_EQ(Text(*u), Normalised(value));
    }
    EXPECT_GT(kept, 3000);
    // The rounds with the ending added give exactly 500, so this also asks that the random texts
    // produce at least one such ending by themselves.
    EXPECT_GT(unkept, 500);
}

// A separator follows each field, the last one too, which gives ",]" at the end of a line.
// ReadText depends on it and calls a line without that last separator malformed.
TEST(RecordTest, WritesOneLineWithTheDelimitersOfItsKind)
{
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Name", 33, "Main"));
    int16_t type = 41;
    record.AddField(std::make_unique<SHORT_Field>("Type", &type));
    // The same record is written under several kinds. Kinds without delimiters, and 99, which is
    // no kind at all, give result 0 and leave the stream untouched.
    struct Row {
        SectionKind kind;
        const char* line;
        int result;
    } rows[] = {
        {SECTION_SYMBOLS, "[Main,41,]", 1},
        {SECTION_SYMBOL_POINTERS, "<Main,41,>", 1},
        {SECTION_BLOCK_TABLE, "(Main,41,)", 1},
        {SECTION_DISK_DEFAULTS, "", 0},
        {SECTION_COMMENT, "", 0},
        {99, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Neither 0 nor 1, so a result that was never stored cannot pass for a real one.
        int result = -5;
        EXPECT_EQ(LineOf(record, row.kind, &result), row.line);
        EXPECT_EQ(result, row.result);
    }

    AbstrRecord empty;
    // Without fields there are no separators, yet the delimiters are still written.
    EXPECT_EQ(LineOf(empty, SECTION_SYMBOLS), "[]");
    std::stringstream stream;
    {
        CurrentStream current(&stream);
        // Takes prefix, separator and suffix from the caller instead of from a section kind, in
        // that order.
        EXPECT_EQ(record.WriteTextDelimited("{", ";", "}"), 1);
    }
    EXPECT_EQ(stream.str(), "{Main;41;}\n");
}

TEST(RecordTest, DelimitersBySectionKind)
{
    // Runs below 0 and far past the last kind in use, so that GetDelimiter must give empty strings
    // for unknown kinds as well.
    for (SectionKind kind = -2; kind <= 40; ++kind) {
        SCOPED_TRACE(kind);
        std::string prefix, suffix;
        if ((kind >= 0 && kind <= 6) || kind == 8 || kind == 10 || kind == 11 || kind == 13 || kind == 18 ||
            kind == 19 || kind == 22) {
            prefix = "[", suffix = "]";
        } else if (kind == 7 || kind == 9 || kind == 14 || kind == 16 || kind == 17) {
            prefix = "<", suffix = ">";
        } else if (kind == 12 || kind == 15 || kind == 21) {
            prefix = "(", suffix = ")";
        }
        delimiter d = GetDelimiter(kind);
        EXPECT_EQ(d.prefix, prefix);
        EXPECT_EQ(d.suffix, suffix);
        // The three parts go together: a kind without a prefix has no separator either. Reading a
        // record under such a kind gives RECORD_MALFORMED.
        EXPECT_EQ(d.separator, std::string(prefix.empty() ? "" : ","));
    }
}

TEST(RecordTest, SectionTagsWrittenAndComparedByKind)
{
    // Writing and comparing are held apart because they differ for some kinds. Kind 11 writes
    // "{VERSION}" but compares with an empty text, and kind 17 writes nothing but compares with
    // the tags of kind 16. Spelling and case are part of the file format and are checked as they
    // stand.
    struct Row {
        SectionKind kind;
        const char* begin;  // written; null: nothing is written
        const char* end;
        const char* compareBegin;
        const char* compareEnd;
    } rows[] = {
        {0, "{Segments}", "{EndofSegments}", "{Segments}", "{EndofSegments}"},
        {1, "{Gotos}", "{EndofGotos}", "{Gotos}", "{EndofGotos}"},
        {2, "{GotoBlocks}", "{EndofGotoBlocks}", "{GotoBlocks}", "{EndofGotoBlocks}"},
        {3, "{PowerBlocks}", "{EndofPowerBlocks}", "{PowerBlocks}", "{EndofPowerBlocks}"},
        {4, "{Pages}", "{EndofPages}", "{Pages}", "{EndofPages}"},
        {5, "{Program}", "{EndofProgram}", "{Program}", "{EndofProgram}"},
        {6, "{Symbols}", "{EndofSymbols}", "{Symbols}", "{EndofSymbols}"},
        {7, "{SymbolsPointers}", "{EndofSymbolPointers}", "{SymbolsPointers}", "{EndofSymbolPointers}"},
        {8, "{PowerBlocks}", "{EndofPowerBlocks}", "{PowerBlocks}", "{EndofPowerBlocks}"},
        {9, nullptr, nullptr, "", ""},
        {10, "{FileHeader}", "{EndofFileHeader}", "{FileHeader}", "{EndofFileHeader}"},
        {11, "{VERSION}", "{EndofVersion}", "", ""},
        {12, nullptr, nullptr, "", ""},
        {13, "{Structures}", "{EndofStructures}", "{Structures}", "{EndofStructures}"},
        {14, "{Members}", "{LastMember}", "{Members}", "{LastMember}"},
        {15, "{VoiceSegment}", "{EndOfVoiceSegment}", "{VoiceSegment}", "{EndOfVoiceSegment}"},
        {16, "{VoiceSegItem}", "{EndOfVoiceSegItem}", "{VoiceSegItem}", "{EndOfVoiceSegItem}"},
        {17, nullptr, nullptr, "{VoiceSegItem}", "{EndOfVoiceSegItem}"},
        {18, "{DLLs}", "{EndOfDLLs}", "{DLLs}", "{EndOfDLLs}"},
        {19, "{CustomPowerblocks}", "{EndOfCustomPowerblocks}", "{CustomPowerblocks}", "{EndOfCustomPowerblocks}"},
        {20, "{DiskDefaults}", "{EndofDiskDefaults}", "{DiskDefaults}", "{EndofDiskDefaults}"},
        {21, "{VerifyTables}", "{EndofVerifyTables}", "{VerifyTables}", "{EndofVerifyTables}"},
        {22, "{TextNotes}", "{EndOfTextNotes}", "{TextNotes}", "{EndOfTextNotes}"},
        {23, "{CommentSection}", "{EndOfCommentSection}", "{CommentSection}", "{EndOfCommentSection}"},
        {24, nullptr, nullptr, "", ""},
        {-1, nullptr, nullptr, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        for (int end = 0; end <= 1; ++end) {
            // A new stream for each tag, so the text compared is that of one call.
            std::stringstream stream;
            CurrentStream current(&stream);
            const char* written = end ? row.end : row.begin;
            EXPECT_EQ(WriteSectionTag(row.kind, end), written ? 1 : 0);
            EXPECT_EQ(stream.str(), written ? std::string(written) + "\n" : "");
            // SectionTag gives an empty string where it has no tag, not null. The end tag is the
            // line at which ReadText reports RECORD_END_LINE.
            EXPECT_STREQ(SectionTag(row.kind, end), end ? row.compareEnd : row.compareBegin);
        }
    }
}

// A record of a text and a number, read from one line.
class ReadTest : public testing::Test {
protected:
    // The record takes over the fields, and AddField hands back a pointer of the field's own
    // class. The tests use these pointers to look at values without a search or a cast.
    void SetUp() override
    {
        m_pName = m_record.AddField(std::make_unique<STRING_Field>("Name", 16, "old"));
        int16_t seven = 7;
        m_pType = m_record.AddField(std::make_unique<SHORT_Field>("Type", &seven));
    }

    AbstrRecord m_record;
    // Owned by m_record and valid for as long as the record keeps its fields.
    STRING_Field* m_pName = nullptr;
    SHORT_Field* m_pType = nullptr;
};

TEST_F(ReadTest, LinesOfASection)
{
    // Fields are stored one after the other as their separators are found, so a malformed line can
    // leave the first ones changed. "[Main,41]" sets the name, but 41 has no separator and the
    // type stays 7. In "[Main,41," both are set and just the suffix is missing.
    struct Row {
        SectionKind kind;
        const char* line;
        int result;
        const char* name;  // after the read
        const char* type;
    } rows[] = {
        {6, "[Main,41,]", RECORD_READ, "Main", "41"},
        {6, "{EndofSymbols}", RECORD_END_LINE, "old", "7"},
        {6, " {EndofSymbols}", RECORD_MALFORMED, "old", "7"},
        {6, "text before [Main,41,]", RECORD_READ, "Main", "41"},
        // The suffix ends the line: a second record run on is not lost
        // without a word.
        {6, "[a,b,]x", RECORD_MALFORMED, "a", "0"},
        {6, "[a,1,][c,2,]", RECORD_MALFORMED, "a", "1"},
        {6, "[a,1,] ", RECORD_MALFORMED, "a", "1"},
        {6, "[a[b],3,]", RECORD_READ, "a[b]", "3"},
        {6, "[x~,y,5,]", RECORD_READ, "x,y", "5"},
        {6, "[~,,5,]", RECORD_READ, ",", "5"},
        {6, "[,,]", RECORD_READ, "", "0"},
        // One separator too few: the first field has its new value already.
        {6, "[Main,]", RECORD_MALFORMED, "Main", "7"},
        {6, "[Main,41]", RECORD_MALFORMED, "Main", "7"},
        {6, "[Main,41,", RECORD_MALFORMED, "Main", "41"},
        {6, "[Main,41,)", RECORD_MALFORMED, "Main", "41"},
        {6, "Main,41,]", RECORD_MALFORMED, "old", "7"},
        {6, "", RECORD_MALFORMED, "old", "7"},
        {9, "", RECORD_END_LINE, "old", "7"},
        {11, "", RECORD_END_LINE, "old", "7"},
        {12, "", RECORD_END_LINE, "old", "7"},
        {7, "<Main,41,>", RECORD_READ, "Main", "41"},
        {7, "{EndofSymbolPointers}", RECORD_END_LINE, "old", "7"},
        {17, "{EndOfVoiceSegItem}", RECORD_END_LINE, "old", "7"},
        {20, "[Main,41,]", RECORD_MALFORMED, "old", "7"},
    };
    // The prefix is searched for, so text in front of it is skipped, while an end tag has to be
    // the entire line: one leading space makes it malformed. Kinds 9, 11 and 12 have an empty end
    // tag, so for them an empty line ends the section.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.line);
        // All rows share one record, so both fields go back to known values first. "old" and "7"
        // after a read mean that the field was not reached.
        m_pName->CopyFrom("old");
        m_pType->FromString("7");
        EXPECT_EQ(ReadLine(m_record, row.kind, row.line), row.result);
        EXPECT_EQ(Text(*m_pName), row.name);
        EXPECT_STREQ(m_pType->ToString(), row.type);
    }
}

TEST_F(ReadTest, GivenDelimitersAndEndLine)
{
    std::stringstream stream("NoMatch\n<v,9,>\n");
    CurrentStream current(&stream);
    // The fourth argument is the line that ends the section. It is compared with the entire line
    // and reported as RECORD_END_LINE, and the next call goes on with the line after it.
    EXPECT_EQ(m_record.ReadTextDelimited("<", ",", ">", "NoMatch"), RECORD_END_LINE);
    EXPECT_EQ(m_record.ReadTextDelimited("<", ",", ">", "NoMatch"), RECORD_READ);
    EXPECT_EQ(Text(*m_pName), "v");
    std::stringstream noSeparator("<v,9,>\n");
    // Replaces the stream inside the scope. The destructor of current still restores the stream
    // that was there before the test.
    SetRecordStream(&noSeparator);
    // The line is the one that was read well above. With an empty separator there is nothing to
    // split the fields by, so the read is refused.
    EXPECT_EQ(m_record.ReadTextDelimited("<", "", ">", "NoMatch"), RECORD_MALFORMED);
}

TEST_F(ReadTest, TheEndOfTheStreamIsNotALine)
{
    std::stringstream stream("[a,1,]\n");
    CurrentStream current(&stream);
    EXPECT_EQ(m_record.ReadText(SECTION_SYMBOLS), RECORD_READ);
    // Empty end lines (kinds 9, 11, 12) must not be taken from an exhausted
    // stream either, or a reader would loop there for ever.
    for (SectionKind kind : {SECTION_SYMBOLS, SECTION_CONSTANT, SECTION_VERSION, SECTION_BLOCK_TABLE}) {
        SCOPED_TRACE(kind);
        // This result differs from RECORD_END_LINE on purpose: a reader that waits for an end tag
        // can tell a finished section from a file that stops too early.
        EXPECT_EQ(m_record.ReadText(kind), RECORD_END_OF_STREAM);
    }
    // Filled beforehand to show that a read at the end of the stream empties the line and does not
    // leave the old text to be used again.
    CString line("left over");
    EXPECT_EQ(ReadRecordLine(line), 0);
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(ReadTest, OverLongLinesAreCutToTheField)
{
    // A value too long for its field is no damage: the line still counts as read. The name is cut
    // to 15 characters for a length of 16, the rest up to the separator is dropped, and the
    // 30-digit number, out of range for a SHORT, becomes 0.
    std::string name(100000, 'n');
    std::string line = "[" + name + ",123456789012345678901234567890,]";
    EXPECT_EQ(ReadLine(m_record, SECTION_SYMBOLS, line), RECORD_READ);
    EXPECT_EQ(Text(*m_pName), std::string(15, 'n'));
    EXPECT_STREQ(m_pType->ToString(), "0");
}

// Every prefix of a good line and every byte of it changed: the read ends
// cleanly and no value outgrows its field.
TEST(DamagedLineTest, TruncatedAndFlippedLinesFailCleanly)
{
    // The values are chosen for their escapes: a comma inside, a "~" at the end and a line break.
    // The damage below therefore also falls in the middle of escapes and of the marker.
    AbstrRecord good;
    good.AddField(std::make_unique<STRING_Field>("Name", 8, "ab,c~"));
    int32_t number = -123456;
    good.AddField(std::make_unique<LONG_Field>("Value", &number));
    good.AddField(std::make_unique<STRING_Field>("Path", 12, "C:\\x\r\ny"));
    double d = 6.5;
    good.AddField(std::make_unique<DOUBLE_Field>("D", &d));
    const std::string line = LineOf(good, SECTION_POWER_BLOCKS);
    // The first field shows both rules at once: "ab,c~" gives "ab~,c~~," and then its separator.
    // The line is spelled out so that a change of format is seen here and not as odd failures
    // below.
    ASSERT_EQ(line, "[ab~,c~~,,-123456,C:\\x^Enter^y,6.500000d,]");

    const char noise[] = {'\0', ',', '~', '[', ']', '^', '\r', 'x', '\xFF'};
    std::vector<std::string> damaged;
    // Stops one short of the full length, so each of these texts lacks at least the suffix.
    for (size_t n = 0; n < line.size(); ++n)
        damaged.push_back(line.substr(0, n));
    for (size_t i = 0; i < line.size(); ++i)
        for (char c : noise) {
            // Where the character is the same as before the line is undamaged, which is one reason
            // why RECORD_READ is allowed in the check of the results.
            std::string changed = line;
            changed[i] = c;
            damaged.push_back(changed);
        }
    for (const std::string& text : damaged) {
        SCOPED_TRACE(testing::PrintToString(text));
        // A fresh copy for each text, so that values left by one damaged line do not reach the
        // next.
        AbstrRecord record(good);
        int result = ReadLine(record, SECTION_POWER_BLOCKS, text);
        EXPECT_TRUE(result == RECORD_READ || result == RECORD_MALFORMED || result == RECORD_END_LINE);
        // Changed lines keep their length, so a shorter text must be one of the truncated ones.
        if (text.size() < line.size()) {
            EXPECT_NE(result, RECORD_READ) << "a truncated line never reads as whole";
        }
        // Fields 0 and 2 are the two texts, which the cast relies on. A strlen below Length()
        // means that the terminator lies inside the field.
        for (int i : {0, 2}) {
            auto* field = static_cast<STRING_Field*>(record.GetField(i));
            EXPECT_LT(std::strlen(field->Text()), field->Length());
        }
    }
}

// The flat form has no padding between fields: 1 + 2 + 5 + 4 = 12 bytes. The SHORT therefore
// starts at offset 1 and the LONG at offset 8.
TEST(RecordTest, FlatFormIsTheFieldsBackToBack)
{
    AbstrRecord record;
    record.AddField(std::make_unique<UCHAR_Field>("u"));
    record.AddField(std::make_unique<SHORT_Field>("s"));
    record.AddField(std::make_unique<STRING_Field>("t", 5));
    record.AddField(std::make_unique<LONG_Field>("l"));
    EXPECT_EQ(record.Size(), 12u);

    // Numbers lie with their low byte first: 34 12 is 0x1234 or 4660, and 78 56 34 12 is
    // 0x12345678 or 305419896.
    const unsigned char image[12] = {0x09, 0x34, 0x12, 'a', 'b', 'c', 0, 0, 0x78, 0x56, 0x34, 0x12};
    record.FromBuffer(image);
    EXPECT_STREQ(record.GetField(1)->ToString(), "4660");
    EXPECT_STREQ(record.GetField(2)->ToString(), "abc");
    EXPECT_STREQ(record.GetField(3)->ToString(), "305419896");
    // Two bytes more than Size(), filled with 0xEE, to catch a ToBuffer that writes too far.
    unsigned char out[14];
    std::memset(out, 0xEE, sizeof out);
    record.ToBuffer(out);
    EXPECT_EQ(std::memcmp(out, image, 12), 0);
    EXPECT_EQ(out[12], 0xEE) << "nothing past Size()";

    // Sizes add up beyond 16 bits without wrapping.
    AbstrRecord large;
    large.AddField(std::make_unique<STRING_Field>("a", 65535));
    large.AddField(std::make_unique<STRING_Field>("b", 16));
    // 65535 + 16 = 65551. A sum kept in 16 bits, the width of a field's length, would come out as
    // 15 and lead to a buffer that is far too small.
    EXPECT_EQ(large.Size(), 65551u);
}

TEST(RecordTest, CopiesCompareAndFindFields)
{
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Name", 10, "one"));
    int16_t n = 5;
    record.AddField(std::make_unique<SHORT_Field>("Count", &n));

    // The copy clones the fields. Were they shared, the change to "Count" below would show in the
    // original and the two would still be equal.
    AbstrRecord copy(record);
    EXPECT_TRUE(copy == record);
    copy.FindField("Count")->FromString("6");
    EXPECT_FALSE(copy == record) << "a copy has fields of its own";
    EXPECT_STREQ(record.FindField("Count")->ToString(), "5");
    // A name that is not found gives null, so callers have to check before they use the result.
    EXPECT_EQ(copy.FindField("count"), nullptr) << "names match exactly";
    EXPECT_EQ(copy.FindField("Missing"), nullptr);

    record = copy;
    EXPECT_TRUE(record == copy);
    EXPECT_STREQ(record.FindField("Count")->ToString(), "6");

    // Fields of different lengths are never equal.
    STRING_Field shortText("t", 2, "a");
    // The same text in fields of 2 and 200 bytes. Both orders are tried, because a comparison over
    // the length of the left side could pass in one order and read past the shorter field in the
    // other.
    STRING_Field longText("t", 200, "a");
    EXPECT_FALSE(shortText == longText);
    EXPECT_FALSE(longText == shortText);

    // One field against two: records with different field counts are not equal.
    AbstrRecord other;
    other.AddField(std::make_unique<STRING_Field>("Name", 10));
    EXPECT_FALSE(other == record);

    record.Clear();
    EXPECT_EQ(record.GetFieldCount(), 0);
    EXPECT_EQ(record.Size(), 0u);
}

// Between records with the same number of fields, assignment replaces name, length and value. The
// target field grows from 4 to 40 bytes, so its storage has to be renewed and a pointer to the old
// contents must not be kept.
TEST(RecordTest, AssignmentTakesEachFieldsDescriptor)
{
    AbstrRecord target;
    target.AddField(std::make_unique<STRING_Field>("Short", 4, "abc"));
    AbstrRecord source;
    source.AddField(std::make_unique<STRING_Field>("Longer", 40, "a much longer text"));
    target = source;
    EXPECT_STREQ(target.GetField(0)->Name(), "Longer");
    EXPECT_EQ(target.GetField(0)->Length(), 40);
    EXPECT_STREQ(target.GetField(0)->ToString(), "a much longer text");
}

// With one field against two the assignment copies nothing: it shows a message box and leaves the
// target as it was. There is no result to test, so a caller has to compare the counts itself.
TEST(RecordTest, AssignmentBetweenDifferentRecordsSaysSo)
{
    AbstrRecord target;
    target.AddField(std::make_unique<STRING_Field>("Name", 10, "kept"));
    AbstrRecord source;
    source.AddField(std::make_unique<STRING_Field>("Name", 10, "new"));
    source.AddField(std::make_unique<SHORT_Field>("Extra"));

    DialogDriver driver;
    // The answer must be in place before the assignment, because the box comes up while the
    // assignment runs.
    driver.Answer(IDOK);
    target = source;
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Cannot copy record. Size is not the same!");
    EXPECT_EQ(driver.Records()[0].caption, "ERROR");
    EXPECT_EQ(driver.Records()[0].buttons, std::vector<int>{IDOK});
    EXPECT_EQ(target.GetFieldCount(), 1);
    EXPECT_STREQ(target.GetField(0)->ToString(), "kept");
}

TEST(RecordTest, DumpListsEveryField)
{
    AbstrRecord record;
    record.AddField(std::make_unique<STRING_Field>("Name", 10, "a,b"));
    int16_t n = -4;
    record.AddField(std::make_unique<SHORT_Field>("N", &n));
    // Dump writes to standard output, so the capture has to begin before the call.
    testing::internal::CaptureStdout();
    record.Dump();
    // Text still in the buffer of std::cout would be missing from the capture, so it is flushed
    // first.
    std::cout.flush();
    // Texts are listed in their escaped form, as in a record line, so the comma shows as "~,".
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Name = a~,b ;\nN = -4 ;\n");
}

}  // namespace

namespace {

// A line built straight from values must be the line a record of such fields
// writes: texts escaped and cut to their field, numbers as their field holds
// them.
TEST(RecordLineTest, WritesWhatARecordOfTheFieldsWrites)
{
    // One number serves both widths and is cut to each. 123456789 is 0x75BCD15, and its low 16
    // bits 0xCD15 give -13035 as a SHORT. The text "cut,~" with length 5 checks that the cut comes
    // before the escapes: "cut," is left and is written "cut~,".
    struct Row {
        const char* text;
        int length;
        long long number;
    } rows[] = {{"Page01$Block001", 32, 0},        {"", 32, -1},
                {"a,b", 32, 32767},                {"ends in ~", 32, -32768},
                {"line\r\nbreak", 87, 123456789},  {"a long text cut to its field", 8, -2147483647LL - 1},
                {"cut,~", 5, 65535},               {nullptr, 4, 7}};
    for (const Row& row : rows) {
        // The last row has a null text, which cannot be streamed as a trace message.
        SCOPED_TRACE(row.text != nullptr ? row.text : "(null)");
        AbstrRecord record;
        record.AddField(std::make_unique<STRING_Field>("Text", row.length));
        record.AddField(std::make_unique<SHORT_Field>("Short"));
        record.AddField(std::make_unique<LONG_Field>("Long"));
        record.SetText(0, row.text);
        // SetShort keeps the low 16 bits, unlike FromString, which gives 0 for a number outside
        // its range. The cast to int16_t further down has to match this.
        record.SetShort(1, static_cast<int>(row.number));
        record.SetLong(2, static_cast<int32_t>(row.number));
        const std::string expected = LineOf(record, SECTION_SYMBOLS);

        std::stringstream stream;
        CurrentStream current(&stream);
        RecordLine line(SECTION_SYMBOLS);
        // Put in to be thrown away: if Start() kept it, the line would begin with "-5,".
        line.Number(-5);
        line.Start();  // what was begun goes
        // The length is that of the field, terminator included, so that the text is cut where a
        // STRING_Field would cut it.
        line.Text(row.text, row.length);
        line.Number(static_cast<int16_t>(row.number));
        line.Number(static_cast<int32_t>(row.number));
        ASSERT_EQ(line.Write(), 1);
        EXPECT_EQ(stream.str(), expected + "\n");
    }
}

// Numbers come out as their decimal digits with a sign, whatever their
// size, and a line of thousands of them grows as it must.
TEST(RecordLineTest, NumbersAreTheirDecimalDigits)
{
    // Values on both sides of the powers of ten, where the digit count changes, and the ends of
    // the 32-bit and 64-bit ranges. The smallest ones are written as a subtraction, because their
    // digits without the sign do not fit a long long.
    const long long values[] = {0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 12345, 99999, 100000,
                                -1, -9, -10, -99, -100, -101, -65536, 2147483647LL, -2147483647LL - 1,
                                999999999999999999LL, 1000000000000000000LL, 9223372036854775807LL,
                                -9223372036854775807LL - 1};
    const delimiter d = GetDelimiter(SECTION_SYMBOLS);
    std::string expected = d.prefix;
    std::stringstream stream;
    CurrentStream current(&stream);
    // Start() is not called here: a new RecordLine has already begun its line.
    RecordLine line(SECTION_SYMBOLS);
    // 200 rounds of 26 values put 5200 numbers on a single line, so its storage must grow many
    // times without losing what it holds.
    for (int round = 0; round < 200; ++round) {
        for (long long value : values) {
            line.Number(value);
            expected += std::to_string(value) + d.separator;
        }
    }
    ASSERT_EQ(line.Write(), 1);
    EXPECT_EQ(stream.str(), expected + d.suffix + "\n");
}

// Lines written in a batch come out as the same text, in their order, however
// the writers mix and whatever else reaches the stream meanwhile.
TEST(RecordWriteBatchTest, GivesTheTextOfLinesWrittenOneByOne)
{
    // Mixes three ways of writing in one loop, because they share the batch and must keep their
    // order in it. The same function fills both streams, so the plain one serves as the expected
    // text.
    auto writeAll = [](int lines) {
        // One object for all lines: after Write() it begins the next line by itself.
        RecordLine record(SECTION_POWER_BLOCKS);
        for (int i = 0; i < lines; ++i) {
            const int16_t words[] = {0, static_cast<int16_t>(i), -1, 32767, -32768};
            EXPECT_EQ(WriteRecordLine(i % 7 == 0 ? "{Tag}" : "<2,0,0,0,0,0,,>"), 1);
            // The count runs from 0 to 5 and must not exceed the five entries of words. A count of
            // 0 is a line without numbers.
            EXPECT_EQ(WriteNumbersText(SECTION_BLOCK_TABLE, i % 6, words), 1);
            record.Text(i % 5 == 0 ? "with,comma~" : "Page01$Block001", 32);
            record.Number(i);
            EXPECT_EQ(record.Write(), 1);
        }
    };
    // Across many pieces: far more text than one piece holds.
    for (int lines : {0, 1, 3, 5000}) {
        SCOPED_TRACE(lines);
        std::stringstream plain;
        {
            CurrentStream current(&plain);
            writeAll(lines);
        }
        std::stringstream batched;
        CurrentStream current(&batched);
        {
            RecordWriteBatch batch;
            writeAll(lines);
            // Flush writes what waits but does not end the batch, so the second round is collected
            // again and written when the batch is destroyed. For that reason the block closes
            // before the texts are compared.
            EXPECT_TRUE(batch.Flush());
            writeAll(lines);
        }
        EXPECT_EQ(batched.str(), plain.str() + plain.str());
    }
}

TEST(RecordWriteBatchTest, WhatReachesTheStreamSeesTheLinesBeforeIt)
{
    std::stringstream mine;
    std::stringstream other;
    // Declared before the batch, so the batch ends first, while its stream is still the current
    // one.
    CurrentStream current(&mine);
    RecordWriteBatch batch;
    EXPECT_EQ(WriteRecordLine("one"), 1);
    // Another stream made current meanwhile is written at once.
    SetRecordStream(&other);
    EXPECT_EQ(WriteRecordLine("elsewhere"), 1);
    EXPECT_EQ(other.str(), "elsewhere\n");
    SetRecordStream(&mine);
    // Handing the stream out writes what waits.
    EXPECT_EQ(GetRecordStream()->tellp(), 4);
    *GetRecordStream() << "direct\n";
    {
        // A batch inside a batch. Its end must neither lose "two" nor stop the outer batch, which
        // goes on to take "three".
        RecordWriteBatch inner;
        EXPECT_EQ(WriteRecordLine("two"), 1);
    }
    EXPECT_EQ(WriteRecordLine("three"), 1);
    // Reading the stream reads what was written before.
    std::string line;
    // A string stream reads from its own position, still at the start, so the first line comes
    // back although more lines were written after it.
    ASSERT_EQ(ReadRecordLine(line), 1);
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(batch.Flush());
    EXPECT_EQ(mine.str(), "one\ndirect\ntwo\nthree\n");
}

// Each write or read works on a stream object of its own: its lines go to its
// stream only, whatever the module's current stream is and whatever another
// write does meanwhile.
TEST(RecordStreamObjectTest, EachWriteOrReadKeepsToItsOwnStream)
{
    std::stringstream batched, plain, current;
    CurrentStream scope(&current);
    // The second argument makes lines wait until Flush. The stream below is made without it and is
    // written at once, which is why plain is compared without a Flush.
    RecordStream first(&batched, true);
    RecordStream second(&plain);
    AbstrRecord record;
    record.AddField(std::make_unique<SHORT_Field>("Number"));
    for (int i = 0; i < 3; ++i) {
        // One record serves both streams. The stream is an argument of WriteText and leaves
        // nothing in the record, so the writes can alternate.
        record.SetShort(0, i);
        EXPECT_EQ(record.WriteText(first, SECTION_SYMBOLS), 1);
        EXPECT_EQ(record.WriteText(second, SECTION_SYMBOLS), 1);
        // Without a stream argument the line goes to the module's current stream, even between the
        // writes to the two stream objects.
        EXPECT_EQ(WriteRecordLine("current"), 1);
    }
    EXPECT_EQ(plain.str(), "[0,]\n[1,]\n[2,]\n");
    EXPECT_EQ(batched.str(), "") << "a batched stream's lines wait";
    EXPECT_TRUE(first.Flush());
    EXPECT_EQ(batched.str(), plain.str());
    EXPECT_EQ(current.str(), "current\ncurrent\ncurrent\n");
    EXPECT_EQ(GetRecordStream(), &current);

    std::stringstream in("[7,]\n{Next}\n");
    RecordStream reader(&in);
    EXPECT_EQ(record.ReadText(reader, SECTION_SYMBOLS), RECORD_READ);
    EXPECT_EQ(record.Short(0), 7);
    // Peek does not take the character: the ReadRecordLine below still gets the entire "{Next}". A
    // caller can use this to choose a reader by the first character.
    EXPECT_EQ(reader.Peek(), '{') << "the next line is left to its reader";
    std::string line;
    EXPECT_EQ(ReadRecordLine(reader, line), 1);
    EXPECT_EQ(line, "{Next}");
    // The end of the stream gives 0, the same as for the functions that use the current stream.
    EXPECT_EQ(ReadRecordLine(reader, line), 0);
}

TEST(RecordWriteBatchTest, AFailedStreamShowsInTheResults)
{
    std::stringstream stream;
    CurrentStream current(&stream);
    RecordWriteBatch batch;
    // A 1 from a write inside a batch means that the line was taken, not that it reached the
    // stream. The failure comes out in Flush, so its result has to be checked before a file counts
    // as written.
    EXPECT_EQ(WriteRecordLine("before"), 1);
    stream.setstate(std::ios::badbit);
    EXPECT_FALSE(batch.Flush());
    // Once the stream has failed, later writes report it themselves and no longer pretend to
    // collect the line.
    EXPECT_EQ(WriteRecordLine("after"), 0);
}

}  // namespace
