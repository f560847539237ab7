// ospf6d's learned-LSA blocks decoded: hand-built LSAs of each kind (RFC
// 5340, 5187, 7770, 8362 with the SR sub-TLVs of RFC 8665 and 8666), the
// SRGB translation of SID indexes, and the bounds of every walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCPFMessaging.h"
#include "eClientID.h"
#include "ECPFEmLearnedInfoCol.h"
#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTable.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3LearnedTables.h"
#include "testsupport/temporaryRoot.h"
#include "eProtocolMessage.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3RouterLSA.h"
#include "ospf3LearnedTestSupport.h"
#include "eOSPF3Server.h"
#include "recordingCPFMessaging.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"

namespace ospf3_learned_test {

using ospf3test::Cells;

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kAdvertising = 0x0A000001;

// Appends the high byte first, the network order of LSA fields, whatever order the host uses:
// 0x2001 is stored as 20 01.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
// Goes through Put16, high half first, so 0x0A000001 is stored as 0A 00 00 01.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}
// Joins the parts end to end with no padding or alignment. A caller that needs a 4-byte boundary
// has to supply the zero bytes itself or go through Tlv(). The deliberately odd-sized bodies of
// the malformed cases depend on nothing being added here.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// One 32-bit field as its own byte string, so that it can be an argument of Cat. Fields that share
// a word are written as one number: W(0x02000113) is a flags byte of 0x02 followed by 24 bits of
// options, 0x113.
Bytes W(uint32_t v)
{
    Bytes b;
    Put32(b, v);
    return b;
}
// The 16-bit counterpart of W, used for types, lengths, counts and metrics. Choosing H or W
// decides how many bytes the field takes, so swapping them shifts every field that follows in the
// LSA.
Bytes H(uint16_t v)
{
    Bytes b;
    Put16(b, v);
    return b;
}
// A TLV: type, length, the value padded to 4 bytes.
Bytes Tlv(uint16_t type, const Bytes& value)
{
    // The length is taken from the value before the padding is added. A three-byte SID therefore
    // states length 3 but occupies 8 bytes: 4 of type and length, 3 of value, 1 of padding. A walk
    // over TLVs has to round the stated length up to find the next one.
    Bytes b = Cat({H(type), H(static_cast<uint16_t>(value.size())), value});
    while (b.size() % 4 != 0) b.push_back(0);
    return b;
}
// An LSA: the 20-byte header (age 7, sequence 0x80000005), then the body;
// `length` 0 states the true length.
Bytes Lsa(uint16_t type, uint32_t linkStateId, const Bytes& body, uint16_t length = 0)
{
    // The fields are age, type, link state ID, advertising router, sequence number, a zero
    // checksum and the length, 2+2+4+4+4+2+2 = 20 bytes. As() relies on this layout when it
    // overwrites bytes 4 to 11. A nonzero `length` replaces the true one, which is how tests build
    // an LSA that claims more or less than it holds.
    return Cat({H(7), H(type), W(linkStateId), W(kAdvertising), W(0x80000005), H(0),
                H(length != 0 ? length : static_cast<uint16_t>(20 + body.size())), body});
}
// Builds an answer block from whole LSAs. `last` goes into the head as the flag the decoder
// reports as lastChunk. `count` of -1 means the number of LSAs given, while 0 or more is written
// as it stands, so a head can claim more LSAs than follow, or none at all before real ones.
Bytes Block(std::initializer_list<Bytes> lsas, uint16_t last = 1, int count = -1)
{
    // The head is 8 bytes: the message word, the LSA count and the last flag. Expected consumed
    // sizes in the tests are 8 plus the lengths of the LSAs walked. Tests that append LSAs
    // themselves pass an empty list and an explicit count, since the count cannot be worked out
    // from the list then.
    Bytes b = Cat({W(0x11223344), H(static_cast<uint16_t>(count >= 0 ? count : int(lsas.size()))), H(last)});
    // The LSAs follow each other with no padding, so one whose length is not a multiple of 4
    // leaves the next at an unaligned offset. Several tests depend on the decoder stepping by the
    // stated length alone.
    for (const Bytes& l : lsas) b.insert(b.end(), l.begin(), l.end());
    return b;
}
// 2001:db8::/64 as an address prefix.
Bytes Prefix64() { return Cat({W(0x20010db8), W(0)}); }

// Shared set-up for the decoding tests: one handler, which holds the label ranges learned from
// router information, and one message, which collects records. Tests that need several independent
// decodes make their own messages and set `handler` on them when SID indexes should be translated.
struct OSPF3Learned : ::testing::Test {
    // Declared before `handler`, which is constructed from pointers to this lab's port and
    // statistics. Members are built in declaration order and destroyed in reverse, so the lab
    // outlives the handler.
    testsupport::PortLab<EOSPF3Server> lab{3, "OSPF3"};
    EOSPF3ProtocolHandler handler{&lab.port, &lab.stats};
    EOSPF3LearnedLSAMessage message;
    // The message finds the label ranges through this pointer. It is set for each test because the
    // fixture is built anew for each one.
    void SetUp() override { message.handler = &handler; }
    // Returns the bytes consumed. A second call on the same message appends to its lists and does
    // not start over, so record indexes go on counting across calls;
    // AnAnswerOfEveryKindInTurnIsItsGolden depends on that.
    std::size_t Decode(const Bytes& block) { return message.Decode(block.data(), block.size()); }
    // The objects of the records asked for, kept for the test's life.
    std::vector<EOSPF3LearnedLSA> objects;
    // Builds the LSA object of record `i` and returns it as the kind the test expects. The
    // reference points into an object held by `objects`, so it is not tied to a temporary that
    // ends with the calling statement.
    template <class T>
    const T& Record(size_t i)
    {
        EXPECT_LT(i, message.records.size());
        objects.push_back(message.Object(i));
        // The cast is a check as well as a conversion: a record decoded as another kind yields
        // null and fails the expectation below, where a static cast would read the wrong class.
        const T* lsa = dynamic_cast<const T*>(objects.back().lsa.get());
        EXPECT_NE(lsa, nullptr);
        // A default object stands in when the kind is wrong. EXPECT_NE does not stop the test, so
        // the function still has to return a reference that the caller can read from.
        static const T none;
        return lsa != nullptr ? *lsa : none;
    }
};

// A block of no LSAs still consumes its 8-byte head and delivers the message word and the last
// flag. With one byte less, 7, the head is incomplete and nothing is consumed.
TEST_F(OSPF3Learned, AnEmptyBlockIsItsHead)
{
    EXPECT_EQ(Decode(Block({}, 1)), 8u);
    EXPECT_TRUE(message.records.empty());
    EXPECT_TRUE(message.lastChunk);
    EXPECT_EQ(message.messageWord, 0x11223344u);
    // This message has no handler set, which is enough for a block that needs no label
    // translation.
    EOSPF3LearnedLSAMessage other;
    const Bytes block = Block({}, 0);
    EXPECT_EQ(other.Decode(block.data(), block.size()), 8u);
    EXPECT_FALSE(other.lastChunk);
    EXPECT_EQ(other.Decode(block.data(), 7), 0u);
}

// Router links are 16 bytes each, after a 4-byte word of flags and options. The first LSA has 6
// bytes where links should be, so it leaves no record, yet its 30 bytes are stepped over and the
// second LSA is still read.
TEST_F(OSPF3Learned, RouterLsaAndItsLinks)
{
    const Bytes link = Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)});
    const Bytes bad = Lsa(0x2001, 0, Cat({W(0x02000013), Bytes(6, 0)}));  // length 30: skipped
    ASSERT_EQ(bad.size(), 30u);
    // The second LSA is 20 of header, 4 of flags and options and 2 x 16 of links, 56 bytes; with
    // the head and the skipped LSA the block is 8 + 30 + 56 = 94. As 30 is not a multiple of 4,
    // this also shows that the walk does not align.
    EXPECT_EQ(Decode(Block({bad, Lsa(0x2001, 9, Cat({W(0x02000113), link, link}))})), 8u + 30 + 56);
    ASSERT_EQ(message.records.size(), 1u);
    EXPECT_EQ(message.records[0].sequenceNumber, 0x80000005u);
    EXPECT_EQ(message.records[0].age, 7u);
    const auto& router = Record<EOSPF3RouterLSA>(0);
    // The word 0x02000113 splits into the top byte, 0x02, as flags and the low 24 bits, 0x113, as
    // options.
    EXPECT_EQ(router.GetFlags(), 0x02);
    EXPECT_EQ(router.GetOptions(), 0x113u);
    EXPECT_EQ(router.GetAdvertisingRouterId(), kAdvertising);
    EXPECT_EQ(router.GetLinkStateId(), 9u);
    ASSERT_EQ(router.GetInterfaceInfos().size(), 2u);
    const EOSPF3InterfaceInfo& l = router.GetInterfaceInfos()[0];
    EXPECT_EQ((std::vector<uint32_t>{uint32_t(l.GetLinkType()), l.GetMetric(), l.GetInterfaceId(),
                                     l.GetNeighborInterfaceId(), l.GetNeighborRouterId()}),
              (std::vector<uint32_t>{1, 10, 5, 6, 0x0A000002}));
}

// An AS-external LSA with each of its optional fields present. The forwarding address and the tag
// depend on flag bits in the first byte, and the referenced link state ID on a nonzero referenced
// type, so all three must be enabled for the fields to be read in their places.
TEST_F(OSPF3Learned, AsExternalWithForwardingAddressTagAndReference)
{
    // In order: flags 7 with metric 0x14, prefix length 64 with options 0, referenced type 0x2002,
    // the 8 address bytes of a /64, 16 bytes of forwarding address, the tag, and the referenced
    // link state ID. A flag cleared here without dropping its bytes would shift the fields that
    // follow it.
    const Bytes body = Cat({W(0x07000014), Bytes{64, 0}, H(0x2002), Prefix64(), W(0x20010db8), W(0), W(0), W(0xf),
                            W(0xAABBCCDD), W(0x01020304)});
    Decode(Block({Lsa(0x4005, 1, body)}));
    const auto& lsa = Record<EOSPF3ASExternalLSA>(0);
    EXPECT_EQ(lsa.GetExternalFlags(), 7u);
    EXPECT_EQ(lsa.GetMetric(), 0x14u);
    // The type is kept without its scope bits: 0x2002 in the LSA is read as 2.
    EXPECT_EQ(lsa.GetReferencedLsType(), 2);
    EXPECT_EQ(lsa.GetPrefix().GetAddress().ToString(), "2001:DB8:0:0:0:0:0:0");
    EXPECT_EQ(lsa.GetPrefix().GetPrefixLength(), 64);
    EXPECT_EQ(lsa.GetForwardingAddress().ToString(), "2001:DB8:0:0:0:0:0:F");
    EXPECT_EQ(lsa.GetRouteTag(), 0xAABBCCDDu);
    EXPECT_EQ(lsa.GetReferencedLinkStateId(), 0x01020304u);
}

// A SID/Label Range TLV: the size, then the SID/Label sub-TLV.
Bytes Range(uint32_t size, uint32_t first)
{
    // The range size and the first label are 24-bit numbers written high byte first; the size is
    // followed by a zero byte and the label has a sub-TLV of its own. That makes 4 + 8 bytes of
    // value and 16 bytes for the whole TLV. Range(8000, 16000) covers labels 16000 to 23999.
    return Tlv(9, Cat({Bytes{static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                             static_cast<uint8_t>(size), 0},
                       Tlv(7, Bytes{static_cast<uint8_t>(first >> 16), static_cast<uint8_t>(first >> 8),
                                    static_cast<uint8_t>(first)})}));
}

// An E-intra-area-prefix LSA of one prefix whose Prefix-SID is `sid` of
// sub-TLV length `length`.
Bytes EIntra(uint32_t sid, uint16_t length)
{
    // Four leading bytes, all zero here, come before the SID. Length 7 then leaves three bytes for
    // a label, and any other `length` gives a four-byte index, which makes a sub-TLV of length 8.
    // The argument therefore picks between two encodings and is not written anywhere as given.
    Bytes sidValue = Cat({Bytes{0, 0, 0, 0}, length == 7 ? Bytes{static_cast<uint8_t>(sid >> 16),
                                                                  static_cast<uint8_t>(sid >> 8),
                                                                  static_cast<uint8_t>(sid)}
                                                         : W(sid)});
    // The prefix TLV holds a zero half word, metric 10, the prefix length and options, the 8
    // address bytes of a /64, and then the Prefix-SID as a nested sub-TLV. The test that follows
    // checks the metric 10.
    const Bytes prefixTlv = Tlv(6, Cat({H(0), H(10), Bytes{64, 0, 0, 0}, Prefix64(), Tlv(4, sidValue)}));
    return Lsa(0xA029, 3, Cat({H(1), H(0x2001), W(0), W(kAdvertising), prefixTlv}));
}

// Gives the SID of the first prefix. An LSA that lost its prefixes returns 0xDEAD, which is 57005
// and matches none of the values expected by the callers, so the comparison fails instead of an
// empty list being indexed.
uint32_t SidOf(const EOSPF3IntraAreaPrefixLSA& lsa)
{
    return lsa.GetPrefixes().empty() ? 0xDEAD : lsa.GetPrefixes()[0].GetSidValue();
}

// An index is an offset into the advertising router's label ranges taken together. Index 5 in a
// range of 8000 labels from 16000 is label 16005. The ranges are kept in the handler and not as a
// record, so the answer gives one record for its two LSAs.
TEST_F(OSPF3Learned, SidIndexesBecomeLabelsThroughTheRouterInformation)
{
    // The Informational Capabilities TLV first, then the range.
    const Bytes info = Lsa(0xA00C, 0, Cat({Tlv(1, W(0)), Range(8000, 16000)}));
    Decode(Block({info, EIntra(5, 8)}));
    ASSERT_EQ(message.records.size(), 1u);  // no record of the router information
    const auto& lsa = Record<EOSPF3IntraAreaPrefixLSA>(0);
    EXPECT_EQ(lsa.GetReferencedLsType(), 1);
    EXPECT_EQ(SidOf(lsa), 16005u);
    EXPECT_EQ(lsa.GetPrefixes()[0].GetMetric(), 10);

    // Two ranges concatenated; beyond them the index stays.
    handler.ClearSrgbRanges();
    // A new message on the same handler. The ranges of the first answer live in the handler, which
    // is why they are cleared above; otherwise the range of 8000 from 16000 could still take part
    // in the results here.
    EOSPF3LearnedLSAMessage two;
    two.handler = &handler;
    const Bytes block =
        Block({Lsa(0xA00C, 0, Cat({Range(1000, 16000), Range(5000, 20000)})), EIntra(1500, 8), EIntra(7000, 8)});
    two.Decode(block.data(), block.size());
    ASSERT_EQ(two.records.size(), 2u);
    // The ranges hold 1000 and 5000 labels, so index 1500 passes the first and lands 500 into the
    // second: 20000 + 500 = 20500.
    EXPECT_EQ(SidOf(static_cast<const EOSPF3IntraAreaPrefixLSA&>(*two.Object(0).lsa)), 20500u);
    // Together the ranges hold 6000 labels, indexes 0 to 5999. Index 7000 is past the end and is
    // returned unchanged.
    EXPECT_EQ(SidOf(static_cast<const EOSPF3IntraAreaPrefixLSA&>(*two.Object(1).lsa)), 7000u);
}

