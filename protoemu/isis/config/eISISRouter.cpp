#include "eISISRouter.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>

#include "eArchive.h"
#include "eISISServer.h"
#include "eISISUserLSP.h"
#include "eMACAddress.h"

namespace {

constexpr const char* kReaderName = "EISISRouter::SerializeIn";
// The router's reader names its version error in its own words.
constexpr const char* kReaderError = "EmProto_EArchive Router::SerializeError()";
constexpr uint32_t kVersionOldest = 0x1101001;
constexpr uint32_t kVersionTe = 0x1101002;

// Archive versions in the order they came: the framework's two oldest
// words, then 1 to 53; -1 for a word that is none of them.
int Ordinal(uint32_t version)
{
    if (version == kVersionOldest) return 0;
    if (version == kVersionTe) return 1;
    if (version >= 1 && version <= static_cast<uint32_t>(EISISRouter::kVersion)) return static_cast<int>(version) + 1;
    return -1;
}

ELSInterfaceListFactory::Holder InterfaceLists()
{
    return ELSInterfaceListFactory::Holder(new EISISInterfaceListFactory());
}

ELSRouteRangeListFactory::Holder RangeLists()
{
    return ELSRouteRangeListFactory::Holder(new EISISRouteRangeListFactory());
}

// Writes every row.
class RowWriter {
public:
    explicit RowWriter(EmProto_EArchive& ar) : m_ar(ar) {}
    void Since(uint32_t) {}
    template <class T>
    void operator()(const T& value)
    {
        m_ar << value;
    }
    // A retired row keeps its place with a fixed value.
    template <class T>
    void Obsolete()
    {
        m_ar << T{};
    }
    void Base(const ELSRouter& router) { router.ELSRouter::SerializeOut(m_ar); }
    void UserLsps() {}

private:
    EmProto_EArchive& m_ar;
};

// Reads the rows of one version: everything from the first row that
// version carries on to the end, since each version added its rows in front.
class RowReader {
public:
    RowReader(EmProto_EArchive& ar, int ordinal) : m_ar(ar), m_ordinal(ordinal) {}
    void Since(uint32_t version) { m_present = m_ordinal >= Ordinal(version); }
    template <class T>
    void operator()(T& value)
    {
        if (m_present) m_ar >> value;
    }
    template <class T>
    void Obsolete()
    {
        if (!m_present) return;
        T dropped{};
        m_ar >> dropped;
    }
    void Base(ELSRouter& router) { router.ELSRouter::SerializeIn(m_ar); }
    // Routers held user LSPs up to version 1; they are read and dropped.
    void UserLsps()
    {
        if (m_ordinal > Ordinal(1)) return;
        EmProto_eHal::EUniqueIDMapComponent2<EISISUserLSP> dropped;
        m_ar >> dropped;
    }

private:
    EmProto_EArchive& m_ar;
    int m_ordinal;
    bool m_present = false;
};

}  // namespace

// ---- value entries ----

void EISISRouter::LabelRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << firstLabel << size;
}

void EISISRouter::LabelRange::SerializeIn(EmProto_EArchive& ar)
{
    ar >> firstLabel >> size;
}

void EISISRouter::TopologyEntry::SerializeOut(EmProto_EArchive& ar) const
{
    ar << enabled << mtId;
}

void EISISRouter::TopologyEntry::SerializeIn(EmProto_EArchive& ar)
{
    ar >> enabled >> mtId;
}

void EISISRouter::InstanceEntry::SerializeOut(EmProto_EArchive& ar) const
{
    ar << enabled << instanceId << topologyIds;
}

void EISISRouter::InstanceEntry::SerializeIn(EmProto_EArchive& ar)
{
    ar >> enabled >> instanceId >> topologyIds;
}

// ---- construction ----

EISISRouter::Settings::Settings() : teRouterId(Sized(EmProto_EBlob(), 4))
{
    systemId.SetCapacity(static_cast<unsigned>(systemIdLength), false);
}

EISISRouter::Lists::Lists(const EISISRouter* owner)
    : grids(owner),
      multicastMacRanges(owner),
      firstGroupRanges(owner),
      secondGroupRanges(owner),
      l2Grids(owner),
      l2TopologyRanges(owner),
      spbTopologyRanges(owner),
      spbmNetworkRanges(owner),
      unicastMacRanges(owner),
      firstMappingServers(owner),
      secondMappingServers(owner),
      srv6Locators(owner),
      flexAlgorithms(owner),
      bierSubDomains(owner),
      networkTopologies(owner),
      customTlvs(owner),
      interestedVlanRanges(nullptr)
{
}

