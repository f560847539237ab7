#define _GNU_SOURCE
#include "pal_sock.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pal_memory.h"
#include "pal_port.h"

/* Retries while the limits can be raised; a limit that cannot be raised
 * ends the retries with the call's own failure instead of stopping the
 * daemon. */
#define PAL_RETRY_ON_LIMITS(call, result)                                   \
    do {                                                                     \
        for (;;) {                                                           \
            (result) = (call);                                               \
            if ((result) >= 0 || (errno != EMFILE && errno != ENFILE))       \
                break;                                                       \
            int saved_ = errno;                                              \
            int raised_ = pal_raise_fd_limit(saved_);                        \
            if (raised_ != 0) {                                              \
                errno = saved_;                                              \
                break;                                                       \
            }                                                                \
        }                                                                    \
    } while (0)

int pal_pipe(int fds[2])
{
    int rc;
    PAL_RETRY_ON_LIMITS(pipe(fds), rc);
    if (rc < 0 && errno != EMFILE && errno != ENFILE)
        rc = pipe(fds); /* one more try for a transient failure */
    return rc < 0 ? -1 : 0;
}

int ov_sock(int family, int type, int protocol)
{
    int fd;
    PAL_RETRY_ON_LIMITS(socket(family, type, protocol), fd);
    if (fd < 0 && errno != EMFILE && errno != ENFILE)
        fd = socket(family, type, protocol);
    return fd < 0 ? -1 : fd;
}

/* Unlike the creators above, accept never raises a limit: how many
 * descriptors it takes is the peers' choice, and a peer that keeps
 * connecting would raise them without bound. EMFILE and ENFILE go back to
 * the listener, which pauses and accepts again once descriptors are back. */
int pal_sock_accept(int listener, struct sockaddr *address, socklen_t *length)
{
    return accept(listener, address, length);
}

#define OV_FD_LIMIT_MAX 102400

void ov_increase_process_fd_limit_to_max(void)
{
    if (pal_port_kernel_detected()) {
        char path[256];
        if (pal_path(path, sizeof path, "/proc/sys/fs/file-max")) {
            FILE *f = fopen(path, "r+");
            if (f) {
                unsigned long max = 0;
                if (fscanf(f, "%lu", &max) == 1 && max < OV_FD_LIMIT_MAX) {
                    rewind(f);
                    fprintf(f, "%d\n", OV_FD_LIMIT_MAX);
                }
                fclose(f);
            }
        }
    }
    struct rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0)
        return;
    struct rlimit want = rl;
    if (want.rlim_max != RLIM_INFINITY && want.rlim_max < OV_FD_LIMIT_MAX)
        want.rlim_max = OV_FD_LIMIT_MAX;
    if (want.rlim_cur != RLIM_INFINITY && want.rlim_cur < OV_FD_LIMIT_MAX)
        want.rlim_cur = OV_FD_LIMIT_MAX;
    if (setrlimit(RLIMIT_NOFILE, &want) != 0) {
        /* Without the right to raise the hard limit, go as far as it. */
        want.rlim_max = rl.rlim_max;
        if (want.rlim_cur > rl.rlim_max)
            want.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &want);
    }
}

void cleanup_inherited_fds(void)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        abort(); /* the port card always has /proc */
    int self = dirfd(dir);
    int fds[1024];
    int n = 0;
    struct dirent *de;
    /* Closing while reading the directory would change it under us. */
    while ((de = readdir(dir)) != NULL && n < (int)(sizeof fds / sizeof fds[0])) {
        char *end;
        long fd = strtol(de->d_name, &end, 10);
        if (*end || end == de->d_name || fd < 3 || fd == self)
            continue;
        fds[n++] = (int)fd;
    }
    closedir(dir);
    for (int i = 0; i < n; i++)
        close(fds[i]);
}

int ov_system(const char *command)
{
    int status = system(command);
    if (status == 0)
        return 0;
    /* The port kernel sometimes needs a socket round before the retry
     * succeeds. */
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0)
        close(fd);
    status = system(command);
    if (status == 0)
        return 0;
    char path[512];
    if (pal_path(path, sizeof path, "/shared/port/error_log.txt")) {
        FILE *f = fopen(path, "a");
        if (f) {
            fprintf(f, "system(%s) failed again and returned %d\n", command, status);
            fclose(f);
        }
    }
    fprintf(stderr, "system(%s) failed again and returned %d\n", command, status);
    return status;
}

