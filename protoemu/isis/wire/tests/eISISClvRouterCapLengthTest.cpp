// The router capability CLV (type 242) of every sub-CLV shape it sends:
// the bytes it encodes, and the length it reports (the value's length,
// the total with the type and length bytes) against the bytes encoded.
// Placement and the PDU's length ask a CLV its length before and after it
// is encoded, so the two must never disagree. Sub-CLVs beyond one value of
// 255 octets go out in several CLVs, each read back by our decoder (and by
// tshark's isis dissector in an LSP).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "eClock.h"
#include "eISISClvRouterCap.h"
#include "eISISLinkState.h"
#include "eRefereeSupport.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace clvroutercaplength {

using ISISClvRouterCapLength = RouterCapabilityCodesTest;

// The smallest capability the tests build on. Its value is the four-octet router ID and the flags
// octet, so five octets come before any sub-CLV in each expected string: F2 05 0A 00 00 01 03. A
// change here shifts the bytes and the split points of both tables below.
EISISClvRouterCapability Base()
{
    EISISClvRouterCapability clv;
    clv.routerId = 0x0A000001;
    clv.flags = 0x03;
    return clv;
}

// `sidLength` picks the width of the SID field and so the size of the sub-CLV. With 3 the value is
// flags 1, range 3 and SID 2 + 3, nine octets, or 11 with its own type and length; with 4 it is
// one octet more. The range is written in three octets: 8000 goes out as 00 1F 40.
EISISSubClvSRCap SrCap(uint32_t first, uint32_t size, uint32_t sidLength)
{
    EISISSubClvSRCap s;
    s.flags = 0xC0;
    s.sid.valueLength = sidLength;
    s.sid.value = first;
    s.range.Set(size);
    return s;
}

// The fields set here and one left at its default give a fixed part of four octets. For algorithm
// 128 the whole sub-CLV is 1A 04 80 01 00 C8: type 26, length 4, algorithm, metric type, the
// untouched field as 00, and priority 200.
EISISFlexAlgoDefinition Fad(uint8_t algorithm)
{
    EISISFlexAlgoDefinition fad;
    fad.tlvType = 26;
    fad.flexAlgorithm = algorithm;
    fad.metricType = 1;
    fad.priority = 200;
    return fad;
}

// A factory rather than a finished object, so each test builds its own capability and nothing one
// test does to it reaches another. The name is also a lookup key: two later tests find their cases
// by it, so renaming a case means changing them as well.
struct LengthCase {
    const char* name;
    std::function<EISISClvRouterCapability()> make;
    std::string hex;  // the encoded CLV, type and length bytes included
};

