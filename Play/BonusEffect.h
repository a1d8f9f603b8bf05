#pragma once
// The blast of a collected bonus chip: a bomb collects its area ring by ring outwards and
// pushes the chips around it; a lightning takes its whole cross at once and shows a bolt along
// each arm; the chained kinds fire one strike after another, the chained bomb with a meteor
// flying between them, the chained lightning with a bolt joining them. The chain execution
// that collected the chip owns the effect and deletes it once it reports done.

#include "Core/Base/Point.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Play/BonusLinks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace layer {
class ParticlesLayer;
}

class ChainExecution;
class ParticlesController;
class TavrinBoard;

// Cells grouped by their distance to a centre, nearest first.
using CellGroups = std::vector<std::pair<float, std::vector<math::Point>>>;

struct EffectStrike {
    // Fired and still running.
    bool mStarted = false;
    math::Point mCentre;
    CellGroups mArea;
    std::size_t mNextArea = 0;
    CellGroups mOuter;
    std::size_t mNextOuter = 0;
    // Bomb: the distance reached so far. Lightning: 1 to 2 seconds after firing.
    float mTime = 0.0f;
    std::uint32_t mExtent = 0;
    std::uint32_t mLeft = 0;
    std::uint32_t mRight = 0;
    std::uint32_t mUp = 0;
    std::uint32_t mDown = 0;
};

class BonusEffect {
public:
    BonusEffect(ChainExecution* execution, TavrinBoard* board);
    // A meteor still flying stops emitting and its particles finish.
    ~BonusEffect();
    BonusEffect(const BonusEffect&) = delete;
    BonusEffect& operator=(const BonusEffect&) = delete;

    // One strike per strike of the links; a chained bomb of several strikes spawns its meteor.
    void Init(const BonusLinks& links);
    // One frame; sets mDone once nothing is left to do.
    void Update(float dt);

    std::uint32_t mKind = 0;
    ChainExecution* mExecution = nullptr;
    TavrinBoard* mBoard = nullptr;
    std::vector<EffectStrike> mStrikes;
    std::uint32_t mNext = 0;
    float mStrikeTimer = 0.0f;
    float mStrikeInterval = 0.0f;
    bool mDone = false;
    // Held by the level's screen effects; null when none.
    layer::ParticlesLayer* mMeteorLayer = nullptr;
    math::Vector3 mMeteorStart;
    math::Vector3 mMeteorTravel;

private:
    void Fire(std::uint32_t index);
    void UpdateBomb(EffectStrike& strike, float dt);
    void UpdateLightning(EffectStrike& strike, float dt);
    void PushGroups(const EffectStrike& strike, const CellGroups& groups, std::size_t first, std::size_t last);
    // A bolt of cells (1 to 6) at the cell's position, rotated and stretched along x.
    void PlayBolt(std::uint32_t cells, const math::Point& at, float duration, float rotation, float stretch);
    void PlaceMeteor(const math::Vector3& position);
    // Stops the meteor's emitting; it forgets the meteor.
    void ReleaseMeteor();
    ParticlesController* ScreenParticles() const;
};

// A particle effect by name in the holder at the point. A name the particle file lacks is
// logged once per holder (so once per level) and yields nothing (1).
BRResultEnum SpawnLevelEffect(ParticlesController* holder, const math::Vector3& at, const std::string& name,
                              layer::ParticlesLayer** out);
