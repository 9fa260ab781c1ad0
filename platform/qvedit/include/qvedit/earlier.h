// Earlier definitions of five current block types: Call Transfer, Menu,
// Thru-Dial and Password Check of version 6.07, and Fax Select of 5.06. The
// 5.06 definitions of Menu, Thru-Dial and Password Check are the leading
// fields of their 6.07 tables (all but the final "Rotary" exit). The model
// maps old blocks from them and this library serves the 5.06 ones to servers
// of that version, so both modules read this one header.
#pragma once

#include <qvedit/fieldrow.h>

namespace earlier {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;

// clang-format off
// Call Transfer (394), 6.07 definition.
inline constexpr VerifyField kCallTransfer607[] = {
    Field("Prompt to play before transfer", 3, 2, 35, 80).Accepts(Type(35)).Set(1).Flags(18).Default("0"),
    Field("Extension number for transfer", 3, 3, 6, 98).Accepts(Type(6) | Type(20)).Format(5).Size(18).MayBeBlank().Flags(18),
    Field("Success", 3, 2, 3, 116).Accepts(Type(34)).NewNameOk().Exit("Success").Flags(18).Default("End"),
    Field("Failed", 3, 2, 3, 134).Accepts(Type(34)).Exit("Failed").Flags(16),
    Field("Transfer to", 2, 1, 2, 980).MayBeBlank().NewNameOk().Choices(-2).Base(1).Default("2").Names("Specific Extension|Default Attendant"),
    Field("Busy", 3, 2, 3, 152).Accepts(Type(34)).Exit("Busy").Flags(16),
    VerifyField{},
};

// Menu (402), 6.07 definition.
inline constexpr VerifyField kMenu607[] = {
    Field("1", 3, 2, 3, 80).Accepts(Type(34)).NewNameOk().Exit("1").Flags(16),
    Field("2", 3, 2, 3, 98).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("2").Flags(16),
    Field("3", 3, 2, 3, 116).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("3").Flags(16),
    Field("4", 3, 2, 3, 134).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("4").Flags(16),
    Field("5", 3, 2, 3, 152).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("5").Flags(16),
    Field("6", 3, 2, 3, 170).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("6").Flags(16),
    Field("7", 3, 2, 3, 188).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("7").Flags(16),
    Field("8", 3, 2, 3, 206).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("8").Flags(16),
    Field("9", 3, 2, 3, 224).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("9").Flags(16),
    Field("0 (Attendant)", 3, 2, 3, 242).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("0 (Attendant)").Flags(16),
    Field("* (Help)", 3, 2, 3, 260).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("* (Help)").Flags(16),
    Field("# (Cancel)", 3, 2, 3, 278).Accepts(Type(34)).MayBeBlank().NewNameOk().Exit("# (Cancel)").Flags(16),
    Field("No response goto", 3, 2, 3, 296).Accepts(Type(34)).NewNameOk().Exit("No response").Flags(16),
    Field("Invalid", 3, 2, 3, 314).Accepts(Type(34)).NewNameOk().Exit("Invalid").Flags(16),
    Field("Menu choices", 3, 2, 35, 332).Accepts(Type(6) | Type(20)).Format(5).Size(18).MayBeBlank().Set(1).Flags(18).Default("0000"),
    Field("No response", 3, 2, 35, 350).Accepts(Type(6) | Type(20)).Format(5).Size(18).MayBeBlank().Set(1).Flags(18).Default("0000"),
    Field("Invalid choice", 3, 2, 35, 368).Accepts(Type(6) | Type(20)).Format(5).Size(18).MayBeBlank().Set(1).Flags(18).Default("1"),
    Field("Max number of no responses", 3, 3, 3, 386).Accepts(Types(1, 5)).InRange(-1, 2147483647).Flags(1).Default("'3"),
    Field("Max number of invalid choices", 3, 3, 3, 404).Accepts(Types(1, 5)).InRange(-1, 2147483647).Flags(1).Default("'3"),
    Field("Max no responses", 1, 1, 2, 0).Base(1).Flags(1).Default("1"),
    Field("Max invalid choices", 1, 1, 2, 2).Base(1).Flags(1).Default("1"),
    Field("Rotary", 3, 2, 3, 422).Accepts(Type(34)).NewNameOk().Exit("Rotary").Flags(16).Default("Rotary"),
    VerifyField{},
};

// Thru-Dial (405), 6.07 definition.
inline constexpr VerifyField kThruDial607[] = {
    Field("Thru-Dial greeting", 3, 2, 35, 80).Accepts(Type(35)).Set(1).Flags(18).Default("0000"),
    // A length is a number and a pad is text: these two fields accept those types.
    Field("Number length", 3, 3, 3, 98).Accepts(Types(1, 5)).InRange(1, 14).MayBeBlank().Flags(18).Default("'4"),
    Field("Left pad for fixed length nums", 3, 3, 6, 116).Accepts(Type(6) | Type(20)).Format(5).Size(5).MayBeBlank().Flags(18),
    Field("Success", 3, 2, 3, 134).Accepts(Type(34)).Exit("Success").Flags(18).Default("End"),
    Field("Attendant requested", 3, 2, 3, 152).Accepts(Type(34)).Exit("0 (Attendant)").Flags(16),
    Field("User cancelled", 3, 2, 3, 170).Accepts(Type(34)).Exit("# (Cancel)").Flags(16),
    Field("No response", 3, 2, 3, 188).Accepts(Type(34)).Exit("No response").Flags(16),
    Field("Restriction/permission list", 3, 1, 21, 206).Accepts(Types(1, 5)).MayBeBlank().NewNameOk().Set(1).Default("0").Names("SPECIAL"),
    Field("Use Fixed Length Numbers", 1, 1, 2, 0).Base(1).Flags(1).Default("0"),
    Field("Dialing options", 2, 1, 2, 980).Choices(-3).Base(1).Default("1").Names("Number Only|Name Only|Number Or Name"),
    Field("Rotary", 3, 2, 3, 224).Accepts(Type(34)).Exit("Rotary").Flags(16).Default("Rotary"),
    VerifyField{},
};

// Password Check (411), 6.07 definition.
inline constexpr VerifyField kPasswordCheck607[] = {
    Field("Password Voice Item", 3, 2, 35, 350).Accepts(Type(35)).Set(1).Flags(18).Default("1"),
    Field("Password Entry 1", 3, 3, 6, 80).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Confirmation Entry 1", 3, 3, 6, 98).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Password Entry 2", 3, 3, 6, 116).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Confirmation Entry 2", 3, 3, 6, 134).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Password Entry 3", 3, 3, 6, 152).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Confirmation Entry 3", 3, 3, 6, 170).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Password Entry 4", 3, 3, 6, 188).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Confirmation Entry 4", 3, 3, 6, 206).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Password Entry 5", 3, 3, 6, 224).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Confirmation Entry 5", 3, 3, 6, 242).Accepts(Types(1, 5)).InRange(0, 0).Size(17).Flags(1),
    Field("Password 1", 3, 2, 3, 260).Accepts(Type(34)).NewNameOk().OptionalExit().Exit("Password 1").Flags(16),
    Field("Password Check 1", 1, 1, 2, 0).Base(1).Flags(1).Default("1"),
    Field("Password 2", 3, 2, 3, 278).Accepts(Type(34)).NewNameOk().OptionalExit().Exit("Password 2").Flags(16),
    Field("Password Check 2", 1, 1, 2, 2).Base(1).Flags(1).Default("0"),
    Field("Password 3", 3, 2, 3, 296).Accepts(Type(34)).NewNameOk().OptionalExit().Exit("Password 3").Flags(16),
    Field("Password Check 3", 1, 1, 2, 4).Base(1).Flags(1).Default("0"),
    Field("Password 4", 3, 2, 3, 314).Accepts(Type(34)).NewNameOk().OptionalExit().Exit("Password 4").Flags(16),
    Field("Password Check 4", 1, 1, 2, 6).Base(1).Flags(1).Default("0"),
    Field("Password 5", 3, 2, 3, 332).Accepts(Type(34)).NewNameOk().OptionalExit().Exit("Password 5").Flags(16),
    Field("Password Check 5", 1, 1, 2, 8).Base(1).Flags(1).Default("0"),
    Field("Maximum Password Entries", 3, 3, 3, 368).Accepts(Types(1, 5)).InRange(-1, 2147483647).Flags(1).Default("'3"),
    Field("Cancel", 3, 2, 3, 386).Accepts(Type(34)).NewNameOk().Exit("# (Cancel)").Flags(16),
    Field("No Response", 3, 2, 3, 404).Accepts(Type(34)).NewNameOk().Exit("No Response").Flags(16),
    Field("Max Invalid", 3, 2, 3, 422).Accepts(Type(34)).NewNameOk().Exit("Max Invalid").Flags(16),
    Field("Max Sess Invalid", 3, 2, 3, 440).Accepts(Type(34)).NewNameOk().Exit("Max Invalid/Session").Flags(16),
    Field("Rotary", 3, 2, 3, 458).Accepts(Type(34)).NewNameOk().Exit("Rotary").Flags(16).Default("Rotary"),
    VerifyField{},
};

// Fax Select (413), 5.06 definition.
inline constexpr VerifyField kFaxSelect506[] = {
    Field("Fax Item", 3, 2, 35, 80).Accepts(Type(35)).Set(1).Flags(18).Default("0000"),
    Field("Attendant", 3, 2, 3, 98).Accepts(Type(34)).NewNameOk().OptionalExit().Exit("0 (Attendant)").Flags(16),
    Field("Allow transfer to an attendant", 1, 1, 2, 0).Base(1).Flags(1).Default("1"),
    Field("Done", 3, 2, 3, 116).Accepts(Type(34)).NewNameOk().Exit("Done").Flags(16),
    Field("Max Selections", 3, 2, 3, 134).Accepts(Type(34)).NewNameOk().Exit("Max Selections").Flags(16),
    Field("No Response", 3, 2, 3, 152).Accepts(Type(34)).NewNameOk().Exit("No response").Flags(16),
    VerifyField{},
};

// clang-format on

// Fields of the 5.06 definitions that lead the 6.07 tables.
enum { MENU_506_FIELDS = 21, THRU_DIAL_506_FIELDS = 10, PASSWORD_CHECK_506_FIELDS = 26 };

}  // namespace earlier
