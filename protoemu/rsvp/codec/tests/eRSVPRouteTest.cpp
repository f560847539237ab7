// Explicit and record routes: sub-object decoding and its failures, the
// route's bounds, the texts, the configured items a route is built from,
// and copying between the route classes.
#include <gtest/gtest.h>

#include "eRSVPConfigEROItem.h"
#include "eRSVPConfigRROItem.h"
#include "eRSVPRoute.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

struct RouteDecode {
    std::unique_ptr<Object> object;
    uint32_t consumed = 0;
    EmProto_EStringList trace;
};

RouteDecode DecodeRouteObject(const char* hex)
{
    RouteDecode r;
    r.consumed = Object::DecodeObject(Bytes(hex), 0, r.object, &r.trace);
    return r;
}

const ObjExplicitRoute& AsRoute(const std::unique_ptr<Object>& object)
{
    return dynamic_cast<const ObjExplicitRoute&>(*object);
}

}  // namespace

TEST(RSVPRoute, EmptyEroIsItsHeader)
{
    ObjExplicitRoute ero;
    EXPECT_EQ(Hex(Encoded(ero)), "00 04 14 01");
    EXPECT_EQ(ero.ToString(), "Subobjects: ");
}

TEST(RSVPRoute, LooseIPv4HopRoundTrip)
{
    const EmProto_EBlob hop = Bytes("81 08 0A 00 00 01 20 00");
    std::unique_ptr<RouteSubobject> sub;
    EXPECT_EQ(DecodeSubobject(hop, 0, hop.GetSize(), sub, nullptr), 8u);
    auto* ip = dynamic_cast<RouteSubobjectIP*>(sub.get());
    ASSERT_NE(ip, nullptr);
    EmProto_EIPAddress address;
    uint8_t prefix = 0;
    ip->GetAddress(address, prefix);
    EXPECT_EQ(address, Ip("10.0.0.1"));
    EXPECT_EQ(prefix, 32);
    EXPECT_TRUE(ip->IsLoose());
    EXPECT_EQ(ip->GetFlags(), 0);
    EXPECT_EQ(Hex(Encoded(*ip)), Hex(hop));
}

TEST(RSVPRoute, SubobjectOfTheWrongLengthKeepsItsDefaultsAndOnlyItsHeaderIsConsumed)
{
    // An IPv4-typed sub-object claiming 20 bytes, then a sound AS hop.
    RouteDecode r = DecodeRouteObject(
        "00 1C 14 01 01 14 0A 00 00 01 20 00 00 00 00 00 00 00 00 00 00 00 00 00 20 04 00 07");
    ASSERT_TRUE(r.object);
    const ObjExplicitRoute& route = AsRoute(r.object);
    EXPECT_EQ(r.consumed, 28u);
    std::vector<std::string> lines(r.trace.Begin(), r.trace.End());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Invalid data size");
    ASSERT_GE(route.GetSubobjectCount(), 2u);
    RouteSubobjectIP first;
    ASSERT_TRUE(route.GetSubobject(0, &first));
    EmProto_EIPAddress address;
    uint8_t prefix = 9;
    first.GetAddress(address, prefix);
    EXPECT_EQ(address, Ip("0.0.0.0"));
    EXPECT_EQ(prefix, 0);
    // Decoding went on 2 bytes after its start: the address bytes were read
    // as sub-objects of their own (type 10 is unknown), and the AS hop at
    // the end was found.
    EXPECT_EQ(route.GetSubobjectType(route.GetSubobjectCount() - 1), RouteSubobject::kTypeAS);
}

TEST(RSVPRoute, UnknownSubobjectTypeAddsAnErrorAfterTheSubobjectsEntries)
{
    RouteDecode r = DecodeRouteObject("00 10 14 01 04 04 00 00 01 08 0A 00 00 01 20 00");
    const ObjExplicitRoute& route = AsRoute(r.object);
    ASSERT_EQ(route.GetSubobjectCount(), 1u);
    EXPECT_EQ(route.GetSubobjectType(0), RouteSubobject::kTypeIPv4Prefix);
    std::vector<std::string> lines(r.trace.Begin(), r.trace.End());
    // The sub-object's own text, then the route's text, then the factory's.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Loose Hop: false Type: IPv4 prefix IP: 10.0.0.1 Prefix: 32");
    EXPECT_EQ(lines[1], "Explicit Route error\n error\n");
    EXPECT_EQ(lines[2], "RSVP Object:length:16 Class:20 C-Type:1");
}

