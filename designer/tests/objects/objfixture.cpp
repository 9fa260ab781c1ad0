/*
 * Builds the surroundings an object test runs in and turns the resulting tree into texts that
 * tests can compare. SetUp prepares services, fault handler and frame window before the shell,
 * which takes that window. A test then makes a program and adds pages and blocks, which draw on
 * the shell's palette and the program. TearDown runs the other way round, so that each object goes
 * before what it refers to.
 */
#include "objfixture.h"

#include <cstdio>

void ObjectsTest::SetUp()
{
    services.Register();
    m_pOldHandler = GetFaultHandler();
    SetFaultHandler(&handler);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ObjectsTestFrame";
    // The class stays registered between tests. Later registrations in the same process fail
    // harmlessly, as the window only needs the name to exist.
    RegisterClassA(&wc);
    m_hFrame = CreateWindowA(wc.lpszClassName, "Designer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
    shell = std::make_unique<qvtest::RecordingShellServices>(m_hFrame);
}

void ObjectsTest::TearDown()
{
    // The program holds a reference to the shell, so it must be destroyed first.
    program.reset();
    shell.reset();
    DestroyWindow(m_hFrame);
    SetFaultHandler(m_pOldHandler);
    services.Unregister();
}

Program* ObjectsTest::NewProgram()
{
    program = std::make_unique<Program>(*shell, "Untitled", 0);
    EXPECT_NE(program->GetHandle(), 0u);
    Page* pMain = new Page(program.get(), "Main", 0, 0);
    program->AddPage(pMain);
    EXPECT_EQ(pMain->AddDefaultBlocks(), 1);
    return program.get();
}

Page* ObjectsTest::NewPage(Program& owner, const char* name, int kind)
{
    Page* pPage = new Page(&owner, name, kind, 0);
    EXPECT_NE(pPage->GetHandle(), 0u);
    owner.AddPage(pPage);
    EXPECT_EQ(pPage->AddBeginBlocks(kind), 1);
    return pPage;
}

PowerBlock* ObjectsTest::AddBlock(Page& page, int type, const char* name, int x, int y)
{
    PowerBlockIcon* pIcon = shell->GetBlockPalette().FindPowerBlockIcon(type);
    EXPECT_NE(pIcon, nullptr) << type;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the caller gets null.
    if (pIcon == nullptr)
        return nullptr;
    page.Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(&page, name, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
    EXPECT_NE(pBlock->GetHandle(), 0u) << name;
    page.AddPowerBlock(pBlock);
    return pBlock;
}

std::vector<std::string> ObjectsTest::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& r : driver.Records())
        texts.push_back(r.text);
    return texts;
}

std::vector<std::string> BlocksOf(const Page& page)
{
    std::vector<std::string> names;
    for (ListIterator it(page.GetBlocks()); it;) {
        const PowerBlock& b = static_cast<const PowerBlock&>(it++);
        char text[64];
        std::snprintf(text, sizeof text, "%s(%d,%d)", b.GetName(), b.GetX(), b.GetY());
        names.push_back(text);
    }
    return names;
}

std::vector<std::string> GotosOf(const PowerBlock& block)
{
    std::vector<std::string> gotos;
    for (ListIterator it(block.GetGotos()); it;) {
        const Goto& g = static_cast<const Goto&>(it++);
        // The reroute flag is masked out, so expected texts do not depend on it; a goto without a
        // target shows "?".
        gotos.push_back(std::string(g.GetOutputName()) + "->" + (g.GetTarget() ? g.GetTarget()->GetName() : "?") +
                        "|" + std::to_string(g.GetFlags() & ~GF_REROUTE));
    }
    return gotos;
}
