/* The daemon core's parts joined to the start-up: the command line (vty on
 * the daemon's port, the framed listener on port + 1000) and the senders of
 * the daemon frame builders (a worker's outgoing queue, the main thread's
 * frame queues). A daemon calls ov_lib_use_core_services() before
 * ov_lib_parse_options. */
#include <sys/socket.h>

#include "ov_cli.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_thread_msg.h"
#include "ov_vty.h"

static int channel_listen(int port, int family) { return ov_bdoor_listen(port, family, ov_lib); }

static void cli_init(void)
{
    cli_core_init(1); /* also installs the "show memory" commands */
    vty_core_init();
    vty_set_channel_listener(channel_listen);
}

/* A finished frame onto the calling thread's outgoing queue; the main
 * thread's default outgoing handler sends it on the high-priority queue. */
static int post_frame(void *frame, uint16_t length, int priority)
{
    struct ov_thread_ctx *t = ov_thread_ctx_get();
    if (priority < OV_PRIO_CONTROL || priority > OV_PRIO_SHARED)
        priority = OV_PRIO_SHARED;
    return ov_thread_msg_send(t, t ? t->index : 0, 0, 1, frame, length, priority, OV_MSG_FRAME, OV_OUTQ_HIGH);
}

static int send_high(void *frame) { return ov_send_highpriority_message(frame); }
static int send_low(void *frame) { return ov_send_low_priority_message(frame); }
static int send_default(void *frame) { return ov_send_message(frame); }

void ov_lib_use_core_services(void)
{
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
