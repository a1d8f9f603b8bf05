// levelbot: plays the game's levels as a strong, typical or casual player (Choice.h) in worker
// processes. Every command that plays takes --player P (default LEVELBOT_PLAYER, else strong);
// an unknown command, option or player is refused with the usage and exit status 2.
//   levelbot check (--chapter K | --range A B) [--seeds SET] [--upgrades U] [--workers W] [--levels FILE]
//                  [--csv FILE] [--games FILE] [--pass-chance N] [--timed]
//       every level of chapter K (or levels A to B; --timed: only their timed levels) with the
//       seeds of SET; fails on a level no seed clears, one fewer than 14 in 16 seeds give a star,
//       or a tutorial level some seed does not clear, naming level and seeds; --csv also writes
//       the table of the curve for these games, --games a line per game, --pass-chance the
//       chance that a random set of N of these seeds passes. It prints the player's seconds a
//       chain on the timed levels it played.
//   levelbot curve [--seeds SET] [--upgrades U,U] [--player P,P] [--workers W] [--out DIR]
//       every level at upgrade level 0 (or those listed) with the seeds of SET (default: report8)
//       as each player listed (default: all three): DIR/levelbot.csv, DIR/levelbot.png and the
//       curve targets.
// SET is a named set (tuning, check, report, report3 to report8, survey, test: Seeds.h), a count
// N (seeds 1 to N) or a list of seeds "5,17,90".
//   levelbot tune (--chapter K | --range A B) --levels FILE [--out FILE] [--seeds SET] [--workers W]
//                 [--games FILE] [--from-games FILE] [--targets] [--player P] [--timed]
//       the levels' (--timed: the timed levels') moves or seconds in FILE tuned to the plan C (a
//       clear rate; a chapter's levels tuned alone aim at their own mean of C) on SET (default:
//       tuning) at upgrade level 0 (Tune.h): plays SET once with wide limits (or reads such
//       games written by --games), writes FILE (or --out) with only those limits changed and
//       prints each; with --targets, plays SET at the levels' own limits and scales each
//       level's targets instead.
//   levelbot seeds SET
//       the seeds of SET, one a line.
//   levelbot replay --level L --seed S [--upgrades U]
//       the game alone in a fresh worker and again after two other games: the same moves and
//       result, or a failure.
//   levelbot game L S U [L S U ...]
//       plays the games in this process and prints each.
// --content DIR names the build folder whose generated content is played (default: this
// build's).
#include "Kit/Progression.h"
#include "tools/levelbot/Plan.h"
#include "tools/levelbot/Pool.h"
#include "tools/levelbot/Report.h"
#include "tools/levelbot/Runner.h"
#include "tools/levelbot/Seeds.h"
#include "tools/levelbot/Stage.h"
#include "tools/levelbot/Tune.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace levelbot;

namespace {

struct Options {
    std::string command;
    std::vector<std::string> rest;
    std::map<std::string, std::vector<std::string>> named;
    // --player, else LEVELBOT_PLAYER, else strong (curve: all three); curve alone takes a list.
    std::vector<Player> players;

