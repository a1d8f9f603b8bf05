// The generator's cut of a picture into pieces where its visible pixels stand apart, and the
// generated layouts' pieces: apart by at least the gap, each with its own trimmed picture.
#include "tests/Content/ContentFixture.h"
#include "tools/contentgen/Layouts.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace {

using contentgen::VisibleBox;

// The gap passed in is 64 columns, and a run of empty columns splits the picture only when it is
// at least that wide. Blobs ending at 40 and starting at 100 leave 60, so they join into the box
// around both: x 10 to 110, y 5 to 60. Blobs ending at 40 and starting at 104 leave exactly 64 and
// stay apart.
TEST(PictureSplit, ColumnsWithNothingVisibleSplitOnlyWhereTheGapIsWideEnough) {
    struct Case {
        const char* what;
        std::vector<VisibleBox> blobs;  // opaque rectangles on a 400 x 100 canvas
        // Expected boxes from left to right, since the results are compared index by index.
        std::vector<VisibleBox> pieces;
    };
    const Case cases[] = {
        {"nothing visible", {}, {}},
        {"one blob", {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
        {"a narrow gap joins", {{10, 20, 30, 40}, {100, 5, 10, 10}}, {{10, 5, 100, 55}}},
        {"a wide gap splits", {{0, 0, 40, 100}, {104, 60, 20, 10}}, {{0, 0, 40, 100}, {104, 60, 20, 10}}},
        {"three, two joined", {{0, 10, 10, 10}, {300, 0, 20, 90}, {350, 50, 50, 50}},
         {{0, 10, 10, 10}, {300, 0, 100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 100);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 1.0, 0.5, 0.0, 1.0);
        // The rectangles gather in one path with whole-number edges, so no half-covered border
        // pixel widens a box.
        for (const VisibleBox& blob : c.blobs) cairo_rectangle(cr, blob.x, blob.y, blob.width, blob.height);
        cairo_fill(cr);
        cairo_destroy(cr);
        const std::vector<VisibleBox> pieces = contentgen::FindVisiblePieces(surface, 64);
        cairo_surface_destroy(surface);
        // Stops the test on a differing count, because the loop below indexes both lists.
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].x, c.pieces[i].x) << i;
            EXPECT_EQ(pieces[i].y, c.pieces[i].y) << i;
            EXPECT_EQ(pieces[i].width, c.pieces[i].width) << i;
            EXPECT_EQ(pieces[i].height, c.pieces[i].height) << i;
        }
    }
}

// Every element cut into pieces lists them right after it, left to right with at least the gap
// between them; the main menu's trees are two.
class SplitContent : public gvtest::ContentCheck {};

TEST_F(SplitContent, GeneratedPiecesFollowTheirPictureAndStandApart) {
    std::string text;
    ASSERT_TRUE(Read("data/gui/main_menu/layers.xml", text));
    tinyxml2::XMLDocument list;
    ASSERT_EQ(list.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    std::size_t trees = 0;
    for (const tinyxml2::XMLElement* entry = list.RootElement()->FirstChildElement("Layer"); entry != nullptr;
         entry = entry->NextSiblingElement("Layer")) {
        const char* trim = entry->Attribute("trim");
        const std::string name = entry->Attribute("name");
        // A name with '+' is itself a piece, so it is skipped here and checked only from the
        // picture it follows.
        if (trim == nullptr || std::string(trim) != contentgen::kTrimPieces || name.find('+') != std::string::npos)
            continue;
        SCOPED_TRACE(name);
        int right = entry->IntAttribute("x") + entry->IntAttribute("width");
        // The entry itself is the first piece, so the first follower must be named with "+2".
        int count = 1;
        for (const tinyxml2::XMLElement* piece = entry->NextSiblingElement("Layer"); piece != nullptr;
             piece = piece->NextSiblingElement("Layer")) {
            std::string expected = name;
            expected += '+';
            expected += std::to_string(count + 1);
            // The first layer that does not carry the next number ends the group.
            if (piece->Attribute("name") != expected) break;
            EXPECT_GE(piece->IntAttribute("x") - right, contentgen::kPieceGap);
            right = piece->IntAttribute("x") + piece->IntAttribute("width");
            ++count;
        }
        // The count stays 0 if this layer is absent or not cut, so the final check also catches
        // that.
        if (name == "middle/trees") trees = static_cast<std::size_t>(count);
    }
    EXPECT_EQ(trees, 2u);
}

}  // namespace
