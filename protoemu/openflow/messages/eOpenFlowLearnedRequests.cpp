// The learned-information requests and triggers a client sends through an
// OpenFlow interface (code 3), and the controller table's messages (code
// 9). One row per request gives its sub-code, dump name, whether it
// carries the client's record and sessions, and where its count and items
// go; the builders write the trigger's own fields.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "eClientID.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTriggerAttributes.h"

namespace OpenFlow {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

namespace {
enum LearnedFlags : uint8_t {
    kWithClient = 1,    // the client's record and the indexes lead the body
    kWithSessions = 2,  // a count and the session items
    kEmptyGoes = 4,     // sent with a count of 0 when there are no sessions
};
}  // namespace

struct LearnedRequestRow {
    uint8_t subCode;
    const char* name;
    uint8_t flags;
    uint16_t deviceAt;  // the interface index follows
    uint16_t countAt;
    uint16_t itemsAt;   // where the items start, before a variable part
    uint16_t tail;      // zero bytes after the items
};

namespace {

constexpr uint8_t kPrefixed = kWithClient | kWithSessions;

// Sub-codes 51, 52 and 53 and code 9 have builders of their own shape.
constexpr LearnedRequestRow kLearnedRows[] = {
    {OV_OPENFLOW_SUB_SESSION_LEARNED, "SendSessionLearnedMsg", kWithClient, OV_OF_REQ_DEVICE, 0, OV_OF_REQ_BODY, 0},
    {OV_OPENFLOW_SUB_FLOW_STATS, "Send Flow Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_FLOW_COUNT,
     OV_OF_FSTAT_TEXT, 0},
    {OV_OPENFLOW_SUB_AGGREGATE_STATS, "Send Aggregate Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE,
     OV_OF_FLOW_COUNT, OV_OF_FSTAT_TEXT, 0},
    {OV_OPENFLOW_SUB_PORT_STATS, "Send Port Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_PSTAT_ITEMS, 0},
    {OV_OPENFLOW_SUB_VENDOR_STATS, "Send Vendor Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_VSTAT_COUNT,
     OV_OF_VSTAT_DATA, OV_OF_VSTAT_TAIL},
    {OV_OPENFLOW_SUB_DESC_STATS, "Send Description Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_TIMEOUT_ITEMS, 0},
    {OV_OPENFLOW_SUB_TABLE_STATS, "Send Table Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_TIMEOUT_ITEMS, 0},
    {OV_OPENFLOW_SUB_QUEUE_STATS, "Send Queue Stats LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_QSTAT_COUNT,
     OV_OF_QSTAT_ITEMS, 0},
    {OV_OPENFLOW_SUB_VENDOR_MSG, "Send Vendor Messsage", kWithSessions, OV_OF_VMSG_DEVICE, OV_OF_VMSG_COUNT,
     OV_OF_VMSG_DATA, 0},
    {OV_OPENFLOW_SUB_TOPOLOGY, "SendTopologyLearnedMsg", kWithClient, OV_OF_REQ_DEVICE, 0, OV_OF_TOPO_LEN, 0},
    {OV_OPENFLOW_SUB_QUEUE_CONFIG, "Send Queue Config LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_QCONF_ITEMS, 0},
    {OV_OPENFLOW_SUB_SWITCH_LEARNED, "SendSwitchLearnedMsg", kWithClient, OV_OF_REQ_DEVICE, 0, OV_OF_REQ_BODY, 0},
    {OV_OPENFLOW_SUB_SWITCH_FLOW, "Send Switch Flow LearnedMsg", kPrefixed | kEmptyGoes, OV_OF_REQ_DEVICE,
     OV_OF_FLOW_COUNT, OV_OF_SFLOW_TEXT, 0},
    {OV_OPENFLOW_SUB_PORT_DESCRIPTION, "Send Port Description LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE,
     OV_OF_REQ_BODY, OV_OF_TIMEOUT_ITEMS, 0},
    {OV_OPENFLOW_SUB_BARRIER_REQUEST, "Send Barrier Request Trigger", kWithSessions, OV_OF_BAR_DEVICE,
     OV_OF_BAR_COUNT, OV_OF_BAR_ITEMS, 0},
    {OV_OPENFLOW_SUB_ROLE_REQUEST, "Send Role Request Trigger", kWithSessions, OV_OF_ROLE_DEVICE, OV_OF_ROLE_COUNT,
     OV_OF_ROLE_ITEMS, 0},
    {OV_OPENFLOW_SUB_ASYNC_CONFIG_GET, "SendAsyncConfigTriggerLearnedInfoMsg", kPrefixed, OV_OF_REQ_DEVICE,
     OV_OF_REQ_BODY, OV_OF_ASYNC_ITEMS, 0},
    // The set form leaves the client's record zero: no answer comes back.
    {OV_OPENFLOW_SUB_ASYNC_CONFIG_SET, "SendAsyncConfigTriggerLearnedInfoMsg", kWithSessions, OV_OF_REQ_DEVICE,
     OV_OF_REQ_BODY, OV_OF_ASYNC_ITEMS, 0},
    {OV_OPENFLOW_SUB_TABLE_FEATURES, "Send Table Features LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_TFEAT_TEXT, 0},
    {OV_OPENFLOW_SUB_GROUP_STATS, "Send Group Stat LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_ITEMS_164, 0},
    {OV_OPENFLOW_SUB_GROUP_DESC, "Send Group Desc LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_TIMEOUT_ITEMS, 0},
    {OV_OPENFLOW_SUB_GROUP_FEATURES, "Send Group Feature LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_TIMEOUT_ITEMS, 0},
    {OV_OPENFLOW_SUB_METER_STATS, "Send Meter Stat LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_ITEMS_164, 0},
    {OV_OPENFLOW_SUB_METER_CONFIG, "Send Meter Config Stat LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE,
     OV_OF_REQ_BODY, OV_OF_ITEMS_164, 0},
    {OV_OPENFLOW_SUB_METER_FEATURES, "Send Meter Feature LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_TIMEOUT_ITEMS, 0},
    {OV_OPENFLOW_SUB_SWITCH_TABLE_FEATURES, "SendSwitchTableFeaturesLearnedMsg", kPrefixed | kEmptyGoes,
     OV_OF_REQ_DEVICE, OV_OF_REQ_BODY, OV_OF_COUNT_ITEMS, 0},
    {OV_OPENFLOW_SUB_SWITCH_GROUP, "SendSwitchGroupLearnedMsg", kPrefixed | kEmptyGoes, OV_OF_REQ_DEVICE,
     OV_OF_SGROUP_COUNT, OV_OF_SGROUP_ITEMS, 0},
    {OV_OPENFLOW_SUB_SWITCH_METER, "SendSwitchMeterLearnedMsg", kPrefixed | kEmptyGoes, OV_OF_REQ_DEVICE,
     OV_OF_REQ_BODY, OV_OF_COUNT_ITEMS, 0},
    {OV_OPENFLOW_SUB_SWITCH_CONFIG, "Send Switch Config LearnedMsg", kPrefixed, OV_OF_REQ_DEVICE, OV_OF_REQ_BODY,
     OV_OF_ITEMS_164, 0},
};

const LearnedRequestRow& Row(uint8_t subCode)
{
    const auto it = std::find_if(std::begin(kLearnedRows), std::end(kLearnedRows),
                                 [subCode](const LearnedRequestRow& r) { return r.subCode == subCode; });
    return *it;
}

// A field in the payload's little-endian order, stored as one move on any
// host: the compiler leaves the byte stores of a shift loop apart, and a
// request carries thousands of items.
template <class T>
inline void StoreLE(uint8_t* p, T value)
{
    static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 2) value = __builtin_bswap16(value);
        if constexpr (sizeof(T) == 4) value = __builtin_bswap32(value);
        if constexpr (sizeof(T) == 8) value = __builtin_bswap64(value);
    }
    std::memcpy(p, &value, sizeof value);
}

// One item into its 24 zeroed bytes, which the caller has bounded (a
// request's items are one block). Item field 4 is never sent; field 5
// only where `withPort` says.
inline void StoreSessionItem(uint8_t* p, const SessionTriggerItem& item, bool withPort)
{
    StoreLE(p + OV_OF_ITEM_DATAPATH, uint64_t{item.datapathId});
    StoreLE(p + OV_OF_ITEM_SESSION, item.sessionNumber);
    if (withPort) StoreLE(p + OV_OF_ITEM_PORT, item.portNo);
    StoreLE(p + OV_OF_ITEM_KEY, static_cast<uint16_t>(item.subKey));
}

// The n items from `it` in list order at `at`; the item after them.
// Nothing is written when the block is not all in the message (the
// writer is failed then).
using SessionIterator = OpenFlowMessageHandler::SessionList::const_iterator;
SessionIterator StoreSessionItems(EFieldWriter& w, std::size_t at, SessionIterator it, std::size_t n, bool withPort)
{
    uint8_t* p = w.At(at, OV_OF_ITEM_LEN * n);
    if (p == nullptr) return it;
    for (std::size_t i = 0; i < n; ++i, ++it, p += OV_OF_ITEM_LEN) StoreSessionItem(p, *it, withPort);
    return it;
}

// The OpenFlow 1.0 ofp_match in the payload's byte order.
void Match10(EFieldWriter& w, const EOpenFlowMatchCriteria& m)
{
    EFieldWriter f = w.Sub(OV_OF_MATCH, OV_OF_MATCH_LEN);
    f.LE32(OV_OF_MATCH_WILDCARDS, m.GetWildcards());
    f.LE16(OV_OF_MATCH_IN_PORT, m.GetInPort());
    f.Put(OV_OF_MATCH_DL_SRC, m.GetDlSrc().GetBlob().GetData(), 6);
    f.Put(OV_OF_MATCH_DL_DST, m.GetDlDst().GetBlob().GetData(), 6);
    f.LE16(OV_OF_MATCH_DL_VLAN, m.GetDlVlan());
    f.Byte(OV_OF_MATCH_DL_VLAN_PCP, static_cast<uint8_t>(m.GetDlVlanPcp()));
    f.LE16(OV_OF_MATCH_DL_TYPE, m.GetDlType());
    f.Byte(OV_OF_MATCH_NW_TOS, m.GetNwTos());
    f.Byte(OV_OF_MATCH_NW_PROTO, m.GetNwProto());
    f.LE32(OV_OF_MATCH_NW_SRC, Ipv4Number(m.GetNwSrc()));
    f.LE32(OV_OF_MATCH_NW_DST, Ipv4Number(m.GetNwDst()));
    f.LE16(OV_OF_MATCH_TP_SRC, m.GetTpSrc());
    f.LE16(OV_OF_MATCH_TP_DST, m.GetTpDst());
}

// The vendor data: L bytes, the blob's first ones, the rest zero.
void VendorData(EFieldWriter& w, std::size_t at, const EVendorMsgTriggerAttribute& t)
{
    w.Put(at, t.data.GetData(), std::min<std::size_t>(t.dataLength, t.data.GetSize()));
}

}  // namespace

int OpenFlowMessageHandler::SendRequest(const LearnedRequestRow& row, const ConfigOpenFlowInterface& interface,
                                        const ClientID* client, const SessionList* sessions, std::size_t extra,
                                        const std::function<void(EFieldWriter&)>& fill)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const bool withSessions = (row.flags & kWithSessions) != 0;
    const std::size_t n = withSessions && sessions != nullptr ? sessions->size() : 0;
    const std::size_t itemsAt = row.itemsAt + extra;
    const std::size_t payload = itemsAt + OV_OF_ITEM_LEN * n + row.tail;
    if (OV_FRAME_HEAD_LEN + payload > OV_FRAME_MAX) return kResultInvalidParameters;
    // The number is taken before the session list is looked at: a request
    // without sessions leaves a gap in the sequence.
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_INTERFACE, row.subCode, payload);
    if (withSessions && n == 0 && (row.flags & kEmptyGoes) == 0) return kResultNullPointer;
    if ((row.flags & kWithClient) != 0 && client != nullptr) {
        if (uint8_t* record = m.At(OV_OF_REQ_CLIENT, ClientID::kRecordLength)) client->Encode(record);
    }
    const MessagePath path(interface);
    m.LE32(row.deviceAt, path.Device());
    m.LE32(row.deviceAt + OV_OF_WORD, interface.GetLocalId());
    if (fill) fill(m);
    if (withSessions) {
        m.LE32(row.countAt, static_cast<uint32_t>(n));
        if (n != 0) StoreSessionItems(m, itemsAt, sessions->begin(), n, false);
    }
    return Transmit(row.name, m);
}

int OpenFlowMessageHandler::SendSessionLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_SESSION_LEARNED), interface, &client, nullptr, 0, nullptr);
}

int OpenFlowMessageHandler::SendSwitchLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_SWITCH_LEARNED), interface, &client, nullptr, 0, nullptr);
}

int OpenFlowMessageHandler::SendTopologyLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                   const EOpenFlowTopologyLearnedParam& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_TOPOLOGY), interface, &client, nullptr, 0, [&](EFieldWriter& w) {
        w.Byte(OV_OF_TOPO_FIRST, Flag(t.firstOption));
        w.Byte(OV_OF_TOPO_SECOND, Flag(t.secondOption));
        w.Put(OV_OF_TOPO_MAC, t.macAddress.GetBlob().GetData(), 6);
        w.LE32(OV_OF_TOPO_TIMEOUT, t.timeout);
    });
}

