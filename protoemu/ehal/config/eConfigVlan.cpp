/*
 * Edits, stores and converts a pair of VLAN tags, each packed into one 32-bit word with the TPID
 * in the upper 16 bits, priority in bits 13 to 15, CFI in bit 12 and the VLAN id in the low 12.
 * Field edits replace one part of a word and keep the rest. The conversion helpers map TPIDs to
 * list positions and text, and mostly fall back to 0x8100 for values outside the table.
 */
#include "eConfigVlan.h"

#include <algorithm>
#include <cstdio>

#include "eArchive.h"

namespace EmProto_eHal {

namespace {

// The order is part of the contract: TpidToIndex and TpidToChoice return positions in this table,
// and their inverses look them up again.
constexpr uint32_t kTpids[] = {0x8100, 0x9100, 0x9200, 0x88A8};

// Large ids are clamped, not masked: 5000 becomes 4095, where masking would give 904.
uint32_t WithVlanId(uint32_t tag, uint32_t id) { return (tag & ~0x0FFFu) | std::min(id, 4095u); }
uint32_t WithCfi(uint32_t tag, uint32_t cfi) { return (tag & ~0x1000u) | (cfi != 0 ? 0x1000u : 0u); }
// Clamped to 7 so the shifted value stays inside its three bits. Priority 5 on 0x81000001 gives
// 0x8100A001.
uint32_t WithPriority(uint32_t tag, uint32_t p) { return (tag & ~0xE000u) | (std::min(p, 7u) << 13); }
uint32_t WithTpid(uint32_t tag, uint32_t tpid)
{
    if (!ConfigVlan::IsKnownTpid(tpid)) tpid = 0x8100;
    return (tag & 0xFFFFu) | (tpid << 16);
}

// Reads hex text the way "%X" does (optional 0x prefix); -1 when it does not parse.
long ParseHex(const std::string& text)
{
    unsigned value = 0;
    if (std::sscanf(text.c_str(), "%X", &value) != 1) return -1;
    return static_cast<long>(value);
}

}  // namespace

void ResetVlanTag(ConfigVlan& vlan)
{
    vlan.m_firstTag = 1;
    vlan.m_secondTag = 0;
    // Clears only the bits in kFlagBits; other bits of m_flags survive a reset.
    vlan.m_flags &= ~ConfigVlan::kFlagBits;
}

bool ConfigVlan::IsKnownTpid(uint32_t tpid)
{
    return std::find(std::begin(kTpids), std::end(kTpids), tpid) != std::end(kTpids);
}

bool ConfigVlan::ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    const uint32_t field = *first;
    // Rejects foreign fields before the archive is read. The switch relies on this check, because
    // its default branch treats whatever is left as the second TPID.
    if (field < kFieldFlags || field > kFieldSecondTpid) return false;
    const uint32_t value = ar.GetUnsigned();
    switch (field) {
    case kFieldFlags: m_flags = value & 1; break;
    case kFieldFirstVlanId: m_firstTag = WithVlanId(m_firstTag, value); break;
    case kFieldSecondVlanId: m_secondTag = WithVlanId(m_secondTag, value); break;
    case kFieldFirstCfi: m_firstTag = WithCfi(m_firstTag, value); break;
    case kFieldSecondCfi: m_secondTag = WithCfi(m_secondTag, value); break;
    case kFieldFirstPriority: m_firstTag = WithPriority(m_firstTag, value); break;
    case kFieldSecondPriority: m_secondTag = WithPriority(m_secondTag, value); break;
    case kFieldFirstTpid: m_firstTag = WithTpid(m_firstTag, value); break;
    default: m_secondTag = WithTpid(m_secondTag, value); break;
    }
    return true;
}

void ConfigVlan::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_flags << m_firstTag << m_secondTag;
}

void ConfigVlan::SerializeIn(EmProto_EArchive& ar)
{
    ResetVlanTag(*this);
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::ConfigVlan::SerializeIn");
    }
    ar >> m_flags >> m_firstTag >> m_secondTag;
}

int ConfigVlan::TpidToIndex(uint32_t tpid)
{
    // Starts at 1 because 0x8100 and unknown TPIDs share index 0.
    for (int i = 1; i < 4; ++i) {
        if (kTpids[i] == tpid) return i;
    }
    return 0;
}

uint32_t ConfigVlan::IndexToTpid(int index)
{
    return index >= 1 && index <= 3 ? kTpids[index] : 0x8100;
}

// Choices are shifted by one against the table to make room for 0 as "none": 0x8100 is 1 and
// 0x88A8 is 4. An unlisted TPID gives -1.
int ConfigVlan::TpidToChoice(uint32_t tpid)
{
    if (tpid == 0) return 0;
    for (int i = 0; i < 4; ++i) {
        if (kTpids[i] == tpid) return i + 1;
    }
    return -1;
}

uint32_t ConfigVlan::ChoiceToTpid(uint32_t choice)
{
    if (choice == 0) return 0;
    // A number above 4 is taken to be a TPID itself and returned unchanged.
    return choice <= 4 ? kTpids[choice - 1] : choice;
}

std::string ConfigVlan::TpidToText(uint32_t tpid)
{
    switch (tpid) {
    case 0x9100: return "0x9100";
    case 0x9200: return "0x9200";
    case 0x88A8: return "0x88A8";
    default: return "0x8100";
    }
}

std::string ConfigVlan::TpidToTextWithNone(uint32_t tpid)
{
    return tpid == 0 ? "0x0000" : TpidToText(tpid);
}

uint32_t ConfigVlan::TextToTpid(const std::string& text)
{
    const long value = ParseHex(text);
    return value >= 0 && IsKnownTpid(static_cast<uint32_t>(value)) ? static_cast<uint32_t>(value) : 0x8100;
}

uint32_t ConfigVlan::TextToTpidWithNone(const std::string& text)
{
    // Only text that parses to zero, such as "0" or "0x0000", means none. Unparsable text yields
    // -1 from ParseHex and so ends up as 0x8100.
    return ParseHex(text) == 0 ? 0 : TextToTpid(text);
}

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::ConfigVlan& vlan)
{
    vlan.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::ConfigVlan& vlan)
{
    vlan.SerializeIn(ar);
    return ar;
}
