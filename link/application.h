// The APPLICATION entry of an application (its lock and the server paths of
// its design file) and its APPIMP entries (the applications it imports),
// with the items of an application's two lists.
#pragma once

#include <mfc/afx.h>

#include <cstdint>
#include <string>
#include <vector>

class QvAppProfileRec;

// A directory answer code that carries the values of a successful lock, add
// or commit.
const int32_t LDAP_APP_VALUES = 60775;

class QvImportedApp : public CObject {
public:
    QvImportedApp(int32_t customerId, int32_t applicationId, int32_t version)
        : m_customerId(customerId), m_applicationId(applicationId), m_version(version)
    {
    }
    int32_t GetCustomerId() const { return m_customerId; }
    int32_t GetApplicationId() const { return m_applicationId; }
    int32_t GetVersion() const { return m_version; }
    int Equals(const QvImportedApp& other) const
    {
        return m_customerId == other.m_customerId && m_applicationId == other.m_applicationId &&
               m_version == other.m_version;
    }

private:
    int32_t m_customerId;
    int32_t m_applicationId;
    int32_t m_version;
};

class QvAppRPLItem : public CObject {
public:
    QvAppRPLItem(int32_t customerId, int32_t applicationId, int32_t version, int32_t rplId, int32_t count)
        : m_customerId(customerId), m_applicationId(applicationId), m_version(version), m_rplId(rplId), m_count(count)
    {
    }
    int32_t GetCustomerId() const { return m_customerId; }
    int32_t GetApplicationId() const { return m_applicationId; }
    int32_t GetVersion() const { return m_version; }
    int32_t GetRplId() const { return m_rplId; }
    int32_t GetCount() const { return m_count; }
    int Equals(const QvAppRPLItem& other) const
    {
        return m_customerId == other.m_customerId && m_applicationId == other.m_applicationId &&
               m_version == other.m_version && m_rplId == other.m_rplId && m_count == other.m_count;
    }

private:
    int32_t m_customerId, m_applicationId, m_version, m_rplId, m_count;
};

// The lists hold their items without owning them; their owner deletes them.
using QvImportedAppList = std::vector<QvImportedApp*>;
using QvAppRPLList = std::vector<QvAppRPLItem*>;

class QvApplication {
public:
    // Locks the application for the user and reads the working version's
    // profile; a failed read unlocks it again. 0, 60, or the read's code.
    static int Open(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, int32_t volumeId,
                    std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                    const char* lpszLockingUser);
    // Unlocks it, naming the previous version of the profile (65535 without
    // one). 0 or 60.
    static int Close(const QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId);
    // Adds the entry locked for the user and reads the newest profile.
    static int New(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, const char* lpszName,
                   int32_t volumeId, std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                   const char* lpszLockingUser);
    // Commits the working version and reads the next working copy. The paths
    // and the profile change only when all of it succeeded, so that a failed
    // save can send its files to the same places again and be retried: the
    // server answers a commit done already with the same paths.
    static int Commit(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, std::string* pCurrentPath,
                      std::string* pNewPath, const char* lpszLockingPc, const char* lpszLockingUser);
    // Removes the entry; the server then cleans up. 0 or 60.
    static int Delete(int32_t customerId, int32_t applicationId);
    static std::string MakeDN(int32_t applicationId, int32_t customerId);
};

class QvAppImpInterface {
public:
    // Rewrites the entries of the version as a whole: all deleted, then the
    // list added. 0 or 60.
    static int Update(int32_t customerId, int32_t applicationId, int32_t version, const QvImportedAppList& list);
    static int Delete(int32_t customerId, int32_t applicationId, int32_t version);
    // Stops at the first entry it cannot add, keeping those added.
    static int Add(int32_t customerId, int32_t applicationId, int32_t version, const QvImportedAppList& list);
    static std::string MakeDN(int32_t applicationId, int32_t customerId, int32_t version, int32_t importedAppId,
                              int32_t importedCustomerId);
};

// The APPRPL entries: one per restriction/permission list that a version
// uses, with its count.
class QvAppRPLInterface {
public:
    // Replaces the entries of the version by the list. 0 or 60.
    static int Update(int32_t customerId, int32_t applicationId, int32_t version, const QvAppRPLList& list);
    static int Delete(int32_t customerId, int32_t applicationId, int32_t version);
    // Stops at the first entry it cannot add, keeping those added.
    static int Add(int32_t customerId, int32_t applicationId, int32_t version, const QvAppRPLList& list);
    static std::string MakeDN(int32_t rplId, int32_t applicationId, int32_t customerId, int32_t version);
};
