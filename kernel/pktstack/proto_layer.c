/*
 * Layered receive demultiplexing, layer/protocol/application registration
 * and transmit header population.
 *
 * Lock rule: every table of a layer is changed and walked with the slot's
 * lock held (bottom halves disabled), so a registration never interleaves
 * with a receive walk on the core.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/spinlock.h>

#include "ov_proto_stack.h"

static int empty_layer_rx(struct proto_sk_buff *skb, struct layer *l, s8 pui, s8 *next_li, s8 *next_pui)
{
    (void)skb, (void)l, (void)pui, (void)next_li, (void)next_pui;
    return PROTO_RX_CONTINUE;
}

static struct layer empty_layer = {
    .li = PROTO_LAYER_NOWHERE,
    .process_incoming_packet = empty_layer_rx,
};

static struct layer *layers[PROTO_LAYER_SLOTS];
static struct list_head registration_msg_queue[PROTO_LAYER_SLOTS];
static rwlock_t layer_lock[PROTO_LAYER_SLOTS];
static int ref_count;
static DEFINE_SPINLOCK(ref_count_lock);
static struct proto_sk_buff private_skb[1]; /* one per core */

static int drop_packet(struct proto_sk_buff *skb)
{
    (void)skb;
    return PROTO_RX_CONTINUE;
}

static int no_cleanup(struct proto_sk_buff *skb)
{
    (void)skb;
    return 0;
}

static inline int slot_ok(int li)
{
    return li >= 0 && li < PROTO_LAYER_SLOTS;
}

static inline int layer_active(const struct layer *l)
{
    return (l->flags & LAYER_STATE_MASK) == LAYER_STATE_ACTIVE;
}

static inline void layer_state_set(struct layer *l, int state)
{
    l->flags = (s8)((l->flags & ~LAYER_STATE_MASK) | state);
}

static struct pui_db_item *pui_lookup(struct layer *l, s8 pui, int create)
{
    struct pui_db_item *e;
    struct list_head *bucket;

    if (!l->pui_db)
        return NULL;
    bucket = &l->pui_db[(int)pui & l->pui_hash_size];
    list_for_each_entry(e, bucket, db_node)
    {
        if (e->pui == pui)
            return e;
    }
    if (!create)
        return NULL;
    e = kzalloc(sizeof(*e), GFP_ATOMIC);
    if (!e)
        return NULL;
    e->pk_process_cb = drop_packet;
    e->pui = pui;
    INIT_LIST_HEAD(&e->registered_app_db);
    list_add_tail(&e->db_node, bucket);
    return e;
}

static struct nlpf_db_item *nlpf_lookup(struct layer *l, int v, int create)
{
    struct nlpf_db_item *e;
    struct list_head *bucket;

    if (!l->nlpf_db)
        return NULL;
    bucket = &l->nlpf_db[v & l->nlpf_hash_size];
    list_for_each_entry(e, bucket, db_node)
    {
        if (e->conn.src_nlpf == v)
            return e;
    }
    if (!create)
        return NULL;
    e = kzalloc(sizeof(*e), GFP_ATOMIC);
    if (!e)
        return NULL;
    e->conn.dst_li = PROTO_LAYER_NOWHERE;
    e->conn.dst_pui = -1;
    e->conn.src_li = l->li;
    e->conn.src_nlpf = v;
    INIT_LIST_HEAD(&e->registered_app_db);
    list_add_tail(&e->db_node, bucket);
    return e;
}

static void entry_free(struct list_head *node)
{
    list_del(node);
    kfree(node);
}

/* ---- receive walk ------------------------------------------------------ */

static int run_apps(struct list_head *apps, struct proto_sk_buff *skb)
{
    struct app_registration_item *a;

    list_for_each_entry(a, apps, app_db_node)
    {
        if (a->pk_process_cb(skb) == PROTO_RX_CONSUMED)
            return PROTO_RX_CONSUMED;
    }
    return 0;
}

