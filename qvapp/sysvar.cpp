// The system variables: completion flags, the current message and mailbox,
// default parameter records and the prompt-database directories, which block
// fields name and which the run-time system provides.
#include "sysvar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "define.h"
#include "dttype.h"
#include "errors.h"
#include "state.h"

namespace {

// One preset member value of a value record: its byte offset in the record
// (the sum of the sizes of the members before it), its width and its value.
struct Preset {
    int16_t offset;
    int8_t width;  // 2 or 4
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

// CurBody (BodyStruct): Level follows BodyIndex, BodyType, BodySize, Offset.
const Preset s_curBody[] = {{12, 2, 1}, {0, 0, 0}};
// DefPlayParm (PlayParms): the four skip members first.
const Preset s_playParm[] = {{0, 4, 10000}, {4, 4, 10000}, {8, 4, 2000}, {12, 4, 2000}, {0, 0, 0}};
// DefPlayKParm (PlayKParms): KeyIgnore first, ClearTypeAhead after eight integers.
const Preset s_playKParm[] = {{0, 4, -1}, {32, 2, 1}, {0, 0, 0}};
// DefKEntryParm (EntryKStruct): IgnoreKeys first.
const Preset s_kEntryParm[] = {{0, 4, -1}, {0, 0, 0}};
// DefAddrFParm (AddrFParm): fifteen booleans, all set.
const Preset s_addrFParm[] = {{0, 2, 1},  {2, 2, 1},  {4, 2, 1},  {6, 2, 1},  {8, 2, 1},
                              {10, 2, 1}, {12, 2, 1}, {14, 2, 1}, {16, 2, 1}, {18, 2, 1},
                              {20, 2, 1}, {22, 2, 1}, {24, 2, 1}, {26, 2, 1}, {28, 2, 1}, {0, 0, 0}};
// DefToneParm (ToneParms): Accept every key bit but bit 11, TermMask bit 11.
const Preset s_toneParm[] = {{2, 4, -2049}, {10, 4, 2048}, {0, 0, 0}};
// DefRecVoiceParm (RecordVoiceParms): IgnoreKeys, ClearTypeAhead, AllowIntPrompt,
// PlayTone, PlayWarnTone, WarnToneLength, TermOnSilence, TrmSilenceTime.
const Preset s_recVoiceParm[] = {{0, 4, -1},   {12, 2, 1}, {14, 2, 1},    {18, 2, 1},
                                 {20, 2, 1},   {22, 4, 2000}, {26, 2, 1}, {28, 4, 60000}, {0, 0, 0}};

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
    {"CurBody", 59, 1, 0, 0, PRESET, s_curBody},
    {"CurMessage", 60, 1, 0, 0, ZEROED, nullptr},
    {"CurMailbox", 61, 1, 0, 0, ZEROED, nullptr},
    {"DefPlayParm", 42, 1, 0, 0, PRESET, s_playParm},
    {"DefPlayKParm", 57, 1, 0, 0, PRESET, s_playKParm},
    {"DefKEntryParm", 9, 1, 0, 0, PRESET, s_kEntryParm},
    {"DefSEntryParm", 10, 1, 0, 0, ZEROED, nullptr},
    {"DefSMenuParm", 24, 1, 0, 0, ZEROED, nullptr},
    {"DefPlaySParm", 58, 1, 0, 0, ZEROED, nullptr},
    {"CurAddress", 55, 1, 0, 0, ZEROED, nullptr},
    {"DefOEntryParm", 11, 1, 0, 0, NONE, nullptr},
    {"DefOMenuParm", 25, 1, 0, 0, NONE, nullptr},
    {"DefKMenuParm", 23, 1, 0, 0, NONE, nullptr},
    {"DefFaxSessInfo", 26, 1, 0, 0, ZEROED, nullptr},
    {"DefSRResult", 27, 1, 0, 0, ZEROED, nullptr},
    {"DefAddrFParm", 56, 1, 0, 0, PRESET, s_addrFParm},
    {"DefToneParm", 54, 1, 0, 0, PRESET, s_toneParm},
    {"DefRecVoiceParm", 50, 1, 0, 0, PRESET, s_recVoiceParm},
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

// The root of the server's voice tree followed by the folder, cut to 47 characters.
void FormatVoiceDirectory(char* text, int size, const char* folder)
{
    char root[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ZEL", root, sizeof root);
    if (n == 0 || n >= sizeof root)
        lstrcpynA(root, "\\ZEL", sizeof root);
    std::snprintf(text, size, "%s%s", root, folder);
    text[47] = '\0';
}

void* MakeValue(const SystemVariable& v, int size)
{
    char* p = static_cast<char*>(std::calloc(1, size));
    if (p == nullptr)
        return nullptr;
    switch (v.value) {
    case PRESET:
        for (const Preset* q = v.presets; q->width != 0; ++q) {
            if (q->width == 2) {
                int16_t w = static_cast<int16_t>(q->value);
                std::memcpy(p + q->offset, &w, 2);
            } else {
                std::memcpy(p + q->offset, &q->value, 4);
            }
        }
        break;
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
    TProgram* pCurrent = GetCurrentProgram();
    if (pCurrent == nullptr)
        return 0;
    for (const SystemVariable& v : s_variables) {
        if (CheckNewSymbolName(v.name, 30, '_', pCurrent) != 0) {
            if (AdoptedWhenPresent(v.name)) {
                Symbol* pOld = FindSymbol(v.name, v.type, pCurrent);
                if (pOld != nullptr)
                    pOld->NotInCode = 1;
            }
        } else {
            int size = v.type == TYPE_STRING ? v.size : TypeByteSize(v.type);
            void* pValue = nullptr;
            if (v.value != NONE) {
                pValue = MakeValue(v, size);
                if (pValue == nullptr)
                    return ZEL_E_NO_MEMORY;
            }
            Symbol record;
            InitSymbol(&record, v.name, v.size, v.type, 0, v.invisible, 0, 0, 0);
            SetSymbolStructFlag(&record, v.type);
            record.NotInCode = v.notInCode;
            Symbol* pNode = AddSymbolNode(&record, v.type, 1, pCurrent);
            if (pNode == nullptr) {
                std::free(pValue);
                return ZEL_E_NO_MEMORY;
            }
            pNode->Variable = pValue;
        }
        if (std::strcmp(v.name, "CallState") == 0)
            RemoveDefMail(pProgram != nullptr ? pProgram : pCurrent);
    }
    return 0;
}
