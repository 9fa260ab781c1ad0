// What an exception becomes at the library's boundary: a model code and its
// text, shown or logged.
#include "model/guard.h"

#include <new>

#include "model/errors.h"
#include "qvx.h"

namespace {

// The model code of the exception being handled.
int CaughtCode() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return ZEL_E_NO_MEMORY;
    } catch (const QvXMem&) {
        return ZEL_E_NO_MEMORY;
    } catch (...) {
        return ZEL_E_INTERNAL1;
    }
}

}  // namespace

int ReportCaughtException(std::ostream* log) noexcept
{
    const int code = CaughtCode();
    // The report uses no memory of its own but the stream's; should even that
    // fail, the code still goes back to the caller.
    try {
        ReportModelError(code, log);
    } catch (...) {
    }
    return code;
}

void ReportWindowException(HWND hWnd) noexcept
{
    const int code = CaughtCode();
    MessageBoxA(hWnd != nullptr && IsWindow(hWnd) ? hWnd : ModelMessageOwner(), GetModelMessage(code),
                ZEL_PRODUCT_NAME, MB_OK | ModelMessageIcon(code));
}
