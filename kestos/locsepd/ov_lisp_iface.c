/* LISP interfaces: the interface message (code 2), the interfaces NSM
 * reports and their addresses, and one UDP 4342 socket per address, bound
 * to the interface and the address. The socket is the interface's read
 * socket on thread 0 and, through one record per child thread, the write
 * socket of every thread. Starting an interface starts the router work
 * that depends on it. */
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ov_assert.h"
#include "ov_lisp.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_remote_range.h"
#include "ov_nsm_client.h"
#include "pal_memory.h"
#include "pal_sock.h"

#define LISP_ASSERT_FILE "/shared/port/lisp_assert_%d_%b_%G_%I_%M_%S_%P.txt"

/* A router's queries and registrations follow its Tx interface. */
static void requests_start(struct ov_lisp_router *r) { ov_lisp_itr_request_all(r, NULL, NULL); }
static void registers_start(struct ov_lisp_router *r) { ov_lisp_etr_register_all(NULL, r, NULL); }
static void registers_stop(struct ov_lisp_router *r) { ov_lisp_etr_register_stop_all(r, NULL); }
/* The initialiser is positional, so its order must follow the fields of struct
   ov_lisp_router_hooks. A slot may be NULL: the code below tests a start or stop hook before
   calling it, and uses ov_lisp_router_each_table where each_table is absent. */
#define ENGINE_HOOKS {requests_start, ov_lisp_itr_request_stop_all, registers_start, registers_stop, NULL, NULL, NULL}
static const struct ov_lisp_router_hooks engine_hooks = ENGINE_HOOKS;
/* The live table starts as a copy of the engine's own, while the const one stays untouched as the
   value to go back to. */
static struct ov_lisp_router_hooks router_hooks = ENGINE_HOOKS;
void ov_lisp_set_router_hooks(const struct ov_lisp_router_hooks *hooks)
{
    /* The table is copied by value, so the caller's structure need not outlive the call. NULL
       restores the engine's hooks. A given table replaces the whole set: a hook it leaves NULL is
       skipped, not filled in from the engine's. */
    router_hooks = hooks ? *hooks : engine_hooks;
}
/* Gives the address of the live table, so a caller that keeps the pointer sees later changes made
   through ov_lisp_set_router_hooks. */
const struct ov_lisp_router_hooks *ov_lisp_router_hooks_get(void) { return &router_hooks; }

/* ---- records --------------------------------------------------------------- */

/* Thread 0's view of whether a pass may send through the interface, handed
 * to the workers' passes whenever it changes. */
static void usable_update(struct ov_lisp_interface *li)
{
    /* All four conditions must hold. Destruction clears li->gen first and then calls this, so the
       flag ends at 0 whatever the link state is. */
    uint8_t on = li->gen && li->gen->ifp && if_is_up(li->gen->ifp) && !(li->flags & OV_LISP_IF_F_DESTROYING);
    /* The release store pairs with an acquire load on a worker: one that sees the new value also
       sees what thread 0 wrote before it. */
    __atomic_store_n(&li->usable, on, __ATOMIC_RELEASE);
}

struct ov_lisp_socket_info *ov_lisp_socket_info_new(void)
{
    struct ov_lisp_socket_info *s = pal_mem_zalloc(MTYPE_OV_LISP_SOCKET_INFO, sizeof *s);
    /* Zeroed memory would read as descriptor 0, which is a valid number, so an unopened record is
       marked with -1. */
    if (s)
        s->fd = -1;
    return s;
}

/* A read record owns its descriptor. */
void ov_lisp_socket_info_free(void *rec)
{
    struct ov_lisp_socket_info *s = rec;
    if (!s)
        return;
    /* A record that never received a socket still holds -1 and has nothing to close. */
    if (s->fd > 0) {
        /* Unregistering comes before the close. Once closed, the number can be handed out again,
           and the event loop would still tie it to this record. */
        ov_unregister_fd(s->fd);
        close(s->fd);
    }
    pal_mem_free(MTYPE_OV_LISP_SOCKET_INFO, s);
}

/* A write record shares the read record's descriptor and never closes it. */
static void write_record_free(void *rec) { pal_mem_free(MTYPE_OV_LISP_SOCKET_INFO, rec); }

/* The LISP record hangs off the generic interface record as its user pointer. The result is NULL
   for an interface without a generic record, so callers must test it. */
struct ov_lisp_interface *ov_lisp_iface_of(struct interface *ifp)
{
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    return gen ? gen->user : NULL;
}

static struct interface *ifp_of(const struct ov_lisp_interface *li) { return li && li->gen ? li->gen->ifp : NULL; }

/* Returns an empty string, not NULL, once the record has lost its generic interface, so the result
   can go straight into a %s. */
const char *ov_lisp_iface_name(const struct ov_lisp_interface *li)
{
    struct interface *ifp = ifp_of(li);
    return ifp ? ifp->name : "";
}

uint32_t ov_lisp_iface_id(const struct ov_lisp_interface *li)
{
    struct interface *ifp = ifp_of(li);
    return ifp ? ifp->id : 0;
}

/* This is the kernel's ifindex, the number socket calls understand, as opposed to the id above, by
   which the interface message looks the interface up. 0 means no interface is attached. */
uint32_t ov_lisp_iface_kernel_index(const struct ov_lisp_interface *li)
{
    struct interface *ifp = ifp_of(li);
    return ifp ? ifp->ifindex : 0;
}

