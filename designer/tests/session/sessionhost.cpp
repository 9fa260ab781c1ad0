// A designer session in a process of its own, for starts that end the
// process: sessionhost.exe OUTFILE LAUNCHLINE. Each box it shows is
// answered with its default button and written to OUTFILE as
// "caption|text" before the answer, since a failed start ends the process
// right after its box.
#include <qvtest/dialogdriver.h>
#include <qvtest/moduleservices.h>
#include <qvtest/shellservices.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "session/qvwinapp.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 3;
    const std::string out = argv[1];
    std::string line;
    for (int i = 2; i < argc; ++i)
        line += (i > 2 ? " " : "") + std::string(argv[i]);
    qvtest::ScriptedModuleServices module;
    module.Register();
    qvtest::RecordingShellServices shell;
    QvWinApp session(GetModuleHandleA(nullptr), shell);
    session.Register();
    qvtest::DialogDriver driver;
    driver.OnDialog([&](HWND, const qvtest::BoxRecord& record) {
        if (FILE* f = std::fopen(out.c_str(), "ab")) {
            std::fprintf(f, "%s|%s\n", record.caption.c_str(), record.text.c_str());
            std::fclose(f);
        }
        return 0;
    });
    session.StartSession(line.c_str());
    session.EndSession();
    session.Unregister();
    module.Unregister();
    return 0;
}
