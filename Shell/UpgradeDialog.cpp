#include "Shell/UpgradeDialog.h"

#include "Core/Base/Log.h"

BRResultEnum UpgradeDialog::ShowForLevel(std::int32_t level, TavrinDialog* /*replaced*/) {
    BR_LOG_ERROR(L"the upgrade shop is not available (level %d)\n") % (level + 1);
    return BR_FAIL;
}
