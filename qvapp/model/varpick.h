// What the variable and voice-sentence exports hand to the model dialogs that
// they open (the variable picker, the fax-item and voice-file lists, the
// voice-sentence picker) and read back from them. The dialogs' own unit
// installs the functions; while one is not installed its caller says that
// the dialog is not available and takes the dialog's cancel answer.
#pragma once

#include "model/symbol.h"

class TProgram;
class TWindow;

// The hidden carrier form: the filter and the reference given to a picker,
// and the choice it leaves behind.
struct VarPickCarrier {
    TProgram* pProgram;       // the program whose symbols are offered
    SymbolTypeFilter Filter;
    bool AllTypes;            // no filter was given: every type is offered
    int16_t WholeArray;       // 2: whole arrays may be chosen
    int16_t MinNumber;        // -1: no least element count
    Symbol* pSymbol;          // the chosen (or given) variable
    int16_t StructMemNum;     // its member numbers
    int16_t Struct2MemNum;
    ZelHandleType ArrayIndex; // its index reference; one the picker makes passes to the result
    Symbol* pSentence;        // the chosen (or given) voice sentence
};

struct VariableDialogs {
    // "DIALOG_VAR" over the carrier; 1 is OK, anything else cancel.
    int (*RunVarPick)(TWindow* pParent, VarPickCarrier* pCarrier, int filterGiven);
    // "OSTRA_FAX_FILE" or "OSTRA_VOICE_FILE" over the carrier; no result.
    void (*RunItemList)(TWindow* pParent, const char* dialogName, VarPickCarrier* pCarrier);
    // "VS_VS1" over the carrier; the sentence chosen is left in it.
    void (*RunSentencePick)(TWindow* pParent, VarPickCarrier* pCarrier);
};

// Filled by the dialogs' unit; entries stay null until then.
extern VariableDialogs g_VariableDialogs;

// Whether the structure and variable dialogs offer the old data types
// (switched by ZelToggleBackTypes); 0 initially.
extern int g_bOfferOldTypes;
