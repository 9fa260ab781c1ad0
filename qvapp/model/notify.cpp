// Notifications to the designer window of a program.
#include "model/notify.h"

#include <windows.h>

#include "model/app.h"
#include "model/state.h"

namespace {

// Nothing is sent before the designer has said which message to send.
void Send(TProgram* pProgram, WPARAM code, const void* record)
{
    if (g_Model.nNotifyMessage == 0 || pProgram == nullptr || pProgram->GetWindowHandle() == nullptr)
        return;
    // SendMessageA returns only when the window has handled the message, so a record on the
    // caller's stack or a borrowed text has to live just for the call.
    SendMessageA(pProgram->GetWindowHandle(), g_Model.nNotifyMessage, code, reinterpret_cast<LPARAM>(record));
}

void SendEvent(TProgram* pProgram, WPARAM code, ZelHandleType hBlock, uint16_t value)
{
    // Checked here as well as in Send, because building the record already calls GetHandle on the
    // program.
    if (pProgram == nullptr)
        return;
    ZelEventRecord record = {pProgram->GetHandle(), hBlock, 0, value};
    Send(pProgram, code, &record);
}

}  // namespace

void NotifyBlockChanged(TProgram* pProgram, ZelHandleType hBlock)
{
    SendEvent(pProgram, ZEL_NOTIFY_BLOCK_CHANGED, hBlock, 0);
}

void NotifyBusyBegin(TProgram* pProgram) { Send(pProgram, ZEL_NOTIFY_BUSY_BEGIN, nullptr); }

void NotifyBusyEnd(TProgram* pProgram) { Send(pProgram, ZEL_NOTIFY_BUSY_END, nullptr); }

// The text pointer itself travels as the message's last parameter, with no record around it.
void NotifyStatusText(TProgram* pProgram, const char* text) { Send(pProgram, ZEL_NOTIFY_STATUS_TEXT, text); }

void NotifyPagesChanged(TProgram* pProgram, int pageKind)
{
    SendEvent(pProgram, ZEL_NOTIFY_PAGES_CHANGED, 0, static_cast<uint16_t>(pageKind));
}

void NotifyBlockFieldsChanged(TProgram* pProgram, ZelHandleType hBlock)
{
    SendEvent(pProgram, ZEL_NOTIFY_BLOCK_FIELDS_CHANGED, hBlock, 0);
}

void NotifyShowPage(TProgram* pProgram, const char* pageName, TProgram* pOwner)
{
    if (pProgram == nullptr)
        return;
    ZelPageRecord record = {};
    record.Program = (pOwner != nullptr ? pOwner : pProgram)->GetHandle();
    // The 31 counts the terminating null: at most 30 characters of the name arrive, and a null
    // name goes out as an empty one.
    lstrcpynA(record.PageName, pageName != nullptr ? pageName : "", 31);
    Send(pProgram, ZEL_NOTIFY_SHOW_PAGE, &record);
}

void NotifyBlockDone(TProgram* pProgram)
{
    // The message number is fixed, so this one does not wait for nNotifyMessage to be set as Send
    // does; a program without a window is still passed over.
    if (pProgram != nullptr && pProgram->GetWindowHandle() != nullptr)
        SendMessageA(pProgram->GetWindowHandle(), ZEL_MSG_BLOCK_DONE, 0, 1);
}
