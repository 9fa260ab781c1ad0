#include "shell/batchshell.h"

BatchShell::BatchShell(std::function<void()> onBatchError) : m_onBatchError(std::move(onBatchError))
{
    // A message-only window: the model sends and posts its notifications
    // there, and nothing is shown.
    m_hNotify = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

BatchShell::~BatchShell()
{
    if (m_hNotify != nullptr)
        ::DestroyWindow(m_hNotify);
}

Fonts& BatchShell::GetFonts()
{
    if (!m_pFonts)
        m_pFonts = std::make_unique<Fonts>(StaticFontList);
    return *m_pFonts;
}

Brushes& BatchShell::GetBrushes()
{
    if (!m_pBrushes)
        m_pBrushes = std::make_unique<Brushes>(StaticBrushList);
    return *m_pBrushes;
}

Pens& BatchShell::GetPens()
{
    if (!m_pPens)
        m_pPens = std::make_unique<Pens>(StaticPenList);
    return *m_pPens;
}

Bitmaps& BatchShell::GetBitmaps()
{
    if (!m_pBitmaps)
        m_pBitmaps = std::make_unique<Bitmaps>();
    return *m_pBitmaps;
}

Icons& BatchShell::GetBlockPalette()
{
    if (!m_pBlockPalette) {
        ZelGetPowerBlockList(m_blockTable, 0);
        m_pBlockPalette = std::make_unique<Icons>(m_blockTable);
        m_pBlockPalette->AddProgramGroups();
    }
    return *m_pBlockPalette;
}

Icons& BatchShell::GetOldBlockPalette()
{
    if (!m_pOldPalette) {
        ZelGetPowerBlockList(m_oldTable, 1);
        m_pOldPalette = std::make_unique<Icons>(m_oldTable);
    }
    return *m_pOldPalette;
}
