// What the objects give the engine besides their bytes: the orders and
// equalities its maps key on, which classes copy from which, the slot
// operations of the messages, the in-place key readers and the accessors
// with their masks.
#include <gtest/gtest.h>

#include <map>

#include "eRSVPObjCustom.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjHello.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjRestartCap.h"
#include "eRSVPObjSession.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

ObjLSPTunnelSession Tunnel(const char* endPoint, uint16_t tunnelId, const char* extended = "1.1.1.1")
{
    ObjLSPTunnelSession s;
    s.SetEndPoint(Ip(endPoint));
    s.SetTunnelId(tunnelId);
    s.SetExtendedTunnelId(Ip(extended));
    return s;
}

ObjFilterSpec Filter(uint8_t cType, const char* sender, uint16_t lspId, const char* originator = "0.0.0.0",
                     uint16_t subGroup = 0)
{
    ObjFilterSpec f(cType);
    f.SetSenderAddress(Ip(sender));
    f.SetLspId(lspId);
    f.SetSubGroupOriginator(Ip(originator));
    f.SetSubGroupId(subGroup);
    return f;
}

}  // namespace

TEST(RSVPSession, TunnelSessionsOrderStrictlyAndTunnelZeroIsLookedUpAsAWildcard)
{
    // Tunnel ids 3 and 4 order by id whatever their extended ids.
    EXPECT_TRUE(Tunnel("2.2.2.2", 3, "9.9.9.9") < Tunnel("2.2.2.2", 4, "1.1.1.1"));
    EXPECT_FALSE(Tunnel("2.2.2.2", 4, "1.1.1.1") < Tunnel("2.2.2.2", 3, "9.9.9.9"));
    EXPECT_TRUE(Tunnel("1.1.1.1", 9) < Tunnel("2.2.2.2", 1));
    // Tunnel id 0 matches every id of its end point, both ways.
    EXPECT_TRUE(Tunnel("2.2.2.2", 0).MatchesWildcard(Tunnel("2.2.2.2", 5)));
    EXPECT_TRUE(Tunnel("2.2.2.2", 5).MatchesWildcard(Tunnel("2.2.2.2", 0)));
    EXPECT_FALSE(Tunnel("2.2.2.2", 0).MatchesWildcard(Tunnel("3.3.3.3", 5)));
    EXPECT_FALSE(Tunnel("2.2.2.2", 5, "1.1.1.1").MatchesWildcard(Tunnel("2.2.2.2", 5, "7.7.7.7")));

    std::map<ObjLSPTunnelSession, int> sessions;
    sessions[Tunnel("2.2.2.2", 5)] = 5;
    sessions[Tunnel("2.2.2.2", 6)] = 6;
    sessions[Tunnel("4.4.4.4", 0)] = 40;
    EXPECT_EQ(sessions.size(), 3u);
    auto found = LookupTunnelSession(sessions, Tunnel("2.2.2.2", 6));
    ASSERT_NE(found, sessions.end());
    EXPECT_EQ(found->second, 6);
    found = LookupTunnelSession(sessions, Tunnel("2.2.2.2", 0));  // a wildcard key finds the end point's first
    ASSERT_NE(found, sessions.end());
    EXPECT_EQ(found->second, 5);
    found = LookupTunnelSession(sessions, Tunnel("4.4.4.4", 77));  // a wildcard entry takes any id
    ASSERT_NE(found, sessions.end());
    EXPECT_EQ(found->second, 40);
    EXPECT_EQ(LookupTunnelSession(sessions, Tunnel("2.2.2.2", 7)), sessions.end());
    EXPECT_EQ(LookupTunnelSession(sessions, Tunnel("3.3.3.3", 0)), sessions.end());
}

TEST(RSVPSession, IpSessionsOrderByDestinationPortProtocol)
{
    ObjSession a;
    a.SetDestination(Ip("10.0.0.1"));
    a.SetDestPort(5);
    a.SetProtocolId(17);
    ObjSession b = a;
    b.SetProtocolId(6);
    EXPECT_TRUE(b < a);
    b.SetDestPort(4);
    b.SetProtocolId(99);
    EXPECT_TRUE(b < a);
    b = a;
    b.SetFlags(0x01);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}

