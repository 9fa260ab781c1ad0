// The editors of the telephony parameter records that hold numbers, flags
// and choices: play settings, the speech recognition settings of digit
// entry, menus and play, the entry and menu flag words, the menu keypad
// switch and the voice-recognition entry parameters. Each edits the
// caller's record in place, on OK only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialogs/parmforms.h"

#pragma pack(push, 1)
// PlayParms (18 bytes).
struct PlayParmsRecord {
    int32_t SkipForward;
    int32_t SkipBackward;
    int32_t SkipForwS;
    int32_t SkipBackS;
    int16_t IgnoreFErrors;
};
// PlaySParm (24 bytes).
struct PlaySParmRecord {
    int32_t ConfidThresh;
    int32_t MinConf;
    int16_t VocabularyID;
    int16_t SubVocabID;
    int16_t DiscreteFlg;
    int16_t CmdToTop;
    int16_t CmdForwardL;
    int16_t CmdBackwardL;
    int16_t CmdForwardS;
    int16_t CmdBackwardS;
};
// EntrySParm (16 bytes) and MenuSParm (18 bytes, with Discrite).
struct SpeechEntryRecord {
    int32_t ConfThreshold;
    int32_t MinConfidence;
    int16_t VocabularyID;
    int16_t SubVocID;
    int16_t EnableCutThrough;
    int16_t BeepBefore;
};
struct MenuSParmRecord {
    SpeechEntryRecord Entry;
    int16_t Discrite;
};
// bVREntryParms (14 bytes).
struct VREntryParmsRecord {
    int16_t NoAnsRepeat;
    int16_t WrongAnsRepeat;
    int32_t TimeToWait;
    int16_t WrongAnsResetsNoAns;
    int16_t IgnoreFileErrors;
    int16_t DontRepeatMainPrompt;
};
#pragma pack(pop)
static_assert(sizeof(PlayParmsRecord) == 18, "play parameters are 18 bytes");
static_assert(offsetof(PlayParmsRecord, IgnoreFErrors) == 16, "play parameters: IgnoreFErrors at 16");
static_assert(sizeof(PlaySParmRecord) == 24, "speech play parameters are 24 bytes");
static_assert(offsetof(PlaySParmRecord, DiscreteFlg) == 12, "speech play parameters: DiscreteFlg at 12");
static_assert(offsetof(PlaySParmRecord, CmdBackwardS) == 22, "speech play parameters: CmdBackwardS at 22");
static_assert(sizeof(SpeechEntryRecord) == 16, "speech entry parameters are 16 bytes");
static_assert(sizeof(MenuSParmRecord) == 18, "speech menu parameters are 18 bytes");
static_assert(offsetof(MenuSParmRecord, Discrite) == 16, "speech menu parameters: Discrite at 16");
static_assert(sizeof(VREntryParmsRecord) == 14, "voice-recognition entry parameters are 14 bytes");
static_assert(offsetof(VREntryParmsRecord, TimeToWait) == 4, "voice-recognition entry parameters: wait at 4");

// Play parameters (data type 42); read-only disables OK.
class TPlayParm : public TParmForm {
public:
    TPlayParm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);
};

// The recognition settings with a continuous/discrete choice kept in the
// word at choiceOffset (-1: none).
class TSpeechParmForm : public TParmForm {
protected:
    TSpeechParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, const ParmFieldRow* pRows,
                    size_t count, int choiceOffset);
    void SetupWindow() override;
    void StoreExtras() override;

private:
    int m_nChoiceOffset;
};

// Speech play parameters (data type 58).
class TPlaySParm : public TSpeechParmForm {
public:
    TPlaySParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);
};

// Speech digit entry parameters (data type 10).
class TEntrySParm : public TSpeechParmForm {
public:
    TEntrySParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);
};

// Speech menu parameters (data type 24).
class TMenuSParm : public TSpeechParmForm {
public:
    TMenuSParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);
};

// The entry and menu flag words (data types 11 and 25): bits 0 to 4 as five
// boxes; OK clears the other bits.
class TOtherParm : public TParmForm {
public:
    TOtherParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void SetupWindow() override;
    void StoreExtras() override;
};

// The menu keypad switch (data type 23): a 4-byte value, 1 when on and 0
// otherwise.
class TMenuKParm : public TParmForm {
public:
    TMenuKParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void SetupWindow() override;
    void StoreExtras() override;
};

// Voice-recognition entry parameters (data type 51). The template is looked
// up in the given module first (null: the library's own).
class TVRecParmForm : public TParmForm {
public:
    TVRecParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly,
                  TModule* module = nullptr);
};

struct Symbol;
struct SetupRow;
// The Setup of a row whose editor is one of these; 0 for other rows, else
// the editor's answer (IDCANCEL when none ran).
int RunSpeechEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name);
