/*
 * Queues the figures found along a chain and flies their shapes to the panel as the chain is
 * stepped through. Find rebuilds the queue, Release reports its figures and restarts the step
 * count, Step launches at most one shape, and UpdateFlights delivers those that arrive. LoadPieces
 * should precede Find, which hands the piece textures to the shapes.
 */
#include "Play/FigureQueue.h"

#include "Core/Layer/Layer.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/LayoutHelpers.h"
#include "Play/FigureTarget.h"
#include "Play/Shape.h"

#include <string>

FigureQueue::FigureQueue(layer::Layer* parent) : mParent(parent) {}

FigureQueue::~FigureQueue() {
    Clear();
    // Clear leaves flying shapes alone, so they are destroyed here, before the textures they were
    // given.
    for (Shape*& shape : mFlying) DestroyTypedLayer(shape);
    mFlying.clear();
    for (render::TextureHandle*& piece : mPieces) {
        if (piece == nullptr) continue;
        piece->Release();
        delete piece;
        piece = nullptr;
    }
}

BRResultEnum FigureQueue::LoadPieces(file::ImageContainer* layout) {
    if (gRender == nullptr) return BR_FAIL;
    for (int i = 0; i < 3; ++i) {
        if (mPieces[i] != nullptr) continue;
        const BRResultEnum result =
            gRender->GetTexture(L"field/figure_chees_" + std::to_wstring(i + 1), layout, &mPieces[i], nullptr);
        if (result != BR_OK) {
            // Null lets a later call retry this piece and keeps the destructor from releasing it.
            mPieces[i] = nullptr;
            return result;
        }
    }
    return BR_OK;
}

void FigureQueue::Clear() {
    for (Entry& entry : mQueue) DestroyTypedLayer(entry.shape);
    mQueue.clear();
    mStepCount = 0;
}

void FigureQueue::Find(const math::Point* cells, std::uint32_t length, const BoardEvents& level,
                       const CellPosition& position) {
    Clear();
    std::uint32_t found = 0;
    for (const FigureMatch& match : FindFigureMatches(cells, length, level)) {
        Entry entry;
        entry.steps = match.steps;
        // A match with figure 0 gets an entry without a shape, so its steps still count.
        if (match.figure != 0) {
            auto* shape = new Shape;
            // Pieces rotate by figures found: the fourth uses the first piece again.
            shape->Init(match.figure, mPieces[found % 3]);
            ++found;
            for (std::uint32_t i = 0; i < 4; ++i) shape->AddPiece(i, position(cells[match.firstCell + i]));
            if (mParent != nullptr) mParent->AddChild(shape);
            entry.shape = shape;
        }
        mQueue.push_back(entry);
    }
}

std::vector<FigureBonus> FigureQueue::Release(std::uint32_t length, FigureTarget& panel) {
    std::vector<std::int32_t> figures;
    for (const Entry& entry : mQueue) {
        if (entry.shape != nullptr) figures.push_back(entry.shape->mFigure);
    }
    // The queue itself is kept, because Step still has to launch its shapes.
    mStepCount = 0;
    return ReleaseFigures(figures, length, panel);
}

std::int32_t FigureQueue::Step(const FigureTarget& panel) {
    Entry entry;
    if (!StepFigureQueue(mQueue, mStepCount, entry) || entry.shape == nullptr) return 0;
    Shape* shape = entry.shape;
    math::Vector3 target;
    float scale = 1.0f;
    panel.GetFlightTarget(shape->mFigure, *shape, target, scale);
    shape->StartFlight(target, scale);
    mFlying.push_back(shape);
    return shape->mFigure;
}

void FigureQueue::UpdateFlights(float dt, FigureTarget& panel) {
    std::size_t index = 0;
    while (index < mFlying.size()) {
        Shape* shape = mFlying[index];
        if (!shape->UpdateFlight(dt)) {
            ++index;
            continue;
        }
        // The figure is reported before its shape is destroyed; index then stays put, as the erase
        // moves the next shape into its place.
        panel.OnShapeArrived(shape->mFigure);
        DestroyTypedLayer(shape);
        mFlying.erase(mFlying.begin() + static_cast<std::ptrdiff_t>(index));
    }
}
