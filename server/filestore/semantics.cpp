/*
 * Carries out writes on applications that live in two places at once: entries in an LDAP directory
 * and files in a store folder. A write is parsed, the application it touches is found and that
 * application's mutex is taken; then the user is checked against the lock holder and the change is
 * made. Operations of several steps first settle a note left in the journal, write their own
 * before changing the application's entries, and order their steps so that Repair can bring a
 * stopped one to a whole state. Versions form a chain: the application entry names the current
 * one, a hidden working copy follows it while a user holds the lock, and sweeps remove what is
 * superseded. Holders, counts and the queue of ids to sweep are shared between requests, each
 * under a mutex of its own.
 */
#include <algorithm>
#include "semantics.h"

#include "replace.h"
#include "request.h"
#include "serverpath.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <set>

namespace filestore {

namespace {

// Answer::code carries these refusals and the directory's own result codes side by side, so a
// caller tells refusals apart by the answer's name.
constexpr int kRefused = 1;
// Lock meets this when the holder's value it wants to delete is not the one stored.
constexpr unsigned long kLdapNoSuchAttribute = 16;
// Lock meets this when it adds a holder beside one that is there already.
constexpr unsigned long kLdapConstraint = 19;
// Deletes mostly take this as done already. FindApplication and FindProfile also answer with it
// when a search finds nothing, and callers compare against it to tell "absent" from "could not be
// read".
constexpr unsigned long kLdapNoSuchObject = 32;
// MakeWorkingCopy accepts this as success, while New reports it for an application that exists.
constexpr unsigned long kLdapAlreadyExists = 68;

Answer Fail(int code, const std::string& name, const std::string& text) {
    Answer a;
    a.code = code;
    a.name = name;
    a.text = text;
    return a;
}

// A session locks, makes and commits in its own user's name only.
Answer NotSessionUser() {
    return Fail(kRefused, "NotSessionUser", "the locking user is not the session's user");
}

// Keeps the directory's code in the answer, so that callers can still compare it with the
// constants above after the failure has been wrapped.
Answer DirectoryFailed(const Directory& directory, unsigned long rc, const std::string& what) {
    return Fail(static_cast<int>(rc), Directory::FailureName(rc), directory.FailureText(rc, what));
}

// Compares names without regard to case, so that a holder stored as "Smith1" is the session user
// "smith1".
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    // The equal sizes checked above keep b[i] in range. The casts are needed because tolower is
    // undefined for negative values, which a plain char above 127 can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether a stored or named user is the user b (a session's user: either
// of its names).
bool SameUser(const std::string& a, const std::string& b) {
    // SessionUser joins two names with a line feed: for "u\n4711" both "U" and "4711" match. Only
    // b is split, so the session's user has to be the second argument. An empty a would equal an
    // empty half, which is why the checks of a stored holder test for empty first.
    const std::size_t split = b.find('\n');
    if (split == std::string::npos)
        return SameName(a, b);
    return SameName(a, b.substr(0, split)) || SameName(a, b.substr(split + 1));
}

// Seconds since 1970 as decimal text, the form lockingdatetime is stored in; "-1" stands there
// when no lock is held.
std::string Now() {
    return std::to_string(static_cast<long long>(std::time(nullptr)));
}

// Takes plain digits only: no sign, no blanks, no empty text. Nine digits at most keep the value
// at 999999999 or below, which fits an int, so atoi cannot overflow. On false, *v is left as it
// was.
bool Number(const std::string& s, int* v) {
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    *v = std::atoi(s.c_str());
    return true;
}

// The (name=value) pairs of a condition text such as
// "(&(objectclass=APPLICATION)(volumeid=1)(lockinguser=u))"; values unescaped.
bool ParseCondition(const std::string& text, std::map<std::string, std::string>* pairs) {
    // "(&)" passes and yields no pairs, so callers have to check that the name they need is there:
    // Lock tests lockinguser, Unlock puts apppreviousvernum through Number.
    if (text.compare(0, 2, "(&") != 0 || text.empty() || text.back() != ')')
        return false;
    std::size_t at = 2;
    // The last character is the bracket that closes the "&", so the loop ends before it. In
    // "(&(volumeid=1))" the pair starts at 2, its "=" is at 11 and its ")" at 13; at becomes 14,
    // which is size - 1, and the loop stops.
    while (at < text.size() - 1) {
        if (text[at] != '(')
            return false;
        // An "=" beyond the closing bracket belongs to a later pair, so this one has none; an "="
        // right after the opening bracket means an empty name. Both make the whole text
        // unreadable.
        const std::size_t close = text.find(')', at);
        const std::size_t eq = text.find('=', at);
        if (close == std::string::npos || eq == std::string::npos || eq > close || eq == at + 1)
            return false;
        // Names are put in lower case because callers look them up that way. A name given twice
        // keeps its later value.
        std::string name = text.substr(at + 1, eq - at - 1);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value;
        // Undoes the escapes of a filter value: "a\28b" becomes "a(b". A bare "(", "*" or a
        // backslash without two characters after it is refused, so wildcard conditions such as
        // "(volumeid=*)" do not pass as values.
        for (std::size_t i = eq + 1; i < close; ++i) {
            if (text[i] == '\\' && i + 2 < close) {
                value.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
                // Steps over the two digits; the loop's own increment steps over the backslash.
                i += 2;
            } else if (text[i] == '(' || text[i] == '*' || text[i] == '\\') {
                return false;
            } else {
                value.push_back(text[i]);
            }
        }
        (*pairs)[name] = value;
        at = close + 1;
    }
    return true;
}

// Makes each folder level below root; root itself has to exist, and path has to start with it. For
// root "D:\store" and path "D:\store\apps\c1" it makes "D:\store\apps" and then
// "D:\store\apps\c1".
bool MakeFolders(const std::string& root, const std::string& path) {
    for (std::size_t i = root.size() + 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\')
            continue;
        // The prefix up to a backslash, or the whole path at the last turn. A level that exists
        // already is no failure, so the call can be repeated.
        const std::string dir = path.substr(0, i);
        if (!CreateDirectoryA(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

// A copy that appears whole or not at all.
bool CopyWhole(FileReplacer& files, const std::string& from, const std::string& to) {
    HANDLE in = files.OpenForReading(from);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    // The bytes go to a name beside the target first, so a stop during the copy leaves the target
    // as it was. CREATE_ALWAYS overwrites what an earlier stopped copy left under that name.
    const std::string temp = to + ".part";
    HANDLE out = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = out != INVALID_HANDLE_VALUE;
    char buf[65536];
    DWORD n = 0, written = 0;
    // A read that succeeds with no bytes is the end of the file and leaves ok true, so an empty
    // source gives an empty copy. A failed read, a failed write or a short write ends the loop
    // with ok false.
    while (ok && (ok = ReadFile(in, buf, sizeof buf, &n, nullptr) != 0) && n > 0)
        ok = WriteFile(out, buf, n, &written, nullptr) && written == n;
    // Both handles are closed before the temporary file is deleted or put in place, since it was
    // opened without sharing.
    CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (!ok) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return files.Put(temp, to);
}

// Copies the files directly in from, not its subfolders. Files that are in the target but not in
// the source stay there.
bool CopyFolder(FileReplacer& files, const std::string& root, const std::string& from, const std::string& to) {
    // The target folder is made even when there is nothing to copy. Repair relies on this: it
    // removes a version, other than the current one, that has no multimedia folder.
    if (!MakeFolders(root, to))
        return false;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((from + "\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return true;  // nothing recorded yet
    bool ok = true;
    do {
        // The copy stands before "&& ok" so that the remaining files are still tried after one has
        // failed.
        if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ok = CopyWhole(files, from + "\\" + d.cFileName, to + "\\" + d.cFileName) && ok;
    } while (FindNextFileA(h, &d));
    FindClose(h);
    return ok;
}

// Removes a folder with what is in it. A missing folder counts as removed, so a stopped removal
// can be run again; after a failure the rest is still tried, and the result is false.
bool RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &d);
    // The search fails for a folder that is not there, which is success, or for one that cannot be
    // listed, where removing it directly is the last attempt.
    if (h == INVALID_HANDLE_VALUE)
        return GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES || RemoveDirectoryA(dir.c_str());
    bool ok = true;
    do {
        const std::string name = d.cFileName;
        // Without this test the recursion would enter the folder itself again and then its parent.
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "\\" + name;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = RemoveTree(path) && ok;
        else
            ok = DeleteFileA(path.c_str()) && ok;
    } while (FindNextFileA(h, &d));
    // The open search keeps the folder in use, so it is closed before the folder is removed.
    FindClose(h);
    return RemoveDirectoryA(dir.c_str()) && ok;
}

// A folder of that name does not count as the file, and attributes that cannot be read count as
// absent.
bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Flattens pairs into five texts apiece: the code, "0", the name, the value and an empty text.
// {"appvernum", "2"} becomes the code's digits, "0", "appvernum", "2", "". The answer's own code
// is kValuesReturned rather than 0, so success is to be tested with Succeeded.
Answer Values(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Answer a;
    a.code = kValuesReturned;
    a.name = "ValuesReturned";
    for (const auto& p : pairs)
        a.values.insert(a.values.end(), {std::to_string(kValuesReturned), "0", p.first, p.second, ""});
    return a;
}

// Gives the first value of the first item with that name. values[0] is there because a parsed item
// holds one "" for an empty value; the caller cannot tell an empty value from a missing item.
std::string ValueOf(const std::vector<Item>& items, const std::string& name) {
    for (const Item& i : items)
        if (i.name == name)
            return i.values[0];
    return std::string();
}

// The same for the naming attributes of a DN. An exact compare is enough, since ParseDn gives the
// types in lower case.
std::string ValueOf(const Rdn& rdn, const std::string& name) {
    for (const auto& p : rdn)
        if (p.first == name)
            return p.second;
    return std::string();
}

Answer NotLockHolder() {
    return Fail(kRefused, "NotLockHolder", "only the session that holds the application's lock changes it");
}

// Returned when the note cannot be written, before the operation changes the application's
// entries, so that no such change goes without a note.
Answer JournalFailed() {
    return Fail(60, "StoreFailed", "the operation cannot be noted in the journal");
}

// Both codes mean that the operation reached its end. Finish decides by this whether a repair is
// needed.
bool Succeeded(const Answer& a) {
    return a.code == 0 || a.code == kValuesReturned;
}

// The profile attributes a new version takes over from the one it follows.
const char* const kCopied[] = {"appmediatype", "importable", "compiledok", "appdescr", "appname",
                               "spokennamerecorded", "appspokenname", "verffaxnum", "verffaxnummodifiable",
                               "verfcontactid", "updatepsswdneeded", "updatepsswd", "mntadnthrudial",
                               "comfprmtmodifiable", "volumeid", "modnum"};

}  // namespace

// Gives both names of a session as one text, split again by SameUser. Without a mailbox there is
// no line feed, and SameUser then compares the whole text.
std::string SessionUser(const std::string& userId, const std::string& mailbox) {
    return mailbox.empty() ? userId : userId + "\n" + mailbox;
}

Semantics::Semantics(Directory& directory, const std::string& suffix, const std::string& store,
                     const std::string& templateFile, int applicationLimit, const std::string& journalFolder,
                     const std::string& asideFolder)
    : directory_(directory), suffix_(suffix), store_(store), template_(templateFile),
      applicationLimit_(applicationLimit), journal_(journalFolder), files_(asideFolder) {}

// The server path of a version's design file: EdPath(1, 1000, 2) is "\apps\c1\a1000\v2\app.ed".
// Clients receive it in this form; Local turns it into a path on disk.
std::string Semantics::EdPath(int c, int a, int v) {
    return "\\apps\\c" + std::to_string(c) + "\\a" + std::to_string(a) + "\\v" + std::to_string(v) + "\\app.ed";
}

// Names a folder, not a file: MisaPath(1, 1000, 2) is "\mmfs\c1\a1000\v2", and the records lie in
// it as R and their number.
std::string Semantics::MisaPath(int c, int a, int v) {
    return "\\mmfs\\c" + std::to_string(c) + "\\a" + std::to_string(a) + "\\v" + std::to_string(v);
}

// Joins without checking, so serverPath must begin with a backslash and be built here from
// numbers. Paths that a client sends go through MapServerPath instead.
std::string Semantics::Local(const std::string& serverPath) const {
    return store_ + serverPath;
}

// Two naming attributes form one RDN: AppDn(1, 1000) begins "appid=1000+customerid=1,". The same
// appid under another customer is therefore another entry.
std::string Semantics::AppDn(int c, int a) const {
    return "appid=" + std::to_string(a) + "+customerid=" + std::to_string(c) + "," + suffix_;
}

// The version is part of the name, so there is one profile entry for each version and a second add
// of it fails as already existing.
std::string Semantics::ProfileDn(int c, int a, int v) const {
    return "appprofid=" + std::to_string(a) + "+customerid=" + std::to_string(c) + "+appvernum=" +
           std::to_string(v) + "," + suffix_;
}

// Fills *entry on true and *failure on false. An application that is absent gives
// kLdapNoSuchObject, a directory that does not answer gives its own code; callers that go on when
// nothing is found must accept only the first.
bool Semantics::FindApplication(int c, int a, DirEntry* entry, Answer* failure) {
    std::vector<DirEntry> found;
    const unsigned long rc = directory_.Search(
        suffix_, "(&(objectclass=APPLICATION)(appid=" + std::to_string(a) + ")(customerid=" + std::to_string(c) + "))",
        {"*"}, &found);
    if (rc != 0) {
        *failure = DirectoryFailed(directory_, rc, "the application cannot be read");
        return false;
    }
    if (found.empty()) {
        *failure = Fail(static_cast<int>(kLdapNoSuchObject), "NoSuchApplication", "no such application");
        return false;
    }
    *entry = found[0];
    return true;
}

// extra is a piece of filter with its own brackets, such as "(appvernum=2)" or
// "(apppreviousvernum=1)", and is joined to the others by "and". When several profiles match, the
// first one returned is used.
bool Semantics::FindProfile(int c, int a, const std::string& extra, DirEntry* entry, Answer* failure) {
    std::vector<DirEntry> found;
    const unsigned long rc = directory_.Search(suffix_,
                                               "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) +
                                                   ")(customerid=" + std::to_string(c) + ")" + extra + ")",
                                               {"*"}, &found);
    if (rc != 0) {
        *failure = DirectoryFailed(directory_, rc, "the profiles cannot be read");
        return false;
    }
    if (found.empty()) {
        *failure = Fail(static_cast<int>(kLdapNoSuchObject), "NoSuchVersion", "no such version");
        return false;
    }
    *entry = found[0];
    return true;
}

// Made only where no profile of the version is: files that a removal or a
// copy stopped part-way left under its number go first.
Answer Semantics::MakeWorkingCopy(int c, int a, const DirEntry& from, int version, int previous) {
    // The files come from the version that the source entry names, which need not be previous plus
    // one: Commit copies from w to w + 1, ShowLock from the current version to the one after it.
    const int fromVersion = std::atoi(from.Get("appvernum").c_str());
    const std::string folder = "\\apps\\c" + std::to_string(c) + "\\a" + std::to_string(a) + "\\v" + std::to_string(version);
    // The files are ready before the entry is added, so a profile that can be found has its
    // multimedia folder. The design file is deliberately absent from the copy: Commit takes a
    // working copy without app.ed as one that has nothing to commit.
    if (!RemoveTree(Local(folder)) || !RemoveTree(Local(MisaPath(c, a, version))) ||
        !CopyFolder(files_, store_, Local(MisaPath(c, a, fromVersion)), Local(MisaPath(c, a, version))))
        return Fail(60, "StoreFailed", "the multimedia file cannot be copied");
    Attributes attrs;
    // Attributes that the source lacks are left out rather than added with an empty value.
    for (const char* name : kCopied)
        if (!from.Get(name).empty())
            attrs[name] = {from.Get(name)};
    attrs["objectclass"] = {"APPPROFILE"};
    attrs["appprofid"] = {std::to_string(a)};
    attrs["customerid"] = {std::to_string(c)};
    attrs["appvernum"] = {std::to_string(version)};
    // Hidden until Commit shows it.
    attrs["visible"] = {"0"};
    // This link is how Commit finds the working copy: it searches for the profile whose previous
    // version is the current one.
    attrs["apppreviousvernum"] = {std::to_string(previous)};
    attrs["runfilepath"] = {folder + "\\app.run"};
    attrs["rllfilepath"] = {folder + "\\app.rll"};
    attrs["misafilepath"] = {MisaPath(c, a, version)};
    // The lock is taken from the source entry, so callers bring that entry up to date first where
    // it does not yet show the application's lock.
    for (const char* name : {"lockingpc", "lockinguser", "lockingdatetime"})
        if (!from.Get(name).empty())
            attrs[name] = {from.Get(name)};
    if (attrs.find("lockingdatetime") == attrs.end())
        attrs["lockingdatetime"] = {"-1"};
    const unsigned long rc = directory_.Add(ProfileDn(c, a, version), attrs);
    // An entry that is there already is kept as it stands and counts as made.
    if (rc != 0 && rc != kLdapAlreadyExists)
        return DirectoryFailed(directory_, rc, "the working copy cannot be made");
    return Answer();
}

// The entries go first, the files last: a version stopped part-way is
// either still whole enough to be kept or gone from the directory, and what
// files it left are removed when its number is used again.
bool Semantics::RemoveVersion(int c, int a, int v, Answer* failure) {
    // The condition shared by both list filters, so that the lists of the application's other
    // versions stay.
    const std::string cav = "(customerid=" + std::to_string(c) + ")(appvernum=" + std::to_string(v) + ")";
    for (const std::string& filter : {"(&(objectclass=APPIMP)(appimpid=" + std::to_string(a) + ")" + cav + ")",
                                      "(&(objectclass=APPRPL)(apprplid=" + std::to_string(a) + ")" + cav + ")"}) {
        std::vector<DirEntry> found;
        // "1.1" asks the directory for no attributes: the DNs are enough for the deletes.
        unsigned long rc = directory_.Search(suffix_, filter, {"1.1"}, &found);
        // rc carries a failed search or delete past the remaining entries to the check below.
        for (const DirEntry& e : found)
            if (rc == 0)
                rc = directory_.Delete(e.dn);
        if (rc != 0 && rc != kLdapNoSuchObject) {
            *failure = DirectoryFailed(directory_, rc, "the version's lists cannot be removed");
            return false;
        }
    }
    // The profile goes after its lists. As long as it is there, the version is still found by a
    // search and its removal can be run again.
    const unsigned long rc = directory_.Delete(ProfileDn(c, a, v));
    // A profile that has gone already is no failure, so a repeated removal gets on to the files.
    if (rc != 0 && rc != kLdapNoSuchObject) {
        *failure = DirectoryFailed(directory_, rc, "the version cannot be removed");
        return false;
    }
    const std::string folder = "\\apps\\c" + std::to_string(c) + "\\a" + std::to_string(a) + "\\v" + std::to_string(v);
    if (!RemoveTree(Local(folder)) || !RemoveTree(Local(MisaPath(c, a, v)))) {
        *failure = Fail(60, "StoreFailed", "the version's files cannot be removed");
        return false;
    }
    return true;
}

// Finds out what kind of entry the DN names and passes the write to the method for it. On an
// application, add means New, modify means Commit and delete means DeleteApplication; the other
// kinds go to the multimedia commands or straight to the directory.
Answer Semantics::Write(const std::string& kind, const std::string& dnText, const std::string& list,
                        const std::string& user) {
    std::vector<Rdn> dn;
    if (!ParseDn(dnText, &dn))
        return Fail(kRefused, "BadDn", "the DN cannot be read");
    std::vector<Item> items;
    if (!ParseList(list, &items))
        return Fail(kRefused, "BadList", "the attribute list does not split cleanly");
    // The object class follows from the set of naming attributes.
    std::set<std::string> naming;
    // A set has no order, so "appid=1000+customerid=1" and "customerid=1+appid=1000" give the same
    // class. The match is exact: one naming attribute more or fewer is another kind, or none.
    for (const auto& p : dn[0])
        naming.insert(p.first);
    static const std::map<std::set<std::string>, std::string> kClasses = {
        {{"appid", "customerid"}, "APPLICATION"},
        {{"appprofid", "customerid", "appvernum"}, "APPPROFILE"},
        {{"appimpid", "customerid", "appvernum", "impedappid", "impedcustid"}, "APPIMP"},
        {{"rplid", "apprplid", "customerid", "appvernum"}, "APPRPL"},
        {{"appid", "sysserviceid"}, "APPSERVICE"},
        {{"mmfsfileid", "mmfsrecid", "mmfsrectype"}, "MMFSRECORD"},
        {{"mmfsfileid"}, "MMFSFILE"},
    };
    const auto cls = kClasses.find(naming);
    if (cls == kClasses.end())
        return Fail(kRefused, "NotBuilt", "writes of this kind of entry are not built yet");

    // The multimedia commands check the paths they write once they have
    // read them, under the lock of the application they write.
    if (cls->second == "MMFSRECORD" || cls->second == "MMFSFILE") {
        // A copy changes its destination, so the mutex is that of the destination's application;
        // the source is read without one. The mutex is held until the command has returned.
        const auto lock = LockForPath(kind == "modify" ? ValueOf(items, "destmmfsfileid") : ValueOf(dn[0], "mmfsfileid"));
        return cls->second == "MMFSRECORD" ? Record(kind, dn[0], items, user) : MultimediaFile(kind, dn[0], items, user);
    }
    if (cls->second != "APPLICATION") {
        int c = 0, a = 0;
        Answer failure;
        // The owner has to be known before the mutex can be chosen, so this read happens without
        // it.
        if (!OwnerOfEntry(cls->second, dn[0], items, &c, &a, &failure))
            return failure;
        // The holder is checked and the entry written under one mutex. Lock and Unlock take the
        // same one, so the holder cannot change through them between the check and the write.
        const auto lock = LockFor(c, a);
        const Answer allowed = MayChange(c, a, user);
        if (allowed.code != 0)
            return allowed;
        return WriteEntry(kind, cls->second, dn, items);
    }
    {
        int c = 0, a = 0;
        // The class match leaves just appid and customerid here, so whatever is not appid is the
        // customer.
        for (const auto& p : dn[0]) {
            if (!Number(p.second, p.first == "appid" ? &a : &c))
                return Fail(kRefused, "BadDn", "the application is not named by numbers");
        }
        // New, Commit and DeleteApplication run under this mutex and do not take it themselves. A
        // std::mutex cannot be taken twice by one thread, so a call to LockFor for the same
        // application inside them would hang.
        const auto lock = LockFor(c, a);
        std::vector<std::pair<std::string, std::string>> values;
        // Only the first value of an item is passed on.
        for (const Item& i : items)
            values.emplace_back(i.name, i.values[0]);
        if (kind == "add")
            return New(c, a, values, user);
        if (kind == "modify") {
            // The locking user is what Commit needs; other attributes of the list are not looked
            // at.
            for (const auto& v : values)
                if (v.first == "lockinguser")
                    return Commit(c, a, v.second, user);
            return Fail(kRefused, "BadList", "a commit names the locking user");
        }
        if (kind == "delete")
            return DeleteApplication(c, a, user);
        return Fail(kRefused, "BadWrite", "add, modify or delete");
    }
}

// Writes an entry other than the application itself. The caller has checked the holder and holds
// the mutex. Each kind of write is one directory operation, which changes the entry wholly or not
// at all, so no journal note is made.
Answer Semantics::WriteEntry(const std::string& kind, const std::string& cls, const std::vector<Rdn>& dn,
                             const std::vector<Item>& items) {
    // The DN is built again from its parsed parts, so the values are escaped anew: the RDNs "x",
    // "ou=a" and "o=b" give the tail "ou=a,o=b".
    std::string suffixTail;
    for (std::size_t i = 1; i < dn.size(); ++i)
        suffixTail += (i > 1 ? "," : "") + RdnText(dn[i]);
    const std::string fullDn = RdnText(dn[0]) + "," + suffixTail;
    unsigned long rc;
    if (kind == "add") {
        Attributes attrs;
        attrs["objectclass"] = {cls};
        // The naming attributes are values of the entry too, and go in before the list so that a
        // repetition in the list is recognised.
        for (const auto& p : dn[0])
            attrs[p.first] = {p.second};
        // A list that repeats a naming value adds it once: the directory
        // refuses a value twice.
        for (const Item& i : items)
            for (const std::string& v : i.values) {
                // Skipped before attrs[i.name] is touched, so an item with nothing but empty
                // values does not leave an attribute without a value in the add.
                if (v.empty())
                    continue;
                std::vector<std::string>& held = attrs[i.name];
                if (std::find(held.begin(), held.end(), v) == held.end())
                    held.push_back(v);
            }
        rc = directory_.Add(fullDn, attrs);
    } else if (kind == "modify") {
        std::vector<Modification> mods;
        for (const Item& i : items) {
            // Replace with no values removes the attribute, and is no error when it is absent. An
            // item such as "appdescr~{value}~" therefore clears the description.
            Modification m{Modification::Replace, i.name, {}};
            for (const std::string& v : i.values)
                if (!v.empty())
                    m.values.push_back(v);
            mods.push_back(m);
        }
        rc = directory_.Modify(fullDn, mods);
    } else if (kind == "delete") {
        rc = directory_.Delete(fullDn);
    } else {
        return Fail(kRefused, "BadWrite", "add, modify or delete");
    }
    return rc == 0 ? Answer() : DirectoryFailed(directory_, rc, "the directory refuses the write");
}

// Makes an application with its first version. The caller holds the application's mutex. The order
// is sweep, files, journal note, profile entry, application entry; until the last of these the
// application does not exist for the other methods.
Answer Semantics::New(int c, int a, const std::vector<std::pair<std::string, std::string>>& values,
                      const std::string& user) {
    // Only a list that names a locking user is checked; without one the application is made
    // unlocked.
    for (const auto& v : values)
        if (v.first == "lockinguser" && !SameUser(v.second, user))
            return NotSessionUser();
    // One application is made at a time, because the limit is checked long before the entry is
    // added: two adds side by side could both see the last free place. It is taken after the
    // application's mutex, so nothing below may ask for another application's mutex.
    std::lock_guard<std::mutex> news(newMutex_);
    // An operation stopped earlier on this id is repaired first; otherwise the checks below would
    // judge a state that is half changed.
    Answer failure = Settle(c, a);
    if (failure.code != 0)
        return failure;
    DirEntry app;
    if (FindApplication(c, a, &app, &failure))
        return Fail(static_cast<int>(kLdapAlreadyExists), "AlreadyExists", "the application exists");
    // Only "no such object" proves that the id is free. After another failure the application may
    // well exist, and the sweep below would work on a wrong belief.
    if (failure.code != static_cast<int>(kLdapNoSuchObject))
        return failure;
    int count = 0;
    if (!ApplicationCount(c, &count, &failure))
        return failure;
    // With a limit of 100, a count of 99 lets the hundredth application in and a count of 100
    // refuses the next.
    if (count >= applicationLimit_)
        return Fail(3, "ApplicationLimit", "the application limit is reached");

    // What an application deleted earlier or a stopped add left under this
    // id goes first, with what was written under it while nobody had it.
    failure = SweepApplication(c, a);
    if (failure.code != 0)
        return failure;
    {
        // The sweep above did what the clean-up was queued for, so the id leaves the queue.
        std::lock_guard<std::mutex> queue(queueMutex_);
        deleted_.erase({c, a});
    }

    // Looked up below with operator[], which gives an empty text for a name that the list did not
    // have.
    std::map<std::string, std::string> v;
    for (const auto& p : values)
        v[p.first] = p.second;
    // Read once, so that the profile and the application carry the same time.
    const std::string now = Now();
    const std::string ed = EdPath(c, a, kFirstVersion);
    const std::string folder = ed.substr(0, ed.rfind('\\'));
    // The files come before the entries. When this stops part-way, no entry speaks of them, and
    // the sweep of the next add under this id removes them. The template becomes app.ed, so a
    // first commit finds a design.
    if (!MakeFolders(store_, Local(folder)) || !MakeFolders(store_, Local(MisaPath(c, a, kFirstVersion))) ||
        !CopyWhole(files_, template_, Local(ed)))
        return Fail(60, "StoreFailed", "the new application's files cannot be made");

    // The previous version is kNoVersion, and so is the current version of an application without
    // appvernum. That match is how the first Commit finds this profile.
    Attributes profile = {{"objectclass", {"APPPROFILE"}},
                          {"appprofid", {std::to_string(a)}},
                          {"customerid", {std::to_string(c)}},
                          {"appvernum", {std::to_string(kFirstVersion)}},
                          {"visible", {"0"}},
                          {"apppreviousvernum", {std::to_string(kNoVersion)}},
                          {"modnum", {"0"}},
                          {"runfilepath", {folder + "\\app.run"}},
                          {"rllfilepath", {folder + "\\app.rll"}},
                          {"misafilepath", {MisaPath(c, a, kFirstVersion)}},
                          {"lockingdatetime", {now}}};
    for (const char* flag : {"appmediatype", "importable", "compiledok", "spokennamerecorded", "verffaxnummodifiable",
                             "updatepsswdneeded", "mntadnthrudial", "comfprmtmodifiable"})
        profile[flag] = {"0"};
    // There is no appvernum on purpose: its absence is how Lock, Commit, EndLock and Repair
    // recognise an application that was never saved. Commit adds it.
    Attributes application = {{"objectclass", {"APPLICATION"}},
                              {"appid", {std::to_string(a)}},
                              {"customerid", {std::to_string(c)}},
                              {"lockingdatetime", {now}},
                              {"currentedfilepath", {ed}},
                              {"newedfilepath", {ed}}};
    // Of the attributes sent, these are the ones stored, on both entries; the rest of the list has
    // no effect here.
    for (const char* name : {"appname", "volumeid", "lockingpc", "lockinguser"}) {
        if (!v[name].empty()) {
            profile[name] = {v[name]};
            application[name] = {v[name]};
        }
    }
    // The application entry comes last: a first version without it is
    // removed at the repair.
    ForgetHolder(c, a);
    if (!journal_.Begin(c, a, "NEW"))
        return JournalFailed();
    unsigned long rc = directory_.Add(ProfileDn(c, a, kFirstVersion), profile);
    // Finish runs the repair: with no application entry found, it sweeps whatever exists under the
    // id.
    if (rc != 0)
        return Finish(c, a, DirectoryFailed(directory_, rc, "the first version cannot be made"));
    rc = directory_.Add(AppDn(c, a), application);
    if (rc != 0) {
        // A failed add does not tell for certain that nothing was added, for instance when the
        // connection broke. The remembered count is dropped and the next New counts again.
        CountApplications(c, 0);
        return Finish(c, a, DirectoryFailed(directory_, rc, "the application cannot be made"));
    }
    CountApplications(c, 1);
    // Both paths are the same: the first version is itself the working copy until it is committed.
    return Finish(c, a, Values({{"currentedfilepath", ed}, {"newedfilepath", ed}}));
}

// Sets the application's lock for a user, then shows it on the current version and makes the
// working copy. Taking the lock again as its holder succeeds: the time is renewed and an existing
// working copy is kept.
Answer Semantics::Lock(int c, int a, const std::string& lockText, const std::string& sessionUser) {
    std::map<std::string, std::string> cond;
    if (!ParseCondition(lockText, &cond) || cond["lockinguser"].empty())
        return Fail(kRefused, "BadLockText", "the lock text cannot be read");
    const std::string user = cond["lockinguser"];
    if (!SameUser(user, sessionUser))
        return NotSessionUser();
    // Taken here, not by the caller, unlike in Commit and New. It covers everything from the
    // settling to the end of the journal note.
    const auto lock = LockFor(c, a);
    Answer failure = Settle(c, a);
    if (failure.code != 0)
        return failure;
    DirEntry app;
    if (!FindApplication(c, a, &app, &failure))
        return failure;
    // One modify decides: the expected holder's value goes and the new one
    // comes, or an add that the single value refuses when anyone holds it.
    const std::string now = Now();
    std::vector<Modification> mods;
    // The delete must precede the add, since the attribute holds one value. If "u" holds the lock
    // and "u" asks, both succeed. If "x" holds it, deleting "u" fails with "no such attribute". If
    // it looked free but someone came first, the add fails on the constraint.
    if (!app.Get("lockinguser").empty())
        mods.push_back({Modification::Delete, "lockinguser", {user}});
    mods.push_back({Modification::Add, "lockinguser", {user}});
    mods.push_back({Modification::Replace, "lockingdatetime", {now}});
    if (!cond["lockingpc"].empty())
        mods.push_back({Modification::Replace, "lockingpc", {cond["lockingpc"]}});
    // Dropped before the change, so that MayChange does not go on with the old holder whatever the
    // modify leads to.
    ForgetHolder(c, a);
    if (!journal_.Begin(c, a, "LOCK"))
        return JournalFailed();
    const unsigned long rc = directory_.Modify(AppDn(c, a), mods);
    if (rc != 0) {
        // The modify changed all or nothing: nothing to set right.
        journal_.End(c, a);
        if (rc == kLdapNoSuchAttribute || rc == kLdapConstraint)
            return Fail(static_cast<int>(rc), "LockedByAnother", "another user holds the lock");
        return DirectoryFailed(directory_, rc, "the lock cannot be set");
    }
    // The lock is set: the rest shows it and makes the working copy, or is
    // done by the repair when it stops.
    return Finish(c, a, ShowLock(c, a, app, user, cond["lockingpc"], now));
}

// Does what follows once the application entry carries the lock, and answers with the paths to
// read from and write to. app may date from before the lock was set, because only its appvernum is
// used here.
Answer Semantics::ShowLock(int c, int a, const DirEntry& app, const std::string& user, const std::string& pc,
                           const std::string& now) {
    Answer failure;
    int current = kNoVersion;
    if (!app.Get("appvernum").empty())
        current = std::atoi(app.Get("appvernum").c_str());
    if (current == kNoVersion) {
        // Never saved: its first version is the working copy.
        const std::string ed = EdPath(c, a, kFirstVersion);
        return Values({{"currentedfilepath", ed}, {"newedfilepath", ed}, {"appvernum", std::to_string(kFirstVersion)}});
    }
    DirEntry cur;
    // The current version has to have a profile: the lock is shown on it and the working copy is
    // made from it.
    if (!FindProfile(c, a, "(appvernum=" + std::to_string(current) + ")", &cur, &failure))
        return failure;
    std::vector<Modification> mirror = {{Modification::Replace, "lockinguser", {user}},
                                        {Modification::Replace, "lockingdatetime", {now}}};
    if (!pc.empty())
        mirror.push_back({Modification::Replace, "lockingpc", {pc}});
    const unsigned long rc = directory_.Modify(cur.dn, mirror);
    if (rc != 0)
        return DirectoryFailed(directory_, rc, "the lock cannot be shown on the current version");
    // With current version 3 the working copy is 4, and the answer gives "...\v3\app.ed" to read
    // and "...\v4\app.ed" to write.
    const int working = current + 1;
    DirEntry existing;
    // A working copy that exists is left alone, so a holder who locks again keeps the design
    // already stored in it. Only its proven absence leads to a new one; other failures end the
    // lock here.
    if (!FindProfile(c, a, "(appvernum=" + std::to_string(working) + ")", &existing, &failure)) {
        if (failure.code != static_cast<int>(kLdapNoSuchObject))
            return failure;
        // cur was read before the modify above, so the new user and time are put into it by hand;
        // the working copy takes its lock from there.
        cur.attributes["lockinguser"] = {user};
        cur.attributes["lockingdatetime"] = {now};
        const Answer made = MakeWorkingCopy(c, a, cur, working, current);
        if (made.code != 0)
            return made;
    }
    return Values({{"currentedfilepath", EdPath(c, a, current)},
                   {"newedfilepath", EdPath(c, a, working)},
                   {"appvernum", std::to_string(working)}});
}

// Turns the working copy into the current version and makes the next working copy; the user keeps
// the lock. The caller holds the application's mutex. Calling it again after success gives the
// same answer as before.
Answer Semantics::Commit(int c, int a, const std::string& lockingUser, const std::string& user) {
    if (!SameUser(lockingUser, user))
        return NotSessionUser();
    Answer failure = Settle(c, a);
    if (failure.code != 0)
        return failure;
    DirEntry app;
    if (!FindApplication(c, a, &app, &failure))
        return failure;
    // The directory is asked, not the remembered holder, and an application without a holder
    // cannot be committed.
    if (app.Get("lockinguser").empty() || !SameUser(app.Get("lockinguser"), lockingUser))
        return Fail(kRefused, "NotLockHolder", "only the lock holder commits");
    const int current = app.Get("appvernum").empty() ? kNoVersion : std::atoi(app.Get("appvernum").c_str());
    DirEntry work;
    // The working copy follows the current version; a commit stopped after it
    // was shown finds it visible already.
    if (!FindProfile(c, a, "(apppreviousvernum=" + std::to_string(current) + ")", &work, &failure))
        return failure;
    // The version to be committed, one that follows current in the chain.
    const int w = std::atoi(work.Get("appvernum").c_str());
    // A working copy whose design never arrived holds nothing to commit: this
    // is a commit done already, answered again, after the hiding of the
    // version it replaced, which a commit stopped at its end had left.
    if (!FileExists(Local(EdPath(c, a, w)))) {
        // Say version 2 was committed over 1: the application names 2, and working copy 3 has no
        // app.ed yet. A repeat finds current 2 and w 3 and answers with the paths of 2 and 3 and
        // the number 3, just as the first time.
        if (current != kNoVersion && !HideOthers(c, a, current, &failure))
            return failure;
        return Values({{"currentedfilepath", current == kNoVersion ? EdPath(c, a, w) : EdPath(c, a, current)},
                       {"newedfilepath", EdPath(c, a, w)},
                       {"appvernum", std::to_string(w)}});
    }

    // The application naming its new version decides; until then the old
    // one stays the one shown, and the repair of a commit stopped part-way
    // gives back the state before it.
    if (!journal_.Begin(c, a, "COMMIT"))
        return JournalFailed();
    // The next working copy is made while the old version is still current. If w is 2 and it stops
    // here, the repair finds current 1, keeps 2 as the working copy and removes 3.
    const Answer made = MakeWorkingCopy(c, a, work, w + 1, w);
    if (made.code != 0)
        return Finish(c, a, made);
    // The new version shows the lock that the application holds.
    std::vector<Modification> shown = {{Modification::Replace, "visible", {"1"}}};
    // Attributes that the application lacks are passed over, which leaves those of the profile
    // unchanged.
    for (const char* name : {"lockinguser", "lockingpc", "lockingdatetime"})
        if (!app.Get(name).empty())
            shown.push_back({Modification::Replace, name, {app.Get(name)}});
    // From here until HideOthers the old and the new version are both visible. Showing the new one
    // first means that there is no moment without a visible version.
    unsigned long rc = directory_.Modify(ProfileDn(c, a, w), shown);
    if (rc != 0)
        return Finish(c, a, DirectoryFailed(directory_, rc, "the new version cannot be shown"));
    // The turning point. The three attributes change in one modify, so the version number and the
    // paths cannot disagree. Before it the repair goes back to the old version, after it the
    // repair goes on to the new one.
    rc = directory_.Modify(AppDn(c, a), {{Modification::Replace, "appvernum", {std::to_string(w)}},
                                         {Modification::Replace, "currentedfilepath", {EdPath(c, a, w)}},
                                         {Modification::Replace, "newedfilepath", {EdPath(c, a, w + 1)}}});
    if (rc != 0)
        return Finish(c, a, DirectoryFailed(directory_, rc, "the application cannot name its new version"));
    // A failure here is reported, but the application already names w: the repair hides the older
    // versions and does not undo the commit.
    if (!HideOthers(c, a, w, &failure))
        return Finish(c, a, failure);
    // The version this commit hid stays until the unlock or the next commit:
    // the client hides an older release's version itself after a commit.
    SweepOrQueue(c, a, current);
    return Finish(c, a, Values({{"currentedfilepath", EdPath(c, a, w)},
                                {"newedfilepath", EdPath(c, a, w + 1)},
                                {"appvernum", std::to_string(w + 1)}}));
}

// Hides the visible versions of the application other than current. Those hidden earlier no longer
// match the search, so after a failure a second call goes on where the first stopped.
bool Semantics::HideOthers(int c, int a, int current, Answer* failure) {
    std::vector<DirEntry> shown;
    unsigned long rc = directory_.Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) +
                                                      ")(customerid=" + std::to_string(c) + ")(visible=1))",
                                         {"appvernum"}, &shown);
    if (rc != 0) {
        *failure = DirectoryFailed(directory_, rc, "the profiles cannot be read");
        return false;
    }
    for (const DirEntry& e : shown)
        if (std::atoi(e.Get("appvernum").c_str()) != current && !Hide(e, failure))
            return false;
    return true;
}

// Makes a profile invisible and takes its lock marks off in one modify. Replace without values
// removes the attribute; a profile that has gone in the meantime is as good as hidden.
bool Semantics::Hide(const DirEntry& profile, Answer* failure) {
    const unsigned long rc = directory_.Modify(profile.dn, {{Modification::Replace, "visible", {"0"}},
                                                            {Modification::Replace, "lockinguser", {}},
                                                            {Modification::Replace, "lockingpc", {}},
                                                            {Modification::Replace, "lockingdatetime", {"-1"}}});
    if (rc != 0 && rc != kLdapNoSuchObject) {
        *failure = DirectoryFailed(directory_, rc, "the previous version cannot be hidden");
        return false;
    }
    return true;
}

// Ends a lock and throws away the uncommitted work. An application that does not exist or is not
// locked answers with success, so a client may repeat an unlock whose answer it did not receive.
Answer Semantics::Unlock(int c, int a, const std::string& unlockText, const std::string& user) {
    std::map<std::string, std::string> cond;
    int previous = 0;
    // A text without apppreviousvernum gives an empty value here, which Number refuses.
    if (!ParseCondition(unlockText, &cond) || !Number(cond["apppreviousvernum"], &previous))
        return Fail(kRefused, "BadUnlockText", "the unlock text cannot be read");
    const auto lock = LockFor(c, a);
    Answer failure = Settle(c, a);
    if (failure.code != 0)
        return failure;
    DirEntry app;
    if (!FindApplication(c, a, &app, &failure))
        return failure.code == static_cast<int>(kLdapNoSuchObject) ? Answer() : failure;
    const std::string holder = app.Get("lockinguser");
    if (holder.empty())
        return Answer();
    // A lock held under the name sysadmin is ended for whoever asks; other locks end only for
    // their holder.
    if (!SameUser(holder, user) && !SameUser(holder, "sysadmin"))
        return Fail(kRefused, "NotLockHolder", "another user holds the lock");
    // The application entry's lock goes last: an unlock stopped before it
    // leaves the application locked, as it was.
    ForgetHolder(c, a);
    if (!journal_.Begin(c, a, "UNLOCK"))
        return JournalFailed();
    return Finish(c, a, EndLock(c, a, app, previous));
}

// The steps of an unlock, run after the journal note is written. Each step can be repeated,
// because removals and hidings take what is already gone as done.
Answer Semantics::EndLock(int c, int a, const DirEntry& app, int previous) {
    Answer failure;
    if (app.Get("appvernum").empty()) {
        // Never saved: nothing of it is worth keeping, and its id is free again.
        std::vector<DirEntry> versions;
        const unsigned long rc = directory_.Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) +
                                                                ")(customerid=" + std::to_string(c) + "))",
                                                   {"appvernum"}, &versions);
        if (rc != 0)
            return DirectoryFailed(directory_, rc, "the profiles cannot be read");
        // The application entry goes after its versions: as long as it is there, a stopped removal
        // can be found and taken up again.
        for (const DirEntry& e : versions)
            if (!RemoveVersion(c, a, std::atoi(e.Get("appvernum").c_str()), &failure))
                return failure;
        const unsigned long drc = directory_.Delete(AppDn(c, a));
        // Only a delete that succeeded lowers the count by one. With another result it is unclear
        // what the count included, so 0 makes it be read again.
        CountApplications(c, drc == 0 ? -1 : 0);
        return drc == 0 || drc == kLdapNoSuchObject ? Answer() : DirectoryFailed(directory_, drc, "the application cannot be removed");
    }
    const int current = std::atoi(app.Get("appvernum").c_str());
    // An unlock text that gives kNoVersion as the previous version leaves the versions above the
    // current one in place.
    if (previous != kNoVersion) {
        // Every version above the current one is a working copy, also one
        // that a commit stopped part-way left behind.
        std::vector<DirEntry> versions;
        const unsigned long src = directory_.Search(suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) +
                                                                 ")(customerid=" + std::to_string(c) + "))",
                                                    {"appvernum"}, &versions);
        if (src != 0)
            return DirectoryFailed(directory_, src, "the profiles cannot be read");
        for (const DirEntry& e : versions) {
            const int v = std::atoi(e.Get("appvernum").c_str());
            // With current version 3, versions 4 and 5 go, while 3 and those below it stay.
            if (v > current && !RemoveVersion(c, a, v, &failure))
                return failure;
        }
    }
    if (!HideOthers(c, a, current, &failure))
        return failure;
    const std::vector<Modification> clear = {{Modification::Replace, "lockinguser", {}},
                                             {Modification::Replace, "lockingpc", {}},
                                             {Modification::Replace, "lockingdatetime", {"-1"}}};
    // The profile is cleared before the application. If this stops between the two, the
    // application is still locked, and the repair puts the lock back on the profile.
    unsigned long rc = directory_.Modify(ProfileDn(c, a, current), clear);
    if (rc != 0 && rc != kLdapNoSuchObject)
        return DirectoryFailed(directory_, rc, "the lock cannot be cleared on the current version");
    rc = directory_.Modify(AppDn(c, a), clear);
    if (rc != 0)
        return DirectoryFailed(directory_, rc, "the lock cannot be cleared");
    SweepOrQueue(c, a);  // versions an earlier commit hid
    return Answer();
}

