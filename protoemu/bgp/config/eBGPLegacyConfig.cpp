/*
 * Reads, writes and edits the older pair of BGP configurations, one for internal and one for
 * external peers, each with its own list of neighbour ranges. A field table per configuration
 * covers the archive and the edits, and a word in front of each list tells the two kinds apart.
 * The table picks the fields to read from the version that the leading word stands for. Both
 * classes follow the same pattern, so a change to one usually has a counterpart in the other.
 */
#include "eBGPLegacyConfig.h"

#include "eArchive.h"

namespace {

// Each list kind writes a word of its own in front of the shared form.
void ReadListWord(EmProto_EArchive& ar, int word, int line, const char* function)
{
    // The word is consumed even when it does not match; a mismatch is reported with the reading
    // function's name and line.
    if (ar.GetUnsigned() != static_cast<unsigned>(word)) {
        EmProto_SerializeError("eBGPNeighborRangeList", line, function);
    }
}

// The stored range takes the given one's values; its ID and parent stay.
template <class List, class Range>
bool ModifyRange(List& list, uint32_t id, const Range& range)
{
    // The lookup gives the list's own object, so the change is made in place and the range keeps
    // its position. An unknown ID changes nothing and gives false.
    Range* stored = list.GetByID(id);
    if (stored == nullptr) return false;
    stored->Assign(range, false);
    // This has to follow Assign, which may bring the other range's ID along; the list must go on
    // finding the range under the ID it was asked for.
    stored->SetLocalId(id);
    return true;
}

}  // namespace

void EBGPInternalNeighborRangeList::SerializeOut(EmProto_EArchive& ar) const
{
    // The word must go out ahead of the shared form, because SerializeIn checks it before it reads
    // anything else.
    ar << kListVersion;
    EBGPNeighborRangeList::SerializeOut(ar);
}

void EBGPInternalNeighborRangeList::SerializeIn(EmProto_EArchive& ar)
{
    ReadListWord(ar, kListVersion, 93, "EBGPInternalNeighborRangeList::SerializeIn");
    EBGPNeighborRangeList::SerializeIn(ar);
}

void EBGPExternalNeighborRangeList::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kListVersion;
    EBGPNeighborRangeList::SerializeOut(ar);
}

void EBGPExternalNeighborRangeList::SerializeIn(EmProto_EArchive& ar)
{
    ReadListWord(ar, kListVersion, 176, "EBGPExternalNeighborRangeList::SerializeIn");
    EBGPNeighborRangeList::SerializeIn(ar);
}

const EmProto_eHal::ConfigFields<EBGPInternalConfig>& EBGPInternalConfig::Fields()
{
    using R = EBGPInternalConfig;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older words, each read as its version.
    static constexpr EmProto_eHal::ConfigLegacyWord kLegacy[] = {
        {0x35111111, 1}, {0x35111112, 2},
    };
    // Archives are written with kVersion as their leading word. One that starts with 0x35111112 is
    // read as version 2, so the row added in version 3 is left out.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPInternalConfig::SerializeIn",
        .version = 3,
        .versionWord = kVersion,
        .legacy = kLegacy,
        .file = "eBGPConfig",
        .line = 545,
    };
    // Newer rows stand in front of older ones. A version 1 archive starts at legacyLocalAs,
    // version 2 puts internalFlag1 before it, and version 3 puts internalFlag2 before both.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_internalFlag2>("internalFlag2").Archived(3),
        F::Member<&R::m_internalFlag1>("internalFlag1").Archived(2),
        F::Member<&R::m_legacyLocalAs>("legacyLocalAs").Archived(1).Edit(2),
        F::Member<&R::m_ranges>("ranges").Archived(1),
        F::Member<&R::m_globalConfig>("globalConfig").Archived(1).Edit(1).Nested(),
    };
    // The configuration's own two-byte AS is the one its ranges used.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(
        kClass, kRows, [](R& r, unsigned) { r.m_globalConfig.SetLocalAs2(r.m_legacyLocalAs); });
    return kFields;
}

EBGPInternalConfig::EBGPInternalConfig(const EBGPInternalConfig& other)
{
    // The list gets its parent before Assign fills it, so that the copied ranges come into a list
    // that already belongs to this object.
    m_ranges.SetParent(this);
    Fields().Assign(*this, other);
}

EBGPInternalConfig& EBGPInternalConfig::operator=(const EBGPInternalConfig& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

bool EBGPInternalConfig::ModifyNeighborRange(uint32_t id, const EBGPInternalNeighborRange& range)
{
    return ModifyRange(m_ranges, id, range);
}

// The first ID picks the row: 2 sets the legacy AS, while 1 leads into the nested global
// configuration, where the IDs that follow apply.
bool EBGPInternalConfig::ApplyEdit(const std::vector<uint32_t>& ids, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, ids.begin(), ids.end(), ar);
}

void EBGPInternalConfig::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EBGPInternalConfig::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

const EmProto_eHal::ConfigFields<EBGPExternalConfig>& EBGPExternalConfig::Fields()
{
    using R = EBGPExternalConfig;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older words, each read as its version.
    static constexpr EmProto_eHal::ConfigLegacyWord kLegacy[] = {
        {0x44111111, 1}, {0x44111112, 2},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPExternalConfig::SerializeIn",
        .version = 3,
        .versionWord = kVersion,
        .legacy = kLegacy,
        .file = "eBGPConfig",
        .line = 921,
    };
    // The one row with an edit number is the nested global configuration. Unlike the internal
    // table, this one has no AS of its own and so needs no step after the read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_externalFlag2>("externalFlag2").Archived(3),
        F::Member<&R::m_externalFlag1>("externalFlag1").Archived(2),
        F::Member<&R::m_ranges>("ranges").Archived(1),
        F::Member<&R::m_globalConfig>("globalConfig").Archived(1).Edit(1).Nested(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EBGPExternalConfig::EBGPExternalConfig(const EBGPExternalConfig& other)
{
    // As in the internal configuration, the parent is set before any range is copied in.
    m_ranges.SetParent(this);
    Fields().Assign(*this, other);
}

EBGPExternalConfig& EBGPExternalConfig::operator=(const EBGPExternalConfig& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

bool EBGPExternalConfig::ModifyNeighborRange(uint32_t id, const EBGPExternalNeighborRange& range)
{
    return ModifyRange(m_ranges, id, range);
}

bool EBGPExternalConfig::ApplyEdit(const std::vector<uint32_t>& ids, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, ids.begin(), ids.end(), ar);
}

void EBGPExternalConfig::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EBGPExternalConfig::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
