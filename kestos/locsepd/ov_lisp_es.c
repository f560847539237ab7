/* Deactivation events: the host takes a LISP object of the port down
 * through an event-service event naming it by its component path; the
 * object goes by the delete operation of its configuration message and the
 * event is answered with a text (missing objects are logged and the event
 * still answered). Runs on thread 0. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp_local_range.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_table.h"

/* The path's ids, topmost object first: router, table, range, ... */
#define ES_DEPTH_MAX 4
/* Indexes taken from an event's ids, filled by the handler for the first `depth` entries of its
   row; the rest stay 0. A site EID range event is the exception to the order: its v[0] is the
   range's own index, not a router's. */
struct es_path {
    int v[ES_DEPTH_MAX];
};

struct es_row;
/* An act returns nothing, so a missing object shows only in the log: the handler answers with the
   same text whether or not something was deleted. */
typedef void (*es_act_fn)(const struct es_row *row, const struct es_path *p);

/* One event type with its act and its texts. The texts are printf formats whose %d conversions
   take the path's numbers by position, so a changed text must keep the argument order of the call
   that prints it. */
struct es_row {
    uint32_t type;
    /* Must not exceed ES_DEPTH_MAX, as the handler writes v[0] to v[depth - 1], and must cover
       each entry the act reads. */
    uint8_t depth;            /* ids of the path the object is named by */
    es_act_fn act;
    const char *processing;   /* level 6, before */
    const char *answer;       /* the event's answer */
    const char *processed;    /* level 6, after the answer */
    /* NULL in the rows whose act never looks a router up. */
    const char *no_router;    /* level 2: router index */
    const char *no_table;     /* level 2: table index, router index */
    /* The arguments differ by act: interface and site range pass only the object's index, local
       range and locator pass the range index, then router, then table. NULL where the act logs no
       missing object itself. */
    const char *no_object;    /* level 2: the act's own missing-object text */
};

/* NULL both for an unknown index and for a found entry whose `user` is unset; callers log either
   case as a missing router. */
static struct ov_lisp_router *router_of(int index)
{
    struct ov_gen_router *g = ov_lisp_router_find((uint32_t)index, NULL);
    return g ? g->user : NULL;
}

/* Deletes without looking the router up first and logs nothing itself, which is why its row has
   NULL for all three level 2 texts. */
static void act_router(const struct es_row *row, const struct es_path *p)
{
    (void)row;
    ov_lisp_router_delete((uint32_t)p->v[0]);
}

static void act_iface(const struct es_row *row, const struct es_path *p)
{
    /* Checked ahead of the delete so that a missing router gets its own text rather than being
       logged as a missing interface. */
    if (!router_of(p->v[0])) {
        ov_lisp_log(2, row->no_router, p->v[0]);
        return;
    }
    /* Any result other than OV_LISP_RC_DONE is logged as a missing interface. */
    if (ov_lisp_iface_delete((uint32_t)p->v[0], (uint32_t)p->v[1]) != OV_LISP_RC_DONE)
        ov_lisp_log(2, row->no_object, p->v[1]);
}

static void act_tables(const struct es_row *row, const struct es_path *p)
{
    struct ov_lisp_router *r = router_of(p->v[0]);
    if (!r) {
        ov_lisp_log(2, row->no_router, p->v[0]);
        return;
    }
    /* Only a router with no table list at all is logged here. An index that matches none of its
       tables still goes to the delete, whose result is not looked at. */
    if (!r->tables) {
        ov_lisp_log(2, row->no_table, p->v[1], p->v[0]);
        return;
    }
    ov_lisp_table_delete((uint32_t)p->v[0], (uint32_t)p->v[1]);
}

/* What each table of the path's table index does with the object. */
static void in_tables(const struct es_row *row, const struct es_path *p,
                      void (*each)(const struct es_row *row, const struct es_path *p, struct ov_lisp_router *r,
                                   struct ov_lisp_table *t))
{
    struct ov_lisp_router *r = router_of(p->v[0]);
    if (!r) {
        ov_lisp_log(2, row->no_router, p->v[0]);
        return;
    }
    /* One index may stand for several tables, so they are collected into an array first and the
       loop walks that array, not the router's own list, while the callbacks delete objects. */
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, (uint32_t)p->v[1]);
    if (c.n == 0)
        ov_lisp_log(2, row->no_table, p->v[1], p->v[0]);
    for (uint32_t i = 0; i < c.n; i++)
        each(row, p, r, c.t[i]);
    /* Frees only the array; the tables in it stay with the router. Reached with no tables as well,
       after the log line. */
    free(c.t);
}

/* Runs once per table of the index, so one event can delete the range in one table and log it as
   missing in another. */
