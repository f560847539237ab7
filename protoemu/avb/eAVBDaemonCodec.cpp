#include "eAVBDaemonCodec.h"

#include <algorithm>
#include <string>
#include <vector>

#include <cstdio>

#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"
#include "eDaemonHandlerKit.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "ov_wire_avb.h"

namespace AVBDaemonCodec {

namespace {

using EmProto_Wire::Load16;
using EmProto_Wire::Load32;
using EmProto_Wire::Load64;

// How a column's cell is read from its entry.
enum class Kind { kU8, kU16, kU32, kS8, kMac, kU64 };

struct Field {
    const char* name;
    Kind kind;
    unsigned at;
};

MVValueConstants::MultiValueFormat FormatOf(Kind kind)
{
    switch (kind) {
    case Kind::kMac: return MVValueConstants::kMac;
    case Kind::kU64: return MVValueConstants::kHex;
    default: return MVValueConstants::kDecimal;
    }
}

int32_t BitsOf(Kind kind)
{
    switch (kind) {
    case Kind::kMac: return 48;
    case Kind::kU64: return 64;
    default: return 32;
    }
}

MVValue Cell(const unsigned char* entry, const Field& f)
{
    const unsigned char* p = entry + f.at;
    switch (f.kind) {
    case Kind::kU8: return MVValue::CreateInt32Value(p[0]);
    case Kind::kU16: return MVValue::CreateInt32Value(Load16(p));
    case Kind::kU32: return MVValue::CreateInt32Value(Load32(p));
    // The listener sub-state is signed: widened with its sign.
    case Kind::kS8: return MVValue::CreateInt32Value(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p[0]))));
    case Kind::kMac: return MVValue::CreateInt48Value((uint64_t{Load16(p)} << 32) | Load32(p + 2));
    case Kind::kU64: return MVValue::CreateInt64Value(Load64(p));
    }
    return MVValue();
}

const MVValue& NotApplicable()
{
    static const MVValue na = MVValue::CreateStringValue(" NA ");
    return na;
}

// The 13 stream columns, then the failure columns of the listener table.
const std::vector<Field> kStreamFields = {
    {"attrType", Kind::kU8, OV_AVB_ST_ATTR},
    {"streamId", Kind::kU64, OV_AVB_ST_STREAM},
    {"destMac", Kind::kMac, OV_AVB_ST_DEST},
    {"vlanId", Kind::kU16, OV_AVB_ST_VLAN},
    {"maxFrameSize", Kind::kU16, OV_AVB_ST_MAX_FRAME},
    {"maxIntervalFrame", Kind::kU16, OV_AVB_ST_MAX_INTERVAL},
    {"priority", Kind::kU8, OV_AVB_ST_PRIORITY},
    {"rank", Kind::kU8, OV_AVB_ST_RANK},
    {"latency", Kind::kU32, OV_AVB_ST_LATENCY},
    {"subState", Kind::kS8, OV_AVB_ST_SUBSTATE},
    {"applicantState", Kind::kU8, OV_AVB_ST_APPLICANT},
    {"registrarState", Kind::kU8, OV_AVB_ST_REGISTRAR},
    {"srcMac", Kind::kMac, OV_AVB_ST_SOURCE},
};
const std::vector<Field> kFailureFields = {
    {"errorCode", Kind::kU8, OV_AVB_ST_ERROR},
    {"bridgeId", Kind::kU64, OV_AVB_ST_BRIDGE},
};
// The 41 counters in offset order.
const char* const kCounterNames[OV_AVB_ST_COUNTER_COUNT] = {
    "talkerAdvTx", "talkerJoinMtTx", "talkerJoinInTx", "talkerInTx", "talkerNewTx", "talkerMtTx", "talkerLvTx",
    "listenerAdvRx", "listenerReadyRx", "listenerReadyFailedRx", "listenerAskingFailedRx", "listenerNewRx",
    "listenerJoinMtRx", "listenerJoinInRx", "listenerInRx", "listenerLvRx", "listenerMtRx", "talkerAdvRx",
    "talkerFailedRx", "talkerNewRx", "talkerJoinMtRx", "talkerJoinInRx", "talkerInRx", "talkerLvRx", "talkerMtRx",
    "talkerFailedNewRx", "talkerFailedJoinMtRx", "talkerFailedJoinInRx", "talkerFailedInRx", "talkerFailedLvRx",
    "talkerFailedMtRx", "listenerAdvTx", "listenerReadyTx", "listenerReadyFailedTx", "listenerAskingFailedTx",
    "listenerJoinMtTx", "listenerJoinInTx", "listenerInTx", "listenerNewTx", "listenerMtTx", "listenerLvTx",
};

