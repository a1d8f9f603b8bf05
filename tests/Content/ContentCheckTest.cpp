// The generated content set: the archive holds every generated file byte for byte, every name
// the game uses exists with its exact case, and each file reads through the engine's readers.
#include "tests/Content/ContentNames.h"

#include "tests/Content/ContentFixture.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/Envelope.h"
#include "Core/Data/Lang.h"
#include "Core/Sound/SoundTable.h"
#include "Platform/Bass/Decoder.h"
#if defined(GV_WITH_PARTICLE_READER)
#include "Platform/Particles/PtcReader.h"
#endif

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gvtest {
namespace {

namespace fs = std::filesystem;

TEST_F(ContentCheck, ArchiveHoldsEveryGeneratedFile) {
    ASSERT_TRUE(fs::exists("data.dat"));
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        if (!entry.is_regular_file()) continue;
        ++count;
        const std::string name = entry.path().generic_string();
        std::string bytes;
        bool fromArchive = false;
        ASSERT_TRUE(Read(name, bytes, &fromArchive)) << name;
        EXPECT_TRUE(fromArchive) << name;
        EXPECT_TRUE(bytes == Loose(entry.path())) << name;
    }
    std::vector<std::wstring> listed;
    Manager().ListFiles(L"data", true, listed, true);
    EXPECT_EQ(listed.size(), count);
    EXPECT_GT(count, 30u);
}

TEST_F(ContentCheck, NamedFilesExistWithTheirCase) {
    std::string bytes;
    for (const std::string& name : content::kDataFiles) {
        EXPECT_TRUE(Read("data/" + name, bytes)) << name;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_FALSE(Read("data/" + upper, bytes)) << upper << " must not match " << name;
    }
    for (const std::string& name : content::kLooseFiles) EXPECT_TRUE(Read(name, bytes)) << name;
}

TEST_F(ContentCheck, GameDocument) {
    std::string bytes;
    ASSERT_TRUE(Read("data/game.xml", bytes));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* game = document.FirstChildElement();
    ASSERT_NE(game, nullptr);
    EXPECT_STREQ(game->Name(), "Game");

    // Effects: each set named exists; every dialog has an effect that is defined.
    const tinyxml2::XMLElement* effects = game->FirstChildElement("DialogEffects");
    ASSERT_NE(effects, nullptr);
    std::set<std::string> defined;
    for (const tinyxml2::XMLElement* anim = effects->FirstChildElement("Data")->FirstChildElement(); anim != nullptr;
         anim = anim->NextSiblingElement()) {
        EXPECT_STREQ(anim->Name(), "Anim");
        ASSERT_NE(anim->Attribute("name"), nullptr);
        EXPECT_TRUE(defined.insert(anim->Attribute("name")).second);
        for (const char* set : {"show_anim_data", "hide_anim_data"}) {
            ASSERT_NE(anim->Attribute(set), nullptr) << set;
            EXPECT_TRUE(Read(anim->Attribute(set), bytes)) << anim->Attribute(set);
        }
    }
    const tinyxml2::XMLElement* dialogs = effects->FirstChildElement("Dialogs");
    ASSERT_NE(dialogs, nullptr);
    for (const std::string& name : content::kDialogs) {
        const tinyxml2::XMLElement* dialog = dialogs->FirstChildElement(name.c_str());
        ASSERT_NE(dialog, nullptr) << name;
        ASSERT_NE(dialog->Attribute("effects"), nullptr) << name;
        EXPECT_EQ(defined.count(dialog->Attribute("effects")), 1u) << name;
    }

    const tinyxml2::XMLElement* tavrin = game->FirstChildElement("Tavrin");
    ASSERT_NE(tavrin, nullptr);
    int stars = 0;
    EXPECT_EQ(tavrin->QueryIntAttribute("stars_count_to_unlock_cluster", &stars), tinyxml2::XML_SUCCESS);
    EXPECT_GT(stars, 0);

    // Music: every track of every context decodes and runs at least a minute.
    for (const std::string& context : content::kMusicContexts) {
        const tinyxml2::XMLElement* list = game->FirstChildElement("Music")->FirstChildElement(context.c_str());
        ASSERT_NE(list, nullptr) << context;
        std::stringstream tracks(list->Attribute("tracks"));
        int count = 0;
        for (std::string track; std::getline(tracks, track, ',');) {
            track.erase(0, track.find_first_not_of(" \t"));
            track.erase(track.find_last_not_of(" \t") + 1);
            if (track.empty()) continue;
            ++count;
            ASSERT_TRUE(Read(MakeMusicPath(track), bytes)) << track;
            std::vector<float> pcm;
            ASSERT_TRUE(bass::DecodeAll(std::make_unique<bass::MemorySource>(bytes.data(), bytes.size()),
                                        200 * 44100, pcm))
                << track;
            EXPECT_GE(pcm.size() / 2 / 44100.0, 60.0) << track;
        }
        EXPECT_GE(count, context == "Menu" ? 2 : 3) << context;
    }
}

TEST_F(ContentCheck, SoundNamesAndFiles) {
    SoundTable table;
    table.Load();
    for (const std::wstring& name : content::kSounds) {
        const auto found = table.mFiles.find(name);
        ASSERT_NE(found, table.mFiles.end()) << base::FromWide(name, base::ENCODING_UTF8);
        std::string bytes;
        ASSERT_TRUE(Read("data/sound/" + base::FromWide(found->second, base::ENCODING_UTF8), bytes));
        std::vector<float> pcm;
        ASSERT_TRUE(bass::DecodeAll(std::make_unique<bass::MemorySource>(bytes.data(), bytes.size()), 10 * 44100, pcm));
        EXPECT_GT(pcm.size(), 44100u / 50) << "shorter than 20 ms";
    }
}

// The set through the engine's reader.
void ReadScene(const std::string& bytes, animation::AnimData& set) {
    base::MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_EQ(set.Read(stream), BR_OK);
    EXPECT_EQ(stream.Seek(0, base::kSeekCurrent), static_cast<std::int32_t>(bytes.size())) << "bytes left over";
}

std::vector<std::pair<float, float>> Keys(const animation::Envelope& envelope) {
    std::vector<std::pair<float, float>> keys;
    for (const animation::EnvelopeKey& key : envelope.mKeys) keys.push_back({key.mValue, key.mTime});
    return keys;
}

// Scale channels without keys would shrink the object to nothing.
void ExpectUnitScale(const animation::AnimObject& object) {
    for (auto axis : {animation::kChannelScaleX, animation::kChannelScaleY, animation::kChannelScaleZ})
        EXPECT_EQ(Keys(object.mEnvelopes[axis]), (std::vector<std::pair<float, float>>{{1.0f, 0.0f}})) << object.mName;
}

TEST_F(ContentCheck, AnimationSets) {
    // The dialog effect sets: one object without a mesh, fading over the set's time.
    struct Case {
        const char* path;
        float fromDissolve, toDissolve;
    };
    for (const Case& c : {Case{"data/scene/dlg_show.scn", 1.0f, 0.0f}, Case{"data/scene/dlg_hide.scn", 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        ASSERT_TRUE(Read(c.path, bytes));
        animation::AnimData set;
        ReadScene(bytes, set);
        if (HasFatalFailure()) return;
        EXPECT_LT(set.mStartTime, set.mEndTime);
        ASSERT_EQ(set.GetObjectCount(), 1u);
        const animation::AnimObject& object = *set.GetObject(0);
        EXPECT_EQ(object.mLibraryName, "null");
        EXPECT_EQ(object.mMeshName, "null");
        EXPECT_FALSE(object.mHasParent);
        ExpectUnitScale(object);
        EXPECT_EQ(Keys(object.mEnvelopes[animation::kChannelDissolve]),
                  (std::vector<std::pair<float, float>>{{c.fromDissolve, set.mStartTime}, {c.toDissolve, set.mEndTime}}));
    }

    // The level start: "phase_1" and "phase_2", x running from 1 at 0 s to 0 at 1 s, never
    // leaving 0..1 nor turning back (a count or fade on them never passes its target); the
    // first slide eases out, (1 - t)^3, the later phases in and out, 1 - (3t^2 - 2t^3).
    std::string bytes;
    ASSERT_TRUE(Read("data/scene/start_level.scn", bytes));
    animation::AnimData set;
    ReadScene(bytes, set);
    struct Phase {
        const char* name;
        float quarter, half;
    };
    for (const Phase& c : {Phase{"phase_1", 0.421875f, 0.125f}, Phase{"phase_2", 0.84375f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        const animation::AnimObject* phase = set.FindObject(c.name);
        ASSERT_NE(phase, nullptr);
        ExpectUnitScale(*phase);
        const animation::Envelope& x = phase->mEnvelopes[animation::kChannelPositionX];
        EXPECT_EQ(x.Evaluate(0.0f), 1.0f);
        EXPECT_EQ(x.Evaluate(1.0f), 0.0f);
        EXPECT_NEAR(x.Evaluate(0.25f), c.quarter, 1e-5f);
        EXPECT_NEAR(x.Evaluate(0.5f), c.half, 1e-5f);
        float previous = 1.0f;
        for (int step = 1; step <= 100; ++step) {
            const float value = x.Evaluate(static_cast<float>(step) / 100.0f);
            EXPECT_LE(value, previous) << step;
            EXPECT_GE(value, 0.0f) << step;
            previous = value;
        }
    }
}

// The play screen's motions: object 0 of each. The panels come in from the left and the board
// from the right, both resting at (0, 0), and start (where the fade-out leaves them) wholly outside
// the widest screen, design x -171..1195: the panel root's right-most piece is the menu button's
// shadow, the field root's left-most the figure panel. The banner comes in, holds at (512, 384)
// and leaves.
TEST_F(ContentCheck, PlayScreenMotions) {
    std::string layoutText;
    ASSERT_TRUE(Read("data/gui/interface/layers.xml", layoutText));
    tinyxml2::XMLDocument layout;
    ASSERT_EQ(layout.Parse(layoutText.c_str(), layoutText.size()), tinyxml2::XML_SUCCESS);
    float panelRight = 0.0f, fieldLeft = 1e9f;
    for (const tinyxml2::XMLElement* entry = layout.RootElement()->FirstChildElement("Layer"); entry != nullptr;
         entry = entry->NextSiblingElement("Layer")) {
        const std::string name = entry->Attribute("name");
        if (name == "menu/sh") panelRight = entry->FloatAttribute("x") + entry->FloatAttribute("width");
        if (name.starts_with("tetris_bonuses/")) fieldLeft = std::min(fieldLeft, entry->FloatAttribute("x"));
    }
    ASSERT_GT(panelRight, 0.0f);
    ASSERT_LT(fieldLeft, 1e9f);
    struct Case {
        const char* path;
        bool fromLeft;
    };
    for (const Case& c : {Case{"data/scene/l_move.scn", true}, Case{"data/scene/r_move.scn", false}}) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        ASSERT_TRUE(Read(c.path, bytes));
        animation::AnimData set;
        ReadScene(bytes, set);
        if (HasFatalFailure()) return;
        ASSERT_GE(set.GetObjectCount(), 1u);
        const animation::AnimObject& root = *set.GetObject(0);
        ExpectUnitScale(root);
        const float start = root.mEnvelopes[animation::kChannelPositionX].Evaluate(set.mStartTime);
        EXPECT_TRUE(c.fromLeft ? start + panelRight < -171.0f : start + fieldLeft > 1195.0f) << start;
        EXPECT_EQ(root.mEnvelopes[animation::kChannelPositionX].Evaluate(set.mEndTime), 0.0f);
        EXPECT_EQ(root.mEnvelopes[animation::kChannelPositionY].Evaluate(set.mEndTime), 0.0f);
    }
    std::string bytes;
    ASSERT_TRUE(Read("data/scene/text_move.scn", bytes));
    animation::AnimData set;
    ReadScene(bytes, set);
    ASSERT_GE(set.GetObjectCount(), 1u);
    const animation::AnimObject& banner = *set.GetObject(0);
    const auto x = [&](float t) { return banner.mEnvelopes[animation::kChannelPositionX].Evaluate(t); };
    EXPECT_NEAR(set.mEndTime - set.mStartTime, 2.0f, 0.5f);
    EXPECT_LT(x(set.mStartTime), 0.0f) << "enters from off screen";
    EXPECT_NEAR(x((set.mStartTime + set.mEndTime) / 2.0f), 512.0f, 16.0f);
    EXPECT_EQ(banner.mEnvelopes[animation::kChannelPositionY].Evaluate(1.0f), 384.0f);
    EXPECT_GT(x(set.mEndTime), 1366.0f) << "leaves off screen";
}

// Every emitter the game asks for, by its exact name, and the atlases beside the file.
TEST_F(ContentCheck, ParticleEmitters) {
    std::string bytes;
    ASSERT_TRUE(Read("data/fx/fx2.ptc", bytes));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.FirstChildElement("Particles");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("version"), "1");
    for (const tinyxml2::XMLElement* atlas = root->FirstChildElement("Atlas"); atlas != nullptr;
         atlas = atlas->NextSiblingElement("Atlas"))
        EXPECT_TRUE(Read(std::string("data/fx/") + atlas->Attribute("file"), bytes)) << atlas->Attribute("file");
    std::set<std::string> names;
    std::vector<const tinyxml2::XMLElement*> open = {root};
    while (!open.empty()) {
        const tinyxml2::XMLElement* folder = open.back();
        open.pop_back();
        for (const tinyxml2::XMLElement* child = folder->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            if (std::string(child->Name()) == "Folder") open.push_back(child);
            if (std::string(child->Name()) == "Emitter") {
                EXPECT_TRUE(names.insert(child->Attribute("name")).second);
            }
        }
    }
    for (const std::string& name : content::kEmitters) EXPECT_EQ(names.count(name), 1u) << name;
#if defined(GV_WITH_PARTICLE_READER)
    magic::ParticleFile parsed;
    std::string error;
    ASSERT_TRUE(Read("data/fx/fx2.ptc", bytes));
    EXPECT_TRUE(magic::ReadParticleFile(bytes.data(), bytes.size(), parsed, error)) << error;
#endif
}

// Each layout opens from the archive as a layer folder; every element the game reads is listed
// with exactly its name, its picture is found beside the list and has the element's size, and
// the list holds nothing else.
TEST_F(ContentCheck, LayoutsHoldTheirElements) {
    for (const auto& [path, elements] : content::Layouts()) {
        SCOPED_TRACE(path);
        std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(base::ToWide(path, base::ENCODING_UTF8)));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetImageCount(), elements.size());
        for (const std::string& name : elements) {
            SCOPED_TRACE(name);
            const base::ImageInfo* info = layout->FindImageInfo(base::ToWide(name, base::ENCODING_UTF8));
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(layout->ImageExists(base::ToWide(name, base::ENCODING_UTF8)));
            Decoded image;
            ASSERT_TRUE(DecodeElement(*layout, name, image));
            EXPECT_EQ(image.width, info->mWidth);
            EXPECT_EQ(image.height, info->mHeight);
            EXPECT_EQ(info->mOpacity, 255u);
            // Everything stays inside the widest visible area.
            EXPECT_GE(info->mX, -171);
            EXPECT_LE(info->mX + info->mWidth, 1195);
            EXPECT_GE(info->mY, 0);
            EXPECT_LE(info->mY + info->mHeight, 768);
        }
    }
}

// A ProgressLayer adds its own position once more when it draws: its elements stand at even
// coordinates, so that half the position, doubled, lands exactly on the element.
TEST_F(ContentCheck, ProgressElementsStandAtEvenCoordinates) {
    for (const auto& [path, elements] : content::ProgressElements()) {
        SCOPED_TRACE(path);
        std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(base::ToWide(path, base::ENCODING_UTF8)));
        ASSERT_NE(layout, nullptr);
        for (const std::string& name : elements) {
            const base::ImageInfo* info = layout->FindImageInfo(base::ToWide(name, base::ENCODING_UTF8));
            ASSERT_NE(info, nullptr) << name;
            EXPECT_EQ(info->mX % 2, 0) << name << " x " << info->mX;
            EXPECT_EQ(info->mY % 2, 0) << name << " y " << info->mY;
        }
    }
}

