// What the object tree asks of the frame window and the application object
// above it, one small interface per concern. Each folder above declares in
// its own headers the interfaces of what it asks; the shell implements them
// and registers each in a host's ShellServices, which programs and windows
// are given. A host registers only what it answers: a batch host has no
// windows, so a caller that may run there finds an interface before it
// calls it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

#include "objects/uihelp.h"
#include "qvcheck.h"

class UIObject;
class Icons;
class Program;

// The services one host registers: one slot per interface, keyed by its
// type. The host keeps ownership of the implementations.
class ShellServices {
public:
    // Registers the implementation of the interface; null takes it back.
    template <class Service>
    void Set(Service* pService)
    {
        Slot(typeid(Service)) = pService;
    }
    // Registers one object for each of the interfaces it implements.
    template <class... Services, class Impl>
    void SetAll(Impl* pImpl)
    {
        (Set<Services>(pImpl), ...);
    }
    // The registered implementation, null when there is none.
    template <class Service>
    Service* Find() const
    {
        return static_cast<Service*>(Lookup(typeid(Service)));
    }
    // The registered implementation; asking for one the host does not
    // register is a programming error.
    template <class Service>
    Service& Get() const
    {
        Service* pService = Find<Service>();
        QV_CHECK(pService != nullptr);
        return *pService;
    }

private:
    struct Entry {
        const std::type_info* type;
        void* service;
    };
    void*& Slot(const std::type_info& type)
    {
        for (Entry& entry : m_entries)
            if (*entry.type == type)
                return entry.service;
        m_entries.push_back({&type, nullptr});
        return m_entries.back().service;
    }
    void* Lookup(const std::type_info& type) const
    {
        for (const Entry& entry : m_entries)
            if (*entry.type == type)
                return entry.service;
        return nullptr;
    }

    std::vector<Entry> m_entries;
};

// The windows that show programs. None in a batch host.
class UpdateServices {
public:
    // Every program window's canvases update their displays of the object:
    // codes 1 redraw, 2 rebuild, 3 remove, 4 and 6 add, 5 remove quietly.
    virtual void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) = 0;
    // The page windows' captions from their programs' file names.
    virtual void UpdateWindowTitles() = 0;
    // The frame's caption after another window came to the front or the one
    // in front was maximized or restored.
    virtual void UpdateFrameCaption() = 0;

protected:
    ~UpdateServices() = default;
};

// A batch run's error flag: set when a load logged an error line.
class BatchErrorServices {
public:
    virtual void SetBatchError() = 0;

protected:
    ~BatchErrorServices() = default;
};

// The application's options that objects are placed by.
class OptionServices {
public:
    // Whether any of the option bits is set (0x1 "Smart Routing", 0x10
    // "Label Stub Gotos", 0x20 "Snap to Grid", 0x400 "Auto Name", ...).
    virtual bool IsOptionSet(unsigned nBits) = 0;
    // The placement grid unit, in model units.
    virtual int GetGridUnit() = 0;
    // A value of the options file's section "Default Positions", read once
    // per process; the default when the key is missing.
    virtual int GetDefaultPosition(const char* lpszKey, int nDefault) = 0;

protected:
    ~OptionServices() = default;
};

// The application's block palettes, which blocks take their icons from.
class BlockPaletteServices {
public:
    // The block palette (table 0) and the palette of old block types (1).
    virtual Icons& GetBlockPalette() = 0;
    virtual Icons& GetOldBlockPalette() = 0;

protected:
    ~BlockPaletteServices() = default;
};

// The frame's palette window, which shows a program's palette groups.
class PaletteGroupServices {
public:
    // Remakes the program's palette groups through `remake`. A palette
    // window that shows them lets go of them first and takes the new ones
    // after: it must never hold a group that is gone.
    virtual void RemakePaletteGroups(Program* pProgram, const std::function<void()>& remake) = 0;

protected:
    ~PaletteGroupServices() = default;
};

// Remakes the groups through the host's palette window, or directly where
// the host has none (a batch host).
void RemakePaletteGroups(ShellServices& shell, Program* pProgram, const std::function<void()>& remake);

// The session's command states. None in a batch host.
class CommandStateServices {
public:
    // Recomputes the command states and shows them in the menu and tool strip.
    virtual void UpdateCommands() = 0;

protected:
    ~CommandStateServices() = default;
};

// Shows the command states again where the host has them.
void UpdateCommandStates(ShellServices& shell);

// Message 2027 to the frame: with wParam -1 it forgets its current block;
// with wParam 0 and a ShowBlockRecord it brings a block to the screen.
enum { UM_FORGETCURRENTBLOCK = 2027, UM_SHOWBLOCK = 2027 };
// The block by name ("page$block", or a bare name for the page "Main") and
// what is done with it.
struct ShowBlockRecord {
    char name[128];  // NUL-terminated within the field
    uint16_t mode;   // one of the SHOWBLOCK_ modes
};
static_assert(sizeof(ShowBlockRecord) == 130, "the go-to record is 130 bytes");
enum : uint16_t {
    SHOWBLOCK_SELECT = 1,     // scrolled into view and selected (any other mode too)
    SHOWBLOCK_TOGGLE = 2,     // highlight turned over
    SHOWBLOCK_HIGHLIGHT = 4,
    SHOWBLOCK_UNHIGHLIGHT = 8,
    SHOWBLOCK_MARK = 16,      // the frame's one marked block, scrolled into view
    SHOWBLOCK_UNMARK = 32,
};

// The options the object tree reads.
enum : unsigned {
    UIOPT_SMART_ROUTING = 0x1,
    UIOPT_LABEL_STUB_GOTOS = 0x10,
    UIOPT_SNAP_TO_GRID = 0x20,
    UIOPT_PRINT_GRID = 0x100,
    UIOPT_AUTO_NAME = 0x400,
};
