// BGP-LS (AFI 16388, SAFI 71) learned information: one record per NLRI,
// a fixed head of descriptors and the attribute TLVs behind it (RFC 9552,
// RFC 9085 for segment routing, RFC 9514 for SRv6), into seven tables.
//
// The daemon writes its own words (TLV types and lengths, counts, the
// descriptors' words) little-endian; TLV values keep the network order of
// the attribute they carry. Every TLV moves the walk by 4 + its length,
// whatever it holds, so a sub-TLV or an odd length stays inside its TLV. A
// head or TLV that does not lie in the answer ends the walk there.
#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>

#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "ov_frame.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load16;
using EmProto_Wire::Load16Le;
using EmProto_Wire::Load24;
using EmProto_Wire::Load32;
using EmProto_Wire::Load32Le;
using EmProto_Wire::Load64;
using namespace EBGPLearned;
using MV = MVValueConstants;

// Named, not anonymous: the library builds as one unit, beside the other
// tables' own helpers.
namespace EBGPLearnedLinkState {

constexpr int32_t kKindLinkState = 110;

// ---- the tables -------------------------------------------------------------

const Column kLinkStateColumns[] = {
    {"linkStateProtocolId", MV::kDecimal, 32},
    {"linkStateInstanceId", MV::kString, 128},
    {"linkStateNodeName", MV::kString, 128},
    {"linkStateBgpLsIdASNumber", MV::kDecimal, 128},
    {"linkStateBgpLsId", MV::kDecimal, 32},
    {"linkStateAreaId", MV::kDecimal, 32},
    {"linkStateIdgRouterId", MV::kString, 128},
    {"linkStateNodeTopologyIds", MV::kString, 128},
    {"linkStateSRIPv4Capability", MV::kDecimal, 32},
    {"linkStateSRIPv6Capability", MV::kDecimal, 32},
    {"linkStateSRAlgorithmList", MV::kString, 256},
    {"linkStateSRLabelOrSidType", MV::kDecimal, 32},
    {"linkStateSRGB", MV::kString, 128},
    {"linkStatePeerIGPRouterID", MV::kString, 128},
    {"linkStateLocalIPv4Address", MV::kIpv4, 32},
    {"linkStatePeerIPv4Address", MV::kIpv4, 32},
    {"linkStateLocalIPv6Address", MV::kIpv6, 128},
    {"linkStatePeerIPv6Address", MV::kIpv6, 128},
    {"linkStateLocalUnnumberedId", MV::kDecimal, 32},
    {"linkStatePeerUnnumberedId", MV::kDecimal, 32},
    {"linkStateMetric", MV::kDecimal, 32},
    {"linkStateTEMaximumBandwidth", MV::kDecimal, 32},
    {"linkStateTEReservableBandwidth", MV::kDecimal, 32},
    {"linkStateColour", MV::kDecimal, 32},
    {"linkStateTEMetric", MV::kDecimal, 32},
    {"linkStateSRLGId", MV::kDecimal, 32},
    {"linkStateSegmentRoutingSIDOrLabel", MV::kDecimal, 32},
    {"linkStateMTID", MV::kDecimal, 32},
    {"linkStateISISAreaId", MV::kString, 256},
    {"linkStateLinkProtection", MV::kString, 256},
    {"linkStateSRLG", MV::kString, 256},
    {"linkStateSRMSPreference", MV::kDecimal, 32},
    {"linkStateSRLBLabelOrSidType", MV::kDecimal, 32},
    {"linkStateSRLB", MV::kString, 128},
    {"linkStateSRLBSIDOrLabel", MV::kDecimal, 32},
};

// The prefix tables share their first columns.
const Column kPrefixHeadColumns[] = {
    {"linkStateProtocolId", MV::kDecimal, 32},
    {"linkStateInstanceId", MV::kString, 128},
    {"linkStateIdgRouterId", MV::kString, 256},
};
// This one column sits between the shared head and the shared rest, so the prefix is the fourth
// column in both prefix tables while only its type and name differ.
const Column kIpv4PrefixColumn[] = {{"linkStateIPv4Prefix", MV::kIpv4, 32}};
const Column kIpv6PrefixColumn[] = {{"linkStateIPv6Prefix", MV::kIpv6, 128}};
const Column kPrefixColumns[] = {
    {"linkStatePrefixLength", MV::kDecimal, 32},
    {"linkStateASNumber", MV::kDecimal, 32},
    {"linkStateBGPLSId", MV::kDecimal, 32},
    {"linkStateAreaId", MV::kDecimal, 32},
    {"linkStateMTID", MV::kString, 256},
    {"linkStateOSPFRouteType", MV::kString, 256},
    {"linkStateRouteTag", MV::kString, 256},
    {"linkStateIdgExtendedTag", MV::kString, 256},
    {"linkStatePrefixMetric", MV::kDecimal, 32},
    {"linkStateIGPFlags", MV::kString, 256},
    {"linkStateSegmentRoutingSIDOrLabel", MV::kDecimal, 32},
};
// The two tails hold the cells that only one family fills, and they order the columns they share
// differently. Rows are filled by column name, so this order matters for the table layout alone.
const Column kIpv4PrefixTail[] = {
    {"linkStateSegmentRoutingSrcRouterId", MV::kString, 128},
    {"linkStateSegmentRoutingPrefixRangeSize", MV::kDecimal, 32},
    {"linkStateExtIGPFlags", MV::kHex, 8},
};
const Column kIpv6PrefixTail[] = {
    {"linkStateDBit", MV::kDecimal, 32},
    {"linkStateSRAlgorithm", MV::kDecimal, 32},
    {"linkStateExtIGPFlags", MV::kHex, 8},
    {"linkStateSegmentRoutingSrcRouterId", MV::kString, 128},
};

// Addresses are string columns here because PeerLink() writes them as text and leaves "NA" in the
// pair of the family that the record does not use.
const Column kPeerLinkColumns[] = {
    {"linkStateProtocolId", MV::kDecimal, 32},
    {"linkStateInstanceId", MV::kString, 128},
    {"linkStateIdRouterId", MV::kIpv4, 32},
    {"linkStateASNumber", MV::kDecimal, 32},
    {"linkStateIdRemoteRouterId", MV::kIpv4, 32},
    {"linkStateRemoteASNumber", MV::kDecimal, 32},
    {"linkStateLocalIPv4Address", MV::kString, 256},
    {"linkStateRemoteIPv4Address", MV::kString, 256},
    {"linkStateLocalIPv6Address", MV::kString, 256},
    // 246, not 256: the published width of this column.
    {"linkStateRemoteIPv6Address", MV::kString, 246},
    {"linkStateLocalLinkId", MV::kDecimal, 32},
    {"linkStateRemoteLinkId", MV::kDecimal, 32},
    {"linkStateEPESidAttrs", MV::kString, 512},
};

// There is no area column in this table, so Sid() leaves the area of the common head out of its
// row.
const Column kEndSidColumns[] = {
    {"linkStateProtocolId", MV::kDecimal, 32},
    {"linkStateInstanceId", MV::kString, 128},
    {"linkStateIdgRouterId", MV::kString, 256},
    {"linkStateASNumber", MV::kDecimal, 32},
    {"linkStateBGPLSId", MV::kDecimal, 32},
    {"srv6EndSid", MV::kIpv6, 128},
    {"endFunction", MV::kString, 256},
    {"linkStateSRAlgorithm", MV::kDecimal, 32},
    {"linkStateTopologyIds", MV::kString, 128},
};

// The SRv6 node and link tables share their first seven columns.
const Column kSrv6HeadColumns[] = {
    {"linkStateProtocolId", MV::kDecimal, 32},
    {"linkStateInstanceId", MV::kString, 128},
    {"linkStateBgpLsIdASNumber", MV::kDecimal, 32},
    {"linkStateBgpLsId", MV::kDecimal, 32},
    {"linkStateAreaId", MV::kDecimal, 32},
    {"linkStateIdgRouterId", MV::kString, 128},
    {"linkStateTopologyIds", MV::kString, 128},
};
const Column kSrv6NodeColumns[] = {
    {"linkStateSRAlgorithmList", MV::kString, 256},
    {"linkStateLocalIPv6Address", MV::kIpv6, 128},
    {"linkStatePeerIPv6Address", MV::kIpv6, 128},
    {"linkStateISISAreaId", MV::kString, 256},
    {"linkStateSRv6OAMCapability", MV::kDecimal, 32},
    {"linkStateSRv6NodeMsd", MV::kString, 256},
};
const Column kSrv6LinkColumns[] = {
    {"linkStatePeerIGPRouterID", MV::kString, 128},
    {"linkStateSRAlgorithmList", MV::kString, 256},
    {"linkStateLocalIPv6Address", MV::kIpv6, 128},
    {"linkStatePeerIPv6Address", MV::kIpv6, 128},
    {"linkStateMetric", MV::kDecimal, 32},
    {"linkStateTEMaximumBandwidth", MV::kDecimal, 32},
    {"linkStateTEReservableBandwidth", MV::kDecimal, 32},
    {"linkStateColour", MV::kDecimal, 32},
    {"linkStateTEMetric", MV::kDecimal, 32},
    {"linkStateLinkProtection", MV::kString, 256},
    {"srv6AdjSid", MV::kString, 2048},
    {"adjFunction", MV::kString, 2048},
    {"linkStateSRv6LinkMsd", MV::kString, 256},
};

// These values index kTableForms and are also the table numbers handed to AnswerTables::Append, so
// their order must match the order in which the handler adds the tables. kTables is the count and
// stays last.
enum Table : std::size_t { kLinkState, kIpv4Prefix, kIpv6Prefix, kPeerLink, kEndSid, kSrv6Node, kSrv6Link, kTables };

// A table's columns are its parts laid end to end. The handler and RowCells both walk the parts in
// this order, which is what keeps a cell's position equal to its column's position.
struct TableForm {
    const char* name;
    std::array<std::span<const Column>, 4> parts;  // empty spans unused
};

// In the order they are created: the database lists them so.
const TableForm kTableForms[kTables] = {
    {"LinkStateLearnedInfo", {kLinkStateColumns}},
    {"linkStateIPv4LearnedInfo", {kPrefixHeadColumns, kIpv4PrefixColumn, kPrefixColumns, kIpv4PrefixTail}},
    {"linkStateIPv6LearnedInfo", {kPrefixHeadColumns, kIpv6PrefixColumn, kPrefixColumns, kIpv6PrefixTail}},
    {"LSEPELearnedInfo", {kPeerLinkColumns}},
    {"linkStateEndSidTable", {kEndSidColumns}},
    {"srv6NodeLearnedInfo", {kSrv6HeadColumns, kSrv6NodeColumns}},
    {"srv6LinkLearnedInfo", {kSrv6HeadColumns, kSrv6LinkColumns}},
};

// ---- the record heads -------------------------------------------------------

constexpr std::size_t kNodeHead = 124;
// Link() reads as far as the topology id at byte 120. Before it come two router id fields at 40
// and 64 and two 16-byte addresses at 88 and 104.
constexpr std::size_t kLinkHead = 124;
// This is only the fixed part: the SID text follows it, with its length in the word at byte 4.
constexpr std::size_t kPeerLinkHead = 88;
// The prefix starts at byte 60 in both prefix heads, so they differ only by the address size: 60 +
// 4 = 64 here and 60 + 16 = 76 for IPv6.
constexpr std::size_t kIpv4PrefixHead = 64;
constexpr std::size_t kIpv6PrefixHead = 76;
// The SID takes bytes 56 to 71 and the topology id follows at 72.
constexpr std::size_t kSidHead = 76;
// Width of the field that holds a router identifier, whatever length is in use. In a link head the
// local one at 40 therefore ends where the remote one starts, at 64, and in a prefix head 32 + 24
// gives the prefix length's place, 56.
constexpr std::size_t kRouterIdField = 24;

// Kinds as BGP-LS numbers its NLRI types. A kind without an entry here ends the walk in Record(),
// since the size of its head is not known.
enum : uint8_t { kNlriNode = 1, kNlriLink = 2, kNlriIpv4Prefix = 3, kNlriIpv6Prefix = 4, kNlriSrv6Sid = 6 };
enum : uint8_t { kIsisL1 = 1, kIsisL2 = 2, kOspfV2 = 3, kOspfV3 = 6, kBgp = 7 };
// Stands in the length byte of a router identifier that is absent. It lies above the field width
// of 24, so it cannot be mistaken for a usable length.
constexpr uint8_t kNoRouterId = 255;
// Marks a descriptor word of a head that the NLRI did not carry; RowCells::Word() leaves such a
// cell not available.
constexpr uint32_t kAbsentWord = 0xFFFFFFFF;
constexpr uint16_t kNoTopology = 0xFFFF;

// The tables' protocol numbers by BGP-LS protocol identifier 2 to 7; every
// other identifier shows 0.
constexpr uint32_t kMappedProtocol[] = {1, 2, 0, 0, 3, 7};

// Used through Heads() for the node, link and SRv6 node and link tables. The prefix and SID tables
// show the identifier as it came, so OSPFv3 is 3 in the former and 6 in the latter.
uint32_t MappedProtocol(uint8_t protocol)
{
    // The range test must come before the lookup: the table has six entries, and protocol 1 would
    // otherwise index in front of it.
    return protocol >= 2 && protocol <= 7 ? kMappedProtocol[protocol - 2] : 0;
}

bool IsOspf(uint8_t protocol) { return protocol == kOspfV2 || protocol == kOspfV3; }

// The format must take exactly one unsigned value. Text beyond 31 characters would be cut, which
// the short formats used here do not reach.
std::string Format(const char* format, unsigned value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An IGP router identifier. IS-IS: its bytes in hex joined by ":"; OSPF:
// a router id, a pseudonode's router id and interface address, or hex
// bytes with dots after the first three; other protocols as that last
// form, in decimal outside node records.
std::string RouterIdText(uint8_t protocol, const uint8_t* id, uint8_t length, bool node)
{
    // An absent identifier gives an empty text. Link() tests the length byte itself when it has to
    // tell absent from empty.
    if (length == kNoRouterId) return "";
    // A length byte above 24 is cut to the field, so the loops below cannot run into the
    // descriptors behind it.
    const std::size_t n = length < kRouterIdField ? length : kRouterIdField;
    std::string text;
    if (protocol == kIsisL1 || protocol == kIsisL2) {
        // Bytes are not padded to two digits: 19 21 68 00 10 01 in hex reads "19:21:68:0:10:1".
        for (std::size_t i = 0; i < n; ++i) text += (i ? ":" : "") + Format("%X", id[i]);
        return text;
    }
    if (IsOspf(protocol) && n == 4) return DottedText(id);
    if (IsOspf(protocol) && n == 8) return DottedText(id) + ":" + DottedText(id + 4);
    const bool hex = IsOspf(protocol) || node;
    for (std::size_t i = 0; i < n; ++i) text += Format(hex ? "%X" : "%u", id[i]) + (i < 3 ? "." : "");
    return text;
}

// The fields every head but the peer link's has.
struct CommonHead {
    uint8_t kind = 0;
    uint8_t protocol = 0;
    // How many TLVs lie behind the head. WalkTlvs() must pass that many for the cursor to reach
    // the next record.
    uint32_t tlvCount = 0;
    // Kept as decimal text because the identifier has 64 bits and its column is a string.
    std::string instance;
    uint32_t asNumber = 0, bgpLsId = 0, area = 0;
};

// The caller must have checked the head's size, as 28 bytes are read here without a test.
// PeerLink() may use only the instance of the result: its head has other fields at byte 4 and from
// byte 16 on.
CommonHead ReadCommonHead(const uint8_t* at)
{
    CommonHead h;
    h.kind = at[0];
    h.protocol = at[1];
    h.tlvCount = Load32Le(at + 4);
    // The low word comes first. The high word is widened before the shift, since shifting a 32-bit
    // value by 32 is undefined. A low word of 5 and a high word of 1 give 4294967301.
    h.instance = std::to_string(static_cast<uint64_t>(Load32Le(at + 12)) << 32 | Load32Le(at + 8));
    h.asNumber = Load32Le(at + 16);
    h.bgpLsId = Load32Le(at + 20);
    h.area = Load32Le(at + 24);
    return h;
}

// A row of one table, set by column name; every cell starts not available.
class RowCells {
public:
    // Collects the column names of the table's parts in order and gives the row one cell per name,
    // so a cell that nobody sets shows `na`.
    RowCells(Table table, const MVValue& na) : m_table(table)
    {
        for (std::span<const Column> part : kTableForms[table].parts) {
            // Pointers are enough here, since the column arrays have static storage and outlive
            // any row.
            for (const Column& c : part) m_names.push_back(&c.name);
        }
        m_cells.assign(m_names.size(), na);
    }
    // A name the table does not have is ignored without a sign, so a misspelt column simply leaves
    // its cell at the starting value. Returning the row lets the calls be chained.
    RowCells& Set(const char* column, const MVValue& value)
    {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (*m_names[i] == column) m_cells[i] = value;
        }
        return *this;
    }
    // A descriptor word of the head, not available when all ones.
    RowCells& Word(const char* column, uint32_t value)
    {
        if (value != kAbsentWord) Set(column, Number(value));
        return *this;
    }
    // Hands over the finished row. Records call it only after their TLV walk has succeeded, so a
    // record cut short leaves no partial row.
    void AppendTo(AnswerTables& tables) const { tables.Append(m_table, m_cells); }

private:
    Table m_table;
    // Runs parallel to m_cells: index i is the same column in both.
    std::vector<const std::string*> m_names;
    std::vector<MVValue> m_cells;
};

// ---- attribute TLVs ----------------------------------------------------------

struct TlvView {
    // A view into the answer that owns nothing. Effects copy what they want to keep and test the
    // length before they read.
    uint16_t type;
    const uint8_t* value;
    std::size_t length;
    // Value bytes [offset, offset + n) lie in the TLV.
    bool Has(std::size_t offset, std::size_t n) const { return offset <= length && n <= length - offset; }
    // The first four value bytes, 0 when the value is shorter.
    uint32_t Word() const { return Has(0, 4) ? Load32(value) : 0; }
    // Reading past the end gives 0, so a flag in a missing byte counts as clear.
    uint8_t Byte(std::size_t i) const { return i < length ? value[i] : 0; }
};

// Walks `count` TLVs from the cursor, calling `each` per TLV; false when
// one does not lie in the answer (the cursor then stays at it).
template <class Each>
bool WalkTlvs(EWireReader& in, uint32_t count, Each&& each)
{
    // The count comes from the answer and may be too large. That is harmless to the loop, since
    // each turn needs at least four more bytes and stops with false when they are not there.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t type = 0, length = 0;
        // Type and length are tested before the value, because the last test needs the length just
        // read. Nothing has been skipped yet when this fails.
        if (!in.PeekU16Le(in.Position(), type) || !in.PeekU16Le(in.Position() + 2, length) ||
            !in.HasAt(in.Position() + 4, length)) {
            return false;
        }
        // The callback gets the value only and has no say in the cursor, so an effect that ignores
        // or misreads its TLV does not disturb the next one.
        each(TlvView{type, in.Here() + 4, length});
        // Four bytes of type and length come on top of the value: a length of 6 moves the cursor
        // by 10.
        in.Skip(4u + length);
    }
    return true;
}

