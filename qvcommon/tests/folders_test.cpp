// Program folders from the registry, design-file and export-library searches,
// and description files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvvif.h"

namespace {

// Returns the current directory with a closing backslash, so that it compares with m_dir. A root
// such as "C:\" already ends in one and gets no second.
std::string CurrentDir()
{
    char dir[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, dir);
    std::string s = dir;
    return s.back() == '\\' ? s : s + "\\";
}

// Writes in binary mode, so line ends and NUL bytes reach the disk as given. A failed open ends
// only this helper, marks the test as failed and lets the caller go on.
void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Reads the raw bytes, embedded NULs included. A file that cannot be opened gives "<missing>",
// which tells it apart from an empty one.
std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "<missing>";
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    fclose(f);
    return bytes;
}

// True for folders and hidden files as well, since only the presence of attributes is asked.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Deletes a folder from the inside out, because RemoveDirectoryA takes only empty ones. The name
// must end in a backslash, as the pattern and the child names are appended directly. A folder that
// does not exist is passed over quietly.
void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = fd.cFileName;
            // Without this the recursion would go into the folder itself and its parent.
            if (name == "." || name == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(dir + name + "\\");
            else
                DeleteFileA((dir + name).c_str());
        } while (FindNextFileA(h, &fd));
        // The search handle has to be closed first, as an open one can keep the folder from being
        // removed.
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

// Creates the key if it is not there yet. The size passed includes the closing NUL, as REG_SZ data
// requires.
void SetValue(const char* name, const std::string& value)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// A missing key or value is no error, so tests may delete what was never set.
void DeleteValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

// A program folder of its own with Export, Voice and Fax, named by "ProgDir".
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_dir = std::string(temp) + "qvfolders" + std::to_string(GetCurrentProcessId()) + "\\";
        // Clears what an earlier run with the same process id may have left, which would make
        // CreateDirectoryA fail.
        RemoveTree(m_dir);
        ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
        for (const char* sub : {"Export", "Voice", "Fax"})
            CreateDirectoryA((m_dir + sub).c_str(), nullptr);
        SetValue("ProgDir", m_dir);
        // The prefix slot may keep the folders an earlier program of the
        // run named (the session's server tests name the include folder):
        // the tests start from none.
        DeleteValue("IncludeDir");
        DeleteValue("HelpDir");
        GetCurrentDirectoryA(MAX_PATH, m_saved);
    }
    void TearDown() override
    {
        // Goes first: the searches make the program folder current, and Windows does not remove a
        // folder that is some process's current directory.
        SetCurrentDirectoryA(m_saved);
        DeleteValue("ProgDir");
        RemoveTree(m_dir);
    }

    // Collects a whole walk as full paths. The search object carries the position from one step to
    // the next, so it has to live as long as the loop.
    std::vector<std::string> ProgramFiles()
    {
        std::vector<std::string> found;
        char path[QV_PATH_SIZE];
        QvFileSearch search;
        for (BOOL ok = FindFirstProgramFile(search, path); ok; ok = FindNextProgramFile(search, path))
            found.push_back(path);
        return found;
    }

    std::string m_dir;
    char m_saved[MAX_PATH];
};

TEST_F(ProgramFolderTest, RegistryValues)
{
    char dir[QV_PATH_SIZE];
    EXPECT_TRUE(GetProgDir(dir));
    EXPECT_EQ(dir, m_dir);
    // SetUp deleted IncludeDir, so this is the missing case: the result is FALSE and the buffer,
    // still holding the program folder, is emptied.
    EXPECT_FALSE(GetIncludeDir(dir));
    EXPECT_STREQ(dir, "");
    SetValue("HelpDir", "C:\\Help\\");
    EXPECT_TRUE(GetHelpDir(dir));
    EXPECT_STREQ(dir, "C:\\Help\\");
    DeleteValue("HelpDir");
    SetValue("IncludeDir", std::string(300, 'x'));  // does not fit: counts as missing
    EXPECT_FALSE(GetIncludeDir(dir));
    EXPECT_STREQ(dir, "");
    DeleteValue("IncludeDir");
}