// The table is built on the first call and the same object is returned afterwards. The searches
// below rely on that, since they take begin() and end() from separate calls and both must belong
// to one vector.
const std::vector<LengthCase>& Cases()
{
    static const std::vector<LengthCase> cases = {
        {"router ID and flags only", [] { return Base(); }, "F2 05 0A 00 00 01 03"},
        {"SR capability, label", [] {
             auto c = Base();
             c.srCaps = {SrCap(16000, 8000, 3)};
             return c;
         }, "F2 10 0A 00 00 01 03 02 09 C0 00 1F 40 01 03 00 3E 80"},
        {"SR capability, index", [] {
             auto c = Base();
             // 70000 is 0x11170 and goes into the four-octet SID as 00 01 11 70. The extra octet
             // shows in both lengths, 0A for the sub-CLV and 11 for the CLV, against 09 and 10 in
             // the case before.
             c.srCaps = {SrCap(70000, 100, 4)};
             return c;
         }, "F2 11 0A 00 00 01 03 02 0A C0 00 00 64 01 04 00 01 11 70"},
        {"SR capabilities, two ranges", [] {
             auto c = Base();
             // In this form every range is a sub-CLV of its own, and the two may differ in SID
             // width: 11 octets and 12 after the first five make 28, or 1C.
             c.srCaps = {SrCap(16000, 8000, 3), SrCap(900000, 10, 4)};
             return c;
         },
         "F2 1C 0A 00 00 01 03 02 09 C0 00 1F 40 01 03 00 3E 80 02 0A C0 00 00 0A 01 04 00 0D BB A0"},
        {"multi-range SR capability, the second not sent", [] {
             auto c = Base();
             // Here one sub-CLV holds several ranges after a single flags octet: 1 + (3 + 5) + (3
             // + 6) = 18, or 12 in hex. AddRange writes a three-octet SID unless told otherwise.
             EISISSubClvSRCapNew first;
             first.flags = 0x80;
             first.AddRange(16000, 8000);
             first.AddRange(100000, 50, 4);
             EISISSubClvSRCapNew second;
             second.AddRange(1, 1);
             // Only the first element of this list goes out. The reported length has to leave out
             // the second as well, or it would disagree with the bytes.
             c.srCapNews = {first, second};
             return c;
         }, "F2 19 0A 00 00 01 03 02 12 80 00 1F 40 01 03 00 3E 80 00 00 32 01 04 00 01 86 A0"},
        {"multi-range SR capability, more SIDs than ranges", [] {
             auto c = Base();
             EISISSubClvSRCapNew ranges;
             ranges.AddRange(16000, 8000);
             ranges.AddRange(40000, 1000);
             // AddRange stores a range and its SID in separate lists, so dropping the last range
             // leaves two SIDs against one range. Encoder and length must both stop at the
             // complete pairs; the SID of 40000 appears nowhere in the expected bytes.
             ranges.ranges.pop_back();
             c.srCapNews = {ranges};
             return c;
         }, "F2 10 0A 00 00 01 03 02 09 00 00 1F 40 01 03 00 3E 80"},
        {"multi-range SR capability, no range", [] {
             auto c = Base();
             // With no ranges the sub-CLV is still sent, holding just its flags octet: 02 01 00.
             c.srCapNews = {EISISSubClvSRCapNew()};
             return c;
         }, "F2 08 0A 00 00 01 03 02 01 00"},
        {"mapping-server preference", [] {
             auto c = Base();
             c.srmsPreference.present = true;
             c.srmsPreference.preference = 7;
             return c;
         }, "F2 08 0A 00 00 01 03 18 01 07"},
        {"SRv6 capabilities", [] {
             auto c = Base();
             c.srv6Cap.present = true;
             c.srv6Cap.flags = 0x4000;
             return c;
         }, "F2 09 0A 00 00 01 03 19 02 40 00"},
        {"node MSD, no value", [] {
             auto c = Base();
             // Being present is enough to send the sub-CLV, even with an empty value: 17 00.
             c.nodeMsd.present = true;
             return c;
         }, "F2 07 0A 00 00 01 03 17 00"},
        {"node MSD, every kind", [] {
             auto c = Base();
             c.nodeMsd.present = true;
             // Each index has its own type octet on the wire, and these do not run in sequence:
             // 01, 29, 2A, 2C, 2D for 0 to 4. The values 8 to 12 differ so that a swapped pair
             // would show. Five pairs make the length 0A.
             for (unsigned k = 0; k < 5; ++k) {
                 c.nodeMsd.hasValue[k] = true;
                 c.nodeMsd.values[k] = static_cast<uint8_t>(8 + k);
             }
             return c;
         }, "F2 11 0A 00 00 01 03 17 0A 01 08 29 09 2A 0A 2C 0B 2D 0C"},
        {"node MSD, values kept but not present", [] {
             auto c = Base();
             // A value is set but `present` is not, so nothing may be sent or counted. The
             // expected bytes are those of the bare capability.
             c.nodeMsd.hasValue[2] = true;
             c.nodeMsd.values[2] = 4;
             return c;
         }, "F2 05 0A 00 00 01 03"},
        {"algorithms, two sub-CLVs and an empty one", [] {
             auto c = Base();
             EISISSubClvSRAlgo a;
             a.algorithms = {0, 1};
             EISISSubClvSRAlgo b;
             b.algorithms = {128, 129, 130};
             // Each element becomes its own sub-CLV, in list order. The empty one is not skipped:
             // it goes out as 13 00 and counts for two octets.
             c.srAlgos = {a, b, EISISSubClvSRAlgo()};
             return c;
         }, "F2 10 0A 00 00 01 03 13 02 00 01 13 03 80 81 82 13 00"},
        {"SR local blocks, the second not sent", [] {
             auto c = Base();
             EISISSubClvSRLB first;
             first.AddRange(15000, 1000);
             first.AddRange(300000, 16, 4);
             EISISSubClvSRLB second;
             second.AddRange(1, 1);
             // As with the multi-range SR capability, just the first block is sent, with all its
             // ranges: 1 + 8 + 9 = 18 octets of value, 12 in hex.
             c.srlbs = {first, second};
             return c;
         }, "F2 19 0A 00 00 01 03 16 12 00 00 03 E8 01 03 00 3A 98 00 00 10 01 04 00 04 93 E0"},
        {"flexible algorithm definitions with sub-TLVs", [] {
             auto c = Base();
             EISISFlexAlgoDefinition bare = Fad(128);
             EISISFlexAlgoDefinition full = Fad(129);
             // The second argument counts four-octet words for this type, so 2 makes eight octets.
             // With the other three sub-TLVs the value of `full` is 4 + 10 + 3 + 5 + 6 = 28, or
             // 1C.
             full.AddSubTlv(FlexAlgoSubTlv(1, 2, "00 00 00 01 00 00 00 02"));
             // Flags sub-TLVs are sized differently from the word-counted ones: length 0 with the
             // flag set still gives one octet, 04 01 80, and length 3 gives three octets, 04 03 00
             // AA BB.
             full.AddSubTlv(FlexAlgoSubTlv(FlexAgSubTlvData::kTypeFlags, 0, "", true));
             full.AddSubTlv(FlexAlgoSubTlv(FlexAgSubTlvData::kTypeFlags, 3, "AA BB"));
             // One word is asked for and no bytes are given, so the word goes out as zeros: 02 04
             // 00 00 00 00. The length follows the word count, not the bytes supplied.
             full.AddSubTlv(FlexAlgoSubTlv(2, 1, ""));
             c.flexAlgos = {bare, full};
             return c;
         },
         "F2 29 0A 00 00 01 03 1A 04 80 01 00 C8 1A 1C 81 01 00 C8 01 08 00 00 00 01 00 00 00 02 04 01 80 "
         "04 03 00 AA BB 02 04 00 00 00 00"},
        {"TRILL version with flags", [] {
             auto c = Base();
             c.trillVersion.present = true;
             c.trillVersion.maxVersion = 1;
             c.trillVersion.flags = 0x81000000;
             // This length decides whether the flags are sent. At 4 they follow the version octet,
             // for a value of five; the next case leaves it at its default and the same flags must
             // neither appear nor be counted.
             c.trillVersion.flagsPartLength = 4;
             return c;
         }, "F2 0C 0A 00 00 01 03 0D 05 01 81 00 00 00"},
        {"TRILL version alone, its flags kept but not sent", [] {
             auto c = Base();
             c.trillVersion.present = true;
             c.trillVersion.flags = 0x81000000;
             return c;
         }, "F2 08 0A 00 00 01 03 0D 01 00"},
        {"TRILL nicknames and tree", [] {
             auto c = Base();
             c.nickName.present = true;
             // A record takes five octets: 80, then 300 as 01 2C, then the nickname 0A 0B. Two
             // records give the length 0A.
             c.nickName.AddRecord({0x80, 300, 0x0A0B});
             c.nickName.AddRecord({0x40, 1, 0x0C0D});
             c.tree.present = true;
             c.tree.treesToCompute = 2;
             c.tree.maxTreesAbleToCompute = 3;
             c.tree.treesToUse = 4;
             return c;
         }, "F2 19 0A 00 00 01 03 06 0A 80 01 2C 0A 0B 40 00 01 0C 0D 07 06 00 02 00 03 00 04"},
        {"TRILL nickname present without records", [] {
             auto c = Base();
             // Presence alone decides here too: without records the sub-CLV goes out as 06 00.
             c.nickName.present = true;
             return c;
         }, "F2 07 0A 00 00 01 03 06 00"},
        {"TRILL tree roots, FTAGs, VLANs and channels", [] {
             auto c = Base();
             EISISSubClvRootIdentifier roots;
             roots.startingTreeNumber = 1;
             roots.nicknames = {0x0A0B, 0x0C0D};
             // The default-built second element is sent with its starting number alone, 08 02 00
             // 00, since the nicknames are a variable tail after that field.
             c.rootIdentifiers = {roots, EISISSubClvRootIdentifier()};
             EISISSubClvFTAG ftag;
             EISISFTAGRecord record;
             record.ftagNumber = 1;
             // The system ID comes from a 32-bit and a 16-bit part and goes out as six octets, 11
             // 22 33 44 55 66. A whole record is 2 + 6 + 2 + 4 = 14 octets, so the two records
             // below give length 1C.
             record.systemId = EIsisRouterId(0x11223344, 0x5566);
             record.nickname = 0x0A0B;
             record.value = 0x00640000;
             ftag.AddRecord(record);
             ftag.AddRecord(record);
             c.ftags = {ftag};
             EISISSubClvInterestedVlan vlans;
             // M4 shares two octets with the start VLAN: its bit and 10 together are 80 0A. The
             // fixed part is ten octets and each root bridge adds six, which gives 22, or 16 in
             // hex. The default-built element after it has length 0A, the fixed part alone.
             vlans.SetM4(true).SetVlanStart(10).SetVlanEnd(20).SetNickname(0x0A0B).SetLostCounter(2);
             vlans.AddRootBridge(EmProto_EMACAddress("00:00:00:00:00:01"));
             vlans.AddRootBridge(EmProto_EMACAddress("00:00:00:00:00:02"));
             c.interestedVlans = {vlans, EISISSubClvInterestedVlan()};
             EISISSubClvRBCHANNELS channels;
             // The count is not written as it stands: 2 is expected as 04 on the wire, followed by
             // the offset 03 and the two bitmap octets. A default-built element keeps the two
             // leading octets, 10 02 00 00.
             channels.byteCount = 2;
             channels.offset = 3;
             channels.bitmap = {0x4A, 0x01};
             c.rbChannels = {channels, EISISSubClvRBCHANNELS()};
             return c;
         },
         "F2 5D 0A 00 00 01 03 08 06 00 01 0A 0B 0C 0D 08 02 00 00 B5 1C 00 01 11 22 33 44 55 66 0A 0B 00 "
         "64 00 00 00 01 11 22 33 44 55 66 0A 0B 00 64 00 00 0A 16 0A 0B 80 0A 00 14 00 00 00 02 00 00 00 "
         "00 00 01 00 00 00 00 00 02 0A 0A 00 00 00 00 00 00 00 00 00 00 10 04 04 03 4A 01 10 02 00 00"},
        {"unknown sub-CLVs, one longer than a length byte holds", [] {
             auto c = Base();
             EISISClvUnknown small;
             small.typeByte = 250;
             small.value = Bytes("01 02");
             EISISClvUnknown empty;
             empty.typeByte = 251;
             EISISClvUnknown big;
             big.typeByte = 252;
             // 520 hex digits make 260 octets. 260 leaves 4 modulo 256, and the expected sub-CLV
             // has length 04 with four octets behind it, so its length byte and its value agree
             // and a reader finds the next sub-CLV where it should.
             big.value = Bytes(std::string(2 * 260, 'A'));
             c.unknowns = {small, empty, big};
             return c;
         }, "F2 11 0A 00 00 01 03 FA 02 01 02 FB 00 FC 04 AA AA AA AA"},
        {"every kind at once", [] {
             // This case fixes the order of the kinds on the wire, which is not the order of their
             // type octets: 02, 02, 18, 19, 17, 13, 16, 1A, 0D, 06, 07, 08, B5, 0A, 10, then the
             // unknown ones. The value is 117 octets, or 75 in hex, still within one CLV.
             auto c = Base();
             c.srCaps = {SrCap(16000, 8000, 3)};
             EISISSubClvSRCapNew ranges;
             ranges.AddRange(16000, 8000);
             c.srCapNews = {ranges};
             // Presence is set and the values are left alone here and in several kinds below, so
             // the defaults are part of the expected bytes: this preference goes out as 01, the
             // SRv6 flags as 00 00.
             c.srmsPreference.present = true;
             c.srv6Cap.present = true;
             c.nodeMsd.present = true;
             c.nodeMsd.hasValue[0] = true;
             c.nodeMsd.values[0] = 10;
             EISISSubClvSRAlgo algo;
             algo.algorithms = {0};
             c.srAlgos = {algo};
             EISISSubClvSRLB srlb;
             srlb.AddRange(15000, 1000);
             c.srlbs = {srlb};
             c.flexAlgos = {Fad(128)};
             c.trillVersion.present = true;
             c.nickName.present = true;
             c.nickName.AddRecord({0x80, 1, 0x0101});
             c.tree.present = true;
             EISISSubClvRootIdentifier roots;
             roots.nicknames = {0x0101};
             c.rootIdentifiers = {roots};
             EISISSubClvFTAG ftag;
             ftag.AddRecord(EISISFTAGRecord());
             c.ftags = {ftag};
             c.interestedVlans = {EISISSubClvInterestedVlan()};
             c.rbChannels = {EISISSubClvRBCHANNELS()};
             EISISClvUnknown unknown;
             unknown.typeByte = 250;
             unknown.value = Bytes("FF");
             c.unknowns = {unknown};
             return c;
         },
         "F2 75 0A 00 00 01 03 02 09 C0 00 1F 40 01 03 00 3E 80 02 09 00 00 1F 40 01 03 00 3E 80 18 01 01 "
         "19 02 00 00 17 02 01 0A 13 01 00 16 09 00 00 03 E8 01 03 00 3A 98 1A 04 80 01 00 C8 0D 01 00 06 "
         "05 80 00 01 01 01 07 06 00 00 00 00 00 00 08 04 00 00 01 01 B5 0E 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 0A 0A 00 00 00 00 00 00 00 00 00 00 10 02 00 00 FA 01 FF"},
    };
    return cases;
}

