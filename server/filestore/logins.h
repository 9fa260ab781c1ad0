// The launcher's logins: a password login makes a session, a logout ends
// one, and a user changes their own password under the server's rules.
// Passwords are checked by a bind as the user's entry and kept only as
// salted hashes, the last five of them as the history.
#ifndef QV_FILESTORE_LOGINS_H
#define QV_FILESTORE_LOGINS_H

#include "directory.h"
#include "semantics.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace filestore {

constexpr int kInvalidCredentials = 49;
constexpr int kInsufficientAccess = 50;
constexpr int kAccountDisabled = 54732;
constexpr int kPasswordExpired = 54734;
constexpr int kAllOneDigit = 54736;
constexpr int kDigitRun = 54737;
constexpr int kMailboxNumber = 54738;
constexpr int kTooShort = 54740;
constexpr int kReused = 54742;

// A session's kind: "full", or one that may only search and change its own
// password (an expired password's).
extern const char kFullSession[];
extern const char kPasswordChangeSession[];

// The session a login made: what the connection that asked for it serves
// afterwards without a CONNECT.
struct NewSession {
    std::string contextId;
    std::string hash;  // its entry is named by it
    std::string user;
    std::string kind;
    // For the log: what went wrong beside the answer ("" nothing).
    std::string problem;
};

// Session entries that a refused login wrote, or may yet have written (its
// add went to a directory that did not answer, which may carry it out when
// it goes on): nobody holds their context ids, so they are deleted in the
// background until the directory says each is gone. A delete that finds
// none is believed once the directory has said so three times over two
// seconds, since an add it held may still come.
class LeftoverSessions {
public:
    LeftoverSessions(Directory& directory, std::function<void(const std::string&)> log);
    ~LeftoverSessions();
    LeftoverSessions(const LeftoverSessions&) = delete;
    LeftoverSessions& operator=(const LeftoverSessions&) = delete;

    void Add(const std::string& dn);
    // How many are still to go.
    std::size_t Pending();

private:
    struct Absence {
        int times = 0;
        unsigned long long since = 0;
    };
    void Run();

    Directory& directory_;
    std::function<void(const std::string&)> log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Absence> dns_;
    bool stop_ = false;
    std::thread thread_;  // started with the first entry
};

class Logins {
public:
    // log, when given, is told what the background removal of a refused
    // login's session did.
    Logins(Directory& directory, const std::string& suffix, std::function<void(const std::string&)> log = nullptr)
        : directory_(directory), suffix_(suffix), leftovers_(directory, std::move(log)) {}

    // The user with this mailbox number at this location, if the password
    // opens its entry: a new session, which goes to made (also with 54734,
    // whose session is for the password change), found also by tokenHash
    // when one is given. A wrong password and an unknown user get the same 49.
    Answer Login(const std::string& mailbox, const std::string& location, const std::string& password,
                 const std::string& tokenHash, NewSession* made);
    // Ends the session whose id hashes to sessionHash.
    Answer Logout(const std::string& sessionHash);
    // Whether a modify's list is a password change ("usermailboxpsswd").
    static bool IsPasswordChange(const std::string& list);
    // The password change of the user entry dn, in a session of user;
    // a password change session ends with its change.
    Answer ChangePassword(const std::string& dn, const std::string& list, const std::string& user,
                          const std::string& sessionHash, const std::string& kind);

private:
    int MinimumLength();

    Directory& directory_;
    std::string suffix_;
    LeftoverSessions leftovers_;
};

// "{SSHA}" with the salted SHA-1 of the password, as slapd checks it; ""
// when the system cannot hash.
std::string SaltedHash(const std::string& password);
// Whether a "{SSHA}" hash is the password's.
bool HashMatches(const std::string& hash, const std::string& password);
// Which rule a new password breaks (0: none), for the user's mailbox number.
int PasswordRule(const std::string& password, const std::string& mailbox, int minimumLength);

}  // namespace filestore

#endif
