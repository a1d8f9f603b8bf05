#pragma once
// Test boards drawn as text: one string per row (row 0 on top), one character per cell:
// r b g y for the four colours, * for a bonus (wildcard) chip, a digit d for the kind d.
// Chips and the board write what happens to them into a shared journal.

#include "Core/Match3/Board.h"

#include <memory>
#include <string>
#include <vector>

namespace gridboard {

inline std::string CellName(const math::Point& cell) {
    return std::to_string(cell.x) + "," + std::to_string(cell.y);
}

inline match3::ChipKind KindOfSymbol(char symbol) {
    switch (symbol) {
        case 'r': return match3::ChipKind(3);
        case 'b': return match3::ChipKind(4);
        case 'g': return match3::ChipKind(5);
        case 'y': return match3::ChipKind(6);
        case '*': return match3::kWildcardKind;
        default: return match3::ChipKind(symbol - '0');
    }
}

// Names itself by the cell it was made for.
class JournalChip : public match3::Chip {
public:
    JournalChip(std::string name, std::vector<std::string>* journal) : mName(std::move(name)), mJournal(journal) {}
    BRResultEnum Select() override { return Note("sel "); }
    BRResultEnum Deselect() override { return Note("desel "); }
    BRResultEnum EnterValidChain(const math::Point& cell) override { return Note("valid " + CellName(cell) + " "); }
    BRResultEnum LeaveValidChain() override { return Note("leave "); }

    std::string mName;
    std::vector<std::string>* mJournal;

private:
    BRResultEnum Note(const std::string& what) {
        if (mJournal != nullptr) mJournal->push_back(what + mName);
        return BR_OK;
    }
};

// Fills every cell of the board from the drawing; the board keeps the chips.
inline BRResultEnum FillFromDrawing(match3::Board& board, const std::vector<std::string>& drawing,
                                    std::vector<std::string>* journal) {
    for (std::uint32_t row = 0; row < board.mRows; ++row) {
        for (std::uint32_t column = 0; column < board.mColumns; ++column) {
            const math::Point cell(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            auto chip = std::make_unique<JournalChip>(CellName(cell), journal);
            chip->mKind = KindOfSymbol(drawing[row][column]);
            board.GetCell(cell).mChip = chip.get();
            board.mChips.push_back(std::move(chip));
        }
    }
    return BR_OK;
}

// A bare board core over a drawing.
class Board : public match3::Board {
public:
    explicit Board(std::vector<std::string> drawing) : mDrawing(std::move(drawing)) {}

    BRResultEnum Init() {
        return match3::Board::Init(static_cast<std::uint32_t>(mDrawing[0].size()),
                                   static_cast<std::uint32_t>(mDrawing.size()), math::Vector3(), math::Vector3(1, 1, 0));
    }
    BRResultEnum CreateChips() override {
        if (mCreateResult != BR_OK) return mCreateResult;
        return FillFromDrawing(*this, mDrawing, &mJournal);
    }
    void PathCellAdded(std::int32_t column, std::int32_t row) override {
        mJournal.push_back("add " + CellName(math::Point(column, row)));
    }
    void PathCellRemoved() override { mJournal.push_back("rem"); }

    // Presses the first cell and drags through the others.
    void Draw(const std::vector<math::Point>& cells) {
        mPath.Start(cells[0].x, cells[0].y);
        for (std::size_t i = 1; i < cells.size(); ++i) mPath.DragTo(cells[i].x, cells[i].y);
    }

    // The chain as "c,r c,r ...".
    std::string Chain() const {
        std::string text;
        for (const math::Point& cell : mPath.GetCells()) {
            if (!text.empty()) text += ' ';
            text += CellName(cell);
        }
        return text;
    }

    std::vector<std::string> mDrawing;
    std::vector<std::string> mJournal;
    BRResultEnum mCreateResult = BR_OK;
};

}  // namespace gridboard