// Finds the two files of a record. File "\mmfs\c1\a1000\v2" and id "5" give R5 in that folder for
// the data and R5.kind for its kind. On false, *error holds the name for the refusal.
bool Semantics::RecordFiles(const std::string& misa, const std::string& id, std::string* data, std::string* kind,
                            std::string* error) const {
    int n = 0;
    // Digits only, so the id cannot bring a path part of its own. The number itself is not used:
    // the file name takes the id as it was sent, so "5" and "05" are two records.
    if (!Number(id, &n)) {
        *error = "BadRecordId";
        return false;
    }
    const PathError e = MapServerPath(store_, misa + "\\R" + id, data);
    if (e != PathError::None) {
        *error = PathErrorName(e);
        return false;
    }
    *kind = *data + ".kind";
    return true;
}

namespace {

// The counterpart of CopyWhole for a text in memory: written beside the target, then put in its
// place. An empty text makes an empty file, which is how a new record gets its data file.
bool WriteWhole(FileReplacer& files, const std::string& path, const std::string& text) {
    const std::string temp = path + ".part";
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    CloseHandle(h);
    if (!ok) {
        DeleteFileA(temp.c_str());
        return false;
    }
    return files.Put(temp, path);
}

}  // namespace

// Puts received record data and its kind in place together. temp is used up on each way out: it is
// put in place, or deleted when the record is refused or cannot be stored.
Answer Semantics::CommitRecord(const std::string& temp, const std::string& data, const std::string& kindFile,
                               const std::string& kind, const std::string& misa, const std::string& user,
                               unsigned long long quota) {
    const auto lock = LockForPath(misa);
    // The rights and the quota are checked under the same mutex as the replacement, so the holder
    // cannot change in between through Lock or Unlock.
    Answer allowed = MayChangePath(misa, user);
    if (allowed.code == 0)
        allowed = FitsWhenPut(misa, data, quota);
    if (allowed.code != 0) {
        DeleteFileA(temp.c_str());
        return allowed;
    }
    // Read before it is overwritten. hadKind is kept apart because an empty old text could also
    // mean that there was no file, and the way back differs.
    const std::string oldKind = ReadWhole(files_, kindFile);
    const bool hadKind = FileExists(kindFile);
    // The kind first, the data last. If the data cannot be put in place, the kind is the one thing
    // to set back.
    if (WriteWhole(files_, kindFile, kind) && files_.Put(temp, data))
        return Answer();
    // The kind goes back to what it was, so the old record stays whole.
    if (hadKind)
        WriteWhole(files_, kindFile, oldKind);
    else
        DeleteFileA(kindFile.c_str());
    DeleteFileA(temp.c_str());
    return Fail(60, "StoreFailed", "cannot replace the file");
}

