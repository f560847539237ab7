/* Statistics engine client. Everything shared with the engine goes through
 * lock words (1 = free) and the control block's state field; the polling
 * loops give up after 300001 ms. Segments are readable and writable by the
 * owner and group only. */
#include "ov_stat_client.h"

#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include "pal_port.h"

_Static_assert(sizeof(struct ov_stat_control_block) == OV_STAT_CONTROL_SIZE, "control block size");
_Static_assert(sizeof(struct ov_stat_node_def) == 220, "node definition size");
_Static_assert(sizeof(struct ov_stat_def) == 60, "statistic definition size");

#define SHM_MODE 0660
#define POLL_MS 300001
#define LOCK_TRIES 300000
#define KEY_TRIES 1000

static struct ov_stat_control_block *control;
static int control_id = -1;
static int control_created;

static void real_sleep(void) { usleep(1000); }
static void (*pause_1ms)(void) = real_sleep;

static uint64_t real_now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
}
static uint64_t (*now_ms)(void) = real_now;

void ov_stat_set_sleep(void (*fn)(void)) { pause_1ms = fn ? fn : real_sleep; }
void ov_stat_set_clock(uint64_t (*fn)(void)) { now_ms = fn ? fn : real_now; }

__attribute__((format(printf, 2, 3))) static void stat_log(int error, const char *format, ...)
{
    char text[251];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);

    struct timeval tv;
    gettimeofday(&tv, NULL);
    struct tm tm;
    localtime_r(&tv.tv_sec, &tm);
    char when[32];
    strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);

    char flag[256], path[256], name[64];
    FILE *out = NULL;
    if (pal_path(flag, sizeof flag, "/var/log/se_enable_log_capi") && access(flag, F_OK) == 0) {
        snprintf(name, sizeof name, "/var/log/StatEngine-C-API-%d.log", (int)getpid());
        if (pal_path(path, sizeof path, name))
            out = fopen(path, "a");
    }
    fprintf(out ? out : stderr, "%s %s.%03d %s\n", error ? "E" : "I", when, (int)(tv.tv_usec / 1000), text);
    if (out)
        fclose(out);
}

/* ---- lock words ---- */

static int lock_take(int32_t *word, int tries)
{
    for (int i = 0; tries == 0 || i < tries; ++i) {
        if (__atomic_sub_fetch(word, 1, __ATOMIC_ACQ_REL) == 0)
            return 0;
        __atomic_add_fetch(word, 1, __ATOMIC_ACQ_REL);
        pause_1ms();
    }
    return -1;
}

static void lock_give(int32_t *word) { __atomic_add_fetch(word, 1, __ATOMIC_ACQ_REL); }

static uint32_t load_state(void) { return __atomic_load_n(&control->state, __ATOMIC_ACQUIRE); }
static void store_state(uint32_t s) { __atomic_store_n(&control->state, s, __ATOMIC_RELEASE); }

/* ---- control block ---- */

struct ov_stat_control_block *ov_stat_control_block_get(void) { return control; }

int ov_stat_client_init(int key, int create)
{
    key_t k = key == -1 ? OV_STAT_CONTROL_KEY : key;
    int id;
    if (create) {
        id = shmget(k, OV_STAT_CONTROL_SIZE, IPC_CREAT | SHM_MODE);
        if (id < 0) {
            stat_log(1, "StatApi: Can't create StatEngine control block id %d (error: %d) !", (int)k, errno);
            return -101;
        }
        stat_log(0, "StatApi: Created StatApi control block with key %d", (int)k);
    } else {
        id = shmget(k, OV_STAT_CONTROL_SIZE, SHM_MODE);
        if (id < 0) {
            stat_log(1, "StatApi: Can't get StatEngine control block id %d (error: %d) - verify that StatDaemon "
                        "is running!",
                     (int)k, errno);
            return -100;
        }
        stat_log(0, "StatApi: Got StatApi control block using key %d", (int)k);
    }
    void *at = shmat(id, NULL, 0);
    if (at == (void *)-1) {
        stat_log(1, "StatApi: Can't attach to StatEngine control block (error: %d)!", errno);
        return -102;
    }
    control = at;
    control_id = id;
    control_created = create;
    if (create) {
        memset(control, 0, offsetof(struct ov_stat_control_block, request_area));
        control->request_lock = 1;
        control->node_def_lock = 1;
    }
    stat_log(0, "StatApi: pGlobalControlBlock attached at %lx", (unsigned long)(uintptr_t)at);
    return 0;
}