    bool Has(const std::string& name) const { return named.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback, std::size_t index = 0) const {
        const auto found = named.find(name);
        return found != named.end() && index < found->second.size() ? found->second[index] : fallback;
    }
    long Number(const std::string& name, long fallback, std::size_t index = 0) const {
        return std::strtol(Get(name, std::to_string(fallback), index).c_str(), nullptr, 10);
    }
};

// The options each command takes, and how many values each.
const std::map<std::string, std::map<std::string, int>>& Commands() {
    static const std::map<std::string, std::map<std::string, int>> commands = {
        {"check", {{"chapter", 1}, {"range", 2}, {"seeds", 1}, {"upgrades", 1}, {"workers", 1}, {"levels", 1},
                   {"csv", 1}, {"games", 1}, {"pass-chance", 1}, {"player", 1}, {"content", 1}, {"timed", 0}}},
        {"curve", {{"seeds", 1}, {"upgrades", 1}, {"workers", 1}, {"out", 1}, {"player", 1}, {"content", 1}}},
        {"tune", {{"chapter", 1}, {"range", 2}, {"levels", 1}, {"out", 1}, {"seeds", 1}, {"workers", 1},
                  {"games", 1}, {"from-games", 1}, {"targets", 0}, {"player", 1}, {"content", 1}, {"timed", 0}}},
        {"seeds", {}},
        {"replay", {{"level", 1}, {"seed", 1}, {"upgrades", 1}, {"player", 1}, {"content", 1}}},
        {"game", {{"levels", 1}, {"player", 1}, {"content", 1}}},
    };
    return commands;
}

// False after saying why: an unknown command or option, an option without its values, a
// player of no name the bot knows.
bool Parse(int argc, char** argv, Options& options) {
    if (argc < 2) {
        std::fprintf(stderr, "levelbot: no command\n");
        return false;
    }
    options.command = argv[1];
    const auto command = Commands().find(options.command);
    if (command == Commands().end()) {
        std::fprintf(stderr, "levelbot: unknown command \"%s\"\n", options.command.c_str());
        return false;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            options.rest.push_back(arg);
            continue;
        }
        const auto option = command->second.find(arg.substr(2));
        if (option == command->second.end()) {
            std::fprintf(stderr, "levelbot: %s takes no option %s\n", options.command.c_str(), arg.c_str());
            return false;
        }
        std::vector<std::string>& list = options.named[option->first];
        for (int v = 0; v < option->second; ++v) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelbot: %s needs %d value(s)\n", arg.c_str(), option->second);
                return false;
            }
            list.push_back(argv[++i]);
        }
    }
    const char* fromEnvironment = std::getenv("LEVELBOT_PLAYER");
    const bool curve = options.command == "curve";
    const std::string names = options.Get(
        "player", fromEnvironment != nullptr && *fromEnvironment != 0 ? fromEnvironment
                                                                      : curve ? "strong,typical,casual" : "strong");
    std::stringstream list(names);
    for (std::string name; std::getline(list, name, ',');) {
        Player player;
        if (!ParsePlayer(name, player)) {
            std::fprintf(stderr, "levelbot: unknown player \"%s\" (strong, typical or casual)\n", name.c_str());
            return false;
        }
        options.players.push_back(player);
    }
    if (options.players.empty() || (!curve && options.players.size() > 1)) {
        std::fprintf(stderr, "levelbot: --player takes one of strong, typical, casual%s (\"%s\")\n",
                     curve ? " or a list of them" : "", names.c_str());
        return false;
    }
    return true;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: levelbot check (--chapter K | --range A B) [--seeds SET] [--upgrades U] [--workers W] "
                 "[--levels FILE] [--csv FILE] [--games FILE] [--pass-chance N] [--timed]\n"
                 "       levelbot curve [--seeds SET] [--upgrades U,U] [--workers W] [--out DIR]\n"
                 "       (SET: tuning, check, test, a count N for seeds 1 to N, or a list 5,17,90)\n"
                 "       levelbot tune (--chapter K | --range A B) --levels FILE [--out FILE] [--seeds SET] [--workers W] "
                 "[--games FILE] [--from-games FILE] [--targets] [--timed]\n"
                 "       levelbot seeds SET\n"
                 "       levelbot replay --level L --seed S [--upgrades U]\n"
                 "       levelbot game L S U [L S U ...] [--levels FILE]\n"
                 "       (each takes --content DIR, the build folder whose content is played; each that plays takes\n"
                 "        --player strong|typical|casual, default LEVELBOT_PLAYER or strong: tools/levelbot/Choice.h)\n");
}

double SecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

std::uint32_t DefaultWorkers() { return std::max(1u, std::thread::hardware_concurrency()); }

// The seeds of --seeds, or of fallback when it is not given; false after saying why not.
bool SeedsOption(const Options& options, const std::string& fallback, SeedSet& set) {
    std::string failure;
    if (ParseSeedSet(options.Get("seeds", fallback), set, failure)) return true;
    std::fprintf(stderr, "levelbot: %s\n", failure.c_str());
    return false;
}

// One line per game: level, seed, upgrade level, limit, stars, and the moves or seconds used
// when the quests first earned a star and when every quest was done (-1: never).
bool WriteGames(const fs::path& file, const std::vector<GameOutcome>& outcomes) {
    std::ofstream out(file);
    out << "level,seed,upgrades,mode,limit,stars,first_star,cleared\n";
    for (const GameOutcome& outcome : outcomes) {
        out << outcome.level + 1 << ',' << outcome.seed << ',' << outcome.upgrades << ','
            << (outcome.timeMode ? "seconds" : "moves") << ',' << outcome.limit << ','
            << (outcome.finished ? outcome.result.stars : 0) << ',' << outcome.firstStar << ',' << outcome.cleared << '\n';
    }
    return static_cast<bool>(out);
}

