#pragma once
// The figure panel's layout elements for scratch layouts: figure f's card at x = left + pitch
// (f - 1), its four 20-unit pieces two by two from y = top (their centre 20 units in from the
// card's corner), the empty outline over them, the five progress pictures 60 units lower, the
// bonus picture 50 units right of the card and the frame around all four cards.

#include <string>
#include <vector>

namespace figuretest {

// Element is any aggregate of {name, x, y, width, height}.
template <class Element>
std::vector<Element> FigurePanelElements(int left, int top, int pitch) {
    std::vector<Element> elements;
    for (int f = 1; f <= 4; ++f) {
        const int x = left + pitch * (f - 1);
        const std::string n = std::to_string(f);
        for (int i = 1; i <= 5; ++i) elements.push_back({"tetris_bonuses/" + n + "/" + n + "_" + std::to_string(i), x, top + 60, 80, 20});
        for (int j = 1; j <= 4; ++j) {
            elements.push_back({"tetris_bonuses/figure_" + n + "/figure_" + n + "_" + std::to_string(j),
                                x + 20 * ((j - 1) % 2), top + 20 * ((j - 1) / 2), 20, 20});
        }
        elements.push_back({"tetris_bonuses/figure_" + n + "/teris_empty", x, top, 40, 40});
    }
    const char* const bonuses[4] = {"figure_1/chain_light", "figure_2/lightning", "figure_3/chain_bomb", "figure_4/bomb"};
    for (int f = 1; f <= 4; ++f) elements.push_back({std::string("tetris_bonuses/") + bonuses[f - 1], left + pitch * (f - 1) + 50, top, 30, 30});
    elements.push_back({"frame/frame_bottom", left - 10, top - 10, 4 * pitch + 20, 120});
    return elements;
}

}  // namespace figuretest
