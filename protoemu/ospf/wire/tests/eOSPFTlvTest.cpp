// TE, SR and BIER TLVs of opaque LSA bodies, and the router identifier.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eOSPFRouterId.h"
#include "ospfTestSupport.h"

using namespace OspfTest;

namespace {

// Encodes a TLV at offset 0 of a new blob. GetTotalLength is called before Encode and its result
// dropped, so it is there for what it does to the TLV; keep that order.
template <class T>
EmProto_EBlob EncodeTlv(T& tlv)
{
    EmProto_EBlob b;
    tlv.GetTotalLength();
    tlv.Encode(b, 0);
    return b;
}

// Gives an archive ready to read from text. The format is that of ToText: decimal numbers, each
// followed by a space, with the version first.
EmProto_EArchive Loading(const std::string& text)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    return ar;
}

}  // namespace

// --- router identifier ------------------------------------------------------------

TEST(OSPFRouterId, ArchiveForms)
{
    EOSPFRouterId id;
    id.FromIPAddress(Ip("192.0.2.1"));
    EXPECT_EQ(id.ToIPAddress(), Ip("192.0.2.1"));
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << id;
    EXPECT_EQ(out.ToText(), "1 " + std::to_string(192u * 16777216u + 2u * 256u + 1u) + " ");
    EOSPFRouterId back;
    EmProto_EArchive in = Loading(out.ToText());
    in >> back;
    EXPECT_EQ(back, id);
    EOSPFRouterId legacy;
    EmProto_EArchive old = Loading("4352 " + std::to_string(1u * 16777216u + 2u * 65536u + 192u) + " ");
    old >> legacy;
    EXPECT_EQ(legacy, id);
    // Version 2 is refused with an exception and a message on standard output, which is captured
    // to check its text.
    EmProto_EArchive bad = Loading("2 5 ");
    testing::internal::CaptureStdout();
    EXPECT_THROW(bad >> legacy, EmProto_ESerializeError);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("EOSPFLSAHeader::SerializeIn"), std::string::npos);
}

TEST(OSPFRouterId, BlobPositions)
{
    EOSPFRouterId id(Id("192.0.2.1"));
    EmProto_EBlob empty;
    // Writing at 20 in an empty blob extends it to 24 bytes. In the ten-byte blob below, only the
    // first four bytes change and the size stays.
    EXPECT_EQ(id.Encode(empty, 20), 4u);
    EXPECT_EQ(empty.GetSize(), 24u);
    EXPECT_EQ(HexOf(empty, 20), "c0000201");
    EmProto_EBlob ten = Hex("00112233445566778899");
    id.Encode(ten, 0);
    EXPECT_EQ(HexOf(ten), "c0000201445566778899");
    EOSPFRouterId d(Id("9.9.9.9"));
    EXPECT_EQ(d.Decode(ten, 8), 0u);
    EXPECT_EQ(d, EOSPFRouterId());
    EXPECT_EQ(d.Decode(ten, 6), 4u);
    EXPECT_EQ(HexOf(d.ToBlob()), "66778899");
}

// --- TE ---------------------------------------------------------------------------

TEST(OSPFTeTlv, RouterAddressAndLinkGolden)
{
    EXPECT_EQ(HexOf(TeRouterBody()), "0001000401010101");
    EOSPFTeTlvLink link;
    EXPECT_EQ(link.Decode(TeLinkBody(), 0, 0), TeLinkBody().GetSize());
    std::vector<int> types;
    link.GetSubFieldTypes(types);
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EOSPFTeTlvSubFieldMetric metric;
    EXPECT_TRUE(link.GetSubField(kOSPFTeSubMetric, metric));
    EXPECT_EQ(metric.GetUnsigned(), 100u);
    EXPECT_EQ(HexOf(EncodeTlv(link)), HexOf(TeLinkBody()));
    // Link type 1 is written with length 1 and three bytes of padding.
    EXPECT_EQ(HexOf(TeLinkBody(), 4, 8), "0001000101000000");
    // The top octet is opaque type 1, traffic engineering, and the rest is the instance number.
    EXPECT_EQ(MakeTeLinkStateId(5), Id("1.0.0.5"));
}

