/* The LISP node of the command line and its listings. Every listing walks
 * the daemon's ports in order with the current-port key set, so that each
 * port's own routers and site list are read. */
#include <arpa/inet.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_cli.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_ms_mr.h"
#include "ov_vty.h"

/* The database keeps IPv4 as a host-order number. */
static const char *db_prefix_text(const struct prefix *p, char *out, size_t size)
{
    /* Room for the longer of the two forms; an IPv4 address fills just the first 4 bytes. */
    uint8_t bytes[16];
    if (p->family == AF_INET) {
        uint32_t a = htonl(p->u.prefix4.s_addr);
        memcpy(bytes, &a, 4);
    } else {
        /* IPv6 bytes are already stored most significant first and need no swap. */
        memcpy(bytes, p->u.val, 16);
    }
    /* inet_ntop leaves no usable text when it fails, for instance on a buffer that is too small,
       so a placeholder keeps the listing printable. */
    if (!inet_ntop(p->family == AF_INET ? AF_INET : AF_INET6, bytes, out, (socklen_t)size))
        snprintf(out, size, "?");
    return out;
}

/* Prints the database slot by slot, where the slot number is the prefix length. Output grows with
   the number of runs and their locators, not with the number of prefixes. A NULL database prints
   nothing, so callers may pass one that was never created. */
void ov_lisp_db_dump(struct ov_lisp_db *db, struct vty *vty)
{
    if (!db || !vty)
        return;
    char text[INET6_ADDRSTRLEN];
    for (int len = 0; len < OV_LISP_DB_SLOTS; len++) {
        struct ov_lisp_db_slot *slot = db->slots[len];
        /* A slot stays allocated after its last run is withdrawn, so an empty one is skipped here
           and gets no heading. */
        if (!slot || !slot->runs->count)
            continue;
        /* Each run's count has 32 bits but their sum may not fit: two runs of 4294967295 prefixes
           add up to 8589934590. IPv4 and IPv6 runs of the same length share the slot and are added
           together. */
        uint64_t total = 0;
        for (struct listnode *n = slot->runs->head; n; n = n->next)
            total += ((struct ov_lisp_db_range *)n->data)->count;
        vty_print(vty, "    Prefix Len %d, Total Count %" PRIu64 "%s", len, total, VTY_NEWLINE);
        for (struct listnode *n = slot->runs->head; n; n = n->next) {
            struct ov_lisp_db_range *run = n->data;
            vty_print(vty, "      Range Start Addr %s, Count %u%s", db_prefix_text(&run->start, text, sizeof text),
                      run->count, VTY_NEWLINE);
            /* A run added without locators has an empty set and shows its range line alone. Runs
               with equal locator lists may share one set, so the same locators can appear under
               several runs. */
            for (struct listnode *k = run->set && run->set->locators ? run->set->locators->head : NULL; k; k = k->next)
                vty_print(vty, "        Locator: %s%s",
                          db_prefix_text(&((struct ov_lisp_db_locator *)k->data)->loc.addr, text, sizeof text),
                          VTY_NEWLINE);
        }
    }
}

/* ---- walks ------------------------------------------------------------------------ */

typedef void (*port_fn)(struct vty *vty);
typedef void (*router_fn)(struct vty *vty, struct ov_gen_router *g, struct ov_lisp_router *r);
typedef void (*table_fn)(struct vty *vty, struct ov_lisp_router *r, struct ov_lisp_table *t);

/* Calls fn once for each port, both ends included, with that port's key set. The functions below
   find their routers and sites through the key, so they have to be reached from here. */
static void each_port(struct vty *vty, port_fn fn)
{
    for (uint32_t port = ov_lib->first_port; port <= ov_lib->last_port; port++) {
        ov_port_set((uint16_t)port);
        fn(vty);
    }
    /* The key is cleared, not put back to what it was: a caller that had a port selected must
       select it again. */
    ov_port_set(OV_PORT_NONE);
}

/* Carries a walk's arguments through hash_iterate's single pointer. A router walk sets only the
   router callback; a table walk sets the table callback and the router that owns the tables. */
struct walk {
    struct vty *vty;
    router_fn router;
    table_fn table;
    struct ov_lisp_router *r;
};

