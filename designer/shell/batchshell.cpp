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

Fonts& BatchShell::GetFonts() { return m_tables.GetFonts(); }

Brushes& BatchShell::GetBrushes() { return m_tables.GetBrushes(); }

Pens& BatchShell::GetPens() { return m_tables.GetPens(); }

Bitmaps& BatchShell::GetBitmaps() { return m_tables.GetBitmaps(); }

Icons& BatchShell::GetBlockPalette() { return m_tables.GetBlockPalette(); }

Icons& BatchShell::GetOldBlockPalette() { return m_tables.GetOldBlockPalette(); }
