#include "tools/contentgen/Layouts.h"

#include <cairo.h>

#include "tools/contentgen/Canvas.h"

#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <set>
#include <vector>

namespace contentgen {

void PaintBox(cairo_t*, int, int) {}

bool DrawLayout(const std::string& folder, const LayoutPainters& painters) {
    const std::string list = folder + "/layers.xml";
    tinyxml2::XMLDocument document;
    if (document.LoadFile(list.c_str()) != tinyxml2::XML_SUCCESS) {
        std::fprintf(stderr, "contentgen: %s does not parse: %s\n", list.c_str(), document.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("Layers");
    if (root == nullptr) {
        std::fprintf(stderr, "contentgen: %s has no Layers element\n", list.c_str());
        return false;
    }
    struct Element {
        std::string name;
        int width, height;
        const ElementPainter* painter;
    };
    std::vector<Element> elements;
    std::set<std::string> painted;
    bool ok = true;
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement("Layer"); layer != nullptr;
         layer = layer->NextSiblingElement("Layer")) {
        const char* name = layer->Attribute("name");
        if (name == nullptr) break;  // the engine stops reading here as well
        const auto found = painters.find(name);
        const int width = layer->IntAttribute("width");
        const int height = layer->IntAttribute("height");
        if (found == painters.end() || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
            std::fprintf(stderr, "contentgen: %s: element \"%s\" has %s\n", list.c_str(), name,
                         found == painters.end() ? "no painter" : "no usable size");
            ok = false;
            continue;
        }
        elements.push_back({name, width, height, &found->second});
        painted.insert(name);
    }
    for (const auto& [name, painter] : painters)
        if (painted.count(name) == 0) {
            std::fprintf(stderr, "contentgen: %s lists no element \"%s\"\n", list.c_str(), name.c_str());
            ok = false;
        }
    if (!ok) return false;

    std::vector<std::future<bool>> running;
    for (const Element& element : elements)
        running.push_back(std::async(std::launch::async, [&folder, element] {
            const std::filesystem::path path = folder + "/" + element.name + ".png";
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            Canvas canvas(element.width, element.height);
            (*element.painter)(canvas.cr(), element.width, element.height);
            return canvas.Save(path.string());
        }));
    for (auto& result : running) ok = result.get() && ok;
    return ok;
}

LayoutPainters JoinPainters(std::initializer_list<LayoutPainters> parts) {
    LayoutPainters joined;
    for (const LayoutPainters& part : parts) joined.insert(part.begin(), part.end());
    return joined;
}

}  // namespace contentgen
