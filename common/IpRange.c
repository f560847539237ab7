#include "IpRange.h"

#include "ov_port_path.h"
#include "PortType.h"
#include "portutil_internal.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static const char kTableDevice[] = "/dev/llm_hp";
static const char kCamDevice[] = "/dev/netfop";
static const char kTableCountFile[] = "/proc/sys/net/llm/ip_table_count";

static int RealIoctl(int fd, unsigned long request, void* argument)
{
    return ioctl(fd, request, argument);
}

portutil_ioctl_fn portutil_ioctl = RealIoctl;

/* Opened once for reading and writing; tried again while opening fails. */
static int g_tableFd = -1;
static int g_camFd = -1;

void IpRange_ResetDevices(void)
{
    if (g_tableFd >= 0) {
        close(g_tableFd);
    }
    if (g_camFd >= 0) {
        close(g_camFd);
    }
    g_tableFd = -1;
    g_camFd = -1;
}

static int OpenDevice(const char* device, int* kept)
{
    char path[PATH_MAX];
    if (*kept < 0 && ov_port_path(path, sizeof path, device) == 0) {
        *kept = open(path, O_RDWR | O_CLOEXEC);
    }
    return *kept;
}

int IpRange_GetIpTableFd(void)
{
    const int fd = OpenDevice(kTableDevice, &g_tableFd);
    if (fd < 0) {
        perror("IpRange_GetIpTableFd");
    }
    return fd;
}

int IpRange_GetNumItemInTable(void)
{
    int count = 0;
    size_t length = sizeof count;
    if (sysctl_proc_intvec(kTableCountFile, &count, &length, NULL, 0) != 0 ||
        length != sizeof count) {
        perror("IpRange_GetNumItemInTable.systcl()");
        return -1;
    }
    return count;
}

int IpRange_GetTableItems(IpRangeItem* items, int* capacity)
{
    IpRangeTableRequest request;
    const int fd = IpRange_GetIpTableFd();

    if (fd < 0) {
        return 0;
    }
    request.value = 0;
    request.items = items;
    if (portutil_ioctl(fd, IP_RANGE_IOCTL_GET_TABLE, &request) < 0) {
        perror("IpRange_GetTableItems");
        return 0;
    }
    *capacity = (int)request.value;
    return 1;
}

static int WriteTable(IpRangeItem* items, int n)
{
    IpRangeTableRequest request;
    const int fd = IpRange_GetIpTableFd();

    if (fd < 0) {
        return 0;
    }
    request.value = (uint32_t)n;
    request.items = items;
    if (portutil_ioctl(fd, IP_RANGE_IOCTL_SET_TABLE, &request) < 0) {
        perror("IpRange_SetTableItems");
        return 0;
    }
    return 1;
}

/* Reads the table into a copy of IP_RANGE_MAX_ITEMS items; the item count
 * is bounded by both the copy and the driver's capacity. */
static IpRangeItem* ReadTable(int* count, int* capacity)
{
    IpRangeItem* copy;
    int n = IpRange_GetNumItemInTable();

    if (n < 0) {
        return NULL;
    }
    copy = (IpRangeItem*)calloc(IP_RANGE_MAX_ITEMS, sizeof *copy);
    if (copy == NULL) {
        return NULL;
    }
    if (!IpRange_GetTableItems(copy, capacity)) {
        free(copy);
        return NULL;
    }
    if (*capacity > IP_RANGE_MAX_ITEMS) {
        *capacity = IP_RANGE_MAX_ITEMS;
    }
    if (n > *capacity) {
        n = *capacity;
    }
    *count = n;
    return copy;
}

static int OwnerMatches(const IpRangeItem* item, const char* owner)
{
    return owner == NULL || strncmp(item->owner, owner, IP_RANGE_OWNER_SIZE - 1) == 0;
}

int IpRange_Get(const char* owner, IpRangeItem* items, int maximum)
{
    int count;
    int capacity;
    int found = 0;
    int i;
    IpRangeItem* table = ReadTable(&count, &capacity);

    if (table == NULL) {
        return -1;
    }
    for (i = 0; i < count && found < maximum; ++i) {
        if (OwnerMatches(&table[i], owner)) {
            items[found++] = table[i];
        }
    }
    free(table);
    return found;
}

void IpRange_AtmEncapsulation(uint32_t encapsulation, uint32_t* sent, uint32_t* encapsulationClass)
{
    static const struct {
        uint32_t encapsulation;
        uint32_t sent;
        uint32_t cls;
    } kClasses[] = {
        {1, 1, 2},  {2, 2, 5},   {3, 3, 6},   {4, 4, 3},   {5, 5, 7},   {6, 13, 1},  {7, 13, 5},
        {8, 13, 6}, {9, 13, 4},  {10, 10, 4}, {11, 13, 8}, {12, 12, 8}, {14, 13, 9},
    };
    size_t i;

    *sent = encapsulation;
    *encapsulationClass = 0;
    for (i = 0; i < sizeof kClasses / sizeof kClasses[0]; ++i) {
        if (kClasses[i].encapsulation == encapsulation) {
            *sent = kClasses[i].sent;
            *encapsulationClass = kClasses[i].cls;
            return;
        }
    }
}

static int Overlaps(const IpRangeItem* a, const IpRangeItem* b)
{
    const uint64_t firstA = a->ipBase;
    const uint64_t firstB = b->ipBase;
    return firstA < firstB + b->count && firstB < firstA + a->count;
}

