// The older binary design file and the model-only file.
#include "file/olderfile.h"

#include <qvbuf/qvbuf.h>

#include "objects/filestate.h"

bool ReadOlderDesignFile(DesignFileState& /*state*/, FileBuffer& /*file*/, bool& silent)
{
    silent = false;
    return false;
}
