// The built-in structure types: static, shared by every program and never
// freed. They end every program's structure list, behind the program's own.
#pragma once

#include "model/dttype.h"

enum { BUILT_IN_STRUCT_COUNT = 40 };

// Links the built-in structure types and their member lists in their fixed
// order and returns the first; done for every new program, so that a list
// that was changed by mistake is whole again.
StructType* ChainBuiltInStructures();
