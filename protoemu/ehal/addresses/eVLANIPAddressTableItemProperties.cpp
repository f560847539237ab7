#include "eVLANIPAddressTableItemProperties.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "eArchive.h"

namespace {

constexpr uint16_t kTpidCycle[4] = {0x8100, 0x88A8, 0x9100, 0x9200};

// At most six values from a comma-separated text.
std::vector<std::string> SplitValues(const std::string& text)
{
    std::vector<std::string> values;
    size_t at = 0;
    while (at < text.size() && values.size() < EmProto_EVLANIPAddressTableItemProperties::kMaxTags) {
        const size_t comma = text.find(',', at);
        if (comma == std::string::npos) {
            values.push_back(text.substr(at));
            break;
        }
        values.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return values;
}

uint16_t Decimal16(const std::string& value)
{
    return static_cast<uint16_t>(std::strtol(value.c_str(), nullptr, 10));
}

bool KnownTpid(unsigned tpid)
{
    return std::find(std::begin(kTpidCycle), std::end(kTpidCycle), tpid) != std::end(kTpidCycle);
}

unsigned Modulo(long long value, unsigned modulus)
{
    const long long m = static_cast<long long>(modulus);
    return static_cast<unsigned>(((value % m) + m) % m);
}

}  // namespace

EmProto_EVLANIPAddressTableItemProperties::EmProto_EVLANIPAddressTableItemProperties() : m_tags(1, kDefaultTag)
{
}

EmProto_EVLANIPAddressTableItemProperties::EmProto_EVLANIPAddressTableItemProperties(unsigned reserve, bool enabled)
    : m_enabled(enabled)
{
    m_tags.reserve(std::min(reserve, kMaxTags));
}

EmProto_EVLANIPAddressTableItemProperties::EmProto_EVLANIPAddressTableItemProperties(
    const EmProto_EVLANIPAddressTableItemProperties& other)
{
    Assign(other);
}

EmProto_EVLANIPAddressTableItemProperties& EmProto_EVLANIPAddressTableItemProperties::operator=(
    const EmProto_EVLANIPAddressTableItemProperties& other)
{
    if (this != &other) Assign(other);
    return *this;
}

void EmProto_EVLANIPAddressTableItemProperties::Assign(const EmProto_EVLANIPAddressTableItemProperties& other)
{
    if (this == &other) return;
    m_enabled = other.m_enabled;
    m_increment = other.m_increment;
    m_noZeroVlan = other.m_noZeroVlan;
    SetTagCount(other.GetTagCount());
    const size_t n = std::min(m_tags.size(), other.m_tags.size());
    std::copy_n(other.m_tags.begin(), n, m_tags.begin());
}

void EmProto_EVLANIPAddressTableItemProperties::SetDefaults()
{
    *this = EmProto_EVLANIPAddressTableItemProperties();
}

void EmProto_EVLANIPAddressTableItemProperties::Reset()
{
    SetTagCount(1);
    m_increment = 0;
    m_enabled = false;
    m_noZeroVlan = true;
}

void EmProto_EVLANIPAddressTableItemProperties::Swap(EmProto_EVLANIPAddressTableItemProperties& other)
{
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_increment, other.m_increment);
    std::swap(m_noZeroVlan, other.m_noZeroVlan);
    m_tags.swap(other.m_tags);
}

bool EmProto_EVLANIPAddressTableItemProperties::operator!=(const EmProto_EVLANIPAddressTableItemProperties& other) const
{
    if (this == &other) return false;
    return m_enabled != other.m_enabled || m_increment != other.m_increment || m_noZeroVlan != other.m_noZeroVlan ||
           m_tags != other.m_tags;
}

void EmProto_EVLANIPAddressTableItemProperties::SetNoZeroVlan(bool noZero)
{
    m_noZeroVlan = noZero;
    if (noZero) {
        for (unsigned i = 0; i < m_tags.size(); ++i) SetVlanId(GetVlanId(i), i);
    }
}