namespace {

// The 1.0 match, the selection fields of a flow-statistics request and
// the 1.3.1 match's archive text.
template <class Trigger>
std::function<void(EFieldWriter&)> FlowStatsFields(const Trigger& t, const EmProto_EBlob& text)
{
    return [&t, &text](EFieldWriter& w) {
        Match10(w, t.match10);
        w.LE16(OV_OF_FSTAT_OUT_PORT10, t.outPort10);
        w.LE16(OV_OF_FSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
        w.LE16(OV_OF_FSTAT_FLAG, Flag(t.requestFlag));
        w.Byte(OV_OF_FSTAT_TABLE10, t.tableId10);
        w.LE32(OV_OF_FSTAT_OUT_PORT13, t.outPort13);
        w.LE32(OV_OF_FSTAT_OUT_GROUP, t.outGroup);
        w.Byte(OV_OF_FSTAT_TABLE13, t.tableId13);
        w.LE16(OV_OF_FSTAT_TEXT_LEN, static_cast<uint16_t>(text.GetSize()));
        w.Put(OV_OF_FSTAT_TEXT, text.GetData(), text.GetSize());
    };
}

std::function<void(EFieldWriter&)> TimeoutField(uint32_t timeout)
{
    return [timeout](EFieldWriter& w) { w.LE16(OV_OF_TIMEOUT_AT, static_cast<uint16_t>(timeout)); };
}

}  // namespace

int OpenFlowMessageHandler::SendFlowStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                    const SessionList& sessions, const EFlowStatTriggerAttribute& t)
{
    const EmProto_EBlob text = ArchiveText(t.match13);
    return SendRequest(Row(OV_OPENFLOW_SUB_FLOW_STATS), interface, &client, &sessions, text.GetSize(),
                       FlowStatsFields(t, text));
}

