#pragma once
// A game control with two looks, as the game's buttons have: normal and pressed.

#include "Core/Layer/ImageLayer.h"
#include "Core/Widget/GameControl.h"

namespace widgettest {

class TwoStateControl : public gui::GameControl {
public:
    TwoStateControl() {
        mStateLayers = mStates;
        mStateCount = 2;
    }
    layer::ImageLayer* mStates[2] = {nullptr, nullptr};
};

}  // namespace widgettest
