// The string ids of the object tree's messages (objects.rc).
#pragma once

#define IDS_OBJ_COLLAPSE_REFUSED 12
// The block description and library dialogs' refusals.
#define IDS_LIB_SELECT_REMOVE 1
#define IDS_LIB_IN_USE 2
#define IDS_LIB_NOT_IMPORTED 3
#define IDS_OBJ_EXPAND_NOT_GROUP 10
#define IDS_OBJ_COLLAPSE_NOT_GROUP 11
#define IDS_OBJ_HIDE_EXPANDED 13
// The program windows' message in the block of 32-47.
#define IDS_MDI_UNKNOWN_ACTIVATE 32
#define IDS_OBJ_NOMEM_GROUP 36
#define IDS_OBJ_NOMEM_DEFAULTS 37
#define IDS_OBJ_DEFAULT_GOTO 38
#define IDS_OBJ_REGISTER_DEFAULTS 39
#define IDS_OBJ_GOTO_EXISTS 40
#define IDS_OBJ_NOMEM_GOTO 41
#define IDS_OBJ_GOTO_REFUSED 42
#define IDS_OBJ_DELETE_END 44
#define IDS_OBJ_NOMEM_INFO 45
#define IDS_OBJ_NOMEM_SEGMENT 46
#define IDS_OBJ_NOMEM_GROUPICON 47
#define IDS_OBJ_NOMEM_BLOCKICON 48
// Ids 48-63 are one string-table block, which only one resource file may
// hold (the linker cannot merge two halves of a block): the canvas's
// messages and the design file's texts live here with the objects' own.
#define IDS_CANVAS_NOMEM_DISPLAY 49
#define IDS_EDIT_UNDEFINED 50
#define IDS_EDIT_NOMOVE_PAGES 52
#define IDS_EDIT_NOMEM_BLOCK 53
#define IDS_CANVAS_UNSUPPORTED_DRAG 54
#define IDS_CANVAS_NOMEM_SCROLLBAR 55
#define IDS_CANVAS_NOMEM_BAND 56
#define IDS_CANVAS_NOMEM_BRANCHES 57
#define IDS_OBJ_FILE_INCONSISTENT 58
#define IDS_FILE_NAME_TOO_LONG 59
#define IDS_OBJ_NOMOVE_ENDS 5102
#define IDS_OBJ_NOJOIN 5103
// The router's texts, one string-table block (5360-5375) of their own.
#define IDS_OBJ_ROUTING 5360
#define IDS_ROUTE_NOMEM 5361
