// The OSPF handler's NSM client against the NSM stand-in on the socket's
// path under a temporary root: the service request, the messages OSPF sends
// (byte for byte), what the server reports reaching the handler's table and
// engines, the one client thread of the process and the CPDP start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "EventTestSupport.h"
#include "eClock.h"
#include "eFakeFilterDevice.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eOSPFNSMSendRecvThread.h"
#include "eOSPFStaticArp.h"
#include "ospfHandlerTestSupport.h"
#include "ov_txtimestamp.h"
#include "pal_port.h"
#include "testsupport/eventually.h"

using namespace ospfhandlertest;
using SimNSM::FakeNSMServer;

// The NSM lab; a named namespace, as gtest derives each test from it.
namespace ospf_handler_nsm {

using Bytes = std::vector<uint8_t>;

// Builds the 8-byte message header: port, type, then the length high byte first, then four zero
// bytes. The length counts the header itself, so a 136-byte body is announced as 144, which goes
// out as 0x00 0x90.
Bytes Header(uint8_t port, uint8_t type, uint16_t length)
{
    return {port, type, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0, 0, 0, 0};
}

// Host-order fields of the raw bodies.
void PutHost32(Bytes& b, size_t at, uint32_t v)
{
    // Copied in the machine's own byte order, unlike the header's length. The vector is not grown,
    // so the body must already reach at least to at + 4.
    std::memcpy(&b[at], &v, 4);
}
void PutHost16(Bytes& b, size_t at, uint16_t v)
{
    std::memcpy(&b[at], &v, 2);
}
void PutText(Bytes& b, size_t at, const std::string& text)
{
    // No terminator is written and no length is stored; the zero-filled body around the text
    // supplies the padding the expected bytes need.
    std::memcpy(&b[at], text.data(), text.size());
}
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds a link report whose hardware address ends in lastOctet and whose tag stack holds `tags`
// pairs: {0x8100, 10}, {0x8100, 11} and so on. Two links made with the same count therefore carry
// equal stacks, which the static ARP test uses to make two interfaces match.
nsm_msg_link Link(uint32_t ifIndex, const std::string& name, const std::string& systemName, uint8_t lastOctet,
                  uint8_t tags = 0)
{
    nsm_msg_link link{};
    link.id = ifIndex;
    ov_nsm_set_interface_name(link.name, name);
    link.presence = kNsmLinkValue | kNsmLinkSystemName | kNsmLinkHardware;
    // This value comes back as linkValue from AcquireNSMInterface once the link has been reported,
    // which is where the 1500 expected further down comes from.
    link.value3 = 1500;
    ov_nsm_link_set_system_name(link, systemName);
    link.hw_type = 1;
    link.hw_len = 6;
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, lastOctet};
    std::memcpy(link.hw_addr, mac, 6);
    link.pair_count = tags;
    for (uint8_t i = 0; i < tags; ++i) link.pairs[i] = {0x8100, static_cast<uint16_t>(10 + i)};
    return link;
}

// The family field stays zero here; the IPv6 test builds its own message and sets the family
// itself. inet_pton leaves the four address bytes in network order at the start of the field.
nsm_msg_address Address(uint32_t ifIndex, const std::string& name, const char* dotted, uint8_t prefix)
{
    nsm_msg_address a{};
    a.id = ifIndex;
    ov_nsm_set_interface_name(a.name, name);
    a.prefix_length = prefix;
    inet_pton(AF_INET, dotted, a.address);
    return a;
}

// An information request: flags, interface index and name, data, entries.
Bytes InfoRequest(uint8_t flags, uint32_t ifIndex, const std::string& name, const Bytes& data,
                  const std::vector<std::string>& entries)
{
    Bytes list;
    for (const std::string& e : entries) {
        // Each entry is one length byte followed by its characters, without a terminator, so
        // "0.1.1" takes 6 bytes.
        list.push_back(static_cast<uint8_t>(e.size()));
        list.insert(list.end(), e.begin(), e.end());
    }
    // The body is a 16-byte block, then name, data and list back to back. With "eth1", no data and
    // two five-character entries that is 16 + 4 + 0 + 12 = 32 bytes.
    Bytes body(16 + name.size() + data.size() + list.size());
    ov_nsm_encode_info_block(body.data(), static_cast<uint16_t>(body.size()), name.data(),
                             static_cast<uint16_t>(name.size()), ifIndex, flags, static_cast<uint16_t>(data.size()),
                             static_cast<uint16_t>(list.size()), data.data(), list.data());
    return body;
}

