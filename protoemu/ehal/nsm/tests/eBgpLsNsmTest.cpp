/*
 * Tests for the BGP-LS data that goes out over NSM: the builders, the encoder, and the type 58
 * message around them. A context gathers NLRI and attribute TLVs. The prepare functions hang new
 * TLVs on it, or on a parent TLV that an earlier call returned, so parents come before children.
 * Encoding writes an attribute section and then an NLRI section, records where some node
 * descriptors landed, and empties the context when it succeeds. Most tests compare exact bytes;
 * the last one has scapy and tshark read the result as a BGP UPDATE instead.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eBgpLsNsm.h"
#include "eRefereeSupport.h"
#include "nsmTestSupport.h"
#include "testsupport/sourceTree.h"

namespace {

using nsmcodectest::Hex;

// Reads 16 bits in host order, which is how the section heads and the info block hold their
// lengths; the TLVs inside a section are in network order and are compared as hex. The copy
// through memcpy matters because callers pass odd offsets such as buffer + 1.
uint16_t Host16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The node NLRI of an OSPFv2 router: AS 100, BGP-LS identifier 0 and a
// 4-byte router id in its Local Node Descriptors.
void NodeNlri(ov_bgp_ls_info_context& ctx, int& count, const uint32_t& routerId)
{
    // An NLRI starts with a null parent. The two arguments are the protocol (3) and the 64-bit
    // identifier, which become the first nine value bytes.
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsNodeNlri, {3, uint64_t{0}});
    ASSERT_NE(node, nullptr);
    ov_bgp_ls_tlv* local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, kBgpLsLocalNode);
    ASSERT_NE(local, nullptr);
    // A container call returns the new container, so that descriptors can be put into it, while a
    // descriptor call returns the parent it was given. Hence the comparison with local rather than
    // a mere check for null.
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {512, 100}), local);
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {513, 0}), local);
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {515, &routerId, 4}),
              local);
}

// The value of the attribute built last. The reference points into the context, so it must not be
// used after that attribute is popped or encoded.
const std::vector<uint8_t>& LastAttribute(const ov_bgp_ls_info_context& ctx)
{
    return ctx.attributes.back()->value;
}

}  // namespace

TEST(BgpLs, NodeNlriGolden)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    const uint32_t routerId = 0x01020304;  // a 32-bit value, host order
    NodeNlri(ctx, count, routerId);
    // The count is the running size of the NLRI bytes with their TLV heads: 4 + 9 for the NLRI
    // head, protocol and identifier, 4 for the local node container, and three descriptors of 4 +
    // 4, so 13 + 4 + 24 = 41.
    EXPECT_EQ(count, 41);
    uint8_t buffer[128];
    const int n = ov_nsm_bgp_ls_data_encode(buffer, sizeof buffer, &ctx);
    // Two section heads of 4 bytes and the NLRI. The attribute section comes first even when it is
    // empty, so its head takes bytes 0 to 3 and the NLRI head bytes 4 to 7.
    ASSERT_EQ(n, 4 + 4 + 41);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(Host16(buffer + 1), 0);
    EXPECT_EQ(buffer[4], 1);
    EXPECT_EQ(Host16(buffer + 5), 41);
    EXPECT_EQ(buffer[7], 0);
    // The TLV lengths leave out their own 4-byte heads: 0x25 is 37, the 41 bytes less the head,
    // and 0x18 is 24, the three descriptors. The router id was a host-order number and comes out
    // as 01 02 03 04.
    EXPECT_EQ(Hex(buffer + 8, 41),
              "00 01 00 25 03 00 00 00 00 00 00 00 00 "
              "01 00 00 18 "
              "02 00 00 04 00 00 00 64 "
              "02 01 00 04 00 00 00 00 "
              "02 03 00 04 01 02 03 04");
    // Offsets count from the first NLRI byte, behind the section head, and point at a descriptor's
    // value. The AS number is at 13 + 4 + 4 = 21 and the BGP-LS identifier 8 bytes later at 29.
    // The last two entries belong to a remote node and stay 0 without one.
    EXPECT_EQ(ctx.offsets[0], 21);
    EXPECT_EQ(ctx.offsets[1], 29);
    EXPECT_EQ(ctx.offsets[2], 0);
    EXPECT_EQ(ctx.offsets[3], 0);
    // A successful encoding uses the NLRIs up, so a context can be filled anew but not sent twice.
    EXPECT_TRUE(ctx.nlris.empty());
    // Encoding again gives the two empty sections.
    EXPECT_EQ(ov_nsm_bgp_ls_data_encode(buffer, sizeof buffer, &ctx), 8);
    EXPECT_EQ(Hex(buffer, 8), "02 00 00 00 01 00 00 00");
}

TEST(BgpLs, RemoteNodeOffsets)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    ov_bgp_ls_tlv* link = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsLinkNlri, {3, uint64_t{7}});
    ov_bgp_ls_tlv* local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsLocalNode);
    // The local node gets an AS number but no 513 descriptor, so that the test can tell a missing
    // local identifier (offset 0) from the remote one, which is present.
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {512, 1});
    ov_bgp_ls_tlv* remote = ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsRemoteNode);
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, remote, count, kBgpLsNodeDescriptor, {512, 2});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, remote, count, kBgpLsNodeDescriptor, {513, 3});
    uint8_t buffer[128];
    ASSERT_GT(ov_nsm_bgp_ls_data_encode(buffer, sizeof buffer, &ctx), 0);
    // NLRI head 13, local container 4 + AS TLV 8, remote container 4.
    EXPECT_EQ(ctx.offsets[0], 21);
    EXPECT_EQ(ctx.offsets[1], 0);
    // The remote entries point at values too: behind the 13 bytes of the NLRI head and the 12 of
    // the local container come the remote container's head and the AS descriptor's head, 33 in
    // all. The identifier follows one 8-byte descriptor later, at 41.
    EXPECT_EQ(ctx.offsets[2], 13 + 12 + 4 + 4);
    EXPECT_EQ(ctx.offsets[3], 13 + 12 + 4 + 8 + 4);
}

TEST(BgpLs, EmptyContext)
{
    ov_bgp_ls_info_context ctx;
    uint8_t buffer[8];
    EXPECT_EQ(ov_nsm_bgp_ls_data_encode(buffer, 8, &ctx), 8);
    EXPECT_EQ(Hex(buffer, 8), "02 00 00 00 01 00 00 00");
    EXPECT_EQ(ov_nsm_bgp_ls_data_encode(buffer, 8, nullptr), -1);
    // Even an empty context needs room for both section heads, so 8 bytes are the least that works
    // and 7 are refused.
    EXPECT_EQ(ov_nsm_bgp_ls_data_encode(buffer, 7, &ctx), -1);
}

TEST(BgpLs, DescriptorValueLengths)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    ov_bgp_ls_tlv* prefix =
        ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsIPv4PrefixNlri, {3, uint64_t{0}});
    const uint8_t net[4] = {10, 1, 0, 0};
    // A prefix is sent as its bit length and only as many address bytes as that length needs.
    // Length 0 gives the length byte alone; length 20 needs three bytes, so the value is 14 0A 01
    // 00 and the fourth byte of net is left out.
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsPrefixDescriptor, {265, 0, net});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsPrefixDescriptor, {265, 20, net});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsPrefixDescriptor, {264, 1});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsPrefixDescriptor, {263, 2});
    ASSERT_EQ(prefix->children.size(), 4u);
    auto it = prefix->children.begin();
    EXPECT_EQ((*it++)->ValueLength(), 1);
    EXPECT_EQ((*it)->ValueLength(), 4);
    EXPECT_EQ(Hex((*it++)->value.data(), 4), "14 0A 01 00");
    EXPECT_EQ((*it++)->ValueLength(), 1);
    EXPECT_EQ(Hex((*it)->value.data(), 2), "00 02");

    ov_bgp_ls_tlv* link = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsLinkNlri, {3, uint64_t{0}});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsLinkDescriptor, {258, 5, 6});
    const uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8};
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsLinkDescriptor, {261, v6});
    EXPECT_EQ(Hex(link->children.front()->value.data(), 8), "00 00 00 05 00 00 00 06");
    EXPECT_EQ(link->children.back()->ValueLength(), 16);

    // The area id's bytes go as the caller holds them; a 6-byte system id.
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsNodeNlri, {2, uint64_t{0}});
    ov_bgp_ls_tlv* local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, kBgpLsLocalNode);
    uint32_t area = 0;
    // The bytes are put into the integer directly, so they are in network order on any host. A
    // 4-byte router id differs: it is passed as a host-order number and converted.
    std::memcpy(&area, "\x00\x00\x00\x05", 4);
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {514, area});
    const uint8_t systemId[6] = {1, 2, 3, 4, 5, 6};
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {515, systemId, 6});
    EXPECT_EQ(Hex(local->children.front()->value.data(), 4), "00 00 00 05");
    EXPECT_EQ(local->children.back()->ValueLength(), 6);

    const uint8_t sid[16] = {0xFC};
    ov_bgp_ls_tlv* srv6 = ov_nsm_bgp_ls_srv6_nlri_prepare(&ctx, nullptr, count, 0, 2, 9);
    ASSERT_NE(srv6, nullptr);
    EXPECT_EQ(srv6->type, 6);
    // The SRv6 NLRI has the same nine leading bytes as the others: one byte for the protocol, 2,
    // then the identifier 9 as a 64-bit number in network order.
    EXPECT_EQ(Hex(srv6->value.data(), 9), "02 00 00 00 00 00 00 00 09");
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, srv6, count, kBgpLsSRv6Descriptor, {518, sid}), srv6);
    ov_bgp_ls_tlv* container = ov_nsm_bgp_ls_container_prepare(&ctx, srv6, count, 1252);
    ASSERT_NE(container, nullptr);
    // A fresh container is empty; its length grows only with what is put into it.
    EXPECT_EQ(container->ValueLength(), 0);
}

TEST(BgpLs, BuildersRefuseWhatTheyDoNotKnow)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsNodeNlri, {3, uint64_t{0}});
    // The refused calls differ in what is wrong: an unknown descriptor kind, an unknown descriptor
    // code, an address code without its address, a container without a parent, an NLRI without its
    // identifier, a fraction where 1155 takes a whole number, and a label length of 9.
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, 10, {512, 1}), nullptr);
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, kBgpLsNodeDescriptor, {600, 1}), nullptr);
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, node, count, kBgpLsLinkDescriptor, {259}), nullptr);
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsLocalNode), nullptr);
    EXPECT_EQ(ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsNodeNlri, {3}), nullptr);
    EXPECT_EQ(ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1155, {1.5}), nullptr);
    EXPECT_EQ(ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1099, {0, 0, 9, &count}), nullptr);
    // A refusal leaves nothing half built behind: neither the parent nor the context has gained a
    // TLV.
    EXPECT_TRUE(node->children.empty());
    EXPECT_TRUE(ctx.attributes.empty());
}

TEST(BgpLsDeathTest, UnknownAttributeCodeIsAProgrammingError)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    // Unlike a bad argument, an unknown code ends the process. The call runs in a child process of
    // the test, and the pattern looks for the function's name in what that child writes to its
    // error output.
    EXPECT_DEATH(ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 4242, {1}), "ov_nsm_bgp_ls_attrib_prepare");
}

TEST(BgpLs, AttributeValues)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    // Builds one attribute with the context as its parent and hands back its value bytes. The
    // check is an EXPECT because the ASSERT macros work only in functions that return void; the
    // code is printed so that a failure in the loops below can be traced to its attribute.
    auto attr = [&](int code, ov_bgp_ls_args args) -> const std::vector<uint8_t>& {
        EXPECT_NE(ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, code, args), nullptr) << code;
        return LastAttribute(ctx);
    };
    // Flag 0x08 says that the number is a label, written in 3 bytes, instead of a 4-byte index.
    // The four bytes before it are the same, so the same 16001 (0x3E81) gives 7 bytes with the
    // flag and 8 without.
    EXPECT_EQ(attr(1158, {0x08, 0, 16001}).size(), 7u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 7), "08 00 00 00 00 3E 81");
    EXPECT_EQ(attr(1158, {0x00, 0, 16001}).size(), 8u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 8), "00 00 00 00 00 00 3E 81");

    const uint32_t sizes[2] = {8000, 1000};
    const uint32_t firsts[2] = {16000, 24000};
    // Two leading bytes, then for each range a 3-byte size and a nested TLV 1161 (04 89) with the
    // first label: 2 + 2 * (3 + 4 + 3) = 22. The constant chooses this form with arrays of ranges,
    // but the TLV goes out as type 1034.
    EXPECT_EQ(attr(kBgpLsSRCapabilitiesRanges, {0x80, sizes, 3, firsts, 2}).size(), 22u);
    EXPECT_EQ(ctx.attributes.back()->type, 1034);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 22),
              "80 00 00 1F 40 04 89 00 03 00 3E 80 00 03 E8 04 89 00 03 00 5D C0");
    EXPECT_EQ(attr(1036, {0, sizes, 4, firsts, 1}).size(), 2u + 11u);
    EXPECT_EQ(ctx.attributes.back()->type, 1036);
    // A SID/Label length per range: an index of 4 octets beside a label
    // of 3 (RFC 9085 2.1.1).
    const uint32_t lengths[2] = {4, 3};
    EXPECT_EQ(attr(1036, {0, sizes, lengths, firsts, 2}).size(), 23u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 23),
              "00 00 00 1F 40 04 89 00 04 00 00 3E 80 00 03 E8 04 89 00 03 00 5D C0");
    // The first range is valid and only the second has a length that is not taken. The whole
    // attribute must be refused, so the number of attributes may not change.
    const uint32_t tooLong[2] = {4, 5};
    const std::size_t built = ctx.attributes.size();
    EXPECT_EQ(ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1036, {0, sizes, tooLong, firsts, 2}), nullptr);
    EXPECT_EQ(ctx.attributes.size(), built);
    const uint32_t label = 16000;
    EXPECT_EQ(attr(1034, {0xC0, 8000, 3, &label}).size(), 12u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 12), "C0 00 00 1F 40 04 89 00 03 00 3E 80");

    // The value is 4 bytes and a complete nested 1158 TLV (04 86), so flag 0x08 again decides
    // between 3 and 4 bytes for the number: 4 + 4 + 7 = 15 or 4 + 4 + 8 = 16.
    EXPECT_EQ(attr(1159, {0, 10, 0x08, 0, 500}).size(), 15u);
    EXPECT_EQ(attr(1159, {0, 10, 0x00, 0, 500}).size(), 16u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 8), "00 00 00 0A 04 86 00 08");

    const uint8_t sid6[16] = {0xFC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t neighbour[6] = {1, 2, 3, 4, 5, 6};
    // The arguments are not in wire order: 0x39 is passed fourth but goes out first, as two bytes.
    // 1107 puts the 6-byte neighbour id between these six bytes and the SID, which makes 28 of 22.
    EXPECT_EQ(attr(1106, {0x80, 0, 10, 0x39, 0, sid6}).size(), 22u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 6), "00 39 80 00 0A 00");
    EXPECT_EQ(attr(1107, {0x80, 0, 10, 0x39, 0, sid6, neighbour}).size(), 28u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data() + 6, 6), "01 02 03 04 05 06");
    EXPECT_EQ(attr(1162, {0, 0, 0, 20}).size(), 8u);
    // Here too the last argument goes out first: 0x30 fills the two leading bytes.
    EXPECT_EQ(attr(1250, {0, 0, 0x30}).size(), 4u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 4), "00 30 00 00");
    EXPECT_EQ(attr(1038, {0x4000}).size(), 4u);

    const uint32_t adjacencyLabel = 24001;
    EXPECT_EQ(attr(1099, {0x30, 1, 3, &adjacencyLabel}).size(), 7u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 7), "30 01 00 00 00 5D C1");
    const uint32_t routerId = 0x0A000002;
    // The neighbour's length decides how it is read: 4 means a host-order router id that is
    // converted, 6 means a system id copied as bytes. Both stand at offset 4, ahead of the label.
    EXPECT_EQ(attr(1100, {0x30, 1, &routerId, 4, 3, &adjacencyLabel}).size(), 11u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data() + 4, 4), "0A 00 00 02");
    EXPECT_EQ(attr(1100, {0x30, 1, neighbour, 6, 3, &adjacencyLabel}).size(), 13u);

    const uint8_t psid[3] = {1, 2, 3};
    const uint8_t extra[2] = {7, 8};
    // The sum follows the value field by field. The byte strings psid and extra are copied as they
    // are, while the label is a host number written in the 3 bytes asked for.
    EXPECT_EQ(attr(1033, {0x80, 0, 100, 3, psid, 3, &label, 2, extra}).size(), 1u + 1 + 2 + 1 + 3 + 1 + 1 + 3 + 2);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 15), "80 00 00 64 03 01 02 03 01 03 00 3E 80 07 08");

    EXPECT_EQ(attr(263, {2, 0, 2}).size(), 4u);
    EXPECT_EQ(attr(1089, {1.0e9f}).size(), 4u);
    EXPECT_EQ(Hex(LastAttribute(ctx).data(), 4), "4E 6E 6B 28");
    const float unreserved[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(attr(1091, {unreserved}).size(), 32u);
    const uint16_t metric16 = 10;
    const uint32_t metric32 = 0x00ABCDEF;
    // The pointer must fit the size given: 2 reads a 16-bit host number, 4 a 32-bit one, and 3
    // takes bytes already in wire order.
    EXPECT_EQ(Hex(attr(1095, {2, &metric16}).data(), 2), "00 0A");
    EXPECT_EQ(Hex(attr(1095, {4, &metric32}).data(), 4), "00 AB CD EF");
    EXPECT_EQ(attr(1095, {3, "\x01\x02\x03"}).size(), 3u);
    const uint32_t tags[3] = {1, 2, 3};
    EXPECT_EQ(attr(1153, {3, tags}).size(), 12u);
    // A count of 0 is accepted and gives an attribute with an empty value.
    EXPECT_EQ(attr(1096, {0}).size(), 0u);
    const uint64_t extTags[1] = {0x0102030405060708ULL};
    EXPECT_EQ(Hex(attr(1154, {1, extTags}).data(), 8), "01 02 03 04 05 06 07 08");
    // The same code takes an IPv4 address as a host-order number and an IPv6 address as 16 bytes;
    // the leading length tells them apart.
    EXPECT_EQ(Hex(attr(1171, {4, 0x0A000001}).data(), 4), "0A 00 00 01");
    EXPECT_EQ(attr(1171, {16, sid6}).size(), 16u);
    EXPECT_EQ(attr(1026, {2, "r1"}).size(), 2u);
    EXPECT_EQ(attr(1035, {"\x00\x01", 2}).size(), 2u);
    for (int code : {1024, 1037, 1094, 1152, 1170}) EXPECT_EQ(attr(code, {1}).size(), 1u);
    for (int code : {1028, 1030, 1088, 1092, 1155, 1156}) EXPECT_EQ(attr(code, {1}).size(), 4u);
    EXPECT_EQ(attr(1093, {1}).size(), 2u);
    EXPECT_EQ(attr(1029, {sid6}).size(), 16u);
}

TEST(BgpLs, EncodingRefusesWhatDoesNotFitAndKeepsTheContext)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    std::vector<uint8_t> big(3000, 0x61);
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1097, {big.size(), big.data()});
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1097, {big.size(), big.data()});
    // Both section heads and, for each attribute, a 4-byte head and its 3000 bytes: 6016, more
    // than the 4096 of a message.
    EXPECT_EQ(ov_nsm_bgp_ls_data_size(&ctx), 8 + 2 * 3004);
    static uint8_t message[4096];
    // The builder takes no size for the output, so the caller provides the whole 4096 bytes. When
    // the data do not fit, the context stays as it was, and the caller can drop a part and try
    // again, as the next lines do.
    EXPECT_EQ(ov_bgp_ls_data_mesg_build(message, 1, &ctx, 1, "ospf", nullptr, 0, 128, 3, 1), -1);
    EXPECT_EQ(ctx.attributes.size(), 2u);
    ctx.attributes.pop_back();
    EXPECT_GT(ov_bgp_ls_data_mesg_build(message, 1, &ctx, 1, "ospf", nullptr, 0, 128, 3, 1), 3000);
    EXPECT_TRUE(ctx.attributes.empty());
    // Sending without a connection reports failure.
    EXPECT_FALSE(ov_bgp_ls_data_mesg_send_for_ospf(nullptr, &ctx, 1, "ospf", nullptr, 0, 128, 3, 1));
}

TEST(BgpLs, HeaderRefusesTlvsThatDoNotFit)
{
    uint8_t head[24] = {};
    const uint8_t tlvs[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The head is 16 bytes, so a room of 24 leaves exactly 8 for TLVs. Twelve do not fit, a
    // negative length is refused, and a room of 8 is too small even without TLVs.
    EXPECT_EQ(ov_nsm_encode_bgp_ls_header(head, 24, 1, 3, 1, tlvs, 8, nullptr), 24);
    EXPECT_EQ(ov_nsm_encode_bgp_ls_header(head, 24, 1, 3, 1, tlvs, 12, nullptr), -1);
    EXPECT_EQ(ov_nsm_encode_bgp_ls_header(head, 24, 1, 3, 1, tlvs, -1, nullptr), -1);
    EXPECT_EQ(ov_nsm_encode_bgp_ls_header(head, 8, 1, 3, 1, tlvs, 0, nullptr), -1);
}

TEST(BgpLs, Type58MessageGolden)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    const uint32_t routerId = 0x01020304;
    NodeNlri(ctx, count, routerId);
    static uint8_t message[4096];
    const uint8_t data[2] = {0xDA, 0x7A};
    const int total = ov_bgp_ls_data_mesg_build(message, 2, &ctx, 0x01010101, "ospf", data, 2, 0, 3, 2);
    // The info part is its 16-byte head, the 4 bytes of "ospf" and 2 data bytes, 22 together; the
    // sections are two 4-byte heads and the 41-byte NLRI, 49 together. With the 8-byte message
    // header and the 16-byte BGP-LS head the total is 95.
    const int i = 16 + 4 + 2;
    const int s = 8 + 41;
    ASSERT_EQ(total, 8 + i + 16 + s);
    // Type 0x3A is 58, and the length 0x5F is 95, the whole message with its header. This header
    // is in network order, unlike the info block behind it.
    EXPECT_EQ(Hex(message, 4), "02 3A 00 5F");
    EXPECT_EQ(Hex(message + 4, 4), "00 00 00 00");
    const uint8_t* info = message + 8;
    EXPECT_EQ(info[0], 1);
    EXPECT_EQ(info[1], 0);
    // The info block's length covers the BGP-LS part as well but not its own first 4 bytes: 22 +
    // 16 + 49 - 4 = 83.
    EXPECT_EQ(Host16(info + 2), i + 16 + s - 4);
    EXPECT_EQ(Host16(info + 8), 4);
    EXPECT_EQ(Host16(info + 10), 2);
    EXPECT_EQ(Host16(info + 12), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + 16), 4), "ospf");
    EXPECT_EQ(Hex(info + 20, 2), "DA 7A");
    const uint8_t* head = info + i;
    EXPECT_EQ(head[0], 2);
    EXPECT_EQ(head[1], 3);
    // This length counts the 49 section bytes and 4 more, 53, not the full 16-byte head.
    EXPECT_EQ(Host16(head + 2), s + 4);
    uint32_t one = 0;
    std::memcpy(&one, head + 4, 4);
    EXPECT_EQ(one, 1u);
    // The local node offsets found while encoding are carried in the head, still counted from the
    // first NLRI byte and in host order.
    EXPECT_EQ(Host16(head + 8), 21);
    EXPECT_EQ(Host16(head + 10), 29);
    EXPECT_EQ(head[16], 2);
    EXPECT_EQ(head[20], 1);
}

TEST(BgpLs, ByteOrderHelpers)
{
    const uint64_t v = ov_htonll(0x0102030405060708ULL);
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(&v), 8), "01 02 03 04 05 06 07 08");
    // The result is still a float by type, but its bytes are already swapped for the wire, so it
    // is good only for copying out and not for arithmetic.
    const float f = ov_htonf(1.0f);
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t*>(&f), 4), "3F 80 00 00");
}

// The encoded TLVs inside a BGP UPDATE built by scapy, dissected by tshark.
TEST(LiveBgpLs, TlvsDissectCleanlyInABgpUpdate)
{
    ov_bgp_ls_info_context ctx;
    int count = 0;
    const uint32_t routerId = 0x01020304;
    NodeNlri(ctx, count, routerId);
    ov_bgp_ls_tlv* link = ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsLinkNlri, {3, uint64_t{0}});
    ov_bgp_ls_tlv* local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsLocalNode);
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {512, 100});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {515, &routerId, 4});
    ov_bgp_ls_tlv* remote = ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsRemoteNode);
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, remote, count, kBgpLsNodeDescriptor, {512, 100});
    const uint32_t neighbourId = 0x05060708;
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, remote, count, kBgpLsNodeDescriptor, {515, &neighbourId, 4});
    const uint8_t localAddress[4] = {10, 0, 0, 1};
    const uint8_t remoteAddress[4] = {10, 0, 0, 2};
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsLinkDescriptor, {259, localAddress});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, link, count, kBgpLsLinkDescriptor, {260, remoteAddress});
    ov_bgp_ls_tlv* prefix =
        ov_nsm_bgp_ls_descriptor_prepare(&ctx, nullptr, count, kBgpLsIPv4PrefixNlri, {3, uint64_t{0}});
    local = ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsLocalNode);
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, local, count, kBgpLsNodeDescriptor, {515, &routerId, 4});
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsPrefixDescriptor, {264, 1});
    // Three bytes are enough here, since a prefix of 20 bits reads no more than that.
    const uint8_t net[3] = {10, 1, 0};
    ov_nsm_bgp_ls_descriptor_prepare(&ctx, prefix, count, kBgpLsPrefixDescriptor, {265, 20, net});

    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1026, {2, "r1"});
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1028, {0x01020304});
    const uint32_t sizes[1] = {8000};
    const uint32_t firsts[1] = {16000};
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, kBgpLsSRCapabilitiesRanges, {0x80, sizes, 3, firsts, 1});
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1088, {0xF0});
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1092, {20});
    // OSPF link metrics take 2 octets (RFC 7752 3.3.2.4).
    const uint16_t metric = 10;
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1095, {2, &metric});
    const uint32_t adjacencyLabel = 24001;
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1099, {0x30, 1, 3, &adjacencyLabel});
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1155, {30});
    ov_nsm_bgp_ls_attrib_prepare(&ctx, nullptr, 0, count, 1158, {0, 0, 101});

    uint8_t buffer[1024];
    const int n = ov_nsm_bgp_ls_data_encode(buffer, sizeof buffer, &ctx);
    ASSERT_GT(n, 8);
    // The sections are taken apart by their own heads: the attributes start at 4, the NLRI head
    // follows them, and its length sits one byte in. The check below makes sure that the two
    // together account for the whole output.
    const int attributes = Host16(buffer + 1);
    const uint8_t* nlri = buffer + 4 + attributes + 4;
    const int nlriLength = Host16(buffer + 4 + attributes + 1);
    ASSERT_EQ(4 + attributes + 4 + nlriLength, n);

    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/bgpls.pcap";
    int status = 0;
    // The script gets the path of the capture to write, then the NLRIs and the attributes as hex.
    // Its error output is joined to the result so that a failed run shows its reason in the
    // assertion.
    const std::string made = Referee::RunCommand("/usr/bin/python3 " + testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/bgp_ls_update.py") + " " + pcap +
                                                     " " + Referee::Hex(nlri, nlriLength) + " " +
                                                     Referee::Hex(buffer + 4, attributes) + " 2>&1",
                                                 status);
    ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test: " << made;
    const std::string tshark = "tshark -n -r " + pcap;
    // The filter lets through only packets that tshark finds malformed or marks with a warning or
    // worse, so empty output means that the TLVs parsed cleanly. The status is checked first,
    // because a tshark that did not run would print nothing either.
    std::string out = Referee::RunCommand(
        tshark + " -Y '_ws.malformed or _ws.expert.severity >= warning' 2>/dev/null", status);
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    EXPECT_EQ(out, "");
    out = Referee::RunCommand(tshark +
                                  " -T fields -E separator=: -e bgp.ls.nlri_type -e bgp.ls.tlv.autonomous_system.id"
                                  " -e bgp.ls.nlri_ipv4_interface_address -e bgp.ls.nlri_ipv4_neighbor_address"
                                  " -e bgp.ls.nlri_ospf_route_type -e bgp.ls.tlv.node_name_value"
                                  " -e bgp.ls.tlv.ipv4_router_id_value -e bgp.ls.sr.tlv.capabilities.range_size"
                                  " -e bgp.ls.sr.tlv.capabilities.sid.label -e bgp.ls.tlv.metric_value"
                                  " -e bgp.ls.sr.tlv.adjacency.sid.label -e bgp.ls.tlv.prefix_metric_value"
                                  " -e bgp.ls.sr.tlv.prefix.sid.index 2>/dev/null",
                              status);
    ASSERT_EQ(status, 0);
    // Fields are split by colons, and repeated values within one field by commas. The AS number
    // appears three times, for the node, the link's local node and its remote node; the prefix
    // NLRI carries only a router id. The metrics are printed in hex: 0x000a is 10 and 0x0000001e
    // is 30.
    EXPECT_EQ(out, "1,2,3:100,100,100:10.0.0.1:10.0.0.2:1:r1:1.2.3.4:8000:16000:0x000a:24001:0x0000001e:101\n");
    // The capture goes first, since rmdir removes only an empty directory.
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}
