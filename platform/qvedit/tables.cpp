// Field tables and parameter-set lists by id. The tables of the older block
// types (5001-5258) and the parameter-set lists are not known, so nothing is
// held under those ids: the model keeps the fields of such blocks as read.
#include <qvedit/qvedit.h>

extern "C" void* __cdecl AssignPtrsInDLL1(uint16_t /*id*/, int16_t* pCount)
{
    if (pCount != nullptr)
        *pCount = 0;
    return nullptr;
}
