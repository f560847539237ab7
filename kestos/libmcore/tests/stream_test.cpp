/*
 * Tests the byte stream, its file descriptor calls and the stream queue. A stream has a put side,
 * whose end limits what can be read, and a get position that reads move forward. The cases pin
 * down which writes are refused whole and which are shortened, and that a read past the end leaves
 * the position alone and marks the stream as failed. Streams are made and destroyed within each
 * case, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "prefix.h"
#include "stream.h"

TEST(Stream, PutsRefuseWhatDoesNotFit)
{
    stream* s = stream_create(3);
    EXPECT_EQ(stream_putw(s, 0x0102), 2);
    // One byte is left and two are needed, so nothing is written; the single byte after it still
    // fits.
    EXPECT_EQ(stream_putw(s, 0x0304), 0);
    EXPECT_EQ(stream_putc(s, 0x05), 1);
    EXPECT_EQ(stream_get_endp(s), 3u);
    EXPECT_EQ(stream_putl(s, 1), 0);
    const uint8_t expect[] = {1, 2, 5};
    EXPECT_EQ(memcmp(s->data, expect, 3), 0);
    stream_destroy(s);
}

TEST(Stream, PutShortensAndZeroFills)
{
    stream* s = stream_create(8);
    stream_putl(s, 0xffffffff);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A block of bytes is shortened to the room left, unlike the fixed-size puts. Callers must
    // compare the result with the length they asked for.
    EXPECT_EQ(stream_put(s, ten, 10), 4);
    EXPECT_EQ(stream_put_position(s), 8u);
    stream_set_put_position(s, 4);
    // A null source writes zeros. These four bytes held 1 to 4 from the put before, so the zeros
    // are new.
    EXPECT_EQ(stream_put(s, nullptr, 10), 4);
    EXPECT_EQ(s->data[4] | s->data[5] | s->data[6] | s->data[7], 0);
    stream_set_put_position(s, 0);
    stream_putc(s, 9);
    EXPECT_EQ(stream_get_endp(s), 8u);  // the end keeps its larger value
    stream_destroy(s);
}

TEST(Stream, PositionedPutsFitWhollyOrNotAtAll)
{
    stream* s = stream_create(8);
    EXPECT_EQ(stream_putw_at(s, 7, 0xabcd), 0);
    EXPECT_EQ(stream_putw_at(s, 6, 0xabcd), 2);
    // Writing at an offset does not move the put position.
    EXPECT_EQ(stream_put_position(s), 0u);
    EXPECT_EQ(s->data[6], 0xab);
    EXPECT_EQ(s->data[7], 0xcd);
    // Offset 1 plus 8 bytes ends at 9, one past the capacity.
    EXPECT_EQ(stream_putq_at(s, 1, 1), 0);
    EXPECT_EQ(stream_putq_at(s, 0, 0x0102030405060708ull), 8);
    EXPECT_EQ(stream_putl_at(s, 9, 1), 0);
    EXPECT_EQ(stream_putc_at(s, 8, 1), 0);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // The block form is shortened here too: two of the four bytes fit at offset 6.
    EXPECT_EQ(stream_put_at(s, 6, bytes, 4), 2);
    stream_destroy(s);
}

TEST(Stream, PrefixPuts)
{
    stream* s = stream_create(16);
    prefix p{};
    ASSERT_TRUE(str2prefix_ipv4("10.0.0.0/8", &p));
    // Writes a length byte and then as many address bytes as the length needs, one for /8. The
    // result counts the address bytes without the length byte.
    EXPECT_EQ(stream_put_prefix(s, &p), 1);
    EXPECT_EQ(stream_get_endp(s), 2u);
    EXPECT_EQ(s->data[0], 8);
    EXPECT_EQ(s->data[1], 10);
    p.prefixlen = 0;
    // For /0 the result is 0 although the length byte was written. A refused put below also
    // returns 0, so the end position is what tells the two apart.
    EXPECT_EQ(stream_put_prefix(s, &p), 0);
    EXPECT_EQ(stream_get_endp(s), 3u);
    EXPECT_EQ(s->data[2], 0);
    stream_destroy(s);

    s = stream_create(2);
    p.prefixlen = 24;
    EXPECT_EQ(stream_put_prefix(s, &p), 0);  // 4 bytes needed, 2 there
    EXPECT_EQ(stream_get_endp(s), 0u);
    stream_destroy(s);
}

TEST(Stream, GetsAreBigEndianAndNeverPassTheEnd)
{
    uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    stream* s = stream_wrap(bytes, sizeof bytes);
    // A wrapped buffer starts with nothing to read; moving the put position makes the first 12
    // bytes readable.
    stream_set_put_position(s, 12);
    EXPECT_EQ(stream_getl(s), 0x01020304u);
    EXPECT_EQ(stream_getw(s), 0x0506);
    EXPECT_EQ(stream_getc(s), 7);
    EXPECT_EQ(stream_getl_from(s, 0), 0x01020304u);
    // The read at a fixed offset did not move the position: 4 + 2 + 1 bytes were taken, and 5 of
    // 12 remain.
    EXPECT_EQ(stream_get_getp(s), 7u);
    EXPECT_EQ(stream_get_remaining(s), 5u);
    uint8_t out[8] = {};
    // Peeking copies the bytes but keeps the position, so the get after it reads the same five.
    EXPECT_EQ(stream_peek(out, s, 5), 1);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(stream_get(out, s, 5), 1);
    EXPECT_EQ(stream_get_getp(s), 12u);
    EXPECT_EQ(stream_failed(s), 0);
    // Every read that does not fit reads nothing and keeps the position.
    EXPECT_EQ(stream_getc(s), 0);
    EXPECT_EQ(stream_get_getp(s), 12u);
    EXPECT_EQ(stream_getl_from(s, 10), 0u);
    // 0xfffffffe + 4 wraps to 2 in 32 bits, so a range check that adds first would take this
    // offset for a valid one.
    EXPECT_EQ(stream_getl_from(s, 0xfffffffe), 0u);
    EXPECT_EQ(stream_get_from(out, s, 13, 1), 0);
    in6_addr a6;
    stream_get_in6_addr_from(s, 0, &a6);
    EXPECT_EQ(a6.s6_addr[0], 0);  // 16 bytes are not there: zeros
    stream_forward_getp(s, 100);
    EXPECT_EQ(stream_get_getp(s), 12u);
    stream_destroy(s);  // the caller's buffer stays
    EXPECT_EQ(bytes[0], 1);
}

TEST(Stream, AGetPastTheEndFailsAndStaysFailedUntilReset)
{
    uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    stream* s = stream_wrap(bytes, sizeof bytes);
    stream_set_put_position(s, 12);
    EXPECT_EQ(stream_getl(s), 0x01020304u);
    EXPECT_EQ(stream_getw(s), 0x0506);
    EXPECT_EQ(stream_getc(s), 7);
    EXPECT_EQ(stream_failed(s), 0);
    // 8 bytes asked, 5 left: nothing read, position kept, the stream failed.
    EXPECT_EQ(stream_getq(s), 0u);
    EXPECT_EQ(stream_get_getp(s), 7u);
    EXPECT_EQ(stream_failed(s), 1);
    // A read that would fit on its own fails as well: a parser that reads
    // on after a short field never takes the zeros for data.
    uint8_t out[8] = {0xEE};
    EXPECT_EQ(stream_getc(s), 0);
    EXPECT_EQ(stream_peek(out, s, 1), 0);
    EXPECT_EQ(stream_get(out, s, 1), 0);
    EXPECT_EQ(stream_getw_from(s, 0), 0);
    EXPECT_EQ(stream_get_getp(s), 7u);
    EXPECT_EQ(stream_failed(s), 1);
    // A fresh start of the buffer clears it.
    stream_reset(s);
    // A reset also drops the end, so it must be set again. The bytes themselves stay, and reading
    // restarts at the first one.
    stream_set_put_position(s, 12);
    EXPECT_EQ(stream_failed(s), 0);
    EXPECT_EQ(stream_getw(s), 0x0102);
    stream_destroy(s);
}

TEST(Stream, DupResetAndFloats)
{
    stream* s = stream_create(8);
    float f = 1.5f;
    // The float travels as its 32-bit pattern in big-endian order, and stream_getf puts it
    // together again.
    uint32_t bits;
    memcpy(&bits, &f, 4);
    stream_putl(s, bits);
    stream* d = stream_dup(s);
    EXPECT_EQ(stream_get_endp(d), 4u);
    EXPECT_EQ(stream_getf(d), 1.5f);
    stream_reset(s);
    EXPECT_TRUE(stream_is_empty(s));
    stream_destroy(s);
    stream_destroy(d);

    stream* c = stream_create_contiguous(4);
    EXPECT_EQ(stream_putl(c, 7), 4);
    EXPECT_EQ(stream_getl(c), 7u);
    // Streams from stream_create_contiguous have their own release function.
    stream_free_contiguous(c);
}

TEST(Stream, DescriptorReadAndFlush)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    stream* s = stream_create(4);
    int got = -1;
    // An empty pipe with its write end open is a temporary condition, reported apart from end of
    // file, which gives 0 further down.
    EXPECT_EQ(stream_read(s, fds[0], 4, &got), STREAM_EAGAIN);
    ASSERT_EQ(write(fds[1], "abcdef", 6), 6);
    EXPECT_EQ(stream_read(s, fds[0], 10, &got), 4);  // no more than the room
    EXPECT_EQ(got, 4);
    EXPECT_EQ(stream_get_endp(s), 4u);
    stream_getc(s);
    // Flushing starts at the get position. The read above took "a", so "bcd" is written behind the
    // "ef" still in the pipe.
    EXPECT_EQ(stream_flush(s, fds[1]), 3);
    char back[8] = {};
    ASSERT_EQ(read(fds[0], back, sizeof back), 5);  // "ef" then "bcd"
    EXPECT_EQ(std::string(back, 5), "efbcd");
    // With the write end closed, the empty pipe reads as end of file.
    close(fds[1]);
    stream_reset(s);
    EXPECT_EQ(stream_read(s, fds[0], 4, &got), 0);
    close(fds[0]);
    // This descriptor was closed above, so the write fails on each try and the result is negative.
    EXPECT_LT(stream_flush_retry(s, fds[1], 2), 0);
    stream_destroy(s);
}

TEST(StreamFifo, PushPopAndClean)
{
    stream_fifo* f = stream_fifo_new();
    EXPECT_EQ(stream_fifo_pop(f), nullptr);
    EXPECT_EQ(f->count, 0u);
    stream* a = stream_create(1);
    stream* b = stream_create(1);
    stream_fifo_push(f, a);
    stream_fifo_push(f, b);
    EXPECT_EQ(stream_fifo_head(f), a);
    EXPECT_EQ(stream_fifo_pop(f), a);
    EXPECT_EQ(f->count, 1u);
    // A popped stream belongs to the caller again.
    stream_destroy(a);
    stream_fifo_push(f, stream_create(2));
    int seen = 0;
    // The callback runs once for each queued stream, b and the new one, and seen is passed through
    // as its argument.
    stream_fifo_clean_with(
        f, [](stream*, void* arg) { ++*static_cast<int*>(arg); }, &seen);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(f->count, 0u);
    EXPECT_EQ(f->head, nullptr);
    stream_fifo_push(f, stream_create(1));
    stream_fifo_free(f);
}
