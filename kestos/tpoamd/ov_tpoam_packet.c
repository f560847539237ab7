/* The packet path of an interface in user-space mode: a datagram packet
 * socket pair on the port's Linux interface, reception through a
 * memory-mapped ring, the checks of the two label stack entries and the
 * G-ACh header, the hand-over to the receive handler of the channel type,
 * IPv4/UDP inside channel 0x0021, and the writers of the headers every OAM
 * packet starts with (RFC 5586 G-ACh and GAL). */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <net/ethernet.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ov_tpoam_oam.h"
#include "pal_sock.h"
#include "ov_checksum.h"
#include "ov_ipv4_hdr.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)

/* A received PDU: the LSP/PW label, the GAL or PW label, the G-ACh word
 * (its channel type in the low half), the message. */
#define OUTER_LABEL OV_TPOAM_PKT_OUTER_LABEL
#define INNER_LABEL OV_TPOAM_PKT_INNER_LABEL
#define GACH_CHANNEL OV_TPOAM_PKT_GACH_CHANNEL
#define MPLS_HDR_LEN OV_TPOAM_PKT_HDR_LEN
#define GACH_WORD OV_TPOAM_GACH_WORD
#define IPV4_PROTO_UDP 17
#define IPV4_MIN_HDR OV_IPV4_MIN_HDR
#define UDP_HDR_LEN OV_UDP_HDR_LEN
#define ROUTER_ALERT_OPTION 0x94040000u

void (*ov_tpoam_udp_ping_rcv)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *payload,
                              uint32_t length, const uint8_t *ip_header, const uint8_t *udp_header);
ov_tpoam_rx_fn ov_tpoam_udp_bfd_rcv;
int (*ov_tpoam_transmit)(struct ov_tpoam_iface *iface, const void *data, uint32_t length) = ov_tpoam_iface_send;

/* ---- receive handlers of the channel types --------------------------------- */

static ov_tpoam_rx_fn served[0x10000 >> 8][256];

void ov_tpoam_set_rx_handler(uint16_t channel_type, ov_tpoam_rx_fn handler)
{
    served[channel_type >> 8][channel_type & 0xFF] = handler;
}

/* A channel whose function this build does not run: the frame passed
 * every check and ends here. */
static void unserved(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                     uint16_t channel_type)
{
    (void)msg;
    ov_tpoam_log(OV_TPOAM_LOG_GACH, 7, SM_FMT "No receiver for channel type 0x%04X (%u bytes). Packet dropped.\n",
                 SM_ARGS(r, sm_id), channel_type, length);
}

ov_tpoam_rx_fn ov_tpoam_default_rx_handler(uint16_t channel_type)
{
    if (channel_type == OV_TPOAM_CH_IPV4)
        return ov_tpoam_ip_rcv;
    ov_tpoam_rx_fn fn = served[channel_type >> 8][channel_type & 0xFF];
    return fn ? fn : unserved;
}

/* ---- sockets ------------------------------------------------------------------- */

/* The kernel's receive time of the frame goes with it to its function
 * (delay measurement reads it). */
static int ring_frame(const uint8_t *data, uint32_t length, void *arg)
{
    struct ov_tpoam_iface *iface = arg;
    uint32_t sec, usec;
    if (ov_ring_current_ts(iface->ring, &sec, &usec) == 0) {
        struct timeval tv = {(time_t)sec, (suseconds_t)usec};
        ov_tpoam_pkt_rx_timestamp_set(&tv);
    }
    ov_tpoam_rcv_check(data, length, iface);
    ov_tpoam_pkt_rx_timestamp_set(NULL);
    return 0;
}

int ov_tpoam_ring_read(struct ov_io_ctx *io)
{
    struct ov_tpoam_iface *iface = io->arg;
    if (!iface->ring) {
        io->drained = 1;
        return 1;
    }
    int empty = 0;
    ov_ring_rx_n(iface->ring, ring_frame, iface, OV_TPOAM_RING_FRAMES, &empty);
    /* One pass per wake-up; a ring still holding frames is served again. */
    if (empty)
        io->drained = 1;
    return 1;
}

