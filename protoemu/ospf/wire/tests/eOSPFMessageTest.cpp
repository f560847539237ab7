// The OSPFv2 packet codec: sizes, checksums, MD5 authentication, the
// received-length rules and the link-local signalling block.
#include <gtest/gtest.h>

#include <cstring>

#include "eMD5.h"
#include "ospfTestSupport.h"

using namespace OspfTest;

namespace {

// The key must be set before Decode, which checks the MD5 trailer with it. Comparing the return
// value with the decoded length demands that the body was read to its end, so packets with
// leftover bytes need a direct Decode call.
template <class T>
T Redecode(const EmProto_EBlob& bytes, const std::string& key = "")
{
    T m;
    m.SetKey(key);
    const unsigned n = m.Decode(bytes, 0);
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(n, m.GetDecodedLength());
    return m;
}

EmProto_EBlob Truncated(const EmProto_EBlob& b, unsigned size) { return EmProto_EBlob(b.GetData(), size); }

}  // namespace

TEST(OSPFMessage, PacketSizesFollowTheBodies)
{
    EOSPFHello h0 = MakeHello(0);
    EOSPFHello h3 = MakeHello(3);
    EOSPFDatabaseDescription dd;
    EOSPFLinkStateRequest lsr;
    lsr.requests.resize(3);
    EOSPFLinkStateAcknowledge ack;
    ack.headers.resize(1);
    EOSPFLinkStateUpdate lsu;
    lsu.AddLsa(MakeRouterLsa(2));
    // Each length is the 24-byte header plus the body. Hello: 20 fixed and 4 per neighbour, so 44
    // and 56. Database Description: 8. Request: 3 * 12 = 36. Acknowledgement: one 20-byte LSA
    // header. Update: a 4-byte count and a router LSA of 20 + 4 + 2 * 12 = 48, which makes 76.
    struct {
        EOSPFMessage* m;
        unsigned length;
    } cases[] = {{&h0, 44}, {&h3, 56}, {&dd, 32}, {&lsr, 60}, {&ack, 44}, {&lsu, 76}};
    for (auto& c : cases) {
        EXPECT_EQ(c.m->GetPacketLength(), c.length);
        EmProto_EBlob b = EncodeMessage(*c.m);
        ASSERT_EQ(b.GetSize(), c.length);
        EXPECT_EQ(b[0], 2);
        EXPECT_EQ(b[1], c.m->GetType());
        EXPECT_EQ(EmProto_Wire::Load16(b.GetData() + 2), c.length);
        // The checksum covers the packet without its authentication bytes.
        EXPECT_EQ(EOSPFMessage::ComputeChecksum(b, 16, 8, 0, c.length) & 0xFFFF, 0);
    }
    EXPECT_EQ(lsu.GetTotalLsaLength(), 48u);
}

TEST(OSPFMessage, HelloFieldsSurviveTheWire)
{
    EOSPFHello h = MakeHello(3);
    h.SetHelloInterval(5);
    h.SetDeadInterval(20);
    h.SetBackupDesignatedRouter(Ip("10.0.0.2"));
    EOSPFHello d = Redecode<EOSPFHello>(EncodeMessage(h));
    EXPECT_EQ(d.GetRouterId(), Id("1.1.1.1"));
    EXPECT_EQ(d.GetNetworkMask(), Ip("255.255.255.0"));
    EXPECT_EQ(d.GetHelloInterval(), 5);
    EXPECT_EQ(d.GetDeadInterval(), 20u);
    EXPECT_EQ(d.GetPriority(), 1);
    EXPECT_EQ(d.GetOptions(), 0x02);
    EXPECT_EQ(d.GetDesignatedRouter(), Ip("10.0.0.1"));
    EXPECT_EQ(d.GetBackupDesignatedRouter(), Ip("10.0.0.2"));
    ASSERT_EQ(d.GetNeighbourCount(), 3);
    uint32_t id = 0;
    // Neighbours are indexed from 0, so 2 is the last of three. The index is signed, and both 3
    // and -1 are refused with false.
    EXPECT_TRUE(d.GetNeighbour(2, id));
    EXPECT_EQ(id, Id("4.4.4.4"));
    EXPECT_FALSE(d.GetNeighbour(3, id));
    EXPECT_FALSE(d.GetNeighbour(-1, id));
}

TEST(OSPFMessage, ResetHelloKeepsItsSignallingBlock)
{
    EOSPFHello h = MakeHello(2);
    h.lls.AddTlv(EOspfEOTlv());
    // Reset restores the default intervals and drops priority and neighbours, but leaves the
    // public lls member alone. A caller that wants an empty block as well has to reset lls itself.
    h.Reset();
    EXPECT_EQ(h.GetHelloInterval(), 10);
    EXPECT_EQ(h.GetDeadInterval(), 40u);
    EXPECT_EQ(h.GetPriority(), 0);
    EXPECT_EQ(h.GetNeighbourCount(), 0);
    EXPECT_EQ(h.lls.GetTlvs().size(), 1u);
}

TEST(OSPFMessage, ChecksumIsVerifiedForTypesZeroAndOne)
{
    for (uint16_t auth : {0, 1}) {
        EOSPFHello h = MakeHello(1);
        h.SetAuthType(auth);
        h.SetAuthData(reinterpret_cast<const unsigned char*>("password"));
        EmProto_EBlob b = EncodeMessage(h);
        // The password is the receiver's business: any password decodes.
        EmProto_EBlob other = b;
        // Bytes 16 to 23 are the authentication data, which the packet checksum leaves out, so
        // replacing them does not disturb the sum.
        std::memcpy(other.GetData() + 16, "whatever", 8);
        EXPECT_EQ(Redecode<EOSPFHello>(other).GetAuthType(), auth);
        // A zeroed checksum field does not mean "no checksum".
        EmProto_EBlob zeroed = b;
        zeroed[12] = zeroed[13] = 0;
        EOSPFHello d;
        EXPECT_EQ(d.Decode(zeroed, 0), 0u);
        EXPECT_FALSE(d.IsValid());
    }
}

