// The program that an export with a clipboard flag works on.
#pragma once

#include "clipboard/cutpaste.h"
#include "model/state.h"

// The current program, or with the flag the clipboard's program (null when
// there is no clipboard).
inline TProgram* ExportTarget(int clipboard)
{
    if (!clipboard)
        return GetCurrentProgram();
    return g_Model.pClipboard != nullptr ? g_Model.pClipboard->GetClipProgram() : nullptr;
}
