/* LSP/PW ranges: the range enable as the writer builds it, the label
 * arithmetic per sm_id both ways, the pairing of working and protecting
 * ranges and of nested PW ranges with their server LSP ranges, the set-up
 * and tear-down of every LSP/PW's OAM state, disable and deactivation. A
 * range enable that waits for its interface, protecting range or server
 * range is parked and runs again when that arrives. */
#include <stdio.h>
#include <stdlib.h>

#include "ov_tpoam.h"
#include "pal_memory.h"

/* The format holds three %u and RANGE_ARGS supplies exactly those three values, so the two must
   change together. RANGE_ARGS evaluates its argument three times and must be given a plain
   pointer. SM_FMT takes one further value, the sm_id, right after RANGE_ARGS. */
#define RANGE_FMT "[Rtr%u:Intf%u:Range%u] "
#define RANGE_ARGS(r) (r)->router_index, (r)->iface_index, (r)->range_index
#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "

/* Message values of the kind, role and CC/CV kind. */
enum { CC_TYPE_NONE = 0, CC_TYPE_BFD = 1, CC_TYPE_BFD_CCCV = 2, CC_TYPE_Y1731 = 3 };
/* One second in microseconds, the unit of the interval fields in the message. cc_interval puts it
   in place of an interval of 0. */
#define CC_DEFAULT_US 1000000u
#define APS_FAST_MS 3
#define APS_SLOW_MS 5000

/* A linear search by range index in one interface's list, giving NULL when nothing matches. The
   index is looked up per interface, so a protecting or server range is found only on the interface
   of the range that names it. */
struct ov_tpoam_lsp_pw_range *ov_tpoam_range_find(struct list *ranges, uint32_t range_index)
{
    struct listnode *n;
    struct ov_tpoam_lsp_pw_range *r;
    LIST_LOOP(ranges, r, n)
    {
        if (r->range_index == range_index)
            return r;
    }
    return NULL;
}

/* With no hook installed the answer is 0, and the label arithmetic for a protected server then
   stays on the working range. */
int ov_tpoam_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return ov_tpoam_fn.protecting_active ? ov_tpoam_fn.protecting_active(r, sm_id) : 0;
}

/* ---- labels ------------------------------------------------------------------ */

static uint32_t step_label(uint32_t start, uint32_t step, uint32_t n) { return start + step * n; }

/* Turns an sm_id into its outer label (first) and inner label (second), for the incoming or the
   outgoing side. An LSP range has one label per sm_id and the fixed GAL as the second. It returns
   -1 for an sm_id past the range and for a nested range without a server. In the latter case
   second has already been written, so callers must test the result before they use either label. */
static int labels(struct ov_tpoam_lsp_pw_range *r, uint32_t s, int incoming, uint32_t *first, uint32_t *second)
{
    if (s >= r->sm_count)
        return -1;
    uint32_t lsp_start = incoming ? r->lsp_in_label_start : r->lsp_out_label_start;
    uint32_t lsp_step = incoming ? r->lsp_in_label_step : r->lsp_out_label_step;
    if (r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE) {
        *first = step_label(lsp_start, lsp_step, s);
        *second = OV_TPOAM_GAL;
        return 0;
    }
    /* The sm_ids of a PW range run through all PWs of LSP 0, then those of LSP 1, and so on. With
       4 PWs per LSP, sm_id 10 is LSP 2, PW 2. With a PW start of 1000, an LSP step of 100 and a PW
       step of 1, its second label is 1000 + 2 x 100 + 2 x 1 = 1202. pw_match does the reverse and
       must keep the same order. */
    uint32_t per = ov_tpoam_pw_per_lsp(r);
    uint32_t l = s / per, w = s % per;
    uint32_t pw_start = incoming ? r->pw_in_label_start : r->pw_out_label_start;
    uint32_t pw_step = incoming ? r->pw_in_label_step : r->pw_out_label_step;
    uint32_t pw_lsp_step = incoming ? r->pw_in_label_lsp_step : r->pw_out_label_lsp_step;
    *second = pw_start + l * pw_lsp_step + w * pw_step;
    /* A plain PW range carries its own LSP labels, indexed by the LSP number and not by the sm_id.
       PWs of one LSP therefore share the first label. */
    if (r->e_lsp_pw_range == OV_TPOAM_PW_RANGE) {
        *first = step_label(lsp_start, lsp_step, l);
        return 0;
    }
    struct ov_tpoam_lsp_pw_range *s_range = r->server_range;
    if (!s_range)
        return -1; /* the server went: nothing to send on */
    /* For a protected server, server_range is the protecting range of the pair. The outer label
       comes from it while protection is active for this LSP, and from its working partner
       otherwise. The choice is made per LSP at each call, so labels kept from an earlier call can
       be out of date after a switch. If the working partner is gone, the protecting range is used. */
    struct ov_tpoam_lsp_pw_range *from = s_range;
    if (s_range->range_role != OV_TPOAM_ROLE_NONE && !ov_tpoam_protecting_active(s_range, l) &&
        s_range->p_working_lsppw_range)
        from = s_range->p_working_lsppw_range;
    if (incoming) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, SM_FMT "Get Lsp In label : Use %s range.\n", RANGE_ARGS(r), s,
                     from == s_range && s_range->range_role != OV_TPOAM_ROLE_NONE ? "protect" : "working");
        lsp_start = from->lsp_in_label_start;
        lsp_step = from->lsp_in_label_step;
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, SM_FMT "Nested Range Get In Labels : LSP Start In Label %d ,In Label Step %d \n",
                     RANGE_ARGS(r), s, (int)lsp_start, (int)lsp_step);
    } else {
        lsp_start = from->lsp_out_label_start;
        lsp_step = from->lsp_out_label_step;
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, SM_FMT "Nested Range Get Labels : LSP Start Out Label %d , Out Label Step %d \n",
                     RANGE_ARGS(r), s, (int)lsp_start, (int)lsp_step);
    }
    *first = step_label(lsp_start, lsp_step, l);
    return 0;
}

int ov_tpoam_get_labels_from_smid(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t *first,
                                  uint32_t *second)
{
    return labels(r, sm_id, 0, first, second);
}

int ov_tpoam_get_in_labels_from_smid(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t *first,
                                     uint32_t *second)
{
    return labels(r, sm_id, 1, first, second);
}

/* The position of a label in start + n x step, n < count; exact asks for
 * the label to be on the grid. -1 when it is not there. */
static int64_t grid_index(uint32_t label, uint32_t start, uint32_t step, uint32_t count, int exact)
{
    if (label < start || count == 0)
        return -1;
    /* A step of 0 puts every position on the start label, so only that label matches, at position
       0. This test also keeps the division below from dividing by zero. */
    if (step == 0)
        return label == start ? 0 : -1;
    /* With start 100, step 10 and count 5, label 130 gives 3 and label 150 gives 5, which is past
       the end. Label 135 also divides down to 3, and it is the exact test that turns it away. That
       test works in 64 bits so that start + d x step can't wrap. */
    uint32_t d = (label - start) / step;
    if (d >= count)
        return -1;
    if (exact && (uint64_t)start + (uint64_t)d * step != label)
        return -1;
    return d;
}

/* The reverse of the PW part of the label arithmetic, for an LSP number already known. With start
   1000, LSP step 100, PW step 1 and 4 PWs per LSP, l = 2 and b = 1202 give a first label of 1200,
   PW 2 and sm_id 2 + 2 x 4 = 10. It returns -1 when b isn't a label of that LSP. */
