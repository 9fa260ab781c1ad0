// A designer session in a process of its own, for starts that end the
// process: sessionhost.exe OUTFILE LAUNCHLINE. Each box it shows is
// answered with its default button and written to OUTFILE as
// "caption|text" before the answer, since a failed start ends the process
// right after its box. With QV_SESSIONHOST_LIST=CODE it then asks for that
// list source; with QV_SESSIONHOST_INIT=CODE the link's start answers CODE.
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>
#include <qvtest/moduleservices.h>
#include <qvtest/sessionservices.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "records/qvfield.h"
#include "session/qvwinapp.h"

namespace {

int g_initAnswer = 0;

int __cdecl AnswerInit(int, int, int, const char*, const char*, int, const char*, int, int, const char*, const char*,
                       int, int)
{
    return g_initAnswer;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 3;
    const std::string out = argv[1];
    // The launch line as given, blanks and all: what follows the quoted
    // program name, the quoted output file and one blank.
    std::string line = GetCommandLineA();
    for (int quoted = 0; quoted < 2; ++quoted) {
        const size_t open = line.find('"');
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        line = close == std::string::npos ? std::string() : line.substr(close + 1);
    }
    if (!line.empty() && line[0] == ' ')
        line.erase(0, 1);
    qvtest::ScriptedModuleServices module;
    module.Register();
    qvtest::RecordingSessionServices shell;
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
    // QV_SESSIONHOST_INIT=CODE answers the session start with that code in
    // place of the link.
    std::unique_ptr<qvtest::ImportRedirect> init;
    char answer[16] = {};
    if (GetEnvironmentVariableA("QV_SESSIONHOST_INIT", answer, sizeof answer) > 0) {
        g_initAnswer = std::atoi(answer);
        init = std::make_unique<qvtest::ImportRedirect>("qvlink.dll", "QvInitFlowsmith",
                                                        reinterpret_cast<void*>(&AnswerInit));
    }
    session.StartSession(line.c_str());
    // QV_SESSIONHOST_LIST=CODE asks the session for that list source.
    char code[16] = {};
    if (GetEnvironmentVariableA("QV_SESSIONHOST_LIST", code, sizeof code) > 0) {
        QvFieldValue value;
        session.GetListData(static_cast<WORD>(std::atoi(code)), value);
    }
    session.EndSession();
    session.Unregister();
    module.Unregister();
    return 0;
}
