// The editors of the built-in parameter records: a record's numbers as entry
// fields and its flags as check boxes, over a private copy of a field table,
// written back on Done only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialogs/genform.h"

#pragma pack(push, 1)
// The menu parameters as the run-time language stores them.
struct MenuParmsRecord {
    int16_t IntroPause;
    int16_t NumNoAnswers;
    int16_t NumWrongAnswers;
    int32_t TimeBetween;
    int16_t WrongAnsResetsNoAns;
    int16_t IgnoreMainFileError;
    int16_t InterruptErrorMsgs;
    int16_t InterruptMainMsg;
    int16_t OnlyOne;
    int16_t TossTypeAhead;
    int16_t NoRepPrompt;
};
#pragma pack(pop)
static_assert(sizeof(MenuParmsRecord) == 24, "menu parameters are 24 bytes");
static_assert(offsetof(MenuParmsRecord, TimeBetween) == 6, "menu parameters: TimeBetween at 6");
static_assert(offsetof(MenuParmsRecord, NoRepPrompt) == 22, "menu parameters: NoRepPrompt at 22");

// The tone entry parameters.
#pragma pack(push, 1)
struct ToneParmsRecord {
    int16_t TossTypeAhead;
    uint32_t AcceptMask;
    uint32_t IgnoreMask;
    uint32_t TermMask;
    uint32_t TermKeepMask;
};
#pragma pack(pop)
static_assert(sizeof(ToneParmsRecord) == 18, "tone parameters are 18 bytes");
static_assert(offsetof(ToneParmsRecord, TermKeepMask) == 14, "tone parameters: TermKeepMask at 14");


// The file and mail playing parameters (one layout for both).
#pragma pack(push, 1)
struct FileParmsRecord {
    int16_t IntroPause;
    uint32_t TopMask;
    uint32_t FwdMask;
    uint32_t BkwdMask;
    int32_t SkipFwdBytes;
    int32_t SkipBkwdBytes;
    int16_t TossTypeAhead;
    uint32_t Mask;
};
#pragma pack(pop)
static_assert(sizeof(FileParmsRecord) == 28, "file parameters are 28 bytes");
static_assert(offsetof(FileParmsRecord, TossTypeAhead) == 22, "file parameters: TossTypeAhead at 22");
static_assert(offsetof(FileParmsRecord, Mask) == 24, "file parameters: Mask at 24");

// The multiple message playing parameters.
#pragma pack(push, 1)
struct MultiMailParmsRecord {
    int16_t IntroPause;
    int16_t TossTypeAhead;
    uint32_t Masks[10];  // Again, AgainIntro, Next, Prev, Delete, DeleteNext, Exit, Pickup, User1, User2
    int16_t PlayMail;
    int16_t PlayNumber;
    int16_t Circular;
};
#pragma pack(pop)
static_assert(sizeof(MultiMailParmsRecord) == 50, "multiple message parameters are 50 bytes");
static_assert(offsetof(MultiMailParmsRecord, PlayMail) == 44, "multiple message parameters: PlayMail at 44");

// The recording parameters.
#pragma pack(push, 1)
struct RecordParmsRecord {
    int16_t IntroPause;
    int16_t TossTypeAhead;
    uint32_t TermMask;
    int16_t ToneBefRecs;
    int32_t RecordKeepBytes;
    uint32_t Accept;
    uint32_t Listen;
    uint32_t ReRecord;
    uint32_t Append;
    uint32_t Abort;
    int16_t NumTimesPlayMenu;
};
#pragma pack(pop)
static_assert(sizeof(RecordParmsRecord) == 36, "recording parameters are 36 bytes");
static_assert(offsetof(RecordParmsRecord, Accept) == 14, "recording parameters: Accept at 14");
static_assert(offsetof(RecordParmsRecord, NumTimesPlayMenu) == 34, "recording parameters: NumTimesPlayMenu at 34");

