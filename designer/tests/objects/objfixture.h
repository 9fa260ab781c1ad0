// What the tests of the object tree share: the session scripted, the shell
// recorded, every box answered and recorded, a frame window, and a new
// program made as the session makes one.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/shellservices.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new program with its main page and default blocks.
    Program* NewProgram();
    // A page of the kind added to the program, with its Begin blocks.
    Page* NewPage(Program& program, const char* name, int kind);
    // A block of the palette's type added to the page.
    PowerBlock* AddBlock(Page& page, int type, const char* name, int x = 100, int y = 100);
    std::vector<std::string> Texts() const;

    HWND m_hFrame = nullptr;
    qvtest::ScriptedServices services;
    QvFaultHandlerObj handler;
    qvtest::DialogDriver driver;
    std::unique_ptr<qvtest::RecordingShellServices> shell;
    std::unique_ptr<Program> program;

private:
    QvFaultHandlerObj* m_pOldHandler = nullptr;
};

// The blocks of a page as "name(x,y)", in list order.
std::vector<std::string> BlocksOf(const Page& page);
// The gotos of a block as "output->target|flags".
std::vector<std::string> GotosOf(const PowerBlock& block);