// `bytes` (at most 4) right-aligned in a 32-bit big-endian number.
uint32_t RightAligned(const uint8_t* bytes, std::size_t n)
{
    // Keeps the number within 32 bits by dropping the leading bytes of a longer field.
    if (n > 4) {
        bytes += n - 4;  // a longer SID/label field: its last four bytes
        n = 4;
    }
    // The first byte is the most significant: 00 3E 80 gives 16000. No bytes at all give 0.
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v << 8 | bytes[i];
    return v;
}

// "Msd %d" of the first (type, value) pair's value, ",%d" of the others.
std::string MsdText(const TlvView& t)
{
    std::string text;
    // Written as i + 1 < length so that an empty value does not underflow and an odd last byte is
    // left out. The bytes 01 0A 02 05 give "Msd 10,5"; the types themselves are not shown.
    for (std::size_t i = 0; i + 1 < t.length; i += 2) {
        text += (i == 0 ? "Msd " : ",") + std::to_string(t.value[i + 1]);
    }
    return text;
}

// Algorithm 0 is the one that gets a name; 128, for example, shows as "128 (Unknown)".
std::string AlgorithmEntry(uint8_t algorithm)
{
    return std::to_string(algorithm) + (algorithm == 0 ? " (SPF)" : " (Unknown)");
}

