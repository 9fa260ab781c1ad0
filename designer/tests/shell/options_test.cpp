// The options file: [Main] and the font sections read into the option word,
// the levels and the named fonts; everything written at exit; the example
// sentence types; the default places of a new page's first blocks.
#include "shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optionsfile.h"
#include "uirsrc.h"

namespace {

// What the built-in options are when the file has none.
const unsigned kDefaultOptions = UIOPT_STATUS_LINE | UIOPT_TOOL_BAR | UIOPT_SMART_ROUTING | UIOPT_LABEL_STUB_GOTOS |
                                 UIOPT_SNAP_TO_GRID | UIOPT_PRINT_GRID | UIOPT_PRINT_FRAME;

// The model's switch of the obsolete types: how often it was called, and
// whether the option was already on then.
struct ToggleRecord {
    // RecordToggle reads the option word through this, so it must point at the values passed to
    // ReadOptions before a read can call back.
    const UIOptionValues* options = nullptr;
    int calls = 0;
    bool bitBefore = false;
};
// ReadOptions takes a plain function without a context argument, so the callback reaches the
// running test's record through this global. It is set only between SetUp and TearDown.
ToggleRecord* g_toggle = nullptr;

void RecordToggle()
{
    ++g_toggle->calls;
    // Each call overwrites this, so it tells the state at the latest call; the tests check it
    // together with a count of 1.
    g_toggle->bitBefore = (g_toggle->options->nOptions & UIOPT_OLD_VARIABLE_TYPES) != 0;
}

// Each test gets fresh options, a font table built from StaticFontList and an empty toggle record,
// on top of the base fixture that starts it without an options file.
class OptionsTest : public OptionsFileTest {
protected:
    void SetUp() override
    {
        // The base goes first: it puts the real file aside before a test can read or write one.
        OptionsFileTest::SetUp();
        toggle.options = &options;
        g_toggle = &toggle;
    }
    void TearDown() override
    {
        // The record is a member of this fixture and dies with it, so the global must not keep
        // pointing there.
        g_toggle = nullptr;
        OptionsFileTest::TearDown();
    }
    // Reads into the values as they stand. A test that reads twice assigns a new UIOptionValues in
    // between when the earlier result must not count.
    void Read() { ReadOptions(options, fonts, RecordToggle); }

    UIOptionValues options;
    Fonts fonts{StaticFontList};
    ToggleRecord toggle;
};

TEST_F(OptionsTest, WithoutAFileTheBuiltInValuesHold)
{
    // Taken before the read: finding the same object afterwards shows that the font was left
    // alone, not replaced by an equal one.
    FontObject* label = fonts.Find("powerblock_label");
    Read();
    EXPECT_EQ(options.nOptions, kDefaultOptions);
    EXPECT_EQ(options.nDiagLevel, 4);
    EXPECT_EQ(options.nLogLevel, 3);
    EXPECT_EQ(options.nLogInterval, 0);
    EXPECT_EQ(toggle.calls, 0);
    EXPECT_EQ(fonts.Find("powerblock_label"), label);
}

// One [Main] value each: only "TRUE" in any case is true.
TEST_F(OptionsTest, MainValuesAsTheFileGivesThem)
{
    struct Row {
        const char* key;
        const char* value;
        unsigned bit;
        bool on;
    };
    // Most rows move a bit away from its default: "1", "YES" and the empty value clear options
    // that are on by default, while "True" and "TRUE" set two that are off.
    const Row rows[] = {
        {"Status Line", "true", UIOPT_STATUS_LINE, true},
        {"Status Line", "1", UIOPT_STATUS_LINE, false},
        {"Tool Bar", "", UIOPT_TOOL_BAR, false},
        {"Smart Routing", "YES", UIOPT_SMART_ROUTING, false},
        {"Confirm PB Deletes", "True", UIOPT_CONFIRM_DELETES, true},
        {"Print Frame", "FALSE", UIOPT_PRINT_FRAME, false},
        {"Auto Name", "TRUE", UIOPT_AUTO_NAME, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + row.value);
        Write("Main", row.key, row.value);
        // Without this, a bit left by the previous row could decide the result of this one.
        options = UIOptionValues();
        Read();
        EXPECT_EQ((options.nOptions & row.bit) != 0, row.on);
        // Masking the row's own bit out of both sides leaves a comparison of the other options
        // with their defaults, so a key that touches a second bit fails here.
        EXPECT_EQ(options.nOptions & ~row.bit, kDefaultOptions & ~row.bit) << "the other options";
        // A null value deletes the key, so the next row starts without it.
        Write("Main", row.key, nullptr);
    }

    Write("Main", "Diag Level", "8");
    Write("Main", "Log Level", "1");
    // A negative interval comes through as it is written, not raised to 0.
    Write("Main", "Log Interval", "-5");
    Read();
    EXPECT_EQ(options.nDiagLevel, 8);
    EXPECT_EQ(options.nLogLevel, 1);
    EXPECT_EQ(options.nLogInterval, -5);
}

TEST_F(OptionsTest, OldVariableTypesSwitchTheModelOnceBeforeTheBit)
{
    Write("Main", "Old Variable Types", "false");
    Read();
    EXPECT_EQ(toggle.calls, 0);
    EXPECT_FALSE(options.nOptions & UIOPT_OLD_VARIABLE_TYPES);

    Write("Main", "Old Variable Types", "TRUE");
    options = UIOptionValues();
    Read();
    // The record is not cleared between the two reads, so this count covers both: none for
    // "false", one for "TRUE".
    EXPECT_EQ(toggle.calls, 1);
    // The callback has to run while the option word still lacks the bit; setting the bit first
    // would make this true.
    EXPECT_FALSE(toggle.bitBefore);
    EXPECT_TRUE(options.nOptions & UIOPT_OLD_VARIABLE_TYPES);
}

// A font section replaces its named font only when it names a typeface;
// the missing values come from the font it replaces, and the height keeps
// its floor.
TEST_F(OptionsTest, FontSectionsReplaceTheirNamedFonts)
{
    struct Row {
        const char* section;
        const char* font;
        const char* typeface;
        const char* size;  // null: no key
        const char* weight;
        const char* italic;
        const char* expectTypeface;
        int expectHeight;
        int expectWeight;
        bool expectItalic;
    };
    // A size above -8 ends as -8, so both "12" and "-7" give -8, while "-12" stays. In the first
    // row the empty typeface makes the size 20 and weight 700 count for nothing; in the second the
    // missing weight comes out as the replaced font's 400.
    const Row rows[] = {
        {"Edit", "powerblock_label", "", "20", "700", "1", "arial", -11, 400, false},
        {"Palette", "icon_label", "Courier New", "12", nullptr, nullptr, "Courier New", -8, 400, false},
        {"TextNote", "default_textnotes", "Times New Roman", "-12", "700", "1", "Times New Roman", -12, 700, true},
        {"Edit", "powerblock_label", "Arial", "-7", "400", "0", "Arial", -8, 400, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + " " + row.typeface + " " + (row.size ? row.size : "-"));
        // A null key deletes the whole section. The null entries of a row then really mean absent
        // keys, not ones left by an earlier run.
        Write(row.section, nullptr, nullptr);
        Write(row.section, "Font Typeface", row.typeface);
        Write(row.section, "Font Size", row.size);
        Write(row.section, "Font Weight", row.weight);
        Write(row.section, "Font Italic", row.italic);
        // A table of its own for each row: two rows name powerblock_label, and the values a
        // replacement inherits must be the built-in ones.
        Fonts table(StaticFontList);
        FontObject* before = table.Find(row.font);
        ReadOptions(options, table, RecordToggle);
        FontObject* font = table.Find(row.font);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(font->GetTypeface(), row.expectTypeface);
        EXPECT_EQ(font->GetHeight(), row.expectHeight);
        EXPECT_EQ(font->GetWeight(), row.expectWeight);
        EXPECT_EQ(font->IsItalic() != 0, row.expectItalic);
        EXPECT_EQ(font == before, row.typeface[0] == '\0') << "replaced only with a typeface";
        // The count stays at 4 only if the new font took the old one's place instead of being
        // added beside it.
        EXPECT_EQ(table.getItemsInContainer(), 4) << "one font per name";
        Write(row.section, nullptr, nullptr);
    }
}

// A section without a size takes the replaced font's height.
TEST_F(OptionsTest, AFontWithoutASizeKeepsTheHeight)
{
    Write("TextNote", "Font Typeface", "Arial");
    Read();
    // -15 is the built-in height of this font, the same value the first exit writes as its size.
    EXPECT_EQ(fonts.Find("default_textnotes")->GetHeight(), -15);
}

// The first exit without a file writes all thirteen keys of [Main], the
// three fonts and the inactive example of the sentence types.
TEST_F(OptionsTest, TheFirstExitWritesEveryKey)
{
    // With no file this leaves the built-in values, so the lines expected below are the defaults
    // in written form.
    Read();
    WriteOptions(options, fonts);
    WriteExampleSentenceTypes();
    EXPECT_EQ(Section("Main"),
              (std::vector<std::string>{"Status Line=TRUE", "Tool Bar=TRUE", "Smart Routing=TRUE",
                                        "Label Stub Gotos=TRUE", "Confirm PB Deletes=FALSE", "Old Variable Types=FALSE",
                                        "Snap to Grid=TRUE", "Print Grid=TRUE", "Print Frame=TRUE", "Auto Name=FALSE",
                                        "Diag Level=4", "Log Level=3", "Log Interval=0"}));
    const struct {
        const char* section;
        const char* size;
    } sections[] = {{"Edit", "-11"}, {"Palette", "-11"}, {"TextNote", "-15"}};
    for (const auto& entry : sections) {
        SCOPED_TRACE(entry.section);
        EXPECT_EQ(Section(entry.section),
                  (std::vector<std::string>{"Font Typeface=arial", std::string("Font Size=") + entry.size,
                                            "Font Weight=400", "Font Italic=0"}));
    }
    // The count is 0 although entry 1 is filled in, which keeps the example from counting as a
    // type.
    EXPECT_EQ(Section("User Defined Multimedia Sentence Types"),
              (std::vector<std::string>{"Number of User Defined Types=0", "User Defined Media 1=Voice",
                                        "User Defined Name 1=Example", "User Defined Language Table 1=12"}));
}

TEST_F(OptionsTest, TheExampleTypesLeaveCountedTypesAlone)
{
    Write("User Defined Multimedia Sentence Types", "Number of User Defined Types", "1");
    Write("User Defined Multimedia Sentence Types", "User Defined Name 1", "Stock");
    WriteExampleSentenceTypes();
    // The whole section is compared, so an added media or language table line would fail as well
    // as a changed count.
    EXPECT_EQ(Section("User Defined Multimedia Sentence Types"),
              (std::vector<std::string>{"Number of User Defined Types=1", "User Defined Name 1=Stock"}));
}

// What the exit writes, the next start reads back: options, levels, fonts.
TEST_F(OptionsTest, WrittenOptionsReadBackTheSame)
{
    UIOptionValues written;
    // Differs from the defaults both ways: three options that are normally off are on, and all the
    // default ones but the tool bar are off.
    written.nOptions = UIOPT_TOOL_BAR | UIOPT_CONFIRM_DELETES | UIOPT_OLD_VARIABLE_TYPES | UIOPT_AUTO_NAME;
    written.nDiagLevel = 2;
    written.nLogLevel = 1;
    written.nLogInterval = 25;
    // Both new heights, -13 and -9, lie beyond the floor of -8 and so can come back unchanged.
    // powerblock_label stays built-in, so the loop below covers an untouched font too.
    fonts.Add(new FontObject("default_textnotes", "Times New Roman", -13, 700, TRUE), true);
    fonts.Add(new FontObject("icon_label", "Courier New", -9, 400, FALSE), true);
    WriteOptions(written, fonts);

    // A second table takes the read, so that the first keeps what was written for the comparison.
    Fonts read(StaticFontList);
    ReadOptions(options, read, RecordToggle);
    EXPECT_EQ(options.nOptions, written.nOptions);
    EXPECT_EQ(options.nDiagLevel, 2);
    EXPECT_EQ(options.nLogLevel, 1);
    EXPECT_EQ(options.nLogInterval, 25);
    EXPECT_EQ(toggle.calls, 1);
    for (const char* name : {"powerblock_label", "icon_label", "default_textnotes"}) {
        SCOPED_TRACE(name);
        const FontObject* before = fonts.Find(name);
        const FontObject* after = read.Find(name);
        EXPECT_STREQ(after->GetTypeface(), before->GetTypeface());
        EXPECT_EQ(after->GetHeight(), before->GetHeight());
        EXPECT_EQ(after->GetCharHeight(), before->GetCharHeight());
        EXPECT_EQ(after->GetWeight(), before->GetWeight());
        EXPECT_EQ(after->IsItalic(), before->IsItalic());
    }
    // A second exit writes the same file.
    std::vector<std::string> main = Section("Main"), note = Section("TextNote");
    // Writes from the values just read, not the original ones, so a loss on either way would show
    // as a changed line.
    WriteOptions(options, read);
    EXPECT_EQ(Section("Main"), main);
    EXPECT_EQ(Section("TextNote"), note);
}

// Each place is read once: a later change of the file is not seen.
TEST_F(OptionsTest, DefaultPositionsAreReadOncePerKey)
{
    Write("Default Positions", "Start X", "70");
    DefaultPositions positions;
    EXPECT_EQ(positions.Get("Start X", 50), 70);
    EXPECT_EQ(positions.Get("End Y", 500), 500);
    Write("Default Positions", "Start X", "90");
    Write("Default Positions", "End Y", "10");
    EXPECT_EQ(positions.Get("Start X", 50), 70);
    // The fallback is remembered too: End Y was first asked for when the file had none, so the 10
    // written since is not seen.
    EXPECT_EQ(positions.Get("End Y", 500), 500);
    EXPECT_EQ(positions.Get("Rotary Y", 420), 420);
    EXPECT_EQ(Value("Default Positions", "Rotary Y"), "(missing)") << "never written";
}

}  // namespace
