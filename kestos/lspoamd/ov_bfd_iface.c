/* OAM interfaces: the interface set and unset, creation and destruction
 * through the core's generic interfaces, start and stop, addresses, the
 * next hop, and the connected interfaces that only carry other OAM
 * interfaces. BFD sessions hang off the interface once they exist. */
#include <arpa/inet.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

#include "ov_assert.h"
#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_lspoam_oam.h"
#include "ov_nsm_client.h"
#include "pal_memory.h"
#include "pal_sock.h"

/* Brings OAM interfaces into being and runs them as NSM reports and configuration arrive, in
   either order. ov_bfd_iface_if_create hangs the hooks on each reported interface, and
   ov_bfd_iface_set fills in the configuration or holds the request until the interface is known.
   Once configured, the first usable address starts the interface, while going down, unsetting or
   destroying it unwinds that. Interfaces that carry others have a record guarded by the port's
   con_lock, and their changes are passed on to the users listed there. With workers, thread 0
   looks after the carriers and the changes travel as messages. */
int ov_lspoam_port_knows_router(uint32_t id);

/* Returns NULL both when there is no generic interface and when it has no OAM interface, as with
   those the master thread creates, so callers must test the result. */
struct ov_bfd_iface *ov_bfd_iface_of(struct interface *ifp)
{
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    return gen ? gen->user : NULL;
}

/* A thread without a current interface table finds nothing, which looks the same to the caller as
   an unknown interface. */
struct interface *ov_lspoam_if_lookup(uint32_t id, const char *name)
{
    struct if_db *db = if_db_current();
    return db ? if_lookup(id, name, db) : NULL;
}

struct ov_bfd_iface *ov_lspoam_iface_by_key(uint32_t index, const char *name)
{
    struct interface *ifp = ov_lspoam_if_lookup(index, name);
    return ifp ? ov_bfd_iface_of(ifp) : NULL;
}

/* ---- creation and destruction -------------------------------------------- */

