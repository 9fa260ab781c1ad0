// The block-type table as registered at load: invariants over all 416 types,
// spot checks of single rows, the reserved words and the look-ups.
#include <gtest/gtest.h>
#include <qvedit/qvedit.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "model/define.h"
#include "model/pbdef.h"

namespace {

// Stands in for a null pointer so that a comparison with a missing text fails in an ordinary way:
// building a std::string from null is undefined.
std::string Text(const char* p)
{
    return p != nullptr ? p : "(null)";
}

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    for (int i : ids) {
        if (i == id)
            return true;
    }
    return false;
}

// Holds the registered rows and the two separate name arrays in step: row i must carry type id i
// and the very texts that the name arrays give for i, because the other look-ups index by id
// without searching.
TEST(BlockTypeTableTest, EveryIdIsRegisteredOnceAtItsIndex)
{
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        const PowerBlockDef& e = BlockTypeTable[id];
        EXPECT_EQ(e.TypeId, id);
        // EXPECT_STREQ takes two null pointers as equal, so without these asserts a type with no
        // name in either place would pass the comparisons below.
        ASSERT_NE(e.CodeName, nullptr);
        ASSERT_NE(e.DisplayName, nullptr);
        EXPECT_STREQ(BlockTypeCodeNames[id], e.CodeName);
        EXPECT_STREQ(BlockTypeDisplayNames[id], e.DisplayName);
        EXPECT_NE(e.GroupCode, nullptr);
        EXPECT_NE(e.DialogName, nullptr);
        EXPECT_NE(e.DataLayout, nullptr);
        EXPECT_EQ(e.ActionRoutine, nullptr) << "no type runs an action instead of a form";
        EXPECT_EQ(e.BlockHook, nullptr) << "no type is told of renames and deletions";
    }
}

TEST(BlockTypeTableTest, CodeNamesAreDistinct)
{
    // insert gives second == false when the name is already in the set. The comparison is
    // case-sensitive, so two names that differ only in case count as distinct here.
    std::set<std::string> names;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id)
        EXPECT_TRUE(names.insert(BlockTypeCodeNames[id]).second) << BlockTypeCodeNames[id];
}

TEST(BlockTypeTableTest, FieldTableSources)
{
    // Sorts every type into one of three groups by its FieldTableId, and the three totals must add
    // up to the whole table: 139 + 254 + 23 = 416.
    int model = 0, older = 0, current = 0;
    std::set<int> olderIds;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        int tableId = BlockTypeTable[id].FieldTableId;
        if (tableId == 0) {
            // Zero is tested before the id range. A type from 393 up without a table id would land
            // here and leave current short of 23, which is the number of ids from 393 to 415.
            ++model;
        } else if (id >= 393) {
            ++current;
            // Table ids of the current types run in step with the type ids: 393 has 10271, 394 has
            // 10272 and the last one, 415, has 10293. Moving a type within this range moves its
            // table id too.
            EXPECT_EQ(tableId, 10271 + (id - 393));
        } else {
            ++older;
            // The range holds 258 ids for 254 types, so some ids in it belong to no type. The ids
            // therefore have to be distinct but need not follow each other without gaps.
            EXPECT_GE(tableId, 5001);
            EXPECT_LE(tableId, 5258);
            EXPECT_TRUE(olderIds.insert(tableId).second) << "one table id per type";
        }
    }
    EXPECT_EQ(model, 139);
    EXPECT_EQ(older, 254);
    EXPECT_EQ(current, 23);
}

