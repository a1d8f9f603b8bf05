// What a spin's symbols pay, and buying the fifth slot through its picture and its dialog.

#include "SlotFixture.h"

#include "Core/Layer/Layer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Kit/GameButtons.h"
#include "Play/GameField.h"
#include "tests/Support/QuestSetup.h"
#include "tests/Support/TestLevel.h"
#include "Play/QuestPanel.h"
#include "Play/ScorePanel.h"
#include "Play/SlotBuy.h"
#include "Play/SlotPayout.h"
#include "Play/SlotReels.h"
#include "Play/TimeLine.h"

using slottest::SlotTest;

namespace {

using Quest = gvtest::QuestRow;
using gvtest::SetQuests;

}  // namespace

// PaySlotResult gets a list of symbols and a set of targets, and the checks read those targets
// afterwards: the bar, the quests, the score panel and the profile's crystals. Later tests reach
// the same prizes through OnSlotResult of a level, or drive a SlotMachine built by Make with
// presses and ticks to buy its fifth reel. Prizes come from the fixture's level data and crystals
// live in the fixture's profile, so a test sets the crystals it needs before it pays or buys.
TEST_F(SlotTest, EachSymbolShownPaysItsRewardForTheNumberOfColumnsShowingIt) {
    const struct Row {
        const char* what;
        // One entry for each reel, so four or five. In these tests 0 pays moves or seconds, 1
        // luck, 2 score and 3 crystals, and the prize depends on how often the symbol occurs, not
        // on where it stands.
        std::vector<std::int32_t> symbols;
        bool timeMode;
        std::initializer_list<Quest> quests;
        // Totals after the payment, not the amounts paid: a bar of ten moves that wins one ends at
        // 11. On a time level the moves stay 0, as the seconds do on a level of moves.
        std::uint32_t moves, score, crystals;
        float seconds;
        // Counts of the quests after the payment, in order.
        std::vector<std::uint32_t> counts;
    } rows[] = {
        // The slot quest counts first, score goes to the points quest; luck goes to one open quest
        // that counts no points, drawn from the seed (the fixture's draw: the chips quest).
        {"four different", {0, 1, 2, 3}, false,
         {{kQuestSlot, 5, 0}, {kQuestAnyChips, 50, 10}, {kQuestScores, 5000, 0}}, 10 + 1, 10, 0, 0.0f, {1, 11, 10}},
        {"the third spin of four reels", {0, 0, 0, 0}, false, {}, 10 + 5, 0, 0, 0.0f, {}},
        {"five equal", {2, 2, 2, 2, 2}, false, {{kQuestScores, 5000, 0}}, 10, 250, 0, 0.0f, {250}},
        {"two of time on a time level", {0, 3, 0, 3}, true, {}, 0, 0, 1, 60.0f + 5.0f, {}},
        {"luck with only a scores quest open", {1, 1, 2, 3}, false,
         {{kQuestAnyChips, 5, 5}, {kQuestScores, 5000, 0}}, 10, 250 + 10, 0, 0.0f, {5, 260}},
        {"luck with every quest done", {1, 1, 1, 3}, false, {{kQuestAnyChips, 5, 5}}, 10, 0, 0, 0.0f, {5}},
        {"luck without quests", {1, 2, 2, 2}, false, {}, 10, 50, 0, 0.0f, {}},
    };
    for (const Row& row : rows) {
        // A bar of ten moves or sixty seconds that is not drawn.
        TimeLine bar;
        if (row.timeMode) bar.InitTime(nullptr, nullptr, 60.0f);
        else bar.InitMoves(nullptr, 10, nullptr);
        QuestPanel quests;
        SetQuests(quests, row.quests);
        ScorePanel score;
        // The profile is the fixture's and outlives each row, so without this the crystal won in
        // the time row would still be counted in the rows after it.
        gvtest::SetCrystals(mProfile, 0);
        // In the first row one score symbol pays 10, which goes to the score panel and also to the
        // points quest, while one luck symbol takes the chips quest from 10 to 11.
        PaySlotResult(row.symbols, {&bar, &quests, &score, row.timeMode, &mLevelData.mSlotRewards, &mProfile});
        EXPECT_EQ(bar.mMovesLeft, row.moves) << row.what;
        EXPECT_FLOAT_EQ(bar.mTimeLeft, row.seconds) << row.what;
        EXPECT_EQ(score.mScore, row.score) << row.what;
        EXPECT_EQ(mProfile.mCrystals, row.crystals) << row.what;
        // The index follows the order in which the row lists its quests. A row with no counts
        // checks no quest here.
        for (std::size_t i = 0; i < row.counts.size(); ++i) {
            EXPECT_EQ(quests.mEntries[i].current, row.counts[i]) << row.what << " quest " << i;
        }
    }
}

