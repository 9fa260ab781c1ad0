// Links against qvlink's import library the way the model library and the
// designer do, so that both builds prove every export can be imported by
// name. It is built, never run.
#include "qvlink.h"

int main()
{
    unsigned char encrypted[8] = {};
    return QvEncryptString("", encrypted);
}
