/*
 * Tracks four figures, each filled by four arriving shapes, and shows the pieces, a progress
 * picture and a bonus picture for them. Two counts run side by side in a record: committed
 * advances in AdvanceFigure and decides the bonus, while quarters advances in OnShapeArrived and
 * decides what is seen. An arrival starts a sparkle whose end comes back through
 * OnPieceEffectDone. Both events call UpdateProgress, which derives the lit pieces from quarters
 * and the running sparkles, and Update eases the progress picture towards that value.
 */
#include "Play/ShapePanel.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/MathUtil.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/EffectHolders.h"
#include "Play/ChipColor.h"
#include "Play/Figures.h"
#include "Play/Shape.h"

#include <algorithm>
#include <string>

namespace {

// Opacity per second, so one quarter of progress takes 0.125 s to show.
constexpr float kProgressFadeRate = 2.0f;
constexpr float kSparkleSeconds = 0.5f;

// Indexed by figure number, so entry 0 is only a filler.
const wchar_t* const kBonusPictures[5] = {
    L"", L"tetris_bonuses/figure_1/chain_light", L"tetris_bonuses/figure_2/lightning",
    L"tetris_bonuses/figure_3/chain_bomb", L"tetris_bonuses/figure_4/bomb",
};

math::Vector3 HalfSize(const layer::ImageLayer* image) {
    const render::TextureHandle* texture = image->GetImage();
    if (texture == nullptr) return math::Vector3();
    return math::Vector3(static_cast<float>(texture->GetWidth()) / 2.0f,
                         static_cast<float>(texture->GetHeight()) / 2.0f, 0.0f);
}

std::wstring Number(std::int32_t n) { return std::to_wstring(n); }

}  // namespace

// A figure number outside 1 to 4 earns no bonus, so the table is not read out of bounds.
std::int32_t FigureBonusKind(std::int32_t figure) {
    constexpr std::int32_t kBonuses[5] = {kBonusNone, kBonusChainedLightning, kBonusLightning, kBonusChainedBomb,
                                          kBonusBomb};
    return figure >= 1 && figure <= 4 ? kBonuses[figure] : kBonusNone;
}

ShapePanel::~ShapePanel() {
    // The sparkles live in the screen's effect holder, not among this panel's children, and their
    // finish delegates point at this panel. They have to be removed before it goes.
    ParticlesController* particles = mController != nullptr ? mController->GetScreenParticles() : nullptr;
    for (FigureRecord& record : mFigures) {
        for (std::vector<layer::ParticlesLayer*>& effects : record.effects) {
            if (particles != nullptr) {
                for (layer::ParticlesLayer* effect : effects) particles->Remove(effect);
            }
            effects.clear();
        }
        // A set-up that failed before adding it leaves the bonus picture outside the panel.
        if (record.bonusPicture != nullptr && record.bonusPicture->GetParent() == nullptr) delete record.bonusPicture;
        record.bonusPicture = nullptr;
    }
    // The bonus pictures that were added, and the other pictures, are children and are deleted
    // here.
    DeleteChildren(true);
}

