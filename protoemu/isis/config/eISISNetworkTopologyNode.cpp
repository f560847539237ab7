// The simulated node: its data object, its links and its segment-routing
// (RFC 8667) and SRv6 (RFC 9352) settings, whose archive grows at the front.
#include <iterator>
#include <utility>

#include "eArchive.h"
#include "eISISNetworkTopology.h"
#include "eISISTopologyArchive.h"

namespace {

// Label ranges, End SIDs and locators are read only as parts of a node, so their errors carry the
// name of the node's reader.
constexpr const char* kNodeReader = "EISISNetworkTopologyNode::SerializeIn";

// Counted lists: the count, then the entries. A count is checked against
// what is left of the archive before anything is read or allocated.
template <class Item, class WriteItem>
void WriteCounted(EmProto_EArchive& ar, const std::vector<Item>& items, WriteItem write)
{
    // The count has a fixed 32-bit width, so the archive does not depend on the size of size_t.
    ar << static_cast<uint32_t>(items.size());
    for (const Item& item : items) write(item);
}

template <class Item, class ReadItem>
void ReadCounted(EmProto_EArchive& ar, std::vector<Item>& items, ReadItem read)
{
    // Entries are appended and the list is not cleared, so the caller must hand in an empty one.
    // The srDefaults hook sees to that for the node's lists, and the End SID reader clears its
    // own.
    const unsigned count = ar.GetCount(kNodeReader);
    for (unsigned i = 0; i < count; ++i) {
        // The empty braces give members without a default of their own a zero, so no entry starts
        // with undefined values.
        Item item{};
        read(item);
        items.push_back(std::move(item));
    }
}

void WriteLabelRanges(EmProto_EArchive& ar, const std::vector<EISISNetworkTopologyNode::LabelRange>& ranges)
{
    using Range = EISISNetworkTopologyNode::LabelRange;
    // The member order given here is the archive order and must match ReadLabelRanges: first
    // label, then size. The SRGB and SRLB ranges both use this pair of functions.
    WriteCounted(ar, ranges, [&](const Range& r) {
        EISISTopologyArchive::WriteItem<&Range::firstLabel, &Range::rangeSize>(ar, r);
    });
}

void ReadLabelRanges(EmProto_EArchive& ar, std::vector<EISISNetworkTopologyNode::LabelRange>& ranges)
{
    using Range = EISISNetworkTopologyNode::LabelRange;
    ReadCounted(ar, ranges,
                [&](Range& r) { EISISTopologyArchive::ReadItem<&Range::firstLabel, &Range::rangeSize>(ar, r); });
}

}  // namespace

// ---- End SIDs and locators ----

