// The catalogue's layouts, in the order of its rows: for each layout the
// types it serves, the revisions at which it is read, and its fields.
#include "catalogue/qvvlsvar.h"

#include <array>

#include <cstring>

namespace {

// Maps a type number with a revision, or a class name, to a fixed record layout, and builds a
// variable with one field object for each entry of that layout. The field arrays feed the rows of
// s_layouts, which the lookups scan from top to bottom; the constructors of Qvvls_Variable then
// walk the row they are handed. The functions at the end move a record to and from a delimited
// text line, all with the delimiters of the same section. The tables are constant; the one thing
// built at run time is the index of newest layouts inside FindCatalogueLayout.
const CatalogueField k_Menu[] = {
    {"IntroPause", F_SHORT, 2}, {"NumNoAnswers", F_SHORT, 2}, {"NumWrongAnswers", F_SHORT, 2},
    {"TimeBetween", F_LONG, 4}, {"WrongAnsResetsNoAns", F_SHORT, 2}, {"IgnoreMainFileError", F_SHORT, 2},
    {"InterruptErrorMsgs", F_SHORT, 2}, {"InterruptMainMsg", F_SHORT, 2}, {"OnlyOne", F_SHORT, 2},
    {"TossTypeAhead", F_SHORT, 2}, {"NoRepPrompt", F_SHORT, 2},
};
// Two longs and five shorts make 2 * 4 + 5 * 2 = 18 bytes, the size stated in the row. The first
// six fields match k_ENTSPARM, but the arrays are separate, so a change to one does not reach the
// other.
const CatalogueField k_MenuSType[] = {
    {"ConfThreshold", F_LONG, 4}, {"MinConfidence", F_LONG, 4}, {"VocabularyID", F_SHORT, 2},
    {"SubVocID", F_SHORT, 2}, {"EnableCutThrough", F_SHORT, 2}, {"BeepBefore", F_SHORT, 2},
    {"Discrite", F_SHORT, 2},
};
// A single value still gets an array and a row, so the constructor's loop handles it like a long
// record and needs no special case.
const CatalogueField k_MNUPARM[] = {
    {"MNUParm", F_LONG, 4},
};
// The value here is a short, so its row says 2 bytes where the row of k_MNUPARM says 4.
const CatalogueField k_MNUKPARM[] = {
    {"MNUKParm", F_SHORT, 2},
};
// Field names hold only within their own layout: NumNoAns here stands beside NumNoAnswers in
// k_Menu.
const CatalogueField k_VREntryParms[] = {
    {"NumNoAns", F_SHORT, 2}, {"NumWrongAns", F_SHORT, 2}, {"TimeToWait", F_LONG, 4},
    {"WrongAnsResetsNoAns", F_SHORT, 2}, {"IgnoreFileNotFound", F_SHORT, 2}, {"DontRepeatMainPrompt", F_SHORT, 2},
};
// One long, 4 bytes, read the same way over the whole range of revisions 1 to 15.
const CatalogueField k_ENTPARM[] = {
    {"EntParm", F_LONG, 4},
};
// Serves type 9 at revisions 1 to 6. Seven longs and three shorts give 28 + 6 = 34 bytes.
const CatalogueField k_ENTKPARM[] = {
    {"IgnoreKeys", F_LONG, 4}, {"AcceptKeys", F_LONG, 4}, {"TermKeys", F_LONG, 4}, {"TermAndSave", F_LONG, 4},
    {"AbortKeys", F_LONG, 4}, {"DecimalKeys", F_LONG, 4}, {"FirstToAbort", F_LONG, 4}, {"ClrTypeAhead", F_SHORT, 2},
    {"VerifyOnEach", F_SHORT, 2}, {"AssumeSilenc", F_SHORT, 2},
};
// Serves type 9 from revision 7 on. The ten earlier fields keep their places and TermAndAppnd goes
// at the end, which takes the size from 34 to 38.
const CatalogueField k_ENTKPARM2[] = {
    {"IgnoreKeys", F_LONG, 4}, {"AcceptKeys", F_LONG, 4}, {"TermKeys", F_LONG, 4}, {"TermAndSave", F_LONG, 4},
    {"AbortKeys", F_LONG, 4}, {"DecimalKeys", F_LONG, 4}, {"FirstToAbort", F_LONG, 4}, {"ClrTypeAhead", F_SHORT, 2},
    {"VerifyOnEach", F_SHORT, 2}, {"AssumeSilenc", F_SHORT, 2}, {"TermAndAppnd", F_LONG, 4},
};
// Two longs and four shorts, 16 bytes in all; it is k_MenuSType without the last short.
const CatalogueField k_ENTSPARM[] = {
    {"ConfThreshold", F_LONG, 4}, {"MinConfidence", F_LONG, 4}, {"VocabularyID", F_SHORT, 2},
    {"SubVocID", F_SHORT, 2}, {"EnableCutThrough", F_SHORT, 2}, {"BeepBefore", F_SHORT, 2},
};
// Fifteen shorts, seven longs and two strings: 30 + 28 + 16 + 65 = 139 bytes. The odd total shows
// that nothing is rounded up for alignment.
const CatalogueField k_EntryType[] = {
    {"IntroPause", F_SHORT, 2}, {"DigitsTermMask", F_LONG, 4}, {"DigitsToAbort", F_LONG, 4},
    {"DigitsToIgnore", F_LONG, 4}, {"NumNoAnswers", F_SHORT, 2}, {"NumWrongAnswers", F_SHORT, 2},
    {"TimeBetween", F_LONG, 4}, {"WrongAnsResetsNoAns", F_SHORT, 2}, {"IgnoreMainFileError", F_SHORT, 2},
    {"InterruptErrorMsgs", F_SHORT, 2}, {"InterruptMainMsg", F_SHORT, 2}, {"OnlyOne", F_SHORT, 2},
    {"TossTypeAhead", F_SHORT, 2}, {"LookupOnTimeOut", F_SHORT, 2}, {"DigitsToAbort1st", F_LONG, 4},
    {"VerKeyPress", F_SHORT, 2}, {"NoRepPrompt", F_SHORT, 2}, {"DigitsToDec", F_LONG, 4}, {"Res1", F_SHORT, 2},
    {"Res2", F_SHORT, 2}, {"DigitsTermKeepMask", F_LONG, 4}, {"TextDisplay", F_SHORT, 2},
    {"CharDisplay", F_STRING, 16}, {"MessagePrefix", F_STRING, 65},
};
// Four shorts and one long, 12 bytes. TossTypeAhead and OnlyOne stand in another order than in
// k_Menu, so positions cannot be carried over from one layout to another.
const CatalogueField k_PMsgType[] = {
    {"IntroPause", F_SHORT, 2}, {"TossTypeAhead", F_SHORT, 2}, {"OnlyOne", F_SHORT, 2},
    {"IgnoreMainFileError", F_SHORT, 2}, {"Mask", F_LONG, 4},
};
// Seven longs and four shorts: 28 + 8 = 36 bytes.
const CatalogueField k_RecordType[] = {
    {"IntroPause", F_SHORT, 2}, {"TossTypeAhead", F_SHORT, 2}, {"TermMask", F_LONG, 4}, {"ToneBefRecs", F_SHORT, 2},
    {"RecordKeepBytes", F_LONG, 4}, {"Accept", F_LONG, 4}, {"Listen", F_LONG, 4}, {"ReRecord", F_LONG, 4},
    {"Append", F_LONG, 4}, {"Abort", F_LONG, 4}, {"NumTimesPlayMenu", F_SHORT, 2},
};
// Twenty-six longs and twenty-one shorts: 104 + 42 = 146 bytes. MaskTerm, TermMask and
// TermKeepMask are three separate fields, as are MaskAccept and AcceptMask, so take care not to
// merge or swap them when editing.
const CatalogueField k_RecordEditType[] = {
    {"OnlyOne", F_SHORT, 2}, {"IntroPause", F_SHORT, 2}, {"MaskTop", F_LONG, 4}, {"MaskFwd1", F_LONG, 4},
    {"MaskBkwd1", F_LONG, 4}, {"MaskFwd2", F_LONG, 4}, {"MaskBkwd2", F_LONG, 4}, {"MaskTerm", F_LONG, 4},
    {"MaskIgnoreRec", F_LONG, 4}, {"MaskListen", F_LONG, 4}, {"MaskAccept", F_LONG, 4}, {"MaskReRecord", F_LONG, 4},
    {"MaskAppend", F_LONG, 4}, {"MaskAbort", F_LONG, 4}, {"MaskIgnoreMenu", F_LONG, 4}, {"TermMask", F_LONG, 4},
    {"SkipFwd1", F_LONG, 4}, {"SkipBkwd1", F_LONG, 4}, {"SkipType1", F_SHORT, 2}, {"SkipFwd2", F_LONG, 4},
    {"SkipBkwd2", F_LONG, 4}, {"SkipType2", F_SHORT, 2}, {"ToneBefRec", F_SHORT, 2}, {"TossTypeAhead", F_SHORT, 2},
    {"UseAGC", F_SHORT, 2}, {"TermOnSilence", F_SHORT, 2}, {"TermSilenceTime", F_LONG, 4},
    {"SupSilence", F_SHORT, 2}, {"SupSilenceTime", F_LONG, 4}, {"WaitSound", F_SHORT, 2},
    {"WaitSoundTime", F_LONG, 4}, {"IgnoreFileErrors", F_SHORT, 2}, {"MaxPlayMenu", F_SHORT, 2},
    {"MaxNoAnswer", F_SHORT, 2}, {"MaxWrongAnswer", F_SHORT, 2}, {"TimeBetween", F_LONG, 4},
    {"WrongAnsResetsNoAns", F_SHORT, 2}, {"InterruptPrompts", F_SHORT, 2}, {"InterruptErrors", F_SHORT, 2},
    {"MinRecord", F_LONG, 4}, {"MinRecordType", F_SHORT, 2}, {"TalkDownTone", F_SHORT, 2},
    {"AcceptMask", F_LONG, 4}, {"TermKeepMask", F_LONG, 4}, {"WarningTone", F_SHORT, 2},
    {"WarningToneLagTime", F_LONG, 4}, {"NoRepPrompt", F_SHORT, 2},
};
// Six longs and eight shorts: 24 + 16 = 40 bytes. The silence fields are TermOnSilence and
// TrmSilenceTimeout here, where k_RecordEditType has TermOnSilence and TermSilenceTime.
const CatalogueField k_RecordVoiceType[] = {
    {"IgnoreKeys", F_LONG, 4}, {"TerminateKeys", F_LONG, 4}, {"TermAndSaveKey", F_LONG, 4},
    {"ClearTypeAhead", F_SHORT, 2}, {"AllowIntPrompt", F_SHORT, 2}, {"RecordPosition", F_SHORT, 2},
    {"PlayTone", F_SHORT, 2}, {"PlayWarnTone", F_SHORT, 2}, {"WarnToneLength", F_LONG, 4},
    {"TermOnSilence", F_SHORT, 2}, {"TrmSilenceTimeout", F_LONG, 4}, {"DscrdShortRec", F_SHORT, 2},
    {"MinRecLength", F_LONG, 4}, {"IgnoreFErrors", F_SHORT, 2},
};
// Ten longs between shorts, 40 + 10 = 50 bytes. Circular is a short here, while k_FILEHNDL has a
// 12-byte string of the same name.
const CatalogueField k_MultiMailType[] = {
    {"IntroPause", F_SHORT, 2}, {"TossTypeAhead", F_SHORT, 2}, {"Again", F_LONG, 4}, {"AgainIntro", F_LONG, 4},
    {"Next", F_LONG, 4}, {"Prev", F_LONG, 4}, {"Delete", F_LONG, 4}, {"DeleteNext", F_LONG, 4}, {"Exit", F_LONG, 4},
    {"Pickup", F_LONG, 4}, {"User1", F_LONG, 4}, {"User2", F_LONG, 4}, {"PlayMail", F_SHORT, 2},
    {"PlayNumber", F_SHORT, 2}, {"Circular", F_SHORT, 2},
};
// Six longs and two shorts, 28 bytes, for type 36.
const CatalogueField k_FileType[] = {
    {"IntroPause", F_SHORT, 2}, {"TopMask", F_LONG, 4}, {"FwdMask", F_LONG, 4}, {"BkwdMask", F_LONG, 4},
    {"SkipFwdBytes", F_LONG, 4}, {"SkipBkwdBytes", F_LONG, 4}, {"TossTypeAhead", F_SHORT, 2}, {"Mask", F_LONG, 4},
};
// Field for field the same as k_FileType, but it serves type 37 through its own row, so a change
// to one type leaves the other as it is.
const CatalogueField k_MailType[] = {
    {"IntroPause", F_SHORT, 2}, {"TopMask", F_LONG, 4}, {"FwdMask", F_LONG, 4}, {"BkwdMask", F_LONG, 4},
    {"SkipFwdBytes", F_LONG, 4}, {"SkipBkwdBytes", F_LONG, 4}, {"TossTypeAhead", F_SHORT, 2}, {"Mask", F_LONG, 4},
};
// Four longs and one short, 18 bytes. SkipForwS and SkipBackS are full fields of their own next to
// SkipForward and SkipBackward.
const CatalogueField k_PlayType[] = {
    {"SkipForward", F_LONG, 4}, {"SkipBackward", F_LONG, 4}, {"SkipForwS", F_LONG, 4}, {"SkipBackS", F_LONG, 4},
    {"IgnoreFErrors", F_SHORT, 2},
};
// Serves type 57 at revisions 1 to 4: eight longs and a short, 34 bytes.
const CatalogueField k_PlayKType[] = {
    {"KeyIgnore", F_LONG, 4}, {"KeySkipTop", F_LONG, 4}, {"KeySkipForwL", F_LONG, 4}, {"KeySkipBackL", F_LONG, 4},
    {"KeySkipForwS", F_LONG, 4}, {"KeySkipBackS", F_LONG, 4}, {"TermPlayBack", F_LONG, 4},
    {"TermAndSave", F_LONG, 4}, {"ClearTypeAhead", F_SHORT, 2},
};
// Serves type 57 from revision 5. This is more than an extension: the fifth and sixth fields,
// KeySkipForwS and KeySkipBackS before, are now EnableSemiInt and SemiIntTimeout. As the widths
// are equal, old data read with this layout would fit and yet mean something else, so the revision
// has to choose the row. Six further longs at the end take the size from 34 to 58.
const CatalogueField k_PlayKType2[] = {
    {"KeyIgnore", F_LONG, 4}, {"KeySkipTop", F_LONG, 4}, {"KeySkipForwL", F_LONG, 4}, {"KeySkipBackL", F_LONG, 4},
    {"EnableSemiInt", F_LONG, 4}, {"SemiIntTimeout", F_LONG, 4}, {"TermPlayBack", F_LONG, 4},
    {"TermAndSave", F_LONG, 4}, {"ClearTypeAhead", F_SHORT, 2}, {"KeySpeedUp", F_LONG, 4},
    {"KeySpeedDown", F_LONG, 4}, {"KeyVolumeUp", F_LONG, 4}, {"KeyVolumeDown", F_LONG, 4}, {"KeyPause", F_LONG, 4},
    {"KeyResume", F_LONG, 4},
};
// Two longs and eight shorts, 24 bytes. The fields are SubVocabID and MinConf here, not SubVocID
// and MinConfidence as in k_MenuSType.
const CatalogueField k_PlaySType[] = {
    {"ConfidThresh", F_LONG, 4}, {"MinConf", F_LONG, 4}, {"VocabularyID", F_SHORT, 2}, {"SubVocabID", F_SHORT, 2},
    {"DiscreteFlg", F_SHORT, 2}, {"CmdToTop", F_SHORT, 2}, {"CmdForwardL", F_SHORT, 2},
    {"CmdBackwardL", F_SHORT, 2}, {"CmdForwardS", F_SHORT, 2}, {"CmdBackwardS", F_SHORT, 2},
};
// One short and four longs, 18 bytes; the first long therefore starts at byte 2.
const CatalogueField k_ToneType[] = {
    {"TossTypeAhead", F_SHORT, 2}, {"AcceptMask", F_LONG, 4}, {"IgnoreMask", F_LONG, 4}, {"TermMask", F_LONG, 4},
    {"TermKeepMask", F_LONG, 4},
};
// Eleven strings with 352 bytes between them and two longs: 352 + 8 = 360. The two longs sit
// between the path strings and the two buffers, so the strings do not form one unbroken run.
const CatalogueField k_ProgRec[] = {
    {"ProgName", F_STRING, 16}, {"ProgComment", F_STRING, 48}, {"ProgNum", F_STRING, 32},
    {"ProgXten", F_STRING, 16}, {"Password", F_STRING, 16}, {"ProgPath", F_STRING, 48}, {"MailPath", F_STRING, 48},
    {"StatPath", F_STRING, 48}, {"MiscPath", F_STRING, 48}, {"Misc1", F_LONG, 4}, {"Misc2", F_LONG, 4},
    {"MiscBuf1", F_STRING, 16}, {"MiscBuf2", F_STRING, 16},
};
// Two single bytes come first, so FstMin starts at byte 2 and the whole takes 2 + 6 * 4 = 26
// bytes. A plain C struct with longs aligned to 4 would take 28, so do not lay one over this data
// unless it is packed.
const CatalogueField k_ApStatsType[] = {
    {"Month", F_UCHAR, 1}, {"Yr", F_UCHAR, 1}, {"FstMin", F_LONG, 4}, {"AddMin", F_LONG, 4}, {"HangUps", F_LONG, 4},
    {"FstSecs", F_LONG, 4}, {"AddSecs", F_LONG, 4}, {"HangupSecs", F_LONG, 4},
};
// Strings of 64 + 128 + 64 + 64 + 18 bytes and two shorts make 342. Password has 64 bytes here but
// 16 in k_ProgRec, since a length belongs to the layout and not to the name.
const CatalogueField k_SQLInfoType[] = {
    {"Source", F_STRING, 64}, {"Parameters", F_STRING, 128}, {"UserName", F_STRING, 64}, {"Password", F_STRING, 64},
    {"Error", F_SHORT, 2}, {"dbError", F_SHORT, 2}, {"Res", F_STRING, 18},
};
// Its row names type 60 but has the revision range 0 to 0, which the lookup by type passes over;
// this layout is reached by class name or by index.
const CatalogueField k_MsgStType[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 81}, {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4},
    {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4}, {"MsgClass", F_SHORT, 2}, {"SizeMsg", F_LONG, 4},
    {"MsgType", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4},
};
// Serves type 60 at revisions 1 to 3. Compared with k_MsgStType, fields are put in the middle and
// MsgClass and SizeMsg are gone, so neither layout is the start of the other. Two strings of 81,
// six longs and seventeen shorts give 162 + 24 + 34 = 220 bytes.
const CatalogueField k_MsgStType2[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 81}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 81},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"DelPriority", F_SHORT, 2},
    {"DelTime", F_LONG, 4},
};
// Revisions 4 and 5. MsgName shrinks from 81 to 21 bytes and NetIncoming is added before
// DelPriority: 220 - 60 + 2 = 162. The record gets smaller at a later revision, so size says
// nothing about age.
const CatalogueField k_MsgStType3[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 21}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 81},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4},
};
// Revisions 6 to 8. MsgName grows by 20 bytes and MsgSubject by 80, and four shorts and a double
// follow DelTime: 162 + 20 + 80 + 8 + 8 = 278.
const CatalogueField k_MsgStType4[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 41}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 161},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4}, {"EnvelopeRead", F_SHORT, 2}, {"VoiceRead", F_SHORT, 2},
    {"FaxRead", F_SHORT, 2}, {"Reply", F_SHORT, 2}, {"MsgID", F_DOUBLE, 8},
};
// Revisions 9 and 10: HeaderOnly is added at the end, 278 + 2 = 280. The fields before it are
// unchanged.
const CatalogueField k_MsgStType5[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 41}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 161},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4}, {"EnvelopeRead", F_SHORT, 2}, {"VoiceRead", F_SHORT, 2},
    {"FaxRead", F_SHORT, 2}, {"Reply", F_SHORT, 2}, {"MsgID", F_DOUBLE, 8}, {"HeaderOnly", F_SHORT, 2},
};
// Revision 11 alone: PrintedTime is added at the end, 280 + 4 = 284.
const CatalogueField k_MsgStType6[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 41}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 161},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4}, {"EnvelopeRead", F_SHORT, 2}, {"VoiceRead", F_SHORT, 2},
    {"FaxRead", F_SHORT, 2}, {"Reply", F_SHORT, 2}, {"MsgID", F_DOUBLE, 8}, {"HeaderOnly", F_SHORT, 2},
    {"PrintedTime", F_LONG, 4},
};
// Revision 12 alone: a string of 41 and a long are added at the end, 284 + 41 + 4 = 329.
const CatalogueField k_MsgStType7[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 41}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 161},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4}, {"EnvelopeRead", F_SHORT, 2}, {"VoiceRead", F_SHORT, 2},
    {"FaxRead", F_SHORT, 2}, {"Reply", F_SHORT, 2}, {"MsgID", F_DOUBLE, 8}, {"HeaderOnly", F_SHORT, 2},
    {"PrintedTime", F_LONG, 4}, {"PrintDN", F_STRING, 41}, {"MediaBytesUsed", F_LONG, 4},
};
// Revision 13 alone: four shorts and the long MsgLanguage add 12 bytes, 329 + 12 = 341.
const CatalogueField k_MsgStType8[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 41}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 161},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4}, {"EnvelopeRead", F_SHORT, 2}, {"VoiceRead", F_SHORT, 2},
    {"FaxRead", F_SHORT, 2}, {"Reply", F_SHORT, 2}, {"MsgID", F_DOUBLE, 8}, {"HeaderOnly", F_SHORT, 2},
    {"PrintedTime", F_LONG, 4}, {"PrintDN", F_STRING, 41}, {"MediaBytesUsed", F_LONG, 4}, {"TextMedia", F_SHORT, 2},
    {"HasAttachment", F_SHORT, 2}, {"TextRead", F_SHORT, 2}, {"MsgLanguage", F_LONG, 4},
    {"AutoDeleted", F_SHORT, 2},
};
// Revisions 14 and 15. MsgSubject widens from 161 to 513 bytes, which moves each field behind it
// by 352, and a short and a long join at the end: 341 + 352 + 2 + 4 = 699.
const CatalogueField k_MsgStType9[] = {
    {"MsgIdx", F_SHORT, 2}, {"MsgName", F_STRING, 41}, {"FaxID", F_SHORT, 2}, {"MsgSubject", F_STRING, 513},
    {"Incoming", F_SHORT, 2}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DatReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"VoiceMedia", F_SHORT, 2}, {"FaxMedia", F_SHORT, 2}, {"ACK", F_SHORT, 2}, {"Forwarded", F_SHORT, 2},
    {"Broadcast", F_SHORT, 2}, {"Read", F_SHORT, 2}, {"Sent", F_SHORT, 2}, {"Deleted", F_SHORT, 2},
    {"Private", F_SHORT, 2}, {"Printing", F_SHORT, 2}, {"Printed", F_SHORT, 2}, {"NetIncoming", F_SHORT, 2},
    {"DelPriority", F_SHORT, 2}, {"DelTime", F_LONG, 4}, {"EnvelopeRead", F_SHORT, 2}, {"VoiceRead", F_SHORT, 2},
    {"FaxRead", F_SHORT, 2}, {"Reply", F_SHORT, 2}, {"MsgID", F_DOUBLE, 8}, {"HeaderOnly", F_SHORT, 2},
    {"PrintedTime", F_LONG, 4}, {"PrintDN", F_STRING, 41}, {"MediaBytesUsed", F_LONG, 4}, {"TextMedia", F_SHORT, 2},
    {"HasAttachment", F_SHORT, 2}, {"TextRead", F_SHORT, 2}, {"MsgLanguage", F_LONG, 4},
    {"AutoDeleted", F_SHORT, 2}, {"TextPlayable", F_SHORT, 2}, {"AutoDelTime", F_LONG, 4},
};
// Revision 1 of type 59. BodySize is a short here and a long in the later layouts, though the name
// stays the same.
const CatalogueField k_MsgBdyType[] = {
    {"BodyIndex", F_SHORT, 2}, {"BodyType", F_SHORT, 2}, {"BodySize", F_SHORT, 2},
};
// Revisions 2 to 5: only the width of BodySize changes, so the size goes from 6 to 8 bytes with
// the same three fields.
const CatalogueField k_MsgBdyType2[] = {
    {"BodyIndex", F_SHORT, 2}, {"BodyType", F_SHORT, 2}, {"BodySize", F_LONG, 4},
};
// Revisions 6 to 11: Offset and Level are added, 8 + 4 + 2 = 14 bytes.
const CatalogueField k_MsgBdyType3[] = {
    {"BodyIndex", F_SHORT, 2}, {"BodyType", F_SHORT, 2}, {"BodySize", F_LONG, 4}, {"Offset", F_LONG, 4},
    {"Level", F_SHORT, 2},
};
// Revision 12 alone, the same one at which k_MsgStType7 gains its MediaBytesUsed; 14 + 4 = 18
// bytes.
const CatalogueField k_MsgBdyType4[] = {
    {"BodyIndex", F_SHORT, 2}, {"BodyType", F_SHORT, 2}, {"BodySize", F_LONG, 4}, {"Offset", F_LONG, 4},
    {"Level", F_SHORT, 2}, {"MediaBytesUsed", F_LONG, 4},
};
// From revision 13: one more long at the end, 18 + 4 = 22 bytes.
const CatalogueField k_MsgBdyType5[] = {
    {"BodyIndex", F_SHORT, 2}, {"BodyType", F_SHORT, 2}, {"BodySize", F_LONG, 4}, {"Offset", F_LONG, 4},
    {"Level", F_SHORT, 2}, {"MediaBytesUsed", F_LONG, 4}, {"BodyLanguage", F_LONG, 4},
};
// Serves type 28 up to revision 13. The subject takes 161 bytes and the rest 36, which gives 197.
const CatalogueField k_HeaderType[] = {
    {"Subject", F_STRING, 161}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DateReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"DelTime", F_LONG, 4}, {"MsgID", F_DOUBLE, 8},
};
// Serves type 28 from revision 14, where MsgSubject in k_MsgStType9 widens to 513 as well. Only
// the subject's length differs from the layout before: 197 + 352 = 549.
const CatalogueField k_HeaderType2[] = {
    {"Subject", F_STRING, 513}, {"DateCreated", F_LONG, 4}, {"DateSent", F_LONG, 4}, {"DateReceived", F_LONG, 4},
    {"VoiceSize", F_LONG, 4}, {"FaxSize", F_LONG, 4}, {"MsgType", F_SHORT, 2}, {"MsgSubType", F_SHORT, 2},
    {"DelTime", F_LONG, 4}, {"MsgID", F_DOUBLE, 8},
};
// The row's range is 0 to 0, so a search for type 61 does not return it; a search by name does.
const CatalogueField k_MBoxType[] = {
    {"MboxNum", F_STRING, 31}, {"NumMsgs", F_SHORT, 2}, {"NumUnread", F_SHORT, 2}, {"NumUnsent", F_SHORT, 2},
    {"NumUnreadUrgent", F_SHORT, 2},
};
// Revisions 1 to 3. Three counters are slipped in right after MboxNum and five more follow at the
// end: 39 + 8 * 2 = 55 bytes.
const CatalogueField k_MBoxType2[] = {
    {"MboxNum", F_STRING, 31}, {"NumCreated", F_SHORT, 2}, {"NumSubmitted", F_SHORT, 2}, {"NumDeleted", F_SHORT, 2},
    {"NumMsgs", F_SHORT, 2}, {"NumUnread", F_SHORT, 2}, {"NumUnsent", F_SHORT, 2}, {"NumUnreadUrgent", F_SHORT, 2},
    {"NumVoiceMsgs", F_SHORT, 2}, {"NumFaxMsgs", F_SHORT, 2}, {"NumFaxUnreadAutoPrinted", F_SHORT, 2},
    {"NumFaxPrinted", F_SHORT, 2}, {"NumFaxUnprinted", F_SHORT, 2},
};
// Revisions 4 to 12. Four longs stand where the three shorts NumCreated, NumSubmitted and
// NumDeleted were, and MboxNum widens from 31 to 257: 55 + 226 - 6 + 16 = 291.
const CatalogueField k_MBoxType3[] = {
    {"MboxNum", F_STRING, 257}, {"TotalFiles", F_LONG, 4}, {"TotalDeleted", F_LONG, 4}, {"TotalBytes", F_LONG, 4},
    {"TotalMsgBytes", F_LONG, 4}, {"NumMsgs", F_SHORT, 2}, {"NumUnread", F_SHORT, 2}, {"NumUnsent", F_SHORT, 2},
    {"NumUnreadUrgent", F_SHORT, 2}, {"NumVoiceMsgs", F_SHORT, 2}, {"NumFaxMsgs", F_SHORT, 2},
    {"NumFaxUnreadAutoPrinted", F_SHORT, 2}, {"NumFaxPrinted", F_SHORT, 2}, {"NumFaxUnprinted", F_SHORT, 2},
};
// From revision 13: NumAutoDeleted is added at the end, 291 + 2 = 293.
const CatalogueField k_MBoxType4[] = {
    {"MboxNum", F_STRING, 257}, {"TotalFiles", F_LONG, 4}, {"TotalDeleted", F_LONG, 4}, {"TotalBytes", F_LONG, 4},
    {"TotalMsgBytes", F_LONG, 4}, {"NumMsgs", F_SHORT, 2}, {"NumUnread", F_SHORT, 2}, {"NumUnsent", F_SHORT, 2},
    {"NumUnreadUrgent", F_SHORT, 2}, {"NumVoiceMsgs", F_SHORT, 2}, {"NumFaxMsgs", F_SHORT, 2},
    {"NumFaxUnreadAutoPrinted", F_SHORT, 2}, {"NumFaxPrinted", F_SHORT, 2}, {"NumFaxUnprinted", F_SHORT, 2},
    {"NumAutoDeleted", F_SHORT, 2},
};
// Twelve strings with 423 bytes and seven longs with 28 make 451. TimeExpired is a 15-byte string
// here but a long in k_MBBIG, so the two cannot share code that assumes one class.
const CatalogueField k_MB2Type[] = {
    {"ClientID", F_STRING, 16}, {"MailBoxID", F_STRING, 16}, {"Extension", F_STRING, 16},
    {"Password", F_STRING, 16}, {"GreetingFile", F_STRING, 64}, {"NameAsDigits", F_STRING, 32},
    {"NameVoiceFile", F_STRING, 64}, {"LastName", F_STRING, 32}, {"Comment", F_STRING, 64},
    {"FirstName", F_STRING, 64}, {"TimeExpired", F_STRING, 15}, {"PrivLevel", F_LONG, 4},
    {"NumMsgsAllowed", F_LONG, 4}, {"MaxSecsPerMsg", F_LONG, 4}, {"PhoneNumber", F_STRING, 24},
    {"MsgExpireDays", F_LONG, 4}, {"UserDefined1", F_LONG, 4}, {"UserDefined2", F_LONG, 4},
    {"UserDefined3", F_LONG, 4},
};
// Its row has -1 in both type slots and the range 0 to 0, so no type number leads here; only its
// name or its index does. Sixteen strings, sixteen longs and sixteen shorts give 376 + 64 + 32 =
// 472 bytes.
const CatalogueField k_MBBIG[] = {
    {"ID", F_STRING, 16}, {"State", F_LONG, 4}, {"Cat1", F_LONG, 4}, {"Cat2", F_LONG, 4}, {"Cat3", F_LONG, 4},
    {"Cat4", F_LONG, 4}, {"TimeExpired", F_LONG, 4}, {"Res1", F_LONG, 4}, {"Pass", F_STRING, 8},
    {"Res2", F_LONG, 4}, {"Res3", F_LONG, 4}, {"Res4", F_LONG, 4}, {"Greet1", F_STRING, 48},
    {"Greet2", F_STRING, 48}, {"Greet3", F_STRING, 48}, {"CurrentGreeet", F_SHORT, 2}, {"Xten", F_STRING, 16},
    {"NameKey", F_STRING, 16}, {"NameSpelled", F_STRING, 32}, {"NameFile", F_STRING, 48}, {"Priv1", F_LONG, 4},
    {"Priv2", F_LONG, 4}, {"Priv3", F_LONG, 4}, {"NumMsgsAllowed", F_LONG, 4}, {"CurrentPhone", F_SHORT, 2},
    {"Phone1", F_STRING, 16}, {"Phone2", F_STRING, 16}, {"Phone3", F_STRING, 16}, {"TimeStartSun", F_SHORT, 2},
    {"TimeStopSun", F_SHORT, 2}, {"TimeStartMon", F_SHORT, 2}, {"TimeStopMon", F_SHORT, 2},
    {"TimeStartTue", F_SHORT, 2}, {"TimeStopTue", F_SHORT, 2}, {"TimeStartWed", F_SHORT, 2},
    {"TimeStopWed", F_SHORT, 2}, {"TimeStartThu", F_SHORT, 2}, {"TimeStopThu", F_SHORT, 2},
    {"TimeStartFri", F_SHORT, 2}, {"TimeStopFri", F_SHORT, 2}, {"TimeStartSat", F_SHORT, 2},
    {"TimeStopSat", F_SHORT, 2}, {"Reserved", F_STRING, 8}, {"CallWhen", F_STRING, 8}, {"FwdXten", F_STRING, 16},
    {"FwdMail", F_STRING, 16}, {"MsgExpireNew", F_LONG, 4}, {"MsgExpireOld", F_LONG, 4},
};
// TimeCreated is a string of 15 bytes, the same form as k_DATETIME2, while CreateTime in k_MAIL is
// a long. The ten longs and nine strings add up to 40 + 191 = 231.
const CatalogueField k_Mail2Type[] = {
    {"ClientID", F_STRING, 16}, {"CreatorID", F_STRING, 16}, {"RecipientID", F_STRING, 16},
    {"OwnerID", F_STRING, 16}, {"MailFile", F_STRING, 64}, {"RecipientIsDL", F_LONG, 4}, {"Queue", F_LONG, 4},
    {"MailType", F_LONG, 4}, {"UserDefined1", F_LONG, 4}, {"UserDefined2", F_LONG, 4}, {"UserDefined3", F_LONG, 4},
    {"TimeCreated", F_STRING, 15}, {"ForwardFlag", F_LONG, 4}, {"MailID", F_STRING, 16},
    {"NextMailID", F_STRING, 16}, {"BeenRead", F_LONG, 4}, {"HowSent", F_LONG, 4}, {"FwdOrRepliedID", F_STRING, 16},
    {"Reserved1", F_LONG, 4},
};
// After Path and FwdFlag the double Unique starts at byte 48 + 4 = 52, which is no multiple of 8:
// the 164 bytes in the row leave no room for padding.
const CatalogueField k_MAIL[] = {
    {"Path", F_STRING, 48}, {"FwdFlag", F_LONG, 4}, {"Unique", F_DOUBLE, 8}, {"NextUnique", F_DOUBLE, 8},
    {"Owner", F_STRING, 16}, {"Attrib", F_LONG, 4}, {"Queue", F_LONG, 4}, {"MsgPriv", F_LONG, 4},
    {"CreateTime", F_LONG, 4}, {"CreatorID", F_STRING, 16}, {"CreatorFileName", F_STRING, 48},
};
// Two strings of 16 with a long between them, 36 bytes.
const CatalogueField k_DL[] = {
    {"Owner", F_STRING, 16}, {"DLNum", F_LONG, 4}, {"Member", F_STRING, 16},
};
// Revision 1 of type 55. Most strings have an odd length, so SNRecord, the last short, starts at
// byte 384 only because the sum happens to be even.
const CatalogueField k_AddrType[] = {
    {"AddressType", F_LONG, 4}, {"Mailbox", F_STRING, 31}, {"Location", F_STRING, 31}, {"PrimaryDN", F_STRING, 31},
    {"FirstName", F_STRING, 65}, {"LastName", F_STRING, 65}, {"Title", F_STRING, 31}, {"UniqueID", F_STRING, 65},
    {"SNFile", F_STRING, 61}, {"SNRecord", F_SHORT, 2},
};
// Revisions 2 to 5: three fields are added at the end, 386 + 61 + 2 + 2 = 451.
const CatalogueField k_AddrType2[] = {
    {"AddressType", F_LONG, 4}, {"Mailbox", F_STRING, 31}, {"Location", F_STRING, 31}, {"PrimaryDN", F_STRING, 31},
    {"FirstName", F_STRING, 65}, {"LastName", F_STRING, 65}, {"Title", F_STRING, 31}, {"UniqueID", F_STRING, 65},
    {"SNFile", F_STRING, 61}, {"SNRecord", F_SHORT, 2}, {"LocSNFile", F_STRING, 61}, {"SLNRecorded", F_SHORT, 2},
    {"NumAddresses", F_SHORT, 2},
};
// Revisions 6 and 7. FaxStationID takes the fourth place, where PrimaryDN was, and the other
// strings roughly double in length; with PDL at the end the size is 865. From Location on, no
// field keeps its old offset.
const CatalogueField k_AddrType3[] = {
    {"AddressType", F_LONG, 4}, {"Mailbox", F_STRING, 61}, {"Location", F_STRING, 61},
    {"FaxStationID", F_STRING, 41}, {"FirstName", F_STRING, 129}, {"LastName", F_STRING, 129},
    {"Title", F_STRING, 61}, {"UniqueID", F_STRING, 129}, {"SNFile", F_STRING, 121}, {"SNRecord", F_SHORT, 2},
    {"LocSNFile", F_STRING, 121}, {"SLNRecorded", F_SHORT, 2}, {"NumAddresses", F_SHORT, 2}, {"PDL", F_SHORT, 2},
};
// Revisions 8 to 14. Mailbox grows from 61 to 257 bytes and Location from 61 to 513, UniqueID
// becomes UniqueUserID, and Autologon is added: 865 + 196 + 452 + 2 = 1515.
const CatalogueField k_AddrType4[] = {
    {"AddressType", F_LONG, 4}, {"Mailbox", F_STRING, 257}, {"Location", F_STRING, 513},
    {"FaxStationID", F_STRING, 41}, {"FirstName", F_STRING, 129}, {"LastName", F_STRING, 129},
    {"Title", F_STRING, 61}, {"UniqueUserID", F_STRING, 129}, {"SNFile", F_STRING, 121}, {"SNRecord", F_SHORT, 2},
    {"LocSNFile", F_STRING, 121}, {"SLNRecorded", F_SHORT, 2}, {"NumAddresses", F_SHORT, 2}, {"PDL", F_SHORT, 2},
    {"Autologon", F_SHORT, 2},
};
// Revision 15 alone: CustID at the end makes 1515 + 4 = 1519, the largest record in the table.
const CatalogueField k_AddrType5[] = {
    {"AddressType", F_LONG, 4}, {"Mailbox", F_STRING, 257}, {"Location", F_STRING, 513},
    {"FaxStationID", F_STRING, 41}, {"FirstName", F_STRING, 129}, {"LastName", F_STRING, 129},
    {"Title", F_STRING, 61}, {"UniqueUserID", F_STRING, 129}, {"SNFile", F_STRING, 121}, {"SNRecord", F_SHORT, 2},
    {"LocSNFile", F_STRING, 121}, {"SLNRecorded", F_SHORT, 2}, {"NumAddresses", F_SHORT, 2}, {"PDL", F_SHORT, 2},
    {"Autologon", F_SHORT, 2}, {"CustID", F_LONG, 4},
};
// At revision 1 type 56 is one long; from revision 2 on it is a run of separate shorts, so nothing
// of this form carries over.
const CatalogueField k_ADDRFTYPE[] = {
    {"ADR", F_LONG, 4},
};
// Revisions 2 to 5: ten shorts, 20 bytes, so the offset of a field is twice its position counted
// from 0.
const CatalogueField k_ADDRFTYPE2[] = {
    {"AllowLocal", F_SHORT, 2}, {"AllowAMIS", F_SHORT, 2}, {"AllowEntNtwk", F_SHORT, 2},
    {"AllowDigNtwk", F_SHORT, 2}, {"AllowFax", F_SHORT, 2}, {"AllowPhone", F_SHORT, 2},
    {"AllowLocBroad", F_SHORT, 2}, {"AllowCustDist", F_SHORT, 2}, {"AllowPersDist", F_SHORT, 2},
    {"AllowSystem", F_SHORT, 2},
};
// Revisions 6 to 12. The fifth field, AllowFax before, is now Loopback with the same width, so
// only the revision tells the two apart. PhoneOnNet brings the size to 22.
const CatalogueField k_ADDRFTYPE3[] = {
    {"AllowLocal", F_SHORT, 2}, {"AllowAMIS", F_SHORT, 2}, {"AllowEntNtwk", F_SHORT, 2},
    {"AllowDigNtwk", F_SHORT, 2}, {"Loopback", F_SHORT, 2}, {"AllowPhone", F_SHORT, 2},
    {"AllowLocBroad", F_SHORT, 2}, {"AllowCustDist", F_SHORT, 2}, {"AllowPersDist", F_SHORT, 2},
    {"AllowSystem", F_SHORT, 2}, {"PhoneOnNet", F_SHORT, 2},
};
// Revision 13 alone: three more shorts at the end, 22 + 6 = 28 bytes.
const CatalogueField k_ADDRFTYPE4[] = {
    {"AllowLocal", F_SHORT, 2}, {"AllowAMIS", F_SHORT, 2}, {"AllowEntNtwk", F_SHORT, 2},
    {"AllowDigNtwk", F_SHORT, 2}, {"Loopback", F_SHORT, 2}, {"AllowPhone", F_SHORT, 2},
    {"AllowLocBroad", F_SHORT, 2}, {"AllowCustDist", F_SHORT, 2}, {"AllowPersDist", F_SHORT, 2},
    {"AllowSystem", F_SHORT, 2}, {"PhoneOnNet", F_SHORT, 2}, {"AllowNtwkBroad", F_SHORT, 2},
    {"AllowLSpcBroad", F_SHORT, 2}, {"AllowUnknown", F_SHORT, 2},
};
// From revision 14. AllowLSpcBroad is gone, which moves AllowUnknown from byte 26 to byte 24, and
// two new shorts follow it: 28 - 2 + 4 = 30.
const CatalogueField k_ADDRFTYPE5[] = {
    {"AllowLocal", F_SHORT, 2}, {"AllowAMIS", F_SHORT, 2}, {"AllowEntNtwk", F_SHORT, 2},
    {"AllowDigNtwk", F_SHORT, 2}, {"Loopback", F_SHORT, 2}, {"AllowPhone", F_SHORT, 2},
    {"AllowLocBroad", F_SHORT, 2}, {"AllowCustDist", F_SHORT, 2}, {"AllowPersDist", F_SHORT, 2},
    {"AllowSystem", F_SHORT, 2}, {"PhoneOnNet", F_SHORT, 2}, {"AllowNtwkBroad", F_SHORT, 2},
    {"AllowUnknown", F_SHORT, 2}, {"NWLocatBroad", F_SHORT, 2}, {"LocLocatBroad", F_SHORT, 2},
};
// Another row with the range 0 to 0: a search for type 62 passes it over. Three longs and four
// strings of 128 make 524 bytes.
const CatalogueField k_CallType[] = {
    {"CallID", F_LONG, 4}, {"CallOrigin", F_LONG, 4}, {"CallReason", F_LONG, 4}, {"CallingDN", F_STRING, 128},
    {"CallingName", F_STRING, 128}, {"CalledDN", F_STRING, 128}, {"CalledName", F_STRING, 128},
};
// Revisions 1 to 9. The first field is now M1_CallID, and the strings alternate between 61 and 129
// bytes: 12 + 380 + 4 = 396.
const CatalogueField k_CallType2[] = {
    {"M1_CallID", F_LONG, 4}, {"CallOrigin", F_LONG, 4}, {"CallReason", F_LONG, 4}, {"CallingDN", F_STRING, 61},
    {"CallingName", F_STRING, 129}, {"CalledDN", F_STRING, 61}, {"CalledName", F_STRING, 129},
    {"DNType", F_LONG, 4},
};
// From revision 10: the single DNType gives way to one long for the calling and one for the called
// side, 396 + 4 = 400.
const CatalogueField k_CallType3[] = {
    {"M1_CallID", F_LONG, 4}, {"CallOrigin", F_LONG, 4}, {"CallReason", F_LONG, 4}, {"CallingDN", F_STRING, 61},
    {"CallingName", F_STRING, 129}, {"CalledDN", F_STRING, 61}, {"CalledName", F_STRING, 129},
    {"CallingDNType", F_LONG, 4}, {"CalledDNType", F_LONG, 4},
};
// Grouped by kind and not by entry: the parts of entry 1 lie apart, Timeout1 at byte 0, Prompt1P
// at 24, Prompt1 at 48 and Repeat1 at 348. A seventh entry would therefore shift fields in the
// middle and need a layout of its own.
const CatalogueField k_DelayType[] = {
    {"Timeout1", F_LONG, 4}, {"Timeout2", F_LONG, 4}, {"Timeout3", F_LONG, 4}, {"Timeout4", F_LONG, 4},
    {"Timeout5", F_LONG, 4}, {"Timeout6", F_LONG, 4}, {"Prompt1P", F_LONG, 4}, {"Prompt2P", F_LONG, 4},
    {"Prompt3P", F_LONG, 4}, {"Prompt4P", F_LONG, 4}, {"Prompt5P", F_LONG, 4}, {"Prompt6P", F_LONG, 4},
    {"Prompt1", F_STRING, 50}, {"Prompt2", F_STRING, 50}, {"Prompt3", F_STRING, 50}, {"Prompt4", F_STRING, 50},
    {"Prompt5", F_STRING, 50}, {"Prompt6", F_STRING, 50}, {"Repeat1", F_SHORT, 2}, {"Repeat2", F_SHORT, 2},
    {"Repeat3", F_SHORT, 2}, {"Repeat4", F_SHORT, 2}, {"Repeat5", F_SHORT, 2}, {"Repeat6", F_SHORT, 2},
};
// From revision 4, three more groups of six follow the old 24 fields, which stay in place: 360 + 6
// * 2 + 6 * 9 + 6 * 4 = 450 bytes.
const CatalogueField k_DelayType2[] = {
    {"Timeout1", F_LONG, 4}, {"Timeout2", F_LONG, 4}, {"Timeout3", F_LONG, 4}, {"Timeout4", F_LONG, 4},
    {"Timeout5", F_LONG, 4}, {"Timeout6", F_LONG, 4}, {"Prompt1P", F_LONG, 4}, {"Prompt2P", F_LONG, 4},
    {"Prompt3P", F_LONG, 4}, {"Prompt4P", F_LONG, 4}, {"Prompt5P", F_LONG, 4}, {"Prompt6P", F_LONG, 4},
    {"Prompt1", F_STRING, 50}, {"Prompt2", F_STRING, 50}, {"Prompt3", F_STRING, 50}, {"Prompt4", F_STRING, 50},
    {"Prompt5", F_STRING, 50}, {"Prompt6", F_STRING, 50}, {"Repeat1", F_SHORT, 2}, {"Repeat2", F_SHORT, 2},
    {"Repeat3", F_SHORT, 2}, {"Repeat4", F_SHORT, 2}, {"Repeat5", F_SHORT, 2}, {"Repeat6", F_SHORT, 2},
    {"Flag1", F_SHORT, 2}, {"Flag2", F_SHORT, 2}, {"Flag3", F_SHORT, 2}, {"Flag4", F_SHORT, 2},
    {"Flag5", F_SHORT, 2}, {"Flag6", F_SHORT, 2}, {"FileName1", F_STRING, 9}, {"FileName2", F_STRING, 9},
    {"FileName3", F_STRING, 9}, {"FileName4", F_STRING, 9}, {"FileName5", F_STRING, 9}, {"FileName6", F_STRING, 9},
    {"TemplateID1", F_LONG, 4}, {"TemplateID2", F_LONG, 4}, {"TemplateID3", F_LONG, 4}, {"TemplateID4", F_LONG, 4},
    {"TemplateID5", F_LONG, 4}, {"TemplateID6", F_LONG, 4},
};
// The same groups as k_DelayType without the six timeouts, so 360 - 24 = 336 bytes and Prompt1P
// comes first.
const CatalogueField k_DelErrorType[] = {
    {"Prompt1P", F_LONG, 4}, {"Prompt2P", F_LONG, 4}, {"Prompt3P", F_LONG, 4}, {"Prompt4P", F_LONG, 4},
    {"Prompt5P", F_LONG, 4}, {"Prompt6P", F_LONG, 4}, {"Prompt1", F_STRING, 50}, {"Prompt2", F_STRING, 50},
    {"Prompt3", F_STRING, 50}, {"Prompt4", F_STRING, 50}, {"Prompt5", F_STRING, 50}, {"Prompt6", F_STRING, 50},
    {"Repeat1", F_SHORT, 2}, {"Repeat2", F_SHORT, 2}, {"Repeat3", F_SHORT, 2}, {"Repeat4", F_SHORT, 2},
    {"Repeat5", F_SHORT, 2}, {"Repeat6", F_SHORT, 2},
};
// Grows at revision 4 like k_DelayType2 and by the same 90 bytes: 336 + 90 = 426. A change to
// these three added groups probably concerns both arrays.
const CatalogueField k_DelErrorType2[] = {
    {"Prompt1P", F_LONG, 4}, {"Prompt2P", F_LONG, 4}, {"Prompt3P", F_LONG, 4}, {"Prompt4P", F_LONG, 4},
    {"Prompt5P", F_LONG, 4}, {"Prompt6P", F_LONG, 4}, {"Prompt1", F_STRING, 50}, {"Prompt2", F_STRING, 50},
    {"Prompt3", F_STRING, 50}, {"Prompt4", F_STRING, 50}, {"Prompt5", F_STRING, 50}, {"Prompt6", F_STRING, 50},
    {"Repeat1", F_SHORT, 2}, {"Repeat2", F_SHORT, 2}, {"Repeat3", F_SHORT, 2}, {"Repeat4", F_SHORT, 2},
    {"Repeat5", F_SHORT, 2}, {"Repeat6", F_SHORT, 2}, {"Flag1", F_SHORT, 2}, {"Flag2", F_SHORT, 2},
    {"Flag3", F_SHORT, 2}, {"Flag4", F_SHORT, 2}, {"Flag5", F_SHORT, 2}, {"Flag6", F_SHORT, 2},
    {"FileName1", F_STRING, 9}, {"FileName2", F_STRING, 9}, {"FileName3", F_STRING, 9}, {"FileName4", F_STRING, 9},
    {"FileName5", F_STRING, 9}, {"FileName6", F_STRING, 9}, {"TemplateID1", F_LONG, 4}, {"TemplateID2", F_LONG, 4},
    {"TemplateID3", F_LONG, 4}, {"TemplateID4", F_LONG, 4}, {"TemplateID5", F_LONG, 4}, {"TemplateID6", F_LONG, 4},
};
// The string of 21 bytes comes first, so the longs behind it start at byte 21; 21 + 4 * 4 = 37.
// Serves type 26 up to revision 11.
const CatalogueField k_FaxSessInfo[] = {
    {"FaxMachineID", F_STRING, 21}, {"Resolution", F_LONG, 4}, {"T1Timeout", F_LONG, 4}, {"WhichTone", F_LONG, 4},
    {"CEDToneDelay", F_LONG, 4},
};
// From revision 12: PgTrXErrHdlg at the end, 37 + 4 = 41 bytes.
const CatalogueField k_FaxSessInfo2[] = {
    {"FaxMachineID", F_STRING, 21}, {"Resolution", F_LONG, 4}, {"T1Timeout", F_LONG, 4}, {"WhichTone", F_LONG, 4},
    {"CEDToneDelay", F_LONG, 4}, {"PgTrXErrHdlg", F_LONG, 4},
};
// Three results stored by kind, three values at a time: the parts of result 1 are type1 at byte 0,
// wordID1 at 6 and digits1 at 18. The total is 6 + 12 + 192 + 12 + 6 = 228.
const CatalogueField k_SRResult[] = {
    {"type1", F_SHORT, 2}, {"type2", F_SHORT, 2}, {"type3", F_SHORT, 2}, {"wordID1", F_LONG, 4},
    {"wordID2", F_LONG, 4}, {"wordID3", F_LONG, 4}, {"digits1", F_STRING, 64}, {"digits2", F_STRING, 64},
    {"digits3", F_STRING, 64}, {"confidenceScore1", F_LONG, 4}, {"confidenceScore2", F_LONG, 4},
    {"confidenceScore3", F_LONG, 4}, {"confidence1", F_SHORT, 2}, {"confidence2", F_SHORT, 2},
    {"confidence3", F_SHORT, 2},
};
// The lengths 61 for a DN and 257 for Mailbox are those of k_CallType3 and k_AddrType5, but
// nothing ties them together: each is a number of its own.
const CatalogueField k_AlarmType[] = {
    {"EventNum", F_LONG, 4}, {"Severity", F_LONG, 4}, {"CallingDN", F_STRING, 61}, {"CalledDN", F_STRING, 61},
    {"Mailbox", F_STRING, 257}, {"DNTransferredTo", F_STRING, 61},
};
// Two longs and eight strings of 101: 8 + 808 = 816 bytes.
const CatalogueField k_PathType[] = {
    {"CurrentVersion", F_LONG, 4}, {"NewVersion", F_LONG, 4}, {"CurrentEDFile", F_STRING, 101},
    {"CurrentRUNFile", F_STRING, 101}, {"CurrentRLLFile", F_STRING, 101}, {"CurrenMISAFile", F_STRING, 101},
    {"NewEDFile", F_STRING, 101}, {"NewRUNFile", F_STRING, 101}, {"NewRLLFile", F_STRING, 101},
    {"NewMISAFile", F_STRING, 101},
};
// From here to k_FILEHNDL come single values wrapped as records of one field. This one is the
// smallest layout, a single byte.
const CatalogueField k_Char[] = {
    {"Char", F_UCHAR, 1},
};
const CatalogueField k_SHORT[] = {
    {"Short", F_SHORT, 2},
};
// Its row fills both type slots, so types 3 and 21 share this layout.
const CatalogueField k_LONG[] = {
    {"Long", F_LONG, 4},
};
// The only use of F_FLOAT in the tables, and so the only way into that case of the constructor.
const CatalogueField k_FLOAT[] = {
    {"Float", F_FLOAT, 4},
};
const CatalogueField k_DOUBLE[] = {
    {"Double", F_DOUBLE, 8},
};
// The string has a fixed 256 bytes in the record, whatever the length of its text.
const CatalogueField k_STRING[] = {
    {"String", F_STRING, 256},
};
// Held as a short of 2 bytes, not as a C++ bool, which commonly takes 1.
const CatalogueField k_BOOLEAN[] = {
    {"Boolean", F_SHORT, 2},
};
// Types 19 and 20 both name their field DATETIME, so the name cannot tell the forms apart; the
// type number does. This is the 4-byte form.
const CatalogueField k_DATETIME1[] = {
    {"DATETIME", F_LONG, 4},
};
// The 15-byte string form of DATETIME, for type 20.
const CatalogueField k_DATETIME2[] = {
    {"DATETIME", F_STRING, 15},
};
const CatalogueField k_FILEHNDL[] = {
    {"Circular", F_STRING, 12},
};
// Shared by types 41 and 43 through the two type slots of its row.
const CatalogueField k_PageType[] = {
    {"TablePtr", F_SHORT, 2}, {"Type", F_SHORT, 2},
};

