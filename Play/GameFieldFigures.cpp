// The level's side of the board's figures: what the board reports of them goes to the figure
// panel.

#include "Play/GameField.h"

#include "Play/ShapePanel.h"

std::int32_t GameField::AdvanceFigure(std::int32_t figure, std::uint32_t& counter) {
    return mShapePanel != nullptr ? mShapePanel->AdvanceFigure(figure, counter) : 0;
}

bool GameField::GetFlightTarget(std::int32_t figure, const Shape& shape, math::Vector3& target, float& scale) const {
    return mShapePanel != nullptr && mShapePanel->GetFlightTarget(figure, shape, target, scale);
}

void GameField::OnShapeArrived(std::int32_t figure) {
    if (mShapePanel != nullptr) mShapePanel->OnShapeArrived(figure);
}
