#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eISISClvIsReach.h"
#include "eISISSubClvList.h"
#include "testsupport/sourceTree.h"

namespace {

using List = EISISSubClvList<ESubClvExISReachability>;

std::vector<const ESubClvExISReachability*> Contents(const List& list)
{
    std::vector<const ESubClvExISReachability*> out;
    for (const auto& sub : list) out.push_back(sub.get());
    return out;
}

}  // namespace

// An entry's sub-CLV list answers as the vector of shared pointers it
// replaces, through growth, inserts, erases, copies and moves, and holds
// each sub-CLV exactly as long as some list shares it.
TEST(ISISSubClvList, AnswersAsAVectorOfSharedPointersOfTheSameChanges)
{
    std::vector<EISISIsReachSubClvPtr> keep;
    for (uint32_t i = 0; i < 24; ++i) {
        auto* sub = new ESubClvTEDefaultMetric;
        sub->metric = i;
        keep.emplace_back(sub);
    }
    List list;
    std::vector<const ESubClvExISReachability*> model;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    for (size_t i = 0; i < keep.size(); ++i) {
        // Front, middle and back in turn.
        const size_t at = i % 3 == 0 ? 0 : i % 3 == 1 ? model.size() / 2 : model.size();
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), keep[i].get());
        EXPECT_EQ(keep[i].get(), list.insert(list.begin() + at, keep[i])->get());
    }
    EXPECT_EQ(model, Contents(list));
    for (const auto& sub : keep) EXPECT_EQ(2, sub.GetCount());

    model.erase(model.begin() + 3, model.begin() + 9);
    list.erase(list.begin() + 3, list.begin() + 9);
    model.erase(model.begin());
    EXPECT_EQ(list.begin(), list.erase(list.begin()));
    EXPECT_EQ(model, Contents(list));
    EXPECT_EQ(model.front(), list.front().get());
    EXPECT_EQ(model.back(), list.back().get());
    EXPECT_EQ(model[5], list[5].get());
    size_t held = 0;
    for (const auto& sub : keep) held += sub.GetCount() == 2 ? 1 : 0;
    EXPECT_EQ(model.size(), held);

    // A copy shares the sub-CLVs; clearing one list leaves the other whole.
    List copy(list);
    EXPECT_EQ(3, list[0].GetCount());
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(model, Contents(copy));
    List moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(model, Contents(moved));
    list = moved;
    EXPECT_EQ(model, Contents(list));
    list.clear();
    moved.clear();
    for (const auto& sub : keep) EXPECT_EQ(1, sub.GetCount());

    // A sub-CLV only a list holds goes with the list's last copy.
    auto* last = new ESubClvTEDefaultMetric;
    EISISIsReachSubClvPtr watch(last);
    {
        List only;
        only.reserve(4);
        only.emplace_back(last);
        only.push_back(keep[0]);
        const List shared(only);
        EXPECT_EQ(3, watch.GetCount());
    }
    EXPECT_EQ(1, watch.GetCount());
}