// A bandwidth (RFC 9552 section 5.3.2.3): an IEEE float of bytes per
// second; its integer part, 0 below 1 and 0 when it does not fit 32 bits.
uint32_t Bandwidth(const TlvView& t)
{
    // The result stays in bytes per second: the value 4C EE 6B 28 gives 125000000, which is a link
    // of 1 Gbit/s.
    if (!t.Has(0, 4)) return 0;
    float net = 0;
    // Copied rather than cast, since a TLV value may start at any address and a float read through
    // a byte pointer would break the aliasing rules.
    std::memcpy(&net, t.value, 4);
    const float host = ov_ntohf(net);
    uint32_t bits = 0;
    std::memcpy(&bits, &host, 4);
    int whole = 0;
    if (!EIEEFloat::FromBits(bits).ToInteger(whole)) return 0;
    return static_cast<uint32_t>(whole);
}

// Needs sixteen readable bytes, which the callers have checked. The buffer starts zeroed, so a
// failed conversion would give an empty text.
std::string Ipv6Compressed(const uint8_t* sixteen)
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, sixteen, text, sizeof text);
    return text;
}

// SR ranges of TLVs 1034 and 1036 (RFC 9085 section 2.1.2): from the
// third value byte, a 24-bit size and a SID/label sub-TLV per range.
struct SrRanges {
    // Distinct ranges in the order they arrive, joined by ", ".
    std::string text;
    // Set when the SRLB TLV was seen, so that Node() shows the cell even if the TLV held no range.
    // For the SRGB, NodeValues::srCapability has this part.
    bool listed = false;
    bool first = false;  // the record's first range has set `value`
    // Start of the first range that has a SID/label sub-TLV, or for the SRGB the SID from TLV
    // 1033. Later ranges add to the text but leave this alone.
    uint32_t value = 0;
    bool valuePresent = false;
    // 0 for a four-byte SID, 1 for another length such as the three-byte label.
    uint32_t kind = 0;
    bool kindPresent = false;

    void Read(const TlvView& t)
    {
        constexpr uint16_t kSidLabel = 1161;
        // Skips the flags byte and the reserved byte.
        std::size_t at = 2;
        // Five bytes are the range size (3) and the first two bytes of the sub-TLV, enough to tell
        // which form it has.
        while (t.Has(at, 5)) {
            const uint32_t size = Load24(t.value + at);
            const uint16_t subType = Load16(t.value + at + 3);
            uint32_t start = 0;
            std::size_t next = 0;
            if (subType == kSidLabel && t.Has(at, 7)) {
                const uint16_t length = Load16(t.value + at + 5);
                // A sub-TLV that runs past its TLV ends the reading; the ranges found before it
                // stay.
                if (!t.Has(at + 7, length)) break;
                start = RightAligned(t.value + at + 7, length);
                // `first` lives as long as the record and not just this call, so a second TLV of
                // the same kind does not replace the value.
                if (!first) value = start;
                first = true;
                valuePresent = true;
                kind = length != 4 ? 1 : 0;
                kindPresent = true;
                // Size (3), type (2) and length (2) stand before the SID. With a three-byte label
                // the next range starts 10 bytes on.
                next = 7u + length;
            } else {
                // An IS-IS style sub-TLV: one-byte type and length.
                next = 5u + t.value[at + 4];
            }
            // The last number is inclusive: a size of 8000 with label 16000 gives "16000-23999".
            const std::string range = std::to_string(start) + "-" + std::to_string(start + size - 1);
            if (!Listed(range)) text += (text.empty() ? "" : ", ") + range;
            at += next;
        }
    }
    // Compares whole entries instead of searching for a substring, which would find "100-199"
    // inside "1100-1999" and drop a range that is new.
    bool Listed(const std::string& range) const
    {
        for (std::size_t from = 0; from <= text.size();) {
            // The last entry has no separator behind it, so the failed search is cut to the end of
            // the text. `from` then lands two past the end and the loop stops.
            const std::size_t end = std::min(text.find(", ", from), text.size());
            if (text.compare(from, end - from, range) == 0) return true;
            from = end + 2;
        }
        return false;
    }
};

