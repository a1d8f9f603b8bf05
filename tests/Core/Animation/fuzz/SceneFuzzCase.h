#pragma once
// One fuzz input for the animation-set and mesh-library readers: the first byte picks the
// reader (even: ".scn", odd: ".lib"), the rest is the file.

#include <cstddef>
#include <cstdint>

namespace gvtest {

void RunSceneFuzzCase(const std::uint8_t* data, std::size_t size);

}  // namespace gvtest