// No router information comes with this answer, so there is nothing to translate with. The
// three-byte label 1000000 is returned as it is, and index 5 stays 5 instead of becoming a label
// or an error.
TEST_F(OSPF3Learned, LabelsAndRoutersWithoutRangesStayAsTheyAre)
{
    Decode(Block({EIntra(1000000, 7), EIntra(5, 8)}));
    ASSERT_EQ(message.records.size(), 2u);
    EXPECT_EQ(SidOf(Record<EOSPF3IntraAreaPrefixLSA>(0)), 1000000u);
    EXPECT_EQ(SidOf(Record<EOSPF3IntraAreaPrefixLSA>(1)), 5u);
}

// The decoder keeps grace TLVs in the order in which they arrive. The reason TLV has a one-byte
// value padded to four, so the walk must skip its padding to find a period that comes after it.
TEST_F(OSPF3Learned, GraceTlvsInEitherOrder)
{
    for (bool periodFirst : {true, false}) {
        EOSPF3LearnedLSAMessage m;
        const Bytes period = Tlv(1, W(120));
        const Bytes reason = Tlv(2, Bytes{1});
        const Bytes block = Block({Lsa(0x000B, 0, periodFirst ? Cat({period, reason}) : Cat({reason, period}))});
        m.Decode(block.data(), block.size());
        ASSERT_EQ(m.records.size(), 1u);
        // The list is copied because Object(0) is a temporary that ends with this statement, and
        // because the next line reorders it.
        std::vector<EOSPF3GraceTLV> tlvs = static_cast<const EOSPF3GraceLSA&>(*m.Object(0).lsa).GetTLVs();
        // Brings the reversed case into the order period, reason, so that one expected list serves
        // both passes.
        if (!periodFirst) std::swap(tlvs[0], tlvs[1]);
        // Each entry is type, length and value. The length is the stated one without padding, so
        // the reason shows 1 although its value takes up 4 bytes.
        EXPECT_EQ(tlvs, (std::vector<EOSPF3GraceTLV>{{1, 4, 120}, {2, 1, 1}}));
    }
}

// `lsa` as `router` advertises it under link state ID `id`.
Bytes As(uint32_t router, uint32_t id, Bytes lsa)
{
    // The link state ID and the advertising router are neighbours in the header, at bytes 4 to 7
    // and 8 to 11, so one 8-byte copy replaces both. `lsa` is a copy of the argument, so the
    // caller's LSA is left as it was, and it has to hold a whole header.
    const Bytes words = Cat({W(id), W(router)});
    std::copy(words.begin(), words.end(), lsa.begin() + 4);
    return lsa;
}

// A router of several router-information LSAs (area, AS and link scope,
// several instance IDs, some with SID/Label ranges, some without) has one
// SRGB, that of its area-scoped LSA of the smallest instance ID that
// carries ranges (RFC 8665 3.2), wherever that LSA lies in the block: the
// learned rows show it once, its indexes become labels inside it only, an
// index past it stays an index. A router with ranges in its AS- and
// link-scoped LSAs alone takes the AS-scoped ones; a later block of the
// answer keeps the SRGB an earlier one gave.
TEST_F(OSPF3Learned, ARouterOfSeveralRouterInformationLsasHasOneSrgb)
{
    constexpr uint32_t kOther = 0x0A000009;
    // An adjacency SID with flags 0x30 and the index 9. It becomes 16009 when the chosen range
    // starts at 16000, so the router rows show the choice as well as the prefix rows do.
    const Bytes adjIndex = Tlv(5, Cat({Bytes{0x30, 0, 0, 0}, W(9)}));
    const Bytes eRouter = Lsa(0xA021, 1, Cat({W(0x01000033), Tlv(1, Cat({Bytes{1, 0}, H(10), W(5), W(6),
                                                                         W(0x0A000002), adjIndex}))}));
    // TLVs that carry no ranges. Instance 0 holds nothing but these, so it is passed over although
    // its ID is the smallest. In instance 2 the algorithms TLV lies between two ranges, and both
    // ranges are still joined.
    const Bytes capabilities = Tlv(1, W(0));
    const Bytes algorithms = Tlv(8, Bytes{0, 1});
    const Bytes first = Block(
        {As(kAdvertising, 10, EIntra(5, 8)), Lsa(0xC00C, 0, Range(1000, 50000)),
         Lsa(0xA00C, 0, Cat({capabilities, algorithms})), Lsa(0xA00C, 4, Range(100, 70000)),
         Lsa(0xA00C, 2, Cat({capabilities, Range(100, 16000), algorithms, Range(50, 20000)})),
         Lsa(0x800C, 1, Range(500, 90000)), Lsa(0xA00C, 3, Range(1000, 40000)), eRouter,
         As(kAdvertising, 11, EIntra(120, 8)), As(kAdvertising, 12, EIntra(149, 8)),
         As(kAdvertising, 13, EIntra(150, 8)), As(kAdvertising, 14, EIntra(1000, 8)),
         As(kOther, 0, Lsa(0x800C, 0, Range(10, 30000))), As(kOther, 1, Lsa(0xC00C, 0, Range(20, 60000))),
         As(kOther, 15, EIntra(15, 8)), As(kOther, 16, EIntra(25, 8))},
        0);
    // Offers instance 7 with 100 labels from 70000. Index 5 still has to become 16005 and not
    // 70005, because the handler keeps what the first block chose.
    const Bytes second = Block({Lsa(0xA00C, 7, Range(100, 70000)), As(kAdvertising, 17, EIntra(5, 8)), eRouter});
    std::string text;
    // Each block gets its own message while the handler is shared, so the ranges are what carries
    // over from one block to the next.
    for (const Bytes* block : {&first, &second}) {
        EOSPF3LearnedLSAMessage m;
        m.handler = &handler;
        ASSERT_EQ(m.Decode(block->data(), block->size()), block->size());
        const auto db = EOSPF3PerKindLsaTables(m);
        // The srgb cell ends each range with a space, "16000-100 20000-50 ", which is why no
        // separator is added between it and "adj".
        for (const auto& row : Cells(*db, "routerLsaTable")) {
            text += "router " + row.at("advRouterID") + " " + row.at("srgb") + "adj " + row.at("adjSID") + "\n";
        }
        for (const auto& row : Cells(*db, "intraAreaPrefixLsaTable")) {
            text += "prefix " + row.at("advRouterID") + " " + row.at("linkStateId") + " " + row.at("prefixSID") + "\n";
        }
    }
    EXPECT_EQ(text,
              "router 10.0.0.1 16000-100 20000-50 adj 16009\n"
              "prefix 10.0.0.1 0.0.0.10 16005\n"
              "prefix 10.0.0.1 0.0.0.11 20020\n"
              "prefix 10.0.0.1 0.0.0.12 20049\n"
              "prefix 10.0.0.1 0.0.0.13 150\n"
              "prefix 10.0.0.1 0.0.0.14 1000\n"
              "prefix 10.0.0.9 0.0.0.15 60015\n"
              "prefix 10.0.0.9 0.0.0.16 25\n"
              "router 10.0.0.1 16000-100 20000-50 adj 16009\n"
              "prefix 10.0.0.1 0.0.0.17 16005\n");
}

// The ranges come in one block and the router LSA in the next. The first Decode leaves no record
// but stores the ranges in the handler, so the router is record 0 after the second.
TEST_F(OSPF3Learned, ERouterLinkWithAnAdjSidIndex)
{
    Decode(Block({Lsa(0xA00C, 0, Range(8000, 16000))}));
    const Bytes adj = Tlv(5, Cat({Bytes{0x30, 0, 0, 0}, W(9)}));  // V clear: an index
    // An extended router link is the same 16 bytes as a plain one, wrapped in a TLV and followed
    // by its sub-TLVs. The adjacency SID must be inside the link's TLV to belong to that link.
    const Bytes link = Tlv(1, Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002), adj}));
    Decode(Block({Lsa(0xA021, 0, Cat({W(0x01000013), link}))}));
    const auto& router = Record<EOSPF3RouterLSA>(0);
    ASSERT_EQ(router.GetInterfaceInfos().size(), 1u);
    const EOSPF3InterfaceInfo& l = router.GetInterfaceInfos()[0];
    EXPECT_TRUE(l.GetAdjSidEnabled());
    EXPECT_EQ(l.GetAdjSidValue(), 16009u);
    // The object carries its router's ranges as pairs of first label and size, the reverse of the
    // argument order of Range(8000, 16000).
    EXPECT_EQ(l.GetLearnedSrgbRanges(), (std::vector<EOSPF3LabelRange>{{16000, 8000}}));
}

// Two kinds of overrun are told apart. An LSA whose stated length does not fit the block, or is
// below 20, ends the walk. A field that passes the end of its own LSA ends the reading of that LSA
// alone, and what was read before it is kept.
TEST_F(OSPF3Learned, NothingIsReadPastTheBlock)
{
    const Bytes whole = Lsa(0x2003, 0, Cat({W(0x14), Bytes{64, 0, 0, 0}, Prefix64()}));
    // The second LSA states more than arrived, the third less than a header.
    const Bytes block = Block({whole, Lsa(0x2003, 0, Bytes(4, 0), 200)}, 1, 3);
    // The first LSA is 36 bytes, so the walk stops at 44. The second states 200 with 24 present,
    // and the third one counted in the head is never reached.
    EXPECT_EQ(Decode(block), 8u + whole.size());
    EXPECT_EQ(message.records.size(), 1u);
    // A length below the header ends the walk too.
    EOSPF3LearnedLSAMessage m;
    const Bytes tiny = Block({Lsa(0x2003, 0, {}, 12), whole});
    // The stated length 12 is less than the header's 20, so there is no trustworthy place to go on
    // from. The whole LSA that follows is not looked for, and the result is the 8 bytes of the
    // head.
    EXPECT_EQ(m.Decode(tiny.data(), tiny.size()), 8u);
    // A prefix that passes its LSA keeps what came before it.
    EOSPF3LearnedLSAMessage cut;
    // A prefix length of 128 needs 16 address bytes and 8 are there. The metric comes before the
    // prefix, so 0x14 survives although the address is not read.
    const Bytes shortPrefix = Block({Lsa(0x2003, 0, Cat({W(0x14), Bytes{128, 0, 0, 0}, Prefix64()}))});
    cut.Decode(shortPrefix.data(), shortPrefix.size());
    ASSERT_EQ(cut.records.size(), 1u);
    EXPECT_EQ(static_cast<const EOSPF3InterAreaPrefixLSA&>(*cut.Object(0).lsa).GetMetric(), 0x14u);
    // An LS type of no table makes no record; its bytes are consumed.
    EOSPF3LearnedLSAMessage unknown;
    const Bytes other = Block({Lsa(0x2006, 0, Bytes(8, 0))});
    EXPECT_EQ(unknown.Decode(other.data(), other.size()), other.size());
    EXPECT_TRUE(unknown.records.empty());
}

