/*
 * Plays out the strikes of one collected bonus chip over many frames. Init turns the links into
 * strikes whose cells are grouped by distance; Update then counts down to the next strike, fires
 * it, and advances the strikes still running by the bomb or the lightning rule. Hits go to the
 * chain execution through CollectCell and pushes to the board through PopChipAt. Init must run
 * before the first Update, because an effect without strikes reports done at once. A chained bomb
 * also steers a meteor layer that the particle holder keeps, until its last strike fires or the
 * effect is destroyed.
 */
#include "Play/BonusEffect.h"

#include "Core/Animation/SceneLWLayer.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Sound/SoundTable.h"
#include "Kit/EffectHolders.h"
#include "Kit/GameButtons.h"
#include "Play/BoardEvents.h"
#include "Play/ChainExecution.h"
#include "Play/ChipColor.h"
#include "Play/TavrinBoard.h"

#include <algorithm>
#include <map>

namespace {

// Seconds per cell of distance of a bomb's rings and of the gap between chained strikes.
constexpr float kRingTime = 0.14f;
// The chained lightning's bolt between strikes of at least two cells.
constexpr float kBoltGapTime = 0.3f;
// PlayBolt indexes the board's line scenes with cells - 1 and refuses longer bolts, so callers
// clamp to this first.
constexpr std::uint32_t kLongestBolt = 6;
constexpr float kLightningSoundInterval = 0.5f;
constexpr float kPi = 3.14159265358979f;

// The map's key order puts the nearest group first, and cells equally far away share a key. Around
// (2, 2), the cells (2, 2), (3, 2), (2, 1) and (3, 3) give the groups 0, 1 (two cells) and about
// 1.41. A repeated cell stays repeated.
CellGroups Grouped(const math::Point& centre, const std::vector<math::Point>& cells) {
    std::map<float, std::vector<math::Point>> groups;
    for (const math::Point& cell : cells) {
        const float dx = static_cast<float>(cell.x - centre.x);
        const float dy = static_cast<float>(cell.y - centre.y);
        groups[math::Sqrt(dx * dx + dy * dy)].push_back(cell);
    }
    return CellGroups(groups.begin(), groups.end());
}

float CellDistance(const math::Point& a, const math::Point& b) {
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    return math::Sqrt(dx * dx + dy * dy);
}

bool IsBomb(std::uint32_t kind) { return kind == kBonusBomb || kind == kBonusChainedBomb; }

}  // namespace

BRResultEnum SpawnLevelEffect(ParticlesController* holder, const math::Vector3& at, const std::string& name,
                              layer::ParticlesLayer** out) {
    // This path leaves out unwritten, so a caller that keeps the layer has to null its own pointer
    // on failure, as Init does.
    if (holder == nullptr) return BR_FAIL;
    const BRResultEnum result = ParticlesController::Spawn(holder, at.x, at.y, name, out);
    if (result != BR_OK) {
        if (holder->mMissingLogged.insert(name).second) {
            BR_LOG_ERROR(L"particle effect %s is missing from the particle file\n") %
                std::wstring(name.begin(), name.end());
        }
    }
    return result;
}

BonusEffect::BonusEffect(ChainExecution* execution, TavrinBoard* board) : mExecution(execution), mBoard(board) {}

// The board must still exist if a meteor is flying, since the release finds the particle holder
// through it.
BonusEffect::~BonusEffect() { ReleaseMeteor(); }

ParticlesController* BonusEffect::ScreenParticles() const {
    BoardEvents* level = mBoard != nullptr ? mBoard->Events() : nullptr;
    return level != nullptr ? level->GetEffectHolder(BoardEffectLayer::OverBoard) : nullptr;
}

void BonusEffect::Init(const BonusLinks& links) {
    mKind = links.mKind;
    for (const BonusStrike& source : links.mStrikes) {
        // A strike without cells has nothing to centre on.
        if (source.mArea.empty()) continue;
        EffectStrike& strike = mStrikes.emplace_back();
        // The first chosen cell is the centre, so the order of the source area matters even though
        // grouping sorts the cells again.
        strike.mCentre = source.mArea.front();
        strike.mArea = Grouped(strike.mCentre, source.mArea);
        strike.mOuter = Grouped(strike.mCentre, source.mOuter);
        strike.mExtent = source.mExtent;
        strike.mLeft = source.mLeft;
        strike.mRight = source.mRight;
        strike.mUp = source.mUp;
        strike.mDown = source.mDown;
    }
    if (mKind == kBonusChainedBomb && mStrikes.size() > 1) {
        const math::Vector3 at = mBoard->GetCell(mStrikes.front().mCentre).mPosition;
        if (SpawnLevelEffect(ScreenParticles(), at, "meteor", &mMeteorLayer) == BR_OK) {
            if (render::ParticleEmitter* emitter = mMeteorLayer->GetEmitter()) {
                emitter->SetRandomMode(1);
                emitter->SetLoopMode(1);
            }
        } else {
            mMeteorLayer = nullptr;
        }
    }
}

