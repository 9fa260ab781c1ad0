// The string ids of the canvas's messages and status-line hints (canvas.rc).
#pragma once

// The canvas's messages among 48-63 share their string-table block with
// the object tree's and stand in objects.rc (objects/objstr.h).
#define IDS_CANVAS_PASTE_END_MAIN 5320
#define IDS_CANVAS_PASTE_END_VERIFY 5321
#define IDS_HINT_CONNECT_TO_BLOCK 5330
#define IDS_HINT_BLOCK_DRAG 5331
#define IDS_HINT_BLOCK_SELECTED 5332
#define IDS_HINT_SELECT_TARGET 5333
#define IDS_HINT_CONNECT_OUTPUT 5334
#define IDS_HINT_CONNECTED_TO 5335
#define IDS_HINT_BREAK_DBLCLK 5336
#define IDS_HINT_BREAK_CLICK 5337
#define IDS_HINT_REROUTING 5338
#define IDS_HINT_JOIN_DBLCLK 5339
#define IDS_HINT_SEGMENTS_CLICK 5340
// What the status line says when a paste ends with nothing placed.
#define IDS_PASTE_CANCELLED 5341
#define IDS_PASTE_NOT_ON_PAGE 5342
#define IDS_PASTE_NOTHING 5343
// What it says while a paste waits for its click.
#define IDS_PASTE_PROMPT 5344