void *ov_bfd_iface_new(void *gen_iface)
{
    struct ov_gen_iface *gen = gen_iface;
    struct ov_bfd_iface *i = pal_mem_zalloc(MTYPE_OV_BFD_IFACE, sizeof *i);
    if (!i)
        return NULL;
    i->gen = gen;
    ov_lspoam_recursive_mutex_init(&i->lock);
    ov_lspoam_ping_cfg_default(&i->ping);
    /* The structure is zeroed, but 0 is a valid descriptor, so a socket that is not open has to be
       marked with -1. A new descriptor field needs the same, plus a close in ov_bfd_iface_destroy. */
    i->mpls_wfd = i->inull_wfd = i->echo_fd = i->bfd_rfd = i->bfd_raw_fd = -1;
    i->send_ifindex = -1;
    i->con_ifindex = -1;
    i->in_labels = list_create();
    /* Four indexes over the same tunnels: by unique id, FEC, label and local BFD discriminator.
       Each one created here has its counterpart in tunnels_free. */
    ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_create(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_fec_create(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_label_create(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_create(&i->tunnels);
    ov_bfd_iface_sessions_new(i);
    return i;
}

static void tunnels_free(struct ov_bfd_iface *i)
{
    ov_mpls_oam_tunnel_accessor_via_label_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_free(&i->tunnels);
    ov_mpls_oam_tunnel_accessor_via_fec_free(&i->tunnels);
}

/* Accepts NULL, since a generic interface may have no OAM interface. Running activity is stopped
   first, then tables and sessions are freed, then sockets are closed, and the lock and the memory
   go last. */
void ov_bfd_iface_destroy(void *user)
{
    struct ov_bfd_iface *i = user;
    if (!i)
        return;
    struct interface *ifp = i->gen ? i->gen->ifp : NULL;
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Destroying BFD Interface %s, con-id %u, con-protocol_id %s, id %u, protocol_id %s\n",
                   ifp ? ifp->name : "", i->con_id, i->con_name, ifp ? ifp->id : 0, ifp ? ifp->proto_id : "");
    if (i->started)
        ov_bfd_iface_stop(i);
    /* ov_bfd_iface_stop handles MPLS for a started interface; this also covers one where MPLS was
       enabled but no address ever started it. */
    if (i->mpls_enabled)
        ov_bfd_disable_mpls_on_interface(i);
    ov_bfd_iface_sbfd_stop(i);
    tunnels_free(i);
    ov_bfd_iface_sessions_free(i);
    ov_lspoam_iface_oam_free(i);
    ov_lspoam_iface_stats_free(i);
    ov_lspoam_close_mpls_write_socket(i);
    ov_lspoam_close_implicit_null_write_socket(i);
    ov_lspoam_close_bfd_raw_udp_write_socket(i);
    ov_lspoam_close_echo_udp_socket(i);
    ov_lspoam_close_bfd_udp_read_socket(i);
    if (i->in_labels)
        list_destroy(i->in_labels);
    pthread_mutex_destroy(&i->lock);
    pal_mem_free(MTYPE_OV_BFD_IFACE, i);
}

/* Takes the interface out of service but keeps its structure. With configured at 0, later NSM
   updates and address changes no longer act on it as an OAM interface. */
static void iface_detached(struct interface *ifp)
{
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (i && i->configured) {
        if (i->started)
            ov_bfd_iface_stop(i);
        else if (i->mpls_enabled)
            ov_bfd_disable_mpls_on_interface(i);
        i->configured = 0;
    }
}

/* Hands back only whether a record exists, not the record, because a pointer would no longer be
   protected once con_lock is released. Without a port the answer is no. */
static int con_record_exists(struct interface *ifp)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p)
        return 0;
    ov_lspoam_lock(&p->con_lock);
    int exists = ov_lspoam_unconf_iface_get(ifp->id, ifp->proto_id, 0, NULL) != NULL;
    ov_lspoam_unlock(&p->con_lock);
    return exists;
}

/* The create hook of the interface table: every interface NSM reports
 * gets its generic interface; the master thread of a daemon with workers
 * only sees connected interfaces, which carry no OAM interface. */
int ov_bfd_iface_if_create(struct interface *ifp)
{
    int master_only = ov_lspoam_workers() > 0 && ov_lspoam_thread_index() == 0;
    if (master_only || con_record_exists(ifp)) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Creating an unconfigured connected interface.[id %d Protocol id %s]\n",
                       ifp->id, ifp->proto_id);
        if (master_only) {
            /* No constructor, destructor or address hooks are given, so user stays empty and
               ov_bfd_iface_of returns NULL. That is how ov_bfd_iface_update and ov_bfd_iface_down
               know to treat it as a carrier. */
            struct ov_gen_iface *gen = ov_gen_iface_create(ifp, NULL, NULL, NULL, ov_bfd_iface_update, NULL,
                                                           NULL, ov_bfd_iface_refresh);
            if (gen)
                gen->flags |= OV_GEN_IFACE_NO_REPLAY;
            return 0;
        }
    }
    /* Also reached outside the master thread when a connected record exists: an interface can
       carry others and be an OAM interface itself. */
    ov_gen_iface_create(ifp, ov_bfd_iface_new, ov_bfd_iface_destroy, iface_detached, ov_bfd_iface_update,
                        ov_bfd_iface_addr_add, ov_bfd_iface_addr_del, ov_bfd_iface_refresh);
    return 0;
}

int ov_bfd_iface_if_destroy(struct interface *ifp)
{
    ov_gen_iface_destroy(ifp);
    return 0;
}

/* An interface that nothing configured stays while a connected interface
 * record names it (the MPLS read socket hangs off it). */
int ov_bfd_iface_keep(struct interface *ifp) { return con_record_exists(ifp); }

/* ---- set and unset ----------------------------------------------------- */

