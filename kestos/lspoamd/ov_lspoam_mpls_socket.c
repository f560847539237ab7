/* The sockets of lspoamd: one MPLS read socket per connected interface
 * (the capture module re-delivers MPLS OAM packets on ethertype 0x9999
 * into its receive ring), and per OAM interface the labelled and
 * unlabelled link-layer writers, the echo UDP socket (3503), the BFD UDP
 * read socket (4784) and the raw UDP writer of BFD over IP. A descriptor
 * field is the socket's only state: -1 means closed. */
#include <arpa/inet.h>
#include <errno.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <netinet/ip.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ov_assert.h"
#include "ov_lspoam.h"
#include "ov_ring.h"
#include "pal_sock.h"

/* Opens, reads and closes the packet and UDP sockets through which OAM traffic enters and leaves.
   Received data goes from the ring or UDP handlers to two hooks, which have to be set for packets
   to get any further. Each opener returns early if its descriptor is already open and stores a new
   one only after bind succeeded, so openers and closers can be repeated. The link writers of an
   unconnected interface need the index of the connected interface first. */
#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define SOCK_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

static const uint8_t router_alert_option[3] = {0x94, 0x04, 0x00};

/* Shared by the whole process, not kept per interface; while a hook is null the handlers still
   read packets but drop them. */
static ov_lspoam_mpls_rx_fn mpls_rx_hook;
static ov_lspoam_udp_rx_fn udp_rx_hook;
void ov_lspoam_set_mpls_rx_hook(ov_lspoam_mpls_rx_fn fn) { mpls_rx_hook = fn; }
void ov_lspoam_set_udp_rx_hook(ov_lspoam_udp_rx_fn fn) { udp_rx_hook = fn; }

static struct interface *iface_ifp(const struct ov_bfd_iface *i) { return i->gen ? i->gen->ifp : NULL; }

/* Unregisters before closing, since the kernel may give the same number to the next socket and the
   event core would then watch the wrong one. Storing -1 makes a second call do nothing. */
static void close_fd(int *fd, int registered)
{
    if (*fd < 0)
        return;
    if (registered)
        ov_unregister_fd(*fd);
    close(*fd);
    *fd = -1;
}

/* ---- MPLS read socket ------------------------------------------------------- */

int ov_lspoam_open_mpls_read_socket(struct ov_lspoam_unconf_iface *c)
{
    /* The result is 1 for an open socket, -1 if the socket or its bind failed, and 0 if the ring
       or the read registration failed. */
    if (c->read_fd >= 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Read MPLS read socket already open for connected interface [Id %u, Protocol Id %s]. "
                       "Returning..\n",
                       c->id, c->proto_id);
        return 1;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                   "Opening LSPOAM read socket : Interface [Id = %d, Protocol Id = %s], binding to Interface index "
                   "%d \n",
                   c->id, c->proto_id, c->ifindex);
    /* A datagram packet socket delivers frames without their link-layer header, so the data begins
       right after the ethertype. */
    int fd = ov_sock(AF_PACKET, SOCK_DGRAM, htons(LSPOAM_ETH_CAPTURE));
    if (fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Interface [Id = %d, Protocol Id = %s] Failed to open raw socket:  REASON: %s\n",
                       c->id, c->proto_id, strerror(errno));
        return -1;
    }
    struct sockaddr_ll sll;
    memset(&sll, 0, sizeof sll);
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(LSPOAM_ETH_CAPTURE);
    sll.sll_ifindex = (int)c->ifindex;
    if (bind(fd, (struct sockaddr *)&sll, sizeof sll) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Interface [Id = %d, Protocol Id = %s] Failed to bind to sll_ifindex %d. REASON: %s\n",
                       c->id, c->proto_id, c->ifindex, strerror(errno));
        close(fd);
        return -1;
    }
    c->read_fd = fd;
    /* Until bind, a packet socket takes matching frames from every interface. Those already queued
       may belong to another one, so they are thrown away. */
    pal_sock_flush_rx(fd);
    struct ov_ring_attr attr = {LSPOAM_RING_FRAME, LSPOAM_RING_FRAMES};
    if (ov_ring_initialize(fd, 1, &attr, &c->ring) != 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Initialize packet ring failed [%s]\n", strerror(errno));
        c->ring = NULL;
        /* Not yet registered with the event core at this point, hence the 0. */
        close_fd(&c->read_fd, 0);
        return 0;
    }
    if (ov_register_readfd(fd) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Register for read failed [%s]\n", strerror(errno));
        ov_ring_destroy(c->ring);
        c->ring = NULL;
        close_fd(&c->read_fd, 1);
        return 0;
    }
    /* The record itself is the handler's argument, so the socket has to be closed before the
       record is freed. */
    ov_register_read(fd, ov_lspoam_mpls_ring_read, c);
    return 1;
}