// A row holds the class name, two type slots with -1 for an empty one, the first and last
// revision, the fields, their count and the size in bytes. The count has to match the array, since
// the constructor loops by it, and the size is the plain sum of the field lengths. For a type with
// several rows the ranges from 1 to 15 meet without gap or overlap, as 1 to 6 and 7 to 15 for type
// 9. To change a layout from some revision on, end the old range just before it and add a row.
const CatalogueLayout s_layouts[] = {
    {"Qvvls_Menu", {12, -1}, 1, 15, k_Menu, 11, 24},
    {"Qvvls_MenuSType", {24, -1}, 1, 15, k_MenuSType, 7, 18},
    {"Qvvls_MNUPARM", {25, -1}, 1, 15, k_MNUPARM, 1, 4},
    {"Qvvls_MNUKPARM", {23, -1}, 1, 15, k_MNUKPARM, 1, 2},
    {"Qvvls_VREntryParms", {51, -1}, 1, 15, k_VREntryParms, 6, 14},
    {"Qvvls_ENTPARM", {11, -1}, 1, 15, k_ENTPARM, 1, 4},
    {"Qvvls_ENTKPARM", {9, -1}, 1, 6, k_ENTKPARM, 10, 34},
    {"Qvvls_ENTKPARM2", {9, -1}, 7, 15, k_ENTKPARM2, 11, 38},
    {"Qvvls_ENTSPARM", {10, -1}, 1, 15, k_ENTSPARM, 6, 16},
    {"Qvvls_EntryType", {14, -1}, 1, 15, k_EntryType, 24, 139},
    {"Qvvls_PMsgType", {13, -1}, 1, 15, k_PMsgType, 5, 12},
    {"Qvvls_RecordType", {15, -1}, 1, 15, k_RecordType, 11, 36},
    {"Qvvls_RecordEditType", {47, -1}, 1, 15, k_RecordEditType, 47, 146},
    {"Qvvls_RecordVoiceType", {50, -1}, 1, 15, k_RecordVoiceType, 14, 40},
    {"Qvvls_MultiMailType", {16, -1}, 1, 15, k_MultiMailType, 15, 50},
    {"Qvvls_FileType", {36, -1}, 1, 15, k_FileType, 8, 28},
    {"Qvvls_MailType", {37, -1}, 1, 15, k_MailType, 8, 28},
    {"Qvvls_PlayType", {42, -1}, 1, 15, k_PlayType, 5, 18},
    {"Qvvls_PlayKType", {57, -1}, 1, 4, k_PlayKType, 9, 34},
    {"Qvvls_PlayKType2", {57, -1}, 5, 15, k_PlayKType2, 15, 58},
    {"Qvvls_PlaySType", {58, -1}, 1, 15, k_PlaySType, 10, 24},
    {"Qvvls_ToneType", {54, -1}, 1, 15, k_ToneType, 5, 18},
    {"Qvvls_ProgRec", {17, -1}, 1, 15, k_ProgRec, 13, 360},
    {"Qvvls_ApStatsType", {18, -1}, 1, 15, k_ApStatsType, 8, 26},
    {"Qvvls_SQLInfoType", {40, -1}, 1, 15, k_SQLInfoType, 7, 342},
    {"Qvvls_MsgStType", {60, -1}, 0, 0, k_MsgStType, 16, 121},
    {"Qvvls_MsgStType2", {60, -1}, 1, 3, k_MsgStType2, 25, 220},
    {"Qvvls_MsgStType3", {60, -1}, 4, 5, k_MsgStType3, 26, 162},
    {"Qvvls_MsgStType4", {60, -1}, 6, 8, k_MsgStType4, 31, 278},
    {"Qvvls_MsgStType5", {60, -1}, 9, 10, k_MsgStType5, 32, 280},
    {"Qvvls_MsgStType6", {60, -1}, 11, 11, k_MsgStType6, 33, 284},
    {"Qvvls_MsgStType7", {60, -1}, 12, 12, k_MsgStType7, 35, 329},
    {"Qvvls_MsgStType8", {60, -1}, 13, 13, k_MsgStType8, 40, 341},
    {"Qvvls_MsgStType9", {60, -1}, 14, 15, k_MsgStType9, 42, 699},
    {"Qvvls_MsgBdyType", {59, -1}, 1, 1, k_MsgBdyType, 3, 6},
    {"Qvvls_MsgBdyType2", {59, -1}, 2, 5, k_MsgBdyType2, 3, 8},
    {"Qvvls_MsgBdyType3", {59, -1}, 6, 11, k_MsgBdyType3, 5, 14},
    {"Qvvls_MsgBdyType4", {59, -1}, 12, 12, k_MsgBdyType4, 6, 18},
    {"Qvvls_MsgBdyType5", {59, -1}, 13, 15, k_MsgBdyType5, 7, 22},
    {"Qvvls_HeaderType", {28, -1}, 1, 13, k_HeaderType, 10, 197},
    {"Qvvls_HeaderType2", {28, -1}, 14, 15, k_HeaderType2, 10, 549},
    {"Qvvls_MBoxType", {61, -1}, 0, 0, k_MBoxType, 5, 39},
    {"Qvvls_MBoxType2", {61, -1}, 1, 3, k_MBoxType2, 13, 55},
    {"Qvvls_MBoxType3", {61, -1}, 4, 12, k_MBoxType3, 14, 291},
    {"Qvvls_MBoxType4", {61, -1}, 13, 15, k_MBoxType4, 15, 293},
    {"Qvvls_MB2Type", {45, -1}, 1, 15, k_MB2Type, 19, 451},
    {"Qvvls_MBBIG", {-1, -1}, 0, 0, k_MBBIG, 48, 472},
    {"Qvvls_Mail2Type", {44, -1}, 1, 15, k_Mail2Type, 19, 231},
    {"Qvvls_MAIL", {8, -1}, 1, 15, k_MAIL, 11, 164},
    {"Qvvls_DL", {29, -1}, 1, 15, k_DL, 3, 36},
    {"Qvvls_AddrType", {55, -1}, 1, 1, k_AddrType, 10, 386},
    {"Qvvls_AddrType2", {55, -1}, 2, 5, k_AddrType2, 13, 451},
    {"Qvvls_AddrType3", {55, -1}, 6, 7, k_AddrType3, 14, 865},
    {"Qvvls_AddrType4", {55, -1}, 8, 14, k_AddrType4, 15, 1515},
    {"Qvvls_AddrType5", {55, -1}, 15, 15, k_AddrType5, 16, 1519},
    {"Qvvls_ADDRFTYPE", {56, -1}, 1, 1, k_ADDRFTYPE, 1, 4},
    {"Qvvls_ADDRFTYPE2", {56, -1}, 2, 5, k_ADDRFTYPE2, 10, 20},
    {"Qvvls_ADDRFTYPE3", {56, -1}, 6, 12, k_ADDRFTYPE3, 11, 22},
    {"Qvvls_ADDRFTYPE4", {56, -1}, 13, 13, k_ADDRFTYPE4, 14, 28},
    {"Qvvls_ADDRFTYPE5", {56, -1}, 14, 15, k_ADDRFTYPE5, 15, 30},
    {"Qvvls_CallType", {62, -1}, 0, 0, k_CallType, 7, 524},
    {"Qvvls_CallType2", {62, -1}, 1, 9, k_CallType2, 8, 396},
    {"Qvvls_CallType3", {62, -1}, 10, 15, k_CallType3, 9, 400},
    {"Qvvls_DelayType", {48, -1}, 1, 3, k_DelayType, 24, 360},
    {"Qvvls_DelayType2", {48, -1}, 4, 15, k_DelayType2, 42, 450},
    {"Qvvls_DelErrorType", {49, -1}, 1, 3, k_DelErrorType, 18, 336},
    {"Qvvls_DelErrorType2", {49, -1}, 4, 15, k_DelErrorType2, 36, 426},
    {"Qvvls_FaxSessInfo", {26, -1}, 1, 11, k_FaxSessInfo, 5, 37},
    {"Qvvls_FaxSessInfo2", {26, -1}, 12, 15, k_FaxSessInfo2, 6, 41},
    {"Qvvls_SRResult", {27, -1}, 1, 15, k_SRResult, 15, 228},
    {"Qvvls_AlarmType", {63, -1}, 1, 15, k_AlarmType, 6, 448},
    {"Qvvls_PathType", {39, -1}, 1, 15, k_PathType, 10, 816},
    {"Qvvls_Char", {1, -1}, 1, 15, k_Char, 1, 1},
    {"Qvvls_SHORT", {2, -1}, 1, 15, k_SHORT, 1, 2},
    {"Qvvls_LONG", {3, 21}, 1, 15, k_LONG, 1, 4},
    {"Qvvls_FLOAT", {4, -1}, 1, 15, k_FLOAT, 1, 4},
    {"Qvvls_DOUBLE", {5, -1}, 1, 15, k_DOUBLE, 1, 8},
    {"Qvvls_STRING", {6, -1}, 1, 15, k_STRING, 1, 256},
    {"Qvvls_BOOLEAN", {53, -1}, 1, 15, k_BOOLEAN, 1, 2},
    {"Qvvls_DATETIME1", {19, -1}, 1, 15, k_DATETIME1, 1, 4},
    {"Qvvls_DATETIME2", {20, -1}, 1, 15, k_DATETIME2, 1, 15},
    {"Qvvls_FILEHNDL", {22, -1}, 1, 15, k_FILEHNDL, 1, 12},
    {"Qvvls_PageType", {41, 43}, 1, 15, k_PageType, 2, 4},
};

}  // namespace

