#include "eRSVPConfigP2MPSourceToLeaf.h"

#include <cctype>

#include "eRSVPConfigRows.h"
#include "eRSVPConfigSenderRange.h"

namespace {

// The longest address text before the "/" of an IP hop: an IPv6 address
// written in full with an embedded IPv4 part.
constexpr size_t kMaxHopAddressText = 45;
constexpr uint32_t kMaxAsNumber = 65535;
constexpr unsigned kMaxAsDigits = 5;

bool StartsHopItem(const std::string& text, size_t at, const char* tag)
{
    if (at + 3 > text.size()) return false;
    return std::toupper(static_cast<unsigned char>(text[at])) == tag[0] &&
           std::toupper(static_cast<unsigned char>(text[at + 1])) == tag[1] && text[at + 2] == ':';
}

// Reads at most `maxDigits` decimal digits; false on more.
bool ReadHopNumber(const std::string& text, size_t& at, unsigned maxDigits, unsigned& digits, uint32_t& value)
{
    digits = 0;
    value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        if (++digits > maxDigits) return false;
        value = value * 10 + static_cast<uint32_t>(text[at] - '0');
        ++at;
    }
    return true;
}

// ":" then "L" or "S" then ";"; the mark says whether the hop is loose.
bool ReadHopEnd(const std::string& text, size_t& at, bool& loose)
{
    if (at >= text.size() || text[at] != ':') return false;
    ++at;
    if (at >= text.size()) return false;
    const char mark = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
    if (mark != 'L' && mark != 'S') return false;
    loose = mark == 'L';
    ++at;
    if (at >= text.size() || text[at] != ';') return false;
    ++at;
    return true;
}

}  // namespace

void ERSVPConfigSourceToLeaf::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigSenderRange*>(parent);
}

void ERSVPConfigSourceToLeaf::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetComponentId(path);
    path.Append(kListKind);
    path.Append(m_localId);
}

void ERSVPConfigSourceToLeaf::SetLeafAddresses(const EmProto_EIPAddressRange& range)
{
    m_leafAddresses = range;
    if (m_leafAddresses.GetCount() == 0) m_leafAddresses.SetCount(1);
}

namespace {

int32_t SourceToLeafHopLength(int32_t length)
{
    return static_cast<uint32_t>(length) - 1 < 32 ? length : 32;
}

}  // namespace

void ERSVPConfigSourceToLeaf::SetDutHopPrefixLength(int32_t length)
{
    m_dutHopPrefixLength = SourceToLeafHopLength(length);
}

void ERSVPConfigSourceToLeaf::SetLeafHopPrefixLength(int32_t length)
{
    m_leafHopPrefixLength = SourceToLeafHopLength(length);
}

bool ERSVPConfigSourceToLeaf::GetSubObject(unsigned position, ERSVPConfigP2MPEROSEROSubObjectList& out) const
{
    if (position >= m_subObjects.size()) return false;
    out = m_subObjects[position];
    return true;
}

void ERSVPConfigSourceToLeaf::SetSubObjectsFromList(const ERSVPConfigP2MPSubObjects& list)
{
    ERSVPConfigP2MPSubObjects items;
    for (const ERSVPConfigP2MPEROSEROSubObjectList& source : list) {
        ERSVPConfigP2MPEROSEROSubObjectList item;
        item.SetHopType(source.GetHopType());
        item.SetPrefix(source.GetAddress(), source.GetPrefixLength());
        item.SetAsNumber(source.GetAsNumber());
        item.SetLoose(source.IsLoose());
        items.push_back(item);
    }
    m_subObjects = std::move(items);
}

