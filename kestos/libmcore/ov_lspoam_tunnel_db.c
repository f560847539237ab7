/* Configured tunnels and their four access points. Every index slot that
 * names a tunnel holds one reference on it; the tunnel is cleaned when the
 * last reference goes. Inconsistencies are programming errors and end the
 * process with an assert file. */
#include "ov_lspoam_tunnel_db.h"

#include <stdlib.h>
#include <string.h>

#include "bintree.h"
#include "ov_assert.h"
#include "ov_mpls_oam_fec.h"
#include "pal_memory.h"

#define DB_ASSERT(cond, text) OV_ASSERT_TO(OV_LSPOAM_DB_ASSERT_FILE, cond, text)

static int is_egress(const struct ov_lspoam_configured_tunnel *t)
{
    return (t->tunnel_type & OV_LSPOAM_TUNNEL_EGRESS_BIT) != 0;
}

uint32_t ov_mpls_oam_configured_tunnel_refcount_decr(struct ov_lspoam_configured_tunnel *tunnel)
{
    DB_ASSERT(tunnel != NULL, "tunnel");
    DB_ASSERT(tunnel->refcount > 0, "tunnel->refcount > 0");
    return --tunnel->refcount;
}

static void release_ref(struct ov_lspoam_configured_tunnel *tunnel)
{
    if (ov_mpls_oam_configured_tunnel_refcount_decr(tunnel) == 0)
        ov_mpls_oam_configured_tunnel_clean(tunnel);
}

void ov_mpls_oam_configured_tunnel_clean(struct ov_lspoam_configured_tunnel *tunnel)
{
    if (!tunnel)
        return;
    for (int i = 0; i < OV_LSPOAM_SERVICE_COUNT; ++i) {
        ov_lspoam_service_release_fn release = tunnel->service_release[i];
        if (release) {
            /* Taken away first, so a release that reaches back into the
             * tunnel cannot run it twice. */
            tunnel->service_release[i] = NULL;
            release(tunnel->service_data[i]);
        }
        tunnel->service_data[i] = NULL;
    }
    tunnel->fec_entry = NULL;
    tunnel->creator_ref = NULL;
    pal_mem_free(MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY, tunnel);
}

/* ---- index callbacks ---- */

static int u32_cmp(void *key, void *data)
{
    uint32_t a = *(const uint32_t *)key, b = *(const uint32_t *)data;
    return a < b ? -1 : a > b ? 1 : 0;
}

/* Word count first, then word by word as unsigned values. */
static int fec_cmp(void *key, void *data)
{
    const struct ov_lspoam_fec_key *a = key, *b = data;
    if (a->size != b->size)
        return a->size < b->size ? -1 : 1;
    for (uint32_t i = 0; i < a->size; ++i)
        if (a->fec[i] != b->fec[i])
            return a->fec[i] < b->fec[i] ? -1 : 1;
    return 0;
}

static void label_release(void *data)
{
    struct ov_lspoam_tunnel_u32_entry *e = data;
    release_ref(e->tunnel);
    pal_mem_free(MTYPE_LSPOAM_TUNNEL_LABEL_ENTRY, e);
}

static void bfd_release(void *data)
{
    struct ov_lspoam_tunnel_u32_entry *e = data;
    release_ref(e->tunnel);
    pal_mem_free(MTYPE_LSPOAM_TUNNEL_BFD_DISC_ENTRY, e);
}

static void key_release(void *data)
{
    struct ov_lspoam_tunnel_key_entry *e = data;
    if (e->ingress)
        release_ref(e->ingress);
    if (e->egress)
        release_ref(e->egress);
    pal_mem_free(MTYPE_LSPOAM_TUNNEL_KEY_ENTRY, e);
}

static void fec_release(void *data)
{
    struct ov_lspoam_tunnel_fec_entry *e = data;
    if (e->egress && is_egress(e->egress))
        release_ref(e->egress);
    if (e->ingress && !is_egress(e->ingress))
        release_ref(e->ingress);
    pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC, e->key.fec);
    pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, e);
}

static struct bintree *make_tree(int (*cmp)(void *, void *), void (*del)(void *))
{
    struct bintree *tree = bintree_create();
    if (tree) {
        tree->cmp = cmp;
        tree->del = del;
    }
    return tree;
}

int ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_create(struct ov_lspoam_tunnel_db *db)
{
    db->access_point_one.ov_lspoam_unique_tunnel_id_tree = make_tree(u32_cmp, key_release);
    return db->access_point_one.ov_lspoam_unique_tunnel_id_tree ? 0 : -1;
}

int ov_mpls_oam_tunnel_accessor_via_fec_create(struct ov_lspoam_tunnel_db *db)
{
    db->access_point_two.ov_lspoam_fec_tree = make_tree(fec_cmp, fec_release);
    return db->access_point_two.ov_lspoam_fec_tree ? 0 : -1;
}

int ov_mpls_oam_tunnel_accessor_via_label_create(struct ov_lspoam_tunnel_db *db)
{
    db->access_point_label.ov_lspoam_label_tree = make_tree(u32_cmp, label_release);
    return db->access_point_label.ov_lspoam_label_tree ? 0 : -1;
}

int ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_create(struct ov_lspoam_tunnel_db *db)
{
    db->access_point_bfd.ov_lspoam_bfd_disc_tree = make_tree(u32_cmp, bfd_release);
    return db->access_point_bfd.ov_lspoam_bfd_disc_tree ? 0 : -1;
}

static void free_tree(struct bintree **tree)
{
    bintree_free(*tree);
    *tree = NULL;
}

void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_free(struct ov_lspoam_tunnel_db *db)
{
    free_tree(&db->access_point_one.ov_lspoam_unique_tunnel_id_tree);
}
void ov_mpls_oam_tunnel_accessor_via_fec_free(struct ov_lspoam_tunnel_db *db)
{
    free_tree(&db->access_point_two.ov_lspoam_fec_tree);
}
void ov_mpls_oam_tunnel_accessor_via_label_free(struct ov_lspoam_tunnel_db *db)
{
    free_tree(&db->access_point_label.ov_lspoam_label_tree);
}
void ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_free(struct ov_lspoam_tunnel_db *db)
{
    free_tree(&db->access_point_bfd.ov_lspoam_bfd_disc_tree);
}

/* ---- finds ---- */

struct ov_lspoam_tunnel_fec_entry *ov_mpls_oam_tunnel_accessor_via_fec_find(
    struct ov_lspoam_tunnel_db *db, const struct ov_lspoam_fec_key *fec_key)
{
    if (!db || !db->access_point_two.ov_lspoam_fec_tree || !fec_key || !fec_key->fec)
        return NULL;
    return bintree_lookup(db->access_point_two.ov_lspoam_fec_tree, (void *)fec_key);
}

struct ov_lspoam_tunnel_key_entry *ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(
    struct ov_lspoam_tunnel_db *db, uint32_t unique_tunnel_id)
{
    if (!db || !db->access_point_one.ov_lspoam_unique_tunnel_id_tree)
        return NULL;
    return bintree_lookup(db->access_point_one.ov_lspoam_unique_tunnel_id_tree, &unique_tunnel_id);
}

/* ---- label and BFD access points ---- */

static struct ov_lspoam_tunnel_u32_entry *u32_add(struct bintree *tree, int mtype, uint32_t key,
                                                  struct ov_lspoam_configured_tunnel *tunnel)
{
    if (!tree || !tunnel)
        return NULL;
    struct ov_lspoam_tunnel_u32_entry *found = bintree_lookup(tree, &key);
    if (found)
        return found;
    struct ov_lspoam_tunnel_u32_entry *e = pal_mem_zalloc(mtype, sizeof *e);
    if (!e)
        return NULL;
    e->key = key;
    e->tunnel = tunnel;
    struct bintree_node *node;
    int dup;
    if (bintree_insert(tree, e, &node, &dup) != 1) {
        pal_mem_free(mtype, e);
        return NULL;
    }
    tunnel->refcount++;
    return e;
}

static int u32_delete(struct bintree *tree, uint32_t key, void (*release)(void *))
{
    void *data;
    if (!tree || bintree_delete(tree, &key, &data) != 1)
        return -1;
    release(data);
    return 0;
}

struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_label_add(
    struct ov_lspoam_tunnel_db *db, uint32_t label, struct ov_lspoam_configured_tunnel *tunnel)
{
    return u32_add(db->access_point_label.ov_lspoam_label_tree, MTYPE_LSPOAM_TUNNEL_LABEL_ENTRY, label, tunnel);
}
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_label_find(struct ov_lspoam_tunnel_db *db,
                                                                              uint32_t label)
{
    return db->access_point_label.ov_lspoam_label_tree
               ? bintree_lookup(db->access_point_label.ov_lspoam_label_tree, &label)
               : NULL;
}
int ov_mpls_oam_tunnel_accessor_via_label_delete(struct ov_lspoam_tunnel_db *db, uint32_t label)
{
    return u32_delete(db->access_point_label.ov_lspoam_label_tree, label, label_release);
}
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_add(
    struct ov_lspoam_tunnel_db *db, uint32_t disc, struct ov_lspoam_configured_tunnel *tunnel)
{
    return u32_add(db->access_point_bfd.ov_lspoam_bfd_disc_tree, MTYPE_LSPOAM_TUNNEL_BFD_DISC_ENTRY, disc,
                   tunnel);
}
struct ov_lspoam_tunnel_u32_entry *ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_find(
    struct ov_lspoam_tunnel_db *db, uint32_t disc)
{
    return db->access_point_bfd.ov_lspoam_bfd_disc_tree
               ? bintree_lookup(db->access_point_bfd.ov_lspoam_bfd_disc_tree, &disc)
               : NULL;
}
int ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(struct ov_lspoam_tunnel_db *db, uint32_t disc)
{
    return u32_delete(db->access_point_bfd.ov_lspoam_bfd_disc_tree, disc, bfd_release);
}

/* ---- create and destroy ---- */

void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_add_node(struct ov_lspoam_tunnel_db *db,
                                                               struct ov_lspoam_configured_tunnel *tunnel)
{
    struct bintree *tree = db->access_point_one.ov_lspoam_unique_tunnel_id_tree;
    DB_ASSERT(tree != NULL, "(access_point_one->ov_lspoam_unique_tunnel_id_tree)");
    struct ov_lspoam_tunnel_key_entry *e = bintree_lookup(tree, &tunnel->unique_tunnel_id);
    if (!e) {
        e = pal_mem_zalloc(MTYPE_LSPOAM_TUNNEL_KEY_ENTRY, sizeof *e);
        DB_ASSERT(e != NULL, "tunnel key entry");
        e->unique_tunnel_id = tunnel->unique_tunnel_id;
        struct bintree_node *node;
        int dup;
        DB_ASSERT(bintree_insert(tree, e, &node, &dup) == 1, "tunnel key entry inserted");
    }
    struct ov_lspoam_configured_tunnel **slot = is_egress(tunnel) ? &e->egress : &e->ingress;
    DB_ASSERT(*slot == NULL, "tunnel id slot free");
    *slot = tunnel;
    tunnel->refcount++;
}