TEST_F(ProgramFolderTest, ListsDesignFilesOnly)
{
    // Only the first two count: the extension must be exactly "ed" in either case, and it is the
    // last one that matters, so four.ed.dsc is out. The folder and the hidden file below have the
    // right extension and must still be left out.
    for (const char* f : {"one.ed", "two.ED", "one.BAK", "three.edx", "four.ed.dsc"})
        WriteFile(m_dir + f, "x");
    CreateDirectoryA((m_dir + "dir.ed").c_str(), nullptr);
    WriteFile(m_dir + "hidden.ed", "x");
    SetFileAttributesA((m_dir + "hidden.ed").c_str(), FILE_ATTRIBUTE_HIDDEN);
    std::vector<std::string> found = ProgramFiles();
    // The order in which the file system lists names is not part of the contract.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{m_dir + "one.ed", m_dir + "two.ED"}));
    // The walk leaves the program folder as the current directory. The comparison ignores case, as
    // Windows paths do.
    EXPECT_EQ(lstrcmpiA(CurrentDir().c_str(), m_dir.c_str()), 0);
}

TEST_F(ProgramFolderTest, EmptyFolderFindsNothingAndIsCurrent)
{
    // Starts elsewhere, so that the change of directory checked below must come from the search.
    SetCurrentDirectoryA("C:\\");
    char path[QV_PATH_SIZE] = "junk";
    QvFileSearch search;
    EXPECT_FALSE(FindFirstProgramFile(search, path));
    EXPECT_STREQ(path, "");
    EXPECT_EQ(lstrcmpiA(CurrentDir().c_str(), m_dir.c_str()), 0);
    // A walk that never found a first file may still be stepped; it simply reports the end.
    EXPECT_FALSE(FindNextProgramFile(search, path));
}

// Each walk is its caller's: a description's look-up and a second walk
// between two steps leave the first where it was.
TEST_F(ProgramFolderTest, ALookUpBetweenStepsLeavesTheProgramFileSearch)
{
    WriteFile(m_dir + "a.ed", "x");
    WriteFile(m_dir + "b.ed", "x");
    WriteFile(m_dir + "a.dsc", "x");
    char first[QV_PATH_SIZE], second[QV_PATH_SIZE], other[QV_PATH_SIZE];
    QvFileSearch search;
    ASSERT_TRUE(FindFirstProgramFile(search, first));
    EXPECT_TRUE(ProgramDescriptionExists("a"));
    QvFileSearch another;
    EXPECT_TRUE(FindFirstProgramFile(another, other));
    ASSERT_TRUE(FindNextProgramFile(search, second));
    EXPECT_NE(std::string(first), second);
    // There are two .ed files, so the third step ends the walk and empties the path. The look-up
    // of a.dsc and the walk in another have neither moved nor restarted it.
    EXPECT_FALSE(FindNextProgramFile(search, second));
    EXPECT_STREQ(second, "");
}

TEST_F(ProgramFolderTest, DefaultFolderWhenProgDirIsMissing)
{
    DeleteValue("ProgDir");
    const std::string def = QV_DEFAULT_PROG_DIR;
    // Has to be asked before the folders are created, since it decides whether the clean-up
    // removes the tree.
    bool made = !Exists(def);
    // CreateDirectoryA makes one level at a time, so the parents come first; those that exist
    // already are left as they are.
    for (const char* d : {"C:\\Quorvane", "C:\\Quorvane\\Ostra", "C:\\Quorvane\\Ostra\\Uprog"})
        CreateDirectoryA(d, nullptr);
    WriteFile(def + "qvdefault_a.ed", "x");
    WriteFile(def + "qvdefault_b.ed", "x");
    char dir[QV_PATH_SIZE] = "junk";
    EXPECT_FALSE(GetProgDir(dir));
    EXPECT_STREQ(dir, "");
    // Lists the files before they are deleted; the checks wait until after the clean-up, so a
    // failure leaves nothing behind.
    std::vector<std::string> found = ProgramFiles();
    DeleteFileA((def + "qvdefault_a.ed").c_str());
    DeleteFileA((def + "qvdefault_b.ed").c_str());
    // The search made the default folder current, and it could not be removed while it is.
    SetCurrentDirectoryA(m_saved);
    if (made)
        RemoveTree("C:\\Quorvane\\");
    EXPECT_EQ(found.size(), 2u);
    // rfind from position 0 can match only at the start, so this asks whether the path begins with
    // the default folder.
    for (const std::string& f : found)
        EXPECT_EQ(f.rfind(def, 0), 0u) << f;
}

