/*
 * Builds and takes down, around each test, a real MDI frame with its services and fault handler,
 * and gives the tests helpers to make a program, list window numbers and close a window. TearDown
 * undoes SetUp in reverse, so the frame is deleted while the services are still registered.
 */
#include "editorfixture.h"

#include "qvimglst.h"

// ---- EditorTest ----

void EditorTest::SetUp()
{
    // The block icons' bitmaps live in the bitmap module.
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    m_pOldHandler = GetFaultHandler();
    SetFaultHandler(&handler);
    if (m_pResizedIconIL == nullptr)
        CreatePaletteImageLists();
    frame = new EditorFrame;
    ASSERT_TRUE(frame->Create());
    frame->Show(SW_SHOWNORMAL);
}

void EditorTest::TearDown()
{
    ::ReleaseCapture();
    frame->paletteManager.DestroyPalette();
    delete frame;
    SetFaultHandler(m_pOldHandler);
    services.Unregister();
    if (services.qvbmp != nullptr)
        ::FreeLibrary(services.qvbmp);
}

Program* EditorTest::NewProgram(const char* path)
{
    auto* pProgram = new Program(*frame, path, 0);
    auto* pPage = new Page(pProgram, "Main", 0, 0);
    pProgram->AddPage(pPage);
    EXPECT_EQ(pPage->AddDefaultBlocks(), 1);
    pProgram->ClearModified();
    return pProgram;
}

std::vector<int> EditorTest::Numbers() const
{
    std::vector<int> numbers;
    for (EditMDI* pWindow : frame->windows)
        numbers.push_back(pWindow->GetNumber());
    return numbers;
}

bool EditorTest::Close(EditMDI* pWindow)
{
    // The handle is taken first because closing may delete the window object, so pWindow is not
    // used after the message.
    const HWND hWnd = pWindow->GetHandle();
    ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
    return !::IsWindow(hWnd);
}
