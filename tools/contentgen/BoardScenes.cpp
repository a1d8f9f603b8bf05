/*
 * Builds the board's lightning animations and writes them to the scene folder. One bolt picture is
 * drawn with Cairo and wrapped in a one-quad mesh library, and each scene repeats that quad once
 * per cell, side by side along x. WriteLightningSets runs the whole job: picture first, then
 * library, then the scenes of one to six cells. Picture, library and scenes are tied together by
 * the names "bolt.png", "bolt" and "lightning", so a rename has to reach all of them.
 */
#include "tools/contentgen/BoardScenes.h"

#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Paint.h"
#include "tools/contentgen/Scene.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace contentgen {

namespace {

// The size serves both as the picture's pixels and as the quad's size in LightningLibrary, so
// changing it also changes how far neighbouring segments overlap.
constexpr int kBoltWidth = 64;
constexpr int kBoltHeight = 48;

// A jagged bolt across the whole width (so segments join end to end): a wide blue glow, a
// bright violet-white stroke and a white core, with a fork.
bool DrawBolt(const std::string& path) {
    Canvas canvas(kBoltWidth, kBoltHeight);
    cairo_t* cr = canvas.cr();
    const double mid = kBoltHeight / 2.0;
    // The first and last points lie at mid height on the two edges, which is what lets one segment
    // continue into the next. The bends stay within 9 pixels of the middle, so the widest stroke,
    // 11 pixels to each side, still fits the 48-pixel height.
    const double points[][2] = {{0, mid}, {12, mid - 9}, {22, mid + 6}, {34, mid - 7}, {46, mid + 8}, {56, mid - 4},
                                {kBoltWidth, mid}};
    const auto path_ = [&] {
        cairo_move_to(cr, points[0][0], points[0][1]);
        for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const struct {
        double width;
        double r, g, b, a;
    } strokes[] = {{22, 0.35, 0.45, 1.0, 0.18}, {12, 0.5, 0.6, 1.0, 0.35}, {6, 0.8, 0.78, 1.0, 0.9}, {2.5, 1, 1, 1, 1}};
    // Widest and faintest first: each narrower stroke is laid over the one before, which leaves
    // the white core on top.
    for (const auto& s : strokes) {
        path_();
        cairo_set_source_rgba(cr, s.r, s.g, s.b, s.a);
        cairo_set_line_width(cr, s.width);
        cairo_stroke(cr);
    }
    // The fork starts at the main line's fourth point, so it grows out of a bend.
    cairo_move_to(cr, 34, mid - 7);
    cairo_line_to(cr, 40, mid - 16);
    cairo_line_to(cr, 44, mid - 20);
    cairo_set_source_rgba(cr, 0.85, 0.85, 1.0, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas.Save(path);
}

}  // namespace

scenewriter::Scene LightningScene(std::uint32_t cells) {
    scenewriter::Scene scene;
    scene.header = "Gleamvale lightning";
    scene.endTime = 1.0f;
    for (std::uint32_t k = 0; k < cells; ++k) {
        scenewriter::Object bolt;
        bolt.name = "bolt_" + std::to_string(k + 1);
        // Library and mesh name what LightningLibrary provides and WriteLightningSets saves as
        // "lightning.lib".
        bolt.library = "lightning";
        bolt.mesh = "bolt";
        bolt.additive = 1;
        bolt.channels[scenewriter::kPositionX] = scenewriter::Constant(kLightningCell * static_cast<float>(k));
        // Each segment flickers a little out of step with its neighbour, then the bolt fades.
        const float shift = 0.03f * static_cast<float>(k % 3);
        // The shift is 0, 0.03 or 0.06, so the moved keys stay before the fixed ones that follow:
        // 0.32 + 0.06 is 0.38, short of 0.46. A larger shift must keep the times rising here and
        // in the scale below.
        bolt.channels[scenewriter::kDissolve] = scenewriter::Linear(
            {{0.0f, 0.0f}, {0.08f + shift, 0.35f}, {0.16f + shift, 0.0f}, {0.32f + shift, 0.25f}, {0.46f, 0.0f},
             {0.7f, 0.15f}, {1.0f, 1.0f}});
        bolt.channels[scenewriter::kScaleY] = scenewriter::Linear(
            {{0.0f, 1.0f}, {0.1f + shift, 1.35f}, {0.22f, 0.8f}, {0.36f + shift, 1.25f}, {0.55f, 0.9f}, {1.0f, 0.6f}});
        scene.objects.push_back(bolt);
    }
    return scene;
}

scenewriter::Library LightningLibrary() {
    scenewriter::Library library;
    // A little longer than a cell, so that neighbouring segments overlap instead of leaving a gap.
    scenewriter::AddQuad(library, "bolt", "bolt.png", kLightningCell / 2.0f, 0.0f, kBoltWidth, kBoltHeight);
    return library;
}

bool WriteLightningSets(const std::string& sceneFolder) {
    std::error_code error;
    // The error is not examined here; a folder that could not be made shows up when the picture is
    // saved into it.
    std::filesystem::create_directories(sceneFolder + "images", error);
    if (!DrawBolt(sceneFolder + "images/bolt.png")) return false;
    const std::string library = scenewriter::WriteLibrary(LightningLibrary());
    std::ofstream file(sceneFolder + "lightning.lib", std::ios::binary);
    file.write(library.data(), static_cast<std::streamsize>(library.size()));
    if (!file.good()) {
        std::fprintf(stderr, "contentgen: cannot write %slightning.lib\n", sceneFolder.c_str());
        return false;
    }
    // The file number is one more than the cell count: "2_la.scn" holds one segment and "7_la.scn"
    // six.
    for (std::uint32_t i = 2; i <= 7; ++i) {
        if (!WriteSceneFile(sceneFolder + std::to_string(i) + "_la.scn", LightningScene(i - 1))) return false;
    }
    return true;
}

}  // namespace contentgen
