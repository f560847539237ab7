// The chassis-side handler family: per protocol one common handler (moves
// the protocol's configuration between host, port and owner) and one
// chassis handler (applies the host's edits, stops the protocol, names its
// packet filters), registered under the protocol's name. Each member is
// made from its protocol's descriptor (the family row of its host facts),
// for the protocols registered now and for those registered later. The
// interface table has a chassis handler only, kept outside the registry.
#include <algorithm>
#include <memory>
#include <mutex>
#include <numeric>

#include "eConfigPort.h"
#include "eFilterManager.h"
#include "eHostInterface.h"
#include "ePHCommon.h"
#include "eProtocolDescriptor.h"
#include "eProtocols.h"

namespace HostBoundary {

namespace {

using Facts = EHostProtocolFacts;

std::vector<int32_t> StatIds(const Facts& f)
{
    std::vector<int32_t> ids(static_cast<size_t>(f.statCount));
    std::iota(ids.begin(), ids.end(), f.firstStat);
    return ids;
}

void RequestFilters(EFilterManagerBase& filters, const std::vector<EHostFilterStep>& steps, bool start)
{
    for (const EHostFilterStep& step : steps) {
        const int count = static_cast<int>(step.values.size());
        const uint16_t* wide = step.values.data();
        std::vector<uint8_t> narrow(step.values.begin(), step.values.end());
        switch (step.kind) {
        case EHostFilterStep::kUdp: start ? filters.AddUDPPorts(count, wide) : filters.RemoveUDPPorts(count, wide); break;
        case EHostFilterStep::kTcp: start ? filters.AddTCPPorts(count, wide) : filters.RemoveTCPPorts(count, wide); break;
        case EHostFilterStep::kMac: start ? filters.AddMACTypes(count, wide) : filters.RemoveMACTypes(count, wide); break;
        case EHostFilterStep::kIp:
            start ? filters.AddIPProtocols(count, narrow.data()) : filters.RemoveIPProtocols(count, narrow.data());
            break;
        case EHostFilterStep::kIsisSwitch: filters.EnableISIS(start); break;
        case EHostFilterStep::kStpSwitch: filters.EnableSTP(start); break;
        }
    }
}

class MemberChassisHandler final : public ProtocolHandler::PHChassisBase {
public:
    // The descriptor stays where the registry filed it (a replacement is
    // filed in its place).
    explicit MemberChassisHandler(const EProtocolDescriptor& member) : PHChassisBase(member.name), m_member(member) {}

    void SetPortValue(EConfigPort& port, int value) override
    {
        if ((m_member.host.traits & Facts::kNoPortValue) != 0) return;
        if (ProtocolConfig::Owner* owner = GetOwner(port)) owner->SetStatsEnabled(value != 0);
    }
    void SetFiltersStart(EConfigPort& port, EFilterManagerBase& filters) override
    {
        if (!SharedFilterHeld(port)) RequestFilters(filters, m_member.host.filters, true);
    }
    void SetFiltersStop(EConfigPort& port, EFilterManagerBase& filters) override
    {
        if (!SharedFilterHeld(port)) RequestFilters(filters, m_member.host.filters, false);
    }

private:
    // A filter two protocols share (IP protocol 89 of OSPFv2 and OSPFv3)
    // stays while either of them runs.
    bool SharedFilterHeld(EConfigPort& port) const
    {
        if (m_member.host.sharesFilterWith.empty()) return false;
        const ProtocolConfig::Owner* other = port.FindOwner(m_member.host.sharesFilterWith);
        return other != nullptr && other->started != 0;
    }

    const EProtocolDescriptor& m_member;
};

// The interface table is always enabled and never started: its edits never
// stop anything, and it has no filters.
class InterfaceTableChassisHandler final : public ProtocolHandler::PHChassisBase {
public:
    InterfaceTableChassisHandler() : PHChassisBase("INTERFACEMANAGER") {}
    void StopProtocol(EConfigPort&) override {}
};

// The members made so far. They live as long as the library: the handler
// registry holds plain pointers to them, and a replaced member's handlers
// stay for a caller that still holds them.
struct Members {
    std::mutex lock;  // guards all below
    std::vector<std::unique_ptr<ProtocolHandler::PHOwnerCommonHandler>> commons;
    std::vector<std::unique_ptr<ProtocolHandler::PHChassisBase>> chassis;
    std::vector<std::string> names;  // in ascending order, as the registry walks them
};

Members& TheMembers()
{
    static Members* members = new Members;  // never freed, as the handler registry's pointers
    return *members;
}

void AddMember(const EProtocolDescriptor& d)
{
    if (!d.host.family) return;
    const Facts& f = d.host;
    ProtocolHandler::PHOwnerCommonHandler::RequirementCollector collector;
    if (f.collector) {
        collector = [&d](ProtocolConfig::PortCommon& common, CInterfaceRequirementsList& list) {
            if (ProtocolConfig::Owner* owner = common.GetPort().FindOwner(d.name)) d.host.collector(*owner, list);
        };
    }
    auto common = std::make_unique<ProtocolHandler::PHOwnerCommonHandler>(
        d.name, f.statCount > 0, StatIds(f), (f.traits & Facts::kNoRunningState) == 0, std::move(collector));
    common->SetSendsRequirements((f.traits & Facts::kNoRequirementRecord) == 0);
    common->SetLinksInterfaceTable((f.traits & Facts::kNoTableLink) == 0);
    if (f.chunkScope) common->SetChunkScope(f.chunkScope);
    auto chassis = std::make_unique<MemberChassisHandler>(d);
    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    api.RegisterChassisHandler(d.name, chassis.get());
    api.SetHandlerContext(d.name, common.get());
    Members& members = TheMembers();
    std::lock_guard<std::mutex> guard(members.lock);
    members.commons.push_back(std::move(common));
    members.chassis.push_back(std::move(chassis));
    const auto at = std::lower_bound(members.names.begin(), members.names.end(), d.name);
    if (at == members.names.end() || *at != d.name) members.names.insert(at, d.name);
}

}  // namespace

const std::vector<std::string>& HandlerFamilyNames()
{
    RegisterHandlerFamily();
    return TheMembers().names;
}

void RegisterHandlerFamily()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EmProto_RegisterProtocols();
        EProtocolRegistry::AddListener(&AddMember);
        static InterfaceTableChassisHandler interfaceTable;
        DllApi::ChassisApi::Instance().SetInterfaceTableChassisHandler(&interfaceTable);
    });
}

}  // namespace HostBoundary
