// The profile record: its copies into and out of the application record,
// its comparison, and the reading of a directory line.
#include "appprofile.h"

#include <cstring>
#include <string>
#include <vector>

#include "linktest.h"

namespace {

// The 27 values of a search line in the order of the request.
std::vector<std::string> ProfileValues()
{
    // Positions count from 0, and the edge cases below rely on them: 6 is the description, 14 the
    // password in hex digits, 24 the locking time in seconds.
    return {"4711", "1",  "0", "1",  "1", "50100", "A description", "Demo", "1", "\\_9999", "5551234", "1", "Contact",
            "1",    "0123456789ABCDEF", "1", "0", "3", "\\run\\Demo.run", "\\rll\\Demo.rll", "\\misa\\Demo.misa",
            "1",    "127.0.0.1", "4001", "86400", "50099", "7"};
}

// Puts the separator between values, with none before the first or after the last: "4711" and "1"
// become 4711~{value}~1.
std::string Line(const std::vector<std::string>& values)
{
    std::string line;
    for (size_t i = 0; i < values.size(); ++i)
        line += (i ? "~{value}~" : "") + values[i];
    return line;
}

// The expansion digits and the enforce dial flag are not among the 27 values, so they are set by
// hand. Without them the copy and compare tests would see just their defaults.
QvAppProfileRec FilledProfile()
{
    QvAppProfileRec p;
    EXPECT_TRUE(p.ParseLine(Line(ProfileValues())));
    std::strcpy(p.m_expansionDigits, "0044");
    p.m_enforceDial = 1;
    return p;
}

TEST(AppProfileRecTest, DefaultsAreNoVersionAndEmptyTexts)
{
    QvAppProfileRec p;
    EXPECT_EQ(p.m_applicationId, 0);
    // 0xFFFF, 65535, stands for no version, so that 0 is not taken for the default.
    EXPECT_EQ(p.m_version, 0xFFFF);
    EXPECT_EQ(p.m_previousVersion, 0xFFFF);
    EXPECT_STREQ(p.m_name, "");
    // tm_year counts from 1900; a value other than 0 shows that the default locking time is not
    // simply a zeroed structure.
    EXPECT_NE(p.m_lockingTime.tm_year, 0);
}

TEST(AppProfileRecTest, ReadsEveryValueOfALine)
{
    QvAppProfileRec p = FilledProfile();
    EXPECT_EQ(p.m_applicationId, 4711);
    EXPECT_EQ(p.m_customerId, 1);
    EXPECT_EQ(p.m_importable, 1);
    EXPECT_EQ(p.m_compiled, 1);
    EXPECT_EQ(p.m_version, 50100);
    EXPECT_STREQ(p.m_description, "A description");
    EXPECT_STREQ(p.m_name, "Demo");
    EXPECT_STREQ(p.m_spokenName, "\\_9999");
    EXPECT_STREQ(p.m_verfFaxNumber, "5551234");
    EXPECT_STREQ(p.m_verfContact, "Contact");
    // Two hex digits of the text make one byte, so the 16 digits fill the 8 bytes in reading
    // order.
    const unsigned char password[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(std::memcmp(p.m_password, password, 8), 0);
    EXPECT_EQ(p.m_volumeId, 3);
    EXPECT_STREQ(p.m_misaFilePath, "\\misa\\Demo.misa");
    EXPECT_STREQ(p.m_lockingPc, "127.0.0.1");
    EXPECT_STREQ(p.m_lockingUser, "4001");
    EXPECT_EQ(p.m_previousVersion, 50099);
    EXPECT_EQ(p.m_modificationNumber, 7);
}

// Each case replaces one value of a good line, or shortens the line. The changes column is what
// ParseLine should answer and also tells whether the record may differ afterwards.
TEST(AppProfileRecTest, LineEdgeCases)
{
    const struct {
        const char* name;
        size_t index;
        std::string value;
        bool changes;
    } kCases[] = {
        {"300-character description", 6, std::string(300, 'd'), true},
        {"lower-case password", 14, "0123456789abcdef", true},
        {"password with a bad digit", 14, "0123G56789ABCDEF", true},
        {"locking time -1", 24, "-1", true},
        {"short line", 27, "", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> values = ProfileValues();
        // The values have indexes 0 to 26, so index 27 of the short line falls through to the
        // branch that drops the last one.
        if (c.index < values.size())
            values[c.index] = c.value;
        else
            values.pop_back();  // the line ends before the 27th value
        // The id 99 differs from the line's 4711. A refused line that had still written some of
        // its values would therefore fail the comparison.
        QvAppProfileRec before;
        before.m_applicationId = 99;
        QvAppProfileRec p(before);
        EXPECT_EQ(p.ParseLine(Line(values)), c.changes);
        if (!c.changes) {
            EXPECT_TRUE(p.Compare(before));
            continue;
        }
        // The 300 characters are cut to 255, and the line still counts as read.
        if (c.index == 6) {
            EXPECT_EQ(std::string(p.m_description), std::string(255, 'd'));
        }
        // Reading stops at the first pair with a bad digit: 01 and 23 are taken, G5 is not, and
        // the remaining six bytes are zero.
        if (c.index == 14 && c.value[4] == 'G') {
            const unsigned char bytes[8] = {0x01, 0x23, 0, 0, 0, 0, 0, 0};
            EXPECT_EQ(std::memcmp(p.m_password, bytes, 8), 0);
        }
        if (c.index == 14 && c.value[4] != 'G') {
            // Starts as true, so the check below passes only if BuildAttrValList sets it to false
            // itself. The lower-case password comes back in upper case.
            bool refused = true;
            std::string list = p.BuildAttrValList(&refused);
            EXPECT_FALSE(refused);
            EXPECT_NE(list.find("0123456789ABCDEF"), std::string::npos);
        }
        // A time of -1 is read like 0, the start of 1970, which tm_year gives as 70.
        if (c.index == 24) {
            QvAppProfileRec epoch;
            EXPECT_TRUE(epoch.ParseLine(Line([] {
                auto v = ProfileValues();
                v[24] = "0";
                return v;
            }())));
            EXPECT_EQ(std::memcmp(&p.m_lockingTime, &epoch.m_lockingTime, sizeof(QvTime)), 0);
            EXPECT_EQ(p.m_lockingTime.tm_year, 70);
        }
    }
}

// Goes from profile to record and back into a fresh profile, so a field lost in either direction
// makes Compare fail. The design path is put in the record beforehand and has to survive
// CopyToExport.
TEST(AppProfileRecTest, ApplicationRecordRoundTripKeepsEveryFieldAndNotTheDesignPath)
{
    QvAppProfileRec p = FilledProfile();
    QvAppRecord record;
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.edFilePath, "\\ed\\Demo.ed");
    EXPECT_EQ(p.CopyToExport(&record), 0);
    EXPECT_EQ(record.version, 50100);
    EXPECT_EQ(record.previousVersion, 50099);
    EXPECT_EQ(record.modificationNumber, 7);
    EXPECT_EQ(record.exported, 1);
    EXPECT_STREQ(record.expansionDigits, "0044");
    EXPECT_STREQ(record.edFilePath, "\\ed\\Demo.ed");
    QvAppProfileRec back;
    EXPECT_EQ(back.CopyFromExport(&record), 0);
    EXPECT_TRUE(back.Compare(p));
}

TEST(AppProfileRecTest, RecordWithoutTerminatorsReadsCutTexts)
{
    QvAppRecord record;
    // No text in the record has a terminator, so the copies have to end by field width: 60
    // characters for the name, 255 for the description.
    std::memset(&record, 'x', sizeof(record));
    QvAppProfileRec p;
    p.CopyFromExport(&record);
    EXPECT_EQ(std::strlen(p.m_name), 60u);
    EXPECT_EQ(std::strlen(p.m_description), 255u);
}

TEST(AppProfileRecTest, CompareAssignAndSpokenName)
{
    QvAppProfileRec p = FilledProfile();
    QvAppProfileRec copy(p);
    EXPECT_TRUE(copy.Compare(p));
    // One changed character is enough for Compare to see a difference; Assign then has to restore
    // it.
    copy.m_name[0] = 'X';
    EXPECT_FALSE(copy.Compare(p));
    copy.Assign(p);
    EXPECT_TRUE(copy.Compare(p));
    // Assigning a profile to itself must leave its values intact.
    copy.Assign(copy);
    EXPECT_TRUE(copy.Compare(p));
    // Flips a single member of the locking time, to show that Compare looks at this part of the
    // time too.
    copy.m_lockingTime.tm_isdst ^= 1;
    EXPECT_FALSE(copy.Compare(p));

    // With the flag at 0 the path is emptied. The second call, with the flag at 1, therefore has
    // to build \_9999 anew and cannot simply keep the old text.
    p.m_spokenNameRecorded = 0;
    p.SetSpokenNamePath();
    EXPECT_STREQ(p.m_spokenName, "");
    p.m_spokenNameRecorded = 1;
    p.SetSpokenNamePath();
    EXPECT_STREQ(p.m_spokenName, "\\_9999");
}

// A separator inside a value would split it when the line is read, and the values after it would
// move by one place. BuildAttrValList reports it through its flag, and Add answers 60.
TEST(AppProfileRecTest, ValueHoldingASeparatorIsRefused)
{
    QvAppProfileRec p = FilledProfile();
    std::strcpy(p.m_description, "a~{value}~b");
    bool refused = false;
    p.BuildAttrValList(&refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(QvAppProfileInterface::Add(&p), 60);
}

}  // namespace

namespace {

// Takes each text setter through the same steps by member pointers, so a new text field needs one
// more row in the table.
TEST(AppProfileRecTest, SettersCopyAtMostTheirFieldsWidth)
{
    struct Case {
        const char* field;
        void (QvAppProfileRec::*set)(const char*);
        const char* (QvAppProfileRec::*get)() const;
        // The longest text in characters, without the terminator.
        size_t most;
    };
    const Case cases[] = {
        {"appname", &QvAppProfileRec::SetName, &QvAppProfileRec::GetName, 60},
        {"appdescr", &QvAppProfileRec::SetDescription, &QvAppProfileRec::GetDescription, 255},
        {"lockingpc", &QvAppProfileRec::SetLockingPc, &QvAppProfileRec::GetLockingPc, 30},
        {"lockinguser", &QvAppProfileRec::SetLockingUser, &QvAppProfileRec::GetLockingUser, 39},
        {"verffaxnum", &QvAppProfileRec::SetVerfFaxNumber, &QvAppProfileRec::GetVerfFaxNumber, 20},
        {"verfcontactid", &QvAppProfileRec::SetVerfContact, &QvAppProfileRec::GetVerfContact, 30},
        {"expansion digits", &QvAppProfileRec::SetExpansionDigits, &QvAppProfileRec::GetExpansionDigits, 16},
    };
    // Longer than the widest field, 255, so that each setter has to cut.
    const std::string longText(300, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QvAppProfileRec p;
        (p.*c.set)(longText.c_str());
        EXPECT_EQ(std::string((p.*c.get)()), std::string(c.most, 'x'));
        // A shorter text leaves nothing of the longer one behind.
        (p.*c.set)("ab");
        EXPECT_STREQ((p.*c.get)(), "ab");
        // Searches the whole field with its terminator, 61 bytes for the name. An 'x' behind "ab"
        // would be left over from the long text and could make two equal texts compare as
        // different.
        EXPECT_EQ(std::memchr((p.*c.get)(), 'x', c.most + 1), nullptr);
        // Nothing to copy sets nothing.
        (p.*c.set)(nullptr);
        // A null pointer keeps the stored text; it does not empty the field.
        EXPECT_STREQ((p.*c.get)(), "ab");
        // What a setter stored goes into the application record and back.
        QvAppRecord record = {};
        (p.*c.set)(longText.c_str());
        p.CopyToExport(&record);
        QvAppProfileRec back;
        back.CopyFromExport(&record);
        // At full width the text must pass through the record without losing a character.
        EXPECT_STREQ((back.*c.get)(), (p.*c.get)());
    }
}

TEST(AppProfileRecTest, PasswordSetterCopiesEightBytesAndNumbersAreStored)
{
    QvAppProfileRec p;
    // The zero in second place would end a copy made as for a text. The last two bytes lie beyond
    // the 8 of the password and are not compared.
    const unsigned char bytes[10] = {0x01, 0x00, 0xFF, 0x7F, 0x80, 0x10, 0x20, 0x30, 0x99, 0x99};
    p.SetPassword(bytes);
    EXPECT_EQ(std::memcmp(p.GetPassword(), bytes, 8), 0);
    p.SetPassword(nullptr);
    // As with the texts, null leaves the stored password alone.
    EXPECT_EQ(std::memcmp(p.GetPassword(), bytes, 8), 0);

    struct Number {
        const char* field;
        void (QvAppProfileRec::*set)(int32_t);
        int32_t (QvAppProfileRec::*get)() const;
    };
    // The first column appears in the failure message through SCOPED_TRACE.
    const Number numbers[] = {
        {"customerid", &QvAppProfileRec::SetCustomerId, &QvAppProfileRec::GetCustomerId},
        {"appprofid", &QvAppProfileRec::SetApplicationId, &QvAppProfileRec::GetApplicationId},
        {"appmediatype", &QvAppProfileRec::SetMediaType, &QvAppProfileRec::GetMediaType},
        {"importable", &QvAppProfileRec::SetImportable, &QvAppProfileRec::GetImportable},
        {"compiledok", &QvAppProfileRec::SetCompiled, &QvAppProfileRec::GetCompiled},
        {"visible", &QvAppProfileRec::SetVisible, &QvAppProfileRec::GetVisible},
        {"volumeid", &QvAppProfileRec::SetVolumeId, &QvAppProfileRec::GetVolumeId},
        {"spokennamerecorded", &QvAppProfileRec::SetSpokenNameRecorded, &QvAppProfileRec::GetSpokenNameRecorded},
        {"verffaxnummodifiable", &QvAppProfileRec::SetVerfFaxNumberModifiable,
         &QvAppProfileRec::GetVerfFaxNumberModifiable},
        {"updatepsswdneeded", &QvAppProfileRec::SetPasswordNeeded, &QvAppProfileRec::GetPasswordNeeded},
        {"mntadnthrudial", &QvAppProfileRec::SetMonitorThruDial, &QvAppProfileRec::GetMonitorThruDial},
        {"comfprmtmodifiable", &QvAppProfileRec::SetFaxConfirmModifiable, &QvAppProfileRec::GetFaxConfirmModifiable},
        {"enforce dial", &QvAppProfileRec::SetEnforceDial, &QvAppProfileRec::GetEnforceDial},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.field);
        (p.*n.set)(-70000);
        // -70000 is negative and too large for 16 bits, so a narrower or unsigned field on the way
        // would change it. The flags take it as well: the setters store the number as given and do
        // not reduce it to 0 or 1.
        EXPECT_EQ((p.*n.get)(), -70000);
    }
}

}  // namespace