// Whether the user holds the application's lock. The caller must hold the application's mutex:
// otherwise a Lock could run between the read and the remembering below, and the old holder would
// be remembered after it.
Answer Semantics::MayChange(int c, int a, const std::string& user) {
    std::string holder;
    bool known;
    {
        // Held just for the lookup and not during the directory search, so that other
        // applications' checks do not wait for it.
        std::lock_guard<std::mutex> guard(holdersMutex_);
        const auto it = holders_.find({c, a});
        known = it != holders_.end();
        if (known)
            holder = it->second;
    }
    if (!known) {
        DirEntry app;
        Answer failure;
        if (!FindApplication(c, a, &app, &failure)) {
            // An id without its application entry is nobody's: what lies
            // under it is what a deleted application left, which the
            // clean-up removes, and a new application under the id starts
            // from nothing.
            return failure.code == static_cast<int>(kLdapNoSuchObject) ? Answer() : failure;
        }
        holder = app.Get("lockinguser");
        // An empty holder is remembered too, which spares the search for applications that nobody
        // has locked. ForgetHolder takes the value out when a lock is about to change.
        std::lock_guard<std::mutex> guard(holdersMutex_);
        holders_[{c, a}] = holder;
    }
    // An unlocked application may be changed by nobody: the lock has to be taken first.
    return !holder.empty() && SameUser(holder, user) ? Answer() : NotLockHolder();
}