int IpRange_Add(const char* interfaceName, const char* owner, IpRangeItem* items, int n)
{
    IpRangeItem* table;
    int count;
    int capacity;
    int overlap = 0;
    int i;
    int written;
    const int atm = IsATMPort();

    if (n < 0) {
        n = 0;
    }
    table = ReadTable(&count, &capacity);
    if (table == NULL) {
        return 0;
    }
    if (capacity < count + n) {
        printf("IpRange_Add() failure: Not enough room in IpRangeTable\n");
        free(table);
        return 0;
    }
    for (i = 0; i < n; ++i) {
        IpRangeItem* item = &items[i];
        int k;
        int skip = 0;

        for (k = 0; k < count; ++k) {
            if (Overlaps(item, &table[k])) {
                skip = 1;
                break;
            }
        }
        if (skip) {
            printf("IpRange_Add(): Ignoring overlapping item\n");
            overlap = 1;
            continue;
        }
        item->camIndex = 0;
        if (atm && (item->atmPart1 != 0 || item->atmPart2 != 0)) {
            NetfopCamAlloc request;
            uint32_t sent;
            uint32_t cls;
            int fd = OpenDevice(kCamDevice, &g_camFd);
            int index = -1;

            IpRange_AtmEncapsulation(item->encapsulation, &sent, &cls);
            request.part1 = item->atmPart1;
            request.part2 = item->atmPart2;
            request.encapsulation = sent;
            request.index = -1;
            request.zero = 0;
            if (fd >= 0) {
                index = portutil_ioctl(fd, NETFOP_IOCTL_CAM_ALLOC, &request);
            }
            if ((unsigned)index > NETFOP_CAM_INDEX_MAX) {
                fprintf(stderr, "IpRange_Add(): CAM allocation failed!!\n");
                free(table);
                return 0;
            }
            item->camIndex = (uint32_t)index;
            item->encapsulationClass = cls;
        }
        if (item->expand && !Ifconfig_Add(interfaceName, item)) {
            free(table);
            return 0;
        }
        /* The owner field holds 23 characters and its NUL. */
        memset(item->owner, 0, sizeof item->owner);
        snprintf(item->owner, sizeof item->owner, "%s", owner ? owner : "");
        table[count++] = *item;
    }
    written = WriteTable(table, count);
    free(table);
    return written && !overlap;
}

int IpRange_Remove(const char* interfaceName, const char* owner)
{
    IpRangeItem* table;
    int count;
    int capacity;
    int kept = 0;
    int failed = 0;
    int i;
    int written;
    const int atm = IsATMPort();

    if (IpRange_GetNumItemInTable() < 0) {
        return 0;
    }
    table = ReadTable(&count, &capacity);
    if (table == NULL) {
        printf("IpRange_Remove() failure: Malloc return null\n");
        return 0;
    }
    for (i = 0; i < count; ++i) {
        IpRangeItem* item = &table[i];
        if (!OwnerMatches(item, owner)) {
            table[kept++] = *item;
            continue;
        }
        if (item->expand == 1 && !Ifconfig_Remove(interfaceName, item)) {
            failed = 1;
        }
        if (atm && (item->atmPart1 != 0 || item->atmPart2 != 0)) {
            NetfopCamFree request;
            const int fd = OpenDevice(kCamDevice, &g_camFd);
            request.part1 = item->atmPart1;
            request.part2 = item->atmPart2;
            if (fd >= 0) {
                portutil_ioctl(fd, NETFOP_IOCTL_CAM_FREE, &request);
            }
        }
    }
    if (failed) {
        free(table);
        return 0;
    }
    written = WriteTable(table, kept);
    free(table);
    return written;
}

int IpRange_RemoveAll(const char* interfaceName)
{
    return IpRange_Remove(interfaceName, NULL);
}

int IpRange_Modify(const char* interfaceName, const char* owner, IpRangeItem* items, int n)
{
    if (!IpRange_Remove(interfaceName, owner)) {
        return 0;
    }
    return IpRange_Add(interfaceName, owner, items, n);
}

int IpRange_CheckVersion(void)
{
    fprintf(stderr, "%s is deprecated and may be removed in the future!!\n", __func__);
    return 1;
}

static const char* Dotted(uint32_t hostOrder, char* out)
{
    struct in_addr a;
    a.s_addr = htonl(hostOrder);
    return inet_ntop(AF_INET, &a, out, INET_ADDRSTRLEN);
}

void IpRange_DisplayIpAddressTable(const IpRangeItem* items, int n)
{
    char text[INET_ADDRSTRLEN];
    int i;

    printf("\n");
    for (i = 0; i < n; ++i) {
        const IpRangeItem* item = &items[i];
        printf("Expand IPs\t: %s\n", item->expand ? "yes" : "no");
        printf("IP Base\t\t: %s\n", Dotted(item->ipBase, text));
        printf("MAC Base\t: %02x:%02x:%02x:%02x:%02x:%02x\n", item->macBase[0], item->macBase[1],
               item->macBase[2], item->macBase[3], item->macBase[4], item->macBase[5]);
        printf("Count\t\t: %d\n", (int)item->count);
        printf("Mapping\t\t: %s\n", item->mapping ? "Base MAC SA used for all IPs"
                                                   : "Incremented MAC SA cooresponding to IP");
        printf("Gateway IP\t: %s\n", Dotted(item->gateway, text));
        printf("Gateway Mask\t: %s\n", Dotted(item->mask, text));
    }
    printf("\n");
}
