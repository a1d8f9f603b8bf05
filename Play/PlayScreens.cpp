/*
 * Keeps one shared set of screen callbacks, built on the first call.
 */
#include "Play/PlayScreens.h"

PlayScreens& GetPlayScreens() {
    static PlayScreens screens;
    return screens;
}

BRResultEnum ShowMainMenuScreen() {
    const PlayScreens& screens = GetPlayScreens();
    return screens.showMainMenu ? screens.showMainMenu() : BR_OK;
}
