// The simulated node: its data object, its links and its segment-routing
// (RFC 8667) and SRv6 (RFC 9352) settings, whose archive grows at the front.
#include <utility>

#include "eArchive.h"
#include "eISISNetworkTopology.h"

namespace {

constexpr const char* kNodeReader = "EISISNetworkTopologyNode::SerializeIn";

// Counted lists: the count, then the entries. A count is checked against
// what is left of the archive before anything is read or allocated.
template <class Item, class WriteItem>
void WriteCounted(EmProto_EArchive& ar, const std::vector<Item>& items, WriteItem write)
{
    ar << static_cast<uint32_t>(items.size());
    for (const Item& item : items) write(item);
}

template <class Item, class ReadItem>
void ReadCounted(EmProto_EArchive& ar, std::vector<Item>& items, ReadItem read)
{
    const unsigned count = ar.GetCount(kNodeReader);
    for (unsigned i = 0; i < count; ++i) {
        Item item{};
        read(item);
        items.push_back(std::move(item));
    }
}

void WriteLabelRanges(EmProto_EArchive& ar, const std::vector<EISISNetworkTopologyNode::LabelRange>& ranges)
{
    WriteCounted(ar, ranges, [&](const auto& r) { ar << r.firstLabel << r.rangeSize; });
}

void ReadLabelRanges(EmProto_EArchive& ar, std::vector<EISISNetworkTopologyNode::LabelRange>& ranges)
{
    ReadCounted(ar, ranges, [&](auto& r) { ar >> r.firstLabel >> r.rangeSize; });
}

// Retired words: written as zero values, read and dropped.
template <class T>
void Skip(EmProto_EArchive& ar)
{
    EmProto_ReadFromArchive<T>(ar);
}

}  // namespace

// ---- End SIDs and locators ----

void EISISNetworkTopologyNode::EndSidEntry::SerializeOut(EmProto_EArchive& ar) const
{
    ar << flags << behavior << sid << option << static_cast<uint8_t>(byteList.size());
    for (uint8_t b : byteList) ar << b;
    ar << structurePresent;
    for (uint8_t length : structureLengths) ar << length;
}

void EISISNetworkTopologyNode::EndSidEntry::SerializeIn(EmProto_EArchive& ar)
{
    ar >> flags >> behavior >> sid >> option;
    const unsigned count = ar.GetCount(kNodeReader);
    byteList.clear();
    for (unsigned i = 0; i < count; ++i) byteList.push_back(EmProto_ReadFromArchive<uint8_t>(ar));
    ar >> structurePresent;
    for (uint8_t& length : structureLengths) ar >> length;
}

void EISISNetworkTopologyNode::LocatorEntry::SerializeOut(EmProto_EArchive& ar) const
{
    ar << metric << algorithm << downFlag << flags << prefixLength << locator << advertisePrefix << extraValue1
       << prefixMetric << extraValue2 << extraValue3;
    WriteCounted(ar, endSids, [&](const EndSidEntry& e) { e.SerializeOut(ar); });
}

void EISISNetworkTopologyNode::LocatorEntry::SerializeIn(EmProto_EArchive& ar)
{
    ar >> metric >> algorithm >> downFlag >> flags >> prefixLength >> locator >> advertisePrefix >> extraValue1 >>
        prefixMetric >> extraValue2 >> extraValue3;
    endSids.clear();
    ReadCounted(ar, endSids, [&](EndSidEntry& e) { e.SerializeIn(ar); });
}

// ---- the node ----

EISISNetworkTopologyNode::EISISNetworkTopologyNode()
    : m_data(std::make_shared<EISISNetworkTopologyNodeData>()), m_links(this)
{
    m_data->SetNode(this);
}

EISISNetworkTopologyNode::EISISNetworkTopologyNode(const EISISNetworkTopologyNode& other)
    : m_enabled(other.m_enabled),
      m_sidAnnounced(other.m_sidAnnounced),
      m_data(other.m_data->Clone()),
      m_links(other.m_links, this),
      m_id(other.m_id),
      m_sr(other.m_sr),
      m_workIds(other.m_workIds)
{
    m_data->SetNode(this);
}