// The first count is read under the counts' lock, so that no removal
// meanwhile is lost.
bool Semantics::ApplicationCount(int c, int* count, Answer* failure) {
    std::lock_guard<std::mutex> guard(countsMutex_);
    const auto it = counts_.find(c);
    // After the first count the number is kept by CountApplications, without asking the directory
    // again.
    if (it != counts_.end()) {
        *count = it->second;
        return true;
    }
    unsigned long rc = 0;
    *count = directory_.Count(suffix_, "(&(objectclass=APPLICATION)(customerid=" + std::to_string(c) + "))", &rc);
    // A negative count means that it failed. It is not remembered, so the next call asks again.
    if (*count < 0) {
        *failure = DirectoryFailed(directory_, rc, "the applications cannot be counted");
        return false;
    }
    counts_[c] = *count;
    return true;
}

// Adjusts the remembered count by delta, while 0 means "unknown" and drops it. With 5 remembered,
// 1 gives 6, -1 gives 4, and 0 makes the next ApplicationCount read the directory. A customer not
// yet counted needs nothing, since the first count will see the change.
void Semantics::CountApplications(int c, int delta) {
    std::lock_guard<std::mutex> guard(countsMutex_);
    const auto it = counts_.find(c);
    if (it == counts_.end())
        return;
    if (delta == 0)
        counts_.erase(it);
    else
        it->second += delta;
}