static struct ov_gen_router *set_router(uint32_t id)
{
    /* With workers, a router is created on first use in the thread, but only if the port knows its
       id. Without workers it is only looked up, and an unknown id gives NULL. */
    if (ov_lspoam_workers() > 0) {
        if (!ov_lspoam_port_knows_router(id))
            return NULL;
        int created = 0;
        return ov_gen_router_get(id, &created, ov_lspoam_bfd_router_new, ov_lspoam_bfd_router_free);
    }
    return ov_gen_router_get(id, NULL, NULL, NULL);
}

/* Copies the message into the interface and resets its running state. It is meant for an interface
   that is not started, since it clears started, mpls_enabled and nsm_registered without undoing
   what they stand for. */
static void configure(struct ov_bfd_iface *i, struct ov_gen_router *r, const uint8_t *plain, uint32_t con_index,
                      const char *con_name)
{
    struct ov_rd pl;
    ov_rd_init(&pl, plain, OV_LSPOAM_IF_PLAIN_LEN);
    i->router = r->user;
    i->router_id = r->id;
    i->iface_id = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_IFACE);
    i->kind = ov_rd_u8_at(&pl, OV_LSPOAM_IFP_KIND);
    i->rx_ms = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_BFD_RX);
    i->tx_ms = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_BFD_TX);
    uint32_t mult = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_BFD_MULT);
    /* The detection multiplier is one byte in a BFD packet and may not be zero, so it is held to 1
       through 255: 0 becomes 1 and 300 becomes 255. */
    if (mult < 1) {
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "Multiplier value is less than Minimum (%d), switching it to minimum\n", 1);
        mult = 1;
    } else if (mult > 255) {
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "Multiplier value is greater than Maximum (%d), switching it to maximum\n",
                       255);
        mult = 255;
    }
    i->mult = mult;
    i->flap = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_BFD_FLAP);
    i->con_id = con_index;
    memset(i->con_name, 0, sizeof i->con_name);
    /* Copies at most LSPOAM_NAME_SIZE - 1 bytes into the cleared field, so the name ends in a zero
       byte even if the message's name fills its whole field. */
    memcpy(i->con_name, con_name, strnlen(con_name, LSPOAM_NAME_SIZE - 1));
    i->gateway = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_GATEWAY);
    i->send_ifindex = -1;
    /* Marks the interface as waiting for its carrier; con_bring_up notifies only users that have
       this set. */
    i->pending = 1;
    i->started = i->mpls_enabled = i->nsm_registered = 0;
    ov_lspoam_ping_cfg_from_iface_msg(&i->ping, plain);
    /* Remembers the owning thread, which is where messages about the carrier going up or down are
       sent. */
    i->worker = (uint16_t)ov_lspoam_thread_index();
    i->disc_min = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_DISC_MIN);
    i->disc_max = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_DISC_MAX);
    i->disc_next = i->disc_min;
    /* Byte OV_LSPOAM_IFP_CC as the library writes it. */
    i->cc = ov_rd_u8_at(&pl, OV_LSPOAM_IFP_CC) == OV_LSPOAM_MSG_CC_PWACH ? LSPOAM_CC_PWACH
            : ov_rd_u8_at(&pl, OV_LSPOAM_IFP_CC) == OV_LSPOAM_MSG_CC_RA  ? LSPOAM_CC_RA
                                                 : LSPOAM_CC_NONE;
    /* A value above LSPOAM_CV_PWACH is replaced by LSPOAM_CV_NONE instead of being rejected. */
    i->cv = ov_rd_u8_at(&pl, OV_LSPOAM_IFP_CV) <= LSPOAM_CV_PWACH ? ov_rd_u8_at(&pl, OV_LSPOAM_IFP_CV) : LSPOAM_CV_NONE;
    /* RFC 5880 wants at least one second between packets while a session is not Up. A tx_ms of 50
       therefore gives 1000, while 3000 stays 3000. */
    i->slow_ms = i->tx_ms > 1000 ? i->tx_ms : 1000;
    i->configured = 1;
}

