// Unicast (SAFI 1) and labelled-unicast (SAFI 4) learned routes.
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "ov_wire_bgp.h"

using EmProto_Wire::EWireReader;
using namespace EBGPLearned;
using MV = MVValueConstants;

namespace EBGPLearned {

const Column kMplsColumns[7] = {
    {"prefixLength", MV::kDecimal, 32}, {"label", MV::kString, 128}, {"iPv4NextHop", MV::kIpv4, 32},
    {"iPv6NextHop", MV::kIpv6, 128},    {"aigp", MV::kString, 128},  {"srgb", MV::kString, 128},
    {"pathId", MV::kString, 128},
};

}  // namespace EBGPLearned

namespace {

constexpr int32_t kKindIPv4Unicast = 100;
constexpr int32_t kKindIPv6Unicast = 102;
constexpr int32_t kKindIPv4Mpls = 114;
constexpr int32_t kKindIPv6Mpls = 115;

const Column kUnicastColumns[13] = {
    {"ipv4prefix", MV::kIpv4, 32},
    {"prefixLength", MV::kDecimal, 32},
    {"iPv4NextHop", MV::kIpv4, 32},
    {"iPv6NextHop", MV::kIpv6, 128},
    {"multiExitDiscriminator", MV::kDecimal, 32},
    {"localPreference", MV::kDecimal, 32},
    {"origin", MV::kDecimal, 32},
    {"asPath", MV::kString, 128},
    {"community", MV::kString, 128},
    {"aigp", MV::kString, 128},
    {"pathId", MV::kString, 128},
    {"color", MV::kString, 128},
    {"largeCommunity", MV::kString, 255},
};
const Column kIpv6PrefixColumn[1] = {{"ipv6prefix", MV::kIpv6, 128}};
const Column kIpv4PrefixColumn[1] = {{"ipv4prefix", MV::kIpv4, 32}};
const Column kIpv6MplsOwnColumns[2] = {{"ipv6prefix", MV::kIpv6, 128}, {"ipv6sid", MV::kIpv6, 128}};

// RFC 1997, RFC 9494: the well-known communities shown by name.
struct CommunityName {
    uint32_t value;
    const char* name;
};
constexpr CommunityName kCommunityNames[] = {
    {0xFFFFFF01, "NO_EXPORT"},  {0xFFFFFF02, "NO_ADVERTISE"}, {0xFFFFFF03, "NO_EXPORT_SUBCONFED"},
    {0xFFFF0006, "LLGR STALE"}, {0xFFFF0007, "NO_LLGR"},
};

std::string CommunityText(uint32_t community)
{
    for (const CommunityName& known : kCommunityNames) {
        if (known.value == community) return known.name;
    }
    return std::to_string(community >> 16) + " : " + std::to_string(community & 0xFFFF);
}

// The large-community cell holds 255 characters: a longer text keeps its
// first 252 and ends in "...".
constexpr std::size_t kLargeCommunityCell = 255;

std::string LargeCommunitiesText(const uint8_t* at, uint32_t count)
{
    std::string text;
    for (uint32_t i = 0; i < count; ++i, at += OV_BGP_LARGE_COMMUNITY_LEN) {
        if (i != 0) text += ", ";
        text += std::to_string(EmProto_Wire::Load32(at)) + ":" + std::to_string(EmProto_Wire::Load32(at + 4)) + ":" +
                std::to_string(EmProto_Wire::Load32(at + 8));
    }
    if (text.size() > kLargeCommunityCell) text = text.substr(0, kLargeCommunityCell - 3) + "...";
    return text;
}

// The next-hop pair of cells of a next hop of `length` bytes: IPv4 for 4,
// IPv6 for 16 (and 32 where `upTo32`), " " in the other one.
void NextHopCells(const uint8_t* nextHop, uint16_t length, bool upTo32, MVValue& v4, MVValue& v6, MVValue other)
{
    if (length == 4) {
        v4 = Number(EmProto_Wire::Load32(nextHop));
        v6 = Special(" ");
    } else if (length == 16 || (upTo32 && length == 32)) {
        v4 = Special(" ");
        v6 = Wide(nextHop);
    } else {
        v4 = other;
        v6 = other;
    }
}

// The prefix of a route of `bits` bits (L less what precedes the prefix);
// false for one below 0 or above the family's width.
bool PrefixBytes(int64_t bits, bool v6, std::size_t& bytes)
{
    if (bits < 0 || bits > (v6 ? 128 : 32)) return false;
    bytes = static_cast<std::size_t>((bits + 7) / 8);
    return true;
}

// The fields of a unicast record, read in place; ReadUnicastRecord sets
// every one of a record it reads (none is set before: a record costs no
// stores but its fields').
struct UnicastFields {
    uint16_t nextHopLength;
    uint8_t pathFlag, origin, colorFlag, largeCount;
    uint32_t pathId, med, localPref, communities, color;
    int64_t prefixBits;
    std::size_t prefixLength, asPathLength, aigpBlock, largeBytes;
    const uint8_t* nextHop;
    const uint8_t* prefix;
    const uint8_t* asPath;
    const uint8_t* communityList;
    const uint8_t* aigp;
    const uint8_t* large;
    // From the local preference to the record's end: with the prefix's
    // length, the next hop's length and the path id, what every cell but
    // the prefix, the next hop and the MED is read from.
    const uint8_t* tail;
    std::size_t tailLength;
};

// Reads the record at `at`, which moves past it; false, `at` where it was
// (and `f` partly set), for a record that does not fit before `end`. The
// cursor is the caller's local, so that a record's reads stay in registers.
bool ReadUnicastRecord(const uint8_t*& at, const uint8_t* end, bool v6, UnicastFields& f)
{
    using namespace EmProto_Wire;
    const uint8_t* p = at;
    const auto has = [&](std::size_t n) { return n <= static_cast<std::size_t>(end - p); };
    constexpr std::size_t kHead = OV_BGP_UC_OFF_PATH_FLAG + 5;  // to the path id's end
    if (!has(kHead)) return false;
    const uint16_t bits = Load16(p);
    f.nextHopLength = Load16(p + 2);
    f.pathFlag = p[OV_BGP_UC_OFF_PATH_FLAG];
    f.pathId = Load32Le(p + OV_BGP_UC_OFF_PATH_FLAG + 1);
    p += kHead;
    if (!has(f.nextHopLength)) return false;
    f.nextHop = p;
    p += f.nextHopLength;
    f.prefixBits = int64_t{bits} - 8 * int64_t{f.nextHopLength} - OV_BGP_UC_BITS_BASE;
    if (!PrefixBytes(f.prefixBits, v6, f.prefixLength) || !has(f.prefixLength)) return false;
    f.prefix = p;
    p += f.prefixLength;
    constexpr std::size_t kAttributes = OV_BGP_UC_ATTR_OFF_AS_PATH;  // MED to the AS path's length
    if (!has(kAttributes)) return false;
    f.med = Load32(p + OV_BGP_UC_ATTR_OFF_MED);
    f.localPref = Load32(p + OV_BGP_UC_ATTR_OFF_LOCAL_PREF);
    f.origin = p[OV_BGP_UC_ATTR_OFF_ORIGIN];
    f.asPathLength = Load16(p + OV_BGP_UC_ATTR_OFF_AS_PATH_LEN);
    f.tail = p + OV_BGP_UC_ATTR_OFF_LOCAL_PREF;
    p += kAttributes;
    if (!has(f.asPathLength)) return false;
    f.asPath = p;
    p += f.asPathLength;
    if (!has(4)) return false;
    f.communities = Load32(p);
    p += 4;
    if (f.communities > static_cast<std::size_t>(end - p) / 4) return false;
    f.communityList = p;
    p += std::size_t{f.communities} * 4;
    f.aigp = p;
    // A block of no TLVs is its count alone.
    f.aigpBlock = has(4) && Load32Le(p) == 0 ? 4 : EBGPLearnedInfo::AigpTlvsSize(p, static_cast<std::size_t>(end - p));
    if (f.aigpBlock == 0) return false;
    p += f.aigpBlock;
    if (!has(6)) return false;
    f.colorFlag = p[0];
    f.color = Load32Le(p + 1);
    f.largeCount = p[5];
    p += 6;
    f.largeBytes = std::size_t{f.largeCount} * OV_BGP_LARGE_COMMUNITY_LEN;
    if (!has(f.largeBytes)) return false;
    f.large = p;
    p += f.largeBytes;
    f.tailLength = static_cast<std::size_t>(p - f.tail);
    at = p;
    return true;
}

}  // namespace

