// L3VPN and UMH (SAFI 128, 129), VPLS and AD-VPLS (AFI 25, SAFI 65)
// learned routes.
#include <array>

#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "ov_wire_bgp.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load16;
using EmProto_Wire::Load32;
using namespace EBGPLearned;
using MV = MVValueConstants;

namespace EBGPLearned {

// Turns binary records of L3VPN, UMH, VPLS and AD-VPLS learned routes into table rows and sends
// one answer per header. Each handler loops over the announced record count, stops at the first
// record that does not fit, and still sends the rows gathered so far. Cells are filled by index,
// so their numbers must match the order of the column arrays. The VPN path reads in sequence: the
// common part up to the prefix, then a tail that depends on the SAFI. The VPLS and AD-VPLS paths
// read at offsets and move the reader only once a record is appended.
const Column kL3VpnColumns[7] = {
    {"l3VpnPrefixLength", MV::kDecimal, 32}, {"l3VpnLabel", MV::kDecimal, 32},  {"l3VpnRD", MV::kString, 128},
    {"l3VpnNextHopV4", MV::kIpv4, 32},       {"l3VpnNextHopV6", MV::kIpv6, 128}, {"l3VpnSrv6Sid", MV::kString, 128},
    {"l3VpnColor", MV::kString, 128},
};

}  // namespace EBGPLearned

