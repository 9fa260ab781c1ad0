// The instance whose resources a window of a module loads.
#pragma once

#include <owl/module.h>

// The module's instance, or the program's when there is no module or it has
// no handle yet.
inline HINSTANCE InstanceOf(const TModule* module)
{
    return module && module->GetHandle() ? module->GetHandle() : ::GetModuleHandleA(nullptr);
}
