// The identifier allocator, the kernel index pool, the sender handle of
// MPLS echo requests, and the packet header writers.
#include <gtest/gtest.h>

#include <vector>

#include "ov_tpoam.h"
#include "pal_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns the stream from creation to destruction. Data copies the bytes up to the put position, so
// its result outlives the stream.
struct Stream {
    explicit Stream(uint32_t size = 256) : s(stream_create(size)) {}
    ~Stream() { stream_destroy(s); }
    Bytes Data() const { return Bytes(s->data, s->data + stream_put_position(s)); }
    struct stream* s;
};

// Follows the list's own order, so a comparison checks the order of the ranges as well as their
// bounds. Both ends belong to a range: {2, 2} holds one value.
std::vector<std::pair<uint32_t, uint32_t>> FreeRanges(const ov_tpoam_id_alloc* a)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (listnode* n = a->free_ranges->head; n; n = n->next) {
        auto* r = static_cast<ov_tpoam_id_range*>(n->data);
        out.emplace_back(r->start, r->end);
    }
    return out;
}

TEST(TpoamdIds, TheLowestFreeValueAboveTheLastOneComesFirst)
{
    ov_tpoam_id_alloc* a = ov_tpoam_id_alloc_create(0, 0xFFFFFFFFu);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 1u);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 2u);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 3u);
    ov_tpoam_id_alloc_put(a, 2);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 4u);  // above the last, not 2
    // Returning a value twice changes nothing more; 0 (min) is never free.
    ov_tpoam_id_alloc_put(a, 2);
    ov_tpoam_id_alloc_put(a, 0);
    EXPECT_EQ(FreeRanges(a), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 2}, {5, 0xFFFFFFFFu}}));
    // After the top value the lowest free one comes again.
    a->last = 0xFFFFFFFEu;
    // Setting last by hand spares some four billion calls. The search above 0xFFFFFFFE finds the
    // top value, then wraps to 2; 3 and 4 are in use, so 5 follows.
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 0xFFFFFFFFu);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 2u);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 5u);
    ov_tpoam_id_alloc_destroy(a);
    // The counts cover the whole memory context, so ranges left behind by an earlier test would
    // fail here too.
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_ID_RANGE), 0u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_UNIQUE_ID_GENERATOR), 0u);
}

TEST(TpoamdIds, ReturnedValuesMergeWithTheirNeighbours)
{
    ov_tpoam_id_alloc* a = ov_tpoam_id_alloc_create(0, 10);
    // Ten calls use up 1 to 10. The lower bound 0 is not handed out, which lets it stand for "none
    // free" below.
    for (int i = 0; i < 10; i++) ov_tpoam_id_alloc_get(a);
    EXPECT_TRUE(FreeRanges(a).empty());
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 0u);  // none free
    ov_tpoam_id_alloc_put(a, 4);
    ov_tpoam_id_alloc_put(a, 6);
    EXPECT_EQ(FreeRanges(a), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 4}, {6, 6}}));
    // 5 touches both ranges, so the two become one.
    ov_tpoam_id_alloc_put(a, 5);
    EXPECT_EQ(FreeRanges(a), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 6}}));
    ov_tpoam_id_alloc_put(a, 3);
    ov_tpoam_id_alloc_put(a, 9);
    ov_tpoam_id_alloc_put(a, 11);  // outside the space
    EXPECT_EQ(FreeRanges(a), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 6}, {9, 9}}));
    // The last value given was 10: the search wraps to the lowest.
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 3u);
    EXPECT_EQ(ov_tpoam_id_alloc_get(a), 4u);
    ov_tpoam_id_alloc_destroy(a);
}