TEST_F(ISISClvRouterCapLength, EncodedBytesAndLengths)
{
    for (const LengthCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const EISISClvRouterCapability clv = c.make();
        // The room of 4000 octets is far more than any case needs, so the capacity never shapes
        // these bytes.
        const std::string hex = EncodeHex(clv, 4000);
        EXPECT_EQ(c.hex, hex);
        // The expected lengths come from the octets really written, not from a number in the
        // table, so a wrong length cannot hide behind a matching table entry.
        const uint32_t bytes = Bytes(hex).GetSize();
        EXPECT_EQ(bytes, clv.GetTotalLength());
        // Subtracting 2 is right because each case in this table fits one CLV. A capability that
        // goes out in several has one type and length pair per CLV, and the split tests therefore
        // compare only the total.
        EXPECT_EQ(bytes - 2, clv.GetLength());
        // Encoded into too little room, the CLV still tells its whole size.
        EmProto_EBlob none;
        EXPECT_EQ(bytes, clv.Encode(none, 0));
    }
}

// Our decoder reads every SR capability the encoder writes, SID/labels
// of 3 and 4 octets in both forms, into the capability's sub-CLVs (none
// kept raw), and encodes it again to the same octets: the single-range
// form the single-range shapes, the multi-range form the others.
TEST_F(ISISClvRouterCapLength, EverySrCapabilitySentIsReadBackAsSent)
{
    // These strings must match names in the table letter for letter. A name that is not found
    // stops the test at the ASSERT instead of reading through end().
    const std::string shapes[] = {"SR capability, label",
                                  "SR capability, index",
                                  "SR capabilities, two ranges",
                                  "multi-range SR capability, the second not sent",
                                  "multi-range SR capability, more SIDs than ranges",
                                  "multi-range SR capability, no range"};
    for (const std::string& shape : shapes) {
        SCOPED_TRACE(shape);
        const auto c = std::find_if(Cases().begin(), Cases().end(), [&](const LengthCase& l) { return shape == l.name; });
        ASSERT_NE(Cases().end(), c);
        const EISISClvRouterCapability sent = c->make();
        EISISSubClvCodePoints codes = m_codes;
        // Both forms use sub-CLV type 2, so the octets alone do not tell the decoder which one it
        // has; the code points do. 0 selects the single-range form and 1 the multi-range form. It
        // is set on a copy of m_codes and has to be in use before RoundTrip decodes.
        codes.srCapabilityForm = sent.srCaps.empty() ? 1 : 0;
        Use(codes);
        const std::unique_ptr<EISISClvField> read = RoundTrip(c->hex);
        // The cast is to a reference, so a CLV decoded as any other type throws and fails the test
        // rather than giving a null to check.
        const auto& capability = dynamic_cast<const EISISClvRouterCapability&>(*read);
        // A sub-CLV the decoder could not place would land in `unknowns` and might still encode to
        // the same octets. The round trip alone would not notice that, so the lists are checked
        // too.
        EXPECT_TRUE(capability.unknowns.empty());
        EXPECT_EQ(sent.srCaps.size(), capability.srCaps.size());
        // At most one multi-range sub-CLV is sent, so two in the sent object still read back as
        // one. For the single-range shapes both sides are 0.
        EXPECT_EQ(std::min<size_t>(sent.srCapNews.size(), 1), capability.srCapNews.size());
    }
}