TEST(OSPFTeTlv, LinkWalkStaysInsideItsTlv)
{
    // Link TLV of length 0 followed by sub-TLV bytes: an empty link of 4.
    EOSPFTeTlvLink link;
    EXPECT_EQ(link.Decode(Hex("0002 0000 0005 0004 00000064"), 0, 0), 4u);
    EXPECT_TRUE(link.GetSubFields().empty());
    // A metric sub-TLV, then a Router Address TLV after the Link TLV's end.
    EmProto_EBlob two = Hex("0002 0008 0005 0004 00000064  0001 0004 01010101");
    // The result is 4 bytes of header plus the length of 8; the Router Address TLV that starts at
    // 12 is left for the caller.
    EXPECT_EQ(link.Decode(two, 0, 0), 12u);
    EXPECT_EQ(link.GetSubFields().size(), 1u);
    // Sub-TLV type 0 ends the walk; classless types 10 to 13 are skipped.
    EXPECT_EQ(link.Decode(Hex("0002 0014 000a 0002 00000000 0000 0004 00000000 0005 0004 00000001"), 0, 0), 12u);
    // Type 10 takes 8 bytes, as its 2-byte value is padded to 4, so type 0 is met at 4 + 8 = 12.
    // Decode returns that position and not the TLV's end. The list is empty although the previous
    // decoding left one entry, so each decoding starts afresh.
    EXPECT_TRUE(link.GetSubFields().empty());
    // A header that ends exactly at the data's end is read; a fixed-size
    // kind there has no value, and the walk stops at the TLV's end.
    EXPECT_EQ(link.Decode(Hex("0002 0004 0005 0000"), 0, 0), 8u);
    ASSERT_EQ(link.GetSubFields().size(), 1u);
    EXPECT_EQ(link.GetSubFields()[0]->GetType(), kOSPFTeSubMetric);
    uint16_t type = 0;
    // Starts at 9 so that the 0 checked below must have been written by the call.
    uint16_t length = 9;
    EXPECT_TRUE(EOSPFTeTlvField::PeekTlvHeader(Hex("0001 0000"), 0, type, length));
    EXPECT_EQ(length, 0);
    // The header announces 8 bytes of value but only 4 follow, so it is refused.
    EXPECT_FALSE(EOSPFTeTlvField::PeekTlvHeader(Hex("0001 0008 00000000"), 0, type, length));
}