namespace {

constexpr uint16_t kSafiVpn = 128;
constexpr int32_t kKindVpls = 104;
constexpr int32_t kKindAdVpls = 105;

// The name goes to AddTable and the kind to the AnswerTables constructor, so both must describe
// the same table.
struct VpnTableForm {
    const char* name;
    int32_t kind;
};
// By family, then VPN (128) or UMH (129).
constexpr VpnTableForm kVpnTables[2][2] = {
    {{"ipv4VpnTable", 106}, {"ipv4UmhRouteTable", 120}},
    {{"ipv6VpnTable", 107}, {"ipv6UmhRouteTable", 121}},
};
const Column kL3VpnIpv4Prefix[1] = {{"l3VpnIpv4prefix", MV::kIpv4, 32}};
const Column kL3VpnIpv6Prefix[1] = {{"l3VpnIpv6prefix", MV::kIpv6, 128}};

const Column kVplsColumns[9] = {
    {"vplsRD", MV::kString, 32},
    {"vplsSiteId", MV::kDecimal, 32},
    {"vplsNextHopV4", MV::kIpv4, 32},
    {"vplsNextHopV6", MV::kIpv6, 128},
    {"vplsControlWordStatus", MV::kDecimal, 32},
    {"vplsSeqDelStatus", MV::kDecimal, 32},
    {"vplsBlockOffset", MV::kDecimal, 32},
    {"vplsBlockSize", MV::kDecimal, 32},
    {"vplsLabelBase", MV::kDecimal, 32},
};

const Column kAdVplsColumns[11] = {
    {"adVplsID", MV::kString, 64},        {"adVplsMatching", MV::kDecimal, 32},   {"adVplsRemotePEType", MV::kDecimal, 32},
    {"adVplsRemotePEV4", MV::kIpv4, 32},  {"adVplsRemotePEV6", MV::kIpv6, 128},   {"adVplsVsiID", MV::kString, 64},
    {"adVplsRD", MV::kString, 32},        {"adVplsRT", MV::kString, 32},          {"adVplsNextHopType", MV::kDecimal, 32},
    {"adVplsNextHopV4", MV::kIpv4, 32},   {"adVplsNextHopV6", MV::kIpv6, 128},
};

// One L3VPN entry up to its prefix: the label, RD, next-hop and prefix
// length cells (`cells` from index 1); false for one that does not fit.
bool DecodeL3VpnRoute(EWireReader& in, bool v6, std::array<MVValue, 8>& cells, const uint8_t*& prefix,
                      std::size_t& prefixLength)
{
    uint16_t nextHopLength = 0;
    uint32_t skipped = 0, prefixBits = 0;
    // These two bytes are passed over unread; the prefix length comes from its own field further
    // on.
    in.Skip(2);
    in.U16(nextHopLength);
    if (!in.Has(OV_BGP_LABEL_FIELD_LEN + OV_BGP_RD_LEN)) return false;
    const uint32_t label = LabelValue(in.Here());
    const std::string rd = EBGPLearnedInfo::RouteDistinguisherText(in.Here() + OV_BGP_LABEL_FIELD_LEN);
    in.Skip(OV_BGP_LABEL_FIELD_LEN + OV_BGP_RD_LEN);
    // The next-hop length comes from the record itself, so it is checked before a pointer to those
    // bytes is kept.
    if (!in.Has(nextHopLength)) return false;
    const uint8_t* nextHop = in.Here();
    in.Skip(nextHopLength);
    // Dividing what is left, instead of multiplying the count, keeps a huge count from
    // overflowing; with 10 bytes left at most 2 entries pass.
    if (!in.U32(skipped) || skipped > in.Left() / 4) return false;
    in.Skip(std::size_t{skipped} * 4);
    // Read with U32Le, unlike the count before it, which uses U32. The limit keeps the prefix
    // within 4 or 16 bytes.
    if (!in.U32Le(prefixBits) || prefixBits > (v6 ? 128u : 32u)) return false;
    // Rounds up to whole bytes: 20 bits take (20 + 7) / 8 = 3 bytes, and 0 bits take none.
    prefixLength = (prefixBits + 7) / 8;
    if (!in.Has(prefixLength)) return false;
    prefix = in.Here();
    in.Skip(prefixLength);
    // Cells are written only after every check has passed, so a failed record leaves them
    // untouched, though `prefix` and `prefixLength` may already be set. Cell 0 is left to the
    // caller.
    cells[1] = Number(prefixBits);
    cells[2] = Number(label);
    cells[3] = Text(rd);
    // The length alone picks the family. Any length but 4 or 16, such as 12, leaves both cells as
    // empty text, while a known family puts " " in the other cell.
    if (nextHopLength == 4) {
        cells[4] = Number(Load32(nextHop));
        cells[5] = Special(" ");
    } else if (nextHopLength == 16) {
        cells[4] = Special(" ");
        cells[5] = Wide(nextHop);
    } else {
        cells[4] = Text("");
        cells[5] = Text("");
    }
    return true;
}

// The SAFI-128 tail: the SRv6 SID and the colour.
bool DecodeSrv6SidAndColor(EWireReader& in, std::array<MVValue, 8>& cells)
{
    uint32_t sidFlag = 0, color = 0;
    uint8_t colorFlag = 0;
    if (!in.U32(sidFlag)) return false;
    std::string sid;
    // Any nonzero flag means the SID bytes follow; with zero they are absent and the cell is empty
    // text.
    if (sidFlag != 0) {
        if (!in.Has(OV_BGP_SRV6_SID_BYTES)) return false;
        sid = Ipv6Text(in.Here());
        in.Skip(OV_BGP_SRV6_SID_BYTES);
    }
    // The colour's four bytes are present whatever the flag says, so they must be consumed to
    // reach the next record.
    if (!in.U8(colorFlag) || !in.U32Le(color)) return false;
    cells[6] = Text(sid);
    cells[7] = Text(colorFlag == 1 ? std::to_string(color) : "");
    return true;
}

}  // namespace

void EBGPLearnedInfo::HandleIPv4VpnLearnedInfo(Routes& routes, const BGPLearnedInfoHeader& header, int safi)
{
    VpnTable(routes, header, safi, false);
}

void EBGPLearnedInfo::HandleIPv6VpnLearnedInfo(Routes& routes, const BGPLearnedInfoHeader& header, int safi)
{
    VpnTable(routes, header, safi, true);
}