struct ov_lisp_thread_socks *ov_lisp_iface_thread_socks(struct ov_lisp_interface *li)
{
    /* An interface not started yet has no per-thread records. */
    if (!li || !li->per_thread || li->threads <= 0)
        return NULL;
    /* Child threads count from 1 and slots from 0: with 4 child threads, thread 3 uses slot 2.
       Without child threads the only slot is 0. */
    int t = ov_lisp_thread_index();
    int slot = ov_lisp_child_threads() == 0 ? 0 : t - 1;
    /* Thread 0 beside child threads gives -1 and falls back to slot 0, which it then shares with
       thread 1. The same fallback covers an index beyond the slots allocated at creation. */
    if (slot < 0 || slot >= li->threads)
        slot = 0;
    /* The v4 and v6 pointers in the slot change under li->lock when addresses come and go, so they
       must be read under that lock. */
    return &li->per_thread[slot];
}

/* Returns the caller's buffer so that it can be used directly as a log argument. Two addresses in
   one log call therefore need two buffers. A NULL prefix or a failed conversion gives "?". */
const char *ov_lisp_prefix_text(const struct prefix *p, char *out, size_t size)
{
    if (!p || !inet_ntop(p->family == PREFIX_AF_INET6 ? AF_INET6 : AF_INET, p->u.val, out, (socklen_t)size))
        snprintf(out, size, "?");
    return out;
}

static int addr_equal(const struct prefix *a, const struct prefix *b)
{
    if (a->family != b->family)
        return 0;
    return memcmp(a->u.val, b->u.val, a->family == PREFIX_AF_INET6 ? 16 : 4) == 0;
}

/* Builds the LISP record for a generic interface, with no router and no sockets yet. iface_add
   supplies the router, and addresses then open the sockets. */
void *ov_lisp_iface_create(void *gen)
{
    struct ov_lisp_interface *li = pal_mem_zalloc(MTYPE_OV_LISP_IFACE, sizeof *li);
    if (!li)
        return NULL;
    li->gen = gen;
    int t = ov_lisp_child_threads();
    /* At least one slot exists even without child threads, because thread 0 then does the sending
       itself. */
    li->threads = t < 1 ? 1 : t;
    li->per_thread = pal_mem_zalloc(MTYPE_OV_LISP_IFACE, sizeof *li->per_thread * (size_t)li->threads);
    li->reads = list_create();
    if (!li->per_thread || !li->reads) {
        list_free(li->reads);
        pal_mem_free(MTYPE_OV_LISP_IFACE, li->per_thread);
        pal_mem_free(MTYPE_OV_LISP_IFACE, li);
        return NULL;
    }
    /* Emptying this list closes the sockets, since its destructor is the one that owns
       descriptors. The per-thread lists get the destructor that frees memory only, or one
       descriptor would be closed once per thread. */
    li->reads->del = ov_lisp_socket_info_free;
    for (int i = 0; i < li->threads; i++) {
        li->per_thread[i].socks = list_create();
        /* A slot whose list could not be created stays without one and does not fail the
           interface; write_records_drop steps over it. */
        if (li->per_thread[i].socks)
            li->per_thread[i].socks->del = write_record_free;
    }
    ov_lisp_recursive_mutex_init(&li->lock);
    return li;
}

/* Drops every write record of an address (every address for NULL) before
 * its descriptor closes, so no thread sends on a closed or reused
 * descriptor. */
static int write_records_drop(struct ov_lisp_interface *li, const struct prefix *addr)
{
    /* Tells addr_del whether a slot lost the IPv6 socket it was writing with, which is when a
       replacement must be looked for. */
    int v6_removed = 0;
    pthread_mutex_lock(&li->lock);
    for (int i = 0; i < li->threads; i++) {
        struct ov_lisp_thread_socks *ts = &li->per_thread[i];
        if (!ts->socks)
            continue;
        struct listnode *n = ts->socks->head;
        while (n) {
            /* The successor is saved first because the node may be freed below. */
            struct listnode *next = n->next;
            struct ov_lisp_socket_info *s = n->data;
            if (!addr || addr_equal(&s->addr, addr)) {
                /* The slot's current-socket pointers refer to records in this same list, so they
                   are cleared before the record is freed. Otherwise a thread taking the lock next
                   would follow a dangling pointer. */
                if (ts->v6 == s) {
                    ts->v6 = NULL;
                    v6_removed = 1;
                }
                if (ts->v4 == s) {
                    ts->v4 = NULL;
                    li->flags &= (uint8_t)~OV_LISP_IF_F_V4;
                }
                /* This takes out the list node; the record itself is freed separately on the next
                   line. */
                listnode_free(ts->socks, n);
                write_record_free(s);
            }
            n = next;
        }
    }
    /* The lock must be released before the wait below: a thread on its way to finishing a send may
       need it. */
    pthread_mutex_unlock(&li->lock);
    /* No thread takes the descriptors any more; those that took one send
     * outside the lock (on non-blocking sockets) and are waited for, so
     * that the descriptor closes after their last packet, not under it. */
    while (__atomic_load_n(&li->sending, __ATOMIC_ACQUIRE) != 0)
        sched_yield();
    return v6_removed;
}

/* Closes every socket of the interface. The write records go first, since they carry the same
   descriptors that emptying the read list closes. The router's work is not stopped here; callers
   do that beforehand through iface_stop or iface_leave. */
static void reads_close(struct ov_lisp_interface *li)
{
    write_records_drop(li, NULL);
    li->flags &= (uint8_t)~(OV_LISP_IF_F_ALL_V6 | OV_LISP_IF_F_V4);
    if (li->reads)
        list_remove_all(li->reads);
}

/* Runs from ov_lisp_release, not directly. By then ov_lisp_iface_destroy has emptied the lists
   through reads_close, so what remains is memory and the mutex. */
static void iface_free(void *obj)
{
    struct ov_lisp_interface *li = obj;
    for (int i = 0; i < li->threads; i++)
        list_destroy(li->per_thread[i].socks);
    pal_mem_free(MTYPE_OV_LISP_IFACE, li->per_thread);
    list_destroy(li->reads);
    pthread_mutex_destroy(&li->lock);
    pal_mem_free(MTYPE_OV_LISP_IFACE, li);
}

