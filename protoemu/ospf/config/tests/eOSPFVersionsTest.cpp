// Every archive version a reader accepts, built from the current form by
// entering it where that version's fields begin: the fields a version
// carries are read, the others keep their defaults.
#include <gtest/gtest.h>

#include <cstring>

#include "lsTestSupport.h"
#include "ospfConfigTestSupport.h"
#include "eOSPFInterface.h"
#include "eOSPFRouteRange.h"
#include "eOSPFRouter.h"
#include "eOSPFTeTlv.h"
#include "eOSPFUserLSA.h"

using namespace lstest;
using ospfconfigtest::BasePart;
using ospfconfigtest::Blob;

TEST(OSPFInterfaceVersions, EachVersionEntersWhereItsFieldsBegin)
{
    EOSPFInterface withMapping;
    withMapping.AddSRMappingServerMapping(EOSPFSRMappingServerMapping());
    EOSPFLearnedLSAsFilter filter;
    filter.SetFilterEnabled(true);
    ELSInterface base;
    base.SetMetric(33);
    const std::string oldTE = "17833985 1 7 25 " + Bytes(EmProto_EBlob()) + Bytes(EmProto_EBlob());
    EmProto_ETrafficEngineeringData te;
    te.SetTEMetric(44);
    // The fields in archive order; stage i starts at segment i.
    const std::vector<std::string> segments = {
        "1 ",                                                 // 0 AdjSIDPFlag
        "1 ",                                                 // 1 HelloOnNewNeighbor
        Bytes(withMapping.GetSRMappingServerMappings()),      // 2 SR mappings
        "1 1 16001 1 0 0 0 9 ",                               // 3 Adj-SID block
        "1 6 ",                                               // 4 FastHello, HelloMultiplier
        "1 ",                                                 // 5 RegisteredWithBFD
        "1 3 ",                                               // 6 TEEnabled, TELegacyValue
        Bytes(Ip("10.0.0.2")),                                // 7 NeighborIPAddress
        Bytes(std::string("k")),                              // 8 MD5 key
        "2 5 " + Bytes(EmProto_EUID()),                       // 9 authentication
        Bytes(filter),                                        // 10 learned-LSA filter
    };
    const std::string tail2 = Bytes(Blob({9, 9, 9, 9}));     // NeighborRouterID
    struct Case {
        uint32_t version;
        int stage;        // first of the segments above, 11 for none
        bool skipWord;    // version 1
        bool neighborId;  // 2 and 0x1101006 on
        bool validateMTU;
        int tePart;       // 0 none, 1 older record, 2 current form
        bool ranges;
        bool linkType;
    } cases[] = {
        {16, 0, false, true, true, 2, true, true},   {15, 1, false, true, true, 2, true, true},
        {12, 1, false, true, true, 2, true, true},   {11, 2, false, true, true, 2, true, true},
        {10, 3, false, true, true, 2, true, true},   {9, 4, false, true, true, 2, true, true},
        {8, 5, false, true, true, 2, true, true},    {7, 6, false, true, true, 2, true, true},
        {6, 7, false, true, true, 1, true, true},    {5, 8, false, true, true, 1, true, true},
        {4, 9, false, true, true, 1, true, true},    {3, 10, false, true, true, 1, true, true},
        {2, 11, false, true, true, 1, true, true},   {1, 11, true, true, true, 1, true, true},
        {0x1101006, 11, false, true, true, 1, true, true}, {0x1101005, 11, false, false, true, 1, true, true},
        {0x1101004, 11, false, false, false, 1, true, true}, {0x1101003, 11, false, false, false, 0, true, true},
        {0x1101002, 11, false, false, false, 0, false, true}, {0x1101001, 11, false, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        std::string archive = std::to_string(c.version) + " ";
        for (size_t i = static_cast<size_t>(c.stage); i < segments.size(); ++i) archive += segments[i];
        if (c.skipWord) archive += "77 ";
        if (c.neighborId) archive += tail2;
        if (c.validateMTU) archive += "0 ";
        if (c.tePart == 1) archive += oldTE;
        if (c.tePart == 2) archive += Bytes(te);
        if (c.ranges) archive += "1 1 0 ";
        if (c.linkType) archive += "3 ";
        archive += Bytes(base) + "11 44 3 2 7 ";

        EOSPFInterface i;
        Read(i, archive);
        const auto has = [&](int stage) { return c.stage <= stage; };
        SCOPED_TRACE(c.version);
        EXPECT_EQ(i.AdjSIDPFlag, has(0));
        EXPECT_EQ(i.GetHelloOnNewNeighbor(), has(1));
        EXPECT_EQ(i.GetSRMappingServerMappings().Size(), has(2) ? 1u : 0u);
        EXPECT_EQ(i.AdjSID, has(3) ? 16001u : 0u);
        EXPECT_EQ(i.GetSuppressHello(), has(3));
        EXPECT_EQ(i.GetHelloMultiplier(), has(4) ? 6 : 4);
        EXPECT_EQ(i.IsRegisteredWithBFD(), has(5));
        EXPECT_EQ(i.GetTELegacyValue(), has(6) ? 3 : (c.tePart == 1 ? 7 : 1));
        EXPECT_EQ(i.IsTEEnabled(), c.tePart != 0);
        EXPECT_EQ(i.GetTrafficEngineeringData().GetTEMetric(), c.tePart == 2 ? 44u : (c.tePart == 1 ? 25u : 0u));
        EXPECT_EQ(i.GetNeighborIPAddress() == Ip("10.0.0.2"), has(7));
        EXPECT_EQ(i.GetMD5AuthenticationKey(), has(8) ? "k" : std::string(16, '\0'));
        EXPECT_EQ(i.GetAuthenticationMethod(), has(9) ? 2 : 0);
        EXPECT_EQ(i.GetLearnedLSAsFilter().GetFilterEnabled(), has(10));
        EXPECT_EQ(i.GetNeighborRouterID() == Blob({9, 9, 9, 9}), c.neighborId);
        EXPECT_EQ(i.GetValidateReceivedMTUSize(), !c.validateMTU);
        EXPECT_EQ(i.GetAdvertiseNetworkRange(), c.ranges);
        EXPECT_EQ(i.GetLinkType(), c.linkType ? 3 : 2);
        EXPECT_EQ(i.GetMetric(), 33u);
        EXPECT_EQ(i.GetAreaID(), 7u);
    }
}

TEST(OSPFRouteRangeVersions, EachVersionEntersWhereItsFieldsBegin)
{
    const std::string base = BasePart<ELSRouteRange>(EOSPFRouteRange());
    const std::vector<std::string> segments = {
        "1 42 ",                                  // 7: source router ID
        "1 ",                                     // 6: BierEnabled
        "1 0 2 3 4 5 100 2 1 6 7 9000 ",          // 5: BIER fields
        "128 ",                                   // 4: algorithm
        "1 77 1 0 0 0 1 ",                        // 3: prefix SID
        "1 ",                                     // 2: PropagateEnabled
        "30 ",                                    // 1: Metric
    };
    const uint32_t versions[] = {7, 6, 5, 4, 3, 2, 1, 0x1101001};
    for (size_t v = 0; v < std::size(versions); ++v) {
        std::string archive = std::to_string(versions[v]) + " ";
        for (size_t i = v; i < segments.size(); ++i) archive += segments[i];
        archive += base + "3 ";
        EOSPFRouteRange r;
        Read(r, archive);
        SCOPED_TRACE(versions[v]);
        const auto has = [&](size_t segment) { return v <= segment; };
        EXPECT_EQ(r.PrefixSourceRouterId, has(0) ? 42u : 0u);
        EXPECT_EQ(r.BierEnabled, has(1));
        EXPECT_EQ(r.BierLabel, has(2) ? 9000u : 0u);
        EXPECT_EQ(r.BfrIdStart, has(2) ? 100 : 0);
        EXPECT_EQ(r.PrefixSidAlgorithm, has(3) ? 128 : 0);
        EXPECT_EQ(r.PrefixSidValue, has(4) ? 77u : 0u);
        EXPECT_EQ(r.PrefixSidFlagL, has(4));
        EXPECT_EQ(r.IsPropagateEnabled(), has(5));
        EXPECT_EQ(r.GetMetric(), has(6) ? 30u : 0u);
        EXPECT_EQ(r.GetOrigin(), 3u);
    }
}

TEST(OSPFRouterVersions, EachVersionEntersWhereItsFieldsBegin)
{
    EOSPFRouter model;
    EOSPFBierSubDomain domain;
    model.AddBierSubDomain(domain);
    const std::string tail = Bytes(model.GetRouterId()) + Bytes(model.GetUserLSAGroups()) + BasePart<ELSRouter>(model);
    // Segments by the version that introduced them, newest first.
    const std::vector<std::pair<uint32_t, std::string>> segments = {
        {15, "1 1 128 1 15000 100 "},
        {14, "1 1 "},
        {13, Bytes(model.GetBierSubDomains()) + "167772161 32 1 0 1 "},
        {12, "2 0 1 "},
        {11, "1 1 500 0 0 0 0 0 0 1 16000 8000 "},
        {10, "3 40 7 1000 "},
        {9, "1 0 "},
        {8, "12 "},
        {7, "1 0 3 "},
        {6, "1 1 "},
        {5, "0 "},
        {4, "30 "},
        {3, "50 0 "},
        {2, "0 "},
    };
    for (uint32_t v = 15; v >= 1; --v) {
        std::string archive = std::to_string(0x1101000 + v) + " ";
        for (const auto& s : segments) {
            if (s.first <= v) archive += s.second;
        }
        archive += tail;
        EOSPFRouter r;
        Read(r, archive);
        SCOPED_TRACE(v);
        EXPECT_EQ(r.SrlbRanges.size(), v >= 15 ? 1u : 0u);
        EXPECT_EQ(r.AdvertiseSrmsPreference, v >= 15);
        EXPECT_EQ(r.GetLearnedInfoFlag(), v >= 14);
        EXPECT_EQ(r.GetBierSubDomains().Size(), v >= 13 ? 1u : 0u);
        EXPECT_EQ(r.BierPrefixLength, v >= 13 ? 32u : 0u);
        EXPECT_EQ(r.SrAlgorithms, v >= 12 ? (std::vector<uint8_t>{0, 1}) : std::vector<uint8_t>{});
        EXPECT_EQ(r.NodeSidValue, v >= 11 ? 500u : 0u);
        EXPECT_EQ(r.SrgbRanges.size(), v >= 11 ? 1u : 0u);
        EXPECT_EQ(r.GetMaxFloodLSUpdatesPerBurst(), v >= 10 ? 3u : 1u);
        EXPECT_EQ(r.GetLSARefreshTime(), v >= 10 ? 1000u : 1800u);
        EXPECT_EQ(r.IsRouterABR(), v >= 9);
        EXPECT_EQ(r.GetTrafficGroupId(), v >= 8 ? 12u : 0u);
        EXPECT_EQ(r.GetRestartOptions(), v >= 7 ? 3 : 15);
        EXPECT_EQ(r.GetStrictLSAChecking(), v < 7);
        EXPECT_EQ(r.GetGracefulRestart(), v >= 6);
        EXPECT_EQ(r.GetDiscardLearnedLSAs(), v < 5);
        EXPECT_EQ(r.GetLSAMaxAgeMinutes(), v >= 4 ? 30 : 60);
        EXPECT_EQ(r.GetMaxLSAsPerUpdatePacket(), v >= 3 ? 50 : 0);
        EXPECT_EQ(r.GetGenerateRouterLSA(), v < 2);
    }
}

TEST(OSPFNetworkRangeVersions, OlderTERecordAndFlags)
{
    const std::string oldTE = "17833985 1 6 25 " + Bytes(EmProto_EBlob()) + Bytes(EmProto_EBlob());
    const std::string core = "2 2 1 1 1 16777216 3 " + Bytes(Net("10.0.0.0", 24)) + "256 1 ";
    struct Case {
        std::string archive;
        bool loopback;
        uint8_t metric;
        int32_t pointToPoint;
        bool te;
        int32_t legacy;
    } cases[] = {
        {"1 1 9 1 " + oldTE + core, true, 9, 1, true, 6},
        {"17829891 9 1 " + oldTE + core, false, 9, 1, true, 6},
        {"17829890 " + oldTE + core, false, 0, 0, true, 6},
        {"17829889 " + core, false, 0, 0, false, 1},
        {"2 1 4 1 9 1 " + Bytes(EmProto_ETrafficEngineeringData()) + core, true, 9, 1, true, 4},
    };
    for (const Case& c : cases) {
        EOSPFNetworkRange r;
        Read(r, c.archive);
        SCOPED_TRACE(c.archive.substr(0, 9));
        EXPECT_EQ(r.GetRouterLSAAdvertiseLoopback(), c.loopback);
        EXPECT_EQ(r.GetLinkMetric(), c.metric);
        EXPECT_EQ(r.GetPointToPoint(), c.pointToPoint);
        EXPECT_EQ(r.IsTEEnabled(), c.te);
        EXPECT_EQ(r.GetTELegacyValue(), c.legacy);
        EXPECT_EQ(r.GetNumberOfRows(), 2);
        EXPECT_EQ(r.GetRouterIDIncrementBy(), 3);
    }
}

TEST(OSPFNetworkRangeVersions, OlderTERecordBandwidthsAndFirstRouterId)
{
    EIEEFloat hundred, ten;
    hundred.SetFromUnsigned(100);
    ten.SetFromUnsigned(10);
    EOSPFTrafficEngineering older;
    older.SetEnabled(true);
    older.SetLegacyValue(3);
    older.SetMetric(77);
    older.SetMaxBandwidth(hundred);
    older.SetMaxReservableBandwidth(ten);
    older.SetUnreservedBandwidth(6, ten);
    // 192.0.2.1 as the older router-ID form: first octet least significant.
    const std::string firstRouter = "4352 " + std::to_string(1u << 24 | 2u << 16 | 192u) + " ";
    EOSPFNetworkRange r;
    Read(r, "17829890 " + Bytes(older) + "2 2 1 1 " + firstRouter + "3 " + Bytes(Net("10.0.0.0", 24)) + "256 1 ");
    const EmProto_ETrafficEngineeringData& te = r.GetTrafficEngineeringData();
    EXPECT_TRUE(r.IsTEEnabled());
    EXPECT_EQ(r.GetTELegacyValue(), 3);
    EXPECT_EQ(te.GetTEMetric(), 77u);
    EXPECT_EQ(te.GetMaxBandwidth(), hundred);
    EXPECT_EQ(te.GetMaxReservableBandwidth(), ten);
    EXPECT_EQ(te.GetUnreservedBandwidth(6), ten);
    EXPECT_EQ(te.GetUnreservedBandwidth(7), EIEEFloat());
    const unsigned char first[4] = {192, 0, 2, 1};
    const uint32_t firstRouterId = r.GetFirstRouterID();
    EXPECT_EQ(std::memcmp(&firstRouterId, first, 4), 0);
    // Written in the current router-ID form: the first octet most significant.
    EXPECT_NE(Bytes(r).find(" 1 " + std::to_string(192u << 24 | 2u << 8 | 1u) + " "), std::string::npos);
}

TEST(OSPFUserLSAVersions, ReservedOctetOfVersion3)
{
    const unsigned char octets[20] = {0, 1, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0x80, 0, 0, 1, 0, 0, 0, 20};
    EOSPFUserLSA u;
    Read(u, "17829891 0 12 1 " + Bytes(EmProto_EBlob(octets, sizeof octets)) + "1 0 1 ");
    EXPECT_EQ(u.GetLocalId(), 12u);
    EXPECT_EQ(u.GetLSType(), 1u);
    EXPECT_EQ(u.GetLinkStateId(), Blob({1, 2, 3, 4}));
    EXPECT_EQ(u.GetAdvertisingRouterId(), Blob({5, 6, 7, 8}));
    EXPECT_TRUE(u.IsEnabled());
}