EISISRouter::Lists::Lists(const Lists& o, const EISISRouter* owner)
    : grids(o.grids, owner),
      multicastMacRanges(o.multicastMacRanges, owner),
      firstGroupRanges(o.firstGroupRanges, owner),
      secondGroupRanges(o.secondGroupRanges, owner),
      l2Grids(o.l2Grids, owner),
      l2TopologyRanges(o.l2TopologyRanges, owner),
      spbTopologyRanges(o.spbTopologyRanges, owner),
      spbmNetworkRanges(o.spbmNetworkRanges, owner),
      unicastMacRanges(o.unicastMacRanges, owner),
      firstMappingServers(o.firstMappingServers, owner),
      secondMappingServers(o.secondMappingServers, owner),
      srv6Locators(o.srv6Locators, owner),
      flexAlgorithms(o.flexAlgorithms, owner),
      bierSubDomains(o.bierSubDomains, owner),
      networkTopologies(o.networkTopologies, owner),
      customTlvs(o.customTlvs, owner),
      interestedVlanRanges(o.interestedVlanRanges, nullptr)
{
}

void EISISRouter::Lists::Swap(Lists& o)
{
    grids.Swap(o.grids);
    multicastMacRanges.Swap(o.multicastMacRanges);
    firstGroupRanges.Swap(o.firstGroupRanges);
    secondGroupRanges.Swap(o.secondGroupRanges);
    l2Grids.Swap(o.l2Grids);
    l2TopologyRanges.Swap(o.l2TopologyRanges);
    spbTopologyRanges.Swap(o.spbTopologyRanges);
    spbmNetworkRanges.Swap(o.spbmNetworkRanges);
    unicastMacRanges.Swap(o.unicastMacRanges);
    firstMappingServers.Swap(o.firstMappingServers);
    secondMappingServers.Swap(o.secondMappingServers);
    srv6Locators.Swap(o.srv6Locators);
    flexAlgorithms.Swap(o.flexAlgorithms);
    bierSubDomains.Swap(o.bierSubDomains);
    networkTopologies.Swap(o.networkTopologies);
    customTlvs.Swap(o.customTlvs);
    interestedVlanRanges.Swap(o.interestedVlanRanges);
}

EISISRouter::EISISRouter() : ELSRouter(InterfaceLists(), RangeLists()), m_lists(this)
{
    m_trillOamPing.SetRouter(this);
}

EISISRouter::EISISRouter(const EISISRouter& o)
    : ELSRouter(o, InterfaceLists(), RangeLists()),
      m_s(o.m_s),
      m_lists(o.m_lists, this),
      m_trillOamPing(o.m_trillOamPing)
{
    m_trillOamPing.SetRouter(this);
}

EISISRouter::EISISRouter(const ELSRouter* other) : EISISRouter()
{
    if (other != nullptr) EISISRouter::Assign(*other);
}

EISISRouter::~EISISRouter()
{
    m_prefixTree.Clear();
}

void EISISRouter::Reset()
{
    EISISRouter fresh;
    EISISRouter::Swap(fresh);
}

void EISISRouter::Swap(ELSRouter& other)
{
    ELSRouter::Swap(other);
    auto* o = dynamic_cast<EISISRouter*>(&other);
    if (o == nullptr || o == this) return;
    std::swap(m_s, o->m_s);
    // Each list keeps its parent: the items take their new holder's router.
    m_lists.Swap(o->m_lists);
    EISISTRILLOAMPing ping(m_trillOamPing);
    m_trillOamPing = o->m_trillOamPing;
    o->m_trillOamPing = ping;
    std::swap(m_prefixTree, o->m_prefixTree);
}

void EISISRouter::Assign(const ELSRouter& other)
{
    if (&other == this) return;
    if (const auto* router = dynamic_cast<const EISISRouter*>(&other)) {
        EISISRouter copy(*router);
        EISISRouter::Swap(copy);
    } else {
        ELSRouter::Assign(other);
    }
}

// ---- setters ----

EmProto_EBlob EISISRouter::Sized(const EmProto_EBlob& blob, unsigned size)
{
    EmProto_EBlob sized(blob);
    sized.SetSize(size);
    return sized;
}

