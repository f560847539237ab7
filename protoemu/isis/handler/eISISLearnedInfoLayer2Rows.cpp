// The layer-2 learned-information rows of one level's database: the TRILL
// RBridges, unicast MACs and neighbour MACs, the DCE switches of every
// topology, the SPB bridges, and the multicast groups of TRILL and DCE.
#include <algorithm>
#include <map>
#include <string>

#include "ECPFEmLearnedInfoDB.h"
#include "eISISClvIsReach.h"
#include "eISISLayer2Clv.h"
#include "eISISLearnedInfoCells.h"
#include "eISISLearnedInfoSupport.h"
#include "eISISLinkStateDB.h"
#include "eISISProtocolHandler.h"
#include "eISISSpbInstanceRecord.h"

using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoRow;
using namespace EISISLearnedCells;

namespace {

std::string HostNameOf(const EISISLinkStateDB& db, const EIsisRouterId& id) EM_REQUIRES(db.lsdbLock)
{
    const auto found = db.hostNames.find(id);
    return found != db.hostNames.end() ? found->second.hostName : std::string();
}

uint32_t CircuitIdOf(const EISISLinkStateDB& db, const EIsisRouterId& id) EM_REQUIRES(db.lsdbLock)
{
    const auto found = db.hostNames.find(id);
    return found != db.hostNames.end() ? found->second.extendedCircuitId : 0;
}

// The LSP columns of an LSP of the database.
void SetLspColumns(ECPFEmLearnedInfoRow& row, const EISISLinkStateDB& db, const EIsisLspId& id,
                   const ProcessedLspContent& content, uint32_t now) EM_REQUIRES(db.lsdbLock)
{
    row.SetValue("systemId", SystemId(id.GetSystemId()));
    row.SetValue("pseudonodeIndex", Number(id.GetCircuit()));
    row.SetValue("lspIndex", Number(id.GetFragment()));
    row.SetValue("seqNum", Number(content.sequenceNumber));
    row.SetValue("age", Number((now - content.receivedTime) / 1000u));
    row.SetValue("hostname", Text(HostNameOf(db, id.GetSystemId())));
}

uint32_t Now()
{
    return static_cast<uint32_t>(EGetTickCount());
}

}  // namespace

EISISLearnedLock::EISISLearnedLock(EISISLinkStateDB& db) : m_db(db)
{
    m_db.LockLsdb();
}

EISISLearnedLock::~EISISLearnedLock()
{
    m_db.UnlockLsdb();
}

// Originator -> (neighbour system id -> the metric of its link there).
EISISLinkMetrics EISISLearnedLinkMetrics(const EISISLinkStateDB& db)
{
    EISISLinkMetrics metrics;
    for (const auto& idAndContent : db.processedLspContents) {
        const auto& id = idAndContent.first;
        const auto& content = idAndContent.second;
        const EISISBaseLinkState* pdu = content.pdu.Get();
        if (pdu == nullptr) continue;
        std::map<EIsisRouterId, uint32_t>& links = metrics[id.GetSystemId()];
        if (id.GetFragment() == 0) links.clear();
        for (const EISISClvPtr& clv : pdu->GetClvs()) {
            const auto* reach = EISISClvRows::As<EISISClvExISReachability>(clv.Get());
            if (reach == nullptr) continue;
            for (unsigned i = 0; i < reach->GetCount(); ++i) {
                EISISClvExISReachability::NeighborData entry;
                reach->GetNeighbor(i, entry);
                links[entry.neighborId.GetSystemId()] = entry.metric & 0xFFFFFF;
            }
        }
    }
    return metrics;
}

uint32_t EISISLinkMetricTo(const EISISLinkMetrics& metrics, const EIsisRouterId& from, const EIsisRouterId& to)
{
    const auto links = metrics.find(from);
    if (links == metrics.end()) return 0;
    const auto link = links->second.find(to);
    return link != links->second.end() ? link->second : 0;
}

