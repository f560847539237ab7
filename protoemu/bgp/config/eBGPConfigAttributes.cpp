#include "eBGPConfigAttributes.h"

#include <iterator>

#include "eArchive.h"
#include "eBGPASSegment.h"
#include "eBGPAttribute.h"
#include "eBGPAttributeList.h"
#include "eBlob.h"

namespace EBGP {

namespace {

template <class List>
auto* At(List& list, unsigned index)
{
    if (index >= list.size()) return static_cast<decltype(&*list.begin())>(nullptr);
    return &*std::next(list.begin(), index);
}

uint32_t Load32(const EmProto_EBlob& b, unsigned at)
{
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The first four value bytes as an IPv4 address, zeros where the value is
// shorter.
EmProto_EIPAddress IPv4Of(const EmProto_EBlob& value, unsigned at = 0)
{
    unsigned char bytes[4] = {};
    for (unsigned i = 0; i < 4 && at + i < value.GetSize(); ++i) bytes[i] = value[at + i];
    EmProto_EIPAddress address;
    address.SetIPv4Bytes(bytes);
    return address;
}

EmProto_EBlob BigEndian(uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return EmProto_EBlob(b, 4);
}

std::list<uint32_t> Words(const EmProto_EBlob& value)
{
    std::list<uint32_t> words;
    for (unsigned at = 0; at + 4 <= value.GetSize(); at += 4) words.push_back(Load32(value, at));
    return words;
}

void AddWords(EBGPAttribute& a, uint8_t code, const std::list<uint32_t>& words)
{
    EmProto_EBlob value;
    for (uint32_t w : words) value.Append(BigEndian(w));
    a.SetTypedValue(code, value);
}

}  // namespace

// One row per legacy type code, in the order the flags are taken from an
// old list and the attributes are given back to one. `take` reads the
// value of a present attribute; `give` builds the attribute of a present
// item (null: the item has no legacy form).
struct LegacyRow {
    uint8_t code;
    bool ConfigAttributes::*flag;
    void (*take)(ConfigAttributes&, const EBGPAttribute&, const EBGPAttributeList&);
    void (*give)(const ConfigAttributes&, EBGPAttribute&);
};

namespace {

const EBGPAttribute* Present(const EBGPAttributeList& list, uint8_t code)
{
    const EBGPAttribute* found = list.FindAttributeOfType(code);
    return found != nullptr && found->IsEnabled() ? found : nullptr;
}

// The flag that rides with NEXT_HOP in old lists: an attribute of its own.
constexpr uint8_t kLegacyNextHopOption = 16;
constexpr uint8_t kLegacyVrfRouteImport = 14;
constexpr uint8_t kLegacySourceAs = 15;

}  // namespace

struct ConfigAttributesLegacy {
    using C = ConfigAttributes;
    static constexpr LegacyRow kRows[] = {
        {EBGPAttribute::kOrigin, &C::m_originPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) {
             if (a.GetValue().GetSize() >= 1) c.m_origin = a.GetValue()[0];
         },
         [](const C& c, EBGPAttribute& a) { a.SetOrigin(c.m_origin); }},
        {EBGPAttribute::kNextHop, &C::m_nextHopPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList& list) {
             c.m_nextHop = IPv4Of(a.GetValue());
             c.m_nextHopOption = Present(list, kLegacyNextHopOption) != nullptr;
         },
         [](const C& c, EBGPAttribute& a) { a.SetNextHop(c.m_nextHop.GetBytes()); }},
        {EBGPAttribute::kMultiExitDisc, &C::m_medPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) {
             if (a.GetValue().GetSize() >= 4) c.m_med = Load32(a.GetValue(), 0);
         },
         [](const C& c, EBGPAttribute& a) { a.SetMultiExitDisc(c.m_med); }},
        {EBGPAttribute::kLocalPref, &C::m_localPrefPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) {
             if (a.GetValue().GetSize() >= 4) c.m_localPref = Load32(a.GetValue(), 0);
         },
         [](const C& c, EBGPAttribute& a) { a.SetLocalPref(c.m_localPref); }},
        {EBGPAttribute::kAtomicAggregate, &C::m_atomicAggregate, nullptr,
         [](const C&, EBGPAttribute& a) { a.SetAtomicAggregate(); }},
        {EBGPAttribute::kAggregator, &C::m_aggregatorPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) {
             // RFC 4271: a two-octet AS and an IPv4 address; any other
             // length is no aggregator at all.
             const EmProto_EBlob& v = a.GetValue();
             const bool whole = v.GetSize() == 6;
             c.m_aggregatorAs = whole ? (uint32_t{v[0]} << 8 | v[1]) : 0;
             c.m_aggregatorAddress = whole ? IPv4Of(v, 2) : EmProto_EIPAddress();
         },
         [](const C& c, EBGPAttribute& a) {
             a.SetAggregator(static_cast<uint16_t>(c.m_aggregatorAs), c.m_aggregatorAddress.GetBytes());
         }},
        {EBGPAttribute::kOriginatorId, &C::m_originatorIdPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) { c.m_originatorId = IPv4Of(a.GetValue()); },
         [](const C& c, EBGPAttribute& a) { a.SetOriginatorId(c.m_originatorId.GetBytes()); }},
        {EBGPAttribute::kCommunity, &C::m_communitiesPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) { c.m_communities = Words(a.GetValue()); },
         [](const C& c, EBGPAttribute& a) { AddWords(a, EBGPAttribute::kCommunity, c.m_communities); }},
        {EBGPAttribute::kClusterList, &C::m_clusterListPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) { c.m_clusterList = Words(a.GetValue()); },
         [](const C& c, EBGPAttribute& a) { AddWords(a, EBGPAttribute::kClusterList, c.m_clusterList); }},
        {EBGPAttribute::kAsPath, &C::m_asPathPresent,
         [](C& c, const EBGPAttribute& a, const EBGPAttributeList&) {
             c.m_asPath.clear();
             std::vector<uint32_t> order;
             a.GetSegmentOrder(order);
             for (uint32_t id : order) {
                 const EBGPASSegment* legacy = a.GetSegment(id);
                 if (legacy == nullptr) continue;
                 ConfigASSegment segment;
                 for (uint16_t as : legacy->GetASNumbers()) segment.AppendAS(as);
                 segment.SetSegmentType(legacy->GetType());
                 segment.SetSegmentEnabled(legacy->IsEnabled());
                 c.m_asPath.push_back(segment);
             }
         },
         [](const C& c, EBGPAttribute& a) {
             a.SetTypeCode(EBGPAttribute::kAsPath);
             for (const ConfigASSegment& segment : c.m_asPath) {
                 EBGPASSegment legacy;
                 legacy.SetType(segment.GetSegmentType());
                 legacy.SetEnabled(segment.GetSegmentEnabled());
                 // Old lists hold two-byte AS numbers only.
                 for (uint32_t as : segment.GetASNumbers()) legacy.AddASNumber(static_cast<uint16_t>(as));
                 a.AddSegment(legacy);
             }
             a.EncodeASPath();
         }},
        {kLegacyVrfRouteImport, &C::m_includeVrfRouteImport, nullptr, nullptr},
        {kLegacySourceAs, &C::m_includeSourceAs, nullptr, nullptr},
    };
};

