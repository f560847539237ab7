// The router capability CLV (type 242) of every sub-CLV shape it sends:
// the bytes it encodes, and the length it reports (the value's length,
// the total with the type and length bytes) against the bytes encoded.
// Placement and the PDU's length ask a CLV its length before and after it
// is encoded, so the two must never disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "eISISClvRouterCap.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace clvroutercaplength {

class ISISClvRouterCapLength : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = EISISSubClvCodePoints::Current();
        EISISSubClvCodePoints c;
        c.srmsPreferenceType = 24;
        c.srlbType = 22;
        c.srv6CapabilityType = 25;
        c.nodeMsdType = 23;
        c.linkMsdType = 15;
        c.msdType1 = 1;
        c.msdType2 = 41;
        c.msdType3 = 42;
        c.msdType4 = 44;
        c.msdType5 = 45;
        c.flexAlgoDefinitionType = 26;
        EISISSubClvCodePoints::Publish(c);
    }
    void TearDown() override { EISISSubClvCodePoints::Publish(m_saved); }

private:
    EISISSubClvCodePoints m_saved;
};

EISISClvRouterCapability Base()
{
    EISISClvRouterCapability clv;
    clv.routerId = 0x0A000001;
    clv.flags = 0x03;
    return clv;
}

EISISSubClvSRCap SrCap(uint32_t first, uint32_t size, uint32_t sidLength)
{
    EISISSubClvSRCap s;
    s.flags = 0xC0;
    s.sid.valueLength = sidLength;
    s.sid.value = first;
    s.range.Set(size);
    return s;
}

FlexAgSubTlvData FadSub(uint8_t type, uint8_t length, const std::string& value, bool m = false)
{
    FlexAgSubTlvData s;
    s.type = type;
    s.length = length;
    s.value = Bytes(value);
    s.mFlag = m;
    return s;
}

EISISFlexAlgoDefinition Fad(uint8_t algorithm)
{
    EISISFlexAlgoDefinition fad;
    fad.tlvType = 26;
    fad.flexAlgorithm = algorithm;
    fad.metricType = 1;
    fad.priority = 200;
    return fad;
}

