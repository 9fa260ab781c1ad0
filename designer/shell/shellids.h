// The shell's resource ids: string ids and the ids of its menu and keys.
#pragma once

// Texts of the shell (8150-8159 are its own new texts).
#define IDS_LAUNCH_LINE_TOO_LONG 8150