// The elements a layout marks trim="visible" were cut to their visible pixels: each picture has
// a visible pixel (alpha above 0) in its first and last row and column, and its place is still
// within the widest visible area (the layouts test above checks size and listing).
TEST_F(ContentCheck, TrimmedPicturesTouchAllFourEdges) {
    std::size_t trimmed = 0;
    for (const auto& [path, elements] : content::Layouts()) {
        SCOPED_TRACE(path);
        std::string text;
        ASSERT_TRUE(Read(path + "/layers.xml", text));
        tinyxml2::XMLDocument list;
        ASSERT_EQ(list.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(base::ToWide(path, base::ENCODING_UTF8)));
        ASSERT_NE(layout, nullptr);
        for (const tinyxml2::XMLElement* entry = list.RootElement()->FirstChildElement("Layer"); entry != nullptr;
             entry = entry->NextSiblingElement("Layer")) {
            const char* trim = entry->Attribute("trim");
            if (trim == nullptr) continue;
            const std::string name = entry->Attribute("name");
            SCOPED_TRACE(name);
            EXPECT_TRUE(std::string(trim) == "visible" || std::string(trim) == "pieces") << trim;
            Decoded image;
            ASSERT_TRUE(DecodeElement(*layout, name, image));
            const auto visible = [&image](int x, int y) {
                return image.bgra[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] != 0;
            };
            bool top = false, bottom = false, left = false, right = false;
            for (int x = 0; x < image.width; ++x) {
                top = top || visible(x, 0);
                bottom = bottom || visible(x, image.height - 1);
            }
            for (int y = 0; y < image.height; ++y) {
                left = left || visible(0, y);
                right = right || visible(image.width - 1, y);
            }
            EXPECT_TRUE(top && bottom && left && right)
                << "visible in the top row " << top << ", bottom " << bottom << ", left " << left << ", right " << right;
            ++trimmed;
        }
    }
    // The main menu's landscape, logo and spells.
    EXPECT_GE(trimmed, 9u);
}

