/* Per-port statistics and rate control. Every thread counts into its own
 * copy of a port's counters without locks; once a second the main thread
 * adds them up and publishes what changed. Rate-control rows are token
 * buckets per port, refilled by a timer, shared by the port's threads. */
#include <arpa/inet.h>
#include <errno.h>
#include <unistd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lib.h"
#include "pal_port.h"

#define OV_STAT_PERIOD_SEC 1
#define OV_STAT_FAILURE_LOG "/shared/port/stat_init_failure.log"

static void stat_failure(const char *fmt, const char *file, int line, int code, const char *name)
{
    char path[512];
    if (pal_path(path, sizeof path, OV_STAT_FAILURE_LOG)) {
        FILE *f = fopen(path, "a");
        if (f) {
            fprintf(f, fmt, file, line, code, name);
            fclose(f);
        }
    }
    /* The statistics service is part of the card: without it the daemon
     * cannot do its job. */
    abort();
}

void ov_stat_sum(uint32_t *out)
{
    uint16_t port = ov_port_get();
    memset(out, 0, (size_t)ov_lib->counter_total * sizeof(uint32_t));
    for (int t = 0; t <= ov_lib->thread_count; t++) {
        const uint32_t *c = ov_lib->threads[t].ports[port]->counters;
        for (int i = 0; i < ov_lib->counter_total; i++)
            out[i] += __atomic_load_n(&c[i], __ATOMIC_RELAXED);
    }
}

/* "path" or, in multi-NIC mode, the path with "Port<n>" after its first
 * part. */
int ov_stat_node_name(char *out, size_t size, const char *path, int port, int multinic)
{
    const char *slash = multinic ? strchr(path, '/') : NULL;
    if (!slash)
        return snprintf(out, size, "%s", path);
    return snprintf(out, size, "%.*s/Port%d/%s", (int)(slash - path), path, port, slash + 1);
}

int ov_protocol_create_port_instance_statnode(void **slot, const struct ov_stat_group *group, const char *name,
                                              char *full_name, size_t full_size)
{
    snprintf(full_name, full_size, "%s", name);
    const struct ov_lib_services *s = ov_lib_services_get();
    return s->stat_node_create ? s->stat_node_create(slot, group, full_name) : 0;
}

static void publish_groups(struct ov_port_ctx *pc, const uint32_t *sums, int force)
{
    const struct ov_lib_services *s = ov_lib_services_get();
    struct ov_daemon_desc *desc = ov_lib->desc;
    for (int g = 0; g < desc->stat_group_count; g++) {
        int n = (int)desc->stat_groups[g].counters;
        uint32_t first = pc->group_first[g];
        int changed = force;
        for (int i = 0; i < n && !changed; i++)
            changed = sums[first + i] != pc->last_values[first + i];
        if (!changed || !pc->stat_nodes[g] || !s->stat_node_publish)
            continue;
        uint64_t *values = calloc((size_t)n + 1, sizeof(uint64_t));
        if (!values)
            exit(254);
        for (int i = 0; i < n; i++)
            values[i] = sums[first + i];
        s->stat_node_publish(pc->stat_nodes[g], values, n);
        free(values);
    }
}

void ov_initialize_stat(void)
{
    const struct ov_lib_services *s = ov_lib_services_get();
    struct ov_daemon_desc *desc = ov_lib->desc;
    if (s->stat_client_init) {
        int code = s->stat_client_init(-1, 0);
        if (code != 0)
            stat_failure("(%s %d)StatApi_Init failed with code %d\n%s", __FILE__, __LINE__, code, "");
    }
    uint32_t *sums = calloc((size_t)ov_lib->counter_total + 1, sizeof(uint32_t));
    if (!sums)
        exit(254);
    uint16_t saved = ov_port_get();
    for (int port = ov_lib->first_port; port <= ov_lib->last_port; port++) {
        ov_port_set((uint16_t)port);
        struct ov_port_ctx *pc = ov_lib->ports[port];
        for (int g = 0; g < desc->stat_group_count; g++) {
            if (pc->stat_nodes[g])
                continue;
            char name[256], full[256];
            ov_stat_node_name(name, sizeof name, desc->stat_groups[g].path, port, ov_lib->multinic);
            int code = ov_protocol_create_port_instance_statnode(&pc->stat_nodes[g], &desc->stat_groups[g], name,
                                                                 full, sizeof full);
            if (code != 0)
                stat_failure("(%s %d)stat init failed: retval = %d, stat_type = %s", __FILE__, __LINE__, code, name);
        }
        ov_stat_sum(sums);
        publish_groups(pc, sums, 1);
        memcpy(pc->last_values, sums, (size_t)ov_lib->counter_total * sizeof(uint32_t));
        if (!pc->stat_timer)
            pc->stat_timer = ov_timer_add_sec(ov_stat_callback, pc, OV_STAT_PERIOD_SEC);
    }
    ov_port_set(saved);
    free(sums);
}

