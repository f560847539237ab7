/*
 * Keeps one client connection to the NSM server over a local stream socket, frames incoming
 * messages and hands them to per-type handlers. ov_nsm_client_start opens the stream, whose
 * connected callback sends the service request and then registers the socket for reading. Input
 * gathers in the connection's receive buffer until a whole message is there, then goes through the
 * decoder and handler set for its type. Outgoing messages are built in one send buffer per
 * connection, body first and header after. When the link fails, nsm_client_disconnect closes the
 * socket and sets a timer that tries again, while the connection object itself lives until
 * ov_nsm_client_free.
 */
#include "ov_nsm_client.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ov_cursor.h"
#include "pal_memory.h"
#include "pal_port.h"
#include "pal_sock.h"

/* Every service is carried on the one connection of kind 0. */
static const uint8_t nsm_service_conn_kind[NSM_SERVICE_MAX] = {0};

/* Each thread has its own current client, NULL until ov_nsm_client_set_current is called on that
   thread. */
static __thread struct nsm_client *nsm_client_of_thread;

struct nsm_client *ov_nsm_client_current(void) { return nsm_client_of_thread; }
void ov_nsm_client_set_current(struct nsm_client *nc) { nsm_client_of_thread = nc; }

/* Message stream */

struct nsm_msg_stream *nsm_msg_stream_new(int kind, const char *path, uint16_t tcp_port)
{
    struct nsm_msg_stream *ms = pal_mem_zalloc(MTYPE_NSM_MESSAGE_HANDLER, sizeof *ms);
    if (!ms)
        return NULL;
    /* Zero is a valid descriptor, so the zeroed struct needs -1 here to mean closed. */
    ms->sock = -1;
    ms->kind = kind;
    ms->tcp_port = tcp_port;
    if (path && !(ms->path = pal_mem_strdup(MTYPE_NSM_MESSAGE_HANDLER, path))) {
        pal_mem_free(MTYPE_NSM_MESSAGE_HANDLER, ms);
        return NULL;
    }
    return ms;
}

/* Does nothing on a stream that is already closed, so the closed callback runs once per open
   socket. The descriptor is unregistered before close, because its number may be reused at once. */
void nsm_msg_stream_close(struct nsm_msg_stream *ms)
{
    if (ms->sock >= 0) {
        ov_unregister_fd(ms->sock);
        close(ms->sock);
        ms->sock = -1;
        if (ms->closed)
            ms->closed(ms);
    }
}

/* Unlike nsm_msg_stream_close, this does not run the closed callback. NULL is accepted. */
void nsm_msg_stream_free(struct nsm_msg_stream *ms)
{
    if (!ms)
        return;
    if (ms->sock >= 0) {
        ov_unregister_fd(ms->sock);
        close(ms->sock);
    }
    if (ms->path)
        pal_mem_free(MTYPE_NSM_MESSAGE_HANDLER, ms->path);
    pal_mem_free(MTYPE_NSM_MESSAGE_HANDLER, ms);
}

/* Closes the stream before anything else, so even a failed copy leaves it closed, with the old
   path and kind kept. The new path is copied before the old one is freed, which also allows path
   to be the stream's own string. */
int nsm_msg_stream_set_path(struct nsm_msg_stream *ms, const char *path)
{
    nsm_msg_stream_close(ms);
    char *copy = pal_mem_strdup(MTYPE_NSM_MESSAGE_HANDLER, path);
    if (!copy)
        return -1;
    if (ms->path)
        pal_mem_free(MTYPE_NSM_MESSAGE_HANDLER, ms->path);
    ms->path = copy;
    ms->kind = NSM_STREAM_UNIX;
    return 0;
}

