// The services a batch build's programs live on: no frame and no page
// windows, a hidden window that takes the model's notifications, the
// default options, the block palettes and the build-error flag handed to
// the host.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "objects/icons.h"
#include "objects/uishell.h"
#include "shell/tables.h"
#include "uirsrc.h"
#include "zelapi.h"

class BatchShell : public HelperShellServices,
                   public BatchErrorServices,
                   public OptionServices,
                   public BlockPaletteServices {
public:
    explicit BatchShell(std::function<void()> onBatchError);
    virtual ~BatchShell();
    BatchShell(const BatchShell&) = delete;
    BatchShell& operator=(const BatchShell&) = delete;

    // The interfaces above, registered; a batch has no windows, so nothing
    // else is but what ShareSessionServices adds.
    ShellServices& Services() { return m_services; }
    // The windowless services of the session registered in the host's
    // table (the server's version text a resave writes) registered here
    // too, or taken back where the host has none.
    void ShareSessionServices(ShellServices& host);

    HWND GetFrameWindow() override { return m_hNotify; }
    void SetStatusText(const char*, bool) override {}
    BusyCount& GetBusyCount() override { return m_busy; }
    void SetBatchError() override { m_onBatchError(); }
    bool IsOptionSet(unsigned nBits) override { return (kDefaultOptions & nBits) != 0; }
    int GetGridUnit() override { return 34; }
    int GetDefaultPosition(const char*, int nDefault) override { return nDefault; }
    Icons& GetBlockPalette() override;
    Icons& GetOldBlockPalette() override;

private:
    // "Smart Routing" and "Label Stub Gotos", the options file's defaults.
    static constexpr unsigned kDefaultOptions = 0x1 | 0x10;

    std::function<void()> m_onBatchError;
    HWND m_hNotify = nullptr;
    BusyCount m_busy;
    ShellTables m_tables;
    ShellServices m_services;
};