// An intra-area prefix LSA's count is a bound, not a promise: the prefixes
// its bytes hold whole are its own, and the next LSA's prefix follows
// them at its defaults until read.
TEST_F(OSPF3Learned, IntraAreaPrefixesAreThoseTheLsaHolds)
{
    // In an intra-area prefix LSA the last two bytes of a prefix's head are its metric, 5 here and
    // 6 in the next. The address follows in whole 32-bit words: 8 bytes for the /64 and 16 for the
    // /128, so the two prefixes take 12 and 20 bytes.
    const Bytes p64 = Cat({Bytes{64, 0, 0, 5}, Prefix64()});
    const Bytes p128 = Cat({Bytes{128, 0, 0, 6}, W(0x20010db8), W(0), W(0), W(1)});
    // The part of the LSA after its count: the referenced type, link state ID and advertising
    // router, 10 bytes. With the count in front the prefixes start 12 bytes into the body.
    const Bytes fixed = Cat({H(0x2001), W(0), W(kAdvertising)});
    // `count` is what the LSA claims, `prefixes` the bytes that follow its fixed part, and `kept`
    // the number of prefixes that the record should end up with: the smaller of the count and the
    // prefixes that are whole.
    struct Case {
        uint16_t count;
        Bytes prefixes;
        uint16_t kept;
    };
    const Case cases[] = {
        {2, Cat({p64, p64}), 2},
        {1000, Cat({p64, p64}), 2},  // more than the LSA's room
        {3, Cat({p64, Bytes(p128.begin(), p128.end() - 4)}), 1},  // the second cut short
        {0, p64, 0},
        {1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EOSPF3LearnedLSAMessage m;
        // An AS-external LSA of a /64 whose body stops at its prefix's head.
        const Bytes block = Block({Lsa(0x2009, 1, Cat({H(c.count), fixed, c.prefixes})),
                                   Lsa(0x4005, 2, Cat({W(0x14), Bytes{64, 0, 0, 0}}))});
        ASSERT_EQ(m.Decode(block.data(), block.size()), block.size());
        ASSERT_EQ(m.records.size(), 2u);
        EXPECT_EQ(m.records[0].count, c.kept);
        // One entry more than was kept: the AS-external LSA owns a prefix even though its address
        // is missing. A larger size would mean that room taken for the claimed count of 1000 had
        // not been given back.
        ASSERT_EQ(m.prefixes.size(), c.kept + 1u);
        for (uint16_t i = 0; i < c.kept; ++i) {
            EXPECT_EQ(m.prefixes[i].metric, 5);
            EXPECT_EQ(m.prefixes[i].length, 64);
        }
        // The second record's run starts where the kept prefixes end. If the first LSA's unused
        // entries stayed in the list, this index and the prefix found through it would both be
        // off.
        EXPECT_EQ(m.records[1].first, c.kept);
        const EOSPF3LearnedPrefix& unread = m.prefixes.back();
        const EOSPF3LearnedPrefix defaults;
        // Compares all 16 raw address bytes. In the case with the second prefix cut short, bytes
        // of that /128 must not show through in the entry that the next LSA takes over.
        EXPECT_EQ(std::memcmp(unread.address, defaults.address, 16), 0);
        EXPECT_EQ((std::vector<uint32_t>{unread.length, unread.options, unread.metric, unread.sidValue}),
                  (std::vector<uint32_t>{defaults.length, defaults.options, defaults.metric, defaults.sidValue}));
    }
}

// Copying a learned LSA makes a new object of the same kind behind the pointer. Two copies
// therefore never share one object, and the copy keeps its contents, here the two attached
// routers, independently.
TEST_F(OSPF3Learned, RecordsCopyTheirLsas)
{
    Decode(Block({Lsa(0x2002, 0, Cat({W(0x13), W(1), W(2)}))}));
    const EOSPF3LearnedLSA object = message.Object(0);
    const EOSPF3LearnedLSA copy = object;
    ASSERT_NE(copy.lsa, nullptr);
    EXPECT_NE(copy.lsa.get(), object.lsa.get());
    EXPECT_EQ(static_cast<const EOSPF3NetworkLSA&>(*copy.lsa).GetAttachedRouters(), (std::vector<uint32_t>{1, 2}));
}


// A message takes the lists of the one its thread dropped last emptied,
// and one a copy was made of keeps its own.
TEST_F(OSPF3Learned, AMessageStartsEmptyAfterAnotherIsDropped)
{
    // Flags 7, the prefix /64 and the referenced type 0x2001 in the last two bytes of the head,
    // then the forwarding address fe80::1, tag and referenced ID. It fills an entry of the address
    // list, one of the lists that must come back empty.
    const Bytes external = Cat({W(0x07000014), Bytes{64, 0, 0x20, 0x01}, Prefix64(), W(0xFE800000), W(0), W(0),
                                W(1), W(0xAABBCCDD), W(0x01020304)});
    const Bytes block = Block({Lsa(0x2001, 1, Cat({W(0x02000113), Bytes(16, 1)})), Lsa(0x2002, 2, Cat({W(0x13), W(1)})),
                               Lsa(0x4005, 3, external), Lsa(0x000B, 4, Tlv(1, W(120)))});
    std::string first;
    {
        // The inner scope ends the life of this message before `next` is made. That order is the
        // point of the test, since its lists can be handed on when it is dropped.
        EOSPF3LearnedLSAMessage dropped;
        ASSERT_EQ(dropped.Decode(block.data(), block.size()), block.size());
        for (const EOSPF3LearnedLSA& object : dropped.Objects()) first += object.lsa->List();
        // A copy taken while the original still exists, and destroyed before it because locals go
        // in reverse order. It must hold the four records itself.
        const EOSPF3LearnedLSAMessage copy = dropped;
        EXPECT_EQ(copy.records.size(), 4u);
    }
    EOSPF3LearnedLSAMessage next;
    // Looks at each of the seven lists, because a leftover entry in any one of them would shift
    // the start indexes of the records decoded next.
    EXPECT_TRUE(next.records.empty() && next.links.empty() && next.attachedRouters.empty() &&
                next.prefixes.empty() && next.graceTlvs.empty() && next.srgbs.empty() && next.addresses.empty());
    ASSERT_EQ(next.Decode(block.data(), block.size()), block.size());
    std::string again;
    for (const EOSPF3LearnedLSA& object : next.Objects()) again += object.lsa->List();
    // Comparing the printed form of the objects checks that reused lists leave no trace in what is
    // decoded: the same block has to read the same the second time.
    EXPECT_EQ(again, first);
    EXPECT_EQ(static_cast<const EOSPF3ASExternalLSA&>(*next.Object(2).lsa).GetForwardingAddress().ToString(),
              "FE80:0:0:0:0:0:0:1");
}
// On a CPF port the answer becomes the header table, under the path of the
// router the last learned request named.
TEST(OSPF3LearnedTables, ACpfPortGetsTheHeaderTable)
{
    // Sets up the recorder that takes the place of the CPF messaging for this test, so that what
    // the handler sends can be read back from it below.
    testsupport::RecordingCPFScope cpf;
    testsupport::PortLab<EOSPF3Server> lab(3, "OSPF3");
    lab.port.SetCPFMode();
    EOSPF3ProtocolHandler handler(&lab.port, &lab.stats);
    EmProto_EComponentId path;
    // Builds the path 0, 1, 4 by hand, standing for the router of the last request. The ids of the
    // message sent must be the same three numbers.
    for (uint32_t id : {0u, 1u, 4u}) path.Append(id);
    handler.SetRequestPath(path);
    // The block begins 132 bytes into the reply, so that many zero bytes go in front. The second
    // LSA has a body of 12 zero bytes, an intra-area prefix LSA of count 0, and it gets its row in
    // the header table all the same.
    const Bytes reply = Cat({Bytes(132, 0), Block({Lsa(0x2002, 9, Cat({W(0x13), W(1)})), Lsa(0x2009, 4, Bytes(12, 0))})});
    handler.ProcessLearnedInfoReply(reply.data(), reply.size());
    const auto learned = cpf.recorder.Learned();
    ASSERT_EQ(learned.size(), 1u);
    EXPECT_EQ(learned[0].protocol, 11);
    EXPECT_EQ(learned[0].ids, (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(learned[0].last, 1);
    // The numbers are decimal forms of header fields: 8194 is type 0x2002, 8201 is 0x2009, and
    // 2147483653 is the sequence number 0x80000005. The header table shows the full type with its
    // scope bits.
    for (const char* text : {"headerLsaTable", "ospfv3TableType", "advRouterID", "8194", "8201", "2147483653"}) {
        EXPECT_NE(learned[0].xml.find(text), std::string::npos) << text << "\n" << learned[0].xml;
    }
}

// A learned request starts a new answer. It sets the path that later replies are sent under and
// drops the ranges that the handler still holds, so an earlier answer's labels cannot be applied
// to the next one.
TEST(OSPF3LearnedTables, ALearnedRequestNamesItsRouterAndForgetsTheRanges)
{
    testsupport::PortLab<EOSPF3Server> lab(3, "OSPF3");
    EOSPF3Router router;
    router.SetEnabled(true);
    const uint32_t id = lab.Root().AddRouter(router);
    EOSPF3ProtocolHandler handler(&lab.port, &lab.stats);
    // Puts a range in place first, so that finding none after the request shows that the request
    // removed it.
    handler.OfferSrgbRanges(kAdvertising, 0, {{16000, 8000}});
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId path;
    // The request's data is the router's ID path in the archive's stored form. Taking the path
    // from the router itself keeps the test independent of the ids which the server assigns.
    lab.Root().GetRouterByID(id)->GetIDPath(path);
    path.SerializeOut(ar);
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.SetType(EOSPF3ProtocolHandler::kClientRouteLearned);
    request.SetSubType(EOSPF3ProtocolHandler::kClientSubType);
    request.SetData(ar.GetBuffer());
    handler.ProcessClientMessage(request, EmProto_eHal::EmProto_EClientID());
    EOSPF3ProtocolHandler::SrgbRanges ranges;
    EXPECT_FALSE(handler.FindSrgbRanges(kAdvertising, ranges));
    // The next answer goes under the router's path.
    testsupport::RecordingCPFScope cpf;
    lab.port.SetCPFMode();
    // An answer of no LSAs is enough here: one message is still sent, and its ids are the path
    // named by the request.
    const Bytes reply = Cat({Bytes(132, 0), Block({})});
    handler.ProcessLearnedInfoReply(reply.data(), reply.size());
    ASSERT_EQ(cpf.recorder.Learned().size(), 1u);
    EXPECT_EQ(cpf.recorder.Learned()[0].ids, path.GetIds());
}

// Checks which cells of the tables by kind are filled, blank or repeated. A router LSA has one row
// per link with its header cells in the first row alone, while a link LSA repeats them for each of
// its prefixes.
TEST_F(OSPF3Learned, TablesByKind)
{
    // Ranges can be given to the handler directly, without a router information LSA. They show up
    // in the srgb cell as first label, dash, size, and a space after each.
    handler.OfferSrgbRanges(kAdvertising, 0, {{100, 20}, {500, 8}});
    const Bytes link = Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)});
    // With a flags byte of 0 there is neither a forwarding address nor a tag. Their cells are
    // expected as a single space, which differs from an address or tag of zero.
    const Bytes external = Cat({W(0x00000014), Bytes{64, 0}, H(0), Prefix64()});
    // The two prefixes are the same except for the options byte, 0x20 and 0. The nodeFlag column
    // is read from that bit, so the rows must differ there and agree in the cells taken from the
    // LSA itself.
    const Bytes linkLsa = Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(2), Bytes{64, 0x20, 0, 0}, Prefix64(),
                               Bytes{64, 0, 0, 0}, Prefix64()});
    Decode(Block({Lsa(0x2001, 1, Cat({W(0x02000113), link, link, link})), Lsa(0x4005, 2, external),
                  Lsa(0x0008, 3, linkLsa), Lsa(0x000B, 4, Tlv(1, W(120)))}));
    const auto db = EOSPF3PerKindLsaTables(message);
    const auto routers = Cells(*db, "routerLsaTable");
    ASSERT_EQ(routers.size(), 3u);
    EXPECT_EQ(routers[0].at("srgb"), "100-20 500-8 ");
    EXPECT_EQ(routers[0].at("seqNum"), "2147483653");
    EXPECT_EQ(routers[0].at("options"), " ");
    // Rows after the first of a router have "N/A" as their srgb, where the other header cells are
    // a space.
    EXPECT_EQ(routers[1].at("srgb"), "N/A");
    EXPECT_EQ(routers[1].at("linkStateId"), " ");
    EXPECT_EQ(routers[2].at("linkMetric"), "10");
    const auto externals = Cells(*db, "externalAsLsaTable");
    ASSERT_EQ(externals.size(), 1u);
    EXPECT_EQ(externals[0].at("forwardingAddress"), " ");
    EXPECT_EQ(externals[0].at("routeTag"), " ");
    EXPECT_EQ(externals[0].at("nodeFlag"), "False");
    const auto links = Cells(*db, "linkLsaTable");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].at("nodeFlag"), "True");
    // The second prefix's row repeats the link state ID and the link-local address of the first,
    // so each row of this table can be read without the one above it.
    EXPECT_EQ(links[1].at("linkStateId"), links[0].at("linkStateId"));
    EXPECT_EQ(links[1].at("linkLocalAddress"), links[0].at("linkLocalAddress"));
    // The grace LSA has no table; the others are there, empty.
    EXPECT_TRUE(Cells(*db, "networkLsaTable").empty());
    EXPECT_TRUE(Cells(*db, "intraAreaPrefixLsaTable").empty());
}

// Every table by kind of an answer that gives each kind twice or more (a
// record's later rows blank its header; blanks, repeats and changes in every
// column), as one text per table: each row's cells in column order, then
// each column's count of values and of the runs it keeps them in.
TEST_F(OSPF3Learned, TablesByKindGoldens)
{
    handler.OfferSrgbRanges(kAdvertising, 0, {{100, 20}});
    const Bytes link1 = Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)});
    const Bytes link2 = Cat({Bytes{2, 0}, H(20), W(7), W(8), W(0x0A000003)});
    // `low` is the second address word, so prefix(0x20, 1) is 2001:db8:0:1::/64 with metric 10.
    // Different low words keep the rows of one LSA apart in the address column.
    const auto prefix = [](uint8_t options, uint32_t low) {
        return Cat({Bytes{64, options, 0, 10}, W(0x20010db8), W(low)});
    };
    const Bytes router = Cat({W(0x02000113), link1, link2});
    const Bytes network = Cat({W(0x13), W(0x0A000001), W(0x0A000002), W(0x0A000003)});
    const Bytes network2 = Cat({W(0x13), W(0x0A000004)});
    const Bytes intra = Cat({H(2), H(0x2001), W(0), W(0x01010101), prefix(0x20, 1), prefix(0, 2)});
    const Bytes external = Cat({W(0x05000014), Bytes{64, 0, 0, 0}, W(0x20010db8), W(3), W(0xAABBCCDD)});
    const Bytes externalF = Cat({W(0x03000015), Bytes{64, 0x20, 0, 0}, W(0x20010db8), W(4), W(0xfe800000), W(0),
                                 W(0), W(9)});
    const Bytes nssa = Cat({W(0x01000016), Bytes{64, 0, 0, 0}, W(0x20010db8), W(5), W(0xCAFE)});
    const Bytes interPrefix = Cat({W(30), Bytes{64, 0x20, 0, 0}, Prefix64()});
    const Bytes interRouter = Cat({W(0x13), W(40), W(0x02020202)});
    const Bytes linkLsa = Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(2), Bytes{64, 0x20, 0, 0}, Prefix64(),
                               Bytes{64, 0, 0, 0}, Prefix64()});
    // LSAs of one kind are given in pairs where runs should form or break. The router LSA of no
    // links comes last, after the other kinds, and still lands in the router table below the
    // earlier rows, with its link cells blank.
    Decode(Block({Lsa(0x2001, 1, router), Lsa(0x2001, 2, router), Lsa(0x2002, 3, network), Lsa(0x2002, 4, network2),
                  Lsa(0x2009, 5, intra), Lsa(0x2009, 6, intra), Lsa(0x4005, 7, external), Lsa(0x4005, 8, externalF),
                  Lsa(0x4005, 9, external), Lsa(0x2007, 10, nssa), Lsa(0x2003, 11, interPrefix),
                  Lsa(0x2003, 12, interPrefix), Lsa(0x2004, 13, interRouter), Lsa(0x0008, 14, linkLsa),
                  Lsa(0x000B, 15, Tlv(1, W(120))), Lsa(0x2001, 16, W(0x02000113))}));
    const auto db = EOSPF3PerKindLsaTables(message);
    // The last line of each text has, per column, the number of values and the number of runs. In
    // the network table advRouterID reads 4/3: the first LSA gives one address and two blanks and
    // the second gives the address again, so four values lie in three runs.
    const struct {
        const char* table;
        const char* text;
    } goldens[] = {
        {"routerLsaTable",
         "0|10.0.0.1|7|10|0.0.0.1|1|10.0.0.2| |2147483653|100-20 |\n"
         "0| | |20| |2|10.0.0.3| | |N/A|\n"
         "0|10.0.0.1|7|10|0.0.0.2|1|10.0.0.2| |2147483653|100-20 |\n"
         "0| | |20| |2|10.0.0.3| | |N/A|\n"
         " |10.0.0.1|7| |0.0.0.16| | | |2147483653| |\n"
         "adjSID:5/2 advRouterID:5/5 age:5/5 linkMetric:5/5 linkStateId:5/5 linkType:5/5 neighbourRouterId:5/5 options:5/1 seqNum:5/5 srgb:5/5 "},
        {"networkLsaTable",
         "10.0.0.1|7|10.0.0.1|0.0.0.3| |2147483653|\n"
         " | |10.0.0.2| | | |\n"
         " | |10.0.0.3| | | |\n"
         "10.0.0.1|7|10.0.0.4|0.0.0.4| |2147483653|\n"
         "advRouterID:4/3 age:4/3 attachedRouterId:4/4 linkStateId:4/3 options:4/1 seqNum:4/3 "},
        {"interAreaPrefixLsaTable",
         "2001:db8::|10.0.0.1|7|0.0.0.11|30|True| |64|0|2147483653|\n"
         "2001:db8::|10.0.0.1|7|0.0.0.12|30|True| |64|0|2147483653|\n"
         "addressPrefix:2/1 advRouterID:2/1 age:2/1 linkStateId:2/2 metric:2/1 nodeFlag:2/1 options:2/1 prefixLength:2/1 prefixSID:2/1 seqNum:2/1 "},
        {"interAreaRouterLsaTable",
         "10.0.0.1|7|2.2.2.2|0.0.0.13|40| |2147483653|\n"
         "advRouterID:1/1 age:1/1 destinationRouterId:1/1 linkStateId:1/1 metric:1/1 options:1/1 seqNum:1/1 "},
        {"externalAsLsaTable",
         "2001:db8:0:3::|10.0.0.1|7| |0.0.0.7|20|False| |64|0|0|170.187.204.221|2147483653|\n"
         "2001:db8:0:4::|10.0.0.1|7|fe80::9|0.0.0.8|21|True| |64|0|0|0.0.0.0|2147483653|\n"
         "2001:db8:0:3::|10.0.0.1|7| |0.0.0.9|20|False| |64|0|0|170.187.204.221|2147483653|\n"
         "addressPrefix:3/3 advRouterID:3/1 age:3/1 forwardingAddress:3/3 linkStateId:3/3 metric:3/3 nodeFlag:3/3 options:3/1 prefixLength:3/1 prefixSID:3/1 referencedLsType:3/1 routeTag:3/3 seqNum:3/1 "},
        {"nssaLsaTable",
         "2001:db8:0:5::|10.0.0.1|7| |0.0.0.10|22|False| |64|0|0.0.202.254|2147483653|\n"
         "addressPrefix:1/1 advRouterID:1/1 age:1/1 forwardingAddress:1/1 linkStateId:1/1 metric:1/1 nodeFlag:1/1 options:1/1 prefixLength:1/1 prefixSID:1/1 routeTag:1/1 seqNum:1/1 "},
        {"linkLsaTable",
         "2001:db8::|10.0.0.1|7|fe80::1|0.0.0.14|True| |64|0|2147483653|\n"
         "2001:db8::|10.0.0.1|7|fe80::1|0.0.0.14|False| |64|0|2147483653|\n"
         "addressPrefix:2/1 advRouterID:2/1 age:2/1 linkLocalAddress:2/1 linkStateId:2/1 nodeFlag:2/2 options:2/1 prefixLength:2/1 prefixSID:2/1 seqNum:2/1 "},
        {"intraAreaPrefixLsaTable",
         "2001:db8:0:1::|10.0.0.1|7|0.0.0.5|10|True| |64|0|2147483653|\n"
         "2001:db8:0:2::|10.0.0.1|7|0.0.0.5|10|False| |64|0|2147483653|\n"
         "2001:db8:0:1::|10.0.0.1|7|0.0.0.6|10|True| |64|0|2147483653|\n"
         "2001:db8:0:2::|10.0.0.1|7|0.0.0.6|10|False| |64|0|2147483653|\n"
         "addressPrefix:4/4 advRouterID:4/1 age:4/1 linkStateId:4/2 metric:4/1 nodeFlag:4/4 options:4/1 prefixLength:4/1 prefixSID:4/1 seqNum:4/1 "},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.table);
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> rows;
        // GetCells gives the cells as text by row. The loop further down goes to the columns
        // themselves, because the runs are a matter of how values are kept and cannot be seen in
        // the rows.
        ASSERT_TRUE(db->GetCells(g.table, names, rows));
        std::string text;
        for (const auto& row : rows) {
            for (const std::string& cell : row) text += cell + "|";
            text += "\n";
        }
        const auto table = db->GetTable(g.table);
        ASSERT_NE(table, nullptr);
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            const auto column = table->GetColumnAt(c);
            std::size_t runs = 0;
            // The callback is called once per run of equal neighbouring values, so counting the
            // calls counts the runs. The length of the run is not needed here; a later test
            // records it.
            column->EachRun([&](const MVValue&, MVINDEX) { ++runs; });
            text += column->GetName() + ":" + std::to_string(column->GetCount()) + "/" + std::to_string(runs) + " ";
        }
        EXPECT_EQ(text, g.text);
    }
}

