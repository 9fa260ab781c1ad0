// The assignment, comparison and arithmetic forms and their factories.
#include "forms/operandforms.h"

#include <cstring>

#include "forms/formfactory.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/state.h"

namespace {

using TypeSet = TOperandForm::TypeSet;

// Runs the forms for assigning, comparing, adding and subtracting, where naming a variable in one
// operand row narrows which types the other rows accept. Leaving an edit or using a pick button
// resolves the rows' texts to type numbers, and a rule table turns those into the masks written to
// the form's table. The filters saved in the constructor are put back when a row names nothing
// that decides. On OK the operands' types are written to ScalarType before the base class checks
// the rows, so that order has to stay. Static registration ties the factories to their block type
// numbers.
constexpr TypeSet NUM{0x0000003E, 0};
constexpr TypeSet NUM_DN{0x0008003E, 0};
constexpr TypeSet NUM_DS{0x0010003E, 0};
constexpr TypeSet NUM_DATES{0x0018003E, 0};
constexpr TypeSet DN{0x00080000, 0};
constexpr TypeSet DS{0x00100000, 0};
constexpr TypeSet STR_DS{0x00100040, 0};
// Bit n of the first word stands for type n, and bit n of the second for type 32 + n. Here
// 0x0008007E is types 1 to 6 and 19, and 0x00200000 is bit 21 of the second word, so type 53,
// T_BOOLEAN.
constexpr TypeSet SCALAR_DN_BOOL{0x0008007E, 0x00200000};
constexpr TypeSet SCALAR_DS{0x0010007E, 0};
constexpr TypeSet STR_DATES{0x00180040, 0};
constexpr TypeSet SMALL_BOOL{0x00000004, 0x00200000};

// The T_ values are type numbers and so also bit positions in the masks above. The two limits are
// buffer sizes that include the terminator: 127 and 31 characters of text.
enum {
    T_STRING = 6,
    T_DATENUMBER = 19,
    T_DATESTRING = 20,
    T_RESPERM = 21,
    T_BOOLEAN = 53,
    TEXT_LIMIT = 128,  // what the checks on OK read of a row
    NAME_LIMIT = 32,   // what the matching reads of a row
};

// Builds the mask with one type in it: type 53 gives {0, 1 << 21} and type 8 gives {0x100, 0}. The
// type must lie in 0 to 63, since a shift by 32 or more is undefined; the ranges in
// MatchesOnlyItself stay within that.
TypeSet Same(int type)
{
    return type < 32 ? TypeSet{1u << type, 0} : TypeSet{0, 1u << (type - 32)};
}

// The number kinds that trigger the matching; wider than the set NUM.
bool IsNumberKind(int type)
{
    // An unresolved row's -1 fails both tests, so it falls through to the restoring branch of the
    // matching code.
    return (type >= 1 && type <= 5) || type == T_RESPERM;
}

// The record and other types that agree only with themselves.
bool MatchesOnlyItself(int type)
{
    // These ranges leave out 1 to 6, 19 to 21 and 53, which have rules of their own, so the order
    // of the tests in MatchToAssignable does not affect the outcome.
    return (type >= 8 && type <= 18) || (type >= 23 && type <= 29) || type == 32 || (type >= 36 && type <= 39) ||
           type == 42 || (type >= 44 && type <= 52) || (type >= 54 && type <= 63);
}

bool IsDateTimeText(const char* text)
{
    // The length is compared first, so CheckDateTimeText only sees text of exactly the full
    // date-time length.
    return std::strlen(text) == DATE_TEXT_SIZE - 1 && CheckDateTimeText(text, false) == 0;
}

bool IsQuoted(const char* text)
{
    // An empty text is not quoted, because its first character is the terminator.
    return text[0] == '\'' || text[0] == '"';
}

}  // namespace

// ---- TOperandForm ----