// Encoded into a blob of too little room, a CLV writes each field that
// fits whole below the capacity, nothing past it, and still accounts for
// all of its bytes.
TEST_F(ISISClvRouterCapLength, TooLittleRoomWritesWhatFitsWhole)
{
    struct RoomCase {
        const char* shape;  // a case of the table above
        unsigned capacity;
        std::string written;  // the blob's bytes afterwards
    };
    // The capacities sit around field borders. With room for 5, the router ID would need octets 2
    // to 5 and so a capacity of 6; it is left out whole and the blob ends at F2 05. Type and
    // length octets are fields of their own, which is why room for 20 ends on the 01 of a sub-TLV
    // without its length.
    const std::vector<RoomCase> cases = {
        {"router ID and flags only", 0, ""},
        {"router ID and flags only", 1, "F2"},
        {"router ID and flags only", 2, "F2 05"},
        {"router ID and flags only", 5, "F2 05"},
        {"router ID and flags only", 6, "F2 05 0A 00 00 01"},
        {"SR capability, label", 10, "F2 10 0A 00 00 01 03 02 09 C0"},
        {"SR capability, label", 13, "F2 10 0A 00 00 01 03 02 09 C0 00 1F 40"},
        {"SR capability, label", 17, "F2 10 0A 00 00 01 03 02 09 C0 00 1F 40 01 03"},
        {"flexible algorithm definitions with sub-TLVs", 20,
         "F2 29 0A 00 00 01 03 1A 04 80 01 00 C8 1A 1C 81 01 00 C8 01"},
        {"flexible algorithm definitions with sub-TLVs", 30,
         "F2 29 0A 00 00 01 03 1A 04 80 01 00 C8 1A 1C 81 01 00 C8 01 08 00 00 00 01 00 00 00 02 04"},
        {"every kind at once", 60,
         "F2 75 0A 00 00 01 03 02 09 C0 00 1F 40 01 03 00 3E 80 02 09 00 00 1F 40 01 03 00 3E 80 18 01 01 "
         "19 02 00 00 17 02 01 0A 13 01 00 16 09 00 00 03 E8 01 03 00 3A 98 1A 04 80 01 00 C8"},
        {"every kind at once", 118,
         "F2 75 0A 00 00 01 03 02 09 C0 00 1F 40 01 03 00 3E 80 02 09 00 00 1F 40 01 03 00 3E 80 18 01 01 "
         "19 02 00 00 17 02 01 0A 13 01 00 16 09 00 00 03 E8 01 03 00 3A 98 1A 04 80 01 00 C8 0D 01 00 06 "
         "05 80 00 01 01 01 07 06 00 00 00 00 00 00 08 04 00 00 01 01 B5 0E 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 0A 0A 00 00 00 00 00 00 00 00 00 00 10 02 00 00 FA 01"},
    };
    for (const RoomCase& r : cases) {
        SCOPED_TRACE(std::string(r.shape) + ", room " + std::to_string(r.capacity));
        // Both names are C strings, so one is turned into a std::string; comparing them directly
        // would compare pointers.
        const auto shape = std::find_if(Cases().begin(), Cases().end(),
                                        [&](const LengthCase& c) { return std::string(c.name) == r.shape; });
        ASSERT_NE(Cases().end(), shape);
        const EISISClvRouterCapability clv = shape->make();
        EmProto_EBlob blob = Room(r.capacity);
        // The return value is the full size whatever the capacity, so a caller can learn from it
        // how much room to provide. The next check bounds what was really written, which may be
        // less than the capacity when the next field does not fit.
        EXPECT_EQ(Bytes(shape->hex).GetSize(), clv.Encode(blob, 0));
        EXPECT_LE(blob.GetSize(), r.capacity);
        EXPECT_EQ(r.written, Hex(blob));
    }
}

