// The RIP packet codec: the bytes of requests and responses of both
// versions, the 25-element limit, the authentication entry and its
// password, decoding of cut and padded input from a reused buffer, the
// text dump, the descriptor's matching and destinations, and the peer and
// learned-route records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eClock.h"
#include "eRIPDescriptor.h"
#include "eRIPMessage.h"
#include "eRIPPeerEntry.h"
#include "reusedBlob.h"
#include "ripTestSupport.h"

using namespace EmProto_eHal::RIP;
using riptest::Ip;
using riptest::Net;

namespace {

using Octets = std::vector<unsigned char>;

Octets Encoded(const Message& m)
{
    EmProto_EBlob blob;
    const unsigned n = m.Encode(blob, 0);
    EXPECT_EQ(n, blob.GetSize());
    return Octets(blob.GetData(), blob.GetData() + blob.GetSize());
}

Entry Route(const char* network, unsigned length, uint32_t metric, uint16_t tag = 0, const char* nextHop = "0.0.0.0")
{
    Entry e;
    e.SetNetwork(Net(network, length));
    e.SetMetric(metric);
    e.SetRouteTag(tag);
    e.SetNextHop(Ip(nextHop));
    return e;
}

Message Response(int version, std::initializer_list<Entry> routes)
{
    Message m;
    m.SetHeader(kCommandResponse, version);
    for (const Entry& e : routes) EXPECT_TRUE(m.AddEntry(e));
    return m;
}

EmProto_EBlob BlobOf(const Octets& bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

}  // namespace

TEST(RIPMessage, GeneralRequestIsTheTwentyFourBytesOfRfc2453)
{
    const GeneralRequest request(2);
    const Octets expected = {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16};
    EXPECT_EQ(Encoded(request), expected);
    EXPECT_EQ(request.GetLength(), 24u);
    EXPECT_EQ(request.ToString(), "General RIP Request, ");
    EXPECT_FALSE(request.HasAuthentication());
    // Its version is taken modulo 256.
    EXPECT_EQ(GeneralRequest(257).GetHeader().GetVersion(), 1);
}

TEST(RIPMessage, ResponseEntriesAreLaidOutAsRfc2453Section4)
{
    const Message m = Response(2, {Route("10.1.0.0", 16, 1, 0x1234, "10.9.0.1")});
    const Octets expected = {2, 2, 0, 0,                                        // header
                            0, 2, 0x12, 0x34,                                  // family, tag
                            10, 1, 0, 0, 255, 255, 0, 0, 10, 9, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(Encoded(m), expected);
}

TEST(RIPMessage, TwentyFiveRoutesFillAMessageOf504Bytes)
{
    Message m;
    m.SetHeader(kCommandResponse, 2);
    for (int i = 0; i < 25; ++i) {
        EXPECT_FALSE(m.IsFull());
        EXPECT_TRUE(m.AddEntry(Route("20.0.0.0", 24, 1)));
    }
    EXPECT_TRUE(m.IsFull());
    EXPECT_FALSE(m.AddEntry(Route("20.0.1.0", 24, 1)));
    EXPECT_EQ(m.GetEntryCount(), 25u);
    EXPECT_EQ(Encoded(m).size(), 504u);
    EXPECT_EQ(m.GetLength(), 504u);

    // With the authentication entry, 24 routes fit.
    Message a;
    a.SetHeader(kCommandResponse, 2);
    a.SetAuthentication(true, "pw");
    int routes = 0;
    while (a.AddEntry(Route("20.0.0.0", 24, 1))) ++routes;
    EXPECT_EQ(routes, 24);
    EXPECT_EQ(a.GetRouteEntryCount(), 24u);
}

TEST(RIPMessage, PasswordGoesFirstCutOrPaddedToSixteenBytes)
{
    struct Case {
        const char* password;
        Octets data;
    } cases[] = {
        {"abcde", {'a', 'b', 'c', 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0123456789abcdefghij", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}},
        {"", Octets(16, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        Message m = Response(2, {Route("10.1.0.0", 16, 1)});
        m.SetAuthentication(true, c.password);
        const Octets bytes = Encoded(m);
        ASSERT_EQ(bytes.size(), 44u);
        const Octets head(bytes.begin() + 4, bytes.begin() + 8);
        EXPECT_EQ(head, (Octets{0xFF, 0xFF, 0, 2}));
        EXPECT_EQ(Octets(bytes.begin() + 8, bytes.begin() + 24), c.data);
        EXPECT_EQ(bytes[24 + 1], 2) << "the route follows the authentication entry";
    }
}

TEST(RIPMessage, AuthenticationSetTwiceKeepsOneEntryAndOffRemovesIt)
{
    Message m = Response(2, {Route("10.1.0.0", 16, 1)});
    m.SetAuthentication(true, "first");
    m.SetAuthentication(true, "second");
    EXPECT_EQ(m.GetEntryCount(), 2u);
    ASSERT_NE(m.GetAuthenticationEntry(), nullptr);
    const EmProto_EBlob& data = m.GetAuthenticationEntry()->GetAuthenticationData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetData()), 6), "second");
    // Index 0 of the routes skips the authentication entry.
    ASSERT_NE(m.GetRouteEntry(0), nullptr);
    EXPECT_EQ(m.GetRouteEntry(0)->GetMetric(), 1u);
    EXPECT_EQ(m.GetRouteEntry(1), nullptr);
    EXPECT_EQ(m.GetRouteEntry(-1), nullptr);
    m.SetAuthentication(false, "");
    EXPECT_FALSE(m.HasAuthentication());
    EXPECT_EQ(m.GetEntryCount(), 1u);

    // An entry that never got a password is of type 1, all zero.
    EntryTable table;
    ASSERT_NE(table.AddAuthenticationEntry(), nullptr);
    EXPECT_EQ(table.AddAuthenticationEntry(), nullptr);
    EmProto_EBlob blob;
    table.Encode(blob, 0);
    Octets expected = {0xFF, 0xFF, 0, 1};
    expected.resize(20, 0);
    EXPECT_EQ(Octets(blob.GetData(), blob.GetData() + blob.GetSize()), expected);
}

TEST(RIPMessage, DecodingReadsWholeEntriesOnlyAndNothingBehindTheSize)
{
    struct Case {
        const char* what;
        Octets bytes;
        unsigned consumed;
        unsigned entries;
        bool authentication;
    };
    Octets auth = {2, 2, 0, 0, 0xFF, 0xFF, 0, 2};
    auth.resize(24, 'x');
    Octets thirty = {2, 2, 0, 0, 0, 2, 0, 0, 10, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    thirty.resize(30, 7);
    const Case cases[] = {
        {"authentication only", auth, 24, 1, true},
        {"a tail of six bytes", thirty, 24, 1, false},
        {"two bytes", {2, 2}, 0, 0, false},
        {"a header alone", {1, 1, 0, 0}, 4, 0, false},
        {"nothing", {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stale bytes behind the size, as a reused receive buffer holds them.
        EmProto_EBlob blob;
        FillReused(blob, {});
        if (!c.bytes.empty()) std::memcpy(blob.GetData(), c.bytes.data(), c.bytes.size());
        blob.SetUsedSize(static_cast<unsigned>(c.bytes.size()));
        Message m;
        EXPECT_EQ(m.Decode(blob, 0), c.consumed);
        EXPECT_EQ(m.GetEntryCount(), c.entries);
        EXPECT_EQ(m.HasAuthentication(), c.authentication);
        if (c.authentication) {
            EXPECT_FALSE(m.HasRouteEntries());
        }
    }
}

TEST(RIPMessage, RoundTripsThroughTheWire)
{
    Message v1 = Response(1, {Route("10.0.0.0", 8, 3), Route("11.0.0.0", 8, 16)});
    Message v2 = Response(2, {Route("10.1.0.0", 16, 1, 7, "10.9.0.1"), Route("0.0.0.0", 0, 2)});
    v2.SetAuthentication(true, "secret");
    const GeneralRequest request(1);
    for (const Message* m : std::vector<const Message*>{&v1, &v2, &request}) {
        const Octets bytes = Encoded(*m);
        Message back;
        EXPECT_EQ(back.Decode(BlobOf(bytes), 0), bytes.size());
        EXPECT_EQ(Encoded(back), bytes);
        EXPECT_EQ(back.GetEntryCount(), m->GetEntryCount());
        // A copy is the same message.
        const Message copy(back);
        EXPECT_EQ(Encoded(copy), bytes);
    }
}

// One message decoding datagram after datagram: longer, shorter, with and
// without a password, each time exactly the datagram it last read.
TEST(RIPMessage, DecodingIntoAUsedMessageLeavesNothingOfTheLastOne)
{
    Message full = Response(2, {});
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(full.AddEntry(Route("30.0.0.0", 24, 1 + i % 16, 7)));
    Message secret = Response(2, {Route("10.1.0.0", 16, 1, 7, "10.9.0.1")});
    secret.SetAuthentication(true, "secret");
    const std::vector<Message> datagrams = {
        full, Response(2, {Route("10.0.0.0", 8, 3)}), secret, Response(1, {Route("11.0.0.0", 8, 16), Route("12.0.0.0", 8, 2)}),
        full, GeneralRequest(2), Response(2, {})};
    Message used;
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        SCOPED_TRACE(i);
        const Octets bytes = Encoded(datagrams[i]);
        Message fresh;
        fresh.Decode(BlobOf(bytes), 0);
        EXPECT_EQ(used.Decode(BlobOf(bytes), 0), bytes.size());
        EXPECT_EQ(Encoded(used), bytes);
        EXPECT_EQ(used.GetEntryCount(), fresh.GetEntryCount());
        EXPECT_EQ(used.HasAuthentication(), fresh.HasAuthentication());
        EXPECT_EQ(used.ToString(), fresh.ToString());
    }
}

TEST(RIPMessage, DumpsAsTheEngineTracesIt)
{
    const Message m = Response(2, {Route("10.1.0.0", 16, 1)});
    EXPECT_EQ(m.ToString(),
              "RIP Packet,   version=2, command=Response\n"
              "        tag=0, network=10.1.0.0/16, gateway=0.0.0.0, metric=1\n");
    // The authentication entry prints as five blanks and nothing of the
    // password.
    Message a = Response(2, {});
    a.SetAuthentication(true, "secret");
    EXPECT_EQ(a.BodyToString(), "  version=2, command=Response\n     ");
    for (int command : {0, 3}) {
        Message other;
        other.SetHeader(command, 2);
        EXPECT_EQ(other.BodyToString(), "  version=2, command=Response\n");
    }
    Message request;
    request.SetHeader(kCommandRequest, 1);
    EXPECT_EQ(request.BodyToString(), "  version=1, command=Request\n");
    EXPECT_EQ(IntToString(-42), "-42");
}

TEST(RIPDescriptor, MatchesNeighboursOnItsSubnetOnly)
{
    const Descriptor router(Net("10.0.0.1", 24));
    Descriptor unmasked;
    unmasked.SetSource(Ip("10.0.0.1"));
    struct Case {
        const char* source;
        bool router;
        bool unmasked;
    } cases[] = {
        {"10.0.0.2", true, true},
        {"10.0.0.255", true, true},
        {"10.0.0.1", false, false},
        {"10.0.1.2", false, true},
        {"192.0.2.1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Descriptor received;
        received.SetSource(Ip(c.source));
        EXPECT_EQ(router.Equals(&received), c.router);
        EXPECT_EQ(unmasked.Equals(&received), c.unmasked);
    }
    EXPECT_FALSE(router.Equals(nullptr));
    const EmProto_eHal::Protocol::IPDescriptor plain(Ip("10.0.0.2"), Ip("10.0.0.1"));
    EXPECT_FALSE(router.Equals(&plain));
    EXPECT_EQ(router.ToString(), "RIP descriptor, source:10.0.0.1, mask:FF FF FF 00 ");
}

TEST(RIPDescriptor, SendModeChoosesTheDestination)
{
    struct Case {
        int mode;
        const char* destination;
    } cases[] = {{0, "224.0.0.9"}, {1, "10.0.0.255"}, {2, "10.0.0.255"}, {5, "192.0.2.9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Descriptor d(Net("10.0.0.1", 24));
        d.SetDestination(Ip("192.0.2.9"));
        d.SetSendMode(c.mode);
        d.SetDestination();
        EXPECT_EQ(d.GetDestination().ToString(), c.destination);
    }
    Descriptor unmasked;
    unmasked.SetSource(Ip("10.0.0.1"));
    unmasked.SetSendMode(Descriptor::kSendV1Broadcast);
    unmasked.SetDestination();
    EXPECT_EQ(unmasked.GetDestination().ToString(), "255.255.255.255");
    // A copy keeps everything; a null source changes nothing.
    Descriptor copy(unmasked);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.GetDestination().ToString(), "255.255.255.255");
    EXPECT_EQ(copy.GetSendMode(), Descriptor::kSendV1Broadcast);
}

TEST(RIPPeerEntry, KeepsTheTimeSinceItsLastUpdateAndItsDiscards)
{
    EmProto_Clock::ScopedManualClock clock;
    PeerEntry peer;
    clock->Advance(1500);
    EXPECT_EQ(peer.GetElapsed(), 1500);
    peer.RestartTimer();
    clock->Advance(200);
    EXPECT_EQ(peer.GetElapsed(), 200);
    peer.IncrementBadPackets();
    peer.IncrementBadRoutes();
    peer.IncrementBadRoutes();
    peer.SetVersion(2);
    const PeerEntry copy(peer);
    EXPECT_EQ(copy.GetBadPackets(), 1u);
    EXPECT_EQ(copy.GetBadRoutes(), 2u);
    EXPECT_EQ(copy.GetElapsed(), 200);
    peer.Reset();
    EXPECT_EQ(peer.GetBadRoutes(), 0u);
    EXPECT_EQ(peer.GetVersion(), 0);
    EXPECT_EQ(peer.GetElapsed(), 0);

    TableEntry learned;
    learned.Update(Route("10.1.0.0", 16, 4));
    EXPECT_EQ(learned.GetMetric(), 4u);
    EXPECT_EQ(learned.GetFirstFlag(), 1u);
    EXPECT_EQ(learned.ToString(), "");
    learned.Reset();
    EXPECT_EQ(learned.GetSecondFlag(), 0u);
    EXPECT_EQ(learned.GetAddressFamily(), kFamilyInet);
}
