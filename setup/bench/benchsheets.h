// What the wizard's timing programs share: the stored system they edit, the
// baseline sheets of plain pages, the driver's OK, and medians.
#pragma once

#include <mfc/afxdlgs.h>
#include <qvinfo/qvinfo.h>

#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <vector>

// The baseline's four empty pages (emptypages.rc) and the wizard's own four
// templates.
constexpr UINT kEmptyPageIds[4] = {30301, 30302, 30303, 30304};
constexpr UINT kWizardTemplateIds[4] = {20129, 20130, 20131, 20012};

// A sheet of four plain pages made from templates, with no work of their own.
class CPlainSheet : public CPropertySheet {
public:
    explicit CPlainSheet(const UINT (&ids)[4])
        : CPropertySheet("Plain"), m_one(ids[0]), m_two(ids[1]), m_three(ids[2]), m_four(ids[3]) {
        AddPage(&m_one);
        AddPage(&m_two);
        AddPage(&m_three);
        AddPage(&m_four);
    }

private:
    class CPlainPage : public CPropertyPage {
    public:
        explicit CPlainPage(UINT id) : CPropertyPage(id) {}
    };
    CPlainPage m_one, m_two, m_three, m_four;
};

// A stored system on the local network: its sheet opens in tabs.
inline CSystemInfo BenchStoredSystem() {
    CSystemInfo stored;
    stored.m_strName = "Bench system";
    stored.m_strServerAddress = "127.0.0.1";
    stored.m_nConnectionType = 1;
    stored.m_strContactName = "Bench";
    return stored;
}

// Every sheet the driver sees is closed with OK once it is shown and idle.
inline void BenchCloseWithOk(qvtest::DialogDriver& driver) {
    driver.OnDialog([](HWND hSheet, const qvtest::BoxRecord&) {
        SendMessageA(hSheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return -1;
    });
}

inline double BenchMedian(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
