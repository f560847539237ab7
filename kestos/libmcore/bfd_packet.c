/* The BFD control packet codec (RFC 5880 section 4.1). */
#include <string.h>

#include "ov_bfd_packet.h"
#include "ov_cursor.h"
#include "stream.h"

/* Encodes, decodes and validates the fixed BFD control packet, and patches single fields of one
   already held as raw bytes. bfd_packet_build fills a struct and hands it to the writer, while
   both checkers go through the reader, whose field order matches the writer's. The ov_bfd_pkt_
   accessors skip the struct and work on the buffer directly, so their caller must supply a full
   BFD_CTRL_LEN bytes. */
int ov_bfd_ctrl_write(struct stream *s, const struct ov_bfd_ctrl *c)
{
    /* The room is tested once, before the first byte, so a stream that is too full gets nothing
       rather than half a packet. */
    if (stream_get_size(s) - stream_put_position(s) < BFD_CTRL_LEN)
        return 0;
    stream_putc(s, c->vers_diag);
    stream_putc(s, c->state_flags);
    stream_putc(s, c->mult);
    stream_putc(s, c->length);
    stream_putl(s, c->my_disc);
    stream_putl(s, c->your_disc);
    stream_putl(s, c->desired_min_tx);
    stream_putl(s, c->required_min_rx);
    stream_putl(s, c->required_min_echo_rx);
    return BFD_CTRL_LEN;
}

int ov_bfd_ctrl_read(struct ov_rd *r, struct ov_bfd_ctrl *c)
{
    struct ov_rd p = ov_rd_sub(r, BFD_CTRL_LEN);
    c->vers_diag = ov_rd_u8_at(&p, BFD_OFF_VERS_DIAG);
    c->state_flags = ov_rd_u8_at(&p, BFD_OFF_STATE_FLAGS);
    c->mult = ov_rd_u8_at(&p, BFD_OFF_MULT);
    c->length = ov_rd_u8_at(&p, BFD_OFF_LENGTH);
    c->my_disc = ov_rd_u32_at(&p, BFD_OFF_MY_DISC);
    c->your_disc = ov_rd_u32_at(&p, BFD_OFF_YOUR_DISC);
    c->desired_min_tx = ov_rd_u32_at(&p, BFD_OFF_MIN_TX);
    c->required_min_rx = ov_rd_u32_at(&p, BFD_OFF_MIN_RX);
    c->required_min_echo_rx = ov_rd_u32_at(&p, BFD_OFF_MIN_ECHO_RX);
    /* The reads above are not tested one by one; this single verdict covers them, so the fields of
       c count only when it is nonzero. */
    return ov_rd_ok(&p);
}

/* The order of the tests decides which code a packet with several defects gets: a wrong version
   with a zero multiplier reports BFD_CHECK_BAD_VERSION. */
int bfd_packet_check(const uint8_t *packet, size_t length)
{
    struct ov_rd r;
    ov_rd_init(&r, packet, length);
    struct ov_bfd_ctrl c;
    if (!ov_bfd_ctrl_read(&r, &c))
        return BFD_CHECK_BAD_LENGTH;
    /* RFC 5880 section 6.8.6: a packet whose Vers field (the top three
     * bits) is not 1 is discarded; bit 0x20 alone would take 3, 5 and 7. */
    if ((c.vers_diag & BFD_VERSION_MASK) != BFD_VERSION_BITS)
        return BFD_CHECK_BAD_VERSION;
    if (c.state_flags & BFD_AUTH_BIT)
        return BFD_CHECK_AUTH;
    /* This is the length the packet claims in its own header, not the size of the buffer. */
    if (c.length != BFD_CTRL_LEN)
        return BFD_CHECK_BAD_LENGTH;
    if (c.my_disc == 0)
        return BFD_CHECK_NO_DISCRIMINATOR;
    if (c.mult == 0)
        return BFD_CHECK_NO_MULTIPLIER;
    return BFD_CHECK_OK;
}

int ov_bfd_ctrl_pkt_check(const uint8_t *bytes, uint32_t length, struct ov_bfd_ctrl *out)
{
    struct ov_rd r;
    ov_rd_init(&r, bytes, length);
    if (!ov_bfd_ctrl_read(&r, out)) {
        /* A short packet leaves out zeroed. When a later check refuses the packet, out keeps the
           decoded fields. */
        memset(out, 0, sizeof *out);
        return BFD_CHECK_BAD_LENGTH;
    }
    return bfd_packet_check(bytes, length);
}

int bfd_packet_build(struct stream *s, uint8_t diagnostic, uint8_t state_flags, uint8_t multiplier,
                     uint32_t my_disc, uint32_t your_disc, uint32_t min_tx, uint32_t min_rx,
                     uint32_t echo_ms)
{
    /* The diagnostic is ORed in unmasked, so it must stay clear of the version bits. The echo
       interval arrives in milliseconds and is scaled, 50 becoming 50000, while min_tx and min_rx
       pass unchanged. */
    const struct ov_bfd_ctrl c = {
        .vers_diag = (uint8_t)(diagnostic | BFD_VERSION_BITS),
        .state_flags = state_flags,
        .mult = multiplier,
        .length = BFD_CTRL_LEN,
        .my_disc = my_disc,
        .your_disc = your_disc,
        .desired_min_tx = min_tx,
        .required_min_rx = min_rx,
        .required_min_echo_rx = echo_ms * 1000u,
    };
    return ov_bfd_ctrl_write(s, &c);
}

uint8_t ov_bfd_pkt_state(const uint8_t *pkt) { return (uint8_t)(pkt[BFD_OFF_STATE_FLAGS] >> BFD_STATE_SHIFT); }
uint8_t ov_bfd_pkt_diag(const uint8_t *pkt) { return pkt[BFD_OFF_VERS_DIAG] & BFD_DIAG_MASK; }

void ov_bfd_pkt_set_state(uint8_t *pkt, uint8_t state)
{
    pkt[BFD_OFF_STATE_FLAGS] = (uint8_t)((pkt[BFD_OFF_STATE_FLAGS] & BFD_FLAGS_MASK) | (state << BFD_STATE_SHIFT));
}

void ov_bfd_pkt_set_diag(uint8_t *pkt, uint8_t diag)
{
    /* The version bits are written afresh, so the old byte need not be valid. */
    pkt[BFD_OFF_VERS_DIAG] = (uint8_t)(BFD_VERSION_BITS | (diag & BFD_DIAG_MASK));
}

void ov_bfd_pkt_set_flag(uint8_t *pkt, uint8_t flag, int on)
{
    pkt[BFD_OFF_STATE_FLAGS] =
        on ? (uint8_t)(pkt[BFD_OFF_STATE_FLAGS] | flag) : (uint8_t)(pkt[BFD_OFF_STATE_FLAGS] & ~flag);
}

uint32_t ov_bfd_pkt_word(const uint8_t *pkt, enum bfd_ctrl_offset field)
{
    struct ov_rd r;
    ov_rd_init(&r, pkt, BFD_CTRL_LEN);
    return ov_rd_u32_at(&r, field);
}

void ov_bfd_pkt_set_word(uint8_t *pkt, enum bfd_ctrl_offset field, uint32_t value)
{
    struct ov_wr w;
    ov_wr_init(&w, pkt, BFD_CTRL_LEN);
    ov_wr_u32_at(&w, field, value);
}