// --- beyond one CLV -------------------------------------------------------------------------

// `n` octets of `octet`, in hex.
std::string Fill(const char* octet, unsigned n)
{
    std::string hex;
    for (unsigned i = 0; i < n; ++i) hex += (i == 0 ? "" : " ") + std::string(octet);
    return hex;
}

// Takes `length` + 2 octets in a CLV. Next to the router ID and flags, 248 is the longest value
// that still fits: 5 + 2 + 248 = 255.
EISISClvUnknown UnknownSub(uint8_t type, unsigned length)
{
    EISISClvUnknown u;
    u.typeByte = type;
    u.value = Bytes(Fill("5A", length));
    return u;
}

// `read` has one entry per CLV on the wire, so its size is also the number of CLVs expected. `hex`
// is checked against the encoder and then serves as input for the decoding tests.
struct SplitCase {
    const char* name;
    std::function<EISISClvRouterCapability()> make;
    std::string hex;  // every CLV encoded, one after the other
    // What our decoder reads from each CLV, in order (see Summary).
    std::vector<std::string> read;
};

// The sub-CLVs a decoded CLV holds, by kind.
std::string Summary(const EISISClvRouterCapability& c)
{
    std::string s;
    const auto add = [&](const char* kind, size_t n) {
        if (n != 0) s += (s.empty() ? "" : ", ") + std::string(kind) + " " + std::to_string(n);
    };
    add("SR", c.srCaps.size());
    add("SRMS", c.srmsPreference.present ? 1 : 0);
    add("algorithms", c.srAlgos.size());
    add("FAD", c.flexAlgos.size());
    add("unknown", c.unknowns.size());
    return s;
}

// The value is 5 + 3 + 2 + `unknownLength` octets. 245 fills it to exactly 255, while 246 makes
// 256 and pushes the unknown sub-CLV into a second CLV.
EISISClvRouterCapability PreferenceAndUnknown(unsigned unknownLength)
{
    EISISClvRouterCapability c = Base();
    c.srmsPreference.present = true;
    c.srmsPreference.preference = 7;
    c.unknowns = {UnknownSub(250, unknownLength)};
    return c;
}

// Each range takes 11 octets. 22 of them give 5 + 242 = 247, or F7, and a 23rd would make 258, so
// the remaining eight move on: 5 + 88 = 93, or 5D. The labels rise by 100, so a lost or reordered
// range changes the octets.
EISISClvRouterCapability ThirtyRanges()
{
    EISISClvRouterCapability c = Base();
    for (uint32_t i = 0; i < 30; ++i) c.srCaps.push_back(SrCap(16000 + i * 100, 100, 3));
    return c;
}

// The algorithms take 4 octets, each definition 12 and the last sub-CLV 3. For 45 definitions the
// first CLV holds 5 + 4 + 20 * 12 = 249, the second 5 + 20 * 12 = 245 and the third 5 + 5 * 12 + 3
// = 68. A `count` above 128 would take the algorithm number past 255.
EISISClvRouterCapability Definitions(uint8_t count)
{
    EISISClvRouterCapability c = Base();
    EISISSubClvSRAlgo algorithms;
    algorithms.algorithms = {0, 1};
    c.srAlgos = {algorithms};
    for (uint8_t i = 0; i < count; ++i) {
        EISISFlexAlgoDefinition fad = Fad(static_cast<uint8_t>(128 + i));
        // An exclude-any admin group of one 4-octet word.
        fad.AddSubTlv(FlexAlgoSubTlv(1, 1, "00 00 00 0F"));
        c.flexAlgos.push_back(fad);
    }
    // An unknown sub-CLV comes after the definitions, so the last CLV mixes kinds and shows that a
    // new CLV is not opened merely because the kind changes.
    EISISClvUnknown last;
    last.typeByte = 250;
    last.value = Bytes("FF");
    c.unknowns = {last};
    return c;
}

