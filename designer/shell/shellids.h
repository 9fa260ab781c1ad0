// The shell's resource ids: its texts and the command ids of its menu, keys
// and tool strip.
#pragma once

// ---- texts ----
#define IDS_NO_MAIN_PAGE 17
#define IDS_NO_NEW_PROGRAM 18
#define IDS_NO_EDIT_CHILD 19
#define IDS_SELECT_PROGRAM_WINDOW 33
// The editing commands' refusals and questions (20, a goto line to select,
// is shared with Reroute Line below).
#define IDS_SELECT_POWERBLOCK 23
#define IDS_ONLY_ONE_BLOCK 24
#define IDS_RENAME_START 25
#define IDS_RENAME_VERIFY_END 26
#define IDS_DELETE_START 43
#define IDS_EDIT_CONFIRM_DELETE 64
#define IDS_EDIT_CONFIRM_PASTE 65
#define IDS_CUT_END 66
#define IDS_CUT_ROTARY 67
#define IDS_CUT_CONTINUE 68
#define IDS_CUT_START 69
#define IDS_DELETE_ROTARY 70
#define IDS_DELETE_CONTINUE 71
#define IDS_DELETE_END 72
#define IDS_RENAME_ROTARY 73
#define IDS_RENAME_END 74
#define IDS_RENAME_CONTINUE 75
#define IDS_COPY_START 76
#define IDS_COPY_END 77
#define IDS_COPY_ROTARY 78
#define IDS_COPY_CONTINUE 79
#define IDS_CUT_NOTHING 80
#define IDS_COPY_NOTHING 81
#define IDS_CLIPBOARD_EMPTY 82
#define IDS_CLIP_NOT_BLOCKS 83
// The build commands and the batch build.
// The build commands and the batch build (22, an incomplete program, is
// shared with Run below).
#define IDS_SAVE_BEFORE_BUILD 21
#define IDS_NO_SUPERBLOCK 60
// The shell's own texts.
#define IDS_LAUNCH_LINE_TOO_LONG 8150
#define IDS_SECOND_INSTANCE 8153
#define IDS_NO_DIALOG_MODULE 8154
#define IDS_NO_BITMAP_MODULE 8155
#define IDS_READ_ONLY_PROGRAM 8156

// ---- commands ----
#define CM_IMPORT 101
// The build commands (buildcmds.cpp).
#define CM_BUILD_LIBRARY 102
#define CM_BUILD_PROGRAM 4167
// The Hide/Show Outputs pop-up's grayed "(No block selected)"; the outputs'
// own ids are the session menu's (session/qvmenu.h).
#define CM_OUTPUTS_NONE 4096
#define CM_FILE_NEW 4128
#define CM_FILE_OPEN 4129
#define CM_FILE_SAVE 4130
#define CM_FILE_SAVEAS 4131
#define CM_FILE_CLOSE 4132
#define CM_EDIT_CUT 4138
#define CM_EDIT_COPY 4139
#define CM_EDIT_PASTE 4140
#define CM_EDIT_DELETE 4141
#define CM_DEFINE_VOICE 4145
#define CM_DEFINE_FAX 4146
#define CM_RENAME 4150
#define CM_CONFIGURE 4151
#define CM_VIEW_TOOLBAR 4156
#define CM_VIEW_STATUSLINE 4157
#define CM_BLOCK_FONT 4158
#define CM_ABOUT 4161
#define CM_VIEW_PALETTE 4162
#define CM_OPT_SMARTROUTING 4163
#define CM_PALETTE_FONT 4166
#define CM_OLD_POWERBLOCKS 4171
#define CM_OPT_LABELSTUBS 4172
#define CM_STUB_LINE 4174
#define CM_OPT_SNAPGRID 4175
#define CM_VIEW_PAGEGRID 4195
#define CM_OPT_PRINTFRAME 4196
#define CM_INITIAL_POSITIONS 4199
#define CM_OPT_OLDTYPES 4200
#define CM_PASTE_CANCEL 4201
#define CM_BLOCK_PROPERTIES 4202
#define CM_EXPORT 4203
#define CM_OPT_CONFIRM 4210
#define CM_RECENT_FIRST 4211
#define CM_RECENT_LAST 4220
#define CM_CREATE_NOTE 4221
#define CM_NOTE_FONT 4222
#define CM_DEFAULT_NOTE_FONT 4223
#define CM_SUPERBLOCK_COMMENT 4224
#define CM_PROGRAM_COMMENT 4226
#define CM_REMOVE_IMPORT 4228
#define CM_UNDO_EXPORT 4229
#define CM_FILE_DELETE 4230
#define CM_FILE_LOCKS 4231
#define CM_FILE_PROPERTIES 4232
#define CM_FULLSCREEN 4233
#define CM_OPT_AUTONAME 4247
#define CM_EDIT_NOTE 4249
#define CM_AUTOSAVE_OPTIONS 4248
#define CM_WINDOW_CASCADE 24361
#define CM_WINDOW_TILE 24362
#define CM_FILE_EXIT 24310

