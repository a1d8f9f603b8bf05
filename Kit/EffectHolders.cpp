/*
 * Holds the short-lived visual effects of the game and the looping background behind it. Two
 * controllers keep a list of records beside their child layers: one for particle emitters, one for
 * animated scenes. Their Advance moves each effect on by the frame's seconds and deletes those
 * that have ended, so a layer pointer handed out by Spawn or Play is valid only until then.
 * GameMovie instead owns one scene, picked by chapter in Init and advanced by OnUpdate until the
 * control is destroyed.
 */
#include "Kit/EffectHolders.h"

#include "Core/Animation/SceneLWLayer.h"
#include "Core/Base/Log.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The scene is taken out of the holder before it is deleted, so the holder keeps no pointer to
// freed memory.
void DeleteScene(layer::Layer* holder, layer::SceneLWLayer* scene) {
    scene->DeleteChildren(true);
    holder->RemoveChild(scene);
    delete scene;
}

}  // namespace

ParticlesController::ParticlesController() = default;

// Effects still running are dropped without invoking their finish delegates.
ParticlesController::~ParticlesController() {
    for (ParticleRecord& record : mRecords) {
        RemoveChild(record.mLayer);
        delete record.mLayer;
    }
    mRecords.clear();
}

BRResultEnum ParticlesController::SpawnTimed(ParticlesController* controller, float x, float y,
                                             const std::string& name, float lifetime, bool removeAtEnd,
                                             const RefCountedPtr<ParticleFinishDelegate>& onFinished,
                                             layer::ParticlesLayer** out) {
    // On either failure nothing is added and `out` is left as the caller had it.
    if (controller == nullptr) return BR_FAIL;
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance().CreateEmitter(name);
    if (emitter == nullptr) return BR_FAIL;
    emitter->SetPosition(x, y, 1);
    emitter->SetState(1);
    auto* layer = new layer::ParticlesLayer;
    layer->SetEmitter(emitter, true);
    controller->AddChild(layer);
    ParticleRecord record;
    record.mLayer = layer;
    // A lifetime of 0 or less means no time limit: the effect then lasts until its emitter leaves
    // state 1.
    record.mTimed = lifetime > 0.0f;
    record.mLifetime = lifetime;
    record.mRemoveAtEnd = removeAtEnd;
    record.mOnFinished = onFinished;
    controller->mRecords.push_back(record);
    if (out != nullptr) *out = layer;
    return BR_OK;
}

BRResultEnum ParticlesController::Spawn(ParticlesController* controller, float x, float y, const std::string& name,
                                        layer::ParticlesLayer** out) {
    return SpawnTimed(controller, x, y, name, 0.0f, false, RefCountedPtr<ParticleFinishDelegate>(), out);
}

BRResultEnum ParticlesController::Spawn(ParticlesController* controller, float x, float y, const char* name,
                                        layer::ParticlesLayer** out) {
    return Spawn(controller, x, y, std::string(name != nullptr ? name : ""), out);
}

// Ends one effect. The record is copied and erased before the delegate runs, so the delegate may
// spawn or remove effects without upsetting this call, and a Remove of the same layer finds
// nothing and cannot delete it twice. The layer itself still exists during the delegate and is
// deleted after it.
void ParticlesController::Finish(std::size_t index) {
    ParticleRecord record = mRecords[index];
    mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(index));
    if (record.mOnFinished) record.mOnFinished->Invoke(record.mLayer);
    RemoveChild(record.mLayer);
    delete record.mLayer;
}

// Ends an effect early without invoking its delegate; false means the layer is not, or no longer,
// in the list.
bool ParticlesController::Remove(layer::ParticlesLayer* layer) {
    for (std::size_t index = 0; index < mRecords.size(); ++index) {
        if (mRecords[index].mLayer != layer) continue;
        mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(index));
        RemoveChild(layer);
        delete layer;
        return true;
    }
    return false;
}

// For a receiver that goes away before the effect does: the effect plays on, but nothing is
// invoked at its end.
bool ParticlesController::ClearDelegate(layer::ParticlesLayer* layer) {
    for (ParticleRecord& record : mRecords) {
        if (record.mLayer != layer) continue;
        record.mOnFinished = RefCountedPtr<ParticleFinishDelegate>();
        return true;
    }
    return false;
}

void ParticlesController::Advance(float seconds) {
    std::size_t index = 0;
    while (index < mRecords.size()) {
        ParticleRecord& record = mRecords[index];
        render::ParticleEmitter* emitter = record.mLayer->GetEmitter();
        if (emitter != nullptr) emitter->Update(seconds);
        if (record.mTimed) {
            record.mElapsed += seconds;
            // With a lifetime of 2 and updates of 0.5 seconds, the fourth update reaches the
            // limit.
            if (record.mElapsed >= record.mLifetime) {
                if (record.mRemoveAtEnd) {
                    Finish(index);
                    // The rest of the walk waits for the next frame.
                    return;
                }
                if (emitter != nullptr) emitter->SetState(2);
                record.mTimed = false;
            }
        }
        if (emitter == nullptr || emitter->GetState() != 1) {
            Finish(index);
            // The index stays put because erasing moved the following record into this slot. The
            // reference `record` is no longer valid here.
            continue;
        }
        ++index;
    }
}

