#include "eConfigLAN.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "eArchive.h"
#include "eConfigATMRange.h"

namespace {

constexpr const char* kReader = "ConfigLAN::SerializeIn";
constexpr uint32_t kIdBits = 0xFFF;
constexpr uint32_t kCarriedBit = 1u << 12;
constexpr unsigned kPriorityShift = 13;
constexpr uint32_t kPriorityBits = 0x7u << kPriorityShift;
constexpr unsigned kTpidShift = 16;

// The TPIDs a tag may carry: 802.1Q, the two pre-standard stacking values
// and 802.1ad.
bool IsAcceptedTpid(uint32_t tpid)
{
    return tpid == 0x8100 || tpid == 0x9100 || tpid == 0x88A8 || tpid == 0x9200;
}

// The values of a text list: "," separates them, at most `limit` are taken.
std::vector<std::string> SplitValues(const std::string& text, unsigned limit)
{
    std::vector<std::string> values;
    std::string rest = text;
    while (!rest.empty() && values.size() < limit) {
        const size_t comma = rest.find(',');
        if (comma == std::string::npos) {
            values.push_back(rest);
            rest.clear();
        } else {
            values.push_back(rest.substr(0, comma));
            rest.erase(0, comma + 1);
        }
    }
    return values;
}

uint16_t DecimalValue(const std::string& value)
{
    return static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
}

// Hexadecimal with or without "0x"; text that reads as none, or a TPID
// other than the four accepted, is 802.1Q's.
uint16_t TpidValue(const std::string& value)
{
    char* end = nullptr;
    const uint16_t tpid = static_cast<uint16_t>(std::strtoul(value.c_str(), &end, 16));
    if (end == value.c_str() || !IsAcceptedTpid(tpid)) return ConfigLAN::kDefaultTpid;
    return tpid;
}

}  // namespace

ConfigLAN::~ConfigLAN() = default;