void BonusEffect::Update(float dt) {
    if (mDone) return;
    // Done is assumed, and a waiting or running strike takes it back. A strike that ends during
    // this frame has already done so, which makes the effect report done one frame later.
    mDone = true;
    if (mNext < mStrikes.size()) {
        mDone = false;
        // The timer starts at zero, so the first strike fires on the first Update. At most one
        // strike fires per frame.
        math::Approach(mStrikeTimer, dt, 0.0f);
        if (mStrikeTimer <= 0.0f) Fire(mNext);
        // Firing sets the timer back to a full interval, so the flight restarts at the struck
        // centre. With an interval of 0.42 s and 0.14 s left, flown is about 0.67. After the last
        // strike the layer is already null.
        if (mMeteorLayer != nullptr) {
            // Strikes on one centre leave no interval to fly through.
            const float flown = mStrikeInterval > 0.0f ? 1.0f - mStrikeTimer / mStrikeInterval : 1.0f;
            PlaceMeteor(mMeteorStart + mMeteorTravel * flown);
        }
    }
    for (std::size_t i = 0; i < mStrikes.size(); ++i) {
        // A collection may append effects, never strikes; the reference stays valid.
        EffectStrike& strike = mStrikes[i];
        if (!strike.mStarted) continue;
        mDone = false;
        if (IsBomb(mKind)) {
            UpdateBomb(strike, dt);
        } else {
            UpdateLightning(strike, dt);
        }
    }
}

void BonusEffect::Fire(std::uint32_t index) {
    EffectStrike& strike = mStrikes[index];
    const math::Vector3 centre = mBoard->GetCell(strike.mCentre).mPosition;
    if (IsBomb(mKind)) {
        SpawnLevelEffect(ScreenParticles(), centre, std::to_string(strike.mExtent + 1), nullptr);
        PlayGuiSound(mKind == kBonusBomb ? L"game_bonus_bomb" : L"game_bonus_chained_bomb");
    }
    strike.mStarted = true;
    mNext = index + 1;
    if (mNext < mStrikes.size()) {
        const math::Point next = mStrikes[mNext].mCentre;
        const float d = CellDistance(strike.mCentre, next);
        // Same pace as a bomb's rings: a centre three cells away is struck after 0.42 s, about
        // when a ring of radius 3 is reached.
        mStrikeTimer = mStrikeInterval = kRingTime * d;
        if (mKind == kBonusChainedLightning) {
            // Rounds to the nearest cell. Centres 1.41 apart count as one cell, get no bolt and
            // keep the wait of about 0.2 s; longer gaps wait a random 0.18 to 0.3 s, which is also
            // the bolt's duration.
            const std::uint32_t n = static_cast<std::uint32_t>(d + 0.5f);
            if (n >= 2) {
                mStrikeTimer = mStrikeInterval = kBoltGapTime * math::RandomRange(0.6f, 1.0f);
                const float rotation =
                    math::Atan2(static_cast<float>(next.y - strike.mCentre.y), static_cast<float>(next.x - strike.mCentre.x));
                // A distance of 8 uses the six-cell set stretched by about 1.33; a distance of
                // 2.24 uses two cells stretched by 1.12.
                const std::uint32_t cells = std::min(n, kLongestBolt);
                // The set of n cells stretched to reach the next centre, d cells away.
                PlayBolt(cells, strike.mCentre, mStrikeInterval, rotation, d / static_cast<float>(cells));
                PlayGuiSound(L"game_bonus_chained_lightning");
            }
        } else if (mMeteorLayer != nullptr) {
            mMeteorStart = centre;
            mMeteorTravel = mBoard->GetCell(next).mPosition - centre;
            PlaceMeteor(centre);
        }
    } else {
        ReleaseMeteor();
    }
}

void BonusEffect::PushGroups(const EffectStrike& strike, const CellGroups& groups, std::size_t first,
                             std::size_t last) {
    for (std::size_t g = first; g < last && g < groups.size(); ++g) {
        for (const math::Point& cell : groups[g].second) mBoard->PopChipAt(strike.mCentre, cell);
    }
}

