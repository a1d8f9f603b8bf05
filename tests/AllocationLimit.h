#pragma once
// An allocation limit for tests of readers that must check a count before it sizes anything.
// While a gvtest::AllocationLimit lives, every request above its size is refused with
// std::bad_alloc and counted, so a reader that trusts a damaged count fails its test at the
// first oversized request instead of growing towards gigabytes. tests/AllocationLimit.cpp
// replaces the global operator new and delete: add it to the test program's sources.

#include <cstddef>

namespace gvtest {

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // Requests refused since the limit was set.
    std::size_t Refused() const;
};

}  // namespace gvtest