// ---- node records -------------------------------------------------------------

struct NodeValues {
    // The prefix is there from the start, so a node without a name TLV still shows "Node: ".
    std::string name = "Node: ";
    std::string topologies, msd, isisArea, algorithms;
    // Presence is kept apart from the text, because a TLV with an empty value shows an empty cell
    // and a missing TLV shows not available.
    bool topologyPresent = false, msdPresent = false, isisAreaPresent = false, algorithmsPresent = false;
    bool srCapability = false;
    uint32_t ipv4Capable = 0, ipv6Capable = 0;
    SrRanges srgb, srlb;
    uint32_t srmsPreference = 0;
    bool srmsPresent = false;
    // Set by TLV 1038; it decides in Node() which table the row goes to.
    bool srv6 = false;
    uint32_t oam = 0;
};

using NodeEffect = void (*)(NodeValues&, const TlvView&);

// Pairs a TLV code with what it does to the collected values. The effects are lambdas without
// captures, which is why a plain function pointer can hold them.
struct NodeTlvRow {
    uint16_t code;
    NodeEffect effect;
};

// Adding a TLV means adding a row here and, if it is to be shown, a cell in Node(). Codes must be
// unique, as Apply() stops at the first match, and a code without a row is passed over.
const NodeTlvRow kNodeTlvs[] = {
    {263,
     [](NodeValues& v, const TlvView& t) {  // multi-topology ids, host order
         // A repeated TLV replaces the earlier list instead of adding to it.
         v.topologies.clear();
         const std::size_t n = t.length / 2;
         for (std::size_t i = 0; i < n; ++i) {
             // Entries are separated by ", " and the last is followed by a space: the bytes 00 00
             // 02 00 give "0, 2 ".
             v.topologies += std::to_string(Load16Le(t.value + 2 * i)) + (i + 1 < n ? ", " : " ");
         }
         v.topologyPresent = true;
     }},
    {266,
     [](NodeValues& v, const TlvView& t) {
         v.msd = MsdText(t);
         v.msdPresent = true;
     }},
    {1026, [](NodeValues& v, const TlvView& t) { v.name = "Node: " + FieldText(t.value, t.length); }},
    {1027,
     [](NodeValues& v, const TlvView& t) {
         // An area of another length than 3 or 4: its bytes, up to four.
         v.isisArea = Format("0x%X", RightAligned(t.value, t.length < 4 ? t.length : 4));
         v.isisAreaPresent = true;
     }},
    {1033,
     [](NodeValues& v, const TlvView& t) {
         // SR-capable IGP SID/label: four bytes, the fourth a count of
         // bytes to skip, then one-byte type and length sub-TLVs.
         std::size_t at = 4u + t.Byte(3);
         // Needs type and length before either is read. If the skip count already leads past the
         // value, the loop does not run at all.
         while (t.Has(at, 2)) {
             const uint8_t type = t.value[at], length = t.value[at + 1];
             if (!t.Has(at + 2, length)) break;
             if (type == 1) {
                 // Written without setting srgb.first, so a SID/label range in a 1034 TLV that
                 // follows still puts its own start here.
                 v.srgb.value = RightAligned(t.value + at + 2, length);
                 v.srgb.kind = length == 4 ? 0 : 1;
                 v.srgb.valuePresent = v.srgb.kindPresent = true;
             }
             at += 2u + length;
         }
     }},
    {1034,
     [](NodeValues& v, const TlvView& t) {
         // Even a TLV too short to hold a range marks the capability, and the SRGB cell is then
         // shown empty.
         v.srCapability = true;
         // The top two bits say whether the node handles SR-MPLS for IPv4 and for IPv6: a flags
         // byte of 0xC0 sets both, 0x80 only IPv4.
         v.ipv4Capable = (t.Byte(0) & 0x80) ? 1 : 0;
         v.ipv6Capable = (t.Byte(0) & 0x40) ? 1 : 0;
         v.srgb.Read(t);
     }},
    {1035,
     [](NodeValues& v, const TlvView& t) {
         v.algorithms.clear();
         for (std::size_t i = 0; i < t.length; ++i) {
             // Algorithms 0 and 128 read "0 (SPF), 128 (Unknown) ", with a space at the end as in
             // the topology list.
             v.algorithms += AlgorithmEntry(t.value[i]) + (i + 1 < t.length ? ", " : " ");
         }
         v.algorithmsPresent = true;
     }},
    {1036,
     [](NodeValues& v, const TlvView& t) {
         v.srlb.listed = true;
         v.srlb.Read(t);
     }},
    {1037,
     [](NodeValues& v, const TlvView& t) {
         v.srmsPreference = t.Byte(0);
         v.srmsPresent = true;
     }},
    {1038,
     [](NodeValues& v, const TlvView& t) {
         // The mere presence of the TLV moves the node into the SRv6 table, whatever its flags
         // say.
         v.srv6 = true;
         v.oam = (t.Byte(0) & 0x40) ? 1 : 0;  // the O flag (RFC 9514 section 3.1)
     }},
};

// One lookup for the node, link and prefix tables. Callers name Row explicitly, because it cannot
// be deduced from an array that still has to become a span.
template <class Row, class Values>
void Apply(std::span<const Row> rows, Values& values, const TlvView& t)
{
    for (const Row& row : rows) {
        if (row.code == t.type) {
            row.effect(values, t);
            return;
        }
    }
}

// ---- link records ------------------------------------------------------------

enum LinkFlag : uint32_t {
    // Bits of LinkValues::flags that record which TLVs were seen. Link() tests them to pick the
    // table and to tell a value of 0 from a missing one.
    kAdminGroup = 0x4,
    kMaxBandwidth = 0x8,
    kReservableBandwidth = 0x10,
    kUnreservedBandwidth = 0x20,
    kTeMetric = 0x40,
    kProtection = 0x80,
    kIgpMetric = 0x200,
    kSrlg = 0x400,
    kLinkName = 0x1000,
    kAdjacencySid = 0x2000,
    kLinkMsd = 0x4000,
    kLanEndX = 0x8000,
    kEndX = 0x10000,
};

// What the TLVs of one link record leave behind. `protocol` must be set before the walk, as the
// layout of the adjacency SIDs depends on it.
struct LinkValues {
    uint8_t protocol = 0;
    uint32_t flags = 0;
    std::string name = "Link: ";
    uint32_t adminGroup = 0, teMetric = 0, igpMetric = 0, maxBandwidth = 0, reservableBandwidth = 0;
    std::string protection, srlg, msd;
    uint32_t adjacencySid = 0, adjacencyKind = 0;
    std::string endXSids, endXAlgorithms, endXBehaviors;
    // SIDs already in the three lists below EndX(), shared by the point-to-point and the LAN form,
    // so a SID that comes in both is listed once.
    std::set<std::string> listedSids;

