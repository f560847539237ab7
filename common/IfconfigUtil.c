#include "IpRange.h"

#include "portutil_internal.h"

#include <arpa/inet.h>
#include <errno.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

/* Every range's routes leave through this interface. */
static const char kRouteInterface[] = "ovint0";

enum {
    kRouteTable = 254,   /* RT_TABLE_MAIN */
    kRouteProtocol = 4,  /* RTPROT_STATIC */
    kRouteScope = 0,     /* RT_SCOPE_UNIVERSE */
    /* The network route has no gateway: it is a link route, as the kernel
     * makes its own connected routes. Replacing the connected route with a
     * universe-scope one would leave the range's gateway unreachable, and the
     * kernel would refuse the default route through it. */
    kRouteScopeLink = 253, /* RT_SCOPE_LINK */
    kRouteType = 1,      /* RTN_UNICAST */
    kRouteFlags = 0x505, /* NLM_F_REQUEST | NLM_F_ACK | NLM_F_REPLACE | NLM_F_CREATE */
    kAttributeSize = 8,
};

_Static_assert(sizeof(IpRangeItem) == 148, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, ipBase) == 32, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, count) == 48, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, gateway) == 60, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, mask) == 68, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, atmPart1) == 102, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, encapsulation) == 108, "driver item layout");
_Static_assert(__builtin_offsetof(IpRangeItem, encapsulationClass) == 112, "driver item layout");

void Ifconfig_AliasName(const char* interfaceName, uint32_t address, char* out, unsigned size)
{
    char name[64];
    size_t length;

    if (size == 0) {
        return;
    }
    snprintf(name, sizeof name, "%.32s:%08x", interfaceName, address);
    /* Interface names hold 15 characters. */
    length = strlen(name);
    if (length > IFNAMSIZ - 1) {
        length = IFNAMSIZ - 1;
    }
    if (length > size - 1) {
        length = size - 1;
    }
    memcpy(out, name, length);
    out[length] = '\0';
}

int Ifconfig_MaskPrefix(uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    return 32 - __builtin_ctz(mask);
}

static void PutAttribute(unsigned char* at, uint16_t type, uint32_t value)
{
    const uint16_t length = kAttributeSize;
    memcpy(at, &length, 2);
    memcpy(at + 2, &type, 2);
    memcpy(at + 4, &value, 4);
}

unsigned Ifconfig_BuildRouteRequest(int request, const struct IpRangeItem* item, int ifindex,
                                    unsigned sequence, unsigned char* out)
{
    struct nlmsghdr header;
    struct rtmsg route;
    const int prefix = Ifconfig_MaskPrefix(item->mask);
    const uint32_t network = htonl(item->ipBase & item->mask);
    const uint32_t first = htonl(item->ipBase);
    /* The kernel reads the interface index as a native integer; only
     * addresses are in network order. */
    const uint32_t oif = (uint32_t)ifindex;
    unsigned char* at = out + NLMSG_LENGTH(sizeof route);
    const int add = request == kRouteAddNetwork || request == kRouteAddDefault;

    memset(&header, 0, sizeof header);
    memset(&route, 0, sizeof route);
    header.nlmsg_type = add ? RTM_NEWROUTE : RTM_DELROUTE;
    header.nlmsg_flags = kRouteFlags;
    header.nlmsg_seq = sequence;
    route.rtm_family = AF_INET;
    route.rtm_dst_len = (request == kRouteAddNetwork || request == kRouteDeleteNetwork) ? prefix : 0;
    route.rtm_src_len = (unsigned char)prefix;
    route.rtm_table = kRouteTable;
    route.rtm_protocol = kRouteProtocol;
    route.rtm_scope = (request == kRouteAddNetwork) ? kRouteScopeLink : kRouteScope;
    route.rtm_type = kRouteType;

    PutAttribute(at, RTA_SRC, network);
    at += kAttributeSize;
    switch (request) {
    case kRouteAddNetwork:
        PutAttribute(at, RTA_PREFSRC, first);
        PutAttribute(at + 8, RTA_DST, network);
        PutAttribute(at + 16, RTA_OIF, oif);
        at += 24;
        break;
    case kRouteAddDefault:
        PutAttribute(at, RTA_PREFSRC, first);
        PutAttribute(at + 8, RTA_GATEWAY, htonl(item->gateway));
        PutAttribute(at + 16, RTA_OIF, oif);
        at += 24;
        break;
    case kRouteDeleteNetwork:
        PutAttribute(at, RTA_DST, network);
        at += 8;
        break;
    default:
        break;
    }
    header.nlmsg_len = (uint32_t)(at - out);
    memcpy(out, &header, sizeof header);
    memcpy(out + NLMSG_HDRLEN, &route, sizeof route);
    return header.nlmsg_len;
}

