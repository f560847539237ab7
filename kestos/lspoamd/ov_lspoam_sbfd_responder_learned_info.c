/* The S-BFD responder learned information: per port (and worker) a hash of
 * every initiator that a reflector with its pause check on has heard from,
 * each entry also in its reflector's tree; a pause flag per entry stops
 * the answers to that initiator. The chassis pauses and resumes entries and
 * reads them as records of type 103 of the CPF learned information. */
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

/* Remembers the initiators a reflector has heard from and lets their answers be paused. A request
   is looked up in a port-wide hash; a new initiator gets an entry that goes both into that hash
   and into the reflector's tree, and its last request is stored on every successful pass. Pause
   and resume triggers find entries through the hash, while reports walk the tree in order. The
   tree governs the lifetime of entries: freeing it takes each one out of the hash before releasing
   its memory. */
#define LEARNED_BUCKETS 1000
/* Three words: initiator address, remote discriminator, responder address. An entry begins with
   these same words in this order, which the hash, the comparison and the copy into a new entry
   rely on. */
#define LEARNED_KEY 12

/* Only differences of it are reported (age, time since the last request):
 * the loop's millisecond clock gives the same ones as the time of day, and
 * it is the clock that tests can hold. */
static uint32_t clock_msec(void) { return (uint32_t)ov_time_msec(); }

/* key may be a three-word array or a whole entry, since just the first 12 bytes are hashed. */
static uint32_t learned_hash(void *key)
{
    uint32_t h = hash_fnv16(key, LEARNED_KEY, 0);
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Returning hash key %X \n", h);
    return h;
}

static int learned_equal(void *data, void *key)
{
    const struct sbfd_responder_learned_info *e = data;
    const uint32_t *k = key;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Comparing key in hash [%X,%X,%d] with input [%X,%X,%d] \n", e->initiator,
                   e->responder, e->remote_disc, k[0], k[2], k[1]);
    return memcmp(e, key, LEARNED_KEY) == 0;
}

/* With create 0 the table is looked up but not made, so callers that only search or clean up get
   NULL on a port that has learned nothing. */
static struct hash_table *port_table(int create)
{
    struct ov_bfd_thread_port *tp = ov_bfd_thread_port_get(create);
    if (!tp)
        return NULL;
    if (!tp->sbfd_learned && create) {
        tp->sbfd_learned = hash_create(LEARNED_BUCKETS, learned_hash, learned_equal);
        if (tp->sbfd_learned)
            ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Created hash tree in one thread.\n");
    }
    return tp->sbfd_learned;
}

/* The reflector's tree orders its initiators by address, then by their
 * discriminator. */
static int request_cmp(void *key, void *data)
{
    /* The key's first two words are enough here, so an entry can serve as its own key. Address
       0x0A000001 with discriminator 7 sorts before 0x0A000002 with discriminator 1. The responder
       address is not compared. */
    const uint32_t *a = key;
    const struct sbfd_responder_learned_info *b = data;
    if (a[0] != b->initiator)
        return a[0] < b->initiator ? -1 : 1;
    if (a[1] != b->remote_disc)
        return a[1] < b->remote_disc ? -1 : 1;
    return 0;
}

static void ov_lspoam_responder_request_clean(void *data)
{
    struct hash_table *t = port_table(0);
    /* The pointer is compared as well, so that a different entry with an equal key stays in the
       table. Removal comes before the free, or the table would keep a dangling pointer. */
    if (t && hash_lookup(t, data) == data)
        hash_remove(t, data);
    pal_mem_free(MTYPE_OV_SBFD_LEARNED, data);
}

/* Frees the tree and, through the callback, the entries in it. Does nothing if no initiator was
   learned. */
void ov_lspoam_responder_learned_free(struct ov_sbfd_responder *r)
{
    if (!r->learned)
        return;
    r->learned->del = ov_lspoam_responder_request_clean;
    bintree_free(r->learned);
    r->learned = NULL;
}

/* Host byte order; 0 if the interface has no IPv4 address. The result is the third word of the
   hash key. */
static uint32_t responder_addr(const struct ov_bfd_iface *i)
{
    if (i->bfd && i->bfd->ipv4_ready)
        return ntohl(i->bfd->ipv4_src.u.prefix4.s_addr);
    return i->addr.sin_family == AF_INET ? ntohl(i->addr.sin_addr.s_addr) : 0;
}

/* Returns nonzero if the initiator is paused and must get no answer. Where an entry cannot be
   created or stored the result is 0, so a lack of memory leads to an unrecorded request that is
   still answered. */
