/*
 * Loads layout elements as image layers and hangs them in a layer tree while keeping ownership of
 * them. An element passes from the loader, through an optional cached group layer, to Attach,
 * which applies the hit mode and records the layer; its further pieces then become its children.
 * Initialisation has to come first, because loading, positioning and the trap listener all read
 * the layout, parent and owner it stores. Call order matters too, since both stacking and group
 * reuse depend on which sibling is at the end of the list.
 */
#include "Core/Widget/GameControlHelper.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Render.h"
#include "Core/Widget/CreateImageLayer.h"
#include "Core/Widget/Widget.h"
#include "Core/Widget/WidgetHitTestListener.h"

namespace gui {

GameControlHelper::~GameControlHelper() {
    // Layers go before the things they refer to: hung layers leave their cache groups before the
    // groups are deleted, and the trap listener outlasts the layers pointing at it. Each is
    // detached first so that no parent keeps a deleted child.
    for (layer::Layer* owned : mOwnedLayers) {
        layer::DetachLayer(owned);
        delete owned;
    }
    mOwnedLayers.clear();
    for (layer::Layer* piece : mPieces) {
        layer::DetachLayer(piece);
        delete piece;
    }
    mPieces.clear();
    for (CacheGroup& group : mCacheGroups) {
        layer::DetachLayer(group.layer);
        delete group.layer;
    }
    mCacheGroups.clear();
    delete mTrapListener;
    mTrapListener = nullptr;
    if (mOwnsLayout) delete mLayout;
    mLayout = nullptr;
}

BRResultEnum GameControlHelper::Init(const std::wstring& layoutName, widget::Widget* owner,
                                     layer::HitTestListener* listener, layer::Layer* parent, bool ownsLayout) {
    file::ImageContainer* layout = file::FileManager::Instance().OpenImageContainer(layoutName);
    if (layout == nullptr) {
        BR_LOG_ERROR(L"cannot open layout %s\n") % layoutName;
        return BR_FAIL;
    }
    return InitWithContainer(layout, owner, listener, parent, ownsLayout);
}

BRResultEnum GameControlHelper::InitWithContainer(file::ImageContainer* layout, widget::Widget* owner,
                                                  layer::HitTestListener* listener, layer::Layer* parent,
                                                  bool ownsLayout) {
    mLayout = layout;
    mOwnsLayout = ownsLayout;
    mOwnerWidget = owner;
    mDefaultListener = listener;
    // Resolved once, here: a root layer the owner gets later is not picked up. With neither a
    // parent nor an owner it stays null, and each attaching call must then name a parent.
    mParentLayer = parent != nullptr ? parent : (owner != nullptr ? owner->GetLayer() : nullptr);
    return BR_OK;
}

widget::TrapHitTestListener* GameControlHelper::GetTrapListener() {
    // The owner is fixed at the first call, so the helper must be initialised before a layer is
    // attached with kHitTrap.
    if (mTrapListener == nullptr) mTrapListener = new widget::TrapHitTestListener(mOwnerWidget);
    return mTrapListener;
}

BRResultEnum GameControlHelper::LoadImageLayer(const std::wstring& name, math::Rect& rect, layer::ImageLayer*& out) {
    base::ImageInfo info;
    const BRResultEnum result = CreateImageLayer(gRender, name, mLayout, out, true, &info);
    if (result != BR_OK) return result;
    // This replaces whatever listener the new layer had, with null when the helper has no default.
    // Attach may change it again for kHitTrap.
    out->mHitTestListener = mDefaultListener;
    rect = math::Rect(info.mX, info.mY, info.mWidth, info.mHeight);
    return BR_OK;
}

BRResultEnum GameControlHelper::Attach(layer::Layer* child, HitMode mode, layer::Layer* parent, bool inFront) {
    // Every failure comes before anything changes, so a refused layer stays the caller's, untouched.
    layer::Layer* under = parent != nullptr ? parent : mParentLayer;
    if (mode >= kHitModeCount) {
        BR_LOG_ERROR(L"layout layer: unknown hit mode %u\n") % static_cast<std::uint32_t>(mode);
        return BR_FAIL;
    }
    if (under == nullptr) {
        BR_LOG_ERROR(L"layout layer: no parent layer to hang it under\n");
        return BR_FAIL;
    }
    switch (mode) {
        case kHitKeep: break;
        case kHitNone: child->mHitTestable = false; break;
        case kHitTrap: child->mHitTestListener = GetTrapListener(); break;
        default: break;
    }
    mOwnedLayers.push_back(child);
    if (inFront) {
        under->AddChild(child);
    } else {
        // Index 0 puts each new layer behind the earlier ones, so inserting A and then B leaves B
        // behind A.
        under->InsertChild(child, 0);
    }
    return BR_OK;
}

BRResultEnum GameControlHelper::InsertLayer(layer::Layer* child, HitMode mode, layer::Layer* parent) {
    return Attach(child, mode, parent, false);
}

BRResultEnum GameControlHelper::AddLayer(layer::Layer* child, HitMode mode, layer::Layer* parent) {
    return Attach(child, mode, parent, true);
}

BRResultEnum GameControlHelper::AttachImageLayer(const std::wstring& name, HitMode mode, layer::Layer* parent,
                                                 layer::ImageLayer** out, bool inFront) {
    // Attach checks the mode as well, but only after CacheGroupFor may have hung a new group.
    // Checking here means a bad mode loads nothing and leaves no empty group.
    if (mode >= kHitModeCount) {
        BR_LOG_ERROR(L"layout layer %s: unknown hit mode %u\n") % name % static_cast<std::uint32_t>(mode);
        return BR_FAIL;
    }
    math::Rect rect;
    layer::ImageLayer* created = nullptr;
    const BRResultEnum result = LoadImageLayer(name, rect, created);
    if (result != BR_OK) return result;
    // Kept before the position is made relative, because the pieces are loaded at layout positions
    // and need the picture's own layout position to be placed against.
    const math::Vector3 origin = created->mPosition;
    // Relative to the helper's parent layer even when hung under another one.
    if (mParentLayer != nullptr) created->SetPosition(created->mPosition - mParentLayer->mPosition);
    layer::Layer* under = parent != nullptr ? parent : mParentLayer;
    // Skipped for a null parent, which Attach then refuses, so that failure leaves no group behind
    // either.
    if (under != nullptr) under = CacheGroupFor(name, under, inFront);
    const BRResultEnum attached = Attach(created, mode, under, inFront);
    if (attached != BR_OK) {
        // Refused layers stay with their maker: this one is ours.
        delete created;
        return attached;
    }
    // Comes after Attach so that the pieces copy the hit-test state the mode has just set on the
    // picture.
    AttachPieces(name, *created, origin);
    if (out != nullptr) *out = created;
    return BR_OK;
}

void GameControlHelper::AttachPieces(const std::wstring& name, layer::ImageLayer& picture,
                                     const math::Vector3& origin) {
    // Counting starts at 2 because the picture itself is the first piece, and it ends at the first
    // missing number: with "+2" and "+4" in the layout, only "+2" is loaded.
    for (int piece = 2; mLayout != nullptr; ++piece) {
        const std::wstring pieceName = name + L"+" + std::to_wstring(piece);
        if (mLayout->FindImageInfo(pieceName) == nullptr) return;
        math::Rect rect;
        layer::ImageLayer* part = nullptr;
        // The loader logs what it could not open; the picture then shows its other pieces.
        if (LoadImageLayer(pieceName, rect, part) != BR_OK) return;
        // A picture at 130 with a piece at 386 gives the piece a local position of 256, wherever
        // the picture itself is hung.
        part->SetPosition(part->mPosition - origin);
        part->mHitTestable = picture.mHitTestable;
        part->mHitTestListener = picture.mHitTestListener;
        picture.AddChild(part);
        mPieces.push_back(part);
    }
}

layer::Layer* GameControlHelper::CacheGroupFor(const std::wstring& name, layer::Layer* under, bool inFront) {
    const base::ImageInfo* info = mLayout != nullptr ? mLayout->FindImageInfo(name) : nullptr;
    if (info == nullptr || info->mCacheGroup.empty()) return under;
    const layer::Layer::ChildList& children = under->GetChildren();
    // Only the sibling at the end where the new layer goes can be joined; joining an older group
    // would change the stacking order. Adding A and B of group g, then ungrouped C, then D of g
    // gives two groups: one with A and B, and another after C with D.
    layer::Layer* neighbour = children.empty() ? nullptr : inFront ? children.back() : children.front();
    for (const CacheGroup& group : mCacheGroups) {
        // The pointer is compared as well as the name, since one group name can have several
        // cached layers.
        if (group.layer == neighbour && group.name == info->mCacheGroup) return neighbour;
    }
    auto* group = new layer::Layer;
    group->SetCached(true, L"\"" + info->mCacheGroup + L"\" (from " + name + L")");
    mCacheGroups.push_back(CacheGroup{group, info->mCacheGroup});
    if (inFront) {
        under->AddChild(group);
    } else {
        under->InsertChild(group, 0);
    }
    return group;
}

layer::Layer* GameControlHelper::ParentFor(const std::wstring& name, layer::Layer* parent) {
    layer::Layer* under = parent != nullptr ? parent : mParentLayer;
    // May itself hang a new, empty group in front, so call it at the point in the stacking order
    // where the layer belongs.
    return under != nullptr ? CacheGroupFor(name, under, true) : nullptr;
}

BRResultEnum GameControlHelper::InsertImageLayer(const std::wstring& name, HitMode mode, layer::Layer* parent,
                                                 layer::ImageLayer** out) {
    return AttachImageLayer(name, mode, parent, out, false);
}

BRResultEnum GameControlHelper::AddImageLayer(const std::wstring& name, HitMode mode, layer::Layer* parent,
                                              layer::ImageLayer** out) {
    return AttachImageLayer(name, mode, parent, out, true);
}

}  // namespace gui