/* Writes the requests without reading the kernel's acknowledgements. */
static int WriteRoutes(const IpRangeItem* item, int ifindex, const int* requests, int n)
{
    unsigned char buffer[64];
    struct sockaddr_nl kernel;
    int fd;
    int i;
    int result = 0;

    fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        return -1;
    }
    memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    for (i = 0; i < n; ++i) {
        const unsigned length =
            Ifconfig_BuildRouteRequest(requests[i], item, ifindex, (unsigned)i + 1, buffer);
        if (sendto(fd, buffer, length, 0, (struct sockaddr*)&kernel, sizeof kernel) !=
            (ssize_t)length) {
            result = -1;
        }
    }
    close(fd);
    return result;
}

static void SetName(struct ifreq* request, const char* name)
{
    memset(request, 0, sizeof *request);
    snprintf(request->ifr_name, sizeof request->ifr_name, "%s", name);
}

static void SetAddress(struct sockaddr* out, uint32_t hostOrder)
{
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(hostOrder);
    memcpy(out, &a, sizeof a);
}

int Ifconfig_Remove(const char* interfaceName, const IpRangeItem* item)
{
    static const int kDeletes[] = {kRouteDeleteDefault, kRouteDeleteNetwork};
    struct ifreq request;
    int ok = 1;
    int fd;
    uint32_t i;

    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    if (WriteRoutes(item, 0, kDeletes, 2) != 0) {
        ok = 0;
    }
    for (i = item->count; i > 0; --i) {
        char alias[IFNAMSIZ];
        Ifconfig_AliasName(interfaceName, item->ipBase + i - 1, alias, sizeof alias);
        SetName(&request, alias);
        if (ioctl(fd, SIOCGIFFLAGS, &request) < 0) {
            ok = 0;
            continue;
        }
        /* Taking an alias down removes its address. */
        request.ifr_flags &= ~IFF_UP;
        if (ioctl(fd, SIOCSIFFLAGS, &request) < 0 && errno != EADDRNOTAVAIL) {
            ok = 0;
        }
    }
    close(fd);
    return ok;
}

int Ifconfig_Add(const char* interfaceName, const IpRangeItem* item)
{
    static const int kAdds[] = {kRouteAddNetwork, kRouteAddDefault};
    struct ifreq request;
    const uint32_t broadcastBits = ~item->mask;
    int fd;
    uint32_t i;

    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        perror("Ifconfig_Add::socket");
        Ifconfig_Remove(interfaceName, item);
        return 0;
    }
    for (i = 0; i < item->count; ++i) {
        const uint32_t address = item->ipBase + i;
        char alias[IFNAMSIZ];
        const char* step = NULL;

        Ifconfig_AliasName(interfaceName, address, alias, sizeof alias);
        SetName(&request, alias);
        SetAddress(&request.ifr_addr, address);
        if (ioctl(fd, SIOCSIFADDR, &request) < 0) {
            step = "Ifconfig_Add::ioctl::SIOCSIFADDR";
        } else {
            SetName(&request, alias);
            SetAddress(&request.ifr_netmask, item->mask);
            if (ioctl(fd, SIOCSIFNETMASK, &request) < 0) {
                step = "Ifconfig_Add::ioctl::SIOCSIFNETMASK";
            } else {
                SetName(&request, alias);
                SetAddress(&request.ifr_broadaddr, address | broadcastBits);
                if (ioctl(fd, SIOCSIFBRDADDR, &request) < 0) {
                    step = "Ifconfig_Add::ioctl::SIOCSIFBRDADDR";
                }
            }
        }
        if (step != NULL) {
            perror(step);
            close(fd);
            Ifconfig_Remove(interfaceName, item);
            return 0;
        }
    }
    SetName(&request, kRouteInterface);
    if (ioctl(fd, SIOCGIFINDEX, &request) < 0 ||
        WriteRoutes(item, request.ifr_ifindex, kAdds, 2) != 0) {
        perror("Ifconfig_Add::socket");
        close(fd);
        Ifconfig_Remove(interfaceName, item);
        return 0;
    }
    if (close(fd) != 0) {
        perror("Ifconfig_Add::close");
        Ifconfig_Remove(interfaceName, item);
        return 0;
    }
    return 1;
}