void ov_pkt_dump(const uint8_t *data, int length, const char *label, unsigned number)
{
    fprintf(stderr, " ========= Pkt(len %d) Dump Start %s : %u ==============\n", length, label, number);
    for (int i = 0; i < length; i += 16) {
        fprintf(stderr, "%06x ", i);
        for (int j = i; j < length && j < i + 16; j++)
            fprintf(stderr, "%02x ", data[j]);
        fprintf(stderr, "\n");
    }
    fprintf(stderr, " ========= Pkt Dump End %s : %u ==============\n", label, number);
}

/* ---- socket options ----------------------------------------------------- */

static int set_int(int fd, int level, int option, int value)
{
    return setsockopt(fd, level, option, &value, sizeof value);
}

static int get_int(int fd, int level, int option, int *value)
{
    socklen_t len = sizeof *value;
    return getsockopt(fd, level, option, value, &len);
}

#define PAL_SOCKOPT_SET(name, level, option) \
    int pal_sock_set_##name(int fd, int value) { return set_int(fd, level, option, value); }
#define PAL_SOCKOPT_GET(name, level, option) \
    int pal_sock_get_##name(int fd, int *value) { return get_int(fd, level, option, value); }
#define PAL_SOCKOPT_RECORD(name, level, option)                                      \
    int pal_sock_set_##name(int fd, const void *record, socklen_t length)           \
    {                                                                                \
        return setsockopt(fd, level, option, record, length);                        \
    }

enum {
    PAL_IP_TOS = 1, PAL_IP_TTL = 2, PAL_IP_HDRINCL = 3, PAL_IP_ROUTER_ALERT = 5, PAL_IP_PKTINFO = 8,
    PAL_IP_PKTOPTIONS = 9, PAL_IP_MULTICAST_IF = 32, PAL_IP_MULTICAST_TTL = 33, PAL_IP_MULTICAST_LOOP = 34,
    PAL_IP_ADD_MEMBERSHIP = 35, PAL_IP_DROP_MEMBERSHIP = 36,
    PAL_MRT_INIT = 200, PAL_MRT_DONE = 201, PAL_MRT_ADD_VIF = 202, PAL_MRT_DEL_VIF = 203,
    PAL_MRT_ADD_MFC = 204, PAL_MRT_DEL_MFC = 205, PAL_MRT_PIM = 208,
    PAL_IPV6_PKTINFO_OLD = 2, PAL_IPV6_PKTOPTIONS = 6, PAL_IPV6_HOPLIMIT_OLD = 8, PAL_IPV6_UNICAST_HOPS = 16,
    PAL_IPV6_MULTICAST_HOPS = 18, PAL_IPV6_MULTICAST_LOOP = 19, PAL_IPV6_JOIN = 20, PAL_IPV6_LEAVE = 21,
    PAL_IPV6_TCLASS = 67, PAL_IPV6_CHECKSUM = 7, PAL_ICMPV6_FILTER = 1,
    PAL_SO_REUSEADDR = 2, PAL_SO_ERROR = 4, PAL_SO_BROADCAST = 6, PAL_SO_SNDBUF = 7, PAL_SO_RCVBUF = 8,
    PAL_SO_BINDTODEVICE = 25, PAL_TCP_NODELAY = 1,
    PAL_PACKET_ADD_MEMBERSHIP = 1, PAL_PACKET_DROP_MEMBERSHIP = 2, PAL_SOL_PACKET = 263,
    PAL_TCP_MD5_PORT_OPTION = 1004
};

