// The score panel's text and place, and the quest panel: what each event counts, the clamp at
// the target with its mark and sound, the counter's pulse, the luck reward, the geometry of
// icon and mark, and the quest cells of the dialogs.
#include "PanelFixture.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Random.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/LevelData.h"
#include "Play/ChipColor.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"

#include <memory>
#include <vector>

namespace paneltest {
namespace {

// Groups are counted from the right, so the first may have one to three digits and gets no space
// before it. The last row is the largest 32-bit value.
TEST(ScoreText, GroupsOfThreeDigits) {
    const struct {
        std::uint32_t value;
        const wchar_t* text;
    } rows[] = {{0, L"0"},           {7, L"7"},           {999, L"999"},           {1000, L"1 000"},
                {12345, L"12 345"}, {1000000, L"1 000 000"}, {1234567, L"1 234 567"}, {4294967295u, L"4 294 967 295"}};
    for (const auto& row : rows) EXPECT_EQ(GroupedScoreText(row.value), row.text) << row.value;
}

using ScorePanelTest = PanelTest;

// The text is a child of the back picture, so its anchor is relative to it. Halves are cut off:
// 161 / 2 gives 80, and 421 + 80 - 400 = 101.
TEST_F(ScorePanelTest, TheTextIsCentredOnTheScoreBoxAndFollowsTheScore) {
    ScorePanel panel;
    ASSERT_EQ(panel.Init(mInterface.get()), BR_OK);
    ASSERT_NE(panel.mBack, nullptr);
    EXPECT_EQ(panel.mBack->mPosition, math::Vector3(400, 20, 0));
    // (421 + 161 / 2 - 400, 31 + 41 / 2 - 20) in whole units.
    EXPECT_EQ(panel.mAnchor, math::Vector3(101, 31, 0));
    ASSERT_NE(panel.mText, nullptr);
    EXPECT_EQ(panel.mText->GetParent(), panel.mBack);
    EXPECT_EQ(panel.mText->GetText(), L"0");
    panel.AddScore(950);
    panel.AddScore(50);
    EXPECT_EQ(panel.mScore, 1000u);
    EXPECT_EQ(panel.mText->GetText(), L"1 000");

    // Each picture is left out in turn. A failed Init must not leave a text behind, and the log
    // must name the element.
    for (const char* missing : {"time_score/score_back", "time_score/score"}) {
        auto layout = InterfaceWithout(missing);
        CapturedLog log;
        ScorePanel broken;
        EXPECT_NE(broken.Init(layout.get()), BR_OK) << missing;
        EXPECT_GE(log.Count(base::ToWide(missing, base::ENCODING_UTF8)), 1u) << missing;
        EXPECT_EQ(broken.mText, nullptr) << missing;
    }
}

class QuestPanelTest : public PanelTest {
protected:
    std::unique_ptr<QuestPanel> Panel(const std::vector<LevelQuest>& quests) {
        auto panel = std::make_unique<QuestPanel>();
        EXPECT_EQ(panel->Init(mInterface.get(), mIcons.get(), quests), BR_OK);
        return panel;
    }
    // Only the first mCount entries belong to a quest, so the rest are left out of the comparison.
    std::vector<std::uint32_t> Currents(const QuestPanel& panel) {
        std::vector<std::uint32_t> currents;
        for (std::uint32_t i = 0; i < panel.mCount; ++i) currents.push_back(panel.mEntries[i].current);
        return currents;
    }
    std::size_t DoneSounds() const {
        std::size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const std::wstring& sound : Sounds()) count += sound == L"game_quest_done";
        return count;
    }
};

// One event can count for several quests: a red chip raises both the any-chip and the red-chip
// quest, and 60 points go to both scores quests. The targets lie above what a single event adds,
// so no row completes a quest.
TEST_F(QuestPanelTest, EachEventCountsForEveryQuestOfItsKinds) {
    using Event = std::function<void(QuestPanel&)>;
    const struct {
        const char* label;
        std::vector<LevelQuest> quests;
        Event event;
        std::vector<std::uint32_t> currents;
    } rows[] = {
        {"a red chip", {{kQuestAnyChips, 9}, {kQuestRedChip, 9}, {kQuestBlueChip, 9}},
         [](QuestPanel& p) { p.CountChip(kColorRed); }, {1, 1, 0}},
        {"a yellow chip", {{kQuestYellowChip, 9}, {kQuestAnyChips, 9}}, [](QuestPanel& p) { p.CountChip(kColorYellow); },
         {1, 1}},
        {"a bonus chip's colour 0", {{kQuestAnyChips, 9}}, [](QuestPanel& p) { p.CountChip(0); }, {0}},
        {"a chained bomb", {{kQuestAnyBonus, 9}, {kQuestChainBomb, 9}, {kQuestBomb, 9}},
         [](QuestPanel& p) { p.CountBonus(kBonusChainedBomb); }, {1, 1, 0}},
        {"a line figure", {{kQuestLineFigure, 9}, {kQuestAnyFigures, 9}, {kQuestGFigure, 9}},
         [](QuestPanel& p) { p.CountFigure(2); }, {1, 1, 0}},
        {"points", {{kQuestScores, 900}, {kQuestAnyChips, 9}, {kQuestScores, 90}},
         [](QuestPanel& p) { p.AddScorePoints(60); }, {60, 0, 60}},
        {"a spin", {{kQuestSlot, 2}, {kQuestAnyChips, 9}}, [](QuestPanel& p) { p.CountSlotSpin(); }, {1, 0}},
    };
    for (const auto& row : rows) {
        auto panel = Panel(row.quests);
        row.event(*panel);
        EXPECT_EQ(Currents(*panel), row.currents) << row.label;
        EXPECT_FALSE(panel->AllComplete()) << row.label;
    }
    // With no quests, counting and updating must still work on zero entries, and AllComplete is
    // true because nothing is left open.
    auto none = Panel({});
    EXPECT_EQ(none->mCount, 0u);
    EXPECT_TRUE(none->AllComplete()) << "no quest: all complete";
    none->CountChip(kColorRed);
    none->Update(0.1f);

    // The layout has three quest places, so the fourth quest is dropped without failing Init.
    auto four = Panel({{kQuestAnyChips, 1}, {kQuestAnyChips, 1}, {kQuestAnyChips, 1}, {kQuestAnyChips, 1}});
    EXPECT_EQ(four->mCount, 3u) << "three places";
}

// Twelve red chips are counted in all: nine, then two, then one. The red quest stops at its target
// of 10, while the any-chip quest beside it goes on to 12.
TEST_F(QuestPanelTest, AReachedQuestClampsShowsItsMarkOverHalfASecondAndSoundsAtEveryLaterCount) {
    auto panel = Panel({{kQuestRedChip, 10}, {kQuestAnyChips, 50}});
    QuestEntry& red = panel->mEntries[0];
    EXPECT_EQ(red.counter->GetText(), L"0/10");
    EXPECT_EQ(red.pulse, 0.0f) << "Init leaves no pulse";
    for (int i = 0; i < 9; ++i) panel->CountChip(kColorRed);
    EXPECT_EQ(red.counter->GetText(), L"9/10");
    EXPECT_FALSE(red.doneMark->mVisible);
    EXPECT_EQ(DoneSounds(), 0u);
    panel->CountChip(kColorRed);
    // The eleventh chip changes neither the count nor the text, but it plays the sound again,
    // because each count on a reached quest does.
    panel->CountChip(kColorRed);
    EXPECT_EQ(red.current, 10u);
    EXPECT_EQ(red.counter->GetText(), L"10/10") << "never above the target";
    EXPECT_TRUE(red.doneMark->mVisible);
    // The mark is switched on at once but starts transparent; Update fades it in while the counter
    // fades out, both over 0.5 s.
    EXPECT_EQ(red.doneMark->mAlpha, 0.0f);
    EXPECT_EQ(DoneSounds(), 2u) << "reached, then counted once more";
    EXPECT_FALSE(panel->AllComplete());

    panel->Update(0.25f);
    EXPECT_FLOAT_EQ(red.doneMark->mAlpha, 0.5f);
    EXPECT_FLOAT_EQ(red.counter->mAlpha, 0.5f);
    EXPECT_TRUE(red.counter->mVisible);
    panel->Update(0.25f);
    // A little more than the 0.5 s has now passed, which checks that the alphas stop at 1 and 0
    // and that the counter is then hidden.
    panel->Update(0.01f);
    EXPECT_EQ(red.doneMark->mAlpha, 1.0f);
    EXPECT_EQ(red.counter->mAlpha, 0.0f);
    EXPECT_FALSE(red.counter->mVisible) << "the counter fades out";
    panel->CountChip(kColorRed);
    EXPECT_EQ(DoneSounds(), 3u);
    EXPECT_EQ(red.counter->GetText(), L"10/10");
    EXPECT_EQ(panel->mEntries[1].current, 12u);
    EXPECT_FALSE(panel->mEntries[1].doneMark->mVisible);
}

// A change sets the pulse to 0.5 s. While it runs the scale grows by 1 a second up to 1.2, and
// afterwards it shrinks at the same rate to 1, so the whole takes 0.5 + 0.2 = 0.7 s.
TEST_F(QuestPanelTest, TheCounterGrowsTo1Point2AndBackToOneSevenTenthsOfASecondAfterAChange) {
    auto panel = Panel({{kQuestAnyChips, 30}});
    layer::TextLayer* counter = panel->mEntries[0].counter;
    panel->CountChip(kColorGreen);
    EXPECT_EQ(panel->mEntries[0].pulse, 0.5f);
    const struct {
        int frame;  // of 0.05 s
        float scale;
    } rows[] = {{1, 1.0f + 1.0f / 64}, {12, 1.1875f}, {13, 1.2f}, {32, 1.2f},
                {33, 1.2f - 1.0f / 64}, {44, 1.0125f}, {45, 1.0f}, {60, 1.0f}};
    int frame = 0;
    for (const auto& row : rows) {
        // Each update is 1/64 s and changes the scale by 1/64. Frame 12 gives 1 + 12/64 = 1.1875,
        // and frame 13 would give 1.203 and is held at 1.2. The pulse ends with frame 32; frame 44
        // is twelve steps down, 1.0125, and frame 45 is held at 1.
        while (frame < row.frame) {
            panel->Update(1.0f / 64);
            ++frame;
        }
        EXPECT_NEAR(counter->mScale.x, row.scale, 1e-5f) << "at " << frame / 64.0f << " s";
        EXPECT_EQ(counter->mScale.y, counter->mScale.x);
    }
}

// The blue quest is complete after one chip and the scores quest takes no luck, so the figures
// quest is the only one that can be drawn, whatever the seed.
TEST_F(QuestPanelTest, LuckGoesToAnOpenQuestThatCountsNeitherPointsNorSpins) {
    auto panel = Panel({{kQuestScores, 500}, {kQuestBlueChip, 1}, {kQuestAnyFigures, 8}});
    panel->CountChip(kColorBlue);
    // Four rewards of 2 fill the target of 8. The fifth finds no quest it may go to and changes
    // nothing.
    for (std::uint32_t seed : {0u, 1u, 2u, 3u, 77u}) {
        math::GetRandomSeed() = seed;
        panel->AddLuck(2);
    }
    EXPECT_EQ(Currents(*panel), (std::vector<std::uint32_t>{0, 1, 8})) << "four rewards reach the target";
    panel->AddLuck(5);
    EXPECT_EQ(Currents(*panel), (std::vector<std::uint32_t>{0, 1, 8})) << "only a scores quest left: nothing";

    // Two open quests that luck can reach: both can be drawn; a slot quest counts spins only.
    std::vector<int> chosen(2, 0);
    // A new panel for each seed, with one point of luck and targets of 100, so no quest fills up
    // and the two counts must add up to the 16 draws.
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        auto two = Panel({{kQuestRedChip, 100}, {kQuestSlot, 100}, {kQuestAnyFigures, 100}});
        math::GetRandomSeed() = seed;
        two->AddLuck(1);
        chosen[0] += static_cast<int>(two->mEntries[0].current);
        chosen[1] += static_cast<int>(two->mEntries[2].current);
        EXPECT_EQ(two->mEntries[1].current, 0u);
    }
    EXPECT_GT(chosen[0], 0);
    EXPECT_GT(chosen[1], 0);
    EXPECT_EQ(chosen[0] + chosen[1], 16);
    auto spins = Panel({{kQuestSlot, 2}, {kQuestScores, 500}});
    spins->AddLuck(3);
    EXPECT_EQ(Currents(*spins), (std::vector<std::uint32_t>{0, 0})) << "only a slot and a scores quest open: nothing";
}