int OpenFlowMessageHandler::SendAggregateStatsLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                         const ClientID& client, const SessionList& sessions,
                                                         const EFlowAggrStatTriggerAttribute& t)
{
    const EmProto_EBlob text = ArchiveText(t.match13);
    return SendRequest(Row(OV_OPENFLOW_SUB_AGGREGATE_STATS), interface, &client, &sessions, text.GetSize(),
                       FlowStatsFields(t, text));
}

int OpenFlowMessageHandler::SendSwitchFlowLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                     const SessionList& sessions,
                                                     const ESwitchFlowLearnedInfoAttribute& t)
{
    const EmProto_EBlob text = ArchiveText(t.match13);
    return SendRequest(Row(OV_OPENFLOW_SUB_SWITCH_FLOW), interface, &client, &sessions, text.GetSize(),
                       [&](EFieldWriter& w) {
                           Match10(w, t.match10);
                           w.LE16(OV_OF_SFLOW_OUT_PORT10, t.outPort10);
                           w.Byte(OV_OF_SFLOW_TABLE10, t.tableId10);
                           w.LE32(OV_OF_SFLOW_OUT_PORT13, t.outPort13);
                           w.LE32(OV_OF_SFLOW_OUT_GROUP, t.outGroup);
                           w.Byte(OV_OF_SFLOW_TABLE13, t.tableId13);
                           w.LE16(OV_OF_SFLOW_TEXT_LEN, static_cast<uint16_t>(text.GetSize()));
                           w.Put(OV_OF_SFLOW_TEXT, text.GetData(), text.GetSize());
                       });
}

