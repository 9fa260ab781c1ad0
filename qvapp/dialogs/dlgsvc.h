// The model dialogs that the model's commands hand over to. The dialogs run on
// the library's templates; the dialogs not built yet say that they are not
// available.
#pragma once

#include <windows.h>

struct Symbol;
class TProgram;
class TWindow;
class TZelClipboard;

// Runs the dialog of that template for the program; its result (Cancel when
// the template is found nowhere, after the "Unable to load dialog." box). A
// dialog that is not built yet says so and answers Cancel.
int RunModelDialog(TProgram* pProgram, const char* templateName);

// The "Name Conflicts" dialog: mode 0 all conflicts of the clipboard, mode 1
// the one name in the buffer (size bytes), which receives the name chosen
// on "Done". Its result: IDOK or IDCANCEL.
int RunNameConflictsDialog(TWindow* pParent, TProgram* pProgram, int mode, char* names, int size);
// A dialog's Paste of the clipboard's items of one kind into its program
// (pProgram, whichever is current): an empty clipboard or another kind is told in a box (wrongKind),
// the name conflicts go through "Name Conflicts", then paste does the work
// with the page checks off and its non-zero result is told (failed). False
// when nothing was tried (told, or the conflicts cancelled).
bool PasteClipboardKind(TWindow* pOwner, TProgram* pProgram, int clipType, const char* wrongKind, const char* failed,
                        int (*paste)(TZelClipboard* pClip, TProgram* pProgram));
// The paste of symbols and their page parameters, with every block
// re-checked afterwards.
int PasteClipboardSymbols(TZelClipboard* pClip, TProgram* pProgram);
// A list dialog's Delete once the dialog's own refusals are past: asks its
// question (OK or Cancel), deletes the symbol with the page checks off and
// takes a page parameter out of its page's table. A refusal of the model is
// told in a box. True when the symbol is gone, so the dialog drops its line.
bool ConfirmDeleteSymbol(TWindow* pOwner, TProgram* pProgram, Symbol* pSymbol, const char* question);
// The "Clipboard Contents" dialog; its result.
int RunClipContentsDialog(TWindow* pParent);