/* A generic router without LISP state attached (user is NULL) is passed over. */
static void router_one(struct hash_backet *b, void *arg)
{
    struct walk *w = arg;
    struct ov_gen_router *g = b->data;
    if (g && g->user)
        w->router(w->vty, g, g->user);
}

/* Walks the current port's routers in hash order, not by index. fn runs inside the hash walk, so
   it must not add or remove routers. */
static void each_router(struct vty *vty, router_fn fn)
{
    struct ov_gen_port_state *s = ov_gen_port_state_held();
    struct walk w = {vty, fn, NULL, NULL};
    if (s && s->routers)
        hash_iterate(s->routers, router_one, &w);
}

static void table_one(struct hash_backet *b, void *arg)
{
    struct walk *w = arg;
    if (b->data)
        w->table(w->vty, w->r, b->data);
}

/* Holds the router's lock for the whole walk, printing included. The callback should only read and
   print: it must not add or remove tables, nor call ov_lisp_router_each_table, which takes the
   same lock. */
static void each_table(struct vty *vty, struct ov_lisp_router *r, table_fn fn)
{
    struct walk w = {vty, NULL, fn, r};
    pthread_mutex_lock(&r->lock);
    if (r->tables)
        hash_iterate(r->tables, table_one, &w);
    pthread_mutex_unlock(&r->lock);
}

/* ---- the configuration listing ------------------------------------------------------------- */

static void config_table(struct vty *vty, struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    (void)r;
    vty_print(vty, "EID table index %u instance id %u %s", t->index, t->instance, VTY_NEWLINE);
    const struct ov_lisp_local_range_ops *ops = ov_lisp_local_range_ops_get();
    /* Local ranges can be read only through the view operation; without it they are left out and
       the records below are still listed. */
    for (struct listnode *n = t->local_ranges && ops->view ? t->local_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_local_range_view v;
        /* Cleared for each range, so that a field the operation leaves unset reads as zero or NULL
           and not as the previous range's value. */
        memset(&v, 0, sizeof v);
        if (ops->view(n->data, &v) != 0)
            continue;
        vty_print(vty, "Local Range index %u count %u %s", v.index, v.count, VTY_NEWLINE);
        /* The view holds a pointer to the range's list pointer, so both levels are checked before
           the walk. */
        for (struct listnode *k = v.locators && *v.locators ? (*v.locators)->head : NULL; k; k = k->next)
            vty_print(vty, "locator index %u %s", ((struct ov_lisp_cfg_locator *)k->data)->index, VTY_NEWLINE);
    }
    for (struct listnode *n = t->accept_prefixes ? t->accept_prefixes->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_record *m = n->data;
        vty_print(vty, "MS Record index %u count %u %s", m->index, m->count, VTY_NEWLINE);
    }
}

static void config_router(struct vty *vty, struct ov_gen_router *g, struct ov_lisp_router *r)
{
    vty_print(vty, "router index %u, Tunnel router mode %s %s", g->id, ov_lisp_mode_name(ov_lisp_router_mode(r)),
              VTY_NEWLINE);
    each_table(vty, r, config_table);
    for (struct listnode *n = g->ifaces ? g->ifaces->head : NULL; n; n = n->next)
        vty_print(vty, "interface %u %s", ((struct ov_gen_iface *)n->data)->chassis_id, VTY_NEWLINE);
    for (struct listnode *n = g->pending ? g->pending->head : NULL; n; n = n->next) {
        struct ov_pending_iface *p = n->data;
        vty_print(vty, "pending interface %u if_id %u protocol_id %s %s", p->chassis_id, p->id, p->name, VTY_NEWLINE);
    }
    vty_print(vty, "%s", VTY_NEWLINE);
}

static void config_port(struct vty *vty) { each_router(vty, config_router); }

/* Serves as the node's configuration writer; it returns 0 whether or not there was a terminal to
   write to. */
int ov_lisp_config_write(struct vty *vty)
{
    if (vty)
        each_port(vty, config_port);
    return 0;
}

/* ---- show commands ------------------------------------------------------------------------- */

