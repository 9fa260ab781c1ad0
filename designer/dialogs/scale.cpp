// The Set Zoom dialog.
#include "dialogs/scale.h"

#include <cstdio>
#include <cstring>

#include "dialogs/scaleids.h"
#include "qvmsgbox.h"

// Shows the page zoom and lets the user pick or type a new percentage. TransferData fills both
// controls when the dialog opens and writes the number back through the caller's pointer on
// acceptance. It checks nothing while reading, so it relies on CanClose having first refused bad
// text through IsInvalidEntry.
DEFINE_RESPONSE_TABLE1(TScaleDialog, TBaseDialog)
    EV_CHILD_NOTIFY_ALL_CODES(IDC_SCALE_NEW, CbnNotify),
END_RESPONSE_TABLE;

TScaleDialog::TScaleDialog(TWindow* parent, int* pZoom)
    : TBaseDialog(parent, IDD_SCALE),
      m_pZoom(pZoom),
      m_pCurrent(new TStatic(this, IDC_SCALE_CURRENT, SCALE_CURRENT_LIMIT)),
      m_pNew(new TComboBox(this, IDC_SCALE_NEW, SCALE_ENTRY_LIMIT + 1))
{
    // TransferData fills and reads these two controls by hand, so OWL's transfer buffer has to
    // leave them out.
    m_pCurrent->DisableTransfer();
    m_pNew->DisableTransfer();
    SetHelpTopic("View Options");
}

void TScaleDialog::TransferData(TTransferDirection direction)
{
    if (m_pZoom == nullptr)
        return;
    if (direction == tdSetData) {
        for (const char* choice : {"50", "60", "70", "80", "90", "100"})
            m_pNew->AddString(choice);
        char shown[16];
        std::snprintf(shown, sizeof shown, "%d", *m_pZoom);
        m_pCurrent->SetText(shown);
        m_pNew->SetText(shown);
    } else if (direction == tdGetData) {
        char entry[SCALE_ENTRY_LIMIT + 1] = {};
        m_pNew->GetText(entry, sizeof entry);
        // The leading digits; a "%" ends the number.
        int zoom = 0;
        // "85%" gives 8, then 85, and stops at the sign.
        for (const char* p = entry; *p >= '0' && *p <= '9'; ++p)
            zoom = zoom * 10 + (*p - '0');
        *m_pZoom = zoom;
    }
}

void TScaleDialog::CbnNotify(UINT code)
{
    if (code == CBN_SELCHANGE)
        m_pNew->SetSelIndex(m_pNew->GetSelIndex());
}

bool TScaleDialog::CanClose()
{
    // Read whole, so that a fifth character is seen and refused.
    char entry[16] = {};
    m_pNew->GetText(entry, sizeof entry);
    if (!IsInvalidEntry(entry))
        return true;
    UIMessageBoxWnd(this, "     Invalid Entry  \n    Please try again", nullptr, MB_OK);
    return false;
}

bool TScaleDialog::IsInvalidEntry(const char* lpszEntry)
{
    // Null counts as an empty entry and is refused.
    const size_t length = lpszEntry != nullptr ? std::strlen(lpszEntry) : 0;
    if (length < 1 || length > SCALE_ENTRY_LIMIT || lpszEntry[0] < '0' || lpszEntry[0] > '9')
        return true;
    int zoom = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = lpszEntry[i];
        // The sign counts towards the four characters, so "100%" still fits.
        if (c == '%' && i == length - 1)
            break;
        if (c < '0' || c > '9')
            return true;
        // With at most four digits the number stays below 10000 and cannot overflow.
        zoom = zoom * 10 + (c - '0');
    }
    return zoom < 35 || zoom > 100;
}