TOperandForm::TOperandForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                           const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int operands,
                           TModule* module)
    : TGenForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, nullptr, 0, module)
{
    // When the base class could not complete the form, m_operands stays 0. HasOperands() is then
    // false, and matching and typing are skipped throughout.
    if (!m_bComplete)
        return;
    // It is all operands or none: a table with 2 entries for a form that needs 3 gives 0 operands,
    // so no later code indexes a row the table lacks. The filters are copied here, before any
    // matching has narrowed them.
    m_operands = operands <= m_entryCount ? operands : 0;
    for (int r = 0; r < m_operands; ++r)
        std::memcpy(m_saved[r].bytes, &Table()[r].Allowed1, sizeof m_saved[r].bytes);
}

// The text is emptied first, so a row without a control or window reads as empty. The row number
// is not checked here; callers pass rows below m_operands.
void TOperandForm::RowText(int row, char* text, int size)
{
    text[0] = '\0';
    const TWindow* pEdit = reinterpret_cast<const TWindow*>(Table()[row].ControlPtr);
    if (pEdit != nullptr && pEdit->HWindow != nullptr)
        ::GetWindowTextA(pEdit->HWindow, text, size);
}

// Tries the text as a whole symbol name first, then parses it as a reference to an element or
// member. Both look-ups accept all types rather than the row's present filter, so an earlier
// narrowing cannot hide what the row names.
int TOperandForm::ResolveRow(int row)
{
    if (row < 0 || row >= m_operands)
        return -1;
    char text[NAME_LIMIT];
    RowText(row, text, sizeof text);
    if (text[0] == '\0')
        return -1;
    TProgram* pProgram = Program();
    const SymbolTypeFilter all = AllTypesFilter();
    if (const Symbol* pSymbol = FindSymbolOfTypes(text, all, pProgram))
        return pSymbol->Type;
    SymbolRef ref{};
    int type = -1;
    ParseSymbolRef(text, &ref, all, &type, pProgram);
    // Whether a symbol was found is noted before the reference's parts are released, so the
    // reference is not read afterwards.
    const bool found = ref.SymbolPtr != 0;
    ReleaseSymbolRefParts(&ref);
    return found ? type : -1;
}

// Unlike ResolveRow, this obeys the row's filter as last narrowed and returns 0 instead of -1 for
// nothing found. CanClose relies on that 0 to mean that the row's type is still open.
int TOperandForm::RowTypeUnderItsFilter(int row)
{
    char text[TEXT_LIMIT];
    RowText(row, text, sizeof text);
    if (text[0] == '\0')
        return 0;
    const VerifyField& field = Table()[row];
    const SymbolTypeFilter filter{field.Allowed1, field.Allowed2, field.AddStructs, field.StructNum};
    SymbolRef ref{};
    int type = -1;
    ParseSymbolRef(text, &ref, filter, &type, Program());
    const bool found = ref.SymbolPtr != 0;
    ReleaseSymbolRefParts(&ref);
    return found && type > 0 ? type : 0;
}

void TOperandForm::RestoreRow(int row)
{
    // Copies back all sixteen saved bytes, not just the two masks that SetRow changes.
    if (row >= 0 && row < m_operands)
        std::memcpy(&Table()[row].Allowed1, m_saved[row].bytes, sizeof m_saved[row].bytes);
}

void TOperandForm::SetRow(int row, const TypeSet& set)
{
    if (row < 0 || row >= m_operands)
        return;
    // Only the two masks change; AddStructs, StructNum and the other parts of the row's filter
    // keep their values.
    Table()[row].Allowed1 = set.Allowed1;
    Table()[row].Allowed2 = set.Allowed2;
}

// ---- Assign and Compare: the type of a constant fixed at set-up ----