static void iface_leave(struct ov_lisp_router *r, struct ov_lisp_interface *li);

void ov_lisp_iface_destroy(void *user)
{
    struct ov_lisp_interface *li = user;
    if (!li)
        return;
    ov_lisp_log(6, "Destroying LISP Interface %s\n", ov_lisp_iface_name(li));
    /* Leaving comes first, while the record still has its router, its generic interface and its
       name. It is skipped when there is no router, as after iface_delete, which has already left
       it, or when destruction is under way. */
    if (!(li->flags & OV_LISP_IF_F_DESTROYING) && li->router)
        iface_leave(li->router, li);
    li->flags |= OV_LISP_IF_F_DESTROYING;
    reads_close(li);
    /* From here the name, id and index helpers answer with their empty values, and the update that
       follows publishes the interface as unusable to the workers. */
    li->gen = NULL;
    usable_update(li);
    /* Child threads may still be in a send on the record: it goes once
     * each of them has passed its lock. */
    ov_lisp_release(li, iface_free);
}

/* ---- the core's interface hooks ---------------------------------------------- */

static void iface_detached(struct interface *ifp)
{
    struct ov_lisp_interface *li = ov_lisp_iface_of(ifp);
    /* iface_delete clears li->router before it detaches, so on that path there is nothing left to
       do here and the router's work is not stopped twice. */
    if (!li || !li->router)
        return;
    iface_leave(li->router, li);
    /* The sockets belong to the router's configuration, so they close with it, while the LISP
       record survives and can be attached again by a later message. */
    reads_close(li);
    li->router = NULL;
}

int ov_lisp_iface_if_create(struct interface *ifp)
{
    /* Hands the generic layer the functions that make, destroy and detach the LISP record and
       those that follow NSM's reports. The argument order decides which event reaches which
       function. */
    ov_gen_iface_create(ifp, ov_lisp_iface_create, ov_lisp_iface_destroy, iface_detached, ov_lisp_iface_update,
                        ov_lisp_iface_addr_add, ov_lisp_iface_addr_del, ov_lisp_iface_refresh);
    return 0;
}

int ov_lisp_iface_if_destroy(struct interface *ifp)
{
    ov_gen_iface_destroy(ifp);
    return 0;
}

/* Returns the first interface in the router's list that has the Tx option, or NULL. It looks at
   configuration only: the interface found may be down or have no socket, so a sender must check
   that separately. */
struct ov_lisp_interface *ov_lisp_router_tx_iface(struct ov_lisp_router *r)
{
    if (!r || !r->gen)
        return NULL;
    struct listnode *n;
    struct ov_gen_iface *gen;
    LIST_LOOP(r->gen->ifaces, gen, n)
    {
        struct ov_lisp_interface *li = gen->user;
        if (li && (li->flags & OV_LISP_IF_F_TX))
            return li;
    }
    return NULL;
}

/* ---- the control socket ------------------------------------------------------ */

/* Bytes a LISP socket may queue when the daemon is privileged. */
#define OV_LISP_RCVBUF_FORCE (96 << 20)

/* Opens one non-blocking UDP socket bound to the interface and to one address. On success it
   returns 0 and stores the descriptor in *fd. On failure it returns a negative value, closes what
   it opened and leaves *fd as it was. */
int ov_lisp_sock_init(struct ov_lisp_interface *li, uint16_t port, int *fd, const struct prefix *addr)
{
    struct interface *ifp = ifp_of(li);
    const char *name = ifp ? ifp->name : "";
    uint32_t router = li->router_index, id = ifp ? ifp->id : 0;
    char text[INET6_ADDRSTRLEN];
    int v6 = addr->family == PREFIX_AF_INET6;
    int s = ov_sock(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) {
        ov_lisp_log(2, "Router %u, Interface %u (%s) failed to open socket: Reason: %s\n", router, id, name,
                    strerror(errno));
        return s;
    }
    /* Both options must be set before bind to have an effect on it. They let sockets share the
       port with others already bound to it. */
    pal_sock_set_reuseaddr(s, 1);
    pal_sock_set_reuseport(s, 1);
    /* The kernel takes at most 15 characters of a device name. */
    char device[16] = {0};
    /* The buffer starts zeroed and at most 15 bytes are copied, so the name is terminated whatever
       its length: a 20-character name is cut to its first 15. */
    memcpy(device, name, strnlen(name, sizeof device - 1));
    /* Binding to the device comes before binding to the address, so the socket never receives from
       another interface in between. */
    int rc = pal_sock_set_bindtodevice(s, device);
    if (rc < 0) {
        ov_lisp_log(2, "Router %u Interface %u failed to bind to %s: Reason: %s\n", router, id, device,
                    strerror(errno));
        close(s);
        return rc;
    }
    struct sockaddr_storage ss;
    memset(&ss, 0, sizeof ss);
    socklen_t len;
    if (v6) {
        struct sockaddr_in6 *a = (struct sockaddr_in6 *)&ss;
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        memcpy(&a->sin6_addr, addr->u.val, 16);
        /* An IPv6 address can be meaningful only on one link, and the scope id names that link by
           its kernel index. */
        a->sin6_scope_id = ifp ? ifp->ifindex : 0;
        len = sizeof *a;
    } else {
        struct sockaddr_in *a = (struct sockaddr_in *)&ss;
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        memcpy(&a->sin_addr, addr->u.val, 4);
        len = sizeof *a;
    }
    rc = bind(s, (struct sockaddr *)&ss, len);
    if (rc < 0) {
        ov_lisp_log(2, "Router %u Interface %u (%s) failed to bind to [%s]: Reason: %s\n", router, id, name,
                    ov_lisp_prefix_text(addr, text, sizeof text), strerror(errno));
        close(s);
        return rc;
    }
    /* Whatever reached the address before the socket was ours is not for
     * this router. */
    pal_sock_flush_rx(s);
    /* The largest the system allows; a socket without it still works. */
    if (pal_sock_set_rcvbuf(s, -1) < 0)
        ov_lisp_log(2, "could not set SOCKET_RCVBUF_SIZE: %s\n", strerror(errno));
    /* Past the system's limit when the daemon may (CAP_NET_ADMIN): without
     * rate control a range of 100,000 EIDs sends its Map-Requests or
     * Map-Registers in one burst, which a socket of the default limit drops
     * all but a few thousand of; each lost one waits for the next pass.
     * Unprivileged, the size above stands. */
    int force = OV_LISP_RCVBUF_FORCE;
    (void)setsockopt(s, SOL_SOCKET, SO_RCVBUFFORCE, &force, sizeof force);
    /* Pairs with ov_unregister_fd, which the closing paths call before close. A descriptor that
       cannot be registered is given up, as nothing would ever read it. */
    if (ov_register_readfd(s) < 0) {
        close(s);
        return -1;
    }
    *fd = s;
    return 0;
}

