/* S-BFD static initiators (RFC 7880 7.2): per OAM interface a tree of
 * initiators by index, each with a configured tunnel of kind 8192, a BFD
 * session whose packets carry the configured label stack, its own socket
 * for the reflector's answers, and its reported state (stopped, down, up)
 * in the per-session statistics and the interface's all-up status. */
#include <arpa/inet.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "pal_memory.h"
#include "pal_sock.h"

/* Runs configured S-BFD sessions from the initiator's side. Adding an initiator puts it in the
   interface's tree and starts it if an IPv4 address is known; otherwise it waits until
   ov_lspoam_sbfd_start_initiators_on_ipv4 finds one. Starting builds tunnel, service, holder and
   session, linked to each other, and stopping takes them apart in an order that leaves no stale
   pointer. Answers arrive on the initiator's socket, are checked and go to the session. State
   changes pass through UpdateInitiatorSessionInfo, which keeps the interface's count of up
   initiators in step with its overall status. */
static struct interface *iface_ifp(const struct ov_bfd_iface *i) { return i->gen ? i->gen->ifp : NULL; }

/* Reads an initiator through its first word, so index must stay the first field of the structure.
   Comparing instead of subtracting keeps the order right over the whole 32-bit range, as for 1 and
   0xFFFFFFFF. */
static int index_cmp(void *key, void *data)
{
    uint32_t a = *(const uint32_t *)key, b = *(const uint32_t *)data;
    return a < b ? -1 : a > b ? 1 : 0;
}

/* Can be called repeatedly; an existing tree is kept. Failure shows only in b->initiators still
   being null, which the caller has to check. */
void ov_lspoam_sbfd_initiator_tree_create(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || b->initiators)
        return;
    b->initiators = bintree_create();
    if (b->initiators)
        b->initiators->cmp = index_cmp;
}

struct ov_sbfd_static_initiator *ov_lspoam_sbfd_initiator_find(struct ov_bfd_iface *i, uint32_t index)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    return b && b->initiators ? bintree_lookup(b->initiators, &index) : NULL;
}

static uint32_t initiator_count(const struct ov_bfd_iface *i)
{
    return i->bfd && i->bfd->initiators ? i->bfd->initiators->count : 0;
}

/* ---- reported state ---------------------------------------------------------------------- */

void UpdateInitiatorSessionInfo(struct ov_sbfd_static_initiator *init, uint32_t state)
{
    /* States are 0 stopped, 1 down and 2 up; initiators_up counts the initiators whose reported
       state is 2. Because the old state is compared with the new, reporting the same state twice
       does not change the count. */
    struct ov_bfd_iface *i = init->iface;
    struct ov_bfd_iface_sessions *b = i->bfd;
    uint32_t count = initiator_count(i);
    if (init->reported == 2 && state != 2) {
        BFD_ASSERT(b->initiators_up > 0);
        /* Tested before the decrement, so the status changes just when the interface leaves "all
           up". With three of three up, the first loss sets it down; a second loss finds 2 against
           3 and leaves it. */
        if (b->initiators_up == count)
            ov_lspoam_iface_set_stat_status(i, OV_PSS_DOWN);
        b->initiators_up--;
    } else if (init->reported != 2 && state == 2) {
        b->initiators_up++;
        BFD_ASSERT(b->initiators_up <= count);
        if (b->initiators_up == count)
            ov_lspoam_iface_set_stat_status(i, OV_PSS_UP);
    }
    /* Stored after the comparisons above, which need the previous state. */
    init->reported = state;
    if (init->stats_row)
        ov_per_session_stat_update(init->stats_row, OV_PSS_KIND_SESSION_INFO, 0, OV_PSS_SET, state, NULL);
}

/* ---- labels --------------------------------------------------------------------------------- */