int ov_bfd_iface_set(struct ov_lib_frame *ctx, uint8_t *plain)
{
    struct ov_rd pl;
    ov_rd_init(&pl, plain, OV_LSPOAM_IF_PLAIN_LEN);
    uint32_t router_id = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_ROUTER), iface_id = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_IFACE);
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u, Interface %u Enabled\n", router_id, iface_id);
    struct ov_gen_router *r = set_router(router_id);
    if (!r) {
        ov_bfd_es_iface_set_answer(router_id, iface_id, -1, "Attempted event on unknown router");
        return OV_LSPOAM_RC_UNKNOWN_ROUTER;
    }
    ov_lspoam_router_stats_create(r->user, router_id);
    uint8_t kind = ov_rd_u8_at(&pl, OV_LSPOAM_IFP_KIND);
    uint32_t index = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_INDEX);
    const char *name = (const char *)plain + OV_LSPOAM_IFP_NAME;
    uint32_t con_index = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_CON_INDEX);
    /* A GRE interface, or a routed one without the link it runs over, has
     * no connected interface to send on. */
    if (kind > OV_LSPOAM_IF_KIND_UNCONNECTED || (kind == OV_LSPOAM_IF_KIND_UNCONNECTED && con_index == 0))
        return OV_LSPOAM_RC_SHORT;
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Received BFD Interface Name = %s, Id = %d\n", name, index);
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Received Parent Interface Name = %s, Id = %d\n",
                   (const char *)plain + OV_LSPOAM_IFP_CON_NAME, con_index);
    /* A connected interface is its own carrier, so its index and name are written over the carrier
       fields. This changes the caller's buffer, and configure later reads the carrier name from
       there; con_index was read earlier and has to be updated too. */
    if (kind == OV_LSPOAM_IF_KIND_CONNECTED) {
        struct ov_wr w;
        ov_wr_init(&w, plain, OV_LSPOAM_IF_PLAIN_LEN);
        ov_wr_u32_at(&w, OV_LSPOAM_IFP_CON_INDEX, index);
        memcpy(plain + OV_LSPOAM_IFP_CON_NAME, plain + OV_LSPOAM_IFP_NAME, LSPOAM_NAME_SIZE);
        con_index = index;
    }
    struct interface *ifp = ov_lspoam_if_lookup(index, name);
    /* NSM has not reported the interface yet, so the request is parked. It is refused if the
       router already has a request waiting under this id, or if another one waits for the same
       name and index. */
    if (!ifp) {
        if (ov_gen_router_find_pending_iface(r, iface_id))
            return OV_LSPOAM_RC_IF_ID_USED;
        struct ov_pending_iface_map_entry *e = ov_pending_iface_map_get(name, index, NULL, 0);
        if (e && e->pending)
            return OV_LSPOAM_RC_IF_IN_USE;
        if (ov_gen_iface_hold_request(r, iface_id, index, name, ov_nsm_client_current(), ctx) < 0)
            return OV_LSPOAM_RC_IF_ID_USED;
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Interface %u added to Pending-Interface Queue\n", iface_id);
        /* Means the request is being held, not that it failed; no answer has been given for it at
           this point. */
        return -1;
    }
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    struct ov_bfd_iface *i = gen ? gen->user : NULL;
    /* No free OAM-interface slot: the interface is not configured, so a
     * waiting enable fails rather than being told it succeeded. */
    if (!i || gen->configured_id != OV_GEN_UNCONFIGURED) {
        ov_bfd_es_iface_set_answer(router_id, iface_id, -1, "No free OAM interface slot on this interface");
        return OV_LSPOAM_RC_IF_IN_USE;
    }
    if (ov_gen_router_find_iface(r, iface_id)) {
        ov_bfd_es_iface_set_answer(router_id, iface_id, 0, NULL);
        return ov_lspoam_cpf_mode() ? OV_LSPOAM_RC_IF_IN_USE : OV_LSPOAM_RC_IF_ID_USED;
    }
    configure(i, r, plain, con_index, (const char *)plain + OV_LSPOAM_IFP_CON_NAME);
    if (ov_gen_router_attach_iface(r, gen, iface_id) < 0) {
        ov_bfd_es_iface_set_answer(router_id, iface_id, -1, "No free OAM interface slot on this interface");
        return OV_LSPOAM_RC_IF_ID_USED;
    }
    ov_bfd_es_iface_set_answer(router_id, iface_id, 0, NULL);
    /* NSM may have reported addresses before the configuration came. Running the update now goes
       through them, so the interface starts at once instead of waiting for the next report. */
    ov_bfd_iface_update(ifp);
    return OV_LSPOAM_RC_DONE;
}

