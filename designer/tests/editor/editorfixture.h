// What the program-window tests share: the test MDI frame, programs of the
// real model, the numbers of the page windows and closing them by message.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "editorframe.h"
#include "qvflthnd.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A program of the real model with its main page and default blocks;
    // the page windows own it.
    Program* NewProgram(const char* path = "C:\\apps\\Sample.ed");
    static Page* MainPage(Program* pProgram) { return pProgram->GetMainPage(); }
    // The numbers of the frame's page windows, in their order.
    std::vector<int> Numbers() const;
    // Sends WM_CLOSE; true when the window is gone afterwards.
    bool Close(EditMDI* pWindow);

    qvtest::ScriptedServices services;
    QvFaultHandlerObj handler;
    qvtest::DialogDriver driver;
    EditorFrame* frame = nullptr;

private:
    QvFaultHandlerObj* m_pOldHandler = nullptr;
};