uint32_t ov_lspoam_sbfd_label_count(const struct ov_bfd_session *s)
{
    /* Counts the entries that will really be written, leaving out implicit null. Labels 100, 3,
       200 give 2, which is the value to pass to ov_lspoam_sbfd_insert_labels as wanted. */
    const struct ov_sbfd_static_initiator *init = s->mpls ? s->mpls->initiator : NULL;
    if (!init || !init->cfg)
        return 0;
    uint32_t n = 0;
    for (uint32_t k = 0; k < init->cfg->label_count; k++)
        if (init->cfg->labels[k].label != LSPOAM_LABEL_IMPLICIT_NULL)
            n++;
    return n;
}

/* Implicit null (3) is never written (RFC 3032 2.1); the bottom-of-stack
 * bit goes on the last entry actually written. */
int ov_lspoam_sbfd_insert_labels(struct stream *st, struct ov_bfd_session *s, uint32_t wanted)
{
    /* Writes up to wanted entries. wanted must not exceed ov_lspoam_sbfd_label_count: the
       bottom-of-stack bit is set on the entry that reaches it. Returns how many were written. */
    const struct ov_sbfd_static_initiator *init = s->mpls ? s->mpls->initiator : NULL;
    if (!init || !init->cfg)
        return 0;
    uint32_t written = 0;
    for (uint32_t k = 0; k < init->cfg->label_count && written < wanted; k++) {
        const struct sbfd_label_entry *e = &init->cfg->labels[k];
        if (e->label == LSPOAM_LABEL_IMPLICIT_NULL)
            continue;
        written++;
        /* Label in the top 20 bits, then 3 bits of exp, the bottom bit and 8 bits of TTL. Label
           16, exp 0 and TTL 255 as the last entry give 0x000101FF. */
        uint32_t entry = ((e->label & 0xFFFFFu) << 12) | ((uint32_t)(e->exp & 7u) << 9) |
                         (written == wanted ? 0x100u : 0u) | e->ttl;
        stream_putl(st, entry);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "SBFD Static Initiator: Local %d Remote %d Inserted %d labels.\n",
                   init->cfg->local_disc, init->cfg->remote_disc, written);
    return (int)written;
}

/* ---- the receive socket ---------------------------------------------------------------------- */

static void critical(const char *text)
{
    /* Socket failures are raised as a port event as well as logged, so that they are seen outside
       the log too. */
    ov_send_port_event(18, 1, 0, 2, "LSPOAM-Critical Error", text, "", "");
    ov_lspoam_logf(1, LSPOAM_TRC_SBFD, "%s", text);
}

int lspoam_sbfd_initiator_open_rx_socket(struct ov_sbfd_static_initiator *init)
{
    /* An open socket is kept: its port is the session's, which stays. */
    if (init->rx_fd >= 0)
        return 0;
    struct ov_bfd_iface *i = init->iface;
    struct interface *ifp = iface_ifp(i);
    char text[512];
    int fd = ov_sock(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0) {
        snprintf(text, sizeof text, "Router %u Interface %u (%s) Failed to open socket:  REASON: %s\n\n", i->router_id,
                 i->iface_id, ifp ? ifp->name : "", strerror(errno));
        critical(text);
        return -1;
    }
    /* The connected interface, if there is one, takes precedence over the interface's own device. */
    const char *dev = i->con_ifp ? i->con_ifp->name : ifp ? ifp->name : "";
    if (pal_sock_set_bindtodevice(fd, dev) < 0) {
        snprintf(text, sizeof text, "Router %u Interface %u Failed to bind to %s  REASON: %s\n\n", i->router_id,
                 i->iface_id, dev, strerror(errno));
        critical(text);
        close(fd);
        return -1;
    }
    pal_sock_set_ttl(fd, 255);
    struct sockaddr_in sin;
    memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    /* The reflector answers to the address and port the request came from, so the socket is bound
       to the session's own source address and port. Without a session the port is 0 and the kernel
       picks one. */
    sin.sin_addr = i->bfd->ipv4_src.u.prefix4;
    sin.sin_port = htons((uint16_t)(init->session ? init->session->udp_src_port : 0));
    if (bind(fd, (struct sockaddr *)&sin, sizeof sin) < 0) {
        snprintf(text, sizeof text, "Router %u Interface %u Failed to bind to %s  REASON: %s\n\n", i->router_id,
                 i->iface_id, dev, strerror(errno));
        critical(text);
        close(fd);
        return -1;
    }
    /* Drops what has queued up so far, so that the reader starts with datagrams received from here
       on. */
    pal_sock_flush_rx(fd);
    if (ov_register_readfd(fd) < 0) {
        snprintf(text, sizeof text, "Err(%d): Failed to flush data failure - %s\n\n", errno, strerror(errno));
        critical(text);
        /* Unregistered even though the registration failed, and before the close, so that the
           event loop keeps no trace of a descriptor number that may be reused. */
        ov_unregister_fd(fd);
        close(fd);
        return -1;
    }
    /* init is the callback's argument, so it must live until close_rx has unregistered the socket. */
    ov_register_read(fd, lspoam_sbfd_pkt_rx, init);
    init->rx_fd = fd;
    ov_lspoam_logf(6, LSPOAM_TRC_SBFD, "Opened rx socket %d listening on port %d \n", fd, ntohs(sin.sin_port));
    return 0;
}