int ov_stat_release_control_block(void)
{
    if (!control) {
        stat_log(1, "StatApi: Global Control Block is not initialized!");
        return -101;
    }
    if (control_created && shmctl(control_id, IPC_RMID, NULL) != 0)
        stat_log(1, "StatApi: Can't destroy Global Control Block (error: %d)!", errno);
    int rc = 0;
    if (shmdt(control) != 0) {
        stat_log(1, "StatApi: Can't detach from StatEngine control block (error: %d)!", errno);
        rc = -103;
    }
    control = NULL;
    control_id = -1;
    return rc;
}

int StatApi_Internal_StartRequest(uint32_t type)
{
    if (!control) {
        stat_log(1, "StatApi: StatApi_pGlobalControlBlock not initialized !");
        return -100;
    }
    for (int waited = 0; waited < POLL_MS; ++waited) {
        if (lock_take(&control->request_lock, LOCK_TRIES) != 0) {
            stat_log(1, "StatApi: Failed to obtain lock (request) !");
            return -103;
        }
        if (load_state() == OV_STAT_IDLE) {
            control->request_type = type;
            control->request_id++;
            store_state(OV_STAT_STARTED);
            lock_give(&control->request_lock);
            return 0;
        }
        lock_give(&control->request_lock);
        pause_1ms();
    }
    stat_log(1, "StatApi: Failed to start request %d, StatEngine doesn't respond!", (int)type);
    return -102;
}

int StatApi_Internal_CompleteRequest(void)
{
    if (!control)
        return -100;
    store_state(OV_STAT_DATA_COMPLETE);
    for (int waited = 0; waited < POLL_MS; ++waited) {
        if (load_state() == OV_STAT_DONE) {
            int result = __atomic_load_n(&control->result, __ATOMIC_ACQUIRE);
            store_state(OV_STAT_IDLE);
            return result;
        }
        pause_1ms();
    }
    store_state(OV_STAT_IDLE);
    stat_log(1, "StatApi: Request %d completion timeout, StatEngine doesn't respond!", (int)control->request_type);
    return -102;
}

/* ---- nodes ---- */

static uint32_t stat_room(const struct ov_stat_def *s)
{
    switch (s->type) {
    case OV_STAT_TYPE_U64: return 8;
    case OV_STAT_TYPE_PAIR: return 16;
    case OV_STAT_TYPE_STRING: return (4u + s->max_length + 7u) & ~7u;
    default: return 0;
    }
}

uint32_t ov_stat_value_offset(const struct ov_stat_node *node, uint32_t i)
{
    uint32_t off = OV_STAT_INSTANCE_HEAD;
    for (uint32_t k = 0; k < i && k < node->def.stat_count; ++k)
        off += stat_room(&node->stats[k]);
    return off;
}

uint32_t ov_stat_node_signature(const char *name, const struct ov_stat_def *stats, uint32_t count)
{
    uint32_t sig = 0;
    for (uint32_t i = 0; i < count; ++i)
        sig += (i + 1) * stats[i].type;
    size_t len = strlen(name);
    for (size_t pos = 0; pos < len; ++pos)
        sig += (uint32_t)(unsigned char)name[pos] * (uint32_t)(pos + 100);
    for (size_t pos = 0; pos < len; ++pos) {
        uint32_t c = (unsigned char)name[pos];
        sig ^= c + sig * 64u + (sig >> 2) + 0x9E3779B9u;
    }
    return sig;
}

