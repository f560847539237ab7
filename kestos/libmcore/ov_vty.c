/* Command-line server: listener, sessions, telnet handling, line editor,
 * history, paged output and idle time-out. */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "core_format.h"
#include "ov_cli.h"
#include "ov_vty.h"
#include "pal_memory.h"
#include "pal_sock.h"
#include "sockunion.h"

/* Telnet (RFC 854) bytes. */
#define TELNET_IAC 255
#define TELNET_DONT 254
#define TELNET_DO 253
#define TELNET_WILL 251
#define TELNET_SB 250
#define TELNET_SE 240
#define TELOPT_ECHO 1
#define TELOPT_SGA 3
#define TELOPT_NAWS 31
#define TELOPT_LINEMODE 34

/* A line longer than this takes no more characters: a peer that never ends
 * its line cannot make the daemon grow the line without bound. */
#define VTY_LINE_LIMIT 65536

/* Output waiting for a client that does not read it: past this the client
 * is dropped. No command of ours prints anywhere near it in one go. */
#define VTY_OUTPUT_MAX (1024 * 1024)

/* iac: 1 after IAC, 2 while skipping the option byte of a command. */
#define VTY_IAC_SEEN 1
#define VTY_IAC_SKIP 2

static vector vty_sessions;
static void vty_vectors_init(void);
static vector vty_listeners;
static unsigned long vty_timeout_val = VTY_TIMEOUT_DEFAULT;
static int vty_pw_check;
static int vty_port_id;
static int vty_start_count;
static pthread_mutex_t vty_start_mutex = PTHREAD_MUTEX_INITIALIZER;
static vty_channel_listen_fn vty_channel_listen;
static int vty_last_listener = -1;
/* Sessions that registered their fd with the event loop. */
static vector vty_registered;
/* Listeners paused for lack of descriptors, by fd. */
static vector vty_pauses;

void vty_set_default_timeout(unsigned long seconds) { vty_timeout_val = seconds; }
unsigned long vty_default_timeout(void) { return vty_timeout_val; }
void vty_set_password_check(int on) { vty_pw_check = on ? 1 : 0; }
int vty_password_check(void) { return vty_pw_check; }
void vty_set_cli_port_id(int port) { vty_port_id = port; }
int vty_cli_port_id(void) { return vty_port_id; }
void vty_set_channel_listener(vty_channel_listen_fn fn) { vty_channel_listen = fn; }
int vty_listener_fd(void) { return vty_last_listener; }

struct vty *vty_lookup(int fd)
{
    if (!vty_sessions || fd < 0 || (uint32_t)fd >= vector_active(vty_sessions))
        return NULL;
    return vector_slot(vty_sessions, fd);
}

/* ---- output ---- */

static int vty_write_fd(int fd, const char *text, size_t len)
{
    while (len) {
        ssize_t w = write(fd, text, len);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        text += w;
        len -= (size_t)w;
    }
    return 0;
}

int vty_vprint(struct vty *vty, const char *format, va_list args)
{
    char small[1024];
    char *p = small;
    size_t size = sizeof small;
    va_list ap;
    va_copy(ap, args);
    int32_t len = core_vsnprintf(small, size, format, ap);
    va_end(ap);
    char *big = NULL;
    while (len < 0 || (size_t)len >= size) {
        size_t want = len < 0 ? (size == sizeof small ? 2048 : size * 2) : (size_t)len + 1;
        if (big)
            pal_mem_free(MTYPE_VTY_OUT_BUF, big);
        big = pal_mem_alloc(MTYPE_VTY_OUT_BUF, want);
        if (!big)
            return -1;
        size = want;
        p = big;
        va_copy(ap, args);
        len = core_vsnprintf(big, size, format, ap);
        va_end(ap);
        if (len < 0 && size > (1u << 24)) {
            pal_mem_free(MTYPE_VTY_OUT_BUF, big);
            return -1;
        }
    }
    if (vty->monitor & VTY_MONITOR_WRITING)
        vty_write_fd(vty->fd, p, (size_t)len);
    else
        outbuf_put(vty->obuf, p, (size_t)len);
    if (big)
        pal_mem_free(MTYPE_VTY_OUT_BUF, big);
    return len;
}

int vty_print(struct vty *vty, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int r = vty_vprint(vty, format, ap);
    va_end(ap);
    return r;
}

void vty_monitor_line(const char *prefix, const char *text)
{
    if (!vty_sessions)
        return;
    for (uint32_t i = 0; i < vector_active(vty_sessions); i++) {
        struct vty *v = vector_slot(vty_sessions, i);
        if (!v || !(v->monitor & VTY_MONITOR_ON))
            continue;
        v->monitor |= VTY_MONITOR_WRITING;
        vty_print(v, "%s: %s\r\n", prefix, text);
        v->monitor &= (uint8_t)~VTY_MONITOR_WRITING;
    }
}

void vty_print_timestamp(struct vty *vty, int newline)
{
    char text[25];
    time_t now = time(NULL);
    struct tm tm;
    if (!localtime_r(&now, &tm))
        return;
    if (strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm) == 0)
        return;
    vty_print(vty, newline ? "%s\n" : "%s ", text);
}

