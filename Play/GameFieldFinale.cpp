// The finale of a won moves level: the meteors that turn the moves left into bonus chips, then
// the blast that fires every bonus chip until none is left.
#include "Play/GameField.h"
#include "Play/MoviesToBonuses.h"

#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Play/ChainExecution.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "Play/TimeLine.h"

#include <cmath>

namespace {

// Two stages run here, each stepped by its own Update until its mDone is set. MoviesToBonuses
// picks distinct ordinary chips in Start, launches meteors at them one after another and has
// GameField convert each chip as its meteor lands. It is done when the conversions on the board
// have settled. BonusBlast then works from the board alone: it waits for the running chain
// executions to end, looks for bonus chips afresh and fires a random one. The board's mExecutions
// list is what paces the blast.
constexpr float kLaunchInterval = 0.3f;
// Units per second along the straight line from counter to chip: a chip 1000 units away is reached
// in 2 seconds.
constexpr float kMeteorSpeed = 500.0f;
constexpr float kMeteorRise = 100.0f;

TavrinChip* ChipAt(TavrinBoard& board, std::uint32_t column, std::uint32_t row) {
    return static_cast<TavrinChip*>(
        board.GetChip(math::Point(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row))));
}

}  // namespace

MoviesToBonuses::MoviesToBonuses() = default;

MoviesToBonuses::~MoviesToBonuses() { Stop(); }

// Stop comes first because it needs the old mField to detach the meteors of an earlier run. With
// no moves, no board or no ordinary chip the stage is done at once and still answers BR_OK.
BRResultEnum MoviesToBonuses::Start(GameField* field, std::uint32_t n) {
    Stop();
    mField = field;
    mTimer = 0.0f;
    mLaunched = 0;
    mAllLaunched = false;
    mDone = false;
    mTargetCount = 0;
    if (n == 0 || field == nullptr || field->GetBoard() == nullptr) {
        mDone = true;
        return BR_OK;
    }
    TavrinBoard& board = *field->GetBoard();
    std::vector<math::Point> candidates;
    for (std::uint32_t column = 0; column < board.mColumns; ++column) {
        for (std::uint32_t row = 0; row < board.mRows; ++row) {
            const TavrinChip* chip = ChipAt(board, column, row);
            if (chip != nullptr && !chip->mBonus) {
                candidates.emplace_back(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            }
        }
    }
    // One meteor per ordinary chip at most: the moves beyond that have no target.
    const auto m = static_cast<std::uint32_t>(candidates.size());
    if (n > m) {
        BR_LOG(L"finale: %u moves left but %u ordinary chips; %u meteors fly\n") % n % m % m;
        n = m;
    }
    if (n == 0) {
        mDone = true;
        return BR_OK;
    }
    mTargets.assign(n, FinaleMeteor());
    mTargetCount = n;
    // A partial shuffle: the cell picked in step i is swapped into slot i, and later steps draw
    // from the slots after it, so no chip gets two meteors. With m = 5, step 0 draws from slots 0
    // to 4 and step 1 from slots 1 to 4.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t r = math::Random() % (m - i);
        const math::Point cell = candidates[i + r];
        FinaleMeteor& target = mTargets[i];
        target.mColumn = static_cast<std::uint32_t>(cell.x);
        target.mRow = static_cast<std::uint32_t>(cell.y);
        const math::Vector3 position = board.CellPosition(cell);
        // Both end points of the curve lie on the chip. The two start points are filled in at
        // launch, from where the move counter is then.
        target.mP2 = target.mP3 = math::Vector2(position.x, position.y);
        std::swap(candidates[i], candidates[i + r]);
    }
    return BR_OK;
}

// Evaluates a cubic Bezier curve, with t clamped to 0..1. At t = 0.5 the weights are 1/8, 3/8, 3/8
// and 1/8, so the chip's cell, being both mP2 and mP3, already counts for half. An index out of
// range leaves out untouched.
void MoviesToBonuses::GetMeteorPosition(std::uint32_t index, float t, math::Vector2& out) const {
    if (index >= mTargets.size()) return;
    const FinaleMeteor& m = mTargets[index];
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    out = math::Vector2(a * m.mP0.x + b * m.mP1.x + c * m.mP2.x + d * m.mP3.x,
                        a * m.mP0.y + b * m.mP1.y + c * m.mP2.y + d * m.mP3.y);
}

