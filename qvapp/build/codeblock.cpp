// Block statements: each block's labelled group in its page function, the
// generic routine call of its type (arguments by kind, the event check, the
// exits by completion code) and the textual forms of field values.
#include "build/codeblock.h"

#include <qvflthnd.h>
#include <qvlink.h>
#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "build/codegen.h"
#include "catalogue/pbnewtbl.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/palette.h"
#include "model/pbdata.h"
#include "model/state.h"

namespace {

// The completion codes by number, as the run time names them.
const char* const kCompletionCodes[167] = {
    "D_COMPLETED",
    "D_HUNGUP",
    "D_TONE",
    "D_STOPPED",
    "D_VALIDKEY",
    "D_MAXWRONG",
    "D_MAXNOANS",
    "D_ENDOFFILE",
    "D_ABORT",
    "D_MAXABORT",
    "D_SILENCE",
    "D_RECNOTFOUND",
    "D_RECLOCKED",
    "D_EOF",
    "D_INVALID",
    "D_TRUNCATED",
    "D_NOTFOUND",
    "D_LESS",
    "D_EQUAL",
    "D_GREATER",
    "D_DATASIZE",
    "D_TIMEOUT",
    "D_END",
    "D_LOSTCONN",
    "D_CS_BUSY",
    "D_CS_NOANSWER",
    "D_CS_NORING",
    "D_CS_ANSWER",
    "D_CS_OPINT",
    "D_CS_CANCEL",
    "D_PATTERN",
    "D_PCPM",
    "D_GLARE",
    "D_NODIALTONE",
    "D_FAILED",
    "D_RECCHANGED",
    "D_COMPLETEFILE",
    "D_COMPLETENOFILE",
    "D_HUNGUPFILE",
    " ",
    "D_HUNGUPNOFILE",
    "D_CS_FAX",
    "D_CS_HUMAN",
    "D_CS_OTHER",
    "D_CS_MACHINE",
    "D_INITSIL",
    "D_FULL",
    "D_ADDRESSNOTFOUND",
    "D_SINGLEMATCHFOUND",
    "D_MULTIMATCHFOUND",
    "D_NOMATCHFOUND",
    "D_MBX_INUSE",
    "D_FILEINUSE",
    "D_FILEEXISTS",
    "D_NOLOCATION",
    "D_RESTRICTED",
    "D_CS_NOINFO",
    "D_NOT_FAX_MACHINE",
    "D_MAXNOCONFIDENCE",
    "D_SPEECH_YES",
    "D_SPEECH_NO",
    "D_SPEECH",
    "D_SPEECH_TIMEOUT",
    "D_SPEECH_SLEEP",
    "D_SPEECH_NOISE",
    "D_SPEECH_LOUD",
    "D_SPEECH_QUIET",
    "D_SPEECH_GARBLED",
    "D_SPEECH_TOOSOON",
    "D_STARTOFFILE",
    "D_ALREADYEXISTS",
    "D_BATCHFAILED",
    "D_ISAHOLIDAY",
    "D_NOTAHOLIDAY",
    "D_INSTALLED",
    "D_NOTINSTALLED",
    "D_VOLUMEFULL",
    "D_TRIVIAL",
    "D_TRANSMITERR",
    "D_EMAIL_ARRIVED",
    "",
    "",
    "",
    "",
    "D_PENDING",
    "D_MENUCHOICE1",
    "D_MENUCHOICE2",
    "D_MENUCHOICE3",
    "D_MENUCHOICE4",
    "D_MENUCHOICE5",
    "D_MENUCHOICE6",
    "D_MENUCHOICE7",
    "D_MENUCHOICE8",
    "D_MENUCHOICE9",
    "D_MENUCHOICE0",
    "D_MENUSTAR",
    "D_MENUNUMBER",
    "D_MENUTIMEOUT",
    "D_MENUINVALID",
    "D_MENUROTARY",
    "D_TDL_SUCCESS",
    "D_TDL_CANCEL",
    "D_TDL_ATTENDANT",
    "D_TDL_ROTARY",
    "D_TDL_NORESPONSE",
    "D_TDL_END",
    "D_FSN_SENT",
    "D_FSN_NONESELECTED",
    "D_FSN_END",
    "D_FSL_ATTENDANT",
    "D_FSL_DONE",
    "D_FSL_END",
    "D_FSL_MAXSELECT",
    "D_FSL_NORESPONSE",
    "D_FSL_ROTARY",
    "D_ANN_ATTENDANT",
    "D_ANN_CANCEL",
    "D_ANN_DONE",
    "D_ANN_END",
    "D_ANN_HELP",
    "D_ANN_MENUKEY",
    "D_XFR_SUCCESS",
    "D_XFR_FAILED",
    "D_XFR_BUSY",
    "D_XFR_END",
    "D_DTC_INSIDE",
    "D_DTC_OUTSIDE",
    "D_DTC_END",
    "D_DYC_MONDAY",
    "D_DYC_TUESDAY",
    "D_DYC_WEDNESDAY",
    "D_DYC_THURSDAY",
    "D_DYC_FRIDAY",
    "D_DYC_SATURDAY",
    "D_DYC_SUNDAY",
    "D_DYC_HOLIDAY",
    "D_DYC_END",
    "D_EXP_DONE",
    "D_EXP_END",
    "D_FXA_DONE",
    "D_FXA_END",
    "D_FIM_DONE",
    "D_FIM_END",
    "D_IVF_DONE",
    "D_IVF_END",
    "D_PWD_PASSWORD1",
    "D_PWD_PASSWORD2",
    "D_PWD_PASSWORD3",
    "D_PWD_PASSWORD4",
    "D_PWD_PASSWORD5",
    "D_PWD_MAXINVALID",
    "D_PWD_MAXSESINVALID",
    "D_PWD_CANCEL",
    "D_PWD_NORESPONSE",
    "D_PWD_END",
    "D_PWD_ROTARY",
    "D_STL_DONE",
    "D_STL_END",
    "D_SRM_DONE",
    "D_SRM_END",
    "D_TMC_INSIDE",
    "D_TMC_OUTSIDE",
    "D_TMC_END",
    "D_VIM_DONE",
    "D_VIM_END",
    "D_ROT_DONE",
    "D_SRT_DONE",
};

// A storage class says how many bytes a constant takes and how it prints. Several type numbers
// share one, so ConstantText compares classes, not types, to decide whether stored bytes can be
// read directly.
enum { CLASS_NONE, CLASS_INT8, CLASS_INT16, CLASS_INT32, CLASS_FLOAT, CLASS_DOUBLE, CLASS_TEXT };

// Type numbers with the same layout fall together: 2, 23 and 53 are all CLASS_INT16. A number
// missing here is CLASS_NONE, for which StoredNumber gives an empty text, so a new type that can
// hold constants needs a case.
int StorageClass(int type)
{
    switch (type) {
        case 1:
            return CLASS_INT8;
        case 2:
        case 23:
        case 53:
            return CLASS_INT16;
        case 3:
        case 11:
        case 19:
        case 21:
        case 25:
            return CLASS_INT32;
        case 4:
            return CLASS_FLOAT;
        case 5:
            return CLASS_DOUBLE;
        case 0:
        case 6:
        case 20:
        case 35:
            return CLASS_TEXT;
        default:
            return CLASS_NONE;
    }
}

// The number stored in the class's bytes, in the class's printf form.
std::string StoredNumber(const void* p, int cls)
{
    // The wider classes are copied out with memcpy, since a constant's address need not be aligned
    // for its type.
    switch (cls) {
        case CLASS_INT8:
            return Format("%d", *static_cast<const int8_t*>(p));
        case CLASS_INT16: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return Format("%d", v);
        }
        case CLASS_INT32: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return Format("%ld", static_cast<long>(v));
        }
        case CLASS_FLOAT: {
            float v;
            std::memcpy(&v, p, 4);
            return Format("%f", static_cast<double>(v));
        }
        case CLASS_DOUBLE: {
            double v;
            std::memcpy(&v, p, 8);
            return Format("%lf", v);
        }
        default:
            // Texts and types without a class have no number form; the caller gets an empty
            // string, not the "!VALUE!" mark.
            return std::string();
    }
}