void vty_prompt(struct vty *vty)
{
    struct command_node *n = cmd_node_get(vty->node);
    if (!n || !n->prompt)
        return;
    const char *name = cli_host()->name;
    struct utsname u;
    if (!name) {
        if (uname(&u) < 0)
            return;
        name = u.nodename;
    }
    vty_print(vty, n->prompt, name);
}

/* Echo of the line editor; the password nodes (and node 4) echo nothing. */
static void vty_echo(struct vty *vty, const char *data, size_t len)
{
    if (vty->node == NODE_AUTH || vty->node == 4 || vty->node == NODE_AUTH_ENABLE)
        return;
    outbuf_put(vty->obuf, data, len);
}

static void vty_echo_repeat(struct vty *vty, char c, int count)
{
    for (int i = 0; i < count; i++)
        vty_echo(vty, &c, 1);
}

static void vty_redraw_line(struct vty *vty)
{
    vty_echo(vty, vty->buf, (size_t)vty->length);
    vty_echo_repeat(vty, '\b', vty->length - vty->cp);
}

/* ---- line editor ---- */

static int vty_ensure(struct vty *vty, int need)
{
    while (need >= vty->max) {
        if (vty->max * 2 > VTY_LINE_LIMIT)
            return -1;
        char *n = pal_mem_realloc(MTYPE_VTY, vty->buf, (size_t)vty->max * 2);
        if (!n)
            return -1;
        vty->buf = n;
        vty->max *= 2;
    }
    return 0;
}

static void vty_self_insert(struct vty *vty, char c)
{
    if (vty_ensure(vty, vty->length + 1) < 0)
        return;
    memmove(vty->buf + vty->cp + 1, vty->buf + vty->cp, (size_t)(vty->length - vty->cp));
    vty->buf[vty->cp] = c;
    vty->length++;
    vty->buf[vty->length] = 0;
    vty_echo(vty, vty->buf + vty->cp, (size_t)(vty->length - vty->cp));
    vty_echo_repeat(vty, '\b', vty->length - vty->cp - 1);
    vty->cp++;
}

static void vty_insert_word(struct vty *vty, const char *s)
{
    for (; *s; s++)
        vty_self_insert(vty, *s);
}

static void vty_backward_char(struct vty *vty)
{
    if (vty->cp > 0) {
        vty->cp--;
        vty_echo(vty, "\b", 1);
    }
}

static void vty_forward_char(struct vty *vty)
{
    if (vty->cp < vty->length) {
        vty_echo(vty, vty->buf + vty->cp, 1);
        vty->cp++;
    }
}

static void vty_beginning_of_line(struct vty *vty)
{
    while (vty->cp > 0)
        vty_backward_char(vty);
}

static void vty_end_of_line(struct vty *vty)
{
    while (vty->cp < vty->length)
        vty_forward_char(vty);
}

static void vty_delete_char(struct vty *vty)
{
    if (vty->cp >= vty->length)
        return;
    memmove(vty->buf + vty->cp, vty->buf + vty->cp + 1, (size_t)(vty->length - vty->cp - 1));
    vty->length--;
    vty->buf[vty->length] = 0;
    vty_echo(vty, vty->buf + vty->cp, (size_t)(vty->length - vty->cp));
    vty_echo(vty, " ", 1);
    vty_echo_repeat(vty, '\b', vty->length - vty->cp + 1);
}

static void vty_delete_backward_char(struct vty *vty)
{
    if (vty->cp == 0)
        return;
    vty_backward_char(vty);
    vty_delete_char(vty);
}

static void vty_kill_line(struct vty *vty)
{
    int size = vty->length - vty->cp;
    if (size <= 0)
        return;
    vty_echo_repeat(vty, ' ', size);
    vty_echo_repeat(vty, '\b', size);
    vty->length = vty->cp;
    vty->buf[vty->length] = 0;
}

static void vty_kill_whole_line(struct vty *vty)
{
    vty_beginning_of_line(vty);
    vty_kill_line(vty);
}

static void vty_backward_word(struct vty *vty)
{
    while (vty->cp > 0 && vty->buf[vty->cp - 1] == ' ')
        vty_backward_char(vty);
    while (vty->cp > 0 && vty->buf[vty->cp - 1] != ' ')
        vty_backward_char(vty);
}

static void vty_forward_word(struct vty *vty)
{
    while (vty->cp < vty->length && vty->buf[vty->cp] == ' ')
        vty_forward_char(vty);
    while (vty->cp < vty->length && vty->buf[vty->cp] != ' ')
        vty_forward_char(vty);
}

static void vty_backward_kill_word(struct vty *vty)
{
    while (vty->cp > 0 && vty->buf[vty->cp - 1] == ' ')
        vty_delete_backward_char(vty);
    while (vty->cp > 0 && vty->buf[vty->cp - 1] != ' ')
        vty_delete_backward_char(vty);
}

