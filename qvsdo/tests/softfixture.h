// What the tests of soft records share: the session scripted, a fault
// handler that shows the records' messages, and a driver that answers and
// records every box.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "definitions/qvsoftobj.h"
#include "qvflthnd.h"

class SoftRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        services.Register();
        m_pOldHandler = GetFaultHandler();
        SetFaultHandler(&handler);
    }
    void TearDown() override
    {
        SetFaultHandler(m_pOldHandler);
        services.Unregister();
    }

    // The texts of the boxes shown so far, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& r : driver.Records())
            texts.push_back(r.text);
        return texts;
    }

    qvtest::ScriptedServices services;
    QvFaultHandlerObj handler;
    qvtest::DialogDriver driver;

private:
    QvFaultHandlerObj* m_pOldHandler = nullptr;
};

// A control's text, typed text and click, as the user's would be.
inline std::string Text(HWND hDlg, int id) { return qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, id)); }
inline void Type(HWND hDlg, int id, const char* text) { SetWindowTextA(GetDlgItem(hDlg, id), text); }
inline void Click(HWND hDlg, int id) { SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }
