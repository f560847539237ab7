#include <gtest/gtest.h>

#include "eGlobalMessage.h"
#include "eMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eTableMessage.h"
#include "testArchiveUtil.h"
#include "testClient.h"

using namespace EmProto_eHal;

namespace {

EmProto_EBlob BlobOf(const std::string& s)
{
    return EmProto_EBlob(s.data(), static_cast<unsigned>(s.size()));
}

using testsupport::Client;

// Reads `text` into `target` (which keeps whatever the form does not carry).
template <typename T>
void ReadInto(T& target, const std::string& text)
{
    EmProto_EArchive ar = TestReader(text);
    ar >> target;
}

}  // namespace

// Fresh objects of each kind, token by token: version, fields in archive order.
TEST(Messages, FreshGoldenStreams)
{
    EmProto_EMessage envelope;
    envelope.Set(EmProto_EMessage::kGlobal, EmProto_EBlob());
    EXPECT_EQ(ArchiveText(envelope), "2 0 0 1 1 0 0 3 1 0 ");
    EXPECT_EQ(ArchiveText(EmProto_EMessage()), "2 0 0 1 1 0 0 0 1 0 ");
    EXPECT_EQ(ArchiveText(EmProto_EGlobalMessage()), "2 0 1 0 0 0 1 0 ");
    EXPECT_EQ(ArchiveText(EmProto_EProtocolMessage()), "1 2 0 1 0 1109524514 15 UnknownProtocol");
    EXPECT_EQ(ArchiveText(EmProto_ETableMessage()), "572653603 0 1 0 0 1 0 841089058 12 UnknownTable");
    EXPECT_EQ(ArchiveText(EmProto_EOutgoingMessage()), "2 0 0 1 0 0 0 1 0 ");
    EXPECT_EQ(ArchiveText(EmProto_EOutgoingGlobalMessage()), "1 1 0 1 0 ");
    EXPECT_EQ(ArchiveText(EmProto_EOutgoingProtocolMessage()), "286400515 2 0 1 0 1109524514 15 UnknownProtocol");
}

TEST(Messages, RoundTripsCurrentVersion)
{
    EmProto_EMessage m;
    m.Set(EmProto_EMessage::kTable, BlobOf("a b\nc"));
    m.SetFlag(7);
    m.SetClientId(Client("cli", 9));
    m.SetPort(3);
    m.SetCard(4);
    const auto m2 = FromArchiveText<EmProto_EMessage>(ArchiveText(m));
    EXPECT_EQ(m2.GetType(), 5u);
    EXPECT_EQ(m2.GetFlag(), 7u);
    EXPECT_EQ(m2.GetData(), m.GetData());
    EXPECT_EQ(m2.GetClientId(), m.GetClientId());
    EXPECT_EQ(m2.GetPort(), 3u);
    EXPECT_EQ(m2.GetCard(), 4u);

    EmProto_EGlobalMessage g;
    g.Set(12, BlobOf("xyz"));
    g.SetObjectType(5).SetES(1, BlobOf("es"));
    const auto g2 = FromArchiveText<EmProto_EGlobalMessage>(ArchiveText(g));
    EXPECT_EQ(g2.GetType(), 12u);
    EXPECT_EQ(g2.GetData(), g.GetData());
    EXPECT_EQ(g2.GetObjectType(), 5u);
    EXPECT_EQ(g2.GetESFlag(), 1u);
    EXPECT_EQ(g2.GetESData(), g.GetESData());

    EmProto_EProtocolMessage p;
    p.Set(56, BlobOf("data"));
    p.SetSubType(9);
    p.SetProtocolName(EProtocolName::OSPF());
    const auto p2 = FromArchiveText<EmProto_EProtocolMessage>(ArchiveText(p));
    EXPECT_EQ(p2.GetType(), 56u);
    EXPECT_EQ(p2.GetSubType(), 9u);
    EXPECT_EQ(p2.GetData(), p.GetData());
    EXPECT_EQ(p2.GetProtocolName(), EProtocolName::OSPF());

    EmProto_ETableMessage t;
    t.Set(2, BlobOf("cmds"));
    t.SetES(1, BlobOf("e"));
    t.SetTableName("BGP");
    const auto t2 = FromArchiveText<EmProto_ETableMessage>(ArchiveText(t));
    EXPECT_EQ(t2.GetOperation(), 2u);
    EXPECT_EQ(t2.GetData(), t.GetData());
    EXPECT_EQ(t2.GetESFlag(), 1u);
    EXPECT_EQ(t2.GetESData(), t.GetESData());
    EXPECT_EQ(t2.GetTableName(), "BGP");

    EmProto_EOutgoingMessage o;
    o.Set(EmProto_EOutgoingMessage::kProtocol, BlobOf("body"));
    o.SetClientId(Client("c", 1));
    o.SetPort(8);
    o.SetCard(2);
    const auto o2 = FromArchiveText<EmProto_EOutgoingMessage>(ArchiveText(o));
    EXPECT_EQ(o2.GetType(), 2u);
    EXPECT_EQ(o2.GetData(), o.GetData());
    EXPECT_EQ(o2.GetClientId(), o.GetClientId());
    EXPECT_EQ(o2.GetPort(), 8u);
    EXPECT_EQ(o2.GetCard(), 2u);

    EmProto_EOutgoingGlobalMessage og;
    og.Set(4, BlobOf("q"));
    og.SetObjectType(3);
    const auto og2 = FromArchiveText<EmProto_EOutgoingGlobalMessage>(ArchiveText(og));
    EXPECT_EQ(og2.GetType(), 4u);
    EXPECT_EQ(og2.GetObjectType(), 3u);
    EXPECT_EQ(og2.GetData(), og.GetData());

    EmProto_EOutgoingProtocolMessage op;
    op.Set(28, BlobOf("reply"));
    op.SetSubType(8);
    op.SetProtocolName(EProtocolName::RIP());
    const auto op2 = FromArchiveText<EmProto_EOutgoingProtocolMessage>(ArchiveText(op));
    EXPECT_EQ(op2.GetType(), 28u);
    EXPECT_EQ(op2.GetSubType(), 8u);
    EXPECT_EQ(op2.GetData(), op.GetData());
    EXPECT_EQ(op2.GetProtocolName(), "RIP");

    EmProto_EMessage self = m;
    self = self;
    EXPECT_EQ(self.GetData(), m.GetData());
    self.Reset();
    EXPECT_EQ(self.GetFlag(), 1u);
    EXPECT_TRUE(self.GetData().IsEmpty());
}