// Called before an operation changes the application's lock and again when it finishes, so that
// the next MayChange reads the holder from the directory.
void Semantics::ForgetHolder(int c, int a) {
    std::lock_guard<std::mutex> guard(holdersMutex_);
    holders_.erase({c, a});
}

// Allows a write by the path's owner. The caller holds the mutex that LockForPath gives for the
// same path.
Answer Semantics::MayChangePath(const std::string& serverPath, const std::string& user) {
    int c = 0, a = 0;
    std::size_t parts = 0;
    switch (OwnerOfPath(serverPath, &c, &a, &parts)) {
    // Such a path has no application and so no lock holder to ask for.
    case PathOwner::Other:
        return Answer();
    // Refused rather than passed as nobody's: the path lies among the applications' but does not
    // say whose it is.
    case PathOwner::Malformed:
        return Fail(kRefused, "NotAnApplicationPath", "the path names no version of an application");
    case PathOwner::Application:
        break;
    }
    return MayChange(c, a, user);
}

namespace {

// The bytes in a folder and below it; a folder that is missing or cannot be listed counts as 0.
unsigned long long TreeSize(const std::string& dir) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    unsigned long long size = 0;
    do {
        const std::string name = d.cFileName;
        if (name == "." || name == "..")
            continue;
        // Windows gives a size in two halves of 32 bits: high 1 and low 5 are 4294967301 bytes.
        // The cast comes before the shift, which would lose the high half in 32 bits.
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            size += TreeSize(dir + "\\" + name);
        else
            size += (static_cast<unsigned long long>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    } while (FindNextFileA(h, &d));
    FindClose(h);
    return size;
}

}  // namespace

