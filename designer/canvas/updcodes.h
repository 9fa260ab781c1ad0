// The display-update codes that a canvas's UpdateObject and the frame's
// broadcast of it take.
#pragma once

enum {
    UPDATE_REDRAW = 1,          // invalidate the object's displays
    UPDATE_REBUILD = 2,         // remove its displays, and make them again if there were any
    UPDATE_REMOVE = 3,          // remove them and deselect what went with them
    UPDATE_ADD = 4,             // make its displays
    UPDATE_REMOVE_QUIETLY = 5,  // remove them, keeping the selection
    UPDATE_ADD_AGAIN = 6,       // make them again after a quiet removal
};
