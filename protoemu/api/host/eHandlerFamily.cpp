// The chassis-side handler family: per protocol one common handler (moves
// the protocol's configuration between host, port and owner) and one
// chassis handler (applies the host's edits, stops the protocol, names its
// packet filters), registered under the protocol's name. The interface
// table has a chassis handler only, kept outside the registry.
#include <mutex>
#include <numeric>

#include "eConfigPort.h"
#include "eFilterManager.h"
#include "eHostInterface.h"
#include "eInterfaceRequirementCollectors.h"
#include "ePHCommon.h"

namespace HostBoundary {

namespace {

using Collector = ProtocolHandler::PHOwnerCommonHandler::RequirementCollector;

// One filter request of a protocol: a list of UDP or TCP ports, IP protocol
// numbers or EtherTypes, or one of the two switches.
struct FilterStep {
    enum Kind : uint8_t { kUdp, kTcp, kIp, kMac, kIsisSwitch, kStpSwitch };
    Kind kind;
    std::vector<uint16_t> values;
};

// What a member departs from the frame in.
enum Trait : unsigned {
    kNoTrait = 0,
    kNoRunningState = 1u << 0,     // running state always 0
    kNoRequirementRecord = 1u << 1,  // no requirement record at all
    kNoPortValue = 1u << 2,        // the host's statistics switch changes nothing
    kNoTableLink = 1u << 3,        // the root gets no interface table link
};

struct Member {
    const char* name;
    int32_t firstStat;
    int32_t statCount;
    Collector collector;
    std::vector<FilterStep> filters;
    unsigned traits = kNoTrait;
    // The protocol whose started flag keeps a shared filter in place.
    const char* sharesFilterWith = nullptr;
};

std::vector<int32_t> StatIds(const Member& m)
{
    std::vector<int32_t> ids(static_cast<size_t>(m.statCount));
    std::iota(ids.begin(), ids.end(), m.firstStat);
    return ids;
}

constexpr uint16_t kIpProtocolIgmp = 2;
constexpr uint16_t kIpProtocolRsvp = 46;
constexpr uint16_t kIpProtocolIcmpv6 = 58;  // MLD messages are ICMPv6 (RFC 2710)
constexpr uint16_t kIpProtocolEigrp = 88;
constexpr uint16_t kIpProtocolOspf = 89;    // OSPFv2 and OSPFv3 alike
constexpr uint16_t kEtherTypeIsis = 0x8870;
constexpr uint16_t kTcpBgp = 179;
constexpr uint16_t kPortLdp = 646;
constexpr uint16_t kUdpRip = 520;
constexpr uint16_t kUdpRipng = 521;
constexpr uint16_t kUdpBfdControl = 3784;   // RFC 5881
constexpr uint16_t kUdpBfdEcho = 3785;      // RFC 5881
constexpr uint16_t kUdpBfdMultihop = 4784;  // RFC 5883
constexpr uint16_t kUdpLspPing = 3503;      // RFC 8029
constexpr uint16_t kUdpLispControl = 4342;  // RFC 6830

// Table order; statistics as (first id, count).
const std::vector<Member>& Members()
{
    using F = FilterStep;
    static const std::vector<Member> members = {
        {"BFD", 53, 7, nullptr, {{F::kUdp, {kUdpBfdControl, kUdpBfdEcho, kUdpBfdMultihop}}}},
        {"BGP", 18, 3,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectBgpInterfaceRequirements(c.GetBGPRoot(), l); },
         {{F::kTcp, {kTcpBgp}}}},
        {"CFM", 60, 10, nullptr, {}},
        {"EIGRP", 49, 4, nullptr, {{F::kIp, {kIpProtocolEigrp}}}},
        {"ELMI", 96, 18, nullptr, {}},
        {"IGMP", 42, 2,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectIgmpInterfaceRequirements(c.GetIGMPRoot(), l); },
         {{F::kIp, {kIpProtocolIgmp}}}},
        // The switch first, on start and on stop alike.
        {"ISIS", 0, 18,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectIsisInterfaceRequirements(c.GetISISRoot(), l); },
         {{F::kIsisSwitch, {}}, {F::kMac, {kEtherTypeIsis}}}},
        {"LACP", 70, 8, nullptr, {}, kNoRequirementRecord | kNoTableLink},
        // Discovery over UDP, sessions over TCP (RFC 5036).
        {"LDP", 31, 4,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectLdpInterfaceRequirements(c.GetLDPRoot(), l); },
         {{F::kUdp, {kPortLdp}}, {F::kTcp, {kPortLdp}}}},
        {"LISP", 0, 0, nullptr, {{F::kUdp, {kUdpLispControl}}}},
        {"MLD", 44, 2, nullptr, {{F::kIp, {kIpProtocolIcmpv6}}}, kNoRequirementRecord},
        {"LSPOAM", 0, 0, nullptr, {{F::kUdp, {kUdpBfdControl, kUdpBfdMultihop, kUdpLspPing}}}},
        {"OAM", 78, 15, nullptr, {}},
        {"OpenFlow", 0, 0, nullptr, {}},
        {"MPLS-TP", 93, 3, nullptr, {}},
        {"OSPF", 21, 3,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectOspfInterfaceRequirements(c.GetOSPFRoot(), l); },
         {{F::kIp, {kIpProtocolOspf}}}, kNoTrait, "OSPF3"},
        {"OSPF3", 39, 3, nullptr, {{F::kIp, {kIpProtocolOspf}}}, kNoRequirementRecord, "OSPF"},
        {"PIMSM", 35, 4, nullptr, {}, kNoRequirementRecord | kNoPortValue},
        {"RIP", 0, 0,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectRipInterfaceRequirements(c.GetRIPRoot(), l); },
         {{F::kUdp, {kUdpRip}}}, kNoRunningState},
        {"RIPNG", 0, 0,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectRipngInterfaceRequirements(c.GetRIPngRoot(), l); },
         {{F::kUdp, {kUdpRipng}}}, kNoRunningState},
        {"RSVP", 24, 7,
         [](ProtocolConfig::PortCommon& c, CInterfaceRequirementsList& l) { CollectRsvpInterfaceRequirements(c.GetRSVPRoot(), l); },
         {{F::kIp, {kIpProtocolRsvp}}}},
        // The static root has no statistics-enable flag.
        {"Static", 0, 0, nullptr, {}, kNoRunningState | kNoPortValue},
        {"STP", 46, 3, nullptr, {{F::kStpSwitch, {}}}},
    };
    return members;
}

