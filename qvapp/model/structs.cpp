// The 40 built-in structure types of the run-time language: their names,
// type codes and members in stored order. References store member numbers,
// so the gaps in the numbering and the names that end with a blank are kept
// as the run-time system has them.
#include "model/structs.h"

#include <windows.h>


namespace {

// One member as written below: kind i integer, h smallinteger, n *NUMBER,
// d datenumber, D datestring, b boolean, s string of `size` bytes; number 0
// takes the one after the previous member's.
struct BuiltInMember {
    // A null name marks the row that ends a table; MakeBuiltIns counts rows up to it, so a table
    // without that row would be read past its end.
    const char* name;
    // Case matters: 'd' and 'D' give different type codes. TypeOfKind turns a letter it does not
    // list into a string, so a mistyped kind raises no error.
    char kind;
    // Copied unchanged into the member's Size whatever the kind is; it has no effect on the
    // numbering or on the mask of allowed types.
    int16_t size;
    // A number other than 0 is taken as it stands, and the rows after it count on from there. It
    // has to be above the previous member's number, since the next free number is derived from the
    // last row alone.
    int16_t number;
};

// One row of the master table. It points to a member table and does not copy it, so two rows could
// share one table without harm: MakeBuiltIns allocates separate members for each row.
struct BuiltInStruct {
    const char* name;
    // The code that goes to TypeNum. It is independent of the row's position: bMail is the first
    // row and has code 8.
    int16_t type;
    const BuiltInMember* members;  // ends with a null name
};

// These 11 rows take the numbers 1 to 11, which leaves 12 as the next free number. ForwardFlag is
// an integer here but a 4-byte string in Mail, so a member's name alone does not settle its type.
const BuiltInMember s_bMail[] = {
    {"MailLoc", 's', 48, 0}, {"ForwardFlag", 'i', 1, 0}, {"UniqueID", 'n', 1, 0}, {"NextUniqueID", 'n', 1, 0},
    {"OwnerID", 's', 16, 0}, {"MailAttribute", 'i', 1, 0}, {"Queue", 'i', 1, 0}, {"MailPriv", 'i', 1, 0},
    {"TimeCreated", 'd', 1, 0}, {"CreatorID", 's', 16, 0}, {"CreatorFile", 's', 48, 0},
    {nullptr, 0, 0, 0},
};
// The Res and Reserved rows hold places in the numbering. Res1 is member 8 and Password 9;
// dropping Res1 would move Password to 8 and shift every later member, and stored references would
// then reach the wrong one.
const BuiltInMember s_bMailBoxDef[] = {
    {"OwnerID", 's', 16, 0}, {"MBState", 'i', 1, 0}, {"Category1", 'i', 1, 0}, {"Category2", 'i', 1, 0},
    {"Category3", 'i', 1, 0}, {"Category4", 'i', 1, 0}, {"TimeExpired", 'd', 1, 0}, {"Res1", 'i', 1, 0},
    {"Password", 's', 8, 0}, {"Res2", 'i', 1, 0}, {"Res3", 'i', 1, 0}, {"Res4", 'i', 1, 0}, {"Greeting1", 's', 48, 0},
    {"Greeting2", 's', 48, 0}, {"Greeting3", 's', 48, 0}, {"CurrentGreet", 'h', 1, 0}, {"Extension", 's', 16, 0},
    {"NameKey", 's', 16, 0}, {"FullName", 's', 32, 0}, {"NameVoiceFile", 's', 48, 0}, {"Privilege1", 'i', 1, 0},
    {"Privilege2", 'i', 1, 0}, {"Privilege3", 'i', 1, 0}, {"NumMsgsAllowed", 'i', 1, 0}, {"CurrentPhone", 'h', 1, 0},
    {"Phone1", 's', 16, 0}, {"Phone2", 's', 16, 0}, {"Phone3", 's', 16, 0}, {"TimeStartSun", 'h', 1, 0},
    {"TimeStopSun", 'h', 1, 0}, {"TimeStartMon", 'h', 1, 0}, {"TimeStopMon", 'h', 1, 0}, {"TimeStartTue", 'h', 1, 0},
    {"TimeStopTue", 'h', 1, 0}, {"TimeStartWed", 'h', 1, 0}, {"TimeStopWed", 'h', 1, 0}, {"TimeStartThu", 'h', 1, 0},
    {"TimeStopThu", 'h', 1, 0}, {"TimeStartFri", 'h', 1, 0}, {"TimeStopFri", 'h', 1, 0}, {"TimeStartSat", 'h', 1, 0},
    {"TimeStopSat", 'h', 1, 0}, {"Reserved", 's', 8, 0}, {"CallWhen", 's', 8, 0}, {"FwdXten", 's', 16, 0},
    {"FwdMail", 's', 16, 0}, {"MsgExpireNew", 'i', 1, 0}, {"MsgExpireOld", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// Several members return in MsgStruct under other numbers: MsgID is 10 here and 31 there, DelTime
// 9 here and 26 there. A member number means something only together with its structure.
const BuiltInMember s_headerStruct[] = {
    {"Subject", 's', 513, 0}, {"DateCreated", 'd', 1, 0}, {"DateSent", 'd', 1, 0}, {"DateReceived", 'd', 1, 0},
    {"VoiceSize", 'i', 1, 0}, {"FaxSize", 'i', 1, 0}, {"MsgType", 'h', 1, 0}, {"MsgSubType", 'h', 1, 0},
    {"DelTime", 'd', 1, 0}, {"MsgID", 'n', 1, 0},
    {nullptr, 0, 0, 0},
};
// The shortest table: members 1 to 3, with 4 as the next free number.
const BuiltInMember s_bDistList[] = {
    {"OwnerID", 's', 16, 0}, {"DLNum", 'i', 1, 0}, {"MemberID", 's', 16, 0},
    {nullptr, 0, 0, 0},
};
// Two parallel runs of ten: the ID with suffix k is member k, and the voice file with the same
// suffix is member k + 10. ID3 is 3 and NameVoiceFile3 is 13, so a row inserted in the first run
// would break the pairing.
const BuiltInMember s_bIDNameBuff[] = {
    {"ID1", 's', 16, 0}, {"ID2", 's', 16, 0}, {"ID3", 's', 16, 0}, {"ID4", 's', 16, 0}, {"ID5", 's', 16, 0},
    {"ID6", 's', 16, 0}, {"ID7", 's', 16, 0}, {"ID8", 's', 16, 0}, {"ID9", 's', 16, 0}, {"ID10", 's', 16, 0},
    {"NameVoiceFile1", 's', 48, 0}, {"NameVoiceFile2", 's', 48, 0}, {"NameVoiceFile3", 's', 48, 0},
    {"NameVoiceFile4", 's', 48, 0}, {"NameVoiceFile5", 's', 48, 0}, {"NameVoiceFile6", 's', 48, 0},
    {"NameVoiceFile7", 's', 48, 0}, {"NameVoiceFile8", 's', 48, 0}, {"NameVoiceFile9", 's', 48, 0},
    {"NmeVoiceFile10", 's', 48, 0},
    {nullptr, 0, 0, 0},
};
// Integers come in two widths here: StatMonths, HangupSecs and Enabled are smallintegers, while
// MiscInteger1 and MiscInteger2 are integers. Both type codes therefore enter the structure's
// mask.
const BuiltInMember s_programRecord[] = {
    {"ProgID", 's', 32, 0}, {"ProgPath", 's', 48, 0}, {"ProgComment", 's', 48, 0}, {"StatPath", 's', 48, 0},
    {"StatMonths", 'h', 1, 0}, {"HangupSecs", 'h', 1, 0}, {"Enabled", 'h', 1, 0}, {"MiscString1", 's', 32, 0},
    {"MiscString2", 's', 32, 0}, {"MiscPath1", 's', 48, 0}, {"MiscPath2", 's', 48, 0}, {"MiscInteger1", 'i', 1, 0},
    {"MiscInteger2", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// The counters for the digits follow the two names, so the one for digit d is member 3 + d: Value0
// is 3 and Value9 is 12. The pound and star counters come next, as 13 and 14.
const BuiltInMember s_logFile[] = {
    {"ProgID", 's', 32, 0}, {"PBName", 's', 32, 0}, {"Value0", 'i', 1, 0}, {"Value1", 'i', 1, 0},
    {"Value2", 'i', 1, 0}, {"Value3", 'i', 1, 0}, {"Value4", 'i', 1, 0}, {"Value5", 'i', 1, 0}, {"Value6", 'i', 1, 0},
    {"Value7", 'i', 48, 0}, {"Value8", 'i', 1, 0}, {"Value9", 'i', 1, 0}, {"ValuePound", 'i', 1, 0},
    {"ValueStar", 'i', 1, 0}, {"ValueHungup", 'i', 1, 0}, {"ValueMaxWrong", 'i', 1, 0}, {"ValueMaxNoAns", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// After the two versions, the four current files are members 3 to 6 and the four new ones 7 to 10
// in the same order, so each new file lies four numbers after its current one.
const BuiltInMember s_pathStruct[] = {
    {"CurrentVersion", 'i', 1, 0}, {"NewVersion", 'i', 1, 0}, {"CurrentEDFile", 's', 101, 0},
    {"CurrentRUNFile", 's', 101, 0}, {"CurrentRLLFile", 's', 101, 0}, {"CurrenMISAFile", 's', 101, 0},
    {"NewEDFile", 's', 101, 0}, {"NewRUNFile", 's', 101, 0}, {"NewRLLFile", 's', 101, 0},
    {"NewMISAFile", 's', 101, 0},
    {nullptr, 0, 0, 0},
};
// HangUps (member 5) and HangupSecs (member 8) differ in more than a letter's case, so they stay
// distinct even when case is ignored. With only kinds h and i, the mask is bits 2 and 3: Allowed1
// is 12 and Allowed2 is 0.
const BuiltInMember s_apStats[] = {
    {"Month", 'h', 1, 0}, {"Yr", 'h', 1, 0}, {"FstMin", 'i', 1, 0}, {"AddMin", 'i', 1, 0}, {"HangUps", 'i', 1, 0},
    {"FstSecs", 'i', 1, 0}, {"AddSecs", 'i', 1, 0}, {"HangupSecs", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// BeenRead is member 16 and HowSent carries an explicit 18, so 17 stays unused. FwdOrRepliedID and
// Reserved1 count on as 19 and 20, and the next free number is 21 although the table has only 19
// rows.
const BuiltInMember s_mail[] = {
    {"ClientID", 's', 16, 0}, {"CreatorID", 's', 16, 0}, {"RecipientID", 's', 16, 0}, {"OwnerID", 's', 16, 0},
    {"MailFile", 's', 64, 0}, {"RecipientIsDL", 'i', 1, 0}, {"Queue", 'i', 1, 0}, {"MailType", 'i', 1, 0},
    {"UserDefined1", 'i', 1, 0}, {"UserDefined2", 'i', 1, 0}, {"UserDefined3", 'i', 1, 0}, {"TimeCreated", 'D', 1, 0},
    {"ForwardFlag", 's', 4, 0}, {"MailID", 's', 16, 0}, {"NextMailID", 's', 16, 0}, {"BeenRead", 'i', 1, 0},
    {"HowSent", 'i', 1, 18}, {"FwdOrRepliedID", 's', 16, 0}, {"Reserved1", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// TimeExpired is a datestring here (type 20) but a datenumber in bMailBoxDef (type 19), so the two
// members are not interchangeable. The numbers run from 1 to 19 without a gap.
const BuiltInMember s_mailBox[] = {
    {"ClientID", 's', 16, 0}, {"MailBoxID", 's', 16, 0}, {"Extension", 's', 16, 0}, {"Password", 's', 16, 0},
    {"GreetingFile", 's', 64, 0}, {"NameAsDigits", 's', 32, 0}, {"NameVoiceFile", 's', 64, 0},
    {"LastName", 's', 32, 0}, {"Comment", 's', 64, 0}, {"FirstName", 's', 64, 0}, {"TimeExpired", 'D', 1, 0},
    {"PrivLevel", 'i', 1, 0}, {"NumMsgsAllowed", 'i', 1, 0}, {"MaxSecsPerMsg", 'i', 1, 0},
    {"PhoneNumber", 's', 24, 0}, {"MsgExpireDays", 'i', 1, 0}, {"UserDefined1", 'i', 1, 0},
    {"UserDefined2", 'i', 1, 0}, {"UserDefined3", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// DeliverTime, PostTime and StartTime are plain 16-byte strings, so no date type enters this
// structure's mask. Pages is a smallinteger while TotalPages is an integer.
const BuiltInMember s_faxRequest[] = {
    {"JobID", 's', 16, 0}, {"FaxID", 's', 16, 0}, {"Queue", 'i', 1, 0}, {"ClientID", 's', 16, 0},
    {"LocalID", 's', 21, 0}, {"Priority", 'i', 1, 0}, {"LineMin", 'h', 1, 0}, {"LineMax", 'h', 1, 0},
    {"Mode", 'h', 1, 0}, {"MaxTries", 'i', 1, 0}, {"RetryCount", 'i', 1, 0}, {"RetryDelay", 'i', 1, 0},
    {"FaxPhone", 's', 32, 0}, {"FullName", 's', 64, 0}, {"LastName", 's', 32, 0}, {"Address1", 's', 64, 0},
    {"Address2", 's', 64, 0}, {"Company", 's', 32, 0}, {"VoicePhone", 's', 32, 0}, {"City", 's', 32, 0},
    {"State", 's', 32, 0}, {"PostalCode", 's', 32, 0}, {"Country", 's', 32, 0}, {"DeliverTime", 's', 16, 0},
    {"PostTime", 's', 16, 0}, {"StartTime", 's', 16, 0}, {"Duration", 'i', 1, 0}, {"Pages", 'h', 1, 0},
    {"Bytes", 'i', 1, 0}, {"TotalDuration", 'i', 1, 0}, {"TotalPages", 'i', 1, 0}, {"ProgramError", 'i', 1, 0},
    {"NativeError", 'i', 1, 0}, {"StatusCode", 'h', 1, 0}, {"BaudRate", 'i', 1, 0}, {"LineSent", 'h', 1, 0},
    {"MiscString1", 's', 64, 0}, {"MiscString2", 's', 64, 0}, {"MiscInteger1", 'i', 1, 0},
    {"MiscInteger2", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// Twenty-four members. The rows named as masks and digit sets are integers, while the switches and
// repeat counts are smallintegers; changing a kind changes both the member's type code and the
// structure's mask.
const BuiltInMember s_entryParm[] = {
    {"IntroPause", 'h', 1, 0}, {"DigitsTermMask", 'i', 1, 0}, {"DigitsToAbort", 'i', 1, 0},
    {"DigitsToIgnore", 'i', 1, 0}, {"NumNoAnswers", 'h', 1, 0}, {"NumWrngAnswers", 'h', 1, 0},
    {"TimeBetween", 'i', 1, 0}, {"WrngResetNoAns", 'h', 1, 0}, {"IgnoreFileErr", 'h', 1, 0},
    {"InterruptErMsg", 'h', 1, 0}, {"InterruptMsg", 'h', 1, 0}, {"OnlyOne", 'h', 1, 0}, {"TossTypeAhead", 'h', 1, 0},
    {"LookupTimeOut", 'h', 1, 0}, {"DgtsToAbort1st", 'i', 1, 0}, {"VerKeyPress", 'h', 1, 0},
    {"NoRepPrompt", 'h', 1, 0}, {"DigitsToDec", 'i', 1, 0}, {"Res1", 'h', 1, 0}, {"Res2", 'h', 1, 0},
    {"TermKeepMask", 'i', 1, 0}, {"TextDisplay", 'h', 1, 0}, {"CharDisplay", 's', 16, 0},
    {"MessagePrefix", 's', 65, 0},
    {nullptr, 0, 0, 0},
};
// The rows equal those of MailParm, but each structure keeps its own table and its own type code,
// 36 here and 37 there. A change to one does not reach the other.
const BuiltInMember s_fileParm[] = {
    {"IntroPause", 'h', 1, 0}, {"TopMask", 'i', 1, 0}, {"FwdMask", 'i', 1, 0}, {"BkwdMask", 'i', 1, 0},
    {"SkipFwdBytes", 'i', 1, 0}, {"SkipBkwdBytes", 'i', 1, 0}, {"TossTypeAhead", 'h', 1, 0}, {"TermMask", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// Kept apart from FileParm's table so that the two can differ; for now member n means the same in
// both.
const BuiltInMember s_mailParm[] = {
    {"IntroPause", 'h', 1, 0}, {"TopMask", 'i', 1, 0}, {"FwdMask", 'i', 1, 0}, {"BkwdMask", 'i', 1, 0},
    {"SkipFwdBytes", 'i', 1, 0}, {"SkipBkwdBytes", 'i', 1, 0}, {"TossTypeAhead", 'h', 1, 0}, {"TermMask", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// TossTypeAhead is member 10 and NoRepPrompt is set to 12, so 11 stays unused. Replacing the 12 by
// 0 would renumber NoRepPrompt to 11 and break references that store 12.
const BuiltInMember s_menuParm[] = {
    {"IntroPause", 'h', 1, 0}, {"NumNoAnswers", 'h', 1, 0}, {"NumWrngAnswers", 'h', 1, 0}, {"TimeBetween", 'i', 1, 0},
    {"WrngResetNoAns", 'h', 1, 0}, {"IgnoreFileErr", 'h', 1, 0}, {"InterruptErMsg", 'h', 1, 0},
    {"InterruptMsg", 'h', 1, 0}, {"OnlyOne", 'h', 1, 0}, {"TossTypeAhead", 'h', 1, 0}, {"NoRepPrompt", 'h', 1, 12},
    {nullptr, 0, 0, 0},
};
// The shared names stand in another order than in MenuParm: OnlyOne is member 3 here and 9 there,
// TossTypeAhead 2 here and 10 there.
const BuiltInMember s_msgParm[] = {
    {"IntroPause", 'h', 1, 0}, {"TossTypeAhead", 'h', 1, 0}, {"OnlyOne", 'h', 1, 0}, {"IgnoreFileErr", 'h', 1, 0},
    {"TermMask", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// The integer rows from Again to User2 are members 3 to 12, framed by smallintegers on both sides:
// 1 and 2 before them, 13 to 15 after them.
const BuiltInMember s_mulMailParm[] = {
    {"IntroPause", 'h', 1, 0}, {"TossTypeAhead", 'h', 1, 0}, {"Again", 'i', 1, 0}, {"AgainIntro", 'i', 1, 0},
    {"Next", 'i', 1, 0}, {"Prev", 'i', 1, 0}, {"Delete", 'i', 1, 0}, {"DeleteNext", 'i', 1, 0}, {"Exit", 'i', 1, 0},
    {"Pickup", 'i', 1, 0}, {"User1", 'i', 1, 0}, {"User2", 'i', 1, 0}, {"PlayMail", 'h', 1, 0},
    {"PlayNumber", 'h', 1, 0}, {"Circular", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// Four integers followed by one smallinteger. The S variants are members of their own, 3 and 4,
// beside SkipForward and SkipBackward, 1 and 2.
const BuiltInMember s_playParm[] = {
    {"SkipForward", 'i', 1, 0}, {"SkipBackward", 'i', 1, 0}, {"SkipForwS", 'i', 1, 0}, {"SkipBackS", 'i', 1, 0},
    {"IgnoreFErrors", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// TossTypeAhead comes first here, unlike in the other structures that have it, so its number is 1.
const BuiltInMember s_toneParm[] = {
    {"TossTypeAhead", 'h', 1, 0}, {"Accept", 'i', 1, 0}, {"Ignore", 'i', 1, 0}, {"TermMask", 'i', 1, 0},
    {"TermKeepMask", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// The largest of the parameter tables, with members 1 to 47. Some names are near twins but
// separate members: MaskTerm is 8 and TermMask 16, MaskAccept is 11 and AcceptMask 43. OnlyOne is
// first, so IntroPause is member 2 here and not 1.
const BuiltInMember s_recEditParm[] = {
    {"OnlyOne", 'h', 1, 0}, {"IntroPause", 'h', 1, 0}, {"MaskTop", 'i', 1, 0}, {"MaskFwd1", 'i', 1, 0},
    {"MaskBkwd1", 'i', 1, 0}, {"MaskFwd2", 'i', 1, 0}, {"MaskBkwd2", 'i', 1, 0}, {"MaskTerm", 'i', 1, 0},
    {"MaskIgnoreRec", 'i', 1, 0}, {"MaskListen", 'i', 1, 0}, {"MaskAccept", 'i', 1, 0}, {"MaskReRecord", 'i', 1, 0},
    {"MaskAppend", 'i', 1, 0}, {"MaskAbort", 'i', 1, 0}, {"MaskIgnoreMenu", 'i', 1, 0}, {"TermMask", 'i', 1, 0},
    {"SkipFwd1", 'i', 1, 0}, {"SkipBkwd1", 'i', 1, 0}, {"SkipType1", 'h', 1, 0}, {"SkipFwd2", 'i', 1, 0},
    {"SkipBkwd2", 'i', 1, 0}, {"SkipType2", 'h', 1, 0}, {"ToneBefRec", 'h', 1, 0}, {"TossTypeAhead", 'h', 1, 0},
    {"UseAGC", 'h', 1, 0}, {"TermOnSilence", 'h', 1, 0}, {"TrmSilenceTime", 'i', 1, 0}, {"SupSilence", 'h', 1, 0},
    {"SupSilenceTime", 'i', 1, 0}, {"WaitSound", 'h', 1, 0}, {"WaitSoundTime", 'i', 1, 0},
    {"IgnoreFileErr", 'h', 1, 0}, {"MaxPlayMenu", 'h', 1, 0}, {"MaxNoAnswer", 'h', 1, 0},
    {"MaxWrongAnswer", 'h', 1, 0}, {"TimeBetween", 'i', 1, 0}, {"WrngResetNoAns", 'h', 1, 0},
    {"InterruptPrmpt", 'h', 1, 0}, {"InterruptErr", 'h', 1, 0}, {"MinRecord", 'i', 1, 0},
    {"MinRecordType", 'h', 1, 0}, {"TalkDownTone", 'h', 1, 0}, {"AcceptMask", 'i', 1, 0}, {"TermKeepMask", 'i', 1, 0},
    {"WarningTone", 'h', 1, 0}, {"WarningToneLag", 'i', 1, 0}, {"NoRepPrompt", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// Res1 to Res5 are members 16 to 20 and count towards the next free number, 21. They are not all
// of one kind: Res3 is a smallinteger, the other four are integers.
const BuiltInMember s_recordParm[] = {
    {"IntroPause", 'h', 1, 0}, {"TossTypeAhead", 'h', 1, 0}, {"TermMask", 'i', 1, 0}, {"ToneBefRecs", 'h', 1, 0},
    {"RecrdKeepBytes", 'i', 1, 0}, {"Accept", 'i', 1, 0}, {"Listen", 'i', 1, 0}, {"ReRecord", 'i', 1, 0},
    {"Append", 'i', 1, 0}, {"Abort", 'i', 1, 0}, {"NTimesPlayMenu", 'h', 1, 0}, {"T_UseOnPrompts", 'i', 1, 0},
    {"T_Silence", 'i', 1, 0}, {"T_NonSil", 'i', 1, 0}, {"T_PCPM", 'i', 1, 0}, {"Res1", 'i', 1, 0},
    {"Res2", 'i', 1, 0}, {"Res3", 'h', 1, 0}, {"Res4", 'i', 1, 0}, {"Res5", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// A smallinteger switch is followed by its integer amount in several places: PlayWarnTone 8 and
// WarnToneLength 9, TermOnSilence 10 and TrmSilenceTime 11, DscrdShortRec 12 and MinRecLength 13.
const BuiltInMember s_recVoiceParm[] = {
    {"IgnoreKeys", 'i', 1, 0}, {"TerminateKey", 'i', 1, 0}, {"TermAndSaveKey", 'i', 1, 0},
    {"ClearTypeAhead", 'h', 1, 0}, {"AllowIntPrompt", 'h', 1, 0}, {"RecordPosition", 'h', 1, 0},
    {"PlayTone", 'h', 1, 0}, {"PlayWarnTone", 'h', 1, 0}, {"WarnToneLength", 'i', 1, 0}, {"TermOnSilence", 'h', 1, 0},
    {"TrmSilenceTime", 'i', 1, 0}, {"DscrdShortRec", 'h', 1, 0}, {"MinRecLength", 'i', 1, 0},
    {"IgnoreFErrors", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// TimeToWait is the one integer among smallintegers, which is enough to set bit 3 in the mask
// beside bit 2.
const BuiltInMember s_vRecParm[] = {
    {"NumNoAns", 'h', 1, 0}, {"NumWrongAns", 'h', 1, 0}, {"TimeToWait", 'i', 1, 0}, {"WrngResetNoAns", 'h', 1, 0},
    {"IgnFileNotFnd", 'h', 1, 0}, {"DontRptPrompt", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// All 15 members are booleans, type 53. That bit lies in the upper half of the mask, so Allowed1
// ends as 0 and Allowed2 has only bit 21 (53 - 32) set.
const BuiltInMember s_addrFParm[] = {
    {"AllowLocal", 'b', 1, 0}, {"AllowAMIS", 'b', 1, 0}, {"AllowEntNtwk", 'b', 1, 0}, {"AllowDigNtwk", 'b', 1, 0},
    {"Loopback", 'b', 1, 0}, {"AllowPhone", 'b', 1, 0}, {"AllowLocBroad", 'b', 1, 0}, {"AllowCustDist", 'b', 1, 0},
    {"AllowPersDist", 'b', 1, 0}, {"AllowSystem", 'b', 1, 0}, {"PhoneOnNet", 'b', 1, 0},
    {"AllowNtwkBroad", 'b', 1, 0}, {"AllowUnknown", 'b', 1, 0}, {"NWLocatBroad", 'b', 1, 0},
    {"LocLocatBroad", 'b', 1, 0},
    {nullptr, 0, 0, 0},
};
// String sizes belong to the structure and not to the name: LastName has 129 bytes here but 32 in
// MailBox and FaxRequest.
const BuiltInMember s_addrParm[] = {
    {"Type", 'i', 1, 0}, {"Mailbox", 's', 257, 0}, {"Location", 's', 513, 0}, {"FaxStationID", 's', 41, 0},
    {"FirstName", 's', 129, 0}, {"LastName", 's', 129, 0}, {"Title", 's', 61, 0}, {"UniqueUserID", 's', 129, 0},
    {"SNFile", 's', 121, 0}, {"SNRecord", 'b', 1, 0}, {"LocSNFile", 's', 121, 0}, {"LSNRecorded", 'b', 1, 0},
    {"NumAddresses", 'h', 1, 0}, {"PDL", 'h', 1, 0}, {"Autologon", 'b', 1, 0}, {"CustID", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// ClearTypeAhead, member 9, is the only smallinteger; the other 14 members are integers.
const BuiltInMember s_playKParm[] = {
    {"KeyIgnore", 'i', 1, 0}, {"KeySkipTop", 'i', 1, 0}, {"KeySkipForwL", 'i', 1, 0}, {"KeySkipBackL", 'i', 1, 0},
    {"EnableSemiInt", 'i', 1, 0}, {"SemiIntTimeout", 'i', 1, 0}, {"TermPlayback", 'i', 1, 0},
    {"TermAndSave", 'i', 1, 0}, {"ClearTypeAhead", 'h', 1, 0}, {"KeySpeedUp", 'i', 1, 0}, {"KeySpeedDown", 'i', 1, 0},
    {"KeyVolumeUp", 'i', 1, 0}, {"KeyVolumeDown", 'i', 1, 0}, {"KeyPause", 'i', 1, 0}, {"KeyResume", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// The first four members, ConfidThresh to SubVocabID, have the same numbers and kinds in
// EntrySParm and MenuSParm; from member 5 on the three structures differ.
const BuiltInMember s_playSParm[] = {
    {"ConfidThresh", 'i', 1, 0}, {"MinConf", 'i', 1, 0}, {"VocabularyID", 'h', 1, 0}, {"SubVocabID", 'h', 1, 0},
    {"DiscreteFlg", 'h', 1, 0}, {"CmdToTop", 'h', 1, 0}, {"CmdForwardL", 'h', 1, 0}, {"CmdBackwardL", 'h', 1, 0},
    {"CmdForwardS", 'h', 1, 0}, {"CmdBackwardS", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// Only kinds h and i occur, so this structure's mask equals that of ApStats even though the
// members are unrelated; the mask tells which types occur, not how many members have them.
const BuiltInMember s_bodyStruct[] = {
    {"BodyIndex", 'h', 1, 0}, {"BodyType", 'h', 1, 0}, {"BodySize", 'i', 1, 0}, {"Offset", 'i', 1, 0},
    {"Level", 'h', 1, 0}, {"MediaBytesUsed", 'i', 1, 0}, {"BodyLanguage", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// Forty-two members using every kind except the datestring. The blank at the end of "TextRead " is
// part of the name and is copied with it, so a comparison against the name without the blank
// fails.
const BuiltInMember s_msgStruct[] = {
    {"MsgIndex", 'h', 1, 0}, {"MsgName", 's', 41, 0}, {"FaxID", 'h', 1, 0}, {"MsgSubject", 's', 513, 0},
    {"Direction", 'b', 1, 0}, {"DateCreated", 'd', 1, 0}, {"DateSent", 'd', 1, 0}, {"DateReceive", 'd', 1, 0},
    {"VoiceSize", 'i', 1, 0}, {"FaxSize", 'i', 1, 0}, {"MsgType", 'h', 1, 0}, {"MsgSubType", 'h', 1, 0},
    {"VoiceMedia", 'b', 1, 0}, {"FaxMedia", 'b', 1, 0}, {"ACK", 'b', 1, 0}, {"Forwarded", 'b', 1, 0},
    {"Broadcast", 'b', 1, 0}, {"Read", 'b', 1, 0}, {"Sent", 'b', 1, 0}, {"Deleted", 'b', 1, 0},
    {"Private", 'b', 1, 0}, {"Printing", 'b', 1, 0}, {"Printed", 'b', 1, 0}, {"NetIncoming", 'b', 1, 0},
    {"DelPriority", 'h', 1, 0}, {"DelTime", 'd', 1, 0}, {"EnvelopeRead", 'b', 1, 0}, {"VoiceRead", 'b', 1, 0},
    {"FaxRead", 'b', 1, 0}, {"Reply", 'b', 1, 0}, {"MsgID", 'n', 1, 0}, {"HeaderOnly", 'b', 1, 0},
    {"PrintedTime", 'd', 1, 0}, {"PrintDN", 's', 41, 0}, {"MediaBytesUsed", 'i', 1, 0}, {"TextMedia", 'b', 1, 0},
    {"HasAttachment", 'b', 1, 0}, {"TextRead ", 'b', 1, 0}, {"MsgLanguage", 'i', 1, 0}, {"AutoDeleted", 'b', 1, 0},
    {"TextPlayable", 'h', 1, 0}, {"AutoDelTime", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// The totals, members 2 to 5, are integers and the message counts, 6 to 15, are smallintegers.
const BuiltInMember s_mbxStruct[] = {
    {"MbxNumber", 's', 257, 0}, {"TotalFiles", 'i', 1, 0}, {"TotalDeleted", 'i', 1, 0}, {"TotalBytes", 'i', 1, 0},
    {"TotalMsgBytes", 'i', 1, 0}, {"NumMsgs", 'h', 1, 0}, {"NumUnread", 'h', 1, 0}, {"NumUnsent", 'h', 1, 0},
    {"NumUnrUrgent", 'h', 1, 0}, {"NumVoiceMsgs", 'h', 1, 0}, {"NumFaxMsgs", 'h', 1, 0},
    {"NmFxUnrAutPntd", 'h', 1, 0}, {"NumFaxPrinted", 'h', 1, 0}, {"NumFaxUnprnted", 'h', 1, 0},
    {"NumAutoDeleted", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// Each number is followed by its name, 4 and 5 for the calling side and 6 and 7 for the called
// side; the two types follow together as 8 and 9.
const BuiltInMember s_callInfoStruct[] = {
    {"M1_CallID", 'i', 1, 0}, {"Origin", 'i', 1, 0}, {"History", 'i', 1, 0}, {"CallingDN", 's', 61, 0},
    {"CallingNm", 's', 129, 0}, {"CalledDN", 's', 61, 0}, {"CalledNm", 's', 129, 0}, {"CallingDNType", 'i', 1, 0},
    {"CalledDNType", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// "TermAndSave " ends with a blank here and is member 4, while PlayKParm has the name without the
// blank as member 8. Text lookups have to keep the two spellings apart.
const BuiltInMember s_entryKStruct[] = {
    {"IgnoreKeys", 'i', 1, 0}, {"AcceptKeys", 'i', 1, 0}, {"TermKeys", 'i', 1, 0}, {"TermAndSave ", 'i', 1, 0},
    {"AbortKeys", 'i', 1, 0}, {"DecimalKeys", 'i', 1, 0}, {"FirstToAbort", 'i', 1, 0}, {"ClrTypeAhead", 'h', 1, 0},
    {"VerifyOnEach", 'h', 1, 0}, {"AssumSilence", 'h', 1, 0}, {"TermAndAppnd", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// These six rows are also the first six of MenuSParm, with equal numbers and kinds.
const BuiltInMember s_entrySParm[] = {
    {"ConfidThresh", 'i', 1, 0}, {"MinConf", 'i', 1, 0}, {"VocabularyID", 'h', 1, 0}, {"SubVocabID", 'h', 1, 0},
    {"CutThrough", 'h', 1, 0}, {"BeepBefore", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// EntrySParm's six members plus Discrete as member 7.
const BuiltInMember s_menuSParm[] = {
    {"ConfidThresh", 'i', 1, 0}, {"MinConf", 'i', 1, 0}, {"VocabularyID", 'h', 1, 0}, {"SubVocabID", 'h', 1, 0},
    {"CutThrough", 'h', 1, 0}, {"BeepBefore", 'h', 1, 0}, {"Discrete", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// Seven runs of six, so suffix k of run r (counted from 0) is member 6r + k. Prompt2 lies in run 2
// and is 6 * 2 + 2 = 14; TemplateID6 is 6 * 6 + 6 = 42.
const BuiltInMember s_delayStruct[] = {
    {"Timeout1", 'i', 1, 0}, {"Timeout2", 'i', 1, 0}, {"Timeout3", 'i', 1, 0}, {"Timeout4", 'i', 1, 0},
    {"Timeout5", 'i', 1, 0}, {"Timeout6", 'i', 1, 0}, {"Prompt1P", 'i', 1, 0}, {"Prompt2P", 'i', 1, 0},
    {"Prompt3P", 'i', 1, 0}, {"Prompt4P", 'i', 1, 0}, {"Prompt5P", 'i', 1, 0}, {"Prompt6P", 'i', 1, 0},
    {"Prompt1", 's', 50, 0}, {"Prompt2", 's', 50, 0}, {"Prompt3", 's', 50, 0}, {"Prompt4", 's', 50, 0},
    {"Prompt5", 's', 50, 0}, {"Prompt6", 's', 50, 0}, {"Repeat1", 'h', 1, 0}, {"Repeat2", 'h', 1, 0},
    {"Repeat3", 'h', 1, 0}, {"Repeat4", 'h', 1, 0}, {"Repeat5", 'h', 1, 0}, {"Repeat6", 'h', 1, 0},
    {"Flag1", 'h', 1, 0}, {"Flag2", 'h', 1, 0}, {"Flag3", 'h', 1, 0}, {"Flag4", 'h', 1, 0}, {"Flag5", 'h', 1, 0},
    {"Flag6", 'h', 1, 0}, {"FileName1", 's', 9, 0}, {"FileName2", 's', 9, 0}, {"FileName3", 's', 9, 0},
    {"FileName4", 's', 9, 0}, {"FileName5", 's', 9, 0}, {"FileName6", 's', 9, 0}, {"TemplateID1", 'i', 1, 0},
    {"TemplateID2", 'i', 1, 0}, {"TemplateID3", 'i', 1, 0}, {"TemplateID4", 'i', 1, 0}, {"TemplateID5", 'i', 1, 0},
    {"TemplateID6", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// DelayStruct without its six timeouts, so each member's number is six lower than there: Prompt1P
// is 1 instead of 7 and TemplateID6 is 36 instead of 42. Numbers cannot be carried over between
// the two.
const BuiltInMember s_errDelayStruct[] = {
    {"Prompt1P", 'i', 1, 0}, {"Prompt2P", 'i', 1, 0}, {"Prompt3P", 'i', 1, 0}, {"Prompt4P", 'i', 1, 0},
    {"Prompt5P", 'i', 1, 0}, {"Prompt6P", 'i', 1, 0}, {"Prompt1", 's', 50, 0}, {"Prompt2", 's', 50, 0},
    {"Prompt3", 's', 50, 0}, {"Prompt4", 's', 50, 0}, {"Prompt5", 's', 50, 0}, {"Prompt6", 's', 50, 0},
    {"Repeat1", 'h', 1, 0}, {"Repeat2", 'h', 1, 0}, {"Repeat3", 'h', 1, 0}, {"Repeat4", 'h', 1, 0},
    {"Repeat5", 'h', 1, 0}, {"Repeat6", 'h', 1, 0}, {"Flag1", 'h', 1, 0}, {"Flag2", 'h', 1, 0}, {"Flag3", 'h', 1, 0},
    {"Flag4", 'h', 1, 0}, {"Flag5", 'h', 1, 0}, {"Flag6", 'h', 1, 0}, {"FileName1", 's', 9, 0},
    {"FileName2", 's', 9, 0}, {"FileName3", 's', 9, 0}, {"FileName4", 's', 9, 0}, {"FileName5", 's', 9, 0},
    {"FileName6", 's', 9, 0}, {"TemplateID1", 'i', 1, 0}, {"TemplateID2", 'i', 1, 0}, {"TemplateID3", 'i', 1, 0},
    {"TemplateID4", 'i', 1, 0}, {"TemplateID5", 'i', 1, 0}, {"TemplateID6", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// One string and five integers, numbered 1 to 6.
const BuiltInMember s_faxSessInfoParm[] = {
    {"FaxMachineID", 's', 21, 0}, {"Resolution", 'i', 1, 0}, {"T1Timeout", 'i', 1, 0}, {"WhichTone", 'i', 1, 0},
    {"CEDToneDelay", 'i', 1, 0}, {"PgTrXErrHdlg", 'i', 1, 0},
    {nullptr, 0, 0, 0},
};
// Five runs of three, so the values for result k are members k, k + 3, k + 6, k + 9 and k + 12.
// For result 2 these are type2, wordID2, digits2, confidScore2 and confidence2. The score is an
// integer, the confidence a smallinteger.
const BuiltInMember s_sRResultParm[] = {
    {"type1", 'h', 1, 0}, {"type2", 'h', 1, 0}, {"type3", 'h', 1, 0}, {"wordID1", 'i', 1, 0}, {"wordID2", 'i', 1, 0},
    {"wordID3", 'i', 1, 0}, {"digits1", 's', 64, 0}, {"digits2", 's', 64, 0}, {"digits3", 's', 64, 0},
    {"confidScore1", 'i', 1, 0}, {"confidScore2", 'i', 1, 0}, {"confidScore3", 'i', 1, 0}, {"confidence1", 'h', 1, 0},
    {"confidence2", 'h', 1, 0}, {"confidence3", 'h', 1, 0},
    {nullptr, 0, 0, 0},
};
// CallingDN and CalledDN are members 3 and 4 here but 4 and 6 in CallInfoStruct, with the same
// size of 61.
const BuiltInMember s_alarmStruct[] = {
    {"EventNum", 'i', 1, 0}, {"Severity", 'i', 1, 0}, {"CallingDN", 's', 61, 0}, {"CalledDN", 's', 61, 0},
    {"Mailbox", 's', 257, 0}, {"TransfdToDN", 's', 61, 0},
    {nullptr, 0, 0, 0},
};

// The order of the rows is the order of the chain that callers walk. The row count has to match
// BUILT_IN_STRUCT_COUNT: surplus rows do not compile, but missing ones would be filled with null
// member tables, which MakeBuiltIns would then read. Code 0 is bMailBoxDef's own and does not mark
// an empty row.
const BuiltInStruct s_builtIns[BUILT_IN_STRUCT_COUNT] = {
    {"bMail", 8, s_bMail},
    {"bMailBoxDef", 0, s_bMailBoxDef},
    {"HeaderStruct", 28, s_headerStruct},
    {"bDistList", 29, s_bDistList},
    {"bIDNameBuff", 32, s_bIDNameBuff},
    {"ProgramRecord", 17, s_programRecord},
    {"LogFile", 38, s_logFile},
    {"PathStruct", 39, s_pathStruct},
    {"ApStats", 18, s_apStats},
    {"Mail", 44, s_mail},
    {"MailBox", 45, s_mailBox},
    {"FaxRequest", 52, s_faxRequest},
    {"EntryParm", 14, s_entryParm},
    {"FileParm", 36, s_fileParm},
    {"MailParm", 37, s_mailParm},
    {"MenuParm", 12, s_menuParm},
    {"MsgParm", 13, s_msgParm},
    {"MulMailParm", 16, s_mulMailParm},
    {"PlayParm", 42, s_playParm},
    {"ToneParm", 54, s_toneParm},
    {"RecEditParm", 47, s_recEditParm},
    {"RecordParm", 15, s_recordParm},
    {"RecVoiceParm", 50, s_recVoiceParm},
    {"VRecParm", 51, s_vRecParm},
    {"AddrFParm", 56, s_addrFParm},
    {"AddrParm", 55, s_addrParm},
    {"PlayKParm", 57, s_playKParm},
    {"PlaySParm", 58, s_playSParm},
    {"BodyStruct", 59, s_bodyStruct},
    {"MsgStruct", 60, s_msgStruct},
    {"MbxStruct", 61, s_mbxStruct},
    {"CallInfoStruct", 62, s_callInfoStruct},
    {"EntryKStruct", 9, s_entryKStruct},
    {"EntrySParm", 10, s_entrySParm},
    {"MenuSParm", 24, s_menuSParm},
    {"DelayStruct", 48, s_delayStruct},
    {"ErrDelayStruct", 49, s_errDelayStruct},
    {"FaxSessInfoParm", 26, s_faxSessInfoParm},
    {"SRResultParm", 27, s_sRResultParm},
    {"AlarmStruct", 63, s_alarmStruct},
};

// Maps a kind letter to the type code stored in the member. Letters without a case of their own,
// 's' among them, fall through to the string type.
int16_t TypeOfKind(char kind)
{
    // The codes returned here also serve as bit positions in the 64-bit mask that MakeBuiltIns
    // builds, so a code added here has to stay below 64.
    switch (kind) {
    case 'i': return 3;
    case 'h': return 2;
    case 'n': return 5;
    case 'd': return 19;
    case 'D': return 20;
    case 'b': return 53;
    }
    return TYPE_STRING;
}

// The run-time form of the tables. Both arrays use the index of s_builtIns, so types[s] and
// members[s] belong to the same structure.
struct BuiltIns {
    // The nodes lie side by side in one block and are linked to each other by address, so a single
    // one cannot be freed on its own.
    StructType types[BUILT_IN_STRUCT_COUNT];
    // Keeps the start of each member array apart from the type's FstMem link, so that
    // ChainBuiltInStructures can rebuild that link whatever it holds.
    StructMember* members[BUILT_IN_STRUCT_COUNT];  // each ends with an empty name
};

// Made on first use from the tables above and kept for the life of the module.
BuiltIns* MakeBuiltIns()
{
    // Fills names, codes, sizes and masks but sets no links; the nodes form a list only after
    // ChainBuiltInStructures has run over them.
    BuiltIns* p = new BuiltIns();
    for (int s = 0; s < BUILT_IN_STRUCT_COUNT; ++s) {
        const BuiltInStruct& def = s_builtIns[s];
        int count = 0;
        while (def.members[count].name != nullptr)
            ++count;
        // One element more than there are members. The empty parentheses clear the array, and the
        // extra element's empty name is the end mark that the linking loop looks for; without them
        // that loop could run past the array.
        StructMember* members = new StructMember[count + 1]();
        // Starts at 0 so that a first row with number 0 becomes member 1.
        int16_t number = 0;
        uint64_t allowed = 0;
        for (int m = 0; m < count; ++m) {
            const BuiltInMember& in = def.members[m];
            StructMember& out = members[m];
            // Copies at most STRUCT_NAME_SIZE - 1 characters and always ends the text, so a longer
            // name would be cut without notice.
            lstrcpynA(out.Name, in.name, STRUCT_NAME_SIZE);
            // In Mail, BeenRead has 0 and follows 15, so it becomes 16; HowSent gives 18 and is
            // taken as it is; FwdOrRepliedID has 0 again and becomes 19.
            number = in.number != 0 ? in.number : static_cast<int16_t>(number + 1);
            out.ElemNum = number;
            out.Type = TypeOfKind(in.kind);
            out.Size = in.size;
            // The 1 has to be 64 bits wide: a boolean shifts it by 53, which a 32-bit value cannot
            // hold.
            allowed |= uint64_t(1) << out.Type;
        }
        StructType& type = p->types[s];
        lstrcpynA(type.Name, def.name, STRUCT_NAME_SIZE);
        type.TypeNum = def.type;
        type.CantDelete = 1;
        // One above the last member's number, not the member count plus one: MenuParm has 11
        // members but ends with 12, so its next number is 13.
        type.NextStructMemNum = static_cast<int16_t>(number + 1);
        // The mask is split into two 32-bit halves: Allowed1 takes the codes 0 to 31 and Allowed2
        // the codes 32 to 63, where code c is bit c - 32. Integer, code 3, is bit 3 of Allowed1.
        type.Allowed1 = static_cast<uint32_t>(allowed);
        type.Allowed2 = static_cast<uint32_t>(allowed >> 32);
        p->members[s] = members;
    }
    return p;
}

}  // namespace

// Returns the first node, bMail, of one shared list and not a copy, so a change a caller makes to
// a node is seen by all other callers. Every call sets the links anew, which undoes changes to the
// order and cuts off anything chained behind the last built-in; names, numbers and masks are not
// restored.
StructType* ChainBuiltInStructures()
{
    // Built by the first call only; later calls reuse the same nodes, so addresses handed out
    // earlier stay valid.
    static BuiltIns* s_pBuiltIns = MakeBuiltIns();
    for (int s = 0; s < BUILT_IN_STRUCT_COUNT; ++s) {
        StructType& type = s_pBuiltIns->types[s];
        StructMember* members = s_pBuiltIns->members[s];
        // Walks the array by position and not by Next, so it visits each original member even if
        // the links were changed. Looking at m[1] stays inside the array, because the last member
        // is followed by the empty end element.
        for (StructMember* m = members; m->Name[0] != '\0'; ++m)
            m->Next = m[1].Name[0] != '\0' ? m + 1 : nullptr;
        // A structure without members would get null here instead of the address of its end mark,
        // so a walk over the list needs to test only for null.
        type.FstMem = members[0].Name[0] != '\0' ? members : nullptr;
        // The last node gets null, so the chain ends with AlarmStruct after each call.
        type.NextDef = s + 1 < BUILT_IN_STRUCT_COUNT ? &s_pBuiltIns->types[s + 1] : nullptr;
    }
    return &s_pBuiltIns->types[0];
}
