/* The BFD control packet (RFC 5880 section 4.1, without authentication):
 * the one codec of the daemons. lspoamd's sessions and tpoamd's MPLS-TP
 * continuity check (RFC 6428) build, read and check their packets here.
 *
 *   0: Vers (3 bits) | Diag (5 bits)      1: Sta (2 bits) | P F C A D M
 *   2: Detect Mult                        3: Length (24)
 *   4: My Discriminator                   8: Your Discriminator
 *  12: Desired Min TX Interval           16: Required Min RX Interval
 *  20: Required Min Echo RX Interval (all intervals in microseconds) */
#ifndef MCORE_OV_BFD_PACKET_H
#define MCORE_OV_BFD_PACKET_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ov_rd;
struct stream;

#define BFD_CTRL_LEN 24
#define BFD_VERSION 1
#define BFD_VERSION_BITS 0x20
#define BFD_VERSION_MASK 0xE0
#define BFD_DIAG_MASK 0x1F
#define BFD_STATE_SHIFT 6
#define BFD_FLAGS_MASK 0x3F
#define BFD_AUTH_BIT 0x04

enum bfd_ctrl_offset {
    BFD_OFF_VERS_DIAG = 0,
    BFD_OFF_STATE_FLAGS = 1,
    BFD_OFF_MULT = 2,
    BFD_OFF_LENGTH = 3,
    BFD_OFF_MY_DISC = 4,
    BFD_OFF_YOUR_DISC = 8,
    BFD_OFF_MIN_TX = 12,
    BFD_OFF_MIN_RX = 16,
    BFD_OFF_MIN_ECHO_RX = 20
};

/* Sta (RFC 5880 section 4.1). */
enum bfd_state { BFD_STATE_ADMIN_DOWN = 0, BFD_STATE_DOWN = 1, BFD_STATE_INIT = 2, BFD_STATE_UP = 3 };
/* Flags of the state-and-flags byte. */
#define BFD_FLAG_P 0x20
#define BFD_FLAG_F 0x10
#define BFD_FLAG_C 0x08
#define BFD_FLAG_A 0x04
#define BFD_FLAG_D 0x02
#define BFD_FLAG_M 0x01

/* Results of the checks of a received packet, in the order of RFC 5880
 * section 6.8.6. */
#define BFD_CHECK_OK 1
#define BFD_CHECK_BAD_VERSION (-1)
#define BFD_CHECK_AUTH (-2)
#define BFD_CHECK_BAD_LENGTH (-3)
#define BFD_CHECK_NO_DISCRIMINATOR (-4)
#define BFD_CHECK_NO_MULTIPLIER (-5)

/* A control packet in host order, field by field as on the wire. */
struct ov_bfd_ctrl {
    uint8_t vers_diag;   /* version (3 bits), diagnostic (5 bits) */
    uint8_t state_flags; /* state (2 bits), P F C A D M */
    uint8_t mult;
    uint8_t length;
    uint32_t my_disc;
    uint32_t your_disc;
    uint32_t desired_min_tx;
    uint32_t required_min_rx;
    uint32_t required_min_echo_rx;
};
static inline uint8_t ov_bfd_ctrl_state(const struct ov_bfd_ctrl *c) { return (uint8_t)(c->state_flags >> BFD_STATE_SHIFT); }

/* Appends the 24 bytes; 24, or 0 (nothing written) without room. */
int ov_bfd_ctrl_write(struct stream *s, const struct ov_bfd_ctrl *c);
/* Reads 24 bytes at the reader's position; 1, or 0 with the reader failed
 * when they are not all there. */
int ov_bfd_ctrl_read(struct ov_rd *r, struct ov_bfd_ctrl *c);
/* The checks of a received packet of length bytes (version exactly 1, no
 * authentication, length 24, My Discriminator and Detect Mult not 0),
 * after filling out in host order (zeros when fewer than 24 bytes). */
int ov_bfd_ctrl_pkt_check(const uint8_t *bytes, uint32_t length, struct ov_bfd_ctrl *out);

/* Returns the bytes written (24), or 0 when the stream has no room. The
 * echo interval is given in milliseconds. */
int bfd_packet_build(struct stream *s, uint8_t diagnostic, uint8_t state_flags, uint8_t multiplier,
                     uint32_t my_disc, uint32_t your_disc, uint32_t min_tx, uint32_t min_rx,
                     uint32_t echo_ms);
/* Checks a received packet of length bytes; shorter than 24 bytes is
 * BFD_CHECK_BAD_LENGTH. */
int bfd_packet_check(const uint8_t *packet, size_t length);

/* Fields of a packet kept in a buffer of at least BFD_CTRL_LEN bytes and
 * changed in place between transmissions. */
uint8_t ov_bfd_pkt_state(const uint8_t *pkt);
uint8_t ov_bfd_pkt_diag(const uint8_t *pkt);
void ov_bfd_pkt_set_state(uint8_t *pkt, uint8_t state);
void ov_bfd_pkt_set_diag(uint8_t *pkt, uint8_t diag);
void ov_bfd_pkt_set_flag(uint8_t *pkt, uint8_t flag, int on);
uint32_t ov_bfd_pkt_word(const uint8_t *pkt, enum bfd_ctrl_offset field);
void ov_bfd_pkt_set_word(uint8_t *pkt, enum bfd_ctrl_offset field, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif
