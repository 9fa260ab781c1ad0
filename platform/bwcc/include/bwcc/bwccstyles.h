// Styles of the BWCC controls, usable in resource scripts.
#pragma once

// "BorShade": a group frame, a horizontal divider or a vertical divider.
#define BSS_GROUP 1
#define BSS_HDIP 2
#define BSS_VDIP 3
