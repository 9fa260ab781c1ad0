// Folders of the installation and the description files kept beside the local
// program files. Path and name buffers are 260 characters, description
// buffers 100; results are TRUE or FALSE.
#pragma once

#include <windows.h>

// The registry key that names the installation's folders; it is only read.
#define QV_REGISTRY_KEY "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith"
// Used when "ProgDir" cannot be read.
#define QV_DEFAULT_PROG_DIR "C:\\Quorvane\\Ostra\\Uprog\\"

const int QV_PATH_SIZE = 260;
const int QV_DESCRIPTION_SIZE = 100;

BOOL GetProgDir(char* lpszDir);
BOOL GetIncludeDir(char* lpszDir);
BOOL GetHelpDir(char* lpszDir);
// The program folder, ending in a backslash: "ProgDir", or the built-in
// folder when that cannot be read.
void GetProgramFolder(char* lpszDir);

BOOL FindFirstProgramFile(char* lpszPath);
BOOL FindNextProgramFile(char* lpszPath);
void DeleteProgramFiles(const char* lpszPath);
BOOL CreateProgramDescription(const char* lpszName, const char* lpszText);
BOOL ProgramDescriptionExists(const char* lpszName);
// The first line of the program's "<name>.dsc" in the program folder (at
// most 99 characters); FALSE and an empty text when there is none.
BOOL ReadProgramDescription(const char* lpszName, char* lpszDescription);

BOOL CreateExportFile(const char* lpszName);
BOOL FindFirstExportFile(char* lpszName, char* lpszDescription);
BOOL FindNextExportFile(char* lpszName, char* lpszDescription);

BOOL ReadItemDescription(const char* lpszItem, char* lpszDescription);
BOOL WriteItemDescription(const char* lpszItem, const char* lpszText);
BOOL ReplaceItemDescription(const char* lpszItem, const char* lpszText);
void DeleteItemDescription(const char* lpszItem);