TEST(RSVPRoute, DecodingNeverRunsPastTheRoutesBody)
{
    // A route of 8 body bytes whose second sub-object claims 8 bytes with 2
    // left, followed by a LABEL object: the route consumes its body only,
    // and the LABEL is read right behind it.
    const EmProto_EBlob bytes = Bytes("00 0C 14 01 20 04 00 07 01 08 0A 00 00 08 10 01 00 00 00 10");
    std::unique_ptr<Object> route;
    EXPECT_EQ(Object::DecodeObject(bytes, 0, route, nullptr), 12u);
    const ObjExplicitRoute& ero = AsRoute(route);
    ASSERT_EQ(ero.GetSubobjectCount(), 2u);
    RouteSubobjectIP cut;
    ASSERT_TRUE(ero.GetSubobject(1, &cut));
    EmProto_EIPAddress address;
    uint8_t prefix = 0;
    cut.GetAddress(address, prefix);
    EXPECT_EQ(address, Ip("0.0.0.0"));  // its bytes lie past the route
    std::unique_ptr<Object> label;
    EXPECT_EQ(Object::DecodeObject(bytes, 12, label, nullptr), 8u);
    EXPECT_EQ(label->GetName(), "Label");

    // DecodeRoute's length bounds it too, and so does an odd byte at the end.
    ObjExplicitRoute direct;
    EXPECT_EQ(DecodeRoute(Bytes("20 04 00 07 20"), 0, 5, direct, nullptr), 5u);
    EXPECT_EQ(direct.GetSubobjectCount(), 2u);
    ObjExplicitRoute shortData;
    EXPECT_EQ(DecodeRoute(Bytes("20 04 00 07"), 0, 100, shortData, nullptr), 4u);
}