void ov_lspoam_close_mpls_read_socket(struct ov_lspoam_unconf_iface *c)
{
    if (c->read_fd < 0)
        return;
    /* The handler is taken out first, so no read event can arrive for a ring that is being
       destroyed. */
    ov_unregister_fd(c->read_fd);
    close(c->read_fd);
    c->read_fd = -1;
    ov_ring_destroy(c->ring);
    c->ring = NULL;
}

/* Adapts the ring's callback to the hook; arg is the connected interface record the frame came in
   on. */
static int ring_frame(const uint8_t *data, uint32_t length, void *arg)
{
    if (mpls_rx_hook)
        return mpls_rx_hook(arg, data, length);
    return 0;
}

int ov_lspoam_mpls_ring_read(struct ov_io_ctx *io)
{
    struct ov_lspoam_unconf_iface *c = io->arg;
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    /* Held for the whole burst, so the record, its ring and its label table cannot be changed by a
       thread enabling or disabling an interface meanwhile. */
    if (p)
        ov_lspoam_lock(&p->con_lock);
    int empty = 0;
    /* At most one burst is handled per call, which bounds the time the lock is held. If frames
       remain, drained is left alone so that the rest is not forgotten; a missing ring counts as
       empty. */
    if (c && c->ring)
        ov_ring_rx_n(c->ring, ring_frame, c, LSPOAM_RING_BURST, &empty);
    else
        empty = 1;
    if (p)
        ov_lspoam_unlock(&p->con_lock);
    if (empty)
        io->drained = 1;
    return 1;
}

/* ---- link-layer writers --------------------------------------------------- */

static int send_index(const struct ov_bfd_iface *i)
{
    struct interface *ifp = iface_ifp(i);
    if (i->kind == OV_LSPOAM_IF_KIND_UNCONNECTED) {
        SOCK_ASSERT(i->con_ifindex >= 0);
        return i->con_ifindex;
    }
    return ifp ? (int)ifp->ifindex : -1;
}

/* Shared by the labelled and the implicit null writer, which differ in ethertype and log text.
   Returns 1 when the socket is open and 0 on failure. */
static int open_link_writer(struct ov_bfd_iface *i, int *fd_field, uint16_t ethertype, int null_socket)
{
    struct interface *ifp = iface_ifp(i);
    if (*fd_field >= 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       null_socket ? "Write MPLS(implicit null) socket already open for interface [Id %u, Name %s]. Returning..\n"
                                   : "Write MPLS socket already open for interface [Id %u, Name %s]. Returning..\n",
                       ifp ? ifp->id : 0, ifp ? ifp->proto_id : "");
        return 1;
    }
    int index = send_index(i);
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Opening MPLS Write socket : Interface Id = %d(%s), Parent If id = %d, binding to Interface %d\n",
                   ifp ? ifp->id : 0, ifp ? ifp->proto_id : "", i->con_ifindex, index);
    int fd = ov_sock(AF_PACKET, SOCK_DGRAM, htons(ethertype));
    if (fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       null_socket ? "Router %u Interface %u (%s) Failed to open implicit null WRITE socket:  REASON: %s\n"
                                   : "Router %u Interface %u (%s) Failed to open WRITE socket:  REASON: %s\n",
                       i->router_id, i->iface_id, ifp ? ifp->proto_id : "", strerror(errno));
        return 0;
    }
    /* Sending must not block the daemon's event loop when the link's queue is full. */
    pal_sock_set_nonblocking(fd, 1);
    /* A bound packet socket also receives, and nothing reads this one, so its receive buffer is
       made as small as the kernel allows. Failure costs only memory and is just logged. */
    if (pal_sock_set_rcvbuf(fd, 0) < 0)
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       null_socket ? "Could not set receive read buffer to 0 :%s\n"
                                   : "Could not receive read buffer to 0 :%s\n",
                       strerror(errno));
    struct sockaddr_ll sll;
    memset(&sll, 0, sizeof sll);
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(ethertype);
    sll.sll_ifindex = index;
    /* On failure the descriptor is closed and the field stays -1, so a later call can try again. */
    if (bind(fd, (struct sockaddr *)&sll, sizeof sll) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Router %u Interface %u Failed to bind to sll_ifindex %d. REASON: %s\n",
                       i->router_id, i->iface_id, index, strerror(errno));
        close(fd);
        return 0;
    }
    *fd_field = fd;
    return 1;
}