void EBGPLearnedInfo::HandleCPFLearnedInfoIPv4Unicast(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    UnicastTable(routes, header, false);
}

void EBGPLearnedInfo::HandleCPFLearnedInfoIPv6Unicast(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    UnicastTable(routes, header, true);
}

// ReadUnicastRecord sets every field of the record it reads, and a record is
// used only once it was read whole; at -O1 GCC does not follow the call and
// takes every field for one that may be unset.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void EBGPLearnedInfo::UnicastTable(Routes& in, const BGPLearnedInfoHeader& header, bool v6)
{
    AnswerTables tables(v6 ? kKindIPv6Unicast : kKindIPv4Unicast);
    const std::span<const Column> rest(kUnicastColumns + 1, 12);
    const std::size_t table = v6 ? tables.AddTable("ipv6Table", {kIpv6PrefixColumn, rest})
                                 : tables.AddTable("ipv4Table", {kIpv4PrefixColumn, rest});
    // Cells the routes share, made once per answer.
    struct {
        MVValue space = Special(" ");
        MVValue blank = Text(" ");
        MVValue na = Text("NA");
        MVValue empty = Text("");
        TextCells asPath, community, aigp, pathId, color, large;
    } kept;
    using Cell = AnswerTables::Cell;
    using Changed = AnswerTables::Changed;
    const uint8_t* at = in.Here();
    const uint8_t* const end = at + in.Left();
    // What the route before shares with one appended as its changes alone.
    // The narrow fields are kept a word each: stored as one word and read
    // back as one, each compare is served from the store that wrote it,
    // where a pair of 16- and 8-bit fields beside each other is compared as
    // one 3-byte word that no single store can forward.
    struct {
        int64_t prefixBits = 0;
        uint32_t nextHopLength = 0;
        uint32_t pathFlag = 0;
        uint32_t pathId = 0;
        const uint8_t* tail = nullptr;
        std::size_t tailLength = 0;
    } last;
    for (uint32_t n = 0; n < header.count; ++n) {
        UnicastFields f;
        if (!ReadUnicastRecord(at, end, v6, f)) break;
        // A route whose cells are the route before's but for the prefix, the
        // next hop and the MED is appended as those three.
        if (n != 0 && f.prefixBits == last.prefixBits && f.nextHopLength == last.nextHopLength &&
            f.pathFlag == last.pathFlag && f.pathId == last.pathId && f.tailLength == last.tailLength &&
            std::memcmp(f.tail, last.tail, f.tailLength) == 0) {
            std::array<Changed, 3> changed;
            std::size_t c = 0;
            std::optional<MVValue> prefixWide;
            std::optional<MVValue> nextHopWide;
            if (v6) {
                changed[c++] = {0, {&prefixWide.emplace(PrefixWide(f.prefix, f.prefixLength)), 0}};
            } else {
                changed[c++] = {0, {nullptr, PrefixWord(f.prefix, f.prefixLength)}};
            }
            if (f.nextHopLength == 4) {
                changed[c++] = {2, {nullptr, EmProto_Wire::Load32(f.nextHop)}};
            } else if (f.nextHopLength == 16) {
                changed[c++] = {3, {&nextHopWide.emplace(Wide(f.nextHop)), 0}};
            }
            changed[c++] = {4, {nullptr, f.med}};
            tables.AppendAgain(table, std::span<const Changed>(changed.data(), c));
            last.tail = f.tail;
            continue;
        }
        last = {f.prefixBits, f.nextHopLength, f.pathFlag, f.pathId, f.tail, f.tailLength};
        const uint16_t nextHopLength = f.nextHopLength;
        const uint8_t pathFlag = f.pathFlag, origin = f.origin, colorFlag = f.colorFlag, largeCount = f.largeCount;
        const uint32_t pathId = f.pathId, med = f.med, localPref = f.localPref, communities = f.communities,
                       color = f.color;
        const int64_t prefixBits = f.prefixBits;
        const std::size_t prefixLength = f.prefixLength, asPathLength = f.asPathLength, block = f.aigpBlock,
                          largeBytes = f.largeBytes;
        const uint8_t *nextHop = f.nextHop, *prefix = f.prefix, *asPath = f.asPath,
                      *communityList = f.communityList, *aigp = f.aigp, *large = f.large;

        std::array<Cell, 13> cells;
        std::optional<MVValue> prefixWide;
        std::optional<MVValue> nextHopWide;
        if (v6) {
            cells[0].value = &prefixWide.emplace(PrefixWide(prefix, prefixLength));
        } else {
            cells[0].number = PrefixWord(prefix, prefixLength);
        }
        cells[1].number = static_cast<uint32_t>(prefixBits);
        if (nextHopLength == 4) {
            cells[2].number = EmProto_Wire::Load32(nextHop);
            cells[3].value = &kept.space;
        } else if (nextHopLength == 16) {
            cells[2].value = &kept.space;
            cells[3].value = &nextHopWide.emplace(Wide(nextHop));
        } else {
            cells[2].value = cells[3].value = &kept.space;
        }
        cells[4].number = med;
        cells[5].number = localPref;
        cells[6].number = origin + 1u;
        cells[7].value = kept.asPath.GetFor(asPath, asPathLength, [&] { return FieldText(asPath, asPathLength); });
        cells[8].value = communities == 0 ? &kept.blank
                                          : kept.community.GetFor(communityList, std::size_t{communities} * 4, [&] {
                                                std::string community;
                                                for (uint32_t c = 0; c < communities; ++c) {
                                                    if (c != 0) community += ", ";
                                                    community += CommunityText(
                                                        EmProto_Wire::Load32(communityList + 4 * std::size_t{c}));
                                                }
                                                return community;
                                            });
        cells[9].value = kept.aigp.GetFor(aigp, block, [&] {
            std::string text;
            FormatAigpTlvs(aigp, block, text);
            return text;
        });
        cells[10].value = pathFlag == 1 ? kept.pathId.Get(std::to_string(pathId)) : &kept.na;
        cells[11].value = colorFlag == 1 ? kept.color.Get(std::to_string(color)) : &kept.empty;
        cells[12].value = largeCount == 0 ? &kept.na : kept.large.GetFor(large, largeBytes, [&] {
            return LargeCommunitiesText(large, largeCount);
        });
        tables.Append(table, cells);
    }
    in.Skip(static_cast<std::size_t>(at - in.Here()));
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void EBGPLearnedInfo::HandleCPFLearnedInfoIPv4Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    MplsTable(routes, header, false);
}

