// The reachability CLVs built entry by entry (types 22, 222, 135, 236 and
// 237) as exact bytes: an entry with each TE sub-CLV kind, prefix SIDs of
// each flag set with and without further sub-CLVs, prefixes of every byte
// width; what an encoding into too little room writes and returns; where
// a Split cuts each of them, of a CLV held alone and of a shared one.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvSid.h"
#include "isisTestSupport.h"

using namespace IsisTest;

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisEncodeGolden {

// The golden bytes show the result as seven octets: five fixed ones, `last`, then the circuit.
// Node(5, 1) comes out as 19 21 68 00 10 05 01, so an entry can be found in the hex by its sixth
// octet.
EIsisPseudonodeId Node(uint8_t last, uint8_t circuit = 0)
{
    const unsigned char b[6] = {0x19, 0x21, 0x68, 0x00, 0x10, last};
    EIsisRouterId id;
    id.FromBytes(b);
    return EIsisPseudonodeId(id, circuit);
}

template <class T>
std::unique_ptr<ESubClvExISReachability> Address(const char* text)
{
    auto s = std::make_unique<T>();
    s->address = Ip(text);
    return s;
}

template <class T>
std::unique_ptr<ESubClvExISReachability> Bandwidth(uint32_t bytesPerSecond)
{
    // The rate goes out as a 32-bit IEEE float, not as an integer: 125000000 becomes 4C EE 6B 28.
    auto s = std::make_unique<T>();
    s->bandwidth.SetFromUnsigned(bytesPerSecond);
    return s;
}

// One builder for several sub-types that put different fields on the wire. It fills the integer
// and the float from `first` alike, and the sub-type decides which is sent: 35 with 77 gives 00 00
// 00 4D, while 37 with 1000000 gives the float 49 74 24 00. Sub-type 33 puts `flag` in the top bit
// above its value, so 1500 becomes 80 00 05 DC, and 14 sends `bytes`.
std::unique_ptr<ESubClvExISReachability> Extended(uint32_t type, bool flag, uint32_t first, uint32_t second,
                                                  const std::string& bytes = "")
{
    auto s = std::make_unique<ESubClvExISReachExntd>();
    s->subType = type;
    s->flag = flag;
    s->firstValue = first;
    s->secondValue = second;
    s->bandwidth.SetFromUnsigned(first);
    if (!bytes.empty()) s->bytes = Bytes(bytes);
    // Comes last, once the fields and the optional bytes are in place.
    s->UpdateLength(0);
    return s;
}

// An entry of neighbour `last` at `metric` holding `subs`.
EISISClvExISReachability::NeighborData Neighbor(uint8_t last, uint32_t metric,
                                                std::vector<std::unique_ptr<ESubClvExISReachability>> subs)
{
    EISISClvExISReachability::NeighborData e;
    // The circuit octet is taken from the low two bits of `last`, so it varies between entries
    // without another parameter: neighbour 5 gets circuit 1, neighbour 4 gets 0.
    e.neighborId = Node(last, last & 3);
    e.metric = metric;
    // The sub-CLVs are moved out of `subs` in order, which is the order of the golden bytes. A
    // non-null return is reported here, ahead of the byte comparison it would upset.
    for (auto& s : subs) EXPECT_EQ(nullptr, e.AddSubClv(std::move(s)));
    return e;
}

// The empty case needs an overload of its own, as the template below takes at least one sub-CLV.
std::vector<std::unique_ptr<ESubClvExISReachability>> Subs() { return {}; }
// Collects move-only pointers into a vector. A braced list would not do, because the elements of
// an initializer list can only be copied. Pointers to derived sub-CLVs convert to the base pointer
// on the way in, and the comma fold runs left to right, so the arguments keep their order.
template <class... More>
std::vector<std::unique_ptr<ESubClvExISReachability>> Subs(std::unique_ptr<ESubClvExISReachability> first,
                                                            More... more)
{
    std::vector<std::unique_ptr<ESubClvExISReachability>> v;
    v.push_back(std::move(first));
    (v.push_back(std::move(more)), ...);
    return v;
}

// Entries of every TE sub-CLV kind, and plain ones, in `clv`.
template <class Clv>
void AddTeEntries(Clv& clv)
{
    // Sub-CLVs that need more than one field set are built up front and moved into their entries
    // further down, so each of these pointers is null after its use. The same six entries serve
    // types 22 and 222, whose goldens therefore differ in the type, the length and the topology
    // word, but not in the entries.
    auto admin = std::make_unique<ESubClvAdministrativeGroup>();
    admin->groupMask = 0x80000001;
    auto unreserved = std::make_unique<ESubClvUnReservedLinkBandwidth>();
    for (unsigned i = 0; i < 8; ++i) {
        EIEEFloat f;
        // Eight different values, 1000000 to 8000000, so that a slot written in the wrong place
        // changes the bytes.
        f.SetFromUnsigned(1000000 * (i + 1));
        unreserved->SetUnreservedBandwidth(i, f);
    }
    auto metric = std::make_unique<ESubClvTEDefaultMetric>();
    // Three different octets, which fill the 24-bit field and would show a wrong byte order.
    metric->metric = 0xABCDEF;
    auto protection = std::make_unique<EISISSubClvLinkProtection>();
    protection->capabilities = 0x08;
    auto unknown = std::make_unique<ESubClvUnknown>();
    unknown->typeCode = 250;
    // A type with no class of its own here; the value has to come out as it went in, FA 03 01 02
    // 03.
    unknown->value = Bytes("01 02 03");
    auto adjSid = std::make_unique<EISISSubSClvAdjSid>();
    adjSid->flags = EISISSubSClvAdjSid::kV | EISISSubSClvAdjSid::kL;
    adjSid->weight = 7;
    // With the V flag set the SID is sent as a three-octet label: 24001 is 00 5D C1, for a sub-CLV
    // value of 5 octets with the flags and the weight.
    adjSid->sids = {24001};
    // The smallest entry: 7 octets of neighbour, 3 of metric and a zero sub-CLV length, 11 in all.
    EXPECT_TRUE(clv.AddNeighbor(Neighbor(1, 10, Subs())));
    // 0xFFFFFF is the largest metric the three-octet field can hold. The six sub-CLVs add 0x23
    // (35) octets: five of 6 and the TE metric of 5.
    EXPECT_TRUE(clv.AddNeighbor(Neighbor(2, 0xFFFFFF, Subs(Address<ESubClvIPv4InterfaceAddress>("10.0.0.1"),
                                                           Address<ESubClvIPv4NeighborAddress>("10.0.0.2"),
                                                           Bandwidth<ESubClvMaxLinkBandwidth>(125000000),
                                                           Bandwidth<ESubClvMaxReservableLinkBandwidth>(62500000),
                                                           std::move(metric), std::move(admin)))));
    EXPECT_TRUE(clv.AddNeighbor(Neighbor(3, 20, Subs(std::move(unreserved), std::move(protection)))));
    EXPECT_TRUE(clv.AddNeighbor(Neighbor(4, 30, Subs(Address<ESubClvIPv6InterfaceAddress12>("2001:db8::1"),
                                                     Address<ESubClvIPv6NeighborAddress>("2001:db8::2")))));
    EXPECT_TRUE(clv.AddNeighbor(Neighbor(5, 40, Subs(Extended(14, false, 2, 0, "00 00 00 01 80 00 00 00"),
                                                     Extended(33, true, 1500, 0), Extended(34, false, 1000, 2000),
                                                     Extended(35, false, 77, 0), Extended(37, false, 1000000, 0)))));
    EXPECT_TRUE(clv.AddNeighbor(Neighbor(6, 50, Subs(std::move(unknown), std::move(adjSid),
                                                     Address<ESubClvIPv4InterfaceAddress>("192.0.2.9")))));
}

// The three TE sub-CLVs of the LSP the codec bench fills, on `count` entries.
void AddPlainTeEntries(EISISClvExISReachability& clv, unsigned count)
{
    // Each entry takes 28 octets: 11 of its own and sub-CLVs of 6, 6 and 5. The caller's nine make
    // 252 (0xFC); a tenth would pass the 255 that a length octet can state.
    for (unsigned i = 0; i < count; ++i) {
        auto metric = std::make_unique<ESubClvTEDefaultMetric>();
        metric->metric = 100 + i;
        EXPECT_TRUE(clv.AddNeighbor(Neighbor(static_cast<uint8_t>(0x20 + i), 10 + i,
                                             Subs(Address<ESubClvIPv4InterfaceAddress>("10.0.0.1"),
                                                  Bandwidth<ESubClvMaxLinkBandwidth>(125000000), std::move(metric)))));
    }
}

EISISIPv4PrefixRoute V4Route(const char* prefix, uint8_t length, uint32_t metric, bool upDown = false)
{
    EISISIPv4PrefixRoute r;
    r.metric = metric;
    r.upDown = upDown;
    EXPECT_TRUE(r.SetPrefix(Ip(prefix), length));
    return r;
}

// The encoder picks the SID's width from the flags. Without V the value is 6 octets with a
// four-octet index, and with V it is 5 with a three-octet label, so a caller has to pass a `sid`
// that suits its flags.
std::unique_ptr<ESubClvExIPEReachability> V4Sid(uint8_t flags, uint8_t algorithm, uint32_t sid)
{
    auto s = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    s->value.flags = flags;
    s->value.algorithm = algorithm;
    s->value.sid = sid;
    return s;
}

std::unique_ptr<ESubClvIPv6Reachability> V6Sid(uint8_t flags, uint8_t algorithm, uint32_t sid)
{
    auto s = std::make_unique<EISISSubClvPrefixIPv6Sid>();
    s->value.flags = flags;
    s->value.algorithm = algorithm;
    s->value.sid = sid;
    return s;
}

// Type-135 entries: every prefix byte width, the up/down bit, prefix SIDs
// of each flag set, an index and a label, a SID beside further sub-CLVs.
void AddV4Routes(EISISClvExIPERI& clv)
{
    using V = EISISPrefixSidValue;
    // A /0 has no prefix octets, so this entry is just the metric and the control octet, 5 bytes.
    EXPECT_TRUE(clv.AddRoute(V4Route("0.0.0.0", 0, 1)));
    // The control octet holds the up/down bit above the length: 0x80 | 8 is 88, followed by the
    // single prefix octet 0A.
    EXPECT_TRUE(clv.AddRoute(V4Route("10.255.255.255", 8, 2, true)));
    // This metric needs all 32 bits, unlike the three-octet one of the neighbour entries.
    EXPECT_TRUE(clv.AddRoute(V4Route("172.16.129.7", 17, 0xFE000001)));
    EXPECT_TRUE(clv.AddRoute(V4Route("192.0.2.77", 24, 4)));
    EXPECT_TRUE(clv.AddRoute(V4Route("198.51.100.200", 32, 5, true)));
    const uint8_t flagSets[] = {0, V::kR, V::kN, V::kP, V::kE, V::kN | V::kP | V::kE, V::kV | V::kL,
                                V::kR | V::kN | V::kV | V::kL};
    unsigned i = 0;
    for (uint8_t flags : flagSets) {
        // The lengths run beside the flag sets and take the prefix through 4, 3, 3, 2, 0, 4, 4 and
        // 2 octets, so that sub-CLVs are seen to follow prefixes of each of these widths, none at
        // all included.
        const uint8_t lengths[] = {32, 24, 20, 9, 0, 32, 28, 16};
        // The up/down bit is on for entries 0, 3 and 6. Entry 6 has the control octet DC: 0x80 for
        // up/down, 0x40 for sub-CLVs present and 28 for the length.
        auto r = V4Route("203.0.113.255", lengths[i % 8], 100 + i, i % 3 == 0);
        // Labels must stay within 20 bits, and 0xF1234 plus at most 7 does. The index has four
        // different octets, so a swapped byte order would show.
        const uint32_t sid = (flags & V::kV) ? 0xF1234 + i : 0x01020304 + i;
        EXPECT_EQ(nullptr, r.AddSubClv(V4Sid(flags, static_cast<uint8_t>(i % 2 ? 128 : 0), sid)));
        EXPECT_TRUE(clv.AddRoute(r));
        ++i;
    }
    // A SID and attribute flags, and attribute flags alone.
    auto both = V4Route("100.64.0.0", 10, 7);
    // Two sub-CLVs under one length octet: 8 octets of SID and 3 of attribute flags make 0B.
    EXPECT_EQ(nullptr, both.AddSubClv(V4Sid(V::kN, 0, 9)));
    auto flags = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
    flags->flags = EISISSubClvIPv4ExtendedReachabilityAttrFlags::kNode;
    EXPECT_EQ(nullptr, both.AddSubClv(std::move(flags)));
    EXPECT_TRUE(clv.AddRoute(both));
    auto alone = V4Route("100.64.0.0", 12, 8);
    auto flags2 = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
    flags2->flags = EISISSubClvIPv4ExtendedReachabilityAttrFlags::kExternal;
    EXPECT_EQ(nullptr, alone.AddSubClv(std::move(flags2)));
    EXPECT_TRUE(clv.AddRoute(alone));
}

// `count` /24s from 10.0.0.0 at metric 10 with prefix SID index `i`, as the
// LSP the codec bench fills.
void AddSidRoutes(EISISClvExIPERI& clv, unsigned count)
{
    // 15 routes of 17 octets (4 metric, 1 control, 3 prefix, 1 sub-CLV length, 8 SID) come to
    // exactly 255, the fullest value a CLV can have.
    for (unsigned i = 0; i < count; ++i) EXPECT_TRUE(clv.AddRoute(TestRoute(i, true)));
}

template <class Clv>
void AddV6Routes(Clv& clv)
{
    using V = EISISPrefixSidValue;
    const struct {
        const char* prefix;
        uint8_t length;
        bool upDown, external;
        // An int rather than a byte, because 0 is itself a flag set to test: it means a SID with
        // no flags, and -1 means no SID.
        int flags;  // no SID when below 0
    } rows[] = {
        {"::", 0, false, false, -1},
        {"2001:db8::", 32, true, false, -1},
        {"2001:db8:ffff:ffff::", 57, false, true, 0},
        {"2001:db8:1:2::", 64, false, false, V::kN},
        {"2001:db8:1:2:3:4:5:6", 128, true, true, V::kV | V::kL},
        {"2001:db8:1:2:3:4:5:6", 127, false, false, V::kR | V::kP | V::kE},
    };
    unsigned i = 0;
    // The control octet stands apart from the prefix length here: 0x80 up/down, 0x40 external,
    // 0x20 sub-CLVs present. The /128 row sets all three and is sent as E0 80, while the /57 row
    // gives 60 39 and has its last prefix octet masked to 80.
    for (const auto& row : rows) {
        EISISIPv6PrefixRoute r;
        r.metric = 1000 + i;
        r.upDown = row.upDown;
        r.external = row.external;
        EXPECT_TRUE(r.SetPrefix(Ip(row.prefix), row.length));
        if (row.flags >= 0) {
            const uint8_t flags = static_cast<uint8_t>(row.flags);
            EXPECT_EQ(nullptr, r.AddSubClv(V6Sid(flags, 0, (flags & V::kV) ? 0x12345 : 0x00ABCDEF)));
        }
        EXPECT_TRUE(clv.AddRoute(r));
        ++i;
    }
}

// One CLV and what the three tests expect of it. `make` builds a new CLV at each call, as the
// Split test gives its CLV away when it shares it. `hex` is the full encoding, type and length
// octets included, and `shortDigest` covers the encodings into too little room. `cuts` has one
// item for each cut position in the Split test: "-" where there are no parts, otherwise the two
// value lengths, as in "11+220 ".
struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<EISISClvField>()> make;
    std::string hex;
    uint64_t shortDigest;
    std::string cuts;  // of the parts' value lengths
};