TEST(RSVPSession, CopyFromAndSlots)
{
    ObjSession ip;
    ObjLSPTunnelSession tunnel = Tunnel("2.2.2.2", 5);
    EXPECT_FALSE(ip.CopyFrom(&tunnel));
    EXPECT_FALSE(tunnel.CopyFrom(&ip));
    EXPECT_FALSE(ip.CopyFrom(nullptr));
    ObjLSPTunnelSession other = Tunnel("3.3.3.3", 7);
    EXPECT_TRUE(other.CopyFrom(&tunnel));
    EXPECT_EQ(other.GetTunnelId(), 5);
    EXPECT_TRUE(other.CopyFrom(&other));

    ObjectList list = OwnedList(std::make_unique<ObjLabel>(), std::make_unique<ObjLSPTunnelSession>(tunnel),
                                std::make_unique<ObjSession>());
    std::unique_ptr<ObjSession> slot;
    EXPECT_TRUE(ObjSession::TakeFirst(slot, list));
    EXPECT_EQ(ObjSession::GetCType(slot.get()), ObjSession::kCTypeLspTunnelIPv4);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(ObjSession::GetCType(nullptr), 0);
    ObjSession::AssignClone(slot, &ip);
    EXPECT_EQ(slot->GetCType(), ObjSession::kCTypeIPv4);
}

TEST(RSVPSession, PeekTunnelKey)
{
    const EmProto_EBlob v4 = Bytes("02 02 02 02 00 00 00 05 01 01 01 01");
    EmProto_EIPAddress endPoint;
    uint16_t tunnelId = 0;
    ObjLSPTunnelSession::PeekTunnelKey(v4, 0, 7, endPoint, tunnelId);
    EXPECT_EQ(endPoint, Ip("2.2.2.2"));
    EXPECT_EQ(tunnelId, 5);
    const EmProto_EBlob v6 = Bytes("20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 03 00 00 01 00");
    ObjLSPTunnelSession::PeekTunnelKey(v6, 0, 8, endPoint, tunnelId);
    EXPECT_EQ(endPoint, Ip("2001:DB8::3"));
    EXPECT_EQ(tunnelId, 256);
    // Cut short: what is not wholly there is left as it was.
    endPoint = Ip("9.9.9.9");
    tunnelId = 77;
    ObjLSPTunnelSession::PeekTunnelKey(Bytes("02 02 02"), 0, 7, endPoint, tunnelId);
    EXPECT_EQ(endPoint, Ip("9.9.9.9"));
    EXPECT_EQ(tunnelId, 77);
}

TEST(RSVPFilterSpec, OrderAndEqualityByTheLeftObjectsCType)
{
    // Same sender: the LSP id alone orders C-Type 7 objects.
    EXPECT_TRUE(Filter(7, "1.1.1.1", 1, "9.9.9.9", 9) < Filter(7, "1.1.1.1", 2));
    EXPECT_FALSE(Filter(7, "1.1.1.1", 1, "9.9.9.9") < Filter(7, "1.1.1.1", 1, "1.1.1.1"));
    EXPECT_TRUE(Filter(7, "1.1.1.1", 1, "9.9.9.9") == Filter(7, "1.1.1.1", 1, "1.1.1.1"));
    // P2MP: then the sub-group originator, then the sub-group id.
    EXPECT_TRUE(Filter(12, "1.1.1.1", 1, "1.1.1.1", 9) < Filter(12, "1.1.1.1", 1, "2.2.2.2", 1));
    EXPECT_TRUE(Filter(12, "1.1.1.1", 1, "2.2.2.2", 1) < Filter(12, "1.1.1.1", 1, "2.2.2.2", 2));
    EXPECT_FALSE(Filter(12, "1.1.1.1", 1, "2.2.2.2", 1) == Filter(12, "1.1.1.1", 1, "2.2.2.2", 2));
    // Flow labels order C-Type 3 objects.
    ObjFilterSpec low(3);
    low.SetFlowLabel(1);
    low.SetLspId(9);
    ObjFilterSpec high(3);
    high.SetFlowLabel(2);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(low == high);
    // A FILTER_SPEC and a SENDER_TEMPLATE with equal fields are equal.
    ObjSenderTemplate sender(7);
    sender.SetSenderAddress(Ip("1.1.1.1"));
    sender.SetLspId(1);
    EXPECT_TRUE(Filter(7, "1.1.1.1", 1) == sender);
}

