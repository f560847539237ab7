/* A small daemon on the daemon core that shows the whole road: frames in,
 * worker dispatch, replies out through the main thread, port clear,
 * event-service requests, the debug queue's cap, the end when the peer
 * closes. Its protocol (application id 21):
 *   code 1: echo; the reply carries the answering thread's index as its
 *           return code;
 *   code 2: the worker queues as many debug frames (code 3) as the option
 *           byte times 10 says, all at once;
 * event-service event 99 is refused, every other one acknowledged. */
#include <stdlib.h>
#include <string.h>

#include "ov_es_request.h"
#include "ov_lib.h"

#define TESTD_APP_ID 21
#define TESTD_ECHO 1
#define TESTD_SPAM 2
#define TESTD_DEBUG 3
#define TESTD_REFUSED_EVENT 99

static struct ov_daemon_desc desc;

static void testd_worker_clear(ov_done_fn done) { done(); }
static void testd_port_clear(ov_done_fn done) { done(); }

/* Selector byte 4 (the sequence's high byte) spreads frames over the
 * workers. */
static int testd_frame_to_worker(void *frame, int size)
{
    if (size < 12 || ((uint8_t *)frame)[0] != TESTD_APP_ID)
        return -1;
    return 1 + ((uint8_t *)frame)[4] % ov_msg_runtime_get()->thread_count;
}

static int testd_es_select(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                           struct ov_es_data *data)
{
    (void)event, (void)ack, (void)instance, (void)data;
    return 1 + (id_count > 0 ? ids[id_count - 1] : 0) % ov_msg_runtime_get()->thread_count;
}

static int thread_index(void)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    return ctx ? ctx->index : 0;
}

static void to_main(void *payload, uint16_t size, int priority, uint8_t queue)
{
    ov_thread_msg_send(NULL, thread_index(), 0, 1, payload, size, priority, OV_MSG_FRAME, queue);
}

struct testd_batch {
    int count;
};

/* Outgoing priority 0 on the main thread: a batch of debug frames, queued
 * in one go so the cap is reached before any flush. */
static void testd_batch_out(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)type, (void)extra, (void)size;
    struct testd_batch *b = payload;
    for (int i = 0; i < b->count; i++)
        ov_send_lower_priority_message(ov_lib_new_msg_frame(TESTD_APP_ID, TESTD_DEBUG, 0, 0));
    free(b);
}

static void testd_es_run(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                         struct ov_es_data *data, void *arg)
{
    (void)id_count, (void)ids, (void)data, (void)arg;
    if (!ack)
        return;
    if (event == TESTD_REFUSED_EVENT)
        ov_es_send(instance, -1, "refused by testd");
    else
        ov_es_send(instance, 0, "");
}

static void testd_incoming(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)extra;
    if (type == OV_MSG_ES_EVENT) {
        ov_es_event_run_and_free(payload, testd_es_run, NULL);
        return;
    }
    uint8_t *frame = payload;
    if (size < 12) {
        free(frame);
        return;
    }
    switch (frame[6]) {
    case TESTD_ECHO:
        frame[8] = (uint8_t)thread_index();
        to_main(frame, size, OV_PRIO_FRAME, OV_OUTQ_HIGH);
        return;
    case TESTD_SPAM: {
        struct testd_batch *b = malloc(sizeof *b);
        if (b) {
            b->count = frame[9] * 10;
            to_main(b, sizeof *b, OV_PRIO_CONTROL, 0);
        }
        break;
    }
    default:
        break;
    }
    free(frame);
}

static int testd_workers(int processors)
{
    (void)processors;
    return 2;
}

int main(int argc, char **argv)
{
    desc.name = "testd";
    desc.vty_port = 2690;
    desc.vty_path = "/tmp/.testd";
    desc.module_id = 24;
    desc.worker_count = testd_workers;
    desc.worker_clear = testd_worker_clear;
    desc.port_clear = testd_port_clear;
    desc.frame_to_worker = testd_frame_to_worker;
    desc.es_select = testd_es_select;
    desc.incoming[OV_PRIO_FRAME] = testd_incoming;
    desc.outgoing[OV_PRIO_CONTROL] = testd_batch_out;
    desc.read_rounds = 1;
    desc.read_quota = 2000;
    ov_lib_connect_event_service();
    ov_lib_use_core_services();
    ov_lib_parse_options(&desc, argc, argv);
    return 0;
}
