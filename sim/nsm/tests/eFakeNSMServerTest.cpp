// The NSM stand-in's own duties beyond recording: answering registrations of
// bound interfaces as the NSM server does, reading a system interface from
// the kernel, and reading back the BGP-LS data (type 58) a client exports.
#include <gtest/gtest.h>

#include <net/if.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "eBgpLsNsm.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"

using SimNSM::BgpLsExport;
using SimNSM::FakeNSMServer;
using SimNSM::SystemInterface;
using SimNSM::SystemIpv6Address;

namespace {

// A blocking client with one connection for its lifetime. Receive relies on the header's length
// field, so the messages on the stream must be well framed.
class Socket {
public:
    explicit Socket(const std::string& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies the terminator too; the path and its terminator must fit in sun_path, which the
        // short directory names of the fixture ensure.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Socket() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    void Send(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // One whole message, or empty when none comes within the limit (the
    // server answers at once; the limit only bounds a failing test).
    std::vector<uint8_t> Receive()
    {
        std::vector<uint8_t> message;
        // Bytes 2 and 3 hold the length of the whole message, high byte first, and are read only
        // once the header is complete. A message of 144 bytes carries 00 90 there and is fetched
        // as 8 header bytes, then 136 more.
        while (message.size() < kNsmHeaderSize ||
               message.size() < static_cast<std::size_t>((message[2] << 8) | message[3])) {
            pollfd p{m_fd, POLLIN, 0};
            // The limit applies to each wait, not to the message as a whole, so a message that
            // trickles in may take longer.
            if (::poll(&p, 1, 5000) <= 0) return {};
            // Asks for no more than the current message still lacks. Anything behind it stays in
            // the socket for the next Receive, which is how a link and the address after it come
            // out separately.
            const std::size_t want =
                message.size() < kNsmHeaderSize ? kNsmHeaderSize - message.size()
                                                : static_cast<std::size_t>((message[2] << 8) | message[3]) - message.size();
            std::vector<uint8_t> chunk(want);
            const ssize_t n = ::recv(m_fd, chunk.data(), want, 0);
            // Zero means the server closed the connection and a negative value an error; either
            // way a partial message is thrown away.
            if (n <= 0) return {};
            message.insert(message.end(), chunk.begin(), chunk.begin() + n);
        }
        return message;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Sends the request block as it lies in memory, with the fields not set here left at zero; Frame
// adds the header and its length.
std::vector<uint8_t> Registration(uint8_t port, uint32_t ifIndex, const std::string& name)
{
    nsm_msg_interface_request block{};
    block.ifindex = ifIndex;
    ov_nsm_set_interface_name(block.ifname, name);
    const auto* p = reinterpret_cast<const uint8_t*>(&block);
    return FakeNSMServer::Frame(port, kNsmInterfaceRegister, std::vector<uint8_t>(p, p + sizeof block));
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace fake_nsm_server_test {

class FakeNSM : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. Each test
        // gets its own directory, which keeps the socket paths of parallel runs apart.
        char pattern[] = "/tmp/fakensm-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        server = std::make_unique<FakeNSMServer>(m_dir + "/nsm");
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override
    {
        // The server goes before its directory, while the socket path still exists.
        server.reset();
        std::filesystem::remove_all(m_dir);
    }
    std::string Path() const { return m_dir + "/nsm"; }

    std::unique_ptr<FakeNSMServer> server;

private:
    std::string m_dir;
};

TEST_F(FakeNSM, ARegistrationOfABoundNameIsAnsweredWithLinkThenAddress)
{
    SystemInterface system;
    system.name = "vE";
    // Not the default of 1500, so finding 1476 in the link shows that the value came from this
    // binding.
    system.mtu = 1476;
    system.hardwareAddress = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    const uint8_t address[4] = {10, 50, 0, 2};
    std::memcpy(system.address, address, 4);
    system.prefixLength = 24;
    system.hasAddress = true;
    server->BindInterface("eth0", system);

    Socket client(Path());
    ASSERT_TRUE(client.Connected());
    // An unbound name gets no answer: the first answer is the bound one's.
    client.Send(Registration(3, 6, "eth9"));
    client.Send(Registration(3, 7, "eth0"));

    const std::vector<uint8_t> linkMessage = client.Receive();
    ASSERT_GE(linkMessage.size(), static_cast<std::size_t>(kNsmHeaderSize));
    EXPECT_EQ(linkMessage[0], 3);
    EXPECT_EQ(linkMessage[1], kNsmLinkAdd);
    const uint8_t* cursor = linkMessage.data() + kNsmHeaderSize;
    uint16_t size = static_cast<uint16_t>(linkMessage.size() - kNsmHeaderSize);
    nsm_msg_link link{};
    ASSERT_GT(ov_nsm_decode_link(cursor, size, link), 0);
    // The index tells whose answer this is: 6 would mean that the unbound eth9 had been answered.
    EXPECT_EQ(link.id, 7u);
    EXPECT_EQ(std::string(link.name), "eth0");
    // The link carries two names: the emulated one the client registered and the system one it is
    // bound to.
    EXPECT_EQ(ov_nsm_link_system_name(link), "vE");
    EXPECT_EQ(link.value3, 1476u);
    EXPECT_EQ(link.hw_type, 1);
    // Asserted rather than expected, since the next check reads six bytes of the address.
    ASSERT_EQ(link.hw_len, 6u);
    EXPECT_EQ(std::vector<uint8_t>(link.hw_addr, link.hw_addr + 6), system.hardwareAddress);

    // The address must be the very next message on the connection; it repeats the port and
    // interface index of the registration.
    const std::vector<uint8_t> addressMessage = client.Receive();
    ASSERT_GE(addressMessage.size(), static_cast<std::size_t>(kNsmHeaderSize));
    EXPECT_EQ(addressMessage[0], 3);
    EXPECT_EQ(addressMessage[1], kNsmAddressAdd);
    cursor = addressMessage.data() + kNsmHeaderSize;
    size = static_cast<uint16_t>(addressMessage.size() - kNsmHeaderSize);
    nsm_msg_address got{};
    ASSERT_GT(ov_nsm_decode_address(cursor, size, got), 0);
    EXPECT_EQ(got.id, 7u);
    EXPECT_EQ(got.prefix_length, 24);
    EXPECT_EQ(std::vector<uint8_t>(got.address, got.address + 4), std::vector<uint8_t>(address, address + 4));

    const auto bound = server->Bound();
    // Two registrations were sent but only the bound one counts as answered.
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0], std::make_pair(std::string("eth0"), std::string("vE")));
}

TEST_F(FakeNSM, ABoundInterfaceReportsItsAddressesOfBothFamiliesInTheirOwnSizes)
{
    SystemInterface system;
    system.name = "vE";
    const uint8_t v4[4] = {10, 62, 0, 2};
    std::memcpy(system.address, v4, 4);
    system.prefixLength = 24;
    system.hasAddress = true;
    SystemIpv6Address linkLocal;
    inet_pton(AF_INET6, "fe80::200:ff:fe00:6201", linkLocal.address);
    linkLocal.prefixLength = 64;
    SystemIpv6Address global;
    inet_pton(AF_INET6, "2001:db8:62::2", global.address);
    global.prefixLength = 64;
    // The global address is put ahead of the link-local one and the table below expects the same
    // order, so a server that sorted them would fail.
    system.ipv6Addresses = {global, linkLocal};
    server->BindInterface("eth0", system);
    Socket client(Path());
    ASSERT_TRUE(client.Connected());
    client.Send(Registration(3, 7, "eth0"));
    // The link has to be taken off the stream first, or the loop below would compare it with the
    // IPv4 entry.
    EXPECT_EQ(client.Receive()[1], kNsmLinkAdd);
    struct Expected {
        uint16_t family;
        std::size_t size;
        const uint8_t* bytes;
        std::size_t length;
        uint8_t prefix;
    };
    // IPv4 comes first, then the IPv6 addresses as listed in the binding. The size is that of the
    // body, without the header.
    const Expected expected[] = {{NSM_AF_IPV4, NSM_ADDR_IPV4_SIZE, v4, 4, 24},
                                 {NSM_AF_IPV6, NSM_ADDR_IPV6_SIZE, global.address, 16, 64},
                                 {NSM_AF_IPV6, NSM_ADDR_IPV6_SIZE, linkLocal.address, 16, 64}};
    for (const Expected& e : expected) {
        const std::vector<uint8_t> message = client.Receive();
        // Checks the exact size, which also stops the test on an empty result before the message
        // is indexed.
        ASSERT_EQ(message.size(), kNsmHeaderSize + e.size);
        EXPECT_EQ(message[1], kNsmAddressAdd);
        const uint8_t* cursor = message.data() + kNsmHeaderSize;
        uint16_t size = static_cast<uint16_t>(message.size() - kNsmHeaderSize);
        nsm_msg_address got{};
        // The decoder returns the bytes it used, so equality means that the body has nothing left
        // over for its family.
        ASSERT_EQ(ov_nsm_decode_address(cursor, size, got), static_cast<int>(e.size));
        EXPECT_EQ(got.family, e.family);
        EXPECT_EQ(got.id, 7u);
        EXPECT_EQ(got.prefix_length, e.prefix);
        EXPECT_EQ(std::vector<uint8_t>(got.address, got.address + e.length),
                  std::vector<uint8_t>(e.bytes, e.bytes + e.length));
    }
}

TEST_F(FakeNSM, ASystemInterfaceWithoutAnAddressIsBoundByItsLinkAlone)
{
    SystemInterface system;
    system.name = "vX";
    // The defaults do the work here: hasAddress is false and both the IPv6 list and the hardware
    // address are empty.
    server->BindInterface("eth1", system);
    Socket client(Path());
    ASSERT_TRUE(client.Connected());
    client.Send(Registration(4, 9, "eth1"));
    client.Send(Registration(4, 10, "eth1"));
    // Two registrations, two links: no address message between them.
    for (uint32_t index : {9u, 10u}) {
        const std::vector<uint8_t> message = client.Receive();
        ASSERT_GE(message.size(), static_cast<std::size_t>(kNsmHeaderSize));
        EXPECT_EQ(message[1], kNsmLinkAdd);
        const uint8_t* cursor = message.data() + kNsmHeaderSize;
        uint16_t size = static_cast<uint16_t>(message.size() - kNsmHeaderSize);
        nsm_msg_link link{};
        ASSERT_GT(ov_nsm_decode_link(cursor, size, link), 0);
        // Indexes 9 and 10 in turn show that each registration got its own link, even though both
        // name the same interface.
        EXPECT_EQ(link.id, index);
        // An empty hardware address must leave the presence bit clear instead of reporting an
        // address of length zero.
        EXPECT_EQ(link.presence & kNsmLinkHardware, 0u);
    }
}

// Needs no server: the read is a static call on the network namespace the test runs in, so the
// checks allow for what that namespace may lack.
TEST(FakeNSMSystemInterface, TheLoopbackIsReadFromTheKernel)
{
    SystemInterface lo;
    ASSERT_TRUE(FakeNSMServer::ReadSystemInterface("lo", lo));
    EXPECT_EQ(lo.name, "lo");
    EXPECT_GT(lo.mtu, 0u);
    EXPECT_EQ(lo.systemIndex, ::if_nametoindex("lo")) << "the kernel's index, which the link add reports";
    EXPECT_NE(lo.systemIndex, 0u);
    EXPECT_TRUE(lo.hardwareAddress.empty()) << "the loopback has no Ethernet address";
    // A loopback that is down in a fresh namespace may have no address, which is not a failure.
    if (lo.hasAddress) {
        EXPECT_EQ(lo.address[0], 127);
        EXPECT_EQ(lo.prefixLength, 8);
    }
    // ::1/128 unless IPv6 is off here.
    for (const SystemIpv6Address& a : lo.ipv6Addresses) {
        EXPECT_EQ(a.address[15], 1);
        EXPECT_EQ(a.prefixLength, 128);
    }
    SystemInterface none;
    EXPECT_FALSE(FakeNSMServer::ReadSystemInterface("no-such-if", none));
    EXPECT_FALSE(FakeNSMServer::ReadSystemInterface("", none));
    // Forty characters exceed what the kernel allows for an interface name (IFNAMSIZ), so this
    // must be refused and not cut to fit.
    EXPECT_FALSE(FakeNSMServer::ReadSystemInterface(std::string(40, 'x'), none));
}

namespace {

// A node NLRI of router 1.2.3.4 with one attribute, as the OSPF export
// sends it.
std::vector<uint8_t> NodeExport(uint8_t port, uint8_t flags, uint8_t operation)
{
    ov_bgp_ls_info_context ctx;
    // The same count is passed to every prepare call, for the descriptors and the attribute alike,
    // so it must not be reset between them.
    int count = 0;
    const uint32_t routerId = 0x01020304;
    // The second argument is the parent: null puts the node NLRI at the top, local hangs under it,
    // and the three descriptors under local. The lengths follow from the nesting: three
    // descriptors of 4 + 4 bytes give local 24 (0018), and 1 protocol byte, 8 identifier bytes,
    // local's 4-byte header and those 24 give the node 37 (0025).
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsNodeNlri, {3, uint64_t{0}});
    ov_bgp_ls_tlv* local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, kBgpLsLocalNode);
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {512, 0});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {513, 0});
    // The router id goes in as a host-order integer and is expected on the wire as 01 02 03 04.
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {515, &routerId, 4});
    const uint8_t name[3] = {'r', 't', '1'};
    // Becomes type 0402, length 0003 and the bytes 72 74 31.
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1026, {sizeof name, name});
    // Shared by all calls and overwritten by each; the vector returned is a copy, so earlier
    // results stay valid.
    static uint8_t message[4096];
    const uint8_t data[2] = {0xDA, 0x7A};
    const int total = ov_bgp_ls_data_mesg_build(message, port, &ctx, 5, "vE", data, 2, flags, 3, operation);
    // A total of zero or less means that the build failed. It becomes an empty vector, which the
    // decoding tests assert against before they go on.
    return total > 0 ? std::vector<uint8_t>(message, message + total) : std::vector<uint8_t>();
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    // Room for two digits and the terminator, enough for any byte value.
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X", v);
        out += b;
    }
    return out;
}

}  // namespace

