#pragma once
// How the level dialogs bring in their quest cells: a timed value from one number to another
// after a delay, eased by a curve of "data/scene/start_level.scn"; queues of such values fed
// into a cell's x and opacity; one fed into a cell's counter; the six places of a row of cells.

#include "Core/Base/RefCountedPtr.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace animation {
class AnimData;
class AnimObject;
}  // namespace animation
namespace layer {
class Layer;
class TextLayer;
}  // namespace layer

class Animation {
public:
    // Eased by the set's object of that name (its x channel running from 1 to 0); straight
    // without such an object or when the set does not load.
    Animation(const std::string& curve, float from, float to, float duration, float delay);
    // Straight.
    Animation(float from, float to, float duration, float delay);
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // from while the delay runs; then the whole dt counts, the delay's last update included.
    // A duration of 0 (or less) gives to as soon as the delay is over.
    float Update(float dt);
    bool IsFinished() const;

    RefCountedPtr<animation::AnimData> mAnimData;
    // The set's, not owned; null for a straight line.
    animation::AnimObject* mCurve = nullptr;
    float mDelay = 0.0f;
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    float mWaited = 0.0f;

private:
    float ValueAt() const;
};

// The cell's image layer driven by a queue of x phases and a queue of opacity phases. A phase
// that has finished leaves its queue at the next update, which runs the phase after it.
class QuestCellAnimation {
public:
    explicit QuestCellAnimation(layer::Layer* layer);

    // Appended at the back; null is ignored.
    void AddMovePhase(std::unique_ptr<Animation> phase);
    void AddFadePhase(std::unique_ptr<Animation> phase);
    // Nothing while inactive.
    void Update(float dt);
    // Both queues empty.
    bool IsDone() const { return mMovePhases.empty() && mFadePhases.empty(); }
    // The phases run from the next update on.
    void Start() { mActive = true; }

    layer::Layer* mLayer;
    std::deque<std::unique_ptr<Animation>> mMovePhases;
    std::deque<std::unique_ptr<Animation>> mFadePhases;
    bool mActive = false;
};

// A cell's number counting up, and the share of the stars the count has reached so far.
class QuestCounter {
public:
    QuestCounter(layer::TextLayer* text, std::uint32_t current = 0, float share = 0.0f);

    // Nothing while inactive. While the value phase runs the text shows its whole part; once
    // it has finished the share so far is the whole share.
    void Update(float dt);
    // A counter without a value phase counts as finished.
    bool IsFinished() const { return mValuePhase == nullptr || mValuePhase->IsFinished(); }
    // The count's animation, run once the counter is started.
    void SetValuePhase(std::unique_ptr<Animation> phase) { mValuePhase = std::move(phase); }
    void Start() { mActive = true; }

    layer::TextLayer* mText;
    float mShareSoFar = 0.0f;
    std::uint32_t mCurrent = 0;
    float mShare = 0.0f;
    std::unique_ptr<Animation> mValuePhase;
    bool mActive = false;
};

// The x of a cell in a row over the quests area (x, width) for a cell width, worked out in
// whole units.
struct SlidePositions {
    SlidePositions() = default;
    SlidePositions(std::int32_t areaX, std::int32_t areaWidth, std::int32_t cellWidth);

    // The cell's right edge on the area's.
    float entry = 0.0f;
    float centre = 0.0f;
    float third = 0.0f;
    float quarter = 0.0f;
    float twoThirds = 0.0f;
    float threeQuarters = 0.0f;
};

// One phase of a quest cell's entrance: curve "phase_1" or "phase_2" from one place to another.
struct CellMove {
    const char* curve;
    float SlidePositions::*from;
    float SlidePositions::*to;
    float delay;
};
// The move phases of cell index of count cells (1 to 3), and its fade and count delays.
struct CellPlan {
    std::vector<CellMove> moves;
    float fadeDelay;
    float valueDelay;
};

// The cell's entrance from the plan on the places, inactive.
std::unique_ptr<QuestCellAnimation> MakeCellAnimation(const CellPlan& plan, const SlidePositions& places,
                                                      layer::Layer* cell);
// A count: "phase_2" from 0 to the end in 0.5 s after the delay.
std::unique_ptr<Animation> MakeCountPhase(float end, float delay);

// A value written as the dialogs show their counts: its whole part in decimal, no grouping.
std::wstring WholeNumberText(float value);