static void vty_forward_kill_word(struct vty *vty)
{
    while (vty->cp < vty->length && vty->buf[vty->cp] == ' ')
        vty_delete_char(vty);
    while (vty->cp < vty->length && vty->buf[vty->cp] != ' ')
        vty_delete_char(vty);
}

static void vty_transpose_chars(struct vty *vty)
{
    if (vty->length < 2 || vty->cp == 0)
        return;
    if (vty->cp == vty->length)
        vty_backward_char(vty);
    /* Now the cursor is on the second character of the pair. */
    vty_backward_char(vty);
    char a = vty->buf[vty->cp], b = vty->buf[vty->cp + 1];
    vty->buf[vty->cp] = b;
    vty->buf[vty->cp + 1] = a;
    vty_echo(vty, vty->buf + vty->cp, 2);
    vty->cp += 2;
}

static void vty_clear_line(struct vty *vty)
{
    vty->cp = vty->length = 0;
    vty->buf[0] = 0;
}

/* ---- history ---- */

/* 1 when word is a (possibly abbreviated) prefix of full. */
static int vty_word_abbreviates(const char *word, size_t len, const char *full)
{
    return len > 0 && len <= strlen(full) && strncmp(word, full, len) == 0;
}

/* Lines that set a password ("password ...", "enable password ...", in any
 * abbreviation) never enter the history: "show history" would show the
 * typed secret. */
static int vty_line_sets_password(const char *line)
{
    const char *p = line;
    size_t len[2] = {0, 0};
    const char *word[2] = {NULL, NULL};
    for (int i = 0; i < 2; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        word[i] = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        len[i] = (size_t)(p - word[i]);
    }
    if (vty_word_abbreviates(word[0], len[0], "password"))
        return 1;
    return vty_word_abbreviates(word[0], len[0], "enable") && vty_word_abbreviates(word[1], len[1], "password");
}

static void vty_hist_add(struct vty *vty)
{
    if (!vty->history_enabled || vty->length == 0 || vty_line_sets_password(vty->buf))
        return;
    int prev = vty->hindex == 0 ? VTY_MAXHIST - 1 : vty->hindex - 1;
    if (vty->hist[prev] && strcmp(vty->buf, vty->hist[prev]) == 0) {
        vty->hp = vty->hindex;
        return;
    }
    if (vty->hist[vty->hindex])
        pal_mem_free(MTYPE_VTY_HIST, vty->hist[vty->hindex]);
    vty->hist[vty->hindex] = pal_mem_strdup(MTYPE_VTY_HIST, vty->buf);
    vty->hindex = (vty->hindex + 1) % VTY_MAXHIST;
    vty->hp = vty->hindex;
}

static void vty_hist_show(struct vty *vty, int slot)
{
    vty_kill_whole_line(vty);
    const char *s = vty->hist[slot];
    if (!s)
        return;
    int len = (int)strlen(s);
    if (vty_ensure(vty, len) < 0)
        return;
    memcpy(vty->buf, s, (size_t)len + 1);
    vty->length = vty->cp = len;
    vty_echo(vty, vty->buf, (size_t)len);
}

static void vty_previous_line(struct vty *vty)
{
    int slot = vty->hp == 0 ? VTY_MAXHIST - 1 : vty->hp - 1;
    if (!vty->hist[slot])
        return;
    vty->hp = slot;
    vty_hist_show(vty, slot);
}

static void vty_next_line(struct vty *vty)
{
    if (vty->hp == vty->hindex)
        return;
    int slot = vty->hp == VTY_MAXHIST - 1 ? 0 : vty->hp + 1;
    vty->hp = slot;
    if (vty->hist[slot])
        vty_hist_show(vty, slot);
}

/* ---- line actions ---- */

static void vty_stop_input(struct vty *vty)
{
    vty->cp = vty->length = 0;
    vty->buf[0] = 0;
    vty_print(vty, "%s", VTY_NEWLINE);
    if (cli_node_stops_to_enable(vty->node)) {
        config_lock_release(vty);
        vty->node = NODE_ENABLE;
    }
    vty_prompt(vty);
    vty->hp = vty->hindex;
}

static void vty_execute(struct vty *vty)
{
    vty->buf[vty->length] = 0;
    if (vty->node == NODE_AUTH || vty->node == NODE_AUTH_ENABLE) {
        vty_check_password(vty, vty->buf);
    } else {
        vty_hist_add(vty);
        vector words = cmd_split_line(vty->buf);
        if (words) {
            int r = cmd_execute(words, vty, NULL);
            if (r == CLI_NO_MATCH)
                vty_print(vty, "%% Unknown command.%s", VTY_NEWLINE);
            else if (r == CLI_AMBIGUOUS)
                vty_print(vty, "%% Ambiguous command.%s", VTY_NEWLINE);
            else if (r == CLI_INCOMPLETE)
                vty_print(vty, "%% Command incomplete.%s", VTY_NEWLINE);
            cmd_free_words(words);
        }
    }
    /* The typed line may hold a password: wipe it, not only its length. */
    memset(vty->buf, 0, (size_t)vty->max);
    vty_clear_line(vty);
    if (vty->status != VTY_CLOSE && vty->status != VTY_START && vty->status != VTY_CONTINUE)
        vty_prompt(vty);
}