static void registered_table(struct vty *vty, struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    (void)r;
    vty_print(vty, "Instance Id %d%s", (int)t->instance, VTY_NEWLINE);
    /* What the registration limits turned away, once there is any. */
    if (t->ms_refused)
        vty_print(vty, "  Registrations Refused %u%s", t->ms_refused, VTY_NEWLINE);
    ov_lisp_db_dump(t->ms_db, vty);
}

/* Received registrations belong to map servers, so routers in another mode are left out entirely,
   without even a heading. */
static void registered_router(struct vty *vty, struct ov_gen_router *g, struct ov_lisp_router *r)
{
    (void)g;
    if (ov_lisp_router_mode(r) == OV_LISP_MODE_MS_MR)
        each_table(vty, r, registered_table);
}

static void registered_port(struct vty *vty) { each_router(vty, registered_router); }

static void global_db_one(struct hash_backet *b, void *arg)
{
    struct ov_lisp_global_table *g = b->data;
    struct vty *vty = arg;
    vty_print(vty, "  Instance Id %d%s", (int)g->instance, VTY_NEWLINE);
    ov_lisp_db_dump(g->site_db, vty);
}

/* Site databases hang off the port's thread context, by MS/MR address and then by instance, so
   this listing reads that list and walks no routers. */
static void global_db_port(struct vty *vty)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    char text[INET6_ADDRSTRLEN];
    for (struct listnode *n = c && c->sites ? c->sites->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        vty_print(vty, "MS Addr %s%s", ov_lisp_prefix_text(&m->addr, text, sizeof text), VTY_NEWLINE);
        if (m->instances)
            hash_iterate(m->instances, global_db_one, vty);
    }
}

static void remote_table(struct vty *vty, struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    (void)r;
    vty_print(vty, "  Instance Id %d%s", (int)t->instance, VTY_NEWLINE);
    /* The instance heading is printed even when the table has no remote information. */
    if (t->remote)
        ov_lisp_db_dump(t->remote->map_cache, vty);
}

static void remote_router(struct vty *vty, struct ov_gen_router *g, struct ov_lisp_router *r)
{
    char id[INET_ADDRSTRLEN];
    /* The router id is held in host order: 0x01020304 has to be swapped to print as 1.2.3.4. */
    uint32_t wire = htonl(r->router_id);
    if (!inet_ntop(AF_INET, &wire, id, sizeof id))
        snprintf(id, sizeof id, "?");
    vty_print(vty, "Router Index %u, Id %s %s", g->id, id, VTY_NEWLINE);
    each_table(vty, r, remote_table);
}

static void remote_port(struct vty *vty) { each_router(vty, remote_router); }

CLI_DEFUN(ov_lisp_show_registered_learned, ov_lisp_show_registered_learned_cmd, "show registered_learned_info",
          "Show running system information\nRegister Learned Information\n")
{
    if (vty)
        each_port(vty, registered_port);
    return 0;
}

CLI_DEFUN(ov_lisp_show_local_eid_global_db, ov_lisp_show_local_eid_global_db_cmd, "show local_eid_global_db",
          "Show running system information\nLocal EID Global DB Information\n")
{
    if (vty)
        each_port(vty, global_db_port);
    return 0;
}

CLI_DEFUN(ov_lisp_show_remote_eid_learned, ov_lisp_show_remote_eid_learned_cmd, "show remote_eid_learned_info",
          "Show running system information\nRemote EID Learned Info\n")
{
    if (vty)
        each_port(vty, remote_port);
    return 0;
}

void ov_lisp_cli_install(void)
{
    /* The node comes first, because the defaults are then attached to it by its number. The show
       commands go to the enable node instead, so they are entered there and not under the LISP
       node. */
    cmd_install_node(cmd_node_new(OV_LISP_CLI_NODE, "", 0), ov_lisp_config_write);
    cmd_install_defaults(OV_LISP_CLI_NODE);
    cmd_install_command(NODE_ENABLE, &ov_lisp_show_registered_learned_cmd);
    cmd_install_command(NODE_ENABLE, &ov_lisp_show_local_eid_global_db_cmd);
    cmd_install_command(NODE_ENABLE, &ov_lisp_show_remote_eid_learned_cmd);
}
