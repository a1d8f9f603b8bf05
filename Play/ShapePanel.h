#pragma once
// The figure panel beside the board: per figure five progress pictures, and for the figures the
// level has unlocked an empty outline, the bonus the figure gives and four quarter pieces that
// light as the figure's shapes arrive. Each fourth arrival flashes the bonus picture; the lit
// pieces go dark when their sparkles have ended.

#include "Core/Base/Result.h"
#include "Core/Base/Vector.h"
#include "Core/Layer/Layer.h"
#include "Play/FigureTarget.h"
#include "Play/ScreenEffects.h"

#include <cstdint>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class ParticlesLayer;
}  // namespace layer

class Shape;

// What the panel needs of the level: the figures it has unlocked (1 to 4) and the holder of the
// pieces' sparkles.
class ShapePanelListener : public virtual ScreenEffects {
public:
    virtual bool IsFigureUnlocked(std::int32_t figure) const = 0;

protected:
    ~ShapePanelListener() = default;
};

struct FigureRecord {
    // "tetris_bonuses/figure_<f>/figure_<f>_<j>", hidden until lit.
    layer::ImageLayer* pieces[4] = {nullptr, nullptr, nullptr, nullptr};
    // "tetris_bonuses/<f>/<f>_<i>".
    layer::ImageLayer* progressPictures[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // Lit quarters, 0 to 3: the display.
    std::uint32_t quarters = 0;
    // Quarters committed by released chains, 0 to 3: what earns the bonus.
    std::uint32_t committed = 0;
    float progress = 0.0f;
    float shownProgress = 0.0f;
    // The pieces' mean centre: where the figure's shapes fly.
    math::Vector3 centre;
    float pieceWidth = 0.0f;
    float pieceHeight = 0.0f;
    layer::ImageLayer* bonusPicture = nullptr;
    layer::ImageLayer* emptyPicture = nullptr;
    // The "sq_01" sparkles still playing on each piece.
    std::vector<layer::ParticlesLayer*> effects[4];
};

class ShapePanel : public layer::Layer, public FigureTarget {
public:
    ShapePanel() = default;
    // Takes its sparkles out of the screen particles (their ends no longer call the panel) and
    // deletes its pictures.
    ~ShapePanel() override;

    // Every picture from the layout at its element; the first missing one fails with its result.
    BRResultEnum Init(ShapePanelListener* controller, file::ImageContainer* layout);
    // One more quarter of the figure for a released chain (counter counts the release's figures
    // of that kind); the bonus kind when it completes a set, else 0.
    std::int32_t AdvanceFigure(std::int32_t figure, std::uint32_t& counter) override;
    // Whether the n-th figure of that kind in a chain (from 1) would complete a set, counting
    // nothing.
    bool WouldEarn(std::int32_t figure, std::uint32_t n) const;
    // A shape has arrived: the next piece lights with a sparkle; the fourth flashes the bonus.
    void OnShapeArrived(std::int32_t figure) override;
    void OnPieceEffectDone(layer::ParticlesLayer* layer);
    void UpdateProgress(std::int32_t figure);
    // The fade of the progress pictures towards the lit share.
    void Update(float dt);
    // Where a shape of the figure flies and the scale it reaches there; false for a figure
    // outside 1 to 4.
    bool GetFlightTarget(std::int32_t figure, const Shape& shape, math::Vector3& target, float& scale) const override;

    // The level controller (not owned).
    ShapePanelListener* mController = nullptr;
    // Records 1 to 4 are used.
    FigureRecord mFigures[5];
    layer::ImageLayer* mFrameBottom = nullptr;
};

// The bonus kind figure 1 to 4 gives (chained lightning, lightning, chained bomb, bomb); 0 else.
std::int32_t FigureBonusKind(std::int32_t figure);