/* The line split for Tab and "?": a trailing blank (or an empty line for
 * "?") adds an empty last word. */
static vector vty_words_for_help(struct vty *vty, int empty_ok)
{
    vty->buf[vty->length] = 0;
    vector words = cmd_split_line(vty->buf);
    int trailing = vty->length > 0 && vty->buf[vty->length - 1] == ' ';
    if (!words) {
        /* Only blanks, or nothing: "?" asks about the first word. */
        int blank_only = 1;
        for (int i = 0; i < vty->length; i++)
            if (vty->buf[i] != ' ' && vty->buf[i] != '\t')
                blank_only = 0;
        if (!empty_ok || !blank_only)
            return NULL;
        words = vector_create(1);
        trailing = 1;
    }
    if (trailing)
        vector_add(words, pal_mem_strdup(MTYPE_COMMAND_STRVEC, ""));
    return words;
}

static void vty_complete_command(struct vty *vty)
{
    vector words = vty_words_for_help(vty, 0);
    if (!words)
        return;
    int r;
    char **cands = cmd_complete(words, vty, &r);
    const char *last = vector_slot(words, vector_active(words) - 1);
    switch (r) {
    case CLI_AMBIGUOUS:
        vty_print(vty, "%s", VTY_NEWLINE);
        vty_print(vty, "%% Ambiguous command.%s", VTY_NEWLINE);
        vty_prompt(vty);
        vty_redraw_line(vty);
        break;
    case CLI_COMPLETE_FULL:
    case CLI_COMPLETE_PREFIX:
        if (cands && cands[0]) {
            vty_end_of_line(vty);
            for (size_t i = strlen(last); i > 0; i--)
                vty_delete_backward_char(vty);
            vty_insert_word(vty, cands[0]);
            if (r == CLI_COMPLETE_FULL)
                vty_self_insert(vty, ' ');
        }
        break;
    case CLI_COMPLETE_LIST:
        vty_print(vty, "%s", VTY_NEWLINE);
        for (int i = 0; cands && cands[i]; i++) {
            vty_print(vty, "%-10s ", cands[i]);
            if (i % 6 == 5)
                vty_print(vty, "%s", VTY_NEWLINE);
        }
        vty_print(vty, "%s", VTY_NEWLINE);
        vty_prompt(vty);
        vty_redraw_line(vty);
        break;
    default:
        vty_print(vty, "%s", VTY_NEWLINE);
        vty_prompt(vty);
        vty_redraw_line(vty);
        break;
    }
    cmd_free_completions(cands);
    cmd_free_words(words);
}

static void vty_describe_one(struct vty *vty, int widest, const char *cmd, const char *str)
{
    vty_print(vty, "  %-*s  %s%s", widest, cmd, str, VTY_NEWLINE);
}

static void vty_describe_command(struct vty *vty)
{
    vector words = vty_words_for_help(vty, 1);
    if (!words)
        return;
    int r;
    vector list = cmd_describe(words, vty, &r);
    vty_print(vty, "%s", VTY_NEWLINE);
    if (r == CLI_NO_MATCH) {
        vty_print(vty, "%% There is no matched command.%s", VTY_NEWLINE);
    } else if (r == CLI_AMBIGUOUS) {
        vty_print(vty, "%% Ambiguous command.%s", VTY_NEWLINE);
    } else if (list) {
        int widest = 0;
        for (uint32_t i = 0; i < vector_active(list); i++) {
            struct desc *d = vector_slot(list, i);
            const char *c = d->cmd[0] == '.' ? d->cmd + 1 : d->cmd;
            if ((int)strlen(c) > widest)
                widest = (int)strlen(c);
        }
        for (uint32_t i = 0; i < vector_active(list); i++) {
            struct desc *d = vector_slot(list, i);
            /* The empty alternative of "(x|)" is nothing one could type. */
            if (!d->cmd[0])
                continue;
            const char *c = d->cmd[0] == '.' ? d->cmd + 1 : d->cmd;
            if (!d->str || !d->str[0]) {
                vty_print(vty, "  %-s%s", c, VTY_NEWLINE);
                continue;
            }
            int avail = vty->width - widest - 6;
            const char *p = d->str;
            const char *key = c;
            if (avail >= 1) {
                while ((int)strlen(p) > avail) {
                    const char *cut = NULL;
                    for (int k = avail; k > 0; k--)
                        if (p[k] == ' ') {
                            cut = p + k;
                            break;
                        }
                    if (!cut)
                        break;
                    char piece[1024];
                    size_t len = (size_t)(cut - p);
                    if (len >= sizeof piece)
                        len = sizeof piece - 1;
                    memcpy(piece, p, len);
                    piece[len] = 0;
                    vty_describe_one(vty, widest, key, piece);
                    key = "";
                    p = cut + 1;
                }
            }
            vty_describe_one(vty, widest, key, p);
        }
    }
    if (list)
        vector_free(list);
    cmd_free_words(words);
    vty_prompt(vty);
    vty_redraw_line(vty);
}

/* ---- telnet ---- */