// A stored constant as plain text, for reading it as another type: numbers
// without trailing zeros, texts as they are.
std::string PlainConstantText(const void* p, int constType)
{
    const int cls = StorageClass(constType);
    // The bytes are taken as a null-terminated string, so a text constant must carry its
    // terminator.
    if (cls == CLASS_TEXT)
        return static_cast<const char*>(p);
    if (cls == CLASS_FLOAT || cls == CLASS_DOUBLE) {
        double v;
        if (cls == CLASS_FLOAT) {
            float f;
            std::memcpy(&f, p, 4);
            v = f;
        } else {
            std::memcpy(&v, p, 8);
        }
        // Fifteen digits with %g drop the padding zeros that %f would write: a stored 2.5 gives
        // "2.5", not "2.500000". A float is widened first, so 0.1f reads "0.100000001490116".
        return Format("%.15g", v);
    }
    return StoredNumber(p, cls);
}

// Texts go between double quotes, or into labels, with no escaping, so a quote or line break
// inside one would end it early. Callers note this in check.refused and carry on; the block is
// refused once its statements are finished.
bool CannotHold(const std::string& text)
{
    return text.find_first_of("\"\r\n") != std::string::npos;
}

// A non-null GotoStrs marks a field that leads to another block. Such a field's string constant is
// passed to a routine without quotes, and the first one ends the parameters of a SuperBlock call.
bool IsExitField(const VerifyField& entry)
{
    return entry.GotoStrs != nullptr;
}

// The reference slot of a field that keeps its value in one; null for check
// boxes and radio groups, whose place holds a word.
SymbolRef* ValueSlot(PowerBlockData* pBlock, const VerifyField& entry)
{
    return IsSlotField(entry) ? FieldSlot(pBlock, entry) : nullptr;
}

// The mode decides quoting and what a blank field becomes. MODE_FIELD gives a value for a
// statement, MODE_ARGUMENT one for a routine call, where blanks have a form of their own, and
// MODE_TARGET bare text to put after "UserApp$" in a label.
enum TextMode { MODE_FIELD, MODE_ARGUMENT, MODE_TARGET };

// The constant of a slot as a value of the entry's type. A constant stored
// under another type (a table adjusted for the block, or changed since) is
// read as its text in that type.
std::string ConstantText(const SymbolRef* pSlot, const VerifyField& entry, bool quote, TextMode mode,
                         FieldTextCheck& check)
{
    const void* p = SlotConstant(pSlot);
    const int type = entry.ScalarType;
    const int stored = pSlot->ConstType;
    // A jump target is a name, so it is neither converted to the entry's type nor quoted.
    if (mode == MODE_TARGET) {
        const std::string text = PlainConstantText(p, stored);
        check.refused |= CannotHold(text);
        return text;
    }
    const int cls = StorageClass(type);
    if (cls != CLASS_NONE && cls != CLASS_TEXT) {
        std::string number;
        // Equal classes mean equal layout: a constant stored as type 11 and wanted as type 3 is
        // the same four bytes and prints without going through text.
        if (StorageClass(stored) == cls) {
            number = StoredNumber(p, cls);
        } else {
            // Otherwise the value goes through text. A double 12 wanted as type 2 becomes "12", is
            // parsed as a 16-bit number and prints as 12. A leading apostrophe, which a quoted
            // number carries, is dropped before parsing.
            std::string text = PlainConstantText(p, stored);
            if (!text.empty() && text[0] == '\'')
                text.erase(0, 1);
            // One type number represents each class, so ParseNumberOfType is asked for types 1 to
            // 5 even when the entry's own type is, say, 25.
            const int parseType = cls == CLASS_INT8    ? 1
                                  : cls == CLASS_INT16 ? 2
                                  : cls == CLASS_INT32 ? 3
                                  : cls == CLASS_FLOAT ? 4
                                                       : 5;
            // Eight bytes hold the widest class, the double; the narrower ones use the first
            // bytes, where StoredNumber looks for them.
            uint8_t value[8] = {};
            // A text that does not parse as the wanted type gives the same mark as an unset field,
            // so IsSet is false for both.
            if (ParseNumberOfType(text.c_str(), value, parseType) != 0)
                return "!VALUE!";
            number = StoredNumber(value, cls);
        }
        // The apostrophe ahead of the number appears when the caller asks for quoting and the mode
        // is MODE_FIELD: 5 becomes '5. Arguments and targets get the bare number.
        return quote && mode == MODE_FIELD ? "'" + number : number;
    }
    // Type 35 is written here for MODE_FIELD alone; as an argument it falls through to the empty
    // text below.
    if (type == TYPE_STRING || type == TYPE_DATESTRING || (mode == MODE_FIELD && type == 35)) {
        const std::string text = PlainConstantText(p, stored);
        check.refused |= CannotHold(text);
        // Two cases stay bare: type 35, and a string argument that names an exit. Other strings
        // and date strings get their double quotes here, so callers must not add a second pair.
        if (type == 35 || (mode == MODE_ARGUMENT && type == TYPE_STRING && IsExitField(entry)))
            return text;
        return "\"" + text + "\"";
    }
    // The entry's type has no written form in this mode. The empty text is not "!VALUE!", so IsSet
    // counts it as set.
    return std::string();
}

// The text of a field in one of the three uses.
std::string FieldText(PowerBlockData* pBlock, const VerifyField& entry, bool quote, TextMode mode, TProgram* pProgram,
                      FieldTextCheck& check)
{
    // Check boxes and radio groups hold a word instead of a slot, so they are never unset: an
    // unticked box is "0".
    if (!IsSlotField(entry))
        return Format("%d", FieldWordValue(pBlock, entry));
    SymbolRef* pSlot = ValueSlot(pBlock, entry);
    // The constant is tried before the symbol, so a slot with both reads as its constant.
    if (pSlot != nullptr && pSlot->ConstPtr != 0 && SlotConstant(pSlot) != nullptr) {
        if (entry.UIElement == UI_LIST_FIELD || pSlot->ConstType == 0) {
            // A list field's chosen text, or a name kept until its block or
            // variable is made, which reads as it was typed.
            const std::string text = static_cast<const char*>(SlotConstant(pSlot));
            check.refused |= CannotHold(text);
            // A list field's choice is quoted whatever type it was stored under, because this test
            // comes before any look at the entry's type.
            if (entry.UIElement == UI_LIST_FIELD && mode != MODE_TARGET)
                return "\"" + text + "\"";
            return text;
        }
        return ConstantText(pSlot, entry, quote, mode, check);
    }
    // An empty result means the reference could not be put into words; the field is then handled
    // below as if it were blank.
    if (pSlot != nullptr && pSlot->SymbolPtr != 0) {
        char buffer[REF_TEXT_LIMIT + 1] = "";
        FormatSymbolRef(buffer, sizeof buffer, pSlot, pProgram);
        if (buffer[0] != '\0')
            return buffer;
    }
    // A blank argument still has to fill its place in the call, or the later arguments would move
    // up: "" for a string, no_value for other types.
    if (mode == MODE_ARGUMENT && entry.CanFieldBeBlank)
        return entry.ScalarType == TYPE_STRING ? "\"\"" : "no_value";
    if (mode == MODE_FIELD && entry.CanFieldBeBlank && pBlock->FuncType == 285)
        return "NotDefined";
    // The mark for a field without a usable value. V() passes it on as ordinary text, so code that
    // treats an unset field differently has to test IsSet before using the text.
    return "!VALUE!";
}

