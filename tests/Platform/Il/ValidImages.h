#pragma once
// Small valid images of every format and variant, with the pixels they hold, for the decode
// table and the fuzzer's seeds.

#include "IlFixtures.h"

#include <vector>

namespace il::test {

struct ValidCase {
    const char* name;
    ILenum type;
    Bytes file;
    Picture expected;
    ILenum origin;
    // Colour steps a lossy file may be off by.
    int tolerance = 0;
};

std::vector<ValidCase> ValidCases();

}  // namespace il::test
