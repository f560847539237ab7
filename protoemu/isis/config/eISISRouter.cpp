/*
 * Holds an IS-IS router's configuration and moves it between the archive, field edits and the
 * presets of its emulation modes. Plain values sit in m_s and item lists in m_lists, and one table
 * of rows reads and writes both. A read starts from a reset router and ends in AfterRead, which
 * applies limits that the setters keep. An edit arrives as an ID and a value, is read once and
 * goes to a setter of the routers named. The presets write m_s directly and then go over the
 * interfaces. The system ID and its length have to agree throughout.
 */
#include "eISISRouter.h"

#include <algorithm>
#include <array>
#include <functional>
#include <type_traits>
#include <utility>

#include "eArchive.h"
#include "eISISServer.h"
#include "eISISTopologyArchive.h"
#include "eISISUserLSP.h"
#include "eMACAddress.h"

namespace {

constexpr const char* kReaderName = "EISISRouter::SerializeIn";
// The router's reader names its version error in its own words.
constexpr const char* kReaderError = "EmProto_EArchive Router::SerializeError()";
// These two words are far above the small numbers that came after them, so versions cannot be
// compared by their words; the table uses its own count instead.
constexpr uint32_t kVersionOldest = 0x1101001;
constexpr uint32_t kVersionTe = 0x1101002;

// The version words in the order they came: the framework's two oldest
// words, then 1 to 52, read as the table's versions 1 to 54; the router
// writes 53, its version 55.
constexpr unsigned kVersionOffset = 2;
constexpr unsigned kSinceOldest = 1;
constexpr unsigned kSinceTe = 2;
// Since(1) is 3 and Since(53) is 55, the first two places being held by the oldest words.
constexpr unsigned Since(unsigned version)
{
    return version + kVersionOffset;
}
// With kVersion at 53 the array has 54 places: two for the oldest words, then v from 1 to 52 at
// places 2 to 53. Version 53 is left out, as kClass names it as the current word. Raising kVersion
// lengthens the list by itself.
constexpr auto kOlderWords = [] {
    std::array<EmProto_eHal::ConfigLegacyWord, EISISRouter::kVersion + 1> words{};
    words[0] = {kVersionOldest, kSinceOldest};
    words[1] = {kVersionTe, kSinceTe};
    for (unsigned v = 1; v < static_cast<unsigned>(EISISRouter::kVersion); ++v) words[v + 1] = {v, Since(v)};
    return words;
}();

ELSInterfaceListFactory::Holder InterfaceLists()
{
    return ELSInterfaceListFactory::Holder(new EISISInterfaceListFactory());
}

ELSRouteRangeListFactory::Holder RangeLists()
{
    return ELSRouteRangeListFactory::Holder(new EISISRouteRangeListFactory());
}

// A retired value keeps its place: written as a zero value, read and
// dropped.
template <class... T>
constexpr auto* WriteRouterRetired = &EISISTopologyArchive::WriteRetired<EISISRouter, T...>;

// The types stand for the values in stream order. A row's reader and writer need the same list, or
// the values behind them are read out of step.
template <class... T>
constexpr auto* ReadRouterRetired = &EISISTopologyArchive::ReadRetired<EISISRouter, T...>;

void WriteBase(const EISISRouter& r, EmProto_EArchive& ar)
{
    // The base name is needed: r.SerializeOut would come back to the router's own method, which
    // writes the table again and so calls this hook without end.
    r.ELSRouter::SerializeOut(ar);
}

void ReadBase(EISISRouter& r, EmProto_EArchive& ar)
{
    r.ELSRouter::SerializeIn(ar);
}

// Routers held user LSPs up to version 1; they are read and dropped.
void ReadUserLsps(EISISRouter&, EmProto_EArchive& ar)
{
    // The area addresses come after this map, so it has to be read through to reach them. The row
    // ends at Since(1), which is table version 3, so writing needs no counterpart.
    EISISTopologyArchive::Skip<EmProto_eHal::EUniqueIDMapComponent2<EISISUserLSP>>(ar);
}

}  // namespace

// ---- value entries ----

namespace {

// An entry of a list the router archives: its rows and no version word.
template <class E, size_t N>
constexpr EmProto_eHal::ConfigFields<E> EntryFields(const EmProto_eHal::ConfigField<E> (&rows)[N])
{
    // Without a word of its own an entry cannot tell its layout, so a new field in an entry needs
    // a new version of the router and a way to read the older entries.
    constexpr EmProto_eHal::ConfigClass kEntry{.versioned = false};
    return EmProto_eHal::ConfigFields<E>(kEntry, rows);
}

}  // namespace

