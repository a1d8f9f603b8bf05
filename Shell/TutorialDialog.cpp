#include "Shell/TutorialDialog.h"

bool TutorialDialog::ShowForLevel(std::int32_t /*levelIndex*/, const RefCountedPtr<TutorialDoneDelegate>& /*onDone*/) {
    return false;
}
