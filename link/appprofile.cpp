// Profiles of application versions in the directory.
#include "appprofile.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "appstate.h"
#include "cldap.h"
#include "ldapreq.h"
#include "linklog.h"

namespace {

// Keeps application profiles in step between three forms: the record class, the exported
// application record and the text values of a directory entry. A search asks for a fixed list of
// attributes, and each line that comes back is parsed in that same order into a fresh record
// before the caller's record is touched. Adding and updating go the other way, building an
// attribute list and a name made of application, customer and version. The shared directory
// connection returns results one after another, so a search must be followed by its own reads
// before the next search begins.
template <size_t N>
void CopyText(char (&to)[N], const char* from)
{
    // lstrcpynA counts the terminator within N, so a field of 61 bytes keeps at most 60 characters
    // and is cut, not overrun, by a longer text.
    lstrcpynA(to, from, static_cast<int>(N));
}

// Breaks a time into local calendar fields, with months from 0 and years from 1900. A time that
// cannot be converted gives a value with all fields zero.
QvTime ToQvTime(time_t seconds)
{
    QvTime t = {};
    struct tm local = {};
    if (localtime_s(&local, &seconds) != 0)
        return t;
    t.tm_sec = local.tm_sec;
    t.tm_min = local.tm_min;
    t.tm_hour = local.tm_hour;
    t.tm_mday = local.tm_mday;
    t.tm_mon = local.tm_mon;
    t.tm_year = local.tm_year;
    t.tm_wday = local.tm_wday;
    t.tm_yday = local.tm_yday;
    t.tm_isdst = local.tm_isdst;
    return t;
}

// The way back from local calendar fields to seconds. The weekday and day of the year are not
// handed over because mktime ignores them and works them out itself; the daylight-saving flag is,
// since it decides which of two instants a repeated local hour means.
time_t FromQvTime(const QvTime& t)
{
    struct tm local = {};
    local.tm_sec = t.tm_sec;
    local.tm_min = t.tm_min;
    local.tm_hour = t.tm_hour;
    local.tm_mday = t.tm_mday;
    local.tm_mon = t.tm_mon;
    local.tm_year = t.tm_year;
    local.tm_isdst = t.tm_isdst;
    return mktime(&local);
}

// Compares the fields as stored and converts nothing, so two values naming the same instant with
// different daylight-saving flags count as different.
bool SameTime(const QvTime& a, const QvTime& b)
{
    return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour && a.tm_mday == b.tm_mday &&
           a.tm_mon == b.tm_mon && a.tm_year == b.tm_year && a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday &&
           a.tm_isdst == b.tm_isdst;
}

// The value of one hexadecimal digit, such as 11 for 'b' or 'B', or -1 for another character, the
// terminator included.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two digits per byte, either case; a character that is no digit ends the
// bytes, the rest staying zero.
void DecodePassword(const char* text, unsigned char (&bytes)[8])
{
    std::memset(bytes, 0, sizeof(bytes));
    for (size_t i = 0; i < sizeof(bytes); ++i) {
        // Digits 2i and 2i + 1 make byte i: "1F" gives 1 * 16 + 15 = 31. The first digit is tested
        // before the second is read, so a text that ends early is not read past its terminator.
        int high = HexDigit(text[2 * i]);
        if (high < 0)
            return;
        // A lone digit at the end sets no byte; its place stays zero.
        int low = HexDigit(text[2 * i + 1]);
        if (low < 0)
            return;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
}

// The order is a contract with ParseLine, which reads the values by position and not by name. An
// attribute added or moved here must be added or moved there too, and the length of this table is
// also the number of values that ParseLine demands.
const char* const kProfileAttributes[] = {
    "appprofid",      "customerid",     "appmediatype",         "importable",    "compiledok",
    "appvernum",      "appdescr",       "appname",              "spokennamerecorded", "appspokenname",
    "verffaxnum",     "verffaxnummodifiable", "verfcontactid",  "updatepsswdneeded", "updatepsswd",
    "mntadnthrudial", "comfprmtmodifiable", "volumeid",         "runfilepath",   "rllfilepath",
    "misafilepath",   "visible",        "lockingpc",            "lockinguser",   "lockingdatetime",
    "apppreviousvernum", "modnum",
};

void ProfileAttributes(CAttrList* pList)
{
    const size_t n = sizeof(kProfileAttributes) / sizeof(kProfileAttributes[0]);
    // The flag marks the end of the list: with 27 names it is true only for i = 26.
    for (size_t i = 0; i < n; ++i)
        pList->Add(kProfileAttributes[i], i + 1 == n);
}

// Reads every line of a search of profiles; with newest, the line of the
// highest version wins, else the first.
int SearchProfiles(QvAppProfileRec* pProfile, const std::string& filter, bool newest)
{
    if (pProfile == nullptr) {
        LogMessage(LOG_ERRORS, "QvAppProfileInterface::Search - AppProfile pointer = NULL!\n");
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    CAttrList attributes;
    ProfileAttributes(&attributes);
    if (FAILED(ldap->Search(filter, attributes.GetBuffer()))) {
        ldap->LogLastError("QvAppProfileInterface::Search (search)");
        return QV_ERR_QUERY;
    }
    LogMessage(LOG_DETAILS, "QvAppProfileInterface::Search OK, Filter=%s\n", filter.c_str());
    // Results gather here and not in the caller's record, so a read that fails halfway leaves that
    // record as it was.
    QvAppProfileRec found;
    bool haveOne = false;
    for (;;) {
        std::string line;
        bool got = false;
        if (FAILED(ldap->GetNext(&line, &got))) {
            ldap->LogLastError("QvAppProfileInterface::Search (getNext)");
            return QV_ERR_EXCEPTION;
        }
        if (!got)
            break;
        // A new record for each line keeps values of one entry from showing through in the next.
        QvAppProfileRec fresh;
        // The first usable line must be let in by haveOne, because an empty record already carries
        // version 65535 and would beat ordinary versions. After that a higher version wins: 3, 7,
        // 5 ends with 7, and of two equal ones the first stays. Lines that do not parse are passed
        // over.
        if (fresh.ParseLine(line) && (!haveOne || fresh.m_version > found.m_version)) {
            found.Assign(fresh);
            haveOne = true;
        }
        // Without newest a single line is read; if it does not parse, no second one is tried.
        if (!newest)
            break;
    }
    // No match is not an error: the result is still QV_OK with the caller's record unchanged.
    // Callers that must know look at a field, as the application ID starts at 0.
    if (haveOne)
        pProfile->Assign(found);
    return QV_OK;
}

}  // namespace

QvAppProfileRec::QvAppProfileRec()
{
    // The other fields take the defaults given in the class; only the time has to be worked out
    // when the record is made.
    SetLockingTimeNow();
}

// The base is built with its default constructor because CObject does not allow copying; the
// fields then come over through Assign.
QvAppProfileRec::QvAppProfileRec(const QvAppProfileRec& other) : CObject()
{
    Assign(other);
}

QvAppProfileRec::~QvAppProfileRec() = default;

// Fills the exported form field by field and leaves the design-file path in it alone. A null
// record is skipped, and the result is 0 in that case too.
int QvAppProfileRec::CopyToExport(QvAppRecord* pRecord) const
{
    if (pRecord == nullptr)
        return 0;
    pRecord->customerId = m_customerId;
    pRecord->applicationId = m_applicationId;
    pRecord->version = m_version;
    pRecord->mediaType = m_mediaType;
    CopyText(pRecord->description, m_description);
    CopyText(pRecord->name, m_name);
    pRecord->spokenNameRecorded = m_spokenNameRecorded;
    CopyText(pRecord->spokenName, m_spokenName);
    CopyText(pRecord->verfFaxNumber, m_verfFaxNumber);
    pRecord->verfFaxNumberModifiable = m_verfFaxNumberModifiable;
    CopyText(pRecord->verfContact, m_verfContact);
    pRecord->passwordNeeded = m_passwordNeeded;
    // The password is eight raw bytes that may contain zeros, so it is copied by size and not as
    // text.
    std::memcpy(pRecord->password, m_password, sizeof(m_password));
    pRecord->monitorThruDial = m_monitorThruDial;
    CopyText(pRecord->expansionDigits, m_expansionDigits);
    pRecord->enforceDial = m_enforceDial;
    // Two fields change their names on the way: importable here is exported there, and compiled is
    // complete. CopyFromExport undoes the same pairing.
    pRecord->exported = m_importable;
    pRecord->complete = m_compiled;
    pRecord->faxConfirmModifiable = m_faxConfirmModifiable;
    CopyText(pRecord->lockingPc, m_lockingPc);
    CopyText(pRecord->lockingUser, m_lockingUser);
    pRecord->lockingTime = m_lockingTime;
    pRecord->volumeId = m_volumeId;
    pRecord->previousVersion = m_previousVersion;
    CopyText(pRecord->runFilePath, m_runFilePath);
    CopyText(pRecord->rllFilePath, m_rllFilePath);
    CopyText(pRecord->misaFilePath, m_misaFilePath);
    pRecord->visible = m_visible;
    pRecord->modificationNumber = m_modificationNumber;
    return 0;
}

// Texts are taken at their full widths and kept terminated, so a record
// without terminators cannot run a later copy past its arrays.
int QvAppProfileRec::CopyFromExport(const QvAppRecord* pRecord)
{
    // A null record leaves this profile as it was and still gives 0.
    if (pRecord == nullptr)
        return 0;
    m_customerId = pRecord->customerId;
    m_applicationId = pRecord->applicationId;
    m_version = pRecord->version;
    m_mediaType = pRecord->mediaType;
    CopyText(m_description, pRecord->description);
    CopyText(m_name, pRecord->name);
    m_spokenNameRecorded = pRecord->spokenNameRecorded;
    CopyText(m_spokenName, pRecord->spokenName);
    CopyText(m_verfFaxNumber, pRecord->verfFaxNumber);
    m_verfFaxNumberModifiable = pRecord->verfFaxNumberModifiable;
    CopyText(m_verfContact, pRecord->verfContact);
    m_passwordNeeded = pRecord->passwordNeeded;
    std::memcpy(m_password, pRecord->password, sizeof(m_password));
    m_monitorThruDial = pRecord->monitorThruDial;
    CopyText(m_expansionDigits, pRecord->expansionDigits);
    m_enforceDial = pRecord->enforceDial;
    m_importable = pRecord->exported;
    m_compiled = pRecord->complete;
    m_faxConfirmModifiable = pRecord->faxConfirmModifiable;
    CopyText(m_lockingPc, pRecord->lockingPc);
    CopyText(m_lockingUser, pRecord->lockingUser);
    m_lockingTime = pRecord->lockingTime;
    m_volumeId = pRecord->volumeId;
    m_previousVersion = pRecord->previousVersion;
    CopyText(m_runFilePath, pRecord->runFilePath);
    CopyText(m_rllFilePath, pRecord->rllFilePath);
    CopyText(m_misaFilePath, pRecord->misaFilePath);
    m_visible = pRecord->visible;
    m_modificationNumber = pRecord->modificationNumber;
    return 0;
}

void QvAppProfileRec::SetLockingTimeNow()
{
    m_lockingTime = ToQvTime(time(nullptr));
}

// The locking time, version and modification number count as well, so two records with the same
// properties but locked a second apart are unequal. Texts are compared up to their terminators;
// what lies behind them does not matter.
bool QvAppProfileRec::Compare(const QvAppProfileRec& o) const
{
    return m_customerId == o.m_customerId && m_applicationId == o.m_applicationId && m_mediaType == o.m_mediaType &&
           std::strcmp(m_description, o.m_description) == 0 && std::strcmp(m_name, o.m_name) == 0 &&
           m_spokenNameRecorded == o.m_spokenNameRecorded && std::strcmp(m_spokenName, o.m_spokenName) == 0 &&
           std::strcmp(m_verfFaxNumber, o.m_verfFaxNumber) == 0 &&
           m_verfFaxNumberModifiable == o.m_verfFaxNumberModifiable &&
           std::strcmp(m_verfContact, o.m_verfContact) == 0 && m_passwordNeeded == o.m_passwordNeeded &&
           std::memcmp(m_password, o.m_password, sizeof(m_password)) == 0 &&
           m_monitorThruDial == o.m_monitorThruDial && std::strcmp(m_expansionDigits, o.m_expansionDigits) == 0 &&
           m_enforceDial == o.m_enforceDial && m_importable == o.m_importable && m_compiled == o.m_compiled &&
           m_faxConfirmModifiable == o.m_faxConfirmModifiable && std::strcmp(m_lockingPc, o.m_lockingPc) == 0 &&
           std::strcmp(m_lockingUser, o.m_lockingUser) == 0 && SameTime(m_lockingTime, o.m_lockingTime) &&
           m_volumeId == o.m_volumeId && m_version == o.m_version &&
           std::strcmp(m_runFilePath, o.m_runFilePath) == 0 && std::strcmp(m_rllFilePath, o.m_rllFilePath) == 0 &&
           std::strcmp(m_misaFilePath, o.m_misaFilePath) == 0 && m_visible == o.m_visible &&
           m_previousVersion == o.m_previousVersion && m_modificationNumber == o.m_modificationNumber;
}

// Copies each field, text arrays at their full size. A field added to the class must be added
// here, or the copy constructor and the assignment operator, which both rely on this method, would
// drop it.
void QvAppProfileRec::Assign(const QvAppProfileRec& o)
{
    // Copying a record onto itself would hand memcpy overlapping memory, which it does not allow.
    if (&o == this)
        return;
    m_customerId = o.m_customerId;
    m_applicationId = o.m_applicationId;
    m_mediaType = o.m_mediaType;
    std::memcpy(m_description, o.m_description, sizeof(m_description));
    std::memcpy(m_name, o.m_name, sizeof(m_name));
    m_spokenNameRecorded = o.m_spokenNameRecorded;
    std::memcpy(m_spokenName, o.m_spokenName, sizeof(m_spokenName));
    std::memcpy(m_verfFaxNumber, o.m_verfFaxNumber, sizeof(m_verfFaxNumber));
    m_verfFaxNumberModifiable = o.m_verfFaxNumberModifiable;
    std::memcpy(m_verfContact, o.m_verfContact, sizeof(m_verfContact));
    m_passwordNeeded = o.m_passwordNeeded;
    std::memcpy(m_password, o.m_password, sizeof(m_password));
    m_monitorThruDial = o.m_monitorThruDial;
    std::memcpy(m_expansionDigits, o.m_expansionDigits, sizeof(m_expansionDigits));
    m_enforceDial = o.m_enforceDial;
    m_importable = o.m_importable;
    m_compiled = o.m_compiled;
    m_faxConfirmModifiable = o.m_faxConfirmModifiable;
    std::memcpy(m_lockingPc, o.m_lockingPc, sizeof(m_lockingPc));
    std::memcpy(m_lockingUser, o.m_lockingUser, sizeof(m_lockingUser));
    m_lockingTime = o.m_lockingTime;
    m_volumeId = o.m_volumeId;
    m_version = o.m_version;
    std::memcpy(m_runFilePath, o.m_runFilePath, sizeof(m_runFilePath));
    std::memcpy(m_rllFilePath, o.m_rllFilePath, sizeof(m_rllFilePath));
    std::memcpy(m_misaFilePath, o.m_misaFilePath, sizeof(m_misaFilePath));
    m_visible = o.m_visible;
    m_previousVersion = o.m_previousVersion;
    m_modificationNumber = o.m_modificationNumber;
}

// The caller must supply eight readable bytes; no terminator is looked for.
void QvAppProfileRec::SetPassword(const unsigned char* lpPassword)
{
    if (lpPassword != nullptr)
        std::memcpy(m_password, lpPassword, sizeof(m_password));
}

void QvAppProfileRec::SetSpokenNamePath()
{
    // The path follows the recorded flag at the moment of the call, so the flag has to be set
    // first. The text is one backslash, an underscore and 9999; without a recording it becomes
    // empty.
    CopyText(m_spokenName, m_spokenNameRecorded != 0 ? "\\_9999" : "");
}

bool QvAppProfileRec::ParseLine(const std::string& line)
{
    // Into a fresh record at the texts' widths plus a terminator; this record
    // changes only when all 27 values came.
    QvAppProfileRec r(*this);
    // The directory separates the values, so an attribute that the entry
    // lacks comes as an empty value, the last one too: count the separators,
    // then close the line so that an empty last value is read as one.
    size_t separators = 0;
    for (size_t at = line.find(LDAP_SEP_VALUE); at != std::string::npos;
         at = line.find(LDAP_SEP_VALUE, at + std::strlen(LDAP_SEP_VALUE)))
        ++separators;
    // There is one separator fewer than there are values, so 26 are enough for 27 values and a
    // line with 25 is turned away.
    if (separators + 1 < sizeof(kProfileAttributes) / sizeof(kProfileAttributes[0]))
        return false;
    std::string rest = line + LDAP_SEP_VALUE;
    // Each buffer is one byte larger than the limit passed to ParseChars below and starts zeroed,
    // so a text of full width still ends in a terminator.
    char description[256] = {}, name[61] = {}, spokenName[31] = {}, fax[21] = {}, contact[31] = {};
    char password[33] = {}, run[101] = {}, rll[101] = {}, misa[101] = {}, pc[31] = {}, user[40] = {};
    time_t locked = 0;
    // Each call takes its value from the front of rest, and && runs them from left to right, so
    // the order must match kProfileAttributes. The first value that cannot be read stops the
    // chain.
    bool all = CLDAP::ParseInt(rest, &r.m_applicationId) && CLDAP::ParseInt(rest, &r.m_customerId) &&
               CLDAP::ParseInt(rest, &r.m_mediaType) && CLDAP::ParseInt(rest, &r.m_importable) &&
               CLDAP::ParseInt(rest, &r.m_compiled) && CLDAP::ParseInt(rest, &r.m_version) &&
               CLDAP::ParseChars(rest, description, 255) && CLDAP::ParseChars(rest, name, 60) &&
               CLDAP::ParseInt(rest, &r.m_spokenNameRecorded) && CLDAP::ParseChars(rest, spokenName, 30) &&
               CLDAP::ParseChars(rest, fax, 20) && CLDAP::ParseInt(rest, &r.m_verfFaxNumberModifiable) &&
               CLDAP::ParseChars(rest, contact, 30) && CLDAP::ParseInt(rest, &r.m_passwordNeeded) &&
               CLDAP::ParseChars(rest, password, 32) && CLDAP::ParseInt(rest, &r.m_monitorThruDial) &&
               CLDAP::ParseInt(rest, &r.m_faxConfirmModifiable) && CLDAP::ParseInt(rest, &r.m_volumeId) &&
               CLDAP::ParseChars(rest, run, 100) && CLDAP::ParseChars(rest, rll, 100) &&
               CLDAP::ParseChars(rest, misa, 100) && CLDAP::ParseInt(rest, &r.m_visible) &&
               CLDAP::ParseChars(rest, pc, 30) && CLDAP::ParseChars(rest, user, 39) &&
               CLDAP::ParseTime(rest, &locked) && CLDAP::ParseInt(rest, &r.m_previousVersion) &&
               CLDAP::ParseInt(rest, &r.m_modificationNumber);
    if (!all)
        return false;
    CopyText(r.m_description, description);
    CopyText(r.m_name, name);
    CopyText(r.m_spokenName, spokenName);
    CopyText(r.m_verfFaxNumber, fax);
    CopyText(r.m_verfContact, contact);
    // At most the first 16 digits are used, although the buffer has room for 32.
    DecodePassword(password, r.m_password);
    CopyText(r.m_runFilePath, run);
    CopyText(r.m_rllFilePath, rll);
    CopyText(r.m_misaFilePath, misa);
    CopyText(r.m_lockingPc, pc);
    CopyText(r.m_lockingUser, user);
    // A time of -1 is replaced by 0, the start of 1970 in UTC, before it is broken into fields.
    r.m_lockingTime = ToQvTime(locked == -1 ? 0 : locked);
    // Fields that the line does not carry, the expansion digits and the dial enforcement, keep
    // their values because r began as a copy of this record.
    Assign(r);
    return true;
}

// Gives the values to be written to an entry. The application, customer and version are left out
// since they form the entry's name, and the modification number, expansion digits and dial
// enforcement are not written either.
std::string QvAppProfileRec::BuildAttrValList(bool* pRefused) const
{
    // Eight bytes become 16 hexadecimal digits, and one more place holds the terminator.
    // DecodePassword reads this form back.
    char password[17] = {};
    HexEncode(m_password, password, 8);
    CAttrValList list;
    list.Add("appmediatype", m_mediaType, false);
    list.Add("appdescr", m_description, false);
    list.Add("appname", m_name, false);
    list.Add("appspokenname", m_spokenName, false);
    list.Add("spokennamerecorded", m_spokenNameRecorded, false);
    list.Add("verffaxnum", m_verfFaxNumber, false);
    list.Add("verffaxnummodifiable", m_verfFaxNumberModifiable, false);
    list.Add("verfcontactid", m_verfContact, false);
    list.Add("updatepsswdneeded", m_passwordNeeded, false);
    list.Add("updatepsswd", password, false);
    list.Add("mntadnthrudial", m_monitorThruDial, false);
    list.Add("importable", m_importable, false);
    list.Add("compiledok", m_compiled, false);
    list.Add("comfprmtmodifiable", m_faxConfirmModifiable, false);
    list.Add("volumeid", m_volumeId, false);
    list.Add("runfilepath", m_runFilePath, false);
    list.Add("rllfilepath", m_rllFilePath, false);
    list.Add("misafilepath", m_misaFilePath, false);
    list.Add("visible", m_visible, false);
    list.Add("lockingpc", m_lockingPc, false);
    list.Add("lockinguser", m_lockingUser, false);
    list.Add("lockingdatetime", FromQvTime(m_lockingTime), false);
    // The last attribute closes the list, so a new one belongs above this line with false.
    list.Add("apppreviousvernum", m_previousVersion, true);
    // The text is returned even if the list refused a value, so a caller has to look at this flag
    // before sending it.
    if (pRefused != nullptr)
        *pRefused = list.IsRefused();
    return list.GetText();
}

// Names one version of one application of one customer, so each version has an entry of its own.
// Add and Update treat an empty name as a failure.
std::string QvAppProfileInterface::MakeDN(int32_t customerId, int32_t applicationId, int32_t version)
{
    return MakeEntryDn({{"appprofid", applicationId}, {"customerid", customerId}, {"appvernum", version}},
                       CLDAP::GetInstance()->GetSuffix());
}

int QvAppProfileInterface::SearchAppProfileState(int32_t customerId, int32_t applicationId, int32_t version,
                                                 QvAppState* pState, const char* lpszUserId)
{
    CLDAP* ldap = CLDAP::GetInstance();
    CAttrList attributes;
    // The values are read back below in this same order.
    attributes.Add(4, "lockingpc", "lockinguser", "importable", "compiledok");
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("appprofid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("appvernum", version, LDAP_OP_EQUAL);
    if (FAILED(ldap->Search(filter.GetText(), attributes.GetBuffer()))) {
        ldap->LogLastError("QvAppProfileInterface::SearchAppProfileState (Search)");
        return QV_ERR_QUERY;
    }
    std::string line;
    bool got = false;
    if (FAILED(ldap->GetNext(&line, &got))) {
        ldap->LogLastError("QvAppProfileInterface::SearchAppProfileState (getNext)");
        return QV_ERR_EXCEPTION;
    }
    // Without an entry, or without a place for the answer, there is nothing to fill in, and that
    // counts as success.
    if (!got || pState == nullptr)
        return QV_OK;
    LogMessage(LOG_DETAILS, "QvAppProfileInterface::State, \n\tAttribs:%s\n\tValues:%s\n", attributes.GetBuffer(),
               line.c_str());
    std::string rest = line, pc, user;
    int32_t importable = 0, compiled = 0;
    // Counts the values that really came, so that the lock owner is judged only on a complete
    // answer.
    int present = CLDAP::ParseString(rest, &pc);
    present += CLDAP::ParseString(rest, &user);
    if (CLDAP::ParseInt(rest, &importable)) {
        ++present;
        // The two flags are set as soon as their own value is read, whether or not the others
        // came.
        importable ? pState->SetExported() : pState->ClearExported();
    }
    if (CLDAP::ParseInt(rest, &compiled)) {
        ++present;
        compiled ? pState->SetComplete() : pState->ClearComplete();
    }
    if (present == 4) {
        // No computer and no user means not locked. A computer without a user counts as this
        // user's own lock, as does a user name equal but for letter case: "Anna" matches "ANNA".
        // Another name, or a null lpszUserId against a filled one, makes it someone else's.
        if (pc.empty() && user.empty())
            pState->SetLockOwner(QV_NOT_LOCKED);
        else if (user.empty() || (lpszUserId != nullptr && _stricmp(user.c_str(), lpszUserId) == 0))
            pState->SetLockOwner(QV_LOCKED_BY_ME);
        else
            pState->SetLockOwner(QV_LOCKED_BY_OTHER);
    }
    return QV_OK;
}

int QvAppProfileInterface::Search(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId,
                                  int32_t version)
{
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("appprofid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    // With -1 the version is left out of the filter, so the entries of each version come back and
    // SearchProfiles picks the highest.
    if (version != -1)
        filter.AddCondition("appvernum", version, LDAP_OP_EQUAL);
    return SearchProfiles(pProfile, filter.GetText(), version == -1);
}

int QvAppProfileInterface::Search(QvAppProfileRec* pProfile, const std::string& filter)
{
    // A filter made by the caller gets the first line returned, whatever its version.
    return SearchProfiles(pProfile, filter, false);
}

int QvAppProfileInterface::Add(QvAppProfileRec* pProfile)
{
    LogMessage(LOG_OPERATIONS, "QvAppProfileInterface::Add\n");
    if (pProfile == nullptr)
        return QV_ERR_NO_BEAN;
    // The stamp goes into the caller's record and must come before the list is built, or the entry
    // would be stored with the older time.
    pProfile->SetLockingTimeNow();
    bool refused = false;
    std::string list = pProfile->BuildAttrValList(&refused);
    std::string dn = MakeDN(pProfile->m_customerId, pProfile->m_applicationId, pProfile->m_version);
    // Nothing is sent when a value was refused or the name could not be made.
    if (refused || dn.empty())
        return QV_ERR_EXCEPTION;
    CLDAP* ldap = CLDAP::GetInstance();
    std::string returned;
    if (FAILED(ldap->Add(dn, list, &returned))) {
        ldap->LogLastError("QvAppProfileInterface::Add");
        return QV_ERR_NO_BEAN;
    }
    LogMessage(LOG_OPERATIONS, "QvAppProfileInterface::Add OK, \n\tDN:%s\n", dn.c_str());
    return QV_OK;
}

int QvAppProfileInterface::Update(const QvAppProfileRec* pOld, QvAppProfileRec* pNew)
{
    LogMessage(LOG_OPERATIONS, "QvAppProfileInterface::Update\n");
    if (pOld == nullptr || pNew == nullptr)
        return QV_ERR_NO_BEAN;
    bool refused = false;
    std::string list = pNew->BuildAttrValList(&refused);
    // The name comes from the old record, so a different version or ID in the new one does not
    // move the entry; only its attributes are replaced.
    std::string dn = MakeDN(pOld->m_customerId, pOld->m_applicationId, pOld->m_version);
    if (refused || dn.empty())
        return QV_ERR_EXCEPTION;
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Modify(dn, list))) {
        ldap->LogLastError("QvAppProfileInterface::Update");
        return QV_ERR_NO_BEAN;
    }
    LogMessage(LOG_OPERATIONS, "QvAppProfileInterface::Modify OK, \tDN:%s\n", dn.c_str());
    // The count goes up in the caller's new record only after the directory took the change: an
    // old number of 4 gives 5, and a failed change leaves the new record as it was.
    pNew->m_modificationNumber = pOld->m_modificationNumber + 1;
    return QV_OK;
}
