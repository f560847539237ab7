/* The event-service object of a port: decodes the requests that libprotoemu
 * sends, calls the daemon's callback once per addressed object (or once per
 * group for the events a daemon handles in bulk), keeps the requests that
 * want an acknowledgement until every callback was acknowledged, paces very
 * large requests in batches and sends one reply per acknowledged request. */
#ifndef CPLUSMCORE_OV_ES_REQUEST_H
#define CPLUSMCORE_OV_ES_REQUEST_H

#include <stdint.h>

#include "ov_es_value.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ov_es_context;
struct ov_thread_ctx;

/* Called per addressed object: (id count, id path, event, acknowledgement
 * wanted (0 or 1), instance, data or none); the data lives during the call. */
typedef int (*ov_es_callback)(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                              struct ov_es_data *data);

struct ov_es_context *ov_es_context_new(void);
void ov_es_context_delete(struct ov_es_context *es);
/* 0: no pacing. */
void ov_es_context_set_batch(struct ov_es_context *es, int32_t batch);

/* 0, or -1 for bytes that do not read as a request (nothing is called). */
int ov_es_handle_message(struct ov_es_context *es, const uint8_t *bytes, uint32_t size, ov_es_callback callback,
                         struct ov_thread_ctx *reply_target);
int ov_es_handle_message_bulk(struct ov_es_context *es, const uint8_t *bytes, uint32_t size,
                              ov_es_callback callback, int event_count, const uint32_t *events);

/* One acknowledgement of one callback of request `instance`; status -1 is
 * a failure with the text. The reply goes to the target's outgoing queue. */
void ov_es_acknowledge(struct ov_es_context *es, struct ov_thread_ctx *reply_target, uint32_t instance,
                       int32_t status, const char *text);
int ov_es_pending_empty(struct ov_es_context *es);
int ov_es_find_pending_instance(struct ov_es_context *es, int id_count, const uint32_t *ids, uint32_t event,
                                uint32_t *instance);

/* Deep copy and free of event-service data; NULL for an unknown type. */
struct ov_es_data *ov_es_dup_es_data(const struct ov_es_data *data);
void ov_es_context_free(struct ov_es_data *data);

/* The text form of a request (malloc'd), or NULL when it does not read. */
char *ov_es_request_dump(const uint8_t *bytes, uint32_t size);

/* Connects the event-service object and the error-queue watches of the
 * port's timestamp databases to the daemon framework; a daemon's main calls
 * it before ov_lib_parse_options. */
void ov_lib_connect_event_service(void);

#ifdef __cplusplus
}
#endif

#endif
