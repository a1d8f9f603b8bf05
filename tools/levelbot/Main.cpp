// levelbot: plays the game's levels with a simple player (Choice.h) in worker processes.
//   levelbot check (--chapter K | --range A B) [--seeds N] [--upgrades U] [--workers W] [--levels FILE]
//                  [--csv FILE]
//       every level of chapter K (or levels A to B) with seeds 1 to N; fails on a level no seed
//       wins and on a tutorial level some seed loses, naming level and seeds; --csv also writes
//       the table of the curve for these games.
//   levelbot curve [--seeds N] [--workers W] [--out DIR]
//       every level at u = 0, u = min(chapter index, 3) and u = 5: DIR/levelbot.csv,
//       DIR/levelbot.png and the curve targets.
//   levelbot replay --level L --seed S [--upgrades U]
//       the game alone in a fresh worker and again after two other games: the same moves and
//       result, or a failure.
//   levelbot game L S U [L S U ...]
//       plays the games in this process and prints each.
// --content DIR names the build folder whose generated content is played (default: this
// build's).
#include "tools/levelbot/Plan.h"
#include "tools/levelbot/Pool.h"
#include "tools/levelbot/Report.h"
#include "tools/levelbot/Runner.h"
#include "tools/levelbot/Stage.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace levelbot;

namespace {

struct Options {
    std::string command;
    std::vector<std::string> rest;
    std::map<std::string, std::vector<std::string>> named;

    bool Has(const std::string& name) const { return named.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback, std::size_t index = 0) const {
        const auto found = named.find(name);
        return found != named.end() && index < found->second.size() ? found->second[index] : fallback;
    }
    long Number(const std::string& name, long fallback, std::size_t index = 0) const {
        return std::strtol(Get(name, std::to_string(fallback), index).c_str(), nullptr, 10);
    }
};

Options Parse(int argc, char** argv) {
    Options options;
    if (argc > 1) options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            const int values = arg == "--range" ? 2 : 1;
            std::vector<std::string>& list = options.named[arg.substr(2)];
            for (int v = 0; v < values && i + 1 < argc; ++v) list.push_back(argv[++i]);
        } else {
            options.rest.push_back(arg);
        }
    }
    return options;
}

double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

std::uint32_t DefaultWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

int Check(const Options& options, const fs::path& content) {
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (options.Has("range")) {
        first = static_cast<std::int32_t>(options.Number("range", 1, 0)) - 1;
        last = static_cast<std::int32_t>(options.Number("range", 1, 1)) - 1;
    } else {
        const std::int32_t chapter = static_cast<std::int32_t>(options.Number("chapter", 1)) - 1;
        first = chapter * kLevelsPerChapter;
        last = first + kLevelsPerChapter - 1;
    }
    const auto seeds = static_cast<std::uint32_t>(options.Number("seeds", 4));
    const auto upgrades = static_cast<std::int32_t>(options.Number("upgrades", 0));
    std::vector<Job> jobs;
    for (std::int32_t level = first; level <= last; ++level) {
        for (std::uint32_t seed = 1; seed <= seeds; ++seed) jobs.push_back(Job{level, seed, upgrades});
    }
    Pool pool(content, options.Get("levels", ""), static_cast<std::uint32_t>(options.Number("workers", 2)));
    const auto begin = std::chrono::steady_clock::now();
    const std::vector<GameOutcome> outcomes = pool.Run(jobs);
    const double seconds = SecondsSince(begin);
    const std::vector<LevelStats> stats = Summarise(outcomes);
    for (const LevelStats& entry : stats) {
        std::printf("level %d (%s): won %zu of %u, mean stars %.2f, plan %.2f, left %.1f %s, mismatches %u\n",
                    entry.level + 1, entry.quests.c_str(), entry.wonSeeds.size(), entry.games, entry.meanStars,
                    entry.plan, entry.meanLeft, entry.timeMode ? "s" : "moves", entry.mismatches);
    }
    std::printf("levelbot check: levels %d to %d, %zu games in %.1f s (%.1f games per second)\n", first + 1, last + 1,
                outcomes.size(), seconds, outcomes.size() / std::max(seconds, 1e-6));
    if (options.Has("csv") && !WriteCsv(options.Get("csv", ""), stats)) {
        std::printf("FAILED the table %s cannot be written\n", options.Get("csv", "").c_str());
        return 1;
    }
    const std::vector<std::string> failures = CheckLevels(stats, outcomes);
    for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
    return failures.empty() && !pool.HadFailingWorker() ? 0 : 1;
}

