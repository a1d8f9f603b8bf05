#pragma once
// The layer list ("layers.xml") of a scratch layout folder: one layer at full opacity for each
// rectangle, as the layout reader takes it.

#include <string>
#include <string_view>

namespace gvtest {

// One <Layer .../> line of the list, with its newline.
std::string LayerLine(std::string_view name, int x, int y, int width, int height, int index);

// The whole list of the elements (anything with name, x, y, width and height) in their order,
// their indices counting up from firstIndex.
template <class Elements>
std::string LayersXml(const Elements& elements, int firstIndex = 0) {
    std::string xml = "<Layers>\n";
    int index = firstIndex;
    for (const auto& e : elements) xml += LayerLine(e.name, e.x, e.y, e.width, e.height, index++);
    return xml + "</Layers>\n";
}

}  // namespace gvtest
