// The notifications by which the library tells the designer about changes:
// the notification message, sent to a program's designer window with a code
// and a small record, and the fixed message 2029.
#pragma once

#include "zelapi.h"

class TProgram;

void NotifyBlockChanged(TProgram* pProgram, ZelHandleType hBlock);
void NotifyBusyBegin(TProgram* pProgram);
void NotifyBusyEnd(TProgram* pProgram);
void NotifyStatusText(TProgram* pProgram, const char* text);
// To the window of the program whose pages changed (the clipboard's hidden
// program included); the page kind is 1 (SuperBlock page) or 2 (Verification
// Block page).
void NotifyPagesChanged(TProgram* pProgram, int pageKind);
void NotifyBlockFieldsChanged(TProgram* pProgram, ZelHandleType hBlock);
// To the program's window; the record names the owner of the page (the
// program itself when none is given).
void NotifyShowPage(TProgram* pProgram, const char* pageName, TProgram* pOwner = nullptr);
// Message 2029 to the designer window of the program that gained a block.
void NotifyBlockDone(TProgram* pProgram);