TEST(BlockTypeTableTest, FormKindCounts)
{
    int counts[5] = {};
    std::set<int> withoutForm;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        int kind = BlockTypeTable[id].FormKind;
        // The kind is used as an index into counts, so both bounds must be asserted before the
        // increment; five kinds, 0 to 4, fit the array.
        ASSERT_GE(kind, 0);
        ASSERT_LE(kind, 4);
        ++counts[kind];
        if (kind == FORM_FACTORY)
            withoutForm.insert(id);
    }
    // The four counts make 400, and the 16 ids of withoutForm bring the total to 416, so a type
    // that changes its kind upsets two of these checks at once.
    EXPECT_EQ(counts[FORM_GRAY], 264);
    EXPECT_EQ(counts[FORM_GEN], 132);
    EXPECT_EQ(counts[FORM_GEN_PLUS], 0);
    EXPECT_EQ(counts[FORM_WHOLE_TAB], 4);
    EXPECT_EQ(withoutForm, (std::set<int>{1, 2, 3, 21, 26, 27, 137, 138, 163, 164, 175, 176, 177, 181, 218, 286}));
    // Together with the count of 4 above, these ids are the complete set of types with
    // FORM_WHOLE_TAB.
    for (int id : {87, 130, 131, 132})
        EXPECT_EQ(BlockTypeTable[id].FormKind, FORM_WHOLE_TAB) << id;
    for (int id : {283, 298, 300, 337, 338, 339, 340})
        EXPECT_EQ(BlockTypeTable[id].FormKind, FORM_GEN) << "qvedit type " << id;
}

TEST(BlockTypeTableTest, DataLayouts)
{
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        const PowerBlockDef& e = BlockTypeTable[id];
        const LayoutRun* expected;
        // The order of this chain matters. The ids with a layout of their own are picked out
        // first, and only then does the general rule apply, under which a type with a field table
        // id gets LibraryLayout. Type 273 has table id 0 and still belongs with the library types,
        // so it is named in the rule itself.
        if (id == 1)
            expected = MessageLayout;
        else if (id == 2)
            expected = EntryLayout;
        else if (id == 181)
            expected = EmptyLayout;
        else if (id == 152)
            expected = WideLibraryLayout;
        else if (IsOneOf(id, {283, 298, 300, 337, 338}))
            expected = ModelLayout;
        else if (e.FieldTableId != 0 || id == 273)
            expected = LibraryLayout;
        else
            expected = ModelLayout;
        // Compares addresses, not contents: a type must point at the shared layout array itself,
        // and an equal copy of the runs would fail.
        EXPECT_EQ(e.DataLayout, expected);
    }
}

// Runs lie inside the 1020-byte area in ascending order without overlapping;
// the slots of the wide library and model layouts run on into the radio words.
TEST(BlockTypeTableTest, LayoutRunsFitTheDataArea)
{
    struct Row {
        const char* name;
        const LayoutRun* runs;
        int bytes;  // end of the last run
    } rows[] = {
        {"library", LibraryLayout, 1020}, {"wide library", WideLibraryLayout, 1020},
        {"model", ModelLayout, 486},      {"message", MessageLayout, 76},
        {"entry", EntryLayout, 310},      {"empty", EmptyLayout, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from 0 lets the empty layout, whose first run is already the end marker, come
        // out with its expected 0 bytes.
        int end = 0;
        for (const LayoutRun* r = row.runs; r->Kind != RUN_END; ++r) {
            EXPECT_GE(r->Offset, end);
            // Length counts slots in a RUN_SLOTS run and bytes in the other kinds, so only the
            // former is multiplied by the slot size. Reading a slot run's Length as bytes would
            // place the end too early and let an overlap pass.
            end = r->Offset + (r->Kind == RUN_SLOTS ? r->Length * FIELD_SLOT_SIZE : r->Length);
        }
        EXPECT_EQ(end, row.bytes);
        EXPECT_LE(end, BLOCK_DATA_SIZE);
    }
    // The loop above accepts a gap between two runs because it only asks for an offset at or after
    // the previous end. These two checks demand that run 2 starts exactly where the slots of run 1
    // stop.
    EXPECT_EQ(WideLibraryLayout[1].Offset + WideLibraryLayout[1].Length * FIELD_SLOT_SIZE, WideLibraryLayout[2].Offset);
    EXPECT_EQ(ModelLayout[1].Offset + ModelLayout[1].Length * FIELD_SLOT_SIZE, ModelLayout[2].Offset);
}

TEST(BlockTypeTableTest, BitmapsAndDialogNames)
{
    int withoutBitmap = 0;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        const PowerBlockDef& e = BlockTypeTable[id];
        if (e.BitmapName == nullptr)
            ++withoutBitmap;
        // The two ranges hold 35 and 52 ids. Ids 336 to 340 lie between them and must not carry
        // this bitmap, since the comparison below works in both directions.
        bool ui = (id >= 301 && id <= 335) || (id >= 341 && id <= 392);
        EXPECT_EQ(ui, Text(e.BitmapName) == "UITEST");
        // A type without a dialog has an empty DialogName, not a null one. The eight ids listed
        // are also in the set without a form, but the reverse does not hold: type 1 has no form
        // and yet names DIALOG_MSG.
        bool noDialog = id >= 393 || IsOneOf(id, {163, 164, 175, 176, 177, 181, 218, 286});
        EXPECT_EQ(noDialog, e.DialogName[0] == '\0') << e.DialogName;
    }
    EXPECT_EQ(withoutBitmap, 88);
}

