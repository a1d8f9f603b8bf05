#pragma once
// Games in worker processes: the game's state is global, so each worker plays one game at a
// time, in a process of its own forked before any game ran, with its own game set up on its
// first job. Results come back in job order.

#include "tools/levelbot/Runner.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace levelbot {

struct Job {
    std::int32_t level = 0;
    std::uint32_t seed = 0;
    std::int32_t upgrades = 0;
};

// One line of text for an outcome, and back.
std::string EncodeOutcome(const GameOutcome& outcome);
bool DecodeOutcome(const std::string& line, GameOutcome& outcome);

class Pool {
public:
    Pool(std::filesystem::path content, std::filesystem::path levels, std::uint32_t workers,
         Player player = Player::Strong)
        : mContent(std::move(content)), mLevels(std::move(levels)), mWorkers(workers == 0 ? 1 : workers),
          mPlayer(player) {}

    // Every job played; a worker that dies fails its game (naming level and seed) and a new
    // worker takes the next job. progress (may be empty) sees each outcome as it arrives.
    std::vector<GameOutcome> Run(const std::vector<Job>& jobs,
                                 const std::function<void(const GameOutcome&)>& progress = nullptr);

    // A worker ended with a non-zero status (a crash, a leak report at its exit).
    bool HadFailingWorker() const { return mFailingWorker; }

private:
    bool mFailingWorker = false;
    std::filesystem::path mContent;
    std::filesystem::path mLevels;
    std::uint32_t mWorkers;
    Player mPlayer;
};

}  // namespace levelbot
