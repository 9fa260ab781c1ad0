// What the design-file tests share: the objects' fixture with a folder of
// the test's own for the files, the server's version text as the session
// would give it, and the reading of a file's bytes.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "file/designfile.h"
#include "file/fileshell.h"
#include "objfixture.h"

class FileTest : public ObjectsTest, public DesignFileServices {
protected:
    void SetUp() override;
    void TearDown() override;

    const char* GetServerVersionText() override { return serverVersion.empty() ? nullptr : serverVersion.c_str(); }

public:
    // A path in the test's folder.
    std::string PathOf(const char* name) const;
protected:
    // A program holding one of every record kind the file stores.
    Program* RichProgram();
    // Saves the fixture's program to the path; its result.
    int Save(const std::string& path, std::ofstream* log = nullptr);
    // The program of the file, or null.
    std::unique_ptr<Program> Load(const std::string& path, std::ofstream* log = nullptr);

    std::string serverVersion;  // empty: offline
    std::string folder;         // ends in a backslash
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
