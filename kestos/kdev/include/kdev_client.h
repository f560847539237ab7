/*
 * User side of a port-card character device or /proc file.
 *
 * On the port card the path is a real device node and these calls are the
 * system calls. Off the card the module host serves each device and /proc
 * file as a UNIX stream socket at the same path (below PROTOEMU_ROOT), and
 * these calls speak the framing below over it; the caller does not see the
 * difference.
 *
 * Framing (all integers in the host's native byte order):
 *   on connect, the server answers with a reply header whose result is the
 *   device's open result (0 or -errno) and whose length is 0;
 *   request: u32 op, u32 arg, u32 flags, u32 len, then len payload bytes;
 *   reply:   s32 result, u32 len, then len payload bytes.
 * Operations:
 *   1 ioctl  arg = command number; payload = the argument block (for the
 *            protocol devices an ov_proto_ioctl_msg: u32 data_len + data);
 *            flags bit 0 = null argument (no payload). The reply carries
 *            the ioctl result and the argument block as the device left it
 *            (same length as sent).
 *   2 read   arg = bytes wanted; the reply carries the bytes read (result =
 *            their count, 0 at end of file).
 *   3 write  payload = the bytes; result = bytes taken or -errno.
 *   4 poll   arg = timeout in milliseconds (-1: none); flags = events
 *            wanted; result = the event mask (0 on timeout).
 * Closing the connection releases the open file.
 */
#ifndef KDEV_CLIENT_H
#define KDEV_CLIENT_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

enum kdev_op {
    KDEV_OP_IOCTL = 1,
    KDEV_OP_READ = 2,
    KDEV_OP_WRITE = 3,
    KDEV_OP_POLL = 4,
};

#define KDEV_FLAG_NULL_ARG 1u
#define KDEV_MAX_PAYLOAD (1u << 20)

struct kdev_request {
    uint32_t op;
    uint32_t arg;
    uint32_t flags;
    uint32_t len;
};

struct kdev_reply {
    int32_t result;
    uint32_t len;
};

/* Opens the port-card path (the root is applied here): a descriptor, or -1
 * with errno set. */
int kdev_open(const char *abs_path, int flags);
/* ioctl with an argument block of arg_len bytes (arg NULL: null argument);
 * returns the device's result: >= 0, or -1 with errno set. */
int kdev_ioctl(int fd, unsigned int cmd, void *arg, size_t arg_len);
ssize_t kdev_read(int fd, void *buf, size_t len);
ssize_t kdev_write(int fd, const void *buf, size_t len);
/* Waits up to timeout_ms for the events; returns the mask (0 on timeout) or -1. */
int kdev_poll(int fd, short events, int timeout_ms);
int kdev_close(int fd);

#ifdef __cplusplus
}
#endif
#endif