/* Undoes ov_bfd_iface_set in both its outcomes: an attached interface is stopped and removed, and
   a request still waiting for NSM is dropped. An id that is neither gives 0 too; only an unknown
   router gives -1. */
int ov_bfd_iface_unset(const uint8_t *payload)
{
    struct ov_rd pl;
    ov_rd_init(&pl, payload, OV_LSPOAM_IF_UNSET_LEN);
    uint32_t router_id = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_ROUTER), iface_id = ov_rd_u32_at(&pl, OV_LSPOAM_IFP_IFACE);
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u, Interface %u Disabled\n", router_id, iface_id);
    struct ov_gen_router *r = ov_gen_router_get(router_id, NULL, NULL, NULL);
    if (!r)
        return -1;
    struct ov_gen_iface *gen = ov_gen_router_find_iface(r, iface_id);
    if (gen) {
        struct ov_bfd_iface *i = gen->user;
        /* Fetched now because gen must not be used once ov_gen_iface_destroy has run. */
        struct interface *ifp = gen->ifp;
        if (i) {
            if (i->started)
                ov_bfd_iface_stop(i);
            if (i->mpls_enabled)
                ov_bfd_disable_mpls_on_interface(i);
            i->configured = 0;
        }
        ov_gen_router_detach_iface(gen);
        /* The interface record goes with its generic interface and OAM
         * interface; NSM is told that it is no longer wanted. */
        if (ifp) {
            ov_gen_iface_destroy(ifp);
            if_delete(ifp, NULL, if_db_current());
        }
        /* With workers the thread created its router on demand in set_router, so it goes again
           when neither attached nor waiting interfaces are left. Without workers it stays. */
        if (ov_lspoam_workers() > 0 && r->ifaces->count == 0 && r->pending->count == 0)
            ov_gen_router_delete(router_id);
        return 0;
    }
    struct ov_pending_iface *p = ov_gen_router_find_pending_iface(r, iface_id);
    if (p)
        ov_pending_iface_remove(r, p->name, p->id);
    return 0;
}

/* ---- start and stop --------------------------------------------------- */

int ov_bfd_iface_start(struct ov_bfd_iface *i)
{
    /* Called for each address that arrives, so a second call must change nothing; otherwise the
       router's counters would grow with the number of addresses. */
    if (i->started)
        return 0;
    i->started = 1;
    ov_lspoam_iface_stats_create(i);
    /* S-BFD static initiators decide the status while they exist. */
    if (!i->bfd || !i->bfd->initiators || i->bfd->initiators->count == 0)
        ov_lspoam_iface_set_stat_status(i, OV_PSS_UP);
    struct ov_bfd_router *r = i->router;
    if (!r)
        return 0;
    r->started_ifaces++;
    /* Only the step from 0 to 1 marks the router as running and adds it to the statistic. A second
       interface takes the count from 1 to 2 and leaves both alone. */
    if (r->running_ifaces++ == 0) {
        r->running = 1;
        ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_RUNNING, 1);
    }
    return 0;
}

