// The IS-IS handler's side of NSM: the interface table and its users, the
// messages NSM sends decoded into events for the routers' levels, the
// bodies the handler sends (byte for byte), the SIDs the BGP side hands
// over, and the start that waits for NSM's CPDP acknowledgement.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "eClock.h"
#include "eFakeNSMServer.h"
#include "eISISNSMSendRecvThread.h"
#include "eNSMCodec.h"
#include "eSettings.h"
#include "eSimMessageQueue.h"
#include "isisHandlerTestSupport.h"
#include "ovmqForwarder.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

using namespace isishandlertest;

namespace {

// Polls every 20 milliseconds, for effects that arrive through the NSM thread at a time the test
// cannot know.
bool Within(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    return testsupport::Eventually(condition, limit, std::chrono::milliseconds(20));
}

using Bytes = std::vector<uint8_t>;

// Writes in the host's byte order, as these fields travel between processes of one machine; only
// the length in the message header is big-endian. The memcpy allows offsets that are not aligned,
// such as 5 and 9 in the client registrations. The caller makes sure that four bytes are there.
void Put32(Bytes& b, size_t at, uint32_t v)
{
    std::memcpy(&b[at], &v, 4);
}
void Put16(Bytes& b, size_t at, uint16_t v)
{
    std::memcpy(&b[at], &v, 2);
}

// The NSM message handler whose messages stay in the test.
class RecordingNsm : public EISISNSMMessageHandler {
public:
    // There is no thread behind it, which is why SentToNSM has to be overridden. The 3 is the port
    // number and comes back as the first byte of each expected message.
    RecordingNsm() : EISISNSMMessageHandler(nullptr, 3) {}
    // The body is already in the buffer behind the room for the header, so header and body are
    // stored as one message. Returning kSent lets the caller go on as after a real send.
    int SentToNSM(uint8_t* buffer, int bodyLength, uint8_t type) override
    {
        WriteHeader(buffer, type, bodyLength);
        sent.emplace_back(buffer, buffer + kHeaderSize + bodyLength);
        return kSent;
    }
    std::vector<Bytes> sent;
};

TEST(ISISNSMBodies, InterfaceRequestsCarryTheIndexAndACutName)
{
    RecordingNsm nsm;
    // Longer than the name field on purpose: the message is 144 bytes, 8 of header and 4 of index,
    // which leaves 132 for the name. The first 132 characters fill it without a terminator.
    const std::string name(140, 'n');
    nsm.RegisterInterface(0x01020304, name);
    nsm.DeregisterInterface(7, "eth1");
    ASSERT_EQ(nsm.sent.size(), 2u);
    // Port 3, type 8, the total length 144 in two bytes with the high one first, four zero bytes,
    // and then the place for the index.
    Bytes first = {3, 8, 0, 144, 0, 0, 0, 0, 0, 0, 0, 0};
    Put32(first, 8, 0x01020304);
    first.insert(first.end(), 132, 'n');
    EXPECT_EQ(nsm.sent[0], first);
    Bytes second = {3, 9, 0, 144, 0, 0, 0, 0, 0, 0, 0, 0};
    Put32(second, 8, 7);
    second.insert(second.end(), {'e', 't', 'h', '1'});
    // A short name is filled up with zeros, so the message has the same length whatever the name.
    second.resize(144, 0);
    EXPECT_EQ(nsm.sent[1], second);
}

TEST(ISISNSMBodies, TheComponentEventCarriesKindStampAndRecord)
{
    RecordingNsm nsm;
    // Two pieces in one array: the five characters "0.1.1" and two more bytes, matching the
    // lengths 5 and 2 passed below.
    const uint8_t record[] = {'0', '.', '1', '.', '1', 'x', 'y'};
    nsm.SendComponentEvent(2, "0123456789abcdef", record, 5, 2);
    ASSERT_EQ(nsm.sent.size(), 1u);
    // The 39 is 8 bytes of header, 4 of kind, 16 of stamp, 4 for the two lengths and 7 of record.
    Bytes expected = {3, 26, 0, 39, 0, 0, 0, 0, 2, 0, 0, 0};
    for (char c : std::string("0123456789abcde")) expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(0);  // 15 characters and the terminator
    // The two lengths, 5 and 2, as 16-bit numbers with the low byte first.
    expected.insert(expected.end(), {5, 0, 2, 0});
    expected.insert(expected.end(), record, record + 7);
    EXPECT_EQ(nsm.sent[0], expected);
    // A record too long for one message is refused.
    Bytes big(5000);
    EXPECT_EQ(nsm.SendComponentEvent(1, "", big.data(), 4000, 1000), EISISNSMMessageHandler::kRefused);
}

// A handler on a never-started NSM thread: it keeps its table, and what it
// sends is refused.
class ISISHandlerNSM : public ::testing::Test {
protected:
    // StartProtocol is called directly, so the engines run without a connection to NSM. The thread
    // object is attached all the same because registrations are stored only when the handler has
    // one. Take then throws away the commands of the start.
    void SetUp() override
    {
        port.AddRouter(true);
        port.AddInterface(1, true, 3, true);
        port.AddRouter(true);
        port.AddInterface(2, true, 3, true);
        handler.StartProtocol(handler.GetEventGenerator(), handler.GetStack());
        handler.SetNSMThread(&thread);
        handler.Take();
    }
    // The thread is declared after the handler and so destroyed before it; the handler must have
    // let go of its pointer by then.
    void TearDown() override { handler.SetNSMThread(nullptr); }
    // Registers an engine's path as a user of an interface, by default (7, "eth1"). The entry
    // handed back is ignored, since the tests read the table itself.
    void Use(const char* engine, int level, int32_t ifIndex = 7, const std::string& name = "eth1")
    {
        ENSMInterface entry;
        handler.RegisterNSMUser(ifIndex, name, P(engine), level, entry);
    }
    // Hands a message straight to the handler on the test's thread, so its commands can be taken
    // as soon as this returns. The eight zero bytes take the place of the header, and the body
    // starts at offset 8.
    int Receive(unsigned type, const Bytes& body)
    {
        Bytes message(8, 0);
        message.insert(message.end(), body.begin(), body.end());
        return handler.HandleNSMMessage(type, message.data(), 8, static_cast<int>(body.size()));
    }
    static Bytes Link(uint32_t ifIndex, const std::string& name)
    {
        // Two indexes that must not be confused: system_ifindex 41 is the kernel's, while id is
        // NSM's own and, with the name, finds the entry in the handler's table.
        nsm_msg_link link{};
        link.system_ifindex = 41;
        link.id = ifIndex;
        ov_nsm_set_interface_name(link.name, name);
        link.presence = kNsmLinkValue | kNsmLinkSystemName | kNsmLinkHardware;
        // Comes out as the interface's MTU in the event and in the engine's look-up.
        link.value3 = 1500;
        ov_nsm_link_set_system_name(link, "veth-a");
        link.hw_type = 1;
        link.hw_len = 6;
        Bytes body(4096);
        uint8_t* cursor = body.data();
        uint16_t room = static_cast<uint16_t>(body.size());
        const int n = ov_nsm_encode_link(cursor, room, link);
        // Cuts the scratch buffer to the length the encoder reports. If encoding fails the body is
        // empty.
        body.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return body;
    }

