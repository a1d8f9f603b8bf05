/*
 * Shows up to three quests, each with an icon, a counter and a mark, and keeps their progress.
 * Init builds the layers and SetQuests replaces only the goals. The reporting methods funnel into
 * Count, or for luck into AddLuck, which raise an entry's current value and pass its index to
 * UpdateQuest. That call clamps the value, makes the mark visible and rewrites the counter, but
 * animates nothing. Update then reads the mark's visibility and the pulse time each frame to run
 * the fades and the counter's growth.
 */
#include "Play/QuestPanel.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/Base/MathUtil.h"
#include "Core/Base/Random.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/GameButtons.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelData.h"
#include "Kit/QuestCells.h"

#include <string>

namespace {

// Opacity per second, so a whole fade takes half a second.
constexpr float kFadeRate = 2.0f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseScale = 1.2f;

float TextureWidth(const layer::ImageLayer* image) {
    return image->GetImage() != nullptr ? static_cast<float>(image->GetImage()->GetWidth()) : 0.0f;
}

float TextureHeight(const layer::ImageLayer* image) {
    return image->GetImage() != nullptr ? static_cast<float>(image->GetImage()->GetHeight()) : 0.0f;
}

}  // namespace

// All the entries are visited, not just the first mCount, because SetQuests can lower mCount while
// the layers of the dropped entries stay.
QuestPanel::~QuestPanel() {
    for (QuestEntry& entry : mEntries) {
        DestroyTypedLayer(entry.counter);
        DestroyTypedLayer(entry.doneMark);
        DestroyTypedLayer(entry.icon);
    }
    DestroyTypedLayer(mBack);
}

BRResultEnum QuestPanel::Init(file::ImageContainer* interfaceLayout, file::ImageContainer* iconLayout,
                              const std::vector<LevelQuest>& quests) {
    BRResultEnum result = gui::CreateImageLayer(gRender, L"quests/quests_back", interfaceLayout, mBack, true, nullptr);
    if (result != BR_OK) return result;
    AddChild(mBack);
    // The level data refuses more at load; the panel has three places.
    mCount = static_cast<std::uint32_t>(quests.size() < kMaxQuests ? quests.size() : kMaxQuests);
    for (std::uint32_t i = 0; i < mCount; ++i) {
        QuestEntry& entry = mEntries[i];
        const std::wstring prefix = L"quests/quest" + std::to_wstring(i + 1) + L"/";
        entry.kind = quests[i].kind;
        // A negative target becomes 0 before the unsigned conversion, which would otherwise make
        // it huge. A quest with target 0 counts as done from the start.
        entry.target = quests[i].target > 0 ? static_cast<std::uint32_t>(quests[i].target) : 0u;
        entry.current = 0;

        if ((result = gui::CreateImageLayer(gRender, QuestIconName(entry.kind), iconLayout, entry.icon, true,
                                            nullptr)) != BR_OK) {
            // Entry i has no usable icon, so only the entries before it stay in use.
            mCount = i;
            return result;
        }
        AddChild(entry.icon);
        if ((result = gui::CreateImageLayer(gRender, prefix + L"galka", interfaceLayout, entry.doneMark, true,
                                            nullptr)) != BR_OK) {
            // Entry i already has its icon and stays in use without a counter, which is why
            // UpdateQuest and Update test the layer pointers.
            mCount = i + 1;
            return result;
        }
        entry.doneMark->mVisible = false;
        entry.doneMark->mAlpha = 0.0f;
        AddChild(entry.doneMark);

        // The icon centred on the mark's element, then the mark's centre on the icon's
        // bottom-right corner.
        layer::ImageLayer* icon = entry.icon;
        layer::ImageLayer* mark = entry.doneMark;
        const float markWidth = TextureWidth(mark), markHeight = TextureHeight(mark);
        const float iconWidth = TextureWidth(icon), iconHeight = TextureHeight(icon);
        // The icon must be placed first, while the mark still has its layout position. With a mark
        // 20 wide at x 100 and an icon 60 wide, the icon goes to 80 and the mark then to 130, its
        // centre on the icon's right edge at 140.
        icon->SetX(math::Ceil(mark->mPosition.x + markWidth / 2.0f - iconWidth / 2.0f));
        icon->SetY(math::Ceil(mark->mPosition.y + markHeight / 2.0f - iconHeight / 2.0f));
        mark->SetX(math::Ceil(iconWidth + icon->mPosition.x - markWidth / 2.0f));
        mark->SetY(math::Ceil(iconHeight + icon->mPosition.y - markHeight / 2.0f));

        entry.counter = new layer::TextLayer(GetGameFont(L"data/font/24"), L"");
        CentreTextLayer(entry.counter);
        AddChild(entry.counter);

        const std::wstring box = prefix + L"90_90";
        const base::ImageInfo* info = interfaceLayout != nullptr ? interfaceLayout->FindImageInfo(box) : nullptr;
        if (info == nullptr) {
            BR_LOG_ERROR(L"the interface layout has no element %s: the quest counter has no place\n") % box;
            mCount = i + 1;
            return BR_FAIL;
        }
        entry.anchor = math::Vector3(static_cast<float>(info->mX) + static_cast<float>(info->mWidth) / 2.0f,
                                     static_cast<float>(info->mY) + static_cast<float>(info->mHeight) / 2.0f, 0.0f);
        // This needs the anchor set above. It also starts a pulse, which the next line cancels so
        // that a fresh counter does not grow.
        UpdateQuest(i);
        entry.pulse = 0.0f;
    }
    return BR_OK;
}

