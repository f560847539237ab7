// LSA header, Fletcher checksum, instance comparison, the LSA classes and
// their factory, and opaque LSAs.
#include <gtest/gtest.h>

#include <memory>

#include "eArchive.h"
#include "ospfTestSupport.h"

using namespace OspfTest;

namespace {

// Encoding comes first because the Fletcher checksum runs over the n bytes Encode reports.
// ComputeChecksum then writes its result into the blob, which is what lets Decoded demand
// checksumValid.
EmProto_EBlob Encoded(EOSPFLSABase& lsa)
{
    EmProto_EBlob b;
    const unsigned n = lsa.Encode(b, 0);
    EOSPFLSABase::ComputeChecksum(b, 0, n);
    return b;
}

// The checks are EXPECT and not ASSERT because gtest's ASSERT macros need a function returning
// void. After a failure the caller therefore still gets the LSA and goes on.
template <class T>
T Decoded(const EmProto_EBlob& b, unsigned expect)
{
    T lsa;
    EXPECT_EQ(lsa.Decode(b, 0), expect);
    EXPECT_TRUE(lsa.GetHeader().checksumValid);
    return lsa;
}

// Sets just the three fields the comparison turns on; the rest of the header stays at its defaults
// and so is equal on both sides.
EOSPFLSAHeader Instance(uint32_t seq, uint16_t checksum, uint16_t age)
{
    EOSPFLSAHeader h;
    h.lsSequenceNumber = seq;
    h.lsChecksum = checksum;
    h.lsAge = age;
    return h;
}

}  // namespace

TEST(OSPFLSA, NewRouterLsaAndItsChecksum)
{
    EOSPFLSARouter r;
    SetHeader(r, "1.1.1.1", "1.1.1.1");
    EXPECT_EQ(r.GetHeader().lsSequenceNumber, 0x80000001u);
    EXPECT_EQ(r.GetTotalLength(), 24u);
    EmProto_EBlob b = Encoded(r);
    ASSERT_EQ(b.GetSize(), 24u);
    EXPECT_EQ(EmProto_Wire::Load16(b.GetData() + 18), 24);
    EXPECT_TRUE(EOSPFLSABase::VerifyChecksum(b.GetData(), 24));
    // The age is not covered.
    b[0] = 0x0E;
    // Bytes 0 and 1 are the LS age, now 0x0E10 = 3600 seconds, the MaxAge of RFC 2328.
    b[1] = 0x10;
    EXPECT_TRUE(EOSPFLSABase::VerifyChecksum(b.GetData(), 24));
    // Byte 5 lies in the link state ID, inside the covered range. Decode below still returns all
    // 24 bytes: a wrong checksum is reported through checksumValid and does not stop the decoding.
    b[5] ^= 1;
    EXPECT_FALSE(EOSPFLSABase::VerifyChecksum(b.GetData(), 24));
    EOSPFLSARouter d;
    EXPECT_EQ(d.Decode(b, 0), 24u);
    EXPECT_FALSE(d.GetHeader().checksumValid);
}

TEST(OSPFLSA, InstanceComparison)
{
    using H = EOSPFLSAHeader;
    // Sequence number decides first, then checksum, then age. With equal sequence and checksum,
    // ages 100 and 999 (899 apart) are one instance, while 100 and 1000 (900 apart) make the
    // younger one newer. Age 3600 wins although it is the older, since MaxAge is what flushes an
    // LSA.
    struct {
        EOSPFLSAHeader a, b;
        int expect;
    } cases[] = {
        // Sequence numbers are signed (RFC 2328 12.1.6).
        {Instance(0x7FFFFFFF, 0, 0), Instance(0x80000001, 0, 0), H::kThisMoreRecent},
        {Instance(0x80000001, 0, 0), Instance(0xFFFFFFFF, 0, 0), H::kOtherMoreRecent},
        {Instance(0x80000001, 0, 0), Instance(0x00000000, 0, 0), H::kOtherMoreRecent},
        {Instance(5, 2, 0), Instance(5, 1, 0), H::kThisMoreRecent},
        {Instance(5, 1, 100), Instance(5, 1, 999), H::kSameInstance},
        {Instance(5, 1, 100), Instance(5, 1, 1000), H::kThisMoreRecent},
        {Instance(5, 1, 10), Instance(5, 1, 3600), H::kOtherMoreRecent},
        {Instance(5, 1, 7), Instance(5, 1, 7), H::kSameInstance},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Compare(c.b), c.expect);
        // Swapping the operands must swap the verdict. The subtraction relies on the two "more
        // recent" values adding up to 1, so the same-instance result has to stay out of it.
        if (c.expect != H::kSameInstance) {
            EXPECT_EQ(c.b.Compare(c.a), 1 - c.expect);
        }
    }
}

