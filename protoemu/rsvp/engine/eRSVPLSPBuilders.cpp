// The objects an LSP puts into its messages, from its tail range copy, a
// head range and a sender index (RFC 2205, 2210, 3209, 4090, 4875).
#include <memory>
#include <string>

#include "eRSVPFlowDescriptors.h"
#include "eRSVPIntServ.h"
#include "eEventDataMessageId.h"
#include "eRSVPLSP.h"
#include "eRSVPMessageIdAck.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"

namespace ERSVP {

using Tail = ERSVPConfigDestinationRange;

namespace {

constexpr uint16_t kDefaultPathMtu = 1500;
// RFC 4736, 3: the path re-evaluation request flag of SESSION_ATTRIBUTE.
constexpr uint8_t kFlagPathReEvaluationRequest = 0x20;

void AppendAddress(ObjExplicitRoute& route, const EmProto_EIPAddress& address, uint8_t prefixLength, bool loose)
{
    RouteSubobjectIP hop;
    hop.SetAddress(address, prefixLength);
    hop.SetLoose(loose);
    route.AddSubobject(hop);
}

uint8_t PrefixLength(int32_t length)
{
    return length > 0 && length <= 128 ? static_cast<uint8_t>(length) : 0;
}

}  // namespace

std::unique_ptr<ObjSession> LSP::BuildSession() const
{
    const int32_t index = static_cast<int32_t>(m_index);
    EmProto_EIPAddress destination;
    if (!m_tailRange.GetDestinationAddress(index, destination)) {
        return nullptr;
    }
    switch (m_tailRange.GetSessionType()) {
    case Tail::kSessionP2P:
    case Tail::kSessionP2MP: {
        uint16_t tunnelId = 0;
        if (!m_tailRange.GetTunnelId(index, tunnelId)) {
            return nullptr;
        }
        auto session = std::make_unique<ObjLSPTunnelSession>(m_tailRange.GetSessionType() == Tail::kSessionP2P
                                                                 ? ObjSession::kCTypeLspTunnelIPv4
                                                                 : ObjSession::kCTypeP2MPLspTunnelIPv4);
        session->SetEndPoint(destination);
        session->SetTunnelId(tunnelId);
        return session;
    }
    case Tail::kSessionIPv4: {
        uint16_t port = 0;
        uint8_t protocol = 0;
        if (!m_tailRange.GetDestinationPort(index, port) || !m_tailRange.GetProtocolId(index, protocol)) {
            return nullptr;
        }
        auto session = std::make_unique<ObjSession>(ObjSession::kCTypeIPv4);
        session->SetDestination(destination);
        session->SetProtocolId(protocol);
        session->SetDestPort(port);
        return session;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<ObjSession> LSP::BuildSessionForSender(const ERSVPConfigSenderRange& range, int senderIndex) const
{
    std::unique_ptr<ObjSession> session = BuildSession();
    EmProto_EIPAddress source;
    if (session && ObjSession::IsTunnelCType(session->GetCType()) && range.GetSourceAddress(senderIndex, source)) {
        // RFC 3209, 4.6.1.1: the extended tunnel id is the ingress's address.
        static_cast<ObjLSPTunnelSession&>(*session).SetExtendedTunnelId(source);
    }
    return session;
}

std::unique_ptr<ObjSenderTemplate> LSP::BuildSenderTemplate(const ERSVPConfigSenderRange& range, int senderIndex,
                                                            bool alternateLspId, uint16_t subGroupId)
{
    EmProto_EIPAddress source;
    uint16_t lspId = 0;
    if (!range.GetSourceAddress(senderIndex, source) || !range.GetLspId(senderIndex, lspId, alternateLspId)) {
        return nullptr;
    }
    switch (m_tailRange.GetSessionType()) {
    case Tail::kSessionP2P: {
        auto sender = std::make_unique<ObjSenderTemplate>(7);
        sender->SetSenderAddress(source);
        sender->SetLspId(lspId);
        m_lastLspId = lspId;
        return sender;
    }
    case Tail::kSessionP2MP: {
        auto sender = std::make_unique<ObjSenderTemplate>(12);
        sender->SetSenderAddress(source);
        sender->SetLspId(lspId);
        sender->SetSubGroupOriginator(source);
        sender->SetSubGroupId(subGroupId);
        m_lastLspId = lspId;
        return sender;
    }
    case Tail::kSessionIPv4: {
        auto sender = std::make_unique<ObjSenderTemplate>(1);
        sender->SetSenderAddress(source);
        sender->SetSrcPort(0);
        return sender;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<ObjIntServSenderTSpec> LSP::BuildSenderTSpec(const ERSVPConfigSenderRange& range) const
{
    auto tspec = std::make_unique<ObjIntServSenderTSpec>();
    tspec->SetTokenBucketRate(range.GetTokenBucketRate());
    tspec->SetTokenBucketSize(range.GetTokenBucketSize());
    tspec->SetPeakDataRate(range.GetPeakDataRate());
    tspec->SetMinPolicedUnit(range.GetMinPolicedUnit());
    tspec->SetMaxPacketSize(range.GetMaxPacketSize());
    return tspec;
}

std::unique_ptr<ObjAdSpec> LSP::BuildAdSpec(const ERSVPConfigSenderRange& range) const
{
    auto adspec = std::make_unique<ObjAdSpec>();
    EIntServ::DataBlock general(EIntServ::kServiceGeneral);
    general.SetBreakBit(true);
    general.SetNumberOfISHops(range.GetAdspecHopCount());
    general.SetAvailablePathBW(range.GetPathBandwidthEstimate());
    general.SetMinimumPathLatency(range.GetAdspecMinLatency());
    uint32_t mtu = range.GetAdspecMtu();
    if (mtu == 0) {
        mtu = range.GetMaxPacketSize() != 0 ? range.GetMaxPacketSize() : kDefaultPathMtu;
    }
    general.SetComposedPathMTU(mtu);
    adspec->SetGeneralFragment(general);
    EIntServ::DataBlock guaranteed(EIntServ::kServiceGuaranteed);
    guaranteed.SetBreakBit(true);
    guaranteed.SetCtot(range.GetAdspecCtot());
    guaranteed.SetDtot(range.GetAdspecDtot());
    guaranteed.SetCsum(range.GetAdspecCsum());
    guaranteed.SetDsum(range.GetAdspecDsum());
    adspec->SetGuaranteedFragment(guaranteed);
    EIntServ::DataBlock controlledLoad(EIntServ::kServiceControlledLoad);
    controlledLoad.SetBreakBit(true);
    adspec->SetControlledLoadFragment(controlledLoad);
    return adspec;
}

std::unique_ptr<ObjSessionAttributeLSPTunnel> LSP::BuildSessionAttribute(const ERSVPConfigSenderRange& range,
                                                                         int senderIndex, bool reEvaluation,
                                                                         const EmProto_EIPAddress& leaf) const
{
    const int32_t type = m_tailRange.GetSessionType();
    if (type != Tail::kSessionP2P && type != Tail::kSessionP2MP) {
        return nullptr;
    }
    EmProto_EIPAddress source;
    uint16_t lspId = 0;
    if (!range.GetSourceAddress(senderIndex, source) || !range.GetLspId(senderIndex, lspId, false)) {
        return nullptr;
    }
    std::unique_ptr<ObjSessionAttributeLSPTunnel> attribute;
    if (range.GetUseResourceAffinities()) {
        auto withAffinities = std::make_unique<ObjSessionAttributeLSPTunnelRA>();
        withAffinities->SetExcludeAny(range.GetExcludeAny());
        withAffinities->SetIncludeAny(range.GetIncludeAny());
        withAffinities->SetIncludeAll(range.GetIncludeAll());
        attribute = std::move(withAffinities);
    } else {
        attribute = std::make_unique<ObjSessionAttributeLSPTunnel>();
    }
    if (range.GetAutoSessionName()) {
        const int32_t index = static_cast<int32_t>(m_index);
        EmProto_EIPAddress destination;
        uint16_t tunnelId = 0;
        m_tailRange.GetDestinationAddress(index, destination);
        m_tailRange.GetTunnelId(index, tunnelId);
        std::string name = "Orva-SrcIP=" + source.ToString();
        name += type == Tail::kSessionP2MP ? "-P2MP ID=" : "-DestIP=";
        name += destination.ToString() + "-" + "TunnelID=" + std::to_string(tunnelId) +
                "-LSPID=" + std::to_string(lspId);
        if (type == Tail::kSessionP2MP) {
            name += "-LeafIP=" + leaf.ToString();
        }
        attribute->SetSessionName(name);
    } else {
        attribute->SetSessionName(range.GetSessionName());
    }
    attribute->SetSetupPriority(range.GetSetupPriority());
    attribute->SetHoldingPriority(range.GetHoldingPriority());
    uint8_t flags = 0;
    if (range.GetLocalProtectionDesired()) flags |= ObjSessionAttributeLSPTunnel::kFlagLocalProtection;
    if (range.GetLabelRecordingDesired()) flags |= ObjSessionAttributeLSPTunnel::kFlagLabelRecording;
    if (range.GetSeStyleDesired()) flags |= ObjSessionAttributeLSPTunnel::kFlagSEStyle;
    if (range.GetBandwidthProtectionDesired()) flags |= ObjSessionAttributeLSPTunnel::kFlagBandwidthProtection;
    if (range.GetNodeProtectionDesired()) flags |= ObjSessionAttributeLSPTunnel::kFlagNodeProtection;
    if (reEvaluation) flags |= kFlagPathReEvaluationRequest;
    attribute->SetFlags(flags);
    return attribute;
}

std::unique_ptr<ObjNextHop> LSP::BuildNextHop() const
{
    auto hop = std::make_unique<ObjNextHop>();
    hop->SetHopAddress(m_ourAddress);
    hop->SetLogicalInterfaceHandle(0);
    return hop;
}

std::unique_ptr<ObjRecordRoute> LSP::BuildPathRecordRoute(const ERSVPConfigSenderRange& range, int senderIndex) const
{
    if (!m_tailRange.GetSendRro()) {
        return nullptr;
    }
    const bool p2mp = m_tailRange.GetSessionType() == Tail::kSessionP2MP;
    std::unique_ptr<ObjRecordRoute> route;
    bool ownFirst = false;
    if (p2mp && m_tailRange.GetP2mpRouteOption(Tail::kP2mpOwnAddressFirst)) {
        route = std::make_unique<ObjRecordRoute>();
        AppendAddress(*route, m_ourAddress, 0, false);
        ownFirst = true;
    }
    if (m_tailRange.GetRroItemCount() != 0) {
        if (!route) {
            route = std::make_unique<ObjRecordRoute>();
        }
        for (const ERSVPConfigRROItem& item : m_tailRange.GetRroItems()) {
            route->AdoptSubobject(RouteSubobject::FromRROItem(item));
        }
    }
    EmProto_EIPAddress source;
    if (p2mp && m_tailRange.GetP2mpRouteOption(Tail::kP2mpHeadInPathRro) &&
        range.GetSourceAddress(senderIndex, source) && !(ownFirst && source == m_ourAddress)) {
        if (!route) {
            route = std::make_unique<ObjRecordRoute>();
        }
        AppendAddress(*route, source, 0, false);
    }
    return route;
}

std::unique_ptr<ObjExplicitRoute> LSP::BuildExplicitRoute() const
{
    if (!m_tailRange.GetSendEro()) {
        return nullptr;
    }
    auto route = std::make_unique<ObjExplicitRoute>();
    int32_t mode = Tail::kDutHopNone;
    int32_t prefixLength = 0;
    m_tailRange.GetDutHop(mode, prefixLength);
    if (mode == Tail::kDutHopLoose || mode == Tail::kDutHopStrict) {
        AppendAddress(*route, m_neighborAddress, PrefixLength(prefixLength), mode == Tail::kDutHopLoose);
    }
    for (const ERSVPConfigEROItem& item : m_tailRange.GetEroItems()) {
        route->AdoptSubobject(RouteSubobject::FromEROItem(item));
    }
    return route;
}

void LSP::FillSubLspRoute(ObjExplicitRoute& route, const ERSVPConfigSourceToLeaf& entry,
                          const EmProto_EIPAddress& leaf) const
{
    if (entry.GetPrependDutHop()) {
        AppendAddress(route, m_neighborAddress, PrefixLength(entry.GetDutHopPrefixLength()), entry.IsDutHopLoose());
    }
    for (const ERSVPConfigP2MPEROSEROSubObjectList& item : entry.GetSubObjects()) {
        route.AdoptSubobject(RouteSubobject::FromEROItem(item));
    }
    if (entry.GetAppendLeafHop()) {
        AppendAddress(route, leaf, PrefixLength(entry.GetLeafHopPrefixLength()), entry.IsLeafHopLoose());
    }
}

std::unique_ptr<ObjExplicitRoute> LSP::BuildSubLspExplicitRoute(const ERSVPConfigSourceToLeaf& entry,
                                                                const EmProto_EIPAddress& leaf) const
{
    if (!entry.GetSendEro()) {
        return nullptr;
    }
    auto route = std::make_unique<ObjExplicitRoute>();
    FillSubLspRoute(*route, entry, leaf);
    return route;
}

std::unique_ptr<ObjP2MPSERO> LSP::BuildSecondaryExplicitRoute(const ERSVPConfigSourceToLeaf& entry,
                                                              const EmProto_EIPAddress& leaf) const
{
    if (!entry.GetSendSero()) {
        return nullptr;
    }
    auto route = std::make_unique<ObjP2MPSERO>();
    FillSubLspRoute(*route, entry, leaf);
    return route;
}

std::unique_ptr<ObjS2LSubLsp> LSP::BuildS2LSubLsp(const EmProto_EIPAddress& leaf) const
{
    auto s2l = std::make_unique<ObjS2LSubLsp>();
    s2l->SetDestination(leaf);
    return s2l;
}

std::unique_ptr<ObjFastReroute> LSP::BuildFastReroute(const ERSVPConfigSenderRange& range) const
{
    if (!range.GetSendFastReroute()) {
        return nullptr;
    }
    auto frr = std::make_unique<ObjFastReroute>();
    frr->SetSetupPriority(range.GetFrrSetupPriority());
    frr->SetHoldingPriority(range.GetFrrHoldingPriority());
    frr->SetHopLimit(range.GetFrrHopLimit());
    frr->SetBandwidth(range.GetFrrBandwidth());
    frr->SetIncludeAny(range.GetFrrIncludeAny());
    frr->SetExcludeAny(range.GetFrrExcludeAny());
    frr->SetIncludeAll(range.GetFrrIncludeAll());
    uint8_t flags = range.GetOneToOneBackupDesired() ? ObjFastReroute::kFlagOneToOneBackup : 0;
    if (range.GetFacilityBackupDesired()) {
        flags |= ObjFastReroute::kFlagFacilityBackup;
    }
    frr->SetFlags(flags);
    return frr;
}

std::unique_ptr<ObjDetour> LSP::BuildDetour(const ERSVPConfigSenderRange& range) const
{
    if (!range.GetSendDetour()) {
        return nullptr;
    }
    auto detour = std::make_unique<ObjDetour>();
    detour->SetPairs(range.GetDetourPairs());
    return detour;
}

std::unique_ptr<ObjStyle> LSP::BuildStyle(bool seStyleDesired) const
{
    const int32_t style = m_tailRange.GetReservationStyle();
    auto object = std::make_unique<ObjStyle>();
    if (style == Tail::kStyleSharedExplicit || (m_tailRange.GetStyleFromReservation() == 1 && seStyleDesired)) {
        object->SetStyle(ObjStyle::kStyleSE);
    } else if (style == Tail::kStyleFixedFilter) {
        object->SetStyle(ObjStyle::kStyleFF);
    } else {
        return nullptr;
    }
    return object;
}

std::unique_ptr<ObjResvConfirm> LSP::BuildResvConfirm() const
{
    EmProto_EIPAddress destination;
    if (!m_tailRange.GetRequestResvConf() ||
        !m_tailRange.GetDestinationAddress(static_cast<int32_t>(m_index), destination)) {
        return nullptr;
    }
    auto confirm = std::make_unique<ObjResvConfirm>();
    confirm->SetAddress(destination);
    return confirm;
}

std::unique_ptr<WFFlowDescriptor> LSP::BuildTearFlowDescriptor(const ObjFilterSpec& filter,
                                                               const S2LSubLspFlowDescriptorList* subLsps) const
{
    FilterSpecDescriptor entry;
    entry.SetFilterSpec(filter);
    if (subLsps != nullptr) {
        for (const S2LSubLspFlowDescriptor& d : subLsps->GetEntries()) {
            entry.AddS2LSubLspFlowDescriptor(d);
        }
    }
    switch (m_tailRange.GetReservationStyle()) {
    case Tail::kStyleSharedExplicit: {
        auto se = std::make_unique<SEFlowDescriptor>();
        se->AddEntry(entry);
        return se;
    }
    case Tail::kStyleFixedFilter: {
        auto ff = std::make_unique<FFFlowDescriptor>();
        ff->SetFilterSpec(filter);
        if (subLsps != nullptr) {
            for (const S2LSubLspFlowDescriptor& d : subLsps->GetEntries()) {
                ff->AddS2LSubLspFlowDescriptor(d);
            }
        }
        return ff;
    }
    default:
        return nullptr;
    }
}

void BuildMessageIdAck(const EEventDataMessageId& data, Ack& ack, std::string& trace)
{
    uint8_t flags = 0;
    uint32_t epoch = 0;
    ObjMessageId::UnpackFlagsEpoch(data.GetFirstWord(), flags, epoch);
    trace = "Acking MessageId " + std::to_string(epoch) + "/" + std::to_string(data.GetMessageId()) + "\n";
    ack.SetFlag(Message::kFlagRefreshReductionCapable);
    ObjMessageIdAck object;
    object.SetCType(ObjMessageIdAck::kCTypeAck);
    object.SetFlags(0);
    object.SetEpoch(epoch);
    object.SetMessageId(data.GetMessageId());
    ack.AddMessageIdAck(object);
}

}  // namespace ERSVP
