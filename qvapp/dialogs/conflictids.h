// Control ids of the clipboard's dialogs, shared by their templates and code.
#pragma once

#define IDC_CONFLICT_NEW_NAME 103
#define IDC_CONFLICT_LIST 300
#define IDC_CONFLICT_RENAME 301
#define IDC_CONFLICT_DONT_COPY 302
#define IDC_CONFLICT_USE_EXISTING 303
#define IDC_CONFLICT_HELP 9
