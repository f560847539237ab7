// Shared fixtures of the link-state tests: archives, a recording hook set,
// a small interface table and commands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eInterfaceTable.h"
#include "eLSServer.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace lstest {

inline EmProto_EArchive Writer()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

inline EmProto_EArchive Reader(const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// The archive bytes of a value (the raw runs included).
template <typename T>
std::string Bytes(const T& value)
{
    EmProto_EArchive ar = Writer();
    ar << value;
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

template <typename T>
void Read(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = Reader(bytes);
    ar >> value;
}

// The function text of the serialise error a function raised, "" when
// none: the archive tests' own.
using ::SerializeErrorOf;

using testsupport::Ip;

inline EmProto_EIPMaskedAddress Net(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m;
    m.Set(Ip(text).GetAddressBytes(), Ip(text).GetFamily());
    m.SetPrefixLength(length);
    return m;
}

inline EmProto_eHal::ConfigComponent2 kComponent;

// Every call the hooks receive, as text, in order.
class RecordingHooks : public ELSServerHooks {
public:
    std::vector<std::string> calls;

    void OnAttach(ELSServer&) override { calls.push_back("attach"); }
    void OnDetach(ELSServer&) override { calls.push_back("detach"); }
    void InterfaceItemChanging(ELSInterface& i, uint32_t id) override { Add("itemChanging", i.GetLocalId(), id); }
    void OnInterfaceEnabled(ELSInterface& i, bool v) override { Add("ifEnabled", i.GetLocalId(), v); }
    void OnInterfaceItemChanged(ELSInterface& i, uint32_t id) override { Add("ifItem", i.GetLocalId(), id); }
    void OnInterfaceLocalIdChanged(ELSInterface& i, uint32_t id) override { Add("ifLocalId", i.GetLocalId(), id); }
    void OnInterfaceConnected(ELSInterface& i, bool v) override { Add("ifConnected", i.GetLocalId(), v); }
    void OnInterfaceParentChanged(ELSInterface& i, const ELSRouter* r) override
    {
        Add("ifParent", i.GetLocalId(), r ? r->GetLocalId() : 0);
    }
    void OnRouterEnabled(ELSRouter& r, bool v) override { Add("rtEnabled", r.GetLocalId(), v); }
    void OnRouterInterfaceRemoved(ELSRouter& r, uint32_t id) override { Add("rtIfRemoved", r.GetLocalId(), id); }
    void OnRouterParentChanged(ELSRouter& r, const ELSServer*) override { Add("rtParent", r.GetLocalId(), 0); }
    void OnRouterRemoved(ELSServer&, uint32_t id) override { Add("rtRemoved", 0, id); }
    void OnRouterAdded(ELSServer&, uint32_t id) override { Add("rtAdded", 0, id); }
    void OnServerEnabled(ELSServer&, bool v) override { Add("svEnabled", 0, v); }

private:
    void Add(const char* what, uint32_t who, uint32_t value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(who) + " " + std::to_string(value));
    }
};

// A command of `type` on `ids` under `parent`, with `data` as its archive.
inline ESingleCommand Command(int type, const std::vector<uint32_t>& parent, const std::vector<uint32_t>& ids,
                              const std::string& data = "", const std::vector<uint32_t>& path = {})
{
    ESingleCommand c;
    c.SetType(type);
    c.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    c.GetDataRef().Assign(data.data(), static_cast<unsigned>(data.size()));
    c.SetPath(path);
    return c;
}

template <typename T>
std::string ValueData(const T& value)
{
    return Bytes(value);
}

// The six constructor forms of one map instance on `parent`: the default
// and parent forms (with or without a factory) empty, the three copies
// holding clones of items 2 and 5 of a source that gave out the IDs 1 to 7,
// going on from its next ID 8; the parent only where one is given, passed
// on to the items (`parentOf` shows an item's parent as its owner, `owner`).
template <typename Map, typename ParentOf>
void ExpectConstructorForms(decltype(std::declval<const Map&>().GetParent()) parent, ParentOf parentOf,
                            const void* owner)
{
    using Item = std::remove_pointer_t<decltype(std::declval<Map&>().GetByID(0))>;
    Map source(parent);
    for (int i = 0; i < 7; ++i) source.AddNew();
    for (uint32_t id : {1u, 3u, 4u, 6u, 7u}) source.EraseByID(id);
    auto check = [&](Map& map, bool withParent, bool copy, const char* form) {
        SCOPED_TRACE(form);
        EXPECT_EQ(map.GetParent(), withParent ? parent : nullptr);
        if (copy) {
            ASSERT_EQ(map.Size(), 2u);
            for (uint32_t id : {2u, 5u}) {
                ASSERT_NE(map.GetByID(id), nullptr);
                EXPECT_NE(map.GetByID(id), source.GetByID(id));
                EXPECT_EQ(map.GetIDAt(map.Find(id)), id);
            }
            if (withParent) {
                EXPECT_EQ(parentOf(*map.GetByID(5)), owner);
            }
        } else {
            EXPECT_EQ(map.Size(), 0u);
        }
        auto added = map.AddNew();
        ASSERT_NE(added, map.End());
        EXPECT_EQ(added->first, copy ? 8u : 1u);
        if (withParent) {
            EXPECT_EQ(parentOf(*map.GetItem(added)), owner);
        }
    };
    {
        Map map;
        check(map, false, false, "default");
    }
    {
        Map map(parent);
        check(map, true, false, "parent");
    }
    {
        Map map(parent, EDefaultFactory<Item>::New());
        check(map, true, false, "parent and factory");
    }
    {
        Map map(source);
        check(map, false, true, "copy");
    }
    {
        Map map(source, parent);
        check(map, true, true, "copy with parent");
    }
    {
        Map map(source, parent, EDefaultFactory<Item>::New());
        check(map, true, true, "copy with parent and factory");
    }
    EXPECT_EQ(source.Size(), 2u);
}

}  // namespace lstest
