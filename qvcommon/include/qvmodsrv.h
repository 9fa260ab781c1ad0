// QvModuleServices: the modules the designer's resources are loaded from,
// asked by the bitmaps, image lists, tool strip and soft definitions.
#pragma once

#include <windows.h>

class QvModuleServices {
public:
    virtual ~QvModuleServices() = default;
    // The designer's own module: resources are loaded from it first.
    virtual HINSTANCE GetInstance() = 0;
    // The bitmap module loaded at start-up, null when it is missing.
    virtual HINSTANCE GetQvbmpInstance() = 0;
};