TEST(TpoamdIds, KernelIndexRunsAreHandedOutOnceAndComeBack)
{
    ov_tpoam_index_pool pool;
    ASSERT_EQ(ov_tpoam_index_pool_init(&pool), 0);
    uint16_t a, b, c;
    ASSERT_EQ(ov_tpoam_index_pool_get(&pool, 100, &a), 0);
    ASSERT_EQ(ov_tpoam_index_pool_get(&pool, 200, &b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 100);
    ov_tpoam_index_pool_put(&pool, a, 100);
    // Were the second return accepted, indexes 0 to 99 could be handed out twice.
    ov_tpoam_index_pool_put(&pool, a, 100);  // twice: refused
    // 65536 - 300 = 65236: the hole at 0 to 99 is too short, so the run starts at 300 and ends at
    // the top index.
    ASSERT_EQ(ov_tpoam_index_pool_get(&pool, 65236, &c), 0);
    EXPECT_EQ(c, 300);
    ASSERT_EQ(ov_tpoam_index_pool_get(&pool, 100, &c), 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(ov_tpoam_index_pool_get(&pool, 1, &c), -1);
    // Middle, low, then high: the runs join on either side into the single block 0 to 65535, whose
    // end is inclusive.
    ov_tpoam_index_pool_put(&pool, 100, 200);
    ov_tpoam_index_pool_put(&pool, 0, 100);
    ov_tpoam_index_pool_put(&pool, 300, 65236);
    ASSERT_EQ(pool.count, 1u);
    EXPECT_EQ(pool.blocks[0].start, 0u);
    EXPECT_EQ(pool.blocks[0].end, 65535u);
    EXPECT_EQ(ov_tpoam_index_pool_get(&pool, 65537, &c), -1);
    ov_tpoam_index_pool_free(&pool);
}

TEST(TpoamdEcho, SenderHandleIsTheRangeAboveTheSm)
{
    ov_tpoam_lsp_pw_range r{};
    r.range_index = 2;
    // The range index fills the upper 16 bits, the SM number the lower: 2 << 16 | 3.
    EXPECT_EQ(ov_tpoam_sender_handle(&r, 3), 0x00020003u);
}

TEST(TpoamdPacket, HeaderWritersGoldenBytes)
{
    Stream st;
    // Label 16020 is 0x3E94: shifted left by 12, with class 7 << 9, S 0 << 8 and TTL 255, it gives
    // 03 E9 4E FF.
    ov_tpoam_put_gach_hdr(st.s, ov_tpoam_label_entry(16020, 7, 0, 255), ov_tpoam_label_entry(13, 7, 1, 1), 0x0024);
    ov_tpoam_put_ach_tlv_hdr(st.s, 16);
    const Bytes golden{0x03, 0xE9, 0x4E, 0xFF, 0x00, 0x00, 0xDF, 0x01, 0x10, 0x00, 0x00, 0x24, 0x00, 0x10, 0x00, 0x00};
    EXPECT_EQ(st.Data(), golden);
    uint8_t buf[12];
    EXPECT_EQ(ov_tpoam_write_gach_hdr(buf, ov_tpoam_label_entry(16020, 7, 0, 255), ov_tpoam_label_entry(13, 7, 1, 1),
                                      0x0024),
              12);
    EXPECT_EQ(Bytes(buf, buf + 12), Bytes(golden.begin(), golden.begin() + 12));
    // The label changes; traffic class, S and TTL stay.
    ov_tpoam_replace_label(buf, 16030);
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{0x03, 0xE9, 0xEE, 0xFF}));
}

// Ones' complement sum of n bytes as big-endian 16-bit words, with the carries added back in. n
// must be even, as the loop reads two bytes a step.
uint16_t Fold(const Bytes& b, size_t from, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = from; i < from + n; i += 2) sum += uint32_t(b[i] << 8 | b[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(sum);
}

TEST(TpoamdPacket, Ipv4AndUdpHeaders)
{
    Stream st;
    // The fifth argument adds the four-byte router alert option, so the header has 24 bytes, or 6
    // words, hence 0x46. The total length 60 is these 24 and the 36 of UDP.
    EXPECT_EQ(ov_tpoam_put_ipv4_hdr(st.s, 1, 0x0A000001, 0x7F000001, 1, 60), 24);
    ov_tpoam_put_udp_hdr(st.s, 3503, 3503, 36);
    const Bytes d = st.Data();
    ASSERT_EQ(d.size(), 32u);
    const Bytes head{0x46, 0, 0, 60, 0, 0, 0, 0, 1, 17};
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 10), head);
    EXPECT_EQ(Bytes(d.begin() + 20, d.begin() + 24), (Bytes{0x94, 0x04, 0x00, 0x00}));
    EXPECT_EQ(Fold(d, 0, 24), 0xFFFF);  // a header with its checksum sums to all ones
    EXPECT_EQ(Bytes(d.begin() + 24, d.end()), (Bytes{0x0D, 0xAF, 0x0D, 0xAF, 0, 36, 0, 0}));
    Stream plain;
    EXPECT_EQ(ov_tpoam_put_ipv4_hdr(plain.s, 255, 1, 2, 0, 20), 20);
    const Bytes p = plain.Data();
    EXPECT_EQ(p[0], 0x45);
    EXPECT_EQ(Fold(p, 0, 20), 0xFFFF);
    // Ten bytes cannot hold the 20-byte header; the return value 0 reports it.
    Stream tiny(10);
    EXPECT_EQ(ov_tpoam_put_ipv4_hdr(tiny.s, 1, 1, 2, 0, 20), 0);
}

}  // namespace