    testsupport::TemporaryRoot root;
    PortLab port;
    RecordingHandler handler{&port.port, &port.stats};
    EISISNSMSendRecvThread thread;
};

TEST_F(ISISHandlerNSM, AnInterfaceHasOneEntryWithEachRouterAndLevelOnce)
{
    Use("0.1.1.1.1.1001", 1);
    // The same engine again: the entry keeps one user, not two.
    Use("0.1.1.1.1.1001", 1);
    std::vector<ENSMInterface> table = handler.GetNSMInterfaces();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].GetUsers().size(), 1u);
    Use("0.1.2.1.1.1001", 1);
    Use("0.1.1.1.1.1002", 2);
    table = handler.GetNSMInterfaces();
    ASSERT_EQ(table.size(), 1u);
    // Users are kept as router paths, cut from the engine paths. Router 1 registered at two levels
    // and is still listed once.
    EXPECT_EQ(table[0].GetUsers(), (std::list<Path>{P("0.1.1"), P("0.1.2")}));
    // After registrations at level 1 and level 2 both flags are set. They belong to the entry and
    // not to a single router.
    EXPECT_EQ(table[0].GetFirstFlag(), 1);
    EXPECT_EQ(table[0].GetSecondFlag(), 1);
    // Without NSM nothing is stored.
    handler.SetNSMThread(nullptr);
    Use("0.1.1.1.1.1001", 1, 8, "eth2");
    EXPECT_EQ(handler.GetNSMInterfaces().size(), 1u);
}