int driver_rcv(unsigned char *data, unsigned int len)
{
    struct proto_sk_buff *skb = &private_skb[smp_processor_id()];
    s8 li = LAYER_ETHERNET, pui = PUI_ETHERNET;

    skb->curr_rx_stack_index = -1;
    skb->mac = NULL;
    skb->mplsh = NULL;
    skb->nh.raw = NULL;
    skb->th.raw = NULL;
    skb->mpls_count = 0;
    skb->vlan_count = 0;
    skb->data_begin = skb->data = data;
    skb->remaining_data_len = skb->total_data_len = (s16)(len > 0x7fff ? 0x7fff : len);

    for (;;) {
        struct stack_layer_rx_info *info;
        struct pui_db_item *pe;
        struct nlpf_db_item *ne;
        struct layer *l;
        int v;

        if (!slot_ok(li))
            return PROTO_RX_CONTINUE;
        read_lock_bh(&layer_lock[(int)li]);
        l = layers[(int)li];
        if (!layer_active(l)) {
            read_unlock_bh(&layer_lock[(int)li]);
            return PROTO_RX_CONTINUE;
        }
        /* rx_stack holds ten layers; a deeper frame goes to Linux */
        if (skb->curr_rx_stack_index + 1 >= PROTO_RX_STACK_DEPTH) {
            read_unlock_bh(&layer_lock[(int)li]);
            return PROTO_RX_UNCLAIMED;
        }
        skb->curr_rx_stack_index++;
        info = &skb->rx_stack[(int)skb->curr_rx_stack_index];
        info->li = li;
        info->pui = pui;
        info->position = skb->data;
        info->hdr_len = 0;

        if (l->flags & LAYER_FLAG_OWN_RX) {
            s8 next_li = 0, next_pui = 0;
            int r = l->process_incoming_packet(skb, l, pui, &next_li, &next_pui);

            read_unlock_bh(&layer_lock[(int)li]);
            if (r != PROTO_RX_CONTINUE)
                return r;
            li = next_li;
            pui = next_pui;
            continue;
        }
        pe = pui_lookup(l, pui, 0);
        if (!pe) {
            read_unlock_bh(&layer_lock[(int)li]);
            return PROTO_RX_UNCLAIMED;
        }
        if (run_apps(&pe->registered_app_db, skb) == PROTO_RX_CONSUMED) {
            read_unlock_bh(&layer_lock[(int)li]);
            return PROTO_RX_CONSUMED;
        }
        v = pe->pk_process_cb(skb);
        /* a parser that could not parse (or a PUI with no protocol yet)
         * claims nothing: the frame goes on to Linux as it is */
        if (v < 0) {
            read_unlock_bh(&layer_lock[(int)li]);
            return PROTO_RX_UNCLAIMED;
        }
        info->hdr_len = (s8)(skb->data - info->position);
        ne = nlpf_lookup(l, v, 0);
        if (!ne) {
            read_unlock_bh(&layer_lock[(int)li]);
            return PROTO_RX_UNCLAIMED;
        }
        info->nplf = (s8)v;
        li = ne->conn.dst_li;
        pui = ne->conn.dst_pui;
        if (run_apps(&ne->registered_app_db, skb) == PROTO_RX_CONSUMED) {
            read_unlock_bh(&layer_lock[(int)info->li]);
            return PROTO_RX_CONSUMED;
        }
        read_unlock_bh(&layer_lock[(int)info->li]);
    }
}

/* ---- applications ----------------------------------------------------- */

/* Attaches an application to its entry; the slot of its layer is held. */
static int app_attach(struct layer *l, struct app_registration_item *a)
{
    struct list_head *apps;

    if (a->type == APP_ON_NLPF) {
        struct nlpf_db_item *e = nlpf_lookup(l, a->pui_nlpf, 1);
        if (!e)
            return -ENOMEM;
        apps = &e->registered_app_db;
        a->u.nlpf_db_node = e;
    } else if (a->type == APP_ON_PUI) {
        struct pui_db_item *e = pui_lookup(l, (s8)(a->pui_nlpf & 0xff), 1);
        if (!e)
            return -ENOMEM;
        apps = &e->registered_app_db;
        a->u.pui_db_node = e;
    } else {
        return -EINVAL;
    }
    list_add_tail(&a->app_db_node, apps);
    return 0;
}

int register_app(struct app_registration_item *a)
{
    int r = 0;

    if (!slot_ok(a->li))
        return -EINVAL;
    INIT_LIST_HEAD(&a->app_db_node);
    a->u.entry = NULL;
    write_lock_bh(&layer_lock[(int)a->li]);
    if (!layer_active(layers[(int)a->li]))
        list_add_tail(&a->app_db_node, &registration_msg_queue[(int)a->li]);
    else
        r = app_attach(layers[(int)a->li], a);
    write_unlock_bh(&layer_lock[(int)a->li]);
    return r;
}
EXPORT_SYMBOL(register_app);