// A check ahead of a send, with the announced size. It takes no mutex and reserves nothing, so
// PutFile and CommitRecord measure again once the bytes are there.
Answer Semantics::MayStore(const std::string& serverPath, unsigned long long size, unsigned long long sendCap,
                           unsigned long long quota) {
    if (size > sendCap)
        return Fail(kRefused, "TooLarge", "the file is over the size a send may have");
    int c = 0, a = 0;
    std::size_t parts = 0;
    std::string local;
    // For paths that belong to no application, or that do not map into the store, just the size
    // limit applies here.
    if (OwnerOfPath(serverPath, &c, &a, &parts) != PathOwner::Application ||
        MapServerPath(store_, serverPath, &local) != PathError::None)
        return Answer();
    return WithinQuota(c, a, local, size, quota);
}

// The files of the application as they lie, sends under way included, with
// local's file replaced by extra bytes.
Answer Semantics::WithinQuota(int c, int a, const std::string& local, unsigned long long extra,
                              unsigned long long quota) const {
    const std::string app = "\\c" + std::to_string(c) + "\\a" + std::to_string(a);
    // Designs and multimedia files of all versions count together.
    unsigned long long held = TreeSize(Local("\\apps" + app)) + TreeSize(Local("\\mmfs" + app));
    WIN32_FILE_ATTRIBUTE_DATA old;
    // The file that is to be replaced will go, so its size comes off. min keeps the unsigned
    // difference from wrapping when the file was not part of the sum or has changed since.
    if (GetFileAttributesExA(local.c_str(), GetFileExInfoStandard, &old)) {
        const unsigned long long replaced = (static_cast<unsigned long long>(old.nFileSizeHigh) << 32) | old.nFileSizeLow;
        held -= std::min(held, replaced);
    }
    // Held 900 with an old file of 200 and 250 extra bytes makes 950: a quota of 950 allows it,
    // one of 949 does not.
    if (held + extra > quota)
        return Fail(kRefused, "QuotaExceeded", "the application's files would be over their quota");
    return Answer();
}

// The received bytes lie in the application's folder already, as a
// temporary file: what the folders hold counts them.
Answer Semantics::FitsWhenPut(const std::string& serverPath, const std::string& local, unsigned long long quota) const {
    int c = 0, a = 0;
    std::size_t parts = 0;
    if (OwnerOfPath(serverPath, &c, &a, &parts) != PathOwner::Application)
        return Answer();
    // No extra bytes, since the temporary file is in the sum already; adding its size would count
    // it twice.
    return WithinQuota(c, a, local, 0, quota);
}

// The mutex is released on return, so the answer holds for that moment. PutFile checks again
// before it replaces anything.
Answer Semantics::MayWritePath(const std::string& serverPath, const std::string& user) {
    const auto lock = LockForPath(serverPath);
    return MayChangePath(serverPath, user);
}

// Puts a received file in its place. temp has to be complete and closed; the check and the
// replacement happen under one mutex.
Answer Semantics::PutFile(const std::string& temp, const std::string& local, const std::string& serverPath,
                          const std::string& user, unsigned long long quota) {
    const auto lock = LockForPath(serverPath);
    Answer allowed = MayChangePath(serverPath, user);
    if (allowed.code == 0)
        allowed = FitsWhenPut(serverPath, local, quota);
    if (allowed.code != 0) {
        // A refused file must not stay behind, since the quota would go on counting it.
        DeleteFileA(temp.c_str());
        return allowed;
    }
    if (!files_.Put(temp, local))
        return Fail(60, "StoreFailed", "cannot replace the file");
    return allowed;
}

// Finds the customer and application that an entry belongs to, so that the right mutex and holder
// can be asked for. For most classes both stand in the entry's own name.
bool Semantics::OwnerOfEntry(const std::string& cls, const Rdn& rdn, const std::vector<Item>& items, int* c, int* a,
                             Answer* failure) {
    std::string customer = ValueOf(rdn, "customerid"), id;
    if (cls == "APPPROFILE")
        id = ValueOf(rdn, "appprofid");
    else if (cls == "APPIMP")
        id = ValueOf(rdn, "appimpid");
    else if (cls == "APPRPL")
        id = ValueOf(rdn, "apprplid");
    else if (cls == "APPSERVICE") {
        // Its name lacks the customer: the stored entry's or the list's.
        id = ValueOf(rdn, "appid");
        int service = 0;
        // Both go into the filter below as numbers written anew, so nothing of the sent text gets
        // into the search.
        if (!Number(id, a) || !Number(ValueOf(rdn, "sysserviceid"), &service)) {
            *failure = Fail(kRefused, "BadDn", "the entry names no application by numbers");
            return false;
        }
        std::vector<DirEntry> stored;
        const unsigned long rc = directory_.Search(suffix_,
                                                   "(&(objectclass=APPSERVICE)(appid=" + std::to_string(*a) +
                                                       ")(sysserviceid=" + std::to_string(service) + "))",
                                                   {"customerid"}, &stored);
        if (rc != 0) {
            *failure = DirectoryFailed(directory_, rc, "the service entry cannot be read");
            return false;
        }
        // The stored entry's customer comes before the one in the list, so a request cannot move
        // an existing entry under another application by naming another customer. When neither
        // gives one, it is customer 1.
        customer = !stored.empty() && !stored[0].Get("customerid").empty() ? stored[0].Get("customerid")
                   : !ValueOf(items, "customerid").empty()                  ? ValueOf(items, "customerid")
                                                                            : "1";
    } else {
        *failure = Fail(kRefused, "NotBuilt", "writes of this kind of entry are not built yet");
        return false;
    }
    if (!Number(customer, c) || !Number(id, a)) {
        *failure = Fail(kRefused, "BadDn", "the entry names no application by numbers");
        return false;
    }
    return true;
}

// Checks common to the record commands, before RecordCommand does the work. The caller, Write,
// holds the mutex of the path that gets written.
Answer Semantics::Record(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                         const std::string& user) {
    const std::string misa = ValueOf(rdn, "mmfsfileid");
    const std::string id = ValueOf(rdn, "mmfsrecid");
    std::string data, kindFile, error;
    if (!RecordFiles(misa, id, &data, &kindFile, &error))
        return Fail(kRefused, error, "the record is refused");
    // A copy writes its destination, which the command reads.
    if (kind != "modify") {
        const Answer allowed = MayChangePath(misa, user);
        if (allowed.code != 0)
            return allowed;
    }
    // A record command counts as a directory write for the test faults.
    if (const unsigned long forced = directory_.BeforeStoreWrite())
        return DirectoryFailed(directory_, forced, "the record command is refused");
    Answer answer = RecordCommand(kind, rdn, items, data, kindFile, user);
    // Counted only when the command succeeded; a refused one has not written a whole record.
    if (answer.code == 0)
        directory_.AfterStoreWrite();
    return answer;
}

// Adds, deletes or copies a record. data and kindFile belong to the record named in the DN; for a
// copy they are not used, since source and destination are worked out below.
Answer Semantics::RecordCommand(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                                const std::string& data, const std::string& kindFile, const std::string& user) {
    const std::string misa = ValueOf(rdn, "mmfsfileid");
    const std::string id = ValueOf(rdn, "mmfsrecid");
    std::string error;
    if (kind == "add") {
        // An empty record of the named type, kept as its kind: 1 voice
        // (type 14), 2 fax (type 15). The kind file first, the data last.
        const std::string type = ValueOf(rdn, "mmfsrectype");
        // The short numbers 1 and 2 are accepted like 14 and 15. Another type leaves stored empty
        // and is refused.
        const std::string stored = type == "14" || type == "1" ? "1" : type == "15" || type == "2" ? "2" : "";
        if (stored.empty())
            return Fail(kRefused, "BadRecordKind", "a record is of type 14 (voice) or 15 (fax)");
        // A stop between the two files leaves a kind without data, which the copy below treats as
        // no record.
        if (!MakeFolders(store_, data.substr(0, data.rfind('\\'))) || !WriteWhole(files_, kindFile, stored) ||
            !WriteWhole(files_, data, std::string()))
            return Fail(60, "StoreFailed", "the record cannot be made");
        return Answer();
    }
    if (kind == "delete") {
        // The data goes first, so that a stop in between leaves no data without a kind. The
        // results are not looked at: deleting a record that is not there counts as done.
        DeleteFileA(data.c_str());
        DeleteFileA(kindFile.c_str());
        return Answer();
    }
    if (kind != "modify")
        return Fail(kRefused, "BadWrite", "add, modify or delete");
    // A copy: the source is named by file and record whatever type is sent,
    // and keeps its stored type.
    std::string source = ValueOf(items, "mmfsfileid");
    std::string sourceId = ValueOf(items, "mmfsrecid");
    // What the list leaves out of the source is taken from the DN, so a list with nothing but the
    // destination copies the record that the DN names.
    if (source.empty())
        source = misa;
    if (sourceId.empty())
        sourceId = id;
    std::string from, fromKind, to, toKind;
    if (!RecordFiles(source, sourceId, &from, &fromKind, &error) ||
        !RecordFiles(ValueOf(items, "destmmfsfileid"), ValueOf(items, "destmmfsrecid"), &to, &toKind, &error))
        return Fail(kRefused, error, "the record copy is refused");
    // Only the destination's holder is asked for. Reading the source needs no lock on its
    // application.
    const Answer allowed = MayChangePath(ValueOf(items, "destmmfsfileid"), user);
    if (allowed.code != 0)
        return allowed;
    // Checked before the first write, so a missing source does not leave a kind file at the
    // destination.
    if (!FileExists(from))
        return Fail(static_cast<int>(kLdapNoSuchObject), "NoSuchRecord", "the source record does not exist");
    if (!MakeFolders(store_, to.substr(0, to.rfind('\\'))) || !WriteWhole(files_, toKind, ReadWhole(files_, fromKind)) ||
        !CopyWhole(files_, from, to))
        return Fail(60, "StoreFailed", "the record cannot be copied");
    return Answer();
}

