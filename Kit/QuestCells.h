#pragma once
// Quests outside the play screen: the icons of the quest kinds ("data/gui/quest_icons") and the
// quest cells of the level start and level summary dialogs ("data/gui/start_end").

#include "Core/Base/Singletone.h"
#include "Kit/LayoutHelpers.h"
#include "Kit/LevelResult.h"
#include "Kit/QuestKind.h"

#include <memory>
#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
}

// "quest_icon/<kind name>"; empty for a kind outside 0 to 16.
std::wstring QuestIconName(QuestKind kind);

class QuestIcons : public base::Singletone<QuestIcons> {
public:
    QuestIcons();
    ~QuestIcons() override;
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // The kind's icon at its element position without a parent; an empty item for a kind
    // outside 0 to 16. The layout is opened on the first call that finds it.
    LayoutItem CreateIcon(QuestKind kind);
    // Opens the layout; false (logged) when it does not open, and the next call tries again.
    bool Load();
    // Forgets the layout (a content set that changed under the holder).
    void Unload();

    std::unique_ptr<file::ImageContainer> mLayout;
    std::wstring mPath = L"data/gui/quest_icons";
    bool mLoaded = false;
};

// A quest in a dialog: the cell picture, the kind's icon on it and an empty counter text the
// dialog writes; the cell starts at opacity 0 for the dialog to fade in.
class QuestCell {
public:
    // Element "start/cell".
    QuestCell(layer::Layer* parent, const QuestKind& kind);
    QuestCell(layer::Layer* parent, const std::wstring& element, const QuestKind& kind);
    virtual ~QuestCell();
    QuestCell(const QuestCell&) = delete;
    QuestCell& operator=(const QuestCell&) = delete;

    std::unique_ptr<file::ImageContainer> mLayout;
    layer::Layer* mParent = nullptr;
    std::wstring mElement;
    LayoutItem mCell;
    LayoutItem mIcon;
    LayoutItem mCounter;

private:
    void Build(const QuestKind& kind);
};

// A quest of the level summary (element "end/cells") with the "end/complete" mark in its
// bottom-right corner when it was done.
class SummaryQuestCell : public QuestCell {
public:
    SummaryQuestCell(const QuestResult& result, layer::Layer* parent);
    ~SummaryQuestCell() override;

    LayoutItem mCompleteMark;
    bool mComplete = false;
};