TEST_F(ISISHandlerNSM, ALinkUpdateReachesEveryRouterAtEveryLevel)
{
    Use("0.1.1.1.1.1001", 1);
    Use("0.1.1.1.1.1002", 2);
    Use("0.1.2.1.1.1001", 1);
    // Router 2 registered only at level 1, yet both of its levels get the update, because the
    // levels are noted per interface and router 1 has added level 2. With level 1 alone
    // registered, as in the address test below, only the level-1 engine is told.
    EXPECT_EQ(Receive(2, Link(7, "eth1")), 0);
    const std::string data = " if veth-a 1500 41 1 0.0.0.0/32";
    EXPECT_EQ(handler.Take(), (Lines{"19 0.1.1.1.1.1001" + data, "19 0.1.1.1.1.1002" + data,
                                     "19 0.1.2.1.1.1001" + data, "19 0.1.2.1.1.1002" + data}));
    std::vector<ENSMInterface> table = handler.GetNSMInterfaces();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].GetSystemName(), "veth-a");
    // The engine's look-up now finds it reported.
    EISISSystemInterface out;
    // A stand-alone engine, needed only as the one who asks; it is not among those the handler
    // runs.
    EISISStateMachine engine(&port.port, nullptr, P("0.1.1.1.1.1001"), 1, false, 0, false);
    EXPECT_TRUE(handler.LookupInterface(7, "eth1", engine, out));
    EXPECT_EQ(out.name, "veth-a");
    EXPECT_EQ(out.mtu, 1500u);
    EXPECT_EQ(out.index, 41);
    // An interface not in the table: nothing.
    Receive(2, Link(9, "eth9"));
    EXPECT_TRUE(handler.Take().empty());
    // Its deletion takes the interface down.
    Receive(5, Link(7, "eth1"));
    EXPECT_EQ(handler.Take(), (Lines{"20 0.1.1.1.1.1001", "20 0.1.1.1.1.1002", "20 0.1.2.1.1.1001",
                                     "20 0.1.2.1.1.1002"}));
    // The look-up answers only for interfaces that NSM currently reports, so it fails again after
    // the deletion.
    EXPECT_FALSE(handler.LookupInterface(7, "eth1", engine, out));
}

// NSM's address record of interface (7, "eth1"): an IPv4 or IPv6 address
// in its text form.
nsm_msg_address AddressOfEth1(const char* text, uint8_t prefixLength)
{
    nsm_msg_address a{};
    a.id = 7;
    ov_nsm_set_interface_name(a.name, "eth1");
    a.prefix_length = prefixLength;
    const bool ipv6 = std::strchr(text, ':') != nullptr;
    // In this record 1 means IPv4 and 2 means IPv6. The BFD and label messages below use 2 with
    // IPv4 addresses, so the numbers cannot be carried from one message to another.
    a.family = ipv6 ? 2 : 1;
    // Fills in 4 or 16 bytes in network order; the rest of the field keeps the zeros set above.
    inet_pton(ipv6 ? AF_INET6 : AF_INET, text, a.address);
    return a;
}

