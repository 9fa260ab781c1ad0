// A server record of an application with every field set, for the tests of
// the application record.
#ifndef QV_TESTS_SESSION_SAMPLERECORD_H
#define QV_TESTS_SESSION_SAMPLERECORD_H

#include <cstring>

#include "session/userapp.h"

// Returns a record of fixed values in which only the two names are the caller's; strcpy checks no
// lengths, so both must be non-null and fit their fields with the terminator.
inline QvAppRecord SampleAppRecord(const char* pName, const char* pSpokenName)
{
    QvAppRecord r;
    // Clears padding and the bytes behind each string too, so that whole records can be compared
    // with memcmp.
    std::memset(&r, 0, sizeof r);
    r.customerId = 1;
    r.applicationId = 4321;
    r.version = 50103;
    r.mediaType = 2;
    std::strcpy(r.description, "Main line");
    std::strcpy(r.name, pName);
    r.spokenNameRecorded = 1;
    std::strcpy(r.spokenName, pSpokenName);
    std::strcpy(r.verfFaxNumber, "5551234");
    r.verfFaxNumberModifiable = 1;
    std::strcpy(r.verfContact, "Desk");
    r.passwordNeeded = 1;
    // Eight raw bytes without a terminator, hence memcpy: strcpy would read past the array.
    const unsigned char password[8] = {0xA1, 0x02, 0xB3, 0x04, 0xC5, 0x06, 0xD7, 0x08};
    std::memcpy(r.password, password, 8);
    r.monitorThruDial = 1;
    std::strcpy(r.expansionDigits, "99");
    r.enforceDial = 1;
    r.exported = 1;
    r.complete = 1;
    r.faxConfirmModifiable = 1;
    std::strcpy(r.lockingPc, "PC7");
    std::strcpy(r.lockingUser, "7001");
    r.volumeId = 11;
    r.previousVersion = 50102;
    std::strcpy(r.runFilePath, "\\run");
    std::strcpy(r.rllFilePath, "\\rll");
    std::strcpy(r.misaFilePath, "\\misa");
    r.visible = 1;
    r.modificationNumber = 17;
    std::strcpy(r.edFilePath, "\\apps\\ed");
    return r;
}

#endif
