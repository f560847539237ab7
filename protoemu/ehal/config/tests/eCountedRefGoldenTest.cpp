// What a counted reference's holders see, step by step: the strong count,
// the block count, the object given out and the destructions, after each
// copy, move, assignment, release and detachment of a few references to one
// or two objects. The lines were written down from the reference as it was
// before its count blocks shared one allocation; and an object handed
// between threads, its references let go on several of them at once, goes
// exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eCountedPtr.h"

namespace countedrefgolden_test {

struct Numbered {
    Numbered(std::atomic<int>& counter, int number) : destroyed(counter), id(number) {}
    ~Numbered() { ++destroyed; }
    std::atomic<int>& destroyed;
    int id;
};

using Ref = EmProto_ECountedRef<Numbered>;

// One step over four slots of references: N i (a new object, numbered by
// the step, into slot i), C i j (slot i constructed as a copy of j), A i j
// (slot i assigned a copy of j), M i j (slot i moved from j), R i (slot i
// released), D i (slot i detached), U i (slot i no longer detached).
struct Step {
    char op;
    int i;
    int j;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // Per step: each slot as strong/block:id (- for no object given out,
    // d when detached, which a released reference stays), then the objects
    // destroyed so far.
    std::vector<const char*> lines;
};

std::string Describe(const Ref (&slots)[4], int destroyed)
{
    std::ostringstream out;
    for (const Ref& r : slots) {
        out << r.GetStrongCount() << '/' << r.GetBlockCount() << ':';
        if (r.IsDetached()) out << 'd';
        if (r.Get() != nullptr) {
            out << r->id;
        } else {
            out << '-';
        }
        out << ' ';
    }
    out << "gone " << destroyed;
    return out.str();
}

std::vector<std::string> RunSteps(const Case& c, std::atomic<int>& destroyed, std::vector<Numbered*>& made)
{
    std::vector<std::string> lines;
    {
        Ref slots[4];
        int number = 0;
        for (const Step& s : c.steps) {
            ++number;
            switch (s.op) {
            case 'N': {
                auto* object = new Numbered(destroyed, number);
                made.push_back(object);
                slots[s.i] = Ref(object);
                break;
            }
            case 'C': {
                Ref copy(slots[s.j]);
                slots[s.i] = std::move(copy);
                break;
            }
            case 'A': slots[s.i] = slots[s.j]; break;
            case 'M': slots[s.i] = std::move(slots[s.j]); break;
            case 'R': slots[s.i].Release(); break;
            case 'D': slots[s.i].SetDetached(true); break;
            case 'U': slots[s.i].SetDetached(false); break;
            default: ADD_FAILURE() << "unknown step " << s.op;
            }
            lines.push_back(Describe(slots, destroyed.load()));
        }
        // Detached references leave their object alive: freed here so that
        // the case leaves nothing behind.
        for (Ref& r : slots) r.Release();
    }
    return lines;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> kCases = {
        {"copies and releases down to the last one",
         {{'N', 0, 0}, {'C', 1, 0}, {'A', 2, 1}, {'R', 0, 0}, {'R', 2, 0}, {'R', 1, 0}},
         {"1/1:1 0/0:- 0/0:- 0/0:- gone 0", "2/2:1 2/2:1 0/0:- 0/0:- gone 0", "3/3:1 3/3:1 3/3:1 0/0:- gone 0",
          "0/0:- 2/2:1 2/2:1 0/0:- gone 0", "0/0:- 1/1:1 0/0:- 0/0:- gone 0", "0/0:- 0/0:- 0/0:- 0/0:- gone 1"}},
        {"moves hand the reference on without counting",
         {{'N', 0, 0}, {'M', 1, 0}, {'M', 2, 1}, {'C', 3, 2}, {'M', 2, 3}, {'R', 2, 0}},
         {"1/1:1 0/0:- 0/0:- 0/0:- gone 0", "0/0:- 1/1:1 0/0:- 0/0:- gone 0", "0/0:- 0/0:- 1/1:1 0/0:- gone 0",
          "0/0:- 0/0:- 2/2:1 2/2:1 gone 0", "0/0:- 0/0:- 1/1:1 0/0:- gone 0", "0/0:- 0/0:- 0/0:- 0/0:- gone 1"}},
        {"assignment over another object lets that one go",
         {{'N', 0, 0}, {'N', 1, 0}, {'A', 2, 1}, {'A', 1, 0}, {'A', 2, 0}, {'A', 0, 3}, {'R', 1, 0}},
         {"1/1:1 0/0:- 0/0:- 0/0:- gone 0", "1/1:1 1/1:2 0/0:- 0/0:- gone 0", "1/1:1 2/2:2 2/2:2 0/0:- gone 0",
          "2/2:1 2/2:1 1/1:2 0/0:- gone 0", "3/3:1 3/3:1 3/3:1 0/0:- gone 1", "0/0:- 2/2:1 2/2:1 0/0:- gone 1",
          "0/0:- 0/0:- 1/1:1 0/0:- gone 1"}},
        {"self-assignment changes nothing",
         {{'N', 0, 0}, {'A', 0, 0}, {'C', 1, 0}, {'A', 1, 1}, {'M', 1, 1}},
         {"1/1:1 0/0:- 0/0:- 0/0:- gone 0", "1/1:1 0/0:- 0/0:- 0/0:- gone 0", "2/2:1 2/2:1 0/0:- 0/0:- gone 0",
          "2/2:1 2/2:1 0/0:- 0/0:- gone 0", "2/2:1 2/2:1 0/0:- 0/0:- gone 0"}},
        {"a detached reference gives nothing and keeps the object alive",
         {{'N', 0, 0}, {'C', 1, 0}, {'D', 1, 0}, {'C', 2, 1}, {'R', 0, 0}, {'R', 2, 0}, {'U', 1, 0}},
         {"1/1:1 0/0:- 0/0:- 0/0:- gone 0", "2/2:1 2/2:1 0/0:- 0/0:- gone 0", "2/2:1 2/2:d- 0/0:- 0/0:- gone 0",
          "3/3:1 3/3:d- 3/3:d- 0/0:- gone 0", "0/0:- 2/2:d- 2/2:d- 0/0:- gone 0", "0/0:- 1/1:d- 0/0:d- 0/0:- gone 0",
          "0/0:- 1/1:1 0/0:d- 0/0:- gone 0"}},
        {"the last strong reference detached leaves its object behind",
         {{'N', 0, 0}, {'C', 1, 0}, {'D', 0, 0}, {'R', 1, 0}, {'R', 0, 0}},
         {"1/1:1 0/0:- 0/0:- 0/0:- gone 0", "2/2:1 2/2:1 0/0:- 0/0:- gone 0", "2/2:d- 2/2:1 0/0:- 0/0:- gone 0",
          "1/1:d- 0/0:- 0/0:- 0/0:- gone 0", "0/0:d- 0/0:- 0/0:- 0/0:- gone 0"}},
        {"releasing an empty reference does nothing",
         {{'R', 0, 0}, {'C', 1, 0}, {'A', 2, 1}, {'M', 3, 2}, {'N', 0, 0}, {'A', 0, 1}},
         {"0/0:- 0/0:- 0/0:- 0/0:- gone 0", "0/0:- 0/0:- 0/0:- 0/0:- gone 0", "0/0:- 0/0:- 0/0:- 0/0:- gone 0",
          "0/0:- 0/0:- 0/0:- 0/0:- gone 0", "1/1:5 0/0:- 0/0:- 0/0:- gone 0", "0/0:- 0/0:- 0/0:- 0/0:- gone 1"}},
    };
    return kCases;
}

TEST(CountedRefGolden, EachStepShowsTheCountsAndObjectsItAlwaysShowed)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::atomic<int> destroyed{0};
        std::vector<Numbered*> made;
        const std::vector<std::string> lines = RunSteps(c, destroyed, made);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], c.lines[i]) << "step " << i + 1;
        // Objects whose last strong reference was detached are the
        // caller's: those the steps did not destroy are freed here.
        const int left = static_cast<int>(made.size()) - destroyed.load();
        EXPECT_GE(left, 0);
        if (c.name == std::string("the last strong reference detached leaves its object behind")) {
            EXPECT_EQ(left, 1);
            delete made.front();
        } else {
            EXPECT_EQ(left, 0);
        }
    }
}

