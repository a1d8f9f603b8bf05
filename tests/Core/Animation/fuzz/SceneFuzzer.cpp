// libFuzzer entry over the animation-set and mesh-library readers (clang, GV_FUZZ=ON):
//   fuzz_scene_readers tests/Core/Animation/fuzz/scene_seeds
#include "tests/Core/Animation/fuzz/SceneFuzzCase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gvtest::RunSceneFuzzCase(data, size);
    return 0;
}
