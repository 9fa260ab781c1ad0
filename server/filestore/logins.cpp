/*
 * Logs users in against the directory, ends their sessions and changes their passwords. Login
 * looks up one user entry, has the password checked while the session entry is being added, and
 * deletes that entry when the check fails. A session that could not be deleted, or whose add went
 * unanswered, is handed to LeftoverSessions, whose thread repeats the delete until the entry is
 * removed or has proved absent. ChangePassword tests the old password, the digit rules and the
 * stored hashes before it writes, and ends a password-change session through Logout.
 */
#include "logins.h"

#include "request.h"
#include "sessionhash.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace filestore {

const char kFullSession[] = "full";
const char kPasswordChangeSession[] = "pwdchange";

namespace {

// Counts the new password's hash too, so four earlier ones stay beside it.
constexpr std::size_t kHistory = 5;
constexpr unsigned long kNoSuchObject = 32;
constexpr std::size_t kSaltBytes = 8;
// SECURITYPROF's minimum when the directory has none.
constexpr int kDefaultMinimumLength = 4;

Answer Refusal(int code, const std::string& name, const std::string& text) {
    Answer a;
    a.code = code;
    a.name = name;
    a.text = text;
    return a;
}

bool Random(unsigned char* bytes, ULONG n) {
    // The null algorithm handle is valid only together with the system-preferred flag.
    return BCryptGenRandom(nullptr, bytes, n, BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

bool Sha1(const std::string& data, unsigned char digest[20]) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA1_ALGORITHM, nullptr, 0) != 0)
        return false;
    bool ok = false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        // BCryptHashData takes a pointer to non-const bytes, hence the copy.
        std::vector<unsigned char> bytes(data.begin(), data.end());
        ok = BCryptHashData(hash, bytes.data(), static_cast<ULONG>(bytes.size()), 0) == 0 &&
             BCryptFinishHash(hash, digest, 20, 0) == 0;
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    return ok;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes become four characters of six bits, and '=' stands where input is missing:
        // the single byte 4D gives "TQ==".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

bool Unbase64(const std::string& text, std::string* bytes) {
    bytes->clear();
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the string's terminator, so a zero byte in the text has to be refused
        // separately.
        if (!at || c == '\0')
            return false;
        // At most 12 bits are pending at a time; older ones shift out of v unused. Bits left over
        // at the end that do not fill a byte are dropped.
        v = (v << 6) | static_cast<unsigned>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes->push_back(static_cast<char>((v >> bits) & 0xff));
        }
    }
    return true;
}