// Keeps a pointer to the layout and does not copy it, so the layout must outlive the variable; the
// rows of s_layouts do, being static.
Qvvls_Variable::Qvvls_Variable(const CatalogueLayout& layout) : m_pLayout(&layout)
{
    // Fields are added in the order of the layout, which makes the position of a field in the
    // variable the same as its index in the array.
    for (int i = 0; i < layout.count; ++i) {
        const CatalogueField& f = layout.fields[i];
        // The length from the table goes only to strings; the other classes are built from the
        // name alone, so their lengths in the table must agree with the width of the field class.
        switch (f.cls) {
        case F_UCHAR: AddField(std::make_unique<UCHAR_Field>(f.name)); break;
        case F_SHORT: AddField(std::make_unique<SHORT_Field>(f.name)); break;
        case F_LONG: AddField(std::make_unique<LONG_Field>(f.name)); break;
        case F_FLOAT: AddField(std::make_unique<FLOAT_Field>(f.name)); break;
        case F_DOUBLE: AddField(std::make_unique<DOUBLE_Field>(f.name)); break;
        // F_STRING has no case of its own and lands here, as would a class added to the list
        // without a case above.
        default: AddField(std::make_unique<STRING_Field>(f.name, f.length)); break;
        }
    }
}

// Delegates first, so the fields exist before the buffer is read into them. As the object counts
// as built once the delegate returns, its destructor runs if the read throws.
Qvvls_Variable::Qvvls_Variable(const CatalogueLayout& layout, const void* flat) : Qvvls_Variable(layout)
{
    // Only a pointer is passed, without a length, so the caller must supply data in the form of
    // this very layout, chosen for the right type and revision.
    FromBuffer(flat);
}