bool EISISProtocolHandler::BuildLearnedTRILLRows(EISISLinkStateDB& db, uint32_t level, ECPFEmLearnedInfoDB& info)
{
    EISISLearnedLock hold(db);
    const uint32_t now = Now();
    const EISISLinkMetrics metrics = EISISLearnedLinkMetrics(db);

    if (const TRILLState* trill = db.l2TopologyRanges) {
        unsigned k = 0;
        for (auto it = trill->rbridges.rbegin(); it != trill->rbridges.rend(); ++it) {
            ++k;
            const RBridgeEntry& entry = *it;
            if (entry.receivedTime == 0) continue;
            ECPFEmLearnedInfoRow row;
            row.SetValue("systemId", SystemId(entry.systemId));
            row.SetValue("pseudonodeIndex", Number(entry.lspId.GetCircuit()));
            row.SetValue("lspIndex", Number(entry.lspId.GetFragment()));
            row.SetValue("hostname", Text(HostNameOf(db, entry.systemId)));
            row.SetValue("extendedcircuitid", Number(CircuitIdOf(db, entry.systemId)));
            row.SetValue("seqNum", Number(entry.sequenceNumber));
            row.SetValue("age", Number((now - entry.receivedTime) / 1000u));
            row.SetValue("mtid", Number(0));
            row.SetValue("commonmtid", Number(1));
            row.SetValue("nickname", Number(entry.nickname));
            row.SetValue("priority", Number(entry.treeRootPriority));
            row.SetValue("linkmetric", Number(EISISLinkMetricTo(metrics, entry.systemId, db.ownSystemId)));
            row.SetValue("role", Number(k > trill->treeCount ? 0 : (k == 1 ? 2 : 1)));
            info.AddRow(kRbridges, row);
        }
    }

    for (const auto& idAndContent : db.processedLspContents) {
        const auto& id = idAndContent.first;
        const auto& content = idAndContent.second;
        const EISISBaseLinkState* pdu = content.pdu.Get();
        if (pdu == nullptr) continue;
        ECPFEmLearnedInfoRow lspColumns;
        SetLspColumns(lspColumns, db, id, content, now);
        EISISEachClv<EISISMACReachabilityTLV>(*pdu, 147, [&](const EISISMACReachabilityTLV& macs) {
            for (const EmProto_EMACAddress& mac : macs.macs) {
                ECPFEmLearnedInfoRow row = lspColumns;
                row.SetValue("vlanid", Number(macs.vlan));
                row.SetValue("unicastMACAddress", Mac(mac));
                info.AddRow(kTrillMacUnicast, row);
            }
        });
    }

    for (const std::vector<EIsisReportedAdjacency>& adjacencies : db.circuitReport.circuits) {
        for (const EIsisReportedAdjacency& n : adjacencies) {
            ECPFEmLearnedInfoRow row;
            row.SetValue("systemId", SystemId(n.systemId));
            row.SetValue("learnedneighbourmac", SystemId(n.snpa));
            row.SetValue("lanpriority", Number(n.priority));
            const int32_t remaining = static_cast<int32_t>(static_cast<uint32_t>(n.expiry) - now) / 1000;
            row.SetValue("remainingtime", remaining >= 0 ? Number(static_cast<uint32_t>(remaining))
                                                         : Text(std::to_string(remaining)));
            // A neighbour without a TRILL record shows state 0.
            row.SetValue("state", Number(n.trillState));
            info.AddRow(kTrillNeighbourMac, row);
        }
    }

    BuildLearnedMulticastGroupRows(db, level, info);
    return true;
}