namespace {

// When the block keeps a constant as its second operand against a variable
// as its first, the constant is of that variable's type (or member's).
void TypeConstantByFirstOperand(PowerBlockData* pBlock, VerifyField* pTable, TProgram* pProgram)
{
    // Goes on only if the first slot holds a symbol and the second holds a constant with a type
    // and no symbol. In any other case ScalarType stays as the table has it.
    if (pBlock == nullptr)
        return;
    const SymbolRef* pFirst = SlotAt(pBlock, pTable[0].FieldOffset);
    const SymbolRef* pSecond = SlotAt(pBlock, pTable[1].FieldOffset);
    if (pFirst == nullptr || pSecond == nullptr || SlotSymbol(pFirst) == nullptr || SlotSymbol(pSecond) != nullptr ||
        SlotConstant(pSecond) == nullptr || pSecond->ConstType == 0)
        return;
    int size = 0;
    const int type = GetSymbolRefType(pFirst, &size, pProgram);
    if (type > 0)
        pTable[1].ScalarType = static_cast<int16_t>(type);
}

// The row narrowed to what is assigned to or from a variable of the type;
// its own filter again when the type is unknown (-1).
void MatchToAssignable(TOperandForm& form, int row, int type)
{
    // Serves both directions: row 1 by the target's type, and row 0 by the source's. With T_STRING
    // on one side the other accepts types 1 to 6 and 20. A type no branch covers, such as 7 or 22,
    // restores the row just as -1 does.
    if (IsNumberKind(type))
        form.SetRow(row, SCALAR_DN_BOOL);
    else if (type == T_STRING)
        form.SetRow(row, SCALAR_DS);
    else if (type == T_DATENUMBER)
        form.SetRow(row, NUM_DATES);
    else if (type == T_DATESTRING)
        form.SetRow(row, STR_DATES);
    else if (type == T_BOOLEAN)
        form.SetRow(row, SMALL_BOOL);
    else if (MatchesOnlyItself(type))
        form.SetRow(row, Same(type));
    else
        form.RestoreRow(row);
}

// The row narrowed to what compares with a variable of the type: texts
// with texts, numbers and date numbers by the sets given.
void MatchToComparable(TOperandForm& form, int row, int type, const TypeSet& numbers, const TypeSet& dateNumbers)
{
    // The two number sets are parameters because comparing is not symmetric: each side passes its
    // own sets. Types without a rule here, T_BOOLEAN among them, leave the row with its original
    // filter.
    if (IsNumberKind(type))
        form.SetRow(row, numbers);
    else if (type == T_STRING || type == T_DATESTRING)
        form.SetRow(row, STR_DS);
    else if (type == T_DATENUMBER)
        form.SetRow(row, dateNumbers);
    else
        form.RestoreRow(row);
}

}  // namespace

// ---- TTwoRowForm ----

DEFINE_RESPONSE_TABLE1(TTwoRowForm, TGenForm)
    EV_EN_KILLFOCUS(TGenForm::FIRST_EDIT + 0, FirstRowLeft),
    EV_EN_KILLFOCUS(TGenForm::FIRST_EDIT + 1, SecondRowLeft),
    EV_BN_CLICKED(TGenForm::FIRST_PICK + 0, PickFirst),
    EV_BN_CLICKED(TGenForm::FIRST_PICK + 1, PickSecond),
END_RESPONSE_TABLE;

    TTwoRowForm::TTwoRowForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                             const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module)
        : TOperandForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, 2, module)
    {
}

void TTwoRowForm::SetupWindow()
{
    // The constant's type is set before the base set-up runs, so ScalarType is already right when
    // the rows are filled. The matching comes last because RowText needs the edits to have windows
    // and text.
    if (HasOperands())
        TypeConstantByFirstOperand(m_pBlock, Table(), Program());
    TGenForm::SetupWindow();
    MatchSecondRow();
    MatchFirstRow();
}

void TTwoRowForm::PickAndMatch(int row)
{
    // The picker has finished when this returns, so the match reads the new text. Only the other
    // row is matched, since the picked row's own filter depends on the text of its partner, which
    // has not changed.
    PickClicked(static_cast<UINT>(FIRST_PICK + row));
    if (row == 0)
        MatchSecondRow();
    else
        MatchFirstRow();
}

void TTwoRowForm::TypeSecondRowByFirst()
{
    // If the first row names nothing under its filter, ScalarType keeps the value it had.
    if (const int t = RowTypeUnderItsFilter(0); t > 0)
        Table()[1].ScalarType = static_cast<int16_t>(t);
}

// ---- TAssign ----