// The digit entry parameters.
#pragma pack(push, 1)
struct EntryParmsRecord {
    int16_t IntroPause;
    uint32_t DigitsTermMask;
    uint32_t DigitsToAbort;
    uint32_t DigitsToIgnore;
    int16_t NumNoAnswers;
    int16_t NumWrongAnswers;
    int32_t TimeBetween;
    int16_t WrongAnsResetsNoAns;
    int16_t IgnoreMainFileError;
    int16_t InterruptErrorMsgs;
    int16_t InterruptMainMsg;
    int16_t OnlyOne;
    int16_t TossTypeAhead;
    int16_t LookupOnTimeOut;
    uint32_t DigitsToAbort1st;
    int16_t VerKeyPress;
    int16_t NoRepPrompt;
    uint32_t DigitsToDec;
    int16_t Res1;
    int16_t Res2;
    uint32_t DigitsTermKeepMask;
    int16_t TextDisplay;
    char CharDisplay[16];
    char MessagePrefix[65];
};
#pragma pack(pop)
static_assert(sizeof(EntryParmsRecord) == 139, "entry parameters are 139 bytes");
static_assert(offsetof(EntryParmsRecord, NumNoAnswers) == 14, "entry parameters: NumNoAnswers at 14");
static_assert(offsetof(EntryParmsRecord, DigitsToAbort1st) == 36, "entry parameters: DigitsToAbort1st at 36");
static_assert(offsetof(EntryParmsRecord, DigitsTermKeepMask) == 52, "entry parameters: DigitsTermKeepMask at 52");
static_assert(offsetof(EntryParmsRecord, CharDisplay) == 58, "entry parameters: CharDisplay at 58");
static_assert(offsetof(EntryParmsRecord, MessagePrefix) == 74, "entry parameters: MessagePrefix at 74");

// The play keys of a record-edit record as its key dialog edits them.
#pragma pack(push, 1)
struct PlayKeyBlock {
    uint32_t Masks[7];  // IgnoreRec, Top, Fwd1, Bkwd1, Fwd2, Bkwd2, Term
    int32_t SkipFwd1;
    int32_t SkipBkwd1;
    int16_t SkipType1;
    int32_t SkipFwd2;
    int32_t SkipBkwd2;
    int16_t SkipType2;
};
#pragma pack(pop)
static_assert(sizeof(PlayKeyBlock) == 48, "the play-key block is 48 bytes");
static_assert(offsetof(PlayKeyBlock, SkipType1) == 36, "play keys: SkipType1 at 36");
static_assert(offsetof(PlayKeyBlock, SkipType2) == 46, "play keys: SkipType2 at 46");

// The record-edit parameters.
#pragma pack(push, 1)
struct RecordEditParmsRecord {
    int16_t OnlyOne;
    int16_t IntroPause;
    uint32_t MaskTop, MaskFwd1, MaskBkwd1, MaskFwd2, MaskBkwd2, MaskTerm, MaskIgnoreRec;
    uint32_t MenuMasks[6];  // Listen, Accept, ReRecord, Append, Abort, IgnoreMenu
    uint32_t TermMask;
    int32_t SkipFwd1;
    int32_t SkipBkwd1;
    int16_t SkipType1;
    int32_t SkipFwd2;
    int32_t SkipBkwd2;
    int16_t SkipType2;
    int16_t ToneBefRec;
    int16_t TossTypeAhead;
    int16_t UseAGC;
    int16_t TermOnSilence;
    int32_t TermSilenceTime;
    int16_t SupSilence;
    int32_t SupSilenceTime;
    int16_t WaitSound;
    int32_t WaitSoundTime;
    int16_t IgnoreFileErrors;
    int16_t MaxPlayMenu;
    int16_t MaxNoAnswer;
    int16_t MaxWrongAnswer;
    int32_t TimeBetween;
    int16_t WrongAnsResetsNoAns;
    int16_t InterruptPrompts;
    int16_t InterruptErrors;
    int32_t MinRecord;
    int16_t MinRecordType;
    int16_t TalkDownTone;
    uint32_t AcceptMask;
    uint32_t TermKeepMask;
    int16_t WarningTone;
    int32_t WarningToneLagTime;
    int16_t NoRepPrompt;
};
#pragma pack(pop)
static_assert(sizeof(RecordEditParmsRecord) == 146, "record-edit parameters are 146 bytes");
static_assert(offsetof(RecordEditParmsRecord, MenuMasks) == 32, "record-edit parameters: MaskListen at 32");
static_assert(offsetof(RecordEditParmsRecord, TermMask) == 56, "record-edit parameters: TermMask at 56");
static_assert(offsetof(RecordEditParmsRecord, SkipType2) == 78, "record-edit parameters: SkipType2 at 78");
static_assert(offsetof(RecordEditParmsRecord, MaxPlayMenu) == 106, "record-edit parameters: MaxPlayMenu at 106");
static_assert(offsetof(RecordEditParmsRecord, AcceptMask) == 130, "record-edit parameters: AcceptMask at 130");
static_assert(offsetof(RecordEditParmsRecord, NoRepPrompt) == 144, "record-edit parameters: NoRepPrompt at 144");

// Every key terminating, in the record-edit masks.
enum : uint32_t { KEYS_TERMINATE_ALL = 0xFFFFF };

// One row of an editor's table with the control that edits it.
struct ParmFieldRow {
    const char* name;
    int controlId;
    int element;     // 1 check box, 3 entry
    int type;        // entries: 2 smallinteger, 3 integer
    int offset;
    double low, high;
};