// A route read without a trace holds the hops it holds when read with one:
// flags, loose bits, both families, hops of the wrong length and hops cut
// by the route's end or the data's.
TEST(RSVPRoute, ARouteReadsTheSameWithAndWithoutATrace)
{
    const struct {
        const char* bytes;
        uint32_t length;
    } kRoutes[] = {
        {"01 08 0A 00 00 01 20 09 81 08 0A 00 00 02 18 02", 16},
        {"02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 80 0A 01 08 0A 00 00 03 20 00", 28},
        {"01 14 0A 00 00 01 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 24},
        {"01 08 0A 00 00 01 20 01 01 08 0A 00", 12},
        {"01 08 0A 00 00 01 20 01 01 08 0A 00", 40},
        {"01 08 0A 00 00 01 20 01 01", 9},
        {"82 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01", 18},
        {"01 04 0A 00 01 08 0B 00 00 01 20 04", 12},
    };
    for (const auto& route : kRoutes) {
        SCOPED_TRACE(route.bytes);
        const EmProto_EBlob bytes = Bytes(route.bytes);
        ObjRecordRoute plain;
        ObjRecordRoute traced;
        EmProto_EStringList trace;
        EXPECT_EQ(DecodeRoute(bytes, 0, route.length, plain, nullptr),
                  DecodeRoute(bytes, 0, route.length, traced, &trace));
        EXPECT_EQ(plain.ToString(), traced.ToString());
        EXPECT_EQ(Hex(Encoded(plain)), Hex(Encoded(traced)));
        ASSERT_EQ(plain.GetSubobjectCount(), traced.GetSubobjectCount());
        for (unsigned n = 0; n < plain.GetSubobjectCount(); ++n) {
            EXPECT_EQ(plain.GetSubobjectAt(n)->GetFlags(), traced.GetSubobjectAt(n)->GetFlags());
            EXPECT_EQ(plain.GetSubobjectAt(n)->IsLoose(), traced.GetSubobjectAt(n)->IsLoose());
            EXPECT_EQ(plain.GetSubobjectAt(n)->IsIncluded(), traced.GetSubobjectAt(n)->IsIncluded());
        }
    }
    // The first hop's values as sent.
    ObjRecordRoute route;
    DecodeRoute(Bytes(kRoutes[0].bytes), 0, kRoutes[0].length, route, nullptr);
    ASSERT_EQ(route.GetSubobjectCount(), 2u);
    RouteSubobjectIP second;
    ASSERT_TRUE(route.GetSubobject(1, &second));
    EmProto_EIPAddress address;
    uint8_t prefix = 0;
    second.GetAddress(address, prefix);
    EXPECT_EQ(address, Ip("10.0.0.2"));
    EXPECT_EQ(prefix, 24);
    EXPECT_TRUE(second.IsLoose());
    EXPECT_EQ(second.GetFlags(), 0x02);
}

TEST(RSVPRoute, Texts)
{
    RouteSubobjectIP strict;
    strict.SetAddress(Ip("10.0.0.1"), 32);
    strict.SetFlags(0x01);
    EXPECT_EQ(strict.ToString(),
              "Loose Hop: false Type: IPv4 prefixLocal Protection Desired,  IP: 10.0.0.1 Prefix: 32 Flags: "
              "Local Protection Available ");
    RouteSubobjectIP inUse;
    inUse.SetAddress(Ip("10.0.0.2"), 32);
    inUse.SetFlags(0x0E);
    EXPECT_EQ(inUse.ToString(),
              "Loose Hop: false Type: IPv4 prefixLocal Protection In Use, Bandwidth Protection, Node Protection,  "
              "IP: 10.0.0.2 Prefix: 32 Flags: Local Protection In Use");
    ObjRecordRoute route;
    route.AddSubobject(strict);
    RouteSubobjectAS as;
    as.SetASNumber(100);
    as.SetLoose(true);
    route.AddSubobject(as);
    EXPECT_EQ(route.ToString(), "Subobjects: " + strict.ToString() + ", " + as.ToString() + ", ");
    EXPECT_EQ(as.ToString(), "Loose Hop: true Type: AS AS: 100");
    EXPECT_EQ(as.GetName(), "Route Subobject AS");
    EXPECT_EQ(strict.GetName(), "Route Subobject IPv4 Prefix");
    RouteSubobjectIP v6;
    v6.SetAddress(Ip("2001:DB8::1"), 0);
    EXPECT_EQ(v6.GetName(), "Route Subobject IPv6 Prefix");
    // A type without a name prints as its number.
    as.SetType(9);
    EXPECT_EQ(as.ToString(), "Loose Hop: true Type: 9 AS: 100");
}

TEST(RSVPRoute, SetAddressChoosesTypeAndHostLength)
{
    struct {
        const char* address;
        uint8_t given;
        uint8_t type;
        uint8_t prefix;
        uint32_t length;
    } cases[] = {
        {"10.1.0.0", 0, 1, 32, 8},
        {"10.1.0.0", 16, 1, 16, 8},
        {"2001:DB8::", 0, 2, 128, 20},
        {"2001:DB8::", 64, 2, 64, 20},
    };
    for (const auto& c : cases) {
        RouteSubobjectIP ip;
        ip.SetAddress(Ip(c.address), c.given);
        EmProto_EIPAddress address;
        uint8_t prefix = 0;
        ip.GetAddress(address, prefix);
        EXPECT_EQ(ip.GetType(), c.type) << c.address;
        EXPECT_EQ(prefix, c.prefix) << c.address;
        EXPECT_EQ(ip.GetLength(), c.length) << c.address;
    }
}

TEST(RSVPRoute, FromConfiguredItems)
{
    ERSVPConfigEROItem hop;
    hop.SetPrefix(Ip("10.0.0.0"), 24);
    hop.SetLoose(true);
    std::unique_ptr<RouteSubobject> sub(RouteSubobject::FromEROItem(hop));
    ASSERT_TRUE(sub);
    EXPECT_EQ(Hex(Encoded(*sub)), "81 08 0A 00 00 00 18 00");

    ERSVPConfigEROItem as;
    as.SetHopType(ERSVPConfigHop::kHopAs);
    as.SetAsNumber(65000);
    sub.reset(RouteSubobject::FromEROItem(as));
    EXPECT_EQ(Hex(Encoded(*sub)), "20 04 FD E8");

    ERSVPConfigEROItem other;
    other.SetHopType(7);
    EXPECT_EQ(RouteSubobject::FromEROItem(other), nullptr);

    ERSVPConfigRROItem v6;
    v6.SetAddress(Ip("2001:DB8::5"));
    v6.SetNodeProtection(true);
    v6.SetLocalProtectionInUse(true);
    sub.reset(RouteSubobject::FromRROItem(v6));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetType(), RouteSubobject::kTypeIPv6Prefix);
    EXPECT_EQ(sub->GetLength(), 20u);
    EXPECT_FALSE(sub->IsLoose());
    EXPECT_EQ(Hex(Encoded(*sub)), "02 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 05 80 0A");

    ERSVPConfigRROItem label;
    label.SetEntryType(ERSVPConfigRROItem::kEntryLabel);
    label.SetLabel(3000, 1);
    label.SetGlobalLabel(true);
    sub.reset(RouteSubobject::FromRROItem(label));
    EXPECT_EQ(Hex(Encoded(*sub)), "03 08 01 01 00 00 0B B8");

    ERSVPConfigRROItem none;
    none.SetEntryType(5);
    EXPECT_EQ(RouteSubobject::FromRROItem(none), nullptr);
}