static int64_t pw_match(const struct ov_tpoam_lsp_pw_range *r, uint32_t l, uint32_t b)
{
    uint64_t f = (uint64_t)r->pw_in_label_start + (uint64_t)l * r->pw_in_label_lsp_step;
    /* The first PW label of the LSP is worked out in 64 bits. A sum past 32 bits matches nothing,
       where a wrapped one could match a label of some other LSP. */
    if (f > 0xFFFFFFFFu)
        return -1;
    uint32_t per = ov_tpoam_pw_per_lsp(r);
    int64_t e = grid_index(b, (uint32_t)f, r->pw_in_label_step, per, 1);
    return e < 0 ? -1 : e + (int64_t)l * per;
}

/* Finds the range and sm_id that a pair of incoming labels belongs to. The ranges are tried in
   list order and the first match wins, so ranges whose labels overlap are told apart by their
   place in the list alone. sm_id is written only on a match and is left as it was when NULL comes
   back. */
struct ov_tpoam_lsp_pw_range *ov_tpoam_find_lsp_pw_by_labels(struct ov_tpoam_iface *iface, uint32_t a, uint32_t b,
                                                             uint32_t *sm_id)
{
    struct listnode *n;
    struct ov_tpoam_lsp_pw_range *r;
    LIST_LOOP(iface->ranges, r, n)
    {
        /* A second label of 0 stands for a lookup by one label, which only LSP ranges can answer.
           With two labels, only PW and nested PW ranges are looked at. */
        if (b == 0) {
            if (r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE)
                continue;
            int64_t d = grid_index(a, r->lsp_in_label_start, r->lsp_in_label_step, (uint32_t)r->lsp_label_count, 1);
            if (d >= 0) {
                *sm_id = (uint32_t)d;
                return r;
            }
            continue;
        }
        /* Both labels must lie exactly on the grids of the range. The LSP number is below
           lsp_label_count and the PW number below the PWs per LSP, so the sm_id needs no further
           bound here. */
        if (r->e_lsp_pw_range == OV_TPOAM_PW_RANGE) {
            int64_t l = grid_index(a, r->lsp_in_label_start, r->lsp_in_label_step, (uint32_t)r->lsp_label_count, 1);
            int64_t s = l < 0 ? -1 : pw_match(r, (uint32_t)l, b);
            if (s >= 0) {
                *sm_id = (uint32_t)s;
                return r;
            }
        } else if (r->e_lsp_pw_range == OV_TPOAM_NESTED_PW_RANGE) {
            /* A nested range has no LSP labels of its own to compare, so the outer label is looked
               up in its server. When the server link leads to a protecting range, S becomes the
               working partner and Q keeps the protecting range. Both are tried, whichever path is
               active at the moment. */
            struct ov_tpoam_lsp_pw_range *S = r->server_range, *Q = NULL;
            if (S && S->range_role == OV_TPOAM_ROLE_PROTECTING) {
                Q = S;
                S = S->p_working_lsppw_range;
            }
            int64_t l = -1;
            /* S is NULL when the nested range has lost its server, or when the protecting server
               has no working partner at present. In the second case the lookup goes on with Q. */
            if (S)
                l = grid_index(a, S->lsp_in_label_start, S->lsp_in_label_step, (uint32_t)S->lsp_label_count, 0);
            if (l >= 0) {
                ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 8, RANGE_FMT "Working Range matched , lsp_no = %d \n",
                             RANGE_ARGS(r), (int)l);
            } else if (Q) {
                l = grid_index(a, Q->lsp_in_label_start, Q->lsp_in_label_step, (uint32_t)Q->lsp_label_count, 0);
                if (l >= 0)
                    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 8, RANGE_FMT "Protection Range matched , lsp_no = %d \n",
                                 RANGE_ARGS(r), (int)l);
            }
            int64_t s = l < 0 ? -1 : pw_match(r, (uint32_t)l, b);
            /* The LSP number was bounded by the label count of the server range that matched, not
               by this range's own size. The sm_id is therefore checked against sm_count before a
               caller can index sm with it. */
            if (s >= 0 && (uint64_t)s < r->sm_count) {
                *sm_id = (uint32_t)s;
                return r;
            }
        }
    }
    return NULL;
}

/* ---- per-LSP/PW set-up and tear-down ------------------------------------------------- */

int ov_tpoam_init_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second)
{
    /* A failing hook doesn't end the set-up: the later steps still run and the failure is reported
       at the end. That leaves the other OAM functions of the LSP/PW working. */
    int failed = 0;
    if ((r->oam_flags & OV_TPOAM_OAM_CCCV) && ov_tpoam_fn.cccv_init_sm && ov_tpoam_fn.cccv_init_sm(r, sm_id) < 0) {
        ov_tpoam_log(OV_TPOAM_LOG_BFD_FSM | OV_TPOAM_LOG_Y1731_FSM, 2,
                     " Problem in cccv per state machine initialization for sm %d\n", (int)sm_id);
        failed = 1;
    }
    /* The hooks report failure in different ways. The cccv hook fails with a negative value, while
       the APS hook succeeds with exactly 1, so a return of 0 counts as a failure here. Only a
       protecting range has an APS machine. */
    if (r->range_role == OV_TPOAM_ROLE_PROTECTING && ov_tpoam_fn.aps_init_sm &&
        ov_tpoam_fn.aps_init_sm(r, sm_id, first, second) != 1) {
        ov_tpoam_log(OV_TPOAM_LOG_PSC_FSM, 2, " Problem in APS per state machine initialization for sm %d\n", (int)sm_id);
        failed = 1;
    }
    if (ov_tpoam_fn.lm_init_sm)
        ov_tpoam_fn.lm_init_sm(r, sm_id);
    r->sm[sm_id].usability = r->range_role == OV_TPOAM_ROLE_NONE ? 2 : 0;
    return failed ? -1 : 0;
}

/* Tears down one LSP/PW and goes on past failures, so that one hook can't keep the others from
   releasing their state. It covers more than ov_tpoam_init_sm sets up, since delay measurement,
   ping, PW status and alarm state have a tear-down hook here but no set-up hook there. It returns
   -1 when a hook that reports a result has failed. */
int ov_tpoam_deinit_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    int failed = 0;
    if ((r->oam_flags & OV_TPOAM_OAM_CCCV) && ov_tpoam_fn.cccv_deinit_sm && ov_tpoam_fn.cccv_deinit_sm(r, sm_id) < 0) {
        ov_tpoam_log(OV_TPOAM_LOG_BFD_FSM | OV_TPOAM_LOG_Y1731_FSM, 2,
                     " Problem in cccv per state machine de-initialization for sm %d\n", (int)sm_id);
        failed = 1;
    }
    /* As in the set-up, anything other than 1 from the APS hook is a failure. The role decides
       whether the hook runs, so it must not change between set-up and tear-down. */
    if (r->range_role == OV_TPOAM_ROLE_PROTECTING && ov_tpoam_fn.aps_deinit_sm &&
        ov_tpoam_fn.aps_deinit_sm(r, sm_id) != 1) {
        ov_tpoam_log(OV_TPOAM_LOG_PSC_FSM, 2, " Problem in APS per state machine de-initialization for sm %d\n",
                     (int)sm_id);
        failed = 1;
    }
    if (ov_tpoam_fn.lm_deinit_sm)
        ov_tpoam_fn.lm_deinit_sm(r, sm_id);
    if (ov_tpoam_fn.dm_deinit_sm)
        ov_tpoam_fn.dm_deinit_sm(r, sm_id);
    if (ov_tpoam_fn.ping_deinit_sm && ov_tpoam_fn.ping_deinit_sm(r, sm_id) < 0) {
        ov_tpoam_log(OV_TPOAM_LOG_BFD_FSM | OV_TPOAM_LOG_Y1731_FSM, 2,
                     " Problem in LSP Ping per state machine de-initialization for sm %d\n", (int)sm_id);
        failed = 1;
    }
    if (ov_tpoam_fn.pws_deinit_sm)
        ov_tpoam_fn.pws_deinit_sm(r, sm_id);
    if (ov_tpoam_fn.alarm_deinit_sm)
        ov_tpoam_fn.alarm_deinit_sm(r, sm_id);
    return failed ? -1 : 0;
}