MoviesController::MoviesController() = default;

MoviesController::~MoviesController() {
    for (MovieRecord& record : mRecords) DeleteScene(this, record.mScene);
    mRecords.clear();
}

// Takes over the scene, which is deleted when it ends or with the controller. Without an end time
// of its own the record uses the scene's, and endTime is ignored.
void MoviesController::Add(layer::SceneLWLayer* scene, bool hasEndTime, float endTime) {
    if (scene == nullptr) return;
    AddChild(scene);
    mRecords.push_back(MovieRecord{scene, hasEndTime, endTime});
}

BRResultEnum MoviesController::Play(const RefCountedPtr<animation::AnimData>& set, float duration,
                                    layer::SceneLWLayer** out) {
    // Cleared first, so after a failure the caller holds null and not an old scene.
    if (out != nullptr) *out = nullptr;
    auto* scene = new layer::SceneLWLayer;
    // The set is attached before the scene joins the list, so a failed scene can simply be
    // deleted. A null set counts as a failure.
    const BRResultEnum result = set ? scene->SetAnimData(set) : BR_FAIL;
    if (result != BR_OK) {
        delete scene;
        BR_LOG_ERROR(L"a played scene did not attach its set\n");
        return result;
    }
    const float start = scene->GetStartTime();
    // Picks a random stretch of the scene. With a scene from 0 to 10 and a duration of 4, the
    // length is 4, the latest start is 6, and a start of 2.5 ends at 6.5. With a duration of 20
    // the length is cut to 10, so the scene plays whole from its start.
    const float length = std::min(scene->GetEndTime() - start, duration);
    const float latest = scene->GetEndTime() - length;
    const float from = latest > start ? math::RandomRange(start, latest) : start;
    scene->SetTime(from);
    scene->mPlaying = true;
    Add(scene, true, from + length);
    if (out != nullptr) *out = scene;
    return BR_OK;
}

void MoviesController::Advance(float seconds) {
    std::size_t index = 0;
    while (index < mRecords.size()) {
        MovieRecord& record = mRecords[index];
        if (record.mScene->Update(seconds) != BR_OK) BR_LOG_ERROR(L"played scene failed to advance\n");
        const float end = record.mHasEndTime ? record.mEndTime : record.mScene->GetEndTime();
        if (record.mScene->GetTime() >= end) {
            // The scene goes first, while its record still holds the pointer; the next record then
            // slides into this index.
            DeleteScene(this, record.mScene);
            mRecords.erase(mRecords.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        ++index;
    }
}


GameMovie::GameMovie(GameScreen* owner) : mOwner(owner) {
    // The layer must exist before Init, which passes it to the layout and later adds the scene to
    // it.
    CreateLayer();
    mWidget = this;
    SetListener(static_cast<widget::WidgetListener*>(this), true);
}

GameMovie::~GameMovie() {
    if (mScene != nullptr) {
        mScene->DeleteChildren(true);
        if (GetLayer() != nullptr) GetLayer()->RemoveChild(mScene);
        delete mScene;
        mScene = nullptr;
    }
    // Released last, once the scene that plays the set is gone.
    mAnimData.Release();
}

BRResultEnum GameMovie::Init(std::int32_t chapter) {
    BRResultEnum result = gui::GameControlHelper::Init(L"data/gui/movies", this,
                                                       static_cast<widget::WidgetHitTestListener*>(this), GetLayer(),
                                                       true);
    if (result != BR_OK) return result;
    // Chapters count from 0 but the scene names from 1: chapter 0 opens "data/scene/1_bg.scn".
    const std::wstring name = L"data/scene/" + std::to_wstring(chapter + 1) + L"_bg.scn";
    mAnimData = resource::ResourceManager::GetResource<animation::AnimData>(name);
    if (!mAnimData) return BR_FAIL;
    // The resource may already be loaded; only a fresh one is given the renderer, which is set
    // before Load, and read in.
    if (!mAnimData->IsLoaded()) {
        mAnimData->mRender = gRender;
        if (mAnimData->Load() != BR_OK) {
            BR_LOG_ERROR(L"background scene %s did not load\n") % name;
            return BR_FAIL;
        }
    }
    // Kept in the field at once, so if attaching the set fails the destructor still deletes the
    // scene.
    mScene = new layer::SceneLWLayer;
    if ((result = mScene->SetAnimData(mAnimData)) != BR_OK) return result;
    mScene->mPlaying = true;
    // The middle of the widest visible area, which runs from -171 to 1195 across and 0 to 768
    // down.
    mScene->SetPosition(math::Vector3(512.0f, 384.0f, 0.0f));
    GetLayer()->AddChild(mScene);
    return BR_OK;
}

BRResultEnum GameMovie::OnUpdate(float seconds) {
    // A failed update is logged but not returned, so the caller carries on as if the frame had
    // succeeded.
    if (mScene != nullptr && mScene->Update(seconds) != BR_OK) {
        BR_LOG_ERROR(L"background scene failed to advance\n");
    }
    return BR_OK;
}

// Clicks on the layout's buttons are accepted and have no effect.
BRResultEnum GameMovie::OnButtonClick(widget::Button*) { return BR_OK; }
