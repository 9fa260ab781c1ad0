// The reserved words and event names of the run-time language.
#include <algorithm>
#include <cstring>
#include <new>

#include "model/define.h"

namespace {

// Keeps one table of word pointers in which a name is looked up to learn whether the language has
// taken it. The table starts as a copy of the built-in list, made on first use, and grows two
// entries at a time. An addition marks it unsorted, and the next look-up sorts it again before
// searching by halves. This state is shared by the whole process without a lock, so additions and
// look-ups must not overlap between threads. Event names are a separate short list, compared one
// by one.
enum { RESERVED_CAPACITY = 2048, BUILT_IN_RESERVED = 210 };

// The language's keywords, type names, predefined structure and record
// names, constants and library routines ("string" stands in it twice).
const char* const s_builtIn[BUILT_IN_RESERVED] = {
    "ApStats", "CHAIN", "CHAINBYID", "ChannelInfo", "ChannelParms", "DS_0", "DS_1", "DS_2", "DS_3", "DS_4", "DS_5",
    "DS_6", "DS_7", "DS_8", "DS_9", "DS_A", "DS_ALL", "DS_ALLSAVE", "DS_B", "DS_C", "DS_D", "DS_NONE", "DS_POUND",
    "DS_STAR", "D_ABORT", "D_COMPLETEFILE", "D_COMPLETENOFILE", "D_CS_ANSWER", "D_CS_BUSY", "D_CS_CANCEL",
    "D_CS_NOANSWER", "D_CS_NORING", "D_CS_OPINT", "D_DATASIZE", "D_END", "D_ENDOFFILE", "D_EOF", "D_EQUAL",
    "D_GREATER", "D_HUNGUP", "D_HUNGUPFILE", "D_HUNGUPNOFILE", "D_INVALID", "D_LESS", "D_LOSTCONN", "D_MAXABORT",
    "D_MAXNOANS", "D_MAXWRONG", "D_NOTFOUND", "D_RECCHANGED", "D_RECLOCKED", "D_RECNOTFOUND", "D_SILENCE",
    "D_STOPPED", "D_TIMEOUT", "D_TONE", "D_TRUNCATED", "D_VALIDKEY", "DistList", "DistListKey0", "DistListKey1",
    "EntryParms", "EventLabel", "FILEMODE_A", "FILEMODE_R", "FILEMODE_W", "FileHandle", "FileParms", "GAIN_LOUDEST",
    "GAIN_NORMAL", "GAIN_QUIETEST", "HandleErr", "LVFILECLOSE", "LVFILEOPEN", "LVGETCHANHANDLE",
    "LVPCPMSETFREQUENCIES", "LVPCPMSETTONES", "LVPCPMSTARTANALYSIS", "LVPLAYBUFFER", "LVPLAYFILE", "LVPLAYFILELIST",
    "LVPLAYINDEX", "LVPLAYINDEXLIST", "LVRECORDBUFFER", "LVRECORDFILE", "LVTONEGET", "LVTONEPLAY", "LastLabel",
    "LineRec", "LineRecKey", "LineState", "LineStatus", "LogFile", "MBKey0", "MBKey1", "MBKey2", "MBKey3", "MBKey4",
    "MEMCOPY", "Mail", "MailBox", "MailKey0", "MailKey1", "MailKey2", "MailParms", "MenuParms", "MessageParms",
    "MultiMailParms", "NameBuff", "NUMTOSTRING", "NumToString", "PCPMFrequencies", "PCPMTone", "PIN", "PRINT",
    "PlayParms", "ProgramRecord", "ProgramRecKey", "RATE_FASTEST", "RATE_NORMAL", "RATE_SLOWEST", "READSERIALPORT",
    "R_APPEND", "R_CREATE", "R_EXCLUSIVE", "R_RDWR", "R_READ", "ReadAllParms", "READALLPARMS", "ReadParms",
    "READPARMS", "ReadSerialPort", "RecordEditParms", "RecordVoiceParms", "RecordParms", "SETSERIALPARAMS",
    "ZELPage", "ZELParms", "SQLInfo", "SaveErr", "SerialParmStruct", "SetSerialParams", "SysInfo", "SystemInfo",
    "SystemParms", "SysTime", "TO_INDEFINITE", "TO_NOWAIT", "ToneEntry", "ToneHeader", "V_DB", "V_NONE", "V_RANGE",
    "V_ROUTINE", "VoiceFileList", "VoiceIndexEntry", "VoiceIndexHeader", "addr", "addrof", "any_value", "case",
    "character", "constants", "datadef", "datenumber", "datestring", "dll", "else", "funcdefs", "functions",
    "globalseg", "gosub", "goto", "if", "integer", "lVFileClose", "lVFileOpen", "lVGetChanHandle",
    "lVPCPMSetFrequencies", "lVPCPMSetTones", "lVPCPMStartAnalysis", "lVPlayBuffer", "lVPlayFile", "lVPlayFileList",
    "lVPlayIndex", "lVPlayIndexList", "lVRecordBuffer", "lVRecordFile", "lVSystemInfo", "lVToneGet", "lVTonePlay",
    "label", "no_value", "number", "realaddr", "return", "sizeof", "smallinteger", "smallnumber", "start", "string",
    "string", "structdefs", "structure", "switch", "variables", "vsentence", "vsentencedefs", "while", "struct",
};

// Holds pointers, not copies, so a text entered here must stay allocated and unchanged for as long
// as the table is used.
const char* s_words[RESERVED_CAPACITY];
int s_reservedCount = 0;
bool s_sorted = false;

// A count of zero means the list was not copied yet. The functions that use the table call this
// first, as a copy made after an addition would overwrite it.
void FillBuiltIns()
{
    if (s_reservedCount == 0) {
        std::copy(s_builtIn, s_builtIn + BUILT_IN_RESERVED, s_words);
        s_reservedCount = BUILT_IN_RESERVED;
    }
}

// lstrcmpA orders by locale and not by byte value, so sorting and searching must both use this
// function. Case matters: "PRINT" is built in, "print" is not.
bool Less(const char* a, const char* b) { return lstrcmpA(a, b) < 0; }

const char* const s_eventNames[] = {"HUNGUP", "ERROR", "TONE", "STOPPED", "SILENCE", "Continue"};

}  // namespace

