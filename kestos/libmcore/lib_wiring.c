/* The daemon core's parts joined to the start-up: the command line (vty on
 * the daemon's port, the framed listener on port + 1000), the senders of
 * the daemon frame builders (a worker's outgoing queue, the main thread's
 * frame queues), each port's CPDP object (a timestamp context with its
 * tracking table), the statistics engine's nodes of the ports' counter
 * groups and the pause of per-session statistics publishing. A
 * daemon calls ov_lib_use_core_services() before ov_lib_parse_options. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

#include "ov_cli.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_nsm_client.h"
#include "ov_per_session_stats.h"
#include "ov_stat_service.h"
#include "ov_thread_msg.h"
#include "ov_txtimestamp.h"
#include "ov_vty.h"

static int channel_listen(int port, int family) { return ov_bdoor_listen(port, family, ov_lib); }

static void cli_init(void)
{
    cli_core_init(1); /* also installs the "show memory" commands */
    vty_core_init();
    vty_set_channel_listener(channel_listen);
}

/* A finished frame of a send class onto the calling thread's outgoing
 * queue; the main thread hands it to the sender of its class. Classes 2, 5
 * and 6 share one thread priority, so the frames of one thread reach the
 * main thread in the order they were made, whatever their classes. */
static int post_frame(void *frame, uint16_t length, int send_class)
{
    return ov_lib_post_class_frame(frame, length, OV_PRIO_SHARED, send_class);
}

static int send_high(void *frame) { return ov_send_highpriority_message(frame); }
static int send_low(void *frame) { return ov_send_low_priority_message(frame); }
static int send_default(void *frame) { return ov_send_message(frame); }

/* ---- the ports' CPDP objects: timestamp contexts ------------------------- */

#define CPDP_KIND_MIN 1
#define CPDP_KIND_MAX 13
#define CPDP_RECORD_ROOM (OV_CPDP_RECORD_MIN + OV_COMP_ID_MAX)

size_t ov_cpdp_record_size(const uint8_t *record)
{
    /* As the NSM encoder writes a type-26 record. */
    if (record[1])
        return 112u + (((size_t)record[104] << 8) | record[105]) + (((size_t)record[106] << 8) | record[107]);
    return OV_CPDP_RECORD_MIN + (((size_t)record[20] << 8) | record[21]) + (((size_t)record[22] << 8) | record[23]);
}

void ov_cpdp_default_cb(void *object, int code, void *data)
{
    ov_txtimestamp_ctx *ctx = object;
    if (!ctx || !data)
        return;
    pthread_mutex_lock(&ctx->mutex);
    if ((ctx->flags & OV_CPDP_FLAG_TIMESTAMPS) && code >= CPDP_KIND_MIN && code <= CPDP_KIND_MAX) {
        size_t size = ov_cpdp_record_size(data);
        if (size <= NSM_MSG_MAX_BODY)
            nsm_client_send_bytes(ov_nsm_client_current(), NSM_MSG_CPDP_EVENT, data, (uint16_t)size);
    }
    pthread_mutex_unlock(&ctx->mutex);
}

/* A stamp for a listener: a type-26 record (the item's kind, the stamp text
 * as its name, the item's id as its data) for the daemon's CPDP callback. */
static int cpdp_report(void *user, struct ov_cpdp_db *ctx, struct ov_txtimestamp_comp_info *item, const char *text)
{
    (void)user;
    struct ov_nsm_cpdp_event ev;
    memset(&ev, 0, sizeof ev);
    ev.kind = item->kind;
    snprintf(ev.name, sizeof ev.name, "%s", text);
    ev.len_a = item->first_len;
    ev.len_b = item->second_len;
    ev.data = item->bytes;
    uint8_t record[CPDP_RECORD_ROOM];
    uint8_t *cursor = record;
    uint16_t room = sizeof record;
    if (nsm_encode_cpdp_event(&cursor, &room, &ev) < 0)
        return -1;
    void (*cb)(void *, int, void *) = ov_lib && ov_lib->desc && ov_lib->desc->cpdp_cb ? ov_lib->desc->cpdp_cb
                                                                                      : ov_cpdp_default_cb;
    cb(ctx, item->kind, record);
    return 0;
}