// Both places are rounded up. The mark's first place only serves to centre the icon on it; the
// mark itself then moves to the icon's corner. In the first row the icon's y is 110 + 15 - 22.5 =
// 102.5, so 103, and the mark's is 103 + 45 - 15 = 133.
TEST_F(QuestPanelTest, TheIconSitsOnItsMarksPlaceAndTheMarksCentreOnTheIconsCorner) {
    auto panel = Panel({{kQuestZFigure, 3}, {kQuestSlot, 2}, {kQuestBomb, 4}});
    ASSERT_EQ(panel->mCount, 3u);
    std::vector<layer::Layer*> expected = {panel->mBack};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const QuestEntry& entry = panel->mEntries[i];
        SCOPED_TRACE(i);
        const float markY = 110.0f + 60.0f * i;
        // Icon 45 x 45 on the 30 x 30 mark: ceil(410 + 15 - 22.5) = 403.
        EXPECT_EQ(entry.icon->mPosition, math::Vector3(403, markY - 7, 0));
        // The mark's centre on the icon's bottom-right corner: ceil(45 + 403 - 15).
        EXPECT_EQ(entry.doneMark->mPosition, math::Vector3(433, markY - 7 + 30, 0));
        EXPECT_EQ(entry.counter->GetParent(), panel.get());
        // The order of the children is part of the check: the back first, then icon, mark and
        // counter for each quest, so a mark comes after the icon it overlaps.
        expected.insert(expected.end(), {entry.icon, entry.doneMark, entry.counter});
    }
    // The counter centred on its box (the third box is 91 x 41).
    EXPECT_EQ(panel->mEntries[0].anchor, math::Vector3(495, 132, 0));
    // Unlike the score text, the counter's anchor keeps its halves: 450 + 91 / 2 = 495.5 and 232 +
    // 41 / 2 = 252.5.
    EXPECT_EQ(panel->mEntries[2].anchor, math::Vector3(495.5f, 252.5f, 0));
    EXPECT_EQ(std::vector<layer::Layer*>(panel->GetChildren().begin(), panel->GetChildren().end()), expected);
}