// ---- the printed reports ----
#define CM_PRINT_BLOCKS 51
#define CM_PRINT_ITEMS 4178
#define CM_PRINT_SUPERBLOCKS 4225

// ---- viewing, routing, switches, levels and help ----
#define IDS_SELECT_GOTO 20
#define IDS_SELECT_SCALE_WINDOW 34
#define IDS_NO_PAGE_GRID 8051
#define IDS_MENU_HELP_FIRST 2448
#define CM_ZOOM_IN 4142
#define CM_ZOOM_OUT 4143
#define CM_SET_ZOOM 4144
#define CM_REROUTE_LINE 4154
#define CM_HELP_TOPICS 4160
#define CM_ZOOM_NORMAL 4165
#define CM_REROUTE_ALL 4168
#define CM_HELP_OVERVIEW 4204
#define CM_HELP_USING 4205
#define CM_TUTORIAL 4234
#define CM_ONLINE_DOCS 4235
#define CM_PAGE_UP 4237
#define CM_PAGE_DOWN 4238
#define CM_PAGE_LEFT 4239
#define CM_PAGE_RIGHT 4240
#define CM_LINE_UP 4241
#define CM_LINE_DOWN 4242
#define CM_LINE_LEFT 4243
#define CM_LINE_RIGHT 4244
#define CM_SCROLL_HOME 4245
#define CM_SCROLL_TOP 4246
#define CM_DIAG_LOW 4250
#define CM_DIAG_MEDIUM 4251
#define CM_DIAG_HIGH 4252
#define CM_DIAG_NONE 4253
#define CM_LOG_LOW 4254
#define CM_LOG_MEDIUM 4255
#define CM_LOG_HIGH 4256

// ---- Find ----
#define CM_FIND 4179
// ---- the model's notifications, Run and the debugger ----
#define IDS_BUILD_INCOMPLETE 22
#define CM_DEBUG_FIRST 4182
#define CM_DEBUG_BREAKPOINT_RUN 4185
#define CM_DEBUG_NAMES 4189
#define CM_DEBUG_LAST 4192
#define CM_RUN 4193
#define CM_RUN_IDLE 4194
// ---- pages and the model's definition dialogs ----
#define CM_DEFINE_STRUCTURES 4147
#define CM_DEFINE_DLL 4148
#define CM_DEFINE_CUSTOM 4149
#define CM_NEW_SUPERBLOCK_PAGE 4169
#define CM_VIEW_SUPERBLOCKS 4170
#define CM_DEFINE_SUPERBLOCKS 4173
#define CM_VIEW_VERIFYBLOCKS 4176
#define CM_DEFINE_VERIFYBLOCKS 4177
// ---- printing a flow and the printer set-up ----
#define CM_PRINT_FLOW 4135
#define CM_PRINT_SETUP 4136