TEST_F(SlotTest, CrystalsAreSavedAtOnceAndASpinOfNoRewardStillCountsForTheSlotQuest) {
    gvtest::SetCrystals(mProfile, 3);
    // Two crystal symbols pay 1, so 3 becomes 4. The bar, quests and score are null, and the
    // single move and luck symbols then have nowhere to pay.
    PaySlotResult({3, 3, 0, 1}, {nullptr, nullptr, nullptr, false, &mLevelData.mSlotRewards, &mProfile});
    EXPECT_EQ(mProfile.mCrystals, 4u);
    // Nothing between the payment and this check asks for a save, so the stored text shows that
    // the payment wrote the profile itself.
    EXPECT_NE(StoredProfiles().find("crystals=\"4\""), std::string::npos) << StoredProfiles();

    // Nothing, or less than nothing (refused at load), pays nothing.
    SlotRewards zero = {{L"moves", {0, 0, 0, 0, 0}}, {L"score", {0, 0, 0, 0, 0}}, {L"luck", {-4, -4, -4, -4, -4}},
                        {L"crystall", {-3, -3, -3, -3, -3}}};
    QuestPanel quests;
    SetQuests(quests, {{kQuestSlot, 3, 0}, {kQuestRedChip, 9, 2}});
    ScorePanel score;
    // All four kinds of symbol appear among the five reels, each against a reward of zero or
    // below. The slot quest still goes from 0 to 1 because it counts the spin, not the prize.
    PaySlotResult({0, 2, 2, 1, 3}, {nullptr, &quests, &score, false, &zero, &mProfile});
    EXPECT_EQ(quests.mEntries[0].current, 1u);
    EXPECT_EQ(quests.mEntries[1].current, 2u);
    EXPECT_EQ(score.mScore, 0u);
    // Still the 4 from the first payment: the reward of -3 takes no crystals away.
    EXPECT_EQ(mProfile.mCrystals, 4u);
}

namespace {

// Kept at file scope because RecordSlotSound receives only the sound's name and needs somewhere to
// put it.
std::vector<std::wstring> gSlotSounds;
void RecordSlotSound(const std::wstring& name) { gSlotSounds.push_back(name); }

}  // namespace

TEST_F(SlotTest, ACrystalPrizeSoundsACoinAndANoughtPrizeStaysSilent) {
    // The list outlives a single test, so names recorded by an earlier run in the same process
    // must go first.
    gSlotSounds.clear();
    // The player is a global that other tests share, so it is put back at the end. The checks in
    // between are EXPECT ones, which carry on after a failure; an ASSERT would return early and
    // leave the recorder installed.
    const GuiSoundPlayer previous = gGuiSoundPlayer;
    gGuiSoundPlayer = &RecordSlotSound;
    PaySlotResult({3, 0, 1, 2}, {nullptr, nullptr, nullptr, false, &mLevelData.mSlotRewards, &mProfile});
    EXPECT_TRUE(gSlotSounds.empty()) << "one crystal symbol pays 0 crystals";
    PaySlotResult({3, 3, 1, 2}, {nullptr, nullptr, nullptr, false, &mLevelData.mSlotRewards, &mProfile});
    // The list is compared whole, so the two crystal symbols must sound exactly one coin, and the
    // other two symbols nothing.
    EXPECT_EQ(gSlotSounds, std::vector<std::wstring>{L"coin"});
    gGuiSoundPlayer = previous;
}

TEST_F(SlotTest, ACrystalPrizeNearTheLargestCountStopsThereInsteadOfWrapping) {
    // This is 2 below the largest 32-bit count. Four crystal symbols pay 5, and a plain unsigned
    // sum would wrap round to 2.
    gvtest::SetCrystals(mProfile, 4294967293u);
    PaySlotResult({3, 3, 3, 3}, {nullptr, nullptr, nullptr, false, &mLevelData.mSlotRewards, &mProfile});
    EXPECT_EQ(mProfile.mCrystals, 4294967295u);
    EXPECT_NE(StoredProfiles().find("crystals=\"4294967295\""), std::string::npos) << StoredProfiles();
}

