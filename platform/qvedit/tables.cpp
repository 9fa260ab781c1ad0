// Field tables and parameter-set lists by id. Under the ids of the 5.06
// definitions this library serves the earlier tables. The tables of the
// current block set keep their earlier definitions (where there is one) as
// leading fields, hold every field their generated calls read at the
// position the call reads it, and every field the designer's property sheets
// bind by name. The tables of the older block types (5001-5258) and the
// parameter-set lists are not known, so nothing is held under those ids: the
// model keeps the fields of such blocks as read.
#include <qvedit/earlier.h>
#include <qvedit/qvedit.h>

#include <cstddef>

namespace {

// The first N fields of a table, with an end entry.
template <size_t N>
struct Leading {
    VerifyField fields[N + 1];
};

template <size_t N>
constexpr Leading<N> LeadingFields(const VerifyField* table)
{
    Leading<N> t{};
    for (size_t i = 0; i < N; ++i)
        t.fields[i] = table[i];
    return t;
}

// An exit that must be connected and may name a block not made yet.
constexpr fieldrow::Field Goto(const char* name, int offset, const char* label)
{
    return fieldrow::Field(name, 3, 2, 3, offset).Accepts(fieldrow::Type(34)).NewNameOk().Exit(label).Flags(16);
}

constexpr Leading<earlier::THRU_DIAL_506_FIELDS> s_thruDial506 =
    LeadingFields<earlier::THRU_DIAL_506_FIELDS>(earlier::kThruDial607);
constexpr Leading<earlier::PASSWORD_CHECK_506_FIELDS> s_passwordCheck506 =
    LeadingFields<earlier::PASSWORD_CHECK_506_FIELDS>(earlier::kPasswordCheck607);
constexpr Leading<earlier::MENU_506_FIELDS> s_menu506 = LeadingFields<earlier::MENU_506_FIELDS>(earlier::kMenu607);
constexpr Leading<sizeof earlier::kFaxSelect506 / sizeof(VerifyField) - 1> s_faxSelect506 =
    LeadingFields<sizeof earlier::kFaxSelect506 / sizeof(VerifyField) - 1>(earlier::kFaxSelect506);

constexpr Leading<6> s_callTransfer = LeadingFields<6>(earlier::kCallTransfer607);
constexpr Leading<11> s_thruDial = LeadingFields<11>(earlier::kThruDial607);
constexpr Leading<27> s_passwordCheck = LeadingFields<27>(earlier::kPasswordCheck607);

constexpr Leading<7> CurrentFaxSelect()
{
    Leading<7> t = LeadingFields<7>(earlier::kFaxSelect506);
    t.fields[6] = Goto("Rotary", 170, "Rotary").Default("Rotary");
    return t;
}

constexpr Leading<7> s_faxSelect = CurrentFaxSelect();

// Its call passes no argument; a new program connects "Done" to its
// attendant block.
constexpr VerifyField s_rotaryDial[] = {
    Goto("Done", 80, "Done"),
    VerifyField{},
};

// The call passes no argument and has no property a sheet binds.
constexpr VerifyField s_faxItemMaintenance[] = {
    Goto("Done", 80, "Done"),
    VerifyField{},
};

// The call passes no argument and reads the exits for a sent fax and for no
// fax chosen as fields 0 and 1; no property sheet binds a field.
constexpr VerifyField s_faxSend[] = {
    Goto("Sent", 80, "Sent"),
    Goto("None Selected", 98, "None Selected"),
    VerifyField{},
};

// The call passes no argument and has no property a sheet binds.
constexpr VerifyField s_multimediaMessaging[] = {
    Goto("Done", 80, "Done"),
    VerifyField{},
};

// The call passes no argument and has no property a sheet binds.
constexpr VerifyField s_voiceItemMaintenance[] = {
    Goto("Done", 80, "Done"),
    VerifyField{},
};

// The call passes the check box as 0 or 1; the property sheet binds it by
// its name.
constexpr VerifyField s_saMessaging[] = {
    Goto("Done", 80, "Done"),
    fieldrow::Field("Use paced speech recognition", 1, 1, 2, 0).Base(1).Flags(1).Default("0"),
    VerifyField{},
};

// Express Voice and Express Fax Messaging: the call passes the radio word (0
// lets the caller name the mailbox, 1 uses the mailbox number) and the
// number, which may stay blank with choice 0. The property sheets bind both
// by name.
constexpr Leading<3> ExpressMessaging()
{
    Leading<3> t{};
    t.fields[0] = fieldrow::Field("Mailbox number", 3, 3, 3, 80).Accepts(fieldrow::Types(1, 5)).MayBeBlank().Flags(1);
    t.fields[1] = Goto("Done", 98, "Done");
    t.fields[2] = fieldrow::Field("Mailbox selection options", 2, 1, 2, 980)
                      .Choices(-2)
                      .Base(1)
                      .Default("1")
                      .Names("Allow caller to specify mailbox number|Use specific mailbox");
    return t;
}

constexpr Leading<3> s_expressVoiceMessaging = ExpressMessaging();
constexpr Leading<3> s_expressFaxMessaging = ExpressMessaging();

// The call reads the seven days and the holiday as exits 0-7 and passes the
// check box of field 8, by whose name the property sheet binds it and shows
// or hides the output "Holiday"; unticked, the holiday exit may stay
// unconnected and then produces no goto.
constexpr VerifyField s_dayControl[] = {
    Goto("Monday", 80, "Monday"),
    Goto("Tuesday", 98, "Tuesday"),
    Goto("Wednesday", 116, "Wednesday"),
    Goto("Thursday", 134, "Thursday"),
    Goto("Friday", 152, "Friday"),
    Goto("Saturday", 170, "Saturday"),
    Goto("Sunday", 188, "Sunday"),
    Goto("Holiday", 206, "Holiday").OptionalExit(),
    fieldrow::Field("Check for holidays", 1, 1, 2, 0).Base(1).Flags(1).Default("0"),
    VerifyField{},
};

// Date Control and Time Control: the call passes, for each of five periods,
// whether its "From" field is set and the two numbers on either side of the
// "/" (month and day) or ":" (hours and minutes) in both fields, then reads
// the exits 10 and 11. The texts are constants (the call splits them), any
// period may stay empty, and the property sheets bind the ten fields by name.
constexpr Leading<12> PeriodControl(const char* const (&names)[10])
{
    Leading<12> t{};
    for (int i = 0; i < 10; ++i)
        t.fields[i] = fieldrow::Field(names[i], 3, 1, 6, 80 + 18 * i).Size(6).MayBeBlank().Flags(1);
    t.fields[10] =
        Goto("Inside", 260, "Inside");
    t.fields[11] =
        Goto("Outside", 278, "Outside");
    return t;
}

constexpr const char* kDatePeriods[10] = {"Date period 1 - From", "Date period 2 - From", "Date period 3 - From",
                                          "Date period 4 - From", "Date period 5 - From", "Date period 1 - To",
                                          "Date period 2 - To",   "Date period 3 - To",   "Date period 4 - To",
                                          "Date period 5 - To"};
constexpr const char* kTimePeriods[10] = {"Time period 1 - From", "Time period 2 - From", "Time period 3 - From",
                                          "Time period 4 - From", "Time period 5 - From", "Time period 1 - To",
                                          "Time period 2 - To",   "Time period 3 - To",   "Time period 4 - To",
                                          "Time period 5 - To"};

constexpr Leading<12> s_dateControl = PeriodControl(kDatePeriods);
constexpr Leading<12> s_timeControl = PeriodControl(kTimePeriods);

// Announcement: the call passes the voice item, the four key switches and
// "Store key in buffer", the play choice, the repetitions, "Keep standard
// pause" and the system prompt (its word plus 5100), then reads five exits.
// Each key exit is optional and the check box right after it says whether
// the key is accepted, which is how the designer learns whether that output
// applies. The key exits' labels are the texts by which the property
// sheet's check boxes find their rows in the Outputs list. The system
// prompt's word holds the number of the prompt the server offers (-1: none
// chosen), so its choices are not listed here.
constexpr VerifyField s_announcement[] = {
    fieldrow::Field("Custom voice file", 3, 2, 35, 80).Accepts(fieldrow::Type(35)).Set(1).MayBeBlank().Flags(18).Default("0"),
    fieldrow::Field("Number of repetitions", 3, 3, 3, 98).Accepts(fieldrow::Types(1, 5)).InRange(1, 10).Flags(1).Default("'1"),
    fieldrow::Field("Store key in buffer", 1, 1, 2, 0).Base(1).Flags(1).Default("0"),
    Goto("Done playing", 116, "Done"),
    Goto("Menu key (1-9)", 134, "1-9 (Menu key)").OptionalExit(),
    fieldrow::Field("Accept menu keys (1-9)", 1, 1, 2, 2).Base(1).Flags(1).Default("0"),
    Goto("Attendant (0)", 152, "0 (Attendant)").OptionalExit(),
    fieldrow::Field("Accept attendant key (0)", 1, 1, 2, 4).Base(1).Flags(1).Default("0"),
    Goto("Help (*)", 170, "* (Help)").OptionalExit(),
    fieldrow::Field("Accept help key (*)", 1, 1, 2, 6).Base(1).Flags(1).Default("0"),
    Goto("Cancel (#)", 188, "# (Cancel)").OptionalExit(),
    fieldrow::Field("Accept cancel key (#)", 1, 1, 2, 8).Base(1).Flags(1).Default("0"),
    fieldrow::Field("Keep standard pause", 1, 1, 2, 10).Base(1).Flags(1).Default("1"),
    fieldrow::Field("System prompt", 2, 1, 2, 980).Choices(1).MayBeBlank().Default("-1"),
    fieldrow::Field("Prompt Type Selected", 2, 1, 2, 982)
        .Choices(-2)
        .Base(1)
        .Default("1")
        .Names("Custom voice file|System prompt"),
    VerifyField{},
};

// End and Continue generate no statement and have no property: no fields.
constexpr VerifyField s_end[] = {VerifyField{}};
constexpr VerifyField s_continue[] = {VerifyField{}};

// Remote Activation: its code ends in a plain jump along field 1. Field 0
// is the session's end, which the block reaches on its own; it is neither
// drawn nor needs connecting.
constexpr VerifyField s_remoteActivation[] = {
    Goto("End", 80, "End").MayBeBlank().Flags(17).Default("End"),
    Goto("Done", 98, "Done"),
    VerifyField{},
};

// Menu: the 6.07 definition up to its last count check box, then the two
// "Replay main after..." check boxes its call passes as fields 21 and 22, and
// the Rotary exit, read as field 23, in the data slot it had in 6.07.
constexpr Leading<24> CurrentMenu()
{
    Leading<24> t{};
    for (int i = 0; i < earlier::MENU_506_FIELDS; ++i)
        t.fields[i] = earlier::kMenu607[i];
    t.fields[21] = fieldrow::Field("Replay main after no response", 1, 1, 2, 4).Base(1).Flags(1).Default("0");
    t.fields[22] = fieldrow::Field("Replay main after invalid", 1, 1, 2, 6).Base(1).Flags(1).Default("0");
    t.fields[23] = earlier::kMenu607[earlier::MENU_506_FIELDS];
    return t;
}

constexpr Leading<24> s_menu = CurrentMenu();

// Language Select: the call passes the word of the chosen language (its
// server id; -1 none chosen).
constexpr VerifyField s_languageSelect[] = {
    Goto("Done", 80, "Done"),
    fieldrow::Field("System prompt", 2, 1, 2, 980).Choices(1).MayBeBlank().Default("-1"),
    VerifyField{},
};

// Imported Application: its statements come from its own template, which
// jumps along field 1 when the application continues and to the session's
// end otherwise; field 0 stands for that end, neither drawn nor connected.
constexpr VerifyField s_importedApplication[] = {
    Goto("End", 80, "End").MayBeBlank().Flags(17).Default("End"),
    Goto("Continue", 98, "Continue"),
    VerifyField{},
};

// Custom Commands: its one completion always ends the session, so its exit
// is neither drawn nor connected.
constexpr VerifyField s_customCommands[] = {
    Goto("Done", 80, "Done").MayBeBlank().Flags(17).Default("End"),
    VerifyField{},
};

int CountFields(const VerifyField* table)
{
    int n = 0;
    while (table[n].Name[0] != '\0')
        ++n;
    return n;
}

const VerifyField* FieldTable(uint16_t id)
{
    switch (id) {
        case 10271:
            return s_announcement;
        case 10272:
            return s_callTransfer.fields;
        case 10273:
            return s_dayControl;
        case 10274:
            return s_end;
        case 10275:
            return s_expressVoiceMessaging.fields;
        case 10276:
            return s_faxSend;
        case 10277:
            return s_faxItemMaintenance;
        case 10278:
            return s_remoteActivation;
        case 10279:
            return s_continue;
        case 10280:
            return s_menu.fields;
        case 10281:
            return s_languageSelect;
        case 10282:
            return s_multimediaMessaging;
        case 10283:
            return s_thruDial.fields;
        case 10284:
            return s_timeControl.fields;
        case 10285:
            return s_voiceItemMaintenance;
        case 10286:
            return s_rotaryDial;
        case 10287:
            return s_importedApplication;
        case 10288:
            return s_dateControl.fields;
        case 10289:
            return s_passwordCheck.fields;
        case 10290:
            return s_expressFaxMessaging.fields;
        case 10291:
            return s_faxSelect.fields;
        case 10292:
            return s_saMessaging;
        case 10293:
            return s_customCommands;
        case 10294:
            return s_thruDial506.fields;
        case 10295:
            return s_passwordCheck506.fields;
        case 10296:
            return s_faxSelect506.fields;
        case 10297:
            return s_menu506.fields;
        default:
            return nullptr;
    }
}

}  // namespace

extern "C" const void* __cdecl AssignPtrsInDLL1(uint16_t id, int16_t* pCount)
{
    const VerifyField* table = FieldTable(id);
    if (pCount != nullptr)
        *pCount = static_cast<int16_t>(table != nullptr ? CountFields(table) : 0);
    return table;
}