/* Setting rx_fd back to -1 makes a second call do nothing and lets a later open create a new
   socket. */
static void close_rx(struct ov_sbfd_static_initiator *init)
{
    if (init->rx_fd < 0)
        return;
    ov_unregister_fd(init->rx_fd);
    close(init->rx_fd);
    init->rx_fd = -1;
}

/* Indexed by the negated result of ov_bfd_ctrl_pkt_check, so the order must follow its codes: -3
   picks the Length text. Entry 0 fills the place of the success code. */
static const char *const check_text[] = {
    "",
    "Rejected BFD-Packet: Received with incorrect BFD-Version\n\n",
    "Rejected BFD-Packet: Received with Authentication-Flag Set\n\n",
    "Rejected BFD-Packet: Received with incompatible Length-field\n\n",
    "Rejected BFD-Packet: Received with My-Discriminator 0\n\n",
    "Rejected BFD-Packet: Received with Multiplier 0\n\n",
};

/* Returns 0 if the answer was passed to the session and -1 if it was dropped. src_port is in host
   byte order. */
int ov_lspoam_sbfd_initiator_reply(struct ov_sbfd_static_initiator *init, const uint8_t *data, uint32_t length,
                                   uint16_t src_port)
{
    struct ov_bfd_iface *i = init->iface;
    if (length < OV_BFD_CTRL_LEN) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "Interface %u: Failed to Retrieve BFD packet correctly\n\n", i->iface_id);
        return -1;
    }
    struct ov_bfd_ctrl c;
    int r = ov_bfd_ctrl_pkt_check(data, length, &c);
    /* As in the reflector, the field checks run to the end so that each mismatch is logged, while
       the drop is counted once. They are skipped if the basic check failed. */
    int drop = 0;
    if (r != OV_BFD_CHECK_OK) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "%s", check_text[-r]);
        drop = 1;
    } else {
        uint32_t expected = init->cfg->local_disc;
        /* A reflector's answer never asks for demand mode and never says
         * Init (RFC 7880 7.2). */
        if (c.state_flags & OV_BFD_FLAG_D) {
            ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Responder Packet dropped due to D flag set.\n");
            drop = 1;
        }
        if (ov_bfd_ctrl_state(&c) == BFD_INIT) {
            ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Responder Packet dropped due to state set to INIT.\n");
            drop = 1;
        }
        /* Your Discriminator must be this initiator's local one, because the reflector returns the
           My Discriminator of the request in that place. */
        if (c.your_disc != expected) {
            ov_lspoam_logf(4, LSPOAM_TRC_SBFD,
                           "SBFD Responder Packet dropped due mismatched Your Discriminator. Rcvd %d , Expected %d\n",
                           c.your_disc, expected);
            drop = 1;
        }
        if (src_port != SBFD_UDP_PORT) {
            ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Responder Packet dropped due to bad source port. Rcvd %d , Expected %d\n",
                           src_port, SBFD_UDP_PORT);
            drop = 1;
        }
    }
    /* An answer that is correct but finds no session counts as dropped too. */
    if (drop || !init->session) {
        UpdateCpfLspoamSessionStat(i, SBFD_PSS_REPLY_DROPPED, 1);
        return -1;
    }
    /* The packet carries microseconds, the session works in milliseconds. The division cuts off
       the remainder: 1500 becomes 1 and 999 becomes 0. */
    c.desired_min_tx /= 1000u;
    c.required_min_rx /= 1000u;
    c.required_min_echo_rx /= 1000u;
    init->session->rx_count++;
    ov_bfd_session_rx(init->session, &c);
    return 0;
}