/* Ends the activity first, S-BFD, then OAM, then sessions, and only then gives up MPLS and the NSM
   registration. The configuration is kept, so a later address can start the interface again. */
void ov_bfd_iface_stop(struct ov_bfd_iface *i)
{
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Interface-STOP ...\n");
    ov_bfd_iface_sbfd_stop(i);
    ov_lspoam_delete_all_oam_on_interface(i);
    ov_bfd_iface_sessions_stop(i);
    struct interface *ifp = i->gen ? i->gen->ifp : NULL;
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Sending Interface-DeRegister Request to NSM for Id:%u\n", i->iface_id);
    if (i->mpls_enabled)
        ov_bfd_disable_mpls_on_interface(i);
    if (ifp) {
        nsm_client_send_if_dereg_flag(ov_nsm_client_current(), ifp->id, ifp->proto_id);
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "Sending Interface-DE-Register Request to NSM for Id:%u-%s\n", ifp->id,
                       ifp->proto_id);
    }
    if (i->started) {
        i->started = 0;
        /* Cleared so that ov_bfd_iface_addr_add registers with NSM again on the next start. */
        i->nsm_registered = 0;
        struct ov_bfd_router *r = i->router;
        if (r && r->started_ifaces)
            r->started_ifaces--;
        /* Only a router that was counted running is uncounted. */
        if (r && r->running_ifaces && --r->running_ifaces == 0 && r->running) {
            r->running = 0;
            ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_RUNNING, -1);
        }
    }
    ov_lspoam_iface_set_stat_status(i, OV_PSS_DOWN);
}

/* ---- NSM reports ---------------------------------------------------------- */

static void con_bring_up(struct interface *ifp)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p)
        return;
    /* Held while walking the users and sending to them, so neither the record nor its list changes
       under the loop. */
    ov_lspoam_lock(&p->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(ifp->id, ifp->proto_id, 0, NULL);
    if (c) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "This is an unconfigured connected interface.[id %d Protocol id %s]\n",
                       ifp->id, ifp->proto_id);
        /* The kernel interface and its index are stored before the read socket is opened, because
           the open call is given nothing but the record. */
        c->ifp = ifp;
        c->ifindex = ifp->ifindex;
        ov_lspoam_open_mpls_read_socket(c);
        struct listnode *n;
        struct ov_bfd_iface *u;
        LIST_LOOP(c->users, u, n)
        {
            struct interface *uifp = u->gen ? u->gen->ifp : NULL;
            /* Users that are no longer pending, or have no kernel interface to be named by, get no
               message. */
            if (!uifp || !u->pending)
                continue;
            ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                           "Sending OV_LSPOAM_INTER_THREAD_COMMUNICATION_MSG_TYPE_UNCONF_IFACE_UP to dependant iface\n");
            /* Sent to the user's worker thread instead of changing the user here, as that thread
               owns it. The last argument is 1 for up; ov_bfd_iface_down sends 2. */
            ov_lspoam_send_unconf_iface_updown(uifp->id, uifp->proto_id, c->id, c->proto_id, u->worker, 1);
        }
    }
    ov_lspoam_unlock(&p->con_lock);
}

/* Safe to repeat for the same interface: the addresses are gone through again, but starting and
   registering with NSM each happen once until the next stop. */
void ov_bfd_iface_update(struct interface *ifp)
{
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Received update from NSM for interface.[id %d Protocol id %s]\n", ifp->id,
                   ifp->proto_id);
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (!i || !i->configured) {
        /* The master thread's connected interfaces (or, without workers,
         * an interface that is also some OAM interface's carrier). */
        if (ov_lspoam_workers() == 0 || ov_lspoam_thread_index() == 0)
            con_bring_up(ifp);
        return;
    }
    /* Without workers one interface can be both configured and the carrier of others, so its users
       are told before its own addresses are handled. */
    if (ov_lspoam_workers() == 0)
        con_bring_up(ifp);
    struct listnode *n;
    struct connected *c;
    LIST_LOOP(ifp->connected, c, n)
    {
        ov_bfd_iface_addr_add(ifp, c);
    }
    ov_lspoam_fit_packet_buffer(ifp->name);
}

