#include "Play/ShapeManager.h"

ShapeManager::ShapeManager() = default;

ShapeManager::~ShapeManager() = default;

BRResultEnum ShapeManager::Init(TavrinBoard* board, file::ImageContainer*) {
    mBoard = board;
    return BR_OK;
}

void ShapeManager::Clear() {}

void ShapeManager::FindFigures(const math::Point*, std::uint32_t) {}

void ShapeManager::OnChainReleased(const math::Point*, std::uint32_t) {}

void ShapeManager::Step() {}

void ShapeManager::UpdateFlights(float) {}