Qvvls_Variable::~Qvvls_Variable() = default;

int CatalogueLayoutCount()
{
    // The array takes its bound from its initialiser, so a row added to the table is counted
    // without a change here.
    return static_cast<int>(sizeof s_layouts / sizeof s_layouts[0]);
}

// The index must lie between 0 and CatalogueLayoutCount() - 1. With the 83 rows of the table that
// is 0 to 82, in table order. This also reaches the rows that the search by type passes over.
const CatalogueLayout& CatalogueLayoutAt(int index)
{
    return s_layouts[index];
}

namespace {
// Declared ahead because FindCatalogueLayout uses it before its body appears; both unnamed
// namespaces of this source are the same one, so this is the function defined below.
const CatalogueLayout* FindCatalogueLayoutIn(int type, int revision);
}  // namespace

// Returns the layout for a type at a revision, or null when no row fits, for instance type 7 at
// any revision. Two ways lead to the same answer: a ready index for the newest revision, and a
// scan of the table for the others.
const CatalogueLayout* FindCatalogueLayout(int type, int revision)
{
    // -1 marks a row's unused type slot; it is no type of its own.
    if (type < 0)
        return nullptr;
    // The newest layouts of the first type numbers, by number: every value a
    // save writes asks for one.
    enum { INDEXED_TYPES = 64 };
    // Built once, on the first call that gets this far; C++ makes other threads wait until such a
    // static is ready. The highest type in the table is 63, so 64 entries cover them all. A type
    // of 64 or more would still be found by the scan, only more slowly.
    static const std::array<const CatalogueLayout*, INDEXED_TYPES> s_newest = [] {
        // The braces set the entries to null before the loop fills them.
        std::array<const CatalogueLayout*, INDEXED_TYPES> newest{};
        // Calls the scan and not FindCatalogueLayout, which would enter the initialisation of this
        // same static again, and that is undefined behaviour. Types without a row, such as 0,
        // store null, so the index gives the same answer as the scan.
        for (int t = 0; t < INDEXED_TYPES; ++t)
            newest[static_cast<size_t>(t)] = FindCatalogueLayoutIn(t, NEWEST_LAYOUT_REVISION);
        return newest;
    }();
    // Both conditions are needed: the index knows one revision only, and a type past its end would
    // read outside the array. Negative types have been turned away above.
    if (revision == NEWEST_LAYOUT_REVISION && type < INDEXED_TYPES)
        return s_newest[static_cast<size_t>(type)];
    // Older revisions come here. Type 60 at revision 5 skips the rows for 0 to 0 and 1 to 3 and
    // stops at the one for 4 to 5, Qvvls_MsgStType3.
    return FindCatalogueLayoutIn(type, revision);
}