BRResultEnum ShapePanel::Init(ShapePanelListener* controller, file::ImageContainer* layout) {
    mController = controller;
    const auto create = [&](const std::wstring& name, layer::ImageLayer*& out) {
        return gui::CreateImageLayer(gRender, name, layout, out, true, nullptr);
    };
    BRResultEnum result = BR_OK;
    for (std::int32_t f = 1; f <= kFigureCount; ++f) {
        FigureRecord& record = mFigures[f];
        for (std::int32_t i = 1; i <= 5; ++i) {
            layer::ImageLayer*& picture = record.progressPictures[i - 1];
            const std::wstring name = L"tetris_bonuses/" + Number(f) + L"/" + Number(f) + L"_" + Number(i);
            if ((result = create(name, picture)) != BR_OK) return result;
            AddChild(picture);
            if (i >= 2) picture->mVisible = false;
        }
        // The fifth picture is visible but fully transparent, because Update changes only its
        // opacity.
        record.progressPictures[4]->mVisible = true;
        record.progressPictures[4]->mAlpha = 0.0f;
    }
    const bool unlocked[5] = {false, controller != nullptr && controller->IsFigureUnlocked(1),
                              controller != nullptr && controller->IsFigureUnlocked(2),
                              controller != nullptr && controller->IsFigureUnlocked(3),
                              controller != nullptr && controller->IsFigureUnlocked(4)};
    // Every bonus picture is created before the first one is added to the panel. A failure in
    // between leaves some without a parent, the case the destructor handles.
    for (std::int32_t f = 1; f <= kFigureCount; ++f) {
        if (unlocked[f] && (result = create(kBonusPictures[f], mFigures[f].bonusPicture)) != BR_OK) return result;
    }
    for (std::int32_t f = 1; f <= kFigureCount; ++f) {
        if (!unlocked[f]) continue;
        FigureRecord& record = mFigures[f];
        const std::wstring folder = L"tetris_bonuses/figure_" + Number(f) + L"/";
        if ((result = create(folder + L"teris_empty", record.emptyPicture)) != BR_OK) return result;
        AddChild(record.emptyPicture);
        AddChild(record.bonusPicture);
        math::Vector3 centre;
        for (std::int32_t j = 1; j <= 4; ++j) {
            layer::ImageLayer*& piece = record.pieces[j - 1];
            if ((result = create(folder + L"figure_" + Number(f) + L"_" + Number(j), piece)) != BR_OK) return result;
            AddChild(piece);
            piece->mVisible = false;
            // Sums the centres of the four pieces; their mean becomes the point that shapes fly
            // to.
            centre = centre + piece->mPosition + HalfSize(piece);
        }
        centre /= 4.0f;
        record.centre = centre;
        record.pieceWidth = HalfSize(record.pieces[0]).x * 2.0f;
        record.pieceHeight = HalfSize(record.pieces[0]).y * 2.0f;
    }
    if ((result = create(L"frame/frame_bottom", mFrameBottom)) != BR_OK) return result;
    AddChild(mFrameBottom);
    return BR_OK;
}

// Counts the figure in the caller's counter and in the record. The first three calls return no
// bonus; the fourth returns the figure's bonus kind and starts the set again at 0.
std::int32_t ShapePanel::AdvanceFigure(std::int32_t figure, std::uint32_t& counter) {
    if (figure < 1 || figure > 4) return kBonusNone;
    counter += 1;
    FigureRecord& record = mFigures[figure];
    record.committed += 1;
    if (record.committed < 4) return kBonusNone;
    record.committed = 0;
    return FigureBonusKind(figure);
}

bool ShapePanel::WouldEarn(std::int32_t figure, std::uint32_t n) const {
    if (figure < 1 || figure > 4 || n == 0) return false;
    // Asks whether the n-th further figure itself closes a set. With 3 committed, n = 1 gives 4 %
    // 4 = 0 and is true; with 2 committed, n = 3 gives 5 % 4 = 1 and is false, although a set was
    // closed on the way. Zero is refused above, as it would be true for an empty set.
    return (mFigures[figure].committed + n) % 4 == 0;
}