// Copies or deletes a version's whole multimedia folder, which clients address as one file.
Answer Semantics::MultimediaFile(const std::string& kind, const Rdn& rdn, const std::vector<Item>& items,
                                 const std::string& user) {
    if (kind == "delete")
        return DeleteMultimediaFile(ValueOf(rdn, "mmfsfileid"), user);
    if (kind != "modify")
        return Fail(kRefused, "NotBuilt", "a multimedia file is copied or deleted");
    std::string from, to;
    // Both paths are mapped before anything is touched; e keeps the first failure.
    PathError e = MapServerPath(store_, ValueOf(rdn, "mmfsfileid"), &from);
    if (e == PathError::None)
        e = MapServerPath(store_, ValueOf(items, "destmmfsfileid"), &to);
    if (e != PathError::None)
        return Fail(kRefused, PathErrorName(e), "the multimedia file copy is refused");
    const Answer allowed = MayChangePath(ValueOf(items, "destmmfsfileid"), user);
    if (allowed.code != 0)
        return allowed;
    // Needed because CopyFolder takes a missing source for one with nothing recorded and would
    // report success.
    if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(static_cast<int>(kLdapNoSuchObject), "NoSuchFile", "the multimedia file does not exist");
    // Files of the destination that the source does not have remain, since the copy does not empty
    // it first.
    if (!CopyFolder(files_, store_, from, to))
        return Fail(60, "StoreFailed", "the multimedia file cannot be copied");
    return Answer();
}