void QuestPanel::SetQuests(const std::vector<LevelQuest>& quests) {
    mCount = static_cast<std::uint32_t>(quests.size() < kMaxQuests ? quests.size() : kMaxQuests);
    for (std::uint32_t i = 0; i < mCount; ++i) {
        QuestEntry& entry = mEntries[i];
        entry.kind = quests[i].kind;
        entry.target = quests[i].target > 0 ? static_cast<std::uint32_t>(quests[i].target) : 0u;
        entry.current = 0;
    }
}

void QuestPanel::UpdateQuest(std::uint32_t index) {
    if (index >= mCount) return;
    QuestEntry& entry = mEntries[index];
    // A gain may overshoot: 8 of 10 plus 5 gives 13, which is cut back to 10 before the text is
    // written.
    if (entry.current >= entry.target) {
        entry.current = entry.target;
        if (entry.doneMark != nullptr) entry.doneMark->mVisible = true;
        PlayGuiSound(L"game_quest_done");
    }
    // Once Update has faded the counter out and hidden it, the count is still kept but neither
    // text nor pulse is touched.
    if (entry.counter == nullptr || !entry.counter->mVisible) return;
    entry.pulse = kPulseSeconds;
    entry.counter->SetText(std::to_wstring(entry.current) + L"/" + std::to_wstring(entry.target));
    entry.counter->SetPosition(entry.anchor);
    entry.counter->SnapToPixels();
}

// Relies on the quest kinds being numbered so that a family's members follow its general kind. A
// figure of value 3 therefore advances both the quests for any figure and those of kind any + 3,
// while value 0 advances only an exact match.
void QuestPanel::Count(QuestKind any, std::int32_t value, std::uint32_t amount) {
    // value 1 to 4 names one member of the family (a colour, a figure, a bonus kind).
    const std::int32_t specific = value >= 1 && value <= 4 ? any + value : -1;
    for (std::uint32_t i = 0; i < mCount; ++i) {
        if (mEntries[i].kind != any && mEntries[i].kind != specific) continue;
        mEntries[i].current += amount;
        UpdateQuest(i);
    }
}

void QuestPanel::CountChip(std::uint32_t color) {
    // Colour 0 is dropped here, since Count would still credit it to a quest for any chips.
    if (color != 0) Count(kQuestAnyChips, static_cast<std::int32_t>(color), 1);
}

void QuestPanel::CountBonus(std::uint32_t bonusKind) { Count(kQuestAnyBonus, static_cast<std::int32_t>(bonusKind), 1); }

void QuestPanel::CountFigure(std::uint32_t figure) { Count(kQuestAnyFigures, static_cast<std::int32_t>(figure), 1); }

void QuestPanel::AddScorePoints(std::uint32_t points) { Count(kQuestScores, 0, points); }

void QuestPanel::CountSlotSpin() { Count(kQuestSlot, 0, 1); }

// Collects the indices of the quests that may take luck, then draws one with equal weight per
// index.
void QuestPanel::AddLuck(std::uint32_t n) {
    std::uint32_t open[kMaxQuests];
    std::uint32_t openCount = 0;
    // A slot quest counts spins alone: luck added to it would count the spin that paid it again.
    for (std::uint32_t i = 0; i < mCount; ++i) {
        const QuestKind kind = mEntries[i].kind;
        if (mEntries[i].current < mEntries[i].target && kind != kQuestScores && kind != kQuestSlot) {
            open[openCount++] = i;
        }
    }
    if (openCount == 0) return;
    // The early return keeps the divisor above 0. With quests 0 and 2 open, a random 5 gives 5 % 2
    // = 1, which picks quest 2.
    const std::uint32_t chosen = open[math::Random() % openCount];
    mEntries[chosen].current += n;
    UpdateQuest(chosen);
}

bool QuestPanel::AllComplete() const {
    for (std::uint32_t i = 0; i < mCount; ++i) {
        if (mEntries[i].current < mEntries[i].target) return false;
    }
    return true;
}

// Needs the counter layer, so an entry left without one by a failed Init is skipped.
void QuestPanel::Update(float dt) {
    for (std::uint32_t i = 0; i < mCount; ++i) {
        QuestEntry& entry = mEntries[i];
        if (entry.counter == nullptr) continue;
        if (entry.doneMark != nullptr && entry.doneMark->mVisible) {
            math::Approach(entry.doneMark->mAlpha, kFadeRate * dt, 1.0f);
            // The counter is hidden only when its opacity has reached 0, and from then on
            // UpdateQuest leaves it alone.
            if (math::Approach(entry.counter->mAlpha, kFadeRate * dt, 0.0f)) entry.counter->mVisible = false;
        }
        // While pulse time is left the scale heads for 1.2, afterwards back to 1. It moves by 1 a
        // second, so the growth takes 0.2 s, holds for the other 0.3 s of the pulse and shrinks in
        // 0.2 s. A new change in between restarts the time without a jump in size.
        const float target = math::Approach(entry.pulse, dt, 0.0f) ? 1.0f : kPulseScale;
        float scale = entry.counter->mScale.x;
        math::Approach(scale, dt, target);
        entry.counter->SetScaleX(scale);
        entry.counter->SetScaleY(scale);
    }
}
