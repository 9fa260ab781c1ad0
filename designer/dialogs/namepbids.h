// The block name dialog "NAMEPB" and the comment dialog (template 1): their
// templates and control ids.
#pragma once

#define IDD_NAMEPB "NAMEPB"
#define IDC_NAMEPB_NAME 101
#define IDC_NAMEPB_HELP 9
// A block name holds 30 characters.
#define NAMEPB_NAME_LIMIT 30

#define IDD_SBCOMMENT 1
#define IDC_SBCOMMENT_TEXT 101
// The comment's buffer: 32767 characters with the terminator.
#define SBCOMMENT_BUFFER 32767