// A quest is open while its count is below its goal: 99 of 100 is open, 100 of 100 is done. Done
// quests of other kinds do not matter, but with no open quest at all the answer is false.
TEST(OnlyScoreQuestsLeft, TrueOnlyWhenSomeQuestIsOpenAndEveryOpenOneCountsPoints) {
    const struct {
        std::initializer_list<Quest> quests;
        bool expected;
    } rows[] = {
        {{}, false},
        {{{kQuestScores, 100, 100}}, false},
        {{{kQuestScores, 100, 99}}, true},
        {{{kQuestScores, 100, 0}, {kQuestRedChip, 5, 5}}, true},
        {{{kQuestScores, 100, 0}, {kQuestRedChip, 5, 4}}, false},
        {{{kQuestSlot, 2, 0}}, false},
    };
    int i = 0;
    for (const auto& row : rows) {
        QuestPanel panel;
        SetQuests(panel, row.quests);
        EXPECT_EQ(panel.OnlyScoreQuestsLeft(), row.expected) << "row " << i++;
    }
}

namespace {

// The cast is unchecked, so the item passed in must hold a text layer.
std::wstring TextOf(const LayoutItem& item) { return static_cast<layer::TextLayer*>(item.layer)->GetText(); }

}  // namespace

TEST_F(SlotTest, FiveCrystalsBuyTheSlotOnceAndFourOnlyShowThatTheyAreTooFew) {
    gvtest::SetCrystals(mProfile, 4);
    SlotMachine& machine = Make(3);
    SlotBuyButton& button = *machine.mBuyButton;
    BuyBonusDialog& dialog = *button.mDialog;
    EXPECT_FALSE(button.PurpleBack()->mVisible);
    EXPECT_TRUE(button.mHitLayer->mHitTestable);
    // A press and release on the picture open the dialog on top.
    button.mBuyer->OnMouseDown({}, 0);
    button.mBuyer->OnMouseUp({}, 0);
    // The press only asks for the dialog; the frame manager puts it up on its next tick. From then
    // on the dialog's GetFrameManager tells whether it is shown, being null while it is not.
    Tick(kFrame);
    EXPECT_EQ(dialog.GetFrameManager(), &mFrames);
    EXPECT_EQ(TextOf(dialog.mHint), L"no gems");
    EXPECT_EQ(TextOf(dialog.mHeading), L"Buy this slot");
    EXPECT_EQ(TextOf(dialog.mPriceText), L"5");
    // With 4 crystals against a price of 5 the click changes nothing: no crystals are taken, the
    // slot stays unbought and the dialog stays open.
    dialog.OnButtonClick(dialog.mBuyButton);
    EXPECT_EQ(mProfile.mCrystals, 4u);
    EXPECT_FALSE(button.mBought);
    EXPECT_EQ(dialog.GetFrameManager(), &mFrames);
    // Crystals won meanwhile show at the next opening.
    dialog.HideNow();
    gvtest::SetCrystals(mProfile, 5);
    button.mBuyer->OnMouseDown({}, 0);
    button.mBuyer->OnMouseUp({}, 0);
    Tick(kFrame);
    EXPECT_EQ(TextOf(dialog.mHint), L"with gems");
    dialog.OnButtonClick(dialog.mBuyButton);
    EXPECT_EQ(mProfile.mCrystals, 0u);
    EXPECT_TRUE(button.mBought);
    EXPECT_EQ(dialog.GetFrameManager(), nullptr);
    EXPECT_TRUE(button.PurpleBack()->mVisible);
    EXPECT_FALSE(button.mHitLayer->mVisible);
    EXPECT_FALSE(button.mHitLayer->mHitTestable);
    EXPECT_EQ(machine.mAnimators.size(), 5u);
    // One save holds both.
    const std::string stored = StoredProfiles();
    EXPECT_NE(stored.find("crystals=\"0\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("<SlotMachine num=\"3\"/>"), std::string::npos) << stored;
    // A second purchase does nothing.
    gvtest::SetCrystals(mProfile, 9);
    // Called directly, past the dialog, with 9 crystals that would cover the price, so only the
    // fact that the slot is already bought can stop it.
    button.Buy();
    EXPECT_EQ(mProfile.mCrystals, 9u);
    EXPECT_EQ(machine.mAnimators.size(), 5u);
    // A replay of the level starts bought, another level does not.
    EXPECT_EQ(Make(3).mAnimators.size(), 5u);
    // The purchase is stored under the level's number, so level 4 keeps four reels although the
    // profile holds 9 crystals.
    EXPECT_EQ(Make(4).mAnimators.size(), 4u);
}