typedef struct {
    uint32_t address;
    char name[IFNAMSIZ];
} ConfiguredAddress;

static int CompareAddresses(const void* a, const void* b)
{
    const uint32_t x = ((const ConfiguredAddress*)a)->address;
    const uint32_t y = ((const ConfiguredAddress*)b)->address;
    return x < y ? -1 : x > y;
}

int Ifconfig_Verify(const char* interfaceName, const IpRangeItem* item, uint32_t* missing)
{
    struct ifconf conf;
    ConfiguredAddress* addresses;
    char* buffer = NULL;
    int entries = 64;
    int n;
    int k;
    int fd;
    uint32_t i;
    const size_t prefixLength = strlen(interfaceName);

    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    /* The kernel fills what fits; a full answer may have been cut. */
    for (;;) {
        const int size = entries * 32;
        char* grown = (char*)realloc(buffer, (size_t)size);
        if (grown == NULL) {
            free(buffer);
            close(fd);
            return 0;
        }
        buffer = grown;
        conf.ifc_len = size;
        conf.ifc_buf = buffer;
        if (ioctl(fd, SIOCGIFCONF, &conf) < 0) {
            free(buffer);
            close(fd);
            return 0;
        }
        if (conf.ifc_len + (int)sizeof(struct ifreq) <= size) {
            break;
        }
        entries *= 2;
    }
    close(fd);
    n = conf.ifc_len / (int)sizeof(struct ifreq);
    addresses = (ConfiguredAddress*)calloc((size_t)(n > 0 ? n : 1), sizeof *addresses);
    if (addresses == NULL) {
        free(buffer);
        return 0;
    }
    for (k = 0; k < n; ++k) {
        const struct ifreq* r = &conf.ifc_req[k];
        struct sockaddr_in a;
        memcpy(&a, &r->ifr_addr, sizeof a);
        addresses[k].address = ntohl(a.sin_addr.s_addr);
        snprintf(addresses[k].name, sizeof addresses[k].name, "%s", r->ifr_name);
    }
    free(buffer);
    qsort(addresses, (size_t)n, sizeof *addresses, CompareAddresses);
    for (i = 0; i < item->count; ++i) {
        ConfiguredAddress key;
        const ConfiguredAddress* found;
        key.address = item->ipBase + i;
        found = (const ConfiguredAddress*)bsearch(&key, addresses, (size_t)n, sizeof *addresses,
                                                  CompareAddresses);
        /* Neighbours with the same address may carry other names. */
        while (found != NULL && found > addresses && (found - 1)->address == key.address) {
            --found;
        }
        while (found != NULL && found < addresses + n && found->address == key.address &&
               strncmp(found->name, interfaceName, prefixLength) != 0) {
            ++found;
        }
        if (found == NULL || found >= addresses + n || found->address != key.address) {
            if (missing != NULL) {
                *missing = key.address;
            }
            free(addresses);
            return 0;
        }
    }
    free(addresses);
    return 1;
}

int Ifconfig_IncrementIp(void)
{
    fprintf(stderr, "%s is obsolete and may be removed in the future!!\n", __func__);
    return 1;
}

int Ifconfig_GetIpRangeRealCount(const IpRangeItem* item)
{
    fprintf(stderr, "%s is obsolete and may be removed in the future!!\n", __func__);
    return (int)item->count;
}