TEST(OSPFMessage, MD5TrailerCoversPacketAndKey)
{
    EOSPFHello h = MakeHello(1);
    h.SetAuthType(EOSPFMessage::kAuthCrypto);
    unsigned char auth[8];
    // Layout of the eight bytes: two zeros, key ID 3, digest length 16 = 0x10, then sequence
    // number 7 in network order.
    EOSPFMessage::BuildCryptoAuthData(auth, 7, 3, 16);
    EXPECT_EQ(std::memcmp(auth, "\x00\x00\x03\x10\x00\x00\x00\x07", 8), 0);
    h.SetAuthData(auth);
    h.SetKey("secret");
    EmProto_EBlob b = EncodeMessage(h);
    ASSERT_EQ(b.GetSize(), 48u + 16u);
    // The length field counts the 48 packet bytes and not the 16-byte trailer behind them, and the
    // checksum field stays 0 under MD5. A receiver must add the trailer itself when it works out
    // how much has to be there.
    EXPECT_EQ(EmProto_Wire::Load16(b.GetData() + 2), 48);
    EXPECT_EQ(EmProto_Wire::Load16(b.GetData() + 12), 0);
    unsigned char expect[16];
    MD5Context md5;
    MD5Init(md5);
    MD5Update(md5, b.GetData(), 48);
    // The initializer leaves the remaining ten bytes zero, which is the padding the digest needs:
    // the key enters it as a full 16-byte block, whatever its own length.
    const unsigned char key[16] = {'s', 'e', 'c', 'r', 'e', 't'};
    MD5Update(md5, key, 16);
    MD5Final(expect, md5);
    EXPECT_EQ(std::memcmp(b.GetData() + 48, expect, 16), 0);

    EOSPFHello ok = Redecode<EOSPFHello>(b, "secret");
    EXPECT_TRUE(ok.KeyIdEquals(3));
    EXPECT_EQ(std::memcmp(ok.GetReceivedDigest(), expect, 16), 0);
    // The received bytes are left as they arrived.
    EXPECT_EQ(std::memcmp(b.GetData() + 48, expect, 16), 0);
    // Differs from the right key in the case of one letter. A digest mismatch makes Decode return
    // 0 and the packet invalid.
    EOSPFHello bad;
    bad.SetKey("secreT");
    EXPECT_EQ(bad.Decode(b, 0), 0u);
    EXPECT_FALSE(bad.IsValid());
}

TEST(OSPFMessage, UnknownAuthenticationTypeIsNotTaken)
{
    // Authentication type 3 with a trailer that our key verifies: still no
    // form we can check, so not valid.
    EOSPFHello h = MakeHello(1);
    h.SetAuthType(EOSPFMessage::kAuthCrypto);
    h.SetKey("secret");
    EmProto_EBlob b = EncodeMessage(h);
    ASSERT_EQ(b.GetSize(), 48u + 16u);
    // Byte 15 is the low byte of the authentication type, within the 48 bytes the digest covers.
    // The digest is therefore computed again below; otherwise the packet would fail for a wrong
    // trailer and the test would say nothing about the type.
    b[15] = 3;
    MD5Context md5;
    MD5Init(md5);
    MD5Update(md5, b.GetData(), 48);
    const unsigned char key[16] = {'s', 'e', 'c', 'r', 'e', 't'};
    MD5Update(md5, key, 16);
    MD5Final(b.GetData() + 48, md5);
    EOSPFHello d;
    d.SetKey("secret");
    EXPECT_EQ(d.Decode(b, 0), 0u);
    EXPECT_FALSE(d.IsValid());

    // As we send it ourselves: neither checksum nor trailer.
    EOSPFHello bare = MakeHello(1);
    bare.SetAuthType(3);
    const EmProto_EBlob sent = EncodeMessage(bare);
    EXPECT_EQ(sent.GetSize(), 48u);
    // The checksum field is 0 for a type that is neither plain nor MD5, and the size of 48 shows
    // that no trailer was added.
    EXPECT_EQ(EmProto_Wire::Load16(sent.GetData() + 12), 0);
    EOSPFHello back;
    EXPECT_EQ(back.Decode(sent, 0), 0u);
    EXPECT_FALSE(back.IsValid());
}

TEST(OSPFMessage, KeyBlockUsesAtMostSixteenBytes)
{
    EOSPFHello h = MakeHello(0);
    h.SetAuthType(EOSPFMessage::kAuthCrypto);
    h.SetKey("0123456789abcdefXYZW");
    EmProto_EBlob b = EncodeMessage(h);
    // The first 16 characters verify what the 20-character key signed, so the tail XYZW has no
    // effect. The check sits inside Redecode, which is why its result is dropped.
    Redecode<EOSPFHello>(b, "0123456789abcdef");
    unsigned char block[16];
    EOSPFMessage::BuildKeyBlock("abc", block);
    const unsigned char expect[16] = {'a', 'b', 'c'};
    EXPECT_EQ(std::memcmp(block, expect, 16), 0);
}

TEST(OSPFMessage, PacketMustLieWithinWhatArrived)
{
    EOSPFHello plain = MakeHello(2);
    EmProto_EBlob b = EncodeMessage(plain);
    EOSPFHello d;
    EXPECT_EQ(d.Decode(Truncated(b, b.GetSize() - 1), 0), 0u);
    EXPECT_FALSE(d.IsValid());
    // One byte less than the 24-byte packet header.
    EXPECT_EQ(d.Decode(Truncated(b, 23), 0), 0u);

    EOSPFHello md5 = MakeHello(0);
    md5.SetAuthType(EOSPFMessage::kAuthCrypto);
    md5.SetKey("k");
    EmProto_EBlob m = EncodeMessage(md5);
    EOSPFHello short16;
    short16.SetKey("k");
    // The 44 packet bytes are complete here; just the last of the 16 digest bytes is missing. The
    // trailer is outside the length field but must have arrived all the same.
    EXPECT_EQ(short16.Decode(Truncated(m, m.GetSize() - 1), 0), 0u);
    EXPECT_FALSE(short16.IsValid());

    // A length field below the header is refused.
    EmProto_EBlob tiny = b;
    // Sets the length field to 20, less than the 24-byte header.
    tiny[2] = 0;
    tiny[3] = 20;
    EXPECT_EQ(d.Decode(tiny, 0), 0u);
}

