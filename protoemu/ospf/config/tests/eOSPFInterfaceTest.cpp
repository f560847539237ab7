#include <gtest/gtest.h>

#include "lsTestSupport.h"
#include "ospfConfigTestSupport.h"
#include "eIEEFloat.h"
#include "eOSPFInterface.h"

using namespace lstest;
using ospfconfigtest::Blob;

namespace {

EmProto_EUID Password(const char* text)
{
    EmProto_EUID uid;
    uid.Set(text, 8);
    return uid;
}

// The tail every version from 0x1101001 on carries: the base interface and
// the five timing and area words.
std::string BaseTail(const ELSInterface& base, const char* words = "10 40 2 2 0 ")
{
    return Bytes(base) + words;
}

}  // namespace

TEST(OSPFInterface, Defaults)
{
    EOSPFInterface i;
    EXPECT_FALSE(i.GetFastHello());
    EXPECT_EQ(i.GetHelloMultiplier(), 4);
    EXPECT_EQ(i.GetHelloInterval(), 10u);
    EXPECT_EQ(i.GetDeadInterval(), 40u);
    EXPECT_EQ(i.GetPriority(), 2u);
    EXPECT_EQ(i.GetOptions(), 2u);
    EXPECT_EQ(i.GetLinkType(), 2);
    EXPECT_EQ(i.GetNeighborRouterID(), Blob({0, 0, 0, 0}));
    EXPECT_EQ(i.GetMD5AuthenticationKey(), std::string(16, '\0'));
    EXPECT_EQ(i.GetMD5AuthenticationKeyId(), 1);
    EXPECT_TRUE(i.GetValidateReceivedMTUSize());
    EXPECT_EQ(i.GetTELegacyValue(), 1);
    EXPECT_EQ(i.GetFirstNetworkRange(), nullptr);
}

TEST(OSPFInterface, Clamps)
{
    struct Case {
        const char* setter;
        uint32_t in;
        uint32_t out;
    } cases[] = {
        {"hello", 70000, 65535}, {"hello", 65535, 65535}, {"priority", 300, 255}, {"priority", 255, 255},
        {"multiplier", 0, 2},    {"multiplier", 1, 2},    {"multiplier", 21, 20}, {"multiplier", 7, 7},
        {"metric", 70000, 65535}, {"metric", 65535, 65535},
    };
    for (const Case& c : cases) {
        EOSPFInterface i;
        const std::string s = c.setter;
        uint32_t got = 0;
        if (s == "hello") {
            i.SetHelloInterval(c.in);
            got = i.GetHelloInterval();
        } else if (s == "priority") {
            i.SetPriority(c.in);
            got = i.GetPriority();
        } else if (s == "multiplier") {
            i.SetHelloMultiplier(static_cast<uint8_t>(c.in));
            got = i.GetHelloMultiplier();
        } else {
            i.SetMetric(c.in);
            got = i.ELSInterface::GetMetric();
        }
        EXPECT_EQ(got, c.out) << c.setter << " " << c.in;
    }
    EXPECT_EQ(EOSPFInterface::ClampTo16(0x10000), 0xFFFFu);
    EXPECT_FALSE(EOSPFInterface::Fits16(0x10000));
    EXPECT_TRUE(EOSPFInterface::Fits16(0xFFFF));
}