TEST(RSVPFilterSpec, CopiesBetweenTheKinds)
{
    ObjSenderTemplate sender(7);
    sender.SetSenderAddress(Ip("1.1.1.1"));
    sender.SetLspId(4);
    ObjFilterSpec filter;
    EXPECT_FALSE(filter.CopyFrom(&sender));
    ObjFilterSpec::AssignAsFilterSpec(filter, sender);
    EXPECT_EQ(filter.GetClass(), kClassFilterSpec);
    EXPECT_EQ(filter.GetCType(), 7);
    EXPECT_EQ(filter.GetLspId(), 4);
    EXPECT_EQ(filter.GetName(), "FilterSpec IPv4LSPTunnel");
    ObjSenderTemplate back;
    EXPECT_FALSE(back.CopyFrom(&filter));
    EXPECT_TRUE(back.CopyFrom(&sender));
    EXPECT_EQ(back.GetLspId(), 4);
    ObjFilterSpec::AssignAsSenderTemplate(filter, filter);
    EXPECT_EQ(filter.GetClass(), kClassSenderTemplate);

    ObjFilterSpec unknown(9);
    EXPECT_EQ(unknown.GetName(), "FilterSpecUnknown c-type");
    std::unique_ptr<ObjSenderTemplate> slot;
    ObjSenderTemplate::AssignCopy(slot, &sender);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetClass(), kClassSenderTemplate);
}

TEST(RSVPFilterSpec, PeekSenderKey)
{
    struct {
        uint8_t cType;
        const char* body;
        const char* sender;
        uint16_t lspId;
        uint16_t subGroup;
    } cases[] = {
        {7, "01 01 01 01 00 00 00 04", "1.1.1.1", 4, 0},
        {12, "01 01 01 01 00 00 00 04 02 02 02 02 00 00 00 09", "1.1.1.1", 4, 9},
        {8, "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 05", "2001:DB8::1", 5, 0},
        {13,
         "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 05"
         " 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 00 00 01 02",
         "2001:DB8::1", 5, 258},
    };
    for (const auto& c : cases) {
        uint16_t lspId = 1;
        uint16_t subGroup = 1;
        EmProto_EIPAddress sender;
        ObjFilterSpec::PeekSenderKey(Bytes(c.body), 0, c.cType, lspId, subGroup, sender);
        EXPECT_EQ(sender, Ip(c.sender)) << int{c.cType};
        EXPECT_EQ(lspId, c.lspId) << int{c.cType};
        EXPECT_EQ(subGroup, c.subGroup) << int{c.cType};
    }
    uint16_t lspId = 1;
    uint16_t subGroup = 1;
    EmProto_EIPAddress sender = Ip("5.5.5.5");
    ObjFilterSpec::PeekSenderKey(Bytes("01 01 01 01"), 0, 1, lspId, subGroup, sender);
    EXPECT_EQ(lspId, 0);
    EXPECT_EQ(subGroup, 0);
    EXPECT_EQ(sender, Ip("5.5.5.5"));
}