TEST(OSPFMessage, ShortBodiesDecodeShortOfTheLength)
{
    // A Hello whose length claims 2 extra bytes: the last 1 to 3 bytes of a
    // neighbour list are left unread.
    EOSPFHello h = MakeHello(1);
    EmProto_EBlob b = EncodeMessage(h);
    EmProto_EBlob longer = b;
    EOSPFCodec::WriterAt(longer, b.GetSize(), 2);
    longer[3] = static_cast<unsigned char>(b.GetSize() + 2);
    // The checksum field is part of the range it is computed over, so it must be zero before the
    // new sum is taken. The other tests that patch a packet keep the same order.
    longer[12] = longer[13] = 0;
    EmProto_Wire::Put16(longer, 12, static_cast<uint16_t>(EOSPFMessage::ComputeChecksum(longer, 16, 8, 0, 50)));
    EOSPFHello d;
    // 50 - 44 leaves 6 bytes for neighbours, which is one whole entry and 2 bytes over. The packet
    // is still valid, so a caller that cares about leftovers must compare the return value with
    // GetDecodedLength.
    EXPECT_EQ(d.Decode(longer, 0), 48u);
    EXPECT_TRUE(d.IsValid());
    EXPECT_NE(d.Decode(longer, 0), d.GetDecodedLength());
}

TEST(OSPFMessage, DatabaseDescriptionExchangeState)
{
    EOSPFDatabaseDescription a;
    a.SetFlags(EOSPFDatabaseDescription::kFlagI | EOSPFDatabaseDescription::kFlagM | EOSPFDatabaseDescription::kFlagMS);
    a.SetSequence(99);
    a.SetInterfaceMtu(0);
    // All three flags set and no LSA headers is what makes it the opening packet. Adding a header
    // to the copy below is enough to end that, with the flags unchanged.
    EXPECT_TRUE(a.IsInitialEmpty());
    EXPECT_TRUE(a.IsMaster());
    EOSPFDatabaseDescription b = a;
    b.AddHeader(MakeRouterLsa(1).GetHeader());
    // The comparison looks at the exchange state and not at the header list: b carries one LSA
    // header and a carries none.
    EXPECT_TRUE(a.IsSamePacket(b));
    EXPECT_FALSE(b.IsInitialEmpty());
    // Without MS the sender is the slave, and its packet acknowledges the master's sequence number
    // by repeating it.
    b.ClearFlagBits(EOSPFDatabaseDescription::kFlagI | EOSPFDatabaseDescription::kFlagMS);
    EXPECT_TRUE(b.AcknowledgesSequence(99));
    EXPECT_TRUE(b.IsSlave());
    EOSPFDatabaseDescription last;
    // Takes over what IsSamePacket needs to recognise a duplicate, and no more: the headers stay
    // behind, and the MTU keeps its default 1500 although b has 0.
    last.CopyExchangeState(b);
    EXPECT_TRUE(last.IsSamePacket(b));
    EXPECT_TRUE(last.GetHeaders().empty());
    EXPECT_EQ(last.GetInterfaceMtu(), 1500);

    EOSPFDatabaseDescription d = Redecode<EOSPFDatabaseDescription>(EncodeMessage(b));
    EXPECT_EQ(d.GetInterfaceMtu(), 0);
    EXPECT_EQ(d.GetSequence(), 99u);
    ASSERT_EQ(d.GetHeaders().size(), 1u);
    EXPECT_TRUE(d.GetHeaders()[0] == b.GetHeaders()[0]);
}

TEST(OSPFMessage, RequestEntriesOrderAndRoundTrip)
{
    EOSPFLSAHeader h = MakeRouterLsa(0).GetHeader();
    EOSPFLSRequestEntry e;
    e.FromHeader(h);
    EOSPFLSRequestEntry f = e;
    f.advertisingRouter = e.advertisingRouter + 1;
    EXPECT_TRUE(e.LessThan(f));
    EXPECT_FALSE(f.LessThan(e));
    EOSPFLSAHeader back;
    // A request entry has no sequence number, so filling a header from one must leave this 5 in
    // place.
    back.lsSequenceNumber = 5;
    back.SetFromRequestEntry(f);
    EXPECT_EQ(back.lsType, 1);
    EXPECT_EQ(back.lsSequenceNumber, 5u);

    EOSPFLinkStateRequest r;
    // The repeated entry is deliberate: the list goes out and comes back in order, with duplicates
    // kept.
    r.requests = {e, f, e};
    EOSPFLinkStateRequest d = Redecode<EOSPFLinkStateRequest>(EncodeMessage(r));
    EXPECT_EQ(d.requests, r.requests);
}

TEST(OSPFMessage, UpdateAddsUpToItsSizeLimit)
{
    EOSPFLinkStateUpdate u;
    EOSPFLSARouter big = MakeRouterLsa(2);
    big.links.resize(100);  // 1224 bytes: larger than half the limit
    // The limit is waived while the update is empty. Without that, an LSA larger than the limit
    // could not be sent at all. Once one is in, the second copy would bring the packet to 28 + 2 *
    // 1224 = 2476 bytes and is refused.
    EXPECT_TRUE(u.AddLsa(big, 0, 1000));  // alone, it goes in anyway
    EXPECT_FALSE(u.AddLsa(big, 0, 1500));
    EOSPFLinkStateUpdate v;
    int added = 0;
    while (v.AddLsa(MakeRouterLsa(2), 0, 1500)) ++added;
    EXPECT_LE(v.GetPacketLength(), 1500u);
    EXPECT_GT(v.GetPacketLength() + 48, 1500u);
    // 28 bytes are the packet header and the LSA count. 1472 / 48 gives 30 LSAs and a packet of
    // 1468 bytes; one more would make 1516.
    EXPECT_EQ(added, (1500 - 28) / 48);
}

TEST(OSPFMessage, UpdateChecksumsAreComputedUnlessGiven)
{
    EOSPFLinkStateUpdate u;
    u.AddLsa(MakeRouterLsa(1), 0xBEEF);
    u.AddLsa(MakeRouterLsa(1));
    EmProto_EBlob b = EncodeMessage(u);
    // The first LSA starts at 28, with its checksum at offset 16 of its header. It is 36 bytes
    // long (20 + 4 + one link of 12), so the second one starts at 28 + 36.
    EXPECT_EQ(EmProto_Wire::Load16(b.GetData() + 28 + 16), 0xBEEF);
    EXPECT_TRUE(EOSPFLSABase::VerifyChecksum(b.GetData() + 28 + 36, 36));
    // Sending again gives the same bytes.
    EXPECT_EQ(HexOf(EncodeMessage(u)), HexOf(b));
    // The LSA with the forced checksum fails verification and is left out.
    EOSPFLinkStateUpdate d;
    // The full size comes back although one LSA was dropped: a bad LSA checksum costs that LSA and
    // the walk goes on behind it.
    EXPECT_EQ(d.Decode(b, 0), b.GetSize());
    EXPECT_EQ(d.lsas.size(), 1u);
}

