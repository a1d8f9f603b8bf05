#pragma once
// The game's board: a board core that draws its chips with pictures from the play screen's
// layout, fills itself with random chips of the level's colours, feeds the path arrows while
// a chain is drawn, computes bonus areas, and owns everything that animates on it: the chips
// layer, the figure shapes, the running chain executions and the shuffle record.
//
// Layer tree under the board's own layer, in drawing order: the hit layer (draws nothing), the
// figure shapes, the chips layer (one layer per chip), the path arrows.

#include "Core/Animation/AnimData.h"
#include "Core/Base/Point.h"
#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Match3/Board.h"
#include "Play/BoardEvents.h"
#include "Play/BonusAreas.h"
#include "Play/BonusLinks.h"
#include "Play/ChainExecution.h"
#include "Play/ShapeManager.h"
#include "Play/ShuffleWave.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class TextureHandle;
}

class BoardEvents;
class PathArrows;
class TavrinChip;

class TavrinBoard : public match3::Board {
public:
    // The hit layer under the board's layer with the board as its listener; the board's layer
    // is the widget's root layer (not owned) with the board's draw hooks.
    TavrinBoard();
    ~TavrinBoard() override;

    using match3::Board::Init;
    // The board's set-up for one level: pictures, geometry from "field/chips/l_t" and
    // "field/chips/r_b" (the centres of the top-left and bottom-right cells), the cells and
    // their chips, bonus areas, figures, path arrows and the lightning sets. A failing step is
    // logged with what it names and returned (1 for a missing element or bad list); set-up is
    // not undone.
    BRResultEnum Init(file::ImageContainer* layout, std::uint32_t columns, std::uint32_t rows, BoardEvents* field,
                      const std::vector<std::int32_t>& colours);
    // One chip or bonus picture and its offset from the chip's centre: the image's position
    // minus its centre element's position.
    BRResultEnum LoadPicture(file::ImageContainer* layout, const std::wstring& name, const std::wstring& centre,
                             render::TextureHandle*& texture, math::Vector3& offset);
    // A random chip in every cell, invisible until it appears.
    BRResultEnum CreateChips() override;
    // A new chip of a random colour of the colour list, in the chips layer and the chip list,
    // not yet in a cell.
    BRResultEnum CreateRandomChip(TavrinChip*& out);
    // The chip resting in the cell turns into a bonus chip of that kind when it is collected
    // (at once with startNow).
    void MakeBonusChip(const math::Point& cell, std::uint32_t kind, bool startNow);
    // The arrows follow the chain.
    void PathCellAdded(std::int32_t column, std::int32_t row) override;
    void PathCellRemoved() override;

    // Computes the area of a bonus of that kind centred on the cell into links, sized by the
    // upgrade values in mBonusValues.
    virtual void ApplyBonus(std::uint32_t kind, const math::Point& cell, bool preview, BonusLinks& links);
    // Ends the preview of an area that ApplyBonus computed; nothing for empty links.
    virtual void RemoveBonusPreview(BonusLinks& links);
    // A blast at the centre cell pushes the chip at the cell away from it: the resting chip,
    // or the chip of a segment falling through the cell's square (above the board, through the
    // top cell). Nothing outside the columns or below the board.
    void PopChipAt(const math::Point& centre, const math::Point& cell);

    // Every ordinary chip gets the colour of another one (each colour keeps its count, bonus
    // chips stay) and the shuffle wave shows it.
    void ShuffleChips();

    // The board's frame: arrows, chain executions, chips, figure flights, idle effects, the end
    // of the appearance and of a shuffle. 0, or the first failing chip update's result.
    BRResultEnum OnUpdate(float dt) override;

    // The cell under a point of the hit layer, whose origin lies 1.5 cells before cell (0, 0):
    // the margin around the grid gives column -1 or mColumns (row -1 or mRows).
    math::Point CellUnderPoint(const math::Vector3& point) const;

