/*
 * Module host: runs the port's kernel modules in one process on the
 * user-space kernel API and serves their devices and /proc files as
 * sockets below the path root (PROTOEMU_ROOT), until SIGTERM or SIGINT.
 *
 *   kmodhost [--load MODULE]... [--param MODULE.NAME=VALUE]...
 *            [--node NAME:MINOR]... [--nic IFNAME] [--demo-protocol]
 *            [--netdev IFNAME]... [--llm-wire IFNAME]
 *
 * Modules: pktstack, protocore, ov_forwarder, tpoam, and the stand-in stack layers ethstack,
 * mplsstack and gachstack. --node serves "/dev/NAME%d" for a minor of a
 * registered character device; every /proc file is served at
 * "/proc/<path>". --nic attaches the stand-in NIC to a network interface.
 * --demo-protocol registers a small protocol (id 0, "simproto") that
 * answers the device's protocol ioctls, for tests of the device layer.
 * --netdev registers a stand-in network device of that name with the MTU of
 * the system interface of the same name (the backplane "ovvnet1").
 * --llm-wire hands every frame arriving on a system interface to the
 * link-layer module's receive path, as the port's wire would (ov_forwarder).
 * "ready" is printed once everything is served.
 */
#define _GNU_SOURCE
#include <kapi/kapi.h>
#include <kapi/kapi_devserver.h>
#include <kapi/ovnam_sim.h>

#include "kapi_path.h"
#include "sim_stack_layers.h"
#include "sim_demo_protocol.h"

#include <arpa/inet.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#define MAX_ITEMS 32


/* ---- the port's wire, for the link-layer module's receive hook ---------- */
static int wire_fd = -1;
/* Written by the main thread, read by the wire thread. */
static int wire_running;
static pthread_t wire_thread;

static void *wire_main(void *arg)
{
    unsigned char buf[9216];
    struct net_device *dev = dev_get_by_name(&init_net, "ovint0");

    (void)arg;
    while (__atomic_load_n(&wire_running, __ATOMIC_ACQUIRE)) {
        struct pollfd p = {wire_fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        ssize_t n = recv(wire_fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0)
            continue;
        struct sk_buff *skb = alloc_skb((unsigned int)n + 128, GFP_ATOMIC);
        if (!skb)
            continue;
        skb_reserve(skb, 64);
        memcpy(skb_put(skb, (unsigned int)n), buf, (size_t)n);
        skb->dev = dev;
        local_bh_disable();
        ovnam_sim_llm_deliver(skb);
        local_bh_enable();
    }
    dev_put(dev);
    return NULL;
}

static int wire_attach(const char *ifname)
{
    struct sockaddr_ll sll = {0};

    wire_fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
    if (wire_fd < 0)
        return -errno;
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(ETH_P_ALL);
    sll.sll_ifindex = (int)if_nametoindex(ifname);
    if (!sll.sll_ifindex || bind(wire_fd, (struct sockaddr *)&sll, sizeof sll) < 0) {
        close(wire_fd);
        wire_fd = -1;
        return -ENODEV;
    }
    __atomic_store_n(&wire_running, 1, __ATOMIC_RELEASE);
    if (pthread_create(&wire_thread, NULL, wire_main, NULL) != 0) {
        __atomic_store_n(&wire_running, 0, __ATOMIC_RELEASE);
        return -EAGAIN;
    }
    return 0;
}

static void wire_detach(void)
{
    if (wire_fd < 0)
        return;
    __atomic_store_n(&wire_running, 0, __ATOMIC_RELEASE);
    pthread_join(wire_thread, NULL);
    close(wire_fd);
    wire_fd = -1;
}

static void netdev_add_like_system(const char *name)
{
    struct net_device *d = kapi_netdev_add(name);
    struct ifreq ifr;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);

    memset(&ifr, 0, sizeof ifr);
    snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", name);
    if (d && fd >= 0 && ioctl(fd, SIOCGIFMTU, &ifr) == 0)
        d->mtu = (unsigned int)ifr.ifr_mtu;
    if (fd >= 0)
        close(fd);
}

static int load(const char *name)
{
    if (!strcmp(name, "ethstack"))
        return sim_ethstack_register();
    if (!strcmp(name, "mplsstack"))
        return sim_mplsstack_register();
    if (!strcmp(name, "gachstack"))
        return sim_gachstack_register();
    return kapi_module_load(name);
}

static void unload(const char *name)
{
    if (!strcmp(name, "ethstack"))
        sim_ethstack_unregister();
    else if (!strcmp(name, "mplsstack"))
        sim_mplsstack_unregister();
    else if (!strcmp(name, "gachstack"))
        sim_gachstack_unregister();
    else
        kapi_module_unload(name);
}

