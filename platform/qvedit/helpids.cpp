// Help contexts of the dialogs' topic words. The numbers are this library's
// own; they only need to stay stable, since the help file is written to them.
#include <qvedit/qvedit.h>

#include <windows.h>

namespace {

// Turns a dialog's topic word into the number of its help page. A constant table pairs texts with
// numbers and FindHelpID scans it from the top, so there is no state to set up and no order of
// calls to keep. The texts are look-up keys: altering one, even its spelling, makes a caller that
// still passes the old text get 0.
const struct {
    const char* topic;
    int context;
} kTopics[] = {
    {"Select Variable", 1001},
    {"Create Variable", 1002},
    {"Resize", 1003},
    {"Edit Structures", 1004},
    {"Edit Structure Fields", 1005},
    {"Setup Variable", 1006},
    {"Voice Sentence Select", 1007},
    {"Setup Prompt Databases", 1008},
    {"File Descriptions", 1009},
    {"Custom PowerBlocks", 1010},
    {"Voice File List", 1011},
    {"Fax Item List", 1012},
    {"EntryKStruct", 1020},
    {"EntrySStruct", 1021},
    {"EntryParm", 1022},
    {"MenuParm", 1023},
    {"MenuParms", 1024},
    {"MessageParms", 1025},
    {"EntryParms", 1026},
    {"RecordParms", 1027},
    {"MultiMailParms", 1028},
    {"MenuKParm", 1029},
    {"MenuSStruct", 1030},
    {"FileParms", 1031},
    {"MailParms", 1032},
    {"PlayParms", 1033},
    {"RecordEditParms", 1034},
    {"RecordVoiceParms", 1035},
    {"VREntryParms", 1036},
    {"ToneParms", 1037},
    {"AddrFParm", 1038},
    {"PlayKParms", 1039},
    {"PlaySParms", 1040},
    {"Name Conflicts", 1050},
    {"SuperBlock", 1051},
    {"Item Conflict", 1060},
    {"Block Conflict", 1061},
    {"Idential Item Conflict", 1062},
    {"Save Application", 1070},
    {"Add block", 1071},
    {"Rename block", 1072},
    {"Find PowerBlock", 1073},
    {"Rename", 1074},
    {"View SuperBlock", 1075},
    {"View Verification Block", 1076},
    {"Define SuperBlocks", 1077},
    {"Define Verification Blocks", 1078},
    {"View Options", 1079},
    {"Open Application", 1080},
    {"Block description", 1081},
    {"Libraries", 1082},
};

}  // namespace

// No row holds 0, so that value is free to mean no match. "Resize" fails on two rows and returns
// 1003 from the third.
int __cdecl FindHelpID(const char* topic)
{
    if (topic == nullptr)
        return 0;
    // lstrcmpA heeds case, so "resize" finds nothing; the first equal row wins.
    for (const auto& t : kTopics)
        if (lstrcmpA(t.topic, topic) == 0)
            return t.context;
    return 0;
}
