#pragma once
// The finale's flights: one meteor per move left, from the moves counter to a distinct ordinary
// chip, which turns into a random bonus chip. Its methods are in Play/GameFieldFinale.cpp with
// the rest of the finale.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"

#include <cstdint>
#include <vector>

namespace layer {
class ParticlesLayer;
}

class GameField;

// One meteor of the finale: its trail, its target cell and its flight.
struct FinaleMeteor {
    // The "meteor" trail, held by the controller's screen particles; nulled when they retire it.
    layer::ParticlesLayer* mMeteor = nullptr;
    std::uint32_t mColumn = 0;
    std::uint32_t mRow = 0;
    // The flight's Bezier points.
    math::Vector2 mP0, mP1, mP2, mP3;
    // Straight distance from p0 to p3.
    float mLength = 0.0f;
    // 0 to 1 along the curve.
    float mProgress = 0.0f;
    bool mLanded = false;
};

class MoviesToBonuses : public layer::Layer {
public:
    MoviesToBonuses();
    ~MoviesToBonuses() override;

    // Chooses the n targets (at most one per ordinary chip); 0 moves is done at once.
    BRResultEnum Start(GameField* field, std::uint32_t n);
    // Launches every 0.3 s, flies at 500 units per second, and is done in the first frame after
    // the last landing in which every chip's conversion has settled.
    void Update(float dt);
    // The point of the meteor's curve at t (clamped to 0..1).
    void GetMeteorPosition(std::uint32_t index, float t, math::Vector2& out) const;
    // Interrupts every trail in flight and forgets the targets.
    void Stop();
    // The screen particles retire a trail.
    void OnMeteorFinished(layer::ParticlesLayer* layer);

    GameField* mField = nullptr;
    std::vector<FinaleMeteor> mTargets;
    std::uint32_t mTargetCount = 0;
    std::uint32_t mLaunched = 0;
    float mTimer = 0.0f;
    bool mDone = false;
    bool mAllLaunched = false;
};