// Key masks: the keypad encoding marks every key value with 0x10000; the
// tone encoding has no marker.
enum { KEYPAD_MARKER = 0x10000 };
uint32_t KeyValue(int key, bool tone);

// One role row of a key grid: radio ids firstId + key; the mask's offset in
// the record (-1: the row has none); the order in which the masks are tested
// when the grid is filled (0: the row that takes the keys no mask holds).
struct KeyGridRow {
    int firstId;
    int maskOffset;
    int order;
};
struct KeyGrid {
    const KeyGridRow* rows;
    int rowCount;
    int keys;   // 12 or 16
    bool tone;  // tone encoding instead of the keypad's
};

// A row of one check box per key over one mask: box firstId + key.
struct KeyCheckRow {
    int firstId;
    int maskOffset;
    int keys;
    bool tone;
};

class TParmForm : public TGenericForm {
public:
    // The record is the caller's and is written on Done only; read-only
    // disables Done. The template is looked up in the module first (null:
    // the library's own).
    TParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly,
              const ParmFieldRow* pRows, size_t count, const KeyGrid* pGrid = nullptr,
              const KeyCheckRow* pCheckRow = nullptr, TModule* module = nullptr);
    ~TParmForm() override;

    // Whether every control object was made.
    bool Complete() const { return m_bComplete; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

    // The key grid shown from the record, and its masks as the buttons
    // give them.
    void FillGrid();
    void StoreGrid();
    // What an editor stores besides its table and grid, after them.
    virtual void StoreExtras() {}
    // The table copy: a row for each control made, then the end row.
    VerifyField* Table() { return m_table.data(); }

    void* m_pRecord;
    bool m_bReadOnly;
    const KeyGrid* m_pGrid;
    const KeyCheckRow* m_pCheckRow;

private:
    std::vector<VerifyField> m_table;
    bool m_bComplete = true;
};

// Menu parameters (data type 12).
class TMenuParmForm : public TParmForm {
public:
    TMenuParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);
};

// Tone entry parameters (data type 54); sets its own help context.
class TToneParmForm : public TParmForm {
public:
    TToneParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
};

// File and mail playing parameters (data types 36 and 37). The terminate-on-
// all box stands for the mask value 0x10001.
class TFileParmForm : public TParmForm {
public:
    TFileParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
    void StoreExtras() override;

private:
    void TerminateAllClicked();
    // Every key under "Keys to Terminate File" and the other rows disabled,
    // or those rows enabled again.
    void ShowTerminateAll(bool on, bool moveKeys);

    DECLARE_RESPONSE_TABLE(TFileParmForm);
};

enum : uint32_t { FILE_TERMINATE_ALL = 0x10001 };

// Multiple message playing parameters (data type 16).
class TMulParmForm : public TParmForm {
public:
    TMulParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
    void StoreExtras() override;
};

// Recording parameters (data type 15).
class TRecParmForm : public TParmForm {
public:
    TRecParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);
};

// Digit entry parameters (data type 14). The text display settings are shown
// and never written.
class TEntParmForm : public TParmForm {
public:
    TEntParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
};

// The keys of a record menu over a block of nine masks: six rows, or nine
// when extended. Done clears all nine and builds the rows in use.
class Parm1Form : public TParmForm {
public:
    Parm1Form(TProgram* program, TWindow* parent, const char* name, uint32_t* pMasks, bool extended);

protected:
    void SetupWindow() override;
    void StoreExtras() override;

private:
    int m_nRows;
};

// The keys used while a message plays, with the two skip definitions.
class Parm2Form : public TParmForm {
public:
    Parm2Form(TProgram* program, TWindow* parent, const char* name, PlayKeyBlock* pBlock);

protected:
    void SetupWindow() override;
    void StoreExtras() override;

private:
    void TerminateAllClicked();
    void ShowTerminateAll(bool on, bool moveKeys);

    DECLARE_RESPONSE_TABLE(Parm2Form);
};

// Record-edit parameters (data type 47). Opening changes nothing: the
// terminate-on-all value and the accepted keys are worked out for the grid
// only, and the key dialogs edit copies; Done writes everything.
class TVCRForm : public TParmForm {
public:
    TVCRForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
    void StoreExtras() override;

private:
    bool Checked(int id) const;
    void Enable(int id, bool on);
    void Check(int id, bool on);
    void TermOnSilenceClicked();
    void SupSilenceClicked();
    void WaitSoundClicked();
    void TalkDownClicked();
    void WarningToneClicked();
    void CmMenuKeys();
    void CmPlayKeys();

    uint32_t m_MenuMasks[9] = {};
    PlayKeyBlock m_Play{};

    DECLARE_RESPONSE_TABLE(TVCRForm);
};
