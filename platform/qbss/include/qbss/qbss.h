// The password library: turns a password text into the 8-byte form that the
// server keeps and that generated programs carry.
#pragma once

#include <cstdint>

#ifdef QBSS_BUILD
#define QBSS_API __declspec(dllexport)
#else
#define QBSS_API __declspec(dllimport)
#endif

// Result words of QBss_PwdEncrypt; 0 is success.
enum : uint16_t {
    QBSS_OK = 0,
    QBSS_E_ARGUMENT = 1,  // no text or no output buffer
    QBSS_E_KEY = 2,       // the key setting is not 32 hexadecimal digits
    QBSS_E_FAULT = 3,     // a fault set through the test seam
};

// The key is a setting: value "PwdKey" (REG_SZ, 32 hexadecimal digits, 16
// bytes) of this HKEY_LOCAL_MACHINE key. Without it the library uses its
// default key, so every installation that leaves it unset agrees.
#define QBSS_REGISTRY_KEY "SOFTWARE\\Quorvane\\Voxhaven\\QBss"
#define QBSS_KEY_VALUE "PwdKey"

extern "C" {

// Encrypts a NUL-terminated text into 8 bytes: deterministic for one key,
// never the text itself, and always the bytes of a finite normal double, so
// that a program that prints them with "%.18e" reads back the same bytes.
// On failure the buffer is left untouched.
QBSS_API uint16_t __cdecl QBss_PwdEncrypt(const char* text, unsigned char* out);
}
