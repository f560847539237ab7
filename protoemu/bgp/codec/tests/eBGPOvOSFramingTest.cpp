// Framing, id lists, the bound rule of every writer, the readers, and the
// control, statistics, filter, label and port-parameter messages.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eBGPConfigFilters.h"
#include "eBGPServer.h"
#include "eConfigIPRouteRange.h"
#include "eTrace.h"

using namespace bgpcodec_test;
using EBGP::OvOSMessage;
using EmProto_eHal::EmProto_EClientID;

namespace {

EmProto_EBlob WithCapacity(unsigned n)
{
    EmProto_EBlob b;
    b.SetCapacity(n, false);
    if (n != 0) std::memset(b.GetData(), 0xEE, n);
    return b;
}

EmProto_EClientID Client(const std::string& name, int id)
{
    EmProto_EClientID c;
    c.SetName(name);
    c.SetId(id);
    return c;
}

}  // namespace

TEST(BgpFraming, StopIsTwelveBytesWithAnEmptyIdList)
{
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeStopMessage(b);
    EXPECT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 08 00 0D 00 08 00 00 00 00"));
    EXPECT_EQ(OvOSMessage::IdMessageToString({}, OvOSMessage::kStop, n), "Msg Type: kStop, Msg Len: 12 Id: \n");
}

