/*
 * Checks how requests from a statistics manager turn into handle sets kept per port. Register
 * hands a callback and its owner to the manager; a request then arrives through that callback, the
 * path selects the port and the group, the name is turned into an index, and the handle is stored
 * in or removed from the set filed under the path. Fakes stand in for the manager, the ports and
 * the request, so a test can refuse single steps and read the resulting state. The fixture must
 * install them before a registration is used.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "eStatRegistration.h"

namespace {

// The value starts at -1 so that a written 0 can be told from no write at all.
class FakeHandle : public StatHandleWrite {
public:
    void SetValue(int64_t value) override
    {
        last = value;
        ++writes;
    }
    int64_t last = -1;
    int writes = 0;
};

// Keeps statistics under "path|name" and owns their handles, so a pointer returned by AddLocalStat
// stays valid until that entry is removed or added again. The two refuse flags make the matching
// call fail without storing anything.
class FakeManager : public oveStatManager {
public:
    bool FindStatByName(const std::string& path, const std::string& name) override
    {
        return stats.count(path + "|" + name) != 0;
    }
    StatHandleWrite* AddLocalStat(const std::string& path, const std::string& name, int kind) override
    {
        lastKind = kind;
        if (refuseAdd) return nullptr;
        auto& h = stats[path + "|" + name];
        h = std::make_unique<FakeHandle>();
        return h.get();
    }
    bool RemoveLocalStat(const std::string& path, const std::string& name) override
    {
        return stats.erase(path + "|" + name) != 0;
    }
    bool RegisterStatPath(const std::string& path, Callback cb, void* owner) override
    {
        if (refuseRegister) return false;
        registered = path;
        callback = cb;
        context = owner;
        return true;
    }
    void UnRegisterStatPath(const std::string& path) override { unregistered = path; }

    void Request(int action, const std::string& path, const std::string& name, int& state);

    std::map<std::string, std::unique_ptr<FakeHandle>> stats;
    std::string registered, unregistered;
    Callback callback = nullptr;
    void* context = nullptr;
    bool refuseRegister = false;
    bool refuseAdd = false;
    int lastKind = 0;
};

class FakeRequest : public StatRegistrationChangeRequest {
public:
    FakeRequest(int kind, std::string statPath, std::string statName)
        : action(kind), path(std::move(statPath)), name(std::move(statName))
    {
    }
    int GetAction() const override { return action; }
    std::string GetStatPath() const override { return path; }
    std::string GetStatName() const override { return name; }
    void SetActState(int s) override
    {
        state = s;
        ++sets;
    }
    int action;
    std::string path, name;
    int state = 0;
    int sets = 0;
};

// Plays the manager's side of a request, passing back the context given at registration. A path
// must have been registered first, or callback is null. A resulting state of 0 means the callback
// set no state, or set 0.
void FakeManager::Request(int action, const std::string& path, const std::string& name, int& state)
{
    FakeRequest r(action, path, name);
    callback(r, context);
    state = r.sets == 0 ? 0 : r.state;
}

// Groups 1 and 2 have their own slots and every other number shares slot 3. The lock and the sets
// use the same index, so they always belong together.
class FakePort : public EStatPort {
public:
    EmProto_ELock* GetStatLock(int group) override { return &locks[group == 1 || group == 2 ? group : 3]; }
    EStatHandleSetMap& GetStatHandleSets(int group) override { return sets[group == 1 || group == 2 ? group : 3]; }
    EmProto_ELock locks[4];
    EStatHandleSetMap sets[4];
};

class FakePorts : public OvPort::EPortInterface {
public:
    int GetPortId(const std::string& path) override
    {
        // atoi stops at the slash, so "Port3/OvRouter" gives 3. Only number 3 has a port; "Port9"
        // parses but finds none.
        return path.rfind("Port", 0) == 0 ? std::atoi(path.c_str() + 4) : -1;
    }
    EStatPort* GetPort(int number) override { return number == 3 ? &port : nullptr; }
    FakePort port;
};

// These live outside the fixture because the plugin takes plain function pointers, which carry no
// object. g_puts counts how often a manager was given back.
FakeManager* g_manager = nullptr;
int g_puts = 0;
oveStatManager* GetManager() { return g_manager; }
void PutManager(oveStatManager*) { ++g_puts; }

// 46 is the last valid index of the group's 47 statistics, and -1 reports an unknown name.
int FindOSPF(const std::string& name) { return name == "HellosSent" ? 4 : name == "Last" ? 46 : -1; }

// The groups as the protocol registry files them from the OSPF, IS-IS and
// RSVP-TE descriptors.
void FileEngineGroups()
{
    RegisterStatGroup(kStatGroupOSPF, "OSPF", 47, 1);
    RegisterStatGroup(kStatGroupISIS, "ISIS", 52, 2);
    RegisterStatGroup(kStatGroupRSVP, "RSVP", 49, 3);
}

class StatRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_manager = &manager;
        g_puts = 0;
        StatManagerPlugin::Install(&GetManager, &PutManager);
        OvPort::EPortInterface::Install(&ports);
        FileEngineGroups();
        SetStatIndexFinder(kStatGroupOSPF, &FindOSPF);
    }
    // The installed pointers refer to members of the fixture, so they are cleared before those are
    // destroyed. A registration local to a test body is gone by then, having been destroyed with
    // the manager still installed.
    void TearDown() override
    {
        StatManagerPlugin::Install(nullptr, nullptr);
        OvPort::EPortInterface::Install(nullptr);
        SetStatIndexFinder(kStatGroupOSPF, nullptr);
    }
    FakeManager manager;
    FakePorts ports;
    const std::string path = "Port3/OvRouter/ProtocolServer/OSPF";
};

}  // namespace

TEST(StatGroups, NamesAndPaths)
{
    FileEngineGroups();
    EXPECT_EQ(GetStatGroupName(1), "OSPF");
    EXPECT_EQ(GetStatGroupName(2), "ISIS");
    EXPECT_EQ(GetStatGroupName(3), "RSVP");
    EXPECT_EQ(GetStatGroupName(0), "Unknown");
    // The path names both ISIS and OSPF and resolves to OSPF, while a path with no registered
    // group gives 0.
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/ISIS/OSPF"), 1);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/ISIS"), 2);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/RSVP"), 3);
    EXPECT_EQ(GetStatGroupOfPath("Port1/OvRouter/ProtocolServer/BGP"), 0);
    EXPECT_EQ(GetStatGroupSize(1), 47);
    EXPECT_EQ(GetStatGroupSize(2), 52);
    EXPECT_EQ(GetStatGroupSize(3), 49);
}

TEST(StatHandleSets, CountsHandles)
{
    EStatHandleSet set(47, 0);
    FakeHandle h;
    set.SetHandle(3, &h);
    // Setting the same slot again must not count twice; the count is of filled slots, not of
    // calls.
    set.SetHandle(3, &h);
    EXPECT_EQ(set.GetHandleCount(), 1);
    set.SetValue(3, -5);
    EXPECT_EQ(h.last, -5);
    EXPECT_EQ(set.GetValue(3), -5);
    set.SetHandle(3, nullptr);
    EXPECT_EQ(set.GetHandleCount(), 0);
    // Valid indexes are 0 to 46, so 47 and -1 are ignored, and reading index 99 gives 0.
    set.SetHandle(47, &h);
    set.SetHandle(-1, &h);
    EXPECT_EQ(set.GetHandleCount(), 0);
    EXPECT_EQ(set.GetValue(99), 0);
}

TEST_F(StatRegistration, RegisterAndUnregister)
{
    StatPathRegistration r;
    r.Register(path);
    EXPECT_EQ(r.GetPath(), path);
    EXPECT_EQ(manager.registered, path);
    // The manager holds the object's address as its context, so a registration has to stay in
    // place while it is registered.
    EXPECT_EQ(manager.context, &r);
    r.Unregister();
    EXPECT_EQ(manager.unregistered, path);
    EXPECT_EQ(g_puts, 1);
    EXPECT_EQ(r.GetManager(), nullptr);

    // When the manager refuses the path, the registration forgets it and gives the manager back,
    // which raises g_puts to 2. With no manager available it ends up holding none.
    manager.refuseRegister = true;
    r.Register(path);
    EXPECT_EQ(r.GetPath(), "");
    EXPECT_EQ(g_puts, 2);
    g_manager = nullptr;
    r.Register(path);
    EXPECT_EQ(r.GetManager(), nullptr);
}

TEST_F(StatRegistration, AddAndRemoveStatistics)
{
    StatPathRegistration r;
    r.Register(path);
    int state = 0;
    // Action 0 adds and action 1 removes. State 1 means done, 2 that the action, group or name is
    // unknown, and 3 that the statistic was already there, already gone or refused by the manager;
    // a path on a port that does not exist ends in 0.
    manager.Request(0, path, "HellosSent", state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(manager.lastKind, 2);
    EStatHandleSetMap& sets = ports.port.sets[1];
    ASSERT_EQ(sets.count(path), 1u);
    EStatHandleSet& set = *sets[path];
    EXPECT_EQ(set.GetSize(), 47);
    EXPECT_EQ(set.GetHandleCount(), 1);
    FakeHandle* handle = manager.stats[path + "|HellosSent"].get();
    // Adding publishes a first value of 0 straight away, with exactly one write.
    EXPECT_EQ(handle->writes, 1);
    EXPECT_EQ(handle->last, 0);

    // Adding what the engine already has changes nothing.
    manager.Request(0, path, "HellosSent", state);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(set.GetHandleCount(), 1);

    manager.Request(0, path, "Nope", state);
    EXPECT_EQ(state, 2);
    manager.Request(7, path, "HellosSent", state);
    EXPECT_EQ(state, 2);
    manager.Request(0, "Port9/OvRouter/ProtocolServer/OSPF", "HellosSent", state);
    EXPECT_EQ(state, 0);
    manager.Request(0, "Port3/OvRouter/ProtocolServer/BGP", "HellosSent", state);
    EXPECT_EQ(state, 2);
    manager.refuseAdd = true;
    manager.Request(0, path, "Last", state);
    EXPECT_EQ(state, 3);
    manager.refuseAdd = false;

    // Removing the last statistic of an unreferenced set deletes it.
    manager.Request(1, path, "HellosSent", state);
    EXPECT_EQ(state, 1);
    // The set reference taken above must not be used from here on. The check uses count because
    // sets[path] would insert an empty entry. It also shows that the refused "Last" left no handle
    // behind, since that would have kept the set.
    EXPECT_EQ(sets.count(path), 0u);
    manager.Request(1, path, "HellosSent", state);
    EXPECT_EQ(state, 3);
}

TEST_F(StatRegistration, ReferencedSetStaysEmpty)
{
    StatPathRegistration r;
    r.Register(path);
    int state = 0;
    manager.Request(0, path, "Last", state);
    ASSERT_EQ(state, 1);
    EStatHandleSetMap& sets = ports.port.sets[1];
    // The extra reference is what keeps the set in the map once its last handle is gone; without
    // it the removal would erase the entry, as in the test above.
    sets[path]->AddReference();
    manager.Request(1, path, "Last", state);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(sets.count(path), 1u);
    EXPECT_EQ(sets[path]->GetHandleCount(), 0);
}
