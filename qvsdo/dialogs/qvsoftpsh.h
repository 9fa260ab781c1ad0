// Soft property sheets: one soft record edited on several pages, each page a
// soft dialog whose window is a property page. All pages share the record's
// pending changes; the sheet applies or drops them at once.
#pragma once

#include <windows.h>

#include <memory>

#include <owl/propsht.h>

#include "definitions/qvsoftobj.h"
#include "notifier/qvnotify.h"
#include "qvafx.h"
#include "qvobject.h"
#include "reader/qvsdonew.h"

class QvSoftRec;
class QvSoftDlg;
class QvSoftPropSheetDef;
class QvPropSheet;
class TModule;

class QvSoftPropSheet : public QvSoftObj {
public:
    QvSoftPropSheet(WORD wSheetDefId, QvSoftRec* pRecord);
    // A new sheet on the record definition's PROPSHEET, owned by the caller.
    static std::unique_ptr<QvSoftPropSheet> ForRecord(QvSoftRec* pRecord);
    ~QvSoftPropSheet() override;

    // Modal (always): the sheet's end code.
    int Run(int nMode);
    // 1 OK or 2 Cancel; 1 lets the sheet close, 0 keeps it open.
    int OnClose(int nCommand);

    QvSoftDlg* GetPage(int i) const;
    QvPropSheet* GetSheet() const { return m_pSheet.get(); }
    QvSoftRec* GetRecord() const { return m_pSoftRec; }

private:
    std::unique_ptr<QvOwnedArray<QvSoftDlg>> m_pSoftDlgs;
    std::unique_ptr<QvPropSheet> m_pSheet;
    QvSoftRec* m_pSoftRec;
    QvDefRef<QvSoftPropSheetDef> m_pSoftPropSheetDef;
    std::unique_ptr<TModule> m_pModule;
};

// QvSoftRec::EditInPropertySheet as the session runs it: the record's sheet
// after the record is marked modified; 1 when confirmed with OK.
int QvEditInPropertySheet(QvSoftRec& rRecord);

class QvPropSheet : public TPropertySheet {
public:
    QvPropSheet(QvSoftPropSheet* pSoftPropSheet, const char* lpszCaption);

    // No context-help button in the caption.
    void SetupWindow() override;
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

private:
    QvSoftPropSheet* m_pSoftPropSheet;
    CString m_Caption;
};

class QvPropPage : public TPropertyPage, public QvNotifier {
public:
    QvPropPage(TPropertySheet* pSheet, WORD wResId, TModule* pModule, QvSoftDlg* pSoftDlg);

    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
};