// With tables by kind switched on, a reply goes out in two ways, in the message sent to the CPF
// side and in a file. Once the block flagged as last has been handled, the ranges it brought must
// be gone from the handler.
TEST(OSPF3LearnedTables, TablesByKindAreWrittenAndTheRangesEndWithTheAnswer)
{
    // Redirects /shared/port to a temporary directory, so the table file is written and read there
    // instead of on the machine that runs the test.
    testsupport::TemporaryRoot root({"/shared/port"}, "protoemu-ospf3");
    testsupport::RecordingCPFScope cpf;
    testsupport::PortLab<EOSPF3Server> lab(3, "OSPF3");
    lab.port.SetCPFMode();
    EOSPF3ProtocolHandler handler(&lab.port, &lab.stats);
    handler.SetPerTypeLsaTables(true);
    const Bytes info = Lsa(0xA00C, 0, Range(8000, 16000));
    const Bytes reply = Cat({Bytes(132, 0), Block({info, Lsa(0x2002, 9, Cat({W(0x13), W(1)}))})});
    handler.ProcessLearnedInfoReply(reply.data(), reply.size());
    ASSERT_EQ(cpf.recorder.Learned().size(), 1u);
    EXPECT_NE(cpf.recorder.Learned()[0].xml.find("networkLsaTable"), std::string::npos);
    // The column name attachedRouterId is looked for in the file, which ties the written text to
    // the network LSA of this reply.
    EXPECT_NE(root.Read(EOSPF3ProtocolHandler::kLearnedTablesFile).find("attachedRouterId"), std::string::npos);
    EOSPF3ProtocolHandler::SrgbRanges ranges;
    EXPECT_FALSE(handler.FindSrgbRanges(kAdvertising, ranges));
}

// What the prefix export hands over: per batch its ids, done flag, count
// and the first entry's prefix length and address's more significant half.
struct PrefixRecorder : CPFMessaging {
    // What one call of the export delivered, copied out of the caller's buffers. The recorder
    // keeps values and no pointers, so the batches can be checked after the reply has been
    // handled.
    struct Batch {
        std::vector<uint32_t> ids;
        int done;
        uint32_t count;
        uint32_t firstLength;
        uint64_t firstHigh;
    };
    std::vector<Batch> batches;
    // Takes the place of the real sender. `records` is read as 32-bit words and `extra` as the
    // addresses, two 64-bit halves each; returning 0 lets the handler go on with the next batch.
    int SendLearnedRecords(uint32_t, int protocol, const std::vector<uint32_t>& ids, uint32_t, int one, int last,
                           uint32_t count, const void* records, const void* extra, const void*) override
    {
        EXPECT_EQ(protocol, 11);
        EXPECT_EQ(one, 1);
        uint32_t detail[3] = {};
        uint64_t address[2] = {};
        // With a count of 0 there is no first entry to read, so the two arrays keep their zeros
        // and the batch is still recorded.
        if (count != 0) {
            // memcpy reads the first three words without assuming an alignment or a type for the
            // buffer. The second of them, detail[1], is the prefix length.
            std::memcpy(detail, records, sizeof detail);
            std::memcpy(address, extra, sizeof address);
        }
        batches.push_back({ids, last, count, detail[1], address[0]});
        return 0;
    }
};

// 1001 prefixes from two LSAs are sent as 500, 500 and 1, and the done flag is set on the last
// batch alone. The batches are filled across the whole answer, in the order of its LSAs.
TEST(OSPF3LearnedTables, PrefixesGoInBatchesOfFiveHundred)
{
    PrefixRecorder recorder;
    // The current messaging object is kept so that it can be put back; the recorder is a local and
    // must not stay installed after the test.
    CPFMessaging* saved = EmProto_GetCPFMessaging();
    EmProto_SetCPFMessaging(&recorder);
    testsupport::PortLab<EOSPF3Server> lab(3, "OSPF3");
    lab.port.SetCPFMode();
    EOSPF3ProtocolHandler handler(&lab.port, &lab.stats);
    handler.SetPrefixExport(true);
    // 1001 prefixes: 1000 in one intra-area prefix LSA, one inter-area.
    Bytes prefixes;
    // Each prefix is 12 bytes with metric 1, so the LSA comes to 20 + 12 + 12000 = 12032 bytes,
    // which still fits its 16-bit length field.
    for (int i = 0; i < 1000; ++i) prefixes = Cat({prefixes, Bytes{64, 0}, H(1), Prefix64()});
    const Bytes intra = Lsa(0x2009, 1, Cat({H(1000), H(0x2001), W(0), W(kAdvertising), prefixes}));
    // The one /48 among the /64 prefixes marks the entry from the second LSA. Its address takes 8
    // bytes because 48 bits are rounded up to whole 32-bit words.
    const Bytes inter = Lsa(0x2003, 2, Cat({W(0x14), Bytes{48, 0, 0, 0}, Prefix64()}));
    // The number of ids is written in the host's own byte order by the memcpy below, while W()
    // writes the ids 7 and 8 high byte first. Building the count with W(2) would give another
    // number on a little-endian host.
    uint32_t two = 2;
    Bytes count(4);
    std::memcpy(count.data(), &two, 4);  // the port processor's order
    // In this form of the reply the id count and the ids come after the 132 leading bytes, and the
    // block of LSAs follows them.
    const Bytes reply = Cat({Bytes(132, 0), count, W(7), W(8), Block({intra, inter})});
    handler.ProcessLearnedInfoReply(reply.data(), reply.size());
    // Put back before the first ASSERT, since a failed ASSERT returns from the test at once and
    // would leave a pointer to a destroyed recorder behind.
    EmProto_SetCPFMessaging(saved);
    ASSERT_EQ(recorder.batches.size(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{recorder.batches[0].count, recorder.batches[1].count, recorder.batches[2].count}),
              (std::vector<uint32_t>{500, 500, 1}));
    EXPECT_EQ((std::vector<int>{recorder.batches[0].done, recorder.batches[1].done, recorder.batches[2].done}),
              (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(recorder.batches[0].ids, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(recorder.batches[0].firstLength, 64u);
    // The significant half of the address arrives as a 64-bit number and not as raw bytes:
    // 2001:db8::/64 is 0x20010db800000000.
    EXPECT_EQ(recorder.batches[0].firstHigh, 0x20010db800000000ull);
    // The single entry of the third batch is the inter-area prefix, which shows that the 1000
    // intra-area prefixes filled exactly the first two.
    EXPECT_EQ(recorder.batches[2].firstLength, 48u);
}

// A block of the seven classic LSAs built by scapy.contrib.ospf (its
// OSPFv3_*_LSA classes); each field is what scapy's own parse of the same
// bytes reads.
TEST(OSPF3LearnedScapy, ClassicLsasReadAsScapyReadsThem)
{
    // Opened in binary mode because the file holds raw LSA bytes, which a text-mode translation of
    // line ends could change.
    std::ifstream in(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/scapy_classic_lsas.bin"), std::ios::binary);
    // The parentheses around the first iterator are needed: without them the line would be parsed
    // as the declaration of a function.
    const Bytes block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty, so this stops the test before the empty
    // block fails in less obvious ways.
    ASSERT_FALSE(block.empty());
    EOSPF3LearnedLSAMessage m;
    EXPECT_EQ(m.Decode(block.data(), block.size()), block.size());
    ASSERT_EQ(m.records.size(), 7u);
    // The vector is held for the rest of the test because the references taken below point into
    // its objects.
    const std::vector<EOSPF3LearnedLSA> objects = m.Objects();
    const auto& router = static_cast<const EOSPF3RouterLSA&>(*objects[0].lsa);
    ASSERT_EQ(router.GetInterfaceInfos().size(), 2u);
    const EOSPF3InterfaceInfo& second = router.GetInterfaceInfos()[1];
    EXPECT_EQ((std::vector<uint32_t>{uint32_t(second.GetLinkType()), second.GetMetric(), second.GetInterfaceId(),
                                     second.GetNeighborInterfaceId(), second.GetNeighborRouterId()}),
              (std::vector<uint32_t>{2, 20, 7, 8, 0x03030303}));
    EXPECT_EQ(router.GetFlags(), 2);
    EXPECT_EQ(router.GetOptions(), 0x13u);
    EXPECT_EQ(m.records[0].sequenceNumber, 0x80000005u);
    EXPECT_EQ(m.records[0].age, 7u);
    EXPECT_EQ(static_cast<const EOSPF3NetworkLSA&>(*objects[1].lsa).GetAttachedRouters(),
              (std::vector<uint32_t>{0x01010101, 0x02020202}));
    const auto& inter = static_cast<const EOSPF3InterAreaPrefixLSA&>(*objects[2].lsa);
    EXPECT_EQ(inter.GetMetric(), 30u);
    EXPECT_EQ(inter.GetPrefix().GetPrefixLength(), 48);
    EXPECT_EQ(inter.GetPrefix().GetAddress().ToString(), "2001:DB8:2:0:0:0:0:0");
    const auto& router4 = static_cast<const EOSPF3InterAreaRouterLSA&>(*objects[3].lsa);
    EXPECT_EQ((std::vector<uint32_t>{router4.GetMetric(), router4.GetDestinationRouterId(), router4.GetOptions()}),
              (std::vector<uint32_t>{40, 0x04040404, 0x13}));
    const auto& external = static_cast<const EOSPF3ASExternalLSA&>(*objects[4].lsa);
    // The flags are compared with kBitE as a whole, so this also says that the LSA has no
    // forwarding address and no tag.
    EXPECT_EQ((std::vector<uint32_t>{external.GetMetric(), external.GetPrefix().GetPrefixLength(),
                                     external.GetExternalFlags()}),
              (std::vector<uint32_t>{50, 64, EOSPF3ASExternalLSA::kBitE}));
    EXPECT_EQ(external.GetPrefix().GetAddress().ToString(), "2001:DB8:3:0:0:0:0:0");
    const auto& link = static_cast<const EOSPF3LinkLSA&>(*objects[5].lsa);
    EXPECT_EQ(link.GetLinkLocalAddress().ToString(), "FE80:0:0:0:0:0:0:1");
    ASSERT_EQ(link.GetPrefixes().size(), 1u);
    EXPECT_EQ(link.GetPrefixes()[0].GetAddress().ToString(), "2001:DB8:4:0:0:0:0:0");
    const auto& intra = static_cast<const EOSPF3IntraAreaPrefixLSA&>(*objects[6].lsa);
    ASSERT_EQ(intra.GetPrefixes().size(), 1u);
    EXPECT_EQ(intra.GetPrefixes()[0].GetMetric(), 10);
    EXPECT_EQ(intra.GetPrefixes()[0].GetPrefixLength(), 64);
    EXPECT_EQ(intra.GetReferencedAdvertisingRouter(), 0x01010101u);
}

// The tables by kind of an answer of every kind, each LSA given twice (the
// second under another link state id), as the CPF side reads them: per
// table its rows, each cell as the XML form writes it, and per column the
// count of its values and the length of each run they are kept in.
TEST_F(OSPF3Learned, TablesByKindOfEveryKindAreTheirGoldens)
{
    const Bytes routerLink = Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)});
    const Bytes transitLink = Cat({Bytes{2, 0}, H(20), W(7), W(8), W(0x0A000003)});
    const Bytes p64 = Cat({Bytes{64, 0, 0, 5}, Prefix64()});
    const Bytes p128 = Cat({Bytes{128, 0x20, 0, 6}, W(0x20010db8), W(0), W(0), W(1)});
    // Each entry is the LS type as two bytes and then the body. AS-external appears twice, with
    // its optional fields and without them, so that its address and tag cells alternate between
    // values and blanks.
    const Bytes bodies[][2] = {
        {H(0x2001), Cat({W(0x02000113), routerLink, transitLink})},
        {H(0x2002), Cat({W(0x13), W(0x0A000001), W(0x0A000002), W(0x0A000003)})},
        {H(0x2003), Cat({W(30), Bytes{64, 0x20, 0, 0}, Prefix64()})},
        {H(0x2004), Cat({W(0x13), W(40), W(0x0A000009)})},
        {H(0x4005), Cat({W(0x07000014), Bytes{64, 0}, H(0x2002), Prefix64(), W(0x20010db8), W(0), W(0), W(0xf),
                         W(0xAABBCCDD), W(0x01020304)})},
        {H(0x4005), Cat({W(0x04000015), Bytes{64, 0}, H(0), Prefix64()})},
        {H(0x2007), Cat({W(0x03000016), Bytes{64, 0x20}, H(0), Prefix64(), W(0x20010db8), W(0), W(0), W(0xe),
                         W(0x11223344)})},
        {H(0x0008), Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(2), p64, p128})},
        {H(0x2009), Cat({H(2), H(0x2001), W(0), W(kAdvertising), p64, p128})},
    };
    // The head is built by hand since the LSAs are appended afterwards. Nine bodies in two rounds
    // make a count of 18.
    Bytes block = Cat({W(0x11223344), H(2 * std::size(bodies)), H(1)});
    for (uint32_t round = 0; round < 2; ++round) {
        // The ids run from 1 to 9 in the first round and from 101 to 109 in the second. Nothing
        // else differs between the rounds, so the columns whose runs break between the two LSAs of
        // a kind show the id.
        uint32_t id = 1 + 100 * round;
        for (const auto& body : bodies) {
            // Puts the two type bytes back together, high byte first, because Lsa() takes the type
            // as a number: 0x20 and 0x01 give 0x2001.
            const uint16_t type = static_cast<uint16_t>(body[0][0] << 8 | body[0][1]);
            const Bytes lsa = Lsa(type, id++, body[1]);
            block.insert(block.end(), lsa.begin(), lsa.end());
        }
    }
    Decode(block);
    const auto db = EOSPF3PerKindLsaTables(message);
    // The rows and the runs are compared separately, so a failure shows whether the cells
    // themselves changed or just the way the columns keep them.
    struct Golden {
        const char* table;
        const char* rows;  // a row's cells in column order, "," between, "|" after each
        const char* runs;  // per column: its count, the lengths of its runs
    };
    // No ranges were learned here, so srgb is N/A in the first row of a router too. A run list is
    // read like this: advRouterID:6[1 2 1 2 ] in the network table is the address, two blanks, the
    // address again and two blanks, six values for two LSAs of three routers each.
    const Golden goldens[] = {
        {"routerLsaTable",
         "0,10.0.0.1,7,10,0.0.0.1,1,10.0.0.2, ,2147483653,N/A|0, , ,20, ,2,10.0.0.3, , ,N/A|0,10.0.0.1,7,10,0.0.0.101,1,10.0.0.2, ,2147483653,N/A|0, , ,20, ,2,10.0.0.3, , ,N/A|",
         "adjSID:4[4 ] advRouterID:4[1 1 1 1 ] age:4[1 1 1 1 ] linkMetric:4[1 1 1 1 ] linkStateId:4[1 1 1 1 ] linkType:4[1 1 1 1 ] neighbourRouterId:4[1 1 1 1 ] options:4[4 ] seqNum:4[1 1 1 1 ] srgb:4[4 ] "},
        {"networkLsaTable",
         "10.0.0.1,7,10.0.0.1,0.0.0.2, ,2147483653| , ,10.0.0.2, , , | , ,10.0.0.3, , , |10.0.0.1,7,10.0.0.1,0.0.0.102, ,2147483653| , ,10.0.0.2, , , | , ,10.0.0.3, , , |",
         "advRouterID:6[1 2 1 2 ] age:6[1 2 1 2 ] attachedRouterId:6[1 1 1 1 1 1 ] linkStateId:6[1 2 1 2 ] options:6[6 ] seqNum:6[1 2 1 2 ] "},
        {"interAreaPrefixLsaTable",
         "2001:db8::,10.0.0.1,7,0.0.0.3,30,True, ,64,0,2147483653|2001:db8::,10.0.0.1,7,0.0.0.103,30,True, ,64,0,2147483653|",
         "addressPrefix:2[2 ] advRouterID:2[2 ] age:2[2 ] linkStateId:2[1 1 ] metric:2[2 ] nodeFlag:2[2 ] options:2[2 ] prefixLength:2[2 ] prefixSID:2[2 ] seqNum:2[2 ] "},
        {"interAreaRouterLsaTable",
         "10.0.0.1,7,10.0.0.9,0.0.0.4,40, ,2147483653|10.0.0.1,7,10.0.0.9,0.0.0.104,40, ,2147483653|",
         "advRouterID:2[2 ] age:2[2 ] destinationRouterId:2[2 ] linkStateId:2[1 1 ] metric:2[2 ] options:2[2 ] seqNum:2[2 ] "},
        {"externalAsLsaTable",
         "2001:db8::,10.0.0.1,7,2001:db8::f,0.0.0.5,20,False, ,64,0,2,170.187.204.221,2147483653|2001:db8::,10.0.0.1,7, ,0.0.0.6,21,False, ,64,0,0, ,2147483653|2001:db8::,10.0.0.1,7,2001:db8::f,0.0.0.105,20,False, ,64,0,2,170.187.204.221,2147483653|2001:db8::,10.0.0.1,7, ,0.0.0.106,21,False, ,64,0,0, ,2147483653|",
         "addressPrefix:4[4 ] advRouterID:4[4 ] age:4[4 ] forwardingAddress:4[1 1 1 1 ] linkStateId:4[1 1 1 1 ] metric:4[1 1 1 1 ] nodeFlag:4[4 ] options:4[4 ] prefixLength:4[4 ] prefixSID:4[4 ] referencedLsType:4[1 1 1 1 ] routeTag:4[1 1 1 1 ] seqNum:4[4 ] "},
        {"nssaLsaTable",
         "2001:db8::,10.0.0.1,7,2001:db8::e,0.0.0.7,22,True, ,64,0,17.34.51.68,2147483653|2001:db8::,10.0.0.1,7,2001:db8::e,0.0.0.107,22,True, ,64,0,17.34.51.68,2147483653|",
         "addressPrefix:2[2 ] advRouterID:2[2 ] age:2[2 ] forwardingAddress:2[2 ] linkStateId:2[1 1 ] metric:2[2 ] nodeFlag:2[2 ] options:2[2 ] prefixLength:2[2 ] prefixSID:2[2 ] routeTag:2[2 ] seqNum:2[2 ] "},
        {"linkLsaTable",
         "2001:db8::,10.0.0.1,7,fe80::1,0.0.0.8,False, ,64,0,2147483653|2001:db8::1,10.0.0.1,7,fe80::1,0.0.0.8,True, ,128,0,2147483653|2001:db8::,10.0.0.1,7,fe80::1,0.0.0.108,False, ,64,0,2147483653|2001:db8::1,10.0.0.1,7,fe80::1,0.0.0.108,True, ,128,0,2147483653|",
         "addressPrefix:4[1 1 1 1 ] advRouterID:4[4 ] age:4[4 ] linkLocalAddress:4[4 ] linkStateId:4[2 2 ] nodeFlag:4[1 1 1 1 ] options:4[4 ] prefixLength:4[1 1 1 1 ] prefixSID:4[4 ] seqNum:4[4 ] "},
        {"intraAreaPrefixLsaTable",
         "2001:db8::,10.0.0.1,7,0.0.0.9,5,False, ,64,0,2147483653|2001:db8::1,10.0.0.1,7,0.0.0.9,6,True, ,128,0,2147483653|2001:db8::,10.0.0.1,7,0.0.0.109,5,False, ,64,0,2147483653|2001:db8::1,10.0.0.1,7,0.0.0.109,6,True, ,128,0,2147483653|",
         "addressPrefix:4[1 1 1 1 ] advRouterID:4[4 ] age:4[4 ] linkStateId:4[2 2 ] metric:4[1 1 1 1 ] nodeFlag:4[1 1 1 1 ] options:4[4 ] prefixLength:4[1 1 1 1 ] prefixSID:4[4 ] seqNum:4[4 ] "},
    };
    // Fixes the number of tables as well, so a table added or dropped fails here even when those
    // listed are unchanged. The grace kind has none.
    ASSERT_EQ(db->GetTableCount(), std::size(goldens));
    for (const Golden& g : goldens) {
        SCOPED_TRACE(g.table);
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> cells;
        ASSERT_TRUE(db->GetCells(g.table, names, cells));
        std::string rows;
        for (const auto& row : cells) {
            for (std::size_t i = 0; i < row.size(); ++i) rows += (i == 0 ? "" : ",") + row[i];
            rows += "|";
        }
        const auto table = db->GetTable(g.table);
        ASSERT_NE(table, nullptr);
        std::string runs;
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            const auto column = table->GetColumnAt(c);
            runs += column->GetName() + ":" + std::to_string(column->GetCount()) + "[";
            // Records the length of each run and not just their number, which pins where a run
            // breaks: [2 2 ] and [1 3 ] hold the same number of values and runs.
            column->EachRun([&](const MVValue&, MVINDEX count) { runs += std::to_string(count) + " "; });
            runs += "] ";
        }
        EXPECT_EQ(rows, g.rows);
        EXPECT_EQ(runs, g.runs);
    }
}


