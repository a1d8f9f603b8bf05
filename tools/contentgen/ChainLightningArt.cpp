#include "tools/contentgen/ChainLightningArt.h"

#include "tools/contentgen/Canvas.h"

#include <vector>

namespace contentgen {

namespace {

constexpr int kSize = 128;
constexpr double kQuarter = 64.0;

struct Point2 {
    double x, y;
};

// A wide violet glow, a bright lilac stroke and a white core along the points.
void StrokeBolt(cairo_t* cr, const std::vector<Point2>& points) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const struct {
        double width, r, g, b, a;
    } strokes[] = {{26, 0.45, 0.4, 1.0, 0.3}, {14, 0.6, 0.55, 1.0, 0.55}, {7, 0.85, 0.8, 1.0, 0.95}, {3.5, 1, 1, 1, 1}};
    for (const auto& s : strokes) {
        cairo_move_to(cr, points[0].x, points[0].y);
        for (const Point2& p : points) cairo_line_to(cr, p.x, p.y);
        cairo_set_source_rgba(cr, s.r, s.g, s.b, s.a);
        cairo_set_line_width(cr, s.width);
        cairo_stroke(cr);
    }
}

void Knot(cairo_t* cr, double x, double y) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, 22);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, 0.8, 0.75, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 0.4, 0.35, 1, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, 22, 0, 6.2832);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

}  // namespace

bool DrawChainLightning(const std::string& path) {
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    const double mid = kQuarter / 2.0;
    // The end piece: from the centre to the right edge.
    StrokeBolt(cr, {{mid, mid}, {40, mid - 6}, {47, mid + 5}, {55, mid - 4}, {kQuarter, mid}});
    Knot(cr, mid, mid);
    // Two straight halves, each across its 32 pixels.
    StrokeBolt(cr, {{64, mid}, {71, mid - 7}, {79, mid + 6}, {88, mid - 5}, {96, mid}});
    StrokeBolt(cr, {{96, mid}, {103, mid + 6}, {111, mid - 7}, {120, mid + 4}, {128, mid}});
    // Two turns: the right edge's middle, the centre, the bottom edge's middle.
    const double y0 = kQuarter + mid;
    StrokeBolt(cr, {{128, y0}, {118, y0 - 6}, {108, y0 + 5}, {96, y0}, {101, y0 + 10}, {92, y0 + 21}, {96, 128}});
    StrokeBolt(cr, {{64, y0}, {55, y0 + 6}, {45, y0 - 5}, {32, y0}, {26, y0 + 11}, {37, y0 + 20}, {32, 128}});
    Knot(cr, 96, y0);
    return canvas.Save(path);
}

}  // namespace contentgen