void EISISRouter::SetMaxAreaAddresses(int32_t count)
{
    m_s.maxAreaAddresses = std::clamp(count, 0, kMaxAreaAddressCount);
}

bool EISISRouter::SetSystemIdLength(int32_t length)
{
    if (length < 1 || length > kMaxSystemIdLength) return false;
    m_s.systemIdLength = length;
    m_s.systemId.SetSize(static_cast<unsigned>(length));
    return true;
}

void EISISRouter::SetSystemId(const EmProto_EBlob& id)
{
    m_s.systemId = Sized(id, static_cast<unsigned>(m_s.systemIdLength));
    if (GetEmulationMode() != EISISServer::kModeSpb) return;
    EmProto_EMACAddress mac;
    mac = m_s.systemId;
    SPBTopologyRangeList& ranges = m_lists.spbTopologyRanges;
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        EISISSPBTopologyRanges* range = ranges.GetItem(it);
        if (range == nullptr) continue;
        EISISSPBBaseVIDRangeList& vids = range->GetBaseVidRanges();
        for (auto v = vids.Begin(); v != vids.End(); ++v) {
            // The third flag of a base-VID range marks a B-MAC that follows
            // the router's system ID.
            EISISSPBBaseVIDRange* vid = vids.GetItem(v);
            if (vid != nullptr && vid->GetSpareFlag3()) vid->SetBMac(mac);
        }
    }
}

void EISISRouter::SetTeRouterId(const EmProto_EBlob& id)
{
    m_s.teRouterId = Sized(id, 4);
}

void EISISRouter::SetSrRouterId(const EmProto_EBlob& id)
{
    m_s.srRouterId = Sized(id, 4);
}

void EISISRouter::SetNodePrefix(const EmProto_EBlob& prefix)
{
    m_s.nodePrefix = Sized(prefix, 4);
}

void EISISRouter::SetLspTransmitInterval(uint32_t ms)
{
    m_s.lspTransmitInterval = std::clamp(ms, 1u, kMaxTimerMs);
}

void EISISRouter::SetPsnpInterval(uint32_t ms)
{
    m_s.psnpInterval = std::clamp(ms, 1u, kMaxTimerMs);
}

void EISISRouter::SetLspRetransmitInterval(uint32_t ms)
{
    m_s.lspRetransmitInterval = std::clamp(ms, 1u, kMaxTimerMs);
}

void EISISRouter::SetCsnpInterval(uint32_t ms)
{
    m_s.csnpInterval = std::clamp(ms, 1u, kMaxCsnpIntervalMs);
}

void EISISRouter::SetHostName(const std::string& name)
{
    m_s.hostName = name.substr(0, kMaxHostName);
}

void EISISRouter::SetLayer2RouterId(const EmProto_EIPAddress& address)
{
    m_s.layer2RouterId = address;
    if (m_s.layer2RouterId.GetFamily() == 0) m_s.layer2RouterId.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
}

void EISISRouter::SetLayer2Value1(uint32_t value)
{
    m_s.layer2Value1 = static_cast<uint16_t>(std::min(value, 0xFFFFu));
}

void EISISRouter::SetLayer2Value2(uint32_t value)
{
    m_s.layer2Value2 = static_cast<uint16_t>(std::clamp(value, 1u, 10u));
}

void EISISRouter::SetLayer2Value3(uint32_t value)
{
    m_s.layer2Value3 = static_cast<uint16_t>(std::min(value, 0xFFFFu));
}

void EISISRouter::SetLayer2Value4(uint32_t value)
{
    m_s.layer2Value4 = static_cast<uint16_t>(std::min(value, 255u));
}

void EISISRouter::SetLayer2Value5(uint32_t value)
{
    m_s.layer2Value5 = static_cast<uint16_t>(std::min(value, 0xFFFFu));
}

void EISISRouter::SetModeFlag(uint8_t bit, bool on)
{
    m_s.modeFlags = on ? (m_s.modeFlags | bit) : (m_s.modeFlags & ~bit);
}

uint32_t EISISRouter::AddL2TopologyRange(const EISISL2TopologyRanges& range)
{
    if (range.GetTopologyId() == 0 && m_lists.l2TopologyRanges.Size() != 0) return 0;
    return AddTo(m_lists.l2TopologyRanges, range);
}

