/*
 * Gives a file test a scratch folder and a program to fill it with. SetUp registers the fixture as
 * the shell's design file services, clears and creates the folder, and TearDown undoes both. Save
 * writes the fixture's current program, while Load returns a separate one that the caller owns, so
 * a test can compare the two. The byte helpers work on paths alone and share no state with the
 * fixture.
 */
#include "filefixture.h"

#include <windows.h>

#include <cstdio>
#include <iterator>

#include "objects/textnote.h"
#include "qvservice.h"
#include "uirsrc.h"

namespace {

// Removes every file of the folder, then the folder.
void RemoveFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // In a do-while, continue still runs the FindNextFileA condition, so the search moves
            // on.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + name;
            // DeleteFileA refuses a read-only file, so the attributes are reset first.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(path.c_str());
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(h, &found));
        // An open search keeps the folder in use, so the handle is closed before the folder is
        // removed.
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

void FileTest::SetUp()
{
    ObjectsTest::SetUp();
    shell->Set<DesignFileServices>(this);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process and the test (its name cut short) name the folder.
    char name[48];
    // snprintf keeps 47 characters: with process id 1234 the prefix takes 9, which leaves 38 for
    // the test's name.
    std::snprintf(name, sizeof name, "qvdf%lu_%s", GetCurrentProcessId(),
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    folder = std::string(temp) + name + "\\";
    // A run that ended early may have left files under the same process id and test name.
    RemoveFolder(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
}

void FileTest::TearDown()
{
    shell->Set<DesignFileServices>(nullptr);
    ObjectsTest::TearDown();
    RemoveFolder(folder);
}

std::string FileTest::PathOf(const char* name) const
{
    return folder + name;
}

int FileTest::Save(const std::string& path, std::ofstream* log)
{
    return SaveProgramFile(path.c_str(), *program, log);
}

std::unique_ptr<Program> FileTest::Load(const std::string& path, std::ofstream* log)
{
    return std::unique_ptr<Program>(LoadProgramFile(*shell, path.c_str(), log));
}

Program* FileTest::RichProgram()
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    Page* pSub = NewPage(*program, "SubPage", 1);
    Page* pCheck = NewPage(*program, "Check", 2);
    (void)pCheck;
    PowerBlock* pHello = AddBlock(*pMain, 393, "Hello", 200, 100);
    pHello->SetDescription("one, two\r\nthree~");
    AddBlock(*pMain, 401, "ABlockNameOfThirtyCharacters12", 400, 100);
    PowerBlock* pSubBlock = AddBlock(*pSub, 393, "Inner", 300, 200);
    pSubBlock->SetDescription("a,b,,c");
    // A goto shaped by hand, and a labelled stub.
    PowerBlock* pAttendant = pMain->FindPowerBlock("Attendant");
    PowerBlock* pEnd = pMain->FindPowerBlock("End");
    // Connect may give null; the note and properties below are then still set.
    if (Goto* pGoto = pHello->Connect(pAttendant, pHello->GetInfo()->Exits[0].Label, false)) {
        pGoto->ClearFlags(GF_REROUTE);
        pGoto->SetFlags(GF_MANUAL);
        pGoto->color = 3;
        // The three segments join end to end: right to x 300, down to y 408, then left to x 170.
        pGoto->AddSegment(230, 120, 300, 120);
        pGoto->AddSegment(300, 120, 300, 408);
        pGoto->AddSegment(300, 408, 170, 408);
    }
    (void)pEnd;
    // An italic note of weight 700 with a comma and a line break.
    auto* pNote = new QvTextUI(pMain, 10, 210, 300, 340, new FontObject("", "Arial", -13, 700, TRUE));
    pNote->GetTextBase().SetText("Note, with\r\ntwo lines~");
    pMain->AddTextNote(pNote);
    pSub->SetComment("The sub page, explained");
    program->SetComment("What the program does,\r\nin two lines");
    program->zoom = 70;
    std::snprintf(program->properties.name, sizeof program->properties.name, "%s", "Demo, app");
    program->properties.appID = 42;
    // 200 does not fit a signed char and is held as -56 there, so the value tests bytes above 127.
    program->properties.telsetMaintPsswd3 = static_cast<char>(200);
    program->properties.Visible = 1;
    // The fixture keeps ownership; the pointer dies when program is reset or replaced.
    return program.get();
}

std::string ReadFileBytes(const std::string& path)
{
    // Binary mode keeps "\r\n" as two bytes. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
