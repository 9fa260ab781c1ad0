// The designer's table of command states: an enabled and a checked flag for
// each of the commands that menus and the tool strip show, and the base of
// everything that shows them. The table is recomputed by the session; the
// shows only read it.
#pragma once

#include <windows.h>

#include "qvobject.h"

// What the recomputation asks of the session: the active application's
// conditions (all false, kind 0, without one) and the frame's two switches.
struct QvCommandConditions {
    bool bActive = false;      // A: an application is active
    int nKind = 0;             // K: 1 block, 2 text note, 3 goto line selected last, 0 none
    int nCount = 0;            // N: selected objects in the active page window
    bool bComplete = false;    // C
    bool bExported = false;    // X
    bool bImports = false;     // I: at least one imported application
    bool bBlockClip = false;   // B: blocks on the designer's clipboard
    bool bEditingNote = false; // T: a text note is edited in place
    bool bPalette = false;     // the block palette window exists
    bool bFullScreen = false;  // the frame is in full-screen mode
};

class QvCommandConditionServices {
public:
    virtual void GetCommandConditions(QvCommandConditions& rConditions) = 0;

protected:
    ~QvCommandConditionServices() = default;
};

class QvCommandObj : public QvObject {
public:
    BYTE m_bEnabled = 0;
    BYTE m_bChecked = 0;
};

class QvCommandHandler : public QvObject {
public:
    // Enters the table's commands, all disabled and unchecked.
    QvCommandHandler();
    ~QvCommandHandler() override;

    // 0 for a command that is not in the table.
    int IsEnabled(WORD id) const;
    int IsChecked(WORD id) const;
    // Nothing happens for a command that is not in the table.
    void SetEnabled(WORD id, int flag);
    void SetChecked(WORD id, int flag);

    // Recomputes the whole table from the session's conditions.
    void Update(QvCommandConditionServices& rSession);

    // The commands of the table, in its order.
    static const WORD s_commandIds[];
    static const int s_commandCount;

    QvMapWordToOb* m_pCommandMap;

private:
    QvCommandObj* Find(WORD id) const;
};

class QvCmdInterface : public QvObject {
public:
    // 0 when there is no handler.
    static int IsEnabled(WORD id);
    static int IsChecked(WORD id);
    // Shows the table's states; every show overrides it.
    void Update() override;

    // The session's handler, set once by the session.
    static QvCommandHandler* m_pCmdHandler;
};
