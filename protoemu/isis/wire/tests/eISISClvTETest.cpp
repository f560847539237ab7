// TE router ids (types 134 and 140), SRLG (type 138) and multi-topology
// (type 229): goldens of the RFC layouts and the decoders.
#include <gtest/gtest.h>

#include "eISISClvTE.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {


// Holds four CLV classes to octets written out in hex. The goldens fill objects by hand and
// compare what they encode; the decoder test goes the other way through this helper, which lets
// the factory choose the class from the first octet and requires an exact consumed count, 0
// meaning refusal. Callers static_cast the result, so the hex must start with the type of the
// class they name.
std::unique_ptr<EISISClvField> DecodedClv(const std::string& hex, uint32_t consumed, EPacketDumpNode* node = nullptr)
{
    const EmProto_EBlob in = Bytes(hex);
    auto clv = EISISClvField::Create(in.GetData()[0], nullptr);
    EXPECT_EQ(consumed, clv->Decode(in, 0, node)) << hex;
    return clv;
}

}  // namespace

TEST(ISISClvTE, Goldens)
{
    EISISClvTERouterId te(0xC0000201);
    EISISClvIPv6TERouterId te6(Ip("2001:db8::1"));
    EISISClvSRLGInformation srlg;
    const unsigned char sys[6] = {1, 2, 3, 4, 5, 6};
    srlg.neighborSystemId.FromBytes(sys);
    srlg.flags = EISISClvSRLGInformation::kNumbered;
    srlg.interfaceAddress = Ip("10.0.0.1");
    srlg.neighborAddress = Ip("10.0.0.2");
    // The words go out low octet first: 0x05000000 becomes 00 00 00 05 and 0x04030201 becomes 01
    // 02 03 04.
    srlg.values = {0x05000000, 0x04030201};
    EISISClvMultiTopology mt;
    mt.AddTopologyId(0x0000);
    mt.AddTopologyId(0x8002);

    const struct {
        const EISISClvField& clv;
        std::string hex;
    } cases[] = {
        {te, "86 04 C0 00 02 01"},
        {te6, "8C 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"},
        {srlg, "8A 18 01 02 03 04 05 06 00 01 0A 00 00 01 0A 00 00 02 00 00 00 05 01 02 03 04"},
        {mt, "E5 04 00 00 80 02"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hex, EncodeHex(c.clv));
        EXPECT_EQ(Bytes(c.hex).GetSize(), c.clv.GetTotalLength()) << c.hex;
        std::unique_ptr<EISISClvField> first, rest;
        c.clv.Split(2, first, rest);
        EXPECT_FALSE(first || rest);
    }
    // A raw value under four octets leaves the id 0; of a longer one the first four count.
    EXPECT_EQ(0u, EISISClvTERouterId(Bytes("C0 00 02")).GetRouterId());
    EXPECT_EQ(0xC0000201u, EISISClvTERouterId(Bytes("C0 00 02 01 FF")).GetRouterId());
}

TEST(ISISClvTE, Decoders)
{
    EPacketDumpNode node;
    auto te = DecodedClv("86 04 C0 00 02 01", 6, &node);
    EXPECT_EQ(0xC0000201u, static_cast<EISISClvTERouterId&>(*te).GetRouterId());
    ASSERT_EQ(1u, node.GetChildCount());
    EXPECT_EQ("TE Router Id: 192.0.2.1", node.GetChild(0)->GetText());

    // A longer IPv6 router id value: the address is its first 16 bytes.
    auto te6 = DecodedClv("8C 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 AA BB CC DD", 22);
    EXPECT_EQ(Ip("2001:db8::1").ToString(), static_cast<EISISClvIPv6TERouterId&>(*te6).routerId.ToString());
    // The length is written anew as 16, so the four extra octets are not sent again.
    EXPECT_EQ("8C 10 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01", EncodeHex(*te6));

    const std::string srlgHex = "8A 14 01 02 03 04 05 06 00 01 0A 00 00 01 0A 00 00 02 00 00 00 05";
    auto srlg = DecodedClv(srlgHex, 22);
    auto& s = static_cast<EISISClvSRLGInformation&>(*srlg);
    ASSERT_EQ(1u, s.values.size());
    EXPECT_EQ(0x05000000u, s.values[0]);
    EXPECT_EQ(srlgHex, EncodeHex(s));

    // Two bytes after the fixed part are not a whole value.
    auto partial = DecodedClv("8A 12 01 02 03 04 05 06 00 01 0A 00 00 01 0A 00 00 02 00 05", 20);
    EXPECT_TRUE(static_cast<EISISClvSRLGInformation&>(*partial).values.empty());
    // 2 header and 16 fixed octets: the stray two were consumed but not kept.
    EXPECT_EQ(18u, partial->GetTotalLength());
    // 15 octets cannot hold the 16 fixed ones.
    DecodedClv("8A 0F 01 02 03 04 05 06 00 01 0A 00 00 01 0A 00 00", 0);

    auto mt = DecodedClv("E5 04 00 00 80 02", 6);
    auto& m = static_cast<EISISClvMultiTopology&>(*mt);
    ASSERT_EQ(2u, m.GetCount());
    EXPECT_EQ(0u, m.GetTopologyId(0));
    EXPECT_EQ(2u, m.GetTopologyId(1));
    // Past the end gives 0, which is also a real topology id, so check GetCount first.
    EXPECT_EQ(0u, m.GetTopologyId(2));
    EXPECT_TRUE(m.HasNonZeroTopology());
    // Three octets hold one whole id; the third is consumed without making an entry.
    auto odd = DecodedClv("E5 03 00 00 00", 5);
    EXPECT_EQ(1u, static_cast<EISISClvMultiTopology&>(*odd).GetCount());
    EXPECT_FALSE(static_cast<EISISClvMultiTopology&>(*odd).HasNonZeroTopology());
}
