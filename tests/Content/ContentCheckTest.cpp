// The generated content set: the archive holds every generated file byte for byte, every name
// the game uses exists with its exact case, and each file reads through the engine's readers.
#include "tests/Content/ContentNames.h"

#include "tests/Content/ContentFixture.h"

#include "Core/Data/Lang.h"
#include "Core/Sound/SoundTable.h"
#include "Platform/Bass/Decoder.h"
#if defined(GV_WITH_PARTICLE_READER)
#include "Platform/Particles/PtcReader.h"
#endif

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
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

// A little-endian reader over a file's bytes; Ok() turns false at the first short field.
class Fields {
public:
    explicit Fields(const std::string& bytes) : mBytes(bytes) {}
    std::uint32_t U32() {
        if (mAt + 4 > mBytes.size()) {
            mOk = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(mBytes[mAt + i]);
        mAt += 4;
        return value;
    }
    float F32() {
        const std::uint32_t bits = U32();
        float value = 0;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    std::string String() {
        const std::uint32_t count = U32();
        if (!mOk || count > mBytes.size() - mAt) {
            mOk = false;
            return {};
        }
        mAt += count;
        return mBytes.substr(mAt - count, count);
    }
    bool Ok() const { return mOk; }
    bool AtEnd() const { return mAt == mBytes.size(); }

private:
    const std::string& mBytes;
    std::size_t mAt = 0;
    bool mOk = true;
};

// An animation set as its bytes lay it out: per object the names and each channel's keys
// (value, time).
struct SceneObject {
    std::string name, library, mesh;
    std::vector<std::vector<std::pair<float, float>>> channels;
};

struct SceneFile {
    float start = 0, end = 0;
    std::vector<SceneObject> objects;
};

void ParseScene(const std::string& bytes, SceneFile& scene) {
    Fields in(bytes);
    in.String();
    scene.start = in.F32();
    scene.end = in.F32();
    const std::uint32_t count = in.U32();
    ASSERT_TRUE(in.Ok() && count < 64);
    for (std::uint32_t i = 0; i < count; ++i) {
        SceneObject object;
        object.name = in.String();
        object.library = in.String();
        object.mesh = in.String();
        EXPECT_EQ(in.U32(), 0u);  // parent
        in.U32();
        in.U32();
        const bool colour = in.U32() == 1;
        object.channels.resize(colour ? 14 : 10);
        for (auto& keys : object.channels) {
            const std::uint32_t keyCount = in.U32();
            ASSERT_TRUE(in.Ok() && keyCount < 64);
            in.U32();
            in.U32();
            for (std::uint32_t k = 0; k < keyCount; ++k) {
                const float value = in.F32();
                const float time = in.F32();
                keys.push_back({value, time});
                for (int skip = 0; skip < 7; ++skip) in.U32();
            }
        }
        if (colour) object.channels.erase(object.channels.begin(), object.channels.begin() + 4);
        scene.objects.push_back(object);
    }
    ASSERT_TRUE(in.Ok());
    EXPECT_TRUE(in.AtEnd());
}

// Scale channels without keys would shrink the object to nothing.
void ExpectUnitScale(const SceneObject& object) {
    for (int axis = 6; axis <= 8; ++axis) {
        ASSERT_EQ(object.channels[axis].size(), 1u) << object.name << " scale " << axis;
        EXPECT_EQ(object.channels[axis][0].first, 1.0f);
    }
}

// The dialog effect sets: one object without a mesh, fading over the set's time.
TEST_F(ContentCheck, AnimationSets) {
    struct Case {
        const char* path;
        float fromDissolve, toDissolve;
    };
    for (const Case& c : {Case{"data/scene/dlg_show.scn", 1.0f, 0.0f}, Case{"data/scene/dlg_hide.scn", 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.path);
        std::string bytes;
        ASSERT_TRUE(Read(c.path, bytes));
        SceneFile scene;
        ParseScene(bytes, scene);
        if (HasFatalFailure()) return;
        EXPECT_LT(scene.start, scene.end);
        ASSERT_EQ(scene.objects.size(), 1u);
        const SceneObject& object = scene.objects[0];
        EXPECT_EQ(object.library, "null");
        EXPECT_EQ(object.mesh, "null");
        ExpectUnitScale(object);
        ASSERT_EQ(object.channels[9].size(), 2u);
        EXPECT_EQ(object.channels[9].front(), std::make_pair(c.fromDissolve, scene.start));
        EXPECT_EQ(object.channels[9].back(), std::make_pair(c.toDissolve, scene.end));
    }

    // The level start: "phase_1" and "phase_2", x running from 1 at 0 s to 0 at 1 s.
    std::string bytes;
    ASSERT_TRUE(Read("data/scene/start_level.scn", bytes));
    SceneFile scene;
    ParseScene(bytes, scene);
    ASSERT_EQ(scene.objects.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const SceneObject& phase = scene.objects[i];
        EXPECT_EQ(phase.name, "phase_" + std::to_string(i + 1));
        ExpectUnitScale(phase);
        EXPECT_EQ(phase.channels[0], (std::vector<std::pair<float, float>>{{1.0f, 0.0f}, {0.0f, 1.0f}}));
    }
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