int OpenFlowMessageHandler::SendPortStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                    const SessionList& sessions, const EPortStatTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_PORT_STATS), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE32(OV_OF_PSTAT_PORT13, t.portNo13);
        w.LE16(OV_OF_PSTAT_PORT10, t.portNo10);
        w.LE16(OV_OF_PSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
        w.LE16(OV_OF_PSTAT_FLAG, Flag(t.requestFlag));
    });
}

int OpenFlowMessageHandler::SendVendorStatsLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                      const ClientID& client, const SessionList& sessions,
                                                      const EVendorStatTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_VENDOR_STATS), interface, &client, &sessions, t.dataLength,
                       [&](EFieldWriter& w) {
                           w.LE32(OV_OF_VSTAT_VENDOR, t.vendorId);
                           w.LE32(OV_OF_VSTAT_TYPE, t.experimenterType);
                           w.LE16(OV_OF_VSTAT_DATA_LEN, t.dataLength);
                           w.LE16(OV_OF_VSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
                           VendorData(w, OV_OF_VSTAT_DATA, t);
                       });
}

int OpenFlowMessageHandler::SendVendorMsgLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                    const SessionList& sessions, const EVendorMsgTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_VENDOR_MSG), interface, nullptr, &sessions, t.dataLength,
                       [&](EFieldWriter& w) {
                           w.LE32(OV_OF_VMSG_VENDOR, t.vendorId);
                           w.LE32(OV_OF_VMSG_TYPE, t.experimenterType);
                           w.LE16(OV_OF_VMSG_DATA_LEN, t.dataLength);
                           VendorData(w, OV_OF_VMSG_DATA, t);
                       });
}

