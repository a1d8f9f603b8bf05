/*
 * Sets up the playing board from a layout, fills it with chips and works out which cells a bonus
 * strikes. Init loads the pictures, derives the cell size from two corner marks and prepares the
 * grid, path arrows and line scenes; CreateChips depends on the colours, textures and cells it
 * leaves behind. Chips belong to mChips, while cells and the chips layer refer to them by plain
 * pointer. ApplyBonus turns the upgrade values copied by LoadBonusValues into a list of strikes
 * that the caller keeps.
 */
#include "Play/TavrinBoard.h"

#include "Core/Animation/LoadAnimData.h"
#include "Core/Base/Delegate.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/Random.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Kit/GameButtons.h"
#include "Kit/LevelData.h"
#include "Kit/PlayerProfile.h"
#include "Play/ChipColor.h"
#include "Play/PathArrows.h"
#include "Play/TavrinChip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// An upgrade value below the smallest area still collects the bonus cell itself.
std::uint32_t AreaSize(std::int64_t cells) {
    // The sum arrives in 64 bits, so adding one to the largest 32-bit value cannot overflow. An
    // upgrade value of -1 gives 0 here and is raised to 1.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(cells, 1, UINT32_MAX));
}

// The chain's sounds are interface sounds.
BRResultEnum PlayBoardSound(const char* name) {
    // Each byte becomes one wide character, which is right for plain ASCII names only.
    PlayGuiSound(std::wstring(name, name + std::strlen(name)));
    return BR_OK;
}

// The row is the chip colour, so row 0 stays empty and the loops over these tables start at 1. The
// first name is the picture, the second the mark of its centre.
const wchar_t* const kChipPictures[5][2] = {
    {nullptr, nullptr},
    {L"field/chips/red_chip", L"field/chips/red_c"},
    {L"field/chips/blue_chip", L"field/chips/blue_c"},
    {L"field/chips/green_chip", L"field/chips/green_c"},
    {L"field/chips/yellow_chip", L"field/chips/yellow_c"},
};
const wchar_t* const kBonusPictures[5][2] = {
    {nullptr, nullptr},
    {L"field/bomb", L"field/bomb_c"},
    {L"field/lightning", L"field/lightning_c"},
    {L"field/chain_bomb", L"field/chain_bomb_c"},
    {L"field/chain_light", L"field/chain_light_c"},
};
const wchar_t* const kTopLeft = L"field/chips/l_t";
const wchar_t* const kBottomRight = L"field/chips/r_b";
const wchar_t* const kArrow = L"field/arrow/arrow";

// The pointer is taken by reference and nulled, so a second call on the same slot does nothing.
void DeleteTexture(render::TextureHandle*& texture) {
    if (texture == nullptr) return;
    texture->Release();
    delete texture;
    texture = nullptr;
}

}  // namespace

TavrinBoard::TavrinBoard() {
    layer::Layer::AddChild(&mHitLayer);
    mHitLayer.mHitTestListener = static_cast<widget::WidgetHitTestListener*>(this);
    SetLayer(static_cast<layer::Layer*>(this), false, true);
    mPath.mPlaySound.Reset(new base::StaticDelegate1<const char*, BRResultEnum>(&PlayBoardSound));
}

TavrinBoard::~TavrinBoard() {
    layer::Layer::RemoveChild(&mChipsLayer);
    layer::Layer::RemoveChild(&mHitLayer);
    layer::Layer::RemoveChild(mPathArrows.get());
    layer::Layer::RemoveChild(&mShapeManager);
    mPathArrows.reset();
    ReleasePictures();
    mExecutions.clear();
    for (auto& scene : mLineScenes) scene.Release();
    // The chips reach the board and its controller while they go, so they go first.
    for (auto& column : mCells) {
        // Cells only borrow their chips. Emptying them all first means that a chip being destroyed
        // cannot reach an already deleted neighbour through the grid.
        for (match3::Cell& cell : column) cell.mChip = nullptr;
    }
    mChips.clear();
}

void TavrinBoard::ReleasePictures() {
    for (std::uint32_t i = 1; i < 5; ++i) {
        DeleteTexture(mChipTextures[i]);
        DeleteTexture(mBonusTextures[i]);
    }
}