/* Reads one datagram per call. Returns its length, even if the answer was then dropped, 1 if
   nothing was waiting and -1 on a receive error. */
int lspoam_sbfd_pkt_rx(struct ov_io_ctx *io)
{
    struct ov_sbfd_static_initiator *init = io->arg;
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    uint8_t local[LSPOAM_STREAM_SIZE];
    uint8_t *buf = local;
    uint32_t size = sizeof local;
    /* The thread's shared receive stream is preferred; the buffer on the stack serves when there
       is none. */
    if (t && t->rx) {
        stream_reset(t->rx);
        buf = t->rx->data;
        size = t->rx->size;
    }
    struct sockaddr_in from;
    socklen_t len = sizeof from;
    ssize_t n;
    do {
        n = recvfrom(io->fd, buf, size, 0, (struct sockaddr *)&from, &len);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        /* Set on errors as well as on an empty socket, to tell the event loop that there is
           nothing more to read now. */
        io->drained = 1;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 1;
        char text[256];
        snprintf(text, sizeof text, "Interface %u: Receive Message failed: REASON %s\n\n", init->iface->iface_id,
                 strerror(errno));
        critical(text);
        return -1;
    }
    ov_lspoam_sbfd_initiator_reply(init, buf, (uint32_t)n, ntohs(from.sin_port));
    return (int)n;
}

/* ---- start and stop --------------------------------------------------------------------------- */

static void fec_key_of(uint32_t index, struct ov_mpls_oam_fec_tlv *fec, uint32_t words[9],
                       struct ov_lspoam_fec_key *key)
{
    /* Start and stop both derive the key from the index here, so stop finds the tunnel that start
       created. The key is two words, the 8 bytes copied from fec, and it points into the caller's
       words array, which must outlive it. */
    ov_mpls_oam_fec_sbfd_static_initiator_set(fec, index);
    memset(words, 0, 9 * sizeof *words);
    memcpy(words, fec, 8);
    key->size = 2;
    key->fec = words;
}

/* Needs an IPv4 source address and an initiator that is not running. Returns 0 once the session
   exists, even if it still has to wait for MPLS on the interface. */