EISISNetworkTopologyNode& EISISNetworkTopologyNode::operator=(const EISISNetworkTopologyNode& other)
{
    if (&other != this) {
        m_enabled = other.m_enabled;
        m_sidAnnounced = other.m_sidAnnounced;
        m_data = other.m_data->Clone();
        m_data->SetNode(this);
        m_links = other.m_links;
        m_id = other.m_id;
        m_sr = other.m_sr;
        m_workIds = other.m_workIds;
    }
    return *this;
}

void EISISNetworkTopologyNode::Swap(EISISNetworkTopologyNode& other)
{
    std::swap(m_sidAnnounced, other.m_sidAnnounced);
    m_data.swap(other.m_data);
    m_data->SetNode(this);
    other.m_data->SetNode(&other);
    m_links.Swap(other.m_links);
    std::swap(m_id, other.m_id);
    std::swap(m_sr, other.m_sr);
    m_workIds.swap(other.m_workIds);
}

void EISISNetworkTopologyNode::Reset()
{
    EISISNetworkTopologyNode fresh;
    Swap(fresh);
}

void EISISNetworkTopologyNode::SetData(std::shared_ptr<EISISNetworkTopologyNodeData> data)
{
    if (!data) return;
    m_data = std::move(data);
    m_data->SetNode(this);
}

uint32_t EISISNetworkTopologyNode::AddLink(const EISISNetworkTopologyLinkNode& link)
{
    return m_links.GetIDAt(m_links.AddCopy(link));
}

void EISISNetworkTopologyNode::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_topology != nullptr) m_topology->GetComponentId(path);
    path.Append(EISISNetworkTopologyData::kNodeList);
    path.Append(m_id);
}

EmProto_EBlob EISISNetworkTopologyNode::FourBytes(const EmProto_EBlob& bytes)
{
    EmProto_EBlob four(bytes);
    four.SetSize(4);
    return four;
}

// Newest segment first: every version put its new settings in front of
// the older ones, so a reader enters the list at its version and reads on
// to segment 0.
void EISISNetworkTopologyNode::WriteSegments(EmProto_EArchive& ar) const
{
    const SrSettings& s = m_sr;
    // 14
    ar << s.srv6Prefix << s.srv6PrefixLength;
    // 13
    ar << s.srv6Bytes << s.linkProtectionEnabled << s.linkProtectionType << s.nodeMsdEnabled;
    for (const Msd& msd : s.nodeMsd) ar << msd.present << msd.value;
    ar << static_cast<uint32_t>(s.locators.size());
    WriteCounted(ar, s.mtIds, [&](const MtId& mt) { ar << mt.advertised << mt.topologyId; });
    for (const LocatorEntry& locator : s.locators) locator.SerializeOut(ar);
    // 12
    ar << false << 0u << 0u << 0u << 0u;
    // 11
    ar << s.srv6CapOFlag << static_cast<uint8_t>(0);
    // 10
    ar << false << s.srv6CapFlags;
    for (int i = 0; i < 6; ++i) ar << false << static_cast<uint8_t>(0);
    ar << static_cast<uint16_t>(0);
    // 9
    ar << s.srlbEnabled << s.srlbFlags;
    WriteLabelRanges(ar, s.srlbRanges);
    // 8
    ar << 0u << EmProto_EIPAddress();
    // 7
    ar << s.srv6Enabled;
    // 6
    ar << s.srAlgorithms;
    // 5
    ar << s.nodeSidEnabled << s.nodeSidValue;
    // 4
    ar << s.prefixDownFlag;
    // 3
    ar << s.sidFlagE << s.sidFlagV << s.sidFlagL;
    // 2
    ar << s.teRouterId << s.capabilityDownFlag << s.capabilityFloodFlag;
    // 1
    ar << s.srEnabled << s.nodePrefix << s.nodePrefixLength << s.sidFlagR << s.sidFlagN << s.sidFlagP
       << s.srCapIPv4 << s.srCapIPv6;
    WriteLabelRanges(ar, s.srgbRanges);
}