void TavrinBoard::LoadBonusValues() {
    // Without level data or a profile the values held so far stay in use.
    if (gLevelData == nullptr || gPlayerProfile == nullptr) return;
    mBonusValues = BonusValues{UpgradeValue(kUpgradeBomb).intValue, UpgradeValue(kUpgradeLightning).intValue,
                               UpgradeValue(kUpgradeChainedBomb).listValue,
                               UpgradeValue(kUpgradeChainedLightning).listValue};
}

BRResultEnum TavrinBoard::LoadPicture(file::ImageContainer* layout, const std::wstring& name,
                                      const std::wstring& centre, render::TextureHandle*& texture,
                                      math::Vector3& offset) {
    base::ImageInfo image;
    const BRResultEnum result = gRender->GetTexture(name, layout, &texture, &image);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"board picture %s is missing from the layout\n") % name;
        return result;
    }
    const base::ImageInfo* point = layout->FindImageInfo(centre);
    // The texture already sits in the caller's slot at this point, so after a failure here it is
    // left for ReleasePictures to free.
    if (point == nullptr) {
        BR_LOG_ERROR(L"board picture centre %s is missing from the layout\n") % centre;
        return BR_FAIL;
    }
    // The offset lets a chip be placed by its centre: a picture at (100, 50) with its mark at
    // (120, 72) gets (-20, -22).
    offset = math::Vector3(static_cast<float>(image.mX - point->mX), static_cast<float>(image.mY - point->mY), 0.0f);
    return BR_OK;
}