// Drops the pointer to a finished meteor, so that neither Update nor Stop steers that layer
// afterwards.
void MoviesToBonuses::OnMeteorFinished(layer::ParticlesLayer* layer) {
    for (FinaleMeteor& target : mTargets) {
        if (target.mMeteor == layer) target.mMeteor = nullptr;
    }
}

void MoviesToBonuses::Stop() {
    for (FinaleMeteor& target : mTargets) {
        if (target.mMeteor == nullptr) continue;
        // The delegate holds a bare pointer to this object, so it is detached before the targets
        // go; the destructor relies on this too.
        if (mField != nullptr) mField->GetEffectHolder(BoardEffectLayer::OverBoard)->ClearDelegate(target.mMeteor);
        if (render::ParticleEmitter* emitter = target.mMeteor->GetEmitter(); emitter != nullptr) {
            emitter->SetLoopMode(0);
            emitter->SetState(2);
        }
        target.mMeteor = nullptr;
    }
    mTargets.clear();
    mTargetCount = 0;
    mLaunched = 0;
}

void MoviesToBonuses::Update(float dt) {
    if (mDone || mField == nullptr || mField->GetBoard() == nullptr) return;
    TavrinBoard& board = *mField->GetBoard();
    // Reached once every meteor has landed. One unsettled chip is enough to wait another frame;
    // when none is left, the chips' conversion records are cleared together.
    if (mAllLaunched) {
        for (std::uint32_t column = 0; column < board.mColumns; ++column) {
            for (std::uint32_t row = 0; row < board.mRows; ++row) {
                const TavrinChip* chip = ChipAt(board, column, row);
                if (chip != nullptr && !chip->ConversionSettled()) return;
            }
        }
        mDone = true;
        for (const auto& chip : board.mChips) static_cast<TavrinChip*>(chip.get())->ForgetConversion();
        return;
    }
    ParticlesController* effects = mField->GetEffectHolder(BoardEffectLayer::OverBoard);
    TimeLine* bar = mField->GetBar();
    float launchStep = dt;
    while (mLaunched < mTargetCount) {
        // The timer starts at 0, so the first meteor leaves on the first update. With frames of
        // 0.1 s the next ones follow about three frames apart.
        if (!math::Approach(mTimer, launchStep, 0.0f)) break;
        mTimer = kLaunchInterval;
        FinaleMeteor& target = mTargets[mLaunched];
        math::Vector3 start;
        if (bar != nullptr) bar->GetCounterCentre(start);
        target.mP0 = math::Vector2(start.x, start.y);
        target.mP1 = math::Vector2(start.x, start.y - kMeteorRise);
        const float dx = target.mP3.x - target.mP0.x, dy = target.mP3.y - target.mP0.y;
        target.mLength = std::sqrt(dx * dx + dy * dy);
        layer::ParticlesLayer* meteor = nullptr;
        const RefCountedPtr<ParticleFinishDelegate> onFinished(
            new base::MemberDelegate1<MoviesToBonuses, layer::ParticlesLayer*, void>(this,
                                                                                   &MoviesToBonuses::OnMeteorFinished));
        // A failed spawn leaves mMeteor null, but the target still runs through its progress below
        // and its chip converts on time.
        if (ParticlesController::SpawnTimed(effects, 0.0f, 0.0f, "meteor", 0.0f, false, onFinished, &meteor) == BR_OK) {
            target.mMeteor = meteor;
            meteor->GetEmitter()->SetPosition(target.mP0.x, target.mP0.y, 1);
            meteor->GetEmitter()->SetLoopMode(1);
        } else {
            BR_LOG_ERROR(L"finale: the meteor effect is missing; the chip converts all the same\n");
        }
        ParticlesController::Spawn(effects, start.x, start.y, "blow_01", nullptr);
        // Each launch uses one move on the bar, so when the chips are fewer than the moves, the
        // surplus is not used here.
        if (bar != nullptr) bar->UseMove();
        ++mLaunched;
        // One launch per frame: the next waits its full interval.
        launchStep = 0.0f;
    }
    mAllLaunched = mLaunched == mTargetCount;
    for (std::uint32_t i = 0; i < mLaunched; ++i) {
        FinaleMeteor& target = mTargets[i];
        if (target.mLanded) continue;
        // A length of 0 would divide by zero, so such a target lands in this same step.
        const float step = target.mLength > 0.0f ? dt * kMeteorSpeed / target.mLength : 1.0f;
        if (math::Approach(target.mProgress, step, 1.0f) || target.mLength <= 0.0f) {
            target.mProgress = 1.0f;
            mField->ConvertToRandomBonus(
                math::Point(static_cast<std::int32_t>(target.mColumn), static_cast<std::int32_t>(target.mRow)));
            // Keeps the chip from being converted again on later frames, while the emitter, no
            // longer looping, plays out.
            target.mLanded = true;
            if (target.mMeteor != nullptr) target.mMeteor->GetEmitter()->SetLoopMode(0);
        }
        if (target.mMeteor != nullptr) {
            math::Vector2 position;
            GetMeteorPosition(i, target.mProgress, position);
            target.mMeteor->GetEmitter()->SetPosition(position.x, position.y, 0);
        }
        // Also cleared in the frame a meteor lands, so the flag stays true only from the first
        // frame that finds all targets launched and landed.
        mAllLaunched = false;
    }
}