TEST(OSPFMessage, UpdateWalkStopsWhereTheLSAsEnd)
{
    EOSPFLinkStateUpdate u;
    u.AddLsa(MakeRouterLsa(1));
    EmProto_EBlob b = EncodeMessage(u);
    // Count 0 with LSA bytes behind it: 4 bytes decoded, short of the length.
    EmProto_EBlob zero = b;
    // Offset 24 is the LSA count, the first word after the packet header. The walk trusts it and
    // reads 24 + 4 = 28 bytes, leaving the LSA behind it untouched.
    EmProto_Wire::Put32(zero, 24, 0);
    EmProto_Wire::Put16(zero, 12, 0);
    EmProto_Wire::Put16(zero, 12, static_cast<uint16_t>(EOSPFMessage::ComputeChecksum(zero, 16, 8, 0, zero.GetSize())));
    EOSPFLinkStateUpdate d;
    EXPECT_EQ(d.Decode(zero, 0), 28u);
    // An LS type without a class ends the walk.
    EmProto_EBlob six = b;
    // Byte 3 of an LSA header is its LS type. Unlike an LSA with a bad checksum, which is stepped
    // over, an unknown type stops the walk right after the count.
    six[28 + 3] = 6;
    EmProto_Wire::Put16(six, 12, 0);
    EmProto_Wire::Put16(six, 12, static_cast<uint16_t>(EOSPFMessage::ComputeChecksum(six, 16, 8, 0, six.GetSize())));
    EOSPFLinkStateUpdate e;
    EXPECT_EQ(e.Decode(six, 0), 28u);
    EXPECT_TRUE(e.lsas.empty());
}

namespace {

// An update of two LSAs: first one of the given LS type whose header
// announces `bodyBytes` bytes of body (mask 255.255.255.0, metric word
// 0x8000000A, forwarding address 10.0.0.9, tag 7, cut to that length), with
// a valid checksum; then a router LSA.
EmProto_EBlob UpdateWithBodyOf(uint8_t lsType, unsigned bodyBytes)
{
    // An encoded one-LSA update supplies the first 28 bytes (packet header and count) and the
    // router LSA for the end; the LSA under test is put between them.
    EOSPFLinkStateUpdate u;
    u.AddLsa(MakeRouterLsa(1));
    const EmProto_EBlob one = EncodeMessage(u);
    const std::string body = "ffffff00 8000000a 0a000009 00000007";
    const std::string header = "0001 02" + HexOf(EmProto_EBlob(&lsType, 1)) + " 0a010000 02020202 80000001 0000";
    std::vector<uint8_t> bytes(one.GetData(), one.GetData() + 28);
    const EmProto_EBlob lsa = Hex(header + "0000" + body);
    // bodyBytes must not exceed 16, the size of the body text above, or the range would run past
    // the end of lsa.
    bytes.insert(bytes.end(), lsa.GetData(), lsa.GetData() + 20 + bodyBytes);
    bytes.insert(bytes.end(), one.GetData() + 28, one.GetData() + one.GetSize());
    EmProto_EBlob b(bytes.data(), static_cast<unsigned>(bytes.size()));
    // The order of the patches matters. The LSA's length goes in before its Fletcher checksum,
    // which covers it; the packet checksum comes last because it covers the count, the packet
    // length and both LSAs.
    EmProto_Wire::Put32(b, 24, 2);
    EmProto_Wire::Put16(b, 28 + 18, static_cast<uint16_t>(20 + bodyBytes));
    EOSPFLSABase::ComputeChecksum(b, 28, 20 + bodyBytes);
    EmProto_Wire::Put16(b, 2, static_cast<uint16_t>(b.GetSize()));
    EmProto_Wire::Put16(b, 12, 0);
    EmProto_Wire::Put16(b, 12, static_cast<uint16_t>(EOSPFMessage::ComputeChecksum(b, 16, 8, 0, b.GetSize())));
    return b;
}

}  // namespace

TEST(OSPFMessage, SummaryAndExternalLSAsTooShortForTheirTypeAreRefused)
{
    // RFC 2328 A.4.4, A.4.5, RFC 3101: 8 bytes of body at least for a
    // summary LSA, 16 for an AS-external or NSSA LSA.
    const struct {
        uint8_t lsType;
        unsigned bodyBytes;
        bool accepted;
    } cases[] = {
        {kOSPFLSSummaryIP, 0, false},   {kOSPFLSSummaryIP, 4, false},  {kOSPFLSSummaryIP, 8, true},
        {kOSPFLSSummaryAS, 4, false},   {kOSPFLSSummaryAS, 8, true},   {kOSPFLSExternalAS, 8, false},
        {kOSPFLSExternalAS, 12, false}, {kOSPFLSExternalAS, 16, true}, {kOSPFLSNSSA, 0, false},
        {kOSPFLSNSSA, 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("LS type " + std::to_string(c.lsType) + ", body " + std::to_string(c.bodyBytes));
        const EmProto_EBlob b = UpdateWithBodyOf(c.lsType, c.bodyBytes);
        EOSPFLinkStateUpdate d;
        // The packet itself is sound: every byte is read.
        EXPECT_EQ(d.Decode(b, 0), b.GetSize());
        EXPECT_TRUE(d.IsValid());
        EXPECT_EQ(d.GetMalformedLsaCount(), c.accepted ? 0u : 1u);
        ASSERT_EQ(d.lsas.size(), c.accepted ? 2u : 1u);
        // The router LSA stands behind the tested one, so finding it last proves that the walk
        // went on after a refused LSA. Its absence would mean the rest of the update was lost.
        EXPECT_EQ(d.lsas.back()->GetLSType(), kOSPFLSRouter);
        if (c.accepted) {
            EXPECT_EQ(d.lsas.front()->GetLSType(), c.lsType);
            EXPECT_FALSE(d.lsas.front()->IsMalformed());
        }
    }
}

TEST(OSPFMessage, CopiesAreDeep)
{
    EOSPFLinkStateUpdate u = MakeFullUpdate();
    EOSPFLinkStateUpdate v = u;
    ASSERT_EQ(v.lsas.size(), u.lsas.size());
    // The list holds pointers, so equal addresses would mean that two packets share, and both
    // change, one LSA.
    EXPECT_NE(v.lsas[0].get(), u.lsas[0].get());
    EXPECT_EQ(HexOf(EncodeMessage(v)), HexOf(EncodeMessage(u)));
    EXPECT_EQ(v.GetTotalLsaLength(), u.GetTotalLsaLength());
}

TEST(OSPFMessage, FactoryByPacketType)
{
    for (unsigned t = 1; t <= 5; ++t) {
        auto m = EOSPFMessage::Create(t);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->GetPacketType(), static_cast<int>(t));
    }
    EXPECT_FALSE(EOSPFMessage::Create(0));
    EXPECT_FALSE(EOSPFMessage::Create(6));
    EmProto_EBlob b = EncodeMessage(*EOSPFMessage::Create(3));
    EXPECT_TRUE(EOSPFMessage::HasVersion2(b, 0));
    EXPECT_EQ(EOSPFMessage::PeekType(b, 0), 3u);
    // From the last byte on there is no room for a packet header. The result is 0, which is no
    // valid packet type, and nothing is read past the end.
    EXPECT_EQ(EOSPFMessage::PeekType(b, b.GetSize() - 1), 0u);
}

