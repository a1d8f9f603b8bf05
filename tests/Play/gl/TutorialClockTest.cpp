// A level's tutorial on the real game and the generated content, as a new player meets it: the
// level stays paused under the page, and play starts once the page is left with next.
// Screenshot: play_tutorial_clock.png in the build folder.
#include "Play/TimeLine.h"
#include "Shell/TutorialDialog.h"
#include "tests/Play/PlayDriver.h"

#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"

#include <gtest/gtest.h>

namespace {

class TutorialClock : public playtest::PlayDriver {
protected:
    void SetUp() override {
        PlayDriver::SetUp();
        mShowTutorials = true;
    }
    // The tutorial on the stack, or null.
    TutorialDialog* Tutorial() const {
        for (const auto& entry : mFrames.GetStack()) {
            if (auto* dialog = dynamic_cast<TutorialDialog*>(entry.mFrame); dialog != nullptr) return dialog;
        }
        return nullptr;
    }
    // A click through the frame manager at the centre of the layout element, where the dialog
    // stands now.
    void ClickElement(TutorialDialog* dialog, const std::wstring& element) {
        const base::ImageInfo* info = dialog->mLayout->FindImageInfo(element);
        ASSERT_NE(info, nullptr) << base::FromWide(element, base::ENCODING_UTF8);
        math::Vector2 point(static_cast<float>(info->mX + info->mWidth / 2),
                            static_cast<float>(info->mY + info->mHeight / 2));
        for (const layer::Layer* layer = dialog->GetLayer(); layer != nullptr; layer = layer->GetParent()) {
            point.x += layer->mPosition.x;
            point.y += layer->mPosition.y;
        }
        ASSERT_EQ(mFrames.OnMouseMove(point), BR_OK);
        Step();
        ASSERT_EQ(mFrames.OnMouseDown(point, 1), BR_OK);
        Step();
        ASSERT_EQ(mFrames.OnMouseUp(point, 1), BR_OK);
    }
    std::wstring Clock() const { return Field()->GetBar()->mCounterText->GetText(); }
};

TEST_F(TutorialClock, Level16sTutorialHoldsTheClockAtNinetySecondsUntilNext) {
    ASSERT_TRUE(Start(15, 5)) << base::FromWide(mStartLog, base::ENCODING_UTF8);
    GameField* field = Field();
    ASSERT_TRUE(field->View().IsTimeMode());
    ASSERT_TRUE(StepUntil([&] { return InState(GameFieldState::Playing); }, 60 * 6));
    TutorialDialog* tutorial = Tutorial();
    ASSERT_NE(tutorial, nullptr) << "level 16 opens its tutorial when play begins";
    EXPECT_EQ(tutorial->mLevel, 16);
    EXPECT_TRUE(field->View().IsTutorialOpen());

    // Ten seconds with the page open.
    Step(600);
    EXPECT_TRUE(field->View().IsPaused());
    EXPECT_TRUE(field->GetBoard()->mDisabled) << "no chains under the page";
    EXPECT_EQ(field->GetBar()->mTimeLeft, 90.0f);
    EXPECT_EQ(Clock(), L"90");
    Shot("play_tutorial_clock.png");

    ClickElement(tutorial, L"buttons/next/in");
    EXPECT_TRUE(gPlayerProfile->IsTutorialComplete(16)) << "recorded when its page is left";
    EXPECT_NE(Stored().find("<Tutorial level=\"16\" complete=\"1\"/>"), std::string::npos) << Stored();
    ASSERT_TRUE(StepUntil([&] { return Tutorial() == nullptr; }, 60 * 3)) << "the page hides";
    EXPECT_FALSE(field->View().IsTutorialOpen());
    EXPECT_FALSE(field->View().IsPaused());
    EXPECT_FALSE(field->GetBoard()->mDisabled);

    // The clock runs from there: two and a half seconds later it shows 87.
    Step(150);
    EXPECT_NEAR(field->GetBar()->mTimeLeft, 87.5f, 2.0f * playtest::kFrame);
    EXPECT_EQ(Clock(), L"87");
}

}  // namespace