const std::vector<GoldenCase>& Cases()
{
    // Built on first use and then shared by the tests, which is why they get it as const and make
    // their own CLVs from it. A change to an entry builder above alters the hex, the digest and
    // the cuts of the cases that use it, and those must be updated together.
    static const std::vector<GoldenCase> cases = {
        {"type 22, every TE sub-CLV kind",
         [] {
             auto clv = std::make_unique<EISISClvExISReachability>();
             AddTeEntries(*clv);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "16 E7 19 21 68 00 10 01 01 00 00 0A 00 19 21 68 00 10 02 02 FF FF FF 23 06 04 0A 00 00 01 08 04 "
         "0A 00 00 02 09 04 4C EE 6B 28 0A 04 4C 6E 6B 28 12 03 AB CD EF 03 04 80 00 00 01 19 21 68 00 10 "
         "03 03 00 00 14 26 0B 20 49 74 24 00 49 F4 24 00 4A 37 1B 00 4A 74 24 00 4A 98 96 80 4A B7 1B 00 "
         "4A D5 9F 80 4A F4 24 00 14 02 08 00 19 21 68 00 10 04 00 00 00 1E 24 0C 10 20 01 0D B8 00 00 00 "
         "00 00 00 00 00 00 00 00 01 0D 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 19 21 68 00 10 "
         "05 01 00 00 28 26 0E 08 00 00 00 01 80 00 00 00 21 04 80 00 05 DC 22 08 00 00 03 E8 00 00 07 D0 "
         "23 04 00 00 00 4D 25 04 49 74 24 00 19 21 68 00 10 06 02 00 00 32 12 FA 03 01 02 03 1F 05 30 07 "
         "00 5D C1 06 04 C0 00 02 09",
         0x47682EDE458CB779ull, "-----11+220 11+220 57+174 106+125 153+78 --"},
        {"type 22, interface address, bandwidth and TE metric",
         [] {
             auto clv = std::make_unique<EISISClvExISReachability>();
             AddPlainTeEntries(*clv, 9);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "16 FC 19 21 68 00 10 20 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64 19 21 "
         "68 00 10 21 01 00 00 0B 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 65 19 21 68 00 10 22 "
         "02 00 00 0C 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 66 19 21 68 00 10 23 03 00 00 0D "
         "11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 67 19 21 68 00 10 24 00 00 00 0E 11 06 04 0A "
         "00 00 01 09 04 4C EE 6B 28 12 03 00 00 68 19 21 68 00 10 25 01 00 00 0F 11 06 04 0A 00 00 01 09 "
         "04 4C EE 6B 28 12 03 00 00 69 19 21 68 00 10 26 02 00 00 10 11 06 04 0A 00 00 01 09 04 4C EE 6B "
         "28 12 03 00 00 6A 19 21 68 00 10 27 03 00 00 11 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 "
         "00 6B 19 21 68 00 10 28 00 00 00 12 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 6C",
         0xE5D1755E4BE613F8ull, "-----28+224 56+196 84+168 112+140 168+84 --"},
        {"type 222, every TE sub-CLV kind",
         [] {
             auto clv = std::make_unique<EISISClvMTExISReachability>();
             // The topology id goes out as a two-octet word ahead of the entries, so the value is
             // 233 (E9) octets against the 231 (E7) of type 22.
             clv->SetTopologyId(2);
             AddTeEntries(*clv);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "DE E9 00 02 19 21 68 00 10 01 01 00 00 0A 00 19 21 68 00 10 02 02 FF FF FF 23 06 04 0A 00 00 01 "
         "08 04 0A 00 00 02 09 04 4C EE 6B 28 0A 04 4C 6E 6B 28 12 03 AB CD EF 03 04 80 00 00 01 19 21 68 "
         "00 10 03 03 00 00 14 26 0B 20 49 74 24 00 49 F4 24 00 4A 37 1B 00 4A 74 24 00 4A 98 96 80 4A B7 "
         "1B 00 4A D5 9F 80 4A F4 24 00 14 02 08 00 19 21 68 00 10 04 00 00 00 1E 24 0C 10 20 01 0D B8 00 "
         "00 00 00 00 00 00 00 00 00 00 01 0D 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 19 21 68 "
         "00 10 05 01 00 00 28 26 0E 08 00 00 00 01 80 00 00 00 21 04 80 00 05 DC 22 08 00 00 03 E8 00 00 "
         "07 D0 23 04 00 00 00 4D 25 04 49 74 24 00 19 21 68 00 10 06 02 00 00 32 12 FA 03 01 02 03 1F 05 "
         "30 07 00 5D C1 06 04 C0 00 02 09",
         0x95E970F47CEE5D16ull, "-----13+222 13+222 59+176 108+127 155+80 --"},
        {"type 135, prefix widths and prefix SIDs of each flag set",
         [] {
             auto clv = std::make_unique<EISISClvExIPERI>();
             AddV4Routes(*clv);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "87 C6 00 00 00 01 00 00 00 00 02 88 0A FE 00 00 01 11 AC 10 80 00 00 00 04 18 C0 00 02 00 00 00 "
         "05 A0 C6 33 64 C8 00 00 00 64 E0 CB 00 71 FF 08 03 06 00 00 01 02 03 04 00 00 00 65 58 CB 00 71 "
         "08 03 06 80 80 01 02 03 05 00 00 00 66 54 CB 00 70 08 03 06 40 00 01 02 03 06 00 00 00 67 C9 CB "
         "00 08 03 06 20 80 01 02 03 07 00 00 00 68 40 08 03 06 10 00 01 02 03 08 00 00 00 69 60 CB 00 71 "
         "FF 08 03 06 70 80 01 02 03 09 00 00 00 6A DC CB 00 71 F0 07 03 05 0C 00 0F 12 3A 00 00 00 6B 50 "
         "CB 00 07 03 05 CC 80 0F 12 3B 00 00 00 07 4A 64 40 0B 03 06 40 00 00 00 00 09 04 01 20 00 00 00 "
         "08 4C 64 40 03 04 01 80",
         0xC75260ED80AAE099ull, "---11+187 27+171 36+162 54+144 88+110 118+80 168+30 --"},
        {"type 135, /24s with prefix SIDs",
         [] {
             auto clv = std::make_unique<EISISClvExIPERI>();
             AddSidRoutes(*clv, 15);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "87 FF 00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 00 00 00 00 0A 58 0A 00 01 08 03 06 00 00 "
         "00 00 00 01 00 00 00 0A 58 0A 00 02 08 03 06 00 00 00 00 00 02 00 00 00 0A 58 0A 00 03 08 03 06 "
         "00 00 00 00 00 03 00 00 00 0A 58 0A 00 04 08 03 06 00 00 00 00 00 04 00 00 00 0A 58 0A 00 05 08 "
         "03 06 00 00 00 00 00 05 00 00 00 0A 58 0A 00 06 08 03 06 00 00 00 00 00 06 00 00 00 0A 58 0A 00 "
         "07 08 03 06 00 00 00 00 00 07 00 00 00 0A 58 0A 00 08 08 03 06 00 00 00 00 00 08 00 00 00 0A 58 "
         "0A 00 09 08 03 06 00 00 00 00 00 09 00 00 00 0A 58 0A 00 0A 08 03 06 00 00 00 00 00 0A 00 00 00 "
         "0A 58 0A 00 0B 08 03 06 00 00 00 00 00 0B 00 00 00 0A 58 0A 00 0C 08 03 06 00 00 00 00 00 0C 00 "
         "00 00 0A 58 0A 00 0D 08 03 06 00 00 00 00 00 0D 00 00 00 0A 58 0A 00 0E 08 03 06 00 00 00 00 00 "
         "0E",
         0x3256655A9AAD3561ull, "----17+238 34+221 51+204 85+170 119+136 170+85 238+17 -"},
        {"type 236, prefix widths and prefix SIDs",
         [] {
             auto clv = std::make_unique<EISISClvIPv6Reachability>();
             AddV6Routes(*clv);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "EC 7B 00 00 03 E8 00 00 00 00 03 E9 80 20 20 01 0D B8 00 00 03 EA 60 39 20 01 0D B8 FF FF FF 80 "
         "08 03 06 00 00 00 AB CD EF 00 00 03 EB 20 40 20 01 0D B8 00 01 00 02 08 03 06 40 00 00 AB CD EF "
         "00 00 03 EC E0 80 20 01 0D B8 00 01 00 02 00 03 00 04 00 05 00 06 07 03 05 0C 00 01 23 45 00 00 "
         "03 ED 20 7F 20 01 0D B8 00 01 00 02 00 03 00 04 00 05 00 06 08 03 06 B0 00 00 AB CD EF",
         0x3803991C4106CEDBull, "---6+117 16+107 39+84 62+61 92+31 ----"},
        {"type 237, prefix widths and prefix SIDs",
         [] {
             auto clv = std::make_unique<EISISClvMTIPv6Reachability>();
             // As with type 222, two octets more than its plain counterpart: 7D against 7B.
             clv->SetTopologyId(2);
             AddV6Routes(*clv);
             return std::unique_ptr<EISISClvField>(std::move(clv));
         },
         "ED 7D 00 02 00 00 03 E8 00 00 00 00 03 E9 80 20 20 01 0D B8 00 00 03 EA 60 39 20 01 0D B8 FF FF "
         "FF 80 08 03 06 00 00 00 AB CD EF 00 00 03 EB 20 40 20 01 0D B8 00 01 00 02 08 03 06 40 00 00 AB "
         "CD EF 00 00 03 EC E0 80 20 01 0D B8 00 01 00 02 00 03 00 04 00 05 00 06 07 03 05 0C 00 01 23 45 "
         "00 00 03 ED 20 7F 20 01 0D B8 00 01 00 02 00 03 00 04 00 05 00 06 08 03 06 B0 00 00 AB CD EF",
         0x1230A636CA6049B0ull, "---8+119 18+109 18+109 64+63 94+33 ----"},
    };
    return cases;
}

}  // namespace IsisEncodeGolden

using IsisEncodeGolden::Cases;

TEST(ISISClvEncodeGolden, Bytes)
{
    for (const IsisEncodeGolden::GoldenCase& c : Cases()) {
        auto clv = c.make();
        EXPECT_EQ(c.hex, EncodeHex(*clv)) << c.name;
        // GetLength counts the value alone; the 2 stands for the type and length octets.
        EXPECT_EQ(clv->GetLength() + 2, Bytes(c.hex).GetSize()) << c.name;
    }
}

// Into room short of the whole CLV an encoding writes the bytes of it that
// fit, each where it belongs, and returns the whole CLV's length; what
// every room from none to one short of the whole takes (the size reached,
// the returned length, the bytes below the size) is pinned as one FNV-1a
// digest a case.
TEST(ISISClvEncodeGolden, ShortOfRoom)
{
    for (const IsisEncodeGolden::GoldenCase& c : Cases()) {
        auto clv = c.make();
        const EmProto_EBlob whole = Bytes(c.hex);
        // The FNV-1a 64-bit offset basis; the multiplier in `mix` is the matching prime.
        uint64_t digest = 0xCBF29CE484222325ull;
        auto mix = [&digest](uint32_t v) {
            // Each number is fed in as four octets, lowest first, by shifts, so the digest does
            // not depend on the host's byte order. The octets of the encoding go through the same
            // function, each as a full 32-bit number.
            for (int i = 0; i < 4; ++i) digest = (digest ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
        };
        // Stops one short of the whole size, since a CLV that fits is the Bytes test's case.
        for (unsigned room = 0; room < whole.GetSize(); ++room) {
            EmProto_EBlob b = Room(room);
            // The filler makes a byte that the encoder left alone visible in the digest as EE,
            // where leftover memory could change from run to run. With no room there is nothing to
            // fill.
            if (room > 0) std::memset(b.GetData(), 0xEE, room);
            // The return value is the length needed, not the length written, so a caller can tell
            // from it that the room was too small. What was kept is read from the blob's size
            // afterwards.
            const uint32_t n = clv->Encode(b, 0);
            EXPECT_EQ(whole.GetSize(), n) << c.name << " into " << room;
            EXPECT_LE(b.GetSize(), room) << c.name;
            mix(room);
            mix(n);
            mix(b.GetSize());
            for (unsigned i = 0; i < b.GetSize(); ++i) mix(b.GetData()[i]);
        }
        // The digest reached is printed in hex, in the form the table uses. It depends on the
        // order of the `mix` calls above, so reordering them changes the pinned values.
        EXPECT_EQ(c.shortDigest, digest) << c.name << std::hex << " 0x" << digest;
    }
}

// Where a Split cuts each CLV, held alone and shared: the bytes of both
// parts at cuts from nothing to past the whole.
TEST(ISISClvEncodeGolden, Split)
{
    for (const IsisEncodeGolden::GoldenCase& c : Cases()) {
        for (bool shared : {false, true}) {
            auto made = c.make();
            EISISClvPtr keep;
            const EISISClvField* clv = made.get();
            // `clv` was taken before the move and goes on pointing at the same object, which
            // `keep` now holds for as long as the cuts run.
            if (shared) keep = ShareClv(std::move(made));
            std::string cuts;
            // 0, 1 and 2 are too small for a first entry in these cases, and 255 is enough for the
            // whole of any of them; neither gives parts. 254 divides just the one CLV whose value
            // is 255 octets, into 238+17.
            for (uint32_t at : {0u, 1u, 2u, 11u, 27u, 40u, 64u, 100u, 127u, 180u, 254u, 255u}) {
                std::unique_ptr<EISISClvField> first, rest;
                clv->Split(at, first, rest);
                // A Split gives both parts or neither, so one null pointer calls for the other.
                if (first == nullptr || rest == nullptr) {
                    EXPECT_EQ(first, nullptr);
                    EXPECT_EQ(rest, nullptr);
                    cuts += "-";
                    continue;
                }
                // The lengths depend on the kind of CLV. Types 135, 236 and 237 fill the first
                // part with as many whole entries as fit: for type 237 a cut at 64 gives 64+63.
                // The mixed type 22 case is pinned at 11+220 for the same cut, though its first
                // two entries take 57.
                cuts += std::to_string(first->GetLength()) + "+" + std::to_string(rest->GetLength()) + " ";
                const std::string a = EncodeHex(*first);
                const std::string b = EncodeHex(*rest);
                EXPECT_EQ(first->GetLength() + 2, Bytes(a).GetSize()) << c.name << " at " << at;
                EXPECT_EQ(rest->GetLength() + 2, Bytes(b).GetSize()) << c.name << " at " << at;
                // The parts' entries are the whole's, in order, under the
                // same head (the type, and the topology word of 222 and 237).
                const unsigned head = c.hex.rfind("DE", 0) == 0 || c.hex.rfind("ED", 0) == 0 ? 4 : 2;
                const EmProto_EBlob w = Bytes(c.hex), x = Bytes(a), y = Bytes(b);
                // The head is sent once in the whole and again in each part, hence one `head` more
                // on the left. For type 22 cut at 40, 233 + 2 equals 13 + 222. The check is fatal
                // because the second compare below reads as far into the whole as these sizes say.
                ASSERT_EQ(w.GetSize() + head, x.GetSize() + y.GetSize()) << c.name << " at " << at;
                // Starts past the head, where the length octets are bound to differ.
                EXPECT_EQ(0, std::memcmp(w.GetData() + head, x.GetData() + head, x.GetSize() - head)) << c.name;
                // The first part has a head as long as the whole's, so its size is also the offset
                // at which the rest's entries begin in the whole.
                EXPECT_EQ(0, std::memcmp(w.GetData() + x.GetSize(), y.GetData() + head, y.GetSize() - head)) << c.name;
                EXPECT_EQ(w.GetData()[0], x.GetData()[0]);
                EXPECT_EQ(w.GetData()[0], y.GetData()[0]);
            }
            // The same string is expected alone and shared: sharing may change how the parts hold
            // their entries, but not where the cut falls.
            EXPECT_EQ(c.cuts, cuts) << c.name << (shared ? " shared" : " alone");
        }
    }
}