// Every field of the records of each LSA kind as the decoder leaves them:
// the header, kind, flags, list run and the four words of the kind's
// fields, then the record's list (links, attached routers, prefixes, grace
// TLVs), a router's SRGB, the addresses it names; and per block the length
// of every list, which shows what the decoders took and handed back.
std::string Hex(const uint8_t* bytes, std::size_t size)
{
    // Two digits per byte, high half first, with no separators, so a 16-byte address is 32 digits
    // in the order in which its bytes are stored.
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

// Writes the records as text. Lists are reached through the message, which resolves a record's
// first index and count, so a wrong run shows as wrong entries and not just as a wrong number. The
// goldens and digests below depend on each character of this format.
std::string RecordDump(const EOSPF3LearnedLSAMessage& m)
{
    std::string out;
    auto num = [&](const char* name, uint64_t value) { out += std::string(name) + "=" + std::to_string(value) + " "; };
    for (const EOSPF3LearnedRecord& r : m.records) {
        num("id", r.linkStateId);
        num("adv", r.advertisingRouter);
        num("seq", r.sequenceNumber);
        num("age", r.age);
        num("kind", r.kind);
        num("flags", r.flags);
        num("first", r.first);
        num("count", r.count);
        num("ref", r.referencedLsType);
        num("res", r.reserved);
        // The four words mean something else for each kind. For an AS-external LSA they are
        // metric, referenced link state ID, tag and the index of the forwarding address, where
        // 4294967295 stands for none; for a router they begin with the options, then the start and
        // count of its label ranges.
        out += "w=" + std::to_string(r.words[0]) + "," + std::to_string(r.words[1]) + "," +
               std::to_string(r.words[2]) + "," + std::to_string(r.words[3]) + " ";
        // Chooses the list by kind, because first and count refer to a different list for each of
        // them. Reading one kind's run from another's list would print unrelated entries.
        switch (r.kind) {
        case EOSPF3LSABase::kRouter:
            for (const EOSPF3LearnedLink& l : m.Links(r)) {
                out += "link(" + std::to_string(l.linkType) + "," + std::to_string(l.adjSidEnabled) + "," +
                       std::to_string(l.adjSidFlagV) + "," + std::to_string(l.metric) + "," +
                       std::to_string(l.interfaceId) + "," + std::to_string(l.neighborInterfaceId) + "," +
                       std::to_string(l.neighborRouterId) + "," + std::to_string(l.adjSidValue) + ") ";
            }
            // Label ranges are dumped under the router they were attached to. Each router record
            // has entries of its own in the list, so two routers sharing one range of labels make
            // the list 2 long.
            for (const EOSPF3LabelRange& range : m.Srgb(r)) {
                out += "srgb(" + std::to_string(range.first) + "," + std::to_string(range.second) + ") ";
            }
            break;
        case EOSPF3LSABase::kNetwork:
            for (const uint32_t router : m.AttachedRouters(r)) out += "router(" + std::to_string(router) + ") ";
            break;
        case EOSPF3LSABase::kGrace:
            for (const EOSPF3GraceTLV& tlv : m.GraceTlvs(r)) {
                out += "grace(" + std::to_string(tlv.type) + "," + std::to_string(tlv.length) + "," +
                       std::to_string(tlv.value) + ") ";
            }
            break;
        // This kind has its fields in the words and no list, so it must be kept out of the default
        // branch, which reads prefixes.
        case EOSPF3LSABase::kInterAreaRouter: break;
        // The remaining kinds, inter-area prefix, AS-external, NSSA, link and intra-area prefix,
        // all keep prefixes in the one shared list.
        default:
            for (const EOSPF3LearnedPrefix& p : m.Prefixes(r)) {
                out += "prefix(" + Hex(p.address, 16) + "," + std::to_string(p.length) + "," +
                       std::to_string(p.options) + "," + std::to_string(p.metric) + "," +
                       std::to_string(p.sidValue) + "," + std::to_string(p.sidEnabled) + ") ";
            }
            break;
        }
        // Addresses sit in a list of their own and the record holds an index to it. When an
        // external LSA has no forwarding address, the goldens show sixteen zero bytes and an
        // address list that did not grow.
        if (r.kind == EOSPF3LSABase::kASExternal || r.kind == EOSPF3LSABase::kNssa) {
            out += "fwd=" + Hex(m.Address(r.external.forwardingAddress), 16) + " ";
        } else if (r.kind == EOSPF3LSABase::kLink) {
            out += "ll=" + Hex(m.Address(r.link.linkLocalAddress), 16) + " ";
        }
        out += "|";
    }
    // The lengths are in the order records, links, attached routers, prefixes, grace TLVs, label
    // ranges, addresses. An LSA that is dropped after its entries were taken has to leave these
    // unchanged: "router cut" ends in seven zeros.
    out += "lists " + std::to_string(m.records.size()) + "," + std::to_string(m.links.size()) + "," +
           std::to_string(m.attachedRouters.size()) + "," + std::to_string(m.prefixes.size()) + "," +
           std::to_string(m.graceTlvs.size()) + "," + std::to_string(m.srgbs.size()) + "," +
           std::to_string(m.addresses.size());
    return out;
}

TEST_F(OSPF3Learned, RecordsOfEveryKindAreTheirGoldens)
{
    const Bytes routerLink = Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)});
    const Bytes transitLink = Cat({Bytes{2, 0}, H(20), W(7), W(8), W(0x0A000003)});
    const Bytes p64 = Cat({Bytes{64, 0, 0, 5}, Prefix64()});
    const Bytes p128 = Cat({Bytes{128, 0x20, 0, 6}, W(0x20010db8), W(0), W(0), W(1)});
    // The metric bytes 01 07 make 263, so both bytes of the field matter. Options 0x02 and an
    // address of three words set it apart from the other prefixes in each dumped field.
    const Bytes p96 = Cat({Bytes{96, 0x02, 0x01, 0x07}, W(0x20010db8), W(0x11), W(0x22)});
    // A prefix of length 0 has no address bytes, just its 4-byte head. As the last prefix of the
    // link case it shows that such a prefix is counted and takes nothing more from the LSA.
    const Bytes p0 = Bytes{0, 0, 0, 9};
    const Bytes external = Cat({W(0x07000014), Bytes{64, 0}, H(0x2002), Prefix64(), W(0x20010db8), W(0), W(0),
                                W(0xf), W(0xAABBCCDD), W(0x01020304)});
    // Two ranges, 8000 labels from 16000 and 100 from 30000. Cases that start with it have their
    // indexes translated; those without it show the plain index.
    const Bytes info = Lsa(0xA00C, 0, Cat({Tlv(1, W(0)), Range(8000, 16000), Range(100, 30000)}));
    // Extended TLVs: a prefix's fixed part, then its sub-TLVs.
    const Bytes sidIndex = Tlv(4, Cat({Bytes{0, 0, 0, 0}, W(5)}));
    // A three-byte SID, 0x012345 or 74565. It is a label already, so it stays as it is even in the
    // case where the router has ranges.
    const Bytes sidLabel = Tlv(4, Cat({Bytes{0x60, 0, 0, 0}, Bytes{0x01, 0x23, 0x45}}));
    const Bytes adjIndex = Tlv(5, Cat({Bytes{0x30, 0, 0, 0}, W(9)}));
    // A LAN adjacency SID has a neighbour's router ID between its flags and the SID. The label
    // 0x0FFFFE must come out as 1048574, which fails if those four bytes are not stepped over.
    const Bytes lanAdjLabel = Tlv(6, Cat({Bytes{0x70, 0, 0, 0}, W(0x0A000007), Bytes{0x0F, 0xFF, 0xFE}}));
    const Bytes eLink = Tlv(1, Cat({routerLink, adjIndex}));
    const Bytes eLanLink = Tlv(1, Cat({transitLink, lanAdjLabel}));
    const Bytes eInterPrefix = Tlv(3, Cat({W(0x33), Bytes{64, 0x20, 0, 0}, Prefix64(), sidIndex}));
    // In the extended form the forwarding address and the tag are sub-TLVs of the prefix, types 1
    // and 3, and not fields at fixed places. They are followed by the SID, and all three belong to
    // this one prefix.
    const Bytes eExternalPrefix = Tlv(5, Cat({W(0x07000044), Bytes{96, 0x02, 0, 0}, W(0x20010db8), W(0x11),
                                              W(0x22), Tlv(1, Cat({W(0xfe800000), W(0), W(0), W(0x42)})),
                                              Tlv(3, W(0x12345678)), sidLabel}));
    const Bytes eIntraPrefix = Tlv(6, Cat({H(0), H(0x1234), Bytes{128, 0x20, 0, 0}, W(0x20010db8), W(0), W(0),
                                           W(1), sidIndex}));
    // The metric 0x00012345 does not fit the 16 bits a prefix has for it. The golden expects
    // 65535, the largest value, and not the low half 0x2345.
    const Bytes eIntraWide = Tlv(6, Cat({W(0x00012345), Bytes{64, 0, 0, 0}, Prefix64()}));
    struct Case {
        const char* name;
        Bytes block;
        const char* golden;
    };
    // The plain "cut" cases show which parts are required. A router or network LSA whose list does
    // not divide into whole entries leaves no record. The other kinds keep a record with the
    // fields read before the cut and defaults after it: an unread prefix has length 64 and a zero
    // address. In link LSAs the metric bytes of p64 are not taken, so it shows 0 there and 5 in an
    // intra-area prefix LSA.
    const Case cases[] = {
        {"router", Block({Lsa(0x2001, 1, Cat({W(0x02000113), routerLink, transitLink}))}), "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=2 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) link(2,0,0,20,7,8,167772163,0) |lists 1,2,0,0,0,0,0"},
        {"router cut", Block({Lsa(0x2001, 1, Cat({W(0x02000113), Bytes(6, 0)}))}), "lists 0,0,0,0,0,0,0"},
        {"router of no links", Block({Lsa(0x2001, 1, W(0x01000033))}), "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=1 first=0 count=0 ref=0 res=0 w=51,0,0,0 |lists 1,0,0,0,0,0,0"},
        {"network", Block({Lsa(0x2002, 2, Cat({W(0x13), W(0x0A000001), W(0x0A000002), W(0x0A000003)}))}), "id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=3 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) router(167772163) |lists 1,0,3,0,0,0,0"},
        {"network cut", Block({Lsa(0x2002, 2, Cat({W(0x13), Bytes(3, 0)}))}), "lists 0,0,0,0,0,0,0"},
        {"inter-area prefix", Block({Lsa(0x2003, 3, Cat({W(0x0100001E), Bytes{96, 0x20, 0, 0}, W(0x20010db8),
                                                         W(0x11), W(0x22)}))}),
         "id=3 adv=167772161 seq=2147483653 age=7 kind=2 flags=0 first=0 count=1 ref=0 res=0 w=30,0,0,0 prefix(20010db8000000110000002200000000,96,32,0,0,0) |lists 1,0,0,1,0,0,0"},
        {"inter-area prefix cut", Block({Lsa(0x2003, 3, Cat({W(0x1E), Bytes{128, 0, 0, 0}, Prefix64()}))}), "id=3 adv=167772161 seq=2147483653 age=7 kind=2 flags=0 first=0 count=1 ref=0 res=0 w=30,0,0,0 prefix(00000000000000000000000000000000,64,0,0,0,0) |lists 1,0,0,1,0,0,0"},
        {"inter-area router", Block({Lsa(0x2004, 4, Cat({W(0x01000013), W(0x02000028), W(0x0A000009)}))}), "id=4 adv=167772161 seq=2147483653 age=7 kind=3 flags=0 first=0 count=0 ref=0 res=0 w=19,40,167772169,0 |lists 1,0,0,0,0,0,0"},
        {"inter-area router cut", Block({Lsa(0x2004, 4, Cat({W(0x13), Bytes{0, 1}}))}), "id=4 adv=167772161 seq=2147483653 age=7 kind=3 flags=0 first=0 count=0 ref=0 res=0 w=19,0,0,0 |lists 1,0,0,0,0,0,0"},
        {"external", Block({Lsa(0x4005, 5, external)}), "id=5 adv=167772161 seq=2147483653 age=7 kind=4 flags=7 first=0 count=1 ref=2 res=0 w=20,16909060,2864434397,0 prefix(20010db8000000000000000000000000,64,0,0,0,0) fwd=20010db800000000000000000000000f |lists 1,0,0,1,0,0,1"},
        {"external of no options", Block({Lsa(0x4005, 5, Cat({W(0x04000015), Bytes{64, 0}, H(0), Prefix64()}))}),
         "id=5 adv=167772161 seq=2147483653 age=7 kind=4 flags=4 first=0 count=1 ref=0 res=0 w=21,0,0,4294967295 prefix(20010db8000000000000000000000000,64,0,0,0,0) fwd=00000000000000000000000000000000 |lists 1,0,0,1,0,0,0"},
        {"external cut", Block({Lsa(0x4005, 5, Cat({W(0x07000014), Bytes{64, 0}, H(1)}))}), "id=5 adv=167772161 seq=2147483653 age=7 kind=4 flags=7 first=0 count=1 ref=0 res=0 w=20,0,0,4294967295 prefix(00000000000000000000000000000000,64,0,0,0,0) fwd=00000000000000000000000000000000 |lists 1,0,0,1,0,0,0"},
        {"external forwarding cut",
         Block({Lsa(0x4005, 5, Cat({W(0x07000014), Bytes{0, 0}, H(1), W(0x20010db8)}))}), "id=5 adv=167772161 seq=2147483653 age=7 kind=4 flags=7 first=0 count=1 ref=0 res=0 w=20,0,0,4294967295 prefix(00000000000000000000000000000000,0,0,0,0,0) fwd=00000000000000000000000000000000 |lists 1,0,0,1,0,0,0"},
        {"nssa", Block({Lsa(0x2007, 6, Cat({W(0x03000016), Bytes{64, 0x20}, H(0), Prefix64(), W(0x20010db8),
                                            W(0), W(0), W(0xe), W(0x11223344)}))}),
         "id=6 adv=167772161 seq=2147483653 age=7 kind=8 flags=3 first=0 count=1 ref=0 res=0 w=22,0,287454020,0 prefix(20010db8000000000000000000000000,64,32,0,0,0) fwd=20010db800000000000000000000000e |lists 1,0,0,1,0,0,1"},
        {"link", Block({Lsa(0x0008, 7, Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(3), p64, p128, p0}))}),
         "id=7 adv=167772161 seq=2147483653 age=7 kind=5 flags=0 first=0 count=3 ref=0 res=0 w=19,1,0,0 prefix(20010db8000000000000000000000000,64,0,0,0,0) prefix(20010db8000000000000000000000001,128,32,0,0,0) prefix(00000000000000000000000000000000,0,0,0,0,0) ll=fe800000000000000000000000000001 |lists 1,0,0,3,0,0,1"},
        {"link cut", Block({Lsa(0x0008, 7, Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(2), p64,
                                                Bytes(p128.begin(), p128.end() - 4)}))}),
         "id=7 adv=167772161 seq=2147483653 age=7 kind=5 flags=0 first=0 count=1 ref=0 res=0 w=19,1,0,0 prefix(20010db8000000000000000000000000,64,0,0,0,0) ll=fe800000000000000000000000000001 |lists 1,0,0,1,0,0,1"},
        {"intra-area prefix", Block({Lsa(0x2009, 8, Cat({H(3), H(0x2002), W(7), W(kAdvertising), p64, p128, p96}))}),
         "id=8 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=3 ref=2 res=0 w=7,167772161,0,0 prefix(20010db8000000000000000000000000,64,0,5,0,0) prefix(20010db8000000000000000000000001,128,32,6,0,0) prefix(20010db8000000110000002200000000,96,2,263,0,0) |lists 1,0,0,3,0,0,0"},
        {"intra-area prefix cut", Block({Lsa(0x2009, 8, Cat({H(3), H(0x2002), W(7)}))}), "id=8 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=0 ref=2 res=0 w=7,0,0,0 |lists 1,0,0,0,0,0,0"},
        {"grace", Block({Lsa(0x000B, 9, Cat({Tlv(1, W(120)), Tlv(2, Bytes{1}), Tlv(3, W(1))}))}), "id=9 adv=167772161 seq=2147483653 age=7 kind=7 flags=0 first=0 count=2 ref=0 res=0 w=0,0,0,0 grace(1,4,120) grace(2,1,1) |lists 1,0,0,0,2,0,0"},
        {"router information alone", Block({info}), "lists 0,0,0,0,0,0,0"},
        {"e-router", Block({info, Lsa(0xA021, 10, Cat({W(0x01000033), eLink, eLanLink}))}), "id=10 adv=167772161 seq=2147483653 age=7 kind=0 flags=1 first=0 count=2 ref=0 res=0 w=51,0,2,0 link(1,1,0,10,5,6,167772162,16009) link(2,1,1,20,7,8,167772163,1048574) srgb(16000,8000) srgb(30000,100) |lists 1,2,0,0,0,2,0"},
        {"e-network", Block({Lsa(0xA022, 11, Cat({W(0x13), H(2), H(8), W(0x0A000001), W(0x0A000002)}))}), "id=11 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |lists 1,0,2,0,0,0,0"},
        {"e-inter-area prefix", Block({info, Lsa(0xA023, 12, eInterPrefix)}), "id=12 adv=167772161 seq=2147483653 age=7 kind=2 flags=0 first=0 count=1 ref=0 res=0 w=51,0,0,0 prefix(20010db8000000000000000000000000,64,32,0,16005,1) |lists 1,0,0,1,0,0,0"},
        {"e-inter-area router",
         Block({Lsa(0xA024, 13, Tlv(4, Cat({W(0), W(0x13), W(0x01000028), W(0x0A000009)})))}), "id=13 adv=167772161 seq=2147483653 age=7 kind=3 flags=0 first=0 count=0 ref=0 res=0 w=0,19,16777256,0 |lists 1,0,0,0,0,0,0"},
        {"e-external", Block({info, Lsa(0xC025, 14, eExternalPrefix)}), "id=14 adv=167772161 seq=2147483653 age=7 kind=4 flags=7 first=0 count=1 ref=0 res=0 w=68,0,305419896,0 prefix(20010db8000000110000002200000000,96,2,0,74565,1) fwd=fe800000000000000000000000000042 |lists 1,0,0,1,0,0,1"},
        {"e-nssa", Block({Lsa(0xA027, 15, eExternalPrefix)}), "id=15 adv=167772161 seq=2147483653 age=7 kind=8 flags=7 first=0 count=1 ref=0 res=0 w=68,0,305419896,0 prefix(20010db8000000110000002200000000,96,2,0,74565,1) fwd=fe800000000000000000000000000042 |lists 1,0,0,1,0,0,1"},
        {"e-link", Block({Lsa(0x8028, 16, Cat({W(0x05000013), eIntraPrefix,
                                               Tlv(7, Cat({W(0xfe800000), W(0), W(0), W(2)})), eIntraWide}))}),
         "id=16 adv=167772161 seq=2147483653 age=7 kind=5 flags=0 first=0 count=2 ref=0 res=0 w=19,5,0,0 prefix(20010db8000000000000000000000001,128,32,4660,5,1) prefix(20010db8000000000000000000000000,64,0,65535,0,0) ll=fe800000000000000000000000000002 |lists 1,0,0,2,0,0,1"},
        {"e-intra-area prefix",
         Block({info, Lsa(0xA029, 17, Cat({H(0), H(0x2001), W(0), W(kAdvertising), eIntraPrefix, eIntraWide}))}),
         "id=17 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=2 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000001,128,32,4660,16005,1) prefix(20010db8000000000000000000000000,64,0,65535,0,0) |lists 1,0,0,2,0,0,0"},
        {"kinds in turn",
         Block({Lsa(0x2001, 1, Cat({W(0x02000113), routerLink})), Lsa(0x0008, 7, Cat({W(0x01000013), W(0xfe800000),
                                                                                      W(0), W(0), W(1), W(1), p64})),
                Lsa(0x2002, 2, Cat({W(0x13), W(0x0A000001)})), Lsa(0x4005, 5, external),
                Lsa(0x2003, 3, Cat({W(0x1E), Bytes{64, 0, 0, 0}, Prefix64()})),
                Lsa(0x2009, 8, Cat({H(1), H(0x2001), W(0), W(kAdvertising), p128})),
                Lsa(0x2001, 1, Cat({W(0x02000113), transitLink, routerLink}))}),
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |id=7 adv=167772161 seq=2147483653 age=7 kind=5 flags=0 first=0 count=1 ref=0 res=0 w=19,1,0,0 prefix(20010db8000000000000000000000000,64,0,0,0,0) ll=fe800000000000000000000000000001 |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=1 ref=0 res=0 w=19,0,0,0 router(167772161) |id=5 adv=167772161 seq=2147483653 age=7 kind=4 flags=7 first=1 count=1 ref=2 res=0 w=20,16909060,2864434397,1 prefix(20010db8000000000000000000000000,64,0,0,0,0) fwd=20010db800000000000000000000000f |id=3 adv=167772161 seq=2147483653 age=7 kind=2 flags=0 first=2 count=1 ref=0 res=0 w=30,0,0,0 prefix(20010db8000000000000000000000000,64,0,0,0,0) |id=8 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=3 count=1 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000001,128,32,6,0,0) |id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=1 count=2 ref=0 res=0 w=275,0,0,0 link(2,0,0,20,7,8,167772163,0) link(1,0,0,10,5,6,167772162,0) |lists 7,3,1,4,0,0,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler outlives the cases of this loop. Without this, the ranges from one case's
        // router information would turn the indexes of a later one into labels.
        handler.ClearSrgbRanges();
        EOSPF3LearnedLSAMessage m;
        m.handler = &handler;
        EXPECT_EQ(m.Decode(c.block.data(), c.block.size()), c.block.size());
        const std::string dump = RecordDump(m);
        // On a mismatch the message is the name and the new dump in the shape of a table entry, so
        // the two texts can be compared directly.
        EXPECT_EQ(dump, c.golden) << "{\"" << c.name << "\", ..., \"" << dump << "\"},";
    }
}