const std::vector<SplitCase>& SplitCases()
{
    static const std::vector<SplitCase> cases = {
        {"the last sub-CLV ends at octet 255: one CLV", [] { return PreferenceAndUnknown(245); },
         "F2 FF 0A 00 00 01 03 18 01 07 FA F5 " + Fill("5A", 245), {"SRMS 1, unknown 1"}},
        {"one octet over: the last sub-CLV opens a second CLV", [] { return PreferenceAndUnknown(246); },
         "F2 08 0A 00 00 01 03 18 01 07 F2 FD 0A 00 00 01 03 FA F6 " + Fill("5A", 246),
         {"SRMS 1", "unknown 1"}},
        {"thirty SR ranges: twenty-two, then eight", ThirtyRanges,
         "F2 F7 0A 00 00 01 03 02 09 C0 00 00 64 01 03 00 3E 80 02 09 C0 00 00 64 01 03 00 3E E4 02 09 C0 "
         "00 00 64 01 03 00 3F 48 02 09 C0 00 00 64 01 03 00 3F AC 02 09 C0 00 00 64 01 03 00 40 10 02 09 "
         "C0 00 00 64 01 03 00 40 74 02 09 C0 00 00 64 01 03 00 40 D8 02 09 C0 00 00 64 01 03 00 41 3C 02 "
         "09 C0 00 00 64 01 03 00 41 A0 02 09 C0 00 00 64 01 03 00 42 04 02 09 C0 00 00 64 01 03 00 42 68 "
         "02 09 C0 00 00 64 01 03 00 42 CC 02 09 C0 00 00 64 01 03 00 43 30 02 09 C0 00 00 64 01 03 00 43 "
         "94 02 09 C0 00 00 64 01 03 00 43 F8 02 09 C0 00 00 64 01 03 00 44 5C 02 09 C0 00 00 64 01 03 00 "
         "44 C0 02 09 C0 00 00 64 01 03 00 45 24 02 09 C0 00 00 64 01 03 00 45 88 02 09 C0 00 00 64 01 03 "
         "00 45 EC 02 09 C0 00 00 64 01 03 00 46 50 02 09 C0 00 00 64 01 03 00 46 B4 F2 5D 0A 00 00 01 03 "
         "02 09 C0 00 00 64 01 03 00 47 18 02 09 C0 00 00 64 01 03 00 47 7C 02 09 C0 00 00 64 01 03 00 47 "
         "E0 02 09 C0 00 00 64 01 03 00 48 44 02 09 C0 00 00 64 01 03 00 48 A8 02 09 C0 00 00 64 01 03 00 "
         "49 0C 02 09 C0 00 00 64 01 03 00 49 70 02 09 C0 00 00 64 01 03 00 49 D4",
         {"SR 22", "SR 8"}},
        {"forty-five flexible algorithm definitions in three CLVs", [] { return Definitions(45); },
         "F2 F9 0A 00 00 01 03 13 02 00 01 1A 0A 80 01 00 C8 01 04 00 00 00 0F 1A 0A 81 01 00 C8 01 04 00 "
         "00 00 0F 1A 0A 82 01 00 C8 01 04 00 00 00 0F 1A 0A 83 01 00 C8 01 04 00 00 00 0F 1A 0A 84 01 00 "
         "C8 01 04 00 00 00 0F 1A 0A 85 01 00 C8 01 04 00 00 00 0F 1A 0A 86 01 00 C8 01 04 00 00 00 0F 1A "
         "0A 87 01 00 C8 01 04 00 00 00 0F 1A 0A 88 01 00 C8 01 04 00 00 00 0F 1A 0A 89 01 00 C8 01 04 00 "
         "00 00 0F 1A 0A 8A 01 00 C8 01 04 00 00 00 0F 1A 0A 8B 01 00 C8 01 04 00 00 00 0F 1A 0A 8C 01 00 "
         "C8 01 04 00 00 00 0F 1A 0A 8D 01 00 C8 01 04 00 00 00 0F 1A 0A 8E 01 00 C8 01 04 00 00 00 0F 1A "
         "0A 8F 01 00 C8 01 04 00 00 00 0F 1A 0A 90 01 00 C8 01 04 00 00 00 0F 1A 0A 91 01 00 C8 01 04 00 "
         "00 00 0F 1A 0A 92 01 00 C8 01 04 00 00 00 0F 1A 0A 93 01 00 C8 01 04 00 00 00 0F F2 F5 0A 00 00 "
         "01 03 1A 0A 94 01 00 C8 01 04 00 00 00 0F 1A 0A 95 01 00 C8 01 04 00 00 00 0F 1A 0A 96 01 00 C8 "
         "01 04 00 00 00 0F 1A 0A 97 01 00 C8 01 04 00 00 00 0F 1A 0A 98 01 00 C8 01 04 00 00 00 0F 1A 0A "
         "99 01 00 C8 01 04 00 00 00 0F 1A 0A 9A 01 00 C8 01 04 00 00 00 0F 1A 0A 9B 01 00 C8 01 04 00 00 "
         "00 0F 1A 0A 9C 01 00 C8 01 04 00 00 00 0F 1A 0A 9D 01 00 C8 01 04 00 00 00 0F 1A 0A 9E 01 00 C8 "
         "01 04 00 00 00 0F 1A 0A 9F 01 00 C8 01 04 00 00 00 0F 1A 0A A0 01 00 C8 01 04 00 00 00 0F 1A 0A "
         "A1 01 00 C8 01 04 00 00 00 0F 1A 0A A2 01 00 C8 01 04 00 00 00 0F 1A 0A A3 01 00 C8 01 04 00 00 "
         "00 0F 1A 0A A4 01 00 C8 01 04 00 00 00 0F 1A 0A A5 01 00 C8 01 04 00 00 00 0F 1A 0A A6 01 00 C8 "
         "01 04 00 00 00 0F 1A 0A A7 01 00 C8 01 04 00 00 00 0F F2 44 0A 00 00 01 03 1A 0A A8 01 00 C8 01 "
         "04 00 00 00 0F 1A 0A A9 01 00 C8 01 04 00 00 00 0F 1A 0A AA 01 00 C8 01 04 00 00 00 0F 1A 0A AB "
         "01 00 C8 01 04 00 00 00 0F 1A 0A AC 01 00 C8 01 04 00 00 00 0F FA 01 FF",
         {"algorithms 1, FAD 20", "FAD 20", "FAD 5, unknown 1"}},
        {"a sub-CLV longer than a CLV holds is not sent", [] {
             // 5 + 2 + 249 is 256, so this sub-CLV would not fit even in a CLV of its own. It is
             // left out of the octets and the length, and the small one after it still joins the
             // first CLV: 5 + 3 + 3 = 11, or 0B.
             EISISClvRouterCapability c = PreferenceAndUnknown(249);
             EISISClvUnknown small;
             small.typeByte = 251;
             small.value = Bytes("AA");
             c.unknowns.push_back(small);
             return c;
         }, "F2 0B 0A 00 00 01 03 18 01 07 FB 01 AA", {"SRMS 1, unknown 1"}},
    };
    return cases;
}