// The test is for the exact mark. An empty literal (two double quotes), no_value and NotDefined
// all count as set.
bool IsSet(const std::string& v)
{
    return v != "!VALUE!";
}

// Takes off one enclosing pair. The size test keeps a text that is a single quote character from
// being cut with a length of -1.
std::string Unquoted(const std::string& v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

// The number a text begins with; 0 when it does not begin with a digit.
long LeadingNumber(const std::string& text)
{
    // "12 - Sales" gives 12. A sign, a blank or an opening double quote in front gives 0, because
    // the first character must itself be a digit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    return std::strtol(text.c_str(), nullptr, 10);
}

// A target of 0 sets no limit and passes every version test, so features are then written as for
// the newest target.
bool TargetAtLeast(float version)
{
    const float target = GetTargetVersion();
    return target == 0.0f || target >= version;
}

// The state of one block's statements.
struct BlockStatements {
    SourceGeneration& gen;
    TProgram* program;
    PowerBlockData* block;
    Symbol* page;
    // The adjusted copy of the block type's table, with its end row still in the last place; Entry
    // and V count on that row.
    std::vector<VerifyField> table;
    // Start of the page's EVENT$$ and ERROR$$ labels; jumps to other blocks use "UserApp$"
    // instead.
    std::string prefix;
    // The caller's text. The methods append to it, and it may already hold earlier statements, so
    // its start is not the start of this block.
    std::string& out;
    // Collects refusals over the whole block, so one unwritable field is still known after the
    // last statement.
    FieldTextCheck check;
    // An error code set by Password, which has to return an argument text and so cannot return the
    // code. GenerateBlockStatements looks at it when the block is finished.
    int failure = 0;

    const VerifyField* Entry(int i) const
    {
        // The last row is the end mark, not a field: a table of three fields has four rows, index
        // 2 is valid and index 3 gives null.
        return i >= 0 && i + 1 < static_cast<int>(table.size()) ? &table[static_cast<size_t>(i)] : nullptr;
    }
    std::string V(int i)
    {
        const VerifyField* e = Entry(i);
        return e != nullptr ? FieldText(block, *e, false, MODE_FIELD, program, check) : "!VALUE!";
    }
    // Zero stands both for a field the table lacks and for a word that is 0; a case that must tell
    // them apart asks Entry first.
    int Word(int i) const
    {
        const VerifyField* e = Entry(i);
        return e != nullptr ? FieldWordValue(block, *e) : 0;
    }
    std::string Argument(const ExitTableEntry& entry);
    void WriteCall(const char* routine, const ExitTableEntry* args);
    void WriteExit(const ExitTableEntry& entry, bool superBlockCall);
    void WriteMenuExits();
    std::string Password(int i);
    std::string FaxOptions();
};

// The eight encrypted bytes are taken as the bytes of a double and written as a decimal number.
// With %.18e there are 19 significant digits, more than the 17 a double needs to read back
// exactly. An unset password is passed as 0.
std::string BlockStatements::Password(int i)
{
    const std::string v = V(i);
    if (!IsSet(v))
        return "0";
    const std::string plain = Unquoted(v);
    unsigned char bytes[8] = {};
    const int result = QvEncryptString(plain.c_str(), bytes);
    double value;
    std::memcpy(&value, bytes, 8);
    // Bytes that form an infinity or a NaN have no decimal form, so they are refused like a failed
    // encryption. The "0" returned here only lets the statement be completed; the failure code
    // stops the block afterwards.
    if (result != QV_OK || !std::isfinite(value)) {
        failure = gen.Failed(ZEL_E_FIRST, Format("A password of %s could not be encrypted (server link result "
                                                       "%d), so it cannot be written into the generated program.",
                                                       block->Name, result));
        return "0";
    }
    return Format("%.18e", value);
}

// Gives six arguments in one text. The choice in field 6 is looked up in its parameter set, and
// its position there decides which of the six places fields 0, 1 and 4 fill. For position 2 the
// result is no_value, field 0, field 1, no_value, field 4, no_value.
std::string BlockStatements::FaxOptions()
{
    const VerifyField* e6 = Entry(6);
    int i = -1;
    // The set number is checked before it indexes ParameterSets. Outside the range, i stays -1 and
    // no field is passed.
    if (e6 != nullptr && e6->NumRadioInArray >= 0 && e6->NumRadioInArray < PARAMETER_SET_COUNT) {
        const std::string v6 = V(6);
        const char* const* names = ParameterSets[e6->NumRadioInArray].DisplayNames;
        // Names are compared with and without quotes, since V quotes a list field's text but a
        // name from another kind of field may come bare.
        for (int k = 0; names != nullptr && names[k] != nullptr && names[k][0] != '\0'; ++k)
            if (v6 == names[k] || Unquoted(v6) == names[k]) {
                i = k;
                break;
            }
    }
    auto orNone = [&](int n) {
        const std::string v = V(n);
        return IsSet(v) ? v : std::string("no_value");
    };
    const std::string v0 = orNone(0), v1 = orNone(1), v4 = orNone(4);
    // The order of the tests matters: the range 3 to 16 further down also covers 6, 8, 9, 14 and
    // 15, so these must be picked out before it.
    if (i == 0 || i == 1 || i == 14 || i == 15 || i == 17 || i == 19 || i == 20)
        return v0 + ", no_value, no_value, no_value, no_value, no_value";
    if (i == 2)
        return "no_value, " + v0 + ", " + v1 + ", no_value, " + v4 + ", no_value";
    if (i == 6 || i == 8 || i == 9)
        return "no_value, " + v0 + ", no_value, " + v1 + ", no_value, no_value";
    if (i == 18)
        return "no_value, no_value, no_value, " + v1 + ", no_value, no_value";
    if (i >= 3 && i <= 16)
        return "no_value, " + v0 + ", " + v1 + ", no_value, no_value, no_value";
    // Reached when the choice was not found or lies past 20. The six places are still filled, so
    // the arguments after them keep their positions.
    return "no_value, no_value, no_value, no_value, no_value, no_value";
}

// Negative kinds are computed or fixed arguments, and many of them use FieldIndex in their own
// way. A kind of zero or more is simply the field's value. Some kinds return several arguments
// with commas inside, which WriteCall passes on as they are.
std::string BlockStatements::Argument(const ExitTableEntry& a)
{
    const int f = a.FieldIndex;
    const VerifyField* e = Entry(f);
    switch (a.Kind) {
        case -315:
            return Password(f);
        case -314:
        case -313:
        case -312:
        case -311: {
            // The four kinds split a text at '/' or ':'. From "10:30", -311 gives 10 and -312
            // gives 30; -313 and -314 do the same with '/'. Without the separator the first part
            // is the number the whole text begins with and the second is 0.
            const std::string v = V(f);
            if (!IsSet(v))
                return "0";
            const std::string text = Unquoted(v);
            const char separator = a.Kind == -314 || a.Kind == -313 ? '/' : ':';
            const size_t at = text.find(separator);
            const bool after = a.Kind == -314 || a.Kind == -312;
            if (after)
                return Format("%d", at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 1));
            return Format("%d", std::atoi(text.substr(0, at).c_str()));
        }
        case -310:
        case -309: {
            const std::string v = V(f);
            // Tells the routine whether the field has a value, not what it is; an empty quoted
            // string counts as none.
            return IsSet(v) && v != "\"\"" ? "1" : "0";
        }
        case -307:
            return "CurBody";
        case -306:
            return "CurMessage";
        case -305:
            return "CurMailbox";
        case -304:
            return "CurAddress";
        case -303:
            return Format("%d", Word(f) + 5100);
        case -302:
        case -301:
        case -300: {
            const std::string v = V(f);
            if (!IsSet(v))
                return "\"\"";
            // The kind adds an offset to the number the text begins with: "7 x" gives 7 for -300,
            // 10007 for -301 and 20007 for -302.
            const long add = a.Kind == -302 ? 20000 : a.Kind == -301 ? 10000 : 0;
            return Format("%ld", LeadingNumber(v) + add);
        }
        case -299:
            return "__MISAFID__";
        case -298:
            return FaxOptions();
        case -297: {
            const std::string v = V(f);
            // A value's companion structure has the same name with "_T_" in front; the SuperBlock
            // call forms it the same way.
            return IsSet(v) ? "_T_" + v : std::string("_NULLTEMPSTRUCT");
        }
        case -296: {
            const std::string v = V(f);
            if (!IsSet(v))
                return "\"\"";
            return "\"_F1\\cust\\cust1\\flowsmith\\" + gen.baseName + "\\_R" + v + "\"";
        }
        case -295: {
            const std::string v = V(f);
            SymbolRef ref{};
            int refType = -1;
            // The field's text is parsed back into a reference to find the symbol and its type.
            // The parse result is not tested: without a symbol the answer stays no_value. The
            // reference's parts are released on both paths.
            ParseSymbolRef(v.c_str(), &ref, AllTypesFilter(), &refType, program);
            Symbol* s = SlotSymbol(&ref);
            std::string text = "no_value";
            if (s != nullptr)
                text = "\"" + GetTypeDeclName(s->Type, s->Size, false, program) + "\"";
            ReleaseSymbolRefParts(&ref);
            return text;
        }
        case -294:
            return e != nullptr && e->ScalarType == 43 ? V(f) : std::string("no_value");
        case -293:
            return e != nullptr ? ChoiceText(block, *e, block->FuncType, program) : std::string("!VALUE!");
        case -292:
            // The word counts from 0 and the table gives the base: a word of 1 with a base of 1 is
            // passed as 2.
            return Format("%d", Word(f) + (e != nullptr ? e->RadioCheckBase : 0));
        case -291:
            // The routine expects a value and its data definition, so the blank form also has two
            // parts; a single no_value would shift what follows.
            if (e == nullptr || e->CanFieldBeBlank || e->ScalarType == 43)
                return "no_value,no_value";
            return V(f) + ", datadef " + V(f);
        case -290:
            return "_SysFaxHandle";
        case -289:
            return V(f) + ", datadef " + V(f);
        case -287: {
            unsigned long bits = 0;
            // Twelve check boxes from field f on make one mask, the first box being bit 1. A
            // ticked box also sets 0x10000: the first and third ticked give 0x1000A, none ticked
            // gives 0x0.
            for (int i = 0; i < 12; ++i)
                if (Entry(f + i) != nullptr && Word(f + i) != 0)
                    bits |= 0x10000UL + (2UL << i);
            return Format("0x%lX", bits);
        }
        case -286: {
            static const unsigned long kBits[16] = {0x10002, 0x10004, 0x10008, 0x10010, 0x10020, 0x10040,
                                                    0x10080, 0x10100, 0x10200, 0x10400, 0x10800, 0x11000,
                                                    0x12000, 0x14000, 0x18000, 0x10001};
            unsigned long words[6] = {};
            // Sixteen fields from index 13 each choose one of six words, and the field's entry in
            // kBits goes into that word. Missing fields and choices outside 1 to 6 add nothing.
            // The words follow as six arguments; a zero word prints as plain 0, since %#lx puts no
            // prefix on zero.
            for (int i = 0; i < 16; ++i) {
                const VerifyField* w = Entry(13 + i);
                if (w == nullptr)
                    continue;
                const int n = Word(13 + i) + w->RadioCheckBase;
                if (n >= 1 && n <= 6)
                    words[n - 1] += kBits[i];
            }
            return Format("%#lx,%#lx,%#lx,%#lx,%#lx,%#lx", words[0], words[1], words[2], words[3], words[4], words[5]);
        }
        case -285: {
            const int v = Word(f);
            return v == 0 ? "FILEMODE_R" : v == 1 ? "FILEMODE_W" : v == 2 ? "FILEMODE_A" : "";
        }
        case -284:
            return Format("%d", Word(f));
        case -283: {
            unsigned bits = 0;
            // Four check boxes make bits 0 to 3: the first and last ticked give 0x9.
            for (int i = 0; i < 4; ++i)
                if (Entry(f + i) != nullptr && Word(f + i) != 0)
                    bits |= 1u << i;
            return Format("0x%X", bits);
        }
        case -282:
            // The word counts steps of a hundred starting at 100: 0 gives 100 and 2 gives 300.
            return Format("%d", Word(f) * 100 + 100);
        case -281:
            // Names the scratch record last numbered by MailboxRangeKeys. That function advances
            // the counter, so its assignments must be generated before the call that uses them.
            return Format("__ScrapMBMax%d__", gen.mbMaxCounter);
        case -280:
            return Format("__ScrapMBMin%d__", gen.mbMinCounter);
        case -279:
            // Uses the current number, while -271 draws a new one first. A call that fills a
            // record takes -271 and a later call on the same record -279.
            return Format("__ScrapMail%d__", gen.mailCounter);
        case -276: {
            std::string flags;
            // One flag for each of fields 0 to 11, whatever FieldIndex says.
            for (int i = 0; i < 12; ++i) {
                if (i > 0)
                    flags += ",";
                flags += IsSet(V(i)) ? "1" : "0";
            }
            return flags;
        }
        case -275:
            return "__MenuResult__";
        case -273: {
            const int v = Word(f);
            return v == 1 ? "V_RANGE" : v == 2 ? "V_DB" : v == 3 ? "V_ROUTINE" : "V_NONE";
        }
        case -272:
            return Word(f) != 0 ? "R_APPEND" : "R_CREATE";
        case -271:
            return Format("__ScrapMail%d__", ++gen.mailCounter);
        case -270:
            // A field the type's table does not have (the 5.06 Menu's two
            // replay switches) passes "not ticked".
            return e != nullptr && Word(f) != 0 ? "1" : "0";
        default:
            break;
    }
    // A negative kind without a case gives an empty argument; WriteCall still writes the comma
    // between it and its neighbour.
    if (a.Kind < 0)
        return std::string();
    if (e == nullptr)
        return "!VALUE!";
    return FieldText(block, *e, false, MODE_ARGUMENT, program, check);
}