void EISISProtocolHandler::BuildLearnedMulticastGroupRows(EISISLinkStateDB& db, uint32_t, ECPFEmLearnedInfoDB& info)
{
    const bool dce = db.emulationMode == 1;
    const uint32_t now = Now();
    enum Pass { kV4, kV6, kMacs };
    for (Pass pass : {kV4, kV6, kMacs}) {
        for (const auto& idAndContent : db.processedLspContents) {
            const auto& id = idAndContent.first;
            const auto& content = idAndContent.second;
            const EISISBaseLinkState* pdu = content.pdu.Get();
            if (pdu == nullptr) continue;
            ECPFEmLearnedInfoRow row;
            SetLspColumns(row, db, id, content, now);
            EISISEachClv<EISISGroupAddressClv>(*pdu, 142, [&](const EISISGroupAddressClv& clv) {
                const EISISGroupAddressClv* groups = &clv;
                auto ipRows = [&](const auto& subs, const char* table, const char* groupColumn,
                                  const char* sourceColumn) {
                    for (const auto& sub : subs) {
                        row.SetValue("vlanid", Number(sub.vlan));
                        for (const EISISIPGroupRecord& record : sub.records) {
                            for (const EmProto_EIPAddress& source : record.sources) {
                                row.SetValue(groupColumn, Address(record.group));
                                row.SetValue(sourceColumn, Address(source));
                                info.AddRow(table, row);
                            }
                        }
                    }
                };
                if (pass == kV4) {
                    ipRows(groups->ipv4Groups, dce ? kDceIPv4Multicast : kTrillIPv4Multicast,
                           "ipv4MulticastGroupAddress", "ipv4UnicastSourceAddress");
                } else if (pass == kV6) {
                    ipRows(groups->ipv6Groups, dce ? kDceIPv6Multicast : kTrillIPv6Multicast,
                           "ipv6MulticastGroupAddress", "ipv6UnicastSourceAddress");
                } else {
                    for (const EISISMACGroupSubClv& sub : groups->macGroups) {
                        row.SetValue("vlanid", Number(sub.vlan));
                        for (const EISISMACGroupRecord& record : sub.records) {
                            for (const EmProto_EMACAddress& source : record.sources) {
                                row.SetValue("multicastGroupMACAddress", Mac(record.group));
                                row.SetValue("unicastSourceMACAddress", Mac(source));
                                info.AddRow(dce ? kDceMacMulticast : kTrillMacMulticast, row);
                            }
                        }
                    }
                }
            });
        }
    }
}

bool EISISProtocolHandler::BuildLearnedDceRbridgeRows(EISISLinkStateDB& db, uint32_t level, ECPFEmLearnedInfoDB& info)
{
    EISISLearnedLock hold(db);
    const uint32_t now = Now();
    for (unsigned t = 0; db.perVlanRecords && t < EISISLinkStateDB::kVlanCount; ++t) {
        const DCETopologyState* topology = db.perVlanRecords[t];
        if (topology == nullptr) continue;
        for (const auto& nicknameAndOwner : topology->nicknameOwners) {
            const auto& nickname = nicknameAndOwner.first;
            const auto& owner = nicknameAndOwner.second;
            const auto found = topology->remoteSwitches.find(owner.systemId);
            if (found == topology->remoteSwitches.end()) continue;
            const DCERemoteSwitch& remote = found->second;
            ECPFEmLearnedInfoRow row;
            row.SetValue("systemId", SystemId(owner.systemId));
            row.SetValue("pseudonodeIndex", Number(0));
            row.SetValue("lspIndex", Number(remote.lspNumber));
            row.SetValue("seqNum", Number(remote.sequenceNumber));
            row.SetValue("age", Number((now - remote.lastReceived) / 1000u));
            row.SetValue("mtid", Number(t));
            row.SetValue("commonmtid", Number(topology->active ? 1 : 0));
            row.SetValue("nickname", Number(nickname));
            row.SetValue("priority", Number(owner.treeRootPriority));
            row.SetValue("hostname", Text(HostNameOf(db, owner.systemId)));
            row.SetValue("extendedcircuitid", Number(CircuitIdOf(db, owner.systemId)));
            uint32_t role = 0;
            if (topology->active) {
                const DCEBroadcastRoot& root = topology->broadcastRoot;
                if (owner.systemId == root.systemId && nickname == root.nickname) {
                    role = 2;
                } else if (std::find(root.trees.begin(), root.trees.end(), nickname) != root.trees.end()) {
                    role = 1;
                }
            }
            row.SetValue("role", Number(role));
            row.SetValue("linkmetric", Number(0));
            const auto ftag = topology->ftagTable.find(nickname);
            const bool known = ftag != topology->ftagTable.end();
            row.SetValue("graphid", Number(known ? ftag->second.ftagNumber : 0));
            row.SetValue("primaryftag", Number(known ? ftag->second.value >> 16 : 0));
            row.SetValue("secondaryftag", Number(known ? (ftag->second.value & 0xFF) : 0));
            info.AddRow(kRbridges, row);
        }
    }
    BuildLearnedMulticastGroupRows(db, level, info);
    return true;
}