TEST_F(ISISHandlerNSM, AddressesCountOnlyInCpfMode)
{
    Use("0.1.1.1.1.1001", 1);
    nsm_msg_address a = AddressOfEth1("10.0.0.2", 24);
    const std::vector<uint8_t> framed = SimNSM::FakeNSMServer::EncodeAddress(a);
    const Bytes body(framed.begin(), framed.end());
    // Outside CPF mode a reported IPv4 address is dropped. The same bytes are sent again after the
    // mode is set, so the mode is the only difference between the two results.
    Receive(6, body);
    EXPECT_TRUE(handler.Take().empty());
    port.port.SetCPFMode();
    Receive(6, body);
    // No link update has come yet, so the event has an empty name and zeros beside the address.
    EXPECT_EQ(handler.Take(), (Lines{"19 0.1.1.1.1.1001 if  0 0 0 10.0.0.2/24"}));
    // NSM index 8 is not in the table, although the name still is. Index and name must both fit,
    // so only the trace line appears.
    a.id = 8;
    Receive(6, SimNSM::FakeNSMServer::EncodeAddress(a));
    EXPECT_TRUE(port.host.Traced("SetInterfaceAddr_1\n"));
}

TEST_F(ISISHandlerNSM, AnIpv6LinkLocalAddressCountsOutsideCpfModeToo)
{
    // No configuration gives an interface its link-local address: NSM's
    // report of it reaches the engines whatever the mode, other addresses
    // only in CPF mode.
    Use("0.1.1.1.1.1001", 1);
    Receive(6, SimNSM::FakeNSMServer::EncodeAddress(AddressOfEth1("2001:db8::2", 64)));
    EXPECT_TRUE(handler.Take().empty()) << "a global address is the configured one's business";
    Receive(6, SimNSM::FakeNSMServer::EncodeAddress(AddressOfEth1("fe80::200:ff:fe00:7", 64)));
    EXPECT_EQ(handler.Take(), (Lines{"19 0.1.1.1.1.1001 if  0 0 0 FE80:0:0:0:200:FF:FE00:7/64"}));
    // The level-2 engine of the interface asks after the report: its look-up
    // hands it the address all the same.
    EXPECT_EQ(Receive(2, Link(7, "eth1")), 0);
    handler.Take();
    EISISSystemInterface out;
    EISISStateMachine engine(&port.port, nullptr, P("0.1.1.1.1.1002"), 2, false, 0, false);
    ASSERT_TRUE(handler.LookupInterface(7, "eth1", engine, out));
    EXPECT_EQ(out.linkLocal.EmProto_EIPAddress::ToString(), "FE80:0:0:0:200:FF:FE00:7");
    EXPECT_EQ(out.linkLocal.GetPrefixLength(), 64u);
    EXPECT_TRUE(out.address.IsUnset()) << "the configured address stays the interface's own";
}

TEST_F(ISISHandlerNSM, BfdLinkDownAndLabelRequestsGoToTheUsers)
{
    Use("0.1.1.1.1.1002", 2);
    nsm_msg_bfd_link_down down{};
    down.ifindex = 7;
    ov_nsm_set_interface_name(down.ifname, "eth1");
    // Here 2 goes with a 4-byte IPv4 address; the command below shows the peer as 10.0.0.9.
    down.family = 2;
    const uint8_t peer[4] = {10, 0, 0, 9};
    std::memcpy(down.address, peer, 4);
    Bytes body(sizeof down);
    uint8_t* cursor = body.data();
    uint16_t room = static_cast<uint16_t>(body.size());
    ASSERT_GT(ov_nsm_encode_bfd_link_down(cursor, room, down), 0);
    Receive(22, body);
    // Only level 2 is registered for the interface, so the level-1 engine hears nothing.
    EXPECT_EQ(handler.Take(), (Lines{"22 0.1.1.1.1.1002 bfd 10.0.0.9 1"}));

    nsm_msg_sr_label_request request{};
    request.family = 2;
    request.prefix_length = 24;
    const uint8_t prefix[4] = {192, 0, 2, 77};
    std::memcpy(request.prefix, prefix, 4);
    request.value1 = 55;
    request.value2 = 7;
    ov_nsm_set_interface_name(request.ifname, "eth1");
    Bytes label(sizeof request);
    // This message is the plain block without an encoder, so its body has exactly the size of the
    // structure.
    std::memcpy(label.data(), &request, sizeof request);
    Receive(85, label);
    EXPECT_EQ(handler.Take(), (Lines{"52 0.1.1.1.1.1002 sr 192.0.2.0/24 55"}));
    // Shorter than the block: nothing.
    label.resize(100);
    Receive(85, label);
    EXPECT_TRUE(handler.Take().empty());
}