// A lone sub-CLV lies in the list's word itself: every change from and to
// one item (a null one among them, which takes a block) answers as the
// vector does and holds the sub-CLVs as long as the list does.
TEST(ISISSubClvList, ALoneItemAnswersAsTheVectorThroughEveryChange)
{
    std::vector<EISISIsReachSubClvPtr> keep;
    for (uint32_t i = 0; i < 3; ++i) keep.emplace_back(new ESubClvTEDefaultMetric);
    struct Step {
        const char* name;
        void (*change)(List&, std::vector<EISISIsReachSubClvPtr>&, const std::vector<EISISIsReachSubClvPtr>&);
    };
    const Step steps[] = {
        {"push one", [](List& l, auto& v, const auto& k) { l.push_back(k[0]), v.push_back(k[0]); }},
        {"push two", [](List& l, auto& v, const auto& k) { l.push_back(k[0]), l.push_back(k[1]), v.push_back(k[0]), v.push_back(k[1]); }},
        {"push null", [](List& l, auto& v, const auto&) { l.push_back(EISISIsReachSubClvPtr()), v.emplace_back(); }},
        {"reserve one", [](List& l, auto& v, const auto&) { l.reserve(1), v.reserve(1); }},
        {"pop", [](List& l, auto& v, const auto&) { if (!v.empty()) l.pop_back(), v.pop_back(); }},
        {"erase first", [](List& l, auto& v, const auto&) { if (!v.empty()) l.erase(l.begin()), v.erase(v.begin()); }},
        {"clear", [](List& l, auto& v, const auto&) { l.clear(), v.clear(); }},
        {"insert front", [](List& l, auto& v, const auto& k) { l.insert(l.begin(), k[2]), v.insert(v.begin(), k[2]); }},
        {"resize one", [](List& l, auto& v, const auto&) { l.resize(1), v.resize(1); }},
        {"assign one", [](List& l, auto& v, const auto& k) { l.assign(k.begin(), k.begin() + 1), v.assign(k.begin(), k.begin() + 1); }},
        {"copy", [](List& l, auto&, const auto&) { const List c(l); l = c; }},
        {"move", [](List& l, auto&, const auto&) { List m(std::move(l)); l = std::move(m); }},
    };
    const auto contents = [](const std::vector<EISISIsReachSubClvPtr>& v) {
        std::vector<const ESubClvExISReachability*> out;
        for (const auto& p : v) out.push_back(p.get());
        return out;
    };
    for (const Step& a : steps) {
        for (const Step& b : steps) {
            for (const Step& c : steps) {
                std::vector<EISISIsReachSubClvPtr> model;
                {
                    List list;
                    for (const Step* s : {&a, &b, &c}) {
                        s->change(list, model, keep);
                        const std::string at = std::string(a.name) + ", " + b.name + ", " + c.name;
                        ASSERT_EQ(contents(model), Contents(list)) << at;
                        ASSERT_EQ(model.size(), list.size()) << at;
                        ASSERT_EQ(model.empty(), list.empty()) << at;
                        ASSERT_GE(list.capacity(), list.size()) << at;
                        if (!model.empty()) {
                            ASSERT_EQ(model.back().get(), list.back().get()) << at;
                        }
                    }
                    model.clear();
                }
                for (const auto& sub : keep) ASSERT_EQ(1, sub.GetCount()) << a.name << ", " << b.name << ", " << c.name;
            }
        }
    }
}

// A decoder's run of new sub-CLVs taken in one step lands as the same
// number of push_backs would: a lone one in an empty list's word, more in
// order after what the list holds, each shared once.
TEST(ISISSubClvList, AdoptedObjectsAnswerAsTheirPushBacks)
{
    auto made = [](uint32_t n) {
        std::vector<ESubClvExISReachability*> objects;
        for (uint32_t i = 0; i < n; ++i) {
            auto* sub = new ESubClvTEDefaultMetric;
            sub->metric = i;
            objects.push_back(sub);
        }
        return objects;
    };
    for (uint32_t held : {0u, 1u, 2u}) {
        for (uint32_t n : {0u, 1u, 3u}) {
            List list;
            List pushed;
            for (ESubClvExISReachability* sub : made(held)) {
                list.push_back(EISISIsReachSubClvPtr(sub));
                pushed.push_back(list.back());
            }
            const std::vector<ESubClvExISReachability*> objects = made(n);
            list.AdoptAll(objects.data(), objects.size());
            for (ESubClvExISReachability* sub : objects) pushed.push_back(EISISIsReachSubClvPtr(sub));
            EXPECT_EQ(Contents(pushed), Contents(list)) << held << " " << n;
            for (ESubClvExISReachability* sub : objects) EXPECT_EQ(2, EISISIsReachSubClvPtr(sub).GetCount() - 1);
        }
    }
    // An empty list that kept its block takes a lone object into the block.
    List list;
    list.reserve(4);
    list.clear();
    const std::vector<ESubClvExISReachability*> one = made(1);
    list.AdoptAll(one.data(), 1);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(4u, list.capacity());
    EXPECT_EQ(one[0], list[0].get());
}

// The codec reads shared, immutable PDUs through const paths of their own:
// no source of the wire folder casts constness away.
TEST(ISISWireSources, NoneCastsConstnessAway)
{
    const std::filesystem::path root = testsupport::SourcePath("protoemu/isis/wire");
    const std::string cast = std::string("const_") + "cast";
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::filesystem::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
        std::ifstream in(path);
        std::string line;
        for (unsigned n = 1; std::getline(in, line); ++n) {
            if (line.find(cast) != std::string::npos) {
                found.push_back(std::filesystem::relative(path, root).string() + ":" + std::to_string(n));
            }
        }
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}