namespace {

// The first layout of the list that serves the type at the revision.
const CatalogueLayout* FindCatalogueLayoutIn(int type, int revision)
{
    // Table order decides if two rows should ever fit, so a new row whose range overlaps an
    // earlier one of the same type would stay hidden behind it.
    for (const CatalogueLayout& layout : s_layouts) {
        // Either slot may match: type 21 finds Qvvls_LONG through its second one. The test of
        // revFrom against 0 keeps out the rows with the range 0 to 0, which revision 0 would
        // otherwise match; type 60 at revision 0 thus gives null. A type of -1 would match empty
        // slots, which is why the caller filters it first.
        if ((layout.types[0] == type || layout.types[1] == type) && revision >= layout.revFrom &&
            revision <= layout.revTo && layout.revFrom != 0)
            return &layout;
    }
    // Reached for an unknown type and for a revision outside the ranges, such as 0 or 16; callers
    // have to test for null.
    return nullptr;
}

}  // namespace

// Looks at the name alone and ignores types and revisions, so it also finds layouts that the
// search by type leaves out, such as Qvvls_MBBIG.
const CatalogueLayout* FindCatalogueLayoutByName(const char* className)
{
    // strcmp must not be given a null pointer, so a missing name is answered as an unknown one.
    if (className == nullptr)
        return nullptr;
    for (const CatalogueLayout& layout : s_layouts) {
        // The match is exact, including case: Qvvls_LONG is found and Qvvls_Long is not. The names
        // in the table are all different, so the order of rows does not matter here.
        if (std::strcmp(layout.className, className) == 0)
            return &layout;
    }
    return nullptr;
}

