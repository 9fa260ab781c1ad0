// The field tables held in this library, one per line of fields, shared by
// the types listed above each. Slot fields (entries and exits) take the
// 18-byte slots in table order, check boxes the words from 0 and radio groups
// the words from 474 (types 1 and 2: slots from 4, the radio group at word
// 2); the offsets are written out so that the few fields that lie elsewhere
// read as they are.
#include "catalogue/fieldtab.h"

#include <qvedit/fieldrow.h>

#include "model/page.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;

// The complement covers each of the 64 mask bits, so a type nobody listed as refused is accepted,
// including one given a number later. A new type that must not be assigned, cleared, read or used
// as a key therefore has to be added to the refused list of each field that calls this, since the
// lists are written out per field.
constexpr uint64_t AllTypesBut(uint64_t refused)
{
    // The mask has to stay 64 bits wide: fields here name types 34 to 43, which a 32-bit
    // complement could not express. With two refused bits, as in 0x3, the result is
    // 0xFFFFFFFFFFFFFFFC, which accepts everything else.
    return ~refused;
}

// Slot fields hold a reference accepting the types of the mask; ScalarType
// 3 for a reference-only field, since only constants read it.
constexpr Field Slot(const char* name, int offset, uint64_t types)
{
    // Entries and exits are both built here, so an exit takes the same 18 bytes as an entry and
    // the two can alternate in a table. The mask is the only thing that varies between slots at
    // this stage. Constants, ranges, sizes and blank values are added by the calls chained on in
    // the tables, so a field with no OrConstant call keeps the reference-only setup. The offset is
    // stored as given: nothing checks that it follows the previous slot, so inserting a field
    // means moving the later ones by 18 by hand.
    return Field(name, 3, 2, 3, offset).Accepts(types);
}

// Exits hold a reference to a block, which may name one not made yet.
constexpr Field Exit(const char* name, int offset, const char* label, int flags)
{
    // The calls run left to right, and a table entry's own calls run after all of these. NewNameOk
    // is therefore already in force when an entry adds NoNewNames, as the call field of type 103
    // does to undo it. The label is what tells two exits of one block apart, so it must be
    // different for each exit within a table; the same label may recur in other tables. The flags
    // are handed on unchanged, and the tables here pass 0, 1, 6, 16 or 24.
    return Slot(name, offset, Type(34)).NewNameOk().Exit(label).Flags(flags);
}

// Fields that take voice sentences carry 1 in NumRadioInArray.
constexpr Field Ref(const char* name, int offset, uint64_t types)
{
    // A name that does not exist yet is allowed for every entry, whatever its types, before the
    // voice sentence test is made. Block references that are not exits, such as those of type 143,
    // also come through here with Type(34); they get no label or exit flags, which is the
    // difference between them and a field made by Exit.
    Field f = Slot(name, offset, types).NewNameOk();
    // The test is on the mask, not on the field's name, so one shared bit is enough. A field with
    // Type(35) leaves a non-zero result and gets Choices(1), while Type(6) | Type(20) has no bit
    // in common with it and f goes back unchanged. Radio uses the same Choices call for its number
    // of buttons, so a 1 set here does not mean a radio group with one button; the two kinds are
    // told apart by the first number given to Field.
    return (types & Type(35)) != 0 ? f.Choices(1) : f;
}

// The offset is a byte offset that moves in steps of two, one word per box: the five boxes of type
// 130 lie at 0, 2, 4, 6 and 8. Where the slots begin at 24 there is room for twelve words, the
// last at 22; a box at 24 would overlap the first slot. Types 1 and 2 start their slots at 4 and
// so have only the words at 0 and 2 ahead of them.
constexpr Field CheckBox(const char* name, int offset)
{
    // Check boxes and radio groups share the second and third numbers and differ in the first, 1
    // here and 2 in Radio, so that number must not be changed on its own. No type mask is set,
    // because the word holds the value itself and not a reference.
    return Field(name, 1, 1, 2, offset).Base(1);
}

// The count and the list of names describe the same buttons and have to be changed together. In
// the tables here the number of names between the bars equals the size of the count without its
// sign: -8 goes with the eight names from Black to Dim White, -4 with the four lock kinds, and 4
// with None to User Function. Nothing in this helper compares the two, so a name added without a
// new count is not caught here.
constexpr Field Radio(const char* name, int offset, int choices, const char* choiceNames)
{
    // The sign of the count is passed through as it stands, so -16 and 16 are different settings
    // and the minus must be kept when a list is edited. No default is set here; every radio entry
    // in the tables adds its own, as text and not as a number. Base(1) is only the starting point:
    // the Verification group of type 2 calls Base(0) afterwards, and that call runs later than
    // this one.
    return Field(name, 2, 1, 2, offset).Base(1).Choices(choices).Names(choiceNames);
}

// Each table in this file must close with this row. ModelFieldTable hands out a bare pointer with
// no length, so whoever walks the rows has nothing but this one to stop at, and a table without it
// would be read past its end. Nothing may be placed after it either, since a walk that stops here
// would not reach those rows.
constexpr VerifyField EndOfFields()
{
    // The braces value-initialise the row, so it has none of the name, offset or mask that the
    // helpers above give to a real field. It is built as a VerifyField directly and not through
    // Field, because there is nothing to chain onto it.
    return VerifyField{};
}

// clang-format off
// 1 VMessage
constexpr VerifyField s_t1[] = {
    Ref("Main Voice Sentence", 4, Type(35)),
    Ref("Message Parameters", 22, Type(13)),
    Exit("Goto on End of Message", 40, "End of File", 0),
    Exit("Goto on User Terminates", 58, "User Terminates", 0),
    EndOfFields(),
};

// 2 bVEntry
constexpr VerifyField s_t2[] = {
    Ref("Number Of Digits", 4, Types(1, 5)).OrConstant(2).InRange(1, 33),
    Radio("Verification", 2, 4, "None|Range|Database|User Function").Base(0).Default("1"),
    Ref("Verify Range Min Val", 22, Types(1, 5)).OrConstant(3).InRange(0, 2764472319).MayBeBlank(),
    Ref("Verify Range Max Val", 40, Types(1, 5)).OrConstant(3).InRange(0, 2764472319).MayBeBlank(),
    Ref("Digits Entered (String)", 58, Type(6) | Type(20)).Size(16),
    Ref("Digits Entered (Number)", 76, Types(1, 5)).MayBeBlank(),
    Ref("Entry Parameters", 94, Type(14)),
    Ref("Main Voice Sentence", 112, Type(35)),
    Ref("No Answer Voice Sentence", 130, Type(35)).MayBeBlank(),
    Ref("Last No Answer Voice Sentence", 148, Type(35)).MayBeBlank(),
    Ref("Wrong Answer Voice Sentence", 166, Type(35)).MayBeBlank(),
    Ref("Last Wrong Answer Voice Sentence", 184, Type(35)).MayBeBlank(),
    Exit("Goto on Valid Digs", 202, "Valid", 0),
    Exit("Goto on Wrong Answer", 220, "Wrong Answer", 1),
    Exit("Goto on Abort", 238, "Abort", 0),
    Exit("Goto on No Ans", 256, "No Answer", 1),
    Ref("Verify DB", 274, Type(7)).MayBeBlank(),
    Ref("Verify User PBs", 292, Type(34)).MayBeBlank(),
    EndOfFields(),
};