void ShapePanel::OnShapeArrived(std::int32_t figure) {
    if (figure < 1 || figure > 4) return;
    FigureRecord& record = mFigures[figure];
    // quarters stays within 0 to 3 between calls, since the fourth arrival resets it below.
    layer::ImageLayer* piece = record.pieces[record.quarters];
    // A locked figure has no pieces and no shapes.
    if (piece == nullptr) return;
    const math::Vector3 centre = piece->mPosition + HalfSize(piece);
    ParticlesController* particles = mController != nullptr ? mController->GetScreenParticles() : nullptr;
    layer::ParticlesLayer* sparkle = nullptr;
    RefCountedPtr<ParticleFinishDelegate> onDone(
        new base::MemberDelegate1<ShapePanel, layer::ParticlesLayer*, void>(this, &ShapePanel::OnPieceEffectDone));
    // When no sparkle can be made the piece is still shown and counted.
    if (ParticlesController::SpawnTimed(particles, 0.0f, 0.0f, "sq_01", kSparkleSeconds, true, onDone, &sparkle) ==
        BR_OK) {
        sparkle->SetPosition(centre);
        if (sparkle->GetEmitter() != nullptr) sparkle->GetEmitter()->SetRandomMode(1);
        // Stored before quarters advances, so the sparkle belongs to the piece that has just
        // landed.
        record.effects[record.quarters].push_back(sparkle);
    }
    piece->mVisible = true;
    record.quarters += 1;
    if (record.quarters == 4) {
        // The pieces do not vanish with this reset: the fourth one's sparkle, while it runs, keeps
        // all four lit in UpdateProgress.
        record.quarters = 0;
        if (record.bonusPicture != nullptr) {
            const math::Vector3 at = record.bonusPicture->mPosition + HalfSize(record.bonusPicture);
            ParticlesController::Spawn(particles, at.x, at.y, "la_target_3", nullptr);
        }
    }
    UpdateProgress(figure);
}

// Only forgets the pointer and does not delete the layer. A layer found in no list changes
// nothing.
void ShapePanel::OnPieceEffectDone(layer::ParticlesLayer* layer) {
    for (std::int32_t f = 1; f <= kFigureCount; ++f) {
        for (std::vector<layer::ParticlesLayer*>& effects : mFigures[f].effects) {
            const auto found = std::find(effects.begin(), effects.end(), layer);
            if (found == effects.end()) continue;
            effects.erase(found);
            UpdateProgress(f);
            return;
        }
    }
}

void ShapePanel::UpdateProgress(std::int32_t figure) {
    if (figure < 1 || figure > 4) return;
    FigureRecord& record = mFigures[figure];
    // The highest piece with a running sparkle counts, and so do all below it. After the fourth
    // arrival quarters is 0, but a sparkle on piece 4 gives lit = 4 and progress 1; when the last
    // sparkle ends, lit falls to 0 and the pieces are hidden.
    std::uint32_t lit = 0;
    for (std::uint32_t j = 0; j < 4; ++j) {
        if (!record.effects[j].empty()) lit = j + 1;
    }
    lit = std::max(lit, record.quarters);
    for (std::uint32_t j = lit; j < 4; ++j) {
        // This only hides pieces; showing one is left to OnShapeArrived.
        if (record.pieces[j] != nullptr) record.pieces[j]->mVisible = false;
    }
    record.progress = static_cast<float>(lit) * 0.25f;
}

void ShapePanel::Update(float dt) {
    for (std::int32_t f = 1; f <= kFigureCount; ++f) {
        FigureRecord& record = mFigures[f];
        math::Approach(record.shownProgress, kProgressFadeRate * dt, record.progress);
        if (record.progressPictures[4] != nullptr) record.progressPictures[4]->mAlpha = record.shownProgress;
    }
}

bool ShapePanel::GetFlightTarget(std::int32_t figure, const Shape& shape, math::Vector3& target, float& scale) const {
    if (figure < 1 || figure > 4) return false;
    const FigureRecord& record = mFigures[figure];
    target = record.centre;
    // The scale is the mean of the two side ratios: a panel piece of 20 by 30 for a shape piece of
    // 40 by 40 gives (0.5 + 0.75) / 2 = 0.625. A shape without a size counts as ratio 1, which
    // avoids dividing by 0.
    const float width = shape.mWidth > 0.0f ? record.pieceWidth / shape.mWidth : 1.0f;
    const float height = shape.mHeight > 0.0f ? record.pieceHeight / shape.mHeight : 1.0f;
    scale = (width + height) / 2.0f;
    return true;
}
