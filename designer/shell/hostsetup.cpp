#include "shell/hostsetup.h"

#include "blockrecord/qvpbvsrv.h"
#include "definitions/qvvalsrv.h"
#include "objects/uishell.h"
#include "qvmodsrv.h"
#include "qvservice.h"
#include "records/qvrecsrv.h"
#include "session/qvwinapp.h"
#include "zelapi.h"

DesignerHostSetup::DesignerHostSetup() = default;

DesignerHostSetup::~DesignerHostSetup()
{
    EndSession();
    UnregisterModule();
}

void DesignerHostSetup::RegisterModule(QvModuleServices& module)
{
    m_pModule = &module;
    QvServices::Set<QvModuleServices>(m_pModule);
}

void DesignerHostSetup::UnregisterModule()
{
    if (m_pModule == nullptr)
        return;
    if (QvServices::Find<QvModuleServices>() == m_pModule)
        QvServices::Set<QvModuleServices>(nullptr);
    m_pModule = nullptr;
}

QvWinApp& DesignerHostSetup::StartSession(HINSTANCE hInstance, ShellServices& shell)
{
    if (!m_pSession) {
        ZelLoadUserDefINI();
        m_pSession = std::make_unique<QvWinApp>(hInstance, shell);
        m_pSession->Register();
    }
    return *m_pSession;
}

void DesignerHostSetup::EndSession()
{
    if (!m_pSession)
        return;
    m_pSession->EndSession();
    m_pSession->Unregister();
    m_pSession.reset();
    ZelFreeUserDefINI();
}

const char* MissingDesignFileService(const ShellServices& shell)
{
    // The palette's bitmaps and the soft definitions, the block records'
    // item references (a block dropped from a damaged file releases them),
    // the records and their computed values.
    if (QvServices::Find<QvModuleServices>() == nullptr)
        return "QvModuleServices";
    if (QvServices::Find<QvBlockRecordServices>() == nullptr)
        return "QvBlockRecordServices";
    if (QvServices::Find<QvRecordServices>() == nullptr)
        return "QvRecordServices";
    if (QvServices::Find<QvVirtualValueServices>() == nullptr)
        return "QvVirtualValueServices";
    // The shell's: the frame window that owns the model's programs and the
    // busy count, the build-error flag, the placement options and the block
    // palettes that blocks take their icons from.
    if (shell.Find<HelperShellServices>() == nullptr)
        return "HelperShellServices";
    if (shell.Find<BatchErrorServices>() == nullptr)
        return "BatchErrorServices";
    if (shell.Find<OptionServices>() == nullptr)
        return "OptionServices";
    if (shell.Find<BlockPaletteServices>() == nullptr)
        return "BlockPaletteServices";
    return nullptr;
}
