#include "Shell/LevelDialogs.h"

#include "Core/Base/Log.h"

BRResultEnum LevelSelectDialog::Show(TavrinDialog* /*replaced*/) {
    BR_LOG_ERROR(L"the level select screen is not available: back to the menu\n");
    return BR_FAIL;
}

BRResultEnum LevelStartDialog::Show(std::int32_t level, TavrinDialog* /*replaced*/) {
    BR_LOG_ERROR(L"the start dialog of level %d is not available: back to the menu\n") % (level + 1);
    return BR_FAIL;
}

BRResultEnum OptionsDialog::Open() {
    BR_LOG(L"the options dialog is not available\n");
    return BR_OK;
}