static int drain_error_queue(struct ov_err_read *record)
{
    uint8_t buf[256], control[256];
    struct iovec iov = {buf, sizeof buf};
    struct msghdr msg;
    memset(&msg, 0, sizeof msg);
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    if (recvmsg(record->fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
        record->would_block = 1;
    return 0;
}

static void close_read(struct ov_tpoam_iface *iface)
{
    if (iface->read_fd < 0)
        return;
    ov_unregister_fd(iface->read_fd);
    close(iface->read_fd);
    iface->read_fd = -1;
    ov_ring_destroy(iface->ring);
    iface->ring = NULL;
}

void ov_tpoam_iface_sockets_close(struct ov_tpoam_iface *iface)
{
    close_read(iface);
    if (iface->write_fd >= 0) {
        ov_unregister_fd(iface->write_fd);
        close(iface->write_fd);
        iface->write_fd = -1;
    }
}

static int bind_to(int fd, int ifindex, uint16_t protocol)
{
    struct sockaddr_ll sll;
    memset(&sll, 0, sizeof sll);
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(protocol);
    sll.sll_ifindex = ifindex;
    return bind(fd, (struct sockaddr *)&sll, sizeof sll);
}

int ov_tpoam_iface_sockets_open(struct ov_tpoam_iface *iface)
{
    const uint32_t gach = OV_TPOAM_LOG_GACH;
    int ifindex = iface->gen && iface->gen->ifp ? (int)iface->gen->ifp->ifindex : 0;
    iface->read_fd = iface->write_fd = -1;
    int fd = ov_sock(AF_PACKET, SOCK_DGRAM, htons(OV_TPOAM_ETH_P_MPLS));
    if (fd < 0) {
        ov_tpoam_log(gach, 2, "Could not open tpoam read socket:%s\n", strerror(errno));
        return 0;
    }
    if (bind_to(fd, ifindex, OV_TPOAM_ETH_P_MPLS) < 0) {
        close(fd);
        ov_tpoam_log(gach, 1, "Bind failed for read socket to sll.sll_ifindex %d \n", ifindex);
        return 0;
    }
    struct ov_ring_attr attr = {OV_TPOAM_RING_FRAME_SIZE, OV_TPOAM_RING_FRAMES};
    struct ov_ring *ring = NULL;
    if (ov_ring_initialize(fd, 1, &attr, &ring) < 0) {
        ov_tpoam_log(gach, 2, "Initialize packet ring failed [%s]\n", strerror(errno));
        close(fd);
        return 0;
    }
    if (ov_register_fd(fd) < 0) {
        ov_tpoam_log(gach, 2, "Register for read failed [%s]\n", strerror(errno));
        ov_unregister_fd(fd);
        ov_ring_destroy(ring);
        close(fd);
        return 0;
    }
    iface->read_fd = fd;
    iface->ring = ring;
    ov_register_read(fd, ov_tpoam_ring_read, iface);
    ov_tpoam_log(gach, 6, "Created read socket for ifindex %d : fd is %d .\n", ifindex, fd);

    int wfd = ov_sock(AF_PACKET, SOCK_DGRAM, 0);
    if (wfd < 0) {
        ov_tpoam_log(gach, 2, "Could not open write tpoam socket:%s\n", strerror(errno));
        close_read(iface);
        return 0;
    }
    pal_sock_set_nonblocking(wfd, 1);
    ov_register_fd(wfd);
    ov_tpoam_hw_tx_timestamps_on(wfd);
    ov_register_err_read_record(wfd, ov_tpoam_fn.tx_timestamp_read ? ov_tpoam_fn.tx_timestamp_read : drain_error_queue,
                                iface);
    if (bind_to(wfd, ifindex, 0) < 0) {
        close_read(iface);
        ov_unregister_fd(wfd);
        close(wfd);
        ov_tpoam_log(gach, 1, "Bind failed for write socket to sll.sll_ifindex %d \n", ifindex);
        return 0;
    }
    iface->write_fd = wfd;
    ov_tpoam_log(gach, 6, "Created write socket for ifindex %d : fd is %d .\n", ifindex, wfd);
    /* What the read socket queued before it was bound is not ours. */
    int flushed = ov_ring_release_all(iface->ring);
    if (flushed < 0)
        ov_tpoam_log(gach, 2, "Problem encountered when flushing packet ring.(%d)\n", flushed);
    else if (flushed > 0)
        ov_tpoam_log(gach, 6, "%d packets were flushed from socket after initialization.\n", flushed);
    return 1;
}

int ov_tpoam_iface_send(struct ov_tpoam_iface *iface, const void *data, uint32_t length)
{
    ssize_t n = -1;
    int error = EBADF;
    if (iface->write_fd >= 0) {
        n = sendto(iface->write_fd, data, length, 0, (const struct sockaddr *)&iface->dst, sizeof iface->dst);
        error = errno;
    }
    if (n >= 0)
        return 1;
    if (ov_tpoam_log_on(OV_TPOAM_LOG_GACH, 1)) {
        const uint8_t *mac = iface->dut_mac;
        char text[18];
        snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 1, "Send to [%s] on Interface with ifindex %d failed. Reason [%s]\n", text,
                     iface->dst.sll_ifindex, strerror(error));
    }
    return 0;
}

/* ---- receive checks ------------------------------------------------------------------ */

static int reject(const uint8_t *frame, uint32_t length, const char *why)
{
    struct ov_rd pk;
    ov_rd_init(&pk, frame, length);
    if (ov_tpoam_log_on(OV_TPOAM_LOG_GACH, 2)) {
        if (length >= MPLS_HDR_LEN)
            ov_tpoam_log(OV_TPOAM_LOG_GACH, 2, "Rejecting PDU with first three octets : %8X %8X %8X .\n",
                         ov_rd_u32_at(&pk, OUTER_LABEL), ov_rd_u32_at(&pk, INNER_LABEL), ov_rd_u32_at(&pk, 8));
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 2, "Errors percieved : %s . Packet dropped.\n", why);
    }
    return 0;
}

