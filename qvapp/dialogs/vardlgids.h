// Control ids of the variable and structure dialogs, shared by their
// templates and code.
#pragma once

// Commands shared by the picker and the structure list.
#define IDC_VAR_SETUP 136
#define IDC_VAR_ADD 137
#define IDC_VAR_DELETE 138
#define IDC_VAR_RENAME 140
#define IDC_VAR_COPY 141
#define IDC_VAR_PASTE 142
#define IDC_VAR_RESIZE 143
#define IDC_DLG_HELP 9

// The variable picker ("DIALOG_VAR", "DIALOG_INDEX").
#define IDC_VAR_WHOLE_ARRAY 104
#define IDC_VAR_INDEX_EDIT 105
#define IDC_VAR_INDEX 106
#define IDC_VAR_SCOPE 107
#define IDC_VAR_LIST 176
#define IDC_VAR_NAME 177
#define IDC_VAR_TYPE 178
#define IDC_VAR_SIZE 179

// "Create Variable".
#define IDC_MAKE_TYPES 186
#define IDC_MAKE_NAME 187
#define IDC_MAKE_SIZE 188
#define IDC_MAKE_COUNT 189
#define IDC_MAKE_GLOBAL 190
#define IDC_MAKE_PARAMETER 191
#define IDC_MAKE_LOCAL 192
#define IDC_MAKE_SYSTEM 193

// "Resize Variable".
#define IDC_RESIZE_NAME 101
#define IDC_RESIZE_TYPE 102
#define IDC_RESIZE_STR_LABEL 300
#define IDC_RESIZE_STR_SIZE 301
#define IDC_RESIZE_NEW_STR_LABEL 302
#define IDC_RESIZE_NEW_STR 303
#define IDC_RESIZE_ARR_LABEL 304
#define IDC_RESIZE_ARR_SIZE 305
#define IDC_RESIZE_NEW_ARR_LABEL 306
#define IDC_RESIZE_NEW_ARR 307

// The structure editor.
#define IDC_STRUCT_ADD_BEFORE 133
#define IDC_STRUCT_ADD_AFTER 134
#define IDC_STRUCT_EDIT 135
#define IDC_STRUCT_FIELD_NAME 351
#define IDC_STRUCT_FIELD_TYPES 352
#define IDC_STRUCT_FIELD_SIZE 353
#define IDC_STRUCT_FIELDS 354
#define IDC_STRUCT_LIST 361
#define IDC_STRUCT_NAME 366

// The member chooser.
#define IDC_MEM_LIST 371
