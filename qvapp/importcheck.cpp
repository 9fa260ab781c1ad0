// Links against qvmodel's import library the way the designer does, so that
// both builds prove every export (functions and flags) can be imported by name.
// It is built, never run.
#include "zelapi.h"

int main()
{
    _appErrorExists = _clbFailure = _IgnoreVoiceSentenceError = _UnconditionalBuild = 0;
    ZelSetNotificationMessage(2025);
    return ZelGetVersion() + ZelGetProductName()[0] + ZelGetVoiceType()[0] + ZelMaxPowerBlockType() +
           ZelCustomPowerBlockType() + ZelCloseGFaxEditor(0) + ZelIdleAction(0);
}
