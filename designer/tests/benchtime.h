// Timing for the designer's measuring programs, which are run by hand: the
// performance counter in seconds, a call timed, and the best of a set.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace benchtime {

inline double Now()
{
    LARGE_INTEGER f, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// The seconds the call takes.
template <class F>
double Timed(F&& f)
{
    const double t0 = Now();
    f();
    return Now() - t0;
}

// The least of the times; 0 for none.
inline double Best(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

}  // namespace benchtime
