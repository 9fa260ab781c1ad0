// The system variables: completion flags, the current message and mailbox,
// default parameter records and the prompt-database directories, which block
// fields name and which the run-time system provides.
#include "model/sysvar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/app.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/state.h"

namespace {

// One preset member value of a value record, by the member's name in the
// built-in structure type of the variable.
struct Preset {
    const char* member;  // null ends a list
    int32_t value;
};

enum Value { NONE, ZEROED, PRESET, VOICE_DIR, USER_VOICE_DIR, PROMPT_DIR };

struct SystemVariable {
    const char* name;
    int16_t type;
    int16_t size;       // Size of a string; 1 otherwise
    int16_t notInCode;  // the run-time system declares it
    int16_t invisible;
    Value value;
    const Preset* presets;  // ends with width 0
};

const Preset s_curBodyPresets[] = {{"Level", 1}, {nullptr, 0}};
const Preset s_playParmPresets[] = {
    {"SkipForward", 10000}, {"SkipBackward", 10000}, {"SkipForwS", 2000}, {"SkipBackS", 2000}, {nullptr, 0}};
const Preset s_playKParmPresets[] = {{"KeyIgnore", -1}, {"ClearTypeAhead", 1}, {nullptr, 0}};
const Preset s_kEntryParmPresets[] = {{"IgnoreKeys", -1}, {nullptr, 0}};
const Preset s_addrFParmPresets[] = {
    {"AllowLocal", 1},    {"AllowAMIS", 1},     {"AllowEntNtwk", 1},   {"AllowDigNtwk", 1}, {"Loopback", 1},
    {"AllowPhone", 1},    {"AllowLocBroad", 1}, {"AllowCustDist", 1},  {"AllowPersDist", 1}, {"AllowSystem", 1},
    {"PhoneOnNet", 1},    {"AllowNtwkBroad", 1}, {"AllowUnknown", 1},  {"NWLocatBroad", 1}, {"LocLocatBroad", 1},
    {nullptr, 0}};
// Accept: every key bit but bit 11; TermMask: bit 11.
const Preset s_toneParmPresets[] = {{"Accept", -2049}, {"TermMask", 2048}, {nullptr, 0}};
const Preset s_recVoiceParmPresets[] = {
    {"IgnoreKeys", -1},         {"ClearTypeAhead", 1}, {"AllowIntPrompt", 1},      {"PlayTone", 1},
    {"PlayWarnTone", 1},        {"WarnToneLength", 2000}, {"TermOnSilence", 1}, {"TrmSilenceTime", 60000},
    {nullptr, 0}};

const SystemVariable s_variables[] = {
    {"Error", 2, 1, 1, 0, NONE, nullptr},
    {"Done", 2, 1, 1, 0, NONE, nullptr},
    {"LastConf", 2, 1, 1, 0, NONE, nullptr},
    {"VRIndex", 2, 1, 1, 0, NONE, nullptr},
    {"GotFile", 2, 1, 1, 0, NONE, nullptr},
    {"TermSilence", 2, 1, 1, 0, NONE, nullptr},
    {"RecLength", 3, 1, 1, 0, NONE, nullptr},
    {"RecTime", 3, 1, 1, 0, NONE, nullptr},
    {"MsgsHeard", 2, 1, 1, 0, NONE, nullptr},
    {"Line", 2, 1, 1, 0, NONE, nullptr},
    {"Time", 19, 1, 1, 0, NONE, nullptr},
    {"TermKey", 6, 2, 1, 0, NONE, nullptr},
    {"VRDigString", 6, 64, 1, 0, NONE, nullptr},
    {"VRSpellString", 6, 64, 1, 0, NONE, nullptr},
    {"CallState", 3, 1, 1, 0, NONE, nullptr},
    {"CurBody", 59, 1, 0, 0, PRESET, s_curBodyPresets},
    {"CurMessage", 60, 1, 0, 0, ZEROED, nullptr},
    {"CurMailbox", 61, 1, 0, 0, ZEROED, nullptr},
    {"DefPlayParm", 42, 1, 0, 0, PRESET, s_playParmPresets},
    {"DefPlayKParm", 57, 1, 0, 0, PRESET, s_playKParmPresets},
    {"DefKEntryParm", 9, 1, 0, 0, PRESET, s_kEntryParmPresets},
    {"DefSEntryParm", 10, 1, 0, 0, ZEROED, nullptr},
    {"DefSMenuParm", 24, 1, 0, 0, ZEROED, nullptr},
    {"DefPlaySParm", 58, 1, 0, 0, ZEROED, nullptr},
    {"CurAddress", 55, 1, 0, 0, ZEROED, nullptr},
    {"DefOEntryParm", 11, 1, 0, 0, NONE, nullptr},
    {"DefOMenuParm", 25, 1, 0, 0, NONE, nullptr},
    {"DefKMenuParm", 23, 1, 0, 0, NONE, nullptr},
    {"DefFaxSessInfo", 26, 1, 0, 0, ZEROED, nullptr},
    {"DefSRResult", 27, 1, 0, 0, ZEROED, nullptr},
    {"DefAddrFParm", 56, 1, 0, 0, PRESET, s_addrFParmPresets},
    {"DefToneParm", 54, 1, 0, 0, PRESET, s_toneParmPresets},
    {"DefRecVoiceParm", 50, 1, 0, 0, PRESET, s_recVoiceParmPresets},
    {"LangPlayed", 2, 1, 1, 0, NONE, nullptr},
    {"KeyPressed", 53, 1, 1, 0, NONE, nullptr},
    {"_PR_SYSTEM", 6, 48, 0, 1, VOICE_DIR, nullptr},
    {"_PR_USER", 6, 48, 0, 1, USER_VOICE_DIR, nullptr},
    {"_PR_DATABASE1", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE2", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE3", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE4", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE5", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE6", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE7", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE8", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"_PR_DATABASE9", 6, 48, 0, 1, PROMPT_DIR, nullptr},
    {"TTSError", 2, 1, 1, 0, NONE, nullptr},
};
static_assert(sizeof s_variables / sizeof s_variables[0] == 47, "47 system variables");

// Older programs may hold these as their own variables; they become the
// run-time system's.
bool AdoptedWhenPresent(const char* name)
{
    for (const char* adopted : {"LastConf", "VRIndex", "VRDigString", "VRSpellString"}) {
        if (std::strcmp(name, adopted) == 0)
            return true;
    }
    return false;
}

// The root of the server's voice tree followed by the folder, cut to 47
// characters. The environment is read at every call, so that a program made
// after ZEL changed sees the new root.
void FormatVoiceDirectory(char* text, int size, const char* folder)
{
    std::string root;
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableA("ZEL", nullptr, 0);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        root = "\\ZEL";
    } else if (n != 0) {
        std::vector<char> value(n);
        DWORD got = GetEnvironmentVariableA("ZEL", value.data(), n);
        if (got < n)
            root.assign(value.data(), got);
    }
    std::snprintf(text, size, "%s%s", root.c_str(), folder);
    text[47] = '\0';
}

// A zeroed record of the variable's size with its preset members; a preset
// member is written with the width of its type.
void* MakeValue(const SystemVariable& v, int size, TProgram* pProgram)
{
    char* p = static_cast<char*>(ModelCalloc(1, size));
    if (p == nullptr)
        return nullptr;
    switch (v.value) {
    case PRESET: {
        const StructType* pStruct = FindStructTypeById(v.type, pProgram);
        for (const Preset* q = v.presets; q->member != nullptr; ++q) {
            StructMember* pMember = nullptr;
            int offset = GetMemberOffset(pStruct, q->member, &pMember, pProgram);
            int width = pMember != nullptr ? ScalarTypeSize(pMember->Type) : 0;
            if (offset < 0 || (width != 2 && width != 4) || offset + width > size)
                continue;
            if (width == 2) {
                int16_t w = static_cast<int16_t>(q->value);
                std::memcpy(p + offset, &w, 2);
            } else {
                std::memcpy(p + offset, &q->value, 4);
            }
        }
        break;
    }
    case VOICE_DIR: FormatVoiceDirectory(p, size, "\\VOICE\\"); break;
    case USER_VOICE_DIR: FormatVoiceDirectory(p, size, "\\UVOICE\\"); break;
    case PROMPT_DIR: FormatVoiceDirectory(p, size, "\\PRMT\\"); break;
    default: break;
    }
    return p;
}

// Files of older versions may hold "DefMail"; it gives way to the current set.
void RemoveDefMail(TProgram* pProgram)
{
    Symbol* pDefMail = FindSymbol("DefMail", 44, pProgram);
    if (pDefMail == nullptr)
        return;
    pDefMail->CanDelete = 1;
    DeleteSymbolByName("DefMail", 44, pProgram);
}

}  // namespace

