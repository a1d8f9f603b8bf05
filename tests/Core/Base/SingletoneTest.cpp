#include "Core/Base/Singletone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Registered with a local registry so the test does not touch the process-wide one.
class Node : public base::SingletoneBase {
public:
    Node(base::SingletoneRegistry& registry, std::string name, std::vector<std::string>& journal)
        : base::SingletoneBase(registry), mName(std::move(name)), mJournal(journal) {}
    ~Node() override { mJournal.push_back(mName); }
    std::vector<base::SingletoneBase*> GetDependencies() override { return mDependencies; }

    std::string mName;
    std::vector<std::string>& mJournal;
    std::vector<base::SingletoneBase*> mDependencies;
};

struct Case {
    const char* title;
    // dependencies[i] lists the indices node i depends on (destroyed after it).
    std::vector<std::vector<int>> dependencies;
    std::vector<std::pair<int, int>> pairs;  // (dependent, dependency)
    std::vector<std::string> order;
    bool settles;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.title; }
};

class SingletoneOrder : public testing::TestWithParam<Case> {};

TEST_P(SingletoneOrder, DestroysEachBeforeWhatItDependsOn) {
    const Case& c = GetParam();
    std::vector<std::string> journal;
    base::SingletoneRegistry registry;
    std::vector<Node*> nodes;
    const char* names[] = {"A", "B", "C", "D"};
    for (std::size_t i = 0; i < c.dependencies.size(); ++i) nodes.push_back(new Node(registry, names[i], journal));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (int dependency : c.dependencies[i]) nodes[i]->mDependencies.push_back(nodes[dependency]);
    }
    for (auto [dependent, dependency] : c.pairs) registry.AddPair(nodes[dependent], nodes[dependency]);
    EXPECT_EQ(registry.Sort(), c.settles);
    registry.DestroySingletons();
    if (!c.settles) {
        // A cycle has no right order: teardown still deletes each instance exactly once.
        std::sort(journal.begin(), journal.end());
    }
    EXPECT_EQ(journal, c.order);
    EXPECT_TRUE(registry.GetInstances().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SingletoneOrder, testing::Values(
    Case{"registration order without dependencies", {{}, {}, {}}, {}, {"A", "B", "C"}, true},
    Case{"C depends on A", {{}, {}, {0}}, {}, {"C", "B", "A"}, true},
    Case{"pair (A, B) with B before A", {{}, {}}, {{1, 0}}, {"B", "A"}, true},
    Case{"chain D->C->B->A", {{}, {0}, {1}, {2}}, {}, {"D", "C", "B", "A"}, true},
    // A cycle cannot settle: teardown still runs, in whatever order the passes left.
    Case{"cycle A<->B", {{1}, {0}}, {}, {"A", "B"}, false}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.title;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(SingletoneOrder, CycleTeardownDeletesEveryInstanceOnce) {
    std::vector<std::string> journal;
    base::SingletoneRegistry registry;
    auto* a = new Node(registry, "A", journal);
    auto* b = new Node(registry, "B", journal);
    auto* c = new Node(registry, "C", journal);
    a->mDependencies = {b};
    b->mDependencies = {c};
    c->mDependencies = {a};
    testing::internal::CaptureStderr();
    registry.DestroySingletons();
    // The cycle is reported on the debugger output (the log may be part of it).
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "singletons: dependency cycle among 3 singletons; destroying them in the current order\n");
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