// The pieces of LSA bodies the goldens of every kind share: router and
// transit links, prefixes, SID sub-TLVs and the extended prefix TLVs.
struct SharedLsaPieces {
    // Made by its constructor, not as an aggregate: the later pieces are
    // made of the earlier ones.
    SharedLsaPieces() = default;
    // Two tests unpack this struct with a structured binding that names its ten members in order.
    // Adding, removing or reordering a member has to be matched in both places.
    Bytes routerLink = Cat({Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)});
    Bytes transitLink = Cat({Bytes{2, 0}, H(20), W(7), W(8), W(0x0A000003)});
    Bytes p64 = Cat({Bytes{64, 0, 0, 5}, Prefix64()});
    Bytes p128 = Cat({Bytes{128, 0x20, 0, 6}, W(0x20010db8), W(0), W(0), W(1)});
    // Must be declared before eIntraPrefix, whose initializer copies it; members are initialized
    // in declaration order. The same holds for sidLabel and eExternalPrefix.
    Bytes sidIndex = Tlv(4, Cat({Bytes{0, 0, 0, 0}, W(5)}));
    Bytes sidLabel = Tlv(4, Cat({Bytes{0x60, 0, 0, 0}, Bytes{0x01, 0x23, 0x45}}));
    Bytes adjIndex = Tlv(5, Cat({Bytes{0x30, 0, 0, 0}, W(9)}));
    Bytes lanAdjLabel = Tlv(6, Cat({Bytes{0x70, 0, 0, 0}, W(0x0A000007), Bytes{0x0F, 0xFF, 0xFE}}));
    // Flags 7 and metric 0x44 for a /96, with forwarding address, tag and label as sub-TLVs. The
    // same bytes are used for the AS-external and the NSSA extended LSA, which have the same
    // prefix TLV.
    Bytes eExternalPrefix =
        Tlv(5, Cat({W(0x07000044), Bytes{96, 0x02, 0, 0}, W(0x20010db8), W(0x11), W(0x22),
                    Tlv(1, Cat({W(0xfe800000), W(0), W(0), W(0x42)})), Tlv(3, W(0x12345678)), sidLabel}));
    Bytes eIntraPrefix =
        Tlv(6, Cat({H(0), H(0x1234), Bytes{128, 0x20, 0, 0}, W(0x20010db8), W(0), W(0), W(1), sidIndex}));
};

