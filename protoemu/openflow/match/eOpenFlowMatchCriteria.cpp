/*
 * Gives a match of thirteen stored members its comparison, archive layout, prefix arithmetic and
 * text forms. Most text getters and setters bind one constant TextField row and hand it to the
 * shared Text or SetText, which test the row's bit in the wildcards word before they touch the
 * value. The two network addresses go through AddressText and SetAddressText instead, because the
 * same word holds a six-bit count of ignored low bits for each of them. A text setter therefore
 * updates both the wildcards word and, unless the text is a wildcard, the member itself.
 */
#include "eOpenFlowMatchCriteria.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "eArchive.h"
#include "eOpenFlowMatchText.h"

namespace OpenFlow {

namespace {

using C = EOpenFlowMatchCriteria;
using Kind = MatchTextKind;

// One field of the text forms: its wildcard bit, its kind and its value.
// Numbers pass through 32 bits; each setter cuts them to its member's
// width and clamps where the member does.
struct TextField {
    uint32_t bit;
    // Decides which accessor pair is called, so it has to agree with the pointers filled in: a
    // kMac row has only getMac and setMac, the other rows have only get and set, and the unused
    // pair is null.
    Kind kind;
    bool hex;  // the setter reads hexadecimal
    uint32_t (*get)(const C&);
    void (*set)(C&, uint32_t);
    const EmProto_EMACAddress& (*getMac)(const C&);
    void (*setMac)(C&, const EmProto_EMACAddress&);
};

constexpr TextField kInPortText{C::kWildcardInPort, Kind::kDecimal, false,
                            [](const C& c) -> uint32_t { return c.GetInPort(); },
                            [](C& c, uint32_t v) { c.SetInPort(static_cast<uint16_t>(v)); }, nullptr, nullptr};
constexpr TextField kDlVlanText{C::kWildcardDlVlan, Kind::kDecimal, false,
                            [](const C& c) -> uint32_t { return c.GetDlVlan(); },
                            [](C& c, uint32_t v) { c.SetDlVlan(static_cast<uint16_t>(v)); }, nullptr, nullptr};
constexpr TextField kDlSrcText{C::kWildcardDlSrc, Kind::kMac, false, nullptr, nullptr,
                           [](const C& c) -> const EmProto_EMACAddress& { return c.GetDlSrc(); },
                           [](C& c, const EmProto_EMACAddress& a) { c.SetDlSrc(a); }};
constexpr TextField kDlDstText{C::kWildcardDlDst, Kind::kMac, false, nullptr, nullptr,
                           [](const C& c) -> const EmProto_EMACAddress& { return c.GetDlDst(); },
                           [](C& c, const EmProto_EMACAddress& a) { c.SetDlDst(a); }};
constexpr TextField kDlTypeText{C::kWildcardDlType, Kind::kTypeHex, true,
                            [](const C& c) -> uint32_t { return c.GetDlType(); },
                            [](C& c, uint32_t v) { c.SetDlType(static_cast<uint16_t>(v)); }, nullptr, nullptr};
constexpr TextField kNwProtoText{C::kWildcardNwProto, Kind::kDecimal, false,
                             [](const C& c) -> uint32_t { return c.GetNwProto(); },
                             [](C& c, uint32_t v) { c.SetNwProto(static_cast<uint8_t>(v)); }, nullptr, nullptr};
constexpr TextField kTpSrcText{C::kWildcardTpSrc, Kind::kDecimal, false,
                           [](const C& c) -> uint32_t { return c.GetTpSrc(); },
                           [](C& c, uint32_t v) { c.SetTpSrc(static_cast<uint16_t>(v)); }, nullptr, nullptr};
constexpr TextField kTpDstText{C::kWildcardTpDst, Kind::kDecimal, false,
                           [](const C& c) -> uint32_t { return c.GetTpDst(); },
                           [](C& c, uint32_t v) { c.SetTpDst(static_cast<uint16_t>(v)); }, nullptr, nullptr};
// The number as 32 bits, then the 255 clamp.
constexpr TextField kDlVlanPcpText{C::kWildcardDlVlanPcp, Kind::kDecimal, false,
                               [](const C& c) -> uint32_t { return c.GetDlVlanPcp(); },
                               [](C& c, uint32_t v) { c.SetDlVlanPcp(v); }, nullptr, nullptr};
// The low 8 bits, then the 63 clamp: 300 stores 44.
constexpr TextField kNwTosText{C::kWildcardNwTos, Kind::kDecimal, false,
                           [](const C& c) -> uint32_t { return c.GetNwTos(); },
                           [](C& c, uint32_t v) { c.SetNwTos(static_cast<uint8_t>(v)); }, nullptr, nullptr};

// The wildcard bit is tested first, so a value still stored behind a set bit does not show in the
// text.
std::string Text(const C& c, const TextField& field)
{
    if (c.IsWildcarded(field.bit)) return MatchText::kWildcard;
    switch (field.kind) {
    case Kind::kMac: return field.getMac(c).ToString();
    case Kind::kTypeHex: return MatchText::TypeHex(static_cast<uint16_t>(field.get(c)));
    default: return MatchText::Decimal(field.get(c));
    }
}

// Turns a text into a bit and a value. A wildcard text only sets the bit and returns before any
// value setter runs; any other text clears the bit, whatever number or address it then reads as.
void SetText(C& c, const TextField& field, const std::string& text)
{
    if (IsWildcardText(text)) {
        c.SetWildcard(field.bit, true);
        return;
    }
    c.SetWildcard(field.bit, false);
    if (field.kind == Kind::kMac) {
        field.setMac(c, EmProto_EMACAddress(text.c_str()));
    } else {
        // The parsed number is narrowed inside the row's setter, not here: 65537 given for the
        // input port arrives there as 32 bits and is cut to 16, which stores 1.
        field.set(c, field.hex ? MatchText::ReadHex(text) : MatchText::ReadDecimal(text));
    }
}

std::string WithoutWhiteSpace(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // The cast is needed because isspace is undefined for a negative char, which a byte above
        // 127 is where char is signed.
        if (std::isspace(static_cast<unsigned char>(c)) == 0) out.push_back(c);
    }
    return out;
}

}  // namespace