int OpenFlowMessageHandler::SendDescStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                    const SessionList& sessions,
                                                    const EDescriptionStatTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_DESC_STATS), interface, &client, &sessions, 0, TimeoutField(t.timeout));
}

int OpenFlowMessageHandler::SendPortDescriptionLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                          const ClientID& client, const SessionList& sessions,
                                                          const EPortFeaturesTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_PORT_DESCRIPTION), interface, &client, &sessions, 0,
                       TimeoutField(t.timeout));
}

int OpenFlowMessageHandler::SendGroupDescLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                    const SessionList& sessions, const EGroupDescTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_GROUP_DESC), interface, &client, &sessions, 0, TimeoutField(t.timeout));
}

int OpenFlowMessageHandler::SendGroupFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                        const ClientID& client, const SessionList& sessions,
                                                        const EGroupFeatureStatTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_GROUP_FEATURES), interface, &client, &sessions, 0,
                       TimeoutField(t.timeout));
}

int OpenFlowMessageHandler::SendMeterFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                        const ClientID& client, const SessionList& sessions,
                                                        const EMeterFeatureStatsTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_METER_FEATURES), interface, &client, &sessions, 0,
                       TimeoutField(t.timeout));
}

int OpenFlowMessageHandler::SendTableStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                     const SessionList& sessions, const ETableStatTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_TABLE_STATS), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE16(OV_OF_TIMEOUT_AT, static_cast<uint16_t>(t.timeout));
        w.LE16(OV_OF_TSTAT_FLAG, Flag(t.requestFlag));
    });
}