TEST_F(SlotTest, ThePictureDoesNotOpenTheDialogWhileTheReelsTurn) {
    gvtest::SetCrystals(mProfile, 5);
    SlotMachine& machine = Make(3);
    Buyer& buyer = *machine.mBuyButton->mBuyer;
    FillBars();
    buyer.OnMouseDown({}, 0);
    buyer.OnMouseUp({}, 0);
    Tick(kFrame);
    EXPECT_EQ(machine.mBuyButton->mDialog->GetFrameManager(), nullptr);
    Run(6.0f);
    // An ASSERT, because the clicks below prove nothing if the reels are still turning.
    ASSERT_TRUE(machine.IsIdle());
    // A release without its press does nothing either.
    buyer.OnMouseUp({}, 0);
    EXPECT_EQ(machine.mBuyButton->mDialog->GetFrameManager(), nullptr);
    buyer.OnMouseDown({}, 0);
    buyer.OnMouseUp({}, 0);
    Tick(kFrame);
    EXPECT_EQ(machine.mBuyButton->mDialog->GetFrameManager(), &mFrames);
}

TEST_F(SlotTest, AClickElsewhereClosesTheDialogAndALevelLeftWithItOpenTakesItAlong) {
    gvtest::SetCrystals(mProfile, 5);
    SlotMachine& machine = Make(3);
    // The picture reached through the frame manager.
    mFrame->GetLayer()->AddChild(mRoot);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(320, 650), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(320, 650), 0), BR_OK);
    Tick(kFrame);
    // A plain pointer to a dialog that the button owns. It stays valid while the dialog is closed
    // and reopened, but not once the machine is gone.
    BuyBonusDialog* dialog = machine.mBuyButton->mDialog.get();
    ASSERT_EQ(dialog->GetFrameManager(), &mFrames);
    // A click on the board below activates its frame: the dialog goes, kept for the next time.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(700, 200), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(700, 200), 0), BR_OK);
    Tick(kFrame);
    EXPECT_EQ(dialog->GetFrameManager(), nullptr);
    // Open again, then the level goes (a restart): the frame manager no longer holds it.
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(320, 650), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(320, 650), 0), BR_OK);
    Tick(kFrame);
    ASSERT_EQ(dialog->GetFrameManager(), &mFrames);
    // The machine goes while its dialog is still shown. Neither the machine reference nor the
    // dialog pointer may be used after this, so the rest only ticks and clicks through the frame
    // manager.
    mMachine.reset();
    mFrame->GetLayer()->RemoveChild(mRoot);
    Tick(kFrame);
    ASSERT_EQ(mFrames.OnMouseDown(math::Vector2(320, 420), 0), BR_OK);
    ASSERT_EQ(mFrames.OnMouseUp(math::Vector2(320, 420), 0), BR_OK);
    Tick(kFrame);
}

TEST_F(SlotTest, TheLevelControllerPaysIntoItsOwnBarPanelsAndTheProfile) {
    gvtest::TestLevel field;
    // A bar of four moves that is not drawn.
    auto bar = std::make_unique<TimeLine>();
    bar->InitMoves(nullptr, 4, nullptr);
    field.WithBar(std::move(bar));
    field.WithScorePanel();
    field.WithQuestPanel(std::make_unique<QuestPanel>());
    SetQuests(*field.GetQuestPanel(), {{kQuestSlot, 2, 0}});
    gvtest::SetCrystals(mProfile, 0);
    // One move takes the bar from 4 to 5, two score symbols pay 25, and a single crystal symbol
    // pays 0.
    field.OnSlotResult({2, 0, 2, 3});
    EXPECT_EQ(field.View().MovesLeft(), 5u);
    EXPECT_EQ(field.View().Score(), 25u);
    EXPECT_EQ(field.GetQuestPanel()->mEntries[0].current, 1u);
    EXPECT_EQ(mProfile.mCrystals, 0u);
    field.OnSlotResult({3, 3, 3, 3});
    EXPECT_EQ(mProfile.mCrystals, 5u);
}

