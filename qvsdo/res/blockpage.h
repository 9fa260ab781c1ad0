/* The size of a block property page in dialog units, shared by the pages'
   templates so that every sheet keeps one size. */
#ifndef BLOCKPAGE_H
#define BLOCKPAGE_H

#define BLOCKPAGE_CX        252
#define BLOCKPAGE_CY        160
#define BLOCKPAGE_STYLE     DS_SETFONT | WS_CHILD | WS_DISABLED | WS_CAPTION

#endif
