// Folders of the installation and the description files kept beside the local
// program files. Path and name buffers are 260 characters, description
// buffers 100; results are TRUE or FALSE.
#pragma once

#include <windows.h>

#include "qvhandle.h"
#include "qvregkey.h"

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

// One walk over the program files or the exported libraries, owned by its
// caller: a look-up between two steps (a description, another walk) leaves
// it where it was. First starts it again; it ends at the last file.
class QvFileSearch {
public:
    // Files of `folder` matching `pattern` that end with `suffix` and start
    // with `prefix` (case aside), which keeps the system's looser wildcard
    // rules (short names) out of the results.
    bool Begin(const char* folder, const char* pattern, const char* suffix, const char* prefix,
               WIN32_FIND_DATAA& fd);
    bool Continue(WIN32_FIND_DATAA& fd);
    void End() { m_find.reset(); }

private:
    bool IsMatch(const WIN32_FIND_DATAA& fd) const;

    QvFindHandle m_find;
    char m_suffix[16] = "";
    char m_prefix[QV_PATH_SIZE] = "";
};

BOOL FindFirstProgramFile(QvFileSearch& search, char* lpszPath);
BOOL FindNextProgramFile(QvFileSearch& search, char* lpszPath);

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
BOOL FindFirstExportFile(QvFileSearch& search, char* lpszName, char* lpszDescription);
BOOL FindNextExportFile(QvFileSearch& search, char* lpszName, char* lpszDescription);

BOOL ReadItemDescription(const char* lpszItem, char* lpszDescription);
BOOL WriteItemDescription(const char* lpszItem, const char* lpszText);
BOOL ReplaceItemDescription(const char* lpszItem, const char* lpszText);
void DeleteItemDescription(const char* lpszItem);