TEST(BlockTypeTableTest, ExitClassLabels)
{
    struct Row {
        std::initializer_list<int> ids;
        const char* success;
        const char* failure;
    } rows[] = {
        {{0}, "Completed*", "Failed*"},  {{7, 13, 14, 127, 218, 225}, "Completed*", "Failed*"},
        {{9}, "Got Char*", "No Char*"},  {{17, 22, 206, 207, 208, 209, 213, 241, 242}, "Completed*", "Timeout*"},
        {{109}, "Found*", "Not Found*"}, {{110, 224, 235, 236}, "Completed*", "Not Found*"},
        {{180}, "Valid*", "Invalid*"},
    };
    // Collects the ids covered by the rows, so that the last loop can require null labels of all
    // the other types.
    std::set<int> listed;
    for (const Row& row : rows) {
        for (int id : row.ids) {
            SCOPED_TRACE(id);
            listed.insert(id);
            EXPECT_STREQ(GetSuccessLabel(BlockTypeTable[id]), row.success);
            EXPECT_STREQ(GetFailureLabel(BlockTypeTable[id]), row.failure);
        }
    }
    // Type 0 stores no success label, yet GetSuccessLabel gave "Completed*" for it above: the
    // getter supplies the text, and code that reads the field directly must expect null.
    EXPECT_EQ(BlockTypeTable[0].SuccessLabel, nullptr);
    EXPECT_STREQ(BlockTypeTable[0].FailureLabel, "Failed*");
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        if (listed.count(id) == 0) {
            SCOPED_TRACE(id);
            EXPECT_EQ(BlockTypeTable[id].SuccessLabel, nullptr);
            EXPECT_EQ(BlockTypeTable[id].FailureLabel, nullptr);
        }
    }
}

TEST(BlockTypeTableTest, PaletteOffersOnlyTheSystemAndBasicGroups)
{
    std::set<int> system, basic, systemS;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        std::string group = BlockTypeTable[id].GroupCode;
        if (group == "Sys")
            system.insert(id);
        else if (group == "vB")
            basic.insert(id);
        else if (group == "vS")
            systemS.insert(id);
        // Membership rests on an exact match of the group code with one of three texts. Type 400
        // has the group "bvS", which merely ends in "vS", and so is not offered.
        EXPECT_EQ(IsPaletteType(id), group == "Sys" || group == "vB" || group == "vS") << id;
    }
    // The current types 393 to 415 are fully accounted for here: 11 in this set, 7 in the next,
    // 396, 401, 408 and 409 in the Sys group, and 400 on no palette, which makes 23.
    EXPECT_EQ(basic, (std::set<int>{393, 394, 395, 398, 402, 403, 405, 406, 410, 411, 413}));
    EXPECT_EQ(systemS, (std::set<int>{397, 399, 404, 407, 412, 414, 415}));
    for (int id : {142, 396, 401, 408, 409})
        EXPECT_EQ(system.count(id), 1u) << id;
    EXPECT_EQ(system.size(), 29u);
    EXPECT_FALSE(IsPaletteType(400)) << "Remote Activation is a current type on no palette";
    // The ids just outside both ends of the table have to be answered with false and must not be
    // used as an index.
    EXPECT_FALSE(IsPaletteType(-1));
    EXPECT_FALSE(IsPaletteType(BLOCK_TYPE_COUNT));
}

