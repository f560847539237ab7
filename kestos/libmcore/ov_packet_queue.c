#include "ov_packet_queue.h"

#include "ov_assert.h"
#include "pal_memory.h"

struct ov_pq *ov_pq_create(uint32_t slot_size, uint32_t max_msgs)
{
    if (slot_size == 0 || max_msgs == 0 || (uint64_t)slot_size * max_msgs > SIZE_MAX / 2)
        return NULL;
    struct ov_pq *pq = pal_mem_zalloc(MTYPE_OV_PQ, sizeof *pq);
    if (!pq)
        return NULL;
    pq->storage = pal_mem_zalloc(MTYPE_OV_PQ_STORAGE, (size_t)slot_size * max_msgs);
    if (!pq->storage) {
        pal_mem_free(MTYPE_OV_PQ, pq);
        return NULL;
    }
    pq->slot_size = slot_size;
    pq->max_msgs = max_msgs;
    pq->read_pos = pq->write_pos = pq->storage;
    pq->end = pq->storage + (size_t)slot_size * max_msgs;
    pthread_mutex_init(&pq->lock, NULL);
    return pq;
}

uint32_t ov_pq_backlog(struct ov_pq *pq)
{
    pthread_mutex_lock(&pq->lock);
    uint32_t backlog = pq->backlog;
    pthread_mutex_unlock(&pq->lock);
    return backlog;
}

uint32_t ov_pq_room(struct ov_pq *pq, uint32_t wanted)
{
    uint32_t free_slots = pq->max_msgs - ov_pq_backlog(pq);
    return wanted < free_slots ? wanted : free_slots;
}

int ov_pq_commit(struct ov_pq *pq, uint32_t count)
{
    pthread_mutex_lock(&pq->lock);
    OV_ASSERT(pq->max_msgs >= count + pq->backlog, "pq->max_msgs >= count + pq->backlog");
    int wake = pq->backlog == 0;
    pq->backlog += count;
    pthread_mutex_unlock(&pq->lock);
    return wake;
}

uint32_t ov_pq_flush(struct ov_pq *pq, uint32_t count)
{
    pthread_mutex_lock(&pq->lock);
    OV_ASSERT(count <= pq->backlog, "count <= pq->backlog");
    pq->backlog -= count;
    uint32_t left = pq->backlog;
    pthread_mutex_unlock(&pq->lock);
    return left;
}

void ov_pq_free(struct ov_pq *pq)
{
    if (!pq)
        return;
    pthread_mutex_destroy(&pq->lock);
    pal_mem_free(MTYPE_OV_PQ_STORAGE, pq->storage);
    pal_mem_free(MTYPE_OV_PQ, pq);
}
