// What the server does behind the clients' calls: applications with versions,
// locks, commits, unlocks, deletes, clean-up and free ids. Every operation
// writes files first and changes what makes a version current last, so an
// operation stopped between two writes is completed by doing it again.
#ifndef QV_FILESTORE_SEMANTICS_H
#define QV_FILESTORE_SEMANTICS_H

#include "directory.h"
#include "request.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace filestore {

// The answer of an operation: code 0 success, with its data in values;
// otherwise values holds error entries of five fields each, as the
// directory client's error collection keeps them: Code, Level, Attribute,
// Text1, Text2. 60775 "values returned" has one entry per value (Attribute
// the name, Text1 the value); other failures one entry naming the error.
struct Answer {
    int code = 0;
    std::string name;
    std::string text;
    std::vector<std::string> values;
};

constexpr int kValuesReturned = 60775;
constexpr int kFirstVersion = 50100;
constexpr int kNoVersion = 65535;

class Semantics {
public:
    Semantics(Directory& directory, const std::string& suffix, const std::string& store,
              const std::string& templateFile, int applicationLimit);

    // kind is "add", "modify" or "delete"; user is the session's user, whom
    // an APPLICATION add or commit must name as the locking user.
    Answer Write(const std::string& kind, const std::string& dn, const std::string& list, const std::string& user);
    // The lock text's locking user must be the session's user.
    Answer Lock(int customer, int application, const std::string& lockText, const std::string& user);
    Answer Unlock(int customer, int application, const std::string& unlockText, const std::string& user);
    Answer UnusedId();
    // Removes what the deletes since the last clean-up left.
    Answer CleanUp();
    // Removes what every deleted application left, also one whose clean-up
    // a crash stopped: at start-up, each application under its own lock.
    // An application that exists loses its superseded versions at its next
    // commit or unlock.
    Answer SweepAll();

    static std::string EdPath(int c, int a, int v);
    static std::string MisaPath(int c, int a, int v);
    // Whether user may write the file at a server path (a send, a record):
    // an application's files only while the user holds its lock. The answer
    // is the refusal, or code 0.
    Answer MayWritePath(const std::string& serverPath, const std::string& user);
    // Whether a send of size bytes to a server path fits: no send over
    // sendCap, and an application's files, with this one in place of the
    // file it replaces, within quota.
    Answer MayStore(const std::string& serverPath, unsigned long long size, unsigned long long sendCap,
                    unsigned long long quota);
    // Puts a received file in place after checking again, under the lock
    // of every operation, that the user still holds the application's lock.
    Answer PutFile(const std::string& temp, const std::string& local, const std::string& serverPath,
                   const std::string& user);

    // The local file of record id in a multimedia file, and of its kind
    // ("1" voice, "2" fax); false when the server path is refused, with the
    // error's name.
    bool RecordFiles(const std::string& misa, const std::string& id, std::string* data, std::string* kind,
                     std::string* error) const;
    // Puts a received record in place: its kind, then its data renamed from
    // the whole temporary file, under the lock that every record command
    // takes, so no reader sees a record of one send with another's kind.
    // False (the temporary file removed, the old record as it was) when it
    // cannot.
    Answer CommitRecord(const std::string& temp, const std::string& data, const std::string& kindFile,
                        const std::string& kind, const std::string& misa, const std::string& user);

private:
    Answer New(int c, int a, const std::vector<std::pair<std::string, std::string>>& values, const std::string& user);
    Answer Commit(int c, int a, const std::string& lockingUser, const std::string& user);
    Answer DeleteApplication(int c, int a, const std::string& user);
    // Multimedia commands, executed on the store and never kept as entries.
    Answer Record(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items, const std::string& user);
    Answer RecordCommand(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                         const std::string& data, const std::string& kindFile, const std::string& user);
    Answer MultimediaFile(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                          const std::string& user);
    Answer DeleteMultimediaFile(const std::string& fileId, const std::string& user);

    // The writes of one user to one application: accepted only while the
    // user holds its lock.
    Answer MayChange(int c, int a, const std::string& user);
    Answer MayChangePath(const std::string& serverPath, const std::string& user);
    // The application that a profile, import, permission list or service
    // entry belongs to.
    bool OwnerOfEntry(const std::string& cls, const Rdn& rdn, const std::vector<Item>& items, int* c, int* a,
                      Answer* failure);

    // Every operation on an application holds its lock; the operations of
    // other applications go on.
    std::unique_lock<std::mutex> LockFor(int c, int a);
    std::unique_lock<std::mutex> LockForPath(const std::string& serverPath);
    // Removes the superseded versions of one application, or everything of
    // one without its entry, but version keep. The caller holds the
    // application's lock.
    Answer SweepApplication(int c, int a, int keep = 0);
    // The same after a commit or an unlock, whose answer it does not change:
    // one that fails is left to the next clean-up.
    void SweepOrQueue(int c, int a, int keep = 0);
    Answer WriteEntry(const std::string& kind, const std::string& cls, const std::vector<Rdn>& dn,
                      const std::vector<Item>& items);

    std::string AppDn(int c, int a) const;
    std::string ProfileDn(int c, int a, int v) const;
    bool FindApplication(int c, int a, DirEntry* entry, Answer* failure);
    bool FindProfile(int c, int a, const std::string& extra, DirEntry* entry, Answer* failure);
    // The working copy next to current: files, then its profile.
    Answer MakeWorkingCopy(int c, int a, const DirEntry& from, int version, int previous);
    bool RemoveVersion(int c, int a, int v, Answer* failure);
    // Hides every visible version but the current one, and clears the lock
    // shown on it.
    bool HideOthers(int c, int a, int current, Answer* failure);
    std::string Local(const std::string& serverPath) const;

    Directory& directory_;
    std::string suffix_;
    std::string store_;
    std::string template_;
    int applicationLimit_;
    std::mutex locksMutex_;
    std::map<std::pair<int, int>, std::unique_ptr<std::mutex>> locks_;
    std::mutex queueMutex_;
    std::set<std::pair<int, int>> deleted_;  // applications deleted, not yet cleaned up
    std::mutex newMutex_;  // news one at a time, so that the limit holds
};

}  // namespace filestore

#endif