TEST_F(ISISClvRouterCapLength, BeyondOneValueTheSubClvsGoWholeIntoSeveralClvs)
{
    for (const SplitCase& c : SplitCases()) {
        SCOPED_TRACE(c.name);
        const EISISClvRouterCapability clv = c.make();
        const std::string hex = EncodeHex(clv, 4000);
        EXPECT_EQ(c.hex, hex);
        const EmProto_EBlob bytes = Bytes(hex);
        EXPECT_EQ(bytes.GetSize(), clv.GetTotalLength());
        EmProto_EBlob none;
        EXPECT_EQ(bytes.GetSize(), clv.Encode(none, 0));
        // Our decoder reads each CLV whole, with the router ID and the flags,
        // and encodes it again to its own octets.
        std::vector<std::string> read;
        // Walks the CLVs by their own length octets: `total` is that octet plus the type and
        // length. The loop condition guarantees that both can be read, and the ASSERT keeps the
        // slice below inside the buffer.
        for (uint32_t at = 0; at + 2 <= bytes.GetSize();) {
            const uint32_t total = 2u + bytes.GetData()[at + 1];
            ASSERT_LE(at + total, bytes.GetSize());
            const std::string one = Hex(EmProto_EBlob(bytes.GetData() + at, total));
            const std::unique_ptr<EISISClvField> decoded = RoundTrip(one);
            const auto& capability = dynamic_cast<const EISISClvRouterCapability&>(*decoded);
            EXPECT_EQ(0x0A000001u, capability.routerId);
            EXPECT_EQ(0x03, capability.flags);
            read.push_back(Summary(capability));
            at += total;
        }
        // Comparing the whole lists checks the number of CLVs and their order along with the share
        // each one got.
        EXPECT_EQ(c.read, read);
    }
}

// The CLVs a capability went out in, each decoded and taken together in
// the order they came, are the capability: they encode to the octets of
// the whole.
TEST_F(ISISClvRouterCapLength, TheClvsOfASplitCapabilityReadTogetherAsTheWhole)
{
    // This test starts from the table's octets instead of encoding first, so it exercises the
    // decoder and TakeLater on known input.
    for (const SplitCase& c : SplitCases()) {
        SCOPED_TRACE(c.name);
        const EmProto_EBlob bytes = Bytes(c.hex);
        std::unique_ptr<EISISClvRouterCapability> together;
        for (uint32_t at = 0; at + 2 <= bytes.GetSize();) {
            const uint32_t total = 2u + bytes.GetData()[at + 1];
            ASSERT_LE(at + total, bytes.GetSize());
            const std::unique_ptr<EISISClvField> decoded = RoundTrip(Hex(EmProto_EBlob(bytes.GetData() + at, total)));
            const auto& one = dynamic_cast<const EISISClvRouterCapability&>(*decoded);
            if (together == nullptr) {
                together = std::make_unique<EISISClvRouterCapability>(one);
            } else {
                // Order matters: the later sub-CLVs must come after those already held, or the
                // octets compared below would differ. What only an earlier CLV carried has to
                // stay, such as the preference when the second CLV has just the unknown sub-CLV.
                together->TakeLater(one);
            }
            at += total;
        }
        ASSERT_NE(nullptr, together);
        // Encoding the joined capability has to split it again at the same places, since the
        // expected octets include the repeated type, length, router ID and flags.
        EXPECT_EQ(c.hex, EncodeHex(*together, 4000));
        // A split case must add up to all that was built, such as "SR 30". With one CLV the
        // expected summary is what was read from it, because the oversized case builds two unknown
        // sub-CLVs but sends one.
        EXPECT_EQ(c.read.size() > 1 ? Summary(c.make()) : c.read.front(), Summary(*together));
    }
}