// ---- archive ----

template <class Io, class Router>
void EISISRouter::Rows(Io& io, Router& r)
{
    auto& s = r.m_s;
    auto& l = r.m_lists;
    io.Since(52);
    io(s.multiInstance), io(s.instances);
    io.Since(51);
    io(s.ipv6TeRouterIdEnabled), io(s.ipv6TeRouterId);
    io.Since(50);
    io(s.flexAlgoCount), io(l.flexAlgorithms), io(s.activeFlexAlgorithms);
    io.Since(49);
    io(s.srv6NodePrefix), io(s.srv6NodePrefixLength);
    io.Since(48);
    io(s.customMultiTopology);
    io.Since(47);
    io(s.srv6RouterId), io(s.srv6CapabilityDFlag), io(s.srv6CapabilitySFlag), io(s.nodeMsdEnabled);
    for (auto& msd : s.nodeMsd) io(msd.enabled), io(msd.value);
    io(s.srv6Spare), io(l.srv6Locators), io(s.activeSrv6Locators), io(s.multiTopologies);
    io.Since(46);
    io(s.networkTopologyEnabled);
    io.Since(45);
    io(s.nsmSrExport);
    io.Since(44);
    io.template Obsolete<bool>();
    for (int i = 0; i < 4; ++i) io.template Obsolete<uint32_t>();
    io.Since(43);
    io(s.bierPrefixFamily), io(s.bierIpv6Prefix);
    io.Since(42);
    io(s.bierEnabled), io(s.bierIpv4Prefix), io(s.bierPrefixDownFlag), io(s.bierAttributeFlags), io(s.bierRFlag);
    io(s.bierNFlag), io(s.bierSpare), io(l.bierSubDomains), io(s.activeBierSubDomains);
    io.Since(41);
    io.template Obsolete<bool>();
    io(s.srv6OFlag), io(s.srv6Flags);
    for (int i = 0; i < 6; ++i) io.template Obsolete<bool>(), io.template Obsolete<uint8_t>();
    io.template Obsolete<uint8_t>();
    io.template Obsolete<uint16_t>();
    io.Since(40);
    io(s.srmsPreferenceEnabled), io(s.srmsPreference), io(s.srlbEnabled), io(s.srlbFlags), io(s.srlbRanges);
    io.Since(39);
    io.template Obsolete<EmProto_EIPAddress>();
    io.template Obsolete<uint32_t>();
    io.Since(38);
    io(s.srv6Enabled);
    io.Since(37);
    io(s.srAlgorithms);
    io.Since(36);
    io(s.mappingServerFlag), io(s.mappingServerValue1), io(s.mappingServerValue2);
    io(l.firstMappingServers), io(l.secondMappingServers);
    io(s.activeFirstMappingServers), io(s.activeSecondMappingServers);
    io.Since(35);
    io(s.nodeSidEnabled), io(s.nodeSidValue), io(s.nodeSidOption);
    io.Since(34);
    io(s.srOption);
    io.Since(33);
    io(s.nodePrefixDownFlag);
    io.Since(32);
    io(s.nodeSidEFlag), io(s.nodeSidVFlag), io(s.nodeSidLFlag);
    io.Since(31);
    io(s.srRouterId), io(s.srCapabilityDFlag), io(s.srCapabilitySFlag);
    io.Since(30);
    io(s.srEnabled), io(s.nodePrefix), io(s.nodePrefixLength), io(s.nodeSidRFlag), io(s.nodeSidNFlag);
    io(s.nodeSidPFlag), io(s.srMplsIpv4), io(s.srMplsIpv6), io(s.srgbRanges);
    io.Since(29);
    io(s.csnpInterval);
    io.Since(28);
    io(s.trillOam);
    io.Since(27);
    io(r.m_trillOamPing);
    io.Since(26);
    io(s.mtuProbing), io(s.mtuProbeCount), io(s.mtuProbeSize);
    io.Since(25);
    io(l.networkTopologies);
    io.Since(24);
    io(l.customTlvs);
    io.Since(23);
    io(s.adjacencyOption);
    io.Since(22);
    io(l.unicastMacRanges);
    io.Since(21);
    io(l.spbTopologyRanges), io(l.spbmNetworkRanges);
    io.Since(20);
    io(s.layer2Topology), io(l.l2TopologyRanges);
    io.Since(19);
    io(s.helloPadding);
    io.Since(18);
    io(s.ipv6MultiTopology), io(s.lspBurstSize), io(s.lspTransmitInterval), io(s.psnpInterval);
    io(s.lspRetransmitInterval);
    io.Since(17);
    io(s.hostName), io(s.hostNameEnabled);
    io.Since(16);
    io(l.interestedVlanRanges);
    io.Since(15);
    io(l.l2Grids);
    io.Since(14);
    io(s.modeFlags);
    io.Since(13);
    io(s.layer2RouterId), io(s.layer2Value1), io(s.layer2Value2), io(s.layer2Value3), io(s.layer2Value4);
    io(s.layer2Flag), io(s.layer2Value5);
    io.Since(12);
    io(l.multicastMacRanges), io(l.firstGroupRanges), io(l.secondGroupRanges);
    io.Since(11);
    io(s.ignoreReceivedDigest);
    io.Since(10);
    io(s.spareValue);
    io.Since(9);
    io(s.restartHoldTime);
    io.Since(8);
    io(s.gracefulRestart), io(s.restartMode), io(s.restartDraftVersion);
    io.Since(7);
    io(s.level2AuthType), io(s.level1AuthType), io(s.level2AcceptedPasswords), io(s.level1AcceptedPasswords);
    io(s.level2Password), io(s.level1Password);
    io.Since(6);
    io(s.teRouterIdPrefix);
    io.Since(5);
    io(s.lspMaxSize);
    io.Since(4);
    io(s.attachedBit), io(s.partitionRepairBit), io(s.overloadBit), io(s.lspRefreshInterval), io(s.lspLifetime);
    io.Since(3);
    io(s.receivedLspOption);
    io.Since(2);
    io(l.grids);
    io.Since(1);
    io(s.wideMetric);
    io.Since(kVersionTe);
    io(s.teEnabled), io(s.teRouterId);
    io.Since(kVersionOldest);
    io.Base(r);
    io(s.systemIdLength), io(s.systemId), io(s.isType), io(s.maxAreaAddresses);
    io.UserLsps();
    io(s.areaAddresses);
}

void EISISRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    RowWriter writer(ar);
    Rows(writer, *this);
}

void EISISRouter::SerializeIn(EmProto_EArchive& ar)
{
    EISISRouter::Reset();
    const int ordinal = Ordinal(ar.GetUnsigned());
    if (ordinal < 0) EMPROTO_SERIALIZE_ERROR_TEXT(kReaderName, kReaderError);
    RowReader reader(ar, ordinal);
    Rows(reader, *this);
    // The ID length goes into a PDU field that allows 1 to 8 (ISO 10589,
    // 9.5), and the IDs built from the system ID take that many bytes.
    if (m_s.systemIdLength < 1 || m_s.systemIdLength > kMaxSystemIdLength) {
        EMPROTO_SERIALIZE_ERROR_TEXT(kReaderName, kReaderError);
    }
    m_s.systemId.SetSize(static_cast<unsigned>(m_s.systemIdLength));
    // One-byte fields of the PDUs: the host name CLV's length, and the
    // maximum area addresses of the PDU header.
    if (m_s.hostName.size() > kMaxHostName) m_s.hostName.resize(kMaxHostName);
    SetMaxAreaAddresses(m_s.maxAreaAddresses);
    if (m_s.layer2RouterId.GetFamily() == 0) m_s.layer2RouterId.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
    SetLayer2Value2(m_s.layer2Value2);
}

// ---- system ID ----

void EISISRouter::AssignUniqueSystemId(const EmProto_EBlob& start, const SystemIdSet& inUse)
{
    EmProto_EBlob candidate = Sized(start, static_cast<unsigned>(m_s.systemIdLength));
    // Each step gives a new value unless the steps wrap round (an ID of two
    // bytes or less never moves); more tries than IDs in use cannot help.
    for (size_t tries = 0; inUse.count(candidate) != 0 && tries < inUse.size(); ++tries) {
        candidate.AddNumber(0x10000);
    }
    m_s.systemId = candidate;
    ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        auto* iface = dynamic_cast<EISISInterface*>(interfaces.GetItem(it));
        if (iface == nullptr) continue;
        candidate.AddNumber(1);
        iface->SetMacAddress(candidate);
    }
}

