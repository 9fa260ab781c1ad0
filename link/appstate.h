// Where an application stands on the server: complete or not, exported or
// not, who holds its lock, and whether services or other applications use
// it. Every open application and every state-table row holds one.
#pragma once

#include <mfc/afx.h>

#include <cstdint>

enum { QV_LOCKED_BY_ME = 0, QV_LOCKED_BY_OTHER = 1, QV_NOT_LOCKED = 2 };
enum { QV_USAGE_NONE = 0, QV_USAGE_ASSIGNED = 1, QV_USAGE_IMPORTED = 2, QV_USAGE_BOTH = 3 };

class QvAppState : public CObject {
public:
    QvAppState() = default;
    QvAppState(int32_t complete, int32_t exported, int32_t lockOwner, int32_t usage)
        : m_complete(complete), m_exported(exported), m_lockOwner(lockOwner), m_usage(usage)
    {
    }

    int32_t IsComplete() const { return m_complete; }
    void SetComplete() { m_complete = 1; }
    void ClearComplete() { m_complete = 0; }
    int32_t IsExported() const { return m_exported; }
    void SetExported() { m_exported = 1; }
    void ClearExported() { m_exported = 0; }
    int32_t GetLockOwner() const { return m_lockOwner; }
    void SetLockOwner(int32_t owner) { m_lockOwner = owner; }
    int IsLockedByMe() const { return m_lockOwner == QV_LOCKED_BY_ME; }
    int IsLockedByOther() const { return m_lockOwner == QV_LOCKED_BY_OTHER; }
    int IsNotLocked() const { return m_lockOwner == QV_NOT_LOCKED; }
    int32_t GetUsage() const { return m_usage; }
    void SetUsage(int32_t usage) { m_usage = usage; }
    int IsAssigned() const { return m_usage == QV_USAGE_ASSIGNED || m_usage == QV_USAGE_BOTH; }
    int IsImported() const { return m_usage == QV_USAGE_IMPORTED || m_usage == QV_USAGE_BOTH; }

    // The export flag is left out, so that one state-table row serves an
    // application whether it is exported or not.
    int Matches(const QvAppState& other) const
    {
        return m_complete == other.m_complete && m_lockOwner == other.m_lockOwner && m_usage == other.m_usage;
    }

private:
    int32_t m_complete = 0;
    int32_t m_exported = 0;
    int32_t m_lockOwner = QV_NOT_LOCKED;
    int32_t m_usage = QV_USAGE_NONE;
};