ConfigLAN& ConfigLAN::operator=(const ConfigLAN& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigLAN>& ConfigLAN::Fields()
{
    using R = ConfigLAN;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReader,
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    // Each version put its additions in front of the older fields.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_auxFlag>("auxFlag").Archived(14).Edit(kFieldAuxFlag),
        F::Member<&R::m_bMacAddress>("bMacAddress").Archived(13).Edit(kFieldBMacAddress).NotReset(),
        F::Member<&R::m_skipZeroVlanId>("skipZeroVlanId")
            .Setter<&R::SetSkipZeroVlanId>()
            .Archived(12)
            .Edit(kFieldSkipZeroVlanId),
        F::Member<&R::m_vlanIncrement>("vlanIncrement").Archived(11).Edit(kFieldVlanIncrement),
        // Version 10 carried the increment as a switch here and again below;
        // the second one stays.
        F::Hook("vlanIncrement as a switch", &R::ReadIncrementSwitch).Archived(10, 10),
        F::Member<&R::m_macRangeMode>("macRangeMode").EditAs<uint32_t>().Archived(9).Edit(kFieldMacRangeMode),
        F::Member<&R::m_vcCount>("vcCount").Setter<&R::SetVcCount>().Archived(9).Edit(kFieldVcCount),
        F::Member<&R::m_countPerVc>("countPerVc").Setter<&R::SetCountPerVc>().Archived(9).Edit(kFieldCountPerVc),
        F::Member<&R::m_vlanTags>("vlanTags").Through(&R::WriteTags, &R::ReadTags).Archived(8).NotReset(),
        F::Member<&R::m_auxValue>("auxValue").Archived(7).Edit(kFieldAuxValue),
        F::Member<&R::m_trafficGroupId>("trafficGroupId").Archived(6).Edit(kFieldTrafficGroupId),
        F::Member<&R::m_siteIdEnabled>("siteIdEnabled").Archived(5).Edit(kFieldSiteIdEnabled),
        F::Member<&R::m_siteId>("siteId").Archived(5).Edit(kFieldSiteId),
        F::Member<&R::m_atmRef>("atmRef").Archived(4).Edit(kFieldAtmRef),
        F::Member<&R::m_vlanEnabled>("vlanEnabled").Archived(3).Edit(kFieldVlanEnabled),
        // Before version 8 the archive held one tag.
        F::View<&R::GetFirstVlanTag, &R::SetFirstVlanTag>("firstVlanTag").Archived(3, 7).Edit(kFieldFirstTag),
        F::Hook("vlanIncrement as a switch", &R::ReadIncrementSwitch).Archived(3, 10),
        F::Member<&R::m_atmEncapsulation>("atmEncapsulation").Archived(3).Edit(kFieldAtmEncapsulation),
        F::Member<&R::m_macRange>("macRange").Archived(2).Edit(kFieldMacRange).NotReset(),
        F::Hook("vlanCount", nullptr)
            .Edit(kFieldVlanCount)
            .OnEdit([](EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                       EmProto_eHal::FieldIterator, EmProto_EArchive& ar) {
                const uint32_t count = ar.GetUnsigned();
                bool inRange = true;
                for (R* lan : selection) inRange = lan->SetVlanCount(count);
                return inRange;
            }),
        F::Edited<[](R& r, bool on) { r.m_vlanIncrement = on ? 1 : 0; }>("vlanIncrementSwitch")
            .Edit(kFieldVlanIncrementFlag),
        F::Edited<&R::SetVlanIds>("vlanIds").Edit(kFieldVlanIds),
        F::Edited<&R::SetVlanPriorities>("vlanPriorities").Edit(kFieldVlanPriorities),
        F::Edited<&R::SetTpids>("tpids").Edit(kFieldTpids),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigLAN::ReadIncrementSwitch(ConfigLAN& lan, EmProto_EArchive& ar)
{
    lan.m_vlanIncrement = ar.GetUnsigned() != 0 ? 1 : 0;
}

void ConfigLAN::WriteTags(const ConfigLAN& lan, EmProto_EArchive& ar)
{
    ar.PutUnsigned(static_cast<unsigned>(lan.m_vlanTags.size()));
    for (uint32_t word : lan.m_vlanTags) ar.PutUnsigned(word);
}

// Every word the count announces is read, so that the fields behind the
// list stay in step whatever the count; the list keeps the first six, and
// one tag when the archive held none.
void ConfigLAN::ReadTags(ConfigLAN& lan, EmProto_EArchive& ar)
{
    const unsigned count = ar.GetCount(kReader);
    std::vector<uint32_t> words;
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t word = ar.GetUnsigned();
        if (i < kMaxTags) words.push_back(word);
    }
    if (!words.empty()) lan.m_vlanTags = std::move(words);
}

void ConfigLAN::SerializeIn(EmProto_EArchive& ar)
{
    SetDefaults();
    Fields().Read(*this, ar);
}

void ConfigLAN::SetDefaults()
{
    Fields().Reset(*this);
    m_vlanTags.resize(1);
    m_macRange.SetCount(1);
    m_macRange.SetIncrement(true);
}

void ConfigLAN::SetSkipZeroVlanId(bool skip)
{
    m_skipZeroVlanId = skip;
    if (!skip) return;
    for (unsigned i = 0; i < m_vlanTags.size(); ++i) SetVlanId(GetVlanId(i), i);
}

void ConfigLAN::SetVcCount(uint32_t count)
{
    if (count != 0) m_vcCount = count;
}

void ConfigLAN::SetCountPerVc(uint32_t count)
{
    if (count != 0) m_countPerVc = count;
}

uint32_t ConfigLAN::ClampVlanId(uint32_t id) const
{
    if (id > kMaxVlanId) return kMaxVlanId;
    if (id == 0 && m_skipZeroVlanId) return 1;
    return id;
}

void ConfigLAN::SetVlanId(uint32_t id, unsigned index)
{
    if (index >= m_vlanTags.size()) return;
    m_vlanTags[index] = (m_vlanTags[index] & ~kIdBits) | ClampVlanId(id);
}

void ConfigLAN::SetVlanPriority(uint32_t priority, unsigned index)
{
    if (index >= m_vlanTags.size()) return;
    m_vlanTags[index] = (m_vlanTags[index] & ~kPriorityBits) | ((priority & 0x7u) << kPriorityShift);
}

uint32_t ConfigLAN::GetTpid(unsigned index) const
{
    const uint32_t tpid = GetVlanTagAt(index) >> kTpidShift;
    return tpid != 0 ? tpid : kDefaultTpid;
}

void ConfigLAN::SetTpid(uint32_t tpid, unsigned index)
{
    if (index >= m_vlanTags.size()) return;
    m_vlanTags[index] = (m_vlanTags[index] & 0xFFFFu) | ((tpid & 0xFFFFu) << kTpidShift);
}

std::vector<uint32_t> ConfigLAN::GetExpandedVlanTags() const
{
    std::vector<uint32_t> tags;
    for (uint32_t word : m_vlanTags) {
        uint32_t expanded = word & (kIdBits | kPriorityBits);
        const uint32_t tpid = word >> kTpidShift;
        expanded |= (tpid != 0 ? tpid : kDefaultTpid) << kTpidShift;
        tags.push_back(expanded & ~kCarriedBit);
    }
    return tags;
}

bool ConfigLAN::SetVlanCount(uint32_t count)
{
    const uint32_t held = std::clamp<uint32_t>(count, 1, kMaxTags);
    m_vlanTags.resize(held, kAddedTag);
    return held == count;
}

void ConfigLAN::SetFromText(const std::string& text, TagText kind)
{
    const std::vector<std::string> texts = SplitValues(text, kMaxTags);
    std::vector<uint16_t> values;
    for (const std::string& value : texts) {
        values.push_back(kind == TagText::kTpids ? TpidValue(value) : DecimalValue(value));
    }
    SetVlanCount(static_cast<uint32_t>(values.size()));
    for (unsigned j = 0; j < values.size(); ++j) {
        switch (kind) {
        case TagText::kIds: SetVlanId(LimitVlanId(values[j]), j); break;
        case TagText::kPriorities: SetVlanPriority(std::min<uint32_t>(values[j], kMaxPriority), j); break;
        case TagText::kTpids: SetTpid(values[j], j); break;
        }
    }
}

std::string ConfigLAN::TextOf(TagText kind) const
{
    std::string text;
    for (unsigned i = 0; i < m_vlanTags.size(); ++i) {
        if (i != 0) text += ',';
        switch (kind) {
        case TagText::kIds: text += std::to_string(GetVlanId(i)); break;
        case TagText::kPriorities: text += std::to_string(GetVlanPriority(i)); break;
        case TagText::kTpids: {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", GetTpid(i));
            text += hex;
            break;
        }
        }
    }
    return text;
}

void ConfigLAN::SetVlanIds(const std::string& text) { SetFromText(text, TagText::kIds); }
void ConfigLAN::SetVlanPriorities(const std::string& text) { SetFromText(text, TagText::kPriorities); }
void ConfigLAN::SetTpids(const std::string& text) { SetFromText(text, TagText::kTpids); }
std::string ConfigLAN::GetVlanIdsText() const { return TextOf(TagText::kIds); }
std::string ConfigLAN::GetVlanPrioritiesText() const { return TextOf(TagText::kPriorities); }
std::string ConfigLAN::GetTpidsText() const { return TextOf(TagText::kTpids); }

std::string ConfigLAN::ToString() const
{
    std::string text = ConfigComponent::ToString();
    text += "MAC range start :" + m_macRange.GetStart().ToString();
    text += "B MAC Address :" + m_bMacAddress.ToString();
    if (m_macRange.GetIncrement()) {
        text += ", MAC Increment : Yes, increment :" + m_macRange.GetStep().ToString();
    } else {
        text += ", MAC Increment : No";
    }
    text += ", count :" + std::to_string(m_macRange.GetCount()) + ", VLAN Enabled:";
    if (!m_vlanEnabled) return text + "No";
    text += "Yes, MAC Range Mode: ";
    text += m_macRangeMode != 0 ? "Bundled" : "Normal";
    text += ", VLAN Count :" + std::to_string(m_vlanTags.size()) + ", VLAN Tag :";
    for (uint32_t word : m_vlanTags) text += std::to_string(word) + ";";
    text += ", VLAN Increment :" + std::string(m_vlanIncrement == 1 ? "1" : "0");
    text += ", ATM AAL5 :" + std::string(ConfigATMRange::GetAal5Name(m_atmEncapsulation));
    text += ", ATM Ref  :" + std::to_string(m_atmRef);
    text += ", Number of VCs : " + std::to_string(m_vcCount);
    text += ", Count per VC : " + std::to_string(m_countPerVc);
    text += ", Site Id Enabled:";
    if (!m_siteIdEnabled) return text + "No";
    return text + "Yes, Site Id :" + std::to_string(m_siteId) + ", Traffic Group Id :" + std::to_string(m_trafficGroupId);
}