static void local_range_down(const struct es_row *row, const struct es_path *p, struct ov_lisp_router *r,
                             struct ov_lisp_table *t)
{
    struct ov_lisp_local_range *lr = ov_lisp_table_local_range(t, (uint32_t)p->v[2]);
    if (!lr) {
        ov_lisp_log(2, row->no_object, p->v[2], p->v[0], p->v[1]);
        return;
    }
    ov_lisp_local_range_delete(r, t, lr);
}

static void locator_down(const struct es_row *row, const struct es_path *p, struct ov_lisp_router *r,
                         struct ov_lisp_table *t)
{
    (void)r;
    /* Any negative result logs the local range's index with its router and table; the locator's
       own index, v[3], is not in that text. */
    if (ov_lisp_locator_delete(t, (uint32_t)p->v[2], (uint32_t)p->v[3]) < 0)
        ov_lisp_log(2, row->no_object, p->v[2], p->v[0], p->v[1]);
}

/* The delete takes the index itself and its result is not checked, so a missing remote range
   leaves no line from here; the row's no_object is NULL to match. */
static void remote_range_down(const struct es_row *row, const struct es_path *p, struct ov_lisp_router *r,
                              struct ov_lisp_table *t)
{
    (void)row;
    ov_lisp_remote_range_delete(r, t, (uint32_t)p->v[2]);
}

static void ms_mr_down(const struct es_row *row, const struct es_path *p, struct ov_lisp_router *r,
                       struct ov_lisp_table *t)
{
    (void)row, (void)r;
    ov_lisp_table_ms_mr_delete(t, (uint32_t)p->v[2]);
}

static void accept_prefix_down(const struct es_row *row, const struct es_path *p, struct ov_lisp_router *r,
                               struct ov_lisp_table *t)
{
    (void)row, (void)r;
    ov_lisp_table_ms_record_delete(t, (uint32_t)p->v[2]);
}

/* These wrappers give each four-argument table callback the two-argument form that es_row.act
   needs; the router and table lookups and their log texts stay in in_tables. */
static void act_local_range(const struct es_row *row, const struct es_path *p) { in_tables(row, p, local_range_down); }
static void act_locator(const struct es_row *row, const struct es_path *p) { in_tables(row, p, locator_down); }
static void act_remote_range(const struct es_row *row, const struct es_path *p) { in_tables(row, p, remote_range_down); }
static void act_ms_mr(const struct es_row *row, const struct es_path *p) { in_tables(row, p, ms_mr_down); }
static void act_accept_prefix(const struct es_row *row, const struct es_path *p) { in_tables(row, p, accept_prefix_down); }

/* Needs no router or table: the path is one id deep and v[0] is the range index. */
static void act_site_range(const struct es_row *row, const struct es_path *p)
{
    if (!ov_lisp_site_eid_range_remove((uint32_t)p->v[0]))
        ov_lisp_log(2, row->no_object, p->v[0]);
}

/* Rows are found by type, so their order is free, but each type may appear once only. A text may
   use at most four conversions, all %d, since log4 and answer4 pass exactly four ints. */