/* Records the address, starts the interface if needed, and hands the address to the sessions.
   Interfaces that are not configured are ignored; their addresses are picked up when
   ov_bfd_iface_set calls ov_bfd_iface_update. */
void ov_bfd_iface_addr_add(struct interface *ifp, struct connected *c)
{
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (!i || !i->configured || !c || !c->address)
        return;
    char text[64] = "";
    if (c->address->family == PREFIX_AF_INET)
        inet_ntop(AF_INET, c->address->u.val, text, sizeof text);
    else
        inet_ntop(AF_INET6, c->address->u.val, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Interface:[%s] address [%s] gateway Received...\n", ifp->name, text);
    if (c->address->family == PREFIX_AF_INET) {
        i->addr.sin_family = AF_INET;
        i->addr.sin_port = 0;
        /* Holds a single IPv4 address, so with several on the interface the last one reported
           wins. */
        memcpy(&i->addr.sin_addr, c->address->u.val, 4);
    } else if (c->address->u.val[0] == 0xfe && (c->address->u.val[1] & 0xc0) == 0x80 &&
               i->kind == OV_LSPOAM_IF_KIND_UNCONNECTED) {
        /* The test above matches fe80::/10: a second byte of 0x90 masked with 0xc0 gives 0x80 and
           matches, while 0xc0 does not. On an unconnected interface such an address neither starts
           it nor reaches the sessions. */
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Interface [%s]: Not Started. Link-Local on Unconnected\n", ifp->name);
        return;
    }
    if (ov_bfd_iface_start(i) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Interface [%s]: Failed to start Interface\n", ifp->name);
        return;
    }
    /* Only the first address after a start registers; the flag stays set until ov_bfd_iface_stop
       clears it. */
    if (!i->nsm_registered) {
        nsm_client_send_if_register(ov_nsm_client_current(), 37, ifp->id, ifp->proto_id);
        i->nsm_registered = 1;
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Sending Interface-Register Request to NSM for Id:%u\n", ifp->id);
    }
    /* Runs for each address, even on an interface already started, since sessions may be waiting
       for this very one. */
    ov_bfd_iface_sessions_addr_add(i, c);
}

/* The sessions are told first, then the stored IPv4 address is cleared if it is the one deleted.
   The interface itself is not stopped, even if this was its last address. */
void ov_bfd_iface_addr_del(struct interface *ifp, struct prefix *p)
{
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (!i || !i->configured)
        return;
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Interface:[%s] address Deleted...\n", ifp->name);
    ov_bfd_iface_sessions_addr_del(i, p);
    if (p && p->family == PREFIX_AF_INET && i->addr.sin_family == AF_INET &&
        memcmp(&i->addr.sin_addr, p->u.val, 4) == 0)
        memset(&i->addr, 0, sizeof i->addr);
}

/* A configured interface is stopped but stays configured, so the next update can start it again.
   Anything else is looked up as a carrier, and its users are sent back to waiting. */
void ov_bfd_iface_down(struct interface *ifp)
{
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Interface-DOWN ...\n");
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (i && i->configured) {
        /* The stored next-hop MAC may be out of date when the interface returns, so it has to be
           resolved again. */
        i->nh_valid = 0;
        if (i->started)
            ov_bfd_iface_stop(i);
        return;
    }
    struct ov_lspoam_port *port = ov_lspoam_port_current();
    if (!port)
        return;
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "This is an unconfigured connected interface.[id %d Protocol id %s]\n",
                   ifp->id, ifp->proto_id);
    ov_lspoam_lock(&port->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(ifp->id, ifp->proto_id, 0, NULL);
    if (c) {
        struct listnode *n;
        struct ov_bfd_iface *u;
        LIST_LOOP(c->users, u, n)
        {
            struct interface *uifp = u->gen ? u->gen->ifp : NULL;
            /* Without workers the user belongs to this same thread and is put back to pending
               directly. With workers its own thread has to do it, so a message goes there. */
            if (ov_lspoam_workers() == 0) {
                ov_lspoam_send_iface_to_unconf_iface_info_pending_state(u);
            } else if (uifp) {
                ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                               "Sending OV_LSPOAM_INTER_THREAD_COMMUNICATION_MSG_TYPE_UNCONF_IFACE_DOWN to dependant iface\n");
                ov_lspoam_send_unconf_iface_updown(uifp->id, uifp->proto_id, c->id, c->proto_id, u->worker, 2);
            }
        }
        /* The record stays while OAM interfaces count on it: they are back
         * to pending and install their labels again when it comes back. */
        ov_lspoam_close_mpls_read_socket(c);
        /* The record may outlive the kernel interface, so its pointer is dropped; con_bring_up
           sets it again. */
        c->ifp = NULL;
        if (c->refcount == 0) {
            ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Removing un-configured interface: %u protocol_id: %s\n", c->id,
                           c->proto_id);
            uint8_t payload[LSPOAM_ITC_CLEANUP_SIZE] = {0};
            /* The payload is the id in host byte order in the first four bytes, followed by the
               name. It is a copy, so it stays valid while the record it came from is removed. */
            memcpy(payload, &c->id, 4);
            memcpy(payload + 4, c->proto_id, LSPOAM_NAME_SIZE);
            ov_lspoam_unconf_iface_remove(payload, sizeof payload);
        }
    }
    ov_lspoam_unlock(&port->con_lock);
}

