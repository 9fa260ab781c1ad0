// The frame and application services of the designer's object tree as the
// tests record them: every call is logged, the options and default
// positions are the test's, and the palettes are made from the model's
// catalogue. The recorder is the table of services it registers itself in,
// so a program made over it finds them. Used by test programs that link
// designer_objects; the folders above add the interfaces they ask for in
// canvasservices.h, editorservices.h and sessionservices.h.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/icons.h"
#include "objects/uishell.h"
#include "uirsrc.h"
#include "zelapi.h"

namespace qvtest {

class RecordingShellServices : public ShellServices,
                               public HelperShellServices,
                               public UpdateServices,
                               public BatchErrorServices,
                               public OptionServices,
                               public BlockPaletteServices,
                               public PaletteGroupServices {
public:
    // The frame window is the test's (it may be null).
    explicit RecordingShellServices(HWND hFrame = nullptr) : frame(hFrame)
    {
        SetAll<HelperShellServices, UpdateServices, BatchErrorServices, OptionServices, BlockPaletteServices,
               PaletteGroupServices>(this);
    }
    virtual ~RecordingShellServices() = default;
    RecordingShellServices(const RecordingShellServices&) = delete;
    RecordingShellServices& operator=(const RecordingShellServices&) = delete;

    struct Update {
        UIObject* object;
        int code;
        int flags;
    };

    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override
    {
        updates.push_back({pObject, nCode, nFlags});
    }
    void SetStatusText(const char* lpszText, bool bError) override
    {
        statusTexts.push_back(lpszText != nullptr ? lpszText : "");
        statusErrors.push_back(bError);
    }
    void UpdateWindowTitles() override { ++titleUpdates; }
    void UpdateFrameCaption() override {}
    void SetBatchError() override { ++batchErrors; }
    HWND GetFrameWindow() override { return frame; }
    // The groups made anew at once: no palette window shows them.
    void RemakePaletteGroups(Program*, const std::function<void()>& remake) override { remake(); }
    BusyCount& GetBusyCount() override { return busy; }
    bool IsOptionSet(unsigned nBits) override { return (options & nBits) != 0; }
    int GetGridUnit() override { return gridUnit; }
    int GetDefaultPosition(const char* lpszKey, int nDefault) override
    {
        auto it = positions.find(lpszKey);
        return it != positions.end() ? it->second : nDefault;
    }
    Icons& GetBlockPalette() override { return Palette(m_palette, m_table, 0); }
    Icons& GetOldBlockPalette() override { return Palette(m_oldPalette, m_oldTable, 1); }

    HWND frame;
    unsigned options = 0x1 | 0x10;  // the defaults: "Smart Routing", "Label Stub Gotos"
    int gridUnit = 34;
    std::map<std::string, int> positions;  // "Default Positions" keys the test sets
    std::vector<Update> updates;
    std::vector<std::string> statusTexts;
    std::vector<bool> statusErrors;
    int titleUpdates = 0;
    int batchErrors = 0;
    BusyCount busy;  // the designer-wide count routing and file work hold

private:
    static Icons& Palette(std::unique_ptr<Icons>& p, IconInfoTable** table, int nOld)
    {
        if (!p) {
            ZelGetPowerBlockList(table, nOld);
            p = std::make_unique<Icons>(table);
            if (nOld == 0)
                p->AddProgramGroups();
        }
        return *p;
    }

    IconInfoTable* m_table[ZEL_PALETTE_GROUP_SLOTS] = {};
    IconInfoTable* m_oldTable[ZEL_PALETTE_GROUP_SLOTS] = {};
    std::unique_ptr<Icons> m_palette;
    std::unique_ptr<Icons> m_oldPalette;
};

}  // namespace qvtest
