// Segment-routing SIDs: prefix, adjacency and LAN adjacency SIDs, the IPv6
// prefix sub-CLV of type 5 and the SID/label binding CLVs (RFC 8667).
#include <gtest/gtest.h>

#include "eISISClvSid.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {

// Decodes straight into T, past the factories, so input the class refuses shows up as 0 consumed
// octets instead of being kept raw by a containing entry. Callers expecting 0 use it for that
// check alone and drop the returned object.
template <class T>
std::unique_ptr<T> DecodedAs(const std::string& hex, uint32_t consumed)
{
    const EmProto_EBlob in = Bytes(hex);
    auto item = std::make_unique<T>();
    EXPECT_EQ(consumed, item->Decode(in, 0, nullptr)) << hex;
    return item;
}

}  // namespace

TEST(ISISClvSid, PrefixSid)
{
    EISISSubClvPrefixIPv4Sid index;
    // With the V flag clear the SID goes out as a 4-octet index, giving length 6 with flags and
    // algorithm. The 0x4C used below has V (0x08) set, so 16100 goes out as a 3-octet label, 00 3E
    // E4, and the length is 5. The test sets no width; the flags decide it.
    index.value.flags = EISISPrefixSidValue::kN;
    index.value.sid = 100;
    EXPECT_EQ("03 06 40 00 00 00 00 64", EncodeHex(index));
    EISISSubClvPrefixIPv6Sid label;
    label.value.flags = 0x4C;
    label.value.sid = 16100;
    EXPECT_EQ("03 05 4C 00 00 3E E4", EncodeHex(label));
    EXPECT_EQ(7u, label.GetTotalLength());

    // The classes are swapped on purpose: the IPv4 one reads what the IPv6 one wrote and the other
    // way round, since both share one wire form.
    auto l = DecodedAs<EISISSubClvPrefixIPv4Sid>("03 05 4C 00 00 3E E4", 7);
    EXPECT_EQ(3u, l->value.valueLength);
    EXPECT_EQ(16100u, l->value.sid);
    auto i = DecodedAs<EISISSubClvPrefixIPv6Sid>("03 06 40 00 00 00 00 64", 8);
    EXPECT_EQ(4u, i->value.valueLength);
    EXPECT_EQ(100u, i->value.sid);
    // A width that disagrees with the V flag is not read.
    DecodedAs<EISISSubClvPrefixIPv4Sid>("03 06 4C 00 00 00 00 64", 0);

    // In a prefix entry it is made by the factory and, when its class
    // cannot read it, kept raw.
    const std::string hex = "87 17 00 00 00 0A 58 C0 00 02 0E 03 05 4C 00 00 3E E4 03 05 40 00 00 3E E4";
    const EmProto_EBlob in = Bytes(hex);
    EISISClvExIPERI clv;
    EXPECT_EQ(in.GetSize(), clv.Decode(in, 0, nullptr));
    EXPECT_EQ(hex, EncodeHex(clv));
    EISISClvExIPERI::RouteData r;
    ASSERT_TRUE(clv.GetRoute(0, r));
    EXPECT_NE(nullptr, dynamic_cast<EISISSubClvPrefixIPv4Sid*>(r.GetSubClv(0)));
    EXPECT_NE(nullptr, dynamic_cast<ESubClvExIPEUnknown*>(r.GetSubClv(1)));
}

TEST(ISISClvSid, AdjacencySids)
{
    EISISSubSClvAdjSid label;
    // V chooses the 3-octet label form, 24001 being 00 5D C1. The index below leaves the flags at
    // 0 and takes 4 octets.
    label.flags = EISISSubSClvAdjSid::kV | EISISSubSClvAdjSid::kL;
    label.sids = {24001};
    EXPECT_EQ("1F 05 30 00 00 5D C1", EncodeHex(label));
    EISISSubSClvAdjSid index;
    index.sids = {5};
    EXPECT_EQ("1F 06 00 00 00 00 00 05", EncodeHex(index));

    EISISSubSClvAdjSid v6;
    // With no entry in sids the address is written instead: 2 + 16 = 18 (0x12) value octets.
    // Reading tells this form by its width and leaves sids empty.
    v6.ipv6Sid.FromString("2001:db8::5");
    const std::string v6Hex = "1F 12 00 00 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 05";
    EXPECT_EQ(v6Hex, EncodeHex(v6));
    auto back = DecodedAs<EISISSubSClvAdjSid>(v6Hex, 20);
    EXPECT_TRUE(back->sids.empty());
    EXPECT_EQ(v6.ipv6Sid.ToString(), back->ipv6Sid.ToString());

    // The system ID sits between the weight and the SID, so the value is 2 + 6 + 3 = 11 (0x0B)
    // octets.
    auto lan = DecodedAs<EISISSubClvAdjLanSid>("20 0B 30 00 01 02 03 04 05 06 00 5D C1", 13);
    const unsigned char sys[6] = {1, 2, 3, 4, 5, 6};
    EIsisRouterId id;
    id.FromBytes(sys);
    EXPECT_EQ(id, lan->neighborSystemId);
    ASSERT_EQ(1u, lan->sids.size());
    EXPECT_EQ(24001u, lan->sids[0]);
    EXPECT_EQ("20 0B 30 00 01 02 03 04 05 06 00 5D C1", EncodeHex(*lan));

    // Widths other than a label, an index or an IPv6 SID are not read.
    DecodedAs<EISISSubSClvAdjSid>("1F 02 30 00", 0);
    // Five octets follow the flags and weight, which is neither one label nor one index, and no
    // part of them is taken.
    DecodedAs<EISISSubSClvAdjSid>("1F 07 30 00 00 5D C1 00 01", 0);

    // In a neighbour entry, with its dump name.
    EPacketDumpNode node;
    const std::string hex = "16 12 01 02 03 04 05 06 00 00 00 0A 07 1F 05 30 00 00 5D C1";
    const EmProto_EBlob in = Bytes(hex);
    EISISClvExISReachability clv;
    EXPECT_EQ(in.GetSize(), clv.Decode(in, 0, &node));
    EXPECT_EQ(hex, EncodeHex(clv));
    // The name is found by position, so a dump line added ahead of the sub-CLV changes the index
    // needed here.
    EXPECT_EQ("Adjacency Segment Identifier", node.GetChild(0)->GetChild(3)->GetText());
}

