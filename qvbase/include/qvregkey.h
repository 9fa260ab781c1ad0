// The installation's registry key under HKEY_LOCAL_MACHINE, which names its
// folders ("ProgDir", "IncludeDir", "HelpDir", "BinDir"), and the reading of
// such a folder for the designer, the model library and the server link. The
// launcher and the wizard read theirs ("BinDir", "HelpDir", "datadir")
// through the toolkit's `CRegistryKey` (platform/qvtoolkit/), whose texts
// have no size limit. The key is only read.
#pragma once

#include <cstddef>

#define QV_REGISTRY_KEY "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith"

// The string value lpszValue of lpszKey (under HKEY_LOCAL_MACHINE) into
// lpszDir, of nSize bytes, as it stands. False, with lpszDir emptied, when
// the key or the value is missing, is not a string, or does not fit.
bool QvReadRegistryFolder(const char* lpszKey, const char* lpszValue, char* lpszDir, size_t nSize);