PAL_SOCKOPT_SET(router_alert, IPPROTO_IP, PAL_IP_ROUTER_ALERT)
PAL_SOCKOPT_SET(tos, IPPROTO_IP, PAL_IP_TOS)
PAL_SOCKOPT_GET(tos, IPPROTO_IP, PAL_IP_TOS)
PAL_SOCKOPT_SET(ttl, IPPROTO_IP, PAL_IP_TTL)
PAL_SOCKOPT_GET(ttl, IPPROTO_IP, PAL_IP_TTL)
PAL_SOCKOPT_SET(hdrincl, IPPROTO_IP, PAL_IP_HDRINCL)
PAL_SOCKOPT_GET(hdrincl, IPPROTO_IP, PAL_IP_HDRINCL)
PAL_SOCKOPT_SET(pktinfo, IPPROTO_IP, PAL_IP_PKTINFO)
PAL_SOCKOPT_GET(pktinfo, IPPROTO_IP, PAL_IP_PKTINFO)
PAL_SOCKOPT_SET(mcast_ttl, IPPROTO_IP, PAL_IP_MULTICAST_TTL)
PAL_SOCKOPT_GET(mcast_ttl, IPPROTO_IP, PAL_IP_MULTICAST_TTL)
PAL_SOCKOPT_SET(mcast_loop, IPPROTO_IP, PAL_IP_MULTICAST_LOOP)
PAL_SOCKOPT_GET(mcast_loop, IPPROTO_IP, PAL_IP_MULTICAST_LOOP)
PAL_SOCKOPT_SET(mrt_init, IPPROTO_IP, PAL_MRT_INIT)
PAL_SOCKOPT_SET(mrt_done, IPPROTO_IP, PAL_MRT_DONE)
PAL_SOCKOPT_SET(mrt_pim, IPPROTO_IP, PAL_MRT_PIM)
PAL_SOCKOPT_RECORD(mrt_add_vif, IPPROTO_IP, PAL_MRT_ADD_VIF)
PAL_SOCKOPT_RECORD(mrt_del_vif, IPPROTO_IP, PAL_MRT_DEL_VIF)
PAL_SOCKOPT_RECORD(mrt_add_mfc, IPPROTO_IP, PAL_MRT_ADD_MFC)
PAL_SOCKOPT_RECORD(mrt_del_mfc, IPPROTO_IP, PAL_MRT_DEL_MFC)
PAL_SOCKOPT_SET(ipv6_pktinfo, IPPROTO_IPV6, PAL_IPV6_PKTINFO_OLD)
PAL_SOCKOPT_GET(ipv6_pktinfo, IPPROTO_IPV6, PAL_IPV6_PKTINFO_OLD)
PAL_SOCKOPT_SET(ipv6_hoplimit, IPPROTO_IPV6, PAL_IPV6_HOPLIMIT_OLD)
PAL_SOCKOPT_GET(ipv6_hoplimit, IPPROTO_IPV6, PAL_IPV6_HOPLIMIT_OLD)
PAL_SOCKOPT_SET(ipv6_unicast_hops, IPPROTO_IPV6, PAL_IPV6_UNICAST_HOPS)
PAL_SOCKOPT_GET(ipv6_unicast_hops, IPPROTO_IPV6, PAL_IPV6_UNICAST_HOPS)
PAL_SOCKOPT_SET(ipv6_mcast_hops, IPPROTO_IPV6, PAL_IPV6_MULTICAST_HOPS)
PAL_SOCKOPT_GET(ipv6_mcast_hops, IPPROTO_IPV6, PAL_IPV6_MULTICAST_HOPS)
PAL_SOCKOPT_SET(ipv6_mcast_loop, IPPROTO_IPV6, PAL_IPV6_MULTICAST_LOOP)
PAL_SOCKOPT_GET(ipv6_mcast_loop, IPPROTO_IPV6, PAL_IPV6_MULTICAST_LOOP)
PAL_SOCKOPT_SET(ipv6_checksum, IPPROTO_RAW, PAL_IPV6_CHECKSUM)
PAL_SOCKOPT_GET(ipv6_checksum, IPPROTO_RAW, PAL_IPV6_CHECKSUM)
PAL_SOCKOPT_SET(reuseaddr, SOL_SOCKET, PAL_SO_REUSEADDR)
PAL_SOCKOPT_GET(reuseaddr, SOL_SOCKET, PAL_SO_REUSEADDR)
PAL_SOCKOPT_SET(broadcast, SOL_SOCKET, PAL_SO_BROADCAST)
PAL_SOCKOPT_GET(broadcast, SOL_SOCKET, PAL_SO_BROADCAST)
PAL_SOCKOPT_SET(sndbuf, SOL_SOCKET, PAL_SO_SNDBUF)
PAL_SOCKOPT_SET(rcvbuf, SOL_SOCKET, PAL_SO_RCVBUF)
PAL_SOCKOPT_GET(rcvbuf, SOL_SOCKET, PAL_SO_RCVBUF)
PAL_SOCKOPT_GET(error, SOL_SOCKET, PAL_SO_ERROR)
PAL_SOCKOPT_SET(nodelay, IPPROTO_TCP, PAL_TCP_NODELAY)
PAL_SOCKOPT_GET(nodelay, IPPROTO_TCP, PAL_TCP_NODELAY)