int start_sbfd_initiator(struct ov_sbfd_static_initiator *init)
{
    struct ov_bfd_iface *i = init->iface;
    struct ov_bfd_iface_sessions *b = i->bfd;
    BFD_ASSERT(b->ipv4_ready);
    struct sbfd_initiator_config *cfg = init->cfg;
    struct ov_mpls_oam_fec_tlv fec;
    uint32_t words[9];
    struct ov_lspoam_fec_key key;
    fec_key_of(init->index, &fec, words, &key);
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_mpls_oam_fec_to_string(&fec, text, sizeof text);
    /* The three objects are allocated before being linked, so one failure path can release them
       separately. */
    struct ov_lspoam_svc *svc = pal_mem_zalloc(MTYPE_LSPOAM_SERVICE_INFO, sizeof *svc);
    struct ov_lspoam_tunnel *t = pal_mem_zalloc(MTYPE_LSPOAM_TUNNEL_INFO, sizeof *t);
    struct ov_bfd_holder *h = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_DATA, sizeof *h);
    if (!svc || !t || !h) {
        pal_mem_free(MTYPE_LSPOAM_SERVICE_INFO, svc);
        pal_mem_free(MTYPE_LSPOAM_TUNNEL_INFO, t);
        pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_DATA, h);
        return -1;
    }
    t->fec = fec;
    t->iface = i;
    /* The one reference is that of svc, which holds the tunnel from here on; later paths therefore
       free svc and not t. */
    t->refs = 1;
    svc->tunnel = t;
    svc->kind = BFD_SERVICE_SBFD;
    struct ov_lspoam_configured_tunnel *ct =
        ov_mpls_oam_configured_tunnel_create(i, BFD_SERVICE_SBFD, 0, NULL, svc, &key, 1, NULL, &i->tunnels);
    /* An existing tunnel with the same key makes the create fail. h is not linked to anything yet
       and has to be freed on its own. */
    if (!ct) {
        ov_lspoam_logf(4, LSPOAM_TRC_TUNNEL, "Tunnel add failed for Rtr: %u, LSP: %s as Tunnel Entry already exists.\n",
                       i->router_id, text);
        ov_lspoam_service_free(svc);
        pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_DATA, h);
        return -1;
    }
    svc->ct = ct;
    ov_lspoam_logf(4, LSPOAM_TRC_TUNNEL, "Tunnel added for Rtr: %u, LSP: %s initiator %p.\n", i->router_id, text,
                   (void *)init);
    ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD] = h;
    /* svc doubles as the mark of a running initiator: stop returns at once without it, and the
       start on a new IPv4 address picks those that lack it. */
    init->svc = svc;
    init->holder = h;
    struct ov_bfd_session *s = ov_bfd_sbfd_session_new(cfg->label_count);
    if (!s) {
        stop_sbfd_initiator(init);
        return -1;
    }
    s->iface = i;
    /* The session is identified by the configured local discriminator, the same value that
       ov_lspoam_sbfd_initiator_reply expects in an answer. */
    s->my_disc = s->session_id = cfg->local_disc;
    /* The remote discriminator is known from the configuration, so the session needs no exchange
       to learn it. */
    s->your_disc = cfg->remote_disc;
    s->router = i->router;
    s->peer.family = PREFIX_AF_INET;
    s->peer.prefixlen = 32;
    /* cfg->dest is in host byte order and is converted, while ipv4_src already is in network order
       and is copied as it is. */
    s->peer.u.prefix4.s_addr = htonl(cfg->dest);
    s->local = b->ipv4_src;
    s->mpls->svc = svc;
    /* The label functions reach the configured stack through this link. */
    s->mpls->initiator = init;
    s->prev_state = BFD_DOWN;
    s->last_event = UNKNOWN_EVENT;
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "SBFD session src ip set to %X \n", ntohl(s->local.u.prefix4.s_addr));
    init->session = s;
    h->session = s;
    ov_lspoam_logf(7, LSPOAM_TRC_BFD, "[Rtr%u:LSP %s]SBFD MPLS Session[Disc: %u] Created Sucessfully.\n",
                   i->router_id, text, s->my_disc);
    UpdateCpfLspoamSessionStat(i, SBFD_PSS_INITIATORS, 1);
    /* The statistics row, keyed by router, interface and initiator index, exists in CPF mode
       alone. Otherwise stats_row stays null and updates skip it. */
    struct ov_per_session_owner *owner = ov_lspoam_cpf_mode() ? ov_lspoam_stat_owner() : NULL;
    if (owner) {
        const uint32_t keys[7] = {0, 101, i->router_id, 102, i->iface_id, 104, init->index};
        const struct ov_per_session_def def = {OV_PSS_DEF_SESSION_INFO, 0, 0, 0};
        init->stats_row = ov_per_session_stat_table_create(owner, 7, keys, &def);
    }
    /* A fresh session is reported down, which moves it from state 0 to 1 and leaves initiators_up
       alone. */
    UpdateInitiatorSessionInfo(init, 1);
    /* The session needs MPLS on the interface for its writers; nothing
     * else may have enabled it on an interface without tunnels. */
    if (!i->mpls_enabled)
        ov_bfd_enable_mpls_on_interface(i, NULL, 0);
    /* With MPLS ready the session goes into the table and is initialised at once; otherwise it
       goes on the pending list. stop_sbfd_initiator later reads s->where to tell whether it is in
       the table. */
    if (ov_bfd_iface_mpls_ready(i)) {
        ov_bfd_session_table_add(i, s, NULL);
        ov_bfd_mpls_session_init(s);
    } else {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD,
                       "SBFD MPLS Session[Disc %u] added to waiting list pending connected iface up event\n",
                       s->my_disc);
        ov_bfd_iface_pending_add(i, s);
    }
    return 0;
}

