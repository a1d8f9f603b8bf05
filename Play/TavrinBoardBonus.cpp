// The board's side of the bonus chips: the preview of an area and the push of a blast.

#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "Play/TavrinFallingChips.h"

#include <algorithm>

namespace {

// Below this distance from the blast a chip is not pushed.
constexpr float kPushMinimum = 0.0002f;
// The push, in cell widths, and how long it holds.
constexpr float kPushReach = 0.2f;
constexpr float kPushHold = 0.2f;

}  // namespace

void TavrinBoard::StartBonusPreview(const math::Point& cell, const BonusLinks& links) {
    if (links.IsEmpty()) return;
    const match3::Cell* source = &GetCell(cell);
    for (const math::Point& area : links.mStrikes.front().mArea) {
        match3::Cell& here = GetCell(area);
        auto* chip = static_cast<TavrinChip*>(here.mChip);
        if (chip == nullptr) continue;
        chip->AddPreviewSource(source, here.mPosition);
    }
}

void TavrinBoard::RemoveBonusPreview(BonusLinks& links) {
    if (links.IsEmpty() || links.mStrikes.front().mArea.empty()) return;
    const std::vector<math::Point>& area = links.mStrikes.front().mArea;
    const match3::Cell* source = &GetCell(area.front());
    for (const math::Point& cell : area) {
        auto* chip = static_cast<TavrinChip*>(GetCell(cell).mChip);
        if (chip != nullptr) chip->RemovePreviewSource(source);
    }
}

void TavrinBoard::EndBonusPreviews(const math::Point* cells, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* chip = static_cast<TavrinChip*>(GetChip(cells[i]));
        if (chip != nullptr && chip->mBonus) RemoveBonusPreview(chip->mLinks);
    }
}

void TavrinBoard::PopChipAt(const math::Point& centre, const math::Point& cell) {
    if (cell.x < 0 || cell.x >= static_cast<std::int32_t>(mColumns) || cell.y >= static_cast<std::int32_t>(mRows)) {
        return;
    }
    // Above the board the column's top cell stands in; the square is the target's own.
    const bool above = cell.y < 0;
    const match3::Cell& here = GetCell(math::Point(cell.x, above ? 0 : cell.y));
    const math::Vector3 square = mOrigin + math::Vector3(static_cast<float>(cell.x) * mCellWidth,
                                                         static_cast<float>(cell.y) * mCellHeight, 0.0f);
    TavrinChip* chip = nullptr;
    auto* segment = static_cast<TavrinFallingChips*>(here.mFalling);
    if ((here.mChip == nullptr || above) && segment != nullptr) {
        const std::int32_t index = segment->ChipInSquare(square);
        if (index >= 0) chip = segment->mChips[static_cast<std::size_t>(index)];
    } else if (!above || segment == nullptr) {
        chip = static_cast<TavrinChip*>(here.mChip);
    }
    if (chip == nullptr) return;
    const math::Vector3 d = chip->mPosition - GetCell(centre).mPosition;
    const float length = d.Length();
    if (length <= kPushMinimum) return;
    chip->StartPop(d * (kPushReach * mCellWidth / length), kPushHold);
}
