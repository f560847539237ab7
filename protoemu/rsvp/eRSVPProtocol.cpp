// The RSVP-TE descriptor: the configuration root under the name "RSVP",
// which takes each command of a table message with an event of its own,
// delivered to the running handler when the command applied. The protocol
// has no handler of the library yet: a start that passes the enabled and
// statistics checks finds no handler to make.
#include "eRSVPProtocol.h"

#include <algorithm>
#include <utility>

#include "eConfigEvent.h"
#include "eEngineDescriptor.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolTableApply.h"
#include "eRSVPConfigRanges.h"
#include "eStatRegistration.h"

namespace {

constexpr const char* kName = "RSVP";
constexpr int kProtocolType = ERSVPServer::kProtocolType;
constexpr int kStatGroupType = 2;

// Field ids of the interface references of the bound objects.
constexpr uint32_t kFieldNeighborPairInterface = 13;
constexpr uint32_t kFieldTailRangeInterfaces = 31;
constexpr uint32_t kFieldHeadRangeInterfaces = 37;

// A neighbour pair takes the interface's handle.
void BindNeighborPair(ERSVPServer* root, int type, const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log)
{
    if (root == nullptr || root->GetNeighborPair(link.ids) == nullptr) return;
    EmProto_LogAndApply(root, type,
                        MakeFieldCommand(link.ids, {kFieldNeighborPairInterface}, static_cast<uint32_t>(link.interfaceId)),
                        log);
}

// The tail and head ranges keep the interfaces they need as a list: the
// command sets the range's list with the named interface added.
void BindRange(ERSVPServer* root, int type, const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log,
               bool headRange)
{
    if (root == nullptr) return;
    const ERSVPConfigDestinationRange* tail = headRange ? nullptr : root->GetTailRange(link.ids);
    const ERSVPConfigSenderRange* head = headRange ? root->GetHeadRange(link.ids) : nullptr;
    if (tail == nullptr && head == nullptr) return;
    std::vector<uint32_t> ids = tail != nullptr ? tail->GetInterfaceIds() : head->GetInterfaceIds();
    const auto interfaceId = static_cast<uint32_t>(link.interfaceId);
    if (std::find(ids.begin(), ids.end(), interfaceId) == ids.end()) ids.push_back(interfaceId);
    EmProto_LogAndApply(
        root, type,
        MakeFieldListCommand(link.ids, {headRange ? kFieldHeadRangeInterfaces : kFieldTailRangeInterfaces}, ids), log);
}

// The host-configuration side of RSVP-TE: the port holder's owner, the
// handler family's row, the requirement collector and the link binders.
void DescribeHostSide(EHostProtocolFacts& host)
{
    using F = EHostFilterStep;
    using L = CInterfaceRequirementsLink;
    EmProto_OwnerAndFamily<ERSVPServer>(host, 4, 24, 7, {{F::kIp, {ERSVPServer::kIpProtocolRsvp}}});
    host.collector = EmProto_Collector<ERSVPServer>(&CollectRsvpInterfaceRequirements);
    host.reportOrder = 2;
    host.binders = {
        {L::kRsvpNeighborPair, EmProto_Binder<ERSVPServer>(&BindNeighborPair)},
        {L::kRsvpDestinationRange,
         EmProto_Binder<ERSVPServer>([](ERSVPServer* root, int type, const L& link, EmProto_ECommandLog& log) {
             BindRange(root, type, link, log, false);
         })},
        {L::kRsvpSenderRange,
         EmProto_Binder<ERSVPServer>([](ERSVPServer* root, int type, const L& link, EmProto_ECommandLog& log) {
             BindRange(root, type, link, log, true);
         })},
    };
}

}  // namespace