TAssign::TAssign(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                 const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module)
    : TTwoRowForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, module)
{
}

void TAssign::MatchSourceToTarget()
{
    if (!HasOperands())
        return;
    const int t = ResolveRow(0);
    // With no target named, any source the table allowed at first is accepted again.
    if (t < 0) {
        RestoreRow(1);
        return;
    }
    // CanClose reads this to decide whether the source may be a constant.
    m_bBooleanTarget = t == T_BOOLEAN;
    MatchToAssignable(*this, 1, t);
}

void TAssign::MatchTargetToSource()
{
    if (!HasOperands())
        return;
    // A constant names no variable: it is not even looked up.
    char text[NAME_LIMIT];
    // Passing -1 for a constant restores the target row's own filter.
    RowText(1, text, sizeof text);
    MatchToAssignable(*this, 0, text[0] == '\'' ? -1 : ResolveRow(1));
}

bool TAssign::CanClose()
{
    if (!HasOperands())
        return TTwoRowForm::CanClose();
    // This has to precede the base CanClose, which works with the ScalarType set here.
    TypeSecondRowByFirst();
    // A Boolean takes its value as a name or a text, not as a constant.
    if (m_bBooleanTarget)
        Table()[1].FieldRepresentation = 2;
    // The result is kept so that the row can be set back to 3 whether or not the form closes; a
    // refused form would otherwise go on rejecting constants after the target was changed.
    const bool closes = TTwoRowForm::CanClose();
    Table()[1].FieldRepresentation = 3;
    return closes;
}

// ---- TCompare ----

TCompare::TCompare(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                   const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module)
    : TTwoRowForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, module)
{
}

void TCompare::MatchWithToCompare()
{
    if (!HasOperands())
        return;
    // A date number in the first row may be compared with a number or a date number in the second,
    // but a number only with a number. MatchCompareToWith uses the mirrored sets, so both
    // directions allow the same pairs.
    MatchToComparable(*this, 1, ResolveRow(0), NUM, NUM_DN);
}

void TCompare::MatchCompareToWith()
{
    if (!HasOperands())
        return;
    // A date number in the second row requires one in the first, while a number there accepts
    // types 1 to 5 and 19.
    MatchToComparable(*this, 0, ResolveRow(1), NUM_DN, DN);
}

bool TCompare::CanClose()
{
    if (HasOperands())
        TypeSecondRowByFirst();
    return TTwoRowForm::CanClose();
}

// ---- TArithmeticForm ----

// Add and Subtract answer the same controls: any operand edited or picked
// matches all three again.
DEFINE_RESPONSE_TABLE1(TArithmeticForm, TGenForm)
    EV_EN_KILLFOCUS(TGenForm::FIRST_EDIT + 0, Changed),
    EV_EN_KILLFOCUS(TGenForm::FIRST_EDIT + 1, Changed),
    EV_EN_KILLFOCUS(TGenForm::FIRST_EDIT + 2, Changed),
    EV_BN_CLICKED(TGenForm::FIRST_PICK + 0, Pick0),
    EV_BN_CLICKED(TGenForm::FIRST_PICK + 1, Pick1),
    EV_BN_CLICKED(TGenForm::FIRST_PICK + 2, Pick2),
END_RESPONSE_TABLE;

    TArithmeticForm::TArithmeticForm(Kind kind, TProgram* program, TWindow* parent, const char* name,
                                     PowerBlockData* pBlock, const VerifyField* pTable, int tableSize, int entryCount,
                                     int checkCount, TModule* module)
        : TOperandForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, 3, module),
          m_kind(kind)
    {
}