/* Takes down what start_sbfd_initiator built and does nothing for an initiator that is not
   running. The initiator and its configuration remain, so it can be started again. */
void stop_sbfd_initiator(struct ov_sbfd_static_initiator *init)
{
    struct ov_bfd_iface *i = init->iface;
    if (!init->svc)
        return;
    struct ov_bfd_session *s = init->session;
    if (s) {
        /* Needs the discriminator from s, so it comes before the session is released. */
        ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&i->tunnels, s->my_disc);
        /* The references to the session are cleared first, so neither the initiator nor the holder
           points to it once it is gone. */
        init->session = NULL;
        if (init->holder)
            init->holder->session = NULL;
        /* A session in the table is deleted through it by its discriminator; one that is not there
           is freed directly. */
        if (s->where == BFD_IN_TABLE)
            ov_bfd_session_delete(i, s->my_disc);
        else
            ov_bfd_session_free(s);
    }
    ov_lspoam_logf(6, LSPOAM_TRC_SBFD, "Creating static initiator key with local index %d \n", init->index);
    struct ov_mpls_oam_fec_tlv fec;
    uint32_t words[9];
    struct ov_lspoam_fec_key key;
    fec_key_of(init->index, &fec, words, &key);
    /* The holder is freed further down, so the configured tunnel must let go of it first. */
    if (init->svc->ct)
        init->svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD] = NULL;
    ov_mpls_oam_configured_tunnel_destroy(0, &key, &i->tunnels);
    ov_lspoam_service_free(init->svc);
    init->svc = NULL;
    pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_DATA, init->holder);
    init->holder = NULL;
    close_rx(init);
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "SBFD cleanup for initiator done.\n");
    UpdateCpfLspoamSessionStat(i, SBFD_PSS_INITIATORS, -1);
    /* Must run before the row is deleted, since it writes the final state there. If the initiator
       was up, this also takes it out of initiators_up. */
    UpdateInitiatorSessionInfo(init, 0);
    if (init->stats_row) {
        ov_per_session_stat_delete(ov_lspoam_stat_owner(), init->stats_row);
        init->stats_row = NULL;
    }
}

/* ---- the tree ----------------------------------------------------------------------------------- */

static void initiator_free(struct ov_sbfd_static_initiator *init)
{
    /* Stopping comes first because it still uses the initiator's fields. The configuration belongs
       to the initiator and is released with it. */
    stop_sbfd_initiator(init);
    pal_mem_free(MTYPE_OV_SBFD_INITIATOR, init->cfg);
    pal_mem_free(MTYPE_OV_SBFD_INITIATOR, init);
}

/* On success the initiator owns cfg and frees it at the end; on -1 it remains the caller's. An
   index already in use is refused, so a changed configuration needs a removal first. */
int add_sbfd_static_initiator(struct ov_bfd_iface *i, uint32_t index, struct sbfd_initiator_config *cfg)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return -1;
    ov_lspoam_sbfd_initiator_tree_create(i);
    if (!b->initiators)
        return -1;
    if (bintree_lookup(b->initiators, &index)) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD initiator %u exists already on the interface; enable refused.\n",
                       index);
        return -1;
    }
    struct ov_sbfd_static_initiator *init = pal_mem_zalloc(MTYPE_OV_SBFD_INITIATOR, sizeof *init);
    if (!init)
        return -1;
    init->index = index;
    init->cfg = cfg;
    init->iface = i;
    /* 0 would be a valid descriptor; -1 is what the open and close functions take as "no socket". */
    init->rx_fd = -1;
    struct bintree_node *node;
    int found;
    if (bintree_insert(b->initiators, init, &node, &found) != 1) {
        pal_mem_free(MTYPE_OV_SBFD_INITIATOR, init);
        return -1;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD,
                   "Adding initiator : iface->sbfd_initiators_up = %d , iface->sbfd_static_initiators->count %d .\n",
                   b->initiators_up, b->initiators->count);
    /* A newcomer is not up yet. If the others all are, as with two up and a count now of three,
       the interface stops being "all up" here. */
    if (b->initiators->count == b->initiators_up + 1)
        ov_lspoam_iface_set_stat_status(i, OV_PSS_DOWN);
    /* The result is not passed on: an initiator that could not start stays in the tree without
       svc, and ov_lspoam_sbfd_start_initiators_on_ipv4 will try it again. */
    if (b->ipv4_ready)
        start_sbfd_initiator(init);
    return 0;
}

