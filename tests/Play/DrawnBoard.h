#pragma once
// The game board over a drawing of chips (see tests/Core/Match3/GridBoard.h): r b g y for the
// four colours, * + # @ for the bomb, lightning, chained bomb and chained lightning chips. Its chips are the game's chips and also write what the chain
// tells them into a journal. Without a drawing the board fills itself at random.

#include "Play/ChipColor.h"
#include "Play/TavrinBoard.h"
#include "Play/TavrinChip.h"
#include "tests/Core/Match3/GridBoard.h"

#include <memory>
#include <string>
#include <vector>

class JournalChip : public TavrinChip {
public:
    JournalChip(std::string name, std::vector<std::string>* journal) : mName(std::move(name)), mJournal(journal) {}
    BRResultEnum Select() override { return Note("sel ", TavrinChip::Select()); }
    BRResultEnum Deselect() override { return Note("desel ", TavrinChip::Deselect()); }
    BRResultEnum EnterValidChain(const math::Point& cell) override {
        return Note("valid " + gridboard::CellName(cell) + " ", TavrinChip::EnterValidChain(cell));
    }
    BRResultEnum LeaveValidChain() override { return Note("leave ", TavrinChip::LeaveValidChain()); }

    std::string mName;
    std::vector<std::string>* mJournal;

private:
    BRResultEnum Note(const std::string& what, BRResultEnum result) {
        if (mJournal != nullptr) mJournal->push_back(what + mName);
        return result;
    }
};

inline std::int32_t ColourOfSymbol(char symbol) {
    switch (symbol) {
        case 'r': return kColorRed;
        case 'b': return kColorBlue;
        case 'g': return kColorGreen;
        case 'y': return kColorYellow;
        default: return kColorNone;
    }
}

inline std::int32_t BonusOfSymbol(char symbol) {
    switch (symbol) {
        case '*': return kBonusBomb;
        case '+': return kBonusLightning;
        case '#': return kBonusChainedBomb;
        case '@': return kBonusChainedLightning;
        default: return kBonusNone;
    }
}

class DrawnBoard : public TavrinBoard {
public:
    explicit DrawnBoard(std::vector<std::string> drawing)
        : mDrawing(std::move(drawing)),
          mColumnCount(static_cast<std::uint32_t>(mDrawing[0].size())),
          mRowCount(static_cast<std::uint32_t>(mDrawing.size())) {}
    // A board of random chips.
    DrawnBoard(std::uint32_t columns, std::uint32_t rows) : mColumnCount(columns), mRowCount(rows) {}

    // The grid alone, cells one unit apart from (0, 0): no layout, no pictures. The pointer is
    // read in cells of pointerCell units (the pictures' cell size), when given.
    BRResultEnum InitGrid(float pointerCell = 0.0f) {
        mCellWidth = pointerCell;
        mCellHeight = pointerCell;
        const BRResultEnum result =
            match3::Board::Init(mColumnCount, mRowCount, math::Vector3(), math::Vector3(1, 1, 0));
        mBonusAreas.Init(this);
        return result;
    }
    // The game's set-up on a layout.
    BRResultEnum Init(file::ImageContainer* layout, BoardEvents* field) {
        return TavrinBoard::Init(layout, mColumnCount, mRowCount, field, mColourList);
    }
    BRResultEnum CreateChips() override {
        if (mDrawing.empty()) return TavrinBoard::CreateChips();
        for (std::uint32_t row = 0; row < mRows; ++row) {
            for (std::uint32_t column = 0; column < mColumns; ++column) {
                const math::Point cell(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
                auto chip = std::make_unique<JournalChip>(gridboard::CellName(cell), &mJournal);
                const char symbol = mDrawing[row][column];
                const std::int32_t bonus = BonusOfSymbol(symbol);
                if (bonus != kBonusNone) {
                    chip->SetUpBonus(this, bonus);
                } else {
                    chip->SetUp(this, ColourOfSymbol(symbol));
                }
                chip->SetPicture(chip->mBonus ? mBonusTextures[bonus] : mChipTextures[chip->mColour],
                                 chip->mBonus ? mBonusOffsets[bonus] : mChipOffsets[chip->mColour]);
                chip->SetPosition(GetCell(cell).mPosition);
                mChipsLayer.AddChild(chip.get());
                GetCell(cell).mChip = chip.get();
                mChips.push_back(std::move(chip));
            }
        }
        return BR_OK;
    }

    TavrinChip* ChipAt(std::int32_t column, std::int32_t row) {
        return static_cast<TavrinChip*>(GetChip(math::Point(column, row)));
    }

    std::vector<std::string> mDrawing;
    std::uint32_t mColumnCount;
    std::uint32_t mRowCount;
    std::vector<std::int32_t> mColourList{kColorRed, kColorBlue, kColorGreen, kColorYellow};
    std::vector<std::string> mJournal;
};

// The sizes of the bonus areas as the upgrades give them: cells a bomb and a lightning collect
// besides the bonus cell, and the chained ones' strikes.
inline BonusValues BonusSizes(std::int32_t bomb, std::int32_t lightning, std::vector<std::int32_t> chainedBomb = {},
                              std::vector<std::int32_t> chainedLightning = {}) {
    return BonusValues{bomb, lightning, std::move(chainedBomb), std::move(chainedLightning)};
}

// Eight rows of eight copies of one chip.
inline std::vector<std::string> Filled(char symbol) { return std::vector<std::string>(8, std::string(8, symbol)); }