TEST(BgpFraming, StartCarriesTheRootsOptionsOrTheDefaultsWithoutOne)
{
    EBGPServer root;
    EmProto_EBlob b;
    EXPECT_TRUE(WholeMessage(b, OvOSMessage::EncodeStartMessage(b, &root)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 0D 00 0C 00 0D 00 00 00 00 01 01 00 00 06"));
    EXPECT_TRUE(WholeMessage(b, OvOSMessage::EncodeStartMessage(b, nullptr)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 0D 00 0C 00 0D 00 00 00 00 00 01 00 00 00"));
}

TEST(BgpFraming, MessageSizesAndHeaderText)
{
    EXPECT_EQ(OvOSMessage::GetMessageSize(47, {}), 53u);
    EXPECT_EQ(OvOSMessage::GetMessageSize(60, Ids({1, 2})), 20u);
    EXPECT_EQ(OvOSMessage::GetMessageSize(0, Ids({7})), 592u);
    const std::map<uint16_t, unsigned> fixed = {{0, 576},  {1, 172},  {2, 284},  {12, 5},   {15, 20},
                                                {17, 128}, {20, 144}, {23, 4},   {27, 140}, {28, 320},
                                                {29, 12},  {33, 20},  {34, 136}, {35, 92},  {36, 124},
                                                {46, 240}, {47, 41},  {48, 56},  {49, 31}};
    for (uint16_t type = 0; type < 60; ++type) {
        const auto it = fixed.find(type);
        EXPECT_EQ(OvOSMessage::GetMessageSize(type, {}), 12u + (it == fixed.end() ? 0 : it->second)) << type;
    }
    EXPECT_EQ(OvOSMessage::HeaderToString(31, 60), "Msg Type: , Msg Len: 60 ");
    EXPECT_EQ(OvOSMessage::HeaderToString(46, 1), "Msg Type: kSetUMHRouteRange, Msg Len: 1 ");
    EXPECT_EQ(OvOSMessage::HeaderToString(27, 1), "Msg Type: , Msg Len: 1 ");
}

TEST(BgpFraming, DaemonIdListsKeepTheirPositionsByPathLength)
{
    struct Case {
        std::vector<uint32_t> path, daemon, extended;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{10}, {10}, {10}},
        {{10, 11}, {11}, {11}},
        {{10, 11, 12}, {11, 12}, {11, 12}},
        {{10, 11, 12, 13}, {11, 12, 13}, {11, 12, 13}},
        {{10, 11, 12, 13, 14}, {10, 11, 12, 13, 14}, {10, 11, 12, 13, 14}},
        {{10, 11, 12, 13, 14, 15}, {11, 12, 13, 15}, {11, 12, 13, 14, 15}},
        {{10, 11, 12, 13, 14, 15, 16}, {10, 11, 12, 13, 14, 15, 16}, {10, 11, 12, 13, 14, 15, 16}},
        {{10, 11, 12, 13, 14, 15, 16, 17}, {10, 11, 12, 13, 14, 15, 16, 17}, {11, 12, 13, 14, 15, 17}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 7, 9}, {1, 2, 3, 4, 5, 7, 8, 9}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OvOSMessage::MakeDaemonIdList(Ids(c.path)).AsVector(), c.daemon) << Ids(c.path).ToString();
        EXPECT_EQ(OvOSMessage::MakeExtendedDaemonIdList(Ids(c.path)).AsVector(), c.extended) << Ids(c.path).ToString();
    }
}

TEST(BgpFraming, EnableDisableAndClearChooseTheirIdList)
{
    enum Pick { kDaemon, kExtended, kWhole };
    struct Case {
        std::vector<uint32_t> path;
        uint16_t type;
        Pick pick;
    };
    const Case cases[] = {
        {{0, 3, 2, 5, 18, 9}, OvOSMessage::kEnable, kWhole},
        {{0, 3, 2, 5, 19, 9}, OvOSMessage::kClear, kWhole},
        {{0, 3, 2, 5, 29, 9}, OvOSMessage::kEnable, kExtended},
        {{0, 3, 5, 5, 2, 9}, OvOSMessage::kEnable, kExtended},
        {{0, 3, 5, 5, 29, 9}, OvOSMessage::kEnable, kDaemon},
        {{0, 3, 47, 5, 4, 9}, OvOSMessage::kDisable, kWhole},
        {{0, 3, 52, 5, 4, 9, 1, 2}, OvOSMessage::kDisable, kExtended},
        {{0, 3, 52, 5, 4, 9, 1, 2}, OvOSMessage::kEnable, kDaemon},
        {{0, 3, 52, 5, 4, 9, 1, 2}, OvOSMessage::kClear, kDaemon},
        {{3, 7}, OvOSMessage::kDisable, kDaemon},
        {{}, OvOSMessage::kClear, kDaemon},
    };
    for (const Case& c : cases) {
        const EmProto_EComponentId path = Ids(c.path);
        const EmProto_EComponentId want = c.pick == kWhole      ? path
                                          : c.pick == kExtended ? OvOSMessage::MakeExtendedDaemonIdList(path)
                                                                : OvOSMessage::MakeDaemonIdList(path);
        EmProto_EBlob b;
        const unsigned n = c.type == OvOSMessage::kEnable    ? OvOSMessage::EncodeEnableMessage(b, path)
                           : c.type == OvOSMessage::kDisable ? OvOSMessage::EncodeDisableMessage(b, path)
                                                             : OvOSMessage::EncodeClearMessage(b, path);
        ASSERT_TRUE(WholeMessage(b, n)) << path.ToString();
        EXPECT_EQ(U16(b, OV_BGP_OFF_TYPE), c.type);
        EXPECT_EQ(n, 12 + 4 * want.GetLength()) << path.ToString();
        std::vector<uint32_t> sent;
        for (unsigned i = 0; i < U32(b, OV_BGP_OFF_ID_COUNT); ++i) sent.push_back(U32(b, OV_BGP_OFF_IDS + 4 * i));
        EXPECT_EQ(sent, want.AsVector()) << path.ToString() << " type " << c.type;
    }
}

TEST(BgpWriters, EachWritesOnlyWhatFitsAndReturnsItsWidth)
{
    // The frame header into one byte: byte 0 only.
    EmProto_EBlob one = WithCapacity(1);
    EXPECT_EQ(OvOSMessage::EncodeFrameHeader(one, 0, 8), 4u);
    EXPECT_EQ(Bytes(one), Hex("06"));

    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        unsigned capacity;
        unsigned width;
        std::vector<uint8_t> written;
        unsigned (*write)(EmProto_EBlob&, const uint8_t*);
    };
    const Case cases[] = {
        {"byte", 3, 1, Hex("00 00 AB"), [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeByte(b, 2, 0xAB); }},
        {"byte past", 2, 1, {}, [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeByte(b, 2, 0xAB); }},
        {"u16", 3, 2, {}, [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeUInt16(b, 2, 0x1234); }},
        {"u16 fits", 4, 2, Hex("00 00 12 34"), [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeUInt16(b, 2, 0x1234); }},
        {"u32", 5, 4, {}, [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeUInt32(b, 2, 1); }},
        {"u64", 8, 8, Hex("00 00 00 01 00 00 00 02"), [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeUInt64(b, 0, 0x100000002ull); }},
        {"u64 past", 7, 8, {}, [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeUInt64(b, 0, 1); }},
        {"string", 4, 4, Hex("61 62 63 00"), [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeString(b, 0, "abc"); }},
        {"string past", 3, 4, {}, [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeString(b, 0, "abc"); }},
        {"bytes past", 7, 8, {}, [](EmProto_EBlob& b, const uint8_t* e) { return OvOSMessage::EncodeBytes(b, 0, e, 8); }},
        {"bytes8 byte by byte", 5, 8, Hex("00 00 01 02 03"), [](EmProto_EBlob& b, const uint8_t* e) { return OvOSMessage::EncodeBytes8(b, 2, e); }},
        {"address by byte", 6, 20, Hex("00 00 00 00 0A 01"), [](EmProto_EBlob& b, const uint8_t*) { return OvOSMessage::EncodeIPAddress(b, 0, V4(10, 1, 2, 3)); }},
    };
    for (const Case& c : cases) {
        EmProto_EBlob b = WithCapacity(c.capacity);
        // Bytes before the field are the caller's: zero them as an encoder would.
        std::memset(b.GetData(), 0, c.capacity);
        EXPECT_EQ(c.write(b, eight), c.width) << c.name;
        const std::vector<uint8_t> got = Bytes(b);
        if (c.written.empty()) {
            EXPECT_EQ(b.GetSize(), 0u) << c.name;
        } else {
            EXPECT_EQ(got, c.written) << c.name;
        }
    }
}

TEST(BgpReaders, ReadBigEndianInsideTheBytesOnly)
{
    const uint8_t frame[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    EXPECT_EQ(OvOSMessage::DecodeUInt16(v16, frame, sizeof frame, 3), 2u);
    EXPECT_EQ(v16, 0x789A);
    EXPECT_EQ(OvOSMessage::DecodeUInt32(v32, frame, sizeof frame, 1), 4u);
    EXPECT_EQ(v32, 0x3456789Au);
    EXPECT_EQ(OvOSMessage::DecodeUInt16(v16, frame, sizeof frame, 4), 0u);
    EXPECT_EQ(OvOSMessage::DecodeUInt32(v32, frame, sizeof frame, 2), 0u);
    EXPECT_EQ(OvOSMessage::DecodeUInt32(v32, frame, sizeof frame, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(v32, 0x3456789Au);
}

TEST(BgpReaders, AddressFieldsRoundTripAndAnUnknownFamilyStillSpansTwentyBytes)
{
    EmProto_EBlob b = WithCapacity(40);
    const uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    OvOSMessage::EncodeIPAddress(b, 0, V4(10, 1, 2, 3));
    OvOSMessage::EncodeIPAddress(b, 20, EmProto_EIPAddress(v6, EmProto_EIPAddress::kFamilyIPv6));
    EXPECT_EQ(U16(b, 20), 1);
    EmProto_EIPAddress a;
    EXPECT_EQ(OvOSMessage::DecodeIPAddress(a, b.GetData(), b.GetSize(), 0), 20u);
    EXPECT_EQ(a.ToString(), "10.1.2.3");
    EXPECT_EQ(OvOSMessage::DecodeIPAddress(a, b.GetData(), b.GetSize(), 20), 20u);
    EXPECT_EQ(a.ToString(), "2001:DB8:0:0:0:0:0:1");
    EXPECT_EQ(OvOSMessage::DecodeIPAddress(a, b.GetData(), 39, 20), 0u);

    b.GetData()[1] = 7;
    EXPECT_EQ(OvOSMessage::DecodeIPAddress(a, b.GetData(), b.GetSize(), 0), 20u);
    EXPECT_EQ(a.ToString(), "0.0.0.0");
}

TEST(BgpClientId, RecordIsTheNameZeroFilledThenTheId)
{
    EmProto_EBlob b = WithCapacity(132);
    EXPECT_EQ(OvOSMessage::EncodeClientId(b, 0, Client("abc", 7)), 132u);
    std::vector<uint8_t> want = Hex("61 62 63");
    want.resize(128, 0);
    for (uint8_t x : Hex("00 00 00 07")) want.push_back(x);
    EXPECT_EQ(Bytes(b), want);
    EmProto_EClientID back;
    EXPECT_EQ(back.Decode(b.GetData(), b.GetSize(), 0), 132u);
    EXPECT_EQ(back, Client("abc", 7));

    EmProto_EBlob shortOne = WithCapacity(130);
    std::memset(shortOne.GetData(), 0, 130);
    OvOSMessage::EncodeClientId(shortOne, 0, Client("abc", 7));
    EXPECT_EQ(shortOne.GetSize(), 128u);
}

TEST(BgpControl, FilterAndCapabilityPayloads)
{
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeSetFilterMessage(b, Ids({5}), 1, 128, 3)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 20 00 0F 00 20 00 00 00 01 00 00 00 05 "
                            "00 01 00 00 00 00 00 00 10 00 00 00 00 01 03 00 00 01 00 80"));
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeResetFilterMessage(b, Ids({5}), 2, 1)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 18 00 0F 00 18 00 00 00 01 00 00 00 05 00 02 00 00 00 01 00 00 00 02 00 01"));
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeSetCapabilitiesFilterMessage(b, {}, 1, 4, 9)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 14 00 1D 00 14 00 00 00 00 00 01 00 01 00 01 00 04 00 09 00 00"));
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeResetCapabilitiesFilterMessage(b, {}, 1, 4, 9)));
    EXPECT_EQ(U16(b, 12), 2);

    EXPECT_EQ(OvOSMessage::SetFilterMessageToString(Ids({5}), 1, 128),
              "Msg Type: kRegisterForMessage, Msg Len: 36 SetFilter, Id: 5, frequency: 0, route table "
              "size:268435456, AFI: 1, SAFI: 128\n");
    EXPECT_EQ(OvOSMessage::ResetFilterMessageToString(Ids({5, 6}), 2, 1),
              "Msg Type: kRegisterForMessage, Msg Len: 32 ResetFilter, Id: 5.6, AFI: 2, SAFI: 1\n");
    EXPECT_EQ(OvOSMessage::SetCapabilitiesFilterMessageToString({}, 1, 4),
              "Msg Type: kCapabilities, Msg Len: 24 SetCapabilitiesFilter, Id: , AFI: 1, SAFI: 4\n");
    EXPECT_EQ(OvOSMessage::ResetCapabilitiesFilterMessageToString({}, 1, 4),
              "Msg Type: kCapabilities, Msg Len: 24 ResetCapabilitiesFilter, Id: , AFI: 1, SAFI: 4\n");
}