uint32_t add_locate_responder_learned_info_return_pause_state(struct ov_bfd_iface *i, uint32_t src,
                                                              const uint8_t *request)
{
    struct ov_sbfd_responder *r = i->bfd ? i->bfd->responder : NULL;
    struct hash_table *t = port_table(1);
    if (!r || !t || !request)
        return 0;
    /* The request's six words as received; the receive path has checked
     * that the control packet is whole. */
    struct ov_rd q;
    ov_rd_init(&q, request, BFD_CTRL_LEN);
    uint32_t key[3] = {src, ov_rd_u32_at(&q, BFD_OFF_MY_DISC), responder_addr(i)};
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Before ov_hash_get_bucket()\n");
    struct sbfd_responder_learned_info *e = hash_lookup(t, key);
    int found = e != NULL;
    uint32_t now = clock_msec();
    if (!e) {
        e = pal_mem_zalloc(MTYPE_OV_SBFD_LEARNED, sizeof *e);
        if (!e)
            return 0;
        /* Fills the first three fields of the entry in one go, relying on the layout of
           LEARNED_KEY. */
        memcpy(e, key, LEARNED_KEY);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "After ov_hash_get_bucket(): bucket %p found %d \n", (void *)e, found);
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Got learned_initiator %p\n", (void *)e);
    uint32_t paused = 0;
    if (found) {
        e->last_seen = now;
        paused = e->paused;
    } else {
        e->first_seen = e->last_seen = now;
        e->router_id = i->router_id;
        e->iface_id = i->iface_id;
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Initiator rtr index set to %d , iface index set to %d \n", e->router_id,
                       e->iface_id);
        if (!r->learned) {
            r->learned = bintree_create();
            if (r->learned)
                r->learned->cmp = request_cmp;
        }
        struct bintree_node *node = NULL;
        int dup = 0;
        /* 1 means the entry is new to the tree; otherwise dup and node tell whether one with the
           same address and discriminator is there already. */
        int ins = r->learned ? bintree_insert(r->learned, e, &node, &dup) : -1;
        if (ins != 1) {
            /* The tree keeps the entry it has (the port's table may have
             * been emptied by a port clear); it goes back into the table. */
            struct sbfd_responder_learned_info *kept = dup && node ? node->data : NULL;
            /* The fresh copy is dropped in favour of the kept entry, which preserves its
               first_seen and its pause flag. */
            pal_mem_free(MTYPE_OV_SBFD_LEARNED, e);
            if (!kept)
                return 0;
            e = kept;
            e->last_seen = now;
            paused = e->paused;
        }
        /* An entry just put into the tree is taken out again if the hash refuses it, so that no
           new entry is left in the tree alone, where triggers could not find it. A kept entry
           stays in the tree. */
        if (!hash_push(t, e, e)) {
            if (ins == 1) {
                void *gone = NULL;
                bintree_delete(r->learned, e, &gone);
                pal_mem_free(MTYPE_OV_SBFD_LEARNED, e);
            }
            return 0;
        }
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Adding new responder request to avl: DstIP %X , Remote Disc %X (My IP %X) \n",
                       e->initiator, e->remote_disc, e->responder);
    }
    /* Runs for new and known initiators, paused ones included, so reports show the latest request.
       Word k lies at byte 4*k, so a field's index in last is its packet offset divided by 4. */
    for (int k = 0; k < 6; k++)
        e->last[k] = ov_rd_u32_at(&q, 4 * (size_t)k);
    return paused;
}

int locate_responder_learned_info_and_set_pause_state(uint32_t responder, uint32_t initiator, uint32_t remote_disc,
                                                      int type)
{
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Before handling trigger pause/resume\n");
    struct hash_table *t = port_table(0);
    /* The key's word order differs from that of the parameters: initiator, remote discriminator,
       responder. */
    uint32_t key[3] = {initiator, remote_disc, responder};
    struct sbfd_responder_learned_info *e = t ? hash_lookup(t, key) : NULL;
    if (!e) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "Trigger on session [%X,%X - Remote Disc %d] failed. No such session located. \n",
                       responder, initiator, remote_disc);
        return -1;
    }
    /* Type 2 pauses, any other value resumes. The flag takes effect at the initiator's next
       request. */
    e->paused = type == 2 ? 1 : 0;
    return 0;
}

/* ---- CPF requests ------------------------------------------------------------------------- */

