#include "tools/levelbot/Choice.h"

#include "Core/Match3/ChipKind.h"
#include "Play/ChipColor.h"
#include "Play/Figures.h"
#include "Play/GameField.h"
#include "Play/QuestPanel.h"
#include "Play/ShapePanel.h"
#include "Play/SlotMachine.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"

#include <algorithm>
#include <array>

namespace levelbot {

namespace {

struct OpenQuest {
    QuestKind kind;
    std::uint32_t left;
};

// What the path is valued against, read once per choice.
class Valuer {
public:
    Valuer(const TavrinBoard& board, const GameField& level) : mBoard(board), mLevel(level) {
        if (const QuestPanel* quests = level.mQuestPanel.get(); quests != nullptr) {
            for (std::uint32_t i = 0; i < quests->mCount && i < QuestPanel::kMaxQuests; ++i) {
                const QuestEntry& entry = quests->mEntries[i];
                if (entry.kind == kQuestKindCount || entry.current >= entry.target) continue;
                mQuests.push_back(OpenQuest{entry.kind, entry.target - entry.current});
                if (entry.kind >= kQuestAnyFigures && entry.kind <= kQuestBombFigure) mFigureQuests = true;
            }
        }
        for (std::int32_t figure = 1; figure <= 4; ++figure) mAnyFigure = mAnyFigure || level.IsFigureUnlocked(figure);
        if (const SlotMachine* slot = level.mSlotMachine.get(); slot != nullptr) {
            for (const SlotColorBar& bar : slot->mBars) {
                const ProgressLayer* fill = bar.Fill();
                if (fill == nullptr || bar.colour < kColorRed || bar.colour > kColorYellow) continue;
                const std::uint32_t room = fill->mMaximum > fill->mValue ? fill->mMaximum - fill->mValue : 0;
                mBarRoom[static_cast<std::size_t>(bar.colour)] += room;
                mSpinNeeds += room;
            }
        }
    }

    ValueTerms Value(const math::Point* cells, std::uint32_t length) const {
        ValueTerms terms;
        terms.cells = length;
        std::array<std::uint32_t, 5> colours{};
        std::array<std::uint32_t, 5> bonuses{};
        std::uint32_t chips = 0;
        std::uint32_t score = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto* chip = static_cast<const TavrinChip*>(mBoard.GetChip(cells[i]));
            if (chip == nullptr) continue;
            if (chip->mBonus) {
                ++terms.bonusChips;
                if (chip->mBonusKind >= 1 && chip->mBonusKind <= 4) ++bonuses[static_cast<std::size_t>(chip->mBonusKind)];
            } else if (chip->mColour >= kColorRed && chip->mColour <= kColorYellow) {
                ++colours[static_cast<std::size_t>(chip->mColour)];
                ++chips;
                score += GameField::ChipPoints(chips);
            }
        }
        std::array<std::uint32_t, 5> figures{};
        std::uint32_t figureCount = 0;
        if (length >= 4 && (mFigureQuests || mAnyFigure)) {
            const ShapePanel* panel = mLevel.mShapePanel.get();
            for (const FigureMatch& match : FindFigureMatches(cells, length, mLevel)) {
                if (match.figure < 1 || match.figure > 4) continue;
                const std::uint32_t n = ++figures[static_cast<std::size_t>(match.figure)];
                ++figureCount;
                if (panel != nullptr && panel->WouldEarn(match.figure, n)) ++terms.bonusesEarned;
            }
        }
        for (const OpenQuest& quest : mQuests) {
            double done = 0.0;
            const std::int32_t kind = quest.kind;
            if (kind == kQuestAnyChips) {
                done = chips;
            } else if (kind >= kQuestRedChip && kind <= kQuestYellowChip) {
                done = colours[static_cast<std::size_t>(kind - kQuestAnyChips)];
            } else if (kind == kQuestAnyFigures) {
                done = figureCount;
            } else if (kind >= kQuestGFigure && kind <= kQuestBombFigure) {
                done = figures[static_cast<std::size_t>(kind - kQuestAnyFigures)];
            } else if (kind == kQuestAnyBonus) {
                done = terms.bonusChips;
            } else if (kind >= kQuestBomb && kind <= kQuestChainLight) {
                done = bonuses[static_cast<std::size_t>(kind - kQuestAnyBonus)];
            } else if (kind == kQuestScores) {
                done = score;
            } else if (kind == kQuestSlot) {
                // The charge the chips add to bars not yet full, over what the next spin needs.
                if (mSpinNeeds > 0) {
                    std::uint32_t charge = 0;
                    for (std::size_t c = 1; c <= 4; ++c) charge += std::min(colours[c], mBarRoom[c]);
                    terms.quests += 1000.0 * charge / mSpinNeeds;
                }
                continue;
            }
            terms.quests += 1000.0 * std::min<double>(done, quest.left) / quest.left;
        }
        return terms;
    }

private:
    const TavrinBoard& mBoard;
    const GameField& mLevel;
    std::vector<OpenQuest> mQuests;
    bool mFigureQuests = false;
    bool mAnyFigure = false;
    std::array<std::uint32_t, 5> mBarRoom{};
    std::uint32_t mSpinNeeds = 0;
};

// Depth first from one start: every simple path whose coloured cells share one kind, in the
// order the walk reaches it, until the cap.
class PathWalk {
public:
    PathWalk(const TavrinBoard& board, const Valuer& valuer, Choice& best)
        : mBoard(board), mValuer(valuer), mBest(best) {}