struct ov_lspoam_configured_tunnel *ov_mpls_oam_configured_tunnel_create(
    void *parent_iface, uint32_t tunnel_type, uint8_t requested_services, void *const *service_data,
    void *creator_ref, const struct ov_lspoam_fec_key *fec_key, int register_id,
    const ov_lspoam_service_release_fn *service_release, struct ov_lspoam_tunnel_db *db)
{
    DB_ASSERT(parent_iface != NULL, "parent_iface");
    DB_ASSERT(fec_key != NULL && fec_key->fec != NULL, "fec_key->fec");
    DB_ASSERT(db != NULL, "database");
    struct bintree *fec_tree = db->access_point_two.ov_lspoam_fec_tree;
    DB_ASSERT(fec_tree != NULL, "(access_point_two->ov_lspoam_fec_tree != ((void *)0))");

    struct ov_lspoam_configured_tunnel *t = pal_mem_zalloc(MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY, sizeof *t);
    if (!t)
        return NULL;
    t->tunnel_type = tunnel_type;
    t->creator_ref = creator_ref;
    int egress = is_egress(t);

    struct ov_lspoam_tunnel_fec_entry *fe = bintree_lookup(fec_tree, (void *)fec_key);
    if (fe) {
        if ((egress ? fe->egress : fe->ingress) != NULL) {
            pal_mem_free(MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY, t);
            return NULL;
        }
    } else {
        fe = pal_mem_zalloc(MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, sizeof *fe);
        uint32_t *words = fec_key->size ? pal_mem_alloc(MTYPE_LSPOAM_TUNNEL_FEC, fec_key->size * 4u)
                                        : pal_mem_alloc(MTYPE_LSPOAM_TUNNEL_FEC, 4);
        if (!fe || !words) {
            pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, fe);
            pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC, words);
            pal_mem_free(MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY, t);
            return NULL;
        }
        memcpy(words, fec_key->fec, fec_key->size * 4u);
        fe->key.size = fec_key->size;
        fe->key.fec = words;
        struct bintree_node *node;
        int dup;
        if (bintree_insert(fec_tree, fe, &node, &dup) != 1) {
            pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC, words);
            pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, fe);
            pal_mem_free(MTYPE_LSPOAM_CONFIGURED_TUNNEL_ENTRY, t);
            return NULL;
        }
    }
    if (egress)
        fe->egress = t;
    else
        fe->ingress = t;
    t->refcount++;
    fe->parent_iface = parent_iface;
    t->fec_entry = fe;

    if (register_id) {
        struct ov_lspoam_configured_tunnel *other = egress ? fe->ingress : fe->egress;
        if (other) {
            t->unique_tunnel_id = other->unique_tunnel_id;
        } else {
            /* 0 means "no id": after 0xFFFFFFFF the next id is 1. */
            db->last_unique_tunnel_id++;
            if (db->last_unique_tunnel_id == 0)
                db->last_unique_tunnel_id = 1;
            t->unique_tunnel_id = db->last_unique_tunnel_id;
        }
        ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_add_node(db, t);
    }

    static const int attached_by_creator[] = {OV_LSPOAM_SERVICE_VCCV_PING, OV_LSPOAM_SERVICE_VCCV_BFD};
    for (size_t i = 0; i < sizeof attached_by_creator / sizeof attached_by_creator[0]; ++i) {
        int s = attached_by_creator[i];
        if ((requested_services & (1u << s)) && service_data && service_data[s]) {
            t->service_data[s] = service_data[s];
            t->service_release[s] = service_release ? service_release[s] : NULL;
            t->services |= (uint8_t)(1u << s);
        }
    }
    return t;
}

void ov_mpls_oam_tunnel_accessor_via_fec_remove_tunnel_from_node(struct ov_lspoam_tunnel_db *db, int egress,
                                                                 const struct ov_lspoam_fec_key *fec_key)
{
    DB_ASSERT(db != NULL, "database");
    struct bintree *tree = db->access_point_two.ov_lspoam_fec_tree;
    DB_ASSERT(tree != NULL, "(access_point_two->ov_lspoam_fec_tree != ((void *)0))");
    struct ov_lspoam_tunnel_fec_entry *fe = bintree_lookup(tree, (void *)fec_key);
    DB_ASSERT(fe != NULL, "fec entry");
    struct ov_lspoam_configured_tunnel **slot = egress ? &fe->egress : &fe->ingress;
    DB_ASSERT(*slot != NULL, "fec slot filled");
    struct ov_lspoam_configured_tunnel *t = *slot;
    t->fec_entry = NULL;
    *slot = NULL;
    release_ref(t);
    if (!fe->ingress && !fe->egress) {
        void *gone;
        bintree_delete(tree, fe, &gone);
        pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC, fe->key.fec);
        pal_mem_free(MTYPE_LSPOAM_TUNNEL_FEC_ENTRY, fe);
    }
}

void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_remove_tunnel_from_node(
    struct ov_lspoam_tunnel_db *db, int egress, uint32_t unique_tunnel_id)
{
    struct bintree *tree = db->access_point_one.ov_lspoam_unique_tunnel_id_tree;
    DB_ASSERT(tree != NULL, "(access_point_one->ov_lspoam_unique_tunnel_id_tree)");
    struct ov_lspoam_tunnel_key_entry *e = bintree_lookup(tree, &unique_tunnel_id);
    DB_ASSERT(e != NULL, "tunnel key entry");
    struct ov_lspoam_configured_tunnel **slot = egress ? &e->egress : &e->ingress;
    DB_ASSERT(*slot != NULL, "tunnel id slot filled");
    struct ov_lspoam_configured_tunnel *t = *slot;
    *slot = NULL;
    release_ref(t);
    if (!e->ingress && !e->egress) {
        void *gone;
        bintree_delete(tree, e, &gone);
        pal_mem_free(MTYPE_LSPOAM_TUNNEL_KEY_ENTRY, e);
    }
}

