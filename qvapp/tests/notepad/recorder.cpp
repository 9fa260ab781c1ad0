// The viewer recorder "notepad.exe": under Wine it stands in for the text
// editor that the model offers a log in, and appends its command line to
// "notepad.rec" in its current folder for the tests, then sets the event
// "QvNotepadRecorded" that a test may wait on. It lies beside the
// executables only in test builds.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (FILE* f = std::fopen("notepad.rec", "a")) {
        std::fprintf(f, "%s\n", GetCommandLineA());
        std::fclose(f);
    }
    if (HANDLE hEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, "QvNotepadRecorded")) {
        SetEvent(hEvent);
        CloseHandle(hEvent);
    }
    return 0;
}