static void *cpdp_create(uint16_t port, const struct ov_daemon_desc *desc)
{
    (void)port, (void)desc;
    return ov_txtimestamp_context_create(ov_thread_ctx_get(), cpdp_report);
}

static void cpdp_free(void *cpdp) { ov_txtimestamp_context_free(cpdp); }

/* Operations 27 (add) and 28 (remove) carry a tracking record as the
 * library writes it into application-29 frames. */
static void cpdp_operation(void *cpdp, int operation, const void *data, int size)
{
    if (!cpdp || (operation != NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER &&
                  operation != NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER))
        return;
    struct ov_comp_id_key key;
    if (size < 0 || ov_cpdp_tracking_record_from_frame(data, (size_t)size, &key) < 0) {
        printf("CPDP tracking record of %d bytes does not hold its lengths, dropped\n", size);
        return;
    }
    ov_cpdp_tracking_update(cpdp, &key, operation);
}

int ov_cpdp_nsm_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)conn;
    struct ov_port_ctx *pc = ov_port_ctx_current();
    const uint8_t *bytes = body;
    if (!pc || !pc->cpdp || !bytes ||
        (type != NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER && type != NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER))
        return 0;
    /* The client's decoder has checked the lengths against the body; they
     * are big-endian as every NSM field. */
    size_t size = 4u + ((size_t)bytes[0] << 8 | bytes[1]) + ((size_t)bytes[2] << 8 | bytes[3]);
    struct ov_comp_id_key key;
    if (ov_cpdp_tracking_record_from_nsm(bytes, size, &key) == 0)
        ov_cpdp_tracking_update(pc->cpdp, &key, type);
    return 0;
}

int ov_cpdp_update_send(const uint8_t *record, size_t size)
{
    uint8_t *frame = ov_lib_new_raw_frame(OV_CPDP_UPDATE_APP_ID, OV_CPDP_UPDATE_SIZE - 4);
    if (ov_cpdp_update_build(record, size, (uint8_t)ov_port_get(), frame) < 0) {
        printf("CPDP update record of %zu bytes does not fit its frame, dropped\n", size);
        free(frame);
        return -1;
    }
    return ov_lib_post_frame(frame, OV_CPDP_UPDATE_SIZE, OV_PRIO_SHARED);
}

static int cpdp_timestamp_supported(void *cpdp)
{
    const ov_txtimestamp_ctx *ctx = cpdp;
    return ctx && (ctx->flags & OV_CPDP_FLAG_TIMESTAMPS);
}

static void pause_resume_stat(int resume, int thread_index, uint16_t port)
{
    ov_pause_resume_cpf_stat_publish(resume, thread_index, port);
}

void ov_lib_use_core_services(void)
{
    struct ov_lib_services services = *ov_lib_services_get();
    services.cpdp_create = cpdp_create;
    services.cpdp_free = cpdp_free;
    services.cpdp_operation = cpdp_operation;
    services.cpdp_timestamp_supported = cpdp_timestamp_supported;
    services.pause_resume_stat = pause_resume_stat;
    ov_stat_service_hooks(&services);
    ov_lib_set_services(&services);
    /* The timestamp contexts of the workers watch their sockets' error
     * queues through this core's event loops. */
    ov_txtimestamp_set_err_read_registrar(ov_register_err_read_record);

    static const struct ov_lib_cli_hooks cli = {
        .init = cli_init,
        .test_commands_init = cli_test_commands_init,
        .mem_cli_init = NULL,
        .start_listeners = vty_start_listeners,
        .close_all = vty_close_all,
    };
    ov_lib_set_cli_hooks(&cli);
    static const struct ov_lib_frame_sinks sinks = {
        .post = post_frame,
        .high = send_high,
        .low = send_low,
        .dflt = send_default,
    };
    ov_lib_frame_set_sinks(&sinks);
}
