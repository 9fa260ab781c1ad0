// The one check of a local file name that comes from a user, a server or a
// list: such a name is joined to the program folder, and it must never reach
// a file outside it. The unit depends on no foundation class, so that the
// server link shares it with the foundation.
#pragma once

#include <cstddef>

// Longest name accepted, without folder or extension.
const int QV_LOCAL_NAME_MAX = 60;

// TRUE-like 1 when the name is 1-60 characters, holds no "\", "/", ":",
// "..", wildcard, control or other character a file name cannot hold, does
// not end in a blank or a dot, and is no device name (with or without an
// extension); 0 otherwise.
int QvIsValidLocalName(const char* lpszName);

// Builds lpszFolder + lpszName + lpszSuffix (the suffix may be null) into
// lpszPath, of nSize bytes, after checking the name as above; the full path,
// made canonical, must lie inside the folder. 1 on success; 0 with lpszPath
// emptied otherwise.
int QvLocalPath(const char* lpszFolder, const char* lpszName, const char* lpszSuffix, char* lpszPath,
                size_t nSize);

// Splits the name of an imported library, "<application>.<ID>", at its last
// dot, since an application's name may hold dots of its own: the part before
// it (the whole text when there is no dot) into lpszName, of nSize bytes, and
// the ID into *pId. 1 when a number alone follows the last dot; 0 and an ID of 0
// otherwise, lpszName still receiving the part before the dot (emptied when
// it does not fit). A file's name splits the same way, its extension
// standing in the ID's place.
int QvSplitLibraryName(const char* lpszLibrary, char* lpszName, size_t nSize, long* pId);