EmProto_EBlob EISISRouter::NextInterfaceAddress() const
{
    EmProto_EBlob next = m_s.systemId;
    const ELSInterfaceList& interfaces = GetInterfaceList();
    if (interfaces.Size() != 0) {
        if (const auto* last = dynamic_cast<const EISISInterface*>(interfaces.GetPrevItem(interfaces.RBegin()))) {
            next = last->GetMacAddress();
        }
    }
    next.AddNumber(1);
    return next;
}

// ---- items ----

void EISISRouter::CollectGridIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_lists.grids.Begin(); it != m_lists.grids.End(); ++it) {
        if (const EIsisGrid* grid = m_lists.grids.GetItem(it)) {
            EmProto_EComponentId path;
            grid->GetComponentId(path);
            out.AddComponentId(path);
        }
    }
}

void EISISRouter::CollectL2GridIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_lists.l2Grids.Begin(); it != m_lists.l2Grids.End(); ++it) {
        if (const EISISL2Grid* grid = m_lists.l2Grids.GetItem(it)) {
            EmProto_EComponentId path;
            grid->GetIDPath(path);
            out.AddComponentId(path);
        }
    }
}

bool EISISRouter::IsGridPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == EIsisGrid::kListIndex;
}

bool EISISRouter::HasLevel12Interface() const
{
    const ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const auto* iface = dynamic_cast<const EISISInterface*>(interfaces.GetItem(it));
        if (iface != nullptr && iface->IsEnabled() && iface->IsConnected() && (iface->GetLevel() & 3) == 3) return true;
    }
    return false;
}

// ---- emulation mode ----

uint8_t EISISRouter::GetEmulationMode() const
{
    const auto* server = dynamic_cast<const EISISServer*>(GetParent());
    return server != nullptr ? server->GetEmulationMode() : static_cast<uint8_t>(EISISServer::kModeIsis);
}

void EISISRouter::SetEmulationFlags(uint8_t mode)
{
    switch (mode) {
    case EISISServer::kModeIsis: m_s.modeFlags = 0x30; break;
    case EISISServer::kModeDce: m_s.modeFlags = 0x0F; break;
    case EISISServer::kModeSpb: m_s.modeFlags = 0x40; break;
    case EISISServer::kModeTrill: m_s.modeFlags = 0x8F; break;
    default: break;
    }
}

void EISISRouter::InstallSingleArea(const EmProto_EBlob& area)
{
    EISISAreaAddressList areas;
    areas.Add(area);
    m_s.areaAddresses.Assign(areas);
}

void EISISRouter::PrepareLayer3()
{
    static const unsigned char kArea[] = {0x49, 0x00, 0x01};
    m_s.maxAreaAddresses = 3;
    InstallSingleArea(EmProto_EBlob(kArea, sizeof kArea));
    m_s.wideMetric = m_s.mtuProbing = m_s.trillOam = false;
    m_s.helloPadding = true;
    ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        if (auto* iface = dynamic_cast<EISISInterface*>(interfaces.GetItem(it))) iface->SetLayer3Preset();
    }
}

// Layer-2 IS-IS runs in one area whose address is the single byte 0
// (RFC 6325, 4.2.1; IEEE 802.1aq) with wide metrics only.
void EISISRouter::PrepareDce(bool threeWay)
{
    static const unsigned char kArea[] = {0x00};
    m_s.maxAreaAddresses = 1;
    InstallSingleArea(EmProto_EBlob(kArea, sizeof kArea));
    m_s.wideMetric = true;
    m_s.teEnabled = m_s.ipv6MultiTopology = m_s.mtuProbing = m_s.trillOam = false;
    ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        if (auto* iface = dynamic_cast<EISISInterface*>(interfaces.GetItem(it))) iface->SetLayer2ThreeWayPreset(threeWay);
    }
}

void EISISRouter::PrepareSpb(bool threeWay)
{
    static const unsigned char kArea[] = {0x00};
    InstallSingleArea(EmProto_EBlob(kArea, sizeof kArea));
    m_s.wideMetric = true;
    m_s.teEnabled = m_s.ipv6MultiTopology = false;
    ApplySpbUnicastRule();
    m_s.mtuProbing = m_s.trillOam = false;
    ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        if (auto* iface = dynamic_cast<EISISInterface*>(interfaces.GetItem(it))) iface->SetLayer2ThreeWayPreset(threeWay);
    }
}

