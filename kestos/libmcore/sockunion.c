/* Socket address union. */
#include "sockunion.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "pal_memory.h"
#include "pal_sock.h"

/* Holds a socket address of either IP family in one union, so that callers can compare, print,
   parse, bind, connect and accept without caring which it is. The functions pick the IPv4 or IPv6
   member by sa_family. Addresses and ports inside the union are in network order, while port
   arguments are in host order. Names read from the kernel pass through sockunion_normalise_mapped,
   so an IPv4 client of an IPv6 socket appears as plain IPv4. Functions that return a union pointer
   hand over a new block, to be released with sockunion_free. */
const char *core_inet_ntop(int family, const void *address, char *buffer, size_t size)
{
    return inet_ntop(family, address, buffer, (socklen_t)size);
}

int core_inet_pton(int family, const char *text, void *address)
{
    return inet_pton(family, text, address);
}

int sockunion_len(const union sockunion *su)
{
    switch (su->sa.sa_family) {
    case AF_INET:
        return sizeof(struct sockaddr_in);
    case AF_INET6:
        return sizeof(struct sockaddr_in6);
    default:
        return 0;
    }
}

int sockunion_in6_cmp(const uint8_t *a, const uint8_t *b)
{
    for (int i = 0; i < 16; ++i) {
        if (a[i] != b[i]) {
            return a[i] > b[i] ? 1 : -1;
        }
    }
    return 0;
}

/* Orders by family number and then by address; ports play no part. A NULL on either side counts as
   equal, and so do two unions of the same unsupported family. IPv4 words go to host order first,
   as a little-endian machine would otherwise let the last byte of the address decide. */
int sockunion_cmp(const union sockunion *a, const union sockunion *b)
{
    if (a == NULL || b == NULL) {
        return 0;
    }
    if (a->sa.sa_family != b->sa.sa_family) {
        return a->sa.sa_family > b->sa.sa_family ? 1 : -1;
    }
    if (a->sa.sa_family == AF_INET) {
        uint32_t x = ntohl(a->sin.sin_addr.s_addr);
        uint32_t y = ntohl(b->sin.sin_addr.s_addr);
        return x == y ? 0 : x > y ? 1 : -1;
    }
    if (a->sa.sa_family == AF_INET6) {
        return sockunion_in6_cmp(a->sin6.sin6_addr.s6_addr, b->sin6.sin6_addr.s6_addr);
    }
    return 0;
}

/* Ignores the port. Two unions of the same family other than IPv4 and IPv6 count as the same
   without a byte being compared. */
int sockunion_same(const union sockunion *a, const union sockunion *b)
{
    if (a->sa.sa_family != b->sa.sa_family) {
        return 0;
    }
    if (a->sa.sa_family == AF_INET) {
        return memcmp(&a->sin.sin_addr, &b->sin.sin_addr, 4) == 0;
    }
    if (a->sa.sa_family == AF_INET6) {
        return memcmp(&a->sin6.sin6_addr, &b->sin6.sin6_addr, 16) == 0;
    }
    return 1;
}

union sockunion *sockunion_dup(const union sockunion *su)
{
    union sockunion *copy = pal_mem_alloc(MTYPE_SOCKUNION, sizeof *copy);
    if (copy != NULL) {
        memcpy(copy, su, sizeof *copy);
    }
    return copy;
}

void sockunion_free(union sockunion *su)
{
    pal_mem_free(MTYPE_SOCKUNION, su);
}