// Writes arguments up to the first end mark; the exits that follow it in the same list are left to
// WriteExit. A null list gives a call with empty brackets.
void BlockStatements::WriteCall(const char* routine, const ExitTableEntry* args)
{
    out += Format("    %s(", routine);
    // The text may already hold other lines, so the current line's length is counted from the last
    // line feed.
    size_t lineStart = out.rfind('\n');
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    bool first = true;
    for (const ExitTableEntry* a = args; a != nullptr && a->FieldIndex != EXIT_LIST_END; ++a) {
        if (!first)
            out += ",";
        first = false;
        // The line is broken before an argument once it is past 67 characters, never inside one,
        // so a long argument can still run further.
        if (out.size() - lineStart > 67) {
            out += "\n        ";
            // The eight blanks just written belong to the new line and are counted in its length.
            lineStart = out.size() - 8;
        }
        out += Argument(*a);
    }
    out += ")\n";
}

void BlockStatements::WriteMenuExits()
{
    static const char* const kCodes[14] = {"D_MENUCHOICE1", "D_MENUCHOICE2", "D_MENUCHOICE3", "D_MENUCHOICE4",
                                           "D_MENUCHOICE5", "D_MENUCHOICE6", "D_MENUCHOICE7", "D_MENUCHOICE8",
                                           "D_MENUCHOICE9", "D_MENUCHOICE0", "D_MENUSTAR",    "D_MENUNUMBER",
                                           "D_MENUTIMEOUT", "D_MENUINVALID"};
    // Field n belongs to kCodes[n], so the order of the codes is the order of the table: 1 to 9,
    // then 0, star, number sign, timeout, invalid. An unset field writes no test, and that code
    // falls through to the next statements.
    for (int n = 0; n < 14; ++n) {
        const VerifyField* e = Entry(n);
        if (e != nullptr && IsSet(V(n)))
            out += Format("    if(Done = %s) goto %s\n", kCodes[n], JumpLabel(block, *e, program, &check).c_str());
    }
    // The rotary exit's place depends on the target: field 23 from 8.02 on or with no target set,
    // field 21 from 6.07, and before that no field at all, so the fixed label UserApp$Rotary is
    // used.
    const float target = GetTargetVersion();
    int rotary = -1;
    if (target == 0.0f || target >= 8.02f)
        rotary = 23;
    else if (target >= 6.07f)
        rotary = 21;
    if (rotary < 0) {
        out += "    if(Done = D_MENUROTARY) goto UserApp$Rotary\n";
    } else if (const VerifyField* e = Entry(rotary)) {
        if (IsSet(V(rotary)))
            out += Format("    if(Done = D_MENUROTARY) goto %s\n", JumpLabel(block, *e, program, &check).c_str());
    }
    out += "    if(Done = D_MENUEND) goto UserApp$End\n";
}