// --- link-local signalling -----------------------------------------------------

namespace {

// Builds a Hello with a complete signalling block as a sender would. AddTlv does not touch the
// block's length field, so the bytes it returns are summed in added and turned into words at the
// end.
EOSPFHello HelloWithLls(bool md5)
{
    EOSPFHello h = MakeHello(1);
    h.SetOptions(h.GetOptions() | EOSPFMessage::kOptionL);
    unsigned added = h.lls.AddTlv(EOspfEOTlv());
    if (md5) {
        h.SetAuthType(EOSPFMessage::kAuthCrypto);
        unsigned char auth[8];
        EOSPFMessage::BuildCryptoAuthData(auth, 9, 1, 16);
        h.SetAuthData(auth);
        h.SetKey("llskey");
        EOspfCATlv ca;
        uint32_t sequence = 0;
        // Copied as raw bytes, without a byte order conversion: SetSequence wants the four bytes
        // as they stand on the wire, and they go out again in memory order.
        std::memcpy(&sequence, auth + 4, 4);
        ca.SetSequence(sequence);
        unsigned char block[16];
        EOSPFMessage::BuildKeyBlock("llskey", block);
        // The key block just reserves the 16 data bytes. With authenticate set, Encode puts the
        // digest in their place.
        ca.SetData(block, 16);
        // 4 bytes of sequence and 16 of digest. This has to be right before AddTlv, which stores a
        // copy and returns this length + 4 = 24.
        ca.SetLength(20);
        added += h.lls.AddTlv(ca);
        h.lls.SetAuthenticate(true);
    }
    // The length starts at 1 word for the block header. Plain: (4 + 8) / 4 = 3 words. With MD5: (4
    // + 8 + 24) / 4 = 9 words.
    h.lls.SetLength(static_cast<uint16_t>((4 * h.lls.GetLength() + added) / 4));
    return h;
}

}  // namespace

TEST(OSPFLls, BlockSizesAndDigestPlace)
{
    EOSPFHello plain = HelloWithLls(false);
    EmProto_EBlob b = EncodeMessage(plain);
    ASSERT_EQ(b.GetSize(), 48u + 12u);
    // The first four hex digits are the checksum and are skipped; the rest is the length of 3
    // words.
    EXPECT_EQ(HexOf(b, 48, 4).substr(4), "0003");
    EXPECT_EQ(HexOf(b, 52), "0001000400000001");
    EOSPFHello d = Redecode<EOSPFHello>(b);
    EXPECT_TRUE(d.lls.IsValid());
    ASSERT_TRUE(d.lls.FindTlv(kOspfLlsExtendedOptions));

    EOSPFHello secured = HelloWithLls(true);
    EmProto_EBlob s = EncodeMessage(secured);
    ASSERT_EQ(s.GetSize(), 48u + 16u + 36u);
    // The block follows the MD5 trailer: 48 packet bytes + 16 digest bytes.
    const unsigned block = 64;
    // Under MD5 the block's checksum stays 0 and its digest protects it instead. The Cryptographic
    // Authentication TLV starts at 12 (4 of header, 8 of Extended Options), and its digest at 12 +
    // 4 + 4 = 20.
    EXPECT_EQ(HexOf(s, block, 4), "00000009");
    EXPECT_EQ(HexOf(s, block + 12, 8), "0002001400000009");
    unsigned char key[16] = {'l', 'l', 's', 'k', 'e', 'y'};
    EXPECT_NE(std::memcmp(s.GetData() + block + 20, key, 16), 0);  // the digest replaced the key
    EOSPFHello v = Redecode<EOSPFHello>(s, "llskey");
    EXPECT_TRUE(v.lls.IsValid());
    const auto* ca = static_cast<const EOspfCATlv*>(v.lls.FindTlv(kOspfLlsCryptoAuth));
    ASSERT_TRUE(ca);
    EXPECT_EQ(ca->GetSequenceNumber(), 9u);
    // A decoded block encodes as it came.
    EmProto_EBlob again;
    EOspfLls copy(v.lls);
    const unsigned n = copy.Encode(again, 0);
    ASSERT_GE(n, 24u);
    EXPECT_EQ(HexOf(again, 12, 8), "0002001400000009");
}

TEST(OSPFLls, DigestUnderTheWrongKeyIsNotValid)
{
    EmProto_EBlob s = EncodeMessage(*std::make_unique<EOSPFHello>(HelloWithLls(true)));
    // Re-sign the packet under another key, keep the block's digest.
    EOSPFHello other = HelloWithLls(true);
    other.SetKey("other");
    EmProto_EBlob o = EncodeMessage(other);
    // Puts the 36-byte block signed under the first key behind a packet signed under the second.
    // The packet's own digest does not cover the block, so the packet stays valid and just the
    // block fails.
    std::memcpy(o.GetData() + 64, s.GetData() + 64, 36);
    EOSPFHello d = Redecode<EOSPFHello>(o, "other");
    EXPECT_FALSE(d.lls.IsValid());
}