TEST(OSPFInterface, CouplingRules)
{
    EOSPFInterface i;
    i.SetFastHello(true);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    i.SetDeadInterval(40);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    i.SetFastHello(false);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    i.SetDeadInterval(40);
    EXPECT_EQ(i.GetDeadInterval(), 40u);

    struct {
        uint32_t area;
        uint32_t options;
        uint32_t stored;
    } options[] = {{0, 0x0A, 0x02}, {5, 0x08, 0x08}, {5, 0x0A, 0x02}, {0, 0x08, 0x00}};
    for (const auto& c : options) {
        EOSPFInterface o;
        o.SetAreaID(c.area);
        o.SetOptions(c.options);
        EXPECT_EQ(o.GetOptions(), c.stored) << c.area << " " << c.options;
    }
    EOSPFInterface nssa;
    nssa.SetAreaID(5);
    nssa.SetOptions(0x08);
    nssa.SetAreaID(0);
    EXPECT_EQ(nssa.GetOptions(), 0u);

    // Authentication data follows the method.
    EOSPFInterface a;
    a.SetMD5AuthenticationKey("ignored");
    a.SetAuthenticationPassword(Password("secret12"));
    a.SetMD5AuthenticationKeyId(9);
    EXPECT_EQ(a.GetMD5AuthenticationKey(), std::string(16, '\0'));
    EXPECT_EQ(a.GetAuthenticationPassword(), EmProto_EUID());
    EXPECT_EQ(a.GetMD5AuthenticationKeyId(), 1);
    a.SetAuthenticationMethod(1);
    a.SetAuthenticationPassword(Password("secret12"));
    a.SetMD5AuthenticationKey("ignored");
    EXPECT_EQ(a.GetAuthenticationPassword(), Password("secret12"));
    EXPECT_EQ(a.GetMD5AuthenticationKey(), std::string(16, '\0'));
    a.SetAuthenticationMethod(2);
    a.SetMD5AuthenticationKey("0123456789abcdefghij");
    a.SetMD5AuthenticationKeyId(300);
    EXPECT_EQ(a.GetMD5AuthenticationKey(), "0123456789abcdef");
    EXPECT_EQ(a.GetMD5AuthenticationKeyId(), 255);
}

TEST(OSPFInterface, ConnectedAndSimulatedSettings)
{
    for (bool connected : {false, true}) {
        EOSPFInterface i;
        i.SetConnected(connected);
        i.SetNetworkType(3);
        i.SetLinkType(1);
        i.SetAdvertiseNetworkRange(true);
        i.SetNeighborRouterID(Blob({1, 2, 3, 4}));
        i.AddNetworkRange(EOSPFNetworkRange());
        i.SetValidateReceivedMTUSize(false);
        i.SetNeighborIPAddress(Ip("192.0.2.9"));
        EXPECT_EQ(i.GetLinkType(), connected ? 2 : 1);
        EXPECT_EQ(i.GetAdvertiseNetworkRange(), !connected);
        EXPECT_EQ(i.GetNeighborRouterID() == Blob({1, 2, 3, 4}), !connected);
        EXPECT_EQ(i.GetNetworkRanges().size(), connected ? 0u : 1u);
        EXPECT_EQ(i.GetValidateReceivedMTUSize(), !connected);
        EXPECT_EQ(i.GetNeighborIPAddress() == Ip("192.0.2.9"), connected);
    }
    EOSPFInterface broadcast;
    broadcast.SetConnected(true);
    broadcast.SetNeighborIPAddress(Ip("192.0.2.9"));
    EXPECT_EQ(broadcast.GetNeighborIPAddress(), Ip("0.0.0.0"));
}

TEST(OSPFInterfaceArchive, Version16RoundTrip)
{
    EOSPFInterface i;
    i.SetAuthenticationMethod(2);
    i.SetMD5AuthenticationKey("key");
    i.AdjSIDEnabled = true;
    i.AdjSID = 16001;
    i.AdjSIDPFlag = true;
    i.SetHelloOnNewNeighbor(true);
    i.SetFastHello(true);
    i.SetHelloMultiplier(5);
    EOSPFSRMappingServerMapping m;
    m.StartSID = 100;
    EXPECT_EQ(i.AddSRMappingServerMapping(m), 1u);
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(3, 0);
    i.AddNetworkRange(grid);

    const std::string bytes = Bytes(i);
    EXPECT_EQ(bytes.substr(0, 7), "16 1 1 ");
    EOSPFInterface back;
    Read(back, bytes);
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_EQ(back.GetMD5AuthenticationKey(), "key");
    EXPECT_EQ(back.AdjSID, 16001u);
    EXPECT_EQ(back.GetSRMappingServerMappings().Size(), 1u);
    EXPECT_EQ(back.GetSRMappingServerMapping(1)->GetParent(), &back);
    EXPECT_EQ(back.GetNetworkRanges().at(0).GetNumberOfRows(), 3);

    EOSPFInterface fresh;
    Read(fresh, Bytes(EOSPFInterface()));
    EXPECT_EQ(fresh.GetMD5AuthenticationKey(), std::string(16, '\0'));
    EXPECT_EQ(fresh.GetNeighborRouterID(), Blob({0, 0, 0, 0}));
}