void GameField::StartFinale() {
    mFinale.Start(this, mBar != nullptr ? mBar->GetMovesLeft() : 0);
}

void GameField::StopFinale() { mFinale.Stop(); }

void GameField::ConvertToRandomBonus(const math::Point& cell) {
    if (mBoard == nullptr) return;
    // The low two bits give 0 to 3, so the kind is 1 to 4 with equal weight.
    const auto kind = static_cast<std::uint32_t>((math::Random() & 3u) + 1u);
    mBoard->MakeBonusChip(cell, kind, true);
}

BRResultEnum BonusBlast::Init(GameField* field) {
    mField = field;
    mDone = false;
    mCells.clear();
    if (const TavrinBoard* board = field != nullptr ? field->GetBoard() : nullptr; board != nullptr) {
        mCells.reserve(board->mColumns * board->mRows);
    }
    return BR_OK;
}

void BonusBlast::Update() {
    if (mDone || mField == nullptr || mField->GetBoard() == nullptr) return;
    TavrinBoard& board = *mField->GetBoard();
    // One chain at a time: a chain may use up or move other bonus chips, so the cells are
    // collected again after it ends.
    if (!board.mExecutions.empty()) return;
    mCells.clear();
    for (std::uint32_t column = 0; column < board.mColumns; ++column) {
        for (std::uint32_t row = 0; row < board.mRows; ++row) {
            const TavrinChip* chip = ChipAt(board, column, row);
            if (chip != nullptr && chip->mBonus) {
                mCells.emplace_back(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            }
        }
    }
    if (mCells.empty()) {
        mDone = true;
        return;
    }
    FireChip(&board, mCells[math::Random() % mCells.size()]);
}

// Fires the chip as a chain of a single cell. The board takes ownership of the execution, and its
// presence in mExecutions holds back the next shot.
void BonusBlast::FireChip(TavrinBoard* board, const math::Point& cell) {
    if (board == nullptr || board->GetChip(cell) == nullptr) return;
    board->GetChip(cell)->EnterValidChain(cell);
    auto execution = std::make_unique<ChainExecution>();
    if (execution->Init(board, &cell, 1) != BR_OK) {
        BR_LOG_ERROR(L"finale: the bonus chip at (%d, %d) cannot fire\n") % cell.x % cell.y;
        return;
    }
    board->mExecutions.push_back(std::move(execution));
}
