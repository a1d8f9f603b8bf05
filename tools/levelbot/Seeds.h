#pragma once
// The level bot's seed sets. A seed's luck carries across levels and nearby seeds share it, so
// the sets are spread over the 32-bit range and kept apart: the levels' numbers are tuned on
// one set, the curve is reported on another, and ./test checks a third.
//   tuning   64 seeds, used only to tune moves, seconds and targets;
//   check   128 seeds, used to report the curve of the first tuning pass (played since);
//   report  128 seeds, used to report the curve of the second pass (played since);
//   report3 128 seeds, used to report the curve of the third pass's first mends (played since:
//           the pass went on to move the levels nearest a bound on the tuning and check sets);
//   report4 128 seeds, used to report the curve of the third pass (played since);
//   survey 1024 seeds, a finer look at where the levels lie than 128 seeds give (a rate's 95 %
//           interval about 0.03 wide either side against 0.09); the third pass's last moves, six
//           levels nearest a lower bound, were read from it, and when the players took a
//           person's pace its first 256 seeds checked the timed levels tuned on the tuning and
//           check sets and moved three of them;
//   report5 128 seeds, used to report the curve of the third pass's last moves (played since:
//           a fourth pass, read on the survey set, moved the slot-machine levels nearest the
//           star bound, the levels nearest a clear bound and the score targets that brought
//           the chapters' means nearer C's);
//   report6 128 seeds, used to report the curve of the fourth pass (played since);
//   report7 128 seeds, used to report the timed levels before and after the players took a
//           person's pace (played since: the timed levels' targets and seconds then moved on
//           the survey set to bring the chapters' means nearer C's);
//   report8 128 seeds, used only to report the curve of the levels as they stand;
//   test     16 seeds, the level check of ./test.
// Each set is drawn once by a fixed rule: its seed i (from 1) is the high 32 bits of
// splitmix64(key + i), the key spelling the set's name; a seed 0 or one drawn before is skipped
// (the sets are drawn test, tuning, check, report, report3, report4, survey, report5, report6,
// report7, report8).

#include <cstdint>
#include <string>
#include <vector>

namespace levelbot {

struct SeedSet {
    // "check", "report", "report3" to "report8", "survey", "tuning", "test", or a
    // description of the seeds given ("seeds 1 to 16", "3 seeds listed").
    std::string name;
    std::vector<std::uint32_t> seeds;
};

// The set the levels' numbers are tuned on by default.
inline constexpr const char* kTuningSet = "tuning";
// The set the curve of the levels as they stand is reported on, which nothing was tuned on.
inline constexpr const char* kReportSet = "report8";
// The sets the levels as they stand were tuned on (the second and third passes took the check
// set in too; the third read its last six moves, the fourth all of its own, and the timed
// levels their last targets and seconds, on the survey set), named in the reports.
inline constexpr const char* kTunedOn[] = {"tuning", "check", "survey"};

// The named set; empty for an unknown name.
std::vector<std::uint32_t> NamedSeeds(const std::string& name);

// A set from the command line: a name, a count N (seeds 1 to N) or a list "5,17,90". False with
// a reason for anything else.
bool ParseSeedSet(const std::string& text, SeedSet& set, std::string& failure);

}  // namespace levelbot