// The level indices of --range A B, or of --chapter K.
std::pair<std::int32_t, std::int32_t> LevelRange(const Options& options) {
    if (options.Has("range")) {
        return {static_cast<std::int32_t>(options.Number("range", 1, 0)) - 1,
                static_cast<std::int32_t>(options.Number("range", 1, 1)) - 1};
    }
    const std::int32_t chapter = static_cast<std::int32_t>(options.Number("chapter", 1)) - 1;
    return {chapter * kLevelsPerChapter, chapter * kLevelsPerChapter + kLevelsPerChapter - 1};
}

int Check(const Options& options, const fs::path& content) {
    const auto [first, last] = LevelRange(options);
    SeedSet seeds;
    if (!SeedsOption(options, "4", seeds)) return 2;
    const auto upgrades = static_cast<std::int32_t>(options.Number("upgrades", 0));
    std::map<std::int32_t, Limit> timed;
    if (options.Has("timed")) {
        const fs::path file = options.Get("levels", (content / "data/levels.xml").string());
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        timed = ReadLimits(text, first, last);
        std::erase_if(timed, [](const auto& entry) { return !entry.second.timeMode; });
        if (timed.empty()) {
            std::fprintf(stderr, "levelbot: no timed level in %s between levels %d and %d\n", file.string().c_str(),
                         first + 1, last + 1);
            return 2;
        }
    }
    std::vector<Job> jobs;
    for (std::int32_t level = first; level <= last; ++level) {
        if (options.Has("timed") && timed.count(level) == 0) continue;
        for (std::uint32_t seed : seeds.seeds) jobs.push_back(Job{level, seed, upgrades});
    }
    Pool pool(content, options.Get("levels", ""), static_cast<std::uint32_t>(options.Number("workers", 2)), options.players[0]);
    const auto begin = std::chrono::steady_clock::now();
    const std::vector<GameOutcome> outcomes = pool.Run(jobs);
    const double seconds = SecondsSince(begin);
    const std::vector<LevelStats> stats = Summarise(outcomes);
    for (const LevelStats& entry : stats) {
        std::printf("level %d (%s): cleared %.0f, a star %zu of %u, mean stars %.2f, plan C %.2f, left %.1f %s, "
                    "mismatches %u\n",
                    entry.level + 1, entry.quests.c_str(), entry.clearRate * entry.games, entry.wonSeeds.size(),
                    entry.games, entry.meanStars, entry.plan, entry.meanLeft, entry.timeMode ? "s" : "moves",
                    entry.mismatches);
    }
    std::printf("levelbot check: levels %d to %d%s, %s, player %s, %zu games in %.1f s (%.1f games per second)\n",
                first + 1, last + 1, options.Has("timed") ? " (the timed ones)" : "", seeds.name.c_str(),
                PlayerName(options.players[0]), outcomes.size(), seconds, outcomes.size() / std::max(seconds, 1e-6));
    if (const ChainPace pace = ChainPaceOf(stats, options.players[0]); pace.levels > 0) {
        std::printf("seconds a chain on the timed levels (%d played): %.2f (a level's from %.2f to %.2f)\n", pace.levels,
                    pace.seconds, pace.lowest, pace.highest);
    }
    if (options.Has("csv") && !WriteCsv(options.Get("csv", ""), stats)) {
        std::printf("FAILED the table %s cannot be written\n", options.Get("csv", "").c_str());
        return 1;
    }
    if (options.Has("games") && !WriteGames(options.Get("games", ""), outcomes)) {
        std::printf("FAILED the games %s cannot be written\n", options.Get("games", "").c_str());
        return 1;
    }
    if (options.Has("pass-chance")) {
        const auto size = static_cast<std::size_t>(options.Number("pass-chance", 16));
        std::printf("a random %zu-seed set of these seeds passes: %.3f of 10000 draws\n", size, PassChance(stats, size));
    }
    const std::vector<std::string> failures = CheckLevels(stats, outcomes);
    for (const std::string& failure : failures) std::printf("FAILED %s\n", failure.c_str());
    return failures.empty() && !pool.HadFailingWorker() ? 0 : 1;
}