// Narrows the rows that are still open by those already named, with one branch for each
// combination. The rules follow date arithmetic: date plus number is a date, date minus number is
// a date, and date minus date is a number. When all three rows are named no branch applies and the
// filters stay as they are.
void TArithmeticForm::MatchOperands()
{
    if (!HasOperands())
        return;
    enum { A, B, R };
    // All three are resolved before any filter changes, so every rule works from the same state of
    // the form.
    const int a = ResolveRow(A), b = ResolveRow(B), r = ResolveRow(R);
    const bool hasA = a >= 0, hasB = b >= 0, hasR = r >= 0;
    auto set2 = [&](int row1, const TypeSet& s1, int row2, const TypeSet& s2) {
        SetRow(row1, s1);
        SetRow(row2, s2);
    };
    auto restore2 = [&](int row1, int row2) {
        RestoreRow(row1);
        RestoreRow(row2);
    };
    const bool add = m_kind == ADD;
    if (!hasA && !hasB && !hasR) {
        RestoreRow(A);
        restore2(B, R);
    } else if (hasA && !hasB && !hasR) {
        // Number plus date is a date, so Add leaves dates open for B and R, whereas a number minus
        // anything here must be number minus number. For a date A, Subtract leaves B and R open to
        // numbers and dates of the same kind.
        if (IsNumberKind(a))
            set2(B, add ? NUM_DATES : NUM, R, add ? NUM_DATES : NUM);
        else if (a == T_DATENUMBER)
            set2(B, add ? NUM : NUM_DN, R, add ? DN : NUM_DN);
        else if (a == T_DATESTRING)
            set2(B, add ? NUM : NUM_DS, R, add ? DS : NUM_DS);
        else
            restore2(B, R);
    } else if (!hasA && hasB && !hasR) {
        // A subtracted bResPerm is no number here.
        if (add ? IsNumberKind(b) : (b >= 1 && b <= 5))
            set2(A, NUM_DATES, R, NUM_DATES);
        else if (b == T_DATENUMBER)
            set2(A, add ? NUM : DN, R, add ? DN : NUM);
        else if (b == T_DATESTRING)
            set2(A, add ? NUM : DS, R, add ? DS : NUM);
        else
            restore2(A, R);
    } else if (!hasA && !hasB && hasR) {
        // A number can be the difference of two dates, so Subtract admits dates in A and B. If the
        // result is a date, A must be one and B a number.
        if (IsNumberKind(r))
            set2(A, add ? NUM : NUM_DATES, B, add ? NUM : NUM_DATES);
        else if (r == T_DATENUMBER)
            set2(A, add ? NUM_DN : DN, B, add ? NUM_DN : NUM);
        else if (r == T_DATESTRING)
            set2(A, add ? NUM_DS : DS, B, add ? NUM_DS : NUM);
        else
            restore2(A, B);
    } else if (hasA && hasB && !hasR) {
        // Both operands fix the result: for Subtract, types 19 and 19 give a number (1 to 5),
        // while 19 and 3 give a date number.
        if (IsNumberKind(a))
            SetRow(R, add ? (b == T_DATENUMBER ? DN : b == T_DATESTRING ? DS : NUM) : NUM);
        else if (a == T_DATENUMBER)
            SetRow(R, add ? DN : (b == T_DATENUMBER ? NUM : DN));
        else if (a == T_DATESTRING)
            SetRow(R, add ? DS : (b == T_DATESTRING ? NUM : DS));
        else
            RestoreRow(R);
    } else if (hasA && !hasB && hasR) {
        // Solves for B: with A a date number, Subtract needs a number if R is also a date number,
        // and otherwise a date number.
        if (IsNumberKind(a))
            SetRow(B, add ? (r == T_DATENUMBER ? DN : r == T_DATESTRING ? DS : NUM) : NUM);
        else if (a == T_DATENUMBER)
            SetRow(B, add ? NUM : (r == T_DATENUMBER ? NUM : DN));
        else if (a == T_DATESTRING)
            SetRow(B, add ? NUM : (r == T_DATESTRING ? NUM : DS));
        else
            RestoreRow(B);
    } else if (!hasA && hasB && hasR) {
        // Adding or subtracting a number keeps the kind of A, so here R alone decides, for both
        // forms.
        if (IsNumberKind(b))
            SetRow(A, r == T_DATENUMBER ? DN : r == T_DATESTRING ? DS : NUM);
        else if (b == T_DATENUMBER)
            SetRow(A, add ? NUM : DN);
        else if (b == T_DATESTRING)
            SetRow(A, add ? NUM : DS);
        else
            RestoreRow(A);
    }
}