/* Acts only on a loss of the link. Coming up is left to ov_bfd_iface_update, which has the
   addresses needed to start. */
void ov_bfd_iface_refresh(struct interface *ifp)
{
    if (!if_is_up(ifp))
        ov_bfd_iface_down(ifp);
}

/* Looks up the gateway's MAC in the neighbor table, for IPv4 only, and returns 0 once it is stored
   or -1 on failure. A failure leaves nh_mac and nh_valid as they were, so an earlier result stays
   in use. */
int ov_bfd_iface_resolve_next_hop(struct ov_bfd_iface *i)
{
    /* A connected interface holds its own kernel interface as its
     * connected one once MPLS is up; only an unconnected interface
     * resolves over another interface's. */
    struct interface *ifp = i->con_ifp ? i->con_ifp : (i->gen ? i->gen->ifp : NULL);
    if (!ifp)
        return -1;
    /* Chooses only the wording of the log line; the lookup itself is the same in both cases. */
    int over_connected = i->con_ifp && i->kind == OV_LSPOAM_IF_KIND_UNCONNECTED;
    /* The gateway is kept in host byte order, while the lookup takes network order: 0x0A000001 has
       to become the bytes 10, 0, 0, 1. */
    uint32_t gw = htonl(i->gateway);
    ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL,
                   over_connected ? "Sending ARP for unconnected iface: %s, %u [%x]\n"
                                  : "Sending ARP for connected iface: %s, %u [%x]\n",
                   ifp->name, ifp->ifindex, i->gateway);
    uint8_t mac[6];
    if (pal_neigh_lookup(AF_INET, &gw, ifp->name, (int)ifp->ifindex, mac) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL, "ARP for interface: %u (%s) IP %X failed. Error: %d (%s).\n",
                       ifp->ifindex, ifp->name, i->gateway, errno, strerror(errno));
        return -1;
    }
    memcpy(i->nh_mac, mac, 6);
    i->nh_valid = 1;
    ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL, "ARP for interface: %u (%s) successful IP:%X MAC %02X:%02X:%02X:%02X:%02X:%02X.\n",
                   ifp->ifindex, ifp->name, i->gateway, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return 0;
}