void EBGPLearnedInfo::VpnTable(Routes& in, const BGPLearnedInfoHeader& header, int safi, bool v6)
{
    // Every SAFI other than 128 takes the UMH form. For example, 128 with `v6` set selects
    // kVpnTables[1][0], "ipv6VpnTable" of kind 107.
    const bool vpn = safi == kSafiVpn;
    const VpnTableForm& form = kVpnTables[v6 ? 1 : 0][vpn ? 0 : 1];
    AnswerTables tables(form.kind);
    // The family's prefix column comes first, so the prefix is cell 0 and the seven shared columns
    // are cells 1 to 7.
    const std::size_t table =
        tables.AddTable(form.name, {v6 ? std::span<const Column>(kL3VpnIpv6Prefix) : kL3VpnIpv4Prefix, kL3VpnColumns});
    for (uint32_t n = 0; n < header.count; ++n) {
        std::array<MVValue, 8> cells;
        const uint8_t* prefix = nullptr;
        std::size_t prefixLength = 0;
        // The decoders consume fields as they go, so a failure can leave the reader inside the
        // record; the loop has to end, as the next record's start is unknown.
        if (!DecodeL3VpnRoute(in, v6, cells, prefix, prefixLength)) break;
        // The byte count is passed along because the record holds only the prefix's significant
        // bytes, 3 for a /20.
        cells[0] = v6 ? PrefixWide(prefix, prefixLength) : Number(PrefixWord(prefix, prefixLength));
        if (vpn) {
            if (!DecodeSrv6SidAndColor(in, cells)) break;
        } else {
            // UMH routes carry no SID or colour; their cells are empty so
            // that the table's columns keep one length.
            cells[6] = Text("");
            cells[7] = Text("");
        }
        tables.Append(table, cells);
    }
    // The last argument reflects the announced count, not the rows: it stays false when records
    // were announced but none could be read.
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}

void EBGPLearnedInfo::HandleVplsLearnedInfo(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    AnswerTables tables(kKindVpls);
    const std::size_t table = tables.AddTable("vplsTable", {kVplsColumns});
    for (uint32_t n = 0; n < header.count; ++n) {
        // A second reader over the remaining bytes makes offsets relative to the entry and leaves
        // `in` at the entry's start if a check fails.
        const EWireReader entry(in.Here(), in.Left());
        uint16_t nextHopLength = 0, blockOffset = 0, blockSize = 0, flags = 0;
        uint32_t labelBase = 0, skipped = 0, siteId = 0;
        if (!entry.PeekU16(OV_BGP_VPLS_OFF_NH_LEN, nextHopLength)) break;
        const bool v4 = nextHopLength == 4;
        // A next hop of any length but 4 is taken to fill 16 bytes.
        const std::size_t after = OV_BGP_VPLS_OFF_NEXT_HOP + (v4 ? 4 : 16);
        // The HasAt test must come first: it keeps the subtraction below from wrapping under zero.
        if (!entry.HasAt(0, after + 8) || !entry.PeekU32(after + 4, skipped) ||
            skipped > (entry.Size() - after - 8) / OV_BGP_VPLS_SKIPPED_ENTRY_LEN) {
            break;
        }
        // Twelve is 8 bytes from the flags through the count, plus the 4-byte site id after the
        // list. The count check above leaves out those last 4 bytes, hence the second size check.
        const std::size_t size = after + 12 + std::size_t{skipped} * OV_BGP_VPLS_SKIPPED_ENTRY_LEN;
        if (!entry.HasAt(0, size)) break;
        const uint8_t* at = entry.Data();
        blockOffset = Load16(at + OV_BGP_VPLS_OFF_BLOCK_OFFSET);
        blockSize = Load16(at + OV_BGP_VPLS_OFF_BLOCK_SIZE);
        labelBase = Load32(at + OV_BGP_VPLS_OFF_LABEL_BASE);
        flags = Load16(at + after);
        // The site id is the entry's last four bytes, so its place shifts with the list's length.
        siteId = Load32(at + size - 4);
        std::array<MVValue, 9> cells;
        cells[0] = Text(RouteDistinguisherText(at + OV_BGP_VPLS_OFF_RD));
        cells[1] = Number(siteId);
        if (v4) {
            cells[2] = Number(Load32(at + OV_BGP_VPLS_OFF_NEXT_HOP));
            cells[3] = Special(" ");
        } else {
            cells[2] = Special(" ");
            cells[3] = Wide(at + OV_BGP_VPLS_OFF_NEXT_HOP);
        }
        cells[4] = Number((flags & OV_BGP_VPLS_FLAG_CONTROL_WORD) != 0 ? 1 : 0);
        cells[5] = Number((flags & OV_BGP_VPLS_FLAG_SEQUENCED) != 0 ? 1 : 0);
        cells[6] = Number(blockOffset);
        cells[7] = Number(blockSize);
        cells[8] = Number(labelBase);
        tables.Append(table, cells);
        in.Skip(size);
    }
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}

