// The parameter-record editors.
#include "parmforms.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstring>
#include <new>

#include "errors.h"
#include "formfld.h"
#include "parmformids.h"

namespace {

const double kSmallMax = 32767.0;
const double kIntMax = 2147483647.0;

const ParmFieldRow kMenuRows[] = {
    {"No Ans Repeat", IDC_MENUPARM_NOANSWERS, 3, 2, 2, -1, kSmallMax},
    {"Time Between Prompt", IDC_MENUPARM_TIMEBETWEEN, 3, 3, 6, -1, kIntMax},
    {"Wrong Ans Repeat", IDC_MENUPARM_WRONGANSWERS, 3, 2, 4, -1, kSmallMax},
    {"Wrong Ans Resets No Ans", IDC_MENUPARM_WRONGRESETS, 1, 2, 10, 0, 0},
    {"Ignore Previous Type-Ahead", IDC_MENUPARM_TOSSTYPEAHEAD, 1, 2, 20, 0, 0},
    {"Ignore File Errors", IDC_MENUPARM_IGNOREFILEERROR, 1, 2, 12, 0, 0},
    {"Interrupt Main Prompt", IDC_MENUPARM_INTERRUPTMAIN, 1, 2, 16, 0, 0},
    {"Interrupt Err Msgs", IDC_MENUPARM_INTERRUPTERRORS, 1, 2, 14, 0, 0},
    {"Don't Repeat Prompt on Error", IDC_MENUPARM_NOREPPROMPT, 1, 2, 22, 0, 0},
};

VerifyField FieldOf(const ParmFieldRow& row)
{
    VerifyField f{};
    lstrcpynA(f.Name, row.name, sizeof f.Name);
    f.UIElement = static_cast<uint8_t>(row.element);
    f.ScalarType = static_cast<int16_t>(row.type);
    f.FieldOffset = static_cast<int16_t>(row.offset);
    if (row.element == 3) {
        f.FieldRepresentation = 1;
        f.MinValRange = row.low;
        f.MaxValRange = row.high;
        f.NeedItBeInRange = 1;
    } else {
        f.RadioCheckBase = 1;
    }
    return f;
}

}  // namespace

TParmForm::TParmForm(TWindow* parent, const char* name, void* pRecord, bool readOnly, const ParmFieldRow* pRows,
                     size_t count)
    : TGenericForm(parent, name), m_pRecord(pRecord), m_bReadOnly(readOnly)
{
    m_table.reserve(count + 1);
    m_controls.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        VerifyField f = FieldOf(pRows[i]);
        TWindow* control = nullptr;
        if (pRows[i].element == 3)
            control = new (std::nothrow) TEdit(this, pRows[i].controlId);
        else
            control = new (std::nothrow) TCheckBox(this, pRows[i].controlId);
        if (control == nullptr) {
            BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
            m_bComplete = false;
            break;
        }
        m_controls.push_back(control);
        f.ControlPtr = reinterpret_cast<uintptr_t>(control);
        m_table.push_back(f);
    }
    m_table.push_back(VerifyField{});
    pFieldTable = m_table.data();
}

TParmForm::~TParmForm()
{
    pFieldTable = nullptr;
    for (TWindow* p : m_controls)
        delete p;
}

void TParmForm::SetupWindow()
{
    TGenericForm::SetupWindow();
    if (m_bReadOnly)
        ::EnableWindow(::GetDlgItem(HWindow, IDOK), FALSE);
    if (m_pRecord != nullptr)
        LoadFormFields(m_table.data(), m_pRecord);
}

bool TParmForm::CanClose()
{
    if (m_bReadOnly || m_pRecord == nullptr || !m_bComplete)
        return true;
    int missing = 0, complete = 1;
    if (!VerifyFormFields(m_table.data(), &missing, &complete, HWindow))
        return false;
    // A failed store has told the user and left the record as it was.
    StoreFormFields(m_table.data(), m_pRecord);
    return true;
}

TMenuParmForm::TMenuParmForm(TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(parent, name, pRecord, readOnly, kMenuRows, sizeof kMenuRows / sizeof kMenuRows[0])
{
}