TEST(BlockTypeTableTest, ListedRows)
{
    // A null text or a negative number in a row means that the column is not checked for that
    // type. Row 251, for example, checks nothing but the group.
    struct Row {
        int id;
        const char* code;
        const char* display;
        const char* group;
        int table;
        int form;
        const char* bitmap;
    } rows[] = {
        {0, "VMenu", "Menu", "V", 5077, 4, "VOICEMENU2"},
        {1, "VMessage", "VMessage", "bV", 0, 0, nullptr},
        {2, "bVEntry", "VEntry", "bV", 0, 0, nullptr},
        {11, "QVGAM_FILE_OPENFILE", "Open File", "F", 5224, 4, "OPENFILE"},
        {142, "Start", "Start", "Sys", 0, 1, "OSTRA_START"},
        {152, nullptr, nullptr, nullptr, -1, 4, nullptr},
        {181, "PEndBlock", "End Block", "P", 0, 0, "ENDPAGE"},
        {251, nullptr, nullptr, "INVISIBLE", -1, -1, nullptr},
        {273, "TEventContinue", "Event Continue", "N/A", 0, 4, "E_EVENTCONTINUE"},
        {289, "PObsolete", "Obsolete", "NA", -1, -1, "OSTRA_OBSOLETE"},
        {391, "QVGAM_ASSIGNVSVAR", nullptr, nullptr, -1, -1, "UITEST"},
        {396, "OSTRA_vB_ENDSESSION", "End", "Sys", 10274, 4, "OSTRA_END"},
        {400, "OSTRA_vS_RA", "Remote Activation", "bvS", 10278, 4, "OSTRA_REMOTEACTIVATION"},
        {405, "OSTRA_vB_THRUDIAL", "Thru-Dial", "vB", 10283, 4, "OSTRA_THRUDIAL"},
        {415, "OSTRA_vS_SRTRAINING", "Custom Commands", "vS", 10293, 4, "OSTRA_SRTRAINING"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const PowerBlockDef& e = BlockTypeTable[row.id];
        if (row.code != nullptr) {
            EXPECT_STREQ(e.CodeName, row.code);
        }
        if (row.display != nullptr) {
            EXPECT_STREQ(e.DisplayName, row.display);
        }
        if (row.group != nullptr) {
            EXPECT_STREQ(e.GroupCode, row.group);
        }
        if (row.table >= 0) {
            EXPECT_EQ(e.FieldTableId, row.table);
        }
        if (row.form >= 0) {
            EXPECT_EQ(e.FormKind, row.form);
        }
        if (row.bitmap != nullptr) {
            EXPECT_EQ(Text(e.BitmapName), row.bitmap);
        }
    }
    // Null in the bitmap column above means unchecked, so the fact that type 1 really has no
    // bitmap needs a check of its own.
    EXPECT_EQ(BlockTypeTable[1].BitmapName, nullptr);
    EXPECT_STREQ(BlockTypeTable[142].DialogName, "DIALOG_0_1");
    EXPECT_STREQ(BlockTypeTable[1].DialogName, "DIALOG_MSG");
    EXPECT_STREQ(BlockTypeTable[2].DialogName, "DIALOG_ENTRY");
    EXPECT_STREQ(BlockTypeTable[3].DialogName, "DIALOG_REC");
}

TEST(ReservedBlockWordsTest, UpperCaseFormKeepsALeadingLowerB)
{
    // Only a lower-case b in the first position survives. Letters further in are raised, so
    // "OSTRA_vB_MENU" gets a capital V, and the single letter "b" shows that a name may consist of
    // the exception alone.
    struct Row {
        const char* code;
        const char* upper;
    } rows[] = {
        {"bVEntry", "bVENTRY"},
        {"Start", "START"},
        {"bMMBAdd", "bMMBADD"},
        {"QVGAM_FILE_OPENFILE", "QVGAM_FILE_OPENFILE"},
        {"OSTRA_vB_MENU", "OSTRA_VB_MENU"},
        {"b", "b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::unique_ptr<char[]> upper = MakeUpperCodeName(row.code);
        ASSERT_NE(upper, nullptr);
        EXPECT_STREQ(upper.get(), row.upper);
    }
}

TEST(ReservedBlockWordsTest, EveryTypeAddsItsCodeNameAndItsUpperCaseForm)
{
    // 210 words of the language and two per type; other tests may add more.
    EXPECT_GE(ReservedWordCount(), 210 + 2 * BLOCK_TYPE_COUNT);
    // Both spellings are looked up even where they coincide, as with "QVGAM_FILE_OPENFILE". The
    // count above makes no allowance for such names either: 210 + 2 * 416 = 1042.
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        const char* code = BlockTypeCodeNames[id];
        EXPECT_TRUE(IsReservedName(code));
        std::unique_ptr<char[]> upper = MakeUpperCodeName(code);
        ASSERT_NE(upper, nullptr);
        EXPECT_TRUE(IsReservedName(upper.get())) << upper.get();
    }
    EXPECT_TRUE(IsReservedName("bVENTRY"));
    EXPECT_FALSE(IsReservedName("BVENTRY")) << "the leading b stays lower case";
}

TEST(BlockTypeLookupTest, FieldTablesByType)
{
    const VerifyField* start = GetTypeVerifyTable(142);
    ASSERT_NE(start, nullptr);
    // Asserted before start[0] is read, as a table without fields has no first field to look at.
    ASSERT_EQ(CountVerifyFields(start), 1);
    EXPECT_STREQ(start[0].Name, "Goto");
    EXPECT_EQ(start[0].UIElement, 3);
    EXPECT_EQ(start[0].FieldRepresentation, 2);
    EXPECT_EQ(start[0].ScalarType, 3);
    EXPECT_EQ(start[0].FieldOffset, 24);
    EXPECT_EQ(start[0].Allowed1, 0u);
    EXPECT_EQ(start[0].Allowed2, 1u << 2);
    EXPECT_EQ(start[0].CanFieldBeWrong, 1);
    EXPECT_STREQ(start[0].GotoStrs, "Goto");
    EXPECT_EQ(start[0].GotoNotOnIcon, 16);

    const VerifyField* end = GetTypeVerifyTable(181);
    // An empty table and no table are different answers: End Block gives a pointer with a count of
    // 0, while a type whose table is not served gives null. Callers have to handle both.
    ASSERT_NE(end, nullptr) << "End Block has a table, and it is empty";
    EXPECT_EQ(CountVerifyFields(end), 0);

    // A type with an editor-library id takes the table served under it, at
    // registration and at each look-up.
    const VerifyField* callTransfer = GetTypeVerifyTable(394);
    ASSERT_NE(callTransfer, nullptr);
    // The id follows from the rule for current types, 10271 + (394 - 393) = 10272. Equal pointers
    // here and in the row show that one shared table is served each time.
    EXPECT_EQ(callTransfer, AssignPtrsInDLL1(10272, nullptr));
    EXPECT_EQ(BlockTypeTable[394].VerifyTable, callTransfer);
    EXPECT_STREQ(callTransfer[0].Name, "Prompt to play before transfer");

    // The older editor-library tables are not known, so none is served.
    EXPECT_EQ(GetTypeVerifyTable(0), nullptr);
    EXPECT_EQ(BlockTypeTable[0].VerifyTable, nullptr);
    // Ids below and beyond the table give null, the same answer as for a type without a served
    // table.
    EXPECT_EQ(GetTypeVerifyTable(-1), nullptr);
    EXPECT_EQ(GetTypeVerifyTable(BLOCK_TYPE_COUNT), nullptr);
}

TEST(BlockTypeLookupTest, FieldsByNameAndExitsByNumber)
{
    const VerifyField* start = GetTypeVerifyTable(142);
    // The result is an index into the table, so 0 is a hit and a miss is -1. A caller that tests
    // the result as a truth value would get both wrong.
    EXPECT_EQ(FindEntryIndex(start, "Goto"), 0);
    EXPECT_EQ(FindEntryIndex(start, "goto"), -1) << "names compare case-sensitively";
    EXPECT_EQ(FindEntryIndex(start, "Got"), -1);
    EXPECT_EQ(FindEntryIndex(start, ""), -1);
    // A null table is treated as one without entries. GetTypeVerifyTable can return null, so its
    // result may be passed on directly.
    EXPECT_EQ(FindEntryIndex(static_cast<const VerifyField*>(nullptr), "Goto"), -1);
    // Exits are numbered from 0, and the result points into the table itself. A number past the
    // last exit gives null, and so does a table with no fields.
    EXPECT_EQ(GetExitField(start, 0), &start[0]);
    EXPECT_EQ(GetExitField(start, 1), nullptr);
    EXPECT_EQ(GetExitField(GetTypeVerifyTable(181), 0), nullptr);
}

TEST(BlockTypeLookupTest, NamesById)
{
    EXPECT_STREQ(GetBlockTypeCodeName(2), "bVEntry");
    EXPECT_STREQ(GetBlockTypeDisplayName(2), "VEntry");
    EXPECT_EQ(GetBlockTypeCodeName(-100), nullptr);
    // 416 is the first id past the end of the table.
    EXPECT_EQ(GetBlockTypeDisplayName(416), nullptr);
}

TEST(ParameterSetTest, NoListIsHeld)
{
    // The lists are not known: every set is empty, as 0 and 2-4 always are.
    for (int n = 0; n < PARAMETER_SET_COUNT; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ParameterSets[n].DisplayNames, nullptr);
        EXPECT_EQ(ParameterSets[n].CodeNames, nullptr);
    }
}