/* Sets up every LSP/PW of the range. One that can't get its labels is skipped, and one whose
   set-up fails is logged by ov_tpoam_init_sm. Neither stops the rest or undoes the range. */
static void init_all(struct ov_tpoam_lsp_pw_range *r)
{
    uint32_t first, second;
    switch (r->e_lsp_pw_range) {
    case OV_TPOAM_LSP_RANGE:
    case OV_TPOAM_PW_RANGE:
        for (uint32_t s = 0; s < r->sm_count; s++)
            if (ov_tpoam_get_labels_from_smid(r, s, &first, &second) == 0)
                ov_tpoam_init_sm(r, s, first, second);
        break;
    case OV_TPOAM_NESTED_PW_RANGE:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Starting per sm init for nested range.\n", RANGE_ARGS(r));
        for (uint32_t s = 0; s < r->sm_count; s++)
            if (ov_tpoam_get_labels_from_smid(r, s, &first, &second) == 0)
                ov_tpoam_init_sm(r, s, first, second);
        break;
    default:
        OV_TPOAM_ASSERT_RECORD("Bad range role %d for range %d\n", (int)r->e_lsp_pw_range, (int)r->range_index);
        break;
    }
}

/* ---- destruction --------------------------------------------------------------------- */

static void kernel_index_return(struct ov_tpoam_lsp_pw_range *r)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    /* The held flag makes a second call harmless and covers ranges that never got indexes. Without
       a master there is no pool to return them to. */
    if (!r->kernel_index_held || !m)
        return;
    /* The pool belongs to the master and is shared by its ranges, so it is touched only under
       index_lock. The base and count must be those of the original request, which is why sm_count
       stays fixed for the life of the range. */
    pthread_mutex_lock(&m->index_lock);
    ov_tpoam_index_pool_put(&m->kernel_index, r->kernel_config_base, r->sm_count);
    pthread_mutex_unlock(&m->index_lock);
    r->kernel_index_held = 0;
}

/* Frees a range that has been set up, together with its array. The caller takes it out of the
   interface's list first, because nothing here touches the list and an entry left there would
   point at freed memory. NULL is accepted. */
void ov_tpoam_range_destroy(struct ov_tpoam_lsp_pw_range *r)
{
    if (!r)
        return;
    /* Each link is cleared only if it still points back at this range, so a partner that has since
       been paired with another range keeps its new link. */
    if (r->p_working_lsppw_range && r->p_working_lsppw_range->p_protect_lsppw_range == r)
        r->p_working_lsppw_range->p_protect_lsppw_range = NULL;
    if (r->p_protect_lsppw_range && r->p_protect_lsppw_range->p_working_lsppw_range == r)
        r->p_protect_lsppw_range->p_working_lsppw_range = NULL;
    /* Neither side of a nested pair may keep pointing at a range that goes. */
    if (r->server_range && r->server_range->client_range == r)
        r->server_range->client_range = NULL;
    /* A client that loses its server stays in place. Its label requests return -1 from then on, as
       there is no outer label to send with. */
    if (r->client_range && r->client_range->server_range == r)
        r->client_range->server_range = NULL;
    /* The per LSP/PW state goes before the range-wide CC/CV and ping parts are stopped. The sm
       array and the range must outlive both, because the hooks are handed the range. */
    for (uint32_t s = 0; s < r->sm_count; s++)
        ov_tpoam_deinit_sm(r, s);
    if ((r->oam_flags & OV_TPOAM_OAM_CCCV) && ov_tpoam_fn.cccv_range_stop)
        ov_tpoam_fn.cccv_range_stop(r);
    if (ov_tpoam_fn.ping_range_stop)
        ov_tpoam_fn.ping_range_stop(r);
    kernel_index_return(r);
    if (r->sm)
        pal_mem_free(MTYPE_OV_TPOAM_LSP_PW, r->sm);
    pal_mem_free(MTYPE_OV_TPOAM_LSP_PW_RANGE, r);
}

/* A range refused before any of its LSP/PWs was set up: its links and
 * indexes go back, nothing else ran. */
static void discard_unstarted(struct ov_tpoam_lsp_pw_range *r)
{
    /* When a new range can be refused, it may already be linked as the client of its server and as
       the working side of its protecting range. Both partners stay in service, so a link left
       behind would make them point at freed memory and turn away the next range that wants the
       place. */
    if (r->server_range && r->server_range->client_range == r)
        r->server_range->client_range = NULL;
    if (r->p_protect_lsppw_range && r->p_protect_lsppw_range->p_working_lsppw_range == r)
        r->p_protect_lsppw_range->p_working_lsppw_range = NULL;
    kernel_index_return(r);
    if (r->sm)
        pal_mem_free(MTYPE_OV_TPOAM_LSP_PW, r->sm);
    pal_mem_free(MTYPE_OV_TPOAM_LSP_PW_RANGE, r);
}

/* ---- parked range frames ------------------------------------------------------------- */

struct waiting_range {
    /* The index of the range being waited for, not that of the range that waits. The waiting
       range's own index is found only inside the frame. */
    uint32_t key;
    struct ov_lib_frame *frame;
};

static struct waiting_range *waiting_find(struct hash_table *table, uint32_t key)
{
    return hash_lookup(table, &key);
}

/* Takes over the frame when it returns 0. On -1 the frame still belongs to the caller. Callers
   look for an existing waiter first, as one awaited index holds one frame. */
static int waiting_park(struct hash_table *table, uint32_t key, struct ov_lib_frame *frame)
{
    struct waiting_range *w = pal_mem_zalloc(MTYPE_OV_TPOAM_WAITING_RANGE, sizeof *w);
    if (!w)
        return -1;
    /* The table is given the address of the key inside the entry, so the key lives exactly as long
       as the entry does. */
    w->key = key;
    w->frame = frame;
    if (!hash_push(table, &w->key, w)) {
        pal_mem_free(MTYPE_OV_TPOAM_WAITING_RANGE, w);
        return -1;
    }
    return 0;
}

/* Removes the waiter and hands its frame to the caller, who must run or free it. NULL means nobody
   was waiting for that index. */
static struct ov_lib_frame *waiting_take(struct hash_table *table, uint32_t key)
{
    struct waiting_range *w = hash_remove(table, &key);
    if (!w)
        return NULL;
    struct ov_lib_frame *f = w->frame;
    pal_mem_free(MTYPE_OV_TPOAM_WAITING_RANGE, w);
    return f;
}

static int parked_range_is(void *data, void *key)
{
    /* A disable names the range that waits, while the tables are keyed by the range it waits for.
       The match therefore reads the range index out of each parked message. A message too short to
       hold the field doesn't match. */
    const struct waiting_range *w = data;
    struct ov_rd m = ov_tpoam_payload(w->frame);
    return ov_rd_u32_at(&m, OV_TPOAM_RF_RANGE) == *(uint32_t *)key && ov_rd_ok(&m);
}

