// The router capability CLV (type 242) and its capability sub-CLVs: the
// code-point settings, goldens of the RFC 8667 and 8491 layouts, the SID
// lookups and the decoder's walk.
#include <gtest/gtest.h>

#include "eISISClvRouterCap.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace clvroutercap {

using ISISClvRouterCap = RouterCapabilityCodesTest;

EISISSubClvSRCap Range(uint32_t first, uint32_t size)
{
    return IsisTest::SrRange(first, size, 0x80);
}

std::unique_ptr<EISISClvRouterCapability> DecodedRouterCapability(const std::string& hex)
{
    const EmProto_EBlob in = Bytes(hex);
    auto clv = EISISClvField::Create(242, nullptr);
    EXPECT_EQ(in.GetSize(), clv->Decode(in, 0, nullptr)) << hex;
    return std::unique_ptr<EISISClvRouterCapability>(static_cast<EISISClvRouterCapability*>(clv.release()));
}


TEST_F(ISISClvRouterCap, CodePointsAreTakenWhenObjectsAreMade)
{
    EISISSubClvSRLB srlb;
    EISISSubClvNodeMSD msd;
    EISISClvRouterCapability clv;
    EXPECT_EQ(22u, srlb.GetType());
    EXPECT_EQ(23u, msd.GetType());
    EXPECT_EQ(26u, clv.codePoints.flexAlgoDefinitionType);
    EXPECT_EQ(15u, ESubClvExISReachability::Create(15, nullptr)->GetType());

    EISISSubClvCodePoints other = m_codes;
    other.srlbType = 30;
    other.linkMsdType = 16;
    Use(other);
    EXPECT_EQ(22u, srlb.GetType());
    EXPECT_EQ(30u, EISISSubClvSRLB().GetType());
    // Recognised by its fixed code, sent with the setting.
    EXPECT_EQ(16u, ESubClvExISReachability::Create(15, nullptr)->GetType());
    EXPECT_EQ(45u, EISISSubClvCodePoints::Current().MsdType(5));
    EXPECT_EQ(0u, EISISSubClvCodePoints::Current().MsdType(6));
}

