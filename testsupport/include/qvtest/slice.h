// One long test spread over several processes: CTest runs the same test in
// n entries, each with QV_TEST_SLICE=k/n, and each runs a contiguous k-th of
// the test's rows. Without the variable the one slice is the whole test.
// A check over all rows (a total) is made where it still holds exactly: a
// row count that only the last rows reach belongs to the last slice, and
// the others check that they reach none.
#pragma once

#include <cstddef>

namespace qvtest {

struct TestSlice {
    int index = 0;
    int count = 1;

    // The slice of this process (the whole when QV_TEST_SLICE is absent or
    // not of the form k/n with 0 <= k < n).
    static TestSlice OfProcess();

    // The rows [Begin(rows), End(rows)) of rows 0..rows-1 that are this slice's.
    std::size_t Begin(std::size_t rows) const { return rows * index / count; }
    std::size_t End(std::size_t rows) const { return rows * (index + 1) / count; }
    bool Holds(std::size_t row, std::size_t rows) const { return row >= Begin(rows) && row < End(rows); }
    bool IsWhole() const { return count == 1; }
    bool IsLast() const { return index == count - 1; }
};

}  // namespace qvtest