int Curve(const Options& options, const fs::path& content) {
    SeedSet seeds;
    if (!SeedsOption(options, kReportSet, seeds)) return 2;
    std::vector<std::int32_t> upgrades;
    std::stringstream list(options.Get("upgrades", "0"));
    for (std::string u; std::getline(list, u, ',');) upgrades.push_back(std::atoi(u.c_str()));
    const fs::path out = options.Get("out", (content / ".." / "release").string());
    std::vector<Job> jobs;
    for (std::int32_t level = 0; level < 160; ++level) {
        for (std::int32_t u : upgrades) {
            for (std::uint32_t seed : seeds.seeds) jobs.push_back(Job{level, seed, u});
        }
    }
    const auto begin = std::chrono::steady_clock::now();
    std::vector<GameOutcome> outcomes;
    for (Player player : options.players) {
        Pool pool(content, "", static_cast<std::uint32_t>(options.Number("workers", DefaultWorkers())), player);
        std::size_t done = 0;
        const std::vector<GameOutcome> played = pool.Run(jobs, [&](const GameOutcome&) {
            if (++done % 500 == 0) {
                std::fprintf(stderr, "levelbot: %s: %zu of %zu games\n", PlayerName(player), done, jobs.size());
            }
        });
        outcomes.insert(outcomes.end(), played.begin(), played.end());
    }
    const double seconds = SecondsSince(begin);
    const double rate = outcomes.size() / std::max(seconds, 1e-6);
    const std::vector<LevelStats> stats = Summarise(outcomes);
    std::error_code error;
    fs::create_directories(out, error);
    const bool csv = WriteCsv(out / "levelbot.csv", stats);
    const std::string played = NamedSeeds(seeds.name).empty()
                                   ? seeds.name
                                   : "the " + seeds.name + " set (" + std::to_string(seeds.seeds.size()) + " seeds)";
    const bool chart = WriteChart(out / "levelbot.png", stats, played, rate);
    std::printf("levelbot curve: %zu games in %.1f s, %.2f games per second\n", outcomes.size(), seconds, rate);
    std::ofstream targets(out / "levelbot-targets.txt");
    for (const std::string& line : CurveTargets(stats, played)) {
        std::printf("%s\n", line.c_str());
        targets << line << '\n';
    }
    for (const GameOutcome& outcome : outcomes) {
        if (!outcome.finished) std::printf("FAILED %s\n", outcome.failure.c_str());
    }
    std::printf("%s %s\n", (out / "levelbot.csv").string().c_str(), (out / "levelbot.png").string().c_str());
    return csv && chart ? 0 : 1;
}

// The games of a --games file.
std::vector<GameOutcome> ReadGames(const fs::path& file) {
    std::vector<GameOutcome> games;
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string level, seed, upgrades, mode, limit, stars, firstStar, cleared;
        if (!std::getline(fields, level, ',') || !std::getline(fields, seed, ',') || !std::getline(fields, upgrades, ',') ||
            !std::getline(fields, mode, ',') || !std::getline(fields, limit, ',') || !std::getline(fields, stars, ',') ||
            !std::getline(fields, firstStar, ',') || !std::getline(fields, cleared, ',')) {
            continue;
        }
        GameOutcome game;
        game.level = std::atoi(level.c_str()) - 1;
        game.seed = static_cast<std::uint32_t>(std::strtoul(seed.c_str(), nullptr, 10));
        game.upgrades = std::atoi(upgrades.c_str());
        game.timeMode = mode == "seconds";
        game.limit = std::atof(limit.c_str());
        game.finished = true;
        game.result.stars = static_cast<std::uint32_t>(std::atoi(stars.c_str()));
        game.firstStar = std::atof(firstStar.c_str());
        game.cleared = std::atof(cleared.c_str());
        games.push_back(game);
    }
    return games;
}

std::string LimitText(const Limit& limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g %s", limit.value, limit.timeMode ? "s" : "moves");
    return text;
}