/* ---- start and stop ---------------------------------------------------------- */

static void advertise_table(struct ov_lisp_router *r, uint32_t iid, uint8_t type)
{
    ov_lisp_log(6, type == OV_LISP_PI_MSMR_UP ? "MS/MR index %u, instance id %u advertising itself as up\n"
                                              : "MS/MR index %u, instance id %u advertising itself as down\n",
                r->index, iid);
    ov_lisp_ms_mr_advertise(type, r->port_id, r->index, iid);
}

/* These two fit the callback that a walk over the router's tables takes, so one walk sends one
   message for each instance id. */
static void advertise_up(struct ov_lisp_router *r, uint32_t iid) { advertise_table(r, iid, OV_LISP_PI_MSMR_UP); }
static void advertise_down(struct ov_lisp_router *r, uint32_t iid) { advertise_table(r, iid, OV_LISP_PI_MSMR_DOWN); }

/* was_started is the interface's state before the current address was added. It keeps a second
   address from starting the queries and registrations again: on an xTR's Tx interface the first
   address starts both and the second starts neither. */
static void router_work_start(struct ov_lisp_router *r, struct ov_lisp_interface *li, int was_started)
{
    uint8_t mode = ov_lisp_router_mode(r);
    if (li->flags & OV_LISP_IF_F_TX) {
        ov_lisp_log(6, "Interface with Tx option is enabled on Router %u, Interface %u\n", r->index, li->index);
        if ((mode == OV_LISP_MODE_ITR || mode == OV_LISP_MODE_XTR) && !was_started && router_hooks.map_requests_start)
            router_hooks.map_requests_start(r);
        /* The advertisement does not depend on was_started, so each further address on the Tx
           interface repeats it. The lookup keeps the router from being listed twice for that
           reason. */
        if (mode == OV_LISP_MODE_MS_MR) {
            struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
            if (c && c->advertising && !listnode_lookup(c->advertising, r))
                listnode_append(c->advertising, r);
            (router_hooks.each_table ? router_hooks.each_table : ov_lisp_router_each_table)(r, advertise_up);
        }
    }
    /* Outside the Tx test: the first socket on any interface of an ETR or xTR starts the
       registrations, whichever interface carries the Tx option. */
    if ((mode == OV_LISP_MODE_ETR || mode == OV_LISP_MODE_XTR) && !was_started && router_hooks.map_registers_start)
        router_hooks.map_registers_start(r);
}

/* A router whose Tx interface goes stops the passes that send through it:
 * an ETR's registrations, an ITR's map requests (an xTR both). One that
 * leaves its router stops them whatever the mode: a remote range queries
 * through the Tx interface in every mode (an ETR's or an MS/MR's too), and
 * the interface's record is released behind these stops, so no pass on a
 * worker names it once it goes. */
static void stop_router_passes(struct ov_lisp_router *r, uint8_t mode, int leaving)
{
    /* For an ETR that loses only its sockets, registrations stop and requests are left alone; when
       the interface leaves, both stop. For an MS/MR neither flag is set, so only leaving has an
       effect. */
    int registers = mode == OV_LISP_MODE_ETR || mode == OV_LISP_MODE_XTR;
    int requests = mode == OV_LISP_MODE_ITR || mode == OV_LISP_MODE_XTR;
    if ((registers || leaving) && router_hooks.map_registers_stop)
        router_hooks.map_registers_stop(r);
    if (requests)
        ov_lisp_log(7,
                    "Stopping Map Request periodic timer as there is no Tx Interface configured under Router "
                    "Index %u\n",
                    r->index);
    if ((requests || leaving) && router_hooks.map_requests_stop)
        router_hooks.map_requests_stop(r);
}

/* `leaving`: the interface leaves its router (deleted, detached from it or
 * destroyed), not only its sockets. */
