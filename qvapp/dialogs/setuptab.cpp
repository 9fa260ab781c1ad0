// The set-up dispatch tables.
#include "dialogs/setuptab.h"

#include <bwcc/bwcc.h>
#include <owl/module.h>
#include <owl/window.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "dialogs/keyparms.h"
#include "dialogs/msgparm.h"
#include "dialogs/parmforms.h"
#include "dialogs/setupdlg.h"
#include "dialogs/speechparm.h"
#include "dialogs/varpickdlg.h"
#include "model/alloc.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/state.h"
#include "model/symbol.h"

namespace {

// Chooses and runs the editor for a variable's initial value from its data type number.
// RunVariableSetup first turns away types, scopes and arrays that have no set-up, then takes the
// type's row from kRows and hands it to RunSetupEditor. That function offers the row to one group
// of editors after another until one gives a nonzero answer. Editors of parameter records work
// directly on the symbol's value block, which GiveSetupValue must have attached before the editor
// is built. Member set-up finds its row through FindMemberSetupRow instead.
const char NOT_THIS_STRUCTURE[] =
    "You can not set up this structure.  If the same variable name exists with a preceding '@', double-click on it "
    "to set up the structure members";
const char NOT_THIS_TYPE[] = "You can not set up this structure or symbol type";
const char NO_ARRAY_SETUP[] = "You can not set up an array or a member of an array";

// The loop in GiveSetupValue stops at a negative offset, so every list needs this closing entry,
// even one without values.
const SetupInit kNone[] = {{-1, 0, 0, nullptr}};
// Each entry is offset, width, value, text: here the 16-bit words at 2 and 4 become 3 and the
// 32-bit number at 6 becomes 4000, filling bytes 2 to 9 of the 24-byte block.
const SetupInit kMenuParms[] = {{2, 2, 3, nullptr}, {4, 2, 3, nullptr}, {6, 4, 4000, nullptr}, {-1, 0, 0, nullptr}};
// Width 0 entries copy their text with its terminator, so "*" takes bytes 58 and 59.
const SetupInit kEntryParms[] = {{14, 2, 3, nullptr}, {16, 2, 3, nullptr}, {18, 4, 4000, nullptr},
                                 {56, 2, 0, nullptr}, {58, 0, 0, "*"},     {74, 0, 0, ""},
                                 {-1, 0, 0, nullptr}};
const SetupInit kMultiMail[] = {{44, 2, 1, nullptr}, {-1, 0, 0, nullptr}};
// These are the same starting values as kVRecInits in speechparm.cpp, there written as constant
// texts in the order of the dialog's rows. The last word ends at byte 14, exactly the size its row
// gives the block.
const SetupInit kVREntry[] = {{0, 2, 3, nullptr}, {2, 2, 3, nullptr},  {4, 4, 4000, nullptr},
                              {8, 2, 1, nullptr}, {10, 2, 1, nullptr}, {12, 2, 0, nullptr},
                              {-1, 0, 0, nullptr}};
const SetupInit kTone[] = {{0, 2, 0, nullptr}, {2, 4, -2049, nullptr}, {6, 4, 0, nullptr}, {10, 4, 2048, nullptr},
                           {-1, 0, 0, nullptr}};

// The types 0 to 58 are each handled in one place: a row here, the list in SetUpThroughMembers or
// the test in NotSetUp. Keep one row per type, since the search takes the first match. The editor
// text must equal the name that one of the Run functions compares with, and the initial values
// must fit inside valueBytes. Rows with 0 bytes get no block from GiveSetupValue; for TSetup and
// TSetupBoolean the dialog makes it.
const SetupRow kRows[] = {
    {1, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {2, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {3, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {4, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {5, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {6, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {19, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {20, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {41, SETUP_EDITOR, "TSetup", "DIALOG_SETUP", 0, kNone, nullptr, nullptr, true},
    {53, SETUP_EDITOR, "TSetupBoolean", "DIALOG_SETUP_BOOLEAN", 0, kNone, nullptr, nullptr, true},
    {9, SETUP_EDITOR, "TEntryKParm", "QR_VCE_ENTDIG_KPARM", 38, kNone, "Setup Keyboard Digits Entry Param / %s",
     "EntryKStruct", false},
    {10, SETUP_EDITOR, "TEntrySParm", "QR_VCE_ENTDIG_SPARM", 16, kNone, "Setup Speech Digits Entry Param / %s",
     "EntrySStruct", false},
    {11, SETUP_EDITOR, "TOtherParm", "QR_VCE_ENTDIG_PARM", 4, kNone, "Setup Other Param / %s", "EntryParm", false},
    {25, SETUP_EDITOR, "TOtherParm", "QR_VCE_ENTDIG_PARM", 4, kNone, "Setup Other Param / %s", "MenuParm", false},
    {12, SETUP_EDITOR, "TMenuParmForm", "DIALOG_MENUPARMS_NA2", 24, kMenuParms, "Setup MenuParms / %s", "MenuParms",
     true},
    {13, SETUP_EDITOR, "TMsgParm", "DIALOG_MSGPARM", 0, kNone, "Setup MessageParms / %s", "MessageParms", false},
    {14, SETUP_EDITOR, "TEntParmForm", "DIALOG_ENTRYPARMS", 139, kEntryParms, "Setup EntryParms / %s", "EntryParms",
     true},
    {15, SETUP_EDITOR, "TRecParmForm", "DIALOG_RECPARMS", 36, kNone, "Setup RecordParms / %s", "RecordParms", false},
    {16, SETUP_EDITOR, "TMulParmForm", "DIALOG_MULS", 50, kMultiMail, "Setup MultiMailParms / %s", "MultiMailParms",
     true},
    // A MenuKParm value is always 4 bytes.
    {23, SETUP_EDITOR, "TMenuKParm", "QR_VCE_VCEMNU_KPARM", 4, kNone, "Setup Menu Keypad Param / %s", "MenuKParm",
     false},
    {24, SETUP_EDITOR, "TMenuSParm", "QR_VCE_VCEMNU_SPARM", 18, kNone, "Setup Speech Menu Entry Param / %s",
     "MenuSStruct", false},
    {36, SETUP_EDITOR, "TFileParmForm", "DIALOG_FILEPARMS", 28, kNone, "Setup FileParms / %s", "FileParms", true},
    {37, SETUP_EDITOR, "TFileParmForm", "DIALOG_FILEPARMS", 28, kNone, "Setup MailParms / %s", "MailParms", true},
    {42, SETUP_EDITOR, "TPlayParm", "QR_VCE_PLYVCE_PARM", 18, kNone, "Setup Play Parameters / %s", "PlayParms", true},
    {47, SETUP_EDITOR, "TVCRForm", "DIALOG_VCRPARM", 146, kNone, "Setup RecordEdit Parameters / %s",
     "RecordEditParms", true},
    {50, SETUP_EDITOR, "TRecordSmall", "QR_VCE_RECVCE_PARM", 40, kNone, "Setup RecordVoice Parameters / %s",
     "RecordVoiceParms", true},
    {51, SETUP_EDITOR, "TVRecParmForm", "DIALOG_VRECPARMS", 14, kVREntry, "Setup VREntry Parms / %s",
     "VREntryParms", true},
    {54, SETUP_EDITOR, "TToneParmForm", "DIALOG_GETTONEPARMS_NA2", 18, kTone, "Setup ToneParms / %s", nullptr, true},
    {56, SETUP_EDITOR, "TAdrTypeFilterDialog", "QR_ADL_RESADR_PARM", 30, kNone, "Setup Filter Type / %s",
     "AddrFParm", false},
    {57, SETUP_EDITOR, "TPlayKParm", "QR_VCE_PLYVCE_KPARM", 58, kNone, "Setup Key Play Parameters / %s",
     "PlayKParms", false},
    {58, SETUP_EDITOR, "TPlaySParm", "QR_VCE_PLYVCE_SPARM", 24, kNone, "Setup Speech Play Parameters / %s",
     "PlaySParms", false},
    {48, SETUP_REFUSED, nullptr, nullptr, 0, kNone, "This variable cannot be setup. \n Use SetDelay powerblock !",
     nullptr, false},
    {49, SETUP_REFUSED, nullptr, nullptr, 0, kNone,
     "This variable cannot be setup. \n Use SetErrDelay powerblock !", nullptr, false},
    {40, SETUP_NOTHING, nullptr, nullptr, 0, kNone, nullptr, nullptr, false},
};

// The member set-up's editors: the same as the picker's for these types.
const int kMemberTypes[] = {12, 13, 14, 15, 16, 36, 37, 47, 51, 54};
// Where the member set-up names an editor differently from the picker.
const SetupRow kMemberRows[] = {
    {51, SETUP_EDITOR, "TVRecParmForm", "DIALOG_VRECPARMS", 14, kVREntry, "Setup VRec Parms / %s", "VREntryParms",
     true},
};

// Types whose variables are set up through their "@" entry.
bool SetUpThroughMembers(int type)
{
    static const int types[] = {0, 8, 17, 18, 21, 26, 27, 28, 29, 30, 31, 32, 38, 39, 44, 45, 46, 52, 55};
    // Numbers from 59 up count as structures set up by member, so a new type of 59 or more is
    // refused before its row is looked up.
    if (type >= 59)
        return true;
    for (int t : types) {
        if (t == type)
            return true;
    }
    return false;
}

bool NotSetUp(int type)
{
    // These types get the plain refusal, which does not point the user to an "@" entry.
    return type == 7 || type == 22 || type == 33 || type == 34 || type == 35 || type == 43;
}

// The scalar and Boolean set-up; 0 when the row has another editor. A name
// other than the variable's own is a member path.
int RunValueSetup(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name)
{
    if (row.editor == nullptr || pSymbol == nullptr)
        return 0;
    // The picker passes the variable's own name, which gives no member path and edits the value
    // from offset 0. Any other text is looked up as a member of the variable's structure.
    const char* member = name != nullptr && std::strcmp(name, pSymbol->Name) != 0 ? name : nullptr;
    if (std::strcmp(row.editor, "TSetup") == 0)
        return TSetup(pProgram, pParent, row.templateName, pSymbol, member).Execute();
    if (std::strcmp(row.editor, "TSetupBoolean") == 0)
        return TSetupBoolean(pProgram, pParent, row.templateName, pSymbol, member).Execute();
    return 0;
}

// The parameter-record editors built so far; 0 for the others.
int RunRecordEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name)
{
    if (row.editor == nullptr || pSymbol == nullptr)
        return 0;
    // One flag per editor class built here; the row's editor text, not the type number, decides,
    // so types 36 and 37 share TFileParmForm.
    const bool menu = std::strcmp(row.editor, "TMenuParmForm") == 0;
    const bool tone = std::strcmp(row.editor, "TToneParmForm") == 0;
    const bool file = std::strcmp(row.editor, "TFileParmForm") == 0;
    const bool mul = std::strcmp(row.editor, "TMulParmForm") == 0;
    const bool rec = std::strcmp(row.editor, "TRecParmForm") == 0;
    const bool ent = std::strcmp(row.editor, "TEntParmForm") == 0;
    const bool vcr = std::strcmp(row.editor, "TVCRForm") == 0;
    // Zero means "not one of mine" and lets RunSetupEditor try the next group. Once an editor is
    // recognised, failures must return IDCANCEL, or the later groups would be tried and a "not
    // available" report would follow.
    if (!menu && !tone && !file && !mul && !rec && !ent && !vcr)
        return 0;
    // The forms receive pSymbol->Variable as a plain pointer when they are constructed, so the
    // block has to be attached before that.
    if (!GiveSetupValue(pSymbol, row)) {
        BWCCMessageBox(pParent != nullptr ? pParent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                       MB_OK | MB_ICONSTOP);
        return IDCANCEL;
    }
    // A constant opens read-only only where its row asks for it; the flag must be exactly 1.
    const bool readOnly = row.readOnlyForConst && pSymbol->IsConst == 1;
    // Owned here, so the form is deleted on every return below, after its dialog has ended.
    std::unique_ptr<TParmForm> form;
    if (menu)
        form.reset(new (std::nothrow) TMenuParmForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    else if (tone)
        form.reset(new (std::nothrow) TToneParmForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    else if (file)
        form.reset(new (std::nothrow) TFileParmForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    else if (mul)
        form.reset(new (std::nothrow) TMulParmForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    else if (rec)
        form.reset(new (std::nothrow) TRecParmForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    else if (ent)
        form.reset(new (std::nothrow) TEntParmForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    else
        form.reset(new (std::nothrow) TVCRForm(pProgram, pParent, row.templateName, pSymbol->Variable, readOnly));
    if (form == nullptr) {
        BWCCMessageBox(pParent != nullptr ? pParent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                       MB_OK | MB_ICONSTOP);
        return IDCANCEL;
    }
    if (!form->Complete())
        return IDCANCEL;
    // Here name only fills the caption. Unlike in RunValueSetup it selects no member: the form
    // edits the record at the start of pSymbol->Variable.
    PrepareSetupEditor(form.get(), row, name);
    // The tone editor runs through the module, as it always has.
    if (tone && g_Model.pModelModule != nullptr)
        return g_Model.pModelModule->ExecDialog(form.get());
    return form->Execute();
}

}  // namespace

const SetupRow* FindSetupRow(int type)
{
    for (const SetupRow& row : kRows) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

const SetupRow* FindMemberSetupRow(int type)
{
    // Searched before the shared rows, so type 51 gets the "Setup VRec Parms" caption for a member
    // and "Setup VREntry Parms" from the picker.
    for (const SetupRow& row : kMemberRows) {
        if (row.type == type)
            return &row;
    }
    // Types outside this list return null even when kRows has a row for them; type 42, for
    // example, has an editor in the picker but none here.
    for (int t : kMemberTypes) {
        if (t == type)
            return FindSetupRow(type);
    }
    return nullptr;
}

bool GiveSetupValue(Symbol* pSymbol, const SetupRow& row)
{
    // True here means there is nothing to do, not that a block exists: with valueBytes 0 the
    // symbol's Variable can still be null afterwards.
    if (pSymbol == nullptr || pSymbol->Variable != nullptr || row.valueBytes <= 0)
        return true;
    char* pValue = static_cast<char*>(ModelCalloc(1, static_cast<size_t>(row.valueBytes)));
    if (pValue == nullptr)
        return false;
    // The block starts zeroed, so the lists name mainly the fields that differ from zero. Offsets
    // are not checked against valueBytes.
    for (const SetupInit* p = row.inits; p != nullptr && p->offset >= 0; ++p) {
        // The value is narrowed to the field's own width before copying, so a 2-byte field cannot
        // spill into its neighbour.
        if (p->width == 2) {
            const int16_t v = static_cast<int16_t>(p->value);
            std::memcpy(pValue + p->offset, &v, sizeof v);
        } else if (p->width == 4) {
            const int32_t v = p->value;
            std::memcpy(pValue + p->offset, &v, sizeof v);
        } else if (p->text != nullptr) {
            std::memcpy(pValue + p->offset, p->text, std::strlen(p->text) + 1);
        }
    }
    // Attached only once it is filled. From here on the symbol holds the block, and cancelling the
    // editor does not take it away again.
    pSymbol->Variable = pValue;
    return true;
}

int RunSetupEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name)
{
    // Each runner returns 0 only when the row is not its own, so a cancelled dialog, whose answer
    // is IDCANCEL, also ends the search.
    if (int answer = RunValueSetup(pProgram, pParent, row, pSymbol, name))
        return answer;
    if (int answer = RunRecordEditor(pProgram, pParent, row, pSymbol, name))
        return answer;
    if (int answer = RunMessageEditor(pProgram, pParent, row, pSymbol, name))
        return answer;
    if (int answer = RunSpeechEditor(pProgram, pParent, row, pSymbol, name))
        return answer;
    if (int answer = RunKeyParmEditor(pProgram, pParent, row, pSymbol, name))
        return answer;
    // Reached when no runner knew the editor name. The symbol's value is left as it was.
    char what[96];
    std::snprintf(what, sizeof what, "The set-up editor %s", row.editor != nullptr ? row.editor : "");
    ReportNotAvailable(what);
    return IDCANCEL;
}

void PrepareSetupEditor(TBaseDialog* pForm, const SetupRow& row, const char* name)
{
    char caption[160];
    // The row's caption serves as the format string, so it may hold one "%s" and no other percent
    // sign. "Setup MenuParms / %s" with the name Main gives "Setup MenuParms / Main"; a row
    // without a caption shows the name alone.
    std::snprintf(caption, sizeof caption, row.caption != nullptr ? row.caption : "%s", name != nullptr ? name : "");
    pForm->SetCaption(caption);
    // The tone row has no help word, so its form keeps the help context it already had.
    if (row.helpWord != nullptr)
        SetDialogHelpId(pForm, row.helpWord);
}

void RunVariableSetup(TVarPick* pPicker, Symbol* p)
{
    HWND hOwner = pPicker != nullptr ? pPicker->HWindow : nullptr;
    auto refuse = [&](const char* text) { BWCCMessageBox(hOwner, text, "", MB_OK | MB_ICONSTOP); };
    // The order of the tests decides which message appears: an array of such a type is told about
    // the "@" entry, not about arrays.
    if (p->Type >= 100 || SetUpThroughMembers(p->Type)) {
        refuse(NOT_THIS_STRUCTURE);
        return;
    }
    // Scope 2 is refused whatever the type is, even for types that have an editor.
    if (NotSetUp(p->Type) || p->Scope == 2) {
        refuse(NOT_THIS_TYPE);
        return;
    }
    // Sizes 0 and 1 both pass as a single variable.
    if (p->ArraySize > 1) {
        refuse(NO_ARRAY_SETUP);
        return;
    }
    const SetupRow* row = FindSetupRow(p->Type);
    // A SETUP_NOTHING row, type 40, ends the command without any message.
    if (row == nullptr || row->action == SETUP_NOTHING)
        return;
    if (row->action == SETUP_REFUSED) {
        // In a refused row the caption field holds the finished message; it is shown as it stands,
        // not used as a format.
        refuse(row->caption);
        return;
    }
    RunSetupEditor(pPicker->Program(), pPicker, *row, p, p->Name);
}