std::vector<Field> Counters(unsigned from, unsigned to)
{
    std::vector<Field> out;
    for (unsigned at = from; at <= to; at += 4) {
        out.push_back({kCounterNames[(at - OV_AVB_ST_COUNTERS) / 4], Kind::kU32, at});
    }
    return out;
}

std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts)
{
    std::vector<Field> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Which cells of a stream row its entry fills: the named columns and the
// counters in the offset ranges; one column holds a constant; every other
// column is " NA ".
struct RowRule {
    int attrType;
    std::vector<const char*> names;
    std::vector<std::pair<unsigned, unsigned>> counters;
    const char* fixedName;
    uint32_t fixedValue;
};

const char* const kTalkerStreamNames[] = {"attrType", "streamId", "destMac", "vlanId", "maxFrameSize",
                                         "maxIntervalFrame", "priority", "rank", "latency", "applicantState",
                                         "registrarState", "srcMac"};
const char* const kListenerNames[] = {"attrType", "streamId", "subState", "applicantState", "registrarState",
                                      "srcMac"};

std::vector<const char*> Names(std::initializer_list<const char*> extra, bool talker)
{
    std::vector<const char*> out;
    if (talker) {
        out.assign(std::begin(kTalkerStreamNames), std::end(kTalkerStreamNames));
    } else {
        out.assign(std::begin(kListenerNames), std::end(kListenerNames));
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// The talker advertise rows fix the sub-state at 4, the listener rows the
// rank at 2.
const std::vector<RowRule> kTalkerRules = {
    {OV_AVB_ATTR_TALKER, Names({}, true), {{48, 72}}, "subState", 4},
    {OV_AVB_ATTR_LISTENER, Names({}, false), {{76, 112}}, "rank", 2},
};
const std::vector<RowRule> kListenerRules = {
    {OV_AVB_ATTR_TALKER, Names({}, true), {{116, 116}, {124, 168}}, "subState", 4},
    {OV_AVB_ATTR_TALKER_FAILED, Names({"errorCode", "bridgeId"}, true), {{120, 168}}, "subState", 4},
    {OV_AVB_ATTR_LISTENER, Names({}, false), {{172, 208}}, "rank", 2},
};

struct Table {
    uint8_t code;
    const char* name;
    std::size_t entry;
    std::vector<Field> fields;
    const std::vector<RowRule>* rules;  // null: every column from the entry
};

const std::vector<Field> kVlanFields = {
    {"vlanId", Kind::kU16, OV_AVB_VLAN_ID},
    {"applicantState", Kind::kU8, OV_AVB_VLAN_APPLICANT},
    {"registrarState", Kind::kU8, OV_AVB_VLAN_REGISTRAR},
    {"srcMac", Kind::kMac, OV_AVB_VLAN_SOURCE},
};
const std::vector<Field> kDomainFields = {
    {"classId", Kind::kU8, OV_AVB_DOM_CLASS},
    {"classPriority", Kind::kU8, OV_AVB_DOM_PRIORITY},
    {"classVid", Kind::kU16, OV_AVB_DOM_VID},
    {"applicantState", Kind::kU8, OV_AVB_DOM_APPLICANT},
    {"registrarState", Kind::kU8, OV_AVB_DOM_REGISTRAR},
    {"srcMac", Kind::kMac, OV_AVB_DOM_SOURCE},
    {"domainAdvTx", Kind::kU32, OV_AVB_DOM_TX},
    {"domainAdvRx", Kind::kU32, OV_AVB_DOM_RX},
};

const std::vector<Table>& Tables()
{
    static const std::vector<Table> tables = {
        {OV_AVB_CODE_TALKER_STREAMS, "TalkerStreamDatabaseTable", OV_AVB_ST_LEN,
         Join({kStreamFields, Counters(OV_AVB_ST_COUNTERS, OV_AVB_ST_TALKER_LAST)}), &kTalkerRules},
        {OV_AVB_CODE_TALKER_VLANS, "TalkerVlanDatabaseTable", OV_AVB_VLAN_LEN, kVlanFields, nullptr},
        {OV_AVB_CODE_TALKER_DOMAINS, "TalkerDomainDatabaseTable", OV_AVB_DOM_LEN, kDomainFields, nullptr},
        {OV_AVB_CODE_LISTENER_STREAMS, "ListenerStreamDatabaseTable", OV_AVB_ST_LEN,
         Join({kStreamFields, kFailureFields, Counters(OV_AVB_ST_LISTENER_FIRST, OV_AVB_ST_LEN - 4)}),
         &kListenerRules},
        {OV_AVB_CODE_LISTENER_VLANS, "ListenerLearnedInfoVlanDatabase", OV_AVB_VLAN_LEN, kVlanFields, nullptr},
        {OV_AVB_CODE_LISTENER_DOMAINS, "ListenerDomainDatabaseTable", OV_AVB_DOM_LEN, kDomainFields, nullptr},
    };
    return tables;
}

bool Fills(const RowRule& rule, const Field& f)
{
    for (const char* name : rule.names) {
        if (std::string(name) == f.name) return true;
    }
    if (f.at < OV_AVB_ST_COUNTERS) return false;
    for (const auto& [from, to] : rule.counters) {
        if (f.at >= from && f.at <= to) return true;
    }
    return false;
}

}  // namespace

bool ReadResponse(uint8_t code, const unsigned char* payload, std::size_t length, Response& out)
{
    const auto table = std::find_if(Tables().begin(), Tables().end(), [code](const Table& t) { return t.code == code; });
    if (table == Tables().end() || payload == nullptr || length < OV_AVB_RSP_ENTRIES) return false;
    out.index = Load32(payload + OV_AVB_RSP_INDEX);
    out.interfaceId = Load32(payload + OV_AVB_RSP_INTERFACE);
    out.count = Load16(payload + OV_AVB_RSP_COUNT);
    out.final = (payload[OV_AVB_RSP_FLAGS] & OV_AVB_RSP_FLAG_FINAL) != 0;
    out.table = table->name;
    out.columns.clear();
    for (const Field& f : table->fields) out.columns.push_back({f.name, FormatOf(f.kind), BitsOf(f.kind)});
    // Only the whole entries inside the payload are read.
    out.entries = std::min<std::size_t>(out.count, (length - OV_AVB_RSP_ENTRIES) / table->entry);
    out.rows.clear();
    for (std::size_t i = 0; i < out.entries; ++i) {
        const unsigned char* entry = payload + OV_AVB_RSP_ENTRIES + i * table->entry;
        EmProto_eHal::ECPFEmLearnedInfoRow row;
        if (table->rules == nullptr) {
            for (const Field& f : table->fields) row.SetValue(f.name, Cell(entry, f));
        } else {
            const auto rule = std::find_if(table->rules->begin(), table->rules->end(),
                                           [entry](const RowRule& r) { return r.attrType == entry[OV_AVB_ST_ATTR]; });
            // An attribute type without a rule adds no row.
            if (rule == table->rules->end()) continue;
            for (const Field& f : table->fields) {
                if (std::string(f.name) == rule->fixedName) {
                    row.SetValue(f.name, MVValue::CreateInt32Value(rule->fixedValue));
                } else {
                    row.SetValue(f.name, Fills(*rule, f) ? Cell(entry, f) : NotApplicable());
                }
            }
        }
        out.rows.push_back(std::move(row));
    }
    return true;
}

namespace {

constexpr std::size_t kBytesPerLine = 96;

int HandleTraceMessage(EmProto_ETrace* trace, uint8_t subCode, uint8_t option, const unsigned char* payload,
                       std::size_t length)
{
    if (trace == nullptr) return kHandled;
    const int level = option > kTraceLowDebug ? int{kTraceLowDebug} : int{option};
    if (!trace->IsLevelEnabled(level)) return kHandled;
    if (subCode != OV_AVB_TRACE_TEXT && subCode != OV_AVB_TRACE_BYTES) return kUnknownSubCode;
    if (length == 0) return kEmpty;
    trace->TraceString(level, subCode == OV_AVB_TRACE_TEXT
                                  ? std::string(reinterpret_cast<const char*>(payload), length)
                                  : BinaryText("Binary TraceMsg Recv'd", payload, length));
    return kTraced;
}

void HandleResponse(EmProto_ETrace* trace, uint8_t port, uint8_t code, const unsigned char* payload,
                    std::size_t length, bool talker)
{
    Response response;
    if (!ReadResponse(code, payload, length, response)) {
        if (trace != nullptr) trace->TraceString(kTraceError, "AVB response shorter than its header, dropped\n");
        return;
    }
    if (trace != nullptr && trace->IsLevelEnabled(kTraceDebug)) {
        const char* who = talker ? "Talker" : "Listener";
        trace->TraceString(kTraceDebug, std::string(" P.H received response from the daemon:  ") + who +
                                            " Index : " + std::to_string(response.index) + " " + who +
                                            " Interface Id: " + std::to_string(response.interfaceId) + " Type : " +
                                            std::to_string(code) + " \n");
    }
    if (response.entries < response.count && trace != nullptr) {
        trace->TraceString(kTraceError, "AVB response of " + std::to_string(response.count) + " entries holds " +
                                            std::to_string(response.entries) + ", the rest dropped\n");
    }
    EmProto_eHal::ECPFEmLearnedInfoDB db(static_cast<int32_t>(kDatabaseKind), code);
    db.AddTableOfColumns(response.table, response.columns);
    for (const auto& row : response.rows) db.AddRow(response.table, row);
    if (CPFMessaging* messaging = EmProto_GetCPFMessaging()) {
        messaging->SendLearnedInfo(port, kCpfProtocolId, {0, kPathList, response.index}, db, response.final ? 1 : 0);
    }
}

}  // namespace

int HandleMessage(EmProto_ETrace* trace, uint8_t port, int applicationId, const unsigned char* buffer, int position)
{
    if (applicationId != OV_AVB_APP) return kOtherApplication;
    if (buffer == nullptr || position < 0) return kHandled;
    const std::size_t frame = EmProto_DaemonKit::LinkFrameLength(buffer);
    const std::size_t at = static_cast<std::size_t>(position);
    if (frame < at + OV_MSG_HDR_LEN) return kHandled;
    const unsigned char* header = buffer + at;
    const uint8_t code = header[OV_MSG_OFF_CODE - OV_FRAME_HDR_LEN];
    const unsigned char* payload = header + OV_MSG_HDR_LEN;
    const std::size_t held = frame - at - OV_MSG_HDR_LEN;
    const std::size_t stated = Load16(header + (OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN));
    switch (code) {
    case OV_AVB_CODE_TRACE:
        return HandleTraceMessage(trace, header[OV_MSG_OFF_SUBCODE - OV_FRAME_HDR_LEN],
                                  header[OV_MSG_OFF_OPTION - OV_FRAME_HDR_LEN], payload, std::min(stated, held));
    case OV_AVB_CODE_TALKER_STREAMS:
    case OV_AVB_CODE_TALKER_VLANS:
    case OV_AVB_CODE_TALKER_DOMAINS: HandleResponse(trace, port, code, payload, held, true); return kHandled;
    case OV_AVB_CODE_LISTENER_STREAMS:
    case OV_AVB_CODE_LISTENER_VLANS:
    case OV_AVB_CODE_LISTENER_DOMAINS: HandleResponse(trace, port, code, payload, held, false); return kHandled;
    default: return kHandled;
    }
}

std::string BinaryText(const std::string& title, const unsigned char* bytes, std::size_t length)
{
    std::string text = title + ":\n";
    char pair[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, " %.2x", bytes[i]);
        text += pair;
        if ((i + 1) % kBytesPerLine == 0) text += "\n";
    }
    return text + "\n";
}

}  // namespace AVBDaemonCodec