TEST(RSVPHopStyleScope, StyleFieldsAndReservedTexts)
{
    ObjStyle style;
    style.SetOptionVector(0x1F);
    EXPECT_EQ(style.ToString(),
              "Flags: 0, Sharing: Reserved: 3, Sender selection: Reserved: 7, Composite Style: Undefined: 1f");
    style.SetOptionVector(0);
    style.SetSharingControl(ObjStyle::kSharingDistinct);
    style.SetSenderSelection(ObjStyle::kSelectionExplicit);
    EXPECT_EQ(style.GetStyle(), ObjStyle::kStyleFF);
    style.SetStyle(ObjStyle::kStyleWF);
    EXPECT_EQ(style.GetSharingControl(), ObjStyle::kSharingShared);
    EXPECT_EQ(style.GetSenderSelection(), ObjStyle::kSelectionWildcard);
    style.SetFlags(0x0C);
    EXPECT_TRUE(style.TestFlags(0x04));
    style.ClearFlags(0x04);
    EXPECT_FALSE(style.TestFlags(0x04));
    EXPECT_EQ(Hex(Encoded(style)), "00 08 08 01 08 00 00 11");
}

TEST(RSVPHopStyleScope, ScopeListAndHop)
{
    ObjScope scope(1);
    scope.AddAddress(Ip("1.1.1.1"));
    scope.AddAddress(Ip("2.2.2.2"));
    EmProto_EIPAddress out;
    EXPECT_TRUE(scope.GetAddress(0, out));
    EXPECT_EQ(out, Ip("1.1.1.1"));
    EXPECT_TRUE(scope.GetAddress(1, out));
    EXPECT_EQ(out, Ip("2.2.2.2"));
    EXPECT_FALSE(scope.GetAddress(2, out));
    scope.SetAddress(1, Ip("3.3.3.3"));
    scope.SetAddress(5, Ip("4.4.4.4"));
    EXPECT_EQ(scope.ToString(), "IP List: 1.1.1.1, 3.3.3.3, ");

    Decoded empty = DecodeOne(Bytes("00 04 07 01"));
    ASSERT_TRUE(As<ObjScope>(empty.object));
    EXPECT_EQ(As<ObjScope>(empty.object)->GetAddressCount(), 0u);
    EXPECT_EQ(empty.TraceLines().front(), "IP List: ");
    EXPECT_EQ(ObjScope(3).GetName(), "Class: 7, C-type: 3");

    Decoded v6 = DecodeOne(Bytes("00 18 03 02 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 2A"));
    auto* hop = As<ObjNextHop>(v6.object);
    ASSERT_NE(hop, nullptr);
    EXPECT_EQ(hop->GetHopAddress(), Ip("2001:DB8::1"));
    EXPECT_EQ(hop->GetLogicalInterfaceHandle(), 42u);
    EXPECT_EQ(hop->GetName(), "Next/Prev Hop IPv6");
    EXPECT_EQ(ObjNextHop(3).GetName(), "");
}

TEST(RSVPMessageIdObjects, EpochIsSentAsItsLow24Bits)
{
    ObjMessageId id;
    id.SetEpoch(16777217);
    const EmProto_EBlob bytes = Encoded(id);
    EXPECT_EQ(Hex(bytes), "00 0C 17 01 00 00 00 01 00 00 00 00");
    Decoded d = DecodeOne(bytes);
    EXPECT_EQ(As<ObjMessageId>(d.object)->GetEpoch(), 1u);

    ObjMessageIdList list;
    list.SetEpoch(0x1000005);
    EXPECT_EQ(Hex(Encoded(list)), "00 08 19 01 00 00 00 05");
}

