// Builds: the driver as far as this library has its parts. Source generation
// is not part of it yet, so every build stops at that step and says so.
#include <ostream>

#include "app.h"
#include "errors.h"
#include "notify.h"

namespace {

int s_buildFlags = 0;
int s_stubFlag = 0;

}  // namespace

int TProgram::Build(const char* path, long customerId, long applicationId, int library, int mode, std::ostream* log,
                    int trace, int reserved, int stub)
{
    (void)path;
    (void)customerId;
    (void)applicationId;
    (void)mode;       // without the generator there is no source to compile either
    (void)reserved;   // accepted and ignored
    s_stubFlag = stub;
    s_buildFlags = 4 | (trace != 0 ? 1 : 0);
    NotifyBusyBegin(this);
    ReportNotAvailable(library ? "Building a library" : "Building a program", log);
    NotifyBusyEnd(this);
    return 1;
}
