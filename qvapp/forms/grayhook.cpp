// The rule-driven block form is not part of this library yet.
#include "blockform.h"
#include "errors.h"

TDialog* CreateGrayForm(TWindow*, const char*, PowerBlockData*, const VerifyField*, int, int, int, int)
{
    ReportNotAvailable("The rule-driven PowerBlock form");
    return nullptr;
}