static void serve_proc_file(const char *proc_path, void *arg)
{
    char abs[256], sock[256];
    (void)arg;
    snprintf(abs, sizeof abs, "/proc/%s", proc_path);
    if (kapi_path(abs, sock, sizeof sock) && kapi_serve_proc(sock, proc_path) != 0)
        fprintf(stderr, "kmodhost: cannot serve %s\n", sock);
}

int main(int argc, char **argv)
{
    const char *mods[MAX_ITEMS], *nodes[MAX_ITEMS], *netdevs[MAX_ITEMS], *nic = NULL, *wire = NULL;
    int nmods = 0, nnodes = 0, nnetdevs = 0, demo = 0;

    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : NULL;
        if (!strcmp(a, "--load") && v && nmods < MAX_ITEMS) {
            mods[nmods++] = v;
            i++;
        } else if (!strcmp(a, "--node") && v && nnodes < MAX_ITEMS) {
            nodes[nnodes++] = v;
            i++;
        } else if (!strcmp(a, "--nic") && v) {
            nic = v;
            i++;
        } else if (!strcmp(a, "--netdev") && v && nnetdevs < MAX_ITEMS) {
            netdevs[nnetdevs++] = v;
            i++;
        } else if (!strcmp(a, "--llm-wire") && v) {
            wire = v;
            i++;
        } else if (!strcmp(a, "--param") && v) {
            char mod[64], name[64];
            int value;
            if (sscanf(v, "%63[^.].%63[^=]=%d", mod, name, &value) != 3 || kapi_param_set(mod, name, value)) {
                fprintf(stderr, "kmodhost: bad parameter %s\n", v);
                return 2;
            }
            i++;
        } else if (!strcmp(a, "--demo-protocol")) {
            demo = 1;
        } else {
            fprintf(stderr, "kmodhost: unknown argument %s\n", a);
            return 2;
        }
    }

    /* The end signals stay blocked in every thread, the ones started below
     * inherit the mask, and the main thread takes them with sigwait: a
     * handler that ran in another thread would leave it in pause(). */
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ends, NULL);
    signal(SIGPIPE, SIG_IGN);
    kapi_jiffies_follow_real_clock(1);
    kapi_softirq_thread_start();
    kapi_netdev_add("ovint0");
    for (int i = 0; i < nnetdevs; i++)
        netdev_add_like_system(netdevs[i]);
    ovnam_sim_reset(NULL);
    if (nic) {
        int r = ovnam_sim_attach(nic);
        if (r) {
            fprintf(stderr, "kmodhost: cannot attach to %s: %s\n", nic, strerror(-r));
            return 1;
        }
    }
    for (int i = 0; i < nmods; i++) {
        int r = load(mods[i]);
        if (r) {
            fprintf(stderr, "kmodhost: loading %s failed: %d\n", mods[i], r);
            for (int j = i - 1; j >= 0; j--)
                unload(mods[j]);
            return 1;
        }
    }
    if (demo && sim_demo_protocol_register() != 0) {
        fprintf(stderr, "kmodhost: demo protocol not registered\n");
        return 1;
    }
    for (int i = 0; i < nnodes; i++) {
        char name[64], abs[128], sock[256];
        unsigned int minor;
        if (sscanf(nodes[i], "%63[^:]:%u", name, &minor) != 2) {
            fprintf(stderr, "kmodhost: bad node %s\n", nodes[i]);
            return 2;
        }
        snprintf(abs, sizeof abs, "/dev/%s%u", name, minor);
        if (!kapi_path(abs, sock, sizeof sock) || kapi_serve_chrdev(sock, name, minor) != 0) {
            fprintf(stderr, "kmodhost: cannot serve %s\n", abs);
            return 1;
        }
    }
    if (wire) {
        int r = wire_attach(wire);
        if (r) {
            fprintf(stderr, "kmodhost: cannot attach the wire to %s: %s\n", wire, strerror(-r));
            return 1;
        }
    }
    kapi_proc_foreach(serve_proc_file, NULL);
    printf("ready\n");
    fflush(stdout);

    int sig;
    while (sigwait(&ends, &sig) != 0)
        ;

    kapi_serve_stop_all();
    wire_detach();
    if (demo)
        sim_demo_protocol_unregister();
    for (int i = nmods - 1; i >= 0; i--)
        unload(mods[i]);
    kapi_softirq_thread_stop();
    ovnam_sim_detach();
    return 0;
}
