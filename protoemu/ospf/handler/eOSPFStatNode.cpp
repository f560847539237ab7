#include "eOSPFStatNode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "eStatRegistration.h"

// The host's statistics engine, resolved from the loading program.
extern "C" int StatApi_CreateNode(void* record, void* table) __attribute__((weak));
extern "C" void StatApi_BusySpin(void* values) __attribute__((weak));
extern "C" void StatApi_BusyClear(void* values) __attribute__((weak));

namespace {

const char* const kSessionNames[EOSPFStatNode::kSessionStatCount] = {
    "OSPF Hellos Tx",
    "OSPF LinkState Update Tx",
    "OSPF LinkState Ack Tx",
    "OSPF LinkState Advertisement Tx",
    "OSPF LSAs Acknowledged",
    "OSPF RouterLSA Tx",
    "OSPF NetworkLSA Tx",
    "OSPF SummaryIPLSA Tx",
    "OSPF SummaryASLSA Tx",
    "OSPF ExternalLSA Tx",
    "OSPF NSSALSA Tx",
    "OSPF OpaqueLocalLSA Tx",
    "OSPF OpaqueAreaLSA Tx",
    "OSPF OpaqueDomainLSA Tx",
    "OSPF Neighbors Down Count",
    "OSPF Neighbors Attempt Count",
    "OSPF Neighbors Init Count",
    "OSPF Neighbors 2Way Count",
    "OSPF Neighbors ExStart Count",
    "OSPF Neighbors Exchange Count",
    "OSPF Neighbors Loading Count",
    "OSPF Neighbors Full Count",
    "OSPF Hellos Rx",
    "OSPF LinkState Update Rx",
    "OSPF Database Description Tx",
    "OSPF Database Description Rx",
    "OSPF LinkState Request Tx",
    "OSPF LinkState Request Rx",
    "OSPF LinkState Ack Rx",
    "OSPF LinkState Advertisement Rx",
    "OSPF LSA Acknowledges Rx",
    "OSPF RouterLSA Rx",
    "OSPF NetworkLSA Rx",
    "OSPF SummaryIPLSA Rx",
    "OSPF SummaryASLSA Rx",
    "OSPF ExternalLSA Rx",
    "OSPF NSSALSA Rx",
    "OSPF OpaqueLocalLSA Rx",
    "OSPF OpaqueAreaLSA Rx",
    "OSPF OpaqueDomainLSA Rx",
    "OSPF GraceLSA Rx",
    "OSPF HelperMode Attempted",
    "OSPF HelperMode Failed",
};

const char* const kPortNames[EOSPFStatNode::kFirstAggregate] = {
    "OSPF Number Of Session Configured",
    "OSPF Number Of Full Neighbors",
    "OSPF Session Flap Count",
    "OSPF Rate Control Blocked Flood LSUpdate",
};

const char* const kNeighborStateName = "OSPF Neighbor State";

EOSPFStatNode::Descriptor Counter(const std::string& name)
{
    EOSPFStatNode::Descriptor d{};
    d.type = EOSPFStatNode::kTypeCounter64;
    d.counter = 1;
    std::strncpy(d.name, name.c_str(), sizeof d.name - 1);
    return d;
}

struct Tables {
    EOSPFStatNode::Descriptor port[EOSPFStatNode::kPortStatCount];
    EOSPFStatNode::Descriptor router[EOSPFStatNode::kRouterStatCount];
    EOSPFStatNode::Descriptor neighbor[EOSPFStatNode::kNeighborStatCount];