static int node_flags(const struct ov_stat_node *node, uint32_t bits) { return (node->def.flags & bits) == bits; }

static uint32_t instance_signature(const uint8_t *instance)
{
    uint32_t v;
    memcpy(&v, instance + 8, 4);
    return v;
}

static void init_instances(struct ov_stat_node *node, uint8_t *block)
{
    memset(block, 0, (size_t)node->instance_size * node->instance_count);
    uint32_t ts_offset = node_flags(node, OV_STAT_FLAG_TIMESTAMPS) ? node->instance_size - OV_STAT_TIMESTAMP_BLOCK
                                                                    : 0;
    for (uint32_t n = 0; n < node->instance_count; ++n) {
        uint8_t *inst = block + (size_t)n * node->instance_size;
        /* Lock words start free; the engine may take them afterwards. */
        int32_t free_lock = 1;
        memcpy(inst + 4, &free_lock, 4);
        memcpy(inst + 8, &node->signature, 4);
        memcpy(inst + 12, &ts_offset, 4);
        if (ts_offset) {
            uint32_t ts_flags = node->def.flags, size = node->instance_size;
            memcpy(inst + ts_offset, &ts_flags, 4);
            memcpy(inst + ts_offset + 4, &size, 4);
        }
    }
}

int ov_stat_node_create(struct ov_stat_node *node, const struct ov_stat_def *stats)
{
    if (!node || (node->def.stat_count && !stats))
        return -1;
    if (60u * node->def.stat_count + 220u > OV_STAT_REQUEST_ROOM) {
        stat_log(1, "StatApi: NodeDefinition too big to fit in request buffer!");
        return -110;
    }
    node->def.name[sizeof node->def.name - 1] = '\0';
    node->stats = stats;
    node->shared = node->local = NULL;
    node->instance_count = node_flags(node, OV_STAT_FLAG_TIMESTAMPS | OV_STAT_FLAG_MULTI) && node->def.instances
                               ? node->def.instances
                               : 1;
    stat_log(0, "StatApi: Create/Join node: %s flags: %d multiNodeCount: %d", node->def.name, (int)node->def.flags,
             (int)node->def.instances);
    if (!control)
        return -100;
    lock_take(&control->node_def_lock, 0);

    int rc = 0;
    uint32_t size = OV_STAT_INSTANCE_HEAD;
    for (uint32_t i = 0; i < node->def.stat_count; ++i) {
        uint32_t room = stat_room(&stats[i]);
        if (room == 0) {
            stat_log(1, "StatApi: StatDefinition[%u] - unrecognized type %d!", i, stats[i].type);
            rc = -111;
        }
        size += room;
    }
    if (node_flags(node, OV_STAT_FLAG_TIMESTAMPS))
        size += OV_STAT_TIMESTAMP_BLOCK;
    node->instance_size = size;
    size_t block = (size_t)size * node->instance_count;
    node->signature = ov_stat_node_signature(node->def.name, stats, node->def.stat_count);

    int created = 0;
    int id = -1;
    key_t key = 0;
    for (uint32_t k = 0; rc == 0 && k < KEY_TRIES; ++k) {
        key = (key_t)(node->signature + k);
        if (!node_flags(node, OV_STAT_FLAG_SHARED)) {
            id = shmget(key, block, IPC_CREAT | IPC_EXCL | SHM_MODE);
            if (id < 0)
                continue;
            created = 1;
        } else {
            id = shmget(key, block, SHM_MODE);
            if (id < 0 && errno == ENOENT) {
                id = shmget(key, block, IPC_CREAT | IPC_EXCL | SHM_MODE);
                created = id >= 0;
            }
            if (id < 0)
                continue;
        }
        void *at = shmat(id, NULL, 0);
        if (at == (void *)-1) {
            id = -1;
            continue;
        }
        if (created) {
            init_instances(node, at);
        } else if (instance_signature(at) != node->signature) {
            shmdt(at);
            id = -1;
            continue;
        }
        node->shared = at;
        break;
    }
    if (rc == 0 && !node->shared) {
        stat_log(1, "StatApi: Can't create or join stat instances block (error: %d)!", errno);
        rc = -112;
    }
    if (rc == 0) {
        node->def.shm_key = (int32_t)key;
        node->def.segment_id = id;
        if (created) {
            stat_log(0, "StatApi: Created node: %s signature: %d key: %d", node->def.name, (int)node->signature,
                     (int)key);
            int r = StatApi_Internal_StartRequest(OV_STAT_REQUEST_CREATE);
            if (r != 0) {
                stat_log(1, "StatApi: StatApi_Internal_StartRequest failed (%d) !", r);
                rc = r;
            } else {
                memcpy(control->request_area, &node->def, sizeof node->def);
                memcpy(control->request_area + (OV_STAT_REQUEST_STATS_OFFSET - OV_STAT_REQUEST_NODE_OFFSET), stats,
                       sizeof *stats * node->def.stat_count);
                r = StatApi_Internal_CompleteRequest();
                if (r != 0) {
                    stat_log(1, "StatApi: StatApi_Internal_CompleteRequest failed (%d) !", r);
                    rc = r;
                } else {
                    node->def.flags |= OV_STAT_FLAG_REGISTERED;
                }
            }
        } else {
            stat_log(0, "StatApi: Joined node: %s signature: %d key: %d", node->def.name, (int)node->signature,
                     (int)key);
        }
    }
    if (rc == 0 && node_flags(node, OV_STAT_FLAG_DOUBLE)) {
        node->local = malloc(block);
        if (!node->local) {
            stat_log(1, "StatApi: Can't allocate local memory - (error: %d)!", errno);
            rc = -113;
        } else {
            memcpy(node->local, node->shared, block);
            for (uint32_t n = 0; n < node->instance_count; ++n) {
                uint32_t mark = OV_STAT_PRIVATE_MARK;
                memcpy(node->local + (size_t)n * size, &mark, 4);
            }
        }
    }
    lock_give(&control->node_def_lock);
    return rc;
}