int CreateSystemVariables(TProgram* pProgram)
{
    if (pProgram == nullptr)
        return 0;
    for (const SystemVariable& v : s_variables) {
        // A program read from a file holds them already: its own tree finds
        // the name at once, and a name found there is one the full check
        // (every tree, structure and custom block) refuses too.
        Symbol* pHeld = FindSymbol(v.name, v.type, pProgram);
        if (pHeld != nullptr || CheckNewSymbolName(v.name, 30, '_', pProgram, nullptr) != 0) {
            if (pHeld != nullptr && AdoptedWhenPresent(v.name))
                pHeld->NotInCode = 1;
        } else {
            int size = v.type == TYPE_STRING ? v.size : TypeByteSize(v.type);
            void* pValue = nullptr;
            if (v.value != NONE) {
                pValue = MakeValue(v, size, pProgram);
                if (pValue == nullptr)
                    return ZEL_E_NO_MEMORY;
            }
            Symbol record;
            InitSymbol(&record, v.name, v.size, v.type, 0, v.invisible, 0, 0, 0);
            SetSymbolStructFlag(&record, v.type);
            record.NotInCode = v.notInCode;
            Symbol* pNode = AddSymbolNode(&record, v.type, 1, pProgram, nullptr);
            if (pNode == nullptr) {
                std::free(pValue);
                return ZEL_E_NO_MEMORY;
            }
            pNode->Variable = pValue;
        }
        if (std::strcmp(v.name, "CallState") == 0)
            RemoveDefMail(pProgram);
    }
    return 0;
}

