// Builds: the driver as far as this library has its parts. Source generation
// is not part of it yet, so every build stops at that step with its message.
#include <ostream>

#include "app.h"
#include "errors.h"
#include "notify.h"

namespace {

int s_buildFlags = 0;
int s_stubFlag = 0;

int GenerateProgramSource(const char*, long, long, int, std::ostream*)
{
    return ZEL_E_INTERNAL1;
}

}  // namespace

int TProgram::Build(const char* path, long customerId, long applicationId, int library, int mode, std::ostream* log,
                    int trace, int reserved, int stub)
{
    (void)reserved;  // accepted and ignored
    s_stubFlag = stub;
    s_buildFlags = 4 | (trace != 0 ? 1 : 0);
    NotifyBusyBegin(this);
    // Without the generator there is no source to compile either.
    const int r = mode != 2 ? GenerateProgramSource(path, customerId, applicationId, library, log) : ZEL_E_INTERNAL1;
    if (log != nullptr)
        WriteErrorLine(*log, GetModelMessage(r != 0 ? r : ZEL_E_INTERNAL1));
    else
        MessageBoxA(m_hWnd, GetModelMessage(r != 0 ? r : ZEL_E_INTERNAL1), ZEL_PRODUCT_NAME, MB_OK | MB_ICONEXCLAMATION);
    NotifyBusyEnd(this);
    return 1;
}