struct LengthCase {
    const char* name;
    std::function<EISISClvRouterCapability()> make;
    std::string hex;  // the encoded CLV, type and length bytes included
};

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
             c.srCaps = {SrCap(70000, 100, 4)};
             return c;
         }, "F2 11 0A 00 00 01 03 02 0A C0 00 00 64 01 04 00 01 11 70"},
        {"SR capabilities, two ranges", [] {
             auto c = Base();
             c.srCaps = {SrCap(16000, 8000, 3), SrCap(900000, 10, 4)};
             return c;
         },
         "F2 1C 0A 00 00 01 03 02 09 C0 00 1F 40 01 03 00 3E 80 02 0A C0 00 00 0A 01 04 00 0D BB A0"},
        {"multi-range SR capability, the second not sent", [] {
             auto c = Base();
             EISISSubClvSRCapNew first;
             first.flags = 0x80;
             first.AddRange(16000, 8000);
             first.AddRange(100000, 50, 4);
             EISISSubClvSRCapNew second;
             second.AddRange(1, 1);
             c.srCapNews = {first, second};
             return c;
         }, "F2 19 0A 00 00 01 03 02 12 80 00 1F 40 01 03 00 3E 80 00 00 32 01 04 00 01 86 A0"},
        {"multi-range SR capability, more SIDs than ranges", [] {
             auto c = Base();
             EISISSubClvSRCapNew ranges;
             ranges.AddRange(16000, 8000);
             ranges.AddRange(40000, 1000);
             ranges.ranges.pop_back();
             c.srCapNews = {ranges};
             return c;
         }, "F2 10 0A 00 00 01 03 02 09 00 00 1F 40 01 03 00 3E 80"},
        {"multi-range SR capability, no range", [] {
             auto c = Base();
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
             c.nodeMsd.present = true;
             return c;
         }, "F2 07 0A 00 00 01 03 17 00"},
        {"node MSD, every kind", [] {
             auto c = Base();
             c.nodeMsd.present = true;
             for (unsigned k = 0; k < 5; ++k) {
                 c.nodeMsd.hasValue[k] = true;
                 c.nodeMsd.values[k] = static_cast<uint8_t>(8 + k);
             }
             return c;
         }, "F2 11 0A 00 00 01 03 17 0A 01 08 29 09 2A 0A 2C 0B 2D 0C"},
        {"node MSD, values kept but not present", [] {
             auto c = Base();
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
             c.srlbs = {first, second};
             return c;
         }, "F2 19 0A 00 00 01 03 16 12 00 00 03 E8 01 03 00 3A 98 00 00 10 01 04 00 04 93 E0"},
        {"flexible algorithm definitions with sub-TLVs", [] {
             auto c = Base();
             EISISFlexAlgoDefinition bare = Fad(128);
             EISISFlexAlgoDefinition full = Fad(129);
             full.AddSubTlv(FadSub(1, 2, "00 00 00 01 00 00 00 02"));
             full.AddSubTlv(FadSub(FlexAgSubTlvData::kTypeFlags, 0, "", true));
             full.AddSubTlv(FadSub(FlexAgSubTlvData::kTypeFlags, 3, "AA BB"));
             full.AddSubTlv(FadSub(2, 1, ""));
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
             c.nickName.present = true;
             return c;
         }, "F2 07 0A 00 00 01 03 06 00"},
        {"TRILL tree roots, FTAGs, VLANs and channels", [] {
             auto c = Base();
             EISISSubClvRootIdentifier roots;
             roots.startingTreeNumber = 1;
             roots.nicknames = {0x0A0B, 0x0C0D};
             c.rootIdentifiers = {roots, EISISSubClvRootIdentifier()};
             EISISSubClvFTAG ftag;
             EISISFTAGRecord record;
             record.ftagNumber = 1;
             record.systemId = EIsisRouterId(0x11223344, 0x5566);
             record.nickname = 0x0A0B;
             record.value = 0x00640000;
             ftag.AddRecord(record);
             ftag.AddRecord(record);
             c.ftags = {ftag};
             EISISSubClvInterestedVlan vlans;
             vlans.SetM4(true).SetVlanStart(10).SetVlanEnd(20).SetNickname(0x0A0B).SetLostCounter(2);
             vlans.AddRootBridge(EmProto_EMACAddress("00:00:00:00:00:01"));
             vlans.AddRootBridge(EmProto_EMACAddress("00:00:00:00:00:02"));
             c.interestedVlans = {vlans, EISISSubClvInterestedVlan()};
             EISISSubClvRBCHANNELS channels;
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
             big.value = Bytes(std::string(2 * 260, 'A'));
             c.unknowns = {small, empty, big};
             return c;
         }, "F2 11 0A 00 00 01 03 FA 02 01 02 FB 00 FC 04 AA AA AA AA"},
        {"every kind at once", [] {
             auto c = Base();
             c.srCaps = {SrCap(16000, 8000, 3)};
             EISISSubClvSRCapNew ranges;
             ranges.AddRange(16000, 8000);
             c.srCapNews = {ranges};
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
        {"over 255 bytes: the length byte holds the low 8 bits", [] {
             auto c = Base();
             for (uint32_t i = 0; i < 30; ++i) c.srCaps.push_back(SrCap(16000 + i * 100, 100, i % 2 == 0 ? 3 : 4));
             return c;
         },
         "F2 5E 0A 00 00 01 03 02 09 C0 00 00 64 01 03 00 3E 80 02 0A C0 00 00 64 01 04 00 00 3E E4 02 09 "
         "C0 00 00 64 01 03 00 3F 48 02 0A C0 00 00 64 01 04 00 00 3F AC 02 09 C0 00 00 64 01 03 00 40 10 "
         "02 0A C0 00 00 64 01 04 00 00 40 74 02 09 C0 00 00 64 01 03 00 40 D8 02 0A C0 00 00 64 01 04 00 "
         "00 41 3C 02 09 C0 00 00 64 01 03 00 41 A0 02 0A C0 00 00 64 01 04 00 00 42 04 02 09 C0 00 00 64 "
         "01 03 00 42 68 02 0A C0 00 00 64 01 04 00 00 42 CC 02 09 C0 00 00 64 01 03 00 43 30 02 0A C0 00 "
         "00 64 01 04 00 00 43 94 02 09 C0 00 00 64 01 03 00 43 F8 02 0A C0 00 00 64 01 04 00 00 44 5C 02 "
         "09 C0 00 00 64 01 03 00 44 C0 02 0A C0 00 00 64 01 04 00 00 45 24 02 09 C0 00 00 64 01 03 00 45 "
         "88 02 0A C0 00 00 64 01 04 00 00 45 EC 02 09 C0 00 00 64 01 03 00 46 50 02 0A C0 00 00 64 01 04 "
         "00 00 46 B4 02 09 C0 00 00 64 01 03 00 47 18 02 0A C0 00 00 64 01 04 00 00 47 7C 02 09 C0 00 00 "
         "64 01 03 00 47 E0 02 0A C0 00 00 64 01 04 00 00 48 44 02 09 C0 00 00 64 01 03 00 48 A8 02 0A C0 "
         "00 00 64 01 04 00 00 49 0C 02 09 C0 00 00 64 01 03 00 49 70 02 0A C0 00 00 64 01 04 00 00 49 D4"},
    };
    return cases;
}

TEST_F(ISISClvRouterCapLength, EncodedBytesAndLengths)
{
    for (const LengthCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const EISISClvRouterCapability clv = c.make();
        const std::string hex = EncodeHex(clv, 4000);
        EXPECT_EQ(c.hex, hex);
        const uint32_t bytes = Bytes(hex).GetSize();
        EXPECT_EQ(bytes, clv.GetTotalLength());
        EXPECT_EQ(bytes - 2, clv.GetLength());
        // Encoded into too little room, the CLV still tells its whole size.
        EmProto_EBlob none;
        EXPECT_EQ(bytes, clv.Encode(none, 0));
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
        const auto shape = std::find_if(Cases().begin(), Cases().end(),
                                        [&](const LengthCase& c) { return std::string(c.name) == r.shape; });
        ASSERT_NE(Cases().end(), shape);
        const EISISClvRouterCapability clv = shape->make();
        EmProto_EBlob blob = Room(r.capacity);
        EXPECT_EQ(Bytes(shape->hex).GetSize(), clv.Encode(blob, 0));
        EXPECT_LE(blob.GetSize(), r.capacity);
        EXPECT_EQ(r.written, Hex(blob));
    }
}

}  // namespace clvroutercaplength