int ov_bfd_open_mpls_write_socket_per_uncon_iface(struct ov_bfd_iface *i)
{
    return open_link_writer(i, &i->mpls_wfd, LSPOAM_ETH_MPLS, 0);
}

/* With implicit null no label is written, so the packet starts with its IP header and has to carry
   the IP ethertype. */
int ov_bfd_open_mpls_implicit_null_write_socket_per_uncon_iface(struct ov_bfd_iface *i)
{
    return open_link_writer(i, &i->inull_wfd, LSPOAM_ETH_IP, 1);
}

/* The two writers are never registered for reading, so there is nothing to unregister. */
void ov_lspoam_close_implicit_null_write_socket(struct ov_bfd_iface *i) { close_fd(&i->inull_wfd, 0); }
void ov_lspoam_close_mpls_write_socket(struct ov_bfd_iface *i) { close_fd(&i->mpls_wfd, 0); }

/* ---- UDP sockets --------------------------------------------------------- */

/* Replies to this daemon's echo requests arrive on the echo socket unless
 * the replies go over the control channel (periodic with reply mode 1 or
 * 4): then nothing is read there. */
int ov_lspoam_echo_socket_is_read(const struct ov_bfd_iface *i)
{
    return !(i->ping.periodic && i->ping.reply_mode != LSPOAM_REPLY_UDP && i->ping.reply_mode != LSPOAM_REPLY_UDP_RA);
}

/* Serves the echo and the BFD socket; bfd selects only the log texts. With reg_read off the socket
   is opened for sending alone. */
static int open_udp(struct ov_bfd_iface *i, int *fd_field, uint16_t port, int router_alert, int reg_read,
                    ov_io_handler reader, int bfd)
{
    SOCK_ASSERT(i->mpls_enabled);
    struct interface *ifp = iface_ifp(i);
    if (*fd_field >= 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       bfd ? "Read BFD UDP socket already open for interface [Id %u, Name %s]. Returning..\n"
                           : "Read Write UDP socket already open for interface [Id %u, Name %s]. Returning..\n",
                       ifp ? ifp->id : 0, ifp ? ifp->proto_id : "");
        return 1;
    }
    int fd = ov_sock(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Router %u Interface %u (%s) Failed to open socket:  REASON: %s\n",
                       i->router_id, i->iface_id, ifp ? ifp->proto_id : "", strerror(errno));
        return 0;
    }
    /* Set on the socket, so each datagram sent from it carries the option until it is removed. */
    if (router_alert && setsockopt(fd, IPPROTO_IP, IP_OPTIONS, router_alert_option, sizeof router_alert_option) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Router %u Interface %u Failed to setsockopt IP_OPTIONS to %s  REASON: %s\n",
                       i->router_id, i->iface_id, "Router Alert", strerror(errno));
        close(fd);
        return 0;
    }
    struct sockaddr_in sin;
    memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    sin.sin_port = htons(port);
    /* Binding to the interface's own address lets several emulated routers use the same port side
       by side. */
    sin.sin_addr = i->addr.sin_addr;
    if (bind(fd, (struct sockaddr *)&sin, sizeof sin) < 0) {
        if (bfd)
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "Failed to bind read BFD udp socket to port %u. Reason: %s\n. Check whether you are running "
                           "BFD along with LSPOAM on the same interface which is not supported!!",
                           port, strerror(errno));
        else
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Failed to bind read-write udp socket to port %u. Reason: %s\n", port,
                           strerror(errno));
        close(fd);
        return 0;
    }
    pal_sock_flush_rx(fd);
    *fd_field = fd;
    /* Nothing will read this socket, so incoming datagrams are kept from piling up in its buffer. */
    if (!reg_read) {
        if (pal_sock_set_rcvbuf(fd, 0) < 0)
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Failed to set buffer size to 0 for socket. Reason [%s]\n",
                           strerror(errno));
        return 1;
    }
    if (ov_register_readfd(fd) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       bfd ? "Register for read failed for the BFD IP-UDP socket [%s]\n"
                           : "Register for read failed for the IP-UDP socket [%s]\n",
                       strerror(errno));
        close_fd(fd_field, 1);
        return 0;
    }
    /* The handler gets the interface itself, which must outlive the registration. */
    ov_register_read(fd, reader, i);
    return 1;
}