int unregister_app(struct app_registration_item *a)
{
    if (!slot_ok(a->li))
        return -EINVAL;
    write_lock_bh(&layer_lock[(int)a->li]);
    if (!list_empty(&a->app_db_node))
        list_del_init(&a->app_db_node);
    if (layer_active(layers[(int)a->li]) && a->u.entry) {
        if (a->type == APP_ON_NLPF) {
            struct nlpf_db_item *e = a->u.nlpf_db_node;
            if (e->conn.dst_li == PROTO_LAYER_NOWHERE && list_empty(&e->registered_app_db))
                entry_free(&e->db_node);
        } else if (a->type == APP_ON_PUI) {
            struct pui_db_item *e = a->u.pui_db_node;
            if (!e->protocol && list_empty(&e->registered_app_db))
                entry_free(&e->db_node);
        }
    }
    a->u.entry = NULL;
    write_unlock_bh(&layer_lock[(int)a->li]);
    return 0;
}
EXPORT_SYMBOL(unregister_app);

/* ---- layers ------------------------------------------------------------ */

static struct list_head *table_alloc(s16 *size)
{
    struct list_head *t;
    int i, n = *size;

    if (n <= 0)
        return NULL;
    t = kmalloc(sizeof(*t) * (size_t)n, GFP_ATOMIC);
    if (!t)
        return NULL;
    for (i = 0; i < n; i++)
        INIT_LIST_HEAD(&t[i]);
    *size = (s16)(n - 1);
    return t;
}

static void tables_free(struct layer *l)
{
    kfree(l->pui_db);
    kfree(l->nlpf_db);
    l->pui_db = NULL;
    l->nlpf_db = NULL;
}

int register_layer(struct layer *l)
{
    struct list_head waiting;
    int i, li = l->li;

    if (!slot_ok(li) || li == PROTO_LAYER_NOWHERE)
        return -EINVAL;
    write_lock_bh(&layer_lock[li]);
    if (layers[li] != &empty_layer) {
        write_unlock_bh(&layer_lock[li]);
        return -EEXIST;
    }
    layers[li] = l;
    l->pui_db = NULL;
    l->nlpf_db = NULL;
    layer_state_set(l, LAYER_STATE_REGISTERING);
    if (l->pui_hash_size > 0) {
        s16 orig = l->pui_hash_size;
        l->pui_db = table_alloc(&l->pui_hash_size);
        if (!l->pui_db) {
            l->pui_hash_size = orig;
            goto nomem;
        }
    }
    if (l->nlpf_hash_size > 0) {
        s16 orig = l->nlpf_hash_size;
        l->nlpf_db = table_alloc(&l->nlpf_hash_size);
        if (!l->nlpf_db) {
            l->nlpf_hash_size = orig;
            goto nomem;
        }
    }
    INIT_LIST_HEAD(&l->protocol_db);
    for (i = 0; i < l->num_tx_capability; i++) {
        struct layer_connector *c = &l->tx_capability_db[i];
        struct nlpf_db_item *e = nlpf_lookup(l, c->src_nlpf, 1);
        if (!e)
            goto nomem;
        e->conn.dst_li = c->dst_li;
        e->conn.dst_pui = c->dst_pui;
    }
    layer_state_set(l, LAYER_STATE_ACTIVE);
    /* the waiting applications of this id are replayed below */
    INIT_LIST_HEAD(&waiting);
    list_splice_init(&registration_msg_queue[li], &waiting);
    write_unlock_bh(&layer_lock[li]);

    while (!list_empty(&waiting)) {
        struct app_registration_item *a = list_first_entry(&waiting, struct app_registration_item, app_db_node);
        int ali = a->li;

        list_del_init(&a->app_db_node);
        write_lock_bh(&layer_lock[ali]);
        if (!layer_active(layers[ali]))
            list_add_tail(&a->app_db_node, &registration_msg_queue[ali]);
        else
            app_attach(layers[ali], a);
        write_unlock_bh(&layer_lock[ali]);
    }
    return 0;

nomem:
    /* free the entries made for the connectors so far, then the tables */
    if (l->nlpf_db) {
        for (i = 0; i <= l->nlpf_hash_size; i++) {
            struct nlpf_db_item *e, *n;
            list_for_each_entry_safe(e, n, &l->nlpf_db[i], db_node) entry_free(&e->db_node);
        }
        l->nlpf_hash_size = (s16)(l->nlpf_hash_size + 1);
    }
    if (l->pui_db)
        l->pui_hash_size = (s16)(l->pui_hash_size + 1);
    tables_free(l);
    layer_state_set(l, LAYER_STATE_FREE);
    layers[li] = &empty_layer;
    write_unlock_bh(&layer_lock[li]);
    return -ENOMEM;
}
EXPORT_SYMBOL(register_layer);