int pal_sock_set_ipv6_tclass(int fd, int value)
{
    if (set_int(fd, IPPROTO_IPV6, PAL_IPV6_TCLASS, value) == 0)
        return 0;
    /* Older kernels take the class as one byte. */
    uint8_t byte = (uint8_t)value;
    return setsockopt(fd, IPPROTO_IPV6, PAL_IPV6_TCLASS, &byte, 1);
}

int pal_sock_get_ipv6_tclass(int fd, int *value)
{
    uint8_t buf[4] = {0};
    socklen_t len = sizeof buf;
    int rc = getsockopt(fd, IPPROTO_IPV6, PAL_IPV6_TCLASS, buf, &len);
    if (rc == 0) {
        int v = 0;
        if (len == sizeof v)
            memcpy(&v, buf, sizeof v);
        else
            v = buf[0];
        *value = v & 0xff;
    }
    return rc;
}

int pal_sock_set_icmpv6_filter(int fd, const void *filter32)
{
    return setsockopt(fd, IPPROTO_ICMPV6, PAL_ICMPV6_FILTER, filter32, 32);
}

int pal_sock_set_reuseport(int fd, int value)
{
    (void)fd;
    (void)value;
    errno = EINVAL; /* the port card's kernel has no port reuse */
    return -1;
}

int pal_sock_set_bindtodevice(int fd, const char *name)
{
    char ifname[16] = {0};
    strncpy(ifname, name, sizeof ifname - 1);
    return setsockopt(fd, SOL_SOCKET, PAL_SO_BINDTODEVICE, ifname, sizeof ifname);
}

int pal_sock_get_bindtodevice(int fd, char *name, socklen_t size)
{
    socklen_t len = size;
    return getsockopt(fd, SOL_SOCKET, PAL_SO_BINDTODEVICE, name, &len);
}

int pal_sock_set_nonblocking(int fd, int on)
{
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0)
        return errno;
    fl = on ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
    fcntl(fd, F_SETFL, fl);
    return 0;
}

int pal_sock_get_nonblocking(int fd, int *on)
{
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0)
        return errno;
    *on = (fl & O_NONBLOCK) != 0;
    return 0;
}

int pal_fd_readable(int fd)
{
    struct pollfd p = {.fd = fd, .events = POLLIN};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void pal_sock_drain(int fd, int rcvbuf)
{
    pal_sock_set_rcvbuf(fd, 0);
    for (;;) {
        struct pollfd p = {.fd = fd, .events = POLLIN | POLLPRI};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLPRI)))
            break;
        char buf[2048];
        if (recv(fd, buf, sizeof buf, MSG_DONTWAIT) < 0 && errno != EINTR)
            break;
    }
    pal_sock_set_rcvbuf(fd, rcvbuf);
}

void pal_sock_flush_rx(int fd)
{
    int size = 0;
    if (pal_sock_get_rcvbuf(fd, &size) != 0)
        return;
    /* The kernel reports twice the size that was set. */
    pal_sock_drain(fd, size / 2);
}