void BonusEffect::UpdateBomb(EffectStrike& strike, float dt) {
    strike.mTime += dt / kRingTime;
    // At most one area group is collected per frame, so after a long frame the remaining rings
    // catch up over the next ones.
    if (strike.mNextArea < strike.mArea.size() && strike.mArea[strike.mNextArea].first <= strike.mTime) {
        // Copied: a collection may reach this strike's vectors only through the effect, but
        // the group must not move under the walk.
        const std::vector<math::Point> group = strike.mArea[strike.mNextArea].second;
        ++strike.mNextArea;
        for (const math::Point& cell : group) mExecution->CollectCell(cell, true);
    }
    if (strike.mNextOuter < strike.mOuter.size() && strike.mOuter[strike.mNextOuter].first <= strike.mTime) {
        // Reaching the first outer group also pushes the whole area, once and before the outer
        // cells. A strike without outer cells pushes nothing.
        if (strike.mNextOuter == 0) PushGroups(strike, strike.mArea, 0, strike.mArea.size());
        PushGroups(strike, strike.mOuter, strike.mNextOuter, strike.mNextOuter + 1);
        ++strike.mNextOuter;
    }
    if (strike.mNextArea >= strike.mArea.size() && strike.mNextOuter >= strike.mOuter.size()) strike.mStarted = false;
}

void BonusEffect::UpdateLightning(EffectStrike& strike, float dt) {
    // Zero marks a strike that has not hit yet. The hit sets the time to 1 and later frames run it
    // up to 2, which keeps the effect, and with it the chain, alive for another second.
    if (strike.mTime == 0.0f) {
        const CellGroups area = strike.mArea;
        strike.mNextArea = area.size();
        for (const auto& group : area) {
            for (const math::Point& cell : group.second) mExecution->CollectCell(cell, false);
        }
        PushGroups(strike, strike.mOuter, 0, strike.mOuter.size());
        strike.mNextOuter = strike.mOuter.size();
        if (mKind == kBonusLightning) {
            // The order matches the rotation of a quarter turn per arm: right 0, down a half pi,
            // left pi, up one and a half pi. Rows grow downwards, so a positive angle turns from
            // right to down.
            const std::uint32_t arms[4] = {strike.mRight, strike.mDown, strike.mLeft, strike.mUp};
            for (std::uint32_t arm = 0; arm < 4; ++arm) {
                if (arms[arm] == 0) continue;
                PlayBolt(std::min(arms[arm], kLongestBolt), strike.mCentre, math::RandomRange(0.6f, 1.0f),
                         kPi / 2.0f * static_cast<float>(arm), 1.0f);
            }
            if (gSoundTable != nullptr) gSoundTable->PlaySoundLimited(L"game_bonus_lightning", kLightningSoundInterval);
        } else {
            SpawnLevelEffect(ScreenParticles(), mBoard->GetCell(strike.mCentre).mPosition, "la_target2", nullptr);
        }
        strike.mTime = 1.0f;
        return;
    }
    if (math::Approach(strike.mTime, dt, 2.0f)) strike.mStarted = false;
}

void BonusEffect::PlayBolt(std::uint32_t cells, const math::Point& at, float duration, float rotation,
                           float stretch) {
    MoviesController* movies = mBoard->Events() != nullptr ? mBoard->Events()->GetMovies() : nullptr;
    if (movies == nullptr || cells < 1 || cells > kLongestBolt) return;
    const RefCountedPtr<animation::AnimData>& set = mBoard->mLineScenes[cells - 1];
    layer::SceneLWLayer* scene = nullptr;
    if (movies->Play(set, duration, &scene) != BR_OK || scene == nullptr) return;
    scene->SetPosition(mBoard->GetCell(at).mPosition);
    scene->SetRotationZ(rotation);
    scene->SetScaleX(stretch);
}

void BonusEffect::PlaceMeteor(const math::Vector3& position) {
    if (mMeteorLayer == nullptr) return;
    if (render::ParticleEmitter* emitter = mMeteorLayer->GetEmitter()) emitter->SetPosition(position.x, position.y, 1);
}

void BonusEffect::ReleaseMeteor() {
    if (mMeteorLayer == nullptr) return;
    ParticlesController* holder = ScreenParticles();
    // The holder may have dropped the layer by now, so the pointer is only compared with its
    // records and is not dereferenced unless it is still listed.
    const bool held = holder != nullptr && std::any_of(holder->mRecords.begin(), holder->mRecords.end(),
                                                       [this](const ParticleRecord& r) { return r.mLayer == mMeteorLayer; });
    if (held) {
        if (render::ParticleEmitter* emitter = mMeteorLayer->GetEmitter()) {
            emitter->SetLoopMode(0);
            emitter->SetState(2);
        }
    }
    mMeteorLayer = nullptr;
}