// Compares the stored values even where the wildcard bits ignore them: two matches that wildcard
// the same port but hold different port numbers are unequal.
bool EOpenFlowMatchCriteria::operator==(const EOpenFlowMatchCriteria& o) const
{
    return wildcards == o.wildcards && dl_vlan_pcp == o.dl_vlan_pcp && nw_tos == o.nw_tos && nw_proto == o.nw_proto &&
           in_port == o.in_port && dl_vlan == o.dl_vlan && dl_type == o.dl_type && tp_src == o.tp_src &&
           tp_dst == o.tp_dst && nw_src == o.nw_src && nw_dst == o.nw_dst && dl_src == o.dl_src && dl_dst == o.dl_dst;
}

EmProto_EIPAddress EOpenFlowMatchCriteria::ZeroIPv4()
{
    EmProto_EIPAddress zero;
    zero.FromString("0.0.0.0");
    return zero;
}

// The tables are static, so the returned reference stays valid for the whole run. As the archive
// has no version word, the data cannot tell a reader that rows were added, removed or changed in
// type.
const EmProto_eHal::ConfigFields<EOpenFlowMatchCriteria>& EOpenFlowMatchCriteria::Fields()
{
    using R = EOpenFlowMatchCriteria;
    using F = EmProto_eHal::ConfigRows<R>;
    // The archive carries no version word.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "OpenFlow::EOpenFlowMatchCriteria::SerializeIn",
                                                      .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::wildcards>("wildcards").Archived(1),
        F::Member<&R::dl_vlan_pcp>("dl_vlan_pcp").Archived(1),
        F::Member<&R::nw_tos>("nw_tos").Archived(1),
        F::Member<&R::nw_proto>("nw_proto").Archived(1),
        F::Member<&R::nw_src>("nw_src").Archived(1),
        F::Member<&R::nw_dst>("nw_dst").Archived(1),
        F::Member<&R::dl_src>("dl_src").Archived(1),
        F::Member<&R::dl_dst>("dl_dst").Archived(1),
        F::Member<&R::in_port>("in_port").Archived(1),
        F::Member<&R::dl_vlan>("dl_vlan").Archived(1),
        F::Member<&R::dl_type>("dl_type").Archived(1),
        F::Member<&R::tp_src>("tp_src").Archived(1),
        F::Member<&R::tp_dst>("tp_dst").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOpenFlowMatchCriteria& criteria)
{
    criteria.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOpenFlowMatchCriteria& criteria)
{
    criteria.SerializeIn(ar);
    return ar;
}