static void iface_stop(struct ov_lisp_router *r, struct ov_lisp_interface *li, int leaving)
{
    /* addr_del and ov_lisp_iface_down pass li->router as it is, which is NULL for an interface
       that has not been configured under a router. */
    if (!r || !li)
        return;
    uint8_t mode = ov_lisp_router_mode(r);
    /* Leaving matters only for the Tx interface, since the passes send through that one. For any
       other interface it is treated as a plain stop. */
    leaving = leaving && (li->flags & OV_LISP_IF_F_TX);
    if (!(li->flags & OV_LISP_IF_F_STARTED)) {
        /* Queries and registrations start on the router's Tx interface
         * whether or not it has a socket yet, and their passes name it. */
        if (leaving)
            stop_router_passes(r, mode, 1);
        /* The mark serves a single stop and is cleared on both ways out, so it cannot turn a later
           link failure into a deletion. */
        li->flags &= (uint8_t)~OV_LISP_IF_F_DELETED;
        return;
    }
    if (li->flags & OV_LISP_IF_F_TX) {
        if (mode != OV_LISP_MODE_MS_MR || leaving)
            stop_router_passes(r, mode, leaving);
        /* An MS/MR is advertised as down only when the interface was deleted or lost its last
           address. A link that merely goes down does not set the flag, so the router keeps its
           place in the advertising list. */
        if (mode == OV_LISP_MODE_MS_MR && (li->flags & OV_LISP_IF_F_DELETED)) {
            struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
            if (c && c->advertising)
                listnode_remove_data(c->advertising, r);
            (router_hooks.each_table ? router_hooks.each_table : ov_lisp_router_each_table)(r, advertise_down);
        }
    } else if ((mode == OV_LISP_MODE_ETR || mode == OV_LISP_MODE_XTR) && router_hooks.map_registers_stop) {
        /* The counterpart of router_work_start, which starts registrations on interfaces without
           the Tx option too. */
        router_hooks.map_registers_stop(r);
    }
    /* The Tx option stays, as it is configuration and must still be there when the link returns.
       The sockets are still open at this point; the caller closes them. */
    li->flags &= (uint8_t)~(OV_LISP_IF_F_STARTED | OV_LISP_IF_F_DELETED | OV_LISP_IF_F_ALL_V6);
}

void ov_lisp_iface_stop(struct ov_lisp_router *r, struct ov_lisp_interface *li) { iface_stop(r, li, 0); }

/* The flag goes up before the stop because iface_stop reads it to decide on the MS/MR's down
   message, and clears it afterwards. */
static void iface_leave(struct ov_lisp_router *r, struct ov_lisp_interface *li)
{
    li->flags |= OV_LISP_IF_F_DELETED;
    iface_stop(r, li, 1);
}

/* Makes one record for a descriptor, used for reading and writing alike. The list it is put in
   decides whether freeing it closes the descriptor. The name and index are copied in and do not
   follow later changes. */
static struct ov_lisp_socket_info *record_of(struct ov_lisp_interface *li, int fd, const struct prefix *addr)
{
    struct ov_lisp_socket_info *s = ov_lisp_socket_info_new();
    if (!s)
        return NULL;
    s->fd = fd;
    prefix_copy(&s->addr, addr);
    s->iface = li;
    s->ifindex = ov_lisp_iface_kernel_index(li);
    snprintf(s->name, sizeof s->name, "%s", ov_lisp_iface_name(li));
    return s;
}

static void iface_start(struct ov_lisp_interface *li, const struct prefix *addr)
{
    struct ov_lisp_router *r = li->router;
    OV_ASSERT_TO(LISP_ASSERT_FILE, r != NULL, "router");
    char text[INET6_ADDRSTRLEN];
    ov_lisp_prefix_text(addr, text, sizeof text);
    int fd = -1;
    /* Taken before anything changes, because router_work_start needs to know whether this is the
       interface's first working socket. */
    int was_started = (li->flags & OV_LISP_IF_F_STARTED) != 0;
    if (ov_lisp_sock_init(li, OV_LISP_CONTROL_PORT, &fd, addr) < 0) {
        ov_lisp_log(2, "Router %u, Interface %u (%s) socket not opened\n", r->index, li->index,
                    ov_lisp_iface_name(li));
        ov_lisp_log(6, "Interface %s: Failed to start\n", text);
    } else {
        int v6 = addr->family == PREFIX_AF_INET6;
        /* Child threads pick their socket under this lock, so they see the slots either before or
           after the address is added. */
        pthread_mutex_lock(&li->lock);
        for (int i = 0; i < li->threads; i++) {
            struct ov_lisp_thread_socks *ts = &li->per_thread[i];
            struct ov_lisp_socket_info *s = record_of(li, fd, addr);
            /* A failure here costs one thread its record for this address. The other threads still
               get theirs, and the socket is kept. */
            if (!s || !listnode_append(ts->socks, s)) {
                write_record_free(s);
                continue;
            }
            ov_lisp_log(6, "Router %u, Interface %u (%s) write socket opened, socket fd %d, thread index %d\n",
                        r->index, li->index, ov_lisp_iface_name(li), fd, i);
            if (!v6) {
                ts->v4 = s;
                li->flags |= OV_LISP_IF_F_V4;
            } else if (!(li->flags & OV_LISP_IF_F_ALL_V6) || !ts->v6) {
                ts->v6 = s;
            }
        }
        /* Set after the loop, so that the test above judges every slot by the same state of the
           flag. */
        if (v6)
            li->flags |= OV_LISP_IF_F_ALL_V6;
        pthread_mutex_unlock(&li->lock);
        struct ov_lisp_socket_info *rd = record_of(li, fd, addr);
        if (!rd || !listnode_append(li->reads, rd)) {
            /* No read record to own the descriptor: nothing keeps it. */
            write_records_drop(li, addr);
            /* The record is freed as plain memory. ov_lisp_socket_info_free would close the
               descriptor as well, and that is done once, below. */
            pal_mem_free(MTYPE_OV_LISP_SOCKET_INFO, rd);
            ov_unregister_fd(fd);
            close(fd);
        } else {
            /* Reading starts only when the record is in the list, since the callback receives it
               as its argument. It must stay alive until the descriptor is unregistered, which
               ov_lisp_socket_info_free does before freeing it. */
            ov_register_read(fd, ov_lisp_sock_read, rd);
            ov_lisp_log(6, "Router %u, Interface %u (%s) read socket opened, socket fd %d\n", r->index, li->index,
                        ov_lisp_iface_name(li), fd);
            router_work_start(r, li, was_started);
            li->flags |= OV_LISP_IF_F_STARTED;
        }
    }
    /* The attempt counts whether or not the socket opened. */
    ov_lisp_router_iface_started(r);
}

