/* The operator command line: a TCP listener on the vty port, one session
 * record per connection with telnet handling, a line editor with history,
 * and a chunked output buffer flushed page by page ("--More--"). Everything
 * runs on the main thread's event loop. */
#ifndef MCORE_OV_VTY_H
#define MCORE_OV_VTY_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "linklist.h"
#include "ov_command.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VTY_NEWLINE "\r\n"
#define VTY_MAXHIST 20
#define VTY_READ_BUFSIZ 512
#define VTY_BUFSIZ 512
#define VTY_TIMEOUT_DEFAULT 600

/* ---- chunked output buffer ---- */

struct outbuf_chunk {
    struct outbuf_chunk *next;
    struct outbuf_chunk *prev;
    unsigned char *data;
    size_t end;   /* bytes filled */
    size_t start; /* bytes already written out */
};

struct outbuf {
    struct outbuf_chunk *head;
    struct outbuf_chunk *tail;
    uint32_t count;
    size_t size;
    size_t length;
};

struct outbuf *outbuf_create(size_t size);
void outbuf_free(struct outbuf *b);
void outbuf_reset(struct outbuf *b);
size_t outbuf_put(struct outbuf *b, const void *data, size_t length);
size_t outbuf_put_string(struct outbuf *b, const char *s);
size_t outbuf_put_char(struct outbuf *b, char c);
size_t outbuf_put_word(struct outbuf *b, uint16_t w);
int outbuf_is_empty(struct outbuf *b);
/* Each flush returns 0 when the buffer was emptied, 1 when data is left,
 * 2 when data is left because the socket would block, -1 on a write
 * error; unwritten data stays in the buffer. */
int outbuf_flush_all(struct outbuf *b, int fd, int erase, int no_more);
int outbuf_flush_window(struct outbuf *b, int fd, int width, int height, int erase, int no_more);
int outbuf_write_all(struct outbuf *b, int fd);
int outbuf_write_bytes(struct outbuf *b, int fd, size_t count);
/* A copy of the first chunk's unwritten data (MTYPE_TMP), or NULL. */
char *outbuf_copy_first(struct outbuf *b);

/* ---- session ---- */

enum vty_status {
    VTY_NORMAL = 0,
    VTY_CLOSE = 1,
    VTY_MORE = 2,
    VTY_START = 3,
    VTY_CONTINUE = 4
};

#define VTY_MONITOR_ON 0x01
#define VTY_MONITOR_WRITING 0x02

struct vty;
/* An incremental output producer: stop 1 ends it, 0 asks for more. */
typedef int (*vty_output_fn)(struct vty *vty, int stop);

struct vty {
    int fd;
    int type;
    int node;
    char *address;
    int fail;
    struct outbuf *obuf;
    char *buf;
    int cp;
    int length;
    int max;
    char *hist[VTY_MAXHIST];
    int hp;
    int hindex;
    void *interface;
    uint8_t escape;
    int status;
    uint8_t iac;
    uint8_t iac_sb_in_progress;
    struct outbuf *sb_buffer;
    int width;
    int height;
    int lines;
    uint8_t monitor;
    int config;
    unsigned long v_timeout;
    struct thread *t_timeout;
    vty_output_fn output_func;
    int history_enabled;
};

/* Daemon-wide settings of the command line. */
void vty_set_default_timeout(unsigned long seconds);
unsigned long vty_default_timeout(void);
void vty_set_password_check(int on);
int vty_password_check(void);
void vty_set_cli_port_id(int port);
int vty_cli_port_id(void);
/* The configuration lock: 1 while a session holds it. */
int vty_config_locked(void);

/* The framed-message listener that vty_start_listeners opens on port + 1000
 * (installed by the daemon start-up; none: only the vty listener opens). */
typedef int (*vty_channel_listen_fn)(int port, int family);
void vty_set_channel_listener(vty_channel_listen_fn fn);

/* Only the first call opens the listeners (vty on port, channel on port +
 * 1000, loopback only). Returns 0. */
int vty_start_listeners(int port);
int vty_listen(int port, int family);
int vty_accept(struct ov_io_ctx *ctx);
struct vty *vty_session_new(int fd, const char *address);
void vty_session_close(struct vty *vty);
void vty_close_all(void);
/* Sessions by fd (slots may be empty). */
vector vty_session_list(void);
/* The session on fd, or NULL. */
struct vty *vty_lookup(int fd);
/* The listening socket that vty_listen opened last, or -1. */
int vty_listener_fd(void);

int vty_print(struct vty *vty, const char *format, ...) __attribute__((format(printf, 2, 3)));
int vty_vprint(struct vty *vty, const char *format, va_list args);
void vty_monitor_line(const char *prefix, const char *text);
void vty_print_timestamp(struct vty *vty, int newline);
void vty_prompt(struct vty *vty);
int vty_set_timeout(struct vty *vty, const char *min_str, const char *sec_str);
void vty_schedule(int kind, int fd, struct vty *vty);

enum vty_event { VTY_SERV = 0, VTY_READ = 1, VTY_WRITE = 2, VTY_TIMEOUT_RESET = 3 };

int vty_handle_input(struct ov_io_ctx *ctx);
int vty_flush(struct ov_io_ctx *ctx);

/* Creates the session and listener vectors and the vty node with its
 * commands (needs cli_core_init first). */
void vty_core_init(void);
/* Frees what vty_core_init made (sessions and listeners closed first). */
void vty_core_free(void);

#ifdef __cplusplus
}
#endif

#endif