void EBGPLearnedInfo::HandleCPFLearnedInfoAdVpls(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    AnswerTables tables(kKindAdVpls);
    const std::size_t table = tables.AddTable("adVplsTable", {kAdVplsColumns});
    for (uint32_t n = 0; n < header.count; ++n) {
        uint16_t bits = 0;
        // PeekU16 takes a position from the reader's start, so the current position is added. The
        // value only selects one of three record layouts.
        if (!in.PeekU16(in.Position() + OV_BGP_ADVL_OFF_BITS, bits)) break;
        const std::size_t size = bits == OV_BGP_ADVL_BITS_V4   ? OV_BGP_ADVL_V4_LEN
                                 : bits == OV_BGP_ADVL_BITS_V6 ? OV_BGP_ADVL_V6_LEN
                                                              : OV_BGP_ADVL_OTHER_LEN;
        // The fixed-offset reads below all rely on this one check of the chosen layout's size.
        if (!in.Has(size)) break;
        const uint8_t* at = in.Here();
        // The RD's type is read as two bytes, but the RT and VPLS id use only the first byte of
        // theirs; all three values start at offset 2.
        const std::string rd = DistinguisherText(Load16(at + OV_BGP_ADVL_OFF_RD), at + OV_BGP_ADVL_OFF_RD + 2);
        const std::string rt = DistinguisherText(at[OV_BGP_ADVL_OFF_RT], at + OV_BGP_ADVL_OFF_RT + 2);
        const std::string vplsId = DistinguisherText(at[OV_BGP_ADVL_OFF_VPLS_ID], at + OV_BGP_ADVL_OFF_VPLS_ID + 2);
        const uint16_t vsiType = Load16(at + OV_BGP_ADVL_OFF_VSI_RD);
        const std::string vsiAddress = DottedText(at + OV_BGP_ADVL_OFF_VSI_ADDRESS);
        // The separator depends on the same type handed to DistinguisherText: ":" up to 2, "):"
        // above.
        const std::string vsi = DistinguisherText(vsiType, at + OV_BGP_ADVL_OFF_VSI_RD + 2) +
                                (vsiType > 2 ? "):" : ":") + vsiAddress;
        const MVValue na = Special(" NA ");
        const uint8_t* nextHop = at + OV_BGP_ADVL_OFF_NEXT_HOP;
        std::array<MVValue, 11> cells;
        cells[0] = Text(vplsId);
        cells[5] = Text(vsi);
        cells[6] = Text(rd);
        cells[7] = Text(rt);
        if (bits == OV_BGP_ADVL_BITS_V4) {
            cells[1] = Number(at[OV_BGP_ADVL_V4_OFF_MATCHING]);
            cells[2] = Number(1);
            cells[3] = Number(Load32(at + OV_BGP_ADVL_OFF_REMOTE_PE));
            cells[4] = na;
            cells[8] = Number(1);
            cells[9] = Number(Load32(nextHop));
            cells[10] = na;
        } else if (bits == OV_BGP_ADVL_BITS_V6) {
            cells[1] = Number(at[OV_BGP_ADVL_V6_OFF_MATCHING]);
            cells[2] = Number(2);
            cells[3] = na;
            cells[4] = Wide(at + OV_BGP_ADVL_V6_OFF_REMOTE_PE);
            cells[8] = Number(2);
            cells[9] = na;
            cells[10] = Wide(nextHop);
        } else {
            // This layout mixes families: a 16-byte remote PE with type 2, but an IPv4 next hop
            // with type 1. No matching byte is read, so that cell is 0.
            cells[1] = Number(0);
            cells[2] = Number(2);
            cells[3] = na;
            cells[4] = Wide(at + OV_BGP_ADVL_OFF_REMOTE_PE);
            cells[8] = Number(1);
            cells[9] = Number(Load32(nextHop));
            cells[10] = na;
        }
        tables.Append(table, cells);
        in.Skip(size);
    }
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}