TEST_F(ISISHandlerNSM, ClientRegistrationsGoToTheFirstRunningLevel)
{
    // Byte 5 starts the router's number and byte 9 the client's, so a registration needs 13 bytes.
    // A deregistration names only the router and needs 9.
    Bytes reg(13, 0);
    Put32(reg, 5, 1);
    Put32(reg, 9, 99);
    Bytes dereg(9, 0);
    Put32(dereg, 5, 1);
    Receive(78, reg);
    Receive(79, dereg);
    // No interface was registered for this: the router's number is enough to find the engine. One
    // level gets the message, not both, and level 1 comes first when it runs.
    EXPECT_EQ(handler.Take(), (Lines{"48 0.1.1.1.1.1001 client 99", "49 0.1.1.1.1.1001"}));
    // Leaves only the level-2 bit set, so the next registration has to go to the level-2 engine.
    handler.SetStartFlags(P("0.1.1"), 2);
    Receive(78, reg);
    EXPECT_EQ(handler.Take(), (Lines{"48 0.1.1.1.1.1002 client 99"}));
    // Too short, or a router that is not enabled: nothing.
    Receive(78, dereg);
    port.Router(1).SetEnabled(false);
    Receive(79, dereg);
    EXPECT_TRUE(handler.Take().empty());
}

Bytes InfoRequest(uint8_t flags, uint32_t ifIndex, const std::string& name, const Bytes& data,
                  const std::vector<std::string>& entries)
{
    Bytes list;
    for (const std::string& e : entries) {
        // Each entry is a length byte followed by its characters, so "0.1.1" becomes 5 and five
        // bytes. An entry may not be longer than 255.
        list.push_back(static_cast<uint8_t>(e.size()));
        list.insert(list.end(), e.begin(), e.end());
    }
    // A head of 16 bytes, then name, data and the entry list; the head carries the length of each
    // of the three.
    Bytes body(16 + name.size() + data.size() + list.size());
    ov_nsm_encode_info_block(body.data(), static_cast<uint16_t>(body.size()), name.data(),
                             static_cast<uint16_t>(name.size()), ifIndex, 0, static_cast<uint16_t>(data.size()),
                             static_cast<uint16_t>(list.size()), data.data(), list.data());
    // The flags are written over the encoded block, which is why this comes after the encoder.
    body[1] = flags;
    return body;
}

TEST_F(ISISHandlerNSM, InfoRequestsStopAndResumeTheExport)
{
    Use("0.1.1.1.1.1001", 1);
    // The export is stopped until a request resumes it.
    EXPECT_TRUE(handler.IsLinkStateExportStopped());
    Receive(58, InfoRequest(0x40, 7, "eth1", {1, 2, 3}, {"0.1.1", "0.1.1.1.1", "0.1.2"}));
    EXPECT_FALSE(handler.IsLinkStateExportStopped());
    // The response repeats the flags (0x40 is 64), the index and the name, then gives the data's
    // length of 3 and the entries. "0.1.2" is not a user of the interface, but only the first
    // entry is compared with the users.
    EXPECT_EQ(handler.Take(), (Lines{"47 0.1.1.1.1.1001 response 64 7 eth1 3 0.1.1 0.1.1.1.1 0.1.2"}));
    // Both flags: the export stops and nothing is answered.
    Receive(58, InfoRequest(0x60, 7, "eth1", {}, {"0.1.1"}));
    EXPECT_TRUE(handler.IsLinkStateExportStopped());
    EXPECT_TRUE(handler.Take().empty());
    // An id list that does not start with the interface's first user.
    Receive(58, InfoRequest(0x40, 7, "eth1", {}, {"0.1.2"}));
    EXPECT_TRUE(handler.Take().empty());
    // A request whose strings run past the body is dropped.
    Bytes cut = InfoRequest(0x40, 7, "eth1", {1, 2, 3}, {"0.1.1"});
    // One byte less, while the head still announces the full length of the entry list.
    cut.resize(cut.size() - 1);
    Receive(58, cut);
    EXPECT_TRUE(handler.Take().empty());
}