TEST(OSPFInterfaceArchive, OlderVersions)
{
    ELSInterface base;
    base.SetMetric(33);
    // 0x1101001: the base part and the five words.
    EOSPFInterface oldest;
    Read(oldest, "17829889 " + BaseTail(base, "11 44 3 2 7 "));
    EXPECT_EQ(oldest.GetMetric(), 33u);
    EXPECT_EQ(oldest.GetHelloInterval(), 11u);
    EXPECT_EQ(oldest.GetDeadInterval(), 44u);
    EXPECT_EQ(oldest.GetPriority(), 3u);
    EXPECT_EQ(oldest.GetAreaID(), 7u);
    EXPECT_EQ(oldest.GetLinkType(), 2);

    const std::string ranges = "1 0 ";  // list version 1, no ranges
    const std::string teData = Bytes(EmProto_ETrafficEngineeringData());
    // 0x1101003 and 0x1101002 add the network ranges and the link type.
    EOSPFInterface v3;
    Read(v3, "17829891 1 " + ranges + "3 " + BaseTail(base));
    EXPECT_TRUE(v3.GetAdvertiseNetworkRange());
    EXPECT_EQ(v3.GetLinkType(), 3);

    // Version 1 skips one word before the neighbour's router ID; versions
    // up to 6 carry the older TE record.
    const std::string oldTE = "17833985 1 7 25 " + Bytes(EmProto_EBlob()) + Bytes(EmProto_EBlob());  // 0x1102001
    const std::string neighbor = Bytes(Blob({9, 9, 9, 9}));
    EOSPFInterface v1;
    Read(v1, "1 77 " + neighbor + "0 " + oldTE + "0 " + ranges + "1 " + BaseTail(base));
    EXPECT_EQ(v1.GetNeighborRouterID(), Blob({9, 9, 9, 9}));
    EXPECT_FALSE(v1.GetValidateReceivedMTUSize());
    EXPECT_TRUE(v1.IsTEEnabled());
    EXPECT_EQ(v1.GetTELegacyValue(), 7);
    EXPECT_EQ(v1.GetTrafficEngineeringData().GetTEMetric(), 25u);
    EXPECT_EQ(v1.GetLinkType(), 1);

    // Version 6 reads the filter, authentication and neighbour address too;
    // version 7 reads the TE flag itself and the TE data in its own form.
    EOSPFLearnedLSAsFilter filter;
    filter.SetFilterEnabled(true);
    const std::string middle = Bytes(Ip("10.0.0.2")) + Bytes(std::string("k")) + "2 5 " +
                               Bytes(EmProto_EUID()) + Bytes(filter) + neighbor + "1 ";
    EOSPFInterface v6;
    Read(v6, "6 " + middle + oldTE + "0 " + ranges + "2 " + BaseTail(base));
    EXPECT_EQ(v6.GetNeighborIPAddress(), Ip("10.0.0.2"));
    EXPECT_EQ(v6.GetMD5AuthenticationKey(), "k");
    EXPECT_EQ(v6.GetMD5AuthenticationKeyId(), 5);
    EXPECT_TRUE(v6.GetLearnedLSAsFilter().GetFilterEnabled());
    EXPECT_TRUE(v6.IsTEEnabled());
    EOSPFInterface v7;
    Read(v7, "7 1 4 " + middle + teData + "0 " + ranges + "2 " + BaseTail(base));
    EXPECT_TRUE(v7.IsTEEnabled());
    EXPECT_EQ(v7.GetTELegacyValue(), 4);
    EXPECT_EQ(v7.GetTrafficEngineeringData().GetTEMetric(), 0u);

    EXPECT_EQ(SerializeErrorOf([] {
                  EOSPFInterface bad;
                  Read(bad, "17 ");
              }),
              "EOSPFInterface::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] {
                  EOSPFInterfaceList list;
                  Read(list, "17829890 ");
              }),
              "EOSPFInterfaceList::SerializeIn");
}

