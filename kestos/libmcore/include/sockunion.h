/* Socket address union of either IP family, and the operations the
 * listeners need. IPv4-mapped IPv6 addresses learnt from the kernel are
 * turned into plain IPv4. No state: any thread may use them. */
#ifndef MCORE_SOCKUNION_H
#define MCORE_SOCKUNION_H

#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>

#ifdef __cplusplus
extern "C" {
#endif

union sockunion {
    struct sockaddr sa;
    struct sockaddr_in sin;
    struct sockaddr_in6 sin6;
};

#define SU_ADDRSTRLEN 46

/* The system's address/text conversions. */
const char *core_inet_ntop(int family, const void *address, char *buffer, size_t size);
int core_inet_pton(int family, const char *text, void *address);

int sockunion_len(const union sockunion *su);
int sockunion_cmp(const union sockunion *a, const union sockunion *b);
int sockunion_in6_cmp(const uint8_t *a, const uint8_t *b);
int sockunion_same(const union sockunion *a, const union sockunion *b);
union sockunion *sockunion_dup(const union sockunion *su);
void sockunion_free(union sockunion *su);
union sockunion *sockunion_getpeername(int fd);
union sockunion *sockunion_getsockname(int fd);
/* Turns an IPv4-mapped IPv6 address into IPv4 in place. */
void sockunion_normalise_mapped(union sockunion *su);
int sockunion_stream_socket(union sockunion *su);
int sockunion_socket(const union sockunion *su);
int sockunion_bind(int fd, union sockunion *su, uint16_t port, int keep_address);
/* 0 connected, 1 in progress, -1 failed. */
int sockunion_connect(int fd, const union sockunion *su, uint16_t port);
/* The new socket; -11 when nothing is pending, -1 on failure. */
int sockunion_accept(int fd, union sockunion *su);
const char *sockunion_ntop(const union sockunion *su, char *buffer, size_t size);
/* buffer must hold SU_ADDRSTRLEN characters. */
char *sockunion_to_str(const union sockunion *su, char *buffer);
int sockunion_log(const union sockunion *su, char *buffer, size_t size);
/* A copy (MTYPE_TMP) of the address text; an empty text for another
 * family; NULL when memory ran out. */
char *sockunion_to_str_dup(const union sockunion *su);
union sockunion *sockunion_from_str_new(const char *text);
int sockunion_from_str(const char *text, union sockunion *su);

#ifdef __cplusplus
}
#endif

#endif