int ov_stat_callback(struct thread *task)
{
    struct ov_port_ctx *pc = task->arg;
    struct ov_daemon_desc *desc = ov_lib->desc;
    uint32_t *sums = calloc((size_t)ov_lib->counter_total + 1, sizeof(uint32_t));
    uint32_t *triplets = calloc((size_t)desc->extra_counter_count * 3 + 1, sizeof(uint32_t));
    if (!sums || !triplets)
        exit(254);
    ov_stat_sum(sums);
    int n = 0;
    for (int i = 0; i < desc->extra_counter_count; i++) {
        const struct ov_extra_counter *e = &desc->extra_counters[i];
        if (e->index >= (uint32_t)ov_lib->counter_total)
            continue;
        uint32_t now = sums[e->index], last = pc->last_values[e->index];
        if (now == last)
            continue;
        uint32_t kind = OV_COUNTER_KIND_VALUE, value = now;
        if (e->kind == OV_COUNTER_KIND_DELTA) {
            kind = now > last ? OV_REPORT_KIND_INCREASE : OV_REPORT_KIND_DECREASE;
            value = now > last ? now - last : last - now;
        }
        triplets[n * 3] = htonl(e->report_id);
        triplets[n * 3 + 1] = htonl(kind);
        triplets[n * 3 + 2] = htonl(value);
        n++;
    }
    if (n > 0) {
        uint16_t payload = (uint16_t)(n * 12);
        uint8_t *f = ov_lib_new_msg_frame(1, 5, 0, payload);
        memcpy(f + 12, triplets, payload);
        ov_send_highpriority_message(f);
    }
    publish_groups(pc, sums, 0);
    memcpy(pc->last_values, sums, (size_t)ov_lib->counter_total * sizeof(uint32_t));
    free(sums);
    free(triplets);
    return 0;
}

void ov_lib_cpf_stat_preamble_handler(void *record, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)type, (void)extra, (void)size;
    struct ov_stat_preamble *p = record;
    if (p && p->thread <= ov_lib->thread_count && p->port <= ov_lib->last_port)
        ov_lib->stat_outstanding[p->thread][p->port] += (int32_t)p->count;
    free(p);
}

void ov_lib_cpf_stat_handler(void *frame, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)type, (void)extra, (void)size;
    ov_send_cpf_stat_message(frame);
}

/* ---- rate control -------------------------------------------------------- */

static struct ov_rate_row *rate_row(int row)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc || row < 0 || row >= ov_lib->desc->rate_row_count)
        return NULL;
    return &pc->rate_rows[row];
}

int ov_rate_row_start(int row, int32_t period, const uint32_t *amounts)
{
    struct ov_rate_row *r = rate_row(row);
    if (!r || r->timer || period == 0)
        return 0;
    pthread_mutex_lock(&r->mutex);
    r->period = period;
    for (int c = 0; c < r->columns; c++)
        r->configured[c] = r->available[c] = amounts[c];
    r->generation++;
    pthread_mutex_unlock(&r->mutex);
    r->timer = ov_timer_add_msec(ov_rate_refill, r, period);
    r->timer->val = row;
    return 1;
}