TEST(OSPFLls, MalformedBlocks)
{
    EOSPFHello h = HelloWithLls(false);
    EmProto_EBlob b = EncodeMessage(h);
    const unsigned block = 48;
    // Two kinds of fault are told apart. A block that reaches past the received bytes, such as 4
    // words = 16 bytes with 12 there, makes the whole packet invalid. A fault within the received
    // bytes, such as a TLV of 8 value bytes where 4 are left, invalidates the block and leaves the
    // packet usable.
    struct Case {
        const char* name;
        std::string blockHex;
        bool packetValid;
        bool blockValid;
    } cases[] = {
        // Length 1: no TLVs, 4 bytes; the checksum of 00 00 00 01 is not 0.
        {"empty", "0000 0001", true, false},
        {"longer than received", "0000 0004 0001 0004 00000001", false, false},
        {"TLV overruns the block", "0000 0003 0001 0008 00000001", true, false},
        {"CA shorter than 4", "0000 0003 0002 0002 00000000", true, false},
        {"L bit without a block", "", false, false},
    };
    for (const Case& c : cases) {
        EmProto_EBlob p = Truncated(b, block);
        EmProto_EBlob tail = Hex(c.blockHex);
        if (!tail.IsEmpty()) {
            EOSPFCodec::WriterAt(p, block, tail.GetSize());
            std::memcpy(p.GetData() + block, tail.GetData(), tail.GetSize());
        }
        EOSPFHello d;
        const unsigned n = d.Decode(p, 0);
        EXPECT_EQ(d.IsValid(), c.packetValid) << c.name;
        // The return value counts the 48 packet bytes alone; the signalling block is not included,
        // even when it was read.
        EXPECT_EQ(n, c.packetValid ? 48u : 0u) << c.name;
        if (c.packetValid) {
            EXPECT_EQ(d.lls.IsValid(), c.blockValid) << c.name;
        }
    }
}

template <class T>
void ExpectAnnouncedEmptyBlock(T m, bool md5)
{
    // The L bit alone makes the encoder write a block. A receiver that sees the bit refuses a
    // packet with nothing behind it, so the bare header has to go out even without TLVs.
    m.SetOptions(m.GetOptions() | EOSPFMessage::kOptionL);
    if (md5) {
        m.SetAuthType(EOSPFMessage::kAuthCrypto);
        m.SetKey("k");
    }
    const EmProto_EBlob b = EncodeMessage(m);
    // The packet, the trailer, then the block's header alone: length 1 word.
    ASSERT_EQ(b.GetSize(), m.GetPacketLength() + (md5 ? 16u : 0u) + 4u);
    EXPECT_EQ(EmProto_Wire::Load16(b.GetData() + b.GetSize() - 2), 1);
    T d = Redecode<T>(b, md5 ? "k" : "");
    EXPECT_TRUE(d.lls.GetTlvs().empty());
    // Under MD5 an empty block has no Cryptographic Authentication TLV that could hold a digest,
    // so its validity is not pinned here.
    if (!md5) {
        EXPECT_TRUE(d.lls.IsValid());
    }
    EXPECT_EQ(HexOf(EncodeMessage(d)), HexOf(b));
}

TEST(OSPFLls, LBitWithoutTlvsStillWritesTheBlock)
{
    for (bool md5 : {false, true}) {
        SCOPED_TRACE(md5);
        ExpectAnnouncedEmptyBlock(MakeHello(1), md5);
        ExpectAnnouncedEmptyBlock(EOSPFDatabaseDescription(), md5);
    }
}

TEST(OSPFLls, CryptoTlvWithOddDataIsPaddedToWholeWords)
{
    EOspfLls lls;
    lls.AddTlv(EOspfEOTlv());
    EOspfCATlv ca;
    const unsigned char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ca.SetData(data, sizeof data);
    // Authenticate stays off, so Encode writes the ten data bytes as given and puts no digest over
    // them.
    lls.AddTlv(ca);
    EmProto_EBlob b;
    // 4 for the header, 8 for Extended Options, and 4 + 4 + 10 + 2 = 20 for the second TLV.
    ASSERT_EQ(lls.Encode(b, 0), 32u);
    // Length 14 (sequence and data), two zero bytes of padding, 8 words.
    EXPECT_EQ(HexOf(b), "00000008" "0001000400000001" "0002000e00000000" "0102030405060708090a0000");
    EOspfLls back;
    bool fits = false;
    EXPECT_EQ(back.Decode(b, 0, b.GetSize(), fits), 32u);
    EXPECT_TRUE(fits);
    // The cast relies on FindTlv returning, for type 2, the class the decoder built for that type.
    const auto* got = static_cast<const EOspfCATlv*>(back.FindTlv(kOspfLlsCryptoAuth));
    ASSERT_NE(got, nullptr);
    // The padding is not data: the TLV's length 14 less 4 for the sequence gives 10.
    EXPECT_EQ(got->GetDataSize(), sizeof data);
    EmProto_EBlob again;
    back.Encode(again, 0);
    EXPECT_EQ(HexOf(again), HexOf(b));
}

TEST(OSPFLls, EncodeWithoutTlvsWritesNothing)
{
    EOspfLls lls;
    // A stale length has no effect: without TLVs, and without the block being announced, nothing
    // is written.
    lls.SetLength(5);
    EmProto_EBlob b;
    EXPECT_EQ(lls.Encode(b, 0), 0u);
    EXPECT_EQ(b.GetSize(), 0u);
    // Type 7 is neither of the two known types, so AddTlv returns 0 and stores nothing. That is
    // why the copy below holds a single TLV.
    EOspfTlv unknown(7, 0);
    EXPECT_EQ(lls.AddTlv(unknown), 0u);
    EXPECT_EQ(lls.AddTlv(EOspfEOTlv()), 8u);
    EOspfLls copy = lls;
    EXPECT_EQ(copy.GetTlvs().size(), 1u);
}

TEST(OSPFLls, LBitIsTheSendersTask)
{
    EOSPFHello h = HelloWithLls(false);
    // Clears the L bit but keeps the TLV. The 12-byte block is still sent (48 + 12 = 60), yet the
    // receiver goes by the bit and ignores it, so a sender must keep the bit and the TLVs in step.
    h.SetOptions(0x02);
    EmProto_EBlob b = EncodeMessage(h);
    EXPECT_EQ(b.GetSize(), 60u);
    EOSPFHello d = Redecode<EOSPFHello>(b);
    EXPECT_TRUE(d.lls.GetTlvs().empty());  // not announced, not read
}

