// What the host-configuration side knows of one protocol, carried by the
// protocol's descriptor: the port holder's owner of its root, the row of
// its chassis-side handler family (statistic ids, packet filters, where it
// departs from the frame), its interface requirement collector, the binders
// of the host's interface link requests, and the port records it answers.
// The holder, the handler family, the requirement report and the link
// request read these; none of them names a protocol.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eInterfaceRequirementList.h"
#include "eProtocolOwner.h"

class EmProto_ECommandLog;
class ETlvRecordReader;

// One filter request of a protocol: a list of UDP or TCP ports, IP protocol
// numbers or EtherTypes, or one of the filter manager's two switches.
struct EHostFilterStep {
    enum Kind : uint8_t { kUdp, kTcp, kIp, kMac, kIsisSwitch, kStpSwitch };
    Kind kind;
    std::vector<uint16_t> values;
};

// Makes the owner of the protocol's root, the root built at its defaults.
using EHostOwnerMaker = std::function<std::unique_ptr<ProtocolConfig::Owner>(const std::string& tableName,
                                                                            int32_t protocolType)>;
// Adds the requirements of the owner's root to a port's list.
using EHostRequirementCollector = std::function<void(ProtocolConfig::Owner& owner, CInterfaceRequirementsList& list)>;
// Binds the object a link request names to its interface: the commands go
// into `log` and are applied to the owner's root.
using EHostLinkBinder =
    std::function<void(ProtocolConfig::Owner& owner, const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log)>;
// Appends the value of the answer record to `reply`; the owner is null when
// the port holds none of the protocol.
using EHostRecordAnswer =
    std::function<void(ETlvRecordReader& request, std::vector<uint8_t>& reply, ProtocolConfig::Owner* owner)>;

// Runs a common handler's transfer of the root's configuration (building a
// chunk, or setting the root from one) inside whatever the protocol's
// archive needs around it.
using EHostChunkScope = std::function<void(const std::function<void()>& transfer)>;

struct EHostProtocolFacts {
    // Where the handler family departs from the frame.
    enum Trait : unsigned {
        kNoTrait = 0,
        kNoRunningState = 1u << 0,       // running state always 0
        kNoRequirementRecord = 1u << 1,  // no requirement record at all
        kNoPortValue = 1u << 2,          // the host's statistics switch changes nothing
        kNoTableLink = 1u << 3,          // the root gets no interface table link
    };

    // --- the port holder's owner ---
    // Place among the holder's owners, the interface table's being 1; 0:
    // the holder keeps no owner of the protocol.
    int ownerOrder = 0;
    EHostOwnerMaker makeOwner;

    // --- the chassis-side handler family ---
    bool family = false;  // the protocol has a chassis and a common handler
    int32_t firstStat = 0;
    int32_t statCount = 0;  // statistic ids firstStat .. firstStat + statCount - 1
    std::vector<EHostFilterStep> filters;  // in request order, on start and on stop
    unsigned traits = kNoTrait;
    // The protocol whose started flag keeps a shared filter in place.
    std::string sharesFilterWith;
    // Null: the chunk transfers run as they are.
    EHostChunkScope chunkScope;

    // --- interface requirements ---
    // Null: the protocol requires nothing (its record is the empty one).
    EHostRequirementCollector collector;
    // Place in the port's requirement report, 1 first; 0: not in it.
    int reportOrder = 0;
    // Reported alone, in the multicast report.
    bool multicastReport = false;

    // --- interface link requests: the link kinds the protocol binds ---
    struct Binder {
        int32_t serverKind;
        EHostLinkBinder bind;
    };
    std::vector<Binder> binders;

    // --- port records the protocol answers ---
    struct RecordHandler {
        const char* request;  // the record's key name
        const char* answer;   // the answer record's key name
        EHostRecordAnswer write;
    };
    std::vector<RecordHandler> records;

    // On a port without a CPU of its own the host runs the protocol: its
    // starts and stops go to the host and the holder answers its running
    // state.
    bool hostRunsWithoutPortCpu = false;
};

// --- typed forms, for a protocol's own descriptor --------------------------------------

template <class Root>
EHostOwnerMaker EmProto_OwnerMaker()
{
    return [](const std::string& tableName, int32_t protocolType) -> std::unique_ptr<ProtocolConfig::Owner> {
        return std::make_unique<ProtocolConfig::ProtocolOwner<Root>>(true, tableName.c_str(), protocolType);
    };
}

// The owner of the protocol's root of class Root, at its place among the
// holder's owners, and the handler family's row.
template <class Root>
void EmProto_OwnerAndFamily(EHostProtocolFacts& host, int ownerOrder, int32_t firstStat, int32_t statCount,
                            std::vector<EHostFilterStep> filters, unsigned traits = EHostProtocolFacts::kNoTrait,
                            std::string sharesFilterWith = "")
{
    host.ownerOrder = ownerOrder;
    host.makeOwner = EmProto_OwnerMaker<Root>();
    host.family = true;
    host.firstStat = firstStat;
    host.statCount = statCount;
    host.filters = std::move(filters);
    host.traits = traits;
    host.sharesFilterWith = std::move(sharesFilterWith);
}

// The root of class Root that the owner holds; null for another class or
// none.
template <class Root>
Root* EmProto_OwnedRoot(ProtocolConfig::Owner* owner)
{
    ProtocolConfig::ProtocolOwner<Root>* typed = owner != nullptr ? ProtocolConfig::OwnerFor<Root>(*owner) : nullptr;
    return typed != nullptr ? typed->GetRoot() : nullptr;
}

// `collect(root, list)` on the owner's root of class Root.
template <class Root, class Collect>
EHostRequirementCollector EmProto_Collector(Collect collect)
{
    return [collect](ProtocolConfig::Owner& owner, CInterfaceRequirementsList& list) {
        collect(EmProto_OwnedRoot<Root>(&owner), list);
    };
}

// `bind(root, protocolType, link, log)` on the owner's root of class Root.
template <class Root, class Bind>
EHostLinkBinder EmProto_Binder(Bind bind)
{
    return [bind](ProtocolConfig::Owner& owner, const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log) {
        bind(EmProto_OwnedRoot<Root>(&owner), owner.GetProtocolType(), link, log);
    };
}