TEST(OSPFInterfaceEdit, FieldsReachTheirSetters)
{
    struct Case {
        std::vector<uint32_t> path;
        std::string data;
        bool ok;
    } cases[] = {
        {{0, 3}, "70000 ", true},
        {{0, 4}, "30 ", true},
        {{0, 5}, "300 ", true},
        {{0, 6}, "10 ", true},
        {{0, 7}, "0 ", true},
        {{0, 8}, "3 ", true},
        {{0, 13}, "2 ", true},
        {{0, 16}, Bytes(std::string("abc")), true},
        {{0, 18}, "1 ", true},
        {{0, 19}, "1 ", true},
        {{0, 20}, "30 ", true},
        {{0, 2}, Bytes(Blob({255, 255, 0, 0})), true},
        {{2}, "70000 ", true},
        {{0, 21}, "1 ", false},
        {{0, 0}, "1 ", false},
        {{0}, "1 ", false},
        {{}, "1 ", false},
    };
    for (const Case& c : cases) {
        EOSPFInterface a, b;
        EmProto_EArchive ar = Reader(c.data);
        EXPECT_EQ(EOSPFInterface::ApplyEdit({&a, nullptr, &b}, c.path, ar), c.ok);
        if (!c.ok) continue;
        for (const EOSPFInterface* i : {&a, &b}) {
            if (c.path.size() == 1) {
                EXPECT_EQ(i->GetMetric(), 65535u);
                continue;
            }
            switch (c.path[1]) {
            case 2: EXPECT_EQ(i->GetConfiguredAddress().GetPrefixLength(), 16u); break;
            case 3: EXPECT_EQ(i->GetHelloInterval(), 65535u); break;
            case 4: EXPECT_EQ(i->GetDeadInterval(), 30u); break;
            case 5: EXPECT_EQ(i->GetPriority(), 255u); break;
            case 6: EXPECT_EQ(i->GetOptions(), 2u); break;
            case 7: EXPECT_EQ(i->GetAreaID(), 0u); break;
            case 8: EXPECT_EQ(i->GetLinkType(), 3); break;
            case 13: EXPECT_EQ(i->GetAuthenticationMethod(), 2); break;
            case 16: EXPECT_EQ(i->GetMD5AuthenticationKey(), std::string(16, '\0')); break;  // method 0
            case 18: EXPECT_TRUE(i->IsRegisteredWithBFD()); break;
            case 19: EXPECT_EQ(i->GetDeadInterval(), 1u); break;
            case 20: EXPECT_EQ(i->GetHelloMultiplier(), 20); break;
            default: break;
            }
        }
    }
    std::vector<EOSPFInterface*> none;
    EmProto_EArchive ar = Reader("5 ");
    EXPECT_FALSE(EOSPFInterface::ApplyEdit(none, {0, 3}, ar));
    EXPECT_EQ(ar.GetReadPosition(), 2u);  // the value was read all the same
}

TEST(OSPFInterface, CopySwapAndParents)
{
    EOSPFInterface a;
    a.SetHelloInterval(3);
    EOSPFSRMappingServerMapping m;
    a.AddSRMappingServerMapping(m);
    EOSPFInterface copy(a);
    EXPECT_EQ(copy.GetHelloInterval(), 3u);
    EXPECT_EQ(copy.GetSRMappingServerMapping(1)->GetParent(), &copy);
    EOSPFInterface b;
    b.Swap(a);
    EXPECT_EQ(b.GetHelloInterval(), 3u);
    EXPECT_EQ(a.GetHelloInterval(), 10u);
    EXPECT_EQ(b.GetSRMappingServerMapping(1)->GetParent(), &b);
    // From a plain interface: its base attributes with OSPF defaults.
    ELSInterface plain;
    plain.SetMTU(1400);
    EOSPFInterface fromPlain(plain);
    EXPECT_EQ(fromPlain.GetMTU(), 1400);
    EXPECT_EQ(fromPlain.GetHelloInterval(), 10u);
    EOSPFInterfaceList list;
    list.AddCopy(b);
    EXPECT_NE(dynamic_cast<EOSPFInterface*>(list.GetByID(1)), nullptr);
}
