#pragma once
// The board's side of the figures: the shapes found along the chain being drawn (four piece
// pictures over their cells), kept in path order at a release, let fly one by one as the
// collection steps reach each figure's fourth cell, and handed to the figure panel when they
// arrive. The board's figure layer holds one and forwards to it.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Play/Figures.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
}
namespace render {
class TextureHandle;
}

class BoardEvents;
class FigureTarget;
class Shape;

class FigureQueue {
public:
    struct Entry {
        std::uint32_t steps = 0;
        // Null for cells of no figure.
        Shape* shape = nullptr;
    };
    // A board cell's position in the parent layer's space.
    using CellPosition = std::function<math::Vector3(const math::Point&)>;

    // Shapes become children of parent.
    explicit FigureQueue(layer::Layer* parent);
    // Deletes the queued and the flying shapes and releases the piece pictures.
    ~FigureQueue();
    FigureQueue(const FigureQueue&) = delete;
    FigureQueue& operator=(const FigureQueue&) = delete;

    // The piece pictures "field/figure_chees_1" to "_3"; the first failure is returned.
    BRResultEnum LoadPieces(file::ImageContainer* layout);
    // Deletes the queued shapes; the step count starts again.
    void Clear();
    // The figures along the chain, each a new shape over its cells (the piece pictures in turn).
    void Find(const math::Point* cells, std::uint32_t length, const BoardEvents& level, const CellPosition& position);
    // The release: the queued figures advance the panel; the chips that become bonuses.
    std::vector<FigureBonus> Release(std::uint32_t length, FigureTarget& panel);
    // One collection step: a figure whose fourth cell it collects starts flying to the panel.
    // The figure (for the level to count), or 0.
    std::int32_t Step(const FigureTarget& panel);
    // The flights' frame; arrivals light the panel's next quarter and are deleted.
    void UpdateFlights(float dt, FigureTarget& panel);

    layer::Layer* mParent;
    render::TextureHandle* mPieces[3] = {nullptr, nullptr, nullptr};
    std::vector<Entry> mQueue;
    std::vector<Shape*> mFlying;
    std::uint32_t mStepCount = 0;
};