int pal_sock_get_pktinfo_ifindex(int fd, int family)
{
    int level = family == AF_INET6 ? IPPROTO_IPV6 : IPPROTO_IP;
    int on_opt = family == AF_INET6 ? PAL_IPV6_PKTINFO_OLD : PAL_IP_PKTINFO;
    int opts = family == AF_INET6 ? PAL_IPV6_PKTOPTIONS : PAL_IP_PKTOPTIONS;
    int was = 0;
    get_int(fd, level, on_opt, &was);
    if (!was)
        set_int(fd, level, on_opt, 1);
    union {
        struct cmsghdr align;
        uint8_t buf[512];
    } control;
    socklen_t len = sizeof control.buf;
    int ifindex = -1;
    if (getsockopt(fd, level, opts, control.buf, &len) == 0 && len <= sizeof control.buf) {
        struct msghdr msg;
        memset(&msg, 0, sizeof msg);
        msg.msg_control = control.buf;
        msg.msg_controllen = len;
        for (struct cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (family == AF_INET6 && c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO &&
                c->cmsg_len >= CMSG_LEN(sizeof(struct in6_pktinfo))) {
                struct in6_pktinfo pi;
                memcpy(&pi, CMSG_DATA(c), sizeof pi);
                ifindex = (int)pi.ipi6_ifindex;
            } else if (family != AF_INET6 && c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO &&
                       c->cmsg_len >= CMSG_LEN(sizeof(struct in_pktinfo))) {
                struct in_pktinfo pi;
                memcpy(&pi, CMSG_DATA(c), sizeof pi);
                ifindex = pi.ipi_ifindex;
            }
        }
    }
    if (!was)
        set_int(fd, level, on_opt, 0);
    return ifindex;
}

int pal_sock_ipv4_mcast_if(int fd, struct in_addr address, int ifindex)
{
    struct ip_mreqn m;
    memset(&m, 0, sizeof m);
    if (ifindex)
        m.imr_ifindex = ifindex;
    else
        m.imr_address = address;
    return setsockopt(fd, IPPROTO_IP, PAL_IP_MULTICAST_IF, &m, sizeof m);
}

int pal_sock_ipv4_mreqn(int fd, int option, struct in_addr address, struct in_addr group, int ifindex)
{
    if (option != PAL_IP_MULTICAST_IF && option != PAL_IP_ADD_MEMBERSHIP && option != PAL_IP_DROP_MEMBERSHIP) {
        errno = EINVAL;
        return -1;
    }
    struct ip_mreqn m;
    memset(&m, 0, sizeof m);
    m.imr_multiaddr = group;
    m.imr_address = address;
    m.imr_ifindex = ifindex;
    return setsockopt(fd, IPPROTO_IP, option, &m, sizeof m);
}

static int ipv4_membership(int fd, int option, struct in_addr group, struct in_addr address, int ifindex)
{
    struct in_addr any = {0};
    return ifindex ? pal_sock_ipv4_mreqn(fd, option, any, group, ifindex)
                   : pal_sock_ipv4_mreqn(fd, option, address, group, 0);
}

int pal_sock_ipv4_join(int fd, struct in_addr group, struct in_addr address, int ifindex)
{
    return ipv4_membership(fd, PAL_IP_ADD_MEMBERSHIP, group, address, ifindex);
}

int pal_sock_ipv4_leave(int fd, struct in_addr group, struct in_addr address, int ifindex)
{
    return ipv4_membership(fd, PAL_IP_DROP_MEMBERSHIP, group, address, ifindex);
}

static int ipv6_membership(int fd, int option, const struct in6_addr *group, int ifindex)
{
    struct ipv6_mreq m;
    memset(&m, 0, sizeof m);
    m.ipv6mr_multiaddr = *group;
    m.ipv6mr_interface = (unsigned)ifindex;
    return setsockopt(fd, IPPROTO_IPV6, option, &m, sizeof m);
}

int pal_sock_ipv6_join(int fd, const struct in6_addr *group, int ifindex)
{
    return ipv6_membership(fd, PAL_IPV6_JOIN, group, ifindex);
}

int pal_sock_ipv6_leave(int fd, const struct in6_addr *group, int ifindex)
{
    return ipv6_membership(fd, PAL_IPV6_LEAVE, group, ifindex);
}