TEST(RSVPRoute, SubobjectAccess)
{
    ObjExplicitRoute route;
    RouteSubobjectIP a;
    a.SetAddress(Ip("1.1.1.1"), 32);
    RouteSubobjectIP b;
    b.SetAddress(Ip("2.2.2.2"), 32);
    route.AddSubobject(a);
    route.AddSubobject(b);
    EXPECT_EQ(route.GetSubobjectType(1), RouteSubobject::kTypeIPv4Prefix);
    EXPECT_EQ(route.GetSubobjectType(2), 0);

    RouteSubobjectAS as;
    as.SetASNumber(7);
    EXPECT_FALSE(route.GetSubobject(0, &as));
    EXPECT_EQ(as.GetASNumber(), 7);
    EXPECT_FALSE(route.GetSubobject(0, nullptr));
    EXPECT_FALSE(route.GetSubobject(5, &a));

    RouteSubobjectIP c;
    c.SetAddress(Ip("3.3.3.3"), 32);
    EXPECT_TRUE(route.SetSubobjectValues(false, c));
    RouteSubobjectIP out;
    ASSERT_TRUE(route.GetSubobject(1, &out));
    EmProto_EIPAddress address;
    uint8_t prefix = 0;
    out.GetAddress(address, prefix);
    EXPECT_EQ(address, Ip("3.3.3.3"));
    EXPECT_FALSE(route.SetSubobjectValues(true, as));
}

TEST(RSVPRoute, CopyingBetweenRouteClasses)
{
    ObjExplicitRoute ero;
    ObjRecordRoute rro;
    ObjP2MPSERO sero;
    ObjP2MPSRRO srro;
    RouteSubobjectAS as;
    as.SetASNumber(1);
    srro.AddSubobject(as);

    EXPECT_FALSE(ero.CopyFrom(&rro));
    EXPECT_FALSE(ero.CopyFrom(nullptr));
    EXPECT_FALSE(sero.CopyFrom(&srro));
    EXPECT_FALSE(sero.CopyFrom(&ero));
    EXPECT_TRUE(rro.CopyFrom(&srro));
    EXPECT_EQ(rro.GetSubobjectCount(), 1u);
    EXPECT_EQ(rro.GetClass(), kClassP2MPSecondaryRecordRoute);
    EXPECT_FALSE(srro.CopyFrom(&rro));
    EXPECT_EQ(sero.GetClassName(), "ObjP2MPSERO");
    EXPECT_EQ(srro.GetClassName(), "ObjP2MPSRRO");

    // A record-route copy of any route stays a record route with the
    // source's header fields.
    ObjExplicitRoute source;
    source.AddSubobject(as);
    std::unique_ptr<ObjRecordRoute> slot;
    ObjRecordRoute::AssignCopy(slot, &source);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetClass(), kClassExplicitRoute);
    EXPECT_EQ(slot->GetName(), "Record Route");
    EXPECT_EQ(slot->GetSubobjectCount(), 1u);
    ObjRecordRoute::AssignCopy(slot, nullptr);
    EXPECT_FALSE(slot);

    // Copies are deep.
    ObjExplicitRoute copy = source;
    source.ClearSubobjects();
    EXPECT_EQ(copy.GetSubobjectCount(), 1u);
}

TEST(RSVPRoute, SecondaryRoutesReadTheirWholeBody)
{
    // A SERO of two hops, then a LABEL read right behind it.
    const EmProto_EBlob bytes =
        Bytes("00 14 C8 02 01 08 0A 00 00 01 20 00 01 08 0A 00 00 02 20 00 00 08 10 01 00 00 00 10");
    std::unique_ptr<Object> sero;
    EXPECT_EQ(Object::DecodeObject(bytes, 0, sero, nullptr), 20u);
    ASSERT_TRUE(dynamic_cast<ObjP2MPSERO*>(sero.get()));
    EXPECT_EQ(AsRoute(sero).GetSubobjectCount(), 2u);
    std::unique_ptr<Object> label;
    EXPECT_EQ(Object::DecodeObject(bytes, 20, label, nullptr), 8u);
    EXPECT_EQ(label->GetName(), "Label");

    std::unique_ptr<ObjP2MPSRRO> srro;
    EXPECT_EQ(DecodeP2MPSRRO(bytes, 4, 16, srro, nullptr), 16u);
    ASSERT_TRUE(srro);
    EXPECT_EQ(srro->GetSubobjectCount(), 2u);
    EXPECT_EQ(srro->GetBodyLength(), 16u);
}
