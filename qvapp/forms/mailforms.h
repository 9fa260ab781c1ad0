// The message playback forms: TRMailForm edits a playback-key record (which
// keys ignore, restart, skip or end a message's playback, and how far the
// skips go); TRAMailForm edits the read-mail parameters and reaches the key
// definitions through two key dialogs that change only its working copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/parmforms.h"
#include "forms/fixedform.h"
#include "forms/fixedids.h"

#pragma pack(push, 1)
// The playback-key record.
struct PlaybackKeyRecord {
    int16_t Unused;
    uint32_t Masks[7];  // ignore, top, large fwd, large bkwd, small fwd, small bkwd, terminate
    int16_t LargeUnit;  // 0 bytes, 1 milliseconds
    int32_t LargeFwd;
    int32_t LargeBkwd;
    int16_t SmallUnit;
    int32_t SmallFwd;
    int32_t SmallBkwd;
    int16_t ClearTypeAhead;
    int16_t IgnoreNotFound;
};

// The read-mail parameter record.
struct ReadMailRecord {
    int16_t Unused;
    uint32_t Between[9];  // next, previous, repeat, repeat with introduction, save, delete, continue, exit, ignore
    uint32_t Playing[6];  // top, large fwd, large bkwd, small fwd, small bkwd, terminate
    uint32_t PlayIgnore;
    int16_t LargeUnit;
    int32_t LargeFwd;
    int32_t LargeBkwd;
    int16_t SmallUnit;
    int32_t SmallFwd;
    int32_t SmallBkwd;
    int16_t MaxPlayMenu;
    int16_t MaxNoAnswer;
    int16_t MaxWrongAnswer;
    int32_t WaitTime;
    int16_t Options[5];
};
#pragma pack(pop)
static_assert(sizeof(PlaybackKeyRecord) == 54, "a playback-key record is 54 bytes");
static_assert(offsetof(PlaybackKeyRecord, Masks) == 2, "playback keys: masks at 2");
static_assert(offsetof(PlaybackKeyRecord, LargeUnit) == 30, "playback keys: large unit at 30");
static_assert(offsetof(PlaybackKeyRecord, LargeFwd) == 32, "playback keys: large forward at 32");
static_assert(offsetof(PlaybackKeyRecord, SmallUnit) == 40, "playback keys: small unit at 40");
static_assert(offsetof(PlaybackKeyRecord, SmallBkwd) == 46, "playback keys: small backward at 46");
static_assert(offsetof(PlaybackKeyRecord, ClearTypeAhead) == 50, "playback keys: options at 50");
static_assert(sizeof(ReadMailRecord) == 106, "a read-mail record is 106 bytes");
static_assert(offsetof(ReadMailRecord, Playing) == 38, "read mail: playing masks at 38");
static_assert(offsetof(ReadMailRecord, PlayIgnore) == 62, "read mail: ignore while playing at 62");
static_assert(offsetof(ReadMailRecord, LargeUnit) == 66, "read mail: large unit at 66");
static_assert(offsetof(ReadMailRecord, SmallUnit) == 76, "read mail: small unit at 76");
static_assert(offsetof(ReadMailRecord, MaxPlayMenu) == 86, "read mail: limits at 86");
static_assert(offsetof(ReadMailRecord, WaitTime) == 92, "read mail: wait time at 92");
static_assert(offsetof(ReadMailRecord, Options) == 96, "read mail: options at 96");

enum : uint32_t { ALL_KEYS_MASK = 0xFFFFF };

// The key bit of a grid column: keys 1-9, 0, *, #, A, B, C, D.
uint32_t KeyColumnBit(int column);

class TRMailForm : public TFixedForm {
public:
    enum { GRID_ROWS = 7, KEY_COLUMNS = 16, TERMINATE_ROW = 6 };
    // The record is edited in place, on Done only; read-only disables Done.
    TRMailForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void AllKeysClicked();
    void EnterAllKeys();
    int RadioId(int row, int column) const { return IDC_RMAIL_GRID + 16 * row + column; }

    PlaybackKeyRecord* m_pRecord;
    bool m_bReadOnly;
    bool m_bAllKeys = false;

    DECLARE_RESPONSE_TABLE(TRMailForm);
};

class TRAMailForm : public TFixedForm {
public:
    TRAMailForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void CmMenuKeys();
    void CmPlayKeys();
    // A key dialog over a working copy, run under the caption.
    template <class KeyForm, class... Args>
    void RunKeyDialog(const char* caption, Args... args);

    ReadMailRecord* m_pRecord;
    bool m_bReadOnly;
    uint32_t m_between[9] = {};
    PlayKeyBlock m_play{};

    DECLARE_RESPONSE_TABLE(TRAMailForm);
};
