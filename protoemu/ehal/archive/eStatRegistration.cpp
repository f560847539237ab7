#include "eStatRegistration.h"

#include <algorithm>
#include <atomic>
#include <mutex>

// --- host seams ----------------------------------------------------------------

namespace {
std::atomic<StatManagerPlugin::GetFunction> g_getManager{nullptr};
std::atomic<StatManagerPlugin::PutFunction> g_putManager{nullptr};
std::atomic<OvPort::EPortInterface*> g_portInterface{nullptr};

struct StatGroup {
    int id = 0;
    std::string name;
    int size = 0;
    int matchOrder = 0;
    EStatIndexFinder finder = nullptr;
    bool filed = false;  // a finder may come before its group is filed
};

struct StatGroups {
    std::mutex lock;  // guards groups
    std::vector<StatGroup> groups;  // in match order, the unfiled last
};

StatGroups& TheStatGroups()
{
    static StatGroups* groups = new StatGroups;  // never freed: host callbacks may come during teardown
    return *groups;
}

StatGroup* FindGroup(std::vector<StatGroup>& groups, int id)
{
    for (StatGroup& g : groups) {
        if (g.id == id) return &g;
    }
    return nullptr;
}

StatGroup& GroupEntry(std::vector<StatGroup>& groups, int id)
{
    if (StatGroup* g = FindGroup(groups, id)) return *g;
    groups.push_back(StatGroup{});
    groups.back().id = id;
    return groups.back();
}
}  // namespace

oveStatManager* StatManagerPlugin::GetStatManager()
{
    const GetFunction get = g_getManager.load();
    return get != nullptr ? get() : nullptr;
}

void StatManagerPlugin::PutStatManager(oveStatManager* manager)
{
    const PutFunction put = g_putManager.load();
    if (put != nullptr) {
        put(manager);
    }
}

void StatManagerPlugin::Install(GetFunction get, PutFunction put)
{
    g_getManager.store(get);
    g_putManager.store(put);
}

OvPort::EPortInterface* OvPort::EPortInterface::Instance()
{
    return g_portInterface.load();
}

void OvPort::EPortInterface::Install(EPortInterface* instance)
{
    g_portInterface.store(instance);
}

// --- handle sets -------------------------------------------------------------------

EStatHandleSet::EStatHandleSet(int entries, int referenceCount)
    : m_entries(entries > 0 ? static_cast<std::size_t>(entries) : 0), m_referenceCount(referenceCount)
{
}

void EStatHandleSet::SetHandle(int index, StatHandleWrite* handle)
{
    if (index < 0 || index >= GetSize()) {
        return;
    }
    Entry& e = m_entries[static_cast<std::size_t>(index)];
    StatHandleWrite* const was = e.handle.load();
    if (was == nullptr && handle != nullptr) {
        ++m_handleCount;
    } else if (was != nullptr && handle == nullptr) {
        --m_handleCount;
    }
    e.handle.store(handle);
}

StatHandleWrite* EStatHandleSet::GetHandle(int index) const
{
    return index >= 0 && index < GetSize() ? m_entries[static_cast<std::size_t>(index)].handle.load() : nullptr;
}

int32_t EStatHandleSet::GetValue(int index) const
{
    return index >= 0 && index < GetSize() ? m_entries[static_cast<std::size_t>(index)].value.load() : 0;
}

void EStatHandleSet::SetValue(int index, int32_t value)
{
    if (index < 0 || index >= GetSize()) {
        return;
    }
    m_entries[static_cast<std::size_t>(index)].value.store(value);
    WriteValue(index);
}

void EStatHandleSet::WriteValue(int index)
{
    if (index < 0 || index >= GetSize()) {
        return;
    }
    const Entry& e = m_entries[static_cast<std::size_t>(index)];
    if (StatHandleWrite* handle = e.handle.load()) {
        handle->SetValue(static_cast<int64_t>(e.value.load()));
    }
}

void EStatHandleSet::WriteLocked(int index, EmProto_EBaseLock& lock)
{
    EmProto_EAutoLock guard(lock);
    WriteValue(index);
}

// --- groups ------------------------------------------------------------------------

void RegisterStatGroup(int group, const std::string& name, int size, int matchOrder)
{
    if (group == kStatGroupNone) return;
    StatGroups& table = TheStatGroups();
    std::lock_guard<std::mutex> guard(table.lock);
    StatGroup& g = GroupEntry(table.groups, group);
    g.name = name;
    g.size = size;
    g.matchOrder = matchOrder;
    g.filed = true;
    std::stable_sort(table.groups.begin(), table.groups.end(), [](const StatGroup& a, const StatGroup& b) {
        return a.filed != b.filed ? a.filed : a.matchOrder < b.matchOrder;
    });
}