TEST(FakeNSMBgpLs, AnExportIsReadBackPartByPart)
{
    // Port 2, an unsolicited export and an advertisement; these values differ from the fields'
    // defaults, so a field the decoder skipped would show.
    const std::vector<uint8_t> message = NodeExport(2, 0x80, 1);
    ASSERT_FALSE(message.empty());
    BgpLsExport ls;
    ASSERT_TRUE(FakeNSMServer::DecodeBgpLsExport(message, ls));
    EXPECT_EQ(ls.port, 2);
    EXPECT_EQ(ls.flags, 0x80);
    EXPECT_EQ(ls.interfaceId, 5u);
    EXPECT_EQ(ls.name, "vE");
    EXPECT_EQ(ls.data, (std::vector<uint8_t>{0xDA, 0x7A}));
    EXPECT_EQ(ls.operation, 1);
    EXPECT_EQ(ls.protocolId, 3);
    // Node Name (1026), RFC 7752 section 3.3.1.3.
    EXPECT_EQ(Hex(ls.attributes), "0402000372" "7431");
    // Node NLRI (1): protocol 3 (OSPFv2), identifier 0, Local Node
    // Descriptors (256) with AS (512) 0, BGP-LS Identifier (513) 0 and
    // IGP Router-ID (515) 1.2.3.4.
    EXPECT_EQ(Hex(ls.nlri), "00010025" "03" "0000000000000000" "01000018" "0200000400000000" "0201000400000000"
                            "0203000401020304");
    // The AS and identifier values, counted from the NLRI's first byte.
    EXPECT_EQ(ls.offsets[0], 21);
    // Before the AS value lie the node header (4), protocol (1), identifier (8), local header (4)
    // and the AS header (4), which makes 21. Its 4 bytes and the next 4-byte header lead to 29.
    EXPECT_EQ(ls.offsets[1], 29);
    EXPECT_EQ(ls.offsets[2], 0);
}