// The rotary codes of block types other than the menu, whose own rotary exit is written by
// WriteMenuExits.
bool IsRotaryCode(int code)
{
    return code == D_TDL_ROTARY || code == D_FSL_ROTARY || code == D_PWD_ROTARY;
}

void BlockStatements::WriteExit(const ExitTableEntry& x, bool superBlockCall)
{
    // Kinds of zero or more are completion codes to be tested; negative kinds are special forms
    // handled in the switch below.
    if (x.Kind >= 0) {
        const char* name = CompletionCodeName(x.Kind);
        // A page's return values past the named codes, or codes without a
        // name, are compared as numbers.
        const std::string code =
            name != nullptr && name[0] != '\0' && name[0] != ' ' ? std::string(name) : Format("%d", x.Kind);
        // A SuperBlock's codes are the return values of the page it calls, so a number that
        // happens to equal an end or rotary code must still follow the block's own exit.
        if (!superBlockCall && IsEndCompletionCode(x.Kind)) {
            out += Format("    if(Done = %s) goto UserApp$End\n", code.c_str());
            return;
        }
        // Targets before 6.07 send the rotary codes to one common label, and the field's own exit
        // is not looked at.
        if (!superBlockCall && IsRotaryCode(x.Kind) && !TargetAtLeast(6.07f)) {
            out += Format("    if(Done = %s) goto UserApp$Rotary\n", code.c_str());
            return;
        }
        const VerifyField* e = Entry(x.FieldIndex);
        if (e == nullptr)
            return;
        SymbolRef* pSlot = ValueSlot(block, *e);
        const bool empty = pSlot == nullptr || (pSlot->ConstPtr == 0 && pSlot->SymbolPtr == 0);
        // An exit that may stay open writes no test while it is open.
        if (empty && (e->CanFieldBeBlank || e->ControlPtr == 1))
            return;
        out += Format("    if(Done = %s) goto %s\n", code.c_str(), JumpLabel(block, *e, program, &check).c_str());
        return;
    }
    switch (x.Kind) {
        case -100:
            // A jump without a test: exits listed after it would not be reached.
            if (const VerifyField* e = Entry(x.FieldIndex))
                out += "    goto " + JumpLabel(block, *e, program, &check) + "\n";
            break;
        case -278:
            // With error handling off the page's ERROR$$ label is taken, otherwise its EVENT$$
            // label. One of the two jumps is always made, so nothing after them runs.
            out += Format("    if (HandleErr = 0) goto %sERROR$$\n", prefix.c_str());
            out += Format("    goto %sEVENT$$\n", prefix.c_str());
            break;
        case -277:
            WriteMenuExits();
            break;
        case -288: {
            // Assigns field 4 to the variable named by the entry's field, and writes nothing when
            // that field is unset.
            const std::string v = V(x.FieldIndex);
            if (IsSet(v))
                out += Format("    %s := %s\n", v.c_str(), V(4).c_str());
            break;
        }
        default:
            break;
    }
}

// The argument part of an exit table: the entries before the first end.
const ExitTableEntry* ExitsOf(const ExitTableEntry* list, int type)
{
    if (list == nullptr)
        return nullptr;
    // A list has two parts, each closed by an end mark: the call's arguments, then the exits. The
    // walk passes the first mark and stops at the first exit. The first mark must be there, since
    // nothing else stops the loop.
    const ExitTableEntry* p = list;
    while (p->FieldIndex != EXIT_LIST_END)
        ++p;
    ++p;
    // Type 0 has one more entry between its two parts, which is not an exit and is stepped over.
    if (type == 0)
        ++p;
    return p;
}

// The fixed call lists of the mail-record types' second pass.
const ExitTableEntry kMailForwardPass1[] = {
    {0, 0}, {0, 2}, {0, 4}, {-279, 0}, {0, EXIT_LIST_END}, {-100, 7}, {0, EXIT_LIST_END}};
// Each list has the shape ExitsOf expects: the arguments, an end, the exits, an end. Here field 0
// is passed and the block then leaves along field 7.
const ExitTableEntry kMailPass1[] = {{0, 0}, {0, EXIT_LIST_END}, {-100, 7}, {0, EXIT_LIST_END}};
const ExitTableEntry kMailboxPass1[] = {{0, 0}, {0, EXIT_LIST_END}, {-100, 20}, {0, EXIT_LIST_END}};
const ExitTableEntry kListPass1[] = {{0, 0}, {0, EXIT_LIST_END}, {-100, 4}, {0, EXIT_LIST_END}};

// These types make two calls, an assign routine in pass 0 and their own routine in pass 1. A type
// added here also needs its cases in MailRecordRoutine and MailRecordPass1List, or it is treated
// like 74 and 75.
bool IsMailRecordType(int type)
{
    return type == 45 || type == 46 || type == 48 || type == 65 || type == 66 || type == 74 || type == 75;
}

const char* MailRecordRoutine(int type, int pass)
{
    if (pass == 0) {
        switch (type) {
            case 45:
                return "bMMailFwdAssign";
            case 46:
            case 48:
                return "bMMailAssign";
            case 65:
            case 66:
                return "bMMBAssign";
            default:
                return "bMDLAssign";
        }
    }
    // Pass 1 calls the routine named after the block type itself.
    return GetBlockTypeCodeName(type);
}

const ExitTableEntry* MailRecordPass1List(int type)
{
    switch (type) {
        case 45:
            return kMailForwardPass1;
        case 46:
        case 48:
            return kMailPass1;
        case 65:
        case 66:
            return kMailboxPass1;
        default:
            return kListPass1;
    }
}

