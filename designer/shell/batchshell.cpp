#include "shell/batchshell.h"

#include "shell/tables.h"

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

Fonts& BatchShell::GetFonts() { return LazyTable(m_pFonts, StaticFontList); }

Brushes& BatchShell::GetBrushes() { return LazyTable(m_pBrushes, StaticBrushList); }

Pens& BatchShell::GetPens() { return LazyTable(m_pPens, StaticPenList); }

Bitmaps& BatchShell::GetBitmaps()
{
    if (!m_pBitmaps)
        m_pBitmaps = std::make_unique<Bitmaps>();
    return *m_pBitmaps;
}

Icons& BatchShell::GetBlockPalette() { return LazyPalette(m_pBlockPalette, m_blockTable, 0); }

Icons& BatchShell::GetOldBlockPalette() { return LazyPalette(m_pOldPalette, m_oldTable, 1); }