static void vty_telnet_subnegotiation(struct vty *vty)
{
    struct outbuf *sb = vty->sb_buffer;
    char *data = outbuf_copy_first(sb);
    size_t len = sb->length;
    if (data && len > 4 && (unsigned char)data[0] == TELOPT_NAWS) {
        vty->width = (unsigned char)data[2];
        vty->height = vty->lines >= 0 ? vty->lines : (unsigned char)data[4];
    }
    if (data)
        pal_mem_free(MTYPE_TMP, data);
    outbuf_reset(sb);
}

/* A subnegotiation longer than any we understand is cut short, however
 * its bytes arrive (a doubled IAC is one data byte of it). */
#define VTY_SB_MAX 1024

static void vty_sb_put(struct vty *vty, unsigned char c)
{
    if (vty->sb_buffer->length < VTY_SB_MAX)
        outbuf_put_char(vty->sb_buffer, (char)c);
}

/* 1 when the byte was telnet protocol and is consumed. */
static int vty_telnet_byte(struct vty *vty, unsigned char c)
{
    if (vty->iac == VTY_IAC_SKIP) {
        vty->iac = 0;
        return 1;
    }
    if (vty->iac == VTY_IAC_SEEN) {
        vty->iac = 0;
        if (c == TELNET_IAC) {
            if (!vty->iac_sb_in_progress)
                return 0;
            vty_sb_put(vty, c);
            return 1;
        }
        if (c == TELNET_SB) {
            outbuf_reset(vty->sb_buffer);
            vty->iac_sb_in_progress = 1;
        } else if (c == TELNET_SE) {
            vty->iac_sb_in_progress = 0;
            vty_telnet_subnegotiation(vty);
        } else {
            vty->iac = VTY_IAC_SKIP;
        }
        return 1;
    }
    if (c == TELNET_IAC) {
        vty->iac = VTY_IAC_SEEN;
        return 1;
    }
    if (vty->iac_sb_in_progress) {
        vty_sb_put(vty, c);
        return 1;
    }
    return 0;
}

/* ---- input ---- */

static void vty_more_key(struct vty *vty, unsigned char c)
{
    if (c == 3 || c == 'q' || c == 'Q') {
        if (vty->output_func)
            vty->output_func(vty, 1);
        vty->output_func = NULL;
        outbuf_reset(vty->obuf);
        vty->status = VTY_NORMAL;
        vty_prompt(vty);
        vty_redraw_line(vty);
    } else if (vty->output_func) {
        vty->output_func(vty, 0);
    }
}

static void vty_escape_byte(struct vty *vty, unsigned char c)
{
    if (vty->escape == 1) {
        vty->escape = 0;
        switch (c) {
        case 'b':
            vty_backward_word(vty);
            break;
        case 'f':
            vty_forward_word(vty);
            break;
        case 'd':
            vty_forward_kill_word(vty);
            break;
        case 8:
        case 127:
            vty_backward_kill_word(vty);
            break;
        case '[':
            vty->escape = 2;
            break;
        default:
            break;
        }
        return;
    }
    vty->escape = 0;
    switch (c) {
    case 'A':
        vty_previous_line(vty);
        break;
    case 'B':
        vty_next_line(vty);
        break;
    case 'C':
        vty_forward_char(vty);
        break;
    case 'D':
        vty_backward_char(vty);
        break;
    default:
        break;
    }
}

static void vty_input_byte(struct vty *vty, unsigned char c)
{
    int pw = vty->node == NODE_AUTH || vty->node == NODE_AUTH_ENABLE;
    if (vty->escape) {
        vty_escape_byte(vty, c);
        return;
    }
    switch (c) {
    case 1:
        vty_beginning_of_line(vty);
        break;
    case 2:
        vty_backward_char(vty);
        break;
    case 3:
    case 26:
        vty_stop_input(vty);
        break;
    case 4:
        if (pw)
            break;
        if (vty->length == 0) {
            vty_print(vty, "%s", VTY_NEWLINE);
            cli_exit_action(vty);
            if (vty->status != VTY_CLOSE)
                vty_prompt(vty);
            vty->cp = 0;
        } else {
            vty_delete_char(vty);
        }
        break;
    case 5:
        vty_end_of_line(vty);
        break;
    case 6:
        vty_forward_char(vty);
        break;
    case 8:
    case 127:
        vty_delete_backward_char(vty);
        break;
    case 9:
        if (vty->node != 0 && !pw)
            vty_complete_command(vty);
        break;
    case 10:
    case 13:
        vty_print(vty, "%s", VTY_NEWLINE);
        vty_execute(vty);
        break;
    case 11:
        vty_kill_line(vty);
        break;
    case 14:
        vty_next_line(vty);
        break;
    case 16:
        vty_previous_line(vty);
        break;
    case 20:
        vty_transpose_chars(vty);
        break;
    case 21:
        vty_kill_whole_line(vty);
        break;
    case 23:
        vty_backward_kill_word(vty);
        break;
    case 27:
        vty->escape = 1;
        break;
    case '?':
        if (pw)
            vty_self_insert(vty, (char)c);
        else
            vty_describe_command(vty);
        break;
    default:
        if (c >= 32 && c <= 126)
            vty_self_insert(vty, (char)c);
        break;
    }
}