int ov_lspoam_open_ip_udp_read_write_socket_per_uncon_iface(struct ov_bfd_iface *i, uint16_t port,
                                                            int router_alert, int reg_read)
{
    int r = open_udp(i, &i->echo_fd, port, router_alert, reg_read, ov_bfd_mpls_udp_read, 0);
    /* The recorded state describes the socket as it was opened; closing uses echo_registered to
       know whether to unregister it. */
    if (r == 1 && i->echo_fd >= 0 && !i->echo_registered) {
        i->echo_ra = (uint8_t)(router_alert != 0);
        i->echo_registered = (uint8_t)(reg_read != 0);
    }
    return r;
}

int ov_lspoam_open_ip_udp_read_socket_for_bfd_per_uncon_iface(struct ov_bfd_iface *i, uint16_t port)
{
    /* This socket exists to receive, so it is always registered and never carries the Router Alert
       option. */
    return open_udp(i, &i->bfd_rfd, port, 0, 1, ov_lspoam_bfd_pkt_udp_read, 1);
}

/* Unlike the other per-interface openers it returns 1 if the socket was already open, 0 if it was
   opened now and -1 on failure, so a caller must not take 0 for an error. */
int ov_lspoam_open_bfd_raw_udp_write_socket(struct ov_bfd_iface *i)
{
    struct interface *ifp = iface_ifp(i);
    const char *name = ifp ? ifp->proto_id : "";
    if (i->bfd_raw_fd >= 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "Router %u Interface %u (%s) UDP write Socket already open. Adding the information to session.\n",
                       i->router_id, i->iface_id, name);
        return 1;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Router %u Interface %u (%s) opening UDP write socket.\n", i->router_id,
                   i->iface_id, name);
    /* On a raw UDP socket the sender supplies the UDP header and the kernel adds the IP header,
       which is why the TTL is set on the socket. */
    int fd = ov_sock(AF_INET, SOCK_RAW, IPPROTO_UDP);
    if (fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Router %u Interface %u (%s) Failed to open socket:  REASON: %s\n",
                       i->router_id, i->iface_id, name, strerror(errno));
        return -1;
    }
    pal_sock_set_ttl(fd, 255);
    /* A raw socket gets copies of incoming UDP packets that match it; they are read elsewhere, so
       here they would only fill memory. */
    if (pal_sock_set_rcvbuf(fd, 0) < 0)
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Failed to set buffer size to 0 for socket %u. Reason [%s]\n", fd,
                       strerror(errno));
    /* A copy, so that clearing the port does not change the interface's own address; the port has
       no meaning for a raw socket. */
    struct sockaddr_in sin = i->addr;
    sin.sin_family = AF_INET;
    sin.sin_port = 0;
    if (bind(fd, (struct sockaddr *)&sin, sizeof sin) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Router %u Interface %u (%s) bind to IP failed.  REASON %s\n", i->router_id,
                       i->iface_id, name, strerror(errno));
        close(fd);
        return -1;
    }
    pal_sock_set_nonblocking(fd, 1);
    pal_sock_flush_rx(fd);
    i->bfd_raw_fd = fd;
    return 0;
}