/* Returns 0 for an unknown index too, so removing twice does no harm. */
int remove_sbfd_static_initiator(struct ov_bfd_iface *i, uint32_t index)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    void *found = NULL;
    if (!b || !b->initiators || !bintree_delete(b->initiators, &index, &found) || !found) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "Removing initiator %d: no such initiator on the interface.\n", index);
        return 0;
    }
    struct ov_sbfd_static_initiator *init = found;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Removing initiator %d \n", index);
    /* The initiator has left the tree, so count no longer includes it and the bookkeeping is done
       here. With three of three up, removing one leaves 2 against 2, and the status is set to up. */
    if (init->reported == 2) {
        if (b->initiators_up)
            b->initiators_up--;
        /* Keeps the stop inside initiator_free from subtracting this initiator a second time. */
        init->reported = 0;
        if (b->initiators_up == b->initiators->count)
            ov_lspoam_iface_set_stat_status(i, OV_PSS_UP);
    }
    initiator_free(init);
    return 0;
}

/* Works in two passes: the first stops the initiators without changing the tree it walks, the
   second empties the tree. */
void ov_lspoam_sbfd_initiator_tree_free(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || !b->initiators)
        return;
    /* Each one is stopped while the tree still counts it. */
    for (struct bintree_node *n = bintree_first(b->initiators); n; n = bintree_next_inorder(n))
        stop_sbfd_initiator(n->data);
    /* Taking the root until none is left avoids stepping on from a deleted node. The stop inside
       initiator_free finds svc null and returns. */
    while (b->initiators->root) {
        struct ov_sbfd_static_initiator *init = b->initiators->root->data;
        void *gone = NULL;
        bintree_delete(b->initiators, &init->index, &gone);
        initiator_free(init);
    }
    bintree_free(b->initiators);
    b->initiators = NULL;
    b->initiators_up = 0;
}

/* Takes the first IPv4 address in the interface's list and stores it as a /32 host prefix,
   whatever its mask on the interface. Leaves out untouched and returns 0 if there is none. */
static int first_ipv4(struct interface *ifp, struct prefix *out)
{
    if (!ifp || !ifp->connected)
        return 0;
    struct listnode *n;
    struct connected *c;
    LIST_LOOP(ifp->connected, c, n)
    {
        if (c->address && c->address->family == PREFIX_AF_INET) {
            memset(out, 0, sizeof *out);
            out->family = PREFIX_AF_INET;
            out->prefixlen = 32;
            out->u.prefix4 = c->address->u.prefix4;
            return 1;
        }
    }
    return 0;
}

void ov_lspoam_sbfd_start_initiators_on_ipv4(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return;
    /* The source address is chosen once, from the interface itself or else from the connected one.
       Later calls keep it and just start what is not running. */
    if (!b->ipv4_ready) {
        if (!first_ipv4(iface_ifp(i), &b->ipv4_src) && !first_ipv4(i->con_ifp, &b->ipv4_src)) {
            ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD initiator not ready yet since  no ipv4 address available.\n");
            return;
        }
        b->ipv4_ready = 1;
    }
    ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "Starting SBFD initiators on getting IPv4 address from kernel.\n");
    if (!b->initiators)
        return;
    /* Pre-order: a node, then its left subtree, then its right. An
     * initiator that runs already keeps running. */
    for (struct bintree_node *n = b->initiators->root; n; n = bintree_next(n)) {
        struct ov_sbfd_static_initiator *init = n->data;
        if (init && !init->svc)
            start_sbfd_initiator(init);
    }
}