int ov_stat_node_remove(struct ov_stat_node *node)
{
    if (!node)
        return -1;
    free(node->local);
    node->local = NULL;
    int rc = 0;
    if (node->def.flags & OV_STAT_FLAG_REGISTERED) {
        rc = StatApi_Internal_StartRequest(OV_STAT_REQUEST_REMOVE);
        if (rc == 0) {
            memcpy(control->request_area, &node->def, sizeof node->def);
            rc = StatApi_Internal_CompleteRequest();
        }
        node->def.flags &= ~OV_STAT_FLAG_REGISTERED;
    }
    if (node->shared) {
        shmdt(node->shared);
        node->shared = NULL;
    }
    return rc;
}

uint8_t *ov_stat_shared_instance(struct ov_stat_node *node, uint32_t n)
{
    if (!node->shared || n >= node->instance_count)
        return NULL;
    return node->shared + (size_t)n * node->instance_size;
}

uint8_t *ov_stat_instance(struct ov_stat_node *node, uint32_t n)
{
    if (n >= node->instance_count)
        return NULL;
    if (node->local)
        return node->local + (size_t)n * node->instance_size;
    return ov_stat_shared_instance(node, n);
}

static int is_private(const uint8_t *instance)
{
    uint32_t w;
    memcpy(&w, instance, 4);
    return w == OV_STAT_PRIVATE_MARK;
}

int ov_stat_instance_lock(uint8_t *instance, int tries)
{
    if (!instance)
        return -1;
    if (is_private(instance))
        return 0;
    return lock_take((int32_t *)(void *)(instance + 4), tries);
}

void ov_stat_instance_unlock(uint8_t *instance)
{
    if (instance && !is_private(instance))
        lock_give((int32_t *)(void *)(instance + 4));
}

static int64_t get64(const uint8_t *p)
{
    int64_t v;
    memcpy(&v, p, 8);
    return v;
}
static void put64(uint8_t *p, int64_t v) { memcpy(p, &v, 8); }

