// The port's statistics: the per-object handle sets of the in-process
// engines, the global-statistics report and its reporter thread, the port
// server's own counters, and the transmitters' rate limiters.
#include <vector>

#include "eArchive.h"
#include "eClock.h"
#include "eGlobalMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "ePortRecords.h"
#include "eProtocolDescriptor.h"
#include "eProtocolServer.h"
#include "eStatDefinitions.h"

namespace {

// The port's kinds of statistic handle sets: per kind the group name of its
// paths and the number of statistics of a set.
struct StatKind {
    int kind;
    const char* group;
    int size;
};
constexpr StatKind kStatKinds[] = {
    {kStatGroupOSPF, "OSPF", 47},
    {kStatGroupISIS, "ISIS", 52},
    {kStatGroupRSVP, "RSVP", 49},
};

constexpr const StatKind* KindOf(int kind)
{
    for (const StatKind& k : kStatKinds) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

constexpr int KindSize(int kind)
{
    const StatKind* k = KindOf(kind);
    return k != nullptr ? k->size : 0;
}

// Highest statistic index each kind's setter takes (the kind's table size - 1).
constexpr int HighestIndex(int kind)
{
    return KindSize(kind) - 1;
}

// Whether the combined report counts no event since the last one.
bool NoEvents(EmProto_EStatList& combined,
              const std::vector<std::pair<EmProto_EStatList*, const std::vector<int32_t>*>>& eventStats)
{
    for (const auto& entry : eventStats) {
        for (int32_t id : *entry.second) {
            if (combined.GetStat(id) != 0) return false;
        }
    }
    return true;
}

}  // namespace

// --- statistic handle sets -------------------------------------------------------

std::string EPort::StatPath(uint32_t port, int kind, const std::string& name)
{
    const StatKind* k = KindOf(kind);
    std::string path = port != 0 ? "Port" + std::to_string(port) + "/" : std::string();
    return path + "OvRouter/ProtocolServer/" + (k != nullptr ? k->group : "Unknown") + "/" + name;
}

EmProto_ELock* EPort::GetStatLock(int kind)
{
    switch (kind) {
    case kStatGroupOSPF: return &m_ospfStatLock;
    case kStatGroupISIS: return &m_isisStatLock;
    default: return &m_rsvpStatLock;
    }
}

EStatHandleSetMap& EPort::GetStatHandleSets(int kind)
{
    switch (kind) {
    case kStatGroupOSPF: return m_ospfStatHandles;
    case kStatGroupISIS: return m_isisStatHandles;
    default: return m_rsvpStatHandles;
    }
}

namespace {

// Writes 0 to every registered statistic of the set and forgets every value.
void ResetAll(EStatHandleSet& set)
{
    for (int i = 0; i < set.GetSize(); ++i) {
        set.SetValue(i, 0);
    }
}

}  // namespace

EStatHandleSet* EPort::AddStatHandle(const std::string& name, int kind, bool& added)
{
    if (kind < kStatGroupOSPF || kind > kStatGroupRSVP) {
        added = false;
        return nullptr;
    }
    const std::string path = StatPath(GetPortNumber(), kind, name);
    EmProto_EAutoLock guard(*GetStatLock(kind));
    std::unique_ptr<EStatHandleSet>& set = GetStatHandleSets(kind)[path];
    if (!set) {
        set = std::make_unique<EStatHandleSet>(KindSize(kind), 1);
    } else {
        set->AddReference();
    }
    added = true;
    return set.get();
}

bool EPort::RemoveStatHandle(const std::string& name, int kind)
{
    if (kind < kStatGroupOSPF || kind > kStatGroupRSVP) {
        return false;
    }
    const std::string path = StatPath(GetPortNumber(), kind, name);
    EmProto_EAutoLock guard(*GetStatLock(kind));
    EStatHandleSetMap& sets = GetStatHandleSets(kind);
    auto it = sets.find(path);
    if (it == sets.end()) {
        return false;
    }
    it->second->ReleaseReference();
    if (it->second->GetReferenceCount() == 0) {
        // A set the host still reads outlives its last user, with its values cleared.
        if (it->second->GetHandleCount() > 0) {
            ResetAll(*it->second);
        } else {
            sets.erase(it);
        }
    }
    return true;
}

int EPort::ReleaseStatHandles(int kind)
{
    if (kind < kStatGroupOSPF || kind > kStatGroupRSVP) {
        return 1;
    }
    EmProto_EAutoLock guard(*GetStatLock(kind));
    EStatHandleSetMap& sets = GetStatHandleSets(kind);
    for (auto it = sets.begin(); it != sets.end();) {
        if (it->second->GetHandleCount() > 0) {
            ResetAll(*it->second);
            while (it->second->GetReferenceCount() > 0) {
                it->second->ReleaseReference();
            }
            ++it;
        } else {
            it = sets.erase(it);
        }
    }
    return 1;
}

bool EPort::SetOSPFStatValue(EStatHandleSet* set, int index, int32_t value)
{
    if (set == nullptr || index < 0 || index > HighestIndex(kStatGroupOSPF)) {
        return false;
    }
    EmProto_EAutoLock guard(m_ospfStatLock);
    set->SetValue(index, value);
    return true;
}

bool EPort::SetISISStatValue(EStatHandleSet* set, int index, int32_t value)
{
    if (set == nullptr || index < 0 || index > HighestIndex(kStatGroupISIS)) {
        return false;
    }
    EmProto_EAutoLock guard(m_isisStatLock);
    set->SetValue(index, value);
    return true;
}

bool EPort::AddISISStatValue(EStatHandleSet* set, int index, int32_t delta)
{
    constexpr int kHighest = HighestIndex(kStatGroupISIS);
    if (set == nullptr || index < 0 || index > kHighest) {
        return false;
    }
    // The engines' counts take the lock only to write through a handle.
    set->AddValue(index, delta, m_isisStatLock);
    return true;
}

bool EPort::SetRSVPStatValue(const std::string& name, int index, int32_t delta)
{
    if (index < 0 || index > HighestIndex(kStatGroupRSVP)) {
        return false;
    }
    const std::string path = StatPath(GetPortNumber(), kStatGroupRSVP, name);
    EmProto_EAutoLock guard(m_rsvpStatLock);
    auto it = m_rsvpStatHandles.find(path);
    if (it == m_rsvpStatHandles.end()) {
        return false;
    }
    it->second->SetValue(index, it->second->GetValue(index) + delta);
    return true;
}

bool EPort::ResetRSVPStatValues(const std::string& name, int index)
{
    if (index < 0 || index > HighestIndex(kStatGroupRSVP)) {
        return false;
    }
    const std::string path = StatPath(GetPortNumber(), kStatGroupRSVP, name);
    EmProto_EAutoLock guard(m_rsvpStatLock);
    auto it = m_rsvpStatHandles.find(path);
    if (it == m_rsvpStatHandles.end()) {
        return false;
    }
    ResetAll(*it->second);
    it->second->SetValue(index, 0);
    return true;
}

// --- global statistics ----------------------------------------------------------------

void EPort::CreateGlobalStats()
{
    static constexpr int kGroupTypes[] = {4, 1, 3, 2, 6, 9, 11, 8, 10, 12, 14, 15, 20, 16, 17, 18, 19, 21};
    for (int type : kGroupTypes) {
        m_protocolServer->CreateGlobalStatList(&m_statLists, type);
    }
    Trace(kTraceDebug, "CreateGlobalStats complete.\n");
}

void EPort::CreateServerStats()
{
    EmProto_EStatList list(EmProto_EStatId(EmProto_FrameworkNames::kStatGroup, EmProto_FrameworkNames::kPortStatList));
    for (int32_t i = 0; i < EmProto_EStatTables::kPortServerStatCount; ++i) {
        list.UpdateStat(EmProto_EStatTables::kPortServerStats[i]);
    }
    EmProto_EStatList& added = AddStatList(m_statLists, list);
    EmProto_EAutoLock guard(m_serverStatsLock);
    m_serverStats = &added;
    Trace(kTraceDebug, "CreateServerStats complete.\n");
}

bool EPort::SendGlobalStats(const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EAutoLock guard(m_globalStatsLock);
    std::vector<EmProto_EStatList*> lists;
    // A protocol's statistics that count events since the last report: a
    // report goes out while any is non-zero, and they restart from 0 after
    // it.
    std::vector<std::pair<EmProto_EStatList*, const std::vector<int32_t>*>> eventStats;
    for (const EProtocolDescriptor* d : EProtocolRegistry::InOrder(&EProtocolDescriptor::globalStatsOrder)) {
        EmProto_EStatList* list = FindStatList(m_statLists, EmProto_EStatId(EmProto_FrameworkNames::kStatGroup, d->name));
        if (list == nullptr) {
            Trace(kTraceError, "SendGlobalStats: One or more protocol stat groups do not exist");
            return false;
        }
        lists.push_back(list);
        if (!d->globalEventStats.empty()) eventStats.emplace_back(list, &d->globalEventStats);
    }
    if (lists.empty()) {
        Trace(kTraceError, "SendGlobalStats: One or more protocol stat groups do not exist");
        return false;
    }
    EmProto_EStatList combined(*lists.front());
    for (size_t i = 1; i < lists.size(); ++i) {
        combined.MergeStats(*lists[i]);
    }

    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    if (now - m_lastFullStatsSend > kFullReportIntervalMs) {
        m_lastFullStatsSend = now;
    } else if (combined == *m_statsSnapshot && NoEvents(combined, eventStats)) {
        return false;
    }
    *m_statsSnapshot = combined;
    Trace(kTraceDebug, "Sending Global Message\n");

    EmProto_EArchive statsAr;
    statsAr.SetMode(EmProto_EArchive::kModeStoring);
    combined.SerializeOut(statsAr);
    EmProto_EBlob statsBlob;
    statsAr.GetBlob(statsBlob);
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    global.Set(6, statsBlob);
    global.SetObjectType(2);
    EmProto_EArchive globalAr;
    globalAr.SetMode(EmProto_EArchive::kModeStoring);
    global.SerializeOut(globalAr);
    EmProto_EBlob body;
    globalAr.GetBlob(body);
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal, body);
    message.SetClientId(client);
    const bool result = IsCPFMode() ? true : PostEventToHost(message);

