#pragma once
// The figures of the chain: found while the player drags, shown as pieces over their cells
// under the chips, and flown to the figure panel as the chain is collected.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

#include <cstdint>

namespace file {
class ImageContainer;
}

class TavrinBoard;

class ShapeManager : public layer::Layer {
public:
    ShapeManager();
    ~ShapeManager() override;

    // Stores the board and loads the piece pictures from the layout; the first failure.
    BRResultEnum Init(TavrinBoard* board, file::ImageContainer* layout);
    // Deletes the found figures of the chain.
    void Clear();
    // Finds the figures along the chain being drawn.
    void FindFigures(const math::Point* cells, std::uint32_t length);
    // The found figures of a released chain count for the figure panel; completed sets turn
    // the chain's last chips into bonus chips.
    void OnChainReleased(const math::Point* cells, std::uint32_t length);
    // One collection step of the executing chain.
    void Step();
    // Moves the figures flying to the panel.
    void UpdateFlights(float dt);

    TavrinBoard* mBoard = nullptr;
};
