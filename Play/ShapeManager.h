#pragma once
// The board's figure layer: the shapes traced along the chain being drawn, the figures a
// release earns (their chips become bonus chips), the shapes' flights to the figure panel as
// the collection reaches them. It forwards to a FigureQueue, with the level's figure and quest
// panels.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Play/Figures.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace file {
class ImageContainer;
}

class FigureQueue;
class TavrinBoard;

class ShapeManager : public layer::Layer {
public:
    ShapeManager();
    ~ShapeManager() override;

    // The piece pictures "field/figure_chees_1" to "_3"; a missing one is logged and returned.
    BRResultEnum Init(TavrinBoard* board, file::ImageContainer* layout);
    // Forgets the shapes of the chain being drawn.
    void Clear();
    // The figures along the chain being drawn, shown over its cells.
    void FindFigures(const math::Point* cells, std::uint32_t length);
    // The release: the level's figure panel advances; the chips of completed sets, by their
    // index in cells, and the bonus kind each is to become.
    std::vector<FigureBonus> OnChainReleased(const math::Point* cells, std::uint32_t length);
    // One collection step of an execution: a figure it completes starts flying, and the level
    // counts it.
    void Step();
    void UpdateFlights(float dt);

    TavrinBoard* mBoard = nullptr;
    std::unique_ptr<FigureQueue> mQueue;
};