void TArithmeticForm::Pick(int row)
{
    // The match comes after the pick, so that it reads the chosen name.
    PickClicked(static_cast<UINT>(FIRST_PICK + row));
    MatchOperands();
}

void TArithmeticForm::SetupWindow()
{
    TOperandForm::SetupWindow();
    MatchOperands();
}

bool TArithmeticForm::CanClose()
{
    if (!HasOperands())
        return TOperandForm::CanClose();
    // Zero means that the row's type is not known; the rules below fill in some of these from the
    // other rows.
    int t[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        char text[TEXT_LIMIT];
        RowText(i, text, sizeof text);
        // A row that takes constants takes them typed without their
        // apostrophe: a date-time text that names nothing is one too.
        const char* body = IsQuoted(text) ? text + 1 : text;
        // A quoted text is a constant and is not looked up as a name.
        if (!IsQuoted(text))
            t[i] = RowTypeUnderItsFilter(i);
        if (t[i] == 0 && (body != text || Table()[i].FieldRepresentation == 3) && IsDateTimeText(body))
            t[i] = T_DATESTRING;
    }
    // In a sum with a date string result, one operand has to be the date: if A is not, B is made
    // so. Without a date result, exactly one date string among the operands makes the result one:
    // types 20, 3, 0 become 20, 3, 20.
    if (m_kind == ADD) {
        if (t[2] == T_DATESTRING) {
            if (t[0] != T_DATESTRING)
                t[1] = T_DATESTRING;
        } else if ((t[0] == T_DATESTRING) != (t[1] == T_DATESTRING)) {
            t[2] = T_DATESTRING;
        }
    } else if (t[2] == T_DATESTRING) {
        // A date result means date minus number, so the operand beside the date is typed 5, one of
        // the number types. Types 20, 0, 20 become 20, 5, 20, and the second test then no longer
        // applies.
        if (t[0] == T_DATESTRING)
            t[1] = 5;
        if (t[1] == T_DATESTRING)
            t[0] = 5;
    } else {
        // Without a date result, a date string on one side makes the other one too, as in a
        // difference of two dates: 20, 0, 0 becomes 20, 20, 0.
        if (t[0] == T_DATESTRING)
            t[1] = T_DATESTRING;
        if (t[1] == T_DATESTRING)
            t[0] = T_DATESTRING;
    }
    for (int i = 0; i < 3; ++i) {
        // A row still at 0 keeps the table's ScalarType. This must be done before the base
        // CanClose below.
        if (t[i] != 0)
            Table()[i].ScalarType = static_cast<int16_t>(t[i]);
    }
    return TOperandForm::CanClose();
}

// ---- TAdd, TSubtract ----

TAdd::TAdd(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
           int tableSize, int entryCount, int checkCount, TModule* module)
    : TArithmeticForm(ADD, program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, module)
{
}

TSubtract::TSubtract(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                     const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module)
    : TArithmeticForm(SUBTRACT, program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, module)
{
}

// ---- Factories ----

TDialog* CreateCompareForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    return CreateTableForm<TCompare>(pProgram, pBlock, pEntry);
}

TDialog* CreateAssignForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    return CreateTableForm<TAssign>(pProgram, pBlock, pEntry);
}

TDialog* CreateAddForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    return CreateTableForm<TAdd>(pProgram, pBlock, pEntry);
}

TDialog* CreateSubtractForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    return CreateTableForm<TSubtract>(pProgram, pBlock, pEntry);
}

namespace {

// The constructor of the static object below does the registering during static initialization,
// before the program's main function. AttachFormFactory must therefore already work at that point,
// and no other code needs to call this.
struct OperandFormRegistration {
    OperandFormRegistration()
    {
        AttachFormFactory(26, CreateCompareForm);
        AttachFormFactory(27, CreateAssignForm);
        AttachFormFactory(137, CreateAddForm);
        AttachFormFactory(138, CreateSubtractForm);
    }
} s_operandFormRegistration;

}  // namespace
