#include "eLSPOAMLearnedInfoRecords.h"

#include <cstring>

#include "eWireBytes.h"

namespace LSPOAM {

using EmProto_Wire::Load16;
using EmProto_Wire::Load32;

namespace {

std::string Rtt(uint32_t whole, uint32_t fraction) { return std::to_string(whole) + "." + std::to_string(fraction); }

// The names of the set bits among `bits`, joined by ", ".
std::string Names(uint32_t flags, std::initializer_list<std::pair<uint32_t, const char*>> bits, const char* none)
{
    std::string text;
    for (const auto& [bit, name] : bits) {
        if ((flags & bit) == 0) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text.empty() ? none : text;
}

// Wire offsets of the general record.
enum GeneralOffset : std::size_t {
    kGMySessionState = 1,
    kGPeerSessionState = 2,
    kGPeerFlags = 4,
    kGReceivedMultiplier = 5,
    kGMyAddress = 8,
    kGPeerAddress = 12,
    kGMyDiscriminator = 16,
    kGPeerDiscriminator = 20,
    kGReceivedMinRx = 24,
    kGReceivedTx = 28,
    kGOutgoingPwLabel = 36,
    kGIncomingPwLabel = 40,
    kGOutgoingLspLabel = 44,
    kGIncomingLspLabel = 48,
    kGFec = 52,
    kGReachability = 180,
    kGReturnCode = 181,
    kGReturnSubCode = 182,
    kGTunnelEndpointType = 183,
    kGMinRtt = 184,
    kGMaxRtt = 192,
    kGAvgRtt = 200,
    kGPingAttempts = 208,
    kGPingSuccesses = 212,
    kGPingFailures = 216,
    kGPingRequestsReceived = 220,
    kGPingRepliesSent = 224,
    kGTunnelId = 228,
    kGSignalingProtocol = 232,
    kGTunnelType = 233,
    kGCcCvFlags = 234,
};

// Wire offsets of the triggered-ping record.
enum PingOffset : std::size_t {
    kPPeerAddress = 0,
    kPOutgoingPwLabel = 4,
    kPIncomingPwLabel = 8,
    kPOutgoingLspLabel = 12,
    kPIncomingLspLabel = 16,
    kPFec = 20,
    kPReachability = 148,
    kPReturnCode = 149,
    kPReturnSubCode = 150,
    kPRttWhole = 152,
    kPRttFraction = 156,
};

// Wire offsets of the traceroute record and of a hop.
enum TraceOffset : std::size_t {
    kTIncomingLspLabel = 0,
    kTIncomingPwLabel = 4,
    kTOutgoingLspLabel = 8,
    kTOutgoingPwLabel = 12,
    kTTunnelId = 16,
    kTFec = 20,
    kTReachability = 148,
    kTHopCount = 149,
    kHopTtl = 0,
    kHopReturnCode = 1,
    kHopReturnSubCode = 2,
    kHopAddress = 4,
};

}  // namespace

std::string ReturnCodeText(uint32_t code)
{
    static const char* const kTexts[] = {
        "No return code",
        "Malformed echo request received",
        "One or more of the TLVs was not understood",
        "Replying router is an egress for the FEC at stack depth <RSC>",
        "Replying router has no mapping for the FEC at stack depth <RSC>",
        "Downstream Mapping Mismatch",
        "Upstream Interface Index Unknown",
        "LSP Ping Reserved",
        "Label switched at stack-depth <RSC>",
        "Label switched but no MPLS forwarding at stack-depth<RSC>",
        "Mapping for this FEC is not the given label at stack depth<RSC>",
        "No label entry at stack-depth <RSC>",
        "Protocol not associated with interface at FEC stack depth<RSC>",
        "Premature termination of ping due to label stack shrinking to a single label",
    };
    const uint32_t low = code & 0xFF;
    return low < std::size(kTexts) ? kTexts[low] : "<Unassigned>";
}

std::string ReachabilityText(uint32_t value)
{
    switch (value) {
    case LSPOAMLearnedInfoRecordBase::kReachable: return "Reachable";
    case LSPOAMLearnedInfoRecordBase::kUnreachable: return "Unreachable";
    case LSPOAMLearnedInfoRecordBase::kPartial: return "Partial";
    default: return "<Unassigned>";
    }
}

std::string BfdStateText(uint32_t state)
{
    switch (state) {
    case 0: return "Admindown";
    case 1: return "Down";
    case 2: return "Init";
    case 3: return "Up";
    default: return "<Unassigned>";
    }
}

std::string LabelText(uint32_t label) { return label == kNoLabel ? "NULL" : std::to_string(label); }

std::string PeerFlagsText(uint8_t v)
{
    // RFC 5880 4.1: Poll, Final, Control Plane Independent, Authentication
    // Present, Demand. Each is shown masked, not as 0/1.
    std::string text;
    for (const auto& [name, bit] : {std::pair<const char*, uint8_t>{"P=", 0x20}, {"F=", 0x10}, {"C=", 0x08},
                                   {"A=", 0x04}, {"D=", 0x02}}) {
        text += name + std::to_string(v & bit) + " | ";
    }
    return text;
}

// ---- base ----

LSPOAMLearnedInfoRecordBase& LSPOAMLearnedInfoRecordBase::operator=(const LSPOAMLearnedInfoRecordBase& other)
{
    if (this == &other) return *this;
    m_componentId = other.m_componentId;
    m_outgoingPwLabel = other.m_outgoingPwLabel;
    m_incomingPwLabel = other.m_incomingPwLabel;
    m_outgoingLspLabel = other.m_outgoingLspLabel;
    m_incomingLspLabel = other.m_incomingLspLabel;
    m_reachability = other.m_reachability;
    m_fec = other.m_fec;
    return *this;  // the raw pointer stays
}

void LSPOAMLearnedInfoRecordBase::Clear()
{
    m_componentId.Clear();
    m_outgoingPwLabel = m_incomingPwLabel = m_outgoingLspLabel = m_incomingLspLabel = 0;
    m_reachability = kReachable;
    m_fec.clear();
}

std::string LSPOAMLearnedInfoRecordBase::GetOutgoingLabelStackText() const
{
    return LabelText(m_outgoingPwLabel) + "-" + LabelText(m_outgoingLspLabel);
}

std::string LSPOAMLearnedInfoRecordBase::GetIncomingLabelStackText() const
{
    return LabelText(m_incomingPwLabel) + "-" + LabelText(m_incomingLspLabel);
}

std::string LSPOAMLearnedInfoRecordBase::ReadFec(const uint8_t* field)
{
    const void* end = std::memchr(field, 0, kFecTextLength);
    const std::size_t n = end != nullptr ? static_cast<std::size_t>(static_cast<const uint8_t*>(end) - field)
                                         : kFecTextLength;
    return std::string(reinterpret_cast<const char*>(field), n);
}

EmProto_EIPAddress LSPOAMLearnedInfoRecordBase::ReadIPv4(const uint8_t* bytes)
{
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

// ---- triggered ping ----

LSPOAMTriggeredPingLearnedInfoRecord& LSPOAMTriggeredPingLearnedInfoRecord::operator=(
    const LSPOAMTriggeredPingLearnedInfoRecord& other)
{
    if (this == &other) return *this;
    LSPOAMLearnedInfoRecordBase::operator=(other);
    m_rttWhole = other.m_rttWhole;
    m_rttFraction = other.m_rttFraction;
    m_returnCode = other.m_returnCode;
    m_returnSubCode = other.m_returnSubCode;
    m_peerAddress = other.m_peerAddress;
    return *this;
}

int LSPOAMTriggeredPingLearnedInfoRecord::Decode(const uint8_t* p, std::size_t length,
                                                 const EmProto_EComponentId& path)
{
    if (p == nullptr || length < kWireSize) return -1;
    m_raw = p;
    m_componentId = path;
    m_peerAddress = ReadIPv4(p + kPPeerAddress);
    m_outgoingPwLabel = Load32(p + kPOutgoingPwLabel);
    m_incomingPwLabel = Load32(p + kPIncomingPwLabel);
    m_outgoingLspLabel = Load32(p + kPOutgoingLspLabel);
    m_incomingLspLabel = Load32(p + kPIncomingLspLabel);
    m_fec = ReadFec(p + kPFec);
    m_reachability = p[kPReachability];
    m_returnCode = p[kPReturnCode];
    m_returnSubCode = p[kPReturnSubCode];
    m_rttWhole = Load32(p + kPRttWhole);
    m_rttFraction = Load32(p + kPRttFraction);
    return static_cast<int>(kWireSize);
}

void LSPOAMTriggeredPingLearnedInfoRecord::Clear()
{
    LSPOAMLearnedInfoRecordBase::Clear();
    m_rttWhole = m_rttFraction = 0;
    m_returnCode = m_returnSubCode = 0;
    m_peerAddress = EmProto_EIPAddress();
}

std::string LSPOAMTriggeredPingLearnedInfoRecord::GetRoundTripTimeText() const { return Rtt(m_rttWhole, m_rttFraction); }

// ---- general ----

LSPOAMGeneralLearnedInfoRecord& LSPOAMGeneralLearnedInfoRecord::operator=(const LSPOAMGeneralLearnedInfoRecord& other)
{
    if (this == &other) return *this;
    LSPOAMLearnedInfoRecordBase::operator=(other);
    m_f = other.m_f;
    return *this;
}

int LSPOAMGeneralLearnedInfoRecord::Decode(const uint8_t* p, std::size_t length, const EmProto_EComponentId& path)
{
    if (p == nullptr || length < kWireSize) return -1;
    m_raw = p;
    m_componentId = path;
    m_f.m_mySessionState = p[kGMySessionState];
    m_f.m_peerSessionState = p[kGPeerSessionState];
    m_f.m_peerFlags = p[kGPeerFlags];
    m_f.m_receivedMultiplier = p[kGReceivedMultiplier];
    m_f.m_myAddress = ReadIPv4(p + kGMyAddress);
    m_f.m_peerAddress = ReadIPv4(p + kGPeerAddress);
    m_f.m_myDiscriminator = Load32(p + kGMyDiscriminator);
    m_f.m_peerDiscriminator = Load32(p + kGPeerDiscriminator);
    m_f.m_receivedMinRxInterval = Load32(p + kGReceivedMinRx);
    m_f.m_receivedTxInterval = Load32(p + kGReceivedTx);
    m_outgoingPwLabel = Load32(p + kGOutgoingPwLabel);
    m_incomingPwLabel = Load32(p + kGIncomingPwLabel);
    m_outgoingLspLabel = Load32(p + kGOutgoingLspLabel);
    m_incomingLspLabel = Load32(p + kGIncomingLspLabel);
    m_fec = ReadFec(p + kGFec);
    m_reachability = p[kGReachability];
    m_f.m_returnCode = p[kGReturnCode];
    m_f.m_returnSubCode = p[kGReturnSubCode];
    m_f.m_tunnelEndpointType = p[kGTunnelEndpointType];
    m_f.m_minRttWhole = Load32(p + kGMinRtt);
    m_f.m_minRttFraction = Load32(p + kGMinRtt + 4);
    m_f.m_maxRttWhole = Load32(p + kGMaxRtt);
    m_f.m_maxRttFraction = Load32(p + kGMaxRtt + 4);
    m_f.m_avgRttWhole = Load32(p + kGAvgRtt);
    m_f.m_avgRttFraction = Load32(p + kGAvgRtt + 4);
    m_f.m_pingAttempts = Load32(p + kGPingAttempts);
    m_f.m_pingSuccesses = Load32(p + kGPingSuccesses);
    m_f.m_pingFailures = Load32(p + kGPingFailures);
    m_f.m_pingRequestsReceived = Load32(p + kGPingRequestsReceived);
    m_f.m_pingRepliesSent = Load32(p + kGPingRepliesSent);
    m_f.m_tunnelId = Load32(p + kGTunnelId);
    m_f.m_signalingProtocol = p[kGSignalingProtocol];
    m_f.m_tunnelType = p[kGTunnelType];
    m_f.m_ccCvFlags = Load16(p + kGCcCvFlags);
    return static_cast<int>(kWireSize);
}

void LSPOAMGeneralLearnedInfoRecord::Clear()
{
    LSPOAMLearnedInfoRecordBase::Clear();
    m_f = Fields();
}

std::string LSPOAMGeneralLearnedInfoRecord::GetMinRttText() const { return Rtt(m_f.m_minRttWhole, m_f.m_minRttFraction); }
std::string LSPOAMGeneralLearnedInfoRecord::GetMaxRttText() const { return Rtt(m_f.m_maxRttWhole, m_f.m_maxRttFraction); }
std::string LSPOAMGeneralLearnedInfoRecord::GetAvgRttText() const { return Rtt(m_f.m_avgRttWhole, m_f.m_avgRttFraction); }

std::string LSPOAMGeneralLearnedInfoRecord::GetSignalingProtocolText() const
{
    switch (m_f.m_signalingProtocol) {
    case 1: return "BGP";
    case 2: return "LDP";
    case 3: return "RSVP";
    default: return "Unknown";
    }
}

std::string LSPOAMGeneralLearnedInfoRecord::GetTunnelTypeText() const
{
    switch (m_f.m_tunnelType) {
    case 1: return "LSP";
    case 2: return "PW";
    default: return "Unknown";
    }
}

std::string LSPOAMGeneralLearnedInfoRecord::GetTunnelEndpointTypeText() const
{
    switch (m_f.m_tunnelEndpointType) {
    case 1: return "Ingress";
    case 2: return "Egress";
    case 3: return "Bi-directional";
    default: return "Unknown";
    }
}

std::string LSPOAMGeneralLearnedInfoRecord::GetCcTypesText() const
{
    return Names(m_f.m_ccCvFlags, {{kCcRa, "RA"}, {kCcPwAch, "PW-ACH"}, {kCcTtlExpiry, "TTL Exp."}}, "NULL");
}

std::string LSPOAMGeneralLearnedInfoRecord::GetCcInUseText() const
{
    if (m_f.m_ccCvFlags & kCcRaInUse) return "RA";
    if (m_f.m_ccCvFlags & kCcPwAchInUse) return "PW-ACH";
    if (m_f.m_ccCvFlags & kCcTtlExpiryInUse) return "TTL Exp.";
    return "Unknown";
}

std::string LSPOAMGeneralLearnedInfoRecord::GetCvTypesText() const
{
    return Names(m_f.m_ccCvFlags, {{kCvLspPing, "LSP Ping"}, {kCvBfdIpUdp, "BFD IP/UDP"}}, "NULL");
}

std::string LSPOAMGeneralLearnedInfoRecord::GetCvInUseText() const
{
    return Names(m_f.m_ccCvFlags,
                 {{kCvLspPingInUse, "LSP Ping"}, {kCvBfdIpUdpInUse, "BFD IP/UDP"}, {kCvBfdPwAchInUse, "BFD PW-ACH"}},
                 "Unknown");
}

// ---- traceroute ----

int LSPOAMTraceRouteHop::Decode(const uint8_t* hop)
{
    m_ttl = hop[kHopTtl];
    m_returnCode = hop[kHopReturnCode];
    m_returnSubCode = hop[kHopReturnSubCode];
    m_address = EmProto_EIPAddress(hop + kHopAddress, EmProto_EIPAddress::kFamilyIPv4);
    return static_cast<int>(kWireSize);
}

void LSPOAMTraceRouteHop::Reset()
{
    m_ttl = 1;
    m_returnCode = 0;
    m_returnSubCode = 0;
    m_address.FromString("0.0.0.0");
}

std::string LSPOAMTraceRouteHop::GetReturnCodeText(uint8_t unreachable) const
{
    return unreachable == LSPOAMLearnedInfoRecordBase::kUnreachable ? "NA" : ReturnCodeText(m_returnCode);
}

LSPOAMTraceRouteLearnedInfoRecord& LSPOAMTraceRouteLearnedInfoRecord::operator=(
    const LSPOAMTraceRouteLearnedInfoRecord& other)
{
    if (this == &other) return *this;
    LSPOAMLearnedInfoRecordBase::operator=(other);
    m_hopCount = other.m_hopCount;
    m_tunnelId = other.m_tunnelId;
    m_hops = other.m_hops;
    return *this;
}

int LSPOAMTraceRouteLearnedInfoRecord::WireSize(const uint8_t* record, std::size_t length)
{
    if (record == nullptr || length < kFixedSize) return -1;
    const std::size_t size = kFixedSize + LSPOAMTraceRouteHop::kWireSize * record[kTHopCount];
    return size <= length ? static_cast<int>(size) : -1;
}

int LSPOAMTraceRouteLearnedInfoRecord::Decode(const uint8_t* p, std::size_t length, const EmProto_EComponentId& path)
{
    const int size = WireSize(p, length);
    if (size < 0) return -1;
    m_raw = p;
    m_componentId = path;
    m_incomingLspLabel = Load32(p + kTIncomingLspLabel);
    m_incomingPwLabel = Load32(p + kTIncomingPwLabel);
    m_outgoingLspLabel = Load32(p + kTOutgoingLspLabel);
    m_outgoingPwLabel = Load32(p + kTOutgoingPwLabel);
    m_tunnelId = Load32(p + kTTunnelId);
    m_fec = ReadFec(p + kTFec);
    m_reachability = p[kTReachability];
    m_hopCount = p[kTHopCount];
    m_hops.clear();
    for (std::size_t i = 0; i < m_hopCount; ++i) {
        LSPOAMTraceRouteHop hop;
        hop.Decode(p + kFixedSize + LSPOAMTraceRouteHop::kWireSize * i);
        m_hops.push_back(hop);
    }
    return size;
}

void LSPOAMTraceRouteLearnedInfoRecord::Clear()
{
    LSPOAMLearnedInfoRecordBase::Clear();
    m_hopCount = 0;
    m_tunnelId = 0;
    m_hops.clear();
}

std::string LSPOAMTraceRouteLearnedInfoRecord::GetHopsText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_hops.size() && i < kShownHops; ++i) {
        if (i != 0) text += ", ";
        text += "(" + std::to_string(m_hops[i].GetTtl()) + ", " + m_hops[i].GetAddress().ToString() + ")";
    }
    if (!m_hops.empty()) text += "...";
    return text;
}

}  // namespace LSPOAM
