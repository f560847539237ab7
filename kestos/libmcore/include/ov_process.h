/* Process helpers of the daemon core: daemon mode, commands through a pipe,
 * password hashing for the command line, IPv4 text conversions. (Family
 * conversions are core_inet_pton/core_inet_ntop in sockunion.h.) */
#ifndef MCORE_OV_PROCESS_H
#define MCORE_OV_PROCESS_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Forks; the parent exits 0. The child starts a session, changes to "/"
 * unless keep_dir, moves standard input, output and error to "/dev/null"
 * unless keep_std, and sets umask 027. 0 in the daemon, -1 on failure
 * ("fork" or "setsid" reported with the system's error text). */
int ov_daemonize(int keep_dir, int keep_std);

struct ov_popen_holder {
    FILE *stream;
};
/* 0, or -1 when the command could not be started. */
int ov_popen(struct ov_popen_holder *holder, const char *command, const char *mode);
/* The command's wait status, or -1. */
int ov_pclose(struct ov_popen_holder *holder);

/* The system's crypt of key with salt, the whole hash copied into result
 * (of room size, NUL-terminated). 0, or -1 when crypt fails or the hash
 * does not fit (result is then empty). */
int ov_crypt(const char *key, const char *salt, char *result, size_t size);

/* An IPv4 address in network order as dotted decimal in a buffer of at
 * least 17 bytes: 0, or -1. */
int ov_ipv4_to_str(uint32_t address, char *buf, size_t size);
/* Dotted decimal to an address in network order: 0, or -1. */
int ov_str_to_ipv4(const char *text, uint32_t *address);

#ifdef __cplusplus
}
#endif

#endif
