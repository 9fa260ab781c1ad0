// Response tables: one static, read-only table per window class, ended by an
// all-zero entry. A class's Find searches its own table, then its base
// class's, so handlers of a derived class win and the rest fall through.
//
//   class TMyWindow : public TWindow {
//       ...
//       DECLARE_RESPONSE_TABLE(TMyWindow);
//   };
//   DEFINE_RESPONSE_TABLE1(TMyWindow, TWindow)
//       EV_COMMAND(CM_OPEN, CmOpen),
//       EV_WM_SIZE,
//   END_RESPONSE_TABLE;
#pragma once

#include <windows.h>

#include <owl/defs.h>

class TWindow;
class TCommandEnabler;

// Every handler is stored as this type and cast back to its real signature,
// which its dispatch kind names.
typedef void (TWindow::*TAnyPMF)();

enum TDispatchKind {
    dkNone,
    dkCommand,       // void ()                      a command id
    dkCommandId,     // void (UINT id)               a range of command ids
    dkEnabler,       // void (TCommandEnabler&)      enable/check query for a command id
    dkMessage,       // LRESULT (WPARAM, LPARAM)     any window message
    dkNotify,        // void ()                      a child's notification code
    dkNotifyCode,    // void (UINT code)             every notification of a child
    // Typed window-message forms, each with a fixed handler name.
    dkPaint,         // void EvPaint()
    dkMouse,         // void (UINT modKeys, const POINT& point)
    dkSetCursor,     // bool EvSetCursor(HWND hWndCursor, UINT hitTest, UINT mouseMsg)
    dkNCMouseMove,   // void EvNCMouseMove(UINT hitTest, const POINT& screenPoint)
    dkSize,          // void EvSize(UINT sizeType, const SIZE& size)
    dkMove,          // void EvMove(const POINT& clientOrigin)
    dkTimer,         // void EvTimer(UINT timerId)
    dkVoid,          // void ()        WM_CHILDACTIVATE, WM_CLOSE
    dkMDIActivate,   // void EvMDIActivate(HWND hWndActivated, HWND hWndDeactivated)
    dkScroll,        // void (UINT scrollCode, UINT thumbPos, HWND hWndCtl)
    dkKey,           // void (UINT key, UINT repeatCount, UINT flags)
    dkMinMaxInfo,    // void EvGetMinMaxInfo(MINMAXINFO&)
    dkMenuSelect,    // void EvMenuSelect(UINT menuItemId, UINT flags, HMENU hMenu)
    dkInitMenuPopup, // void EvInitMenuPopup(HMENU hPopup, UINT index, bool sysMenu)
    dkActivateApp,   // void EvActivateApp(bool active, DWORD threadId)
    dkSysCommand,    // void EvSysCommand(UINT cmdType, const POINT& point)
};

struct TResponseTableEntry {
    UINT Msg;       // 0: command (or notification); WM_COMMAND_ENABLE: enabler; else the message
    UINT Id;        // command or control id, first of a range
    UINT IdLast;    // last id of a range (Id for one)
    UINT NotifyCode;
    TDispatchKind Kind;
    TAnyPMF Pmf;
};

// The framework's query whether a command is enabled or checked.
const UINT WM_COMMAND_ENABLE = WM_USER + 0x7F00;

// What a look-up is for; Find fills in the entry that answers it.
struct TEventInfo {
    enum Type { Message, Command, Notify, Enable };
    TEventInfo(Type type, UINT msg, UINT id = 0, UINT code = 0) : What(type), Msg(msg), Id(id), Code(code) {}
    OWL_API bool Search(const TResponseTableEntry* entries);

    Type What;
    UINT Msg;
    UINT Id;
    UINT Code;
    const TResponseTableEntry* Entry = nullptr;
};