const char SYSTEM_VARIABLE_RENAME_TEXT[] = "A system variable can not be renamed.";

int SystemVariableType(const char* name)
{
    if (name == nullptr)
        return -1;
    for (const SystemVariable& v : s_variables) {
        if (name[0] == v.name[0] && std::strcmp(name, v.name) == 0)
            return v.type;
    }
    return -1;
}

const char* SystemVariableName(int i)
{
    const int count = static_cast<int>(sizeof s_variables / sizeof s_variables[0]);
    return i >= 0 && i < count ? s_variables[i].name : nullptr;
}

int GiveSystemVariableValues(TProgram* pProgram)
{
    if (pProgram == nullptr)
        return 0;
    TProgram::DisableSymbolPageCheck unchecked(pProgram);
    for (const SystemVariable& v : s_variables) {
        if (v.value == NONE)
            continue;
        Symbol* pSymbol = FindSymbol(v.name, v.type, pProgram);
        if (pSymbol == nullptr || pSymbol->Variable != nullptr)
            continue;
        const int size = v.type == TYPE_STRING ? v.size : TypeByteSize(v.type);
        pSymbol->Variable = MakeValue(v, size, pProgram);
        if (pSymbol->Variable == nullptr)
            return ZEL_E_NO_MEMORY;
    }
    return 0;
}
