// The field tables held in this library. Each table is static, ends with an
// entry whose name is empty, and is built from a few constant helpers so that
// a row reads as the field's kind and the members that differ.
#include "fieldtab.h"

namespace {

constexpr uint32_t BLOCK_TYPE_BIT = 1u << (34 - 32);  // references to blocks (type 34)

constexpr VerifyField Named(const char* name)
{
    VerifyField f{};
    for (int i = 0; i < 31 && name[i] != '\0'; ++i)
        f.Name[i] = name[i];
    return f;
}

// An exit: a reference to a block that may name one not made yet.
constexpr VerifyField Exit(const char* name, const char* label, int16_t offset, uint8_t flags)
{
    VerifyField f = Named(name);
    f.UIElement = 3;
    f.FieldRepresentation = 2;
    f.ScalarType = 3;
    f.FieldOffset = offset;
    f.Allowed2 = BLOCK_TYPE_BIT;
    f.CanFieldBeWrong = 1;
    f.GotoStrs = label;
    f.GotoNotOnIcon = flags;
    return f;
}

constexpr VerifyField End()
{
    return VerifyField{};
}

VerifyField s_start[] = {
    Exit("Goto", "Goto", 24, 16),
    End(),
};

// End Block stores no field values at all.
VerifyField s_endBlock[] = {
    End(),
};

}  // namespace

VerifyField* ModelFieldTable(int typeId)
{
    switch (typeId) {
    case 142: return s_start;
    case 181: return s_endBlock;
    default: return nullptr;
    }
}