// Asks a window whether a command is enabled and checked. The framework only
// changes what an enabler sets; an unanswered command keeps its state.
class OWL_API TCommandEnabler {
public:
    explicit TCommandEnabler(UINT id) : Id(id) {}
    virtual ~TCommandEnabler() = default;
    virtual void Enable(bool enable = true) { Enabled = enable ? 1 : 0; }
    virtual void SetCheck(int check) { Checked = check; }
    UINT GetId() const { return Id; }

    UINT Id;
    int Enabled = -1;  // -1: not set
    int Checked = -1;
};

#define DECLARE_RESPONSE_TABLE(cls)                  \
public:                                              \
    bool Find(TEventInfo& eventInfo) override;       \
                                                     \
private:                                             \
    typedef cls TMyClass;                            \
    static const TResponseTableEntry __entries[];    \
                                                     \
public:

#define DEFINE_RESPONSE_TABLE1(cls, base)                                            \
    bool cls::Find(TEventInfo& eventInfo)                                            \
    {                                                                                \
        return eventInfo.Search(__entries) || base::Find(eventInfo);                 \
    }                                                                                \
    const TResponseTableEntry cls::__entries[] = {

#define END_RESPONSE_TABLE \
    {0, 0, 0, 0, dkNone, nullptr} }

#define OWL_PMF(sig, method) \
    reinterpret_cast<TAnyPMF>(static_cast<sig>(static_cast<typename OwlAsMember<TMyClass, sig>::type>(&TMyClass::method)))

// Turns "R (TWindow::*)(A...)" into "R (Derived::*)(A...)" so that the
// handler's signature is checked against the derived class's method.
template <class Derived, class Sig>
struct OwlAsMember;
template <class Derived, class R, class... A>
struct OwlAsMember<Derived, R (TWindow::*)(A...)> {
    typedef R (Derived::*type)(A...);
};

#define EV_COMMAND(id, method) {0, (id), (id), 0, dkCommand, OWL_PMF(void (TWindow::*)(), method)}
#define EV_COMMAND_AND_ID(id, method) {0, (id), (id), 0, dkCommandId, OWL_PMF(void (TWindow::*)(UINT), method)}
#define EV_COMMAND_RANGE(first, last, method) \
    {0, (first), (last), 0, dkCommandId, OWL_PMF(void (TWindow::*)(UINT), method)}
#define EV_COMMAND_ENABLE(id, method) \
    {WM_COMMAND_ENABLE, (id), (id), 0, dkEnabler, OWL_PMF(void (TWindow::*)(TCommandEnabler&), method)}
#define EV_MESSAGE(msg, method) {(msg), 0, 0, 0, dkMessage, OWL_PMF(LRESULT (TWindow::*)(WPARAM, LPARAM), method)}
#define EV_CHILD_NOTIFY(id, code, method) {0, (id), (id), (code), dkNotify, OWL_PMF(void (TWindow::*)(), method)}
#define EV_CHILD_NOTIFY_ALL_CODES(id, method) \
    {0, (id), (id), 0xFFFFFFFFu, dkNotifyCode, OWL_PMF(void (TWindow::*)(UINT), method)}
#define EV_BN_CLICKED(id, method) EV_CHILD_NOTIFY(id, BN_CLICKED, method)
#define EV_EN_CHANGE(id, method) EV_CHILD_NOTIFY(id, EN_CHANGE, method)
#define EV_EN_UPDATE(id, method) EV_CHILD_NOTIFY(id, EN_UPDATE, method)
#define EV_EN_KILLFOCUS(id, method) EV_CHILD_NOTIFY(id, EN_KILLFOCUS, method)
#define EV_CBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, CBN_SELCHANGE, method)
#define EV_LBN_SELCHANGE(id, method) EV_CHILD_NOTIFY(id, LBN_SELCHANGE, method)
#define EV_LBN_DBLCLK(id, method) EV_CHILD_NOTIFY(id, LBN_DBLCLK, method)