static void waiting_release(void *data)
{
    struct waiting_range *w = data;
    /* Used when a parked range is dropped without having run. The entry owns its frame, so both
       are freed, unlike in waiting_take, where the frame lives on. */
    ov_lib_frame_free(w->frame);
    pal_mem_free(MTYPE_OV_TPOAM_WAITING_RANGE, w);
}

/* ---- range enable ---------------------------------------------------------------------- */

/* An AGI of the message: its two NE words, kept as the community's bytes. */
static void agi_from(struct ov_tpoam_agi *agi, struct ov_rd *m, size_t at)
{
    /* The length of 8 covers the two 32-bit words written below, at offsets at and at + 4 of the
       message. */
    agi->type = 1;
    agi->length = 8;
    struct ov_wr w;
    ov_wr_init(&w, agi->value, sizeof agi->value);
    ov_wr_u32(&w, ov_rd_ne32_at(m, at));
    ov_wr_u32(&w, ov_rd_ne32_at(m, at + 4));
}

static uint32_t cc_interval(struct ov_tpoam_lsp_pw_range *r, uint32_t us)
{
    if (us != 0)
        return us;
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: Range %u received CCCV Interval 0, changing to default 1 sec!!!\n",
                 r->range_index);
    return CC_DEFAULT_US;
}