// Fixture that runs real handlers against one server. Tests create handlers through Started() or
// by hand in the two vectors, drive them through the server's Send calls, and check either the
// bytes the server received or the lines and data the RecordingHandler collected. Reports are
// handled on the client thread, so their effects are polled for with Eventually.
class NSMLab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is resolved here, after the temporary root member exists, and the server is up
        // before any handler starts and tries to connect.
        server = std::make_unique<FakeNSMServer>(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override
    {
        // Handlers go before ports because each one was built with pointers into its OspfPort. The
        // ARP runner is process-wide and may capture a test's locals, so it is reset before the
        // next test.
        handlers.clear();
        ports.clear();
        EOSPFStaticArp::SetRunner(nullptr);
        server->Stop();
    }

    // A handler of port `number` with router 1 (interface 1 on "eth1").
    RecordingHandler& Started(uint32_t number, bool dRouter = false, bool pairAll = false)
    {
        // Ports and handlers are held by unique_ptr so that the addresses given to the handler,
        // and the reference returned to the test, survive growth of the vectors.
        ports.push_back(std::make_unique<OspfPort>(number));
        OspfPort& port = *ports.back();
        const uint32_t eth1 = port.AddPortInterface("eth1");
        port.AddRouter(true);
        port.AddInterface(1, true, eth1);
        // Both options are set before the handler is built and started, so they already hold when
        // the first report arrives.
        port.Server().SetEnableDRouter(dRouter);
        port.Server().SetDRouterOption(pairAll);
        handlers.push_back(std::make_unique<RecordingHandler>(&port.port, &port.stats));
        handlers.back()->Start();
        // One connection is enough even for a second handler, since all handlers of the process
        // share the client thread. It is an EXPECT because gtest's ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(server->WaitForConnections(1));
        return *handlers.back();
    }
    // Port 3's handler with router 1 active and its interface (1, "eth1")
    // acquired and bound: link, then 10.1.0.1/24.
    RecordingHandler& BoundEth1()
    {
        RecordingHandler& h = Started(3);
        h.ActivateRouter(P("0.1.1"), true);
        // Take() also empties the record, so tests that build on this helper see only what is
        // posted afterwards.
        EXPECT_EQ(h.Take(), (Lines{"start 0.1.1.1.1"}));
        EmProto_EIPMaskedAddress address;
        std::string systemName;
        int32_t linkValue = 0;
        bool paired = false;
        // The result is ignored: nothing has been reported yet, so this call only registers the
        // interface and gives Report() a table entry to wait for.
        h.AcquireNSMInterface(1, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired);
        Report(h, 3, 1, "eth1", "veth1", "10.1.0.1", 1);
        return h;
    }
    // The count is the total of that type since the server started, not the number of new
    // messages. A test that has already seen two service requests waits for 3 to see the next one.
    std::vector<FakeNSMServer::Message> Wait(uint8_t type, size_t count)
    {
        EXPECT_TRUE(server->WaitForMessagesOfType(type, count)) << "type " << int(type);
        return server->MessagesOfType(type);
    }
    // Binds interface (ifIndex, name) of the handler: link, then address.
    void Report(RecordingHandler& h, uint8_t port, uint32_t ifIndex, const std::string& name,
                const std::string& systemName, const char* address, uint8_t last, uint8_t tags = 0)
    {
        // Callers acquire the interface first. The link is sent before the address on the same
        // connection, so once the address shows in the table the link's system name and hardware
        // address are there as well.
        ASSERT_TRUE(server->SendLink(port, kNsmLinkAdd, Link(ifIndex, name, systemName, last, tags)));
        ASSERT_TRUE(server->SendAddress(port, kNsmAddressAdd, Address(ifIndex, name, address, 24)));
        ASSERT_TRUE(testsupport::Eventually([&] {
            for (const ENSMInterface& e : h.GetNSMInterfaces()) {
                if (e.GetIfIndex() == static_cast<int32_t>(ifIndex) && e.GetName() == name &&
                    (e.GetAddressFlags() & 1u) != 0) {
                    // Bit 0 of the address flags is set while the interface holds its IPv4
                    // address; an address delete clears it but keeps the entry.
                    return true;
                }
            }
            return false;
        }));
    }

    // Declared first and so destroyed last: the temporary root outlasts the server and the
    // handlers that use paths under it.
    TemporaryRoot root;
    EFakeFilterDevice filterDevice;
    std::unique_ptr<FakeNSMServer> server;
    std::vector<std::unique_ptr<OspfPort>> ports;
    std::vector<std::unique_ptr<RecordingHandler>> handlers;
};

