// The files of a build: what the driver hands to the compiler library.
#pragma once

enum { BUILD_NAME_SIZE = 256 };

// The compiler's list (first include, the source, second include, an empty
// name that ends the list) and the run-time file it writes.
struct BuildFileSet {
    char Files[4][BUILD_NAME_SIZE];
    char Output[BUILD_NAME_SIZE];
};

#include <string>

// Whether the last name of a path has an extension.
bool HasExtension(const std::string& path);

// The source path of a build: the program path with ".tsl" for its
// extension. False when the path has no extension or a name does not fit.
bool BuildSourceAndOutput(const char* path, const char* outputExtension, BuildFileSet& set);