int OpenFlowMessageHandler::SendQueueStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                     const SessionList& sessions, const EQueueStatTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_QUEUE_STATS), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE32(OV_OF_QSTAT_QUEUE, t.queueId);
        w.LE32(OV_OF_QSTAT_PORT13, t.portNo13);
        w.LE16(OV_OF_QSTAT_PORT10, t.portNo10);
        w.LE16(OV_OF_QSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
        w.LE16(OV_OF_QSTAT_FLAG, Flag(t.requestFlag));
    });
}

int OpenFlowMessageHandler::SendQueueConfigLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                      const ClientID& client, const SessionList& sessions,
                                                      const EQueueConfigTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_QUEUE_CONFIG), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE32(OV_OF_QCONF_PORT13, t.portNo13);
        w.LE16(OV_OF_QCONF_PORT10, t.portNo10);
        w.LE16(OV_OF_QCONF_TIMEOUT, static_cast<uint16_t>(t.timeout));
    });
}

int OpenFlowMessageHandler::SendGroupStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                     const SessionList& sessions, const EGroupStatsTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_GROUP_STATS), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE32(OV_OF_GSTAT_GROUP, t.groupId);
        w.LE16(OV_OF_GSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
        w.LE16(OV_OF_GSTAT_FLAG, Flag(t.requestFlag));
    });
}

int OpenFlowMessageHandler::SendMeterStatsLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID& client,
                                                     const SessionList& sessions, const EMeterStatsTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_METER_STATS), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE32(OV_OF_MSTAT_METER, t.meterId);
        w.LE16(OV_OF_MSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
    });
}

int OpenFlowMessageHandler::SendMeterConfigLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                      const ClientID& client, const SessionList& sessions,
                                                      const EMeterConfigStatsTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_METER_CONFIG), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE32(OV_OF_MSTAT_METER, t.meterId);
        w.LE16(OV_OF_MSTAT_TIMEOUT, static_cast<uint16_t>(t.timeout));
    });
}

int OpenFlowMessageHandler::SendSwitchTableFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                              const ClientID& client, const SessionList& sessions)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_SWITCH_TABLE_FEATURES), interface, &client, &sessions, 0, nullptr);
}

int OpenFlowMessageHandler::SendSwitchGroupLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                      const ClientID& client, const SessionList& sessions)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_SWITCH_GROUP), interface, &client, &sessions, 0, nullptr);
}

int OpenFlowMessageHandler::SendSwitchMeterLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                      const ClientID& client, const SessionList& sessions)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_SWITCH_METER), interface, &client, &sessions, 0, nullptr);
}

int OpenFlowMessageHandler::SendSwitchConfigLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                       const ClientID& client, const SessionList& sessions,
                                                       const ESwitchConfigTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_SWITCH_CONFIG), interface, &client, &sessions, 0, [&](EFieldWriter& w) {
        w.LE16(OV_OF_SCONF_TIMEOUT, static_cast<uint16_t>(t.timeout));
        w.Byte(OV_OF_SCONF_FLAG, Flag(t.requestFlag));
        w.LE16(OV_OF_SCONF_FLAGS, t.ConfigFlags());
        w.LE16(OV_OF_SCONF_MISS_LEN, t.missSendLength);
    });
}

int OpenFlowMessageHandler::SendBarrierRequestLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                         const SessionList& sessions)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_BARRIER_REQUEST), interface, nullptr, &sessions, 0, nullptr);
}

