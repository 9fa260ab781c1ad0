// Control ids of the variable set-up templates (setupdlg.rc).
#pragma once

#define IDC_SETUP_VALUE 386
#define IDC_SETUP_TRUE 701
#define IDC_SETUP_FALSE 702
