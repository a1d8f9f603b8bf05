#pragma once
// The pieces of the chapter map that stand for one level and for a locked chapter. A level
// button shows its caption, stars and lock from nine images the map loads once and shares,
// glows and squashes under the mouse like the game's other buttons, slides into place when the
// player pages, and opens the level start dialog. The chapter lock is the veil with its text
// laid over a locked chapter; it fades in and out as the player pages.

#include "Core/Base/RefCountedPtr.h"
#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Core/Widget/Button.h"
#include "Core/Widget/GameControl.h"
#include "Core/Widget/GameControlHelper.h"

#include <cstdint>
#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer
namespace render {
class Font;
class TextureHandle;
}  // namespace render

class LevelSelectDialog;

// The shared images of the level buttons, each placed relative to the centre of "level/in".
struct LevelButtonImages {
    enum Index : std::uint32_t { kIn, kActive, kShadow, kLocked, kLock, kStarBack, kStar1, kStar2, kStar3, kCount };

    struct Entry {
        render::TextureHandle* texture = nullptr;
        // Element position minus the centre (z 0).
        math::Vector3 position;
    };

    LevelButtonImages() = default;
    // Deletes the textures.
    ~LevelButtonImages();
    LevelButtonImages(const LevelButtonImages&) = delete;
    LevelButtonImages& operator=(const LevelButtonImages&) = delete;

    // Loads the nine elements in table order; the first missing one is logged and returned.
    BRResultEnum Load(file::ImageContainer* layout);
    void Release();
    // The image's height in texture pixels; 0 without it.
    float Height(Index index) const;

    static const wchar_t* const kNames[kCount];

    // (floor(left + width / 2), floor(top + height / 2), 0) of "level/in" in layout units.
    math::Vector3 mCentre;
    Entry mEntries[kCount];
};

// One element's texture and layout position (left, top, 0) into the entry; 1 when it is missing.
BRResultEnum LoadButtonImage(file::ImageContainer* layout, const std::wstring& name, LevelButtonImages::Entry& entry);

class LevelButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator {
public:
    explicit LevelButton(LevelSelectDialog* dialog);
    ~LevelButton() override;

    // Builds the looks of the level (stars 0 to 3) around the images' centre, where it stands.
    BRResultEnum Init(const LevelButtonImages& images, const RefCountedPtr<render::Font>& font,
                      const std::wstring& caption, std::int32_t stars, std::int32_t level, bool locked);
    // 1 when a slide-in is already running. The button is transparent and takes no clicks
    // until it has arrived.
    BRResultEnum StartSlideIn(float delay, float duration, bool fromLeft);

    const widget::WidgetClassId& GetClassId() const override;
    static widget::WidgetClassId& StaticClassId();
    // "button_click", then the level start dialog for the level in place of the map. A locked
    // button never gets here: its one image hands the mouse to the trap listener.
    BRResultEnum Click() override;
    BRResultEnum OnStateChanged(std::uint32_t state) override;
    BRResultEnum OnUpdate(float seconds) override;

    layer::Layer* GetControlLayer() { return static_cast<gui::GameControl*>(this); }
    layer::TextLayer* GetCaption() const { return mCaption; }
    // The star images in front of the visuals: "star_back", then one per star.
    std::uint32_t GetStarImageCount() const { return mStarImageCount; }
    layer::ImageLayer* GetStarImage(std::uint32_t index) const { return mStarImages[index]; }
    layer::ImageLayer* GetLockImage() const { return mLockImage; }
    // The button belongs to the chapter being left: it goes once its slide has ended.
    void MarkOld() { mOld = true; }
    bool IsOld() const { return mOld; }

    LevelSelectDialog* mDialog;
    std::int32_t mLevel = 0;
    layer::ImageLayer* mNormalImage = nullptr;
    layer::ImageLayer* mActiveImage = nullptr;
    layer::Layer* mVisuals = nullptr;
    float mHover = 0.0f;
    float mPress = 0.0f;
    bool mLocked = false;
    bool mOld = false;
    math::Vector3 mBasePosition;
    bool mSliding = false;
    float mSlideProgress = 0.0f;
    float mSlideDelay = 0.0f;
    float mSlideDuration = 0.0f;
    bool mSlideFromLeft = false;

private:
    // An image layer on a shared texture (not owned) at its place, owned by the helper.
    BRResultEnum AddSharedImage(const LevelButtonImages& images, LevelButtonImages::Index index, gui::HitMode mode,
                                layer::Layer* parent, bool inFront, layer::ImageLayer** out);

    layer::TextLayer* mCaption = nullptr;
    layer::ImageLayer* mLockImage = nullptr;
    layer::ImageLayer* mStarImages[4] = {nullptr, nullptr, nullptr, nullptr};
    std::uint32_t mStarImageCount = 0;
};

// The veil over a locked chapter: "lock_back" and the lock text on "unlock_txt".
class ClusterLock : public layer::Layer, public gui::GameControlHelper {
public:
    explicit ClusterLock(float duration);
    ~ClusterLock() override;

    BRResultEnum Init(file::ImageContainer* layout, std::int32_t chapter);
    // Starts the fade when the chapter's lock state differs from the one set last.
    void SetLocked(std::int32_t chapter);
    // The state and text of the chapter, without a fade (the map's cross-fade reached it).
    void ShowFor(std::int32_t chapter);
    // One frame of the fade; the text's opacity is the map's cross-fade opacity times the value.
    void Update(float seconds, float chapterOpacity);
    // (x, y, width, height) of the background: its layer position and its texture size.
    math::Vector4 GetBackRect() const;

    layer::ImageLayer* mBackImage = nullptr;
    layer::TextLayer* mText = nullptr;
    std::wstring mLockText;
    float mDuration;
    float mValue = 1.0f;
    bool mLocked = false;
    bool mHiding = false;
    bool mShowing = false;

private:
    void SetLayersVisible(bool visible);
};
