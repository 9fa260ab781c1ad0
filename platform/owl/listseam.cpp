// Test seam: an indirect list filled by owl.dll's instantiation of TIListImp.
#include <owl/listseam.h>

void OwlRefillTextList(TIListImp<char>& list, char* const* texts, int count)
{
    list.Flush(0);
    for (int i = 0; i < count; ++i)
        list.Add(texts[i]);
}
