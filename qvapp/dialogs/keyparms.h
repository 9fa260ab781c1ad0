// The editors of the voice parameter records that hold key masks: keyboard
// digit entry, key play and record voice. Each shows its masks as texts,
// edits one at a time in the key map, and writes the record on OK only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <qvedit/verifyfield.h>

#include "dialogs/keymask.h"

struct Symbol;
struct SetupRow;

#pragma pack(push, 1)
// Keyboard digit entry parameters (data type 9).
struct EntryKParmRecord {
    int32_t IgnoreKeys;  // complement
    int32_t AcceptKeys;
    int32_t TermKeys;
    int32_t TermAndSave;
    int32_t AbortKeys;
    int32_t DecimalKeys;
    int32_t FirstToAbort;
    int16_t ClrTypeAhead;
    int16_t VerifyOnEach;
    int16_t AssumeSilenc;
    int32_t TermAndAppnd;
};

// Key play parameters (data type 57).
struct PlayKParmRecord {
    int32_t KeyIgnore;   // complement
    int32_t KeySkipTop;  // kept as it is: no part of the masks
    int32_t KeySkipForwL;
    int32_t KeySkipBackL;
    int32_t EnableSemiInt;
    int32_t SemiIntTimeout;
    int32_t TermPlayBack;
    int32_t TermAndSave;
    int16_t ClearTypeAhead;
    int32_t KeySpeedUp;
    int32_t KeySpeedDown;
    int32_t KeyVolumeUp;
    int32_t KeyVolumeDown;
    int32_t KeyPause;
    int32_t KeyResume;
};

// Record voice parameters (data type 50).
struct RecordVoiceParmsRecord {
    int32_t IgnoreKeys;  // complement
    int32_t TerminateKeys;
    int32_t TermAndSaveKey;
    int16_t ClearTypeAhead;
    int16_t AllowIntPrompt;
    int16_t RecordPosition;  // 0, 1 or 2
    int16_t PlayTone;
    int16_t PlayWarnTone;
    int32_t WarnToneLength;
    int16_t TermOnSilence;
    int32_t TrmSilenceTimeout;
    int16_t DscrdShortRec;
    int32_t MinRecLength;
    int16_t IgnoreFErrors;
};
#pragma pack(pop)
static_assert(sizeof(EntryKParmRecord) == 38, "keyboard entry parameters are 38 bytes");
static_assert(offsetof(EntryKParmRecord, ClrTypeAhead) == 28, "keyboard entry: ClrTypeAhead at 28");
static_assert(offsetof(EntryKParmRecord, TermAndAppnd) == 34, "keyboard entry: TermAndAppnd at 34");
static_assert(sizeof(PlayKParmRecord) == 58, "key play parameters are 58 bytes");
static_assert(offsetof(PlayKParmRecord, ClearTypeAhead) == 32, "key play: ClearTypeAhead at 32");
static_assert(offsetof(PlayKParmRecord, KeySpeedUp) == 34, "key play: KeySpeedUp at 34");
static_assert(offsetof(PlayKParmRecord, KeyResume) == 54, "key play: KeyResume at 54");
static_assert(sizeof(RecordVoiceParmsRecord) == 40, "record voice parameters are 40 bytes");
static_assert(offsetof(RecordVoiceParmsRecord, WarnToneLength) == 22, "record voice: WarnToneLength at 22");
static_assert(offsetof(RecordVoiceParmsRecord, MinRecLength) == 34, "record voice: MinRecLength at 34");
static_assert(offsetof(RecordVoiceParmsRecord, IgnoreFErrors) == 38, "record voice: IgnoreFErrors at 38");

// A key editor over a record whose masks lie at the given offsets
// (complement first), with its numeric rows.
class TKeyParmForm : public TKeyMaskForm {
public:
    TKeyParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, const int* textIds,
                 const int* maskOffsets, int editableCount, bool readOnly = false);

protected:
    // On OK: the rows checked, then written with the masks and what the
    // editor writes besides (StoreFlags). A read-only record is not written.
    bool CanClose() override;
    virtual void StoreFlags() {}

    void LoadMasks();
    void StoreMasks();
    // A numeric row over an edit of the template, 0..2147483647; false (the
    // user told) when its objects could not be made.
    bool AddRow(const char* name, int editId, int offset);
    VerifyField* Rows() { return m_rows.data(); }
    bool HasRows() const { return m_rows.size() > 1; }
    // Validates the rows: false (the user told, the focus on the row) when
    // one is refused.
    bool RowsPass();
    void Check(int id, bool on);
    bool Checked(int id) const;
    void Enable(int id, bool on);

    const bool m_bReadOnly;

private:
    const int* m_offsets;
    std::vector<VerifyField> m_rows;
};

// Keyboard digit entry parameters: seven masks and three flags.
class TEntryKParm : public TKeyParmForm {
public:
    TEntryKParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void SetupWindow() override;
    bool CanClose() override;
};

// Key play parameters: ten masks, two flags and the semi-interruptible
// timeout, which is checked before anything is written.
class TPlayKParm : public TKeyParmForm {
public:
    TPlayKParm(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void SetupWindow() override;
    void StoreFlags() override;

private:
    void SemiIntClicked();

    DECLARE_RESPONSE_TABLE(TPlayKParm);
};

// Record voice parameters: two masks, seven flags, three numbers that their
// flags switch on, and the record position.
class TRecordSmall : public TKeyParmForm {
public:
    TRecordSmall(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
    void StoreFlags() override;

private:
    void Flip(int index);
    void WarnToneClicked() { Flip(0); }
    void SilenceClicked() { Flip(1); }
    void DiscardClicked() { Flip(2); }

    bool m_on[3] = {};

    DECLARE_RESPONSE_TABLE(TRecordSmall);
};

// The picker's Setup of a key record; 0 when the row names another editor.
int RunKeyParmEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name);