int vty_handle_input(struct ov_io_ctx *ctx)
{
    struct vty *vty = ctx->arg;
    unsigned char buf[VTY_READ_BUFSIZ];
    ssize_t n;
    for (;;) {
        n = read(vty->fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        ctx->drained = 1;
        return 0;
    }
    if (n <= 0) {
        vty->status = VTY_CLOSE;
    } else {
        if (vty->v_timeout)
            vty_schedule(VTY_TIMEOUT_RESET, vty->fd, vty);
        for (ssize_t i = 0; i < n && vty->status != VTY_CLOSE; i++) {
            unsigned char c = buf[i];
            if (vty_telnet_byte(vty, c))
                continue;
            if (n > 1 && i + 1 < n &&
                ((c == '\r' && buf[i + 1] == '\n') || (c == '\n' && buf[i + 1] == '\r')))
                continue;
            if (vty->status == VTY_MORE)
                vty_more_key(vty, c);
            else
                vty_input_byte(vty, c);
            if (vty->obuf->length > VTY_OUTPUT_MAX) {
                printf("vty sock %d: %zu bytes of output not read by %s, session closed\n", vty->fd,
                       vty->obuf->length, vty->address ? vty->address : "");
                outbuf_reset(vty->obuf);
                vty->status = VTY_CLOSE;
            }
        }
    }
    if (vty->status == VTY_CLOSE) {
        vty_session_close(vty);
        return 0;
    }
    vty_schedule(VTY_WRITE, vty->fd, vty);
    return 0;
}

/* ---- flushing ---- */

int vty_flush(struct ov_io_ctx *ctx)
{
    struct vty *vty = ctx->arg;
    int fd = vty->fd;
    if (vty->lines == 0)
        ov_unregister_read(fd);
    if (vty->status == VTY_START || vty->status == VTY_CONTINUE) {
        int erase = vty->lines != 0 && vty->status == VTY_CONTINUE;
        int r = outbuf_flush_all(vty->obuf, fd, erase, vty->lines == 0 || !vty->output_func);
        if (r < 0) {
            vty_session_close(vty);
            return 0;
        }
        if (r == 2) {
            ctx->drained = 1;
            return 0;
        }
        if (vty->output_func) {
            vty->status = VTY_MORE;
            if (vty->lines == 0) {
                /* No paging: the producer's next piece follows at once. */
                vty->output_func(vty, 0);
                return 0;
            }
            ctx->unregister_after = 1; /* the next piece waits for a key */
            return 0;
        }
        vty->status = VTY_NORMAL;
        vty_prompt(vty);
        if (vty->lines == 0)
            vty_schedule(VTY_READ, fd, vty);
        /* The prompt follows on the next call: the handler stays armed. */
        return 0;
    }
    int r;
    if (vty->lines == 0)
        r = outbuf_flush_window(vty->obuf, fd, vty->width, 25, 0, 1);
    else
        r = outbuf_flush_window(vty->obuf, fd, vty->width, vty->lines == -1 ? vty->height : vty->lines,
                                vty->status == VTY_MORE, 0);
    if (r < 0) {
        vty_session_close(vty);
        return 0;
    }
    if (r == 2) {
        ctx->drained = 1;
        return 0;
    }
    if (r == 1) {
        vty->status = VTY_MORE;
        if (vty->lines != 0)
            ctx->unregister_after = 1; /* the next window waits for a key */
        return 0;
    }
    if (vty->status == VTY_CLOSE) {
        vty_session_close(vty);
        return 0;
    }
    vty->status = VTY_NORMAL;
    if (vty->lines == 0)
        vty_schedule(VTY_READ, fd, vty);
    ctx->unregister_after = 1;
    return 0;
}

/* ---- timers and scheduling ---- */

static int vty_timeout_cb(struct thread *t)
{
    struct vty *vty = t->arg;
    outbuf_reset(vty->obuf);
    vty_print(vty, "%sVty connection is timed out.%s", VTY_NEWLINE, VTY_NEWLINE);
    vty->status = VTY_CLOSE;
    vty_session_close(vty);
    return 0;
}

static void vty_timer_restart(struct vty *vty)
{
    if (vty->t_timeout) {
        thread_cancel(vty->t_timeout);
        vty->t_timeout = NULL;
    }
    if (vty->v_timeout)
        vty->t_timeout = ov_timer_add_sec(vty_timeout_cb, vty, (int32_t)vty->v_timeout);
}

void vty_schedule(int kind, int fd, struct vty *vty)
{
    switch (kind) {
    case VTY_SERV:
        ov_register_read(fd, vty_accept, NULL);
        vector_set_slot(vty_listeners, (uint32_t)fd, (void *)(intptr_t)(fd + 1));
        break;
    case VTY_READ:
        ov_register_read(fd, vty_handle_input, vty);
        if (vty->v_timeout)
            vty_timer_restart(vty);
        break;
    case VTY_WRITE:
        ov_register_write(fd, vty_flush, vty);
        break;
    case VTY_TIMEOUT_RESET:
        vty_timer_restart(vty);
        break;
    default:
        break;
    }
}

int vty_set_timeout(struct vty *vty, const char *min_str, const char *sec_str)
{
    unsigned long timeout = 0;
    if (min_str)
        timeout = strtoul(min_str, NULL, 10) * 60;
    if (sec_str)
        timeout += strtoul(sec_str, NULL, 10);
    vty_timeout_val = timeout;
    vty->v_timeout = timeout;
    vty_schedule(VTY_TIMEOUT_RESET, vty->fd, vty);
    return CLI_SUCCESS;
}

/* ---- sessions ---- */

struct vty *vty_session_new(int fd, const char *address)
{
    vty_vectors_init();
    struct vty *vty = pal_mem_zalloc(MTYPE_VTY, sizeof *vty);
    if (!vty)
        return NULL;
    vty->fd = fd;
    vty->type = 0;
    vty->obuf = outbuf_create(100);
    vty->buf = pal_mem_zalloc(MTYPE_VTY, VTY_BUFSIZ);
    vty->max = VTY_BUFSIZ;
    vty->history_enabled = 1;
    vty->address = pal_mem_strdup(MTYPE_TMP, address ? address : "");
    vector_set_slot(vty_sessions, (uint32_t)fd, vty);
    vty->node = vty_pw_check ? NODE_AUTH : NODE_ENABLE;
    vty->v_timeout = vty_timeout_val;
    vty->status = VTY_NORMAL;
    vty->lines = cli_host()->lines >= 0 ? cli_host()->lines : -1;
    vty->sb_buffer = outbuf_create(1024);

    struct host *h = cli_host();
    if (vty_pw_check && !h->password && !h->password_encrypt) {
        vty_print(vty, "Vty password is not set.%s", VTY_NEWLINE);
        vty_session_close(vty);
        return NULL;
    }
    if (h->motd)
        outbuf_put_string(vty->obuf, h->motd);
    if (vty_pw_check)
        vty_print(vty, "%sUser Access Verification%s%s", VTY_NEWLINE, VTY_NEWLINE, VTY_NEWLINE);
    static const unsigned char negotiate[] = { TELNET_IAC, TELNET_WILL, TELOPT_ECHO,     TELNET_IAC,
                                               TELNET_WILL, TELOPT_SGA, TELNET_IAC,      TELNET_DONT,
                                               TELOPT_LINEMODE, TELNET_IAC, TELNET_DO, TELOPT_NAWS };
    outbuf_put(vty->obuf, negotiate, sizeof negotiate);
    vty_prompt(vty);
    if (ov_register_fd(fd) == 0)
        vector_set_slot(vty_registered, (uint32_t)fd, vty);
    vty_schedule(VTY_WRITE, fd, vty);
    vty_schedule(VTY_READ, fd, vty);
    return vty;
}

void vty_session_close(struct vty *vty)
{
    if (!vty)
        return;
    int fd = vty->fd;
    if (vty->t_timeout) {
        thread_cancel(vty->t_timeout);
        vty->t_timeout = NULL;
    }
    if (vty->obuf && !outbuf_is_empty(vty->obuf))
        outbuf_write_all(vty->obuf, fd);
    outbuf_free(vty->obuf);
    outbuf_free(vty->sb_buffer);
    for (int i = 0; i < VTY_MAXHIST; i++)
        if (vty->hist[i])
            pal_mem_free(MTYPE_VTY_HIST, vty->hist[i]);
    if (vty_sessions && vty_lookup(fd) == vty)
        vector_unset_slot(vty_sessions, (uint32_t)fd);
    if (vty_registered && fd >= 0 && (uint32_t)fd < vector_active(vty_registered) &&
        vector_slot(vty_registered, fd) == vty) {
        vector_unset_slot(vty_registered, (uint32_t)fd);
        ov_unregister_fd(fd);
    }
    if (fd >= 0)
        close(fd);
    pal_mem_free(MTYPE_TMP, vty->address);
    if (vty->buf) {
        memset(vty->buf, 0, (size_t)vty->max);
        pal_mem_free(MTYPE_VTY, vty->buf);
    }
    config_lock_release(vty);
    pal_mem_free(MTYPE_VTY, vty);
}

void vty_close_all(void)
{
    if (vty_sessions) {
        for (uint32_t i = 0; i < vector_active(vty_sessions); i++) {
            struct vty *v = vector_slot(vty_sessions, i);
            if (!v)
                continue;
            outbuf_reset(v->obuf);
            vty_session_close(v);
        }
    }
    if (vty_listeners) {
        for (uint32_t i = 0; i < vector_active(vty_listeners); i++) {
            if (!vector_slot(vty_listeners, i))
                continue;
            vector_unset_slot(vty_listeners, i);
            struct ov_accept_backoff *p =
                vty_pauses && i < vector_active(vty_pauses) ? vector_slot(vty_pauses, i) : NULL;
            if (p) {
                ov_accept_pause_cancel(p);
                vector_unset_slot(vty_pauses, i);
                pal_mem_free(MTYPE_VTY, p);
            }
            printf("closed vty sock %d\n", (int)i);
            ov_unregister_fd((int)i);
            close((int)i);
        }
    }
    vty_last_listener = -1;
    vty_timeout_val = VTY_TIMEOUT_DEFAULT;
}

/* ---- listener ---- */

static struct ov_accept_backoff *vty_pause_of(int fd)
{
    struct ov_accept_backoff *p = vector_get_slot(vty_pauses, (uint32_t)fd);
    if (!p && (p = pal_mem_zalloc(MTYPE_VTY, sizeof *p)) != NULL) {
        p->fd = fd;
        vector_set_slot(vty_pauses, (uint32_t)fd, p);
    }
    return p;
}

int vty_accept(struct ov_io_ctx *ctx)
{
    union sockunion su;
    socklen_t len = sizeof su;
    memset(&su, 0, sizeof su);
    int fd = pal_sock_accept(ctx->fd, &su.sa, &len);
    if (fd < 0) {
        int error = errno;
        ctx->drained = 1;
        if (error == EAGAIN || error == EWOULDBLOCK)
            return 0;
        struct ov_accept_backoff *p = vty_pause_of(ctx->fd);
        if (p && ov_accept_pause(p, ctx, error, "vty listen"))
            return 0;
        return -1;
    }
    struct ov_accept_backoff *p = vector_get_slot(vty_pauses, (uint32_t)ctx->fd);
    if (p)
        ov_accept_resumed(p, "vty listen");
    pal_sock_set_nodelay(fd, 1);
    pal_sock_set_nonblocking(fd, 1);
    char text[SU_ADDRSTRLEN];
    sockunion_normalise_mapped(&su);
    const char *a = sockunion_ntop(&su, text, sizeof text);
    vty_session_new(fd, a ? a : "");
    return 0;
}

int vty_listen(int port, int family)
{
    int fd = ov_sock(family, SOCK_STREAM, 0);
    if (fd < 0)
        return fd;
    if (pal_sock_set_reuseaddr(fd, 1) < 0)
        printf(" pal_sock_set_reuseaddr failed on vty sock %d erron %d [Reason %s]\n", fd, errno,
               strerror(errno));
    if (pal_sock_set_reuseport(fd, 1) < 0)
        printf(" pal_sock_set_reuseport failed on vty sock %d erron %d [Reason %s]\n", fd, errno,
               strerror(errno));
    /* The command line takes no login by default: it answers on the
     * loopback address only, as the framed channel does. */
    union sockunion su;
    memset(&su, 0, sizeof su);
    socklen_t len;
    if (family == AF_INET6) {
        su.sin6.sin6_family = AF_INET6;
        su.sin6.sin6_addr = in6addr_loopback;
        su.sin6.sin6_port = htons((uint16_t)port);
        len = sizeof su.sin6;
    } else {
        su.sin.sin_family = AF_INET;
        su.sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        su.sin.sin_port = htons((uint16_t)port);
        len = sizeof su.sin;
    }
    int r = bind(fd, &su.sa, len);
    if (r < 0) {
        printf(" bind failed on vty sock %d erron %d [Reason %s]\n", fd, errno, strerror(errno));
        close(fd);
        return r;
    }
    r = listen(fd, 3);
    if (r < 0) {
        printf(" listen failed on bdoor vty %d erron %d [Reason %s]\n", fd, errno, strerror(errno));
        close(fd);
        return r;
    }
    vty_vectors_init();
    ov_register_fd(fd);
    vty_schedule(VTY_SERV, fd, NULL);
    vty_last_listener = fd;
    return 0;
}

int vty_start_listeners(int port)
{
    pthread_mutex_lock(&vty_start_mutex);
    int first = vty_start_count++ == 0;
    pthread_mutex_unlock(&vty_start_mutex);
    if (!first)
        return 0;
    vty_listen(port, AF_INET);
    if (vty_channel_listen)
        vty_channel_listen(port + 1000, AF_INET);
    return 0;
}

/* ---- set-up ---- */

static void vty_vectors_init(void)
{
    if (!vty_sessions)
        vty_sessions = vector_create(8);
    if (!vty_listeners)
        vty_listeners = vector_create(8);
    if (!vty_registered)
        vty_registered = vector_create(8);
    if (!vty_pauses)
        vty_pauses = vector_create(8);
}

void vty_core_init(void)
{
    vty_vectors_init();
    cli_vty_node_install();
}

vector vty_session_list(void) { return vty_sessions; }

void vty_core_free(void)
{
    vty_close_all();
    if (vty_sessions)
        vector_free(vty_sessions);
    if (vty_listeners)
        vector_free(vty_listeners);
    if (vty_registered)
        vector_free(vty_registered);
    if (vty_pauses)
        vector_free(vty_pauses);
    vty_sessions = vty_listeners = vty_registered = vty_pauses = NULL;
    pthread_mutex_lock(&vty_start_mutex);
    vty_start_count = 0;
    pthread_mutex_unlock(&vty_start_mutex);
}