static struct ov_bfd_iface *li_iface(const uint32_t *ids, uint32_t count, const char *no_router,
                                     const char *no_iface)
{
    /* The router is path word 2, the interface word 4; a shorter path leaves the missing one at 0.
       The texts are format strings: no_router takes the router id, no_iface the interface id and
       then the router id. */
    uint32_t rid = count > 2 ? ids[2] : 0, iid = count > 4 ? ids[4] : 0;
    struct ov_gen_router *r = ov_gen_router_get(rid, NULL, NULL, NULL);
    if (!r) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, no_router, rid);
        return NULL;
    }
    struct ov_gen_iface *gen = ov_gen_router_find_iface(r, iid);
    struct ov_bfd_iface *i = gen ? gen->user : NULL;
    /* Callers use i->bfd without a check of their own, so an interface without it counts as not
       found. */
    if (!i || !i->bfd) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, no_iface, iid, rid);
        return NULL;
    }
    return i;
}

/* The message is a header, n id words, a count and that many fixed-size records. Returns -1 if it
   is malformed or its interface is not found, or if the reflector there has learned nothing yet. */
int ov_lspoam_cpf_sbfd_pause_resume(const uint8_t *req, uint32_t length)
{
    struct ov_rd m;
    ov_rd_init(&m, req, length);
    if (length < OV_LSPOAM_OBJ_HEAD_LEN)
        return -1;
    uint16_t type = ov_rd_u16_at(&m, OV_LSPOAM_OBJ_TYPE);
    uint32_t n = ov_rd_u32_at(&m, OV_LSPOAM_OBJ_ID_COUNT);
    /* The bound is divided rather than n multiplied: with n = 0x40000001, 4*n in 32 bits would
       wrap to 4 and pass. The length check above keeps the subtraction from going below zero. */
    if ((type != OV_LSPOAM_INFO_SBFD_PAUSE && type != OV_LSPOAM_INFO_SBFD_RESUME) ||
        n > (length - OV_LSPOAM_OBJ_HEAD_LEN) / 4)
        return -1;
    uint32_t ids[8] = {0};
    /* Ids past the eighth are not stored, but the seek below still skips all n of them to reach
       the count. */
    for (uint32_t k = 0; k < n && k < 8; k++)
        ids[k] = ov_rd_u32_at(&m, OV_LSPOAM_OBJ_IDS + 4 * (size_t)k);
    struct ov_bfd_iface *i = li_iface(ids, n, "No Router found with id: %u, unable to handle SBFD Learned Info trigger.",
                                      "No interface found with id: %u, against router with id: %u. Unable to handle "
                                      "SBFD Responder Learned Info trigger.");
    if (!i)
        return -1;
    struct ov_sbfd_responder *r = i->bfd->responder;
    if (r && !r->learned) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       "No responder requests recieved yet. Ignoring triggers on SBFD Responder Learned Info for "
                       "router with id: %u.",
                       ids[2]);
        return -1;
    }
    ov_rd_seek(&m, OV_LSPOAM_OBJ_IDS + 4 * (size_t)n);
    uint32_t count = ov_rd_u32(&m);
    if (!ov_rd_ok(&m) || count > ov_rd_left(&m) / OV_LSPOAM_OBJ_PAUSE_LEN)
        return -1;
    for (uint32_t k = 0; k < count; k++) {
        struct ov_rd e = ov_rd_sub(&m, OV_LSPOAM_OBJ_PAUSE_LEN);
        /* The result is not used: a record without a matching session is logged and the rest are
           still handled. */
        locate_responder_learned_info_and_set_pause_state(ov_rd_u32_at(&e, OV_LSPOAM_OBJ_PAUSE_RESPONDER),
                                                          ov_rd_u32_at(&e, OV_LSPOAM_OBJ_PAUSE_INITIATOR),
                                                          ov_rd_u32_at(&e, OV_LSPOAM_OBJ_PAUSE_DISC), type);
    }
    return 0;
}

void ov_lspoam_format_bfd_flags(uint8_t state_flags, char *out, size_t size)
{
    if (!size)
        return;
    /* P and D alone give "P=1| F=0| C=0| A=0| D=1| ", 30 characters and the terminator; a smaller
       buffer gets a cut but terminated text. State bits in the same byte have no effect. */
    snprintf(out, size, "P=%d| F=%d| C=%d| A=%d| D=%d| ", (state_flags & OV_BFD_FLAG_P) != 0,
             (state_flags & OV_BFD_FLAG_F) != 0, (state_flags & OV_BFD_FLAG_C) != 0, (state_flags & OV_BFD_FLAG_A) != 0,
             (state_flags & OV_BFD_FLAG_D) != 0);
}