    for (const auto& [list, ids] : eventStats) {
        for (int32_t id : *ids) {
            list->ResetStat(id);
        }
    }
    return result;
}

void EPort::SetServerStats(const EmProto_eHal::EmProto_EGlobalMessage& message)
{
    EmProto_EStatList* list = FindStatList(
        m_statLists, EmProto_EStatId(EmProto_FrameworkNames::kStatGroup, EmProto_FrameworkNames::kPortStatList));
    if (list == nullptr) {
        return;
    }
    EmProto_EAutoLock guard(m_serverStatsLock);
    EPortServerStatsSettings settings;
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    settings.SerializeIn(ar);
    for (int i = 0; i < EPortServerStatsSettings::kCounterCount; ++i) {
        list->SetStat(i, static_cast<int32_t>(settings.Get(i)));
    }
}

void EPort::IncrementServerStat(int32_t id, int32_t n)
{
    EmProto_EAutoLock guard(m_serverStatsLock);
    if (m_serverStats != nullptr) {
        m_serverStats->IncrementStat(id, n);
    }
}

bool EPort::CopyServerStats(EmProto_EStatList& list)
{
    EmProto_EStatList* found = FindStatList(
        m_statLists, EmProto_EStatId(EmProto_FrameworkNames::kStatGroup, EmProto_FrameworkNames::kPortStatList));
    if (found == nullptr) {
        return false;
    }
    EmProto_EAutoLock guard(m_serverStatsLock);
    list = *found;
    return true;
}