int nsm_msg_stream_open(struct nsm_msg_stream *ms)
{
    /* An open stream counts as success, and the connected callback is not run again. */
    if (ms->sock >= 0)
        return 0;
    int fd;
    int rc;
    if (ms->kind == NSM_STREAM_UNIX) {
        struct sockaddr_un addr;
        memset(&addr, 0, sizeof addr);
        size_t len = ms->path ? strlen(ms->path) : 0;
        /* An empty path or one that fills sun_path is refused. With the 108 bytes of Linux, the
           longest accepted path has 107 characters, which leaves a zero byte behind it. */
        if (len == 0 || len >= sizeof addr.sun_path)
            return -1;
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path, ms->path, len);
        fd = ov_sock(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        do {
            /* The address length covers the family and the path without its zero byte: a path of
               20 characters with a family of 2 bytes gives 22. */
            rc = connect(fd, (struct sockaddr *)&addr, (socklen_t)(len + sizeof addr.sun_family));
        } while (rc < 0 && errno == EINTR);
    } else {
        struct sockaddr_in addr;
        memset(&addr, 0, sizeof addr);
        addr.sin_family = AF_INET;
        addr.sin_port = htons(ms->tcp_port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fd = ov_sock(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return -1;
        do {
            rc = connect(fd, (struct sockaddr *)&addr, sizeof addr);
        } while (rc < 0 && errno == EINTR);
    }
    if (rc < 0) {
        close(fd);
        return -1;
    }
    /* The descriptor is stored before the callback runs, since nsm_stream_connected works on
       ms->sock. */
    ms->sock = fd;
    if (ms->connected)
        ms->connected(ms);
    return 0;
}

/* Client and connection */

static void nsm_client_disconnect(struct nsm_client_handler *conn);

static struct nsm_client_handler *nsm_conn_of(struct nsm_msg_stream *ms) { return ms->user; }

/* Does one successful read per call and passes the bytes on through data_read. A negative result
   means the framing is broken, and the connection is dropped unless a handler has already closed
   it. */
static int nsm_stream_read_cb(struct ov_io_ctx *ctx)
{
    struct nsm_client_handler *conn = ctx->arg;
    struct nsm_msg_stream *ms = conn->stream;
    int fd = ctx->fd;
    for (;;) {
        if (ms->sock != fd)
            return 0;
        /* There is always room for at least one byte: nsm_client_process_input removes every
           complete message, and none may be longer than NSM_MSG_MAX_SIZE. A result of 0 therefore
           means that the peer closed, not that the buffer is full. */
        ssize_t n = read(fd, conn->recv_buf + conn->recv_len, (size_t)(NSM_MSG_MAX_SIZE - conn->recv_len));
        if (n > 0) {
            conn->recv_len = (uint16_t)(conn->recv_len + n);
            if ((ms->data_read ? ms->data_read(ms) : 0) < 0 && ms->sock == fd)
                nsm_client_disconnect(conn);
            return 0;
        }
        if (n == 0) {
            nsm_client_disconnect(conn);
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            /* Set only when the socket has nothing more to give; after a successful read it stays
               as it was, as more input may be waiting. */
            ctx->drained = 1;
            return 0;
        }
        nsm_client_disconnect(conn);
        return 0;
    }
}

static int nsm_stream_connected(struct nsm_msg_stream *ms)
{
    struct nsm_client_handler *conn = nsm_conn_of(ms);
    /* Non-blocking mode lets the read callback stop at EAGAIN and lets nsm_client_send_message
       limit its wait with poll. */
    pal_sock_set_nonblocking(ms->sock, 1);
    /* This must come before the service request, because nsm_sendable refuses to send while
       connected is 0. The flag thus means that the socket is up, not that the server has answered. */
    conn->connected = 1;
    conn->recv_len = 0;
    conn->recv_cursor = 0;
    nsm_client_send_service_request(conn->client);
    /* The request may have failed and closed the stream through nsm_client_disconnect, so the
       socket is looked at again before it is registered. */
    if (ms->sock >= 0 && ov_register_readfd(ms->sock) == 0)
        ov_register_read(ms->sock, nsm_stream_read_cb, conn);
    return 0;
}

static int nsm_stream_data(struct nsm_msg_stream *ms) { return nsm_client_process_input(nsm_conn_of(ms)); }

static struct nsm_client_handler *nsm_conn_new(struct nsm_client *nc)
{
    struct nsm_client_handler *conn = pal_mem_zalloc(MTYPE_NSM_CLIENT_HANDLER, sizeof *conn);
    if (!conn)
        return NULL;
    char path[512];
    if (!pal_path(path, sizeof path, NSM_SERVER_PATH) ||
        !(conn->stream = nsm_msg_stream_new(NSM_STREAM_UNIX, path, 0))) {
        pal_mem_free(MTYPE_NSM_CLIENT_HANDLER, conn);
        return NULL;
    }
    conn->client = nc;
    conn->kind = 0;
    /* Version and protocol are copied once, here. Set them on the client before the first
       ov_nsm_client_add_service, or the session keeps the earlier values. */
    conn->session.version = nc->version;
    conn->session.protocol_id = nc->protocol_id;
    conn->stream->user = conn;
    conn->stream->connected = nsm_stream_connected;
    conn->stream->data_read = nsm_stream_data;
    return conn;
}

/* The handler table starts out empty and the decoder table with the defaults, so a type is ignored
   until a handler is set for it. */
struct nsm_client *ov_nsm_client_new(void)
{
    struct nsm_client *nc = pal_mem_zalloc(MTYPE_NSM_CLIENT, sizeof *nc);
    if (!nc)
        return NULL;
    for (int t = 0; t < NSM_MSG_TYPE_COUNT; t++)
        nc->decoders[t] = nsm_default_decoder((uint8_t)t);
    nc->reconnect_interval = NSM_RECONNECT_SECONDS;
    return nc;
}

void ov_nsm_client_free(struct nsm_client *nc)
{
    if (!nc)
        return;
    /* The timer holds nc as its argument and must be gone before nc is freed. */
    if (nc->t_reconnect)
        thread_cancel(nc->t_reconnect);
    if (nc->conn) {
        nsm_msg_stream_free(nc->conn->stream);
        pal_mem_free(MTYPE_NSM_CLIENT_HANDLER, nc->conn);
    }
    /* Only the calling thread's pointer can be cleared here, so free a client on the thread where
       it is current. */
    if (nsm_client_of_thread == nc)
        nsm_client_of_thread = NULL;
    pal_mem_free(MTYPE_NSM_CLIENT, nc);
}

void ov_nsm_client_set_version(struct nsm_client *nc, uint16_t version) { nc->version = version; }
void ov_nsm_client_set_protocol(struct nsm_client *nc, uint32_t protocol_id) { nc->protocol_id = protocol_id; }

/* The first valid index also creates the connection object, without opening it. Index 5 sets bit
   0x20 in both the client and the session. Returns -2 for an index out of range and -1 when the
   connection cannot be created, in which case the client's bit stays set. */
int ov_nsm_client_add_service(struct nsm_client *nc, int index)
{
    if (index < 0 || index >= NSM_SERVICE_MAX)
        return -2;
    nc->service_bits |= 1u << index;
    (void)nsm_service_conn_kind[index]; /* always the one connection */
    if (!nc->conn && !(nc->conn = nsm_conn_new(nc)))
        return -1;
    nc->conn->session.bits |= 1u << index;
    return 0;
}

/* Before a connection object exists only the client's word changes, and nsm_conn_new does not copy
   it. Call this after ov_nsm_client_add_service if the bits are to reach the session. Nothing is
   sent from here; a session already open keeps what it asked for. */
void ov_nsm_client_add_service_bits(struct nsm_client *nc, uint32_t bits)
{
    nc->service_bits |= bits;
    if (nc->conn)
        nc->conn->session.bits |= bits;
}

/* A NULL handler turns the type off: nsm_client_process_input then skips its messages by their
   length. */
int ov_nsm_client_set_handler(struct nsm_client *nc, int type, nsm_msg_handler_fn handler)
{
    if (type < 0 || type > NSM_MSG_TYPE_MAX)
        return -1;
    nc->handlers[type] = handler;
    return 0;
}

int ov_nsm_client_set_decoder(struct nsm_client *nc, int type, nsm_msg_decoder_fn decoder)
{
    if (type < 0 || type > NSM_MSG_TYPE_MAX)
        return -1;
    nc->decoders[type] = decoder;
    return 0;
}

void ov_nsm_client_set_disconnect_handler(struct nsm_client *nc, nsm_disconnect_fn fn) { nc->disconnect = fn; }

int ov_nsm_client_connected(const struct nsm_client *nc) { return nc && nc->conn && nc->conn->connected; }

static int nsm_client_attempt(struct nsm_client *nc);

static int nsm_reconnect_timer(struct thread *t)
{
    nsm_client_attempt(t->arg);
    return 0;
}

/* Without a connection object there is nothing to open, and the result is 0. A failed open returns
   -1 with the retry timer set, so the caller need not try again itself. */
static int nsm_client_attempt(struct nsm_client *nc)
{
    if (!nc->conn)
        return 0;
    if (nsm_msg_stream_open(nc->conn->stream) == 0) {
        if (nc->t_reconnect) {
            thread_cancel(nc->t_reconnect);
            nc->t_reconnect = NULL;
        }
        return 0;
    }
    /* The handle stays set until an open succeeds, so repeated failures do not pile up timers. */
    if (!nc->t_reconnect)
        nc->t_reconnect = ov_timer_add_sec(nsm_reconnect_timer, nc, nc->reconnect_interval);
    return -1;
}

int ov_nsm_client_start(struct nsm_client *nc) { return nsm_client_attempt(nc); }

/* A lost peer: the next session asks for a new client id. The daemons set
 * no disconnect handler, and a worker without its NSM session loses every
 * interface update, so the client always comes back every 5 seconds. */
static void nsm_client_disconnect(struct nsm_client_handler *conn)
{
    struct nsm_client *nc = conn->client;
    /* The session state is cleared before the close and the callback. Half a message left in the
       buffer would otherwise be taken as the start of the next session's input. */
    conn->connected = 0;
    conn->session.client_id = 0;
    conn->recv_len = 0;
    conn->recv_cursor = 0;
    nsm_msg_stream_close(conn->stream);
    /* Runs with the socket closed and connected at 0, so a send made from this callback returns -1
       and does not come back in here. */
    if (nc->disconnect)
        nc->disconnect(nc);
    if (!nc->t_reconnect)
        nc->t_reconnect = ov_timer_add_sec(nsm_reconnect_timer, nc, nc->reconnect_interval);
}

/* Expects body to be a struct ov_nsm_service, so set it only for types whose decoder passes one.
   The id goes into the session, which the next service request encodes, and into the client, where
   it outlasts a disconnect. */
int ov_nsm_default_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type;
    const struct ov_nsm_service *reply = body;
    conn->session.client_id = reply->client_id;
    conn->client->client_id = reply->client_id;
    conn->connected = 1;
    return 0;
}

/* Handles every complete message in the buffer and keeps an unfinished one for the next read. With
   100 bytes held and a first length of 60, the last 40 move to the front; if the next length is
   50, the loop waits for 10 more bytes. Returns -1 only for an impossible length, after which no
   message boundary can be found. */
int nsm_client_process_input(struct nsm_client_handler *conn)
{
    struct nsm_client *nc = conn->client;
    int fd = conn->stream->sock;
    while (conn->recv_len >= NSM_MSG_HEADER_SIZE) {
        const uint8_t *p = conn->recv_buf;
        struct ov_rd held;
        ov_rd_init(&held, p, conn->recv_len);
        uint16_t length = ov_rd_u16_at(&held, NSM_HDR_LENGTH);
        if (length < NSM_MSG_HEADER_SIZE || length > NSM_MSG_MAX_SIZE)
            return -1;
        if (conn->recv_len < length)
            break;
        /* Starting from the message's own length keeps the decoder from reading into the message
           that follows it. */
        uint16_t remaining = length;
        struct nsm_msg_hdr hdr;
        nsm_decode_header(&p, &remaining, &hdr);
        if (hdr.type <= NSM_MSG_TYPE_MAX && nc->decoders[hdr.type] && nc->handlers[hdr.type]) {
            /* The port is set before the handler runs, and nsm_client_send_message takes the port
               for its own header from ov_port_get. */
            ov_port_set(hdr.port);
            /* The decoder's result is not used: a body that does not parse is dropped by its
               length, and the connection stays up. */
            nc->decoders[hdr.type](&p, &remaining, &hdr, conn, nc->handlers[hdr.type]);
            /* A handler whose send lost the connection dropped the input. */
            if (conn->stream->sock != fd)
                return 0;
        }
        /* The two areas overlap when more than length bytes remain, hence memmove. */
        memmove(conn->recv_buf, conn->recv_buf + length, (size_t)(conn->recv_len - length));
        conn->recv_len = (uint16_t)(conn->recv_len - length);
    }
    return 0;
}

/* Writes the same line to standard output and to the error file. A timeout on the second send to
   descriptor 7 reads on Linux: nsm_client_send_message fd 7 counter 2 REASON 110 Connection timed
   out. */
static void nsm_write_error(int fd, int attempts, int error)
{
    static const char fmt[] = "%s fd %d counter %d REASON %d %s\n";
    const char *text = strerror(error);
    printf(fmt, "nsm_client_send_message", fd, attempts, error, text);
    fflush(stdout);
    char path[512];
    if (pal_path(path, sizeof path, NSM_WRITE_ERR_FILE)) {
        FILE *f = ov_fopen(path, "a");
        if (f) {
            fprintf(f, fmt, "nsm_client_send_message", fd, attempts, error, text);
            fclose(f);
        }
    }
}

/* The body must already lie in send_buf behind the space for the header, as NSM_SEND_BODY leaves
   it. Returns 0 or -1; after a send error the connection has been dropped as well. */
int nsm_client_send_message(struct nsm_client_handler *conn, int type, uint16_t body_len)
{
    struct nsm_msg_stream *ms = conn->stream;
    if (ms->sock < 0 || body_len > NSM_MSG_MAX_BODY)
        return -1;
    uint16_t total = (uint16_t)(body_len + NSM_MSG_HEADER_SIZE);
    conn->message_id++;
    struct nsm_msg_hdr hdr = {(uint8_t)ov_port_get(), (uint8_t)type, total, conn->message_id};
    uint8_t *cursor = conn->send_buf;
    /* Room for the header alone, so that the encoder cannot run into the body behind it. */
    uint16_t room = NSM_MSG_HEADER_SIZE;
    nsm_encode_header(&cursor, &room, &hdr);
    conn->send_len = total;

    int fd = ms->sock;
    int attempts = 0;
    uint16_t done = 0;
    while (done < total) {
        attempts++;
        /* Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE and by default end the
           process; this way it is an EPIPE handled below. */
        ssize_t n = send(fd, conn->send_buf + done, (size_t)(total - done), MSG_NOSIGNAL);
        if (n > 0) {
            /* A short send goes on from where it stopped: of 100 bytes with 60 taken, the next
               call offers the last 40. */
            done = (uint16_t)(done + n);
            continue;
        }
        if (n == 0)
            break;
        int error = errno;
        if (error == EINTR)
            continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            /* Wait for room, but only so long: the worker serves every
             * other port of its thread too. */
            struct pollfd pfd = {fd, POLLOUT, 0};
            int ready;
            do {
                /* The limit holds for each wait, not for the whole message; once there is room, a
                   later wait starts afresh. */
                ready = poll(&pfd, 1, NSM_WRITE_WAIT_MSEC);
            } while (ready < 0 && errno == EINTR);
            if (ready > 0)
                continue;
            /* poll does not set errno when it times out, so a reason is supplied for the log. */
            error = ready == 0 ? ETIMEDOUT : errno;
        }
        nsm_write_error(fd, attempts, error);
        /* Part of the message may be out already, and anything sent after it would be read as its
           remainder. A new connection brings both sides back to a message boundary. conn itself
           stays valid for the caller. */
        nsm_client_disconnect(conn);
        return -1;
    }
    return 0;
}