int Curve(const Options& options, const fs::path& content) {
    const auto seeds = static_cast<std::uint32_t>(options.Number("seeds", 16));
    const fs::path out = options.Get("out", (content / ".." / "release").string());
    std::vector<Job> jobs;
    for (std::int32_t level = 0; level < 160; ++level) {
        const std::int32_t chapter = level / kLevelsPerChapter;
        std::vector<std::int32_t> upgrades = {0, 5};
        if (std::min(chapter, 3) != 0) upgrades.push_back(std::min(chapter, 3));
        for (std::int32_t u : upgrades) {
            for (std::uint32_t seed = 1; seed <= seeds; ++seed) jobs.push_back(Job{level, seed, u});
        }
    }
    Pool pool(content, "", static_cast<std::uint32_t>(options.Number("workers", DefaultWorkers())));
    const auto begin = std::chrono::steady_clock::now();
    std::size_t done = 0;
    const std::vector<GameOutcome> outcomes = pool.Run(jobs, [&](const GameOutcome&) {
        if (++done % 500 == 0) std::fprintf(stderr, "levelbot: %zu of %zu games\n", done, jobs.size());
    });
    const double seconds = SecondsSince(begin);
    const double rate = outcomes.size() / std::max(seconds, 1e-6);
    const std::vector<LevelStats> stats = Summarise(outcomes);
    std::error_code error;
    fs::create_directories(out, error);
    const bool csv = WriteCsv(out / "levelbot.csv", stats);
    const bool chart = WriteChart(out / "levelbot.png", stats, seeds, rate);
    std::printf("levelbot curve: %zu games in %.1f s, %.2f games per second\n", outcomes.size(), seconds, rate);
    std::ofstream targets(out / "levelbot-targets.txt");
    for (const std::string& line : CurveTargets(stats)) {
        std::printf("%s\n", line.c_str());
        targets << line << '\n';
    }
    for (const GameOutcome& outcome : outcomes) {
        if (!outcome.finished) std::printf("FAILED %s\n", outcome.failure.c_str());
    }
    std::printf("%s %s\n", (out / "levelbot.csv").string().c_str(), (out / "levelbot.png").string().c_str());
    return csv && chart ? 0 : 1;
}

bool SameGame(const GameOutcome& a, const GameOutcome& b, std::string& why) {
    if (a.moves.size() != b.moves.size()) {
        why = std::to_string(a.moves.size()) + " moves against " + std::to_string(b.moves.size());
        return false;
    }
    for (std::size_t m = 0; m < a.moves.size(); ++m) {
        bool same = a.moves[m].size() == b.moves[m].size();
        for (std::size_t c = 0; same && c < a.moves[m].size(); ++c) {
            same = a.moves[m][c].x == b.moves[m][c].x && a.moves[m][c].y == b.moves[m][c].y;
        }
        if (!same) {
            why = "move " + std::to_string(m + 1) + " differs";
            return false;
        }
    }
    bool quests = a.result.quests.size() == b.result.quests.size();
    for (std::size_t q = 0; quests && q < a.result.quests.size(); ++q) {
        quests = a.result.quests[q].current == b.result.quests[q].current &&
                 a.result.quests[q].target == b.result.quests[q].target && a.result.quests[q].kind == b.result.quests[q].kind;
    }
    if (a.result.score != b.result.score || a.result.stars != b.result.stars || !quests || a.finished != b.finished) {
        why = "results differ: score " + std::to_string(a.result.score) + " / " + std::to_string(b.result.score) +
              ", stars " + std::to_string(a.result.stars) + " / " + std::to_string(b.result.stars);
        return false;
    }
    return true;
}