/* ---- learned information ------------------------------------------------------------------- */

static void labels_text(const struct sbfd_initiator_config *cfg, char *out, size_t size)
{
    /* Joins the labels with commas, leaving out implicit null: 100, 3, 200 become "100,200". size
       must not be 0. */
    out[0] = 0;
    size_t used = 0;
    for (uint32_t k = 0; cfg && k < cfg->label_count && used + 1 < size; k++) {
        if (cfg->labels[k].label == LSPOAM_LABEL_IMPLICIT_NULL)
            continue;
        int n = snprintf(out + used, size - used, "%u,", cfg->labels[k].label);
        if (n < 0)
            break;
        /* snprintf returns the length it needed, so a cut is held at size - 1, which ends the
           loop. With size 8 and labels 1000 and 2000 the text is "1000,20" and used is 7. */
        used += (size_t)n < size - used ? (size_t)n : size - used - 1;
    }
    if (used && out[used - 1] == ',')
        out[used - 1] = 0;
    /* Reached with no configuration, with an empty stack or with one of implicit nulls alone. */
    if (!out[0])
        snprintf(out, size, "No Label");
}

/* Writes one record per call and returns 1, or 0 at the end. *at starts as null and then names the
   node just reported, so that node must still be in the tree at the next call. */
int ov_lspoam_sbfd_initiator_li_next(struct ov_bfd_iface *i, struct bintree_node **at,
                                     uint8_t record[SBFD_INITIATOR_RECORD_SIZE])
{
    struct ov_bfd_iface_sessions *b = i ? i->bfd : NULL;
    if (!b || !b->initiators)
        return 0;
    struct bintree_node *n = *at ? bintree_next_inorder(*at) : bintree_first(b->initiators);
    if (!n)
        return 0;
    *at = n;
    const struct ov_sbfd_static_initiator *init = n->data;
    memset(record, 0, SBFD_INITIATOR_RECORD_SIZE);
    struct ov_wr w;
    ov_wr_init(&w, record, SBFD_INITIATOR_RECORD_SIZE);
    if (i->addr.sin_family == AF_INET)
        ov_wr_u32_at(&w, OV_LSPOAM_SI_MY_ADDR, ntohl(i->addr.sin_addr.s_addr));
    ov_wr_u32_at(&w, OV_LSPOAM_SI_LOCAL_DISC, init->cfg ? init->cfg->local_disc : 0);
    ov_wr_u32_at(&w, OV_LSPOAM_SI_REMOTE_DISC, init->cfg ? init->cfg->remote_disc : 0);
    labels_text(init->cfg, (char *)record + OV_LSPOAM_SI_LABELS, SBFD_LI_FLAGS_TEXT);
    ov_wr_u32_at(&w, OV_LSPOAM_SI_STATE, init->reported);
    /* The last reply's fields: zeros for a session that has heard nothing
     * since it started or went down (or for no session at all). */
    const struct ov_bfd_session *s = init->session;
    uint8_t flags = 0;
    if (s && s->last_rx) {
        ov_wr_u32_at(&w, OV_LSPOAM_SI_PEER_MIN_RX, s->last_rx->required_min_rx);
        ov_wr_u32_at(&w, OV_LSPOAM_SI_PEER_MIN_TX, s->last_rx->desired_min_tx);
        ov_wr_u32_at(&w, OV_LSPOAM_SI_PEER_MULT, s->last_rx->mult);
        flags = s->last_rx->state_flags;
    }
    /* Written without a reply as well, so the field then reads as five flags at 0 instead of being
       empty. */
    ov_lspoam_format_bfd_flags(flags, (char *)record + OV_LSPOAM_SI_PEER_FLAGS, SBFD_LI_FLAGS_TEXT);
    return 1;
}
