// Auto-save: timer 7 of the main frame writes the active application's
// local design file now and then, so that a crash costs minutes of work;
// its options dialog; the application's own save step. It never builds,
// never sends the design to the server and leaves the application modified.
#include <cstdio>
#include <cstring>

#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "records/qvfield.h"
#include "records/qvsoftrec.h"
#include "session/qvwinapp.h"
#include "session/sessionshell.h"
#include "session/userapp.h"

namespace {

const char kOptionsFile[] = "TAMBERIX.INI";
const char kSection[] = "Main";
const char kEnabledKey[] = "Auto Save Enabled";
const char kIntervalKey[] = "Auto Save Interval";

// The options record and its dialog.
enum : WORD {
    AUTOSAVE_RECORD = 22809,
    AUTOSAVE_ON = 25402,
    AUTOSAVE_MINUTES = 25403,
    AUTOSAVE_DIALOG = 14520,
    AUTOSAVE_HELP = 11163,
};

constexpr int kDefaultMinutes = 10;

struct AutoSaveSettings {
    bool bOn;
    long nMinutes;
};

AutoSaveSettings ReadAutoSaveSettings()
{
    char text[128] = {};
    GetPrivateProfileStringA(kSection, kEnabledKey, "TRUE", text, sizeof text, kOptionsFile);
    CharUpperA(text);
    long nMinutes = static_cast<long>(GetPrivateProfileIntA(kSection, kIntervalKey, kDefaultMinutes, kOptionsFile));
    // The dialog allows 1 to 60; a hand-edited value outside that would
    // make the timer tick without pause (0) or overflow its period.
    if (nMinutes < 1 || nMinutes > 60)
        nMinutes = kDefaultMinutes;
    return {std::strcmp(text, "TRUE") == 0, nMinutes};
}

void WriteAutoSaveSettings(const AutoSaveSettings& settings)
{
    char minutes[16];
    std::snprintf(minutes, sizeof minutes, "%ld", settings.nMinutes);
    WritePrivateProfileStringA(kSection, kEnabledKey, settings.bOn ? "TRUE" : "FALSE", kOptionsFile);
    WritePrivateProfileStringA(kSection, kIntervalKey, minutes, kOptionsFile);
}

}  // namespace

int QvUserApp::AutoSave(QvAppSession& rSession)
{
    QV_CHECK(m_pProgram != nullptr && m_pShell != nullptr);
    if (!rSession.IsOffline() && !m_bLocalOnly && CheckRestoredDescription() != 0)
        return 1;
    StoreInProgram();
    // A failed write shows the writer's message and leaves everything as
    // it was; the program is modified either way.
    m_pShell->Get<FrameFileServices>().SaveActiveProgram();
    MarkModified();
    return 0;
}

bool QvWinApp::HasOpenApplication() const
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i)
        if (static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i))->GetProgram() != nullptr)
            return true;
    return false;
}

void QvWinApp::SetAutoSaveTimer(long nMinutes)
{
    if (HWND hFrame = m_shell.Get<HelperShellServices>().GetFrameWindow())
        SetTimer(hFrame, QV_AUTOSAVE_TIMER, static_cast<UINT>(nMinutes) * 60000u, nullptr);
}

void QvWinApp::KillAutoSaveTimer()
{
    if (HWND hFrame = m_shell.Get<HelperShellServices>().GetFrameWindow())
        KillTimer(hFrame, QV_AUTOSAVE_TIMER);
}

void QvWinApp::StartAutoSaveTimer()
{
    const AutoSaveSettings settings = ReadAutoSaveSettings();
    if (settings.bOn)
        SetAutoSaveTimer(settings.nMinutes);
}

void QvWinApp::StopAutoSaveTimer()
{
    if (!HasOpenApplication())
        KillAutoSaveTimer();
}

void QvWinApp::AutoSaveOptions()
{
    const AutoSaveSettings before = ReadAutoSaveSettings();
    QvSoftRecMem options(AUTOSAVE_RECORD);
    QvFieldValue(AUTOSAVE_ON, &options).AssignInt32(before.bOn ? 1 : 0);
    QvFieldValue(AUTOSAVE_MINUTES, &options).AssignInt32(before.nMinutes);
    options.VerifyAndApply();
    // Cancel leaves the fields as they were set, and they are written back
    // all the same.
    options.EditInDialog(AUTOSAVE_DIALOG, AUTOSAVE_HELP);
    AutoSaveSettings after;
    after.bOn = QvFieldValue(AUTOSAVE_ON, &options).AsInt32() != 0;
    after.nMinutes = QvFieldValue(AUTOSAVE_MINUTES, &options).AsInt32();
    WriteAutoSaveSettings(after);
    if (after.bOn) {
        if (HasOpenApplication())
            SetAutoSaveTimer(after.nMinutes);
    } else if (before.bOn) {
        KillAutoSaveTimer();
    }
    UpdateCommands();
}

int QvWinApp::WriteRecoveryCopy()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        return -1;
    if (pApp->IsModified())
        pApp->AutoSave(*this);
    return 0;
}

int QvWinApp::AutoSave()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        return -1;
    // A tick never runs inside other work: a load, save, route or server
    // call holds the busy count, and the tick is skipped.
    BusyCount& rBusy = m_shell.Get<HelperShellServices>().GetBusyCount();
    if (rBusy.IsBusy())
        return 0;
    {
        // Boxes of the save's own keep the count, so the next tick waits.
        BusyScope busy(rBusy);
        if (pApp->IsModified())
            pApp->AutoSave(*this);
    }
    UpdateCommands();
    return 0;
}
