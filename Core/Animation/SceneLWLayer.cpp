#include "Core/Animation/SceneLWLayer.h"

#include "Core/Animation/LayerAnim.h"
#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/LightWave/MeshLWLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

namespace layer {

namespace {

bool IsAncestorOrSelf(const Layer* candidate, const Layer* layer) {
    for (const Layer* at = layer; at != nullptr; at = at->GetParent()) {
        if (at == candidate) return true;
    }
    return false;
}

}  // namespace

SceneLWLayer::SceneLWLayer() : mClock(new animation::TimeController), mController(new animation::AnimController) {
    mController->mTimeSource = mClock;
}

SceneLWLayer::~SceneLWLayer() {
    DeleteObjectLayers();
    delete mClock;
    delete mController;
    mSet.Release();
}

void SceneLWLayer::DeleteObjectLayers() {
    // The animations point at the layers: they go first.
    mController->DeleteAnims();
    // Owners may have deleted the object layers already (DeleteChildren on the scene) or taken
    // some out of it: only those still below the scene are the scene's to delete.
    std::unordered_set<const Layer*> below;
    std::vector<const Layer*> pending{this};
    while (!pending.empty()) {
        const Layer* at = pending.back();
        pending.pop_back();
        for (const Layer* child : at->GetChildren()) {
            if (below.insert(child).second) pending.push_back(child);
        }
    }
    // A layer's destructor leaves its parent and orphans its children, so any order is safe.
    for (Layer* objectLayer : mObjectLayers) {
        if (below.count(objectLayer) != 0) delete objectLayer;
    }
    mObjectLayers.clear();
}

BRResultEnum SceneLWLayer::SetAnimData(const RefCountedPtr<animation::AnimData>& set) {
    DeleteObjectLayers();
    mSet = set;
    const std::uint32_t count = mSet ? mSet->GetObjectCount() : 0;
    mObjectLayers.assign(count, nullptr);
    for (std::uint32_t i = 0; i < count; ++i) {
        animation::AnimObject* object = mSet->GetObject(i);
        Layer* objectLayer = nullptr;
        if (object->mMesh != nullptr) {
            auto* meshLayer = new MeshLWLayer(object->mMesh);
            if (object->mHasColour) meshLayer->mTinted = true;
            if (object->mAdditive) meshLayer->mAdditive = true;
            objectLayer = meshLayer;
        } else {
            objectLayer = new Layer;
        }
        mObjectLayers[i] = objectLayer;
        if (object->mNotInherit) objectLayer->mInheritsOpacity = false;
        mController->AddAnim(new animation::LayerAnim(objectLayer, object));
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const animation::AnimObject* object = mSet->GetObject(i);
        Layer* parent = this;
        if (object->mHasParent) {
            // Sets read from files are forests; one assembled in code may not be.
            Layer* named = object->mParentIndex < count ? mObjectLayers[object->mParentIndex] : nullptr;
            if (named != nullptr && !IsAncestorOrSelf(mObjectLayers[i], named)) {
                parent = named;
            } else {
                BR_LOG_ERROR(L"scene layer: object %s names parent %u, which cannot take it; it hangs from the scene\n") %
                    base::ToWide(object->mName, base::ENCODING_UTF8) % object->mParentIndex;
            }
        }
        parent->AddChild(mObjectLayers[i]);
    }
    mClock->SetTime(0.0f);
    mController->Update();
    return BR_OK;
}

BRResultEnum SceneLWLayer::SetTime(float time) {
    mClock->SetTime(time);
    return mController->Update();
}

float SceneLWLayer::GetTime() const { return mClock->GetTime(); }

BRResultEnum SceneLWLayer::Update(float dt) {
    if (!mPlaying) return BR_OK;
    mClock->AddTime(dt);
    return mController->Update();
}

float SceneLWLayer::GetStartTime() const { return mSet ? mSet->mStartTime : 0.0f; }

float SceneLWLayer::GetEndTime() const { return mSet ? mSet->mEndTime : 0.0f; }

BRResultEnum SceneLWLayer::Draw(render::Graphics* graphics) {
    UpdateTransforms(true);
    UpdateOpacities(true);
    // By the z of each origin; a NaN depth (from a damaged set) sorts last instead of breaking
    // the ordering the sort relies on.
    std::vector<std::pair<float, Layer*>> byDepth;
    byDepth.reserve(mObjectLayers.size());
    for (Layer* objectLayer : mObjectLayers) {
        math::Vector3 origin;
        objectLayer->mWorldTransform.TransformPoint(math::Vector3(), origin);
        byDepth.emplace_back(std::isnan(origin.z) ? std::numeric_limits<float>::infinity() : origin.z, objectLayer);
    }
    std::sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < byDepth.size(); ++i) mObjectLayers[i] = byDepth[i].second;
    for (Layer* objectLayer : mObjectLayers) {
        if (!(objectLayer->mEffectiveOpacity > 0.0f)) continue;
        math::Vector3 origin;
        objectLayer->mWorldTransform.TransformPoint(math::Vector3(), origin);
        if (origin.z > 0.0f) continue;
        const BRResultEnum result = objectLayer->DoDraw(graphics);
        if (result != BR_OK) return result;
    }
    return BR_OK;
}

}  // namespace layer
