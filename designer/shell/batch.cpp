#include "shell/batch.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "file/designfile.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "shell/hostsetup.h"
#include "shell/shellids.h"
#include "shell/unfinished.h"
#include "zelapi.h"

namespace {

std::string Now() { return BatchDateLine(std::time(nullptr)); }

std::string LoadText(UINT nId)
{
    char text[256] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), nId, text, sizeof text);
    return text;
}

// The warning of an incomplete program and the answer the batch gives it,
// after the blocks that stand in the way, named as the designer's Build
// names them: true when the build goes on.
bool AnswerIncomplete(std::ostream& log, const Program& rProgram, int nScope)
{
    log << UnfinishedBlocksText(rProgram, nScope) << "\n";
    const std::string outputs = OutputsWithoutTargetText(rProgram, nScope);
    if (!outputs.empty())
        log << outputs << "\n";
    log << "WARNING: " << LoadText(IDS_BUILD_INCOMPLETE) << "\n";
    const bool bGoOn = _UnconditionalBuild != 0;
    log << "PROGRAM RESPONSE TO WARNING: " << (bGoOn ? "Yes\n" : "No\n");
    return bGoOn;
}

// A build that failed while outputs have no target ends naming them: the
// compiler's refusal names only a line of the generated source.
int EndFailedBuild(std::ostream& log, const Program& rProgram, int nScope)
{
    const std::string outputs = OutputsWithoutTargetText(rProgram, nScope);
    if (!outputs.empty())
        log << "ERROR: The program is not built: every output needs a target. " << outputs << "\n";
    return -2;
}