// The exits the end and begin of error handling jump along: the type's one
// exit.
const ExitTableEntry kErrorProcessExits[] = {{0, EXIT_LIST_END}, {-100, 0}, {0, EXIT_LIST_END}};

}  // namespace

// Null for a number outside the table. Some numbers inside it have an empty or blank name, so a
// caller must test the text as well as the pointer, as WriteExit does.
const char* CompletionCodeName(int code)
{
    return code >= 0 && code < 167 ? kCompletionCodes[code] : nullptr;
}

// WriteBlockCode asks this before writing statements; a type not accepted here stops the build
// with an error that names the block.
bool IsGeneratedBlockType(int type)
{
    if (type >= 393 && type <= 415)
        return true;
    switch (type) {
        case 26:
        case 27:
        case 103:
        case 104:
        case 126:
        case 135:
        case 137:
        case 138:
        case 139:
        case 140:
        case 141:
        case 142:
        case 143:
        case 144:
        case 181:
        case 246:
        case 247:
        case CUSTOM_BLOCK_TYPE:
        case SUPERBLOCK_TYPE:
            return true;
        default:
            return false;
    }
}

std::string FormatFieldValue(PowerBlockData* pBlock, const VerifyField& entry, bool quote, TProgram* pProgram)
{
    // The check is dropped, so the caller does not learn of a quote or line break in the value.
    // FieldValue with a check is the form that reports it.
    FieldTextCheck check;
    return FieldText(pBlock, entry, quote, MODE_FIELD, pProgram, check);
}

std::string FieldValue(PowerBlockData* pBlock, const std::vector<VerifyField>& table, int i, TProgram* pProgram,
                       FieldTextCheck* check)
{
    FieldTextCheck local;
    // The same bound as BlockStatements::Entry: the end row does not count as a field.
    if (i < 0 || i + 1 >= static_cast<int>(table.size()))
        return "!VALUE!";
    return FieldText(pBlock, table[static_cast<size_t>(i)], false, MODE_FIELD, pProgram,
                     check != nullptr ? *check : local);
}

int FieldWordValue(PowerBlockData* pBlock, const VerifyField& entry)
{
    const int16_t* p = FieldWord(pBlock, entry);
    return p != nullptr ? *p : 0;
}

// Turns a refusal noted in a FieldTextCheck into the build's failure code, with a message that
// names the block.
int RefuseFieldText(PowerBlockData* pBlock, SourceGeneration& gen)
{
    return gen.Failed(ZEL_E_FIRST, Format("A field of %s holds a double quote or a line break, which the "
                                                "generated program cannot hold. Change the field and build again.",
                                                pBlock->Name));
}

// A constant has the type the table gives the field; a reference has the type of its symbol, or of
// the member it leads to. 0 means the field has no value to take a type from.
int FieldDataType(PowerBlockData* pBlock, const VerifyField& entry, TProgram* pProgram)
{
    if (!IsSlotField(entry))
        return entry.ScalarType;
    SymbolRef* pSlot = ValueSlot(pBlock, entry);
    if (pSlot == nullptr)
        return 0;
    if (pSlot->ConstPtr != 0)
        return entry.ScalarType;
    Symbol* s = pSlot->SymbolPtr != 0 ? SlotSymbol(pSlot) : nullptr;
    if (s == nullptr)
        return 0;
    int type = s->Type;
    // A reference can go two members deep. Each step looks its number up in the type reached so
    // far, and a number of 0 ends the path, so the order of the two must be kept.
    for (int number : {static_cast<int>(pSlot->StructMemNum), static_cast<int>(pSlot->Struct2MemNum)}) {
        if (number == 0)
            break;
        const StructMember* m = FindMemberByNumber(type, number, pProgram);
        if (m == nullptr) {
            QvArgList message(8052, pBlock->Name);
            if (QvFaultHandlerObj* pHandler = GetFaultHandler())
                pHandler->ReportFault(256, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &message, nullptr, 0, __FILE__,
                                      __LINE__);
            // A member the type no longer has is reported to the user, and the field then counts
            // as a string so that generation can go on.
            return TYPE_STRING;
        }
        type = m->Type;
    }
    return type;
}

// Works on a copy because changes depend on this one block's values, while the table passed in
// belongs to the type. The end row is copied too, and code that uses the result expects it last.
std::vector<VerifyField> AdjustVerifyTable(const VerifyField* pTable, int type, PowerBlockData* pBlock,
                                           TProgram* pProgram)
{
    std::vector<VerifyField> copy;
    for (const VerifyField* p = pTable; p != nullptr; ++p) {
        copy.push_back(*p);
        if (p->Name[0] == '\0')
            break;
    }
    // A null table becomes a lone end row, so every index lookup finds no field instead of reading
    // past the end.
    if (copy.empty())
        copy.push_back(VerifyField{});
    const int count = static_cast<int>(copy.size()) - 1;
    // Fields beyond the table are passed over, so the same adjustments can be applied to a shorter
    // table of the type.
    auto blank = [&](int i, uint8_t value) {
        if (i < count)
            copy[static_cast<size_t>(i)].CanFieldBeBlank = value;
    };
    switch (type) {
        case 2:
            for (int i : {2, 3, 16, 17})
                blank(i, 1);
            break;
        case 3: {
            for (int i : {2, 5, 10, 11})
                blank(i, 1);
            // Fields 17 to 19 must be filled in when box 22 is ticked and may stay blank when it
            // is not.
            const bool on = count > 22 && FieldWordValue(pBlock, copy[22]) != 0;
            for (int i : {17, 18, 19})
                blank(i, on ? 0 : 1);
            break;
        }
        case 21:
            blank(6, 1);
            break;
        case 26:
        case 27:
            if (count > 1) {
                SymbolRef* value = ValueSlot(pBlock, copy[1]);
                SymbolRef* target = ValueSlot(pBlock, copy[0]);
                // The value takes the type of the variable it is assigned to. A constant stored as
                // the text 5 and assigned to a type 3 variable is then written as 5, not as a
                // quoted string. Constants of type 0 are names and keep their type.
                if (value != nullptr && target != nullptr && value->ConstPtr != 0 && value->ConstType != 0 &&
                    target->SymbolPtr != 0) {
                    const int t = FieldDataType(pBlock, copy[0], pProgram);
                    if (t > 0)
                        copy[1].ScalarType = static_cast<int16_t>(t);
                }
            }
            break;
        case 137:
        case 138:
            // For these two types a constant in either of the first two fields whose text passes
            // the date and time check becomes a date string, whatever type it was stored under.
            for (int i = 0; i < 2 && i < count; ++i) {
                SymbolRef* slot = ValueSlot(pBlock, copy[static_cast<size_t>(i)]);
                if (slot == nullptr || slot->ConstPtr == 0 || slot->ConstType == 0 || SlotConstant(slot) == nullptr)
                    continue;
                const std::string text = PlainConstantText(SlotConstant(slot), slot->ConstType);
                if (CheckDateTimeText(text.c_str(), true) == 0)
                    copy[static_cast<size_t>(i)].ScalarType = TYPE_DATESTRING;
            }
            break;
        default:
            break;
    }
    return copy;
}

// Blocks of types 396 and 401 get no label of their own in WriteBlockCode, so a jump to one has to
// go to the common End or Continue label. Other names get "UserApp$" in front: Greet becomes
// UserApp$Greet.
std::string JumpLabelOfName(const std::string& name, TProgram* pProgram)
{
    if (const PowerBlockData* target = BlockOfSymbol(FindSymbol(name.c_str(), TYPE_POWERBLOCK, pProgram))) {
        if (target->FuncType == 396)
            return "UserApp$End";
        if (target->FuncType == 401)
            return "UserApp$Continue";
    }
    return "UserApp$" + name;
}