/* 1 when the private value p should replace the shared value s. */
static int takes_over(uint32_t mode, int64_t s, int64_t p)
{
    switch (mode) {
    case OV_STAT_REPLACE: return 1;
    case OV_STAT_MIN: return p != OV_STAT_EMPTY && (s == OV_STAT_EMPTY || p < s);
    case OV_STAT_MAX: return p != OV_STAT_EMPTY && (s == OV_STAT_EMPTY || p > s);
    case OV_STAT_REPLACE_UNLESS_EMPTY: return p != OV_STAT_EMPTY;
    default: return 0;
    }
}

static void merge64(uint32_t mode, uint8_t *s, const uint8_t *p, uint8_t *first_s, const uint8_t *first_p)
{
    int64_t sv = get64(s), pv = get64(p);
    if (mode == OV_STAT_SUM) {
        if (pv == OV_STAT_EMPTY)
            return;
        put64(s, sv == OV_STAT_EMPTY ? pv : sv + pv);
        if (first_s)
            put64(first_s, get64(first_p));
        return;
    }
    if (takes_over(mode, sv, pv)) {
        put64(s, pv);
        if (first_s)
            put64(first_s, get64(first_p));
    }
}

static void reset64(uint32_t mode, uint8_t *p)
{
    if (mode == OV_STAT_SUM)
        put64(p, 0);
    else if (mode >= OV_STAT_MIN && mode <= OV_STAT_REPLACE_UNLESS_EMPTY)
        put64(p, OV_STAT_EMPTY);
}

int ov_stat_node_sync(struct ov_stat_node *node, uint32_t n)
{
    if (!node || !node_flags(node, OV_STAT_FLAG_DOUBLE) || !node->local) {
        stat_log(1, "StatApi: Cannot sync a node that is not double");
        return -1;
    }
    uint8_t *shared = ov_stat_shared_instance(node, n);
    uint8_t *local = ov_stat_instance(node, n);
    if (!shared || !local)
        return -1;
    if (ov_stat_instance_lock(shared, LOCK_TRIES) != 0) {
        stat_log(1, "StatApi: Cannot get a lock on the shared memory");
        return -1;
    }
    int rc = 0;
    uint32_t off = OV_STAT_INSTANCE_HEAD;
    for (uint32_t i = 0; i < node->def.stat_count && rc == 0; ++i) {
        const struct ov_stat_def *d = &node->stats[i];
        uint8_t *s = shared + off, *p = local + off;
        switch (d->type) {
        case OV_STAT_TYPE_U64:
            merge64(d->mode, s, p, NULL, NULL);
            reset64(d->mode, p);
            break;
        case OV_STAT_TYPE_PAIR:
            merge64(d->mode, s + 8, p + 8, s, p);
            reset64(d->mode, p);
            reset64(d->mode, p + 8);
            break;
        case OV_STAT_TYPE_STRING: {
            uint32_t len;
            memcpy(&len, p, 4);
            if (len > d->max_length)
                len = d->max_length;
            memcpy(s, &len, 4);
            memcpy(s + 4, p + 4, len);
            break;
        }
        default:
            stat_log(1, "StatApi: StatDefinition[%s] - unrecognized type %d!", d->name, d->type);
            rc = -1;
            break;
        }
        off += stat_room(d);
    }
    if (rc == 0 && node_flags(node, OV_STAT_FLAG_TIMESTAMPS | OV_STAT_FLAG_KEEP_TIMESTAMPS)) {
        uint32_t ts;
        memcpy(&ts, shared + 12, 4);
        if (ts && ts + OV_STAT_TIMESTAMP_BLOCK <= node->instance_size) {
            if (!node->timestamp_logged) {
                stat_log(0, "StatApi: SyncFunction -UpdateTimestamp: First time for node: %s", node->def.name);
                node->timestamp_logged = 1;
            }
            uint64_t now = now_ms();
            memcpy(shared + ts + 8, &now, 8);
        }
    }
    ov_stat_instance_unlock(shared);
    return rc;
}
