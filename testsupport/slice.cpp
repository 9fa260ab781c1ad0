/*
 * Turns QV_TEST_SLICE into this process's slice, or the whole test for unusable text.
 */
#include <qvtest/slice.h>

#include <cstdio>
#include <cstdlib>

namespace qvtest {

TestSlice TestSlice::OfProcess()
{
    TestSlice slice;
    const char* text = std::getenv("QV_TEST_SLICE");
    int index = 0, count = 0;
    char end = 0;
    // Trailing text fills %c and makes three conversions, so "1/4x" is refused.
    if (text != nullptr && std::sscanf(text, "%d/%d%c", &index, &count, &end) == 2 && count > 0 && index >= 0 &&
        index < count) {
        slice.index = index;
        slice.count = count;
    }
    return slice;
}

}  // namespace qvtest