// 3 bVRecord
constexpr VerifyField s_t3[] = {
    Ref("Max Record Length (Sec)", 24, Types(1, 5)).OrConstant(2).InRange(0, 2147483647),
    Ref("Record Parameters", 42, Type(15)),
    Ref("Message Parameters", 60, Type(13)),
    Ref("Msg Voice Sentence", 78, Type(35)).MayBeBlank(),
    Ref("Voice Sent Continue", 96, Type(35)).MayBeBlank(),
    Ref("File Parameters", 114, Type(36)),
    Ref("File Name", 132, Type(6)).OrConstant(6).Size(48),
    Exit("Goto On Silence", 150, "Silence", 0),
    Exit("Goto On Finished", 168, "Finished Rec", 0),
    Exit("Goto On Max Len", 186, "Max Rec Len", 0),
    Ref("Menu Parameters", 204, Type(12)),
    Ref("Menu Voice Sent", 222, Type(35)),
    Ref("Menu VS (Max Len)", 240, Type(35)).MayBeBlank(),
    Ref("No Answer Voice Sent", 258, Type(35)).MayBeBlank(),
    Ref("Last No Answer Voice Sent", 276, Type(35)).MayBeBlank(),
    Ref("Wrong Answer Voice Sent", 294, Type(35)).MayBeBlank(),
    Ref("Last Wrong Answer Voice Sent", 312, Type(35)).MayBeBlank(),
    Exit("Max No Answer", 330, "No Answer", 1),
    Exit("Max Wrong Answer", 348, "Wrong Answer", 1),
    Exit("Max Menu Answered", 366, "Max Menu Answer", 1),
    Exit("Hangup", 384, "Hangup", 0),
    CheckBox("Add to End of File", 0),
    CheckBox("Menu Supervision", 2),
    EndOfFields(),
};