bool Digits(const std::string& s, std::size_t most) {
    if (s.empty() || s.size() > most)
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The salt is hashed after the password and stored behind the digest, where HashMatches finds it
// again: 20 + 8 bytes become 40 characters after the prefix. Two calls with one password give
// different texts. An empty result means failure and must not be stored.
std::string SaltedHash(const std::string& password) {
    unsigned char salt[kSaltBytes];
    unsigned char digest[20];
    if (!Random(salt, sizeof salt))
        return std::string();
    const std::string saltText(reinterpret_cast<char*>(salt), sizeof salt);
    if (!Sha1(password + saltText, digest))
        return std::string();
    return "{SSHA}" + Base64(std::string(reinterpret_cast<char*>(digest), sizeof digest) + saltText);
}

bool HashMatches(const std::string& hash, const std::string& password) {
    // A stored value in another form matches no password here, not even the right one.
    if (hash.compare(0, 6, "{SSHA}") != 0)
        return false;
    std::string bytes;
    unsigned char digest[20];
    // The first 20 bytes are the digest and the rest is the salt, whatever its length; a value
    // without a salt is refused.
    if (!Unbase64(hash.substr(6), &bytes) || bytes.size() <= 20 || !Sha1(password + bytes.substr(20), digest))
        return false;
    return bytes.compare(0, 20, std::string(reinterpret_cast<char*>(digest), 20)) == 0;
}

// Gives the code of the first rule broken, or 0. Since the length and digit test comes first, the
// later tests can rely on a non-empty string of digits.
int PasswordRule(const std::string& password, const std::string& mailbox, int minimumLength) {
    if (!Digits(password, 64) || static_cast<int>(password.size()) < minimumLength)
        return kTooShort;
    if (std::all_of(password.begin(), password.end(), [&](char c) { return c == password[0]; }))
        return kAllOneDigit;
    // A single digit has already been refused as all one digit, so password[1] exists. 4567 and
    // 7654 keep one step of 1 or -1 and are runs; 1357 has step 2, and 8901 breaks at 9 to 0, so
    // neither is.
    const int step = password[1] - password[0];
    bool run = step == 1 || step == -1;
    for (std::size_t i = 1; run && i < password.size(); ++i)
        run = password[i] - password[i - 1] == step;
    if (run)
        return kDigitRun;
    if (password == mailbox)
        return kMailboxNumber;
    return 0;
}

Answer Logins::Login(const std::string& mailbox, const std::string& location, const std::string& password,
                     const std::string& tokenHash, NewSession* made) {
    *made = NewSession();
    // One answer serves a malformed id, an unknown user and a wrong password, so the reply does
    // not tell which of them it was.
    const Answer refused = Refusal(kInvalidCredentials, "InvalidCredentials", "the user id, password or location is not correct");
    // A mailbox number is digits; anything else names nobody.
    if (!Digits(mailbox, 20) || location.empty() || password.empty())
        return refused;
    std::vector<DirEntry> users;
    const unsigned long rc = directory_.FindEqual(
        suffix_, {{"objectclass", "VOXHAVENUSER"}, {"usermailboxnum", mailbox}, {"locationid", location}},
        {"uid", "usermailboxnum", "locationid", "accountdisabled", "pwdexpired"}, &users);
    if (rc != 0)
        return Refusal(static_cast<int>(rc), Directory::FailureName(rc),
                       rc == kDirectoryTimeout ? directory_.FailureText(rc, "the user cannot be looked up")
                                               : "the directory does not answer");
    // Several matches are refused like none: the password could not be tied to one of them.
    if (users.size() != 1)
        return refused;
    const DirEntry& user = users[0];
    const bool disabled = user.Get("accountdisabled") == "1";
    const bool expired = user.Get("pwdexpired") == "1";

    unsigned char bits[16];
    // 16 random bytes become 32 hex digits, the high half of a byte first: AF is written "af".
    if (!Random(bits, sizeof bits))
        return Refusal(1, "NoRandom", "no context id can be drawn");
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bits) {
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    const std::string hash = ContextIdHash(id);
    if (hash.empty())
        return Refusal(1, "NoHash", "the context id cannot be hashed");
    // The directory gets just the hash of the context id; the id itself leaves through
    // made->contextId.
    const std::string sessionDn = "contextidhash=" + hash + "," + suffix_;
    Attributes session = {{"objectclass", {"VXSESSION"}},
                                {"contextidhash", {hash}},
                                {"usermailboxnum", {user.Get("usermailboxnum")}},
                                {"locationid", {user.Get("locationid")}},
                                {"uid", {user.Get("uid")}},
                                {"sessionkind", {expired ? kPasswordChangeSession : kFullSession}}};
    if (!tokenHash.empty())
        session["tokenhash"] = {tokenHash};
    // The session is written while the directory checks the password (each
    // takes a round trip), and removed again when the password does not
    // open the entry: its context id has gone nowhere by then. A disabled
    // account gets no session to remove.
    bool written = false;
    unsigned long added = 0;
    const std::function<void()> write = [&] {
        written = true;
        added = directory_.Add(sessionDn, session);
    };
    // A null callback for a disabled account means the password is still checked but no session is
    // written.
    const unsigned long bound = directory_.CheckPassword(user.dn, password, disabled ? nullptr : write);
    // Covers an add known to have succeeded. An unanswered one is left to the retries below, since
    // a delete sent now could be handled before the add takes effect.
    if (bound != 0 && written && added == 0) {
        const unsigned long removed = directory_.Delete(sessionDn);
        if (removed != 0) {
            made->problem = "a session written beside a failed password check was not removed (" +
                            std::to_string(removed) + "); nobody holds its context id: it goes once the directory "
                                                      "answers";
            leftovers_.Add(sessionDn);
        }
    }
    // An add the directory did not answer may be carried out later.
    if (written && Directory::Unanswered(added)) {
        made->problem = "the session's add was not answered (" + std::to_string(added) +
                        "); nobody holds its context id: it goes if the directory makes it";
        leftovers_.Add(sessionDn);
    }
    if (bound == kInvalidCredentials)
        return refused;
    if (bound != 0)
        return Refusal(static_cast<int>(bound), Directory::FailureName(bound),
                       directory_.FailureText(bound, "the password cannot be checked"));
    // Reported only after the password has proved right; a wrong one for a disabled account gets
    // the common refusal above.
    if (disabled)
        return Refusal(kAccountDisabled, "AccountDisabled", "the account is disabled");
    // The check can succeed without having run the callback, and then the session is written now.
    // The flag prevents a second add.
    if (!written)
        write();
    if (added != 0)
        return Refusal(static_cast<int>(added), Directory::FailureName(added),
                       directory_.FailureText(added, "the session cannot be written"));
    // Filled in once the session is stored, and before the expiry test: with kPasswordExpired the
    // answer is a refusal, yet made holds a usable session of the password-change kind.
    made->contextId = id;
    made->hash = hash;
    made->user = user.Get("uid");
    made->kind = expired ? kPasswordChangeSession : kFullSession;
    if (expired)
        return Refusal(kPasswordExpired, "PasswordExpired", "the password has expired and must be changed");
    return Answer();
}

LeftoverSessions::LeftoverSessions(Directory& directory, std::function<void(const std::string&)> log)
    : directory_(directory), log_(std::move(log)) {}

LeftoverSessions::~LeftoverSessions() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so Run cannot miss it between testing stop_ and going to sleep. The
        // join comes after the lock is released because Run needs the mutex to finish.
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void LeftoverSessions::Add(const std::string& dn) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding a name again starts its count of absences afresh.
    dns_[dn] = Absence();
    // The thread starts with the first leftover and then runs until the destructor, even when the
    // map is empty.
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
}