int Tune(const Options& options, const fs::path& content) {
    const auto [first, last] = LevelRange(options);
    const fs::path source = options.Get("levels", "");
    std::ifstream in(source);
    if (source.empty() || !in) {
        std::fprintf(stderr, "levelbot: tune needs --levels FILE, a levels.xml to tune (\"%s\" cannot be read)\n",
                     source.string().c_str());
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::int32_t, Limit> limits = ReadLimits(text, first, last);
    if (options.Has("timed")) std::erase_if(limits, [](const auto& entry) { return !entry.second.timeMode; });
    std::vector<GameOutcome> games;
    SeedSet seeds;
    if (!SeedsOption(options, kTuningSet, seeds)) return 2;
    if (options.Has("from-games")) {
        for (const GameOutcome& game : ReadGames(options.Get("from-games", ""))) {
            if (limits.count(game.level) != 0 && game.upgrades == 0) games.push_back(game);
        }
    } else if (options.Has("targets")) {
        // The targets: the set played at the levels' own limits.
        std::vector<Job> jobs;
        for (const auto& [level, limit] : limits) {
            for (std::uint32_t seed : seeds.seeds) jobs.push_back(Job{level, seed, 0});
        }
        Pool pool(content, fs::absolute(source), static_cast<std::uint32_t>(options.Number("workers", 8)),
                  options.players[0]);
        std::size_t done = 0;
        games = pool.Run(jobs, [&](const GameOutcome&) {
            if (++done % 500 == 0) std::fprintf(stderr, "levelbot: %zu of %zu games\n", done, jobs.size());
        });
        if (options.Has("games")) WriteGames(options.Get("games", ""), games);
        const std::map<std::int32_t, double> aims = AimedWinRates(limits);
        const std::map<std::int32_t, TargetScale> scales = TargetScales(games, aims);
        for (const auto& [level, scale] : scales) {
            std::string text;
            for (const auto& [kind, f] : scale) text += std::string(" ") + QuestKey(kind) + " x" + std::to_string(f);
            std::printf("level %d:%s for a clear rate of %.2f (C %.2f)\n", level + 1, text.c_str(), aims.at(level),
                        PlannedWinRate(level));
        }
        const fs::path out = options.Get("out", source.string());
        std::ofstream(out) << ScaleTargets(text, scales);
        std::printf("levelbot tune --targets: %zu games, %s written\n", games.size(), out.string().c_str());
        return 0;
    } else {
        std::map<std::int32_t, Limit> wide;
        for (const auto& [level, limit] : limits) wide[level] = Widened(limit);
        const fs::path widened = fs::temp_directory_path() / ("levelbot-tune-" + std::to_string(getpid()) + ".xml");
        std::ofstream(widened) << WriteLimits(text, wide);
        std::vector<Job> jobs;
        for (const auto& [level, limit] : limits) {
            for (std::uint32_t seed : seeds.seeds) jobs.push_back(Job{level, seed, 0});
        }
        Pool pool(content, fs::absolute(widened), static_cast<std::uint32_t>(options.Number("workers", 8)), options.players[0]);
        std::size_t done = 0;
        games = pool.Run(jobs, [&](const GameOutcome&) {
            if (++done % 500 == 0) std::fprintf(stderr, "levelbot: %zu of %zu games\n", done, jobs.size());
        });
        std::error_code error;
        fs::remove(widened, error);
        if (options.Has("games")) WriteGames(options.Get("games", ""), games);
    }
    const std::vector<TunedLevel> tuned = TuneLimits(games, limits);
    std::map<std::int32_t, Limit> chosen;
    // Per chapter the sums of the tuned levels' rates and of their C, and how many they are.
    std::map<int, std::tuple<double, double, int>> chapters;
    for (const TunedLevel& entry : tuned) {
        chosen[entry.level] = entry.after;
        auto& [rates, plans, count] = chapters[entry.level / kLevelsPerChapter];
        rates += entry.rate;
        plans += PlannedWinRate(entry.level);
        ++count;
        std::printf("level %d: %s -> %s, clear rate %.2f against C %.2f%s\n", entry.level + 1,
                    LimitText(entry.before).c_str(), LimitText(entry.after).c_str(), entry.rate,
                    PlannedWinRate(entry.level), entry.capped ? " (even the wide limit wins too few)" : "");
    }
    for (const auto& [chapter, sums] : chapters) {
        const auto& [rates, plans, count] = sums;
        std::printf("chapter %d on %s (%s), its %d tuned levels: clear rate %.3f against C %.3f\n", chapter + 1,
                    seeds.name.c_str(), PlayerName(options.players[0]), count, rates / count, plans / count);
    }
    const fs::path out = options.Get("out", source.string());
    std::ofstream(out) << WriteLimits(text, chosen);
    std::printf("levelbot tune: %zu games, %s written\n", games.size(), out.string().c_str());
    return 0;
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
    Pool alone(content, "", 1, options.players[0]);
    const GameOutcome first = alone.Run({game})[0];
    Pool after(content, "", 1, options.players[0]);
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
                                             std::atoi(options.rest[i + 2].c_str()), options.players[0]);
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
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    const fs::path content = options.Get("content", GV_BUILD_FOLDER);
    if (options.command == "check") return Check(options, content);
    if (options.command == "curve") return Curve(options, content);
    if (options.command == "tune") return Tune(options, content);
    if (options.command == "seeds") {
        SeedSet set;
        std::string failure;
        if (options.rest.empty() || !ParseSeedSet(options.rest[0], set, failure)) {
            std::fprintf(stderr, "levelbot: %s\n", options.rest.empty() ? "seeds needs a set" : failure.c_str());
            return 2;
        }
        for (std::uint32_t seed : set.seeds) std::printf("%u\n", seed);
        return 0;
    }
    if (options.command == "replay") return Replay(options, content);
    if (options.command == "game") return Games(options, content);
    return 2;
}