// Sets the top prefixLength bits. For 24 the shift gives 1 << 8 = 0x100, less one is 0xFF, and the
// complement is 0xFFFFFF00.
uint32_t EOpenFlowMatchCriteria::PrefixLengthToMask(unsigned prefixLength)
{
    // Length 0 is answered here because the formula below would have to shift by 32 - 0 = 32.
    if (prefixLength == 0) return 0;
    // A shift by 32 would be undefined: every length from 32 up is the
    // whole mask.
    if (prefixLength >= 32) return 0xFFFFFFFFu;
    return ~((1u << (32 - prefixLength)) - 1);
}

// Counts the left shifts that empty the mask, which is 32 less the position of its lowest set bit.
// 0xFFFFFF00 takes 24 shifts and 0 takes none; gaps higher up do not count, so 0xFF00FF00 also
// gives 24.
unsigned EOpenFlowMatchCriteria::MaskToPrefixLength(uint32_t mask)
{
    unsigned shifts = 0;
    while (mask != 0 && shifts < 32) {
        mask <<= 1;
        ++shifts;
    }
    return shifts;
}

// --- text forms -------------------------------------------------------------

std::string EOpenFlowMatchCriteria::AddressText(const EmProto_EIPAddress& address, uint32_t count) const
{
    // The six-bit count can hold up to 63, so every value from 32 up means the whole address is
    // ignored. This test also keeps the subtraction below from wrapping.
    if (count >= kWholeAddress) return MatchText::kWildcard;
    // The count is of ignored low bits and the text wants the prefix, so a count of 8 prints as
    // "/24".
    return address.ToString() + "/" + std::to_string(kWholeAddress - count);
}

// Rewrites one address and its count. The shift picks which of the two counts in the wildcards
// word is meant and must belong to the address passed with it.
void EOpenFlowMatchCriteria::SetAddressText(EmProto_EIPAddress& address, unsigned shift, const std::string& text)
{
    const uint32_t mask = 0x3Fu << shift;
    if (IsWildcardText(text)) {
        // Only the count changes, to 32; the address member keeps its old value.
        wildcards = (wildcards & ~mask) | (kWholeAddress << shift);
        return;
    }
    // Seeded from the stored count because the parser may refuse a text such as "10.*" without
    // touching the address or the length. Its result is not tested here: the seed is simply
    // written back below.
    unsigned prefixLength = PrefixLengthOfCount((wildcards & mask) >> shift);
    ParseAddressPrefixText(text, address, prefixLength);
    wildcards = (wildcards & ~mask) | ((kWholeAddress - prefixLength) << shift);
}

std::string EOpenFlowMatchCriteria::GetInPortText() const { return Text(*this, kInPortText); }
std::string EOpenFlowMatchCriteria::GetDlVlanText() const { return Text(*this, kDlVlanText); }
std::string EOpenFlowMatchCriteria::GetDlSrcText() const { return Text(*this, kDlSrcText); }
std::string EOpenFlowMatchCriteria::GetDlDstText() const { return Text(*this, kDlDstText); }
std::string EOpenFlowMatchCriteria::GetDlTypeText() const { return Text(*this, kDlTypeText); }
std::string EOpenFlowMatchCriteria::GetNwProtoText() const { return Text(*this, kNwProtoText); }
std::string EOpenFlowMatchCriteria::GetTpSrcText() const { return Text(*this, kTpSrcText); }
std::string EOpenFlowMatchCriteria::GetTpDstText() const { return Text(*this, kTpDstText); }
std::string EOpenFlowMatchCriteria::GetDlVlanPcpText() const { return Text(*this, kDlVlanPcpText); }
std::string EOpenFlowMatchCriteria::GetNwTosText() const { return Text(*this, kNwTosText); }
// The addresses have no single wildcard bit to put in a TextField row, so the count is passed
// along with the member.
std::string EOpenFlowMatchCriteria::GetNwSrcText() const { return AddressText(nw_src, GetNwSrcWildcardCount()); }
std::string EOpenFlowMatchCriteria::GetNwDstText() const { return AddressText(nw_dst, GetNwDstWildcardCount()); }

