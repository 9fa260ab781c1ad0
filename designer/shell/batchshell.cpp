/*
 * Sets up and tears down the service table that programs use when no frame exists, with this
 * object itself registered as the implementation of four interfaces.
 */
#include "shell/batchshell.h"

#include "file/fileshell.h"
#include "shell/tables.h"

BatchShell::BatchShell(std::function<void()> onBatchError) : m_onBatchError(std::move(onBatchError))
{
    // A message-only window: the model sends and posts its notifications
    // there, and nothing is shown.
    m_hNotify = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    m_services.SetAll<HelperShellServices, BatchErrorServices, OptionServices, BlockPaletteServices>(this);
}

BatchShell::~BatchShell()
{
    // The handle is null if creation failed. Windows lets a window be destroyed only by the thread
    // that created it.
    if (m_hNotify != nullptr)
        ::DestroyWindow(m_hNotify);
}

void BatchShell::ShareSessionServices(ShellServices& host)
{
    m_services.Set<DesignFileServices>(host.Find<DesignFileServices>());
}

Icons& BatchShell::GetBlockPalette() { return m_tables.GetBlockPalette(); }

Icons& BatchShell::GetOldBlockPalette() { return m_tables.GetOldBlockPalette(); }
