// The Find dialog "FINDPOWERBLOCK": its template name and control ids.
#pragma once

#define IDD_FINDPOWERBLOCK "FINDPOWERBLOCK"

#define IDC_FIND_TYPE 103          // combo: block type by display name
#define IDC_FIND_TEXT 104          // combo with edit: search text and history
#define IDC_FIND_RESULTS 105       // list: the blocks found
#define IDC_FIND_ALL 106           // radio: mode 0, all blocks
#define IDC_FIND_SEARCH 107        // button: runs the search
#define IDC_FIND_INCOMPLETE 108    // radio: mode 1, incomplete blocks
#define IDC_FIND_OFTYPE 109        // radio: mode 3, blocks of a type
#define IDC_FIND_ONEPAGE 110       // radio: scope 1, one page
#define IDC_FIND_ALLPAGES 111      // radio: scope 0, all pages
#define IDC_FIND_PAGE 112          // combo: the page of scope 1
#define IDC_FIND_USESVAR 113       // radio: mode 4, blocks using a variable
#define IDC_FIND_VARIABLE 114      // edit: the variable's name
#define IDC_FIND_PICKVAR 115       // button: the variable picker
#define IDC_FIND_USESVS 116        // radio: mode 5, blocks using a voice sentence
#define IDC_FIND_PICKVS 117        // button: the voice-sentence picker
#define IDC_FIND_VSENTENCE 118     // edit: the voice sentence's name
#define IDC_FIND_CALLING 120       // radio: mode 2, blocks calling a SuperBlock
#define IDC_FIND_CALLED 121        // combo: the SuperBlock called
#define IDC_FIND_HELP 9
