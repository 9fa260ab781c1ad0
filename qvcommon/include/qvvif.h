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

// An application's own local files: in the program folder, named by the
// whole application name (case-blind; a dot in the name is part of the
// name) and one of the extensions the session writes. Another application
// whose name starts the same ("Sales.EU" beside "Sales") owns none of them.
BOOL IsApplicationFile(const char* lpszName, const char* lpszFile);
// The application whose own file lpszFile (a file name without folder) is,
// into lpszName (260 bytes); FALSE and an empty name when it is none.
BOOL ApplicationOfFile(const char* lpszFile, char* lpszName);
// TRUE when any of the application's own files is in the program folder.
BOOL ApplicationFilesExist(const char* lpszName);
// Deletes the application's own files from the program folder, nothing else.
void DeleteApplicationFiles(const char* lpszName);
// Moves the application's own files to another application's name, none
// replaced; FALSE (the error of MoveFile kept) at the first that did not
// move, the design file first.
BOOL RenameApplicationFiles(const char* lpszFrom, const char* lpszTo);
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