int Replay(const Options& options, const fs::path& content) {
    const auto level = static_cast<std::int32_t>(options.Number("level", 1)) - 1;
    const auto seed = static_cast<std::uint32_t>(options.Number("seed", 1));
    const auto upgrades = static_cast<std::int32_t>(options.Number("upgrades", 0));
    const Job game{level, seed, upgrades};
    Pool alone(content, "", 1);
    const GameOutcome first = alone.Run({game})[0];
    Pool after(content, "", 1);
    const std::vector<GameOutcome> later =
        after.Run({Job{(level + 20) % 160, seed + 1, upgrades}, Job{(level + 1) % 160, seed + 2, 5}, game});
    const GameOutcome& second = later.back();
    std::printf("levelbot replay: level %d seed %u: %zu moves, %u stars, score %u; after two other games: %zu moves, "
                "%u stars, score %u\n",
                level + 1, seed, first.moves.size(), first.result.stars, first.result.score, second.moves.size(),
                second.result.stars, second.result.score);
    if (!first.finished || !second.finished) {
        std::printf("FAILED %s\n", (first.finished ? second : first).failure.c_str());
        return 1;
    }
    std::string why;
    if (!SameGame(first, second, why)) {
        std::printf("FAILED level %d seed %u does not replay: %s\n", level + 1, seed, why.c_str());
        return 1;
    }
    std::printf("the same %zu moves and the same result\n", first.moves.size());
    return 0;
}

int Games(const Options& options, const fs::path& content) {
    Stage stage(content, options.Get("levels", ""));
    if (!stage.Init()) {
        std::fprintf(stderr, "levelbot: %s\n", stage.mFailure.c_str());
        return 1;
    }
    for (std::size_t i = 0; i + 2 < options.rest.size(); i += 3) {
        const auto begin = std::chrono::steady_clock::now();
        const GameOutcome outcome = PlayGame(stage, std::atoi(options.rest[i].c_str()) - 1,
                                             static_cast<std::uint32_t>(std::strtoul(options.rest[i + 1].c_str(), nullptr, 10)),
                                             std::atoi(options.rest[i + 2].c_str()));
        std::printf("level %d seed %u u %d: %s stars %u score %u moves %zu left %.1f mismatches %u frames %llu in %.2f s %s\n",
                    outcome.level + 1, outcome.seed, outcome.upgrades, outcome.finished ? "done" : "FAILED",
                    outcome.result.stars, outcome.result.score, outcome.moves.size(), outcome.left, outcome.mismatches,
                    static_cast<unsigned long long>(outcome.frames), SecondsSince(begin), outcome.failure.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // No sound device: the game's sounds go nowhere. A worker that dies must not take the
    // parent with it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::signal(SIGPIPE, SIG_IGN);
    const Options options = Parse(argc, argv);
    const fs::path content = options.Get("content", GV_BUILD_FOLDER);
    if (options.command == "check") return Check(options, content);
    if (options.command == "curve") return Curve(options, content);
    if (options.command == "replay") return Replay(options, content);
    if (options.command == "game") return Games(options, content);
    std::fprintf(stderr,
                 "usage: levelbot check (--chapter K | --range A B) [--seeds N] [--upgrades U] [--workers W] "
                 "[--levels FILE] [--csv FILE]\n"
                 "       levelbot curve [--seeds N] [--workers W] [--out DIR]\n"
                 "       levelbot replay --level L --seed S [--upgrades U]\n"
                 "       levelbot game L S U [L S U ...]\n"
                 "       (each takes --content DIR, the build folder whose content is played)\n");
    return 2;
}