// Two quests are given because two of the names belong to the second place, which Init needs only
// when a second quest exists.
TEST_F(QuestPanelTest, AMissingPictureOrCounterBoxFailsWithItsName) {
    for (const char* missing : {"quests/quests_back", "quests/quest2/galka", "quests/quest2/90_90"}) {
        SCOPED_TRACE(missing);
        auto layout = InterfaceWithout(missing);
        CapturedLog log;
        QuestPanel panel;
        EXPECT_NE(panel.Init(layout.get(), mIcons.get(), {{kQuestRedChip, 3}, {kQuestAnyChips, 4}}), BR_OK);
        EXPECT_GE(log.Count(base::ToWide(missing, base::ENCODING_UTF8)), 1u) << base::FromWide(log.mText, base::ENCODING_UTF8);
    }
    CapturedLog log;
    QuestPanel panel;
    // A null icon layout is a failure like a missing picture, and the log names the icon that was
    // wanted.
    EXPECT_NE(panel.Init(mInterface.get(), nullptr, {{kQuestRedChip, 3}}), BR_OK);
    EXPECT_GE(log.Count(L"quest_icon/red_chip"), 1u);
}

using QuestCellTest = PanelTest;

TEST_F(QuestCellTest, CellsShowTheKindsIconAndTheSummaryMarksOnlyADoneQuest) {
    layer::Layer parent;
    {
        // The cell's layer is a child of the given parent, and the icon and counter are children
        // of the cell, so they are placed relative to it and move with it.
        QuestCell cell(&parent, kQuestGreenChip);
        EXPECT_EQ(cell.mElement, L"start/cell");
        ASSERT_NE(cell.mCell.layer, nullptr);
        EXPECT_EQ(cell.mCell.layer->GetParent(), &parent);
        EXPECT_EQ(cell.mCell.layer->mPosition, math::Vector3(300, 200, 0));
        EXPECT_EQ(cell.mCell.layer->mAlpha, 0.0f) << "the dialog fades it in";
        ASSERT_NE(cell.mIcon.layer, nullptr);
        EXPECT_EQ(cell.mIcon.layer->GetParent(), cell.mCell.layer);
        EXPECT_EQ(cell.mIcon.info->mName, L"quest_icon/green_chip");
        EXPECT_EQ(cell.mIcon.layer->mPosition, math::Vector3(8, 6, 0)) << "its own element position, in the cell";
        auto* counter = dynamic_cast<layer::TextLayer*>(cell.mCounter.layer);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->GetParent(), cell.mCell.layer);
        // In the 120 x 100 cell this is half the width and three quarters of the height.
        EXPECT_EQ(counter->mPosition, math::Vector3(60, 75, 0));
        EXPECT_TRUE(counter->GetText().empty());
    }
    EXPECT_TRUE(parent.GetChildren().empty()) << "the cell takes its pictures with it";

    const struct {
        std::uint32_t current, target;
        bool complete;
    } rows[] = {{4, 5, false}, {5, 5, true}, {7, 5, true}};
    // A quest is complete when current reaches or passes the target, so 7 of 5 counts too.
    // QuestResult takes the target before the current value, the other way round from the rows.
    for (const auto& row : rows) {
        SummaryQuestCell cell(QuestResult{row.target, row.current, 1.0f, kQuestScores}, &parent);
        EXPECT_EQ(cell.mElement, L"end/cells");
        EXPECT_EQ(cell.mComplete, row.complete);
        EXPECT_EQ(cell.mIcon.info->mName, L"quest_icon/scores");
        if (!row.complete) {
            EXPECT_EQ(cell.mCompleteMark.layer, nullptr);
            continue;
        }
        ASSERT_NE(cell.mCompleteMark.layer, nullptr);
        EXPECT_EQ(cell.mCompleteMark.layer->GetParent(), cell.mCell.layer);
        // The mark's far edges meet the cell's: 140 - 36 = 104 and 110 - 30 = 80.
        EXPECT_EQ(cell.mCompleteMark.layer->mPosition, math::Vector3(140 - 36, 110 - 30, 0)) << "bottom-right corner";
    }
}

