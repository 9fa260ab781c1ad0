// Test seam of the indirect list: owl.dll's own copy of the TIListImp code
// empties and fills a list that another module made, as the model library
// does with the designer's lists of names. Tests use it to show that list
// nodes made in one module are freed in another.
#pragma once

#include <owl/defs.h>
#include <owl/listimp.h>

// Flushes the list without deleting its texts, then appends the count texts
// in order; the texts stay the caller's.
OWL_API void OwlRefillTextList(TIListImp<char>& list, char* const* texts, int count);
