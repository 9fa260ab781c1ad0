/*
 * Connects the soft framework to the application's services: one supplies the module that
 * definitions load from, and the other receives the calls that virtual value ids are turned into.
 * Two further functions turn type and representation codes into fixed names. An id or code outside
 * the listed ones fails a check.
 */
#include "definitions/qvsoftobj.h"

#include "definitions/qvvalsrv.h"
#include "qvcheck.h"
#include "qvmodsrv.h"
#include "qvservice.h"
#include "values/qvvalue.h"

HINSTANCE QvSoftObj::GetInstance()
{
    HINSTANCE hInstance = QvServices::Get<QvModuleServices>().GetInstance();
    QV_CHECK(hInstance!=0);
    return hInstance;
}

int QvSoftObj::GetVirtualValue(WORD wValueId, QvSoftRec* pContext, short* pResult)
{
    QV_CHECK(pContext!=nullptr);
    QvVirtualValueServices& rApp = QvServices::Get<QvVirtualValueServices>();
    int nAnswer = 0;
    bool bCancelKeeps = false;
    switch (wValueId) {
    case 32000: nAnswer = rApp.RecordVoiceItem(pContext); break;
    case 32001: nAnswer = rApp.ImportVoiceItem(pContext); bCancelKeeps = true; break;
    case 32002: nAnswer = rApp.ImportFaxItem(pContext); break;
    case 32003: nAnswer = rApp.RecordFaxConfirmationVoice(pContext); break;
    case 32004: nAnswer = rApp.ImportFaxConfirmationVoice(pContext); bCancelKeeps = true; break;
    case 32005: nAnswer = rApp.RecordSpokenName(pContext); break;
    case 32006: nAnswer = rApp.ImportSpokenName(pContext); bCancelKeeps = true; break;
    case 32007: nAnswer = rApp.DeleteFaxConfirmationVoice(pContext); bCancelKeeps = true; break;
    default: QV_CHECK(0); return 0;
    }
    // Checked before the cast, which would otherwise turn an answer such as 40000 into -25536.
    QV_CHECK(nAnswer>=-32768&&nAnswer<=32767);
    // If *pResult holds 5 and the answer is -1, id 32001 leaves the 5 in place while 32000
    // overwrites it with -1; the caller gets -1 back both times.
    if (pResult != nullptr && !(bCancelKeeps && nAnswer == -1))
        *pResult = static_cast<short>(nAnswer);
    return nAnswer;
}

// The spaces bring each name to the length of MONTHANDDAY, so names printed under each other line
// up.
const char* QvSoftObj::GetTypeName(int nType)
{
    switch (nType) {
    case QVSOFTTYPE_NONE: return "NONE       ";
    case QVSOFTTYPE_INT16: return "INT16      ";
    case QVSOFTTYPE_INT32: return "INT32      ";
    case QVSOFTTYPE_TEXT: return "TEXT       ";
    case QVSOFTTYPE_BOOL: return "BOOL       ";
    case QVSOFTTYPE_MONTHANDDAY: return "MONTHANDDAY";
    case QVSOFTTYPE_TIME: return "TIME       ";
    case QVSOFTTYPE_RECORDSET: return "RECORDSET  ";
    }
    QV_CHECK(0);
    return "";
}

const char* QvSoftObj::GetMemRepName(WORD wMemRep)
{
    switch (wMemRep) {
    case QVMEMREP_CHAR: return "CHAR";
    case QVMEMREP_MEMSTRINGTABLEID: return "MEMSTRINGTABLEID";
    case QVMEMREP_INT32: return "INT32";
    case QVMEMREP_INT16: return "INT16";
    case QVMEMREP_BOOL: return "BOOL";
    case QVMEMREP_STRING: return "STRING";
    case QVMEMREP_OBARRAY: return "OBARRAY";
    }
    QV_CHECK(0);
    return "";
}