void ov_lspoam_close_bfd_raw_udp_write_socket(struct ov_bfd_iface *i) { close_fd(&i->bfd_raw_fd, 0); }

/* Switches the option on a socket that is already open; a null option of length 0 removes it. It
   sees only the descriptor, so the interface's echo_ra is not changed here. Returns what
   setsockopt returned, 0 or -1. */
int ov_lspoam_set_ra_ipoptions_ip_udp_read_write_socket(int fd, int set)
{
    SOCK_ASSERT(fd > 0);
    int r = set ? setsockopt(fd, IPPROTO_IP, IP_OPTIONS, router_alert_option, sizeof router_alert_option)
                : setsockopt(fd, IPPROTO_IP, IP_OPTIONS, NULL, 0);
    if (r < 0)
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Error in setting IP OPTIONS  REASON: %s\n", strerror(errno));
    ov_lspoam_logf(8, LSPOAM_TRC_ANY, "%s of router alert done.\n", set ? "Setting" : "Un-setting");
    return r;
}

/* Registered whenever it is open, so it is unregistered without asking. */
void ov_lspoam_close_bfd_udp_read_socket(struct ov_bfd_iface *i) { close_fd(&i->bfd_rfd, 1); }

void ov_lspoam_close_echo_udp_socket(struct ov_bfd_iface *i)
{
    /* An echo socket opened only for sending was never registered, so the stored flag decides. */
    close_fd(&i->echo_fd, i->echo_registered);
    i->echo_registered = 0;
    i->echo_ra = 0;
}

/* Takes one datagram per call and passes it to the hook; kind is 1 for the echo socket and 2 for
   BFD. */
static int udp_read(struct ov_io_ctx *io, int kind)
{
    struct ov_bfd_iface *i = io->arg;
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    uint8_t local[LSPOAM_STREAM_SIZE];
    /* The thread's receive stream is used if there is one, otherwise a buffer on the stack. Either
       way the bytes are good only until the hook returns, so a hook that needs them longer has to
       copy them. */
    uint8_t *buf = t && t->rx ? t->rx->data : local;
    uint32_t size = t && t->rx ? t->rx->size : sizeof local;
    struct sockaddr_in from;
    socklen_t len = sizeof from;
    ssize_t n;
    /* A signal can interrupt the call before any data arrived, so it is simply repeated. */
    do {
        n = recvfrom(io->fd, buf, size, 0, (struct sockaddr *)&from, &len);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        /* An empty queue is the normal end of reading: drained tells the event core to wait for
           new data, and the result is not an error. */
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            io->drained = 1;
            return 1;
        }
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Error receiving packet: [%s]\n", strerror(errno));
        /* Also marked drained, so that a lasting error does not make the handler spin. */
        io->drained = 1;
        return 0;
    }
    /* An empty datagram is valid in UDP and does not mean the peer closed, so drained stays unset
       and later datagrams are still read. */
    if (n == 0) {
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Recieved ZERO from recvfrom() [%s].\n", strerror(errno));
        return 0;
    }
    if (kind == 2)
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Recieved %d bytes on LSPOAM BFD UDP Rx socket src ip = %x addrlen = %d .\n",
                       (int)n, ntohl(from.sin_addr.s_addr), (int)len);
    else
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Recieved %d bytes on LSPOAM UDP Rx socket src ip = %x .\n", (int)n,
                       ntohl(from.sin_addr.s_addr));
    /* Address and port are handed over in host byte order. */
    if (udp_rx_hook && i)
        udp_rx_hook(i, kind, buf, (uint32_t)n, ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
    return (int)n;
}

int ov_lspoam_bfd_pkt_udp_read(struct ov_io_ctx *io) { return udp_read(io, 2); }
int ov_bfd_mpls_udp_read(struct ov_io_ctx *io) { return udp_read(io, 1); }