bool AddReservedBlockName(const char* codeName)
{
    FillBuiltIns();
    // The test keeps the pair whole and stops just short of the end: at 2044 words a pair still
    // fits and makes 2046, at 2046 it is refused.
    if (s_reservedCount + 2 >= RESERVED_CAPACITY)
        return false;
    size_t len = std::strlen(codeName);
    // The table keeps this pointer on success, so the copy must not be freed here.
    char* upper = new (std::nothrow) char[len + 1];
    if (upper == nullptr)
        return false;
    std::memcpy(upper, codeName, len + 1);
    // Only len characters are converted; the terminator came over with the copy above.
    CharUpperBuffA(upper, static_cast<DWORD>(len));
    // The caller's own pointer is stored beside the upper-case copy. A name already in capitals
    // therefore stands in the table twice, which the search tolerates.
    s_words[s_reservedCount++] = codeName;
    s_words[s_reservedCount++] = upper;
    s_sorted = false;
    return true;
}

// Unlike AddReservedBlockName, this takes both spellings from the caller and allocates nothing, so
// both texts must outlive the table.
bool AddReservedWordPair(const char* word, const char* upper)
{
    FillBuiltIns();
    if (s_reservedCount + 2 >= RESERVED_CAPACITY)
        return false;
    s_words[s_reservedCount++] = word;
    s_words[s_reservedCount++] = upper;
    s_sorted = false;
    return true;
}

void SortReservedWords()
{
    FillBuiltIns();
    std::sort(s_words, s_words + s_reservedCount, Less);
    s_sorted = true;
}

// Counts entries, not distinct words: repeats are included, and the result is 210 before the first
// addition.
int ReservedWordCount()
{
    FillBuiltIns();
    return s_reservedCount;
}

bool IsReservedName(const char* name)
{
    if (name == nullptr)
        return false;
    // Names with two leading underscores are reserved as a class, without a look-up.
    if (name[0] == '_' && name[1] == '_')
        return true;
    FillBuiltIns();
    // The search needs the start-up sort; a look-up before it would miss words.
    if (!s_sorted)
        SortReservedWords();
    return std::binary_search(s_words, s_words + s_reservedCount, name, Less);
}

bool IsReservedEventName(const char* name)
{
    if (name == nullptr)
        return false;
    // Only the part after the first '$' is compared: "Main$TONE" matches by "TONE", while
    // "A$B$TONE" is compared as "B$TONE" and does not match.
    const char* dollar = std::strchr(name, '$');
    const char* part = dollar != nullptr ? dollar + 1 : name;
    for (const char* eventName : s_eventNames) {
        if (lstrcmpA(part, eventName) == 0)
            return true;
    }
    return false;
}
