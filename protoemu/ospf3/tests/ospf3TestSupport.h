// What the OSPFv3 configuration tests share: a tree of one server, the
// hooks that record what they are told, archive helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eOSPF3Server.h"
#include "testArchiveUtil.h"

namespace ospf3test {

inline EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

template <class T>
std::string Written(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    value.SerializeOut(ar);
    return ar.ToText();
}

template <class T>
void ReadInto(T& value, const std::string& text)
{
    EmProto_EArchive ar = TestReader(text);
    value.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u) << text;
}

template <class T>
bool Edit(T& object, std::vector<uint32_t> path, const std::string& value)
{
    EmProto_EArchive ar = TestReader(value);
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

// One line per notification: the operation, the object's path, the value.
class RecordingHooks : public EOSPF3ServerHooks {
public:
    void Attach(EOSPF3Server&) override { calls.push_back("Attach"); }
    void Detach(EOSPF3Server&) override { calls.push_back("Detach"); }
    void InterfaceEnabledChanged(EOSPF3Interface& i, bool on) override { Note("InterfaceEnabledChanged", i, on, i.IsEnabled()); }
    void InterfaceBindingChanged(EOSPF3Interface& i, uint32_t id) override
    {
        Note("InterfaceBindingChanged", i, id, i.GetInterfaceId());
    }
    void InterfaceLocalIdChanged(EOSPF3Interface& i, uint32_t id) override
    {
        Note("InterfaceLocalIdChanged", i, id, i.GetInterfaceId());
    }
    void InterfaceIdChanged(EOSPF3Interface& i, uint32_t id) override { Note("InterfaceIdChanged", i, id, i.GetLocalId()); }
    void RouterEnabledChanged(EOSPF3Router& r, bool on) override { Note("RouterEnabledChanged", r, on, r.IsEnabled()); }
    void InterfaceRemoved(EOSPF3Router& r, uint32_t id) override
    {
        Note("InterfaceRemoved", r, id, r.GetInterfaceByID(id) != nullptr);
    }
    void RouterAdded(EOSPF3Server& s, uint32_t id) override { Note("RouterAdded", s, id, s.GetRouterByID(id) != nullptr); }
    void RouterRemoved(EOSPF3Server& s, uint32_t id) override
    {
        Note("RouterRemoved", s, id, s.GetRouterByID(id) != nullptr);
    }
    void ServerEnabledChanged(EOSPF3Server& s, bool on) override { Note("ServerEnabledChanged", s, on, s.IsEnabled()); }

    // "Operation path new old" lines since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;

private:
    template <class Object>
    void Note(const char* what, const Object& object, uint32_t value, uint32_t old)
    {
        EmProto_EComponentId path;
        object.GetIDPath(path);
        calls.push_back(std::string(what) + " " + path.ToString() + " " + std::to_string(value) + " " +
                        std::to_string(old));
    }
};

// A server with recording hooks and router 1 holding interface 1, route
// range 1, network range 1 and group 1 with user LSA 1.
struct Tree {
    EOSPF3Server server;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();

    Tree()
    {
        server.AddHooks("record", hooks);
        const uint32_t r = server.AddRouter(EOSPF3Router());
        EOSPF3Router* router = server.GetRouterByID(r);
        router->AddInterface(EOSPF3Interface());
        router->AddRouteRange(EOSPF3RouteRange());
        router->AddNetworkRange(EOSPF3NetworkRange());
        EOSPF3UserLSAGroup group;
        group.AddUserLSA(EOSPF3UserLSA());
        router->AddUserLSAGroup(group);
        hooks->Take();
    }
    EOSPF3Router& Router() { return *server.GetRouterByID(1); }
    EOSPF3Interface& Interface() { return *Router().GetInterfaceByID(1); }
};

}  // namespace ospf3test