// Three quest cells stand apart on one row of the level dialogs' quests area, and each star's
// fill covers its outline exactly.
TEST_F(ContentCheck, TheLevelDialogsCellsFitThreeToARowAndTheStarFillsMatchTheirOutlines) {
    std::unique_ptr<file::ImageContainer> layout(Manager().OpenImageContainer(L"data/gui/start_end"));
    ASSERT_NE(layout, nullptr);
    const base::ImageInfo* area = layout->FindImageInfo(L"start/quests");
    ASSERT_NE(area, nullptr);
    for (const wchar_t* cell : {L"start/cell", L"end/cells"}) {
        const base::ImageInfo* info = layout->FindImageInfo(cell);
        ASSERT_NE(info, nullptr);
        EXPECT_LE(4 * info->mWidth, area->mWidth) << base::FromWide(cell, base::ENCODING_UTF8);
        EXPECT_GE(info->mY, area->mY);
        EXPECT_LE(info->mY + info->mHeight, area->mY + area->mHeight);
    }
    for (int star = 0; star < 3; ++star) {
        const std::wstring base = L"end/star" + std::to_wstring(star) + L"/";
        const base::ImageInfo* outline = layout->FindImageInfo(base + L"in");
        const base::ImageInfo* fill = layout->FindImageInfo(base + L"ac");
        ASSERT_TRUE(outline != nullptr && fill != nullptr) << star;
        EXPECT_EQ(std::vector<int>({fill->mX, fill->mY, fill->mWidth, fill->mHeight}),
                  std::vector<int>({outline->mX, outline->mY, outline->mWidth, outline->mHeight}))
            << star;
    }
}

