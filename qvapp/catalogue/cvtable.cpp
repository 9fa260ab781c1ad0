// The registered conversions: block changes by version, structured-value
// changes, and the 5.06 definitions of the current block set.
//
// Of the older block types neither the tables their blocks were written with
// nor their current tables are known here, so their entries are kept with
// what is known of them (version, new type, old layout, converter, the rows
// given by field number) and their blocks are refused when met. The entries
// of the current block set map the earlier definitions onto the current
// tables, which keep them as leading fields.
#include <qvedit/earlier.h>
#include <qvedit/qvedit.h>

#include <array>

#include "catalogue/pbnewtbl.h"
#include "catalogue/vertab2.h"
#include "model/pbdata.h"

namespace {

// Old layouts.
constexpr LayoutRun kMenu15Layout[] = {{RUN_BYTES, 0, 4}, {RUN_SLOTS, 4, 20}, {RUN_END, 0, 0}};
// Has a second run of bytes behind its slots, starting at 980, which the 1.5 Menu layout does not.
// The list is passed without a length, so RUN_END has to close it.
constexpr LayoutRun kFax15Layout[] = {{RUN_BYTES, 0, 80}, {RUN_SLOTS, 80, 40}, {RUN_BYTES, 980, 20}, {RUN_END, 0, 0}};

// In the list below KIND_MODEL goes with ModelLayout and EntryLayout, KIND_LIBRARY with
// LibraryLayout and the two old layouts above.
enum { KIND_MODEL = 3, KIND_LIBRARY = 10 };

// Both numbers are field positions, the old definition's first and the current table's second;
// they are not byte offsets.
constexpr ConversionRow Copy(int from, int to)
{
    return ConversionRow{ROW_COPY, from, nullptr, to, 0, nullptr, nullptr};
}

// Row lists are handed on as bare pointers, so each one must finish with this row.
constexpr ConversionRow EndOfRows()
{
    return ConversionRow{ROW_END, 0, nullptr, 0, 0, nullptr, nullptr};
}

// Gives a current field a fixed text and reads no old field. Only the pointer is stored, so the
// value has to be a string literal or live as long.
constexpr ConversionRow Set(int to, const char* value)
{
    return ConversionRow{ROW_SET, 0, value, to, 0, nullptr, nullptr};
}

// Field i of the earlier definition is field i of the current table.
template <size_t N>
constexpr std::array<ConversionRow, N + 1> Identity()
{
    // One place more than there are fields, for the closing row: Identity<6>() makes seven rows,
    // copies of 0 to 5 and the end.
    std::array<ConversionRow, N + 1> rows{};
    for (size_t i = 0; i < N; ++i)
        rows[i] = Copy(static_cast<int>(i), static_cast<int>(i));
    rows[N] = EndOfRows();
    return rows;
}

// 6.07 Menu: its Rotary exit (field 21) is field 23 of the current table.
constexpr std::array<ConversionRow, 23> Menu607Rows()
{
    // 21 copies in place, the moved exit and the closing row make 23.
    std::array<ConversionRow, 23> rows{};
    for (int i = 0; i < 21; ++i)
        rows[i] = Copy(i, i);
    // Fields 21 and 22 of the current table get no row, since the earlier definition has nothing
    // for them.
    rows[21] = Copy(21, 23);
    rows[22] = EndOfRows();
    return rows;
}

// The number is how many leading fields the earlier definition has. These lists are namespace
// constants because kChanges stores their data() pointers.
constexpr auto kCallTransfer607Rows = Identity<6>();
constexpr auto kThruDial607Rows = Identity<11>();
constexpr auto kPasswordCheck607Rows = Identity<27>();
constexpr auto kMenu607Rows = Menu607Rows();
// At 5.06 Thru-Dial and Password Check each have one field fewer than at 6.07, and Menu lacks the
// exit that Menu607Rows moves.
constexpr auto kMenu506Rows = Identity<21>();
constexpr auto kThruDial506Rows = Identity<10>();
constexpr auto kPasswordCheck506Rows = Identity<26>();
constexpr auto kFaxSelect506Rows = Identity<6>();

// 0 Menu at 1.5: the log flag, the parameters, five sentences and fourteen exits.
constexpr std::array<ConversionRow, 22> Menu15Rows()
{
    // Two single fields, five sentences, fourteen exits and the closing row make 22.
    std::array<ConversionRow, 22> rows{};
    // The old order put the log flag and the parameters first; they are now fields 20 and 5.
    rows[0] = Copy(0, 20);
    rows[1] = Copy(1, 5);
    // Old fields 2 to 6 become 0 to 4.
    for (int i = 0; i < 5; ++i)
        rows[2 + i] = Copy(2 + i, i);
    // Old fields 7 to 20 become 6 to 19. With the rows above, each of the current fields 0 to 20
    // is filled exactly once.
    for (int i = 0; i < 14; ++i)
        rows[7 + i] = Copy(7 + i, 6 + i);
    rows[21] = EndOfRows();
    return rows;
}
constexpr auto kMenu15Rows = Menu15Rows();

// 17 Get Key String at 1.5: the timeout turns from seconds to milliseconds,
// its special values become the wait mode.
constexpr ConversionRow kGetKeyString15Rows[] = {
    Copy(0, 0),
    Copy(1, 1),
    {ROW_SCALED_COPY, 2, "1000", 2, 0, nullptr, nullptr},
    Copy(3, 3),
    Copy(4, 5),
    Copy(5, 4),
    {ROW_SET_WHEN_EQUAL, 0, "2", 7, 2, "'-1", nullptr},
    {ROW_SET_WHEN_EQUAL, 0, "3", 7, 2, "'0", nullptr},
    EndOfRows(),
};

// Names only the two fields that get a fixed value and has no copy row.
constexpr ConversionRow kChainById305Rows[] = {Set(0, "0"), Set(1, "0"), EndOfRows()};

// Fields 4 to 10 keep their numbers but are copied under a condition, unlike Copy, which makes a
// row without one.
constexpr ConversionRow kLogError305Rows[] = {
    {ROW_COPY_WHEN_FILLED, 4, nullptr, 4, 0, nullptr, nullptr},
    {ROW_COPY_WHEN_FILLED, 5, nullptr, 5, 0, nullptr, nullptr},
    {ROW_COPY_WHEN_FILLED, 6, nullptr, 6, 0, nullptr, nullptr},
    {ROW_COPY_WHEN_FILLED, 7, nullptr, 7, 0, nullptr, nullptr},
    {ROW_COPY_WHEN_FILLED, 8, nullptr, 8, 0, nullptr, nullptr},
    {ROW_COPY_WHEN_FILLED, 9, nullptr, 9, 0, nullptr, nullptr},
    {ROW_COPY_WHEN_FILLED, 10, nullptr, 10, 0, nullptr, nullptr},
    EndOfRows(),
};

// Shared by both 3.02 entries of type 271, so a change here affects the two of them.
constexpr ConversionRow kPostEvent302Rows[] = {Set(3, "'-1"), Set(5, ""), Set(7, "1"), Set(9, "NONINTERRUPT"), EndOfRows()};
constexpr ConversionRow kWaitEvent302Rows[] = {Set(1, "'0"), Set(6, "1"), EndOfRows()};
// Set takes text for numbers and choices alike. The choice names are plain strings, so the
// compiler would not notice a misspelt one.
constexpr ConversionRow kOpenMailbox312Rows[] = {Set(6, "0"), Set(7, "User Defined"), Set(8, "Next PowerBlock"), EndOfRows()};

// One registration as the list gives it.
struct ChangeRow {
    // The same type may stand in several rows, one for each version at which its definition
    // changed.
    int type;
    // 0 where the block keeps its type. Only three 1.5 entries name another one: 2 becomes 180,
    // 159 becomes 150 and 163 becomes 159.
    int newType;
    // A number, not a text: 4.09 is below 4.1907, and that below 4.2001. The list is kept in
    // ascending order of it.
    float version;
    // 0, CHANGE_REFUSED, or CHANGE_ASK_CONVERTER, which only the entry of type 2 carries together
    // with its DecideEntryConversion.
    int flags;
    const VerifyField* oldTable;  // UnknownOldTable, an earlier definition, or null: the type's current table
    // Nonzero only in four 5.06 entries. Their oldTable is null as well, but the earlier
    // definition is the one with this id, which RegisterBlockChanges also registers as a variant.
    int fieldTableId;
    // Null where no field list is given; otherwise closed by EndOfRows(), as no length goes with
    // it.
    const ConversionRow* rows;
    int tableKind;
    const LayoutRun* layout;
    // Null in most entries. Where set it comes on top of the rows, as for type 17 at 1.5, which
    // has both a row list and ConvertTerminatorKeys.
    BlockConverterFn converter;
};

// Short forms that keep each entry below on one line. An entry marked R has no row list.
constexpr int R = CHANGE_REFUSED;
// Being constexpr, this needs an object with static storage behind it, so that its address is a
// constant the table can hold.
constexpr const VerifyField* U = UnknownOldTable;

// clang-format off
// Constant data: the registration runs while the library starts, before
// anything computed at start-up could be relied on.
constexpr ChangeRow kChanges[] = {
    // 1.5
    {0, 0, 1.5f, 0, U, 0, kMenu15Rows.data(), KIND_LIBRARY, kMenu15Layout, nullptr},
    {17, 0, 1.5f, 0, U, 0, kGetKeyString15Rows, KIND_MODEL, ModelLayout, ConvertTerminatorKeys},
    {7, 0, 1.5f, 0, U, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {14, 0, 1.5f, R, U, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {22, 0, 1.5f, 0, U, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {134, 0, 1.5f, 0, U, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {2, 180, 1.5f, CHANGE_ASK_CONVERTER, U, 0, nullptr, KIND_MODEL, EntryLayout, DecideEntryConversion},
    {133, 0, 1.5f, 0, U, 0, nullptr, KIND_MODEL, ModelLayout, ConvertSpeedVolumeKeys},
    {148, 0, 1.5f, R, U, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {147, 0, 1.5f, R, U, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {149, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {150, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {151, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {152, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {153, 0, 1.5f, R, nullptr, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {154, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {155, 0, 1.5f, R, nullptr, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {156, 0, 1.5f, R, nullptr, 0, nullptr, KIND_MODEL, ModelLayout, nullptr},
    {157, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {158, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {159, 150, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {160, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {161, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {162, 0, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    {163, 159, 1.5f, R, nullptr, 0, nullptr, KIND_LIBRARY, kFax15Layout, nullptr},
    // 2.0: every field to the same place
    {152, 0, 2.0f, 0, nullptr, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 2.03
    {17, 0, 2.03f, 0, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, ConvertTerminatorKeys},
    {178, 0, 2.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {0, 0, 2.03f, 0, nullptr, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {217, 0, 2.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {229, 0, 2.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {215, 0, 2.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 3.01, 3.02, 3.05
    {180, 0, 3.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {271, 0, 3.02f, 0, U, 0, kPostEvent302Rows, KIND_LIBRARY, LibraryLayout, nullptr},
    {271, 0, 3.02f, 0, U, 0, kPostEvent302Rows, KIND_LIBRARY, LibraryLayout, nullptr},
    {274, 0, 3.02f, 0, U, 0, kWaitEvent302Rows, KIND_LIBRARY, LibraryLayout, nullptr},
    {100, 0, 3.05f, 0, U, 0, kChainById305Rows, KIND_LIBRARY, LibraryLayout, nullptr},
    {121, 0, 3.05f, 0, U, 0, kLogError305Rows, KIND_LIBRARY, LibraryLayout, nullptr},
    {223, 0, 3.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 3.08
    {13, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {127, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {302, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {303, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {180, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {0, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {178, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {100, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {229, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {345, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {323, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {316, 0, 3.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 3.12
    {180, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {17, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {0, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {229, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {361, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {13, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {127, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {307, 0, 3.12f, 0, U, 0, kOpenMailbox312Rows, KIND_LIBRARY, LibraryLayout, nullptr},
    {306, 0, 3.12f, 0, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {255, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {178, 0, 3.12f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.01
    {318, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {315, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {306, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {301, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {342, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {158, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {127, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {13, 0, 4.01f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.02, 4.03, 4.04
    {302, 0, 4.02f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {11, 0, 4.02f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {354, 0, 4.02f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {229, 0, 4.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {178, 0, 4.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {357, 0, 4.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {315, 0, 4.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {314, 0, 4.04f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.05
    {160, 0, 4.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {310, 0, 4.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {303, 0, 4.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {255, 0, 4.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {178, 0, 4.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {229, 0, 4.05f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.06
    {309, 0, 4.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {11, 0, 4.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {354, 0, 4.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {316, 0, 4.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {326, 0, 4.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {229, 0, 4.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.07, 4.08
    {309, 0, 4.07f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {362, 0, 4.07f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {342, 0, 4.07f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {127, 0, 4.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {380, 0, 4.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {327, 0, 4.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {13, 0, 4.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {158, 0, 4.08f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.09
    {374, 0, 4.09f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {380, 0, 4.09f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {301, 0, 4.09f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {313, 0, 4.09f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {312, 0, 4.09f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.1907
    {370, 0, 4.1907f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {371, 0, 4.1907f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {327, 0, 4.1907f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {307, 0, 4.1907f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {388, 0, 4.1907f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 4.2001
    {158, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {160, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {380, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {327, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {307, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {315, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {13, 0, 4.2001f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 5.03
    {304, 0, 5.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {160, 0, 5.03f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 5.06
    {411, 0, 5.06f, 0, nullptr, 10295, kPasswordCheck506Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {413, 0, 5.06f, 0, nullptr, 10296, kFaxSelect506Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {402, 0, 5.06f, 0, nullptr, 10297, kMenu506Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {405, 0, 5.06f, 0, nullptr, 10294, kThruDial506Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {180, 0, 5.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {0, 0, 5.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {323, 0, 5.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {319, 0, 5.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    {324, 0, 5.06f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
    // 6.07
    {394, 0, 6.07f, 0, earlier::kCallTransfer607, 0, kCallTransfer607Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {411, 0, 6.07f, 0, earlier::kPasswordCheck607, 0, kPasswordCheck607Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {402, 0, 6.07f, 0, earlier::kMenu607, 0, kMenu607Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    {405, 0, 6.07f, 0, earlier::kThruDial607, 0, kThruDial607Rows.data(), KIND_LIBRARY, LibraryLayout, nullptr},
    // 8.02
    {302, 0, 8.02f, R, U, 0, nullptr, KIND_LIBRARY, LibraryLayout, nullptr},
};
// clang-format on

constexpr size_t CHANGE_COUNT = sizeof kChanges / sizeof kChanges[0];
// An entry added or lost by accident stops the build here; a deliberate change has to adjust the
// number too.
static_assert(CHANGE_COUNT == 131, "131 block changes");
// One record per entry, at the same index, filled during registration. They are static, so
// pointers to them stay valid while the library is loaded.
BlockChange s_changes[CHANGE_COUNT];

// Structured values.
const char kStar[] = "*";
// Named arrays, because SetText stores the address of its text and not the characters.
const char kEmpty[] = "";

// The two lengths may differ: in kEntryParms15, 16 old bytes go to a place 30 bytes wide. All
// offsets count from the start of the structured value.
constexpr TypeRow CopyBytes(int from, int length, int to, int toLength)
{
    return TypeRow{TYPEROW_COPY, from, length, 0, to, toLength, 0, nullptr};
}
// For numbers whose unit became finer, as from seconds to milliseconds: with the factor 1000 an
// old 5 becomes 5000. The new place is wider because a two-byte number times 1000 may no longer
// fit in two bytes.
constexpr TypeRow ScaleBytes(int from, int length, int to, int toLength, int factor)
{
    return TypeRow{TYPEROW_SCALED_COPY, from, length, factor, to, toLength, 0, nullptr};
}
// Writes value as one number over length bytes, so SetBytes(66, 4, 4000) is a four-byte 4000. No
// old bytes are read.
constexpr TypeRow SetBytes(int to, int length, int value)
{
    return TypeRow{TYPEROW_SET_BYTES, 0, length, value, to, length, 0, nullptr};
}
// The pointer travels in the member that holds the factor or value in other rows. This cast is not
// allowed in a constant expression, so the function cannot be constexpr like its neighbours.
TypeRow SetText(int to, int length, const char* text)
{
    return TypeRow{TYPEROW_SET_TEXT, 0, 0, reinterpret_cast<intptr_t>(text), to, length, 0, nullptr};
}
// Closes a byte list, which is passed without its length just as the field lists are.
constexpr TypeRow EndRow()
{
    return TypeRow{TYPEROW_END, 0, 0, 0, 0, 0, 0, nullptr};
}

// The two-byte number at 18 grows to four bytes, so what began at 20 now begins at 22, and its 30
// bytes end exactly at 52.
const TypeRow kEntryParms15[] = {CopyBytes(0, 18, 0, 18), ScaleBytes(18, 2, 18, 4, 1000), CopyBytes(20, 16, 22, 30),
                                 CopyBytes(52, 6, 52, 6), SetText(52, 2, kStar), SetText(54, 65, kEmpty), EndRow()};
// The old 52 bytes stay in place and the new members follow without a gap: 52 to 55, 56 to 57, 58
// to 59 and 60 to 123.
const TypeRow kEntryParms203[] = {CopyBytes(0, 52, 0, 52), SetBytes(52, 4, 0), SetBytes(56, 2, 0),
                                  SetText(58, 2, kStar), SetText(60, 64, kEmpty), EndRow()};
// Bytes 52 to 57, which the 2.03 list has to zero, already exist in this form and are copied; only
// the two texts are new.
const TypeRow kEntryParms30[] = {CopyBytes(0, 58, 0, 58), SetText(58, 2, kStar), SetText(60, 65, kEmpty), EndRow()};
// The number at 6 is widened from two to four bytes, so the twelve bytes behind it move from 8 to
// 10.
const TypeRow kMenuParms15[] = {CopyBytes(0, 6, 0, 6), ScaleBytes(6, 2, 6, 4, 1000), CopyBytes(8, 12, 10, 12),
                                EndRow()};
// The old part stays in place. The new members begin at 64, a two-byte zero and a four-byte 4000;
// no row writes bytes 60 to 63.
const TypeRow kPlayParms203[] = {CopyBytes(0, 60, 0, 60), SetBytes(64, 2, 0), SetBytes(66, 4, 4000), EndRow()};
// Built like the list above, with the new members at 58 and 60 and 30000 as the number; no row
// writes bytes 50 to 57.
const TypeRow kRecordVoiceParms203[] = {CopyBytes(0, 50, 0, 50), SetBytes(58, 2, 0), SetBytes(60, 4, 30000),
                                        EndRow()};
// The rows cover the fixed part only; the entry for this list also names ConvertRecordEditParms as
// its hook.
const TypeRow kRecordEditParms203[] = {CopyBytes(0, 130, 0, 130), SetBytes(138, 2, 0), SetBytes(140, 4, 30000),
                                       SetBytes(144, 2, 0), EndRow()};
// Old bytes 2 and 3 are dropped, so the 81 bytes from 4 on move down to 2 and end at 82. The 38
// bytes from 83 to 120 are new and start as zero.
const TypeRow kMsgStruct304[] = {CopyBytes(0, 2, 0, 2), CopyBytes(4, 81, 2, 81), SetBytes(83, 38, 0), EndRow()};
// 65 new bytes are inserted at 258, so the 31 bytes that stood there move to 323, which is 258 +
// 65. The two bytes at 289 go to 384. The zeroed range 258 to 322 touches none of the copied
// targets.
const TypeRow kAddrParms306[] = {CopyBytes(0, 258, 0, 258), CopyBytes(258, 31, 323, 31), CopyBytes(289, 2, 384, 2),
                                 SetBytes(258, 65, 0), EndRow()};

// A hook without effect, registered for types 42 and 50, where the entries converted by rows alone
// have null.
void Nothing(const uint8_t*, uint8_t*, const TypeChange*, TProgram*) {}

// The counterpart of ChangeRow for values inside a field: these entries are looked up by data
// type, not by block type.
struct TypeChangeRow {
    // May appear more than once: type 14 has a list for each of 1.5, 2.03 and 3.0.
    int dataType;
    float version;
    // Byte rows, closed by EndRow(). They are offsets within the value and have nothing to do with
    // the field numbers of ConversionRow.
    const TypeRow* rows;
    TypeChangeHookFn hook;
};

// Each pair of data type and version stands here once. A new entry needs no other change, since
// the count and the records below follow the table's size.
const TypeChangeRow kTypeChanges[] = {
    {14, 1.5f, kEntryParms15, nullptr},        {14, 2.03f, kEntryParms203, nullptr},
    {14, 3.0f, kEntryParms30, nullptr},        {12, 1.5f, kMenuParms15, nullptr},
    {42, 2.03f, kPlayParms203, Nothing},       {50, 2.03f, kRecordVoiceParms203, Nothing},
    {47, 2.03f, kRecordEditParms203, ConvertRecordEditParms}, {60, 3.04f, kMsgStruct304, nullptr},
    {55, 3.06f, kAddrParms306, nullptr},
};
constexpr size_t TYPE_CHANGE_COUNT = sizeof kTypeChanges / sizeof kTypeChanges[0];
TypeChange s_typeChanges[TYPE_CHANGE_COUNT];

// The size is given by hand and has to agree with the variants table in RegisterBlockChanges and
// with the bound of its loop.
BlockVariant s_variants[4];

}  // namespace

// Hands over the block changes, then the structured-value changes, then the 5.06 variants, pairing
// each table row with its static record. It keeps no note of having run, so a second call would
// pass the same records again.
void RegisterBlockChanges()
{
    for (size_t i = 0; i < CHANGE_COUNT; ++i) {
        const ChangeRow& r = kChanges[i];
        // Everything comes from the constant row; only the record s_changes[i] is writable.
        AddBlockChange(&s_changes[i], r.type, r.newType, r.version, r.flags, r.oldTable, r.fieldTableId, r.rows,
                       r.tableKind, r.layout, r.converter);
    }
    for (size_t i = 0; i < TYPE_CHANGE_COUNT; ++i) {
        const TypeChangeRow& r = kTypeChanges[i];
        AddTypeChange(&s_typeChanges[i], r.dataType, r.version, 0, r.rows, r.hook);
    }
    // Types and ids repeat those of the four 5.06 entries in kChanges that have a field table id.
    // An id changed in one place must be changed in the other.
    struct VariantRow {
        int type;
        uint16_t id;
        const char* dialog;
    } variants[] = {
        {405, 10294, "OSTRA_THRUDIAL"},
        {402, 10297, "OSTRA_MENU"},
        {411, 10295, "OSTRA_CHECKPASSWORD"},
        {413, 10296, "OSTRA_FAXSELECT"},
    };
    for (size_t i = 0; i < 4; ++i) {
        const VariantRow& v = variants[i];
        // The earlier table is fetched by its id at run time, which the constant kChanges could
        // not do; its entries carry the bare id instead. The cast relies on the id naming a
        // VerifyField table.
        AddBlockVariant(&s_variants[i], v.type, 5.06f, v.id,
                        static_cast<const VerifyField*>(AssignPtrsInDLL1(v.id, nullptr)), VariantExitTable(v.type),
                        v.dialog);
    }
}

// The size of the table, fixed when compiling: it is 131 even before RegisterBlockChanges has run,
// so it does not tell whether registration took place.
int RegisteredBlockChangeCount()
{
    return static_cast<int>(CHANGE_COUNT);
}

// Counts the table's entries in the same way, nine at present, whether or not they have been
// registered.
int RegisteredTypeChangeCount()
{
    return static_cast<int>(TYPE_CHANGE_COUNT);
}