void EOpenFlowMatchCriteria::SetInPortText(const std::string& text) { SetText(*this, kInPortText, text); }
void EOpenFlowMatchCriteria::SetDlVlanText(const std::string& text) { SetText(*this, kDlVlanText, text); }
void EOpenFlowMatchCriteria::SetDlSrcText(const std::string& text) { SetText(*this, kDlSrcText, text); }
void EOpenFlowMatchCriteria::SetDlDstText(const std::string& text) { SetText(*this, kDlDstText, text); }
void EOpenFlowMatchCriteria::SetDlTypeText(const std::string& text) { SetText(*this, kDlTypeText, text); }
void EOpenFlowMatchCriteria::SetNwProtoText(const std::string& text) { SetText(*this, kNwProtoText, text); }
void EOpenFlowMatchCriteria::SetTpSrcText(const std::string& text) { SetText(*this, kTpSrcText, text); }
void EOpenFlowMatchCriteria::SetTpDstText(const std::string& text) { SetText(*this, kTpDstText, text); }
void EOpenFlowMatchCriteria::SetDlVlanPcpText(const std::string& text) { SetText(*this, kDlVlanPcpText, text); }
void EOpenFlowMatchCriteria::SetNwTosText(const std::string& text) { SetText(*this, kNwTosText, text); }
void EOpenFlowMatchCriteria::SetNwSrcText(const std::string& text) { SetAddressText(nw_src, kNwSrcShift, text); }
void EOpenFlowMatchCriteria::SetNwDstText(const std::string& text) { SetAddressText(nw_dst, kNwDstShift, text); }

// An empty text and one of blanks alone count as wildcards too, so clearing an entry makes the
// field ignored.
bool IsWildcardText(const std::string& text)
{
    const std::string bare = WithoutWhiteSpace(text);
    return bare.empty() || bare == MatchText::kWildcard;
}

// Returns false only for a text that mixes an asterisk with other characters, and then leaves both
// outputs as they were. On every other path the prefix length is set to between 0 and 32.
bool ParseAddressPrefixText(const std::string& text, EmProto_EIPAddress& address, unsigned& prefixLength)
{
    const std::string bare = WithoutWhiteSpace(text);
    // Sets the length alone and leaves the address untouched. SetAddressText catches this text
    // beforehand and does not reach this branch.
    if (text == MatchText::kWildcard) {
        prefixLength = 0;
        return true;
    }
    if (bare.find('*') != std::string::npos) return false;
    prefixLength = 0;
    std::string addressText = bare;
    long length = 0;
    const size_t slash = bare.find('/');
    if (slash != std::string::npos) {
        addressText = bare.substr(0, slash);
        // strtol stops at the first character that is not a digit, so "/24x" reads as 24 and a
        // slash with nothing after it as 0.
        length = std::strtol(bare.c_str() + slash + 1, nullptr, 10);
    }
    address.Reset(EmProto_EIPAddress::kFamilyIPv4);
    address.FromString(addressText);
    // Taken as unsigned: a negative length is above 32 and becomes 32.
    const unsigned long asUnsigned = static_cast<unsigned long>(length);
    // The cap keeps the promise SetAddressText needs for its subtraction: a length of 40 becomes
    // 32, hence a count of 0.
    prefixLength = asUnsigned > 32 ? 32u : static_cast<unsigned>(asUnsigned);
    return true;
}

}  // namespace OpenFlow
