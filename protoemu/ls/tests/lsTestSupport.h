// Shared fixtures of the link-state tests: archives, a recording hook set,
// a small interface table and commands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eInterfaceTable.h"
#include "eLSServer.h"

namespace lstest {

// The mode is set before the archive is handed out, so a caller can stream into it at once and
// then take the bytes from its buffer.
inline EmProto_EArchive Writer()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

// Counterpart of Writer: the given bytes become the buffer and the mode is switched to loading, so
// the next `>>` starts on them.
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
    // The size is passed along with the pointer because archive bytes may hold zeros, at which a
    // plain C string would end.
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// Loads into an existing object, so a test can see what a read leaves of earlier values. An error
// raised by `>>` is not caught here and reaches the caller, for instance SerializeErrorOf.
template <typename T>
void Read(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = Reader(bytes);
    ar >> value;
}

// The function text of the serialise error `fn` raised, "" when none.
template <typename Fn>
std::string SerializeErrorOf(Fn fn)
{
    // Standard output is captured around the call and then dropped, so nothing `fn` prints mixes
    // with the test output.
    testing::internal::CaptureStdout();
    std::string function;
    try {
        fn();
    } catch (const EmProto_ESerializeError& e) {
        function = e.Function();
    }
    testing::internal::GetCapturedStdout();
    return function;
}

// Text that does not parse is a non-fatal failure naming the text; the address is still returned
// and the test goes on.
inline EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    EXPECT_TRUE(a.FromString(text)) << text;
    return a;
}

inline EmProto_EIPMaskedAddress Net(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress m;
    // The family comes from the parsed text, so the same helper serves IPv4 and IPv6 networks.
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
        // No parent is recorded as 0, so "ifParent 3 0" stands for interface 3 losing its router.
        Add("ifParent", i.GetLocalId(), r ? r->GetLocalId() : 0);
    }
    void OnRouterEnabled(ELSRouter& r, bool v) override { Add("rtEnabled", r.GetLocalId(), v); }
    void OnRouterInterfaceRemoved(ELSRouter& r, uint32_t id) override { Add("rtIfRemoved", r.GetLocalId(), id); }
    void OnRouterParentChanged(ELSRouter& r, const ELSServer*) override { Add("rtParent", r.GetLocalId(), 0); }
    // The server hooks pass no router or interface object, so the second word is 0 and the
    // router's ID comes third, as in "rtRemoved 0 5".
    void OnRouterRemoved(ELSServer&, uint32_t id) override { Add("rtRemoved", 0, id); }
    void OnRouterAdded(ELSServer&, uint32_t id) override { Add("rtAdded", 0, id); }
    void OnServerEnabled(ELSServer&, bool v) override { Add("svEnabled", 0, v); }

private:
    // Builds the text that tests compare: the event, the local ID of the object and the value. A
    // bool arrives as 0 or 1, so enabling interface 2 gives "ifEnabled 2 1".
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
    // Copied by length, so serialised data with zero bytes arrives whole and the default "" gives
    // a length of 0.
    c.GetDataRef().Assign(data.data(), static_cast<unsigned>(data.size()));
    c.SetPath(path);
    return c;
}

template <typename T>
std::string ValueData(const T& value)
{
    return Bytes(value);
}

}  // namespace lstest
