#pragma once

// Result of engine and game operations: 0 is success, 1 the common failure; callers return
// the first non-zero result of their steps unchanged.
enum BRResultEnum : int {
    BR_OK = 0,
    BR_FAIL = 1,
};