/* Fills the range from the message; the counts are the caller's. */
static void fill(struct ov_tpoam_lsp_pw_range *r, struct ov_rd *m, uint8_t kind, uint8_t role)
{
    /* The range comes from a zeroed allocation, so fields that the kind or role leaves out stay 0.
       The caller has already set the interface and the indexes, which the log lines below use. */
    r->range_role = role;
    r->lsp_out_label_start = ov_rd_ne32_at(m, OV_TPOAM_RF_LSP_OUT_START);
    r->lsp_out_label_step = ov_rd_ne32_at(m, OV_TPOAM_RF_LSP_OUT_STEP);
    r->lsp_in_label_start = ov_rd_ne32_at(m, OV_TPOAM_RF_LSP_IN_START);
    r->lsp_in_label_step = ov_rd_ne32_at(m, OV_TPOAM_RF_LSP_IN_STEP);
    r->global_id = ov_rd_ne32_at(m, OV_TPOAM_RF_GLOBAL_ID);
    r->node_id = ov_rd_ne32_at(m, OV_TPOAM_RF_NODE_ID);
    r->peer_global_id = ov_rd_ne32_at(m, OV_TPOAM_RF_PEER_GLOBAL_ID);
    r->peer_node_id = ov_rd_ne32_at(m, OV_TPOAM_RF_PEER_NODE_ID);
    /* LSP ranges carry tunnel and LSP numbers, PW ranges carry PW labels, AC ids and AGIs. A
       nested range is read like a PW range, and its LSP label fields aren't used for its outer
       label, which comes from the server. */
    if (kind == OV_TPOAM_MSG_KIND_LSP) {
        r->e_lsp_pw_range = OV_TPOAM_LSP_RANGE;
        r->tunnel_num_start = ov_rd_ne16_at(m, OV_TPOAM_RF_TUNNEL_START);
        r->tunnel_num_step = ov_rd_ne16_at(m, OV_TPOAM_RF_TUNNEL_STEP);
        r->lsp_num_start = ov_rd_ne16_at(m, OV_TPOAM_RF_LSP_NUM_START);
        r->lsp_num_step = ov_rd_ne16_at(m, OV_TPOAM_RF_LSP_NUM_STEP);
        r->peer_tunnel_num_start = ov_rd_ne16_at(m, OV_TPOAM_RF_PEER_TUNNEL_START);
        r->peer_tunnel_num_step = ov_rd_ne16_at(m, OV_TPOAM_RF_PEER_TUNNEL_STEP);
        r->peer_lsp_num_start = ov_rd_ne16_at(m, OV_TPOAM_RF_PEER_LSP_NUM_START);
        r->peer_lsp_num_step = ov_rd_ne16_at(m, OV_TPOAM_RF_PEER_LSP_NUM_STEP);
    } else if (kind == OV_TPOAM_MSG_KIND_PW || kind == OV_TPOAM_MSG_KIND_NESTED) {
        r->e_lsp_pw_range = kind == OV_TPOAM_MSG_KIND_PW ? OV_TPOAM_PW_RANGE : OV_TPOAM_NESTED_PW_RANGE;
        r->pw_out_label_start = ov_rd_ne32_at(m, OV_TPOAM_RF_PW_OUT_START);
        r->pw_out_label_step = ov_rd_ne32_at(m, OV_TPOAM_RF_PW_OUT_STEP);
        r->pw_out_label_lsp_step = ov_rd_ne32_at(m, OV_TPOAM_RF_PW_OUT_LSP_STEP);
        r->pw_in_label_start = ov_rd_ne32_at(m, OV_TPOAM_RF_PW_IN_START);
        r->pw_in_label_step = ov_rd_ne32_at(m, OV_TPOAM_RF_PW_IN_STEP);
        r->pw_in_label_lsp_step = ov_rd_ne32_at(m, OV_TPOAM_RF_PW_IN_LSP_STEP);
        r->ac_id_start = ov_rd_ne32_at(m, OV_TPOAM_RF_AC_START);
        r->ac_id_step = ov_rd_ne32_at(m, OV_TPOAM_RF_AC_STEP);
        r->peer_ac_id_start = ov_rd_ne32_at(m, OV_TPOAM_RF_PEER_AC_START);
        r->peer_ac_id_step = ov_rd_ne32_at(m, OV_TPOAM_RF_PEER_AC_STEP);
        agi_from(&r->agi_start, m, OV_TPOAM_RF_AGI_START);
        agi_from(&r->agi_step, m, OV_TPOAM_RF_AGI_STEP);
        agi_from(&r->peer_agi_start, m, OV_TPOAM_RF_PEER_AGI_START);
        agi_from(&r->peer_agi_step, m, OV_TPOAM_RF_PEER_AGI_STEP);
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Type PW\n", RANGE_ARGS(r));
    } else {
        r->e_lsp_pw_range = OV_TPOAM_LSP_RANGE;
        OV_TPOAM_ASSERT_RECORD(" Unknown range type in range enable message %d\n", kind);
    }

    uint8_t cccv = ov_rd_u8_at(m, OV_TPOAM_RF_CCCV);
    if (cccv != OV_TPOAM_MSG_CCCV_NONE)
        r->oam_flags |= OV_TPOAM_OAM_CCCV;
    switch (cccv) {
    case OV_TPOAM_MSG_CCCV_BFD:
        r->cc_type = CC_TYPE_BFD;
        r->cc_mode = 2;
        break;
    case OV_TPOAM_MSG_CCCV_BFD_CCCV:
        r->cc_type = CC_TYPE_BFD_CCCV;
        r->cc_mode = 2;
        break;
    case OV_TPOAM_MSG_CCCV_Y1731:
        r->cc_type = CC_TYPE_Y1731;
        r->cc_mode = 0;
        break;
    case OV_TPOAM_MSG_CCCV_NONE:
        r->cc_type = CC_TYPE_NONE;
        break;
    default:
        OV_TPOAM_ASSERT_RECORD("Unknown cccv type recieved %d\n", cccv);
        r->cc_type = CC_TYPE_NONE;
        break;
    }
    uint32_t rx_us = ov_rd_ne32_at(m, OV_TPOAM_RF_CC_RX_US);
    uint32_t tx_us = ov_rd_ne32_at(m, OV_TPOAM_RF_CC_TX_US);
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 8, "Mpls Range Add: IfIndex  %u cccv_intv %u tx intv %u\n",
                 r->iface && r->iface->gen && r->iface->gen->ifp ? r->iface->gen->ifp->ifindex : 0, rx_us, tx_us);
    /* The transmit interval is settled first because Y.1731 uses it in both directions and ignores
       the receive interval of the message. For the BFD types each direction has its own value and
       its own default. */
    r->cc_tx_interval_us = cc_interval(r, tx_us);
    r->cc_rx_interval_us = r->cc_type == CC_TYPE_Y1731 ? r->cc_tx_interval_us : cc_interval(r, rx_us);
    /* Milliseconds are rounded down: 3300 us becomes 3 ms, and a 0 in the message becomes 1000000
       us and so 1000 ms. The microsecond fields keep the exact value. */
    r->cc_tx_interval_ms = (int32_t)(r->cc_tx_interval_us / 1000);
    r->cc_rx_interval_ms = (int32_t)(r->cc_rx_interval_us / 1000);
    r->cc_tc = ov_rd_u8_at(m, OV_TPOAM_RF_CC_TC);

    if (role == OV_TPOAM_ROLE_PROTECTING) {
        /* A value of 1 selects PSC, and any other value selects G.8031. */
        r->protection_protocol = ov_rd_u8_at(m, OV_TPOAM_RF_PROTECTION_PROTOCOL) == 1 ? OV_TPOAM_PROT_PSC : OV_TPOAM_PROT_G8031;
        /* The enable has already refused a protecting range whose type is outside 1 to 3, so one
           of these cases applies. They assign psc_flags as a whole, so the revertive bit has to be
           added after them. */
        switch (ov_rd_u8_at(m, OV_TPOAM_RF_PROTECTION_TYPE)) {
        case 1:
            r->psc_flags = OV_TPOAM_PSC_1PLUS1_UNIDIR;
            break;
        case 2:
            r->psc_flags = OV_TPOAM_PSC_1TO1;
            break;
        case 3:
            r->psc_flags = OV_TPOAM_PSC_1PLUS1_BIDIR;
            break;
        default:
            break;
        }
        /* The wait-to-restore time is read only for a revertive range and is 0 otherwise. */
        if (ov_rd_u8_at(m, OV_TPOAM_RF_REVERTIVE)) {
            r->psc_flags |= OV_TPOAM_PSC_REVERTIVE;
            r->wtr_time_ms = ov_rd_ne32_at(m, OV_TPOAM_RF_WTR_MS);
        }
        r->tc = ov_rd_u8_at(m, OV_TPOAM_RF_PSC_TC);
    }
    /* Step 9 of the enable finds the protecting range again through this index. */
    r->protect_range_index = role == OV_TPOAM_ROLE_WORKING ? (int32_t)ov_rd_ne32_at(m, OV_TPOAM_RF_PROTECT_INDEX) : 0;
    /* The id fills a fixed-length field that need not end in a zero byte. The terminator goes
       right after it, so meg_id_prefix must have room for one byte more than the field. */
    ov_rd_bytes_at(m, OV_TPOAM_RF_MEG_ID, r->meg_id_prefix, OV_TPOAM_RF_MEG_ID_LEN);
    r->meg_id_prefix[OV_TPOAM_RF_MEG_ID_LEN] = 0;
    r->meg_id_step = ov_rd_ne32_at(m, OV_TPOAM_RF_MEG_STEP);
    r->lm_config_type = ov_rd_u8_at(m, OV_TPOAM_RF_LM_FAMILY);
    r->lm_counters_64bit = r->lm_config_type == 1 ? ov_rd_u8_at(m, OV_TPOAM_RF_LM_64BIT) : 0;
    r->lm_priority = ov_rd_u8_at(m, OV_TPOAM_RF_LM_TC);
    /* The counters arrive as 64-bit values; the daemon keeps their low 32 bits. */
    r->lm_tx_count_start = (uint32_t)ov_rd_ne64_at(m, OV_TPOAM_RF_LM_TX_START);
    r->lm_tx_step = (uint32_t)ov_rd_ne64_at(m, OV_TPOAM_RF_LM_TX_STEP);
    r->lm_rx_count_start = (uint32_t)ov_rd_ne64_at(m, OV_TPOAM_RF_LM_RX_START);
    r->lm_rx_step = (uint32_t)ov_rd_ne64_at(m, OV_TPOAM_RF_LM_RX_STEP);
    r->dm_config_type = ov_rd_u8_at(m, OV_TPOAM_RF_DM_FAMILY);
    r->dm_priority = ov_rd_u8_at(m, OV_TPOAM_RF_DM_TC);
    r->dm_resp_query_format = 0;
    /* The two numberings run opposite ways: 1 in the message is stored as 2, and 2 as 1. The
       enable has already turned away other values. With a DM family other than 1 the format is
       stored as 0. */
    r->dm_resp_ts_format = r->dm_config_type == 1 ? (ov_rd_u8_at(m, OV_TPOAM_RF_DM_TS_FORMAT) == 1 ? 2 : 1) : 0;
    r->pw_status_tc = ov_rd_u8_at(m, OV_TPOAM_RF_PWS_TC);
    r->pw_status_ack_refresh = ov_rd_ne16_at(m, OV_TPOAM_RF_PWS_REFRESH);
    r->alarm_style = ov_rd_u8_at(m, OV_TPOAM_RF_ALARM_STYLE);
    r->local_mep_id_base = ov_rd_ne16_at(m, OV_TPOAM_RF_MEP_START);
    r->local_mep_id_step = ov_rd_ne16_at(m, OV_TPOAM_RF_MEP_STEP);
    r->peer_mep_id_base = ov_rd_ne16_at(m, OV_TPOAM_RF_PEER_MEP_START);
    r->peer_mep_id_step = ov_rd_ne16_at(m, OV_TPOAM_RF_PEER_MEP_STEP);
    r->meg_level = ov_rd_u8_at(m, OV_TPOAM_RF_MEG_LEVEL);
}

static int refuse(uint32_t rindex, uint32_t iidx, uint32_t index, int code, const char *text)
{
    /* Tells the element side about the refusal and hands the code back, so that a refusal is a
       single return statement. It frees nothing: whatever was created by then must be released
       before the call. */
    ov_tpoam_es_ack_range(rindex, iidx, index, -1, text);
    return code;
}

static void run_waiting(struct ov_lib_frame *f, int first_run)
{
    /* A frame that is parked again belongs to its new queue and must not be freed here. With any
       other result the range has taken what it needs from the message, and the frame goes. */
    if (ov_tpoam_mpls_range_set(f, first_run) != OV_TPOAM_RANGE_PARKED)
        ov_lib_frame_free(f);
}

/* Runs a range enable from the message to the running range. OV_TPOAM_RANGE_PARKED means that a
   queue now owns the frame, and with any other result it stays with the caller. first_run is 0
   only when a protecting range has just written its counts into the message. A range that
   completes runs the one that waited for it, so the function calls itself through run_waiting. */