TEST(OSPFLSA, ExternalMetricWordAndEBit)
{
    EOSPFLSAExternalAS e;
    SetHeader(e, "192.0.2.0", "1.1.1.1");
    e.SetMetricAndType(20, true);
    EmProto_EBlob b = Encoded(e);
    // Offset 24 is the 20-byte header plus the 4-byte mask. The word is the E bit 0x80000000
    // together with metric 20 = 0x14.
    EXPECT_EQ(HexOf(b, 24, 4), "80000014");
    b[24] = 0x01;  // any non-zero first byte sets E
    // The body byte changed after Encoded had summed it, so the checksum must be redone or Decoded
    // would fail.
    EOSPFLSABase::ComputeChecksum(b, 0, b.GetSize());
    auto d = Decoded<EOSPFLSAExternalAS>(b, 36);
    EXPECT_TRUE(d.IsType2());
    EXPECT_EQ(d.GetMetric(), 20u);
    // One more than 24 bits can hold. The setter saturates at 0xFFFFFF; cutting off the high bits
    // would turn the worst metric into 0.
    e.SetMetric(0x1000000);
    EXPECT_EQ(e.GetMetric(), 0xFFFFFFu);
    EOSPFLSASummaryIP s;
    s.SetMetric(0x1000000);
    EXPECT_EQ(s.GetMetric(), 0xFFFFFFu);
}

TEST(OSPFLSA, NetworkWithoutRouters)
{
    EOSPFLSANetwork n;
    SetHeader(n, "10.0.0.1", "1.1.1.1");
    n.networkMask = Ip("255.255.255.0");
    auto d = Decoded<EOSPFLSANetwork>(Encoded(n), 24);
    EXPECT_TRUE(d.attachedRouters.empty());
    EXPECT_EQ(d.networkMask, Ip("255.255.255.0"));
}

TEST(OSPFLSA, RouterLinksWithTosMetricsAreSkipped)
{
    EOSPFLSARouter r = MakeRouterLsa(1);
    EmProto_EBlob b = Encoded(r);
    // One TOS metric behind the link: 4 more bytes, counted in the length.
    EmProto_EBlob tos(b.GetData(), b.GetSize());
    EOSPFCodec::WriterAt(tos, b.GetSize(), 4);
    // 20 bytes of LSA header, 4 of flags and link count, then byte 9 of the link: its number of
    // TOS metrics. The length goes from 36 to 40 to take in the added 4 bytes, and the checksum
    // comes last because it covers both changes.
    tos[20 + 4 + 9] = 1;
    EmProto_Wire::Put16(tos, 18, 40);
    EOSPFLSABase::ComputeChecksum(tos, 0, 40);
    auto d = Decoded<EOSPFLSARouter>(tos, 40);
    ASSERT_EQ(d.links.size(), 1u);
    EXPECT_EQ(d.links[0].metric, 10);
    // RemoveLinkById takes the link ID in host order while Id yields network order, hence ntohl.
    // The second call finds nothing left to remove.
    EXPECT_TRUE(d.RemoveLinkById(ntohl(Id("10.0.0.1"))));
    EXPECT_FALSE(d.RemoveLinkById(ntohl(Id("10.0.0.1"))));
}

