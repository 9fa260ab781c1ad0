// The Set Zoom dialog "SCALE": its template and control ids.
#pragma once

#define IDD_SCALE "SCALE"
#define IDC_SCALE_CURRENT 204
#define IDC_SCALE_NEW 205
#define IDC_SCALE_HELP 9
// The current zoom's field holds ten characters; the entry is read up to
// four.
#define SCALE_CURRENT_LIMIT 10
#define SCALE_ENTRY_LIMIT 4
