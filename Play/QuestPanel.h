#pragma once
// The level's quests on the play screen: per quest an icon, a "current/target" counter that
// grows briefly on each change, and a check mark that fades in (and the counter out) when the
// quest is done. The board, the figures and the slot machine report their events here.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Kit/QuestKind.h"

#include <cstdint>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer

struct LevelQuest;

struct QuestEntry {
    layer::ImageLayer* icon = nullptr;
    // Hidden at opacity 0 until the quest is done.
    layer::ImageLayer* doneMark = nullptr;
    layer::TextLayer* counter = nullptr;
    // The counter's centre.
    math::Vector3 anchor;
    // kQuestKindCount marks an unused entry.
    QuestKind kind = kQuestKindCount;
    std::uint32_t target = 0;
    // Held at the target once reached.
    std::uint32_t current = 0;
    // Seconds of the counter's growth left.
    float pulse = 0.0f;
};

class QuestPanel : public layer::Layer {
public:
    static constexpr std::uint32_t kMaxQuests = 3;

    QuestPanel() = default;
    ~QuestPanel() override;

    // The back picture, then per quest (at most three) its icon from the quest-icon layout, its
    // mark "quests/quest<n>/galka" and its counter centred on "quests/quest<n>/90_90" (1 when
    // that box is missing). The entries built before a failure stay.
    BRResultEnum Init(file::ImageContainer* interfaceLayout, file::ImageContainer* iconLayout,
                      const std::vector<LevelQuest>& quests);
    // The level's quests without their pictures: per quest (at most three) its kind and its
    // target as Init sets them, counted from 0. The layers of the entries stay as they are.
    void SetQuests(const std::vector<LevelQuest>& quests);
    // Clamps a reached quest (mark shown, "game_quest_done" played, on every later count too)
    // and writes its counter while the counter shows.
    void UpdateQuest(std::uint32_t index);

    void CountChip(std::uint32_t color);
    void CountBonus(std::uint32_t bonusKind);
    void CountFigure(std::uint32_t figure);
    void AddScorePoints(std::uint32_t points);
    void CountSlotSpin();
    // n more to one random quest that is neither done nor a scores or slot quest; none: nothing.
    void AddLuck(std::uint32_t n);
    // True when every quest in use is done (so also without quests).
    bool AllComplete() const;
    // Some quest is open and every open quest is a scores quest.
    bool OnlyScoreQuestsLeft() const;
    // The frame's fades and counter pulses.
    void Update(float dt);

    layer::ImageLayer* mBack = nullptr;
    QuestEntry mEntries[kMaxQuests];
    std::uint32_t mCount = 0;

private:
    // amount more for every entry in use of kind any, and of kind any + value for a value of
    // 1 to 4.
    void Count(QuestKind any, std::int32_t value, std::uint32_t amount);
};