TEST(OSPFMessage, HeaderAccessorsAndBudgets)
{
    EOSPFLinkStateAcknowledge ack;
    ack.SetAreaId(Id("0.0.0.1"));
    EXPECT_TRUE(ack.AreaIdEquals(Id("0.0.0.1")));
    ack.SetAuthData(reinterpret_cast<const unsigned char*>("abcdefgh"));
    // A null pointer leaves the earlier eight bytes in place, while comparing with null below
    // gives false.
    ack.SetAuthData(nullptr);
    EXPECT_TRUE(ack.AuthDataEquals(reinterpret_cast<const unsigned char*>("abcdefgh")));
    EXPECT_FALSE(ack.AuthDataEquals(nullptr));
    // An empty acknowledgement is 24 bytes long, and the expression comes to 64 - 48 = 16.
    EXPECT_EQ(ack.GetDigestReserve(), 64u - (24u + 24u) % 64u);
    EXPECT_EQ(EOSPFMessage::GetDigestLength(), 16u);

    // A Database Description whose length leaves no room for its fixed
    // body has no variable budget.
    EOSPFDatabaseDescription dd;
    EmProto_EBlob b = EncodeMessage(dd);
    // A length of 28 leaves 4 bytes where the fixed body needs 8. Decode stops after the 24-byte
    // header, and the variable part is reported as 0 where 28 - 32 in unsigned arithmetic would
    // wrap to a huge number.
    EmProto_Wire::Put16(b, 2, 28);
    EmProto_Wire::Put16(b, 12, 0);
    EmProto_Wire::Put16(b, 12, static_cast<uint16_t>(EOSPFMessage::ComputeChecksum(b, 16, 8, 0, 28)));
    EOSPFDatabaseDescription d;
    EXPECT_EQ(d.Decode(b, 0), 24u);
    EXPECT_EQ(d.GetVariableLengthFromHeader(), 0u);

    // A request list with a partial entry leaves its bytes unread.
    EOSPFLinkStateRequest lsr;
    lsr.requests.resize(1);
    EmProto_EBlob r = EncodeMessage(lsr);
    // Four bytes of a second entry, which needs 12: 36 bytes are read and the length says 40.
    EOSPFCodec::WriterAt(r, r.GetSize(), 4);
    EmProto_Wire::Put16(r, 2, 40);
    EmProto_Wire::Put16(r, 12, 0);
    EmProto_Wire::Put16(r, 12, static_cast<uint16_t>(EOSPFMessage::ComputeChecksum(r, 16, 8, 0, 40)));
    EOSPFLinkStateRequest dr;
    EXPECT_EQ(dr.Decode(r, 0), 36u);
    EXPECT_EQ(dr.requests.size(), 1u);
}

