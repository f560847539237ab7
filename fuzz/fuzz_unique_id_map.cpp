// Feeds arbitrary bytes to the archive reader of the typed unique-ID map,
// over a plain item and over list and map instances of the configuration
// tree: no input may crash, hang or read past the archive's data. A map that
// was read must hold every item under the ID the item holds, with an ID
// generator that hands out none of them, and must read back from its own
// form to the same IDs and generator state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "eISISGroupRange.h"
#include "eISISNetworkTopology.h"
#include "eLSRouter.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::TailedReader;

struct Owner {};

// The least item: an ID, a parent and one token of its own.
class PlainItem {
public:
    uint32_t GetLocalId() const { return m_id; }
    void SetLocalId(uint32_t id) { m_id = id; }
    void SetParent(const Owner* owner) { m_owner = owner; }
    const Owner* GetParent() const { return m_owner; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << m_value; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> m_value; }

private:
    uint32_t m_id = 0;
    int m_value = 0;
    const Owner* m_owner = nullptr;
};

void Require(bool condition)
{
    if (!condition) std::abort();
}

template <typename Map>
std::vector<uint32_t> Keys(Map& map)
{
    std::vector<uint32_t> keys;
    for (auto it = map.Begin(); it != map.End(); ++it) {
        Require(map.GetItem(it) != nullptr);
        Require(map.GetIDAt(it) == it->first);
        Require(!map.GetIDGenerator().IsFree(it->first));
        keys.push_back(it->first);
    }
    Require(keys.size() == map.Size());
    return keys;
}

// Reads a map of the given kind from the input, checks it, writes it and
// reads the written form into a second map, which must agree.
template <typename Map, typename Make>
void ReadMap(const uint8_t* data, size_t size, Make make)
{
    TailedReader reader(data, size);
    Map& map = make();
    try {
        map.SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
        // The items read before the error stay; they must still be sound.
    }
    const std::vector<uint32_t> keys = Keys(map);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    map.SerializeOut(out);
    Map& again = make();
    EmProto_EArchive in;
    in.SetMode(EmProto_EArchive::kModeLoading);
    in.SetBuffer(out.GetBuffer().GetSize(), out.GetBuffer().GetData(), false);
    try {
        again.SerializeIn(in);
    } catch (const EmProto_ESerializeError&) {
        std::abort();  // our own form must read back
    }
    Require(Keys(again) == keys);
    Require(again.GetIDGenerator().GetLastID() == map.GetIDGenerator().GetLastID());
    Require(again.GetIDGenerator().GetIntervals() == map.GetIDGenerator().GetIntervals());
    // And it writes the same bytes again: its items too.
    EmProto_EArchive second;
    second.SetMode(EmProto_EArchive::kModeStoring);
    again.SerializeOut(second);
    Require(second.GetBuffer() == out.GetBuffer());
    // The next ID of both agrees, and is held by no item.
    const uint32_t next = map.GetIDAt(map.AddNew());
    Require(next == again.GetIDAt(again.AddNew()));
}

// The maps of one input.
template <typename Map>
struct Pool {
    std::vector<std::unique_ptr<Map>> maps;
    template <typename... A>
    Map& Make(A&&... args)
    {
        maps.push_back(std::make_unique<Map>(std::forward<A>(args)...));
        return *maps.back();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t selector = data[0] % 4;
    ++data;
    --size;
    static Owner owner;
    switch (selector) {
    case 0: {
        using Map = EmProto_EUniqueIDMap<PlainItem, const Owner*>;
        Pool<Map> pool;
        ReadMap<Map>(data, size, [&]() -> Map& { return pool.Make(&owner); });
        break;
    }
    case 1: {
        using Map = EmProto_eHal::EUniqueIDMapComponent2<EISISGroupRange>;
        Pool<Map> pool;
        ReadMap<Map>(data, size, [&]() -> Map& { return pool.Make(); });
        break;
    }
    case 2: {
        using Map = ELSInterfaceList;
        Pool<Map> pool;
        ReadMap<Map>(data, size, [&]() -> Map& { return pool.Make(); });
        break;
    }
    default: {
        using Map = EISISNetworkTopology::NodeList;
        Pool<Map> pool;
        ReadMap<Map>(data, size, [&]() -> Map& { return pool.Make(nullptr); });
        break;
    }
    }
    return 0;
}
