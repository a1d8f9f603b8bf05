/*
 * Builds quest pictures out of layout containers. All icons come from one shared container that is
 * opened on demand, while each cell opens a container of its own and hangs the icon and the
 * counter text on its cell picture. The summary cell lets the base constructor build all that and
 * then adds its mark to the finished picture.
 */
#include "Kit/QuestCells.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/Layer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"

namespace {

// Indexed by the QuestKind value, so the order must follow the enum: kind 3 gives "green_chip". A
// kind added there without a name here would leave a null pointer, which QuestIconName would
// append to a string.
const wchar_t* const kIconNames[kQuestKindCount] = {
    L"any_chips",  L"red_chip",   L"blue_chip", L"green_chip",  L"yellow_chip", L"any_figures",
    L"g_figure",   L"line_figure", L"z_figure", L"bomb_figure", L"any_bonus",   L"bomb",
    L"lightning",  L"chain_bomb", L"chain_light", L"scores",    L"slot",
};

}  // namespace

std::wstring QuestIconName(QuestKind kind) {
    if (kind < 0 || kind >= kQuestKindCount) return std::wstring();
    return std::wstring(L"quest_icon/") + kIconNames[kind];
}

QuestIcons::QuestIcons() = default;

QuestIcons::~QuestIcons() = default;

std::vector<base::SingletoneBase*> QuestIcons::GetDependencies() { return {&file::FileManager::Instance()}; }

bool QuestIcons::Load() {
    // A loaded layout is kept, so a changed mPath takes effect only after Unload.
    if (mLoaded) return true;
    mLayout.reset(file::FileManager::Instance().OpenImageContainer(mPath));
    if (mLayout == nullptr) {
        BR_LOG_ERROR(L"Failed to load image container '%s'\n") % mPath;
        return false;
    }
    mLoaded = true;
    return true;
}

void QuestIcons::Unload() {
    mLayout.reset();
    mLoaded = false;
}

LayoutItem QuestIcons::CreateIcon(QuestKind kind) {
    if (!mLoaded) Load();
    if (kind < 0 || kind >= kQuestKindCount) return LayoutItem();
    return CreateLayoutImage(mLayout.get(), QuestIconName(kind), nullptr);
}

QuestCell::QuestCell(layer::Layer* parent, const QuestKind& kind) : QuestCell(parent, L"start/cell", kind) {}

QuestCell::QuestCell(layer::Layer* parent, const std::wstring& element, const QuestKind& kind)
    : mLayout(file::FileManager::Instance().OpenImageContainer(L"data/gui/start_end")),
      mParent(parent),
      mElement(element) {
    Build(kind);
}

void QuestCell::Build(const QuestKind& kind) {
    mCell = CreateLayoutImage(mLayout.get(), mElement, mParent);
    mIcon = QuestIcons::Instance().CreateIcon(kind);
    // A kind out of range has no icon layer; the cell is then built without one.
    if (mIcon.layer != nullptr) mCell.layer->AddChild(mIcon.layer);
    mCounter = CreateLayoutText(mLayout.get(), mElement, L"", mCell.layer);
    auto* counter = static_cast<layer::TextLayer*>(mCounter.layer);
    counter->mFont = GetGameFont(L"data/font/32");
    // Half the width and three quarters of the height: a cell of 100 by 80 puts the counter at
    // (50, 60).
    counter->SetPosition(math::Vector3(static_cast<float>(mCell.info->mWidth) * 0.5f,
                                       static_cast<float>(mCell.info->mHeight) * 0.75f, 0.0f));
    CentreTextLayer(counter);
    mCell.layer->mAlpha = 0.0f;
}

// The items go in the members' reverse order: the counter and the icon before the cell they
// hang on, all before the layout.
QuestCell::~QuestCell() = default;

SummaryQuestCell::SummaryQuestCell(const QuestResult& result, layer::Layer* parent)
    : QuestCell(parent, L"end/cells", result.kind), mComplete(result.current >= result.target) {
    // An unfinished quest keeps mCompleteMark empty, so its layer must be tested before use.
    if (!mComplete) return;
    mCompleteMark = CreateLayoutImage(mLayout.get(), L"end/complete", mCell.layer);
    // The mark's right edge meets the cell's: a cell 100 wide and a mark 30 wide give x = 70.
    mCompleteMark.layer->SetX(static_cast<float>(mCell.info->mWidth - mCompleteMark.info->mWidth));
    mCompleteMark.layer->SetY(static_cast<float>(mCell.info->mHeight - mCompleteMark.info->mHeight));
}

SummaryQuestCell::~SummaryQuestCell() = default;