int ov_tpoam_rcv_check(const uint8_t *frame, uint32_t length, struct ov_tpoam_iface *iface)
{
    struct ov_rd pk;
    ov_rd_init(&pk, frame, length);
    char why[64];
    if (length <= MPLS_HDR_LEN) {
        snprintf(why, sizeof why, " Packet too small, %u bytes only.", length);
        return reject(frame, length, why);
    }
    uint32_t a = ov_rd_u32_at(&pk, OUTER_LABEL), c = ov_rd_u32_at(&pk, INNER_LABEL);
    uint32_t b = c >> 12;
    if (a < 0x10000u) {
        snprintf(why, sizeof why, " Unexpected outer label %u.", a >> 12);
        return reject(frame, length, why);
    }
    if ((a & 0xFF) == 0)
        return reject(frame, length, " Unexpected first label TTL 0.");
    if (a & 0x100)
        return reject(frame, length, " Unexpected Bottom of stack in first label.");
    if (b <= 15 && b != OV_TPOAM_GAL) {
        snprintf(why, sizeof why, " Unexpected inner label %u.", b);
        return reject(frame, length, why);
    }
    if ((c & 0xFF) == 0)
        return reject(frame, length, " Unexpected inner label TTL 0.");
    if (!(c & 0x100))
        return reject(frame, length, " Unexpected 0 Bottom of stack in inner label.");
    uint16_t channel_type = ov_rd_u16_at(&pk, GACH_CHANNEL);
    ov_tpoam_rx_fn handler = ov_tpoam_channel_handler(ov_tpoam_master_current(), channel_type);
    if (!handler) {
        snprintf(why, sizeof why, " Unexpected channel type %u in GAch.", channel_type);
        return reject(frame, length, why);
    }
    uint32_t sm_id;
    struct ov_tpoam_lsp_pw_range *r =
        ov_tpoam_find_lsp_pw_by_labels(iface, a >> 12, b == OV_TPOAM_GAL ? 0 : b, &sm_id);
    if (!r)
        return reject(frame, length, " No matching lsp/pw found.");
    handler(r, sm_id, frame + MPLS_HDR_LEN, length - MPLS_HDR_LEN, channel_type);
    return 1;
}

void ov_tpoam_ip_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *packet, uint32_t length,
                     uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, packet, length);
    (void)channel_type;
    uint32_t ihl = length > 0 ? (uint32_t)(ov_rd_u8_at(&pk, OV_IPV4_VER_IHL) & OV_IPV4_IHL_MASK) : 0;
    uint32_t h = ihl * 4;
    if (h >= length) {
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 4, SM_FMT "Buffer Length = %d , ip_hdr len = %d(x4). Packet dropped.\n",
                     SM_ARGS(r, sm_id), (int)length, (int)ihl);
        return;
    }
    /* A header shorter than IPv4's fixed part has no protocol field to read. */
    if (h < IPV4_MIN_HDR) {
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 4, SM_FMT "Buffer Length = %d , ip_hdr len = %d(x4). Packet dropped.\n",
                     SM_ARGS(r, sm_id), (int)length, (int)ihl);
        return;
    }
    if (ov_rd_u8_at(&pk, OV_IPV4_PROTOCOL) != IPV4_PROTO_UDP) {
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 4, SM_FMT " IP packet , proto %d dropped.\n", SM_ARGS(r, sm_id), ov_rd_u8_at(&pk, OV_IPV4_PROTOCOL));
        return;
    }
    ov_tpoam_udp_rcv(r, sm_id, packet + h, length - h, packet);
}

