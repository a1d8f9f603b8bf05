/*
 * Finds chains on the match-3 board, values them and picks one the way a given player would. For
 * the strong and typical players a depth-first walk from every cell hands each path it finds to a
 * Valuer and keeps the best; the casual player takes a few random walks and draws among the better
 * ones. The same step and kind rules decide which cells can start a chain, and the number of those
 * also sets how long a player thinks. Nothing is kept between calls except the state of the
 * caller's Draws, so the number and order of draws must stay fixed for a game to replay.
 */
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
#include <cmath>

namespace levelbot {

namespace {

// A figure's share of the bonus chip its set earns.
constexpr double kFigureShareOfBonus = 0.25;

// left is at least 1, since finished quests are never stored; Value divides by it.
struct OpenQuest {
    QuestKind kind;
    std::uint32_t left;
};

// What the path is valued against, read once per choice.
class Valuer {
public:
    // Takes a snapshot of the quests and slot bars and keeps references to the board and level, so
    // it must not outlive them or be reused after the panels change.
    Valuer(const TavrinBoard& board, const GameField& level) : mBoard(board), mLevel(level) {
        if (const QuestPanel* quests = level.View().Quests(); quests != nullptr) {
            for (std::uint32_t i = 0; i < quests->mCount && i < QuestPanel::kMaxQuests; ++i) {
                const QuestEntry& entry = quests->mEntries[i];
                if (entry.kind == kQuestKindCount || entry.current >= entry.target) continue;
                mQuests.push_back(OpenQuest{entry.kind, entry.target - entry.current});
                // Remembers that some quest asks for figures, so that Value searches for them even
                // if no figure is unlocked.
                if (entry.kind >= kQuestAnyFigures && entry.kind <= kQuestBombFigure) mFigureQuests = true;
            }
        }
        for (std::int32_t figure = 1; figure <= 4; ++figure) mAnyFigure = mAnyFigure || level.IsFigureUnlocked(figure);
        if (const SlotMachine* slot = level.View().Slot(); slot != nullptr) {
            for (const SlotColorBar& bar : slot->mBars) {
                const ProgressLayer* fill = bar.Fill();
                if (fill == nullptr || bar.colour < kColorRed || bar.colour > kColorYellow) continue;
                // The test keeps the unsigned subtraction from wrapping when a bar is full or
                // over. A bar at 15 of 20 has room for 5; bars of the same colour add up.
                const std::uint32_t room = fill->mMaximum > fill->mValue ? fill->mMaximum - fill->mValue : 0;
                mBarRoom[static_cast<std::size_t>(bar.colour)] += room;
                mSpinNeeds += room;
            }
        }
    }