TEST(RSVPMessageIdObjects, TakeFirstTakesTheMessageIdNotAnAckBeforeIt)
{
    auto ack = std::make_unique<ObjMessageIdAck>();
    ack->SetMessageId(1);
    auto id = std::make_unique<ObjMessageId>();
    id->SetMessageId(2);
    ObjectList list = OwnedList(std::move(ack), std::move(id));
    std::unique_ptr<ObjMessageId> slot;
    ASSERT_TRUE(ObjMessageId::TakeFirst(slot, list));
    EXPECT_EQ(slot->GetMessageId(), 2u);
    ASSERT_EQ(list.size(), 1u);
    std::unique_ptr<ObjMessageIdAck> ackSlot;
    EXPECT_TRUE(ObjMessageIdAck::TakeFirst(ackSlot, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(ObjMessageId::TakeFirst(slot, list));
    EXPECT_FALSE(slot);
    ObjMessageId::AssignCopy(slot, ackSlot.get());
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetMessageId(), 1u);
    EXPECT_FALSE(slot->CopyFrom(ackSlot.get()));
}

TEST(RSVPMessageIdObjects, ListItems)
{
    IdListItem item;
    item.SetMessageId(4294967295u);
    EXPECT_EQ(item.ToString(), "4294967295");
    SrcIdListItem src;
    src.SetMessageId(3);
    src.SetSource(Ip("9.9.9.9"));
    EXPECT_EQ(src.ToString(), "3, src: 9.9.9.9");
    McastIdListItem mcast;
    mcast.SetMessageId(4);
    mcast.SetSource(Ip("1.1.1.1"));
    mcast.SetDestination(Ip("2001:DB8::1"));
    EXPECT_EQ(mcast.GetLength(), 24u);
    EXPECT_EQ(mcast.ToString(), "4, src: 1.1.1.1, dst: 2001:DB8:0:0:0:0:0:1");

    Decoded d = DecodeOne(Bytes("00 18 19 02 00 00 00 01 00 00 00 03 09 09 09 09 00 00 00 04 08 08 08 08"));
    auto* list = As<ObjMessageIdList>(d.object);
    ASSERT_NE(list, nullptr);
    std::vector<IdListItem> ids;
    std::vector<SrcIdListItem> srcs;
    std::vector<McastIdListItem> mcasts;
    list->GetIdItems(ids);
    list->GetSrcItems(srcs);
    list->GetMcastItems(mcasts);
    EXPECT_TRUE(ids.empty());
    ASSERT_EQ(srcs.size(), 2u);
    EXPECT_TRUE(mcasts.empty());
    EXPECT_EQ(srcs[1].GetSource(), Ip("8.8.8.8"));
    EXPECT_EQ(srcs[1].GetMessageId(), 4u);

    // A list whose last item is cut by the object's end: it takes no byte of
    // the object behind it, and decoding goes on behind the list.
    const EmProto_EBlob cut = Bytes("00 10 19 02 00 00 00 01 00 00 00 03 09 09 09 09 00 08 10 01 00 00 00 10");
    std::unique_ptr<Object> first;
    EXPECT_EQ(Object::DecodeObject(cut, 0, first, nullptr), 16u);
    auto* cutList = As<ObjMessageIdList>(first);
    ASSERT_NE(cutList, nullptr);
    ASSERT_EQ(cutList->GetItems().size(), 1u);
}

TEST(RSVPHelloObjects, RequestAndAckCopyOnlyTheirKind)
{
    ObjHello request;
    request.SetSrcInstance(5);
    ObjHelloAck ack;
    ack.SetSrcInstance(6);
    ObjHello intoRequest;
    EXPECT_FALSE(intoRequest.CopyFrom(&ack));
    EXPECT_TRUE(intoRequest.CopyFrom(&request));
    EXPECT_EQ(intoRequest.GetSrcInstance(), 5u);
    EXPECT_TRUE(intoRequest.CopyFrom(&intoRequest));
    ObjHelloAck intoAck;
    EXPECT_FALSE(intoAck.CopyFrom(&request));
    EXPECT_TRUE(intoAck.CopyFrom(&ack));
    EXPECT_EQ(intoAck.GetSrcInstance(), 6u);
    std::unique_ptr<ObjHello> clone(ack.Clone());
    EXPECT_EQ(clone->GetName(), "Hello Ack");
}

TEST(RSVPLabelObjects, RecoveryLabelKeepsItsCType)
{
    Decoded d = DecodeOne(Bytes("00 08 22 02 00 00 01 00"));
    ASSERT_TRUE(As<ObjLabel>(d.object));
    EXPECT_EQ(d.object->GetName(), "Recovery Label");
    EXPECT_EQ(Hex(Encoded(*d.object)), "00 08 22 02 00 00 01 00");
    ObjLabel label;
    EXPECT_TRUE(label.CopyFrom(d.object.get()));
    EXPECT_EQ(label.GetLabel(), 256u);
    EXPECT_EQ(label.GetClass(), kClassRecoveryLabel);
    ObjRestartCapability cap;
    EXPECT_FALSE(label.CopyFrom(&cap));
}

TEST(RSVPLabelRequest, MasksAndTexts)
{
    ObjATMLabelRequest atm;
    atm.SetMinimumVPI(0xFFFF);
    EXPECT_EQ(atm.GetMinimumVPI(), 0x0FFF);
    ObjFRLabelRequest fr;
    fr.SetDLI(7);
    EXPECT_EQ(fr.GetDLI(), 3);
    fr.SetDLI(0);
    fr.SetMinimumDLCI(0x7FF);
    EXPECT_EQ(fr.GetMinimumDLCI(), 1023u);
    EXPECT_EQ(fr.ToString(), "L3PID: 0x0000DLCI Length: 10 Minimum DLCI: 1023 Maximum DLCI: 0");
    fr.SetDLI(1);
    EXPECT_EQ(fr.ToString(), "L3PID: 0x0000DLI value: 1 Minimum DLCI: 2047 Maximum DLCI: 0");

    ObjLabelRequest plain;
    EXPECT_FALSE(plain.CopyFrom(&atm));
    EXPECT_FALSE(atm.CopyFrom(&plain));

    ObjectList list = OwnedList(std::make_unique<ObjSession>(), std::make_unique<ObjFRLabelRequest>(),
                                std::make_unique<ObjLabelRequest>());
    auto holder = std::make_unique<ObjLabelRequest>();
    ASSERT_TRUE(TakeLabelRequest(list, holder));
    EXPECT_EQ(GetObjectCType(holder.get()), 3);
    EXPECT_EQ(list.size(), 2u);
    ObjectList none = OwnedList(std::make_unique<ObjSession>());
    EXPECT_FALSE(TakeLabelRequest(none, holder));
    EXPECT_FALSE(holder);
    ReplaceWithClone(holder, static_cast<const ObjLabelRequest*>(&atm));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetName(), "ATM Label Request");
}

