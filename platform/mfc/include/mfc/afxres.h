// Command ids of the MFC stand-in that resource scripts use as well as code.
#pragma once

#define ID_HELP 0xE146       // the Help command of dialogs and property pages
#define ID_WIZFINISH 0x3025  // the Finish button of a wizard sheet (12325)