// One table per reader: every accepted legacy version, with what it carries
// and what it leaves alone.
TEST(Messages, EnvelopeLegacyVersions)
{
    struct Case {
        std::string text;
        uint32_t flag, port, card;
        std::string sender;
    };
    const std::vector<Case> cases = {
        {"2 6 5 9 1 1 s 3 3 1 1 X", 9, 5, 6, "s"},
        {"1 9 1 1 s 3 3 1 1 X", 9, 0, 0, "s"},
        {"1998716963 1 1 s 3 3 1 1 X", 1, 0, 0, "s"},
        {"1998716964 1 1 s 3 3 1 1 X", 1, 0, 0, "s"},
        {"1998716962 3 1 1 X", 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        EmProto_EMessage m;
        ReadInto(m, c.text);
        EXPECT_EQ(m.GetType(), 3u) << c.text;
        EXPECT_EQ(m.GetData(), BlobOf("X")) << c.text;
        EXPECT_EQ(m.GetFlag(), c.flag) << c.text;
        EXPECT_EQ(m.GetPort(), c.port) << c.text;
        EXPECT_EQ(m.GetCard(), c.card) << c.text;
        EXPECT_EQ(m.GetClientId().GetName(), c.sender) << c.text;
    }
    for (const char* bad : {"3 0 0 1 ", "", "1998716965 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EmProto_EMessage>(bad); }),
                  "EmProto_eHal::EmProto_EMessage::SerializeIn")
            << bad;
    }
}

TEST(Messages, GlobalProtocolTableLegacyVersions)
{
    // Global: version 1 and 0x55220023 keep the ES fields; 0x55220022 forces object type 0.
    for (const char* text : {"1 7 4 1 1 Y", "1428291619 7 4 1 1 Y"}) {
        EmProto_EGlobalMessage g;
        g.SetES(1, BlobOf("keep"));
        ReadInto(g, text);
        EXPECT_EQ(g.GetObjectType(), 7u) << text;
        EXPECT_EQ(g.GetType(), 4u) << text;
        EXPECT_EQ(g.GetData(), BlobOf("Y")) << text;
        EXPECT_EQ(g.GetESFlag(), 1u) << text;
        EXPECT_EQ(g.GetESData(), BlobOf("keep")) << text;
    }
    EmProto_EGlobalMessage g;
    g.SetObjectType(9);
    ReadInto(g, "1428291618 4 1 1 Y");
    EXPECT_EQ(g.GetObjectType(), 0u);
    EXPECT_EQ(g.GetType(), 4u);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EGlobalMessage>("3 "); }),
              "EmProto_eHal::EmProto_EGlobalMessage::SerializeIn");

    // Protocol: 1 and 0x11122003 carry the subtype; 0x11122002 sets it to 0.
    for (const char* text : {"1 5 56 1 1 Z 1109524514 4 OSPF", "286400515 5 56 1 1 Z 1109524514 4 OSPF"}) {
        const auto p = FromArchiveText<EmProto_EProtocolMessage>(text);
        EXPECT_EQ(p.GetSubType(), 5u) << text;
        EXPECT_EQ(p.GetType(), 56u) << text;
        EXPECT_EQ(p.GetProtocolName(), EProtocolName::OSPF()) << text;
    }
    const auto p = FromArchiveText<EmProto_EProtocolMessage>("286400514 56 1 1 Z 1109524514 4 OSPF");
    EXPECT_EQ(p.GetSubType(), 0u);
    EXPECT_EQ(p.GetData(), BlobOf("Z"));
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EProtocolMessage>("2 "); }),
              "EmProto_eHal::EmProto_EProtocolMessage::SerializeIn");

    // Table: 0x22220022 has no ES fields; the name stays "UnknownTable" until read.
    EmProto_ETableMessage t;
    t.SetES(1, BlobOf("keep"));
    ReadInto(t, "572653602 3 1 1 W 841089058 4 OSPF");
    EXPECT_EQ(t.GetOperation(), 3u);
    EXPECT_EQ(t.GetESFlag(), 1u);
    EXPECT_EQ(t.GetTableName(), "OSPF");
    EXPECT_EQ(EmProto_ETableMessage().GetTableName(), "UnknownTable");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_ETableMessage>("1 "); }),
              "EmProto_eHal::EmProto_ETableMessage::SerializeIn");
}