std::string JumpLabel(PowerBlockData* pBlock, const VerifyField& entry, TProgram* pProgram, FieldTextCheck* pCheck)
{
    SymbolRef* pSlot = ValueSlot(pBlock, entry);
    // A linked block is tested directly by its type; a name that is not linked yet is looked up
    // through JumpLabelOfName further down, so both forms reach the same label.
    if (pSlot != nullptr && pSlot->SymbolPtr != 0) {
        if (const PowerBlockData* target = BlockOfSymbol(SlotSymbol(pSlot))) {
            if (target->FuncType == 396)
                return "UserApp$End";
            if (target->FuncType == 401)
                return "UserApp$Continue";
        }
    }
    FieldTextCheck local;
    FieldTextCheck& check = pCheck != nullptr ? *pCheck : local;
    const std::string text = FieldText(pBlock, entry, false, MODE_TARGET, pProgram, check);
    // Constant type 0 is a name typed before its block existed. The block may have been made
    // since, so it is looked up again now.
    if (pSlot != nullptr && pSlot->SymbolPtr == 0 && pSlot->ConstPtr != 0 && pSlot->ConstType == 0)
        return JumpLabelOfName(text, pProgram);
    return "UserApp$" + text;
}

// Finds the field's text among the display names of its parameter set and returns the code name at
// the same index. A text that is not in the set is returned as it stands.
std::string ChoiceText(PowerBlockData* pBlock, const VerifyField& entry, int type, TProgram* pProgram)
{
    const std::string v = FormatFieldValue(pBlock, entry, false, pProgram);
    const ParameterSet* set = entry.NumRadioInArray >= 0 && entry.NumRadioInArray < PARAMETER_SET_COUNT
                                  ? &ParameterSets[entry.NumRadioInArray]
                                  : nullptr;
    const char* const* names = set != nullptr ? set->DisplayNames : nullptr;
    std::string text = v;
    // An unset field counts as its initial value, or else as the first name of the set. It is put
    // in quotes because the comparison below expects them.
    if (!IsSet(v)) {
        const char* initial = entry.InitValue != nullptr                ? entry.InitValue
                              : names != nullptr && names[0] != nullptr ? names[0]
                                                                        : "";
        text = std::string("\"") + initial + "\"";
    }
    for (int i = 0; names != nullptr && names[i] != nullptr && names[i][0] != '\0'; ++i) {
        if (text != std::string("\"") + names[i] + "\"")
            continue;
        const char* code = set->CodeNames != nullptr && set->CodeNames[i] != nullptr ? set->CodeNames[i] : "";
        // These three types take the code as a quoted string with a caret after it, the others as
        // a bare word.
        if (type == 178 || type == 217 || type == 229)
            return std::string("\"") + code + "^\"";
        return code;
    }
    return text;
}

std::string ArgumentText(PowerBlockData* pBlock, int kind, int field, SourceGeneration& gen)
{
    TProgram* pProgram = gen.Program();
    std::string out;
    // The braces fill BlockStatements by position, so a member added or moved in the struct must
    // be matched here, in ExitText and in GenerateBlockStatements.
    BlockStatements b{
        gen,
        pProgram,
        pBlock,
        nullptr,
        AdjustVerifyTable(GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), pBlock->FuncType, pBlock, pProgram),
        "UserApp$",
        out,
        FieldTextCheck{}};
    return b.Argument(ExitTableEntry{static_cast<int16_t>(kind), static_cast<int16_t>(field)});
}

// Gives the text of a single exit, without the block around it. The text is empty when the exit is
// open and may stay so.
std::string ExitText(PowerBlockData* pBlock, int kind, int field, SourceGeneration& gen)
{
    TProgram* pProgram = gen.Program();
    std::string out;
    BlockStatements b{
        gen,
        pProgram,
        pBlock,
        nullptr,
        AdjustVerifyTable(GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram), pBlock->FuncType, pBlock, pProgram),
        "UserApp$",
        out,
        FieldTextCheck{}};
    b.WriteExit(ExitTableEntry{static_cast<int16_t>(kind), static_cast<int16_t>(field)},
                pBlock->FuncType == SUPERBLOCK_TYPE);
    return out;
}

// Returns 0 when statements were written, 1 when there is nothing for this pass, and a failure
// code otherwise. On anything but 0 the text may hold part of a block, so the caller decides
// whether to keep it.
int GenerateBlockStatements(PowerBlockData* pBlock, Symbol* pPage, std::string& out, int pass, SourceGeneration& gen)
{
    TProgram* pProgram = gen.Program();
    const int type = pBlock->FuncType;
    const VerifyField* pTable = GetBlockVerifyTable(type, pBlock, pProgram);
    if (pTable == nullptr)
        return 1;
    BlockStatements b{gen,
                      pProgram,
                      pBlock,
                      pPage,
                      AdjustVerifyTable(pTable, type, pBlock, pProgram),
                      PagePrefix(pPage != nullptr ? pPage->Name : "Main"),
                      out,
                      FieldTextCheck{}};
    const ExitTableEntry* list = GetBlockExitTable(type, pBlock, pProgram);
    if (type == 144 || type == 246)
        list = kErrorProcessExits;
    const std::string postCall = Format("UserApp$%s_$:\n", pBlock->Name);

    int bits = 0;
    bool isHook = false;
    // The length before the template runs, so that its text can be cut off again if it turns out
    // that nothing is to be written.
    const size_t start = out.size();
    const int templ = GenerateTemplate(pBlock, pPage, b.table, out, pass, &isHook, gen);
    // The result has several meanings, so the order of tests matters. Below -1 is a failure. For a
    // hook it is a set of bits saying which generic parts to leave out. Otherwise zero or more
    // means the template settled the block, and -1 leaves it to the generic code below.
    if (templ < -1)
        return templ;
    if (isHook) {
        if ((templ & HOOK_NOTHING) != 0) {
            out.resize(start);
            return 1;
        }
        bits = templ;
    } else if (templ >= 0) {
        return templ;
    }

    if ((bits & HOOK_SKIP_CALL) == 0) {
        const bool mail = IsMailRecordType(type);
        // Types with a single call finished in pass 0. The caller drops the second text on this
        // result, including anything a hook added to it.
        if (pass == 1 && !mail)
            return 1;
        if (type == SUPERBLOCK_TYPE) {
            std::string args = "CurMailbox,CurMessage,CurAddress,CurBody ,";
            // Parameters come first in the table, so the first exit field ends them. Fields
            // without a value are left out of the call.
            for (size_t i = 0; i + 1 < b.table.size() && !IsExitField(b.table[i]); ++i) {
                SymbolRef* pSlot = ValueSlot(pBlock, b.table[i]);
                if (pSlot == nullptr || (pSlot->ConstPtr == 0 && pSlot->SymbolPtr == 0))
                    continue;
                const std::string v = b.V(static_cast<int>(i));
                args += " " + v + ",";
                const Symbol* s = pSlot->SymbolPtr != 0 ? SlotSymbol(pSlot) : nullptr;
                // A voice sentence is passed as two arguments, its name and its "_T_" companion.
                if (s != nullptr && (s->Type == TYPE_VOICE_SENTENCE || s->Type == TYPE_VSENTENCE_VAR))
                    args += " _T_" + v + ",";
            }
            // Each argument ends in a comma, so the last character is always one to be blanked.
            // With no parameters that is the comma after CurBody.
            args.back() = ' ';
            const char* called = GetBlockComment(pBlock);
            out += Format("    Done := %s(%s)\n", called != nullptr ? called : "", args.c_str());
        } else if (mail) {
            const ExitTableEntry* callList = pass == 0 ? list : MailRecordPass1List(type);
            b.WriteCall(MailRecordRoutine(type, pass), callList);
            // The exits below must come from the list this call used; pass 1 has its own, with a
            // plain jump as the exit.
            if (pass == 1)
                list = callList;
        } else {
            b.WriteCall(GetBlockTypeCodeName(type), list);
        }
    }
    if ((bits & HOOK_SKIP_EVENT_CHECK) == 0) {
        // The label is written in pass 0 alone; the texts of both passes end up in one page, where
        // a second copy would define it twice.
        if (pass == 0)
            out += postCall;
        out +=
            Format("    if((LastEvent != 0) | ((Error != 0) & (HandleErr != 0))) goto %sEVENT$$\n", b.prefix.c_str());
    }
    if ((bits & HOOK_SKIP_EXITS) == 0) {
        for (const ExitTableEntry* x = ExitsOf(list, type); x != nullptr && x->FieldIndex != EXIT_LIST_END; ++x)
            b.WriteExit(*x, type == SUPERBLOCK_TYPE);
    }
    out += "\n";
    // Looked at only now because the argument and exit methods return texts, not codes. An
    // encryption failure comes before a refused text.
    if (b.failure != 0)
        return b.failure;
    if (b.check.refused)
        return RefuseFieldText(pBlock, gen);
    return 0;
}