void ov_mpls_oam_configured_tunnel_destroy(int egress, const struct ov_lspoam_fec_key *fec_key,
                                           struct ov_lspoam_tunnel_db *db)
{
    DB_ASSERT(db != NULL, "database");
    DB_ASSERT(db->access_point_two.ov_lspoam_fec_tree != NULL,
              "(access_point_two->ov_lspoam_fec_tree != ((void *)0))");
    struct ov_lspoam_tunnel_fec_entry *fe = ov_mpls_oam_tunnel_accessor_via_fec_find(db, fec_key);
    DB_ASSERT(fe != NULL, "fec entry");
    struct ov_lspoam_configured_tunnel *t = egress ? fe->egress : fe->ingress;
    DB_ASSERT(t != NULL, "fec slot filled");
    uint32_t id = t->unique_tunnel_id;
    /* The id slot keeps a reference, so the tunnel outlives the FEC step. */
    ov_mpls_oam_tunnel_accessor_via_fec_remove_tunnel_from_node(db, egress, fec_key);
    if (id != 0)
        ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_remove_tunnel_from_node(db, egress, id);
}

/* ---- dumps ---- */

static const char *yes_no(const void *p) { return p ? "Yes" : "No"; }

static void fec_text(const struct ov_lspoam_tunnel_fec_entry *fe, char text[OV_MPLS_OAM_FEC_TEXT_SIZE])
{
    struct ov_mpls_oam_fec_tlv tlv;
    memset(&tlv, 0, sizeof tlv);
    size_t bytes = (size_t)fe->key.size * 4u;
    memcpy(&tlv, fe->key.fec, bytes < sizeof tlv ? bytes : sizeof tlv);
    ov_mpls_oam_fec_to_string(&tlv, text, OV_MPLS_OAM_FEC_TEXT_SIZE);
}

static void tunnel_fec_text(const struct ov_lspoam_configured_tunnel *t, char text[OV_MPLS_OAM_FEC_TEXT_SIZE])
{
    if (t && t->fec_entry)
        fec_text(t->fec_entry, text);
    else
        strcpy(text, "ERROR");
}

#define DUMP_ASSERT(out) DB_ASSERT((out) != NULL, "file handle")

void ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_to_string(struct ov_lspoam_tunnel_db *db, FILE *out)
{
    DUMP_ASSERT(out);
    fputs("\n     Access Point Tunnel ID      \n", out);
    struct bintree *tree = db->access_point_one.ov_lspoam_unique_tunnel_id_tree;
    for (struct bintree_node *n = tree ? bintree_first(tree) : NULL; n; n = bintree_next_inorder(n)) {
        const struct ov_lspoam_tunnel_key_entry *e = n->data;
        fputs(">>>>> Access Point Tunnel ID Entry <<<<<\n", out);
        fprintf(out, "  Tunnel ID: %u", e->unique_tunnel_id);
        fprintf(out, "  Igress Component available? %s", yes_no(e->ingress));
        fprintf(out, "  Egress Component available? %s\n", yes_no(e->egress));
    }
}

void ov_mpls_oam_tunnel_accessor_via_fec_to_string(struct ov_lspoam_tunnel_db *db, FILE *out)
{
    DUMP_ASSERT(out);
    fputs("\n     Access Point FEC      \n", out);
    struct bintree *tree = db->access_point_two.ov_lspoam_fec_tree;
    for (struct bintree_node *n = tree ? bintree_first(tree) : NULL; n; n = bintree_next_inorder(n)) {
        const struct ov_lspoam_tunnel_fec_entry *e = n->data;
        char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
        fec_text(e, text);
        fputs(">>>>> Access Point FEC Entry <<<<<\n", out);
        fprintf(out, "  FEC Size (in words): %u", e->key.size);
        fprintf(out, "  FEC: %s", text);
        fprintf(out, "\n  Igress Component available? %s", yes_no(e->ingress));
        fprintf(out, "  Egress Component available? %s\n", yes_no(e->egress));
    }
}

void ov_mpls_oam_tunnel_accessor_via_label_to_string(struct ov_lspoam_tunnel_db *db, FILE *out)
{
    DUMP_ASSERT(out);
    fputs("\n     Access Point Label      ", out);
    struct bintree *tree = db->access_point_label.ov_lspoam_label_tree;
    for (struct bintree_node *n = tree ? bintree_first(tree) : NULL; n; n = bintree_next_inorder(n)) {
        const struct ov_lspoam_tunnel_u32_entry *e = n->data;
        char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
        tunnel_fec_text(e->tunnel, text);
        fputs("\n>>>>> Access Point Label Entry <<<<<\n", out);
        fprintf(out, "\n  FEC: %s, Label: %u", text, e->key);
        fprintf(out, "\n  Tunnel available? %s", yes_no(e->tunnel));
    }
}

void ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_to_string(struct ov_lspoam_tunnel_db *db, FILE *out)
{
    DUMP_ASSERT(out);
    fputs("\n     Access Point BFD      \n", out);
    struct bintree *tree = db->access_point_bfd.ov_lspoam_bfd_disc_tree;
    for (struct bintree_node *n = tree ? bintree_first(tree) : NULL; n; n = bintree_next_inorder(n)) {
        const struct ov_lspoam_tunnel_u32_entry *e = n->data;
        char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
        tunnel_fec_text(e->tunnel, text);
        fputs(">>>>> Access Point BFD Entry <<<<<\n", out);
        fprintf(out, "\n  ID: %u, FEC: %s, BFD Disc: %u", e->tunnel ? e->tunnel->unique_tunnel_id : 0u, text,
                e->key);
        fprintf(out, "  Tunnel available? %s\n", yes_no(e->tunnel));
    }
}

void get_tunnel_services_as_string(const struct ov_lspoam_configured_tunnel *tunnel, char *text, size_t size)
{
    static const char *const names[OV_LSPOAM_SERVICE_COUNT] = {"LSP Ping", "LSP Traceroute", "LSP BFD",
                                                               "VCCV Ping", "VCCV BFD"};
    char part[OV_LSPOAM_SERVICE_COUNT][64];
    for (int i = 0; i < OV_LSPOAM_SERVICE_COUNT; ++i)
        snprintf(part[i], sizeof part[i], "%s: Bitmap %s, Data %s", names[i],
                 (tunnel->services & (1u << i)) ? "ON" : "OFF",
                 tunnel->service_data[i] ? "Available" : "Not Available");
    snprintf(text, size, "%s, %s, %s, %s, %s", part[0], part[1], part[2], part[3], part[4]);
}

void ov_mpls_oam_configured_tunnel_to_string(const struct ov_lspoam_configured_tunnel *tunnel, FILE *out)
{
    DUMP_ASSERT(out);
    DB_ASSERT(tunnel != NULL, "tunnel");
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    char services[512];
    tunnel_fec_text(tunnel, text);
    get_tunnel_services_as_string(tunnel, services, sizeof services);
    fputs("\n+++++ Tunnel +++++", out);
    fprintf(out, "\n  Tunnel ID: %u, Tunnel Type: %u(%s)", tunnel->unique_tunnel_id, tunnel->tunnel_type, text);
    fprintf(out, "\n  Refcount: %u, CC: %u, CV: %u", tunnel->refcount, tunnel->cc, tunnel->cv);
    fprintf(out, "\n  Services enabled: %s\n", services);
}

const char *ov_lspoam_tunnel_type_text(uint32_t tunnel_type)
{
    switch (tunnel_type) {
    case OV_LSPOAM_TUNNEL_INGRESS_BGP_L2VPN_PW: return "Ingress BGP L2VPN PW";
    case OV_LSPOAM_TUNNEL_EGRESS_BGP_L2VPN_PW: return "Egress BGP L2VPN PW";
    case OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC128_PW: return "Ingress LDP FEC 128 PW";
    case OV_LSPOAM_TUNNEL_EGRESS_LDP_FEC128_PW: return "Egress LDP FEC 128 PW";
    case OV_LSPOAM_TUNNEL_INGRESS_LDP_FEC129_PW: return "Ingress LDP FEC 129 PW";
    case OV_LSPOAM_TUNNEL_EGRESS_LDP_FEC129_PW: return "Egress LDP FEC 129 PW";
    case OV_LSPOAM_TUNNEL_INGRESS_LDP_IPV4_LSP: return "Ingress LDP IPv4 LSP";
    case OV_LSPOAM_TUNNEL_EGRESS_LDP_IPV4_LSP: return "Egress LDP IPv4 LSP";
    case OV_LSPOAM_TUNNEL_INGRESS_RSVP_IPV4_LSP: return "Ingress RSVP IPv4 LSP";
    case OV_LSPOAM_TUNNEL_EGRESS_RSVP_IPV4_LSP: return "Egress RSVP IPv4 LSP";
    default: return "Unknown";
    }
}