    // `sidAt` is where the SID starts: 4 in a plain adjacency SID, further on in the LAN form,
    // which has the neighbour's id in between.
    void AdjacencySid(const TlvView& t, std::size_t sidAt)
    {
        // The V flag (RFC 9085 section 2.2.1): 0x40 for OSPF, 0x20 for IS-IS.
        const uint8_t valueFlag = IsOspf(protocol) ? 0x40 : 0x20;
        const bool label = (t.Byte(0) & valueFlag) != 0;
        // With the V flag the field is a three-byte label, otherwise a four-byte index. An IS-IS
        // flags byte of 0x30 with 00 5D C0 behind it gives label 24000 and kind 1.
        const std::size_t n = label ? 3 : 4;
        if (t.Has(sidAt, n)) {
            adjacencySid = RightAligned(t.value + sidAt, n);
            adjacencyKind = label ? 1 : 0;
        }
        // Set even if the SID did not fit in the TLV, so the cell then shows the number held so
        // far, at first 0, and not " NA ".
        flags |= kAdjacencySid;
    }
    // Handles both End.X forms. Behavior, flags and algorithm lie in the first four bytes of each;
    // only the SID's place and the flag to raise differ.
    void EndX(const TlvView& t, std::size_t sidAt, uint32_t flag)
    {
        // Raised before the length test, so a TLV too short for its SID still sends the record to
        // the SRv6 link table.
        flags |= flag;
        if (!t.Has(sidAt, 16)) return;
        const std::string sid = Ipv6Compressed(t.value + sidAt);
        // A repeated SID is dropped together with its algorithm and behavior. The three lists thus
        // keep the same number of entries, and position n belongs to the same SID in each.
        if (!listedSids.insert(sid).second) return;
        const std::string algorithm = AlgorithmEntry(t.Byte(3));
        const std::string behavior = EBGPLearnedInfo::GetSrv6EndpointBehaviorName(Load16Le(t.value));
        // Asked after the insert, so a size of 1 means the SID just added opens the lists and gets
        // no separator.
        const bool first = listedSids.size() == 1;
        endXSids += (first ? "" : ",") + sid;
        endXAlgorithms += (first ? "" : ", ") + algorithm;
        endXBehaviors += (first ? "" : ",") + behavior;
    }
};

using LinkEffect = void (*)(LinkValues&, const TlvView&);

struct LinkTlvRow {
    uint16_t code;
    LinkEffect effect;
};

// Works as the node table does: one row per code, and the effects note their presence bit so that
// Link() knows which cells to fill.
const LinkTlvRow kLinkTlvs[] = {
    {267,
     [](LinkValues& v, const TlvView& t) {
         v.msd = MsdText(t);
         v.flags |= kLinkMsd;
     }},
    {1088,
     [](LinkValues& v, const TlvView& t) {
         v.adminGroup = t.Word();
         v.flags |= kAdminGroup;
     }},
    {1089,
     [](LinkValues& v, const TlvView& t) {
         v.maxBandwidth = Bandwidth(t);
         v.flags |= kMaxBandwidth;
     }},
    {1090,
     [](LinkValues& v, const TlvView& t) {
         v.reservableBandwidth = Bandwidth(t);
         v.flags |= kReservableBandwidth;
     }},
    {1091, [](LinkValues& v, const TlvView&) { v.flags |= kUnreservedBandwidth; }},
    {1092,
     [](LinkValues& v, const TlvView& t) {
         v.teMetric = t.Word();
         v.flags |= kTeMetric;
     }},
    {1093,
     [](LinkValues& v, const TlvView& t) {
         v.protection = Format("0x%02X", t.Byte(0));
         v.flags |= kProtection;
     }},
    {1095,
     [](LinkValues& v, const TlvView& t) {
         // The metric's width depends on the protocol that supplied it, one to four bytes being
         // accepted: 00 00 0A gives 10. Another length leaves the number as it was but still marks
         // the metric present.
         if (t.length >= 1 && t.length <= 4) v.igpMetric = RightAligned(t.value, t.length);
         v.flags |= kIgpMetric;
     }},
    {1096,
     [](LinkValues& v, const TlvView& t) {
         v.srlg.clear();
         // One group per four bytes; a shorter rest at the end is left out.
         for (std::size_t i = 0; i + 4 <= t.length; i += 4) {
             v.srlg += (i ? ", " : "") + std::to_string(Load32(t.value + i));
         }
         v.flags |= kSrlg;
     }},
    {1098,
     [](LinkValues& v, const TlvView& t) {
         v.name += FieldText(t.value, t.length);
         v.flags |= kLinkName;
     }},
    {1099, [](LinkValues& v, const TlvView& t) { v.AdjacencySid(t, 4); }},
    // Behind the neighbour's router id (OSPF) or system id (IS-IS).
    {1100, [](LinkValues& v, const TlvView& t) { v.AdjacencySid(t, IsOspf(v.protocol) ? 8 : 10); }},
    {1106, [](LinkValues& v, const TlvView& t) { v.EndX(t, 6, kEndX); }},
    // Behind the neighbour's system id.
    {1107, [](LinkValues& v, const TlvView& t) { v.EndX(t, 12, kLanEndX); }},
};

// ---- prefix records ------------------------------------------------------------

enum PrefixFlag : uint8_t {
    // Bits of PrefixValues::flags, tested by `when` in Prefix() to decide between a value and not
    // available.
    kPrefixSid = 0x4,
    kIgpFlags = 0x8,
    kPrefixMetric = 0x10,
    kExtendedTags = 0x20,
    kRouteTags = 0x40,
};

struct PrefixValues {
    // Prefix() must set this before the walk, because the effects of 1159 and 1162 each serve one
    // family.
    bool v6 = false;
    uint8_t flags = 0;
    std::string routeTags, extendedTags, igpFlags, sourceRouterId;
    uint32_t metric = 0, sid = 0, rangeSize = 0;
    bool rangePresent = false, locatorPresent = false, sourcePresent = false;
    uint32_t dBit = 0, algorithm = 0;
    // Shown only when some bit is set, so a TLV with flags 0 looks the same as none.
    uint8_t attributeFlags = 0;

    // A prefix SID's value (RFC 9085 section 2.3.1): with the V flag a
    // 3-byte label, else a 4-byte index, four bytes in.
    void PrefixSid(const TlvView& t, std::size_t at)
    {
        // `at` is where the SID's own value starts within the TLV: 0 for a prefix SID by itself, 8
        // for one nested in a range TLV.
        const bool label = (t.Byte(at) & 0x08) != 0;
        const std::size_t n = label ? 3 : 4;
        if (t.Has(at + 4, n)) sid = RightAligned(t.value + at + 4, n);
        flags |= kPrefixSid;
    }
};

using PrefixEffect = void (*)(PrefixValues&, const TlvView&);

struct PrefixTlvRow {
    uint16_t code;
    PrefixEffect effect;
};

// The IGP flags (RFC 9552 section 5.3.3.1) named by the bits that are set.
struct IgpFlagName {
    uint8_t bit;
    const char* name;
};
// Each set bit adds its name and a "|", also behind the last one: flags 0xC0 read "Up|NoUCast|".
constexpr IgpFlagName kIgpFlagNames[] = {{0x80, "Up"}, {0x40, "NoUCast"}, {0x20, "LA"}, {0x10, "Prop"}};

