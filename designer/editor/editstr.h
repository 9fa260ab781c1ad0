// The string ids of the page editor's own messages (editor.rc); its
// messages among 48-63 stand in objects.rc (objects/objstr.h).
#pragma once

#define IDS_EDIT_NOMEM_DIALOG 27
#define IDS_NOTE_MOVING 5350
#define IDS_NOTE_SELECTED 5351
#define IDS_CLIP_IMPORT_OWN_APP 8107