TEST_F(ContentCheck, LanguageTexts) {
    base::SingletoneRegistry registry;
    auto* table = new lang::Lang(registry);
    table->Load(L"data/lang.xml");
    EXPECT_EQ(table->GetString(L"Window", L"Caption"), L"Gleamvale");
    std::set<wchar_t> used;
    for (const std::wstring& id : content::GuiTexts()) {
        const std::wstring text = table->GetString(L"GUI", id);
        EXPECT_NE(text, table->mMissingText) << base::FromWide(id, base::ENCODING_UTF8);
        EXPECT_FALSE(text.empty()) << base::FromWide(id, base::ENCODING_UTF8);
        used.insert(text.begin(), text.end());
    }
    registry.DestroySingletons();
    used.erase(L'\n');

    // Every character the texts use has a glyph in every font.
    for (const std::string& font : content::kFonts) {
        std::string bytes;
        ASSERT_TRUE(Read("data/" + font + ".fnt", bytes)) << font;
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS) << font;
        std::set<unsigned> glyphs;
        for (const tinyxml2::XMLElement* glyph = document.FirstChildElement("font")->FirstChildElement("chars")->FirstChildElement("char");
             glyph != nullptr; glyph = glyph->NextSiblingElement("char"))
            glyphs.insert(glyph->UnsignedAttribute("id"));
        for (wchar_t c : used) EXPECT_EQ(glyphs.count(static_cast<unsigned>(c)), 1u) << font << " lacks U+" << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace gvtest