void ov_tpoam_udp_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *datagram, uint32_t length,
                      const uint8_t *ip_header)
{
    struct ov_rd pk;
    ov_rd_init(&pk, datagram, length);
    if (length < UDP_HDR_LEN) {
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 4,
                     SM_FMT " Rejecting UDP payload since length (%d) too small to contain UDP Header.\n",
                     SM_ARGS(r, sm_id), (int)length);
        return;
    }
    uint16_t udp_length = ov_rd_u16_at(&pk, OV_UDP_LENGTH);
    if (length < udp_length) {
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 4, SM_FMT "Rejecting UDP payload since length (%d) > remaining buffer size(%d)\n",
                     SM_ARGS(r, sm_id), udp_length, (int)length);
        return;
    }
    uint16_t port = ov_rd_u16_at(&pk, OV_UDP_DST_PORT);
    if (port == OV_TPOAM_UDP_LSP_PING) {
        ov_tpoam_log(OV_TPOAM_LOG_PING, 7, SM_FMT "Got GACH-IP-UDP Encapsulation LSP Ping PDU.\n", SM_ARGS(r, sm_id));
        if (ov_tpoam_udp_ping_rcv)
            ov_tpoam_udp_ping_rcv(r, sm_id, datagram + UDP_HDR_LEN, length - UDP_HDR_LEN, ip_header, datagram);
        return;
    }
    if (port == OV_TPOAM_UDP_BFD) {
        ov_tpoam_rx_fn bfd = ov_tpoam_udp_bfd_rcv ? ov_tpoam_udp_bfd_rcv : unserved;
        bfd(r, sm_id, datagram + UDP_HDR_LEN, length - UDP_HDR_LEN, OV_TPOAM_CH_IPV4);
        return;
    }
    ov_tpoam_log(OV_TPOAM_LOG_GACH, 4, SM_FMT "Rejecting UDP packet to unsupported destination port (%d)\n",
                 SM_ARGS(r, sm_id), port);
}

/* ---- writers ---------------------------------------------------------------------------- */

int ov_tpoam_put_gach_hdr(struct stream *s, uint32_t first, uint32_t second, uint16_t channel_type)
{
    return stream_putl(s, first) + stream_putl(s, second) + stream_putl(s, GACH_WORD | channel_type);
}

int ov_tpoam_write_gach_hdr(uint8_t *buf, uint32_t first, uint32_t second, uint16_t channel_type)
{
    struct ov_wr w;
    ov_wr_init(&w, buf, MPLS_HDR_LEN);
    ov_wr_u32_at(&w, OUTER_LABEL, first);
    ov_wr_u32_at(&w, INNER_LABEL, second);
    ov_wr_u32_at(&w, OV_TPOAM_PKT_GACH, GACH_WORD | channel_type);
    return MPLS_HDR_LEN;
}

uint16_t ov_tpoam_packet_channel(const struct stream *s)
{
    struct ov_rd r;
    ov_rd_init(&r, s ? s->data : NULL, s ? s->size : 0);
    return ov_rd_u16_at(&r, GACH_CHANNEL);
}

int ov_tpoam_put_ach_tlv_hdr(struct stream *s, uint16_t length) { return stream_putw(s, length) + stream_putw(s, 0); }

int ov_tpoam_put_udp_hdr(struct stream *s, uint16_t source, uint16_t destination, uint16_t length)
{
    return stream_putw(s, source) + stream_putw(s, destination) + stream_putw(s, length) + stream_putw(s, 0);
}

int ov_tpoam_put_ipv4_hdr(struct stream *s, uint8_t ttl, uint32_t source, uint32_t destination, int router_alert,
                          uint16_t total_length)
{
    uint32_t at = stream_put_position(s);
    uint32_t size = router_alert ? 24 : 20;
    if (stream_get_size(s) - at < size)
        return 0;
    stream_putc(s, router_alert ? 0x46 : 0x45);
    stream_putc(s, 0);
    stream_putw(s, total_length);
    stream_putw(s, 0);
    stream_putw(s, 0);
    stream_putc(s, ttl);
    stream_putc(s, IPV4_PROTO_UDP);
    stream_putw(s, 0);
    stream_putl(s, source);
    stream_putl(s, destination);
    if (router_alert)
        stream_putl(s, ROUTER_ALERT_OPTION);
    uint8_t header[24];
    stream_get_from(header, s, at, size);
    stream_putw_at(s, at + 10, in_checksum(header, size));
    return (int)size;
}

void ov_tpoam_replace_label(uint8_t *packet, uint32_t label)
{
    const uint32_t m = OV_TPOAM_LOG_PSC_FSM | OV_TPOAM_LOG_APS;
    struct ov_rd r;
    ov_rd_init(&r, packet, 4);
    struct ov_wr w;
    ov_wr_init(&w, packet, 4);
    uint32_t entry = ov_rd_u32_at(&r, OUTER_LABEL);
    ov_tpoam_log(m, 7, "Label to be changed to %d from %d (Full in hex :%08X)\n", (int)label, (int)(entry >> 12),
                 entry);
    entry = (label << 12) | (entry & 0xFFF);
    ov_wr_u32_at(&w, OUTER_LABEL, entry);
    ov_tpoam_log(m, 7, "New hex full label value is %08X\n", entry);
}
