/*
 * Holds one process-wide table of sentence types, filled from a private profile file and handed
 * out as a bare pointer plus a count. Each load or free releases the old table, so a pointer
 * fetched earlier must not be kept across either.
 */
#include "model/userdef.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "model/alloc.h"

namespace {

// Given without a path, so the profile functions look for it in the Windows directory.
const char kFile[] = "TAMBERIX.INI";
const char kSection[] = "User Defined Multimedia Sentence Types";

int s_userTypeCount = 0;
UserSentenceType* s_types = nullptr;

std::string Key(const char* text, int i)
{
    return text + std::to_string(i);
}

}  // namespace

int LoadUserDefinedSentenceTypes()
{
    // Loading again replaces the table; the old one is not kept anywhere else.
    FreeUserDefinedSentenceTypes();
    s_userTypeCount = static_cast<int>(GetPrivateProfileIntA(kSection, "Number of User Defined Types", 0, kFile));
    // A missing key reads as 0; zero or less leaves an empty table.
    if (s_userTypeCount <= 0) {
        s_userTypeCount = 0;
        return 0;
    }
    s_types = static_cast<UserSentenceType*>(ModelCalloc(s_userTypeCount, sizeof(UserSentenceType)));
    if (s_types == nullptr) {
        s_userTypeCount = 0;
        return 0;
    }
    // Keys count from 1 and slots from 0: "User Defined Name 1" fills s_types[0].
    for (int i = 1; i <= s_userTypeCount; ++i) {
        UserSentenceType& t = s_types[i - 1];
        char media[128];
        GetPrivateProfileStringA(kSection, Key("User Defined Media ", i).c_str(), "Voice", media, sizeof media, kFile);
        // Case is ignored, and a missing key counts as voice.
        t.Media = lstrcmpiA(media, "Voice") == 0 ? 0 : 1;
        GetPrivateProfileStringA(kSection, Key("User Defined Name ", i).c_str(), "User Defined", t.Name, sizeof t.Name,
                                 kFile);
        t.LanguageTable =
            static_cast<int32_t>(GetPrivateProfileIntA(kSection, Key("User Defined Language Table ", i).c_str(), 1, kFile));
    }
    return s_userTypeCount;
}

void FreeUserDefinedSentenceTypes()
{
    std::free(s_types);
    s_types = nullptr;
    s_userTypeCount = 0;
}

int UserSentenceTypeCount()
{
    return s_userTypeCount;
}

const UserSentenceType* UserSentenceTypes()
{
    return s_types;
}
