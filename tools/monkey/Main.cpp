// monkey: a random player on the real game, checked after every frame (Monkey.h).
//   monkey run --seed S [--seconds N] [--replay FILE] [--content DIR]
//       plays seed S for N game seconds (180 unless given), writing its input to FILE
//       (monkey-S.replay in the current folder unless given); prints what it did.
//   monkey replay FILE [--content DIR]
//       sends a replay file's input again, frame for frame.
// --keep-going 1 prints each failed check once and plays on to the end (sanitizer reports
// still end the run).
// --content DIR names the build folder whose generated content is played (default: this
// build's). Exit status 0 when every check held, 1 on a failure, 2 when the run cannot start.
#include "tools/monkey/Monkey.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: monkey run --seed S [--seconds N] [--replay FILE] [--content DIR] [--keep-going 1]\n"
                 "       monkey replay FILE [--content DIR] [--keep-going 1]\n");
    return 2;
}

void Print(const monkey::Figures& figures, double seconds, double wall) {
    const double minutes = seconds / 60.0;
    std::printf("actions %lld in %.1f game minutes: %.1f a minute; %.1f s wall\n", (long long)figures.actions, minutes,
                minutes > 0.0 ? double(figures.actions) / minutes : 0.0, wall);
    for (const auto& [kind, count] : figures.kinds) std::printf("  action  %-44s %lld\n", kind.c_str(), (long long)count);
    for (const auto& [state, count] : figures.states) std::printf("  state   %-32s %lld\n", state.c_str(), (long long)count);
    for (const auto& [frame, count] : figures.frames_on_top) {
        std::printf("  on top  %-32s %lld\n", frame.c_str(), (long long)count);
    }
    for (const auto& [frame, count] : figures.keys_on_top) {
        std::printf("  keys on top %-28s %lld\n", frame.c_str(), (long long)count);
    }
    for (const auto& [frame, count] : figures.keys_to) std::printf("  keys to %-31s %lld\n", frame.c_str(), (long long)count);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    fs::path content = GV_BUILD_FOLDER;
    fs::path replay;
    long seed = -1;
    double seconds = 180.0;
    bool keepGoing = false;
    int i = 2;
    if (command == "replay") {
        if (argc < 3) return Usage();
        replay = argv[2];
        i = 3;
    } else if (command != "run") {
        return Usage();
    }
    for (; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--seed") {
            seed = std::strtol(value, nullptr, 10);
        } else if (name == "--seconds") {
            seconds = std::strtod(value, nullptr);
        } else if (name == "--replay") {
            replay = value;
        } else if (name == "--keep-going") {
            keepGoing = std::strtol(value, nullptr, 10) != 0;
        } else if (name == "--content") {
            content = value;
        } else {
            return Usage();
        }
    }
    if (i < argc) return Usage();
    if (command == "run" && seed < 0) return Usage();
    if (replay.empty()) replay = "monkey-" + std::to_string(seed) + ".replay";
    // The stage moves into its scratch folder: the replay file is named absolutely first.
    replay = fs::absolute(replay);
    content = fs::absolute(content);

    const auto start = std::chrono::steady_clock::now();
    monkey::Monkey player(content, replay);
    player.mKeepGoing = keepGoing;
    const int result = command == "run" ? player.Run(static_cast<std::uint32_t>(seed), seconds) : player.Replay();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (command == "run") {
        std::printf("monkey: seed %ld, %.0f game seconds: %s\n", seed, seconds, result == 0 ? "clean" : "FAILED");
        Print(player.mFigures, seconds, wall);
    } else {
        std::printf("monkey: replay of %s: %s\n", replay.c_str(), result == 0 ? "clean" : "FAILED");
    }
    if (result == 0) std::printf("end: %s\n", player.mEnd.c_str());
    return result;
}
