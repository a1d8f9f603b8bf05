#pragma once
// Lets go of everything one run of the game set up on the process-wide instance, which outlives
// the run: nothing of it may point at the run's objects afterwards. Shared by the device fixtures
// and the level bot's stage.

#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Kit/LevelData.h"
#include "Shell/Game.h"

namespace shelltest {

inline void UnloadGameFonts() {
    for (const wchar_t* name : {L"data/font/24", L"data/font/32", L"data/font/42"}) {
        resource::ResourceManager::GetResource<render::BMFont>(name)->UnLoad();
    }
}

inline void ReleaseGameRun(Game& game) {
    game.ReleaseRun();
    game.mExitCode = 0;
    game.mGameDocument.reset();
    game.mRender = nullptr;
    game.mFrameManager = nullptr;
    game.mCurrentScreen = nullptr;
    UnloadGameFonts();
}

}  // namespace shelltest