std::string GetStatGroupName(int group)
{
    StatGroups& table = TheStatGroups();
    std::lock_guard<std::mutex> guard(table.lock);
    const StatGroup* g = FindGroup(table.groups, group);
    return g != nullptr && g->filed ? g->name : "Unknown";
}

int GetStatGroupOfPath(const std::string& path)
{
    StatGroups& table = TheStatGroups();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const StatGroup& g : table.groups) {
        if (g.filed && path.find(g.name) != std::string::npos) return g.id;
    }
    return kStatGroupNone;
}

int GetStatGroupSize(int group)
{
    StatGroups& table = TheStatGroups();
    std::lock_guard<std::mutex> guard(table.lock);
    const StatGroup* g = FindGroup(table.groups, group);
    return g != nullptr && g->filed ? g->size : 0;
}

void SetStatIndexFinder(int group, EStatIndexFinder finder)
{
    if (group == kStatGroupNone) return;
    StatGroups& table = TheStatGroups();
    std::lock_guard<std::mutex> guard(table.lock);
    GroupEntry(table.groups, group).finder = finder;
}

int FindStatIndex(int group, const std::string& name)
{
    EStatIndexFinder finder = nullptr;
    int size = 0;
    {
        StatGroups& table = TheStatGroups();
        std::lock_guard<std::mutex> guard(table.lock);
        const StatGroup* g = FindGroup(table.groups, group);
        if (g == nullptr || !g->filed) return -1;
        finder = g->finder;
        size = g->size;
    }
    // Called outside the lock: a finder is the protocol's own code.
    const int index = finder != nullptr ? finder(name) : -1;
    // A finder answering past its group's table would address no handle.
    return index < size ? index : -1;
}

// --- registration ------------------------------------------------------------------

void StatPathRegistration::Register(const std::string& path)
{
    m_path.clear();
    m_manager = StatManagerPlugin::GetStatManager();
    if (m_manager == nullptr) {
        return;
    }
    if (m_manager->RegisterStatPath(path, &StatPathRegistration::OnRegistrationChange, this)) {
        m_path = path;
    } else {
        StatManagerPlugin::PutStatManager(m_manager);
    }
}

void StatPathRegistration::Unregister()
{
    if (!m_path.empty() && m_manager != nullptr) {
        m_manager->UnRegisterStatPath(m_path);
        StatManagerPlugin::PutStatManager(m_manager);
        m_path.clear();
    }
    m_manager = nullptr;
}

void StatPathRegistration::OnRegistrationChange(StatRegistrationChangeRequest& request, void* context)
{
    auto* registration = static_cast<StatPathRegistration*>(context);
    OvPort::EPortInterface* ports = OvPort::EPortInterface::Instance();
    const std::string path = request.GetStatPath();
    if (ports == nullptr || registration == nullptr) {
        return;
    }
    EStatPort* port = ports->GetPort(ports->GetPortId(path));
    if (port == nullptr) {
        return;
    }
    const int group = GetStatGroupOfPath(path);
    const std::string name = request.GetStatName();
    const int index = group != kStatGroupNone ? FindStatIndex(group, name) : -1;
    StatEngine* engine = registration->m_manager;
    if (index < 0 || engine == nullptr) {
        request.SetActState(StatRegistrationChangeRequest::kNotHandled);
        return;
    }
    int state = StatRegistrationChangeRequest::kNotHandled;
    EmProto_ELock* lock = port->GetStatLock(group);
    if (lock != nullptr) {
        lock->Lock();
    }
    EStatHandleSetMap& sets = port->GetStatHandleSets(group);
    switch (request.GetAction()) {
    case StatRegistrationChangeRequest::kAdd: {
        if (engine->FindStatByName(path, name)) {
            state = StatRegistrationChangeRequest::kFailed;
            break;
        }
        StatHandleWrite* handle = engine->AddLocalStat(path, name, 2);
        if (handle == nullptr) {
            state = StatRegistrationChangeRequest::kFailed;
            break;
        }
        std::unique_ptr<EStatHandleSet>& set = sets[path];
        if (!set) {
            set = std::make_unique<EStatHandleSet>(GetStatGroupSize(group), 0);
        }
        set->SetHandle(index, handle);
        set->WriteValue(index);
        state = StatRegistrationChangeRequest::kDone;
        break;
    }
    case StatRegistrationChangeRequest::kRemove: {
        state = engine->RemoveLocalStat(path, name) ? StatRegistrationChangeRequest::kDone
                                                     : StatRegistrationChangeRequest::kFailed;
        auto it = sets.find(path);
        if (it != sets.end()) {
            it->second->SetHandle(index, nullptr);
            if (it->second->GetHandleCount() == 0 && it->second->GetReferenceCount() == 0) {
                sets.erase(it);
            }
        }
        break;
    }
    default:
        break;
    }
    if (lock != nullptr) {
        lock->Unlock();
    }
    request.SetActState(state);
}