// "HH HH ::HH " of an MCID pair; "" for two empty strings.
std::string EISISMcidText(const EmProto_EBlob& first, const EmProto_EBlob& second)
{
    const std::string text = first.ToHexString(true) + "::" + second.ToHexString(true);
    return text == "::" ? std::string() : text;
}

bool EISISProtocolHandler::BuildLearnedSpbBridgeRows(EISISLinkStateDB& db, uint32_t, ECPFEmLearnedInfoDB& info)
{
    EISISLearnedLock hold(db);
    if (db.spbInstance == nullptr) return true;
    const uint32_t now = Now();
    for (const auto& systemIdAndBridge : db.spbInstance->remoteBridges) {
        const auto& systemId = systemIdAndBridge.first;
        const auto& bridge = systemIdAndBridge.second;
        ECPFEmLearnedInfoRow row;
        row.SetValue("systemId", SystemId(systemId));
        row.SetValue("bridgePriority", Number(bridge.bridgePriority));
        row.SetValue("metric", Number(bridge.spbMetric));
        row.SetValue("mBit", Number(1));
        row.SetValue("seqNum", Number(bridge.sequenceNumber));
        row.SetValue("age", Number((now - bridge.lastReceived) / 1000u));
        // The bridges' MCID pairs are not kept: both texts are empty.
        row.SetValue("mcid", Text(EISISMcidText(EmProto_EBlob(), EmProto_EBlob())));
        row.SetValue("auxillaryMcid", Text(EISISMcidText(EmProto_EBlob(), EmProto_EBlob())));
        row.SetValue("hostname", Text(HostNameOf(db, systemId)));
        row.SetValue("pseudonodeIndex", Number(0));
        row.SetValue("lspIndex", Number(0));
        if (bridge.baseVids.empty()) {
            // Every column holds a value on every row, or the table cannot
            // be written row by row.
            for (const char* name : {"baseVid", "ectAlgorithm", "useFlagBit", "macAddress", "isid", "tBit", "rBit"}) {
                row.SetValue(name, Number(0));
            }
            info.AddRow(kSpbBridges, row);
            continue;
        }
        for (const auto& baseVidAndEntry : bridge.baseVids) {
            const auto& baseVid = baseVidAndEntry.first;
            const auto& entry = baseVidAndEntry.second;
            row.SetValue("baseVid", Number(baseVid));
            row.SetValue("ectAlgorithm", Number(entry.ectAlgorithm));
            row.SetValue("useFlagBit", Number(entry.tupleFlags));
            row.SetValue("macAddress", Mac(entry.bmac));
            if (entry.isids.empty()) {
                row.SetValue("isid", Number(0));
                row.SetValue("tBit", Number(0));
                row.SetValue("rBit", Number(0));
                info.AddRow(kSpbBridges, row);
                continue;
            }
            for (const EISISSPBMISidEntry& isid : entry.isids) {
                row.SetValue("isid", Number(isid.iSid));
                row.SetValue("tBit", Number(isid.tFlag ? 1 : 0));
                row.SetValue("rBit", Number(isid.rFlag ? 1 : 0));
                info.AddRow(kSpbBridges, row);
            }
        }
    }
    return true;
}