BRResultEnum TavrinBoard::Init(file::ImageContainer* layout, std::uint32_t columns, std::uint32_t rows,
                               BoardEvents* field, const std::vector<std::int32_t>& colours) {
    mGameField = field;
    // C++ leaves the order in which arguments are evaluated open. Drawing this number in its own
    // statement fixes which random number goes where.
    const float sparkleIn = math::RandomRange(1.0f, 2.0f);
    SetIdleClock(mIdleTimer, sparkleIn, math::RandomRange(5.0f, 10.0f));
    mColours = colours;
    LoadBonusValues();
    // Every new chip draws its colour from the list.
    if (mColours.empty()) {
        BR_LOG_ERROR(L"the board has no chip colours\n");
        return BR_FAIL;
    }
    for (const std::int32_t colour : mColours) {
        // A colour later indexes the texture and offset arrays in CreateRandomChip, so a bad one
        // has to be turned away here.
        if (!IsChipColor(colour)) {
            BR_LOG_ERROR(L"the board cannot make chips of colour %d\n") % colour;
            return BR_FAIL;
        }
    }
    if (layout == nullptr || gRender == nullptr) {
        BR_LOG_ERROR(L"the board has no layout or renderer\n");
        return BR_FAIL;
    }

    for (std::uint32_t i = 1; i < 5; ++i) {
        BRResultEnum result = LoadPicture(layout, kChipPictures[i][0], kChipPictures[i][1], mChipTextures[i], mChipOffsets[i]);
        if (result != BR_OK) return result;
    }
    for (std::uint32_t i = 1; i < 5; ++i) {
        BRResultEnum result =
            LoadPicture(layout, kBonusPictures[i][0], kBonusPictures[i][1], mBonusTextures[i], mBonusOffsets[i]);
        if (result != BR_OK) return result;
    }

    const base::ImageInfo* topLeft = layout->FindImageInfo(kTopLeft);
    const base::ImageInfo* bottomRight = layout->FindImageInfo(kBottomRight);
    if (topLeft == nullptr || bottomRight == nullptr) {
        BR_LOG_ERROR(L"board corner %s is missing from the layout\n") % (topLeft == nullptr ? kTopLeft : kBottomRight);
        return BR_FAIL;
    }
    // Cells are the corners' distance apart, so the corners must span at least one cell.
    if (columns < 2 || rows < 2 || bottomRight->mX <= topLeft->mX || bottomRight->mY <= topLeft->mY) {
        BR_LOG_ERROR(L"board corners (%d, %d) and (%d, %d) span no %u by %u grid\n") % topLeft->mX % topLeft->mY %
            bottomRight->mX % bottomRight->mY % columns % rows;
        return BR_FAIL;
    }
    // The corner marks are the centres of the first and last cells, so there is one gap fewer than
    // there are columns: marks at x 100 and 450 with 8 columns give 350 / 7 = 50.
    mCellWidth = static_cast<float>(bottomRight->mX - topLeft->mX) / static_cast<float>(columns - 1);
    mCellHeight = static_cast<float>(bottomRight->mY - topLeft->mY) / static_cast<float>(rows - 1);
    const math::Vector3 origin(static_cast<float>(topLeft->mX), static_cast<float>(topLeft->mY), 0.0f);

    // The hit area reaches one cell beyond the grid on each side. From a first centre at 100 with
    // cells 50 wide, it starts at 100 - 75 = 25 and is 10 x 50 = 500 wide, while the 8 columns
    // cover 75 to 475.
    mHitLayer.SetPosition(origin - math::Vector3(mCellWidth, mCellHeight, 0.0f) * 1.5f);
    mHitLayer.SetRect(math::Vector4(0.0f, 0.0f, static_cast<float>(columns + 2) * mCellWidth,
                                    static_cast<float>(rows + 2) * mCellHeight));
    mHitLayer.mContentBoxValid = false;

    layer::Layer::AddChild(&mShapeManager);
    layer::Layer::AddChild(&mChipsLayer);

    BRResultEnum result = match3::Board::Init(columns, rows, origin, math::Vector3(mCellWidth, mCellHeight, 0.0f));
    if (result != BR_OK) return result;
    mBonusAreas.Init(this);
    result = mShapeManager.Init(this, layout);
    if (result != BR_OK) return result;

    mPathArrows = std::make_unique<PathArrows>();
    render::TextureHandle* arrow = nullptr;
    result = gRender->GetTexture(kArrow, layout, &arrow, nullptr);
    if (result != BR_OK) {
        BR_LOG_ERROR(L"board picture %s is missing from the layout\n") % kArrow;
        return result;
    }
    mPathArrows->SetTexture(arrow);
    // One point per cell is enough for a path that visits no cell twice.
    mPathArrows->SetCapacity(columns * rows);
    layer::Layer::AddChild(mPathArrows.get());

    // The number in the file name is two above its slot, so sets 2 to 7 fill slots 0 to 5.
    for (std::uint32_t i = 2; i <= 7; ++i) {
        const std::wstring name = L"data/scene/" + std::to_wstring(i) + L"_la.scn";
        // The loader logs what failed, with the set's name.
        result = LoadAnimData(name, mLineScenes[i - 2]);
        if (result != BR_OK) return result;
    }
    mShuffle.Init(this, columns * rows);
    return BR_OK;
}

std::wstring TavrinBoard::DescribeRows() const {
    std::wstring rows;
    for (std::uint32_t row = 0; row < mRows; ++row) {
        if (row > 0) rows += L'/';
        for (std::uint32_t column = 0; column < mColumns; ++column) {
            const auto* chip = static_cast<const TavrinChip*>(mCells[column][row].mChip);
            if (chip == nullptr) {
                rows += L'.';
            } else if (chip->mBonus || !IsChipColor(chip->mColour)) {
                rows += L'*';
            } else {
                // The letters rely on the chip colours being consecutive in the order red, blue,
                // green, yellow.
                rows += L"RBGY"[chip->mColour - kColorRed];
            }
        }
    }
    return rows;
}

BRResultEnum TavrinBoard::CreateChips() {
    for (std::uint32_t column = 0; column < mColumns; ++column) {
        for (std::uint32_t row = 0; row < mRows; ++row) {
            TavrinChip* chip = nullptr;
            const BRResultEnum result = CreateRandomChip(chip);
            // A failure leaves the cells before this one filled and the rest untouched.
            if (result != BR_OK) return result;
            match3::Cell& cell = mCells[column][row];
            chip->SetPosition(cell.mPosition);
            // The level's first chips appear later.
            chip->mAlpha = 0.0f;
            cell.mChip = chip;
        }
    }
    return BR_OK;
}

