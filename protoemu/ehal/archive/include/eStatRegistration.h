// Statistic groups of the in-process engines and the registration of a
// statistics path with the host's statistics manager, so that the host's
// requests to add or remove a statistic under that path reach the port's
// statistic handles.
//
// The host's statistics engine and port interface live outside the
// library; what it needs of them is declared here as interfaces, which the
// host process (or a test) supplies through the Install functions.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ePortable.h"

// --- host interfaces ---------------------------------------------------------

class StatHandleWrite {
public:
    virtual ~StatHandleWrite() = default;
    virtual void SetValue(int64_t value) = 0;
};

class StatRegistrationChangeRequest {
public:
    enum Action { kAdd = 0, kRemove = 1 };
    enum ActState { kDone = 1, kNotHandled = 2, kFailed = 3 };
    virtual ~StatRegistrationChangeRequest() = default;
    virtual int GetAction() const = 0;
    virtual std::string GetStatPath() const = 0;
    virtual std::string GetStatName() const = 0;
    virtual void SetActState(int state) = 0;
};

class StatEngine {
public:
    virtual ~StatEngine() = default;
    virtual bool FindStatByName(const std::string& path, const std::string& name) = 0;
    // A write handle owned by the engine, or null.
    virtual StatHandleWrite* AddLocalStat(const std::string& path, const std::string& name, int kind) = 0;
    virtual bool RemoveLocalStat(const std::string& path, const std::string& name) = 0;
};

class oveStatManager : public StatEngine {
public:
    using Callback = void (*)(StatRegistrationChangeRequest& request, void* context);
    virtual bool RegisterStatPath(const std::string& path, Callback callback, void* context) = 0;
    virtual void UnRegisterStatPath(const std::string& path) = 0;
};

namespace StatManagerPlugin {
// The host's manager (null when it has none), and its release.
oveStatManager* GetStatManager();
void PutStatManager(oveStatManager* manager);
// The host installs its manager accessors; null functions mean none.
using GetFunction = oveStatManager* (*)();
using PutFunction = void (*)(oveStatManager*);
void Install(GetFunction get, PutFunction put);
}  // namespace StatManagerPlugin

// --- the port's statistic handles ----------------------------------------------

// One statistics path's table: per statistic index a host write handle
// (null at first) and the statistic's value. The port changes a set under
// its group's lock, except for AddValue: an engine's counts go in without
// it, each value and handle an atomic of its own.
class EStatHandleSet {
public:
    EStatHandleSet(int entries, int referenceCount);
    EStatHandleSet(const EStatHandleSet&) = delete;
    EStatHandleSet& operator=(const EStatHandleSet&) = delete;

    // Indexes outside the table are ignored (reads give 0).
    void SetHandle(int index, StatHandleWrite* handle);
    StatHandleWrite* GetHandle(int index) const;
    int32_t GetValue(int index) const;
    // Stores the value and writes it through the handle there, if any.
    void SetValue(int index, int32_t value);
    // Writes the stored value through the handle there, if any.
    void WriteValue(int index);
    // Adds to the value (wrapping at 32 bits) without `lock`, the set's
    // lock, and takes the lock only to write the sum through a handle there.
    // The host ends at the sum of every add: whatever writes through a
    // handle does so under the lock with the value of that moment, and a
    // handle set under the lock is written the value at once (SetHandle,
    // then WriteValue), which the add either sees or follows.
    void AddValue(int index, int32_t delta, EmProto_EBaseLock& lock)
    {
        if (index < 0 || index >= GetSize()) return;
        Entry& e = m_entries[static_cast<std::size_t>(index)];
        // Sequentially consistent, as the handle's store and the value's
        // load of a registration are: of the two, at least one sees the
        // other.
        e.value.fetch_add(delta);
        if (e.handle.load() != nullptr) WriteLocked(index, lock);
    }
    int GetHandleCount() const { return m_handleCount; }
    int GetReferenceCount() const { return m_referenceCount; }
    void AddReference() { ++m_referenceCount; }
    void ReleaseReference()
    {
        if (m_referenceCount > 0) --m_referenceCount;
    }
    int GetSize() const { return static_cast<int>(m_entries.size()); }

private:
    void WriteLocked(int index, EmProto_EBaseLock& lock);

    struct Entry {
        std::atomic<StatHandleWrite*> handle{nullptr};  // owned by the host's engine
        std::atomic<int32_t> value{0};
    };
    std::vector<Entry> m_entries;
    int m_handleCount = 0;
    int m_referenceCount;
};

using EStatHandleSetMap = std::map<std::string, std::unique_ptr<EStatHandleSet>>;

// What statistic registration needs of a port: per group (1 OSPF, 2
// IS-IS, anything else RSVP-TE) its lock and its map of statistic path to
// handle set, which the lock guards.
class EStatPort {
public:
    virtual ~EStatPort() = default;
    virtual EmProto_ELock* GetStatLock(int group) = 0;
    virtual EStatHandleSetMap& GetStatHandleSets(int group) = 0;
};

namespace OvPort {
// The host's port interface: port numbers from statistic paths and the
// ports of the system.
class EPortInterface {
public:
    virtual ~EPortInterface() = default;
    // The port number a statistics path names ("Port<n>/..."), -1 for none.
    virtual int GetPortId(const std::string& path) = 0;
    virtual EStatPort* GetPort(int portNumber) = 0;

    static EPortInterface* Instance();
    static void Install(EPortInterface* instance);
};
}  // namespace OvPort

// --- groups and registration ------------------------------------------------------

// The port keeps one map of statistic path to handle set per group (the
// in-process engines' statistics); these are the group ids.
enum EStatGroup { kStatGroupNone = 0, kStatGroupOSPF = 1, kStatGroupISIS = 2, kStatGroupRSVP = 3 };

// Files a group: its id, its name (the protocol's, also the path component
// of its statistics), its number of statistics and its place among the
// groups a statistics path is matched against (1 first). The protocol
// registry files the group of every descriptor that has one; a later
// filing of the same id replaces it.
void RegisterStatGroup(int group, const std::string& name, int size, int matchOrder);

// The group's name; "Unknown" for a group not filed.
std::string GetStatGroupName(int group);
// The first group, in match order, whose name the path contains; 0 for
// none.
int GetStatGroupOfPath(const std::string& path);
// Statistics in the group; 0 for a group not filed.
int GetStatGroupSize(int group);

// The protocol handlers' name lookups (index of a statistic name in the
// group's table, -1 when absent); each handler installs its own.
using EStatIndexFinder = int (*)(const std::string& name);
void SetStatIndexFinder(int group, EStatIndexFinder finder);
int FindStatIndex(int group, const std::string& name);

class StatPathRegistration {
public:
    StatPathRegistration() = default;
    StatPathRegistration(const StatPathRegistration&) = delete;
    StatPathRegistration& operator=(const StatPathRegistration&) = delete;
    ~StatPathRegistration() { Unregister(); }

    void Register(const std::string& path);
    void Unregister();
    const std::string& GetPath() const { return m_path; }
    oveStatManager* GetManager() const { return m_manager; }

    static void OnRegistrationChange(StatRegistrationChangeRequest& request, void* registration);

private:
    oveStatManager* m_manager = nullptr;
    std::string m_path;  // empty when nothing is registered
};