// An LSP that carries the CLV is as long as its CLVs, and decodes into one
// router capability CLV for each sent.
TEST_F(ISISClvRouterCapLength, AnLspCarriesEachOfTheClvsWhole)
{
    for (const SplitCase& c : SplitCases()) {
        SCOPED_TRACE(c.name);
        EISISLinkStateL2 lsp = TestLsp();
        // The length without the capability is taken first, so the next comparison isolates what
        // the added CLV contributes, whatever else the LSP holds.
        const uint32_t empty = lsp.GetPduLength();
        lsp.AddClv(ShareClv(std::make_unique<EISISClvRouterCapability>(c.make())));
        EXPECT_EQ(empty + Bytes(c.hex).GetSize(), lsp.GetPduLength());
        // The room is exactly the reported length. A length too short would cut the image, and one
        // too long would leave it smaller than reported; the ASSERT below catches the second.
        EmProto_EBlob image = Room(lsp.GetPduLength());
        lsp.Encode(image, 0);
        ASSERT_EQ(lsp.GetPduLength(), image.GetSize());
        const auto pdu = EISISMessage::CreateFromBlob(image, 0, kR2, nullptr);
        ASSERT_NE(nullptr, pdu);
        std::vector<std::string> read;
        for (const EISISClvPtr& clv : pdu->GetClvs()) {
            // The LSP may hold CLVs of other types; for those the result is null and they are
            // passed over. One object was added, yet several may come back, because the decoder
            // keeps each CLV on the wire apart.
            if (const auto* capability = EISISClvRows::As<EISISClvRouterCapability>(clv.Get())) {
                read.push_back(Summary(*capability));
            }
        }
        EXPECT_EQ(c.read, read);
    }
}

// Encoded into too little room, the CLVs write what fits whole below the
// capacity and account for all of their octets.
TEST_F(ISISClvRouterCapLength, SeveralClvsIntoTooLittleRoom)
{
    // The two CLVs take 10 + 255 = 265 octets. The 246-octet value is one field and is written
    // whole or not at all, so capacities 19 and 264 leave the same 19 octets and 265 is the first
    // that holds everything.
    const EISISClvRouterCapability clv = PreferenceAndUnknown(246);
    const std::string first = "F2 08 0A 00 00 01 03 18 01 07";
    const struct {
        unsigned capacity;
        std::string written;
    } cases[] = {
        {9, "F2 08 0A 00 00 01 03 18 01"},
        {10, first},
        {12, first + " F2 FD"},
        {16, first + " F2 FD 0A 00 00 01"},
        {19, first + " F2 FD 0A 00 00 01 03 FA F6"},
        {264, first + " F2 FD 0A 00 00 01 03 FA F6"},
        {265, first + " F2 FD 0A 00 00 01 03 FA F6 " + Fill("5A", 246)},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.capacity);
        EmProto_EBlob blob = Room(r.capacity);
        EXPECT_EQ(265u, clv.Encode(blob, 0));
        EXPECT_EQ(r.written, Hex(blob));
    }
}

// tshark's isis dissector reads the CLVs of an LSP: a router capability
// CLV for each, every SR range and definition in them, nothing malformed.
struct LiveISISClvRouterCapLengthTshark : ISISClvRouterCapLength {};

TEST_F(LiveISISClvRouterCapLengthTshark, ReadsEachClvOfAnLsp)
{
    // Without the tool the test is reported as skipped, not failed, so the suite still runs on
    // machines that lack it.
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    // Set before the LSP is built and held to the end of the test, so the encodings below all see
    // the same time.
    EmProto_Clock::ScopedManualClock clock(100000);
    EISISClvRouterCapability clv = ThirtyRanges();
    const EISISClvRouterCapability definitions = Definitions(20);
    // Algorithms and definitions are copied over but not the unknown sub-CLV of `definitions`, so
    // that one is not in the frame.
    clv.srAlgos = definitions.srAlgos;
    clv.flexAlgos = definitions.flexAlgos;
    EISISLinkStateL2 lsp = TestLsp(true);
    lsp.AddClv(ShareClv(std::make_unique<EISISClvRouterCapability>(clv)));
    EmProto_EBlob first = Room(lsp.GetPduLength());
    lsp.Encode(first, 0);  // the checksum is known from the second encode on
    const std::vector<std::vector<unsigned char>> frames = {LlcFrame(lsp, kR1, EISISMessage::AllL2IS())};
    const std::string path = Referee::TempDir() + "/router-capability.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    // With occurrence=a tshark prints every occurrence of a field in a packet on one line, joined
    // by the separator. One frame therefore gives one line, and the counting below works on its
    // commas.
    const std::string base = "tshark -r " + path + " -T fields -E occurrence=a -E separator=, -e ";
    const auto ids = Referee::RunLines(base + "isis.lsp.rt_capable.router_id");
    const auto ranges = Referee::RunLines(base + "isis.lsp.sr_cap.range");
    const auto algorithms = Referee::RunLines(base + "isis.lsp.flex_algorithm.algorithm");
    const auto checksum = Referee::RunLines("tshark -r " + path + " -T fields -e isis.lsp.checksum.status");
    // The filter selects only frames that are malformed or carry an expert note of at least that
    // severity, so no output at all is the result wanted.
    const auto malformed =
        Referee::RunLines("tshark -r " + path + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    // The capture is removed before the results are checked, so a failed ASSERT leaves nothing
    // behind. The file has to go first, since rmdir takes only an empty directory; its name is the
    // path up to the last slash.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    // 30 ranges of 11 octets, the algorithms and 20 definitions of 12:
    // three CLVs (22 ranges; 8, the algorithms and 13 definitions; 7), the
    // router ID in each.
    const auto count = [](const std::vector<std::string>& lines) {
        return lines.size() != 1 ? 0 : 1 + std::count(lines[0].begin(), lines[0].end(), ',');
    };
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(3, count(ids)) << ids[0];
    // The check is by character: the line may hold only those found in 0x0a000001 and the commas
    // between values. The count above says how many there are.
    EXPECT_EQ(std::string::npos, ids[0].find_first_not_of("0x0a000001,")) << ids[0];
    // The second CLV is the one that mixes kinds: 5 + 8 * 11 + 4 + 13 * 12 = 253 octets. A 14th
    // definition would make 265, so the last seven go into the third. The counts show that no
    // range or definition is lost at either border.
    EXPECT_EQ(30, count(ranges));
    EXPECT_EQ(20, count(algorithms));
    EXPECT_EQ(std::vector<std::string>{"1"}, checksum);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

}  // namespace clvroutercaplength
