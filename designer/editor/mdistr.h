// The string ids of the program windows and palette panes (mdi.rc).
#pragma once

// Messages of the program windows. 32 shares its string-table block with
// the object tree's and stands in objects.rc (objects/objstr.h).
#define IDS_MDI_NO_CHILD_WINDOW 30
#define IDS_MDI_SAVE_CHANGES 5380
#define IDS_MDI_SAVE_ONLY_COPY 5383
// The palette icons' status-line hints.
#define IDS_HINT_NEW_BLOCK_DRAG 5381
#define IDS_HINT_NEW_BLOCK_SELECTED 5382
// The MDI client's command hints stand under their commands' ids.
#define IDS_MDI_HINT_REPOSITION 4199
#define IDS_MDI_HINT_CASCADE 24361
#define IDS_MDI_HINT_TILE 24362