TEST_F(ISISHandlerNSM, TypesWithoutAnEntryChangeNothing)
{
    EXPECT_EQ(Receive(120, {1, 2, 3}), 2);
    EXPECT_EQ(Receive(3, {}), 2);
    // Type 2 is handled in the tests above, so it is the null message that gives 2 here.
    EXPECT_EQ(handler.HandleNSMMessage(2, nullptr, 0, 0), 2);
    EXPECT_TRUE(handler.Take().empty());
}

// A message of the BGP side: head, then the records.
Bytes SidMessage(uint8_t flags, int32_t systemIndex, const std::vector<Bytes>& records, size_t claimed = SIZE_MAX)
{
    // The head of 144 bytes: the port number at 0, the kernel's interface index at 136, the flags
    // at 140 and the record count at 142. The count is the true one unless claimed says otherwise,
    // which lets a test announce more records than it sends.
    Bytes m(144, 0);
    m[0] = 3;
    Put32(m, 136, static_cast<uint32_t>(systemIndex));
    m[140] = flags;
    Put16(m, 142, static_cast<uint16_t>(claimed == SIZE_MAX ? records.size() : claimed));
    for (const Bytes& r : records) m.insert(m.end(), r.begin(), r.end());
    return m;
}

Bytes SidRecord(uint8_t flags, uint8_t first, uint8_t second, uint32_t value, uint8_t lastByte)
{
    // A record has 40 bytes: flags, two single-byte numbers, a 32-bit value at 4 and two IPv6
    // addresses at 8 and 24. With lastByte 0xAA the first reads 2001:0:0:0:0:0:0:AA, and the
    // second is 0:0:0:0:0:0:0:1.
    Bytes r(40, 0);
    r[0] = flags;
    r[1] = first;
    r[2] = second;
    Put32(r, 4, value);
    r[8] = 0x20;
    r[9] = 0x01;
    r[23] = lastByte;
    r[39] = 1;
    return r;
}

TEST_F(ISISHandlerNSM, SidsReachEveryUserOfTheInterfaceAtEachLevel)
{
    Use("0.1.1.1.1.1001", 1);
    Use("0.1.1.1.1.1002", 2);
    Use("0.1.2.1.1.1001", 1);
    // Needed first: the BGP side names the interface by its kernel index, and the table learns
    // that 41 belongs to (7, "eth1") only from the link update.
    Receive(2, Link(7, "eth1"));  // system index 41
    handler.Take();
    const Bytes a = SidRecord(0x05, 64, 3, 10, 0xAA);
    const Bytes b = SidRecord(0x00, 128, 1, 20, 0xBB);
    // 144 bytes of head and two records of 40. The message flag 0x01 gives command 50; without it,
    // as in the next message, the command is 51.
    handler.ReceiveBgpSids(SidMessage(0x01, 41, {a, b}).data(), 144 + 80);
    const std::string sa = " sid 64 10 3 2001:0:0:0:0:0:0:AA ue 0:0:0:0:0:0:0:1";
    const std::string sb = " sid 128 20 1 2001:0:0:0:0:0:0:BB -- 0:0:0:0:0:0:0:1";
    EXPECT_EQ(handler.Take(),
              (Lines{"50 0.1.1.1.1.1001" + sa, "50 0.1.1.1.1.1002" + sa, "50 0.1.1.1.1.1001" + sb,
                     "50 0.1.1.1.1.1002" + sb, "50 0.1.2.1.1.1001" + sa, "50 0.1.2.1.1.1002" + sa,
                     "50 0.1.2.1.1.1001" + sb, "50 0.1.2.1.1.1002" + sb}));
    handler.ReceiveBgpSids(SidMessage(0x00, 41, {a}).data(), 144 + 40);
    EXPECT_EQ(handler.Take().front(), "51 0.1.1.1.1.1001" + sa);
    // No record, another interface, a message shorter than its count says.
    handler.ReceiveBgpSids(SidMessage(0x01, 41, {}).data(), 144);
    handler.ReceiveBgpSids(SidMessage(0x01, 42, {a}).data(), 184);
    // Announces two records but carries one: 184 bytes where 224 are needed. The call with length
    // 100 ends even before the head does.
    const Bytes cut = SidMessage(0x01, 41, {a}, 2);
    handler.ReceiveBgpSids(cut.data(), cut.size());
    handler.ReceiveBgpSids(cut.data(), 100);
    EXPECT_TRUE(handler.Take().empty());
    // A message for a port the host does not have is dropped.
    Bytes unknown = SidMessage(0x01, 41, {a});
    unknown[0] = 200;
    // This entry point picks the port from the message's first byte. Nothing is expected
    // afterwards; the check is that both calls return, the second with no message at all.
    BgpIsisRxHandler(nullptr, nullptr, unknown.data(), unknown.size(), nullptr);
    BgpIsisRxHandler(nullptr, nullptr, nullptr, 0, nullptr);
}

