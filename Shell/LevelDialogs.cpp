/*
 * Refuses every request: logs the level, counted from 1, and returns BR_FAIL.
 */
#include "Shell/LevelDialogs.h"

#include "Core/Base/Log.h"

BRResultEnum LevelStartDialog::Show(std::int32_t level, TavrinDialog* /*replaced*/) {
    BR_LOG_ERROR(L"the start dialog of level %d is not available: back to the menu\n") % (level + 1);
    return BR_FAIL;
}
