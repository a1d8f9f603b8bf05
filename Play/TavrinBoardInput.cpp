// The board's input hooks: the chain follows the pointer inside the grid and plays on release;
// disabling the board lets a chain being drawn go.

#include "Core/Base/Log.h"
#include "Core/Widget/Frame.h"
#include "Core/Widget/FrameManager.h"
#include "Play/BoardEvents.h"
#include "Play/TavrinBoard.h"

#include <memory>

math::Point TavrinBoard::CellUnderPoint(const math::Vector3& point) const {
    const math::Point cell(math::Vector2(point.x / mCellWidth, point.y / mCellHeight));
    return math::Point(cell.x - 1, cell.y - 1);
}

BRResultEnum TavrinBoard::OnMouseDown(const math::Vector3& point, std::uint32_t button) {
    mCapturesOnPress = IsInside(CellUnderPoint(point));
    return widget::WidgetHitTestListener::OnMouseDown(point, button);
}

void TavrinBoard::GetCaptureInfo(const math::Vector3& point, widget::MouseCapture& capture) {
    capture = widget::MouseCapture(this, &mHitLayer, point, false);
}

BRResultEnum TavrinBoard::OnWidgetMouseDown(const math::Vector3& point, std::uint32_t) {
    mPressCell = CellUnderPoint(point);
    mCurrentCell = mPressCell;
    // A disabled board neither starts a chain nor remembers the press for later.
    if (!IsInside(mPressCell) || IsDisabled()) return BR_OK;
    if (AcceptsChainInput()) {
        mPath.Start(mPressCell.x, mPressCell.y);
    } else {
        mPendingPress = true;
    }
    return BR_OK;
}

BRResultEnum TavrinBoard::OnWidgetMouseMove(const math::Vector3& point) {
    mCurrentCell = CellUnderPoint(point);
    return BR_OK;
}

BRResultEnum TavrinBoard::OnCapturedMouseDrag(const widget::MouseCapture&, const math::Vector3& point) {
    const math::Point cell = CellUnderPoint(point);
    const std::int32_t columns = static_cast<std::int32_t>(mColumns);
    const std::int32_t rows = static_cast<std::int32_t>(mRows);
    if (cell.x < -1 || cell.x > columns || cell.y < -1 || cell.y > rows || cell == mCurrentCell) return BR_OK;
    mCurrentCell = cell;
    if (!AcceptsChainInput()) return BR_OK;
    mPath.DragTo(cell.x, cell.y);
    mShapeManager.FindFigures(mPath.GetCellData(), mPath.GetLength());
    return BR_OK;
}

BRResultEnum TavrinBoard::OnCapturedMouseUp(const widget::MouseCapture& capture, const math::Vector3& point,
                                            std::uint32_t button) {
    const BRResultEnum result = widget::WidgetListener::OnCapturedMouseUp(capture, point, button);
    if (result != BR_OK) return result;
    mPendingPress = false;
    mIdleTimer = 0.0f;
    // A chain that is not played is ended here, so that no chip stays selected and no arrow
    // point is left over for the next chain. Without a drawn chain the figure queue is the
    // executing chain's and stays.
    const std::uint32_t length = mPath.GetLength();
    if (!AcceptsChainInput() || length < 3) {
        LetChainGo(length < 3 ? L"too short" : IsDisabled() ? L"the board is disabled" : L"the board is busy");
        return BR_OK;
    }
    BR_LOG(L"the board plays a released chain of %u chips\n") % length;
    const math::Point* cells = mPath.GetCellData();
    for (const FigureBonus& bonus : mShapeManager.OnChainReleased(cells, length)) {
        MakeBonusChip(cells[bonus.cell], static_cast<std::uint32_t>(bonus.kind), false);
    }
    EndBonusPreviews(cells, length);
    auto execution = std::make_unique<ChainExecution>();
    execution->Init(this, mPath.GetCellData(), mPath.GetLength());
    mExecutions.push_back(std::move(execution));
    if (mGameField != nullptr) mGameField->OnChainPlayed();
    // The chain's chips keep their valid-chain state (and bonus areas) for the execution.
    mPath.Clear(false);
    return BR_OK;
}

void TavrinBoard::LetChainGo(const wchar_t* why) {
    const std::uint32_t length = mPath.GetLength();
    if (length == 0) return;
    BR_LOG(L"the board lets a chain of %u chips go: %s\n") % length % std::wstring(why);
    mPath.Clear(true);
    mShapeManager.Clear();
}

BRResultEnum TavrinBoard::SetBoardDisabled(bool disabled) {
    if (const BRResultEnum result = SetDisabled(disabled); result != BR_OK) {
        BR_LOG_ERROR(L"the board could not pass its disabled state on\n");
        return result;
    }
    if (!disabled) return BR_OK;
    // The held chain ends here rather than at a release that the board no longer answers, and
    // a press waiting for the executions is forgotten with it.
    mPendingPress = false;
    LetChainGo(L"the board is disabled");
    widget::FrameManager* manager = GetFrame() != nullptr ? GetFrame()->GetFrameManager() : nullptr;
    if (manager == nullptr || manager->GetCapture().mWidget != this) return BR_OK;
    const BRResultEnum result = manager->ReleaseCapture(true);
    if (result != BR_OK) BR_LOG_ERROR(L"the disabled board's pointer capture was given up with a failing hover refresh\n");
    return result;
}