    // Counts the path's chips, bonus chips and figures first, then turns those counts into a share
    // of each open quest. It changes nothing in the Valuer, so one instance serves all the paths
    // of a choice.
    ValueTerms Value(const math::Point* cells, std::uint32_t length) const {
        ValueTerms terms;
        terms.cells = length;
        // Five slots let colours and kinds 1 to 4 index directly; slot 0 stays unused.
        std::array<std::uint32_t, 5> colours{};
        std::array<std::uint32_t, 5> bonuses{};
        std::uint32_t chips = 0;
        std::uint32_t score = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto* chip = static_cast<const TavrinChip*>(mBoard.GetChip(cells[i]));
            if (chip == nullptr) continue;
            // A bonus chip counts towards neither the colours nor the score, whatever its colour.
            // One with a kind outside 1 to 4 still counts in bonusChips.
            if (chip->mBonus) {
                ++terms.bonusChips;
                if (chip->mBonusKind >= 1 && chip->mBonusKind <= 4) ++bonuses[static_cast<std::size_t>(chip->mBonusKind)];
            } else if (chip->mColour >= kColorRed && chip->mColour <= kColorYellow) {
                ++colours[static_cast<std::size_t>(chip->mColour)];
                ++chips;
                // The points depend on the chip's place among the coloured chips so far, so the
                // running count has to be raised first.
                score += GameField::ChipPoints(chips);
            }
        }
        std::array<std::uint32_t, 5> figures{};
        std::uint32_t figureCount = 0;
        // The figure search is skipped for paths too short and when neither a quest nor an
        // unlocked figure could use the result; this runs for every path of a walk, so the saving
        // adds up.
        if (length >= 4 && (mFigureQuests || mAnyFigure)) {
            const ShapePanel* panel = mLevel.View().Figures();
            for (const FigureMatch& match : FindFigureMatches(cells, length, mLevel)) {
                if (match.figure < 1 || match.figure > 4) continue;
                // n is the running count of this figure within the path, so the panel is asked
                // separately about the first, the second and so on.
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
                // The distance from kQuestAnyChips serves as the colour index, so the chip quests
                // must stay in the order of the colours. The figure and bonus branches below rely
                // on their enum order in the same way.
                done = colours[static_cast<std::size_t>(kind - kQuestAnyChips)];
            } else if (kind == kQuestAnyFigures) {
                done = figureCount;
            } else if (kind >= kQuestGFigure && kind <= kQuestBombFigure) {
                done = figures[static_cast<std::size_t>(kind - kQuestAnyFigures)];
            } else if (kind == kQuestAnyBonus) {
                // Two bonus chips and one figure count as 2.25.
                done = terms.bonusChips + kFigureShareOfBonus * figureCount;
            } else if (kind >= kQuestBomb && kind <= kQuestChainLight) {
                // The chips of the kind it fires, and a quarter of one for each figure that makes
                // that kind: four figures of a kind earn its chip.
                const std::int32_t bonusKind = kind - kQuestAnyBonus;
                done = bonuses[static_cast<std::size_t>(bonusKind)];
                for (std::size_t f = 1; f <= 4; ++f) {
                    if (FigureBonusKind(static_cast<std::int32_t>(f)) == bonusKind) done += kFigureShareOfBonus * figures[f];
                }
            } else if (kind == kQuestScores) {
                done = score;
            } else if (kind == kQuestSlot) {
                // The charge the chips add to bars not yet full, over what the next spin needs.
                if (mSpinNeeds > 0) {
                    std::uint32_t charge = 0;
                    // Charge beyond a bar's room is lost. With room for 5 in one colour and 10 in
                    // another, seven chips of the first add 5 of the 15 needed, worth about 333.
                    for (std::size_t c = 1; c <= 4; ++c) charge += std::min(colours[c], mBarRoom[c]);
                    terms.quests += 1000.0 * charge / mSpinNeeds;
                }
                // The slot quest has added its share already and does not use quest.left.
                continue;
            }
            // Capped at what is left, so overshooting earns nothing extra: 3 done of 12 left gives
            // 250, and 6 done of 4 left gives 1000. A kind no branch handles leaves done at 0 and
            // adds nothing.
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
    // maxPath must not exceed kMaxPath, the size of mCells. best is shared by all starts, so a
    // later start has to beat the earlier ones.
    PathWalk(const TavrinBoard& board, const Valuer& valuer, Choice& best, std::uint32_t maxPath)
        : mBoard(board), mValuer(valuer), mBest(best), mMaxPath(maxPath) {}

    void FromStart(const math::Point& start) {
        // The cap on paths holds for each start, so the count begins anew here.
        mFound = 0;
        mLength = 0;
        Visit(start, match3::kWildcardKind);
    }

private:
    // Adds the cell, values the path if it is long enough, tries the four neighbours and takes the
    // cell off again. The kind is passed by value, so going back also restores the kind the path
    // had before this cell.
    void Visit(const math::Point& cell, match3::ChipKind kind) {
        const match3::Chip* chip = mBoard.GetChip(cell);
        if (chip == nullptr) return;
        const match3::ChipKind own = chip->mKind;
        if (!match3::KindsMatch(kind, own)) return;
        // A wildcard leaves the path's kind as it was; the first coloured chip fixes it for the
        // cells that follow.
        const match3::ChipKind pathKind = own == match3::kWildcardKind ? kind : own;
        mCells[mLength++] = cell;
        // A path of bonus chips alone lies in no group the board would let it grow in.
        if (mLength >= kMinPath && pathKind != match3::kWildcardKind) {
            ++mFound;
            ++mBest.considered;
            const ValueTerms terms = mValuer.Value(mCells.data(), mLength);
            const double value = terms.Total();
            // Strictly greater, so that of equal paths the one reached first stays.
            if (mBest.path.empty() || value > mBest.value) {
                mBest.path.assign(mCells.begin(), mCells.begin() + mLength);
                mBest.terms = terms;
                mBest.value = value;
            }
        }
        if (mLength < mMaxPath) {
            // The cap is tested again before each neighbour, so once it is reached every level of
            // the recursion stops branching and unwinds.
            for (std::uint32_t direction = 0; direction < 4 && mFound < kPathsPerStart; ++direction) {
                math::Point next;
                if (!match3::StepCell(cell, direction, next, mBoard) || InPath(next)) continue;
                Visit(next, pathKind);
            }
        }
        // Pairs with the push above. The early returns come before that push, so mLength is back
        // to its old value on every way out.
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
    std::uint32_t mMaxPath;
    std::array<math::Point, kMaxPath> mCells{};
    std::uint32_t mLength = 0;
    std::uint32_t mFound = 0;
};

// The kind a path of pathKind takes on with the cell's chip; false when the chip cannot join it.
bool Joins(const TavrinBoard& board, const math::Point& cell, match3::ChipKind pathKind, match3::ChipKind& joined) {
    // pathKind is a copy, so callers may pass the same variable for both kinds. When the chip
    // cannot join, joined is left untouched.
    const match3::Chip* chip = board.GetChip(cell);
    if (chip == nullptr || !match3::KindsMatch(pathKind, chip->mKind)) return false;
    joined = chip->mKind == match3::kWildcardKind ? pathKind : chip->mKind;
    return true;
}

bool Holds(const std::vector<math::Point>& path, const math::Point& cell) {
    return std::any_of(path.begin(), path.end(), [&](const math::Point& p) { return p.x == cell.x && p.y == cell.y; });
}

// Whether some path of kMinPath cells or more, of one kind, goes on from the path.
bool GoesOn(const TavrinBoard& board, std::vector<math::Point>& path, match3::ChipKind pathKind) {
    // Stops at the first path that qualifies. Wildcards alone are not enough at three cells, so
    // the search goes on until a coloured chip joins or the path has kMaxPath cells. The path must
    // not be empty, and each step is popped again, so the caller gets it back unchanged.
    if (path.size() >= kMinPath && pathKind != match3::kWildcardKind) return true;
    if (path.size() >= kMaxPath) return false;
    for (std::uint32_t direction = 0; direction < 4; ++direction) {
        math::Point next;
        match3::ChipKind joined;
        if (!match3::StepCell(path.back(), direction, next, board) || Holds(path, next) ||
            !Joins(board, next, pathKind, joined)) {
            continue;
        }
        path.push_back(next);
        const bool found = GoesOn(board, path, joined);
        path.pop_back();
        if (found) return true;
    }
    return false;
}

// One random walk from the start to a drawn length of 3 to kCasualMaxPath cells or a dead end;
// empty when it is no path the board takes.
std::vector<math::Point> RandomPath(const TavrinBoard& board, const math::Point& start, Draws& draws) {
    std::vector<math::Point> path;
    match3::ChipKind kind = match3::kWildcardKind;
    if (!Joins(board, start, kind, kind)) return path;
    path.push_back(start);
    // Below(4) gives 0 to 3, hence a length of 3 to 6.
    const std::uint32_t length = kMinPath + draws.Below(kCasualMaxPath - kMinPath + 1);
    while (path.size() < length) {
        std::array<math::Point, 4> steps{};
        std::array<match3::ChipKind, 4> kinds{};
        std::uint32_t count = 0;
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            math::Point next;
            // The order of the tests matters: next has to be set by StepCell before it is looked
            // up, and Joins writes into the slot that count moves past only when all three hold.
            if (match3::StepCell(path.back(), direction, next, board) && !Holds(path, next) &&
                Joins(board, next, kind, kinds[count])) {
                steps[count++] = next;
            }
        }
        // A dead end finishes the walk without backing up; what was walked still counts if it is
        // long enough.
        if (count == 0) break;
        const std::uint32_t pick = draws.Below(count);
        path.push_back(steps[pick]);
        kind = kinds[pick];
    }
    if (path.size() < kMinPath || kind == match3::kWildcardKind) path.clear();
    return path;
}

Choice CasualChoice(const TavrinBoard& board, const GameField& level, Draws& draws) {
    std::vector<math::Point> starts = ChainStarts(board);
    // The cells looked at: kCasualStarts of the starts, drawn without repeats.
    for (std::uint32_t i = 0; i < kCasualStarts && i < starts.size(); ++i) {
        // A partial shuffle: place i takes a random cell from those at i or later. Ten starts draw
        // from 10, 9, 8 and 7 cells.
        std::swap(starts[i], starts[i + draws.Below(static_cast<std::uint32_t>(starts.size() - i))]);
    }
    starts.resize(std::min<std::size_t>(starts.size(), kCasualStarts));
    struct Seen {
        std::vector<math::Point> path;
        ValueTerms terms;
        std::uint32_t value;
    };
    std::vector<Seen> seen;
    const Valuer valuer(board, level);
    Choice choice;
    // The walks take the starts in turn: four starts get five walks each, two get ten. With no
    // starts the loop does not run and the choice stays empty.
    for (std::uint32_t walk = 0; walk < kCasualPaths && !starts.empty(); ++walk) {
        std::vector<math::Point> path = RandomPath(board, starts[walk % starts.size()], draws);
        if (path.empty()) continue;
        // Only the same cells in the same order count as a repeat; a path walked backwards is a
        // different one.
        const bool again = std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
            return s.path.size() == path.size() &&
                   std::equal(path.begin(), path.end(), s.path.begin(),
                              [](const math::Point& a, const math::Point& b) { return a.x == b.x && a.y == b.y; });
        });
        if (again) continue;
        ++choice.considered;
        const ValueTerms terms = valuer.Value(path.data(), static_cast<std::uint32_t>(path.size()));
        // The bonus does not depend on how much the path helps: three cells that serve a quest
        // score 6, the same as six cells that serve none.
        const std::uint32_t value = terms.cells + (terms.quests > 0.0 ? kCasualQuestBonus : 0);
        seen.push_back(Seen{std::move(path), terms, value});
    }
    if (seen.empty()) return choice;
    // A stable sort keeps equal paths in the order they were walked, so the pick below is the same
    // in every replay.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.value > b.value; });
    const Seen& picked = seen[draws.Below(static_cast<std::uint32_t>(std::min<std::size_t>(seen.size(), kCasualPick)))];
    choice.path = picked.path;
    choice.terms = picked.terms;
    // The reported value is the full total, as for the other players, not the simple score used
    // for sorting.
    choice.value = picked.terms.Total();
    return choice;
}

// One Valuer and one best serve the whole board. Columns outside and rows inside fix which of
// several equal paths is reached first, so changing the loops can change the choice.
Choice WalkEverything(const TavrinBoard& board, const GameField& level, std::uint32_t maxPath) {
    Choice best;
    const Valuer valuer(board, level);
    PathWalk walk(board, valuer, best, maxPath);
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(board.mColumns); ++column) {
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(board.mRows); ++row) {
            walk.FromStart(math::Point(column, row));
        }
    }
    return best;
}

}  // namespace