    void FromStart(const math::Point& start) {
        mFound = 0;
        mLength = 0;
        Visit(start, match3::kWildcardKind);
    }

private:
    void Visit(const math::Point& cell, match3::ChipKind kind) {
        const match3::Chip* chip = mBoard.GetChip(cell);
        if (chip == nullptr) return;
        const match3::ChipKind own = chip->mKind;
        if (!match3::KindsMatch(kind, own)) return;
        const match3::ChipKind pathKind = own == match3::kWildcardKind ? kind : own;
        mCells[mLength++] = cell;
        // A path of bonus chips alone lies in no group the board would let it grow in.
        if (mLength >= kMinPath && pathKind != match3::kWildcardKind) {
            ++mFound;
            ++mBest.considered;
            const ValueTerms terms = mValuer.Value(mCells.data(), mLength);
            const double value = terms.Total();
            if (mBest.path.empty() || value > mBest.value) {
                mBest.path.assign(mCells.begin(), mCells.begin() + mLength);
                mBest.terms = terms;
                mBest.value = value;
            }
        }
        if (mLength < kMaxPath) {
            for (std::uint32_t direction = 0; direction < 4 && mFound < kPathsPerStart; ++direction) {
                math::Point next;
                if (!match3::StepCell(cell, direction, next, mBoard) || InPath(next)) continue;
                Visit(next, pathKind);
            }
        }
        --mLength;
    }
    bool InPath(const math::Point& cell) const {
        for (std::uint32_t i = 0; i < mLength; ++i) {
            if (mCells[i].x == cell.x && mCells[i].y == cell.y) return true;
        }
        return false;
    }

    const TavrinBoard& mBoard;
    const Valuer& mValuer;
    Choice& mBest;
    std::array<math::Point, kMaxPath> mCells{};
    std::uint32_t mLength = 0;
    std::uint32_t mFound = 0;
};

}  // namespace

ValueTerms ValuePath(const TavrinBoard& board, const GameField& level, const std::vector<math::Point>& path) {
    return Valuer(board, level).Value(path.data(), static_cast<std::uint32_t>(path.size()));
}

Choice ChooseChain(const TavrinBoard& board, const GameField& level) {
    Choice best;
    const Valuer valuer(board, level);
    PathWalk walk(board, valuer, best);
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(board.mColumns); ++column) {
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(board.mRows); ++row) {
            walk.FromStart(math::Point(column, row));
        }
    }
    return best;
}

}  // namespace levelbot