int OpenFlowMessageHandler::SendRoleRequestTriggerMsg(const ConfigOpenFlowInterface& interface,
                                                      const SessionList& sessions,
                                                      const ERoleRequestTriggerAttribute& t)
{
    return SendRequest(Row(OV_OPENFLOW_SUB_ROLE_REQUEST), interface, nullptr, &sessions, 0, [&](EFieldWriter& w) {
        w.LE64(OV_OF_ROLE_GENERATION, t.generationId);
        w.LE32(OV_OF_ROLE_ROLE, t.role);
    });
}

int OpenFlowMessageHandler::SendAsyncConfigTriggerLearnedInfoMsg(const ConfigOpenFlowInterface& interface,
                                                                 const ClientID& client, const SessionList& sessions,
                                                                 const EAsyncConfStatsTriggerAttribute& t)
{
    if (!t.setAsyncConfig) {
        return SendRequest(Row(OV_OPENFLOW_SUB_ASYNC_CONFIG_GET), interface, &client, &sessions, 0,
                           [&](EFieldWriter& w) { w.LE16(OV_OF_ASYNC_TIMEOUT, static_cast<uint16_t>(t.timeout)); });
    }
    return SendRequest(Row(OV_OPENFLOW_SUB_ASYNC_CONFIG_SET), interface, nullptr, &sessions, 0, [&](EFieldWriter& w) {
        const EAsyncConfStatsTriggerAttribute::MaskPair* pairs[] = {&t.packetInMask, &t.portStatusMask,
                                                                     &t.flowRemovedMask};
        std::size_t at = OV_OF_ASYNC_MASKS;
        for (const auto* pair : pairs) {
            for (uint32_t mask : *pair) {
                w.LE32(at, mask);
                at += OV_OF_WORD;
            }
        }
    });
}

int OpenFlowMessageHandler::SendTableFeaturesLearnedMsg(const ConfigOpenFlowInterface& interface,
                                                        const ClientID& client, const SessionList& sessions,
                                                        const ETableFeatureStatsTriggerAttribute& t)
{
    const EmProto_EBlob text = ArchiveText(t);
    return SendRequest(Row(OV_OPENFLOW_SUB_TABLE_FEATURES), interface, &client, &sessions, text.GetSize(),
                       [&](EFieldWriter& w) {
                           w.LE16(OV_OF_TFEAT_TIMEOUT, static_cast<uint16_t>(t.GetTimeout()));
                           w.LE16(OV_OF_TFEAT_TEXT_LEN, static_cast<uint16_t>(text.GetSize()));
                           w.Put(OV_OF_TFEAT_TEXT, text.GetData(), text.GetSize());
                       });
}

int OpenFlowMessageHandler::SendPortModLearnedMsg(const ConfigOpenFlowInterface& interface, const ClientID&,
                                                  const SessionList& sessions,
                                                  const EPortFeatureModificationTriggerAttribute& t)
{
    if (m_owner == nullptr || sessions.empty()) return kResultNullPointer;
    const MessagePath path(interface);
    int result = kResultNullPointer;
    auto next = sessions.begin();
    for (std::size_t left = sessions.size(); left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, OV_OF_PORT_MOD_BATCH);
        EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_INTERFACE, OV_OPENFLOW_SUB_PORT_MOD,
                                    OV_OF_PMOD_ITEMS + OV_OF_ITEM_LEN * n);
        m.LE32(OV_OF_PMOD_DEVICE, path.Device());
        m.LE32(std::size_t{OV_OF_PMOD_DEVICE} + OV_OF_WORD, interface.GetLocalId());
        m.LE32(OV_OF_PMOD_COUNT, static_cast<uint32_t>(n));
        if (t.sendHwAddress) m.Put(OV_OF_PMOD_HW, t.hwAddress.GetBlob().GetData(), 6);
        m.LE32(OV_OF_PMOD_CONFIG, t.ConfigWord());
        m.LE32(OV_OF_PMOD_MASK, t.ConfigMask());
        m.LE32(OV_OF_PMOD_ADVERTISE, t.AdvertisedWord());
        m.LE32(OV_OF_PMOD_PORT, t.useGivenPort ? t.portNo : 0);
        m.Byte(OV_OF_PMOD_USE_PORT, Flag(t.useGivenPort));
        m.Byte(OV_OF_PMOD_USE_CONFIG, Flag(t.useRawConfig));
        m.Byte(OV_OF_PMOD_USE_ADVERTISE, Flag(t.useRawAdvertise));
        m.Byte(OV_OF_PMOD_USE_HW, Flag(t.sendHwAddress));
        next = StoreSessionItems(m, OV_OF_PMOD_ITEMS, next, n, true);
        // A refused batch does not stop the next: each names switches of
        // its own.
        result = Transmit("Send Port Modify Trigger Msg", m);
        left -= n;
    }
    return result;
}

