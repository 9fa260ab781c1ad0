// The two editors of parameter records that have no field table: the keys
// that stop the playing of a message (bMessageParms) and the kinds of
// address a filter lets through (AddrFParm). Both write their record on
// Done only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/genform.h"

struct Symbol;

#pragma pack(push, 1)
// The message parameters as the run-time language stores them.
struct MessageParmsRecord {
    int16_t IntroPause;
    int16_t TossTypeAhead;
    int16_t OnlyOne;
    int16_t IgnoreMainFileError;
    uint32_t Mask;  // the keys that stop the message, or one of the values below
};
#pragma pack(pop)
static_assert(sizeof(MessageParmsRecord) == 12, "message parameters are 12 bytes");
static_assert(offsetof(MessageParmsRecord, Mask) == 8, "message parameters: Mask at 8");

// The three masks that are not a choice of keys.
enum : uint32_t {
    MSG_KEYS_ALL = 0x1FFFF,
    MSG_KEYS_NONE = 0,
    MSG_KEYS_ALL_SAVE = 0x10001,  // every key, kept for the type-ahead
};

class TMsgParm : public TBaseDialog {
public:
    // Edits the value of the variable (or the member's scratch symbol); a
    // variable without a value is given a new record here, so that it keeps
    // that record's values even when the editor is cancelled.
    TMsgParm(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol);

    // Whether the editor has a record: false when a new one could not be
    // made (the user has been told).
    bool Complete() const { return m_pRecord != nullptr; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void EnableKeys(bool on);
    void CmAll() { EnableKeys(false); }
    void CmNone() { EnableKeys(false); }
    void CmSelected() { EnableKeys(true); }
    void CmAllSave() { EnableKeys(false); }

    void* m_pRecord = nullptr;

    DECLARE_RESPONSE_TABLE(TMsgParm);
};

enum { ADDRESS_KINDS = 15 };

// The address-type filter: one flag per kind of address, in the record's
// order AllowLocal, AllowAMIS, AllowEntNtwk, AllowDigNtwk, Loopback,
// AllowPhone, AllowLocBroad, AllowCustDist, AllowPersDist, AllowSystem,
// PhoneOnNet, AllowNtwkBroad, AllowUnknown, NWLocatBroad, LocLocatBroad.
class TAdrTypeFilterDialog : public TGenericForm {
public:
    TAdrTypeFilterDialog(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void AllClicked();
    void CmFilterHelp();

    void* m_pRecord;
    int16_t m_Flags[ADDRESS_KINDS];

    DECLARE_RESPONSE_TABLE(TAdrTypeFilterDialog);
};

struct SetupRow;
// The Setup of a row whose editor is one of these two; 0 for other rows,
// else the editor's answer (IDCANCEL when none ran).
int RunMessageEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name);