void EBGPLearnedInfo::HandleCPFLearnedInfoIPv6Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    MplsTable(routes, header, true);
}

namespace {

// The seven labelled-unicast cells of the record at the reader, which is
// left at the record's SID flag; `prefix` and its byte count out. False,
// nothing set, for a record that does not fit.
bool FillMplsLearnedInfoRow(EWireReader& in, bool v6, std::array<MVValue, 7>& cells, const uint8_t*& prefix,
                            std::size_t& prefixLength)
{
    uint16_t bits = 0, nextHopLength = 0;
    uint8_t pathFlag = 0;
    uint32_t pathId = 0, marker = 0;
    in.U16(bits);
    in.U16(nextHopLength);
    in.Skip(OV_BGP_LU_OFF_PATH_FLAG - 4);
    in.U8(pathFlag);
    in.U32Le(pathId);
    if (in.Failed() || !in.Has(OV_BGP_LABEL_FIELD_LEN)) return false;
    std::string label = std::to_string(LabelValue(in.Here()));
    in.Skip(OV_BGP_LABEL_FIELD_LEN);
    if (!in.Has(nextHopLength)) return false;
    const uint8_t* nextHop = in.Here();
    in.Skip(nextHopLength);
    const int64_t prefixBits = int64_t{bits} - 8 * int64_t{nextHopLength} - OV_BGP_UC_BITS_BASE;
    if (!PrefixBytes(prefixBits, v6, prefixLength) || !in.Has(prefixLength)) return false;
    prefix = in.Here();
    in.Skip(prefixLength);
    if (!in.U32(marker)) return false;
    if (marker != 0) {
        uint32_t stack = 0;
        if (!in.U32Le(stack) || stack > in.Left() / OV_BGP_LABEL_FIELD_LEN) return false;
        label.clear();
        for (uint32_t k = 0; k < stack; ++k) {
            if (k != 0) label += ",";
            label += std::to_string(LabelValue(in.Here()));
            in.Skip(OV_BGP_LABEL_FIELD_LEN);
        }
    }
    std::string aigp;
    const std::size_t block = EBGPLearnedInfo::FormatAigpTlvs(in.Here(), in.Left(), aigp);
    if (block == 0) return false;
    in.Skip(block);
    uint32_t ranges = 0;
    if (!in.U32Le(ranges) || ranges > in.Left() / 8) return false;
    std::string srgb;
    for (uint32_t r = 0; r < ranges; ++r) {
        uint32_t start = 0, size = 0;
        in.U32Le(start);
        in.U32Le(size);
        srgb += "(" + std::to_string(start) + "-" + std::to_string(uint64_t{start} + size) + ") ";
    }
    cells[0] = Number(static_cast<uint32_t>(prefixBits));
    cells[1] = Text(label);
    NextHopCells(nextHop, nextHopLength, true, cells[2], cells[3], Text(""));
    cells[4] = Text(aigp);
    cells[5] = Text(srgb);
    cells[6] = Text(pathFlag == 1 ? std::to_string(pathId) : "NA");
    return true;
}

}  // namespace