const EmProto_eHal::ConfigFields<ConfigAttributes>& ConfigAttributes::Fields()
{
    using R = ConfigAttributes;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigAttributes::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigAttributes",
        .line = 816,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_nextHopOption>("nextHopOption").Archived(4),
        F::Member<&R::m_includeVrfRouteImport>("includeVrfRouteImport").Archived(3),
        F::Member<&R::m_includeSourceAs>("includeSourceAs").Archived(3),
        F::Member<&R::m_originPresent>("originPresent").Archived(1),
        F::Member<&R::m_origin>("origin").Archived(1),
        F::Member<&R::m_nextHopPresent>("nextHopPresent").Archived(1),
        F::Member<&R::m_nextHop>("nextHop").Archived(1),
        F::Member<&R::m_medPresent>("medPresent").Archived(1),
        F::Member<&R::m_med>("med").Archived(1),
        F::Member<&R::m_localPrefPresent>("localPrefPresent").Archived(1),
        F::Member<&R::m_localPref>("localPref").Archived(1),
        F::Member<&R::m_atomicAggregate>("atomicAggregate").Archived(1),
        F::Member<&R::m_aggregatorPresent>("aggregatorPresent").Archived(1),
        F::Member<&R::m_aggregatorAs>("aggregatorAs").Archived(2),
        // The first form kept the two-octet AS of RFC 4271.
        F::Hook("aggregatorAs16",
                [](R& r, EmProto_EArchive& ar) { r.m_aggregatorAs = static_cast<uint16_t>(ar.GetUnsigned()); })
            .Archived(1, 1),
        F::Member<&R::m_aggregatorAddress>("aggregatorAddress").Archived(1),
        F::Member<&R::m_originatorIdPresent>("originatorIdPresent").Archived(1),
        F::Member<&R::m_originatorId>("originatorId").Archived(1),
        F::Member<&R::m_communitiesPresent>("communitiesPresent").Archived(1),
        F::Member<&R::m_communities>("communities").Archived(1),
        F::Member<&R::m_clusterListPresent>("clusterListPresent").Archived(1),
        F::Member<&R::m_clusterList>("clusterList").Archived(1),
        F::Member<&R::m_asPathPresent>("asPathPresent").Archived(1),
        F::Member<&R::m_asPath>("asPath").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint32_t ConfigAttributes::GetCommunity(unsigned index) const
{
    const uint32_t* v = At(m_communities, index);
    return v != nullptr ? *v : 0;
}

uint32_t ConfigAttributes::GetClusterId(unsigned index) const
{
    const uint32_t* v = At(m_clusterList, index);
    return v != nullptr ? *v : 0;
}

const ConfigASSegment* ConfigAttributes::GetASSegment(unsigned index) const { return At(m_asPath, index); }

ConfigASSegment* ConfigAttributes::GetASSegment(unsigned index) { return At(m_asPath, index); }

void ConfigAttributes::ResetFlags()
{
    const ConfigAttributes fresh;
    for (const LegacyRow& row : ConfigAttributesLegacy::kRows) this->*row.flag = fresh.*row.flag;
    m_nextHopOption = false;
    m_origin = 0;
}

void ConfigAttributes::Reset()
{
    ResetFlags();
    m_med = 0;
    m_localPref = 0;
    m_aggregatorAs = 0;
}

void ConfigAttributes::ResetInternal()
{
    ResetFlags();
    m_localPrefPresent = true;
    m_med = 0;
    m_localPref = 0;
}

void ConfigAttributes::ResetExternal()
{
    ResetFlags();
    m_med = 0;
}

void ConfigAttributes::ClearPresenceFlags()
{
    for (const LegacyRow& row : ConfigAttributesLegacy::kRows) this->*row.flag = false;
}

void ConfigAttributes::FromLegacy(const EBGPAttributeList& legacy)
{
    for (const LegacyRow& row : ConfigAttributesLegacy::kRows) {
        const EBGPAttribute* found = Present(legacy, row.code);
        this->*row.flag = found != nullptr;
        if (found != nullptr && row.take != nullptr) row.take(*this, *found, legacy);
    }
}

void ConfigAttributes::ToLegacy(EBGPAttributeList& legacy) const
{
    auto add = [&legacy](EBGPAttribute& a) {
        a.SetEnabled(true);
        legacy.AddAttribute(a);
    };
    for (const LegacyRow& row : ConfigAttributesLegacy::kRows) {
        if (!(this->*row.flag) || row.give == nullptr) continue;
        EBGPAttribute a;
        row.give(*this, a);
        add(a);
        if (row.code == EBGPAttribute::kNextHop && m_nextHopOption) {
            EBGPAttribute option;
            option.SetTypedValue(kLegacyNextHopOption, EmProto_EBlob());
            add(option);
        }
    }
}

void ConfigAttributes::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigAttributes::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

const EmProto_eHal::ConfigFields<ExtendedConfigAttributes>& ExtendedConfigAttributes::Fields()
{
    using R = ExtendedConfigAttributes;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigAttributes::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigAttributes",
        .line = 1028,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_extendedCommunities>("extendedCommunities").Archived(2),
        F::Member<&R::m_extendedOption1>("extendedOption1").Archived(1),
        F::Member<&R::m_extendedOption2>("extendedOption2").Archived(1),
        F::Member<&R::m_extendedOption3>("extendedOption3").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ExtendedConfigAttributes::Reset()
{
    ConfigAttributes::Reset();
    m_extendedOption1 = 1;
    m_extendedOption2 = 0;
    m_extendedOption3 = 1;
    m_extendedCommunities.clear();
    SetLocalPrefPresent(true);
}

void ExtendedConfigAttributes::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigAttributes::SerializeOut(ar);
    Fields().Write(*this, ar);
}

void ExtendedConfigAttributes::SerializeIn(EmProto_EArchive& ar)
{
    ConfigAttributes::SerializeIn(ar);
    Fields().Read(*this, ar);
}

void BGPLSConfigAttributes::Reset()
{
    ExtendedConfigAttributes::Reset();
    m_bgpLsIdentifier = 0;
    m_bgpLsInstanceId = 0;
    m_bgpLsAsNumber = kDefaultBgpLsAsNumber;
}

}  // namespace EBGP