// The bodies of one LSA of each kind, whole, as the goldens above give them.
struct KindBody {
    // The key under which the digest is looked up in the cut test. A name without an entry in that
    // map is reported as a mismatch.
    const char* name;
    uint16_t lsType;
    // The body without the 20-byte header, so that a caller can cut it and let Lsa() state the
    // matching length.
    Bytes body;
};
// Lists 18 kinds, the router information included although it makes no record. The order matters
// to AnAnswerOfEveryKindInTurnIsItsGolden, which picks kinds by their position, and the bytes
// matter to the digests of both tests that use the list.
std::vector<KindBody> KindBodies()
{
    // Binding to a const reference keeps the temporary struct alive until the function returns.
    // The names are the members in their declared order.
    const auto& [routerLink, transitLink, p64, p128, sidIndex, sidLabel, adjIndex, lanAdjLabel, eExternalPrefix,
                 eIntraPrefix] = SharedLsaPieces{};
    const Bytes p96 = Cat({Bytes{96, 0x02, 0x01, 0x07}, W(0x20010db8), W(0x11), W(0x22)});
    return {
        {"router", 0x2001, Cat({W(0x02000113), routerLink, transitLink})},
        {"network", 0x2002, Cat({W(0x13), W(0x0A000001), W(0x0A000002), W(0x0A000003)})},
        {"inter-area prefix", 0x2003, Cat({W(0x0100001E), Bytes{96, 0x20, 0, 0}, W(0x20010db8), W(0x11), W(0x22)})},
        {"inter-area router", 0x2004, Cat({W(0x01000013), W(0x02000028), W(0x0A000009)})},
        {"external", 0x4005, Cat({W(0x07000014), Bytes{64, 0}, H(0x2002), Prefix64(), W(0x20010db8), W(0), W(0),
                                  W(0xf), W(0xAABBCCDD), W(0x01020304)})},
        {"nssa", 0x2007, Cat({W(0x03000016), Bytes{96, 0x20}, H(0x2001), W(0x20010db8), W(0x11), W(0x22),
                              W(0x20010db8), W(0), W(0), W(0xe), W(0x11223344), W(0x55667788)})},
        {"link", 0x0008, Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(3), p64, p128, Bytes{0, 0, 0, 9}})},
        {"intra-area prefix", 0x2009, Cat({H(3), H(0x2002), W(7), W(kAdvertising), p64, p128, p96})},
        {"grace", 0x000B, Cat({Tlv(1, W(120)), Tlv(2, Bytes{1}), Tlv(3, W(1))})},
        {"router information", 0xA00C, Cat({Tlv(1, W(0)), Range(8000, 16000), Range(100, 30000)})},
        {"e-router", 0xA021, Cat({W(0x01000033), Tlv(1, Cat({routerLink, adjIndex})),
                                  Tlv(1, Cat({transitLink, lanAdjLabel}))})},
        {"e-network", 0xA022, Cat({W(0x13), H(2), H(8), W(0x0A000001), W(0x0A000002)})},
        {"e-inter-area prefix", 0xA023, Tlv(3, Cat({W(0x33), Bytes{64, 0x20, 0, 0}, Prefix64(), sidIndex}))},
        {"e-inter-area router", 0xA024, Tlv(4, Cat({W(0), W(0x13), W(0x01000028), W(0x0A000009)}))},
        {"e-external", 0xC025, eExternalPrefix},
        {"e-nssa", 0xA027, eExternalPrefix},
        {"e-link", 0x8028, Cat({W(0x05000013), eIntraPrefix, Tlv(7, Cat({W(0xfe800000), W(0), W(0), W(2)}))})},
        {"e-intra-area prefix", 0xA029, Cat({H(0), H(0x2001), W(0), W(kAdvertising), eIntraPrefix})},
    };
}

// FNV-1a of a dump: a golden of a text too long to keep whole.
std::string Digest(const std::string& text)
{
    // The starting value and the multiplier below are the standard constants of 64-bit FNV-1a. The
    // multiplication is meant to wrap, which is well defined for an unsigned type.
    uint64_t hash = 0xcbf29ce484222325u;
    // The loop variable is unsigned so that a byte above 127 is not sign-extended before the
    // exclusive or. The order, exclusive or first and then the product, is what makes this the 1a
    // variant.
    for (const unsigned char c : text) hash = (hash ^ c) * 0x100000001b3u;
    char out[32];
    // The length of the text goes in front of the hash, so a changed digest also tells whether the
    // dump grew or shrank.
    std::snprintf(out, sizeof out, "%zu:%016llx", text.size(), static_cast<unsigned long long>(hash));
    return out;
}

