// The level controller's side of the slot machine: the machine of a four-colour level, built
// and deleted with the level, its per-frame step, and the payment of its results; with the
// quest panel's answer the payment needs.

#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/SlotMachine.h"
#include "Play/SlotPayout.h"
#include "Play/TavrinBoard.h"
#include "Play/TimeLine.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A reward below 0 (refused at load) pays nothing.
std::uint32_t Reward(const SlotRewards& rewards, const wchar_t* name, std::int32_t n) {
    return static_cast<std::uint32_t>(std::max(0, SlotRewardValue(rewards, name, n)));
}

}  // namespace

std::uint32_t GrowLuckPrize(std::uint32_t prize, float share) {
    if (!(share > 0.0f)) return prize;
    // The sheet's shares are decimal (0.1 is a little more or less than a tenth as a float): the
    // small allowance keeps 10 points at 10% from rounding down to 10 instead of 11.
    const double grown = std::floor(static_cast<double>(prize) * (1.0 + static_cast<double>(share)) + 1e-4);
    return grown >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(grown);
}

void PaySlotResult(const std::vector<std::int32_t>& symbols, const SlotPayTargets& targets) {
    if (targets.quests != nullptr) targets.quests->CountSlotSpin();
    std::map<std::int32_t, std::int32_t> counts;
    for (std::int32_t symbol : symbols) ++counts[symbol];
    const SlotRewards none;
    const SlotRewards& rewards = targets.rewards != nullptr ? *targets.rewards : none;
    const auto payScore = [&targets](std::uint32_t points) {
        if (targets.score != nullptr) targets.score->AddScore(points);
        if (targets.quests != nullptr) targets.quests->AddScorePoints(points);
    };
    for (const auto& [symbol, n] : counts) {
        switch (symbol) {
        case 0:
            if (targets.bar == nullptr) break;
            if (targets.timeMode) {
                targets.bar->AddTime(static_cast<float>(Reward(rewards, L"time", n)));
            } else {
                targets.bar->AddMoves(Reward(rewards, L"moves", n));
            }
            break;
        case 1:
            if (targets.quests != nullptr && targets.quests->OnlyScoreQuestsLeft()) {
                payScore(GrowLuckPrize(Reward(rewards, L"luck_score", n), targets.luckBonus));
            } else if (targets.quests != nullptr) {
                targets.quests->AddLuck(GrowLuckPrize(Reward(rewards, L"luck", n), targets.luckBonus));
            }
            break;
        case 2:
            payScore(Reward(rewards, L"score", n));
            break;
        case 3:
            if (targets.profile != nullptr) {
                const std::uint32_t crystals = Reward(rewards, L"crystall", n);
                targets.profile->ChangeCrystals(crystals, L"slot prize");
                targets.profile->Save();
                if (crystals > 0) PlayGuiSound(L"coin");
            }
            break;
        default:
            break;
        }
    }
}

bool QuestPanel::OnlyScoreQuestsLeft() const {
    bool anyOpen = false;
    for (std::uint32_t i = 0; i < mCount && i < kMaxQuests; ++i) {
        const QuestEntry& entry = mEntries[i];
        if (entry.current >= entry.target) continue;
        if (entry.kind != kQuestScores) return false;
        anyOpen = true;
    }
    return anyOpen;
}

BRResultEnum GameField::OnSlotResult(const std::vector<std::int32_t>& symbols) {
    SlotPayTargets targets;
    targets.bar = mBar.get();
    targets.quests = mQuestPanel.get();
    targets.score = mScorePanel.get();
    targets.timeMode = mTimeMode;
    targets.rewards = gLevelData != nullptr ? &gLevelData->mSlotRewards : nullptr;
    targets.profile = gPlayerProfile;
    if (gLevelData != nullptr && gPlayerProfile != nullptr) targets.luckBonus = UpgradeValue(kUpgradeLuck).floatValue;
    PaySlotResult(symbols, targets);
    // A spin that finishes the last quest of a moves level ends it as a chain's end does, once
    // the machine is idle; a chain still executing decides at its own end, and only the clock
    // ends a timed level.
    if (!mTimeMode && mState == GameFieldState::Playing && mWait == LevelWait::None && mBoard != nullptr &&
        mBoard->mExecutions.empty() && mQuestPanel != nullptr && mQuestPanel->AllComplete()) {
        mWait = LevelWait::SpinThenEndCheck;
    }
    return BR_OK;
}

bool GameField::IsSlotMachineIdle() const { return mSlotMachine == nullptr || mSlotMachine->IsIdle(); }

void GameField::UpdateSlotMachine(float dt) {
    if (mSlotMachine != nullptr) mSlotMachine->Update(dt);
}

BRResultEnum GameField::CreateSlotMachine() {
    DeleteSlotMachine();
    mSlotMachine = std::make_unique<SlotMachine>(this, &mPanelRoot, mLevel);
    return BR_OK;
}

void GameField::DeleteSlotMachine() { mSlotMachine.reset(); }
