// Control ids of the prompt database set-up and the path chooser.
#pragma once

// "DIALOG_PRDBS": row i has its "L" button at 404 + 2i and its edit at 405 + 2i.
#define IDC_PRDBS_FIRST_BUTTON 404
#define IDC_PRDBS_FIRST_EDIT 405

// "DIALOG_PATH".
#define IDC_PATH_CURRENT 101
#define IDC_PATH_LIST 102
