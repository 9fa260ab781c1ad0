// Field tables and parameter-set lists by id. Under the ids of the 5.06
// definitions this library serves the earlier tables. The tables of the
// older block types (5001-5258) and the parameter-set lists are not known, so
// nothing is held under those ids: the model keeps the fields of such blocks
// as read.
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
