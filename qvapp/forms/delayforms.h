// The editors of a delay record (TDelaySequence, data type 48: six prompts,
// each played after its own timeout, and a repeat count) and of an
// error-delay record (TErrDelaySequence, data type 49: the prompts and the
// repeat count). Every field is checked before anything is written: a number
// is one to three decimal digits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/fixedform.h"
#include "forms/fixedids.h"

#pragma pack(push, 1)
struct DelayRecord {
    int32_t Timeout[6];
    int32_t PromptP[6];
    char Prompt[6][50];
    int16_t Repeat[6];
    int16_t Flag[6];
    char FileName[6][9];
    int32_t TemplateID[6];
};
struct ErrDelayRecord {
    int32_t PromptP[6];
    char Prompt[6][50];
    int16_t Repeat[6];
    int16_t Flag[6];
    char FileName[6][9];
    int32_t TemplateID[6];
};
#pragma pack(pop)
static_assert(sizeof(DelayRecord) == 450, "a delay record is 450 bytes");
static_assert(offsetof(DelayRecord, Prompt) == 48, "delay record: Prompt1 at 48");
static_assert(offsetof(DelayRecord, Repeat) == 348, "delay record: Repeat1 at 348");
static_assert(sizeof(ErrDelayRecord) == 426, "an error-delay record is 426 bytes");
static_assert(offsetof(ErrDelayRecord, Prompt) == 24, "error-delay record: Prompt1 at 24");
static_assert(offsetof(ErrDelayRecord, Repeat) == 324, "error-delay record: Repeat1 at 324");

// What the two editors share: the prompt rows, their pick buttons and the
// numbers, read whole before the record is written.
class TDelayForm : public TFixedForm {
public:
    enum { PROMPTS = 6, PROMPT_SIZE = 50 };

protected:
    // prompts: the record's first prompt; numbers: the edits of the numbers.
    TDelayForm(TProgram* program, TWindow* parent, const char* name, const VerifyField* pTemplate,
               char (*prompts)[PROMPT_SIZE], int numbers);

    void SetupWindow() override;
    bool CanClose() override;
    // Shows the numbers of the record.
    virtual void ShowNumbers() = 0;
    // Writes the numbers read, in edit order (607 on).
    virtual void StoreNumbers(const int* values) = 0;
    // The message of the number edit i.
    virtual const char* NumberMessage(int i) const = 0;
    void ShowNumber(int i, int value);

private:
    void PickClicked(UINT id);

    char (*m_prompts)[PROMPT_SIZE];
    int m_numbers;
    TEdit* m_pPrompts[PROMPTS] = {};
    TEdit* m_pNumbers[7] = {};

    DECLARE_RESPONSE_TABLE(TDelayForm);
};

class TDelaySequence : public TDelayForm {
public:
    TDelaySequence(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void ShowNumbers() override;
    void StoreNumbers(const int* values) override;
    const char* NumberMessage(int i) const override;

private:
    DelayRecord* m_pRecord;
};

class TErrDelaySequence : public TDelayForm {
public:
    TErrDelaySequence(TProgram* program, TWindow* parent, const char* name, void* pRecord);

protected:
    void ShowNumbers() override;
    void StoreNumbers(const int* values) override;
    const char* NumberMessage(int i) const override;

private:
    ErrDelayRecord* m_pRecord;
};

// A number of the delay editors: one to three decimal digits. False for
// anything else (empty, a sign, another character, a fourth character).
bool ReadDelayNumber(const char* text, int* pValue);