std::size_t LeftoverSessions::Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return dns_.size();
}

void LeftoverSessions::Run() {
    // One "no such object" proves little, since an unanswered add may still be carried out. It
    // takes three in a row, the last at least 2000 ms after the first.
    constexpr int kBelieved = 3;
    constexpr unsigned long long kSettleMs = 2000;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; });
        if (stop_)
            break;
        // The names are copied because the mutex is released during each delete, when Add may
        // change the map.
        std::vector<std::string> dns;
        for (const auto& d : dns_)
            dns.push_back(d.first);
        for (const std::string& dn : dns) {
            // The delete is a round trip to the directory; Add and Pending must not wait for it.
            lock.unlock();
            const unsigned long rc = directory_.Delete(dn);
            const unsigned long long now = GetTickCount64();
            lock.lock();
            const auto it = dns_.find(dn);
            if (it == dns_.end())
                continue;
            std::string done;
            if (rc == 0) {
                done = "removed";
            } else if (rc == kNoSuchObject) {
                // Absences at 10000, 11000 and 12000 ms settle it on the third; had the third come
                // at 11900, another pass would be needed.
                if (it->second.times++ == 0)
                    it->second.since = now;
                if (it->second.times >= kBelieved && now - it->second.since >= kSettleMs)
                    done = "not made";
            } else {
                // Another result, such as a directory that does not answer, says nothing about the
                // entry, so the row of absences starts over.
                it->second = Absence();
            }
            if (!done.empty()) {
                dns_.erase(it);
                // Called with mutex_ held, so the log function must not call Add or Pending.
                if (log_)
                    log_("a refused login's session, which nobody holds, is " + done);
            }
        }
    }
}

Answer Logins::Logout(const std::string& sessionHash) {
    const unsigned long rc = directory_.Delete("contextidhash=" + sessionHash + "," + suffix_);
    if (rc != 0)
        return Refusal(static_cast<int>(rc), Directory::FailureName(rc),
                       directory_.FailureText(rc, "the session cannot be ended"));
    return Answer();
}

bool Logins::IsPasswordChange(const std::string& list) {
    std::vector<Item> items;
    return ParseList(list, &items) && items.size() == 1 && items[0].name == "usermailboxpsswd";
}

