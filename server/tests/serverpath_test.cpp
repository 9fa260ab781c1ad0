// Server paths are confined below the store root.
#include "serverpath.h"

#include <gtest/gtest.h>

namespace filestore {
namespace {

// The table pins down rules that sit close together. Runs of backslashes inside a path collapse,
// so "\apps\\c1\\\a2" maps like "\apps\c1\a2", but two at the start are refused as Unc. Device
// names count in either case and with an extension, yet com10 is an ordinary name. An ending of
// .part, alone or with digits after it, is refused as temporary, while .part1x and apart pass.
TEST(ServerPathTest, PathsMapBelowTheRootOrAreRefusedByName) {
    struct Case {
        const char* path;
        PathError error;
        // Empty for every refused path, so a refusal must also leave no local path behind.
        const char* local;
    };
    const Case cases[] = {
        {"\\apps\\c1\\a1200\\v50101\\app.ed", PathError::None, "R:\\store\\apps\\c1\\a1200\\v50101\\app.ed"},
        {"\\mmfs\\c1\\a1200\\v50101\\R12", PathError::None, "R:\\store\\mmfs\\c1\\a1200\\v50101\\R12"},
        {"\\apps\\\\c1\\\\\\a2\\v3\\app.run", PathError::None, "R:\\store\\apps\\c1\\a2\\v3\\app.run"},
        {"", PathError::Empty, ""},
        {"apps\\c1\\app.ed", PathError::NotBelowStore, ""},
        {"\\\\host\\share\\app.ed", PathError::Unc, ""},
        {"\\\\?\\C:\\x", PathError::Unc, ""},
        {"d:\\quorvane\\ssl\\Voxhaven.cer", PathError::Colon, ""},
        {"C:app.ed", PathError::Colon, ""},
        {"\\apps\\app.ed:stream", PathError::Colon, ""},
        {"\\apps\\..\\..\\server.conf", PathError::DotPart, ""},
        {"\\apps\\.\\app.ed", PathError::DotPart, ""},
        {"\\..", PathError::DotPart, ""},
        {"\\apps\\c1\\", PathError::EmptyPart, ""},
        {"\\", PathError::EmptyPart, ""},
        {"\\apps\\NUL", PathError::DeviceName, ""},
        {"\\apps\\con.ed", PathError::DeviceName, ""},
        {"\\apps\\Com1", PathError::DeviceName, ""},
        {"\\apps\\lpt9.txt", PathError::DeviceName, ""},
        {"\\apps\\CONOUT$", PathError::DeviceName, ""},
        {"\\apps\\com10", PathError::None, "R:\\store\\apps\\com10"},
        {"\\apps/../x", PathError::BadCharacter, ""},
        {"\\apps\\a*b", PathError::BadCharacter, ""},
        {"\\apps\\a\tb", PathError::BadCharacter, ""},
        {"\\apps\\app.ed.", PathError::BadCharacter, ""},
        {"\\apps\\app.ed ", PathError::BadCharacter, ""},
        {"\\apps\\c1\\a2\\v3\\app.ed.part", PathError::TemporaryName, ""},
        {"\\apps\\c1\\a2\\v3\\app.ed.part12", PathError::TemporaryName, ""},
        {"\\mmfs\\c1\\a2\\v3\\R5.PART", PathError::TemporaryName, ""},
        {"\\apps\\c1\\a2\\v3\\app.part1x", PathError::None, "R:\\store\\apps\\c1\\a2\\v3\\app.part1x"},
        {"\\apps\\c1\\a2\\v3\\apart", PathError::None, "R:\\store\\apps\\c1\\a2\\v3\\apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts non-empty so that a refusal which left the output untouched would fail the
        // comparison with "" below.
        std::string local = "left over";
        // Comparing the names rather than the enum values makes a failure print which error came
        // back.
        EXPECT_STREQ(PathErrorName(c.error), PathErrorName(MapServerPath("R:\\store", c.path, &local)));
        EXPECT_EQ(c.local, local);
    }
}

TEST(ServerPathTest, APathOfAHundredCharactersIsTheLongest) {
    std::string path = "\\apps\\";
    // The six characters already there are taken off, so the path comes out at exactly
    // kMaxServerPath.
    path += std::string(kMaxServerPath - path.size(), 'x');
    std::string local;
    EXPECT_EQ(PathError::None, MapServerPath("R:", path, &local));
    // One character more is refused. The limit is on the server path, as the local path with "R:"
    // in front was already longer when it passed.
    EXPECT_EQ(PathError::TooLong, MapServerPath("R:", path + "x", &local));
    // Doubled backslashes count once.
    std::string doubled = path;
    // Index 5 is the backslash after "\apps", so this gives "\apps\\xxx...", one character over
    // the limit as written but exactly at it once collapsed.
    doubled.insert(5, "\\");
    EXPECT_EQ(PathError::None, MapServerPath("R:", doubled, &local));
}

}  // namespace
}  // namespace filestore