// An SPB bridge's system ID is its bridge MAC address (IEEE 802.1aq,
// 28.9), which must be an individual address.
void EISISRouter::ApplySpbUnicastRule()
{
    EmProto_EMACAddress mac;
    mac = m_s.systemId;
    if (!mac.IsMulticast() || m_s.systemId.IsEmpty()) return;
    EmProto_EBlob id(m_s.systemId);
    id[0] = static_cast<unsigned char>(id[0] + 1);
    SetSystemId(id);
}

void EISISRouter::PrepareTrill(bool pointToPoint)
{
    static const unsigned char kArea[] = {0x00};
    m_s.maxAreaAddresses = 1;
    InstallSingleArea(EmProto_EBlob(kArea, sizeof kArea));
    m_s.wideMetric = true;
    m_s.teEnabled = m_s.helloPadding = m_s.ipv6MultiTopology = m_s.layer2Topology = m_s.gracefulRestart = false;
    ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        if (auto* iface = dynamic_cast<EISISInterface*>(interfaces.GetItem(it))) iface->SetLayer2Preset(pointToPoint);
    }
    for (auto it = m_lists.l2Grids.Begin(); it != m_lists.l2Grids.End(); ++it) {
        if (EISISL2Grid* grid = m_lists.l2Grids.GetItem(it)) grid->ClearSpareFlag23();
    }
}

// ---- field edits ----

namespace {

// A field edit's value, read once in its row's form.
struct EditValue {
    uint32_t number = 0;
    bool flag = false;
    std::string text;
    EmProto_EBlob blob;
    EmProto_EIPAddress address;
    EISISAreaAddressList areas;
    EISISRouter::Strings strings;

    template <class T>
    decltype(auto) As() const
    {
        if constexpr (std::is_same_v<T, bool>) {
            return flag;
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<T>(number);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return (text);
        } else if constexpr (std::is_same_v<T, EmProto_EBlob>) {
            return (blob);
        } else if constexpr (std::is_same_v<T, EmProto_EIPAddress>) {
            return (address);
        } else if constexpr (std::is_same_v<T, EISISAreaAddressList>) {
            return (areas);
        } else {
            return (strings);
        }
    }
};

enum class Form { kBool, kU8, kU32, kS32, kString, kBlob, kAddress, kAreaList, kStringList };

struct EditRow {
    uint32_t id;
    Form form;
    bool firstRouterOnly;
    std::function<bool(EISISRouter&, const EditValue&)> apply;
};

// The form a setter's argument is read in; 16-bit values arrive as
// 32-bit tokens and keep their low bits.
template <class T>
constexpr Form FormOf()
{
    if constexpr (std::is_same_v<T, bool>) return Form::kBool;
    if constexpr (std::is_same_v<T, uint8_t>) return Form::kU8;
    if constexpr (std::is_same_v<T, int32_t>) return Form::kS32;
    if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, uint16_t>) return Form::kU32;
    if constexpr (std::is_same_v<T, std::string>) return Form::kString;
    if constexpr (std::is_same_v<T, EmProto_EBlob>) return Form::kBlob;
    if constexpr (std::is_same_v<T, EmProto_EIPAddress>) return Form::kAddress;
    if constexpr (std::is_same_v<T, EISISAreaAddressList>) return Form::kAreaList;
    return Form::kStringList;
}

// A row that hands the value to a setter; a setter that answers false
// refused the value.
template <class R, class Arg>
EditRow Set(uint32_t id, R (EISISRouter::*setter)(Arg), bool firstRouterOnly = false)
{
    using T = std::remove_cvref_t<Arg>;
    return {id, FormOf<T>(), firstRouterOnly, [setter](EISISRouter& r, const EditValue& v) {
                if constexpr (std::is_same_v<R, bool>) {
                    return (r.*setter)(v.As<T>());
                } else {
                    (r.*setter)(v.As<T>());
                    return true;
                }
            }};
}

EditRow ModeBit(uint32_t id, uint8_t bit)
{
    return {id, Form::kBool, false, [bit](EISISRouter& r, const EditValue& v) {
                r.SetModeFlag(bit, v.flag);
                return true;
            }};
}

