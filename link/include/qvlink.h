// The server interface of qvlink.dll: so far the one export that the model
// library uses.
#pragma once

// The exports use the C calling convention: their plain names serve the
// export table and the import library alike in both builds.
#ifdef QVLINK_BUILD
#define QV_IMPORT
#else
#define QV_IMPORT __declspec(dllimport)
#endif

// Results of the server interface used so far.
enum {
    QV_OK = 0,
    QV_ERR_ENCRYPT = 58,          // the password could not be encrypted
    QV_ERR_EXCEPTION = 60,        // an exception inside the library (logged)
    QV_ERR_DISK_FULL = 62,        // the server's disk is full
    QV_ERR_DATABASE_FULL = 63,    // the server's database space is full
    QV_ERR_MULTIMEDIA_FULL = 64,  // the server's multimedia space is full
};

extern "C" {

// Turns a password text into its 8-byte stored form through the password
// library, online and offline alike. The buffer is written only on success;
// callers clear it first and never use it after a non-zero result.
QV_IMPORT int __cdecl QvEncryptString(const char* lpszPassword, unsigned char* lpEncrypted);
}