// 4 VFile
constexpr VerifyField s_t4[] = {
    Ref("File Parameters", 24, Type(36)),
    Ref("File Name", 42, Type(6)).OrConstant(6).Size(48),
    Ref("File Offset (In and Out)", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Exit("Goto on User Terminates", 78, "User Terminates", 0),
    Exit("Goto on End of File", 96, "End of File", 0),
    EndOfFields(),
};

// 5 TOffHook
constexpr VerifyField s_t5[] = {
    Exit("Goto", 24, "Goto", 16),
    EndOfFields(),
};

// 6 TOnHook
constexpr VerifyField s_t6[] = {
    Exit("Goto", 24, "Goto", 16),
    EndOfFields(),
};

// 8 KKbdGetString
constexpr VerifyField s_t8[] = {
    Ref("Destination String", 24, Type(6) | Type(20)),
    Ref("Screen Region (0 - 49)", 42, Types(1, 5)).OrConstant(3).InRange(0, 49),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 9 KKbdGetChar
constexpr VerifyField s_t9[] = {
    Ref("Character Variable", 24, Type(1)),
    Ref("Screen Region (0 - 49)", 42, Types(1, 5)).OrConstant(3).InRange(0, 49),
    Exit("Goto On Got Char", 60, "Got Char", 16),
    Exit("Goto On No Char", 78, "No Char", 6),
    CheckBox("Don't Wait for Key", 0),
    CheckBox("Echo Key", 2),
    EndOfFields(),
};

// 10 bMMBGetNxtName
constexpr VerifyField s_t10[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 15 OLogClear
constexpr VerifyField s_t15[] = {
    Ref("Program ID", 24, Type(6)).OrConstant(6).Size(32),
    Ref("PowerBlock Name", 42, Type(6)).OrConstant(6).Size(32),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 16 UClearVariable
constexpr VerifyField s_t16[] = {
    Ref("Variable", 24, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure().WholeArray(),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 18 OLogGetEq
constexpr VerifyField s_t18[] = {
    Ref("Program ID", 24, Type(6)).OrConstant(6).Size(32),
    Ref("PowerBlock Name", 42, Type(6)).OrConstant(6).Size(32),
    Ref("LogFile Structure", 60, Type(38)),
    Exit("Goto if Found", 78, "Found", 16),
    Exit("Goto if Not Found", 96, "Not Found", 6),
    EndOfFields(),
};

// 19 WKillScrnRegion
constexpr VerifyField s_t19[] = {
    Ref("Screen Region (0 - 49)", 24, Types(1, 5)).OrConstant(3).InRange(0, 49),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 20 VMail
constexpr VerifyField s_t20[] = {
    Ref("Mail Parameters", 24, Type(37)),
    Ref("Database Info Variable", 42, Type(7)),
    Ref("Mail Offset (In and Out)", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Mail Segment (In and Out)", 78, Types(1, 5)).OrConstant(2).InRange(0, 2147483647),
    Exit("Goto on User Terminates", 96, "User Terminates", 0),
    Exit("Goto on End of Mail", 114, "End of File", 0),
    EndOfFields(),
};

// 21 bVMultiMail
constexpr VerifyField s_t21[] = {
    Ref("Mail Queue (-1=all)", 24, Types(1, 5)).OrConstant(3).InRange(-1, 2147483647),
    Ref("Mail Owner", 42, Type(6)).OrConstant(6).Size(16),
    Ref("MultiMail Parameters", 60, Type(16)),
    Ref("DB Info Variable", 78, Type(7)),
    Ref("Mail Parameters", 96, Type(37)),
    Ref("Msg Intro Voice Sent", 114, Type(35)).MayBeBlank(),
    Ref("Msg Intro Parms", 132, Type(13)),
    Exit("Call Before Msg Intro", 150, "Before Intro", 1),
    Exit("Call on User Def Key1", 168, "User1", 1),
    // The second key's exit is labelled "User2": equal labels would make the two exits indistinguishable.
    Exit("Call on User Def Key2", 186, "User2", 1),
    Ref("Voice Sent After Delete", 204, Type(35)).MayBeBlank(),
    Ref("Menu Parameters", 222, Type(12)),
    Ref("Menu Voice Sent", 240, Type(35)),
    Ref("No Answer Voice Sent", 258, Type(35)).MayBeBlank(),
    Ref("Last No Answer Voice Sent", 276, Type(35)).MayBeBlank(),
    Ref("Wrong Answer Voice Sent", 294, Type(35)).MayBeBlank(),
    Ref("Last Wrong Ans Voice Sent", 312, Type(35)).MayBeBlank(),
    Exit("End of Queue", 330, "End of Q", 0),
    Exit("Max Wrong Answer", 348, "Wrong Answer", 1),
    Exit("Max No Answer", 366, "No Answer", 1),
    Exit("User Exit", 384, "User Exit", 0),
    EndOfFields(),
};

// 23 FUniqueFile
constexpr VerifyField s_t23[] = {
    Ref("Directory", 24, Type(6)).OrConstant(6).Size(48).MayBeBlank(),
    Ref("Returned File Variable", 42, Type(6)).Size(256),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 24 WClearScrnRegion
constexpr VerifyField s_t24[] = {
    Ref("Screen Region (0 - 49)", 24, Types(1, 5)).OrConstant(3).InRange(0, 49),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 25 WClearScreen, 155 XFaxPutBackReq
constexpr VerifyField s_t25[] = {
    Exit("Goto", 24, "Goto", 16),
    EndOfFields(),
};

// 26 PCompare
constexpr VerifyField s_t26[] = {
    Ref("Compare", 24, Types(1, 6) | Type(19) | Type(20)).Size(256),
    Ref("With", 42, Types(1, 6) | Type(19) | Type(20)).OrConstant(6).Size(256),
    Exit("Goto if Greater", 60, "1 > 2", 0),
    Exit("Goto if Less", 78, "1 < 2", 0),
    Exit("Goto if Equal", 96, "1 = 2", 16),
    EndOfFields(),
};

// 27 PAssign
constexpr VerifyField s_t27[] = {
    Ref("Assign to", 24, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).Size(256),
    Ref("The Value of", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).OrConstant(6).Size(256),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 28 OLogGetFirst
constexpr VerifyField s_t28[] = {
    Ref("Program ID", 24, Type(6)).OrConstant(6).Size(32),
    Ref("LogFile Structure", 42, Type(38)),
    Exit("Goto if Found", 60, "Found", 16),
    Exit("Goto if Not Found", 78, "Not Found", 6),
    EndOfFields(),
};

// 29 OLogGetNext
constexpr VerifyField s_t29[] = {
    Ref("LogFile Structure", 24, Type(38)),
    Exit("Goto if Found", 42, "Found", 16),
    Exit("Goto if Not Found", 60, "Not Found", 6),
    EndOfFields(),
};

// 30 FFileRead
constexpr VerifyField s_t30[] = {
    Ref("File Handle Variable", 24, Type(22)),
    Ref("Destination for Read Info", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure().WholeArray(),
    Ref("Number of Bytes to Read", 60, Types(1, 5)).OrConstant(2),
    Ref("Number of Bytes Read", 78, Types(1, 5)),
    Exit("Goto", 96, "Goto", 24),
    Exit("Goto on End of File", 114, "End of File", 24),
    EndOfFields(),
};

// 31 FFileWrite
constexpr VerifyField s_t31[] = {
    Ref("File Handle Variable", 24, Type(22)),
    Ref("Data to Write", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure().WholeArray(),
    Ref("Number of Bytes to Write", 60, Types(1, 5)).OrConstant(2),
    Ref("Number of Bytes Written", 78, Types(1, 5)),
    Exit("Goto", 96, "Goto", 16),
    EndOfFields(),
};

// 32 SStringAdd
constexpr VerifyField s_t32[] = {
    Ref("Destination String", 24, Type(6) | Type(20)),
    Ref("Source String", 42, Type(6) | Type(20)).OrConstant(6).Size(256),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 33 WWriteScrnRegion
constexpr VerifyField s_t33[] = {
    Ref("Screen Region (0 - 49)", 24, Types(1, 5)).OrConstant(3).InRange(0, 49).MayBeBlank(),
    Ref("Text", 42, Type(6) | Type(20)).OrConstant(6).Size(256),
    Exit("Goto", 60, "Goto", 16),
    CheckBox("Add Carriage Return", 0),
    EndOfFields(),
};

// 34 bMMailCount
constexpr VerifyField s_t34[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Mail Queue Number (-1 for all)", 60, Types(1, 5)).OrConstant(3).InRange(-1, 2147483647),
    Ref("Returned Number of Messages", 78, Types(1, 5)),
    Exit("Goto", 96, "Goto", 0),
    EndOfFields(),
};

// 35 bMMailCountOwnr
constexpr VerifyField s_t35[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Returned Number of Messages", 60, Types(1, 5)),
    Exit("Goto", 78, "Goto", 0),
    EndOfFields(),
};

// 36 bMMailGetFirst, 37 bMMailGetLast, 40 bMMailGetRandom
constexpr VerifyField s_t36[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Mail Queue Number (-1 for all)", 60, Types(1, 5)).OrConstant(3).InRange(-1, 2147483647),
    Exit("Goto if Found", 78, "Found", 0),
    Exit("Goto if Not Found", 96, "Not Found", 0),
    EndOfFields(),
};

// 38 bMMailGetNext, 39 bMMailGetPrev, 42 bMMailGetNxtAftr, 52 bMMBGetNxtRnge, 53 bMMBGetPrvRnge, 59 bMMBGetPrevTime, 60 bMMBGetNextTime, 69 bMDLGetNxt, 71 bMDLGetNxtMember, 73 bMDLGetNextWith, 78 DDBGetFirst, 79 DDBGetNext, 80 DDBGetLast, 81 DDBGetPrev, 82 DDBGetEqual, 90 DDBGetGreater, 91 DDBGetLess, 92 DDBGetGreaterEq, 93 DDBGetLessEq, 96 bMMailGetPrevBef
constexpr VerifyField s_t38[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Exit("Goto if Found", 42, "Found", 0),
    Exit("Goto if Not Found", 60, "Not Found", 0),
    EndOfFields(),
};

// 41 bMMailGetFstAftr, 95 bMMailGetLstBef
constexpr VerifyField s_t41[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Mail Queue Number (-1 for all)", 60, Types(1, 5)).OrConstant(3).InRange(-1, 2147483647),
    Ref("Time", 78, Type(19) | Type(20)).OrConstant(19),
    Exit("Goto if Found", 96, "Found", 0),
    Exit("Goto if Not Found", 114, "Not Found", 0),
    EndOfFields(),
};

// 43 bMMailDelete, 67 bMMBDelete, 76 bMDLDelete, 83 DDBUpdate, 84 DDBInsert, 85 DDBDelete, 88 DDBUnlock, 89 DDBClose
constexpr VerifyField s_t43[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Exit("Goto", 42, "Goto", 0),
    EndOfFields(),
};

// 44 bMMailCopy
constexpr VerifyField s_t44[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Mail Queue Number", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Exit("Goto", 78, "Goto", 0),
    EndOfFields(),
};

// 45 bMMailForward
constexpr VerifyField s_t45[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail File Name", 42, Type(6)).OrConstant(6).Size(48),
    Ref("Mail Owner ID", 60, Type(6)).OrConstant(6).Size(16),
    Ref("Mail Attribute", 78, Types(1, 5)).OrConstant(3),
    Ref("Mail Queue Number", 96, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Mail Creator ID", 114, Type(6)).OrConstant(6).Size(16),
    Ref("Creator File Name", 132, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 150, "Goto", 0),
    EndOfFields(),
};

// 46 bMMailAdd
constexpr VerifyField s_t46[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail File Name", 42, Type(6)).OrConstant(6).Size(48),
    Ref("Mail Owner ID", 60, Type(6)).OrConstant(6).Size(16),
    Ref("Mail Attribute", 78, Types(1, 5)).OrConstant(3),
    Ref("Mail Queue Number", 96, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Mail Creator ID", 114, Type(6)).OrConstant(6).Size(16),
    Ref("Creator File Name", 132, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 150, "Goto", 0),
    EndOfFields(),
};

// 47 FFileReadLine
constexpr VerifyField s_t47[] = {
    Ref("File Handle Variable", 24, Type(22)),
    Ref("Dest String for Read", 42, Type(6) | Type(20)).WholeArray(),
    Exit("Goto", 60, "Goto", 24),
    Exit("Goto on End of File", 78, "End of File", 24),
    EndOfFields(),
};

// 48 bMMailUpdate
constexpr VerifyField s_t48[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mail File Name (Optional)", 42, Type(6)).OrConstant(6).Size(48).MayBeBlank(),
    Ref("Mail Owner ID (Optional)", 60, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Mail Attribute (Optional)", 78, Types(1, 5)).OrConstant(3).MayBeBlank(),
    Ref("Mail Queue Number (Optional)", 96, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Mail Creator ID (Optional)", 114, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Creator File Name (Optional)", 132, Type(6)).OrConstant(6).Size(48).MayBeBlank(),
    Exit("Goto", 150, "Goto", 0),
    EndOfFields(),
};

// 49 bMMBGetFstRnge, 50 bMMBGetLstRnge, 51 bMMBGetRndRnge
constexpr VerifyField s_t49[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mailbox State Minimum", 42, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category1 Minimum", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category2 Minimum", 78, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category3 Minimum", 96, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category4 Minimum", 114, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Owner ID Minimum", 132, Type(6)).OrConstant(6).Size(16),
    Ref("Mailbox State Maximum", 150, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category1 Maximum", 168, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category2 Maximum", 186, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category3 Maximum", 204, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category4 Maximum", 222, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Owner ID Maximum", 240, Type(6)).OrConstant(6).Size(16),
    Exit("Goto if Found", 258, "Found", 0),
    Exit("Goto if Not Found", 276, "Not Found", 0),
    EndOfFields(),
};

// 54 bMMBGetID
constexpr VerifyField s_t54[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("MB Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 55 bMMBGetXten
constexpr VerifyField s_t55[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("MB Extension", 42, Type(6)).OrConstant(6).Size(16),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 56 bMMBGetFstName
constexpr VerifyField s_t56[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mailbox Name", 42, Type(6)).OrConstant(6).Size(16),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 57 bMMBGetAfter, 58 bMMBGetBefore
constexpr VerifyField s_t57[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Time", 42, Type(19)).OrConstant(19),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 61 bMMBGetFstNames
constexpr VerifyField s_t61[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Mailbox Name", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Number of Names Returned", 60, Types(1, 5)),
    Ref("Name Buffer Returned", 78, Type(32)),
    Exit("Goto if Found", 96, "Found", 0),
    Exit("Goto if Not Found", 114, "Not Found", 0),
    EndOfFields(),
};

// 62 bMMBGetNxtNames
constexpr VerifyField s_t62[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Number of Names Returned", 42, Types(1, 5)),
    Ref("Name Buffer Returned", 60, Type(32)),
    Exit("Goto if Found", 78, "Found", 0),
    Exit("Goto if Not Found", 96, "Not Found", 0),
    EndOfFields(),
};

// 63 bMPINGet
constexpr VerifyField s_t63[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Returned PIN", 42, Type(6)).Size(16),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 64 bMPINFree
constexpr VerifyField s_t64[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("PIN", 42, Type(6)).OrConstant(6).Size(16),
    Exit("Goto", 60, "Goto", 0),
    EndOfFields(),
};

// 65 bMMBAdd
constexpr VerifyField s_t65[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("MB Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Mailbox State", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category1", 78, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category2", 96, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category3", 114, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Category4", 132, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Time Expired", 150, Type(19)).OrConstant(19),
    Ref("Password", 168, Type(6)).OrConstant(6).Size(16),
    Ref("Greeting File", 186, Type(6)).OrConstant(6).Size(48),
    Ref("Extension", 204, Type(6)).OrConstant(6).Size(16),
    Ref("Name Key", 222, Type(6)).OrConstant(6).Size(16),
    Ref("Name in Text", 240, Type(6)).OrConstant(6).Size(32),
    Ref("Name File", 258, Type(6)).OrConstant(6).Size(48),
    Ref("Privileges", 276, Types(1, 5)).OrConstant(3),
    Ref("Num Msgs Allowed", 294, Types(1, 5)).OrConstant(3),
    Ref("Forward Phone Xten", 312, Type(6)).OrConstant(6).Size(16),
    Ref("Forward MB ID", 330, Type(6)).OrConstant(6).Size(16),
    Ref("Days to Expire New Mail", 348, Types(1, 5)).OrConstant(3),
    Ref("Days to Expire Old Mail", 366, Types(1, 5)).OrConstant(3),
    Exit("Goto", 384, "Goto", 0),
    EndOfFields(),
};

// 66 bMMBUpdate
constexpr VerifyField s_t66[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("MB Owner ID (Optional)", 42, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Mailbox State (Optional)", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Category1 (Optional)", 78, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Category2 (Optional)", 96, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Category3 (Optional)", 114, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Category4 (Optional)", 132, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Time Expired (Optional)", 150, Type(19)).OrConstant(19).MayBeBlank(),
    Ref("Password (Optional)", 168, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Greeting File (Optional)", 186, Type(6)).OrConstant(6).Size(48).MayBeBlank(),
    Ref("Extension (Optional)", 204, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Name Key (Optional)", 222, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Name in Text (Optional)", 240, Type(6)).OrConstant(6).Size(32).MayBeBlank(),
    Ref("Name File (Optional)", 258, Type(6)).OrConstant(6).Size(48).MayBeBlank(),
    Ref("Privileges (Optional)", 276, Types(1, 5)).OrConstant(3).MayBeBlank(),
    Ref("Num Msgs Allowed (Optional)", 294, Types(1, 5)).OrConstant(3).MayBeBlank(),
    Ref("Forward Xten (Optional)", 312, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Forward MB ID (Optional)", 330, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("Days to Expire New (Opt)", 348, Types(1, 5)).OrConstant(3).MayBeBlank(),
    Ref("Days to Expire Old (Opt)", 366, Types(1, 5)).OrConstant(3).MayBeBlank(),
    Exit("Goto", 384, "Goto", 0),
    EndOfFields(),
};

// 68 bMDLGetFst
constexpr VerifyField s_t68[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("MB Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 70 bMDLGetFstMember
constexpr VerifyField s_t70[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("MB Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("Distribution List Number", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Exit("Goto if Found", 78, "Found", 0),
    Exit("Goto if Not Found", 96, "Not Found", 0),
    EndOfFields(),
};

// 72 bMDLGetFstWith
constexpr VerifyField s_t72[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("DL Member", 42, Type(6)).OrConstant(6).Size(16),
    Exit("Goto if Found", 60, "Found", 0),
    Exit("Goto if Not Found", 78, "Not Found", 0),
    EndOfFields(),
};

// 74 bMDLUpdate
constexpr VerifyField s_t74[] = {
    Ref("Database Info Var", 24, Type(7)),
    Ref("MB Owner ID (Optional)", 42, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Ref("DL Number (Optional)", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647).MayBeBlank(),
    Ref("Member ID (Optional)", 78, Type(6)).OrConstant(6).Size(16).MayBeBlank(),
    Exit("Goto", 96, "Goto", 0),
    EndOfFields(),
};

// 75 bMDLAdd
constexpr VerifyField s_t75[] = {
    Ref("Database Info Var", 24, Type(7)),
    Ref("MB Owner ID", 42, Type(6)).OrConstant(6).Size(16),
    Ref("DL Number", 60, Types(1, 5)).OrConstant(3).InRange(0, 2147483647),
    Ref("Member ID", 78, Type(6)).OrConstant(6).Size(16),
    Exit("Goto", 96, "Goto", 0),
    EndOfFields(),
};

// 77 DDBOpen
constexpr VerifyField s_t77[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for DB Record", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure().WholeArray(),
    Ref("Variable for Key Info", 60, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure().WholeArray(),
    Ref("Key Number", 78, Types(1, 5)).OrConstant(2).InRange(0, 2147483647),
    Ref("Database File", 96, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 114, "Goto", 0),
    EndOfFields(),
};

// 86 DDBSwitchKeys, 94 DDBNewKey
constexpr VerifyField s_t86[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for Key", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure(),
    Ref("Key Number", 60, Types(1, 5)).OrConstant(2).InRange(0, 2147483647),
    Exit("Goto", 78, "Goto", 0),
    EndOfFields(),
};

// 87 DDBLock
constexpr VerifyField s_t87[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Exit("Goto if Lock Succeeds", 42, "Lock", 0),
    Exit("Goto if Lock Fails", 60, "No Lock", 0),
    Radio("Database Lock Type", 474, -4, "Wait - Single Record Lock|No Wait - Single Record Lock|Wait - Multi Record Lock|No Wait - Multi Record Lock").Default("1"),
    EndOfFields(),
};

// 97 bMMailOpen
constexpr VerifyField s_t97[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for Mail Record", 42, Type(8)),
    Ref("Variable for Mail Key", 60, Type(6) | Type(20)),
    Ref("Database File", 78, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 96, "Goto", 0),
    EndOfFields(),
};

// 98 bMDLOpen
constexpr VerifyField s_t98[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for DL Record", 42, Type(29)),
    Ref("Variable for DL Key", 60, Type(6) | Type(20)),
    Ref("Key Number", 78, Types(1, 5)).OrConstant(2).InRange(0, 1),
    Ref("Database File", 96, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 114, "Goto", 0),
    EndOfFields(),
};

// 99 bMMBOpen
constexpr VerifyField s_t99[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for Mailbox Record", 42, Type(21)),
    Ref("Variable for Mailbox Key", 60, Type(6) | Type(20)),
    Ref("Key Number", 78, Types(1, 5)).OrConstant(2).InRange(0, 4),
    Ref("Database File", 96, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 114, "Goto", 0),
    EndOfFields(),
};

// 101 FFileWriteLine
constexpr VerifyField s_t101[] = {
    Ref("File Handle Variable", 24, Type(22)),
    Ref("String to Write", 42, Type(6) | Type(20)).OrConstant(6).Size(256).WholeArray(),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 103 bPCallPB
constexpr VerifyField s_t103[] = {
    Exit("PowerBlock To Call", 24, "Call", 1).NoNewNames(),
    Exit("Goto Upon Return", 42, "Goto", 0),
    EndOfFields(),
};

// 104 bPReturn
constexpr VerifyField s_t104[] = {
    Ref("Value to Return (Optional)", 24, Types(1, 5)).OrConstant(5).MayBeBlank(),
    EndOfFields(),
};

// 105 SSubString
constexpr VerifyField s_t105[] = {
    Ref("Destination String", 24, Type(6) | Type(20)),
    Ref("Source String", 42, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("String Index", 60, Types(1, 5)).OrConstant(2).InRange(1, 2147483647),
    Ref("String Length", 78, Types(1, 5)).OrConstant(2).InRange(0, 2147483647),
    Exit("Goto", 96, "Goto", 16),
    EndOfFields(),
};

// 106 SStringLen
constexpr VerifyField s_t106[] = {
    Ref("String", 24, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("Returned String Length", 42, Types(1, 5)),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 107 SStringUpper, 108 SStringLower
constexpr VerifyField s_t107[] = {
    Ref("String", 24, Type(6)).Size(256),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 109 SStringFind
constexpr VerifyField s_t109[] = {
    Ref("String to Search For", 24, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("String to Search In", 42, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("Returned String Index", 60, Types(1, 5)),
    Exit("Goto if Found", 78, "Found", 16),
    Exit("Goto if Not Found", 96, "Not Found", 6),
    EndOfFields(),
};

// 110 SStringReplace
constexpr VerifyField s_t110[] = {
    Ref("String Info to Replace", 24, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("String Info to Insert", 42, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("String to Replace In", 60, Type(6) | Type(20)).Size(256),
    Exit("Goto if Correct", 78, "Correct", 16),
    Exit("Goto if Not Found", 96, "Not Found", 6),
    EndOfFields(),
};

// 111 SStringInsert
constexpr VerifyField s_t111[] = {
    Ref("String Info to Insert", 24, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("Insert at String Index", 42, Types(1, 5)).OrConstant(2).Size(256),
    Ref("String to Insert Into", 60, Type(6) | Type(20)),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 112 SStringNumComp
constexpr VerifyField s_t112[] = {
    Ref("First String", 24, Type(6) | Type(20)).OrConstant(6).Size(256),
    Ref("Second String", 42, Type(6) | Type(20)).OrConstant(6).Size(256),
    Exit("Goto if First > Second", 60, "1 > 2", 0),
    Exit("Goto if First < Second", 78, "1 < 2", 0),
    Exit("Goto if First = Second", 96, "1 = 2", 16),
    Exit("Goto if Invalid Input", 114, "Invalid", 6),
    EndOfFields(),
};

// 113 UGetDateNum
constexpr VerifyField s_t113[] = {
    Ref("Returned DateNumber Variable", 24, Type(19)),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 114 UGetDateStr
constexpr VerifyField s_t114[] = {
    Ref("Returned DateString Variable", 24, Type(20)),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 115 UDateNumToStr
constexpr VerifyField s_t115[] = {
    Ref("Destination DateString", 24, Type(20)),
    Ref("Source DateNumber", 42, Type(3) | Type(5) | Type(19)).OrConstant(3),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 116 UDateStrToNum
constexpr VerifyField s_t116[] = {
    Ref("Destination DateNumber", 24, Type(3) | Type(5) | Type(19)),
    Ref("Source DateString", 42, Type(20)).OrConstant(20).Size(15),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 117 QVGAM_FILE_DELFILE
constexpr VerifyField s_t117[] = {
    Ref("Pathname", 24, Type(6)).OrConstant(6).Size(128),
    Exit("Successful", 42, "Completed", 16),
    Exit("File In Use", 60, "In Use", 6),
    EndOfFields(),
};

// 118 FFileCopy
constexpr VerifyField s_t118[] = {
    Ref("Dest File for Copy", 24, Type(6)).OrConstant(6).Size(256),
    Ref("Source File for Copy", 42, Type(6)).OrConstant(6).Size(256),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 119 QVGAM_FILE_FILEEXISTS
constexpr VerifyField s_t119[] = {
    Ref("Pathname", 24, Type(6)).OrConstant(6).Size(128),
    Exit("File Exists", 42, "Completed", 16),
    Exit("File Not Found", 60, "Failed", 6),
    EndOfFields(),
};

// 120 OStatsGetProg
constexpr VerifyField s_t120[] = {
    Ref("Program ID", 24, Type(6)).OrConstant(6).Size(32),
    Ref("First Day", 42, Types(1, 5)).OrConstant(2).InRange(1, 31),
    Ref("Last Day", 60, Types(1, 5)).OrConstant(2).InRange(1, 31),
    Ref("First Hour", 78, Types(1, 5)).OrConstant(2).InRange(0, 23),
    Ref("Last Hour", 96, Types(1, 5)).OrConstant(2).InRange(0, 23),
    Ref("Month", 114, Types(1, 5)).OrConstant(2).InRange(1, 12),
    Ref("ApStats Variable", 132, Type(18)),
    Exit("Goto", 150, "Goto", 16),
    EndOfFields(),
};

// 122 PRunProgram
constexpr VerifyField s_t122[] = {
    Ref("Program to Run", 24, Type(6)).OrConstant(6).Size(256),
    Exit("Goto on Prog Return", 42, "Goto", 16),
    EndOfFields(),
};

// 123 VBeep
constexpr VerifyField s_t123[] = {
    Ref("Tone Frequency (Hz)", 24, Types(1, 5)).OrConstant(2).InRange(0, 5000),
    Ref("Duration (mSeconds)", 42, Types(1, 5)).OrConstant(2).InRange(1, 2147483647),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 124 VToneClear
constexpr VerifyField s_t124[] = {
    Exit("Goto After Cleared", 24, "Goto", 16),
    EndOfFields(),
};

// 125 VChannelStop
constexpr VerifyField s_t125[] = {
    Ref("Channel Number", 24, Types(1, 5)).OrConstant(2).InRange(1, 64),
    Exit("Goto", 42, "Goto", 16),
    EndOfFields(),
};

// 128 FFileSeek
constexpr VerifyField s_t128[] = {
    Ref("File Handle Variable", 24, Type(22)),
    Ref("Number of Bytes to Seek", 42, Types(1, 5)).OrConstant(3),
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 129 VCallState
constexpr VerifyField s_t129[] = {
    Exit("Goto if Answer", 24, "Answer", 0),
    Exit("Goto if Busy", 42, "Busy", 0),
    Exit("Goto if No Answer", 60, "No Answer", 0),
    Exit("Goto if No Ring", 78, "No Ring", 0),
    Exit("Goto if Intercept Tone", 96, "Intercept Tone", 0),
    Exit("Goto if Call Cancelled", 114, "Cancelled", 0),
    EndOfFields(),
};

// 130 WDefScrnRegion
constexpr VerifyField s_t130[] = {
    Ref("Returned Region Num", 24, Types(1, 5)),
    Ref("Starting Row (0-23)", 42, Types(1, 5)).OrConstant(2).InRange(0, 23),
    Ref("Starting Col (0-79)", 60, Types(1, 5)).OrConstant(2).InRange(0, 79),
    Ref("# of Rows", 78, Types(1, 5)).OrConstant(2).InRange(0, 24),
    Ref("# of Cols", 96, Types(1, 5)).OrConstant(2).InRange(0, 80),
    Exit("Goto", 114, "Goto", 16),
    CheckBox("Left", 0),
    CheckBox("Right", 2),
    CheckBox("Top", 4),
    CheckBox("Bottom", 6),
    CheckBox("Text Blinking", 8),
    Radio("Text Foreground", 474, -16, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White|Grey|Bright Blue|Bright Green|Bright Cyan|Bright Red|Bright Violet|Yellow|White").Default("1"),
    Radio("Text Background", 476, -8, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White").Default("8"),
    Radio("Border Foreground", 478, -16, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White|Grey|Bright Blue|Bright Green|Bright Cyan|Bright Red|Bright Violet|Yellow|White").Default("1"),
    Radio("Border Background", 480, -8, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White").Default("8"),
    EndOfFields(),
};

// 131 WSetScrnRgnAttr
constexpr VerifyField s_t131[] = {
    Ref("Screen Region (0 - 49)", 24, Types(1, 5)).OrConstant(3).InRange(0, 49),
    Exit("Goto", 42, "Goto", 16),
    CheckBox("Text Blinking", 0),
    Radio("Text Foreground", 474, -16, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White|Grey|Bright Blue|Bright Green|Bright Cyan|Bright Red|Bright Violet|Yellow|White").Default("1"),
    Radio("Text Background", 476, -8, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White").Default("8"),
    EndOfFields(),
};

// 132 WWriteScrnAbs
constexpr VerifyField s_t132[] = {
    Ref("Starting Row (0-23)", 24, Types(1, 5)).OrConstant(2).InRange(0, 23),
    Ref("Starting Col (0-79)", 42, Types(1, 5)).OrConstant(2).InRange(0, 79),
    Ref("String to Write", 60, Type(6) | Type(20)).OrConstant(6).Size(256),
    Exit("Goto", 78, "Goto", 16),
    CheckBox("Text Blinking", 0),
    Radio("Text Foreground", 474, -16, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White|Grey|Bright Blue|Bright Green|Bright Cyan|Bright Red|Bright Violet|Yellow|White").Default("1"),
    Radio("Text Background", 476, -8, "Black|Blue|Green|Cyan|Red|Violet|Brown|Dim White").Default("8"),
    EndOfFields(),
};

// 135 VChannelParms
constexpr VerifyField s_t135[] = {
    Ref("DTMF Detect in 1/16 ms", 24, Types(1, 5)).OrConstant(1).MayBeBlank(),
    Ref("DTMF Delay in 1/16 ms", 42, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Silence Delay in 1/16 ms", 60, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Num Answer Rings", 78, Types(1, 5)).OrConstant(1).MayBeBlank(),
    Ref("Call Progress Delay", 96, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("No Signal Timeout", 114, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Loop Current Valid", 132, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Loop Current Wait", 150, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Tone Timeout Length", 168, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Busy Cycles", 186, Types(1, 5)).OrConstant(1).MayBeBlank(),
    Ref("Glitch", 204, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Spike", 222, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Rings Before Answer", 240, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Secs of Silence Allowed", 258, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Loop (-1: Ignore; 1: Abort)", 276, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Record Beep 1/200 sec", 294, Types(1, 5)).OrConstant(2).InRange(-1, 15).MayBeBlank(),
    Ref("DTMF Start", 312, Types(1, 5)).OrConstant(3).MayBeBlank(),
    Ref("DTMF Timeout secs", 330, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("DTMF Sound secs", 348, Types(1, 5)).OrConstant(2).MayBeBlank(),
    Ref("Gain (1-17)", 366, Types(1, 5)).OrConstant(2).InRange(1, 17).MayBeBlank(),
    Ref("Rate (1-9)", 384, Types(1, 5)).OrConstant(2).InRange(1, 9).MayBeBlank(),
    Exit("Goto", 402, "Goto", 0),
    EndOfFields(),
};

// 136 SStringCharIns
constexpr VerifyField s_t136[] = {
    Ref("Char to Insert", 24, Type(1)).OrConstant(1),
    Ref("Insert at String Index", 42, Types(1, 5)).OrConstant(2).Size(256),
    Ref("String to Insert Into", 60, Type(6) | Type(20)),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 137 PAdd
constexpr VerifyField s_t137[] = {
    Ref("Add Number/Date", 24, Types(1, 5) | Type(19) | Type(20)).OrConstant(5),
    Ref("To Number/Date", 42, Types(1, 5) | Type(19) | Type(20)).OrConstant(5),
    Ref("Store Result", 60, Types(1, 5) | Type(19) | Type(20)),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 138 PSubtract
constexpr VerifyField s_t138[] = {
    Ref("Initial Number/Date", 24, Types(1, 5) | Type(19) | Type(20)).OrConstant(5),
    Ref("Minus Number/Date", 42, Types(1, 5) | Type(19) | Type(20)).OrConstant(5),
    Ref("Store Result", 60, Types(1, 5) | Type(19) | Type(20)),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 139 PMultiply
constexpr VerifyField s_t139[] = {
    Ref("Multiply Number", 24, Types(1, 5) | Type(19)).OrConstant(5),
    Ref("By Number", 42, Types(1, 5) | Type(19)).OrConstant(5),
    Ref("Store Resultant Number", 60, Types(1, 5) | Type(19)),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 140 PDivide
constexpr VerifyField s_t140[] = {
    Ref("Divide Number", 24, Types(1, 5) | Type(19)).OrConstant(5),
    Ref("By Number", 42, Types(1, 5) | Type(19)).OrConstant(5),
    Ref("Store Resultant Number", 60, Types(1, 5) | Type(19)),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};

// 141 PIncrementAndCmp
constexpr VerifyField s_t141[] = {
    Ref("Increment Number", 24, Types(1, 5) | Type(19)),
    Ref("Compare With Number", 42, Types(1, 5) | Type(19)).OrConstant(5),
    Exit("Goto if Greater or Equal", 60, "1 >= 2", 16),
    Exit("Goto if Less", 78, "1 < 2", 0),
    EndOfFields(),
};

// 142 Start
constexpr VerifyField s_t142[] = {
    Exit("Goto", 24, "Goto", 16),
    EndOfFields(),
};

// 143 UHandleEvent
constexpr VerifyField s_t143[] = {
    Ref("Handle if From1", 24, Type(34)).MayBeBlank(),
    Ref("Handle if From2", 42, Type(34)).MayBeBlank(),
    Ref("Handle if From3", 60, Type(34)).MayBeBlank(),
    Ref("Handle if From4", 78, Type(34)).MayBeBlank(),
    Ref("Handle if From5", 96, Type(34)).MayBeBlank(),
    Ref("Handle if From6", 114, Type(34)).MayBeBlank(),
    Ref("Handle if From7", 132, Type(34)).MayBeBlank(),
    Ref("Handle if From8", 150, Type(34)).MayBeBlank(),
    Ref("Handle if From9", 168, Type(34)).MayBeBlank(),
    Ref("Handle if From10", 186, Type(34)).MayBeBlank(),
    Exit("Goto if Last PB was Above", 204, "Found Last PB", 0),
    Exit("Goto Otherwise", 222, "Else", 0),
    EndOfFields(),
};

// 144 UEndErrProcess, 246 UBeginErrProcess
constexpr VerifyField s_t144[] = {
    Exit("Goto", 60, "Goto", 16),
    EndOfFields(),
};

// 145 DXBaseOpen
constexpr VerifyField s_t145[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for DB Record", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure(),
    Ref("Variable for Key Info", 60, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure(),
    Ref("Database File", 78, Type(6)).OrConstant(6).Size(48),
    Ref("Index File", 96, Type(6)).OrConstant(6).Size(48),
    Ref("Tag Name", 114, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 132, "Goto", 16),
    EndOfFields(),
};

// 146 DXBaseSwitchTag
constexpr VerifyField s_t146[] = {
    Ref("Database Info Variable", 24, Type(7)),
    Ref("Variable for Key Info", 42, AllTypesBut(Type(0) | Type(7) | Type(22) | Types(33, 35) | Type(40) | Type(41) | Type(43))).AnyStructure(),
    Ref("Tag Name", 60, Type(6)).OrConstant(6).Size(48),
    Exit("Goto", 78, "Goto", 16),
    EndOfFields(),
};
// clang-format on

}  // namespace

// Maps a type number to the first row of its table, or to null when the number has no table here.
// The arrays in this file are constants with static storage, so a pointer to one stays valid for
// the whole run, must not be freed, and is the same on each call. Types that share a table get the
// same pointer, so the type cannot be worked out from it. A new type needs both an array and a
// case: an array without a case still compiles, but its type number falls to the default and the
// table is never found.
const VerifyField* ModelFieldTable(int typeId)
{
    // clang-format off
    switch (typeId) {
    // The slots of this type start at 4 and not 24, so its four fields lie at 4, 22, 40 and 58 and
    // the last one ends at 76. A row copied from a table that starts at 24 needs 20 taken off its
    // offset to land on the matching slot.
    case 1: return s_t1;
    // Seventeen slots run from 4 to 292 with no gap, and the radio group takes the word at 2, just
    // below the first of them. The group is listed second although its offset is the lowest, so
    // the order of rows is not simply the order of offsets. The two verify references at 274 and
    // 292 follow the exits; putting them beside the other entries would mean renumbering the
    // exits, and data laid out with the present offsets would no longer match.
    case 2: return s_t2;
    // Entries and exits alternate in groups over 21 slots, from 24 to 384. The two check boxes
    // come last in the table but use the words at 0 and 2, ahead of the slots. Only some of the
    // voice sentences may be blank: the menu sentence at 222 has no MayBeBlank call, whereas the
    // one for maximum length at 240 has.
    case 3: return s_t3;
    case 4: return s_t4;
    case 5: return s_t5;
    case 6: return s_t6;
    case 8: return s_t8;
    // The exit for no character is there beside the check box at 0 that turns waiting off, and
    // both are always listed, since a table cannot make one row depend on the value of another.
    // The box at 2 is the second word, not a second bit of the first.
    case 9: return s_t9;
    // The slot at 42 has no row here: the variable is at 24 and the exits are at 60 and 78, where
    // plain slot order would give 42 and 60. For that reason the type cannot use s_t38, whose rows
    // otherwise have the same names, labels and flags in the same order. Closing the gap would
    // move both exits by 18 bytes.
    case 10: return s_t10;
    case 15: return s_t15;
    // Both AnyStructure and WholeArray are added to the wide mask, so the variable to clear is not
    // limited to a single plain value. Assignment, type 27, refuses the same types but has neither
    // call and sets a size of 256 instead, so the two masks agree while the fields behave
    // differently.
    case 16: return s_t16;
    case 18: return s_t18;
    case 19: return s_t19;
    case 20: return s_t20;
    // Exits stand among the entries here: the three at 150, 168 and 186 come between the intro
    // parameters at 132 and the delete sentence at 204. This works because an exit and an entry
    // take the same 18 bytes. The last four slots, 330 to 384, are exits again, so code that looks
    // for exits has to go by the kind of row and not by its position.
    case 21: return s_t21;
    // The slot at 60 is left out, so the exit lies at 78 although the second entry is at 42. The
    // directory may be blank or a constant, but the returned name takes neither, because the
    // result needs a variable to go into.
    case 23: return s_t23;
    // The rows are equal to those of s_t19, but the array is separate. A change to the region
    // field or its range of 0 to 49 has to be made in both places if the two types are to stay
    // alike.
    case 24: return s_t24;
    // Type 155, near the end of this switch, returns this same array, so a field added for one
    // appears for the other too. Types 5, 6 and 142 have the same single exit at 24 in arrays of
    // their own and are not affected by an edit here.
    case 25: return s_t25;
    // Only the second operand may be a constant, so a comparison with a fixed value has to put the
    // variable first. Reversing the operands also swaps the meaning of the greater and less exits,
    // whose labels, 1 > 2 and 1 < 2, count the fields in table order.
    case 26: return s_t26;
    // Source and target carry the same refused list, so a type that can be read here can also be
    // written. The two are written out separately and have to be edited together to keep that
    // true. The constant is allowed for the source alone, as a constant cannot receive a value.
    case 27: return s_t27;
    case 28: return s_t28;
    case 29: return s_t29;
    // The requested number of bytes may be a constant, but the number actually read is a result
    // and has to name a variable. End of file has an exit of its own here; the write table, s_t31,
    // has the same four entries at the same offsets and then a single exit.
    case 30: return s_t30;
    case 31: return s_t31;
    case 32: return s_t32;
    case 33: return s_t33;
    case 34: return s_t34;
    case 35: return s_t35;
    // Types 37 and 40 return this array too. The queue number runs from -1 upward here, with -1
    // standing for all queues as the field's name says, while the copy and add tables, s_t44 and
    // s_t46, start the range at 0 because a message has to go to one particular queue.
    case 36: return s_t36;
    case 37: return s_t36;
    // Twenty types share this array, in the mail, mailbox, distribution list and database groups
    // alike. They need only the database variable and the two outcomes. Any row added or renamed
    // here shows up in all twenty, so a type that needs something more should get an array of its
    // own and have its case pointed there.
    case 38: return s_t38;
    case 39: return s_t38;
    case 40: return s_t36;
    // This is s_t36 with a time added at 78, which pushes the exits from 78 and 96 to 96 and 114.
    // Found is therefore at a different offset in the two tables, and code that reads an exit must
    // take the offset from the row and not assume it. Type 95 uses this array as well.
    case 41: return s_t41;
    case 42: return s_t38;
    // Eight types share this array: 43, 67, 76, 83, 84, 85, 88 and 89. It has one way out, so
    // unlike s_t38 it gives a block no exit for an outcome such as a record that was not found.
    case 43: return s_t43;
    case 44: return s_t44;
    // The rows match those of s_t46 one for one, yet each type has its own array. That lets
    // forwarding and adding drift apart on purpose, but a correction meant for both must be made
    // twice.
    case 45: return s_t45;
    case 46: return s_t46;
    case 47: return s_t47;
    // The offsets are those of the add table, s_t46, from 24 to 150, so a given item lies in the
    // same slot in both. What differs is MayBeBlank on the six items between the database variable
    // and the exit; those two ends have no such call. Keep the offsets in step when a field is
    // added to either.
    case 48: return s_t48;
    // The rows form two blocks of six, minimums from 42 to 132 and maximums from 150 to 240. Each
    // maximum lies 108 bytes, or six slots, after its minimum: Category1 is at 60 and 168. A new
    // category needs a row in both blocks, and that moves everything behind it. Each bound is
    // checked on its own range of 0 to 2147483647; no row says that a minimum must be below its
    // maximum. Types 50 and 51 use the array too.
    case 49: return s_t49;
    case 50: return s_t49;
    case 51: return s_t49;
    case 52: return s_t38;
    case 53: return s_t38;
    // Type 68 lists the same four rows in a separate array. The tables for types 55 and 56 also
    // keep these offsets, and differ only in the name of the field at 42.
    case 54: return s_t54;
    case 55: return s_t55;
    case 56: return s_t56;
    case 57: return s_t57;
    case 58: return s_t57;
    case 59: return s_t38;
    case 60: return s_t38;
    case 61: return s_t61;
    case 62: return s_t62;
    case 63: return s_t63;
    case 64: return s_t64;
    // Twenty entries and one exit fill the slots from 24 to 384. Categories and state have a range
    // of 0 to 2147483647, whereas privileges, message count and the two expiry fields take a
    // constant with no range call, so the table sets no explicit bounds for them.
    case 65: return s_t65;
    // Each item lies at the same offset as in s_t65, with MayBeBlank added to all but the database
    // variable and the exit. The names differ in more than the added word in places, such as
    // Forward Phone Xten against Forward Xten, so rows of the two tables should be matched by
    // offset and not by name.
    case 66: return s_t66;
    case 67: return s_t43;
    case 68: return s_t68;
    case 69: return s_t38;
    case 70: return s_t70;
    case 71: return s_t38;
    case 72: return s_t72;
    case 73: return s_t38;
    case 74: return s_t74;
    case 75: return s_t75;
    case 76: return s_t43;
    // The record and key variables accept almost any type, with structures and whole arrays
    // included. The open tables for mail, distribution lists and mailboxes, s_t97 to s_t99, name
    // one record type each instead, so a record of the wrong kind is refused there but not here.
    case 77: return s_t77;
    case 78: return s_t38;
    case 79: return s_t38;
    case 80: return s_t38;
    case 81: return s_t38;
    case 82: return s_t38;
    case 83: return s_t43;
    case 84: return s_t43;
    case 85: return s_t43;
    // The key variable has AnyStructure but not WholeArray, unlike the key field in s_t77,
    // although the refused types are the same. Type 94 shares this array, so an added WholeArray
    // call would change both types.
    case 86: return s_t86;
    // The radio group is a plain word at 474, well beyond the last slot, which ends at 78. The
    // place is fixed: 25 slots of 18 bytes starting at 24 end exactly at 24 + 450 = 474, so the
    // group need not move when slots are added, up to that number.
    case 87: return s_t87;
    case 88: return s_t43;
    case 89: return s_t43;
    case 90: return s_t38;
    case 91: return s_t38;
    case 92: return s_t38;
    case 93: return s_t38;
    case 94: return s_t86;
    case 95: return s_t41;
    case 96: return s_t38;
    case 97: return s_t97;
    // The key number is limited to 0 and 1 here, while s_t99 has the same field at the same offset
    // with a range of 0 to 4. The general open table, s_t77, allows up to 2147483647 at that
    // offset, so the limit belongs to the kind of file and must not be copied between the three.
    case 98: return s_t98;
    case 99: return s_t99;
    case 101: return s_t101;
    // The block to call is built as an exit, so it carries a label and flags like any other way
    // out, but NoNewNames is chained on and the called block has to exist already. The return exit
    // at 42 keeps the usual permission to name one that does not.
    case 103: return s_t103;
    // This is the only array in the file with no exit: the single slot holds an optional value.
    // Code that walks the tables must therefore cope with a block that has entries but no way out.
    case 104: return s_t104;
    case 105: return s_t105;
    case 106: return s_t106;
    case 107: return s_t107;
    case 108: return s_t107;
    case 109: return s_t109;
    case 110: return s_t110;
    case 111: return s_t111;
    case 112: return s_t112;
    case 113: return s_t113;
    case 114: return s_t114;
    case 115: return s_t115;
    case 116: return s_t116;
    // The constant takes the form of the type being converted: 20 with a size of 15 for the source
    // here, and 3 with no size in s_t115, which converts the other way. The target accepts types
    // 3, 5 and 19, the same three that s_t115 accepts as its source, so a result from here can be
    // fed back there.
    case 117: return s_t117;
    case 118: return s_t118;
    case 119: return s_t119;
    case 120: return s_t120;
    case 122: return s_t122;
    case 123: return s_t123;
    case 124: return s_t124;
    case 125: return s_t125;
    // Five types, 126, 181, 247, 273 and 289, return the table from SharedEmptyPageTable and not
    // an array of this file. They are listed so that a known type is kept apart from an unknown
    // number, which gets null. Removing one of these cases as needless would send its type to the
    // default.
    case 126: return SharedEmptyPageTable();
    case 128: return s_t128;
    case 129: return s_t129;
    // Both areas outside the slots are used: five check boxes at 0 to 8 and four radio groups at
    // 474 to 480, each two bytes apart. The order of the groups is text foreground, text
    // background, border foreground, border background. The foreground lists have sixteen names
    // and default to "1", the background lists eight and default to "8".
    case 130: return s_t130;
    case 131: return s_t131;
    case 132: return s_t132;
    // No array here uses more slots: 21 numbers and one exit run from 24 to 402, so the last ends
    // at 420 and three more slots would fit before the radio words at 474. Every number may be
    // left blank, which lets a block set some of the values without naming the rest. Only the
    // record beep, gain and rate have a range; the number given to OrConstant varies from row to
    // row and should be kept as it is when rows are copied.
    case 135: return s_t135;
    case 136: return s_t136;
    case 137: return s_t137;
    case 138: return s_t138;
    case 139: return s_t139;
    case 140: return s_t140;
    // The first number has no OrConstant call because it is changed by the operation and must be a
    // variable. The exit for greater or equal comes first and covers equality, so a counter at 9
    // compared with 10 becomes 10 and leaves by that exit.
    case 141: return s_t141;
    case 142: return s_t142;
    // The ten block references are entries made by Ref with Type(34), not exits, although they
    // accept the same type as an exit does. They are compared with and not followed, so code that
    // collects the ways out of a block must count only the two exits at 204 and 222. Each of the
    // ten may be blank, so fewer can be filled in.
    case 143: return s_t143;
    // The single exit lies at 60, two slots beyond the usual start, and nothing is listed for 24
    // and 42. That is why this type cannot share the one-row array at s_t25, whose exit is at 24.
    // Type 246 returns this array too, so the two ends of error processing keep the same layout.
    case 144: return s_t144;
    // The first three fields sit where s_t77 has them, but the record and key variables lack
    // WholeArray here, and at 78 there is a file name where s_t77 has a key number. The key is
    // picked by the tag name at 114 instead, so offsets beyond 60 must not be carried over from
    // one table to the other.
    case 145: return s_t145;
    case 146: return s_t146;
    case 155: return s_t25;
    case 181: return SharedEmptyPageTable();
    case 246: return s_t144;
    case 247: return SharedEmptyPageTable();
    case 273: return SharedEmptyPageTable();
    case 289: return SharedEmptyPageTable();
    // Numbers with no case end here, including zero, negative numbers and the gaps between the
    // cases, such as 7, 11 to 14, 17, 22, 100 and 102. Null is not an empty table: there is no
    // closing row to read, so a caller has to test the pointer before it looks at the first field.
    default: return nullptr;
    }
    // clang-format on
}
