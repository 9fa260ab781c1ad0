// What the server does behind the clients' calls: applications with versions,
// locks, commits, unlocks, deletes, clean-up and free ids. An operation that
// writes an application more than once is noted in the journal before its
// first write and set right when it stops part-way: at once, at the next
// operation on the application, or at the next start. The application entry
// decides: the write to it is each operation's turning point.
#ifndef QV_FILESTORE_SEMANTICS_H
#define QV_FILESTORE_SEMANTICS_H

#include "directory.h"
#include "journal.h"
#include "replace.h"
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

// A session's user as the operations below take it: the directory's user
// id and, after a line break, the user's mailbox number, since the designer
// names the locking user by the mailbox number it was started with. A name
// is the session's user when it is either (case aside).
std::string SessionUser(const std::string& userId, const std::string& mailbox);

constexpr int kValuesReturned = 60775;
constexpr int kFirstVersion = 50100;
constexpr int kNoVersion = 65535;

class Semantics {
public:
    // journalFolder holds the notes of operations under way; asideFolder,
    // on the store's volume, the versions still read after a new one took
    // their place.
    Semantics(Directory& directory, const std::string& suffix, const std::string& store,
              const std::string& templateFile, int applicationLimit, const std::string& journalFolder,
              const std::string& asideFolder);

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
    // Sets right every application that the journal names: what a daemon
    // killed part-way left. Run at start-up, before any request; repaired
    // names each application set right and the operation that left it.
    Answer RepairPending(std::vector<std::string>* repaired);
    // Removes the files that writes cut by a kill left under their
    // temporary names; removed names each file removed, and each that could
    // not be. Gives a file whose replacement a kill cut its old version back
    // (restored names each). Run at start-up, before any request, when no
    // write is under way.
    void RemoveTemporaryFiles(std::vector<std::string>* removed, std::vector<std::string>* restored);
    // A file of the store opened for reading: a save of it meanwhile
    // succeeds, and the reader keeps the version it opened.
    void* OpenForReading(const std::string& local) { return files_.OpenForReading(local); }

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
    // of every operation on the application, that the user still holds its
    // lock and that its files, with this one in place, are within quota: so
    // two sends that each fit alone cannot both pass.
    Answer PutFile(const std::string& temp, const std::string& local, const std::string& serverPath,
                   const std::string& user, unsigned long long quota);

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
                        const std::string& kind, const std::string& misa, const std::string& user,
                        unsigned long long quota);

private:
    Answer New(int c, int a, const std::vector<std::pair<std::string, std::string>>& values, const std::string& user);
    // What follows a lock that is set: it shows on the current version, which
    // gets its working copy.
    Answer ShowLock(int c, int a, const DirEntry& app, const std::string& user, const std::string& pc,
                    const std::string& now);
    Answer Commit(int c, int a, const std::string& lockingUser, const std::string& user);
    // What an unlock by a holder does: working copies go, the lock goes.
    Answer EndLock(int c, int a, const DirEntry& app, int previous);
    Answer DeleteApplication(int c, int a, const std::string& user);
    // Multimedia commands, executed on the store and never kept as entries.
    Answer Record(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items, const std::string& user);
    Answer RecordCommand(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                         const std::string& data, const std::string& kindFile, const std::string& user);
    Answer MultimediaFile(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                          const std::string& user);
    Answer DeleteMultimediaFile(const std::string& fileId, const std::string& user);

    // The writes of one user to one application: accepted only while the
    // user holds its lock. The holder is read once and kept until an
    // operation that can change it runs: the daemon is the one writer.
    Answer MayChange(int c, int a, const std::string& user);
    void ForgetHolder(int c, int a);
    // Whether an application's files, with extra bytes in place of the file
    // at local, stay within quota.
    Answer WithinQuota(int c, int a, const std::string& local, unsigned long long extra,
                       unsigned long long quota) const;
    // The same at the moment a received file is put in place at local.
    Answer FitsWhenPut(const std::string& serverPath, const std::string& local, unsigned long long quota) const;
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
    // The turning points: the application entry decides. Its version is the
    // one shown, every other is hidden; a lock it holds shows on that version
    // and has a working copy; without a lock no working copy stays; an
    // application never saved without its first version goes, as its unlock
    // would have removed it; an id without its entry loses everything. A
    // consistent application is left as it is. The caller holds its lock.
    Answer Repair(int c, int a);
    // Repairs first an application that an earlier operation left unsettled.
    Answer Settle(int c, int a);
    // Ends an operation noted in the journal: a success takes the note away;
    // a failure repairs at once, and keeps the note when that fails too.
    Answer Finish(int c, int a, const Answer& answer);
    bool Hide(const DirEntry& profile, Answer* failure);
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
    Journal journal_;
    FileReplacer files_;
    // The applications of each customer: counted once, then kept by the
    // operations that make and remove application entries, so that the
    // limit check of a new application does not read them all. The daemon
    // is the one writer; a count that may be wrong is dropped and read again.
    bool ApplicationCount(int c, int* count, Answer* failure);
    void CountApplications(int c, int delta);  // 0 drops the count
    std::mutex countsMutex_;
    std::map<int, int> counts_;
    std::mutex holdersMutex_;
    std::map<std::pair<int, int>, std::string> holders_;  // lock holders read ("" unlocked)
};

}  // namespace filestore

#endif