static const struct es_row es_rows[] = {
    {4, 1, act_router, "LISP Processing deactivate router event for ROUTER Index %d\n",
     "LISP Processed deactivate router event for ROUTER Index %d\n",
     "LISP Processed deactivate router event for ROUTER Index %d\n", NULL, NULL, NULL},
    {6, 2, act_iface, "LISP Processing deactivate interface event for ROUTER Index %d and interface Index %d\n",
     "LISP Processed deactivate interface event for ROUTER Index %d and interface Index %d\n",
     "LISP Processed deactivate interface event for ROUTER Index %d and interface Index %d\n",
     "LISP Router Index %d not found for  deactivate interface event \n", NULL,
     "LISP Interface Index %d not found for deactivate interface event \n"},
    {8, 2, act_tables, "LISP Processing deactivate instances event for ROUTER Index %d and instance Index %d\n",
     "LISP Processed deactivate instances event for ROUTER Index %d and instance Index %d\n",
     "LISP Processed deactivate instances event for ROUTER Index %d and instance Index %d\n",
     "LISP Router Index %d not found for deactivate instances event \n",
     "LISP Table Index %d not found for Router Index %d in deactivate instances event \n", NULL},
    {10, 3, act_local_range,
     "LISP Processing deactivate local eid ranges event for ROUTER Index %d, instance Index %d and local eid range "
     "Index %d\n",
     "LISP Processed deactivate local eid ranges event for ROUTER Index %d, instance Index %d and local eid range "
     "Index %d\n",
     "LISP Processed deactivate local eid ranges event for ROUTER Index %d ,instance Index %d and local eid range "
     "Index %d\n",
     "LISP Router Index %d not found for deactivate local eid ranges event \n",
     "LISP Table Index %d not found for Router Index %d in deactivate local eid range event \n",
     "LISP Local Eid Range Index %d not found for Router Index %d and Table Index %d in deactivate local eid range "
     "event\n"},
    {12, 4, act_locator,
     "LISP Processing deactivate locator event for ROUTER Index %d, instance Index %d,local eid range Index %d and "
     "locator Index %d\n",
     "LISP Processed deactivate locator event for ROUTER Index %d, instance Index %d,local eid range Index %d and "
     "locator Index %d\n",
     "LISP Processed deactivate locator event for ROUTER Index %d ,instance Index %d,local eid range Index %d and "
     "locator Index %d\n",
     "LISP Router Index %d not found for deactivate locator event \n",
     "LISP Table Index %d not found for Router Index %d in deactivate locator event \n",
     "LISP Local Eid Range Index %d not found for Router Index %d and Table Index %d in deactivate locator event\n"},
    {14, 3, act_remote_range,
     "LISP Processing deactivate remote eid ranges event for ROUTER Index %d, instance Index %d and remote eid range "
     "Index %d\n",
     "LISP Processed deactivate remote eid ranges event for ROUTER Index %d, instance Index %d and remote eid range "
     "Index %d\n",
     "LISP Processed deactivate remote eid ranges event for ROUTER Index %d ,instance Index %d and remote eid range "
     "Index %d\n",
     "LISP Router Index %d not found for deactivate remote eid ranges event \n",
     "LISP Table Index %d not found for Router Index %d in deactivate remote eid range event\n", NULL},
    {16, 3, act_ms_mr,
     "LISP Processing deactivate ms mr event for ROUTER Index %d, instance Instance %d and ms mr Index %d\n",
     "LISP Processed deactivate ms mr event for ROUTER Index %d, instance Instance %d and ms mr Index %d\n",
     "LISP Processed deactivate ms mr event for ROUTER Index %d ,instance Index %d and ms mr Index %d\n",
     "LISP Router Index %d not found for deactivate ms mr event \n",
     "LISP Table Index %d not found for Router Index %d in deactivate ms mr event \n", NULL},
    {18, 3, act_accept_prefix,
     "LISP Processing deactivate ms accept prefix event for ROUTER Index %d, instance Index %d and ms accept prefix "
     "Index %d\n",
     "LISP Processed deactivate ms accept prefix event for ROUTER Index %d, instance Index %d and ms accept prefix "
     "Index %d\n",
     "LISP Processed deactivate ms accept prefix event for ROUTER Index %d ,instance Index %d and ms accept prefix "
     "Index %d\n",
     "LISP Router Index %d not found for deactivate ms accept prefix event \n",
     "LISP Table Index %d not found for Router Index %d in deactivate ms accept prefix event \n", NULL},
    {20, 1, act_site_range, "LISP Processing deactivate site eid event for range Index %d\n",
     "LISP Processed deactivate site eid event for range Index %d\n",
     "LISP Processed deactivate site eid event for range  %d\n", NULL, NULL,
     "LISP Site Eid  Index %d not foundi in deactivate site range event \n"},
};

/* The four-number form of a row's texts: the arguments a text does not
 * name are passed and ignored. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
static void log4(int level, const char *text, const struct es_path *p)
{
    ov_lisp_log(level, text, p->v[0], p->v[1], p->v[2], p->v[3]);
}
static void answer4(uint32_t instance, const char *text, const struct es_path *p)
{
    /* A longer text would be cut by snprintf, still terminated; the longest answer with four
       full-width numbers fits well within this. */
    char out[512];
    snprintf(out, sizeof out, text, p->v[0], p->v[1], p->v[2], p->v[3]);
    ov_es_send(instance, 0, out);
}
#pragma GCC diagnostic pop

/* `ack` decides only whether an answer and the closing log line follow; the deletion happens
   either way. */
void ov_lisp_es_event_handler(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                              struct ov_es_data *data, void *arg)
{
    (void)data, (void)arg;
    const struct es_row *row = NULL;
    for (size_t i = 0; i < sizeof es_rows / sizeof es_rows[0]; i++)
        if (es_rows[i].type == event)
            row = &es_rows[i];
    /* An unknown event type is dropped without a log line or an answer, even when `ack` is set. */
    if (!row)
        return;
    /* The object's index is the last id, its parent's the third from
     * last, and so on; a path too short for its object names index 0. */
    struct es_path p;
    /* Entries beyond the row's depth must be 0, because log4 and answer4 read all four whatever
       the depth. */
    memset(&p, 0, sizeof p);
    for (int i = 0; i < row->depth; i++) {
        /* Indexes sit at every second id, counted back from the end. With depth 3 and 7 ids, i =
           0, 1, 2 read ids[2], ids[4] and ids[6]; with only 3 ids the first position is -2 and the
           router index becomes 0. */
        int at = id_count - 1 - 2 * (row->depth - 1 - i);
        p.v[i] = ids && at >= 0 ? (int)ids[at] : 0;
    }
    log4(6, row->processing, &p);
    /* Comes before the answer, so the host hears back only once the act has returned. */
    row->act(row, &p);
    if (ack) {
        answer4(instance, row->answer, &p);
        log4(6, row->processed, &p);
    }
}
