// The field tables this library holds, by block type.
#pragma once

#include <qvedit/verifyfield.h>

// The type's own table, or null when the library holds none for it.
const VerifyField* ModelFieldTable(int typeId);
