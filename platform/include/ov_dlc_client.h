/*
 * Client side of the dynamic label change service, as the protocol
 * handlers' label-change wrapper calls it.
 *
 * Inside the plug-in library no label-change service is reachable, so every
 * call answers with a fixed result that keeps the wrapper idle: the client
 * handle is 0, requests are taken silently, and the calls whose answer
 * could start the wrapper's timer thread (result 1) answer -16 instead.
 * Arguments are accepted and ignored.
 */
#ifndef OV_DLC_CLIENT_H
#define OV_DLC_CLIENT_H

#ifdef __cplusplus
extern "C" {
#endif

/* The answer of every control and timer call: the service is not there. */
#define OV_DLC_NOT_AVAILABLE (-16)

/* Requests that carry no answer. */
enum ov_dlc_request_kind {
    OV_DLC_REQ_REGISTER_KIND = 1,        /* a named value list with a flag */
    OV_DLC_REQ_REGISTER_CALLBACKS = 2,   /* callback registration */
    OV_DLC_REQ_REGISTER_NAMED_KIND = 3,
    OV_DLC_REQ_SESSION = 4
};

/* Queries answered with 0 (false, none). */
enum ov_dlc_query_kind {
    OV_DLC_QUERY_KIND_ACTIVE = 1
};

/* Control calls answered with OV_DLC_NOT_AVAILABLE. */
enum ov_dlc_control_kind {
    OV_DLC_CTL_CHECK_STATE = 1,   /* 1 would start the timer thread, 2 stop it */
    OV_DLC_CTL_TRACKER_DATA = 2,
    OV_DLC_CTL_LABEL_CHANGE = 3,
    OV_DLC_CTL_EVENT_FD = 4,
    OV_DLC_CTL_GENERATION = 5
};

/* The timer thread's calls, answered with OV_DLC_NOT_AVAILABLE. */
enum ov_dlc_timer_kind {
    OV_DLC_TIMER_POLL_EVENT = 1,
    OV_DLC_TIMER_PENDING_WORK = 2,
    OV_DLC_TIMER_HOUSEKEEPING = 3
};

/* Opens the client; the result is the client handle: always 0. */
int ov_dlc_open(void *owner, ...);
void ov_dlc_close(int client, ...);
void ov_dlc_request(int client, int request, ...);
int ov_dlc_query(int client, int query, ...);
int ov_dlc_control(int client, int control, ...);
int ov_dlc_timer_call(int client, int event, ...);

#ifdef __cplusplus
}
#endif

#endif /* OV_DLC_CLIENT_H */