TEST_F(ProgramFolderTest, AnApplicationsFilesAreItsWholeNameWithTheSessionsExtensions)
{
    // "p1.x" and "P1.x" are applications of their own, whose files share
    // the start of p1's.
    const char* const own[] = {"p1.ed", "P1.BAK", "p1.dsc", "p1.run", "p1.RLL", "p1.tsl", "p1.new", "p1.nbk"};
    // Near misses: no extension or an unlisted one, a longer name, and names whose last extension
    // belongs to another application. "p1.ed.BAK", for example, is the BAK file of an application
    // "p1.ed". The last entry lies in a subfolder.
    const char* const others[] = {"p1",       "p1.txt",   "p1.x.ed", "P1.x.BAK", "p1.x.run", "p1.x.y",
                                  "p12.ed",   "p1x.ed",   "q.ed",    "p1.ed.BAK", "Voice\\p1.dsc"};
    for (const char* f : own)
        WriteFile(m_dir + f, "x");
    for (const char* f : others)
        WriteFile(m_dir + f, "x");
    EXPECT_TRUE(ApplicationFilesExist("p1"));
    EXPECT_TRUE(ApplicationFilesExist("P1"));
    // "p1.x" exists through p1.x.ed and its like, whereas "p" is only the beginning of names and
    // must not count.
    EXPECT_TRUE(ApplicationFilesExist("p1.x"));
    EXPECT_FALSE(ApplicationFilesExist("p1.z"));
    EXPECT_FALSE(ApplicationFilesExist("p"));
    for (const char* f : own) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(IsApplicationFile("p1", f));
        char name[QV_PATH_SIZE];
        // The reverse of IsApplicationFile: it cuts off the last extension and gives back the name
        // before it, here p1 or P1.
        EXPECT_TRUE(ApplicationOfFile(f, name));
        EXPECT_EQ(lstrcmpiA(name, "p1"), 0) << name;
    }
    for (const char* f : others) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(IsApplicationFile("p1", f));
    }
    char name[QV_PATH_SIZE] = "junk";
    // Only the last extension goes, so the inner dot stays in the name.
    EXPECT_TRUE(ApplicationOfFile("Sales.EU.ed", name));
    EXPECT_STREQ(name, "Sales.EU");
    EXPECT_FALSE(ApplicationOfFile("notes.txt", name));
    EXPECT_STREQ(name, "");
    // Taking the extension away leaves no name, so this is no application's file.
    EXPECT_FALSE(ApplicationOfFile(".ed", name));

    // Case does not matter, so P1.BAK goes as well, but p1.x.ed stays although it also starts with
    // "p1.".
    DeleteApplicationFiles("p1");
    for (const char* gone : own)
        EXPECT_FALSE(Exists(m_dir + gone)) << gone;
    for (const char* kept : others)
        EXPECT_TRUE(Exists(m_dir + kept)) << kept;
    EXPECT_FALSE(ApplicationFilesExist("p1"));
    // The other application's own files go with it alone.
    DeleteApplicationFiles("p1.x");
    // The file p1.x.y stays, because "y" is not one of the session's extensions.
    for (const char* gone : {"p1.x.ed", "P1.x.BAK", "p1.x.run"})
        EXPECT_FALSE(Exists(m_dir + gone)) << gone;
    for (const char* kept : {"p1.x.y", "p12.ed", "p1x.ed", "q.ed"})
        EXPECT_TRUE(Exists(m_dir + kept)) << kept;
}

