/*
 * Keeps a running score and writes it as grouped digits over a back picture. Init loads the
 * picture, works out the anchor and creates the text; AddScore raises the total and redraws
 * through UpdateText. Before the text exists, points are still added but nothing is drawn.
 */
#include "Play/ScorePanel.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Render.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Kit/LayoutHelpers.h"

#include <cstdio>

std::wstring GroupedScoreText(std::uint32_t value) {
    std::wstring groups;
    while (value >= 1000u) {
        wchar_t group[8];
        // Padding keeps inner zeros: 1005 becomes "1 005". For 1234567 the loop collects " 567",
        // then " 234 567", and leaves 1 for the front.
        std::swprintf(group, 8, L" %03u", static_cast<unsigned>(value % 1000u));
        groups.insert(0, group);
        value /= 1000u;
    }
    return std::to_wstring(value) + groups;
}

ScorePanel::~ScorePanel() {
    // The text is a child of the back picture, so it goes first.
    DestroyTypedLayer(mText);
    DestroyTypedLayer(mBack);
}

BRResultEnum ScorePanel::Init(file::ImageContainer* layout) {
    const BRResultEnum result = gui::CreateImageLayer(gRender, L"time_score/score_back", layout, mBack, true, nullptr);
    if (result != BR_OK) return result;
    AddChild(mBack);
    const base::ImageInfo* box = layout != nullptr ? layout->FindImageInfo(L"time_score/score") : nullptr;
    if (box == nullptr) {
        BR_LOG_ERROR(L"the interface layout has no element time_score/score: no score text\n");
        return BR_FAIL;
    }
    // The halves in integer division.
    mAnchor = math::Vector3(static_cast<float>(box->mX + box->mWidth / 2) - mBack->mPosition.x,
                            static_cast<float>(box->mY + box->mHeight / 2) - mBack->mPosition.y, 0.0f);
    mText = new layer::TextLayer(GetGameFont(L"data/font/32"), L"");
    CentreTextLayer(mText);
    // As a child of the picture the text is placed relative to it, hence the subtraction in the
    // anchor.
    mBack->AddChild(mText);
    UpdateText(mScore);
    return BR_OK;
}

void ScorePanel::UpdateText(std::uint32_t value) {
    if (mText == nullptr) return;
    mText->SetText(GroupedScoreText(value));
    if (mText->mPosition != mAnchor) mText->SetPosition(mAnchor);
    mText->SnapToPixels();
}

void ScorePanel::AddScore(std::uint32_t n) {
    mScore += n;
    UpdateText(mScore);
}