TEST(BgpControl, StatisticsAndLearnedInfoRequestsCarryTheClient)
{
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeGetSummaryStatsMessage(b, "", Client("c", 2))));
    EXPECT_EQ(b.GetSize(), 145u);
    EXPECT_EQ(b.GetData()[12], 0);
    EXPECT_EQ(b.GetData()[13], 'c');
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeGetSummaryStatsMessage(b, "ab", Client("c", 2))));
    EXPECT_EQ(b.GetSize(), 147u);
    EXPECT_EQ(OvOSMessage::GetSummaryStatsMessageToString("ab", Client("c", 2)),
              "Msg Type: kGetSummaryStats, Msg Len: 147 Id: , stat_id: ab, ClientID: c:2\n");

    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeGetLearnedInfoMessage(b, Ids({3, 9}), 1, 1, Client("c", 2), 0)));
    EXPECT_EQ(b.GetSize(), 156u);
    EXPECT_EQ(U32(b, 12), 9u);
    EXPECT_EQ(b.GetData()[16], 'c');
    EXPECT_EQ(U32(b, 16 + 128), 2u);
    EXPECT_EQ(U16(b, 16 + 132), 1);
    EXPECT_EQ(U16(b, 16 + 134), 1);
    EXPECT_EQ(OvOSMessage::GetLearnedInfoMessageToString(Ids({3, 9}), 1, 1, Client("c", 2)),
              "Msg Type: , Msg Len: 156 Id: 9, AFI: 1, SAFI: 1, ClientID: c:2\n");

    for (auto encode : {&OvOSMessage::EncodeGetGlobalStatsMessage, &OvOSMessage::EncodeGetInterfacesMessage}) {
        ASSERT_TRUE(WholeMessage(b, encode(b)));
        EXPECT_EQ(b.GetSize(), 12u);
    }
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeRouteRefreshMessage(b, Ids({3, 9}))));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 0C 00 2D 00 0C 00 00 00 01 00 00 00 09"));
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeSwitchToSPmsiMessage(b, Ids({3, 9}))));
    EXPECT_EQ(U32(b, 8), 2u);
}