TEST(RSVPDetour, PairsEndAtTheObjectsEnd)
{
    // Twelve body bytes: one whole pair; the rest is not a pair.
    Decoded d = DecodeOne(Bytes("00 10 3F 07 01 00 00 01 02 00 00 02 03 00 00 03"));
    auto* detour = As<ObjDetour>(d.object);
    ASSERT_NE(detour, nullptr);
    EXPECT_EQ(detour->GetPairs().size(), 1u);
    ObjDetour copy;
    EXPECT_TRUE(copy.CopyFrom(detour));
    EXPECT_EQ(copy.GetPairs().size(), 1u);
    std::unique_ptr<ObjDetour> holder;
    ObjectList list = OwnedList(std::make_unique<ObjLabel>(), std::make_unique<ObjDetour>(copy));
    EXPECT_TRUE(TakeDetour(list, holder));
    EXPECT_EQ(list.size(), 1u);
}

TEST(RSVPNullAndCustom, CopyRules)
{
    ObjNull a;
    a.SetData(Bytes("01 02 03 04"));
    ObjNull b;
    EXPECT_TRUE(b.CopyFrom(&a));
    EXPECT_EQ(Hex(b.GetData()), "01 02 03 04");
    ObjCustomTLV custom(1, 1);
    EXPECT_FALSE(custom.CopyFrom(&custom));
    EXPECT_FALSE(b.CopyFrom(&custom));
    EXPECT_EQ(ObjCustomTLV().GetName(), "Class: 0, C-type: 0");
}
