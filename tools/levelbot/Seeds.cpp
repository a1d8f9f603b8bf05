/*
 * Turns the seed argument of a run into a list of seeds. The named sets are generated together on
 * first use and kept for the life of the process; the parser tries a name first, then reads the
 * text as a count or a comma-separated list.
 */
#include "tools/levelbot/Seeds.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace levelbot {

namespace {

std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The name's bytes as a number: "check" is 0x636865636b.
std::uint64_t Key(const std::string& name) {
    std::uint64_t key = 0;
    // Eight bytes fit; a longer name would lose its first ones to the shift.
    for (unsigned char c : name) key = key << 8 | c;
    return key;
}

// The named sets in the order they are drawn, with their sizes.
constexpr std::pair<const char*, std::size_t> kDrawOrder[] = {
    {"test", 16}, {"tuning", 64}, {"check", 128}, {"report", 128}, {"report3", 128},
    {"report4", 128}, {"survey", 1024}, {"report5", 128}, {"report6", 128}, {"report7", 128},
    {"report8", 128}};

// All sets share one record of taken seeds, so changing the order or a size in kDrawOrder can
// change the sets drawn later, while a set appended at the end leaves the others as they are.
const std::map<std::string, std::vector<std::uint32_t>>& Sets() {
    static const std::map<std::string, std::vector<std::uint32_t>> sets = [] {
        std::map<std::string, std::vector<std::uint32_t>> drawn;
        std::set<std::uint32_t> taken;
        for (const auto& [name, count] : kDrawOrder) {
            std::vector<std::uint32_t>& seeds = drawn[name];
            for (std::uint64_t i = 1; seeds.size() < count; ++i) {
                const auto seed = static_cast<std::uint32_t>(SplitMix64(Key(name) + i) >> 32);
                // Keys of names like report3 and report4 are one apart, so report4's candidates 1
                // to 127 are report3's 2 to 128. The taken test skips them; without it the two
                // sets would nearly coincide.
                if (seed != 0 && taken.insert(seed).second) seeds.push_back(seed);
            }
        }
        return drawn;
    }();
    return sets;
}

}  // namespace

std::vector<std::uint32_t> NamedSeeds(const std::string& name) {
    const auto found = Sets().find(name);
    return found != Sets().end() ? found->second : std::vector<std::uint32_t>{};
}

bool ParseSeedSet(const std::string& text, SeedSet& set, std::string& failure) {
    set = SeedSet{};
    if (std::vector<std::uint32_t> named = NamedSeeds(text); !named.empty()) {
        set.name = text;
        set.seeds = std::move(named);
        return true;
    }
    // One comma makes it a list: "7" means seeds 1 to 7, "7," the single seed 7.
    const bool list = text.find(',') != std::string::npos;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(item.c_str(), &end, 10);
        // An empty item, as in "5,,7", would otherwise parse as 0. A number too big for strtoull
        // comes back as its maximum and fails the range test. Seed 0 is allowed in a list, but not
        // as a count.
        if (item.empty() || *end != '\0' || item[0] == '-' || value > 0xffffffffull || (!list && value == 0)) {
            std::string names;
            for (const auto& [name, count] : kDrawOrder) names += std::string(name) + ", ";
            failure = "\"" + text + "\" is no seed set: give " + names + "a count or a list like 5,17,90";
            return false;
        }
        set.seeds.push_back(static_cast<std::uint32_t>(value));
    }
    if (set.seeds.empty()) {
        failure = "no seeds given";
        return false;
    }
    if (!list) {
        // A count is seeds 1 to N, each played: a number meant as one seed would ask for billions
        // of games and more memory than the machine has.
        constexpr std::uint32_t kMostSeeds = 1u << 20;
        const std::uint32_t count = set.seeds[0];
        set.seeds.clear();
        if (count > kMostSeeds) {
            failure = "a count of " + std::to_string(count) + " seeds is more than the bot plays (at most " +
                      std::to_string(kMostSeeds) + "); for that one seed, give \"" + text + ",\"";
            return false;
        }
        for (std::uint32_t seed = 1; seed <= count; ++seed) set.seeds.push_back(seed);
        set.name = "seeds 1 to " + std::to_string(count);
    } else {
        // Sorting comes first because unique drops only neighbouring repeats: "17,5,17" becomes 5,
        // 17 and is named "2 seeds listed".
        std::sort(set.seeds.begin(), set.seeds.end());
        set.seeds.erase(std::unique(set.seeds.begin(), set.seeds.end()), set.seeds.end());
        set.name = std::to_string(set.seeds.size()) + " seeds listed";
    }
    return true;
}

}  // namespace levelbot