const PrefixTlvRow kPrefixTlvs[] = {
    {1152,
     [](PrefixValues& v, const TlvView& t) {
         v.igpFlags.clear();
         for (const IgpFlagName& f : kIgpFlagNames) {
             if (t.Byte(0) & f.bit) v.igpFlags += std::string(f.name) + "|";
         }
         v.flags |= kIgpFlags;
     }},
    {1153,
     [](PrefixValues& v, const TlvView& t) {
         v.routeTags.clear();
         // Each tag is followed by ", ", the last one too: 100 and 200 read "100, 200, ". Bytes
         // left over after the last full tag are ignored.
         for (std::size_t i = 0; i + 4 <= t.length; i += 4) v.routeTags += std::to_string(Load32(t.value + i)) + ", ";
         v.flags |= kRouteTags;
     }},
    {1154,
     [](PrefixValues& v, const TlvView& t) {
         v.extendedTags.clear();
         for (std::size_t i = 0; i + 8 <= t.length; i += 8) {
             v.extendedTags += std::to_string(Load64(t.value + i)) + ", ";
         }
         v.flags |= kExtendedTags;
     }},
    {1155,
     [](PrefixValues& v, const TlvView& t) {
         v.metric = t.Word();
         v.flags |= kPrefixMetric;
     }},
    {1158, [](PrefixValues& v, const TlvView& t) { v.PrefixSid(t, 0); }},
    {1159,
     [](PrefixValues& v, const TlvView& t) {
         // Leaves an IPv6 record untouched, SID included; its table has no column for the range
         // size.
         if (v.v6) return;
         // RFC 9085 section 2.3.5: flags, reserved, range size, then the
         // prefix SID as a sub-TLV (its own 4-byte type and length).
         v.rangeSize = t.Has(2, 2) ? Load16(t.value + 2) : 0;
         v.rangePresent = true;
         // The SID's value lies behind 4 bytes of the range's own fields and 4 bytes of sub-TLV
         // header.
         v.PrefixSid(t, 8);
     }},
    {1162,
     [](PrefixValues& v, const TlvView& t) {
         // An SRv6 locator applies to IPv6 prefixes; the IPv4 table has no D bit or algorithm
         // column.
         if (!v.v6) return;
         // RFC 9514 section 5.1: flags (D bit first), algorithm, reserved,
         // metric.
         v.dBit = (t.Byte(0) & 0x80) ? 1 : 0;
         v.algorithm = t.Byte(1);
         // Shares its cell with the prefix metric of TLV 1155, so whichever of the two comes later
         // in the record is shown.
         v.metric = t.Has(4, 4) ? Load32(t.value + 4) : 0;
         v.locatorPresent = true;
         v.flags |= kPrefixMetric;
     }},
    {1170, [](PrefixValues& v, const TlvView& t) { v.attributeFlags = t.Byte(0); }},
    {1171,
     [](PrefixValues& v, const TlvView& t) {
         // Sixteen bytes are an IPv6 router id, written byte by byte without compression. Any
         // other length is taken as IPv4.
         if (t.length == 16) {
             v.sourceRouterId.clear();
             for (std::size_t i = 0; i < 16; ++i) v.sourceRouterId += (i ? ":" : "") + Format("%X", t.value[i]);
         } else {
             uint8_t four[4] = {};
             std::memcpy(four, t.value, t.length < 4 ? t.length : 4);
             v.sourceRouterId = EmProto_EIPAddress(four, EmProto_EIPAddress::kFamilyIPv4).ToString();
         }
         v.sourcePresent = true;
     }},
};

struct RouteTypeName {
    uint8_t type;
    const char* text;
};
constexpr RouteTypeName kOspfRouteTypes[] = {
    {1, "Intra-Area"}, {2, "Inter-Area"}, {3, "External 1"}, {4, "External 2"},
    {5, "NSSA 1"},     {6, "NSSA 2"},     {255, "NA"},
};

std::string OspfRouteTypeText(uint8_t type)
{
    for (const RouteTypeName& r : kOspfRouteTypes) {
        if (r.type == type) return r.text;
    }
    // The leading space belongs to the text: type 9 reads " 9 (Unknown)".
    return Format(" %u (Unknown)", type);
}

// The names start with a space because the number is put directly in front of them.
struct BehaviorName {
    uint16_t code;
    const char* name;
};
// RFC 8986 section 10.2.
constexpr BehaviorName kBehaviorNames[] = {
    {0, " (Reserved)"},
    {1, " (End (no PSP, no USP))"},
    {2, " (End with PSP)"},
    {3, " (End with USP)"},
    {4, " (End with PSP and USP)"},
    {5, " (End.X (no PSP, no USP))"},
    {6, " (End.X with PSP)"},
    {7, " (End.X with USP)"},
    {8, " (End.X with PSP and USP)"},
    {9, " (End.T (no PSP, no USP))"},
    {10, " (End.T with PSP)"},
    {11, " (End.T with USP)"},
    {12, " (End.T with PSP and USP)"},
    {16, " (End.DX6)"},
    {18, " (End.DT6)"},
    {25, " (End.OTP)"},
};

// ---- the walk ------------------------------------------------------------------

class LinkStateWalk {
public:
    // Keeps references only, so the reader and the tables must outlive the walk. All records share
    // one cursor, and each must leave it at the start of the next.
    LinkStateWalk(EWireReader& in, AnswerTables& tables) : m_in(in), m_tables(tables) {}

    // One record into its table; false ends the walk (an unknown kind, or
    // a record that does not lie in the answer).
    bool Record()
    {
        // Kind and protocol are peeked, not consumed, because they are part of the head that the
        // chosen method reads whole.
        uint8_t kind = 0, protocol = 0;
        if (!m_in.PeekU8(m_in.Position(), kind) || !m_in.PeekU8(m_in.Position() + 1, protocol)) return false;
        switch (kind) {
            case kNlriNode: return Node();
            // A BGP peer link has the same kind as an IGP link but a different head, so the
            // protocol must be known before any of it is read.
            case kNlriLink: return protocol == kBgp ? PeerLink() : Link();
            case kNlriIpv4Prefix: return Prefix(false);
            case kNlriIpv6Prefix: return Prefix(true);
            case kNlriSrv6Sid: return Sid();
            default: return false;
        }
    }

private:
    // Takes the next `size` bytes and moves the cursor behind them, to the first TLV. The pointer
    // stays usable during the TLV walk because it points into the answer; on null the cursor has
    // not moved.
    const uint8_t* Head(std::size_t size)
    {
        if (!m_in.Has(size)) return nullptr;
        const uint8_t* at = m_in.Here();
        m_in.Skip(size);
        return at;
    }

    bool Node()
    {
        const uint8_t* at = Head(kNodeHead);
        if (at == nullptr) return false;
        const CommonHead h = ReadCommonHead(at);
        const std::string routerId = RouterIdText(h.protocol, at + 40, at[36], true);
        NodeValues v;
        // The record is judged after its last TLV: the SRv6 capability may come anywhere, and it
        // decides the table for everything collected before it.
        if (!WalkTlvs(m_in, h.tlvCount, [&](const TlvView& t) { Apply<NodeTlvRow>(kNodeTlvs, v, t); })) {
            return false;
        }
        const MVValue zero128 = Wide(kZero16);
        // Turns a presence flag and a text into a cell, so that an empty text and a missing one
        // stay distinct.
        auto text = [&](bool present, const std::string& s) { return present ? Text(s) : m_na; };
        if (v.srv6) {
            RowCells row(kSrv6Node, m_na);
            Heads(row, h, routerId);
            row.Set("linkStateTopologyIds", text(v.topologyPresent, v.topologies))
                .Set("linkStateSRAlgorithmList", text(v.algorithmsPresent, v.algorithms))
                .Set("linkStateLocalIPv6Address", zero128)
                .Set("linkStatePeerIPv6Address", zero128)
                .Set("linkStateISISAreaId", text(v.isisAreaPresent, v.isisArea))
                .Set("linkStateSRv6OAMCapability", Number(v.oam))
                .Set("linkStateSRv6NodeMsd", text(v.msdPresent, v.msd))
                .AppendTo(m_tables);
            return true;
        }
        RowCells row(kLinkState, m_na);
        Heads(row, h, routerId);
        row.Set("linkStateNodeName", Text(v.name))
            .Set("linkStateNodeTopologyIds", text(v.topologyPresent, v.topologies))
            .Set("linkStateSRIPv4Capability", Number(v.srCapability ? v.ipv4Capable : 0))
            .Set("linkStateSRIPv6Capability", Number(v.srCapability ? v.ipv6Capable : 0))
            .Set("linkStateSRAlgorithmList", text(v.algorithmsPresent, v.algorithms))
            .Set("linkStateSRLabelOrSidType", Number(v.srgb.kindPresent ? v.srgb.kind : 0))
            .Set("linkStateSRGB", text(v.srCapability, v.srgb.text))
            .Set("linkStateLocalIPv4Address", Number(0))
            .Set("linkStatePeerIPv4Address", Number(0))
            .Set("linkStateLocalIPv6Address", zero128)
            .Set("linkStatePeerIPv6Address", zero128)
            .Set("linkStateISISAreaId", text(v.isisAreaPresent, v.isisArea))
            .Set("linkStateSRLB", text(v.srlb.listed, v.srlb.text));
        // These four cells already start as not available, so they are set only when a TLV brought
        // the value.
        if (v.srgb.valuePresent) row.Set("linkStateSegmentRoutingSIDOrLabel", Number(v.srgb.value));
        if (v.srmsPresent) row.Set("linkStateSRMSPreference", Number(v.srmsPreference));
        if (v.srlb.kindPresent) row.Set("linkStateSRLBLabelOrSidType", Number(v.srlb.kind));
        if (v.srlb.valuePresent) row.Set("linkStateSRLBSIDOrLabel", Number(v.srlb.value));
        row.AppendTo(m_tables);
        return true;
    }