const std::vector<EditRow>& EditRows()
{
    using R = EISISRouter;
    static const std::vector<EditRow> rows = {
        Set(2, &R::SetIsType),
        Set(3, &R::SetMaxAreaAddresses),
        Set(4, &R::SetAreaAddressList),
        Set(5, &R::SetSystemId),
        Set(6, &R::SetSystemIdLength),
        Set(7, &R::SetTEEnabled),
        Set(8, &R::SetTeRouterId),
        Set(9, &R::SetWideMetric),
        Set(13, &R::SetReceivedLspOption),
        Set(14, &R::SetAttachedBit),
        Set(15, &R::SetPartitionRepairBit),
        Set(16, &R::SetOverloadBit),
        Set(17, &R::SetLspRefreshInterval),
        Set(18, &R::SetLspLifetime),
        Set(19, &R::SetLspMaxSize),
        Set(20, &R::SetTeRouterIdPrefix),
        Set(21, &R::SetIgnoreReceivedDigest),
        Set(22, &R::SetLevel2AuthType),
        Set(23, &R::SetLevel1AuthType),
        Set(24, &R::SetLevel2AcceptedPasswords, true),
        Set(25, &R::SetLevel1AcceptedPasswords, true),
        Set(26, &R::SetLevel2Password),
        Set(27, &R::SetLevel1Password),
        Set(28, &R::SetGracefulRestart),
        Set(29, &R::SetRestartMode),
        Set(30, &R::SetRestartDraftVersion),
        Set(31, &R::SetRestartHoldTime),
        Set(32, &R::SetSpareValue),
        Set(35, &R::SetLayer2RouterId),
        Set(36, &R::SetLayer2Value1),
        Set(37, &R::SetLayer2Value2),
        Set(38, &R::SetLayer2Value3),
        Set(39, &R::SetLayer2Value4),
        Set(40, &R::SetLayer2Value5),
        Set(41, &R::SetLayer2Flag),
        Set(42, &R::SetModeFlags),
        ModeBit(45, 0x01),
        ModeBit(46, 0x02),
        ModeBit(47, 0x04),
        ModeBit(48, 0x80),
        ModeBit(49, 0x08),
        ModeBit(50, 0x10),
        ModeBit(51, 0x20),
        Set(53, &R::SetHostNameEnabled),
        Set(54, &R::SetHostName),
        Set(55, &R::SetLspBurstSize),
        Set(56, &R::SetLspTransmitInterval),
        Set(57, &R::SetPsnpInterval),
        Set(58, &R::SetLspRetransmitInterval),
        Set(59, &R::SetMultiTopologyEnabled),
        Set(60, &R::SetHelloPadding),
        Set(62, &R::SetLayer2Topology),
        ModeBit(65, 0x40),
        Set(67, &R::SetAdjacencyOption),
        Set(69, &R::SetMtuProbing),
        Set(70, &R::SetMtuProbeCount),
        Set(71, &R::SetMtuProbeSize),
        Set(73, &R::SetTrillOam),
    };
    return rows;
}

EditValue ReadEditValue(Form form, EmProto_EArchive& ar)
{
    EditValue v;
    switch (form) {
    case Form::kBool: v.flag = ar.GetUnsigned() != 0; break;
    case Form::kU8: v.number = ar.GetUnsigned() & 0xFFu; break;
    case Form::kU32: v.number = ar.GetUnsigned(); break;
    case Form::kS32: v.number = static_cast<uint32_t>(ar.GetSigned()); break;
    case Form::kString: ar >> v.text; break;
    case Form::kBlob: ar >> v.blob; break;
    case Form::kAddress: ar >> v.address; break;
    case Form::kAreaList: ar >> v.areas; break;
    case Form::kStringList: ar >> v.strings; break;
    }
    return v;
}

}  // namespace

bool EISISRouter::ApplyFieldEdit(const std::vector<EISISRouter*>& routers, const std::vector<uint32_t>& path,
                                 EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ELSRouter::ApplyEdit(routers, path, ar);
    if (path.size() < 2) return false;
    const std::vector<EditRow>& rows = EditRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const EditRow& r) { return r.id == path[1]; });
    if (row == rows.end()) return false;
    const EditValue value = ReadEditValue(row->form, ar);
    bool applied = false;
    for (EISISRouter* router : routers) {
        if (row->firstRouterOnly) {
            // The accepted-password lists go to the first router named.
            return router != nullptr && row->apply(*router, value);
        }
        if (router != nullptr && row->apply(*router, value)) applied = true;
    }
    return applied;
}