void ERSVPConfigSourceToLeaf::SetSubObjectsFromText(const std::string& text)
{
    ERSVPConfigP2MPSubObjects parsed;
    size_t at = 0;
    while (at < text.size()) {
        ERSVPConfigP2MPEROSEROSubObjectList item;
        bool loose = false;
        unsigned digits = 0;
        uint32_t value = 0;
        if (StartsHopItem(text, at, "IP")) {
            at += 3;
            const size_t slash = text.find('/', at);
            if (slash == std::string::npos || slash - at > kMaxHopAddressText) return;
            EmProto_EIPAddress address;
            const bool parsedAddress = address.FromString(text.substr(at, slash - at));
            at = slash + 1;
            // From here on a fault ends the text with the hops read so far.
            if (!parsedAddress) break;
            const int32_t most = ERSVPConfigHop::MaxPrefixLength(address);
            if (!ReadHopNumber(text, at, address.IsIPv6() ? 3 : 2, digits, value)) break;
            if (value > static_cast<uint32_t>(most) || !ReadHopEnd(text, at, loose)) break;
            item.SetHopType(ERSVPConfigHop::kHopPrefix);
            item.SetPrefix(address, static_cast<int32_t>(value));
        } else if (StartsHopItem(text, at, "AS")) {
            at += 3;
            if (!ReadHopNumber(text, at, kMaxAsDigits, digits, value)) return;
            if (digits == 0 || value == 0 || value > kMaxAsNumber || !ReadHopEnd(text, at, loose)) return;
            item.SetHopType(ERSVPConfigHop::kHopAs);
            item.SetAsNumber(static_cast<uint16_t>(value));
        } else {
            return;
        }
        item.SetLoose(loose);
        parsed.push_back(item);
    }
    m_subObjects = std::move(parsed);
}

std::string ERSVPConfigSourceToLeaf::GetSubObjectsText() const
{
    std::string text;
    for (const ERSVPConfigP2MPEROSEROSubObjectList& item : m_subObjects) {
        const char* mark = item.IsLoose() ? ":L;" : ":S;";
        if (item.GetHopType() == ERSVPConfigHop::kHopPrefix) {
            text += "IP:" + item.GetAddress().ToString() + "/" + std::to_string(item.GetPrefixLength()) + mark;
        } else if (item.GetHopType() == ERSVPConfigHop::kHopAs) {
            text += "AS:" + std::to_string(item.GetAsNumber()) + mark;
        } else {
            return std::string();
        }
    }
    return text;
}

const EmProto_eHal::ConfigFields<ERSVPConfigSourceToLeaf>& ERSVPConfigSourceToLeaf::Fields()
{
    using R = ERSVPConfigSourceToLeaf;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigSourceToLeaf::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent"),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_subObjects>("subObjects")
            .Setter<&R::SetSubObjectsFromList>()
            .Archived(1)
            .Edit(kEditSubObjects),
        F::Member<&R::m_leafAddresses>("leafAddresses").Setter<&R::SetLeafAddresses>().Archived(1).Edit(
            kEditLeafAddresses),
        F::Member<&R::m_dutHopPrefixLength>("dutHopPrefixLength")
            .Setter<&R::SetDutHopPrefixLength>()
            .Archived(1)
            .Edit(kEditDutHopPrefixLength),
        F::Member<&R::m_leafHopPrefixLength>("leafHopPrefixLength")
            .Setter<&R::SetLeafHopPrefixLength>()
            .Archived(1)
            .Edit(kEditLeafHopPrefixLength),
        F::Member<&R::m_prependDutHop>("prependDutHop").Archived(1).Edit(kEditPrependDutHop),
        F::Member<&R::m_dutHopType>("dutHopType").Archived(1).Edit(kEditDutHopType),
        F::Member<&R::m_appendLeafHop>("appendLeafHop").Archived(1).Edit(kEditAppendLeafHop),
        F::Member<&R::m_leafHopType>("leafHopType").Archived(1).Edit(kEditLeafHopType),
        F::Member<&R::m_sendEro>("sendEro").Archived(1).Edit(kEditSendEro),
        F::Member<&R::m_sendSero>("sendSero").Archived(1).Edit(kEditSendSero),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::View<&R::GetSubObjectsText, &R::SetSubObjectsFromText>("subObjectsText").Edit(kEditSubObjectsText),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