// Only a version's file goes, named as the store names them: a file id that
// names a folder above one would take every application's data with it.
Answer Semantics::DeleteMultimediaFile(const std::string& fileId, const std::string& user) {
    std::string local;
    const PathError e = MapServerPath(store_, fileId, &local);
    if (e != PathError::None)
        return Fail(kRefused, PathErrorName(e), "the multimedia file delete is refused");
    // Matches "\mmfs\c1\a1000\v2" with or without a backslash at the end. regex_match needs the
    // whole text to fit, so "\mmfs\c1" and a single record such as "\mmfs\c1\a1000\v2\R5" are
    // refused.
    static const std::regex kVersionFile(R"(\\mmfs\\c[0-9]+\\a[0-9]+\\v[0-9]+\\?)");
    if (!std::regex_match(fileId, kVersionFile))
        return Fail(kRefused, "NotAVersionFile", "only a version's multimedia file is deleted");
    const Answer allowed = MayChangePath(fileId, user);
    if (allowed.code != 0)
        return allowed;
    // RemoveTree treats a missing folder as removed, so absence has to be found out here.
    if (GetFileAttributesA(local.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Fail(static_cast<int>(kLdapNoSuchObject), "NoSuchFile", "the multimedia file does not exist");
    if (!RemoveTree(local))
        return Fail(60, "StoreFailed", "the multimedia file cannot be removed");
    return Answer();
}

// Deletes the application entry and leaves its versions, lists and files to a later clean-up, so
// the request does not wait for them. The caller holds the application's mutex.
Answer Semantics::DeleteApplication(int c, int a, const std::string& user) {
    Answer failure = Settle(c, a);
    if (failure.code != 0)
        return failure;
    DirEntry app;
    if (!FindApplication(c, a, &app, &failure))
        return failure;
    // Unlike MayChange, this lets an unlocked application through: another user's lock is what
    // stops the delete.
    if (!app.Get("lockinguser").empty() && !SameUser(app.Get("lockinguser"), user))
        return Fail(kRefused, "LockedByAnother", "another user holds the application's lock");
    ForgetHolder(c, a);
    if (!journal_.Begin(c, a, "DELETE"))
        return JournalFailed();
    const unsigned long rc = directory_.Delete(AppDn(c, a));
    if (rc != 0) {
        // One delete either happened or did not, so there is nothing to repair and the note can
        // end.
        journal_.End(c, a);
        return DirectoryFailed(directory_, rc, "the application cannot be deleted");
    }
    CountApplications(c, -1);
    // What it leaves goes at the next clean-up, or at the next start: the
    // note stays in the journal until then.
    std::lock_guard<std::mutex> queue(queueMutex_);
    deleted_.insert({c, a});
    return Answer();
}

// The lowest free id, read in windows of ids in order: the cost follows the
// ids used below the first gap, not all the applications there are.
Answer Semantics::UnusedId() {
    // The windows are 1000 to 1063, 1064 to 1127 and so on; the last begins at 49960 and min cuts
    // it off at 49999.
    constexpr int kWindow = 64;
    for (int from = 1000; from <= 49999; from += kWindow) {
        const int to = std::min(from + kWindow - 1, 49999);
        std::vector<DirEntry> apps;
        const unsigned long rc = directory_.Search(suffix_, "(&(objectclass=APPLICATION)(appid>=" + std::to_string(from) +
                                                                ")(appid<=" + std::to_string(to) + "))",
                                                   {"appid"}, &apps);
        if (rc != 0)
            return DirectoryFailed(directory_, rc, "the applications cannot be read");
        // The search does not name a customer, so an id used by one customer is not given out for
        // another.
        std::set<int> used;
        for (const DirEntry& e : apps)
            used.insert(std::atoi(e.Get("appid").c_str()));
        for (int id = from; id <= to; ++id)
            if (used.find(id) == used.end()) {
                // The id is not reserved. Two callers can be given the same one until an
                // application has been added under it.
                Answer answer;
                answer.values.push_back(std::to_string(id));
                return answer;
            }
    }
    return Fail(kRefused, "NoFreeId", "every application id is used");
}

// Gives the application's mutex, already taken; it is released when the returned object goes.
// Methods that need the mutex held keep that object in a local variable.
std::unique_lock<std::mutex> Semantics::LockFor(int c, int a) {
    std::mutex* m;
    {
        // Guards the map only while the slot is looked up or made. The wait for the application's
        // mutex comes after it; otherwise one long operation would hold up requests for other
        // applications.
        std::lock_guard<std::mutex> guard(locksMutex_);
        std::unique_ptr<std::mutex>& slot = locks_[{c, a}];
        if (!slot)
            slot.reset(new std::mutex);
        // The mutex lies on the heap and stays in locks_, so the pointer remains good after the
        // guard is released.
        m = slot.get();
    }
    return std::unique_lock<std::mutex>(*m);
}

std::unique_lock<std::mutex> Semantics::LockForPath(const std::string& serverPath) {
    int c = -1, a = -1;
    std::size_t parts = 0;
    // c and a are set back, since OwnerOfPath may have filled one of them. Numbers read from a DN
    // are not negative, so -1 cannot collide with an application named there.
    if (OwnerOfPath(serverPath, &c, &a, &parts) != PathOwner::Application)
        c = a = -1;  // files of no application share one lock
    return LockFor(c, a);
}

namespace {

// Whether a version is one that nothing shows or works on any more.
bool Superseded(const DirEntry* app, const DirEntry& profile) {
    // Without an application entry, everything under the id is left over.
    if (!app)
        return true;
    const int v = std::atoi(profile.Get("appvernum").c_str());
    const int current = app->Get("appvernum").empty() ? kNoVersion : std::atoi(app->Get("appvernum").c_str());
    // With current version 3 and a lock, version 4 whose previous is 3 is the working copy and
    // stays. Once the lock is gone it counts as superseded. A hidden version 2 is superseded
    // either way, while a visible one stays until it is hidden.
    const bool working =
        !app->Get("lockinguser").empty() && std::atoi(profile.Get("apppreviousvernum").c_str()) == current;
    return v != current && profile.Get("visible") == "0" && !working;
}

// What Superseded reads, plus the two ids that SweepAll needs. An attribute missing from this list
// would look empty there and change the verdict.
const std::vector<std::string> kSweptProfile = {"appprofid", "customerid", "appvernum", "visible", "apppreviousvernum"};

}  // namespace

// Removes the superseded versions of an application that exists, except version keep, or
// everything under the id when the application entry is gone. The caller holds the application's
// mutex. What was removed is not found again, so a failed sweep can be repeated.
Answer Semantics::SweepApplication(int c, int a, int keep) {
    DirEntry app;
    Answer failure;
    const bool exists = FindApplication(c, a, &app, &failure);
    // A failed read must not pass for a deleted application: everything under the id would be
    // removed.
    if (!exists && failure.code != static_cast<int>(kLdapNoSuchObject))
        return failure;
    std::vector<DirEntry> profiles;
    unsigned long rc = directory_.Search(
        suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) + ")(customerid=" + std::to_string(c) + "))",
        kSweptProfile, &profiles);
    if (rc != 0)
        return DirectoryFailed(directory_, rc, "the profiles cannot be read");
    for (const DirEntry& p : profiles) {
        const int v = std::atoi(p.Get("appvernum").c_str());
        if (v != keep && Superseded(exists ? &app : nullptr, p) && !RemoveVersion(c, a, v, &failure))
            return failure;
    }
    if (exists)
        return Answer();
    // What else a deleted application had.
    const std::string cs = std::to_string(c), as = std::to_string(a);
    // These searches name no version, so they also catch list entries whose profile went earlier.
    for (const std::string& filter : {"(&(objectclass=APPSERVICE)(appid=" + as + ")(customerid=" + cs + "))",
                                      "(&(objectclass=APPIMP)(appimpid=" + as + ")(customerid=" + cs + "))",
                                      "(&(objectclass=APPRPL)(apprplid=" + as + ")(customerid=" + cs + "))"}) {
        std::vector<DirEntry> found;
        rc = directory_.Search(suffix_, filter, {"1.1"}, &found);
        for (const DirEntry& e : found)
            if (rc == 0)
                rc = directory_.Delete(e.dn);
        if (rc != 0 && rc != kLdapNoSuchObject)
            return DirectoryFailed(directory_, rc, "a deleted application's entries cannot be removed");
    }
    // The folders of the whole application, including files of versions that have no profile any
    // more.
    if (!RemoveTree(Local("\\apps\\c" + cs + "\\a" + as)) || !RemoveTree(Local("\\mmfs\\c" + cs + "\\a" + as)))
        return Fail(60, "StoreFailed", "a deleted application's files cannot be removed");
    return Answer();
}

// For callers whose own work is done: a failing sweep does not turn their success into a failure,
// it is just put off.
void Semantics::SweepOrQueue(int c, int a, int keep) {
    if (SweepApplication(c, a, keep).code == 0)
        return;
    std::lock_guard<std::mutex> queue(queueMutex_);
    deleted_.insert({c, a});  // the next clean-up tries again
}

// Brings the application into a whole state, whatever operation was stopped. It goes by the
// application entry alone: its current version and its holder say which versions should exist and
// what they should show. Run on a whole state it changes nothing, so it can be repeated. The
// caller holds the mutex.
Answer Semantics::Repair(int c, int a) {
    ForgetHolder(c, a);
    DirEntry app;
    Answer failure;
    // No application entry: either New stopped before its last add or a delete is waiting for its
    // clean-up. Both end in a sweep of the id.
    if (!FindApplication(c, a, &app, &failure))
        return failure.code == static_cast<int>(kLdapNoSuchObject) ? SweepApplication(c, a) : failure;
    std::vector<DirEntry> profiles;
    const unsigned long rc = directory_.Search(
        suffix_, "(&(objectclass=APPPROFILE)(appprofid=" + std::to_string(a) + ")(customerid=" + std::to_string(c) + "))",
        {"*"}, &profiles);
    if (rc != 0)
        return DirectoryFailed(directory_, rc, "the profiles cannot be read");
    const auto version = [](const DirEntry& p) { return std::atoi(p.Get("appvernum").c_str()); };

    if (app.Get("appvernum").empty()) {
        // Never saved, but its first version is there: New got as far as the application entry, or
        // an unlock had not yet removed that version. The application can be used as it is.
        for (const DirEntry& p : profiles)
            if (version(p) == kFirstVersion)
                return Answer();
        // Without its first version there is nothing to work on, so the unlock that began to
        // remove it is finished.
        for (const DirEntry& p : profiles)
            if (!RemoveVersion(c, a, version(p), &failure))
                return failure;
        const unsigned long drc = directory_.Delete(AppDn(c, a));
        CountApplications(c, drc == 0 ? -1 : 0);
        return drc == 0 || drc == kLdapNoSuchObject ? Answer() : DirectoryFailed(directory_, drc, "the application cannot be removed");
    }

    const int current = std::atoi(app.Get("appvernum").c_str());
    const std::string holder = app.Get("lockinguser");
    const DirEntry* cur = nullptr;
    bool working = false;
    // Current 1 with a lock, and a commit stopped before its turning point: 1 is kept as current,
    // 2 follows it and is hidden again as the working copy, and 3, made ahead, is removed.
    for (const DirEntry& p : profiles) {
        const int v = version(p);
        if (v == current) {
            // Points into profiles, which must not change as long as cur is used.
            cur = &p;
        } else if (GetFileAttributesA(Local(MisaPath(c, a, v)).c_str()) == INVALID_FILE_ATTRIBUTES) {
            // Its files go first when a version is removed: a removal under
            // way is finished.
            if (!RemoveVersion(c, a, v, &failure))
                return failure;
        } else if (v < current) {
            if (p.Get("visible") == "1" && !Hide(p, &failure))
                return failure;
        } else if (!holder.empty() && v == current + 1 && p.Get("apppreviousvernum") == std::to_string(current)) {
            // The lock's working copy, shown by a commit that did not come to
            // its turning point.
            working = true;
            if (p.Get("visible") == "1" && !Hide(p, &failure))
                return failure;
        } else if (!RemoveVersion(c, a, v, &failure)) {
            return failure;
        }
    }
    // Nothing here can make up a lost current version. The failure keeps the note in the journal.
    if (!cur)
        return Fail(static_cast<int>(kLdapNoSuchObject), "NoSuchVersion", "the application names a version it lacks");

    std::vector<Modification> shown;
    if (cur->Get("visible") != "1")
        shown.push_back({Modification::Replace, "visible", {"1"}});
    // The application entry decides. If an unlock stopped after clearing the profile, the profile
    // gets the lock back; if the application has no holder, the profile's marks are removed.
    if (cur->Get("lockinguser") != holder) {
        for (const char* name : {"lockinguser", "lockingpc"})
            shown.push_back({Modification::Replace, name,
                             holder.empty() || app.Get(name).empty() ? std::vector<std::string>()
                                                                     : std::vector<std::string>{app.Get(name)}});
        const std::string when = holder.empty() || app.Get("lockingdatetime").empty() ? "-1" : app.Get("lockingdatetime");
        shown.push_back({Modification::Replace, "lockingdatetime", {when}});
    }
    // A profile that shows the right things already is not written.
    if (!shown.empty()) {
        const unsigned long mrc = directory_.Modify(cur->dn, shown);
        if (mrc != 0)
            return DirectoryFailed(directory_, mrc, "the current version cannot be set right");
    }
    // Without a lock there should be no working copy, and one that was found is kept with its
    // design.
    if (holder.empty() || working)
        return Answer();
    // Locked, but the working copy is missing, as after a Lock stopped early. It is made from the
    // current version with the application's lock; empty values set here are passed over by
    // MakeWorkingCopy.
    DirEntry from = *cur;
    for (const char* name : {"lockinguser", "lockingpc", "lockingdatetime"})
        from.attributes[name] = {app.Get(name)};
    return MakeWorkingCopy(c, a, from, current + 1, current);
}

// Called at the start of an operation, under the application's mutex, so that it begins from a
// whole state. If the repair fails, the note stays and the operation is refused, and the next one
// tries again.
Answer Semantics::Settle(int c, int a) {
    if (journal_.Noted(c, a).empty())
        return Answer();
    const Answer answer = Repair(c, a);
    if (answer.code == 0)
        journal_.End(c, a);
    return answer;
}

// The common way out after a journal note. Success ends the note; after a failure the repair has
// to succeed first, else the note stays for Settle or RepairPending. The answer is the operation's
// own in either case, so a repaired failure is still reported as a failure.
Answer Semantics::Finish(int c, int a, const Answer& answer) {
    ForgetHolder(c, a);
    if (Succeeded(answer) || Repair(c, a).code == 0)
        journal_.End(c, a);
    return answer;
}

// Repairs what the journal still notes and reports each one, such as "c1 a1000 after COMMIT". It
// stops at the first failure, and that note and those after it stay in the journal.
Answer Semantics::RepairPending(std::vector<std::string>* repaired) {
    for (const Journal::Entry& e : journal_.Pending()) {
        const auto lock = LockFor(e.c, e.a);
        const Answer answer = Repair(e.c, e.a);
        if (answer.code != 0)
            return answer;
        journal_.End(e.c, e.a);
        repaired->push_back("c" + std::to_string(e.c) + " a" + std::to_string(e.a) + " after " + e.op);
    }
    return Answer();
}

// Drains what deletes queued, one application at a time under its own lock:
// other applications' requests go on meanwhile.
Answer Semantics::CleanUp() {
    std::set<std::pair<int, int>> queued;
    {
        std::lock_guard<std::mutex> queue(queueMutex_);
        // Takes the whole queue and leaves an empty one, so deletes can queue new ids while the
        // sweeps run without the queue's mutex.
        queued.swap(deleted_);
    }
    for (auto it = queued.begin(); it != queued.end(); ++it) {
        Answer answer;
        {
            const auto lock = LockFor(it->first, it->second);
            // A deleted application still has its journal note, and Settle ends it after the
            // sweep. Ids queued by SweepOrQueue have none once their operation has finished, and
            // are swept directly.
            answer = journal_.Noted(it->first, it->second).empty() ? SweepApplication(it->first, it->second)
                                                                   : Settle(it->first, it->second);
        }
        if (answer.code != 0) {
            std::lock_guard<std::mutex> queue(queueMutex_);
            // The id that failed and those not yet tried go back into the queue, next to what was
            // added meanwhile.
            deleted_.insert(it, queued.end());
            return answer;
        }
    }
    return Answer();
}

namespace {

// Goes through the folder and what is below it, and reports each temporary file by its path, with
// a remark when it could not be deleted.
void RemoveTemporaryFilesBelow(const std::string& dir, std::vector<std::string>* removed) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = d.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "\\" + name;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveTemporaryFilesBelow(path, removed);
        else if (IsTemporaryName(name))
            removed->push_back(DeleteFileA(path.c_str()) ? path : path + " (cannot be removed)");
    } while (FindNextFileA(h, &d));
    FindClose(h);
}

}  // namespace

void Semantics::RemoveTemporaryFiles(std::vector<std::string>* removed, std::vector<std::string>* restored) {
    // The recovery comes before the removal, so it still finds the temporary files that lie in the
    // store. Nothing here tells a left-over file from one that a send is writing just now, so this
    // belongs before requests are taken.
    files_.Recover(restored);
    RemoveTemporaryFilesBelow(store_, removed);
}

// Finds ids that have profiles but no application entry, and sweeps them. It needs neither the
// journal nor the queue, since it compares the entries themselves.
Answer Semantics::SweepAll() {
    std::vector<DirEntry> apps, profiles;
    unsigned long rc = directory_.Search(suffix_, "(objectclass=APPLICATION)", {"appid", "customerid"}, &apps);
    if (rc == 0)
        rc = directory_.Search(suffix_, "(objectclass=APPPROFILE)", kSweptProfile, &profiles);
    if (rc != 0)
        return DirectoryFailed(directory_, rc, "the applications cannot be read");
    std::set<std::pair<int, int>> byId, swept;
    for (const DirEntry& e : apps)
        byId.insert({std::atoi(e.Get("customerid").c_str()), std::atoi(e.Get("appid").c_str())});
    // The two lists were read without a mutex, so an application made in between can look as if it
    // were missing. That does no harm: SweepApplication reads the application entry again under
    // the mutex.
    for (const DirEntry& p : profiles) {
        const std::pair<int, int> id = {std::atoi(p.Get("customerid").c_str()), std::atoi(p.Get("appprofid").c_str())};
        if (byId.find(id) == byId.end())
            swept.insert(id);
    }
    // The ids are collected in a set, so an id with several profiles left over is swept once.
    for (const auto& id : swept) {
        const auto lock = LockFor(id.first, id.second);
        const Answer answer = SweepApplication(id.first, id.second);
        if (answer.code != 0)
            return answer;
    }
    return Answer();
}

}  // namespace filestore
