// The profile of an application version as its directory entry holds it,
// and the directory operations on profile entries.
#pragma once

#include <mfc/afx.h>

#include <cstdint>
#include <string>

#include "qvlink.h"

class QvAppState;

// The version fields' "no version" value.
const int32_t QV_NO_VERSION = 0xFFFF;

class QvAppProfileRec : public CObject {
public:
    // Every field at its default; the locking time is now.
    QvAppProfileRec();
    QvAppProfileRec(const QvAppProfileRec& other);
    QvAppProfileRec& operator=(const QvAppProfileRec& other)
    {
        Assign(other);
        return *this;
    }
    ~QvAppProfileRec() override;

    // Into and out of the application record, at its offsets; the design
    // file's path is no part of the profile. 0.
    int CopyToExport(QvAppRecord* pRecord) const;
    int CopyFromExport(const QvAppRecord* pRecord);
    void SetLockingTimeNow();
    // Every field equal, the password byte by byte and the time by its nine
    // values.
    bool Compare(const QvAppProfileRec& other) const;
    void Assign(const QvAppProfileRec& other);
    // The spoken name names record 9999 of the multimedia file when it is
    // recorded.
    void SetSpokenNamePath();

    // Reads the 27 values of a search line into this record; false, with
    // nothing changed, when a value is missing.
    bool ParseLine(const std::string& line);
    // The 24 attributes of an add or update.
    std::string BuildAttrValList(bool* pRefused) const;

    // Setters of the texts copy at most the field's width less its
    // terminator (the password its 8 bytes); a null text sets nothing.
    void SetName(const char* lpszName) { SetText(m_name, lpszName); }
    void SetDescription(const char* lpszText) { SetText(m_description, lpszText); }
    void SetLockingPc(const char* lpszText) { SetText(m_lockingPc, lpszText); }
    void SetLockingUser(const char* lpszText) { SetText(m_lockingUser, lpszText); }
    void SetVerfFaxNumber(const char* lpszText) { SetText(m_verfFaxNumber, lpszText); }
    void SetVerfContact(const char* lpszText) { SetText(m_verfContact, lpszText); }
    void SetExpansionDigits(const char* lpszText) { SetText(m_expansionDigits, lpszText); }
    void SetPassword(const unsigned char* lpPassword);
    void SetCustomerId(int32_t value) { m_customerId = value; }
    void SetApplicationId(int32_t value) { m_applicationId = value; }
    void SetMediaType(int32_t value) { m_mediaType = value; }
    void SetImportable(int32_t value) { m_importable = value; }
    void SetCompiled(int32_t value) { m_compiled = value; }
    void SetVisible(int32_t value) { m_visible = value; }
    void SetVolumeId(int32_t value) { m_volumeId = value; }
    void SetSpokenNameRecorded(int32_t value) { m_spokenNameRecorded = value; }
    void SetVerfFaxNumberModifiable(int32_t value) { m_verfFaxNumberModifiable = value; }
    void SetPasswordNeeded(int32_t value) { m_passwordNeeded = value; }
    void SetMonitorThruDial(int32_t value) { m_monitorThruDial = value; }
    void SetFaxConfirmModifiable(int32_t value) { m_faxConfirmModifiable = value; }
    void SetEnforceDial(int32_t value) { m_enforceDial = value; }

    const char* GetName() const { return m_name; }
    const char* GetDescription() const { return m_description; }
    const char* GetLockingPc() const { return m_lockingPc; }
    const char* GetLockingUser() const { return m_lockingUser; }
    const char* GetVerfFaxNumber() const { return m_verfFaxNumber; }
    const char* GetVerfContact() const { return m_verfContact; }
    const char* GetExpansionDigits() const { return m_expansionDigits; }
    const unsigned char* GetPassword() const { return m_password; }
    const char* GetRunFilePath() const { return m_runFilePath; }
    const char* GetRllFilePath() const { return m_rllFilePath; }
    const char* GetMisaFilePath() const { return m_misaFilePath; }
    int32_t GetCustomerId() const { return m_customerId; }
    int32_t GetApplicationId() const { return m_applicationId; }
    int32_t GetMediaType() const { return m_mediaType; }
    int32_t GetImportable() const { return m_importable; }
    int32_t GetCompiled() const { return m_compiled; }
    int32_t GetVisible() const { return m_visible; }
    int32_t GetVolumeId() const { return m_volumeId; }
    int32_t GetVersion() const { return m_version; }
    int32_t GetPreviousVersion() const { return m_previousVersion; }
    int32_t GetSpokenNameRecorded() const { return m_spokenNameRecorded; }
    int32_t GetVerfFaxNumberModifiable() const { return m_verfFaxNumberModifiable; }
    int32_t GetPasswordNeeded() const { return m_passwordNeeded; }
    int32_t GetMonitorThruDial() const { return m_monitorThruDial; }
    int32_t GetFaxConfirmModifiable() const { return m_faxConfirmModifiable; }
    int32_t GetEnforceDial() const { return m_enforceDial; }
    const QvTime& GetLockingTime() const { return m_lockingTime; }

    int32_t m_customerId = 0;
    int32_t m_applicationId = 0;
    int32_t m_mediaType = 0;
    char m_description[256] = {};
    char m_name[61] = {};
    int32_t m_spokenNameRecorded = 0;
    char m_spokenName[31] = {};
    char m_verfFaxNumber[21] = {};
    int32_t m_verfFaxNumberModifiable = 0;
    char m_verfContact[31] = {};
    int32_t m_passwordNeeded = 0;
    unsigned char m_password[8] = {};
    int32_t m_monitorThruDial = 0;
    char m_expansionDigits[17] = {};
    int32_t m_enforceDial = 0;
    int32_t m_importable = 0;
    int32_t m_compiled = 0;
    int32_t m_faxConfirmModifiable = 0;
    char m_lockingPc[31] = {};
    char m_lockingUser[40] = {};
    QvTime m_lockingTime = {};
    int32_t m_volumeId = 0;
    int32_t m_version = QV_NO_VERSION;
    char m_runFilePath[101] = {};
    char m_rllFilePath[101] = {};
    char m_misaFilePath[101] = {};
    int32_t m_visible = 0;
    int32_t m_previousVersion = QV_NO_VERSION;
    int32_t m_modificationNumber = 0;

private:
    // At most N - 1 characters; the bytes after them are zeroed up to the
    // terminator's place, which stays zero.
    template <size_t N>
    static void SetText(char (&field)[N], const char* lpszText)
    {
        if (lpszText == nullptr)
            return;
        size_t i = 0;
        for (; i + 1 < N && lpszText[i] != '\0'; ++i)
            field[i] = lpszText[i];
        for (; i + 1 < N; ++i)
            field[i] = '\0';
    }
};

// The directory operations on profile entries; result codes of the server
// interface.
class QvAppProfileInterface {
public:
    // The lock owner, complete and exported flags of a version into the key;
    // 0 also when there is no entry (the key keeps its values).
    static int SearchAppProfileState(int32_t customerId, int32_t applicationId, int32_t version,
                                     QvAppState* pState, const char* lpszUserId);
    // Version -1 takes the newest version. The record is filled only when a
    // whole entry came back.
    static int Search(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, int32_t version);
    static int Search(QvAppProfileRec* pProfile, const std::string& filter);
    static int Add(QvAppProfileRec* pProfile);
    // Names the entry by the old profile, writes the new one and counts its
    // modification number on from the old one's.
    static int Update(const QvAppProfileRec* pOld, QvAppProfileRec* pNew);

    static std::string MakeDN(int32_t customerId, int32_t applicationId, int32_t version);
};