// The first profile found decides. A failed search, no profile or an empty value all fall back to
// the default, so a password change does not fail for want of this setting.
int Logins::MinimumLength() {
    std::vector<DirEntry> profiles;
    if (directory_.Search(suffix_, "(objectclass=SECURITYPROF)", {"minpsswdlen"}, &profiles) != 0 || profiles.empty() ||
        profiles[0].Get("minpsswdlen").empty())
        return kDefaultMinimumLength;
    return std::atoi(profiles[0].Get("minpsswdlen").c_str());
}

Answer Logins::ChangePassword(const std::string& dnText, const std::string& list, const std::string& user,
                              const std::string& sessionHash, const std::string& kind) {
    std::vector<Rdn> dn;
    // The first part of the name must be a single userid or uid, with at least one more part
    // behind it as the suffix.
    if (!ParseDn(dnText, &dn) || dn.size() < 2 || dn[0].size() != 1 ||
        (dn[0][0].first != "userid" && dn[0][0].first != "uid"))
        return Refusal(1, "BadDn", "a password belongs to an entry userid=<name>,<suffix>");
    // Only the user's own session changes a password.
    if (LowerCase(dn[0][0].second) != LowerCase(user))
        return Refusal(kInsufficientAccess, "InsufficientAccess", "a session changes its own user's password only");
    std::vector<Item> items;
    if (!ParseList(list, &items) || items.size() != 1 || items[0].values.size() != 2)
        return Refusal(1, "BadList", "a password change carries the new and the old password");
    // The two values are told apart by position alone: new first, old second.
    const std::string& fresh = items[0].values[0];
    const std::string& old = items[0].values[1];
    std::vector<DirEntry> users;
    const unsigned long rc =
        directory_.Search(DnText(dn), "(objectclass=VOXHAVENUSER)", {"usermailboxnum", "pwdhistory", "userpassword"}, &users);
    if (rc != 0 || users.size() != 1)
        return Refusal(rc != 0 ? static_cast<int>(rc) : 32, "NoSuchUser", "the user's entry cannot be read");
    const DirEntry& entry = users[0];
    // An open session is not enough: the old password must open the entry again before anything is
    // compared or written.
    const unsigned long bound = directory_.CheckPassword(entry.dn, old);
    if (bound == kInvalidCredentials)
        return Refusal(kInvalidCredentials, "InvalidCredentials", "the old password is not correct");
    if (bound != 0)
        return Refusal(static_cast<int>(bound), Directory::FailureName(bound),
                       directory_.FailureText(bound, "the password cannot be checked"));
    const int rule = PasswordRule(fresh, entry.Get("usermailboxnum"), MinimumLength());
    if (rule != 0)
        return Refusal(rule, "PasswordRefused", "the new password breaks a password rule");
    auto found = entry.attributes.find("pwdhistory");
    std::vector<std::string> history;
    if (found != entry.attributes.end())
        history = found->second;
    // Without a history, the current stored password stands in for it, so that the first change
    // cannot simply keep the same one.
    if (history.empty())
        history.push_back(entry.Get("userpassword"));
    // Each hash has its own salt, so the new password must be tried against them one by one;
    // comparing hash texts would find nothing.
    for (const std::string& h : history)
        if (HashMatches(h, fresh))
            return Refusal(kReused, "PasswordReused", "the new password is one of the last five");
    const std::string hash = SaltedHash(fresh);
    if (hash.empty())
        return Refusal(1, "NoHash", "the password cannot be hashed");
    // Newest first, so the resize drops the oldest: five stored hashes and the new one make six,
    // and the last goes.
    history.insert(history.begin(), hash);
    if (history.size() > kHistory)
        history.resize(kHistory);
    // All three changes travel in one modify, so password, history and expiry mark do not drift
    // apart. In LDAP a replace without values removes the attribute, which clears the mark.
    const unsigned long changed = directory_.Modify(entry.dn, {{Modification::Replace, "userPassword", {hash}},
                                                               {Modification::Replace, "pwdhistory", history},
                                                               {Modification::Replace, "pwdexpired", {}}});
    if (changed != 0)
        return Refusal(static_cast<int>(changed), Directory::FailureName(changed),
                       directory_.FailureText(changed, "the password cannot be stored"));
    // A password-change session ends with its purpose and the user must log in anew; a full
    // session stays open. If the logout fails, its refusal is returned although the new password
    // is already stored.
    if (kind == kPasswordChangeSession)
        return Logout(sessionHash);
    return Answer();
}

}  // namespace filestore