/* Looks for an address among the open sockets. `at` may be NULL when only the answer matters; on a
   miss it is left unchanged. */
static int read_record_of(struct ov_lisp_interface *li, const struct prefix *addr, struct listnode **at)
{
    struct listnode *n;
    struct ov_lisp_socket_info *s;
    LIST_LOOP(li->reads, s, n)
    {
        if (addr_equal(&s->addr, addr)) {
            if (at)
                *at = n;
            return 1;
        }
    }
    return 0;
}

static int link_local_v6(const struct prefix *p)
{
    /* Tests for fe80::/10, that is the first ten bits: fe80 to febf match, since 0xbf & 0xc0 is
       0x80, while fec0 gives 0xc0 and does not. */
    return p->family == PREFIX_AF_INET6 && p->u.val[0] == 0xfe && (p->u.val[1] & 0xc0) == 0x80;
}

/* The router's addresses are a Map-Request's ITR-RLOCs: the queries under
 * way ask with them as they are now. */
static void router_addresses_changed(struct interface *ifp)
{
    struct ov_lisp_interface *li = ov_lisp_iface_of(ifp);
    if (li && li->router)
        ov_lisp_remote_range_router_views_changed(li->router);
}

static void addr_add(struct interface *ifp, struct connected *c)
{
    struct ov_lisp_interface *li = ov_lisp_iface_of(ifp);
    /* An address NSM reports before the interface is configured under a router, or while the link
       is down, opens nothing here. It is not lost: ov_lisp_iface_update goes through
       ifp->connected again once the interface is ready. */
    if (!li || !li->router || !li->gen || li->gen->configured_id == OV_GEN_UNCONFIGURED || !if_is_up(ifp) ||
        !ifp->connected || !c || !c->address)
        return;
    const struct prefix *addr = c->address;
    /* NSM updates replay addresses that already have a socket. Port reuse would let the second
       bind succeed, so the duplicate has to be caught here. */
    if ((li->flags & OV_LISP_IF_F_STARTED) && read_record_of(li, addr, NULL))
        return;
    char a[INET6_ADDRSTRLEN], g[INET6_ADDRSTRLEN];
    ov_lisp_log(6, "Interface: Address %s, Gateway %s received\n", ov_lisp_prefix_text(addr, a, sizeof a),
                ov_lisp_prefix_text(c->destination, g, sizeof g));
    if (link_local_v6(addr))
        return;
    static const uint8_t zero[4];
    if ((addr->family != PREFIX_AF_INET && addr->family != PREFIX_AF_INET6) ||
        (addr->family == PREFIX_AF_INET && memcmp(addr->u.val, zero, 4) == 0)) {
        ov_lisp_log(6, "Interface %u: address %s ignored\n", ifp->id, a);
        return;
    }
    /* Keeps the address that is tried first while the interface is not started; addresses added
       after that do not replace it. */
    if (!(li->flags & OV_LISP_IF_F_STARTED))
        prefix_copy(&li->started_addr, addr);
    iface_start(li, addr);
}

void ov_lisp_iface_addr_add(struct interface *ifp, struct connected *c)
{
    addr_add(ifp, c);
    /* Called even when no socket was opened, because the set of addresses the router can name in
       its queries may have changed all the same. */
    router_addresses_changed(ifp);
}

static void addr_del(struct interface *ifp, struct prefix *p)
{
    struct ov_lisp_interface *li = ov_lisp_iface_of(ifp);
    if (!li || !p)
        return;
    int all_v6 = (li->flags & OV_LISP_IF_F_ALL_V6) != 0;
    /* The write records go first, and with them any send in progress, because freeing the read
       record below closes the descriptor they share. */
    int v6_removed = write_records_drop(li, p);
    struct listnode *at = NULL;
    /* An address that never got a socket, such as a link-local one, ends here. */
    if (!read_record_of(li, p, &at))
        return;
    struct ov_lisp_socket_info *rd = at->data;
    listnode_free(li->reads, at);
    ov_lisp_socket_info_free(rd);
    /* Losing the last address counts as deletion, so an MS/MR also advertises itself as down. The
       interface stays attached to its router, and a new address starts it again. */
    if (li->reads->count == 0) {
        li->flags |= OV_LISP_IF_F_DELETED;
        ov_lisp_iface_stop(li->router, li);
        ov_lisp_router_iface_stopped(li->router);
        return;
    }
    /* A replacement is needed only if the removed address was the IPv6 one in use. With sockets on
       2001:db8::1 and 2001:db8::2, removing ::1 empties the slots and the loop below puts ::2 in
       them; removing ::2 changes nothing. */
    if (!all_v6 || !v6_removed)
        return;
    /* Another IPv6 socket of the interface takes over writing. */
    int found = 0;
    pthread_mutex_lock(&li->lock);
    for (int i = 0; i < li->threads; i++) {
        struct ov_lisp_thread_socks *ts = &li->per_thread[i];
        struct listnode *n;
        struct ov_lisp_socket_info *s;
        if (ts->v6)
            continue;
        LIST_LOOP(ts->socks, s, n)
        {
            if (s->addr.family == PREFIX_AF_INET6) {
                ts->v6 = s;
                found = 1;
                break;
            }
        }
    }
    /* No IPv6 socket is left, so the flag goes and the next IPv6 address is taken for writing at
       once. */
    if (!found)
        li->flags &= (uint8_t)~OV_LISP_IF_F_ALL_V6;
    pthread_mutex_unlock(&li->lock);
}