uint16_t EmProto_EVLANIPAddressTableItemProperties::ClampVlanId(uint16_t value) const
{
    if (value > 4095) return 4095;
    if (value == 0 && m_noZeroVlan) return 1;
    return value;
}

void EmProto_EVLANIPAddressTableItemProperties::SetVlanId(uint16_t value, unsigned index)
{
    if (index >= m_tags.size()) return;
    m_tags[index] = (m_tags[index] & ~0xFFFu) | ClampVlanId(value);
}

void EmProto_EVLANIPAddressTableItemProperties::SetPriority(uint16_t value, unsigned index)
{
    if (index >= m_tags.size()) return;
    m_tags[index] = (m_tags[index] & ~(7u << 13)) | (static_cast<uint32_t>(value & 7) << 13);
}

void EmProto_EVLANIPAddressTableItemProperties::SetCFI(uint16_t value, unsigned index)
{
    if (index >= m_tags.size()) return;
    m_tags[index] = (m_tags[index] & ~(1u << 12)) | (static_cast<uint32_t>(value & 1) << 12);
}

void EmProto_EVLANIPAddressTableItemProperties::SetTPID(uint16_t value, unsigned index)
{
    if (index >= m_tags.size()) return;
    m_tags[index] = (m_tags[index] & 0xFFFFu) | (static_cast<uint32_t>(value) << 16);
}

bool EmProto_EVLANIPAddressTableItemProperties::SetTag(unsigned index, uint32_t tag)
{
    if (index >= m_tags.size()) return false;
    m_tags[index] = tag;
    return true;
}

int EmProto_EVLANIPAddressTableItemProperties::StepVlanId(unsigned index, int step)
{
    if (index == 0) return GetVlanId(0);
    const unsigned value = Modulo(static_cast<long long>(GetVlanId(index - 1)) + step, 4096);
    SetVlanId(static_cast<uint16_t>(value), index);
    return static_cast<int>(value);
}

void EmProto_EVLANIPAddressTableItemProperties::StepPriority(unsigned index, int step)
{
    if (index == 0) return;
    SetPriority(static_cast<uint16_t>(Modulo(static_cast<long long>(GetPriority(index - 1)) + step, 8)), index);
}

void EmProto_EVLANIPAddressTableItemProperties::StepTPID(unsigned index, int step)
{
    if (index == 0) return;
    const uint16_t previous = GetTPID(index - 1);
    if (step == 0) {
        SetTPID(previous, index);
        return;
    }
    const auto at = std::find(std::begin(kTpidCycle), std::end(kTpidCycle), previous);
    if (at == std::end(kTpidCycle)) {
        SetTPID(0x8100, index);
        return;
    }
    const long long position = at - std::begin(kTpidCycle);
    SetTPID(kTpidCycle[Modulo(position + (step > 0 ? 1 : -1), 4)], index);
}

bool EmProto_EVLANIPAddressTableItemProperties::SetTagCount(unsigned count)
{
    const bool inRange = count >= 1 && count <= kMaxTags;
    const unsigned clamped = std::clamp(count, 1u, kMaxTags);
    m_tags.resize(clamped, kDefaultTag);
    return inRange;
}

void EmProto_EVLANIPAddressTableItemProperties::SetTags(unsigned count, const uint32_t* tags, bool noZero)
{
    SetNoZeroVlan(noZero);
    SetTagCount(count);
    if (tags == nullptr) return;
    const unsigned n = std::min(count, GetTagCount());
    std::copy_n(tags, n, m_tags.begin());
}

void EmProto_EVLANIPAddressTableItemProperties::RemoveTags(const unsigned* positions, unsigned n)
{
    if (positions == nullptr) return;
    for (unsigned k = n; k-- > 0;) {
        if (m_tags.size() <= 1) break;
        const unsigned position = positions[k];
        if (position == 0 || position > m_tags.size()) continue;
        m_tags.erase(m_tags.begin() + (position - 1));
    }
}

unsigned EmProto_EVLANIPAddressTableItemProperties::ClearTags()
{
    const unsigned count = GetTagCount();
    m_tags.clear();
    return count;
}