// The icon layout is loaded on first use. Moving its folder away makes that load fail, and a
// failure must not be remembered as loaded, or the icons would stay away after the folder is back.
TEST_F(QuestCellTest, IconsOutsideTheKindsAreEmptyAndAMissingIconLayoutIsLoggedAndTriedAgain) {
    std::filesystem::rename(mScratch.Root() / "data/gui/quest_icons", mScratch.Root() / "data/gui/away");
    {
        CapturedLog log;
        LayoutItem icon = QuestIcons::Instance().CreateIcon(kQuestSlot);
        EXPECT_EQ(log.Count(L"Failed to load image container 'data/gui/quest_icons'"), 1u);
        EXPECT_FALSE(QuestIcons::Instance().mLoaded);
        // The item is empty here, and releasing it must still work, as a caller need not know
        // whether the icon was found.
        LayoutItem::Release(icon);
    }
    std::filesystem::rename(mScratch.Root() / "data/gui/away", mScratch.Root() / "data/gui/quest_icons");
    // A kind past the last one gives an empty item, yet the call still loads the layout, as the
    // next check shows.
    EXPECT_EQ(QuestIcons::Instance().CreateIcon(kQuestKindCount).layer, nullptr);
    EXPECT_TRUE(QuestIcons::Instance().mLoaded) << "the next call tries again";
    LayoutItem icon = QuestIcons::Instance().CreateIcon(kQuestSlot);
    ASSERT_NE(icon.layer, nullptr);
    EXPECT_EQ(icon.info->mWidth, 45);
    // CreateIcon hands the layer to its caller, so the test releases it itself.
    LayoutItem::Release(icon);
}

}  // namespace
}  // namespace paneltest