TEST_F(ISISClvRouterCap, SRCapabilityForms)
{
    EISISClvRouterCapability single;
    single.routerId = 0xC0000201;
    single.srCaps = {Range(16000, 8000), Range(40000, 1000)};
    EXPECT_EQ("F2 1B C0 00 02 01 00 02 09 80 00 1F 40 01 03 00 3E 80 02 09 80 00 03 E8 01 03 00 9C 40",
              EncodeHex(single));
    EXPECT_EQ(29u, single.GetTotalLength());

    EISISClvRouterCapability multi;
    multi.routerId = 0xC0000201;
    EISISSubClvSRCapNew ranges;
    ranges.flags = 0x80;
    ranges.AddRange(16000, 8000);
    ranges.AddRange(40000, 1000);
    multi.srCapNews = {ranges};
    EXPECT_EQ(17u, ranges.GetLength());
    EXPECT_EQ("F2 18 C0 00 02 01 00 02 11 80 00 1F 40 01 03 00 3E 80 00 03 E8 01 03 00 9C 40", EncodeHex(multi));

    bool found = false;
    EXPECT_EQ(40500u, single.GetSRGBLabel(8500, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(0u, single.GetSRGBLabel(9000, found));
    EXPECT_FALSE(found);
    EXPECT_EQ(16010u, multi.GetSRCapNewLabel(10, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(40500u, multi.GetSRCapNewLabel(8500, found));
    EXPECT_EQ(0u, multi.GetSRCapNewLabel(9000, found));
    EXPECT_FALSE(found);

    // Decoded with the single-range form, both encode back as received.
    auto back = DecodedRouterCapability(EncodeHex(single));
    ASSERT_EQ(2u, back->srCaps.size());
    EXPECT_EQ(EncodeHex(single), EncodeHex(*back));
    EISISSubClvCodePoints form1 = m_codes;
    form1.srCapabilityForm = 1;
    Use(form1);
    auto back1 = DecodedRouterCapability(EncodeHex(multi));
    ASSERT_EQ(1u, back1->srCapNews.size());
    EXPECT_EQ(EncodeHex(multi), EncodeHex(*back1));
}

TEST_F(ISISClvRouterCap, SubClvGoldens)
{
    EISISClvRouterCapability clv;
    clv.routerId = 0x0A000001;
    clv.flags = 0x01;
    clv.srmsPreference.present = true;
    clv.srmsPreference.preference = 100;
    clv.srv6Cap.present = true;
    clv.srv6Cap.flags = 0x4000;
    clv.nodeMsd.present = true;
    clv.nodeMsd.hasValue[0] = true;
    clv.nodeMsd.values[0] = 8;
    clv.nodeMsd.hasValue[1] = true;
    clv.nodeMsd.values[1] = 10;
    EISISSubClvSRAlgo algo;
    algo.algorithms = {0, 1, 128};
    clv.srAlgos = {algo};
    EISISSubClvSRLB srlb;
    srlb.AddRange(15000, 1000);
    clv.srlbs = {srlb, srlb};
    EISISFlexAlgoDefinition fad;
    fad.tlvType = 26;
    fad.flexAlgorithm = 128;
    clv.flexAlgos = {fad};
    EISISClvUnknown unknown;
    unknown.typeByte = 250;
    unknown.value = Bytes("01 02");
    clv.unknowns = {unknown};
    const std::string hex = "F2 2C 0A 00 00 01 01 18 01 64 19 02 40 00 17 04 01 08 29 0A 13 03 00 01 80 "
                            "16 09 00 00 03 E8 01 03 00 3A 98 1A 04 80 00 00 00 FA 02 01 02";
    EXPECT_EQ(hex, EncodeHex(clv));
    EXPECT_EQ(Bytes(hex).GetSize(), clv.GetTotalLength());

    auto back = DecodedRouterCapability(hex);
    EXPECT_EQ(hex, EncodeHex(*back));
    EXPECT_TRUE(back->nodeMsd.present);
    EXPECT_EQ(100, back->srmsPreference.preference);
    EXPECT_EQ(1u, back->flexAlgos.size());
    EXPECT_EQ(1u, back->unknowns.size());
    uint8_t pairs[10];
    EXPECT_EQ(4u, back->nodeMsd.GetMsdPairs(pairs));
    EXPECT_EQ(41, pairs[2]);

    EISISSubClvSid index;
    index.valueLength = 4;
    index.value = 70000;
    EXPECT_EQ("01 04 00 01 11 70", EncodeHex(index));
}

TEST_F(ISISClvRouterCap, DecoderWalk)
{
    // A node MSD of (msdType2, 10), (an unknown code, 5), (msdType1, 8)
    // holds kinds 1 and 2 and is sent back in kind order.
    auto msd = DecodedRouterCapability("F2 0D 0A 00 00 01 00 17 06 29 0A 63 05 01 08");
    EXPECT_TRUE(msd->nodeMsd.hasValue[0] && msd->nodeMsd.hasValue[1]);
    EXPECT_EQ("F2 0B 0A 00 00 01 00 17 04 01 08 29 0A", EncodeHex(*msd));
    // One of unknown codes only is kept raw, and so is sent back whole
    // with what follows it (held, it went out with length 0, which ends
    // the walk).
    auto unknownMsd = DecodedRouterCapability("F2 0C 0A 00 00 01 00 17 02 63 05 13 01 00");
    EXPECT_FALSE(unknownMsd->nodeMsd.present);
    EXPECT_EQ(1u, unknownMsd->unknowns.size());
    EXPECT_EQ(1u, unknownMsd->srAlgos.size());
    EXPECT_EQ("F2 0C 0A 00 00 01 00 13 01 00 17 02 63 05", EncodeHex(*unknownMsd));
    // So is an FTAG sub-CLV too short for one record.
    auto shortFtag = DecodedRouterCapability("F2 0E 0A 00 00 01 00 B5 04 2A D0 FD FF 13 01 00");
    EXPECT_TRUE(shortFtag->ftags.empty());
    EXPECT_EQ(1u, shortFtag->unknowns.size());
    EXPECT_EQ("F2 0E 0A 00 00 01 00 13 01 00 B5 04 2A D0 FD FF", EncodeHex(*shortFtag));
    // And an SR local block with no whole range: held, it went out as
    // "16 01 00", which reads back as an unknown sub-CLV behind the ones
    // held. Kept raw, it reads back as itself, raw again.
    auto noRange = DecodedRouterCapability("F2 10 0A 00 00 01 00 16 04 00 00 00 64 10 03 02 00 80");
    EXPECT_TRUE(noRange->srlbs.empty());
    EXPECT_EQ(1u, noRange->unknowns.size());
    EXPECT_EQ(1u, noRange->rbChannels.size());
    EXPECT_EQ("F2 10 0A 00 00 01 00 10 03 02 00 80 16 04 00 00 00 64", EncodeHex(*noRange));
    auto again = DecodedRouterCapability(EncodeHex(*noRange));
    EXPECT_EQ(EncodeHex(*noRange), EncodeHex(*again));

    // Two SR local blocks: the first is kept and what follows the second
    // is still read; an SRMS preference of two bytes is kept raw.
    auto two = DecodedRouterCapability("F2 1F 0A 00 00 01 00 16 09 00 00 00 64 01 03 00 3A 98 16 09 00 00 00 0A 01 03 00 00 10 "
                       "18 02 05 06");
    ASSERT_EQ(1u, two->srlbs.size());
    EXPECT_EQ(15000u, two->srlbs[0].sids[0].value);
    ASSERT_EQ(1u, two->unknowns.size());
    EXPECT_EQ("F2 14 0A 00 00 01 00 16 09 00 00 00 64 01 03 00 3A 98 18 02 05 06", EncodeHex(*two));

    // A zero sub-length ends the walk; what came before stays.
    auto zero = DecodedRouterCapability("F2 0C 0A 00 00 01 00 13 01 00 02 00 13 01");
    EXPECT_EQ(1u, zero->srAlgos.size());
    // A sub-CLV that runs past the value ends it too.
    auto past = DecodedRouterCapability("F2 0A 0A 00 00 01 00 13 01 00 13 05");
    EXPECT_EQ(1u, past->srAlgos.size());
    // A value under the router ID and flags is refused.
    const EmProto_EBlob tiny = Bytes("F2 04 0A 00 00 01");
    EXPECT_EQ(0u, EISISClvRouterCapability().Decode(tiny, 0, nullptr));

    // With the single-range form a type-2 sub-CLV of another length is
    // kept raw; with the multi-range form one of length 10 is skipped and
    // the next is read.
    auto raw = DecodedRouterCapability("F2 0A 0A 00 00 01 00 02 03 80 00 01");
    EXPECT_EQ(1u, raw->unknowns.size());
    EISISSubClvCodePoints form1 = m_codes;
    form1.srCapabilityForm = 1;
    Use(form1);
    auto multi = DecodedRouterCapability("F2 1F 0A 00 00 01 00 02 0A 80 00 1F 40 01 03 00 3E 80 00 02 09 80 00 1F 40 01 03 00 3E 80 "
                         "13 01 00");
    ASSERT_EQ(1u, multi->srCapNews.size());
    EXPECT_EQ(1u, multi->srCapNews[0].ranges.size());
    EXPECT_EQ(1u, multi->srAlgos.size());
    EXPECT_TRUE(multi->unknowns.empty());
}

// An SRGB descriptor's SID/Label is a 3-octet label or a 4-octet value
// (RFC 8667 2.3, 3.1): both read in both forms, a descriptor of any other
// SID/Label does not. Each form keeps what it cannot read as it came:
// the single-range form raw, the multi-range form not at all.
TEST_F(ISISClvRouterCap, FourOctetSidLabelsInBothForms)
{
    const struct {
        const char* name;
        uint32_t form;
        std::string hex;
        std::vector<std::pair<uint32_t, int64_t>> labels;  // index -> label, -1 none
        size_t unknowns;
    } cases[] = {
        {"single range, 4-octet SID/Label", 0, "F2 11 0A 00 00 01 00 02 0A 80 00 1F 40 01 04 00 00 3E 80",
         {{0, 16000}, {7999, 23999}, {8000, -1}}, 0},
        {"two single ranges, 4 and 3 octets", 0,
         "F2 1C 0A 00 00 01 00 02 0A 80 00 1F 40 01 04 00 00 3E 80 02 09 80 00 03 E8 01 03 00 9C 40",
         {{8500, 40500}, {9000, -1}}, 0},
        {"several ranges, 4 and 3 octets", 1,
         "F2 19 0A 00 00 01 00 02 12 80 00 1F 40 01 04 00 00 3E 80 00 03 E8 01 03 00 9C 40",
         {{10, 16010}, {8500, 40500}, {9000, -1}}, 0},
        {"several ranges, one of 4 octets", 1, "F2 11 0A 00 00 01 00 02 0A 80 00 1F 40 01 04 00 00 3E 80",
         {{5, 16005}}, 0},
        {"single range, a 5-octet SID/Label: raw", 0, "F2 12 0A 00 00 01 00 02 0B 80 00 1F 40 01 05 00 00 00 3E 80",
         {{0, -1}}, 1},
        {"single range, a sub-TLV of type 2: raw", 0, "F2 10 0A 00 00 01 00 02 09 80 00 1F 40 02 03 00 3E 80",
         {{0, -1}}, 1},
        {"several ranges, the second's SID/Label cut: dropped", 1,
         "F2 18 0A 00 00 01 00 02 11 80 00 1F 40 01 04 00 00 3E 80 00 03 E8 01 03 00 9C", {{0, -1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EISISSubClvCodePoints codes = m_codes;
        codes.srCapabilityForm = c.form;
        Use(codes);
        auto read = DecodedRouterCapability(c.hex);
        EXPECT_EQ(c.unknowns, read->unknowns.size());
        for (const auto& [index, label] : c.labels) {
            bool found = false;
            const uint32_t got = c.form == 0 ? read->GetSRGBLabel(index, found) : read->GetSRCapNewLabel(index, found);
            EXPECT_EQ(label >= 0, found) << index;
            if (label >= 0) {
                EXPECT_EQ(static_cast<uint32_t>(label), got) << index;
            }
        }
        // What was read encodes back to the octets that came, and those
        // read again encode to them once more.
        if (c.unknowns == 0 && (!read->srCaps.empty() || !read->srCapNews.empty())) {
            EXPECT_EQ(c.hex, EncodeHex(*read));
            EXPECT_EQ(c.hex, EncodeHex(*DecodedRouterCapability(EncodeHex(*read))));
        }
    }
    // The encoder writes a 4-octet SID/Label in both forms as read above.
    EISISClvRouterCapability single;
    single.routerId = 0x0A000001;
    EISISSubClvSRCap range = Range(16000, 8000);
    range.sid.valueLength = 4;
    single.srCaps = {range};
    EXPECT_EQ(cases[0].hex, EncodeHex(single));
    EISISClvRouterCapability several;
    several.routerId = 0x0A000001;
    EISISSubClvSRCapNew ranges;
    ranges.flags = 0x80;
    ranges.AddRange(16000, 8000, 4);
    ranges.AddRange(40000, 1000, 3);
    several.srCapNews = {ranges};
    EXPECT_EQ(cases[2].hex, EncodeHex(several));
}

// A system's router capability CLVs taken together (RFC 7981 section 2):
// of a sub-CLV a router sends once, the first holds (RFC 8667 3.1 to 3.4,
// RFC 9350 5.1 per algorithm), a node MSD kind keeps its first value, the
// single-range capabilities and what is kept raw add up.
TEST_F(ISISClvRouterCap, SeveralClvsOfOneSystemTakenTogether)
{
    // Router 10.0.0.1: single range 16000/100, SR algorithm 0, SRLB
    // 15000/1000, FAD 128 (metric type 1, priority 200), node MSD kind 1 8.
    auto first = DecodedRouterCapability("F2 28 0A 00 00 01 00 02 09 80 00 00 64 01 03 00 3E 80 13 01 00 "
                                         "16 09 00 00 03 E8 01 03 00 3A 98 1A 04 80 01 00 C8 17 02 01 08");
    // Router 10.0.0.2, flags 1: single range 20000/50, SR algorithms 0 1,
    // SRLB 30000/10, FAD 128 (priority 100) and 129, node MSD kind 1 9 and
    // kind 2 10, SRMS preference 5, an unknown sub-CLV.
    auto second = DecodedRouterCapability("F2 37 0A 00 00 02 01 02 09 80 00 00 32 01 03 00 4E 20 13 02 00 01 "
                                          "16 09 00 00 00 0A 01 03 00 75 30 1A 04 80 01 00 64 1A 04 81 01 00 C8 "
                                          "17 04 01 09 29 0A 18 01 05 FA 01 AA");
    // Router 10.0.0.3: single range 40000/10, SRMS preference 7.
    auto third = DecodedRouterCapability("F2 13 0A 00 00 03 00 02 09 00 00 00 0A 01 03 00 9C 40 18 01 07");
    EISISClvRouterCapability together = *first;
    together.TakeLater(*second);
    together.TakeLater(*third);
    EXPECT_EQ(0x0A000001u, together.routerId);
    EXPECT_EQ(0, together.flags);
    bool found = false;
    EXPECT_EQ(20010u, together.GetSRGBLabel(110, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(40005u, together.GetSRGBLabel(155, found));
    EXPECT_TRUE(found);
    ASSERT_EQ(1u, together.srlbs.size());
    EXPECT_EQ(15000u, together.srlbs[0].sids[0].value);
    ASSERT_EQ(1u, together.srAlgos.size());
    EXPECT_EQ(std::vector<uint8_t>{0}, together.srAlgos[0].algorithms);
    ASSERT_EQ(2u, together.flexAlgos.size());
    EXPECT_EQ(200, together.flexAlgos[0].priority);
    EXPECT_EQ(129, together.flexAlgos[1].flexAlgorithm);
    EXPECT_EQ(8, together.nodeMsd.values[0]);
    EXPECT_EQ(10, together.nodeMsd.values[1]);
    EXPECT_TRUE(together.srmsPreference.present);
    EXPECT_EQ(5, together.srmsPreference.preference);
    EXPECT_EQ(1u, together.unknowns.size());
    EXPECT_EQ("F2 4C 0A 00 00 01 00 02 09 80 00 00 64 01 03 00 3E 80 02 09 80 00 00 32 01 03 00 4E 20 "
              "02 09 00 00 00 0A 01 03 00 9C 40 18 01 05 17 04 01 08 29 0A 13 01 00 "
              "16 09 00 00 03 E8 01 03 00 3A 98 1A 04 80 01 00 C8 1A 04 81 01 00 C8 FA 01 AA",
              EncodeHex(together));
}

TEST_F(ISISClvRouterCap, LinkMsdInNeighborEntries)
{
    // Link MSD (sub-type 15) of kind 1, then one holding a code no kind
    // has, which the entry keeps raw.
    const std::string hex = "16 13 01 02 03 04 05 06 00 00 00 0A 08 0F 02 01 08 0F 02 63 05";
    const EmProto_EBlob in = Bytes(hex);
    EISISClvExISReachability clv;
    EXPECT_EQ(in.GetSize(), clv.Decode(in, 0, nullptr));
    EXPECT_EQ(hex, EncodeHex(clv));
    EISISClvExISReachability::NeighborData e;
    ASSERT_TRUE(clv.GetNeighbor(0, e));
    auto* msd = dynamic_cast<EISISSubClvLinkMSD*>(e.GetSubClv(0));
    ASSERT_NE(nullptr, msd);
    EXPECT_EQ(8, msd->values[0]);
    EXPECT_NE(nullptr, dynamic_cast<ESubClvUnknown*>(e.GetSubClv(1)));
}

}  // namespace clvroutercap