#define OWL_EV(msg, kind, sig, method) {(msg), 0, 0, 0, (kind), OWL_PMF(sig, method)}
#define EV_WM_PAINT OWL_EV(WM_PAINT, dkPaint, void (TWindow::*)(), EvPaint)
#define EV_WM_LBUTTONDOWN OWL_EV(WM_LBUTTONDOWN, dkMouse, void (TWindow::*)(UINT, const POINT&), EvLButtonDown)
#define EV_WM_LBUTTONUP OWL_EV(WM_LBUTTONUP, dkMouse, void (TWindow::*)(UINT, const POINT&), EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK OWL_EV(WM_LBUTTONDBLCLK, dkMouse, void (TWindow::*)(UINT, const POINT&), EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN OWL_EV(WM_RBUTTONDOWN, dkMouse, void (TWindow::*)(UINT, const POINT&), EvRButtonDown)
#define EV_WM_RBUTTONDBLCLK OWL_EV(WM_RBUTTONDBLCLK, dkMouse, void (TWindow::*)(UINT, const POINT&), EvRButtonDblClk)
#define EV_WM_MOUSEMOVE OWL_EV(WM_MOUSEMOVE, dkMouse, void (TWindow::*)(UINT, const POINT&), EvMouseMove)
#define EV_WM_SETCURSOR OWL_EV(WM_SETCURSOR, dkSetCursor, bool (TWindow::*)(HWND, UINT, UINT), EvSetCursor)
#define EV_WM_NCMOUSEMOVE OWL_EV(WM_NCMOUSEMOVE, dkNCMouseMove, void (TWindow::*)(UINT, const POINT&), EvNCMouseMove)
#define EV_WM_SIZE OWL_EV(WM_SIZE, dkSize, void (TWindow::*)(UINT, const SIZE&), EvSize)
#define EV_WM_MOVE OWL_EV(WM_MOVE, dkMove, void (TWindow::*)(const POINT&), EvMove)
#define EV_WM_TIMER OWL_EV(WM_TIMER, dkTimer, void (TWindow::*)(UINT), EvTimer)
#define EV_WM_CHILDACTIVATE OWL_EV(WM_CHILDACTIVATE, dkVoid, void (TWindow::*)(), EvChildActivate)
#define EV_WM_CLOSE OWL_EV(WM_CLOSE, dkVoid, void (TWindow::*)(), EvClose)
#define EV_WM_MDIACTIVATE OWL_EV(WM_MDIACTIVATE, dkMDIActivate, void (TWindow::*)(HWND, HWND), EvMDIActivate)
#define EV_WM_HSCROLL OWL_EV(WM_HSCROLL, dkScroll, void (TWindow::*)(UINT, UINT, HWND), EvHScroll)
#define EV_WM_VSCROLL OWL_EV(WM_VSCROLL, dkScroll, void (TWindow::*)(UINT, UINT, HWND), EvVScroll)
#define EV_WM_KEYDOWN OWL_EV(WM_KEYDOWN, dkKey, void (TWindow::*)(UINT, UINT, UINT), EvKeyDown)
#define EV_WM_GETMINMAXINFO OWL_EV(WM_GETMINMAXINFO, dkMinMaxInfo, void (TWindow::*)(MINMAXINFO&), EvGetMinMaxInfo)
#define EV_WM_MENUSELECT OWL_EV(WM_MENUSELECT, dkMenuSelect, void (TWindow::*)(UINT, UINT, HMENU), EvMenuSelect)
#define EV_WM_INITMENUPOPUP \
    OWL_EV(WM_INITMENUPOPUP, dkInitMenuPopup, void (TWindow::*)(HMENU, UINT, bool), EvInitMenuPopup)
#define EV_WM_ACTIVATEAPP OWL_EV(WM_ACTIVATEAPP, dkActivateApp, void (TWindow::*)(bool, DWORD), EvActivateApp)
#define EV_WM_SYSCOMMAND OWL_EV(WM_SYSCOMMAND, dkSysCommand, void (TWindow::*)(UINT, const POINT&), EvSysCommand)