TEST(Messages, OutgoingLegacyVersions)
{
    for (const char* text : {"1 1 1 c 0 2 1 1 B", "857883734 1 1 c 0 2 1 1 B"}) {
        const auto o = FromArchiveText<EmProto_EOutgoingMessage>(text);
        EXPECT_EQ(o.GetClientId().GetName(), "c") << text;
        EXPECT_EQ(o.GetType(), 2u) << text;
        EXPECT_EQ(o.GetPort(), 0u) << text;
    }
    EmProto_EOutgoingMessage o;
    o.SetClientId(Client("prev", 2));
    o.SetPort(5);
    o.SetCard(6);
    ReadInto(o, "857883733 1 1 1 B");
    EXPECT_EQ(o.GetClientId(), Client("prev", 2));
    EXPECT_EQ(o.GetPort(), 5u);
    EXPECT_EQ(o.GetCard(), 6u);
    EXPECT_EQ(o.GetType(), 1u);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EOutgoingMessage>("3 "); }),
              "EmProto_eHal::EmProto_EOutgoingMessage::SerializeIn");

    const auto og = FromArchiveText<EmProto_EOutgoingGlobalMessage>("1713504291 4 2 1 0 ");
    EXPECT_EQ(og.GetObjectType(), 4u);
    EmProto_EOutgoingGlobalMessage forced;
    forced.SetObjectType(7);
    ReadInto(forced, "1713504290 2 1 0 ");
    EXPECT_EQ(forced.GetObjectType(), 1u);
    EXPECT_EQ(forced.GetType(), 2u);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EOutgoingGlobalMessage>("2 "); }),
              "EmProto_eHal::EmProto_EOutgoingGlobalMessage::SerializeIn");

    const auto op = FromArchiveText<EmProto_EOutgoingProtocolMessage>("286400514 28 1 0 1109524514 3 RIP");
    EXPECT_EQ(op.GetSubType(), 0u);
    EXPECT_EQ(op.GetType(), 28u);
    EXPECT_EQ(op.GetProtocolName(), "RIP");
    // Version 1 belongs to the incoming protocol message only.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EOutgoingProtocolMessage>("1 2 28 1 0 "); }),
              "EmProto_eHal::EmProto_EOutgoingProtocolMessage::SerializeIn");
}
