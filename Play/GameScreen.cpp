#include "Play/GameScreen.h"

#include "Core/Base/Log.h"

BRResultEnum GameScreen::Open(std::int32_t level) {
    BR_LOG_ERROR(L"the play screen of level %d is not available\n") % (level + 1);
    return BR_FAIL;
}
