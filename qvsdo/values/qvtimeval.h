// Typed times and dates: validators that tell the user why a text is refused,
// and normalisers that rewrite an accepted text into its stored form.
#pragma once

#include <windows.h>

#include "qvafx.h"

// 1 when the text is a month and day; else 0, after a message unless silent.
BOOL ValidateDate(const CString& rText, BOOL bSilent);
// 1 when the text is a time of day; else 0, after a message unless silent.
BOOL ValidateTime(const CString& rText, BOOL bSilent);
// Only for texts that the matching validator accepted.
void NormaliseDate(CString& rText);
void NormaliseTime(CString& rText);
