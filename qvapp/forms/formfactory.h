// The shape every factory of a table-driven block form shares: the table
// that governs the block with its counts, the program's window as owner and
// the type's dialog name.
#pragma once

#include <bwcc/bwcc.h>

#include <memory>
#include <new>

#include "model/app.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"

template <class Form>
TDialog* CreateTableForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    if (pBlock == nullptr || pEntry == nullptr)
        return nullptr;
    const VerifyField* pTable = GetBlockVerifyTable(pBlock->FuncType, pBlock, pProgram);
    int size = 0, entries = 0, checks = 0;
    CountFieldKinds(pTable, &size, &entries, &checks, nullptr);
    TWindow* pParent = pProgram != nullptr ? pProgram->DialogParent() : nullptr;
    return new (std::nothrow) Form(pProgram, pParent, pEntry->DialogName, pBlock, pTable, size, entries, checks);
}

// What a factory of a form with controls of its own gives back: null, after a
// box telling of the lack of memory, for a form that could not be made; null
// for one that could not make its controls (it has said so), which is not run.
template <class Form>
Form* ReadyForm(TWindow* pParent, Form* pForm)
{
    if (pForm == nullptr) {
        BWCCMessageBox(pParent != nullptr ? pParent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                       MB_OK | MB_ICONSTOP);
        return nullptr;
    }
    std::unique_ptr<Form> owned(pForm);
    if (!owned->Complete())
        return nullptr;
    return owned.release();
}

// Hangs a factory on a block type, keeping the type's other hooks.
inline void AttachFormFactory(int typeId, FormFactoryFn factory)
{
    const PowerBlockDef& entry = BlockTypeTable[typeId];
    AttachBlockTypeHooks(typeId, entry.GeneratorHook, factory, entry.ActionRoutine, entry.BlockHook);
}
