// The module's handle table: every model object that a caller or a stored
// slot names gets a 32-bit handle, index + 1 into this table, so that handles
// keep their width in every build and a handle to a freed object resolves to
// nothing instead of to freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zelapi.h"

enum class ZelHandleKind : uint8_t {
    Program = 1,  // a TProgram
    Symbol,       // a symbol node
    BlockData,    // a block's data
    SymbolRef,    // a reference record (array index, variable reference)
    Buffer,       // a constant value or text buffer
};

// The handle of the object, registering it when it has none; 0 when the
// table cannot grow or the object is registered as another kind. An owner's
// released handles are handed out again only once the owner has been cleared
// (RecycleReleasedHandles), so that no slot of that owner can still hold
// them; objects without an owner never give their handles back.
ZelHandleType MakeHandle(const void* object, ZelHandleKind kind, const void* owner);

// MakeHandle for a C block that `owner` holds: once the handle is made the
// table's entry names the block and the owner lets go of it; without a handle
// the owner keeps the block, and frees it.
template <class T, class Deleter>
ZelHandleType AdoptHandle(std::unique_ptr<T, Deleter>& owner, ZelHandleKind kind, const void* program)
{
    const ZelHandleType handle = MakeHandle(owner.get(), kind, program);
    if (handle != 0)
        owner.release();
    return handle;
}

// The handle of a registered object, or 0.
ZelHandleType FindHandle(const void* object);

// The live object of the handle if it is of that kind, else null.
void* ResolveHandle(ZelHandleType handle, ZelHandleKind kind);

// Ends the object's registration; called whenever a registered object is freed.
void ReleaseHandle(const void* object);

// Ends every registration the owner still has, once the owner is gone. Each
// object ends its own when it is freed, so any found here is of an object
// freed without it (a fault), whose address a later object would find
// registered as another kind. Returns how many there were.
size_t ReleaseHandlesOf(const void* owner);

// Makes the owner's released handles available again.
void RecycleReleasedHandles(const void* owner);

// Number of live registrations (for diagnostics and tests).
size_t LiveHandleCount();
