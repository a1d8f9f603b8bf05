/*
 * Connects the board's chain to the figure queue, passing along the level's event interface each
 * time. A chain is traced by FindFigures, turned into bonuses by OnChainReleased, then collected
 * through Step while UpdateFlights moves the shapes. Tracing needs only the level, while the later
 * stages also need its figure panel.
 */
#include "Play/ShapeManager.h"

#include "Core/Base/Log.h"
#include "Play/BoardEvents.h"
#include "Play/FigureQueue.h"
#include "Play/TavrinBoard.h"

namespace {

BoardEvents* FieldOf(const TavrinBoard* board) { return board != nullptr ? board->Events() : nullptr; }

// The level, when it has a figure panel for the figures to go to.
BoardEvents* PanelOf(const TavrinBoard* board) {
    BoardEvents* field = FieldOf(board);
    return field != nullptr && field->HasFigurePanel() ? field : nullptr;
}

}  // namespace

ShapeManager::ShapeManager() : mQueue(std::make_unique<FigureQueue>(this)) {}

// Defined here because the unique_ptr needs the complete FigureQueue, which the header only
// declares.
ShapeManager::~ShapeManager() = default;

BRResultEnum ShapeManager::Init(TavrinBoard* board, file::ImageContainer* layout) {
    mBoard = board;
    const BRResultEnum result = mQueue->LoadPieces(layout);
    if (result != BR_OK) BR_LOG_ERROR(L"board picture field/figure_chees_1 to _3 is missing from the layout\n");
    return result;
}

void ShapeManager::Clear() { mQueue->Clear(); }

void ShapeManager::FindFigures(const math::Point* cells, std::uint32_t length) {
    const BoardEvents* field = FieldOf(mBoard);
    if (field == nullptr || cells == nullptr) {
        mQueue->Clear();
        return;
    }
    const TavrinBoard* board = mBoard;
    // The board cannot be null here, since a null board gives a null field above.
    mQueue->Find(cells, length, *field, [board](const math::Point& cell) { return board->CellPosition(cell); });
}

std::vector<FigureBonus> ShapeManager::OnChainReleased(const math::Point* cells, std::uint32_t length) {
    std::vector<FigureBonus> bonuses;
    BoardEvents* panel = PanelOf(mBoard);
    if (panel == nullptr || cells == nullptr) {
        // With nowhere for figures to go, the traced shapes are dropped and no bonus is earned.
        mQueue->Clear();
        return bonuses;
    }
    for (const FigureBonus& bonus : mQueue->Release(length, *panel)) {
        // Bonus cells index the chain, so any at or past its length are left out.
        if (bonus.cell < length) bonuses.push_back(bonus);
    }
    return bonuses;
}

void ShapeManager::Step() {
    if (BoardEvents* panel = PanelOf(mBoard); panel != nullptr) {
        // A result of 0 means that this step completed no figure.
        if (const std::int32_t figure = mQueue->Step(*panel); figure != 0) {
            panel->CountFigure(static_cast<std::uint32_t>(figure));
        }
    }
}

void ShapeManager::UpdateFlights(float dt) {
    if (BoardEvents* panel = PanelOf(mBoard); panel != nullptr) mQueue->UpdateFlights(dt, *panel);
}