TEST(OSPFLSA, HeaderNotWholeOrTooShortDecodesToZero)
{
    EOSPFLSARouter r = MakeRouterLsa(0);
    EmProto_EBlob b = Encoded(r);
    EOSPFLSARouter d;
    EXPECT_EQ(d.Decode(EmProto_EBlob(b.GetData(), 19), 0), 0u);
    // A length field of 12 is less than the 20-byte header itself, so nothing is decoded although
    // the bytes are there.
    EmProto_Wire::Put16(b, 18, 12);
    EXPECT_EQ(d.Decode(b, 0), 0u);
    EOSPFLSAHeader h;
    EXPECT_EQ(h.Decode(EmProto_EBlob(b.GetData(), 19), 0), 0u);
}

TEST(OSPFLSA, FactoryCloneAndAssignFamilies)
{
    for (unsigned t : {1, 2, 3, 4, 5, 7, 9, 10, 11}) {
        std::unique_ptr<EOSPFLSABase> lsa(EOSPFLSABase::Create(t));
        ASSERT_TRUE(lsa) << t;
        EXPECT_EQ(lsa->GetLSType(), t);
        EXPECT_EQ(lsa->GetHeader().lsType, t);
        std::unique_ptr<EOSPFLSABase> copy(lsa->Clone());
        EXPECT_EQ(copy->GetLSType(), t);
    }
    for (unsigned t : {0, 6, 8, 12, 255}) EXPECT_FALSE(EOSPFLSABase::Create(t)) << t;

    EOSPFLSAHeader h = MakeRouterLsa(0).GetHeader();
    h.lsType = 5;
    std::unique_ptr<EOSPFLSABase> fromHeader(EOSPFLSABase::CreateFromHeader(h));
    EXPECT_EQ(fromHeader->GetHeader().linkStateId, h.linkStateId);

    EOSPFLSAExternalAS e;
    e.SetMetricAndType(9, true);
    EOSPFLSANSSA n;
    // Assign across the external and NSSA classes copies the content but keeps the target's own LS
    // type 7. The opaque classes below do the same between scopes: the local LSA takes the area
    // body and stays type 9.
    EXPECT_TRUE(n.Assign(e));
    EXPECT_EQ(n.GetMetric(), 9u);
    EXPECT_EQ(n.GetHeader().lsType, 7);
    EXPECT_FALSE(n.Assign(n));
    EOSPFLSASummaryAS s4;
    EOSPFLSASummaryIP s3;
    EXPECT_FALSE(s3.Assign(s4));
    EXPECT_FALSE(s3.Assign(e));
    EOSPFLSAOpaqueArea area;
    area.SetBody(Hex("00010004 01010101"));
    EOSPFLSAOpaqueLocal local;
    EXPECT_TRUE(local.Assign(area));
    EXPECT_EQ(local.GetBodyLength(), 8u);
    EXPECT_EQ(local.GetHeader().lsType, 9);
}