int OpenFlowMessageHandler::SendTableModTrigger(const ConfigOpenFlowControllerTable& table,
                                                const EOpenFlowTableModMessageTriggerParam& t)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const MessagePath path(table);
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_INTERFACE, OV_OPENFLOW_SUB_TABLE_MOD, OV_OF_TMOD_LEN);
    Words(m, {path.Device(), path.Interface(), path.Session(), t.GetConfig()});
    m.Byte(OV_OF_TMOD_ALL, Flag(t.GetAllTables()));
    if (!t.GetAllTables()) m.Byte(OV_OF_TMOD_TABLE, table.GetTableId());
    return Transmit("SendTableModTrigger", m);
}

int OpenFlowMessageHandler::SendPacketOutTriggerMsg(const ConfigOpenFlowInterface& interface, const ClientID&,
                                                    const SessionList& sessions, const EPacketOutTriggerAttribute& t)
{
    if (m_owner == nullptr) return kResultNullPointer;
    // One text: the items with their ports, then the trigger's archive.
    const EmProto_EBlob archive = ArchiveText(t);
    const std::size_t itemBytes = OV_OF_ITEM_LEN * sessions.size();
    EFrameWriter text(itemBytes + archive.GetSize());
    if (!sessions.empty()) StoreSessionItems(text, 0, sessions.begin(), sessions.size(), true);
    text.Put(itemBytes, archive.GetData(), archive.GetSize());
    const EmProto_EBlob joined(text.Contents().data(), static_cast<unsigned>(text.Contents().size()));
    const MessagePath path(interface);
    return SendChunkedArchive(OV_OPENFLOW_CODE_INTERFACE, OV_OPENFLOW_SUB_PACKET_OUT, "SendPacketOutTriggerMsg",
                              {path.Device(), interface.GetLocalId(), static_cast<uint32_t>(sessions.size())},
                              OV_OF_POUT_TOTAL, joined);
}

int OpenFlowMessageHandler::SendTableMsg(const ConfigOpenFlowControllerTable& table, int type)
{
    if (m_owner == nullptr) return kResultNullPointer;
    const MessagePath path(table);
    const IdWords words = {path.Device(), path.Interface(), path.Session(), table.GetLocalId()};
    if (type == OV_OPENFLOW_SUB_ENABLE) {
        // The table flow ranges follow as messages of their own.
        ConfigOpenFlowControllerTable copy;
        copy.CopyWithoutFlowRanges(table);
        return SendChunkedArchive(OV_OPENFLOW_CODE_CONTROLLER_TABLE, OV_OPENFLOW_SUB_ENABLE, "SendTableEnable", words,
                                  OV_OF_CTAB_TOTAL, ArchiveText(copy));
    }
    if (type != OV_OPENFLOW_SUB_DISABLE) return kResultUnknownSubCode;
    EFrameWriter m = NewMessage(OV_OPENFLOW_CODE_CONTROLLER_TABLE, OV_OPENFLOW_SUB_DISABLE, OV_OF_CTAB_DISABLE_LEN);
    Words(m, words);
    return Transmit("SendControllerTableDisable", m);
}

}  // namespace OpenFlow