TEST(BgpControl, PrefixFiltersGoOutAsPeerAddressEntries)
{
    EBGP::ConfigPrefixFilter f;
    f.SetAddress(V4(10, 0, 0, 0));
    f.SetPrefixLength(16);
    f.SetMode(2);
    f.SetFlag(true);
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeSetPeerAddressListMessage(b, Ids({4}), {f, f})));
    EXPECT_EQ(b.GetSize(), 16u + 4 + 56);
    const unsigned e = 20;
    EXPECT_EQ(U32(b, 16), 2u);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + e, b.GetData() + e + 28),
              Hex("00 01 00 00 00 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 00 02"));
}

TEST(BgpControl, PortParametersFollowTheRootsTable)
{
    EBGPServer root;
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePortMessage(b, root)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 31 00 2F 00 31 00 00 00 00 "
                            "00 19 46 06 00 06 02 06 01 0B 00 00 49 00 0F "
                            "17 04 05 80 0C 0D 09 01 02 03 04 05 06 07 08 09 00 0E 0F 81 "
                            "28 04 01 03 0B 02"));
    EXPECT_EQ(OvOSMessage::IdMessageToString({}, OvOSMessage::kSetPortParameters, 53), "Msg Type: , Msg Len: 53 Id: \n");

    const uint8_t first[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePortMessage(b, 0xABCD, first, root)));
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + 12, b.GetData() + 26), Hex("AB CD 01 02 03 04 05 06 07 08 09 0A 49 00"));
}

