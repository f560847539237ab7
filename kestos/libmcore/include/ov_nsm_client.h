/* The NSM client of a daemon thread: one connection to the NSM server's
 * UNIX socket, the service registration that opens every session, the
 * receive loop that cuts the byte stream into messages and dispatches them
 * by type, and the one send path of every outgoing message. A client
 * belongs to the thread that made it and is used only from that thread's
 * event loop; nothing here takes a lock. */
#ifndef MCORE_OV_NSM_CLIENT_H
#define MCORE_OV_NSM_CLIENT_H

#include <stdint.h>

#include "ov_nsm_msg.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NSM_SERVICE_MAX 20
#define NSM_SERVER_PATH "/tmp/.nsmserv"
#define NSM_WRITE_ERR_FILE "/shared/port/write_err.txt"
#define NSM_RECONNECT_SECONDS 5
/* How long one send may wait for room in the socket before the connection
 * counts as lost; a worker is never held longer than this. */
#define NSM_WRITE_WAIT_MSEC 2000

enum nsm_stream_kind { NSM_STREAM_UNIX = 0, NSM_STREAM_TCP = 1 };

struct nsm_msg_stream;
typedef int (*nsm_stream_event_fn)(struct nsm_msg_stream *ms);

/* A small stream-socket client. */
struct nsm_msg_stream {
    int sock; /* -1 when closed */
    int kind;
    char *path;
    uint16_t tcp_port;
    nsm_stream_event_fn connected;
    nsm_stream_event_fn closed;
    nsm_stream_event_fn reserved;
    nsm_stream_event_fn data_read; /* negative: handled like a closed peer */
    void *user;
};

struct nsm_client;

/* The connection that carries every service (kind 0). */
struct nsm_client_handler {
    struct nsm_client *client;
    int connected;
    int kind;
    struct nsm_msg_stream *stream;
    struct ov_nsm_service session; /* what the service request sends */
    uint8_t send_buf[NSM_MSG_MAX_SIZE];
    uint16_t send_len;
    uint8_t recv_buf[NSM_MSG_MAX_SIZE];
    uint16_t recv_len;
    uint16_t recv_cursor;
    uint32_t message_id;
};

typedef void (*nsm_disconnect_fn)(struct nsm_client *nc);

struct nsm_client {
    uint32_t service_bits;
    uint16_t version;
    uint32_t protocol_id;
    uint32_t client_id;
    nsm_msg_decoder_fn decoders[NSM_MSG_TYPE_COUNT];
    nsm_msg_handler_fn handlers[NSM_MSG_TYPE_COUNT];
    struct nsm_client_handler *conn;
    nsm_disconnect_fn disconnect;
    struct thread *t_reconnect;
    int32_t reconnect_interval; /* seconds */
};

struct nsm_client *ov_nsm_client_new(void);
/* Cancels the reconnect timer, closes the connection, frees everything. */
void ov_nsm_client_free(struct nsm_client *nc);
void ov_nsm_client_set_version(struct nsm_client *nc, uint16_t version);
void ov_nsm_client_set_protocol(struct nsm_client *nc, uint32_t protocol_id);
/* 0, or -2 for an index above 19 (nothing changes then). */
int ov_nsm_client_add_service(struct nsm_client *nc, int index);
/* ORs extra service bits into the client and, when it exists, its connection. */
void ov_nsm_client_add_service_bits(struct nsm_client *nc, uint32_t bits);
/* 0, or -1 for a type above 88. */
int ov_nsm_client_set_handler(struct nsm_client *nc, int type, nsm_msg_handler_fn handler);
int ov_nsm_client_set_decoder(struct nsm_client *nc, int type, nsm_msg_decoder_fn decoder);
void ov_nsm_client_set_disconnect_handler(struct nsm_client *nc, nsm_disconnect_fn fn);
/* First connection attempt; while it fails, one is made every 5 seconds. */
int ov_nsm_client_start(struct nsm_client *nc);
int ov_nsm_client_connected(const struct nsm_client *nc);

/* The standard handler of the service reply (type 1). */
int ov_nsm_default_cb(int type, struct nsm_client_handler *conn, void *body);

/* Sends the body the caller wrote into conn->send_buf behind the header
 * space. 0, or -1 when the connection is lost on the way (a write error
 * other than EAGAIN, or no room for NSM_WRITE_WAIT_MSEC): the error is
 * logged to the write-error file and the client reconnects. */
int nsm_client_send_message(struct nsm_client_handler *conn, int type, uint16_t body_len);

/* Senders: -1 without a connected connection or when the body does not fit
 * the send buffer; else the result of nsm_client_send_message. */
int nsm_client_send_service_request(struct nsm_client *nc);
int nsm_client_send_if_register(struct nsm_client *nc, int type, uint32_t id, const char *name);
int nsm_client_send_if_dereg_flag(struct nsm_client *nc, uint32_t id, const char *name);
int nsm_client_send_bytes(struct nsm_client *nc, int type, const void *bytes, uint16_t length);
int nsm_client_send_u32(struct nsm_client *nc, int type, uint32_t value);
int nsm_client_send_cpdp_event(struct nsm_client *nc, const struct ov_nsm_cpdp_event *ev);
int nsm_client_send_counted(struct nsm_client *nc, int type, const uint8_t *head, const uint8_t *records);

/* The calling thread's client (the thread-context key's NSM client). */
struct nsm_client *ov_nsm_client_current(void);
void ov_nsm_client_set_current(struct nsm_client *nc);

/* Message stream. */
struct nsm_msg_stream *nsm_msg_stream_new(int kind, const char *path, uint16_t tcp_port);
void nsm_msg_stream_free(struct nsm_msg_stream *ms);
int nsm_msg_stream_open(struct nsm_msg_stream *ms);
void nsm_msg_stream_close(struct nsm_msg_stream *ms);
int nsm_msg_stream_set_path(struct nsm_msg_stream *ms, const char *path);

/* Cuts the held bytes of the receive buffer into messages and dispatches
 * them; -1 when a header cannot be framed (length below 8 or above 4096). */
int nsm_client_process_input(struct nsm_client_handler *conn);

#ifdef __cplusplus
}
#endif

#endif