int ov_tpoam_mpls_range_set(struct ov_lib_frame *frame, int first_run)
{
    struct ov_rd msg = ov_tpoam_payload(frame);
    struct ov_rd *rd = &msg;
    uint32_t rindex = ov_rd_u32_at(rd, OV_TPOAM_RF_ROUTER);
    uint32_t iidx = ov_rd_u32_at(rd, OV_TPOAM_RF_IFACE);
    uint32_t index = ov_rd_u32_at(rd, OV_TPOAM_RF_RANGE);
    uint8_t kind = ov_rd_u8_at(rd, OV_TPOAM_RF_KIND);
    uint8_t role = ov_rd_u8_at(rd, OV_TPOAM_RF_ROLE);
    /* The dispatch lets no message shorter than the form through; the
     * whole form is there before anything is looked up. */
    if (!ov_rd_has(rd, 0, OV_TPOAM_RANGE_ENABLE_LEN))
        return OV_TPOAM_RANGE_REJECTED;

    /* 1-2: router and interface. */
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Add: Range %u: Router %u not found!!\n", index, rindex);
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_NO_ROUTER, "Router not available");
    }
    struct ov_tpoam_iface *iface = ov_tpoam_iface_find(router, iidx);
    if (!iface) {
        /* An interface that is still pending keeps the frame, so the range can be enabled later.
           If there is no such interface, or it can't hold the frame, the range is refused. */
        struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(router->gen, iidx);
        if (pending && ov_pending_iface_hold(pending, frame) == 0) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Add: Range %u addded to Pending Interface %u\n", index,
                         iidx);
            return OV_TPOAM_RANGE_PARKED;
        }
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Add: Range %u: Interface %u for Router %u does not exist!!\n",
                     index, iidx, rindex);
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_NO_IFACE, "Interface not available");
    }
    if (role < OV_TPOAM_ROLE_WORKING || role > OV_TPOAM_ROLE_NONE) {
        OV_TPOAM_ASSERT_RECORD("Bad range role %d for range %d\n", role, (int)index);
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Bad range role");
    }

    /* 3: a nested PW range waits for its server LSP range. */
    uint32_t lsp_count = ov_rd_ne32_at(rd, OV_TPOAM_RF_LSP_COUNT);
    struct ov_tpoam_lsp_pw_range *server = NULL;
    if (kind == OV_TPOAM_MSG_KIND_NESTED) {
        uint32_t server_index = ov_rd_ne32_at(rd, OV_TPOAM_RF_SERVER_INDEX);
        server = ov_tpoam_range_find(iface->ranges, server_index);
        if (!server) {
            /* One PW range may wait for a given server index. A second one is refused, since the
               table is keyed by that index and a server has room for one client. */
            if (waiting_find(iface->nested_waiting, server_index)) {
                ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6,
                             "The Working/None LSP Range with index %d is already being used for nested purpose. "
                             "Currently we support only different LSP Ranges nested with different PW Ranges.\n",
                             (int)server_index);
                return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REFUSED, "Server LSP range already awaited");
            }
            if (waiting_park(iface->nested_waiting, server_index, frame) < 0)
                return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REFUSED, "Range not parked");
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: PW Range %u waiting for LSP Server Range %u\n", index,
                         server_index);
            return OV_TPOAM_RANGE_PARKED;
        }
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Nested LSP PW Range %d got LSP Server Range %d.\n", (int)index,
                     (int)server_index);
        /* A nested range has as many LSPs as its server, whatever its own message says. With 10
           LSPs in the server and 4 PWs per LSP it gets 40 sm_ids. */
        lsp_count = (uint32_t)server->lsp_label_count;
    }

    /* 4: a duplicate is in place already. */
    if (ov_tpoam_range_find(iface->ranges, index)) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Add: Range %u for Interface %u of Router %u already exists!!\n",
                     index, iidx, rindex);
        /* The sender gets a success, as the range it asked for is in place, and the existing range
           isn't changed by the new message. The return code still says refused, so no second range
           is created and the frame stays with the caller. */
        ov_tpoam_es_ack_range(rindex, iidx, index, 0, NULL);
        return OV_TPOAM_RANGE_REFUSED;
    }

    /* 5: working ranges wait for their protecting range. */
    uint32_t per_lsp = kind == OV_TPOAM_MSG_KIND_PW || kind == OV_TPOAM_MSG_KIND_NESTED
                           ? ov_rd_ne32_at(rd, OV_TPOAM_RF_PW_PER_LSP)
                           : 0;
    struct ov_tpoam_lsp_pw_range *protect = NULL;
    if (role == OV_TPOAM_ROLE_WORKING) {
        uint32_t protect_index = ov_rd_ne32_at(rd, OV_TPOAM_RF_PROTECT_INDEX);
        protect = ov_tpoam_range_find(iface->ranges, protect_index);
        /* On a first run the counts are taken straight from the protecting range, or the frame is
           parked until that range exists. On a rerun they have already been written into the
           message, so they are kept as read and nothing is parked here. */
        if (first_run) {
            if (!protect) {
                if (waiting_find(iface->working_waiting, protect_index))
                    return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REFUSED, "Protecting range already awaited");
                if (waiting_park(iface->working_waiting, protect_index, frame) < 0)
                    return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REFUSED, "Range not parked");
                ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: Working Range %u waiting for Protect Range %u\n",
                             index, protect_index);
                return OV_TPOAM_RANGE_PARKED;
            }
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: Working Range %u got Protect Range %u\n", index,
                         protect_index);
            lsp_count = (uint32_t)protect->lsp_label_count;
            /* An LSP range has no PWs, so per_lsp stays 0 for it. */
            if (kind != OV_TPOAM_MSG_KIND_LSP)
                per_lsp = (uint32_t)protect->no_pw_labels_per_lsp;
        }
    }

    /* 7: refusals before anything is created. */
    if (kind == OV_TPOAM_MSG_KIND_NESTED) {
        /* The message names the working or unprotected LSP range, but the client is linked to the
           protecting one when there is a pair. From there both sides can be reached through
           p_working_lsppw_range. A working server without a protecting range can't serve, and
           neither can a protecting range named directly. */
        struct ov_tpoam_lsp_pw_range *target =
            server->range_role == OV_TPOAM_ROLE_NONE ? server : server->p_protect_lsppw_range;
        if (server->range_role == OV_TPOAM_ROLE_PROTECTING || !target)
            return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED,
                          "Server LSP range must be a working or unprotected range");
        /* A server has a single client_range pointer. Overwriting it would leave the first PW
           range linked to a server that no longer knows of it. */
        if (target->client_range)
            return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REFUSED, "Server LSP range serves another PW range");
    }
    /* The label arithmetic divides by the PWs per LSP, so a PW range can't go on with a count of
       0. */
    if ((kind == OV_TPOAM_MSG_KIND_PW || kind == OV_TPOAM_MSG_KIND_NESTED) && per_lsp == 0)
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "A PW range needs PWs per LSP");
    /* Both counts are 32-bit values from outside. In 32 bits, 65536 x 65536 would wrap to 0 and
       pass the limit, so the product is taken in 64 bits. A per_lsp of 0 belongs to an LSP range
       and counts as 1. An lsp_count of 0 passes too and gives a range without any LSP/PW. */
    uint64_t n = (uint64_t)lsp_count * (per_lsp ? per_lsp : 1);
    if (n > OV_TPOAM_RANGE_MAX_SM)
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Too many LSP/PWs in the range");
    /* A step of 0 would give every LSP (or PW) the same incoming label. */
    if ((lsp_count > 1 && ov_rd_ne32_at(rd, OV_TPOAM_RF_LSP_IN_STEP) == 0 && kind != OV_TPOAM_MSG_KIND_NESTED) ||
        (per_lsp > 1 && ov_rd_ne32_at(rd, OV_TPOAM_RF_PW_IN_STEP) == 0))
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Incoming label step of 0");
    /* A protection machine needs a protection type: it gives the PT of its
     * packets. */
    if (role == OV_TPOAM_ROLE_PROTECTING &&
        (ov_rd_u8_at(rd, OV_TPOAM_RF_PROTECTION_TYPE) < 1 || ov_rd_u8_at(rd, OV_TPOAM_RF_PROTECTION_TYPE) > 3)) {
        OV_TPOAM_ASSERT_RECORD("Protecting range %u without a protection type (%d)\n", index,
                               ov_rd_u8_at(rd, OV_TPOAM_RF_PROTECTION_TYPE));
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Protecting range without a protection type");
    }
    /* The time stamp format is checked whatever the DM family is. fill relies on these ranges and
       doesn't check them again. */
    uint8_t lm = ov_rd_u8_at(rd, OV_TPOAM_RF_LM_FAMILY), dm = ov_rd_u8_at(rd, OV_TPOAM_RF_DM_FAMILY),
            ts = ov_rd_u8_at(rd, OV_TPOAM_RF_DM_TS_FORMAT);
    if (lm < 1 || lm > 2 || dm < 1 || dm > 2 || ts < 1 || ts > 2)
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Bad LM or DM family");

    struct ov_tpoam_lsp_pw_range *r = pal_mem_zalloc(MTYPE_OV_TPOAM_LSP_PW_RANGE, sizeof *r);
    /* A range without LSP/PWs has no array at all, so sm can be NULL in a valid range. Code that
       goes through it is held back by sm_count being 0. */
    struct ov_tpoam_lsp_pw *sm = n ? pal_mem_zalloc(MTYPE_OV_TPOAM_LSP_PW, (size_t)n * sizeof *sm) : NULL;
    if (!r || (n && !sm)) {
        if (r)
            pal_mem_free(MTYPE_OV_TPOAM_LSP_PW_RANGE, r);
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Out of memory");
    }
    /* These have to be set before fill runs, because it logs the interface's index and the three
       indexes of the range. */
    r->iface = iface;
    r->router_index = rindex;
    r->iface_index = iidx;
    r->range_index = index;
    r->sm = sm;
    r->sm_count = (uint32_t)n;
    r->lsp_label_count = (int32_t)lsp_count;
    r->no_pw_labels_per_lsp = (int32_t)per_lsp;
    fill(r, rd, kind, role);

    if (kind == OV_TPOAM_MSG_KIND_NESTED) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Type Nested PW.\n", RANGE_ARGS(r));
        if (server->range_role == OV_TPOAM_ROLE_NONE) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Underlying Range : Unprotected.\n", RANGE_ARGS(r));
            r->server_range = server;
        } else {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Underlying Range : Protected.\n", RANGE_ARGS(r));
            r->server_range = server->p_protect_lsppw_range;
            if (r->server_range->psc_flags & (OV_TPOAM_PSC_1PLUS1_BIDIR | OV_TPOAM_PSC_1PLUS1_UNIDIR))
                ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 1,
                             RANGE_FMT "Underlying server range has protection set to 1+1. OAM packets will be sent "
                                       "only on the path percieved by Orva to be the  'good' path and not on both!!\n",
                             RANGE_ARGS(r));
        }
        /* From here on the server points at the new range, so later refusals go through
           discard_unstarted, which takes the link back. */
        r->server_range->client_range = r;
    }

    /* 8: the kernel configuration indexes of the range. */
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (m) {
        pthread_mutex_lock(&m->index_lock);
        int got = ov_tpoam_index_pool_get(&m->kernel_index, r->sm_count, &r->kernel_config_base);
        if (got == 0)
            m->kernel_next_config_index = (uint16_t)(r->kernel_config_base + r->sm_count);
        pthread_mutex_unlock(&m->index_lock);
        /* The lock is released before the clean-up. The held flag is still 0 at this point, so
           discard_unstarted doesn't return indexes that were never received. */
        if (got < 0) {
            discard_unstarted(r);
            return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "No kernel indexes left for the range");
        }
        r->kernel_index_held = 1;
    }

    /* 9: pairing and the protection defaults. */
    if (role == OV_TPOAM_ROLE_WORKING) {
        protect = ov_tpoam_range_find(iface->ranges, (uint32_t)r->protect_range_index);
        /* The two ranges point at each other. The working side's link leads to the protection, and
           the protecting side's link keeps it from being disabled while the working range exists. */
        if (protect) {
            r->p_protect_lsppw_range = protect;
            protect->p_working_lsppw_range = r;
        }
    }
    r->aps_tx_fast_interval_ms = APS_FAST_MS;
    r->aps_tx_interval_ms = APS_SLOW_MS;
    /* The hook runs after the two intervals are set, so it can replace them. */
    if (ov_tpoam_fn.aps_range_defaults)
        ov_tpoam_fn.aps_range_defaults(r);

    /* 10: a nested working range and its protecting range must match. */
    if (kind == OV_TPOAM_MSG_KIND_NESTED && role == OV_TPOAM_ROLE_WORKING) {
        struct ov_tpoam_lsp_pw_range *g = r->p_protect_lsppw_range;
        const char *why = NULL;
        if (g && g->lsp_label_count != r->lsp_label_count) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 1,
                         RANGE_FMT "Rejected this Working Range since the protect range hasdifferent number of LSPs "
                                   "(%d) [This has %d]\n",
                         RANGE_ARGS(r), (int)g->lsp_label_count, (int)r->lsp_label_count);
            why = "Protecting range has a different number of LSPs";
        } else if (g && !g->server_range) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 1,
                         RANGE_FMT "Rejecting config since Protect of this Nested range does not have the expected "
                                   "Nested server range.\n",
                         RANGE_ARGS(r));
            why = "Protecting range has no server range";
        } else if (g && r->server_range && g->server_range->psc_flags != r->server_range->psc_flags) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 1,
                         RANGE_FMT "Rejected this Working Range since this and the related Protect Range have Server "
                                   "LSP Ranges with different Protection Types.Dont support this.\n",
                         RANGE_ARGS(r));
            why = "Server ranges with different protection types";
        }
        if (why) {
            discard_unstarted(r);
            return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, why);
        }
    }

    /* 11-13 */
    if (!listnode_append(iface->ranges, r)) {
        discard_unstarted(r);
        return refuse(rindex, iidx, index, OV_TPOAM_RANGE_REJECTED, "Out of memory");
    }
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: Range: %u successfully added to Interface: %u inside Router: %u\n",
                 index, iidx, rindex);
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Lsp Count = %d , PW per lsp count = %d CCCV Interval %u\n",
                 (int)r->lsp_label_count, r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE ? 0 : (int)per_lsp,
                 (unsigned)r->cc_tx_interval_ms);
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Kernel start config idx = %d \n", (int)r->kernel_config_base);
    /* The LSP/PWs are set up before CC/CV starts for the range as a whole, and the success is
       reported after both. */
    init_all(r);
    if ((r->oam_flags & OV_TPOAM_OAM_CCCV) && ov_tpoam_fn.cccv_range_start)
        ov_tpoam_fn.cccv_range_start(r);
    ov_tpoam_es_ack_range(rindex, iidx, index, 0, NULL);

    /* 14-15: ranges that waited for this one. */
    struct ov_lib_frame *working = role == OV_TPOAM_ROLE_PROTECTING ? waiting_take(iface->working_waiting, index) : NULL;
    struct ov_lib_frame *nested = kind == OV_TPOAM_MSG_KIND_LSP && role != OV_TPOAM_ROLE_PROTECTING
                                      ? waiting_take(iface->nested_waiting, index)
                                      : NULL;
    if (nested)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "Working/None LSP Range with index %d located pending Nested PW Range.\n",
                     (int)index);
    /* A waiting range takes its counts from this one: they are written
     * into its parked message, where its enable reads them. */
    if (working) {
        struct ov_rd wm = ov_tpoam_payload(working);
        struct ov_wr ww;
        /* The parked message is changed in place. The writer is bounded by what the reader finds
           left in the payload, so the counts can't land beyond the message. */
        ov_wr_init(&ww, working->payload, ov_rd_left(&wm));
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: Protect Range %u enabling Working Range %u\n", index,
                     ov_rd_u32_at(&wm, OV_TPOAM_RF_RANGE));
        ov_wr_ne32_at(&ww, OV_TPOAM_RF_LSP_COUNT, (uint32_t)r->lsp_label_count);
        ov_wr_ne32_at(&ww, OV_TPOAM_RF_PW_PER_LSP, (uint32_t)r->no_pw_labels_per_lsp);
        /* A first_run of 0 tells the enable that the counts have just been written, so it won't
           take them from the protecting range or park the frame for it. */
        run_waiting(working, 0);
    }
    if (nested) {
        struct ov_rd nm = ov_tpoam_payload(nested);
        struct ov_wr nw;
        ov_wr_init(&nw, nested->payload, ov_rd_left(&nm));
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Add: Nested LSP Range %u enabling PW Server Range %u\n", index,
                     ov_rd_u32_at(&nm, OV_TPOAM_RF_RANGE));
        /* Only the LSP count comes from the server. The PWs per LSP are the nested range's own and
           stay as sent. */
        ov_wr_ne32_at(&nw, OV_TPOAM_RF_LSP_COUNT, (uint32_t)r->lsp_label_count);
        /* This counts as a first run, because a nested working range may still have to wait for
           its protecting range. It is then parked a second time, in the other table. */
        run_waiting(nested, 1);
    }
    return OV_TPOAM_RANGE_DONE;
}