TEST(OSPFTeTlv, UserTypeAndSrlg)
{
    EOSPFTeTlvLink link;
    // Type 20 has no class of its own and is kept as raw bytes. Its length of 5 is padded to 8, so
    // the link takes 4 + 4 + 8 = 16 bytes. Encoding writes the true length 5 and adds the padding
    // again.
    EXPECT_EQ(link.Decode(Hex("0002 000c 0014 0005 0102030405000000"), 0, 0), 16u);
    ASSERT_EQ(link.GetSubFields().size(), 1u);
    EmProto_EBlob b;
    EXPECT_EQ(link.GetSubFields()[0]->Encode(b, 0), 12u);
    EXPECT_EQ(HexOf(b), "001400050102030405000000");

    EOSPFTeTlvLink srlg;
    srlg.Decode(Hex("0002 000c 0010 0008 00000001 00000002"), 0, 0);
    auto& s = static_cast<EOSPFTeTlvSubFieldSRLG&>(*srlg.GetSubFields()[0]);
    EXPECT_EQ(s.groups, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(s.ToString(), "1, 2");
    // Encode writes the stored value bytes and not the groups list. Until BuildValue copies the
    // groups into the value, the eight bytes go out as zeros, so call it before encoding.
    EmProto_EBlob zeros;
    s.Encode(zeros, 0);
    EXPECT_EQ(HexOf(zeros), "001000080000000000000000");
    s.BuildValue();
    EmProto_EBlob built;
    s.Encode(built, 0);
    EXPECT_EQ(HexOf(built), "001000080000000100000002");
    EOSPFTeTlvSubFieldSRLG none;
    EXPECT_EQ(none.ToString(), "");
}

TEST(OSPFTeTlv, EmptySubTlvClosingTheLinkIsRead)
{
    // An SRLG list with no groups, or an unknown type with no value, as the
    // last sub-TLV: the whole TLV is read and our encoding of the SRLG is the
    // bytes that arrived.
    struct {
        const char* hex;
        int type;
    } cases[] = {{"0002 0004 0010 0000", kOSPFTeSubSRLG}, {"0002 0004 0020 0000", 0x20},
                 {"0002 000c 0005 0004 00000064 0010 0000", kOSPFTeSubSRLG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const EmProto_EBlob bytes = Hex(c.hex);
        EOSPFTeTlvLink link;
        EXPECT_EQ(link.Decode(bytes, 0, 0), bytes.GetSize());
        ASSERT_FALSE(link.GetSubFields().empty());
        // The last entry is checked because in the third case a metric comes before the SRLG: 4 +
        // 8 + 4 = 16 bytes in all.
        EXPECT_EQ(link.GetSubFields().back()->GetType(), c.type);
        if (c.type == kOSPFTeSubSRLG) {
            EXPECT_EQ(HexOf(EncodeTlv(link)), HexOf(bytes));
        }
    }
}

TEST(OSPFTeTlv, SubFieldCreationAndValues)
{
    // No class exists for these types, so callers must be ready for a null pointer. Other unknown
    // types, such as 40 below, get a generic sub-field.
    for (unsigned t : {0u, 10u, 11u, 12u, 13u, 15u}) EXPECT_EQ(EOSPFTeTlvSubField::CreateSubField(t), nullptr);
    std::unique_ptr<EOSPFTeTlvSubField> type(EOSPFTeTlvSubField::CreateSubField(1));
    EmProto_EBlob b;
    type->Encode(b, 0);
    EXPECT_EQ(HexOf(b), "0001000101000000");
    std::unique_ptr<EOSPFTeTlvSubField> user(EOSPFTeTlvSubField::CreateSubField(40));
    EXPECT_EQ(user->GetType(), 40);
    EXPECT_EQ(user->GetEncodedSize(), 8u);

    EOSPFTeTlvSubFieldUnreservedBandwidth u;
    EIEEFloat one;
    one.SetFromUnsigned(1);
    // Valid priorities are 0 to 7. Index 8 is ignored and does not even allocate the value; the
    // first valid index creates all eight 4-byte floats, 32 bytes, with the others at 0.0.
    u.SetUnreservedBandwidth(8, one);
    EXPECT_TRUE(u.GetValue().IsEmpty());
    u.SetUnreservedBandwidth(3, one);
    EXPECT_EQ(u.GetValue().GetSize(), 32u);
    EXPECT_EQ(u.GetUnreservedBandwidth(3), one);
    EXPECT_EQ(u.GetUnreservedBandwidth(2), EIEEFloat());

    EOSPFTeTlvLink link;
    EOSPFTeTlvSubFieldMetric m;
    m.SetUnsigned(5);
    EXPECT_TRUE(link.SetSubField(m));
    m.SetUnsigned(6);
    // Setting a type that is already present replaces it, so the link stays at 4 + 8 = 12 bytes
    // and does not grow to 20. Decoding behaves differently, as shown at the end of this test.
    EXPECT_TRUE(link.SetSubField(m));
    EXPECT_EQ(link.GetSubFields().size(), 1u);
    EXPECT_EQ(link.GetTotalLength(), 12u);
    EXPECT_TRUE(link.RemoveSubField(kOSPFTeSubMetric));
    EXPECT_FALSE(link.HasSubField(kOSPFTeSubMetric));
    EXPECT_EQ(link.GetTotalLength(), 4u);
    // Decoding keeps duplicates.
    link.Decode(Hex("0002 0010 0005 0004 00000001 0005 0004 00000002"), 0, 0);
    EXPECT_EQ(link.GetSubFields().size(), 2u);
}

TEST(OSPFTeTlv, RestartReasonsAndOlderSettings)
{
    std::string text;
    // The += yields text itself, so the function appends its name right after the bar. Reason 4
    // has no name and adds nothing, which is why the expected text ends in a bare bar.
    for (unsigned r = 0; r <= 4; ++r) WriteRestartReason(r, text += "|");
    EXPECT_EQ(text, "|Unknown|Software Restart|Software Reload/Upgrade|Switch to Redundant Control Processor|");

    EOSPFTrafficEngineering te;
    EIEEFloat f;
    f.SetFromUnsigned(1000);
    te.SetMaxBandwidth(f);
    te.SetUnreservedBandwidth(7, f);
    EXPECT_FALSE(te.SetUnreservedBandwidth(8, f));
    te.SetEnabled(true);
    te.SetMetric(12);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << te;
    EOSPFTrafficEngineering back;
    EmProto_EArchive in = Loading(out.ToText());
    in >> back;
    EIEEFloat got;
    EXPECT_TRUE(back.GetUnreservedBandwidth(7, got));
    EXPECT_EQ(got, f);
    EXPECT_EQ(back.GetMaxBandwidth(), f);
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(back.GetMetric(), 12);

    // The blob form leaves the eight unreserved bandwidths at 0.0.
    EmProto_EArchive blobs;
    blobs.SetMode(EmProto_EArchive::kModeStoring);
    blobs << EOSPFTrafficEngineering::kVersionBlobs << true << 3 << 4 << f.ToBlob() << f.ToBlob();
    EmProto_EArchive blobsIn = Loading(blobs.ToText());
    blobsIn >> back;
    // back still held 1000 at priority 7 from the load above, so this also shows that loading the
    // blob form clears old values.
    EXPECT_EQ(back.GetUnreservedBandwidths(), std::vector<EIEEFloat>(8));
    EXPECT_EQ(back.GetMaxReservableBandwidth(), f);
    EXPECT_EQ(back.GetLegacyValue(), 3);
    EmProto_EArchive bad = Loading("7 ");
    // The capture only keeps the error message out of the test output; its text is dropped.
    testing::internal::CaptureStdout();
    EXPECT_THROW(bad >> back, EmProto_ESerializeError);
    testing::internal::GetCapturedStdout();
}

// --- SR -------------------------------------------------------------------------------

TEST(OSPFSRTlv, AlgorithmGolden)
{
    EOSPFSRAlgorithTlv alg;
    EXPECT_EQ(alg.GetTotalLength(), 4u);
    EmProto_EBlob none;
    // With no algorithms nothing is written, although GetTotalLength still counts the 4-byte
    // header. Do not take that length as the number of bytes Encode will produce.
    EXPECT_EQ(alg.Encode(none, 0), 0u);
    EXPECT_EQ(none.GetSize(), 0u);
    alg.AddAlgorithm(0);
    alg.AddAlgorithm(1);
    // Two one-byte algorithms give length 2, padded to 4 after the header: 4 + 4 = 8.
    EXPECT_EQ(alg.GetTotalLength(), 8u);
    EXPECT_EQ(HexOf(EncodeTlv(alg)), "0008000200010000");
    EOSPFSRAlgorithTlv copy(alg);
    EXPECT_EQ(copy.GetAlgorithmCount(), 2u);
}

TEST(OSPFSRTlv, PrefixAndAdjacencySids)
{
    EOSPFPrefixSIDSubTlv p;
    // The V flag makes the SID a 3-byte label, so the length is 4 + 3 = 7 and one byte of padding
    // follows. 16000 is 003e80, and decoding returns the padded 12.
    p.SetFlags(EOSPFPrefixSIDSubTlv::kFlagV);
    p.SetSid(16000);
    EmProto_EBlob b = EncodeTlv(p);
    EXPECT_EQ(p.GetLength(), 7);
    EXPECT_EQ(HexOf(b, 8), "003e8000");
    EOSPFPrefixSIDSubTlv d;
    EXPECT_EQ(d.Decode(b, 0, 0), 12u);
    EXPECT_EQ(d.GetSid(), 16000u);

    EOSPFSRAdjSIDSSubTlv label;
    label.SetFlags(EOSPFSRAdjSIDSSubTlv::kFlagV);
    label.SetSid(24000);
    EXPECT_EQ(HexOf(EncodeTlv(label)), "000200074000000000" "5dc000");
    EOSPFSRAdjSIDSSubTlv index;
    // Without the V flag the SID is a 4-byte index, so the length is 8 and no padding is needed:
    // 24000 is written 00005dc0 instead of 005dc0 and a pad byte.
    index.SetFlags(0x08);
    index.SetSid(24000);
    EXPECT_EQ(HexOf(EncodeTlv(index)), "00020008080000000000" "5dc0");
    EOSPFSRLanAdjSIDSSubTlv lan;
    lan.SetFlags(EOSPFSRAdjSIDSSubTlv::kFlagV);
    lan.SetNeighborId(0x02020202);
    lan.SetSid(3);
    // The neighbour adds 4 bytes: 4 of header, then 4 + 4 + 3 = 11 padded to 12.
    EXPECT_EQ(lan.GetTotalLength(), 16u);
    EOSPFSRLanAdjSIDSSubTlv lanBack;
    EXPECT_EQ(lanBack.Decode(EncodeTlv(lan), 0, 0), 16u);
    EXPECT_EQ(lanBack.GetNeighborId(), 0x02020202u);
    EXPECT_EQ(lanBack.GetSid(), 3u);
}

TEST(OSPFSRTlv, LabelRangeKeepsItsReservedOctet)
{
    EOSPFSRLabelRangeTlv r(0);
    // The range size takes three bytes, 001f40 for 8000, and the fourth is the reserved octet. The
    // nested label is three bytes as well, 003e80 for 16000, plus padding.
    EmProto_EBlob b = Hex("0009 000c 001f4000 0001 0003 003e8000");
    EXPECT_EQ(r.Decode(b, 0, 0), 16u);
    EXPECT_EQ(r.GetRangeSize(), 8000u);
    EXPECT_EQ(r.GetFlag(), 0);
    ASSERT_EQ(r.GetSubTlvs().size(), 1u);
    EXPECT_EQ(static_cast<EOSPFLabelSubTlv&>(*r.GetSubTlvs()[0]).GetLabel(), 16000u);
    EXPECT_EQ(HexOf(EncodeTlv(r)), HexOf(b));
    // The constructor argument chooses the TLV type; 1 gives the local block.
    EOSPFSRLabelRangeTlv local(1);
    EXPECT_EQ(local.GetType(), kOSPFSRLocalBlock);
}

TEST(OSPFSRTlv, ExtendedLinkAndPrefixRangeSubTlvs)
{
    // Adjacency-SID, then a sub-TLV of type 5 that is skipped.
    EmProto_EBlob link = Hex("0001 0020 01000000 02020202 0a000001  0002 0008 00000000 00000005  0005 0004 00000000");
    EOSPFSRExtendedLinkTlv l;
    // The skipped sub-TLV still counts towards the bytes read: 4 + 12 + 12 + 8 = 36.
    EXPECT_EQ(l.Decode(link, 0, 0), link.GetSize());
    ASSERT_EQ(l.GetSubTlvs().size(), 1u);
    EXPECT_EQ(static_cast<EOSPFSRAdjSIDSSubTlv&>(*l.GetSubTlvs()[0]).GetSid(), 5u);

    EmProto_EBlob range =
        Hex("0002 0024 18000004 00000000 0a000000  0002 0008 00000000 00000001  0002 0008 00000000 00000002");
    EOSPFSRExtPrefixRangeTlv r;
    EXPECT_EQ(r.Decode(range, 0, 0), range.GetSize());
    ASSERT_EQ(r.GetSubTlvs().size(), 2u);
    EXPECT_EQ(static_cast<EOSPFPrefixSIDSubTlv&>(*r.GetSubTlvs()[1]).GetSid(), 2u);
    uint32_t index = 0;
    EXPECT_TRUE(r.IsInRange(0x0a000307, index));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(r.IsInRange(0x0a000400, index));
    EXPECT_EQ(HexOf(EncodeTlv(r)), HexOf(range));
}

// --- BIER --------------------------------------------------------------------------------

// A named namespace: gtest derives each test from the fixture.
namespace bier_defaults_test {

// The two BIER type numbers are process-wide settings that decoding depends on. They are put back
// to 9 and 10 both before and after each test, so a changed value cannot leak into another one.
class BierDefaults : public testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore()
    {
        EOSPFBierSubTlvType(9, true);
        EOSPFBierMplsEncapSubTlvType(10, true);
    }
};

TEST_F(BierDefaults, SubTlvGolden)
{
    EOSPFBIERSubTlv bier;
    bier.SetSubDomainId(1);
    bier.SetBfrId(5);
    auto* encap = new EOSPFBIERMPLSEncapSubTlv();
    encap->SetMaxSi(2);
    encap->SetLabel(100);
    encap->SetBitStringLength(1);
    // The BIER sub-TLV takes over the object made with new, so the test must not delete it.
    bier.AddSubTlv(encap);
    EmProto_EBlob b = EncodeTlv(bier);
    // Eight bytes of its own fields plus the 12-byte encapsulation. In the last word the bit
    // string length sits in the top four bits, so 1 is written as 10000000.
    EXPECT_EQ(bier.GetLength(), 20);
    EXPECT_EQ(HexOf(b), "0009001401000005000000000" "00a000802000064" "10000000");
    EOSPFBIERSubTlv back;
    EXPECT_EQ(back.Decode(b, 0, 0), 24u);
    ASSERT_EQ(back.GetSubTlvs().size(), 1u);
    EXPECT_EQ(static_cast<EOSPFBIERMPLSEncapSubTlv&>(*back.GetSubTlvs()[0]).GetLabel(), 100u);
    EXPECT_EQ(static_cast<EOSPFBIERMPLSEncapSubTlv&>(*back.GetSubTlvs()[0]).GetBitStringLength(), 1);
}

TEST_F(BierDefaults, EncapsulationTypeSetting)
{
    const EmProto_EBlob ten = Hex("0009 0014 01000005 00000000 000a 0008 02000064 10000000");
    const EmProto_EBlob fortyTwo = Hex("0009 0014 01000005 00000000 002a 0008 02000064 10000000");
    // The call returns the type now in effect. From here on type 10 is unknown and skipped, while
    // 42 is read as the encapsulation.
    EXPECT_EQ(EOSPFBierMplsEncapSubTlvType(42, true), 42);
    EOSPFBIERSubTlv a;
    a.Decode(ten, 0, 0);
    EXPECT_TRUE(a.GetSubTlvs().empty());
    EOSPFBIERSubTlv b;
    b.Decode(fortyTwo, 0, 0);
    EXPECT_EQ(b.GetSubTlvs().size(), 1u);
    // Another sub-TLV first, then the encapsulation.
    EOSPFBierMplsEncapSubTlvType(10, true);
    EOSPFBIERSubTlv c;
    c.Decode(Hex("0009 001c 01000005 00000000 0007 0004 00000000 000a 0008 02000064 10000000"), 0, 0);
    // Type 7 is stepped over by its 8 bytes, and the encapsulation after it is still found.
    EXPECT_EQ(c.GetSubTlvs().size(), 1u);
    // Values copied at start go on being used whatever the default becomes.
    const EOSPFBierTypes engine{9, 42};
    // The default is 10 again at this point, so type 42 is recognised only because d uses the
    // types handed to it.
    EOSPFBIERSubTlv d(engine);
    d.Decode(fortyTwo, 0, 0);
    EXPECT_EQ(d.GetSubTlvs().size(), 1u);
}

TEST_F(BierDefaults, BierTypeFourReplacesPrefixSourceRouterId)
{
    const EmProto_EBlob prefix = Hex("0001 0014 01200000 01010101  0004 0008 01000005 00000000");
    EOSPFSRExtPrefixTlv plain;
    plain.Decode(prefix, 0, 0);
    ASSERT_EQ(plain.GetSubTlvs().size(), 1u);
    // The type number is 4 in both halves of the test, so only the dynamic type shows which class
    // was chosen.
    EXPECT_NE(dynamic_cast<EOSPFPrefixSrcRtrIdSubTlv*>(plain.GetSubTlvs()[0].get()), nullptr);
    // With BIER set to 4 the two meanings collide and BIER wins. The second TLV is both created
    // and decoded after the change.
    EOSPFBierSubTlvType(4, true);
    EOSPFSRExtPrefixTlv bier;
    bier.Decode(prefix, 0, 0);
    ASSERT_EQ(bier.GetSubTlvs().size(), 1u);
    EXPECT_NE(dynamic_cast<EOSPFBIERSubTlv*>(bier.GetSubTlvs()[0].get()), nullptr);
}

}  // namespace bier_defaults_test
