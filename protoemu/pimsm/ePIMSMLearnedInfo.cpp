// The learned records of the handler, the pages clients read them in, and
// the daemon's learned MDT and C-RP answers.
#include "ePIMSMLearnedInfo.h"

#include <span>
#include <string>

#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eClientID.h"
#include "eClientReply.h"
#include "eDaemonClientCommands.h"
#include "eIPAddress.h"
#include "eInteger16Byte.h"
#include "eMVConfigRange.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "ePIMSMProtocolHandler.h"
#include "ePIMSMServer.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eWireBytes.h"
#include "ov_wire_pimsm.h"

namespace ePIMSM {

using EmProto_Wire::EWireReader;

namespace {

using Column = EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
const Column kBsrColumns[] = {{"electedBsrAddress", MVValueConstants::kIpv4, 32},
                              {"electedBsrPriority", MVValueConstants::kDecimal, 32},
                              {"ourBsrState", MVValueConstants::kDecimal, 32},
                              {"lastBsmSent", MVValueConstants::kDecimal, 32}};
const Column kBsrV6Columns[] = {{"electedBsrAddress", MVValueConstants::kIpv6, 128},
                                {"electedBsrPriority", MVValueConstants::kDecimal, 32},
                                {"ourBsrState", MVValueConstants::kDecimal, 32},
                                {"lastBsmSent", MVValueConstants::kDecimal, 32}};
const Column kRpColumns[] = {{"groupAddress", MVValueConstants::kIpv4, 32},
                             {"groupToRpMappingExpiryTimer", MVValueConstants::kDecimal, 32},
                             {"rpAddress", MVValueConstants::kIpv4, 32},
                             {"rpPriority", MVValueConstants::kDecimal, 32},
                             {"selectedRp", MVValueConstants::kDecimal, 32}};
const Column kRpV6Columns[] = {{"groupAddress", MVValueConstants::kIpv6, 128},
                               {"groupToRpMappingExpiryTimer", MVValueConstants::kDecimal, 32},
                               {"rpAddress", MVValueConstants::kIpv6, 128},
                               {"rpPriority", MVValueConstants::kDecimal, 32},
                               {"selectedRp", MVValueConstants::kDecimal, 32}};

// The interface's path in the server: [0, 1, router, 1, interface].
constexpr uint32_t kPimIfListSelector = 1;

std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoDB> PimDatabase(const char* name, std::span<const Column> columns)
{
    auto db = std::make_shared<EmProto_eHal::ECPFEmLearnedInfoDB>();
    db->AddTableOfColumns(name, columns);
    return db;
}

MVValue PimNumber(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }

// An address field: IPv4 the first four bytes as a number, IPv6 all 16.
MVValue PimAddressValue(const EWireReader& in, std::size_t at, bool v6)
{
    if (!v6) {
        uint32_t value = 0;
        in.PeekU32(at, value);
        return PimNumber(value);
    }
    const EmProto_EIPAddress address(in.At(at, OV_PIM_ADDRESS_LEN), EmProto_EIPAddress::kFamilyIPv6);
    EmProto_eHal::EmProto_Integer16Byte number;
    EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(address, number);
    return MVValue(ToCompositeUInt(number));
}

}  // namespace

EPIMSMBsrRpAnswer ReadBsrRpAnswer(const uint8_t* answer, std::size_t length)
{
    EPIMSMBsrRpAnswer out;
    const EWireReader in(answer, length);
    uint8_t flags = 0;
    if (!in.HasAt(0, OV_PIM_CRP_BLOCKS)) return out;
    in.PeekU32(OV_PIM_CRP_ROUTER, out.routerId);
    in.PeekU32(OV_PIM_CRP_IF, out.interfaceId);
    in.PeekU8(OV_PIM_CRP_FLAGS, flags);
    const bool v6 = (flags & OV_PIM_CRPF_IPV6) != 0;
    if ((flags & OV_PIM_CRPF_BSR_FORM) != 0) {
        if ((flags & OV_PIM_CRPF_COMPLETE) == 0) return out;
        const char* name = v6 ? "bsrV6Table" : "bsrTable";
        out.db = v6 ? PimDatabase(name, kBsrV6Columns) : PimDatabase(name, kBsrColumns);
        uint8_t priority = 0;
        uint16_t lastBsm = 0;
        in.PeekU8(OV_PIM_CRP_BSR_PRIORITY, priority);
        in.PeekU16(OV_PIM_CRP_LAST_BSM, lastBsm);
        const uint32_t state = (flags & OV_PIM_CRPF_BSR_STATE_0)   ? 0
                               : (flags & OV_PIM_CRPF_BSR_STATE_3) ? 3
                               : (flags & OV_PIM_CRPF_BSR_STATE_1) ? 1
                                                                   : 2;
        EmProto_eHal::ECPFEmLearnedInfoRow row;
        row.SetValue("electedBsrAddress", PimAddressValue(in, OV_PIM_CRP_BSR_ADDRESS, v6));
        row.SetValue("electedBsrPriority", PimNumber(priority));
        row.SetValue("ourBsrState", PimNumber(state));
        row.SetValue("lastBsmSent", PimNumber(lastBsm));
        out.db->AddRow(name, row);
        out.last = 1;
        return out;
    }
    const char* name = v6 ? "rpV6Table" : "rpTable";
    out.db = v6 ? PimDatabase(name, kRpV6Columns) : PimDatabase(name, kRpColumns);
    out.last = flags & OV_PIM_CRPF_COMPLETE;
    uint16_t blocks = 0;
    in.PeekU16(OV_PIM_CRP_BLOCKS, blocks);
    std::size_t at = OV_PIM_CRP_FIRST_BLOCK;
    for (uint16_t b = 0; b < blocks && in.HasAt(at, OV_PIM_CRP_BLOCK_LEN); ++b) {
        uint16_t entries = 0;
        in.PeekU16(at + OV_PIM_CRP_BLOCK_ENTRIES, entries);
        const MVValue group = PimAddressValue(in, at + OV_PIM_CRP_BLOCK_GROUP, v6);
        at += OV_PIM_CRP_BLOCK_LEN;
        for (uint16_t e = 0; e < entries && in.HasAt(at, OV_PIM_CRP_ENTRY_LEN); ++e, at += OV_PIM_CRP_ENTRY_LEN) {
            uint16_t timer = 0;
            uint8_t priority = 0, entryFlags = 0;
            in.PeekU16(at + OV_PIM_CRP_ENTRY_TIMER, timer);
            in.PeekU8(at + OV_PIM_CRP_ENTRY_PRIORITY, priority);
            in.PeekU8(at + OV_PIM_CRP_ENTRY_FLAGS, entryFlags);
            EmProto_eHal::ECPFEmLearnedInfoRow row;
            row.SetValue("groupAddress", group);
            row.SetValue("groupToRpMappingExpiryTimer", PimNumber(timer));
            row.SetValue("rpAddress", PimAddressValue(in, at + OV_PIM_CRP_ENTRY_RP, v6));
            row.SetValue("rpPriority", PimNumber(priority));
            row.SetValue("selectedRp", PimNumber(entryFlags & OV_PIM_CRPE_SELECTED));
            out.db->AddRow(name, row);
        }
        // A block whose entries run past the answer ends the walk.
        if (!in.HasAt(at, 0)) break;
    }
    return out;
}

// --- learned records ---------------------------------------------------------------------

EPIMSMLearnedRecord* EPIMSMProtocolHandler::FindLearnedRecord(const EmProto_EComponentId& path)
{
    auto it = m_learned.find(path);
    return it == m_learned.end() ? nullptr : it->second.get();
}

void EPIMSMProtocolHandler::UpdateLearnedRecord(const EmProto_EComponentId& path, const EPIMSMRange& range)
{
    if (range.GetSourceCount() == 0 || range.GetGroupCount() == 0) return;
    std::unique_ptr<EPIMSMLearnedRecord>& slot = m_learned[path];
    if (slot == nullptr) slot = std::make_unique<EPIMSMLearnedRecord>();
    slot->range = range;
    const EPIMSMServer* server = GetServer();
    if (server == nullptr) return;
    EPIMSMBitMatrix& states = slot->states;
    // Register ranges (and group ranges of type 2): one row per source
    // unless each source goes with one group.
    auto perSource = [&] {
        const uint32_t rows = range.GetSourceGroupMapping() == 1 ? 1 : range.GetSourceCount();
        states.SetSize(rows, range.GetGroupCount());
    };
    if (const EPIMSMMulticastGroupRange* mgr = server->FindMulticastGroupRange(path)) {
        if (mgr->GetMgrType() == 1) {
            states.SetSize(1, range.GetGroupCount());
        } else if (mgr->GetMgrType() == 2) {
            perSource();
        }
    } else if (const EPIMSMDataMDTRange* mdt = server->FindDataMDTRange(path)) {
        states.SetSize(1, mdt->GetDataMdtGroupCount());
    } else if (server->FindRegisterRange(path) != nullptr) {
        perSource();
    }
}

void EPIMSMProtocolHandler::RemoveLearnedRecord(const EmProto_EComponentId& path) { m_learned.erase(path); }

void EPIMSMProtocolHandler::ClearLearnedRecords()
{
    EmProto_EAutoLock guard(m_learnedLock);
    m_learned.clear();
}

std::size_t EPIMSMProtocolHandler::GetLearnedRecordCount()
{
    EmProto_EAutoLock guard(m_learnedLock);
    return m_learned.size();
}

// --- pages -------------------------------------------------------------------------------

bool EPIMSMProtocolHandler::SendLearnedStatePages(EmProto_EArchive& request,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EComponentId path;
    try {
        path = EmProto_DaemonKit::ReadPath(request);
    } catch (const EmProto_ESerializeError&) {
        Trace(5, "Unreadable PIM-SM learned state request dropped\n");
        return false;
    }
    // Every page of one answer is read under the lock, so a report between
    // two pages cannot mix two states of the matrix.
    EmProto_EAutoLock guard(m_learnedLock);
    const EPIMSMLearnedRecord* record = FindLearnedRecord(path);
    EPIMSMLearnedSGJoinState page;
    if (record == nullptr) {
        SendLearnedStatePage(nullptr, client, path, page);
        return true;
    }
    page.SetPage(0, 0, &record->states);
    uint64_t start = 0;
    do {
        page.SetPage(start, kPageWords);
        SendLearnedStatePage(record, client, path, page);
        start += page.GetCount();
    } while (start < page.GetTotal());
    return true;
}

void EPIMSMProtocolHandler::SendLearnedStatePage(const EPIMSMLearnedRecord* record,
                                                 const EmProto_eHal::EmProto_EClientID& client,
                                                 const EmProto_EComponentId& path, const EPIMSMLearnedSGJoinState& page)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    if (record != nullptr) {
        ar << static_cast<int>(record->range.GetSourceGroupMapping());
        const EPIMSMServer* server = GetServer();
        const EPIMSMDataMDTRange* mdt = server != nullptr ? server->FindDataMDTRange(path) : nullptr;
        (mdt != nullptr ? mdt->GetDataMdtGroupAddress() : record->range.GetGroupAddress()).SerializeOut(ar);
        record->range.GetSourceAddress().SerializeOut(ar);
    } else {
        ar << 0;
        const EmProto_EIPAddress zero;
        zero.SerializeOut(ar);
        zero.SerializeOut(ar);
    }
    page.SerializeOut(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    SendToClient(kReplyStatePage, data, client);
}

void EPIMSMProtocolHandler::SendToClient(uint32_t subType, const EmProto_EBlob& data,
                                         const EmProto_eHal::EmProto_EClientID& client)
{
    EPortServices* port = GetPortServices();
    if (port == nullptr) return;
    EmProto_eHal::EmProto_EOutgoingMessage outgoing;
    EmProto_eHal::PackClientReply(outgoing, kReplyType, subType, EmProto_eHal::EProtocolName(kProtocolName), client,
                                  data);
    port->SendEventToHost(outgoing);
}

// --- the daemon's learned answers --------------------------------------------------------

int EPIMSMProtocolHandler::SendLearnedReplyToClient(const uint8_t* buffer, std::size_t length)
{
    EmProto_eHal::EmProto_EClientID client;
    const unsigned used = client.Decode(buffer, static_cast<unsigned>(length), 0);
    if (used == 0) return kRcSuccess;
    SendToClient(kReplyInterfaceMdt, EmProto_EBlob(buffer + used, static_cast<unsigned>(length - used)), client);
    return kRcSuccess;
}

int EPIMSMProtocolHandler::HandleLearnedBsrRpMsg(const uint8_t* buffer, std::size_t length)
{
    EmProto_eHal::EmProto_EClientID client;
    const unsigned used = client.Decode(buffer, static_cast<unsigned>(length), 0);
    if (used == 0) return kRcSuccess;
    if (!IsCpfPort()) {
        SendToClient(kReplyInterfaceCrp, EmProto_EBlob(buffer + used, static_cast<unsigned>(length - used)), client);
        return kRcSuccess;
    }
    const EPIMSMBsrRpAnswer answer = ReadBsrRpAnswer(buffer + used, length - used);
    if (answer.db == nullptr) return kRcSuccess;
    const std::vector<uint32_t> ids{0, kPimIfListSelector, answer.routerId, kPimIfListSelector, answer.interfaceId};
    EmProto_GetCPFMessaging()->SendLearnedInfo(GetPortNumber(), kCpfProtocolId, ids, *answer.db, answer.last);
    return kRcSuccess;
}

}  // namespace ePIMSM