TEST(BgpControl, InstallLabelsSplitsTheRangesOverFixedSizeMessages)
{
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(400);
    for (unsigned i = 0; i < ranges.size(); ++i) {
        ranges[i].SetFirstAddress(V4(10, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 0));
        ranges[i].SetPrefixLength(24);
        ranges[i].SetCount(i);
    }
    std::vector<EmProto_EBlob> out;
    const std::vector<EmProto_eHal::BasicIPRouteRange> three(ranges.begin(), ranges.begin() + 3);
    EXPECT_EQ(OvOSMessage::EncodeInstallLabelsMessages(out, 1, Ids({3, 9}), 5, 6, 7, three, Client("c", 1)), 206u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(WholeMessage(out[0], 206));
    const unsigned p = 16;
    EXPECT_EQ(U32(out[0], p + 132), 5u);
    EXPECT_EQ(U16(out[0], p + 136), 1);
    EXPECT_EQ(U16(out[0], p + 140), 6);
    EXPECT_EQ(U16(out[0], p + 142), 7);
    EXPECT_EQ(U32(out[0], p + 144), 3u);
    EXPECT_EQ(U16(out[0], p + 152), 0);
    EXPECT_EQ(U16(out[0], p + 154), 2);
    EXPECT_EQ(std::vector<uint8_t>(out[0].GetData() + 172 + 10, out[0].GetData() + 172 + 20),
              Hex("0A 00 01 00 00 18 00 01 00 01"));
    EXPECT_EQ(U32(out[0], 202), 0u);

    out.clear();
    OvOSMessage::EncodeInstallLabelsMessages(out, 2, Ids({3, 9}), 0, 0, 0, ranges, Client("c", 1));
    ASSERT_EQ(out.size(), 3u);
    for (const EmProto_EBlob& m : out) EXPECT_TRUE(WholeMessage(m, 1800));
    EXPECT_EQ(U16(out[0], p + 152), 0);
    EXPECT_EQ(U16(out[0], p + 154), 161);
    EXPECT_EQ(U16(out[1], p + 152), 162);
    EXPECT_EQ(U16(out[2], p + 154), 399);

    out.clear();
    EXPECT_EQ(OvOSMessage::EncodeInstallLabelsMessages(out, 1, Ids({3, 9}), 0, 0, 0, {}, Client("c", 1)), 0u);
    EXPECT_TRUE(out.empty());
}

// An IPv6 request is sized as an IPv4 one, 172 + 4n + 10E bytes: two IPv6
// ranges and a one-id list make 196 bytes, the entries' 6 bytes each
// followed by zeros to the end.
TEST(BgpControl, InstallLabelsOfIPv6RangesKeepTheIPv4Size)
{
    const uint8_t first[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(2);
    ranges[0].SetFirstAddress(EmProto_EIPAddress(first, EmProto_EIPAddress::kFamilyIPv6));
    ranges[0].SetPrefixLength(64);
    ranges[0].SetCount(3);
    ranges[0].SetStep(1);
    ranges[1].SetFirstAddress(EmProto_EIPAddress(first, EmProto_EIPAddress::kFamilyIPv6));
    ranges[1].SetPrefixLength(48);
    ranges[1].SetCount(1);
    ranges[1].SetStep(2);
    std::vector<EmProto_EBlob> out;
    EXPECT_EQ(OvOSMessage::EncodeInstallLabelsMessages(out, 1, Ids({3, 9}), 5, 6, 7, ranges, Client("c", 1)), 196u);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(WholeMessage(out[0], 196));
    std::vector<uint8_t> expected = Hex("06 00 00 C0 00 27 00 C0 00 00 00 01 00 00 00 09");
    const std::vector<uint8_t> name = Hex("63");  // "c", then zeros to 128 bytes
    expected.insert(expected.end(), name.begin(), name.end());
    expected.resize(16 + 128, 0);
    for (const char* part : {"00 00 00 01",                     // the client's id
                             "00 00 00 05 00 01 00 00 00 06 00 07",  // value, install, 0, 16- and 8-bit values
                             "00 00 00 02 00 00 00 00 00 00 00 01",  // ranges in the request, 0, first and last
                             "00 40 00 03 00 01 00 30 00 01 00 02"}) {
        const std::vector<uint8_t> bytes = Hex(part);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    expected.resize(196, 0);
    EXPECT_EQ(Bytes(out[0]), expected);
}

namespace {

class RecordingTracer : public EmProto_ETracer {
public:
    ~RecordingTracer() override { RemoveChannels(); }
    void Text(const char* text) override { lines += text; }
    void CpfText(const std::string&, int, const char* text) override { lines += text; }
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}
    std::string lines;
};

}  // namespace

TEST(BgpRefusal, AMessagePastSixtyFiveThousandBytesIsRefusedAndTraced)
{
    RecordingTracer tracer;
    EmProto_ETrace* trace = CreateTrace("BGP codec test", &tracer);
    trace->SetLevel(kTraceError, false);
    OvOSMessage::TraceScope scope(trace);

    std::vector<EBGP::ConfigPrefixFilter> filters(2400);
    EmProto_EBlob b;
    OvOSMessage::EncodeStopMessage(b);
    EXPECT_EQ(OvOSMessage::EncodeSetPeerAddressListMessage(b, {}, filters), 0u);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_NE(tracer.lines.find("BGP message type 31 of 67216 bytes not sent"), std::string::npos) << tracer.lines;

    filters.resize(2339);
    EXPECT_TRUE(WholeMessage(b, OvOSMessage::EncodeSetPeerAddressListMessage(b, {}, filters)));
}

TEST(BgpExtendedCommunity, ValueAccessorsSplitByType)
{
    EBGP::ConfigExtendedCommunity c;
    OvOSMessage::SetTwoOctetAsValue(c, 2, 65000, 100);
    EXPECT_EQ(OvOSMessage::GetGlobalAdministrator(c), 65000u);
    EXPECT_EQ(OvOSMessage::GetLocalAdministrator(c), 100u);
    EXPECT_EQ(OvOSMessage::GetGlobalAdministratorLength(c), 2u);
    EXPECT_EQ(OvOSMessage::GetIPv4Administrator(c).ToString(), "0.0.0.0");
    EXPECT_EQ(Bytes(OvOSMessage::GetValueBytes(c)), Hex("FD E8 00 00 00 64"));

    OvOSMessage::SetIPv4Value(c, 3, V4(10, 1, 2, 3), 7);
    EXPECT_EQ(OvOSMessage::GetCommunityType(c), 1);
    EXPECT_EQ(OvOSMessage::GetSubType(c), 3);
    EXPECT_EQ(OvOSMessage::GetIPv4Administrator(c).ToString(), "10.1.2.3");
    EXPECT_EQ(OvOSMessage::GetLocalAdministrator(c), 7u);
    EXPECT_EQ(OvOSMessage::GetLocalAdministratorLength(c), 2u);

    OvOSMessage::SetCommunityType(c, 9);
    EXPECT_EQ(OvOSMessage::GetGlobalAdministrator(c), 0u);
    EXPECT_EQ(OvOSMessage::GetGlobalAdministratorLength(c), 0u);

    OvOSMessage::SetValueBytes(c, EmProto_EBlob(Hex("01 02 03").data(), 3));
    EXPECT_EQ(OvOSMessage::GetValuePointer(c)[0], 0x0A);
    OvOSMessage::SetValueBytes(c, nullptr);
    EXPECT_EQ(OvOSMessage::GetValuePointer(c)[0], 0x0A);

    OvOSMessage::SetCommunityType(c, 0);
    OvOSMessage::SetField1(c, 3);
    EXPECT_EQ(OvOSMessage::GetEffectiveField1(c), 1u);
    OvOSMessage::SetCommunityType(c, 2);
    EXPECT_EQ(OvOSMessage::GetEffectiveField1(c), 2u);
    OvOSMessage::SetField2(c, 5);
    EXPECT_EQ(OvOSMessage::GetEffectiveField2(c), 1u);
    OvOSMessage::SetCommunityType(c, 0);
    EXPECT_EQ(OvOSMessage::GetEffectiveField2(c), 5u);
}