// A list's line without its line break.
bool ReadListLine(std::ifstream& list, std::string& line)
{
    if (!std::getline(list, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

BatchDriver::BatchDriver(BatchHost& host) : m_host(host), m_shell([this] { SetBuildError(); }) {}

void BatchDriver::SetBuildError()
{
    m_bBuildError = true;
    ++m_nErrors;
    // A host that keeps no such flag is told by the exit code alone.
    if (BatchErrorServices* pErrors = m_host.Services().Find<BatchErrorServices>())
        pErrors->SetBatchError();
}

bool BatchDriver::MayGoOn() const
{
    return (_appErrorExists == 0 && !m_bBuildError) || _UnconditionalBuild != 0;
}

void BatchDriver::LogError(const std::string& logPath, BatchError error)
{
    // Written or not, the work was refused: the exit code tells it.
    SetBuildError();
    std::ofstream log(logPath, std::ios::app);
    if (!log)
        return;
    WriteBatchErrorEntry(log, Now(), error);
}

int BatchDriver::RunCommandLine(const char* lpszLine)
{
    // The model's notifications reach the hosts' windows as in a session.
    ZelSetNotificationMessage(2025);
    const BatchSwitches line = ParseBatchLine(lpszLine != nullptr ? lpszLine : "");
    if (line.voiceNoError)
        _IgnoreVoiceSentenceError = 1;
    if (line.options.unconditional)
        _UnconditionalBuild = 1;
    const std::string logPath = line.hasOutput && !line.output.empty() ? line.output : DefaultBatchLogPath();
    if (line.invalid) {
        LogError(logPath, BatchError::InvalidParameters);
        return 1;
    }
    if (line.hasLoad) {
        LoadFromList(line.load, logPath);
        m_host.ShowMainWindow(true);
        return 0;
    }
    if (line.hasBuild) {
        m_host.SetCommandLineBuild();
        m_host.ShowMainWindow(false);
        const bool bResave = line.hasResave;
        const std::string target = bResave && line.resave.empty() ? line.build : line.resave;
        CommandLineJob(line.build, logPath, target, bResave ? BatchOp::Resave : BatchOp::Build, line.options);
    }
    if (line.hasInput) {
        m_host.SetCommandLineBuild();
        m_host.ShowMainWindow(false);
        BuildFromList(line.input, logPath);
    }
    if (line.anySwitch && !line.noExit)
        return 1;
    m_host.ShowMainWindow(true);
    return 0;
}

void BatchDriver::BuildFromList(const std::string& listFile, const std::string& logPath)
{
    std::ifstream list(listFile);
    if (!list) {
        LogError(logPath, BatchError::BuildListMissing);
        return;
    }
    m_host.BeginStatus();
    std::string text;
    while (MayGoOn() && ReadListLine(list, text)) {
        if (IsBlank(text))
            continue;
        _UnconditionalBuild = 0;
        std::string file;
        BatchTargets options;
        bool bTargets = false;
        if (!ParseBatchListLine(text.c_str(), file, options, bTargets)) {
            LogError(logPath, BatchError::InvalidParameters);
            continue;
        }
        m_host.ShowStatus(file.c_str());
        if (options.unconditional)
            _UnconditionalBuild = 1;
        if (CommandLineJob(file, logPath, std::string(), BatchOp::Build, options) == -1)
            break;
    }
    m_host.EndStatus();
}

void BatchDriver::LoadFromList(const std::string& listFile, const std::string& logPath)
{
    std::ifstream list(listFile);
    if (!list) {
        LogError(logPath, BatchError::LoadListMissing);
        return;
    }
    std::string text;
    while (MayGoOn() && ReadListLine(list, text)) {
        if (IsBlank(text))
            continue;
        if (text.size() > kMaxBatchListLine) {
            LogError(logPath, BatchError::InvalidParameters);
            continue;
        }
        std::string file;
        BatchTargets none;
        bool bTargets = false;
        ParseBatchListLine(text.c_str(), file, none, bTargets);
        if (CommandLineJob(file, logPath, std::string(), BatchOp::Load, BatchTargets()) == -1)
            break;
    }
}

int BatchDriver::CommandLineJob(const std::string& file, const std::string& logPath, const std::string& resaveTarget,
                                BatchOp op, const BatchTargets& options)
{
    std::ofstream log(logPath, std::ios::app);
    if (!log) {
        SetBuildError();
        return -1;
    }
    WriteBatchJobHead(log, Now(), op, file, resaveTarget, options, _UnconditionalBuild != 0);
    log.flush();
    int result = 0;
    // Builds and resaves run on the windowless services; a load lives on
    // in a page window of the application.
    m_shell.ShareSessionServices(m_host.Services());
    ShellServices& shell = op == BatchOp::Load ? m_host.Services() : m_shell.Services();
    // A host that did not set up what the file's records ask for would stop
    // the process half-way through the file: the job fails at once instead.
    const char* pMissing = MissingDesignFileService(shell);
    if (pMissing != nullptr)
        log << "ERROR: The batch host has not registered " << pMissing << "; the file is not read.\n";
    const int nErrorsBefore = m_nErrors;
    std::unique_ptr<Program> pProgram(pMissing == nullptr ? LoadProgramFile(shell, file.c_str(), &log) : nullptr);
    // A file whose load logged an error is not whole: neither resaved nor
    // built from (an unconditional build aside), so that no job reports
    // success after damage.
    const bool bReadWithErrors = m_nErrors != nErrorsBefore && op != BatchOp::Load &&
                                 (op == BatchOp::Resave || _UnconditionalBuild == 0);
    if (pProgram == nullptr) {
        result = 0;
    } else if (bReadWithErrors) {
        log << "ERROR: The file was read with errors: it is not " << (op == BatchOp::Resave ? "resaved" : "built")
            << ".\n";
        result = -3;
    } else if (op == BatchOp::Resave) {
        result = SaveProgramFile(resaveTarget.c_str(), *pProgram, &log) == 1 ? 1 : -3;
    } else {
        Program& rProgram = *pProgram;
        if (op == BatchOp::Load) {
            if (!m_host.OpenLoadedProgram(pProgram.get())) {
                log << "ERROR: The program could not be shown in a window.\n";
                result = -2;
            } else {
                pProgram.release();
                result = 1;
            }
        } else {
            rProgram.Activate();
            result = 1;
        }
        if (result == 1) {
            rProgram.ClearModified();
            if (ZelImportAllRLLs(rProgram.GetHandle(), &log) == 0 && _UnconditionalBuild == 0) {
                log << "FATAL ERROR: Problems encountered with RLL.  Aborting " << BatchOpWord(op) << ".\n";
                result = -2;
            } else {
                // A load's window has bound the palette to the groups the
                // reader made, which this makes anew.
                RemakePaletteGroups(shell, &rProgram, [&rProgram] { rProgram.LoadImportedApplications(); });
                if (op == BatchOp::Build)
                    result = BuildProgram(rProgram, file, log, options);
            }
        }
    }
    const bool bFailed = result != 1 || _clbFailure != 0;
    WriteBatchJobTail(log, op, file, bFailed);
    log.close();
    if (bFailed) {
        _clbFailure = 0;
        SetBuildError();
    }
    return result;
}

int BatchDriver::BuildProgram(Program& rProgram, const std::string& file, std::ofstream& log,
                              const BatchTargets& options)
{
    std::ofstream* pLog = &log;
    if (!options.library) {
        if (!rProgram.IsComplete(0) && !AnswerIncomplete(log, rProgram, 0))
            return -2;
        rProgram.Activate();
        const int built = ZelBuildProgram(file.c_str(), rProgram.properties.custID, rProgram.properties.appID, 0, pLog,
                                          options.logTrace ? 1 : 0, 0, options.stubs ? 1 : 0);
        return built == 0 ? 1 : EndFailedBuild(log, rProgram, 0);
    }
    if (!rProgram.IsComplete(1) && !AnswerIncomplete(log, rProgram, 1))
        return -2;
    if (rProgram.IsComplete(2)) {
        log << "ERROR: " << LoadText(IDS_NO_SUPERBLOCK) << "\n";
        if (_UnconditionalBuild == 0)
            return -2;
    }
    rProgram.Activate();
    const int built = ZelBuildLibrary(file.c_str(), 0, pLog, options.logTrace ? 1 : 0, options.templates ? 1 : 0,
                                      options.stubs ? 1 : 0);
    return built == 0 ? 1 : EndFailedBuild(log, rProgram, 1);
}