    bool Link()
    {
        const uint8_t* at = Head(kLinkHead);
        if (at == nullptr) return false;
        const CommonHead h = ReadCommonHead(at);
        const std::string localId = RouterIdText(h.protocol, at + 40, at[36], false);
        const std::string remoteId = RouterIdText(h.protocol, at + 64, at[37], false);
        // Tested on the length byte and not on the text: a length of 0 shows an empty cell, 255
        // shows not available.
        const bool remotePresent = at[37] != kNoRouterId;
        // The address is kept in network order, unlike the little-endian descriptor words around
        // it. All ones means absent and shows as 0.
        auto v4 = [&](std::size_t offset) {
            const uint32_t a = Load32(at + offset);
            return Number(a == kAbsentWord ? 0 : a);
        };
        // Both ends must have an IPv6 address; with just one of them, both cells show the zero
        // address.
        const bool v6 = at[38] != 0 && at[39] != 0;
        const MVValue local6 = Wide(v6 ? at + 88 : kZero16);
        const MVValue peer6 = Wide(v6 ? at + 104 : kZero16);
        const uint16_t topology = Load16Le(at + 120);
        LinkValues v;
        // Must come before the walk, since AdjacencySid() reads it while the TLVs go by.
        v.protocol = h.protocol;
        if (!WalkTlvs(m_in, h.tlvCount, [&](const TlvView& t) { Apply<LinkTlvRow>(kLinkTlvs, v, t); })) {
            return false;
        }
        auto when = [&](uint32_t flag, const MVValue& value) { return (v.flags & flag) ? value : m_na; };
        const MVValue peerId = remotePresent ? Text(remoteId) : m_na;
        // Any one of these makes the link an SRv6 link, a link MSD without a single End.X SID
        // included.
        if (v.flags & (kLinkMsd | kLanEndX | kEndX)) {
            // Separates the SID lists from the MSD: a link that is here for its MSD alone shows
            // the lists as not available.
            const bool endX = (v.flags & (kLanEndX | kEndX)) != 0;
            auto listed = [&](const std::string& s) { return endX ? Text(s) : m_na; };
            RowCells row(kSrv6Link, m_na);
            Heads(row, h, localId);
            row.Set("linkStateTopologyIds", topology == kNoTopology ? m_na : Text(std::to_string(topology)))
                .Set("linkStatePeerIGPRouterID", peerId)
                .Set("linkStateSRAlgorithmList", listed(v.endXAlgorithms))
                .Set("linkStateLocalIPv6Address", local6)
                .Set("linkStatePeerIPv6Address", peer6)
                .Set("linkStateMetric", when(kIgpMetric, Number(v.igpMetric)))
                .Set("linkStateTEMaximumBandwidth", when(kMaxBandwidth, Number(v.maxBandwidth)))
                .Set("linkStateTEReservableBandwidth", when(kReservableBandwidth, Number(v.reservableBandwidth)))
                .Set("linkStateColour", when(kAdminGroup, Number(v.adminGroup)))
                .Set("linkStateTEMetric", when(kTeMetric, Number(v.teMetric)))
                .Set("linkStateLinkProtection", when(kProtection, Text(v.protection)))
                .Set("srv6AdjSid", listed(v.endXSids))
                .Set("adjFunction", listed(v.endXBehaviors))
                .Set("linkStateSRv6LinkMsd", when(kLinkMsd, Text(v.msd)))
                .AppendTo(m_tables);
            return true;
        }
        RowCells row(kLinkState, m_na);
        Heads(row, h, localId);
        row.Set("linkStateNodeName", Text(v.name))
            .Set("linkStateSRIPv4Capability", Number(0))
            .Set("linkStateSRIPv6Capability", Number(0))
            .Set("linkStateSRLabelOrSidType", Number((v.flags & kAdjacencySid) ? v.adjacencyKind : 0))
            .Set("linkStatePeerIGPRouterID", peerId)
            .Set("linkStateLocalIPv4Address", v4(28))
            .Set("linkStatePeerIPv4Address", v4(32))
            .Set("linkStateLocalIPv6Address", local6)
            .Set("linkStatePeerIPv6Address", peer6)
            .Set("linkStateMetric", when(kIgpMetric, Number(v.igpMetric)))
            .Set("linkStateTEMaximumBandwidth", when(kMaxBandwidth, Number(v.maxBandwidth)))
            .Set("linkStateTEReservableBandwidth", when(kReservableBandwidth, Number(v.reservableBandwidth)))
            .Set("linkStateColour", when(kAdminGroup, Number(v.adminGroup)))
            .Set("linkStateTEMetric", when(kTeMetric, Number(v.teMetric)))
            .Set("linkStateSegmentRoutingSIDOrLabel", when(kAdjacencySid, Number(v.adjacencySid)))
            .Set("linkStateMTID", topology == kNoTopology ? m_na : Number(topology))
            .Set("linkStateLinkProtection", when(kProtection, Text(v.protection)))
            .Set("linkStateSRLG", when(kSrlg, Text(v.srlg)))
            .AppendTo(m_tables);
        return true;
    }

    // A BGP peer link (RFC 9086): its head and a text the daemon made of
    // the peer SIDs; "NA" strings where a value is absent.
    bool PeerLink()
    {
        uint32_t textLength = 0;
        // Everything is tested before the cursor moves: the length word, then the fixed head, then
        // the text behind it. Head() below therefore cannot return null.
        if (!m_in.PeekU32Le(m_in.Position() + 4, textLength) || !m_in.HasAt(m_in.Position(), kPeerLinkHead) ||
            !m_in.HasAt(m_in.Position() + kPeerLinkHead, textLength)) {
            return false;
        }
        const uint8_t* at = Head(kPeerLinkHead + textLength);
        const MVValue na = Text("NA");
        // Says which family both addresses use. Each end has 20 bytes, four for IPv4 and then
        // sixteen for IPv6: 36 and 40 for the local end, 56 and 60 for the remote one.
        const bool v6 = at[32] != 0;
        const bool linkIds = at[34] != 0;
        RowCells row(kPeerLink, na);
        // The constant is right here because Record() sends only BGP links to this method.
        row.Set("linkStateProtocolId", Number(kBgp))
            .Set("linkStateInstanceId", Text(ReadCommonHead(at).instance))
            .Set("linkStateIdRouterId", Number(Load32Le(at + 16)))
            .Set("linkStateASNumber", Number(Load32Le(at + 20)))
            .Set("linkStateIdRemoteRouterId", Number(Load32Le(at + 24)))
            .Set("linkStateRemoteASNumber", Number(Load32Le(at + 28)))
            .Set("linkStateLocalLinkId", Number(linkIds ? Load32Le(at + 76) : 0))
            .Set("linkStateRemoteLinkId", Number(linkIds ? Load32Le(at + 80) : 0));
        if (v6) {
            row.Set("linkStateLocalIPv6Address", Text(Ipv6Compressed(at + 40)))
                .Set("linkStateRemoteIPv6Address", Text(Ipv6Compressed(at + 60)));
        } else {
            row.Set("linkStateLocalIPv4Address", Text(DottedText(at + 36)))
                .Set("linkStateRemoteIPv4Address", Text(DottedText(at + 56)));
        }
        // Without a text the cell keeps its "NA".
        if (textLength != 0) row.Set("linkStateEPESidAttrs", Text(FieldText(at + kPeerLinkHead, textLength)));
        row.AppendTo(m_tables);
        return true;
    }

