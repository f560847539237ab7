// Goldens of the unique-ID map while it is emptied: which IDs are handed
// out, what a lookup finds, the order of a walk forwards and backwards, and
// what held positions name, as items are erased ascending, descending, from
// the middle, during walks, all of them, and as new items come in after.
// Each row is a script over one map whose transcript is compared whole.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "eUniqueIDMap.h"
#include "testArchiveUtil.h"

namespace erasegolden {

struct Parent {
    int tag = 0;
};

std::set<const void*> g_alive;

class Entry {
public:
    Entry() { g_alive.insert(this); }
    Entry(const Entry& other) : value(other.value), id(other.id) { g_alive.insert(this); }
    Entry& operator=(const Entry& other)
    {
        value = other.value;
        return *this;
    }
    ~Entry() { EXPECT_EQ(g_alive.erase(this), 1u) << "item destroyed twice"; }

    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const Parent* p) { parent = p; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> value; }

    int value = 0;
    uint32_t id = 0;
    const Parent* parent = nullptr;
};

using Map = EmProto_EUniqueIDMap<Entry, const Parent*>;

// The transcript of one script.
struct Script {
    Parent parent;
    Map map{&parent};
    std::string log;

    void Say(const std::string& text) { log += text + "\n"; }
    static std::string Name(uint32_t id) { return id == 0 ? "End" : std::to_string(id); }
    std::string At(Map::Iterator it) { return AtOf(map, it); }
    static std::string AtOf(Map& m, Map::Iterator it) { return it == m.End() ? "End" : std::to_string(m.GetIDAt(it)); }