void ov_lisp_iface_addr_del(struct interface *ifp, struct prefix *p)
{
    addr_del(ifp, p);
    router_addresses_changed(ifp);
}

void ov_lisp_iface_update(struct interface *ifp)
{
    struct ov_lisp_interface *was = ifp ? ov_lisp_iface_of(ifp) : NULL;
    /* Done before the link test below, because an interface that has just gone down is exactly
       what the workers must hear about. */
    if (was)
        usable_update(was);
    if (!ifp || !if_is_up(ifp)) {
        ov_lisp_log(6, "Interface not up ...\n");
        return;
    }
    struct ov_lisp_interface *li = ov_lisp_iface_of(ifp);
    if (!li || !li->router)
        return;
    ov_lisp_log(6, "Received Interface update from NSM for Interface Id %d, Protocol Id %.132s\n", (int)ifp->id,
                ifp->proto_id);
    struct listnode *n;
    struct connected *c;
    /* Offers every known address again. addr_add skips those already open on a started interface,
       so this can run on each update, and it also reopens all of them after the link returns. */
    LIST_LOOP(ifp->connected, c, n)
    {
        addr_add(ifp, c);
    }
    router_addresses_changed(ifp);
}

void ov_lisp_iface_down(struct interface *ifp)
{
    struct ov_lisp_interface *li = ov_lisp_iface_of(ifp);
    ov_lisp_log(6, "Interface-Down ...\n");
    if (!li)
        return;
    /* The workers are told first, then the router's work stops, and the sockets close last.
       li->router is kept, so ov_lisp_iface_update can start the interface again without a new
       message. */
    usable_update(li);
    ov_lisp_iface_stop(li->router, li);
    reads_close(li);
}

/* NSM message 5: the interface went down, or came up again. */
void ov_lisp_iface_refresh(struct interface *ifp)
{
    if (if_is_up(ifp))
        ov_lisp_iface_update(ifp);
    else
        ov_lisp_iface_down(ifp);
}

/* ---- the interface message --------------------------------------------------- */

struct iface_msg {
    uint32_t router, index, id;
    uint8_t tx, type;
    /* One byte longer than the field in the message. The structure is zeroed before reading, so a
       name that fills all 132 bytes still ends in a terminator. */
    char name[OV_LISP_IF_NAME_LEN + 1];
};

static void iface_msg_read(struct ov_rd *r, struct iface_msg *m)
{
    memset(m, 0, sizeof *m);
    m->router = ov_rd_u32_at(r, OV_LISP_IF_ROUTER);
    m->index = ov_rd_u32_at(r, OV_LISP_IF_INDEX);
    m->id = ov_rd_u32_at(r, OV_LISP_IF_ID);
    m->tx = ov_rd_u8_at(r, OV_LISP_IF_TX);
    m->type = ov_rd_u8_at(r, OV_LISP_IF_TYPE);
    /* The field may fill all 132 bytes without a terminator. */
    ov_rd_bytes_at(r, OV_LISP_IF_NAME, m->name, OV_LISP_IF_NAME_LEN);
}

/* Returns a result code for the reply, or -1 when the message is held and gets its answer later.
   An interface that NSM has already reported is attached at once; an unknown one is put on hold
   until it is. */
static int iface_add(ov_lisp_msg *msg, const struct iface_msg *m)
{
    ov_lisp_log(6,
                "Adding interface for Router Index: %d, Interface Index %d, Tx %s, Iface Type %s, if_id %d, protocol "
                "id %.132s\n",
                (int)m->router, (int)m->index, (m->tx & 1) ? "Enabled" : "Disabled",
                m->type == OV_LISP_IF_CONNECTED ? "Connected" : "Unconnected", (int)m->id, m->name);
    struct ov_gen_router *gr = ov_lisp_router_find(m->router, NULL);
    if (!gr || !gr->user)
        return OV_LISP_RC_UNKNOWN_ROUTER;
    struct if_db *db = if_db_current();
    struct interface *ifp = db ? if_lookup(m->id, m->name, db) : NULL;
    if (!ifp) {
        /* Two separate conflicts are checked: this router already waits for an interface under the
           same index, or the same name and id are already pending under any index. */
        if (ov_gen_router_find_pending_iface(gr, m->index)) {
            ov_lisp_log(6, "Interface Index %d, Router Index %d, Already in Use (available in pending iface db)\n",
                        (int)m->index, (int)m->router);
            return OV_LISP_RC_IN_USE;
        }
        struct ov_pending_iface_map_entry *e = ov_pending_iface_map_get(m->name, m->id, NULL, 0);
        if (e && e->pending) {
            ov_lisp_log(6, "Router Index %d, Interface Index %d, Already in Use\n", (int)m->router, (int)m->index);
            return OV_LISP_RC_IN_USE;
        }
        /* Each held interface keeps its frame until NSM reports it: the port
         * holds so many and refuses more. */
        struct ov_gen_port_state *ps = ov_gen_port_state_held();
        /* The limit counts the port's whole pending map, not one router's share. It is tested
           after the conflict checks, so a repeated request is answered as in use even when the map
           is full. */
        if (ps && ps->pending_map && ps->pending_map->count >= OV_LISP_PORT_PENDING_IFACES_MAX) {
            struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
            /* The count is only for the log and is 0 when there is no thread context. */
            uint32_t refused = c ? __atomic_add_fetch(&c->refused, 1, __ATOMIC_ACQ_REL) : 0;
            ov_lisp_log(2, "Interface refused: the port holds its limit of %u interfaces waiting for NSM (%u refused)\n",
                        OV_LISP_PORT_PENDING_IFACES_MAX, refused);
            return OV_LISP_RC_REFUSED;
        }
        /* NSM is asked for the interface (message 8); the message waits. */
        if (ov_gen_iface_hold_request(gr, m->index, m->id, m->name, ov_nsm_client_current(), msg) < 0)
            return OV_LISP_RC_IN_USE;
        ov_lisp_log(6, "Interface %u added to Pending-Interface Queue\n", m->index);
        return -1;
    }
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    struct ov_lisp_interface *li = gen ? gen->user : NULL;
    /* The interface must have a LISP record, must not be configured yet, and its index must be
       free in this router. Nothing has been changed up to here, so a refusal leaves no trace. */
    if (!li || gen->configured_id != OV_GEN_UNCONFIGURED || ov_gen_router_find_iface(gr, m->index))
        return OV_LISP_RC_IN_USE;
    if (ov_gen_router_attach_iface(gr, gen, m->index) < 0)
        return OV_LISP_RC_IN_USE;
    /* The router and the attachment must be in place before ov_lisp_iface_update runs, because
       addr_add ignores an interface that lacks either. */
    li->router = gr->user;
    li->router_index = m->router;
    li->index = m->index;
    /* The Tx option is replaced by the message's bit 0 and the other flags are kept. The marks of
       an earlier removal are then cleared, which has to happen before usable_update, as it tests
       one of them. */
    li->flags = (uint8_t)((li->flags & ~OV_LISP_IF_F_TX) | ((m->tx & 1) ? OV_LISP_IF_F_TX : 0));
    li->flags &= (uint8_t)~(OV_LISP_IF_F_DELETED | OV_LISP_IF_F_DESTROYING);
    usable_update(li);
    /* Values 0 and 1 are kept and anything else is stored as 2, so a message with type 7 gives 2. */
    li->conn_type = m->type == 0 ? 0 : m->type == 1 ? 1 : 2;
    ov_lisp_iface_update(ifp);
    return OV_LISP_RC_DONE;
}

