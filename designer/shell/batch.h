// The batch mode: builds, resaves or loads the design files a launch line
// or a list names, without a person, and logs every step. qvdesk.exe and
// the console host run the same driver over a host of their own.
#pragma once

#include <iosfwd>
#include <string>

#include "shell/batchlog.h"
#include "shell/batchparse.h"
#include "shell/batchshell.h"

class Program;
class ShellServices;

// What the driver asks of the program that runs it.
class BatchHost {
public:
    // The application's services: the build-error flag goes there, and a
    // loaded program lives on them in its page window.
    virtual ShellServices& Services() = 0;
    // The launch line asks for builds: the exit code reports their errors.
    virtual void SetCommandLineBuild() = 0;
    // The main window, hidden while builds run, shown for the session that
    // follows a load or "/no_exit".
    virtual void ShowMainWindow(bool bShow) = 0;
    // The status of an input list: shown before its first line, the line
    // being processed, taken down after the last.
    virtual void BeginStatus() = 0;
    virtual void ShowStatus(const char* lpszLine) = 0;
    virtual void EndStatus() = 0;
    // A loaded program's main page in a page window, which then owns the
    // program; false when it cannot be opened (the caller deletes it).
    virtual bool OpenLoadedProgram(Program* pProgram) = 0;

protected:
    ~BatchHost() = default;
};

class BatchDriver {
public:
    explicit BatchDriver(BatchHost& host);

    // Parses the launch line and runs its work: 1 when the program is to
    // end afterwards, 0 when the interactive session is to go on.
    int RunCommandLine(const char* lpszLine);
    // Builds each file an input list names; a list stops after a failure
    // unless its line asks for an unconditional build.
    void BuildFromList(const std::string& listFile, const std::string& logPath);
    // Opens each file a load list names in a page window.
    void LoadFromList(const std::string& listFile, const std::string& logPath);
    // One build, resave or load of one file, logged: 1 done, 0 the file
    // could not be read, -3 the resave failed, -2 refused or stopped, -1 the
    // log could not be opened.
    int CommandLineJob(const std::string& file, const std::string& logPath, const std::string& resaveTarget,
                       BatchOp op, const BatchTargets& options);

    // Whether a logged failure set the build-error flag.
    bool IsBuildError() const { return m_bBuildError; }

private:
    void SetBuildError();
    // Whether a list goes on: no error known, or the build is unconditional.
    bool MayGoOn() const;
    // Sets the build-error flag and appends an entry written outside a job.
    void LogError(const std::string& logPath, BatchError error);
    // The build of a loaded program; the job's result.
    int BuildProgram(Program& rProgram, const std::string& file, std::ofstream& log, const BatchTargets& options);

    BatchHost& m_host;
    BatchShell m_shell;
    bool m_bBuildError = false;
    // Failures logged so far: a job sees whether its own load logged one.
    int m_nErrors = 0;
};