/* ---- disable and deactivation ----------------------------------------------------------- */

static int frame_is_range(const struct ov_lib_frame *f, uint32_t index)
{
    struct ov_rd m = ov_tpoam_payload(f);
    /* The type and the length are checked before the index is read, so a frame of another kind
       isn't taken for a range enable because of its bytes at that offset. */
    return f->msg_hdr->code == OV_TPOAM_CODE_RANGE && f->msg_hdr->subcode == OV_TPOAM_SUB_ENABLE &&
           ov_rd_left(&m) >= OV_TPOAM_RANGE_ENABLE_LEN && ov_rd_u32_at(&m, OV_TPOAM_RF_RANGE) == index;
}

/* 0 when the range may go now; the reason it may not otherwise. */
static const char *blocked(struct ov_tpoam_lsp_pw_range *r)
{
    /* The working range has to go first, as it relies on this one for its protection. This test
       comes before the unlinking below, so a refused protecting range keeps its server. */
    if (r->range_role == OV_TPOAM_ROLE_PROTECTING && r->p_working_lsppw_range) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Mpls Range Delete: Discarding disable on Protect Range %u.\n",
                     r->range_index);
        return "Disable of Protecting Range not allowed.";
    }
    /* More than a test: a nested range is cut loose from its server here, on both sides. The
       server can then be disabled or take another client, and the label lookups of this range
       return -1. The function should be called only when the range is really about to go. */
    if (r->e_lsp_pw_range == OV_TPOAM_NESTED_PW_RANGE && r->server_range) {
        r->server_range->client_range = NULL;
        r->server_range = NULL;
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, RANGE_FMT "Associated nested client range disassociated.\n",
                     RANGE_ARGS(r));
    }
    /* Seen on the LSP range that a nested PW range runs over. For a protected pair that is the
       protecting range, since it holds the client link. */
    if (r->client_range) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, RANGE_FMT "First need to disabled linked Client Range.Disable discarded.\n",
                     RANGE_ARGS(r));
        return "Disable the linked nested client range first.";
    }
    return NULL;
}