TEST_F(ProgramFolderTest, DeleteApplicationFilesRefusesWildcardsAndFolders)
{
    WriteFile(m_dir + "keep.ed", "x");
    WriteFile(m_dir + "Voice\\keep.ed", "x");
    // Taken as patterns, the first three would match keep.ed, and "Voice\keep" would reach the
    // item's file in the subfolder. Each name is refused by both functions, so no file is found
    // and none is deleted.
    for (const char* name : {"*", "?eep", "keep*", "Voice\\keep", "..\\keep", "", "keep.ed\\.."}) {
        SCOPED_TRACE(name);
        DeleteApplicationFiles(name);
        EXPECT_FALSE(ApplicationFilesExist(name));
    }
    // A null name is treated like an unusable one: nothing happens and the answer is FALSE.
    DeleteApplicationFiles(nullptr);
    EXPECT_FALSE(ApplicationFilesExist(nullptr));
    EXPECT_TRUE(Exists(m_dir + "keep.ed"));
    EXPECT_TRUE(Exists(m_dir + "Voice\\keep.ed"));
}

TEST_F(ProgramFolderTest, ProgramDescriptionIsCreatedOnce)
{
    EXPECT_FALSE(ProgramDescriptionExists("app"));
    EXPECT_TRUE(CreateProgramDescription("app", "Main menu\nsecond line"));
    // Each line feed is written as CR LF and the closing NUL goes into the file: 9 + 2 + 11 + 1 =
    // 23 bytes. The explicit length is needed for the expected string to keep that NUL.
    EXPECT_EQ(ReadFile(m_dir + "app.dsc"), std::string("Main menu\r\nsecond line\0", 23));
    EXPECT_TRUE(ProgramDescriptionExists("app"));
    // An existing description is refused, not replaced; the file is read again to show that its
    // first text is untouched.
    EXPECT_FALSE(CreateProgramDescription("app", "other"));
    EXPECT_EQ(ReadFile(m_dir + "app.dsc"), std::string("Main menu\r\nsecond line\0", 23));
    EXPECT_FALSE(CreateProgramDescription("..\\outside", "x"));
    EXPECT_FALSE(CreateProgramDescription("", "x"));
}

TEST_F(ProgramFolderTest, ProgramDescriptionReadsTheFirstLine)
{
    char text[QV_DESCRIPTION_SIZE] = "junk";
    EXPECT_FALSE(ReadProgramDescription("app", text));
    EXPECT_STREQ(text, "");
    ASSERT_TRUE(CreateProgramDescription("app", "Main menu\nsecond line"));
    EXPECT_TRUE(ReadProgramDescription("app", text));
    // The file holds both lines, but the text ends before the first CR LF.
    EXPECT_STREQ(text, "Main menu");
    // This file exists, so for "Voice\v1" the refusal must come from the backslash in the name and
    // not from a missing file.
    WriteFile(m_dir + "Voice\\v1.dsc", "an item");
    for (const char* unsafe : {"..\\Voice\\v1", "Voice\\v1", "*", ""}) {
        EXPECT_FALSE(ReadProgramDescription(unsafe, text)) << unsafe;
        EXPECT_STREQ(text, "");
    }
}

TEST_F(ProgramFolderTest, TheProgramFolderEndsInABackslash)
{
    char dir[QV_PATH_SIZE];
    GetProgramFolder(dir);
    EXPECT_EQ(dir, m_dir);
    // The value now lacks its last character, the backslash, and GetProgramFolder has to add it.
    SetValue("ProgDir", m_dir.substr(0, m_dir.size() - 1));
    GetProgramFolder(dir);
    EXPECT_EQ(dir, m_dir);
    // Without the value, GetProgramFolder falls back to the default folder, where GetProgDir
    // returns FALSE and an empty string.
    DeleteValue("ProgDir");
    GetProgramFolder(dir);
    EXPECT_STREQ(dir, QV_DEFAULT_PROG_DIR);
}