TEST_F(ISISHandlerNSM, AnSrv6RouterStartingInCpfModeOpensTheForwarderUntilTheStop)
{
    port.port.SetCPFMode();
    port.Router(1).SetSrv6Enabled(true);
    // SetUp has already started the router, without CPF mode or SRv6. It is stopped and started
    // again so that a start sees both settings.
    EmProto_eHal::EmProto_ConfigEvent stop = Config(EISISProtocolHandler::kConfigDisable, {P("0.1.1")});
    handler.HandleConfigEvent(stop);
    EmProto_eHal::EmProto_ConfigEvent start = Config(EISISProtocolHandler::kConfigEnable, {P("0.1.1")});
    handler.HandleConfigEvent(start);
    EXPECT_TRUE(handler.IsForwarderOpen());
    ovmq_addr_t address{};
    ASSERT_TRUE(EmProto_SimHost::ForwarderOpen(3, address));
    EXPECT_EQ(address.kind, 3);
    EXPECT_EQ(address.zero1, 0);
    EXPECT_EQ(address.zero2, 0u);
    EXPECT_EQ(address.zero3, 0);
    handler.SetNSMThread(nullptr);
    // The fixture ran only StartProtocol, so a full Start comes first and gives Stop a complete
    // run to undo.
    handler.Start();
    handler.Stop();
    EXPECT_FALSE(handler.IsForwarderOpen());
    EXPECT_FALSE(EmProto_SimHost::ForwarderOpen(3, address));
}

// The start that waits for NSM's CPDP registration acknowledgement.
class ISISHandlerDeferredStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    void TearDown() override { server.Stop(); }
    testsupport::TemporaryRoot root;
    // Declared after the temporary root, so that the socket is placed inside it, and destroyed
    // before the root goes away.
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab port;
};

TEST_F(ISISHandlerDeferredStart, WaitsForTheAcknowledgement)
{
    RecordingHandler h(&port.port, &port.stats);
    // This makes Start wait for the acknowledgement. The last test leaves it out, and Start
    // returns there without one.
    h.timestamps = true;
    std::atomic<bool> returned{false};
    std::thread starter([&] {
        h.Start();
        returned = true;
    });
    // Once the service request has arrived, the starter is at its wait, and the two checks below
    // look at a start that is really under way.
    ASSERT_TRUE(server.WaitForMessagesOfType(kNsmServiceRequest, 1));
    EXPECT_FALSE(returned.load());
    EXPECT_FALSE(h.IsStarted());
    // Type 29 is the acknowledgement, sent here for port 3.
    ASSERT_TRUE(server.SendMessage(3, 29, {}));
    starter.join();
    EXPECT_TRUE(h.IsStarted());
    // A second acknowledgement starts nothing.
    ASSERT_TRUE(server.SendMessage(3, 29, {}));
    h.Stop();
    EXPECT_FALSE(h.IsStarted());
}

