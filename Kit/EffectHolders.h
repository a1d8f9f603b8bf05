#pragma once
// Holders of a level's short-lived effects, each a layer that owns the effect layers it holds:
// particle effects and played animation scenes; and the play screen's animated background.

#include "Core/Animation/AnimData.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/GameControlHelper.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"
#include "Core/Widget/WidgetListener.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace layer {
class ParticlesLayer;
class SceneLWLayer;
}  // namespace layer

using ParticleFinishDelegate = base::Delegate1<layer::ParticlesLayer*, void>;

struct ParticleRecord {
    layer::ParticlesLayer* mLayer = nullptr;
    bool mTimed = false;
    float mLifetime = 0.0f;
    bool mRemoveAtEnd = false;
    float mElapsed = 0.0f;
    // Called with the layer just before it is deleted; may be empty.
    RefCountedPtr<ParticleFinishDelegate> mOnFinished;
};

class ParticlesController : public layer::Layer {
public:
    ParticlesController();
    // Deletes every remaining effect layer (and so its emitter).
    ~ParticlesController() override;

    // A playing emitter of the effect at the point, in front of earlier effects; 1 for an
    // unknown effect, with nothing made.
    static BRResultEnum Spawn(ParticlesController* controller, float x, float y, const std::string& name,
                              layer::ParticlesLayer** out);
    static BRResultEnum Spawn(ParticlesController* controller, float x, float y, const char* name,
                              layer::ParticlesLayer** out);
    // The timed form: after lifetime seconds the effect is removed (removeAtEnd) or interrupted.
    static BRResultEnum SpawnTimed(ParticlesController* controller, float x, float y, const std::string& name,
                                   float lifetime, bool removeAtEnd,
                                   const RefCountedPtr<ParticleFinishDelegate>& onFinished,
                                   layer::ParticlesLayer** out);
    // The per-frame walk: advances every emitter and retires the finished ones.
    void Advance(float seconds);
    // Takes the effect out at once and deletes it without calling its delegate (its owner is
    // going); false when the controller does not hold it.
    bool Remove(layer::ParticlesLayer* layer);
    // The effect plays on, but its end calls nobody; false when the controller does not hold it.
    bool ClearDelegate(layer::ParticlesLayer* layer);

    std::vector<ParticleRecord> mRecords;
    // Effect names this holder was asked for and the particle file lacks, each logged once:
    // the holders belong to a level's field, so a missing name is told once per level.
    std::set<std::string> mMissingLogged;

private:
    void Finish(std::size_t index);
};

struct MovieRecord {
    layer::SceneLWLayer* mScene = nullptr;
    bool mHasEndTime = false;
    float mEndTime = 0.0f;
};

class MoviesController : public layer::Layer {
public:
    MoviesController();
    ~MoviesController() override;

    // Appends a playing scene; without an end time it ends with its animation.
    void Add(layer::SceneLWLayer* scene, bool hasEndTime, float endTime);
    // A random stretch of the set, at most duration seconds long, played once; out, when given,
    // receives the scene to place. The set's failure to attach, with nothing played.
    BRResultEnum Play(const RefCountedPtr<animation::AnimData>& set, float duration, layer::SceneLWLayer** out);
    void Advance(float seconds);

    std::vector<MovieRecord> mRecords;
};

class GameScreen;

// The play screen's animated background for a chapter.
class GameMovie : public widget::Widget,
                  public gui::GameControlHelper,
                  public widget::WidgetListener,
                  public widget::WidgetHitTestListener,
                  public widget::ButtonListener {
public:
    explicit GameMovie(GameScreen* owner);
    ~GameMovie() override;

    // The layout "data/gui/movies", then "data/scene/<chapter + 1>_bg.scn" playing at the
    // centre of the game area; 1 when either is missing.
    BRResultEnum Init(std::int32_t chapter);
    BRResultEnum OnUpdate(float seconds) override;
    BRResultEnum OnButtonClick(widget::Button* button) override;

    GameScreen* mOwner;
    RefCountedPtr<animation::AnimData> mAnimData;
    layer::SceneLWLayer* mScene = nullptr;
};