// Compares with the names PlayerName gives, so a new player needs an entry in both. player is left
// untouched when nothing matches.
bool ParsePlayer(const std::string& name, Player& player) {
    for (Player p : {Player::Strong, Player::Typical, Player::Casual}) {
        if (name == PlayerName(p)) {
            player = p;
            return true;
        }
    }
    return false;
}

const char* PlayerName(Player player) {
    switch (player) {
    case Player::Strong: return "strong";
    case Player::Typical: return "typical";
    case Player::Casual: return "casual";
    }
    return "strong";
}

// The seed fills the upper half of the state and the level the lower. Casting the level to
// unsigned 32 bits first keeps a negative one from spreading into the seed's half. Stream 0 leaves
// the mix unchanged.
Draws::Draws(std::uint32_t seed, std::int32_t level, std::uint64_t stream)
    : mState((static_cast<std::uint64_t>(seed) << 32) ^ static_cast<std::uint32_t>(level) ^ 0x6361737561ull ^
             stream * 0xD1B54A32D192ED03ull) {}

Draws PaceDraws(std::uint32_t seed, std::int32_t level) { return Draws(seed, level, 1); }

const Pace& PaceOf(Player player) {
    switch (player) {
    case Player::Typical: return kTypicalPace;
    case Player::Casual: return kCasualPace;
    case Player::Strong: break;
    }
    return kStrongPace;
}

