/*
 * Writes one layer element by joining text; the name goes in unescaped, so it must hold no quote,
 * ampersand or angle bracket.
 */
#include "tests/Support/LayersXml.h"

namespace gvtest {

std::string LayerLine(std::string_view name, int x, int y, int width, int height, int index) {
    return "<Layer name=\"" + std::string(name) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" opacity=\"255\" ind=\"" +
           std::to_string(index) + "\"/>\n";
}

}  // namespace gvtest
