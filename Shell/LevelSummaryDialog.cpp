#include "Shell/LevelSummaryDialog.h"

#include "Core/Base/Log.h"

BRResultEnum LevelSummaryDialog::Show(std::int32_t level, const LevelResult& result,
                                      LevelSummaryDialogListener* /*listener*/) {
    BR_LOG_ERROR(L"the summary of level %d (score %u, %u stars) is not available\n") % (level + 1) % result.score %
        result.stars;
    return BR_FAIL;
}