// --- the reporter -----------------------------------------------------------------------

void EPort::RunReporter(std::shared_ptr<EGlobalStatsReporter> reporter)
{
    std::unique_lock<std::mutex> guard(reporter->lock);
    for (;;) {
        if (reporter->port == nullptr || reporter->periodMs == 0) {
            return;
        }
        const uint32_t now = static_cast<uint32_t>(EGetTickCount());
        if (reporter->enabled && now - reporter->lastSendTick >= static_cast<uint32_t>(reporter->periodMs)) {
            if (reporter->port->SendGlobalStats(EmProto_eHal::EmProto_EClientID())) {
                reporter->lastSendTick = now;
            }
        }
        EmProto_Clock::Current().WaitFor(reporter->wake, guard, static_cast<uint64_t>(reporter->periodMs));
    }
}

void EPort::StartReporter(int32_t periodMs, bool enabled)
{
    auto reporter = std::make_shared<EGlobalStatsReporter>();
    reporter->port = this;
    reporter->periodMs = periodMs;
    reporter->enabled = enabled;
    std::lock_guard<std::mutex> guard(m_reporterLock);
    m_statsReporter = reporter;
    m_reporterThread = std::thread(&EPort::RunReporter, reporter);
}

void EPort::StopReporter()
{
    std::shared_ptr<EGlobalStatsReporter> reporter;
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(m_reporterLock);
        reporter.swap(m_statsReporter);
        thread.swap(m_reporterThread);
    }
    if (reporter) {
        std::lock_guard<std::mutex> guard(reporter->lock);
        reporter->port = nullptr;
        reporter->periodMs = 0;
        reporter->wake.notify_all();
    }
    if (thread.joinable()) {
        // A host callback on the reporter's own thread may end the reporter.
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

bool EPort::HasStatsReporter()
{
    std::lock_guard<std::mutex> guard(m_reporterLock);
    return m_statsReporter != nullptr;
}

void EPort::EnableStatsReporter(bool enabled)
{
    std::shared_ptr<EGlobalStatsReporter> reporter;
    {
        std::lock_guard<std::mutex> guard(m_reporterLock);
        reporter = m_statsReporter;
    }
    if (reporter) {
        std::lock_guard<std::mutex> guard(reporter->lock);
        reporter->enabled = enabled;
    }
}

void EPort::SetStatsReportPeriod(int32_t periodMs)
{
    if (periodMs == 0) {
        StopReporter();
        return;
    }
    std::shared_ptr<EGlobalStatsReporter> reporter;
    {
        std::lock_guard<std::mutex> guard(m_reporterLock);
        reporter = m_statsReporter;
    }
    if (!reporter) {
        StartReporter(periodMs, true);
        return;
    }
    std::lock_guard<std::mutex> guard(reporter->lock);
    reporter->periodMs = periodMs;
    reporter->wake.notify_all();
}

bool EPort::IsStatsReporterEnabled()
{
    std::lock_guard<std::mutex> guard(m_reporterLock);
    if (!m_statsReporter) {
        return false;
    }
    std::lock_guard<std::mutex> reporterGuard(m_statsReporter->lock);
    return m_statsReporter->enabled;
}

int32_t EPort::GetStatsReportPeriod()
{
    std::lock_guard<std::mutex> guard(m_reporterLock);
    if (!m_statsReporter) {
        return 0;
    }
    std::lock_guard<std::mutex> reporterGuard(m_statsReporter->lock);
    return m_statsReporter->periodMs;
}

// --- rate limiters -------------------------------------------------------------------------

ERateLimiter* EPort::Limiter(int index)
{
    return index >= 1 && index < kRateLimiterCount ? &m_rateLimiters[index] : nullptr;
}

bool EPort::RateLimitArm(int index, uint32_t windowMs, uint32_t maxEvents)
{
    ERateLimiter* limiter = Limiter(index);
    return limiter != nullptr && limiter->Arm(windowMs, maxEvents);
}

int EPort::RateLimitConfigure(int index, uint32_t windowMs, uint32_t maxEvents)
{
    if (ERateLimiter* limiter = Limiter(index)) {
        limiter->Configure(windowMs, maxEvents);
    }
    return 1;
}

bool EPort::RateLimitDisarm(int index)
{
    ERateLimiter* limiter = Limiter(index);
    if (limiter == nullptr) {
        return false;
    }
    limiter->Disarm();
    return true;
}

bool EPort::RateLimitCheck(int index, uint32_t& waitMs)
{
    ERateLimiter* limiter = Limiter(index);
    return limiter == nullptr || limiter->Check(waitMs);
}

bool EPort::RateLimitIsArmed(int index)
{
    ERateLimiter* limiter = Limiter(index);
    return limiter != nullptr && limiter->IsArmed();
}
