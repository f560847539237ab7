// The CPF tables of CFM's learned answers. Each table
// is a row of column definitions whose cells are read from a record by the
// column's own function; a link trace's hop records use the columns' second
// function. Every record is checked to lie within the payload before a
// byte of it is read.
#include "eCFMLearnedInfoTables.h"

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "MVValue.h"
#include "eCFMOvOSMessageHandler.h"
#include "eCPFMessaging.h"
#include "eMACAddress.h"
#include "eWireBytes.h"
#include "ov_wire_cfm.h"

namespace CFM {

namespace {

using EmProto_Wire::Load16;
using EmProto_Wire::Load32;

// The answer header behind the client's record, by form.
constexpr std::size_t kBridgeAt = OV_CFM_CLIENT_LEN;
constexpr std::size_t kRecordsAt = OV_CFM_CLIENT_LEN + OV_CFM_LI_HDR_LEN;

// One record (or a link trace's entry header or hop record) and its form.
struct View {
    const uint8_t* at;
    bool periodic;
};
using Cell = MVValue (*)(const View&);

struct Column {
    const char* name;
    MVValueConstants::MultiValueFormat format;
    int32_t length;
    Cell cell;
    Cell hopCell = nullptr;  // link trace: the cell of a hop row
};

constexpr auto kString = MVValueConstants::kString;
constexpr auto kDecimal = MVValueConstants::kDecimal;

MVValue Text(const std::string& text) { return MVValue::CreateStringValue(text); }
MVValue Number(uint32_t value) { return MVValue(static_cast<unsigned int>(value)); }
MVValue NumberText(uint32_t value) { return Text(std::to_string(value)); }
MVValue Blank(const View&) { return Text(" "); }

std::string MacText(const uint8_t* at)
{
    EmProto_EMACAddress mac;
    mac = EmProto_EBlob(at, EmProto_EMACAddress::kLength);
    return mac.ToString();
}

std::string TagText(uint32_t word)
{
    char text[64];
    std::snprintf(text, sizeof text, "ID:%d, Priority:%d, TPID:0x%x", static_cast<int>(word & 0x0FFF),
                  static_cast<int>((word >> 13) & 0x7), static_cast<unsigned>(word >> 16));
    return text;
}

// The VLAN-text rule: one tag in "vlan", two in "sVlan" and "cVlan".
enum class VlanCell { kVlan, kOuter, kInner };
MVValue VlanText(uint32_t outer, uint32_t inner, VlanCell cell)
{
    if (inner != 0) {
        if (cell == VlanCell::kVlan) return Text("N/A");
        return Text(TagText(cell == VlanCell::kOuter ? outer : inner));
    }
    if (cell != VlanCell::kVlan) return Text("N/A");
    return Text(outer == 0 ? "No VLAN" : TagText(outer));
}

template <std::size_t Outer, std::size_t Inner, VlanCell Which>
MVValue Vlan(const View& v)
{
    return VlanText(Load32(v.at + Outer), Load32(v.at + Inner), Which);
}

template <std::size_t At>
MVValue Mac(const View& v)
{
    return Text(MacText(v.at + At));
}

// --- CCM ---

std::string NameText(const uint8_t* at, std::size_t field)
{
    std::size_t n = 0;
    while (n < field && at[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(at), n);
}

template <unsigned BitNumber>
MVValue StatusBit(const View& v)
{
    return Number((Load16(v.at + OV_CFM_CCMR_OFF_STATUS) >> BitNumber) & 1u);
}
template <std::size_t At>
MVValue Byte(const View& v)
{
    return Number(v.at[At]);
}
template <std::size_t At>
MVValue Word16(const View& v)
{
    return Number(Load16(v.at + At));
}
template <std::size_t At>
MVValue Word32(const View& v)
{
    return Number(Load32(v.at + At));
}

const Column kCcmColumns[] = {
    {"vlan", kString, 128, &Vlan<OV_CFM_CCMR_OFF_SVLAN, OV_CFM_CCMR_OFF_CVLAN, VlanCell::kVlan>},
    {"sVlan", kString, 128, &Vlan<OV_CFM_CCMR_OFF_SVLAN, OV_CFM_CCMR_OFF_CVLAN, VlanCell::kOuter>},
    {"cVlan", kString, 128, &Vlan<OV_CFM_CCMR_OFF_SVLAN, OV_CFM_CCMR_OFF_CVLAN, VlanCell::kInner>},
    {"mdLevel", kDecimal, 32, &Byte<OV_CFM_CCMR_OFF_MD_LEVEL>},
    {"mepMacAddress", kString, 256, &Mac<OV_CFM_CCMR_OFF_MEP_MAC>},
    {"mepId", kDecimal, 32, &Word16<OV_CFM_CCMR_OFF_MEP_ID>},
    {"rdiTxState", kDecimal, 32, &StatusBit<10>},
    {"rdiRxState", kDecimal, 32, &StatusBit<11>},
    {"someRmepDefect", kDecimal, 32, &StatusBit<2>},
    {"allRmepsDead", kDecimal, 32, &StatusBit<3>},
    {"receivedPortTlvDefect", kDecimal, 32, &StatusBit<1>},
    {"receivedIfaceTlvDefect", kDecimal, 32, &StatusBit<8>},
    {"errorCcmDefect", kDecimal, 32, &StatusBit<4>},
    {"rmepCcmDefect", kDecimal, 32, &StatusBit<6>},
    {"cciInterval", kDecimal, 32, &Byte<OV_CFM_CCMR_OFF_INTERVAL>},
    {"shortMaNameFormat", kDecimal, 32, &Byte<OV_CFM_CCMR_OFF_MA_FORMAT>},
    {"shortMaName", kString, 128,
     [](const View& v) { return Text(NameText(v.at + OV_CFM_CCMR_OFF_MA_NAME, OV_CFM_CCMR_MA_NAME_LEN)); }},
    {"mdNameFormat", kDecimal, 32, &Byte<OV_CFM_CCMR_OFF_MD_FORMAT>},
    {"mdName", kString, 128,
     [](const View& v) { return Text(NameText(v.at + OV_CFM_CCMR_OFF_MD_NAME, OV_CFM_CCMR_MD_NAME_LEN)); }},
    {"outOfSequenceCcmCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS>},
    {"errorCcmDefectCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS + 4>},
    {"portTlvDefectCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS + 8>},
    {"ifaceTlvDefectCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS + 12>},
    {"remoteMepDefectCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS + 16>},
    {"rdiTxCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS + 20>},
    {"rdiRxCount", kDecimal, 32, &Word32<OV_CFM_CCMR_OFF_COUNTERS + 24>},
};

// --- loopback: the on-demand or the periodic offset of a field ---

template <std::size_t OnDemand, std::size_t Periodic>
MVValue ByteText(const View& v)
{
    return NumberText(v.at[v.periodic ? Periodic : OnDemand]);
}
template <std::size_t OnDemand, std::size_t Periodic>
MVValue Word16Text(const View& v)
{
    return NumberText(Load16(v.at + (v.periodic ? Periodic : OnDemand)));
}
// A field of one form only; "N/A" in the other.
template <std::size_t At, bool InPeriodic, int Width>
MVValue OnlyIn(const View& v)
{
    if (v.periodic != InPeriodic) return Text("N/A");
    return NumberText(Width == 32 ? Load32(v.at + At) : Width == 16 ? Load16(v.at + At) : v.at[At]);
}

const Column kLoopbackColumns[] = {
    {"mdLevel", kString, 5, &ByteText<OV_CFM_LBR_OFF_MD_LEVEL, OV_CFM_LBR_PERIODIC_OFF_MD_LEVEL>},
    {"sourceMacAddress", kString, 50, &Mac<OV_CFM_LBR_OFF_SOURCE_MAC>},
    {"destMacAddress", kString, 50, &Mac<OV_CFM_LBR_OFF_DEST_MAC>},
    {"lbmSentCount", kString, 32, &OnlyIn<OV_CFM_LBR_PERIODIC_OFF_SENT, true, 32>},
    {"noReplyCount", kString, 32, &OnlyIn<OV_CFM_LBR_PERIODIC_OFF_NO_REPLY, true, 32>},
    {"avgRttUs", kString, 32, &OnlyIn<OV_CFM_LBR_PERIODIC_OFF_AVG_RTT, true, 16>},
    {"recentRttUs", kString, 32, &Word16Text<OV_CFM_LBR_OFF_RTT, OV_CFM_LBR_PERIODIC_OFF_RTT>},
    {"recentReachability", kString, 128,
     [](const View& v) {
         const uint8_t flags = v.at[v.periodic ? OV_CFM_LBR_PERIODIC_OFF_FLAGS : OV_CFM_LBR_OFF_FLAGS];
         return Text((flags & OV_CFM_LBR_FLAG_REACHABLE) != 0 ? "Yes" : "No");
     }},
    {"vlan", kString, 128, &Vlan<OV_CFM_LBR_OFF_SVLAN, OV_CFM_LBR_OFF_CVLAN, VlanCell::kVlan>},
    {"sVlan", kString, 128, &Vlan<OV_CFM_LBR_OFF_SVLAN, OV_CFM_LBR_OFF_CVLAN, VlanCell::kOuter>},
    {"cVlan", kString, 128, &Vlan<OV_CFM_LBR_OFF_SVLAN, OV_CFM_LBR_OFF_CVLAN, VlanCell::kInner>},
    {"transactionID", kString, 128, &OnlyIn<OV_CFM_LBR_OFF_TRANSACTION, false, 32>},
};

// --- AIS, LCK and TST: each VLAN word shown on its own ---

// "No VLAN" for an absent tag, whatever the other word holds.
template <std::size_t OnDemand, std::size_t Periodic>
MVValue OwnVlan(const View& v)
{
    const uint32_t word = Load32(v.at + (v.periodic ? Periodic : OnDemand));
    return Text(word == 0 ? "No VLAN" : TagText(word));
}
template <std::size_t At, uint8_t Flag>
MVValue FlagBit(const View& v)
{
    return Number((v.at[At] & Flag) != 0 ? 1u : 0u);
}

const Column kAisColumns[] = {
    {"sVlan", kString, 35, &OwnVlan<OV_CFM_SIGR_OFF_SVLAN, OV_CFM_SIGR_OFF_SVLAN>},
    {"cVlan", kString, 35, &OwnVlan<OV_CFM_SIGR_OFF_CVLAN, OV_CFM_SIGR_OFF_CVLAN>},
    {"remoteMacAddress", kString, 18, &Mac<OV_CFM_SIGR_OFF_REMOTE_MAC>},
    {"localMacAddress", kString, 18, &Mac<OV_CFM_SIGR_OFF_LOCAL_MAC>},
    {"txState", kDecimal, 32, &FlagBit<OV_CFM_AISR_OFF_FLAGS, OV_CFM_SIGR_FLAG_TX>},
    {"txCount", kDecimal, 32, &Word32<OV_CFM_SIGR_OFF_TX>},
    {"rxState", kDecimal, 32, &FlagBit<OV_CFM_AISR_OFF_FLAGS, OV_CFM_SIGR_FLAG_RX>},
    {"rxCount", kDecimal, 32, &Word32<OV_CFM_SIGR_OFF_RX>},
};

const Column kTstColumns[] = {
    {"sVlan", kString, 35, &OwnVlan<OV_CFM_SIGR_OFF_SVLAN, OV_CFM_SIGR_OFF_SVLAN>},
    {"cVlan", kString, 35, &OwnVlan<OV_CFM_SIGR_OFF_CVLAN, OV_CFM_SIGR_OFF_CVLAN>},
    {"remoteMacAddress", kString, 18, &Mac<OV_CFM_SIGR_OFF_REMOTE_MAC>},
    {"localMacAddress", kString, 18, &Mac<OV_CFM_SIGR_OFF_LOCAL_MAC>},
    {"txState", kDecimal, 32, &FlagBit<OV_CFM_TSTR_OFF_FLAGS, OV_CFM_SIGR_FLAG_TX>},
    {"txCount", kDecimal, 32, &Word32<OV_CFM_SIGR_OFF_TX>},
    {"rxCount", kDecimal, 32, &Word32<OV_CFM_SIGR_OFF_RX>},
    {"outOfSeqTSTCount", kDecimal, 32, &Word32<OV_CFM_TSTR_OFF_OUT_OF_SEQ>},
    {"prbsBitErrCount", kDecimal, 32, &Word32<OV_CFM_TSTR_OFF_PRBS_ERR>},
};

// --- delay and loss: every cell a text, "N/A" where the form has no field ---

std::string PairText(const uint8_t* at)
{
    char text[24];
    std::snprintf(text, sizeof text, "%u.%u", static_cast<unsigned>(Load32(at)), static_cast<unsigned>(Load32(at + 4)));
    return text;
}
template <std::size_t OnDemand, std::size_t Periodic>
MVValue Word32Text(const View& v)
{
    return NumberText(Load32(v.at + (v.periodic ? Periodic : OnDemand)));
}
template <std::size_t OnDemand, std::size_t Periodic>
MVValue Pair(const View& v)
{
    return Text(PairText(v.at + (v.periodic ? Periodic : OnDemand)));
}
template <std::size_t At>
MVValue PeriodicPair(const View& v)
{
    return Text(v.periodic ? PairText(v.at + At) : "N/A");
}

const Column kDelayColumns[] = {
    {"sVlan", kString, 35, &OwnVlan<OV_CFM_DMR_OFF_SVLAN, OV_CFM_DMR_OFF_SVLAN>},
    {"cVlan", kString, 35, &OwnVlan<OV_CFM_DMR_OFF_CVLAN, OV_CFM_DMR_OFF_CVLAN>},
    {"megLevel", kString, 1, &ByteText<OV_CFM_DMR_OFF_MEG_LEVEL, OV_CFM_DMR_OFF_MEG_LEVEL>},
    {"sourceMacAddr", kString, 18, &Mac<OV_CFM_DMR_OFF_SOURCE_MAC>},
    {"destMacAddr", kString, 18, &Mac<OV_CFM_DMR_OFF_DEST_MAC>},
    {"recentDelaySec", kString, 32, &Word32Text<OV_CFM_DMR_OFF_DELAY_SEC, OV_CFM_DMR_PERIODIC_OFF_DELAY_SEC>},
    {"recentDelayNanoSec", kString, 32, &Word32Text<OV_CFM_DMR_OFF_DELAY_NSEC, OV_CFM_DMR_PERIODIC_OFF_DELAY_NSEC>},
    {"dmmSentCount", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_SENT, true, 32>},
    {"noReplyCount", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_NO_REPLY, true, 32>},
    {"oneDMRcvCount", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_1DM_RCV, true, 32>},
    {"avgDelaySec", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_AVG_SEC, true, 32>},
    {"avgDelayNanoSec", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_AVG_NSEC, true, 32>},
    {"avgDelayVariationSec", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_SEC, true, 32>},
    {"avgDelayVariationNanoSec", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_NSEC, true, 32>},
    {"recentDelayVariationSec", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_VAR_SEC, true, 32>},
    {"recentDelayVariationNanoSec", kString, 32, &OnlyIn<OV_CFM_DMR_PERIODIC_OFF_VAR_NSEC, true, 32>},
};

const Column kLossColumns[] = {
    {"sVlan", kString, 35, &OwnVlan<OV_CFM_LMR_OFF_SVLAN, OV_CFM_LMR_PERIODIC_OFF_SVLAN>},
    {"cVlan", kString, 35, &OwnVlan<OV_CFM_LMR_OFF_CVLAN, OV_CFM_LMR_PERIODIC_OFF_CVLAN>},
    {"megLevel", kString, 35, &ByteText<OV_CFM_LMR_OFF_MEG_LEVEL, OV_CFM_LMR_PERIODIC_OFF_MEG_LEVEL>},
    {"sourceMacAddr", kString, 35, &Mac<OV_CFM_LMR_OFF_SOURCE_MAC>},
    {"destMacAddr", kString, 35, &Mac<OV_CFM_LMR_OFF_DEST_MAC>},
    {"lmmSentCount", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_LMM_SENT, true, 32>},
    {"noReplyCount", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_NO_REPLY, true, 32>},
    {"ccmSentCount", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_CCM_SENT, true, 32>},
    {"ccmRcvCount", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_CCM_RCV, true, 32>},
    {"currentNearEndLoss", kString, 35, &Word32Text<OV_CFM_LMR_OFF_NEAR_LOSS, OV_CFM_LMR_PERIODIC_OFF_NEAR_LOSS>},
    {"currentNearEndLossRatio", kString, 35, &Pair<OV_CFM_LMR_OFF_NEAR_RATIO, OV_CFM_LMR_PERIODIC_OFF_NEAR_RATIO>},
    {"avgNearEndLoss", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_AVG_NEAR_LOSS>},
    {"avgNearEndLossRatio", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_AVG_NEAR_RATIO>},
    {"maxNearEndLoss", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_MAX_NEAR_LOSS, true, 32>},
    {"maxNearEndLossRatio", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_MAX_NEAR_RATIO>},
    {"minNearEndLoss", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_MIN_NEAR_LOSS, true, 32>},
    {"minNearEndLossRatio", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_MIN_NEAR_RATIO>},
    {"currentFarEndLoss", kString, 35, &Word32Text<OV_CFM_LMR_OFF_FAR_LOSS, OV_CFM_LMR_PERIODIC_OFF_FAR_LOSS>},
    {"currentFarEndLossRatio", kString, 35, &Pair<OV_CFM_LMR_OFF_FAR_RATIO, OV_CFM_LMR_PERIODIC_OFF_FAR_RATIO>},
    {"avgFarEndLoss", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_AVG_FAR_LOSS>},
    {"avgFarEndLossRatio", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_AVG_FAR_RATIO>},
    {"maxFarEndLoss", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_MAX_FAR_LOSS, true, 32>},
    {"maxFarEndLossRatio", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_MAX_FAR_RATIO>},
    {"minFarEndLoss", kString, 35, &OnlyIn<OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_LOSS, true, 32>},
    {"minFarEndLossRatio", kString, 35, &PeriodicPair<OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_RATIO>},
};

// --- link trace: an entry row per hop header, a hop row per reply record ---

MVValue ReplyStatus(const View& v)
{
    const uint8_t flags = v.at[OV_CFM_LTH_OFF_FLAGS];
    if ((flags & OV_CFM_LTH_FLAG_REPLIED) == 0) return Text("No Reply");
    return Text((flags & OV_CFM_LTH_FLAG_DONE) != 0 ? "Complete Reply" : "Partial Reply");
}
MVValue HopCount(const View& v)
{
    return NumberText(v.periodic ? v.at[OV_CFM_LTH_OFF_HOPS] : Load16(v.at + OV_CFM_LTH_OFF_HOPS));
}
template <std::size_t At, uint8_t Flag>
MVValue HopMac(const View& v)
{
    return Text((v.at[OV_CFM_LTR_OFF_FLAGS] & Flag) != 0 ? MacText(v.at + At) : "N/A");
}

constexpr std::size_t kCounters = OV_CFM_LTH_PERIODIC_OFF_COUNTERS;
const Column kLinkTraceColumns[] = {
    {"mdLevel", kString, 35, &ByteText<OV_CFM_LTH_OFF_MD_LEVEL, OV_CFM_LTH_OFF_MD_LEVEL>, &Blank},
    {"sourceMacAddress", kString, 50, &Mac<OV_CFM_LTH_OFF_SOURCE_MAC>, &Blank},
    {"destMacAddress", kString, 50, &Mac<OV_CFM_LTH_OFF_DEST_MAC>, &Blank},
    {"ltmSentCount", kString, 35, &OnlyIn<kCounters, true, 32>, &Blank},
    {"noReplyCount", kString, 35, &OnlyIn<kCounters + 4, true, 32>, &Blank},
    {"partialReplyCount", kString, 35, &OnlyIn<kCounters + 8, true, 32>, &Blank},
    {"completeReplyCount", kString, 35, &OnlyIn<kCounters + 12, true, 32>, &Blank},
    {"avgHopCount", kString, 35, &OnlyIn<OV_CFM_LTH_PERIODIC_OFF_AVG_HOPS, true, 8>, &Blank},
    {"recentHopCount", kString, 35, &HopCount, &Blank},
    {"vlan", kString, 128, &Vlan<OV_CFM_LTH_OFF_SVLAN, OV_CFM_LTH_OFF_CVLAN, VlanCell::kVlan>, &Blank},
    {"sVlan", kString, 128, &Vlan<OV_CFM_LTH_OFF_SVLAN, OV_CFM_LTH_OFF_CVLAN, VlanCell::kOuter>, &Blank},
    {"cVlan", kString, 128, &Vlan<OV_CFM_LTH_OFF_SVLAN, OV_CFM_LTH_OFF_CVLAN, VlanCell::kInner>, &Blank},
    {"transactionID", kString, 128, &OnlyIn<OV_CFM_LTH_OFF_TRANSACTION, false, 32>, &Blank},
    {"timeToLive", kString, 128, &Blank, [](const View& v) { return NumberText(v.at[OV_CFM_LTR_OFF_TTL]); }},
    {"ingressMAC", kString, 128, &Blank, &HopMac<OV_CFM_LTR_OFF_INGRESS, OV_CFM_LTR_FLAG_INGRESS>},
    {"egressMAC", kString, 128, &Blank, &HopMac<OV_CFM_LTR_OFF_EGRESS, OV_CFM_LTR_FLAG_EGRESS>},
    {"selfReply", kString, 128, &Blank,
     [](const View& v) { return Text(v.at[OV_CFM_LTR_OFF_SELF] != 0 ? "Yes" : "No"); }},
    {"recentReplyStatus", kString, 128, &ReplyStatus, &Blank},
};

// One table being built: its database, the columns looked up once, and
// where the answer's records lie.
class TableBuild {
public:
    TableBuild(const char* name, std::span<const Column> columns, int type, const uint8_t* payload,
               std::size_t length, bool periodic)
        : m_db(ECFMLearnedInfo::kDatabaseKind, type), m_columns(columns), m_payload(payload), m_length(length),
          m_periodic(periodic)
    {
        std::vector<EmProto_eHal::ECPFEmLearnedInfoColumnDefinition> definitions;
        for (const Column& c : columns) {
            EmProto_eHal::ECPFEmLearnedInfoColumnDefinition d;
            d.name = c.name;
            d.format = c.format;
            d.length = c.length;
            definitions.push_back(d);
        }
        m_db.AddTableOfColumns(name, definitions);
        const auto table = m_db.GetTable(name);
        for (const Column& c : columns) m_cells.push_back(table->GetColumn(c.name));
        const uint8_t* header = payload + kBridgeAt;
        m_bridge = Load32(header + OV_CFM_LI_OFF_BRIDGE);
        const std::size_t flagsAt = periodic ? OV_CFM_LI_PERIODIC_OFF_FLAGS : OV_CFM_LI_OFF_FLAGS;
        m_last = (header[flagsAt] & OV_CFM_LI_FLAG_LAST) != 0;
        m_count = Load16(header + (periodic ? OV_CFM_LI_PERIODIC_OFF_COUNT : OV_CFM_LI_OFF_COUNT));
    }

    unsigned Count() const { return m_count; }
    bool Periodic() const { return m_periodic; }
    // The record of `size` bytes at `at` of the payload; null when it does
    // not lie within it.
    const uint8_t* At(std::size_t at, std::size_t size) const
    {
        return at <= m_length && m_length - at >= size ? m_payload + at : nullptr;
    }
    // A row: each column's (or its hop cell's) value of the record.
    void Row(const uint8_t* record, bool hop)
    {
        const View view{record, m_periodic};
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const Cell cell = hop ? m_columns[i].hopCell : m_columns[i].cell;
            m_cells[i]->AddValue(cell(view));
        }
    }
    void HandOver(CFMCodecOwner* handler)
    {
        CPFMessaging* cpf = EmProto_GetCPFMessaging();
        if (cpf == nullptr) return;
        const uint32_t port = handler != nullptr ? handler->GetPortNumber() : 0;
        cpf->SendLearnedInfo(port, ECFMLearnedInfo::kProtocolCode, {0, ECFMLearnedInfo::kBridgeListId, m_bridge},
                             m_db, m_last ? 1 : 0);
    }

private:
    EmProto_eHal::ECPFEmLearnedInfoDB m_db;
    std::span<const Column> m_columns;
    std::vector<std::shared_ptr<EmProto_eHal::ECPFEmLearnedInfoCol>> m_cells;
    const uint8_t* m_payload;
    std::size_t m_length;
    bool m_periodic;
    uint32_t m_bridge = 0;
    bool m_last = false;
    unsigned m_count = 0;
};

// A payload with a whole answer header behind the client's record.
bool HasHeader(const uint8_t* payload, std::size_t length) { return payload != nullptr && length >= kRecordsAt; }

// The rows of an answer of fixed-size records.
void FixedRecords(TableBuild& build, std::size_t size)
{
    for (unsigned i = 0; i < build.Count(); ++i) {
        const uint8_t* record = build.At(kRecordsAt + i * size, size);
        if (record == nullptr) return;
        build.Row(record, false);
    }
}

// A learned-information type: its builder and the answer's form.
struct DispatchRow {
    int type;
    void (*build)(ECFMLearnedInfo&, const uint8_t*, std::size_t, int periodic);
    int periodic;
};
void Ccm(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int) { l.BuildCcmTable(p, n); }
void LinkTrace(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int periodic)
{
    l.BuildLinkTraceTable(p, n, periodic);
}
void Loopback(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int periodic)
{
    l.BuildLoopbackTable(p, n, periodic);
}
void Ais(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int) { l.BuildAisTable(p, n); }
void Tst(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int) { l.BuildTstTable(p, n); }
void Lck(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int) { l.BuildLckTable(p, n); }
void Delay(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int periodic) { l.BuildDelayTable(p, n, periodic); }
void Loss(ECFMLearnedInfo& l, const uint8_t* p, std::size_t n, int periodic) { l.BuildLossTable(p, n, periodic); }
const DispatchRow kDispatch[] = {
    {kCFMTableCcm, &Ccm, 0},
    {kCFMTableLinkTrace, &LinkTrace, 0},
    {kCFMTablePeriodicLinkTrace, &LinkTrace, 1},
    {kCFMTableLoopback, &Loopback, 0},
    {kCFMTablePeriodicLoopback, &Loopback, 1},
    {kCFMTableAis, &Ais, 0},
    {kCFMTableTst, &Tst, 0},
    {kCFMTableLck, &Lck, 0},
    {kCFMTableDelay, &Delay, 0},
    {kCFMTablePeriodicDelay, &Delay, 1},
    {kCFMTableLoss, &Loss, 0},
    {kCFMTablePeriodicLoss, &Loss, 1},
};

// A table of fixed-size records of one size per form.
void FixedTable(CFMCodecOwner* handler, const char* name, std::span<const Column> columns, int type,
                const uint8_t* payload, std::size_t length, bool periodic, std::size_t size)
{
    if (!HasHeader(payload, length)) return;
    TableBuild build(name, columns, type, payload, length, periodic);
    FixedRecords(build, size);
    build.HandOver(handler);
}

}  // namespace

void ECFMLearnedInfo::HandleCfmCPFLearnedResponseMsg(const uint8_t* message, std::size_t length, int type)
{
    if (message == nullptr || length < OV_MSG_HDR_LEN) return;
    for (const DispatchRow& row : kDispatch) {
        if (row.type == type) row.build(*this, message + OV_MSG_HDR_LEN, length - OV_MSG_HDR_LEN, row.periodic);
    }
}

void ECFMLearnedInfo::BuildCcmTable(const uint8_t* payload, std::size_t length)
{
    FixedTable(m_handler, kCcmTable, kCcmColumns, kCFMTableCcm, payload, length, false, OV_CFM_CCMR_LEN);
}

void ECFMLearnedInfo::BuildAisTable(const uint8_t* payload, std::size_t length)
{
    FixedTable(m_handler, kAisTable, kAisColumns, kCFMTableAis, payload, length, false, OV_CFM_AISR_LEN);
}

void ECFMLearnedInfo::BuildLckTable(const uint8_t* payload, std::size_t length)
{
    FixedTable(m_handler, kLckTable, kAisColumns, kCFMTableLck, payload, length, false, OV_CFM_AISR_LEN);
}

void ECFMLearnedInfo::BuildTstTable(const uint8_t* payload, std::size_t length)
{
    FixedTable(m_handler, kTstTable, kTstColumns, kCFMTableTst, payload, length, false, OV_CFM_TSTR_LEN);
}

void ECFMLearnedInfo::BuildDelayTable(const uint8_t* payload, std::size_t length, int periodic)
{
    FixedTable(m_handler, kDelayTable, kDelayColumns, periodic != 0 ? kCFMTablePeriodicDelay : kCFMTableDelay,
               payload, length, periodic != 0, periodic != 0 ? OV_CFM_DMR_PERIODIC_LEN : OV_CFM_DMR_LEN);
}

void ECFMLearnedInfo::BuildLossTable(const uint8_t* payload, std::size_t length, int periodic)
{
    FixedTable(m_handler, kLossTable, kLossColumns, periodic != 0 ? kCFMTablePeriodicLoss : kCFMTableLoss, payload,
               length, periodic != 0, periodic != 0 ? OV_CFM_LMR_PERIODIC_LEN : OV_CFM_LMR_LEN);
}

void ECFMLearnedInfo::BuildLoopbackTable(const uint8_t* payload, std::size_t length, int periodic)
{
    FixedTable(m_handler, kLoopbackTable, kLoopbackColumns,
               periodic != 0 ? kCFMTablePeriodicLoopback : kCFMTableLoopback, payload, length, periodic != 0,
               periodic != 0 ? OV_CFM_LBR_PERIODIC_LEN : OV_CFM_LBR_LEN);
}

void ECFMLearnedInfo::BuildLinkTraceTable(const uint8_t* payload, std::size_t length, int periodic)
{
    if (!HasHeader(payload, length)) return;
    TableBuild build(kLinkTraceTable, kLinkTraceColumns,
                     periodic != 0 ? kCFMTablePeriodicLinkTrace : kCFMTableLinkTrace, payload, length, periodic != 0);
    const std::size_t headerSize = build.Periodic() ? OV_CFM_LTH_PERIODIC_LEN : OV_CFM_LTH_LEN;
    std::size_t at = kRecordsAt;
    for (unsigned i = 0; i < build.Count(); ++i) {
        const uint8_t* entry = build.At(at, headerSize);
        if (entry == nullptr) break;
        const unsigned hops = build.Periodic() ? entry[OV_CFM_LTH_OFF_HOPS] : Load16(entry + OV_CFM_LTH_OFF_HOPS);
        // An entry whose hop records run past the payload is left out whole.
        if (build.At(at + headerSize, static_cast<std::size_t>(hops) * OV_CFM_LTR_LEN) == nullptr) break;
        build.Row(entry, false);
        at += headerSize;
        for (unsigned h = 0; h < hops; ++h, at += OV_CFM_LTR_LEN) build.Row(payload + at, true);
    }
    build.HandOver(m_handler);
}

}  // namespace CFM
