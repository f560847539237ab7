/* Descriptor creators that never fail for lack of descriptors: on EMFILE or
 * ENFILE they raise the limits by 500 and try again. Accepting is the
 * exception: it leaves the limits alone. */
#ifndef PAL_SOCK_H
#define PAL_SOCK_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "pal_limits.h"

#ifdef __cplusplus
extern "C" {
#endif

/* pipe(2); -1 when it fails for another reason than the descriptor limits. */
int pal_pipe(int fds[2]);
/* socket(2); -1 as for pal_pipe. */
int ov_sock(int family, int type, int protocol);
/* accept(2): EMFILE and ENFILE are returned (-1 with errno), never
 * answered by raising a limit. */
int pal_sock_accept(int listener, struct sockaddr *address, socklen_t *length);
/* The system-wide file limit (on the port card) and the process's
 * descriptor limit raised to at least 102400. */
void ov_increase_process_fd_limit_to_max(void);
/* Closes every inherited descriptor from 3 upwards. */
void cleanup_inherited_fds(void);

/* Runs the command, once more after a failure; a second failure is logged
 * to the port's error log. Returns the exit status. */
int ov_system(const char *command);
void ov_pkt_dump(const uint8_t *data, int length, const char *label, unsigned number);

/* Socket options: setters pass an int of 4 bytes, getters fill one; both
 * return the system call's result. */
int pal_sock_set_router_alert(int fd, int value);
int pal_sock_set_tos(int fd, int value);
int pal_sock_get_tos(int fd, int *value);
int pal_sock_set_ttl(int fd, int value);
int pal_sock_get_ttl(int fd, int *value);
int pal_sock_set_hdrincl(int fd, int value);
int pal_sock_get_hdrincl(int fd, int *value);
int pal_sock_set_pktinfo(int fd, int value);
int pal_sock_get_pktinfo(int fd, int *value);
int pal_sock_set_mcast_ttl(int fd, int value);
int pal_sock_get_mcast_ttl(int fd, int *value);
int pal_sock_set_mcast_loop(int fd, int value);
int pal_sock_get_mcast_loop(int fd, int *value);
int pal_sock_set_mrt_init(int fd, int value);
int pal_sock_set_mrt_done(int fd, int value);
int pal_sock_set_mrt_pim(int fd, int value);
int pal_sock_set_mrt_add_vif(int fd, const void *record, socklen_t length);
int pal_sock_set_mrt_del_vif(int fd, const void *record, socklen_t length);
int pal_sock_set_mrt_add_mfc(int fd, const void *record, socklen_t length);
int pal_sock_set_mrt_del_mfc(int fd, const void *record, socklen_t length);
int pal_sock_set_ipv6_pktinfo(int fd, int value);
int pal_sock_get_ipv6_pktinfo(int fd, int *value);
int pal_sock_set_ipv6_hoplimit(int fd, int value);
int pal_sock_get_ipv6_hoplimit(int fd, int *value);
int pal_sock_set_ipv6_unicast_hops(int fd, int value);
int pal_sock_get_ipv6_unicast_hops(int fd, int *value);
int pal_sock_set_ipv6_mcast_hops(int fd, int value);
int pal_sock_get_ipv6_mcast_hops(int fd, int *value);
int pal_sock_set_ipv6_mcast_loop(int fd, int value);
int pal_sock_get_ipv6_mcast_loop(int fd, int *value);
int pal_sock_set_ipv6_tclass(int fd, int value);
int pal_sock_get_ipv6_tclass(int fd, int *value);
int pal_sock_set_ipv6_checksum(int fd, int value);
int pal_sock_get_ipv6_checksum(int fd, int *value);
int pal_sock_set_icmpv6_filter(int fd, const void *filter32);
int pal_sock_set_reuseaddr(int fd, int value);
int pal_sock_get_reuseaddr(int fd, int *value);
int pal_sock_set_reuseport(int fd, int value);
int pal_sock_set_broadcast(int fd, int value);
int pal_sock_get_broadcast(int fd, int *value);
int pal_sock_set_sndbuf(int fd, int value);
int pal_sock_set_rcvbuf(int fd, int value);
int pal_sock_get_rcvbuf(int fd, int *value);
int pal_sock_get_error(int fd, int *value);
int pal_sock_set_bindtodevice(int fd, const char *name);
int pal_sock_get_bindtodevice(int fd, char *name, socklen_t size);
int pal_sock_set_nodelay(int fd, int value);
int pal_sock_get_nodelay(int fd, int *value);

int pal_sock_set_nonblocking(int fd, int on);
int pal_sock_get_nonblocking(int fd, int *on);
int pal_fd_readable(int fd);
void pal_sock_drain(int fd, int rcvbuf);
void pal_sock_flush_rx(int fd);
int pal_sock_get_pktinfo_ifindex(int fd, int family);

int pal_sock_ipv4_mcast_if(int fd, struct in_addr address, int ifindex);
int pal_sock_ipv4_mreqn(int fd, int option, struct in_addr address, struct in_addr group, int ifindex);
int pal_sock_ipv4_join(int fd, struct in_addr group, struct in_addr address, int ifindex);
int pal_sock_ipv4_leave(int fd, struct in_addr group, struct in_addr address, int ifindex);
int pal_sock_ipv6_join(int fd, const struct in6_addr *group, int ifindex);
int pal_sock_ipv6_leave(int fd, const struct in6_addr *group, int ifindex);
int pal_packet_mcast_add(int fd, const uint8_t mac[6], int ifindex);
int pal_packet_mcast_drop(int fd, const uint8_t mac[6], int ifindex);

/* TCP signature keys through the port kernel's own option; on a stock
 * kernel -1 with ENOPROTOOPT. */
int pal_tcp_md5_set(int fd, int on, const struct sockaddr_in *a, const struct sockaddr_in *b, const char *key);
int pal_tcp_md5_set6(int fd, int on, const struct sockaddr_in6 *a, const struct sockaddr_in6 *b,
                     const char *key);

int pal_if_get_hwaddr(const char *ifname, uint8_t out[6]);
int pal_neigh_lookup(int family, const void *address, const char *ifname, int ifindex, uint8_t out[6]);

#ifdef __cplusplus
}
#endif

#endif
