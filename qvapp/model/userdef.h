// The user-defined multimedia sentence types of the installation, read from
// the designer's options file once per process.
#pragma once

#include <cstdint>

enum { USER_TYPE_NAME_SIZE = 128 };

struct UserSentenceType {
    int32_t Media;  // 0 voice, 1 any other medium
    char Name[USER_TYPE_NAME_SIZE];
    int32_t LanguageTable;  // the component type code is 100 + its low 16 bits
};

// Reads the table from "TAMBERIX.INI"; the number of types.
int LoadUserDefinedSentenceTypes();
void FreeUserDefinedSentenceTypes();
int UserSentenceTypeCount();
const UserSentenceType* UserSentenceTypes();