/* Takes back a range wherever it is: waiting for its interface, waiting for another range, or
   running. The result is 0 in every case, including an unknown range and a refused disable, so the
   caller can't tell them apart. The frame stays with the caller. */
int ov_tpoam_range_disable(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    uint32_t rindex = ov_rd_u32_at(&m, OV_TPOAM_RF_ROUTER);
    uint32_t iidx = ov_rd_u32_at(&m, OV_TPOAM_RF_IFACE);
    uint32_t index = ov_rd_u32_at(&m, OV_TPOAM_RF_RANGE);
    struct ov_tpoam_router *router = ov_rd_ok(&m) ? ov_tpoam_router_find(rindex) : NULL;
    if (!router)
        return 0;
    struct ov_tpoam_iface *iface = ov_tpoam_iface_find(router, iidx);
    if (!iface) {
        struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(router->gen, iidx);
        if (!pending)
            return 0;
        struct listnode *n;
        struct ov_lib_frame *f;
        LIST_LOOP(pending->frames, f, n)
        {
            if (frame_is_range(f, index)) {
                /* The loop must end right after this. The node it stands on has been freed, and
                   going on would read the next pointer from it. */
                listnode_free(pending->frames, n);
                ov_lib_frame_free(f);
                break;
            }
        }
        return 0;
    }
    struct ov_tpoam_lsp_pw_range *r = ov_tpoam_range_find(iface->ranges, index);
    if (!r) {
        /* The index in the message is that of the waiting range, so the tables are searched by
           content and not by key. The second table is tried only when the first gave nothing up. */
        if (hash_remove_matching(iface->working_waiting, &index, parked_range_is, waiting_release, 1) <= 0)
            hash_remove_matching(iface->nested_waiting, &index, parked_range_is, waiting_release, 1);
        return 0;
    }
    if (blocked(r))
        return 0;
    /* Taken out of the list first, because destroying the range frees it. */
    listnode_remove_data(iface->ranges, r);
    ov_tpoam_range_destroy(r);
    return 0;
}

/* Does the same as a disable for a running range, but reports the outcome to the given instance
   when ack is set. Without ack, a refusal shows only in the log lines that blocked writes. */
void ov_tpoam_es_range_deactivate(uint32_t rindex, uint32_t iidx, uint32_t index, uint32_t ack, uint32_t instance)
{
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        if (ack)
            ov_es_send(instance, -1, "Router not available");
        return;
    }
    struct ov_tpoam_iface *iface = ov_tpoam_iface_find(router, iidx);
    if (!iface) {
        if (ack)
            ov_es_send(instance, -1, "Interface not available");
        return;
    }
    struct ov_tpoam_lsp_pw_range *r = ov_tpoam_range_find(iface->ranges, index);
    /* The reason is a string literal from blocked, so it can be passed on without being copied or
       freed. */
    const char *why = r ? blocked(r) : NULL;
    if (why) {
        if (ack)
            ov_es_send(instance, -1, why);
        return;
    }
    /* A range that isn't there counts as deactivated, and the sender gets the same success as for
       one that was just destroyed. Repeating the request is therefore harmless. */
    if (r) {
        listnode_remove_data(iface->ranges, r);
        ov_tpoam_range_destroy(r);
    }
    if (ack)
        ov_es_send(instance, 0, NULL);
}
