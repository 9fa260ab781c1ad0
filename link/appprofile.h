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