// Runs a search from every cell that stops at its first success, so it tells whether a chain
// exists and not how many. A wildcard cell counts as a start when a coloured chip can join in
// time.
std::vector<math::Point> ChainStarts(const TavrinBoard& board) {
    std::vector<math::Point> starts;
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(board.mColumns); ++column) {
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(board.mRows); ++row) {
            std::vector<math::Point> path{math::Point(column, row)};
            match3::ChipKind kind = match3::kWildcardKind;
            if (Joins(board, path[0], kind, kind) && GoesOn(board, path, kind)) starts.push_back(path[0]);
        }
    }
    return starts;
}

int ThinkFrames(Player player, const TavrinBoard& board, Draws& draws) {
    const Pace& pace = PaceOf(player);
    // A pace with no dependence on the board and no spread returns before any scan or draw: 1 s
    // gives 60 frames.
    if (pace.thinkPerBit == 0.0 && pace.spread == 0.0) return static_cast<int>(std::lround(pace.think * kFramesPerSecond));
    const double options = static_cast<double>(ChainStarts(board).size());
    // The top 53 bits fill a double's precision exactly, giving a value from 0 up to but not
    // including 1; a spread of 0.2 turns that into a factor from 0.8 to 1.2.
    const double drawn = static_cast<double>(draws.Next() >> 11) / static_cast<double>(1ull << 53);
    const double factor = 1.0 - pace.spread + 2.0 * pace.spread * drawn;
    // For the typical player 63 starts give log2(64) = 6 bits, so 0.25 + 0.15 x 6 = 1.15 s, or 69
    // frames at a factor of 1. With no starts the logarithm is 0 and only the fixed part remains.
    const double seconds = (pace.think + pace.thinkPerBit * std::log2(1.0 + options)) * factor;
    return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

std::uint64_t Draws::Next() {
    // The state advances by a fixed step and only the copy z is scrambled; the unsigned overflow
    // wraps by definition.
    std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uses up exactly one draw whatever the count. The modulo's bias is negligible for counts this
// small against 64 bits.
std::uint32_t Draws::Below(std::uint32_t count) { return static_cast<std::uint32_t>(Next() % count); }

// Reads the panels anew for a single path; to value many paths, keep one Valuer as the walks do.
// An empty path gives all zeros.
ValueTerms ValuePath(const TavrinBoard& board, const GameField& level, const std::vector<math::Point>& path) {
    return Valuer(board, level).Value(path.data(), static_cast<std::uint32_t>(path.size()));
}

Choice ChooseChain(const TavrinBoard& board, const GameField& level) { return WalkEverything(board, level, kMaxPath); }

Choice ChooseChain(const TavrinBoard& board, const GameField& level, Player player, Draws& draws) {
    switch (player) {
    case Player::Typical: return WalkEverything(board, level, kTypicalMaxPath);
    case Player::Casual: return CasualChoice(board, level, draws);
    case Player::Strong: break;
    }
    return WalkEverything(board, level, kMaxPath);
}

}  // namespace levelbot