/* Writes one record per call and returns 1, or 0 at the end. The iterator must be zeroed before
   the first call, which resolves the interface. It holds the next tree node, so the tree must not
   change between calls. */
int ov_lspoam_sbfd_li_next(struct ov_lspoam_sbfd_li_iter *it, const uint32_t *ids, uint32_t id_count,
                           uint8_t record[SBFD_LI_RECORD_SIZE])
{
    if (!it->started) {
        it->started = 1;
        it->iface = li_iface(ids, id_count, "No Router found with id: %u, unable to generate learned info\n",
                             "No interface found with id: %u, against router with id: %u. Unable to generate "
                             "learned info\n");
        struct ov_sbfd_responder *r = it->iface ? it->iface->bfd->responder : NULL;
        it->node = r && r->learned ? bintree_first(r->learned) : NULL;
    }
    if (!it->node)
        return 0;
    const struct sbfd_responder_learned_info *e = it->node->data;
    it->node = bintree_next_inorder(it->node);
    uint32_t now = clock_msec();
    memset(record, 0, SBFD_LI_RECORD_SIZE);
    /* The initiator's last request: its first word and the words after
     * it, as the BFD control packet lays them out. */
    const uint32_t first = e->last[0];
    struct ov_wr w;
    ov_wr_init(&w, record, SBFD_LI_RECORD_SIZE);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_RESPONDER, e->responder);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_INITIATOR, e->initiator);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_YOUR_DISC, e->last[BFD_OFF_YOUR_DISC / 4]);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_MY_DISC, e->last[BFD_OFF_MY_DISC / 4]);
    /* Unsigned subtraction stays right when the 32-bit clock wraps: from 0xFFFFFF00 to 0x00000100
       is 512 ms. */
    ov_wr_u32_at(&w, OV_LSPOAM_SR_AGE_SEC, (now - e->first_seen) / 1000u);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_PAUSED, e->paused);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_SINCE_MS, now - e->last_seen);
    /* The first word holds version and diagnostic, state and flags, multiplier and length, one
       byte each. For 0x20C20318 the state is 3 (Up), the flags byte 0xC2 has D set and the
       multiplier is 3. */
    ov_wr_u32_at(&w, OV_LSPOAM_SR_STATE, (first >> 22) & 3u);
    /* The intervals are words of the received packet, so they stay in microseconds. */
    ov_wr_u32_at(&w, OV_LSPOAM_SR_REQUIRED_MIN_RX, e->last[BFD_OFF_MIN_RX / 4]);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_DESIRED_MIN_TX, e->last[BFD_OFF_MIN_TX / 4]);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_MULT, (first >> 8) & 0xFFu);
    ov_lspoam_format_bfd_flags((uint8_t)(first >> 16), (char *)record + OV_LSPOAM_SR_FLAGS, SBFD_LI_FLAGS_TEXT);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_ROUTER, e->router_id);
    ov_wr_u32_at(&w, OV_LSPOAM_SR_IFACE, e->iface_id);
    return 1;
}

void ov_lspoam_cpf_send_sbfd_responder_li(const struct ov_lspoam_cpf_request *req)
{
    struct ov_lspoam_cpf_reply reply;
    if (ov_lspoam_cpf_reply_begin(&reply, req) < 0)
        return;
    /* Router and interface are path words 2 and 4. */
    uint32_t ids[5] = {0};
    /* Copies at most the five words that ids has room for; the lookup reads no further than word
       4. */
    uint32_t count = req->id_count < 5 ? req->id_count : 5;
    struct ov_rd path;
    ov_rd_init(&path, req->ids, 4 * (size_t)count);
    for (uint32_t k = 0; k < count; k++)
        ids[k] = ov_rd_u32_at(&path, 4 * (size_t)k);
    struct ov_lspoam_sbfd_li_iter it;
    memset(&it, 0, sizeof it);
    uint8_t record[SBFD_LI_RECORD_SIZE];
    /* A failed add ends the walk, but the reply is still closed with what it holds. For an unknown
       router or interface the loop adds nothing. */
    while (ov_lspoam_sbfd_li_next(&it, ids, req->id_count, record))
        if (ov_lspoam_cpf_reply_add(&reply, OV_LSPOAM_REC_SBFD_REFLECTOR, record, sizeof record) < 0)
            break;
    ov_lspoam_cpf_reply_end(&reply);
}
