// contentgen <Content folder> <build folder>: copies the hand-written sources, draws, renders
// and synthesises everything else into <build>/data/ and <build>/logo/ (the build then packs
// data/ with the program's "--pack" mode), and draws the program's icons into <build>/icons/
// (gleamvale-<size>.png, installed under the application's id). Exit code 0 on success, 1 on
// any failure.
#include "tools/contentgen/Backdrops.h"
#include "tools/contentgen/BoardScenes.h"
#include "tools/contentgen/ChainLightningArt.h"
#include "tools/contentgen/Descriptions.h"
#include "tools/contentgen/Fonts.h"
#include "tools/contentgen/Images.h"
#include "tools/contentgen/Layouts.h"
#include "tools/contentgen/Music.h"
#include "tools/contentgen/PlayScreen.h"
#include "tools/contentgen/Scene.h"
#include "tools/contentgen/Sounds.h"


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

// Passed to MakeTrack with each track plan, so one value applies to the whole score.
constexpr double kMinMusicSeconds = 62.0;

// A source folder that does not exist counts as success, so a Content folder without "data" or
// "logo" still builds. Files already in the target are overwritten and the rest stay. A failed
// copy is reported here and returned as false.
bool CopySources(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::exists(from)) return true;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) std::fprintf(stderr, "contentgen: cannot copy %s: %s\n", from.c_str(), error.message().c_str());
    return !error;
}

// Adds to files without resetting it, so the caller sets it to 0 once and can count several
// folders into the same total. Folders are walked through but not counted themselves.
std::uintmax_t FolderBytes(const fs::path& folder, int& files) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        bytes += entry.file_size();
        ++files;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contentgen <Content folder> <build folder>\n");
        return 1;
    }
    // The steady clock, because a change of the system time during the run would otherwise distort
    // the duration printed at the end.
    const auto started = std::chrono::steady_clock::now();
    const fs::path source = argv[1];
    const fs::path build = argv[2];
    const fs::path data = build / "data";
    const fs::path logo = build / "logo";
    const fs::path icons = build / "icons";
    std::error_code error;
    // The old output goes first, or a file that is no longer generated would linger in data/ and
    // be packed with the new ones.
    fs::remove_all(data, error);
    fs::remove_all(logo, error);
    fs::remove_all(icons, error);
    // Made before the jobs start, since these run side by side and write into the folders without
    // waiting for one another.
    for (const char* sub : {"font", "gui", "sound", "music", "scene", "fx"}) fs::create_directories(data / sub, error);
    fs::create_directories(logo, error);
    fs::create_directories(icons, error);
    if (error) {
        std::fprintf(stderr, "contentgen: cannot make the folders under %s\n", build.c_str());
        return 1;
    }
    // The copy has to come before everything that writes into data/. DrawLayout reads the
    // layers.xml copied there and may rewrite it, which leaves the hand-written list alone, and
    // the lang.xml written next replaces the plain copy. A failed copy lets the jobs run, but ok
    // stays false and the exit code is 1.
    bool ok = CopySources(source / "data", data) && CopySources(source / "logo", logo);
    // The level descriptions come first: a levels.xml that cannot be read stops the run at once.
    if (ok && !WriteLanguageWithDescriptions((source / "data/lang.xml").string(), (source / "data/levels.xml").string(),
                                             (data / "lang.xml").string()))
        return 1;

    // Ends in a slash so that the jobs can append names directly. They hold it by reference, so it
    // must live until the last result is collected.
    const std::string d = data.string() + "/";
    // The jobs run at the same time and in no fixed order, so none may read what another writes.
    std::vector<std::function<bool()>> jobs = {
        [&] { return MakeFont(d + "font/", "24", 24); },
        [&] { return MakeFont(d + "font/", "32", 32); },
        [&] { return MakeFont(d + "font/", "42", 42); },
        [&] { return MakeSounds(d + "sound/"); },
        [&] {
            return DrawCursor(d + "gui/cursor.png") && DrawParticleAtlas(d + "fx/fx_atlas.png") &&
                   DrawStudioLogo(logo.string() + "/studio.png") && DrawTitleLogo(logo.string() + "/title.png");
        },
        [&] {
            // DrawAppIcon stands left of the &&, so the remaining sizes are still drawn after one
            // has failed.
            bool drawn = true;
            for (const int size : {64, 128, 256})
                drawn = DrawAppIcon((icons / ("gleamvale-" + std::to_string(size) + ".png")).string(), size) && drawn;
            return drawn;
        },
        [&] {
            return WriteSceneFile(d + "scene/dlg_show.scn", DialogShowScene()) &&
                   WriteSceneFile(d + "scene/dlg_hide.scn", DialogHideScene()) &&
                   WriteSceneFile(d + "scene/start_level.scn", StartLevelScene());
        },
        [&] { return DrawLayout(d + "gui/main_menu", MainMenuPainters()); },
        [&] { return WriteBackdrops(d + "scene/"); },
        [&] { return DrawLayout(d + "gui/dialog", DialogPainters()); },
        [&] {
            // One call with the joined painters, because DrawLayout rejects a list holding an
            // element without a painter: a call for each painter file would fail.
            return DrawLayout(d + "gui/interface",
                              JoinPainters({InterfacePainters(), PanelPainters(), SlotPainters(), PlayScreenPainters()}));
        },
        [&] { return WriteLightningSets(d + "scene/"); },
        [&] { return DrawChainLightning(d + "fx/lightning.png"); },
        [&] { return WritePlayScreenScenes(d + "scene/"); },
        [&] { return DrawLayout(d + "gui/quest_icons", QuestIconPainters()); },
        [&] { return DrawLayout(d + "gui/start_end", JoinPainters({StartEndPainters(), StartEndDialogPainters()})); },
        [&] { return DrawLayout(d + "gui/level_select", LevelSelectPainters()); },
        [&] { return DrawLayout(d + "gui/options", OptionsPainters()); },
        [&] { return DrawLayout(d + "gui/ingame_menu", IngameMenuPainters()); },
        [&] { return DrawLayout(d + "gui/tutorial", TutorialPainters()); },
        [&] { return DrawLayout(d + "gui/upgrade", UpgradePainters()); },
    };
    // The job keeps a reference to the plan, not a copy, so the plans must outlive the jobs.
    for (const TrackPlan& plan : TrackPlans())
        jobs.push_back([&d, &plan] { return MakeTrack(d + "music/", plan, kMinMusicSeconds); });
    // Runs on the main thread before the first job is launched.
    PrepareDrawing();
    std::vector<std::future<bool>> running;
    // Without launch::async the library could put a job off until get(), and the jobs would run
    // one after another.
    for (auto& job : jobs) running.push_back(std::async(std::launch::async, job));
    // get() comes first in the condition, so each job is waited for even after a failure.
    for (auto& result : running) ok = result.get() && ok;
    if (!ok) return 1;

    int files = 0;
    // Counts the copied sources too, as they lie in the same folders, but not the icons.
    const std::uintmax_t bytes = FolderBytes(data, files) + FolderBytes(logo, files);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("contentgen: %d files, %.1f MB, generated in %.2f s\n", files, bytes / 1048576.0, seconds);
    return 0;
}