static struct nsm_client_handler *nsm_sendable(struct nsm_client *nc)
{
    if (!nc || !nc->conn || !nc->conn->connected)
        return NULL;
    return nc->conn;
}

/* Encodes a body into the connection's send buffer and sends it. Every path returns from the
   enclosing function, so nothing after the macro runs. encode_call must use the local names cursor
   and room, and give the body length or a negative value, which ends in -1 with nothing sent. */
#define NSM_SEND_BODY(nc, type, encode_call)                                 \
    do {                                                                     \
        struct nsm_client_handler *conn_ = nsm_sendable(nc);                 \
        if (!conn_)                                                          \
            return -1;                                                       \
        uint8_t *cursor = conn_->send_buf + NSM_MSG_HEADER_SIZE;             \
        uint16_t room = NSM_MSG_MAX_BODY;                                    \
        int len_ = (encode_call);                                            \
        if (len_ < 0)                                                        \
            return -1;                                                       \
        return nsm_client_send_message(conn_, (type), (uint16_t)len_);       \
    } while (0)

int nsm_client_send_service_request(struct nsm_client *nc)
{
    /* conn may be NULL here; encode_call uses it only after nsm_sendable has found a connection. */
    struct nsm_client_handler *conn = nc ? nc->conn : NULL;
    NSM_SEND_BODY(nc, NSM_MSG_SERVICE_REQUEST, nsm_encode_service(&cursor, &room, &conn->session));
}

