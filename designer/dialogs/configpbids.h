// The block description dialog "CONFIGURE": its template and control ids.
#pragma once

#define IDD_CONFIGUREPB "CONFIGURE"
#define IDC_CONFIGUREPB_LIST 100
#define IDC_CONFIGUREPB_SHOW 101
#define IDC_CONFIGUREPB_HIDE 102
#define IDC_CONFIGUREPB_COLLAPSE 105
#define IDC_CONFIGUREPB_EXPAND 106
#define IDC_CONFIGUREPB_DESCRIPTION 107
#define IDC_CONFIGUREPB_HELP 9
// The description edit's limit with its terminator: 510 characters.
#define CONFIGUREPB_DESCRIPTION_LIMIT 511
// The list's view column, in dialog units from the list's left.
#define CONFIGUREPB_TAB_STOP 80
