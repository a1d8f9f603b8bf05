/*
 * Plays a list of jobs in forked worker processes and gathers their outcomes. Pool::Run sends each
 * worker one job at a time as a line of text over a pipe, waits on the result pipes with poll, and
 * hands out the next job once an answer is in. The child runs WorkerMain, which plays the job and
 * answers with the line made by EncodeOutcome; DecodeOutcome turns it back in the parent. As a
 * worker holds a single job, Worker::job alone tells which slot its answer belongs to. Closing a
 * worker's job pipe tells it to quit.
 */
#include "tools/levelbot/Pool.h"

#include "tools/levelbot/Stage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace levelbot {

namespace {

// Moves are parted by '|', the cells of a move by ';' and x from y by a comma: a move over (1,2)
// and (3,4) followed by one at (5,6) becomes "1,2;3,4|5,6". None of these signs is the tab that
// parts an outcome's fields.
std::string EncodeMoves(const std::vector<std::vector<math::Point>>& moves) {
    std::string text;
    for (const std::vector<math::Point>& move : moves) {
        if (!text.empty()) text += '|';
        for (std::size_t i = 0; i < move.size(); ++i) {
            if (i > 0) text += ';';
            text += std::to_string(move[i].x) + "," + std::to_string(move[i].y);
        }
    }
    return text.empty() ? "-" : text;
}

std::vector<std::vector<math::Point>> DecodeMoves(const std::string& text) {
    std::vector<std::vector<math::Point>> moves;
    if (text == "-") return moves;
    std::stringstream all(text);
    std::string move;
    while (std::getline(all, move, '|')) {
        std::vector<math::Point> cells;
        std::stringstream each(move);
        std::string cell;
        while (std::getline(each, cell, ';')) {
            // atoi stops at the comma, so the whole cell gives x and the text after the comma
            // gives y: "3,4" yields 3 and 4.
            const std::size_t comma = cell.find(',');
            if (comma == std::string::npos) continue;
            cells.emplace_back(std::atoi(cell.c_str()), std::atoi(cell.c_str() + comma + 1));
        }
        moves.push_back(std::move(cells));
    }
    return moves;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// A worker's side: jobs from in, one outcome line each to out, until in ends.
[[noreturn]] void WorkerMain(const std::filesystem::path& content, const std::filesystem::path& levels, Player player,
                             int in, int out) {
    std::unique_ptr<Stage> stage;
    std::string pending;
    char buffer[256];
    for (;;) {
        // A read may bring part of a line or more than one, so bytes gather in pending until it
        // holds a newline. End of file leaves the loop.
        const std::size_t newline = pending.find('\n');
        if (newline == std::string::npos) {
            const ssize_t got = read(in, buffer, sizeof buffer);
            if (got <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        const std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        Job job;
        std::istringstream(line) >> job.level >> job.seed >> job.upgrades;
        GameOutcome outcome;
        if (!stage) {
            stage = std::make_unique<Stage>(content, levels);
            if (!stage->Init()) {
                outcome.level = job.level;
                outcome.seed = job.seed;
                outcome.upgrades = job.upgrades;
                outcome.player = player;
                outcome.failure = "level " + std::to_string(job.level + 1) + " seed " + std::to_string(job.seed) +
                                  ": " + stage->mFailure;
                WriteAll(out, EncodeOutcome(outcome) + "\n");
                stage.reset();
                std::exit(1);
            }
        }
        outcome = PlayGame(*stage, job.level, job.seed, job.upgrades, player);
        if (!WriteAll(out, EncodeOutcome(outcome) + "\n")) break;
    }
    // std::exit does not destroy local objects, so the stage has to be torn down by hand before
    // it.
    stage.reset();
    std::exit(0);
}

struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
    std::string pending;
    // Index of the job it plays, or -1.
    std::ptrdiff_t job = -1;
};

// The parent's ends of every worker's pipes: a new worker closes them, so that each worker's
// job pipe ends when the parent closes it.
std::vector<int>& ParentEnds() {
    // StartWorker adds two descriptors a worker and StopWorker takes them out before closing. A
    // closed number left here could be given to another file by the system, and the next child
    // would close that one.
    static std::vector<int> ends;
    return ends;
}

bool StartWorker(Worker& worker, const std::filesystem::path& content, const std::filesystem::path& levels,
                 Player player) {
    int jobs[2];
    int results[2];
    if (pipe(jobs) != 0) return false;
    if (pipe(results) != 0) {
        close(jobs[0]);
        close(jobs[1]);
        return false;
    }
    // The child starts with a copy of the unwritten stdio buffers and flushes them in std::exit;
    // without emptying them first, the same text would appear twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The child drops the ends it does not use. With its own copy of jobs[1] open it would
        // never see its job pipe end.
        close(jobs[1]);
        close(results[0]);
        for (int end : ParentEnds()) close(end);
        WorkerMain(content, levels, player, jobs[0], results[1]);
    }
    // The parent must drop the child's ends: while a copy of results[1] is open, the death of the
    // worker does not show as end of file on results[0], and Run would wait for ever. Doing it
    // before the next fork keeps them out of later children.
    close(jobs[0]);
    close(results[1]);
    worker.pid = pid;
    worker.toWorker = jobs[1];
    worker.fromWorker = results[0];
    ParentEnds().push_back(jobs[1]);
    ParentEnds().push_back(results[0]);
    worker.pending.clear();
    worker.job = -1;
    return true;
}

// The worker's exit status, 0 when it ended well or was never started.
int StopWorker(Worker& worker) {
    std::erase(ParentEnds(), worker.toWorker);
    std::erase(ParentEnds(), worker.fromWorker);
    // Closing the job pipe comes before waitpid, since an idle worker leaves its loop only at end
    // of file; the other order would block for ever.
    if (worker.toWorker >= 0) close(worker.toWorker);
    if (worker.fromWorker >= 0) close(worker.fromWorker);
    worker.toWorker = worker.fromWorker = -1;
    int status = 0;
    // This is the raw status word of waitpid, not the bare exit code: on Linux exit(1) reads as
    // 256, and death by a signal is non-zero too.
    if (worker.pid > 0) waitpid(worker.pid, &status, 0);
    worker.pid = -1;
    return status;
}

}  // namespace

// DecodeOutcome reads by position, so the field order must match it: 17 fixed fields, the number
// of quests, three fields a quest, then the moves and the failure.
std::string EncodeOutcome(const GameOutcome& outcome) {
    std::ostringstream line;
    line << outcome.level << '\t' << outcome.seed << '\t' << outcome.upgrades << '\t' << PlayerName(outcome.player)
         << '\t' << (outcome.finished ? 1 : 0)
         << '\t' << outcome.result.stars << '\t' << outcome.result.score << '\t' << (outcome.timeMode ? 1 : 0) << '\t'
         << outcome.left << '\t' << outcome.mismatches << '\t' << outcome.frames << '\t' << outcome.colours << '\t' << outcome.limit << '\t'
         << outcome.firstStar << '\t' << outcome.cleared << '\t' << outcome.chains << '\t' << outcome.used << '\t'
         << outcome.result.quests.size();
    for (const QuestResult& quest : outcome.result.quests) {
        line << '\t' << static_cast<int>(quest.kind) << '\t' << quest.target << '\t' << quest.current;
    }
    // The failure may quote log lines: one line, no field separators.
    std::string failure = outcome.failure.empty() ? "-" : outcome.failure;
    // A tab inside would add a field and fail the count in DecodeOutcome, and a newline would end
    // the answer early for Run.
    std::replace_if(failure.begin(), failure.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    line << '\t' << EncodeMoves(outcome.moves) << '\t' << failure;
    return line.str();
}

bool DecodeOutcome(const std::string& text, GameOutcome& outcome) {
    std::vector<std::string> fields;
    std::stringstream line(text);
    std::string field;
    while (std::getline(line, field, '\t')) fields.push_back(field);
    // 18 fields before the quests plus the moves and the failure make 20, the least a line can
    // have. An empty failure travels as "-" because getline yields no field after a trailing tab.
    if (fields.size() < 20) return false;
    std::size_t i = 0;
    const auto next = [&] { return fields[i++]; };
    outcome.level = std::atoi(next().c_str());
    outcome.seed = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    outcome.upgrades = std::atoi(next().c_str());
    if (!ParsePlayer(next(), outcome.player)) return false;
    outcome.finished = next() == "1";
    outcome.result.stars = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    outcome.result.score = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    outcome.timeMode = next() == "1";
    outcome.left = std::atof(next().c_str());
    outcome.mismatches = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    outcome.frames = std::strtoull(next().c_str(), nullptr, 10);
    outcome.colours = std::atoi(next().c_str());
    outcome.limit = std::atof(next().c_str());
    outcome.firstStar = std::atof(next().c_str());
    outcome.cleared = std::atof(next().c_str());
    outcome.chains = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    outcome.used = std::atof(next().c_str());
    const std::size_t quests = std::strtoul(next().c_str(), nullptr, 10);
    // Two quests, for example, need exactly 26 fields. On false the outcome may already be filled
    // in part.
    if (fields.size() != 20 + 3 * quests) return false;
    outcome.result.quests.clear();
    for (std::size_t q = 0; q < quests; ++q) {
        QuestResult quest;
        quest.kind = static_cast<QuestKind>(std::atoi(next().c_str()));
        quest.target = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
        quest.current = static_cast<std::uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
        outcome.result.quests.push_back(quest);
    }
    outcome.moves = DecodeMoves(next());
    const std::string failure = next();
    outcome.failure = failure == "-" ? std::string() : failure;
    return true;
}

std::vector<GameOutcome> Pool::Run(const std::vector<Job>& jobs,
                                   const std::function<void(const GameOutcome&)>& progress) {
    // Each slot belongs to the job of the same index, so answers may arrive in any order. There
    // are no more workers than jobs: 8 workers and 3 jobs start 3 processes.
    std::vector<GameOutcome> outcomes(jobs.size());
    std::vector<Worker> workers(std::min<std::size_t>(mWorkers, jobs.size()));
    std::size_t nextJob = 0;
    std::size_t done = 0;
    const auto stop = [&](Worker& worker) {
        if (worker.pid < 0) return;
        const pid_t pid = worker.pid;
        if (const int status = StopWorker(worker); status != 0) {
            mFailingWorker = true;
            std::fprintf(stderr, "levelbot: worker %d ended with status %d\n", static_cast<int>(pid), status);
        }
    };
    // Gives the worker the next job, starting a process if it has none, or stops it when no job is
    // left. A failed start uses up the job.
    const auto give = [&](Worker& worker) {
        if (nextJob >= jobs.size()) {
            stop(worker);
            return;
        }
        if (worker.pid < 0 && !StartWorker(worker, mContent, mLevels, mPlayer)) {
            GameOutcome& failed = outcomes[nextJob];
            failed.level = jobs[nextJob].level;
            failed.seed = jobs[nextJob].seed;
            failed.upgrades = jobs[nextJob].upgrades;
            failed.player = mPlayer;
            failed.failure = "no worker process could be started";
            ++nextJob;
            ++done;
            return;
        }
        const Job& job = jobs[nextJob];
        worker.job = static_cast<std::ptrdiff_t>(nextJob++);
        WriteAll(worker.toWorker, std::to_string(job.level) + " " + std::to_string(job.seed) + " " +
                                      std::to_string(job.upgrades) + "\n");
    };
    for (Worker& worker : workers) give(worker);
    while (done < jobs.size()) {
        std::vector<pollfd> polls;
        std::vector<Worker*> polled;
        for (Worker& worker : workers) {
            if (worker.pid < 0 || worker.job < 0) continue;
            // The lists are built anew each round, as a replaced worker has new descriptors.
            // polled[p] belongs to polls[p], and workers never changes its size, so the pointers
            // hold.
            polls.push_back(pollfd{worker.fromWorker, POLLIN, 0});
            polled.push_back(&worker);
        }
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (std::size_t p = 0; p < polls.size(); ++p) {
            // poll also reports a hang-up that was not asked for; read then returns 0, which is
            // how a dead worker is found.
            if (polls[p].revents == 0) continue;
            Worker& worker = *polled[p];
            char buffer[4096];
            const ssize_t got = read(worker.fromWorker, buffer, sizeof buffer);
            if (got <= 0) {
                // The worker died in the middle of its game.
                const Job& job = jobs[static_cast<std::size_t>(worker.job)];
                GameOutcome& failed = outcomes[static_cast<std::size_t>(worker.job)];
                failed.level = job.level;
                failed.seed = job.seed;
                failed.upgrades = job.upgrades;
                failed.player = mPlayer;
                failed.failure = "level " + std::to_string(job.level + 1) + " seed " + std::to_string(job.seed) +
                                 ": the worker process ended during the game";
                if (progress) progress(failed);
                ++done;
                // The dead process is reaped before give, which sees pid -1 and starts a new one
                // if jobs are left.
                stop(worker);
                give(worker);
                continue;
            }
            worker.pending.append(buffer, static_cast<std::size_t>(got));
            const std::size_t newline = worker.pending.find('\n');
            if (newline == std::string::npos) continue;
            GameOutcome& outcome = outcomes[static_cast<std::size_t>(worker.job)];
            if (!DecodeOutcome(worker.pending.substr(0, newline), outcome)) {
                const Job& job = jobs[static_cast<std::size_t>(worker.job)];
                outcome.level = job.level;
                outcome.seed = job.seed;
                outcome.upgrades = job.upgrades;
                outcome.player = mPlayer;
                outcome.failure = "level " + std::to_string(job.level + 1) + " seed " + std::to_string(job.seed) +
                                  ": the worker's answer cannot be read";
            }
            worker.pending.erase(0, newline + 1);
            worker.job = -1;
            if (progress) progress(outcome);
            ++done;
            give(worker);
        }
    }
    for (Worker& worker : workers) stop(worker);
    return outcomes;
}

}  // namespace levelbot