// Copy and reset of the signalling block, pinned before its plumbing moves:
// assignment over a block with other contents takes every field of the
// source (the decode state included) and encodes the same bytes; Reset
// keeps the validity of the last decode and clears the rest.
TEST(OSPFLls, AssignmentAndResetGolden)
{
    struct Case {
        bool secured;
        const char* encoded;
    };
    // The plain checksum can be followed by hand: the 16-bit words 3, 1, 4, 0 and 1 add up to 9,
    // and the complement of 9 is fff6. In the secured block the checksum is 0 and the last 16
    // bytes are the digest.
    const Case cases[] = {
        {false, "fff6000300010004""00000001"},
        {true, "0000000900010004000000010002001400000009"
               "c318d77cf07e77044d7532e95fcbc70e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secured);
        EOSPFHello sent = HelloWithLls(c.secured);
        EOSPFHello h = Redecode<EOSPFHello>(EncodeMessage(sent), "llskey");
        // The target starts as the other kind of block and with the opposite validity, so a field
        // that assignment forgot would show up as a difference.
        EOspfLls target(HelloWithLls(!c.secured).lls);
        target.SetValid(!h.lls.IsValid());
        target = h.lls;
        // Self-assignment, written this way to keep compilers from warning about it. A deep copy
        // that cleared its TLVs before reading the source would lose them here.
        target = *&target;
        EXPECT_EQ(target.GetAuthenticate(), h.lls.GetAuthenticate());
        EXPECT_EQ(target.GetChecksum(), h.lls.GetChecksum());
        EXPECT_EQ(target.GetLength(), h.lls.GetLength());
        EXPECT_EQ(target.IsValid(), h.lls.IsValid());
        EXPECT_EQ(target.GetTlvs().size(), h.lls.GetTlvs().size());
        EXPECT_NE(target.GetTlvs()[0].get(), h.lls.GetTlvs()[0].get());
        EmProto_EBlob a, b;
        EXPECT_EQ(target.Encode(a, 0), h.lls.Encode(b, 0));
        EXPECT_EQ(HexOf(a), HexOf(b));
        EXPECT_EQ(HexOf(a), c.encoded);

        // Validity describes the last decode, not the contents, so Reset must leave it as it is
        // while the other fields go back to their defaults.
        const bool valid = target.IsValid();
        target.Reset();
        EXPECT_FALSE(target.GetAuthenticate());
        EXPECT_EQ(target.GetChecksum(), 0u);
        EXPECT_EQ(target.GetLength(), 1u);
        EXPECT_TRUE(target.GetTlvs().empty());
        EXPECT_EQ(target.IsValid(), valid);
        EmProto_EBlob empty;
        EXPECT_EQ(target.Encode(empty, 0), 0u);
    }
}

// Reset of the TLVs of the block, pinned before their plumbing moves: a reset
// TLV is a fresh one, but the CA TLV keeps the key it was given.
TEST(OSPFLls, TlvResetGolden)
{
    EOspfEOTlv eo;
    eo.SetLength(12);
    eo.SetOptions(EOspfEOTlv::kRS);
    eo.Reset();
    EXPECT_EQ(eo.GetType(), kOspfLlsExtendedOptions);
    EXPECT_EQ(eo.GetLength(), 4u);
    EXPECT_EQ(eo.GetOptions(), EOspfEOTlv::kLR);

    EOspfCATlv ca;
    const unsigned char data[3] = {1, 2, 3};
    ca.SetData(data, 3);
    ca.SetSequence(7);
    // Deliberately at odds with the three data bytes, so that Reset has a wrong length to put
    // right.
    ca.SetLength(20);
    ca.SetKey("kept");
    ca.Clear();
    EXPECT_EQ(ca.GetType(), kOspfLlsCryptoAuth);
    EXPECT_EQ(ca.GetLength(), 4u);
    EXPECT_EQ(ca.GetSequence(), 0u);
    EXPECT_EQ(ca.GetDataSize(), 0u);
    EXPECT_EQ(ca.GetKey(), "kept");
    EmProto_EBlob a, b;
    // One TLV has a key and the other has none, yet the bytes match: the key does not reach the
    // wire.
    EXPECT_EQ(HexOf(a, 0, ca.Encode(a, 0)), HexOf(b, 0, EOspfCATlv().Encode(b, 0)));
}

// Copy, assignment and reset of every packet kind, pinned before their
// plumbing moves: a copy, and an assignment over a packet of the kind that
// held other values, give the fields, the text and the bytes of the
// source; a reset packet is a new one (the Hello and the Database
// Description keeping their signalling blocks), whatever it held.
namespace {

// True when the packet carried a signalling block with TLVs.
template <class M>
bool ExpectCopiesAndReset(const EmProto_EBlob& bytes)
{
    M decoded;
    decoded.SetKey("k");
    decoded.Decode(bytes, 0);
    // The copy is used for the text and the bytes, so decoded stays as the decoder left it and
    // serves as the reference for everything below.
    M source(decoded);
    const std::string text = source.ToString();
    const std::string hex = HexOf(EncodeMessage(source));
    auto same = [&](M& m) {
        EXPECT_EQ(m.ToString(), text);
        EXPECT_EQ(m.GetRouterId(), decoded.GetRouterId());
        EXPECT_EQ(m.GetAreaId(), decoded.GetAreaId());
        EXPECT_EQ(m.GetAuthType(), decoded.GetAuthType());
        EXPECT_TRUE(m.AuthDataEquals(decoded.GetAuthData()));
        EXPECT_EQ(m.GetKey(), "k");
        EXPECT_EQ(m.IsValid(), decoded.IsValid());
        EXPECT_EQ(m.GetDecodedLength(), decoded.GetDecodedLength());
        EXPECT_EQ(m.GetDecodedType(), decoded.GetDecodedType());
        EXPECT_EQ(HexOf(EncodeMessage(m)), hex);
    };
    M copy(decoded);
    same(copy);
    // Fills the target with another router ID, key and authentication type, and with decode
    // results of its own, so that assignment has something to overwrite in each of these.
    M assigned;
    assigned.SetRouterId(Id("9.9.9.9"));
    assigned.SetKey("other");
    assigned.Decode(bytes, 0);
    assigned.SetAuthType(7);
    assigned = decoded;
    same(assigned);
    assigned = *&assigned;
    same(assigned);

    M reset(decoded);
    reset.Reset();
    M fresh;
    // Only the Hello and the Database Description have an lls member. The requires expression
    // drops this branch at compile time for the other kinds, where it would not compile.
    if constexpr (requires { decoded.lls; }) {
        EXPECT_EQ(reset.lls.GetTlvs().size(), decoded.lls.GetTlvs().size());
        EXPECT_EQ(reset.lls.GetLength(), decoded.lls.GetLength());
        // Reset keeps the block, so the fresh packet is given the same one; otherwise text and
        // bytes would differ for that reason alone.
        fresh.lls = decoded.lls;
    }
    EXPECT_EQ(reset.ToString(), fresh.ToString());
    EXPECT_EQ(reset.GetRouterId(), 0u);
    EXPECT_EQ(reset.GetKey(), "");
    // A reset packet counts as valid, like a newly made one; it takes a failed Decode to make it
    // invalid. Code that reuses a packet object cannot read this flag as proof that something was
    // decoded.
    EXPECT_TRUE(reset.IsValid());
    EXPECT_EQ(reset.GetVersion(), 0u);
    EXPECT_EQ(reset.GetDecodedLength(), 0u);
    EXPECT_EQ(reset.GetDecodedType(), 0u);
    EXPECT_EQ(HexOf(EncodeMessage(reset)), HexOf(EncodeMessage(fresh)));
    if constexpr (requires { decoded.lls; }) return !decoded.lls.GetTlvs().empty();
    return false;
}

}  // namespace

TEST(OSPFMessage, CopyAssignmentAndResetGolden)
{
    std::vector<EmProto_EBlob> packets = Corpus();
    EOSPFDatabaseDescription withLls;
    withLls.SetRouterId(Id("1.1.1.1"));
    withLls.SetOptions(EOSPFMessage::kOptionL);
    withLls.SetSequence(7);
    // AddTlv returns 8 bytes, so the length becomes 1 + 8 / 4 = 3 words, the block header
    // included.
    withLls.lls.SetLength(static_cast<uint16_t>(1 + withLls.lls.AddTlv(EOspfEOTlv()) / 4));
    packets.push_back(EncodeMessage(withLls));
    unsigned kinds = 0;
    unsigned blocks = 0;
    for (const EmProto_EBlob& bytes : packets) {
        const unsigned type = EOSPFMessage::PeekType(bytes, 0);
        SCOPED_TRACE(type);
        // One bit per packet type. Types 1 to 5 give 2 + 4 + 8 + 16 + 32 = 0x3E, so the check at
        // the end fails if the corpus lacks one of the kinds.
        kinds |= 1u << type;
        switch (type) {
        case EOSPFMessage::kHello: blocks += ExpectCopiesAndReset<EOSPFHello>(bytes); break;
        case EOSPFMessage::kDatabaseDescription: blocks += ExpectCopiesAndReset<EOSPFDatabaseDescription>(bytes); break;
        case EOSPFMessage::kLinkStateRequest: ExpectCopiesAndReset<EOSPFLinkStateRequest>(bytes); break;
        case EOSPFMessage::kLinkStateUpdate: ExpectCopiesAndReset<EOSPFLinkStateUpdate>(bytes); break;
        case EOSPFMessage::kLinkStateAcknowledge: ExpectCopiesAndReset<EOSPFLinkStateAcknowledge>(bytes); break;
        default: ADD_FAILURE() << "type " << type;
        }
    }
    EXPECT_EQ(kinds, 0x3Eu);
    // The packet added above accounts for one block, so the corpus must bring at least one more;
    // without this check the lls branch could go nearly unused unnoticed.
    EXPECT_GE(blocks, 2u);
}