// Answers that are short, malformed or end mid-record: what is consumed
// and the records and lists that are left.
TEST_F(OSPF3Learned, ShortAndMalformedAnswersAreTheirGoldens)
{
    // The pieces have known sizes, from which the expected consumed counts follow: router 40
    // bytes, network 32, intra 44 and external 40, after a head of 8.
    const Bytes router = Lsa(0x2001, 1, Cat({W(0x02000113), Bytes{1, 0}, H(10), W(5), W(6), W(0x0A000002)}));
    const Bytes network = Lsa(0x2002, 2, Cat({W(0x13), W(0x0A000001), W(0x0A000002)}));
    const Bytes intra = Lsa(0x2009, 3, Cat({H(1), H(0x2001), W(0), W(kAdvertising), Bytes{64, 0, 0, 5}, Prefix64()}));
    const Bytes external = Lsa(0x4005, 4, Cat({W(0x05000014), Bytes{64, 0}, H(0), Prefix64(), W(0xAABBCCDD)}));
    // Removes bytes from the end and leaves the stated lengths and counts as they were, so the
    // block claims more than it holds. `drop` must not be larger than the block.
    auto cut = [](const Bytes& b, std::size_t drop) {
        return Bytes(b.begin(), b.end() - static_cast<std::ptrdiff_t>(drop));
    };
    // `consumed` is checked apart from the dump, because an LSA can be stepped over without
    // leaving a record: the bytes then count while the lists stay as they were.
    struct Case {
        const char* name;
        Bytes block;
        std::size_t consumed;
        const char* golden;
    };
    // Worked sizes: a count short of the LSAs stops after two, 8 + 40 + 32 = 80; a router with a
    // part link is passed over, 8 + 36 + 44 + 40 + 32 = 160, and the next link still starts at
    // index 0. An LSA of its header alone gives no record as a router, but one of empty or default
    // fields as a network, an intra-area prefix or an AS-external LSA.
    const Case cases[] = {
        {"shorter than its head", Bytes{0x11, 0x22, 0x33, 0x44, 0, 1, 0}, 0, "lists 0,0,0,0,0,0,0"},
        {"empty", Bytes{}, 0, "lists 0,0,0,0,0,0,0"},
        {"a head that counts LSAs not there", Block({}, 1, 3), 8,
         "lists 0,0,0,0,0,0,0"},
        {"a count of none before LSAs", Block({router, network}, 1, 0), 8,
         "lists 0,0,0,0,0,0,0"},
        {"a count short of the LSAs", Block({router, network, intra}, 1, 2), 80,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |lists 2,1,2,0,0,0,0"},
        {"a header cut short", cut(Block({router, network}), 10), 48,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |lists 1,1,0,0,0,0,0"},
        {"an LSA that states more than arrived", cut(Block({router, network, external}), 1), 80,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |lists 2,1,2,0,0,0,0"},
        {"an LSA length below its header", Block({router, Lsa(0x2002, 2, {}, 19), network}), 48,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |lists 1,1,0,0,0,0,0"},
        {"an LSA length of its header alone", Block({Lsa(0x2001, 1, {}), Lsa(0x2002, 2, {}), Lsa(0x2009, 3, {}),
                                                    Lsa(0x4005, 4, {}), network}), 120,
         "id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=0 ref=0 res=0 w=0,0,0,0 |id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=0 ref=1 res=0 w=0,0,0,0 |id=4 adv=167772161 seq=2147483653 age=7 kind=4 flags=0 first=0 count=1 ref=0 res=0 w=0,0,0,4294967295 prefix(00000000000000000000000000000000,64,0,0,0,0) fwd=00000000000000000000000000000000 |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |lists 4,0,2,1,0,0,0"},
        {"a router of a part link then others", Block({Lsa(0x2001, 1, Cat({W(0x02000113), Bytes(12, 1)})), intra,
                                                      router, network}), 160,
         "id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=1 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000000,64,0,5,0,0) |id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |lists 3,1,2,1,0,0,0"},
        {"a network of a part router then others", Block({Lsa(0x2002, 2, Cat({W(0x13), Bytes(6, 1)})), network,
                                                         external, intra}), 154,
         "id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |id=4 adv=167772161 seq=2147483653 age=7 kind=4 flags=5 first=0 count=1 ref=0 res=0 w=20,0,2864434397,4294967295 prefix(20010db8000000000000000000000000,64,0,0,0,0) fwd=00000000000000000000000000000000 |id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=1 count=1 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000000,64,0,5,0,0) |lists 3,0,2,2,0,0,0"},
        {"an unknown LS type between", Block({router, Lsa(0x2006, 9, Bytes(8, 7)), Lsa(0x2001, 9, Bytes(8, 7)),
                                              Lsa(0x20FF, 9, {}), router}), 164,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=1 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |lists 2,2,0,0,0,0,0"},
        {"router information between", Block({router, Lsa(0xA00C, 0, Range(8000, 16000)), network, router}), 156,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,1,0 link(1,0,0,10,5,6,167772162,0) srgb(16000,8000) |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=1 count=1 ref=0 res=0 w=275,1,1,0 link(1,0,0,10,5,6,167772162,0) srgb(16000,8000) |lists 3,2,2,0,0,2,0"},
        {"empty lists between", Block({Lsa(0x2001, 1, W(0x01000033)), Lsa(0x2002, 2, W(0x13)),
                                       Lsa(0x2009, 3, Cat({H(0), H(0x2001), W(0), W(kAdvertising)})),
                                       Lsa(0x0008, 5, Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(0)})),
                                       Lsa(0x000B, 6, {}), router, network, intra, external}), 308,
         "id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=1 first=0 count=0 ref=0 res=0 w=51,0,0,0 |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=0 ref=0 res=0 w=19,0,0,0 |id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=0 ref=1 res=0 w=0,167772161,0,0 |id=5 adv=167772161 seq=2147483653 age=7 kind=5 flags=0 first=0 count=0 ref=0 res=0 w=19,1,0,0 ll=fe800000000000000000000000000001 |id=6 adv=167772161 seq=2147483653 age=7 kind=7 flags=0 first=0 count=0 ref=0 res=0 w=0,0,0,0 |id=1 adv=167772161 seq=2147483653 age=7 kind=0 flags=2 first=0 count=1 ref=0 res=0 w=275,0,0,0 link(1,0,0,10,5,6,167772162,0) |id=2 adv=167772161 seq=2147483653 age=7 kind=1 flags=0 first=0 count=2 ref=0 res=0 w=19,0,0,0 router(167772161) router(167772162) |id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=1 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000000,64,0,5,0,0) |id=4 adv=167772161 seq=2147483653 age=7 kind=4 flags=5 first=1 count=1 ref=0 res=0 w=20,0,2864434397,4294967295 prefix(20010db8000000000000000000000000,64,0,0,0,0) fwd=00000000000000000000000000000000 |lists 9,1,2,2,0,0,1"},
        {"an intra-area prefix count past its prefixes", Block({Lsa(0x2009, 3, Cat({H(9), H(0x2001), W(0),
                                                        W(kAdvertising), Bytes{64, 0, 0, 5}, Prefix64(), Bytes{128, 0, 0, 1}})),
                                                        external, intra}), 140,
         "id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=0 count=1 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000000,64,0,5,0,0) |id=4 adv=167772161 seq=2147483653 age=7 kind=4 flags=5 first=1 count=1 ref=0 res=0 w=20,0,2864434397,4294967295 prefix(20010db8000000000000000000000000,64,0,0,0,0) fwd=00000000000000000000000000000000 |id=3 adv=167772161 seq=2147483653 age=7 kind=6 flags=0 first=2 count=1 ref=1 res=0 w=0,167772161,0,0 prefix(20010db8000000000000000000000000,64,0,5,0,0) |lists 3,0,0,3,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because one case brings router information of its own, and its ranges would
        // otherwise be attached to the routers of the cases after it.
        handler.ClearSrgbRanges();
        EOSPF3LearnedLSAMessage m;
        m.handler = &handler;
        const std::size_t consumed = m.Decode(c.block.data(), c.block.size());
        const std::string dump = RecordDump(m);
        EXPECT_EQ(consumed, c.consumed) << "{\"" << c.name << "\", consumed " << consumed << "},";
        EXPECT_EQ(dump, c.golden) << "{\"" << c.name << "\", ..., \"" << dump << "\"},";
    }
}

// Each kind's LSA cut to every length of its body (its length field saying
// so), each cut followed by an intra-area prefix LSA that shares the
// prefixes' list; and the same bodies as an answer that ends within them.
TEST_F(OSPF3Learned, EveryKindCutAtEveryLengthIsItsGolden)
{
    // Its prefix is appended to the same list as those of the cut LSA before it. If a cut leaves
    // entries behind or loses some, the start index of this record moves and the digest changes.
    const Bytes intra =
        Lsa(0x2009, 99, Cat({H(1), H(0x2001), W(0), W(kAdvertising), Bytes{64, 0, 0, 5}, Prefix64()}));
    const std::map<std::string, std::string> goldens = {
        {"router", "16606:f6cb1abf41db108f"},
        {"network", "8632:a23dcbf6aa4c3229"},
        {"inter-area prefix", "15300:b25e1238c8024649"},
        {"inter-area router", "7998:fe9e365c05964433"},
        {"external", "33696:c4139846e35bce85"},
        {"nssa", "36904:63964dead377dd85"},
        {"link", "46022:8d5ae48fb7dc7feb"},
        {"intra-area prefix", "44448:9ae52d7c9ef8e6f5"},
        {"grace", "16244:2b630c30f3f49275"},
        {"router information", "17800:42170da68a8967a1"},
        {"e-router", "47758:0a96c47e82762c8f"},
        {"e-network", "10916:3095abdbe9510ac5"},
        {"e-inter-area prefix", "23988:1d4115deb208b6ed"},
        {"e-inter-area router", "13054:4471c4c3c4b4a803"},
        {"e-external", "53408:f1016af6e23f0315"},
        {"e-nssa", "53408:d37395ac1b6fbb4d"},
        {"e-link", "48926:0f8f1eb8f66f7e87"},
        {"e-intra-area prefix", "33876:84aee261f10825a5"},
    };
    // Collects the entries that do not match instead of failing at the first, so that one run
    // lists each kind that changed, written in the form of the map above.
    std::string missing;
    for (const KindBody& kind : KindBodies()) {
        SCOPED_TRACE(kind.name);
        std::string dumps;
        // Both passes go into the same digest. Without a handler there is nowhere to keep or look
        // up label ranges, and the decoder still has to read each kind.
        for (const bool withHandler : {true, false}) {
            handler.ClearSrgbRanges();
            EOSPF3LearnedLSAMessage m;
            if (withHandler) m.handler = &handler;
            // Cut lengths from 0 to the full body are size + 1 cuts, and each is followed by the
            // intra-area LSA. A router body of 36 bytes thus makes 74 LSAs.
            Bytes block = Block({}, 1, static_cast<int>(2 * (kind.body.size() + 1)));
            for (std::size_t length = 0; length <= kind.body.size(); ++length) {
                const Bytes part(kind.body.begin(), kind.body.begin() + static_cast<std::ptrdiff_t>(length));
                // The cut length is also the link state ID, so in a dump each record names the cut
                // that it came from.
                const Bytes lsa = Lsa(kind.lsType, static_cast<uint32_t>(length), part);
                block.insert(block.end(), lsa.begin(), lsa.end());
                block.insert(block.end(), intra.begin(), intra.end());
            }
            // Every LSA here states its true, shortened length, so the walk must reach the end of
            // the block whatever becomes of the single LSAs.
            EXPECT_EQ(m.Decode(block.data(), block.size()), block.size());
            dumps += RecordDump(m) + "\n";
            // The answer ends within the whole LSA: the records before it.
            for (std::size_t drop = 1; drop <= kind.body.size(); drop += 3) {
                EOSPF3LearnedLSAMessage e;
                if (withHandler) e.handler = &handler;
                // The intra-area LSA now comes first. The one after it states its full length
                // while the answer ends early, so the walk should stop behind the first, at 8 + 44
                // = 52 bytes, with that one record.
                const Bytes answer = Block({intra, Lsa(kind.lsType, 1, kind.body)});
                // The size passed in is reduced and the buffer is left whole. `drop` is at most
                // the body's size, so the header of the last LSA is always within the answer and
                // it is the stated length that does not fit.
                const std::size_t consumed = e.Decode(answer.data(), answer.size() - drop);
                dumps += std::to_string(consumed) + " " + RecordDump(e) + "\n";
            }
        }
        const std::string digest = Digest(dumps);
        const auto golden = goldens.find(kind.name);
        // A name absent from the map is treated like a wrong digest, so a kind added to
        // KindBodies() cannot go unnoticed.
        if (golden == goldens.end() || golden->second != digest) {
            missing += std::string("        {\"") + kind.name + "\", \"" + digest + "\"},\n";
        }
    }
    EXPECT_EQ(missing, "");
}

// An answer of every kind in turn, long enough that the lists grow while
// it is read, decoded in two blocks into one message: the second block's
// runs follow the first's.
TEST_F(OSPF3Learned, AnAnswerOfEveryKindInTurnIsItsGolden)
{
    const std::vector<KindBody> kinds = KindBodies();
    // Just the heads, with the counts written by hand: 3000 LSAs with the last flag 0, then 1500
    // with the flag 1. They have to match the split in the loop below.
    Bytes first = Block({}, 0, 3000);
    Bytes second = Block({}, 1, 1500);
    for (uint32_t i = 0; i < 4500; ++i) {
        // 7 and 18 have no common factor, so 18 numbers in a row starting at a multiple of 18
        // visit each kind once. Adding i / 18 moves the start by one kind per round: i = 0 takes
        // kind 0 and i = 18 takes (126 + 1) % 18 = kind 1. The neighbours at the borders between
        // rounds therefore vary.
        const KindBody& kind = kinds[(i * 7 + i / 18) % kinds.size()];
        const Bytes lsa = Lsa(kind.lsType, i, kind.body);
        Bytes& block = i < 3000 ? first : second;
        block.insert(block.end(), lsa.begin(), lsa.end());
    }
    handler.ClearSrgbRanges();
    EXPECT_EQ(Decode(first), first.size());
    // Decoded into the fixture's message again, which keeps the records of the first block. The
    // new start indexes have to count on from the lists as they are now, even after these have
    // moved to larger storage.
    EXPECT_EQ(Decode(second), second.size());
    const std::string dump = RecordDump(message);
    // The dump is about 775 thousand characters long, so a mismatch prints its last 200, which
    // include the lengths of the lists.
    EXPECT_EQ(Digest(dump), "774730:84fae5bfccf8b915") << dump.substr(dump.size() - 200);
}


// The tables by kind of an answer of the lists' edge cases: records of
// empty lists between others (a router of no links, a network of no
// routers, link and intra-area prefix LSAs of no prefixes), the extended
// kinds with their SIDs, forwarding addresses and tags, and runs that a
// kind's later LSA breaks; per table its rows and each column's runs.
TEST_F(OSPF3Learned, TablesByKindOfEmptyListsAndExtendedKindsAreTheirGoldens)
{
    const auto& [routerLink, transitLink, p64, p128, sidIndex, sidLabel, adjIndex, lanAdjLabel, eExternalPrefix,
                 eIntraPrefix] = SharedLsaPieces{};
    // The ids go up from 1 to 21 in the order of the LSAs, so a row can be traced back by its
    // linkStateId. The range from the first LSA applies to plain and extended routers alike: LSAs
    // 1, 3 and 4 show 16000-8000, and the adjacency index 9 of LSA 3 becomes 16009.
    const Bytes block = Block({
        Lsa(0xA00C, 0, Range(8000, 16000)),
        Lsa(0x2001, 1, Cat({W(0x02000113), routerLink, transitLink})),
        Lsa(0x2001, 2, W(0x01000033)),
        Lsa(0xA021, 3, Cat({W(0x01000033), Tlv(1, Cat({routerLink, adjIndex})), Tlv(1, Cat({transitLink, lanAdjLabel}))})),
        Lsa(0x2001, 4, Cat({W(0x02000113), routerLink})),
        Lsa(0x2002, 5, Cat({W(0x13), W(0x0A000001), W(0x0A000002)})),
        Lsa(0x2002, 6, W(0x13)),
        Lsa(0xA022, 7, Cat({W(0x13), H(2), H(4), W(0x0A000001)})),
        Lsa(0xA023, 8, Tlv(3, Cat({W(0x33), Bytes{64, 0x20, 0, 0}, Prefix64(), sidIndex}))),
        Lsa(0x2003, 9, Cat({W(0x1E), Bytes{96, 0, 0, 0}, W(0x20010db8), W(0x11), W(0x22)})),
        Lsa(0xA024, 10, Tlv(4, Cat({W(0), W(0x13), W(0x01000028), W(0x0A000009)}))),
        Lsa(0xC025, 11, eExternalPrefix),
        Lsa(0x4005, 12, Cat({W(0x04000015), Bytes{64, 0}, H(0), Prefix64()})),
        Lsa(0xA027, 13, eExternalPrefix),
        Lsa(0x2007, 14, Cat({W(0x01000016), Bytes{64, 0, 0, 0}, W(0x20010db8), W(5), W(0xCAFE)})),
        Lsa(0x0008, 15, Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(1), W(0)})),
        Lsa(0x8028, 16, Cat({W(0x05000013), eIntraPrefix, Tlv(7, Cat({W(0xfe800000), W(0), W(0), W(2)}))})),
        Lsa(0x0008, 17, Cat({W(0x01000013), W(0xfe800000), W(0), W(0), W(3), W(2), p64, p128})),
        Lsa(0x2009, 18, Cat({H(0), H(0x2001), W(0), W(kAdvertising)})),
        Lsa(0xA029, 19, Cat({H(0), H(0x2001), W(0), W(kAdvertising), eIntraPrefix})),
        Lsa(0x2009, 20, Cat({H(2), H(0x2002), W(7), W(kAdvertising), p64, p128})),
        Lsa(0x000B, 21, Tlv(1, W(120))),
    });
    ASSERT_EQ(Decode(block), block.size());
    const auto db = EOSPF3PerKindLsaTables(message);
    std::string text;
    // The tables are named one by one so that the text has a fixed order that does not depend on
    // how the database keeps them.
    for (const char* name : {"routerLsaTable", "networkLsaTable", "interAreaPrefixLsaTable", "interAreaRouterLsaTable",
                             "externalAsLsaTable", "nssaLsaTable", "linkLsaTable", "intraAreaPrefixLsaTable"}) {
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> cells;
        ASSERT_TRUE(db->GetCells(name, names, cells));
        text += std::string(name) + "\n";
        for (const auto& row : cells) {
            for (std::size_t i = 0; i < row.size(); ++i) text += (i == 0 ? "" : ",") + row[i];
            text += "|\n";
        }
        const auto table = db->GetTable(name);
        ASSERT_NE(table, nullptr);
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            const auto column = table->GetColumnAt(c);
            text += column->GetName() + ":" + std::to_string(column->GetCount()) + "[";
            // Writes the length of each run. For advRouterID in the router table this gives [1 1 2
            // 1 1 ]: the address, a blank for the second link, the address for LSA 2 and the first
            // link of LSA 3 together, a blank, and the address of LSA 4.
            column->EachRun([&](const MVValue&, MVINDEX count) { text += std::to_string(count) + " "; });
            text += "] ";
        }
        text += "\n";
    }
    EXPECT_EQ(text,
              "routerLsaTable\n"
              "0,10.0.0.1,7,10,0.0.0.1,1,10.0.0.2, ,2147483653,16000-8000 |\n"
              "0, , ,20, ,2,10.0.0.3, , ,N/A|\n"
              " ,10.0.0.1,7, ,0.0.0.2, , , ,2147483653, |\n"
              "16009,10.0.0.1,7,10,0.0.0.3,1,10.0.0.2, ,2147483653,16000-8000 |\n"
              "1048574, , ,20, ,2,10.0.0.3, , ,N/A|\n"
              "0,10.0.0.1,7,10,0.0.0.4,1,10.0.0.2, ,2147483653,16000-8000 |\n"
              "adjSID:6[2 1 1 1 1 ] advRouterID:6[1 1 2 1 1 ] age:6[1 1 2 1 1 ] linkMetric:6[1 1 1 1 1 1 ] linkStateId:6[1 1 1 1 1 1 ] linkType:6[1 1 1 1 1 1 ] neighbourRouterId:6[1 1 1 1 1 1 ] options:6[6 ] seqNum:6[1 1 2 1 1 ] srgb:6[1 1 1 1 1 1 ] \n"
              "networkLsaTable\n"
              "10.0.0.1,7,10.0.0.1,0.0.0.5, ,2147483653|\n"
              " , ,10.0.0.2, , , |\n"
              "10.0.0.1,7, ,0.0.0.6, ,2147483653|\n"
              "10.0.0.1,7,10.0.0.1,0.0.0.7, ,2147483653|\n"
              "advRouterID:4[1 1 2 ] age:4[1 1 2 ] attachedRouterId:4[1 1 1 1 ] linkStateId:4[1 1 1 1 ] options:4[4 ] seqNum:4[1 1 2 ] \n"
              "interAreaPrefixLsaTable\n"
              "2001:db8::,10.0.0.1,7,0.0.0.8,51,True, ,64,16005,2147483653|\n"
              "2001:db8:0:11:0:22::,10.0.0.1,7,0.0.0.9,30,False, ,96,0,2147483653|\n"
              "addressPrefix:2[1 1 ] advRouterID:2[2 ] age:2[2 ] linkStateId:2[1 1 ] metric:2[1 1 ] nodeFlag:2[1 1 ] options:2[2 ] prefixLength:2[1 1 ] prefixSID:2[1 1 ] seqNum:2[2 ] \n"
              "interAreaRouterLsaTable\n"
              "10.0.0.1,7,1.0.0.40,0.0.0.10,19, ,2147483653|\n"
              "advRouterID:1[1 ] age:1[1 ] destinationRouterId:1[1 ] linkStateId:1[1 ] metric:1[1 ] options:1[1 ] seqNum:1[1 ] \n"
              "externalAsLsaTable\n"
              "2001:db8:0:11:0:22::,10.0.0.1,7,fe80::42,0.0.0.11,68,False, ,96,74565,0,18.52.86.120,2147483653|\n"
              "2001:db8::,10.0.0.1,7, ,0.0.0.12,21,False, ,64,0,0, ,2147483653|\n"
              "addressPrefix:2[1 1 ] advRouterID:2[2 ] age:2[2 ] forwardingAddress:2[1 1 ] linkStateId:2[1 1 ] metric:2[1 1 ] nodeFlag:2[2 ] options:2[2 ] prefixLength:2[1 1 ] prefixSID:2[1 1 ] referencedLsType:2[2 ] routeTag:2[1 1 ] seqNum:2[2 ] \n"
              "nssaLsaTable\n"
              "2001:db8:0:11:0:22::,10.0.0.1,7,fe80::42,0.0.0.13,68,False, ,96,74565,18.52.86.120,2147483653|\n"
              "2001:db8:0:5::,10.0.0.1,7, ,0.0.0.14,22,False, ,64,0,0.0.202.254,2147483653|\n"
              "addressPrefix:2[1 1 ] advRouterID:2[2 ] age:2[2 ] forwardingAddress:2[1 1 ] linkStateId:2[1 1 ] metric:2[1 1 ] nodeFlag:2[2 ] options:2[2 ] prefixLength:2[1 1 ] prefixSID:2[1 1 ] routeTag:2[1 1 ] seqNum:2[2 ] \n"
              "linkLsaTable\n"
              " ,10.0.0.1,7, ,0.0.0.15, , , , ,2147483653|\n"
              "2001:db8::1,10.0.0.1,7,fe80::2,0.0.0.16,True, ,128,16005,2147483653|\n"
              "2001:db8::,10.0.0.1,7,fe80::3,0.0.0.17,False, ,64,0,2147483653|\n"
              "2001:db8::1,10.0.0.1,7,fe80::3,0.0.0.17,True, ,128,0,2147483653|\n"
              "addressPrefix:4[1 1 1 1 ] advRouterID:4[4 ] age:4[4 ] linkLocalAddress:4[1 1 2 ] linkStateId:4[1 1 2 ] nodeFlag:4[1 1 1 1 ] options:4[4 ] prefixLength:4[1 1 1 1 ] prefixSID:4[1 1 2 ] seqNum:4[4 ] \n"
              "intraAreaPrefixLsaTable\n"
              " ,10.0.0.1,7,0.0.0.18, , , , , ,2147483653|\n"
              "2001:db8::1,10.0.0.1,7,0.0.0.19,4660,True, ,128,16005,2147483653|\n"
              "2001:db8::,10.0.0.1,7,0.0.0.20,5,False, ,64,0,2147483653|\n"
              "2001:db8::1,10.0.0.1,7,0.0.0.20,6,True, ,128,0,2147483653|\n"
              "addressPrefix:4[1 1 1 1 ] advRouterID:4[4 ] age:4[4 ] linkStateId:4[1 1 2 ] metric:4[1 1 1 1 ] nodeFlag:4[1 1 1 1 ] options:4[4 ] prefixLength:4[1 1 1 1 ] prefixSID:4[1 1 2 ] seqNum:4[4 ] \n");
}

}  // namespace ospf3_learned_test
