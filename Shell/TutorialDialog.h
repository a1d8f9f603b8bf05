#pragma once
// The tutorial pages shown over a level that teaches something new. Until they are built no
// tutorial is shown.
#include "Core/Base/Delegate.h"
#include "Core/Base/Result.h"

#include <cstdint>

using TutorialDoneDelegate = base::Delegate0<BRResultEnum>;

class TutorialDialog {
public:
    // Shows the tutorial of the level index (0-based) when it has one the profile has not
    // recorded; true when shown. onDone runs once the dialog has finished hiding.
    static bool ShowForLevel(std::int32_t levelIndex, const RefCountedPtr<TutorialDoneDelegate>& onDone);
};