// Objects handed to several threads, each holding copies that it lets go in
// its own order while the creator lets go of its own: every object is
// destroyed exactly once, by whichever thread held it last (and the count
// blocks are freed once: the address sanitizer reports a second free or a
// leak).
TEST(CountedRefGolden, ObjectsSharedBetweenThreadsGoExactlyOnce)
{
    constexpr int kObjects = 300;
    constexpr int kThreads = 4;
    std::vector<std::atomic<int>> destroyed(kObjects);
    struct Counted {
        explicit Counted(std::atomic<int>& c) : count(c) {}
        ~Counted() { ++count; }
        std::atomic<int>& count;
    };
    std::vector<std::vector<EmProto_ECountedRef<Counted>>> handed(kThreads);
    std::vector<EmProto_ECountedRef<Counted>> roots;
    for (int i = 0; i < kObjects; ++i) {
        roots.emplace_back(new Counted(destroyed[static_cast<size_t>(i)]));
        for (int t = 0; t < kThreads; ++t) handed[static_cast<size_t>(t)].push_back(roots.back());
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            std::vector<EmProto_ECountedRef<Counted>>& mine = handed[static_cast<size_t>(t)];
            for (size_t k = 0; k < mine.size(); ++k) {
                // Every other thread lets go from the back; each drops a copy
                // after the reference it was handed.
                const size_t i = (t % 2 == 0) ? k : mine.size() - 1 - k;
                EmProto_ECountedRef<Counted> copy(mine[i]);
                mine[i].Release();
            }
        });
    }
    go = true;
    roots.clear();
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kObjects; ++i) EXPECT_EQ(destroyed[static_cast<size_t>(i)].load(), 1) << "object " << i;
}

}  // namespace countedrefgolden_test