void RequestFilters(EFilterManagerBase& filters, const std::vector<FilterStep>& steps, bool start)
{
    for (const FilterStep& step : steps) {
        const int count = static_cast<int>(step.values.size());
        const uint16_t* wide = step.values.data();
        std::vector<uint8_t> narrow(step.values.begin(), step.values.end());
        switch (step.kind) {
        case FilterStep::kUdp: start ? filters.AddUDPPorts(count, wide) : filters.RemoveUDPPorts(count, wide); break;
        case FilterStep::kTcp: start ? filters.AddTCPPorts(count, wide) : filters.RemoveTCPPorts(count, wide); break;
        case FilterStep::kMac: start ? filters.AddMACTypes(count, wide) : filters.RemoveMACTypes(count, wide); break;
        case FilterStep::kIp:
            start ? filters.AddIPProtocols(count, narrow.data()) : filters.RemoveIPProtocols(count, narrow.data());
            break;
        case FilterStep::kIsisSwitch: filters.EnableISIS(start); break;
        case FilterStep::kStpSwitch: filters.EnableSTP(start); break;
        }
    }
}

class MemberChassisHandler final : public ProtocolHandler::PHChassisBase {
public:
    explicit MemberChassisHandler(const Member& member) : PHChassisBase(member.name), m_member(member) {}

    void SetPortValue(EConfigPort& port, int value) override
    {
        if ((m_member.traits & kNoPortValue) != 0) return;
        if (ProtocolConfig::Owner* owner = GetOwner(port)) owner->SetStatsEnabled(value != 0);
    }
    void SetFiltersStart(EConfigPort& port, EFilterManagerBase& filters) override
    {
        if (!SharedFilterHeld(port)) RequestFilters(filters, m_member.filters, true);
    }
    void SetFiltersStop(EConfigPort& port, EFilterManagerBase& filters) override
    {
        if (!SharedFilterHeld(port)) RequestFilters(filters, m_member.filters, false);
    }

private:
    // OSPFv2 and OSPFv3 share the filter for IP protocol 89: it stays while
    // either version runs.
    bool SharedFilterHeld(EConfigPort& port) const
    {
        if (m_member.sharesFilterWith == nullptr) return false;
        const ProtocolConfig::Owner* other = port.FindOwner(m_member.sharesFilterWith);
        return other != nullptr && other->started != 0;
    }

    const Member& m_member;
};

// The interface table is always enabled and never started: its edits never
// stop anything, and it has no filters.
class InterfaceTableChassisHandler final : public ProtocolHandler::PHChassisBase {
public:
    InterfaceTableChassisHandler() : PHChassisBase("INTERFACEMANAGER") {}
    void StopProtocol(EConfigPort&) override {}
};

}  // namespace

const std::vector<std::string>& HandlerFamilyNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Member& m : Members()) out.emplace_back(m.name);
        return out;
    }();
    return names;
}

void RegisterHandlerFamily()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
        // The handlers live as long as the library: the registry holds
        // plain pointers to them.
        static std::vector<std::unique_ptr<ProtocolHandler::PHOwnerCommonHandler>> commons;
        static std::vector<std::unique_ptr<ProtocolHandler::PHChassisBase>> chassis;
        for (const Member& m : Members()) {
            auto common = std::make_unique<ProtocolHandler::PHOwnerCommonHandler>(
                m.name, m.statCount > 0, StatIds(m), (m.traits & kNoRunningState) == 0, m.collector);
            common->SetSendsRequirements((m.traits & kNoRequirementRecord) == 0);
            common->SetLinksInterfaceTable((m.traits & kNoTableLink) == 0);
            commons.push_back(std::move(common));
            chassis.push_back(std::make_unique<MemberChassisHandler>(m));
            api.RegisterChassisHandler(m.name, chassis.back().get());
            api.SetHandlerContext(m.name, commons.back().get());
        }
        static InterfaceTableChassisHandler interfaceTable;
        api.SetInterfaceTableChassisHandler(&interfaceTable);
    });
}

}  // namespace HostBoundary