TEST_F(ISISHandlerDeferredStart, GoesOnWithoutItAfter20Seconds)
{
    // Time moves only through Advance, so the 20 seconds take no real time and the last
    // millisecond can be tested: at 19999 the start still waits.
    EmProto_Clock::ScopedManualClock clock;
    RecordingHandler h(&port.port, &port.stats);
    h.timestamps = true;
    std::atomic<bool> returned{false};
    std::thread starter([&] {
        h.Start();
        returned = true;
    });
    ASSERT_TRUE(server.WaitForMessagesOfType(kNsmServiceRequest, 1));
    // The start reads the clock for its deadline after the request has gone:
    // it gives up no sooner than 20 s of the clock after the request.
    clock->Advance(19999);
    EXPECT_FALSE(returned.load());
    clock->Advance(1);
    // A start slow to read the clock (under a sanitizer) took its deadline
    // from part of the advance: the clock goes on until it gives up.
    while (!returned) clock->Advance(100);
    starter.join();
    EXPECT_TRUE(h.IsStarted());
    // A late acknowledgement starts nothing.
    ASSERT_TRUE(server.SendMessage(3, 29, {}));
    std::atomic<bool> stopped{false};
    // Stop runs on a thread of its own because it may wait on the manual clock, which then has to
    // be advanced from here.
    std::thread stopper([&] {
        h.Stop();
        stopped = true;
    });
    while (!stopped) clock->Advance(100);
    stopper.join();
}

TEST_F(ISISHandlerDeferredStart, AStopDuringTheWaitUndoesTheStart)
{
    EmProto_Clock::ScopedManualClock clock;
    RecordingHandler h(&port.port, &port.stats);
    h.timestamps = true;
    std::thread starter([&] { h.Start(); });
    ASSERT_TRUE(server.WaitForMessagesOfType(kNsmServiceRequest, 1));
    EXPECT_EQ(EISISNSMSendRecvThread::GetRegistrationCount(), 1);
    // The clock is not advanced in this test, so the wait cannot run out. That the starter can be
    // joined shows that Stop itself ended it.
    h.Stop();
    starter.join();
    EXPECT_FALSE(h.IsStarted());
    EXPECT_FALSE(h.GetEventGenerator().IsRunning());
    // The last user gone, the NSM thread is too.
    EXPECT_EQ(EISISNSMSendRecvThread::GetRegistrationCount(), 0);
}

TEST_F(ISISHandlerDeferredStart, NSMChoosesTheTrackedComponents)
{
    RecordingHandler h(&port.port, &port.stats);
    EXPECT_FALSE(h.IsComponentTracked("0.1.1"));
    h.Start();
    ASSERT_TRUE(server.WaitForMessagesOfType(kNsmServiceRequest, 1));
    // A 32-bit length of 6, then the five characters of "0.1.1" and their terminator.
    const Bytes track = {6, 0, 0, 0, '0', '.', '1', '.', '1', 0};
    ASSERT_TRUE(server.SendMessage(3, 27, track));
    EXPECT_TRUE(Within([&] { return h.IsComponentTracked("0.1.1"); }, std::chrono::seconds(10)));
    EXPECT_FALSE(h.IsComponentTracked("0.1.2"));
    // The requests of an LSP sent are read within their bytes (a stock
    // kernel has no hardware time to report them).
    Bytes request = {2, 0, 0, 0, 6, 0, 0, 0, '0', '.', '1', '.', '1', 0};
    // Announces 60 bytes of text where six follow. Below it is also passed cut to three bytes, too
    // few even for the first number. Neither may make the handler read past the data.
    Bytes bad = {9, 0, 0, 0, 60, 0, 0, 0, '0', '.', '1', '.', '1', 0};
    EISISStateMachine engine(&port.port, nullptr, P("0.1.1.1.1.1001"), 1, false, 0, false);
    h.RequestTransmitTimestamps(engine, {EmProto_EBlob(request.data(), static_cast<int>(request.size())),
                                         EmProto_EBlob(bad.data(), 3), EmProto_EBlob(bad.data(), static_cast<int>(bad.size()))});
    // The same body under type 28 takes back what type 27 set.
    ASSERT_TRUE(server.SendMessage(3, 28, track));
    EXPECT_TRUE(Within([&] { return !h.IsComponentTracked("0.1.1"); }, std::chrono::seconds(10)));
    h.Stop();
}

}  // namespace