int MailboxRangeKeys(PowerBlockData* pBlock, std::string& text, SourceGeneration& gen)
{
    TProgram* pProgram = gen.Program();
    const VerifyField* pTable = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    const std::vector<VerifyField> table = AdjustVerifyTable(pTable, pBlock->FuncType, pBlock, pProgram);
    static const char* const kMembers[6] = {"MBState", "Category1", "Category2", "Category3", "Category4", "OwnerID"};
    FieldTextCheck check;
    for (int group = 0; group < 2; ++group) {
        // Each call draws a fresh number for both records, even if no field is set, so two blocks
        // never share a scratch record and kinds -281 and -280 name this block's pair.
        const std::string scratch =
            group == 0 ? Format("__ScrapMBMin%d__", ++gen.mbMinCounter) : Format("__ScrapMBMax%d__", ++gen.mbMaxCounter);
        for (int k = 0; k < 6; ++k) {
            // Fields 1 to 6 are the lower limits and 7 to 12 the upper ones, in the order of
            // kMembers. Group 1 with k = 2 is field 9, Category2 of the Max record.
            const int i = 1 + group * 6 + k;
            if (i + 1 >= static_cast<int>(table.size()))
                break;
            const VerifyField& e = table[static_cast<size_t>(i)];
            SymbolRef* slot = ValueSlot(pBlock, e);
            if (slot == nullptr || (slot->ConstPtr == 0 && slot->SymbolPtr == 0))
                continue;
            std::string value;
            if (slot->ConstPtr != 0 && slot->ConstType != 0 && SlotConstant(slot) != nullptr) {
                const void* p = SlotConstant(slot);
                // OwnerID is stored as text and gets quotes; the other members are read as
                // four-byte whole numbers without looking at the constant's type.
                if (k == 5) {
                    value = static_cast<const char*>(p);
                    check.refused |= CannotHold(value);
                    value = "\"" + value + "\"";
                } else {
                    int32_t v;
                    std::memcpy(&v, p, 4);
                    value = Format("%ld", static_cast<long>(v));
                }
            } else {
                value = FieldValue(pBlock, table, i, pProgram, &check);
            }
            text += Format("    %s.%s := %s\n", scratch.c_str(), kMembers[k], value.c_str());
        }
    }
    text += "\n";
    return check.refused ? RefuseFieldText(pBlock, gen) : 0;
}

int WriteBlockCode(PowerBlockData* pBlock, Symbol* pPage, SourceWriter& out, SourceGeneration& gen)
{
    TProgram* pProgram = gen.Program();
    const int type = pBlock->FuncType;
    // Nothing is written for these types, not even a label. JumpLabel sends jumps to 396 and 401
    // to common labels instead.
    if (type == 142 || type == 396 || type == 401)
        return 0;
    const int flags = gen.BuildFlags();
    out.Printf("UserApp$%s:\n", pBlock->Name);
    if (type == 144 && (flags & BUILD_FLAG_BLOCK_NAMES) != 0)
        out.Put("    __LASTPBNAME__ := \"\" \n");
    // ReportCompileError takes one line off for this statement and one for the trace line to find
    // the line in a custom block's text. A line added or removed here needs the same change there.
    if ((flags & BUILD_FLAG_BLOCK_NAMES) != 0)
        out.Printf("    __PBNAME__ := \"UserApp$%s\"\n", pBlock->Name);
    if ((flags & BUILD_FLAG_TRACE) != 0)
        out.Put("    if (__TRACE__ = 1) OTrace(__PBNAME__)\n");
    if (out.Failed())
        return gen.Failed(ZEL_E_WRITE_FILE);
    // A block whose statements cannot be written stops the build instead of
    // being left out of the program.
    const bool listNeeded = type >= 393 && type <= 415;
    // Types 393 to 415 take their arguments and exits from an exit table, so a missing table
    // counts as a type that cannot be written.
    if (!IsGeneratedBlockType(type) || GetBlockVerifyTable(type, pBlock, pProgram) == nullptr ||
        (listNeeded && GetBlockExitTable(type, pBlock, pProgram) == nullptr))
        return gen.Failed(ZEL_E_CANNOT_CONVERT, ModelMessageNaming(ZEL_E_CANNOT_CONVERT, pBlock->Name));

    std::string text;
    if (type == CUSTOM_BLOCK_TYPE) {
        const char* name = GetBlockComment(pBlock);
        const CustomBlockName* custom = name != nullptr ? FindCustomBlockName(pProgram->m_pCustomNames, name) : nullptr;
        if (custom != nullptr && custom->Text != nullptr && custom->Text[0] != '\0') {
            // Kept with CR LF; the text-mode file makes each line feed one.
            text += "    ";
            for (const char* p = custom->Text; *p != '\0'; ++p)
                if (!(p[0] == '\r' && p[1] == '\n'))
                    text += *p;
        }
        FieldTextCheck check;
        // The jump follows the custom text, so code that runs to its end leaves along the block's
        // exit instead of falling into the next block.
        text += "\n    goto " + JumpLabel(pBlock, CustomCallVerifyTable[0], pProgram, &check) + "\n\n";
        if (check.refused)
            return RefuseFieldText(pBlock, gen);
        out.Put(text);
        return out.Failed() ? gen.Failed(ZEL_E_WRITE_FILE) : 0;
    }
    if (type == 49 || type == 50 || type == 51) {
        if (int result = MailboxRangeKeys(pBlock, text, gen))
            return result;
    }
    int result = GenerateBlockStatements(pBlock, pPage, text, 0, gen);
    // Only negative results stop the build here; 1 means that pass 0 had nothing to write, and the
    // text so far is still kept.
    if (result < 0)
        return result;
    // Pass 1 writes into its own string, so that what it leaves behind can be dropped whole unless
    // it reports 0.
    std::string second;
    result = GenerateBlockStatements(pBlock, pPage, second, 1, gen);
    if (result < 0)
        return result;
    if (result == 0)
        text += second;
    out.Put(text);
    return out.Failed() ? gen.Failed(ZEL_E_WRITE_FILE) : 0;
}