static int iface_delete(const struct iface_msg *m)
{
    ov_lisp_log(6, "Deleting Interface: Router Index: %u, Interface Index: %u\n", m->router, m->index);
    struct ov_gen_router *gr = ov_lisp_router_find(m->router, NULL);
    if (!gr)
        return OV_LISP_RC_UNKNOWN_ROUTER;
    struct ov_gen_iface *gen = ov_gen_router_find_iface(gr, m->index);
    if (gen) {
        struct ov_lisp_interface *li = gen->user;
        struct ov_lisp_router *r = gr->user;
        /* Taken now because the generic record is detached further down, and the interface is
           still needed after that. */
        struct interface *ifp = gen->ifp;
        if (li) {
            /* Read before iface_leave clears the flag. Open sockets count too, so the router is
               told of the stop in either case. */
            int started = (li->flags & OV_LISP_IF_F_STARTED) != 0 || li->reads->count > 0;
            iface_leave(r, li);
            reads_close(li);
            /* With the router cleared, neither the detach hook nor the destroy function leaves it
               a second time. */
            li->router = NULL;
            if (started)
                ov_lisp_router_iface_stopped(r);
        }
        ov_gen_router_detach_iface(gen);
        /* The interface leaves the port's table with its LISP interface,
         * and NSM is told it is no longer wanted. */
        if (ifp) {
            ov_gen_iface_destroy(ifp);
            if_delete(ifp, NULL, if_db_current());
        }
        return OV_LISP_RC_DONE;
    }
    struct ov_pending_iface *p = ov_gen_router_find_pending_iface(gr, m->index);
    /* An interface still waiting for NSM has no sockets and no router work, so dropping the held
       entry is enough. */
    if (p) {
        ov_pending_iface_remove(gr, p->name, p->id);
        return OV_LISP_RC_DONE;
    }
    /* An unknown interface index gives the same code as an unknown router. */
    return OV_LISP_RC_UNKNOWN_ROUTER;
}

/* Deletes without a message. iface_delete reads only the router and the index, so the other fields
   stay zero. */
int ov_lisp_iface_delete(uint32_t router, uint32_t index)
{
    struct iface_msg m;
    memset(&m, 0, sizeof m);
    m.router = router;
    m.index = index;
    return iface_delete(&m);
}

int ov_lisp_iface_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd r = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    struct iface_msg m;
    switch (subcode) {
    case OV_LISP_SUB_ENABLE: {
        iface_msg_read(&r, &m);
        struct ov_lisp_blocking b;
        ov_lisp_blocking_find(&b, OV_LISP_ES_ACTIVATE, OV_LISP_ES_LIST_ROUTER, m.index,
                              "Processing activate interface event Iface Index %d, is_blocking %d\n");
        int rc = len < OV_LISP_IF_ENABLE_STATED ? OV_LISP_RC_SHORT : iface_add(msg, &m);
        /* A negative code means the message is on hold for NSM, so no reply goes out now. The
           blocking record is still finished below, whatever the result was. */
        if (rc >= 0)
            ov_lisp_reply(msg, (uint8_t)rc, OV_LISP_PRIO_ANSWER);
        ov_lisp_blocking_done(&b, "Processed activate lisp iface event LISP Index %d\n", m.index);
        return 0;
    }
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_IF_DISABLE_LEN)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        iface_msg_read(&r, &m);
        /* The result is not passed on: a delete for an unknown router or interface is answered as
           done, so repeating one does no harm. */
        iface_delete(&m);
        return ov_lisp_reply(msg, OV_LISP_RC_DONE, OV_LISP_PRIO_ANSWER);
    default:
        return ov_lisp_reply(msg, OV_LISP_RC_BAD_SUBCODE, OV_LISP_PRIO_ANSWER);
    }
}
