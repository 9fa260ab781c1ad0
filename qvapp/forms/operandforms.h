// The assignment, comparison and arithmetic forms: table-driven forms whose
// operand rows narrow one another's accepted types to what agrees with the
// variables already named, as the user edits and after each pick, and which
// fix on OK the type in which a typed constant is stored.
#pragma once

#include <cstdint>

#include "forms/tgenform.h"

class TProgram;
struct PowerBlockDef;

// What the four forms share: the operand rows' filters as the table had them
// when the form was made, and the look-up of what a row names.
class TOperandForm : public TGenForm {
public:
    enum { MAX_OPERANDS = 3 };

    // Accepted-type masks of one row.
    struct TypeSet {
        uint32_t Allowed1;
        uint32_t Allowed2;
    };

    TOperandForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                 const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int operands,
                 TModule* module);

    // The type of what the row's text names (a variable, element or member),
    // or -1 when it names nothing.
    int ResolveRow(int row);
    // The row's filter back as it was when the form was made.
    void RestoreRow(int row);
    void SetRow(int row, const TypeSet& set);

protected:
    // The 16-byte filter of a row, Allowed1 to MinNumber.
    struct SavedFilter {
        uint8_t bytes[16];
    };

    bool HasOperands() const { return m_operands > 0; }
    // The row's edit text, at most size - 1 characters.
    void RowText(int row, char* text, int size);
    // The type of what the row's text names under the row's own filter, or 0.
    int RowTypeUnderItsFilter(int row);

    int m_operands = 0;
    SavedFilter m_saved[MAX_OPERANDS] = {};
};

// Assign and Compare: what the first row names narrows the second, and the
// other way round, each time a row is left or picked for.
class TTwoRowForm : public TOperandForm {
protected:
    TTwoRowForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
                int tableSize, int entryCount, int checkCount, TModule* module);

    virtual void MatchSecondRow() = 0;
    virtual void MatchFirstRow() = 0;
    // A constant in the second row typed as the first row names, then both
    // rows matched to one another.
    void SetupWindow() override;
    // The row's picker, then the other row matched to what was picked.
    void PickAndMatch(int row);
    // On OK: the second row's constant is stored as the type the first row
    // names.
    void TypeSecondRowByFirst();

private:
    void FirstRowLeft() { MatchSecondRow(); }
    void SecondRowLeft() { MatchFirstRow(); }
    void PickFirst() { PickAndMatch(0); }
    void PickSecond() { PickAndMatch(1); }

    DECLARE_RESPONSE_TABLE(TTwoRowForm);
};

class TAssign : public TTwoRowForm {
public:
    TAssign(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
            int tableSize, int entryCount, int checkCount, TModule* module = nullptr);

    bool BooleanTarget() const { return m_bBooleanTarget; }
    void MatchSourceToTarget();
    void MatchTargetToSource();

protected:
    bool CanClose() override;
    void MatchSecondRow() override { MatchSourceToTarget(); }
    void MatchFirstRow() override { MatchTargetToSource(); }

private:
    bool m_bBooleanTarget = false;
};

class TCompare : public TTwoRowForm {
public:
    TCompare(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
             int tableSize, int entryCount, int checkCount, TModule* module = nullptr);

    void MatchWithToCompare();
    void MatchCompareToWith();

protected:
    bool CanClose() override;
    void MatchSecondRow() override { MatchWithToCompare(); }
    void MatchFirstRow() override { MatchCompareToWith(); }
};

// Add and Subtract: two operands and a result, matched all three at once.
class TArithmeticForm : public TOperandForm {
public:
    void MatchOperands();

protected:
    enum Kind { ADD, SUBTRACT };

    TArithmeticForm(Kind kind, TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                    const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module);

    void SetupWindow() override;
    bool CanClose() override;

    void Pick(int row);

private:
    void Changed() { MatchOperands(); }
    void Pick0() { Pick(0); }
    void Pick1() { Pick(1); }
    void Pick2() { Pick(2); }

    Kind m_kind;

    DECLARE_RESPONSE_TABLE(TArithmeticForm);
};

class TAdd : public TArithmeticForm {
public:
    TAdd(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
         int tableSize, int entryCount, int checkCount, TModule* module = nullptr);
};

class TSubtract : public TArithmeticForm {
public:
    TSubtract(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
              int tableSize, int entryCount, int checkCount, TModule* module = nullptr);
};

// The block-type table's factories of the four forms.
TDialog* CreateCompareForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
TDialog* CreateAssignForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
TDialog* CreateAddForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
TDialog* CreateSubtractForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
