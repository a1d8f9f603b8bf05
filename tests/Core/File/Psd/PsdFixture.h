/*
 * Turns a fixture name into the bytes of a document and the values a reader should find in it,
 * parsed from a text file beside it. That text is read line by line, and the first word of a line
 * says what the rest holds. Order carries the structure: samples, kinds and effects belong to the
 * layer line before them, and psample lines to the pattern line before them. Tests load the bytes,
 * then compare the result with the parsed values, pixels through SameArgb.
 */
#pragma once
// The committed documents of an independent writer (fixtures/make_fixtures.js) and their
// plain-text sidecars.

#include "tests/Core/File/Psd/PsdBuilder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace psdtest {

struct FixtureSample {
    std::int32_t x, y;
    std::uint32_t argb;
};

struct FixtureLayer {
    bool group;
    std::string name;  // with its group path
    std::int32_t left, top, right, bottom, opacity;
    bool hidden;
    std::vector<FixtureSample> samples;
    struct Effect {
        // The value stays text because fields differ in notation; the effect test converts it.
        std::string effect, field, value;
    };
    std::vector<Effect> effects;
    int kind = -1;  // -1: not given
};

struct FixturePattern {
    std::int32_t width, height;
    std::string id;
    std::vector<FixtureSample> samples;
};

struct Fixture {
    std::string name;
    Bytes bytes;
    int status = 0;
    std::uint32_t mode = 0, depth = 0;
    std::int32_t width = 0, height = 0;
    std::vector<FixtureSample> merged;
    std::vector<FixtureLayer> layers;
    std::vector<FixturePattern> patterns;
};

// The build must define GV_PSD_FIXTURES as the fixture directory, without a closing slash.
inline std::string FixturePath(const std::string& name) { return std::string(GV_PSD_FIXTURES) + "/" + name; }

inline Fixture ReadFixture(const std::string& name) {
    Fixture fixture;
    fixture.name = name;
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened raises no error
    // and leaves bytes empty, so callers have to check.
    std::ifstream psd(FixturePath(name + ".psd"), std::ios::binary);
    fixture.bytes.assign(std::istreambuf_iterator<char>(psd), std::istreambuf_iterator<char>());
    std::ifstream side(FixturePath(name + ".txt"));
    std::string line;
    while (std::getline(side, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        if (tag == "status") {
            in >> fixture.status;
        } else if (tag == "header") {
            in >> fixture.mode >> fixture.depth >> fixture.width >> fixture.height;
        } else if (tag == "merged" || tag == "sample") {
            // Both tags share one format and differ only in the target. A sample line needs an
            // earlier layer line, since back() on an empty vector is undefined.
            FixtureSample sample;
            std::string argb;
            in >> sample.x >> sample.y >> argb;
            sample.argb = static_cast<std::uint32_t>(std::stoul(argb, nullptr, 16));
            (tag == "merged" ? fixture.merged : fixture.layers.back().samples).push_back(sample);
        } else if (tag == "pattern") {
            FixturePattern pattern;
            in >> pattern.width >> pattern.height >> pattern.id;
            fixture.patterns.push_back(pattern);
        } else if (tag == "psample") {
            FixtureSample sample;
            std::string argb;
            in >> sample.x >> sample.y >> argb;
            sample.argb = static_cast<std::uint32_t>(std::stoul(argb, nullptr, 16));
            fixture.patterns.back().samples.push_back(sample);
        } else if (tag == "kind") {
            in >> fixture.layers.back().kind;
        } else if (tag == "effect") {
            FixtureLayer::Effect effect;
            in >> effect.effect >> effect.field >> effect.value;
            fixture.layers.back().effects.push_back(effect);
        } else if (tag == "layer") {
            // Fields split at whitespace, so a name must contain none, and hidden must be 0 or 1.
            FixtureLayer layer;
            std::string kind;
            in >> kind >> layer.name >> layer.left >> layer.top >> layer.right >> layer.bottom >> layer.opacity >>
                layer.hidden;
            layer.group = kind == "group";
            fixture.layers.push_back(layer);
        }
    }
    return fixture;
}

inline const char* const kFixtureNames[] = {
    "bitmap", "indexed", "grey16", "rgb", "rgb16", "cmyk", "rgb32", "psb",
    "rgb_layers", "rgb_layers_zip", "rgb16_layers", "grey_layers", "cmyk_layers", "effects", "adjustments", "patterns",
};

// A pixel compares exactly, except that a fully transparent one compares by its alpha alone.
inline bool SameArgb(std::uint32_t actual, std::uint32_t expected) {
    // So 0x00FFFFFF matches 0x00000000, while 0x01FFFFFF must match in every bit.
    return (expected >> 24) == 0 ? (actual >> 24) == 0 : actual == expected;
}

}  // namespace psdtest