TEST(OSPFLSA, OpaqueBodiesAndGraceTlvs)
{
    EOSPFLSAOpaqueLocal grace;
    SetHeader(grace, "3.0.0.0", "1.1.1.1");
    grace.SetBody(GraceBody());
    EXPECT_TRUE(grace.IsGraceLSA());
    uint16_t length = 0;
    uint32_t value = 0;
    EXPECT_TRUE(grace.GetGraceTlv(kOSPFGracePeriod, length, value));
    EXPECT_EQ(value, 120u);
    EXPECT_TRUE(grace.GetGraceTlv(kOSPFGraceRestartReason, length, value));
    EXPECT_EQ(length, 1);
    // The reason is a single byte, handed back at the top of the 32-bit value, so it has to be
    // shifted down by 24.
    EXPECT_EQ(value >> 24, 1u);
    EXPECT_TRUE(grace.GetGraceTlv(kOSPFGraceInterfaceAddress, length, value));
    EXPECT_EQ(value, 0x0a000002u);
    EXPECT_FALSE(grace.GetGraceTlv(4, length, value));
    auto area = Decoded<EOSPFLSAOpaqueArea>(Encoded(grace), 20 + GraceBody().GetSize());
    EXPECT_TRUE(area.IsGraceLSA());

    EOSPFLSAOpaqueArea empty;
    SetHeader(empty, "4.0.0.0", "1.1.1.1");
    EXPECT_EQ(empty.GetTotalLength(), 20u);
    Decoded<EOSPFLSAOpaqueArea>(Encoded(empty), 20);
    // Same body under opaque type 1 in place of 4 or 3: the top byte of the link state ID decides
    // whether the body is read as grace TLVs at all.
    EOSPFLSAOpaqueArea te = empty;
    te.GetHeader().linkStateId = Id("1.0.0.0");
    te.SetBody(GraceBody());
    EXPECT_FALSE(te.GetGraceTlv(kOSPFGracePeriod, length, value));
}

TEST(OSPFLSA, SegmentRoutingParseSkipsWhatItDoesNotKnow)
{
    // Router Information LSA: a TLV of type 1 (not an SR TLV there), one of
    // type 3 with length 5 (12 bytes), then an SR-Algorithm TLV.
    EOSPFLSAOpaqueArea ri;
    SetHeader(ri, "4.0.0.0", "1.1.1.1");
    ri.SetBody(Hex("0001 0004 01020304  0003 0005 0102030405000000  0008 0001 00000000"));
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    EXPECT_TRUE(ri.ParseSrTlvs(tlvs));
    ASSERT_EQ(tlvs.size(), 1u);
    EXPECT_EQ(tlvs[0]->GetType(), kOSPFSRAlgorithm);

    EOSPFLSAOpaqueArea full;
    SetHeader(full, "4.0.0.0", "1.1.1.1");
    full.SetBody(RouterInfoBody());
    tlvs.clear();
    full.ParseSrTlvs(tlvs);
    ASSERT_EQ(tlvs.size(), 4u);
    // The raw pointers only borrow; tlvs keeps ownership and must outlive the SetBodyFromTlvs
    // call.
    std::vector<EOSPFSRTlv*> raw;
    for (auto& t : tlvs) raw.push_back(t.get());
    EOSPFLSAOpaqueArea again;
    again.SetBodyFromTlvs(raw);
    EXPECT_EQ(HexOf(again.GetBody()), HexOf(full.GetBody()));
    again.SetBodyFromTlvs({});
    EXPECT_EQ(again.GetBodyLength(), 0u);
}

TEST(OSPFLSA, OpaqueTypeSelectsTheTypeOneTlv)
{
    for (uint8_t opaque : {kOSPFOpaqueExtendedPrefix, kOSPFOpaqueExtendedLink}) {
        EOSPFLSAOpaqueArea lsa;
        SetHeader(lsa, "0.0.0.1", "1.1.1.1");
        // The opaque type fills the top 8 bits of the link state ID and the opaque ID the lower
        // 24. Both bodies start with a TLV of type 1, so this byte alone tells the parser which
        // class to build.
        lsa.GetHeader().linkStateId = htonl(static_cast<uint32_t>(opaque) << 24 | 1);
        lsa.SetBody(opaque == kOSPFOpaqueExtendedLink ? ExtLinkBody() : ExtPrefixBody());
        std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
        lsa.ParseSrTlvs(tlvs);
        ASSERT_EQ(tlvs.size(), 1u);
        if (opaque == kOSPFOpaqueExtendedLink) {
            EXPECT_NE(dynamic_cast<EOSPFSRExtendedLinkTlv*>(tlvs[0].get()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<EOSPFSRExtPrefixTlv*>(tlvs[0].get()), nullptr);
        }
        ASSERT_EQ(tlvs[0]->GetSubTlvs().size(), 1u);
    }
}
