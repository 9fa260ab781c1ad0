// The designer's table of command states: an enabled and a checked flag for
// each of the commands that menus and the tool strip show, and the base of
// everything that shows them. The table is recomputed by the session; the
// shows only read it.
#pragma once

#include <windows.h>

#include "qvobject.h"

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