// Follows the shared client thread through its life: made by the first start, kept while a
// registration remains, gone with the last stop and made anew by a later start.
TEST_F(NSMLab, OneThreadServesEveryPortWithOneServiceRequest)
{
    // Has to be set before the first handler starts, because the reply to its service request
    // already carries the id.
    server->SetNextClientId(77);
    RecordingHandler& a = Started(3);
    RecordingHandler& b = Started(4);
    EXPECT_TRUE(a.IsStarted());
    EXPECT_EQ(EOSPFNSMSendRecvThread::GetRegistrationCount(), 2);
    EOSPFNSMSendRecvThread* thread = EOSPFNSMSendRecvThread::GetCurrent();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(EOSPFProtocolHandler::GetNSMThread(), thread);
    // A registration of port 4 follows the one service request.
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    // False because no link or address is known yet, but the registration is still sent. Messages
    // of one connection arrive in order, so once it is seen the count of service requests can be
    // checked without a further wait.
    EXPECT_FALSE(b.AcquireNSMInterface(9, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    Wait(kNsmInterfaceRegister, 1);
    const auto requests = server->MessagesOfType(kNsmServiceRequest);
    ASSERT_EQ(requests.size(), 1u);
    // The request goes out under port 0, for the process and not for port 3 or 4. Bytes 8 to 11 of
    // the body are the client id, high byte first: zero now, and 77 in the last of the four on the
    // later request.
    EXPECT_EQ(requests[0].bytes, Concat(Header(0, 0, 24), {0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x08, 0x80, 0x83}));
    // The reply's client id is kept and goes with a later request.
    ASSERT_TRUE(testsupport::Eventually([&] { return thread->GetClientId() == 77; }));
    EXPECT_EQ(thread->SendServiceRequest(), 0);
    EXPECT_EQ(Wait(kNsmServiceRequest, 2)[1].bytes,
              Concat(Header(0, 0, 24), {0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 77, 0, 0x08, 0x80, 0x83}));

    // Port 3 stops: the thread stays and still serves port 4.
    a.Stop();
    EXPECT_EQ(EOSPFNSMSendRecvThread::GetRegistrationCount(), 1);
    EXPECT_EQ(EOSPFNSMSendRecvThread::GetCurrent(), thread);
    // Same index and name as port 4's entry on purpose. A first link report sticks, so if this one
    // were delivered by interface alone, the system name checked below would be "lost" instead of
    // "veth4".
    ASSERT_TRUE(server->SendLink(3, kNsmLinkAdd, Link(9, "eth1", "lost", 1)));  // nobody on port 3
    Report(b, 4, 9, "eth1", "veth4", "10.4.0.1", 4);
    // The same call that returned false before now succeeds and fills the outputs from the link
    // report (system name, link value) and the address report (address, prefix).
    EXPECT_TRUE(b.AcquireNSMInterface(9, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    EXPECT_EQ(systemName, "veth4");
    EXPECT_EQ(address.ToString(), "10.4.0.1");
    EXPECT_EQ(address.GetPrefixLength(), 24u);
    EXPECT_EQ(linkValue, 1500);

    // The last one stops: the thread goes; the next start makes another
    // and asks for service again.
    b.Stop();
    EXPECT_EQ(EOSPFNSMSendRecvThread::GetRegistrationCount(), 0);
    EXPECT_EQ(EOSPFNSMSendRecvThread::GetCurrent(), nullptr);
    EXPECT_EQ(EOSPFProtocolHandler::GetNSMThread(), nullptr);
    b.Start();
    EXPECT_NE(EOSPFNSMSendRecvThread::GetCurrent(), nullptr);
    // Third in total: the first start, the explicit SendServiceRequest and this restart.
    Wait(kNsmServiceRequest, 3);
}

// Compares whole messages, so a change of a field's offset, width or byte order shows up. Each
// expected body starts as zeros and only the fields that carry a value are filled in.
TEST_F(NSMLab, InterfaceAndBfdMessagesByteForByte)
{
    RecordingHandler& h = Started(3);
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    EXPECT_FALSE(h.AcquireNSMInterface(7, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    // Registration body: interface index at 0 in host order, name at 4, the rest zero. The header
    // says 144, which is 136 + 8.
    Bytes body(136, 0);
    PutHost32(body, 0, 7);
    PutText(body, 4, "eth1");
    EXPECT_EQ(Wait(kNsmInterfaceRegister, 1)[0].bytes, Concat(Header(3, 8, 144), body));
    // Known but not yet reported: nothing to bind to.
    EXPECT_FALSE(h.AcquireNSMInterface(7, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    Report(h, 3, 7, "eth1", "veth7", "10.7.0.1", 7);

    EmProto_EIPAddress peer;
    peer.FromString("10.7.0.2");
    EXPECT_EQ(h.SetBFDSessionRegistration(7, "eth1", peer, true), 0);
    // Session body of 192 bytes: index at 4, name at 8, the peer address at 160 in network order,
    // unlike the host-order numbers around it. The header says 200.
    Bytes bfd(192, 0);
    bfd[0] = 1;
    PutHost32(bfd, 4, 7);
    PutText(bfd, 8, "eth1");
    PutHost16(bfd, 140, 2);
    bfd[160] = 10, bfd[161] = 7, bfd[162] = 0, bfd[163] = 2;
    PutHost32(bfd, 180, 4);
    EXPECT_EQ(Wait(kNsmBfdSessionStart, 1)[0].bytes, Concat(Header(3, 17, 200), bfd));
    EXPECT_EQ(h.SetBFDSessionRegistration(7, "eth1", peer, false), 0);
    // The stop repeats the start's body exactly; only the type changes from 17 to 18.
    EXPECT_EQ(Wait(kNsmBfdSessionStop, 1)[0].bytes, Concat(Header(3, 18, 200), bfd));

    EXPECT_TRUE(h.ReleaseNSMInterface(7, "eth1"));
    // The first release removed the entry, so a second one finds nothing and returns false.
    EXPECT_FALSE(h.ReleaseNSMInterface(7, "eth1"));
    // Deregistration reuses the registration body under type 9.
    EXPECT_EQ(Wait(kNsmInterfaceDeregister, 1)[0].bytes, Concat(Header(3, 9, 144), body));

    // Router announcements: an information block naming the router.
    const uint32_t id = 12;
    EXPECT_EQ(h.GetNSMMessageHandler().SendRouterAnnouncement(&id, "eth1", "0.1.1", 5, 54), 0);
    EXPECT_EQ(h.GetNSMMessageHandler().SendRouterAnnouncement(&id, "eth1", "0.1.1", 5, 55), 0);
    // A 16-byte block, the 4-character name and a 6-byte list make 26 bytes, 34 with the header.
    // The name's length stands at 8 and the list's at 12.
    Bytes info(16 + 4 + 6, 0);
    info[0] = 1;
    PutHost32(info, 4, 12);
    PutHost16(info, 8, 4);
    PutHost16(info, 12, 6);
    PutText(info, 16, "eth1");
    // The list's single entry: length byte 5, then the five characters of the router's path.
    info[20] = 5;
    PutText(info, 21, "0.1.1");
    EXPECT_EQ(Wait(54, 1)[0].bytes, Concat(Header(3, 54, 34), info));
    EXPECT_EQ(Wait(55, 1)[0].bytes, Concat(Header(3, 55, 34), info));
}

// The server is up, but this handler is never started, so no client thread exists. Calls then
// report failure and the acquire leaves no table entry, unlike an acquire with a thread, which
// registers the interface even though it returns false.
TEST_F(NSMLab, WithoutAThreadNothingIsRegistered)
{
    OspfPort port(5);
    RecordingHandler h(&port.port, &port.stats);
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    EXPECT_FALSE(h.AcquireNSMInterface(7, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    EXPECT_TRUE(h.GetNSMInterfaces().empty());
    EmProto_EIPAddress peer;
    // 1 is the failure result of the sending calls; with a thread running the same call returns 0.
    EXPECT_EQ(h.SetBFDSessionRegistration(7, "eth1", peer, true), 1);
    EXPECT_EQ(h.GetNSMMessageHandler().SendInterfaceRegistration(7, "eth1"), 1);
}

// Sends a mix of messages for one bound interface and checks which of them post an event, in what
// order, and what data goes along.
TEST_F(NSMLab, ReportsReachTheEnginesThatUseTheInterface)
{
    RecordingHandler& h = BoundEth1();
    // A second link report changes nothing.
    ASSERT_TRUE(server->SendLink(3, kNsmLinkAdd, Link(1, "eth1", "other", 9)));

    nsm_msg_bfd_link_down down{};
    down.ifindex = 1;
    ov_nsm_set_interface_name(down.ifname, "eth1");
    down.family = 2;
    down.address[0] = 10, down.address[1] = 1, down.address[2] = 0, down.address[3] = 2;
    ASSERT_TRUE(server->SendBfdLinkDown(3, down));
    // An information request: flags 0x40 asks for the export, matched to
    // the interface's users pair by pair; 0x60 only suspends it.
    ASSERT_TRUE(server->SendMessage(3, kNsmInfo, InfoRequest(0x40, 1, "eth1", {1, 2, 3}, {"0.1.1", "0.1.2"})));
    ASSERT_TRUE(server->SendMessage(3, kNsmInfo, InfoRequest(0x60, 1, "eth1", {}, {"0.1.1"})));
    ASSERT_TRUE(server->SendMessage(3, kNsmAddressDelete, FakeNSMServer::EncodeAddress(Address(1, "eth1", "10.1.0.1", 24))));
    ASSERT_TRUE(server->SendMessage(3, 200, {1, 2, 3}));
    Lines posts;
    ASSERT_TRUE(testsupport::Eventually([&] {
        // Take() empties the record, so the lines of successive polls are added up; a single poll
        // may see only some of them.
        for (const std::string& p : h.Take()) posts.push_back(p);
        return posts.size() >= 3;
    }));
    // The posts follow the sending order: 22 for the link down, 47 for the 0x40 request, 17 for
    // the deleted address. The second link report and the 0x60 request post nothing.
    EXPECT_EQ(posts, (Lines{"22 0.1.1.1.1", "47 0.1.1.1.1", "17 0.1.1.1.1"}));
    // Needs no polling: the 0x60 request was sent before the address delete, whose post has
    // already been seen.
    EXPECT_TRUE(h.GetNSMMessageHandler().IsExportSuspended());
    const std::vector<ENSMInterface> table = h.GetNSMInterfaces();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].GetSystemName(), "veth1");
    EXPECT_EQ(table[0].GetHardwareAddress(), "02:00:00:00:00:01");
    EXPECT_EQ(table[0].GetAddressFlags() & 1u, 0u);
    auto data = h.TakeData();
    // Only two of the three posts carry data: the link down and the information request, in that
    // order.
    ASSERT_EQ(data.size(), 2u);
    auto* bfd = dynamic_cast<EEventDataBFDLinkDown*>(data[0].get());
    ASSERT_NE(bfd, nullptr);
    EXPECT_EQ(bfd->GetPeerAddress().ToString(), "10.1.0.2");
    auto* info = dynamic_cast<EEventDataSendResponseToNSM*>(data[1].get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetFlags(), 0x40);
    EXPECT_EQ(info->GetDataLength(), 3);
    // The full entry list goes with the event, including "0.1.2", for which no event was posted.
    EXPECT_EQ(info->GetComponentIds(), (std::list<Path>{P("0.1.1"), P("0.1.2")}));
}

TEST_F(NSMLab, AnIpv6AddressOfTheInterfaceLeavesItsIpv4AddressAlone)
{
    RecordingHandler& h = BoundEth1();
    // NSM reports every address of the interface, IPv6 ones (family 2) too.
    for (const char* ipv6 : {"fe80::1", "2001:db8::1"}) {
        nsm_msg_address a{};
        a.id = 1;
        ov_nsm_set_interface_name(a.name, "eth1");
        // Deliberately not 24, so an IPv6 report written over the IPv4 entry would show in the
        // prefix check at the end.
        a.prefix_length = 64;
        a.family = NSM_AF_IPV6;
        inet_pton(AF_INET6, ipv6, a.address);
        ASSERT_TRUE(server->SendAddress(3, kNsmAddressAdd, a));
        // If the family were ignored, this delete would clear the IPv4 address flag and post a 17.
        ASSERT_TRUE(server->SendMessage(3, kNsmAddressDelete, FakeNSMServer::EncodeAddress(a)));
    }
    // What follows on the same connection shows those were taken.
    nsm_msg_bfd_link_down down{};
    down.ifindex = 1;
    ov_nsm_set_interface_name(down.ifname, "eth1");
    down.family = 2;
    ASSERT_TRUE(server->SendBfdLinkDown(3, down));
    Lines posts;
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (const std::string& p : h.Take()) posts.push_back(p);
        return !posts.empty();
    }));
    // Events come in message order, so a post caused by an IPv6 report would stand before the 22.
    EXPECT_EQ(posts, (Lines{"22 0.1.1.1.1"})) << "the link down, and nothing for the IPv6 addresses";
    const std::vector<ENSMInterface> table = h.GetNSMInterfaces();
    ASSERT_EQ(table.size(), 1u) << "an IPv6 address deleted takes the interface nowhere";
    EXPECT_EQ(table[0].GetAddress(), "10.1.0.1");
    EXPECT_EQ(table[0].GetPrefixLength(), 24);
    EXPECT_NE(table[0].GetAddressFlags() & 1u, 0u);
}

// The interface is acquired but never reported, so the 47 at the end also shows that a request is
// matched to an interface's users without a link or address.
TEST_F(NSMLab, InformationRequestListsEndAtAnEmptyOrOverlongEntry)
{
    RecordingHandler& h = Started(3);
    h.ActivateRouter(P("0.1.1"), true);
    h.Take();
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    h.AcquireNSMInterface(1, "eth1", P("0.1.1.1.1"), address, systemName, linkValue, paired);
    Wait(kNsmInterfaceRegister, 1);
    Bytes body = InfoRequest(0x40, 1, "eth1", {}, {"0.1.1", "0.1.2"});
    // The offset skips the 16-byte block, the 4-byte name and the first entry (1 + 5 bytes),
    // landing on the second entry's length byte. The entry before it still counts, so this request
    // posts its event.
    body[16 + 4 + 6] = 200;  // the second entry runs past the list
    ASSERT_TRUE(server->SendMessage(3, kNsmInfo, body));
    // A zero length ends the list at once, so the valid "0.1.1" behind it is not reached and
    // nothing is posted.
    Bytes empty = InfoRequest(0x40, 1, "eth1", {}, {"", "0.1.1"});
    ASSERT_TRUE(server->SendMessage(3, kNsmInfo, empty));
    // A block whose lengths run past the body is dropped.
    Bytes cut = InfoRequest(0x40, 1, "eth1", {}, {"0.1.1"});
    // The block still announces 26 bytes (16 + 4 + 6) while only 24 are sent.
    cut.resize(cut.size() - 2);
    ASSERT_TRUE(server->SendMessage(3, kNsmInfo, cut));
    ASSERT_TRUE(testsupport::Eventually([&] { return h.TakeData().size() == 1; }));
    EXPECT_EQ(h.Take(), (Lines{"47 0.1.1.1.1"}));
}

TEST_F(NSMLab, ComponentTrackingAndItsNotifications)
{
    RecordingHandler& h = Started(3);
    // Register and deregister from NSM: {u16 A, u16 B, bytes}.
    const std::string dotted = "0.1.1.2.1";
    // The first length counts the terminator: nine characters give 10, and the body is 4 + 10 = 14
    // bytes.
    Bytes track(4 + dotted.size() + 1, 0);
    PutHost16(track, 0, static_cast<uint16_t>(dotted.size() + 1));
    PutText(track, 4, dotted);
    ASSERT_TRUE(server->SendMessage(3, 27, track));
    ASSERT_TRUE(testsupport::Eventually([&] { return h.IsComponentTracked(dotted); }));
    ASSERT_TRUE(server->SendMessage(3, 28, track));
    ASSERT_TRUE(testsupport::Eventually([&] { return !h.IsComponentTracked(dotted); }));
    // A body shorter than its lengths is dropped.
    Bytes cut = track;
    // Leaves two of the ten announced bytes after the 4-byte lengths.
    cut.resize(6);
    ASSERT_TRUE(server->SendMessage(3, 27, cut));
    // The handler's own object notifications go the same way.
    h.SendObjectNotification({P("0.1.1.3.1")}, 1, "ignored");
    // Checked without polling, as this notification is handled in the calling thread and not by
    // the client thread. The second argument chooses: 1 tracks the component, 0 drops it.
    EXPECT_TRUE(h.IsComponentTracked("0.1.1.3.1"));
    h.SendObjectNotification({P("0.1.1.3.1")}, 0, "ignored");
    EXPECT_FALSE(h.IsComponentTracked("0.1.1.3.1"));

    // A stamp for a tracked component goes to NSM as message 26; a value
    // text of 16 characters fills its field without a terminator.
    Bytes storage(sizeof(ov_txtimestamp_comp_info) + 8, 0);
    // The record ends in variable-length bytes, hence the 8 extra bytes of storage. "0.1.1" and
    // "abc" lie there without a separator and are told apart only by the lengths 5 and 3.
    auto* record = reinterpret_cast<ov_txtimestamp_comp_info*>(storage.data());
    record->kind = 2;
    record->first_len = 5;
    record->second_len = 3;
    std::memcpy(record->bytes, "0.1.1abc", 8);
    EXPECT_EQ(h.OnCPDPTracking(nullptr, *record, "0123456789abcdef"), 0);
    // The text fills offsets 4 to 19 completely and the first length follows directly at 20. With
    // 24 fixed bytes, 8 variable ones and the header the message is 40 bytes long.
    Bytes body(24 + 8, 0);
    body[0] = 2;
    PutText(body, 4, "0123456789abcdef");
    PutHost16(body, 20, 5);
    PutHost16(body, 22, 3);
    PutText(body, 24, "0.1.1abc");
    EXPECT_EQ(Wait(26, 1)[0].bytes, Concat(Header(3, 26, 40), body));
}

TEST_F(NSMLab, StartWaitsForTheCPDPAcknowledgement)
{
    // Transmit timestamps: the port kernel with the capability bit.
    std::filesystem::create_directories(root.Path() + "/proc/sys/net/ovnam_llm");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // handler starts.
    std::ofstream(root.Path() + "/proc/sys/net/ovnam_llm/caps") << (1u << 17) << "\n";
    pal_port_kernel_set_override(1);
    struct Restore {
        // Runs on every way out, including an early return from a failed ASSERT, so the override
        // does not leak into later tests.
        ~Restore() { pal_port_kernel_set_override(-1); }
    } restore;

    // Built by hand because Started() calls Start() on the test's own thread, which would block
    // there with nobody left to send the acknowledgement.
    ports.push_back(std::make_unique<OspfPort>(3));
    handlers.push_back(std::make_unique<RecordingHandler>(&ports.back()->port, &ports.back()->stats));
    RecordingHandler& h = *handlers.back();
    std::atomic<bool> returned{false};
    std::thread starter([&] {
        h.Start();
        returned = true;
    });
    // The service request goes out before Start() begins to hold, so it marks the point at which
    // the start must still be waiting.
    Wait(kNsmServiceRequest, 1);
    EXPECT_FALSE(returned.load());
    EXPECT_FALSE(h.IsStarted());
    ASSERT_TRUE(server->SendMessage(3, 29, {}));
    starter.join();
    EXPECT_TRUE(h.IsStarted());
    EXPECT_TRUE(h.GetEventGenerator().IsRunning());
    // A second acknowledgement starts nothing.
    ASSERT_TRUE(server->SendMessage(3, 29, {}));
    h.Stop();
    EXPECT_FALSE(h.IsStarted());
}

TEST_F(NSMLab, AStartWithoutAcknowledgementGoesOnAfter20Seconds)
{
    std::filesystem::create_directories(root.Path() + "/proc/sys/net/ovnam_llm");
    std::ofstream(root.Path() + "/proc/sys/net/ovnam_llm/caps") << (1u << 17) << "\n";
    pal_port_kernel_set_override(1);
    struct Restore {
        ~Restore() { pal_port_kernel_set_override(-1); }
    } restore;
    // Set up before the handler exists, so the 20 seconds are counted on the manual clock and the
    // test need not wait them out.
    EmProto_Clock::ScopedManualClock clock;

    ports.push_back(std::make_unique<OspfPort>(3));
    handlers.push_back(std::make_unique<RecordingHandler>(&ports.back()->port, &ports.back()->stats));
    RecordingHandler& h = *handlers.back();
    std::atomic<bool> returned{false};
    std::thread starter([&] {
        h.Start();
        returned = true;
    });
    Wait(kNsmServiceRequest, 1);
    // The bound runs from where the start takes it: the clock moves once
    // the start holds (a move before would only push the bound on).
    ASSERT_TRUE(testsupport::Eventually([&] { return h.StartHeldUntilMs() != 0; }));
    EXPECT_EQ(h.StartHeldUntilMs(), EmProto_Clock::NowMs() + EOSPFProtocolHandler::kStartWaitMs);
    // One millisecond short of the bound: 19999 must not release the start, and the single step
    // below completes the 20000.
    clock->Advance(19999);
    EXPECT_FALSE(returned.load());
    clock->Advance(1);
    starter.join();
    EXPECT_TRUE(h.IsStarted());
    // Zero means that no start is being held, which is also why the poll above waits for a nonzero
    // value.
    EXPECT_EQ(h.StartHeldUntilMs(), 0u);
    // A late acknowledgement starts nothing.
    ASSERT_TRUE(server->SendMessage(3, 29, {}));
    // The engines' receive thread paces itself on the clock.
    std::atomic<bool> stopped{false};
    // Stop() runs on its own thread while this one keeps moving the clock. With the clock standing
    // still, the receive thread would not finish its wait and Stop() would not return.
    std::thread stopper([&] {
        h.Stop();
        stopped = true;
    });
    while (!stopped) clock->Advance(100);
    stopper.join();
}

TEST_F(NSMLab, StaticArpPairsInterfacesOfOneVlanStack)
{
    // The runner is called from the client thread when reports arrive and from the test thread on
    // a release, so the recorded lines need a lock.
    std::mutex lock;
    Lines calls;
    EOSPFStaticArp::SetRunner([&](const std::vector<std::string>& argv) {
        std::string line;
        for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(line);
        return 0;
    });
    auto take = [&] {
        std::lock_guard<std::mutex> guard(lock);
        Lines out;
        out.swap(calls);
        return out;
    };
    RecordingHandler& h = Started(3, true);
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    for (uint32_t i : {1, 2, 3}) {
        h.AcquireNSMInterface(i, "e" + std::to_string(i), P("0.1.1.1.1"), address, systemName, linkValue, paired);
    }
    Wait(kNsmInterfaceRegister, 3);
    // 1 and 2 share a one-tag stack, 3 has no tag.
    Report(h, 3, 1, "e1", "va", "10.0.0.1", 1, 1);
    Report(h, 3, 2, "e2", "vb", "10.0.0.2", 2, 1);
    // Nothing can be paired until both sides have an address, so both entries appear with the
    // second report. Each interface gets the other's address and hardware address, under the
    // system names va and vb rather than e1 and e2. The entry on the interface that changed comes
    // first.
    EXPECT_EQ(take(), (Lines{"arp -s 10.0.0.1 02:00:00:00:00:01 -i vb", "arp -s 10.0.0.2 02:00:00:00:00:02 -i va"}));
    EXPECT_TRUE(h.IsGrouped(1, "e1"));
    EXPECT_TRUE(h.IsGrouped(2, "e2"));
    EXPECT_TRUE(h.AcquireNSMInterface(2, "e2", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    EXPECT_TRUE(paired);
    // A third addressed interface is neither paired nor grouped.
    Report(h, 3, 3, "e3", "vc", "10.0.0.3", 3, 0);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(h.IsGrouped(3, "e3"));
    EXPECT_TRUE(h.AcquireNSMInterface(3, "e3", P("0.1.1.1.1"), address, systemName, linkValue, paired));
    EXPECT_FALSE(paired);

    // Losing the address unpairs; getting it back pairs again.
    ASSERT_TRUE(server->SendMessage(3, kNsmAddressDelete, FakeNSMServer::EncodeAddress(Address(2, "e2", "10.0.0.2", 24))));
    ASSERT_TRUE(testsupport::Eventually([&] { return !h.IsGrouped(2, "e2"); }));
    // Both entries go although only interface 2 lost its address. Again the one on the changed
    // interface, vb, comes first.
    EXPECT_EQ(take(), (Lines{"arp -d 10.0.0.1 -i vb", "arp -d 10.0.0.2 -i va"}));
    // Only the address is sent again; the system name and hardware address are still held from the
    // earlier link report.
    ASSERT_TRUE(server->SendAddress(3, kNsmAddressAdd, Address(2, "e2", "10.0.0.2", 24)));
    ASSERT_TRUE(testsupport::Eventually([&] { return h.IsGrouped(2, "e2"); }));
    EXPECT_EQ(take(), (Lines{"arp -s 10.0.0.1 02:00:00:00:00:01 -i vb", "arp -s 10.0.0.2 02:00:00:00:00:02 -i va"}));

    // Releasing an interface unpairs it.
    EXPECT_TRUE(h.ReleaseNSMInterface(1, "e1"));
    // Here interface 1 changed, so its own entry on va is deleted first, the reverse of the order
    // above.
    EXPECT_EQ(take(), (Lines{"arp -d 10.0.0.2 -i va", "arp -d 10.0.0.1 -i vb"}));
}

// Needs no server or handler: Add and Delete are called directly and the runner records each
// argument in brackets, so that the boundaries between arguments can be checked. A refused call
// returns -1 and does not reach the runner.
TEST(OSPFStaticArp, OnlyPlainArgumentsReachTheTool)
{
    Lines calls;
    EOSPFStaticArp::SetRunner([&](const std::vector<std::string>& argv) {
        std::string line;
        for (const std::string& a : argv) line += "[" + a + "]";
        calls.push_back(line);
        return 0;
    });
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1", "02:00:00:00:00:01", "veth 1;x"), 0);
    // A leading dash would be read by the tool as an option, so such a name is refused; the "-d"
    // given as hardware address below is refused too.
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1", "02:00:00:00:00:01", "-i"), -1);
    // 16 characters are one too many: a Linux interface name has at most 15 plus its terminator.
    // The 15-character name in the Delete below is accepted.
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1", "02:00:00:00:00:01", "sixteen-chars-xx"), -1);
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1", "02:00:00:00:00:01", std::string("a\tb")), -1);
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1", "02:00:00:00:00:01", ""), -1);
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1; reboot", "02:00:00:00:00:01", "va"), -1);
    EXPECT_EQ(EOSPFStaticArp::Add("10.0.0.1", "-d", "va"), -1);
    EXPECT_EQ(EOSPFStaticArp::Delete("10.0.0.1", "fifteen-chars-x"), 0);
    // Each value is one argument: a blank or a ";" means nothing to a tool
    // run without a shell.
    EXPECT_EQ(calls, (Lines{"[arp][-s][10.0.0.1][02:00:00:00:00:01][-i][veth 1;x]",
                            "[arp][-d][10.0.0.1][-i][fifteen-chars-x]"}));
    // The runner captures the local `calls` by reference and this test has no TearDown, so it must
    // be reset before the function returns.
    EOSPFStaticArp::SetRunner(nullptr);
}

}  // namespace ospf_handler_nsm