EProtocolDescriptor ERSVPProtocolDescriptor()
{
    using Event = EmProto_eHal::ConfigEventRSVP;
    EProtocolStartRule start;
    // A replace of the whole root: the handler takes the whole configuration.
    start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event, ERSVPServer>(EmProto_RootOf<ERSVPServer>(&root));
    };
    return EmProto_EngineKit::Describe<ERSVPServer>({
        .name = kName,
        .statGroupType = kStatGroupType,
        .start = std::move(start),
        .applyTable = [](EProtocolServer& server, EProtocolRoot& root,
                         const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch, const EmProto_EESData&) {
            ERSVPServer* rsvp = EmProto_RootOf<ERSVPServer>(&root);
            const EmProto_ECommandLog log = EmProto_TableApply::ReadCommands(kProtocolType, message);
            for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
                Event event;
                if (rsvp->ApplyCommand(*it, event, nullptr) && dispatch) server.DispatchConfigEvent(kName, event);
            }
            return 0;
        },
        .engineStatNode = 3,
        .globalStatsOrder = 4,
        .cpfEventLog = true,
        .statPathGroup = {kStatGroupRSVP, 49, 3},
        .describeHost = &DescribeHostSide,
    });
}

void CollectRsvpInterfaceRequirements(const ERSVPServer* root, CInterfaceRequirementsList& list)
{
    if (root == nullptr) return;
    // Depth first: a pair, then each of its tail ranges followed by that
    // range's head ranges.
    const ERSVPServer::PairList& pairs = root->GetNeighborPairs();
    for (auto p = pairs.Begin(); p != pairs.End(); ++p) {
        const ERSVPConfigNeighborPair* pair = pairs.GetItem(p);
        if (pair == nullptr) continue;
        if (pair->IsEnabled()) {
            // The adjacency's own address, on a subnet shared with the
            // device under test (RFC 3209 hellos go to the neighbour).
            EmProto_EIPAddress address;
            pair->GetOurAddress(address);
            EmProto_EComponentId path;
            pair->GetComponentId(path);
            CInterfaceRequirements requirement;
            requirement.SetIPAddress(address);
            requirement.SetConnected(true);
            requirement.AddRsvpNPLink(path);
            AddInterfaceRequirement(list, requirement);
        }
        const ERSVPConfigNeighborPair::TailRangeList& tails = pair->GetTailRanges();
        for (auto t = tails.Begin(); t != tails.End(); ++t) {
            const ERSVPConfigDestinationRange* tail = tails.GetItem(t);
            if (tail == nullptr) continue;
            if (tail->IsEnabled() && tail->GetRole() == ERSVPConfigDestinationRange::kRoleEgress) {
                EmProto_EComponentId path;
                tail->GetComponentId(path);
                // An egress range has one LSP per tail address: the sessions
                // it terminates are addressed to them.
                const int32_t count = tail->GetLSPCount();
                for (int32_t index = 0; index < count; ++index) {
                    EmProto_EIPAddress address;
                    if (!tail->GetDestinationAddress(index, address)) break;
                    CInterfaceRequirements requirement;
                    requirement.SetIPAddress(address);
                    requirement.AddRsvpDRLink(path, static_cast<uint32_t>(index));
                    AddInterfaceRequirement(list, requirement);
                }
            }
            // The head ranges need their tunnel sources whatever their tail
            // range's own role or state.
            const ERSVPConfigDestinationRange::SenderRangeList& heads = tail->GetSenderRanges();
            for (auto h = heads.Begin(); h != heads.End(); ++h) {
                const ERSVPConfigSenderRange* head = heads.GetItem(h);
                if (head == nullptr || !head->IsEnabled()) continue;
                EmProto_EComponentId path;
                head->GetComponentId(path);
                // One per head address: the index is the address's place in
                // the range, as a link request names it, not an LSP's.
                const EmProto_EIPAddressRange& addresses = head->GetHeadAddresses();
                const uint32_t count = ERSVPConfigRanges::UsableCount(addresses);
                for (uint32_t index = 0; index < count; ++index) {
                    CInterfaceRequirements requirement;
                    requirement.SetIPAddress(ERSVPConfigRanges::AddressAt(addresses, index));
                    requirement.AddRsvpSRLink(path, index);
                    AddInterfaceRequirement(list, requirement);
                }
            }
        }
    }
}
