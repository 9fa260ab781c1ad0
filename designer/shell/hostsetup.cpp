#include "shell/hostsetup.h"

#include "blockrecord/qvpbvsrv.h"
#include "definitions/qvvalsrv.h"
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

QvWinApp& DesignerHostSetup::StartSession(HINSTANCE hInstance, UIShellServices& shell)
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

const char* MissingDesignFileService()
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
    return nullptr;
}
