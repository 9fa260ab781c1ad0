// The string ids of the design file's messages (file.rc).
#pragma once

// 59, the name too long for the file, stands with the objects' texts
// (objects/objstr.h).
#define IDS_FILE_OPEN_ERROR 5140
#define IDS_FILE_READ_ERROR 5141
#define IDS_FILE_WRITE_ERROR 5142
#define IDS_FILE_BACKUP_PROTECTED 5143
#define IDS_FILE_NOMEM_ICONS 5144
#define IDS_FILE_NOMEM_PROGRAM 5145
#define IDS_FILE_UNKNOWN_RECORD 5146
#define IDS_FILE_NOMEM_TYPE 5147
#define IDS_FILE_NOMEM_BLOCK 5148
#define IDS_FILE_BACKUP_FAILED 5149