void EBGPLearnedInfo::MplsTable(Routes& in, const BGPLearnedInfoHeader& header, bool v6)
{
    AnswerTables tables(v6 ? kKindIPv6Mpls : kKindIPv4Mpls);
    const std::size_t table = v6 ? tables.AddTable("ipv6MplsTable", {kIpv6MplsOwnColumns, kMplsColumns})
                                 : tables.AddTable("ipv4MplsTable", {kIpv4PrefixColumn, kMplsColumns});
    for (uint32_t n = 0; n < header.count; ++n) {
        std::array<MVValue, 7> shared;
        const uint8_t* prefix = nullptr;
        std::size_t prefixLength = 0;
        if (!FillMplsLearnedInfoRow(in, v6, shared, prefix, prefixLength)) break;
        uint8_t sidFlag = 0;
        if (!in.U8(sidFlag)) break;
        MVValue sid = Special(" NA ");
        if (sidFlag != 0) {
            if (!in.Has(OV_BGP_SRV6_SID_BYTES)) break;
            sid = Wide(in.Here());
            in.Skip(OV_BGP_SRV6_SID_BYTES);
        }
        std::vector<MVValue> cells;
        cells.reserve(9);
        cells.push_back(v6 ? PrefixWide(prefix, prefixLength) : Number(PrefixWord(prefix, prefixLength)));
        if (v6) cells.push_back(sid);
        cells.insert(cells.end(), shared.begin(), shared.end());
        tables.Append(table, cells);
    }
    SendCPFLearnedInfo({kNeighborRangeList, header.FirstId()}, tables.Db(), header.count == 0);
}