/* Cuts a long name so that the last byte stays zero, and fills the rest with zeros. A NULL name
   gives an all-zero field. */
static void nsm_copy_name(char *field, const char *name)
{
    memset(field, 0, NSM_IFNAME_SIZE);
    if (name) {
        size_t n = strnlen(name, NSM_IFNAME_SIZE - 1);
        memcpy(field, name, n);
    }
}

int nsm_client_send_if_register(struct nsm_client *nc, int type, uint32_t id, const char *name)
{
    struct ov_nsm_if_reg reg;
    reg.id = id;
    nsm_copy_name(reg.name, name);
    NSM_SEND_BODY(nc, type, nsm_encode_if_reg(&cursor, &room, &reg));
}

int nsm_client_send_if_dereg_flag(struct nsm_client *nc, uint32_t id, const char *name)
{
    struct ov_nsm_if_reg reg;
    reg.id = id;
    nsm_copy_name(reg.name, name);
    NSM_SEND_BODY(nc, NSM_MSG_IF_DEREGISTER_FLAG, nsm_encode_if_dereg_flag(&cursor, &room, &reg));
}

int nsm_client_send_bytes(struct nsm_client *nc, int type, const void *bytes, uint16_t length)
{
    NSM_SEND_BODY(nc, type, nsm_encode_bytes(&cursor, &room, bytes, length));
}

int nsm_client_send_u32(struct nsm_client *nc, int type, uint32_t value)
{
    NSM_SEND_BODY(nc, type, nsm_encode_u32(&cursor, &room, value));
}

int nsm_client_send_cpdp_event(struct nsm_client *nc, const struct ov_nsm_cpdp_event *ev)
{
    NSM_SEND_BODY(nc, NSM_MSG_CPDP_EVENT, nsm_encode_cpdp_event(&cursor, &room, ev));
}

int nsm_client_send_counted(struct nsm_client *nc, int type, const uint8_t *head, const uint8_t *records)
{
    NSM_SEND_BODY(nc, type, nsm_encode_counted(&cursor, &room, head, records));
}
