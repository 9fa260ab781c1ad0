// The framework's part of every program that uses it: the entry routine,
// which runs the program's application object (a static object of the
// program, made before the entry runs).
#include <mfc/afxwin.h>

namespace {

// The command line after the program's name and the one blank that follows
// it. Further blanks are kept, so that a line of blanks counts as given.
LPSTR ArgumentsOf(LPSTR line)
{
    char* p = line;
    if (*p == '"') {
        for (++p; *p && *p != '"'; ++p) {
        }
        if (*p)
            ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t')
            ++p;
    }
    if (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, ArgumentsOf(GetCommandLineA()), nCmdShow);
}
