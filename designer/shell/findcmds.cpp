// Find (4179) from the frame, and what the Find dialog asks of the frame.
#include <cstdio>

#include "editor/mdiedit.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"

namespace {

class FrameFindHost : public FindPBHost {
public:
    FrameFindHost(UIMDIFrame& frame, TPBSearchInfo& info) : m_frame(frame), m_info(info) {}
    // The dialog's window goes before the frame's, while all it asks for
    // is still there.
    ~FrameFindHost() override
    {
        if (m_info.pFindDialog != nullptr)
            m_info.pFindDialog->Destroy(IDCANCEL);
    }

    // A page window being activated as it opens asks before the frame has
    // it in its list, so the active child is asked what it is.
    Program* GetActivePageProgram() override
    {
        TMDIClient* pClient = m_frame.GetClientWindow();
        if (pClient == nullptr || pClient->GetHandle() == nullptr)
            return nullptr;
        const HWND hActive = reinterpret_cast<HWND>(::SendMessageA(pClient->GetHandle(), WM_MDIGETACTIVE, 0, 0));
        auto* pWindow = dynamic_cast<EditMDI*>(TWindow::GetWindowPtr(hActive));
        return pWindow != nullptr ? pWindow->GetProgram() : nullptr;
    }
    const char* GetProgramFileName(Program* pProgram) override { return pProgram->GetFileName(); }
    void ShowBlock(const char* pName) override
    {
        ShowBlockRecord record = {};
        std::snprintf(record.name, sizeof record.name, "%s", pName);
        record.mode = SHOWBLOCK_SELECT;
        m_frame.SendMessage(UM_SHOWBLOCK, 0, reinterpret_cast<LPARAM>(&record));
    }

private:
    UIMDIFrame& m_frame;
    TPBSearchInfo& m_info;
};

}  // namespace

void UIMDIFrame::CmFind()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow == nullptr)
        return;
    EndNoteEditing();
    if (m_pFindHost == nullptr)
        m_pFindHost = std::make_unique<FrameFindHost>(*this, m_findInfo);
    ShowFindDialog(*this, *m_pFindHost, m_findInfo, pWindow->GetProgram());
}

void UIMDIFrame::RefreshFindDialog() { ::RefreshFindDialog(m_findInfo); }

void UIMDIFrame::RetitleFindDialog() { ::RetitleFindDialog(m_findInfo); }