namespace {

// Value lines have no end line of their own: this one never comes.
const char NO_END_LINE[] = "NoMatch";

}  // namespace

// Writes through the record itself, with no stream passed in, and hands back the record's own
// result unchanged. The delimiters come from the same section as in ReadStructValueLine, so that
// what is written here can be split again there.
int WriteStructValueLine(AbstrRecord* pRecord)
{
    delimiter d = GetDelimiter(SECTION_CATALOGUE_VALUE);
    return pRecord->WriteTextDelimited(d.prefix, d.separator, d.suffix);
}

int ReadStructValueLine(AbstrRecord* pRecord)
{
    delimiter d = GetDelimiter(SECTION_CATALOGUE_VALUE);
    return pRecord->ReadTextDelimited(d.prefix, d.separator, d.suffix, NO_END_LINE);
}

// The same line as the overload without a stream, but written to the stream the caller passes. A
// change to the format has to go into both, and into FormatStructValueLine.
int WriteStructValueLine(RecordStream& stream, AbstrRecord* pRecord)
{
    delimiter d = GetDelimiter(SECTION_CATALOGUE_VALUE);
    return pRecord->WriteTextDelimited(stream, d.prefix, d.separator, d.suffix);
}

// Reads from the stream the caller passes; delimiters and end line are those of the other
// overload, so either can read what either writer wrote.
int ReadStructValueLine(RecordStream& stream, AbstrRecord* pRecord)
{
    delimiter d = GetDelimiter(SECTION_CATALOGUE_VALUE);
    return pRecord->ReadTextDelimited(stream, d.prefix, d.separator, d.suffix, NO_END_LINE);
}

// Builds the line in a string and involves no stream. It returns nothing, so unlike the writers it
// gives the caller no result to test.
void FormatStructValueLine(const AbstrRecord* pRecord, std::string& line)
{
    delimiter d = GetDelimiter(SECTION_CATALOGUE_VALUE);
    pRecord->FormatTextDelimited(line, d.prefix, d.separator, d.suffix);
}

// The counterpart of FormatStructValueLine. The line is taken by a reference that is not const, so
// callers should not count on its text being the same afterwards.
int ParseStructValueLine(AbstrRecord* pRecord, std::string& line)
{
    delimiter d = GetDelimiter(SECTION_CATALOGUE_VALUE);
    return pRecord->ParseTextDelimited(line, d.prefix, d.separator, d.suffix, NO_END_LINE);
}