    void Fill(int n)
    {
        std::string ids;
        for (int i = 0; i < n; ++i) ids += " " + At(map.AddNew());
        Say("add" + ids);
    }
    // Forwards, backwards and by the map's own walk, with the size.
    void Show()
    {
        std::string forward, backward, walk;
        for (auto it = map.Begin(); it != map.End(); ++it) forward += " " + std::to_string(it->first);
        for (auto it = map.RBegin(); it != map.REnd(); ++it) backward += " " + std::to_string(map.GetPrevItem(it)->id);
        map.Walk([&](Entry* e, Entry* next) {
            walk += " " + std::to_string(e->id) + (next ? ">" + std::to_string(next->id) : ">-");
        });
        Say("size " + std::to_string(map.Size()) + " |" + forward + " | back" + backward + " | walk" + walk);
    }
    // The bytes the map archives as.
    void Bytes()
    {
        EmProto_EArchive out = TestWriter();
        map.SerializeOut(out);
        const EmProto_EBlob& blob = out.GetBuffer();
        static const char* digits = "0123456789abcdef";
        std::string hex;
        for (std::size_t i = 0; i < blob.GetSize(); ++i) {
            const unsigned char b = blob.GetData()[i];
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        Say("bytes " + hex);
    }
    void Erase(uint32_t id) { Say("erase " + std::to_string(id) + (map.EraseByID(id) ? " yes" : " no")); }
    void Next() { Say("new " + At(map.AddNew())); }
    void With(uint32_t id) { Say("with " + std::to_string(id) + " " + At(map.AddNewWithID(id))); }
    void Finds(std::initializer_list<uint32_t> ids)
    {
        std::string text;
        for (uint32_t id : ids) text += " " + std::to_string(id) + "=" + At(map.Find(id));
        Say("find" + text);
    }
};

struct Row {
    const char* name;
    std::function<void(Script&)> run;
    const char* transcript;
};

// Held positions: their names before and after the change.
std::string Held(Script& s, const std::vector<Map::Iterator>& at)
{
    std::string text;
    for (const auto& it : at) text += " " + s.At(it);
    return text;
}

const Row kRows[] = {
    {"ascending erase with held positions",
     [](Script& s) {
         s.Fill(8);
         std::vector<Map::Iterator> at = {s.map.Find(1), s.map.Find(3), s.map.Find(6), s.map.Find(8), s.map.End()};
         for (uint32_t id = 1; id <= 8; ++id) {
             s.Erase(id);
             s.Say("held" + Held(s, at));
             s.Show();
         }
         s.Erase(1);
         s.Next();
         s.Next();
         s.Show();
     },
     R"(add 1 2 3 4 5 6 7 8
erase 1 yes
held 2 3 6 8 End
size 7 | 2 3 4 5 6 7 8 | back 8 7 6 5 4 3 2 | walk 2>3 3>4 4>5 5>6 6>7 7>8 8>-
erase 2 yes
held 3 3 6 8 End
size 6 | 3 4 5 6 7 8 | back 8 7 6 5 4 3 | walk 3>4 4>5 5>6 6>7 7>8 8>-
erase 3 yes
held 4 4 6 8 End
size 5 | 4 5 6 7 8 | back 8 7 6 5 4 | walk 4>5 5>6 6>7 7>8 8>-
erase 4 yes
held 5 5 6 8 End
size 4 | 5 6 7 8 | back 8 7 6 5 | walk 5>6 6>7 7>8 8>-
erase 5 yes
held 6 6 6 8 End
size 3 | 6 7 8 | back 8 7 6 | walk 6>7 7>8 8>-
erase 6 yes
held 7 7 7 8 End
size 2 | 7 8 | back 8 7 | walk 7>8 8>-
erase 7 yes
held 8 8 8 8 End
size 1 | 8 | back 8 | walk 8>-
erase 8 yes
held End End End End End
size 0 | | back | walk
erase 1 no
new 9
new 10
size 2 | 9 10 | back 10 9 | walk 9>10 10>-
)"},
    {"descending erase with held positions",
     [](Script& s) {
         s.Fill(8);
         std::vector<Map::Iterator> at = {s.map.Find(1), s.map.Find(4), s.map.Find(8), s.map.End()};
         for (uint32_t id = 8; id >= 1; --id) {
             s.Erase(id);
             s.Say("held" + Held(s, at));
             s.Show();
         }
         s.Next();
         s.Show();
     },
     R"(add 1 2 3 4 5 6 7 8
erase 8 yes
held 1 4 End End
size 7 | 1 2 3 4 5 6 7 | back 7 6 5 4 3 2 1 | walk 1>2 2>3 3>4 4>5 5>6 6>7 7>-
erase 7 yes
held 1 4 End End
size 6 | 1 2 3 4 5 6 | back 6 5 4 3 2 1 | walk 1>2 2>3 3>4 4>5 5>6 6>-
erase 6 yes
held 1 4 End End
size 5 | 1 2 3 4 5 | back 5 4 3 2 1 | walk 1>2 2>3 3>4 4>5 5>-
erase 5 yes
held 1 4 End End
size 4 | 1 2 3 4 | back 4 3 2 1 | walk 1>2 2>3 3>4 4>-
erase 4 yes
held 1 End End End
size 3 | 1 2 3 | back 3 2 1 | walk 1>2 2>3 3>-
erase 3 yes
held 1 End End End
size 2 | 1 2 | back 2 1 | walk 1>2 2>-
erase 2 yes
held 1 End End End
size 1 | 1 | back 1 | walk 1>-
erase 1 yes
held End End End End
size 0 | | back | walk
new 9
size 1 | 9 | back 9 | walk 9>-
)"},
    {"middle erasures, lookups, steps across the gap",
     [](Script& s) {
         s.Fill(12);
         for (uint32_t id : {5u, 6u, 7u, 8u, 3u, 11u}) s.Erase(id);
         s.Show();
         s.Finds({1, 3, 4, 5, 8, 9, 11, 12, 13, 0});
         auto it = s.map.Find(4);
         ++it;
         s.Say("after 4: " + s.At(it));
         --it;
         s.Say("back: " + s.At(it));
         --it;
         s.Say("back: " + s.At(it));
         auto end = s.map.End();
         --end;
         s.Say("before End: " + s.At(end));
         s.Bytes();
     },
     R"(add 1 2 3 4 5 6 7 8 9 10 11 12
erase 5 yes
erase 6 yes
erase 7 yes
erase 8 yes
erase 3 yes
erase 11 yes
size 6 | 1 2 4 9 10 12 | back 12 10 9 4 2 1 | walk 1>2 2>4 4>9 9>10 10>12 12>-
find 1=1 3=End 4=4 5=End 8=End 9=9 11=End 12=12 13=End 0=End
after 4: 9
back: 4
back: 2
before End: 12
bytes 31373832393838392036203120302032203020342030203920302031302030203132203020313738323938383920313220332033203520382031312031312031332034323934393637323935203020
)"},
    {"re-add after erase: next-fit IDs and chosen IDs",
     [](Script& s) {
         s.Fill(6);
         s.Erase(2);
         s.Erase(4);
         s.Erase(6);
         s.Next();
         s.Next();
         s.With(4);
         s.With(4);
         s.With(2);
         s.With(6);
         s.Show();
         s.Erase(8);
         s.Erase(7);
         s.Next();
         s.Show();
         s.Bytes();
     },
     R"(add 1 2 3 4 5 6
erase 2 yes
erase 4 yes
erase 6 yes
new 7
new 8
with 4 4
with 4 End
with 2 2
with 6 6
size 8 | 1 2 3 4 5 6 7 8 | back 8 7 6 5 4 3 2 1 | walk 1>2 2>3 3>4 4>5 5>6 6>7 7>8 8>-
erase 8 yes
erase 7 yes
new 7
size 7 | 1 2 3 4 5 6 7 | back 7 6 5 4 3 2 1 | walk 1>2 2>3 3>4 4>5 5>6 6>7 7>-
bytes 3137383239383839203720312030203220302033203020342030203520302036203020372030203137383239383839203720382034323934393637323935203020
)"},
    {"erase all, then refill",
     [](Script& s) {
         s.Fill(5);
         for (uint32_t id = 1; id <= 5; ++id) s.Erase(id);
         s.Show();
         s.Erase(3);
         s.Say(std::string("begin is end ") + (s.map.Begin() == s.map.End() ? "yes" : "no"));
         s.Fill(3);
         s.Show();
         s.With(2);
         s.With(1);
         s.Show();
         s.Bytes();
     },
     R"(add 1 2 3 4 5
erase 1 yes
erase 2 yes
erase 3 yes
erase 4 yes
erase 5 yes
size 0 | | back | walk
erase 3 no
begin is end yes
add 6 7 8
size 3 | 6 7 8 | back 8 7 6 | walk 6>7 7>8 8>-
with 2 2
with 1 1
size 5 | 1 2 6 7 8 | back 8 7 6 2 1 | walk 1>2 2>6 6>7 7>8 8>-
bytes 31373832393838392035203120302032203020362030203720302038203020313738323938383920312033203520392034323934393637323935203020
)"},
    {"erase at a copy, step the original first",
     [](Script& s) {
         s.Fill(10);
         const Map::Iterator held = s.map.Find(7);
         std::string seen;
         for (auto it = s.map.Begin(); it != s.map.End();) {
             seen += " " + s.At(it);
             if (s.map.GetIDAt(it) % 2 == 1) {
                 s.map.Erase(it++);
             } else {
                 ++it;
             }
         }
         s.Say("seen" + seen + " held " + s.At(held));
         s.Show();
         for (auto it = s.map.Begin(); it != s.map.End();) s.map.Erase(it++);
         s.Say("held " + s.At(held));
         s.Show();
     },
     R"(add 1 2 3 4 5 6 7 8 9 10
seen 1 2 3 4 5 6 7 8 9 10 held 8
size 5 | 2 4 6 8 10 | back 10 8 6 4 2 | walk 2>4 4>6 6>8 8>10 10>-
held End
size 0 | | back | walk
)"},
    {"erase the visited item and the one after during a walk",
     [](Script& s) {
         s.Fill(12);
         std::string seen;
         s.map.Walk([&](Entry* e, Entry* next) {
             seen += " " + std::to_string(e->id) + (next ? ">" + std::to_string(next->id) : ">-");
             const uint32_t id = e->id;
             if (id % 3 == 0) s.map.EraseByID(id);
             if (id % 4 == 0) s.map.EraseByID(id + 1);
         });
         s.Say("walked" + seen);
         s.Show();
         s.Next();
         s.Show();
     },
     R"(add 1 2 3 4 5 6 7 8 9 10 11 12
walked 1>2 2>3 3>4 4>5 6>7 7>8 8>9 10>11 11>12 12>-
size 7 | 1 2 4 7 8 10 11 | back 11 10 8 7 4 2 1 | walk 1>2 2>4 4>7 7>8 8>10 10>11 11>-
new 13
size 8 | 1 2 4 7 8 10 11 13 | back 13 11 10 8 7 4 2 1 | walk 1>2 2>4 4>7 7>8 8>10 10>11 11>13 13>-
)"},
    {"a reverse walk that erases as it goes",
     [](Script& s) {
         s.Fill(9);
         std::string seen;
         for (auto it = s.map.RBegin(); it != s.map.REnd();) {
             Entry* e = s.map.GetPrevItem(it);
             seen += " " + std::to_string(e->id);
             ++it;
             if (e->id % 2 == 0) s.map.EraseByID(e->id);
         }
         s.Say("seen" + seen);
         s.Show();
     },
     R"(add 1 2 3 4 5 6 7 8 9
seen 9 8 7 6 5 4 3 2 1
size 5 | 1 3 5 7 9 | back 9 7 5 3 1 | walk 1>3 3>5 5>7 7>9 9>-
)"},
    {"positions on erased runs, insertions into the gaps",
     [](Script& s) {
         s.Fill(20);
         for (uint32_t id = 5; id <= 15; ++id) s.Erase(id);
         std::vector<Map::Iterator> at = {s.map.Find(4), s.map.Find(16), s.map.Begin(), s.map.End()};
         s.With(10);
         s.With(6);
         s.With(15);
         s.Say("held" + Held(s, at));
         s.Show();
         s.Erase(4);
         s.Erase(16);
         s.Say("held" + Held(s, at));
         s.Show();
         s.Next();
         s.Next();
         s.Show();
     },
     R"(add 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20
erase 5 yes
erase 6 yes
erase 7 yes
erase 8 yes
erase 9 yes
erase 10 yes
erase 11 yes
erase 12 yes
erase 13 yes
erase 14 yes
erase 15 yes
with 10 10
with 6 6
with 15 15
held 4 16 1 End
size 12 | 1 2 3 4 6 10 15 16 17 18 19 20 | back 20 19 18 17 16 15 10 6 4 3 2 1 | walk 1>2 2>3 3>4 4>6 6>10 10>15 15>16 16>17 17>18 18>19 19>20 20>-
erase 4 yes
erase 16 yes
held 6 17 1 End
size 10 | 1 2 3 6 10 15 17 18 19 20 | back 20 19 18 17 15 10 6 3 2 1 | walk 1>2 2>3 3>6 6>10 10>15 15>17 17>18 18>19 19>20 20>-
new 16
new 21
size 12 | 1 2 3 6 10 15 16 17 18 19 20 21 | back 21 20 19 18 17 16 15 10 6 3 2 1 | walk 1>2 2>3 3>6 6>10 10>15 15>16 16>17 17>18 18>19 19>20 20>21 21>-
)"},
    {"copies, assignment and swap after erasures",
     [](Script& s) {
         s.Fill(8);
         for (uint32_t id : {1u, 3u, 4u, 8u}) s.Erase(id);
         Map copy(s.map);
         std::string ids;
         for (auto it = copy.Begin(); it != copy.End(); ++it) ids += " " + std::to_string(it->first);
         s.Say("copy" + ids + " size " + std::to_string(copy.Size()));
         s.Say("copy's next " + Script::AtOf(copy, copy.AddNew()));
         Map other;
         other.AddNew();
         other.AddNew();
         other.EraseByID(1);
         s.map.Swap(other);
         s.Show();
         s.map.Swap(other);
         s.Show();
         Map assigned;
         assigned = s.map;
         ids.clear();
         for (auto it = assigned.Begin(); it != assigned.End(); ++it) ids += " " + std::to_string(it->first);
         s.Say("assigned" + ids);
         s.Say("assigned's next " + Script::AtOf(assigned, assigned.AddNew()));
     },
     R"(add 1 2 3 4 5 6 7 8
erase 1 yes
erase 3 yes
erase 4 yes
erase 8 yes
copy 2 5 6 7 size 4
copy's next 9
size 1 | 2 | back 2 | walk 2>-
size 4 | 2 5 6 7 | back 7 6 5 2 | walk 2>5 5>6 6>7 7>-
assigned 2 5 6 7
assigned's next 9
)"},
    {"archive read back after erasures",
     [](Script& s) {
         s.Fill(6);
         s.Erase(2);
         s.Erase(5);
         EmProto_EArchive out = TestWriter();
         s.map.SerializeOut(out);
         const EmProto_EBlob& blob = out.GetBuffer();
         Map back;
         EmProto_EArchive in = TestReader(
             std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()));
         back.SerializeIn(in);
         std::string ids;
         for (auto it = back.Begin(); it != back.End(); ++it) ids += " " + std::to_string(it->first);
         s.Say("read" + ids);
         s.Say("read's next " + Script::AtOf(back, back.AddNew()));
     },
     R"(add 1 2 3 4 5 6
erase 2 yes
erase 5 yes
read 1 3 4 6
read's next 7
)"},
    {"a large map emptied ascending, descending and every other",
     [](Script& s) {
         const uint32_t n = 5000;
         for (uint32_t i = 0; i < n; ++i) s.map.AddNew();
         const Map::Iterator held = s.map.Find(4000);
         for (uint32_t id = 1; id <= n; id += 2) s.map.EraseByID(id);
         uint64_t sum = 0;
         uint32_t count = 0;
         for (auto it = s.map.Begin(); it != s.map.End(); ++it) sum += it->first, ++count;
         s.Say("odd gone: " + std::to_string(count) + " sum " + std::to_string(sum) + " held " + s.At(held));
         for (uint32_t id = 2; id <= 2000; id += 2) s.map.EraseByID(id);
         s.Say("first " + s.At(s.map.Begin()) + " size " + std::to_string(s.map.Size()) + " held " + s.At(held));
         for (uint32_t id = n; id > 3000; id -= 2) s.map.EraseByID(id);
         auto last = s.map.End();
         --last;
         s.Say("last " + s.At(last) + " size " + std::to_string(s.map.Size()) + " held " + s.At(held));
         s.Next();
         s.With(1);
         s.With(3001);
         s.Finds({1, 2, 2002, 3000, 3001, 3002, 5001});
         sum = 0;
         count = 0;
         s.map.Walk([&](Entry* e, Entry*) { sum += e->id, ++count; });
         s.Say("walk " + std::to_string(count) + " sum " + std::to_string(sum));
         for (auto it = s.map.Begin(); it != s.map.End();) s.map.Erase(it++);
         s.Say("emptied size " + std::to_string(s.map.Size()) + " held " + s.At(held));
         s.Next();
         s.Show();
     },
     R"(odd gone: 2500 sum 6252500 held 4000
first 2002 size 1500 held 4000
last 3000 size 500 held End
new 5001
with 1 1
with 3001 3001
find 1=1 2=End 2002=2002 3000=3000 3001=3001 3002=End 5001=5001
walk 503 sum 1258503
emptied size 0 held End
new 3002
size 1 | 3002 | back 3002 | walk 3002>-
)"},
};

