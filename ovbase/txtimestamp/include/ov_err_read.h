/* The record through which an event loop watches a socket's error queue:
 * the loop calls the callback whenever the queue is readable. */
#ifndef OVBASE_OV_ERR_READ_H
#define OVBASE_OV_ERR_READ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ov_err_read {
    int32_t fd;
    void *arg;
    uint8_t done;        /* set by the callback: stop watching the queue */
    uint8_t would_block; /* set by the callback: the queue was empty */
};

typedef int (*ov_err_read_cb)(struct ov_err_read *record);

#ifdef __cplusplus
}
#endif

#endif
