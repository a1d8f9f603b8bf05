#pragma once
// The cursor the frame manager draws above every frame, the system cursor hidden.
#include "Core/Base/Result.h"
#include "Core/Widget/CursorWidget.h"

namespace layer {
class ImageLayer;
}

class GameCursor : public widget::CursorWidget {
public:
    GameCursor();
    ~GameCursor() override;
    // The picture "data/gui/cursor", its top-left corner at the mouse point; the renderer's
    // result when it cannot be loaded.
    BRResultEnum Load();

    layer::ImageLayer* mImage = nullptr;
};