    bool Prefix(bool v6)
    {
        const uint8_t* at = Head(v6 ? kIpv6PrefixHead : kIpv4PrefixHead);
        if (at == nullptr) return false;
        const CommonHead h = ReadCommonHead(at);
        const uint8_t bits = at[56];
        // A prefix longer than its family allows ends the answer, as in
        // every other table of learned routes.
        if (bits > (v6 ? 128 : 32)) return false;
        // Rounds up to whole bytes: /20 needs 3, /32 needs 4 and /0 none. The length test above
        // keeps this within the 4 or 16 bytes that the head holds.
        const std::size_t bytes = (bits + 7u) / 8;
        const uint16_t topology = Load16Le(at + 58);
        PrefixValues v;
        v.v6 = v6;
        if (!WalkTlvs(m_in, h.tlvCount, [&](const TlvView& t) { Apply<PrefixTlvRow>(kPrefixTlvs, v, t); })) {
            return false;
        }
        // Builds a cell from a presence bit. The value is made in either case, which does no harm
        // as the fields have defaults.
        auto when = [&](uint8_t flag, const MVValue& value) { return (v.flags & flag) ? value : m_na; };
        RowCells row(v6 ? kIpv6Prefix : kIpv4Prefix, m_na);
        row.Set("linkStateProtocolId", Number(h.protocol))
            .Set("linkStateInstanceId", Text(h.instance))
            .Set("linkStateIdgRouterId", Text(RouterIdText(h.protocol, at + 32, at[28], false)))
            .Set("linkStatePrefixLength", Number(bits))
            .Word("linkStateASNumber", h.asNumber)
            .Word("linkStateBGPLSId", h.bgpLsId)
            .Word("linkStateAreaId", h.area)
            .Set("linkStateOSPFRouteType", Text(OspfRouteTypeText(at[57])))
            .Set("linkStateRouteTag", when(kRouteTags, Text(v.routeTags)))
            .Set("linkStateIdgExtendedTag", when(kExtendedTags, Text(v.extendedTags)))
            .Set("linkStatePrefixMetric", when(kPrefixMetric, Number(v.metric)))
            .Set("linkStateIGPFlags", when(kIgpFlags, Text(v.igpFlags)))
            .Set("linkStateSegmentRoutingSIDOrLabel", when(kPrefixSid, Number(v.sid)));
        if (v.sourcePresent) row.Set("linkStateSegmentRoutingSrcRouterId", Text(v.sourceRouterId));
        if (v.attributeFlags != 0) row.Set("linkStateExtIGPFlags", Number(v.attributeFlags));
        if (v6) {
            row.Set("linkStateIPv6Prefix", PrefixWide(at + 60, bytes));
            if (topology != kNoTopology) row.Set("linkStateMTID", Text(std::to_string(topology)));
            if (v.locatorPresent) row.Set("linkStateDBit", Number(v.dBit)).Set("linkStateSRAlgorithm", Number(v.algorithm));
        } else {
            row.Set("linkStateIPv4Prefix", Number(PrefixWord(at + 60, bytes)));
            if (topology != kNoTopology) row.Set("linkStateMTID", Number(topology));
            if (v.rangePresent) row.Set("linkStateSegmentRoutingPrefixRangeSize", Number(v.rangeSize));
        }
        row.AppendTo(m_tables);
        return true;
    }

    bool Sid()
    {
        const uint8_t* at = Head(kSidHead);
        if (at == nullptr) return false;
        const CommonHead h = ReadCommonHead(at);
        const uint16_t topology = Load16Le(at + 72);
        // Stays empty, with algorithm 0, when the record has no behavior TLV; the row is written
        // all the same.
        std::string behavior;
        uint32_t algorithm = 0;
        // One TLV matters here, so a test in the callback takes the place of a table. The others
        // are still walked over to reach the next record.
        const bool walked = WalkTlvs(m_in, h.tlvCount, [&](const TlvView& t) {
            // SRv6 endpoint behavior (RFC 9514 section 7.1), its code in the
            // daemon's order.
            if (t.type != 1250 || !t.Has(0, 4)) return;
            behavior = EBGPLearnedInfo::GetSrv6EndpointBehaviorName(Load16Le(t.value));
            // Behind the behavior (2 bytes) and the flags (1 byte); the length test above covers
            // it.
            algorithm = t.value[3];
        });
        if (!walked) return false;
        RowCells row(kEndSid, m_na);
        row.Set("linkStateProtocolId", Number(h.protocol))
            .Set("linkStateInstanceId", Text(h.instance))
            .Set("linkStateIdgRouterId", Text(RouterIdText(h.protocol, at + 32, at[28], false)))
            .Word("linkStateASNumber", h.asNumber)
            .Word("linkStateBGPLSId", h.bgpLsId)
            .Set("srv6EndSid", Wide(at + 56))
            .Set("endFunction", Text(behavior))
            .Set("linkStateSRAlgorithm", Number(algorithm))
            .Set("linkStateTopologyIds", topology == kNoTopology ? m_na : Text(std::to_string(topology)))
            .AppendTo(m_tables);
        return true;
    }

    // The first cells of the node, link and SRv6 tables.
    void Heads(RowCells& row, const CommonHead& h, const std::string& routerId) const
    {
        // Only columns that the link-state, SRv6 node and SRv6 link tables have in common may be
        // set here.
        row.Set("linkStateProtocolId", Number(MappedProtocol(h.protocol)))
            .Set("linkStateInstanceId", Text(h.instance))
            .Word("linkStateBgpLsIdASNumber", h.asNumber)
            .Word("linkStateBgpLsId", h.bgpLsId)
            .Word("linkStateAreaId", h.area)
            .Set("linkStateIdgRouterId", Text(routerId));
    }

    // Source of the zero address cells for nodes and for links without IPv6 addresses.
    static constexpr uint8_t kZero16[16] = {};
    EWireReader& m_in;
    AnswerTables& m_tables;
    // One not-available value for every cell of the answer.
    const MVValue m_na = Special(" NA ");
};

}  // namespace EBGPLearnedLinkState

// Puts the number in front of the name: 5 gives "5 (End.X (no PSP, no USP))", and a code without
// an entry, such as 17, gives "17 (Unknown)". The code is expected in host order.
std::string EBGPLearnedInfo::GetSrv6EndpointBehaviorName(uint16_t behavior)
{
    for (const auto& b : EBGPLearnedLinkState::kBehaviorNames) {
        if (b.code == behavior) return std::to_string(behavior) + b.name;
    }
    return std::to_string(behavior) + " (Unknown)";
}

// Builds the seven tables, lets the walk fill them record by record and sends the result. The
// tables are created even if the answer holds no record, so their columns are always there.
void EBGPLearnedInfo::HandleCPFLearnedInfoLinkState(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    using namespace EBGPLearnedLinkState;
    AnswerTables tables(kKindLinkState);
    for (const TableForm& form : kTableForms) {
        std::vector<Column> columns;
        // Joins the parts in the same order as RowCells does; a different order would put values
        // under the wrong names.
        for (std::span<const Column> part : form.parts) columns.insert(columns.end(), part.begin(), part.end());
        tables.AddTable(form.name, {columns});
    }
    LinkStateWalk walk(routes, tables);
    for (uint32_t n = 0; n < header.count; ++n) {
        // After a failure the start of the next record is unknown, so the walk cannot go on. The
        // rows already appended are kept and sent.
        if (!walk.Record()) break;
    }
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}