const EmProto_eHal::ConfigFields<EISISRouter::LabelRange>& EISISRouter::LabelRange::Fields()
{
    using F = EmProto_eHal::ConfigRows<LabelRange>;
    // An entry has one layout, hence the 1 on both rows; the router's row for the list decides
    // which versions hold it.
    static constexpr EmProto_eHal::ConfigField<LabelRange> kRows[] = {
        F::Member<&LabelRange::firstLabel>("firstLabel").Archived(1),
        F::Member<&LabelRange::size>("size").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<LabelRange> kFields = EntryFields(kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<EISISRouter::TopologyEntry>& EISISRouter::TopologyEntry::Fields()
{
    using F = EmProto_eHal::ConfigRows<TopologyEntry>;
    static constexpr EmProto_eHal::ConfigField<TopologyEntry> kRows[] = {
        F::Member<&TopologyEntry::enabled>("enabled").Archived(1),
        F::Member<&TopologyEntry::mtId>("mtId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<TopologyEntry> kFields = EntryFields(kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<EISISRouter::InstanceEntry>& EISISRouter::InstanceEntry::Fields()
{
    using F = EmProto_eHal::ConfigRows<InstanceEntry>;
    static constexpr EmProto_eHal::ConfigField<InstanceEntry> kRows[] = {
        F::Member<&InstanceEntry::enabled>("enabled").Archived(1),
        F::Member<&InstanceEntry::instanceId>("instanceId").Archived(1),
        F::Member<&InstanceEntry::topologyIds>("topologyIds").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<InstanceEntry> kFields = EntryFields(kRows);
    return kFields;
}

// ---- construction ----

EISISRouter::Settings::Settings() : teRouterId(Sized(EmProto_EBlob(), 4))
{
    // The room follows the length's initial value, so the ID and its length start out in step.
    systemId.SetCapacity(static_cast<unsigned>(systemIdLength), false);
}

// The owner given to a list is the router its items belong to; interestedVlanRanges is built
// without one. A new list belongs in both constructors and in Swap.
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

// The new owner is passed along, so the copied items belong to the new router and not to the one
// they were copied from.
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
    // The fold swaps one list after another by member pointer. A list not named in the call would
    // stay with its old router while the rest moved.
    const auto swap = [&](auto... lists) { ((this->*lists).Swap(o.*lists), ...); };
    swap(&Lists::grids, &Lists::multicastMacRanges, &Lists::firstGroupRanges, &Lists::secondGroupRanges,
         &Lists::l2Grids, &Lists::l2TopologyRanges, &Lists::spbTopologyRanges, &Lists::spbmNetworkRanges,
         &Lists::unicastMacRanges, &Lists::firstMappingServers, &Lists::secondMappingServers, &Lists::srv6Locators,
         &Lists::flexAlgorithms, &Lists::bierSubDomains, &Lists::networkTopologies, &Lists::customTlvs,
         &Lists::interestedVlanRanges);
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
    // The ping was copied from the other router's, so it is pointed at this one before use.
    // m_learnedLabels is not copied here.
    m_trillOamPing.SetRouter(this);
}

EISISRouter::EISISRouter(const ELSRouter* other) : EISISRouter()
{
    if (other != nullptr) EISISRouter::Assign(*other);
}

EISISRouter::~EISISRouter() = default;

void EISISRouter::Reset()
{
    // The old state moves into fresh and goes with it at the end of the method. If building fresh
    // throws, the router is unchanged.
    EISISRouter fresh;
    EISISRouter::Swap(fresh);
}

void EISISRouter::Swap(ELSRouter& other)
{
    // The base parts change places in any case; the rest follows when the other router is an IS-IS
    // router and not this one itself.
    ELSRouter::Swap(other);
    auto* o = dynamic_cast<EISISRouter*>(&other);
    if (o == nullptr || o == this) return;
    std::swap(m_s, o->m_s);
    // Each list keeps its parent: the items take their new holder's router.
    m_lists.Swap(o->m_lists);
    // The channel settings go over; each ping keeps its router.
    std::swap(m_trillOamPing, o->m_trillOamPing);
    m_learnedLabels.Swap(o->m_learnedLabels);
}

// ---- setters ----

EmProto_EBlob EISISRouter::Sized(const EmProto_EBlob& blob, unsigned size)
{
    // Works on a copy, so the caller's blob keeps its size. The result has exactly size bytes: a
    // longer value is cut, a shorter one extended.
    EmProto_EBlob sized(blob);
    sized.SetSize(size);
    return sized;
}

void EISISRouter::SetMaxAreaAddresses(int32_t count)
{
    // Zero is allowed, since in the PDU header it stands for the default of three (ISO 10589). A
    // negative count becomes 0.
    m_s.maxAreaAddresses = std::clamp(count, 0, kMaxAreaAddressCount);
}

bool EISISRouter::SetSystemIdLength(int32_t length)
{
    if (length < 1 || length > kMaxSystemIdLength) return false;
    // Length and ID change together. Going from 6 to 4 leaves an ID of four bytes; a refused
    // length leaves both alone.
    m_s.systemIdLength = length;
    m_s.systemId.SetSize(static_cast<unsigned>(length));
    return true;
}

void EISISRouter::SetSystemId(const EmProto_EBlob& id)
{
    // The ID is fitted to the current length, so when both change, the length has to be set first.
    m_s.systemId = Sized(id, static_cast<unsigned>(m_s.systemIdLength));
    // The B-MAC addresses are updated in SPB mode; other modes end here. So does a router without
    // an IS-IS server as parent, since it counts as plain IS-IS.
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
    // Four bytes is the fixed size of the traffic engineering router ID TLV (RFC 5305).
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
    // Zero becomes 1, so the setter does not store an interval of zero. The next two setters have
    // the same limits.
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
    // The cut is made in bytes, so that the size fits the one-byte length of the CLV; a shorter
    // name is taken whole.
    m_s.hostName = name.substr(0, kMaxHostName);
}

void EISISRouter::SetLayer2RouterId(const EmProto_EIPAddress& address)
{
    m_s.layer2RouterId = address;
    // An address without a family is given IPv4; AfterRead does the same for archived ones.
    if (m_s.layer2RouterId.GetFamily() == 0) m_s.layer2RouterId.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
}

void EISISRouter::SetLayer2Value1(uint32_t value)
{
    // The limit comes before the cast: 0x10005 is stored as 0xFFFF, where the cast alone would
    // keep the low bits and store 5.
    m_s.layer2Value1 = static_cast<uint16_t>(std::min(value, 0xFFFFu));
}

void EISISRouter::SetLayer2Value2(uint32_t value)
{
    // The range is 1 to 10: 0 becomes 1 and 11 becomes 10. AfterRead sends archived values through
    // here as well.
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
    // The other bits stay as they are: switching 0x10 off in 0x30 leaves 0x20. A mask of several
    // bits works too.
    m_s.modeFlags = on ? (m_s.modeFlags | bit) : (m_s.modeFlags & ~bit);
}

uint32_t EISISRouter::AddL2TopologyRange(const EISISL2TopologyRanges& range)
{
    // Topology 0 is accepted while the list is empty and refused after that. A refused range is
    // answered with 0 and nothing is added.
    if (range.GetTopologyId() == 0 && m_lists.l2TopologyRanges.Size() != 0) return 0;
    return AddTo(m_lists.l2TopologyRanges, range);
}

// ---- archive ----

// A value of the settings or of the item lists, as a row of the router.
template <auto Part, auto M>
struct EISISRouter::Within {
    using Value = std::remove_cvref_t<decltype((std::declval<EISISRouter&>().*Part).*M)>;
    // Part picks m_s or m_lists in the router and M the value in it, so the table can reach values
    // two levels down as if they were members. Ref gives a plain reference, which goes past the
    // setters and their limits.
    static constexpr bool kStored = true;
    static constexpr bool kGettable = true;
    static const Value& Get(const EISISRouter& r) { return (r.*Part).*M; }
    static Value& Ref(EISISRouter& r) { return (r.*Part).*M; }
};

template <class Access>
constexpr auto EISISRouter::RowOf(const char* name)
{
    using T = typename Access::Value;
    EmProto_eHal::ConfigField<EISISRouter> f;
    f.name = name;
    f.uses = EmProto_eHal::kFieldStored;
    return EmProto_eHal::ConfigFieldOf<EISISRouter, Access, T, T>(f);
}

template <auto M>
constexpr auto EISISRouter::Setting(const char* name)
{
    return RowOf<Within<&EISISRouter::m_s, M>>(name);
}

template <auto M>
constexpr auto EISISRouter::Listed(const char* name)
{
    return RowOf<Within<&EISISRouter::m_lists, M>>(name);
}

void EISISRouter::AfterRead(EISISRouter& r, unsigned)
{
    // The rows fill the members directly, so limits that the setters keep have to be applied again
    // once the values are read.
    Settings& s = r.m_s;
    // The ID length goes into a PDU field that allows 1 to 8 (ISO 10589,
    // 9.5), and the IDs built from the system ID take that many bytes.
    if (s.systemIdLength < 1 || s.systemIdLength > kMaxSystemIdLength) {
        // The length is checked before the cast to unsigned, where -1 would become 4294967295. A
        // bad length is reported as an error and not clamped.
        EMPROTO_SERIALIZE_ERROR_TEXT(kReaderName, kReaderError);
    }
    // The length and the ID are two rows of the archive and may disagree; the length decides.
    s.systemId.SetSize(static_cast<unsigned>(s.systemIdLength));
    // One-byte fields of the PDUs: the host name CLV's length, and the
    // maximum area addresses of the PDU header.
    if (s.hostName.size() > kMaxHostName) s.hostName.resize(kMaxHostName);
    r.SetMaxAreaAddresses(s.maxAreaAddresses);
    if (s.layer2RouterId.GetFamily() == 0) s.layer2RouterId.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
    r.SetLayer2Value2(s.layer2Value2);
}

// Every version wrote its new rows in front of the older ones, so a version
// reads from its own first row to the end.
const EmProto_eHal::ConfigFields<EISISRouter>& EISISRouter::Fields()
{
    using R = EISISRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive carries the word 53, while the rows count by the table's version 55; the legacy
    // list turns the older words into that count.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReaderName,
        .readError = kReaderError,
        .version = static_cast<int>(Since(kVersion)),
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // Row order is stream order. A stream with word 51 is table version 53, so it starts at
    // ipv6TeRouterIdEnabled and runs to the end, without userLsps, which stops at version 3. No
    // row carries Since(53), so words 52 and 53 read the same rows. A new row goes on top with a
    // raised kVersion; put anywhere else it would shift the older data. The retired rows have to
    // stay for the same reason.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        Setting<&Settings::multiInstance>("multiInstance").Archived(Since(52)),
        Setting<&Settings::instances>("instances").Archived(Since(52)),
        Setting<&Settings::ipv6TeRouterIdEnabled>("ipv6TeRouterIdEnabled").Archived(Since(51)),
        Setting<&Settings::ipv6TeRouterId>("ipv6TeRouterId").Archived(Since(51)),
        Setting<&Settings::flexAlgoCount>("flexAlgoCount").Archived(Since(50)),
        Listed<&Lists::flexAlgorithms>("flexAlgorithms").Archived(Since(50)),
        Setting<&Settings::activeFlexAlgorithms>("activeFlexAlgorithms").Archived(Since(50)),
        Setting<&Settings::srv6NodePrefix>("srv6NodePrefix").Archived(Since(49)),
        Setting<&Settings::srv6NodePrefixLength>("srv6NodePrefixLength").Archived(Since(49)),
        Setting<&Settings::customMultiTopology>("customMultiTopology").Archived(Since(48)),
        Setting<&Settings::srv6RouterId>("srv6RouterId").Archived(Since(47)),
        Setting<&Settings::srv6CapabilityDFlag>("srv6CapabilityDFlag").Archived(Since(47)),
        Setting<&Settings::srv6CapabilitySFlag>("srv6CapabilitySFlag").Archived(Since(47)),
        Setting<&Settings::nodeMsdEnabled>("nodeMsdEnabled").Archived(Since(47)),
        Setting<&Settings::nodeMsd>("nodeMsd")
            .Through(
                EISISTopologyArchive::WriteEachIn<R, &R::m_s, &Settings::nodeMsd, &MsdEntry::enabled, &MsdEntry::value>,
                EISISTopologyArchive::ReadEachIn<R, &R::m_s, &Settings::nodeMsd, &MsdEntry::enabled, &MsdEntry::value>)
            .Archived(Since(47)),
        Setting<&Settings::srv6Spare>("srv6Spare").Archived(Since(47)),
        Listed<&Lists::srv6Locators>("srv6Locators").Archived(Since(47)),
        Setting<&Settings::activeSrv6Locators>("activeSrv6Locators").Archived(Since(47)),
        Setting<&Settings::multiTopologies>("multiTopologies").Archived(Since(47)),
        Setting<&Settings::networkTopologyEnabled>("networkTopologyEnabled").Archived(Since(46)),
        Setting<&Settings::nsmSrExport>("nsmSrExport").Archived(Since(45)),
        F::Hook("retired", ReadRouterRetired<bool, uint32_t, uint32_t, uint32_t, uint32_t>, WriteRouterRetired<bool, uint32_t, uint32_t, uint32_t, uint32_t>).Archived(Since(44)),
        Setting<&Settings::bierPrefixFamily>("bierPrefixFamily").Archived(Since(43)),
        Setting<&Settings::bierIpv6Prefix>("bierIpv6Prefix").Archived(Since(43)),
        Setting<&Settings::bierEnabled>("bierEnabled").Archived(Since(42)),
        Setting<&Settings::bierIpv4Prefix>("bierIpv4Prefix").Archived(Since(42)),
        Setting<&Settings::bierPrefixDownFlag>("bierPrefixDownFlag").Archived(Since(42)),
        Setting<&Settings::bierAttributeFlags>("bierAttributeFlags").Archived(Since(42)),
        Setting<&Settings::bierRFlag>("bierRFlag").Archived(Since(42)),
        Setting<&Settings::bierNFlag>("bierNFlag").Archived(Since(42)),
        Setting<&Settings::bierSpare>("bierSpare").Archived(Since(42)),
        Listed<&Lists::bierSubDomains>("bierSubDomains").Archived(Since(42)),
        Setting<&Settings::activeBierSubDomains>("activeBierSubDomains").Archived(Since(42)),
        F::Hook("retired", ReadRouterRetired<bool>, WriteRouterRetired<bool>).Archived(Since(41)),
        Setting<&Settings::srv6OFlag>("srv6OFlag").Archived(Since(41)),
        Setting<&Settings::srv6Flags>("srv6Flags").Archived(Since(41)),
        F::Hook("retiredSrv6", ReadRouterRetired<bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, uint8_t, uint16_t>, WriteRouterRetired<bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, uint8_t, uint16_t>).Archived(Since(41)),
        Setting<&Settings::srmsPreferenceEnabled>("srmsPreferenceEnabled").Archived(Since(40)),
        Setting<&Settings::srmsPreference>("srmsPreference").Archived(Since(40)),
        Setting<&Settings::srlbEnabled>("srlbEnabled").Archived(Since(40)),
        Setting<&Settings::srlbFlags>("srlbFlags").Archived(Since(40)),
        Setting<&Settings::srlbRanges>("srlbRanges").Archived(Since(40)),
        F::Hook("retired", ReadRouterRetired<EmProto_EIPAddress, uint32_t>, WriteRouterRetired<EmProto_EIPAddress, uint32_t>).Archived(Since(39)),
        Setting<&Settings::srv6Enabled>("srv6Enabled").Archived(Since(38)),
        Setting<&Settings::srAlgorithms>("srAlgorithms").Archived(Since(37)),
        Setting<&Settings::mappingServerFlag>("mappingServerFlag").Archived(Since(36)),
        Setting<&Settings::mappingServerValue1>("mappingServerValue1").Archived(Since(36)),
        Setting<&Settings::mappingServerValue2>("mappingServerValue2").Archived(Since(36)),
        Listed<&Lists::firstMappingServers>("firstMappingServers").Archived(Since(36)),
        Listed<&Lists::secondMappingServers>("secondMappingServers").Archived(Since(36)),
        Setting<&Settings::activeFirstMappingServers>("activeFirstMappingServers").Archived(Since(36)),
        Setting<&Settings::activeSecondMappingServers>("activeSecondMappingServers").Archived(Since(36)),
        Setting<&Settings::nodeSidEnabled>("nodeSidEnabled").Archived(Since(35)),
        Setting<&Settings::nodeSidValue>("nodeSidValue").Archived(Since(35)),
        Setting<&Settings::nodeSidOption>("nodeSidOption").Archived(Since(35)),
        Setting<&Settings::srOption>("srOption").Archived(Since(34)),
        Setting<&Settings::nodePrefixDownFlag>("nodePrefixDownFlag").Archived(Since(33)),
        Setting<&Settings::nodeSidEFlag>("nodeSidEFlag").Archived(Since(32)),
        Setting<&Settings::nodeSidVFlag>("nodeSidVFlag").Archived(Since(32)),
        Setting<&Settings::nodeSidLFlag>("nodeSidLFlag").Archived(Since(32)),
        Setting<&Settings::srRouterId>("srRouterId").Archived(Since(31)),
        Setting<&Settings::srCapabilityDFlag>("srCapabilityDFlag").Archived(Since(31)),
        Setting<&Settings::srCapabilitySFlag>("srCapabilitySFlag").Archived(Since(31)),
        Setting<&Settings::srEnabled>("srEnabled").Archived(Since(30)),
        Setting<&Settings::nodePrefix>("nodePrefix").Archived(Since(30)),
        Setting<&Settings::nodePrefixLength>("nodePrefixLength").Archived(Since(30)),
        Setting<&Settings::nodeSidRFlag>("nodeSidRFlag").Archived(Since(30)),
        Setting<&Settings::nodeSidNFlag>("nodeSidNFlag").Archived(Since(30)),
        Setting<&Settings::nodeSidPFlag>("nodeSidPFlag").Archived(Since(30)),
        Setting<&Settings::srMplsIpv4>("srMplsIpv4").Archived(Since(30)),
        Setting<&Settings::srMplsIpv6>("srMplsIpv6").Archived(Since(30)),
        Setting<&Settings::srgbRanges>("srgbRanges").Archived(Since(30)),
        Setting<&Settings::csnpInterval>("csnpInterval").Archived(Since(29)),
        Setting<&Settings::trillOam>("trillOam").Archived(Since(28)),
        F::Member<&R::m_trillOamPing>("trillOamPing").Archived(Since(27)),
        Setting<&Settings::mtuProbing>("mtuProbing").Archived(Since(26)),
        Setting<&Settings::mtuProbeCount>("mtuProbeCount").Archived(Since(26)),
        Setting<&Settings::mtuProbeSize>("mtuProbeSize").Archived(Since(26)),
        Listed<&Lists::networkTopologies>("networkTopologies").Archived(Since(25)),
        Listed<&Lists::customTlvs>("customTlvs").Archived(Since(24)),
        Setting<&Settings::adjacencyOption>("adjacencyOption").Archived(Since(23)),
        Listed<&Lists::unicastMacRanges>("unicastMacRanges").Archived(Since(22)),
        Listed<&Lists::spbTopologyRanges>("spbTopologyRanges").Archived(Since(21)),
        Listed<&Lists::spbmNetworkRanges>("spbmNetworkRanges").Archived(Since(21)),
        Setting<&Settings::layer2Topology>("layer2Topology").Archived(Since(20)),
        Listed<&Lists::l2TopologyRanges>("l2TopologyRanges").Archived(Since(20)),
        Setting<&Settings::helloPadding>("helloPadding").Archived(Since(19)),
        Setting<&Settings::ipv6MultiTopology>("ipv6MultiTopology").Archived(Since(18)),
        Setting<&Settings::lspBurstSize>("lspBurstSize").Archived(Since(18)),
        Setting<&Settings::lspTransmitInterval>("lspTransmitInterval").Archived(Since(18)),
        Setting<&Settings::psnpInterval>("psnpInterval").Archived(Since(18)),
        Setting<&Settings::lspRetransmitInterval>("lspRetransmitInterval").Archived(Since(18)),
        Setting<&Settings::hostName>("hostName").Archived(Since(17)),
        Setting<&Settings::hostNameEnabled>("hostNameEnabled").Archived(Since(17)),
        Listed<&Lists::interestedVlanRanges>("interestedVlanRanges").Archived(Since(16)),
        Listed<&Lists::l2Grids>("l2Grids").Archived(Since(15)),
        Setting<&Settings::modeFlags>("modeFlags").Archived(Since(14)),
        Setting<&Settings::layer2RouterId>("layer2RouterId").Archived(Since(13)),
        Setting<&Settings::layer2Value1>("layer2Value1").Archived(Since(13)),
        Setting<&Settings::layer2Value2>("layer2Value2").Archived(Since(13)),
        Setting<&Settings::layer2Value3>("layer2Value3").Archived(Since(13)),
        Setting<&Settings::layer2Value4>("layer2Value4").Archived(Since(13)),
        Setting<&Settings::layer2Flag>("layer2Flag").Archived(Since(13)),
        Setting<&Settings::layer2Value5>("layer2Value5").Archived(Since(13)),
        Listed<&Lists::multicastMacRanges>("multicastMacRanges").Archived(Since(12)),
        Listed<&Lists::firstGroupRanges>("firstGroupRanges").Archived(Since(12)),
        Listed<&Lists::secondGroupRanges>("secondGroupRanges").Archived(Since(12)),
        Setting<&Settings::ignoreReceivedDigest>("ignoreReceivedDigest").Archived(Since(11)),
        Setting<&Settings::spareValue>("spareValue").Archived(Since(10)),
        Setting<&Settings::restartHoldTime>("restartHoldTime").Archived(Since(9)),
        Setting<&Settings::gracefulRestart>("gracefulRestart").Archived(Since(8)),
        Setting<&Settings::restartMode>("restartMode").Archived(Since(8)),
        Setting<&Settings::restartDraftVersion>("restartDraftVersion").Archived(Since(8)),
        Setting<&Settings::level2AuthType>("level2AuthType").Archived(Since(7)),
        Setting<&Settings::level1AuthType>("level1AuthType").Archived(Since(7)),
        Setting<&Settings::level2AcceptedPasswords>("level2AcceptedPasswords").Archived(Since(7)),
        Setting<&Settings::level1AcceptedPasswords>("level1AcceptedPasswords").Archived(Since(7)),
        Setting<&Settings::level2Password>("level2Password").Archived(Since(7)),
        Setting<&Settings::level1Password>("level1Password").Archived(Since(7)),
        Setting<&Settings::teRouterIdPrefix>("teRouterIdPrefix").Archived(Since(6)),
        Setting<&Settings::lspMaxSize>("lspMaxSize").Archived(Since(5)),
        Setting<&Settings::attachedBit>("attachedBit").Archived(Since(4)),
        Setting<&Settings::partitionRepairBit>("partitionRepairBit").Archived(Since(4)),
        Setting<&Settings::overloadBit>("overloadBit").Archived(Since(4)),
        Setting<&Settings::lspRefreshInterval>("lspRefreshInterval").Archived(Since(4)),
        Setting<&Settings::lspLifetime>("lspLifetime").Archived(Since(4)),
        Setting<&Settings::receivedLspOption>("receivedLspOption").Archived(Since(3)),
        Listed<&Lists::grids>("grids").Archived(Since(2)),
        Setting<&Settings::wideMetric>("wideMetric").Archived(Since(1)),
        Setting<&Settings::teEnabled>("teEnabled").Archived(kSinceTe),
        Setting<&Settings::teRouterId>("teRouterId").Archived(kSinceTe),
        F::Hook("linkState", ReadBase, WriteBase).Archived(kSinceOldest),
        Setting<&Settings::systemIdLength>("systemIdLength").Archived(kSinceOldest),
        Setting<&Settings::systemId>("systemId").Archived(kSinceOldest),
        Setting<&Settings::isType>("isType").Archived(kSinceOldest),
        Setting<&Settings::maxAreaAddresses>("maxAreaAddresses").Archived(kSinceOldest),
        F::Hook("userLsps", ReadUserLsps).Archived(kSinceOldest, Since(1)),
        Setting<&Settings::areaAddresses>("areaAddresses").Archived(kSinceOldest),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, AfterRead);
    return kFields;
}

void EISISRouter::SerializeOut(EmProto_EArchive& ar) const
{
    Fields().Write(*this, ar);
}

void EISISRouter::SerializeIn(EmProto_EArchive& ar)
{
    // An older stream has no values for the newer rows, so the reset first gives these their
    // defaults instead of what the router held before.
    EISISRouter::Reset();
    Fields().Read(*this, ar);
}

// ---- system ID ----

void EISISRouter::AssignUniqueSystemId(const EmProto_EBlob& start, const SystemIdSet& inUse)
{
    // The start value is brought to the router's ID length first, so it is compared and stored at
    // that length.
    EmProto_EBlob candidate = Sized(start, static_cast<unsigned>(m_s.systemIdLength));
    // Each step gives a new value unless the steps wrap round (an ID of two
    // bytes or less never moves); more tries than IDs in use cannot help.
    for (size_t tries = 0; inUse.count(candidate) != 0 && tries < inUse.size(); ++tries) {
        // The step is taken above the last two bytes: with 0200.0000.0001 in use the next try is
        // 0200.0001.0001. The two bytes below are left for the interfaces, so 65535 of them fit
        // before the next router's ID.
        candidate.AddNumber(0x10000);
    }
    // The set is not changed here; a caller that numbers several routers has to add the new ID
    // itself before the next one.
    m_s.systemId = candidate;
    ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        auto* iface = dynamic_cast<EISISInterface*>(interfaces.GetItem(it));
        if (iface == nullptr) continue;
        // The interfaces count up from the system ID: after an ID ending in 0001 they get 0002,
        // 0003 and so on. An interface of another class takes no number.
        candidate.AddNumber(1);
        iface->SetMacAddress(candidate);
    }
}

EmProto_EBlob EISISRouter::NextInterfaceAddress() const
{
    // The system ID is the base for the first interface and the fallback when the last one is not
    // an IS-IS interface.
    EmProto_EBlob next = m_s.systemId;
    const ELSInterfaceList& interfaces = GetInterfaceList();
    if (interfaces.Size() != 0) {
        if (const auto* last = dynamic_cast<const EISISInterface*>(interfaces.GetPrevItem(interfaces.RBegin()))) {
            next = last->GetMacAddress();
        }
    }
    // After two interfaces that AssignUniqueSystemId numbered 0002 and 0003, the next gets 0004.
    // The last interface in the list counts, not the highest address.
    next.AddNumber(1);
    return next;
}

// ---- items ----

void EISISRouter::CollectGridIds(EmProto_EMultiComponentId& out) const
{
    // The paths are added to what out holds already; null items are passed over.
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
    // The length is tested first, which makes position 3, the fourth ID, valid to read.
    return path.GetLength() == 5 && path.GetId(3) == EIsisGrid::kListIndex;
}

bool EISISRouter::HasLevel12Interface() const
{
    const ELSInterfaceList& interfaces = GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const auto* iface = dynamic_cast<const EISISInterface*>(interfaces.GetItem(it));
        // Both low bits of the level have to be set: a level of 2 gives 2 & 3 = 2 and does not
        // count. Higher bits are masked off, and one matching interface is enough.
        if (iface != nullptr && iface->IsEnabled() && iface->IsConnected() && (iface->GetLevel() & 3) == 3) return true;
    }
    return false;
}

// ---- emulation mode ----

uint8_t EISISRouter::GetEmulationMode() const
{
    // A router without a parent, or under one that is not an IS-IS server, counts as plain IS-IS.
    const auto* server = dynamic_cast<const EISISServer*>(GetParent());
    return server != nullptr ? server->GetEmulationMode() : static_cast<uint8_t>(EISISServer::kModeIsis);
}

void EISISRouter::SetEmulationFlags(uint8_t mode)
{
    // The preset replaces all the bits, also those switched by single edits. TRILL is the DCE set
    // 0x0F with 0x80 added. A mode not listed leaves the flags as they are.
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
    // A new list with the one area takes the place of the earlier areas.
    EISISAreaAddressList areas;
    areas.Add(area);
    m_s.areaAddresses.Assign(areas);
}

void EISISRouter::PrepareLayer3()
{
    // Area 49.0001, from the AFI 49 set aside for private addressing. Three area addresses is the
    // standard's default (ISO 10589).
    static const unsigned char kArea[] = {0x49, 0x00, 0x01};
    m_s.maxAreaAddresses = 3;
    InstallSingleArea(EmProto_EBlob(kArea, sizeof kArea));
    // The preset writes settings and interfaces but not modeFlags, which SetEmulationFlags sets; a
    // full change of mode needs both.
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
    // Cleared one by one because the router may come from another mode with these switched on.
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
    // The rule goes through SetSystemId, which updates the B-MAC addresses in SPB mode. The server
    // therefore has to be in SPB mode before this runs if they are to follow.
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
    // An empty ID has no first byte to change, so it is left alone, like an individual address.
    if (!mac.IsMulticast() || m_s.systemId.IsEmpty()) return;
    EmProto_EBlob id(m_s.systemId);
    // The group bit is the lowest bit of the first byte and is set here, so adding 1 clears it:
    // 0x01 becomes 0x02 and 0x03 becomes 0x04. For 0xFF the byte wraps to 0x00, which is
    // individual too.
    id[0] = static_cast<unsigned char>(id[0] + 1);
    SetSystemId(id);
}

void EISISRouter::PrepareTrill(bool pointToPoint)
{
    static const unsigned char kArea[] = {0x00};
    m_s.maxAreaAddresses = 1;
    InstallSingleArea(EmProto_EBlob(kArea, sizeof kArea));
    m_s.wideMetric = true;
    // mtuProbing and trillOam keep their values here, while the DCE and SPB presets clear them;
    // MTU probes are part of TRILL (RFC 6325).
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
    // One of these members is filled, as the row's form says, and the others stay at their
    // defaults.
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
        // bool is an integral type too, so it has to be tested before the integral branch.
        if constexpr (std::is_same_v<T, bool>) {
            return flag;
        } else if constexpr (std::is_integral_v<T>) {
            // A 16-bit setter gets the low bits, so 0x10005 arrives as 5.
            return static_cast<T>(number);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The parentheses make decltype(auto) give a reference to the member; without them the
            // string would be copied for each router.
            return (text);
        } else if constexpr (std::is_same_v<T, EmProto_EBlob>) {
            return (blob);
        } else if constexpr (std::is_same_v<T, EmProto_EIPAddress>) {
            return (address);
        } else if constexpr (std::is_same_v<T, EISISAreaAddressList>) {
            return (areas);
        } else {
            // Types with no branch above end here, as they do in FormOf. A new kind of value needs
            // a branch in both and a case in ReadEditValue.
            return (strings);
        }
    }
};

enum class Form { kBool, kU8, kU32, kS32, kString, kBlob, kAddress, kAreaList, kStringList };

struct EditRow {
    uint32_t id;
    Form form;
    // Set for values meant for one router even when several are named.
    bool firstRouterOnly;
    // Answers false when the setter refused the value, which then does not count as applied.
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
    // The form comes from the setter's argument without const and reference, so the read from the
    // archive and the call agree on the type.
    return {id, FormOf<T>(), firstRouterOnly, [setter](EISISRouter& r, const EditValue& v) {
                // A setter that gives no answer counts as applied even if it clamped the value, as
                // SetMaxAreaAddresses does.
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
    // Changes the given bit and keeps the others, while ID 42 hands the whole value to
    // SetModeFlags.
    return {id, Form::kBool, false, [bit](EISISRouter& r, const EditValue& v) {
                r.SetModeFlag(bit, v.flag);
                return true;
            }};
}

const std::vector<EditRow>& EditRows()
{
    using R = EISISRouter;
    // Built on the first call and kept. The IDs come in with the edit's path, so a row has to keep
    // its number; gaps such as 10 and 33 have no row and are refused. The mode bits do not follow
    // bit order: ID 48 is 0x80 and ID 49 is 0x08. If two rows had one ID, the search would take
    // the first.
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
    // The low byte is kept: 0x130 becomes 0x30.
    case Form::kU8: v.number = ar.GetUnsigned() & 0xFFu; break;
    case Form::kU32: v.number = ar.GetUnsigned(); break;
    // The bits are held unsigned: -1 becomes 0xFFFFFFFF, and As turns it back into -1 for an
    // int32_t setter.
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
    // Path 0, 17 is the router's own field 17, the LSP refresh interval; a first step other than 0
    // goes to the base. Steps after the second are not looked at.
    if (path[0] != 0) return ELSRouter::ApplyEdit(routers, path, ar);
    if (path.size() < 2) return false;
    const std::vector<EditRow>& rows = EditRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const EditRow& r) { return r.id == path[1]; });
    // An unknown ID returns before the read, with the value still in the archive.
    if (row == rows.end()) return false;
    // Read once and outside the loop, since the archive moves on with each read and the routers
    // are to get the same value.
    const EditValue value = ReadEditValue(row->form, ar);
    bool applied = false;
    for (EISISRouter* router : routers) {
        // Such a row returns in the first round whatever comes out: a null first router gives
        // false and the next one is not tried.
        if (row->firstRouterOnly) {
            // The accepted-password lists go to the first router named.
            return router != nullptr && row->apply(*router, value);
        }
        // One router may refuse what another takes, and a refusal does not stop the loop.
        if (router != nullptr && row->apply(*router, value)) applied = true;
    }
    // True when at least one router took the value, and false for an empty list.
    return applied;
}