void EmProto_EVLANIPAddressTableItemProperties::SetVlanIdsFromString(const std::string& text)
{
    const auto values = SplitValues(text);
    SetTagCount(static_cast<unsigned>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) {
        SetVlanId(std::min<uint16_t>(Decimal16(values[i]), 4095), i);
    }
}

void EmProto_EVLANIPAddressTableItemProperties::SetTPIDsFromString(const std::string& text)
{
    const auto values = SplitValues(text);
    SetTagCount(static_cast<unsigned>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) {
        unsigned tpid = 0;
        if (std::sscanf(values[i].c_str(), "%X", &tpid) != 1 || !KnownTpid(tpid)) tpid = 0x8100;
        SetTPID(static_cast<uint16_t>(tpid), i);
    }
}

void EmProto_EVLANIPAddressTableItemProperties::SetPrioritiesFromString(const std::string& text)
{
    const auto values = SplitValues(text);
    SetTagCount(static_cast<unsigned>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) {
        SetPriority(std::min<uint16_t>(Decimal16(values[i]), 7), i);
    }
}

std::string EmProto_EVLANIPAddressTableItemProperties::GetVlanIdsString() const
{
    std::string text;
    for (unsigned i = 0; i < m_tags.size(); ++i) {
        if (i != 0) text += ',';
        text += std::to_string(GetVlanId(i));
    }
    return text;
}

std::string EmProto_EVLANIPAddressTableItemProperties::GetTPIDsString() const
{
    std::string text;
    for (unsigned i = 0; i < m_tags.size(); ++i) {
        char value[12];
        std::snprintf(value, sizeof value, "0x%X", GetTPID(i));
        if (i != 0) text += ',';
        text += value;
    }
    return text;
}

std::string EmProto_EVLANIPAddressTableItemProperties::GetPrioritiesString() const
{
    std::string text;
    for (unsigned i = 0; i < m_tags.size(); ++i) {
        if (i != 0) text += ',';
        text += std::to_string(GetPriority(i));
    }
    return text;
}

void EmProto_EVLANIPAddressTableItemProperties::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_noZeroVlan;
    ar << m_increment;
    ar << m_enabled;
    ar.PutUnsigned(GetTagCount());
    for (uint32_t tag : m_tags) ar.PutUnsigned(tag);
}

void EmProto_EVLANIPAddressTableItemProperties::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_EVLANIPAddressTableItemProperties::SerializeIn";
    const unsigned version = ar.GetUnsigned();
    // A negative tag count is damage, not a stack: refusing it keeps the
    // rest of the archive in step instead of reading six tags that were
    // never written.
    const auto readCount = [&ar]() {
        const int count = ar.GetSigned();
        if (count < 0) EMPROTO_SERIALIZE_ERROR(kFn);
        return static_cast<unsigned>(count);
    };
    switch (version) {
    case 4:
        ar >> m_noZeroVlan;
        [[fallthrough]];
    case 3:
        ar >> m_increment;
        [[fallthrough]];
    case 2: {
        ar >> m_enabled;
        SetTagCount(readCount());
        for (uint32_t& tag : m_tags) tag = ar.GetUnsigned();
        break;
    }
    case 1: {
        ar >> m_enabled;
        SetTagCount(readCount());
        for (uint32_t& tag : m_tags) {
            const uint32_t old = ar.GetUnsigned() & 0xFFFF;
            const uint32_t vlan = old & 0xFFF, priority = (old >> 12) & 7, cfi = (old >> 15) & 1;
            tag = (0x8100u << 16) | (priority << 13) | (cfi << 12) | vlan;
        }
        break;
    }
    case kVersionSingleTag: {
        ar >> m_enabled;
        ar.GetUnsigned();
        const uint32_t vlan = ar.GetUnsigned(), priority = ar.GetUnsigned(), cfi = ar.GetUnsigned();
        m_tags.assign(1, ((priority & 7) << 13) | ((cfi & 1) << 12) | (vlan & 0xFFF));
        break;
    }
    default:
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
}