TEST_F(ProgramFolderTest, ItemDescriptionsByFirstLetter)
{
    struct Case {
        const char* item;
        const char* folder;
    };
    // Only a small "v" leads to Voice. The capital in "Voice9" is not the same letter here, so
    // that item goes to Fax.
    const Case cases[] = {{"voice12", "Voice\\"}, {"fax7", "Fax\\"}, {"Voice9", "Fax\\"}};
    // Unlike the program and export searches, the item functions must not change the current
    // directory. Starting outside the program folder makes a change visible at the end.
    SetCurrentDirectoryA("C:\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(WriteItemDescription(c.item, "Greeting\nmore"));
        EXPECT_TRUE(Exists(m_dir + c.folder + c.item + ".dsc"));
        char desc[QV_DESCRIPTION_SIZE] = "junk";
        EXPECT_TRUE(ReadItemDescription(c.item, desc));
        EXPECT_STREQ(desc, "Greeting");
        EXPECT_TRUE(WriteItemDescription(c.item, "Replaced"));  // overwrites
        EXPECT_TRUE(ReadItemDescription(c.item, desc));
        EXPECT_STREQ(desc, "Replaced");
        DeleteItemDescription(c.item);
        EXPECT_FALSE(ReadItemDescription(c.item, desc));
        EXPECT_STREQ(desc, "");
    }
    EXPECT_EQ(CurrentDir(), "C:\\") << "item descriptions leave the current directory alone";
}

TEST_F(ProgramFolderTest, LongDescriptionReadsBackAsItsFirst99Characters)
{
    std::string text(150, 'd');
    EXPECT_TRUE(WriteItemDescription("v1", text.c_str()));
    char desc[QV_DESCRIPTION_SIZE];
    EXPECT_TRUE(ReadItemDescription("v1", desc));
    // Of the 150 characters written, 99 come back and the rest is dropped. The read still
    // succeeds.
    EXPECT_EQ(std::string(desc), std::string(99, 'd'));
}

TEST_F(ProgramFolderTest, ReplaceNeedsAnExistingDescription)
{
    // Writing creates a missing file, but replacing does not: it fails and leaves no empty file
    // behind.
    EXPECT_FALSE(ReplaceItemDescription("v2", "new"));
    EXPECT_FALSE(Exists(m_dir + "Voice\\v2.dsc"));
    EXPECT_TRUE(WriteItemDescription("v2", "old"));
    EXPECT_TRUE(ReplaceItemDescription("v2", "new"));
    char desc[QV_DESCRIPTION_SIZE];
    ReadItemDescription("v2", desc);
    EXPECT_STREQ(desc, "new");
}

// An export file's library is its whole name but the extension: a dotted
// application name ("lib.one") is one name, whose description is its own.
TEST_F(ProgramFolderTest, ExportLibrariesWithTheirDescriptions)
{
    WriteFile(m_dir + "Export\\lib.one.rll", "x");
    // The length of 18 counts 11 + 2 + 4 characters and the closing NUL, which a plain literal
    // would lose.
    WriteFile(m_dir + "lib.one.dsc", std::string("Library one\r\nrest\0", 18));
    // A decoy: cutting the library's name at its first dot would give "lib" and read this
    // description.
    WriteFile(m_dir + "lib.dsc", "Another application");
    WriteFile(m_dir + "Export\\notes.txt", "x");
    char name[QV_PATH_SIZE], desc[QV_DESCRIPTION_SIZE];
    QvFileSearch search;
    ASSERT_TRUE(FindFirstExportFile(search, name, desc));
    EXPECT_STREQ(name, "lib.one");
    EXPECT_STREQ(desc, "Library one");
    // The files lie in Export, but the folder left current is the program folder itself.
    EXPECT_EQ(lstrcmpiA(CurrentDir().c_str(), m_dir.c_str()), 0);
    // notes.txt is not an export library, so the walk ends after one and both buffers are emptied.
    EXPECT_FALSE(FindNextExportFile(search, name, desc));
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(desc, "");
}