    Tables()
    {
        for (int i = 0; i < EOSPFStatNode::kFirstAggregate; ++i) port[i] = Counter(kPortNames[i]);
        // "OSPF Aggregated " and the session name without its "OSPF ".
        for (int i = 0; i < EOSPFStatNode::kSessionStatCount; ++i) {
            port[EOSPFStatNode::kFirstAggregate + i] = Counter(std::string("OSPF Aggregated ") + (kSessionNames[i] + 5));
        }
        for (int i = 0; i < EOSPFStatNode::kRouterStatCount; ++i) router[i] = Counter(kSessionNames[i]);
        neighbor[0] = EOSPFStatNode::Descriptor{};
        neighbor[0].type = EOSPFStatNode::kTypeText;
        std::strncpy(neighbor[0].name, kNeighborStateName, sizeof neighbor[0].name - 1);
        neighbor[0].maxTextLength = EOSPFStatNode::kTextSize;
        for (int i = 1; i < EOSPFStatNode::kNeighborStatCount; ++i) {
            neighbor[i] = Counter(kSessionNames[EOSPFStatNode::kFirstNeighborSession + i - 1]);
        }
    }
};

const Tables& TheTables()
{
    static const Tables tables;
    return tables;
}

// The host's statistics registration asks for OSPF statistics by name.
struct LoadTimeRegistration {
    LoadTimeRegistration() { SetStatIndexFinder(kStatGroupOSPF, &EOSPFStatNode::FindSessionStatIndex); }
} g_loadTimeRegistration;

class Busy {
public:
    explicit Busy(unsigned char* values) : m_values(values)
    {
        if (StatApi_BusySpin != nullptr) StatApi_BusySpin(m_values);
    }
    ~Busy()
    {
        if (StatApi_BusyClear != nullptr) StatApi_BusyClear(m_values);
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    unsigned char* m_values;
};

}  // namespace

const EOSPFStatNode::Descriptor* EOSPFStatNode::GetTable(Kind kind, int& count)
{
    const Tables& t = TheTables();
    switch (kind) {
    case kRouterNode:
        count = kRouterStatCount;
        return t.router;
    case kNeighborNode:
        count = kNeighborStatCount;
        return t.neighbor;
    case kPortNode:
    default:
        count = kPortStatCount;
        return t.port;
    }
}

const char* EOSPFStatNode::GetSessionStatName(int index)
{
    return index >= 0 && index < kSessionStatCount ? kSessionNames[index] : nullptr;
}

int EOSPFStatNode::FindSessionStatIndex(const std::string& name)
{
    for (int i = 0; i < kSessionStatCount; ++i) {
        if (name == kSessionNames[i]) return i;
    }
    return -1;
}

std::string EOSPFStatNode::NodePath(uint32_t port, const std::string& suffix)
{
    char base[64];
    if (port != 0) {
        std::snprintf(base, sizeof base, "OvRouter/Port%u/OSPF", port);
    } else {
        std::snprintf(base, sizeof base, "OvRouter/OSPF");
    }
    return std::string(base) + "/" + suffix;
}

EOSPFStatNode& EOSPFStatNode::ForPort(uint32_t port)
{
    static std::mutex lock;
    // Nodes are never deleted, so neither are the port objects that hold them.
    static auto* nodes = new std::map<uint32_t, std::unique_ptr<EOSPFStatNode>>();
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<EOSPFStatNode>& node = (*nodes)[port];
    if (!node) node = std::make_unique<EOSPFStatNode>();
    return *node;
}

int EOSPFStatNode::Create(Kind kind, uint32_t port, const std::string& suffix)
{
    if (!m_enabled) return -1;
    int count = 0;
    const Descriptor* table = GetTable(kind, count);
    auto* record = static_cast<NodeRecord*>(std::calloc(1, sizeof(NodeRecord)));
    if (record == nullptr) return -1;
    record->magic = kRecordMagic;
    record->statCount = static_cast<uint32_t>(count);
    record->kind = kRecordKind;
    record->minusOne = -1;
    std::snprintf(record->path, sizeof record->path, "%s", NodePath(port, suffix).c_str());
    if (StatApi_CreateNode == nullptr ||
        StatApi_CreateNode(record, const_cast<Descriptor*>(table)) != 0 || record->values == nullptr) {
        std::free(record);
        return -1;
    }
    // A node created again (a router that restarts) keeps its earlier
    // record with the host; the object moves to the new one.
    m_record = record;
    m_values = static_cast<unsigned char*>(record->values);
    m_kind = kind;
    return 0;
}

int EOSPFStatNode::CreatePortNode(uint32_t port)
{
    return Create(kPortNode, port, std::string());
}

int EOSPFStatNode::CreateRouterNode(uint32_t port, const std::string& routerId)
{
    return Create(kRouterNode, port, "RouterID-" + routerId + "/");
}

int EOSPFStatNode::CreateNeighborNode(uint32_t port, const std::string& routerId, const std::string& neighborId)
{
    if (Create(kNeighborNode, port, "RouterID-" + routerId + "/NeighborID-" + neighborId + "/") != 0) return -1;
    // The neighbour exists because its first Hello arrived.
    SetText("Init");
    SetCounter(1, 1);
    return 0;
}

int EOSPFStatNode::Count() const
{
    switch (m_kind) {
    case kRouterNode: return kRouterStatCount;
    case kNeighborNode: return kNeighborStatCount;
    case kPortNode:
    default: return kPortStatCount;
    }
}

unsigned EOSPFStatNode::Offset(int index) const
{
    // The neighbour's text slot comes first and is wider than a counter.
    if (m_kind == kNeighborNode) {
        return kValuesOffset + kTextSlotSize + static_cast<unsigned>(index - 1) * kCounterSize;
    }
    return kValuesOffset + static_cast<unsigned>(index) * kCounterSize;
}

void EOSPFStatNode::AddToCounter(int index, int64_t n)
{
    if (!m_enabled || m_values == nullptr || index < 0 || index >= Count()) return;
    if (m_kind == kNeighborNode && index == 0) return;
    Busy busy(m_values);
    int64_t value;
    std::memcpy(&value, m_values + Offset(index), sizeof value);
    value += n;
    std::memcpy(m_values + Offset(index), &value, sizeof value);
}

void EOSPFStatNode::SetCounter(int index, int64_t value)
{
    if (!m_enabled || m_values == nullptr || index < 0 || index >= Count()) return;
    if (m_kind == kNeighborNode && index == 0) return;
    Busy busy(m_values);
    std::memcpy(m_values + Offset(index), &value, sizeof value);
}

void EOSPFStatNode::SetText(const std::string& text)
{
    if (!m_enabled || m_values == nullptr || m_kind != kNeighborNode) return;
    Busy busy(m_values);
    unsigned char* slot = m_values + kValuesOffset;
    const uint32_t size = kTextSize;
    std::memcpy(slot, &size, sizeof size);
    char field[kTextSize] = {};
    std::strncpy(field, text.c_str(), kTextSize - 1);
    std::memcpy(slot + sizeof size, field, kTextSize);
}

int64_t EOSPFStatNode::GetCounter(int index) const
{
    if (m_values == nullptr || index < 0 || index >= Count() || (m_kind == kNeighborNode && index == 0)) return 0;
    int64_t value;
    std::memcpy(&value, m_values + Offset(index), sizeof value);
    return value;
}

std::string EOSPFStatNode::GetText() const
{
    if (m_values == nullptr || m_kind != kNeighborNode) return std::string();
    const char* text = reinterpret_cast<const char*>(m_values + kValuesOffset + 4);
    return std::string(text, strnlen(text, kTextSize));
}

int EOSPFStatNode::ResetPortCounters()
{
    for (int i = 0; i < kPortStatCount && m_enabled && m_values != nullptr && m_kind == kPortNode; ++i) {
        SetCounter(i, 0);
    }
    return 0;
}

int EOSPFStatNode::ResetRouterCounters()
{
    for (int i = 0; i < kRouterStatCount && m_enabled && m_values != nullptr && m_kind == kRouterNode; ++i) {
        SetCounter(i, 0);
    }
    return 0;
}

int EOSPFStatNode::ResetNeighborNode()
{
    if (!m_enabled || m_values == nullptr || m_kind != kNeighborNode) return 0;
    SetText("Down");
    for (int i = 1; i < kNeighborStatCount; ++i) SetCounter(i, 0);
    return 0;
}
