// NSM's interface message between the library's and the daemon core's
// sides of the one NSM codec: what the library writes (its 20-byte system
// name, only the TLVs it sends) the daemon core's client reads field for
// field, and what the daemon core writes the library reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eNSMCodec.h"
#include "ov_nsm_msg.h"
#include "pal_memory.h"

namespace {

const uint8_t kMac[6] = {0, 0x11, 0x22, 0x33, 0x44, 0x55};

struct MemStarted {
    MemStarted()
    {
        if (!pal_mem_ctx_get()) pal_mem_start();
    }
};

// What the daemon core's decoder hands its handler, copied out.
ov_nsm_link g_link;
std::string g_opaque;
int Keep(int, nsm_client_handler*, void* body)
{
    g_link = *static_cast<ov_nsm_link*>(body);
    g_opaque.assign(reinterpret_cast<const char*>(g_link.opaque), g_link.opaque_len);
    g_link.opaque = nullptr;
    return 0;
}

}  // namespace

TEST(NSMWire, TheLibrarysLinkIsReadByTheDaemonCore)
{
    static MemStarted mem;
    struct Case {
        uint32_t presence;
    } cases[] = {
        {kNsmLinkValue1 | kNsmLinkValue2 | kNsmLinkValue | kNsmLinkHardware | kNsmLinkSystemName},
        {kNsmLinkValue1 | kNsmLinkHardware},
        {0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presence);
        nsm_msg_link link{};
        link.system_ifindex = 9;
        link.id = 4;
        ov_nsm_set_interface_name(link.name, "eth4");
        link.presence = c.presence;
        link.flags = 0x1003;
        link.value2 = 2;
        link.value3 = 3;
        link.hw_type = 1;
        link.hw_len = 6;
        std::memcpy(link.hw_addr, kMac, 6);
        ov_nsm_link_set_system_name(link, "port-4");
        uint8_t buffer[400];
        uint8_t* cursor = buffer;
        uint16_t size = sizeof buffer;
        const int n = ov_nsm_encode_link(cursor, size, link);
        ASSERT_GT(n, 0);

        g_link = ov_nsm_link{};
        nsm_msg_hdr hdr{0, NSM_MSG_LINK_ADD, uint16_t(n + NSM_MSG_HEADER_SIZE), 0};
        const uint8_t* in = buffer;
        uint16_t left = uint16_t(n);
        ASSERT_EQ(nsm_decode_link(&in, &left, &hdr, nullptr, Keep), 0);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(g_link.system_ifindex, 9u);
        EXPECT_EQ(g_link.id, 4u);
        EXPECT_STREQ(g_link.name, "eth4");
        EXPECT_EQ(g_link.presence, c.presence);
        if (c.presence & kNsmLinkValue1) {
            EXPECT_EQ(g_link.flags, 0x1003u);
        }
        if (c.presence & kNsmLinkValue2) {
            EXPECT_EQ(g_link.value2, 2u);
        }
        if (c.presence & kNsmLinkValue) {
            EXPECT_EQ(g_link.value3, 3u);
        }
        if (c.presence & kNsmLinkHardware) {
            EXPECT_EQ(g_link.hw_type, 1);
            ASSERT_EQ(g_link.hw_len, 6u);
            EXPECT_EQ(std::memcmp(g_link.hw_addr, kMac, 6), 0);
        }
        if (c.presence & kNsmLinkSystemName) {
            EXPECT_EQ(std::string(g_opaque.c_str()), "port-4");
        }
    }
}

TEST(NSMWire, TheDaemonCoresLinkIsReadByTheLibrary)
{
    static MemStarted mem;
    ov_nsm_link link{};
    link.system_ifindex = 9;
    link.id = 4;
    std::strcpy(link.name, "eth4");
    link.presence = (1u << NSM_LINK_TLV_FLAGS) | (1u << NSM_LINK_TLV_VALUE2) | (1u << NSM_LINK_TLV_VALUE3) |
                    (1u << NSM_LINK_TLV_HW_ADDR) | (1u << NSM_LINK_TLV_OPAQUE);
    link.flags = 0x1003;
    link.value2 = 2;
    link.value3 = 3;
    link.hw_type = 1;
    link.hw_len = 6;
    std::memcpy(link.hw_addr, kMac, 6);
    uint8_t name[20] = "port-4";
    link.opaque = name;
    link.opaque_len = sizeof name;
    uint8_t buffer[400];
    uint8_t* cursor = buffer;
    uint16_t room = sizeof buffer;
    const int n = nsm_encode_link(&cursor, &room, &link);
    ASSERT_GT(n, 0);

    nsm_msg_link back{};
    const uint8_t* in = buffer;
    uint16_t left = uint16_t(n);
    ASSERT_EQ(ov_nsm_decode_link(in, left, back), n);
    EXPECT_EQ(back.system_ifindex, 9u);
    EXPECT_EQ(back.id, 4u);
    EXPECT_STREQ(back.name, "eth4");
    EXPECT_EQ(back.presence, link.presence);
    EXPECT_EQ(back.flags, 0x1003u);
    EXPECT_EQ(back.value2, 2u);
    EXPECT_EQ(back.value3, 3u);
    EXPECT_EQ(back.hw_type, 1);
    ASSERT_EQ(back.hw_len, 6u);
    EXPECT_EQ(std::memcmp(back.hw_addr, kMac, 6), 0);
    EXPECT_EQ(ov_nsm_link_system_name(back), "port-4");
}

TEST(NSMWire, TheDaemonCoresAddressIsReadByTheLibrary)
{
    static MemStarted mem;
    struct Case {
        uint16_t family;
        int size, prefix;
        std::vector<uint8_t> address;
    } cases[] = {
        {NSM_AF_IPV4, NSM_ADDR_IPV4_SIZE, 24, {10, 0, 0, 1}},
        {NSM_AF_IPV6, NSM_ADDR_IPV6_SIZE, 64, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        ov_nsm_address a{};
        a.id = 4;
        std::strcpy(a.name, "eth4");
        a.attr = 0xAAAA0001;
        a.flags[0] = 1;
        a.prefix_length = uint8_t(c.prefix);
        a.family = c.family;
        std::memcpy(a.address, c.address.data(), c.address.size());
        uint8_t buffer[400];
        uint8_t* cursor = buffer;
        uint16_t room = sizeof buffer;
        ASSERT_EQ(nsm_encode_address(&cursor, &room, &a), c.size);

        nsm_msg_address back{};
        const uint8_t* in = buffer;
        uint16_t left = uint16_t(c.size);
        ASSERT_EQ(ov_nsm_decode_address(in, left, back), c.size);
        EXPECT_EQ(back.id, 4u);
        EXPECT_STREQ(back.name, "eth4");
        EXPECT_EQ(back.attr, 0xAAAA0001u);
        EXPECT_EQ(back.flags[0], 1);
        EXPECT_EQ(back.prefix_length, c.prefix);
        EXPECT_EQ(back.family, c.family);
        EXPECT_EQ(std::memcmp(back.address, c.address.data(), c.address.size()), 0);
    }
}