TEST(ISISClvSid, IPv6PrefixType5)
{
    EISISSubClvIPv6PrefixSID fresh;
    EXPECT_EQ("05 03 00 00 00", EncodeHex(fresh));
    auto read = DecodedAs<EISISSubClvIPv6PrefixSID>("05 05 12 34 56 78 9A", 7);
    EXPECT_EQ(0x12, read->wordInWireOrder & 0xFF);
    // Three octets are the fixed part, so a length of 5 leaves 2 extra; these must survive for the
    // octets to encode back unchanged.
    EXPECT_EQ(2u, read->extraLength);
    EXPECT_EQ("05 05 12 34 56 78 9A", EncodeHex(*read));
    EXPECT_NE(nullptr, dynamic_cast<EISISSubClvIPv6PrefixSID*>(ESubClvIPv6Reachability::Create(5, nullptr).get()));
}

TEST(ISISClvSid, BindingCLVs)
{
    EISISClvSIDLabelBinding binding;
    binding.range = 100;
    binding.prefixLength = 24;
    binding.prefix = {10, 1, 2};
    // The prefix SID is written without being switched on here, so a new binding carries one by
    // default. Its 8 octets follow the 5 fixed ones and the 3 of prefix, 16 (0x10) in all.
    binding.prefixSid.value.sid = 200;
    const std::string hex = "95 10 00 00 00 64 18 0A 01 02 03 06 00 00 00 00 00 C8";
    EXPECT_EQ(hex, EncodeHex(binding));
    EXPECT_EQ(Bytes(hex).GetSize(), binding.GetTotalLength());

    const struct {
        std::string hex;
        unsigned prefixBytes;
    } cases[] = {
        {hex, 3},
        {"95 0D 00 00 00 01 00 03 06 00 00 00 00 00 05", 0},
        {"95 11 00 00 00 01 19 0A 01 02 80 03 06 00 00 00 00 00 05", 4},
        // Another sub-CLV after the prefix SID is kept as received.
        {"95 11 00 00 00 01 08 0A 03 06 00 00 00 00 00 05 FA 01 07", 1},
    };
    // Prefix octets are the bit length rounded up: 24 gives 3, 0 gives 0, 25 (0x19) gives 4 and 8
    // gives 1. A wrong count would misplace the start of the prefix SID, as no length octet
    // separates the two.
    for (const auto& c : cases) {
        auto clv = EISISClvField::Create(149, nullptr);
        const EmProto_EBlob in = Bytes(c.hex);
        EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr)) << c.hex;
        auto& b = static_cast<EISISClvSIDLabelBinding&>(*clv);
        EXPECT_EQ(c.prefixBytes, b.prefix.size()) << c.hex;
        EXPECT_TRUE(b.hasPrefixSid);
        EXPECT_EQ(c.hex, EncodeHex(b));
    }

    auto mt = EISISClvField::Create(150, nullptr);
    const std::string mtHex = "96 12 80 02 00 00 00 64 18 0A 01 02 03 06 00 00 00 00 00 C8";
    const EmProto_EBlob in = Bytes(mtHex);
    EXPECT_EQ(in.GetSize(), mt->Decode(in, 0, nullptr));
    // The topology word is kept whole, its top bit included, and adds 2 octets ahead of the
    // binding's 16.
    EXPECT_EQ(0x8002, static_cast<EISISClvMTSIDLabelBinding&>(*mt).topology);
    EXPECT_EQ(mtHex, EncodeHex(*mt));
    // A prefix that runs past the value is refused.
    const EmProto_EBlob bad = Bytes("95 06 00 00 00 01 20 0A");
    // Length 32 (0x20) needs 4 prefix octets and only one is left in the value.
    EXPECT_EQ(0u, EISISClvField::Create(149, nullptr)->Decode(bad, 0, nullptr));
}
