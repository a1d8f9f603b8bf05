#pragma once
// The game board over a drawing of chips (see tests/Core/Match3/GridBoard.h).

#include "Play/TavrinBoard.h"
#include "tests/Core/Match3/GridBoard.h"

class DrawnBoard : public TavrinBoard {
public:
    explicit DrawnBoard(std::vector<std::string> drawing) : mDrawing(std::move(drawing)) {}

    BRResultEnum Init() {
        return TavrinBoard::Init(static_cast<std::uint32_t>(mDrawing[0].size()),
                                 static_cast<std::uint32_t>(mDrawing.size()), math::Vector3(), math::Vector3(1, 1, 0));
    }
    BRResultEnum CreateChips() override { return gridboard::FillFromDrawing(*this, mDrawing, &mJournal); }

    std::vector<std::string> mDrawing;
    std::vector<std::string> mJournal;
};

// Eight rows of eight copies of one chip.
inline std::vector<std::string> Filled(char symbol) { return std::vector<std::string>(8, std::string(8, symbol)); }