static void requeue_apps(struct list_head *apps, struct list_head *out)
{
    struct app_registration_item *a, *n;

    list_for_each_entry_safe(a, n, apps, app_db_node)
    {
        list_del_init(&a->app_db_node);
        a->u.entry = NULL;
        list_add_tail(&a->app_db_node, out);
    }
}

int unregister_layer(struct layer *l)
{
    struct list_head apps;
    int i, li = l->li;

    if (!slot_ok(li))
        return -EINVAL;
    write_lock_bh(&layer_lock[li]);
    if (layers[li] != l || !layer_active(l) || !list_empty(&l->protocol_db)) {
        write_unlock_bh(&layer_lock[li]);
        return -EINVAL;
    }
    layers[li] = &empty_layer;
    layer_state_set(l, LAYER_STATE_FREE);
    INIT_LIST_HEAD(&apps);
    if (l->pui_db)
        for (i = 0; i <= l->pui_hash_size; i++) {
            struct pui_db_item *e, *n;
            list_for_each_entry_safe(e, n, &l->pui_db[i], db_node)
            {
                requeue_apps(&e->registered_app_db, &apps);
                entry_free(&e->db_node);
            }
        }
    if (l->nlpf_db)
        for (i = 0; i <= l->nlpf_hash_size; i++) {
            struct nlpf_db_item *e, *n;
            list_for_each_entry_safe(e, n, &l->nlpf_db[i], db_node)
            {
                requeue_apps(&e->registered_app_db, &apps);
                entry_free(&e->db_node);
            }
        }
    tables_free(l);
    write_unlock_bh(&layer_lock[li]);

    /* registered again: with the layer gone they wait for its return */
    while (!list_empty(&apps)) {
        struct app_registration_item *a = list_first_entry(&apps, struct app_registration_item, app_db_node);
        list_del_init(&a->app_db_node);
        register_app(a);
    }
    return 0;
}
EXPORT_SYMBOL(unregister_layer);

/* ---- protocols --------------------------------------------------------- */

static struct layer *active_layer(int li)
{
    return slot_ok(li) && layer_active(layers[li]) ? layers[li] : NULL;
}

int register_protocol(struct proto_registration_item *p)
{
    struct pui_db_item *e;
    struct layer *l;
    int i, li = p->li;

    if (!slot_ok(li))
        return -EINVAL;
    write_lock_bh(&layer_lock[li]);
    l = active_layer(li);
    if (!l) {
        write_unlock_bh(&layer_lock[li]);
        return -EINVAL;
    }
    if (!p->stack_cleanup_cb)
        p->stack_cleanup_cb = no_cleanup;
    e = pui_lookup(l, p->pui, 1);
    if (!e) {
        write_unlock_bh(&layer_lock[li]);
        return -ENOMEM;
    }
    if (e->protocol) {
        write_unlock_bh(&layer_lock[li]);
        return -EINVAL;
    }
    e->protocol = p;
    e->pk_process_cb = p->pk_process_cb;
    e->stack_cleanup_cb = p->stack_cleanup_cb;
    p->pui_db_node = e;
    list_add_tail(&p->db_node, &l->protocol_db);
    write_unlock_bh(&layer_lock[li]);

    for (i = 0; i < p->rx_capability_item_count; i++) {
        struct layer_connector *c = &p->rx_capability[i];
        struct nlpf_db_item *ne;
        struct layer *src;

        if (!slot_ok(c->src_li))
            continue;
        write_lock_bh(&layer_lock[(int)c->src_li]);
        src = active_layer(c->src_li);
        if (!src) {
            write_unlock_bh(&layer_lock[(int)c->src_li]);
            continue;
        }
        ne = nlpf_lookup(src, c->src_nlpf, 1);
        if (!ne) {
            write_unlock_bh(&layer_lock[(int)c->src_li]);
            return -ENOMEM;
        }
        ne->conn.dst_li = c->dst_li;
        ne->conn.dst_pui = c->dst_pui;
        write_unlock_bh(&layer_lock[(int)c->src_li]);
    }
    return 0;
}
EXPORT_SYMBOL(register_protocol);

