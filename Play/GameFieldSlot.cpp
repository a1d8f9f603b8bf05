// The level controller's side of the slot machine: the machine of a four-colour level, built
// and deleted with the level, its per-frame step, and the payment of its results; with the
// quest panel's answer the payment needs.

#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/SlotMachine.h"
#include "Play/SlotPayout.h"
#include "Play/TimeLine.h"

#include <algorithm>
#include <map>

namespace {

// A reward below 0 (refused at load) pays nothing.
std::uint32_t Reward(const SlotRewards& rewards, const wchar_t* name, std::int32_t n) {
    return static_cast<std::uint32_t>(std::max(0, SlotRewardValue(rewards, name, n)));
}

}  // namespace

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
                payScore(Reward(rewards, L"luck_score", n));
            } else if (targets.quests != nullptr) {
                targets.quests->AddLuck(Reward(rewards, L"luck", n));
            }
            break;
        case 2:
            payScore(Reward(rewards, L"score", n));
            break;
        case 3:
            if (targets.profile != nullptr) {
                targets.profile->ChangeCrystals(Reward(rewards, L"crystall", n), L"slot prize");
                targets.profile->Save();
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
    PaySlotResult(symbols, targets);
    return BR_OK;
}

bool GameField::IsSlotMachineIdle() const { return mSlotMachine == nullptr || mSlotMachine->IsIdle(); }

void GameField::UpdateSlotMachine(float dt) {
    if (mSlotMachine != nullptr) mSlotMachine->Update(dt);
}

BRResultEnum GameField::CreateSlotMachine() {
    DeleteSlotMachine();
    mSlotMachine = new SlotMachine(this, &mPanelRoot, mLevel);
    return BR_OK;
}

void GameField::DeleteSlotMachine() {
    delete mSlotMachine;
    mSlotMachine = nullptr;
}
