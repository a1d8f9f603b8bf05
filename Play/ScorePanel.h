#pragma once
// The level's score on the play screen: a back picture with the points written on it in
// groups of three digits ("1 234 567"). A new panel starts every level at 0.

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"

#include <cstdint>
#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer

// The digits of value in groups of three from the right, one space between groups.
std::wstring GroupedScoreText(std::uint32_t value);

class ScorePanel : public layer::Layer {
public:
    ScorePanel() = default;
    ~ScorePanel() override;

    // "time_score/score_back" and the text centred on the box "time_score/score" (1 when the
    // box is missing).
    BRResultEnum Init(file::ImageContainer* layout);
    void UpdateText(std::uint32_t value);
    void AddScore(std::uint32_t n);

    // Where the text is centred, relative to the back picture.
    math::Vector3 mAnchor;
    layer::TextLayer* mText = nullptr;
    layer::ImageLayer* mBack = nullptr;
    std::uint32_t mScore = 0;
};