TEST(FakeNSMBgpLs, AMessageThatDoesNotHoldItsPartsIsRefused)
{
    const std::vector<uint8_t> whole = NodeExport(1, 0, 2);
    ASSERT_FALSE(whole.empty());
    BgpLsExport ls;
    // Cut anywhere, with the header length left as it was or set to the
    // cut: never read past what is there.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        EXPECT_FALSE(FakeNSMServer::DecodeBgpLsExport(part, ls)) << "cut at " << cut;
        // Below a full header the length bytes may not be there to patch.
        if (cut >= kNsmHeaderSize) {
            // With the length patched, the header agrees with the bytes present (a cut at 50 gives
            // 00 32), so the refusal has to come from the lengths of the parts inside.
            part[2] = static_cast<uint8_t>(cut >> 8);
            part[3] = static_cast<uint8_t>(cut);
            EXPECT_FALSE(FakeNSMServer::DecodeBgpLsExport(part, ls)) << "cut at " << cut << ", length patched";
        }
    }
    // Bytes behind the message the header gives are not part of it.
    std::vector<uint8_t> longer = whole;
    // The reverse of a cut: more bytes than the header announces is accepted, and the surplus must
    // not leak into the last part.
    longer.insert(longer.end(), 16, 0xEE);
    ASSERT_TRUE(FakeNSMServer::DecodeBgpLsExport(longer, ls));
    EXPECT_EQ(ls.operation, 2);
    // A message of another type.
    std::vector<uint8_t> other = whole;
    // Byte 1 of the header is the type; the rest stays a valid export, so the type alone causes
    // the refusal.
    other[1] = kNsmInterfaceRegister;
    EXPECT_FALSE(FakeNSMServer::DecodeBgpLsExport(other, ls));
    // A part length that runs past the message.
    std::vector<uint8_t> bad = whole;
    // Comes to 44: the header is 8 bytes, and the two 2s are the name "vE" and the two data bytes
    // NodeExport passes. A longer name or more data there would move this offset.
    const std::size_t attributes = kNsmHeaderSize + 16 + 2 + 2 + 16;
    // Pins the layout: if the part no longer starts here, the test stops instead of corrupting
    // some other byte.
    ASSERT_EQ(bad[attributes], 2);
    // The two bytes after the part's first one are its length; FFFF claims 65535 bytes, far more
    // than the message has.
    bad[attributes + 1] = 0xFF;
    bad[attributes + 2] = 0xFF;
    EXPECT_FALSE(FakeNSMServer::DecodeBgpLsExport(bad, ls));
}

TEST_F(FakeNSM, TheExportsOfAClientAreKeptDecoded)
{
    Socket client(Path());
    ASSERT_TRUE(client.Connected());
    client.Send(NodeExport(3, 0x80, 1));
    client.Send(Registration(3, 1, "eth0"));
    client.Send(NodeExport(3, 0x80, 2));
    // The server records on its own thread, so a finished send does not mean that the message is
    // in the list yet. The count covers all three messages, the registration included.
    ASSERT_TRUE(server->WaitForMessages(3));
    const std::vector<BgpLsExport> exports = server->BgpLsExports();
    // The registration sent between the two exports is passed over, and the exports keep the order
    // in which they were sent.
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_EQ(exports[0].operation, 1);
    EXPECT_EQ(exports[1].operation, 2);
    EXPECT_EQ(exports[1].port, 3);
}

}  // namespace fake_nsm_server_test
