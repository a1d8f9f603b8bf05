// The chip's part in a collection: crusts and score, the bonus blast, the preview ripple.

#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Play/BoardEvents.h"
#include "Play/BonusEffect.h"
#include "Play/ChipColor.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"

#include <string>

namespace {

// Indexed by colour minus one, so colour 1 is red; colour 0 has no entry, and OnCollect checks the
// colour before it looks here.
const char* const kColourNames[4] = {"red", "blue", "green", "yellow"};
// Units of distance per unit of wave phase.
constexpr float kRipplePhaseScale = 200.0f;

}  // namespace

void TavrinChip::OnCollect() {
    BoardEvents* field = mBoard != nullptr ? mBoard->Events() : nullptr;
    if (field == nullptr) return;
    if (mBonus) {
        field->CountBonus(static_cast<std::uint32_t>(mBonusKind));
        return;
    }
    if (IsChipColor(mColour)) {
        const std::string colour = kColourNames[mColour - 1];
        SpawnLevelEffect(field->GetEffectHolder(BoardEffectLayer::UnderBoard), mPosition, colour + "_crust_a", nullptr);
        layer::ParticlesLayer* second = nullptr;
        if (SpawnLevelEffect(field->GetEffectHolder(BoardEffectLayer::OverBoard), mPosition, colour + "_crust_b",
                             &second) == BR_OK &&
            second != nullptr) {
            if (render::ParticleEmitter* emitter = second->GetEmitter()) emitter->SetRandomMode(1);
        }
    }
    field->AddChipScore(static_cast<std::uint32_t>(mColour));
}

void TavrinChip::FireBonus(const math::Point& cell, BonusEffect& effect) {
    if (!mBonus) return;
    // Empty links mean that no preview has worked out the area, so it is computed here around
    // cell; a previewed area is used as it stands.
    if (mLinks.IsEmpty() && mBoard != nullptr) mBoard->ApplyBonus(static_cast<std::uint32_t>(mBonusKind), cell, false, mLinks);
    effect.Init(mLinks);
    // Cleared last, so a second call does nothing. OnCollect counts a bonus only while this flag
    // is set, so it has to run before the blast to count it.
    mBonus = false;
}

void TavrinChip::UpdatePreviewRipple() {
    if (!mPreviewSources.empty()) {
        math::Vector3 sum;
        float distance = 0.0f;
        for (const match3::Cell* source : mPreviewSources) {
            math::Vector3 v = source->mPosition - mPreviewPosition;
            const float d = v.Length();
            // A source at the chip's own position has no direction: it adds a zero vector instead
            // of dividing by zero, yet still counts in both averages.
            v = d > 0.0f ? v * (1.0f / d) : math::Vector3();
            sum += v;
            distance += d;
        }
        const float count = static_cast<float>(mPreviewSources.size());
        math::Vector3 direction = sum * (1.0f / count);
        const float length = direction.Length();
        // Sources on opposite sides can cancel out, which leaves a zero direction.
        mWaveDirection = length > 0.0f ? direction * (1.0f / length) : math::Vector3();
        // The mean distance sets the phase: sources 100 and 300 units away average 200, a phase of
        // 1.
        mWavePhase = distance / count / kRipplePhaseScale;
    }
    // The shake wins over the wave. With no source left, the direction and phase keep their last
    // values.
    mWaveOn = !mShakeOn && !mPreviewSources.empty();
}