int ov_rate_refill(struct thread *task)
{
    int row = task->val;
    struct ov_rate_row *r = rate_row(row);
    if (!r)
        return 0;
    pthread_mutex_lock(&r->mutex);
    memcpy(r->available, r->configured, (size_t)r->columns * sizeof(uint32_t));
    uint16_t port = ov_port_get();
    for (int t = 0; t <= ov_lib->thread_count; t++) {
        struct ov_rate_parking *park = &ov_lib->threads[t].ports[port]->parks[row];
        pthread_mutex_lock(&park->mutex);
        /* A worker makes its loop before it parks anything: its loop is
         * read under the lock it parked with, which orders the making
         * before this read (a worker still starting has parked nothing). */
        struct thread_master *m = park->tasks.count ? ov_lib->threads[t].master : NULL;
        if (m && pthread_mutex_trylock(&m->mutex) == 0) {
            int was_empty = m->event_locked.count == 0;
            struct listnode *n = park->tasks.head;
            while (n) {
                struct listnode *next = n->next;
                struct thread *p = n->data;
                p->flags &= (uint8_t)~THREAD_FLAG_PARKED;
                p->next = NULL;
                p->prev = m->event_locked.tail;
                if (m->event_locked.tail)
                    m->event_locked.tail->next = p;
                else
                    m->event_locked.head = p;
                m->event_locked.tail = p;
                m->event_locked.count++;
                listnode_release(n);
                n = next;
            }
            memset(&park->tasks, 0, sizeof park->tasks);
            pthread_mutex_unlock(&m->mutex);
            if (was_empty && ov_lib->thread_count) {
                char one = 1;
                if (write(m->pipe_fd[1], &one, 1) != 1)
                    printf("pipe write failed sock %d errno %d reason %s\n", m->pipe_fd[1], errno,
                           strerror(errno));
            }
        }
        pthread_mutex_unlock(&park->mutex);
    }
    r->generation++;
    pthread_mutex_unlock(&r->mutex);
    return 0;
}

int ov_lib_rate_control_request(int row, int column, uint32_t *amount, uint32_t *generation)
{
    struct ov_rate_row *r = rate_row(row);
    if (!r || column < 0 || column >= r->columns || *amount == 0)
        return 1;
    pthread_mutex_lock(&r->mutex);
    if (r->configured[column] != 0) {
        if (r->available[column] < *amount) {
            *amount = r->available[column];
            r->available[column] = 0;
        } else {
            r->available[column] -= *amount;
        }
    }
    if (generation)
        *generation = r->generation;
    pthread_mutex_unlock(&r->mutex);
    return 1;
}

void ov_rate_return(int row, int column, uint32_t amount, uint32_t generation)
{
    struct ov_rate_row *r = rate_row(row);
    if (!r || column < 0 || column >= r->columns)
        return;
    pthread_mutex_lock(&r->mutex);
    if (r->configured[column] != 0 && generation == r->generation)
        r->available[column] += amount;
    pthread_mutex_unlock(&r->mutex);
}

static struct ov_rate_parking *my_park(int row)
{
    struct ov_port_thread_ctx *ptc = ov_port_thread_ctx_current();
    if (!ptc || !ptc->parks || row < 0 || row >= ov_lib->desc->rate_row_count)
        return NULL;
    return &ptc->parks[row];
}

void ov_rate_park(int row, struct thread *task)
{
    struct ov_rate_parking *park = my_park(row);
    if (!park || !task)
        return;
    pthread_mutex_lock(&park->mutex);
    task->flags |= THREAD_FLAG_PARKED;
    if (!listnode_append(&park->tasks, task))
        exit(254);
    pthread_mutex_unlock(&park->mutex);
}

void ov_rate_unpark(int row, struct thread *task)
{
    struct ov_rate_parking *park = my_park(row);
    if (!park || !task)
        return;
    pthread_mutex_lock(&park->mutex);
    if (task->flags & THREAD_FLAG_PARKED) {
        listnode_remove_data(&park->tasks, task);
        task->flags &= (uint8_t)~THREAD_FLAG_PARKED;
        pthread_mutex_unlock(&park->mutex);
        task->type = THREAD_UNUSED;
        thread_add_unuse(thread_master_current(), task);
        return;
    }
    pthread_mutex_unlock(&park->mutex);
    thread_cancel(task);
}

int ov_rate_is_parked(int row, struct thread *task)
{
    struct ov_rate_parking *park = my_park(row);
    if (!park || !task)
        return 0;
    pthread_mutex_lock(&park->mutex);
    int parked = (task->flags & THREAD_FLAG_PARKED) != 0;
    pthread_mutex_unlock(&park->mutex);
    return parked;
}

void ov_rate_reset_all(void)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc)
        return;
    for (int i = 0; i < ov_lib->desc->rate_row_count; i++) {
        struct ov_rate_row *r = &pc->rate_rows[i];
        pthread_mutex_lock(&r->mutex);
        memset(r->configured, 0, (size_t)r->columns * sizeof(uint32_t));
        memset(r->available, 0, (size_t)r->columns * sizeof(uint32_t));
        pthread_mutex_unlock(&r->mutex);
        if (r->timer) {
            thread_cancel(r->timer);
            r->timer = NULL;
        }
    }
}
