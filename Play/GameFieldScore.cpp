// The score of one collected chip and what else the board counts for the panels.

#include "Play/ChipColor.h"
#include "Play/GameField.h"
#include "Play/SlotMachine.h"
#include "Play/TimeLine.h"

namespace {

// Every chip of a chain up to this count scores the same.
constexpr std::uint32_t kFlatChips = 3;
constexpr std::uint32_t kFlatPoints = 50;

}  // namespace

std::uint32_t GameField::ChipPoints(std::uint32_t chainCount) {
    return chainCount <= kFlatChips ? kFlatPoints : (5 * chainCount + 10) * 2;
}

void GameField::AddChipScore(std::uint32_t colour) {
    // Chip colours 1 to 4 charge their bar; a bonus chip charges nothing.
    if (mSlotMachine != nullptr && IsChipColor(colour)) mSlotMachine->AddCharge(colour);
    ++mChainCounter;
    const std::uint32_t points = ChipPoints(mChainCounter);
    if (mScorePanel != nullptr) mScorePanel->AddScore(points);
    if (mQuestPanel != nullptr) {
        mQuestPanel->AddScorePoints(points);
        mQuestPanel->CountChip(colour);
    }
}

void GameField::OnChainPlayed() {
    if (mBar != nullptr) mBar->UseMove();
    mChainCounter = 0;
}

void GameField::CountBonus(std::uint32_t bonusKind) {
    if (mQuestPanel != nullptr) mQuestPanel->CountBonus(bonusKind);
}

void GameField::CountFigure(std::uint32_t figure) {
    if (mQuestPanel != nullptr) mQuestPanel->CountFigure(figure);
}

ParticlesController* GameField::GetEffectHolder(BoardEffectLayer layer) {
    return layer == BoardEffectLayer::UnderBoard ? &mFieldParticles : &mScreenParticles;
}