TEST_F(SlotTest, TheLuckUpgradeGrowsBothLuckPrizesByItsShareRoundedDown) {
    // Without a share, one, three and five luck symbols pay 1, 4 and 10 to a counting quest. When
    // only the scores quest is open, one, two and five pay 100, 250 and 2500 points.
    const struct Row {
        std::vector<std::int32_t> symbols;
        float share;
        bool onlyScoresOpen;
        std::uint32_t paid;
    } rows[] = {
        // Level 0 of the sheet changes nothing.
        {{1, 1, 1, 2}, 0.0f, false, 4},
        {{1, 1, 1, 2}, 0.1f, false, 4},   // 4.4
        {{1, 1, 1, 2}, 0.3f, false, 5},   // 5.2
        {{1, 1, 1, 1, 1}, 0.1f, false, 11},
        {{1, 1, 1, 1, 1}, 0.5f, false, 15},
        {{1, 2, 2, 2}, 0.5f, false, 1},   // 1.5
        {{1, 1, 2, 2}, 0.2f, true, 300},  // "luck_score" 250, to the scores quest
        {{1, 1, 1, 1, 1}, 0.3f, true, 3250},
        {{1, 2, 2, 2}, 0.0f, true, 100},
    };
    for (const Row& row : rows) {
        QuestPanel quests;
        if (row.onlyScoresOpen) {
            // The goal lies far above the largest prize of 3250, so the quest stays open and its
            // count shows the whole payment.
            SetQuests(quests, {{kQuestScores, 100000, 0}});
        } else {
            SetQuests(quests, {{kQuestAnyChips, 100, 0}});
        }
        ScorePanel score;
        SlotPayTargets targets{nullptr, &quests, nullptr, false, &mLevelData.mSlotRewards, nullptr};
        targets.luckBonus = row.share;
        // The other symbols turn crystal, paid to no profile here: the quest counts luck alone.
        std::vector<std::int32_t> luckOnly;
        // Score symbols would add their own points to the scores quest. {1, 1, 2, 2} becomes {1,
        // 1, 3, 3}, which keeps the number of reels and leaves 250 * 1.2 = 300 from luck alone.
        for (std::int32_t symbol : row.symbols) luckOnly.push_back(symbol == 1 ? 1 : 3);
        PaySlotResult(luckOnly, targets);
        EXPECT_EQ(quests.mEntries[0].current, row.paid) << "share " << row.share << ", " << row.symbols.size() << " reels";
    }
}

TEST_F(SlotTest, TheLevelControllerReadsTheLuckShareAtThePlayersLevel) {
    UpgradeEntry& luck = mLevelData.mUpgrades.GetEntry(kUpgradeLuck);
    // The index is the upgrade's level, so level 0 adds nothing and level 5 adds half.
    luck.floatValue = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    gvtest::TestLevel field;
    field.WithQuestPanel(std::make_unique<QuestPanel>());
    SetQuests(*field.GetQuestPanel(), {{kQuestAnyChips, 100, 0}});
    for (const auto& [level, paid] : {std::pair{0, 10u}, std::pair{5, 15u}}) {
        ASSERT_EQ(gvtest::LoadStoredProfile({.upgrades = {{kUpgradeLuck, level}}}, mProfile), BR_OK);
        // Sets the count back to 0, since both levels pay into the same field.
        SetQuests(*field.GetQuestPanel(), {{kQuestAnyChips, 100, 0}});
        field.OnSlotResult({1, 1, 1, 3});  // three of luck: 4
        field.OnSlotResult({1, 1, 1, 1});  // four of luck: 6
        // Each spin is rounded by itself and the two add up: 4 + 6 = 10 at level 0, and 6 + 9 = 15
        // at level 5.
        EXPECT_EQ(field.GetQuestPanel()->mEntries[0].current, paid) << "luck level " << level;
    }
}
