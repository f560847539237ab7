/* Bookkeeping of a ring of fixed-size packet slots shared by one producer
 * and one consumer thread: only the backlog is shared, under the queue's
 * mutex; each side keeps its own position. */
#ifndef MCORE_OV_PACKET_QUEUE_H
#define MCORE_OV_PACKET_QUEUE_H

#include <pthread.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ov_pq {
    uint32_t slot_size;
    uint32_t max_msgs;
    uint8_t *storage; /* slot_size * max_msgs bytes */
    uint8_t *read_pos;
    uint8_t *write_pos;
    uint8_t *end;
    uint32_t backlog; /* committed and not yet flushed */
    pthread_mutex_t lock;
};

struct ov_pq *ov_pq_create(uint32_t slot_size, uint32_t max_msgs);
/* Slots that may be committed now: 0 when full, else min(wanted, free). */
uint32_t ov_pq_room(struct ov_pq *pq, uint32_t wanted);
/* 1 when the backlog was 0 before (wake the consumer), else 0. */
int ov_pq_commit(struct ov_pq *pq, uint32_t count);
/* The backlog left. */
uint32_t ov_pq_flush(struct ov_pq *pq, uint32_t count);
uint32_t ov_pq_backlog(struct ov_pq *pq);
void ov_pq_free(struct ov_pq *pq);

#ifdef __cplusplus
}
#endif

#endif