const EmProto_eHal::ConfigFields<EISISNetworkTopologyNode::EndSidEntry>& EISISNetworkTopologyNode::EndSidEntry::Fields()
{
    using R = EndSidEntry;
    using F = EmProto_eHal::ConfigRows<R>;
    using namespace EISISTopologyArchive;
    // An entry has no version word of its own. Its layout is tied to the node's version, so a row
    // added here would change what existing node archives are taken to contain.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kNodeReader, .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::flags>("flags").Archived(1),
        F::Member<&R::behavior>("behavior").Archived(1),
        F::Member<&R::sid>("sid").Archived(1),
        F::Member<&R::option>("option").Archived(1),
        F::Member<&R::byteList>("byteList")
            .Through([](const R& e, EmProto_EArchive& ar) { WriteOctets(ar, e.byteList); },
                     [](R& e, EmProto_EArchive& ar) { ReadOctets(ar, e.byteList, kNodeReader); })
            .Archived(1),
        F::Member<&R::structurePresent>("structurePresent").Archived(1),
        F::Hook("structureLengths", ReadEach<R, &R::structureLengths>, WriteEach<R, &R::structureLengths>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// A read replaces the End SIDs; the other values are read over.
const EmProto_eHal::ConfigFields<EISISNetworkTopologyNode::LocatorEntry>& EISISNetworkTopologyNode::LocatorEntry::Fields()
{
    using R = LocatorEntry;
    using F = EmProto_eHal::ConfigRows<R>;
    // Like an End SID, a locator is unversioned and depends on the node's version for its layout.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kNodeReader, .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::metric>("metric").Archived(1),
        F::Member<&R::algorithm>("algorithm").Archived(1),
        F::Member<&R::downFlag>("downFlag").Archived(1),
        F::Member<&R::flags>("flags").Archived(1),
        F::Member<&R::prefixLength>("prefixLength").Archived(1),
        F::Member<&R::locator>("locator").Archived(1),
        F::Member<&R::advertisePrefix>("advertisePrefix").Archived(1),
        F::Member<&R::extraValue1>("extraValue1").Archived(1),
        F::Member<&R::prefixMetric>("prefixMetric").Archived(1),
        F::Member<&R::extraValue2>("extraValue2").Archived(1),
        F::Member<&R::extraValue3>("extraValue3").Archived(1),
        F::Member<&R::endSids>("endSids")
            .Through(
                [](const R& l, EmProto_EArchive& ar) {
                    WriteCounted(ar, l.endSids, [&](const EndSidEntry& e) { e.SerializeOut(ar); });
                },
                [](R& l, EmProto_EArchive& ar) {
                    // ReadCounted appends, so without this a second read into the same entry would
                    // leave the old End SIDs in front of the new ones.
                    l.endSids.clear();
                    ReadCounted(ar, l.endSids, [&](EndSidEntry& e) { e.SerializeIn(ar); });
                })
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- the node ----

EISISNetworkTopologyNode::EISISNetworkTopologyNode()
    : m_data(std::make_shared<EISISNetworkTopologyNodeData>()), m_links(this)
{
    // The data object builds its component path through this pointer, so it has to name the node
    // that holds it.
    m_data->SetNode(this);
}

uint32_t EISISNetworkTopologyNode::AddLink(const EISISNetworkTopologyLinkNode& link)
{
    // The link is copied into the list, and the ID returned is the one the stored copy has there.
    return m_links.GetIDAt(m_links.AddCopy(link));
}

void EISISNetworkTopologyNode::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    // Without a topology only the node list and the node's ID remain, which IsNodeComponentId does
    // not accept.
    if (m_topology != nullptr) m_topology->GetComponentId(path);
    path.Append(EISISNetworkTopologyData::kNodeList);
    path.Append(m_id);
}

EmProto_EBlob EISISNetworkTopologyNode::FourBytes(const EmProto_EBlob& bytes)
{
    // The size is changed on a copy, so the caller's bytes keep their length. Whatever length
    // comes in, the result has 4 bytes.
    EmProto_EBlob four(bytes);
    four.SetSize(4);
    return four;
}

// Newest segment first: every version put its new settings in front of
// the older ones, so a reader enters the rows at its version and reads on
// to segment 0. A read replaces the archived settings whole; what an older
// version lacks keeps its default.
const EmProto_eHal::ConfigFields<EISISNetworkTopologyNode>& EISISNetworkTopologyNode::Fields()
{
    using R = EISISNetworkTopologyNode;
    using S = SrSettings;
    using F = EmProto_eHal::ConfigRows<R>;
    using namespace EISISTopologyArchive;
    // The archive's version words are 0 to 15; the rows number them from 1.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8},
        {8, 9}, {9, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15},
    };
    // Each word below kVersion needs its pair in the table. Raising kVersion to 16 without adding
    // {15, 16} stops the build here.
    static_assert(std::size(kOlderWords) == kVersion);
    // A row's number is one more than the first version word that has it: rows numbered 14 are in
    // archives from word 13 on. No row is numbered 16, so word 15 brings no row beyond those of
    // word 14.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kNodeReader,
        .version = kVersion + 1,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // An archive with word 5 is read as version 6: it starts at nodeSid and goes on down to the
    // enabled flag. The srDefaults hook is numbered 1 and stands first, so it clears the settings
    // for any version before a value is read; otherwise a reused node would keep what an old
    // archive lacks, and its lists would grow. RetiredRow stands for values the node has no member
    // for. Their types and places must stay, or the rows after them would be read from the wrong
    // position.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("srDefaults", [](R& node, EmProto_EArchive&) { node.m_sr = SrSettings(); }).Archived(1),
        PartsRow<R, &R::m_sr, &S::srv6Prefix, &S::srv6PrefixLength>("srv6Prefix", 15),
        PartsRow<R, &R::m_sr, &S::srv6Bytes, &S::linkProtectionEnabled, &S::linkProtectionType, &S::nodeMsdEnabled>(
            "linkProtection", 14),
        F::Hook("nodeMsd", ReadEachIn<R, &R::m_sr, &S::nodeMsd, &Msd::present, &Msd::value>,
                WriteEachIn<R, &R::m_sr, &S::nodeMsd, &Msd::present, &Msd::value>)
            .Archived(14),
        // The locators' count comes before the MT entries, their entries
        // after; the count is checked again when they are read.
        F::Hook(
             "mtIdsLocators",
             [](R& node, EmProto_EArchive& ar) {
                 S& s = node.m_sr;
                 // The archive holds the locator count, the MT count, the MT entries and then the
                 // locators. This count is therefore kept aside until the MT entries are through.
                 const unsigned locators = ar.GetCount(kNodeReader);
                 ReadCounted(ar, s.mtIds, [&](MtId& mt) { ReadItem<&MtId::advertised, &MtId::topologyId>(ar, mt); });
                 // ReadCounted cannot serve here, because it expects the count directly in front
                 // of the entries.
                 for (unsigned i = 0; i < locators; ++i) {
                     // GetCount compared the locator count with an archive that still held the MT
                     // entries. If those leave room for one locator and the count says three, the
                     // second round stops here and does not read past the end.
                     if (ar.AtEnd()) EMPROTO_SERIALIZE_ERROR(kNodeReader);
                     LocatorEntry locator;
                     locator.SerializeIn(ar);
                     s.locators.push_back(std::move(locator));
                 }
             },
             [](const R& node, EmProto_EArchive& ar) {
                 const S& s = node.m_sr;
                 // The count goes out alone, ahead of the MT entries, to match the reader. Using
                 // WriteCounted for the locators would put it directly before them.
                 ar << static_cast<uint32_t>(s.locators.size());
                 WriteCounted(ar, s.mtIds,
                              [&](const MtId& mt) { WriteItem<&MtId::advertised, &MtId::topologyId>(ar, mt); });
                 for (const LocatorEntry& locator : s.locators) locator.SerializeOut(ar);
             })
            .Archived(14),
        RetiredRow<R, bool, uint32_t, uint32_t, uint32_t, uint32_t>("retired12", 13),
        PartsRow<R, &R::m_sr, &S::srv6CapOFlag>("srv6CapOFlag", 12),
        RetiredRow<R, uint8_t>("retired11", 12),
        RetiredRow<R, bool>("retired10", 11),
        PartsRow<R, &R::m_sr, &S::srv6CapFlags>("srv6CapFlags", 11),
        RetiredRow<R, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t, bool, uint8_t,
                   uint16_t>("retired10Entries", 11),
        PartsRow<R, &R::m_sr, &S::srlbEnabled, &S::srlbFlags>("srlb", 10),
        F::Hook(
             "srlbRanges", [](R& node, EmProto_EArchive& ar) { ReadLabelRanges(ar, node.m_sr.srlbRanges); },
             [](const R& node, EmProto_EArchive& ar) { WriteLabelRanges(ar, node.m_sr.srlbRanges); })
            .Archived(10),
        RetiredRow<R, uint32_t, EmProto_EIPAddress>("retired8", 9),
        PartsRow<R, &R::m_sr, &S::srv6Enabled>("srv6Enabled", 8),
        PartsRow<R, &R::m_sr, &S::srAlgorithms>("srAlgorithms", 7),
        PartsRow<R, &R::m_sr, &S::nodeSidEnabled, &S::nodeSidValue>("nodeSid", 6),
        PartsRow<R, &R::m_sr, &S::prefixDownFlag>("prefixDownFlag", 5),
        PartsRow<R, &R::m_sr, &S::sidFlagE, &S::sidFlagV, &S::sidFlagL>("sidFlagsEVL", 4),
        PartsRow<R, &R::m_sr, &S::teRouterId, &S::capabilityDownFlag, &S::capabilityFloodFlag>("capability", 3),
        PartsRow<R, &R::m_sr, &S::srEnabled, &S::nodePrefix, &S::nodePrefixLength, &S::sidFlagR, &S::sidFlagN,
                 &S::sidFlagP, &S::srCapIPv4, &S::srCapIPv6>("sr", 2),
        F::Hook(
             "srgbRanges", [](R& node, EmProto_EArchive& ar) { ReadLabelRanges(ar, node.m_sr.srgbRanges); },
             [](const R& node, EmProto_EArchive& ar) { WriteLabelRanges(ar, node.m_sr.srgbRanges); })
            .Archived(2),
        F::Member<&R::m_data>("data").Archived(1),
        F::Member<&R::m_links>("links").Archived(1),
        F::Member<&R::m_id>("id").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).StaysOnSwap(),
        F::Member<&R::m_topology>("topology").Kept(),
        F::Member<&R::m_sidAnnounced>("sidAnnounced"),
        F::Member<&R::m_sr>("srSettings"),
        F::Member<&R::m_workIds>("workIds"),
    };
    // The last rows without a version number are not archived. The settings stand there as a whole
    // because the rows above already archive their parts. As in the topology, AdoptData follows
    // once the data row has been read.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& node, unsigned) {
        node.AdoptData();
    });
    return kFields;
}