TEST_F(ProgramFolderTest, NoExportLibraries)
{
    char name[QV_PATH_SIZE] = "junk", desc[QV_DESCRIPTION_SIZE] = "junk";
    QvFileSearch search;
    EXPECT_FALSE(FindFirstExportFile(search, name, desc));
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(desc, "");
    EXPECT_EQ(lstrcmpiA(CurrentDir().c_str(), m_dir.c_str()), 0);
}

TEST_F(ProgramFolderTest, CreateExportFileCopiesTheTemplateOnce)
{
    EXPECT_FALSE(CreateExportFile("mylib")) << "no template yet";
    WriteFile(m_dir + "Export\\rll.tpl", "template");
    // The extension is taken off the given name before .rll is added, so this makes mylib.rll and
    // not mylib.rll.rll.
    EXPECT_TRUE(CreateExportFile("mylib.rll"));
    EXPECT_EQ(ReadFile(m_dir + "Export\\mylib.rll"), "template");
    // With a changed template, a second copy over the library would show in its contents.
    WriteFile(m_dir + "Export\\rll.tpl", "changed");
    // Without an extension the name leads to the same file, which exists, so the call is refused.
    EXPECT_FALSE(CreateExportFile("mylib"));
    EXPECT_EQ(ReadFile(m_dir + "Export\\mylib.rll"), "template");
    EXPECT_EQ(lstrcmpiA(CurrentDir().c_str(), m_dir.c_str()), 0);
}

// The library of a dotted application name is exported under that whole
// name, and the search gives the same name back.
TEST_F(ProgramFolderTest, ADottedApplicationsLibraryExportsAndMatchesWhole)
{
    WriteFile(m_dir + "Export\\rll.tpl", "template");
    WriteFile(m_dir + "SALES.EU.dsc", "Sales in Europe");
    WriteFile(m_dir + "SALES.dsc", "Sales at home");
    // Only what follows the last dot is dropped: "SALES.EU.1234" becomes SALES.EU.rll. Cutting at
    // the first dot would make SALES.rll and pair it with the description of SALES.
    EXPECT_TRUE(CreateExportFile("SALES.EU.1234"));
    EXPECT_EQ(ReadFile(m_dir + "Export\\SALES.EU.rll"), "template");
    EXPECT_FALSE(Exists(m_dir + "Export\\SALES.rll"));
    EXPECT_FALSE(CreateExportFile("SALES.EU.rll")) << "made once";
    char name[QV_PATH_SIZE], desc[QV_DESCRIPTION_SIZE];
    QvFileSearch search;
    ASSERT_TRUE(FindFirstExportFile(search, name, desc));
    EXPECT_STREQ(name, "SALES.EU");
    EXPECT_STREQ(desc, "Sales in Europe");
    // The template rll.tpl also lies in Export but is not listed as a library.
    EXPECT_FALSE(FindNextExportFile(search, name, desc));
}

TEST_F(ProgramFolderTest, OverlongNamesAreRefusedNotOverrun)
{
    // Longer than MAX_PATH even before a folder and an extension are added. The leading "v" in the
    // item calls only picks the Voice folder.
    std::string name(300, 'n');
    EXPECT_FALSE(CreateProgramDescription(name.c_str(), "x"));
    EXPECT_FALSE(WriteItemDescription(("v" + name).c_str(), "x"));
    char desc[QV_DESCRIPTION_SIZE];
    EXPECT_FALSE(ReadItemDescription(("v" + name).c_str(), desc));
}

}  // namespace