int unregister_protocol(struct proto_registration_item *p)
{
    struct pui_db_item *e;
    int i, li = p->li;

    if (!slot_ok(li))
        return -EINVAL;
    write_lock_bh(&layer_lock[li]);
    if (!active_layer(li)) {
        write_unlock_bh(&layer_lock[li]);
        return -EINVAL;
    }
    list_del_init(&p->db_node);
    e = p->pui_db_node;
    if (e) {
        e->protocol = NULL;
        e->pk_process_cb = drop_packet;
        e->stack_cleanup_cb = NULL;
        if (list_empty(&e->registered_app_db))
            entry_free(&e->db_node);
        p->pui_db_node = NULL;
    }
    write_unlock_bh(&layer_lock[li]);

    for (i = 0; i < p->rx_capability_item_count; i++) {
        struct layer_connector *c = &p->rx_capability[i];
        struct nlpf_db_item *ne;
        struct layer *src;

        if (!slot_ok(c->src_li))
            continue;
        write_lock_bh(&layer_lock[(int)c->src_li]);
        src = active_layer(c->src_li);
        ne = src ? nlpf_lookup(src, c->src_nlpf, 0) : NULL;
        if (ne) {
            ne->conn.dst_li = PROTO_LAYER_NOWHERE;
            ne->conn.dst_pui = -1;
            if (list_empty(&ne->registered_app_db))
                entry_free(&ne->db_node);
        }
        write_unlock_bh(&layer_lock[(int)c->src_li]);
    }
    return 0;
}
EXPORT_SYMBOL(unregister_protocol);

/* ---- transmit ---------------------------------------------------------- */

int ov_proto_tx_pkt_stack_populate(struct tx_buf_stack_specific *s)
{
    int result = -1;

    if (s->tx_mode != 1)
        return -EINVAL;
    for (; s->curr_tx_stack_index >= 0; s->curr_tx_stack_index--) {
        struct tx_stack_node_info *info = &s->tx_info[s->curr_tx_stack_index];
        struct layer *l;
        int li = info->li;

        if (!slot_ok(li))
            continue;
        read_lock_bh(&layer_lock[li]);
        l = active_layer(li);
        if (l) {
            struct pui_db_item *e = pui_lookup(l, (s8)info->pui, 0);
            if (e && e->protocol && e->protocol->encap_cb) {
                result = e->protocol->encap_cb(s, info, info->context);
                if (result < 0) {
                    read_unlock_bh(&layer_lock[li]);
                    return result;
                }
            }
        }
        read_unlock_bh(&layer_lock[li]);
    }
    if (result < 0)
        return result;
    return s->data_written_till_now;
}
EXPORT_SYMBOL(ov_proto_tx_pkt_stack_populate);

int ov_pui_encap_len_get(s8 li, s8 pui, void *context)
{
    struct layer *l;
    int r = -1;

    if (!slot_ok(li))
        return -1;
    read_lock_bh(&layer_lock[(int)li]);
    l = active_layer(li);
    if (l) {
        struct pui_db_item *e = pui_lookup(l, pui, 0);
        if (e && e->protocol && e->protocol->get_encap_length)
            r = e->protocol->get_encap_length(context);
    }
    read_unlock_bh(&layer_lock[(int)li]);
    return r;
}
EXPORT_SYMBOL(ov_pui_encap_len_get);

/* ---- receive path use count -------------------------------------------- */

int ov_proto_stack_activate(void)
{
    int first;

    spin_lock_bh(&ref_count_lock);
    first = ++ref_count == 1;
    spin_unlock_bh(&ref_count_lock);
    if (first) {
        ov_proto_driver_process_cb_set(driver_rcv);
        proto_driver_activate();
    }
    return 0;
}
EXPORT_SYMBOL(ov_proto_stack_activate);

int ov_proto_stack_deactivate(void)
{
    int last = 0;

    spin_lock_bh(&ref_count_lock);
    if (ref_count <= 0) {
        printk(KERN_ERR "ov_proto_stack_deactivate ref_count=%d\n", ref_count);
    } else {
        last = --ref_count == 0;
    }
    spin_unlock_bh(&ref_count_lock);
    if (last) {
        ov_proto_driver_process_cb_unset(driver_rcv);
        proto_driver_deactivate();
    }
    return 0;
}
EXPORT_SYMBOL(ov_proto_stack_deactivate);

void ov_proto_stack_init(void)
{
    int i;

    for (i = 0; i < PROTO_LAYER_SLOTS; i++) {
        layers[i] = &empty_layer;
        INIT_LIST_HEAD(&registration_msg_queue[i]);
        rwlock_init(&layer_lock[i]);
    }
    ref_count = 0;
}

void ov_proto_stack_exit(void)
{
    if (ref_count != 0)
        printk(KERN_ERR "ov_proto_stack_exit failed: current user count %d\n", ref_count);
}