void sockunion_normalise_mapped(union sockunion *su)
{
    static const uint8_t mapped[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
    if (su->sa.sa_family != AF_INET6 || memcmp(su->sin6.sin6_addr.s6_addr, mapped, 12) != 0) {
        return;
    }
    struct sockaddr_in sin;
    memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    sin.sin_port = su->sin6.sin6_port;
    memcpy(&sin.sin_addr, su->sin6.sin6_addr.s6_addr + 12, 4);
    memset(su, 0, sizeof *su);
    su->sin = sin;
}

/* NULL covers a failed call, a family other than the two IP ones and a failed allocation alike. */
static union sockunion *sockunion_from_kernel(int fd, int peer)
{
    union sockunion name;
    socklen_t len = sizeof name;
    memset(&name, 0, sizeof name);
    int rc = peer ? getpeername(fd, &name.sa, &len) : getsockname(fd, &name.sa, &len);
    if (rc < 0 || (name.sa.sa_family != AF_INET && name.sa.sa_family != AF_INET6)) {
        return NULL;
    }
    sockunion_normalise_mapped(&name);
    return sockunion_dup(&name);
}

union sockunion *sockunion_getpeername(int fd)
{
    return sockunion_from_kernel(fd, 1);
}

union sockunion *sockunion_getsockname(int fd)
{
    return sockunion_from_kernel(fd, 0);
}

int sockunion_stream_socket(union sockunion *su)
{
    /* The IPv6 default is written back to su, so a later sockunion_bind with the same union takes
       its IPv6 branch. */
    if (su->sa.sa_family == 0) {
        su->sa.sa_family = AF_INET6;
    }
    return ov_sock(su->sa.sa_family, SOCK_STREAM, 0);
}

int sockunion_socket(const union sockunion *su)
{
    int fd = socket(su->sa.sa_family, SOCK_STREAM, 0);
    return fd < 0 ? -1 : fd;
}

/* Changes the caller's su: the port in every IP case, and the address to the wildcard unless
   keep_address is set. */
int sockunion_bind(int fd, union sockunion *su, uint16_t port, int keep_address)
{
    if (su->sa.sa_family == AF_INET) {
        su->sin.sin_port = htons(port);
        if (!keep_address) {
            su->sin.sin_addr.s_addr = htonl(INADDR_ANY);
        }
    } else if (su->sa.sa_family == AF_INET6) {
        su->sin6.sin6_port = htons(port);
        if (!keep_address) {
            su->sin6.sin6_addr = in6addr_any;
        }
    }
    return bind(fd, &su->sa, (socklen_t)sockunion_len(su));
}

/* Returns 0 when connected at once, 1 when the connection is still in progress and -1 on failure.
   After 1 the caller has to wait for the socket to learn the outcome. The port goes into a copy,
   so su is unchanged. */
int sockunion_connect(int fd, const union sockunion *su, uint16_t port)
{
    union sockunion copy = *su;
    if (copy.sa.sa_family == AF_INET) {
        copy.sin.sin_port = htons(port);
    } else if (copy.sa.sa_family == AF_INET6) {
        copy.sin6.sin6_port = htons(port);
    }
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return -1;
    }
    if (!(flags & O_NONBLOCK)) {
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    int result;
    if (connect(fd, &copy.sa, (socklen_t)sockunion_len(&copy)) == 0) {
        result = 0;
    } else if (errno == EINPROGRESS) {
        result = 1;
    } else {
        return -1;
    }
    if (!(flags & O_NONBLOCK)) {
        fcntl(fd, F_SETFL, flags);
    }
    return result;
}

int sockunion_accept(int fd, union sockunion *su)
{
    union sockunion peer;
    for (;;) {
        /* accept overwrites len, so it is set again for each retry. */
        socklen_t len = sizeof peer;
        memset(&peer, 0, sizeof peer);
        int client = accept(fd, &peer.sa, &len);
        if (client >= 0) {
            sockunion_normalise_mapped(&peer);
            *su = peer;
            return client;
        }
        if (errno == EINTR) {
            continue;
        }
        /* -11 means that no connection is waiting, as opposed to a real error. In both cases su is
           left unwritten. */
        return errno == EAGAIN || errno == EWOULDBLOCK ? -11 : -1;
    }
}

const char *sockunion_ntop(const union sockunion *su, char *buffer, size_t size)
{
    if (su->sa.sa_family == AF_INET) {
        return core_inet_ntop(AF_INET, &su->sin.sin_addr, buffer, size);
    }
    if (su->sa.sa_family == AF_INET6) {
        return core_inet_ntop(AF_INET6, &su->sin6.sin6_addr, buffer, size);
    }
    return NULL;
}

char *sockunion_to_str(const union sockunion *su, char *buffer)
{
    /* The longest IPv4 text has 15 characters plus the terminator. For other families buffer must
       hold SU_ADDRSTRLEN bytes, as no size is passed in. */
    size_t size = su->sa.sa_family == AF_INET ? 16 : SU_ADDRSTRLEN;
    if (sockunion_ntop(su, buffer, size) == NULL) {
        buffer[0] = '\0';
    }
    return buffer;
}

int sockunion_log(const union sockunion *su, char *buffer, size_t size)
{
    if (size == 0) {
        return 0;
    }
    if (sockunion_ntop(su, buffer, size) == NULL) {
        snprintf(buffer, size, "af_unknown %d", su->sa.sa_family);
    }
    return 0;
}

char *sockunion_to_str_dup(const union sockunion *su)
{
    char text[SU_ADDRSTRLEN];
    if (sockunion_ntop(su, text, sizeof text) == NULL) {
        text[0] = '\0';
    }
    return pal_mem_strdup(MTYPE_TMP, text);
}

/* Clears su first, so the port is 0 after success and the old contents are lost even when the text
   is refused. */
int sockunion_from_str(const char *text, union sockunion *su)
{
    memset(su, 0, sizeof *su);
    if (core_inet_pton(AF_INET, text, &su->sin.sin_addr) == 1) {
        su->sa.sa_family = AF_INET;
        return 0;
    }
    if (core_inet_pton(AF_INET6, text, &su->sin6.sin6_addr) == 1) {
        su->sa.sa_family = AF_INET6;
        return 0;
    }
    return -1;
}

union sockunion *sockunion_from_str_new(const char *text)
{
    union sockunion *su = pal_mem_zalloc(MTYPE_SOCKUNION, sizeof *su);
    if (su == NULL) {
        return NULL;
    }
    if (sockunion_from_str(text, su) != 0) {
        sockunion_free(su);
        return NULL;
    }
    return su;
}