BRResultEnum TavrinBoard::CreateRandomChip(TavrinChip*& out) {
    if (mColours.empty()) return BR_FAIL;
    // Each list entry is about equally likely, so a colour listed twice comes up twice as often:
    // {1, 1, 2} gives colour 1 in two draws of three. The check above keeps the divisor from being
    // zero.
    const std::int32_t colour = mColours[math::Random() % static_cast<std::uint32_t>(mColours.size())];
    auto chip = std::make_unique<TavrinChip>();
    chip->SetUp(this, colour);
    chip->SetPicture(mChipTextures[colour], mChipOffsets[colour]);
    mChipsLayer.AddChild(chip.get());
    // The plain pointer stays good after the move below, since only ownership passes to mChips and
    // the chip itself does not move. Putting it into a cell is left to the caller.
    out = chip.get();
    mChips.push_back(std::move(chip));
    return BR_OK;
}

void TavrinBoard::MakeBonusChip(const math::Point& cell, std::uint32_t kind, bool startNow) {
    auto* chip = static_cast<TavrinChip*>(GetChip(cell));
    // An empty cell is passed over silently, and the range check keeps the kind inside the bonus
    // picture arrays.
    if (chip == nullptr || kind < kBonusBomb || kind > kBonusChainedLightning) return;
    chip->KeepForConversion();
    chip->PrepareConversion(kind, mBonusTextures[kind], mBonusOffsets[kind]);
    // Without startNow the chip is only prepared, and its collecting has to be started elsewhere.
    if (startNow) chip->StartCollect();
}

void TavrinBoard::PathCellAdded(std::int32_t column, std::int32_t row) {
    // The arrows exist only from late in Init until the destructor drops them; path changes
    // outside that span are ignored.
    if (mPathArrows != nullptr) mPathArrows->AddPoint(GetCell(math::Point(column, row)).mPosition);
}

void TavrinBoard::PathCellRemoved() {
    if (mPathArrows != nullptr) mPathArrows->RemovePoint();
}

void TavrinBoard::ApplyBonus(std::uint32_t kind, const math::Point& cell, bool preview, BonusLinks& links) {
    // The caller's links are overwritten, so one object can serve many calls. An unknown kind
    // leaves the list of strikes empty.
    links.mStrikes.clear();
    links.mKind = kind;
    switch (kind) {
        case kBonusBomb:
            // The upgrade value counts cells besides the bonus cell, hence the added one: a value
            // of 8 asks for an area of 9.
            mBonusAreas.BombArea(links.mStrikes.emplace_back(), cell, AreaSize(std::int64_t{mBonusValues.mBomb} + 1));
            break;
        case kBonusLightning:
            mBonusAreas.LightningArea(links.mStrikes.emplace_back(), cell, AreaSize(std::int64_t{mBonusValues.mLightning} + 1));
            break;
        case kBonusChainedBomb:
        case kBonusChainedLightning: {
            const bool bomb = kind == kBonusChainedBomb;
            // This is a copy, so the entry added for an empty list does not end up in the stored
            // upgrade values.
            std::vector<std::int32_t> sizes = bomb ? mBonusValues.mChainedBomb : mBonusValues.mChainedLightning;
            // No chained values count as one strike of the bonus cell alone.
            if (sizes.empty()) sizes.push_back(0);
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                // The first strike counts the bonus cell on top; later ones count their own centre.
                const math::Point centre = i == 0 ? cell : mBonusAreas.RandomStrikeCell();
                const std::uint32_t n = AreaSize(std::int64_t{sizes[i]} + (i == 0 ? 1 : 0));
                // The reference is used only within this pass, as the next emplace_back may move
                // the strikes in memory.
                BonusStrike& strike = links.mStrikes.emplace_back();
                if (bomb) {
                    mBonusAreas.BombArea(strike, centre, n);
                } else {
                    mBonusAreas.LightningArea(strike, centre, n);
                }
            }
            break;
        }
        default:
            break;
    }
    if (preview) StartBonusPreview(cell, links);
}