    // Only a press inside the grid takes the capture.
    BRResultEnum OnMouseDown(const math::Vector3& point, std::uint32_t button) override;
    // Captured points arrive in the hit layer's space.
    void GetCaptureInfo(const math::Vector3& point, widget::MouseCapture& capture) override;
    // A press: starts a chain, or is remembered while the board is busy.
    BRResultEnum OnWidgetMouseDown(const math::Vector3& point, std::uint32_t button) override;
    // The pointer moving over the board without capture.
    BRResultEnum OnWidgetMouseMove(const math::Vector3& point) override;
    // A captured drag: the chain follows the pointer from cell to cell.
    BRResultEnum OnCapturedMouseDrag(const widget::MouseCapture& capture, const math::Vector3& point) override;
    // The release: a chain of three or more chips is played, anything else is cancelled.
    BRResultEnum OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                   std::uint32_t button) override;

    // True while the player may draw: no chain is executing, the controller has not locked input
    // and the board is not disabled.
    bool AcceptsChainInput() const { return mExecutions.empty() && !mInputLocked && !IsDisabled(); }
    // The board's pause, kept in the widget's disabled state alone: a disabled board takes no
    // chain and stops its idle effects. Disabling lets a chain being drawn go as a cancelled
    // one (no move, nothing scored, no chip left selected) and gives up the pointer capture.
    // A failing step is logged and returned; callers may go on without it.
    BRResultEnum SetBoardDisabled(bool disabled);
    // The level's lock on chain input: on, off, or as it was.
    void ApplyInputLock(BoardInputLock lock);
    bool IsInputLocked() const { return mInputLocked; }
    // The chips start to appear, one diagonal after the other from the top-left cell; the level
    // is told once none is appearing any more.
    void StartAppearing();
    bool IsAppearing() const { return mAppearing; }
    // The idle clock: seconds since the last move or sweep, seconds until the next random
    // sparkle, idle seconds before the next sweep.
    void SetIdleClock(float idle, float sparkleIn, float sweepAfter);
    // The sizes of the bonus areas, in place of those of the player's upgrade levels.
    void SetBonusValues(const BonusValues& values) { mBonusValues = values; }
    // The colours new chips are drawn from, for a board set up without Init (which takes the
    // level's).
    void SetColours(const std::vector<std::int32_t>& colours) { mColours = colours; }
    // The chips row by row from the top, rows apart by "/": "R", "B", "G", "Y" by colour, "*" a
    // bonus chip, "." an empty cell.
    std::wstring DescribeRows() const;
    PathArrows* GetPathArrows() const { return mPathArrows.get(); }

    // The level controller, as the events the board and its parts report to it; null without one.
    BoardEvents* Events() const { return mGameField; }
    // The level the board reports to, for a board set up without Init.
    void SetEvents(BoardEvents* events) { mGameField = events; }

    BonusAreas mBonusAreas;
    // The sizes of the bonus areas at the player's upgrade levels.
    BonusValues mBonusValues;
    ShapeManager mShapeManager;
    layer::RectHitLayer mHitLayer;
    float mCellWidth = 0.0f;
    float mCellHeight = 0.0f;
    // Chip pictures by ChipColor and bonus pictures by BonusKind; entry 0 stays empty (owned).
    render::TextureHandle* mChipTextures[5] = {};
    math::Vector3 mChipOffsets[5];
    render::TextureHandle* mBonusTextures[5] = {};
    math::Vector3 mBonusOffsets[5];
    // The level's colours new chips are drawn from; an entry may repeat.
    std::vector<std::int32_t> mColours;
    math::Point mPressCell;
    math::Point mCurrentCell;
    // A press inside the grid arrived while the board was busy.
    bool mPendingPress = false;
    // Parent of every chip's layer.
    layer::Layer mChipsLayer;
    // Owned.
    std::unique_ptr<PathArrows> mPathArrows;
    // Running executions, oldest first.
    std::vector<std::unique_ptr<ChainExecution>> mExecutions;
    ShuffleWave mShuffle;
    // "data/scene/2_la.scn" to "7_la.scn": the lightning of 1 to 6 cells.
    RefCountedPtr<animation::AnimData> mLineScenes[6];
    // Seconds since the last move or idle sweep.
    float mIdleTimer = 0.0f;
    // Seconds until the next random sparkle.
    float mSparkleTimer = 0.0f;
    // Idle seconds before the next sweep.
    float mIdleThreshold = 0.0f;

private:
    // The level controller (not owned), as the events the board reports to it.
    BoardEvents* mGameField = nullptr;
    // Set when the chips start to appear; cleared once none is appearing.
    bool mAppearing = false;
    // While set, presses, drags and releases leave the chain alone, as on a disabled board.
    bool mInputLocked = false;

    // Ends a drawn chain that is not played: no chip stays selected, no arrow point or figure
    // preview is left over. Nothing without a drawn chain.
    void LetChainGo(const wchar_t* why);
    // The upgrade values of the player's levels, when the game's data is loaded.
    void LoadBonusValues();
    // The steps of the frame.
    void FinishExecutions();
    void ReplayPendingPress();
    BRResultEnum UpdateChips(float dt);
    void UpdateIdle(float dt);
    // Whether the ordinary chips, coloured as the shuffle entries say, leave a move.
    bool ShuffleLeavesMove();
    void ReleasePictures();
    // The chips of the first strike ripple towards the bonus cell.
    void StartBonusPreview(const math::Point& cell, const BonusLinks& links);
    // A released chain's bonus chips end the previews of their areas (their links stay).
    void EndBonusPreviews(const math::Point* cells, std::uint32_t count);
};