TEST(UniqueIDMapEraseGolden, Transcripts)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        {
            Script s;
            row.run(s);
            EXPECT_EQ(s.log, row.transcript) << "row \"" << row.name << "\":\n" << s.log;
            s.map.Clear();
        }
        EXPECT_TRUE(g_alive.empty());
    }
}

// Long runs of erasures in every order against a plain ordered model:
// contents both ways, the map's walk, lookups of IDs held, erased and never
// given, and held positions, each of which names the lowest ID at or above
// the one it named last (End when none is).
TEST(UniqueIDMapEraseGolden, ErasuresInEveryOrderMatchAModel)
{
    std::mt19937 rng(1977);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Parent parent;
        Map map(&parent);
        std::map<uint32_t, int> model;
        const uint32_t n = 300 + 400 * static_cast<uint32_t>(round);
        for (uint32_t i = 1; i <= n; ++i) {
            ASSERT_EQ(map.GetIDAt(map.AddNew()), i);
            model[i] = 0;
        }
        std::vector<std::pair<Map::Iterator, uint32_t>> held;  // 0: End
        for (int step = 0; step < 3000 && !model.empty(); ++step) {
            const unsigned op = rng() % 16;
            const uint32_t id = 1 + rng() % (n + 10);
            SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " id " + std::to_string(id));
            if (op < 4) {
                // Ascending or descending from an end, or at random.
                const uint32_t at = op == 0 ? model.begin()->first : op == 1 ? model.rbegin()->first : id;
                ASSERT_EQ(map.EraseByID(at), model.erase(at) != 0);
            } else if (op < 6) {
                // Erase at a copy, step the original first, over a stretch.
                auto it = map.Find(model.begin()->first);
                for (int k = 0; k < 20 && it != map.End(); ++k) {
                    const uint32_t gone = map.GetIDAt(it);
                    if (rng() % 3 != 0) {
                        map.Erase(it++);
                        model.erase(gone);
                    } else {
                        ++it;
                    }
                }
            } else if (op == 6) {
                const bool free = model.count(id) == 0;
                ASSERT_EQ(map.AddNewWithID(id) != map.End(), free);
                model[id] = 0;
            } else if (op == 7) {
                auto it = map.AddNew();
                if (it != map.End()) model[map.GetIDAt(it)] = 0;
            } else if (op < 10) {
                held.emplace_back(map.Find(id), model.count(id) ? id : 0);
            } else if (op == 10) {
                std::vector<uint32_t> walked;
                map.Walk([&](Entry* e, Entry*) {
                    const uint32_t visited = e->id;
                    walked.push_back(visited);
                    if (visited % 7 == 0 && rng() % 2 == 0) {
                        map.EraseByID(visited);
                        model.erase(visited);
                    }
                });
                ASSERT_GE(walked.size(), model.size());
            } else if (op == 11 && rng() % 20 == 0) {
                Map copy(map);
                map.Swap(copy);
                held.clear();
            }
            ASSERT_EQ(map.Size(), model.size());
            ASSERT_EQ(map.GetIDAt(map.Find(id)), model.count(id) ? id : 0u);
            for (auto& [it, names] : held) {
                if (names != 0) {
                    const auto next = model.lower_bound(names);
                    names = next != model.end() ? next->first : 0;
                }
                ASSERT_EQ(it == map.End(), names == 0);
                if (names != 0) {
                    ASSERT_EQ(map.GetIDAt(it), names);
                }
            }
            if (step % 97 == 0 || model.size() < 50) {
                std::vector<uint32_t> forward, backward, walked, want;
                for (const auto& [key, value] : model) want.push_back(key);
                for (auto it = map.Begin(); it != map.End(); ++it) forward.push_back(it->first);
                for (auto it = map.End(); it != map.Begin();) backward.insert(backward.begin(), (--it)->first);
                map.Walk([&](Entry* e, Entry* next) {
                    walked.push_back(e->id);
                    const auto after = model.upper_bound(e->id);
                    ASSERT_EQ(next != nullptr ? next->id : 0u, after != model.end() ? after->first : 0u);
                });
                ASSERT_EQ(forward, want);
                ASSERT_EQ(backward, want);
                ASSERT_EQ(walked, want);
            }
        }
        while (!model.empty()) {
            const uint32_t at = rng() % 2 ? model.begin()->first : model.rbegin()->first;
            ASSERT_TRUE(map.EraseByID(at));
            model.erase(at);
        }
        EXPECT_EQ(map.Begin(), map.End());
        for (auto& [it, names] : held) EXPECT_EQ(it, map.End());
    }
    EXPECT_TRUE(g_alive.empty());
}

}  // namespace erasegolden
