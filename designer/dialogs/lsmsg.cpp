// The designer's load/save question, and the hook by which its copy of the
// record engine shows it.
#include "dialogs/lsmsg.h"

#include <owl/control.h>

#include "dialogs/lsmsgids.h"
#include "record/qvvlstyp.h"

DEFINE_RESPONSE_TABLE1(TLSMsg, TBaseDialog)
    EV_BN_CLICKED(IDC_DLS_NO_WARNINGS, EvNoWarnings),
END_RESPONSE_TABLE;

TLSMsg::TLSMsg(const char* text, int16_t* mode)
    : TBaseDialog(nullptr, IDD_DESIGNER_LS_MSG), m_pszText(text), m_pMode(mode)
{
    m_pMessage = new TStatic(this, IDC_DLS_MESSAGE);
    m_pNoWarnings = new TCheckBox(this, IDC_DLS_NO_WARNINGS);
    *m_pMode = REPORT_ASK;
}

void TLSMsg::SetupWindow()
{
    TBaseDialog::SetupWindow();
    m_pMessage->SetText(m_pszText);
    m_pNoWarnings->Uncheck();
}

void TLSMsg::EvNoWarnings()
{
    *m_pMode = *m_pMode == REPORT_GO_ON ? REPORT_ASK : REPORT_GO_ON;
}

int RunLoadSaveDialog(const char* text, int16_t* mode)
{
    TLSMsg dialog(text, mode);
    return dialog.Execute();
}