static int packet_membership(int fd, int option, const uint8_t mac[6], int ifindex)
{
    struct packet_mreq m;
    memset(&m, 0, sizeof m);
    m.mr_ifindex = ifindex;
    m.mr_type = PACKET_MR_MULTICAST;
    m.mr_alen = 6;
    memcpy(m.mr_address, mac, 6);
    return setsockopt(fd, PAL_SOL_PACKET, option, &m, sizeof m);
}

int pal_packet_mcast_add(int fd, const uint8_t mac[6], int ifindex)
{
    return packet_membership(fd, PAL_PACKET_ADD_MEMBERSHIP, mac, ifindex);
}

int pal_packet_mcast_drop(int fd, const uint8_t mac[6], int ifindex)
{
    return packet_membership(fd, PAL_PACKET_DROP_MEMBERSHIP, mac, ifindex);
}

/* The port kernel's signature-key request: operation, the two addresses as
 * 128-byte socket addresses, the key's length and a pointer to its text. */
struct pal_tcp_md5_req {
    uint32_t op; /* 1 set, 2 clear */
    struct sockaddr_storage addr_b;
    struct sockaddr_storage addr_a;
    uint32_t key_len;
    char *key;
};
_Static_assert(sizeof(struct sockaddr_storage) == 128, "socket addresses of 128 bytes");

static int tcp_md5(int fd, int on, const void *a, const void *b, socklen_t alen, const char *key)
{
    if (!pal_port_kernel_detected()) {
        errno = ENOPROTOOPT;
        return -1;
    }
    struct pal_tcp_md5_req req;
    memset(&req, 0, sizeof req);
    req.op = on ? 1 : 2;
    memcpy(&req.addr_b, b, alen);
    memcpy(&req.addr_a, a, alen);
    char *copy = NULL;
    if (on && key) {
        copy = pal_mem_strdup(MTYPE_MD5_KEY_STRING, key);
        if (!copy)
            exit(254);
        req.key = copy;
        req.key_len = (uint32_t)strlen(copy);
    }
    int rc = setsockopt(fd, IPPROTO_TCP, PAL_TCP_MD5_PORT_OPTION, &req, sizeof req);
    int saved = errno;
    if (copy) {
        /* The key is a secret: do not leave it in freed memory. */
        explicit_bzero(copy, strlen(copy));
        pal_mem_free(MTYPE_MD5_KEY_STRING, copy);
    }
    explicit_bzero(&req, sizeof req);
    errno = saved;
    return rc;
}

int pal_tcp_md5_set(int fd, int on, const struct sockaddr_in *a, const struct sockaddr_in *b, const char *key)
{
    return tcp_md5(fd, on, a, b, sizeof *a, key);
}

int pal_tcp_md5_set6(int fd, int on, const struct sockaddr_in6 *a, const struct sockaddr_in6 *b,
                     const char *key)
{
    return tcp_md5(fd, on, a, b, sizeof *a, key);
}

