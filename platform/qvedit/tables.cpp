// Field tables and parameter-set lists by id. Under the ids of the 5.06
// definitions this library serves the earlier tables. Of the current block
// set it serves Call Transfer, Thru-Dial and Password Check as their 6.07
// tables, which already hold every field their generated calls and the
// designer's property sheets name, Fax Select as its 5.06 table with the
// Rotary exit its generated call reads as field 6, the tables of the types
// whose call reads a single exit "Done" as field 0 (Rotary Dial, Fax Item
// Maintenance, Multimedia Messaging and Voice Item Maintenance), Fax Send
// with its two exits, SA Messaging, whose one option follows its exit,
// Express Voice and Express Fax Messaging with their mailbox, Day Control
// with an exit per day and the holiday exit, and Date Control and Time
// Control with their five periods. The tables of the older block types
// (5001-5258) and the parameter-set lists are not known, so nothing is held
// under those ids: the model keeps the fields of such blocks as read.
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

Leading<earlier::THRU_DIAL_506_FIELDS> s_thruDial506 =
    LeadingFields<earlier::THRU_DIAL_506_FIELDS>(earlier::kThruDial607);
Leading<earlier::PASSWORD_CHECK_506_FIELDS> s_passwordCheck506 =
    LeadingFields<earlier::PASSWORD_CHECK_506_FIELDS>(earlier::kPasswordCheck607);
Leading<earlier::MENU_506_FIELDS> s_menu506 = LeadingFields<earlier::MENU_506_FIELDS>(earlier::kMenu607);
Leading<sizeof earlier::kFaxSelect506 / sizeof(VerifyField) - 1> s_faxSelect506 =
    LeadingFields<sizeof earlier::kFaxSelect506 / sizeof(VerifyField) - 1>(earlier::kFaxSelect506);

Leading<6> s_callTransfer = LeadingFields<6>(earlier::kCallTransfer607);
Leading<11> s_thruDial = LeadingFields<11>(earlier::kThruDial607);
Leading<27> s_passwordCheck = LeadingFields<27>(earlier::kPasswordCheck607);

constexpr Leading<7> CurrentFaxSelect()
{
    Leading<7> t = LeadingFields<7>(earlier::kFaxSelect506);
    t.fields[6] = fieldrow::Field("Rotary", 3, 2, 3, 170)
                      .Accepts(fieldrow::Type(34))
                      .NewNameOk()
                      .Exit("Rotary")
                      .Flags(16)
                      .Default("Rotary");
    return t;
}

Leading<7> s_faxSelect = CurrentFaxSelect();

// Its call passes no argument; a new program connects "Done" to its
// attendant block.
VerifyField s_rotaryDial[] = {
    fieldrow::Field("Done", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Done").Flags(16),
    VerifyField{},
};

// The call passes no argument and has no property a sheet binds.
VerifyField s_faxItemMaintenance[] = {
    fieldrow::Field("Done", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Done").Flags(16),
    VerifyField{},
};

// The call passes no argument and reads the exits for a sent fax and for no
// fax chosen as fields 0 and 1; no property sheet binds a field.
VerifyField s_faxSend[] = {
    fieldrow::Field("Sent", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Sent").Flags(16),
    fieldrow::Field("None Selected", 3, 2, 3, 98)
        .Accepts(fieldrow::Type(34))
        .NewNameOk()
        .Exit("None Selected")
        .Flags(16),
    VerifyField{},
};

// The call passes no argument and has no property a sheet binds.
VerifyField s_multimediaMessaging[] = {
    fieldrow::Field("Done", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Done").Flags(16),
    VerifyField{},
};

// The call passes no argument and has no property a sheet binds.
VerifyField s_voiceItemMaintenance[] = {
    fieldrow::Field("Done", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Done").Flags(16),
    VerifyField{},
};

// The call passes the check box as 0 or 1; the property sheet binds it by
// its name.
VerifyField s_saMessaging[] = {
    fieldrow::Field("Done", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Done").Flags(16),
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
    t.fields[1] = fieldrow::Field("Done", 3, 2, 3, 98).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Done").Flags(16);
    t.fields[2] = fieldrow::Field("Mailbox selection options", 2, 1, 2, 980)
                      .Choices(-2)
                      .Base(1)
                      .Default("1")
                      .Names("Allow caller to specify mailbox number|Use specific mailbox");
    return t;
}

Leading<3> s_expressVoiceMessaging = ExpressMessaging();
Leading<3> s_expressFaxMessaging = ExpressMessaging();

// The call reads the seven days and the holiday as exits 0-7 and passes the
// check box of field 8, by whose name the property sheet binds it and shows
// or hides the output "Holiday"; unticked, the holiday exit may stay
// unconnected and then produces no goto.
VerifyField s_dayControl[] = {
    fieldrow::Field("Monday", 3, 2, 3, 80).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Monday").Flags(16),
    fieldrow::Field("Tuesday", 3, 2, 3, 98).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Tuesday").Flags(16),
    fieldrow::Field("Wednesday", 3, 2, 3, 116).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Wednesday").Flags(16),
    fieldrow::Field("Thursday", 3, 2, 3, 134).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Thursday").Flags(16),
    fieldrow::Field("Friday", 3, 2, 3, 152).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Friday").Flags(16),
    fieldrow::Field("Saturday", 3, 2, 3, 170).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Saturday").Flags(16),
    fieldrow::Field("Sunday", 3, 2, 3, 188).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Sunday").Flags(16),
    fieldrow::Field("Holiday", 3, 2, 3, 206)
        .Accepts(fieldrow::Type(34))
        .NewNameOk()
        .OptionalExit()
        .Exit("Holiday")
        .Flags(16),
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
        fieldrow::Field("Inside", 3, 2, 3, 260).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Inside").Flags(16);
    t.fields[11] =
        fieldrow::Field("Outside", 3, 2, 3, 278).Accepts(fieldrow::Type(34)).NewNameOk().Exit("Outside").Flags(16);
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

Leading<12> s_dateControl = PeriodControl(kDatePeriods);
Leading<12> s_timeControl = PeriodControl(kTimePeriods);

int CountFields(const VerifyField* table)
{
    int n = 0;
    while (table[n].Name[0] != '\0')
        ++n;
    return n;
}

VerifyField* FieldTable(uint16_t id)
{
    switch (id) {
        case 10272:
            return s_callTransfer.fields;
        case 10273:
            return s_dayControl;
        case 10275:
            return s_expressVoiceMessaging.fields;
        case 10276:
            return s_faxSend;
        case 10277:
            return s_faxItemMaintenance;
        case 10282:
            return s_multimediaMessaging;
        case 10283:
            return s_thruDial.fields;
        case 10285:
            return s_voiceItemMaintenance;
        case 10284:
            return s_timeControl.fields;
        case 10286:
            return s_rotaryDial;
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

extern "C" void* __cdecl AssignPtrsInDLL1(uint16_t id, int16_t* pCount)
{
    VerifyField* table = FieldTable(id);
    if (pCount != nullptr)
        *pCount = static_cast<int16_t>(table != nullptr ? CountFields(table) : 0);
    return table;
}