void EISISNetworkTopologyNode::ReadSegments(EmProto_EArchive& ar, int version)
{
    SrSettings& s = m_sr;
    switch (version) {
    case 15:
    case 14: ar >> s.srv6Prefix >> s.srv6PrefixLength; [[fallthrough]];
    case 13: {
        ar >> s.srv6Bytes >> s.linkProtectionEnabled >> s.linkProtectionType >> s.nodeMsdEnabled;
        for (Msd& msd : s.nodeMsd) ar >> msd.present >> msd.value;
        // The locators follow the MT entries; their count is checked again
        // when they are read.
        const unsigned locators = ar.GetCount(kNodeReader);
        ReadCounted(ar, s.mtIds, [&](MtId& mt) { ar >> mt.advertised >> mt.topologyId; });
        for (unsigned i = 0; i < locators; ++i) {
            if (ar.AtEnd()) EMPROTO_SERIALIZE_ERROR(kNodeReader);
            LocatorEntry locator;
            locator.SerializeIn(ar);
            s.locators.push_back(std::move(locator));
        }
        [[fallthrough]];
    }
    case 12: Skip<bool>(ar), Skip<uint32_t>(ar), Skip<uint32_t>(ar), Skip<uint32_t>(ar), Skip<uint32_t>(ar);
        [[fallthrough]];
    case 11: ar >> s.srv6CapOFlag, Skip<uint8_t>(ar); [[fallthrough]];
    case 10:
        Skip<bool>(ar);
        ar >> s.srv6CapFlags;
        for (int i = 0; i < 6; ++i) Skip<bool>(ar), Skip<uint8_t>(ar);
        Skip<uint16_t>(ar);
        [[fallthrough]];
    case 9: ar >> s.srlbEnabled >> s.srlbFlags, ReadLabelRanges(ar, s.srlbRanges); [[fallthrough]];
    case 8: Skip<uint32_t>(ar), Skip<EmProto_EIPAddress>(ar); [[fallthrough]];
    case 7: ar >> s.srv6Enabled; [[fallthrough]];
    case 6: ar >> s.srAlgorithms; [[fallthrough]];
    case 5: ar >> s.nodeSidEnabled >> s.nodeSidValue; [[fallthrough]];
    case 4: ar >> s.prefixDownFlag; [[fallthrough]];
    case 3: ar >> s.sidFlagE >> s.sidFlagV >> s.sidFlagL; [[fallthrough]];
    case 2: ar >> s.teRouterId >> s.capabilityDownFlag >> s.capabilityFloodFlag; [[fallthrough]];
    case 1:
        ar >> s.srEnabled >> s.nodePrefix >> s.nodePrefixLength >> s.sidFlagR >> s.sidFlagN >> s.sidFlagP >>
            s.srCapIPv4 >> s.srCapIPv6;
        ReadLabelRanges(ar, s.srgbRanges);
        [[fallthrough]];
    case 0: break;
    default: EMPROTO_SERIALIZE_ERROR(kNodeReader);
    }
}

void EISISNetworkTopologyNode::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    WriteSegments(ar);
    // 0
    m_data->SerializeOut(ar);
    m_links.SerializeOut(ar);
    ar << m_id << m_enabled;
}

void EISISNetworkTopologyNode::SerializeIn(EmProto_EArchive& ar)
{
    const int version = ar.GetSigned();
    if (version < 0 || version > kVersion) EMPROTO_SERIALIZE_ERROR(kNodeReader);
    // A read replaces the archived settings whole; what an older version
    // lacks keeps its default.
    m_sr = SrSettings();
    ReadSegments(ar, version);
    std::shared_ptr<EISISNetworkTopologyNodeData> data = EISISNetworkTopologyNodeData::Create(ar.GetSigned());
    data->SetNode(this);
    data->SerializeIn(ar);
    m_data = std::move(data);
    m_links.SerializeIn(ar);
    ar >> m_id >> m_enabled;
}