TEST(ParameterSetTest, GivenListsAreStoredUnchanged)
{
    static const char* const display[] = {"One", "Two", ""};
    static const char* const code[] = {"1", "2", ""};
    // ParameterSets is shared by all tests in the process, so the entry is put back at the end;
    // otherwise NoListIsHeld would fail if it ran later. The checks in between are EXPECTs, which
    // do not leave the function and so cannot skip the restore.
    ParameterSet saved = ParameterSets[2];
    RegisterTypeParameterSets(2, display, code);
    // The set keeps the caller's pointers and copies nothing, so registered lists must live as
    // long as the set is used. That is why the arrays here are static.
    EXPECT_EQ(ParameterSets[2].DisplayNames, display);
    EXPECT_EQ(ParameterSets[2].CodeNames, code);
    ParameterSets[2] = saved;
}

}  // namespace

namespace {

// Blocks of the older types keep what they were read with through fields of
// no known meaning.
TEST(GenericFieldTableTest, FieldsTakeAnyValueAndNoneIsAnExit)
{
    // The table belongs to the caller and is released with std::free, so it must not be given to
    // delete. With three fields from offset 80 the fields start at 80, 98 and 116.
    VerifyField* t = MakeGenericVerifyTable(3, 80);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(CountVerifyFields(t), 3);
    const char* names[] = {"Field 1", "Field 2", "Field 3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(t[i].Name, names[i]);
        EXPECT_EQ(t[i].UIElement, 3);
        EXPECT_EQ(t[i].FieldRepresentation, 3);
        EXPECT_EQ(t[i].FieldOffset, 80 + 18 * i);
        EXPECT_EQ(t[i].Allowed1, 0xFFFFFFFFu);
        EXPECT_EQ(t[i].Allowed2, 0xFFFFFFFFu);
        EXPECT_EQ(t[i].AddStructs, -1);
        EXPECT_EQ(t[i].CanFieldBeBlank, 1);
        EXPECT_EQ(t[i].CanFieldBeWrong, 1);
        EXPECT_EQ(t[i].GotoStrs, nullptr);
    }
    // The exit look-up counts exits only, not fields: this table has three fields and still has no
    // exit 0.
    EXPECT_EQ(GetExitField(t, 0), nullptr);
    std::free(t);

    VerifyField* model = MakeGenericVerifyTable(25, 24);
    ASSERT_NE(model, nullptr);
    // The 25th field starts at 24 + 18 * 24 = 456 and its 18 bytes end at 474, within the 486
    // bytes that the model layout covers.
    EXPECT_EQ(model[24].FieldOffset, 24 + 18 * 24) << "the last slot of the model layout";
    std::free(model);

    // Asking for no fields is valid and gives an allocated, empty table that still has to be
    // freed. Null is kept for the counts refused below, a negative one and one above
    // MAX_GENERIC_FIELDS.
    VerifyField* none = MakeGenericVerifyTable(0, 80);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(CountVerifyFields(none), 0);
    std::free(none);

    EXPECT_EQ(MakeGenericVerifyTable(-1, 80), nullptr);
    EXPECT_EQ(MakeGenericVerifyTable(MAX_GENERIC_FIELDS + 1, 80), nullptr);
}

}  // namespace