int pal_if_get_hwaddr(const char *ifname, uint8_t out[6])
{
    int fd = ov_sock(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    strncpy(ifr.ifr_name, ifname, IFNAMSIZ - 1);
    int rc = ioctl(fd, SIOCGIFHWADDR, &ifr);
    close(fd);
    if (rc < 0)
        return -1;
    memcpy(out, ifr.ifr_hwaddr.sa_data, 6);
    return 1;
}

static int neigh_lookup_v4(const struct in_addr *address, const char *ifname, uint8_t out[6])
{
    int fd = ov_sock(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    struct arpreq req;
    memset(&req, 0, sizeof req);
    struct sockaddr_in *sin = (struct sockaddr_in *)&req.arp_pa;
    sin->sin_family = AF_INET;
    sin->sin_addr = *address;
    strncpy(req.arp_dev, ifname, sizeof req.arp_dev - 1);
    int rc = ioctl(fd, SIOCGARP, &req);
    close(fd);
    if (rc < 0 || !(req.arp_flags & ATF_COM))
        return -1;
    memcpy(out, req.arp_ha.sa_data, 6);
    return 1;
}

#define PAL_NUD_MASK 0x9e

static int neigh_lookup_v6(const struct in6_addr *address, int ifindex, uint8_t out[6])
{
    int fd = ov_sock(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    int size = 32768;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    /* A kernel that never ends the dump must not hold the daemon. */
    struct timeval tv = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    struct sockaddr_nl local = {.nl_family = AF_NETLINK};
    if (bind(fd, (struct sockaddr *)&local, sizeof local) < 0) {
        close(fd);
        return -1;
    }
    struct {
        struct nlmsghdr h;
        struct ndmsg nd;
        struct rtattr dst;
        struct in6_addr addr;
    } req;
    memset(&req, 0, sizeof req);
    req.h.nlmsg_len = sizeof req;
    req.h.nlmsg_type = RTM_GETNEIGH;
    req.h.nlmsg_flags = NLM_F_REQUEST | NLM_F_MATCH;
    req.h.nlmsg_seq = 0;
    req.h.nlmsg_pid = (uint32_t)pthread_self();
    req.nd.ndm_family = AF_INET6;
    req.nd.ndm_ifindex = ifindex;
    req.nd.ndm_state = PAL_NUD_MASK;
    req.nd.ndm_type = 1;
    req.dst.rta_type = NDA_DST;
    req.dst.rta_len = RTA_LENGTH(sizeof(struct in6_addr));
    req.addr = *address;
    struct sockaddr_nl kernel = {.nl_family = AF_NETLINK};
    if (sendto(fd, &req, sizeof req, 0, (struct sockaddr *)&kernel, sizeof kernel) < 0) {
        close(fd);
        return -1;
    }
    int found = -1;
    union {
        struct nlmsghdr align;
        char buf[16384];
    } rx;
    for (;;) {
        struct sockaddr_nl from;
        socklen_t flen = sizeof from;
        ssize_t n = recvfrom(fd, rx.buf, sizeof rx.buf, 0, (struct sockaddr *)&from, &flen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        int done = 0;
        for (struct nlmsghdr *h = &rx.align; NLMSG_OK(h, (size_t)n); h = NLMSG_NEXT(h, n)) {
            if (from.nl_pid != 0 || h->nlmsg_seq != 0) {
                printf("not matching nladdr.nl_pid %d h->nlmsg_pid %d h->nlmsg_seq %d\n", (int)from.nl_pid,
                       (int)h->nlmsg_pid, (int)h->nlmsg_seq);
                continue;
            }
            if (h->nlmsg_type == NLMSG_DONE) {
                done = 1;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                printf("NLMSG_ERROR");
                done = 1;
                break;
            }
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(struct ndmsg))) {
                done = 1;
                break;
            }
            if (h->nlmsg_type != RTM_NEWNEIGH)
                continue;
            struct ndmsg *nd = NLMSG_DATA(h);
            if (nd->ndm_family != AF_INET6 || nd->ndm_ifindex != ifindex || !(nd->ndm_state & PAL_NUD_MASK))
                continue;
            struct rtattr *tb[NDA_MAX + 1 > 11 ? NDA_MAX + 1 : 11];
            memset(tb, 0, sizeof tb);
            int alen = (int)h->nlmsg_len - (int)NLMSG_LENGTH(sizeof *nd);
            for (struct rtattr *a = (struct rtattr *)((char *)nd + NLMSG_ALIGN(sizeof *nd)); RTA_OK(a, alen);
                 a = RTA_NEXT(a, alen))
                if (a->rta_type <= 10)
                    tb[a->rta_type] = a;
            if (tb[NDA_DST] && RTA_PAYLOAD(tb[NDA_DST]) >= sizeof(struct in6_addr) && tb[NDA_LLADDR] &&
                RTA_PAYLOAD(tb[NDA_LLADDR]) >= 6 &&
                memcmp(RTA_DATA(tb[NDA_DST]), address, sizeof(struct in6_addr)) == 0) {
                memcpy(out, RTA_DATA(tb[NDA_LLADDR]), 6);
                found = 1;
                done = 1;
                break;
            }
        }
        if (done)
            break;
    }
    close(fd);
    return found;
}

int pal_neigh_lookup(int family, const void *address, const char *ifname, int ifindex, uint8_t out[6])
{
    if (family == AF_INET)
        return neigh_lookup_v4(address, ifname, out);
    return neigh_lookup_v6(address, ifindex, out);
}
